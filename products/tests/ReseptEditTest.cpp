// The recipe screens against a real StandInServer: a recipe of three raw
// items made in its edit form (each chosen in the raw-item chooser, its
// price taken from the fruit out-prices), its net, gross and cost figures,
// saved and reopened; clearing a line; a variety without an out-price; bad
// input refused; the printout of one recipe.

#include <gtest/gtest.h>

#include <QTest>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "products/ProductScreens.h"
#include "products/ReseptForms.h"
#include "products/VareEdit.h"
#include "products/tests/ReseptFixture.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "ui/print/PrintDialogs.h"

namespace {

using testsupport::Settle;
using testsupport::WhenModal;

// Fills in the recipe form through its own fields and compares what it calculates, as text, with
// figures worked out by hand. NewForm opens it on an initialised record and FormOf on a stored
// one, while Type and Choose enter values by key and mouse. Recipe line n sits at index n - 1 in
// each of the form's field arrays. Recipe weight, mix, waste and price give the net, gross and
// cost of a line, and the totals sum the lines. OKBtn stores the recipe, after which StoredRecipe
// shows what reached the table. The last two tests leave the form for the item form and the recipe
// overview.
class ReseptEditTest : public recepttest::ReseptFixture {
 protected:
  TReseptEdit* NewForm() {
    std::vector<std::uint8_t> b(ReseptRecordSize);
    resept_.InitRecord(b.data());
    auto* f = dynamic_cast<TReseptEdit*>(resept_.OpenEditForm(nullptr, nullptr, 0, 0, b.data(), ""));
    EXPECT_NE(f, nullptr);
    Settle();
    return f;
  }
  TReseptEdit* FormOf(std::int32_t fp) {
    auto* f = dynamic_cast<TReseptEdit*>(resept_.OpenEditFormByFp(nullptr, fp, 0, 0, ""));
    EXPECT_NE(f, nullptr);
    // EXPECT only notes a failure and goes on, so null has to be caught here. The callers check
    // the returned form again.
    if (f) f->ShowForm();
    Settle();
    return f;
  }
  static void Type(TMyEdit* e, const std::string& text) {
    e->setFocus();
    // With everything marked, the typed text replaces the old content instead of being added to
    // it.
    e->selectAll();
    QTest::keyClicks(e, QString::fromStdString(text));
  }
  // Chooses a raw item for a line through the chooser, as a click does.
  static void Choose(TReseptEdit* f, int line, const std::string& main, const std::string& variety) {
    // Set up before the click, since the click opens the chooser modally. The captured main group
    // and variety stay valid until the function returns.
    WhenModal<TReseptSelectItem>([&](TReseptSelectItem* d) {
      d->FKHovedgruppe->SetItem(main);
      d->FKUndergruppe->SetItem(variety);
      d->BtnOK->click();
    });
    QTest::mouseClick(f->ENa[line - 1], Qt::LeftButton);
    Settle();
  }
  // Uses the program's own number formatting with two decimals, so the comparisons do not depend
  // on the decimal sign.
  static std::string Money(double v) { return FloatText(2, v); }
};

TEST_F(ReseptEditTest, TheNoteMemoTakesTyping) {
  TReseptEdit* f = NewForm();
  ASSERT_NE(f, nullptr);
  f->ShowForm();
  Settle();
  // The helper returns the memos that failed, so an empty list means that typing worked in the
  // form's memos.
  EXPECT_EQ(testsupport::MemosNotTakingTyping(f), std::vector<std::string>{});
}

TEST_F(ReseptEditTest, ThreeRawItemsGiveNetGrossAndCostAndKeepThemWhenReopened) {
  // The prices must be stored before the raw items are chosen, because choosing is what fetches
  // them. No price is typed in this test.
  AddOutPrice("EPLE", "AROMA", 12.0);
  AddOutPrice("EPLE", "DISCOVERY", 8.0);
  AddOutPrice("PLOMME", "VICTORIA", 20.0);
  TReseptEdit* f = NewForm();
  ASSERT_NE(f, nullptr);
  Type(f->ENavn, "Fruktmiks");
  // Every line's grams are a share of this weight.
  Type(f->EVekt, "500");
  struct Case {
    int Line;
    const char* Main;
    const char* Variety;
    const char* Mix;
    const char* Waste;
    // Price is per kg, Netto and Brutto are in grams, and Cost is for the whole recipe line.
    double Price, Netto, Brutto, Cost;
  };
  // First line: 60 % of 500 g is 300 g net, 10 % waste makes 330 g gross, and 0.330 kg at 12.00
  // costs 3.96. Waste is added on top of the net: the third line's 50 g with 50 % becomes 75 g,
  // not 100 g.
  const Case cases[] = {
      {1, "EPLE", "AROMA", "60", "10", 12.0, 300.0, 330.0, 3.96},
      {2, "EPLE", "DISCOVERY", "30", "0", 8.0, 150.0, 150.0, 1.20},
      {3, "PLOMME", "VICTORIA", "10", "50", 20.0, 50.0, 75.0, 1.50},
  };
  for (const Case& c : cases) {
    Choose(f, c.Line, c.Main, c.Variety);
    Type(f->EMix[c.Line - 1], c.Mix);
    Type(f->ESvinn[c.Line - 1], c.Waste);
  }
  // Used on the form just filled in and on the reopened one, so that what was stored must give the
  // same figures as what was typed.
  auto check = [&](TReseptEdit* form) {
    for (const Case& c : cases) {
      const int n = c.Line - 1;
      SCOPED_TRACE(c.Variety);
      EXPECT_EQ(form->ENa[n]->GetStr(), c.Variety);
      EXPECT_EQ(form->EPris[n]->GetStr(), Money(c.Price));
      EXPECT_EQ(form->ENetto[n]->GetStr(), Money(c.Netto));
      EXPECT_EQ(form->EBrutto[n]->GetStr(), Money(c.Brutto));
      EXPECT_EQ(form->ESum[n]->GetStr(), Money(c.Cost));
    }
    EXPECT_EQ(form->EMixSum->GetStr(), FloatText(1, 100));
    EXPECT_EQ(form->EVektNetto->GetStr(), Money(500));
    // 330 + 150 + 75 g. Only the gross total exceeds the recipe weight, as the mix adds up to 100
    // %.
    EXPECT_EQ(form->EVektBrutto->GetStr(), Money(555));
    // 3.96 + 1.20 + 1.50.
    EXPECT_EQ(form->ESumKr->GetStr(), Money(6.66));
  };
  check(f);

  f->OKBtn->click();
  Settle();
  const TReseptRecord r = StoredRecipe(1);
  EXPECT_EQ(r.Navn.get(), "Fruktmiks");
  EXPECT_EQ(r.Vekt, 500);
  EXPECT_EQ(r.Linje[0].HovedGruppe.get(), "EPLE");
  EXPECT_EQ(r.Linje[0].Sort.get(), "AROMA");
  EXPECT_EQ(r.Linje[0].Mix, 60);
  EXPECT_DOUBLE_EQ(r.Linje[0].PrisPrKg, 12.0);
  // The waste is kept in an array of its own beside the lines, with the same index.
  EXPECT_EQ(r.Svinn[0], 10);
  EXPECT_EQ(r.Linje[2].HovedGruppe.get(), "PLOMME");
  EXPECT_EQ(r.Svinn[2], 50);
  // The fourth line was never filled in and must be stored empty.
  EXPECT_TRUE(r.Linje[3].Sort.get().empty());

  TReseptEdit* again = FormOf(1);
  ASSERT_NE(again, nullptr);
  check(again);
  // The chooser opens on the line's own main group and variety.
  WhenModal<TReseptSelectItem>([](TReseptSelectItem* d) {
    EXPECT_EQ(d->MainGroup(), "PLOMME");
    EXPECT_EQ(d->Variety(), "VICTORIA");
    d->BtnCancel->click();
  });
  QTest::mouseClick(again->ENa[2], Qt::LeftButton);
  Settle();
  // Cancel must leave the line's variety alone.
  EXPECT_EQ(again->ENa[2]->GetStr(), "VICTORIA");
}

TEST_F(ReseptEditTest, DeleteInTheChooserEmptiesTheLineButKeepsWasteMinAndMax) {
  const std::int32_t fp =
      AddRecipe("Pose", 500, {{"EPLE", "AROMA", 60, 10, 50, 70, 12.0},
                              {"EPLE", "DISCOVERY", 40, 0, 30, 50, 8.0}});
  TReseptEdit* f = FormOf(fp);
  ASSERT_NE(f, nullptr);
  // The cost before clearing, 0.330 kg at 12.00, shows that the zeros below come from the
  // chooser's delete.
  EXPECT_EQ(f->ESum[0]->GetStr(), Money(3.96));
  WhenModal<TReseptSelectItem>([](TReseptSelectItem* d) { d->BtnSlett->click(); });
  QTest::mouseClick(f->ENa[0], Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->ENa[0]->GetStr(), "");
  EXPECT_EQ(f->ENetto[0]->GetStr(), Money(0));
  EXPECT_EQ(f->EBrutto[0]->GetStr(), Money(0));
  EXPECT_EQ(f->EPris[0]->GetStr(), Money(0));
  EXPECT_EQ(f->ESum[0]->GetStr(), Money(0));
  // Waste, minimum and maximum stay on the cleared line, and the stored record further down must
  // agree with the form.
  EXPECT_EQ(f->ESvinn[0]->GetInt(), 10);
  EXPECT_EQ(f->EMin[0]->GetInt(), 50);
  EXPECT_EQ(f->EMax[0]->GetInt(), 70);
  // The other line and the totals follow.
  EXPECT_EQ(f->ENetto[1]->GetStr(), Money(200));
  // 40 % of 500 g is 200 g, which at 8.00 per kg costs 1.60. The emptied line adds nothing to the
  // total any more.
  EXPECT_EQ(f->ESumKr->GetStr(), Money(1.60));
  f->OKBtn->click();
  Settle();
  const TReseptRecord r = StoredRecipe(fp);
  EXPECT_TRUE(r.Linje[0].Sort.get().empty());
  EXPECT_TRUE(r.Linje[0].HovedGruppe.get().empty());
  EXPECT_EQ(r.Linje[0].Mix, 0);
  EXPECT_DOUBLE_EQ(r.Linje[0].PrisPrKg, 0.0);
  EXPECT_EQ(r.Svinn[0], 10);
  EXPECT_EQ(r.Linje[0].Min, 50);
  EXPECT_EQ(r.Linje[0].Max, 70);
  EXPECT_EQ(r.Linje[1].Sort.get(), "DISCOVERY");
}

TEST_F(ReseptEditTest, AVarietyWithoutAnOutPriceKeepsTheLinesPrice) {
  // The out-price of 15.00 differs from the 12.00 stored in the recipe, so the figures tell which
  // of the two was used.
  AddOutPrice("EPLE", "AROMA", 15.0);
  const std::int32_t fp = AddRecipe("Pose", 1000, {{"EPLE", "AROMA", 50, 0, 0, 0, 12.0}});
  TReseptEdit* f = FormOf(fp);
  ASSERT_NE(f, nullptr);
  Choose(f, 1, "EPLE", "GRAVENSTEIN");
  EXPECT_EQ(f->ENa[0]->GetStr(), "GRAVENSTEIN");
  EXPECT_EQ(f->EPris[0]->GetStr(), Money(12.0));
  // 50 % of 1000 g is 0.5 kg, at the kept price of 12.00.
  EXPECT_EQ(f->ESum[0]->GetStr(), Money(6.0));
  // A variety with a price takes it.
  Choose(f, 1, "EPLE", "AROMA");
  EXPECT_EQ(f->EPris[0]->GetStr(), Money(15.0));
  // The same 0.5 kg at the new price of 15.00: the cost follows when the price changes.
  EXPECT_EQ(f->ESum[0]->GetStr(), Money(7.5));
}

TEST_F(ReseptEditTest, BadNumbersAreRefusedWithAMessageAndNothingIsStored) {
  const std::int32_t fp = AddRecipe("Pose", 500, {{"EPLE", "AROMA", 60, 10, 0, 0, 12.0}});
  TReseptEdit* f = FormOf(fp);
  ASSERT_NE(f, nullptr);
  struct Case {
    TMyEdit* Edit;
    const char* Text;
  };
  const Case cases[] = {{f->EVekt, "-5"}, {f->EAntPrKasse, "-1"}, {f->ESvinn[0], "40000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    ui_.Messages.clear();
    // Remembered and put back at the end of the round, so that the next round is refused for its
    // own field and not for this one.
    const std::string before = c.Edit->GetStr();
    c.Edit->setText(QString::fromUtf8(c.Text));
    f->OKBtn->click();
    Settle();
    ASSERT_EQ(ui_.Messages.size(), 1u);
    EXPECT_NE(ui_.Messages[0].text.find("Invalid value"), std::string::npos);
    // A refusal keeps the form open with the input in it.
    EXPECT_TRUE(f->isVisible());
    c.Edit->setText(QString::fromStdString(before));
  }
  const TReseptRecord r = StoredRecipe(fp);
  EXPECT_EQ(r.Vekt, 500);
  EXPECT_EQ(r.AntPrKasse, 12);
  EXPECT_EQ(r.Svinn[0], 10);
}

TEST_F(ReseptEditTest, PrintOfOneRecipeShowsItsRowsAndMix) {
  const std::int32_t fp = AddRecipe("Sommermiks", 750, {{"EPLE", "AROMA", 65, 10, 0, 0, 12.0},
                                                        {"PLOMME", "VICTORIA", 35, 0, 0, 0, 9.0}});
  TReseptRecord r = StoredRecipe(fp);
  InstallPrintDialogs();
  std::string file = "Resept";
  const bool printed = resept_.PrintRecordToPdf(nullptr, "Resept", file, &r, false);
  // The print dialogs are static state of TdbView. They are taken out before the ASSERT, so that a
  // failed printout does not leave them behind for other tests.
  TdbView::SetPrintUi(nullptr);
  ASSERT_TRUE(printed);
  pdftest::Keep(file);
  const std::string text = pdftest::PdfText(file);
  EXPECT_TRUE(pdftest::Has(text, "Sommermiks")) << text;
  EXPECT_TRUE(pdftest::Has(text, "Recepy")) << text;
  EXPECT_TRUE(pdftest::Has(text, "Mixture")) << text;
  EXPECT_TRUE(pdftest::Has(text, FloatText(2, 750))) << text;
  EXPECT_TRUE(pdftest::Has(text, "AROMA")) << text;
  EXPECT_TRUE(pdftest::Has(text, "VICTORIA")) << text;
  EXPECT_TRUE(pdftest::Has(text, "65")) << text;
  EXPECT_TRUE(pdftest::Has(text, "35")) << text;
}

// The item form of an item linked to a recipe takes its item number, its
// name and its kg per unit from the recipe: the products module's
// registration gives the form the recipe table's reader.
TEST_F(ReseptEditTest, TheItemFormAppliesItsLinkedRecipe) {
  TReseptRecord r;
  resept_.InitRecord(&r);
  r.Navn.set("Fruktmiks");
  r.VareNr.set("MIX-1");
  r.Vekt = 250;
  ASSERT_TRUE(resept_.WriteRecord(&r));
  // Zero stock, and the recipe's record number as the link. The item's own name "Miks" must give
  // way to the one built from the recipe.
  const std::int32_t item = AddItem("Miks", 0, r.Header.RecNo);
  auto* f = dynamic_cast<TVareEdit*>(vare_.OpenEditFormByFp(nullptr, item, 0, 0, ""));
  ASSERT_NE(f, nullptr);
  f->ShowForm();
  Settle();
  f->EAntSubUnits->clear();
  // The number of sub-units is entered by key press, after which item number, name and kg per unit
  // are all expected to be filled in.
  QTest::keyClicks(f->EAntSubUnits, "4");
  EXPECT_EQ(f->EVareNr->GetStr(), "MIX-1");
  EXPECT_EQ(f->ENavn->GetStr(), "Fruktmiks (4 x 250gr)");
  double kg = 0;
  ASSERT_TRUE(ParseFloatText(f->EKgPrEnhet->GetStr(), kg)) << f->EKgPrEnhet->GetStr();
  // 4 x 250 g = 1000 g, so the recipe's grams come out as kg.
  EXPECT_DOUBLE_EQ(kg, 1.0);
  EXPECT_TRUE(ui_.Messages.empty()) << ui_.Messages.front().text;
}

TEST_F(ReseptEditTest, TheMenuOpensTheRecipeOverviewWithTheRecipes) {
  AddRecipe("Sommermiks", 750, {{"EPLE", "AROMA", 65, 10, 0, 0, 12.0}});
  AddRecipe("Vintermiks", 500, {{"EPLE", "DISCOVERY", 100, 5, 0, 0, 8.0}});
  // OpenScreen looks the overview up by its name, so the products module has to be registered
  // first.
  RegisterProducts();
  TScreenArgs a;
  a.ViewType = 1002;
  a.ViewNo = 101;
  a.P1 = 65537;
  QWidget* w = OpenScreen("TReseptOversikt", nullptr, a);
  auto* o = dynamic_cast<TReseptOversikt*>(w);
  ASSERT_NE(o, nullptr);
  Settle();
  ASSERT_EQ(o->View->LineCount(), 2);
  // After the attached-text mark, the name.
  EXPECT_EQ(o->View->Cell(0, 1), "Sommermiks");
  EXPECT_EQ(o->View->Cell(1, 1), "Vintermiks");
  EXPECT_EQ(o->View->PrintLayouts, "WE");
}

}  // namespace
