// The Celox grading line offscreen with a grader on loopback: program
// packets put classes on the exit rows, product lists add kg to them, every
// packet is stored in TMP, recent program packets come back at start, the
// silence check, and the test panel sending its sample packets.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <string>

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/WorkFolder.h"
#include "sorting/celox/CeloxServer.h"
#include "sorting/celox/SorteringCelox.h"
#include "testsupport/QtTestApp.h"
#include "ui/forms/Myedits.h"

namespace {

// Polls the condition and runs the Qt event loop in between, because the form's server and the
// test's sockets live in this one thread and make no progress otherwise. A condition that already
// holds returns true without handling any event; after ms milliseconds the wait gives up with
// false.
bool WaitFor(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Seven class slots of which the last three have an empty name but still an outlet (5, 6, 7), so a
// test can tell a nameless class from a row the packet does not reach.
const char* ProgramEdgeCase =
    R"({"packetType":"programPacket","programName":"Test","classWasteMetaName":"Utkast",)"
    R"("classMetaName":["42x50","45x52","50x65","65x","","",""],)"
    R"("classOutletNo":[1,2,3,4,5,6,7],"classVolumeMin":[80,100,120,160,0,0,0],)"
    R"("classVolumeMax":[99,119,159,999,0,0,0],"wasteOutletNo":12})";

// Each test gets its own form and its own temporary work folder, so stored packets and settings do
// not leak from one test to the next.
class CeloxFormTest : public ::testing::Test {
 protected:
  // The order matters: the Qt application must exist before any widget, and the work folder and
  // settings file are in place before the form is built.
  void SetUp() override {
    testsupport::TestApp();
    ASSERT_TRUE(home.isValid());
    SetWorkFolder(home.path().toStdString());
    QDir(home.path()).mkpath("TMP");
    QDir(home.path()).mkpath("CONFIG");
    // The line's settings: a free port for the grader.
    QFile cfg(home.path() + "/CONFIG/EllipsCamelon.cfg");
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    // With port 0 the system picks a free port. ECeloxPort keeps showing 0, so the tests take the
    // real number from ListeningPort().
    cfg.write("CeloxPort=0\r\n");
    cfg.close();
    // CurrentUser is global, so the level is set anew here for every test; one that lowers it does
    // not affect the next.
    CurrentUser.Level = 10;
    form = new TSorteringCelox();
    // The exit rows' kg fields, where the queue form has not made them.
    if (!form->ExitRow(1).EKg) {
      if (!form->GPrisGruppe) form->GPrisGruppe = new TMyGroup(form);
      form->CreateExitRows();
    }
  }
  // Runs before the temporary folder goes away with the fixture. A test that deletes the form
  // itself must set the pointer to null, which makes this delete do nothing.
  void TearDown() override { delete form; }

  // Runs the form's start work once more after a test has prepared files, clock or user level;
  // true means that a port is open.
  bool Start() {
    form->InitMachine();
    return form->ListeningPort() != 0;
  }
  // The client side can be connected before the form has accepted the connection, hence the second
  // wait for the form's own count. It expects exactly "1", so it suits the first grader of a test.
  bool Connect(QTcpSocket& s) {
    s.connectToHost(QHostAddress::LocalHost, form->ListeningPort());
    return s.waitForConnected(2000) && WaitFor([&] { return form->EAntTreads->text() == "1"; });
  }
  // Sends one packet and waits for its "A".
  bool Send(QTcpSocket& s, const std::string& text) {
    // On the wire a packet is its bzip2-compressed text behind a four-byte length. The tests look
    // at the form right after Send returns, so they rely on the packet having been handled by the
    // time the "A" is read.
    const std::string frame = CeloxFrame(CeloxCompress(text));
    s.write(frame.data(), qint64(frame.size()));
    s.flush();
    if (!WaitFor([&] { return s.bytesAvailable() > 0; })) return false;
    return s.readAll() == "A";
  }
  // Lists the stored packets by name. The default mask needs the underscore, so CeloxTest.txt,
  // which the test panel writes to the same folder, is not counted.
  QStringList Stored(const QString& mask = "Celox_*") const {
    return QDir(home.path() + "/TMP").entryList({mask}, QDir::Files, QDir::Name);
  }

  QTemporaryDir home;
  TSorteringCelox* form = nullptr;
};

// Start() is left out on purpose: the form that SetUp builds must already listen, fill the test
// panel's port with the real one and take packets.
TEST_F(CeloxFormTest, TheLineListensOnceOpened) {
  EXPECT_EQ(form->ECeloxPort->text(), "0");
  EXPECT_NE(form->ListeningPort(), 0);
  EXPECT_EQ(form->ETestCeloxPort->GetInt(), form->ListeningPort());
  EXPECT_EQ(form->LastPacketTime, 0);
  EXPECT_EQ(TSorteringCelox::LastOpened(), form);
  QTcpSocket grader;
  ASSERT_TRUE(Connect(grader));
  ASSERT_TRUE(Send(grader, ProgramEdgeCase));
  EXPECT_EQ(form->RowClasses[0].Name, "42x50");
  // Deleting the open form must also clear LastOpened(), or callers would be handed a dead
  // pointer.
  delete form;
  form = nullptr;
  EXPECT_EQ(TSorteringCelox::LastOpened(), nullptr);
}

TEST_F(CeloxFormTest, ProgramPacketPutsClassesOnTheRows) {
  ASSERT_TRUE(Start());
  // Rows left from an earlier, longer program must be cleared.
  for (int row = 1; row <= 26; ++row) form->RowClasses[row - 1] = TCeloxClass{"old", 9, 1, 2};
  QTcpSocket grader;
  ASSERT_TRUE(Connect(grader));
  ASSERT_TRUE(Send(grader, ProgramEdgeCase));
  // RowClasses counts from 0 and ExitRow() from 1, so class n stands in r[n - 1] and the waste row
  // 26 in r[25].
  const auto& r = form->RowClasses;
  EXPECT_EQ(r[0], (TCeloxClass{"42x50", 1, 80, 99}));
  EXPECT_EQ(r[1], (TCeloxClass{"45x52", 2, 100, 119}));
  EXPECT_EQ(r[2], (TCeloxClass{"50x65", 3, 120, 159}));
  EXPECT_EQ(r[3], (TCeloxClass{"65x", 4, 160, 999}));
  // A class without a name still takes its outlet from the packet: row 5 has outlet 5, row 6
  // outlet 6.
  for (int row = 5; row <= 7; ++row) {
    EXPECT_EQ(r[row - 1].Name, "") << row;
    EXPECT_EQ(r[row - 1].Outlet, row) << row;
  }
  // Rows 8 to 25 lie beyond the seven classes sent, so the "old" entries must be back at the
  // default value; row 26 is left out because it gets the waste name.
  for (int row = 8; row <= 25; ++row) EXPECT_EQ(r[row - 1], TCeloxClass{}) << row;
  EXPECT_EQ(r[25].Name, "Utkast");
  // What the operator sees on the exit rows.
  struct Shown {
    // Row 6 is nameless but shows its outlet "6", while row 8, outside the packet, shows a blank
    // outlet field. The volume limits appear as MachineValue1 and MachineValue2.
    int row;
    const char* name;
    const char* outlet;
    int min, max;
  } shown[] = {{1, "42x50", "1", 80, 99}, {4, "65x", "4", 160, 999}, {6, "", "6", 0, 0},
               {8, "", "", 0, 0},         {25, "", "", 0, 0}};
  for (const Shown& w : shown) {
    const TQueueExitRow& row = form->ExitRow(w.row);
    ASSERT_TRUE(row.EGr) << w.row;
    EXPECT_EQ(row.EGr->text().toStdString(), w.name) << w.row;
    // The outlet field is optional on a row, so it is compared where it exists; EGr is required.
    if (row.EOutlet) EXPECT_EQ(row.EOutlet->text().toStdString(), w.outlet) << w.row;
    EXPECT_EQ(row.MachineValue1, w.min) << w.row;
    EXPECT_EQ(row.MachineValue2, w.max) << w.row;
  }
  EXPECT_EQ(form->ExitRow(26).EGr->text(), "Utkast");
  ASSERT_EQ(Stored("Celox_programPacket_*").size(), 1);
  // Stored byte for byte, so that the line can read it again.
  QFile f(home.path() + "/TMP/" + Stored("Celox_programPacket_*")[0]);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(), ProgramEdgeCase);
}

TEST_F(CeloxFormTest, EscapedLettersInAnyCaseShowTheLetter) {
  // The first two texts hold JSON escapes with the hex digits in mixed case, the third the raw
  // Windows-1252 bytes E5 and D8. All three must end as the same UTF-8 name.
  for (const char* waste : {"Sm\\u00e5 og \\u00D8vrig", "Sm\\u00E5 og \\u00d8vrig",
                            "Sm\xE5 og \xD8vrig"}) {
    form->HandleMsg(std::string("{\"packetType\":\"programPacket\",\"classWasteMetaName\":\"") +
                        waste + "\"}",
                    false);
    EXPECT_EQ(form->RowClasses[25].Name, "Små og Øvrig") << waste;
  }
}

TEST_F(CeloxFormTest, ProductListsAddGramsAsKgToTheRows) {
  ASSERT_TRUE(Start());
  QTcpSocket grader;
  ASSERT_TRUE(Connect(grader));
  struct Step {
    // The numbers are the kg expected in total after the packet, not what it adds, and waste means
    // row 26. In the first step class 1 occurs twice, so row 1 gets 200 + 300 g = 0.5 kg; the last
    // step adds 1500 g and brings it to 2.0.
    const char* packet;
    double waste, row1, row3, row25;
  } steps[] = {
      {R"({"packetType":"product_list","total_prod":4,"volume":[100,200,300,400],"class":[0,1,1,3],"outlet":[12,1,1,3]})",
       0.1, 0.5, 0.4, 0},
      // Classes 26 and -1 add nothing; 25 is the last class row.
      {R"({"packetType":"product_list","total_prod":3,"volume":[700,800,250],"class":[26,-1,25]})",
       0.1, 0.5, 0.4, 0.25},
      // total_prod 0 leaves the rows as they are, whatever the volumes say.
      {R"({"packetType":"product_list","total_prod":0,"volume":[1000,1000],"class":[1,3]})",
       0.1, 0.5, 0.4, 0.25},
      // The rows accumulate packet after packet.
      {R"({"packetType":"product_list","total_prod":2,"volume":[1500,50],"class":[1,0]})",
       0.15, 2.0, 0.4, 0.25},
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(Send(grader, s.packet)) << s.packet;
    // Class 0 is booked on row 26, the others on the row of their own number. Kg are sums of
    // floating-point numbers, hence the small tolerance.
    EXPECT_NEAR(form->ExitKg(26), s.waste, 1e-9) << s.packet;
    EXPECT_NEAR(form->ExitKg(1), s.row1, 1e-9) << s.packet;
    EXPECT_NEAR(form->ExitKg(3), s.row3, 1e-9) << s.packet;
    EXPECT_NEAR(form->ExitKg(25), s.row25, 1e-9) << s.packet;
    EXPECT_NEAR(form->ExitKg(2), 0, 1e-9) << s.packet;
  }
  // All four lists are stored, including the one with total_prod 0 that left the rows alone.
  EXPECT_EQ(Stored("Celox_product_list_*").size(), 4);
}

// The packet type becomes part of a file name. A type with path characters and a packet without
// any type are both stored as "unknown", which gives two such files among the four.
TEST_F(CeloxFormTest, EveryPacketIsStoredUnderASafeName) {
  ASSERT_TRUE(Start());
  QTcpSocket grader;
  ASSERT_TRUE(Connect(grader));
  for (const char* text :
       {R"({"packetType":"UtilizationInfo","util":[1,2]})", R"({"packetType":"../../CONFIG/x"})",
        R"({"packetType":"nySort"})", R"({"lane":1})"})
    ASSERT_TRUE(Send(grader, text)) << text;
  // Not a JSON object: answered, dropped, not stored.
  ASSERT_TRUE(Send(grader, "packetType: product_list"));
  const QStringList stored = Stored();
  ASSERT_EQ(stored.size(), 4) << stored.join(",").toStdString();
  EXPECT_EQ(Stored("Celox_UtilizationInfo_*").size(), 1);
  EXPECT_EQ(Stored("Celox_nySort_*").size(), 1);
  EXPECT_EQ(Stored("Celox_unknown_*").size(), 2);
  EXPECT_FALSE(QFile::exists(home.path() + "/CONFIG/x"));
  // The name is made of type, date, time to the minute and four digits; the digits can keep
  // packets of the same minute apart.
  for (const QString& name : stored)
    EXPECT_TRUE(QRegularExpression(R"(^Celox_\w+_\d{4}-\d\d-\d\d \d\d-\d\d_\d{4}$)")
                    .match(name)
                    .hasMatch())
        << name.toStdString();
  // The time is a day number and 0 means no packet yet, so any real date is far above 100.
  EXPECT_GT(form->LastPacketTime, 100);
}

TEST_F(CeloxFormTest, RecentProgramPacketsAreAppliedAtStart) {
  const QString tmp = home.path() + "/TMP/";
  // Writes a program packet whose waste name and single class name show which file was applied.
  // The ASSERTs leave just this lambda when they fail, not the whole test.
  auto write = [&](const QString& name, const std::string& waste, int hoursAgo) {
    QFile f(tmp + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(
        "{\"packetType\":\"programPacket\",\"classWasteMetaName\":\"" + waste +
        "\",\"classMetaName\":[\"" + waste + " 1\"],\"classOutletNo\":[7]}"));
    f.close();
    // The time is set after the content has been written and closed, since writing would change it
    // again. ReadWrite reopens the file without emptying it, and setFileTime needs an open file.
    const QDateTime when = QDateTime::currentDateTime().addSecs(-3600 * hoursAgo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
  };
  write("Celox_programPacket_2026-01-01 08-00_0001", "Gammel", 5);   // too old
  write("Celox_programPacket_2026-01-01 09-00_0002", "Forrige", 3);
  write("Celox_programPacket_2026-01-01 10-00_0003", "Siste", 1);    // the newest decides
  // This file holds a program text as well, so its name alone marks it as something not to apply.
  write("Celox_product_list_2026-01-01 10-00_0004", "Ikke program", 1);
  ASSERT_TRUE(Start());
  EXPECT_EQ(form->RowClasses[25].Name, "Siste");
  // The packet has no volume lists, so both limits count as 0.
  EXPECT_EQ(form->RowClasses[0], (TCeloxClass{"Siste 1", 7, 0, 0}));
  EXPECT_EQ(form->RowClasses[1], TCeloxClass{});
  // Applied without storing them again; the packet time counts.
  EXPECT_EQ(Stored().size(), 4);
  EXPECT_GT(form->LastPacketTime, 100);
}

// The age is taken from the modification time set below. Files of two days or more whose name
// begins with "Celox" go, CeloxTest.txt included; today's packet and a file with another prefix
// stay.
TEST_F(CeloxFormTest, PacketsBeforeYesterdayAreDeleted) {
  const QString tmp = home.path() + "/TMP/";
  struct Case {
    const char* name;
    int daysAgo;
    bool kept;
  } cases[] = {
      {"Celox_product_list_2026-01-01 10-00_0001", 3, false},
      {"Celox_programPacket_2026-01-01 10-00_0002", 2, false},
      {"CeloxTest.txt", 5, false},
      {"Celox_programPacket_2026-01-03 10-00_0003", 0, true},
      {"Other_2026-01-01 10-00_0004", 5, true},
  };
  for (const Case& c : cases) {
    QFile f(tmp + c.name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{}");
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-c.daysAgo),
                              QFileDevice::FileModificationTime));
  }
  EXPECT_EQ(form->DeleteOldPackets(), 3);
  for (const Case& c : cases) EXPECT_EQ(QFile::exists(tmp + c.name), c.kept) << c.name;
}

// With nothing to apply the count is 0 and LastPacketTime stays 0, which keeps the silence check
// at rest.
TEST_F(CeloxFormTest, NoRecentProgramLeavesTheRows) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(form->ReapplyRecentPrograms(), 0);
  EXPECT_EQ(form->RowClasses[0], TCeloxClass{});
  EXPECT_EQ(form->LastPacketTime, 0);
}

TEST_F(CeloxFormTest, SilenceAfterAPacketReopensTheServer) {
  double now = 46000.25;
  // The form reads the time through this reference, so adding to now moves its clock without
  // waiting. The unit is days: 40.0 / 86400 is 40 seconds.
  form->SetClock([&] { return now; });
  ASSERT_TRUE(Start());
  const quint16 port = form->ListeningPort();
  QTcpSocket grader;
  ASSERT_TRUE(Connect(grader));
  now += 3600.0 / 86400;  // an hour without any packet since the start
  EXPECT_FALSE(form->CheckSilence());
  ASSERT_TRUE(Send(grader, R"({"packetType":"UtilizationInfo"})"));
  EXPECT_EQ(form->LastPacketTime, now);
  now += 40.0 / 86400;
  EXPECT_FALSE(form->CheckSilence());
  // Now 45 seconds have passed since the packet; 40 were still accepted, so the limit lies in
  // between. The server then drops the grader and opens again on the same port, although the
  // setting is 0.
  now += 5.0 / 86400;
  EXPECT_TRUE(form->CheckSilence());
  EXPECT_TRUE(WaitFor([&] { return grader.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_EQ(form->EAntTreads->text(), "0");
  EXPECT_EQ(form->ListeningPort(), port);
}

TEST_F(CeloxFormTest, SecondGraderIsRefusedAndNotedInTheTestMemo) {
  ASSERT_TRUE(Start());
  QTcpSocket first, second;
  ASSERT_TRUE(Connect(first));
  form->MemoCeloxText->setPlainText("earlier text");
  // Connects directly instead of through Connect(), because this socket is expected to be closed
  // again while the count stays at the first grader.
  second.connectToHost(QHostAddress::LocalHost, form->ListeningPort());
  EXPECT_TRUE(WaitFor([&] { return second.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_EQ(form->EAntTreads->text(), "1");
  // New notes go on top, above the text already there.
  EXPECT_EQ(form->MemoCeloxText->toPlainText(), "Connection refused\nearlier text");
}

TEST_F(CeloxFormTest, SettingsCarryPortAndAdmittedHosts) {
  TIniFile in = TIniFile::CreateFromText("CeloxPort=5010\r\nCeloxAllowedHosts=192.0.2.7, 10.0.0.5\r\n");
  form->ReadMachineSettings(in);
  EXPECT_EQ(form->ECeloxPort->text(), "5010");
  EXPECT_EQ(form->ECeloxAllowedHosts->text(), "192.0.2.7, 10.0.0.5");
  EXPECT_TRUE(form->Server->IsAllowed(QHostAddress("10.0.0.5")));
  // Once hosts are listed, the local machine is admitted only if it is among them; with empty
  // settings, further down, it is admitted again.
  EXPECT_FALSE(form->Server->IsAllowed(QHostAddress("127.0.0.1")));
  TIniFile out = TIniFile::CreateEmpty();
  form->ECeloxPort->setText("5020");
  // Writing the settings also carries the edited port over to the test panel, which would
  // otherwise keep sending to 5010.
  form->WriteMachineSettings(out);
  EXPECT_EQ(out.GetInt("CeloxPort", 0), 5020);
  EXPECT_EQ(out.GetStr("CeloxAllowedHosts", ""), "192.0.2.7, 10.0.0.5");
  EXPECT_EQ(form->ETestCeloxPort->text(), "5020");
  TIniFile empty = TIniFile::CreateEmpty();
  form->ReadMachineSettings(empty);
  EXPECT_EQ(form->ECeloxPort->GetInt(), CeloxDefaultPort);
  EXPECT_TRUE(form->Server->IsAllowed(QHostAddress("127.0.0.1")));
}

TEST_F(CeloxFormTest, TestPanelSendsItsSamplesToTheLine) {
  ASSERT_TRUE(Start());
  EXPECT_FALSE(form->GSocketTest->isHidden());
  EXPECT_EQ(form->ETestCeloxIP->text(), "127.0.0.1");
  EXPECT_EQ(form->ETestCeloxPort->GetInt(), form->ListeningPort());
  // One button picks the sample, the next sends it over a real connection to the form's own port,
  // so the result arrives through the event loop and has to be waited for.
  form->BtnProgram->click();
  form->BtnTestCelox->click();
  ASSERT_TRUE(WaitFor([&] { return form->RowClasses[0].Name == "65x"; }));
  EXPECT_EQ(form->RowClasses[9].Name, "Små");
  EXPECT_EQ(form->RowClasses[25].Name, "Utkast");
  EXPECT_EQ(form->EAntTreads->text(), "1");
  form->BtnProduktList->click();
  form->BtnTestCelox->click();
  // Row 1 starts at 0 kg, so a positive value shows that the product list has been booked; the
  // other rows are then read without a further wait.
  ASSERT_TRUE(WaitFor([&] { return form->ExitKg(1) > 0; }));
  EXPECT_NEAR(form->ExitKg(1), 0.32, 1e-9);
  EXPECT_NEAR(form->ExitKg(2), 0.51, 1e-9);
  EXPECT_NEAR(form->ExitKg(26), 0.15, 1e-9);
  EXPECT_TRUE(QFile::exists(home.path() + "/TMP/CeloxTest.txt"));
  form->BtnClr->click();
  EXPECT_TRUE(form->MemoCeloxText->toPlainText().isEmpty());
  form->BtnCloseSocket->click();
  EXPECT_TRUE(WaitFor([&] { return form->EAntTreads->text() == "0"; }));
}

TEST_F(CeloxFormTest, TestPanelOnlyForLevelTen) {
  // Changed after SetUp but before Start(), which is early enough for the panel to be hidden.
  CurrentUser.Level = 9;
  ASSERT_TRUE(Start());
  EXPECT_TRUE(form->GSocketTest->isHidden());
}

TEST_F(CeloxFormTest, ReplayFromTestFolderStopsAtTheStopPosition) {
  QDir(home.path()).mkpath("TEST");
  for (int k = 1; k <= 4; ++k) {
    QFile f(home.path() + QString("/TEST/p%1").arg(k));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString(R"({"packetType":"programPacket","classWasteMetaName":"W%1"})").arg(k).toUtf8());
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Spaces the files one second apart, 9 to 6 seconds old, so that p1 to p4 have the same order
    // by time as by name.
    f.setFileTime(QDateTime::currentDateTime().addSecs(k - 10), QFileDevice::FileModificationTime);
  }
  form->EAutoFilStartNr->setText("2");
  form->EAutoFilStoppNr->setText("4");
  form->EAutoInterval->setText("0");
  form->CAutoRead->click();
  // An interval of 0 is replaced by 1000 when the replay is switched on.
  EXPECT_EQ(form->EAutoInterval->text(), "1000");
  ASSERT_TRUE(form->CAutoRead->isChecked());
  form->BtnSendTestProgramData->click();  // file 2
  EXPECT_EQ(form->RowClasses[25].Name, "W2");
  form->BtnSendTestProgramData->click();  // file 3
  EXPECT_EQ(form->RowClasses[25].Name, "W3");
  // The start position moves on with each file and the stop position itself is not sent: from 2 to
  // 4 means files 2 and 3, so W3 stays on the waste row.
  form->BtnSendTestProgramData->click();  // position 4: stop
  EXPECT_FALSE(form->CAutoRead->isChecked());
  EXPECT_EQ(form->EAutoFilStartNr->text(), "4");
  EXPECT_EQ(form->RowClasses[25].Name, "W3");
  EXPECT_TRUE(Stored().isEmpty()) << "replayed packets are not stored";
}

}  // namespace
