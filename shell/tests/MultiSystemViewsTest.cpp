// The multi-system overviews against a real StandInServer: records of two
// systems (different system ids in their headers) are listed together, the
// department choice narrows the list to one system and back, the search
// field moves matching lines to the top, the filters reach the request, the
// full CSV export writes the columns with texts quoted, and the export
// button is offered only in the installation that uses it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "fields/MyFelt.h"
#include "fields/MySproyt.h"
#include "fields/MyTeig.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/TeigRecord.h"
#include "foundation/lib/CsvFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "pallets/MyPalle.h"
#include "shell/admin/MultiSystemCsv.h"
#include "shell/admin/MyAvdeling.h"
#include "shell/admin/dbFormMultiSystem.h"
#include "sorting/MySortering.h"
#include "records/sorting/SorteringRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// Keeps the digits alone, so a figure on a label can be compared without its thousands separator
// or unit: "1 500 kg" gives "1500". A decimal separator is dropped as well, so "12,5" gives "125".
std::string Digits(const std::string& Text) {
  std::string d;
  for (char c : Text)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

// In bokmål as system 1, the tables of every multi-system view bound.
class MultiSystem : public testsupport::AdminSession {
 protected:
  // The Norwegian texts the tests look for, such as "Eksportere " and "på lager", depend on this
  // language. The constructor runs before SetUp, so the choice stands before the session is built.
  MultiSystem() { Language = 1; }

  // The global SystemId is saved before it is overwritten, and TearDown puts it back. Both
  // settings are made before the base class sets up, so the session starts with them in place.
  void SetUp() override {
    savedSystemId_ = SystemId;
    SystemId = 1;
    SetMultiSystemCsvShowFile(false);
    AdminSession::SetUp();
  }

  // Departments and pallets go straight into TableList; the others are paired through UseTable
  // with a dB name declared outside this class.
  void AddTables() override {
    TableList.Add(&departments_);
    UseTable(dBMedlem, members_);
    UseTable(dBFelt, fields_);
    UseTable(dBTeig, plots_);
    UseTable(dBLevering, deliveries_);
    UseTable(dBSortering, sortings_);
    UseTable(dBSproyt, sprayings_);
    UseTable(dBSproytLink, sprayLinks_);
    TableList.Add(&pallets_);
  }

  void AfterBind() override {
    // A table without a positive number was not bound. The assertion leaves only this method, so
    // on a failure the user name and today_ stay unset.
    for (TdbView* t : TableList.Items()) ASSERT_GT(t->TableNo, 0) << t->TableName;
    CurrentUser.Name.set("Administrator");
    // Taken once per test, so the dates in the records and the periods given to the views rest on
    // the same day even if midnight passes in between.
    today_ = TodayDayNumber();
  }


  // The base class closes down first, while SystemId still has the value the test ran with. The
  // CSV switch is set to true, not to a remembered value.
  void TearDown() override {
    AdminSession::TearDown();
    SystemId = savedSystemId_;
    SetMultiSystemCsvShowFile(true);
  }

  // Stores a record of the given system; its number.
  template <class TRec>
  std::int32_t Store(TdbView& Table, TRec& Rec, std::int32_t System) {
    // The header's system id is what makes a record belong to one system or another, so it must be
    // set before the write. The records of several systems share one table here.
    Rec.Header.SysId = System;
    EXPECT_TRUE(Table.WriteRecord(&Rec)) << Table.TableName;
    // Other records point to this one by this number, as MedlemFp, TeigFp and LeveringFp do. A
    // failed write is reported but does not stop the test, so the number is then whatever the
    // header holds.
    return Rec.Header.RecNo;
  }

  // Gives a record ready to fill in. The bytes are cleared first, so no field keeps stray stack
  // contents, and InitRecord comes second so that the values it sets survive the clearing.
  template <class TRec>
  TRec New(TdbView& Table) {
    TRec r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    Table.InitRecord(&r);
    return r;
  }

  // Writes the department directly instead of through Store, because the system it stands for lies
  // in its own SystemId field and not in the header. The returned record number is what a view
  // reports as the chosen department.
  std::int32_t Department(const std::string& Name, std::uint32_t System) {
    auto d = New<TAvdelingRecord>(departments_);
    d.Navn.set(Name);
    d.SystemId = System;
    d.Aktiv = 1;
    EXPECT_TRUE(departments_.WriteRecord(&d));
    return d.Header.RecNo;
  }

  std::int32_t Member(const std::string& Name, std::int32_t Nr, std::int32_t System) {
    auto m = New<TMedlemRecord>(members_);
    m.EtterNavn.set(Name);
    m.ForNavn.set("Per");
    m.MedlemsNr = Nr;
    return Store(members_, m, System);
  }

  // Chooses the department whose list text is Text (" " for none).
  static void Choose(TdbFormMultiSystem& View, const std::string& Text) {
    TDBLookup* l = View.DBLookup1;
    // The list is opened before it is searched, so the entries compared are those the field offers
    // at this moment.
    l->DoDropDown();
    // Stays at -1 when no entry has the text, and the assertion below then ends the call. With
    // equal texts the last one wins.
    int index = -1;
    for (int i = 0; i < l->count(); ++i)
      if (l->itemText(i).toStdString() == Text) index = i;
    ASSERT_GE(index, 0) << Text;
    l->setCurrentIndex(index);
    // Qt sends activated only when a user picks an entry, not on setCurrentIndex, so the signal is
    // sent by hand to make the view react.
    emit l->activated(index);
    Settle();
  }

  // Gives one column from the top line down, in the order shown. A caller that does not care about
  // the order has to sort the result.
  static std::vector<std::string> Names(TView& Grid, std::int32_t Col) {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < Grid.LineCount(); ++i) out.push_back(Grid.Cell(i, Col));
    return out;
  }

  // Clicks the export button and answers its question with Yes.
  static void Export(TdbFormMultiSystem& View) {
    std::string asked;
    // The answer must be arranged before the click: click() runs the button's handler at once, and
    // a question without a waiting answer would hold up the test.
    testsupport::AnswerMessage(mrYes, &asked);
    ASSERT_NE(View.BtnCsv, nullptr);
    View.BtnCsv->click();
    Settle();
    // rfind with position 0 tests for a prefix only. If no question came up, the text is still
    // empty and the check fails.
    EXPECT_EQ(asked.rfind("Eksportere ", 0), 0u) << asked;
  }

  // The path is worked out from the view's caption, so a test must pass the caption of the view it
  // exported from. A failed read is reported here, and callers check the number of rows before
  // they index them.
  static std::vector<std::vector<std::string>> ReadCsv(const std::string& Caption) {
    std::vector<std::vector<std::string>> rows;
    EXPECT_TRUE(CsvReadFile(MultiSystemCsvPath(Caption), rows));
    return rows;
  }

  // Looks a column up by title, so the checks do not depend on its position. A missing title is
  // recorded as a failure and gives 0, an index that can still be used on a row with cells; the
  // first of equal titles wins.
  static std::size_t Column(const std::vector<std::string>& Header, const std::string& Title) {
    for (std::size_t i = 0; i < Header.size(); ++i)
      if (Header[i] == Title) return i;
    ADD_FAILURE() << "no column " << Title;
    return 0;
  }

  // Fixes the zone so that day numbers do not vary with the machine. Being declared first, it is
  // constructed before the tables and destroyed after them.
  testsupport::FixedTimeZone zone_{"UTC"};
  TdBAvdeling departments_{nullptr};
  TdBMedlem members_{nullptr};
  TdBFelt fields_{nullptr};
  TdBTeig plots_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBSortering sortings_{nullptr};
  TdBSproyt sprayings_{nullptr};
  TdBSproytLink sprayLinks_{nullptr};
  TdBPalle pallets_{nullptr};
  std::uint32_t savedSystemId_ = 0;
  std::int32_t today_ = 0;
};

}  // namespace

TEST_F(MultiSystem, TheMembersOfTwoSystemsAreListedAndTheDepartmentNarrowsThem) {
  Department("Nord", 11);
  const std::int32_t south = Department("Sor", 22);
  Member("Aas", 1, 11);
  Member("Berg", 2, 22);
  Member("Dahl", 3, 22);

  auto* view = new TMultiSystemMedlemOversikt(nullptr, &members_, 1025, 1006, 0, 0, 0, 0, "");
  Settle();
  // The two numbers given to the constructor come back in the request as view type and overview
  // number.
  EXPECT_EQ(view->View->ViewCtl.ViewType, 1025);
  EXPECT_EQ(view->View->ViewCtl.OversiktNr, 1006);
  EXPECT_EQ(view->View->LineCount(), 3);

  Choose(*view, "Sor");
  // The request carries the department's record number, not its system id. The id, 22 here, is
  // reached through Department().
  EXPECT_EQ(view->DepartmentFp(), south);
  EXPECT_EQ(view->View->ViewCtl.L1, south);
  EXPECT_EQ(view->Department().SystemId, 22u);
  auto names = Names(*view->View, 1);
  // Only the selection is tested, so the names are sorted to make the check independent of the
  // line order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Berg", "Dahl"}));

  // The blank entry brings back every department.
  Choose(*view, " ");
  EXPECT_EQ(view->DepartmentFp(), 0);
  EXPECT_EQ(view->View->ViewCtl.L1, 0);
  EXPECT_EQ(view->View->LineCount(), 3);
}

TEST_F(MultiSystem, TheSearchFieldMovesMatchingLinesToTheTop) {
  Member("Aas", 1, 11);
  Member("Berg", 2, 22);
  Member("Dahl", 3, 11);
  auto* view = new TMultiSystemMedlemOversikt(nullptr, &members_, 1025, 1006, 0, 0, 0, 0, "");
  view->show();
  view->activateWindow();
  // Keyboard focus needs an active window; without this the hasFocus check further down could not
  // hold.
  QApplication::setActiveWindow(view);
  EXPECT_TRUE(QTest::qWaitForWindowActive(view));
  Settle();
  // Sorting by name puts "Aas" first and "Dahl" last, so a later "Dahl" on top can only come from
  // the search.
  view->View->SortByColumn(1, true);
  ASSERT_EQ(view->View->Cell(0, 1), "Aas");
  view->EText->setFocus();
  Settle();
  ASSERT_TRUE(view->EText->hasFocus());
  // Typed in lower case on purpose: "dah" has to find "Dahl".
  QTest::keyClicks(view->EText, "dah");
  Settle();
  EXPECT_EQ(view->View->Cell(0, 1), "Dahl");
  // The search moves lines and hides none, so the count stays at three.
  EXPECT_EQ(view->View->LineCount(), 3);
}

TEST_F(MultiSystem, TheFieldStatusViewKeepsItsNumberAndMonthsAcrossShowTypes) {
  Member("Aas", 1, 11);
  auto* view = new TMultiSystemMedlemOversikt(nullptr, &members_, 1025, 1006, 0, 0, 0, 0, "");
  Settle();
  // Before field status is chosen the months field is locked and the request carries 0 months; the
  // click below opens the field and sends 12.
  EXPECT_TRUE(view->EMnd->isReadOnly());
  EXPECT_EQ(view->View->ViewCtl.L3, 0);
  view->CShowFieldStatus->click();
  Settle();
  EXPECT_FALSE(view->EMnd->isReadOnly());
  EXPECT_EQ(view->View->ViewCtl.OversiktNr, 1007);
  EXPECT_EQ(view->View->ViewCtl.L3, 12);
  // Choosing another show type must not throw the view back from 1007 to 1006 or lose the 12
  // months.
  view->ComboShowType->setCurrentIndex(2);
  emit view->ComboShowType->activated(2);
  Settle();
  EXPECT_EQ(view->View->ViewCtl.OversiktNr, 1007);
  EXPECT_EQ(view->View->ViewCtl.L3, 12);
  // The show type travels as the leading part of AStr. Only that part is compared, so what follows
  // the bar may change freely.
  EXPECT_EQ(view->View->ViewCtl.AStr.substr(0, 2), "E|");
  EXPECT_EQ(view->View->LineCount(), 1);
}

TEST_F(MultiSystem, FieldLettersReachTheServerAndSelectTheFields) {
  auto eco = New<TFeltRecord>(fields_);
  eco.FeltNavn.set("Okofelt");
  eco.Okologisk = 1;
  Store(fields_, eco, 11);
  auto conv = New<TFeltRecord>(fields_);
  conv.FeltNavn.set("Vanlig");
  Store(fields_, conv, 22);

  auto* view = new TMultiSystemFeltOversikt(nullptr, &fields_, 1007, 1016, 0, 0, 0, 0, "");
  Settle();
  // Both ticked: neither "E" nor "F".
  EXPECT_EQ(view->View->ViewCtl.AStr.substr(0, 4), "KIN|");
  // The request also carries today's day number, although the constructor was given 0 for its
  // dates.
  EXPECT_EQ(view->View->ViewCtl.L3, today_);
  EXPECT_EQ(view->View->LineCount(), 2);
  // Unticking the conventional fields puts an "E" in front of the letters, so "KIN|" becomes
  // "EKIN|" and only the organic field is left.
  view->CKonvensjonell->click();
  Settle();
  EXPECT_EQ(view->View->ViewCtl.AStr.substr(0, 5), "EKIN|");
  ASSERT_EQ(view->View->LineCount(), 1);
  EXPECT_EQ(view->View->Cell(0, 2), "Okofelt");
}

TEST_F(MultiSystem, TheSizeDistributionSwitchesTheDeliveryView) {
  for (double kg : {1200.0, 300.0}) {
    auto l = New<TLeveringRecord>(deliveries_);
    l.Hovedgruppe.set("EPLE");  // the default main group the view starts with
    l.LeveringsDato = today_;
    l.KgVegd = kg;
    l.AntKasser = 3;
    // Received, with its kg standing in store (the "Lager" column).
    l.DatoInn = today_;
    l.LagerRad[0].Kasser = 3;
    l.LagerRad[0].Kg = static_cast<std::int32_t>(kg);
    // The large delivery goes to system 11 and the small one to 22, so the total below has to
    // reach across both systems.
    Store(deliveries_, l, kg > 1000 ? 11 : 22);
  }
  auto* view = new TMultiSystemLeveringOversikt(nullptr, &deliveries_, 1016, 1021, 1, 0,
                                                today_ - 5, today_ + 5, "");
  Settle();
  EXPECT_EQ(view->View->ViewCtl.AStr.substr(0, 4), "ISA|");
  EXPECT_EQ(view->View->ViewCtl.L2, today_ - 5);
  EXPECT_EQ(view->View->ViewCtl.L3, today_ + 5);
  // 1200 + 300 = 1500; Digits removes the grouping and the other text around the figure.
  EXPECT_EQ(Digits(view->LPrintKg->text().toStdString()), "1500");
  EXPECT_NE(view->LPrintKg->text().toStdString().find("på lager"), std::string::npos);

  // Limits typed in the system's number format.
  struct Case {
    double limit;
    bool over;
    int viewNo;
  } cases[] = {{0.05, false, 1021}, {40, true, 1023}, {40, false, 1022}, {0, false, 1021}};
  // A limit of 40 gives view 1023 for over and 1022 for under. With 0.05 or an empty field the
  // plain view 1021 stays, and the last case shows that the view also finds its way back from
  // 1022.
  for (const auto& c : cases) {
    // The same view serves all the cases, so without clearing, the new limit would be added to the
    // previous one.
    view->EFordeling->clear();
    if (c.limit > 0)
      QTest::keyClicks(view->EFordeling, QString::fromStdString(FloatText(2, c.limit)));
    (c.over ? view->ROver : view->RUnder)->click();
    Settle();
    EXPECT_EQ(view->View->ViewCtl.OversiktNr, c.viewNo) << c.limit << " " << c.over;
  }
}

// The period runs from the first day of the month two months back to the last day of the given
// month. For 10 February 2027 that is 1 December 2026 to 28 February 2027, which also crosses a
// year. The calculation needs no server, so this is a plain test without the fixture.
TEST(MultiSystemPeriods, PalletsSentStartTwoMonthsBack) {
  struct Case {
    int d, m, y;
    int fd, fm, fy, ld, lm, ly;
  } cases[] = {{10, 2, 2027, 1, 12, 2026, 28, 2, 2027},
               {15, 3, 2024, 1, 1, 2024, 31, 3, 2024},
               {31, 12, 2025, 1, 10, 2025, 31, 12, 2025}};
  for (const auto& c : cases) {
    std::int32_t first = 0, last = 0;
    PalletsSentPeriod(EncodeDayNumber(c.d, c.m, c.y), first, last);
    EXPECT_EQ(first, EncodeDayNumber(c.fd, c.fm, c.fy)) << c.d << "." << c.m;
    EXPECT_EQ(last, EncodeDayNumber(c.ld, c.lm, c.ly)) << c.d << "." << c.m;
  }
}

TEST_F(MultiSystem, TheSortingExportWritesItsColumnsWithQuotedTexts) {
  // Set before the view is created, because the export button is offered only in this
  // installation. TearDown restores the old value.
  SystemId = CsvExportSystemId;
  const std::int32_t member = Member("Berg", 42, 11);
  auto d1 = New<TLeveringRecord>(deliveries_);
  d1.Hovedgruppe.set("EPLE");  // the default main group the view starts with
  d1.LeveringNr = 7;
  // Only the first of the two deliveries is organic, and that is enough for the "X" expected in
  // the sorting's row.
  d1.Okologisk = 1;
  const std::int32_t lev1 = Store(deliveries_, d1, 11);
  auto d2 = New<TLeveringRecord>(deliveries_);
  d2.Hovedgruppe.set("EPLE");  // the default main group the view starts with
  d2.LeveringNr = 8;
  const std::int32_t lev2 = Store(deliveries_, d2, 11);

  // Holds a comma, quotes and a line break, the characters that force a CSV text into quotes.
  // Reading the file back must give exactly this text.
  const std::string name = "Berg, \"Ola\"\r\nJr";
  auto s = New<TSorteringRecord>(sortings_);
  s.Hovedgruppe.set("EPLE");  // the default main group the view starts with
  s.Dato = today_;
  // Differs from the member record's "Berg" on purpose: the name column must come from the
  // sorting, while member number 42 comes from the linked member.
  s.MedlemNavn.set(name);
  s.MedlemFp = member;
  s.Hovedgruppe.set("EPLE");
  s.KgSortert = 500.5;
  s.KgOvervekt = 0.5;
  s.KgKlasse1 = 400;
  s.Levering[0].LeveringFp = lev1;
  s.Levering[0].Kg = 300;
  s.Levering[1].LeveringFp = lev2;
  s.Levering[1].Kg = 200.5;
  s.RegistrertAv.set("Kari");
  Store(sortings_, s, 11);
  auto tiny = New<TSorteringRecord>(sortings_);
  tiny.Hovedgruppe.set("EPLE");  // the default main group the view starts with
  tiny.Dato = today_;
  // Below the 0.1 kg limit, so this sorting counts as a line in the view but is left out of the
  // file.
  tiny.KgSortert = 0.05;
  Store(sortings_, tiny, 22);

  auto* view = new TMultiSystemSorteringOversikt(nullptr, &sortings_, 1011, 1008, 1, 0,
                                                 today_ - 1, today_ + 1, "");
  Settle();
  ASSERT_EQ(view->View->LineCount(), 2);
  ASSERT_FALSE(view->BtnCsv->isHidden());
  Export(*view);

  const auto rows = ReadCsv(view->Caption());
  ASSERT_EQ(rows.size(), 2u);  // the header and the one sorting of 0.1 kg or more
  const auto& h = rows[0];
  const auto& r = rows[1];
  // The column positions are found in the header and used on the data row, so both must have the
  // same length.
  ASSERT_EQ(h.size(), r.size());
  EXPECT_EQ((std::vector<std::string>(h.begin(), h.begin() + 9)),
            (std::vector<std::string>{"SysID", "RecID", "MedlemsNr", "MedlemNavn", "Medlem_SysID",
                                      "Medlem_RecID", "DatoDay", "DatoMnd", "DatoYear"}));
  EXPECT_EQ(h[h.size() - 2], "Godkjent");
  EXPECT_EQ(h.back(), "RegistrertAv");
  EXPECT_EQ(r[Column(h, "SysID")], "11");
  EXPECT_EQ(r[Column(h, "MedlemNavn")], name);
  EXPECT_EQ(r[Column(h, "MedlemsNr")], "42");
  EXPECT_EQ(r[Column(h, "Medlem_SysID")], "11");
  // The overweight is taken off: 500.5 - 0.5 = 500.0.
  EXPECT_EQ(r[Column(h, "KgSortert")], "500.0");
  EXPECT_EQ(r[Column(h, "KgKlasse1")], "400.0");
  EXPECT_EQ(r[Column(h, "Økologisk")], "X");
  EXPECT_EQ(r[Column(h, "LeverinsNr1")], "7");
  EXPECT_EQ(r[Column(h, "Levering_RecID1")], std::to_string(lev1));
  EXPECT_EQ(r[Column(h, "Kg1")], "179.8");  // 300 * 300 / 500.5
  EXPECT_EQ(r[Column(h, "LeverinsNr2")], "8");
  // Delivery places that are not in use give empty texts for number and ids, but their weight is
  // still written as 0.0.
  for (const char* empty : {"LeverinsNr3", "Levering_SysID4", "Levering_RecID5"})
    EXPECT_EQ(r[Column(h, empty)], "") << empty;
  EXPECT_EQ(r[Column(h, "Kg5")], "0.0");
  EXPECT_EQ(r.back(), "Kari");
}

TEST_F(MultiSystem, ASortingExportWithoutRowsLeavesTheFileEmpty) {
  SystemId = CsvExportSystemId;
  auto tiny = New<TSorteringRecord>(sortings_);
  tiny.Hovedgruppe.set("EPLE");  // the default main group the view starts with
  tiny.Dato = today_;
  // Just under the limit of 0.1 kg, so the view lists the line but the export has nothing to
  // write.
  tiny.KgSortert = 0.09;
  Store(sortings_, tiny, 22);
  auto* view = new TMultiSystemSorteringOversikt(nullptr, &sortings_, 1011, 1008, 1, 0,
                                                 today_ - 1, today_ + 1, "");
  Settle();
  ASSERT_EQ(view->View->LineCount(), 1);
  Export(*view);
  // Read as raw bytes, since the point is that the file exists and holds nothing at all, not even
  // the header line.
  std::ifstream in(MultiSystemCsvPath(view->Caption()), std::ios::binary);
  ASSERT_TRUE(in.good());
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str(), "");
}

TEST_F(MultiSystem, TheMembersExportQuotesTextsHoldingTheSeparator) {
  SystemId = CsvExportSystemId;
  auto m = New<TMedlemRecord>(members_);
  m.ForNavn.set("Ola");
  m.EtterNavn.set("Berg, \"Vest\"");
  m.ProdusentNr.set("P-1");
  m.Omraade.set("Sogn");
  // An id set by hand, expected unchanged in the RecID column.
  m.Header.RecId = 77;
  Store(members_, m, 4000);
  auto* view = new TMultiSystemMedlemOversikt(nullptr, &members_, 1025, 1006, 0, 0, 0, 0, "");
  Settle();
  ASSERT_EQ(view->View->LineCount(), 1);
  Export(*view);
  std::ifstream in(MultiSystemCsvPath(view->Caption()), std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  // Texts and titles are quoted, numbers are not, and a quote inside a text is doubled. The letter
  // å is the single byte E5, not UTF-8. The literal is split after it because "d" and "e" are hex
  // digits and would otherwise be read as part of the escape.
  EXPECT_EQ(all.str(),
            "\"SysID\",\"RecID\",\"Navn\",\"ProdusentNr\",\"Omr\xE5" "de\"\r\n"
            "4000,77,\"Ola Berg, \"\"Vest\"\"\",\"P-1\",\"Sogn\"\r\n");
}

TEST_F(MultiSystem, TheExportButtonIsOfferedInItsInstallationOnly) {
  for (std::uint32_t system : {1u, CsvExportSystemId}) {
    // Must be set before the views are created, as they are built anew for each installation.
    SystemId = system;
    const bool offered = system == CsvExportSystemId;
    std::vector<TdbFormMultiSystem*> views{
        new TMultiSystemMedlemOversikt(nullptr, &members_, 1025, 1006, 0, 0, 0, 0, ""),
        new TMultiSystemFeltOversikt(nullptr, &fields_, 1007, 1016, 0, 0, 0, 0, ""),
        new TMultiSystemLeveringOversikt(nullptr, &deliveries_, 1016, 1021, 1, 0, 0, 0, ""),
        new TMultiSystemSorteringOversikt(nullptr, &sortings_, 1011, 1008, 1, 0, 0, 0, "")};
    for (auto* v : views) {
      ASSERT_NE(v->BtnCsv, nullptr);
      // The views are never shown, so isVisible would be false for every button. isHidden tells
      // whether the button itself was hidden.
      EXPECT_EQ(!v->BtnCsv->isHidden(), offered) << v->objectName().toStdString() << system;
      delete v;
    }
    // The spraying view offers it everywhere.
    auto* spraying =
        new TMultiSystemSproytOversikt(nullptr, &sprayings_, 1006, 121, 1, 0, 0, 0, "");
    ASSERT_NE(spraying->BtnCsv, nullptr);
    EXPECT_FALSE(spraying->BtnCsv->isHidden());
    delete spraying;
  }
  EXPECT_TRUE(MultiSystemCsvAllowed(20026));
  EXPECT_FALSE(MultiSystemCsvAllowed(20025));
}

TEST_F(MultiSystem, TheSortingSummaryNotesOverweightOnlyBeyondTwoKg) {
  struct Case {
    double in, sorted;
    bool note;
  } cases[] = {{502, 500, false}, {503, 500, true}, {0.5, 0, false}};
  // The note depends on weighed in minus sorted: 502 - 500 = 2 is exactly on the limit and gives
  // none, 503 - 500 = 3 gives one, and 0.5 - 0 stays below it.
  for (const auto& c : cases) {
    auto s = New<TSorteringRecord>(sortings_);
    s.Hovedgruppe.set("EPLE");  // the default main group the view starts with
    s.Dato = today_;
    s.KgInnveid = c.in;
    s.KgSortert = c.sorted;
    s.KgKlasse1 = c.sorted * 0.75;
    s.KgUtkast = c.sorted * 0.25;
    const std::int32_t fp = Store(sortings_, s, 11);
    auto* view = new TMultiSystemSorteringOversikt(nullptr, &sortings_, 1011, 1008, 1, 0,
                                                   today_, today_, "");
    Settle();
    const std::string sorted = view->LSortert->text().toStdString();
    EXPECT_EQ(sorted.find("inkl. overvekt") != std::string::npos, c.note) << sorted;
    // With nothing sorted there is no share to work out. Otherwise class 1 is 500 * 0.75 = 375 kg,
    // or 75 percent.
    if (c.sorted > 0) {
      EXPECT_EQ(Digits(view->LStd1->text().toStdString()), "375");
      EXPECT_EQ(view->LStd1Pr->text().toStdString().substr(0, 2), "75");
    }
    delete view;
    // Removes the sorting so that the next case's summary covers its own record alone.
    ASSERT_TRUE(sortings_.DeleteRecord(fp, 0, 0, 0, ""));
  }
}

TEST_F(MultiSystem, TheFieldsExportWritesThePlotAndNoDateForAFalseValidFrom) {
  SystemId = CsvExportSystemId;
  auto plot = New<TTeigRecord>(plots_);
  plot.Navn.set("Teig A");
  plot.TotaltAreal = 12.34;
  // The plot belongs to system 11 and the field to 22, so the export has to follow the link across
  // systems and keep the two ids apart.
  const std::int32_t plotFp = Store(plots_, plot, 11);
  auto f = New<TFeltRecord>(fields_);
  f.FeltNavn.set("Felt \"1\"");
  f.TeigFp = plotFp;
  f.MedlemsNr = 42;
  f.Okologisk = 1;
  f.PlanteDato = EncodeDayNumber(1, 5, 2010);
  // A day number that does not count as a real date here; its day, month and year columns are all
  // expected as 0.
  f.GyldigFra = 500;
  f.Areal = 3.5;
  f.RadAvstand = 3.5;
  f.TreAvstand = 1.25;
  f.Grunnstamme.set("M9");
  f.AntallTre = 900;
  Store(fields_, f, 22);
  auto* view = new TMultiSystemFeltOversikt(nullptr, &fields_, 1007, 1016, 0, 0, 0, 0, "");
  Settle();
  ASSERT_EQ(view->View->LineCount(), 1);
  Export(*view);
  const auto rows = ReadCsv(view->Caption());
  ASSERT_EQ(rows.size(), 2u);
  const auto& h = rows[0];
  const auto& r = rows[1];
  ASSERT_EQ(h.size(), r.size());
  EXPECT_EQ(r[Column(h, "SysID")], "22");
  EXPECT_EQ(r[Column(h, "MedlemsNr")], "42");
  EXPECT_EQ(r[Column(h, "TeigNavn")], "Teig A");
  EXPECT_EQ(r[Column(h, "Teig_SysID")], "11");
  EXPECT_EQ(r[Column(h, "Teig_RecID")], std::to_string(plotFp));
  EXPECT_EQ(r[Column(h, "FeltNamn")], "Felt \"1\"");
  EXPECT_EQ(r[Column(h, "PlanteÅrYear")], "2010");
  for (const char* t : {"Gyldig fraDay", "Gyldig fraMnd", "Gyldig fraYear"})
    EXPECT_EQ(r[Column(h, t)], "0") << t;
  // Areas are written with one decimal, so 12.34 becomes 12.3, while the distance between trees
  // keeps two.
  EXPECT_EQ(r[Column(h, "TotalArealTeig")], "12.3");
  EXPECT_EQ(r[Column(h, "ArealFelt")], "3.5");
  EXPECT_EQ(r[Column(h, "TreAvstand")], "1.25");
  EXPECT_EQ(r[Column(h, "Stamme")], "M9");
  EXPECT_EQ(r[Column(h, "TalTre")], "900");
}
