// The upload window against a real StandInServer's file service: log-on,
// upload (moved to UPLOADED, or renamed), download, the log lines shown in
// the current language; a refused log-on, a refused folder and a service
// that cannot be reached.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/StandIn.h"
#include "testsupport/TestSupport.h"
#include "ui/output/MyInternalFTP.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadFile;

// SetUp creates the administrator with this password and the tests log on with it, so the server
// and the window must use the same constant.
const std::string kAdminPassword = "Admin-Pw-7";

}  // namespace

// Each test gets its own running server, work folder and message collector. SetUp also changes two
// program-wide settings, the UI bridge and CurrentLan, and TearDown puts both back so that the
// next test does not inherit them. With CurrentLan at 2 the log lines come out in English.
class InternalFtp : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    // The bridge is a pointer to a member of this fixture, which is why TearDown sets it to null
    // before ui_ is destroyed.
    SetUiBridge(&ui_);
    CurrentLan = 2;
    // A failed ASSERT here makes gtest skip the test body, so no test runs against a server that
    // did not start.
    ASSERT_TRUE(server_.Start()) << server_.LastError();
    ASSERT_TRUE(server_.CreateFirstAdmin("admin", kAdminPassword)) << server_.LastError();
    ASSERT_GT(server_.FilePort(), 0);
  }
  void TearDown() override {
    SetUiBridge(nullptr);
    CurrentLan = 1;
  }

  std::string Local(const std::string& name, const std::string& bytes) {
    const std::string path = work_.file(name);
    work_.write(name, bytes);
    return path;
  }
  // Paths on disk use forward slashes, while the same files are named with backslashes in the
  // requests to the service.
  std::string OnServer(const std::string& rel) { return server_.DataFolder() + "/" + rel; }

  testsupport::TempWorkFolder work_;
  testsupport::StandIn server_;
  TPlainUiBridge ui_;
};

TEST_F(InternalFtp, UploadsAndDownloadsShowingEveryStep) {
  // The bytes run through 0 to 250 and repeat every 251: index 1 gives 7, index 36 gives 252 % 251
  // = 1. A lost or swapped block would therefore show, and so would any conversion of line ends or
  // zero bytes.
  std::string big(70000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
  const std::string exportFile = Local("export.txt", big);
  const std::string second = Local("second.csv", "a;b\r\n1;2\r\n");

  TMyInternalFTP window(nullptr, "127.0.0.1", server_.FilePort());
  window.show();
  ASSERT_TRUE(window.Connect("admin", kAdminPassword));
  EXPECT_EQ(window.UploadFile(exportFile, "TMP\\export.txt", true), 1);
  // The file is sent under the temporary name and then renamed in the same folder, so the new name
  // is given without a folder.
  EXPECT_EQ(window.UploadAs(second, "TMP\\second.tmp", "second.csv"), 1);
  // This relies on the first upload having been moved to UPLOADED already.
  EXPECT_EQ(window.DownloadFile("TMP\\UPLOADED\\export.txt", work_.file("back.txt")), 1);
  window.ShowFinished();

  // Moved below its own folder's UPLOADED, and renamed.
  EXPECT_EQ(ReadFile(OnServer("TMP/UPLOADED/export.txt")), big);
  // The old name must be gone: a copy left behind would mean the file was not moved.
  EXPECT_FALSE(fs::exists(OnServer("TMP/export.txt")));
  EXPECT_EQ(ReadFile(OnServer("TMP/second.csv")), "a;b\r\n1;2\r\n");
  EXPECT_FALSE(fs::exists(OnServer("TMP/second.tmp")));
  EXPECT_EQ(ReadFile(work_.file("back.txt")), big);

  const std::string port = std::to_string(server_.FilePort());
  // The log repeats the paths just as they were passed in. The move to UPLOADED and the rename add
  // no lines of their own.
  const std::string expected =
      "Connecting to 127.0.0.1 on port " + port + ".. OK\n"
      "Trying to log on .... OK\n"
      "Uploading " + exportFile + " to TMP\\export.txt OK\n"
      "Uploading " + second + " to TMP\\second.tmp OK\n"
      "Downloading TMP\\UPLOADED\\export.txt to " + work_.file("back.txt") + " OK\n"
      "\n"
      "FINISH";
  EXPECT_EQ(window.LogText(), expected);
  EXPECT_TRUE(ui_.Messages.empty());
  window.grab().save("/tmp/t3-upload.png");
}

TEST_F(InternalFtp, RefusalsAreShownInTheLogOrInAMessage) {
  {
    // A wrong password: the log ends with the server's reason.
    TMyInternalFTP window(nullptr, "127.0.0.1", server_.FilePort());
    EXPECT_FALSE(window.Connect("admin", "wrong"));
    const std::string log = window.LogText();
    EXPECT_NE(log.find("Trying to log on ....\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Trying to log on .... OK"), std::string::npos) << log;
    // The searched line is 22 characters long with its line break, so a log longer than its start
    // plus 22 has text after it.
    EXPECT_GT(log.size(), log.find("Trying to log on ....\n") + 22) << "the reason follows";
  }
  {
    // A folder the service does not allow: the access text, nothing stored.
    TMyInternalFTP window(nullptr, "127.0.0.1", server_.FilePort());
    ASSERT_TRUE(window.Connect("admin", kAdminPassword));
    const std::string file = Local("x.txt", "data");
    EXPECT_EQ(window.UploadFile(file, "..\\outside\\x.txt", true), 0);
    ASSERT_EQ(ui_.Messages.size(), 1u);
    // rfind with position 0 can match at the very start alone, which makes this a test for a
    // prefix.
    EXPECT_EQ(ui_.Messages[0].text.rfind("ACCESS DENIED: ", 0), 0u) << ui_.Messages[0].text;
    EXPECT_NE(ui_.Messages[0].text.find("(..\\outside\\x.txt)"), std::string::npos);
    // This is where the upload would have landed had the service followed the two dots.
    EXPECT_FALSE(fs::exists(server_.DataFolder() + "/../outside"));
    EXPECT_EQ(window.LogText().find("x.txt OK"), std::string::npos);
  }
  {
    // Nobody listens: the connection fails and the log says so.
    CurrentLan = 1;
    server_.Stop();
    TMyInternalFTP window(nullptr, "127.0.0.1", server_.FilePort());
    EXPECT_FALSE(window.Connect("admin", kAdminPassword));
    // There is no log-on line, as Connect gives up when the connection fails.
    EXPECT_EQ(window.LogText(),
              "Kobler til 127.0.0.1 på port " + std::to_string(server_.FilePort()) +
                  "..\nFEILET...");
  }
}
