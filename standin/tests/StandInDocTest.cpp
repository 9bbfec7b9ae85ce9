// The document archive on a real stand-in server over loopback: the tree
// functions of "DOC" and the link functions of "DOCIDX" as a client calls
// them, the tree check with an orphan and a cycle, and who may change the
// tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "records/archive/DocRecord.h"
#include "foundation/lib/Clock.h"
#include "foundation/net/ServerFunctions.h"
#include "records/shell/UserRecord.h"
#include "standin/tests/StandInFixture.h"
#include "testsupport/ListCells.h"

namespace {

using TQuery = TStandInTestClient::TQuery;

// Builds small trees of DOC records and DOCIDX links through client requests, then checks the
// server's answers by result code, returned query fields, list lines and stored records. SetUp
// logs in the admin client and looks up the three table numbers the other helpers need. Node and
// Link write as admin and hand back record numbers, which the tests pass to Ask for a server
// function or to List and LineOf for a list. Tests about rights prepare records as admin and then
// send requests from logins of other levels, kinds or departments. A client's Result belongs to
// its latest request, so it is read before that client sends another.
class StandInDoc : public StandInServerTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, because Client() below logs in to the server it starts.
    StandInServerTest::SetUp();
    admin = Client();
    doc = admin->TableNo("DOC");
    idx = admin->TableNo("DOCIDX");
    members = admin->TableNo("Medlem");
    // A fatal failure here makes the test framework skip the test body, so no test runs with a
    // table number of 0.
    ASSERT_GT(doc, 0);
    ASSERT_GT(idx, 0);
    ASSERT_GT(members, 0);
  }

  // A sub-packer's office login of level 8 ("subpack"): it reads the
  // archive only.
  void AddShapedUser8SubPacker() {
    const std::int32_t users = admin->TableNo("USER");
    std::string rec = UserRecordOf("subpack", "pw-subpack", 8, "User subpack");
    // The typed record is a copy of the front of the byte string. The flag takes effect on the
    // server only after the copy is put back into rec and rec is written.
    TUserRecord u = AsUser(rec);
    u.IsSubPacker = 1;
    std::memcpy(rec.data(), &u, sizeof u);
    // The last argument is 1 for a new record and 0 for a change to an existing one.
    ASSERT_TRUE(admin->Write(users, rec, 1));
  }

  std::unique_ptr<TStandInTestClient> UserAt(const std::string& code, std::int32_t level) {
    // The password is built from the code in the same way on both lines; a change to one without
    // the other makes the login fail.
    AddUser(code, "pw-" + code, level);
    return Client(code, "pw-" + code);
  }

  // A node written through the record request; its fp.
  std::int32_t Node(const std::string& title, std::int32_t parent, const std::string& file = "",
                    double registered = 0) {
    // NewRecord supplies the full record length, and the copy back overwrites just the first
    // sizeof r bytes, so the rest of the record stays as NewRecord made it.
    std::string rec = NewRecord(DocRecordSize);
    TDocRecord r;
    std::memcpy(&r, rec.data(), sizeof r);
    r.Tittel.set(title);
    r.ParentFp = parent;
    // A file name is what makes a node a document; with the empty default the lists and counts of
    // these tests treat it as a folder.
    r.ServerFileName.set(file);
    r.Registered = registered;
    std::memcpy(rec.data(), &r, sizeof r);
    // EXPECT is used since the fatal ASSERT form cannot stand in a function that returns a value.
    // After a failed write the test goes on with whatever number the header holds.
    EXPECT_TRUE(admin->Write(doc, rec, 1));
    // Write puts the number the server gave into the header of rec, so it can be read from there
    // without another request.
    return HeaderOf(rec).RecNo;
  }

  // Ties a document to an owner by owner record number and document key; the tests pass the member
  // table's number as the key. Returns the number of the link record, not that of the document.
  std::int32_t Link(std::int32_t owner, std::int32_t key, std::int32_t document) {
    std::string rec = NewRecord(DocIdxRecordSize);
    TDocIdxRecord r;
    std::memcpy(&r, rec.data(), sizeof r);
    r.OwnerFp = owner;
    r.OwnerDocKey = key;
    r.DocFp = document;
    std::memcpy(rec.data(), &r, sizeof r);
    EXPECT_TRUE(admin->Write(idx, rec, 1));
    return HeaderOf(rec).RecNo;
  }

  void SetParent(std::int32_t fp, std::int32_t parent) {
    std::string rec;
    ASSERT_TRUE(admin->Read(doc, fp, 0, rec, DocRecordSize));
    TDocRecord r;
    std::memcpy(&r, rec.data(), sizeof r);
    r.ParentFp = parent;
    std::memcpy(rec.data(), &r, sizeof r);
    ASSERT_TRUE(admin->Write(doc, rec, 0));
  }

  // A list request: its lines, cells split at CR.
  struct TLine {
    std::vector<std::string> Cells;
    std::int32_t Fp = 0;
    // The line's flag bits, compared with the DocView flags in the tests of the tree and of the
    // node's documents.
    std::int16_t Flags = 0;
  };
  std::vector<TLine> List(TStandInTestClient& c, std::int32_t table, std::int16_t type,
                          std::int16_t number, std::int32_t l1, std::int32_t l2, std::int32_t l3,
                          const std::string& filter) {
    // The server reads these fields by position: view type, view number, record mask 1, the three
    // link numbers and last the filter. A changed order or width would shift what follows.
    EXPECT_TRUE(c.Request(3, table, [&](TFieldStream& s) {
      s.WriteInt16(type);
      s.WriteInt16(number);
      s.WriteInt32(1);
      s.WriteInt32(l1);
      s.WriteInt32(l2);
      s.WriteInt32(l3);
      s.WriteText(filter);
    }));
    TListReply reply;
    EXPECT_TRUE(reply.Read(c.Reply()));
    std::vector<TLine> out;
    for (const auto& l : reply.Lines) {
      // The line text is split here, so the tests can address a column by its index.
      out.push_back(TLine{testsupport::ListCells(l.Text), l.Fp, l.LineFlags});
    }
    return out;
  }

  // The pointer refers into the vector passed in. Keep that list in a named variable for as long
  // as the line is used; nullptr means no line has this record number.
  static const TLine* LineOf(const std::vector<TLine>& lines, std::int32_t fp) {
    for (const auto& l : lines)
      if (l.Fp == fp) return &l;
    return nullptr;
  }

  // The query is taken by value and comes back with the server's answer in the same fields, so a
  // constant table of cases can serve as input. A refusal still counts as an answered query: the
  // tests see it in Result 0 and a message in S1.
  TQuery Ask(TStandInTestClient& c, std::int32_t table, std::int16_t fn, TQuery q) {
    EXPECT_TRUE(c.Query(table, fn, q));
    return q;
  }

  std::unique_ptr<TStandInTestClient> admin;
  // The member table's number also serves as the document key of owners and links, which is why it
  // is passed to OwnerNode, FindOwnerNode and the link functions.
  std::int32_t doc = 0, idx = 0, members = 0;
};

TEST_F(StandInDoc, PathsFindAndMakeTheNodesOfATitlePath) {
  // "C" in the second text lets the function make the missing parts of the path. Here that gives
  // three nodes: Frakt, 2026 below it and Mars below that. The number returned is that of the last
  // one, Mars.
  const TQuery made = Ask(*admin, doc, DocFn::FindNodeByPath, {0, 0, 0, "\\Frakt\\2026\\Mars", "C", ""});
  ASSERT_GT(made.I1, 0) << made.S1;
  struct Case {
    const char* name;
    std::int16_t fn;
    TQuery in;
    // The expected I1, I2 and S1 after the call. Functions answer in different fields:
    // FindNodeByPath and CountBelow in I1, FindChildByTitle in I2 and NodePath in S1, with the
    // other checked fields 0 or empty.
    std::int32_t i1, i2;
    std::string s1;
  };
  const std::int32_t frakt = Ask(*admin, doc, DocFn::FindNodeByPath, {0, 0, 0, "\\Frakt", "", ""}).I1;
  const std::int32_t year = Ask(*admin, doc, DocFn::FindNodeByPath, {0, 0, 0, "\\Frakt\\2026", "", ""}).I1;
  ASSERT_GT(frakt, 0);
  ASSERT_GT(year, 0);
  // The first case shows that titles are matched without regard to case and to blanks around them.
  // A child is looked for directly below its parent: Mars is two levels below Frakt and is not
  // found there. CountBelow leaves out the node itself, so Frakt gives 2 for 2026 and Mars.
  const Case cases[] = {
      {"the same path finds the made node", DocFn::FindNodeByPath, {0, 0, 0, "\\frakt\\ 2026 \\MARS", "", ""}, made.I1, 0, ""},
      {"a bare title", DocFn::FindNodeByPath, {0, 0, 0, "Mars", "", ""}, made.I1, 0, ""},
      {"a missing path without C", DocFn::FindNodeByPath, {0, 0, 0, "\\Frakt\\2025", "", ""}, 0, 0, ""},
      {"a blank path", DocFn::FindNodeByPath, {0, 0, 0, " \\ ", "C", ""}, 0, 0, ""},
      {"the path of a node", DocFn::NodePath, {made.I1, 0, 0, "", "", ""}, 0, 0, "\\Frakt\\2026\\Mars"},
      {"the path of no node", DocFn::NodePath, {999, 0, 0, "", "", ""}, 0, 0, ""},
      {"a child by title", DocFn::FindChildByTitle, {frakt, 1, 0, "2026", "", ""}, 0, year, ""},
      {"no child of that title", DocFn::FindChildByTitle, {frakt, 1, 0, "Mars", "", ""}, 0, 0, ""},
      {"records below the top", DocFn::CountBelow, {frakt, 0, 0, "", "", ""}, 2, 0, ""},
      {"records below a leaf", DocFn::CountBelow, {made.I1, 0, 0, "", "", ""}, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TQuery out = Ask(*admin, doc, c.fn, c.in);
    // Finding nothing is still a success: Result is 1 and the answer field is 0 or empty.
    EXPECT_EQ(admin->Result, 1);
    EXPECT_EQ(out.I1, c.i1);
    EXPECT_EQ(out.I2, c.i2);
    EXPECT_EQ(out.S1, c.s1);
  }
  // A second run with "C" makes nothing new.
  EXPECT_EQ(Ask(*admin, doc, DocFn::CountBelow, {0, 0, 0, "", "", ""}).I1, 0);
  // The number is the same as in the first call, and the count below Frakt stays 2, so "C" reuses
  // the nodes that exist.
  EXPECT_EQ(Ask(*admin, doc, DocFn::FindNodeByPath, {0, 0, 0, "\\Frakt\\2026\\Mars", "C", ""}).I1, made.I1);
  EXPECT_EQ(Ask(*admin, doc, DocFn::CountBelow, {frakt, 0, 0, "", "", ""}).I1, 2);
}

TEST_F(StandInDoc, AnOwnersNodeIsMadeOnceUnderItsTablesTopNode) {
  // The owner is given by record number 17 and document key members; the text becomes the title of
  // its node. I2 tells whether the node was made by this call (1) or was there already (0).
  const TQuery first = Ask(*admin, doc, DocFn::OwnerNode, {3, 17, members, "Ola Nordmann", "", ""});
  ASSERT_GT(first.I1, 0) << first.S1;
  EXPECT_EQ(first.I2, 1);
  EXPECT_EQ(Ask(*admin, doc, DocFn::NodePath, {first.I1, 0, 0, "", "", ""}).S1, "\\Medlem\\Ola Nordmann");
  const TQuery again = Ask(*admin, doc, DocFn::OwnerNode, {3, 17, members, "Ola Nordmann", "", ""});
  EXPECT_EQ(again.I1, first.I1);
  EXPECT_EQ(again.I2, 0);
  // A second owner of the same table shares the top node.
  const TQuery other = Ask(*admin, doc, DocFn::OwnerNode, {3, 18, members, "", "", ""});
  // Without a title the owner's number is used, which gives "\Medlem\18".
  EXPECT_EQ(Ask(*admin, doc, DocFn::NodePath, {other.I1, 0, 0, "", "", ""}).S1, "\\Medlem\\18");
  // FindOwnerNode takes owner and key in the same places as OwnerNode but makes nothing, so it can
  // prove that a node is absent: owner 19 gives 0.
  EXPECT_EQ(Ask(*admin, doc, DocFn::FindOwnerNode, {0, 17, members, "", "", ""}).I1, first.I1);
  EXPECT_EQ(Ask(*admin, doc, DocFn::FindOwnerNode, {0, 19, members, "", "", ""}).I1, 0);
  // A node removed is made again.
  TQuery removed = Ask(*admin, doc, DocFn::RemoveEmptyNode, {other.I1, 0, 0, "", "", ""});
  EXPECT_EQ(removed.I1, 1) << removed.S1;
  EXPECT_EQ(Ask(*admin, doc, DocFn::FindOwnerNode, {0, 18, members, "", "", ""}).I1, 0);
  // I2 is 1 again, so a removed node is not taken for an existing one.
  const TQuery remade = Ask(*admin, doc, DocFn::OwnerNode, {3, 18, members, "", "", ""});
  EXPECT_GT(remade.I1, 0);
  EXPECT_EQ(remade.I2, 1);
  // An unknown document key is refused with a message.
  const TQuery unknown = Ask(*admin, doc, DocFn::OwnerNode, {3, 18, 4711, "", "", ""});
  // Result has to be checked before the next call through admin, which would replace it.
  EXPECT_EQ(admin->Result, 0);
  EXPECT_EQ(unknown.S1, "Unknown table");
}

TEST_F(StandInDoc, LinksAreFoundCountedCopiedAndDeleted) {
  const std::int32_t folder = Node("Kontrakter", 0);
  const std::int32_t a = Node("Avtale", folder, "2026_03_01-10-00-00-000");
  const std::int32_t b = Node("Vedlegg", folder, "2026_03_01-10-00-01-000");
  // Three links in all: owner 17 has documents a and b, owner 18 has a. The expected numbers below
  // follow from this: 2 links for owner 17, and 2 for document a.
  const std::int32_t la = Link(17, members, a);
  Link(17, members, b);
  Link(18, members, a);
  struct Case {
    const char* name;
    std::int16_t fn;
    TQuery in;
    std::int32_t i1;
  };
  // FindLink answers with the number of the link record, while FirstDoc answers with that of the
  // document. The last case changes just the key, which shows that the owner's number alone does
  // not identify an owner.
  const Case cases[] = {
      {"first document of an owner", DocIdxFn::FirstDoc, {17, members, 0, "", "", ""}, a},
      {"no document of another owner", DocIdxFn::FirstDoc, {19, members, 0, "", "", ""}, 0},
      {"links of an owner", DocIdxFn::CountLinks, {17, members, 0, "", "", ""}, 2},
      {"links of a document", DocIdxFn::CountLinksOfDoc, {a, 0, 0, "", "", ""}, 2},
      {"links of no document", DocIdxFn::CountLinksOfDoc, {0, 0, 0, "", "", ""}, 0},
      {"the link of owner and document", DocIdxFn::FindLink, {17, members, a, "", "", ""}, la},
      {"no link of another key", DocIdxFn::FindLink, {17, members + 1, a, "", "", ""}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Ask(*admin, idx, c.fn, c.in).I1, c.i1);
    EXPECT_EQ(admin->Result, 1);
  }
  // Copying to owner 18 makes only the link it lacks.
  EXPECT_EQ(Ask(*admin, idx, DocIdxFn::CopyToNewOwner, {17, members, 18, "", "", ""}).I1, 1);
  // Owner 18 had a and has now got b from owner 17, so it has 2 links and a is not linked twice.
  EXPECT_EQ(Ask(*admin, idx, DocIdxFn::CountLinks, {18, members, 0, "", "", ""}).I1, 2);
  // Deleting a link keeps the document; "D" deletes it with its last link.
  EXPECT_EQ(Ask(*admin, idx, DocIdxFn::DeleteLink, {17, members, b, "", "", ""}).I1, 1);
  // DocState gives 1 in I2 for a document that is there. At this point b is still linked to owner
  // 18 through the copy made above.
  EXPECT_EQ(Ask(*admin, doc, DocFn::DocState, {b, 0, 0, "", "", ""}).I2, 1);
  // This is the last link of b, since that of owner 17 went two steps earlier. With "D" the
  // document goes too.
  EXPECT_EQ(Ask(*admin, idx, DocIdxFn::DeleteLink, {18, members, b, "D", "", ""}).I1, 1);
  EXPECT_EQ(Ask(*admin, doc, DocFn::DocState, {b, 0, 0, "", "", ""}).I2, 0);
  // The folder gives 0 as well, although nothing here deleted it, so a 0 in I2 does not by itself
  // mean a deleted record.
  EXPECT_EQ(Ask(*admin, doc, DocFn::DocState, {folder, 0, 0, "", "", ""}).I2, 0);
  // A document still linked elsewhere stays.
  EXPECT_EQ(Ask(*admin, idx, DocIdxFn::DeleteLink, {18, members, a, "D", "", ""}).I1, 1);
  // Owner 17 still has its first link to a, so "D" removed the link of owner 18 and left the
  // document.
  EXPECT_EQ(Ask(*admin, doc, DocFn::DocState, {a, 0, 0, "", "", ""}).I2, 1);
}

TEST_F(StandInDoc, ANodeIsRemovedOnlyWithoutChildrenAndLinks) {
  const std::int32_t top = Node("Top", 0);
  const std::int32_t child = Node("Child", top);
  const std::int32_t linked = Node("Linked", 0);
  Link(5, members, linked);
  // A refusal gives Result 0 and its reason in S1. Top and linked are tried while each has just
  // one obstacle, so the message shows which rule stopped the call.
  TQuery q = Ask(*admin, doc, DocFn::RemoveEmptyNode, {top, 0, 0, "", "", ""});
  EXPECT_EQ(admin->Result, 0);
  EXPECT_EQ(q.S1, "The node has children");
  q = Ask(*admin, doc, DocFn::RemoveEmptyNode, {linked, 0, 0, "", "", ""});
  EXPECT_EQ(admin->Result, 0);
  EXPECT_EQ(q.S1, "The document is linked to other records");
  // The order matters: top can be removed only after its child is gone.
  EXPECT_EQ(Ask(*admin, doc, DocFn::RemoveEmptyNode, {child, 0, 0, "", "", ""}).I1, 1);
  EXPECT_EQ(Ask(*admin, doc, DocFn::RemoveEmptyNode, {top, 0, 0, "", "", ""}).I1, 1);
  std::string rec;
  ASSERT_TRUE(admin->Read(doc, top, 0, rec, DocRecordSize));
  // Removal leaves the record readable under its number and clears the lowest bit of Flags, the
  // mark of an active record.
  EXPECT_FALSE(HeaderOf(rec).Flags & 1);
}

TEST_F(StandInDoc, MassChangesTrimRetitleMarkAndExportBelowANode) {
  const std::int32_t top = Node("Arkiv", 0);
  const std::int32_t sub = Node("Arkiv 2025", top);
  const std::int32_t empty = Node("Tom", sub);
  const std::int32_t file = Node("Arkiv rapport", sub, "2026_01_01-00-00-00-000");
  // Retitling: children only, then every sub-level.
  EXPECT_EQ(Ask(*admin, doc, DocFn::ReplaceInTitles, {top, 0, 0, "||", "Arkiv", "Gammelt"}).I1, 1);
  EXPECT_EQ(Ask(*admin, doc, DocFn::NodePath, {sub, 0, 0, "", "", ""}).S1, "\\Arkiv\\Gammelt 2025");
  // With 1 as the second number the change goes through the sub-levels. The empty search text and
  // the 4 put "!" at the end of the title of sub, empty and file, hence 3.
  EXPECT_EQ(Ask(*admin, doc, DocFn::ReplaceInTitles, {top, 1, 4, "", "", "!"}).I1, 3);
  EXPECT_EQ(Ask(*admin, doc, DocFn::NodePath, {file, 0, 0, "", "", ""}).S1,
            "\\Arkiv\\Gammelt 2025!\\Arkiv rapport!");
  // Only file has "rapport!" in its title, which becomes "Arkiv notat"; the export further down
  // checks that text.
  EXPECT_EQ(Ask(*admin, doc, DocFn::ReplaceInTitles, {top, 1, 2, "", "rapport!", "notat"}).I1, 1);
  // Marking for replication: documents of every sub-level.
  EXPECT_EQ(Ask(*admin, doc, DocFn::MarkForReplication, {top, 0, 0, "SDR", "", ""}).I1, 1);
  // "SDR" marked the one document, while "FR" reaches the folders too: sub, empty and file make 3.
  EXPECT_EQ(Ask(*admin, doc, DocFn::MarkForReplication, {top, 0, 0, "FR", "", ""}).I1, 3);
  std::string rec;
  ASSERT_TRUE(admin->Read(doc, sub, 0, rec, DocRecordSize));
  TDocRecord r;
  std::memcpy(&r, rec.data(), sizeof r);
  // The folder sub is read because only the second marking could have reached it.
  EXPECT_EQ(r.ReplicationMark, 1);
  // The structure export walks the records below the node.
  TQuery x{1, top, 0, "", "", ""};
  std::string all;
  // The limit of 10 rounds ends the test even if the export should not come to an end; three
  // records below the node need far fewer.
  for (int n = 0; n < 10; ++n) {
    x = Ask(*admin, doc, DocFn::StructureXml, x);
    if (x.S1.empty()) break;
    EXPECT_NE(x.S1.find("</TITLE>"), std::string::npos);
    EXPECT_NE(x.S1.find("<PARENT_SYS_ID>"), std::string::npos);
    all += x.S1;
  }
  EXPECT_NE(all.find("<TITLE>Arkiv notat</TITLE>"), std::string::npos) << all;
  EXPECT_NE(all.find("<TITLE>Tom!</TITLE>"), std::string::npos) << all;
  // Trimming removes the empty folder and keeps the one with a document.
  EXPECT_EQ(Ask(*admin, doc, DocFn::TrimNodes, {top, 0, 0, "", "", ""}).I1, 1);
  EXPECT_EQ(Ask(*admin, doc, DocFn::NodePath, {empty, 0, 0, "", "", ""}).S1, "");
  EXPECT_EQ(Ask(*admin, doc, DocFn::CountBelow, {top, 0, 0, "", "", ""}).I1, 2);
}

TEST_F(StandInDoc, TheTreeCheckReportsOrphansAndCyclesAndModeOneRepairsThem) {
  // No write makes a node its own ancestor any more; a cycle left by
  // older data is made here from a number given before its node exists:
  // a -> c -> b -> a.
  const std::int32_t probe = Node("Probe", 0);
  // Records get consecutive numbers, so with the probe at n the nodes A, B and C become n+1, n+2
  // and n+3. A is thus written with the future number of C as its parent; at that moment the
  // parent is merely missing, and the write is accepted.
  const std::int32_t a = Node("A", probe + 3);
  const std::int32_t b = Node("B", a);
  const std::int32_t c = Node("C", b);
  // Stops the test if the numbers did not run as assumed, because there would then be no cycle to
  // find.
  ASSERT_EQ(c, probe + 3);
  const std::int32_t orphan = Node("Orphan", 9999);
  TQuery report = Ask(*admin, doc, DocFn::CheckTree, {0, 0, 0, "", "", ""});
  EXPECT_EQ(admin->Result, 1);
  // A cycle counts once, however many nodes it has: one orphan and one cycle make 2. The 5 nodes
  // are Probe, A, B, C and Orphan.
  EXPECT_EQ(report.I1, 2);
  EXPECT_EQ(report.S1, "5 nodes, 1 orphans, 1 cycles");
  EXPECT_NE(report.S2.find("Orphan " + std::to_string(orphan)), std::string::npos) << report.S2;
  EXPECT_NE(report.S2.find("Cycle: " + std::to_string(a) + " " + std::to_string(b) + " " +
                           std::to_string(c)),
            std::string::npos)
      << report.S2;
  // The functions that walk the tree still answer.
  EXPECT_EQ(Ask(*admin, doc, DocFn::CountBelow, {a, 0, 0, "", "", ""}).I1, 2);
  // The climb from A goes to C and then B and stops before it meets A again. Read from the top
  // this gives "\B\C\A". The count above likewise takes B and C but not A a second time.
  EXPECT_EQ(Ask(*admin, doc, DocFn::NodePath, {a, 0, 0, "", "", ""}).S1, "\\B\\C\\A");
  // Checking changed nothing; repairing puts the orphan and the cycle's
  // first node at the top.
  EXPECT_EQ(Ask(*admin, doc, DocFn::CheckTree, {0, 0, 0, "", "", ""}).I1, 2);
  // Mode 1 repairs but still reports what it found, so the 2 findings stay in the text and a
  // further check is needed to see 0.
  report = Ask(*admin, doc, DocFn::CheckTree, {1, 0, 0, "", "", ""});
  EXPECT_EQ(report.S1, "5 nodes, 1 orphans, 1 cycles, 2 repaired");
  EXPECT_EQ(Ask(*admin, doc, DocFn::CheckTree, {0, 0, 0, "", "", ""}).I1, 0);
  // Just A was moved to the top. B and C kept their parents, which turns the former cycle into a
  // plain chain.
  EXPECT_EQ(Ask(*admin, doc, DocFn::NodePath, {c, 0, 0, "", "", ""}).S1, "\\A\\B\\C");
  EXPECT_EQ(Ask(*admin, doc, DocFn::NodePath, {orphan, 0, 0, "", "", ""}).S1, "\\Orphan");
}

TEST_F(StandInDoc, TheTreeListShowsFoldersWithAccessLettersAndFlags) {
  const std::int32_t owner = Ask(*admin, doc, DocFn::OwnerNode, {3, 17, members, "Ola", "", ""}).I1;
  const std::int32_t area = Ask(*admin, doc, DocFn::FindNodeByPath, {0, 0, 0, "\\Medlem", "", ""}).I1;
  const std::int32_t plain = Node("Rutiner", 0);
  const std::int32_t sub = Node("HMS", plain);
  const std::int32_t file = Node("Brannvern", sub, "2026_01_01-00-00-00-000");
  const std::int32_t linked = Node("Kontrakt", plain, "2026_01_01-00-00-01-000");
  // This link gives owner 17 a document although none lies below its node; the flags checked
  // further down depend on it.
  Link(17, members, linked);
  auto publisher = UserAt("publisher", 5);
  auto reader = UserAt("reader", 2);
  struct Case {
    const char* who;
    TStandInTestClient* client;
    const char* p;
    const char* m;
  };
  // The expected letters per login: full access shows P and M, level 5 shows P, and level 2 shows
  // neither. The lines themselves are the same for the three.
  const Case cases[] = {{"full", admin.get(), "P", "M"},
                        {"publish", publisher.get(), "P", ""},
                        {"read", reader.get(), "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    const auto lines = List(*c.client, doc, DocView::TreeType, DocView::TreeNumber, 0, 0, 0, "||||");
    // The four lines are area, owner, plain and sub.
    ASSERT_EQ(lines.size(), 4u);  // the documents are no tree nodes
    EXPECT_EQ(LineOf(lines, file), nullptr);
    for (const auto& l : lines) {
      ASSERT_EQ(l.Cells.size(), 6u);
      EXPECT_EQ(l.Cells[2], c.p);
      EXPECT_EQ(l.Cells[3], c.m);
    }
    ASSERT_NE(LineOf(lines, sub), nullptr);
    EXPECT_EQ(LineOf(lines, sub)->Cells[0], "HMS");
    // The second cell holds the parent's number, from which a client can build the tree.
    EXPECT_EQ(LineOf(lines, sub)->Cells[1], std::to_string(plain));
  }
  const auto lines = List(*admin, doc, DocView::TreeType, DocView::TreeNumber, 0, 0, 0, "");
  struct Flags {
    std::int32_t fp;
    std::int16_t flags;
  };
  // The kept flag stands on the node of the table and that of the owner. The document flag belongs
  // to the node itself and is not passed upwards: owner has it through the link to "Kontrakt",
  // while area above it has none.
  const Flags flags[] = {{area, DocView::TreeKeptFlag},
                         {owner, DocView::TreeKeptFlag | DocView::DocumentNodeFlag},
                         {plain, DocView::DocumentNodeFlag},
                         {sub, DocView::DocumentNodeFlag}};
  for (const Flags& f : flags) {
    SCOPED_TRACE(f.fp);
    ASSERT_NE(LineOf(lines, f.fp), nullptr);
    EXPECT_EQ(LineOf(lines, f.fp)->Flags, f.flags);
  }
  // The fifth filter field limits the tree to a folder.
  const auto part = List(*admin, doc, DocView::TreeType, DocView::TreeNumber, 0, 0, 0, "||||\\Rutiner");
  // The folder named by the path is part of its own result, here ahead of its subfolder.
  ASSERT_EQ(part.size(), 2u);
  EXPECT_EQ(part[0].Fp, plain);
  EXPECT_EQ(part[1].Fp, sub);
}

TEST_F(StandInDoc, DocumentListsOverviewsAndOwners) {
  const std::int32_t owner = Ask(*admin, doc, DocFn::OwnerNode, {3, 17, members, "Ola", "", ""}).I1;
  const std::int32_t own = Node("Eget dokument", owner, "2026_01_01-00-00-00-000");
  const std::int32_t folder = Node("Mappe", owner);
  const std::int32_t deep = Node("Dypt dokument", folder, "2026_01_01-00-00-01-000");
  const std::int32_t elsewhere = Node("Felles avtale", 0, "2026_01_01-00-00-02-000");
  const std::int32_t l1 = Link(17, members, elsewhere);
  const std::int32_t l2 = Link(18, members, elsewhere);
  Link(17, members, own);  // below the node already: listed once
  struct Case {
    const char* filter;
    std::vector<std::int32_t> fps;
  };
  // "F" leaves out folders and "R" goes into the sub-levels; the letters can be combined. Without
  // "R" the document in "Mappe" is missing, and without "F" the folder itself appears. Records
  // below the node come before the linked one.
  const Case cases[] = {
      {"F|||", {own, elsewhere}},
      {"|||", {own, folder, elsewhere}},
      {"FR|||", {own, deep, elsewhere}},
      {"R|||", {own, folder, deep, elsewhere}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    const auto lines = List(*admin, doc, DocView::NodeDocsType, DocView::NodeDocsNumber, 17, members,
                            owner, c.filter);
    std::vector<std::int32_t> fps;
    for (const auto& l : lines) fps.push_back(l.Fp);
    // The vectors are compared in order, so this checks the sequence of the lines as well as their
    // content.
    EXPECT_EQ(fps, c.fps);
    for (const auto& l : lines)
      EXPECT_EQ(l.Flags, l.Fp == elsewhere ? DocView::ThroughLinkFlag : 0) << l.Fp;
  }
  EXPECT_EQ(List(*admin, doc, DocView::NodeDocsType, 1, 17, members, owner, "F|").at(0).Cells[0],
            "Eget dokument");
  // The overviews: by text, and by groups.
  const auto byText = List(*admin, doc, DocView::OverviewType, 1, 0, 0, 0, "dokument");
  ASSERT_EQ(byText.size(), 2u);
  EXPECT_EQ(byText[0].Fp, own);
  EXPECT_EQ(byText[1].Fp, deep);
  // The three are own, deep and elsewhere: folders are not part of this overview. No record here
  // was given a group, so asking for one in the next line gives an empty list.
  EXPECT_EQ(List(*admin, doc, DocView::OverviewType2, 1, 0, 0, 0, "||").size(), 3u);
  EXPECT_EQ(List(*admin, doc, DocView::OverviewType2, 1, 0, 0, 0, "BRUKSANVISNING||").size(), 0u);
  // The owners of a document.
  const auto owners = List(*admin, idx, DocIdxView::OwnersType, DocIdxView::OwnersNumber, elsewhere, 0, 0, "");
  ASSERT_EQ(owners.size(), 2u);
  // A line carries the number of the link record; the owner's number stands in the second cell.
  EXPECT_EQ(owners[0].Fp, l1);
  EXPECT_EQ(owners[0].Cells, (std::vector<std::string>{"Medlem", "17", "User"}));
  EXPECT_EQ(owners[1].Fp, l2);
}

// Record requests sent directly: write (11), save (53) and delete (14).
TEST_F(StandInDoc, RecordWritesAndDeletesFollowTheArchiveAccess) {
  // Taken once, so that the dates given to records below are relative to the same moment.
  const double now = NowDateTime();
  const std::int32_t old = Node("Gammel", 0, "", now - 1);
  auto reader = UserAt("reader", 3);
  auto publisher = UserAt("publisher", 5);
  auto manager = UserAt("manager", 8);
  AddShapedUser8SubPacker();
  auto subpacker = Client("subpack", "pw-subpack");
  // Changes the title of record fp, or makes a new record when fp is 0. The record is read by
  // admin, so the result depends on the write right of c alone. It returns a number above 0 when
  // stored and 0 when refused.
  auto write = [&](TStandInTestClient& c, std::int32_t fp, const std::string& title, bool save) {
    std::string rec = NewRecord(DocRecordSize);
    if (fp > 0) EXPECT_TRUE(admin->Read(doc, fp, 0, rec, DocRecordSize));
    TDocRecord r;
    std::memcpy(&r, rec.data(), sizeof r);
    r.Tittel.set(title);
    std::memcpy(rec.data(), &r, sizeof r);
    if (!save) return c.Write(doc, rec, fp > 0 ? 0 : 1) ? HeaderOf(rec).RecNo : 0;
    EXPECT_TRUE(c.Request(53, doc, [&](TFieldStream& s) {
      s.WriteInt32(3);
      s.WriteInt32(0);
      s.WriteBlock(rec.data(), static_cast<std::int64_t>(rec.size()));
    }));
    // The save request is judged by Result. When fp is 0 there is no number at hand, so 1 stands
    // for success.
    return c.Result == 1 ? std::max(fp, 1) : 0;
  };
  auto remove = [&](TStandInTestClient& c, std::int32_t fp) {
    EXPECT_TRUE(c.Request(14, doc, [&](TFieldStream& s) {
      s.WriteInt32(fp);
      s.WriteInt32(3);
      s.WriteByte(0);
      s.WriteByte(0);
      s.WriteByte(0);
      s.WriteText("test");
    }));
    return c.Result > 0;
  };
  // Adding: publish access and above.
  EXPECT_EQ(write(*reader, 0, "Lest", false), 0);
  // The sub-packer's level 8 is above the publisher's 5, so it is the sub-packer mark and not the
  // level that leads to the refusal.
  EXPECT_EQ(write(*subpacker, 0, "Underpakker", false), 0);
  // Links likewise: a sub-packer of level 8 makes none, a publisher does.
  for (TStandInTestClient* c : {subpacker.get(), publisher.get()}) {
    std::string link = NewRecord(DocIdxRecordSize);
    TDocIdxRecord l;
    std::memcpy(&l, link.data(), sizeof l);
    l.OwnerFp = 17;
    l.OwnerDocKey = members;
    l.DocFp = old;
    std::memcpy(link.data(), &l, sizeof l);
    // Both clients send the same link; the comparison expects true for the publisher and false for
    // the sub-packer.
    EXPECT_EQ(c->Write(idx, link, 1), c == publisher.get());
  }
  const std::int32_t fresh = write(*publisher, 0, "Ny", false);
  ASSERT_GT(fresh, 0);
  // A publisher changes and deletes his fresh record, not an old one.
  EXPECT_GT(write(*publisher, fresh, "Ny 2", false), 0);
  EXPECT_EQ(write(*publisher, old, "Endret", false), 0);
  // The save request is tried as well as the plain write, since the same rule has to hold on both
  // ways into the table.
  EXPECT_EQ(write(*publisher, old, "Endret", true), 0);
  EXPECT_FALSE(remove(*publisher, old));
  // The refusal is tested while the record is still there; after the next line there would be
  // nothing left to delete.
  EXPECT_FALSE(remove(*reader, fresh));
  EXPECT_TRUE(remove(*publisher, fresh));
  // Full access changes and deletes any record.
  EXPECT_GT(write(*manager, old, "Endret", true), 0);
  EXPECT_TRUE(remove(*manager, old));
  std::string rec;
  ASSERT_TRUE(admin->Read(doc, old, 0, rec, DocRecordSize));
  EXPECT_FALSE(HeaderOf(rec).Flags & 1);
  // A publisher's new record gets the server's registration time, so that
  // a date in the future does not keep it his.
  std::string forged = NewRecord(DocRecordSize);
  TDocRecord f;
  std::memcpy(&f, forged.data(), sizeof f);
  f.Registered = now + 365;
  std::memcpy(forged.data(), &f, sizeof f);
  ASSERT_TRUE(publisher->Write(doc, forged, 1));
  // Read back from the server, because the local copy in forged says nothing about the date that
  // was stored.
  ASSERT_TRUE(admin->Read(doc, HeaderOf(forged).RecNo, 0, rec, DocRecordSize));
  std::memcpy(&f, rec.data(), sizeof f);
  // The date sent was now + 365. The margin of 1 allows for the time that passed since now was
  // taken.
  EXPECT_LT(f.Registered, now + 1);
}

TEST_F(StandInDoc, FunctionsThatChangeTheTreeNeedTheirAccess) {
  const std::int32_t top = Node("Top", 0);
  auto reader = UserAt("reader", 3);
  auto publisher = UserAt("publisher", 5);
  auto manager = UserAt("manager", UserLevelDbAdmin);
  // Publish access makes nodes; read access does not.
  TQuery q = Ask(*reader, doc, DocFn::FindNodeByPath, {0, 0, 0, "\\Top\\New", "C", ""});
  EXPECT_EQ(reader->Result, 0);
  EXPECT_EQ(q.S1, "Publish access to the document archive required");
  // The same function without "C" makes nothing, so a reader may use it.
  EXPECT_EQ(Ask(*reader, doc, DocFn::FindNodeByPath, {0, 0, 0, "\\Top", "", ""}).I1, top);
  q = Ask(*publisher, doc, DocFn::FindNodeByPath, {0, 0, 0, "\\Top\\New", "C", ""});
  EXPECT_GT(q.I1, 0) << q.S1;
  // The mass changes and the tree check need full access.
  for (std::int16_t fn : {DocFn::MarkForReplication, DocFn::TrimNodes, DocFn::ReplaceInTitles,
                          DocFn::CheckTree}) {
    SCOPED_TRACE(fn);
    const TQuery refused = Ask(*publisher, doc, fn, {top, 1, 1, "S", "x", "y"});
    EXPECT_EQ(publisher->Result, 0);
    EXPECT_NE(refused.S1.find("Access denied"), std::string::npos) << refused.S1;
    Ask(*manager, doc, fn, {top, 1, 1, "S", "x", "y"});
    EXPECT_EQ(manager->Result, 1);
  }
}


// A record of the archive written by C; true when the server stored it.
bool WriteDoc(TStandInTestClient& c, std::int32_t table, std::string& rec, bool isNew) {
  return c.Write(table, rec, isNew ? 1 : 0);
}

// Copies the front of the bytes into a typed record. Changes to the copy reach the byte string
// only through PutDoc.
TDocRecord DocOf(const std::string& rec) {
  TDocRecord r;
  std::memcpy(&r, rec.data(), sizeof r);
  return r;
}

// Overwrites the first sizeof r bytes, the header with its record number included, and leaves the
// rest alone. The string must already have at least that length.
void PutDoc(std::string& rec, const TDocRecord& r) { std::memcpy(rec.data(), &r, sizeof r); }

// Works on the table given, not just on the archive: the undelete test uses it for a member record
// too. Returns true when the server reports a Result above 0.
bool DeleteDoc(TStandInTestClient& c, std::int32_t table, std::int32_t fp) {
  EXPECT_TRUE(c.Request(14, table, [&](TFieldStream& s) {
    s.WriteInt32(fp);
    s.WriteInt32(3);
    s.WriteByte(0);
    s.WriteByte(0);
    s.WriteByte(0);
    s.WriteText("test");
  }));
  return c.Result > 0;
}

TEST_F(StandInDoc, AUserBoundToADepartmentChangesOnlyItsOwnOrNonesRecords) {
  // Level 9 is above the level 8 that has full access elsewhere in these tests, so a refusal here
  // comes from the department.
  AddShapedUser("lager", "pw-lager", 9, [](TUserRecord& u) { u.DepartmentCode.set("LAGER"); });
  auto bound = Client("lager", "pw-lager");
  auto department = [&](const std::string& title, const std::string& code) {
    std::string rec = NewRecord(DocRecordSize);
    TDocRecord r = DocOf(rec);
    r.Tittel.set(title);
    r.Department.set(code);
    PutDoc(rec, r);
    EXPECT_TRUE(admin->Write(doc, rec, 1));
    return HeaderOf(rec).RecNo;
  };
  const std::int32_t own = department("Egen", "LAGER");
  const std::int32_t none = department("Felles", "");
  const std::int32_t other = department("Kontorets", "KONTOR");
  struct Case {
    const char* name;
    std::int32_t fp;
    const char* newDepartment;
    bool stored;
  };
  // Both the stored and the new department count. "KONTOR" left as it is gets refused because of
  // the stored one, while own and none are refused because of the new one.
  const Case cases[] = {
      {"own department", own, "LAGER", true},
      {"no department", none, "", true},
      {"another department", other, "KONTOR", false},
      {"own moved to another department", own, "KONTOR", false},
      {"none given to another department", none, "KONTOR", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string rec;
    // Read anew for each case, since own and none are used twice and the first use changes the
    // record on the server.
    ASSERT_TRUE(admin->Read(doc, c.fp, 0, rec, DocRecordSize));
    TDocRecord r = DocOf(rec);
    r.Tittel.set("Endret");
    r.Department.set(c.newDepartment);
    PutDoc(rec, r);
    EXPECT_EQ(WriteDoc(*bound, doc, rec, false), c.stored);
  }
  // A new record of another department is refused, of its own stored.
  std::string fresh = NewRecord(DocRecordSize);
  TDocRecord f = DocOf(fresh);
  f.Department.set("KONTOR");
  PutDoc(fresh, f);
  EXPECT_FALSE(WriteDoc(*bound, doc, fresh, true));
  f.Department.set("LAGER");
  // f was copied before the refused write, so this also puts back the front of the record as it
  // was before that attempt.
  PutDoc(fresh, f);
  EXPECT_TRUE(WriteDoc(*bound, doc, fresh, true));
  // Deleting likewise; the administrator (bound to none) deletes any.
  EXPECT_FALSE(DeleteDoc(*bound, doc, other));
  EXPECT_TRUE(DeleteDoc(*bound, doc, none));
  EXPECT_TRUE(DeleteDoc(*admin, doc, other));
}

TEST_F(StandInDoc, AWriteThatWouldMakeANodeItsOwnAncestorIsRefused) {
  const std::int32_t a = Node("A", 0);
  const std::int32_t b = Node("B", a);
  const std::int32_t c = Node("C", b);
  const std::int32_t elsewhere = Node("D", 0);
  // Changes nothing but the parent and returns whether the server accepted the write.
  auto moveTo = [&](std::int32_t fp, std::int32_t parent) {
    std::string rec;
    EXPECT_TRUE(admin->Read(doc, fp, 0, rec, DocRecordSize));
    TDocRecord r = DocOf(rec);
    r.ParentFp = parent;
    PutDoc(rec, r);
    return admin->Write(doc, rec, 0);
  };
  // Climbing from C leads over B to A, so A would become its own ancestor. The case after next,
  // with B as its own parent, is the shortest such loop.
  EXPECT_FALSE(moveTo(a, c)) << "below its grandchild";
  EXPECT_FALSE(moveTo(a, b)) << "below its child";
  EXPECT_FALSE(moveTo(b, b)) << "its own parent";
  EXPECT_TRUE(moveTo(c, elsewhere));
  // The same move was refused above. With C now below D the climb from A goes C, D and ends, so
  // the move is allowed; the earlier move of C is what makes the difference.
  EXPECT_TRUE(moveTo(a, c)) << "C is no longer below A";
  const TQuery path = Ask(*admin, doc, DocFn::NodePath, {a, 0, 0, "", "", ""});
  EXPECT_EQ(path.S1, "\\D\\C\\A");
}

TEST_F(StandInDoc, TheDeleteCheckFlagsADocumentLinkedToOwnersAndNamesThem) {
  const std::int32_t top = Node("Kontrakter", 0);
  const std::int32_t linked = Node("Avtale", top, "2026_01_01-10-00-00-000");
  const std::int32_t plain = Node("Brev", top, "2026_01_01-10-00-01-000");
  Link(17, members, linked);
  Link(23, members, linked);
  auto check = [&](std::int32_t fp, std::string& message, std::uint8_t& flag) {
    // The request sends the record number and a text. Its reply is read in the order message,
    // flag, permission; reading in another order would mix up the fields.
    EXPECT_TRUE(admin->Request(25, doc, [&](TFieldStream& s) {
      s.WriteInt32(fp);
      s.WriteText("");
    }));
    // Starts at 9, a value the test does not expect, so that a reply without this byte cannot pass
    // for a permission. The flag below starts at 9 for the same reason.
    std::uint8_t may = 9;
    admin->Reply().ReadText(message);
    admin->Reply().ReadByte(flag);
    admin->Reply().ReadByte(may);
    return may == 1;
  };
  std::string message;
  std::uint8_t flag = 9;
  EXPECT_TRUE(check(linked, message, flag)) << "flagged, not refused";
  EXPECT_EQ(flag, 1);
  // Owners are named by table and record number and separated by commas, in the order the links
  // were made.
  EXPECT_EQ(message, "The document is linked to Medlem 17, Medlem 23");
  EXPECT_TRUE(check(plain, message, flag));
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(message, "");
  // The flag asks; it does not refuse the delete.
  EXPECT_TRUE(DeleteDoc(*admin, doc, linked));
}

TEST_F(StandInDoc, TheListWithParentsGivesEachRecordsParentFirst) {
  const std::int32_t top = Node("Topp", 0);
  const std::int32_t sub = Node("Under", top);
  const std::int32_t file = Node("Fil", sub, "2026_01_01-10-00-00-000");
  // The two owner numbers are 0, so the list comes from the node top alone. "R" brings both the
  // folder and the document below it; top itself is not listed.
  const auto lines = List(*admin, doc, DocView::NodeDocsType, DocView::NodeDocsWithParentNumber, 0,
                          0, top, "R|||");
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_NE(LineOf(lines, sub), nullptr);
  ASSERT_NE(LineOf(lines, file), nullptr);
  EXPECT_EQ(LineOf(lines, sub)->Cells.at(0), std::to_string(top));
  // The parent's number takes the first cell and moves the title to the second.
  EXPECT_EQ(LineOf(lines, sub)->Cells.at(1), "Under");
  EXPECT_EQ(LineOf(lines, file)->Cells.at(0), std::to_string(sub));
  // View 1 keeps its columns: the title first.
  const auto plain = List(*admin, doc, DocView::NodeDocsType, DocView::NodeDocsNumber, 0, 0, top, "R|||");
  ASSERT_NE(LineOf(plain, file), nullptr);
  EXPECT_EQ(LineOf(plain, file)->Cells.at(0), "Fil");
}

TEST_F(StandInDoc, UndeleteMakesARecordActiveAgainForWhoeverMayDeleteIt) {
  const double now = NowDateTime();
  const std::int32_t old = Node("Gammel", 0, "", now - 1);
  const std::int32_t fresh = Node("Fersk", 0, "", now);
  ASSERT_TRUE(DeleteDoc(*admin, doc, old));
  // Both records are deleted by admin, who may do so whatever their age, so that the publisher's
  // right is tested by the undelete alone.
  ASSERT_TRUE(DeleteDoc(*admin, doc, fresh));
  auto publisher = UserAt("publisher", 5);
  // Returns the Result together with the text in S1, which after a success holds the record's list
  // line.
  auto undelete = [&](TStandInTestClient& c, std::int32_t fp, std::int16_t table) {
    TQuery q{fp, 1, 0, "", "", ""};
    EXPECT_TRUE(c.Query(table, TableFn::Undelete, q));
    return std::make_pair(c.Result, q.S1);
  };
  // A publisher may delete (and so undelete) only what he could delete:
  // not the old record.
  EXPECT_EQ(undelete(*publisher, old, doc).first, 0);
  const auto [result, line] = undelete(*publisher, fresh, doc);
  EXPECT_EQ(result, 1);
  // The line names the login that undeleted the record, which shows that it was built after the
  // change.
  EXPECT_NE(line.find("User publisher"), std::string::npos) << "its line as it is now: " << line;
  std::string rec;
  ASSERT_TRUE(admin->Read(doc, fresh, 0, rec, DocRecordSize));
  EXPECT_TRUE(HeaderOf(rec).Flags & 1);
  ASSERT_TRUE(admin->Read(doc, old, 0, rec, DocRecordSize));
  // The refused undelete left the old record inactive.
  EXPECT_FALSE(HeaderOf(rec).Flags & 1);
  // Any table: a member record as well; a reader of level 3 is refused.
  std::string member = NewRecord(3390);
  ASSERT_TRUE(admin->Write(members, member, 1));
  const std::int32_t m = HeaderOf(member).RecNo;
  ASSERT_TRUE(DeleteDoc(*admin, members, m));
  auto reader = UserAt("reader", 3);
  // The reader is tried first, while the record is still deleted; the administrator then undeletes
  // the same one.
  EXPECT_EQ(undelete(*reader, m, members).first, 0);
  EXPECT_EQ(undelete(*admin, m, members).first, 1);
  ASSERT_TRUE(admin->Read(members, m, 0, rec, 3390));
  EXPECT_TRUE(HeaderOf(rec).Flags & 1);
  // A number that is no record.
  EXPECT_EQ(undelete(*admin, 999999, members).first, 0);
}

}  // namespace
