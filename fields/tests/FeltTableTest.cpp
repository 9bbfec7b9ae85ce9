// The field table against a real StandInServer: a new field's dates, the
// server functions through their request forms, the overview's tools on
// marked lines ("Godkjenn", the group change), the XML export and the
// field card as a PDF.

#include <gtest/gtest.h>

#include <QFile>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fields/MyFelt.h"
#include "records/fields/FeltRecord.h"
#include "foundation/lib/MyTime.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PdfTools.h"
#include "ui/forms/LookupCombos.h"
#include "ui/grid/MyView.h"
#include "ui/print/PrintDialogs.h"

namespace {

std::int32_t YearOf(std::int32_t Day) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(static_cast<double>(Day), y, m, d);
  return y;
}

// Reads in binary mode, so that line ends come back as they were written. A file that cannot be
// opened gives an empty text, which then fails the searches of the caller.
std::string ReadFile(const std::string& Name) {
  std::ifstream in(Name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Counts the places where Part begins. The search moves on by one character each time, so
// overlapping matches are counted too.
std::size_t Count(const std::string& Text, const std::string& Part) {
  std::size_t n = 0;
  for (std::size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + 1)) ++n;
  return n;
}

// Fixture for the field table without a screen. A bare view stands in for the overview's grid, and
// AddField keeps three things in step: the stored record, the entry in fps_ and the line of the
// view, so row n always means fps_[n].
class FeltTable : public testsupport::AdminSession {
 protected:
  void AddTables() override { UseTable(dBFelt, felt_); }
  void AfterBind() override {
    // A table that was not bound has no usable number and would make each request fail, so this
    // stops with one clear message.
    ASSERT_GT(felt_.TableNo, 0);
    view_ = std::make_unique<TView>();
    view_->ViewCtl.OversiktNr = 1;
    InstallPrintDialogs();
  }
  // The view is released while the session is still open. The print dialogs are cleared as well,
  // because that pointer is static on TdbView and would otherwise outlive the test.
  void BeforeClose() override {
    view_.reset();
    TdbView::SetPrintUi(nullptr);
  }

  // A field of member record 5 (member number 105), on a line of the grid.
  std::int32_t AddField(const std::string& Name, double Area, bool Organic,
                        const std::string& Main = "EPLE", const std::string& Sub = "AROMA") {
    auto f = std::make_unique<TFeltRecord>();
    felt_.InitRecord(f.get());
    f->MedlemFp = 5;
    f->MedlemsNr = 105;
    f->FeltNavn.set(Name);
    f->TeigNavn.set("Nordteigen");
    f->Hovedgruppe.set(Main);
    f->Undergruppe.set(Sub);
    f->Grunnstamme.set("M9");
    f->PlanteDato = EncodeDayNumber(1, 4, 2018);
    f->Areal = Area;
    f->AntallTre = 400;
    f->ForventetAvling = 2500;
    f->Okologisk = Organic ? 1 : 0;
    // The field numbers run from 1 in the order of adding, which is why NextFeltNr answers 4 after
    // three fields.
    f->FeltNr = static_cast<std::int32_t>(fps_.size()) + 1;
    EXPECT_TRUE(felt_.WriteRecord(f.get()));
    fps_.push_back(f->Header.RecNo);
    // The placeholder text lets a test see whether a tool has rewritten the line of a field it
    // changed.
    view_->AddLine("old line", f->Header.RecNo);
    return f->Header.RecNo;
  }
  // Adds to the marks already set and clears none. Rows count from 0 in the order of AddField.
  void Mark(std::initializer_list<int> Rows) {
    for (int row : Rows) view_->AddToSelection(row);
  }

  TdBFelt felt_{nullptr};
  std::unique_ptr<TView> view_;
  std::vector<std::int32_t> fps_;
};

TEST_F(FeltTable, ANewFieldIsPlantedTodayAndRemovedFirstDecemberTwentyYearsAhead) {
  auto f = std::make_unique<TFeltRecord>();
  // The text passed in is 120 characters, far longer than the 20 a field name holds, and the new
  // record must still be made.
  ASSERT_TRUE(felt_.InitNewRecord(std::string(120, 'x'), f.get(), nullptr));
  const std::int32_t today = TodayDayNumber();
  EXPECT_EQ(f->PlanteDato, today);
  // Only the year is carried forward. Day and month are always 1 December, so the planting day
  // does not matter.
  EXPECT_EQ(f->RyddaDato, EncodeDayNumber(1, 12, YearOf(today) + 20));
  EXPECT_NE(f->Header.Flags & RecFlagActive, 0);

  // From a leap day and from New Year's Eve.
  TdBFelt::SetNewFieldDates(*f, EncodeDayNumber(29, 2, 2024));
  // Twenty years after 2024 is 2044. Since the day is fixed, 29 February needs no treatment of its
  // own.
  EXPECT_EQ(f->RyddaDato, EncodeDayNumber(1, 12, 2044));
  TdBFelt::SetNewFieldDates(*f, EncodeDayNumber(31, 12, 2030));
  EXPECT_EQ(f->PlanteDato, EncodeDayNumber(31, 12, 2030));
  EXPECT_EQ(f->RyddaDato, EncodeDayNumber(1, 12, 2050));
}

TEST_F(FeltTable, ServerFunctionsAnswerThroughTheirRequests) {
  const std::int32_t a = AddField("Nord", 2.0, true);
  const std::int32_t b = AddField("Sør", 1.5, false);
  const std::int32_t pear = AddField("Vest", 0.5, true, "PERE", "CLARA");

  EXPECT_DOUBLE_EQ(felt_.GetFieldArea(a), 2.0);
  EXPECT_DOUBLE_EQ(felt_.GetFieldArea(9999), 0) << "a missing field";
  // Empty names and a zero member leave the filters open, so all three areas count: 2.0 + 1.5 +
  // 0.5. The next line narrows to apples of member record 5: 2.0 + 1.5.
  EXPECT_DOUBLE_EQ(felt_.GetArea("", "", "", 0, 2020, 5, 0), 4.0);
  EXPECT_DOUBLE_EQ(felt_.GetArea("EPLE", "", "", 5, 2020, 5, 0), 3.5);
  EXPECT_EQ(felt_.NextFeltNr(5), 4);
  EXPECT_EQ(felt_.GetNormalCrop("AROMA", "M9", 2019), 2500);
  // No field has the rootstock M26, and the answer for nothing found is 0.
  EXPECT_EQ(felt_.GetNormalCrop("AROMA", "M26", 2019), 0);

  // The organic test: by the delivery's fields, and by kind in both forms.
  EXPECT_TRUE(felt_.IsOrganic(std::to_string(a) + "," + std::to_string(pear) + ","));
  EXPECT_FALSE(felt_.IsOrganic(std::to_string(a) + "," + std::to_string(b) + ","));
  EXPECT_FALSE(felt_.IsOrganic(""));
  // A delivery has five places for fields and those with 0 are skipped. When all are 0 there is
  // nothing to judge and the answer is false, not true.
  EXPECT_TRUE(felt_.IsOrganicFields({a, 0, pear, 0, 0}));
  EXPECT_FALSE(felt_.IsOrganicFields({0, 0, 0, 0, 0}));
  EXPECT_TRUE(felt_.IsOrganicVariety("PERE", "CLARA", 105));
  // The grower has one organic and one ordinary field of this variety, so the variety as a whole
  // does not count as organic.
  EXPECT_FALSE(felt_.IsOrganicVariety("EPLE", "AROMA", 105));
  EXPECT_FALSE(felt_.IsOrganicVariety("PERE", "CLARA", 106)) << "another member";
  EXPECT_FALSE(felt_.IsOrganicVariety("EPLE", "GALA", 105)) << "no such fields";
  EXPECT_TRUE(felt_.IsOrganicVarietyByFp("PERE", "CLARA", 5));
  EXPECT_FALSE(felt_.IsOrganicVarietyByFp("EPLE", "AROMA", 5));

  // Confirmation figures: none confirmed yet, then one.
  std::int32_t first = -1, second = -1, day1 = -1, day2 = -1;
  EXPECT_TRUE(felt_.GetPeriodFigures(5, 365, first, second, day1, day2));
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(day1, 0);
  // Row 1 is the field "Sør". It is approved three days back, well within the 365 days asked for,
  // and so it moves the second figure from 0 to 1.
  Mark({1});
  ASSERT_EQ(felt_.ApproveSelected(*view_, TodayDayNumber() - 3), 1);
  EXPECT_TRUE(felt_.GetPeriodFigures(5, 365, first, second, day1, day2));
  EXPECT_EQ(second, 1);
  EXPECT_EQ(day1, TodayDayNumber() - 3);
  // With a single approved field both days are the same.
  EXPECT_EQ(day2, TodayDayNumber() - 3);
  EXPECT_FALSE(felt_.GetPeriodFigures(77, 365, first, second, day1, day2)) << "no fields";

  // The forecast: area × expected crop this year and the next.
  TFeltForecast block;
  // Filled with 7 so that the zero expected in block[2] must have been written: two years are
  // asked for and the places after them are cleared.
  block.fill(7);
  felt_.GetYearForecast("", "EPLE", "", "", 2, block, 0, 0, "3KISE");
  // (2.0 + 1.5) × 2500 = 8750 for the two apple fields, the same in both years.
  EXPECT_EQ(block[0], 8750);
  EXPECT_EQ(block[1], 8750);
  EXPECT_EQ(block[2], 0);
  felt_.GetYearForecast("", "", "", "", 1, block, 0, 0, "1E");
  // Only the organic fields are counted this time, of both kinds: (2.0 + 0.5) × 2500 = 6250.
  EXPECT_EQ(block[0], 6250);
}

TEST_F(FeltTable, TheFieldLookupListsTheGrowersFieldsOfTheKind) {
  const std::int32_t a = AddField("Nord", 2.0, true);
  const std::int32_t b = AddField("Sør", 1.5, false);
  AddField("Vest", 0.5, true, "PERE", "CLARA");
  TDBLookup lookup;
  felt_.SetFieldLookup(lookup, 5, TodayDayNumber(), "EPLE", "AROMA");
  EXPECT_EQ(lookup.CStr, "|EPLE|AROMA");
  // SelectFp answers with the index of the entry, and -1 when the field is not in the list. Index
  // 1 means that "Sør" comes right after "Nord".
  EXPECT_EQ(lookup.SelectFp(b), 1);
  std::vector<std::int32_t> fps;
  for (int i = 0; i < lookup.count(); ++i)
    if (lookup.ItemFp(i) > 0) fps.push_back(lookup.ItemFp(i));
  EXPECT_EQ(fps, (std::vector<std::int32_t>{a, b}));
  // Four bytes are compared because the ø takes two in UTF-8.
  EXPECT_EQ(lookup.currentText().toStdString().substr(0, 4), "S\u00f8r");
  // Another grower: nothing; all kinds: three.
  felt_.SetFieldLookup(lookup, 6, TodayDayNumber(), "EPLE", "");
  EXPECT_EQ(lookup.SelectFp(a), -1);
  felt_.SetFieldLookup(lookup, 5, TodayDayNumber(), "", "");
  EXPECT_GE(lookup.SelectFp(a), 0);
  int n = 0;
  // Counts only entries that carry a record number, so an entry without a field would not disturb
  // the result.
  for (int i = 0; i < lookup.count(); ++i) n += lookup.ItemFp(i) > 0 ? 1 : 0;
  EXPECT_EQ(n, 3);
}

TEST_F(FeltTable, FailedRequestsAnswerNothingAndAFailedForecastLeavesThirtyZeros) {
  AddField("Nord", 2.0, true);
  TFeltForecast block;
  felt_.GetYearForecast("", "", "", "", 3, block, 0, 0, "3KISE");
  // Shows first that the request works with this data, 2.0 × 2500 = 5000. The zeros further down
  // can then only come from the failure.
  ASSERT_EQ(block[0], 5000);
  // A table object the server never bound: every request fails.
  TdBFelt unbound(nullptr);
  // Old figures are put in on purpose. After a failed request each place must be 0, so that a
  // caller never shows the forecast of an earlier question.
  block.fill(123);
  unbound.GetYearForecast("", "", "", "", 3, block, 0, 0, "3KISE");
  for (std::int32_t v : block) EXPECT_EQ(v, 0);
  EXPECT_FALSE(unbound.IsOrganic(std::to_string(fps_[0]) + ","));
  EXPECT_EQ(unbound.GetFieldArea(fps_[0]), 0);
  EXPECT_EQ(unbound.NextFeltNr(5), 0);
  std::int32_t first = 9, second = 9, day1 = 9, day2 = 9;
  EXPECT_FALSE(unbound.GetPeriodFigures(5, 365, first, second, day1, day2));
  // Unlike the forecast, these outputs keep what the caller had: 4 × 9 = 36. A caller must
  // therefore look at the returned value before using them.
  EXPECT_EQ(first + second + day1 + day2, 36) << "outputs untouched";
}

TEST_F(FeltTable, GodkjennStampsTodayOnTheMarkedFields) {
  for (const char* name : {"A", "B", "C", "D"}) AddField(name, 1.0, false);
  Mark({0, 2, 3});
  const std::int32_t today = TodayDayNumber();
  EXPECT_EQ(felt_.ApproveSelected(*view_, today), 3);
  for (int row : {0, 2, 3}) {
    EXPECT_EQ(Stored<TFeltRecord>(felt_, fps_[row]).BekreftetDato, today) << row;
    EXPECT_NE(view_->Lines().GetLineText(row), "old line") << "the line shows the saved field";
    // The line has been built again from the saved record, so the new approval date can be read in
    // it.
    EXPECT_NE(view_->Lines().GetLineText(row).find(DateText(true, true, today)), std::string::npos);
  }
  EXPECT_EQ(Stored<TFeltRecord>(felt_, fps_[1]).BekreftetDato, 0);
  EXPECT_EQ(view_->Lines().GetLineText(1), "old line");
  // The locks were given back: a second approval reaches all three again.
  EXPECT_EQ(felt_.ApproveSelected(*view_, today - 1), 3);
}

TEST_F(FeltTable, TheGroupChangeSetsBothGroupsOnTheMarkedFields) {
  for (const char* name : {"A", "B", "C"}) AddField(name, 1.0, false);
  Mark({0, 2});
  // The answer is the number of fields changed, and the marks remain, since the change of producer
  // below works on the same two without marking again.
  EXPECT_EQ(felt_.SetGroupsOnSelected(*view_, "PERE", "CLARA"), 2);
  for (int row : {0, 2}) {
    const TFeltRecord f = Stored<TFeltRecord>(felt_, fps_[row]);
    EXPECT_EQ(f.Hovedgruppe.get(), "PERE");
    EXPECT_EQ(f.Undergruppe.get(), "CLARA");
    EXPECT_EQ(f.FeltNavn.get(), row == 0 ? "A" : "C") << "the rest of the field is kept";
  }
  EXPECT_EQ(Stored<TFeltRecord>(felt_, fps_[1]).Hovedgruppe.get(), "EPLE");
  // A new producer on the marked fields.
  EXPECT_EQ(felt_.SetProducerOnSelected(*view_, 207, 9), 2);
  // Both keys must move together, the member number and the record number. If one stayed behind,
  // the field would belong to two growers.
  EXPECT_EQ(Stored<TFeltRecord>(felt_, fps_[2]).MedlemsNr, 207);
  EXPECT_EQ(Stored<TFeltRecord>(felt_, fps_[2]).MedlemFp, 9);
  EXPECT_EQ(Stored<TFeltRecord>(felt_, fps_[1]).MedlemFp, 5);
}

TEST_F(FeltTable, TheXmlExportWritesItsHeaderAndOneElementPerField) {
  for (const char* name : {"Nord", "Midt", "Sør"}) AddField(name, 1.0, false);
  // Nothing marked: only the header, and false.
  std::int32_t count = -1;
  std::string file;
  // The file is written even when nothing is marked. A caller must go by the returned value or the
  // count and not by whether a file exists.
  EXPECT_FALSE(felt_.ExportFeltXml(view_->Lines(), count, file));
  EXPECT_EQ(count, 0);
  EXPECT_NE(file.find("FELT_EXPORT"), std::string::npos) << file;
  std::string xml = ReadFile(file);
  EXPECT_NE(xml.find("<BACKUPINFO>"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("FeltS>"), std::string::npos) << xml;
  QFile::remove(QString::fromStdString(file));

  Mark({0, 2});
  // Emptied so that the name left by the first export cannot be mistaken for the name of the
  // second.
  file.clear();
  ASSERT_TRUE(felt_.ExportFeltXml(view_->Lines(), count, file));
  EXPECT_EQ(count, 2);
  xml = ReadFile(file);
  // The element name is the table's XML name, or the table name when none is set. The test works
  // it out the same way and does not fix the text.
  const std::string e = felt_.XmlName.empty() ? felt_.TableName : felt_.XmlName;
  EXPECT_NE(xml.find("<BACKUPTYPE>FELT DATA</BACKUPTYPE>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<BACKUP_TYPE>5</BACKUP_TYPE>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<USER>Administrator Account</USER>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<SYSTEM_ID>"), std::string::npos) << xml;
  // Each field has its own outer element with an S at the end, and one inner element. The closing
  // bracket in the search text keeps the two apart, so the inner count is not raised by the outer
  // ones.
  EXPECT_EQ(Count(xml, "<" + e + "S>"), 2u) << xml;
  EXPECT_EQ(Count(xml, "</" + e + "S>"), 2u) << xml;
  EXPECT_EQ(Count(xml, "<" + e + ">"), 2u) << xml;
  // Each element holds the server's XML text of its field.
  EXPECT_NE(xml.find("<FP>" + std::to_string(fps_[0]) + "</FP>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<FP>" + std::to_string(fps_[2]) + "</FP>"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("<FP>" + std::to_string(fps_[1]) + "</FP>"), std::string::npos)
      << "an unmarked field is not exported";
  // The order counts as well: the header is closed before the first field begins, and the last
  // field ends inside the BACKUP element.
  EXPECT_LT(xml.find("</BACKUPINFO>"), xml.find("<" + e + "S>"));
  EXPECT_LT(xml.rfind("</" + e + "S>"), xml.find("</BACKUP>"));
}

TEST_F(FeltTable, TheFieldCardPrintsToPdf) {
  auto f = std::make_unique<TFeltRecord>();
  felt_.InitRecord(f.get());
  f->TeigNavn.set("Nordteigen");
  f->Hovedgruppe.set("EPLE");
  f->Undergruppe.set("AROMA");
  f->Grunnstamme.set("M9");
  f->Opphav.set("Graftek");
  f->Klone.set("Red Aroma");
  f->PlanteDato = EncodeDayNumber(1, 4, 2018);
  f->RyddaDato = EncodeDayNumber(1, 12, 2038);
  f->RadAvstand = 3.5;
  f->TreAvstand = 1.25;
  f->AntallTre = 400;
  // An area of 1.75 is printed with one decimal, so the card is searched for 1.8.
  f->Areal = 1.75;
  f->Okologisk = 1;
  f->ForsteOkoAar = 2019;
  f->VegFriBredde = 0.8;
  f->VegFriType.set("GRAS");
  f->Anmerkning.set("Hagl i 2023");
  f->ForventetAvling = 2500;
  f->BekreftetDato = EncodeDayNumber(3, 5, 2025);
  // Goes in as the wanted name, and after the call it is used as the path of the PDF that is read
  // back.
  std::string file = "Felt";
  ASSERT_TRUE(felt_.PrintRecordToPdf(nullptr, "Felt", file, f.get(), false));
  // Decimals with '.' whatever the workstation's separator.
  std::string text = pdftest::PdfText(file);
  // The replacement covers the whole text, so the values looked for are written with points only.
  for (char& c : text)
    if (c == ',') c = '.';
  // Row metres 400 × 1.25 = 500.0; strip area 400 × 0.8 × 1.25 = 400.0 m².
  for (const char* want : {"Nordteigen", "EPLE", "AROMA", "M9", "Graftek", "Red Aroma",
                           "01.04.2018", "01.12.2038", "3.5", "400", "1.8", "500.0", "2019",
                           "0.8", "GRAS", "400.0", "Hagl i 2023", "2500", "03.05.2025"})
    EXPECT_TRUE(pdftest::Has(text, want)) << want << "\n" << text;
}

}  // namespace
