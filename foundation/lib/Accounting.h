#pragma once
// Conventions shared by the export files for the cooperative's accounting
// system: the accounting-system type, the mapping of customer and account
// numbers, how amounts, texts and dates are written for each type, and the
// KID payment reference of invoices. The settings are filled from the system
// settings whenever those are read.

#include <cstdint>
#include <string>

// The accounting systems.
enum : std::uint32_t {
  kAccNone = 0,
  kAccSolvenar = 1,       // the system's own XML layout
  kAccAgroOkonomi = 2,
  kAccUniMicro = 3,
  kAccDuett = 4,
  kAccDI = 5,
  kAccVismaGlobal = 6,
  kAccVismaBusiness = 7,
  kAccHuldtLillevik = 8,
};

// The chosen accounting system (0 at start).
extern std::uint32_t AccountingType;
// The cooperative's own number at the accounting system (up to 20
// characters) and the department written by some export layouts.
extern std::string AccountingCustomerNo;
extern std::int32_t AccountingDepartmentNo;

struct TKidSettings {
  bool UseKid = false;              // invoices carry a KID
  std::int32_t KidLength = 10;      // digits before the check digit
  bool UseInvoiceNo = false;
  std::int32_t InvoiceNoWidth = 6;
  std::int32_t InvoiceNoPos = 4;    // 1-based first position
  bool UseCustomerNo = false;
  std::int32_t CustomerNoWidth = 6;
  std::int32_t CustomerNoPos = 4;
};
extern TKidSettings KidSettings;

// Sets the accounting settings back to their start values.
void ResetAccountingSettings();

// A customer's own accounting number wins when above 0; else Uni Micro adds
// 100,000 to a number below 100,000; else the number unchanged.
std::int32_t AccCustomerNo(std::int32_t CustomerNo, std::int32_t AccountingNo);
// AccountingNo when above 0; else No unchanged for Duett and Visma Business
// and for No above 19,999; else No + 10,000.
std::int32_t AccAccountNo(std::int32_t No, std::int32_t AccountingNo);
// An amount rounded to øre, as it is stored: the nearest hundredth, an
// exact half away from zero; the same number FloatText shows with 2
// decimals (254.625 -> 254.63, -0.125 -> -0.13).
double AccRoundAmount(double Value);
// The amount with Decimals decimals and '.' as decimal point.
std::string AccAmountText(std::int32_t Decimals, double Value);
// The text trimmed, line breaks made blanks; Uni Micro: ';' and ',' become
// '.', every other type: enclosed in double quotes.
std::string AccTextField(const std::string& Text);
// The date in the layout of the accounting type (empty for none and unknown
// types); a date below 100 is written with day, month and year 0.
std::string AccDateText(double Date);
// The KID of an invoice: KidLength zeros with the invoice and/or customer
// number written in, followed by the modulus-10 check digit.
std::string MakeKid(std::int32_t CustomerNo, std::int32_t InvoiceNo);
// Digits followed by their modulus-10 (Luhn) check digit.
std::string KidMod10(const std::string& Digits);
bool AccAboveOne(double Value);
// Result = Text with Number, zero-padded to Width, written over it from the
// 1-based Position on. Text is returned unchanged when it is too short for
// the field, when Width or Position is below 1, or when the number is
// negative or has more digits than Width.
void PutDigits(std::int32_t Number, std::int32_t Width, const std::string& Text,
               std::string& Result, std::int32_t Position);
