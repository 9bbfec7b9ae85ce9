// The delivered-kg graph against a real StandInServer: the default period
// in June and in July, one series a year from the server with the week
// range from the data (the current week - 4 to the current week without
// any), the single year's graded, class 1-2 and stored series, the
// forecast, a click opening that week's deliveries, the copied text and
// the printout read back from its PDF.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "deliveries/DeliveredKgGraph.h"
#include "deliveries/MyLevering.h"
#include "deliveries/desk/LeveringOversikt.h"
#include "fields/MyFelt.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "platform/charts/ChartWidget.h"
#include "records/deliveries/LeveringRecord.h"
#include "testsupport/ViewLines.h"
#include "records/fields/FeltRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/TableCatalog.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PdfTools.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"

namespace {

using testsupport::Settle;

// The added half day puts the moment at noon, so it lies well inside the day whether it serves as
// the clock or as a delivery's date.
double At(int Year, int Month, int Day) { return EncodeDateValue(Year, Month, Day) + 0.5; }

class DeliveredKgGraph : public testsupport::AdminSession {
 protected:
  // The sortings have no global table pointer set here: they go straight into TableList, while the
  // other three tables are bound to theirs through UseTable.
  void AddTables() override {
    UseTable(dBMedlem, members_);
    UseTable(dBLevering, deliveries_);
    UseTable(dBFelt, fields_);
    TableList.Add(&sortings_);
  }
  // The desk screens are registered as well as the graph because a click on a point opens the
  // delivery overview. The two members are written here, after the tables are bound, so each test
  // starts with both stored.
  void AfterBind() override {
    RegisterDeliveryDeskScreens();
    RegisterDeliveredKgGraph();
    memberA_ = Member(105, "Aasen");
    memberB_ = Member(106, "Berg");
  }
  // The clock and LoginProfile are global, so they are reset before the session closes. Otherwise
  // a test's fixed date or the grower's login would still hold in the next test.
  void TearDown() override {
    SetClock({});
    LoginProfile = TLoginProfile{};
    AdminSession::TearDown();
  }
  // Returns the record number, read after the write. Deliveries and fields point to a member by
  // this number (MedlemFp), not by the member number in No.
  std::int32_t Member(std::int32_t No, const std::string& Last) {
    auto m = std::make_unique<TMedlemRecord>();
    members_.InitRecord(m.get());
    m->MedlemsNr = No;
    m->EtterNavn.set(Last);
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }
  // Each delivery is EPLE / AROMA, so a graph that opens on MORELLER shows no kg until the test
  // chooses EPLE. In and Out are the dates into and out of store, and 0 means that it has not
  // happened. The delivery number comes from a counter, so no two deliveries of a test share one.
  std::int32_t Deliver(std::int32_t Member, double Date, double Kg, double In = 0,
                       std::int32_t Out = 0) {
    auto l = std::make_unique<TLeveringRecord>();
    deliveries_.InitRecord(l.get());
    l->MedlemFp = Member;
    l->LeveringNr = ++number_;
    l->Hovedgruppe.set("EPLE");
    l->Undergruppe.set("AROMA");
    l->LeveringsDato = Date;
    l->KgVegd = Kg;
    l->DatoInn = In;
    l->DatoUt = Out;
    EXPECT_TRUE(deliveries_.WriteRecord(l.get()));
    return l->Header.RecNo;
  }
  // The graph has no parent, so the test must end it itself, with delete or with CloseClientForms.
  TLeveringKgGraf2* Open() {
    auto* g = new TLeveringKgGraf2(nullptr);
    g->show();
    Settle();
    return g;
  }
  // The years are looked up by their text in each list, so the helper does not depend on which
  // year a list starts with. "Fra" is set before "Til", and the graph is left to settle after
  // both.
  static void Period(TLeveringKgGraf2* g, int From, int To) {
    testsupport::ChooseIndex(g->ComboFra, g->ComboFra->findText(QString::number(From)));
    testsupport::ChooseIndex(g->ComboTil, g->ComboTil->findText(QString::number(To)));
    Settle();
  }
  // The titles come in the chart's own order, so an index here is also the series number in the
  // chart and in a click.
  static std::vector<std::string> Legends(TLeveringKgGraf2* g) {
    std::vector<std::string> out;
    for (const auto& s : g->Chart->Chart().Series) out.push_back(s.Title);
    return out;
  }

  TdBMedlem members_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBFelt fields_{nullptr};
  // The sortings, by name only (the graph finds them in the table list).
  TdbView sortings_{nullptr, "Sortering", CatalogRecordSize("Sortering")};
  std::int32_t memberA_ = 0, memberB_ = 0, number_ = 0;
};

// One day decides the default: on 30 June 2025 the period is 2023 to 2024, and on 1 July it is
// 2024 to 2025.
TEST_F(DeliveredKgGraph, TheDefaultPeriodEndsLastYearInJuneAndThisYearInJuly) {
  struct TCase {
    double Now;
    const char* From;
    const char* To;
  } cases[] = {{At(2025, 6, 30), "2023", "2024"}, {At(2025, 7, 1), "2024", "2025"}};
  for (const TCase& c : cases) {
    // The clock must be set before the form opens, since the default years are chosen then. The
    // lambda holds its own copy of the case and so does not depend on the loop's reference.
    SetClock([c] { return c.Now; });
    TLeveringKgGraf2* g = Open();
    EXPECT_EQ(g->ComboFra->currentText().toStdString(), c.From);
    EXPECT_EQ(g->ComboTil->currentText().toStdString(), c.To);
    EXPECT_EQ(g->FKHovedGruppe->Text(), "MORELLER");
    EXPECT_TRUE(g->C3D->isChecked());
    EXPECT_TRUE(g->CBareMine->isHidden()) << "an office login";
    delete g;
  }
}

// In March 2025 the default period is 2023 to 2024, which gives the two series without the test
// choosing any years.
TEST_F(DeliveredKgGraph, OneSeriesAYearWithTheWeeksOfTheDataAndTheTextCopied) {
  SetClock([] { return At(2025, 3, 10); });  // ISO week 11
  Deliver(memberA_, At(2024, 9, 18), 1000);  // week 38 of 2024
  Deliver(memberB_, At(2024, 10, 2), 2500);  // week 40
  Deliver(memberA_, At(2023, 9, 27), 400);   // week 39 of 2023
  TLeveringKgGraf2* g = Open();
  // No MORELLER at all: no kg, the weeks around this one.
  EXPECT_EQ(g->FirstWeek(), 7);
  EXPECT_EQ(g->LastWeek(), 11);
  testsupport::ChooseCode(g->FKHovedGruppe, "EPLE");
  Settle();
  ASSERT_EQ(g->Chart->Chart().Series.size(), 2u);
  EXPECT_EQ(Legends(g), (std::vector<std::string>{"2023 400 kg", "2024 3 500 kg"}));
  // Both years share one range, from the earliest to the latest week with kg in either: 38 and 40
  // come from 2024, and 39 from 2023 lies between them.
  EXPECT_EQ(g->FirstWeek(), 38);
  EXPECT_EQ(g->LastWeek(), 40);
  EXPECT_EQ(g->Chart->Chart().Legend, TChartLegend::Shown);
  // Series 1 is 2024. It has three points although that year has kg in two weeks, as week 39 is
  // there with 0. The reference points into the chart's own data, so it is not used after the
  // settings below change the chart.
  const auto& points = g->Chart->Chart().Series[1].Points;
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].X, 38);
  EXPECT_EQ(points[0].Y, 1000);
  // Week 38's Monday in 2024 is 16 September.
  EXPECT_EQ(points[0].Label, "Uke38\n16.09");

  QTest::mouseClick(g->BtnTekst, Qt::LeftButton);
  // A tab follows every value, the last one too, and each line ends with CR LF. The kg are written
  // without the space between thousands that the legends have, and weeks without deliveries are
  // written as 0.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
            "Kg pr uke\r\nUke\t38\t39\t40\t\r\n2023\t0\t400\t0\t\r\n2024\t1000\t0\t2500\t\r\n");
  // Accumulated: the running total from the first week shown.
  g->CAkkumulert->click();
  Settle();
  // For 2024 the running total is 1000, 1000 and then 1000 + 0 + 2500 = 3500 in week 40.
  EXPECT_EQ(g->Chart->Chart().Series[1].Points[2].Y, 3500);
  // "Til" before "Fra": no year series.
  Period(g, 2024, 2023);
  EXPECT_TRUE(g->Chart->Chart().Series.empty());
  delete g;
}

TEST_F(DeliveredKgGraph, OneYearAddsGradedClassAndStoresAndAClickOpensThatWeek) {
  SetClock([] { return At(2025, 3, 10); });
  // In store from week 38, out in week 41 (so the week list of the
  // deliveries taken out shows it).
  const std::int32_t a = Deliver(memberA_, At(2024, 9, 18), 1000, At(2024, 9, 18),
                                 EncodeDayNumber(10, 10, 2024));
  // This delivery has no date into store. It counts in the year's 1 200 kg but not in the 1 000 kg
  // of the stores series, and its week keeps it out of the list for week 38.
  Deliver(memberB_, At(2024, 9, 30), 200);  // week 40
  TLeveringKgGraf2* g = Open();
  testsupport::ChooseCode(g->FKHovedGruppe, "EPLE");
  // The same year in both lists is what turns the graph from one series a year into the four
  // series of a single year.
  Period(g, 2024, 2024);
  const std::vector<std::string> legends = Legends(g);
  ASSERT_EQ(legends.size(), 4u);
  EXPECT_EQ(legends[0], "2024 1 200 kg");
  // No grading is stored for these deliveries, so the graded and class series total 0 kg, but they
  // must still be present.
  EXPECT_EQ(legends[1], "Sorted 0 kg");
  EXPECT_EQ(legends[2], "Cl1-Cl2 0 kg");
  EXPECT_EQ(legends[3], "Stores 1 000 kg");
  EXPECT_FALSE(g->CPrognose->isEnabled()) << "no forecast for one year";

  // A click on week 38 of 2024: that week's deliveries.
  emit g->Chart->SeriesClicked(0, 0);
  Settle();
  const auto overviews = testsupport::OpenWindows<TLeveringOversikt>();
  ASSERT_EQ(overviews.size(), 1u);
  TLeveringOversikt* o = overviews.front();
  ASSERT_EQ(o->View->LineCount(), 1);
  EXPECT_EQ(o->View->LineFp(0), a);
  // The click gave a series and a point number. Point 0 is the first week shown, week 38, which in
  // 2024 runs from Monday 16 to Sunday 22 September.
  EXPECT_NE(o->windowTitle().toStdString().find("Deliveries of EPLE  for  : 16.09.2024 - 22.09.2024"),
            std::string::npos)
      << o->windowTitle().toStdString();
  // Closes the graph along with the overview that the click opened, so there is no delete of g
  // here.
  testsupport::CloseClientForms();
}

// The point of a week sums every delivery of the week, whatever its state;
// a click lists them all: 74 kg out of store, 1 500 kg in store and 637 kg
// not yet in store make the point's 2 211 kg.
TEST_F(DeliveredKgGraph, AClickOnAPointListsEveryDeliveryTheWeeksKgCameFrom) {
  SetClock([] { return At(2025, 3, 10); });
  // The three deliveries differ in their store dates: both dates, the date in alone, and neither.
  // All three fall between 16 and 22 September, so they belong to the same point.
  const std::int32_t out = Deliver(memberA_, At(2024, 9, 16), 74, At(2024, 9, 16), EncodeDayNumber(18, 9, 2024));
  const std::int32_t inStore = Deliver(memberA_, At(2024, 9, 17), 1500, At(2024, 9, 17));
  const std::int32_t notIn = Deliver(memberB_, At(2024, 9, 19), 637);
  TLeveringKgGraf2* g = Open();
  testsupport::ChooseCode(g->FKHovedGruppe, "EPLE");
  Period(g, 2024, 2024);
  // Stops the test before the next line would index an empty list.
  ASSERT_FALSE(Legends(g).empty());
  EXPECT_EQ(Legends(g)[0], "2024 2 211 kg");
  emit g->Chart->SeriesClicked(0, 0);
  Settle();
  const auto overviews = testsupport::OpenWindows<TLeveringOversikt>();
  ASSERT_EQ(overviews.size(), 1u);
  std::vector<std::int32_t> listed = testsupport::LineFps(*overviews.front()->View);
  // The overview's own line order is not under test. Sorting makes the list comparable with the
  // expected numbers, which rise in the order the deliveries were written.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::int32_t>{out, inStore, notIn}));
  testsupport::CloseClientForms();
}

// The deliveries of earlier years give the forecast its shape over the weeks, and the field gives
// its size: the points sum to 3 000 kg, not to anything near the 100 and 300 kg delivered.
TEST_F(DeliveredKgGraph, TheForecastScalesTheAverageCurveToTheFieldsFigure) {
  SetClock([] { return At(2025, 3, 10); });  // before 1 May: this year's figure
  Deliver(memberA_, At(2023, 9, 20), 100);
  Deliver(memberA_, At(2024, 9, 18), 300);
  auto f = std::make_unique<TFeltRecord>();
  fields_.InitRecord(f.get());
  f->MedlemFp = memberA_;
  f->Hovedgruppe.set("EPLE");
  f->Undergruppe.set("AROMA");
  f->PlanteDato = EncodeDayNumber(1, 4, 2015);
  // Area times expected crop per unit of area gives the planned total: 2 x 1500 = 3000 kg.
  f->Areal = 2;
  f->ForventetAvling = 1500;
  ASSERT_TRUE(fields_.WriteRecord(f.get()));
  TLeveringKgGraf2* g = Open();
  testsupport::ChooseCode(g->FKHovedGruppe, "EPLE");
  testsupport::ChooseCode(g->FKUnderGruppe, "AROMA");
  Settle();
  ASSERT_TRUE(g->CPrognose->isEnabled());
  g->CPrognose->click();
  Settle();
  const auto& series = g->Chart->Chart().Series;
  ASSERT_EQ(series.size(), 3u);
  EXPECT_EQ(series[2].Title, "Planned 3 000 kg");
  // The forecast comes after the two delivered years, and its tag is the year it is for, the
  // clock's 2025.
  EXPECT_EQ(series[2].Tag, 2025);
  double sum = 0;
  for (const auto& p : series[2].Points) sum += p.Y;
  // The total is spread over the weeks as fractions, so the sum is compared within 1 kg.
  EXPECT_NEAR(sum, 3000, 1);
  delete g;
}

TEST_F(DeliveredKgGraph, AGrowerDrawsItsOwnOrEveryGrowersSumsAndClicksOnlyItsOwn) {
  SetClock([] { return At(2025, 3, 10); });
  Deliver(memberA_, At(2024, 9, 18), 1000);
  Deliver(memberB_, At(2024, 9, 18), 300);
  // The user table is not among the fixture's tables, so its number is fetched by name for the
  // direct write below.
  const std::int32_t users = std::stoi(BindByName("USER").at(0));
  auto u = std::make_unique<TUserRecord>();
  // This record does not go through a table's InitRecord, so its bytes are cleared here and the
  // flag that marks it as active is set by hand.
  std::memset(static_cast<void*>(u.get()), 0, sizeof *u);
  u->Header.Flags = 1;
  u->Code.set("aasen");
  u->Password.set("Aasen-Pw-1");
  u->Name.set("Aasen");
  u->Level = 3;
  u->LoginKind = LoginKindMember;
  // Ties the login to member A by record number, the same number that A's deliveries carry.
  u->LoginMemberRecNo = memberA_;
  ASSERT_TRUE(link_->WriteRecord(users, u.get(), sizeof *u, 1));
  // The graph is opened and used inside this call, while the session is logged in as the grower.
  // The two LoginProfile fields are set before Open, so the form already sees a member login as it
  // is built.
  ASSERT_TRUE(AsUser("aasen", "Aasen-Pw-1", [&] {
    LoginProfile.MemberLogin = true;
    LoginProfile.MemberFp = memberA_;
    TLeveringKgGraf2* g = Open();
    EXPECT_TRUE(g->CBareMine->isVisible());
    EXPECT_TRUE(g->CBareMine->isChecked());
    EXPECT_TRUE(g->CPrivate->isVisible());
    testsupport::ChooseCode(g->FKHovedGruppe, "EPLE");
    Settle();
    ASSERT_EQ(g->Chart->Chart().Series.size(), 2u);
    EXPECT_EQ(g->Chart->Chart().Series[1].Title, "2024 1 000 kg") << "its own deliveries";
    // Every grower's sums: week 38 has only one other grower.
    g->CPrivate->click();
    // Turning off "only mine" must also uncheck CPrivate and disable it. It was checked just
    // before this, so the test sees it being cleared and not merely left off.
    g->CBareMine->click();
    Settle();
    EXPECT_FALSE(g->CPrivate->isChecked());
    EXPECT_FALSE(g->CPrivate->isEnabled());
    // Berg's 300 kg is the single other delivery that week, so a sum would reveal one grower's
    // figure. The total shown is 0, neither 300 nor 1 300.
    EXPECT_EQ(g->Chart->Chart().Series[1].Title, "2024 0 kg");
    // OpenWeek is called directly so that its result can be checked: it returns null and opens no
    // overview.
    EXPECT_EQ(g->OpenWeek(1, 0), nullptr) << "no deliveries of every grower";
    g->CBareMine->click();
    Settle();
    EXPECT_TRUE(g->CPrivate->isEnabled());
    delete g;
  }));
}

TEST_F(DeliveredKgGraph, ThePrintoutIsALandscapePageWithTheSeries) {
  SetClock([] { return At(2025, 3, 10); });
  Deliver(memberA_, At(2024, 9, 18), 1000);
  TLeveringKgGraf2* g = Open();
  testsupport::ChooseCode(g->FKHovedGruppe, "EPLE");
  Settle();
  TPrint* print = g->MakePrint("TMP\\kggraf");
  ASSERT_NE(print, nullptr);
  // The path is read back from the print document, not built from the name passed to MakePrint, so
  // the test reads the file that was really written.
  const std::string pdf = print->Document->OutputFileName.toStdString();
  EXPECT_EQ(pdftest::PdfPages(pdf), 1);
  const auto [w, h] = pdftest::PdfPageSizeMm(pdf);
  EXPECT_GT(w, h) << "landscape";
  // Finding the legend and the heading this way also requires the chart's words to be in the PDF
  // as text and not as part of a picture.
  const std::string text = pdftest::PdfText(pdf);
  EXPECT_NE(text.find("2024 1 000 kg"), std::string::npos) << text;
  EXPECT_NE(text.find("Kg delivered per week"), std::string::npos) << text;
  testsupport::CloseClientForms();
}

}  // namespace
