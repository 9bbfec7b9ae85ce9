// The installation script: its keys, its language texts and its commands,
// run on temporary folder trees with a recording systemctl.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/lib/Codepage.h"
#include "install/InstLib.h"
#include "install/InstScript.h"
#include "install/ProgramMenu.h"
#include "install/tests/Sandbox.h"
#include "platform/registry/Registry.h"
#include "testsupport/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using installtest::ExecArguments;
using installtest::InstallRun;
using installtest::ReadDesktopEntry;
using installtest::Sandbox;
using installtest::ScriptText;

// Checks the script engine without a window, from reading keys and picking language texts to
// running the commands on temporary folders. Key tests pass lines straight to ReadSetup, mostly
// wrapped by SetupLines, while run tests build a whole script and let InstallRun load, set up and
// run it in its constructor. Results are then read from the uninstall list, the recorded statuses
// and boxes, and the files left behind. A Sandbox has to exist before anything that looks up the
// home or XDG folders, because it redirects the environment for its lifetime.
std::vector<std::string> SetupLines(const std::vector<std::string>& keys) {
  std::vector<std::string> lines{":SETUP"};
  lines.insert(lines.end(), keys.begin(), keys.end());
  // Keys are looked for only up to the next section, so this line closes the range in which the
  // given keys count.
  lines.push_back(":START");
  lines.push_back("OP0 - UU x");
  return lines;
}

// The lines of the uninstall list after the title and the folder.
std::vector<std::string> ListedLines(const TInstallScript& script) {
  // Needs a list of at least two lines, the title and the folder, since both are skipped without a
  // check.
  const auto lines = script.UninstallLines();
  return std::vector<std::string>(lines.begin() + 2, lines.end());
}

// Compares whole lines, so a status that merely contains the text does not count.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ScriptKeys, DebugIsOnOnlyWithTheValueAfterTheKeyAndOneCharacter) {
  struct Case {
    std::string line;
    bool debug;
  };
  // The value starts after the key and one more character, whatever that is: DEBUG:ON loses its O
  // and leaves N, while DEBUG: ON leaves ON. Further blanks do no harm, but lower case does not
  // count.
  const Case cases[] = {{"DEBUG:ON", false},  {"DEBUG: ON", true},   {"DEBUG:  ON", true},
                        {"DEBUG: on", false}, {"DEBUG: OFF", false}, {"", false}};
  for (const Case& c : cases) {
    TInstallScript script;
    // The other three keys are required; without them ReadSetup would fail before Debug could be
    // judged.
    ASSERT_TRUE(script.ReadSetup(SetupLines({c.line, "LANGUAGE: 1", "TITLE: T", "DIR: ~/P"}), "/prog"));
    EXPECT_EQ(script.Debug, c.debug) << c.line;
  }
}

TEST(ScriptKeys, AMissingRequiredKeyIsNamed) {
  struct Case {
    std::vector<std::string> lines;
    std::string missing;
  };
  // A language that is no number, or a number other than 1 and 2, is treated like a missing one.
  // With no :SETUP line none of the three keys can be found, and LANGUAGE: is the one named, so it
  // comes first in the check.
  const Case cases[] = {
      {SetupLines({"TITLE: T", "DIR: ~/P"}), "LANGUAGE:"},
      {SetupLines({"LANGUAGE: to", "TITLE: T", "DIR: ~/P"}), "LANGUAGE:"},
      {SetupLines({"LANGUAGE: 3", "TITLE: T", "DIR: ~/P"}), "LANGUAGE:"},
      {SetupLines({"LANGUAGE: 2", "DIR: ~/P"}), "TITLE:"},
      {SetupLines({"LANGUAGE: 2", "title: T", "DIR: ~/P"}), "TITLE:"},  // keys are case-sensitive
      {SetupLines({"LANGUAGE: 2", "TITLE: T"}), "DIR:"},
      // A key after the next section is not found.
      {{":SETUP", "LANGUAGE: 2", "DIR: ~/P", ":START", "TITLE: T"}, "TITLE:"},
      {{"LANGUAGE: 2", "TITLE: T", "DIR: ~/P"}, "LANGUAGE:"},  // no :SETUP at all
      {SetupLines({"LANGUAGE: 2", "TITLE: T", "DIR: ~/P"}), ""},
  };
  for (const Case& c : cases) {
    TInstallScript script;
    // ReadSetup succeeds exactly when no key is missing, and MissingKey then stays empty.
    EXPECT_EQ(script.ReadSetup(c.lines, "/prog"), c.missing.empty()) << c.missing;
    EXPECT_EQ(script.MissingKey, c.missing);
  }
}

TEST(ScriptKeys, ValuesAreTakenInTheChosenLanguage) {
  Sandbox box;
  TInstallScript script;
  // Backslashes in SOURCE become slashes and a relative folder is joined to the script's folder,
  // with the .. kept as it is. DIR is cut at its bar whatever the language, unlike TITLE, where
  // language 2 takes the last part.
  ASSERT_TRUE(script.ReadSetup(
      SetupLines({"LANGUAGE: 2", "TITLE: |Prøve|Test", "SOURCE: ..\\pakke", "DIR:   ~/Prog|C:\\Prog",
                  "OP2: ON 2048 |Klient|Client", "OP5: off 10 Ekstra ting", "OP6: ON many Sizes"}),
      "/opt/inst"));
  EXPECT_EQ(script.Language, 2);
  EXPECT_EQ(script.Title, "Test");
  EXPECT_EQ(script.SourceDir, "/opt/inst/../pakke/");
  EXPECT_EQ(script.DefaultDestDir, "~/Prog");
  // Before any command has run, the list holds just the title.
  EXPECT_EQ(script.UninstallList, std::vector<std::string>{"Test"});
  struct Expected {
    bool defined, ticked;
    std::int64_t size;
    std::string caption;
  };
  // Options the script leaves out keep false, 0 and an empty caption. A size that is no number, as
  // in OP6, counts as 0 and does not spoil the option, and a caption may contain blanks.
  const Expected expected[6] = {
      {false, false, 0, ""}, {true, true, 2048, "Client"},     {false, false, 0, ""},
      {false, false, 0, ""}, {true, false, 10, "Ekstra ting"}, {true, true, 0, "Sizes"}};
  for (std::size_t i = 0; i < 6; ++i) {
    const TInstallOption& o = script.Options[i];
    EXPECT_EQ(o.Defined, expected[i].defined) << "option " << i + 1;
    EXPECT_EQ(o.Ticked, expected[i].ticked) << "option " << i + 1;
    EXPECT_EQ(o.Size, expected[i].size) << "option " << i + 1;
    EXPECT_EQ(o.Caption, expected[i].caption) << "option " << i + 1;
  }

  struct SourceCase {
    std::string key, folder;
  };
  // Without SOURCE the script's own folder is used. A full path is taken as it stands, ~ becomes
  // the sandbox's home, and another relative path goes below the script's folder; each result ends
  // with a slash.
  const SourceCase sources[] = {{"", "/opt/inst/"},
                                {"SOURCE: /srv/pakke", "/srv/pakke/"},
                                {"SOURCE: ~/pakke", box.home + "/pakke/"},
                                {"SOURCE: filer", "/opt/inst/filer/"}};
  for (const SourceCase& s : sources) {
    TInstallScript other;
    ASSERT_TRUE(
        other.ReadSetup(SetupLines({"LANGUAGE: 1", "TITLE: |Prøve|Test", s.key, "DIR: x"}), "/opt/inst"));
    EXPECT_EQ(other.SourceDir, s.folder) << s.key;
    EXPECT_EQ(other.Title, "Prøve");
  }
}

TEST(ScriptKeys, TheScriptFileIsWindows1252WithoutItsCommentLines) {
  Sandbox box;
  // The text mixes both kinds of line end, and neither may remain in the lines. Only a # in the
  // very first column makes a comment, so the indented one is kept with its blanks.
  box.Write("INST.QZR",
            Utf8ToCp1252("# kommentar\r\n:SETUP\nTITLE: Bær\r\n#OP0 - UU x\r\n  # not a comment\n"));
  std::vector<std::string> lines;
  ASSERT_TRUE(LoadScriptLines(box.Path("INST.QZR"), lines));
  EXPECT_EQ(lines, (std::vector<std::string>{":SETUP", "TITLE: Bær", "  # not a comment"}));
  EXPECT_FALSE(LoadScriptLines(box.Path("missing.QZR"), lines));
}

TEST(ScriptText, PickLanguageTextKeepsThePrefixAndOneLanguage) {
  struct Case {
    int language;
    std::string text, picked;
  };
  // The text before the first bar is kept in both languages. Language 1 adds the part up to the
  // second bar, language 2 everything after it: p|n|e|x gives pn or pe|x. With a single bar there
  // is nothing to choose from, and a|b gives ab for both.
  const Case cases[] = {
      {1, "plain", "plain"},
      {2, "plain", "plain"},
      {1, "|Stopp|Stop", "Stopp"},
      {2, "|Stopp|Stop", "Stop"},
      {1, "OP0 - CS *klient |Klient|Client", "OP0 - CS *klient Klient"},
      {2, "OP0 - CS *klient |Klient|Client", "OP0 - CS *klient Client"},
      {1, "a|b", "ab"},
      {2, "a|b", "ab"},
      {2, "p|n|e|x", "pe|x"},
      {1, "p|n|e|x", "pn"},
  };
  for (const Case& c : cases) EXPECT_EQ(PickLanguageText(c.language, c.text), c.picked) << c.text;
}

TEST(ScriptRun, OptionPrefixesDecideWhichLinesRun) {
  // OP3 is left out on purpose, to show that a tick on an undefined option has no effect.
  const std::vector<std::string> options{"OP1: OFF 0 a", "OP2: OFF 0 b", "OP4: OFF 0 d", "OP5: OFF 0 e",
                                         "OP6: OFF 0 f"};
  // UU only adds its name to the uninstall list, so the list tells which lines ran and in what
  // order. Prefixes that are unknown, indented or in lower case are passed over, and a bare OP0
  // without a command is harmless.
  const std::vector<std::string> commands{"OP0 C MD *",
                                          "OP0 - UU always",
                                          "OP7 - UU seven",
                                          "OP8 - UU eight",
                                          "OP9 - UU nine",
                                          "XX0 - UU no-prefix",
                                          " OP0 - UU indented",
                                          "op0 - UU lower",
                                          "OP1 - UU one",
                                          "OP3 - UU three",
                                          "OP2,OP5 - UU two-and-five",
                                          "OP0,OP2,OP5 - UU zero-two-and-five",
                                          "OP2 - UU two",
                                          "OP0"};
  struct Case {
    std::string ticks;
    std::vector<std::string> ran;
  };
  // Each character ticks one option, the first one OP1. A line naming several options needs all of
  // them: with 010000 only OP2 is ticked, so two runs but two-and-five does not. OP0 in such a
  // list adds no condition.
  const Case cases[] = {
      {"000000", {"always"}},
      {"111111", {"always", "one", "two-and-five", "zero-two-and-five", "two"}},
      {"010000", {"always", "two"}},
      {"000010", {"always"}},
      {"011010", {"always", "two-and-five", "zero-two-and-five", "two"}},  // option 3 is not defined
  };
  for (const Case& c : cases) {
    // A new sandbox for each round, so that no folder or list of the round before can be mistaken
    // for a result.
    Sandbox box;
    InstallRun run(box, ScriptText(box.Path("src"), options, commands), box.Path("dest"), c.ticks);
    EXPECT_TRUE(run.result) << c.ticks;
    EXPECT_EQ(ListedLines(run.script), c.ran) << c.ticks;
  }
}

TEST(ScriptRun, OnlyModeCMakesFolders) {
  Sandbox box;
  box.Write("src/here.txt", "here");
  InstallRun run(box,
                 ScriptText(box.Path("src"), {},
                            {"OP0 C MD *", "OP0 - MD *dash", "OP0 E MD *eee", "OP0 C MD *made\\deep",
                             "OP0 E CP missing.txt *", "OP0 - CP missing.txt *", "OP0 E CP here.txt *made",
                             "OP0 - RN missing.txt x.txt", "OP0 E RN missing.txt x.txt", "OP0 - UU after"}),
                 box.Path("dest"));
  EXPECT_TRUE(run.result);
  // The closing message is the only box, so the failed lines were passed over silently.
  EXPECT_EQ(run.host.Boxes(), std::vector<std::string>{"Installation done"});
  EXPECT_TRUE(fs::is_directory(box.Path("dest/made/deep")));
  EXPECT_FALSE(box.Exists("dest/dash"));
  EXPECT_FALSE(box.Exists("dest/eee"));
  EXPECT_EQ(box.Read("dest/made/here.txt"), "here");
  EXPECT_TRUE(box.Exists("dest/UnInst.txt"));
}

TEST(ScriptRun, AFailureInModeCAbortsOnceAndWritesNoList) {
  Sandbox box;
  box.Write("src/here.txt", "here");
  // Copied into the destination before the failing line runs, where MD *blocker\sub then meets a
  // file in place of a folder.
  box.Write("src/blocker", "a file where a folder should go");
  const std::string dest = box.Path("dest");
  struct Case {
    std::string line, failure;
  };
  // The messages differ in the path they show: CP names the source file in full, RN the file in
  // the destination, and RM the name just as the script has it.
  const Case cases[] = {
      {"OP0 C CP missing.txt * |fil|file", "Could not find " + box.Path("src/missing.txt")},
      {"OP0 C CP here.txt *no-such-folder", "Could not copy " + box.Path("src/here.txt")},
      {"OP0 C RN missing.txt x.txt", "Could not find " + dest + "/missing.txt"},
      {"OP0 C RM missing.txt", "Could not delete missing.txt"},
      {"OP0 C MD *blocker\\sub", "Error creating directory " + dest + "/blocker/sub/"},
  };
  for (const Case& c : cases) {
    // Clears what the round before left, so that here.txt below is known to come from this run.
    fs::remove_all(dest);
    const std::string text = ScriptText(box.Path("src"), {},
                                        {"OP0 C MD *", "OP0 C CP here.txt *", "OP0 C CP blocker *", c.line,
                                         "OP0 C MD *never", ":END", "OP0 C MD *never-end"});
    InstallRun run(box, text, dest);
    EXPECT_FALSE(run.result) << c.line;
    // One box with the failure, and no closing message after it.
    EXPECT_EQ(run.host.Boxes(), std::vector<std::string>{c.failure + " ABORTED"});
    EXPECT_FALSE(box.Exists("dest/never")) << c.line;
    EXPECT_FALSE(box.Exists("dest/never-end")) << c.line;
    EXPECT_FALSE(box.Exists("dest/UnInst.txt")) << c.line;
    // Nothing is rolled back: what was copied before the failure stays.
    EXPECT_EQ(box.Read("dest/here.txt"), "here");
  }
}

TEST(ScriptRun, FilesAreCopiedRenamedAndDeleted) {
  Sandbox box;
  box.Write("parent.txt", "from the parent folder");
  // Each file contains its own name, so its content still tells where it came from after a rename.
  for (const char* name : {"old.txt", "keep.txt", "gone.txt"}) box.Write(std::string("src/") + name, name);
  InstallRun run(box,
                 ScriptText(box.Path("src"), {},
                            {"OP0 C MD *", "OP0 C CP ..\\parent.txt * |forelder|parent", "OP0 C CP old.txt *",
                             "OP0 C CP keep.txt *", "OP0 C RN old.txt keep.txt", "OP0 C CP gone.txt *",
                             "OP0 C RM gone.txt"}),
                 box.Path("dest"));
  ASSERT_TRUE(run.result);
  auto tree = installtest::Tree(box.Path("dest"));
  // The list is taken out because this test is about the copied files alone.
  tree.erase("UnInst.txt");
  // keep.txt now holds the text old.txt: the rename replaced the file that already had that name.
  EXPECT_EQ(tree, (std::map<std::string, std::string>{{"parent.txt", "file:from the parent folder"},
                                                      {"keep.txt", "file:old.txt"}}));
  EXPECT_TRUE(box.Exists("parent.txt"));
  EXPECT_TRUE(Contains(run.host.events, "status:Copying parent"));
  EXPECT_TRUE(Contains(run.host.events, "status:Rename" + box.Path("dest/old.txt")));
  EXPECT_TRUE(Contains(run.host.events, "status:Deleting gone.txt"));
}

// Records, at each status, whether the files of the two groups exist yet.
class GroupWatch : public installtest::RecordingHost {
 public:
  // Full paths of one launcher in each group; they have to be set before Run, because each status
  // looks them up.
  std::string fruit, berries;
  void ShowStatus(const std::string& Text) override {
    // The marks are added at the moment the status is shown, which turns the event list into a
    // record of when each group's launcher appeared. Boxes go through the base class and carry no
    // marks.
    RecordingHost::ShowStatus(Text + (fs::exists(fruit) ? " [fruit]" : "") +
                              (fs::exists(berries) ? " [berries]" : ""));
  }
};

TEST(ScriptRun, ASecondGroupSendsTheFirstGroupsCommandsAndEndsTheList) {
  Sandbox box;
  box.Write("src/prog", "program");
  // The first CI line comes before any CG line and so has no group to go into.
  const std::string text =
      ScriptText(box.Path("src"), {},
                 {"OP0 C MD *", "OP0 C CP prog *", "OP0 - UU prog", "OP0 - CI *prog Orphan", "OP0 - CG Frukt",
                  "OP0 - CI *prog Klient", "OP0 - CG Bær og frukt", "OP0 - CI *prog Rapport"});
  box.Write("src/INST.QZR", Utf8ToCp1252(text));
  std::vector<std::string> lines;
  ASSERT_TRUE(LoadScriptLines(box.Path("src/INST.QZR"), lines));
  // InstallRun cannot be used here: it runs the script in its own constructor with its own host,
  // which leaves no place for the watching one.
  TInstallScript script;
  ASSERT_TRUE(script.ReadSetup(lines, box.Path("src")));
  GroupWatch host;
  host.fruit = TProgramMenu::ItemFile("Frukt", "Klient");
  host.berries = TProgramMenu::ItemFile("Bær og frukt", "Rapport");
  script.Host = &host;
  ASSERT_TRUE(script.Run(box.Path("dest")));

  // The list ends with the second group's delete.
  EXPECT_EQ(ListedLines(script),
            (std::vector<std::string>{"prog", "[DeleteGroup(Frukt)]", "[DeleteGroup(Bær og frukt)]"}));
  // The orphan item, sent at the first group, was refused once; the first
  // group's items were made while the second group's line ran; the second
  // group's at the end.
  const std::vector<std::string> expected{"status:Create Icon Orphan",
                                          "status:DONE",
                                          "status:Create ProgramGroup Frukt",
                                          "box:Could not make icons in the program manager! ",
                                          "status:DONE",
                                          "status:Create Icon Klient",
                                          "status:DONE",
                                          "status:Create ProgramGroup Bær og frukt",
                                          "status:DONE [fruit]",
                                          "status:Create Icon Rapport [fruit]",
                                          "status:DONE [fruit]",
                                          "box:Installation done"};
  // Only the last twelve events are compared; the folder and copy statuses before them are left
  // out.
  std::vector<std::string> tail(host.events.end() - static_cast<long>(expected.size()), host.events.end());
  EXPECT_EQ(tail, expected);
  // No status follows the second group's items, so their launcher is looked for after the run.
  EXPECT_TRUE(fs::exists(host.berries));

  for (const auto& [group, item] : {std::pair{"Frukt", "Klient"}, std::pair{"Bær og frukt", "Rapport"}}) {
    const auto entry = ReadDesktopEntry(TProgramMenu::ItemFile(group, item));
    EXPECT_EQ(entry.at("Name"), item);
    EXPECT_EQ(ExecArguments(entry.at("Exec")), std::vector<std::string>{box.Path("dest/prog")});
    EXPECT_EQ(ReadDesktopEntry(TProgramMenu::DirectoryFile(group)).at("Name"), group);
    // Read takes a path below the sandbox's root, so the full path of the menu file is made
    // relative first.
    const std::string menu = box.Read(fs::relative(TProgramMenu::MenuFile(group), box.root).string());
    EXPECT_NE(menu.find("<Name>" + std::string(group) + "</Name>"), std::string::npos) << menu;
    EXPECT_NE(menu.find("<Filename>" + fs::path(TProgramMenu::ItemFile(group, item)).filename().string() +
                        "</Filename>"),
              std::string::npos)
        << menu;
  }
  // One launcher only, so the orphan item did not slip into the first group.
  EXPECT_EQ(TProgramMenu::ItemFiles("Frukt").size(), 1u);
}

TEST(ScriptRun, LaunchersOnTheDesktopAndInTheMenuStartTheInstalledProgram) {
  Sandbox box;
  box.Write("src/klient", "program");
  // The blank, the percent sign and the dollar sign all have a special meaning in an Exec line, so
  // this folder works only if each is quoted or escaped properly.
  const std::string dest = box.Path("Mine program/50% $HOME");
  InstallRun run(
      box,
      ScriptText(box.Path("src"), {},
                 {"OP0 C MD *", "OP0 C CP klient *", "OP0 - CS *klient |Brimvalden-klient|Brimvalden client",
                  "OP0 - CG Brimvalden", "OP0 - CI *klient Klient"}),
      dest);
  ASSERT_TRUE(run.result);
  const std::string desktop = box.home + "/Desktop/klient.desktop";
  // The reader undoes the string escapes, and ExecArguments then the doubled percent signs and the
  // quoting, so the comparison is with the path a desktop would really start.
  const auto entry = ReadDesktopEntry(desktop);
  EXPECT_EQ(entry.at("Name"), "Brimvalden client");
  EXPECT_EQ(ExecArguments(entry.at("Exec")), std::vector<std::string>{dest + "/klient"});
  EXPECT_EQ(entry.at("Path"), dest);
  struct stat st {};
  ASSERT_EQ(::stat(desktop.c_str(), &st), 0);
  // Some desktops start a launcher lying on the desktop only if its file is executable.
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  const auto item = ReadDesktopEntry(TProgramMenu::ItemFile("Brimvalden", "Klient"));
  EXPECT_EQ(ExecArguments(item.at("Exec")), std::vector<std::string>{dest + "/klient"});
  // The desktop launcher is listed by its full path, but the menu only by its group. The program
  // itself is absent because the script has no UU line for it.
  EXPECT_EQ(ListedLines(run.script),
            (std::vector<std::string>{"[DeleteLink(" + desktop + ")]", "[DeleteGroup(Brimvalden)]"}));
}

TEST(ScriptRun, RegistryValuesAreWrittenInDoubleQuotes) {
  Sandbox box;
  // CR takes four parts: the key for the user, the key for the machine, the value's name and the
  // value. The line with three parts is ignored, a leading backslash in the machine key makes no
  // difference, and commas after the third belong to the value.
  InstallRun run(
      box,
      ScriptText(box.Path("src"), {},
                 {"OP0 C MD *", "OP0 C MD *DATA", "OP0 - CR Brimvalden,Software\\Brimvalden,Install Path,*",
                  "OP0 - CR Dravnor32,\\Software\\Dravnor32,ServerPath,*DATA", "OP0 - CR a,b,c",
                  "OP0 - CR Dravnor32,Software\\Dravnor32,Note, as written , too"}),
      box.Path("dest"));
  ASSERT_TRUE(run.result);
  TRegistry machine(TRegistryRoot::LocalMachine);
  std::string value;
  ASSERT_TRUE(machine.OpenKey("Software\\Brimvalden", false));
  ASSERT_TRUE(machine.ReadString("Install Path", value));
  EXPECT_EQ(value, "\"" + box.Path("dest/") + "\"");
  ASSERT_TRUE(machine.OpenKey("Software\\Dravnor32", false));
  ASSERT_TRUE(machine.ReadString("ServerPath", value));
  // The * stands for the destination, so *DATA is stored as the full path of that subfolder with a
  // closing slash.
  EXPECT_EQ(value, "\"" + box.Path("dest/DATA/") + "\"");
  ASSERT_TRUE(machine.ReadString("Note", value));
  // The blank after the third comma and the comma inside the text are both kept.
  EXPECT_EQ(value, "\" as written , too\"");
  // In the line with three parts b stands where the machine key would be, so its absence shows
  // that nothing was written.
  EXPECT_FALSE(machine.KeyExists("b"));
  TRegistry user(TRegistryRoot::CurrentUser);
  EXPECT_TRUE(user.KeyExists("Brimvalden"));
  EXPECT_TRUE(user.KeyExists("Dravnor32"));
  // Read from the file itself, to show that the value lies below the sandbox's home with its
  // quotes stored.
  EXPECT_NE(box.Read("home/.config/Brimvalden/registry/HKEY_LOCAL_MACHINE.ini")
                .find("[Software\\Dravnor32]\nServerPath=\"" + box.Path("dest/DATA/") + "\"\n"),
            std::string::npos);
}

TEST(ScriptRun, ServicesAreUserUnitsControlledBySystemctl) {
  Sandbox box;
  box.Write("src/server", "program");
  const std::string dest = box.Path("Mine program");
  // The SI line gives a whole command in quotes: * becomes the destination, ~ the home folder, and
  // 50%$USER has to reach the program unchanged although % and $ are special in a unit file.
  InstallRun install(
      box,
      ScriptText(box.Path("src"), {},
                 {"OP0 C MD *", "OP0 C CP server *",
                  "OP0 - SI \"*server --data ~/server-data --name 50%$USER\" |Tjener|Brimvalden server",
                  "OP0 - SS server |Starter|Starting"}),
      dest);
  ASSERT_TRUE(install.result);
  // The reload comes first so that systemd knows the new unit before it is enabled and started.
  // The recording systemctl notes a started unit, so the one is-active query is answered with
  // active.
  EXPECT_EQ(box.SystemctlCalls(),
            (std::vector<std::string>{"--user daemon-reload", "--user enable server.service",
                                      "--user start server.service", "--user is-active server.service"}));
  const std::string unit = box.Read("home/.local/share/systemd/user/server.service");
  // UnitCommand undoes the doubled %% and $$, so the comparison is with the arguments the service
  // would receive; the blank in the destination must not split the program's path.
  EXPECT_EQ(installtest::UnitCommand(unit),
            (std::vector<std::string>{dest + "/server", "--data", box.home + "/server-data", "--name",
                                      "50%$USER"}));
  EXPECT_NE(unit.find("Description=Brimvalden server\n"), std::string::npos) << unit;
  EXPECT_NE(unit.find("WorkingDirectory=" + dest + "\n"), std::string::npos) << unit;
  EXPECT_NE(unit.find("WantedBy=default.target\n"), std::string::npos) << unit;
  // The uninstall list names the unit, so that it can be removed later without the script.
  EXPECT_TRUE(Contains(ListedLines(install.script), "[RemoveService(server.service)]"));
  EXPECT_TRUE(Contains(install.host.events, "status:Install Service *server Brimvalden server"));
  EXPECT_TRUE(Contains(install.host.events, "status:Install service, waiting for readiness"));
  EXPECT_TRUE(Contains(install.host.events, "status:Install service: server"));

  // Runs in the same sandbox and destination, because it needs the unit the first run installed
  // and started.
  InstallRun remove(
      box, ScriptText(box.Path("src"), {}, {"OP0 - ST server |Stopper|Stopping", "OP0 - SU *server"}), dest);
  ASSERT_TRUE(remove.result);
  const auto calls = box.SystemctlCalls();
  // The log is only ever added to, so the four calls of the installation are skipped. The unit is
  // stopped and queried before it is disabled, and the reload comes last.
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 4, calls.end()),
            (std::vector<std::string>{"--user stop server.service", "--user is-active server.service",
                                      "--user disable server.service", "--user daemon-reload"}));
  EXPECT_FALSE(box.Exists("home/.local/share/systemd/user/server.service"));
}

TEST(ScriptRun, TheUninstallListMatchesTheGoldenFile) {
  Sandbox box;
  for (const char* name : {"klient", "server", "libfrukt.so"}) box.Write(std::string("src/") + name, name);
  box.Write("src/Oppsett.cfg", "x");
  // One script with files, a folder below #, a desktop launcher, registry values, a service and
  // two menu groups, so that their entries and their order are compared in one list.
  const std::string text =
      "# Golden\r\n:SETUP\r\nLANGUAGE: 1\r\nTITLE: |Prøveprogram|Test program\r\nSOURCE: " + box.Path("src") +
      "\r\nDIR: ~/Prog\r\n:START\r\nOP0 C MD *\r\nOP0 C MD *CONFIG\r\nOP0 C MD #\\brim\r\n"
      "OP0 C CP libfrukt.so #\\brim\r\nOP0 C CP klient *\r\nOP0 - UU klient\r\n:END\r\n"
      "OP0 C CP server *\r\nOP0 - UU server\r\nOP0 C CP Oppsett.cfg *CONFIG\r\nOP0 - UU "
      "CONFIG\\Oppsett.cfg\r\n"
      "OP0 - CS *klient Klient\r\nOP0 - CR Brimvalden,Software\\Brimvalden,InstallPath,*\r\n"
      "OP0 - SI *server |Tjener|Server\r\nOP0 - CG Brimvalden\r\nOP0 - CI *klient Klient\r\n"
      "OP0 - CG Brimvalden verktøy\r\nOP0 - CI *server Tjener\r\n";
  InstallRun run(box, text, box.home + "/Prog");
  ASSERT_TRUE(run.result);
  std::string golden = testsupport::ReadFile(BRIM_SOURCE_ROOT "/install/tests/data/UnInst.txt");
  // Catches an empty golden text here, with a clearer failure than the comparison below would
  // give.
  ASSERT_FALSE(golden.empty());
  // The golden file has {HOME}, six characters, where the temporary home belongs. The loop ends
  // because the inserted path does not contain that mark itself.
  for (auto at = golden.find("{HOME}"); at != std::string::npos; at = golden.find("{HOME}"))
    golden.replace(at, 6, box.home);
  // Compared byte for byte, so the encoding, the line ends and the order of the entries all count.
  EXPECT_EQ(box.Read("home/Prog/UnInst.txt"), golden);
  // A leading # stands for the user's library folder, .local/lib below the home, and not for the
  // destination.
  EXPECT_EQ(box.Read("home/.local/lib/brim/libfrukt.so"), "libfrukt.so");
}

}  // namespace
