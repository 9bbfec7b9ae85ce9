#pragma once
// Typed access to the fields of code-table records that screens of several
// modules read: each routine reads (or writes) one field of a record of the
// category it names. The record layout is the code table's (FKRecord.h).
//
// Qt-free.

#include <cstdint>
#include <string>
#include <string_view>

#include "records/codes/FKRecord.h"

// ---- F1 fruit main groups ------------------------------------------------

// The overweight deduction percentage.
double HovedGruppeOvervekt(const TFKRecord& Record);
// Recommended litres of water per decare for spraying (0: not set).
std::int32_t HovedGruppeLiterPrDa(const TFKRecord& Record);
// Deliveries of the group run past new year.
bool HovedGruppeDeliveryOverNewYear(const TFKRecord& Record);
// The producer sees the kg on pallets instead of the kg sorted; with the
// new-year flag it chooses the list variant of a member's delivery overview.
bool HovedGruppeVisningValg(const TFKRecord& Record);
inline bool HovedGruppeProducerSeesPalletKg(const TFKRecord& Record) {
  return HovedGruppeVisningValg(Record);
}
// The culture's expected lifetime in years.
std::uint16_t HovedGruppeLevetid(const TFKRecord& Record);
// The area of a field is computed from plant and row distance (culture kind
// above 1).
bool HovedGruppeCalcDaFromDistance(const TFKRecord& Record);
// Trees with stems (culture kind 3).
bool HovedGruppeKulturMedStamme(const TFKRecord& Record);
// Growers of the group are settled through pallets and waybills.
bool HovedGruppeAvregnPaller(const TFKRecord& Record);
inline bool HovedGruppeAvreknPaller(const TFKRecord& Record) {
  return HovedGruppeAvregnPaller(Record);
}
// The alternative sorting percentage the settlement uses: 1 for kg on
// pallets / (kg on pallets + kg discarded), else 2 for kg on pallets /
// delivery kg, else 0.
std::int32_t HovedGruppeAvregnMode(const TFKRecord& Record);
inline std::int32_t HovedGruppeSortProsentAlt(const TFKRecord& Record) {
  return HovedGruppeAvregnMode(Record);
}
// The description of one plant ("tre", "busk", "plante").
std::string HovedGruppeTreNavn(const TFKRecord& Record);
// The comment lines: the clickable damage texts of the sorting forms.
std::string HovedGruppeKommentarer(const TFKRecord& Record);
// Writes the standard grading texts (the comment lines, up to 255
// characters).
void KodeSetStandardTekst(std::string_view Text, TFKRecord& Record);

// ---- F2 varieties -----------------------------------------------------------

// The item codes of the variety at the outside sales organisation:
// conventional and ecological.
std::string SortVareKode1(const TFKRecord& Record);
std::string SortVareKode2(const TFKRecord& Record);
// The variety's display colour (0x00BBGGRR; 0 is the default colour).
std::int32_t SortFarge(const TFKRecord& Record);

// The slot of the expected-crop table for a plant age: 0-6 for ages 0-6, 7
// for 7-15, 8 for 16-999; -1 (none) for 1000 and above and for a negative
// age.
std::int32_t SortAvlingSlot(std::int32_t PlantAge);
// The expected crop (kg per decare) for a plant age: the five characters of
// its slot in the variety's 60-character crop text read as a whole number
// 0-65535; 0 when the age has no slot or the slot holds no such number.
std::uint16_t SortAvling(std::int32_t PlantAge, const TFKRecord& Variety);
// Writes the crop for a plant age into its slot, right-aligned in five
// characters (blanks in front; a longer number keeps its first five
// characters), the crop text first extended to 60 characters with blanks.
// An age without a slot stores nothing.
void SetSortAvling(std::int32_t PlantAge, std::int32_t Kg, TFKRecord& Variety);

// ---- FI incoming fruit units ------------------------------------------------

double FruktEnhetInnKg(const TFKRecord& Record);      // kg per unit; 0: bulk
double FruktEnhetInnTara(const TFKRecord& Record);    // tare of one unit
bool FruktEnhetInnHeimepakka(const TFKRecord& Record);
// Settled by a price per unit (sub-unit) instead of per kg.
bool FruktEnhetInnPrisPrEnhet(const TFKRecord& Record);
std::int32_t FruktEnhetInnPrisGruppeFp(const TFKRecord& Record);
std::int32_t FruktEnhetInnVareFp(const TFKRecord& Record);
// The two packaging codes delivered with the unit.
std::string FruktEnhetInnEmballasje1(const TFKRecord& Record);
std::string FruktEnhetInnEmballasje2(const TFKRecord& Record);
std::int32_t FruktEnhetInnAntPrKasse(const TFKRecord& Record);
std::string FruktEnhetInnEnhetNavn(const TFKRecord& Record);
std::int32_t FruktEnhetInnAntPrPalle(const TFKRecord& Record);

// ---- SS sales organisations -----------------------------------------------

std::string SalgsOrgPakkeriNr(const TFKRecord& Record);
// The default pallet type 1-5; 0 when unset or out of range.
std::int32_t SalgsOrgPalleType(const TFKRecord& Record);
// The transport (address) label is printed by default.
bool SalgsOrgPrintLabel(const TFKRecord& Record);
// Partial delivery is allowed: with the user's partial-EDI right the
// waybill overview does not ask to mark an EDI waybill as sent.
bool SalgsOrgEdiSent(const TFKRecord& Record);

// ---- EM packaging -----------------------------------------------------------

bool EmballasjeIsPalle(const TFKRecord& Record);   // kind 0
bool EmballasjeIsPakke(const TFKRecord& Record);   // kind 1: counted in packages
// The item the invoicing adds for this packaging; 0: none.
std::int32_t EmballasjeVareFp(const TFKRecord& Record);
inline std::int32_t FKLinkedVareFp(const TFKRecord& Record) { return EmballasjeVareFp(Record); }
// The packaging is counted one per packed unit (count kind 1).
inline bool FKCountIsPerUnit(const TFKRecord& Record) { return EmballasjeIsPakke(Record); }

// ---- SM sorting machines ------------------------------------------------------

// "Kg Inn" is set to "Kg Sortert" when a grading lot is finished.
bool SorteringsMaskinFlag(const TFKRecord& Record);

// ---- KV check weighing --------------------------------------------------------

double KontrollVegeKgForventa(const TFKRecord& Record);
double KontrollVegeKgMin1(const TFKRecord& Record);
double KontrollVegeKgMin2(const TFKRecord& Record);
// The minimum average weight (stored as kg x 10,000).
double KontrollVegeKgMinSnitt(const TFKRecord& Record);

// ---- ET labels --------------------------------------------------------------

std::int32_t EtikettAntKorger(const TFKRecord& Record);   // bags per box
double EtikettKg(const TFKRecord& Record);                // kg per box
std::string EtikettBarCode(const TFKRecord& Record);
std::string EtikettLabelName(const TFKRecord& Record);
std::string EtikettText1(const TFKRecord& Record);
std::string EtikettText2(const TFKRecord& Record);
