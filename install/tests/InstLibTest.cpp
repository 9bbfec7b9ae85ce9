// The installer's folder, file and launcher routines on a temporary home.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "install/InstLib.h"
#include "install/tests/Sandbox.h"
#include "testsupport/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using installtest::ExecArguments;
using installtest::ReadDesktopEntry;
using installtest::Sandbox;

// The permission bits without the file type, so they compare directly with octal constants. stat
// follows symbolic links; -1 means the file could not be examined and matches no expected mode.
int Mode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

TEST(InstLib, NormalizeDirTrimsTurnsBackslashesAndEndsWithASlash) {
  Sandbox box;
  struct Case {
    std::string in, out;
  };
  // Covers blank input, surrounding blanks, an existing trailing '/', backslashes and '~'. The
  // result is true even for blank text, which comes back unchanged.
  const Case cases[] = {
      {"", ""},
      {"   ", "   "},  // blank: unchanged
      {" /opt/frukt ", "/opt/frukt/"},
      {"/opt/frukt/", "/opt/frukt/"},
      {"\\srv\\frukt\\data", "/srv/frukt/data/"},
      {"..\\pakke", "../pakke/"},
      {"~", box.home + "/"},
      {"~/Prog ", box.home + "/Prog/"},
      {"~anne/x", "~anne/x/"},  // another user's home is not looked up
  };
  for (const Case& c : cases) {
    // NormalizeDir changes its argument, so each case works on a copy and the input stays
    // available for the failure message.
    std::string folder = c.in;
    EXPECT_TRUE(NormalizeDir(folder));
    EXPECT_EQ(folder, c.out) << "'" << c.in << "'";
  }
}

TEST(InstLib, TheSystemFolderMarkerIsReplacedByTheSystemFolderSetting) {
  Sandbox box;
  // The default under the sandbox home, which applies as long as no setting has been written.
  const std::string sys = box.home + "/.local/lib/";
  EXPECT_EQ(GetWindowsDir(), sys);
  struct Case {
    std::string in;
    bool result;
    std::string out;
  };
  // The marker is replaced wherever it stands, and a trailing separator is dropped: "a#b#" ends in
  // the system folder without its last '/'. Backslashes inside the text stay, and a single leading
  // one is removed. Only blank input gives false.
  const Case cases[] = {
      {"", false, ""},
      {" \r\n", false, " \r\n"},
      {"#libfrukt.so", true, sys + "libfrukt.so"},
      {"#\\sub\\libfrukt.so", true, sys + "\\sub\\libfrukt.so"},
      {" les.txt \r\n", true, "les.txt"},
      {"\\sub\\x\\", true, "sub\\x"},
      {"/opt/x/", true, "/opt/x"},  // a leading '/' makes a full path and stays
      {"\\", true, "\\"},           // at least one character is kept
      {"a#b#", true, "a" + sys + "b" + sys.substr(0, sys.size() - 1)},
  };
  for (const Case& c : cases) {
    std::string name = c.in;
    EXPECT_EQ(ExpandWinDirMarker(name), c.result) << "'" << c.in << "'";
    EXPECT_EQ(name, c.out) << "'" << c.in << "'";
  }

  // The setting; a "#" in the folder itself is put in once, not again.
  box.Write("home/.config/Brimvalden/Install.cfg", "SystemFolder=/opt/#brim\r\n");
  // The same call gave the default above, so the setting takes effect within the running process;
  // the missing trailing '/' is added.
  EXPECT_EQ(GetWindowsDir(), "/opt/#brim/");
  std::string name = "#lib.so";
  EXPECT_TRUE(ExpandWinDirMarker(name));
  EXPECT_EQ(name, "/opt/#brim/lib.so");
}

TEST(InstLib, ACopyReplacesTheTargetAndBecomesANormalFile) {
  Sandbox box;
  // The sources are read-only, so the modes checked later show whether the owner's write bit was
  // added: 0555 becomes 0755 and 0444 becomes 0644.
  box.Write("src/prog", "new program");
  ::chmod(box.Path("src/prog").c_str(), 0555);
  box.Write("src/readonly.txt", "text");
  ::chmod(box.Path("src/readonly.txt").c_str(), 0444);
  box.Write("dst/prog", "old program");
  ::chmod(box.Path("dst/prog").c_str(), 0444);
  box.Write("outside.txt", "kept");
  // The target is a link to a file outside the folder. If the copy wrote through it, "kept" would
  // be overwritten.
  fs::create_symlink(box.Path("outside.txt"), box.Path("dst/readonly.txt"));

  // A read-only target that can be deleted is replaced; the program stays
  // executable and gets the owner's write permission.
  ASSERT_TRUE(CopyFileOverwrite(box.Path("src/prog"), box.Path("dst/prog")));
  EXPECT_EQ(box.Read("dst/prog"), "new program");
  EXPECT_EQ(Mode(box.Path("dst/prog")), 0755);
  // A symbolic link as target is replaced, not written through.
  ASSERT_TRUE(CopyFileOverwrite(box.Path("src/readonly.txt"), box.Path("dst/readonly.txt")));
  // is_symlink examines the entry itself, so this proves the link gave way to a regular file.
  EXPECT_FALSE(fs::is_symlink(box.Path("dst/readonly.txt")));
  EXPECT_EQ(Mode(box.Path("dst/readonly.txt")), 0644);
  EXPECT_EQ(box.Read("outside.txt"), "kept");

  EXPECT_FALSE(CopyFileOverwrite(box.Path("src/missing"), box.Path("dst/prog")));
  // A missing source must fail before the existing target is touched.
  EXPECT_EQ(box.Read("dst/prog"), "new program");
  // The target's folder is not created on the way.
  EXPECT_FALSE(CopyFileOverwrite(box.Path("src/prog"), box.Path("no-folder/prog")));
  // Onto itself: the file stays.
  EXPECT_TRUE(CopyFileOverwrite(box.Path("dst/prog"), box.Path("dst//prog")));
  // The doubled slash spells the same file differently, so comparing the two path texts would not
  // notice it; a copy that deleted its target first would lose the program here.
  EXPECT_EQ(box.Read("dst/prog"), "new program");
}

TEST(InstLib, ALauncherIsWrittenInTheFolderOfItsPlace) {
  Sandbox box;
  // The folders must exist beforehand, since launchers go only into existing ones.
  fs::create_directories(box.Path("home/Desktop/Sub"));
  fs::create_directories(box.Path("own"));
  // The blank in the folder name makes the Exec line need quoting, and the ".bin" extension must
  // not appear in the launcher's name.
  const std::string target = box.Path("prog dir/klient.bin");
  struct Case {
    int place;
    std::string sub;
    std::string file;  // empty: nothing written
  };
  // The second column depends on the place: for 0 it is a subfolder of the desktop, for 4 it is
  // the whole folder. An empty third column expects an empty result.
  const Case cases[] = {
      {0, "", box.home + "/Desktop/klient.desktop"},
      {1, "", ""},
      {2, "", ""},
      {3, "", box.home + "/.local/share/applications/klient.desktop"},
      {4, box.Path("own"), box.Path("own/klient.desktop")},
      {0, "Sub", box.home + "/Desktop/Sub/klient.desktop"},
      {0, "Missing", ""},  // the subfolder is not created
  };
  for (const Case& c : cases) {
    const std::string file = CreateShortcut(target, c.place, c.sub, "Brimvalden klient", "", "");
    EXPECT_EQ(file, c.file) << "place " << c.place << " " << c.sub;
    // Nothing was written for this case, so there is no entry to read back.
    if (c.file.empty()) continue;
    const auto entry = ReadDesktopEntry(file);
    EXPECT_EQ(entry.at("Type"), "Application");
    EXPECT_EQ(entry.at("Name"), "Brimvalden klient");
    // Compared after parsing, so the test holds whatever quoting the writer chose; one argument
    // shows that the blank did not split the path.
    EXPECT_EQ(ExecArguments(entry.at("Exec")), std::vector<std::string>{target});
    EXPECT_EQ(entry.at("Path"), box.Path("prog dir"));
    // Only the owner's execute bit is required; the other bits may vary.
    EXPECT_EQ(Mode(file) & 0100, 0100) << "made executable";
  }
  EXPECT_FALSE(fs::exists(box.Path("home/Desktop/Missing")));
  // Places 1 and 2 wrote nothing anywhere.
  EXPECT_EQ(installtest::Tree(box.Path("home/Desktop")).size(), 3u);  // Sub, Sub/klient, klient
}

TEST(InstLib, LauncherArgumentsReadBackAsWritten) {
  Sandbox box;
  // Each argument holds something that quoting could damage: blanks, quotes, backslashes, '$',
  // '%', backticks, an empty text, shell separators and a line break.
  const std::vector<std::string> command{box.Path("my prog/run"),
                                         "plain",
                                         "with blank",
                                         "quote\"s",
                                         "back\\slash",
                                         "$HOME",
                                         "50%",
                                         "`tick`",
                                         "",
                                         "a'b;c&d",
                                         "line\nbreak"};
  const std::string file = box.Path("launcher.desktop");
  // The first element is passed as the program and the rest as its arguments; reading Exec back
  // must give the whole list again.
  ASSERT_TRUE(WriteLauncher(file, "Name with \\ and\ttab", command.front(),
                            std::vector<std::string>(command.begin() + 1, command.end()), "/work dir"));
  const auto entry = ReadDesktopEntry(file);
  EXPECT_EQ(ExecArguments(entry.at("Exec")), command);
  // The name holds a backslash and a tab, so it has to survive the escaping of a desktop entry's
  // text values.
  EXPECT_EQ(entry.at("Name"), "Name with \\ and\ttab");
  EXPECT_EQ(entry.at("Path"), "/work dir");
  // The line itself stays one line.
  EXPECT_EQ(box.Read("launcher.desktop").find("line\nbreak"), std::string::npos);
}

TEST(InstLib, OnlyAFullFolderOtherThanTheRootAndTheHomeIsADestination) {
  Sandbox box;
  fs::create_directories(box.Path("home/real"));
  // A second way to reach the home folder, for cases that a comparison of the path text alone
  // would let through.
  fs::create_directory_symlink(box.home, box.Path("to-home"));
  struct Case {
    std::string folder;
    bool ok;
  };
  // The home folder is refused however it is written, through ".." or through a link, while
  // folders below it are accepted even when they do not exist yet.
  const Case cases[] = {
      {"/", false},
      {box.home + "/", false},
      {box.home + "/real/../", false},
      {box.Path("to-home/"), false},
      {"relative/folder/", false},
      {"", false},
      {box.home + "/Prog/", true},
      {box.Path("to-home/Prog/"), true},
      {"/opt/frukt/", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAcceptableDestination(c.folder), c.ok) << c.folder;
}

TEST(InstLib, FileNamePartsOfDifferentTextsDiffer) {
  // Bytes other than ASCII letters and digits become '_' and two hex digits: the blank is 20, and
  // "Æ" is the two UTF-8 bytes C3 86.
  EXPECT_EQ(FileNamePart("Brimvalden klient"), "Brimvalden_20klient");
  EXPECT_EQ(FileNamePart("Æble-1"), "_C3_86ble_2D1");
  EXPECT_NE(FileNamePart("A-B"), FileNamePart("A_B"));
  // '_' has to be escaped as well. Otherwise "A B" and "A_20B" would both give "A_20B" and share
  // one file.
  EXPECT_NE(FileNamePart("A B"), FileNamePart("A_20B"));
  // Without '/' or '.', a name cannot lead out of its folder; without '-', that sign can separate
  // the group from the caption in launcher names.
  EXPECT_EQ(FileNamePart("../x").find_first_of("./-"), std::string::npos);
}

}  // namespace
