// The yield per area lists against a real StandInServer: the minimum field
// age follows the culture lifetime of the main group chosen; the
// per-producer list shows each producer's area and kg of the year and the
// average under the choices (none without lines); the minimum turnover and
// field age leave lines out; the per-variety list is sorted by variety, for
// all members or the one chosen in the member search, and a grower's login
// sees its own name and never "all members".

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "fields/MyFelt.h"
#include "fields/graphs/FieldGraphScreens.h"
#include "fields/yield/YieldStats.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemSearch.h"
#include "members/MyMedlem.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/TableCatalog.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// Tests the two yield screens from the outside, along with the small rules behind them for field
// age and default year. The fixture writes main groups and two members before each screen test;
// the test then adds fields and deliveries, opens a screen by its registered name, works its
// controls as a user would and reads the answer from the grid's cells. Records must be written
// before the screen opens or refreshes, since the list is asked for at those moments. Dates are
// set relative to the current year, so the ages of the fields stay the same whenever the tests
// run.
TEST(YieldMinimumFieldAge, FollowsTheCultureLifetime) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {0, 0}, {8, 0}, {9, 1}, {12, 1}, {13, 2}, {20, 2}, {21, 3}, {25, 3}};
  for (const auto& [lifetime, age] : cases)
    EXPECT_EQ(YieldMinimumFieldAge(lifetime), age) << lifetime << " years";
}

TEST(YieldDefaultYear, IsLastYearInJanuary) {
  // January still counts as the year before: 31 January 2026 gives 2025, and the next day gives
  // 2026.
  EXPECT_EQ(YieldDefaultYear(EncodeDateValue(2026, 1, 31)), 2025);
  EXPECT_EQ(YieldDefaultYear(EncodeDateValue(2026, 2, 1)), 2026);
  EXPECT_EQ(YieldDefaultYear(EncodeDateValue(2026, 12, 31)), 2026);
}

int ThisYear() {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(static_cast<double>(DayNumberToday()), y, m, d);
  return y;
}

class YieldStats : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBFelt, fields_);
    // The codes, members and fields are tied to the global table pointers that the screens use;
    // deliveries have no such pointer here and go straight into the table list.
    TableList.Add(&deliveries_);
  }
  void AfterBind() override {
    InstallMedlemSearch();
    RegisterFieldGraphs();
    // Read once, so that the planting years and the year chosen on the screen agree within a test.
    year_ = ThisYear();
    // The lifetimes fall in different age steps: 12 years gives a minimum age of 1, 25 gives 3 and
    // 4 gives 0.
    Kind("EPLE", 12);
    Kind("PLOMME", 25);
    Kind("JORDBÆR", 4);
    aasen_ = Member(101, "Aasen", "Anne");
    berg_ = Member(102, "Berg", "Bjørn");
  }
  void TearDown() override {
    // The profile is global and the grower test fills it in, so it is emptied here; otherwise the
    // next test would open its screens as that grower.
    LoginProfile = TLoginProfile{};
    AdminSession::TearDown();
  }

  void Kind(const std::string& Code, std::int16_t Lifetime) {
    TFKRecord fk{};
    codes_.InitRecord(&fk);
    // Category F1 is where the per-producer screen looks up a main group, so a code written under
    // another category would leave the minimum age at 0.
    fk.Category.set("F1");
    fk.Code.set(Code);
    fk.Name.set(Code);
    fk.Int189 = Lifetime;
    ASSERT_TRUE(codes_.WriteRecord(&fk));
  }
  std::int32_t Member(std::int32_t No, const std::string& Last, const std::string& First) {
    auto m = std::make_unique<TMedlemRecord>();
    // The clearing must come before InitRecord, or it would wipe what InitRecord puts in the
    // record.
    std::memset(static_cast<void*>(m.get()), 0, sizeof *m);
    members_.InitRecord(m.get());
    m->MedlemsNr = No;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    m->MedlemType.set("PRODUSENT");
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    // Returns the record number, not the member number: fields, deliveries and the login refer to
    // a member by this one.
    return m->Header.RecNo;
  }
  std::int32_t Field(std::int32_t Member, const char* Variety, int Planted, double Area) {
    TFeltRecord r{};
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    fields_.InitRecord(&r);
    r.MedlemFp = Member;
    r.Hovedgruppe.set("EPLE");
    r.Undergruppe.set(Variety);
    // Planted on 1 May of the given year, so the age in a test follows from the year alone: year_
    // - 6 is a field of 6 years.
    r.PlanteDato = EncodeDayNumber(1, 5, Planted);
    r.AntallTre = 100;
    r.Areal = Area;
    EXPECT_TRUE(fields_.WriteRecord(&r));
    return r.Header.RecNo;
  }
  // A delivery of this year; Field given: the delivery names that field.
  void Deliver(std::int32_t Member, const char* Variety, double Kg, std::int32_t FieldFp = 0) {
    auto l = std::make_unique<TLeveringRecord>();
    std::memset(static_cast<void*>(l.get()), 0, sizeof *l);
    deliveries_.InitRecord(l.get());
    l->MedlemFp = Member;
    // Counts up within the test, so no two deliveries share a number.
    l->LeveringNr = ++number_;
    l->Hovedgruppe.set("EPLE");
    l->Undergruppe.set(Variety);
    l->LeveringsDato = static_cast<double>(DayNumberToday()) + 0.5;
    l->KgVegd = Kg;
    // Without a field the field rows stay zero, and the delivery is tied to a field by no more
    // than its member and variety.
    if (FieldFp > 0) {
      l->FeltRad[0].FeltFp = FieldFp;
      l->FeltRad[0].Kasser = 10;
    }
    EXPECT_TRUE(deliveries_.WriteRecord(l.get()));
  }
  template <class T>
  T* Open(const char* Screen, const std::string& Text, std::int32_t P2 = 0) {
    TScreenArgs a;
    a.Table = &members_;
    a.Text = Text;
    a.P2 = P2;
    a.P4 = year_;
    auto* f = dynamic_cast<T*>(OpenScreen(Screen, nullptr, a));
    // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value; the
    // caller must check for null before using the screen.
    EXPECT_NE(f, nullptr) << Screen;
    if (f) {
      f->show();
      Settle();
    }
    return f;
  }
  static void ChooseYear(QComboBox* Box, int Year) {
    // Needed even for this year: in January the screen starts on last year, while the deliveries
    // are dated today.
    testsupport::ChooseIndex(Box, Box->findText(QString::number(Year)));
    Settle();
  }
  static std::vector<std::string> Column(TView* View, int Col) {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < View->LineCount(); ++i) out.push_back(View->Cell(i, Col));
    return out;
  }
  // Types Text over the edit and presses Enter, as a user does.
  static void TypeNumber(TMyEdit* Edit, const std::string& Text) {
    Edit->setFocus();
    testsupport::TypeOver(Edit, Text);
    // Enter makes the edit emit editingFinished, the signal the screens refresh on; typing alone
    // leaves the list as it was.
    QTest::keyClick(Edit, Qt::Key_Return);
    Settle();
  }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBFelt fields_{nullptr};
  TdbView deliveries_{nullptr, "Levering", CatalogRecordSize("Levering")};
  int year_ = 0;
  std::int32_t aasen_ = 0, berg_ = 0, number_ = 0;
};

TEST_F(YieldStats, TheMinimumFieldAgeFollowsTheMainGroupsLifetime) {
  // The menu gives the default main group as the whole text: its first
  // field is not used, so the default main group is taken.
  auto* f = Open<TMedlemStatistikkKgPrAreal>("TMedlemStatistikkKgPrAreal", "EPLE");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->FKHovedGruppe->Text(), "EPLE");
  EXPECT_EQ(f->EMinKg->GetStr(), "100");
  struct TCase {
    const char* Kind;
    // UKJENT was never written as a code, so its lookup fails and the age falls back to 0 instead
    // of keeping the one from the group before.
    const char* Age;
  } cases[] = {{"PLOMME", "3"}, {"JORDBÆR", "0"}, {"EPLE", "1"}, {"UKJENT", "0"}};
  EXPECT_EQ(f->EMinAlder->GetStr(), "1") << "EPLE lives 12 years";
  for (const TCase& c : cases) {
    testsupport::ChooseCode(f->FKHovedGruppe, c.Kind);
    Settle();
    EXPECT_EQ(f->EMinAlder->GetStr(), c.Age) << c.Kind;
    EXPECT_EQ(f->View->ViewCtl.L1, std::stoi(c.Age)) << "the list asks with the new age";
  }
  testsupport::CloseClientForms();
}

TEST_F(YieldStats, ThePerProducerListShowsTheAverageKgPerDecare) {
  // With EPLE the minimum age is 1, so Aasen counts 2.0 + 1.0 = 3.0 decares and Berg 1.0, as the
  // 4.0 planted this year drop out.
  const std::int32_t a1 = Field(aasen_, "AROMA", year_ - 10, 2.0);
  Field(aasen_, "DISCOVERY", year_ - 6, 1.0);
  Field(berg_, "AROMA", year_ - 8, 1.0);
  Field(berg_, "AROMA", year_, 4.0);  // planted this year: too young
  Deliver(aasen_, "AROMA", 2000, a1);
  Deliver(aasen_, "DISCOVERY", 1000);
  Deliver(berg_, "AROMA", 1500);
  auto* f = Open<TMedlemStatistikkKgPrAreal>("TMedlemStatistikkKgPrAreal", "|EPLE|");
  ASSERT_NE(f, nullptr);
  ChooseYear(f->ComboAar, year_);
  ASSERT_EQ(f->View->LineCount(), 2);
  EXPECT_EQ(Column(f->View, 0), (std::vector<std::string>{"101", "102"}));
  EXPECT_EQ(Column(f->View, 2), (std::vector<std::string>{"3.0", "1.0"}));
  EXPECT_EQ(Column(f->View, 3), (std::vector<std::string>{"3000", "1500"}));
  // 4 500 kg on 4 decares.
  EXPECT_EQ(f->LSnitt->text().toStdString(), "Average = 1125 kg/da");

  // A minimum turnover leaves Berg out.
  TypeNumber(f->EMinKg, "2000");
  ASSERT_EQ(f->View->LineCount(), 1);
  // Berg's 1500 kg is below 2000, which leaves Aasen's 3000 kg on 3.0 decares.
  EXPECT_EQ(f->LSnitt->text().toStdString(), "Average = 1000 kg/da");
  TypeNumber(f->EMinKg, "0");
  // A minimum field age of 7 years leaves the DISCOVERY field out.
  TypeNumber(f->EMinAlder, "7");
  ASSERT_EQ(f->View->LineCount(), 2);
  EXPECT_EQ(Column(f->View, 2), (std::vector<std::string>{"2.0", "1.0"}));
  // The 1000 kg of DISCOVERY go together with the field of 6 years, although that delivery names
  // no field.
  EXPECT_EQ(Column(f->View, 3), (std::vector<std::string>{"2000", "1500"}));
  // One variety.
  testsupport::ChooseCode(f->FKUnderGruppe, "DISCOVERY");
  Settle();
  // The minimum age of 7 still holds here, and the one DISCOVERY field is 6 years old.
  EXPECT_EQ(f->View->LineCount(), 0);
  EXPECT_EQ(f->LSnitt->text().toStdString(), "") << "no area, no average";
  testsupport::ChooseCode(f->FKUnderGruppe, "");
  Settle();
  // No lines in another year: no average.
  ChooseYear(f->ComboAar, 2006);
  EXPECT_EQ(f->View->LineCount(), 0);
  EXPECT_EQ(f->LSnitt->text().toStdString(), "");
  testsupport::CloseClientForms();
}

TEST_F(YieldStats, ThePerVarietyListIsSortedForAllOrTheMemberChosen) {
  // Written before AROMA on purpose of the check below: the list must come out by variety and not
  // in the order of the records.
  Field(aasen_, "DISCOVERY", year_ - 6, 1.0);
  Field(aasen_, "AROMA", year_ - 10, 2.0);
  Field(berg_, "GRAVENSTEIN", year_ - 8, 1.0);
  Deliver(aasen_, "AROMA", 2000);
  Deliver(berg_, "GRAVENSTEIN", 900);
  auto* f = Open<TMedlemStatistikkSortKgPrAreal>("TMedlemStatistikkSortKgPrAreal", "EPLE");
  ASSERT_NE(f, nullptr);
  ChooseYear(f->ComboAar, year_);
  EXPECT_EQ(f->EMedlem->GetStr(), "All members");
  EXPECT_EQ(Column(f->View, 0), (std::vector<std::string>{"AROMA", "DISCOVERY", "GRAVENSTEIN"}));
  // DISCOVERY has a field but no delivery, and is still listed with 0 kg.
  EXPECT_EQ(Column(f->View, 2), (std::vector<std::string>{"2000", "0", "900"}));

  // Cancel changes nothing; OK chooses the member.
  testsupport::WhenModal<TMedlemSearch>([](TMedlemSearch* s) { s->CloseBtn->click(); });
  QTest::mouseClick(f->EMedlem, Qt::LeftButton);
  Settle();
  // Zero stands for all members.
  EXPECT_EQ(f->MemberFp(), 0);
  EXPECT_EQ(f->View->LineCount(), 3);
  testsupport::WhenModal<TMedlemSearch>([this](TMedlemSearch* s) {
    s->SelectFp(berg_);
    s->BtnSelect->click();
  });
  QTest::mouseClick(f->EMedlem, Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->EMedlem->GetStr(), "102 Berg Bjørn");
  EXPECT_EQ(Column(f->View, 0), (std::vector<std::string>{"GRAVENSTEIN"}));
  // The minimum field age leaves the young field out.
  TypeNumber(f->EMinAlder, "9");
  // The GRAVENSTEIN field is 8 years old, one short of the 9 asked for.
  EXPECT_EQ(f->View->LineCount(), 0);
  testsupport::CloseClientForms();
}

TEST_F(YieldStats, AGrowersLoginSeesItsOwnNameAndVarieties) {
  Field(aasen_, "AROMA", year_ - 10, 2.0);
  Field(berg_, "GRAVENSTEIN", year_ - 8, 1.0);
  // The table number comes as text, while WriteRecord takes it as a number.
  const std::int32_t users = std::stoi(BindByName("USER").at(0));
  auto u = std::make_unique<TUserRecord>();
  std::memset(static_cast<void*>(u.get()), 0, sizeof *u);
  u->Header.Flags = 1;
  u->Code.set("aasen");
  u->Password.set("Aasen-Pw-1");
  u->Name.set("Aasen");
  u->Level = 3;
  u->LoginKind = LoginKindMember;
  u->LoginMemberRecNo = aasen_;
  ASSERT_TRUE(link_->WriteRecord(users, u.get(), sizeof *u, 1));
  ASSERT_TRUE(AsUser("aasen", "Aasen-Pw-1", [&] {
    // The screen reads the profile while it is being built, so these must be set before Open.
    LoginProfile.MemberLogin = true;
    LoginProfile.MemberFp = aasen_;
    LoginProfile.MemberNo = 101;
    LoginProfile.MemberName1 = "Aasen";
    LoginProfile.MemberName2 = "Anne";
    auto* f = Open<TMedlemStatistikkSortKgPrAreal>("TMedlemStatistikkSortKgPrAreal", "EPLE");
    ASSERT_NE(f, nullptr);
    ChooseYear(f->ComboAar, year_);
    EXPECT_EQ(f->EMedlem->GetStr(), "Aasen Anne");
    // No member is passed to the screen, so Aasen comes from the profile alone; Berg's GRAVENSTEIN
    // must not show.
    EXPECT_EQ(Column(f->View, 0), (std::vector<std::string>{"AROMA"}));
    EXPECT_FALSE(testsupport::OpensModal([&] {
      QTest::mouseClick(f->EMedlem, Qt::LeftButton);
      Settle();
    })) << "no member search in a grower's login";
    EXPECT_EQ(f->EMedlem->GetStr(), "Aasen Anne");
    testsupport::CloseClientForms();
  }));
}

}  // namespace
