// The registry's ini files per hive and the user's special folders, on a
// temporary home folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/registry/Registry.h"
#include "platform/registry/ShellFolders.h"
#include "testsupport/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempWorkFolder;
using testsupport::WriteFile;

// Sets an environment variable while it lives (unset with nullopt).
class EnvVar {
 public:
  // The old value is copied into a string before setenv or unsetenv runs, since either may
  // invalidate the pointer that getenv returned.
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  // A variable that did not exist before is removed again rather than left behind as an empty one.
  // Nested objects end in reverse order, so each restores what the one outside it had set.
  ~EnvVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

class RegistryTest : public ::testing::Test {
 protected:
  // Must stay the first member: the two variables below build their values from tmp.path(), and
  // the environment is restored before tmp is destroyed.
  TempWorkFolder tmp;
  EnvVar home{"HOME", tmp.path() + "/home"};
  EnvVar config{"XDG_CONFIG_HOME", tmp.path() + "/config"};
  std::string Hive(const char* name) { return tmp.path() + "/config/Brimvalden/registry/" + name; }
};

TEST_F(RegistryTest, ValueIsWrittenToTheHiveFileAndReadBackByAnotherObject) {
  {
    TRegistry reg(TRegistryRoot::LocalMachine);
    // The leading backslash does not become part of the key, as the section name expected below
    // shows.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Dravnor32", true));
    // The quotes belong to the value. They stand in the file exactly once and come back with the
    // text.
    ASSERT_TRUE(reg.WriteString("ServerPath", "\"/home/anne/Brimvalden/\""));
  }
  EXPECT_EQ(ReadFile(Hive("HKEY_LOCAL_MACHINE.ini")),
            "[Software\\Dravnor32]\nServerPath=\"/home/anne/Brimvalden/\"\n");
  // Writing to one hive must not create the file of the other.
  EXPECT_FALSE(fs::exists(Hive("HKEY_CURRENT_USER.ini")));

  TRegistry again(TRegistryRoot::LocalMachine);
  ASSERT_TRUE(again.OpenKey("Software\\Dravnor32", false));
  std::string value;
  ASSERT_TRUE(again.ReadString("ServerPath", value));
  EXPECT_EQ(value, "\"/home/anne/Brimvalden/\"");

  TRegistry user(TRegistryRoot::CurrentUser);
  EXPECT_FALSE(user.OpenKey("Software\\Dravnor32", false));
}

TEST_F(RegistryTest, KeysAndNamesAreFoundWithoutRegardToCaseAndKeepTheirFirstSpelling) {
  TRegistry reg(TRegistryRoot::CurrentUser);
  ASSERT_TRUE(reg.OpenKey("Software\\Brimvalden\\Klient", true));
  ASSERT_TRUE(reg.WriteString("Mappe", "a"));

  TRegistry other(TRegistryRoot::CurrentUser);
  // Other case, a doubled backslash and a trailing one still lead to the same key, and CurrentKey
  // answers with the spelling used at creation.
  ASSERT_TRUE(other.OpenKey("\\SOFTWARE\\\\brimvalden\\KLIENT\\", false));
  EXPECT_EQ(other.CurrentKey(), "Software\\Brimvalden\\Klient");
  ASSERT_TRUE(other.WriteString("MAPPE", "b"));
  EXPECT_EQ(other.ValueNames(), std::vector<std::string>{"Mappe"});
  std::string value;
  // reg opened its key before the other object wrote "b", so a private copy taken at opening would
  // still give "a".
  ASSERT_TRUE(reg.ReadString("mappe", value));
  EXPECT_EQ(value, "b");
}

TEST_F(RegistryTest, AnyTextReadsBackAsItWasWritten) {
  // Texts that an ini file could misread: separators, brackets, line breaks, nothing at all. "%41"
  // would return as "A" if percent escapes were undone without the percent sign itself being
  // escaped.
  const std::string cases[] = {
      "a=b", "[seksjon]", "50 % rabatt",        "linje 1\r\nlinje 2", "Grøn æble på å",
      "",    "%41",       "C:\\Program Files\\"};
  TRegistry reg(TRegistryRoot::CurrentUser);
  ASSERT_TRUE(reg.OpenKey("Software\\[odd]=key%", true));
  for (const std::string& text : cases) {
    // The text is put into the name as well, so names go through the same round trip. The empty
    // text gives a name that ends in a space.
    ASSERT_TRUE(reg.WriteString("name " + text, text)) << text;
  }
  TRegistry again(TRegistryRoot::CurrentUser);
  ASSERT_TRUE(again.OpenKey("Software\\[odd]=key%", false));
  EXPECT_EQ(again.ValueNames().size(), std::size(cases));
  for (const std::string& text : cases) {
    std::string value;
    EXPECT_TRUE(again.ReadString("name " + text, value)) << text;
    EXPECT_EQ(value, text);
  }
}

TEST_F(RegistryTest, KeysAreCreatedOnlyWhenAskedAndDeletedWithTheKeysBelowThem) {
  TRegistry reg(TRegistryRoot::LocalMachine);
  EXPECT_FALSE(reg.OpenKey("Software\\Vendor\\App", false));
  EXPECT_FALSE(reg.KeyOpen());
  EXPECT_FALSE(reg.WriteString("x", "1"));  // no open key

  ASSERT_TRUE(reg.OpenKey("Software\\Vendor\\App", true));
  ASSERT_TRUE(reg.WriteString("x", "1"));
  // The path counts from the root of the hive even while App is open; otherwise Other would land
  // below App and not beside it.
  ASSERT_TRUE(reg.OpenKey("Software\\Vendor\\Other", true));
  EXPECT_TRUE(reg.KeyExists("software\\vendor"));
  EXPECT_EQ(reg.SubKeyNames("Software\\Vendor"), (std::vector<std::string>{"App", "Other"}));

  ASSERT_TRUE(reg.OpenKey("Software\\Vendor\\App", false));
  EXPECT_TRUE(reg.DeleteValue("X"));
  EXPECT_FALSE(reg.DeleteValue("X"));
  EXPECT_FALSE(reg.ValueExists("x"));

  // The open key App lies below Vendor and goes with it, which is why no key is open afterwards.
  EXPECT_TRUE(reg.DeleteKey("Software\\Vendor"));
  EXPECT_FALSE(reg.KeyExists("Software\\Vendor\\Other"));
  EXPECT_FALSE(reg.KeyOpen());
  EXPECT_FALSE(reg.DeleteKey("Software\\Vendor"));
  EXPECT_FALSE(reg.DeleteKey(""));  // never the whole hive
}

TEST_F(RegistryTest, TheHiveFolderFollowsTheConfigurationFolder) {
  {
    // A relative path is not accepted here, so the folder falls back to .config below HOME.
    EnvVar relative("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(RegistryHiveFile(TRegistryRoot::LocalMachine),
              tmp.path() + "/home/.config/Brimvalden/registry/HKEY_LOCAL_MACHINE.ini");
  }
  {
    EnvVar unset("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(RegistryFolder(), tmp.path() + "/home/.config/Brimvalden/registry");
  }
  // The fixture's value is back, so the folder has to be worked out at each call and not
  // remembered from the first.
  EXPECT_EQ(RegistryFolder(), tmp.path() + "/config/Brimvalden/registry");
}

TEST_F(RegistryTest, TheDesktopFolderComesFromTheUserDirsFile) {
  const std::string home = tmp.path() + "/home";
  struct Case {
    const char* file;  // nullptr: no user-dirs file
    std::string desktop;
  };
  // $HOME is replaced, other entries and comment lines are passed over, and a closing slash and
  // carriage return are dropped. A path that is neither absolute nor under $HOME gives the default
  // Desktop.
  const Case cases[] = {
      {nullptr, home + "/Desktop"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Dokument\"\nXDG_DESKTOP_DIR=\"$HOME/Skrivebord\"\n", home + "/Skrivebord"},
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"/srv/felles/skrivebord/\"\r\n",
       "/srv/felles/skrivebord"},
      {"XDG_DESKTOP_DIR=\"Skrivebord\"\n", home + "/Desktop"},
  };
  const std::string file = tmp.path() + "/config/user-dirs.dirs";
  for (const Case& c : cases) {
    fs::remove(file);
    if (c.file) WriteFile(file, c.file);
    EXPECT_EQ(DesktopFolder(), c.desktop) << (c.file ? c.file : "(no file)");
  }
  EXPECT_EQ(ApplicationsFolder(), home + "/.local/share/applications");
  // The closing slash must not lead to a double slash in the result.
  EnvVar data("XDG_DATA_HOME", tmp.path() + "/data/");
  EXPECT_EQ(ApplicationsFolder(), tmp.path() + "/data/applications");
}

}  // namespace
