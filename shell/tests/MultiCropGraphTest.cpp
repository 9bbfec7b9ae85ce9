// The multi-system crop graphs against a real StandInServer: they open
// empty, offer the packing house (department) in place of the sales
// organisation, and the age graph counts the trees of the chosen packing
// house's fields only, naming it in the title.

#include <gtest/gtest.h>

#include <QTest>

#include <cstdint>
#include <cstring>
#include <string>

#include "fields/MyFelt.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "platform/charts/ChartWidget.h"
#include "records/fields/FeltRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/AvdelingRecord.h"
#include "records/shell/TableCatalog.h"
#include "shell/admin/MultiCropGraphs.h"
#include "testsupport/AdminSession.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

using testsupport::Settle;

// Decodes today's day number, so that the trees planted in this year minus 4 are four years old
// whatever year the test runs in.
int ThisYear() {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(static_cast<double>(DayNumberToday()), y, m, d);
  return y;
}

class MultiCropGraphs : public testsupport::AdminSession {
 protected:
  void SetUp() override {
    // SystemId is a global that outlives the fixture. It is set before the base SetUp so that the
    // session starts with system 1 in place, and TearDown puts the old value back after the base
    // has closed down.
    savedSystemId_ = SystemId;
    SystemId = 1;
    AdminSession::SetUp();
  }
  void AddTables() override {
    TableList.Add(&departments_);
    UseTable(dBMedlem, members_);
    UseTable(dBFelt, fields_);
  }
  void AfterBind() override {
    RegisterMultiCropGraphs();
    year_ = ThisYear();
    nord_ = Department("Nordfrukt", 1);
    sor_ = Department("Sørfrukt", 2);
    // One member and one field in each system. The tree counts 30 and 500 differ, so the totals
    // 530, 500 and 30 each tell which fields were counted.
    const std::int32_t a = Member("Aasen", 101, 1);
    const std::int32_t b = Member("Berg", 201, 2);
    Field(a, 1, year_ - 4, 30);
    Field(b, 2, year_ - 4, 500);
  }
  void TearDown() override {
    AdminSession::TearDown();
    SystemId = savedSystemId_;
  }

  // The record number is read from the header after the write; the tests compare it with
  // DepartmentFp() of a graph.
  std::int32_t Department(const std::string& Name, std::uint32_t System) {
    TAvdelingRecord d;
    std::memset(static_cast<void*>(&d), 0, sizeof d);
    departments_.InitRecord(&d);
    d.Navn.set(Name);
    d.SystemId = System;
    d.Aktiv = 1;
    EXPECT_TRUE(departments_.WriteRecord(&d));
    return d.Header.RecNo;
  }
  std::int32_t Member(const std::string& Name, std::int32_t Nr, std::int32_t System) {
    TMedlemRecord m;
    std::memset(static_cast<void*>(&m), 0, sizeof m);
    members_.InitRecord(&m);
    m.EtterNavn.set(Name);
    m.MedlemsNr = Nr;
    // A member belongs to a department through the system number in the header, which matches the
    // department's SystemId, and not through the department's record number.
    m.Header.SysId = System;
    EXPECT_TRUE(members_.WriteRecord(&m));
    return m.Header.RecNo;
  }
  void Field(std::int32_t Member, std::int32_t System, int Planted, std::int32_t Trees) {
    TFeltRecord f;
    std::memset(static_cast<void*>(&f), 0, sizeof f);
    fields_.InitRecord(&f);
    f.MedlemFp = Member;
    f.Hovedgruppe.set("EPLE");
    f.Undergruppe.set("AROMA");
    f.PlanteDato = EncodeDayNumber(1, 5, Planted);
    f.AntallTre = Trees;
    f.Areal = 1;
    f.ForventetAvling = 1000;
    f.Header.SysId = System;
    EXPECT_TRUE(fields_.WriteRecord(&f));
  }
  // Chooses the department whose list text is Text as a user does.
  static void Choose(TDBLookup* Lookup, const std::string& Text) {
    // The list is dropped down before its texts are searched. Qt emits activated only for a user's
    // choice, not for setCurrentIndex, so the signal is emitted by hand. A missing text ends this
    // helper only; the calling test runs on with a failure recorded.
    Lookup->DoDropDown();
    int index = -1;
    for (int i = 0; i < Lookup->count(); ++i)
      if (Lookup->itemText(i).toStdString() == Text) index = i;
    ASSERT_GE(index, 0) << Text;
    Lookup->setCurrentIndex(index);
    emit Lookup->activated(index);
    Settle();
  }
  // The points of the first series start at FirstAge, so age 4 stands at index 4 - FirstAge. With
  // no series the result is -1, which no count of trees can equal.
  static double Age4(const TFruktAlderGraf* g) {
    const auto& s = g->Chart->Chart().Series;
    if (s.empty()) return -1;
    return s[0].Points[static_cast<std::size_t>(4 - FeltAgeFn::FirstAge)].Y;
  }

  // The departments, by name only (the graphs find them in the table list).
  TdbView departments_{nullptr, "Avdeling", CatalogRecordSize("Avdeling")};
  TdBMedlem members_{nullptr};
  TdBFelt fields_{nullptr};
  std::uint32_t savedSystemId_ = 0;
  int year_ = 0;
  std::int32_t nord_ = 0, sor_ = 0;
};

TEST_F(MultiCropGraphs, TheAgeGraphCountsTheChosenPackingHousesTrees) {
  auto* g = dynamic_cast<TMultiFruktAlderGraf*>(OpenScreen("TMultiFruktAlderGraf", nullptr, {}));
  ASSERT_NE(g, nullptr);
  g->show();
  Settle();
  EXPECT_EQ(g->FKHovedGruppe->Text(), "") << "the multi-system graphs open empty";
  EXPECT_TRUE(g->Chart->Chart().Series.empty()) << "no fruit kind, no request";
  EXPECT_TRUE(g->FKSalgsOrg->isHidden());
  EXPECT_TRUE(g->DBLookupAvdeling->isVisible());
  testsupport::ChooseCode(g->FKHovedGruppe, "EPLE");
  Settle();
  // No packing house is chosen yet, so both fields count: 30 + 500 = 530.
  EXPECT_EQ(Age4(g), 530);
  EXPECT_EQ(g->Title(), "Aldersfordeling EPLE for alle medlemmer");
  Choose(g->DBLookupAvdeling, "Sørfrukt");
  EXPECT_EQ(g->DepartmentFp(), sor_);
  EXPECT_EQ(Age4(g), 500);
  EXPECT_EQ(g->Title(), "Aldersfordeling EPLE for Sørfrukt");
  Choose(g->DBLookupAvdeling, "Nordfrukt");
  EXPECT_EQ(Age4(g), 30);
  testsupport::CloseClientForms();
}

TEST_F(MultiCropGraphs, ThePlanOffersThePackingHouseInPlaceOfTheSalesOrganisation) {
  auto* p = dynamic_cast<TMultiFruktProdPlan*>(OpenScreen("TMultiFruktProdPlan", nullptr, {}));
  ASSERT_NE(p, nullptr);
  p->show();
  Settle();
  EXPECT_TRUE(p->Chart->Chart().Series.empty());
  EXPECT_TRUE(p->FKSalgsOrg->isHidden());
  testsupport::ChooseCode(p->FKHovedGruppe, "EPLE");
  Settle();
  ASSERT_EQ(p->Chart->Chart().Series.size(), 1u);
  // Both fields expect 1000 each, and with no packing house chosen the plan adds them to 2000.
  EXPECT_EQ(p->Values()[0], 2000);
  Choose(p->DBLookupAvdeling, "Nordfrukt");
  EXPECT_EQ(p->DepartmentFp(), nord_);
  EXPECT_EQ(p->Title(), "Produksjonsplan EPLE for Nordfrukt");
  testsupport::CloseClientForms();
}

}  // namespace
