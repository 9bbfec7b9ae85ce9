#pragma once
// The values every new purchase order starts with, kept in the server's
// settings file "PO.CFG", and the rules by which a PO number is built from a
// number series (a code of code-table category "PO") with the placeholders
// "$(ACC)" and "$(YEAR)".
//
// Qt-free. User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

struct TFKRecord;
struct TPORecord;

// The server's settings file of the defaults.
inline constexpr const char* kPODefaultsFile = "PO.CFG";

// The defaults record: one for the program.
struct TPODefaults {
  std::string CompanyName;    // 60 characters kept
  std::string CompanyAdr;     // 200
  std::string DeliverToName;  // 60
  std::string DeliverToAdr;   // 200
  std::string InvoiceToName;  // 60
  std::string InvoiceToAdr;   // 200
  std::string Signature;      // 255
  std::string BottomText;     // 255: the message line
  std::string Enhet;          // 255: our unit name
  std::string Tlf;            // 255
  std::string InvoiceEMail;   // 255
  std::string EMail;          // 255
  std::string ExtraMsg;       // information text before the order lines, any length
  bool HidePrices = false;
  std::int32_t ExtraMsgFontSize = 0;
  std::int32_t ExtraMsgFontColor = 0;
  // The number series new orders start in (key "DefaultSeries", written
  // only when set); blank: none.
  std::string DefaultSeries;
  // Copied from the system settings whenever they are read (not in the
  // file): the organisation number as printed (the printout's fallback for
  // an order without one) and the organisation number used in reports.
  std::string OrgNr;   // 255
  std::string OrgVat;  // 255
  // Entries of the file that this program does not know, kept as they were
  // read so that saving does not lose them.
  std::vector<std::string> OtherLines;
};

extern TPODefaults PODefaults;

// Parses the key=value text into Defaults (a missing key gives a blank
// text, false or 0; the organisation numbers stay as they are).
void LoadPODefaultsText(const std::string& Text, TPODefaults& Defaults = PODefaults);
// The record as key=value text: the keys in their fixed order, then the
// entries kept from the last load that this program does not know.
void SavePODefaultsText(std::string& Text, const TPODefaults& Defaults = PODefaults);
// The system settings' receiver: the two organisation numbers.
void SetPODefaultsOrganisation(const std::string& OrgNr, const std::string& OrgVat);

// The PO number of a series: Prefix + the sequence number (zero-padded to
// Digits; Digits outside 1-10 count as 3; a number <= 0 gives Digits
// characters "n") + Suffix, with every "$(ACC)" replaced by Account when
// Account is not blank and every "$(YEAR)" by the current year. Result is
// not cut; the caller stores it in its 20-character field.
void FormatPONumber(const std::string& Prefix, const std::string& Suffix, std::int32_t Digits,
                    std::string& Result, const std::string& Account, std::int32_t Number);

// The address keys of a number series: A1, A2 (sender name and address),
// M1, M2 (delivery-to), F1, F2 (invoice-to), from its settings text, or
// from its address text when the settings text is blank.
void GetPOSeriesAddresses(const TFKRecord& Series, std::string& A1, std::string& A2,
                          std::string& M1, std::string& M2, std::string& F1, std::string& F2);
std::string GetPOSeriesSenderName(const TFKRecord& Series);
std::string GetPOSeriesInvoiceEmail(const TFKRecord& Series);
std::string GetPOSeriesOrgNr(const TFKRecord& Series);
std::string GetPOSeriesAddressText(const TFKRecord& Series);
std::string GetPOSeriesPrefix(const TFKRecord& Series);
std::string GetPOSeriesSuffix(const TFKRecord& Series);
std::int32_t GetPOSeriesDigits(const TFKRecord& Series);

// A new order's first values: title "(Title)", order date-time now, status
// draft.
void POInitRecord(TPORecord& Record);

// The two parts of an address memo: the name is the text before the first
// CR (or LF), the address the text after the first LF; a text without line
// breaks gives the whole text to both.
void SplitNameAddress(const std::string& Memo, std::string& Name, std::string& Address);
// The memo text of a name and an address: name, CR LF, address.
std::string JoinNameAddress(const std::string& Name, const std::string& Address);
