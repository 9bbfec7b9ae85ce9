// Where a document's local copy lies: a file name from a record never leads
// out of the cache folder "DOC/".

#include <gtest/gtest.h>

#include <string>

#include "archive/DocFiles.h"
#include "foundation/lib/MyLan.h"
#include "testsupport/TestSupport.h"

namespace {

TEST(DocFiles, RecordFileNamesStayDirectlyInTheCacheFolder) {
  testsupport::TempWorkFolder folder;
  const std::string doc = folder.file("DOC") + "/";
  // CurrentLan outlives the test, so it is put back at the end; EXPECT checks go on after a
  // failure and let that line run.
  const auto savedLan = CurrentLan;
  CurrentLan = 2;
  struct Case {
    std::string name;
    std::string expected;  // the file name inside DOC/; empty: refused
  };
  // Slash and backslash both separate folders and only the part after the last one counts: "a\\b"
  // gives "b", while "folder/" leaves nothing and is refused. The last name passes its length, 3,
  // because a plain literal would end at the zero byte.
  const Case cases[] = {
      {"report.pdf", "report.pdf"},
      {"two words 'quoted\".txt", "two words 'quoted\".txt"},
      {"../../x", "x"},
      {"/etc/passwd", "passwd"},
      {"a\\b", "b"},
      {"C:\\Users\\x\\notes.doc", "notes.doc"},
      {"..\\..\\.bashrc", ".bashrc"},
      {"DOC/../../y", "y"},
      {"..", ""},
      {".", ""},
      {"a/..", ""},
      {"folder/", ""},
      {"/", ""},
      {"", ""},
      {std::string("a\0b", 3), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("name \"" + c.name + "\"");
    // Fresh strings for each case keep one refusal's message out of the next case's check for an
    // empty one.
    std::string path, message;
    const bool ok = DocLocalPath(c.name, path, message);
    if (c.expected.empty()) {
      EXPECT_FALSE(ok);
      EXPECT_TRUE(path.empty());
      EXPECT_NE(message.find("The document has no valid file name"), std::string::npos) << message;
    } else {
      EXPECT_TRUE(ok);
      EXPECT_EQ(path, doc + c.expected);
      EXPECT_TRUE(message.empty());
    }
  }
  CurrentLan = savedLan;
}

TEST(DocFiles, RefusalIsInTheCurrentLanguage) {
  testsupport::TempWorkFolder folder;
  const auto saved = CurrentLan;
  // Both calls share these strings, so the second comparison also shows that the old text is
  // replaced, not extended.
  std::string path, message;
  CurrentLan = 1;
  EXPECT_FALSE(DocLocalPath("..", path, message));
  EXPECT_EQ(message, "Dokumentet har ikke noe gyldig filnavn: \"..\"");
  CurrentLan = 2;
  EXPECT_FALSE(DocLocalPath("", path, message));
  EXPECT_EQ(message, "The document has no valid file name: \"\"");
  CurrentLan = saved;
}

}  // namespace
