#pragma once
// The buyers' settlement and volume files made from the export lines of a
// period's waybills (records/pallets/WaybillExportList.h): the five
// layouts, how a field is written, the file's name and bytes. Qt-free.
//
//   kind 0 "Avregningsgrunnlag"               "Avrekning_"     ","
//   kind 1 "Omsetning"                        "Omsetning_"     ","
//   kind 2 Zidezoreveduz "Avrekning"          "GH_Avrekning_"  ";"
//   kind 3 Zidezoreveduz "Omsetning"          "GH_Omsetning_"  ";"
//   kind 4 Zidezoreveduz "Kvantum"            "GH_Kvantum_"    ";"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kWaybillExportKinds = 5;
// No kind chosen: "Lag fil" does nothing.
inline constexpr int kWaybillExportNone = 5;

// The combo's item of a kind (a triple-language text; kind 2-4 start with
// the sales organisation's name).
std::string WaybillExportItem(int Kind);
// "Avrekning_" ...; empty for an unknown kind.
std::string WaybillExportPrefix(int Kind);
// ',' for kinds 0 and 1, ';' for the others.
char WaybillExportSeparator(int Kind);
// The header line (without line end); empty for an unknown kind.
std::string WaybillExportHeader(int Kind);

// A field as the file holds it: Quoted fields always in double quotes;
// any other only when it holds the separator, a double quote, CR or LF.
// Inside quotes a double quote is doubled.
std::string WaybillExportField(std::string_view Text, char Separator, bool Quoted);

// One line of the file (without line end) from the cells of one export
// line (missing cells are blank) and the note of the form. Prices and sums
// (columns 19 and 21) get the system decimal separator; the note's line
// breaks become ", " (CR LF) and a blank (lone CR or LF).
std::string WaybillExportLine(int Kind, const std::vector<std::string>& Cells,
                              const std::string& Note);

// The file's bytes: the header and the lines, each ended by CR LF, in
// Windows-1252.
std::string WaybillExportFileBytes(int Kind, const std::vector<std::string>& Lines);

// A text as part of a file name: letters, digits, '-' and '_' stay; any
// other character (a path separator, a dot, a blank, a control character)
// becomes '_'.
std::string WaybillExportSafeName(std::string_view Text);

// "Avrekning_ZADO_EPLE_2024-03-05 14-07.csv": prefix, customer sales
// organisation, "_", main group, "_", the stamp and ".csv".
std::string WaybillExportFileName(int Kind, const std::string& SalesOrg,
                                  const std::string& MainGroup, const std::string& Stamp);
