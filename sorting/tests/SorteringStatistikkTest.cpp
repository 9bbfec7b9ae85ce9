// The sorting statistics views against a real StandInServer: the request
// each view sends, the sum line under the grid (number columns summed with
// the blank between thousands, only from two lines on, four for the
// per-sub-group view), the choice between kg and percent, the member a
// view sends for a member's login, and the member chosen by a click on the
// member field.

#include <gtest/gtest.h>

#include <QMenu>
#include <QPointer>
#include <QTest>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemSearch.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "sorting/MySortering.h"
#include "records/sorting/SorteringRecord.h"
#include "sorting/stats/SorteringStatistikk.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// Runs the statistics views end to end: sortings are written through the client tables, a screen
// is opened by name, and its grid lines, filter and member are read back. Sortings are dated
// kStatDay, and Open passes a period of five days on either side of it, 46005 to 46015. A view
// keeps its variant, period, filter and member between requests, so tests change a control, click
// BtnUpdate and read the grid again. What a view allows also depends on the global LoginProfile,
// which tests set before opening it and the fixture clears at the end.
constexpr std::int32_t kStatDay = 46010;

class SorteringStatistikkViews : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, medlem_);
    UseTable(dBSortering, sortering_);
  }
  // Open finds its screens by name, so they have to be registered before a test body runs.
  void AfterBind() override { RegisterSortingStatisticsScreens(); }
  // LoginProfile is global and outlives the fixture. Without this reset, a member's login set in
  // one test would still be in force in the next one run by the same process.
  void BeforeClose() override {
    testsupport::CloseClientForms();
    LoginProfile.MemberLogin = false;
    LoginProfile.StaffLogin = false;
    LoginProfile.MemberFp = 0;
    LoginProfile.MemberNo = 0;
  }

  // Returns the record number, which is not the member number passed in. The tests depend on
  // keeping the two apart, since the views differ in which one they send.
  std::int32_t Member(std::int32_t No, const char* Name) {
    TMedlemRecord m;
    medlem_.InitRecord(&m);
    m.MedlemsNr = No;
    m.EtterNavn.set(Name);
    // An expectation rather than an assertion, because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(medlem_.WriteRecord(&m));
    return m.Header.RecNo;
  }
  // KgSortert is derived as class 1 plus class 2 plus discard, so 700000, 200000 and 100000 store
  // a sorting of 1000000 kg. The totals expected in the tests build on that.
  void Sorting(std::int32_t MemberFp, std::int32_t No, const char* Sub, double Kl1, double Kl2,
               double Utkast) {
    // The buffer has the table's own record size, which must be at least sizeof(TSorteringRecord)
    // for the copies below. Bytes beyond the struct, if there are any, go to the server as
    // InitRecord left them.
    std::vector<char> bytes(static_cast<std::size_t>(sortering_.RecordSize), 0);
    sortering_.InitRecord(bytes.data());
    TSorteringRecord s;
    std::memcpy(&s, bytes.data(), sizeof s);
    s.MedlemFp = MemberFp;
    s.MedlemsNr = No;
    s.Dato = kStatDay;
    s.Hovedgruppe.set("EPLE");
    s.Undergruppe.set(Sub);
    s.KgKlasse1 = Kl1;
    s.KgKlasse2 = Kl2;
    s.KgUtkast = Utkast;
    s.KgSortert = Kl1 + Kl2 + Utkast;
    s.KgInnveid = s.KgSortert;
    std::memcpy(bytes.data(), &s, sizeof s);
    EXPECT_TRUE(sortering_.WriteRecord(bytes.data()));
  }

  // Gives null if the opened screen is not a TSorteringStatistikkView, so callers assert the
  // result before using it.
  TSorteringStatistikkView* Open(const char* Screen, std::int16_t Type, std::int16_t Variant,
                                 const std::string& Filter) {
    TScreenArgs a;
    a.ViewType = Type;
    a.ViewNo = Variant;
    a.P3 = kStatDay - 5;
    a.P4 = kStatDay + 5;
    a.Text = Filter;
    return qobject_cast<TSorteringStatistikkView*>(OpenScreen(Screen, nullptr, a));
  }

  // Splits a grid line at its carriage returns and keeps empty cells, so that a cell's index is
  // its column number: "SUM\r\r5" gives "SUM", "" and "5". An empty line gives one empty cell.
  static std::vector<std::string> Cells(const std::string& Line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
      const std::size_t cr = Line.find('\r', start);
      out.push_back(Line.substr(start, cr == std::string::npos ? std::string::npos : cr - start));
      if (cr == std::string::npos) break;
      start = cr + 1;
    }
    return out;
  }

  testsupport::FixedFormat format_{'.'};
  TdBMedlem medlem_{nullptr};
  TdBSortering sortering_{nullptr};
};

// Aasen's two sortings must merge into one line, and the sums run over both producers: 1000000 +
// 500000 + 500 kg sorted, 700000 + 300000 + 400 in class 1 and 100000 + 100000 + 50 discarded.
TEST_F(SorteringStatistikkViews, PerProducerSumLineAndTheChoiceOfKgOrPercent) {
  const std::int32_t a = Member(1001, "Aasen");
  const std::int32_t b = Member(1002, "Berg");
  Sorting(a, 1001, "AROMA", 700000, 200000, 100000);
  Sorting(a, 1001, "AROMA", 300000, 100000, 100000);
  Sorting(b, 1002, "DISCOVERY", 400, 50, 50);

  QPointer<TSorteringStatistikkView> f =
      Open(SorteringStatistikkScreen, 1005, 1003, "|EPLE||");
  ASSERT_TRUE(f);
  // The view does not echo the text it was opened with. The main group goes in as the second part
  // of "|EPLE||" and comes out as the third, after a single blank and an empty part.
  EXPECT_EQ(f->ListFilter(), " ||EPLE|");
  TView& v = *f->View;
  // Two producers, then separator, sum, separator at the foot.
  ASSERT_EQ(v.LineCount(), 5);
  EXPECT_TRUE(f->SumLineAdded());
  // The foot counts both separators and the sum. With two data lines that makes five lines, and
  // the sum is at index 3.
  EXPECT_EQ(v.Lines().FootLines, 3);
  const std::vector<std::string> sum = Cells(v.LineText(3));
  ASSERT_GE(sum.size(), 7u);
  EXPECT_EQ(sum[0], "SUM");                // member number: a text column
  EXPECT_EQ(sum[3], "1 500 500");          // kg sorted
  EXPECT_EQ(sum[4], "1 000 400");          // class 1
  EXPECT_EQ(sum[6], "200 050");            // discard

  // By percent (the second view of the view menu): variant 1004 from now
  // on, the percentages not summed.
  f->ViewBtn->click();
  QMenu* menu = f->ViewMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_GE(menu->actions().size(), 2);
  menu->actions()[1]->trigger();
  // Triggering the action from code does not close the popup as a user's click would, so it is
  // closed by hand.
  menu->close();
  EXPECT_EQ(f->Variant(), 1004);
  ASSERT_EQ(v.LineCount(), 5);
  const std::vector<std::string> pct = Cells(v.LineText(3));
  EXPECT_EQ(pct[0], "SUM");
  // The percent variant has one column fewer before the kg: the same total that stood in cell 3 is
  // now in cell 2.
  EXPECT_EQ(pct[2], "1 500 500");
  EXPECT_EQ(pct[3], "");
  f->BtnUpdate->click();
  // An update must keep the variant chosen from the menu and not fall back to 1003, with which the
  // view was opened.
  EXPECT_EQ(f->Variant(), 1004);
  EXPECT_EQ(Cells(v.LineText(0)).size(), pct.size());

  // One producer only: no sum line.
  f->FKUnderGruppe->SetItem("DISCOVERY");
  f->BtnUpdate->click();
  EXPECT_EQ(v.LineCount(), 1);
  EXPECT_FALSE(f->SumLineAdded());
  // The foot count has to go back to 0 together with the sum line; a leftover 3 would be more than
  // the single line now in the grid.
  EXPECT_EQ(v.Lines().FootLines, 0);
}

// Rounding comes before the grouping: 999.5 becomes 1000 and only then needs a blank. A minus sign
// stands directly before the first digit group.
TEST_F(SorteringStatistikkViews, SumOfDecimalsIsRoundedWithBlanksBetweenThousands) {
  struct TCase {
    double Value;
    const char* Text;
  } cases[] = {{1234567.8, "1 234 568"}, {0, "0"}, {999.5, "1 000"}, {-1234.4, "-1 234"},
               {100, "100"}};
  for (const TCase& c : cases) EXPECT_EQ(StatistikkSumText(c.Value), c.Text) << c.Value;

  // The grid's own lines: 0.6 and 1234567.2 in a number column.
  Member(1001, "Aasen");
  QPointer<TSorteringStatistikkView> f =
      Open(SorteringStatistikkScreen, 1005, 1003, "|EPLE||");
  ASSERT_TRUE(f);
  TView& v = *f->View;
  v.ClearLines();
  // The two lines added next are data, so no foot may be counted before the sum line is asked for.
  v.Lines().FootLines = 0;
  v.AddLine("1\rA\r0\r0.6\r0\r0\r0", 1);
  v.AddLine("2\rB\r0\r1234567.2\r0\r0\r0", 2);
  ASSERT_TRUE(AddStatistikkSumLine(v, false, 2));
  // 0.6 + 1234567.2 is 1234567.8, shown rounded up. Dropping the decimals of each line or of the
  // sum would give 1 234 567.
  EXPECT_EQ(Cells(v.LineText(3))[3], "1 234 568");
}

TEST_F(SorteringStatistikkViews, PerSubGroupSumsKgColumnsFromFourLines) {
  const std::int32_t a = Member(1001, "Aasen");
  const char* subs[] = {"AROMA", "DISCOVERY", "GRAVENSTEIN", "SUMMERRED"};
  for (int n = 0; n < 3; ++n) Sorting(a, 1001, subs[n], 100 * (n + 1), 10, 10);
  QPointer<TSorteringStatistikkView> f =
      Open(SorteringStatistikkPrUnderGruppeScreen, 1016, 1003, "");
  ASSERT_TRUE(f);
  // The default period is this year's: the fixture's days are chosen.
  f->Date1->SetDayNumber(kStatDay - 5);
  f->Date2->SetDayNumber(kStatDay + 5);
  f->FKHovedGruppe->SetItem("EPLE");
  f->BtnUpdate->click();
  // Three sub-groups are one short of the limit here, although the per-producer view already sums
  // two lines.
  EXPECT_EQ(f->View->LineCount(), 3);
  EXPECT_FALSE(f->SumLineAdded());
  Sorting(a, 1001, subs[3], 1000, 0, 0);
  f->BtnUpdate->click();
  ASSERT_EQ(f->View->LineCount(), 7);
  // Four data lines and a separator come first, so the sum is at index 5 of the seven lines.
  const auto sum = Cells(f->View->LineText(5));
  EXPECT_EQ(sum[0], "SUM");
  EXPECT_EQ(sum[2], "1 660");  // "Kg sortert": 120 + 220 + 320 + 1000
}

// Three of the views send the member's record number, and the class view sends the member number
// 1001. Mixing them up would ask for another member's figures or none.
TEST_F(SorteringStatistikkViews, MemberSentByEachViewForAMembersLogin) {
  const std::int32_t a = Member(1001, "Aasen");
  LoginProfile.MemberLogin = true;
  LoginProfile.MemberFp = a;
  LoginProfile.MemberNo = 1001;
  struct TCase {
    const char* Screen;
    std::int16_t Type, Variant;
    std::int32_t Sent;
  } cases[] = {
      {SorteringStatistikkScreen, 1005, 1003, a},
      {SorteringStatistikkKlasserScreen, 1006, 1003, 1001},  // the member number
      {SorteringStatistikkPrUnderGruppeScreen, 1016, 1003, a},
      {LeveringKl1StatistikkScreen, 1010, 1001, a},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Screen);
    QPointer<TSorteringStatistikkView> f = Open(c.Screen, c.Type, c.Variant, "");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->MemberSent(), c.Sent);
    EXPECT_FALSE(f->CPremium->isVisible());
    // Another member cannot be chosen.
    f->ChooseMember(a + 1, 1002, "Berg");
    // Choosing member 1002 must leave the login's own member in the request.
    EXPECT_EQ(f->MemberSent(), c.Sent);
    delete f.data();
  }
}

TEST_F(SorteringStatistikkViews, AClickOnTheMemberFieldChoosesTheMemberWhereTheViewOffersIt) {
  const std::int32_t a = Member(1001, "Aasen");
  using testsupport::Settle;
  using testsupport::WhenModal;
  auto choose = [a](TMedlemSearch* s) {
    s->SelectFp(a);
    s->BtnSelect->click();
  };
  auto none = [](TMedlemSearch* s) { s->BtnAlle->click(); };

  // The per-sub-group view: staff choose; "none" clears the member.
  LoginProfile.StaffLogin = true;
  QPointer<TSorteringStatistikkView> sub =
      Open(SorteringStatistikkPrUnderGruppeScreen, 1016, 1003, "");
  ASSERT_TRUE(sub);
  // The view has to be on screen before it can take the keyboard focus used further down.
  sub->show();
  Settle();
  // The answer is set up before the click, because the click does not return until the modal
  // search is closed.
  WhenModal<TMedlemSearch>(choose);
  QTest::mouseClick(sub->EMedlem, Qt::LeftButton);
  Settle();
  EXPECT_EQ(sub->MemberSent(), a);
  EXPECT_EQ(sub->View->ViewCtl.L3, a) << "the member goes with the request";
  EXPECT_EQ(sub->EMedlem->GetStr(), "1001 Aasen");
  // The keyboard reaches the search too.
  sub->EMedlem->setFocus();
  WhenModal<TMedlemSearch>(none);
  QTest::keyClick(sub->EMedlem, Qt::Key_Return);
  Settle();
  EXPECT_EQ(sub->MemberSent(), 0);
  EXPECT_EQ(sub->EMedlem->GetStr(), "");
  delete sub.data();

  // The class-1 view: any login but a member's; the caption names the
  // member, and "none" keeps it.
  LoginProfile.StaffLogin = false;
  QPointer<TSorteringStatistikkView> kl1 = Open(LeveringKl1StatistikkScreen, 1010, 1001, "");
  ASSERT_TRUE(kl1);
  kl1->show();
  Settle();
  // Without a member this view's field reads "All", where the per-sub-group view leaves it empty.
  EXPECT_EQ(kl1->EMedlem->GetStr(), "All");
  WhenModal<TMedlemSearch>(choose);
  QTest::mouseClick(kl1->EMedlem, Qt::LeftButton);
  Settle();
  EXPECT_EQ(kl1->MemberSent(), a);
  EXPECT_NE(kl1->Caption().find("1001 Aasen"), std::string::npos) << kl1->Caption();
  WhenModal<TMedlemSearch>(none);
  QTest::mouseClick(kl1->EMedlem, Qt::LeftButton);
  Settle();
  EXPECT_EQ(kl1->MemberSent(), a);
  delete kl1.data();

  // Staff of another kind in the per-sub-group view, and a member's login,
  // open no search.
  for (const bool member : {false, true}) {
    SCOPED_TRACE(member ? "member login" : "not staff");
    // The first round has neither staff nor member login and opens the per-sub-group view; the
    // second logs in as a member and opens the class-1 view, which does offer the search to other
    // logins.
    LoginProfile.MemberLogin = member;
    LoginProfile.MemberFp = member ? a : 0;
    LoginProfile.MemberNo = member ? 1001 : 0;
    QPointer<TSorteringStatistikkView> f =
        Open(member ? LeveringKl1StatistikkScreen : SorteringStatistikkPrUnderGruppeScreen,
             member ? 1010 : 1016, member ? 1001 : 1003, "");
    ASSERT_TRUE(f);
    f->show();
    Settle();
    EXPECT_FALSE(
        testsupport::OpensModal([&] { QTest::mouseClick(f->EMedlem, Qt::LeftButton); }));
    delete f.data();
  }
}

}  // namespace
