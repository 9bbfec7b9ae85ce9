// The MicroTec result-file line: the file's classes placed on the rows by
// class order or by exit number with the ignore lists, the copy kept per
// batch in "SORTED", the file's figures taken as they stand, and a new user
// setting up a line on a folder, dropping a result file into it and saving
// the batch against a real stand-in server.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "sorting/microtec/MicroTecFile.h"
#include "sorting/microtec/ResultFileScreens.h"
#include "sorting/microtec/SorteringMicroTekFile.h"
#include "sorting/tests/GradingLineTestSupport.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"

namespace gradingtest {
namespace {

namespace fs = std::filesystem;

const std::string kBatchLine = "MT;17.05.2024;08:12:30;;;L12;x;Kommentar;Aroma;Program A";

std::string ResultFile(const std::vector<std::string>& Classes,
                       const std::string& Batch = kBatchLine) {
  std::string text = Batch + "\r\n";
  for (const std::string& c : Classes) text += c + "\r\n";
  return text;
}

std::array<bool, MicroTecRows> NoneFixed() { return {}; }

std::vector<int> SeenRows(const std::array<TMicroTecRow, MicroTecRows>& Rows) {
  std::vector<int> seen;
  for (int i = 1; i <= MicroTecRows; ++i)
    if (Rows[static_cast<std::size_t>(i - 1)].Seen) seen.push_back(i);
  return seen;
}

TEST(MicroTecFile, FieldsAndTimes) {
  const TMicroTecFile f = ParseMicroTecFile(
      ResultFile({"Klasse 1 65-70;120,5;600;x;1", "", "  Utkast ;10.25;0;x;3"}));
  EXPECT_EQ(f.Field(6), "L12");
  EXPECT_EQ(f.Field(9), "Aroma");
  EXPECT_EQ(f.Field(10), "Program A");
  ASSERT_EQ(f.Classes.size(), 2u);
  EXPECT_EQ(f.Classes[0].Name, "Klasse 1 65-70");
  EXPECT_DOUBLE_EQ(f.Classes[0].Kg, 120.5);
  EXPECT_EQ(f.Classes[0].Pieces, 600);
  EXPECT_EQ(f.Classes[0].Exit, 1);
  EXPECT_EQ(f.Classes[1].Name, "Utkast");
  EXPECT_DOUBLE_EQ(f.Classes[1].Kg, 10.25);
  EXPECT_EQ(f.Classes[1].Exit, 3);

  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"17.05.2024", EncodeDateValue(2024, 5, 17)},
      {"17.05.2024 08:12:30", EncodeDateValue(2024, 5, 17) + (8 * 3600 + 12 * 60 + 30) / 86400.0},
      // A time of day alone counts as one (the grader writes the time of
      // the start and the end beside their dates).
      {"08:12:30", (8 * 3600 + 12 * 60 + 30) / 86400.0},
      {"8:05", (8 * 60 + 5) / 1440.0},
      {"", 0},
      {"  ", 0},
      {"abc", 0},
      {"32.05.2024", 0},
      {"25:00", 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(MicroTecTime(c.text), c.value, 1e-7) << c.text;
}

TEST(MicroTecFile, RowsByClassOrExitWithTheIgnoreLists) {
  const TMicroTecFile three = ParseMicroTecFile(
      ResultFile({"Klasse 1;10;1;x;5", "Klasse 2;20;2;x;0", "Utkast;30;3;x;27"}));
  const TMicroTecIgnore none = MicroTecIgnoreLists("", "");
  struct Case {
    const char* what;
    const TMicroTecFile* file;
    bool byClass;
    const char* exits;
    const char* texts;
    std::vector<int> seen;
  } cases[] = {
      {"class order", &three, true, "", "", {1, 2, 3}},
      {"second class ignored by text", &three, true, "", "klasse 2", {1, 3}},
      {"exit order: 0 and 27 skipped", &three, false, "", "", {5}},
  };
  for (const Case& c : cases) {
    const TMicroTecIgnore ig = MicroTecIgnoreLists(c.exits, c.texts);
    EXPECT_EQ(SeenRows(MicroTecRowsOf(*c.file, c.byClass, ig, NoneFixed())), c.seen) << c.what;
  }

  // Exits 3 and 7 ignored stay empty in both orders.
  std::vector<std::string> seven;
  for (int i = 1; i <= 7; ++i)
    seven.push_back("K" + std::to_string(i) + ";1;1;x;" + std::to_string(i));
  const TMicroTecFile f7 = ParseMicroTecFile(ResultFile(seven));
  const TMicroTecIgnore ig37 = MicroTecIgnoreLists(" 3, 7,x,", "");
  EXPECT_EQ(ig37.Exits, (std::vector<std::int32_t>{3, 7}));
  EXPECT_EQ(SeenRows(MicroTecRowsOf(f7, true, ig37, NoneFixed())), (std::vector<int>{1, 2, 4, 5, 6}));
  EXPECT_EQ(SeenRows(MicroTecRowsOf(f7, false, ig37, NoneFixed())), (std::vector<int>{1, 2, 4, 5, 6}));
  // A fixed row (fed by the scales) takes nothing either.
  auto fixed = NoneFixed();
  fixed[1] = true;
  EXPECT_EQ(SeenRows(MicroTecRowsOf(f7, true, none, fixed)), (std::vector<int>{1, 3, 4, 5, 6, 7}));

  const TMicroTecIgnore stor = MicroTecIgnoreLists("", "stor, ,");
  EXPECT_TRUE(stor.IgnoresClass("Klasse 1 Stor"));
  EXPECT_FALSE(stor.IgnoresClass("Klasse 1 Liten"));
  EXPECT_EQ(stor.Texts.size(), 1u);

  // Two classes on one exit add up within the file.
  const TMicroTecFile same = ParseMicroTecFile(ResultFile({"A;10;100;x;4", "B;5,5;50;x;4"}));
  const auto rows = MicroTecRowsOf(same, false, none, NoneFixed());
  EXPECT_DOUBLE_EQ(rows[3].Kg, 15.5);
  EXPECT_EQ(rows[3].Pieces, 150);
  EXPECT_EQ(rows[3].Names, (std::vector<std::string>{"A", "B"}));

  // In class order a 27th class ends the reading.
  std::vector<std::string> many;
  for (int i = 1; i <= 28; ++i) many.push_back("K" + std::to_string(i) + ";1;1;x;1");
  std::string log;
  const auto all = MicroTecRowsOf(ParseMicroTecFile(ResultFile(many)), true, none, NoneFixed(), &log);
  EXPECT_EQ(SeenRows(all).size(), 26u);
  EXPECT_EQ(log, "MaxClass error: 27");
}

TEST(MicroTecFile, TheCopyInSortedIsNamedByTheBatch) {
  struct Case {
    const char* batch;
    const char* name;
  } cases[] = {
      {"MT;;;;;L12;x;y;Aroma;P", "L12-Aroma.csv"},
      {"MT;;;;;../../CONFIG/x;x;y;a/b;P", "_.._CONFIG_x-a_b.csv"},
      {"MT;;;;;  ;x;y;Aroma;P", "result 7.csv"},
      {"MT", "result 7.csv"},
  };
  for (const Case& c : cases) {
    const std::string name = MicroTecSortedName(ParseMicroTecFile(ResultFile({}, c.batch)), "result 7.csv");
    EXPECT_EQ(name, c.name) << c.batch;
    EXPECT_EQ(name.find('/'), std::string::npos);
  }
}

class MicroTecFileTest : public GradingExitSession {
 protected:
  void AfterBind() override {
    member_ = StoreMember(1001, "Aasen");
    pg1_ = StorePriceGroup("EPLE", "Klasse 1 65-70", 1, 180);
    pg2_ = StorePriceGroup("EPLE", "Klasse 1 70-75", 1, 200);
    folder_ = LocalPath("MICROTEC");
    ASSERT_TRUE(CreateDirPath(folder_));
  }

  TSorteringMicroTekFile* MakeMicroTec(const std::string& MoreSettings = "") {
    EXPECT_TRUE(CreateDirPath(LocalPath("CONFIG")));
    EXPECT_TRUE(SaveStrToFile("MachineQueueName=" + TestMachine + "\r\nFileDir=" + folder_ +
                                  "\r\n" + MoreSettings,
                              LocalPath("CONFIG/EllipsCamelon.cfg")));
    auto* f = new TSorteringMicroTekFile(nullptr);
    f->SetClock([this] { return now_; });
    f->RunningSorting.Hovedgruppe.set("EPLE");
    form_ = f;
    return f;
  }
  void Drop(const std::string& Name, const std::string& Bytes) {
    ASSERT_TRUE(SaveStrToFile(Bytes, folder_ + "/" + Name));
  }
  std::string Sorted(const std::string& Name) const {
    std::string bytes;
    LoadStrFromFile(folder_ + "/SORTED/" + Name, bytes);
    return bytes;
  }

  std::int32_t member_ = 0, pg1_ = 0, pg2_ = 0;
  std::string folder_;
};

TEST_F(MicroTecFileTest, AFileIsReadOntoTheRowsDeletedAndKeptPerBatch) {
  const std::string file =
      ResultFile({"Klasse 1 65-70;120,5;600;x;1", "Klasse 1 70-75;200.25;800;x;2", "Utkast;10;0;x;3"});
  Drop("result.csv", file);
  Drop("other.txt", "not a result");
  TSorteringMicroTekFile* f = MakeMicroTec("UseClassFromGradingMachine=1\r\n");
  EXPECT_TRUE(f->BtnResetAndStart->isVisibleTo(f));
  f->RunOneTick();
  EXPECT_FALSE(fs::exists(folder_ + "/result.csv"));
  EXPECT_TRUE(fs::exists(folder_ + "/other.txt"));
  EXPECT_EQ(Sorted("L12-Aroma.csv"), file);
  EXPECT_EQ(f->CurrentMicroTecFile, "result.csv");

  EXPECT_EQ(f->ExitRow(1).EGr->text(), "Klasse 1 65-70");
  EXPECT_FALSE(f->ExitRow(1).EGr->property("classMissing").toBool());
  EXPECT_EQ(f->Running().Utgang[0].PrisGruppe, pg1_);
  EXPECT_EQ(f->Running().Utgang[1].PrisGruppe, pg2_);
  EXPECT_EQ(f->ExitRow(3).EGr->text(), "Utkast");
  EXPECT_TRUE(f->ExitRow(3).EGr->property("classMissing").toBool());
  EXPECT_NEAR(f->ExitKg(1), 120.5, 1e-9);
  EXPECT_NEAR(f->ExitKg(2), 200.25, 1e-9);
  EXPECT_NEAR(f->ExitKg(3), 10, 1e-9);
  EXPECT_NEAR(f->ExitRow(1).MeanWeight, 120.5 / 600 * 1000, 1e-6);
  EXPECT_EQ(f->GPrisGruppe->title(), "Program A");
  std::string memo2 = f->Memo2->Text();
  std::erase(memo2, '\r');
  EXPECT_EQ(memo2, "Aroma\nKommentar\nL12");
  EXPECT_EQ(f->TTimeStart->text().toStdString(),
            DateTimeText(true, EncodeDateValue(2024, 5, 17) + (8 * 60 + 12) / 1440.0 + 30 / 86400.0));
  EXPECT_TRUE(f->ShowTimeUsed);  // no end in field 4

  // The grader writes the batch's figures so far: a later file with more
  // fruit replaces them, and the same file twice does not count twice.
  Drop("result.csv", ResultFile({"Klasse 1 65-70;150;750;x;1", "Klasse 1 70-75;200.25;800;x;2"}));
  f->RunOneTick();
  Drop("result.csv", ResultFile({"Klasse 1 65-70;150;750;x;1", "Klasse 1 70-75;200.25;800;x;2"}));
  f->RunOneTick();
  EXPECT_NEAR(f->ExitKg(1), 150, 1e-9);
  EXPECT_EQ(f->Running().Utgang[0].Antall, 750);
  EXPECT_EQ(f->Running().Utgang[1].Antall, 800);
  // Row 3 was not in the latest file: emptied.
  EXPECT_DOUBLE_EQ(f->ExitKg(3), 0);
  EXPECT_EQ(f->ExitRow(3).EGr->text(), "");
  EXPECT_EQ(f->Running().Utgang[2].Antall, 0);

  // "Reset og Start": the rows count from the figures at that moment.
  {
    testsupport::MessageAnswerer answer(mrYes);
    f->BtnResetAndStart->click();
    ASSERT_EQ(answer.texts.size(), 1u);
  }
  EXPECT_TRUE(f->TrackOutputs);
  Drop("result.csv", ResultFile({"Klasse 1 65-70;175;800;x;1", "Klasse 1 70-75;200.25;800;x;2"}));
  f->RunOneTick();
  EXPECT_NEAR(f->ExitKg(1), 25, 1e-9);
  EXPECT_DOUBLE_EQ(f->ExitKg(2), 0);
}

TEST_F(MicroTecFileTest, ExitOrderAndAnEndTimeFromTheFile) {
  Drop("result.csv",
       ResultFile({"Klasse 1 65-70;12;60;x;5", "Klasse 1 70-75;8;40;x;27", "Stor;5;10;x;6"},
                  "MT;17.05.2024;08:00;17.05.2024;09:30;L12;x;y;Aroma;P"));
  TSorteringMicroTekFile* f = MakeMicroTec("SortByClass=0\r\nIgnoreExitStr=stor\r\n");
  EXPECT_TRUE(f->RExit->isChecked());
  f->RunOneTick();
  EXPECT_NEAR(f->ExitKg(5), 12, 1e-9);
  EXPECT_EQ(f->ExitRow(5).EGr->text(), "NONE");  // classes are not taken from the grader
  EXPECT_TRUE(f->ExitRow(5).EGr->property("classMissing").toBool());
  EXPECT_DOUBLE_EQ(f->ExitKg(6), 0);
  EXPECT_FALSE(f->ShowTimeUsed);
  EXPECT_EQ(f->ETimeUsed->text(), "01:30:00");
}

// "Pause" ticked by the operator lets the kg sent to a silo be typed;
// unticked, the typed change is booked and kept apart from the earlier kg.
TEST_F(MicroTecFileTest, PauseLetsTheSiloKgBeTypedAndBooksTheChange) {
  const TLeveringRecord l = StoreDelivery(4001, member_, 1001, 10, 400);
  const std::int32_t silo = StoreSilo("Silo 3", false);
  TSorteringMicroTekFile* f = MakeMicroTec();
  f->show();
  f->Timer1->stop();
  QApplication::processEvents();
  f->Timer1->stop();
  f->CurrentDelivery = l;
  f->RunningSorting.Levering[0].LeveringFp = l.Header.RecNo;
  TQueueExitRow& r = f->ExitRow(1);
  testsupport::ChooseIndex(r.CProdType, 1);
  ASSERT_TRUE(f->ChooseExitSilo(1, "Silo 3"));
  ASSERT_EQ(r.OutputFp, silo);
  {
    testsupport::MessageAnswerer answer(mrYes);
    f->BtnResetAndStart->click();
  }
  f->SetExitKg(1, 100);
  ASSERT_EQ(Movements().size(), 1u);
  EXPECT_TRUE(r.EAnt->isReadOnly());

  const QPoint box(8, f->cStopUpdate->height() / 2);
  QTest::mouseClick(f->cStopUpdate, Qt::LeftButton, {}, box);
  ASSERT_TRUE(f->cStopUpdate->isChecked());
  EXPECT_FALSE(r.EAnt->isReadOnly());
  testsupport::TypeOver(r.EAnt, "90");
  EXPECT_EQ(Movements().size(), 1u);  // nothing booked while paused

  QTest::mouseClick(f->cStopUpdate, Qt::LeftButton, {}, box);
  EXPECT_FALSE(f->cStopUpdate->isChecked());
  EXPECT_TRUE(r.EAnt->isReadOnly());
  // The 10 kg typed away are taken out of the silo again.
  double left = 0;
  for (const TSiloInnUtRecord& m : Movements()) left += m.KgIgjen;
  EXPECT_NEAR(left, 90, 0.01);
  EXPECT_NEAR(r.SiloKgBooked, 90, 1e-9);
  EXPECT_NEAR(r.EarlierSiloKg, 10, 1e-9);
}

// A new user opens a MicroTec line, sets it up on a folder, drops a result
// file into it and saves the batch.
TEST_F(MicroTecFileTest, ANewUserSetsUpALineDropsAFileAndSavesTheBatch) {
  Queue(StoreDelivery(501, member_, 1001, 10, 330));
  ASSERT_TRUE(CreateDirPath(LocalPath("CONFIG")));
  RegisterResultFileScreens();
  QWidget* w = OpenScreen("TSorteringMicroTekFile", nullptr, TScreenArgs{});
  auto* f = qobject_cast<TSorteringMicroTekFile*>(w);
  ASSERT_NE(f, nullptr);
  form_ = f;
  f->SetClock([this] { return now_; });
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  // A new line opens on its setup page.
  EXPECT_EQ(f->PageControl1->currentWidget(), f->TabOppsett);
  QTest::keyClicks(f->FKMaskin->lineEdit(), QString::fromStdString(TestMachine));
  testsupport::TypeOver(f->EFileDir, folder_ + "/");
  // On the box itself (the check box is as wide as its row).
  QTest::mouseClick(f->CUseGradingClasses, Qt::LeftButton, {},
                    QPoint(8, f->CUseGradingClasses->height() / 2));
  ASSERT_TRUE(f->CUseGradingClasses->isChecked());
  QTest::mouseClick(f->BtnSaveCamelonPath, Qt::LeftButton);
  TIniFile saved("CONFIG\\EllipsCamelon.cfg");
  EXPECT_EQ(saved.GetStr("FileDir", ""), folder_);
  EXPECT_EQ(saved.GetInt("UseClassFromGradingMachine", 0), 1);
  EXPECT_EQ(saved.GetInt("SortByClass", 0), 1);
  EXPECT_TRUE(fs::is_directory(folder_ + "/SORTED"));

  // The queued delivery comes up to the running batch.
  for (int i = 0; i < 6 && f->Running().Levering[0].LeveringNr != 501; ++i) f->RunOneTick();
  ASSERT_EQ(f->Running().Levering[0].LeveringNr, 501);

  Drop("2024-05-17 0812.csv",
       ResultFile({"Klasse 1 65-70;120;600;x;1", "Klasse 1 70-75;200;800;x;2", "Utkast;10;0;x;3"}));
  f->RunOneTick();
  EXPECT_NEAR(f->ExitKg(2), 200, 1e-9);
  EXPECT_FALSE(fs::exists(folder_ + "/2024-05-17 0812.csv"));
  f->RunOneTick();
  const std::int32_t fp = f->Running().Header.RecNo;
  ASSERT_GT(fp, 0);

  f->PageControl1->setCurrentWidget(f->TabSorteres);
  QTest::mouseClick(f->BtnStartNextParti, Qt::LeftButton);

  const auto s = Stored<TSorteringRecord>(sortings_, fp);
  EXPECT_EQ(s.Levering[0].LeveringNr, 501);
  EXPECT_NEAR(s.KgSortert, 330, 1e-3);
  EXPECT_NEAR(s.Utgang[0].Kg, 120, 1e-3);
  EXPECT_EQ(s.Utgang[0].PrisGruppe, pg1_);
  EXPECT_EQ(s.Utgang[1].PrisGruppe, pg2_);
  EXPECT_EQ(s.Utgang[1].Antall, 800);
  EXPECT_EQ(s.Maskin.get(), TestMachine);
  EXPECT_EQ(s.Dato, static_cast<std::int32_t>(std::floor(now_)));
  EXPECT_EQ(Sorted("L12-Aroma.csv").empty(), false);
  EXPECT_TRUE(f->LotRunning);
  EXPECT_EQ(f->CurrentMicroTecFile, "");
}

}  // namespace
}  // namespace gradingtest
