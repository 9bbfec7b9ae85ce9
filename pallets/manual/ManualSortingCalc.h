#pragma once
// The rules of the manual sorting station that need no screen: the names of
// its settings files and keys, and the booking of counted crates into the
// sorting record's lines (exit and finished-goods entry with one number).

#include <cstdint>
#include <string>
#include <string_view>

#include "records/sorting/SorteringRecord.h"

// The number of pallet positions of the station.
inline constexpr int ManualSortingPositions = 8;

// "CONFIG\IFCO_Printers_Manual_Sorting.cfg": "PrinterIdx" + n.
inline constexpr const char* ManualSortingPrinterFile = "CONFIG\\IFCO_Printers_Manual_Sorting.cfg";
// "CONFIG\TransportLabel_Manual_Sorting.cfg": "Buyer_" + n + "_fp" and
// "DeliverTo_" + n + "_fp".
inline constexpr const char* ManualSortingTransportFile = "CONFIG\\TransportLabel_Manual_Sorting.cfg";

// A key of the position settings file: the prefix and the position's
// number written twice ("Vare_Fp_" and 4 give "Vare_Fp_44").
std::string ManualSortingPositionKey(std::string_view Prefix, int Position);

// One part of a settings file name made of a delivery's codes, reduced to
// a plain file name part: path separators, drive colons, wildcard and
// quoting characters and control characters become "_", so that a code
// can never lead the file out of its folder.
std::string ManualSortingFileNamePart(std::string_view Code);

// "SORTCONFIG\IFCO_Palle_ManualSorting_" + sales org + "__" + main group +
// "__" + sub group + ".cfg", each code reduced to a plain part.
std::string ManualSortingPositionFile(std::string_view SalgsOrg, std::string_view Hovedgruppe,
                                      std::string_view Undergruppe);
// The read-only fallback below "CONFIG\": the same without the sub group
// ("...__" + main group + "__.cfg").
std::string ManualSortingFallbackFile(std::string_view SalgsOrg, std::string_view Hovedgruppe);

// What a position puts into a sorting line it opens.
struct TManualSortingLine {
  std::int32_t PrisGruppeFp = 0;
  std::string PrisGruppeNavn;
  std::uint8_t Klasse = 0;
  std::int32_t VareFp = 0;
  double KgPrEnhet = 0;
  std::string VareNavn;
};

// The sorting line of a price group: the first line (1-26) holding it,
// else the first free line (price group 0), which is opened for Line with
// its counts and kg 0. 0 when every line holds another price group.
int FindOrOpenSortingLine(TSorteringRecord& Sortering, const TManualSortingLine& Line);

// The overweight kg and the sums after the lines' counts changed:
// KgOvervekt is the sum over the lines of count times kg per unit, times OvervektProsent / 100 (0 without a percentage); then the
// class sums and KgSortert (CalcSorteringSums).
void RecountManualSorting(TSorteringRecord& Sortering);

// Counts Crates more on line J (1-26), gives the line's exit the kg of its
// count times its kg per unit and recounts the record; false for a line
// out of range.
bool AddCratesToSortingLine(TSorteringRecord& Sortering, int J, std::int32_t Crates);
