// The database administration form and the table maintenance view against a
// real StandInServer: the table list and a table's figures, the index check
// in blocks of 1,000 positions with its error total, refusals shown as
// failures (the record-id rebuild included) and refused unlocks shown as
// refused, the download of a table's raw data file (a failed one keeping the
// earlier copy), the maintenance view's repairs and replication flags, and
// the operations that want exactly one table.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "archive/UndeleteView.h"
#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/net/dBLink.h"
#include "shell/admin/DBaseNewSysId.h"
#include "shell/admin/ShowIdx.h"
#include "shell/admin/UdBAdmin.h"
#include "shell/login/LoginSettings.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TestSupport.h"
#include "testsupport/ViewLines.h"
#include "ui/forms/Felles1.h"
#include "ui/grid/MyView.h"

namespace {

constexpr std::int32_t kSiloSize = 204;

using testsupport::Settle;

class DbAdmin : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    silo_.Caption2 = "¦Siloer¦Silos¦Siloar¦¦";
    notat_.Caption2 = "¦Notater¦Notes¦Notat¦¦";
    TableList.Add(&silo_);
    TableList.Add(&notat_);
    TableList.Add(&users_);
  }

  void AfterBind() override {
    ASSERT_GT(silo_.TableNo, 0);
    CurrentUser.Name.set("Administrator");
    LoginSettings = TLoginSettings();
  }

  void BeforeClose() override {
    lowLink_.reset();
    lowSocket_.reset();
  }

  void TearDown() override {
    AdminSession::TearDown();
    LoginSettings = TLoginSettings();
  }

  // A silo record with a mark in its first own byte; its fp.
  std::int32_t AddSilo(char mark = 'x') {
    std::vector<std::uint8_t> r(kSiloSize);
    silo_.InitRecord(r.data());
    r[49] = static_cast<std::uint8_t>(mark);
    EXPECT_TRUE(silo_.WriteRecord(r.data()));
    return RecordHeaderOf(r.data()).RecNo;
  }

  // The record as the server holds it.
  std::vector<std::uint8_t> Stored(std::int32_t fp) {
    std::vector<std::uint8_t> r(kSiloSize);
    EXPECT_TRUE(link_->ReadRecord(silo_.TableNo, fp, 0, r.data(), kSiloSize));
    return r;
  }

  // Runs SQL on the stand-in's database file (records written or damaged
  // behind the server's back, as a damaged data file holds them).
  void Sql(const std::string& statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((server_.DataFolder() + "/StandIn.sqlite").c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }

  // Positions 1..Count of the silo table with sound headers, written at
  // once; the positions in Wrong get another record number.
  void FillSilos(std::int32_t count, const std::vector<std::int32_t>& wrong) {
    std::string sql = "BEGIN;";
    for (std::int32_t fp = 1; fp <= count; ++fp) {
      std::vector<std::uint8_t> r(kSiloSize, 0);
      TRecordHeader h{};
      h.Flags = RecFlagActive;
      h.RecNo = std::find(wrong.begin(), wrong.end(), fp) != wrong.end() ? fp + 100000 : fp;
      h.RecId = fp;
      h.SysId = 1;
      std::memcpy(r.data(), &h, sizeof h);
      std::string hex;
      char two[3];
      for (std::uint8_t b : r) {
        std::snprintf(two, sizeof two, "%02X", b);
        hex += two;
      }
      sql += "INSERT INTO records(tab, fp, data) VALUES(" + std::to_string(silo_.TableNo) + "," +
             std::to_string(fp) + ",X'" + hex + "');";
    }
    sql += "COMMIT;";
    Sql(sql);
  }

  // Logs a second connection in as a new user of this level and makes it
  // the program's link.
  void UseUserAt(std::int32_t level, const std::string& code = "low") {
    std::vector<std::uint8_t> b(UserRecordSize);
    users_.InitRecord(b.data());
    TUserRecord u;
    std::memcpy(&u, b.data(), sizeof u);
    u.Code.set(code);
    u.Password.set("Low-Pw-1");
    u.Name.set("Low User");
    u.Level = level;
    std::memcpy(b.data(), &u, sizeof u);
    ASSERT_TRUE(users_.WriteRecord(b.data()));
    lowLink_ = LogIn(lowSocket_, code, "Low-Pw-1", 2, "Login|low");
    ASSERT_TRUE(lowLink_);
    dBLink = lowLink_.get();
    ASSERT_TRUE(TdbView::BindTableNumbers());
    CurrentUser.Level = level;
  }

  TdBAdmin* Form() {
    auto* form = new TdBAdmin(nullptr);
    form->show();
    Settle();
    return form;
  }

  static void Mark(TdBAdmin* form, std::initializer_list<int> rows) {
    form->dBLB->clearSelection();
    for (int r : rows) form->dBLB->item(r)->setSelected(true);
    form->dBLB->setCurrentRow(*rows.begin(), QItemSelectionModel::NoUpdate);
  }

  // A click on the table's line of the list: that table alone is marked
  // and its figures are shown.
  static void ClickTable(TdBAdmin* form, int row) {
    QListWidgetItem* item = form->dBLB->item(row);
    ASSERT_NE(item, nullptr) << row;
    form->dBLB->scrollToItem(item);
    QTest::mouseClick(form->dBLB->viewport(), Qt::LeftButton, Qt::NoModifier,
                      form->dBLB->visualItemRect(item).center());
  }

  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

  testsupport::FixedFormat format_{','};
  std::unique_ptr<TClientSocket> lowSocket_;
  std::unique_ptr<TLink> lowLink_;
  TdbView silo_{nullptr, "Silo", kSiloSize};
  TdbView notat_{nullptr, "Notat", 1249};
  TdbView users_{nullptr, "USER", UserRecordSize};
};

}  // namespace

TEST(DbAdminTexts, OptionLettersAndDownloadNames) {
  EXPECT_EQ(IndexCheckLetters(true, true, true, true), "UFES");
  EXPECT_EQ(IndexCheckLetters(false, true, false, true), "FS");
  EXPECT_EQ(DocIndexLetters(true, false, true, true), "PCU");
  const bool types[4] = {true, false, true, true};
  EXPECT_EQ(ReplicationDigits(types), "134");

  // Only a plain file name is taken from the server's path.
  struct Case {
    const char* path;
    const char* name;
  };
  for (const Case& c : {Case{"DATA\\Silo.dat", "Silo.dat"}, Case{"D:\\Data\\Medlem.dat", "Medlem.dat"},
                        Case{"DATA/x/Silo.dat", "Silo.dat"}, Case{"DATA\\..", ""},
                        Case{"DATA\\.", ""}, Case{"C:", ""}, Case{"DATA\\", ""},
                        Case{"DATA\\a*b", ""}, Case{"", ""}})
    EXPECT_EQ(DownloadFileName(c.path), c.name) << c.path;
}

TEST(DbAdminTexts, ReplicationBatchesHoldAtMostAHundredPositions) {
  std::vector<std::int32_t> fps;
  for (std::int32_t fp = 1; fp <= 250; ++fp) fps.push_back(fp);
  const std::vector<std::string> batches = FpBatches(fps, kReplicationBatch);
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(std::count(batches[0].begin(), batches[0].end(), ','), 99);
  EXPECT_EQ(std::count(batches[2].begin(), batches[2].end(), ','), 49);
  EXPECT_EQ(batches[2].substr(0, 4), "201,");
  EXPECT_NE(batches[2].back(), ',');
  const bool types[4] = {false, true, false, true};
  EXPECT_EQ(ReplicationChoiceText(true, types), "1 1 1");
  EXPECT_EQ(ReplicationChoiceText(false, types), "  1 1");
}

TEST_F(DbAdmin, TheFormListsTheTablesAndShowsTheChosenTablesFigures) {
  AddSilo();
  const std::int32_t gone = AddSilo();
  AddSilo();
  ASSERT_TRUE(silo_.DeleteRecord(gone, 0, 0, 0, ""));
  TdBAdmin* form = Form();
  ASSERT_EQ(form->dBLB->count(), 3);
  EXPECT_EQ(form->dBLB->item(0)->text().toStdString(), "Silos");
  EXPECT_EQ(form->dBLB->item(1)->text().toStdString(), "Notes");
  EXPECT_EQ(form->ESystemID->GetStr(), std::to_string(SystemId));

  ClickTable(form, 0);
  EXPECT_EQ(form->EAntPoster->GetStr(), "2");
  EXPECT_EQ(form->EDeleted->GetStr(), "1");
  EXPECT_EQ(form->ERecSize->GetStr(), "204 byte");
  EXPECT_EQ(form->EDbSize->GetStr(), "612 bytes");
  EXPECT_EQ(form->EFragment->GetStr(), "33,3 %");
  EXPECT_TRUE(form->CCanDoArchive->isChecked());
  EXPECT_TRUE(form->CCanDoExport->isChecked());

  // The archive permission is kept by the server for the table.
  form->CCanDoArchive->setChecked(false);
  form->BntSetArchiveStatus->click();
  form->CCanDoArchive->setChecked(true);
  ClickTable(form, 1);
  EXPECT_TRUE(form->CCanDoArchive->isChecked());
  ClickTable(form, 0);
  EXPECT_FALSE(form->CCanDoArchive->isChecked());
  EXPECT_TRUE(form->CCanDoExport->isChecked());

  // Two tables marked: only the status message, nothing is sent or opened.
  Mark(form, {0, 1});
  form->CCanDoArchive->setChecked(true);
  form->BntSetArchiveStatus->click();
  EXPECT_EQ(form->StatusText(), "Select only one database\r\n");
  const auto windows = QApplication::topLevelWidgets().size();
  form->BtnUnDelete->click();
  EXPECT_TRUE(Has(form->StatusText(), "Select only one database\r\n"));
  EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
  ClickTable(form, 0);
  EXPECT_FALSE(form->CCanDoArchive->isChecked());

  // With one table the deleted records' overview opens, with its undelete
  // button.
  form->BtnUnDelete->click();
  Settle();
  EXPECT_EQ(QApplication::topLevelWidgets().size(), windows + 1);
  TdbUndeleteView* undelete = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* u = qobject_cast<TdbUndeleteView*>(w)) undelete = u;
  ASSERT_NE(undelete, nullptr);
  EXPECT_FALSE(undelete->BtnUnDelete->isHidden());
  EXPECT_TRUE(undelete->ReadOnlyView);
}

TEST_F(DbAdmin, TheIndexCheckWalksBlocksOfAThousandAndTotalsTheErrors) {
  FillSilos(2500, {5, 1500, 2400});
  TdBAdmin* form = Form();
  Mark(form, {0, 1});
  form->BtnCheckIdx->click();
  const std::string status = form->StatusText();
  EXPECT_TRUE(Has(status, "Silo 3 ERRORS\r\n")) << status;
  EXPECT_FALSE(Has(status, "Checking Silo")) << status;
  for (const char* fp : {"fp 5:", "fp 1500:", "fp 2400:"}) EXPECT_TRUE(Has(status, fp)) << status;
  // The empty table sends nothing and is sound.
  EXPECT_TRUE(Has(status, "Notat ALL OK\r\n")) << status;
  EXPECT_EQ(form->LPos->text().toStdString(), "0");
  // One request per block: each block had one error, which the server logs.
  const std::string log = server_.Log();
  EXPECT_TRUE(Has(log, "Silo 1..1000: 1 errors")) << log;
  EXPECT_TRUE(Has(log, "Silo 1001..2000: 1 errors")) << log;
  EXPECT_TRUE(Has(log, "Silo 2001..2500: 1 errors")) << log;

  // The re-index repairs them; the empty table shows 0 ms per record.
  form->ReIdxBtn->click();
  const std::string reindex = form->StatusText();
  EXPECT_TRUE(Has(reindex, "Silos: 2500 recs in ")) << reindex;
  EXPECT_TRUE(Has(reindex, "Notes: 0 recs in ")) << reindex;
  EXPECT_TRUE(Has(reindex, " s, 0,0000 ms/Rec")) << reindex;
  EXPECT_TRUE(Has(reindex, "Done\r\n")) << reindex;
  form->BtnCheckIdx->click();
  EXPECT_TRUE(Has(form->StatusText(), "Silo ALL OK\r\n")) << form->StatusText();
}

TEST_F(DbAdmin, RefusedRequestsAreShownAsFailures) {
  const std::int32_t fp = AddSilo();
  const std::int32_t systemBefore = RecordHeaderOf(Stored(fp).data()).SysId;
  UseUserAt(UserLevelDbAdmin);
  TdBAdmin* form = Form();
  Mark(form, {0});

  // The record-id rebuild needs the administrator level: the server refuses
  // it even when asked past the form's button, which stays disabled below
  // that level.
  testsupport::WhenModal<TDBaseNewSysId>([](TDBaseNewSysId* d) {
    d->CAll->setChecked(true);
    d->EID->SetStr("4242");
    d->BtnOK->click();
  });
  form->RebuildIds();
  std::string status = form->StatusText();
  EXPECT_TRUE(Has(status, "Re-Building IDs Silos FAILED")) << status;
  EXPECT_FALSE(Has(status, " OK")) << status;
  EXPECT_EQ(RecordHeaderOf(Stored(fp).data()).SysId, systemBefore);

  // Below the administration level the checks are refused too.
  dBLink = link_.get();
  lowLink_.reset();
  lowSocket_.reset();
  SetCurrentUserDefaults();
  UseUserAt(UserLevelDbAdmin - 1, "lower");
  form->BtnCheckIdx->click();
  status = form->StatusText();
  EXPECT_TRUE(Has(status, "FAILED")) << status;
  EXPECT_TRUE(Has(status, "Access denied")) << status;
  EXPECT_FALSE(Has(status, "ALL OK")) << status;
  form->BtnCheckID->click();
  EXPECT_TRUE(Has(form->StatusText(), "Silo: FAILED")) << form->StatusText();
}

// An edit form as the table object sees it, over one record.
class LockedRecordForm : public TRecordEditForm {
 public:
  explicit LockedRecordForm(std::vector<std::uint8_t> Record) : record(std::move(Record)) {}
  void* EditRecord() override { return record.data(); }
  bool IsChanged(const void*) override { return false; }
  void FormToRecord(void*) override {}
  std::vector<std::uint8_t> record;
};

// An unlock the server refuses (another client's lock, the user below the
// level for it) is shown as refused, in the maintenance view and in an edit
// form's lock information; the administrator's unlock goes through.
TEST_F(DbAdmin, RefusedUnlocksAreShownAsRefused) {
  const std::int32_t fp = AddSilo('a');
  std::unique_ptr<TClientSocket> otherSocket;
  std::unique_ptr<TLink> other = SecondLink(otherSocket);
  ASSERT_TRUE(other);
  std::vector<std::uint8_t> held(kSiloSize);
  ASSERT_TRUE(other->ReadRecord(silo_.TableNo, fp, kReadLock, held.data(), kSiloSize));
  ASSERT_TRUE(link_->IsRecordLocked(silo_.TableNo, fp));

  // The view lists the table for the administrator; the unlock then goes
  // out on the link of a user below the level to release another's lock.
  auto* view = new TShowIdx(nullptr, &silo_);
  view->show();
  Settle();
  testsupport::MarkLines(*view->View, {fp});
  UseUserAt(UserLevelSave);
  ui_.Answers.push_back(mrYes);
  ASSERT_NE(view->BtnUnLock, nullptr);
  view->BtnUnLock->click();
  EXPECT_TRUE(link_->IsRecordLocked(silo_.TableNo, fp));
  ASSERT_FALSE(ui_.Messages.empty());
  EXPECT_EQ(LanString(LanEnglish, ui_.Messages.back().text),
            "1 records were not unlocked: the server refused");

  LockedRecordForm form(Stored(fp));
  ui_.Answers.push_back(mrYes);  // "Unlock ?"
  ASSERT_TRUE(silo_.ButtonMessage(TdbView::TagLockInfo, &form));
  EXPECT_TRUE(link_->IsRecordLocked(silo_.TableNo, fp));
  EXPECT_EQ(LanString(LanEnglish, ui_.Messages.back().text),
            "The server refused to unlock: the record is still locked");

  // The administrator may: no refusal, the lock is gone.
  dBLink = link_.get();
  CurrentUser.Level = UserLevelFirstAdmin;
  const std::size_t shown = ui_.Messages.size();
  ui_.Answers.push_back(mrYes);
  view->BtnUnLock->click();
  EXPECT_FALSE(link_->IsRecordLocked(silo_.TableNo, fp));
  EXPECT_EQ(ui_.Messages.size(), shown + 1) << "only the question";
  delete view;
}

TEST_F(DbAdmin, TheRecordIdRebuildGivesTheRecordsTheNewSystemId) {
  const std::int32_t fp = AddSilo();
  TdBAdmin* form = Form();
  Mark(form, {0});
  testsupport::WhenModal<TDBaseNewSysId>([](TDBaseNewSysId* d) {
    EXPECT_TRUE(d->COwnRecs->isChecked());
    d->CAll->setChecked(true);
    d->EID->SetStr("4242");
    d->BtnOK->click();
  });
  form->BtnRebuildID->click();
  EXPECT_TRUE(Has(form->StatusText(), "Re-Building IDs Silos OK\r\n")) << form->StatusText();
  EXPECT_EQ(RecordHeaderOf(Stored(fp).data()).SysId, 4242);
}

TEST_F(DbAdmin, TheRawDataFileIsDownloadedIntoTheChosenFolder) {
  AddSilo('a');
  AddSilo('b');
  TdBAdmin* form = Form();
  // The button: level 10 and the developer's code or name.
  EXPECT_TRUE(form->BtnDownload->isHidden());
  EXPECT_TRUE(form->BtnFlush->isHidden());
  delete form;
  work_.write("CONFIG/Login.cfg", "DeveloperUserName=Administrator\r\n");
  form = Form();
  EXPECT_FALSE(form->BtnDownload->isHidden());
  CurrentUser.Level = 9;
  delete form;
  form = Form();
  EXPECT_TRUE(form->BtnDownload->isHidden());
  CurrentUser.Level = 11;

  form->DownloadFolder = work_.file("chosen");
  Mark(form, {0});
  form->BtnDownload->click();
  const std::string local = work_.read("chosen/Silo.dat");
  ASSERT_EQ(local.size(), 2u * kSiloSize) << form->StatusText();
  const std::vector<std::uint8_t> second = Stored(2);
  EXPECT_EQ(local.substr(kSiloSize), std::string(second.begin(), second.end()));
  EXPECT_TRUE(Has(form->StatusText(), "DATA\\Silo.dat 1 blocks")) << form->StatusText();
}

// A raw-file download that fails halfway keeps the earlier copy in the
// chosen folder, byte for byte, and leaves nothing beside it.
TEST_F(DbAdmin, AFailedRawFileDownloadKeepsTheEarlierCopy) {
  FillSilos(200, {});  // 40,800 bytes: two blocks
  work_.write("CONFIG/Login.cfg", "DeveloperUserName=Administrator\r\n");
  TdBAdmin* form = Form();
  form->DownloadFolder = work_.file("chosen");
  const std::string earlier = "the copy of last week";
  work_.write("chosen/Silo.dat", earlier);
  // The server's file goes away once the first block has arrived.
  QObject::connect(form->ProgressBar1, &QProgressBar::valueChanged, form, [this](int value) {
    if (value == 1) std::filesystem::remove(server_.DataFolder() + "/DATA/Silo.dat");
  });
  Mark(form, {0});
  form->BtnDownload->click();
  ASSERT_FALSE(ui_.Messages.empty());
  EXPECT_TRUE(Has(LanString(LanEnglish, ui_.Messages.back().text), "Error downloading block no 1 of 2"))
      << ui_.Messages.back().text;
  EXPECT_EQ(work_.read("chosen/Silo.dat"), earlier);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(work_.file("chosen")))
    names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"Silo.dat"});

  // A whole download replaces it.
  QObject::disconnect(form->ProgressBar1, nullptr, form, nullptr);
  form->BtnDownload->click();
  EXPECT_EQ(work_.read("chosen/Silo.dat").size(), 200u * kSiloSize) << form->StatusText();
}

TEST_F(DbAdmin, TheMaintenanceViewListsDeletedRecordsAndRepairsThem) {
  const std::int32_t a = AddSilo('a');
  const std::int32_t b = AddSilo('b');
  const std::int32_t c = AddSilo('c');
  ASSERT_TRUE(silo_.DeleteRecord(b, 0, 0, 0, ""));
  std::error_code ec;
  std::filesystem::create_directories(server_.DataFolder() + "/CONFIG", ec);
  {
    std::ofstream cfg(server_.DataFolder() + "/CONFIG/Replication.cfg");
    cfg << "ReplicateName2=Kontor\r\n";
  }
  auto* view = new TShowIdx(nullptr, &silo_);
  view->show();
  Settle();
  EXPECT_EQ(view->windowTitle().toStdString(), "Silo Index");
  ASSERT_EQ(view->View->LineCount(), 3);
  std::int32_t row = -1;
  ASSERT_TRUE(view->View->FindFp(b, row));

  // Replication flags through the dialog: type 2 (named by the server) set
  // on a and c.
  view->View->UnselectAll();
  view->View->AddToSelection(0);
  view->View->AddToSelection(2);
  testsupport::WhenModal<TShowIdxSetReplicationFlag>([](TShowIdxSetReplicationFlag* d) {
    EXPECT_EQ(d->CB2->text().toStdString(), "Kontor");
    EXPECT_TRUE(d->CB2->isChecked());
    EXPECT_FALSE(d->CB1->isChecked());
    d->BtnSet->click();
  });
  view->SetExportFlag();
  EXPECT_EQ(Stored(a)[2], 0x02);
  EXPECT_EQ(Stored(c)[2], 0x02);
  testsupport::WhenModal<TShowIdxSetReplicationFlag>([](TShowIdxSetReplicationFlag* d) {
    d->BtnRemove->click();
  });
  view->SetExportFlag();
  EXPECT_EQ(Stored(a)[2], 0x00);

  // Positions from the clipboard: a line that is not a number, or a number
  // no line holds, is skipped.
  QApplication::clipboard()->setText(
      QString::fromStdString(std::to_string(c) + "\r\nabc\r\n999\r\n" + std::to_string(a) + "\r\n"));
  view->TagFromClipboard();
  EXPECT_EQ(view->View->SelectedCount(), 2);
  EXPECT_TRUE(view->View->IsSelected(0));
  EXPECT_FALSE(view->View->IsSelected(1));
  EXPECT_TRUE(view->View->IsSelected(2));
  EXPECT_EQ(ui_.Messages.back().text, "2 lines selected");

  // Clearing record a: its contents are zero.
  view->View->UnselectAll();
  view->View->AddToSelection(0);
  ui_.Answers.push_back(mrOk);
  view->ClearRecords();
  EXPECT_EQ(Stored(a)[49], 0);
  EXPECT_EQ(RecordHeaderOf(Stored(a).data()).RecNo, a);

  // Truncating at the second line removes b and c.
  view->View->UnselectAll();
  view->View->SelectLine(1);
  ui_.Answers.push_back(mrOk);
  view->Truncate();
  ASSERT_FALSE(ui_.Messages.empty());
  EXPECT_EQ(ui_.Messages.back().text, "¦Slettet¦Deleted¦¦ 2 ¦poster¦records");
  EXPECT_EQ(view->View->LineCount(), 1);
  std::vector<std::uint8_t> r(kSiloSize);
  EXPECT_FALSE(link_->ReadRecord(silo_.TableNo, c, 0, r.data(), kSiloSize));
}
