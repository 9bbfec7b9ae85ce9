// Backup and restore against real StandInServers: a backup of three tables
// is watched to its end, its files fetched, and restored into an emptied
// server, record for record and byte for byte; a stop ends the job and
// leaves the form usable; refused starts and unsafe restore names show the
// server's or the form's message; the backup settings go to the server and
// back; the backup-header reader.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "archive/UpDownLoad.h"
#include "foundation/entity/RecordHeader.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/MySockets.h"
#include "foundation/net/dBLink.h"
#include "shell/admin/BackupHeader.h"
#include "shell/admin/UBackupForm.h"
#include "shell/admin/URestoreForm.h"
#include "records/shell/MyUser.h"
#include "records/shell/ServerBlocks.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/StandIn.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Felles1.h"
#include "ui/grid/MyView.h"

namespace fs = std::filesystem;

namespace {

using testsupport::AnswerMessage;
using testsupport::ReadFile;
using testsupport::Settle;

const std::string kPassword = "Backup-Pw-7";

// Logs a new link in as the administrator and takes the login reply into
// the current user (its login number names the server's backup files).
std::string LoginAdmin(testsupport::StandIn& Server, std::unique_ptr<TClientSocket>& Socket,
                       std::unique_ptr<TLink>& Link) {
  // An empty result means success; otherwise the text says what failed. Callers compare with "",
  // so a failing test prints the reason.
  Socket = std::make_unique<TClientSocket>("127.0.0.1", Server.Port());
  if (!Socket->Open()) return "no connection";
  Link = std::make_unique<TLink>(*Socket);
  TUserRecord user{};
  std::string message, systemMessage;
  if (!Link->Login("admin", kPassword, "Login|test", 2, 0, &user, message, systemMessage))
    return "login refused: " + message;
  SetCurrentUserFromRecord(user);
  return {};
}

// A table's name on the server and its record length in bytes, as handed to TdbView.
struct TTestTable {
  const char* Name;
  std::int32_t Size;
};
// The order matters: tests take Silo as tables_[0] and Avdeling as tables_[1].
const TTestTable kTables[] = {{"Silo", 204}, {"Avdeling", 115}, {"ProdKorr", 158}};

// Each test gets its own server A, an administrator link to it, and three bound tables with
// records 1 to 3. The forms under test reach these through the globals dBLink, TableList and
// CurrentUser, which SetUp fills and which a test that changes servers must put back.
class BackupForms : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    SetUiBridge(&ui_);
    SetCurrentUserDefaults();
    CurrentUser.CompressionLevel = 0;
    // The tests compare the texts of language 2, such as "Selected 3 of 3".
    CurrentLan = 2;
    {
      // This first link only starts the server and is dropped at the end of the block. The tests
      // work on the link from LoginAdmin, which also fills CurrentUser.
      std::unique_ptr<TClientSocket> socket;
      std::unique_ptr<TLink> link;
      ASSERT_EQ(serverA_.StartWithAdminLink(kPassword, socket, link), "");
    }
    ASSERT_EQ(LoginAdmin(serverA_, socketA_, linkA_), "");
    // The server's backup files are named by this number, for example "<ReplyNo>-Backup001.xml",
    // so a login without one would break the file comparisons later.
    ASSERT_GT(CurrentUser.ReplyNo, 0);
    // BindTableNumbers takes no arguments and works on the globals, so the link and the filled
    // table list must be in place before it runs.
    dBLink = linkA_.get();
    CreateTableList();
    for (const TTestTable& t : kTables) {
      tables_.push_back(std::make_unique<TdbView>(nullptr, t.Name, t.Size));
      tables_.back()->Caption2 = std::string("¦") + t.Name + "¦" + t.Name + "¦¦";
      // The list gets a bare pointer; tables_ keeps the ownership.
      TableList.Add(tables_.back().get());
    }
    ASSERT_TRUE(TdbView::BindTableNumbers());
    for (auto& t : tables_) ASSERT_TRUE(t->Flag6) << t->TableName;
    CurrentUser.Level = 11;
    // Records of every kind of byte, several per table, one deleted.
    for (auto& t : tables_) {
      // The fill differs by position, record and table, so a swapped or shifted record shows up in
      // a comparison. Byte 49 of the first record is 49 * 7 + 31 + table number, that is 374 +
      // table number, cut to eight bits.
      for (int n = 1; n <= 3; ++n) {
        std::vector<std::uint8_t> rec(t->RecordSize, 0);
        rec[0] = 1;
        for (std::size_t i = 49; i < rec.size(); ++i)
          rec[i] = static_cast<std::uint8_t>((i * 7 + n * 31 + t->TableNo) & 0xFF);
        ASSERT_TRUE(linkA_->WriteRecord(t->TableNo, rec.data(), t->RecordSize, 1));
      }
      std::string note;
      // The deletion leaves a record that is no longer live among the others, so backup and
      // restore are tried on that state too.
      linkA_->DeleteRecord(t->TableNo, 2, 3, 0, 0, 0, note);
    }
  }

  void TearDown() override {
    // Deleting one form can delete another window in the list. The QPointers turn null when that
    // happens, so no window is deleted twice.
    std::vector<QPointer<QWidget>> open;
    for (QWidget* w : QApplication::topLevelWidgets()) open.emplace_back(w);
    for (auto& w : open)
      if (w && w->inherits("TMyLanForm")) delete w.data();
    Settle();
    // The list holds bare pointers into tables_, so it is emptied before the objects are
    // destroyed. The forms are gone by then and can no longer use either.
    TableList.Clear();
    tables_.clear();
    dBLink = nullptr;
    SetUiBridge(nullptr);
  }

  // The raw bytes of records 1 to 3, header included, read over the given link with the table's
  // present number. After the tables are bound to another server, that number is the other
  // server's.
  std::vector<std::string> Records(TLink& Link, TdbView& Table) {
    std::vector<std::string> out;
    for (std::int32_t fp = 1; fp <= 3; ++fp) {
      std::string rec(Table.RecordSize, '\0');
      // The result is not looked at: a record that is not read stands in the list with whatever
      // its buffer holds, which starts as zeros. Lists from two servers can therefore be compared
      // position by position.
      Link.ReadRecord(Table.TableNo, fp, 0, rec.data(), Table.RecordSize);
      out.push_back(rec);
    }
    return out;
  }

  // Polls the form's job until it is no longer running.
  void RunToEnd(TBackupForm& Form) {
    // The ticks are called directly instead of waiting for the timer, and 50 is a ceiling that
    // makes a stuck job fail rather than hang. A failed ASSERT here leaves only this helper, not
    // the test that called it.
    for (int i = 0; i < 50 && Form.Running(); ++i) Form.Timer1Timer();
    ASSERT_FALSE(Form.Running());
  }

  TPlainUiBridge ui_;
  testsupport::TempWorkFolder work_;
  // Members are destroyed in reverse order: the link goes before the socket it was built on, and
  // the socket before the server.
  testsupport::StandIn serverA_;
  std::unique_ptr<TClientSocket> socketA_;
  std::unique_ptr<TLink> linkA_;
  std::vector<std::unique_ptr<TdbView>> tables_;
};

TEST_F(BackupForms, BackupFetchedAndRestoredIntoEmptyServerByteForByte) {
  // The "/" at the end is needed because file names are appended directly to this text.
  const std::string target = work_.file("out") + "/";
  fs::create_directories(target);
  // Read before anything is backed up; these bytes are what server B must hold at the end.
  std::vector<std::vector<std::string>> before;
  for (auto& t : tables_) before.push_back(Records(*linkA_, *t));

  // Answers each message with OK and keeps its text. It has to live through the waits below, since
  // the closing message comes only after the copies are saved.
  testsupport::MessageAnswerer messages(mrOk);
  auto* form = new TBackupForm(nullptr);
  form->show();
  ASSERT_EQ(form->dBLB->count(), 3);
  EXPECT_EQ(form->dBLB->selectedItems().size(), 3);
  EXPECT_EQ(form->LSelCount->text().toStdString(), "Selected 3 of 3");
  // The name given is a pattern for the copies: "Coop.XML" becomes "Coop_001.xml", "Coop_002.xml"
  // and "Coop_003.xml", one per table.
  form->Efn->setText(QString::fromStdString(target + "Coop.XML"));
  form->BtnStart->click();
  // One button both starts and stops; its caption tells which of the two the next click does.
  EXPECT_EQ(form->BtnStart->text().toStdString(), "STOP !!");
  RunToEnd(*form);
  EXPECT_EQ(form->BtnStart->text().toStdString(), "Start Backup");
  // The bar counts finished tables, not bytes.
  EXPECT_EQ(form->ProgressBar2->value(), 3);
  // The count label shows the job's duration in seconds, six decimals.
  EXPECT_TRUE(QString(form->LSelCount->text()).contains(QRegularExpression("^\\d+\\.\\d{6}$")))
      << form->LSelCount->text().toStdString();
  ASSERT_EQ(form->LocalFiles().size(), 3u);
  const std::vector<std::string> files = form->LocalFiles();
  EXPECT_EQ(files[0], target + "Coop_001.xml");
  // The end of the server's job is not the end of the fetching. A file may already exist while it
  // is still being written, so the wait also requires that no download object is left under the
  // form.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (const std::string& f : files)
      if (!fs::exists(f)) return false;
    return form->findChildren<TDownLoadFile*>().isEmpty();
  }, 10000));
  // Once the copies are saved the form says so, and where.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.texts.empty(); }, 10000));
  EXPECT_EQ(messages.texts[0],
            "Backup finished: 3 files saved in " + target + "\r\nCoop_001.xml - Coop_003.xml");
  // The fetched files are the server's files.
  for (int i = 1; i <= 3; ++i) {
    // The name uses the number from server A's login, so this comparison must come before the
    // login to server B, which replaces CurrentUser.
    const std::string server = serverA_.DataFolder() + "/TMP/" +
                               std::to_string(CurrentUser.ReplyNo) + "-Backup00" +
                               std::to_string(i) + ".xml";
    EXPECT_EQ(ReadFile(files[i - 1]), ReadFile(server)) << server;
  }

  // An emptied server gets the records back from the files.
  testsupport::StandIn serverB;
  // These are locals, unlike server A's link, and end with the test body; dBLink must not point at
  // linkB after that.
  std::unique_ptr<TClientSocket> socketB;
  std::unique_ptr<TLink> linkB;
  {
    std::unique_ptr<TClientSocket> socket;
    std::unique_ptr<TLink> link;
    ASSERT_EQ(serverB.StartWithAdminLink(kPassword, socket, link), "");
  }
  ASSERT_EQ(LoginAdmin(serverB, socketB, linkB), "");
  dBLink = linkB.get();
  // The same table objects are bound again, now with server B's table numbers. Records and the
  // restore use those from here on.
  ASSERT_TRUE(TdbView::BindTableNumbers());
  for (auto& t : tables_) {
    std::string rec(t->RecordSize, '\0');
    // Record 1 cannot be read in any of the tables, so the equality at the end can come only from
    // the restore.
    EXPECT_FALSE(linkB->ReadRecord(t->TableNo, 1, 0, rec.data(), t->RecordSize));
  }
  auto* restore = new TRestoreForm(nullptr);
  restore->show();
  restore->EDir->clear();
  // The folder is typed and closed with Return, as a user does it, so that the form itself reads
  // the folder and fills its list.
  QTest::keyClicks(restore->EDir, QString::fromStdString(target));
  QTest::keyClick(restore->EDir, Qt::Key_Return);
  ASSERT_EQ(restore->View1->LineCount(), 3);
  EXPECT_EQ(restore->LFiles->text().toStdString(), "3 files");
  // The header of the first file is shown.
  ASSERT_GE(restore->View2->topLevelItemCount(), 9);
  EXPECT_EQ(restore->View2->topLevelItem(5)->text(0).toStdString(), "BACKUP_TYPE:");
  EXPECT_EQ(restore->View2->topLevelItem(5)->text(1).toStdString(), "FULL");
  // The restore runs to its end inside this click, so the result can be checked directly without
  // polling.
  restore->BtnStart->click();
  EXPECT_EQ(restore->BtnStart->text().toStdString(), "FINISHED !!");
  EXPECT_GE(restore->ListBox1->count(), 3);
  for (std::size_t i = 0; i < tables_.size(); ++i)
    EXPECT_EQ(Records(*linkB, *tables_[i]), before[i]) << tables_[i]->TableName;
  // Server B's link is destroyed when the test returns, while TearDown still deletes open forms,
  // so the global goes back to the fixture's link first.
  dBLink = linkA_.get();
}

TEST(BackupFileName, DateAndTimeStandApart) {
  // The time is a fraction of a day: 5 * 60 + 12 = 312 minutes, over 1440. Such fractions are
  // seldom exact in binary, so a stamp that just cut them off could show a minute too few.
  EXPECT_EQ(BackupFileStamp(EncodeDateValue(2026, 12, 17) + (5 * 60 + 12) / 1440.0), "2026-12-17_0512");
  EXPECT_EQ(BackupFileStamp(EncodeDateValue(2027, 1, 2) + (23 * 60 + 59) / 1440.0), "2027-01-02_2359");
}

// The default target names the backup by the customer, the date and the
// time, apart; its copies are numbered after a "_". The restore form lists
// backups of this name and of the earlier one (date and time run together,
// the number right after them) alike and shows their headers.
TEST_F(BackupForms, DefaultNameIsReadableAndRestoreFindsOldAndNewNames) {
  testsupport::MessageAnswerer messages(mrOk);
  // VersionInfo is shared by the whole test program, so the old text is kept and put back. The
  // checks in between are EXPECTs, which do not leave the test early and skip that step.
  const std::string customer = VersionInfo.CustomerText;
  VersionInfo.CustomerText = "Frukt Lag";
  auto* form = new TBackupForm(nullptr);
  form->show();
  const std::string shown = form->Efn->text().toStdString();
  // The space in "Frukt Lag" is dropped from the file name.
  EXPECT_TRUE(QString::fromStdString(shown).contains(
      QRegularExpression("/FruktLag_BACKUP_\\d{4}-\\d{2}-\\d{2}_\\d{4}\\.XML$")))
      << shown;
  VersionInfo.CustomerText = customer;
  const std::string name = shown.substr(shown.find_last_of('/') + 1);
  // Takes off the four characters of ".XML"; the numbered copies put "_001.xml" and so on after
  // this stem.
  const std::string stem = name.substr(0, name.size() - 4);
  const std::string target = work_.file("named") + "/";
  fs::create_directories(target);
  // The default name is kept, but the folder is exchanged for one of the test's own.
  form->Efn->setText(QString::fromStdString(target + name));
  form->BtnStart->click();
  RunToEnd(*form);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.texts.empty(); }, 10000));
  EXPECT_EQ(messages.texts[0], "Backup finished: 3 files saved in " + target + "\r\n" + stem +
                                   "_001.xml - " + stem + "_003.xml");
  ASSERT_TRUE(fs::exists(target + stem + "_001.xml"));
  // A backup of the earlier name form beside it.
  fs::copy_file(target + stem + "_002.xml", target + "FruktLag_BACKUP_2026-12-1605-12001.xml");

  auto* restore = new TRestoreForm(nullptr);
  restore->show();
  QTest::keyClicks(restore->EDir, QString::fromStdString(target));
  QTest::keyClick(restore->EDir, Qt::Key_Return);
  // Three copies from the backup and the one with the earlier name.
  ASSERT_EQ(restore->View1->LineCount(), 4);
  std::vector<std::string> listed;
  for (int i = 0; i < restore->View1->LineCount(); ++i) listed.push_back(restore->View1->Cell(i, 0));
  EXPECT_EQ(listed, (std::vector<std::string>{"FruktLag_BACKUP_2026-12-1605-12001.xml",
                                              stem + "_001.xml", stem + "_002.xml",
                                              stem + "_003.xml"}));
  for (int line : {0, 3}) {
    int y = 0;
    ASSERT_TRUE(restore->View1->LineTopPixel(line, y)) << line;
    // LineTopPixel gives the upper edge of the row; half a row height further down puts the click
    // in its middle.
    QTest::mouseClick(restore->View1->RowArea(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(30, y + restore->View1->RowHeight / 2));
    ASSERT_GE(restore->View2->topLevelItemCount(), 9) << listed[line];
    EXPECT_EQ(restore->View2->topLevelItem(5)->text(1).toStdString(), "FULL") << listed[line];
  }
}

TEST_F(BackupForms, StopEndsTheJobAndLeavesTheFormUsable) {
  auto* form = new TBackupForm(nullptr);
  form->show();
  form->Efn->setText(QString::fromStdString(work_.file("stop") + "/S.XML"));
  form->BtnStart->click();
  // A single tick leaves the job under way, so the stop below hits a running backup and not a
  // finished one.
  form->Timer1Timer();  // the first table
  ASSERT_TRUE(form->Running());
  form->BtnStart->click();  // stop
  EXPECT_EQ(form->BtnStart->text().toStdString(), "STOPING...");
  // The button stays disabled until the job has ended, so a stop cannot be asked for twice.
  EXPECT_FALSE(form->BtnStart->isEnabled());
  std::string shown;
  // The answer is arranged before the ticks because the message comes up while one of them runs.
  AnswerMessage(mrOk, &shown);
  RunToEnd(*form);
  EXPECT_NE(shown.find("Backup aborted"), std::string::npos) << shown;
  TServerJobStatus block{};
  std::string message;
  // The server is asked as well, so the test does not rest on the form's text alone.
  ASSERT_TRUE(linkA_->GetServerJobStatus(&block, message));
  EXPECT_EQ(block.State, ServerJobState::Aborted);
  EXPECT_TRUE(form->BtnStart->isEnabled());
  EXPECT_EQ(form->BtnStart->text().toStdString(), "Start Backup");
  // A new backup runs from the same form.
  form->BtnStart->click();
  RunToEnd(*form);
  ASSERT_TRUE(linkA_->GetServerJobStatus(&block, message));
  EXPECT_EQ(block.State, ServerJobState::Finished);
}

TEST_F(BackupForms, RefusedStartShowsTheServersMessage) {
  // A job of the server is running already.
  std::string message;
  // The command's fields are options, kind, first day, last day and table numbers, parted by '|'.
  // Here that is kind 1 for one table. The job is started straight on the link and its status is
  // not asked for, so it still occupies the server when the form tries to start its own.
  ASSERT_TRUE(linkA_->StartServerJob(0, "", "Backup:|1|0|0|" + std::to_string(tables_[0]->TableNo),
                                     "", "", "", message));
  auto* form = new TBackupForm(nullptr);
  form->show();
  std::string shown;
  AnswerMessage(mrOk, &shown);
  form->BtnStart->click();
  // The server's text reaches the user unchanged, and the form stays ready for a new start.
  EXPECT_EQ(shown, "A server job is already running");
  EXPECT_FALSE(form->Running());
  EXPECT_EQ(form->BtnStart->text().toStdString(), "Start Backup");
}

TEST_F(BackupForms, UnsafeOrForeignJobsAreRefusedByTheServer) {
  std::string message;
  // Text1 is a backup command, or a restore's options; Text3 names the file to restore. Each case
  // fills one of them.
  struct TCase {
    const char* Text1;
    const char* Text3;
    const char* Expected;
  } cases[] = {
      {"", "..\\StandIn.sqlite", "Invalid file name"},
      {"", "../x.xml", "Invalid file name"},
      {"", "missing.xml", "File not found"},
      {"Backup:|1|0|0|9999", "", "Unknown table"},
      {"Backup:|7|0|0|1", "", "Unknown backup command"},
  };
  // The path cases cover both '\' and '/'. "missing.xml" is a proper name, so it passes the name
  // check and fails only when the file is looked up. 9999 is no table number, and 7 is no kind of
  // backup.
  for (const TCase& c : cases) {
    EXPECT_FALSE(linkA_->StartServerJob(0, "", c.Text1, "", c.Text3, "", message)) << c.Text3;
    EXPECT_NE(message.find(c.Expected), std::string::npos) << message;
  }
  // The user table is never part of a backup.
  const std::int32_t users = 2;  // registered right after the text table
  // The command is well formed and the table exists, so the refusal is about this table itself.
  EXPECT_FALSE(linkA_->StartServerJob(0, "", "Backup:|1|0|0|" + std::to_string(users), "", "", "",
                                      message));
}

TEST_F(BackupForms, RestoreFormRefusesANameThatLeavesItsFolder) {
  auto* restore = new TRestoreForm(nullptr);
  restore->show();
  restore->EDir->setText(QString::fromStdString(work_.path()));
  std::string shown;
  AnswerMessage(mrOk, &shown);
  // On Unix a backslash is an ordinary character in a file name, so the form has to look for it
  // itself. It refuses with its own message and returns false.
  EXPECT_FALSE(restore->RestoreFile("..\\x.xml", ""));
  EXPECT_EQ(shown, "Invalid file name: ..\\x.xml");
}

TEST_F(BackupForms, RestoreKeepsNewerRecordsUnlessAskedToOverwrite) {
  // Back up Silo, change record 1 with a later change date, restore.
  auto& silo = *tables_[0];
  std::string message;
  ASSERT_TRUE(linkA_->StartServerJob(0, "", "Backup:|1|0|0|" + std::to_string(silo.TableNo), "",
                                     "", "", message));
  TServerJobStatus block{};
  // At most ten status calls, so a job that does not finish fails the check below instead of
  // looping on.
  for (int i = 0; i < 10 && block.State != ServerJobState::Finished; ++i)
    linkA_->GetServerJobStatus(&block, message);
  ASSERT_EQ(block.State, ServerJobState::Finished);
  const std::string file = serverA_.DataFolder() + "/TMP/" + std::to_string(CurrentUser.ReplyNo) +
                           "-Backup001.xml";
  // A restore takes a bare file name and finds it in REPLICATE/IN, so the backup is copied there
  // from TMP.
  fs::create_directories(serverA_.DataFolder() + "/REPLICATE/IN");
  fs::copy_file(file, serverA_.DataFolder() + "/REPLICATE/IN/silo.xml");
  const std::vector<std::string> backedUp = Records(*linkA_, silo);
  std::string changed = backedUp[0];
  // One byte of the record's contents is altered, so the two versions differ in more than their
  // change date.
  changed[100] = static_cast<char>(changed[100] + 1);
  TRecordHeader header{};
  // The header is copied out and back with memcpy, since the record is just bytes in a string and
  // not a TRecordHeader object.
  std::memcpy(&header, changed.data(), sizeof header);
  header.ChangeDate += 5;
  std::memcpy(changed.data(), &header, sizeof header);
  // The server stamps its own change date: store it raw through a restore
  // of a hand-made file instead.
  std::string text = ReadFile(serverA_.DataFolder() + "/REPLICATE/IN/silo.xml");
  static const char* kHex = "0123456789ABCDEF";
  std::string hex;
  // Two upper-case digits per byte, high half first: 0x4F becomes "4F".
  for (unsigned char c : changed) {
    hex += kHex[c >> 4];
    hex += kHex[c & 15];
  }
  // The tag <R FP="1"> is 10 characters long, so this is the position of the first hex digit of
  // record 1.
  const std::size_t at = text.find("<R FP=\"1\">") + 10;
  // The new digits take the place of exactly as many old ones, because the record has kept its
  // length; the rest of the file is untouched.
  text.replace(at, hex.size(), hex);
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // server is told to read it.
  std::ofstream(serverA_.DataFolder() + "/REPLICATE/IN/newer.xml", std::ios::binary) << text;
  auto restoreFile = [&](const char* Name, const char* Option) {
    ASSERT_TRUE(linkA_->StartServerJob(0, "", Option, "", Name, "", message)) << message;
    // The block still says Finished from the job before; without this reset the loop would not run
    // and the check would pass on the old state.
    block.State = ServerJobState::None;
    // Aborted ends the polling too, so a failed restore shows in the check below with its real
    // state.
    for (int i = 0; i < 10 && block.State != ServerJobState::Finished &&
                    block.State != ServerJobState::Aborted;
         ++i)
      linkA_->GetServerJobStatus(&block, message);
    ASSERT_EQ(block.State, ServerJobState::Finished);
  };
  // The change date in this file is 5 higher than the stored one, so the record is taken without
  // any option.
  restoreFile("newer.xml", "");
  EXPECT_EQ(Records(*linkA_, silo)[0], changed);
  // The older backup does not overwrite the newer record ...
  restoreFile("silo.xml", "");
  EXPECT_EQ(Records(*linkA_, silo)[0], changed);
  // ... unless asked to.
  restoreFile("silo.xml", ",OverWriteNewer");
  // The whole record is compared, so its header with the earlier change date must have come back
  // too.
  EXPECT_EQ(Records(*linkA_, silo)[0], backedUp[0]);
}

TEST_F(BackupForms, BackupSettingsGoToTheServerAndBack) {
  // The file holds only two settings, and the time as a bare hour: 7 must show as "07:00". The
  // months and the e-mail address are absent and must show the form's defaults.
  ASSERT_TRUE(linkA_->WriteServerConfig("Backup.CFG", "BackupTime=7\r\nBackupPath=D:\\Bk\r\n"));
  {
    // The block destroys this form before the file is read again, so the second form can show only
    // what the server stored.
    TBackupSetup form;
    // The form lives on the stack, so it must not delete itself when it closes.
    form.SetFreeOnClose(false);
    form.show();
    EXPECT_EQ(form.TTime->text().toStdString(), "07:00");
    EXPECT_EQ(form.EBackupFn->text().toStdString(), "D:\\Bk");
    EXPECT_EQ(form.EMnd->text().toStdString(), "3");
    EXPECT_EQ(form.EEmail->text().toStdString(), kDefaultBackupEmail);
    form.CEnableBackup->setChecked(true);
    form.EBackupFn2->setText("E:\\Copy");
    // Times are fractions of a day: 23.5 / 24 is 23:30.
    form.TTime->SetTime(23.5 / 24.0);
    form.EMnd->setText("6");
    form.ESMTP->setText("mail.coop.example");
    ASSERT_TRUE(form.WriteSettings());
  }
  std::string text;
  ASSERT_TRUE(linkA_->ReadServerConfig("Backup.CFG", text));
  // The whole file is compared, so the order of the keys is fixed as well. Settings nobody touched
  // are written too: the first path as it was read, the rest with their defaults or empty.
  EXPECT_EQ(text,
            "EnableBackup=True\r\nBackupPath=D:\\Bk\r\nBackupPath2=E:\\Copy\r\nBackupTime=23:30\r\n"
            "MonthsToKeepFullBackup=6\r\nEnableEmail=False\r\nEMail=" +
                std::string(kDefaultBackupEmail) +
                "\r\nSMTPServer=mail.coop.example\r\nLastBackup=\r\n");
  TBackupSetup again;
  again.SetFreeOnClose(false);
  again.show();
  // A different kind of value is checked on each line: a switch, a time and a plain text.
  EXPECT_TRUE(again.CEnableBackup->isChecked());
  EXPECT_EQ(again.TTime->text().toStdString(), "23:30");
  EXPECT_EQ(again.ESMTP->text().toStdString(), "mail.coop.example");
}

TEST_F(BackupForms, TestBackupRunsToTheEnd) {
  TBackupSetup form;
  form.SetFreeOnClose(false);
  form.show();
  form.BtnBackup->click();
  // An active timer is this form's sign that a job is running; the loop below uses it as its end
  // condition.
  ASSERT_TRUE(form.Timer1->isActive());
  std::string shown;
  AnswerMessage(mrOk, &shown);
  // Ticks are called by hand, at most 200. The answer to the closing message is already arranged,
  // since the message appears inside the last of them.
  for (int i = 0; i < 200 && form.Timer1->isActive(); ++i) form.Timer1Timer();
  EXPECT_EQ(shown, "Finished");
  EXPECT_FALSE(form.ELastBackup->text().isEmpty());
  // This backup stays on the server, in its BACKUP folder, with a file named after the table and
  // not by a number.
  EXPECT_TRUE(fs::exists(serverA_.DataFolder() + "/BACKUP/Silo.xml"));
}

TEST_F(BackupForms, CommandTextFollowsTheChoices) {
  auto* form = new TBackupForm(nullptr);
  form->show();
  const std::string today = std::to_string(DayNumberToday());
  // The numbers stand in the order of the table list, and the command must name them in that
  // order.
  const std::string all = std::to_string(tables_[0]->TableNo) + "," +
                          std::to_string(tables_[1]->TableNo) + "," +
                          std::to_string(tables_[2]->TableNo);
  // A full backup is kind 1, with first day 0 and today as the last day.
  EXPECT_EQ(form->BackupCommand(), "Backup:|1|0|" + today + "|" + all);
  // Records changed between two days.
  form->RDate->setChecked(true);
  // With two days given the kind becomes 2 and both day numbers go into the command.
  form->DDate1->SetDayNumber(45000);
  form->DDate2->SetDayNumber(45010);
  EXPECT_EQ(form->BackupCommand(), "Backup:|2|45000|45010|" + all);
  // An empty first day is a full backup.
  form->DDate1->SetDayNumber(0);
  // The choice of dates is still checked and the second day is still 45010, but without a first
  // day neither counts.
  EXPECT_EQ(form->BackupCommand(), "Backup:|1|0|" + today + "|" + all);
  // One table as its own file; the target follows the one marked table.
  form->CAllAsSingleFiles->setChecked(true);
  // Choosing single files also ticks "no local copy", and the command gets the option NoDel.
  EXPECT_TRUE(form->CNoLocalCopy->isChecked());
  // Select adds to what is marked, so the earlier marks are cleared first; row 1 is Avdeling.
  form->dBLB->clearSelection();
  form->dBLB->setCurrentRow(1, QItemSelectionModel::Select);
  EXPECT_EQ(form->LSelCount->text().toStdString(), "Selected 1 of 3");
  EXPECT_TRUE(form->Efn->text().endsWith("/Avdeling.xml")) << form->Efn->text().toStdString();
  EXPECT_EQ(form->BackupCommand(),
            "Backup:NoDel|1|0|" + today + "|" + std::to_string(tables_[1]->TableNo));
  // No table marked: all are marked first.
  form->dBLB->clearSelection();
  EXPECT_EQ(form->BackupCommand(), "Backup:NoDel|1|0|" + today + "|" + all);
  // BackupCommand does more than build text: with no table marked it marks them all in the list,
  // and the marks stay afterwards.
  EXPECT_EQ(form->dBLB->selectedItems().size(), 3);
}

TEST(BackupHeader, LinesOfTheHeader) {
  // A path holding "XML" anywhere is read, so the test's own folder, whose
  // name ends in six random letters, must not spell it.
  std::unique_ptr<testsupport::TempWorkFolder> folder;
  // A new folder gets a new random name, so a few tries are enough; the limit of 50 only keeps the
  // loop from running for ever.
  for (int i = 0; i < 50; ++i) {
    folder.reset();
    folder = std::make_unique<testsupport::TempWorkFolder>();
    if (UpperText(folder->path()).find("XML") == std::string::npos) break;
  }
  ASSERT_EQ(UpperText(folder->path()).find("XML"), std::string::npos) << folder->path();
  const testsupport::TempWorkFolder& work = *folder;
  work.write("a.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n  <BACKUP>\r\n  <BACKUPINFO>\r\n"
             "    <COMPANY>Coop</COMPANY>\r\n    <PROGRAM>¦Frukt¦Fruit¦¦</PROGRAM>\r\n"
             "    <VERSION>5</VERSION>\r\n    <USER>Ola</USER>\r\n    <DATE>1.2.2026</DATE>\r\n"
             "    <BACKUP_TYPE>129</BACKUP_TYPE>\r\n    <SYSTEM_ID>4</SYSTEM_ID>\r\n"
             "  </BACKUPINFO>\r\n  </BACKUP>\r\n");
  // It has a proper header, but "XML" is nowhere in its path, so it must not be read.
  work.write("b.fil", "<BACKUPINFO><COMPANY>x</COMPANY></BACKUPINFO>");
  // The name is right this time, but there is no BACKUPINFO block to read.
  work.write("c.xml", "<BACKUP></BACKUP>");
  // Worked out from the file itself, so the expected text follows when the sample above is
  // changed.
  const std::string size = ByteSizeText(FileByteSize(work.file("a.xml")));
  // Language 2 picks "Fruit" out of the program's name, and type 129 is shown as FULL.
  // COMP_NO_FORMAT is missing from the file and still gets a line with an empty value. SIZE is no
  // tag at all but the length of the file.
  EXPECT_EQ(ReadBackupHeader(2, work.file("a.xml")),
            "COMPANY:\tCoop\r\nPROGRAM:\tFruit\r\nVERSION:\t5\r\nUSER:\tOla\r\nDATE:\t1.2.2026\r\n"
            "BACKUP_TYPE:\tFULL\r\nCOMP_NO_FORMAT:\t\r\nSYSTEM_ID:\t4\r\nSIZE:\t" +
                size + "\r\n");
  EXPECT_EQ(ReadBackupHeader(2, work.file("b.fil")), "");
  EXPECT_EQ(ReadBackupHeader(2, work.file("c.xml")), "");
}

}  // namespace
