// The payment edit form against a real StandInServer: which amounts each
// kind lets the user change, the settlement sums recomputed while typing,
// the save rules of the kinds, and the reset of a cancelled settlement
// releasing the deliveries, sortings and pallet lines that carry its marks.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPointer>
#include <QTest>

#include <cstring>
#include <string>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/pallets/PalleItemRecord.h"
#include "settlement/MyPayment.h"
#include "settlement/payment/PaymentEdit.h"
#include "settlement/payment/PaymentOversikt.h"
#include "records/sorting/SorteringRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/shell/TableCatalog.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// Checks the payment edit rules at two levels: the plain rule functions against tables of cases,
// and the form itself on payments stored in a server. A form test saves a payment, opens it by
// record number, works its widgets and then looks at the form, the stored record or both.
// Deliveries, sortings and pallet items are registered too, so that the reset test can write
// marked records and see them released. EditNumber reads a field through the number parser and
// fails the check, naming the field, when the text is no number.
double EditNumber(TMyEdit* E) {
  double v = 0;
  EXPECT_TRUE(ParseFloatText(E->GetStr(), v)) << E->objectName().toStdString() << " '"
                                               << E->GetStr() << "'";
  return v;
}

class PaymentFormEdit : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, members_);
    // A plain view with table name and record size is enough for these three, as the tests only
    // write and read back whole records.
    TableList.Add(&deliveries_);
    TableList.Add(&sortings_);
    TableList.Add(&items_);
    UseTable(dBPayment, payments_);
  }
  void AfterBind() override {
    RegisterMembers();
    RegisterPaymentFormScreens();
  }

  // Takes a copy, so the caller's record does not get the new number; it comes only as the return
  // value.
  std::int32_t SavePayment(TPaymentRecord p) {
    std::string line;
    EXPECT_TRUE(payments_.SaveRecord(&p, 1, line));
    return p.Header.RecNo;
  }
  // Fills a record in memory only; SavePayment stores it. The member number and name are just set,
  // as the fixture stores no member.
  TPaymentRecord NewPayment(std::int32_t Kind) {
    TPaymentRecord p;
    payments_.InitRecord(&p);
    p.PaymentType = Kind;
    p.MedlemNr = 1001;
    p.Navn.set("Aasen Kari");
    return p;
  }
  // Returns null when no payment form came up, so callers check that first. The test deletes the
  // form when it is done with it.
  TPaymentEdit* Open(std::int32_t Fp) {
    auto* f = dynamic_cast<TPaymentEdit*>(payments_.OpenEditFormByFp(nullptr, Fp, 0, 0, ""));
    if (f) {
      f->ShowForm();
      Settle();
    }
    return f;
  }
  // Sets the record's first byte to 1, writes it and returns its number. The number stays in R, so
  // a caller that reuses the variable for another record must zero RecNo first.
  template <class T>
  std::int32_t Write(TdbView& Table, T& R) {
    std::memcpy(static_cast<void*>(&R), "\x01", 1);
    EXPECT_TRUE(Table.WriteRecord(&R));
    return R.Header.RecNo;
  }
  template <class T>
  static T Zero() {
    T r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    return r;
  }

  TdBMedlem members_{nullptr};
  // The record size comes from the catalog while Write passes a bare pointer, so a view must be
  // given the struct of its own table.
  TdbView deliveries_{nullptr, "Levering", CatalogRecordSize("Levering")};
  TdbView sortings_{nullptr, "Sortering", CatalogRecordSize("Sortering")};
  TdbView items_{nullptr, "PalleItem", CatalogRecordSize("PalleItem")};
  TdBPayment payments_{nullptr};
};

// Advance is the one kind here that is not Known. The form then leaves the groups as they were,
// which the kind switch test follows step by step.
TEST(PaymentEditRules, KindsDecideWhichAmountsMayChange) {
  const struct {
    std::int32_t Kind;
    bool Known, Advance, Settlement, Debt, Accounts;
  } cases[] = {
      {PaymentKind::None, true, false, false, false, false},
      {PaymentKind::Settlement, true, false, true, false, true},
      {PaymentKind::AKonto, true, true, false, false, false},
      {PaymentKind::OpeningStatus, true, true, true, true, false},
      {PaymentKind::Advance, false, false, false, false, false},
      {PaymentKind::Debt, true, false, false, true, false},
      {PaymentKind::Manual, true, true, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    const TPaymentKindEditing e = PaymentKindEditing(c.Kind);
    EXPECT_EQ(e.Known, c.Known);
    EXPECT_EQ(e.AdvancePaid, c.Advance);
    EXPECT_EQ(e.Settlement, c.Settlement);
    EXPECT_EQ(e.Debt, c.Debt);
    EXPECT_EQ(e.AccountGroups, c.Accounts);
  }
}

// Settlement, a-konto and advance need a main group, and a blank one counts as missing. Opening
// status and debt must not have one. An opening status may carry an advance of 0.10, but 0.11 is
// refused.
TEST(PaymentEditRules, SaveRulesOfTheKinds) {
  const struct {
    std::int32_t Kind;
    const char* Group;
    double Advance;
    const char* Focus;  // empty: may be saved
  } cases[] = {
      {PaymentKind::Settlement, "", 0, "FKHovedGruppe"},
      {PaymentKind::Settlement, "EPLE", 0, ""},
      {PaymentKind::AKonto, " ", 0, "FKHovedGruppe"},
      {PaymentKind::Advance, "", 500, "FKHovedGruppe"},
      {PaymentKind::Advance, "EPLE", 500, ""},
      {PaymentKind::OpeningStatus, "EPLE", 0, "FKHovedGruppe"},
      {PaymentKind::OpeningStatus, "", 0.10, ""},
      {PaymentKind::OpeningStatus, "", 0.11, "EAKontoUtBetalt"},
      {PaymentKind::Debt, "EPLE", 0, "FKHovedGruppe"},
      {PaymentKind::Debt, "", 0, ""},
      {PaymentKind::Manual, "", 1000, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Kind) + " '" + c.Group + "' " + std::to_string(c.Advance));
    const TPaymentSaveCheck r = CheckPaymentForSave(c.Kind, c.Group, c.Advance);
    EXPECT_EQ(r.Focus, c.Focus);
    // Message and focus field go together: a refusal has both, a payment that may be saved has
    // neither.
    EXPECT_EQ(r.Message.empty(), std::string(c.Focus).empty());
  }
}

// The steps share one form and their order matters, since an advance takes over what the kind
// before it left. After Debt only the debt group is open, after Settlement only the settlement
// group.
TEST_F(PaymentFormEdit, KindSwitchSetsEditableGroupsAndAccountGroups) {
  TPaymentRecord p = NewPayment(PaymentKind::Debt);
  TPaymentEdit* f = Open(SavePayment(p));
  ASSERT_NE(f, nullptr);
  ASSERT_FALSE(f->ReadOnly()) << f->Caption();
  const struct {
    int Kind;
    bool Advance, Settlement, Debt, Accounts;
  } steps[] = {
      {PaymentKind::Debt, false, false, true, false},
      // An advance leaves the groups as the kind before it left them.
      {PaymentKind::Advance, false, false, true, false},
      {PaymentKind::Settlement, false, true, false, true},
      {PaymentKind::Advance, false, true, false, false},
      {PaymentKind::AKonto, true, false, false, false},
      {PaymentKind::OpeningStatus, true, true, true, false},
      {PaymentKind::None, false, false, false, false},
      {PaymentKind::Manual, true, true, true, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Kind);
    // The kind constants double as positions in the combo box. ShowForType is called directly, so
    // the step does not depend on a signal from the box.
    f->CType->setCurrentIndex(s.Kind);
    f->ShowForType();
    EXPECT_EQ(f->GroupEditable(PaymentEditTag::AdvancePaid), s.Advance);
    EXPECT_EQ(f->GroupEditable(PaymentEditTag::Settlement), s.Settlement);
    EXPECT_EQ(f->GroupEditable(PaymentEditTag::Debt), s.Debt);
    // isHidden looks at the widget's own state, so the check holds even if a parent is not on
    // screen.
    EXPECT_EQ(!f->GroupAkontoKoder->isHidden(), s.Accounts);
    EXPECT_EQ(!f->GroupGjeldKoder->isHidden(), s.Accounts);
    // The computed sums and the fruit VAT rate never.
    EXPECT_TRUE(f->ESumLevering->isReadOnly());
    EXPECT_TRUE(f->ESumUtbetalt->isReadOnly());
    EXPECT_TRUE(f->EFruktMvaProsent->isReadOnly());
  }
  delete f;
}

TEST_F(PaymentFormEdit, TypingInASettlementRecomputesBothSums) {
  TPaymentRecord p = NewPayment(PaymentKind::Settlement);
  p.HovedGruppe.set("EPLE");
  p.Heimepakka = 1000;
  p.Sortert = 2000;
  p.MvaLevering = 450;
  p.Trekk = 300;
  p.MvaTrekk = 75;
  p.Tillegg = 100;
  p.MvaTillegg = 25;
  p.Ifco = 40;
  p.MvaIfco = 10;
  p.AkontoBrukt = 500;
  p.GjeldBrukt = 200;
  p.SumUtbetalt = 12345;  // shown as stored until something is typed
  TPaymentEdit* f = Open(SavePayment(p));
  ASSERT_NE(f, nullptr);
  // 1000 + 2000 + 450, less 300 + 75 in deductions, plus 100 + 25 in additions and 40 + 10 for
  // crates, gives 3250.
  EXPECT_DOUBLE_EQ(EditNumber(f->ESumLevering), 3250);
  // Cleared first, or the typed digits would be added to the old amount. Key events are used
  // because the sums follow typing.
  f->ETrekk->clear();
  QTest::keyClicks(f->ETrekk, "400");
  EXPECT_DOUBLE_EQ(EditNumber(f->ESumLevering), 3150);
  // The deduction grew by 100 with its VAT unchanged, so the sum is 3150. Less both set-offs it is
  // 2450, which replaces the stored 12345.
  EXPECT_DOUBLE_EQ(EditNumber(f->ESumUtbetalt), 3150 - 500 - 200);
  f->EAkontoBrukt->clear();
  QTest::keyClicks(f->EAkontoBrukt, "0");
  EXPECT_DOUBLE_EQ(EditNumber(f->ESumUtbetalt), 3150 - 200);
  delete f;

  // An a-konto payment's sums are not recomputed.
  TPaymentRecord a = NewPayment(PaymentKind::AKonto);
  a.HovedGruppe.set("EPLE");
  a.Sortert = 2000;
  a.SumUtbetalt = 777;
  f = Open(SavePayment(a));
  ASSERT_NE(f, nullptr);
  // The box now shows a settlement, yet typing leaves the sums alone: what counts is the kind the
  // payment was opened with.
  f->CType->setCurrentIndex(PaymentKind::Settlement);
  f->ShowForType();
  f->ETrekk->clear();
  QTest::keyClicks(f->ETrekk, "100");
  EXPECT_DOUBLE_EQ(EditNumber(f->ESumUtbetalt), 777);
  EXPECT_TRUE(f->ESumLevering->GetStr().empty());
  delete f;
}

// The refused save and the accepted one use the same form, so the test also shows that the typed
// 250 survives the refusal.
TEST_F(PaymentFormEdit, AnOpeningStatusWithAMainGroupIsNotSaved) {
  TPaymentRecord p = NewPayment(PaymentKind::OpeningStatus);
  p.Gjeld = 100;
  const std::int32_t fp = SavePayment(p);
  TPaymentEdit* f = Open(fp);
  ASSERT_NE(f, nullptr);
  f->FKHovedGruppe->SetItem("EPLE");
  f->EGjeld->SetStr("250");
  std::string shown;
  // The answer is prepared before the click, because the message box would otherwise wait for a
  // user.
  testsupport::AnswerMessage(mrOk, &shown);
  f->OKBtn->click();
  Settle();
  // The expected text goes through LanText as well, so the check follows the language in use.
  EXPECT_NE(shown.find(LanText("¦Hovedgruppe skal ikke brukes på gjeld/åpningssttus¦Main group "
                               "not to be used in debth¦¦")),
            std::string::npos)
      << shown;
  EXPECT_FALSE(f->Closed());
  EXPECT_DOUBLE_EQ(Stored<TPaymentRecord>(payments_, fp).Gjeld, 100);
  // Without the main group it is saved, the amount typed with it.
  f->FKHovedGruppe->SetItem("");
  // QPointer turns null when the form is destroyed, so the delete at the end cannot hit a form
  // that is already gone.
  QPointer<TPaymentEdit> guard(f);  // a saved form closes itself
  f->OKBtn->click();
  Settle();
  const TPaymentRecord s = Stored<TPaymentRecord>(payments_, fp);
  EXPECT_DOUBLE_EQ(s.Gjeld, 250);
  EXPECT_EQ(TrimText(s.HovedGruppe.get()), "");
  // The control byte tells the server that the payment's fields changed.
  EXPECT_EQ(s.Header.UserCtl & 1, 1);
  if (guard) delete guard.data();
}

// Two deliveries, one sorting and one pallet item carry the payment's mark, which gives the count
// of 4 in the messages. The steps build on each other: tick the box, answer No, answer Yes, then
// try again with nothing left.
TEST_F(PaymentFormEdit, ResetReleasesTheMarksAndCancelsThePayment) {
  TPaymentRecord p = NewPayment(PaymentKind::Settlement);
  p.HovedGruppe.set("EPLE");
  p.AvrekNr = 12;
  p.Sortert = 1000;
  p.SumUtbetalt = 1000;
  const std::int32_t pay = SavePayment(p);
  auto d = Zero<TLeveringRecord>();
  // The mark is the payment's record number; its payment number 12 is kept beside it in
  // AvregningNr.
  d.AvregningFp = pay;
  d.AvregningNr = 12;
  d.AvregnetDato = 46000;
  const std::int32_t d1 = Write(deliveries_, d);
  // The first write left its record number in d. Zeroing it makes the next write a new record
  // instead of overwriting the first.
  d.Header.RecNo = 0;
  const std::int32_t d2 = Write(deliveries_, d);
  auto s = Zero<TSorteringRecord>();
  s.AvrekningBetaling = pay;
  s.AvrekningDato = 46000;
  const std::int32_t s1 = Write(sortings_, s);
  auto i = Zero<TPalleItemRecord>();
  i.AvregnNr = pay;
  const std::int32_t i1 = Write(items_, i);

  TPaymentEdit* f = Open(pay);
  ASSERT_NE(f, nullptr);
  // Not cancelled: the reset button waits for the box.
  EXPECT_FALSE(f->BtnCancelPayment->isEnabled());
  QTest::mouseClick(f->CCancelled, Qt::LeftButton);
  EXPECT_TRUE(f->CCancelled->isChecked());
  // Ticking the box only enables the button. Nothing is stored yet, as the check after "No" shows.
  EXPECT_TRUE(f->BtnCancelPayment->isEnabled());

  // "No" changes nothing.
  {
    std::string question;
    testsupport::AnswerMessage(mrNo, &question);
    f->BtnCancelPayment->click();
    EXPECT_NE(question.find("4"), std::string::npos) << question;
  }
  EXPECT_EQ(Stored<TPaymentRecord>(payments_, pay).Kansellert, 0);
  EXPECT_EQ(Stored<TLeveringRecord>(deliveries_, d1).AvregningFp, pay);

  // "Yes": released, then the payment is written cancelled and read again.
  {
    testsupport::MessageAnswerer yes(mrYes);
    f->BtnCancelPayment->click();
    // Two messages come up, the question and one more after it, and the second also gives the
    // count.
    ASSERT_EQ(yes.texts.size(), 2u);
    EXPECT_NE(yes.texts[1].find("4 "), std::string::npos) << yes.texts[1];
  }
  const TPaymentRecord c = Stored<TPaymentRecord>(payments_, pay);
  EXPECT_EQ(c.Kansellert, 1);
  // Cancelling sets the mark but keeps the amount paid.
  EXPECT_DOUBLE_EQ(c.SumUtbetalt, 1000);
  // The form's own copy must follow the stored record, or a later save could write the old state
  // back.
  EXPECT_EQ(f->Current().Kansellert, 1);
  EXPECT_TRUE(f->CCancelled->isChecked());
  for (std::int32_t fp : {d1, d2}) {
    const TLeveringRecord l = Stored<TLeveringRecord>(deliveries_, fp);
    EXPECT_EQ(l.AvregningFp, 0);
    EXPECT_EQ(l.AvregnetDato, 0);
    EXPECT_EQ(l.AvregningNr, 0);
  }
  EXPECT_EQ(Stored<TSorteringRecord>(sortings_, s1).AvrekningBetaling, 0);
  EXPECT_EQ(Stored<TPalleItemRecord>(items_, i1).AvregnNr, 0);

  // Nothing left to release: the message, and nothing changes.
  {
    // The payment's marks were cleared by the step before, so this search comes up empty.
    std::string shown;
    testsupport::AnswerMessage(mrOk, &shown);
    f->BtnCancelPayment->click();
    EXPECT_NE(shown.find(LanText("¦Ingen leveringer, sorteringer eller palledeler funnet¦No "
                                 "deliveries, sorting or palletitems found¦Ingen leveringar, "
                                 "sorteringar eller palledeler funnet")),
              std::string::npos)
        << shown;
  }
  delete f;
}

// The used slots are scattered on purpose: 4 and 20 of the deductions and 7 of the crates. The
// views must skip the empty ones and number their lines from 0.
TEST_F(PaymentFormEdit, LineViewsShowOnlyTheUsedSlots) {
  TPaymentRecord p = NewPayment(PaymentKind::Settlement);
  p.HovedGruppe.set("EPLE");
  p.TrekkLinjer[4].TrekkId = 3;
  p.TrekkLinjer[4].Tittel.set("Pakking");
  p.TrekkLinjer[4].TrekkType = 1;
  p.TrekkLinjer[4].Sats = 0.25;
  p.TrekkLinjer[4].GrunnlagKg = 1000;
  // A decoy: a line charged per kg must show its 1000 kg as the base, not this amount.
  p.TrekkLinjer[4].GrunnlagKr = 9999;
  p.TrekkLinjer[4].Beloep = -250;
  p.TrekkLinjer[4].MvaProsent = 25;
  p.TrekkLinjer[20].TrekkId = 4;
  p.TrekkLinjer[20].Tittel.set("Frakt");
  p.TrekkLinjer[20].GrunnlagKr = 5000;
  p.IfcoLinjer[7].IfcoId = 1;
  p.IfcoLinjer[7].Tittel.set("IFCO 6410");
  p.IfcoLinjer[7].Antall = 10;
  p.IfcoLinjer[7].Pris = 2.5f;
  p.IfcoLinjer[7].MvaProsent = 25;
  SetZText(p.Undergrupper, "AROMA, DISCOVERY");
  TPaymentEdit* f = Open(SavePayment(p));
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->ViewTrekk->LineCount(), 2);
  EXPECT_EQ(f->ViewTrekk->Cell(0, 0), "Pakking");
  EXPECT_EQ(f->ViewTrekk->Cell(0, 1), "prKg");
  EXPECT_DOUBLE_EQ(f->ViewTrekk->CellFloat(0, 3), 1000);  // the kg base of a per-kg line
  // -250 with 25 % VAT added is -312.5.
  EXPECT_DOUBLE_EQ(f->ViewTrekk->CellFloat(0, 6), -312.5);
  // No type was set on this line. It is shown as a percentage, so its base is the 5000 in money.
  EXPECT_EQ(f->ViewTrekk->Cell(1, 1), "%");
  EXPECT_DOUBLE_EQ(f->ViewTrekk->CellFloat(1, 3), 5000);
  ASSERT_EQ(f->ViewIfco->LineCount(), 1);
  EXPECT_DOUBLE_EQ(f->ViewIfco->CellFloat(0, 3), 25);
  // 10 crates at 2.5 make 25, and 25 % VAT brings that to 31.25.
  EXPECT_DOUBLE_EQ(f->ViewIfco->CellFloat(0, 5), 31.25);
  EXPECT_EQ(f->MemoUndergrupper->toPlainText().toStdString(), "AROMA, DISCOVERY");
  delete f;
}

}  // namespace
