// The uninstaller on temporary trees: it removes what an installation made,
// and a list that does not agree with its folder, or names something
// outside the folders it may touch, deletes nothing there.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "install/InstScript.h"
#include "install/ProgramMenu.h"
#include "install/UnInstall.h"
#include "install/tests/Sandbox.h"
#include "platform/registry/Registry.h"

namespace {

namespace fs = std::filesystem;
using installtest::InstallRun;
using installtest::Sandbox;
using installtest::ScriptText;
using installtest::Tree;

// The files and links of the sandbox (folders left out), without the
// recording systemctl's own files.
std::map<std::string, std::string> Files(const Sandbox& box) {
  // Keys are paths relative to the sandbox root and values are what Tree reports, so comparing two
  // of these maps finds a changed file as well as a missing or added one.
  std::map<std::string, std::string> files;
  for (const auto& [path, what] : Tree(box.root)) {
    // rfind with position 0 is a prefix test. "units" has no slash, so the folder and everything
    // below it are skipped, while "bin/" matches only what lies inside that folder.
    if (what == "dir" || path.rfind("units", 0) == 0 || path == "systemctl.log" || path.rfind("bin/", 0) == 0)
      continue;
    files[path] = what;
  }
  return files;
}

// Writes the list by hand, replacing one already in the folder. The first line is the title, the
// second the folder the list claims to belong to, and the entries follow.
void WriteList(const Sandbox& box, const std::string& folderRel, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  box.Write(folderRel + "/UnInst.txt", Utf8ToCp1252(text));
}

// Compares the sandbox before the installation with the sandbox after the uninstaller. Anything
// left over and anything removed in excess both break the equality, so new script lines are
// covered without a check of their own.
TEST(Uninstall, RemovesExactlyWhatTheInstallationMade) {
  Sandbox box;
  // The user's own things, which must stay.
  box.Write("home/Desktop/own.desktop", "[Desktop Entry]\n");
  box.Write("home/.local/share/applications/own.desktop", "[Desktop Entry]\n");
  box.Write("home/.local/lib/own.so", "own");
  box.Write("home/notes.txt", "notes");
  {
    TRegistry machine(TRegistryRoot::LocalMachine);
    ASSERT_TRUE(machine.OpenKey("Software\\Other", true));
    ASSERT_TRUE(machine.WriteString("Kept", "yes"));
  }
  for (const char* name : {"klient", "server", "libfrukt.so", "Logo1.BMP", "install.exe"})
    box.Write(std::string("src/") + name, name);
  // Taken after the user's files, the registry value and the sources are in place and before
  // InstallRun, so all of these belong to the state that has to come back.
  const auto before = Files(box);

  // Neither Programmer nor Brimvalden exists yet. The installation has to make both, which lets
  // the test check further down that emptied parents are removed too.
  const std::string dest = box.home + "/Programmer/Brimvalden/Prog";
  // In the script "*" stands for the destination and "#" for the system folder: "*CONFIG" becomes
  // CONFIG below dest, and "#\\brim" becomes home/.local/lib/brim.
  InstallRun install(
      box,
      ScriptText(box.Path("src"), {},
                 {"OP0 C MD *", "OP0 C MD *CONFIG", "OP0 C MD *DATA\\arkiv", "OP0 C CP klient *",
                  "OP0 C CP server *", "OP0 C CP Logo1.BMP *", "OP0 C CP install.exe *", "OP0 C MD #\\brim",
                  "OP0 C CP libfrukt.so #\\brim", "OP0 - UU klient", "OP0 - UU server",
                  "OP0 - CS *klient Klient", "OP0 - CR Brimvalden,Software\\Brimvalden,InstallPath,*",
                  "OP0 - SI *server Server", "OP0 - CG Brimvalden", "OP0 - CI *klient Klient"}),
      dest);
  ASSERT_TRUE(install.result);
  // What the programs make while they are used.
  box.Write(fs::relative(dest, box.root).string() + "/CONFIG/LocalConfig.cfg", "x");
  // No script line names this file, nor the log folder below, so the uninstaller cannot learn of
  // them from copied files. They must still go for the final comparison to hold.
  box.Write(fs::relative(dest, box.root).string() + "/DATA/arkiv/2024.dat", "x");
  box.Write(fs::relative(dest, box.root).string() + "/log/run.log", "x");
  // Guards the comparison at the end: had the installation changed nothing, equality there would
  // prove nothing.
  ASSERT_NE(Files(box), before);

  TUninstaller uninstaller;
  ASSERT_TRUE(uninstaller.Load(dest));
  EXPECT_EQ(uninstaller.Title(), "Test");
  std::vector<std::string> log;
  uninstaller.OnLog = [&](const std::string& text) { log.push_back(text); };
  // A run that goes through returns a positive number and leaves Refused empty; a refused one
  // returns 0 and puts the reason in Refused.
  EXPECT_GT(uninstaller.Run(), 0);
  EXPECT_EQ(uninstaller.Refused, "");

  // INST.QZR lies in the source folder and is absent from the first snapshot. It is not part of
  // the installed program, so it is taken out before comparing.
  auto after = Files(box);
  after.erase("src/INST.QZR");
  // The first key of a registry line stays, as an empty key of the user's
  // hive.
  after.erase("home/.config/Brimvalden/registry/HKEY_CURRENT_USER.ini");
  EXPECT_EQ(after, before);
  // Files leaves folders out, so an empty folder left behind would pass the comparison above. The
  // folders therefore need checks of their own.
  EXPECT_FALSE(fs::exists(box.home + "/Programmer"));  // the emptied parents went
  EXPECT_TRUE(fs::exists(box.home));
  EXPECT_FALSE(fs::exists(box.home + "/.local/lib/brim"));
  TRegistry machine(TRegistryRoot::LocalMachine);
  EXPECT_FALSE(machine.KeyExists("Software\\Brimvalden"));
  const auto calls = box.SystemctlCalls();
  // The installation's calls are recorded in the same log, so only the last four are compared.
  // Their order matters: the service is stopped before it is disabled, and the reload comes last.
  // At least four calls must have been recorded.
  EXPECT_EQ(std::vector<std::string>(calls.end() - 4, calls.end()),
            (std::vector<std::string>{"--user stop server.service", "--user is-active server.service",
                                      "--user disable server.service", "--user daemon-reload"}));
  EXPECT_EQ(log.front(), "Deleting All in " + dest + "/");
}

TEST(Uninstall, AListThatDoesNotAgreeWithItsFolderDeletesNothing) {
  Sandbox box;
  const std::string prog = box.home + "/Prog";
  box.Write("home/Prog/CONFIG/LocalConfig.cfg", "x");
  box.Write("home/Prog/klient", "program");
  box.Write("home/Other/CONFIG/LocalConfig.cfg", "x");
  box.Write("home/Other/klient", "program");
  box.Write("home/Bare/klient", "program");
  box.Write("home/keep.txt", "keep");
  fs::create_directory_symlink(prog, box.home + "/link-to-prog");
  struct Case {
    std::string folderRel;  // where the list lies
    std::vector<std::string> lines;
    // A part of the text expected in Refused, so that a case cannot pass by being refused for some
    // other reason.
    std::string why;
  };
  // Each case breaks one rule where possible. Other has its own CONFIG, so only its place can be
  // the reason; Bare agrees with its folder, so only the absent CONFIG can be. The link and the
  // ".." path both lead to the real Prog, yet are refused for how they are written.
  const Case cases[] = {
      {"home/Prog", {"T", "/", "klient"}, "root or the home folder"},
      {"home/Prog", {"T", box.home + "/", "keep.txt"}, "root or the home folder"},
      {"home/Prog", {"T", box.home, "keep.txt"}, "root or the home folder"},
      {"home/Prog", {"T", box.root + "/", "home/keep.txt"}, "root or the home folder"},
      {"home/Prog", {"T", "home/Prog/", "klient"}, "not a full path"},
      {"home/Prog", {"T", box.home + "/Other/", "klient"}, "does not lie in the folder"},
      {"home/Prog", {"T", box.home + "/link-to-prog/", "klient"}, "not written as it lies"},
      {"home/Prog", {"T", prog + "/../Prog/", "klient"}, "not written as it lies"},
      {"home/Prog", {"T", box.home + "/Missing/", "klient"}, "does not exist"},
      {"home/Prog", {"T"}, "names no folder"},
      {"home/Bare", {"T", box.home + "/Bare/", "klient"}, "has no CONFIG subfolder"},
  };
  for (const Case& c : cases) {
    WriteList(box, c.folderRel, c.lines);
    // Taken after WriteList, so the list itself must survive as well. Tree is used instead of
    // Files because a removed folder would count as a deletion too.
    const auto before = Tree(box.root);
    TUninstaller uninstaller;
    // Load accepts even a list holding nothing but a title; the checks on the folder show their
    // result only in Run.
    ASSERT_TRUE(uninstaller.Load(box.Path(c.folderRel)));
    EXPECT_EQ(uninstaller.Run(), 0) << c.why;
    EXPECT_NE(uninstaller.Refused.find(c.why), std::string::npos) << uninstaller.Refused;
    EXPECT_EQ(Tree(box.root), before) << c.why;
  }
}

TEST(Uninstall, NamesReachingOutsideTheirFoldersAreLeftAlone) {
  Sandbox box;
  const std::string prog = box.home + "/Prog";
  box.Write("home/Prog/CONFIG/LocalConfig.cfg", "x");
  box.Write("home/Prog/a.txt", "a");
  box.Write("home/outside/victim.txt", "victim");
  box.Write("home/outside/data/file.dat", "data");
  box.Write("home/outside/dir/inner.txt", "inner");
  box.Write("home/outside/x.desktop", "x");
  box.Write("home/Desktop/notalauncher.txt", "n");
  box.Write("home/Desktop/own.desktop", "own");
  box.Write("home/.local/outside.so", "so");
  // Three kinds of link: one to a file, named in the list; DATA to a folder, not named; and sub to
  // a folder, through which entries try to reach out.
  fs::create_symlink(box.home + "/outside/victim.txt", prog + "/to-outside.txt");
  fs::create_directory_symlink(box.home + "/outside/data", prog + "/DATA");
  fs::create_directory_symlink(box.home + "/outside/dir", prog + "/sub");
  // The folder line is right and CONFIG exists, so Run gets as far as the entries. For example,
  // "sub\\..\\..\\outside\\x.desktop" ends at home/outside/x.desktop whether ".." is worked out on
  // the text or through the link: outside/dir, outside, home, then outside/x.desktop. Only
  // "to-outside.txt" and "a.txt" name something that may go.
  WriteList(box, "home/Prog",
            {"T", prog + "/", "../outside/victim.txt", box.home + "/outside/victim.txt", "sub/inner.txt",
             "sub\\..\\..\\outside\\x.desktop", "to-outside.txt", "a.txt",
             "[DeleteLink(" + box.home + "/outside/x.desktop)]",
             "[DeleteLink(" + box.home + "/Desktop/../outside/x.desktop)]",
             "[DeleteLink(" + box.home + "/Desktop/notalauncher.txt)]", "[DeleteLink(own.desktop)]",
             "[DeleteFile(#/../outside.so)]", "[DeleteFile(" + box.home + "/.local/outside.so)]",
             "[RemoveService(../../x.service)]", "[DeleteGroup(../..)]"});
  TUninstaller uninstaller;
  ASSERT_TRUE(uninstaller.Load(prog));
  // Positive because a bad entry is passed over without stopping the run; a.txt stands after
  // several of them and must still be deleted.
  EXPECT_GT(uninstaller.Run(), 0);

  auto tree = Tree(box.root);
  for (const char* kept :
       {"home/outside/victim.txt", "home/outside/data/file.dat", "home/outside/dir/inner.txt",
        "home/outside/x.desktop", "home/Desktop/notalauncher.txt", "home/Desktop/own.desktop",
        "home/.local/outside.so"})
    EXPECT_TRUE(tree.count(kept)) << kept;
  // Inside the folder: the files and the links themselves went; the folder
  // stays because the link "sub" was not named.
  EXPECT_FALSE(tree.count("home/Prog/a.txt"));
  EXPECT_FALSE(tree.count("home/Prog/to-outside.txt"));
  // DATA goes although no entry names it, but only as a link: file.dat behind it is among the kept
  // files above.
  EXPECT_FALSE(tree.count("home/Prog/DATA"));
  EXPECT_FALSE(tree.count("home/Prog/CONFIG"));
  EXPECT_FALSE(tree.count("home/Prog/UnInst.txt"));
  // The value is compared, not just the presence, so the link must still point to the same target.
  // Were it gone, operator[] would give an empty string and the check would fail.
  EXPECT_EQ(tree["home/Prog/sub"], "link:" + box.home + "/outside/dir");
}

// A list edited or damaged after the installation names the user's own
// things outside the folder: his own launcher on the desktop and in the
// applications folder, his own library under the system folder, his own
// registry value, user unit and menu group. None of them is what this
// installation made, so each stays and the result names it; what the
// installation made goes as before.
TEST(Uninstall, ATamperedListLeavesTheUsersOwnFilesAndNamesThem) {
  Sandbox box;
  for (const char* name : {"klient", "server", "libfrukt.so"}) box.Write(std::string("src/") + name, name);
  const std::string dest = box.home + "/Brimvalden";
  InstallRun install(
      box,
      ScriptText(box.Path("src"), {},
                 {"OP0 C MD *", "OP0 C MD *CONFIG", "OP0 C CP klient *", "OP0 C CP server *",
                  "OP0 - UU klient", "OP0 - UU server", "OP0 C MD #\\brim", "OP0 C CP libfrukt.so #\\brim", "OP0 - CS *klient Klient",
                  "OP0 - CR Brimvalden,Software\\Brimvalden,InstallPath,*", "OP0 - SI *server Server",
                  "OP0 - CG Brimvalden", "OP0 - CI *klient Klient"}),
      dest);
  ASSERT_TRUE(install.result);
  // Each source file contains its own name, so libfrukt.so is 11 bytes long, which is the 11
  // expected in its entry. The field after it is left open here.
  const std::string list = box.Read("home/Brimvalden/UnInst.txt");
  // The new entries carry what the uninstaller checks.
  EXPECT_NE(list.find("[DeleteFile(#/brim/libfrukt.so,11,"), std::string::npos) << list;
  EXPECT_NE(list.find("[DeleteValue(Software\\Brimvalden,InstallPath,\"" + dest + "/\")]"),
            std::string::npos)
      << list;

  // The user's own things, named by the edited list.
  const std::string units = box.home + "/.local/share/systemd/user";
  box.Write("home/Desktop/own.desktop", "[Desktop Entry]\nName=Mine\n");
  box.Write("home/.local/share/applications/own.desktop", "[Desktop Entry]\nName=Mine\n");
  box.Write("home/.local/lib/own.so", "own");
  // Lies in the folder the installation made for its library, so being in that folder must not be
  // enough for a file to be deleted.
  box.Write("home/.local/lib/brim/mine.so", "mine");
  box.Write("home/.local/share/systemd/user/own.service", "[Unit]\nDescription=Mine\n");
  box.Write("home/.local/share/applications/saltbergsoft-Mine-Item.desktop", "[Desktop Entry]\n");
  {
    TRegistry machine(TRegistryRoot::LocalMachine);
    ASSERT_TRUE(machine.OpenKey("Software\\Other", true));
    ASSERT_TRUE(machine.WriteString("Kept", "yes"));
  }
  // Some entries lack the fields that installed entries carry, and others carry fields that do not
  // fit: Kept holds "yes", not "no". For mine.so the length 4 is right, so a matching length alone
  // must not let the file go.
  const std::vector<std::string> added{
      "[DeleteLink(" + box.home + "/Desktop/own.desktop)]",
      "[DeleteLink(" + box.home + "/.local/share/applications/own.desktop)]",
      "[DeleteFile(#/own.so)]",
      "[DeleteFile(#/brim/mine.so,4,0000)]",
      "[DeleteValue(Software\\Other,Kept)]",
      "[DeleteValue(Software\\Other,Kept,\"no\")]",
      "[RemoveService(own.service)]",
  };
  std::string tampered;
  // The foreign entries go in just before the installation's own group entry, so genuine entries
  // stand on both sides of them and must still be carried out. SplitTextLines drops the line ends,
  // hence the "\r\n" put back.
  for (const std::string& line : SplitTextLines(list)) {
    if (line.rfind("[DeleteGroup(", 0) == 0)
      for (const std::string& a : added) tampered += a + "\r\n";
    tampered += line + "\r\n";
  }
  tampered += "[DeleteGroup(Mine)]\r\n";
  box.Write("home/Brimvalden/UnInst.txt", tampered);

  TUninstaller uninstaller;
  ASSERT_TRUE(uninstaller.Load(dest));
  EXPECT_GT(uninstaller.Run(), 0);
  EXPECT_EQ(uninstaller.Refused, "");

  for (const char* kept :
       {"home/Desktop/own.desktop", "home/.local/share/applications/own.desktop", "home/.local/lib/own.so",
        "home/.local/lib/brim/mine.so", "home/.local/share/systemd/user/own.service",
        "home/.local/share/applications/saltbergsoft-Mine-Item.desktop"})
    EXPECT_TRUE(box.Exists(kept)) << kept;
  TRegistry machine(TRegistryRoot::LocalMachine);
  ASSERT_TRUE(machine.OpenKey("Software\\Other", false));
  std::string kept;
  EXPECT_TRUE(machine.ReadString("Kept", kept));
  EXPECT_EQ(kept, "yes");
  // Each is named in the result.
  std::vector<std::string> expectedLeft = added;
  // For a group the result names the launcher file that stayed, not the list entry, unlike the
  // added lines, which are expected back word for word.
  expectedLeft.push_back(box.home + "/.local/share/applications/saltbergsoft-Mine-Item.desktop");
  std::vector<std::string> left = uninstaller.Left;
  // Both sides are sorted because the order is not part of the check. Equality also means that
  // none of the installation's own entries is reported as left.
  std::sort(left.begin(), left.end());
  std::sort(expectedLeft.begin(), expectedLeft.end());
  EXPECT_EQ(left, expectedLeft);

  // What the installation made went.
  EXPECT_FALSE(box.Exists("home/Desktop/klient.desktop"));
  EXPECT_FALSE(box.Exists("home/.local/lib/brim/libfrukt.so"));
  EXPECT_FALSE(fs::exists(units + "/server.service"));
  EXPECT_FALSE(machine.KeyExists("Software\\Brimvalden"));
  EXPECT_TRUE(TProgramMenu::ItemFiles("Brimvalden").empty());
  // The foreign entries concern things outside this folder, so leaving them alone must not keep
  // the program folder or its list from going.
  EXPECT_FALSE(fs::exists(dest));
}

}  // namespace
