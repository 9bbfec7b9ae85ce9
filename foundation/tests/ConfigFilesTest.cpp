// Settings files: value-per-line TConfigFile and key=value TIniFile, on real
// files in a temporary working folder.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/uLogging.h"
#include "testsupport/TestSupport.h"

using testsupport::DebugErrors;
using testsupport::FixedFormat;
using testsupport::TempWorkFolder;

namespace {

}  // namespace

// A line end closes a line rather than opening a new one, so "a\r\nb\r\n" gives two lines, while
// an empty line in the middle is kept. CR LF, LF and CR are all accepted on reading; joining
// writes CR LF after every line, including the last.
TEST(ConfigFileLines, SplitAndJoinFollowTheLineList) {
  EXPECT_EQ(SplitTextLines(""), std::vector<std::string>{});
  EXPECT_EQ(SplitTextLines("a\r\nb\r\n"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SplitTextLines("a\nb\rc"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(SplitTextLines("a\r\n\r\nb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(JoinTextLines({"a", "b"}), "a\r\nb\r\n");
}

TEST(ConfigFile, WrittenValuesReadBackInOrderWithDefaultsForMissingOnes) {
  TempWorkFolder wf;
  {
    // The inner scope matters: the file is written when f is destroyed, so the disk can be checked
    // only after the closing brace.
    TConfigFile f("CONFIG\\Test.cfg", 'C');
    EXPECT_TRUE(f.AddLine("10.0.0.5"));
    f.AddInt(-42);
    f.AddWord(5001);
    f.AddLine("Blåbær");
  }
  // Windows-1252 with CR LF on disk.
  EXPECT_EQ(wf.read("CONFIG/Test.cfg"), "10.0.0.5\r\n-42\r\n5001\r\nBl\xE5" "b\xE6r\r\n");

  TConfigFile f("CONFIG\\Test.cfg", 'R');
  std::string s;
  std::int32_t i = 0;
  std::uint16_t w = 0;
  // Values have no names in this format. Each read takes the next line, so reads must follow the
  // order and types of the writes.
  f.ReadNext(s, "x");
  EXPECT_EQ(s, "10.0.0.5");
  f.ReadNextInt(i, 7);
  EXPECT_EQ(i, -42);
  f.ReadNextWord(w, 7);
  EXPECT_EQ(w, 5001);
  f.ReadNext(s, "x");
  EXPECT_EQ(s, "Blåbær");
  // A layout that grew since the file was written: defaults for the rest.
  f.ReadNextInt(i, 3);
  EXPECT_EQ(i, 3);
  f.ReadNext(s, "def");
  EXPECT_EQ(s, "def");
  // The file has four lines but six reads were made: the index also advances on reads that fell
  // back to a default.
  EXPECT_EQ(f.ReadIndex(), 6);
}

// The default is for missing lines only. A line that is present but holds no number gives 0, not
// the 5 passed here.
TEST(ConfigFile, ANonNumericLineReadsAsZero) {
  TempWorkFolder wf;
  wf.write("CONFIG/Num.cfg", "abc\r\nxyz\r\n");
  TConfigFile f("CONFIG\\Num.cfg", 'R');
  std::int32_t i = 9;
  std::uint16_t w = 9;
  f.ReadNextInt(i, 5);
  f.ReadNextWord(w, 5);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(w, 0);
}

TEST(ConfigFile, CreateModeStartsEmptyAndMissingFileReadsDefaults) {
  TempWorkFolder wf;
  wf.write("CONFIG/A.cfg", "old\r\n");
  {
    TConfigFile f("CONFIG\\A.cfg", 'C');
    // Mode 'C' ignores the existing content, so "old" never reaches Lines and is gone after the
    // save.
    EXPECT_TRUE(f.Lines.empty());
    f.AddLine("new");
  }
  EXPECT_EQ(wf.read("CONFIG/A.cfg"), "new\r\n");

  TConfigFile missing("CONFIG\\Missing.cfg", 'R');
  std::uint16_t lang = 0;
  missing.ReadNextWord(lang, 1);
  EXPECT_EQ(lang, 1);
}

TEST(ConfigFile, PutFirstPutsLastUsedFirstAndSortsTheRest) {
  TempWorkFolder wf;
  // Declared after wf and so destroyed before it, which means the save on destruction still finds
  // the temporary folder.
  TConfigFile f("CONFIG\\ServerIP.cfg", 'C');
  f.AddLine("b");
  f.AddLine("a");
  f.AddLine("c");
  f.PutFirst("c");
  EXPECT_EQ(f.Lines, (std::vector<std::string>{"c", "a", "b"}));
  // Compared without case: the old spelling goes, the new one comes first.
  f.PutFirst("B");
  // "B" removes "b" from c, a, b; the remaining c, a is sorted and "B" goes in front.
  EXPECT_EQ(f.Lines, (std::vector<std::string>{"B", "a", "c"}));
  f.PutFirst("new");
  // The sort ignores case as well: a case-sensitive one would place "B" before "a".
  EXPECT_EQ(f.Lines, (std::vector<std::string>{"new", "a", "B", "c"}));
}

TEST(ConfigFile, UnchangedFileIsNotRewritten) {
  TempWorkFolder wf;
  // Lone LF line ends: rewriting would turn them into CR LF.
  wf.write("CONFIG/Keep.cfg", "1\n2\n");
  {
    TConfigFile f("CONFIG\\Keep.cfg", 'R');
    std::string s;
    f.ReadNext(s, "");
  }
  EXPECT_EQ(wf.read("CONFIG/Keep.cfg"), "1\n2\n");
}

TEST(ConfigFile, BlankTextIsNeverSavedAndIsReported) {
  TempWorkFolder wf;
  wf.write("CONFIG/Lang.cfg", "2\r\n");
  DebugErrors errors;
  {
    TConfigFile f("CONFIG\\Lang.cfg", 'R');
    // Emptying the lines is a change, so destruction would normally save. The blank result is
    // refused and reported instead, and the file keeps its old value.
    f.Lines.clear();
  }
  EXPECT_EQ(wf.read("CONFIG/Lang.cfg"), "2\r\n");
  ASSERT_EQ(errors.texts.size(), 1u);
  EXPECT_EQ(errors.texts[0],
            "Inifile.Destroy: Saving to CONFIG\\Lang.cfg aborted because of empty string");
}

TEST(ConfigFile, SaveIntoAPathThatIsAFolderFailsCleanly) {
  // A folder in the file's place: the write fails (also for root).
  TempWorkFolder wf;
  // Writing a file below Dir.cfg makes Dir.cfg itself a folder.
  wf.write("CONFIG/Dir.cfg/inner", "x");
  DebugErrors errors;
  {
    TConfigFile f("CONFIG\\Dir.cfg", 'C');
    f.AddLine("1");
  }
  ASSERT_EQ(errors.texts.size(), 1u);
  EXPECT_EQ(errors.texts[0], "TConfigFile.Destroy: failed to save CONFIG\\Dir.cfg");
  EXPECT_EQ(wf.read("CONFIG/Dir.cfg/inner"), "x");
  // The text goes to a side file named with .~new first; a failed save must not leave it behind.
  EXPECT_FALSE(wf.exists("CONFIG/Dir.cfg.~new"));
}

// ---------------------------------------------------------------------------

TEST(IniFile, ContinuationLinesJoinIntoTheValue) {
  auto ini = TIniFile::CreateFromText("Notes=first\r\nsecond line\r\nSize=3\r\n");
  std::string v;
  std::int32_t last = -1;
  ASSERT_TRUE(ini.FindKey("Notes", v, last));
  EXPECT_EQ(v, "first\r\nsecond line");
  EXPECT_EQ(last, 1);
  EXPECT_EQ(ini.GetInt("Size", 0), 3);
}

// Replacing must remove the continuation lines too, or "second line" would attach itself to the
// new value. An unknown key is appended at the end.
TEST(IniFile, WritingAContinuedEntryReplacesAllItsLines) {
  auto ini = TIniFile::CreateFromText("A=1\r\nNotes=first\r\nsecond line\r\nSize=3\r\n");
  ini.WriteValue("Notes", "one");
  EXPECT_EQ(ini.Lines, (std::vector<std::string>{"A=1", "Notes=one", "Size=3"}));
  ini.WriteValue("New", "x");
  EXPECT_EQ(ini.Lines.back(), "New=x");
}

TEST(IniFile, KeysAreTrimmedAndCompareWithoutCase) {
  auto ini = TIniFile::CreateFromText("  printer name  =HP\r\n");
  EXPECT_EQ(ini.GetStr("PRINTER NAME", "none"), "HP");
  // Blanks and commas around the requested key are stripped before comparing, so this finds the
  // same entry.
  EXPECT_EQ(ini.GetStr(" ,printer name ", "none"), "HP");
  // Written as the caller gives it, at the place of the old entry.
  ini.PutStr("Printer Name", "Zebra");
  EXPECT_EQ(ini.Lines, (std::vector<std::string>{"Printer Name=Zebra"}));
}

TEST(IniFile, ValuesAreTrimmedAndFirstEntryCounts) {
  auto ini = TIniFile::CreateFromText("junk before\r\nKey=,,abc  \r\nKey=second\r\nEmpty=\r\n");
  EXPECT_EQ(ini.GetStr("Key", ""), "abc");
  // A key with nothing after '=' exists, so its empty value wins over the default.
  EXPECT_EQ(ini.GetStr("Empty", "dflt"), "");
  // With no key above it to continue, a line without '=' is skipped and doesn't become a key.
  EXPECT_EQ(ini.GetStr("junk before", "dflt"), "dflt");
  std::string v = "x";
  EXPECT_FALSE(ini.ReadValue("Missing", v));
  // A failed ReadValue empties the output instead of leaving the caller's earlier text.
  EXPECT_EQ(v, "");
}

TEST(IniFile, TypedReadsAndWrites) {
  FixedFormat fmt(',');
  auto ini = TIniFile::CreateEmpty();
  ini.PutInt("Count", -12);
  ini.PutFloat("Tara", 1.5);
  ini.PutBool("On", true);
  ini.PutBool("Off", false);
  // Floats are written with nine decimals and the system's decimal separator, which FixedFormat
  // sets to a comma here.
  EXPECT_EQ(ini.GetTextStr(), "Count=-12\r\nTara=1,500000000\r\nOn=True\r\nOff=False\r\n");
  EXPECT_EQ(ini.GetInt("Count", 0), -12);
  EXPECT_DOUBLE_EQ(ini.GetFloat("Tara", 0), 1.5);
  EXPECT_TRUE(ini.GetBool("On", false));
  EXPECT_FALSE(ini.GetBool("Off", true));

  struct Case {
    const char* text;
    bool boolValue;
    std::int32_t intValue;
    double floatValue;
  } cases[] = {
      // Letters clean away to an empty number text, which the number
      // parser reads as 0; only a text that is no number gives the default.
      {"V=yes", false, 0, 0},
      {"V=TrUe", true, 0, 0},
      {"V=1", false, 1, 1},          // only "true" is true
      {"V=2,5", false, 3, 2.5},
      {"V=1.2.3", false, 99, 99},
  };
  for (const Case& c : cases) {
    // The defaults, true and 99, differ from the usual results, so a fallback is visible. "2,5"
    // reads as 2.5 and rounds to the integer 3. "1.2.3" is no number and gives 99, yet GetBool
    // still answers false, because its default applies only when the key is missing.
    auto one = TIniFile::CreateFromText(c.text);
    EXPECT_EQ(one.GetBool("V", true), c.boolValue) << c.text;
    EXPECT_EQ(one.GetInt("V", 99), c.intValue) << c.text;
    EXPECT_DOUBLE_EQ(one.GetFloat("V", 99), c.floatValue) << c.text;
  }
  auto none = TIniFile::CreateEmpty();
  EXPECT_TRUE(none.GetBool("V", true));
  EXPECT_EQ(none.GetInt("V", 7), 7);
}

TEST(IniFile, MultiLineValueBecomesContinuationLinesOnDisk) {
  TempWorkFolder wf;
  {
    TIniFile ini("CONFIG\\Notes.cfg");
    // The line break inside the value is written as it is, so the second half lands on its own
    // line and is read back as a continuation.
    ini.PutStr("Notes", "line one\r\nline two");
    ini.PutInt("Size", 3);
  }
  EXPECT_EQ(wf.read("CONFIG/Notes.cfg"), "Notes=line one\r\nline two\r\nSize=3\r\n");
  TIniFile back("CONFIG\\Notes.cfg");
  EXPECT_EQ(back.GetStr("Notes", ""), "line one\r\nline two");
  EXPECT_EQ(back.GetInt("Size", 0), 3);
}

TEST(IniFile, SavedOnlyWhenChangedAndInWindows1252) {
  TempWorkFolder wf;
  // The lone LF reveals a rewrite, since saving would turn it into CR LF.
  wf.write("CONFIG/Local.cfg", "Name=S\xF8rli\n");
  { TIniFile ini("CONFIG\\Local.cfg"); EXPECT_EQ(ini.GetStr("Name", ""), "Sørli"); }
  EXPECT_EQ(wf.read("CONFIG/Local.cfg"), "Name=S\xF8rli\n");  // untouched
  {
    TIniFile ini("CONFIG\\Local.cfg");
    ini.PutStr("Name", "Ærø");
  }
  EXPECT_EQ(wf.read("CONFIG/Local.cfg"), "Name=\xC6r\xF8\r\n");
}

TEST(IniFile, DestroyWithAllLinesDeletedLeavesTheFile) {
  TempWorkFolder wf;
  wf.write("CONFIG/Dev.cfg", "Port=COM1\r\n");
  DebugErrors errors;
  {
    TIniFile ini("CONFIG\\Dev.cfg");
    ini.Lines.clear();
  }
  EXPECT_EQ(wf.read("CONFIG/Dev.cfg"), "Port=COM1\r\n");
  ASSERT_EQ(errors.texts.size(), 1u);
  EXPECT_EQ(errors.texts[0],
            "Inifile.Destroy: Saving to CONFIG\\Dev.cfg aborted because of empty string");
}

TEST(IniFile, TextOnlyObjectsAreNeverWritten) {
  TempWorkFolder wf;
  {
    auto a = TIniFile::CreateFromText("A=1");
    a.PutInt("A", 2);
    auto b = TIniFile::CreateEmpty();
    b.PutInt("B", 1);
    // With no file name there is nowhere to save, so changed entries are simply dropped on
    // destruction.
    EXPECT_EQ(b.FileName(), "");
  }
  EXPECT_FALSE(wf.exists("CONFIG"));
}

TEST(IniFile, CreatesTheMissingFolderAndSaveToFileReplacesWhole) {
  TempWorkFolder wf;
  {
    TIniFile ini("CONFIG\\Sub\\New.cfg");
    ini.PutStr("K", "v");
  }
  EXPECT_EQ(wf.read("CONFIG/Sub/New.cfg"), "K=v\r\n");

  wf.write("CONFIG/Whole.cfg", "Old=1\r\nOther=2\r\n");
  // SaveToFile writes only the object's own lines and doesn't merge with the target: Old and Other
  // disappear.
  auto ini = TIniFile::CreateEmpty();
  ini.SetTextStr("X=9\r\n");
  EXPECT_TRUE(ini.SaveToFile("CONFIG\\Whole.cfg"));
  EXPECT_EQ(wf.read("CONFIG/Whole.cfg"), "X=9\r\n");
  EXPECT_FALSE(ini.SaveToFile(""));
}

TEST(IniFile, TwoObjectsOverOneFileTheLastDestroyedWins) {
  TempWorkFolder wf;
  {
    // Each object holds its own copy of the lines, read when it was created, and saves all of
    // them. So the save of "first" replaces the file with B=2 by one that knows only A=1.
    TIniFile first("CONFIG\\Same.cfg");
    TIniFile second("CONFIG\\Same.cfg");
    first.PutStr("A", "1");
    second.PutStr("B", "2");
    // second is destroyed first, first last.
  }
  EXPECT_EQ(wf.read("CONFIG/Same.cfg"), "A=1\r\n");
}

TEST(IniFile, AFileOnlyItsOwnerMayReadStaysSoWhenReplaced) {
  TempWorkFolder wf;
  // Returns the permission bits, or 0 if stat fails, so a missing file can't pass as 0600 or 0644.
  const auto mode = [&](const char* rel) {
    struct stat st {};
    return ::stat(wf.file(rel).c_str(), &st) == 0 ? st.st_mode & 0777 : 0u;
  };
  wf.write("CONFIG/Secret.cfg", "Password=a\r\n");
  ASSERT_EQ(::chmod(wf.file("CONFIG/Secret.cfg").c_str(), 0600), 0);
  {
    TIniFile ini("CONFIG\\Secret.cfg");
    ini.PutStr("Password", "b");
    // Saves once explicitly and, after another change, once more on destruction, so both ways of
    // replacing the file are checked for the kept mode.
    EXPECT_TRUE(ini.SaveToFile("CONFIG\\Secret.cfg"));
    EXPECT_EQ(mode("CONFIG/Secret.cfg"), 0600u);
    ini.PutStr("Password", "c");
  }
  EXPECT_EQ(wf.read("CONFIG/Secret.cfg"), "Password=c\r\n");
  EXPECT_EQ(mode("CONFIG/Secret.cfg"), 0600u);
  // A file others may read keeps that too.
  wf.write("CONFIG/Open.cfg", "A=1\r\n");
  ASSERT_EQ(::chmod(wf.file("CONFIG/Open.cfg").c_str(), 0644), 0);
  EXPECT_TRUE(ReplaceFileText("A=2\r\n", "CONFIG\\Open.cfg"));
  EXPECT_EQ(mode("CONFIG/Open.cfg"), 0644u);
}
