#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/lib/CodeLists.h"

namespace {

// Records what the fill and select helpers do. SetItemIndex stores the value without a range
// check, so a wrong index from a helper reaches the assertion instead of being corrected here.
struct FakeCombo : TCodeCombo {
  std::vector<std::string> items;
  int index = -1;
  // Clearing also drops the selection to -1, so a helper that clears must select again afterwards
  // to leave index 0.
  void Clear() override { items.clear(); index = -1; }
  void AddItem(const std::string& text) override { items.push_back(text); }
  int ItemCount() const override { return static_cast<int>(items.size()); }
  void SetItemIndex(int i) override { index = i; }
};

}  // namespace

// The tables are indexed by class number. Classes 1-3 and 5-7 are class 1, 4 and 8 are class 2,
// 9-12 are press; 13 passes only the press-or-utkast check, and 0 and 14 pass none.
TEST(CodeLists, SortingClasses) {
  // Class:            0  1  2  3  4  5  6  7  8  9 10 11 12 13 14
  const bool k1[] = {0, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  const bool k2[] = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  const bool pr[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0};
  const bool pu[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0};
  for (int c = 0; c <= 14; ++c) {
    EXPECT_EQ(IsKlasse1(c), k1[c]) << c;
    EXPECT_EQ(IsKlasse2(c), k2[c]) << c;
    EXPECT_EQ(IsPressKlasse(c), pr[c]) << c;
    EXPECT_EQ(IsPressOrUtkast(c), pu[c]) << c;
  }
  EXPECT_FALSE(IsKlasse1(-1));
  EXPECT_FALSE(IsPressOrUtkast(-10));

  EXPECT_EQ(KlasseGroupText(1, 3), "Klasse 1");
  EXPECT_EQ(KlasseGroupText(2, 7), "Class 1");
  EXPECT_EQ(KlasseGroupText(2, 8), "Class 2");
  EXPECT_EQ(KlasseGroupText(3, 4), "Klasse 2");  // nynorsk falls back to bokmål
  EXPECT_EQ(KlasseGroupText(2, 12), "Press");
  EXPECT_EQ(KlasseGroupText(2, 13), "Disposed");
  EXPECT_EQ(KlasseGroupText(1, 13), "Utkast");
  // Outside 1 to 13 the group text is empty, whereas SorteringKlasseName answers "Unknown".
  EXPECT_EQ(KlasseGroupText(1, 0), "");
  EXPECT_EQ(KlasseGroupText(1, 14), "");
}

// The digit restarts in each block of four classes: 4 is S4, 5 is R1, 8 is R4 and 9 is F1.
TEST(CodeLists, SortingClassNamesAndCodes) {
  struct Case { int cls; const char* name; const char* code; };
  const Case cases[] = {
      {1, "Konsum 1 (Kl1)", "S1"},   {4, "Konsum 4 (Kl2)", "S4"},
      {5, "Regulert 1 (Kl1)", "R1"}, {8, "Regulert 4 (Kl2)", "R4"},
      {9, "Press 1", "F1"},          {12, "Press 4", "F4"},
      {13, "Utkast", "Utkast"},      {0, "Unknown", "Unknown"},
      {14, "Unknown", "Unknown"},    {-1, "Unknown", "Unknown"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SorteringKlasseName(c.cls), c.name) << c.cls;
    EXPECT_EQ(SorteringKlasseCode(c.cls), c.code) << c.cls;
  }
}

// The number printed in a label can differ from the argument: 15 prints 13, 20 prints 19 and 21
// prints 20, while 14, 22 and 26 print themselves. The code therefore can't be recovered by
// parsing the text.
TEST(CodeLists, SortingErrorLabelsDifferFromCodes) {
  EXPECT_EQ(SorteringErrorText(2, 15), "13-Price group name missing");
  EXPECT_EQ(SorteringErrorText(1, 0), " 0-Alle feil");
  EXPECT_EQ(SorteringErrorText(3, 3), " 3-Medlemsnamn manglar");
  EXPECT_EQ(SorteringErrorText(3, 14), "14-Prisgruppe er for annen hovedgruppe");
  EXPECT_EQ(SorteringErrorText(2, 20), "19-Sorting overweight% Error");
  EXPECT_EQ(SorteringErrorText(2, 21), "20-Sorting overweight kg Error");
  EXPECT_EQ(SorteringErrorText(1, 22),
            "22-Sortert > 90 dager etter leveringa kom inn p\u00E5 lager");
  // Texts that end with a closed segment and a blank keep the blank.
  EXPECT_EQ(SorteringErrorText(2, 26), "26-Price group in wrong main group ");
  EXPECT_EQ(SorteringErrorText(2, 27), "");
  EXPECT_EQ(SorteringErrorText(2, -1), "");
}

TEST(CodeLists, DeliveryErrors) {
  EXPECT_EQ(LeveringErrorText(2, 3), "Delivery number = 0");
  EXPECT_EQ(LeveringErrorText(1, 3), "Leveringsnummer = 0");
  EXPECT_EQ(LeveringErrorText(1, 5), "F\u00F8lgebrev dato - ut av lager");
  EXPECT_EQ(LeveringErrorText(3, 12), "Prisgruppe 2 mangler");
  EXPECT_EQ(LeveringErrorText(3, 32), "Kontroller estimert vekt");  // empty nynorsk field
  EXPECT_EQ(LeveringErrorText(2, 35),
            "Producer payment on consignment, but pallet not on consignment");
  EXPECT_EQ(LeveringErrorText(2, 36), "");
}

TEST(CodeLists, SprayingLists) {
  EXPECT_EQ(SprayTypeText(3, 2), "GJ\u00D8DSLING FLATE");
  EXPECT_EQ(SprayTypeText(2, 2), "FERTILIZE AREA");
  EXPECT_EQ(SprayTypeText(3, 4), "GJ\u00D8DSELVATNING (Fylling av tank)");
  EXPECT_EQ(SprayTypeText(2, 0), "Select:");
  EXPECT_EQ(SprayTypeText(2, 12), "ROOT CUTTING");
  EXPECT_EQ(SprayTypeText(2, 13), "UNKNOWN Spraying Type");
  EXPECT_EQ(SprayTypeText(1, -1), "UNKNOWN Spraying Type");

  for (int t = -1; t <= 13; ++t) {
    // Types 1 and 5 to 8 expect 1000, the others 1. The loop also covers -1 and 13, which have no
    // spray type of their own, and they must still give 1 rather than 0.
    const bool thousand = t == 1 || (t >= 5 && t <= 8);
    EXPECT_EQ(SprayTypeAmountDivisor(t), thousand ? 1000 : 1) << t;
  }

  EXPECT_EQ(CompassDirText(8, 2), "NorhtWest");
  EXPECT_EQ(CompassDirText(2, 3), "NordAust");
  EXPECT_EQ(CompassDirText(0, 1), "");
  EXPECT_EQ(CompassDirText(9, 1), "");

  EXPECT_EQ(PruningAdviceText(1, 3), "Delvis etter r\u00E5dgiving (50%)");
  EXPECT_EQ(SprayingAdviceText(3, 4), "Etter r\u00E5dgjeving (80%)");
  EXPECT_EQ(SprayingAdviceText(2, 2), "Own");
  EXPECT_EQ(SprayEquipmentText(2, 5), "Field sprayer");
  EXPECT_EQ(SprayEquipmentText(2, 6), "");
  EXPECT_EQ(CoverTypeText(3, 2), "Ein-Streng dekkesystem");
  EXPECT_EQ(CoverTypeText(2, 7), "");
}

// These two lists take no language. Payment kinds start at 0 but order types at 1, so 0 is valid
// in the first and unknown in the second.
TEST(CodeLists, PlainTextLists) {
  EXPECT_EQ(PaymentKindText(0), "GIRO");
  EXPECT_EQ(PaymentKindText(1), "KONTANT");
  EXPECT_EQ(PaymentKindText(2), "KORT");
  EXPECT_EQ(PaymentKindText(3), "???");
  EXPECT_EQ(PaymentKindText(-1), "???");

  EXPECT_EQ(BestillingTypeText(1), "Medlems bestiller over nettet");
  EXPECT_EQ(BestillingTypeText(4), "Kontantsalg");
  EXPECT_EQ(BestillingTypeText(0), "UNKNOWN BestillingsStatus");
  EXPECT_EQ(BestillingTypeText(5), "UNKNOWN BestillingsStatus");
}

TEST(CodeLists, LanguageListsAndFallbacks) {
  // RelationText separates code 0, a single blank, from the out-of-range codes -1 and 7, which
  // give an empty text.
  struct Case { std::string got, want; };
  const Case cases[] = {
      {ProductionTypeText(2, 2), "ECOLOGICAL"},
      {ProductionTypeText(3, 2), "\u00D8KOLOGISK"},
      {ProductionTypeText(1, 3), ""},
      {QualityGradeText(3, 2), "Middels"},
      {QualityGradeText(2, 3), "Bad"},
      {QualityGradeText(2, 4), ""},
      {PalleTypeText(2, 4), "1/2 Plastic"},
      {PalleTypeText(3, 5), "Kasse"},
      {PalleTypeText(2, 6), ""},
      {PaymentTypeText(2, 5), "Dept"},
      {PaymentTypeText(3, 3), "\u00C5pningsstatus"},
      {PaymentTypeText(2, 7), ""},
      {WorkTypeText(3, 2), "Sjuk"},
      {WorkTypeText(2, 8), "Laid off"},
      {WorkTypeText(2, 9), ""},
      {AnsattStatusText(3, 6), "Slutta"},
      {AnsattStatusText(2, 7), "Temporarly laid off"},
      {AnsattStatusText(2, 8), ""},
      {AnsattTypeText(2, 2), "Probation"},
      {AnsattTypeText(3, 2), "Pr\u00F8vetid"},
      {AnsattTypeText(2, 7), ""},
      {RelationText(3, 2), "Sambuar"},
      {RelationText(2, 6), "Friend"},
      {RelationText(2, 0), " "},
      {RelationText(2, 7), ""},
      {RelationText(2, -1), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// SertKravText returns whether the code is known and puts the text in its last argument. For
// unknown code 4 it empties that argument, so no earlier text remains.
TEST(CodeLists, CertificateRequirementKinds) {
  std::string text = "stale";
  EXPECT_TRUE(SertKravText(2, 1, text));
  EXPECT_EQ(text, "Mandatory");

  // Code 2 reads the global ShippingCompany. The test sets it both ways, so it doesn't depend on
  // the starting value.
  ShippingCompany = false;
  EXPECT_TRUE(SertKravText(1, 2, text));
  EXPECT_EQ(text, "Firma spesifikk");
  ShippingCompany = true;
  EXPECT_TRUE(SertKravText(1, 2, text));
  EXPECT_EQ(text, "Rederi spesifikk");
  EXPECT_TRUE(SertKravText(2, 2, text));
  EXPECT_EQ(text, "Company reuirements");
  // The global outlives this test, so it is set to false for those that run later in the process.
  ShippingCompany = false;

  EXPECT_TRUE(SertKravText(3, 3, text));
  EXPECT_EQ(text, "Egendefinert");
  EXPECT_FALSE(SertKravText(2, 4, text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(SertKravText(2, -1, text));
}

TEST(CodeLists, CombosHoldOneEntryPerCodeFromZero) {
  FakeCombo combo;
  combo.items = {"old entry"};
  combo.index = 0;
  FillPalleTypeCombo(2, combo);
  ASSERT_EQ(combo.items.size(), 6u);
  EXPECT_EQ(combo.index, 0);
  // Item position equals pallet code, which is what lets a code be used directly as the item
  // index.
  for (int code = 0; code < 6; ++code) EXPECT_EQ(combo.items[code], PalleTypeText(2, code));
  EXPECT_EQ(combo.items[3], "1/2 Wood");

  FillProductionTypeCombo(1, combo);
  EXPECT_EQ(combo.items, (std::vector<std::string>{"ALLE", "KONVENSJONELL", "\u00D8KOLOGISK"}));
  EXPECT_EQ(combo.index, 0);

  // Moves the selection off 0, so the check after the fill proves that filling resets it.
  combo.index = 2;
  FillSprayGroupCombo(2, combo);
  EXPECT_EQ(combo.items, (std::vector<std::string>{"ALL", "Spraying", "Weeding", "Fertilizing",
                                                   "Pollination", "Root cutting"}));
  EXPECT_EQ(combo.index, 0);
  FillSprayGroupCombo(3, combo);
  EXPECT_EQ(combo.items[5], "Rotskj\u00E6ring");
}

TEST(CodeLists, SalesOrganisationPalletType) {
  FakeCombo combo;
  FillPalleTypeCombo(1, combo);
  // Codes 1 to 5 select the item with the same index; 0 means unset, even though item 0 exists.
  SelectSalgsOrgPalleType(combo, 5);
  EXPECT_EQ(combo.index, 5);
  SelectSalgsOrgPalleType(combo, 1);
  EXPECT_EQ(combo.index, 1);
  // Unset or out of range: the selection stays.
  for (int bad : {0, 6, -1, 100}) {
    SelectSalgsOrgPalleType(combo, bad);
    EXPECT_EQ(combo.index, 1) << bad;
  }
  // Not below the combo's item count: the selection stays.
  FakeCombo small;
  small.items = {"a", "b", "c"};
  small.index = 0;
  // 3 is a valid pallet code, but this list ends at index 2, so the item count is a second limit
  // besides the code range.
  SelectSalgsOrgPalleType(small, 3);
  EXPECT_EQ(small.index, 0);
  SelectSalgsOrgPalleType(small, 2);
  EXPECT_EQ(small.index, 2);
}
