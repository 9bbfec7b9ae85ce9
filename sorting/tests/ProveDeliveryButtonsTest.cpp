// The delivery screens' ways to the quality tests against a real
// StandInServer: the delivery form's "Tester" and the delivery overview's
// "Vis tester" open the test overview with that delivery's tests only (the
// form's over the last 300 days, the overview's since 2000), the filter
// bar hidden, 100 right of and 150 below the caller; a new test made there
// takes the delivery.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "deliveries/desk/LeveringOversikt.h"
#include "deliveries/receipt/LeveringEdit.h"
#include "deliveries/receipt/ReceiptScreens.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "products/MyPrisGruppe.h"
#include "products/MyVare.h"
#include "products/MyVareBook.h"
#include "sorting/MyProve.h"
#include "sorting/quality/ProveEdit.h"
#include "sorting/quality/ProveOversikt.h"
#include "sorting/quality/QualityScreens.h"
#include "records/sorting/SorteringRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/TestSupport.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// Seeds one member, two deliveries and four quality tests, then presses each button and compares
// the rows of the overview that opens with the seeded record numbers. The application opens that
// overview itself, so a screen observer catches it in opened_, where the shared check reads it.
// The tests differ in both delivery and age, so a lost delivery filter and a wrong start date each
// change the set of rows. LoginProfile and the observer outlive a single test, so BeforeClose has
// to undo both.
class ProveDeliveryButtons : public testsupport::AdminSession {
 protected:
  // The last three are generic views known by table name and record size, so they go into
  // TableList directly instead of being paired with a dB pointer.
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBVare, items_);
    UseTable(dBVareBookIn, bookIn_);
    UseTable(dBPrisGruppe, priceGroups_);
    UseTable(dBLevering, deliveries_);
    UseTable(dBProve, prove_);
    TableList.Add(&sortings_);
    TableList.Add(&pallets_);
    TableList.Add(&palletLines_);
  }
  // The profile is saved before its flags are overwritten. Seeding runs from member to deliveries
  // to tests, because each record holds the record number of the one before it.
  void AfterBind() override {
    savedProfile_ = LoginProfile;
    LoginProfile.MemberLogin = false;
    LoginProfile.ProducerLogin = false;
    LoginProfile.SubPacker = false;
    LoginProfile.StaffLogin = true;
    LoginProfile.SalesOrg.clear();
    RegisterReceiptScreens();
    RegisterQualityScreens();
    // Other screens pass through here too and are ignored. The lambda holds this, so it must be
    // unset before the fixture goes away.
    SetScreenObserver([this](const std::string& Name, bool, QWidget* Window) {
      if (Name == ProveOversiktScreen) opened_ = qobject_cast<TProveOversikt*>(Window);
    });
    auto m = std::make_unique<TMedlemRecord>();
    std::memset(m.get(), 0, sizeof *m);
    members_.InitRecord(m.get());
    m->MedlemsNr = 1001;
    m->EtterNavn.set("Aasen");
    ASSERT_TRUE(members_.WriteRecord(m.get()));
    member_ = m->Header.RecNo;
    delivery_ = Delivery(7001);
    other_ = Delivery(7002);
    // Ages of 10 and 400 days fall on either side of the form's 300-day limit, and both are later
    // than 2000. The next two tests are recent but belong to another delivery or to none, so only
    // the delivery filter can keep them out.
    recent_ = Test(delivery_, 10);
    old_ = Test(delivery_, 400);
    Test(other_, 5);
    Test(0, 2);
  }
  // The observer goes first, so that nothing reports to this fixture while the forms close.
  void BeforeClose() override {
    SetScreenObserver(nullptr);
    testsupport::CloseClientForms();
    TdBLevering::EditFormMaker().Reset();
    LoginProfile = savedProfile_;
  }

  // Returns the record number, which the tests link by; Nr is the number shown to users. A failed
  // write is reported with EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  std::int32_t Delivery(std::int32_t Nr) {
    auto l = std::make_unique<TLeveringRecord>();
    deliveries_.InitRecord(l.get());
    l->MedlemFp = member_;
    l->MedlemNr = 1001;
    l->ProdusentNavn.set("Aasen");
    l->LeveringNr = Nr;
    l->LeveringsDato = TodayDayNumber() - 1;
    l->DatoInn = TodayDayNumber() - 1;
    l->Hovedgruppe.set("EPLE");
    l->Undergruppe.set("AROMA");
    l->SalgsOrg.set("SS1");
    l->AntKasser = 10;
    EXPECT_TRUE(deliveries_.WriteRecord(l.get()));
    return l->Header.RecNo;
  }

  // DaysAgo counts back from today, and a DeliveryFp of 0 makes a test without a delivery.
  std::int32_t Test(std::int32_t DeliveryFp, std::int32_t DaysAgo) {
    TProveRecord r;
    prove_.InitRecord(&r);
    r.DatoProve = TodayDayNumber() - DaysAgo;
    r.Tittel.set("Prøve");
    r.TestGruppe.set("SKADE");
    r.HovedGruppe.set("EPLE");
    r.MedlemNr = 1001;
    r.LeveringFp = DeliveryFp;
    r.KgTot = 10;
    EXPECT_TRUE(prove_.WriteRecord(&r));
    return r.Header.RecNo;
  }

  // A set, so the overview's sort order does not matter.
  static std::set<std::int32_t> Fps(TProveOversikt* f) {
    std::set<std::int32_t> out;
    for (std::int32_t i = 0; i < f->View->LineCount(); ++i) out.insert(f->View->LineFp(i));
    return out;
  }

  // The opened overview: the delivery's tests from From to today, the
  // filter bar hidden, 150 below the caller.
  void ExpectTheDeliverysTests(QWidget* Caller, std::int32_t From,
                               const std::set<std::int32_t>& Expected) {
    // Must come first, as every check below goes through opened_.
    ASSERT_TRUE(opened_);
    EXPECT_EQ(opened_->DeliveryFp(), delivery_);
    EXPECT_EQ(opened_->Date1->GetDayNumber(), From);
    EXPECT_EQ(opened_->Date2->GetDayNumber(), TodayDayNumber());
    EXPECT_EQ(Fps(opened_), Expected);
    // isHidden looks at the bar's own flag, so a parent that is not shown cannot make this pass.
    EXPECT_TRUE(opened_->TopPanel->findChild<QWidget*>("FilterBar")->isHidden());
    // The vertical offset is exact, while the horizontal one is an upper limit: for a caller at
    // (60, 30), y must be 180 and x at most 160.
    EXPECT_EQ(opened_->y(), Caller->window()->y() + 150);
    EXPECT_LE(opened_->x(), Caller->window()->x() + 100);
  }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBVare items_{nullptr};
  TdBVareBookIn bookIn_{nullptr};
  TdBPrisGruppe priceGroups_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBProve prove_{nullptr};
  TdbView sortings_{nullptr, "Sortering", static_cast<std::int32_t>(sizeof(TSorteringRecord))};
  TdbView pallets_{nullptr, "Palle", PalleRecordSize};
  TdbView palletLines_{nullptr, "PalleItem", PalleItemRecordSize};
  TLoginProfile savedProfile_;
  // Turns null by itself when the overview is destroyed.
  QPointer<TProveOversikt> opened_;
  std::int32_t member_ = 0, delivery_ = 0, other_ = 0, recent_ = 0, old_ = 0;
};

TEST_F(ProveDeliveryButtons, TheDeliveryFormsTesterShowsItsTestsOfTheLast300Days) {
  QPointer<TLeveringEdit> f =
      dynamic_cast<TLeveringEdit*>(deliveries_.OpenEditFormByFp(nullptr, delivery_, 0, 0, ""));
  ASSERT_TRUE(f);
  // Moved before the click, since the overview's position is measured from here.
  f->move(60, 30);
  f->ShowForm();
  Settle();
  ASSERT_TRUE(f->BtnTester);
  ASSERT_TRUE(f->BtnTester->isEnabled());
  f->BtnTester->click();
  Settle();
  // The 400-day-old test of the same delivery must be missing here.
  ExpectTheDeliverysTests(f, TodayDayNumber() - 300, {recent_});

  // A new test made there takes the delivery.
  {
    testsupport::MessageAnswerer answers;
    opened_->DoAdd();
    Settle();
  }
  TProveEdit* e = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = qobject_cast<TProveEdit*>(w)) e = p;
  // The edit form may be a child of the overview rather than a window of its own, so both places
  // are searched.
  if (!e) e = opened_->findChild<TProveEdit*>();
  ASSERT_NE(e, nullptr);
  // These are the values Delivery() stored, with 7001 being the delivery's number and not its
  // record number.
  EXPECT_EQ(e->ELeveringNr->GetStr(), "7001");
  EXPECT_EQ(e->EMedlemNr->GetStr(), "1001");
  EXPECT_EQ(e->ESalgOrg->GetStr(), "SS1");
}

TEST_F(ProveDeliveryButtons, TheDeliveryOverviewsShowTestsShowsItsTestsSince2000) {
  TScreenArgs a;
  a.Table = &deliveries_;
  a.ViewType = LeveringView::ListType;
  a.ViewNo = 1;
  a.P1 = 1;
  a.Text = "1111AA";
  a.P3 = 40000;
  a.P4 = TodayDayNumber() + 10;
  QPointer<TLeveringOversikt> o = new TLeveringOversikt(nullptr, a);
  o->move(40, 20);
  o->show();
  Settle();
  // The marked line tells which delivery is meant, so it is set before the menu is made.
  testsupport::MarkLines(*o->View, {delivery_});
  o->ShowMenu();
  ASSERT_TRUE(o->LastMenu);
  QAction* show = o->LastMenu->findChild<QAction*>("ActVisTester");
  ASSERT_NE(show, nullptr);
  ASSERT_TRUE(show->isEnabled());
  show->trigger();
  o->LastMenu->close();
  Settle();
  // The early start date lets the 400-day-old test in, while the other delivery's test and the
  // unlinked one stay out.
  ExpectTheDeliverysTests(o, EncodeDayNumber(1, 1, 2000), {recent_, old_});
  // Created without a parent, so the test has to delete it, and does so while deliveries_, which
  // its arguments point to, still exists.
  delete o.data();
}

}  // namespace
