// The quotas against a real StandInServer: records kept per year and
// variety with their weeks, the server's quota search, the edit form's week
// row and the overview's filters and sum.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "members/tests/MedlemSearchFixture.h"
#include "products/ProductScreens.h"
#include "products/KvoteForms.h"
#include "products/KvoteWeeks.h"
#include "products/MyKvote.h"
#include "testsupport/PdfTools.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"
#include "ui/print/PrintDialogs.h"

namespace {

using testsupport::Settle;

// Puts the quota table beside the member tables on the test server and checks quotas at three
// levels: stored records, the edit form and the overview. A test first writes members and quotas
// straight to the tables, then opens a form, works its widgets and reads either the screen or the
// stored record. Weeks are numbered from 1 while the arrays count from 0, so week 38 is found at
// index 37. User level and login profile are global, and the tests set them before they open the
// form that depends on them.
class KvoteServer : public medlemtest::MemberServer {
 protected:
  // The base class adds the member tables first, and the quota table joins them.
  void AddTables() override {
    MemberServer::AddTables();
    UseTable(dBKvote, kvote_);
  }
  void AfterBind() override {
    MemberServer::AfterBind();
    // A failed assertion in the base method just ends that method, so it has to be asked for here
    // before going on.
    if (HasFatalFailure()) return;
    ASSERT_GT(kvote_.TableNo, 0);
    RegisterProducts();
  }

  // A quota written through the link; its record number.
  std::int32_t AddQuota(std::int32_t year, std::int32_t producer, const std::string& main,
                        const std::string& variety, std::initializer_list<std::pair<int, int>> weeks,
                        const std::string& info = "", const std::string& org = "ZADO") {
    TKvoteRecord r;
    kvote_.InitRecord(&r);
    r.Year = year;
    r.MedlemFp = producer;
    r.Hovedgruppe.set(main);
    r.Undergruppe.set(variety);
    r.SalgsOrg.set(org);
    r.Info.set(info);
    std::int32_t total = 0;
    for (auto [week, kg] : weeks) {
      // The week must lie between 1 and 53, because it is turned straight into an index.
      r.Uke[week - 1] = kg;
      total += kg;
    }
    // The total is set by hand, since no form adds it up on this path. Weeks of 10, 1200 and 7
    // give 1217.
    r.Volum = total;
    // These checks do not stop the test: a function that returns a value cannot use the asserting
    // kind.
    EXPECT_TRUE(kvote_.WriteRecord(&r));
    EXPECT_GT(r.Header.RecNo, 0);
    return r.Header.RecNo;
  }
  TKvoteRecord Stored(std::int32_t fp) { return AdminSession::Stored<TKvoteRecord>(kvote_, fp); }
  TKvoteEdit* Open(std::int32_t fp) {
    auto* f = dynamic_cast<TKvoteEdit*>(kvote_.OpenEditFormByFp(nullptr, fp, 0, 0, ""));
    EXPECT_NE(f, nullptr);
    if (f) f->ShowForm();
    Settle();
    return f;
  }

  // The number of quota lines the overview shows.
  static std::int32_t Lines(TKvoteOversikt& form) {
    const TStrFpList& l = form.View->Lines();
    // The grid's list also counts its heading and footing lines, which are taken off here.
    return l.Count() - l.HeadLines - l.FootLines;
  }

  TdBKvote kvote_;
};

TEST_F(KvoteServer, QuotasAreKeptPerYearAndVarietyWithTheirWeeks) {
  const std::int32_t kari = AddMember(101, "Kari", "Nordgard", "PRODUSENT");
  const std::int32_t ola = AddMember(102, "Ola", "Lid", "PRODUSENT");
  // Weeks 1 and 53 test both ends of the week array.
  const std::int32_t a = AddQuota(2026, kari, "EPLE", "Aroma", {{1, 10}, {38, 1200}, {53, 7}});
  const std::int32_t b = AddQuota(2027, kari, "EPLE", "Aroma", {{39, 900}});
  const std::int32_t c = AddQuota(2026, kari, "EPLE", "Discovery", {{35, 500}},
                                  "Generert vha ZADO produksjonsplanlegging");
  const std::int32_t d = AddQuota(2026, ola, "EPLE", "Aroma", {{40, 300}});

  const TKvoteRecord ra = Stored(a);
  EXPECT_EQ(ra.Year, 2026);
  EXPECT_EQ(ra.MedlemFp, kari);
  EXPECT_EQ(ra.Undergruppe.get(), "Aroma");
  EXPECT_EQ(ra.Uke[0], 10);
  EXPECT_EQ(ra.Uke[37], 1200);
  EXPECT_EQ(ra.Uke[52], 7);
  EXPECT_EQ(ra.Volum, 1217);
  // AddQuota does not set who made the record or when, so these two checks show that the values
  // are filled in on the way to the table.
  EXPECT_EQ(ra.LagetAv.get(), "Administrator Account");
  EXPECT_GT(ra.LagetDato, 40000);
  EXPECT_EQ(Stored(b).Uke[38], 900);

  // An expected 0 stands for no match: FindQuota must then return false and also set the record
  // number to 0, replacing the -1 it started from. The quotas have the same sales organisation,
  // ZADO, yet the key "ZADO" misses the first one and finds the one whose Info text names it.
  struct Case {
    std::int32_t producer, year;
    const char *main, *variety, *key;
    std::int32_t expected;
  } cases[] = {
      {kari, 2026, "EPLE", "Aroma", "", a},
      {kari, 2027, "EPLE", "Aroma", "", b},
      {kari, 2026, "eple", " aroma ", "", a},  // codes compared without case and blanks
      {ola, 2026, "EPLE", "Aroma", "", d},
      {kari, 2028, "EPLE", "Aroma", "", 0},
      {kari, 2026, "PÆRE", "Aroma", "", 0},
      // "ZADO" finds only the quotas the production plan wrote.
      {kari, 2026, "EPLE", "Aroma", "ZADO", 0},
      {kari, 2026, "EPLE", "Discovery", "ZADO", c},
  };
  for (const Case& k : cases) {
    std::int32_t fp = -1;
    // The variety comes before the main group in this call, the reverse of their order in the
    // table.
    EXPECT_EQ(kvote_.FindQuota(k.producer, k.year, fp, k.variety, k.main, k.key), k.expected > 0)
        << k.year << " " << k.variety << " " << k.key;
    EXPECT_EQ(fp, k.expected) << k.year << " " << k.variety << " " << k.key;
  }
}

TEST_F(KvoteServer, TheInfoMemoTakesTyping) {
  const std::int32_t kari = AddMember(101, "Kari", "Nordgard", "PRODUSENT");
  TKvoteEdit* f = Open(AddQuota(2026, kari, "EPLE", "Aroma", {{38, 1200}}));
  ASSERT_NE(f, nullptr);
  // The helper lists the memo fields that refuse keyboard input, so an empty list is the good
  // result.
  EXPECT_EQ(testsupport::MemosNotTakingTyping(f), std::vector<std::string>{});
}

TEST_F(KvoteServer, EditFormShowsTheWeeksAndStoresAChangedWeek) {
  const std::int32_t kari = AddMember(101, "Kari", "Nordgard", "PRODUSENT");
  const std::int32_t fp = AddQuota(2026, kari, "EPLE", "Aroma", {{38, 1200}, {39, 800}});
  TKvoteEdit* f = Open(fp);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->EWeek[37]->GetInt(), 1200);
  EXPECT_EQ(f->EWeek[38]->GetInt(), 800);
  EXPECT_EQ(f->EVolume->GetInt(), 2000);
  EXPECT_TRUE(f->EYear->isReadOnly());  // the year is set once, for a new quota
  // The row is scrolled to 52 pixels before week 38 (columns 48 apart from 8).
  EXPECT_EQ(f->WeekBox->horizontalScrollBar()->value(), 8 + 48 * 37 - 52);

  f->EWeek[39]->setFocus();
  // With the content selected, the typed figure replaces what the field shows and is not added to
  // it.
  f->EWeek[39]->selectAll();
  QTest::keyClicks(f->EWeek[39], "450");
  // Index 39 is week 40. The total follows the typing at once, 2000 + 450, before anything is
  // saved.
  EXPECT_EQ(f->EVolume->GetInt(), 2450);
  // The note is typed on two lines and kept as one.
  f->MInfo->clear();
  QTest::keyClicks(f->MInfo, "Sein");
  QTest::keyClick(f->MInfo, Qt::Key_Return);
  QTest::keyClicks(f->MInfo, "hausting");
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();

  const TKvoteRecord r = Stored(fp);
  EXPECT_EQ(r.Uke[37], 1200);
  EXPECT_EQ(r.Uke[39], 450);
  EXPECT_EQ(r.Volum, 2450);
  EXPECT_EQ(r.Info.get(), "Sein hausting");
  // Year and producer were not touched in the form and must come through the save unchanged.
  EXPECT_EQ(r.Year, 2026);
  EXPECT_EQ(r.MedlemFp, kari);
}

TEST_F(KvoteServer, WeekFieldsAreEditableFromLevelTenOnly) {
  const std::int32_t fp = AddQuota(2026, 0, "EPLE", "Aroma", {{38, 100}});
  for (const auto& [level, editable] : {std::pair{9, false}, std::pair{10, true}}) {
    // The level must be set before the form is opened, and the form is closed after each round so
    // that the next one starts with the other level.
    CurrentUser.Level = level;
    TKvoteEdit* f = Open(fp);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(!f->EWeek[0]->isReadOnly(), editable) << level;
    // The first and the last week stand for the whole row.
    EXPECT_EQ(!f->EWeek[52]->isReadOnly(), editable) << level;
    EXPECT_EQ(f->BtnFinn->isVisible(), editable) << level;
    testsupport::CloseClientForms();
  }
  // The level is global, so it is set back for the tests that run afterwards.
  CurrentUser.Level = 11;
}

TEST_F(KvoteServer, WeekDatesFollowTheIsoWeeksOfTheYear) {
  // 2026 has 53 ISO weeks, 2025 52; a year of 99 or less shows none.
  EXPECT_EQ(IsoWeeksInYear(2026), 53);
  EXPECT_EQ(IsoWeeksInYear(2025), 52);
  const std::int32_t fp = AddQuota(2026, 0, "EPLE", "Aroma", {});
  TKvoteEdit* f = Open(fp);
  ASSERT_NE(f, nullptr);
  struct Case {
    int year;
    const char *week1, *week10, *week53;
  } cases[] = {
      {2026, "29.12", "02.03", "28.12"},
      {2025, "30.12", "03.03", ""},
      {99, "", "", ""},
  };
  for (const Case& c : cases) {
    f->EYear->SetInt(c.year);
    // The dates are refreshed by an explicit call, so the test does not depend on an event from
    // the year field.
    f->RefreshWeekDates();
    EXPECT_EQ(f->LWeekDate[0]->text().toStdString(), c.week1) << c.year;
    EXPECT_EQ(f->LWeekDate[9]->text().toStdString(), c.week10) << c.year;
    EXPECT_EQ(f->LWeekDate[52]->text().toStdString(), c.week53) << c.year;
  }
}

TEST_F(KvoteServer, OverviewFiltersByYearVarietyAndProducerAndSumsTheVolume) {
  const std::int32_t kari = AddMember(101, "Kari", "Nordgard", "PRODUSENT");
  const std::int32_t ola = AddMember(102, "Ola", "Lid", "PRODUSENT");
  AddQuota(2026, kari, "EPLE", "Aroma", {{38, 1000}, {39, 200}});
  AddQuota(2026, kari, "EPLE", "Discovery", {{35, 300}});
  AddQuota(2026, ola, "EPLE", "Aroma", {{40, 45}});
  AddQuota(2027, kari, "EPLE", "Aroma", {{38, 5000}});

  // The last argument is the producer, and 0 lists the quotas of all of them.
  TKvoteOversikt form(nullptr, &kvote_, 2026, 0);
  form.show();
  Settle();
  EXPECT_EQ(form.Year(), 2026);
  EXPECT_EQ(Lines(form), 3);
  // The sum covers the year shown: 1000 + 200 + 300 + 45. The 5000 of 2027 stays out.
  EXPECT_EQ(form.LSum->text().toStdString(), "Sum: 1545");

  form.FKUndergruppe->SetItem("Aroma");
  Settle();
  EXPECT_EQ(Lines(form), 2);
  // Without the 300 of the other variety, 1245 remains. Choosing the producer below takes off 45
  // more.
  EXPECT_EQ(form.LSum->text().toStdString(), "Sum: 1245");

  form.SetProducer(kari);
  Settle();
  EXPECT_EQ(Lines(form), 1);
  EXPECT_EQ(form.LSum->text().toStdString(), "Sum: 1200");
  EXPECT_EQ(form.EProdusent->GetStr(), "101 Nordgard Kari");
  EXPECT_EQ(form.windowTitle().toStdString(), "Levering for 101 Nordgard Kari");

  form.ComboYear->setCurrentText("2027");
  Settle();
  // The other filters stay in force when the year changes, so the one quota left is that of the
  // same producer and variety in 2027.
  EXPECT_EQ(form.LSum->text().toStdString(), "Sum: 5000");

  // A new quota from the overview gets its producer and year.
  TKvoteRecord r;
  kvote_.InitRecord(&r);
  form.InitNewRecordForm(&r);
  EXPECT_EQ(r.MedlemFp, kari);
  EXPECT_EQ(r.MedlemsNr, 101);
  // The record stores the name without the member number, unlike the producer field on the screen.
  EXPECT_EQ(r.Navn.get(), "Nordgard Kari");
  EXPECT_EQ(r.Year, 2027);
}

TEST_F(KvoteServer, MemberLoginSeesOnlyItsOwnQuotas) {
  const std::int32_t kari = AddMember(101, "Kari", "Nordgard", "PRODUSENT");
  const std::int32_t ola = AddMember(102, "Ola", "Lid", "PRODUSENT");
  AddQuota(2026, kari, "EPLE", "Aroma", {{38, 1000}});
  AddQuota(2026, ola, "EPLE", "Aroma", {{40, 45}});
  // The profile must say member before the overview is built.
  LoginProfile.StaffLogin = false;
  LoginProfile.MemberLogin = true;
  LoginProfile.MemberFp = ola;
  // The overview is asked for another member's quotas, but the login decides.
  TKvoteOversikt form(nullptr, &kvote_, 2026, kari);
  form.show();
  Settle();
  EXPECT_EQ(form.ProducerFp(), ola);
  EXPECT_EQ(Lines(form), 1);
  EXPECT_EQ(form.LSum->text().toStdString(), "Sum: 45");
  // Asking for 0, which would otherwise mean all producers, does not widen the view either.
  form.SetProducer(0);
  EXPECT_EQ(form.ProducerFp(), ola);
}

}  // namespace

namespace {

TEST_F(KvoteServer, FindTakesTheMemberAsProducer) {
  const std::int32_t kari = AddMember(101, "Kari", "Nordgard", "PRODUSENT");
  // The quota starts without a producer, so its name field is empty until one is taken.
  const std::int32_t fp = AddQuota(2026, 0, "EPLE", "Aroma", {{38, 100}});
  TKvoteEdit* f = Open(fp);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->EMedlem->GetStr(), "");
  ASSERT_TRUE(f->TakeProducer(kari));
  EXPECT_EQ(f->EMedlem->GetStr(), "101 Nordgard Kari");
  EXPECT_EQ(f->windowTitle().toStdString(), "Kvoter");
  // An unknown member is refused, and the producer taken before it remains, as the saved record
  // shows.
  EXPECT_FALSE(f->TakeProducer(9999));
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  const TKvoteRecord r = Stored(fp);
  EXPECT_EQ(r.MedlemFp, kari);
  EXPECT_EQ(r.MedlemsNr, 101);
  EXPECT_EQ(r.Navn.get(), "Nordgard Kari");
  EXPECT_EQ(r.Uke[37], 100);
}

}  // namespace

namespace {

TEST_F(KvoteServer, ThePrintoutShowsTheInformationText) {
  InstallPrintDialogs();
  TKvoteRecord r;
  kvote_.InitRecord(&r);
  // The text is long on purpose. Words from its beginning and its very end are looked for in the
  // PDF, so a memo cut short would be noticed.
  r.Info.set("Planlagt levering til pakkhuset i veke 38 og 39, resten etter avtale med lageret");
  std::string file = "Kvote";
  // The record is printed from memory and has not been written to the table.
  ASSERT_TRUE(kvote_.PrintRecordToPdf(nullptr, "Kvote", file, &r, false));
  // The print dialogs installed at the start are taken away again once the PDF is made.
  TdbView::SetPrintUi(nullptr);
  const std::string text = pdftest::PdfText(file);
  EXPECT_TRUE(pdftest::Has(text, "Info")) << text;
  EXPECT_TRUE(pdftest::Has(text, "Planlagt levering")) << text;
  EXPECT_TRUE(pdftest::Has(text, "lageret")) << text;
  std::string title, body;
  ASSERT_TRUE(kvote_.GetLabelTexts(&r, title, body));
  EXPECT_EQ(title, "Kvote");
  // With nothing but Info filled in, the body of the label is a single blank.
  EXPECT_EQ(body, " ");
}

}  // namespace
