/*
 * Gives named access to the general-purpose fields of a code-table record, whose meaning depends
 * on the record's category. One field serves several categories: Int187 is a culture kind in F1, a
 * count in FI and ET, and a packaging kind in EM. Nothing here checks the category, so the caller
 * must pass a record of the right one. Most routines only return a field or test it; the expected
 * crop of a variety is instead packed as text in Str223. SortAvling and SetSortAvling both find
 * their place in that text through SortAvlingSlot, so reading and writing agree.
 */
#include "codes/CodeFields.h"

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyMath.h"

namespace {

// The crop text: nine slots of five characters.
constexpr std::size_t kCropTextLength = 60;
// Slot 8, the last, covers characters 40-44; characters 45-59 belong to no slot.
constexpr std::size_t kCropSlotWidth = 5;

// Accepts ASCII digits only, so subtracting U'0' in SortAvling gives 0-9.
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace

// ---- F1 ---------------------------------------------------------------------

double HovedGruppeOvervekt(const TFKRecord& Record) { return Record.Real217.get(); }
std::int32_t HovedGruppeLiterPrDa(const TFKRecord& Record) { return Record.Int197; }
bool HovedGruppeDeliveryOverNewYear(const TFKRecord& Record) { return Record.Flag2222 != 0; }
bool HovedGruppeVisningValg(const TFKRecord& Record) { return Record.Flag2229 != 0; }
std::uint16_t HovedGruppeLevetid(const TFKRecord& Record) {
  return static_cast<std::uint16_t>(Record.Int189);
}
bool HovedGruppeCalcDaFromDistance(const TFKRecord& Record) { return Record.Int187 > 1; }
// Kind 3 also passes the test above 1 in HovedGruppeCalcDaFromDistance.
bool HovedGruppeKulturMedStamme(const TFKRecord& Record) { return Record.Int187 == 3; }
bool HovedGruppeAvregnPaller(const TFKRecord& Record) { return Record.Flag2220 != 0; }
std::int32_t HovedGruppeAvregnMode(const TFKRecord& Record) {
  if (Record.Flag2225 != 0) return 1;
  if (Record.Flag2226 != 0) return 2;
  return 0;
}
std::string HovedGruppeTreNavn(const TFKRecord& Record) { return Record.Str879.get(); }
std::string HovedGruppeKommentarer(const TFKRecord& Record) { return Record.Str440.get(); }
// Replaces the same Str440 that HovedGruppeKommentarer reads; in an FI record that field is the
// unit name.
void KodeSetStandardTekst(std::string_view Text, TFKRecord& Record) { Record.Str440.set(Text); }

// ---- F2 ---------------------------------------------------------------------

std::string SortVareKode1(const TFKRecord& Record) { return Record.Str284.get(); }
std::string SortVareKode2(const TFKRecord& Record) { return Record.Str345.get(); }
std::int32_t SortFarge(const TFKRecord& Record) { return Record.Int193; }

std::int32_t SortAvlingSlot(std::int32_t PlantAge) {
  if (PlantAge < 0 || PlantAge >= 1000) return -1;
  if (PlantAge <= 6) return PlantAge;
  if (PlantAge <= 15) return 7;
  return 8;
}

// Age 3 gives slot 3, characters 15-19; "  850" there returns 850. A stored zero and an unusable
// slot both return 0, so callers cannot tell them apart.
std::uint16_t SortAvling(std::int32_t PlantAge, const TFKRecord& Variety) {
  const std::int32_t slot = SortAvlingSlot(PlantAge);
  if (slot < 0) return 0;
  // Slots are counted in characters, so the text is decoded first; byte offsets would shift after
  // a non-ASCII character.
  const std::u32string text = Utf8ToU32(Variety.Str223.get());
  const std::size_t from = static_cast<std::size_t>(slot) * kCropSlotWidth;
  // A text that ends before the slot has no figure, and substr would throw for a start beyond the
  // end.
  if (from >= text.size()) return 0;
  const std::u32string part = text.substr(from, kCropSlotWidth);
  // Blanks around the number; nothing but digits in it.
  std::size_t a = 0, b = part.size();
  while (a < b && part[a] == U' ') ++a;
  while (b > a && part[b - 1] == U' ') --b;
  if (a == b) return 0;
  std::uint32_t value = 0;
  for (std::size_t i = a; i < b; ++i) {
    // One foreign character rejects the whole slot, an inner blank included: "1 200" gives 0, not
    // 1.
    if (!IsDigit(part[i])) return 0;
    value = value * 10 + (part[i] - U'0');
  }
  // Five digits reach at most 99999, which fits the 32-bit sum but not the result; without this
  // test 70000 would wrap to 4464.
  return value > 65535 ? 0 : static_cast<std::uint16_t>(value);
}

void SetSortAvling(std::int32_t PlantAge, std::int32_t Kg, TFKRecord& Variety) {
  const std::int32_t slot = SortAvlingSlot(PlantAge);
  if (slot < 0) return;
  std::u32string text = Utf8ToU32(Variety.Str223.get());
  // Guarantees that the slot exists before replace is called, which throws for a start beyond the
  // end. A text longer than 60 characters is cut.
  text.resize(kCropTextLength, U' ');
  std::u32string figure = Utf8ToU32(IntText(Kg));
  // Must come before the padding: the unsigned subtraction there would wrap for a longer figure.
  if (figure.size() > kCropSlotWidth) figure.resize(kCropSlotWidth);
  figure.insert(0, kCropSlotWidth - figure.size(), U' ');
  // Exactly five characters replace five, so the other slots keep their positions and contents.
  text.replace(static_cast<std::size_t>(slot) * kCropSlotWidth, kCropSlotWidth, figure);
  Variety.Str223.set(U32ToUtf8(text));
}

// ---- FI ---------------------------------------------------------------------

double FruktEnhetInnKg(const TFKRecord& Record) { return Record.Real205.get(); }
double FruktEnhetInnTara(const TFKRecord& Record) { return Record.Real211.get(); }
bool FruktEnhetInnHeimepakka(const TFKRecord& Record) { return Record.Flag2221 != 0; }
bool FruktEnhetInnPrisPrEnhet(const TFKRecord& Record) { return Record.Flag2229 != 0; }
std::int32_t FruktEnhetInnPrisGruppeFp(const TFKRecord& Record) { return Record.Int193; }
std::int32_t FruktEnhetInnVareFp(const TFKRecord& Record) { return Record.Int197; }
std::string FruktEnhetInnEmballasje1(const TFKRecord& Record) { return Record.Str345.get(); }
std::string FruktEnhetInnEmballasje2(const TFKRecord& Record) { return Record.Str696.get(); }
std::int32_t FruktEnhetInnAntPrKasse(const TFKRecord& Record) { return Record.Int187; }
std::string FruktEnhetInnEnhetNavn(const TFKRecord& Record) { return Record.Str440.get(); }
std::int32_t FruktEnhetInnAntPrPalle(const TFKRecord& Record) { return Record.Int189; }

// ---- SS ---------------------------------------------------------------------

std::string SalgsOrgPakkeriNr(const TFKRecord& Record) { return Record.Str223.get(); }
std::int32_t SalgsOrgPalleType(const TFKRecord& Record) {
  const std::int32_t type = Record.Int189;
  return type >= 1 && type <= 5 ? type : 0;
}
bool SalgsOrgPrintLabel(const TFKRecord& Record) { return Record.Int187 == 1; }
bool SalgsOrgEdiSent(const TFKRecord& Record) { return Record.Flag2220 != 0; }

// ---- EM, SM -----------------------------------------------------------------

bool EmballasjeIsPalle(const TFKRecord& Record) { return Record.Int187 == 0; }
// Any kind other than 0 or 1 is neither pallet nor package.
bool EmballasjeIsPakke(const TFKRecord& Record) { return Record.Int187 == 1; }
std::int32_t EmballasjeVareFp(const TFKRecord& Record) { return Record.Int197; }
bool SorteringsMaskinFlag(const TFKRecord& Record) { return Record.Flag2220 != 0; }

// ---- KV ---------------------------------------------------------------------

double KontrollVegeKgForventa(const TFKRecord& Record) { return Record.Real205.get(); }
double KontrollVegeKgMin1(const TFKRecord& Record) { return Record.Real211.get(); }
double KontrollVegeKgMin2(const TFKRecord& Record) { return Record.Real217.get(); }
// The floating-point divisor keeps the decimals: 2500 gives 0.25.
double KontrollVegeKgMinSnitt(const TFKRecord& Record) { return Record.Int193 / 10000.0; }

// ---- ET ---------------------------------------------------------------------

std::int32_t EtikettAntKorger(const TFKRecord& Record) { return Record.Int187; }
double EtikettKg(const TFKRecord& Record) { return Record.Real205.get(); }
// Str223 holds the crop text in an F2 record, so a record of the wrong category would return
// unrelated text.
std::string EtikettBarCode(const TFKRecord& Record) { return Record.Str223.get(); }
std::string EtikettLabelName(const TFKRecord& Record) { return Record.Str284.get(); }
std::string EtikettText1(const TFKRecord& Record) { return Record.Str818.get(); }
std::string EtikettText2(const TFKRecord& Record) { return Record.Str879.get(); }
