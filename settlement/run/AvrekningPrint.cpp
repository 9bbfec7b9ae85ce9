// The settlement statement and the settlement report's lines.
#include "settlement/run/Avrekning.h"

void TAvrekning::PrintFull(std::int32_t SettlementNo, const std::string&, TPrintbase&) {
  AvrekningNr = SettlementNo;
}
void TAvrekning::PrintFullMedFeil(std::int32_t SettlementNo, const std::string& Title,
                                  TPrintbase& Print) {
  MedFeil = true;
  PrintFull(SettlementNo, Title, Print);
  MedFeil = false;
}
double TAvrekning::PrintListe(QWidget*, std::int32_t, double& Y, double, double, TPrintbase&,
                              const TListeTotals*) {
  return Y;
}
