// The sales graph against a real StandInServer: the years and weeks it
// opens with, weeks 10-20 per week and accumulated, the series title with
// the year's whole total, the clipboard text against a golden text, the
// picture on the clipboard, "Lag PDF" read back from its PDF, a click on a
// year's line opening that year's orders; and the server's kroner per week,
// which a member's own login gets for its own orders only, whatever it asks.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemSearch.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "orders/OrderScreens.h"
#include "orders/sales/BestillingKrGraf.h"
#include "platform/charts/ChartWidget.h"
#include "products/MyVare.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/products/VareRecord.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UViewForm.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Settle;

// Checks the kroner-per-week graph by seeding a few orders with known amounts and comparing what
// the form, its clipboard output, its PDF and SalgKrPerWeek give with sums worked out by hand.
// AfterBind writes the members, items and orders through the bound tables, so a changed amount
// there shifts expected totals in several tests. The tests open the form with Open, drive its
// combos with Choose and read the series from Chart1. The clock and LoginProfile are shared by the
// whole program, so BeforeClose puts them back after each test.
std::string ReadBytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The golden texts lie in the source tree, so a rewritten one replaces the stored file itself.
std::string Golden(const std::string& Name) {
  return std::string(BRIM_SOURCE_ROOT) + "/orders/sales/tests/golden/" + Name;
}

// The Wednesday of ISO week Week of 2026 (week 1 begins on Monday 29
// December 2025).
double Wednesday2026(int Week) { return EncodeDateValue(2025, 12, 31) + 7.0 * (Week - 1) + 0.5; }

class SalesGraph : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, members_);
    UseTable(dBVare, items_);
    UseTable(dBBestilling, orders_);
  }
  void AfterBind() override {
    savedProfile_ = LoginProfile;
    // Noon on a fixed day in December 2026: the years the form opens with, 2025 and 2026, then do
    // not depend on the day the test runs.
    SetClock([] { return EncodeDateValue(2026, 12, 16) + 0.5; });
    RegisterOrders();
    kari_ = Member(42, "Nordmann", "Kari");
    ola_ = Member(7, "Berg", "Ola");
    apple_ = Item("Eple Aroma", "FRUKT", "EPLE");
    juice_ = Item("Eplemost", "SAFT", "");
    // Kari: weeks 9, 10, 15, 20 and 21 of 2026 and week 30 of 2025.
    const double kari[][2] = {{9, 100}, {10, 200}, {15, 300.5}, {20, 400}, {21, 500}};
    // The week shares an array with the amount and is therefore a double. Week 10 gives 31
    // December 2025 plus 63 days, Wednesday 4 March 2026 at noon, well inside its week.
    for (const auto& k : kari) Deliver(kari_, apple_, Wednesday2026(static_cast<int>(k[0])), k[1]);
    Deliver(kari_, apple_, EncodeDateValue(2025, 7, 23) + 0.5, 50);
    // Ola: week 10, and juice in week 11; an order not delivered.
    Deliver(ola_, apple_, Wednesday2026(10), 1000);
    // The only order in group SAFT and the only one in week 11, so that week shows whether a group
    // filter works.
    Deliver(ola_, juice_, Wednesday2026(11), 70);
    // Day 0 means not delivered. The amount is larger than all the others together, so it would
    // stand out in a total that counted it.
    Deliver(ola_, apple_, 0, 9999);
  }
  // The forms are closed first, while the profile and the clock they were opened with still hold.
  void BeforeClose() override {
    testsupport::CloseClientForms();
    LoginProfile = savedProfile_;
    SetClock(nullptr);
  }

  // Returns the record number, which WriteRecord has put into the header, and not the member
  // number. Orders point to the record number through MedlemFp, while SalgKrPerWeek is asked with
  // the member number.
  std::int32_t Member(std::int32_t No, const char* Last, const char* First) {
    TMedlemRecord m{};
    members_.InitRecord(&m);
    m.MedlemsNr = No;
    m.EtterNavn.set(Last);
    m.ForNavn.set(First);
    EXPECT_TRUE(members_.WriteRecord(&m));
    return m.Header.RecNo;
  }
  // Main and Sub are the two groups the graph can filter by; Sub may be empty, as for the juice.
  // Returns the record number for VareFp.
  std::int32_t Item(const char* Name, const char* Main, const char* Sub) {
    TVareRecord v{};
    items_.InitRecord(&v);
    v.Navn.set(Name);
    v.HovedGruppe.set(Main);
    v.UnderGruppe.set(Sub);
    EXPECT_TRUE(items_.WriteRecord(&v));
    return v.Header.RecNo;
  }
  // Stores one order line. The order date is three days before delivery, so a Wednesday delivery
  // was ordered on the Sunday of the week before: an amount placed by order date would land one
  // week too early. An undelivered order gets a fixed order date instead of a day before 0.
  void Deliver(std::int32_t MemberFp, std::int32_t ItemFp, double Delivered, double Amount) {
    TBestillingRecord o{};
    orders_.InitRecord(&o);
    o.MedlemFp = MemberFp;
    o.VareFp = ItemFp;
    o.BestillingsDato = Delivered > 0 ? Delivered - 3 : EncodeDateValue(2026, 3, 1);
    o.LevertDato = Delivered;
    o.Antall = o.AntallPakket = 1;
    o.Pris = o.Belop = Amount;
    EXPECT_TRUE(orders_.WriteRecord(&o));
  }

  // Returns null when the screen does not open as this form. The failure is recorded here, but the
  // test runs on, so each caller asserts on the pointer before using it.
  TBestillingKrGraf* Open() {
    auto* g = dynamic_cast<TBestillingKrGraf*>(OpenScreen("TBestillingKrGraf", nullptr, {}));
    EXPECT_NE(g, nullptr);
    Settle();
    return g;
  }
  // Chooses by the text shown, so a test does not depend on positions in the list. A missing text
  // ends only this helper; the test itself goes on with the old choice.
  static void Choose(QComboBox* Box, const std::string& Text) {
    const int i = Box->findText(QString::fromStdString(Text));
    ASSERT_GE(i, 0) << Text;
    testsupport::ChooseIndex(Box, i);
    Settle();
  }
  static std::vector<double> Xs(const TChartSeries& S) {
    std::vector<double> out;
    for (const auto& p : S.Points) out.push_back(p.X);
    return out;
  }

  TLoginProfile savedProfile_;
  TdBMedlem members_{nullptr};
  TdBVare items_{nullptr};
  TdBBestilling orders_{nullptr};
  // Record numbers given when the records are written, not the member numbers 42 and 7.
  std::int32_t kari_ = 0, ola_ = 0, apple_ = 0, juice_ = 0;
};

TEST_F(SalesGraph, ItOpensOnLastYearToThisYearForEveryCustomer) {
  TBestillingKrGraf* g = Open();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->ComboYear1->itemText(0).toStdString(), "2006");
  EXPECT_EQ(g->ComboYear1->currentText().toStdString(), "2025");
  EXPECT_EQ(g->ComboYear2->currentText().toStdString(), "2026");
  EXPECT_EQ(g->ComboWeek1->currentText().toStdString(), "1");
  // 2026 begins on a Thursday and so has 53 ISO weeks.
  EXPECT_EQ(g->ComboWeek2->currentText().toStdString(), "53");
  EXPECT_EQ(g->EMedlem->text().toStdString(), "Select customer");
  // 0 stands for every customer.
  EXPECT_EQ(g->CustomerNo(), 0);
  const auto& series = g->Chart1->Chart().Series;
  ASSERT_EQ(series.size(), 2u);
  EXPECT_EQ(series[0].Title, "2025 " + FloatGroupedText(0, 50) + " kr");
  // Kari's 100 + 200 + 300.5 + 400 + 500 and Ola's 1000 + 70; the undelivered 9999 is not in it.
  EXPECT_EQ(series[1].Title, "2026 " + FloatGroupedText(0, 2570.5) + " kr");
  EXPECT_EQ(series[1].Tag, 2026);
  // Weeks without deliveries have a point too: only six weeks of 2026 have any.
  EXPECT_EQ(series[1].Points.size(), 53u);
  EXPECT_EQ(g->Chart1->Chart().Title, "Kr levert pr uke");
}

TEST_F(SalesGraph, WeeksTenToTwentyPerWeekAndAccumulatedWithTheClipboardText) {
  TBestillingKrGraf* g = Open();
  ASSERT_NE(g, nullptr);
  // The last year is already 2026, so the range shrinks to one year and one series.
  Choose(g->ComboYear1, "2026");
  Choose(g->ComboWeek1, "10");
  Choose(g->ComboWeek2, "20");
  const auto& series = g->Chart1->Chart().Series;
  ASSERT_EQ(series.size(), 1u);
  std::vector<double> weeks;
  for (int w = 10; w <= 20; ++w) weeks.push_back(w);
  EXPECT_EQ(Xs(series[0]), weeks);
  EXPECT_EQ(series[0].Points[0].Y, 1200);   // week 10: Kari 200 + Ola 1000
  EXPECT_EQ(series[0].Points[1].Y, 70);     // week 11: Ola's juice
  EXPECT_EQ(series[0].Points[0].Label, "10");
  // The title holds the total of all 53 weeks.
  EXPECT_EQ(series[0].Title, "2026 " + FloatGroupedText(0, 2570.5) + " kr");

  QTest::mouseClick(g->BtnCopyClipBoardText, Qt::LeftButton);
  const std::string text = QApplication::clipboard()->text().toStdString();
  // With the variable set, the copied text becomes the golden before it is compared, so that run
  // passes on its own output; the rewritten file has to be read through by hand.
  if (std::getenv("BRIMVALDEN_WRITE_GOLDEN"))
    std::ofstream(Golden("KrGraf_2026.txt"), std::ios::binary) << text;
  EXPECT_EQ(text, ReadBytes(Golden("KrGraf_2026.txt")));

  // Accumulated: week 10 starts with the sum of weeks 1 to 10.
  QTest::mouseClick(g->CAccumulert, Qt::LeftButton, Qt::NoModifier,
                    QPoint(8, g->CAccumulert->height() / 2));
  Settle();
  // The click was aimed at the box at the left edge of the control; this makes sure it hit before
  // the sums are read.
  ASSERT_TRUE(g->CAccumulert->isChecked());
  EXPECT_EQ(g->Chart1->Chart().Title, "Akkumulert kr levert");
  const auto& acc = g->Chart1->Chart().Series[0];
  EXPECT_EQ(Xs(acc), weeks);
  // Week 9's 100 is included although the range starts at week 10: 100 + 1200.
  EXPECT_EQ(acc.Points.front().Y, 1300);
  // Ends at week 20 with 2070.5; the 500 of week 21 lies outside the range.
  EXPECT_EQ(acc.Points.back().Y, 100 + 1200 + 70 + 300.5 + 400);

  // The picture goes to the clipboard as an image of the chart.
  QApplication::clipboard()->clear();
  // The clipboard was emptied just before, so the text copied earlier cannot be taken for a
  // result.
  QTest::mouseClick(g->BtnCopyClipBoardBMP, Qt::LeftButton);
  const QImage image = QApplication::clipboard()->image();
  EXPECT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), g->Chart1->size());

  // "Fra" after "Til": no line, the text only the headings.
  Choose(g->ComboYear1, "2026");
  Choose(g->ComboYear2, "2025");
  EXPECT_TRUE(g->Chart1->Chart().Series.empty());
  QTest::mouseClick(g->BtnCopyClipBoardText, Qt::LeftButton);
  // The expected heading runs over weeks 1 to 53, although weeks 10 to 20 were chosen earlier in
  // this test. Each number is followed by a tab, the last one too.
  std::string head = "Kr pr uke \r\nUke\t";
  for (int w = 1; w <= 53; ++w) head += std::to_string(w) + "\t";
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), head + "\r\n");
}

TEST_F(SalesGraph, LagPdfGivesALandscapePageWithTheChart) {
  TBestillingKrGraf* g = Open();
  ASSERT_NE(g, nullptr);
  Choose(g->ComboYear1, "2026");
  QTest::mouseClick(g->BtnPDF, Qt::LeftButton);
  Settle();
  const auto previews = testsupport::OpenWindows<TPrint>();
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_TRUE(previews[0]->isVisible());
  // The folder must exist before the PDF is saved into it.
  fs::create_directories(work_.file("TMP"));
  const std::string pdf = work_.file("TMP/krgraf.pdf");
  ASSERT_TRUE(previews[0]->Document->SavePdf(QString::fromStdString(pdf)));
  pdftest::Keep(pdf);
  EXPECT_EQ(pdftest::PdfPages(pdf), 1);
  const auto [w, h] = pdftest::PdfPageSizeMm(pdf);
  EXPECT_GT(w, h) << "landscape";
  const std::string text = pdftest::PdfText(pdf);
  EXPECT_TRUE(pdftest::Has(text, "Kr levert pr uke")) << text;
  // The series title must survive into the PDF as text that can be read back, with the total of
  // the whole year.
  EXPECT_TRUE(pdftest::Has(text, "2026 " + FloatGroupedText(0, 2570.5) + " kr")) << text;
}

TEST_F(SalesGraph, TheGroupsLimitTheItemsAndAClickOpensTheYearsOrders) {
  // Index 0 is week 1, so weeks[9] is week 10 and weeks[10] is week 11. The vector is used again
  // for each question, and the zeros expected below also show that the earlier answer is gone.
  std::vector<double> weeks;
  ASSERT_TRUE(SalgKrPerWeek(2026, 0, "FRUKT", "", weeks));
  EXPECT_EQ(weeks[10], 0) << "week 11 is juice only";
  EXPECT_EQ(weeks[9], 1200);
  ASSERT_TRUE(SalgKrPerWeek(2026, 0, "SAFT", "", weeks));
  EXPECT_EQ(weeks[10], 70);
  EXPECT_EQ(weeks[9], 0);
  ASSERT_TRUE(SalgKrPerWeek(2026, 7, "", "", weeks));
  EXPECT_EQ(weeks[9], 1000) << "Ola's alone";
  // An unknown member number is answered with success and empty weeks, neither an error nor
  // everybody's sales.
  ASSERT_TRUE(SalgKrPerWeek(2026, 999, "", "", weeks));
  EXPECT_EQ(weeks[9], 0) << "nobody has number 999";

  TBestillingKrGraf* g = Open();
  ASSERT_NE(g, nullptr);
  // The customer chosen in the member search, as a user does.
  const std::int32_t kari = kari_;
  // Set up before the click, because the search is modal and must be answered while it is open.
  testsupport::WhenModal<TMedlemSearch>([kari](TMedlemSearch* s) {
    s->SelectFp(kari);
    s->BtnSelect->click();
  });
  QTest::mouseClick(g->EMedlem, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return g->CustomerNo() == 42; }, 10000));
  Settle();
  EXPECT_EQ(g->windowTitle().toStdString(), "Bestillinger for 42 Nordmann Kari");
  EXPECT_EQ(g->Chart1->Chart().Series[1].Title, "2026 " + FloatGroupedText(0, 1500.5) + " kr");
  // The signal is sent directly, with no need to hit the line's pixels. Series 1 is 2026, as
  // series 0 is 2025.
  emit g->Chart1->SeriesClicked(1, 0);
  Settle();
  const auto overviews = testsupport::OpenWindows<TViewForm>();
  ASSERT_EQ(overviews.size(), 1u);
  // Kari's orders of 2026.
  EXPECT_EQ(overviews[0]->View->LineCount(), 5);
  EXPECT_NE(overviews[0]->windowTitle().toStdString().find("Deliveries of"), std::string::npos);
}

TEST_F(SalesGraph, AMembersOrCustomersOwnLoginGetsItsOwnOrdersWhateverItAsks) {
  const std::int32_t users = std::stoi(BindByName("USER").at(0));
  // Writes a user record straight into the USER table. The login is tied to its member by record
  // number, not by member number. A failed write ends only the lambda.
  auto login = [&](const char* Code, const char* Password, std::int32_t MemberFp) {
    auto u = std::make_unique<TUserRecord>();
    std::memset(static_cast<void*>(u.get()), 0, sizeof *u);
    u->Header.Flags = 1;
    u->Code.set(Code);
    u->Password.set(Password);
    u->Name.set(Code);
    u->Level = 3;
    u->LoginKind = LoginKindMember;
    u->LoginMemberRecNo = MemberFp;
    ASSERT_TRUE(link_->WriteRecord(users, u.get(), sizeof *u, 1));
  };
  login("kari", "Kari-Pw-1", kari_);
  // Ola buys as a customer.
  TMedlemRecord ola{};
  // The stored record is read with its lock and written back changed, so his other fields stay as
  // they were.
  ASSERT_TRUE(members_.ReadAndLock(ola_, &ola));
  ola.MedlemType.set("KUNDE");
  ASSERT_TRUE(members_.WriteRecord(&ola));
  login("ola", "Ola-Pw-1", ola_);
  ASSERT_TRUE(AsUser("ola", "Ola-Pw-1", [&] {
    std::vector<double> weeks;
    // Everybody, Kari and himself: the answer must be the same for all three.
    for (const std::int32_t asked : {0, 42, 7}) {
      ASSERT_TRUE(SalgKrPerWeek(2026, asked, "", "", weeks)) << asked;
      EXPECT_EQ(weeks[9], 1000) << "asked for " << asked << ": Ola's own week 10";
      EXPECT_EQ(weeks[14], 0) << "asked for " << asked << ": not Kari's week 15";
    }
  }));
  ASSERT_TRUE(AsUser("kari", "Kari-Pw-1", [&] {
    std::vector<double> weeks;
    for (const std::int32_t asked : {0, 7, 42}) {
      ASSERT_TRUE(SalgKrPerWeek(2026, asked, "", "", weeks)) << asked;
      EXPECT_EQ(weeks[9], 200) << "asked for " << asked << ": Kari's own week 10";
      EXPECT_EQ(weeks[10], 0) << "asked for " << asked << ": not Ola's juice";
    }
    // AsUser changes the login at the server; the client's profile, which the form goes by, is set
    // here by hand. BeforeClose restores it.
    LoginProfile.MemberLogin = true;
    LoginProfile.MemberFp = kari_;
    TBestillingKrGraf* g = Open();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->CustomerNo(), 42);
    EXPECT_EQ(g->EMedlem->text().toStdString(), "42 Nordmann Kari");
    // No other customer, and no orders' overview for a member's login.
    QTest::mouseClick(g->EMedlem, Qt::LeftButton);
    Settle();
    EXPECT_EQ(g->CustomerNo(), 42);
    // Series 1 would open the orders of 2026 for staff; here nothing is opened.
    EXPECT_EQ(g->Chart1ClickSeries(1), nullptr);
    // Closed inside the lambda, while Kari's login still holds.
    testsupport::CloseClientForms();
  }));
}

}  // namespace
