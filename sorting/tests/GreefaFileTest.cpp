// The Greefa result-file line against a real stand-in server: both file
// layouts read onto the exit rows from the files a grader writes (kept in
// sorting/tests/gradefiles/), the check of the report's total, the error
// boxes once per file, an empty file moved aside, and the files moved when
// a batch is saved or skipped or the waiting files are deleted.

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "sorting/greefa/GreefaFileLayouts.h"
#include "sorting/greefa/GreefaFileSortering.h"
#include "sorting/tests/GradingLineTestSupport.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"

namespace gradingtest {
namespace {

namespace fs = std::filesystem;

// Feeds result files to the file-reading line and checks the rows, the log and where each file
// ends up. Drop puts bytes in the watched folder, MakeGreefa writes settings pointing there and
// creates the form, and RunOneTick lets it pick up a file and fill the rows. A file stays in the
// folder and is read again on each tick until it is saved, skipped, deleted or found empty. The
// form tests set now_ first, because the form runs on that clock. The sample files come through
// GoldenFile, where a missing one is reported but the test goes on with the bytes it has.
std::string GoldenFile(const std::string& Name) {
  std::string bytes;
  EXPECT_TRUE(LoadStrFromFile(std::string(BRIM_SOURCE_ROOT) + "/sorting/tests/gradefiles/" + Name,
                              bytes))
      << Name;
  return bytes;
}

// Drops the carriage returns, so expected memo text can be written with \n alone.
std::string Plain(const std::string& MemoText) {
  std::string s;
  for (char c : MemoText)
    if (c != '\r') s += c;
  return s;
}

// A line of the report layout with text placed at 1-based positions.
std::string ReportLine(const std::vector<std::pair<int, std::string>>& Parts) {
  std::string s(80, ' ');
  s[0] = '|';
  s[79] = '|';
  for (const auto& [pos, text] : Parts) s.replace(static_cast<std::size_t>(pos - 1), text.size(), text);
  return s;
}

// A report of Classes class lines (the header of the golden report, whose
// columns put the kg under position 21 and the pieces under 35).
std::string ReportWithClasses(int Classes) {
  // The first twelve lines serve as the header and the last as the footer, so the sample must have
  // at least twelve.
  const std::vector<std::string> golden = GreefaFileLines(GoldenFile("240517_0815.txt"));
  std::string text;
  for (int i = 0; i < 12; ++i) text += golden[static_cast<std::size_t>(i)] + "\r\n";
  for (int c = 1; c <= Classes; ++c) {
    // Uses a decimal comma and ends the number at position 21 whatever its length: "1,0" starts at
    // 19, "20,0" at 18. Class c weighs c kg, so a row's weight tells which class landed there.
    const std::string kg = std::to_string(c) + ",0";
    text += ReportLine({{4, "K" + std::to_string(c)}, {22 - static_cast<int>(kg.size()), kg},
                        {35, "1"}}) +
            "\r\n";
  }
  return text + golden.back() + "\r\n";
}

TEST(GreefaFileLayouts, ColumnsNumbersAndFileNames) {
  // Columns 2 to 9 hold "  , 4711"; the blanks and the comma in front of the number are stripped.
  // The next two lines show that an end past the text is cut and a start past it gives nothing.
  EXPECT_EQ(GreefaColumns("|  , 4711   x", 2, 9), "4711");
  EXPECT_EQ(GreefaColumns("abc", 2, 40), "bc");
  EXPECT_EQ(GreefaColumns("abc", 5, 9), "");
  // The point groups thousands and the comma marks decimals; text that is no number gives 0.
  EXPECT_DOUBLE_EQ(GreefaReportNumber("1.234,5"), 1234.5);
  EXPECT_DOUBLE_EQ(GreefaReportNumber("  12"), 12);
  EXPECT_DOUBLE_EQ(GreefaReportNumber("x1"), 0);
  EXPECT_DOUBLE_EQ(GreefaFileNameDate("240517_0815.txt"), EncodeDateValue(2024, 5, 17));
  // Two-digit years fall in either century: 99 is 1999, 24 above is 2024. A month 13, a letter
  // among the digits or too short a name gives 0.
  EXPECT_DOUBLE_EQ(GreefaFileNameDate("991231.txt"), EncodeDateValue(1999, 12, 31));
  EXPECT_DOUBLE_EQ(GreefaFileNameDate("241317.txt"), 0);
  EXPECT_DOUBLE_EQ(GreefaFileNameDate("24a517.txt"), 0);
  EXPECT_DOUBLE_EQ(GreefaFileNameDate("2405"), 0);
  EXPECT_EQ(GreefaLayoutOf(GreefaFileLines(GoldenFile("240517_0815.txt"))), TGreefaLayout::Report);
  EXPECT_EQ(GreefaLayoutOf(GreefaFileLines(GoldenFile("240518_0930.txt"))), TGreefaLayout::Table);
  EXPECT_EQ(GreefaLayoutOf(GreefaFileLines("+-\r\n1\r\n2\r\n3\r\n")), TGreefaLayout::Unknown);
  EXPECT_EQ(GreefaLayoutOf(GreefaFileLines("a\r\nb\r\nc\r\nd\r\n5\r\n")), TGreefaLayout::Unknown);
}

// Runs the form on a folder of its own, with price groups stored for only some of the classes, so
// that both known and missing ones occur.
class GreefaFileTest : public GradingExitSession {
 protected:
  void AfterBind() override {
    member_ = StoreMember(1001, "Aasen");
    pg6570_ = StorePriceGroup("EPLE", "65-70", 1, 180);
    pg7075_ = StorePriceGroup("EPLE", "70-75", 1, 200);
    // The table layout writes the full class name where the report has only "65-70", so each needs
    // its own price group.
    pgTable_ = StorePriceGroup("EPLE", "Klasse 1 65-70", 1, 180);
    folder_ = LocalPath("GREEFA");
    ASSERT_TRUE(CreateDirPath(folder_));
  }

  // The line on the Greefa folder, for machine LINE1, on the test's clock.
  TSorteringGreefaFile* MakeGreefa() {
    EXPECT_TRUE(CreateDirPath(LocalPath("CONFIG")));
    EXPECT_TRUE(SaveStrToFile("MachineQueueName=" + TestMachine + "\r\nGreefaDir=" + folder_ + "/\r\n",
                              LocalPath("CONFIG/EllipsCamelon.cfg")));
    auto* f = new TSorteringGreefaFile(nullptr);
    f->SetClock([this] { return now_; });
    // The price groups are stored under EPLE, so the running sorting gets that main group before
    // the first tick.
    f->RunningSorting.Hovedgruppe.set("EPLE");
    form_ = f;
    return f;
  }

  void Drop(const std::string& Name, const std::string& Bytes) {
    ASSERT_TRUE(SaveStrToFile(Bytes, folder_ + "/" + Name));
  }
  bool InFolder(const std::string& Name) const { return fs::exists(folder_ + "/" + Name); }
  bool InSorted(const std::string& Name) const { return fs::exists(folder_ + "/SORTED/" + Name); }
  // Counts the boxes whose whole text matches; the log is not looked at, so a message may be
  // logged often and still count once.
  int Count(const std::string& Text) const {
    int n = 0;
    for (const std::string& m : MessageTexts()) n += m == Text;
    return n;
  }
  std::string Log() const { return form_->MLog->toPlainText().toStdString(); }

  std::int32_t member_ = 0, pg6570_ = 0, pg7075_ = 0, pgTable_ = 0;
  std::string folder_;
};

TEST_F(GreefaFileTest, ReportLayoutPutsItsClassesOnTheRowsAndChecksTheTotal) {
  // Ten in the morning on the day after the file's date, which makes this a batch graded on
  // another day.
  now_ = EncodeDateValue(2024, 5, 18) + 10.0 / 24;
  Drop("240517_0815.txt", GoldenFile("240517_0815.txt"));
  TSorteringGreefaFile* f = MakeGreefa();
  EXPECT_TRUE(f->LotRunning);
  f->RunOneTick();
  EXPECT_EQ(f->CurrentGreefaFile, "240517_0815.txt");
  EXPECT_EQ(f->GreefaLayout, TGreefaLayout::Report);

  // A price group of 0 means that none is stored for the class; the row must then be marked as
  // missing but keep its name and kg.
  struct Row {
    int row;
    const char* name;
    std::int32_t priceGroup;
    double kg;
    std::int32_t pieces;
  } rows[] = {{1, "65-70", pg6570_, 512.3, 2345},
              {2, "70-75", pg7075_, 1020.0, 4100},
              {3, "75+", 0, 98.5, 310},
              {4, "Small", 0, 12.4, 0}};
  for (const Row& r : rows) {
    const TQueueExitRow& row = f->ExitRow(r.row);
    EXPECT_EQ(row.EGr->text().toStdString(), r.name) << r.row;
    EXPECT_EQ(row.EGr->property("classMissing").toBool(), r.priceGroup == 0) << r.row;
    EXPECT_NEAR(f->ExitKg(r.row), r.kg, 1e-9) << r.row;
    EXPECT_EQ(row.MachineExit, r.row);
    // Grams per piece: 512.3 kg over 2345 pieces is about 218.5. "Small" has no pieces, so its
    // mean is 0 and nothing is divided by zero.
    EXPECT_NEAR(row.MeanWeight, r.pieces > 0 ? r.kg / r.pieces * 1000 : 0, 1e-6) << r.row;
    // Rows count from 1, the record's exits from 0.
    const auto& u = f->Running().Utgang[r.row - 1];
    EXPECT_EQ(u.PrisGruppe, r.priceGroup) << r.row;
    EXPECT_EQ(u.PrisGruppeNavn.get(), r.name) << r.row;
    EXPECT_EQ(u.Antall, r.pieces) << r.row;
    EXPECT_NEAR(u.Kg, r.kg, 1e-3) << r.row;
  }
  EXPECT_EQ(f->ExitRow(5).EGr->text(), "");
  EXPECT_DOUBLE_EQ(f->ExitKg(5), 0);
  EXPECT_EQ(f->ELotNr->text(), "4711");
  EXPECT_EQ(f->GPrisGruppe->title(), "Aroma Std 65+");
  EXPECT_DOUBLE_EQ(f->DDato->GetDate(), EncodeDateValue(2024, 5, 17));
  // Graded on another day: started at its midnight, the grader's time shown.
  EXPECT_FALSE(f->ShowTimeUsed);
  EXPECT_EQ(f->TTimeStart->text().toStdString(), DateTimeText(true, EncodeDateValue(2024, 5, 17)));
  EXPECT_EQ(f->ETimeUsed->text(), "01:23:45");
  // 1,653.4 kg in the report, 1,643.2 on the rows.
  const std::string diff = "ERROR DIFF = " + FloatText(2, 10.2) + " kg\n";
  EXPECT_EQ(Plain(f->Memo1->Text()), diff + "iQS 2 linje A\n");

  // The next tick reads the file again but leaves the operator's comment.
  f->Memo1->SetText("Fin frukt");
  // A repeated read still sets the figures, so the comment has to be kept apart from what is
  // refilled.
  f->RunOneTick();
  EXPECT_EQ(f->Memo1->Text(), "Fin frukt");
  EXPECT_NEAR(f->ExitKg(2), 1020.0, 1e-9);
  EXPECT_TRUE(MessageTexts().empty()) << LastMessage();
}

TEST_F(GreefaFileTest, MoreClassesThanRowsGiveOneErrorBoxPerFile) {
  now_ = EncodeDateValue(2024, 5, 18) + 10.0 / 24;
  // One class more than the 20 rows this layout may use.
  Drop("240517_0815.txt", ReportWithClasses(21));
  TSorteringGreefaFile* f = MakeGreefa();
  f->RunOneTick();
  f->RunOneTick();
  const std::string box = "Mer en 20 prisgrupper funnet, de siste er hoppet over";
  EXPECT_EQ(Count(box), 1);
  EXPECT_EQ(f->ExitRow(20).EGr->text(), "K20");
  // 20 kg proves that class 20 sits here and was not overwritten by class 21.
  EXPECT_NEAR(f->ExitKg(20), 20, 1e-9);
  EXPECT_EQ(f->ExitRow(21).EGr->text(), "");
  // Every tick logs it.
  const std::string log = Log();
  // First and last place found differ, so the text is logged at least twice although the box came
  // once.
  EXPECT_NE(log.find(box), log.rfind(box));

  // The next file gets its own box.
  f->BtnSkipSort->click();
  Drop("240518_0700.txt", ReportWithClasses(25));
  f->RunOneTick();
  f->RunOneTick();
  EXPECT_EQ(Count(box), 2);
}

TEST_F(GreefaFileTest, TableLayoutPutsTheLinesWithKgOnTheRows) {
  now_ = EncodeDateValue(2024, 5, 18) + 12.0 / 24;
  Drop("240518_0930.txt", GoldenFile("240518_0930.txt"));
  TSorteringGreefaFile* f = MakeGreefa();
  f->RunOneTick();
  EXPECT_EQ(f->GreefaLayout, TGreefaLayout::Table);
  // The file has the same date as the clock here, unlike in the report test, so the time used is
  // shown.
  EXPECT_TRUE(f->ShowTimeUsed);
  struct Row {
    int row;
    const char* name;
    std::int32_t priceGroup;
    double kg;
  } rows[] = {{1, "Klasse 1 65-70", pgTable_, 512},
              {2, "Klasse 1 70-75", 0, 1020},
              {3, "Klasse 2", 0, 99},   // 98.5 rounded half up
              {4, "Små", 0, 12}};       // the grader's Windows-1252
  for (const Row& r : rows) {
    EXPECT_EQ(f->ExitRow(r.row).EGr->text().toStdString(), r.name) << r.row;
    EXPECT_EQ(f->ExitRow(r.row).EGr->property("classMissing").toBool(), r.priceGroup == 0);
    EXPECT_NEAR(f->ExitKg(r.row), r.kg, 1e-9) << r.row;
    EXPECT_EQ(f->Running().Utgang[r.row - 1].PrisGruppe, r.priceGroup) << r.row;
    // Names and kg are all this layout puts on the rows; the pieces stay 0.
    EXPECT_EQ(f->Running().Utgang[r.row - 1].Antall, 0) << r.row;
  }
  // The line with 0 kg took no row.
  EXPECT_EQ(f->ExitRow(5).EGr->text(), "");
  EXPECT_EQ(f->ELotNr->text(), "4712");
  EXPECT_EQ(f->GPrisGruppe->title(), "Aroma Std");
  EXPECT_EQ(Plain(f->Memo1->Text()), "Greefa: 0930 240518\n");
  EXPECT_EQ(Plain(f->Memo2->Text()), "240518_0930.txt\nAroma Std");
  EXPECT_DOUBLE_EQ(f->DDato->GetDate(), EncodeDateValue(2024, 5, 18));

  // 23 lines with kg: 22 rows and one error box for the file.
  std::string many;
  // Each line carries its own number in the class name, so K22 on row 22 shows that the first 22
  // were kept in order.
  for (int i = 1; i <= 23; ++i)
    many += "240518 1000 4714 Aroma Std " + std::to_string(i) + " 276 " + std::to_string(i) +
            " K" + std::to_string(i) + "\r\n";
  f->BtnSkipSort->click();
  Drop("240518_1000.txt", many);
  f->RunOneTick();
  f->RunOneTick();
  // The limit is 22 in this layout, against 20 for the report.
  EXPECT_EQ(Count("Mer en 22 prisgrupper funnet, de siste er hoppet over"), 1);
  EXPECT_EQ(f->ExitRow(22).EGr->text(), "K22");
  EXPECT_EQ(f->ExitRow(23).EGr->text(), "");
}

TEST_F(GreefaFileTest, AnEmptyTableFileIsMovedAsideAndTheNextIsShown) {
  now_ = EncodeDateValue(2024, 5, 21) + 12.0 / 24;
  Drop("240519_1100.txt", GoldenFile("240519_1100.txt"));
  // The good table from another test under a later name, so it waits behind the empty file.
  Drop("240521_0700.txt", GoldenFile("240518_0930.txt"));
  TSorteringGreefaFile* f = MakeGreefa();
  // This tick is spent on moving the empty file; no file is current and the rows stay blank until
  // the next one.
  f->RunOneTick();
  EXPECT_FALSE(InFolder("240519_1100.txt"));
  EXPECT_TRUE(InSorted("240519_1100.txt"));
  EXPECT_NE(Log().find("Sletter tom fil (kg = 0) 240519_1100.txt"), std::string::npos);
  EXPECT_EQ(f->CurrentGreefaFile, "");
  EXPECT_EQ(f->ExitRow(1).EGr->text(), "");
  f->RunOneTick();
  EXPECT_EQ(f->CurrentGreefaFile, "240521_0700.txt");
  EXPECT_NEAR(f->ExitKg(1), 512, 1e-9);
  EXPECT_TRUE(InFolder("240521_0700.txt"));
}

TEST_F(GreefaFileTest, SavingTheBatchStoresTheFilesFiguresAndMovesTheFile) {
  now_ = EncodeDateValue(2024, 5, 18) + 10.0 / 24;
  Queue(StoreDelivery(501, member_, 1001, 10, 1650));
  Drop("240517_0815.txt", GoldenFile("240517_0815.txt"));
  TSorteringGreefaFile* f = MakeGreefa();
  // Ticks until the queued delivery reaches the running batch, at most six times; the check that
  // follows tells arrival from giving up.
  for (int i = 0; i < 6 && f->Running().Levering[0].LeveringNr != 501; ++i) f->RunOneTick();
  ASSERT_EQ(f->Running().Levering[0].LeveringNr, 501);
  f->RunOneTick();
  // Kept before the save, since the form goes on with a new batch afterwards and the stored
  // sorting is looked up by this number.
  const std::int32_t fp = f->Running().Header.RecNo;
  ASSERT_GT(fp, 0);
  // Set only to see that starting the next batch clears it again.
  f->cStopUpdate->setChecked(true);

  f->BtnStartNextParti->click();

  const auto s = Stored<TSorteringRecord>(sortings_, fp);
  // The sum of the four rows, not the total of 1653.4 kg stated in the report.
  EXPECT_NEAR(s.KgSortert, 1643.2, 1e-3);
  EXPECT_NEAR(s.Utgang[0].Kg, 512.3, 1e-3);
  EXPECT_EQ(s.Utgang[0].PrisGruppe, pg6570_);
  EXPECT_EQ(s.Utgang[1].Antall, 4100);
  EXPECT_EQ(s.Levering[0].LeveringNr, 501);
  // Dated by the file's name, not by the day it was saved.
  EXPECT_EQ(s.Dato, static_cast<std::int32_t>(EncodeDateValue(2024, 5, 17)));
  EXPECT_FALSE(InFolder("240517_0815.txt"));
  EXPECT_TRUE(InSorted("240517_0815.txt"));
  EXPECT_EQ(f->CurrentGreefaFile, "");
  EXPECT_TRUE(f->LotRunning);
  EXPECT_EQ(f->FKHovedGruppe->Text(), "EPLE");
  EXPECT_FALSE(f->cStopUpdate->isChecked());
  EXPECT_EQ(f->Memo1->Text(), "");
  EXPECT_EQ(f->Memo2->Text(), "");
}

// Skipping drops the file but not the delivery: 501 stays on the running batch, ready for the next
// result.
TEST_F(GreefaFileTest, SkippingMovesTheFileAndKeepsTheBatch) {
  now_ = EncodeDateValue(2024, 5, 18) + 10.0 / 24;
  Queue(StoreDelivery(501, member_, 1001, 10, 1650));
  Drop("240517_0815.txt", GoldenFile("240517_0815.txt"));
  TSorteringGreefaFile* f = MakeGreefa();
  for (int i = 0; i < 6 && f->Running().Levering[0].LeveringNr != 501; ++i) f->RunOneTick();
  ASSERT_EQ(f->Running().Levering[0].LeveringNr, 501);

  f->BtnSkipSort->click();

  EXPECT_FALSE(InFolder("240517_0815.txt"));
  EXPECT_TRUE(InSorted("240517_0815.txt"));
  EXPECT_NE(Log().find("Sletter fil 240517_0815.txt"), std::string::npos);
  EXPECT_EQ(f->Running().Levering[0].LeveringNr, 501);
  EXPECT_EQ(f->Memo1->Text(), "");
  // The folder is now empty, so this tick must also clear the figures the skipped file left on the
  // rows.
  f->RunOneTick();
  EXPECT_EQ(f->CurrentGreefaFile, "");
  EXPECT_DOUBLE_EQ(f->ExitKg(1), 0);
}

TEST_F(GreefaFileTest, DeletingTheWaitingFilesMovesThemToDeleted) {
  now_ = EncodeDateValue(2024, 5, 18) + 10.0 / 24;
  const std::vector<std::string> names = {"240517_0815.txt", "240517_0915.txt", "240518_0700.txt"};
  for (const std::string& n : names) Drop(n, GoldenFile("240517_0815.txt"));
  // Not a result file: it must stay out of the count on the button and remain in the folder.
  Drop("notes.csv", "not a result");
  TSorteringGreefaFile* f = MakeGreefa();
  f->RunOneTick();
  EXPECT_EQ(f->BtnDelGreefaQueue->text(), "Del Greefa files (3)");
  EXPECT_TRUE(f->BtnDelGreefaQueue->isEnabled());

  // The answer has to be queued before the click, because the question is asked and answered
  // during it.
  ui_.Answers.push_back(mrNo);
  f->BtnDelGreefaQueue->click();
  EXPECT_EQ(LastMessage(), "Delete 3 Greefa files");
  for (const std::string& n : names) EXPECT_TRUE(InFolder(n)) << n;

  ui_.Answers.push_back(mrYes);
  f->BtnDelGreefaQueue->click();
  for (const std::string& n : names) {
    EXPECT_FALSE(InFolder(n)) << n;
    EXPECT_TRUE(fs::exists(folder_ + "/DELETED/" + n)) << n;
  }
  EXPECT_TRUE(InFolder("notes.csv"));
  // The button shows the new count straight after the deletion, without another tick.
  EXPECT_EQ(f->BtnDelGreefaQueue->text(), "Del Greefa files (0)");
  EXPECT_FALSE(f->BtnDelGreefaQueue->isEnabled());
}

}  // namespace
}  // namespace gradingtest
