/*
 * Runs the file helpers against real files in a temporary working folder, and the pure text and
 * number helpers against tables. A test sets up its folder first, writes files by '/' names and
 * then mostly calls the helpers with backslash paths, so path translation is exercised as well.
 * Results that depend on age or local time need a fixed clock or time zone, and modified times are
 * set after the content is written. Locks held through separate descriptors play the part of other
 * programs, and a trace hook records the order of clean-up steps.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"
#include "testsupport/TestSupport.h"

using testsupport::DateTimeOf;
using testsupport::FixedClock;
using testsupport::FixedFormat;
using testsupport::FixedTimeZone;
using testsupport::TempWorkFolder;

namespace {

// Sets a file's last-write time to a civil moment in UTC (the tests run with
// TZ=UTC, so local and UTC agree).
void SetModified(const std::string& localPath, double dateTime) {
  // Date-times count days, and 25569 is the day number of 1 January 1970. Noon-free example:
  // 45415.0 gives 19846 days, times 86400 is 1714694400 seconds, the start of 3 May 2024 in UTC.
  const double unix = (dateTime - 25569.0) * 86400.0;
  struct timespec times[2];
  // Only whole seconds are stored, and floor rounds down for moments before 1970 too.
  times[0].tv_sec = static_cast<time_t>(std::floor(unix));
  times[0].tv_nsec = 0;
  times[1] = times[0];
  // ASSERT macros need a void function and return only from it, so on failure the calling test
  // still runs on.
  ASSERT_EQ(utimensat(AT_FDCWD, localPath.c_str(), times, 0), 0) << localPath;
}

// Holds a lock on a file through its own open file description, as another
// program holding the file open would.
class HeldFile {
 public:
  // Linux keeps these two lock families apart on local files: neither blocks the other, so a probe
  // has to look for both.
  enum Kind { Flock, RecordLock };
  HeldFile(const std::string& localPath, Kind kind) {
    fd_ = open(localPath.c_str(), O_RDWR);
    // locked_ stays false when the file can't be opened, which is why tests assert locked() before
    // relying on the lock.
    if (fd_ < 0) return;
    if (kind == Flock) {
      // LOCK_NB makes a conflict fail at once instead of hanging the test.
      locked_ = flock(fd_, LOCK_EX | LOCK_NB) == 0;
    } else {
      // Zeroing matters: start 0 with length 0 covers the file to its end, and l_pid must be 0 for
      // this kind of lock.
      struct flock fl{};
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      // The lock belongs to this open file description, not to the process. With plain F_SETLK the
      // probe, running in the same process, would meet no conflict, and its close of the file
      // would drop the lock.
      locked_ = fcntl(fd_, F_OFD_SETLK, &fl) == 0;
    }
  }
  // Closing the descriptor releases either kind of lock, so a lock lasts exactly as long as the
  // object's scope.
  ~HeldFile() {
    if (fd_ >= 0) close(fd_);
  }
  bool locked() const { return locked_; }

 private:
  int fd_ = -1;
  bool locked_ = false;
};

// Collects the texts sent to the trace hook while it lives.
class TraceCatcher {
 public:
  TraceCatcher() {
    // The hook captures this, so it must be taken away before the object dies; the destructor puts
    // an empty one in its place.
    SetDebugTraceSink([this](const std::string& t) { texts.push_back(t); });
  }
  ~TraceCatcher() { SetDebugTraceSink({}); }
  std::vector<std::string> texts;
};

}  // namespace

// ---------------------------------------------------------------------------
// File names

TEST(MyFileNames, IsFileNameChar) {
  for (char32_t c : {U'\0', U'\t', char32_t(31), U'"', U'!', U'*', U'/', U':', U';', U'<', U'>',
                     U'?', U'|'})
    EXPECT_FALSE(IsFileNameChar(c)) << static_cast<int>(c);
  // A backslash passes here while '/' and ':' do not. CleanFileName below still replaces it, so
  // the two differ on that character.
  for (char32_t c : {U'a', U'Z', U'0', U' ', U'\\', U'.', U'-', U'_', U'æ', U'Å', U'€'})
    EXPECT_TRUE(IsFileNameChar(c)) << static_cast<int>(c);
}

TEST(MyFileNames, CleanFileName) {
  // Colon, slash and question mark each turn into '_', while Æ becomes the single letter E and Å
  // becomes A. Characters without such a plain letter, like the euro sign below, stay.
  EXPECT_EQ(CleanFileName("Rapport: Ærlig/Åpen?.pdf"), "Rapport_ Erlig_Apen_.pdf");
  EXPECT_EQ(CleanFileName("blåbær\\søt"), "blaber_sot");
  // Blanks and commas are trimmed from the front together, not just one kind.
  EXPECT_EQ(CleanFileName("  , navn.txt  "), "navn.txt");
  EXPECT_EQ(CleanFileName("a\tb|c"), "a_b_c");
  EXPECT_EQ(CleanFileName("€ pris"), "€ pris");
}

TEST(MyFileNames, CleanDirPath) {
  // Folder paths follow other rules than names: '/' becomes '-', a colon disappears and blanks
  // before a separator go. Backslashes stay as separators, including a leading or trailing one.
  EXPECT_EQ(CleanDirPath("Data \\Rapporter 2024/05\\a:b"), "Data\\Rapporter 2024-05\\ab");
  EXPECT_EQ(CleanDirPath("\\Eksport  \\Ut*?\\"), "\\Eksport\\Ut\\");
  EXPECT_EQ(CleanDirPath(" Mappe "), "Mappe");
}

TEST(MyFileNames, CleanFilePath) {
  // The drive colon survives, a later colon becomes '-', and '/' in the name becomes '_'. With the
  // flag true, '/' is dropped instead, so 12/03 turns into 1203, while the colon is treated the
  // same way.
  EXPECT_EQ(CleanFilePath("C:\\Data\\Rapport: 12/03.pdf", false), "C:\\Data\\Rapport- 12_03.pdf");
  EXPECT_EQ(CleanFilePath("C:\\Data\\Rapport: 12/03.pdf", true), "C:\\Data\\Rapport- 1203.pdf");
  EXPECT_EQ(CleanFilePath("Data \\Sub:1\\x?.txt", false), "Data\\Sub-1\\x_.txt");
  EXPECT_EQ(CleanFilePath("Rapport.pdf", false), "Rapport.pdf");
  // One letter and a colon with no backslash after it isn't taken for a drive.
  EXPECT_EQ(CleanFilePath("a:b", false), "a-b");
  EXPECT_EQ(CleanFilePath("TMP\\", false), "TMP\\");
  // A local path keeps its '/' separators.
  EXPECT_EQ(CleanFilePath("/tmp/ut/Faktura 1:2.pdf", false), "/tmp/ut/Faktura 1-2.pdf");
}

TEST(MyFileNames, StripFileNameChars) {
  EXPECT_EQ(StripFileNameChars("a\\b/c:d*e?f\"g<h>i|j;k!l"), "abcdefghijkl");
  // Unlike CleanFileName, nothing is put in place of a removed character and Norwegian letters are
  // kept.
  EXPECT_EQ(StripFileNameChars("Ærlig navn.txt"), "Ærlig navn.txt");
}

TEST(MyFileNames, NextNumberedFileName) {
  // The number is raised only when digits follow the last underscore; otherwise "_1" is added
  // before the extension. So "liste_" gets a second underscore, and 9 grows to 10. A dot in the
  // folder, as in "ut.d/fil", must not be taken for the extension.
  const struct { const char* in; const char* out; } cases[] = {
      {"rapport.xml", "rapport_1.xml"},
      {"rapport_3.xml", "rapport_4.xml"},
      {"rapport", "rapport_1"},
      {"rapport_9", "rapport_10"},
      {"TMP\\a_b.c.pdf", "TMP\\a_b.c_1.pdf"},
      {"TMP\\my_file_x.txt", "TMP\\my_file_x_1.txt"},
      {"TMP\\liste_.csv", "TMP\\liste__1.csv"},
      {"ut.d/fil", "ut.d/fil_1"},
  };
  for (const auto& c : cases) EXPECT_EQ(NextNumberedFileName(c.in), c.out) << c.in;
}

TEST(MyFileNames, UsableFileNameSkipsFilesInUse) {
  TempWorkFolder wf;
  // A free name in a missing folder: the folder is made, the name kept.
  EXPECT_EQ(UsableFileName("TMP\\Ut\\rapport.pdf"), "TMP\\Ut\\rapport.pdf");
  EXPECT_TRUE(IsDirectoryPath("TMP\\Ut"));
  // An existing file that nobody holds is returned for overwriting.
  wf.write("TMP/Ut/rapport.pdf", "old");
  EXPECT_EQ(UsableFileName("TMP\\Ut\\rapport.pdf"), "TMP\\Ut\\rapport.pdf");
  {
    // Held inside the block so that both locks are gone at the closing brace, before the last
    // check asks for the plain name again.
    HeldFile held(wf.file("TMP/Ut/rapport.pdf"), HeldFile::Flock);
    ASSERT_TRUE(held.locked());
    EXPECT_EQ(UsableFileName("TMP\\Ut\\rapport.pdf"), "TMP\\Ut\\rapport_1.pdf");
    wf.write("TMP/Ut/rapport_1.pdf", "also");
    // The second candidate is blocked by the other lock kind, so the search has to notice both
    // before it settles on _2.
    HeldFile held1(wf.file("TMP/Ut/rapport_1.pdf"), HeldFile::RecordLock);
    ASSERT_TRUE(held1.locked());
    EXPECT_EQ(UsableFileName("TMP\\Ut\\rapport.pdf"), "TMP\\Ut\\rapport_2.pdf");
  }
  EXPECT_EQ(UsableFileName("TMP\\Ut\\rapport.pdf"), "TMP\\Ut\\rapport.pdf");
}

// ---------------------------------------------------------------------------
// File state

TEST(MyFileState, CanOpenExclusiveSeesLocksOfOthers) {
  TempWorkFolder wf;
  // A file that doesn't exist counts as not openable; the probe is no test for a free name.
  EXPECT_FALSE(CanOpenExclusive("CONFIG\\missing.cfg"));
  wf.write("CONFIG/a.cfg", "x");
  EXPECT_TRUE(CanOpenExclusive("CONFIG\\a.cfg"));
  // The lock object dies at the end of each round, so the second kind starts from an unlocked
  // file.
  for (HeldFile::Kind kind : {HeldFile::Flock, HeldFile::RecordLock}) {
    HeldFile held(wf.file("CONFIG/a.cfg"), kind);
    ASSERT_TRUE(held.locked());
    EXPECT_FALSE(CanOpenExclusive("CONFIG\\a.cfg"));
    // Probing must not release the holder's lock.
    EXPECT_FALSE(CanOpenExclusive(wf.file("CONFIG/a.cfg")));
  }
  EXPECT_TRUE(CanOpenExclusive("CONFIG\\a.cfg"));
  EXPECT_FALSE(CanOpenExclusive("CONFIG"));  // a folder
}

TEST(MyFileState, ReadOnlyFlag) {
  TempWorkFolder wf;
  wf.write("a.txt", "x");
  const std::string local = wf.file("a.txt");
  // Sets the mode outright, so the result doesn't depend on the umask in force when the file was
  // written.
  ASSERT_EQ(chmod(local.c_str(), 0664), 0);
  EXPECT_FALSE(IsReadOnlyFile("a.txt"));
  EXPECT_TRUE(SetReadOnlyFlag("a.txt", true));
  EXPECT_TRUE(IsReadOnlyFile("a.txt"));
  struct stat st{};
  ASSERT_EQ(stat(local.c_str(), &st), 0);
  // Just the owner's write bit goes: 0664 without 0200 is 0464, and the group may still write.
  // Clearing the flag puts back the same bit.
  EXPECT_EQ(st.st_mode & 0777, 0464u);  // the other permissions stay
  EXPECT_TRUE(SetReadOnlyFlag("a.txt", true));  // already so
  EXPECT_TRUE(SetReadOnlyFlag("a.txt", false));
  EXPECT_FALSE(IsReadOnlyFile("a.txt"));
  ASSERT_EQ(stat(local.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0664u);
  EXPECT_FALSE(SetReadOnlyFlag("missing.txt", true));
  EXPECT_FALSE(IsReadOnlyFile("missing.txt"));
}

TEST(MyFileState, SizeAndModifiedTime) {
  TempWorkFolder wf;
  FixedTimeZone utc("UTC");
  // Missing files give -1, which can't be a real size, but the modified time gives 0, which stands
  // for no date.
  EXPECT_EQ(FileByteSize("DOC\\missing.pdf"), -1);
  EXPECT_EQ(FileModifiedTime("DOC\\missing.pdf"), 0);
  wf.write("DOC/a.pdf", "12345");
  EXPECT_EQ(FileByteSize("DOC\\a.pdf"), 5);
  SetModified(wf.file("DOC/a.pdf"), DateTimeOf(2024, 5, 17, 10, 30));
  EXPECT_NEAR(FileModifiedTime("DOC\\a.pdf"), DateTimeOf(2024, 5, 17, 10, 30), 1e-9);
  {
    // A second zone set while the first is alive takes over until the brace. The file is
    // untouched; only the local reading moves, from 10:30 to 12:30.
    FixedTimeZone oslo("Europe/Oslo");  // summer time: two hours east of UTC
    EXPECT_NEAR(FileModifiedTime("DOC\\a.pdf"), DateTimeOf(2024, 5, 17, 12, 30), 1e-9);
  }
  EXPECT_TRUE(IsDirectoryPath("DOC"));
  EXPECT_FALSE(IsDirectoryPath("DOC\\a.pdf"));
  EXPECT_FALSE(IsDirectoryPath("NONE"));
}

TEST(MyFileState, SetFileDateWritesTheLocalDateTimeAndRefusesNoDate) {
  TempWorkFolder wf;
  FixedTimeZone oslo("Europe/Oslo");
  wf.write("DOC/b.pdf", "12345");
  // A day has 86400000 milliseconds, so this adds a quarter of a second. The 1 ms tolerance in the
  // next check shows that the fraction is written and read back.
  const double winter = DateTimeOf(2024, 1, 3, 8, 15) + 250.0 / 86400000.0;  // and 250 ms
  EXPECT_TRUE(SetFileDate("DOC\\b.pdf", winter));
  EXPECT_NEAR(FileModifiedTime("DOC\\b.pdf"), winter, 1.0 / 86400000.0);
  {
    FixedTimeZone utc("UTC");  // one hour west of Oslo in winter
    // The expected value leaves out the 250 ms, hence the wider tolerance of one second.
    EXPECT_NEAR(FileModifiedTime("DOC\\b.pdf"), DateTimeOf(2024, 1, 3, 7, 15), 1.0 / 86400.0);
  }
  // Zero, negative, too large and NaN are all refused, and the check after the loop shows that the
  // earlier date survives the refusals.
  for (const double noDate : {0.0, -5.0, 2958467.0, std::nan("")})
    EXPECT_FALSE(SetFileDate("DOC\\b.pdf", noDate)) << noDate;
  EXPECT_NEAR(FileModifiedTime("DOC\\b.pdf"), winter, 1.0 / 86400000.0);
  EXPECT_FALSE(SetFileDate("DOC\\missing.pdf", winter));
}

TEST(MyFileState, ByteSizeText) {
  FixedFormat dot('.');
  // A larger unit starts only above its limit: 1024 is still shown in bytes, while 1025 / 1024
  // rounds to 1.00 Kb. Likewise 1048576 reads 1024.00 Kb, and one byte more reads 1.00 Mb.
  const struct { int64_t bytes; const char* text; } cases[] = {
      {0, "0 bytes"},
      {1024, "1024 bytes"},
      {1025, "1.00 Kb"},
      {1536, "1.50 Kb"},
      {1048576, "1024.00 Kb"},
      {1048577, "1.00 Mb"},
      {1073741824, "1024.00 Mb"},
      {1610612736, "1.50 Gb"},
      {4294967296LL, "4.00 Gb"},
  };
  for (const auto& c : cases) EXPECT_EQ(ByteSizeText(c.bytes), c.text) << c.bytes;
  FixedFormat comma(',');
  EXPECT_EQ(ByteSizeText(1536), "1,50 Kb");
  TempWorkFolder wf;
  // A missing file shows as zero bytes, although FileByteSize gives -1 for it.
  EXPECT_EQ(FileSizeText("missing"), "0 bytes");
  wf.write("b", std::string(2048, 'x'));
  EXPECT_EQ(FileSizeText("b"), "2,00 Kb");
}

TEST(MyFileState, ParseByteSizeText) {
  FixedFormat comma(',');
  // Units step by 1024, so 1,5 Mb is 1.5 x 1048576 = 1572864. Several blanks before a unit are
  // accepted, but a trailing blank with no unit makes the text unreadable and gives 0, as do two
  // decimal points.
  const struct { const char* text; int64_t bytes; } cases[] = {
      {"1,5 Mb", 1572864},
      {"512", 512},
      {"512 ", 0},
      {"1,5  Kb", 1536},
      {"2 Gb", 2147483648LL},
      {"1 Tb", 1099511627776LL},
      {"10 bytes", 10},
      {"1.2.3 Kb", 0},
      {"", 0},
      {"0,5 b", 0},  // half a byte rounds to the even neighbour
      {"1,5 b", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseByteSizeText(c.text), c.bytes) << c.text;
  // Round trip of what ByteSizeText shows.
  EXPECT_EQ(ParseByteSizeText(ByteSizeText(1536)), 1536);
}

// ---------------------------------------------------------------------------
// Whole files and folders

TEST(MyFileWhole, SaveAndLoadKeepEveryByte) {
  TempWorkFolder wf;
  // Mixes NUL, CR LF, single bytes that aren't valid UTF-8 and proper UTF-8 letters, so any text
  // conversion or line-end change on the way would show up.
  const std::string bytes = std::string("a\0b\r\nc\xE6\xF8", 8) + "ÆØÅ";
  ASSERT_TRUE(SaveStrToFile(bytes, "CONFIG\\x.cfg") == false);  // no folder yet
  ASSERT_TRUE(CreateDirPath("CONFIG"));
  ASSERT_TRUE(SaveStrToFile(bytes, "CONFIG\\x.cfg"));
  EXPECT_EQ(wf.read("CONFIG/x.cfg"), bytes);
  std::string text = "stale";
  ASSERT_TRUE(LoadStrFromFile("CONFIG\\x.cfg", text));
  EXPECT_EQ(text, bytes);
  // Overwriting with a shorter text leaves nothing of the old one.
  ASSERT_TRUE(SaveStrToFile("kort", wf.file("CONFIG/x.cfg")));
  ASSERT_TRUE(LoadStrFromFile("CONFIG/x.cfg", text));
  EXPECT_EQ(text, "kort");
  ASSERT_TRUE(SaveStrToFile("", "CONFIG\\empty.cfg"));
  EXPECT_TRUE(LoadStrFromFile("CONFIG\\empty.cfg", text));
  EXPECT_EQ(text, "");

  // A failed load empties the target, so callers never see text left from an earlier file.
  text = "stale";
  EXPECT_FALSE(LoadStrFromFile("CONFIG\\missing.cfg", text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(LoadStrFromFile("CONFIG", text));  // a folder
  EXPECT_FALSE(SaveStrToFile("x", "CONFIG"));
}

TEST(MyFileWhole, CopyFileOver) {
  TempWorkFolder wf;
  wf.write("a.txt", "new");
  // Longer than the source, so leftover bytes would show if the target weren't cut.
  wf.write("b.txt", "old and longer");
  EXPECT_TRUE(CopyFileOver("a.txt", "b.txt"));
  EXPECT_EQ(wf.read("b.txt"), "new");
  // The source has to be checked before the target is created, or an empty c.txt would be left
  // behind.
  EXPECT_FALSE(CopyFileOver("missing.txt", "c.txt"));
  EXPECT_FALSE(wf.exists("c.txt"));
  // Onto itself: refused, and the file is kept.
  EXPECT_FALSE(CopyFileOver("a.txt", wf.file("a.txt")));
  EXPECT_EQ(wf.read("a.txt"), "new");
}

TEST(MyFileWhole, CreateDirPath) {
  TempWorkFolder wf;
  // Makes the levels in between and accepts a trailing separator; a folder that already exists, as
  // below, counts as success.
  EXPECT_TRUE(CreateDirPath("A\\B\\C\\"));
  EXPECT_TRUE(IsDirectoryPath("A\\B\\C"));
  EXPECT_TRUE(CreateDirPath("A\\B"));
  EXPECT_FALSE(CreateDirPath(""));
  EXPECT_FALSE(CreateDirPath("   "));
  wf.write("A/file", "x");
  // An ordinary file stands where a folder is needed, so the path can't be made.
  EXPECT_FALSE(CreateDirPath("A\\file\\D"));
  EXPECT_TRUE(CreateDirPath(wf.file("Local/Path")));
  EXPECT_TRUE(IsDirectoryPath("Local\\Path"));
}

namespace {
// A working folder holding TMP files of known ages, with the clock at
// 17 May 2024 noon (UTC): 14 days back is the start of 3 May.
class CleanUp : public ::testing::Test {
 protected:
  void SetUp() override {
    // These three surround the 14-day limit: one minute before it, exactly on it and one minute
    // after. Only the last counts as too new to touch.
    Put("TMP/old.pdf", DateTimeOf(2024, 5, 2, 23, 59));
    Put("TMP/edge.pdf", DateTimeOf(2024, 5, 3));
    Put("TMP/new.pdf", DateTimeOf(2024, 5, 3, 0, 1));
    Put("TMP/old.csv", DateTimeOf(2024, 1, 1));
    Put("TMP/.hidden", DateTimeOf(2024, 1, 1));
    Put("TMP/Sub/old.pdf", DateTimeOf(2024, 1, 1));
    Put("TMP/Sub/new.pdf", DateTimeOf(2024, 5, 17, 8));
    // The only file in its folder, and old, so deleting it leaves Gone empty.
    Put("TMP/Gone/old.pdf", DateTimeOf(2024, 1, 1));
  }
  void Put(const std::string& rel, double modified) {
    // The content is the file's own first path, so a moved file can be told by reading it.
    wf.write(rel, rel);
    // Must follow the write, which sets the modified time to the present.
    SetModified(wf.file(rel), modified);
  }
  // Built anew for each test and before SetUp, so tests can delete and move files without
  // affecting one another.
  TempWorkFolder wf;
  FixedTimeZone utc{"UTC"};
  FixedClock clock{DateTimeOf(2024, 5, 17, 12)};
};
}  // namespace

TEST_F(CleanUp, DeleteFilesInDirByAge) {
  TraceCatcher trace;
  // The flags are, in order, remove emptied folders and go into subfolders. The count of 3 covers
  // old.pdf, edge.pdf and old.csv in TMP itself; names starting with a dot are passed over.
  EXPECT_EQ(DeleteFilesInDir("TMP", "*.*", 14, false, true), 3);
  EXPECT_FALSE(wf.exists("TMP/old.pdf"));
  EXPECT_FALSE(wf.exists("TMP/edge.pdf"));  // exactly at the start of the day
  EXPECT_FALSE(wf.exists("TMP/old.csv"));
  EXPECT_TRUE(wf.exists("TMP/new.pdf"));
  EXPECT_TRUE(wf.exists("TMP/.hidden"));
  EXPECT_FALSE(wf.exists("TMP/Sub/old.pdf"));  // recursed, not counted
  EXPECT_TRUE(wf.exists("TMP/Sub/new.pdf"));
  EXPECT_TRUE(wf.exists("TMP/Gone"));  // folders stay
  ASSERT_FALSE(trace.texts.empty());
  // Only the first text is checked because each folder entered adds a text of its own.
  EXPECT_EQ(trace.texts.front(), "DeleteFilesInDir: TMP");
}

TEST_F(CleanUp, DeleteFilesInDirMaskRecurseAndRemove) {
  EXPECT_EQ(DeleteFilesInDir("TMP", "*.csv", 14, false, true), 1);
  EXPECT_TRUE(wf.exists("TMP/old.pdf"));
  // The mask also picks the folders to enter, so a narrow mask keeps the clean-up in the top
  // folder even with recursion on.
  EXPECT_TRUE(wf.exists("TMP/Sub/old.pdf"));  // "Sub" does not match *.csv
  // Without recursion subfolders are untouched.
  EXPECT_EQ(DeleteFilesInDir("TMP", "*", 14, false, false), 2);
  EXPECT_TRUE(wf.exists("TMP/Sub/old.pdf"));
  // Everything, and emptied folders removed; a folder still holding a
  // hidden file stays.
  wf.write("TMP/Gone/.keep", "");
  // An age of -1 sets no limit, so new.pdf goes as well. It is the one visible file still in TMP,
  // hence a count of 1 although Sub and Gone are emptied too.
  EXPECT_EQ(DeleteFilesInDir("TMP", "*.*", -1, true, true), 1);
  EXPECT_FALSE(wf.exists("TMP/Sub"));
  EXPECT_TRUE(wf.exists("TMP/Gone/.keep"));
  EXPECT_FALSE(wf.exists("TMP/Gone/old.pdf"));
  EXPECT_EQ(DeleteFilesInDir("NOFOLDER", "*.*", -1, true, true), 0);
}

TEST_F(CleanUp, MoveFilesInDir) {
  // The target folder has to be there beforehand; the move doesn't make it, as the Missing case
  // below shows.
  ASSERT_TRUE(CreateDirPath("TMP\\Arkiv"));
  EXPECT_EQ(MoveFilesInDir("TMP", "*.pdf", "TMP\\Arkiv", 14), 2);
  EXPECT_EQ(wf.read("TMP/Arkiv/old.pdf"), "TMP/old.pdf");
  EXPECT_EQ(wf.read("TMP/Arkiv/edge.pdf"), "TMP/edge.pdf");
  EXPECT_FALSE(wf.exists("TMP/old.pdf"));
  EXPECT_TRUE(wf.exists("TMP/new.pdf"));
  EXPECT_TRUE(wf.exists("TMP/old.csv"));
  EXPECT_TRUE(wf.exists("TMP/Sub/old.pdf"));  // folders are not moved
  // Same folder, short names, missing target: nothing moves, nothing is lost.
  EXPECT_EQ(MoveFilesInDir("TMP", "*.*", "TMP\\", -1), 0);
  EXPECT_EQ(MoveFilesInDir("TMP", "*.*", wf.file("TMP"), -1), 0);
  EXPECT_EQ(MoveFilesInDir("T", "*.*", "TMP\\Arkiv", -1), 0);
  EXPECT_EQ(MoveFilesInDir("TMP", "*.*", "TMP\\Missing", -1), 0);
  EXPECT_TRUE(wf.exists("TMP/new.pdf"));
  EXPECT_TRUE(wf.exists("TMP/old.csv"));
}

TEST_F(CleanUp, ListingsAndCounts) {
  FixedFormat dot('.');
  std::string list;
  // Names come sorted, each followed by CR LF; the hidden file and the folders are left out.
  EXPECT_EQ(ListFileNames("TMP", "*.*", list), 4);
  EXPECT_EQ(list, "edge.pdf\r\nnew.pdf\r\nold.csv\r\nold.pdf\r\n");
  list = "first\r\n";
  // New entries are added after what the list already holds, and the flag puts a line with the
  // modified time below each name.
  EXPECT_EQ(ListFilesInDir("TMP\\", "*.pdf", true, list), 3);
  // Times are day numbers with four decimals: 45415 is 3 May, one minute is 1/1440 or 0.0007, and
  // a minute before midnight ends in .9993.
  EXPECT_EQ(list, "first\r\nedge.pdf\r\n" + std::string("45415.0000") + "\r\nnew.pdf\r\n" +
                      "45415.0007\r\nold.pdf\r\n45414.9993\r\n");
  list.clear();
  EXPECT_EQ(ListFilesWithDates("TMP\\Sub", "new*", list), 1);
  // Eight in the morning is 8/24 of a day, so 17 May ends in .3333.
  EXPECT_EQ(list, "new.pdf\r\n45429.3333\r\n");
  // A blank folder is the working folder.
  wf.write("top.txt", "x");
  list.clear();
  EXPECT_EQ(ListFileNames("", "*.txt", list), 1);
  EXPECT_EQ(list, "top.txt\r\n");

  // This listing replaces the old content and leaves no line break at the end. The flag sorts by
  // name; without it the oldest comes first. Files from January fall before the given moment.
  EXPECT_EQ(ListFilesNewerThan("TMP", "*.*", true, list, DateTimeOf(2024, 5, 2)), 3);
  EXPECT_EQ(list, "edge.pdf\r\nnew.pdf\r\nold.pdf");
  EXPECT_EQ(ListFilesNewerThan("TMP", "*.*", false, list, DateTimeOf(2024, 5, 2)), 3);
  EXPECT_EQ(list, "old.pdf\r\nedge.pdf\r\nnew.pdf");
  EXPECT_EQ(ListFilesNewerThan("TMP", "*.*", false, list, DateTimeOf(2025, 1, 1)), 0);
  EXPECT_EQ(list, "");

  // Four visible files in TMP; recursion adds two from Sub and one from Gone, making 7, and
  // counting the two folders themselves makes 9.
  EXPECT_EQ(CountFilesInDir("TMP", "*.*", false, false), 4);
  EXPECT_EQ(CountFilesInDir("TMP", "*.*", true, false), 7);
  EXPECT_EQ(CountFilesInDir("TMP", "*.*", true, true), 9);
  // Only the three in TMP: Sub and Gone don't match the mask, so they are neither counted nor
  // entered.
  EXPECT_EQ(CountFilesInDir("TMP", "*.PDF", true, true), 3);  // case is ignored
  EXPECT_EQ(CountFilesInDir("", "*.txt", false, false), 1);
}

TEST(MyFileMask, Matching) {
  EXPECT_TRUE(FileMaskMatches("*.*", "README"));
  EXPECT_TRUE(FileMaskMatches("*.*", "a.b"));
  EXPECT_TRUE(FileMaskMatches("*", "a.b"));
  EXPECT_TRUE(FileMaskMatches("*.pdf", "X.PDF"));
  EXPECT_TRUE(FileMaskMatches("rapport_?.xml", "rapport_1.xml"));
  // A question mark stands for exactly one character, so the two digits of 10 don't fit.
  EXPECT_FALSE(FileMaskMatches("rapport_?.xml", "rapport_10.xml"));
  EXPECT_FALSE(FileMaskMatches("*.pdf", "a.pdfx"));
}

// The masks the grading lines and the packet store use, and what a real
// "*" and "?" must do beyond a whole "*.*".
TEST(MyFileMask, StarsAndQuestionMarksAnywhere) {
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {
      {"*.txt", "240517_0815.txt", true},
      {"*.txt", "240517_0815.TXT", true},
      {"*.txt", "240517_0815.txt.bak", false},
      {"*.txt", "240517_0815.csv", false},
      {"*.csv", "L12-Aroma.csv", true},
      {"*.csv", "csv", false},
      {"240517*.txt", "240517_0815.txt", true},
      {"240517*.txt", "240518_0815.txt", false},
      {"2405??_*.txt", "240517_a.txt", true},
      {"2405??_*.txt", "24051_a.txt", false},
      {"??????_*.txt", "240517_.txt", true},
      // A star before a question mark, and two stars, are masks too.
      {"*?.txt", "a.txt", true},
      {"*?.txt", ".txt", false},
      {"a**b", "ab", true},
      {"a**b", "axxb", true},
      {"*??", "ab", true},
      {"*??", "a", false},
      // A trailing ".*" also takes a name without an extension.
      {"Celox_program*.*", "Celox_programPacket_2026-01-01 10-00_0001", true},
      {"Celox_program*.*", "Celox_product_list_2026-01-01 10-00_0001", false},
      {"Celox*.*", "CeloxTest.txt", true},
      {"Celox*.*", "Other_2026", false},
      {"rapport.*", "rapport", true},
      {"rapport.*", "rapport.xml", true},
      {"rapport.*", "rapportx", false},
      {"*.*", "README", true},
      // The star retries: the last ".txt" counts, not the first.
      {"*.txt", "a.txt.b.txt", true},
      {"*a*b*c", "xxaxxbxxbxc", true},
      {"*a*b*c", "xxaxxbxxbx", false},
      // Letters beyond ASCII compare without case too.
      {"ÆBLE*.txt", "æble1.TXT", true},
      {"?ble.txt", "æble.txt", true},
      {"", "a", true},
      {"*", "", false},
  };
  // The last rows settle the edges: '?' takes a whole letter such as æ, although it is two bytes
  // in UTF-8; an empty mask accepts a name, but an empty name isn't accepted even by "*".
  for (const Case& c : cases)
    EXPECT_EQ(FileMaskMatches(c.mask, c.name), c.match) << c.mask << " ~ " << c.name;
}

// ---------------------------------------------------------------------------
// Time-stamped file names

TEST(MyFileStamps, StampTexts) {
  FixedClock clock(DateTimeOf(2024, 5, 7, 9, 5, 7, 45));
  EXPECT_EQ(FileStampText(false, false), "2024-05-07 09-05");
  // Seconds and milliseconds are added without leading zeros, as 7 and 45, so these names don't
  // always sort by time.
  EXPECT_EQ(FileStampText(true, false), "2024-05-07 09-05-7");
  EXPECT_EQ(FileStampText(true, true), "2024-05-07 09-05-7-45");
  // The date from the argument, the time of day from the clock.
  EXPECT_EQ(FileStampText(false, false, DateTimeOf(2023, 12, 24, 18)), "2023-12-24 09-05");
  // The separators go within the date, between date and time, and within the time, where the last
  // also stands before the milliseconds. Here seconds and milliseconds are padded, to 07 and 045.
  EXPECT_EQ(NowStampText("-", " ", ":"), "2024-05-07 09:05:07:045");
  EXPECT_EQ(NowStampText("", "_", ""), "20240507_090507045");
  EXPECT_EQ(TodayStampText(), "2024-05-07");
}

TEST(MyFileStamps, StampCounterNameCountsToNineThousandNineHundredNinetyNine) {
  // With the clock held still, the stamp in front can't change during the thousands of calls.
  FixedClock clock(DateTimeOf(2024, 5, 7, 9, 5));
  // The stamp and its underscore take 17 characters and the counter is four digits, 21 in all.
  // stoi drops the leading zeros.
  auto counterOf = [](const std::string& name) {
    EXPECT_EQ(name.substr(0, 17), "2024-05-07 09-05_");
    EXPECT_EQ(name.size(), 21u);
    return std::stoi(name.substr(17));
  };
  // The counter goes on from whatever earlier calls left, so the test starts from the value it
  // finds rather than from 1.
  int previous = counterOf(StampCounterName());
  bool wrapped = false;
  // The values 1 to 9999 repeat, so wherever the counter stands, 10000 calls are enough to see
  // 9999 followed by 1.
  for (int i = 0; i < 10000 && !wrapped; ++i) {
    const int n = counterOf(StampCounterName());
    if (n == 1) {
      EXPECT_EQ(previous, 9999);
      wrapped = true;
    } else {
      EXPECT_EQ(n, previous + 1);
    }
    previous = n;
  }
  EXPECT_TRUE(wrapped);
}

// ---------------------------------------------------------------------------
// Workstation

TEST(MyFileWorkstation, SystemName) {
  EXPECT_FALSE(RunningUnderWow64());
  struct utsname u{};
  ASSERT_EQ(uname(&u), 0);
  // On Linux the function gives the kernel release as uname reports it; the Windows names come
  // from the overload tested next, which gets its numbers as arguments.
  EXPECT_EQ(WindowsVersionName(), std::string("Linux ") + u.release);
}

TEST(MyFileWorkstation, WindowsVersionTable) {
  // Platform and both version numbers decide together: 4.0 is Win95 on one platform and Windows NT
  // 4 on the other. The service text matters for 4.10, where " A " gives Win98SE and " B" doesn't.
  // Unlisted pairs such as 6.4 give Unknown.
  const struct { uint32_t platform, major, minor; const char* service; const char* name; } cases[] = {
      {kVersionPlatform9x, 4, 0, "", "Win95"},
      {kVersionPlatform9x, 4, 10, " B", "Win98"},
      {kVersionPlatform9x, 4, 10, " A ", "Win98SE"},
      {kVersionPlatform9x, 4, 90, "", "WinMe"},
      {kVersionPlatform9x, 5, 0, "", "Unknown"},
      {kVersionPlatformNT, 3, 51, "", "Windows NT 3.51"},
      {kVersionPlatformNT, 4, 0, "", "Windows NT 4"},
      {kVersionPlatformNT, 5, 0, "", "Win2000"},
      {kVersionPlatformNT, 5, 1, "Service Pack 3", "WinXP"},
      {kVersionPlatformNT, 5, 2, "", "Win.NET Server"},
      {kVersionPlatformNT, 6, 0, "", "WinVista"},
      {kVersionPlatformNT, 6, 1, "", "Win7"},
      {kVersionPlatformNT, 6, 2, "", "Win8"},
      {kVersionPlatformNT, 6, 3, "", "Win8.1"},
      {kVersionPlatformNT, 10, 0, "", "Win10"},  // Windows 11 too
      {kVersionPlatformNT, 6, 4, "", "Unknown"},
      {0, 10, 0, "", "Unknown"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WindowsVersionName(c.platform, c.major, c.minor, c.service), c.name)
        << c.major << "." << c.minor;
}

TEST(MyFileWorkstation, PointInBox) {
  // The left and top edges belong to the box, the right and bottom edges don't, so boxes side by
  // side never share a point.
  EXPECT_TRUE(PointInBox(10, 20, 10, 20, 30, 40));
  EXPECT_FALSE(PointInBox(30, 25, 10, 20, 30, 40));
  EXPECT_FALSE(PointInBox(15, 40, 10, 20, 30, 40));
  EXPECT_FALSE(PointInBox(9, 25, 10, 20, 30, 40));
  // Here the last two numbers are width and height: 10 + 20 puts the right edge at 30, so 29 is
  // inside and 30 is outside. A width of 0 holds no point.
  EXPECT_TRUE(PointInBoxSize(29, 39, 10, 20, 20, 20));
  EXPECT_FALSE(PointInBoxSize(30, 39, 10, 20, 20, 20));
  EXPECT_FALSE(PointInBoxSize(10, 20, 10, 20, 0, 5));
}

TEST(MyFileWorkstation, PrepareWorkFolders) {
  TempWorkFolder wf;
  FixedTimeZone utc("UTC");
  FixedClock clock(DateTimeOf(2024, 5, 17, 12));
  // Writing this file also makes TMP, as the one below makes DOC, so CONFIG is the only folder
  // still to be created.
  wf.write("TMP/Sub/old.txt", "x");
  SetModified(wf.file("TMP/Sub/old.txt"), DateTimeOf(2024, 4, 1));
  wf.write("TMP/new.txt", "x");
  SetModified(wf.file("TMP/new.txt"), DateTimeOf(2024, 5, 10));
  wf.write("DOC/old.txt", "x");
  // Far older than the file that gets deleted, yet it must stay, because only TMP is cleaned.
  SetModified(wf.file("DOC/old.txt"), DateTimeOf(2020, 1, 1));
  // Set up right before the call, so it holds nothing but the texts of PrepareWorkFolders.
  TraceCatcher trace;
  PrepareWorkFolders();
  EXPECT_TRUE(IsDirectoryPath("CONFIG"));
  EXPECT_TRUE(IsDirectoryPath("TMP\\Sub"));
  EXPECT_FALSE(wf.exists("TMP/Sub/old.txt"));
  EXPECT_TRUE(wf.exists("TMP/new.txt"));
  EXPECT_TRUE(wf.exists("DOC/old.txt"));
  // The exact order matters: all three folders are seen to before any deleting starts, and Sub is
  // cleaned as part of TMP.
  const std::vector<std::string> expected = {"Creating directory CONFIG", "Directory ok TMP",
                                             "Directory ok DOC", "DeleteFilesInDir: TMP",
                                             "DeleteFilesInDir: TMP\\Sub"};
  EXPECT_EQ(trace.texts, expected);
}
