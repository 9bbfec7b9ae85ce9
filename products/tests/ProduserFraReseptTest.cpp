// Production from recipes against a real StandInServer: an order for a
// mixed product is listed, its recipe and raw items worked out, each raw
// item weighed from a delivered batch, and "PRODUSER" books the product in
// and its consumption out (counts read back from the server) and writes one
// sorting record per raw item with its class-1 and "AVRENSK" exits; the
// checks that stop before anything is written; the two printouts.

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/UiBridge.h"
#include "products/ProduserFraResept.h"
#include "records/products/VareBookRecord.h"
#include "products/tests/ReseptFixture.h"
#include "records/sorting/SorteringRecord.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/RawRecords.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"

namespace {

using testsupport::ReadAt;
using testsupport::Settle;
using testsupport::WhenModal;

// Works the production form the way a user does, on data that SetUp stores: a product with a 500
// gram recipe and eight consumption items, an order for ten of it, and one delivery for each raw
// item. Control runs in a fixed order, since each step feeds the next: the orders are listed,
// BtnBeregn works out recipes and raw items, each raw item is weighed from a delivery, and Produce
// books the result. Prepared takes a form through everything but the last step. Stored results are
// read through link_, while messages and answers pass through ui_, where an answer must be queued
// before the step that asks for it.
class ProduserTest : public recepttest::ReseptFixture {
 protected:
  void SetUp() override {
    ReseptFixture::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so without this check the code
    // below would go on with a half-built fixture.
    if (HasFatalFailure()) return;
    AddVariety("EPLE", "AROMA");
    AddVariety("PLOMME", "VICTORIA");
    // The figures after the variety are mix percent, waste percent, minimum, maximum and price per
    // kg. They give every amount below: ten units of 500 g are 5 kg, so AROMA needs 60 % = 3.0 kg,
    // or 3.3 kg with 10 % waste, and VICTORIA 40 % = 2.0 kg.
    recipe_ = AddRecipe("Sommermiks", 500, {{"EPLE", "AROMA", 60, 10, 0, 0, 12.0},
                                            {"PLOMME", "VICTORIA", 40, 0, 0, 0, 20.0}});
    // Eight consumption entries: every one is booked.
    for (int k = 0; k < VareForbrukCount; ++k)
      uses_.push_back(AddItem("Forbruk " + std::to_string(k + 1), 100));
    TVareRecord product;
    vare_.InitRecord(&product);
    product.Navn.set("Fruktpose");
    // Recipe and consumption items must be stored before the product, which refers to them by
    // record number.
    product.ReseptFp = recipe_;
    // Use per unit produced, partly in fractions: for ten units 0.5 becomes 5 and 0.25 becomes
    // 2.5, which does not come out as a whole number.
    const double perUnit[VareForbrukCount] = {1, 2, 0.5, 1, 0.25, 1, 1, 1};
    for (int k = 0; k < VareForbrukCount; ++k) {
      product.Forbruk[k].VareFp = uses_[k];
      product.Forbruk[k].VareNavn.set("Forbruk " + std::to_string(k + 1));
      product.Forbruk[k].Antall = perUnit[k];
    }
    ASSERT_TRUE(vare_.WriteRecord(&product));
    product_ = product.Header.RecNo;
    AddItem("Vanlig vare", 5);  // an item without a recipe: its order is not listed
    order_ = AddOrder(product_, "Fruktpose", 10, Today() + 1);
    AddOrder(uses_[0], "Forbruk 1", 3, Today() + 1);
    aroma_ = AddDelivery("EPLE", "AROMA", 501, 800, "Aroma fra Dal");
    victoria_ = AddDelivery("PLOMME", "VICTORIA", 502, 300, "Plommer");
    // EPLE gets groups of class 1, 4 and 5, of which the production is expected to pick class 5.
    // PLOMME gets none of these, only its class 13, which leads to the exit without a price group.
    AddPriceGroup("EPLE", "Klasse 1 eple", 1);
    AddPriceGroup("EPLE", "A-klasse", 4);
    bestekvalitet_ = AddPriceGroup("EPLE", "Bestekvalitet", 5);
    avrensk_ = AddPriceGroup("EPLE", "Av rensk", 13);
    AddPriceGroup("PLOMME", "Avrensk", 13);
  }

  // The form lists the orders by itself: tests read ViewBestilling right after this call without
  // pressing anything.
  TProduserFraResept* OpenForm() {
    auto* f = new TProduserFraResept(nullptr);
    f->show();
    Settle();
    return f;
  }

  // Weighs raw-item line Line from the first batch the dialog lists.
  void Weigh(TProduserFraResept* f, int line, const char* gross, const char* tare) {
    // Weighing works on the marked line, so the mark has to be set before BtnVeie is pressed.
    f->ViewBasisVarer->SelectAndClick(line);
    // The handler must be in place before the click, because the click opens the dialog modally
    // and the code after it waits until the dialog is closed.
    WhenModal<TLeveringVelgOgVeiParti>([=](TLeveringVelgOgVeiParti* d) {
      EXPECT_EQ(d->ViewLevering->LineCount(), 1);
      d->ETotalVekt->setText(gross);
      d->ETara->setText(tare);
      d->BtnOK->click();
    });
    f->BtnVeie->click();
    Settle();
  }

  // Lists, works out and weighs both raw items; with Split the first is
  // split in two first and only its first half weighed.
  TProduserFraResept* Prepared(bool Split = false) {
    TProduserFraResept* f = OpenForm();
    f->BtnBeregn->click();
    Settle();
    if (Split) {
      f->ViewBasisVarer->SelectAndClick(0);
      f->BtnSplitt->click();
      EXPECT_EQ(f->ViewBasisVarer->LineCount(), 3);
      EXPECT_EQ(f->ViewBasisVarer->Cell(0, 1), "1.500");
      EXPECT_EQ(f->ViewBasisVarer->Cell(1, 1), "1.500");
      EXPECT_EQ(f->ViewBasisVarer->Cell(1, 0), "AROMA");
      EXPECT_EQ(f->ViewBasisVarer->LineFp(1), f->ViewBasisVarer->LineFp(0));
      Weigh(f, 0, "1.6", "0.1");
      Weigh(f, 2, "2.5", "0.5");
      return f;
    }
    // Net 3.5 kg for a need of 3.0 leaves 0.5 kg over, while 2.5 - 0.5 = 2.0 kg for VICTORIA is
    // exactly the need. The two sortings thus differ in what is left.
    Weigh(f, 0, "3.6", "0.1");
    Weigh(f, 1, "2.5", "0.5");
    return f;
  }

  TSorteringRecord Sorting(std::int32_t fp) {
    TSorteringRecord r;
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. After a
    // failed read the test goes on with the record as it stands.
    EXPECT_TRUE(link_->ReadRecord(sortering_.TableNo, fp, 0, &r, SorteringRecordSize));
    return r;
  }

  bool HasRecord(TdbView& table, std::int32_t fp, std::int32_t size) {
    std::vector<std::uint8_t> b(static_cast<std::size_t>(size));
    // Being readable is not enough: the lowest bit of the record's first byte must be set too.
    // Size has to be the record size of the table asked, as the buffer is made to fit it.
    return link_->ReadRecord(table.TableNo, fp, 0, b.data(), size) && (b[0] & 1);
  }

  std::int32_t recipe_ = 0, product_ = 0, order_ = 0, aroma_ = 0, victoria_ = 0;
  std::int32_t bestekvalitet_ = 0, avrensk_ = 0;
  // In the order of product.Forbruk, so uses_[k] belongs to perUnit[k] and to the expected stock
  // at the same index.
  std::vector<std::int32_t> uses_;
};

TEST_F(ProduserTest, OrdersRecipesAndRawItemsAreWorkedOutAndWeighedFromBatches) {
  TProduserFraResept* f = OpenForm();
  ASSERT_EQ(f->ViewBestilling->LineCount(), 1);
  EXPECT_EQ(f->ViewBestilling->LineFp(0), order_);
  EXPECT_EQ(f->ViewBestilling->ColumnCount(), 6);
  EXPECT_EQ(f->ViewBestilling->ColumnTitle(4), "Recipe");
  f->BtnBeregn->click();
  Settle();
  // No order was marked: all were.
  EXPECT_TRUE(f->ViewBestilling->IsSelected(0));
  ASSERT_EQ(f->ViewResept->LineCount(), 1);
  EXPECT_EQ(f->ViewResept->LineFp(0), recipe_);
  EXPECT_EQ(f->ViewResept->CellInt(0, 1), 10);
  ASSERT_EQ(f->ViewBasisVarer->LineCount(), 2);
  EXPECT_EQ(f->ViewBasisVarer->ColumnCount(), 5);
  EXPECT_EQ(f->ViewBasisVarer->Cell(0, 0), "AROMA");
  // 10 x 0.5 kg x 60 % = 3.0 kg net. The next column adds the 10 % waste, 3.3 kg.
  EXPECT_NEAR(f->ViewBasisVarer->CellFloat(0, 1), 3.0, 1e-9);
  EXPECT_NEAR(f->ViewBasisVarer->CellFloat(0, 2), 3.3, 1e-9);
  EXPECT_EQ(f->ViewBasisVarer->Cell(1, 0), "VICTORIA");
  EXPECT_NEAR(f->ViewBasisVarer->CellFloat(1, 1), 2.0, 1e-9);

  // The batch dialog: the delivery's figures, the preset gross weight, net
  // = gross - tare.
  f->ViewBasisVarer->SelectAndClick(0);
  WhenModal<TLeveringVelgOgVeiParti>([](TLeveringVelgOgVeiParti* d) {
    ASSERT_EQ(d->ViewLevering->LineCount(), 1);
    // The start values differ from the expected ones, so a field that cannot be parsed does not
    // pass. That matters most for the used amount, where 0 is the right answer.
    double total = 0, used = -1, gross = 0;
    ParseFloatText(d->ETotal->GetStr(), total);
    ParseFloatText(d->EBrukt->GetStr(), used);
    ParseFloatText(d->ETotalVekt->GetStr(), gross);
    EXPECT_DOUBLE_EQ(total, 800);
    EXPECT_DOUBLE_EQ(used, 0);
    EXPECT_NEAR(gross, 3.3, 1e-9);
    d->ETotalVekt->setText("3.6");
    d->ETara->setText("0.1");
    // The net follows the two fields while the dialog is still open, before OK is pressed.
    double net = 0;
    ParseFloatText(d->ENettoVekt->GetStr(), net);
    EXPECT_NEAR(net, 3.5, 1e-9);
    d->BtnOK->click();
  });
  f->BtnVeie->click();
  Settle();
  EXPECT_NEAR(f->ViewBasisVarer->CellFloat(0, 3), 3.5, 1e-9);
  EXPECT_EQ(f->ViewBasisVarer->CellInt(0, 4), 501);
  // The line shows the delivery's batch number, 501, but carries its record number as a tag. That
  // is the number the sorting refers to after production.
  EXPECT_EQ(f->ViewBasisVarer->LineTag(0), aroma_);

  // "Veie" without a scale says so; with one, gross = net + tares.
  {
    TLeveringVelgOgVeiParti d(nullptr, "AROMA", "EPLE", "");
    ui_.Messages.clear();
    d.BtnVeieVekt->click();
    ASSERT_EQ(ui_.Messages.size(), 1u);
    EXPECT_NE(ui_.Messages[0].text.find("No scale"), std::string::npos);
    std::string settings;
    // Stands in for a scale that reports net 4.2 and tare 0.8, from which the dialog must work out
    // gross 5.0. It also notes which settings file it was given.
    BatchScale().Set([&](QWidget*, const std::string& file, double& net, double& tare) {
      settings = file;
      net = 4.2;
      tare = 0.8;
      return true;
    });
    d.BtnVeieVekt->click();
    // The callback refers to a local string and is kept outside this test, so it must be taken out
    // before the string is gone.
    BatchScale().Reset();
    EXPECT_EQ(settings, "CONFIG\\ComPortVekt.CFG");
    double gross = 0, tare = 0, net = 0;
    ParseFloatText(d.ETotalVekt->GetStr(), gross);
    ParseFloatText(d.ETara->GetStr(), tare);
    ParseFloatText(d.ENettoVekt->GetStr(), net);
    EXPECT_NEAR(gross, 5.0, 1e-9);
    EXPECT_NEAR(tare, 0.8, 1e-9);
    EXPECT_NEAR(net, 4.2, 1e-9);
  }

  // Cancel leaves the line as it was.
  f->ViewBasisVarer->SelectAndClick(1);
  WhenModal<TLeveringVelgOgVeiParti>([](TLeveringVelgOgVeiParti* d) { d->BtnCancel->click(); });
  f->BtnVeie->click();
  Settle();
  EXPECT_EQ(f->ViewBasisVarer->CellInt(1, 4), 0);
  // Neither batch number nor delivery may stick to a line whose weighing was cancelled.
  EXPECT_EQ(f->ViewBasisVarer->LineTag(1), 0);

  // Mark all: the first press after a refresh clears, the next marks all.
  f->BtnMerkAlle->click();
  EXPECT_EQ(f->ViewBestilling->SelectedCount(), 0);
  // The caption tells what the next press will do, not what the last one did.
  EXPECT_EQ(f->BtnMerkAlle->text().toStdString(), "Select all");
  f->BtnMerkAlle->click();
  EXPECT_EQ(f->ViewBestilling->SelectedCount(), 1);
  EXPECT_EQ(f->BtnMerkAlle->text().toStdString(), "Select none");
}

TEST_F(ProduserTest, ProduceBooksStockAndWritesOneSortingPerRawItem) {
  TProduserFraResept* f = Prepared();
  f->ELotNr->setText("4711");
  // Produce asks before it writes, so the answer has to be waiting.
  ui_.Answers.push_back(mrYes);
  ASSERT_TRUE(f->Produce());

  // The product in, every consumption entry out.
  EXPECT_EQ(Stock(product_), 10);
  // 100 less ten times the use per unit: 2 per unit leaves 80, 0.5 leaves 95. The fifth item uses
  // 2.5 and ends at 97.
  const std::int32_t expected[VareForbrukCount] = {90, 80, 95, 90, 97, 90, 90, 90};
  for (int k = 0; k < VareForbrukCount; ++k) EXPECT_EQ(Stock(uses_[k]), expected[k]) << k + 1;
  TVareBookInRecord in;
  ASSERT_TRUE(link_->ReadRecord(bookIn_.TableNo, 1, 0, &in, VareBookInRecordSize));
  EXPECT_EQ(in.Antall, 10);
  EXPECT_EQ(in.VareFp, product_);
  EXPECT_EQ(in.Lager, 1);
  // The booking carries the day alone, without a time of day.
  EXPECT_DOUBLE_EQ(in.Dato, std::floor(in.Dato));
  EXPECT_EQ(in.Anmerk.get(),
            "Produsert frå resept på Fruktpose av Administrator Account Lot=4711");
  TVareBookUtRecord out;
  ASSERT_TRUE(link_->ReadRecord(bookUt_.TableNo, 2, 0, &out, VareBookUtRecordSize));
  // The second booking belongs to the second consumption entry, 2 per unit x 10 units.
  EXPECT_EQ(out.Antall, 20);
  EXPECT_EQ(out.VareFp, uses_[1]);
  EXPECT_EQ(out.Anmerk.get(), "Forbruk av resept på Fruktpose av Administrator Account Lot=4711");
  EXPECT_TRUE(HasRecord(bookUt_, 8, VareBookUtRecordSize));
  // One order with eight entries gives eight bookings and no more.
  EXPECT_FALSE(HasRecord(bookUt_, 9, VareBookUtRecordSize));

  // The batch of the first raw item: class 1 what went in, the rest AVRENSK.
  const TSorteringRecord s1 = Sorting(1);
  EXPECT_EQ(s1.Levering[0].LeveringFp, aroma_);
  EXPECT_EQ(s1.Utgang[0].PrisGruppe, bestekvalitet_);
  EXPECT_EQ(s1.Utgang[0].PrisGruppeNavn.get(), "Bestekvalitet");
  EXPECT_EQ(s1.Utgang[0].Klasse, 5);
  // Class 1 gets the 3.0 kg the recipe needs, not the weighed 3.5. The remaining 0.5 kg goes to
  // the second exit, and the two add up to the kg weighed in.
  EXPECT_NEAR(s1.Utgang[0].Kg, 3.0, 1e-5);
  EXPECT_EQ(s1.Utgang[1].PrisGruppe, avrensk_);
  EXPECT_EQ(s1.Utgang[1].Klasse, 13);
  EXPECT_NEAR(s1.Utgang[1].Kg, 0.5, 1e-5);
  EXPECT_NEAR(s1.KgInnveid, 3.5, 1e-9);
  EXPECT_EQ(s1.KassarInnveid, 0);
  EXPECT_NEAR(s1.KgKlasse1, 3.0, 1e-5);
  EXPECT_EQ(s1.Dato, Today());
  EXPECT_EQ(s1.RegistrertAv.get(), "Administrator Account");
  EXPECT_EQ(s1.LotNr, 4711);
  // Times are fractions of a day, so this is a span of two hours.
  EXPECT_NEAR(s1.SluttTid - s1.StartTid, 2.0 / 24, 1e-6);
  EXPECT_EQ(s1.Header.UserCtl & 4, 4);
  EXPECT_EQ(s1.Anmerkning.get(), "Aroma fra Dal");

  // Weighed at 2 kg net: the weighed kg is the kg in; no class-1 group of
  // the main group: "Klasse1" and the note says so first.
  const TSorteringRecord s2 = Sorting(2);
  EXPECT_EQ(s2.Levering[0].LeveringFp, victoria_);
  EXPECT_NEAR(s2.KgInnveid, 2.0, 1e-9);
  EXPECT_EQ(s2.Utgang[0].PrisGruppe, 0);
  EXPECT_EQ(s2.Utgang[0].PrisGruppeNavn.get(), "Klasse1");
  EXPECT_EQ(s2.Utgang[0].Klasse, 1);
  EXPECT_NEAR(s2.Utgang[0].Kg, 2.0, 1e-5);
  EXPECT_EQ(s2.Utgang[1].PrisGruppeNavn.get(), "Avrensk");
  // Nothing is left over, 2.0 - 2.0 kg, but the "Avrensk" exit is written all the same.
  EXPECT_NEAR(s2.Utgang[1].Kg, 0.0, 1e-5);
  EXPECT_EQ(s2.Anmerkning.get(), "Price group Class 1 not found\r\nPlommer");
  EXPECT_FALSE(HasRecord(sortering_, 3, SorteringRecordSize));

  // The batch dialog now shows what was used of the delivery.
  TLeveringVelgOgVeiParti d(nullptr, "AROMA", "EPLE", "");
  ASSERT_EQ(d.ViewLevering->LineCount(), 1);
  d.ViewLevering->SelectAndClick(0);
  double used = 0, left = 0;
  ParseFloatText(d.EBrukt->GetStr(), used);
  ParseFloatText(d.EGjenstaar->GetStr(), left);
  // The use is the whole 3.5 kg weighed in, not the 3.0 kg of class 1, so 800 - 3.5 = 796.5 kg
  // remain.
  EXPECT_NEAR(used, 3.5, 1e-9);
  EXPECT_NEAR(left, 796.5, 1e-9);
}

TEST_F(ProduserTest, TheChecksStopBeforeAnythingIsWritten) {
  // Each case spoils one thing in an otherwise complete production. An empty Message means that
  // only the refusal itself is checked.
  struct Case {
    const char* Name;
    const char* Lot;
    bool Split;
    std::int32_t Answer;
    const char* Message;
    // The second raw item weighed again at 0.04 kg: no real weighing.
    bool LightWeighing = false;
  };
  const Case cases[] = {
      {"blank batch number", "  ", false, mrYes, "LotNr ikke spesifisert"},
      {"batch number not a number", "12a", false, mrYes, "Invalid batch number"},
      {"split line not weighed", "7", true, mrYes, "Kg vegd ikke lagt inn i AROMA"},
      {"the user says no", "7", false, mrNo, ""},
      {"weighed kg too small", "7", false, mrYes, "Kg vegd ikke lagt inn i VICTORIA", true},
  };
  // The rounds share one database. As none of them may write anything, each starts from the same
  // order and stock as the first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TProduserFraResept* f = Prepared(c.Split);
    // Weighing the line again replaces its 2.0 kg from Prepared, so the line is weighed but with
    // next to nothing.
    if (c.LightWeighing) Weigh(f, 1, "0.04", "0");
    f->ELotNr->setText(c.Lot);
    ui_.Messages.clear();
    // Cases that stop before the question leave their answer unused. Without clearing, the next
    // round would find it in the queue ahead of its own.
    ui_.Answers.clear();
    ui_.Answers.push_back(c.Answer);
    EXPECT_FALSE(f->Produce());
    if (*c.Message) {
      ASSERT_FALSE(ui_.Messages.empty());
      EXPECT_NE(ui_.Messages[0].text.find(c.Message), std::string::npos) << ui_.Messages[0].text;
    }
    EXPECT_EQ(Stock(product_), 0);
    EXPECT_EQ(Stock(uses_[0]), 100);
    // Booking and sorting tables are empty at the start, so asking for record 1 is enough to show
    // that nothing was written.
    EXPECT_FALSE(HasRecord(bookIn_, 1, VareBookInRecordSize));
    EXPECT_FALSE(HasRecord(sortering_, 1, SorteringRecordSize));
    delete f;
    Settle();
  }
}

TEST_F(ProduserTest, AnOrderThatCannotBeReadStopsBeforeTheSortings) {
  const std::int32_t second = AddOrder(product_, "Fruktpose", 4, Today() + 2);
  TProduserFraResept* f = Prepared();
  ASSERT_EQ(f->ViewBestilling->LineCount(), 2);
  // Deleted after the form has listed it, so the form still holds its line and the loss shows only
  // when Produce reads the order.
  ASSERT_TRUE(bestilling_.DeleteRecord(second, 0, 0, 0, ""));
  f->ELotNr->setText("12");
  ui_.Messages.clear();
  ui_.Answers = {mrYes};
  EXPECT_FALSE(f->Produce());
  ASSERT_FALSE(ui_.Messages.empty());
  // The last message is taken, because this failure comes after the first order has been dealt
  // with.
  EXPECT_NE(ui_.Messages.back().text.find("Cannot read order"), std::string::npos);
  // The first order's bookings stay; no sorting is written.
  EXPECT_EQ(Stock(product_), 10);
  EXPECT_EQ(Stock(uses_[0]), 90);
  EXPECT_FALSE(HasRecord(sortering_, 1, SorteringRecordSize));
}

TEST_F(ProduserTest, DeletingARawItemAsksFirst) {
  TProduserFraResept* f = OpenForm();
  f->BtnBeregn->click();
  Settle();
  ASSERT_EQ(f->ViewBasisVarer->LineCount(), 2);
  f->ViewBasisVarer->SelectAndClick(1);
  // Assigning replaces the whole queue, so no earlier answer can be taken for this question.
  ui_.Answers = {mrNo};
  f->BtnSlettRavare->click();
  EXPECT_EQ(f->ViewBasisVarer->LineCount(), 2);
  ASSERT_FALSE(ui_.Messages.empty());
  // The question must name the raw item it is about to remove.
  EXPECT_NE(ui_.Messages.back().text.find("VICTORIA"), std::string::npos);
  ui_.Answers = {mrYes};
  f->BtnSlettRavare->click();
  ASSERT_EQ(f->ViewBasisVarer->LineCount(), 1);
  EXPECT_EQ(f->ViewBasisVarer->Cell(0, 0), "AROMA");
}

TEST_F(ProduserTest, MixingListAndOrderListPrint) {
  TProduserFraResept* f = OpenForm();
  f->BtnBeregn->click();
  Settle();
  const std::string file = work_.file("Blandeliste.pdf");
  TPrint* mix = f->PrintMixingList(file);
  ASSERT_NE(mix, nullptr);
  pdftest::Keep(file);
  const std::string text = pdftest::PdfText(file);
  EXPECT_TRUE(pdftest::Has(text, "Sommermiks 500 gr")) << text;
  EXPECT_TRUE(pdftest::Has(text, "No of each recipy")) << text;
  EXPECT_TRUE(pdftest::Has(text, "Tot usage")) << text;
  EXPECT_TRUE(pdftest::Has(text, "SUM kg")) << text;
  // The expected figure is formatted by FloatText, so that the search does not depend on a decimal
  // sign written out here. 3.3 kg is AROMA with its waste.
  EXPECT_TRUE(pdftest::Has(text, FloatText(2, 3.3))) << text;
  EXPECT_TRUE(pdftest::Has(text, "60 %")) << text;
  // 3.3 kg AROMA and 2.0 kg VICTORIA, which has no waste.
  EXPECT_TRUE(pdftest::Has(text, FloatText(2, 5.3))) << text;  // gross kg of the recipe

  const std::string file2 = work_.file("Bestillinger.pdf");
  TPrint* orders = f->PrintOrders(file2);
  ASSERT_NE(orders, nullptr);
  const std::string text2 = pdftest::PdfText(file2);
  EXPECT_TRUE(pdftest::Has(text2, "Produksjon av bestillinger")) << text2;
  EXPECT_TRUE(pdftest::Has(text2, "Orders")) << text2;
  EXPECT_TRUE(pdftest::Has(text2, "Butikk AS")) << text2;
  EXPECT_TRUE(pdftest::Has(text2, "Fruktpose")) << text2;
}

}  // namespace
