#pragma once
// SSCC and GTIN-14 numbers: built from the company's GS1 prefix and the
// pallet or item number with the GS1 check digit, and SSCCs read by a
// barcode scanner recognised and taken apart.

#include <cstdint>
#include <string>

// "3" + prefix + pallet number zero-padded so that prefix and pallet number
// have at least 16 digits + check digit; empty when PalletNo <= 0 or
// Prefix <= 0.
std::string BuildSscc(std::int32_t Prefix, std::int32_t PalletNo);
// "9" (Indicator9) or "3" + prefix + item number zero-padded so that prefix
// and item number have at least 12 digits + check digit; empty when
// Prefix <= 0 or ItemNo <= 0.
std::string BuildGtin(std::int32_t Prefix, std::int32_t ItemNo, bool Indicator9);
// The GS1 modulo-10 check digit of Digits as '0'-'9'; 'X' for the empty text.
char GS1CheckDigit(const std::string& Digits);
// True when the trimmed text is a scanned SSCC: 20 characters beginning
// with "003" (the application identifier 00 and the extension digit 3).
bool IsSsccScan(const std::string& Text);
// The pallet number in characters 13-19 of a scanned SSCC; 0 when it is
// not a number.
std::int32_t PalletNoFromSscc(const std::string& Text);
// The prefix: the Digits characters (9 when Digits <= 0) after the first 3
// of a scanned SSCC; 0 when not a number.
std::int32_t PrefixFromSscc(std::int32_t Digits, const std::string& Text);
// The number of prefix digits that scan checks compare.
std::int32_t Gs1PrefixLength();
