// Printing documents' files through a recording "lp" placed first on PATH:
// it keeps its arguments and a copy of the file it was given, and fails when
// asked to.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "archive/DocPrint.h"
#include "foundation/lib/MyLan.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class DocPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    saved_ = CurrentLan;
    CurrentLan = 2;
    dir_ = fs::temp_directory_path() / ("brim-lp-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // Arguments one per line into args.txt, the last argument's bytes into
    // printed.bin; exits 1 with a message when the file "fail" exists.
    const fs::path script = dir_ / "lp";
    std::ofstream(script) << "#!/bin/sh\n"
                             "d='" << dir_.string() << "'\n"
                             "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$d/args.txt\"\n"
                             "for a in \"$@\"; do last=\"$a\"; done\n"
                             "cat -- \"$last\" > \"$d/printed.bin\"\n"
                             "if [ -e \"$d/fail\" ]; then echo 'lp: The printer or class does not exist.' >&2; exit 1; fi\n"
                             "echo 'request id is X-1 (1 file(s))'\n";
    ::chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    fs::remove_all(dir_);
    CurrentLan = saved_;
  }
  std::vector<std::string> Args() const {
    std::vector<std::string> lines;
    std::ifstream in(dir_ / "args.txt");
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  testsupport::TempWorkFolder folder;
  fs::path dir_;
  std::string oldPath_;
  std::uint16_t saved_ = 1;
};

TEST_F(DocPrint, EachFileGoesToLpAsOneArgument) {
  struct Case {
    std::string file;
    std::string printer;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"plain.pdf", "", {}},
      {"two words 'single' \"double\" $(touch x);.pdf", "", {}},
      {"-d evil.pdf", "Office Laser", {"-d", "Office Laser"}},
      {"label.txt", "lab; rm -rf /", {"-d", "lab; rm -rf /"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " on \"" + c.printer + "\"");
    const std::string bytes = "%PDF-1.4 " + c.file;
    folder.write("DOC/" + c.file, bytes);
    const std::string path = folder.file("DOC/" + c.file);
    std::string message;
    ASSERT_TRUE(PrintDocumentFile(path, c.printer, message)) << message;
    EXPECT_TRUE(message.empty());
    std::vector<std::string> expected = c.options;
    expected.push_back("--");
    expected.push_back(path);
    EXPECT_EQ(Args(), expected);
    EXPECT_EQ(Slurp(dir_ / "printed.bin"), bytes);
  }
  // Nothing the names held was run.
  EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
  EXPECT_FALSE(fs::exists(folder.file("DOC") + "/x"));
}

TEST_F(DocPrint, FailuresAreReportedAsFailures) {
  folder.write("DOC/a.pdf", "%PDF");
  const std::string path = folder.file("DOC/a.pdf");
  std::ofstream(dir_ / "fail") << "1";
  std::string message;
  EXPECT_FALSE(PrintDocumentFile(path, "Gone", message));
  EXPECT_EQ(message, "Printing failed: " + path + ": lp: The printer or class does not exist.");

  // No lp at all.
  fs::remove(dir_ / "lp");
  setenv("PATH", dir_.string().c_str(), 1);
  EXPECT_FALSE(PrintDocumentFile(path, "", message));
  EXPECT_EQ(message, "Printing failed: " + path + ": the print command lp was not found");
}

}  // namespace
