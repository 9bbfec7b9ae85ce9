#pragma once
// The files of the yearly reports to the authorities, worked out from the
// lines of their overviews without a screen:
//
//   - the class-1 subsidy file for the agriculture directorate: the valid
//     41-character lines of the class-1 list, each ended by CR LF, written
//     in Windows-1252, and the summary of producers and kg per main group;
//   - the yearly turnover XML for the tax authority (UTF-8), with its
//     lines or as "ingenoppgaver" when the list is empty;
//   - the delivery reference kept in "SLF_USER_CONFIG" between exports.

#include <cstdint>
#include <string>
#include <vector>

class TStrFpList;

// ---------------------------------------------------------------------------
// The class-1 subsidy file

// Whether an export line may go into the file: exactly 41 characters.
bool Class1LineValid(const std::string& Line);

struct TClass1Export {
  std::string FileText;    // the valid lines, each followed by CR LF (UTF-8)
  std::int32_t Valid = 0;  // lines written
  std::int32_t Invalid = 0;  // non-blank lines left out (not 41 characters)
  std::string Summary;     // "Antall produsenter er ..." and a sum per main group
};
// The file and summary of every line of the class-1 list (Lines: column 0
// the member number, 3 the main group, 4 the kg, 5 the export line).
TClass1Export BuildClass1Export(const TStrFpList& Lines);

// The file name below the working folder: "RAPPORT\" + year + "0" + the
// company's VAT identifier (its letters, digits and '-') + ".txt".
std::string Class1FileName(std::int32_t Year, const std::string& VatId);

// The export line with the kg (rounded to whole kg, 8 digits with leading
// zeros) at positions 28-35.
void SetClass1LineKg(std::string& Line, double Kg);

// Combines the selected lines of the class-1 list into the first selected
// line whose key (column 6) equals that of line Chosen: its kg becomes the
// sum (1 decimal), its export line carries the total, and the other
// selected lines are deleted. False, and nothing changed, when fewer than
// two lines are selected or their main groups (column 3) differ (Error
// then says why, as a triple-language text).
bool CombineClass1Lines(TStrFpList& Lines, std::int32_t Chosen, std::string& Error);

// The same for the turnover list: the target is the first selected line
// whose whole text equals that of line Chosen; its amount (column 4)
// becomes the sum with 2 decimals and blanks between thousands.
bool CombineTurnoverLines(TStrFpList& Lines, std::int32_t Chosen, std::string& Error);

// ---------------------------------------------------------------------------
// The turnover XML

struct TTurnoverContact {
  std::string Reference;  // the delivery reference, unique per delivery
  std::string Name, Phone, EMail, Mobile;
};
struct TTurnoverSender {
  std::string VatId;        // the company's organisation number
  std::string CompanyName;  // the installation's company
  std::string Version;      // the program's version text
};
struct TTurnoverLine {
  std::string Identity;  // organisation or national identity number, as listed
  std::string Name;
  std::string Product;
  double Amount = 0;
};

// The identity number as reported: blanks and control characters removed,
// then only digits and '-' kept.
std::string TurnoverIdentity(const std::string& Text);
// "ordinaer", or "ingenoppgaver" when the list had no lines.
std::string TurnoverDeliveryType(bool ListEmpty);
// The whole document (UTF-8, CR LF lines).
std::string TurnoverXml(std::int32_t Year, const TTurnoverSender& Sender,
                        const TTurnoverContact& Contact, const std::string& DeliveryType,
                        const std::vector<TTurnoverLine>& Lines);
// "jordoghagebruk_" + VAT identifier + "_" + year + "_" + Stamp + "_" +
// delivery type + ".XML".
std::string TurnoverFileName(const std::string& VatId, std::int32_t Year, const std::string& Stamp,
                             const std::string& DeliveryType);

// ---------------------------------------------------------------------------
// The delivery reference

// The settings file in the working folder and its key.
inline constexpr const char* kSlfUserConfig = "SLF_USER_CONFIG";
inline constexpr const char* kSlfRefNoKey = "RefNo";
// The key of the agriculture directorate's address for annual reports in
// the same file (blank: the mail opens without an addressee).
inline constexpr const char* kSlfMailKey = "DirectorateEMail";

// The reference proposed: year + "_" + (RefNo + 1).
std::string ProposedReference(std::int32_t Year, std::int32_t RefNo);
// What is kept of a used reference: the part after the first "_" (the
// whole reference when it has none).
std::string KeptReference(const std::string& Reference);
// The number kept in the settings file (0 when missing or not a number).
std::int32_t StoredRefNo();
void StoreRefNo(const std::string& Kept);
// The directorate's address from the settings file.
std::string DirectorateEMail();
