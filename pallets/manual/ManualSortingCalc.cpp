/*
 * Builds the file names and keys of the manual sorting settings and books counted crates into a
 * sorting record. Utgang[j - 1] and Ferdigvare[j - 1] together form line j, counted from 1, so
 * that 0 can mean no line. FindOrOpenSortingLine supplies the line number, and
 * AddCratesToSortingLine raises that line's count and has the totals recalculated.
 */
#include "pallets/manual/ManualSortingCalc.h"

#include <string>

#include "records/sorting/SorteringCalc.h"

std::string ManualSortingPositionKey(std::string_view Prefix, int Position) {
  const std::string n = std::to_string(Position);
  return std::string(Prefix) + n + n;
}

std::string ManualSortingFileNamePart(std::string_view Code) {
  std::string out;
  out.reserve(Code.size());
  for (const char c : Code) {
    // Where char is signed, bytes above 127 would be negative and fall under the test for control
    // characters; the cast keeps them.
    const auto u = static_cast<unsigned char>(c);
    const bool bad = u < 32 || u == 127 || c == '/' || c == '\\' || c == ':' || c == '*' ||
                     c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
    out += bad ? '_' : c;
  }
  // A part of dots alone would name a folder.
  if (!out.empty() && out.find_first_not_of('.') == std::string::npos) out.assign(out.size(), '_');
  return out;
}

std::string ManualSortingPositionFile(std::string_view SalgsOrg, std::string_view Hovedgruppe,
                                      std::string_view Undergruppe) {
  return "SORTCONFIG\\IFCO_Palle_ManualSorting_" + ManualSortingFileNamePart(SalgsOrg) + "__" +
         ManualSortingFileNamePart(Hovedgruppe) + "__" + ManualSortingFileNamePart(Undergruppe) + ".cfg";
}

std::string ManualSortingFallbackFile(std::string_view SalgsOrg, std::string_view Hovedgruppe) {
  return "CONFIG\\IFCO_Palle_ManualSorting_" + ManualSortingFileNamePart(SalgsOrg) + "__" +
         ManualSortingFileNamePart(Hovedgruppe) + "__.cfg";
}

int FindOrOpenSortingLine(TSorteringRecord& Sortering, const TManualSortingLine& Line) {
  // All lines are searched before one is opened, or a group stored behind a free line would get a
  // second line. A group of 0 matches a free line and returns it unopened.
  for (int j = 1; j <= SorteringUtganger; ++j)
    if (Sortering.Utgang[j - 1].PrisGruppe == Line.PrisGruppeFp) return j;
  for (int j = 1; j <= SorteringUtganger; ++j) {
    TSorteringUtgang& u = Sortering.Utgang[j - 1];
    if (u.PrisGruppe != 0) continue;
    u.PrisGruppe = Line.PrisGruppeFp;
    u.PrisGruppeNavn.set(Line.PrisGruppeNavn);
    u.Antall = 0;
    u.Kg = 0;
    u.Klasse = Line.Klasse;
    TSorteringFerdigvare& f = Sortering.Ferdigvare[j - 1];
    f.Reserved0 = 0;
    f.Vare = Line.VareFp;
    f.Antall = 0;
    f.KgPrEnhet = static_cast<float>(Line.KgPrEnhet);
    f.VareNavn.set(Line.VareNavn);
    return j;
  }
  return 0;
}

void RecountManualSorting(TSorteringRecord& Sortering) {
  double sum = 0;
  for (const TSorteringFerdigvare& f : Sortering.Ferdigvare) sum += f.Antall * static_cast<double>(f.KgPrEnhet);
  // 10 units of 5 kg at 2 percent give 50 * 2 / 100 = 1 kg.
  Sortering.KgOvervekt = Sortering.OvervektProsent > 0 ? sum * Sortering.OvervektProsent / 100.0 : 0;
  CalcSorteringSums(Sortering);
}

bool AddCratesToSortingLine(TSorteringRecord& Sortering, int J, std::int32_t Crates) {
  if (J < 1 || J > SorteringUtganger) return false;
  TSorteringFerdigvare& f = Sortering.Ferdigvare[J - 1];
  f.Antall += Crates;
  // The kg come from the whole count each time, so float rounding does not add up over many
  // bookings.
  Sortering.Utgang[J - 1].Kg = static_cast<float>(f.Antall * static_cast<double>(f.KgPrEnhet));
  RecountManualSorting(Sortering);
  return true;
}
