// The ini file with sections on real files in a temporary working folder:
// reading with defaults, writing in place, and keeping what the program
// does not change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/lib/SectionedIni.h"
#include "testsupport/TestSupport.h"

using testsupport::TempWorkFolder;

namespace {

const char* const kFile =
    "; written by hand\r\n"
    "[Display1]\r\n"
    "Display = STANDARD \r\n"
    "x=10\r\n"
    "Selected=1\r\n"
    "\r\n"
    "[Other]\r\n"
    "Colour=red, green\r\n"
    "x=99\r\n";

}  // namespace

TEST(SectionedIni, ValuesAreReadBySectionAndKeyWithDefaultsForWhatIsMissingOrUnreadable) {
  const TSectionedIniFile ini = TSectionedIniFile::FromText(kFile);
  struct Case {
    const char* Section;
    const char* Key;
    const char* String;
    std::int32_t Integer;
  };
  for (const Case& c : std::vector<Case>{
           {"Display1", "Display", "STANDARD", -1},  // trimmed
           {"display1", "X", "10", 10},              // case ignored
           {"Other", "x", "99", 99},                 // the key of its own section
           {"Other", "Colour", "red, green", -1},    // commas stay in a value
           {"Display1", "y", "dflt", -1},            // missing key
           {"Display9", "x", "dflt", -1},            // missing section
       }) {
    SCOPED_TRACE(std::string(c.Section) + "/" + c.Key);
    EXPECT_EQ(ini.ReadString(c.Section, c.Key, "dflt"), c.String);
    EXPECT_EQ(ini.ReadInteger(c.Section, c.Key, -1), c.Integer);
  }
  EXPECT_TRUE(ini.ReadBool("Display1", "Selected", false));
  EXPECT_FALSE(ini.ReadBool("Display1", "Missing", false));
  EXPECT_TRUE(ini.ReadBool("Other", "Colour", true));  // no boolean: the default
  const auto bools = TSectionedIniFile::FromText("[s]\r\na=True\r\nb=false\r\nc=0\r\nd=yes\r\n");
  EXPECT_TRUE(bools.ReadBool("s", "a", false));
  EXPECT_FALSE(bools.ReadBool("s", "b", true));
  EXPECT_FALSE(bools.ReadBool("s", "c", true));
  EXPECT_TRUE(bools.ReadBool("s", "d", false));
  const auto numbers = TSectionedIniFile::FromText("[s]\r\na=12x\r\nb=99999999999\r\nc= -7 \r\n");
  EXPECT_EQ(numbers.ReadInteger("s", "a", 5), 5);
  EXPECT_EQ(numbers.ReadInteger("s", "b", 5), 5);
  EXPECT_EQ(numbers.ReadInteger("s", "c", 5), -7);
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Display1", "Other"}));
  EXPECT_TRUE(ini.SectionExists("OTHER"));
  EXPECT_TRUE(ini.ValueExists("Other", "colour"));
  EXPECT_FALSE(ini.ValueExists("Display1", "Colour"));
}

TEST(SectionedIni, WritingChangesOnlyItsOwnLinesAndKeepsEverythingElse) {
  TempWorkFolder wf;
  wf.write("CONFIG/Test.cfg", kFile);
  {
    TSectionedIniFile ini("CONFIG\\Test.cfg");
    ini.WriteInteger("Display1", "x", 25);        // replaced in place
    ini.WriteInteger("Display1", "y", -3);        // added to its section
    ini.WriteBool("Display1", "Selected", false);
    ini.WriteString("Display2", "Display", "Blåbær");  // a new section at the end
    ASSERT_TRUE(ini.UpdateFile());
  }
  EXPECT_EQ(wf.read("CONFIG/Test.cfg"),
            "; written by hand\r\n"
            "[Display1]\r\n"
            "Display = STANDARD \r\n"
            "x=25\r\n"
            "Selected=0\r\n"
            "y=-3\r\n"
            "\r\n"
            "[Other]\r\n"
            "Colour=red, green\r\n"
            "x=99\r\n"
            "[Display2]\r\n"
            "Display=Bl\xE5" "b\xE6r\r\n");
  // Read back as written.
  TSectionedIniFile again("CONFIG\\Test.cfg");
  EXPECT_EQ(again.ReadString("Display2", "Display", ""), "Blåbær");
  EXPECT_EQ(again.ReadInteger("Display1", "y", 0), -3);
  EXPECT_EQ(again.ReadInteger("Other", "x", 0), 99);
}

TEST(SectionedIni, AFileIsWrittenOnlyWhenItsLinesChanged) {
  TempWorkFolder wf;
  EXPECT_FALSE(wf.exists("CONFIG/New.cfg"));
  {
    TSectionedIniFile ini("CONFIG\\New.cfg");  // missing: starts empty
    EXPECT_TRUE(ini.Sections().empty());
    ini.WriteInteger("Display1", "x", 1);
    ini.WriteInteger("Display1", "x", 1);
    ASSERT_TRUE(ini.UpdateFile());
  }
  EXPECT_EQ(wf.read("CONFIG/New.cfg"), "[Display1]\r\nx=1\r\n");
  // The same value again leaves the file alone (a hand edit in between survives).
  TSectionedIniFile ini("CONFIG\\New.cfg");
  wf.write("CONFIG/New.cfg", "[Display1]\r\nx=1\r\n; note\r\n");
  ini.WriteInteger("Display1", "x", 1);
  EXPECT_TRUE(ini.UpdateFile());
  EXPECT_EQ(wf.read("CONFIG/New.cfg"), "[Display1]\r\nx=1\r\n; note\r\n");
}
