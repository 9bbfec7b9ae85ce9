// The item edit form against a real StandInServer: a new item typed, saved
// and opened again; the price rules as the user types; the checks of the
// save; the stock adjustment of a changed count; the GTIN and its change
// flag; a member's login.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

#include <cstring>
#include <memory>

#include "foundation/lib/MyTime.h"
#include "foundation/lib/Sscc.h"
#include "products/MyVareBook.h"
#include "products/ProductScreens.h"
#include "products/VareEdit.h"
#include "records/products/VareBookRecord.h"
#include "products/tests/VareFixture.h"
#include "testsupport/MessageDialogs.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"

namespace {

using testsupport::Child;
using testsupport::FieldText;
using testsupport::Settle;
using testsupport::TypeOver;

class VareEditForm : public varetest::VareFixture {
 protected:
  void AddTables() override {
    VareFixture::AddTables();
    UseTable(dBVareJustering, justering_);
  }
  void AfterBind() override {
    VareFixture::AfterBind();
    InstallOverviewForms();
    RegisterProducts();
    LoginProfile.Access[AccessVarelager] = true;
  }
  void BeforeClose() override {
    TdBVare::EditFormMaker().Reset();
    TdBVare::OverviewMaker().Reset();
    VareFixture::BeforeClose();
  }

  TVareEdit* OpenFp(std::int32_t fp) {
    auto* f = dynamic_cast<TVareEdit*>(vare_.OpenEditFormByFp(nullptr, fp, 0, 0, ""));
    EXPECT_NE(f, nullptr);
    if (f) f->ShowForm();
    Settle();
    return f;
  }
  TVareEdit* OpenNew() {
    auto r = std::make_unique<TVareRecord>();
    vare_.InitRecord(r.get());
    auto* f = dynamic_cast<TVareEdit*>(vare_.OpenEditForm(nullptr, nullptr, 0, 0, r.get(), ""));
    EXPECT_NE(f, nullptr);
    Settle();
    return f;
  }
  std::int32_t FpOf(const std::string& nr) {
    std::int32_t fp = 0, count = 0;
    vare_.FindVareByNr(nr, fp, count);
    return fp;
  }
  // The stock adjustments the server holds, in record order.
  std::vector<TVareJusteringRecord> Adjustments() {
    std::vector<TVareJusteringRecord> out;
    for (std::int32_t fp = 1; fp < 20; ++fp) {
      TVareJusteringRecord j{};
      if (!link_->ReadRecord(justering_.TableNo, fp, 0, &j, VareJusteringRecordSize)) break;
      out.push_back(j);
    }
    return out;
  }

  TdBVareJustering justering_;
};

// Every group of fields typed into a new item comes back from the server
// and shows again when the item is opened.
TEST_F(VareEditForm, NewItemTypedSavedAndReopened) {
  VareSettings().Gs1Prefix = 7071234;
  TVareEdit* f = OpenNew();
  ASSERT_NE(f, nullptr);
  TypeOver(f->ENavn, "Eple Aroma 4 kg");
  TypeOver(f->EEnhet, "Kasse");
  TypeOver(f->EKgPrEnhet, "4,5");
  TypeOver(f->EVareNr, "T-100");
  TypeOver(Child<QWidget>(f, "ELevVareNr"), "L-9");
  Child<QPlainTextEdit>(f, "MAnmerk")->setPlainText("Første linje\nAndre");
  TypeOver(f->EPaaLager, "12");
  TypeOver(f->ENormal, "40");
  TypeOver(f->EMinimum, "5");
  TypeOver(Child<QWidget>(f, "EHoldbarhet"), "14");
  TypeOver(f->EArtikkel, "56");
  TypeOver(f->EPrisInn, "80");
  TypeOver(f->ETillegg[0], "20");
  TypeOver(f->EMva, "15");
  TypeOver(f->EAvanse, "50");
  TypeOver(Child<QWidget>(f, "EAntPrPalle"), "60");
  TypeOver(f->EAntSubUnits, "8");
  TypeOver(f->ESubUnitNavn, "Korg");
  f->REnhetValg[1][2]->setChecked(true);
  Child<QCheckBox>(f, "CIntern")->setChecked(true);
  TypeOver(Child<QWidget>(f, "EKonto"), "3000");
  TypeOver(Child<QWidget>(f, "EMvaKode"), "3");
  TypeOver(Child<QWidget>(f, "EAvdeling"), "2");
  // The prices follow while typing.
  EXPECT_EQ(FieldText(f, "ESumInn"), "100");
  EXPECT_EQ(FieldText(f, "ESumTot"), "115");
  EXPECT_EQ(FieldText(f, "EPrisUt"), "150");
  EXPECT_EQ(FieldText(f, "EPrKg"), "33,3333");
  EXPECT_EQ(FieldText(f, "EPrSubUnit"), "18,75");
  EXPECT_EQ(f->ShownGtin(), BuildGtin(7071234, 56, false));
  f->OKBtn->click();
  Settle();
  EXPECT_TRUE(ui_.Messages.empty()) << ui_.Messages.front().text;

  const std::int32_t fp = FpOf("T-100");
  ASSERT_GT(fp, 0);
  const TVareRecord r = Stored(fp);
  EXPECT_EQ(r.Navn.get(), "Eple Aroma 4 kg");
  EXPECT_EQ(r.Enhet.get(), "Kasse");
  EXPECT_DOUBLE_EQ(r.KgPrEnhet, 4.5);
  EXPECT_EQ(r.LevVareNr.get(), "L-9");
  EXPECT_EQ(r.Anmerkning.get(), "Første linje\r\nAndre");
  EXPECT_EQ(r.PaaLager, 12);
  EXPECT_EQ(r.NormalLager, 40);
  EXPECT_EQ(r.MinLager, 5);
  EXPECT_EQ(r.Holdbarhet, 14);
  EXPECT_EQ(r.GtinPrefix, 7071234);
  EXPECT_EQ(r.GtinArtikkel, 56);
  EXPECT_EQ(r.Gtin.get(), BuildGtin(7071234, 56, false));
  EXPECT_EQ(r.GtinHel, 0);
  EXPECT_DOUBLE_EQ(r.PrisInn, 80);
  EXPECT_DOUBLE_EQ(r.Tillegg1, 20);
  EXPECT_DOUBLE_EQ(r.MvaProsent, 15);
  EXPECT_DOUBLE_EQ(r.Paaslag, 50);
  EXPECT_DOUBLE_EQ(r.PrisUt, 150);
  EXPECT_EQ(r.PrisUtDato, TodayDayNumber());
  EXPECT_EQ(r.PrisInnDato, TodayDayNumber());
  EXPECT_EQ(r.AntPrPalle, 60);
  EXPECT_EQ(r.AntSubUnits, 8);
  EXPECT_EQ(r.SubUnitNavn.get(), "Korg");
  EXPECT_EQ(r.FakturaEnhet, 2);
  EXPECT_EQ(r.FraktbrevEnhet, 0);
  EXPECT_EQ(r.Intern, 1);
  EXPECT_EQ(r.Konto.get(), "3000");
  EXPECT_EQ(r.MvaKode.get(), "3");
  EXPECT_EQ(r.Avdeling, 2);
  // A new item writes no stock adjustment.
  EXPECT_TRUE(Adjustments().empty());

  TVareEdit* again = OpenFp(fp);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->ENavn->text().toStdString(), "Eple Aroma 4 kg");
  EXPECT_EQ(FieldText(again, "EPrisUt"), "150");
  EXPECT_EQ(FieldText(again, "ESumInn"), "100");
  EXPECT_EQ(FieldText(again, "EPrSubUnit"), "18,75");
  EXPECT_EQ(FieldText(again, "EPaaLager"), "12");
  EXPECT_TRUE(again->REnhetValg[1][2]->isChecked());
  EXPECT_EQ(again->LEnhetKolonne[2]->text().toStdString(), "Korg");
  EXPECT_EQ(again->ShownGtin(), BuildGtin(7071234, 56, false));
}

// The price rules of the form, from the values an item is opened with.
TEST_F(VareEditForm, PriceRulesAsOpenedAndTyped) {
  TVareRecord a = NewItem("P-1", "Pris");
  a.PrisUt = 150;
  a.Paaslag = 50;
  a.KgPrEnhet = 0;
  const std::int32_t fa = Store(a);
  TVareEdit* f = OpenFp(fa);
  ASSERT_NE(f, nullptr);
  // Base price in from price out and markup; kg per unit 0 shows 1.
  EXPECT_EQ(FieldText(f, "EPrisInn"), "100");
  EXPECT_EQ(FieldText(f, "EKgPrEnhet"), "1");
  EXPECT_EQ(FieldText(f, "EPrKg"), "150");
  // Sub-units 0 leave the per-sub-unit price empty.
  EXPECT_EQ(FieldText(f, "EPrSubUnit"), "");
  // A campaign discount gives the campaign price.
  TypeOver(f->ERabatt, "10");
  EXPECT_EQ(FieldText(f, "EKampanjePris"), "135");
  // The total with VAT typed gives sum in and base price in.
  TypeOver(f->EMva, "25");
  TypeOver(f->ESumTot, "250");
  EXPECT_EQ(FieldText(f, "ESumInn"), "200");
  EXPECT_EQ(FieldText(f, "EPrisInn"), "200");
  EXPECT_EQ(FieldText(f, "EPrisUt"), "300");
  // Price out typed: markup follows.
  TypeOver(f->EPrisUt, "250");
  EXPECT_EQ(FieldText(f, "EAvanse"), "25");

  TVareRecord b = NewItem("P-2", "Null");
  const std::int32_t fb = Store(b);
  TVareEdit* g = OpenFp(fb);
  ASSERT_NE(g, nullptr);
  // Markup typed while the sum in is 0: price out 0.
  TypeOver(g->EAvanse, "40");
  EXPECT_EQ(FieldText(g, "EPrisUt"), "0");
  // Price out 0: the discount shows 0 when a campaign price is typed.
  TypeOver(g->EKampanjePris, "5");
  EXPECT_EQ(FieldText(g, "ERabatt"), "0");
  // A price per kg with a sum in below 0.001 sets the markup to 0.
  TypeOver(g->EPrKg, "12");
  EXPECT_EQ(FieldText(g, "EPrisUt"), "12");
  EXPECT_EQ(FieldText(g, "EAvanse"), "0");
}

// A field without a valid value stops the save with a message; what was
// typed stays in the form and nothing reaches the server. The required
// name is checked as well.
TEST_F(VareEditForm, BadInputRefusedAndNothingLost) {
  const std::int32_t fp = Store(NewItem("B-1", "Before"));
  TVareEdit* f = OpenFp(fp);
  ASSERT_NE(f, nullptr);
  TypeOver(f->ENavn, "After");
  f->ENormal->setText("5-");
  f->OKBtn->click();
  Settle();
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text, "Not valid number 5-");
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->ENavn->text().toStdString(), "After");
  EXPECT_EQ(f->ENormal->text().toStdString(), "5-");
  EXPECT_EQ(f->Tabs->currentWidget(), f->TabLager);
  EXPECT_EQ(Stored(fp).Navn.get(), "Before");

  ui_.Messages.clear();
  f->ENormal->setText("12");
  f->ENavn->clear();
  f->OKBtn->click();
  Settle();
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(Stored(fp).Navn.get(), "Before");

  // With the name back the save goes through.
  ui_.Messages.clear();
  TypeOver(f->ENavn, "After");
  f->OKBtn->click();
  Settle();
  EXPECT_TRUE(ui_.Messages.empty());
  EXPECT_EQ(Stored(fp).Navn.get(), "After");
  EXPECT_EQ(Stored(fp).NormalLager, 12);
}

// The questions for a new item without VAT, account and VAT code: Yes
// stops the save at the field; No goes on without the value.
TEST_F(VareEditForm, NewItemQuestionsForMissingCodes) {
  TVareEdit* f = OpenNew();
  ASSERT_NE(f, nullptr);
  TypeOver(f->ENavn, "Uten mva");
  TypeOver(f->EEnhet, "Stk");
  TypeOver(f->EVareNr, "Q-1");
  ui_.Answers = {mrYes};
  f->OKBtn->click();
  Settle();
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_NE(ui_.Messages[0].text.find("MVA prosent ikke satt"), std::string::npos);
  EXPECT_EQ(f->Tabs->currentWidget(), f->TabPriser);
  EXPECT_EQ(FpOf("Q-1"), 0);
  // The VAT is not asked again; No to the other two saves.
  ui_.Messages.clear();
  ui_.Answers = {mrNo, mrNo};
  f->OKBtn->click();
  Settle();
  ASSERT_EQ(ui_.Messages.size(), 2u);
  EXPECT_NE(ui_.Messages[0].text.find("Konto ikke satt"), std::string::npos);
  EXPECT_NE(ui_.Messages[1].text.find("MVA kode ikke satt"), std::string::npos);
  EXPECT_GT(FpOf("Q-1"), 0);
}

// Every memo of the item form takes typing, new and stored.
TEST_F(VareEditForm, EveryMemoOfTheItemFormTakesTyping) {
  TVareEdit* f = OpenNew();
  ASSERT_NE(f, nullptr);
  f->ShowForm();
  Settle();
  EXPECT_EQ(testsupport::MemosNotTakingTyping(f), std::vector<std::string>{});
  TVareEdit* e = OpenFp(Store(NewItem("M-1", "Med notat")));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(testsupport::MemosNotTakingTyping(e), std::vector<std::string>{});
}

// A new item cancelled as it was shown closes without asking to save.
TEST_F(VareEditForm, AnUntouchedNewItemIsCancelledWithoutAQuestion) {
  testsupport::KeepChangeWatch watch;
  QPointer<TVareEdit> f = OpenNew();
  ASSERT_NE(f, nullptr);
  f->ShowForm();
  Settle();
  QTest::mouseClick(f->CloseBtn, Qt::LeftButton);
  Settle();
  EXPECT_EQ(watch.Asked(), 0);
  EXPECT_TRUE(f.isNull() || !f->isVisible());
}

// Only the questions a save needs: none while the name or unit is blank
// (that save stops at the blank field), and none asked twice once the
// user answered it No.
TEST_F(VareEditForm, NewItemAsksOnlyTheQuestionsItNeeds) {
  TVareEdit* f = OpenNew();
  ASSERT_NE(f, nullptr);
  TypeOver(f->EVareNr, "Q-2");
  f->OKBtn->click();
  Settle();
  ASSERT_EQ(ui_.Messages.size(), 1u) << "the blank name, and no question before it";
  EXPECT_EQ(ui_.Messages[0].text.find("MVA prosent ikke satt"), std::string::npos);
  EXPECT_EQ(FpOf("Q-2"), 0);

  TypeOver(f->ENavn, "Uten konto");
  TypeOver(f->EEnhet, "Stk");
  ui_.Messages.clear();
  ui_.Answers = {mrNo, mrYes};  // no VAT wanted; the account is to be set
  f->OKBtn->click();
  Settle();
  ASSERT_EQ(ui_.Messages.size(), 2u);
  EXPECT_NE(ui_.Messages[0].text.find("MVA prosent ikke satt"), std::string::npos);
  EXPECT_NE(ui_.Messages[1].text.find("Konto ikke satt"), std::string::npos);
  EXPECT_EQ(f->Tabs->currentWidget(), f->TabDiv);
  EXPECT_EQ(FpOf("Q-2"), 0);

  // Saved again with the account still blank: the VAT is not asked again.
  ui_.Messages.clear();
  ui_.Answers = {mrNo, mrNo};
  f->OKBtn->click();
  Settle();
  ASSERT_EQ(ui_.Messages.size(), 2u);
  EXPECT_NE(ui_.Messages[0].text.find("Konto ikke satt"), std::string::npos);
  EXPECT_NE(ui_.Messages[1].text.find("MVA kode ikke satt"), std::string::npos);
  EXPECT_GT(FpOf("Q-2"), 0);
}

// Changing only the count in store of an item writes one adjustment of
// kind 4 with the signed difference.
TEST_F(VareEditForm, ChangedCountWritesOneAdjustment) {
  TVareRecord r = NewItem("S-1", "Lager");
  r.PaaLager = 10;
  r.PrisInn = 7.5;
  const std::int32_t fp = Store(r);
  TVareEdit* f = OpenFp(fp);
  ASSERT_NE(f, nullptr);
  TypeOver(f->EPaaLager, "7");
  f->OKBtn->click();
  Settle();
  EXPECT_EQ(Stored(fp).PaaLager, 7);
  const auto adj = Adjustments();
  ASSERT_EQ(adj.size(), 1u);
  EXPECT_EQ(adj[0].VareFp, fp);
  EXPECT_EQ(adj[0].Foer, 10);
  EXPECT_EQ(adj[0].Endring, -3);
  EXPECT_EQ(adj[0].Type, JusteringEndring);
  EXPECT_EQ(adj[0].Dag, TodayDayNumber());
  EXPECT_EQ(adj[0].VareNavn.get(), "Lager");
  EXPECT_DOUBLE_EQ(adj[0].Pris, 7.5);
  EXPECT_EQ(adj[0].Grunn.get(), "Store count changed manually");
  EXPECT_EQ(adj[0].Bruker.get(), "Administrator Account");
}

// A scanned GTIN replaces the composed one, survives "Variabel vekt" and
// sets the GTIN-changed flag; typing a prefix composes the code again.
TEST_F(VareEditForm, ScannedGtinAndChangeFlag) {
  TVareRecord r = NewItem("G-1", "Gtin");
  r.GtinPrefix = 7071234;
  r.GtinArtikkel = 5;
  r.Gtin.set(BuildGtin(7071234, 5, false));
  const std::int32_t fp = Store(r);
  TVareEdit* f = OpenFp(fp);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ShownGtin(), BuildGtin(7071234, 5, false));
  TypeOver(f->EScan, "07038010000010");
  EXPECT_EQ(f->ShownGtin(), "07038010000010");
  EXPECT_EQ(f->EGs1->text().toStdString(), "");
  f->CVariabelVekt->setChecked(true);
  EXPECT_EQ(f->ShownGtin(), "07038010000010");

  // The record as the save sends it carries the flag.
  std::vector<std::uint8_t> sent(VareRecordSize);
  std::memcpy(sent.data(), f->EditRecord(), sent.size());
  f->FormToRecord(sent.data());
  f->MarkChangedFields(sent.data());
  EXPECT_EQ(sent[1] & VareGtinChangedFlag, VareGtinChangedFlag);

  f->OKBtn->click();
  Settle();
  TVareRecord s = Stored(fp);
  EXPECT_EQ(s.Gtin.get(), "07038010000010");
  EXPECT_EQ(s.GtinHel, 1);
  EXPECT_EQ(s.GtinPrefix, 0);
  EXPECT_EQ(s.GtinArtikkel, 0);
  EXPECT_EQ(s.VariabelVekt, 1);

  // Opened again: a new prefix composes the code, with the indicator 9.
  TVareEdit* g = OpenFp(fp);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->ShownGtin(), "07038010000010");
  TypeOver(g->EGs1, "7070000");
  TypeOver(g->EArtikkel, "12");
  EXPECT_EQ(g->ShownGtin(), BuildGtin(7070000, 12, true));
  // An unchanged GTIN leaves the flag alone.
  TVareRecord other = NewItem("G-2", "Uendra");
  other.GtinHel = 1;
  other.Gtin.set("07038010000027");
  TVareEdit* h = OpenFp(Store(other));
  ASSERT_NE(h, nullptr);
  TypeOver(h->ENavn, "Endra");
  std::memcpy(sent.data(), h->EditRecord(), sent.size());
  sent[1] = 0;
  h->FormToRecord(sent.data());
  h->MarkChangedFields(sent.data());
  EXPECT_EQ(sent[1] & VareGtinChangedFlag, 0);
}

// A member's login sees the item read-only: the save needs level 11 and
// nothing typed reaches the server; the cost prices are hidden.
TEST_F(VareEditForm, MemberLoginCannotSave) {
  const std::int32_t fp = Store(NewItem("M-1", "Medlem"));
  LoginProfile.StaffLogin = false;
  LoginProfile.MemberLogin = true;
  CurrentUser.Level = 10;
  TVareEdit* f = OpenFp(fp);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->ReadOnly());
  EXPECT_FALSE(f->OKBtn->isEnabled());
  EXPECT_EQ(std::abs(f->OKBtn->UserLevel()), 11);
  EXPECT_FALSE(f->GInnkjop->isVisibleTo(f));
  QTest::keyClicks(f->ENavn, "X");
  f->OKBtn->click();
  Settle();
  EXPECT_EQ(Stored(fp).Navn.get(), "Medlem");
}

// The screen "TVareEdit" opens the item's form through the item table, or
// the form of a new item.
TEST_F(VareEditForm, ScreenOpensTheItemForm) {
  const std::int32_t fp = Store(NewItem("E-1", "Skjerm"));
  TScreenArgs a;
  a.Table = &vare_;
  a.P2 = fp;
  auto* f = dynamic_cast<TVareEdit*>(OpenScreen("TVareEdit", nullptr, a));
  ASSERT_NE(f, nullptr);
  Settle();
  EXPECT_EQ(f->ENavn->text().toStdString(), "Skjerm");
  EXPECT_FALSE(f->ReadOnly());
  a.P2 = 0;
  auto* g = dynamic_cast<TVareEdit*>(OpenScreen("TVareEdit", nullptr, a));
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->IsNew);
  EXPECT_EQ(g->ENavn->text().toStdString(), "");
}

}  // namespace
