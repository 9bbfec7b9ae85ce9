// The document table objects against a real StandInServer on loopback: the
// tree and link functions as the client asks them (and the calls that ask
// nothing), owner nodes, uploads that succeed and that the server refuses,
// the local copy fetched only when missing or stale, opening a copy through
// the desktop (hostile names stay in DOC/, a held file is refused), the
// structure export, the record printout as a PDF, new records, the
// department rule and deleting the documents selected in a list.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <sys/file.h>
#include <sys/time.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "archive/DocFiles.h"
#include "archive/MyDoc.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/RecordText.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyXml.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "records/shell/TableCatalog.h"
#include "records/shell/UserRecord.h"
#include "archive/tests/ArchiveSessionFixture.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PdfTools.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Felles1.h"
#include "ui/grid/MyView.h"
#include "ui/print/PrintDialogs.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Stands in for the desktop: keeps each address it is asked to open.
class TableOpener {
 public:
  // The opener is one setting for the whole program, and the lambda holds a pointer to this
  // object. Returning true tells the caller that the address was opened.
  TableOpener() {
    SetDesktopOpener([this](const QUrl& url) {
      urls.push_back(url);
      return true;
    });
  }
  // Takes the lambda out again, since it would otherwise be called with a pointer to an object
  // that is gone.
  ~TableOpener() { SetDesktopOpener({}); }
  std::vector<QUrl> urls;
};

// Holds an advisory lock on a file, as an editor that keeps it open does.
class TableHeldFile {
 public:
  // flock binds the lock to this opening of the file, so another opening of it is refused even
  // within the same process, which is what lets one test program play both sides. The file must
  // exist already, because it is opened without being created.
  explicit TableHeldFile(const std::string& path) : fd_(::open(path.c_str(), O_RDWR)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~TableHeldFile() {
    // Closing the only descriptor releases the lock as well.
    if (fd_ >= 0) ::close(fd_);
  }
  // Lets a test make sure that the file was opened before it relies on the lock.
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Sets a file's modification time to Unix seconds.
void SetTableMTime(const std::string& path, long seconds) {
  // Sets the access and modification times alike, to whole seconds.
  struct timeval t[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimes(path.c_str(), t), 0) << path;
}

// An administrator logged in with the document tables and the member table
// (the owner table whose document key the tests use) bound.
class DocTable : public archivetest::ArchiveSession<> {
 protected:
  void AddTables() override {
    AddDocTables(true);
    TableList.Add(&members_);
    TableList.Add(&users_);
  }
  // Checked before each test, because the rest makes no sense with a table or a document key of 0:
  // several functions treat a 0 as a missing argument and send nothing.
  void AfterBind() override {
    ASSERT_GT(doc_.TableNo, 0);
    ASSERT_GT(idx_.TableNo, 0);
    ASSERT_GT(members_.DocKey, 0);
    memberKey_ = members_.DocKey;
  }

  // A DOC record written through the table object; its record number.
  std::int32_t Node(const std::string& title, std::int32_t parent,
                    const std::function<void(TDocRecord&)>& shape = {}) {
    TDocRecord r{};
    doc_.InitRecord(&r);
    r.Tittel.set(title);
    r.ParentFp = parent;
    // InitRecord gives each record a new server file name, which belongs to a document with a
    // file. It is cleared so that the plain node is a folder.
    r.ServerFileName.clear();
    // Runs after the defaults are set, so a caller can change any of them. Document uses it to put
    // a server file name back.
    if (shape) shape(r);
    EXPECT_TRUE(doc_.WriteRecord(&r)) << title;
    EXPECT_GT(r.Header.RecNo, 0) << title;
    return r.Header.RecNo;
  }
  // A document: a node with a local and a server file name.
  std::int32_t Document(const std::string& title, std::int32_t parent, const std::string& local,
                        const std::string& server) {
    return Node(title, parent, [&](TDocRecord& r) {
      r.Userfn.set(local);
      r.ServerFileName.set(server);
    });
  }
  std::int32_t Link(std::int32_t owner, std::int32_t document) {
    // The buffer has the table's full record size, while TDocIdxRecord describes its beginning.
    // The fields are changed in a copy of that part and copied back before the write, so the
    // struct must never be larger than DocIdxRecordSize.
    std::vector<std::uint8_t> rec(DocIdxRecordSize);
    idx_.InitRecord(rec.data());
    TDocIdxRecord r;
    std::memcpy(&r, rec.data(), sizeof r);
    r.OwnerFp = owner;
    r.OwnerDocKey = memberKey_;
    r.DocFp = document;
    std::memcpy(rec.data(), &r, sizeof r);
    EXPECT_TRUE(idx_.WriteRecord(rec.data()));
    // WriteRecord puts the new number into the buffer and not into r, hence the second copy before
    // it is read.
    std::memcpy(&r, rec.data(), sizeof r);
    return r.Header.RecNo;
  }
  // Reads the record from the table again, so the answer shows what is stored and not what the
  // test has in memory.
  bool Active(std::int32_t fp) {
    const TDocRecord r = StoredDoc(fp);
    return TdbView::IsActive(&r);
  }
  // Whether Body sent a request over the link.
  bool Sends(const std::function<void()>& Body) {
    // Cleared first, so that whatever is there afterwards comes from Body. Several calls in one
    // Body cannot be told apart.
    link_->LastRequest = 0;
    Body();
    return link_->LastRequest != 0;
  }

  TdbView members_{nullptr, "Medlem", CatalogRecordSize("Medlem")};
  std::int32_t memberKey_ = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// File dates and server file names

TEST(DocTableNames, FileDatesPackInTwoSecondStepsBetween1980And2107) {
  using testsupport::DateTimeOf;
  struct Case {
    double when;
    std::uint32_t packed;
    double back;
  };
  // The parts are the year since 1980, month, day, hour, minute and half the seconds. For 2026 the
  // year part is 46, and 7 seconds become 3, which come back as 6. The year has seven bits, so 127
  // stands for 2107 and is the last. Dates outside that span, and an empty date, give 0.
  const Case cases[] = {
      {DateTimeOf(1980, 1, 1), (1u << 21) | (1u << 16), DateTimeOf(1980, 1, 1)},
      {DateTimeOf(2026, 3, 1, 10, 5, 7), (46u << 25) | (3u << 21) | (1u << 16) | (10u << 11) |
                                             (5u << 5) | 3u,
       DateTimeOf(2026, 3, 1, 10, 5, 6)},
      {DateTimeOf(2107, 12, 31, 23, 59, 59), (127u << 25) | (12u << 21) | (31u << 16) |
                                                 (23u << 11) | (59u << 5) | 29u,
       DateTimeOf(2107, 12, 31, 23, 59, 58)},
      {DateTimeOf(1979, 12, 31, 23, 59, 59), 0, 0},
      {DateTimeOf(2108, 1, 1), 0, 0},
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    // Compared without a sign because the year part reaches 64 in 2044, and 64 << 25 is the
    // highest bit of 32. Such dates are negative as a signed number.
    EXPECT_EQ(static_cast<std::uint32_t>(PackedFileDate(c.when)), c.packed);
    // The tolerance is far smaller than a second, which is about 1.2e-5 of a day, so a date that
    // is off by even one second fails.
    EXPECT_NEAR(UnpackedFileDate(static_cast<std::int32_t>(c.packed)), c.back, 1e-9);
  }
  // Later dates pack to larger numbers (compared without sign).
  EXPECT_LT(static_cast<std::uint32_t>(PackedFileDate(DateTimeOf(2043, 12, 31))),
            static_cast<std::uint32_t>(PackedFileDate(DateTimeOf(2044, 1, 1))));
  // Month 13 fits in its four bits but is no month, so unpacking answers 0 rather than a date in
  // the next year.
  EXPECT_EQ(UnpackedFileDate(static_cast<std::int32_t>((46u << 25) | (13u << 21) | (1u << 16))), 0);
}

TEST(DocTableNames, OnlyPlainServerFileNamesAreJoinedToTheArchivesFolder) {
  struct Case {
    std::string name;
    bool plain;
  };
  // Single dots and inner spaces are allowed. Blank names, "..", both kinds of path separator and
  // control characters are not. The name with a zero byte is given its length, 3, because a plain
  // literal would end at the zero and arrive as the valid name "a".
  const Case cases[] = {
      {"2026_03_01-10-00-00-000", true}, {"Brev 1.pdf", true},     {"", false},
      {"  ", false},                     {"..", false},            {"..\\CONFIG\\x", false},
      {"a/b", false},                    {"a\\b", false},          {std::string("a\0b", 3), false},
      {"a\tb", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPlainServerFileName(c.name), c.plain) << c.name;
}

// ---------------------------------------------------------------------------
// Server functions

TEST_F(DocTable, ServerFunctionsGiveTheRepliesAndAskNothingWithoutArguments) {
  std::int32_t frakt = 0, year = 0;
  // With create set, the one call makes both Frakt and 2026 below it, so the next lookup of Frakt
  // can do without.
  ASSERT_TRUE(doc_.FindNodeByPath("\\Frakt\\2026", true, "", year));
  ASSERT_GT(year, 0);
  ASSERT_TRUE(doc_.FindNodeByPath("\\Frakt", false, "", frakt));
  // The starting point for the numbers in the table: Frakt holds 2026, which holds Avtale and
  // Vedlegg. Owner 17 has links to both, owner 18 only to Avtale.
  const std::int32_t a = Document("Avtale", year, "avtale.pdf", "2026_03_01-10-00-00-000");
  const std::int32_t b = Document("Vedlegg", year, "vedlegg.pdf", "2026_03_01-10-00-01-000");
  const std::int32_t la = Link(17, a);
  Link(17, b);
  Link(18, a);

  // The start value -5 shows whether the function writes its result even when it fails: "0 0"
  // means that it answered false and still set the number to 0. The other helpers with a number to
  // fill in do the same.
  auto path = [&](const std::string& p, bool create) {
    std::int32_t fp = -5;
    const bool ok = doc_.FindNodeByPath(p, create, "", fp);
    return std::to_string(ok) + " " + std::to_string(fp);
  };
  auto child = [&](const std::string& title, bool mode) {
    std::int32_t fp = -5;
    const bool ok = doc_.FindChildByTitle(title, "second text", frakt, fp, mode);
    return std::to_string(ok) + " " + std::to_string(fp);
  };
  auto owner = [&](std::int32_t fp) {
    std::int32_t node = -5;
    const bool ok = doc_.FindOwnerNode(fp, memberKey_, node);
    return std::to_string(ok) + " " + std::to_string(node);
  };
  auto first = [&](std::int32_t fp) {
    std::int32_t d = -5;
    const bool ok = idx_.FindFirstDoc(fp, memberKey_, d);
    return std::to_string(ok) + " " + std::to_string(d);
  };
  auto link = [&](std::int32_t fp, std::int32_t d) {
    std::int32_t l = -5;
    const bool ok = idx_.FindFirstDocByDocfpReturnIdxfp(fp, memberKey_, d, l);
    return std::to_string(ok) + " " + std::to_string(l);
  };
  auto n = [](std::int32_t v) { return std::to_string(v); };
  // Each case gives the reply as text and says whether a request may go out. The cases run in
  // order against one archive and build on each other, so moving or removing one changes what
  // later ones should answer.
  struct Case {
    const char* name;
    std::function<std::string()> call;
    std::string expected;
    bool sends;
  };
  // A path that is not there still answers true, with node 0, while a title not found answers
  // false. Copying the links of owner 17 to owner 18 gives 1, as 18 already has Avtale. Deleting
  // 18's link to Vedlegg keeps the document. Deleting 17's, with the last argument true, takes the
  // document along, so only Avtale is left to be marked and retitled, and the tree check counts 3
  // nodes.
  const Case cases[] = {
      {"the path of a node", [&] { return doc_.GetNodePath(year); }, "\\Frakt\\2026", true},
      {"no path for node 0", [&] { return doc_.GetNodePath(0); }, "", false},
      {"an existing path", [&] { return path("\\Frakt\\2026", false); }, "1 " + n(year), true},
      {"a missing path without create", [&] { return path("\\Frakt\\2025", false); }, "1 0", true},
      {"a blank path", [&] { return path("  ", true); }, "0 0", false},
      {"a path of one character", [&] { return path("\\", true); }, "0 0", false},
      {"a child by its title", [&] { return child("2026", true); }, "1 " + n(year), true},
      {"no child of that title", [&] { return child("Mars", true); }, "0 0", true},
      {"records below a node", [&] { return n(doc_.CountNodesBelow(frakt)); }, "3", true},
      {"a stored document", [&] { return n(doc_.DocStateQuery(a)); }, "1", true},
      {"a folder is no document", [&] { return n(doc_.DocStateQuery(year)); }, "0", true},
      {"no document 0", [&] { return n(doc_.DocStateQuery(0)); }, "0", false},
      {"no owner node yet", [&] { return owner(17); }, "0 0", true},
      {"first document of an owner", [&] { return first(17); }, "1 " + n(a), true},
      {"no document of another owner", [&] { return first(19); }, "0 0", true},
      {"the link of owner and document", [&] { return link(17, a); }, "1 " + n(la), true},
      {"links of an owner", [&] { return n(idx_.GetNoOfDocLinks(17, memberKey_)); }, "2", true},
      {"links of owner 0", [&] { return n(idx_.GetNoOfDocLinks(0, memberKey_)); }, "0", false},
      {"links without a key", [&] { return n(idx_.GetNoOfDocLinks(17, 0)); }, "0", false},
      {"links of a document", [&] { return n(idx_.GetNoOfDocLinksForDoc(a)); }, "2", true},
      {"links of document 0", [&] { return n(idx_.GetNoOfDocLinksForDoc(0)); }, "0", false},
      {"copy with an argument 0",
       [&] { return n(idx_.CopyDocToNewOwnerAsLinks(17, memberKey_, 0)); }, "0", false},
      {"copy to a new owner", [&] { return n(idx_.CopyDocToNewOwnerAsLinks(17, memberKey_, 18)); },
       "1", true},
      {"delete with an argument 0", [&] { return n(idx_.DelDocLink(0, memberKey_, b, true)); }, "0",
       false},
      {"delete a link", [&] { return n(idx_.DelDocLink(18, memberKey_, b, false)); }, "1", true},
      {"the document stays", [&] { return n(doc_.DocStateQuery(b)); }, "1", true},
      {"delete the last link with the document",
       [&] { return n(idx_.DelDocLink(17, memberKey_, b, true)); }, "1", true},
      {"the document went with it", [&] { return n(doc_.DocStateQuery(b)); }, "0", true},
      {"mark documents", [&] { return n(doc_.MarkForReplication(frakt, true, false, true)); }, "1",
       true},
      {"retitle below a node",
       [&] { return n(doc_.ReplaceInTitles(frakt, "", "", "", true, "Avtale", "Kontrakt", 0)); },
       "1", true},
      {"the new title", [&] { return doc_.GetNodePath(a); }, "\\Frakt\\2026\\Kontrakt", true},
      {"the check of the tree",
       [&] {
         // Only the first of the two texts is compared. The three nodes are Frakt, 2026 and the
         // retitled Kontrakt.
         std::string t1, t2;
         doc_.CheckDocDatabase(false, t1, t2);
         return t1;
       },
       "3 noder, 0 foreldreløse, 0 sløyfer", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string got;
    // The call runs inside Sends, so the flag belongs to this case alone. The calls expected to
    // send nothing must still answer, from their arguments only.
    EXPECT_EQ(Sends([&] { got = c.call(); }), c.sends);
    EXPECT_EQ(got, c.expected);
  }
  // A removal of node 0 asks nothing; an empty node goes.
  const std::int32_t empty = Node("Tom", frakt);
  EXPECT_FALSE(Sends([&] { doc_.RemoveEmptyNode(0); }));
  doc_.RemoveEmptyNode(empty);
  // An empty path is the answer for a node that no longer exists.
  EXPECT_EQ(doc_.GetNodePath(empty), "");
  // Trimming removes the empty folders below a node.
  Node("Tom igjen", year);
  // Only "Tom igjen" goes: 2026 still holds a document and is therefore not empty.
  EXPECT_EQ(doc_.TrimNodes(frakt, false, "", "", ""), 1);
}

TEST_F(DocTable, ARefusedFunctionGivesNoAnswerOfItsReason) {
  // Unknown document keys are refused; the server's reason is no node.
  std::int32_t node = -5;
  // Node and flag start with values that no refusal may leave standing, so the checks show that
  // both are reset. The reason the server sends must not be read as a node number.
  bool flag = true;
  EXPECT_FALSE(doc_.GetOwnerNode(17, 4711, "Ola", 3, node, flag));
  EXPECT_EQ(node, 0);
  EXPECT_FALSE(flag);
  // The tree check needs full access: a clerk gets empty texts, not the
  // server's refusal.
  AddUser("clerk", 5);
  // Filled beforehand, so that empty texts afterwards prove the call cleared them instead of
  // leaving them alone.
  std::string t1 = "x", t2 = "y";
  std::int32_t marked = -1;
  // The lambda runs under the clerk's login and only collects answers, which are checked
  // afterwards.
  ASSERT_TRUE(AsUser("clerk", "pw-clerk", [&] {
    doc_.CheckDocDatabase(false, t1, t2);
    marked = doc_.MarkForReplication(1, true, true, true);
  }));
  EXPECT_EQ(t1, "");
  EXPECT_EQ(t2, "");
  // For the caller a refusal looks the same as a count of nothing marked. The -1 it started with
  // is gone.
  EXPECT_EQ(marked, 0);
}

TEST_F(DocTable, FindNodeByPathWithCreateMakesTheMissingNodes) {
  std::int32_t fp = -1;
  // Without create the call succeeds and answers 0. True only means that the question was
  // answered, so callers have to look at the number as well.
  ASSERT_TRUE(doc_.FindNodeByPath("\\Avregning\\1234 Avregning\\2026", false, "", fp));
  EXPECT_EQ(fp, 0);
  // Three levels are missing and all are made. The number returned is that of the last one.
  ASSERT_TRUE(doc_.FindNodeByPath("\\Avregning\\1234 Avregning\\2026", true, "", fp));
  ASSERT_GT(fp, 0);
  EXPECT_EQ(doc_.GetNodePath(fp), "\\Avregning\\1234 Avregning\\2026");
  TDocRecord r = StoredDoc(fp);
  EXPECT_EQ(r.Tittel.get(), "2026");
  std::int32_t again = -1;
  // Asking with create for a path that exists finds it and makes no second node of the same name.
  ASSERT_TRUE(doc_.FindNodeByPath("\\Avregning\\1234 Avregning\\2026", true, "", again));
  EXPECT_EQ(again, fp);
}

TEST_F(DocTable, GetOwnerNodeMakesTheOwnersNodeUnderItsTablesTopNode) {
  std::int32_t node = 0, found = 0;
  bool made = false;
  // The node's path is built from the table's name and the title passed in, and the missing top
  // node for the table is made along the way.
  ASSERT_TRUE(doc_.GetOwnerNode(17, memberKey_, "Ola Nordmann", 3, node, made));
  EXPECT_TRUE(made);
  EXPECT_EQ(doc_.GetNodePath(node), "\\Medlem\\Ola Nordmann");
  std::int32_t top = 0;
  ASSERT_TRUE(doc_.FindNodeByPath("\\Medlem", false, "", top));
  EXPECT_EQ(StoredDoc(node).ParentFp, top);
  // Asked again: the same node, not made now.
  std::int32_t second = 0;
  // The same variable made still holds true from the first call, so the false below shows that it
  // is set on each call. The number must stay the same, or an owner would get a new folder every
  // time.
  ASSERT_TRUE(doc_.GetOwnerNode(17, memberKey_, "Ola Nordmann", 3, second, made));
  EXPECT_EQ(second, node);
  EXPECT_FALSE(made);
  // Earlier the server could only be asked to make the node. Now the plain lookup finds it by
  // owner number and key, without a title.
  EXPECT_TRUE(doc_.FindOwnerNode(17, memberKey_, found));
  EXPECT_EQ(found, node);
}

// ---------------------------------------------------------------------------
// Files

TEST_F(DocTable, UploadDocFileAnswersWhetherTheUploadSucceeded) {
  // Collects the message boxes for the whole test, so it can be shown both that the accepted
  // uploads bring none and that the refused one brings exactly one.
  testsupport::MessageAnswerer boxes;
  const std::string bytes = testsupport::RandomBytes(70000, 3);
  const std::string source = work_.file("TMP/Kontrakt 2026.pdf");
  WriteFile(source, bytes);

  // No server file name, or one that would leave the archive's folder:
  // nothing is sent.
  EXPECT_FALSE(Sends([&] { EXPECT_FALSE(doc_.UploadDocFile(nullptr, source, " ")); }));
  // The backslash name would lead out of the archive's folder on the server. It is stopped before
  // any request goes out, and the user is told.
  EXPECT_FALSE(Sends([&] { EXPECT_FALSE(doc_.UploadDocFile(nullptr, source, "..\\CONFIG\\x")); }));
  EXPECT_TRUE(MessageShown("no valid file name on the server")) << LastMessage();

  // Stored, with a copy in the cache under the file's own name.
  ASSERT_TRUE(doc_.UploadDocFile(nullptr, source, "2026_05_01-12-00-00-000"));
  EXPECT_EQ(ReadFile(ServerFile("2026_05_01-12-00-00-000")), bytes);
  EXPECT_EQ(work_.read("DOC/Kontrakt 2026.pdf"), bytes);
  // A copy that is there already stays as it is.
  work_.write("DOC/Kontrakt 2026.pdf", "the cached copy");
  // The same source under a second server name. The upload takes its bytes from the source and not
  // from the copy in DOC/, which is why the server file matches bytes while the cached copy
  // differs.
  ASSERT_TRUE(doc_.UploadDocFile(nullptr, source, "2026_05_01-12-00-00-001"));
  EXPECT_EQ(work_.read("DOC/Kontrakt 2026.pdf"), "the cached copy");
  EXPECT_EQ(ReadFile(ServerFile("2026_05_01-12-00-00-001")), bytes);
  EXPECT_TRUE(boxes.texts.empty());

  // A member's login may not write the archive's files: false, and the
  // stored file and the record are as they were.
  const std::int32_t fp = Document("Kontrakt", 0, "Kontrakt 2026.pdf", "2026_05_01-12-00-00-000");
  // Read before the change of login, to be compared with the record after the refused upload.
  const TDocRecord before = StoredDoc(fp);
  AddUser("member", 3, LoginKindMember);
  // The source gets new contents, so an upload that was let through in spite of the login would
  // show in the server's file.
  WriteFile(source, "changed by the member");
  // Starts as true, so the false below can only come from the upload's own answer.
  bool uploaded = true;
  ASSERT_TRUE(AsUser("member", "pw-member", [&] {
    uploaded = doc_.UploadDocFile(nullptr, source, "2026_05_01-12-00-00-000");
  }));
  EXPECT_FALSE(uploaded);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(ReadFile(ServerFile("2026_05_01-12-00-00-000")), bytes);
  const TDocRecord after = StoredDoc(fp);
  // The whole record is compared byte by byte, header included, so even a changed time or lock in
  // it would be noticed.
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST_F(DocTable, TheLocalCopyIsFetchedWhenMissingOrStaleAndKeptWhenTheFetchFails) {
  const std::string stored = testsupport::RandomBytes(40000, 7);
  WriteFile(ServerFile("2026_06_01-08-00-00-000"), stored);
  // A fixed time in May 2026, which the record then takes over. The older copy further down gets a
  // time in 2020, well before it.
  SetTableMTime(ServerFile("2026_06_01-08-00-00-000"), 1780000000);
  TDocRecord r{};
  doc_.InitRecord(&r);
  r.Userfn.set("plan.pdf");
  r.ServerFileName.set("2026_06_01-08-00-00-000");
  // Size and date in the record are what a local copy is measured against. Here they are set to
  // match the file on the server.
  r.FileSize = static_cast<std::int64_t>(stored.size());
  r.FileDate = PackedFileDate(FileModifiedTime(ServerFile("2026_06_01-08-00-00-000")));

  // Missing: fetched.
  EXPECT_FALSE(doc_.LocalCopyIsCurrent(r));
  ASSERT_TRUE(doc_.EnsureLocalCopy(nullptr, r));
  EXPECT_EQ(work_.read("DOC/plan.pdf"), stored);
  EXPECT_TRUE(doc_.LocalCopyIsCurrent(r));

  // Current: nothing is asked, even when the server's file changed meanwhile.
  WriteFile(ServerFile("2026_06_01-08-00-00-000"), std::string(stored.size(), 'x'));
  EXPECT_FALSE(Sends([&] { EXPECT_TRUE(doc_.EnsureLocalCopy(nullptr, r)); }));
  EXPECT_EQ(work_.read("DOC/plan.pdf"), stored);

  // Stale by size, and by a record date later than the copy's: fetched.
  struct Case {
    const char* name;
    std::function<void()> spoil;
  };
  // Each case breaks one condition. The first leaves 5 bytes instead of 40000, and the second
  // keeps the size and only moves the time back.
  const Case cases[] = {
      {"another size", [&] { work_.write("DOC/plan.pdf", "short"); }},
      {"an older copy", [&] { SetTableMTime(work_.file("DOC/plan.pdf"), 1600000000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(ServerFile("2026_06_01-08-00-00-000"), stored);
    // Right size but wrong contents, so it is the time that makes the older copy stale, and the
    // contents show whether it was really replaced.
    work_.write("DOC/plan.pdf", std::string(stored.size(), 'o'));
    c.spoil();
    EXPECT_FALSE(doc_.LocalCopyIsCurrent(r));
    ASSERT_TRUE(doc_.EnsureLocalCopy(nullptr, r));
    EXPECT_EQ(work_.read("DOC/plan.pdf"), stored);
  }

  // The server lost its file: the fetch fails and the earlier copy stays
  // byte for byte.
  work_.write("DOC/plan.pdf", "the earlier copy");
  // The local copy written just before has the wrong size, so a fetch is tried, and the server has
  // nothing to send.
  ASSERT_EQ(::unlink(ServerFile("2026_06_01-08-00-00-000").c_str()), 0);
  EXPECT_FALSE(doc_.EnsureLocalCopy(nullptr, r));
  // The old copy may be replaced only once the new file has arrived. Clearing it first would leave
  // the user with nothing when the server fails.
  EXPECT_EQ(work_.read("DOC/plan.pdf"), "the earlier copy");
}

TEST_F(DocTable, OpeningUsesTheCopyInDocAndRefusesAHeldFile) {
  TableOpener opener;
  WriteFile(ServerFile("2026_07_01-09-00-00-000"), "%PDF-1.4 the plan\n");
  // The record is used straight from memory for the first steps, and all the local names tried in
  // turn share the one server file.
  TDocRecord r{};
  doc_.InitRecord(&r);
  r.ServerFileName.set("2026_07_01-09-00-00-000");

  // A hostile local name is cut to its last element: the copy lies in DOC/.
  r.Userfn.set("../../x");
  // Only "x" is left of "../../x". The fetch must write to DOC/x and the desktop must be given
  // that same path, so both are checked.
  ASSERT_TRUE(doc_.OpenDocument(nullptr, r));
  ASSERT_EQ(opener.urls.size(), 1u);
  EXPECT_EQ(opener.urls.back().toLocalFile().toStdString(), work_.file("DOC/x"));
  EXPECT_EQ(work_.read("DOC/x"), "%PDF-1.4 the plan\n");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(work_.path() + "/../../x")));

  // A name with nothing usable is refused with a message.
  r.Userfn.set("../");
  // Nothing follows the last slash, so no file name is left. The count of opened addresses stays
  // at 1.
  EXPECT_FALSE(doc_.OpenDocument(nullptr, r));
  EXPECT_TRUE(MessageShown("The document has no valid file name")) << LastMessage();
  EXPECT_EQ(opener.urls.size(), 1u);

  // A copy another program holds is neither fetched nor opened.
  r.Userfn.set("plan.pdf");
  work_.write("DOC/plan.pdf", "being edited");
  {
    // Lives until the end of the block, so the lock is gone before the later steps.
    TableHeldFile held(work_.file("DOC/plan.pdf"));
    ASSERT_TRUE(held.Held());
    EXPECT_FALSE(doc_.OpenDocument(nullptr, r));
  }
  EXPECT_EQ(LastMessage(), "File plan.pdf already open in another program ?");
  EXPECT_EQ(opener.urls.size(), 1u);
  // The contents are untouched, which shows that the lock is looked for before the fetch and not
  // merely before opening. Fetching first would have overwritten the user's unsaved work on disk.
  EXPECT_EQ(work_.read("DOC/plan.pdf"), "being edited");

  // By record number: read from the server and opened; 0 opens nothing.
  r.Userfn.set("plan2.pdf");
  // The write puts the record number into r, and the call by number below uses it. The new local
  // name has no copy yet, so opening also has to fetch one.
  ASSERT_TRUE(doc_.WriteRecord(&r));
  EXPECT_FALSE(doc_.OpenDocByFp(nullptr, 0));
  ASSERT_TRUE(doc_.OpenDocByFp(nullptr, r.Header.RecNo));
  ASSERT_EQ(opener.urls.size(), 2u);
  EXPECT_EQ(opener.urls.back().toLocalFile().toStdString(), work_.file("DOC/plan2.pdf"));

  // A web address goes to the browser instead.
  r.Url.set(" https://example.org/plan ");
  ASSERT_TRUE(doc_.ShowDocument(nullptr, r));
  ASSERT_EQ(opener.urls.size(), 3u);
  // The blanks around the address were trimmed off before it was opened.
  EXPECT_EQ(opener.urls.back().toString().toStdString(), "https://example.org/plan");
  // "x" is no web address, so the document's file is opened as usual. A short entry in the field
  // must not hide the file.
  r.Url.set("x");
  ASSERT_TRUE(doc_.ShowDocument(nullptr, r));
  EXPECT_TRUE(opener.urls.back().isLocalFile());
}

// ---------------------------------------------------------------------------
// Records

TEST_F(DocTable, NewRecordsGetAServerFileNameOfTheMoment) {
  // With the clock standing still, two names made one after the other would be the same if they
  // came from the time alone.
  testsupport::FixedClock clock(testsupport::DateTimeOf(2026, 3, 1, 10, 5, 7, 42));
  const std::string first = TdbDoc::NewServerFileName();
  EXPECT_EQ(first, "2026_03_01-10-05-07-042");
  // The same moment again: the next millisecond, never the same name.
  EXPECT_EQ(TdbDoc::NewServerFileName(), "2026_03_01-10-05-07-043");

  // The last millisecond of a day: the step to the next free name has to carry over into the date
  // as well.
  clock.set(testsupport::DateTimeOf(2026, 3, 2, 23, 59, 59, 999));
  TDocRecord r{};
  // Put in to show that InitRecord clears a used record before filling it.
  r.Tittel.set("old");
  doc_.InitRecord(&r);
  EXPECT_EQ(r.Tittel.get(), "");
  EXPECT_EQ(r.ServerFileName.get(), "2026_03_02-23-59-59-999");
  ASSERT_TRUE(doc_.InitNewRecord(std::string(200, 'f'), &r, nullptr));
  // After the name ending in 999 on the 2nd comes 000 on the 3rd, and the record ends up with the
  // one after that, 001. The clock still stands at the 2nd, so the names run ahead of it rather
  // than repeat.
  EXPECT_EQ(r.ServerFileName.get(), "2026_03_03-00-00-00-001");
  EXPECT_TRUE(std::regex_match(r.ServerFileName.get(),
                               std::regex("\\d{4}_\\d\\d_\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d{3}")));

  r.Tittel.set("Brannvern");
  // The body starts as "x", so an empty one below shows that the function clears it for documents.
  std::string text, title, body = "x";
  doc_.GetRecordText(&r, text);
  EXPECT_EQ(text, "Brannvern");
  EXPECT_TRUE(doc_.GetLabelTexts(&r, title, body));
  EXPECT_EQ(title, "Brannvern");
  EXPECT_EQ(body, "");
}

TEST_F(DocTable, SetTitleWritesTheTitleCutTo60Characters) {
  const std::int32_t fp = Node("Gammel", 0);
  // 58 letters and four ø make 62 characters but 66 bytes in UTF-8. Cut to 60 characters, two ø
  // remain. Counting bytes would leave only one, or split one in half.
  const std::string longTitle = std::string(58, 'a') + "øøøø";
  ASSERT_TRUE(doc_.SetTitle(fp, longTitle));
  const TDocRecord r = StoredDoc(fp);
  EXPECT_EQ(r.Tittel.get(), std::string(58, 'a') + "øø");
  // Changing the title must not leave the record locked for others once it is written.
  EXPECT_FALSE(TdbView::IsLockedByMe(&r));
  // There is no record 9999, and the answer is false instead of a new record being made.
  EXPECT_FALSE(doc_.SetTitle(9999, "x"));
}

TEST_F(DocTable, DocumentsOutsideTheUsersDepartmentCannotBeEdited) {
  struct Case {
    const char* user;
    const char* record;
    bool editable;
  };
  // The rule applies only when both sides name a department, so an empty one on either side lets
  // the edit through. Blanks at the end do not count, but upper and lower case do: "kontor" is not
  // "KONTOR".
  const Case cases[] = {
      {"", "LAGER", true},          {"KONTOR", "", true},
      {"KONTOR", "KONTOR  ", true}, {"KONTOR", "LAGER", false},
      {"KONTOR", "kontor", false},
  };
  TDocRecord r{};
  doc_.InitRecord(&r);
  CurrentUser.Level = 0;  // the user level is no rule for documents
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + " / " + c.record);
    CurrentUser.DepartmentCode.set(c.user);
    r.Department.set(c.record);
    std::string reason;
    EXPECT_EQ(doc_.CanEdit(nullptr, nullptr, &r, reason), c.editable);
    // The reason holds the same message in several languages, and LanString with 2 picks the
    // English one. It must stay empty when editing is allowed.
    EXPECT_EQ(LanString(2, reason), c.editable ? "" : "OUSIDE YOUR Department");
  }
}

TEST_F(DocTable, ARecordPrintsWithItsLabelsIntoAPdf) {
  InstallPrintDialogs();
  // The expected texts depend on these settings: 2048 bytes print as "2,00 Kb" with the comma as
  // decimal sign, and the date comes out with points and the day first.
  testsupport::FixedFormat format(',', '.', ':', "dd.mm.yyyy");
  TDocRecord r{};
  doc_.InitRecord(&r);
  r.Tittel.set("Brannvern rutine");
  SetZText(r.Description, "Rutiner for brannvern og rømningsveier");
  r.Userfn.set("brannvern.pdf");
  r.FileSize = 2048;
  r.Registered = testsupport::DateTimeOf(2026, 2, 3, 14, 15);
  r.RegisteredBy.set("Kari");
  r.MainGroup.set("HMS");
  r.Department.set("LAGER");
  r.SupplierName.set("Brann AS");
  r.TagNo.set("T-77");
  // Goes in as a plain name and comes back as the file that was written, which is then read.
  std::string file = "Dokument";
  ASSERT_TRUE(doc_.PrintRecordToPdf(nullptr, "Dokument", file, &r, false));
  const std::string text = pdftest::PdfText(file);
  for (const char* part : {"Title", "Brannvern rutine", "Description", "Rutiner for brannvern",
                           "File name", "brannvern.pdf", "Size", "2,00 Kb", "File type",
                           "File added", "03.02.2026 14:15 by Kari", "Main Group", "HMS",
                           "Department", "LAGER", "Supplier", "Brann AS", "Tag No.", "T-77"})
    EXPECT_TRUE(pdftest::Has(text, part)) << part << " in " << text;
  EXPECT_EQ(pdftest::CountOf(text, "Brannvern rutine"), 2) << text;
}

TEST_F(DocTable, TheStructureExportWritesTheBackupFrameAndTheRecordsBelowTheNode) {
  std::int32_t top = 0;
  // top is the number of HMS, so the export starts there and leaves out Rutiner above it.
  ASSERT_TRUE(doc_.FindNodeByPath("\\Rutiner\\HMS", true, "", top));
  Document("Brannvern", top, "brann.pdf", "2026_01_01-00-00-00-000");
  Document("Verneombud", top, "verne.pdf", "2026_01_01-00-00-01-000");
  TXMLMemoryWriter xml = TXMLMemoryWriter::CreateBare();
  ASSERT_TRUE(doc_.ExportStructureXml(top, 1, xml));
  const std::string text = xml.GetDocText();
  // The element name comes from the table, with DOC when it has none. The list around the records
  // adds an S to it.
  const std::string e = doc_.XmlName.empty() ? "DOC" : doc_.XmlName;
  const std::vector<std::string> order = {"<BACKUP>",
                                          "<BACKUPINFO>",
                                          "<USER>Administrator Account</USER>",
                                          "<BACKUPTYPE>DOCUMENT STRUCTURE</BACKUPTYPE>",
                                          "</BACKUPINFO>",
                                          "<" + e + "S>",
                                          "<FP>" + std::to_string(top) + "</FP>",
                                          "<TITLE>Brannvern</TITLE>\r\n<PARENT_SYS_ID>",
                                          "<TITLE>Verneombud</TITLE>\r\n<PARENT_SYS_ID>",
                                          "</" + e + "S>",
                                          "</BACKUP>"};
  std::size_t at = 0;
  // Each search starts where the part before it ended, so the order is tested along with the
  // presence. The title followed directly by the parent's tag also fixes the order of those fields
  // and the CR LF between them.
  for (const std::string& part : order) {
    const std::size_t found = text.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << " after " << at << " in\n" << text;
    at = found + part.size();
  }
  EXPECT_EQ(text.find("BACKUP_TYPE"), std::string::npos) << text;
  // HMS itself and its two documents make three records.
  EXPECT_EQ(pdftest::CountOf(text, "<" + e + ">"), 3) << text;

  // A node with nothing below it: the frame and the node alone.
  std::int32_t leaf = 0;
  ASSERT_TRUE(doc_.FindNodeByPath("\\Tom", true, "", leaf));
  TXMLMemoryWriter empty = TXMLMemoryWriter::CreateBare();
  // False means that nothing lies below the node, not that nothing was written: the closing tag
  // shows that the frame was finished.
  EXPECT_FALSE(doc_.ExportStructureXml(leaf, 1, empty));
  EXPECT_NE(empty.GetDocText().find("</BACKUP>"), std::string::npos);
}

TEST_F(DocTable, TheSelectedDocumentsOfAListAreDeletedAfterAYes) {
  const std::int32_t a = Document("A", 0, "a.pdf", "s-a");
  const std::int32_t b = Document("B", 0, "b.pdf", "s-b");
  const std::int32_t c = Document("C", 0, "c.pdf", "s-c");
  TView view;
  // The view is filled by hand. Each line carries its record number, and that number is what the
  // deletion goes by.
  TStrFpList& lines = view.LinkLines();
  lines.AddLine("A", a);
  lines.AddLine("B", b);
  lines.AddLine("C", c);

  // An owner table nobody has: nothing happens.
  lines.SelectLine(0);
  // Messages are counted rather than read, since an unknown owner key must bring neither a
  // question nor a message about the selection.
  const std::size_t shown = ui_.Messages.size();
  doc_.DeleteDocsOfView(17, 4711, view, false);
  EXPECT_EQ(ui_.Messages.size(), shown);
  EXPECT_EQ(lines.Count(), 3);

  lines.UnselectAll();
  doc_.DeleteDocsOfView(17, memberKey_, view, false);
  // One string with the text in three languages, each after its own bar. This check takes the
  // whole string, while the one for the question picks the English part.
  EXPECT_EQ(LastMessage(), "¦Ingen merket¦None selected¦Ingen er merka");

  lines.SelectLine(0);
  lines.SelectLine(2);
  // Answers are queued before the call that asks. After the no, both the lines and the stored
  // records must be as before.
  ui_.Answers.push_back(mrNo);
  doc_.DeleteDocsOfView(17, memberKey_, view, false);
  EXPECT_EQ(LanString(2, LastMessage()), "Delete 2 documents");
  EXPECT_EQ(lines.Count(), 3);
  EXPECT_TRUE(Active(a));

  ui_.Answers.push_back(mrYes);
  // The selection survived the no, so A and C are still marked and need not be chosen again.
  doc_.DeleteDocsOfView(17, memberKey_, view, false);
  ASSERT_EQ(lines.Count(), 1);
  // B has moved up to the first place. The list and the stored records are checked separately,
  // because a deletion has to change both.
  EXPECT_EQ(lines.GetFp(0), b);
  EXPECT_FALSE(Active(a));
  EXPECT_TRUE(Active(b));
  EXPECT_FALSE(Active(c));
}
