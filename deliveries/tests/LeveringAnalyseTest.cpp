// The delivery analyses against a real StandInServer, driven as a user
// does: the packaging list with its price per unit stored on the unit and
// the invoice orders made from it, the error overview by type, the gross
// value's year, sum and average, the stock's filter letters and sum, the
// discarded-kg transfer file against its golden copy, the weighing queue
// refreshed by its timer, and a grower's login seeing only its own lines.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "deliveries/LeveringAnalyse.h"
#include "deliveries/LeveringKgUtkast.h"
#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MyMedlem.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/deliveries/LeveringVegdRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/shell/TableCatalog.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/UrlCatcher.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// Stores members, units and deliveries, opens the analysis screens on them, and checks grids,
// sums, stored prices, orders and files after clicks and typing. The fixture fixes the clock at
// noon on 12 November 2024, so years and file dates chosen by the screens do not depend on the day
// of the run; a test may set another time, and TearDown removes it. Deliver reads the member back
// from its table, so a member has to be written before its deliveries. At adds 0.5 to a date value
// to give noon, and takes year, month, day, while EncodeDayNumber takes the day first.
double At(int Year, int Month, int Day) { return EncodeDateValue(Year, Month, Day) + 0.5; }

// Binary mode keeps each "\r\n" as it is, which the byte comparison needs. A file that cannot be
// opened gives an empty string and no error, so callers check that a file they rely on is not
// empty.
std::string ReadBytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The helpers return record numbers, which is also what the grids' lines are compared with. Forms
// opened by a test are closed or deleted by that test.
class LeveringAnalyse : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBLevering, deliveries_);
    UseTable(dBLeveringVegd, queue_);
    // The order table has no class of its own here. A plain TdbView with the catalog's name and
    // record size is put straight into the table list, so the orders a screen makes can be read
    // back.
    TableList.Add(&orders_);
  }
  void AfterBind() override {
    RegisterDeliveryAnalysisScreens();
    // The clock is set before the first record is written, so nothing in a test is dated by the
    // real day.
    SetClock([] { return At(2024, 11, 12); });
    memberA_ = Member(105, "Aasen", "Kari", "Z-105");
    memberB_ = Member(106, "Berg", "Per", "Z-106");
  }
  void TearDown() override {
    // The clock and the login profile are global, so both are reset before the base class tears
    // down; otherwise the next test would start with this one's time or login.
    SetClock({});
    LoginProfile = TLoginProfile{};
    AdminSession::TearDown();
  }
  std::int32_t Member(std::int32_t No, const std::string& Last, const std::string& First,
                      const std::string& SalesOrgNo) {
    auto m = std::make_unique<TMedlemRecord>();
    members_.InitRecord(m.get());
    m->MedlemsNr = No;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    m->ZidezoreveduzNr.set(SalesOrgNo);
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }
  // A delivery unit under a main group: its tare and its price per unit.
  std::int32_t Unit(const std::string& Main, const std::string& Code, double Tare, double Price) {
    // The unit hangs under its main group through MasterCategory and MasterCode. Its tare lies in
    // Real211 and its price per unit in Real217, two separate fields, and the price test checks
    // that storing one leaves the other alone.
    TFKRecord fk{};
    codes_.InitRecord(&fk);
    fk.Category.set("FI");
    fk.Code.set(Code);
    fk.Name.set(Code);
    fk.MasterCategory.set("F1");
    fk.MasterCode.set(Main);
    fk.Real211.set(Tare);
    fk.Real217.set(Price);
    EXPECT_TRUE(codes_.WriteRecord(&fk));
    return fk.Header.RecNo;
  }
  // Member is a record number. More runs after the defaults are set and before the write, so a
  // test can change any of them, for example give a delivery number of its own.
  std::int32_t Deliver(std::int32_t Member, double Date, const std::string& Main,
                       const std::string& Unit, double Units,
                       const std::function<void(TLeveringRecord&)>& More = {}) {
    auto l = std::make_unique<TLeveringRecord>();
    deliveries_.InitRecord(l.get());
    l->MedlemFp = Member;
    // The number and name are copied from the stored member. A test about a deleted member must
    // therefore make the delivery first and delete the member afterwards.
    TMedlemRecord m = Stored<TMedlemRecord>(members_, Member);
    l->MedlemNr = m.MedlemsNr;
    l->ProdusentNavn.set(m.EtterNavn.get() + " " + m.ForNavn.get());
    // The counter runs across all members, so no two deliveries share a number unless a test sets
    // it through More.
    l->LeveringNr = ++number_;
    l->Hovedgruppe.set(Main);
    l->Undergruppe.set("LAPINS");
    l->Enhet.set(Unit);
    l->AntKasser = Units;
    l->LeveringsDato = Date;
    if (More) More(*l);
    EXPECT_TRUE(deliveries_.WriteRecord(l.get()));
    return l->Header.RecNo;
  }
  // Text holds parts divided by bars: an empty first part, then the main group and the unit to
  // show. The result is null when the screen is of another type, so callers check it.
  TLeveringEmballasjeOversikt* OpenPackaging() {
    TScreenArgs a;
    a.Table = dBMedlem;
    a.ViewType = 1005;
    a.ViewNo = 1001;
    a.Text = "|MORELLER|HEIMEPK 5KG";
    auto* f = dynamic_cast<TLeveringEmballasjeOversikt*>(
        OpenScreen("TLeveringEmballasjeOversikt", nullptr, a));
    Settle();
    return f;
  }
  // A grower's own login of member Fp.
  void GrowerLogin(const std::string& Code, std::int32_t Fp) {
    const std::int32_t users = std::stoi(BindByName("USER").at(0));
    auto u = std::make_unique<TUserRecord>();
    std::memset(static_cast<void*>(u.get()), 0, sizeof *u);
    // The record is zeroed first, so the flag bit and the fields below are all that is set. The
    // password is built from Code, and the caller of AsUser has to spell the same text.
    u->Header.Flags = 1;
    u->Code.set(Code);
    u->Password.set(Code + "-Pw-1");
    u->Name.set(Code);
    u->Level = 3;
    u->LoginKind = LoginKindMember;
    u->LoginMemberRecNo = Fp;
    ASSERT_TRUE(link_->WriteRecord(users, u.get(), sizeof *u, 1));
  }

  // The error overview opened from its menu entry, set to 2024 on and to
  // the main group EPLE as a user types and chooses them.
  TLeveringErrorOversikt* OpenErrorsOfEple2024() {
    auto* f = dynamic_cast<TLeveringErrorOversikt*>(OpenScreen("TLeveringErrorOversikt", nullptr, {}));
    EXPECT_NE(f, nullptr);
    // EXPECT lets the function run on, so the null pointer is caught here before the fields are
    // used; the caller then stops on its own ASSERT.
    if (f == nullptr) return nullptr;
    Settle();
    testsupport::TypeOver(f->Date1, "01.01.2024");
    // The date is typed and the field then left, as a user does, so that the form takes the date
    // over before the main group is chosen.
    testsupport::LeaveField(f->Date1);
    testsupport::ChooseCode(f->FKHovedGruppe, "EPLE");
    return f;
  }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBLeveringVegd queue_{nullptr};
  TdbView orders_{nullptr, "Bestilling", CatalogRecordSize("Bestilling")};
  std::int32_t memberA_ = 0, memberB_ = 0, number_ = 0;
};

// Opened as the menu opens it (its first value the record mask 1), the
// period ends today, not on 31.12.1899.
TEST_F(LeveringAnalyse, PackagingOpenedFromTheMenuEndsItsPeriodToday) {
  TScreenArgs a;
  a.Table = dBMedlem;
  a.ViewType = 1005;
  a.ViewNo = 1001;
  a.P1 = 1;
  a.Text = "|MORELLER|HEIMEPK 5KG";
  auto* f = dynamic_cast<TLeveringEmballasjeOversikt*>(
      OpenScreen("TLeveringEmballasjeOversikt", nullptr, a));
  ASSERT_NE(f, nullptr);
  Settle();
  EXPECT_EQ(f->Date2->GetDayNumber(), TodayDayNumber());
  // The start must not lie after the end either, or the period could hold no delivery.
  EXPECT_LE(f->Date1->GetDayNumber(), f->Date2->GetDayNumber());
  f->close();
  Settle();
}

// Two deliveries of the chosen unit make one line, 30 + 10 = 40 units at 25 each = 1000, and the
// 99 units of KASSE are left out. At the new price of 27,5 the same 40 units give 1100.
TEST_F(LeveringAnalyse, PackagingPricesPerUnitAndStoresThePriceBesideTheTare) {
  const std::int32_t unit = Unit("MORELLER", "HEIMEPK 5KG", 0.4, 25);
  Deliver(memberA_, At(2024, 7, 2), "MORELLER", "HEIMEPK 5KG", 30);
  Deliver(memberA_, At(2024, 7, 9), "MORELLER", "HEIMEPK 5KG", 10);
  Deliver(memberA_, At(2024, 7, 9), "MORELLER", "KASSE", 99);
  TLeveringEmballasjeOversikt* f = OpenPackaging();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(testsupport::LineFps(*f->View), std::vector<std::int32_t>{memberA_});
  EXPECT_EQ(f->View->Cell(0, 3), "40");
  EXPECT_DOUBLE_EQ(std::stod(f->View->Cell(0, 4)), 1000.0);
  EXPECT_DOUBLE_EQ(f->EKr->GetFloat(), 25.0);
  // The price cannot be stored right after opening; the update button has to be clicked first.
  EXPECT_FALSE(f->BtnPris->isEnabled());

  // Kept so that the tare can be compared byte for byte after the price is stored.
  const TFKRecord before = Stored<TFKRecord>(codes_, unit);
  // A new price per unit: "Oppdater" lets "Pris" store it on the unit.
  QTest::mouseClick(f->BtnUpdate, Qt::LeftButton);
  Settle();
  ASSERT_TRUE(f->BtnPris->isEnabled());
  testsupport::TypeOver(f->EKr, "27,5");
  QTest::mouseClick(f->BtnPris, Qt::LeftButton);
  Settle();
  const TFKRecord stored = Stored<TFKRecord>(codes_, unit);
  EXPECT_DOUBLE_EQ(stored.Real217.get(), 27.5);
  EXPECT_EQ(std::memcmp(&stored.Real211, &before.Real211, sizeof stored.Real211), 0)
      << "the tare stays the weighing's";
  EXPECT_DOUBLE_EQ(std::stod(f->View->Cell(0, 4)), 1100.0);
  EXPECT_DOUBLE_EQ(f->EKr->GetFloat(), 27.5);

  // Letters are no price: nothing is stored and the text stays.
  ui_.Messages.clear();
  testsupport::PasteOver(f->EKr, "abc");
  QTest::mouseClick(f->BtnPris, Qt::LeftButton);
  Settle();
  EXPECT_DOUBLE_EQ(Stored<TFKRecord>(codes_, unit).Real217.get(), 27.5);
  EXPECT_EQ(f->EKr->text().toStdString(), "abc");
  EXPECT_FALSE(ui_.Messages.empty());
  delete f;
}

// The four members cover the four outcomes: 40 and 8 units give an order each, 0 units is left out
// and reported, and a member who can no longer be read gives no order. The first question still
// counts all 4 lines.
TEST_F(LeveringAnalyse, InvoiceBasisMakesOneOrderPerReadableMemberWithUnits) {
  Unit("MORELLER", "HEIMEPK 5KG", 0.4, 25);
  Deliver(memberA_, At(2024, 7, 2), "MORELLER", "HEIMEPK 5KG", 40);
  Deliver(memberB_, At(2024, 7, 3), "MORELLER", "HEIMEPK 5KG", 8);
  const std::int32_t memberC = Member(107, "Dahl", "Ola", "");
  Deliver(memberC, At(2024, 7, 3), "MORELLER", "HEIMEPK 5KG", 0);
  const std::int32_t memberGone = Member(108, "Eik", "Siv", "");
  Deliver(memberGone, At(2024, 7, 4), "MORELLER", "HEIMEPK 5KG", 4);
  // Deleted before the screen is opened. The delivery stays, so its line is still in the list, but
  // there is no member to make an order for.
  ASSERT_TRUE(members_.DeleteRecord(memberGone, 0, 0, 0, ""));
  TLeveringEmballasjeOversikt* f = OpenPackaging();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->View->LineCount(), 4);

  ui_.Messages.clear();
  // The answers are used in the order the dialogs come: yes to making the records, then OK to the
  // notice about the line left out.
  ui_.Answers = {mrYes, mrOk};
  QTest::mouseClick(f->BtnExport, Qt::LeftButton);
  Settle();
  // Exactly two messages, so the deleted member is passed over without a message of its own. The
  // check also guards the two indexes below.
  ASSERT_EQ(ui_.Messages.size(), 2u);
  EXPECT_EQ(ui_.Messages[0].text, "Make invoice records for 4 lines");
  EXPECT_EQ(ui_.Messages[1].text, "1 lines without a count were left out");

  auto* overview = dynamic_cast<TViewForm*>(f->OrderOverview());
  ASSERT_NE(overview, nullptr);
  const std::vector<std::int32_t> made = testsupport::LineFps(*overview->View);
  ASSERT_EQ(made.size(), 2u) << "one order per readable member with units";
  const TBestillingRecord a = Stored<TBestillingRecord>(orders_, made[0]);
  EXPECT_EQ(a.KundeNr, 105);
  EXPECT_EQ(a.MedlemFp, memberA_);
  EXPECT_EQ(a.KundeNavn.get(), "Aasen Kari");
  EXPECT_EQ(a.BestillingType, BestillingDirect);
  EXPECT_DOUBLE_EQ(a.Antall, 40);
  EXPECT_DOUBLE_EQ(a.AntallPakket, 40);
  EXPECT_DOUBLE_EQ(a.Pris, 25);
  // 40 units at 25 each give 1000; the second order below has 8 units and gives 200.
  EXPECT_DOUBLE_EQ(a.Belop, 1000);
  EXPECT_DOUBLE_EQ(a.MvaProsent, 25);
  EXPECT_EQ(a.AnnenVare, 1);
  EXPECT_EQ(a.VareTekst.get(), "Emballasje MORELLER HEIMEPK 5KG");
  EXPECT_EQ(a.Enhet.get(), "Komplett");
  EXPECT_EQ(a.Anmerkning.get(), "Generert frå antall leverte kassar");
  EXPECT_EQ(a.LevertAv.get(), "Lager");
  // The order date may carry a time of day, and the cast drops that fraction before the days are
  // compared.
  EXPECT_EQ(static_cast<std::int32_t>(a.BestillingsDato), EncodeDayNumber(12, 11, 2024));
  const TBestillingRecord b = Stored<TBestillingRecord>(orders_, made[1]);
  EXPECT_EQ(b.KundeNr, 106);
  EXPECT_DOUBLE_EQ(b.Belop, 200);

  // "No" makes nothing.
  ui_.Answers = {mrNo};
  QTest::mouseClick(f->BtnExport, Qt::LeftButton);
  Settle();
  // The count is still 2, so the refused question added no orders to those already made.
  EXPECT_EQ(overview->View->LineCount(), 2);
  delete f;
}

// One delivery has an empty unit and the other has KASSE; only the first may be listed.
TEST_F(LeveringAnalyse, ErrorTypeBoxMissingAsksView1115AndListsTheDelivery) {
  const std::int32_t noUnit = Deliver(memberA_, At(2024, 8, 1), "EPLE", "", 5);
  Deliver(memberA_, At(2024, 8, 1), "EPLE", "KASSE", 5);
  auto* f = OpenErrorsOfEple2024();
  ASSERT_NE(f, nullptr);
  // The position is checked before it is chosen, so a shorter list stops the test here and does
  // not select nothing.
  ASSERT_GT(f->CErrorType->count(), 13);
  EXPECT_EQ(f->CErrorType->itemText(0).toStdString(), "All errors");
  testsupport::ChooseIndex(f->CErrorType, 13);
  Settle();
  // The position in the list decides the view that is asked: 13 gives 1115 here, and 20 gives 1122
  // in the duplicate test.
  EXPECT_EQ(f->View->ViewCtl.OversiktNr, 1115);
  EXPECT_EQ(testsupport::LineFps(*f->View), std::vector<std::int32_t>{noUnit});
  delete f;
}

// Each grower numbers his deliveries in his own series: two growers'
// delivery 3 is no duplicate; the same grower's number 5 twice is.
TEST_F(LeveringAnalyse, ADuplicateNumberIsTheSameGrowersNumberTwice) {
  // Returns a function that puts Nr over the number Deliver has counted up. Nr is captured by
  // value because the inner function is used after the outer call has returned.
  const auto numbered = [](std::int32_t Nr) { return [Nr](TLeveringRecord& l) { l.LeveringNr = Nr; }; };
  Deliver(memberA_, At(2024, 8, 1), "EPLE", "KASSE", 5, numbered(3));
  Deliver(memberB_, At(2024, 8, 1), "EPLE", "KASSE", 5, numbered(3));
  const std::int32_t first = Deliver(memberA_, At(2024, 8, 2), "EPLE", "KASSE", 5, numbered(5));
  const std::int32_t second = Deliver(memberA_, At(2024, 8, 3), "EPLE", "KASSE", 5, numbered(5));
  Deliver(memberB_, At(2024, 8, 3), "EPLE", "KASSE", 5, numbered(6));
  auto* f = OpenErrorsOfEple2024();
  ASSERT_NE(f, nullptr);
  ASSERT_GT(f->CErrorType->count(), 20);
  EXPECT_EQ(f->CErrorType->itemText(20).toStdString(), "Delivery no duplicate");
  testsupport::ChooseIndex(f->CErrorType, 20);
  Settle();
  EXPECT_EQ(f->View->ViewCtl.OversiktNr, 1122);
  std::vector<std::int32_t> listed = testsupport::LineFps(*f->View);
  // The test is about which deliveries are listed and not their order, so the record numbers are
  // sorted before they are compared.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::int32_t>{first, second}));
  delete f;
}

// In March 2024 the screen opens on 2023 and in November on 2024. The sums then use amounts of
// 100, 200 and 300 from 2023: 600 in all and 600 / 3 = 200 on average.
TEST_F(LeveringAnalyse, GrossValueOpensOnLastYearBeforeOctoberAndSumsTheBodyLines) {
  struct TCase {
    double Now;
    const char* Year;
  } cases[] = {{At(2024, 3, 15), "2023"}, {At(2024, 11, 15), "2024"}};
  for (const TCase& c : cases) {
    SetClock([now = c.Now] { return now; });
    auto* f = dynamic_cast<TSumBruttoLevering2*>(OpenScreen("TSumBruttoLevering2", nullptr, {}));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->CYear->currentText().toStdString(), c.Year);
    delete f;
  }
  // Back to March, so that the next form opens on 2023, the year of the three deliveries below.
  SetClock([] { return At(2024, 3, 15); });
  const std::int32_t memberC = Member(107, "Dahl", "Ola", "");
  int i = 0;
  for (std::int32_t m : {memberA_, memberB_, memberC}) {
    const double kr = 100.0 * ++i;
    Deliver(m, At(2023, 9, 1), "EPLE", "KASSE", 1, [kr](TLeveringRecord& l) { l.BelopAvregnet = kr; });
  }
  // This amount belongs to 2024 and must stay out of the first sum. With 2024 chosen it is the
  // only line, so the sum and the average are both 999.
  Deliver(memberA_, At(2024, 1, 10), "EPLE", "KASSE", 1, [](TLeveringRecord& l) { l.BelopAvregnet = 999; });
  auto* f = dynamic_cast<TSumBruttoLevering2*>(OpenScreen("TSumBruttoLevering2", nullptr, {}));
  ASSERT_NE(f, nullptr);
  Settle();
  EXPECT_EQ(f->View->LineCount(), 3);
  EXPECT_EQ(f->LSum->text().toStdString(), "Sum = 600, Snitt = 200 Kr");
  testsupport::ChooseIndex(f->CYear, f->CYear->findText("2024"));
  Settle();
  EXPECT_EQ(f->LSum->text().toStdString(), "Sum = 999, Snitt = 999 Kr");
  delete f;
}

// All three deliveries count at first: 1000 + 500 + 250 = 1750. With the two boxes clicked off,
// the 250 goes because it is home-packed and the 500 because it is not ecological, which leaves
// 1000.
TEST_F(LeveringAnalyse, StockFilterFollowsTheTickedBoxesAndSumsTheKg) {
  const auto inStore = [](double Kg, bool HomePacked, bool Eco) {
    return [=](TLeveringRecord& l) {
      l.KgVegd = Kg;
      l.DatoInn = At(2024, 8, 2);
      l.HjemmePakket = HomePacked;
      l.Okologisk = Eco;
    };
  };
  Deliver(memberA_, At(2024, 8, 1), "EPLE", "KASSE", 1, inStore(1000, false, true));
  Deliver(memberB_, At(2024, 8, 1), "EPLE", "KASSE", 1, inStore(500, false, false));
  Deliver(memberB_, At(2024, 8, 1), "EPLE", "KASSE", 1, inStore(250, true, true));
  auto* f = dynamic_cast<TLeveringBeholdningPrUndersort*>(
      OpenScreen("TLeveringBeholdningPrUndersort", nullptr, {}));
  ASSERT_NE(f, nullptr);
  Settle();
  testsupport::ChooseCode(f->FKHovedGruppe, "EPLE");
  Settle();
  EXPECT_EQ(f->LSum->text().toStdString(), "1 750 kg");
  // Both boxes are ticked when the screen opens, as the full sum above shows, so these clicks take
  // the ticks away.
  QTest::mouseClick(f->CHeimepakka, Qt::LeftButton);
  QTest::mouseClick(f->CNonEco, Qt::LeftButton);
  Settle();
  // The filter letters stand before the first bar of the view's text argument, so only that part
  // is compared.
  EXPECT_EQ(f->View->ViewCtl.AStr.substr(0, 3), "SE|");
  EXPECT_EQ(f->LSum->text().toStdString(), "1 000 kg");
  delete f;
}

TEST_F(LeveringAnalyse, TransferFileMatchesItsGoldenCopyAndNeedsTheItemNumber) {
  TFKRecord org{};
  codes_.InitRecord(&org);
  org.Category.set("SS");
  org.Code.set("ZADO");
  org.Name.set("ZADO");
  org.Str223.set("4711");
  ASSERT_TRUE(codes_.WriteRecord(&org));
  // Only the discarded kg vary. The second delivery has none, and the list below still shows it.
  const auto sorted = [](double Discarded) {
    return [=](TLeveringRecord& l) {
      l.SalgsOrg.set("ZADO");
      l.KgVegd = 5000;
      l.KgSortert = 4800;
      l.KgVrak = Discarded;
    };
  };
  const std::int32_t a = Deliver(memberA_, At(2024, 9, 18), "EPLE", "KASSE", 1, sorted(1234));
  const std::int32_t b = Deliver(memberB_, At(2024, 9, 19), "EPLE", "KASSE", 1, sorted(0));
  testsupport::UrlCatcher shown;
  // Qt now sends every file address to the catcher's open slot, so the test can see that the
  // folder was asked for without a file window opening.
  QDesktopServices::setUrlHandler("file", &shown, "open");

  auto* f = dynamic_cast<TBAMA_Overfor_KgUtkast*>(OpenScreen("TBAMA_Overfor_KgUtkast", nullptr, {}));
  ASSERT_NE(f, nullptr);
  f->show();
  Settle();
  testsupport::ChooseCode(f->FKHovedGruppe, "EPLE");
  testsupport::ChooseCode(f->FKSalgOrg, "ZADO");
  Settle();
  ASSERT_EQ(testsupport::LineFps(*f->View1), (std::vector<std::int32_t>{a, b}));
  testsupport::TypeOver(f->EAnmerk, "Uke 38");
  // A plain click marks the first line alone, and the click with Ctrl adds the second, so both are
  // marked for the file.
  testsupport::ClickLine(*f->View1, a);
  testsupport::ClickLine(*f->View1, b, Qt::ControlModifier);

  // Without the wholesaler's item number no file is made.
  ui_.Messages.clear();
  QTest::mouseClick(f->BtnLagFil, Qt::LeftButton);
  Settle();
  ASSERT_EQ(ui_.Messages.size(), 1u);
  // The message must name the missing setting, so the user can tell what to fill in.
  EXPECT_NE(ui_.Messages[0].text.find("UtkastVarenr"), std::string::npos) << ui_.Messages[0].text;
  EXPECT_TRUE(f->LastFile().empty());

  std::filesystem::create_directories(LocalPath("CONFIG"));
  // The stream is a temporary that closes at the end of this statement, so the setting is on disk
  // before the next click. The form is already open and must therefore read it when the file is
  // made.
  std::ofstream(LocalPath("CONFIG/Installation.cfg"), std::ios::binary) << "UtkastVarenr=123456\r\n";
  QTest::mouseClick(f->BtnLagFil, Qt::LeftButton);
  Settle();
  ASSERT_FALSE(f->LastFile().empty());
  // The date in the name comes from the fixed clock. What follows the space is left open, so only
  // this part of the path is searched for.
  EXPECT_NE(f->LastFile().find("/AVREKNING/GH-Utkast_2024-11-12 "), std::string::npos)
      << f->LastFile();
  const std::string golden = ReadBytes(BRIM_SOURCE_ROOT "/deliveries/tests/data/GH-Utkast.golden.txt");
  // ReadBytes gives an empty string for a file it cannot open, so a missing golden copy is told
  // apart from a wrong transfer file.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(ReadBytes(f->LastFile()), golden);
  EXPECT_FALSE(shown.urls.empty()) << "the folder is shown";

  // With no line marked the file holds the header line alone.
  f->View1->UnselectAll();
  QTest::mouseClick(f->BtnLagFil, Qt::LeftButton);
  Settle();
  // The expected text runs up to and including the first line break; the + 2 keeps its two
  // characters.
  EXPECT_EQ(ReadBytes(f->LastFile()), golden.substr(0, golden.find("\r\n") + 2));
  // The catcher is a local object, so Qt must let go of it before the test ends.
  QDesktopServices::unsetUrlHandler("file");
  delete f;
}

TEST_F(LeveringAnalyse, TheWeighingQueueIsAskedAgainOnEveryTickOfItsTimer) {
  const auto queue = [&](const std::string& Machine, double Time, std::int32_t Crates) {
    auto q = std::make_unique<TLeveringVegdRecord>();
    queue_.InitRecord(q.get());
    q->Maskin.set(Machine);
    q->KoeTid = Time;
    q->Kasser = Crates;
    // The delivery is written first, inside this assignment, because the queue entry needs its
    // record number.
    q->LeveringFp = Deliver(memberA_, At(2024, 11, 12), "EPLE", "KASSE", Crates);
    EXPECT_TRUE(queue_.WriteRecord(q.get()));
  };
  queue("M1", At(2024, 11, 12), 4);
  // This timer is never started. The form is given it in place of its own, so the refresh runs
  // when the test says so and not after a wait. It is declared before the form and outlives it.
  QTimer ticks;
  auto* f = new TLeveringVegdOversikt(nullptr, &ticks);
  f->show();
  testsupport::ChooseCode(f->FKMaskin, "M1");
  Settle();
  EXPECT_EQ(f->View1->LineCount(), 1);
  // Refreshes are compared with this count, so those made while opening the form and choosing the
  // machine do not matter.
  const int before = f->Refreshes();
  queue("M1", At(2024, 11, 12) + 0.01, 6);
  queue("M2", At(2024, 11, 12), 9);
  EXPECT_EQ(f->View1->LineCount(), 1) << "nothing changes between ticks";
  // The timeout signal is private to QTimer and cannot be emitted from here, so it is invoked by
  // name. The direct connection runs it at once, before the next line.
  QMetaObject::invokeMethod(&ticks, "timeout", Qt::DirectConnection);
  Settle();
  EXPECT_EQ(f->Refreshes(), before + 1);
  EXPECT_EQ(f->View1->LineCount(), 2) << "the tick brings the new entry of this machine only";
  delete f;

  // The form's own timer ticks every 2 seconds while it is open.
  auto* own = new TLeveringVegdOversikt(nullptr);
  // With no timer passed in, the form uses Timer1, which must already be running once the form is
  // built.
  EXPECT_EQ(own->Timer1->interval(), 2000);
  EXPECT_TRUE(own->Timer1->isActive());
  delete own;
}

// Both members have deliveries of the unit, so a list that ignored the login would show two lines.
TEST_F(LeveringAnalyse, AGrowersLoginSeesOnlyItsOwnPackagingLine) {
  Unit("MORELLER", "HEIMEPK 5KG", 0.4, 25);
  Deliver(memberA_, At(2024, 7, 2), "MORELLER", "HEIMEPK 5KG", 40);
  Deliver(memberB_, At(2024, 7, 3), "MORELLER", "HEIMEPK 5KG", 8);
  GrowerLogin("aasen", memberA_);
  ASSERT_TRUE(AsUser("aasen", "aasen-Pw-1", [&] {
    // The profile is filled in by hand inside the other user's session, before the screen is
    // opened, so that the screen finds a member's login from the start.
    LoginProfile.MemberLogin = true;
    LoginProfile.MemberFp = memberA_;
    TLeveringEmballasjeOversikt* f = OpenPackaging();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(testsupport::LineFps(*f->View), std::vector<std::int32_t>{memberA_});
    // isHidden is true only for a widget that was itself hidden, whereas a check on visibility
    // would also pass if the whole window were not shown.
    EXPECT_TRUE(f->BtnPris->isHidden()) << "prices are the office's";
    EXPECT_TRUE(f->BtnExport->isHidden()) << "invoice orders are the office's";
    delete f;
  }));
}

}  // namespace
