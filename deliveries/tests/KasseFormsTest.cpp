// The packaging screens against a real StandInServer: an order saved with
// and without a hand-out date, the weighed-crate overview's count, kg and
// next crate number over weighings stored through the table's functions,
// what a member's login is offered, the member search's "Alle", and the
// opening statuses made from their dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cstring>
#include <string>
#include <vector>

#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "deliveries/crates/CrateScreens.h"
#include "deliveries/crates/KasseForms.h"
#include "records/deliveries/KasseRecords.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MedlemSearch.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LayoutCheck.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;
using testsupport::WhenModal;

class KasseForms : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, members_);
    UseTable(dBLevering, deliveries_);
    UseTable(dBKasseBest, orders_);
    UseTable(dBKasseVegd, crates_);
  }
  void AfterBind() override {
    RegisterMembers();
    RegisterCrateScreens();
  }
  // LoginProfile is global, so the member login that one test sets must be cleared before the next
  // test starts.
  void TearDown() override {
    LoginProfile = TLoginProfile{};
    AdminSession::TearDown();
  }

  // Returns the record number, which orders and deliveries use to point to the member. The route
  // R7 is given to every member made here, and a new return is later expected to take it over.
  std::int32_t Member(std::int32_t No, const std::string& Last, const std::string& First) {
    TMedlemRecord m;
    std::memset(static_cast<void*>(&m), 0, sizeof m);
    members_.InitRecord(&m);
    m.MedlemsNr = No;
    m.EtterNavn.set(Last);
    m.ForNavn.set(First);
    m.Rute.set("R7");
    EXPECT_TRUE(members_.WriteRecord(&m));
    return m.Header.RecNo;
  }
  // The delivery number is fixed, so this is made for one delivery a test. Weighed crates are tied
  // to the record number returned, not to the 501.
  std::int32_t Delivery(std::int32_t MemberFp) {
    TLeveringRecord l;
    std::memset(static_cast<void*>(&l), 0, sizeof l);
    deliveries_.InitRecord(&l);
    l.MedlemFp = MemberFp;
    l.LeveringNr = 501;
    EXPECT_TRUE(deliveries_.WriteRecord(&l));
    return l.Header.RecNo;
  }

  TdBMedlem members_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBKasseBest orders_{nullptr};
  TdBKasseVegd crates_{nullptr};
};

// A hand-out date above 0 changes the kind of a plain order and nothing else: a return and an
// opening status keep their kind with the same date. 46000 is just some day number.
TEST(KasseRules, AnOrderWithAHandOutDateIsHandedOut) {
  EXPECT_EQ(CrateOrderKindOnSave(CrateOrderKind::Order, 0), CrateOrderKind::Order);
  EXPECT_EQ(CrateOrderKindOnSave(CrateOrderKind::Order, 46000), CrateOrderKind::OrderHandedOut);
  EXPECT_EQ(CrateOrderKindOnSave(CrateOrderKind::Return, 46000), CrateOrderKind::Return);
  EXPECT_EQ(CrateOrderKindOnSave(CrateOrderKind::OpeningStatus, 46000),
            CrateOrderKind::OpeningStatus);
}

TEST(KasseRules, TheNextCrateNumberIsTheLowestFreeOne) {
  // The numbers may come in any order and with duplicates: 3, 1, 2, 2 gives 4. Values below 1 do
  // not count, so 0, -1, 1 gives 2, and an empty list gives 1.
  const struct {
    std::vector<std::int32_t> Numbers;
    std::int32_t Next;
  } cases[] = {
      {{1, 2, 4}, 3}, {{1, 2, 3}, 4}, {{}, 1}, {{2, 3}, 1}, {{3, 1, 2, 2}, 4}, {{0, -1, 1}, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(LowestFreeNumber(c.Numbers), c.Next);
}

// An order saved in its form with a hand-out date ("today" button) is
// stored as handed out; saved without, it stays an order.
TEST_F(KasseForms, AnOrderSavedWithAHandOutDateIsStoredAsHandedOut) {
  const std::int32_t member = Member(1201, "Berg", "Kari");
  // Both rounds store an order in the same table, so the second round has to tell its own record
  // from the first one's.
  for (const bool handOut : {false, true}) {
    SCOPED_TRACE(handOut);
    CrateOrderRecord r;
    orders_.InitRecord(&r);
    r.MemberFp = member;
    r.MemberNo = 1201;
    r.MemberName.set("Berg Kari");
    r.Date = TodayDayNumber();
    r.Kind = CrateOrderKind::Order;
    // The record's kind decides which form opens, and the cast checks that an order gets the order
    // form.
    auto* f = dynamic_cast<TKasseBestEdit*>(orders_.OpenEditForm(nullptr, nullptr, 0, 0, &r, ""));
    ASSERT_NE(f, nullptr);
    f->ShowForm();
    Settle();
    f->EAntBest->SetStr("40");
    if (handOut) {
      // One click on the date button also ticks the approval and fills in the current user's name
      // as the one who handed out.
      QTest::mouseClick(f->BtnDate, Qt::LeftButton);
      EXPECT_TRUE(f->CApproved->isChecked());
      EXPECT_EQ(f->ELevAv->GetStr(), Utf8Left(CurrentUser.Name.get(), 20));  // its field holds 20
    }
    f->OKBtn->click();
    Settle();
    // The record just saved: the one of this round's hand-out state.
    std::int32_t fp = 0;
    // The save does not give the test a record number, so the first nine are read one by one. A
    // match needs the 40 pieces typed above and this round's hand-out state, which separates the
    // two orders.
    for (std::int32_t i = 1; i < 10; ++i) {
      CrateOrderRecord s{};
      if (link_->ReadRecord(orders_.TableNo, i, 0, &s, sizeof s) && s.Header.RecNo == i &&
          s.PiecesWished == 40 && (s.HandedOutDate > 0) == handOut)
        fp = i;
    }
    ASSERT_GT(fp, 0);
    const CrateOrderRecord stored = Stored<CrateOrderRecord>(orders_, fp);
    EXPECT_EQ(stored.Kind, handOut ? CrateOrderKind::OrderHandedOut : CrateOrderKind::Order);
    EXPECT_EQ(stored.MemberFp, member);
    EXPECT_EQ(stored.Approved, handOut ? 1 : 0);
  }
}

// The weighed crates of a delivery stored through the table's functions
// (kg as grams) are what the overview counts and sums; the next crate
// number fills the first gap.
TEST_F(KasseForms, TheWeighedCrateOverviewCountsSumsAndNumbersTheCrates) {
  const std::int32_t delivery = Delivery(Member(1301, "Dal", "Per"));
  ASSERT_GT(crates_.AddWeighing(delivery, 1, 12.3456), 0);
  ASSERT_GT(crates_.AddWeighing(delivery, 2, 18.5), 0);
  // Number 4 is registered right after 2, which leaves 3 as the gap that the overview must offer
  // next.
  ASSERT_GT(crates_.RegisterCrate(delivery, 4, 20.0), 0);
  double kg = 0;
  std::int32_t recNo = 0;
  // kg and recNo are filled by the call. The record number is then used to read the stored record
  // itself, so the rounding is checked in both places.
  ASSERT_TRUE(crates_.FindCrate(delivery, 1, kg, recNo));
  EXPECT_DOUBLE_EQ(kg, 12.346);  // 12.3456 kg went as 12346 g
  EXPECT_DOUBLE_EQ(Stored<WeighedCrateRecord>(crates_, recNo).Kg, 12.346);
  EXPECT_TRUE(crates_.SetMachineAndTime(delivery, std::string(40, 'M'), NowDateTime()));

  auto* view = new TKasseVegdOversikt(nullptr, &crates_, delivery);
  view->show();
  Settle();
  EXPECT_EQ(view->CrateCount(), 3);
  // 12.346 + 18.5 + 20.0 = 50.846. The small tolerance allows for adding binary fractions.
  EXPECT_NEAR(view->KgTotal(), 50.846, 1e-9);
  EXPECT_EQ(view->NextCrateNumber(), 3);
  EXPECT_EQ(view->LInfo->text().toStdString(),
            "3 " + LanText("¦kasser¦boxes¦kassar¦¦") + " / " + FloatText(1, 50.846) + " kg");
  // A new record by hand: the delivery, the free number, marked as added
  // by hand.
  WeighedCrateRecord r;
  crates_.InitRecord(&r);
  view->InitNewRecordForm(&r);
  EXPECT_EQ(r.LeveringFp, delivery);
  EXPECT_EQ(r.KasseNr, 3);
  EXPECT_EQ(r.ManuellLagt, 1);
  EXPECT_GT(r.Tid, 0);

  // This weighing fills the gap, so the numbers are 1 to 4 and the next is 5. It is written
  // through the table and not through the view, so the view must be reloaded before it is asked
  // again.
  ASSERT_GT(crates_.AddWeighing(delivery, 3, 1.0), 0);
  view->Reload();
  Settle();
  EXPECT_EQ(view->CrateCount(), 4);
  EXPECT_EQ(view->NextCrateNumber(), 5);
  // With crate 2 gone the lowest free number is 2 again, although 3 and 4 are still in use. The
  // return value is the number of weighings removed.
  EXPECT_EQ(crates_.RemoveWeighing(delivery, 2), 1);
  view->Reload();
  Settle();
  EXPECT_EQ(view->NextCrateNumber(), 2);
  delete view;
}

// A member's login: "Bestill" instead of "Lever ut", no returns, opening
// statuses or route choice, its own member shown and no other to choose.
TEST_F(KasseForms, AMemberLoginOrdersOnlyForItself) {
  const std::int32_t own = Member(1401, "Lie", "Ola");
  const std::int32_t other = Member(1402, "Moe", "Anne");
  // The login must be in place before the overview is built, since the overview takes its member
  // and its buttons from it.
  LoginProfile.MemberLogin = true;
  LoginProfile.MemberFp = own;
  LoginProfile.MemberNo = 1401;
  // The overview is asked for the other member on purpose. The login has to win, so the checks
  // below expect the grower's own record number.
  auto* view = new TKasseBestOversikt(nullptr, &orders_, 1, 1, 0, 0, other);
  view->show();
  Settle();
  // The expected caption goes through LanText, so the check does not depend on which language the
  // session runs in.
  EXPECT_EQ(view->BtnDeliver->text().toStdString(), LanText("¦Bestill¦Order¦Bestill¦¦"));
  EXPECT_FALSE(view->BtnLevertilbake->isVisible());
  EXPECT_FALSE(view->BntNewStatus->isVisible());
  EXPECT_FALSE(view->FKRute->isVisible());
  EXPECT_TRUE(view->EMedlem->isReadOnly());
  EXPECT_EQ(view->MemberFp(), own);
  EXPECT_EQ(view->EMedlem->GetStr(), "1401 Lie Ola");
  EXPECT_FALSE(testsupport::OpensModal(
      [view] { QTest::mouseClick(view->EMedlem, Qt::LeftButton); }));  // no search opens
  EXPECT_EQ(view->MemberFp(), own);
  // Hiding the button is not enough: a return asked for directly in code must also be refused,
  // with null and no form.
  EXPECT_EQ(view->NewRecord(CrateOrderKind::Return), nullptr);

  // "Bestill": an order of its own, with the office's fields read-only.
  auto* form = dynamic_cast<TKasseBestEdit*>(view->NewRecord(CrateOrderKind::Order));
  ASSERT_NE(form, nullptr);
  Settle();
  const CrateOrderRecord r = form->Current();
  EXPECT_EQ(r.Kind, CrateOrderKind::Order);
  EXPECT_EQ(r.MemberFp, own);
  EXPECT_EQ(r.MemberName.get(), "Lie Ola");
  EXPECT_FALSE(form->BtnFindMedlem->isVisible());
  EXPECT_FALSE(form->BtnDate->isEnabled());
  // The field may be either disabled or read-only. The check fails only if it could be typed in.
  EXPECT_FALSE(form->EAntTildelt->isEnabled() && !form->EAntTildelt->isReadOnly());
  delete form;
  delete view;
}

// Staff: the member search's "Alle" leaves the chosen member as it was.
TEST_F(KasseForms, AlleInTheMemberSearchChangesNothing) {
  const std::int32_t member = Member(1501, "Nes", "Liv");
  // A second member gives the search somebody else to choose, so an unchanged member says
  // something.
  Member(1502, "Ask", "Tor");
  auto* view = new TKasseBestOversikt(nullptr, &orders_, 1, 1, 0, 0, member);
  view->show();
  Settle();
  EXPECT_TRUE(view->BtnLevertilbake->isVisible());
  EXPECT_EQ(view->BtnDeliver->text().toStdString(), LanText("¦Lever ut¦Deliver¦¦"));
  const std::string shown = view->EMedlem->GetStr();
  const std::string caption = view->windowTitle().toStdString();
  EXPECT_EQ(shown, "1501 Nes Liv");
  bool searched = false;
  // This must be set up before the click, because the modal search holds the click until it is
  // closed. The flag is set first, so the check after the click can tell a search that never
  // opened from one that did.
  WhenModal<TMedlemSearch>([&searched](TMedlemSearch* s) {
    searched = true;
    ASSERT_TRUE(s->BtnAlle->isVisible());
    QTest::mouseClick(s->BtnAlle, Qt::LeftButton);
  });
  QTest::mouseClick(view->EMedlem, Qt::LeftButton);
  EXPECT_TRUE(searched);
  EXPECT_EQ(view->MemberFp(), member);
  EXPECT_EQ(view->EMedlem->GetStr(), shown);
  EXPECT_EQ(view->windowTitle().toStdString(), caption);
  delete view;
}

// The overview lists the member's movements and counts the pieces of
// column 5; a new return is filled from the overview.
TEST_F(KasseForms, TheOverviewCountsThePiecesAndFillsNewRecords) {
  const std::int32_t member = Member(1601, "Rud", "Eva");
  // Two handed-out orders of 30 and 12 pieces give the 42 expected in the total.
  for (const std::int32_t pieces : {30, 12}) {
    CrateOrderRecord r;
    orders_.InitRecord(&r);
    r.MemberFp = member;
    r.MemberNo = 1601;
    r.Date = TodayDayNumber();
    r.HandedOutDate = TodayDayNumber();
    r.Pieces = pieces;
    r.Unit.set("KASSE");
    r.Kind = CrateOrderKind::OrderHandedOut;
    ASSERT_TRUE(orders_.WriteRecord(&r));
  }
  auto* view = new TKasseBestOversikt(nullptr, &orders_, 1, 1, 0, 0, member);
  view->show();
  Settle();
  EXPECT_EQ(view->View->LineCount(), 2);
  EXPECT_EQ(view->EAnt->GetStr(), "42");
  EXPECT_EQ(view->FilterText(), "A||");
  view->CType->setCurrentIndex(1);  // not delivered
  Settle();
  // Both orders have a hand-out date, so none is left under "not delivered", and the total must
  // follow the filter down to 0.
  EXPECT_EQ(view->View->LineCount(), 0);
  EXPECT_EQ(view->EAnt->GetStr(), "0");

  // A return has a form class of its own, different from the one an order opens.
  auto* form = dynamic_cast<TKasseBestEditInnLevering*>(view->NewRecord(CrateOrderKind::Return));
  ASSERT_NE(form, nullptr);
  const CrateOrderRecord r = form->Current();
  EXPECT_EQ(r.Kind, CrateOrderKind::Return);
  EXPECT_EQ(r.MemberNo, 1601);
  EXPECT_EQ(r.MemberName.get(), "Rud Eva");
  // The route is not on the overview's own orders: the records written above leave it out, and R7
  // is what the member record holds.
  EXPECT_EQ(r.Route.get(), "R7");
  EXPECT_EQ(r.Date, TodayDayNumber());
  delete form;
  delete view;
}

// Each of the three buttons, clicked, opens a new record of its own kind
// for the overview's member.
TEST_F(KasseForms, EachButtonOpensANewRecordOfItsKind) {
  const std::int32_t member = Member(1611, "Rud", "Siv");
  auto* view = new TKasseBestOversikt(nullptr, &orders_, 1, 1, 0, 0, member);
  view->show();
  Settle();
  const struct {
    TMyBitBtn* Button;
    std::int32_t Kind;
  } cases[] = {{view->BtnDeliver, CrateOrderKind::Order},
               {view->BtnLevertilbake, CrateOrderKind::Return},
               {view->BntNewStatus, CrateOrderKind::OpeningStatus}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    ASSERT_TRUE(c.Button->isVisible() && c.Button->isEnabled());
    QTest::mouseClick(c.Button, Qt::LeftButton);
    Settle();
    // The search is for the common base class, so it finds the form whichever of the three kinds
    // the button opened.
    const auto forms = testsupport::OpenWindows<TKasseBestEditBase>();
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0]->Current().Kind, c.Kind);
    EXPECT_EQ(forms[0]->Current().MemberFp, member);
    // The form must be gone before the next button is clicked, or the next round would count two
    // open forms.
    delete forms[0];
    Settle();
  }
  delete view;
}

// "OK" in the dialog makes the statuses and says how many.
TEST_F(KasseForms, OpeningStatusesAreMadeWithTheirCount) {
  const std::int32_t member = Member(1701, "Vik", "Siv");
  CrateOrderRecord r;
  orders_.InitRecord(&r);
  r.MemberFp = member;
  r.MemberNo = 1701;
  // The movement is dated five days back, so that it lies before the opening status, which is
  // dated today.
  r.Date = TodayDayNumber() - 5;
  r.HandedOutDate = r.Date;
  r.Pieces = 9;
  r.Unit.set("KASSE");
  r.Kind = CrateOrderKind::OrderHandedOut;
  ASSERT_TRUE(orders_.WriteRecord(&r));

  TKasseMakeOpeningStatus dialog(nullptr, &orders_);
  dialog.show();
  Settle();
  dialog.DOpeningStatus->SetDayNumber(TodayDayNumber());
  dialog.RSearch->setChecked(true);
  // The answerer must exist before OK is clicked, as it answers the message box that the click
  // brings up. It also collects the texts, so the second click adds to the same list.
  testsupport::MessageAnswerer answers;
  dialog.BtnOK->click();
  ASSERT_EQ(answers.texts.size(), 1u);
  // One member with one unit gives one status, hence the count of 1.
  EXPECT_EQ(answers.texts[0], "1 " + LanText("¦poster laget¦records made¦poster laga"));
  CrateOrderRecord status{};
  // The table held just the order, record 1, so the status made by the dialog is record 2. It
  // carries over the order's 9 pieces.
  ASSERT_TRUE(link_->ReadRecord(orders_.TableNo, 2, 0, &status, sizeof status));
  EXPECT_EQ(status.Kind, CrateOrderKind::OpeningStatus);
  EXPECT_EQ(status.Pieces, 9);

  dialog.DOpeningStatus->SetDayNumber(0);  // no date: the server refuses
  dialog.BtnOK->click();
  ASSERT_EQ(answers.texts.size(), 2u);
  EXPECT_EQ(answers.texts[1], LanText("¦Feil¦Failed"));
}

// The screens of the menu and of "BoxView" open with the command's member
// (second parameter) and period (third to fourth).
TEST_F(KasseForms, TheScreensOpenWithTheMemberAndPeriodTheyAreGiven) {
  const std::int32_t member = Member(1801, "Aas", "Ivar");
  TScreenArgs a;
  a.ViewType = 1002;
  a.ViewNo = 1;
  a.P1 = 1;
  a.P2 = member;
  // EncodeDayNumber takes the day first, so this is 1 March 2025.
  a.P3 = EncodeDayNumber(1, 3, 2025);
  a.P4 = EncodeDayNumber(31, 3, 2025);
  // The screen is opened by its registered name, the way a menu command does it, so the test also
  // covers the passing on of the arguments.
  auto* view = dynamic_cast<TKasseBestOversikt*>(OpenScreen("TKasseBestOversikt", nullptr, a));
  ASSERT_NE(view, nullptr);
  Settle();
  EXPECT_EQ(view->MemberFp(), member);
  EXPECT_EQ(view->Date1->GetDayNumber(), a.P3);
  EXPECT_EQ(view->Date2->GetDayNumber(), a.P4);
  EXPECT_EQ(view->EMedlem->GetStr(), "1801 Aas Ivar");
  delete view;

  TScreenArgs none;
  none.ViewType = 1003;
  none.ViewNo = 1001;
  auto* sums = dynamic_cast<TKasseSummerOversikt*>(OpenScreen("TKasseSummerOversikt", nullptr, none));
  ASSERT_NE(sums, nullptr);
  Settle();
  // Without a period in the arguments, the end date falls back to today.
  EXPECT_EQ(sums->Date2->GetDayNumber(), TodayDayNumber());
  delete sums;
  auto* dialog = OpenScreen("TKasseMakeOpeningStatus", nullptr, TScreenArgs{});
  EXPECT_NE(dynamic_cast<TKasseMakeOpeningStatus*>(dialog), nullptr);
  delete dialog;
}

// The packaging forms fit the screen in the three languages.
TEST_F(KasseForms, TheFormsFitTheScreen) {
  // The texts differ in length from language to language, so each form is built anew after the
  // language is set and then measured.
  for (int lan : {1, 2, 3}) {
    SCOPED_TRACE(lan);
    CurrentLan = lan;
    CrateOrderRecord r;
    orders_.InitRecord(&r);
    for (std::int32_t kind : {CrateOrderKind::Order, CrateOrderKind::Return,
                              CrateOrderKind::OpeningStatus}) {
      // The kind is all that changes between the rounds, and it picks the form to be checked.
      r.Kind = kind;
      auto* f = dynamic_cast<QWidget*>(orders_.OpenEditForm(nullptr, nullptr, 0, 0, &r, ""));
      ASSERT_NE(f, nullptr);
      f->show();
      Settle();
      // Each fault is added as a failure that does not stop the test, so one run reports every
      // fault in all the forms and languages.
      for (const TLayoutFault& fault : CheckFormLayout(f, f->objectName().toStdString(),
                                                       QRect(0, 0, 1366, 768)))
        ADD_FAILURE() << fault.Text();
      delete f;
    }
    WeighedCrateRecord k;
    crates_.InitRecord(&k);
    auto* e = dynamic_cast<QWidget*>(crates_.OpenEditForm(nullptr, nullptr, 0, 0, &k, ""));
    ASSERT_NE(e, nullptr);
    e->show();
    Settle();
    for (const TLayoutFault& fault : CheckFormLayout(e, "KasseVegdEdit", QRect(0, 0, 1366, 768)))
      ADD_FAILURE() << fault.Text();
    delete e;
    // The four windows are created after the language is set and have no parent, so the loop below
    // deletes each one once it has been checked.
    QWidget* views[] = {new TKasseBestOversikt(nullptr, &orders_, 1, 1, 0, 0, 0),
                        new TKasseSummerOversikt(nullptr, &orders_, 1003, 1001, 1, 0, 0, 0),
                        new TKasseVegdOversikt(nullptr, &crates_, 0),
                        new TKasseMakeOpeningStatus(nullptr, &orders_)};
    for (QWidget* v : views) {
      v->show();
      Settle();
      for (const TLayoutFault& fault :
           CheckFormLayout(v, v->objectName().toStdString(), QRect(0, 0, 1366, 768)))
        ADD_FAILURE() << fault.Text();
      delete v;
    }
  }
  // The language is global and the loop leaves it at 3, so it is set to 2 for whatever runs next.
  CurrentLan = 2;
}

}  // namespace
