// Replication between two real StandInServers on this machine: the run
// form starts a run, shows its six steps and moves a changed record both
// ways; a run can be stopped; the settings form reads and writes
// "Replication.cfg" in its order and keeps the keys it does not edit.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/SystemFormat.h"
#include "foundation/net/dBLink.h"
#include "shell/admin/uTransferForm.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Felles1.h"

namespace {

const std::string kPassword = "Repl-Pw-9";
// The stand-in's table "Silo" (204-byte records) is the third table each
// server registers; both servers bind the same catalogue.
constexpr std::int32_t kSiloSize = 204;

using testsupport::Settle;

// Server A is the session's own (its link dBLink); server B, the peer, is
// started first with a link of its own.
class ReplicationForms : public testsupport::AdminSession {
 protected:
  ReplicationForms() { AdminPassword = kPassword; }

  void SetUp() override {
    ASSERT_EQ(b_.StartWithAdminLink(kPassword, socketB_, linkB_), "");
    AdminSession::SetUp();
    if (HasFatalFailure()) return;
    siloA_ = TableNo(*linkA_, "Silo");
    siloB_ = TableNo(*linkB_, "Silo");
    ASSERT_GT(siloA_, 0);
    ASSERT_GT(siloB_, 0);
  }

  void BeforeClose() override {
    linkB_.reset();
    socketB_.reset();
  }

  // The number a server gives a table, through its binding request.
  static std::int32_t TableNo(TLink& Link, const std::string& Name) {
    std::string names = Name + "\r\n";
    if (!Link.BindTables(names)) return 0;
    const std::vector<std::string> lines = SplitTextLines(names);
    return lines.empty() ? 0 : std::atoi(lines[0].c_str());
  }

  std::string WriteSilo(TLink& Link, std::int32_t Table, std::int32_t Fp, char Fill) {
    std::string rec(kSiloSize, '\0');
    if (Fp > 0) Link.ReadRecord(Table, Fp, 1, rec.data(), kSiloSize);
    rec[0] = 1;
    std::memset(rec.data() + 60, Fill, 40);
    EXPECT_TRUE(Link.WriteRecord(Table, rec.data(), kSiloSize, 1));
    return Read(Link, Table, Fp > 0 ? Fp : 1);
  }

  static std::string Read(TLink& Link, std::int32_t Table, std::int32_t Fp) {
    std::string rec(kSiloSize, '\0');
    if (!Link.ReadRecord(Table, Fp, 0, rec.data(), kSiloSize)) return {};
    return rec;
  }

  void WriteConfig(const std::string& Extra = {}) {
    ASSERT_TRUE(linkA_->WriteServerConfig(
        "Replication.cfg", "ReplicateName1=Office\r\nStdOption1=-all\r\nDestID1=7\r\n"
                           "StandInPeerFolder=" + b_.DataFolder() + "\r\n" + Extra));
  }

  // Ticks the form until its button leaves "STOPP".
  static void RunToEnd(TTransferForm& Form) {
    for (int i = 0; i < 20 && Form.BtnGo->isEnabled(); ++i) Form.Timer1Timer();
  }

  testsupport::FixedFormat format_{','};
  testsupport::StandIn& a_ = server_;
  std::unique_ptr<TLink>& linkA_ = link_;
  testsupport::StandIn b_;
  std::unique_ptr<TClientSocket> socketB_;
  std::unique_ptr<TLink> linkB_;
  std::int32_t siloA_ = 0, siloB_ = 0;
};

TEST_F(ReplicationForms, RunMovesChangedRecordsBothWays) {
  WriteConfig();
  const std::string mine = WriteSilo(*linkA_, siloA_, 0, 'A');
  ASSERT_FALSE(mine.empty());
  ASSERT_TRUE(Read(*linkB_, siloB_, 1).empty());

  auto* form = new TTransferForm(nullptr);
  form->show();
  ASSERT_EQ(form->ComboReplikasjonType->count(), 4);
  EXPECT_EQ(form->ComboReplikasjonType->itemText(0).toStdString(), "Office");
  form->BtnGo->click();
  EXPECT_EQ(form->BtnGo->text().toStdString(), "STOPP");
  EXPECT_EQ(form->RunOptions(), "-all");
  form->Timer1Timer();
  EXPECT_EQ(form->LServer->text().toStdString().rfind("Connecting ", 0), 0u);
  RunToEnd(*form);
  EXPECT_EQ(form->BtnGo->text().toStdString(), "DONE");
  for (int s = 1; s <= 6; ++s) EXPECT_TRUE(form->StepDone(s)) << s;
  EXPECT_EQ(form->LFilesArchived->text().toStdString(), "1 Files");
  EXPECT_EQ(form->LFilesImported->text().toStdString(), "No files");
  // The record is now on the other system, byte for byte.
  EXPECT_EQ(Read(*linkB_, siloB_, 1), mine);

  // A change made on the other system comes back with the next run.
  const std::string theirs = WriteSilo(*linkB_, siloB_, 1, 'B');
  ASSERT_NE(theirs, mine);
  auto* second = new TTransferForm(nullptr);
  second->show();
  second->BtnGo->click();
  RunToEnd(*second);
  EXPECT_EQ(second->BtnGo->text().toStdString(), "DONE");
  EXPECT_EQ(Read(*linkA_, siloA_, 1), theirs);
  EXPECT_EQ(second->LFilesArchived->text().toStdString(), "No files");
  EXPECT_GT(second->ListBox1->count(), 0);

  // Nothing changed since: a third run moves nothing.
  auto* third = new TTransferForm(nullptr);
  third->show();
  third->BtnGo->click();
  RunToEnd(*third);
  EXPECT_EQ(third->LFilesImported->text().toStdString(), "No files");
  EXPECT_EQ(third->LFilesArchived->text().toStdString(), "No files");
}

TEST_F(ReplicationForms, ARunCanBeStopped) {
  WriteConfig();
  WriteSilo(*linkA_, siloA_, 0, 'S');
  auto* form = new TTransferForm(nullptr);
  form->show();
  form->BtnGo->click();
  form->Timer1Timer();  // connecting
  // A second click on a running replication asks, then stops it.
  std::string question, notice;
  testsupport::WhenModal<TMessageForm>([&](TMessageForm* Dlg) {
    question = Dlg->MessageLabel()->text().toStdString();
    testsupport::WhenModal<TMessageForm>([&](TMessageForm* D2) {
      notice = D2->MessageLabel()->text().toStdString();
      D2->done(mrOk);
    });
    Dlg->done(mrYes);
  });
  form->BtnGo->click();
  EXPECT_NE(question.find("Replication already running"), std::string::npos) << question;
  EXPECT_EQ(notice, "Restart and check");
  RunToEnd(*form);
  EXPECT_EQ(form->BtnGo->text().toStdString(), "ABORTED");
  EXPECT_FALSE(form->StepDone(6));
  // Nothing reached the other system.
  EXPECT_TRUE(Read(*linkB_, siloB_, 1).empty());
}

TEST_F(ReplicationForms, RefusedWithoutAPeer) {
  // No "Replication.cfg": the server says why; the form shows it.
  auto* form = new TTransferForm(nullptr);
  form->show();
  EXPECT_EQ(form->ComboReplikasjonType->itemText(0).toStdString(), "Default replication");
  EXPECT_EQ(form->ComboReplikasjonType->itemText(1).toStdString(), "");
  std::string shown;
  testsupport::WhenModal<TMessageForm>([&](TMessageForm* Dlg) {
    shown = Dlg->MessageLabel()->text().toStdString();
    Dlg->done(mrOk);
  });
  form->BtnGo->click();
  EXPECT_EQ(shown, "Replication is not set up");
  EXPECT_FALSE(form->StartedRun());
}

TEST_F(ReplicationForms, SettingsFormRoundTrip) {
  WriteConfig("KL2=0,25\r\nReplicateType2=1\r\nReplicateType3=3\r\nOption2=-x\r\n"
              "ReplicateName2=Office\r\n");
  {
    TTransferSettings2 form;
    form.SetFreeOnClose(false);
    form.show();
    EXPECT_EQ(form.EServerIP->text().toStdString(), "0.0.0.0");
    EXPECT_EQ(form.EServerPort->text().toStdString(), "5101");
    EXPECT_EQ(form.EReplicateName[0]->text().toStdString(), "Office");
    EXPECT_EQ(form.T[1]->text().toStdString(), "06:00");
    EXPECT_EQ(form.CB[1]->currentText().toStdString(), "Office");
    // Type 3 has no name: the empty entry.
    EXPECT_EQ(form.CB[2]->currentText().toStdString(), "");
    EXPECT_EQ(form.EOption[1]->text().toStdString(), "-x");
    // Choices: the two non-blank names and the empty entry.
    EXPECT_EQ(form.CB[0]->count(), 3);
    form.EServerIP->setText("10.0.0.9");
    form.EReplicateName[3]->setText("Night");
    form.RebuildChoices();
    form.CB[4]->setCurrentIndex(form.CB[4]->findText("Night"));
    form.T[4]->SetTime(0.5);
    ASSERT_TRUE(form.Save());
  }
  std::string text;
  ASSERT_TRUE(linkA_->ReadServerConfig("Replication.cfg", text));
  const std::vector<std::string> lines = SplitTextLines(text);
  ASSERT_GE(lines.size(), 2u + 12 + 51);
  EXPECT_EQ(lines[0], "ServerIP=10.0.0.9");
  EXPECT_EQ(lines[1], "ServerPort=5101");
  EXPECT_EQ(lines[2], "ReplicateName1=Office");
  EXPECT_EQ(lines[3], "ReplicateName2=Office");
  EXPECT_EQ(lines[5], "ReplicateName4=Night");
  EXPECT_EQ(lines[6], "StdOption1=-all");
  EXPECT_EQ(lines[10], "DestID1=7");
  EXPECT_EQ(lines[14].rfind("KL1=", 0), 0u);
  EXPECT_EQ(lines[18].substr(0, 4), "KL5=");
  // Two types of the same name: the row is saved with the higher number.
  EXPECT_EQ(lines[14 + 17 + 1], "ReplicateType2=2");
  EXPECT_EQ(lines[14 + 17 + 2], "ReplicateType3=0");
  EXPECT_EQ(lines[14 + 17 + 4], "ReplicateType5=4");
  EXPECT_EQ(lines[14 + 34 + 1], "Option2=-x");
  // The key of the stand-in's peer is kept.
  EXPECT_NE(text.find("StandInPeerFolder=" + b_.DataFolder()), std::string::npos);
}

// A port pasted with a letter in it is no port: OK reports it with the text
// kept and the focus on the field, the form stays and the server keeps its
// settings; a port typed key by key takes only digits.
TEST_F(ReplicationForms, APortThatIsNoNumberIsRefusedAndNothingIsWritten) {
  WriteConfig("ServerPort=5101\r\n");
  std::string before;
  ASSERT_TRUE(linkA_->ReadServerConfig("Replication.cfg", before));
  TTransferSettings2 form;
  form.SetFreeOnClose(false);
  form.show();
  form.activateWindow();
  Settle();
  form.EServerPort->setFocus();
  form.EServerPort->selectAll();
  QTest::keyClicks(form.EServerPort, "6o2-");
  EXPECT_EQ(form.EServerPort->text().toStdString(), "62");
  testsupport::PasteOver(form.EServerPort, "51O1");
  ui_.Messages.clear();
  QTest::mouseClick(form.BtnOK, Qt::LeftButton);
  Settle();
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text, "Not valid number 51O1");
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.focusWidget(), form.EServerPort);
  EXPECT_EQ(form.EServerPort->text().toStdString(), "51O1");
  std::string after;
  ASSERT_TRUE(linkA_->ReadServerConfig("Replication.cfg", after));
  EXPECT_EQ(after, before);
}

}  // namespace
