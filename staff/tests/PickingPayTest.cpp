// The pickers' pay against a real StandInServer, driven as a user does:
// the day reports worked out from the pickings, berry prices and overrides,
// the sales record opened or made from a report line, prices per kg and per
// unit, overrides and payouts from their overviews, the salary report's two
// views and the hour list; and who may list what, asked of the server
// directly as a worker, a grower and a staff user would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/UserRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/AnsattUtbetalingRecord.h"
#include "records/staff/HentingDagRecord.h"
#include "records/staff/HentingPrisRecord.h"
#include "records/staff/HentingRecord.h"
#include "records/staff/PickingPayViews.h"
#include "records/staff/WorkRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyHenting.h"
#include "staff/MyWork.h"
#include "members/MedlemSearch.h"
#include "staff/picking/HentingDagForms.h"
#include "staff/picking/HentingOversikt.h"
#include "staff/picking/HentingPrisForms.h"
#include "staff/picking/PayScreens.h"
#include "staff/picking/SalaryForms.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;
using testsupport::WaitUntil;

// The fixture opens no price group table. 7 and 8 serve as keys: a picking's slot earns the price
// that carries the same number.
constexpr std::int32_t kGroup1 = 7;  // a price group's record number
constexpr std::int32_t kGroup2 = 8;
constexpr const char* kMain = "JORDBÆR";

// Reads a number as the screens write it, blanks around it allowed. Text that does not parse marks
// the test as failed but does not stop it, so a caller that must not go on checks the line or
// window with an ASSERT first.
double Number(const std::string& Text) {
  double v = 0;
  EXPECT_TRUE(ParseFloatText(TrimText(Text), v)) << "'" << Text << "'";
  return v;
}

double NumberIn(const TMyEdit* E) { return Number(E->GetStr()); }

// Replaces the field's content as a user would: selecting everything first makes the typed keys
// overwrite the old value instead of adding to it. Real key events reach the widget's own
// handlers, so fields worked out from this one, such as the price per kg, can be read after the
// call.
void Type(QLineEdit* E, const std::string& Text) {
  E->setFocus();
  E->selectAll();
  QTest::keyClicks(E, QString::fromStdString(Text));
  Settle();
}

// Finds an open window by its class. The visibility test skips windows that are closed but not yet
// deleted, so nullptr can also serve as the sign that a form has closed after saving.
template <class T>
T* OpenWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = dynamic_cast<T*>(w); t && t->isVisible()) return t;
  return nullptr;
}

// The line of a report whose first cell is Date's text; -1 when none.
std::int32_t LineOfDay(TView& View, std::int32_t Day) {
  // Compares the cell with the day written in the reports' own date format, so the search depends
  // neither on the line order nor on sum lines, whose first cell is no such date.
  for (std::int32_t i = 0; i < View.LineCount(); ++i)
    if (TrimText(View.Cell(i, 0)) == DateText(true, true, Day)) return i;
  return -1;
}

// Fixture for the tests below: two growers, one table object per kind of record, and helpers that
// write records straight through those tables, so a test only uses a form for the step it is
// about. The helpers return record numbers, and records point to each other by these, not by
// member or employee numbers.
class PickingPay : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    TableList.Add(&users_);
    UseTable(dBMedlem, medlem_);
    UseTable(dBAnsatt, ansatt_);
    UseTable(dBWork, work_);
    UseTable(dBHentingDag, dag_);
    UseTable(dBHentingPris, pris_);
    UseTable(dBHenting, henting_);
    UseTable(dBAnsattUtbetaling, utbetaling_);
    UseTable(dBAkkordOverstyring, akkord_);
  }
  // Registers the screens that Open and OpenScreen later ask for by name. The global profile and
  // user are copied before StaffLogin is set, so that BeforeClose puts back the state from before
  // the fixture. Grower A keeps its data closed to advisers and grower B opens it; the access
  // tests rest on that difference.
  void AfterBind() override {
    RegisterPickingPay();
    RegisterPickingOverview();
    testsupport::GuardStrayMessages();
    savedProfile_ = LoginProfile;
    savedUser_ = CurrentUser;
    LoginProfile.StaffLogin = true;
    medlem_.SetDefaultHovedGruppe(kMain);
    growerA_ = Grower(1001, "Aasen", "Kari", false);
    growerB_ = Grower(1002, "Berg", "Ola", true);
  }
  // LoginProfile and CurrentUser are globals that tests change, for instance to a worker or to
  // level 5. Putting the copies back keeps one test's login from deciding what the next one may
  // see.
  void BeforeClose() override {
    LoginProfile = savedProfile_;
    CurrentUser = savedUser_;
  }

  // Takes the last name before the first, the other way round from Picker. The result is the
  // record number that pickings, prices and sales days store as MedlemFp; the member number Nr is
  // only shown, as in "1002 Berg Ola".
  std::int32_t Grower(std::int32_t Nr, const std::string& Last, const std::string& First,
                      bool Open) {
    auto m = std::make_unique<TMedlemRecord>();
    medlem_.InitRecord(m.get());
    m->MedlemsNr = Nr;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    // With 0, staff below level 11 get nothing of this grower's picking data; with 1 they do. The
    // grower's own login and level 11 are not held back by it.
    m->RaadgiverInnsyn = Open ? 1 : 0;
    EXPECT_TRUE(medlem_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  // Grower is the hiring grower's record number, which decides whose salary report the picker
  // appears in. HourPay is the pay for an hour of registered work and may stay 0 for someone paid
  // by the kg. A password is needed only for a picker that logs in itself, see Worker.
  std::int32_t Picker(std::int32_t Nr, const std::string& First, const std::string& Last,
                      std::int32_t Grower, double HourPay = 0, const std::string& Password = "") {
    auto a = std::make_unique<TAnsattRecord>();
    ansatt_.InitRecord(a.get());
    a->AnsattNr = Nr;
    a->ForNavn.set(First);
    a->EtterNavn.set(Last);
    a->HiredByFp = Grower;
    a->BaseSalary = HourPay;
    a->Password.set(Password);
    EXPECT_TRUE(ansatt_.WriteRecord(a.get()));
    return a->Header.RecNo;
  }

  // Writes one picking for a picker and a grower, which need not be the grower that hired the
  // picker. Each pair is a price group and its kg, put into the slots in order, so there must be
  // no more pairs than the record has slots. Times are parts of a day: 8.0 / 24 is eight o'clock.
  std::int32_t Picking(std::int32_t PickerFp, std::int32_t Grower, std::int32_t Day,
                       std::vector<std::pair<std::int32_t, double>> Slots, double From = 8.0 / 24,
                       double To = 12.0 / 24) {
    auto h = std::make_unique<THentingRecord>();
    henting_.InitRecord(h.get());
    h->Dato = Day;
    h->FraTid = From;
    h->TilTid = To;
    h->AnsattFp = PickerFp;
    h->MedlemFp = Grower;
    h->HovedGruppe.set(kMain);
    h->KgPrEnhet = 1;
    double sum = 0;
    for (std::size_t i = 0; i < Slots.size(); ++i) {
      h->Slot[i].PrisGruppeFp = Slots[i].first;
      h->Slot[i].Kg = Slots[i].second;
      sum += Slots[i].second;
    }
    // The total is stored beside the slots and must agree with them: 20 and 5 kg give 25.
    h->SumKg = sum;
    EXPECT_TRUE(henting_.WriteRecord(h.get()));
    return h->Header.RecNo;
  }

  // A price has a first day but no last one: it holds until a later price for the same grower and
  // group takes over. With 10 from d - 10 and 12 from d - 2, a picking on d - 5 earns 10 per kg
  // and one on d earns 12.
  std::int32_t Price(std::int32_t Grower, std::int32_t From, std::int32_t Group, double PerKg,
                     const std::string& Sub = "") {
    THentingPrisRecord p{};
    pris_.InitRecord(&p);
    p.MedlemFp = Grower;
    p.GyldigFra = From;
    p.HovedGruppe.set(kMain);
    p.UnderGruppe.set(Sub);
    p.PrisGruppeFp = Group;
    p.PrisPrKg = PerKg;
    p.Mva = 15;
    EXPECT_TRUE(pris_.WriteRecord(&p));
    return p.Header.RecNo;
  }

  // An override belongs to a grower and a day and names no price group, so it replaces the prices
  // of that day's picking: 10 kg at an override of 5 pay 50, whatever the price list says.
  std::int32_t Override(std::int32_t Grower, std::int32_t Day, double PerKg) {
    TAkkordOverstyringRecord o{};
    akkord_.InitRecord(&o);
    o.MedlemFp = Grower;
    o.Dag = Day;
    o.BelopPrKg = PerKg;
    EXPECT_TRUE(akkord_.WriteRecord(&o));
    return o.Header.RecNo;
  }

  // Fills only the direct sale, so the sums equal it. A test that adds a quantity for shops has to
  // raise SumKg as well.
  std::int32_t SalesDay(std::int32_t Grower, std::int32_t Day, double Kg, double Amount) {
    THentingDagRecord d{};
    dag_.InitRecord(&d);
    d.MedlemFp = Grower;
    d.Dag = Day;
    d.HovedGruppe.set(kMain);
    d.KgDirekte = Kg;
    d.BelopDirekte = Amount;
    d.SumKg = Kg;
    d.SumBelop = Amount;
    EXPECT_TRUE(dag_.WriteRecord(&d));
    return d.Header.RecNo;
  }

  // What a list of the picking table gives the session's link: its line
  // count and the second cell of its first line.
  struct TListed {
    std::int32_t Count = 0;
    std::string Second;
  };
  // Asks the server for a list without any screen between, so what comes back is decided by the
  // login of the link and not by a form. L1 is a grower in the day and salary views but an
  // employee in the hour list. When the list is empty, Second stays empty and must not be read as
  // a number.
  TListed List(std::int16_t Type, std::int16_t No, std::int32_t L1, std::int32_t L2,
               std::int32_t L3, const std::string& Filter) {
    TStrFpList l;
    henting_.RequestList(Type, No, Type == HentingView::Salary || Type == HentingView::HourList
                                       ? 1
                                       : PickingPayView::ReportParam,
                         L1, L2, L3, Filter, l, false);
    TListed out;
    out.Count = l.Count();
    if (out.Count > 0) out.Second = std::string(l.CellView(0, 1));
    return out;
  }

  // P1 comes last although it is the first screen argument; the day reports pass it, after the
  // grower and the period's first and last day. If the screen is refused or is of another class,
  // the cast gives nullptr and the test is marked as failed, so callers assert on the result
  // before using it.
  template <class T>
  T* Open(const std::string& Screen, TdbView* Table, std::int32_t P2, std::int32_t P3 = 0,
          std::int32_t P4 = 0, std::uint32_t P1 = 1) {
    TScreenArgs a;
    a.Table = Table;
    a.ViewType = 1002;
    a.ViewNo = 1;
    a.P1 = P1;
    a.P2 = P2;
    a.P3 = P3;
    a.P4 = P4;
    QWidget* w = OpenScreen(Screen, nullptr, a);
    Settle();
    auto* t = dynamic_cast<T*>(w);
    EXPECT_NE(t, nullptr) << Screen;
    return t;
  }

  // A picker's own login (its password set by the administrator).
  std::int32_t Worker(std::int32_t Nr, std::int32_t Grower) {
    // The password is built from the employee number exactly as AsWorker builds it; change both
    // together or the login fails.
    return Picker(Nr, "Per", "Plukk", Grower, 0, "Plukk-Pw-" + std::to_string(Nr));
  }
  // The employee number is the login name. Body runs while the picker is logged in. An ASSERT
  // inside it would leave only the lambda, so tests carry results out in variables and check them
  // after the call.
  bool AsWorker(std::int32_t Nr, const std::function<void()>& Body) {
    return AsUser(std::to_string(Nr), "Plukk-Pw-" + std::to_string(Nr), Body);
  }
  // Level and Kind decide what the server shows this login; Member ties a grower's own login to
  // its member record. It returns nothing, which is what allows ASSERT_TRUE here, but a failure
  // leaves only this helper and not the test that called it. The password is "pw-" and the code,
  // as the callers of AsUser repeat.
  void AddUser(const std::string& Code, std::int32_t Level, std::int32_t Kind = 0,
               std::int32_t Member = 0) {
    auto u = std::make_unique<TUserRecord>();
    users_.InitRecord(u.get());
    u->Code.set(Code);
    u->Password.set("pw-" + Code);
    u->Name.set("User " + Code);
    u->Level = Level;
    u->LoginKind = Kind;
    u->LoginMemberRecNo = Member;
    ASSERT_TRUE(users_.WriteRecord(u.get())) << Code;
  }

  TdbView users_{nullptr, "USER", UserRecordSize};
  TdBMedlem medlem_;
  TdBAnsatt ansatt_{nullptr};
  TdBWork work_{nullptr};
  TdBHentingDag dag_;
  TdBHentingPris pris_;
  TdBHenting henting_;
  TdBAnsattUtbetaling utbetaling_;
  TdBAkkordOverstyring akkord_;
  TLoginProfile savedProfile_{};
  TCurrentUser savedUser_{};
  std::int32_t growerA_ = 0, growerB_ = 0;
  // Read once for each test, so that the days written to records and those expected on the screens
  // count from the same day.
  const std::int32_t today_ = static_cast<std::int32_t>(DayNumberToday());
};

// ---------------------------------------------------------------------------
// The pay rule, as the day economy report shows it

TEST_F(PickingPay, TheEconomyReportPaysByTheLatestPriceOrTheDaysOverride) {
  // Four pickings on three days show the order of the rules: an override goes before the price
  // list, and otherwise the latest price that has begun counts. On d - 1 the price of 12 already
  // holds, which would give 120; the override of 5 makes it 50.
  const std::int32_t d = today_;
  const std::int32_t anna = Picker(11, "Anna", "Berg", growerB_);
  Price(growerB_, d - 10, kGroup1, 10);
  Price(growerB_, d - 2, kGroup1, 12);
  Price(growerB_, d - 10, kGroup2, 4);
  Price(growerA_, d - 10, kGroup1, 99);  // another grower's price counts for nothing
  Override(growerB_, d - 1, 5);
  SalesDay(growerB_, d, 100, 3000);
  Picking(anna, growerB_, d - 5, {{kGroup1, 20}, {kGroup2, 5}});  // 20 x 10 + 5 x 4
  Picking(anna, growerB_, d - 1, {{kGroup1, 10}});                // the override: 10 x 5
  Picking(anna, growerB_, d, {{kGroup1, 10}});                    // 10 x 12
  Picking(anna, growerB_, d, {{kGroup2, 2}});                     // 2 x 4

  auto* r = Open<THentingDagRapport>("THentingDagRapportEconomy", &henting_, growerB_, d - 10, d,
                                     PickingPayView::ReportParam);
  ASSERT_NE(r, nullptr);
  testsupport::ChooseCode(r->FKHovedGruppe, kMain);
  Settle();
  TView& v = *r->View;
  // The expected figures of a line. Sales are the day's average sales price times the kg picked,
  // not the amount sold: 3000 / 100 = 30 per kg, times 12 kg is 360. The surplus is sales less
  // pay, 360 - 128 = 232, and turns negative on days without sales.
  struct TCase {
    std::int32_t Day;
    double Kg, Pay, Sales, Surplus;
  };
  // On day d two pickings share a line: 10 x 12 + 2 x 4 = 128 for 12 kg. On d - 5 it is 20 x 10 +
  // 5 x 4 = 220 for 25 kg.
  const TCase cases[] = {
      {d - 5, 25, 220, 0, -220},
      {d - 1, 10, 50, 0, -50},
      // Sales: 3000 kr for 100 kg is 30 per kg.
      {d, 12, 128, 360, 232},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(DateText(true, true, c.Day));
    // Asserted before any cell is read, since -1 is no line. The message shows the first line's
    // cells, which tells a missing day from a date written in another way.
    const std::int32_t line = LineOfDay(v, c.Day);
    ASSERT_GE(line, 0) << (v.LineCount() > 0 ? v.Cell(0, 0) + " | " + v.Cell(0, 1) : "no lines");
    EXPECT_DOUBLE_EQ(Number(v.Cell(line, 1)), c.Kg);
    EXPECT_DOUBLE_EQ(Number(v.Cell(line, 2)), c.Pay);
    EXPECT_DOUBLE_EQ(Number(v.Cell(line, 3)), c.Sales);
    EXPECT_DOUBLE_EQ(Number(v.Cell(line, 4)), c.Surplus);
  }
  EXPECT_EQ(LineOfDay(v, d - 10), -1) << "a day without pickings has no line";
  // The lines run by date, and the sum line follows them.
  EXPECT_LT(LineOfDay(v, d - 5), LineOfDay(v, d - 1));
  EXPECT_LT(LineOfDay(v, d - 1), LineOfDay(v, d));
  EXPECT_TRUE(v.LastLineIsFoot());
}

TEST_F(PickingPay, TheVolumeReportCountsKgPickersAndSoldKgPerDay) {
  // Two pickers bring 20 and 15 kg for grower B on the same day, and 30 kg are sold. Per also
  // picks 500 kg for grower A that day; had the report gone by picker instead of by grower, the
  // first figure would be 535.
  const std::int32_t d = today_;
  const std::int32_t anna = Picker(11, "Anna", "Berg", growerB_);
  const std::int32_t per = Picker(12, "Per", "Dal", growerB_);
  Picking(anna, growerB_, d - 1, {{kGroup1, 20}});
  Picking(per, growerB_, d - 1, {{kGroup1, 15}});
  Picking(per, growerA_, d - 1, {{kGroup1, 500}});  // another grower's
  SalesDay(growerB_, d - 1, 30, 900);

  auto* r = Open<THentingDagRapport>("THentingDagRapportMengde", &henting_, growerB_, d - 3, d,
                                     PickingPayView::ReportParam);
  ASSERT_NE(r, nullptr);
  testsupport::ChooseCode(r->FKHovedGruppe, kMain);
  Settle();
  const std::int32_t line = LineOfDay(*r->View, d - 1);
  ASSERT_GE(line, 0);
  // The columns are kg picked, kg sold, the difference and the number of pickers. The difference
  // is sold less picked, 30 - 35 = -5, so it is negative when berries are left over.
  EXPECT_DOUBLE_EQ(Number(r->View->Cell(line, 1)), 35);
  EXPECT_DOUBLE_EQ(Number(r->View->Cell(line, 2)), 30);
  EXPECT_DOUBLE_EQ(Number(r->View->Cell(line, 3)), -5);
  EXPECT_EQ(TrimText(r->View->Cell(line, 4)), "2");
}

// ---------------------------------------------------------------------------
// The sales record from a report line

TEST_F(PickingPay, SaleDataOpensANewDayRecordAndThenTheStoredOne) {
  const std::int32_t d = today_ - 1;
  const std::int32_t anna = Picker(11, "Anna", "Berg", growerB_);
  Price(growerB_, d - 10, kGroup1, 10);
  Picking(anna, growerB_, d, {{kGroup1, 10}});
  auto* r = Open<THentingDagRapport>("THentingDagRapportEconomy", &henting_, growerB_, d - 3, d,
                                     PickingPayView::ReportParam);
  ASSERT_NE(r, nullptr);
  // The main group is set directly and the list fetched by hand, where other tests choose it as a
  // user does.
  r->FKHovedGruppe->SetItem(kMain);
  r->RefreshList();
  ASSERT_EQ(r->View->LineCount(), 1);
  // The sales button works on the selected line, so the selection is checked before the button is
  // pressed; otherwise a missing form could just as well mean that nothing was selected.
  testsupport::ClickLine(*r->View, r->View->LineFp(0));
  ASSERT_EQ(r->View->SelectedCount(), 1);

  QTest::mouseClick(r->BtnSalgsData, Qt::LeftButton);
  Settle();
  auto* e = OpenWindow<THentingDagEdit>();
  ASSERT_NE(e, nullptr) << "the sales record's form opens";
  // No sales record exists for this day yet, so the form starts a new one with the line's day, the
  // report's main group and its grower. Without these three the record could not be found again by
  // FindDay.
  EXPECT_TRUE(e->IsNew);
  EXPECT_EQ(e->DDate->GetDayNumber(), d);
  EXPECT_EQ(TrimText(e->FKHovedGruppe->Text()), kMain) << "the economy report fills the main group";
  EXPECT_EQ(e->Current().MedlemFp, growerB_);
  // Quantities are converted from the chosen unit when saved. With KG the typed 10 is stored as
  // 10, and 500 for 10 gives the 50 per kg expected below.
  e->FKEnhet->SetItem("KG");
  Type(e->EKg[0], "10");
  Type(e->EKr[0], "500");
  EXPECT_DOUBLE_EQ(NumberIn(e->EKrPrKg), 50);
  QTest::mouseClick(e->OKBtn, Qt::LeftButton);
  Settle();
  ASSERT_TRUE(WaitUntil([&] { return OpenWindow<THentingDagEdit>() == nullptr; }, 5000))
      << "the form closes after saving";
  // The report shows the sales, its line selected again.
  ASSERT_TRUE(WaitUntil([&] { return r->View->LineCount() >= 1 && Number(r->View->Cell(0, 3)) == 500; }, 5000));
  // The average price is 500 / 10 = 50, all 10 picked kg are valued at it, and the pickers cost 10
  // x 10 = 100, which leaves 400.
  EXPECT_DOUBLE_EQ(Number(r->View->Cell(0, 4)), 400);

  std::int32_t fp = 0;
  // Finds the record by day, grower and main group, the same three values the form was opened
  // with, and not by a number the form reports.
  ASSERT_TRUE(dag_.FindDay(d, growerB_, kMain, fp));
  const THentingDagRecord stored = Stored<THentingDagRecord>(dag_, fp);
  EXPECT_DOUBLE_EQ(stored.KgDirekte, 10);
  EXPECT_DOUBLE_EQ(stored.SumBelop, 500);

  // The same line opens the stored record now.
  testsupport::ClickLine(*r->View, r->View->LineFp(0));
  QTest::mouseClick(r->BtnSalgsData, Qt::LeftButton);
  Settle();
  e = OpenWindow<THentingDagEdit>();
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->IsNew);
  // The same record number shows that the line leads to the stored record and does not start a
  // second one for the same day.
  EXPECT_EQ(HeaderRecNo(e->EditRecord()), fp);
  EXPECT_DOUBLE_EQ(NumberIn(e->EKr[0]), 500);
  e->close();
  Settle();
}

TEST_F(PickingPay, FindDayAsksOnlyWithADayAGrowerAndAMainGroup) {
  const std::int32_t fp = SalesDay(growerB_, today_, 10, 100);
  // One stored day and seven questions. "jordbær " with small letters and a blank at the end still
  // finds "JORDBÆR", so the main group is compared without regard to case, also for the Æ, or to
  // trailing blanks. The other misses change one part of the key at a time.
  struct TCase {
    std::int32_t Day, Grower;
    std::string Main;
    bool Found;
  } cases[] = {
      {today_, growerB_, kMain, true},
      {today_, growerB_, "jordbær ", true},
      {today_ - 1, growerB_, kMain, false},
      {today_, growerA_, kMain, false},
      {today_, growerB_, "", false},
      {99, growerB_, kMain, false},
      {today_, 0, kMain, false},
  };
  for (const TCase& c : cases) {
    // Starts at -1, a value FindDay does not give back here, so the 0 expected for a miss proves
    // that the call resets the result and does not merely leave it alone.
    std::int32_t found = -1;
    EXPECT_EQ(dag_.FindDay(c.Day, c.Grower, c.Main, found), c.Found) << c.Day << " " << c.Main;
    EXPECT_EQ(found, c.Found ? fp : 0);
  }
}

// ---------------------------------------------------------------------------
// The quantities of a picking day in the current unit

TEST_F(PickingPay, QuantitiesAreTypedInTheCurrentUnitAndStoredInKg) {
  // Makes KASSE the current unit of the main group at 12.5 kg each. The form shows and takes
  // quantities in that unit while the record keeps kg: 2 units are stored as 25.
  henting_.SetEnhet(kMain, "KASSE", 12.5);
  THentingDagRecord d{};
  dag_.InitRecord(&d);
  d.HovedGruppe.set(kMain);
  // Opens the form straight from the table, with the record in hand and no overview around it, so
  // the form must get unit and day without one.
  auto* e = dynamic_cast<THentingDagEdit*>(dag_.OpenEditForm(nullptr, nullptr, 0, 0, &d, ""));
  ASSERT_NE(e, nullptr);
  e->ShowForm();
  Settle();
  EXPECT_DOUBLE_EQ(e->KgPerUnit(), 12.5);
  EXPECT_DOUBLE_EQ(NumberIn(e->EKrPrKg), 0) << "no quantities: no price";
  // Index 1 is the sale to shops and index 0 the direct sale, as the stored fields show. The
  // amount is typed first on purpose: with a quantity of 0 there is nothing to divide by, and the
  // price must stay 0 until the 2 units arrive. Then it is 300 / 2 = 150 per unit, not per kg.
  Type(e->EKr[1], "300");
  EXPECT_DOUBLE_EQ(NumberIn(e->EKrPrKg), 0) << "amounts without quantities give no price";
  Type(e->EKg[1], "2");
  EXPECT_DOUBLE_EQ(NumberIn(e->EKgSum), 2);
  EXPECT_DOUBLE_EQ(NumberIn(e->EKrSum), 300);
  EXPECT_DOUBLE_EQ(NumberIn(e->EKrPrKg), 150);
  e->FKEnhet->SetItem("KASSE");
  std::int32_t fp = 0;
  // Called when the form has saved, and the way to learn a new record's number. If the form
  // refuses to save, fp stays 0, which the ASSERT below catches before the record is read.
  e->OnEditSaved = [&fp](QObject*, TdBEdit* f) { fp = HeaderRecNo(f->EditRecord()); };
  QTest::mouseClick(e->OKBtn, Qt::LeftButton);
  Settle();
  ASSERT_GT(fp, 0);
  const THentingDagRecord stored = Stored<THentingDagRecord>(dag_, fp);
  EXPECT_DOUBLE_EQ(stored.KgButikk, 25);
  EXPECT_DOUBLE_EQ(stored.SumKg, 25);
  EXPECT_DOUBLE_EQ(stored.BelopButikk, 300);
  EXPECT_EQ(stored.Dag, today_) << "a new day is today";
}

TEST_F(PickingPay, APickingDayOf100KgSavedUnchangedStays100Kg) {
  // 100 kg sold directly for 2500 and 36 kg to shops, shown at 12 kg a
  // unit: 8.33 and 3.00 units.
  const std::int32_t fp = SalesDay(growerB_, today_ - 1, 100, 2500);
  {
    // Adds the shop quantity to the stored record. ReadAndLock comes before the write, and SumKg
    // is set by hand to 100 + 36 because SalesDay knew only the direct sale.
    THentingDagRecord d{};
    ASSERT_TRUE(dag_.ReadAndLock(fp, &d));
    d.KgButikk = 36;
    d.SumKg = 136;
    ASSERT_TRUE(dag_.WriteRecord(&d));
  }
  // 12 does not divide 100: the form shows 8.33, and turning that back would give 8.33 x 12 =
  // 99.96 kg. The form therefore may convert only fields the user has changed and must keep the
  // stored kg for the others.
  henting_.SetEnhet(kMain, "KASSE", 12);
  // Opens the stored record in the form, lets Change type into it and saves. The saved number must
  // equal fp, or the form has made a new record instead of updating this one. A failed ASSERT
  // leaves only this lambda, not the test.
  auto openAndSave = [&](const std::function<void(THentingDagEdit*)>& Change) {
    THentingDagRecord d{};
    ASSERT_TRUE(dag_.ReadAndLock(fp, &d));
    auto* e = dynamic_cast<THentingDagEdit*>(dag_.OpenEditForm(nullptr, nullptr, 0, 0, &d, ""));
    ASSERT_NE(e, nullptr);
    e->ShowForm();
    Settle();
    EXPECT_DOUBLE_EQ(NumberIn(e->EKg[0]), 8.33);
    e->FKEnhet->SetItem("KASSE");
    Change(e);
    std::int32_t saved = 0;
    e->OnEditSaved = [&saved](QObject*, TdBEdit* f) { saved = HeaderRecNo(f->EditRecord()); };
    QTest::mouseClick(e->OKBtn, Qt::LeftButton);
    Settle();
    EXPECT_EQ(saved, fp);
  };
  // Saved unchanged, twice: still 100 and 36 kg, 136 in all.
  for (int round = 0; round < 2; ++round) {
    // The second round starts from what the first one stored, so a small loss at each save would
    // add up and show.
    openAndSave([](THentingDagEdit*) {});
    const THentingDagRecord stored = Stored<THentingDagRecord>(dag_, fp);
    EXPECT_DOUBLE_EQ(stored.KgDirekte, 100) << round;
    EXPECT_DOUBLE_EQ(stored.KgButikk, 36) << round;
    EXPECT_DOUBLE_EQ(stored.SumKg, 136) << round;
  }
  // A quantity the user changes is converted; the other keeps its kg.
  openAndSave([](THentingDagEdit* e) { Type(e->EKg[1], "4"); });
  // Only the shop field was typed: 4 x 12 = 48 kg. The direct sale keeps its exact 100 although it
  // is still shown as 8.33, and the sum is made from the kg, 100 + 48, not from the rounded units.
  const THentingDagRecord stored = Stored<THentingDagRecord>(dag_, fp);
  EXPECT_DOUBLE_EQ(stored.KgDirekte, 100);
  EXPECT_DOUBLE_EQ(stored.KgButikk, 48);
  EXPECT_DOUBLE_EQ(stored.SumKg, 148);
}

// ---------------------------------------------------------------------------
// Berry prices

TEST_F(PickingPay, ANewPriceIsValidFromTodayWithVat15AndShowsPerUnit) {
  // With 2.5 kg in a unit, each of the two price fields is worked out from the other as soon as
  // one is typed: 40 per kg gives 40 x 2.5 = 100 per unit, and 90 per unit gives 90 / 2.5 = 36 per
  // kg. The last one typed counts, so 36 is stored.
  henting_.SetEnhet(kMain, "KASSE", 2.5);
  auto* o = Open<THentingPrisOversikt>("THentingPrisOversikt", &pris_, growerB_, today_ - 30,
                                       today_);
  ASSERT_NE(o, nullptr);
  testsupport::ChooseCode(o->FKHovedGruppe, kMain);
  Settle();
  QTest::mouseClick(o->TBtnAdd, Qt::LeftButton);
  Settle();
  auto* e = OpenWindow<THentingPrisEdit>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->DDate->GetDayNumber(), today_);
  EXPECT_DOUBLE_EQ(NumberIn(e->EMVAProsent), 15);
  EXPECT_DOUBLE_EQ(e->KgPerUnit(), 2.5);
  Type(e->EPrisPrKg, "40");
  EXPECT_DOUBLE_EQ(NumberIn(e->EPrisPrEnhet), 100);
  Type(e->EPrisPrEnhet, "90");
  EXPECT_DOUBLE_EQ(NumberIn(e->EPrisPrKg), 36);
  Type(e->EMVAProsent, "25");
  // Puts a price group into the lookup with its table, text and record number, without a search
  // window. It cannot be left out: a price without a group is refused on saving, as the next test
  // shows.
  e->PrisGruppeLookup->SetValue(e->PrisGruppeLookup->TableNo(), "Klasse 1", kGroup1);
  std::int32_t fp = 0;
  e->OnEditSaved = [&fp](QObject*, TdBEdit* f) { fp = HeaderRecNo(f->EditRecord()); };
  QTest::mouseClick(e->OKBtn, Qt::LeftButton);
  Settle();
  ASSERT_GT(fp, 0);
  const THentingPrisRecord p = Stored<THentingPrisRecord>(pris_, fp);
  EXPECT_EQ(p.GyldigFra, today_);
  EXPECT_DOUBLE_EQ(p.Mva, 25);
  EXPECT_DOUBLE_EQ(p.PrisPrKg, 36);
  // The user did not enter the grower; it comes from the overview in which the add button was
  // pressed.
  EXPECT_EQ(p.MedlemFp, growerB_);
  EXPECT_EQ(p.PrisGruppeFp, kGroup1);
  EXPECT_EQ(TrimText(p.Enhet.get()), "KASSE");
  ASSERT_TRUE(WaitUntil([&] {
    std::int32_t line = -1;
    return o->View->FindFp(fp, line);
  }, 5000)) << "the overview lists the new price";
}

// A berry price without its price group is refused with where such groups
// are kept: the price groups of the economy menu, ticked home-packed.
TEST_F(PickingPay, APriceWithoutPriceGroupNamesWhereTheHomePackedGroupsAreKept) {
  henting_.SetEnhet(kMain, "KASSE", 2.5);
  auto* o = Open<THentingPrisOversikt>("THentingPrisOversikt", &pris_, growerB_, today_ - 30,
                                       today_);
  ASSERT_NE(o, nullptr);
  testsupport::ChooseCode(o->FKHovedGruppe, kMain);
  Settle();
  QTest::mouseClick(o->TBtnAdd, Qt::LeftButton);
  Settle();
  auto* e = OpenWindow<THentingPrisEdit>();
  ASSERT_NE(e, nullptr);
  Type(e->EPrisPrKg, "40");
  std::int32_t fp = 0;
  // Set although no save is expected: fp still being 0 after the click shows that the form did not
  // save behind the message.
  e->OnEditSaved = [&fp](QObject*, TdBEdit* f) { fp = HeaderRecNo(f->EditRecord()); };
  QTest::mouseClick(e->OKBtn, Qt::LeftButton);
  Settle();
  const std::string said = LastMessage();
  EXPECT_NE(said.find("Økonomi → Prisgrupper"), std::string::npos) << said;
  EXPECT_NE(said.find("Hjemmepakket"), std::string::npos) << said;
  EXPECT_EQ(fp, 0);
  // The refusal must leave the same form open, not a fresh one, so that the user can add the group
  // and save without typing the price again.
  ASSERT_EQ(OpenWindow<THentingPrisEdit>(), e);
  EXPECT_DOUBLE_EQ(NumberIn(e->EPrisPrKg), 40) << "what was typed stays";
  // Closed without saving ("Lagre endringer ?" answered No).
  testsupport::KeepChangeWatch keep;
  e->close();
  Settle();
}

TEST_F(PickingPay, ThePriceListHoldsThePeriodsPricesAndThoseInForce) {
  // The period starts at today - 30. The price from today - 100 holds until the one from today - 5
  // replaces it, so it belongs to the list although it began earlier. The price from today - 200
  // was replaced long before the period and is left out, as is grower A's.
  const std::int32_t old = Price(growerB_, today_ - 100, kGroup1, 8);
  const std::int32_t older = Price(growerB_, today_ - 200, kGroup1, 7);
  const std::int32_t recent = Price(growerB_, today_ - 5, kGroup1, 9);
  const std::int32_t other = Price(growerA_, today_ - 5, kGroup1, 9);
  auto* o = Open<THentingPrisOversikt>("THentingPrisOversikt", &pris_, growerB_, today_ - 30,
                                       today_);
  ASSERT_NE(o, nullptr);
  testsupport::ChooseCode(o->FKHovedGruppe, kMain);
  Settle();
  std::int32_t line = -1;
  EXPECT_TRUE(o->View->FindFp(recent, line));
  EXPECT_TRUE(o->View->FindFp(old, line)) << "still in force on the first day";
  EXPECT_FALSE(o->View->FindFp(older, line));
  EXPECT_FALSE(o->View->FindFp(other, line));
}

// ---------------------------------------------------------------------------
// Overrides and payouts

TEST_F(PickingPay, AnOverrideOpenedFromItsOverviewKeepsItsDay) {
  // The day lies in the past on purpose: a form that filled in today, as a new record's does,
  // would move the override to another day when only the amount is changed.
  const std::int32_t day = today_ - 3;
  const std::int32_t fp = Override(growerB_, day, 6.5);
  auto* o = Open<TAkkordOverstyringOversikt>("TAkkordOverstyringOversikt", &akkord_, growerB_);
  ASSERT_NE(o, nullptr);
  testsupport::DoubleClickLine(*o->View, fp);
  Settle();
  auto* e = OpenWindow<TAkkordOverstyringEdit>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->DDate->GetDayNumber(), day);
  Type(e->EKrPgKg, "7");
  QTest::mouseClick(e->OKBtn, Qt::LeftButton);
  Settle();
  const TAkkordOverstyringRecord r = Stored<TAkkordOverstyringRecord>(akkord_, fp);
  EXPECT_EQ(r.Dag, day);
  EXPECT_DOUBLE_EQ(r.BelopPrKg, 7);
  EXPECT_EQ(r.MedlemFp, growerB_);
}

TEST_F(PickingPay, APayoutEnteredInAGrowersOverviewIsThatGrowers) {
  // The grower is given only as the overview's argument. The user types just the sum and the text,
  // so the stored MedlemFp shows that the form took the grower from the overview it was opened in.
  auto* o = Open<TAnsattUtbetalingOversikt>("TAnsattUtbetalingOversikt", &utbetaling_, growerB_);
  ASSERT_NE(o, nullptr);
  QTest::mouseClick(o->TBtnAdd, Qt::LeftButton);
  Settle();
  auto* e = OpenWindow<TAnsattUtbetalingEdit>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->DDate->GetDayNumber(), today_);
  Type(e->ESum, "250");
  Type(e->EInfo, "Forskudd");
  std::int32_t fp = 0;
  e->OnEditSaved = [&fp](QObject*, TdBEdit* f) { fp = HeaderRecNo(f->EditRecord()); };
  QTest::mouseClick(e->OKBtn, Qt::LeftButton);
  Settle();
  ASSERT_GT(fp, 0);
  const TAnsattUtbetalingRecord u = Stored<TAnsattUtbetalingRecord>(utbetaling_, fp);
  EXPECT_EQ(u.MedlemFp, growerB_);
  EXPECT_DOUBLE_EQ(u.Belop, 250);
  EXPECT_EQ(u.Dag, today_);
  EXPECT_EQ(u.Merknad.get(), "Forskudd");
  ASSERT_TRUE(WaitUntil([&] {
    std::int32_t line = -1;
    return o->View->FindFp(fp, line);
  }, 5000));
}

// ---------------------------------------------------------------------------
// The salary report and the hour list

TEST_F(PickingPay, TheSalaryReportSwitchesViewsAndOpensTheHourList) {
  // Anna has both kinds of pay: 20 kg at 10 and two hours at 150. Per has no hourly pay and gets 5
  // kg only. Ola works for grower A and must not appear.
  const std::int32_t anna = Picker(11, "Anna", "Berg", growerB_, 150);
  const std::int32_t per = Picker(12, "Per", "Dal", growerB_);
  Picker(13, "Ola", "Annen", growerA_);
  Price(growerB_, today_ - 30, kGroup1, 10);
  Picking(anna, growerB_, today_ - 2, {{kGroup1, 20}});
  Picking(per, growerB_, today_ - 2, {{kGroup1, 5}});
  // Start and end each have a date and a time as a part of the day; 8.0 / 24 to 10.0 / 24 on the
  // same date is two hours.
  TWorkRecord w{};
  work_.InitRecord(&w);
  w.AnsattFp = anna;
  w.WorkType = WorkTypeArbeid;
  w.Dato = today_ - 1;
  w.StartTid = 8.0 / 24;
  w.DatoSlutt = today_ - 1;
  w.SluttTid = 10.0 / 24;
  ASSERT_TRUE(work_.WriteRecord(&w));

  auto* s = Open<THentingSalaryReport>("THentingSalaryReport", &ansatt_, growerB_);
  ASSERT_NE(s, nullptr);
  s->Date1->SetDayNumber(today_ - 30);
  s->Date2->SetDayNumber(today_);
  QTest::mouseClick(s->BtnUpdate, Qt::LeftButton);
  Settle();
  TView& v = *s->View;
  // The filter text tells the server which work to count: W for hours, H for pickings. The two
  // tick boxes take their letters out again, so it goes from "W H|" to "|" and then to " H|" with
  // pickings alone; the blank before H stays.
  EXPECT_EQ(v.ViewCtl.AStr, "W H|");
  std::int32_t line = -1;
  ASSERT_TRUE(v.FindFp(anna, line)) << "a line's record number is the employee's";
  // 20 kg at 10, and 2 hours at 150.
  EXPECT_DOUBLE_EQ(Number(v.Cell(line, 3)), 200);
  EXPECT_DOUBLE_EQ(Number(v.Cell(line, 5)), 300);
  EXPECT_DOUBLE_EQ(Number(v.Cell(line, 6)), 500);
  EXPECT_TRUE(v.FindFp(per, line));
  EXPECT_TRUE(v.LastLineIsFoot()) << "the sum lines follow";
  // Lines of pickers carry an employee's record number, which is above 0; the sum lines are left
  // out of the count that way.
  std::int32_t pickers = 0;
  for (std::int32_t i = 0; i < v.LineCount(); ++i)
    if (v.LineFp(i) > 0) ++pickers;
  EXPECT_EQ(pickers, 2) << "only the grower's own pickers";
  for (TMyLabel* l : {s->LSumLonn, s->LSumFeriepenger, s->LLonnFeriepenger, s->LSkattArbGiv}) {
    EXPECT_FALSE(l->isVisible());
    EXPECT_TRUE(l->text().isEmpty());
  }

  // Neither kind of work.
  QTest::mouseClick(s->CWork, Qt::LeftButton);
  QTest::mouseClick(s->CHenting, Qt::LeftButton);
  Settle();
  EXPECT_EQ(v.ViewCtl.AStr, "|");
  EXPECT_FALSE(v.FindFp(anna, line)) << "nothing worked, nothing paid";
  QTest::mouseClick(s->CHenting, Qt::LeftButton);
  Settle();
  EXPECT_EQ(v.ViewCtl.AStr, " H|");

  // "Ansattrapport" in the view menu: view 2 with the same filter and period.
  QTest::mouseClick(s->ViewBtn, Qt::LeftButton);
  Settle();
  ASSERT_NE(s->ViewMenu(), nullptr);
  // The second action stands for view 2. Changing the view must keep the filter and both days, or
  // the user would compare two reports over different work or periods.
  const auto actions = s->ViewMenu()->actions();
  ASSERT_EQ(actions.size(), 2);
  actions[1]->trigger();
  Settle();
  EXPECT_EQ(v.ViewCtl.OversiktNr, 2);
  EXPECT_EQ(v.ViewCtl.AStr, " H|");
  EXPECT_EQ(v.ViewCtl.L2, today_ - 30);
  EXPECT_EQ(v.ViewCtl.L3, today_);
  ASSERT_TRUE(v.FindFp(anna, line));
  EXPECT_DOUBLE_EQ(Number(v.Cell(line, 4)), 20) << "the work view's kg";

  // The hour list of the chosen picker.
  testsupport::ClickLine(v, anna);
  QTest::mouseClick(s->BtnTimeliste, Qt::LeftButton);
  Settle();
  auto* t = OpenWindow<THentingTimeListe>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->EAnsatt->GetStr(), "Anna Berg");
  EXPECT_EQ(t->EPeriode->GetStr(),
            DateText(false, true, today_ - 30) + " - " + DateText(false, true, today_));
  // In the hour list L1 holds the employee, where the salary report's lists have the grower. The
  // view number follows the one chosen in the report, here 2.
  EXPECT_EQ(t->View->ViewCtl.L1, anna);
  EXPECT_EQ(t->View->ViewCtl.OversiktNr, 2);
  ASSERT_GE(t->View->LineCount(), 1);
  EXPECT_EQ(TrimText(t->View->Cell(0, 0)), DateText(true, true, today_ - 2));
  EXPECT_DOUBLE_EQ(Number(t->View->Cell(0, 5)), 20);
  EXPECT_FALSE(t->ViewBtn->isVisible());
  t->close();
}

// ---------------------------------------------------------------------------
// Who gets what

// ---------------------------------------------------------------------------
// The picking overview

// The number before the first blank of a summary label ("350.00 kr").
double LabelNumber(const TMyLabel* L) {
  // Cuts the text at " kr", drops the blanks between groups of digits and then keeps what can
  // belong to a number: "1 250.00 kr" gives 1250 and "35.00 kg" gives 35. Without " kr" the whole
  // text is used, since find then returns npos.
  const std::string t = TrimText(L->text().toStdString());
  std::string digits;
  for (char c : t.substr(0, t.find(" kr"))) if (c != ' ') digits += c;
  return Number(digits.substr(0, digits.find_first_not_of("0123456789.,-")));
}

TEST_F(PickingPay, ThePickingOverviewListsTheGrowersPickingsNewestFirstWithTheirSums) {
  // Only two of the four pickings belong to the grower and the period: 20 + 15 = 35 kg, and at 10
  // per kg 350 kr. The odd sizes of the others, 500 and 70 kg, would show at once in the sums.
  const std::int32_t anna = Picker(11, "Anna", "Berg", growerB_);
  const std::int32_t per = Picker(12, "Per", "Dal", growerB_);
  Price(growerB_, today_ - 30, kGroup1, 10);
  Picking(anna, growerB_, today_ - 2, {{kGroup1, 20}});
  Picking(per, growerB_, today_, {{kGroup1, 15}});
  Picking(per, growerA_, today_, {{kGroup1, 500}});  // another grower's
  Picking(per, growerB_, today_ - 9, {{kGroup1, 70}});  // before the period
  const std::int32_t othersPicker = Picker(13, "Ola", "Annen", growerA_);

  // As the day report's "Vis henting" and the menu open it: the grower, the
  // main group and the period in the text.
  TScreenArgs a;
  a.Table = &henting_;
  a.ViewType = HentingView::Pickings;
  a.ViewNo = 1;
  a.P1 = 1;
  a.P2 = growerB_;
  // The text's fields are parted by "|": the main group is the second, and the first and last day,
  // as day numbers, are the fourth and fifth.
  a.Text = std::string("|") + kMain + "||" + std::to_string(today_ - 3) + "|" +
           std::to_string(today_);
  // A QPointer turns to null if the screen is deleted by something else, which keeps the delete at
  // the end from freeing it twice.
  QPointer<THentingOversikt> o = dynamic_cast<THentingOversikt*>(OpenScreen("THentingOversikt", nullptr, a));
  ASSERT_NE(o, nullptr) << "the menu's screen is the picking overview";
  Settle();
  EXPECT_EQ(o->EMedlem->GetStr(), "1002 Berg Ola");
  EXPECT_NE(o->windowTitle().toStdString().find("Berg Ola"), std::string::npos);
  EXPECT_EQ(o->Date1->GetDayNumber(), today_ - 3);
  EXPECT_EQ(o->Date2->GetDayNumber(), today_);
  // Two pickings and the sum line; today's first.
  ASSERT_GE(o->View->LineCount(), 2);
  EXPECT_EQ(TrimText(o->View->Cell(0, 0)), DateText(true, true, today_));
  EXPECT_EQ(TrimText(o->View->Cell(1, 0)), DateText(true, true, today_ - 2));
  EXPECT_FALSE(o->View->IsFootLine(1));
  EXPECT_DOUBLE_EQ(LabelNumber(o->Lbl[0]), 35);
  EXPECT_DOUBLE_EQ(LabelNumber(o->Lbl[1]), 350);
  EXPECT_DOUBLE_EQ(LabelNumber(o->Lbl[3]), 10) << o->Lbl[3]->text().toStdString();
  EXPECT_NE(o->Lbl[3]->text().toStdString().find("(sale and disposed)"), std::string::npos);
  EXPECT_TRUE(o->Lbl[0]->isVisible());
  EXPECT_FALSE(o->Lbl[4]->isVisible());

  // The user picks a picker: only that picker's picking and its sums.
  const int index = o->DBLookupAnsatt->SelectFp(anna);
  ASSERT_GE(index, 0) << "the grower's picker is offered";
  // SelectFp gives the index of a picker in the list and a negative number when it is not offered.
  // It also moves the selection, so Anna is looked up again before the choice is made as a user
  // makes it.
  EXPECT_LT(o->DBLookupAnsatt->SelectFp(othersPicker), 0)
      << "another grower's picker is offered";
  testsupport::ChooseIndex(o->DBLookupAnsatt, o->DBLookupAnsatt->SelectFp(anna));
  Settle();
  EXPECT_EQ(o->AnsattFp(), anna);
  // The picker goes into L2 here, next to the grower in L1.
  EXPECT_EQ(o->View->ViewCtl.L2, anna);
  EXPECT_EQ(o->View->LineCount(), 1);
  EXPECT_DOUBLE_EQ(LabelNumber(o->Lbl[0]), 20);
  EXPECT_DOUBLE_EQ(LabelNumber(o->Lbl[1]), 200);

  // The user widens the period by typing the first day and refreshing.
  std::string digits;
  // The date field is typed with digits only, so the separators of the date text are taken out
  // first.
  for (char c : DateText(true, true, today_ - 10))
    if (c >= '0' && c <= '9') digits += c;
  Type(o->Date1, digits);
  ASSERT_EQ(o->Date1->GetDayNumber(), today_ - 10);
  QTest::mouseClick(o->BtnUpdate, Qt::LeftButton);
  Settle();
  // The wider period reaches back to Per's 70 kg, but the list is still Anna's alone, which shows
  // that refreshing does not drop the chosen picker.
  EXPECT_EQ(o->View->LineCount(), 1) << "still one picker's";
  testsupport::ChooseIndex(o->DBLookupAnsatt, o->DBLookupAnsatt->SelectFp(per));
  Settle();
  EXPECT_DOUBLE_EQ(LabelNumber(o->Lbl[0]), 85) << "today's 15 kg and the 70 kg of nine days ago";
  delete o.data();
}

TEST_F(PickingPay, AGrowerThatLimitedAccessIsRefusedWithTheAccessTextAndTheOverviewKeepsItsGrower) {
  // Changes only what the client believes about its user; no new login is made. What is tested
  // here is thus the screen's own refusal. The server's rules are tested with real logins further
  // down.
  CurrentUser.Level = 5;
  const std::int32_t anna = Picker(11, "Anna", "Berg", growerB_);
  Picking(anna, growerB_, today_, {{kGroup1, 12}});
  TScreenArgs a;
  a.Table = &henting_;
  a.P2 = growerB_;
  QPointer<THentingOversikt> o = dynamic_cast<THentingOversikt*>(OpenScreen("THentingOversikt", nullptr, a));
  ASSERT_NE(o, nullptr);
  Settle();
  ASSERT_TRUE(o->EMedlem->isEnabled()) << "a staff user chooses the grower";
  // The user picks the main group of the pickings.
  testsupport::ChooseCode(o->FKHovedGruppe, kMain);
  Settle();
  // Kept for comparison: after the refused choice the list must have the same number of lines as
  // before.
  const std::int32_t lines = o->View->LineCount();
  ASSERT_EQ(lines, 1) << o->View->ViewCtl.AStr;

  // Aasen (A) has not let the packing house see its data.
  bool offered = false;
  // Must be set up before the click. The search window is modal, so the click does not return
  // until it has been closed, and nothing after it could answer. The same goes for the message set
  // up next, which comes after the choice.
  testsupport::WhenModal<TMedlemSearch>([&](TMedlemSearch* s) {
    offered = s->SelectFp(growerA_) >= 0;
    s->BtnSelect->click();
  });
  std::string shown;
  testsupport::AnswerMessage(mrOk, &shown);
  QTest::mouseClick(o->EMedlem, Qt::LeftButton);
  Settle();
  ASSERT_TRUE(offered);
  // The access text the picking table took when it was made.
  ASSERT_FALSE(TrimText(henting_.AccessText).empty());
  EXPECT_EQ(shown, "Aasen Kari" + henting_.AccessText);
  // A refusal must change nothing: the grower, the field, the list's key and its lines all stay
  // with B. If only one of them moved, the screen would show one grower's name above another's
  // pickings.
  EXPECT_EQ(o->MedlemFp(), growerB_);
  EXPECT_EQ(o->EMedlem->GetStr(), "1002 Berg Ola");
  EXPECT_EQ(o->View->ViewCtl.L1, growerB_);
  EXPECT_EQ(o->View->LineCount(), lines);

  // At level 11 the same choice is taken.
  CurrentUser.Level = 11;
  // No message is prepared this time, because none is expected at level 11.
  testsupport::WhenModal<TMedlemSearch>([&](TMedlemSearch* s) {
    s->SelectFp(growerA_);
    s->BtnSelect->click();
  });
  QTest::mouseClick(o->EMedlem, Qt::LeftButton);
  Settle();
  EXPECT_EQ(o->MedlemFp(), growerA_);
  EXPECT_EQ(o->EMedlem->GetStr(), "Aasen Kari");
  EXPECT_NE(o->windowTitle().toStdString().find("View picking for Aasen Kari"), std::string::npos)
      << o->windowTitle().toStdString();
  EXPECT_EQ(o->View->ViewCtl.L1, growerA_);
  delete o.data();
}

TEST_F(PickingPay, AWorkerSeesItsHiringGrowersPickingsWithoutTheSums) {
  const std::int32_t anna = Picker(11, "Anna", "Berg", growerB_);
  const std::int32_t worker = Worker(21, growerB_);
  const std::int32_t own = Picking(worker, growerB_, today_, {{kGroup1, 4}});
  Picking(anna, growerB_, today_, {{kGroup1, 9}});
  Picking(worker, growerA_, today_, {{kGroup1, 30}});  // stray: another grower's
  // The starting values are all wrong answers. If the body does not run, or leaves early because
  // the screen did not open, the checks after it fail instead of passing by chance.
  std::int32_t lines = -1, grower = -1, first = -1;
  bool sumsShown = true, growerChosen = true;
  ASSERT_TRUE(AsWorker(21, [&] {
    // The screen goes by these globals, so the body sets them to match the login. P2 is 0: the
    // grower is not given, and the screen has to find it from the worker's own employee record.
    LoginProfile.WorkerLogin = true;
    LoginProfile.StaffLogin = false;
    CurrentUser.EmployeeRecNo = worker;
    TScreenArgs a;
    a.Table = &henting_;
    a.P2 = 0;
    auto* o = dynamic_cast<THentingOversikt*>(OpenScreen("THentingOversikt", nullptr, a));
    if (!o) return;
    Settle();
    testsupport::ChooseCode(o->FKHovedGruppe, kMain);
    Settle();
    grower = o->MedlemFp();
    lines = o->View->LineCount();
    if (lines > 0) first = o->View->LineFp(0);
    sumsShown = o->Lbl[0]->isVisible() || o->Lbl[1]->isVisible();
    growerChosen = o->EMedlem->isEnabled();
    delete o;
  }));
  // Set back before the checks, so the rest of the test runs as staff again.
  LoginProfile.WorkerLogin = false;
  LoginProfile.StaffLogin = true;
  EXPECT_EQ(grower, growerB_) << "the grower that hired the worker";
  // Anna's 9 kg for the same grower and the worker's own 30 kg for grower A are both left out: a
  // line must match the worker and the hiring grower.
  EXPECT_EQ(lines, 1) << "only its own picking of its grower";
  EXPECT_EQ(first, own);
  EXPECT_FALSE(sumsShown);
  EXPECT_FALSE(growerChosen);
}

TEST_F(PickingPay, AWorkerGetsNoneOfTheReportsAlsoByDirectRequests) {
  const std::int32_t anna = Picker(11, "Anna", "Berg", growerB_);
  Price(growerB_, today_ - 30, kGroup1, 10);
  Picking(anna, growerB_, today_ - 1, {{kGroup1, 20}});
  const std::int32_t worker = Worker(21, growerB_);
  Picking(worker, growerB_, today_ - 1, {{kGroup1, 4}});
  const std::int32_t day = SalesDay(growerB_, today_ - 1, 10, 100);
  Override(growerB_, today_ - 1, 3);

  // The office sees them.
  const std::int32_t first = today_ - 5, last = today_;
  // The same requests are first made as the office. Only because they give lines here does a 0 for
  // the worker below mean that the server held them back and not that there was nothing to list.
  ASSERT_EQ(List(HentingView::DayVolume, 1, growerB_, first, last, "||||0").Count, 1);
  ASSERT_EQ(List(HentingView::DayEconomy, 1, growerB_, first, last, "||||0").Count, 1);
  ASSERT_EQ(List(HentingView::Salary, 1, growerB_, first, last, "W H|").Count, 2);

  // Adds up the lines of three tables, here one price, one override and no payout. It is a lambda
  // so that the same requests can be sent again inside the worker's login.
  auto priceAndOverrideLines = [&] {
    std::int32_t n = 0;
    for (TdbView* t : std::initializer_list<TdbView*>{&pris_, &akkord_, &utbetaling_}) {
      TStrFpList other;
      t->RequestList(1002, 1, 1, growerB_, 0, 0, "", other, false);
      n += other.Count();
    }
    return n;
  };
  ASSERT_EQ(priceAndOverrideLines(), 2) << "the office lists the grower's price and override";
  std::int32_t volume = -1, economy = -1, salary = -1, salary2 = -1, ownHours = -1,
               otherHours = -1, days = -1, others = 0;
  bool readDay = true;
  ASSERT_TRUE(AsWorker(21, [&] {
    volume = List(HentingView::DayVolume, 1, growerB_, first, last, "||||0").Count;
    economy = List(HentingView::DayEconomy, 1, growerB_, first, last, "||||0").Count;
    salary = List(HentingView::Salary, 1, growerB_, first, last, "W H|").Count;
    // Grower 0 names none, so asking without a grower must not become a way to everyone's pay.
    salary2 = List(HentingView::Salary, 2, 0, first, last, "W H|").Count;
    // The two hour lists differ only in the employee asked for. The worker's own must still come,
    // so the server cannot simply refuse the whole view to workers.
    ownHours = List(HentingView::HourList, 1, worker, first, last, "W H|").Count;
    otherHours = List(HentingView::HourList, 1, anna, first, last, "W H|").Count;
    TStrFpList l;
    dag_.RequestList(1002, PickingPayView::DaysNo, 1, growerB_, first, last, "||", l, false);
    days = l.Count();
    // Nor the grower's prices, overrides or payouts.
    others = priceAndOverrideLines();
    // The record may still be in the client's cache from the office's work, and a read from there
    // would say nothing about the server's rule. Dropping it forces the question to the server. It
    // is dropped once more afterwards, so the worker's refused read leaves nothing behind.
    dag_.Cache.Invalidate(day);
    THentingDagRecord r{};
    readDay = dag_.GetRecord(day, &r);
  }));
  EXPECT_EQ(volume, 0);
  EXPECT_EQ(economy, 0);
  EXPECT_EQ(salary, 0);
  EXPECT_EQ(salary2, 0);
  EXPECT_EQ(ownHours, 1) << "a worker's own hour list";
  EXPECT_EQ(otherHours, 0);
  EXPECT_EQ(days, 0);
  EXPECT_EQ(others, 0);
  EXPECT_FALSE(readDay);
  dag_.Cache.Invalidate(day);

  // The main window's way in: a worker is told and gets no report.
  LoginProfile.WorkerLogin = true;
  std::string shown;
  // Set up before the screen is asked for, since the message is shown during that call. OpenScreen
  // then gives nullptr, which callers have to expect for a worker.
  testsupport::AnswerMessage(mrOk, &shown);
  TScreenArgs a;
  a.Table = &henting_;
  a.P2 = growerB_;
  EXPECT_EQ(OpenScreen("THentingDagRapportMengde", nullptr, a), nullptr);
  Settle();
  EXPECT_NE(shown.find("No access for pickers"), std::string::npos) << shown;
  LoginProfile.WorkerLogin = false;
}

TEST_F(PickingPay, StaffBelowLevel11SeeAGrowersPickingDataOnlyWhenTheGrowerLetsThem) {
  // Both growers' pickings fall on the same day, with 20 and 5 kg. The report then has one line at
  // most, and its kg alone tell whose data are in it: 20, 5 or 25.
  const std::int32_t anna = Picker(11, "Anna", "Berg", growerA_);
  const std::int32_t per = Picker(12, "Per", "Dal", growerB_);
  Picking(anna, growerA_, today_ - 1, {{kGroup1, 20}});  // A does not open its data
  Picking(per, growerB_, today_ - 1, {{kGroup1, 5}});    // B does
  AddUser("clerk5", 5);
  AddUser("boss11", 11);
  // A grower's own login, tied to grower A. It sees A's data although A is closed to staff, and
  // gets nothing when it asks for B although B is open to them.
  AddUser("aasen", 3, LoginKindMember, growerA_);
  const std::int32_t first = today_ - 5, last = today_;
  // Asked is the grower in the request, 0 for no particular one. For clerk5 that gives B alone, 5
  // kg; for boss11 both, 20 + 5 = 25; for aasen its own 20. Asking by name for a closed grower
  // gives no lines at all.
  struct TCase {
    std::string Code;
    std::int32_t Asked;
    int A, B;  // lines of grower A and B in the economy report
  } cases[] = {
      {"clerk5", growerA_, 0, 0}, {"clerk5", growerB_, 0, 1}, {"clerk5", 0, 0, 1},
      {"boss11", growerA_, 1, 0}, {"boss11", 0, 1, 1},        {"aasen", growerB_, 0, 0},
      {"aasen", 0, 1, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Code + " asking for " + std::to_string(c.Asked));
    std::int32_t lines = -1;
    double kg = -1;
    ASSERT_TRUE(AsUser(c.Code, "pw-" + c.Code, [&] {
      const TListed l = List(HentingView::DayEconomy, 1, c.Asked, first, last, "||||0");
      lines = l.Count;
      // Second is empty when no line came, and Number would mark that as a failure, so the kg are
      // then taken as 0.
      kg = lines > 0 ? Number(l.Second) : 0;
    }));
    EXPECT_EQ(lines, c.A + c.B > 0 ? 1 : 0);
    EXPECT_DOUBLE_EQ(kg, 20.0 * c.A + 5.0 * c.B);
  }
}

}  // namespace
