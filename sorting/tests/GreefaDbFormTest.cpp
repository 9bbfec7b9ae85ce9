// The Greefa database line offscreen against a real StandInServer, with the
// grader's database stood in for by a SQLite file holding its four views as
// tables and the grader's stored procedure by a double that records what
// it is sent: a batch is taken and finished as the grader grades, the
// finished results come onto the exit rows (removal groups kept off, the
// waste row from the conveyor), the registration of a delivery, the test
// page's queries, and the password kept for the workstation's owner alone.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <cstring>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/SystemFormat.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"
#include "records/codes/FKRecord.h"
#include "sorting/SortingScreens.h"
#include "sorting/greefa/GreefaDbForm.h"
#include "sorting/tests/GradingLineTestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/grid/MyView.h"

namespace gradingtest {
namespace {

// Drives the database line one tick at a time and reads back its rows, caption, log and stored
// records. The fixture fills a SQLite file over its own named connection, and the form opens that
// same file through its OpenDatabase hook, so what Lot, LotResult, Device and Running insert is
// what the next tick reads. A test that needs its own settings writes them before OpenLine, which
// creates a settings file only when none exists. What the form hands out gathers in opened_, sent_
// and traces_, while openError_ and reply_ decide what it gets back.
const QString kGraderConnection = QStringLiteral("greefa-grader-test");

// A file that cannot be opened gives an empty string, so a later search in the text fails instead
// of this call. Binary mode keeps the \r\n that the dump check looks for.
std::string ReadText(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the whole file and writes the callers' \r\n unchanged. The stream closes on return, so
// the form can read the file at once.
void WriteText(const std::string& Path, const std::string& Text) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out << Text;
}

// Gives 0 for a missing file, so a comparison with 0600 fails instead of passing over its absence.
// The mask drops the file type and keeps the nine permission bits.
unsigned ModeOf(const std::string& Path) {
  struct stat st {};
  if (::stat(Path.c_str(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

// One class in the running results. Description is only borrowed, so its string must outlive the
// call to Running. Grams is the total for the class, not per fruit: 600 over a Count of 4 shows as
// a mean of 150.
struct TRunning {
  const char* Description;
  int Count;
  double Grams;
};

class GreefaDbFormTest : public GradingLineSession {
 protected:
  // The file path must be set before CreateGrader uses it. AROMA is stored under EPLE with item
  // code GH-AROMA, the value the registration test expects among the parameters sent. The decimal
  // separator is changed for the test and put back in BeforeClose.
  void AfterBind() override {
    separator_ = SystemFormat().DecimalSeparator;
    SystemFormat().DecimalSeparator = '.';
    member_ = StoreMember(1001, "Aasen");
    StoreCode("SM", TestMachine, "", "");
    StoreCode("F1", "EPLE", "", "");
    StoreCode("F2", "AROMA", "EPLE", "GH-AROMA");
    QDir().mkpath(QString::fromStdString(LocalPath("CONFIG")));
    graderFile_ = LocalPath("greefa.sqlite");
    CreateGrader();
    SetDebugErrorSink([this](const std::string& Text) { traces_ += Text + "\n"; });
  }
  // The error sink goes first because it writes into this fixture. The form is deleted before the
  // connection is removed, and the false argument fetches the handle without reopening it. That
  // handle is a temporary, gone by the end of its statement, so removeDatabase finds no copy still
  // in use.
  void BeforeClose() override {
    SetDebugErrorSink({});
    SystemFormat().DecimalSeparator = separator_;
    if (form_) delete form_.data();
    QSqlDatabase::database(kGraderConnection, false).close();
    QSqlDatabase::removeDatabase(kGraderConnection);
  }

  // The master category is fixed to F1, so Master can only name an F1 code; an empty Master leaves
  // both master fields as InitRecord made them.
  void StoreCode(const std::string& Category, const std::string& Code, const std::string& Master,
                 const std::string& ItemCode) {
    auto fk = std::make_unique<TFKRecord>();
    // Clears every byte, padding included, before InitRecord, so nothing left over from the heap
    // reaches the stored record.
    std::memset(static_cast<void*>(fk.get()), 0, sizeof *fk);
    codes_.InitRecord(fk.get());
    fk->Category.set(Category);
    fk->Code.set(Code);
    fk->Name.set(Code);
    if (!Master.empty()) {
      fk->MasterCategory.set("F1");
      fk->MasterCode.set(Master);
    }
    fk->Str284.set(ItemCode);
    // A failed ASSERT leaves only this helper; the failure is recorded, but the caller goes on.
    ASSERT_TRUE(codes_.WriteRecord(fk.get()));
  }

  // ---- the grader's database ----
  void CreateGrader() {
    // Named, so Qt's default connection is left alone. It stays open until BeforeClose because Sql
    // finds it again by this name.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", kGraderConnection);
    db.setDatabaseName(QString::fromStdString(graderFile_));
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    Sql("CREATE TABLE View_SortingResults (SortingProgram TEXT, Description TEXT, FruitCount "
        "INTEGER, WeightInGrams REAL, DisplayCriterion INTEGER, ResetCriterion INTEGER)");
    Sql("CREATE TABLE View_SortingLots (GreefaLotNumber TEXT, OrderNumber TEXT, StatusID INTEGER)");
    Sql("CREATE TABLE View_SortedLotResults (GreefaLotNumber TEXT, SortingGroupDesc TEXT, "
        "NumberOfFruits INTEGER, Weight REAL)");
    Sql("CREATE TABLE View_SortedLotDeviceResults (GreefaLotNumber TEXT, DeviceTypeIndex INTEGER, "
        "Weight REAL)");
  }
  // The insert helpers paste their values into the statement, so they must be given text without
  // single quotes. A failure prints the statement along with the driver's error.
  void Sql(const std::string& Text) {
    QSqlQuery q(QSqlDatabase::database(kGraderConnection));
    ASSERT_TRUE(q.exec(QString::fromStdString(Text)))
        << Text << ": " << q.lastError().text().toStdString();
  }
  // The grader's running results (and a row of another display the line
  // must not read).
  void Running(const std::vector<TRunning>& Rows) {
    // Each call replaces the whole running list, which lets a test make the total fall, as from
    // 1.2 kg to 0.4 kg when a batch finishes.
    Sql("DELETE FROM View_SortingResults");
    // At 99 kg this row alone would lift the total far past the kilo at which a batch is taken, so
    // a read that ignored DisplayCriterion would show at once. The last part of the program path
    // becomes the group title, "Aroma 2026".
    Sql("INSERT INTO View_SortingResults VALUES ('C:\\Greefa\\Programs\\Aroma 2026', 'Other "
        "display', 10, 99000, 2, 2)");
    // Two blanks follow each description on purpose: the tests expect the rows without them, so
    // the line has to trim what it reads.
    for (const TRunning& r : Rows)
      Sql("INSERT INTO View_SortingResults VALUES ('C:\\Greefa\\Programs\\Aroma 2026', '" +
          std::string(r.Description) + "  ', " + std::to_string(r.Count) + ", " +
          std::to_string(r.Grams) + ", 1, 2)");
  }
  // The line picks its batch among those with status 10; a lot with status 20 is no candidate.
  void Lot(const std::string& Lot, const std::string& Order, int Status) {
    Sql("INSERT INTO View_SortingLots VALUES ('" + Lot + "', '" + Order + "', " +
        std::to_string(Status) + ")");
  }
  // Grams is the group's total: 8000 over 40 fruits becomes 8 kg with a mean of 200 g.
  void LotResult(const std::string& Lot, const std::string& Group, int Fruits, double Grams) {
    Sql("INSERT INTO View_SortedLotResults VALUES ('" + Lot + "', '" + Group + "', " +
        std::to_string(Fruits) + ", " + std::to_string(Grams) + ")");
  }
  // May be called more than once for the same lot and index; the waste test depends on which of
  // those rows is read.
  void Device(const std::string& Lot, int Index, double Grams) {
    Sql("INSERT INTO View_SortedLotDeviceResults VALUES ('" + Lot + "', " + std::to_string(Index) +
        ", " + std::to_string(Grams) + ")");
  }

  // ---- the line ----
  std::string SettingsPath() const { return LocalPath("CONFIG/EllipsCamelon.cfg"); }

  // The line on a configured workstation: the machine, kg read from the
  // grader, the grader's server; opened (connected) with its timer stopped.
  TSorteringGreefaVison* OpenLine(const std::string& Extra = "",
                                  const std::string& FromCount = "False") {
    // An existing file is kept, so a test can write its own settings first or reopen the line with
    // what it saved. Extra and FromCount then have no effect.
    if (!QFile::exists(QString::fromStdString(SettingsPath())))
      WriteText(SettingsPath(), "MachineQueueName=" + TestMachine + "\r\nWeightFromCount=" +
                                    FromCount + "\r\nGreefaSQL=greefa-host\r\n" + Extra);
    auto* f = new TSorteringGreefaVison(nullptr);
    form_ = f;
    f->SetClock([this] { return now_; });
    f->OpenDatabase = [this](TGreefaDb& Db, const TGreefaDbSettings& Settings,
                             std::string& Error) {
      // Recorded before the refusal below, so a failed attempt to connect counts too.
      opened_.push_back(Settings);
      if (!openError_.empty()) {
        Error = openError_;
        return false;
      }
      return Db.OpenFile(graderFile_, Error);
    };
    // The reply is looked up at each call, so a test may change reply_ between ticks.
    f->InsertSuppliedOrderCall = [this](const std::vector<TGreefaParam>& Params) {
      sent_.push_back(Params);
      return reply_;
    };
    f->show();
    // Stopped both before and after the pending events are handled, since they could start it
    // again. From here the line moves only when the test ticks it.
    f->Timer1->stop();
    QApplication::processEvents();
    f->Timer1->stop();
    return f;
  }
  // The cast is unchecked: form_ must already hold the line, from OpenLine or from the menu test.
  TSorteringGreefaVison* Line() { return static_cast<TSorteringGreefaVison*>(form_.data()); }
  // Rows count from 1, as they do for Kg; a free row gives an empty string.
  std::string Row(int N) { return Line()->ExitRow(N).EGr->text().toStdString(); }
  double Kg(int N) { return Line()->ExitKg(N); }
  std::string Caption() { return Line()->Caption(); }
  std::string Log() { return Line()->MLog->toPlainText().toStdString(); }

  std::string graderFile_;
  std::int32_t member_ = 0;
  std::vector<TGreefaDbSettings> opened_;
  std::string openError_;
  std::vector<std::vector<TGreefaParam>> sent_;
  // A call that went through with result code 0. The third field is the text that comes with a
  // result code, the fourth the error shown when the call itself fails.
  TGreefaProcedureReply reply_{true, 0, "", ""};
  std::string traces_;
  char separator_ = ',';
};

// Takes one batch through its whole life, each stage building on the last: too little graded, two
// candidates, taken, finished, shown again and saved.
TEST_F(GreefaDbFormTest, ABatchIsTakenAboveAKiloAndItsResultsShownOnceItFinishes) {
  TLeveringRecord delivery = StoreDelivery(1234, member_, 1001, 10, 400);
  Queue(delivery);
  OpenLine();
  ASSERT_TRUE(Line()->Db.IsOpen());
  Ticks(3);  // the queued delivery comes up to the running batch
  ASSERT_TRUE(Line()->LotRunning);
  ASSERT_EQ(Line()->Running().Levering[0].LeveringNr, 1234);
  EXPECT_NE(Caption().find("LOOKING FOR GREEFA LOT NUMBER"), std::string::npos);
  // The exits book what they produce from the start of the batch: "Reset"
  // here is the grader's.
  EXPECT_TRUE(Line()->TrackOutputs);
  EXPECT_TRUE(Line()->BtnResetAndStart->isEnabled());

  // 0.9 kg graded: the rows follow the grader, no batch yet.
  Lot("L77", "1234", 10);
  Lot("L76", "1200", 20);
  // 600 + 300 g is 0.9 kg. L77 is already the only lot with status 10, so the weight alone holds
  // it back. The class inserted second is expected on row 1: the running results do not keep the
  // order of insertion.
  Running({{"Klasse 1 70+", 4, 600}, {"Klasse 1 65-70", 2, 300}});
  Ticks(1);
  EXPECT_EQ(Line()->GreefaLot, "");
  EXPECT_EQ(Row(1), "Klasse 1 65-70");
  EXPECT_NEAR(Kg(1), 0.3, 1e-9);
  EXPECT_EQ(Row(2), "Klasse 1 70+");
  EXPECT_NEAR(Kg(2), 0.6, 1e-9);
  EXPECT_EQ(Row(3), "");
  EXPECT_EQ(Line()->GPrisGruppe->title().toStdString(), "Aroma 2026");
  EXPECT_NEAR(Line()->ExitRow(2).ESnitt->GetFloat(), 150, 1e-9);

  // 1.2 kg with two batches of status 10: none is taken, and again next tick.
  Lot("L78", "1300", 10);
  // 900 + 300 g passes the kilo, so now it is only the choice between L77 and L78 that stops the
  // line.
  Running({{"Klasse 1 70+", 6, 900}, {"Klasse 1 65-70", 2, 300}});
  Ticks(2);
  EXPECT_EQ(Line()->GreefaLot, "");
  EXPECT_EQ(Caption(), "GRADING STARTED ....");
  // With one left it is taken.
  Sql("DELETE FROM View_SortingLots WHERE GreefaLotNumber = 'L78'");
  Ticks(1);
  EXPECT_EQ(Line()->GreefaLot, "L77");
  EXPECT_EQ(Line()->GreefaOrder, "1234");
  EXPECT_EQ(Caption(), "GREEFA LOT NUMBER = L77, Leveringsnummer = 1234");
  // Still set with the batch taken; it drops only when the grader has finished.
  EXPECT_TRUE(Line()->LotSearching);

  // The grader finishes: the running results fall to 0.4 kg and the same
  // tick shows the finished batch.
  LotResult("L77", "Klasse 1 70+", 120, 30000);
  // This name is a removal group: its 5 kg go to RemovalGroups[0] and it takes no row.
  LotResult("L77", "Klasse I fordeling", 20, 5000);
  // A blank group name takes no row, and its 0.7 kg are missing from the saved total as well.
  LotResult("L77", "  ", 3, 700);
  LotResult("L77", "Klasse 2", 40, 8000);
  LotResult("L99", "Another batch", 1, 1000);
  // With a batch taken, a total back under the kilo is what tells the line that the grader has
  // finished.
  Running({{"Klasse 1 70+", 2, 400}});
  Ticks(1);
  EXPECT_FALSE(Line()->LotSearching);
  EXPECT_EQ(Caption(),
            "GREEFA LOT NUMBER = L77, Leveringsnummer = 1234, GRADING ON GREEFA IS FINISHED");
  EXPECT_EQ(Row(1), "Klasse 1 70+");
  EXPECT_NEAR(Kg(1), 30, 1e-9);
  EXPECT_EQ(Row(2), "Klasse 2");
  EXPECT_NEAR(Kg(2), 8, 1e-9);
  EXPECT_NEAR(Line()->ExitRow(2).ESnitt->GetFloat(), 200, 1e-9);
  EXPECT_EQ(Row(3), "");
  EXPECT_EQ(Kg(3), 0);
  EXPECT_NEAR(Line()->RemovalGroups[0].Kg, 5, 1e-9);
  // Every tick shows it again, unchanged.
  Ticks(2);
  // Each read replaces the figures. Were they added up, two more ticks would give 90 kg here.
  EXPECT_NEAR(Kg(1), 30, 1e-9);
  EXPECT_NEAR(Line()->RemovalGroups[0].Kg, 5, 1e-9);

  // Saved: the sorting keeps the rows, and its store note names the batch
  // and the removal group; the line looks for the next batch.
  QTest::mouseClick(Line()->BtnStartNextParti, Qt::LeftButton);
  const std::int32_t fp = Line()->View1->LineFp(0);
  ASSERT_GT(fp, 0);
  const auto saved = Stored<TSorteringRecord>(sortings_, fp);
  // 30 + 8 kg from the two rows; neither the 5 kg removed nor the nameless 0.7 kg is counted.
  EXPECT_NEAR(saved.KgSortert, 38, 1e-4);
  EXPECT_NEAR(saved.Utgang[0].Kg, 30, 1e-4);
  // Searching from position 0 backwards matches only at the very start, so the note may go on
  // after these lines.
  EXPECT_EQ(saved.AnmerkningLager.get().rfind("LOT = L77\r\nKlasse I fordeling 5.0\r\n", 0), 0u)
      << saved.AnmerkningLager.get();
  EXPECT_TRUE(Line()->LotSearching);
  EXPECT_EQ(Line()->GreefaLot, "");
}

// The waste is what the conveyor weighed less the class two distribution: 350 - 200 = 150 kg. The
// other classes are not subtracted.
TEST_F(GreefaDbFormTest, TheWasteRowIsTheConveyorLessTheClassTwoDistribution) {
  OpenLine("GreefaCalcUtKast=1\r\n");
  ASSERT_TRUE(Line()->CGreefaCalcUtkast->isChecked());
  EXPECT_EQ(Line()->ERemove[1]->text().toStdString(), "Klasse II fordeling");
  // The distribution comes before later classes in the grader's list: it
  // still counts whole for the batch.
  LotResult("L88", "Klasse 1 70+", 100, 100000);
  LotResult("L88", "Klasse II fordeling", 900, 200000);
  LotResult("L88", "Klasse 1 65-70", 100, 40000);
  LotResult("L88", "Klasse 2", 100, 10000);
  // Another device index, heavy enough to spoil the result if the read did not ask for index 1.
  Device("L88", 2, 999000);
  Device("L88", 1, 350000);
  // A second row for the same device. The expected 150 kg come from the 350 kg row alone; adding
  // this one would give 261.
  Device("L88", 1, 111000);
  // A batch number typed by hand is read as finished.
  Line()->PageControl1->setCurrentWidget(Line()->TabOppsett);
  ASSERT_TRUE(Line()->EGreefaLot->isVisible());
  testsupport::TypeOver(Line()->EGreefaLot, "L88");
  // Ticked before the tick, which writes the dump along with the read and then clears the box.
  Line()->cDump->click();
  Ticks(1);
  EXPECT_EQ(Line()->EGreefaLot->text(), "");
  // Finished classes keep the order of the grader's list, with the distribution left out from
  // between them and the waste put after the last.
  EXPECT_EQ(Row(1), "Klasse 1 70+");
  EXPECT_EQ(Row(2), "Klasse 1 65-70");
  EXPECT_EQ(Row(3), "Klasse 2");
  EXPECT_EQ(Row(4), "Utkast");
  EXPECT_NEAR(Kg(4), 150, 1e-9);
  EXPECT_EQ(Row(5), "");
  EXPECT_NEAR(Line()->RemovalGroups[1].Kg, 200, 1e-9);
  // The dump, once.
  EXPECT_FALSE(Line()->cDump->isChecked());
  const std::string dump = ReadText(LocalPath("TMP/Dump.txt"));
  // A removal group is dumped as its number, kg and name; a class, as below, as its name, fruits
  // and kg.
  EXPECT_NE(dump.find("2\t200\tKlasse II fordeling\r\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Klasse 2\t100\t10\r\n"), std::string::npos) << dump;

  // Not ticked: no waste row.
  Line()->CGreefaCalcUtkast->click();
  // The read must also empty the row it filled before, or the old 150 kg would stay.
  Ticks(1);
  EXPECT_EQ(Row(4), "");
  EXPECT_EQ(Kg(4), 0);
}

TEST_F(GreefaDbFormTest, ATwentySeventhClassStopsTheRead) {
  OpenLine();
  std::vector<std::string> names;
  // The leading zero makes order by text the same as order by number, so "Class 27" is the one
  // left over.
  for (int i = 1; i <= 27; ++i) names.push_back("Class " + std::string(i < 10 ? "0" : "") +
                                                std::to_string(i));
  std::vector<TRunning> rows;
  // Taken only when names is complete: a vector that grows moves its strings, and the pointers
  // would then dangle.
  for (const std::string& n : names) rows.push_back({n.c_str(), 1, 10});
  Running(rows);
  EXPECT_FALSE(Line()->ReadResults());
  EXPECT_EQ(Caption(), "To many classes 27,ignoring rest");
  EXPECT_NE(Log().find("To many classes 27,ignoring rest"), std::string::npos);
  EXPECT_EQ(Row(26), "Class 26");
  EXPECT_EQ(Line()->GreefaLot, "");
}

// Weight comes from the count and the typed mean: 120 x 150 g = 18 kg. Row 2 has no mean, so it is
// logged and reckoned at 1 g a piece, giving 0.12 kg. The grader's 99999 g must show up in
// neither.
TEST_F(GreefaDbFormTest, CountModeTakesTheMeanWeightTyped) {
  OpenLine("", "True");
  Running({{"Klasse 1", 120, 99999}, {"Klasse 2", 120, 99999}});
  testsupport::TypeOver(Line()->ExitRow(1).ESnitt, "150");
  EXPECT_TRUE(Line()->ReadResults());
  EXPECT_NEAR(Kg(1), 18, 1e-9);
  EXPECT_NEAR(Kg(2), 0.12, 1e-9);
  EXPECT_NE(Log().find("Snittvekt zero for outlet 2"), std::string::npos);
}

TEST_F(GreefaDbFormTest, ADeliveryOnTheLineIsRegisteredAsASuppliedOrder) {
  // 1234.6 kg is sent rounded, as "1235". That is a weight and has nothing to do with delivery
  // 1235 further down.
  TLeveringRecord delivery = StoreDelivery(1234, member_, 1001, 5, 1234.6, [](TLeveringRecord& l) {
    l.KasserVegd = 5;
  });
  Queue(delivery);
  OpenLine();
  // The call itself succeeds, but the procedure answers with a code other than 0; the caption then
  // shows the parameter and the value that was sent for it.
  reply_ = {true, 11, "VarietyCode unknown", ""};
  Ticks(2);  // into "Neste 1"
  ASSERT_EQ(sent_.size(), 1u);
  const std::vector<TGreefaParam>& p = sent_[0];
  ASSERT_EQ(p.size(), 14u);
  EXPECT_EQ(p[0].Value, "1234");
  EXPECT_EQ(p[2].Value, "Conventional");
  EXPECT_EQ(p[3].Value, "STD");
  EXPECT_EQ(p[4].Value, "2026");
  // The trailing blank belongs to the name as it is sent; a trimmed name fails here.
  EXPECT_EQ(p[7].Name, "@DateValue ");
  EXPECT_EQ(p[7].Value, "2026-12-31");
  EXPECT_EQ(p[8].Value, "1235");
  EXPECT_EQ(p[9].Value, "5");
  EXPECT_EQ(p[10].Value, "GH-AROMA");
  EXPECT_EQ(p[11].Value, "1001");
  EXPECT_EQ(Caption(), "Parameterfeil VarietyCode GH-AROMA");
  EXPECT_NE(Log().find("public_InsertSuppliedOrder: Inserting OrderNumber 1234"), std::string::npos);
  EXPECT_NE(Log().find("ResultCode = 11 VarietyCode unknown"), std::string::npos);
  // A call that fails is shown; the delivery still goes on the line.
  reply_ = {false, 0, "", "the grader went away"};
  Queue(StoreDelivery(1235, member_, 1001, 3, 100));
  // This tick moves 1234 on to the running batch. 1235 reaches "Neste 1" only on the next one, and
  // its call goes out then.
  Ticks(1);
  ASSERT_EQ(sent_.size(), 1u) << "registered once, when it came into \"Neste 1\"";
  EXPECT_EQ(Line()->Running().Levering[0].LeveringNr, 1234);
  Ticks(1);
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[1][0].Value, "1235");
  EXPECT_EQ(Caption(), "public_InsertSuppliedOrder failed the grader went away");
  EXPECT_EQ(Line()->ELeveringNr1->GetInt(), 1235);
}

TEST_F(GreefaDbFormTest, TheTestPageRunsTheLinesQueriesForTheBatchTyped) {
  OpenLine();
  LotResult("L77", "Klasse 1 70+", 120, 30000);
  LotResult("L77", "Klasse 2", 40, 8000);
  LotResult("L78", "Klasse 3", 1, 1);
  Line()->PageControl1->setCurrentWidget(Line()->TabTest);
  ASSERT_EQ(Line()->ComboBoxQuery->count(), 4);
  EXPECT_FALSE(Line()->ComboBoxQuery->isEditable());
  testsupport::ChooseIndex(Line()->ComboBoxQuery, 2);
  // The typed text is compared as one value, and no lot has that name, so the list is empty. Were
  // it made part of the SQL, all three rows would come back.
  testsupport::TypeOver(Line()->ETestLot, "L77' OR '1'='1");
  QTest::mouseClick(Line()->BtnGo, Qt::LeftButton);
  EXPECT_EQ(Line()->ViewTest->LineCount(), 0);
  testsupport::TypeOver(Line()->ETestLot, "L77");
  QTest::mouseClick(Line()->BtnGo, Qt::LeftButton);
  ASSERT_EQ(Line()->ViewTest->LineCount(), 2);
  EXPECT_EQ(Line()->ViewTest->ColumnTitle(1), "SortingGroupDesc");
  // Lines and columns count from 0, so this is the second group of L77, under the title checked
  // above.
  EXPECT_EQ(Line()->ViewTest->Cell(1, 1), "Klasse 2");
  EXPECT_EQ(Line()->ViewTest->Cell(1, 2), "40");
}

TEST_F(GreefaDbFormTest, ThePasswordIsTheOwnersAloneAndNeverLogged) {
  // The installation's default password for the grader.
  const std::string shipped =
      ReadText(std::string(BRIM_SOURCE_ROOT) + "/sorting/defaults/CONFIG/GreefaDb.cfg");
  ASSERT_NE(shipped.find("GreefaPassword="), std::string::npos);
  WriteText(LocalPath("CONFIG/GreefaDb.cfg"), shipped);
  // Takes what follows the first equals sign up to the end of that line, so the password must be
  // the first setting in the file.
  std::string defaultPassword = shipped.substr(shipped.find('=') + 1);
  defaultPassword = defaultPassword.substr(0, defaultPassword.find_first_of("\r\n"));
  // The server's message repeats the password, which lets the test see it masked when the error is
  // logged.
  openError_ = "Login failed with the password " + defaultPassword;
  OpenLine();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].Password, defaultPassword);
  EXPECT_EQ(opened_[0].User, "Greefa_PUBLIC");
  EXPECT_EQ(opened_[0].Database, "GreefaDB");
  EXPECT_EQ(opened_[0].Port, 1433);
  EXPECT_FALSE(Line()->Db.IsOpen());
  EXPECT_EQ(Line()->EGreefaPassword->echoMode(), QLineEdit::Password);

  // The user gives the grader's own password and saves the line.
  const std::string secret = "S3cr;et}x";
  // Cleared before the save, because saving connects again at once.
  openError_.clear();
  Line()->PageControl1->setCurrentWidget(Line()->TabOppsett);
  testsupport::TypeOver(Line()->EGreefaServer, "greefa.example");
  testsupport::TypeOver(Line()->EGreefaPassword, secret);
  QTest::mouseClick(Line()->BtnSaveCamelonPath, Qt::LeftButton);
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[1].Password, secret);
  EXPECT_EQ(opened_[1].Server, "greefa.example");
  EXPECT_TRUE(Line()->Db.IsOpen());
  EXPECT_EQ(ModeOf(SettingsPath()), 0600u);
  EXPECT_NE(ReadText(SettingsPath()).find("GreefaPassword=" + secret), std::string::npos);
  // Saved again (the file replaced), still the owner's alone.
  Line()->PageControl1->setCurrentWidget(Line()->TabOverstyring);
  testsupport::TypeOver(Line()->ERemove[2], "Råte");
  Line()->PageControl1->setCurrentWidget(Line()->TabOppsett);
  QTest::mouseClick(Line()->BtnSaveCamelonPath, Qt::LeftButton);
  EXPECT_EQ(ModeOf(SettingsPath()), 0600u);
  EXPECT_NE(ReadText(SettingsPath()).find("Remove3="), std::string::npos);

  // The memo on the form and the error sink are searched together, so a password written to either
  // one fails the test.
  const std::string log = Log() + traces_;
  EXPECT_NE(log.find("ConnectionString = DRIVER={FreeTDS};SERVER={greefa.example};PORT=1433;"
                     "DATABASE={GreefaDB};UID={Greefa_PUBLIC}"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("ConnectSQL Server Exception: Login failed with the password ******"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find(secret), std::string::npos) << log;
  EXPECT_EQ(log.find(defaultPassword), std::string::npos) << log;

  // Opened again, the line has the password the user gave.
  delete form_.data();
  // Emptied so that only the new form's attempt is counted. OpenLine finds the saved settings file
  // and leaves it as it is.
  opened_.clear();
  OpenLine();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].Password, secret);
  EXPECT_EQ(Line()->EGreefaPassword->text().toStdString(), secret);
  EXPECT_EQ(Line()->ERemove[2]->text().toStdString(), "Råte");
}

TEST_F(GreefaDbFormTest, ASettingsFileWithThePasswordOpenToOthersIsMadeTheOwners) {
  WriteText(SettingsPath(), "MachineQueueName=" + TestMachine +
                                "\r\nGreefaSQL=greefa-host\r\nGreefaPassword=copied\r\n");
  // Set explicitly, since the umask decides the mode of a newly written file. Opening the line
  // must tighten it without any save.
  ASSERT_EQ(::chmod(SettingsPath().c_str(), 0644), 0);
  OpenLine();
  EXPECT_EQ(ModeOf(SettingsPath()), 0600u);
  EXPECT_EQ(opened_.at(0).Password, "copied");
}

// With no GreefaSQL in the file, the open hook is not even called, and a read reports failure.
TEST_F(GreefaDbFormTest, ABlankServerConnectsToNothing) {
  WriteText(SettingsPath(), "MachineQueueName=" + TestMachine + "\r\n");
  OpenLine();
  EXPECT_TRUE(opened_.empty());
  EXPECT_FALSE(Line()->Db.IsOpen());
  EXPECT_FALSE(Line()->ReadResults());
  EXPECT_NE(Log().find("ConnectSQL connecting to: "), std::string::npos);
}

TEST_F(GreefaDbFormTest, TheMenuOpensTheGreefaLine) {
  // This form does not come from OpenLine and so has none of the test's hooks; the blank server
  // keeps it from connecting.
  WriteText(SettingsPath(), "MachineQueueName=" + TestMachine + "\r\n");
  RegisterSorting();
  QWidget* w = OpenScreen("TSorteringGreefaVision", nullptr, TScreenArgs{});
  auto* line = qobject_cast<TSorteringGreefaVison*>(w);
  ASSERT_NE(line, nullptr);
  // Handed to the fixture so that BeforeClose deletes it.
  form_ = line;
  line->Timer1->stop();
  EXPECT_FALSE(line->BtnResetAndStart->isHidden());
  EXPECT_EQ(line->BtnResetAndStart->text(), "Reset");
  EXPECT_TRUE(line->BtnResetMaskin->isHidden());
  line->PageControl1->setCurrentWidget(line->TabSorteres);
  // "Reset" looks for the grader's batch again.
  line->GreefaLot = "L1";
  line->LotSearching = false;
  QTest::mouseClick(line->BtnResetAndStart, Qt::LeftButton);
  EXPECT_TRUE(line->LotSearching);
  EXPECT_EQ(line->GreefaLot, "");
}

}  // namespace
}  // namespace gradingtest
