// The picker and field statistics and the list of suspect pickings against a
// real StandInServer, opened as the menu opens them and driven as a user
// does: the figures per picker with the surcharge, per field of the chosen
// year and area, the grower chosen or all growers, and each kind of suspect
// picking found and opened in its edit form with a double click.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <filesystem>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/SystemFormat.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MedlemSearch.h"
#include "members/MyMedlem.h"
#include "products/MyPrisGruppe.h"
#include "records/codes/FKRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/TableCatalog.h"
#include "records/shell/UserRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/HentingDagRecord.h"
#include "records/staff/HentingPrisRecord.h"
#include "records/staff/HentingRecord.h"
#include "records/staff/PickingStatsViews.h"
#include "staff/MyAnsatt.h"
#include "staff/MyHenting.h"
#include "staff/StaffScreens.h"
#include "staff/picking/HentingEdit.h"
#include "staff/pickstats/PickStatsForms.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace pick_stats_test {

using testsupport::Settle;

// Stores pickings with known weights, hours and dates, opens the statistics screens by their
// registered names and compares the grids with figures worked out by hand. The fixture registers
// the screens and stores the codes and two growers; the tests add pickers, fields, prices and
// pickings before they open a screen. Grid lines are found by record number or by the text of
// their first cell, and sum lines are kept out of the counts. Login profile, current user, clock
// and default error period are global, so they are put back after a test.
constexpr std::int32_t kGroup = 7;  // a price group's record number
constexpr const char* kMain = "JORDBÆR";
constexpr const char* kOtherMain = "BRINGEBÆR";
constexpr const char* kSub = "TUNNEL";

// A cell that does not parse fails the test and counts as 0. The quotes in the message make blanks
// in the text visible.
double Number(const std::string& Text) {
  double v = 0;
  EXPECT_TRUE(ParseFloatText(TrimText(Text), v)) << "'" << Text << "'";
  return v;
}

// The separator comes from the system settings, so the expected texts follow the machine:
// Dec("20", "8") is "20.8" or "20,8".
std::string Dec(const std::string& Whole, const std::string& Fraction) {
  return Whole + SystemFormat().DecimalSeparator + Fraction;
}

// The old text is selected and deleted before typing, so an empty Text leaves the box empty; the
// test of a cleared surcharge uses that. Keys are sent one by one, as a user would type them.
void Type(QLineEdit* E, const std::string& Text) {
  E->setFocus();
  E->selectAll();
  E->del();
  QTest::keyClicks(E, QString::fromStdString(Text));
  Settle();
}

// The digits of a day as the date fields take them typed.
std::string DateDigits(std::int32_t Day) {
  std::string digits;
  // Only the digits are kept, so a day shown as 05.03.2026 would be typed as 05032026.
  for (char c : DateText(true, true, Day))
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

// Goes by way of the date text, which is split back into day, month and year.
std::int32_t YearOf(std::int32_t Day) {
  int d = 0, m = 0, y = 0;
  SplitDateText(DateText(true, true, Day), d, m, y);
  return y;
}

// The record numbers of the grid's lines (the sum lines left out).
std::set<std::int32_t> Fps(TView& View) {
  // A set drops the order of the lines and any repeats, so the comparisons say which records are
  // listed and not how they are sorted.
  std::set<std::int32_t> out;
  for (std::int32_t i = 0; i < View.LineCount(); ++i)
    if (!View.IsFootLine(i)) out.insert(View.LineFp(i));
  return out;
}

// The line whose first cell is Text; -1 when none.
std::int32_t LineOf(TView& View, const std::string& Text) {
  // Gives the first match and trims the cell, since cells may be padded with blanks. Callers must
  // check for -1 before they use the result as a line.
  for (std::int32_t i = 0; i < View.LineCount(); ++i)
    if (!View.IsFootLine(i) && TrimText(View.Cell(i, 0)) == Text) return i;
  return -1;
}

template <class T>
std::vector<T*> VisibleWindows() {
  // A form opened by a double click is not handed to the test, so it is looked up among the
  // top-level windows. Hidden ones are left out, because a closed form may still exist for a
  // while.
  std::vector<T*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = dynamic_cast<T*>(w); t && t->isVisible()) out.push_back(t);
  return out;
}

class PickStats : public testsupport::AdminSession {
 protected:
  // Users and fields are plain views. The others are passed together with the global pointer
  // through which the rest of the program reaches them.
  void AddTables() override {
    TableList.Add(&users_);
    TableList.Add(&fields_);
    UseTable(dBFK, codes_);
    UseTable(dBPrisGruppe, groups_);
    UseTable(dBMedlem, medlem_);
    UseTable(dBAnsatt, ansatt_);
    UseTable(dBHenting, henting_);
    UseTable(dBHentingDag, dag_);
    UseTable(dBHentingPris, pris_);
    UseTable(dBAkkordOverstyring, akkord_);
  }
  void AfterBind() override {
    // Screens are opened by name in the tests, so they have to be registered first.
    RegisterStaff();
    testsupport::GuardStrayMessages();
    // Both copies are taken before the staff flag is set, so BeforeClose can undo this change and
    // whatever a test changes later.
    savedProfile_ = LoginProfile;
    savedUser_ = CurrentUser;
    LoginProfile.StaffLogin = true;
    // The member register keeps its default main group in the working
    // folder's CONFIG.
    std::filesystem::create_directories(
        std::filesystem::path(LocalPath("CONFIG\\x")).parent_path());
    // The main groups are stored before the subgroup that names one of them as its master.
    Code("F1", kMain, "");
    Code("F1", kOtherMain, "");
    Code("F2", kSub, kMain);
    // The two areas used for the growers below and offered in the field statistics.
    Code("MG", "NORD", "");
    Code("MG", "SOR", "");
    // The reports are expected to open with this main group already chosen, although no test picks
    // it first.
    medlem_.SetDefaultHovedGruppe(kMain);
    // One grower in each area, so that choosing an area in the field statistics also separates the
    // growers.
    growerA_ = Grower(1001, "Aasen", "Kari", "NORD");
    growerB_ = Grower(1002, "Berg", "Ola", "SOR");
  }
  void BeforeClose() override {
    // January and March are simulated with a replaced clock; passing an empty function takes the
    // replacement away.
    SetClock({});
    // The suspect list test installs its own default period, which would otherwise reach later
    // tests.
    PickingErrorsDefaultPeriod().Reset();
    LoginProfile = savedProfile_;
    CurrentUser = savedUser_;
  }

  void Code(const std::string& Category, const std::string& Code, const std::string& Master) {
    auto fk = std::make_unique<TFKRecord>();
    std::memset(fk.get(), 0, sizeof *fk);
    codes_.InitRecord(fk.get());
    fk->Category.set(Category);
    fk->Code.set(Code);
    fk->Name.set(Code);
    // A code with a master always points into category F1, so only subgroups of a main group can
    // be stored with one.
    if (!Master.empty()) {
      fk->MasterCategory.set("F1");
      fk->MasterCode.set(Master);
    }
    ASSERT_TRUE(codes_.WriteRecord(fk.get()));
  }

  std::int32_t Grower(std::int32_t Nr, const std::string& Last, const std::string& First,
                      const std::string& Area, bool Open = true) {
    auto m = std::make_unique<TMedlemRecord>();
    medlem_.InitRecord(m.get());
    m->MedlemsNr = Nr;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    m->Omraade.set(Area);
    // Turned off, this makes a grower whose figures are refused to a user of level 5, as the
    // access test shows.
    m->RaadgiverInnsyn = Open ? 1 : 0;
    EXPECT_TRUE(medlem_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  std::int32_t Picker(std::int32_t Nr, const std::string& First, const std::string& Last,
                      std::int32_t Grower) {
    auto a = std::make_unique<TAnsattRecord>();
    ansatt_.InitRecord(a.get());
    a->AnsattNr = Nr;
    a->ForNavn.set(First);
    a->EtterNavn.set(Last);
    // Links the picker to a grower. The edit form is later expected to offer the grower's picker
    // from this.
    a->HiredByFp = Grower;
    EXPECT_TRUE(ansatt_.WriteRecord(a.get()));
    return a->Header.RecNo;
  }

  std::int32_t Field(std::int32_t Grower, const std::string& Name) {
    auto f = std::make_unique<TFeltRecord>();
    std::memset(f.get(), 0, sizeof *f);
    fields_.InitRecord(f.get());
    f->MedlemFp = Grower;
    // This name is the first cell of a line in the field statistics, and LineOf finds the line by
    // it.
    f->FeltNavn.set(Name);
    EXPECT_TRUE(fields_.WriteRecord(f.get()));
    return f->Header.RecNo;
  }

  void Price(std::int32_t Grower, double PerKg) {
    THentingPrisRecord p{};
    pris_.InitRecord(&p);
    p.MedlemFp = Grower;
    // Valid from the year 2000, so pickings from last year get a price as well.
    p.GyldigFra = EncodeDayNumber(1, 1, 2000);
    p.HovedGruppe.set(kMain);
    // The group number has to be the one that Picking puts in its slot, or the picking finds no
    // price.
    p.PrisGruppeFp = kGroup;
    p.PrisPrKg = PerKg;
    ASSERT_TRUE(pris_.WriteRecord(&p));
  }

  // The defaults describe an ordinary picking in the default main group, from 8 to 12 o'clock. A
  // test names only what differs, in the order the members are declared, as designated
  // initializers require. Picker, grower and field stay 0 when left out.
  struct TPicking {
    std::int32_t Picker = 0, Grower = 0, Field = 0, Day = 0;
    double Kg = 0;
    double FromHour = 8, ToHour = 12;
    std::string Main = kMain, Sub;
  };
  std::int32_t Picking(const TPicking& P) {
    auto h = std::make_unique<THentingRecord>();
    henting_.InitRecord(h.get());
    h->Dato = P.Day;
    // Times are stored as fractions of a day: 8 o'clock is 8/24 and 12 o'clock 12/24, and the
    // difference of 4/24 is four hours.
    h->FraTid = P.FromHour / 24;
    h->TilTid = P.ToHour / 24;
    h->AnsattFp = P.Picker;
    // Without a picker the name stays blank too, which gives the suspect list its picking with no
    // picker.
    if (P.Picker > 0) {
      std::string name;
      ansatt_.GetRecordTextByFp(P.Picker, name);
      h->AnsattNavn.set(TrimText(name));
    }
    h->MedlemFp = P.Grower;
    // Only two names are known here: a grower other than the first gets the second one's name.
    h->MedlemNavn.set(P.Grower == growerA_ ? "Aasen Kari" : "Berg Ola");
    h->FeltFp = P.Field;
    if (P.Field > 0) h->FeltNavn.set("felt " + std::to_string(P.Field));
    h->HovedGruppe.set(P.Main);
    h->UnderGruppe.set(P.Sub);
    h->KgPrEnhet = 1;
    // One slot carries the whole weight. No record with this group number is stored; the number
    // only has to match the one in Price.
    h->Slot[0].PrisGruppeFp = kGroup;
    h->Slot[0].Kg = P.Kg;
    // The total is stored separately from the slot, so both must be set to the same weight.
    h->SumKg = P.Kg;
    EXPECT_TRUE(henting_.WriteRecord(h.get()));
    return h->Header.RecNo;
  }

  // Opens a screen as the menu map's row does.
  template <class T>
  T* Open(const std::string& Screen, TdbView* Table, std::int16_t ViewType, std::int16_t ViewNo,
          std::int32_t P2 = 0, std::int32_t P3 = 0) {
    // P2 carries the grower and P3 the year. The screen has no parent, so the test that opens it
    // also deletes it.
    TScreenArgs a;
    a.Table = Table;
    a.ViewType = ViewType;
    a.ViewNo = ViewNo;
    a.P1 = 1;
    a.P2 = P2;
    a.P3 = P3;
    QWidget* w = OpenScreen(Screen, nullptr, a);
    Settle();
    // The cast gives null both for a screen that did not open and for one of another type, so
    // callers check the pointer before they use it.
    auto* t = dynamic_cast<T*>(w);
    EXPECT_NE(t, nullptr) << Screen << " is the module's own screen";
    return t;
  }

  TdbView users_{nullptr, "USER", UserRecordSize};
  TdbView fields_{nullptr, "Felt", CatalogRecordSize("Felt")};
  TdBFK codes_{nullptr};
  TdBPrisGruppe groups_{nullptr};
  TdBMedlem medlem_;
  TdBAnsatt ansatt_{nullptr};
  TdBHenting henting_;
  TdBHentingDag dag_;
  TdBHentingPris pris_;
  TdBAkkordOverstyring akkord_;
  TLoginProfile savedProfile_{};
  TCurrentUser savedUser_{};
  std::int32_t growerA_ = 0, growerB_ = 0;
  // Taken once when the test object is created, so it stays the same through a test and is not
  // moved by a clock that the test sets later.
  const std::int32_t today_ = static_cast<std::int32_t>(DayNumberToday());
};

// ---------------------------------------------------------------------------
// The pickers' report

TEST_F(PickStats, ThePickersReportSumsEachPickersPickingAndCostWithTheSurcharge) {
  const std::int32_t anna = Picker(11, "Anna", "Lie", growerB_);
  const std::int32_t per = Picker(12, "Per", "Dal", growerB_);
  const std::int32_t ola = Picker(13, "Ola", "Nes", growerA_);
  Price(growerB_, 10);
  Price(growerA_, 10);
  const std::int32_t d = today_;
  // Anna's two pickings inside the period give 2 days, 4 + 2 = 6 hours and 20 + 10 = 30 kg.
  Picking({.Picker = anna, .Grower = growerB_, .Day = d - 2, .Kg = 20});              // 4 hours
  Picking({.Picker = anna, .Grower = growerB_, .Day = d - 1, .Kg = 10, .ToHour = 10});  // 2 hours
  Picking({.Picker = per, .Grower = growerB_, .Day = d - 1, .Kg = 6, .ToHour = 10});
  // Left out of the first figures because of its main group, this is the only picking that should
  // remain once the main group is changed at the end.
  Picking({.Picker = anna, .Grower = growerB_, .Day = d - 1, .Kg = 90, .Main = kOtherMain});
  Picking({.Picker = anna, .Grower = growerB_, .Day = d - 40, .Kg = 70});  // before the period
  Picking({.Picker = ola, .Grower = growerA_, .Day = d - 1, .Kg = 50});    // another grower's

  QPointer<THentingPickersView> r = Open<THentingPickersView>(
      "THentingPickersView", &ansatt_, PickingStatsView::Pickers, PickingStatsView::PickersNo,
      growerB_);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->EMedlem->GetStr(), "1002 Berg Ola");
  // The surcharge box opens with 20.8 per cent already filled in.
  EXPECT_EQ(r->ETillegg->GetStr(), Dec("20", "8"));
  EXPECT_EQ(r->FKHovedGruppe->Text(), kMain) << "the member register's default main group";
  EXPECT_FALSE(r->TBtnAdd->isVisible());
  EXPECT_FALSE(r->TBtnDelete->isVisible());
  EXPECT_EQ(r->View->PrintLayouts, "WE");

  // The box opens on the first of the month, which early in a month would cut off the pickings of
  // the last days. Thirty days back takes them in and still leaves out the one from 40 days ago.
  Type(r->Date1, DateDigits(d - 30));
  ASSERT_EQ(r->Date1->GetDayNumber(), d - 30);
  QTest::mouseClick(r->BtnUpdate, Qt::LeftButton);
  Settle();
  TView& v = *r->View;
  // The request text joins main group, subgroup and surcharge with bars. The surcharge is sent
  // with two decimals, so the box's 20.8 becomes 20.80.
  EXPECT_EQ(v.ViewCtl.AStr, std::string("|") + kMain + "||" + Dec("20", "80"));
  EXPECT_EQ(v.ViewCtl.L1, growerB_);
  EXPECT_EQ(v.ViewCtl.L2, d - 30);
  EXPECT_EQ(v.ViewCtl.L3, d);
  EXPECT_EQ(Fps(v), (std::set<std::int32_t>{anna, per}))
      << "a line per picker of the grower, its record number the employee's";
  EXPECT_TRUE(v.LastLineIsFoot()) << "the sum lines follow";

  struct TCase {
    std::int32_t Picker;
    double Days, Hours, Kg, KgPerHour, Pay, Surcharge, Cost;
  };
  // A picker without a line ends the loop, since the assertion leaves this lambda only. The trace
  // adds the picker's record number to the message of a failed check.
  auto check = [&](const std::vector<TCase>& Cases) {
    for (const TCase& c : Cases) {
      SCOPED_TRACE(c.Picker);
      std::int32_t line = -1;
      ASSERT_TRUE(v.FindFp(c.Picker, line));
      EXPECT_DOUBLE_EQ(Number(v.Cell(line, 2)), c.Days);
      EXPECT_DOUBLE_EQ(Number(v.Cell(line, 3)), c.Hours);
      EXPECT_DOUBLE_EQ(Number(v.Cell(line, PickingStatsView::ColPickerKg)), c.Kg);
      EXPECT_DOUBLE_EQ(Number(v.Cell(line, 5)), c.KgPerHour);
      EXPECT_DOUBLE_EQ(Number(v.Cell(line, PickingStatsView::ColPickerPay)), c.Pay);
      // The surcharge and the cost come from a percentage, so they are compared with a small
      // tolerance and not exactly.
      EXPECT_NEAR(Number(v.Cell(line, PickingStatsView::ColPickerSurcharge)), c.Surcharge, 0.001);
      EXPECT_NEAR(Number(v.Cell(line, PickingStatsView::ColPickerCost)), c.Cost, 0.001);
    }
  };
  std::int32_t line = -1;
  // Anna's line gives 30 kg / 6 hours = 5 kg an hour, and 300 + 62.40 = 362.40 in cost. Per's 6 kg
  // in 2 hours give 60 in pay, 12.48 in surcharge and 72.48 in cost.
  ASSERT_TRUE(v.FindFp(anna, line));
  EXPECT_EQ(TrimText(v.Cell(line, 1)), "Anna Lie");
  EXPECT_EQ(TrimText(v.Cell(line, 0)), "11");
  // 30 kg at 10 kr is 300 kr; 20.8 % on it is 62.40 kr.
  check({{anna, 2, 6, 30, 5, 300, 62.4, 362.4}, {per, 1, 2, 6, 3, 60, 12.48, 72.48}});

  // The user types another surcharge.
  Type(r->ETillegg, "10");
  QTest::mouseClick(r->BtnUpdate, Qt::LeftButton);
  Settle();
  EXPECT_EQ(v.ViewCtl.AStr, std::string("|") + kMain + "||" + Dec("10", "00"));
  // Ten per cent of 300 is 30, which makes 330.
  check({{anna, 2, 6, 30, 5, 300, 30, 330}});

  // A cleared surcharge box sends none.
  Type(r->ETillegg, "");
  QTest::mouseClick(r->BtnUpdate, Qt::LeftButton);
  Settle();
  // An empty box is sent as 0.00 and not as an empty part, and the cost is then the pay alone.
  EXPECT_EQ(v.ViewCtl.AStr, std::string("|") + kMain + "||" + Dec("0", "00"));
  check({{anna, 2, 6, 30, 5, 300, 0, 300}});

  // Another main group: only the raspberries.
  testsupport::ChooseCode(r->FKHovedGruppe, kOtherMain);
  Settle();
  // Choosing a code reloads the list without a click on the update button.
  EXPECT_EQ(v.ViewCtl.AStr, std::string("|") + kOtherMain + "||" + Dec("0", "00"));
  // The line number is looked up again, because the list has been loaded anew and lines may have
  // moved.
  ASSERT_TRUE(v.FindFp(anna, line));
  EXPECT_DOUBLE_EQ(Number(v.Cell(line, PickingStatsView::ColPickerKg)), 90);
  // Per has no pickings in this main group, so he has no line at all.
  EXPECT_FALSE(v.FindFp(per, line));

  delete r.data();
}

TEST_F(PickStats, ThePickersReportTakesAChosenGrowerOrAllGrowers) {
  const std::int32_t anna = Picker(11, "Anna", "Lie", growerB_);
  const std::int32_t ola = Picker(13, "Ola", "Nes", growerA_);
  Picking({.Picker = anna, .Grower = growerB_, .Day = today_, .Kg = 20});
  Picking({.Picker = ola, .Grower = growerA_, .Day = today_, .Kg = 50});
  QPointer<THentingPickersView> r = Open<THentingPickersView>(
      "THentingPickersView", &ansatt_, PickingStatsView::Pickers, PickingStatsView::PickersNo,
      growerB_);
  ASSERT_NE(r, nullptr);
  TView& v = *r->View;
  // The lines are there without a click on the update button, so the report loads itself when it
  // opens.
  EXPECT_EQ(Fps(v), (std::set<std::int32_t>{anna}));
  ASSERT_TRUE(r->EMedlem->isEnabled()) << "a staff user chooses the grower";

  // "Alle" in the member search: every grower, member number 0.
  bool allOffered = false;
  testsupport::WhenModal<TMedlemSearch>([&](TMedlemSearch* s) {
    allOffered = s->BtnAlle->isVisible();
    // Clicking this button also closes the search, which lets the mouse click below return.
    s->BtnAlle->click();
  });
  QTest::mouseClick(r->EMedlem, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(allOffered);
  // Grower 0 stands for all growers, in the form as well as in the request.
  EXPECT_EQ(r->MedlemFp(), 0);
  EXPECT_EQ(r->EMedlem->GetStr(), "0");
  EXPECT_EQ(r->windowTitle().toStdString(), "Levering for 0");
  EXPECT_EQ(v.ViewCtl.L1, 0);
  EXPECT_EQ(Fps(v), (std::set<std::int32_t>{anna, ola}));

  // The other grower chosen.
  testsupport::WhenModal<TMedlemSearch>([&](TMedlemSearch* s) {
    // Selecting by record number needs no knowledge of where the grower stands in the search list.
    s->SelectFp(growerA_);
    s->BtnSelect->click();
  });
  QTest::mouseClick(r->EMedlem, Qt::LeftButton);
  Settle();
  EXPECT_EQ(r->MedlemFp(), growerA_);
  EXPECT_EQ(r->EMedlem->GetStr(), "1001 Aasen Kari");
  EXPECT_EQ(r->windowTitle().toStdString(), "Levering for 1001 Aasen Kari");
  EXPECT_EQ(Fps(v), (std::set<std::int32_t>{ola}));
  delete r.data();

  // A grower's own login sees its own and chooses no other.
  LoginProfile.MemberLogin = true;
  // The screen is opened with the other grower below, but the login's own must win.
  LoginProfile.MemberFp = growerB_;
  r = Open<THentingPickersView>("THentingPickersView", &ansatt_, PickingStatsView::Pickers,
                                PickingStatsView::PickersNo, growerA_);
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->EMedlem->isEnabled());
  EXPECT_EQ(r->MedlemFp(), growerB_);
  delete r.data();
}

TEST_F(PickStats, OpenedInJanuaryThePickersReportStartsOnTheFirstAndTheFieldStatisticsTakeLastYear) {
  // The added 0.5 makes it noon on that day.
  const double january = EncodeDayNumber(20, 1, 2026) + 0.5;
  // The day is captured by value, so the clock does not depend on the local variable.
  SetClock([january] { return january; });
  QPointer<THentingPickersView> r = Open<THentingPickersView>(
      "THentingPickersView", &ansatt_, PickingStatsView::Pickers, PickingStatsView::PickersNo,
      growerB_);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Date1->GetDayNumber(), EncodeDayNumber(1, 1, 2026));
  EXPECT_EQ(r->Date2->GetDayNumber(), EncodeDayNumber(20, 1, 2026));
  delete r.data();
  QPointer<THentingFeltStatistikk> f = Open<THentingFeltStatistikk>(
      "THentingFeltStatistikk", &ansatt_, PickingStatsView::Fields, PickingStatsView::FieldsNo,
      growerB_, 2026);
  ASSERT_NE(f, nullptr);
  // 2026 is passed in, yet in January the form goes back a year to 2025.
  EXPECT_EQ(f->Year(), 2025);
  EXPECT_EQ(f->View->ViewCtl.L2, 2025);
  // The list of years runs from 2010 up to the current year of the simulated clock.
  EXPECT_EQ(f->ComboYear->itemText(0).toStdString(), "2010");
  EXPECT_EQ(f->ComboYear->itemText(f->ComboYear->count() - 1).toStdString(), "2026");
  delete f.data();

  // In March the current month and year.
  const double march = EncodeDayNumber(5, 3, 2026) + 0.5;
  SetClock([march] { return march; });
  r = Open<THentingPickersView>("THentingPickersView", &ansatt_, PickingStatsView::Pickers,
                                PickingStatsView::PickersNo, growerB_);
  ASSERT_NE(r, nullptr);
  // In March the report again starts on the first of the current month, and the field statistics
  // below keep the year passed in.
  EXPECT_EQ(r->Date1->GetDayNumber(), EncodeDayNumber(1, 3, 2026));
  delete r.data();
  f = Open<THentingFeltStatistikk>("THentingFeltStatistikk", &ansatt_, PickingStatsView::Fields,
                                   PickingStatsView::FieldsNo, growerB_, 2026);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Year(), 2026);
  delete f.data();
}

// ---------------------------------------------------------------------------
// The field statistics

TEST_F(PickStats, TheFieldStatisticsSumEachFieldOfTheChosenYearAndArea) {
  const std::int32_t anna = Picker(11, "Anna", "Lie", growerB_);
  const std::int32_t per = Picker(12, "Per", "Dal", growerB_);
  const std::int32_t ola = Picker(13, "Ola", "Nes", growerA_);
  // Only Berg gets a price. Aasen's field therefore shows 44 kg but a pay of 0.
  Price(growerB_, 10);
  const std::int32_t east = Field(growerB_, "Austjordet");
  const std::int32_t west = Field(growerB_, "Vestjordet");
  const std::int32_t hill = Field(growerA_, "Bakken");
  const int year = YearOf(today_);
  // The middle of June is far from either end of the year. It does not matter whether that day is
  // still to come, since the statistics go by year.
  const std::int32_t thisYear = EncodeDayNumber(15, 6, year);
  const std::int32_t lastYear = EncodeDayNumber(15, 6, year - 1);
  // Austjordet gets 20 + 12 = 32 kg in 4 + 2 = 6 hours from two pickers, which at 10 a kg is 320.
  Picking({.Picker = anna, .Grower = growerB_, .Field = east, .Day = thisYear, .Kg = 20});
  Picking({.Picker = per, .Grower = growerB_, .Field = east, .Day = thisYear, .Kg = 12, .ToHour = 10});
  Picking({.Picker = anna, .Grower = growerB_, .Field = west, .Day = thisYear, .Kg = 8});
  Picking({.Picker = anna, .Grower = growerB_, .Field = west, .Day = lastYear, .Kg = 100});
  Picking({.Picker = ola, .Grower = growerA_, .Field = hill, .Day = thisYear, .Kg = 44});
  // This large weight is in another main group; if it leaked in, the 32 kg would be plainly wrong.
  Picking({.Picker = anna, .Grower = growerB_, .Field = east, .Day = thisYear, .Kg = 500,
           .Main = kOtherMain});

  // Every grower, as a staff user opens it without one.
  QPointer<THentingFeltStatistikk> f = Open<THentingFeltStatistikk>(
      "THentingFeltStatistikk", &ansatt_, PickingStatsView::Fields, PickingStatsView::FieldsNo, 0,
      year);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->FKArea->isVisible()) << "a staff user chooses the area";
  TView& v = *f->View;
  // The year is chosen explicitly because in January the form opens on the year before.
  testsupport::ChooseIndex(f->ComboYear, f->ComboYear->findText(QString::number(year)));
  Settle();
  EXPECT_EQ(v.ViewCtl.L2, year);
  // The part after the last bar is the area, left empty here for all areas.
  EXPECT_EQ(v.ViewCtl.AStr, std::string("|") + kMain + "|");
  struct TCase {
    const char* Field;
    double Kg, Hours, Pickers, Pay;
  };
  // Lines is the expected number of fields, so a field too many is caught even when the named ones
  // are right. Sum lines are not counted.
  auto check = [&](const std::vector<TCase>& Cases, std::size_t Lines) {
    std::size_t lines = 0;
    for (std::int32_t i = 0; i < v.LineCount(); ++i) lines += v.IsFootLine(i) ? 0 : 1;
    EXPECT_EQ(lines, Lines);
    for (const TCase& c : Cases) {
      SCOPED_TRACE(c.Field);
      const std::int32_t line = LineOf(v, c.Field);
      ASSERT_GE(line, 0);
      EXPECT_DOUBLE_EQ(Number(v.Cell(line, 2)), c.Kg);
      EXPECT_DOUBLE_EQ(Number(v.Cell(line, 3)), c.Hours);
      EXPECT_DOUBLE_EQ(Number(v.Cell(line, 4)), c.Pickers);
      EXPECT_DOUBLE_EQ(Number(v.Cell(line, 6)), c.Pay);
    }
  };
  check({{"Austjordet", 32, 6, 2, 320}, {"Vestjordet", 8, 4, 1, 80}, {"Bakken", 44, 4, 1, 0}}, 3);
  EXPECT_EQ(TrimText(v.Cell(LineOf(v, "Bakken"), 1)), "Aasen Kari");

  // Last year.
  testsupport::ChooseIndex(f->ComboYear, f->ComboYear->findText(QString::number(year - 1)));
  Settle();
  EXPECT_EQ(v.ViewCtl.L2, year - 1);
  // Only Vestjordet has a picking last year: 100 kg in 4 hours, which at 10 a kg is 1000.
  check({{"Vestjordet", 100, 4, 1, 1000}}, 1);

  // This year, the area of Aasen only.
  testsupport::ChooseIndex(f->ComboYear, f->ComboYear->findText(QString::number(year)));
  testsupport::ChooseCode(f->FKArea, "NORD");
  Settle();
  EXPECT_EQ(v.ViewCtl.AStr, std::string("|") + kMain + "|NORD");
  // NORD is the area stored on Aasen, so the filter goes by the grower of the field. Berg's two
  // fields drop out.
  check({{"Bakken", 44, 4, 1, 0}}, 1);

  // Berg chosen in the member search, in its own area.
  testsupport::ChooseCode(f->FKArea, "SOR");
  Settle();
  check({{"Austjordet", 32, 6, 2, 320}, {"Vestjordet", 8, 4, 1, 80}}, 2);
  testsupport::WhenModal<TMedlemSearch>([&](TMedlemSearch* s) {
    s->SelectFp(growerB_);
    s->BtnSelect->click();
  });
  QTest::mouseClick(f->EMedlem, Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->MedlemFp(), growerB_);
  EXPECT_EQ(v.ViewCtl.L1, growerB_);
  EXPECT_EQ(f->windowTitle().toStdString(), "Field statistics for Berg Ola");
  // The same two lines as before the choice, as Berg is the only grower in SOR with pickings.
  check({{"Austjordet", 32, 6, 2, 320}, {"Vestjordet", 8, 4, 1, 80}}, 2);
  delete f.data();

  // A grower's own login: no area, no other grower.
  LoginProfile.StaffLogin = false;
  LoginProfile.MemberLogin = true;
  LoginProfile.MemberFp = growerB_;
  f = Open<THentingFeltStatistikk>("THentingFeltStatistikk", &ansatt_, PickingStatsView::Fields,
                                   PickingStatsView::FieldsNo, growerA_, year);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->FKArea->isVisible());
  EXPECT_FALSE(f->EMedlem->isEnabled());
  // Aasen was passed in, but the login's own grower is used.
  EXPECT_EQ(f->MedlemFp(), growerB_);
  delete f.data();
}

TEST_F(PickStats, TheFieldStatisticsRefuseAGrowerThatLimitedAccessWithTheAccessText) {
  // The session's user is lowered for this test only; BeforeClose puts the whole user record back.
  CurrentUser.Level = 5;
  const std::int32_t closed = Grower(1003, "Dahl", "Siri", "NORD", false);
  QPointer<THentingFeltStatistikk> f = Open<THentingFeltStatistikk>(
      "THentingFeltStatistikk", &ansatt_, PickingStatsView::Fields, PickingStatsView::FieldsNo,
      growerB_, YearOf(today_));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->EMedlem->GetStr(), "1002 Berg Ola");
  bool offered = false;
  testsupport::WhenModal<TMedlemSearch>([&](TMedlemSearch* s) {
    // The closed grower still stands in the search list. The refusal comes after the choice, not
    // by hiding the grower.
    offered = s->SelectFp(closed) >= 0;
    s->BtnSelect->click();
  });
  std::string shown;
  // The answer is prepared before the click, because the message box opens while the click is
  // being handled.
  testsupport::AnswerMessage(mrOk, &shown);
  QTest::mouseClick(f->EMedlem, Qt::LeftButton);
  Settle();
  ASSERT_TRUE(offered);
  // With an empty access text the comparison below would only check the name.
  ASSERT_FALSE(TrimText(henting_.AccessText).empty());
  EXPECT_EQ(shown, "Dahl Siri" + henting_.AccessText);
  // The refused choice must leave form, box and request alike on the old grower.
  EXPECT_EQ(f->MedlemFp(), growerB_) << "the statistics keep their grower";
  EXPECT_EQ(f->EMedlem->GetStr(), "1002 Berg Ola");
  EXPECT_EQ(f->View->ViewCtl.L1, growerB_);
  delete f.data();
}

// ---------------------------------------------------------------------------
// The suspect pickings

TEST_F(PickStats, TheErrorListFindsEachKindOfSuspectPickingAndOpensOneInItsEditForm) {
  const std::int32_t anna = Picker(11, "Anna", "Lie", growerB_);
  const std::int32_t east = Field(growerB_, "Austjordet");
  const std::int32_t d = today_;
  // The form takes its period from this hook when it opens, so it is set before that. The day is
  // captured by value.
  PickingErrorsDefaultPeriod().Set([d](std::int32_t& First, std::int32_t& Last) {
    First = d - 5;
    Last = d;
  });
  const std::int32_t sound =
      Picking({.Picker = anna, .Grower = growerB_, .Field = east, .Day = d, .Kg = 40});
  // 2000 kg in four hours is 500 kg an hour, no more.
  const std::int32_t atTheLimit =
      Picking({.Picker = anna, .Grower = growerB_, .Field = east, .Day = d, .Kg = 2000});
  const std::int32_t noPicker = Picking({.Grower = growerB_, .Field = east, .Day = d, .Kg = 10});
  const std::int32_t noField = Picking({.Picker = anna, .Grower = growerB_, .Day = d, .Kg = 10});
  // The hours are swapped, 12 to 8, so the picking ends before it starts.
  const std::int32_t backwards = Picking({.Picker = anna, .Grower = growerB_, .Field = east,
                                          .Day = d - 1, .Kg = 10, .FromHour = 12, .ToHour = 8});
  // 2004 kg in four hours is 501 kg an hour, just over the limit that 2000 kg only reaches.
  const std::int32_t tooFast =
      Picking({.Picker = anna, .Grower = growerB_, .Field = east, .Day = d, .Kg = 2004});
  // No time passes between 9 and 9, so 5 kg have no meaningful speed. The list reports it under
  // the same text as the picking that is too fast.
  const std::int32_t noTime = Picking({.Picker = anna, .Grower = growerB_, .Field = east,
                                       .Day = d, .Kg = 5, .FromHour = 9, .ToHour = 9});
  // Its picker is missing too, but it lies in the other main group and shows only when that one is
  // chosen.
  const std::int32_t otherMain = Picking({.Grower = growerB_, .Field = east, .Day = d, .Kg = 10,
                                          .Main = kOtherMain});
  Picking({.Grower = growerB_, .Field = east, .Day = d - 9, .Kg = 10});  // before the period

  // As the menu's "Kontroller" opens it.
  QPointer<THentingErrorOversikt> e = Open<THentingErrorOversikt>(
      "THentingErrorOversikt", &henting_, 0, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->windowTitle().toStdString(), "Errors");
  EXPECT_EQ(e->Date1->GetDayNumber(), d - 5) << "the installation's default period";
  EXPECT_EQ(e->Date2->GetDayNumber(), d);
  EXPECT_EQ(e->FKHovedGruppe->Text(), kMain);
  EXPECT_EQ(e->View->PrintLayouts, "FWEL");
  EXPECT_FALSE(e->TBtnDoc->isEnabled());
  TView& v = *e->View;
  // The screen was opened with view type and number 0, so the form fills in its own view.
  EXPECT_EQ(v.ViewCtl.ViewType, PickingStatsView::Suspect);
  EXPECT_EQ(v.ViewCtl.OversiktNr, PickingStatsView::SuspectNo);
  EXPECT_EQ(v.ViewCtl.L1, 0);
  EXPECT_EQ(v.ViewCtl.L2, d - 5);
  EXPECT_EQ(v.ViewCtl.L3, d);
  EXPECT_EQ(v.ViewCtl.AStr, std::string(kMain) + "|");
  // Two sound pickings, the one in the other main group and the one from nine days ago are missing
  // from the set.
  EXPECT_EQ(Fps(v), (std::set<std::int32_t>{noPicker, noField, backwards, tooFast, noTime}));
  (void)sound;
  (void)atTheLimit;
  struct TCase {
    std::int32_t Fp;
    const char* Why;
  };
  // What is wrong, in the session's language.
  const char* const noPickerText = "¦Mangler plukker¦No picker¦Manglar hentar¦¦";
  const char* const tooFastText = "¦Over 500 kg pr time¦More than 500 kg an hour¦Over 500 kg pr time¦¦";
  for (const TCase& c : {TCase{noPicker, noPickerText},
                         TCase{noField, "¦Mangler felt¦No field¦Manglar felt¦¦"},
                         TCase{backwards, "¦Slutt før start¦End before start¦Slutt før start¦¦"},
                         TCase{tooFast, tooFastText}, TCase{noTime, tooFastText}}) {
    std::int32_t line = -1;
    ASSERT_TRUE(v.FindFp(c.Fp, line));
    // Column 8 holds the reason.
    const std::string why = TrimText(v.Cell(line, 8));
    // The reason may come in the first or the second language of the text, so either one is
    // accepted.
    EXPECT_TRUE(why == LanString(1, c.Why) || why == LanString(2, c.Why)) << c.Fp << ": " << why;
  }

  // The other main group.
  testsupport::ChooseCode(e->FKHovedGruppe, kOtherMain);
  Settle();
  EXPECT_EQ(v.ViewCtl.AStr, std::string(kOtherMain) + "|");
  EXPECT_EQ(Fps(v), (std::set<std::int32_t>{otherMain}));
  testsupport::ChooseCode(e->FKHovedGruppe, kMain);
  Settle();

  // A double click opens the picking without a field in its edit form.
  ASSERT_TRUE(VisibleWindows<THentingEdit>().empty());
  testsupport::DoubleClickLine(v, noField);
  ASSERT_TRUE(testsupport::WaitUntil([] { return !VisibleWindows<THentingEdit>().empty(); }))
      << "the picking's edit form";
  // No edit form was visible before the double click, so the first one found is the one just
  // opened.
  THentingEdit* edit = VisibleWindows<THentingEdit>().front();
  EXPECT_EQ(HeaderRecNo(edit->EditRecord()), noField);
  THentingRecord shown{};
  // The edit form's record is copied byte for byte into a typed one, so its fields can be read.
  std::memcpy(&shown, edit->EditRecord(), sizeof shown);
  EXPECT_EQ(shown.AnsattFp, anna);
  EXPECT_EQ(shown.FeltFp, 0);
  // Closed before the next double click, so that the lookup by window type finds only the new
  // form.
  edit->close();
  Settle();

  // The user opens the picking without a picker, chooses one and saves:
  // the picking leaves the list.
  testsupport::DoubleClickLine(v, noPicker);
  ASSERT_TRUE(testsupport::WaitUntil([] { return !VisibleWindows<THentingEdit>().empty(); }));
  edit = VisibleWindows<THentingEdit>().front();
  ASSERT_EQ(HeaderRecNo(edit->EditRecord()), noPicker);
  // The box must offer Anna by her record number; a negative index means that she is missing.
  const int index = edit->DBLookupAnsatt->SelectFp(anna);
  ASSERT_GE(index, 0) << "the grower's picker is offered";
  testsupport::ChooseIndex(edit->DBLookupAnsatt, index);
  Settle();
  QTest::mouseClick(edit->OKBtn, Qt::LeftButton);
  Settle();
  // The list is reloaded some time after the save, so the test waits for the line to disappear.
  EXPECT_TRUE(testsupport::WaitUntil([&] { return Fps(v).count(noPicker) == 0; }))
      << "the put-right picking is no longer listed";
  EXPECT_EQ(Fps(v), (std::set<std::int32_t>{noField, backwards, tooFast, noTime}));
  THentingRecord stored{};
  // Dropping the cached copy makes the check read what was stored and not what the form held.
  henting_.Cache.Invalidate(noPicker);
  ASSERT_TRUE(henting_.GetRecord(noPicker, &stored));
  EXPECT_EQ(stored.AnsattFp, anna);
  delete e.data();
}

TEST_F(PickStats, AGrowersOwnLoginListsOnlyItsOwnSuspectPickingsAndAWorkerNone) {
  const std::int32_t d = today_;
  // Neither picking has a picker, so both are suspect, one for each grower.
  const std::int32_t own = Picking({.Grower = growerB_, .Day = d, .Kg = 10});
  Picking({.Grower = growerA_, .Day = d, .Kg = 10});
  auto list = [&](std::int16_t Type, std::int16_t No, std::int32_t L1, std::int32_t L2,
                  std::int32_t L3, const std::string& Filter) {
    TStrFpList l;
    // Asks the table for the list directly, without a screen, so the limits tested here do not
    // depend on what a form hides.
    henting_.RequestList(Type, No, 1, L1, L2, L3, Filter, l, false);
    std::set<std::int32_t> fps;
    for (std::int32_t i = 0; i < l.Count(); ++i) fps.insert(l.GetFp(i));
    return fps;
  };
  // The office sees both growers' suspect pickings.
  EXPECT_EQ(list(PickingStatsView::Suspect, PickingStatsView::SuspectNo, 0, d, d,
                 std::string(kMain) + "|")
                .size(),
            2u);
  // Grower B's own login.
  auto u = std::make_unique<TUserRecord>();
  users_.InitRecord(u.get());
  u->Code.set("berg");
  u->Password.set("pw-berg-1");
  u->Name.set("Berg");
  u->Level = 5;
  // Kind and member number together tie this user to grower B.
  u->LoginKind = LoginKindMember;
  u->LoginMemberRecNo = growerB_;
  ASSERT_TRUE(users_.WriteRecord(u.get()));
  std::set<std::int32_t> seen;
  ASSERT_TRUE(AsUser("berg", "pw-berg-1", [&] {
    // Grower 0 asks for all growers, and still only B's picking may come back. The limit therefore
    // follows from the login and not from the request.
    seen = list(PickingStatsView::Suspect, PickingStatsView::SuspectNo, 0, d, d,
                std::string(kMain) + "|");
  }));
  EXPECT_EQ(seen, (std::set<std::int32_t>{own}));

  // A picker's own login gets none of the three lists, nor the screens.
  auto w = std::make_unique<TAnsattRecord>();
  ansatt_.InitRecord(w.get());
  w->AnsattNr = 21;
  w->ForNavn.set("Per");
  w->EtterNavn.set("Plukk");
  w->HiredByFp = growerB_;
  w->Password.set("Plukk-Pw-21");
  ASSERT_TRUE(ansatt_.WriteRecord(w.get()));
  // Stored only after the grower's list was checked: it has no field, so it is suspect as well and
  // would have been a second line there.
  Picking({.Picker = w->Header.RecNo, .Grower = growerB_, .Day = d, .Kg = 10});
  // The counts start at 99, so a request that never ran cannot pass for an empty list.
  std::size_t pickers = 99, fields = 99, suspect = 99;
  ASSERT_TRUE(AsUser("21", "Plukk-Pw-21", [&] {
    pickers = list(PickingStatsView::Pickers, PickingStatsView::PickersNo, growerB_, d, d,
                   "|||" + Dec("20", "80"))
                  .size();
    fields = list(PickingStatsView::Fields, PickingStatsView::FieldsNo, growerB_,
                  YearOf(d), 0, "||")
                 .size();
    suspect = list(PickingStatsView::Suspect, PickingStatsView::SuspectNo, 0, d, d, "|").size();
  }));
  EXPECT_EQ(pickers, 0u);
  EXPECT_EQ(fields, 0u);
  EXPECT_EQ(suspect, 0u);
  // The office gets them.
  EXPECT_EQ(list(PickingStatsView::Pickers, PickingStatsView::PickersNo, growerB_, d, d,
                 "|||" + Dec("20", "80")),
            (std::set<std::int32_t>{0, w->Header.RecNo}));
  // Outside the worker's login the picker and field requests do bring lines, so the zeros above
  // come from the login and not from missing data.
  EXPECT_EQ(list(PickingStatsView::Fields, PickingStatsView::FieldsNo, growerB_, YearOf(d), 0,
                 "||")
                .size(),
            1u);

  // From here on only the profile says that a picker is logged in, and the screens themselves have
  // to refuse.
  LoginProfile.WorkerLogin = true;
  for (const char* screen :
       {"THentingPickersView", "THentingFeltStatistikk", "THentingErrorOversikt"}) {
    std::string shown;
    // Prepared before the screen is opened, because the refusal message appears during that call.
    testsupport::AnswerMessage(mrOk, &shown);
    TScreenArgs a;
    // The cast gives both branches of the choice a common pointer type. The suspect list works on
    // the pickings, the other two screens on the employees.
    a.Table = screen == std::string("THentingErrorOversikt") ? static_cast<TdbView*>(&henting_)
                                                             : &ansatt_;
    // A refused screen gives null, so there is nothing to delete.
    EXPECT_EQ(OpenScreen(screen, nullptr, a), nullptr) << screen;
    Settle();
    EXPECT_NE(shown.find("No access for pickers"), std::string::npos) << screen << ": " << shown;
  }
  LoginProfile.WorkerLogin = false;
}

}  // namespace pick_stats_test
