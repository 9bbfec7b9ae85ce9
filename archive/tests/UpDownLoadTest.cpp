// The upload and download dialogs against a real StandInServer: files of
// several blocks go up and come back byte for byte, runs are stopped in the
// middle, a download that fails or is stopped keeps the earlier copy of its
// file, refused paths end the run, and the administrator's password gates
// the start button.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive/UpDownLoad.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"
#include "testsupport/AdminSession.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/StandIn.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Felles1.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace fs = std::filesystem;

const std::string kAdminPassword = "Admin-Pw-7";

// Bytes that differ from block to block (a shifted block would show).
std::string Pattern(std::size_t size) {
  std::string s(size, '\0');
  std::uint32_t x = 2463534242u;
  for (std::size_t i = 0; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    s[i] = static_cast<char>(x & 0xff);
  }
  return s;
}

// The names of the files in a local folder, sorted.
std::vector<std::string> FilesIn(const std::string& Folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(Folder, ec)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Closes a dialog still open after five seconds, so that no test hangs.
void Watchdog(TUpDownLoadBase* dialog) {
  QTimer::singleShot(5000, dialog, [dialog] {
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the dialog did not end by itself";
      dialog->BtnStop->click();
      dialog->close();
    }
  });
}

// An administrator logged in to a fresh stand-in, with no tables bound.
class UpDownLoad : public testsupport::AdminSession {
 protected:
  UpDownLoad() { AdminPassword = kAdminPassword; }

  // The server's copy of a file of its file area ('\' separated).
  std::string ServerFile(const std::string& rel) const {
    std::string p = rel;
    for (char& c : p)
      if (c == '\\') c = '/';
    return server_.DataFolder() + "/" + p;
  }

  // Stops a run from the progress bar once it has moved past the first
  // step, as a user's click on the stop button between blocks.
  static void StopAfterFirstStep(TUpDownLoadBase& dlg) {
    QObject::connect(dlg.ProgressBar1, &QProgressBar::valueChanged, &dlg, [&dlg](int value) {
      if (value > 0 && dlg.Running() && !dlg.Stopped()) dlg.BtnStop->click();
    });
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Local paths

TEST(UpDownLoadPaths, NamesFromTheServerStayInTheirFolder) {
  std::string path;
  EXPECT_TRUE(LocalFileInFolder("/w/DOC", "Brev 1.pdf", path));
  EXPECT_EQ(path, "/w/DOC/Brev 1.pdf");
  EXPECT_TRUE(LocalFileInFolder("/w/DOC/", "..pdf", path));  // dots inside a name are fine
  EXPECT_EQ(path, "/w/DOC/..pdf");
  const std::vector<std::string> bad_names = {"",         ".",         "..",
                                             "../x.pdf", "..\\x.pdf", "sub/x.pdf",
                                             "/etc/passwd", std::string("a\0b", 3)};
  for (const std::string& bad : bad_names) {
    EXPECT_FALSE(LocalFileInFolder("/w/DOC", bad, path)) << bad;
    EXPECT_EQ(path, "") << bad;
  }
  EXPECT_TRUE(LocalPathLeavesFolder("/w/DOC/../x"));
  EXPECT_TRUE(LocalPathLeavesFolder("../x"));
  EXPECT_TRUE(LocalPathLeavesFolder("/w/DOC/.."));
  EXPECT_FALSE(LocalPathLeavesFolder("/w/DOC/..x/y..z"));
  EXPECT_FALSE(LocalPathLeavesFolder("/w/DOC/a.pdf"));
}

// ---------------------------------------------------------------------------
// Round trip

TEST_F(UpDownLoad, FileOfSeveralBlocksGoesUpAndComesBackIdentical) {
  const std::string bytes = Pattern(100000);  // three whole blocks and a part
  const std::string local = work_.file("DOC/sample.bin");
  WriteFile(local, bytes);

  TUpLoadFile up(nullptr, "DOCS\\sample.bin", local, "Sample", false, true);
  EXPECT_EQ(up.Caption(), "Upload " + work_.file("DOC/"));
  Watchdog(&up);
  EXPECT_EQ(up.ShowModal(), mrOk);
  EXPECT_TRUE(up.Done());
  EXPECT_EQ(up.ProgressBar1->value(), up.ProgressBar1->maximum());
  EXPECT_EQ(up.ProgressBar1->maximum(), 100000);
  EXPECT_EQ(up.LFn->text().toStdString(), "Done ......");
  ASSERT_EQ(ReadFile(ServerFile("DOCS\\sample.bin")), bytes);
  // The server's copy carries the local file's date.
  EXPECT_NEAR(FileModifiedTime(ServerFile("DOCS\\sample.bin")), FileModifiedTime(local),
              1.0 / 86400);

  // Back into a read-only file of older content, which is overwritten.
  const std::string back = work_.file("TMP/back.bin");
  WriteFile(back, "old content that is longer than nothing");
  ASSERT_TRUE(SetReadOnlyFlag(back, true));
  struct timeval times[2] = {{1600000000, 0}, {1600000000, 0}};  // 13 Sep 2020
  ASSERT_EQ(::utimes(ServerFile("DOCS\\sample.bin").c_str(), times), 0);
  const double serverDate = FileModifiedTime(ServerFile("DOCS\\sample.bin"));

  TDownLoadFile down(nullptr, "DOCS\\sample.bin", back, "", true, true);
  EXPECT_EQ(down.Caption(), "Download DOCS\\sample.bin");
  Watchdog(&down);
  EXPECT_EQ(down.ShowModal(), mrOk);
  EXPECT_TRUE(down.Done());
  EXPECT_FALSE(down.Missing());
  EXPECT_EQ(down.ProgressBar1->maximum(), 4);
  EXPECT_EQ(down.ProgressBar1->value(), 4);
  EXPECT_EQ(ReadFile(back), bytes);
  EXPECT_NEAR(FileModifiedTime(back), serverDate, 1.0 / 86400);
}

TEST_F(UpDownLoad, ExactMultipleOfTheBlockAndEmptyFiles) {
  testsupport::MessageAnswerer boxes;
  const std::string bytes = Pattern(2 * 32768);
  const std::string local = work_.file("DOC/two.bin");
  WriteFile(local, bytes);
  TUpLoadFile up(nullptr, "DOCS\\two.bin", local, "", false, true);
  Watchdog(&up);
  EXPECT_EQ(up.ShowModal(), mrOk);
  EXPECT_EQ(ReadFile(ServerFile("DOCS\\two.bin")), bytes);

  TDownLoadFile down(nullptr, "DOCS\\two.bin", work_.file("TMP/two.bin"), "", true, true);
  Watchdog(&down);
  EXPECT_EQ(down.ShowModal(), mrOk);
  EXPECT_EQ(ReadFile(work_.file("TMP/two.bin")), bytes);

  // An empty file sends no block and is done at once.
  const std::string empty = work_.file("DOC/empty.bin");
  WriteFile(empty, "");
  TUpLoadFile none(nullptr, "DOCS\\empty.bin", empty, "", false, true);
  Watchdog(&none);
  EXPECT_EQ(none.ShowModal(), mrOk);
  EXPECT_TRUE(none.Done());
  EXPECT_TRUE(boxes.texts.empty());
}

// ---------------------------------------------------------------------------
// Stopping

TEST_F(UpDownLoad, StopInTheMiddleEndsTheUploadAfterTheCurrentBlock) {
  const std::string bytes = Pattern(5 * 32768 + 10);
  const std::string local = work_.file("DOC/big.bin");
  WriteFile(local, bytes);
  TUpLoadFile up(nullptr, "DOCS\\big.bin", local, "", false, true);
  StopAfterFirstStep(up);
  Watchdog(&up);
  EXPECT_EQ(up.ShowModal(), mrCancel);
  EXPECT_FALSE(up.Done());
  // One block went; nothing after it.
  EXPECT_EQ(FileByteSize(ServerFile("DOCS\\big.bin")), 32768);
  EXPECT_TRUE(up.BtnStart->isEnabled());
  EXPECT_FALSE(up.BtnStop->isEnabled());
}

TEST_F(UpDownLoad, StopInTheMiddleEndsTheDownloadAndStartRunsAgainFromTheStart) {
  const std::string bytes = Pattern(4 * 32768);
  WriteFile(ServerFile("DOCS\\four.bin"), bytes);
  const std::string local = work_.file("TMP/four.bin");
  const std::string earlier = "the copy fetched last week";
  WriteFile(local, earlier);

  TDownLoadFile down(nullptr, "DOCS\\four.bin", local, "", true, false);
  StopAfterFirstStep(down);
  bool stopped = false;
  // After the stopped run the dialog stays open: the user starts again,
  // then closes it.
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!down.isVisible() || down.Running()) return;
    if (!stopped && down.Stopped()) {
      stopped = true;
      // The stopped run left the earlier copy as it was, and nothing beside it.
      EXPECT_EQ(ReadFile(local), earlier);
      EXPECT_EQ(FilesIn(work_.file("TMP")), std::vector<std::string>{"four.bin"});
      QObject::disconnect(down.ProgressBar1, nullptr, &down, nullptr);
      down.BtnStart->click();  // a whole new run
      return;
    }
    if (stopped && down.Done()) down.BtnClose->click();
  });
  poll.start();
  Watchdog(&down);
  EXPECT_EQ(down.ShowModal(), mrOk);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(ReadFile(local), bytes);
  EXPECT_EQ(FilesIn(work_.file("TMP")), std::vector<std::string>{"four.bin"});
}

TEST_F(UpDownLoad, OnlyADownloadThatGotEveryBlockReplacesTheEarlierCopy) {
  const std::string bytes = Pattern(4 * 32768 + 100);
  struct Case {
    const char* name;
    bool earlierCopy;
    // What happens once the first block has arrived: the user stops the
    // run, or the server's file goes away (the next block fails).
    enum { Nothing, Stop, ServerFileGone } midway;
    std::int32_t result;
    const char* box;  // the error box shown, "" when none
  };
  const std::vector<Case> cases = {
      {"stopped halfway", true, Case::Stop, mrCancel, ""},
      {"failing midway", true, Case::ServerFileGone, mrCancel, "Error downloading block no 1 of 5"},
      {"failing midway, no earlier copy", false, Case::ServerFileGone, mrCancel,
       "Error downloading block no 1 of 5"},
      {"complete", true, Case::Nothing, mrOk, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::MessageAnswerer boxes;
    fs::remove_all(work_.file("DOC"));
    WriteFile(ServerFile("DOCS\\report.pdf"), bytes);
    const std::string local = work_.file("DOC/report.pdf");
    const std::string earlier = "%PDF-1.4 the earlier copy\n" + Pattern(5000);
    double earlierDate = 0;
    if (c.earlierCopy) {
      WriteFile(local, earlier);
      struct timeval times[2] = {{1500000000, 0}, {1500000000, 0}};
      ASSERT_EQ(::utimes(local.c_str(), times), 0);
      earlierDate = FileModifiedTime(local);
    } else {
      fs::create_directories(work_.file("DOC"));
    }

    TDownLoadFile down(nullptr, "DOCS\\report.pdf", local, "", true, true);
    QObject::connect(down.ProgressBar1, &QProgressBar::valueChanged, &down, [&](int value) {
      if (value != 1 || !down.Running()) return;
      if (c.midway == Case::Stop) down.BtnStop->click();
      if (c.midway == Case::ServerFileGone) fs::remove(ServerFile("DOCS\\report.pdf"));
    });
    Watchdog(&down);
    EXPECT_EQ(down.ShowModal(), c.result);
    EXPECT_EQ(down.Done(), c.result == mrOk);
    if (*c.box) {
      ASSERT_EQ(boxes.texts.size(), 1u);
      EXPECT_EQ(boxes.texts[0], c.box);
    } else {
      EXPECT_TRUE(boxes.texts.empty());
    }

    if (c.result == mrOk) {
      EXPECT_EQ(ReadFile(local), bytes);
    } else if (c.earlierCopy) {
      // Byte for byte the earlier copy, with its date.
      EXPECT_EQ(ReadFile(local), earlier);
      EXPECT_NEAR(FileModifiedTime(local), earlierDate, 1.0 / 86400);
    } else {
      EXPECT_FALSE(work_.exists("DOC/report.pdf"));
    }
    // No half-written file stays beside it.
    const std::vector<std::string> left = FilesIn(work_.file("DOC"));
    if (c.earlierCopy || c.result == mrOk)
      EXPECT_EQ(left, std::vector<std::string>{"report.pdf"});
    else
      EXPECT_TRUE(left.empty());
  }
}

TEST_F(UpDownLoad, ClosingDuringARunStopsItFirst) {
  const std::string bytes = Pattern(6 * 32768);
  const std::string local = work_.file("DOC/six.bin");
  WriteFile(local, bytes);
  TUpLoadFile up(nullptr, "DOCS\\six.bin", local, "", false, true);
  QObject::connect(up.ProgressBar1, &QProgressBar::valueChanged, &up, [&up](int value) {
    if (value > 0 && up.Running()) up.close();  // the close box, in the middle of the run
  });
  Watchdog(&up);
  EXPECT_EQ(up.ShowModal(), mrCancel);
  EXPECT_FALSE(up.Running());
  EXPECT_EQ(FileByteSize(ServerFile("DOCS\\six.bin")), 32768);
}

// ---------------------------------------------------------------------------
// Refusals and missing files

TEST_F(UpDownLoad, PathsThatLeaveTheirFolderAreRefused) {
  testsupport::MessageAnswerer boxes;
  const std::string local = work_.file("DOC/x.bin");
  WriteFile(local, Pattern(1000));

  // The server refuses a server path outside its file area.
  TUpLoadFile up(nullptr, "..\\..\\escaped.bin", local, "", false, true);
  Watchdog(&up);
  EXPECT_EQ(up.ShowModal(), mrCancel);
  EXPECT_FALSE(up.Done());
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0].rfind("ACCESS DENIED", 0), 0u) << boxes.texts[0];
  EXPECT_FALSE(fs::exists(fs::path(server_.DataFolder()).parent_path().parent_path() /
                          "escaped.bin"));

  TDownLoadFile fetch(nullptr, "DOCS\\..\\..\\..\\etc\\passwd", work_.file("TMP/p"), "", true,
                      true);
  Watchdog(&fetch);
  EXPECT_EQ(fetch.ShowModal(), mrCancel);
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[1].rfind("ACCESS DENIED", 0), 0u) << boxes.texts[1];
  EXPECT_FALSE(work_.exists("TMP/p"));

  // A local path that leads out of its folder is not written.
  WriteFile(ServerFile("DOCS\\ok.bin"), "content");
  const std::string outside = work_.file("DOC/../escaped.bin");
  TDownLoadFile down(nullptr, "DOCS\\ok.bin", outside, "", true, true);
  Watchdog(&down);
  EXPECT_EQ(down.ShowModal(), mrCancel);
  EXPECT_FALSE(down.Done());
  EXPECT_FALSE(work_.exists("escaped.bin"));
  ASSERT_EQ(boxes.texts.size(), 3u);
  EXPECT_NE(boxes.texts[2].find("Illegal file name"), std::string::npos) << boxes.texts[2];
}

TEST_F(UpDownLoad, MissingServerFileEndsWithIgnore) {
  testsupport::MessageAnswerer boxes;
  TDownLoadFile quiet(nullptr, "DOCS\\nothere.bin", work_.file("TMP/n.bin"), "", true, true);
  Watchdog(&quiet);
  EXPECT_EQ(quiet.ShowModal(), mrIgnore);
  EXPECT_TRUE(quiet.Missing());
  EXPECT_EQ(quiet.LFn->text().toStdString(), "The server can not find DOCS\\nothere.bin");
  EXPECT_TRUE(boxes.texts.empty());  // close-when-done: no box

  // Without close-when-done the user is told, and closes the dialog.
  TDownLoadFile told(nullptr, "DOCS\\nothere.bin", work_.file("TMP/n.bin"), "", true, false);
  QTimer::singleShot(300, &told, [&told] { told.BtnClose->click(); });
  Watchdog(&told);
  EXPECT_EQ(told.ShowModal(), mrIgnore);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "The server can not find DOCS\\nothere.bin");
  EXPECT_FALSE(work_.exists("TMP/n.bin"));
}

// ---------------------------------------------------------------------------
// The administrator's password

// An installed client: its working folder has no UpLoad.cfg, the
// installation put the shipped one beside the program. The shipped
// password opens "Start"; a workstation's own file overrides it.
TEST_F(UpDownLoad, AnInstalledClientTakesTheShippedPasswordBesideTheProgram) {
  const fs::path shipped =
      fs::path(BRIM_SOURCE_ROOT) / "archive" / "defaults" / "CONFIG" / "UpLoad.cfg";
  work_.write("PROGRAM/CONFIG/UpLoad.cfg", ReadFile(shipped.string()));
  ShippedSettingsFolder() = work_.file("PROGRAM/CONFIG");
  ASSERT_FALSE(work_.exists("CONFIG/UpLoad.cfg"));
  TIniFile shippedIni(shipped.string());
  const std::string password = shippedIni.GetStr(kUpLoadPasswordKey, "");
  ASSERT_FALSE(password.empty());
  EXPECT_EQ(UploadPassword(), password);

  const std::string local = work_.file("DOC/upgrade2.bin");
  WriteFile(local, Pattern(1000));
  {
    TUpLoadFile up(nullptr, "UPGRADE\\upgrade2.bin", local, "", true, false);
    up.SetFreeOnClose(false);
    up.show();
    QApplication::processEvents();
    EXPECT_FALSE(up.BtnStart->isEnabled());
    QTest::keyClicks(up.EPassWord, QString::fromStdString(password));
    EXPECT_TRUE(up.BtnStart->isEnabled());
    up.close();
  }
  // The workstation's own setting wins.
  work_.write("CONFIG/UpLoad.cfg", "UploadPassword=Eget-Passord\r\n");
  EXPECT_EQ(UploadPassword(), "Eget-Passord");
  ShippedSettingsFolder().clear();
}

TEST_F(UpDownLoad, PasswordOfTheShippedSettingsGatesTheStartButton) {
  // The settings file the installation ships.
  const fs::path shipped =
      fs::path(BRIM_SOURCE_ROOT) / "archive" / "defaults" / "CONFIG" / "UpLoad.cfg";
  ASSERT_TRUE(fs::exists(shipped)) << shipped;
  work_.write("CONFIG/UpLoad.cfg", ReadFile(shipped.string()));
  const std::string password = UploadPassword();
  ASSERT_FALSE(password.empty());
  EXPECT_EQ(Utf8Length(password), 7u);  // read as text, not as code-page bytes

  const std::string local = work_.file("DOC/upgrade.bin");
  WriteFile(local, Pattern(40000));
  TUpLoadFile up(nullptr, "UPGRADE\\upgrade.bin", local, "", true, false);
  up.SetFreeOnClose(false);
  up.show();
  QApplication::processEvents();
  EXPECT_TRUE(up.EPassWord->isVisible());
  EXPECT_TRUE(up.LPassword->isVisible());
  EXPECT_EQ(up.EPassWord->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(up.BtnStart->isEnabled());

  std::string otherCase = password;
  otherCase[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(otherCase[0])));
  for (const std::string& wrong : {otherCase, password + " ", " " + password, std::string()}) {
    up.EPassWord->clear();
    QTest::keyClicks(up.EPassWord, QString::fromStdString(wrong));
    EXPECT_FALSE(up.BtnStart->isEnabled()) << "'" << wrong << "'";
  }
  up.EPassWord->clear();
  QTest::keyClicks(up.EPassWord, QString::fromStdString(password));
  EXPECT_TRUE(up.BtnStart->isEnabled());
  QTest::mouseClick(up.BtnStart, Qt::LeftButton);
  EXPECT_TRUE(up.Done());
  EXPECT_EQ(FileByteSize(ServerFile("UPGRADE\\upgrade.bin")), 40000);
  up.close();
}

TEST_F(UpDownLoad, WithoutThePasswordSettingNothingOpensTheStartButton) {
  const std::string local = work_.file("DOC/upgrade.bin");
  WriteFile(local, Pattern(100));
  TUpLoadFile up(nullptr, "UPGRADE\\upgrade.bin", local, "", true, false);
  up.SetFreeOnClose(false);
  up.show();
  QApplication::processEvents();
  EXPECT_FALSE(up.BtnStart->isEnabled());
  QTest::keyClicks(up.EPassWord, "x");
  up.EPassWord->clear();
  EXPECT_FALSE(up.BtnStart->isEnabled());
  up.close();

  // Without the password field there is nothing to type: start is open.
  TUpLoadFile plain(nullptr, "DOCS\\plain.bin", local, "", false, false);
  plain.SetFreeOnClose(false);
  plain.show();
  QApplication::processEvents();
  EXPECT_FALSE(plain.EPassWord->isVisible());
  EXPECT_TRUE(plain.BtnStart->isEnabled());
  plain.close();
}
