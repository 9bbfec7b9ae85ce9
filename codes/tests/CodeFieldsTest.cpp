// The typed readers of code-table records, on records laid out as the table
// "FK" stores them: each field is put at its offset as raw bytes.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "codes/CodeFields.h"
#include "foundation/lib/Real48.h"
#include "foundation/lib/ShortStr.h"
#include "testsupport/RawRecords.h"

namespace {

// A code-table record as raw bytes, its fields put at their places.
using RawCode = testsupport::RawRecord<TFKRecord>;

}  // namespace

// Puts the fields of one main group into a single record, with numbers and texts that differ from
// each other, so a number or text reader that looks at the wrong offset returns a visibly wrong
// value. A second record with nothing put in it pins what the readers answer for a blank code.
TEST(CodeFields, MainGroup) {
  RawCode raw;
  raw.Put<std::int16_t>(187, 3)         // culture kind: trees with stems
      .Put<std::int16_t>(189, 25)       // lifetime
      .Put<std::int32_t>(197, 120)      // litres per decare
      .Real(217, 4.5)                   // overweight %
      .Text<255>(440, "Rote\r\nSlag")   // comments
      .Text<60>(879, "tre")
      .Put<std::uint8_t>(2220, 1)       // settled through pallets
      .Put<std::uint8_t>(2222, 1)       // past new year
      .Put<std::uint8_t>(2226, 1)       // sorting % alternative 2
      .Put<std::uint8_t>(2229, 1);      // producer sees kg on pallets
  const TFKRecord r = raw.Record();
  EXPECT_DOUBLE_EQ(HovedGruppeOvervekt(r), 4.5);
  EXPECT_EQ(HovedGruppeLiterPrDa(r), 120);
  EXPECT_TRUE(HovedGruppeDeliveryOverNewYear(r));
  EXPECT_TRUE(HovedGruppeVisningValg(r));
  EXPECT_EQ(HovedGruppeLevetid(r), 25);
  // Both this reader and the next depend on the culture kind at offset 187; kind 3 makes both
  // true.
  EXPECT_TRUE(HovedGruppeCalcDaFromDistance(r));
  EXPECT_TRUE(HovedGruppeKulturMedStamme(r));
  EXPECT_TRUE(HovedGruppeAvregnPaller(r));
  // Mode 2 comes from the flag at 2226 alone, because 2225 is left unset in this record.
  EXPECT_EQ(HovedGruppeAvregnMode(r), 2);
  EXPECT_EQ(HovedGruppeTreNavn(r), "tre");
  EXPECT_EQ(HovedGruppeKommentarer(r), "Rote\r\nSlag");

  const TFKRecord none = RawCode().Record();
  EXPECT_FALSE(HovedGruppeDeliveryOverNewYear(none));
  EXPECT_FALSE(HovedGruppeCalcDaFromDistance(none));
  // With neither sorting alternative ticked the mode is 0, so callers can tell "none chosen" from
  // alternatives 1 and 2.
  EXPECT_EQ(HovedGruppeAvregnMode(none), 0);
  EXPECT_DOUBLE_EQ(HovedGruppeOvervekt(none), 0);
}

TEST(CodeFields, CultureKindsAndSettlementModes) {
  const struct {
    std::int16_t kind;
    bool fromDistance, withStem;
  } kinds[] = {{0, false, false}, {1, false, false}, {2, true, false}, {3, true, true}};
  // The area follows from the distance for kinds 2 and 3, but only kind 3 has a stem. Kinds 0 and
  // 1 have neither.
  for (const auto& k : kinds) {
    const TFKRecord r = RawCode().Put<std::int16_t>(187, k.kind).Record();
    EXPECT_EQ(HovedGruppeCalcDaFromDistance(r), k.fromDistance) << k.kind;
    EXPECT_EQ(HovedGruppeKulturMedStamme(r), k.withStem) << k.kind;
  }
  // Both alternatives ticked: the first wins.
  const TFKRecord both =
      RawCode().Put<std::uint8_t>(2225, 1).Put<std::uint8_t>(2226, 1).Record();
  EXPECT_EQ(HovedGruppeAvregnMode(both), 1);
}

TEST(CodeFields, StandardTextIsWrittenIntoTheComments) {
  TFKRecord r = RawCode().Record();
  KodeSetStandardTekst("Rote (Rotten)\r\nSlag (Mechanical)", r);
  EXPECT_EQ(HovedGruppeKommentarer(r), "Rote (Rotten)\r\nSlag (Mechanical)");
  // The comments field holds at most 255 characters: of 300 characters written, the first 255
  // remain and the rest is dropped without an error.
  KodeSetStandardTekst(std::string(300, 'x'), r);
  EXPECT_EQ(HovedGruppeKommentarer(r), std::string(255, 'x'));
}

TEST(CodeFields, CropSlotsByPlantAge) {
  const struct {
    std::int32_t age, slot;
  } cases[] = {{0, 0}, {6, 6}, {7, 7}, {12, 7}, {15, 7}, {16, 8}, {999, 8}, {1000, -1}, {-1, -1}};
  // Ages 0 to 6 have a slot each, 7 to 15 share slot 7, and 16 to 999 share slot 8. Any other age
  // gives -1, which the crop reader and writer must treat as "no slot".
  for (const auto& c : cases) EXPECT_EQ(SortAvlingSlot(c.age), c.slot) << c.age;
}

TEST(CodeFields, ExpectedCropIsReadAndWrittenInItsSlot) {
  //                                 0    1    2    3    4    5    6    7    8
  TFKRecord r = RawCode().Text<60>(223, "    1   10  100  400  600  750  900 1100  900").Record();
  // Each slot is five characters wide with the figure right-aligned, so slot n starts at character
  // 5 * n. Age 3 reads characters 15 to 19, "  400"; age 12 reads slot 7, and age 40 reads slot 8.
  EXPECT_EQ(SortAvling(0, r), 1);
  EXPECT_EQ(SortAvling(3, r), 400);
  EXPECT_EQ(SortAvling(12, r), 1100);
  EXPECT_EQ(SortAvling(40, r), 900);
  EXPECT_EQ(SortAvling(1000, r), 0);

  // Age 10 falls in slot 7, so the write replaces 1100 and is read back at age 7 too. The
  // neighbouring slots keep their figures, and the 45 characters of nine slots are followed by 15
  // blanks up to the field's 60.
  SetSortAvling(10, 1250, r);
  EXPECT_EQ(SortAvling(7, r), 1250);
  EXPECT_EQ(r.Str223.get(),
            "    1   10  100  400  600  750  900 1250  900" + std::string(15, ' '));
  // A figure longer than five characters keeps its first five.
  SetSortAvling(16, 1234567, r);
  EXPECT_EQ(SortAvling(20, r), 12345);
  // An age without a slot stores nothing.
  const std::string before = r.Str223.get();
  SetSortAvling(1000, 5, r);
  EXPECT_EQ(r.Str223.get(), before);
}

TEST(CodeFields, ExpectedCropOfAShortOrFaultyText) {
  // A new variety: the text is extended to 60 characters before writing.
  TFKRecord r = RawCode().Record();
  // An empty text has no characters at the slot's place, which reads as 0 rather than as an error.
  EXPECT_EQ(SortAvling(2, r), 0);
  SetSortAvling(2, 75, r);
  EXPECT_EQ(r.Str223.get().size(), 60u);
  EXPECT_EQ(SortAvling(2, r), 75);
  EXPECT_EQ(SortAvling(1, r), 0);  // blanks: no number

  // Cut into fives, the text is "  1x ", " -5  ", "99999" and " 7 7 ", one faulty figure for each
  // of slots 0 to 3. Slot 4 would begin at character 20, where the text ends.
  TFKRecord bad = RawCode().Text<60>(223, "  1x  -5  99999 7 7 ").Record();
  EXPECT_EQ(SortAvling(0, bad), 0);  // a letter in the number
  EXPECT_EQ(SortAvling(1, bad), 0);  // a sign
  EXPECT_EQ(SortAvling(2, bad), 0);  // beyond 16 bits
  EXPECT_EQ(SortAvling(3, bad), 0);  // a blank inside the number
  EXPECT_EQ(SortAvling(4, bad), 0);  // past the text's end
}

// The same offsets carry different fields in different categories: 187 is the culture kind of a
// main group, but the units per crate of a delivery unit and the number of baskets of a label. A
// reader is therefore meaningful only on a record of its own category.
TEST(CodeFields, VarietyUnitSalesOrgPackagingMachineCheckAndLabel) {
  RawCode variety;
  variety.Put<std::int32_t>(193, 0x00FF8000).Text<60>(284, "GH-AROMA").Text<60>(345, "GH-AROMA-ØKO");
  const TFKRecord v = variety.Record();
  EXPECT_EQ(SortFarge(v), 0x00FF8000);
  EXPECT_EQ(SortVareKode1(v), "GH-AROMA");
  EXPECT_EQ(SortVareKode2(v), "GH-AROMA-ØKO");

  RawCode unit;
  unit.Put<std::int16_t>(187, 12)
      .Put<std::int16_t>(189, 60)
      .Put<std::int32_t>(193, 41)
      .Put<std::int32_t>(197, 501)
      .Real(205, 10.5)
      .Real(211, 1.25)
      .Text<60>(345, "IFCO")
      .Text<255>(440, "kurv")
      .Text<60>(696, "EUROPALL")
      .Put<std::uint8_t>(2221, 1)
      .Put<std::uint8_t>(2229, 1);
  const TFKRecord u = unit.Record();
  EXPECT_DOUBLE_EQ(FruktEnhetInnKg(u), 10.5);
  EXPECT_DOUBLE_EQ(FruktEnhetInnTara(u), 1.25);
  EXPECT_TRUE(FruktEnhetInnHeimepakka(u));
  EXPECT_TRUE(FruktEnhetInnPrisPrEnhet(u));
  EXPECT_EQ(FruktEnhetInnPrisGruppeFp(u), 41);
  EXPECT_EQ(FruktEnhetInnVareFp(u), 501);
  EXPECT_EQ(FruktEnhetInnEmballasje1(u), "IFCO");
  EXPECT_EQ(FruktEnhetInnEmballasje2(u), "EUROPALL");
  EXPECT_EQ(FruktEnhetInnAntPrKasse(u), 12);
  EXPECT_EQ(FruktEnhetInnEnhetNavn(u), "kurv");
  EXPECT_EQ(FruktEnhetInnAntPrPalle(u), 60);

  // Only 1 to 5 are pallet types; a stored 6 or -1 is read as 0, so callers do not meet a number
  // outside the range.
  for (std::int16_t type : {0, 1, 3, 5, 6, -1}) {
    const TFKRecord s = RawCode().Put<std::int16_t>(189, type).Record();
    EXPECT_EQ(SalgsOrgPalleType(s), type >= 1 && type <= 5 ? type : 0) << type;
  }
  const TFKRecord ss =
      RawCode().Text<60>(223, "7080003").Put<std::int16_t>(187, 1).Put<std::uint8_t>(2220, 1).Record();
  EXPECT_EQ(SalgsOrgPakkeriNr(ss), "7080003");
  EXPECT_TRUE(SalgsOrgPrintLabel(ss));
  EXPECT_TRUE(SalgsOrgEdiSent(ss));
  // A 2 at offset 187 does not count as label printing.
  EXPECT_FALSE(SalgsOrgPrintLabel(RawCode().Put<std::int16_t>(187, 2).Record()));

  // The kind at 187 is left at 0 here, and 0 means pallet while 1 means box. A packaging code
  // whose kind was not set therefore reads as a pallet.
  const TFKRecord pallet = RawCode().Put<std::int32_t>(197, 77).Record();
  EXPECT_TRUE(EmballasjeIsPalle(pallet));
  EXPECT_FALSE(EmballasjeIsPakke(pallet));
  EXPECT_EQ(EmballasjeVareFp(pallet), 77);
  const TFKRecord box = RawCode().Put<std::int16_t>(187, 1).Record();
  EXPECT_FALSE(EmballasjeIsPalle(box));
  EXPECT_TRUE(EmballasjeIsPakke(box));

  EXPECT_TRUE(SorteringsMaskinFlag(RawCode().Put<std::uint8_t>(2220, 1).Record()));
  EXPECT_FALSE(SorteringsMaskinFlag(RawCode().Record()));

  // The lowest average is kept as a whole number of ten-thousandths, unlike the three weights
  // before it, which are Real48: 97500 reads as 9.75.
  const TFKRecord kv =
      RawCode().Real(205, 10).Real(211, 9.5).Real(217, 9.25).Put<std::int32_t>(193, 97500).Record();
  EXPECT_DOUBLE_EQ(KontrollVegeKgForventa(kv), 10);
  EXPECT_DOUBLE_EQ(KontrollVegeKgMin1(kv), 9.5);
  EXPECT_DOUBLE_EQ(KontrollVegeKgMin2(kv), 9.25);
  EXPECT_DOUBLE_EQ(KontrollVegeKgMinSnitt(kv), 9.75);

  // The four texts differ, so a mix-up between bar code, label name and the two free texts would
  // show.
  RawCode label;
  label.Put<std::int16_t>(187, 8)
      .Real(205, 4)
      .Text<60>(223, "7038010000010")
      .Text<60>(284, "AROMA-4KG")
      .Text<60>(818, "Norsk")
      .Text<60>(879, "Klasse 1");
  const TFKRecord e = label.Record();
  EXPECT_EQ(EtikettAntKorger(e), 8);
  EXPECT_DOUBLE_EQ(EtikettKg(e), 4);
  EXPECT_EQ(EtikettBarCode(e), "7038010000010");
  EXPECT_EQ(EtikettLabelName(e), "AROMA-4KG");
  EXPECT_EQ(EtikettText1(e), "Norsk");
  EXPECT_EQ(EtikettText2(e), "Klasse 1");
}
