/*
 * Runs ResolveDataPath and IsPlainFileName against temporary folders and checks both the result
 * code and the path handed back. A table covers accepted paths, empty ones and refused ones, and a
 * symbolic link covers the case that the path text alone cannot show. An accepted path gives code
 * 1 and a local path below the root; a refused one gives its own kPath code and leaves the local
 * path empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "standin/PathGuard.h"
#include "testsupport/TestSupport.h"

namespace {

struct TPathCase {
  const char* path;
  std::int32_t code;
  // Read only when code is 1, so the refused rows can hold nullptr.
  const char* rel;  // expected path below the root when accepted
};

TEST(StandInPathGuard, KeepsEveryPathInsideTheDataFolder) {
  testsupport::TempWorkFolder root;
  std::filesystem::create_directories(root.path() + "/UPGRADE");
  // Created with a capital C so that the row asking for "config" has an existing folder to match.
  // UPLOADED and REPLICATE are not created here: their rows expect a path to be accepted without
  // its folder.
  std::filesystem::create_directories(root.path() + "/Config");
  const TPathCase cases[] = {
      {"UPGRADE\\Restart.exe", 1, "UPGRADE/Restart.exe"},
      {"\\UPLOADED\\x.txt", 1, "UPLOADED/x.txt"},
      {"config\\a.cfg", 1, "Config/a.cfg"},  // the existing folder's own case
      {"REPLICATE/IN/b", 1, "REPLICATE/IN/b"},
      {"", kPathNone, nullptr},
      {"   ", kPathNone, nullptr},
      {"\\", kPathNone, nullptr},
      {"..\\secret", kPathIllegalRelative, nullptr},
      {"UPGRADE\\..\\..\\etc\\passwd", kPathIllegalRelative, nullptr},
      {"a/../b", kPathIllegalRelative, nullptr},
      {"C:\\Windows\\win.ini", kPathIllegalRoot, nullptr},
      {"c:x", kPathIllegalRoot, nullptr},
      {"\\\\server\\share\\f", kPathIllegalRoot, nullptr},
      {"//etc/passwd", kPathIllegalRoot, nullptr},
      {"StandIn.sqlite", kPathNotAllowed, nullptr},
      {"\\standin.cfg", kPathNotAllowed, nullptr},
      {"TMP\\a*b", kPathIllegalRelative, nullptr},
      {"TMP\\a\x01" "b", kPathIllegalRelative, nullptr},
  };
  for (const auto& c : cases) {
    std::string local;
    EXPECT_EQ(ResolveDataPath(root.path(), c.path, local), c.code) << c.path;
    if (c.code == 1) {
      EXPECT_EQ(local, (std::filesystem::path(root.path()) / c.rel).string()) << c.path;
    } else {
      EXPECT_TRUE(local.empty()) << c.path;
    }
  }
  // An absolute path is taken below the data folder, never as it stands.
  std::string local;
  ASSERT_EQ(ResolveDataPath(root.path(), "/etc/passwd", local), 1);
  EXPECT_EQ(local, root.path() + "/etc/passwd");
}

TEST(StandInPathGuard, RefusesALinkThatLeadsOutside) {
  testsupport::TempWorkFolder root;
  testsupport::TempWorkFolder outside;
  outside.write("secret.txt", "x");
  // The link itself lies below the root and its name is harmless; only following it shows that the
  // target is elsewhere.
  std::filesystem::create_directory_symlink(outside.path(), root.path() + "/link");
  std::string local;
  EXPECT_EQ(ResolveDataPath(root.path(), "link\\secret.txt", local), kPathIllegalRoot);
  EXPECT_TRUE(local.empty());
}

TEST(StandInPathGuard, PlainFileNames) {
  EXPECT_TRUE(IsPlainFileName("Backup.CFG"));
  EXPECT_TRUE(IsPlainFileName("Person.cfg"));
  for (const char* bad : {"", " ", ".", "..", "a/b", "a\\b", "C:x", "a?", "\x01"})
    EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}

}  // namespace
