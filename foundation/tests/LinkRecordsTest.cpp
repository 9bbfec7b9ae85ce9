// The link's record, text, list, job and upgrade requests against a
// scripted peer: the recipe of every request and the decoding of the
// replies, including replies a normal server never sends.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/lib/Codepage.h"
#include "testsupport/LinkFixture.h"

using LinkRecords = linktest::LinkFixture;
using linktest::Body;
using linktest::FakeView;
using linktest::Reader;
using testsupport::PeerFrame;
using testsupport::PeerReply;
using testsupport::ScriptedPeer;

namespace {

// A peer that answers each request code with a canned reply (Result 1 and
// an empty body for codes without one).
class CannedPeer {
 public:
  // The handler looks the reply up afresh for each request and returns a copy, so one canned reply
  // serves any number of requests until Answer replaces it. The lookup and Answer both lock
  // mutex_, because tests change replies_ while the peer is already connected.
  CannedPeer() {
    peer.SetDefault(ScriptedPeer::Serve([this](const PeerFrame& req) {
      std::lock_guard<std::mutex> guard(mutex_);
      auto it = replies_.find(req.header.Command);
      return it == replies_.end() ? PeerReply::Of(1) : it->second;
    }));
  }
  // Replaces any earlier reply for the same code, so a test can step one request through several
  // outcomes on one connection. It must be called before the request it is meant for.
  void Answer(std::int32_t command, PeerReply reply) {
    std::lock_guard<std::mutex> guard(mutex_);
    replies_[command] = std::move(reply);
  }
  // Needs at least one received request, since back() on an empty list is undefined. Tests call it
  // after a link call has returned.
  PeerFrame Last() const { return peer.Requests().back(); }
  ScriptedPeer peer;

 private:
  std::mutex mutex_;
  std::map<std::int32_t, PeerReply> replies_;
};

// Two column definitions separated by CR LF. The first carries two titles, Navn and Name, and with
// CurrentLan = 2 the decoder picks Name. The second has a single title, which stays Antall in that
// language too.
const std::string kHeader = "AS1030¦Navn¦Name¦¦\r\nJS0612Antall";

// Builds one list entry in wire order: text, int32 Fp, int16 flags, int32 tag. The cells within
// the text are separated by \r. The order and widths must match what the list decoder reads, as
// the entries are simply concatenated.
std::string Line(std::string_view text, std::int32_t fp, std::int16_t flags = 0,
                 std::int32_t tag = 0) {
  return Body().Text(text).I32(fp).I16(flags).I32(tag);
}

}  // namespace

// ---------------------------------------------------------------------------
// Recipes

TEST_F(LinkRecords, EveryRequestSendsItsRecipe) {
  // Runs each link call once against a peer that answers Result 1 with an empty body, then
  // compares the header fields and body that arrived with the expected ones. A new request gets
  // its coverage by adding a row to the table.
  struct Case {
    const char* name;
    // The return value is dropped on purpose: the empty canned reply makes some calls fail in
    // decoding, and only what they sent matters here.
    std::function<void(TLink&)> call;
    std::int32_t command;
    // Expected table number in the request header. It is 0 for requests that have no table or that
    // carry it in the body, as HasRecordText does by sending 12 as an int16.
    std::int32_t table;
    // Whether the request goes out compressed even though the user's compression level is 0, as
    // the job, upload and download block requests do.
    bool compressed;
    std::string body;
    // Rows that leave this out expect 0 in the header. RequestList is the one that sets it, to 9.
    std::int32_t param = 0;
  };
  const std::string rec(20, 'r');
  const std::string textHeader(kRecordHeaderSize, 'h');
  // Several lambdas capture rec and textHeader by reference, so both must be declared before this
  // table and outlive it.
  const std::vector<Case> cases = {
      {"BindTables",
       [](TLink& l) { std::string n = "LEVERING\r\nMEDLEM\r\n"; l.BindTables(n); },
       rqBindTables, 0, false, Body().Text("LEVERING\r\nMEDLEM\r\n")},
      {"RequestList",
       [](TLink& l) {
         TStrFpList list;
         // The mask 0xFFFFFFF0 must travel with its bits unchanged, which as an int32 is -16. The
         // last argument, 9, belongs in the header's Param and must not show up in the body.
         l.RequestList(7, 1002, 3, 0xFFFFFFF0u, -1, 2, 3, "F1 Eple", list, false, 9);
       },
       rqList, 7, false,
       Body().I16(1002).I16(3).I32(static_cast<std::int32_t>(0xFFFFFFF0u)).I32(-1).I32(2).I32(3)
           .Text("F1 Eple"),
       9},
      {"ReadRecord",
       [](TLink& l) { char b[20]; l.ReadRecord(7, 42, kReadLock, b, 20); }, rqReadRecord, 7,
       false, Body().I32(42).I32(20).I16(1)},
      {"ReadNextRecord",
       [](TLink& l) { char b[20]; std::int32_t pos = 5; l.ReadNextRecord(7, pos, 1, 1, b, 20); },
       rqReadNextRecord, 7, false, Body().I32(5).U8(1).I32(1).I32(20)},
      {"ReadRecordXml", [](TLink& l) { std::string x; l.ReadRecordXml(7, 42, x); },
       rqReadRecordXml, 7, false, Body().I32(42)},
      {"WriteRecord",
       [&](TLink& l) { std::string b = rec; l.WriteRecord(7, b.data(), 20, kWriteEndEdit); },
       rqWriteRecord, 7, false, Body().U8(1).I32(3).Block(rec)},
      {"SaveRecord",
       [&](TLink& l) { std::string b = rec, line; l.SaveRecord(7, b.data(), 20, 2, 3, line); },
       rqSaveRecord, 7, false, Body().I32(3).I32(2).Block(rec)},
      {"GetViewHeader", [](TLink& l) { std::string h; l.GetViewHeader(7, 2, h); },
       rqGetViewHeader, 7, false, Body().I16(2)},
      {"GetViewLine", [](TLink& l) { std::string t; l.GetViewLine(7, 2, 42, t); }, rqGetViewLine,
       7, false, Body().I16(2).I32(42)},
      {"DeleteRecord", [](TLink& l) { l.DeleteRecord(7, 42, 3, 1, 0, 1, "Slettet"); },
       rqDeleteRecord, 7, false, Body().I32(42).I32(3).U8(1).U8(0).U8(1).Text("Slettet")},
      {"UnlockRecord", [](TLink& l) { l.UnlockRecord(7, 42); }, rqUnlockRecord, 7, false,
       Body().I32(42)},
      {"RebuildIds", [](TLink& l) { l.RebuildIds(7, 1, 500); }, rqRebuildIds, 7, false,
       Body().U8(1).U8(1).I32(500)},
      {"CheckDelete",
       [](TLink& l) {
         // The message is output only: the expected body has an empty text after the Fp, so
         // whatever the caller's string held must not be sent.
         std::string m = "ignored";
         std::uint8_t f = 0, may = 0;
         l.CheckDelete(7, 42, m, f, may);
       },
       rqCheckDelete, 7, false, Body().I32(42).Text("")},
      {"CleanDemoTable", [](TLink& l) { l.CleanDemoTable(7); }, rqCleanDemoTable, 7, false,
       Body()},
      {"HasRecordText", [](TLink& l) { std::int32_t t = 0; l.HasRecordText(12, 42, t); },
       rqHasRecordText, 0, false, Body().I16(12).I32(42)},
      {"WriteRecordText",
       [&](TLink& l) { std::string h = textHeader; l.WriteRecordText(h.data(), "Hø"); },
       rqWriteRecordText, 0, false, textHeader + "H\xF8" + std::string(1, '\0')},
      {"ReadRecordText", [](TLink& l) { std::string b; l.ReadRecordText(12, 42, 1, b); },
       rqReadRecordText, 0, false, Body().I16(12).I32(42).I16(1)},
      {"GetSysRecId",
       [](TLink& l) { std::int32_t s = 0, r = 0; l.GetSysRecId(7, 42, s, r); }, rqGetSysRecId,
       7, false, Body().I32(42)},
      {"IsRecordLocked", [](TLink& l) { l.IsRecordLocked(7, 42); }, rqIsRecordLocked, 7, true,
       Body().I32(42)},
      {"StartServerJob",
       [](TLink& l) {
         std::string m;
         // The first text is 35 characters long but the recipe expects 30, which pins the cut made
         // before sending. The four texts after it go out whole.
         l.StartServerJob(4, std::string(35, 'D'), "a", "b", "c", "d", m);
       },
       rqStartServerJob, 0, true,
       Body().I32(4).Text(std::string(30, 'D')).Text("a").Text("b").Text("c").Text("d")},
      {"GetServerJobStatus",
       [](TLink& l) { std::vector<char> s(kServerJobStatusSize); std::string m; l.GetServerJobStatus(s.data(), m); },
       rqGetServerJobStatus, 0, true, Body()},
      {"GetServerJobLog", [](TLink& l) { std::string t; l.GetServerJobLog(t); },
       rqGetServerJobLog, 0, true, Body()},
      {"StopServerJob", [](TLink& l) { l.StopServerJob(); }, rqStopServerJob, 0, true, Body()},
      {"GetUpgradeFileInfo",
       [](TLink& l) { std::int64_t s; std::int32_t b; double d; l.GetUpgradeFileInfo("UPGRADE\\B.exe", s, b, d); },
       rqGetUpgradeFileInfo, 0, false, Body().Text("UPGRADE\\B.exe")},
      {"ReadUpgradeBlock",
       [](TLink& l) { char b[16]; std::int32_t n; l.ReadUpgradeBlock("UPGRADE\\B.exe", 3, b, 16, n); },
       rqReadUpgradeBlock, 0, false, Body().Text("UPGRADE\\B.exe").I32(3)},
      {"UploadBlock", [](TLink& l) { l.UploadBlock("TMP\\a.txt", 2, 45000.5, "xyz", 3); },
       rqUploadBlock, 0, true, Body().Text("TMP\\a.txt").I32(2).Dbl(45000.5).I32(3).Block("xyz")},
      {"GetDownloadInfo",
       [](TLink& l) { std::int64_t s; std::int32_t b; double d; l.GetDownloadInfo("DOC\\a.pdf", s, b, d); },
       rqGetDownloadInfo, 0, false, Body().Text("DOC\\a.pdf")},
      {"DownloadBlock",
       [](TLink& l) { char b[16]; std::int32_t n; l.DownloadBlock("DOC\\a.pdf", 1, b, 16, n); },
       rqDownloadBlock, 0, true, Body().Text("DOC\\a.pdf").I32(1).I32(1)},
  };
  CannedPeer canned;
  Connect(canned.peer.Port());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Together with the check after the call, this proves that the call sent exactly one request.
    // Without it, a call that sent nothing would be compared with the previous row's request.
    const std::size_t before = canned.peer.RequestCount();
    c.call(*link);
    ASSERT_EQ(canned.peer.RequestCount(), before + 1);
    const PeerFrame req = canned.Last();
    EXPECT_EQ(req.header.Command, c.command);
    EXPECT_EQ(req.header.Table, c.table);
    EXPECT_EQ(req.header.Param, c.param);
    EXPECT_EQ(req.header.Result, 0);
    EXPECT_EQ(req.wasCompressed, c.compressed);  // compression level 0
    // The body is compared in its plain form for compressed requests as well, so a row's recipe
    // does not depend on its compressed flag.
    EXPECT_EQ(req.body, c.body);
  }
  // Result 1 with an empty body is a valid exchange, so even calls that could not decode their
  // reply must not end the program.
  EXPECT_EQ(ui.EndProgramCount, 0);
}

TEST_F(LinkRecords, EachCompressionLevelAboveZeroCompressesEveryRequest) {
  CannedPeer canned;
  // The reply is compressed at every level, including 0, so the link has to inflate by what the
  // reply says and not by the user's own setting.
  canned.Answer(rqReadRecord, PeerReply::Of(1, std::string(300, 'q'), true));
  Connect(canned.peer.Port());
  for (std::int32_t level = 0; level <= 3; ++level) {
    SCOPED_TRACE(level);
    CurrentUser.CompressionLevel = level;
    // A fresh zeroed buffer in each round, so bytes left over from the previous level cannot
    // satisfy the comparison.
    std::string rec(300, '\0');
    ASSERT_TRUE(link->ReadRecord(7, 1, kReadPlain, rec.data(), 300));
    EXPECT_EQ(rec, std::string(300, 'q'));  // the compressed reply inflated
    // ReadRecord is one of the requests sent plain at level 0, so any change seen here comes from
    // the level alone.
    EXPECT_EQ(canned.Last().wasCompressed, level > 0);
  }
}

// ---------------------------------------------------------------------------
// Lists

TEST_F(LinkRecords, ListReplyGivesColumnsLinesFlagsTagsAndHeadAndFootCounts) {
  // In the flag text "21" the first digit is the number of head lines and the second the number of
  // foot lines. The counts come from these digits and not from the lines: only one line with Fp 0
  // stands before Eple, yet HeadLines becomes 2.
  CannedPeer canned;
  canned.Answer(rqList, PeerReply::Of(1, Body().Text("21").Text(kHeader).Block(
                                              Line("Sum\r5", 0, 0, 0) + Line("Eple\r3", 11, 8, 77) +
                                              Line("Alternativ", -1) + Line("Pære\r2", 12) +
                                              Line("Totalt\r10", 0, 4))));
  Connect(canned.peer.Port());
  // Must be set before the request, because the column titles are translated while the reply is
  // decoded.
  CurrentLan = 2;
  TStrFpList list;
  // The old column and line show that RequestList replaces both. DecodeListFromStream alone keeps
  // existing columns, so the clearing has to happen before it decodes.
  list.SetHeader("AS0505Old");
  list.AddLine("stale", 99);
  ASSERT_TRUE(link->RequestList(7, 1, 1, 0, 0, 0, 0, "", list));
  ASSERT_EQ(list.ColumnCount(), 2);  // the reply's header, translated
  EXPECT_EQ(list.ColumnTitle(0), "Name");
  EXPECT_EQ(list.ColumnTitle(1), "Antall");
  ASSERT_EQ(list.Count(), 4);  // the Fp -1 line is skipped
  // Rows are numbered after the Fp -1 entry is dropped: Sum is 0, Eple 1, Pære 2 and Totalt 3,
  // though Pære is the fourth entry sent.
  EXPECT_EQ(list.GetLineText(1), "Eple\r3");
  EXPECT_EQ(list.GetFp(1), 11);
  EXPECT_EQ(list.GetFlags(1), 8);
  EXPECT_EQ(list.GetLineTag(1), 77);
  EXPECT_EQ(list.GetLineText(2), "Pære\r2");
  EXPECT_EQ(list.HeadLines, 2);
  EXPECT_EQ(list.FootLines, 1);
}

// Incomplete replies with Result 1 still count as success and give as much of the list as could be
// read. A flag text of one character yields neither count: "2" leaves HeadLines at 0.
TEST_F(LinkRecords, ListFlagsOfOneCharacterAndEmptyAndCutReplies) {
  struct Case {
    const char* name;
    std::string body;
    int columns, lines, head, foot;
  };
  const std::vector<Case> cases = {
      {"one character", Body().Text("2").Text(kHeader).Block(Line("a\r1", 1)), 2, 1, 0, 0},
      {"no lines", Body().Text("00").Text(kHeader), 2, 0, 0, 0},
      // The last entry lacks its tag: it ends the lines.
      {"cut entry",
       Body().Text("10").Text(kHeader).Block(Line("a\r1", 1) + Body().Text("b\r2").I32(2).I16(0).Bytes()),
       2, 1, 1, 0},
      {"no body", "", 0, 0, 0, 0},
  };
  CannedPeer canned;
  Connect(canned.peer.Port());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canned.Answer(rqList, PeerReply::Of(1, c.body));
    TStrFpList list;
    // A leftover count that the decoding must overwrite. Even the reply without a body has to
    // bring it back to 0.
    list.HeadLines = 5;
    EXPECT_TRUE(link->RequestList(7, 1, 1, 0, 0, 0, 0, "", list));
    EXPECT_EQ(list.ColumnCount(), c.columns);
    EXPECT_EQ(list.Count(), c.lines);
    EXPECT_EQ(list.HeadLines, c.head);
    EXPECT_EQ(list.FootLines, c.foot);
  }
}

TEST_F(LinkRecords, DecodeListKeepsTheColumnsOfAListThatHasThem) {
  TStrFpList list;
  // The list already has one column when the reply offers two. The reply's header must still be
  // read past to reach the lines, but is not applied.
  list.SetHeader("AS0505Egen");
  TFieldStream body;
  body.Assign(Body().Text("00").Text(kHeader).Block(Line("x", 3)).Bytes());
  EXPECT_TRUE(TLink::DecodeListFromStream(body, list));
  ASSERT_EQ(list.ColumnCount(), 1);
  EXPECT_EQ(list.ColumnTitle(0), "Egen");
  EXPECT_EQ(list.Count(), 1);
}

// ---------------------------------------------------------------------------
// Views

TEST_F(LinkRecords, RequestViewStoresTheRequestCollectsAlternativesAndSizesColumns) {
  // Loads the same view twice. The first load finds no columns, so it takes the header, the
  // alternatives and the widths from the reply; the second finds columns and must leave them and
  // the alternatives alone.
  CannedPeer canned;
  // The two Fp -1 entries become alternatives and the other two become lines. "01" means no head
  // lines and one foot line.
  const std::string reply = Body().Text("01").Text(kHeader).Block(
      Line("Per dag", -1) + Line("Eple\r3", 11) + Line("Per uke", -1) + Line("Sum\r3", 0));
  canned.Answer(rqList, PeerReply::Of(1, reply));
  Connect(canned.peer.Port());
  FakeView view;

  // The request's arguments are stored in the view's ctl, while the trailing 4 travels as the
  // header's Param.
  ASSERT_TRUE(link->RequestView(7, 5, 2, 0x10, 1, 2, 3, "Eple", view, 4));
  EXPECT_EQ(view.ctl.ViewType, 5);
  EXPECT_EQ(view.ctl.OversiktNr, 2);
  EXPECT_EQ(view.ctl.RecMask, 0x10u);
  EXPECT_EQ(view.ctl.L3, 3);
  EXPECT_EQ(view.ctl.AStr, "Eple");
  EXPECT_EQ(canned.Last().header.Param, 4);
  EXPECT_EQ(view.alternatives, (std::vector<std::string>{"Per dag", "Per uke"}));
  EXPECT_EQ(view.lines.ColumnCount(), 2);
  EXPECT_EQ(view.lines.Count(), 2);
  EXPECT_EQ(view.lines.FootLines, 1);
  // First load: widths fitted to the area, the flag cleared, no fit-to-width.
  EXPECT_FALSE(view.fitOnFirstLoad);
  EXPECT_EQ(view.fitToWidth, 0);
  // Each hold needs its release. One of each for a load shows that the pair is balanced.
  EXPECT_EQ(view.holds, 1);
  EXPECT_EQ(view.releases, 1);
  // Taken now, because the second load has the grid fit the widths again.
  const std::int32_t widthsFirst = view.lines.ColumnWidth(0) + view.lines.ColumnWidth(1);

  // Second load: columns kept, alternatives not offered again, the grid
  // fits the widths from the contents.
  canned.Answer(rqList, PeerReply::Of(1, Body().Text("00").Text("AS0505Annen").Block(
                                              Line("Ny", -1) + Line("Pære\r2", 12))));
  ASSERT_TRUE(link->RequestView(7, 5, 2, 0x10, 1, 2, 3, "", view));
  // The second reply's header has a single column, Annen. A count of 2 proves that it was not
  // applied.
  EXPECT_EQ(view.lines.ColumnCount(), 2);
  // Ny is an Fp -1 entry too, yet the number of alternatives stays at the two from the first load.
  EXPECT_EQ(view.alternatives.size(), 2u);
  EXPECT_EQ(view.lines.Count(), 1);
  EXPECT_EQ(view.lines.FootLines, 0);
  EXPECT_EQ(view.fitToWidth, 1);
  EXPECT_GT(widthsFirst, 0);
}

// Gives the same reply to two views that differ only in pixel width, so a difference in column
// widths can come only from the fit on first load.
TEST_F(LinkRecords, FirstLoadFitsTheColumnsToTheGridWidth) {
  // 770 pixels over 77 pixels for "abcdef12345" times 10: 100 characters.
  CannedPeer canned;
  canned.Answer(rqList, PeerReply::Of(1, Body().Text("00").Text("AS0510Navn\r\nAS0510By").Block(
                                              Line("Ola\rBergen", 1) + Line("Kari\rOslo", 2))));
  Connect(canned.peer.Port());
  FakeView wide, narrow;
  wide.pixelWidth = 770;
  // By the same measure as above, 154 / 77 * 10 = 20 characters, a fifth of the wide grid.
  narrow.pixelWidth = 154;  // 20 characters
  ASSERT_TRUE(link->RequestView(7, 1, 1, 0, 0, 0, 0, "", wide));
  ASSERT_TRUE(link->RequestView(7, 1, 1, 0, 0, 0, 0, "", narrow));
  const auto total = [](FakeView& v) { return v.lines.ColumnWidth(0) + v.lines.ColumnWidth(1); };
  // The grids differ by a factor of 5. Asking for more than 3 leaves room for rounding and other
  // small adjustments to the single columns.
  EXPECT_GT(total(wide), 3 * total(narrow));
}

// A refresh sends the Fps of the lines now shown, in row order, and replaces the lines with the
// reply. The selection is carried over by row number.
TEST_F(LinkRecords, RefreshViewLinesSendsTheFpsAndSelectsTheSameRows) {
  CannedPeer canned;
  canned.Answer(rqRefreshViewLines,
                PeerReply::Of(1, Body().Text("00").Text(kHeader).Block(
                                     Line("A\r1", 11) + Line("B\r2", 12) + Line("C\r3", 13))));
  Connect(canned.peer.Port());
  FakeView view;
  view.lines.SetHeader(kHeader);
  view.lines.AddLine("a", 11);
  // A line with Fp 0 has no record behind it to ask for, so the expected body goes straight from
  // 11 to 12.
  view.lines.AddLine("sum", 0);
  view.lines.AddLine("b", 12);
  view.lines.AddLine("c", 13);
  // Row 2 is the line with Fp 12, because the sum line takes up row 1.
  view.lines.SelectLine(2);
  ASSERT_TRUE(link->RefreshViewLines(7, 3, view));
  const PeerFrame req = canned.Last();
  EXPECT_EQ(req.header.Command, rqRefreshViewLines);
  EXPECT_EQ(req.header.Table, 7);
  EXPECT_EQ(req.body, Body().I16(3).I32(11).I32(12).I32(13).Bytes());
  ASSERT_EQ(view.lines.Count(), 3);
  EXPECT_EQ(view.lines.GetLineText(0), "A\r1");
  EXPECT_FALSE(view.lines.IsSelected(0));
  // The reply has no sum line, so row 2 now holds Fp 13. The selection follows the row number and
  // not the Fp, which code that relies on the selection after a refresh must allow for.
  EXPECT_TRUE(view.lines.IsSelected(2));
  EXPECT_EQ(view.lines.SelectedCount(), 1);
}

// ---------------------------------------------------------------------------
// Records

TEST_F(LinkRecords, ReadRecordRefusedOrShortGivesAZeroFilledBuffer) {
  CannedPeer canned;
  Connect(canned.peer.Port());
  struct Case {
    const char* name;
    PeerReply reply;
    bool ok;
    std::string record;
  };
  const std::vector<Case> cases = {
      {"refused", PeerReply::Of(0, std::string(8, 'x')), false, std::string(8, '\0')},
      {"short", PeerReply::Of(1, std::string(5, 'x')), false, std::string(8, '\0')},
      {"whole", PeerReply::Of(1, std::string(8, 'x')), true, std::string(8, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canned.Answer(rqReadRecord, c.reply);
    // Filled with a letter that no reply contains, so that untouched bytes would differ from both
    // zeros and data.
    std::string rec(8, 'o');
    EXPECT_EQ(link->ReadRecord(7, 1, kReadPlain, rec.data(), 8), c.ok);
    EXPECT_EQ(rec, c.record);
  }
}

// The buffer is both input and output: it is sent, then overwritten with the record as the server
// stored it. Unlike ReadRecord, a failure leaves the caller's data as it was, so the user's edits
// are not lost.
TEST_F(LinkRecords, WriteRecordCopiesTheStoredRecordBackOnlyWhenAccepted) {
  CannedPeer canned;
  Connect(canned.peer.Port());
  struct Case {
    const char* name;
    PeerReply reply;
    bool ok;
    std::string record;
  };
  const std::vector<Case> cases = {
      {"accepted", PeerReply::Of(1, "STORED--"), true, "STORED--"},
      {"refused", PeerReply::Of(0, "STORED--"), false, "original"},
      {"cut short", PeerReply::Of(1, "STO"), false, "original"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canned.Answer(rqWriteRecord, c.reply);
    // Exactly the 8 bytes passed as the length, like the accepted reply. The cut reply has 3, and
    // not even those may be copied.
    std::string rec = "original";
    EXPECT_EQ(link->WriteRecord(7, rec.data(), 8, kWriteKeepLock), c.ok);
    EXPECT_EQ(rec, c.record);
  }
}

TEST_F(LinkRecords, DeleteRecordAtFpZeroSendsNothingAndARefusalIsNotSuccess) {
  CannedPeer canned;
  Connect(canned.peer.Port());
  // Fp 0 is stopped before any exchange: the user gets one message with an OK button and the peer
  // sees no request.
  EXPECT_FALSE(link->DeleteRecord(7, 0, kKindUser, 0, 0, 0, ""));
  EXPECT_EQ(canned.peer.RequestCount(), 0u);
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].text, "Can not delete record at fp = 0");
  EXPECT_EQ(ui.Messages[0].buttons, mbOK);

  // With a valid Fp the server's Result decides, and no longer the mere fact that a reply came.
  canned.Answer(rqDeleteRecord, PeerReply::Of(0));
  EXPECT_FALSE(link->DeleteRecord(7, 5, kKindUser, 0, 0, 0, ""));
  canned.Answer(rqDeleteRecord, PeerReply::Of(1));
  EXPECT_TRUE(link->DeleteRecord(7, 5, kKindUser, 0, 0, 0, ""));
}

TEST_F(LinkRecords, ARefusedUnlockIdRebuildOrTableCleanIsNotSuccess) {
  CannedPeer canned;
  Connect(canned.peer.Port());
  struct Case {
    const char* name;
    std::int32_t request;
    std::function<bool(TLink&)> run;
  };
  const std::vector<Case> cases = {
      {"unlock", rqUnlockRecord, [](TLink& l) { return l.UnlockRecord(7, 5); }},
      {"id rebuild", rqRebuildIds, [](TLink& l) { return l.RebuildIds(7, 1, 500); }},
      {"table clean", rqCleanDemoTable, [](TLink& l) { return l.CleanDemoTable(7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A refusal can be 0 or negative. Testing -1 as well catches code that would treat any nonzero
    // Result as success.
    for (std::int32_t result : {0, -1}) {
      canned.Answer(c.request, PeerReply::Of(result));
      EXPECT_FALSE(c.run(*link)) << result;
    }
    canned.Answer(c.request, PeerReply::Of(1));
    EXPECT_TRUE(c.run(*link));
  }
  // A refused unlock was answered: the caller can tell it from a failed
  // exchange.
  bool answered = false;
  canned.Answer(rqUnlockRecord, PeerReply::Of(0));
  // The return value is false both for a refusal and for a failed exchange, and only the optional
  // answered flag separates the two. It starts as false, so the call itself must set it.
  EXPECT_FALSE(link->UnlockRecord(7, 5, &answered));
  EXPECT_TRUE(answered);
  EXPECT_EQ(ui.EndProgramCount, 0);
}

// Takes the small requests one by one on a single connection. Each block cans a reply just before
// its call, and the output variables are reused, so a later check may depend on a value being
// overwritten.
TEST_F(LinkRecords, SmallRepliesAreReadAsTheRequestDefines) {
  CannedPeer canned;
  Connect(canned.peer.Port());

  // Request 46: two int32 read as one field; missing: -1 and -1.
  std::int32_t sys = 0, id = 0;
  // Nothing is canned for this code yet, so the default reply with its empty body plays the
  // missing field. The starting zeros show that -1 is written to both outputs.
  EXPECT_FALSE(link->GetSysRecId(7, 1, sys, id));
  EXPECT_EQ(sys, -1);
  EXPECT_EQ(id, -1);
  canned.Answer(rqGetSysRecId, PeerReply::Of(1, Body().I32(3).I32(4711)));
  EXPECT_TRUE(link->GetSysRecId(7, 1, sys, id));
  EXPECT_EQ(sys, 3);
  EXPECT_EQ(id, 4711);

  // Request 62: the 64-bit size when sent, else the 32-bit one.
  std::int64_t size = 0;
  std::int32_t blocks = 0;
  double date = 0;
  // The body ends after the date, without a 64-bit size, so the leading int32 gives 70000.
  canned.Answer(rqGetUpgradeFileInfo, PeerReply::Of(1, Body().I32(70000).I32(3).Dbl(45000.25)));
  EXPECT_TRUE(link->GetUpgradeFileInfo("UPGRADE\\B.exe", size, blocks, date));
  EXPECT_EQ(size, 70000);
  EXPECT_EQ(blocks, 3);
  EXPECT_EQ(date, 45000.25);
  canned.Answer(rqGetUpgradeFileInfo,
                PeerReply::Of(1, Body().I32(-1).I32(200000).Dbl(1).I64(6000000000LL)));
  EXPECT_TRUE(link->GetUpgradeFileInfo("UPGRADE\\B.exe", size, blocks, date));
  // 6000000000 does not fit in an int32, whose largest value is 2147483647. The trailing 64-bit
  // size therefore wins over the -1 in front.
  EXPECT_EQ(size, 6000000000LL);
  // The date is missing here. Size and block count alone are not enough for success.
  canned.Answer(rqGetUpgradeFileInfo, PeerReply::Of(1, Body().I32(5).I32(1)));
  EXPECT_FALSE(link->GetUpgradeFileInfo("UPGRADE\\B.exe", size, blocks, date));

  // Request 63: a length beyond the buffer reads nothing.
  char buffer[8];
  // The dots reveal every byte that a call writes into the buffer.
  std::memset(buffer, '.', sizeof buffer);
  std::int32_t length = 0;
  // The peer announces 9 bytes for a buffer of 8. The block is rejected whole and not cut to 8, so
  // all the dots must remain.
  canned.Answer(rqReadUpgradeBlock, PeerReply::Of(1, Body().I32(9).Block("123456789")));
  EXPECT_FALSE(link->ReadUpgradeBlock("UPGRADE\\B.exe", 0, buffer, 8, length));
  EXPECT_EQ(std::string(buffer, 8), "........");
  canned.Answer(rqReadUpgradeBlock, PeerReply::Of(1, Body().I32(4).Block("1234")));
  EXPECT_TRUE(link->ReadUpgradeBlock("UPGRADE\\B.exe", 0, buffer, 8, length));
  EXPECT_EQ(length, 4);
  // Only the announced 4 bytes are copied. The rest of the buffer keeps its old contents and gets
  // no terminator, so callers must go by length.
  EXPECT_EQ(std::string(buffer, 8), "1234....");
  // A length of 0 is reported as failure, even though the Result is 1.
  canned.Answer(rqDownloadBlock, PeerReply::Of(1, Body().I32(0)));
  EXPECT_FALSE(link->DownloadBlock("DOC\\a", 0, buffer, 8, length));

  // Requests 64 and 65 give the server's Result.
  canned.Answer(rqUploadBlock, PeerReply::Of(-3));
  EXPECT_EQ(link->UploadBlock("X\\a", 0, 1, "ab", 2), -3);
  canned.Answer(rqGetDownloadInfo, PeerReply::Of(-2));
  EXPECT_EQ(link->GetDownloadInfo("X\\a", size, blocks, date), -2);
  // A refusal also resets the size, which still held a value from an earlier block, so a caller
  // cannot take it for this file's.
  EXPECT_EQ(size, 0);
  // Here the 64-bit size comes first, whereas request 62 starts with an int32 and adds the 64-bit
  // size at the end. The two layouts are not interchangeable.
  canned.Answer(rqGetDownloadInfo, PeerReply::Of(1, Body().I64(70000).I32(3).Dbl(2.5)));
  EXPECT_EQ(link->GetDownloadInfo("X\\a", size, blocks, date), 1);
  EXPECT_EQ(size, 70000);
  EXPECT_EQ(blocks, 3);
  EXPECT_EQ(date, 2.5);

  // Request 77: a byte.
  canned.Answer(rqIsRecordLocked, PeerReply::Of(1, Body().U8(1)));
  EXPECT_TRUE(link->IsRecordLocked(7, 1));
  // The Result stays 1 in both cases, so the answer comes from the byte alone.
  canned.Answer(rqIsRecordLocked, PeerReply::Of(1, Body().U8(0)));
  EXPECT_FALSE(link->IsRecordLocked(7, 1));

  // Request 40: Result, then the text's Fp.
  std::int32_t textFp = 0;
  canned.Answer(rqHasRecordText, PeerReply::Of(1, Body().I32(55)));
  EXPECT_TRUE(link->HasRecordText(12, 1, textFp));
  EXPECT_EQ(textFp, 55);
  // The same body with Result 0: the Fp is present, yet the answer is false because the Result
  // decides.
  canned.Answer(rqHasRecordText, PeerReply::Of(0, Body().I32(55)));
  EXPECT_FALSE(link->HasRecordText(12, 1, textFp));

  // Request 30: the status block and a message.
  std::vector<char> status(kServerJobStatusSize, 0);
  std::string message;
  canned.Answer(rqGetServerJobStatus,
                PeerReply::Of(1, Body().Block(std::string(kServerJobStatusSize, 's')).Text("Kjører")));
  EXPECT_TRUE(link->GetServerJobStatus(status.data(), message));
  // The index requires a kServerJobStatusSize of at least 728, and shows that the block is copied
  // far beyond its first fields.
  EXPECT_EQ(status[727], 's');
  EXPECT_EQ(message, "Kjører");

  // Request 8: a long text.
  std::string xml;
  // The text "10" gives the length of the block after it. The explicit length is needed because
  // the data holds a zero byte, at which a plain string literal would end: 3 + 1 + 1 + 1 + 4 = 10
  // bytes.
  canned.Answer(rqReadRecordXml, PeerReply::Of(1, Body().I32(1).Text("10").Block(std::string("<a>\0\nb</a>", 10))));
  EXPECT_TRUE(link->ReadRecordXml(7, 1, xml));
  EXPECT_EQ(xml, std::string("<a>\0\nb</a>", 10));
  // A leading 0 means that there is no text. The call fails although the Result is 1, and the
  // previous contents of xml must be cleared.
  canned.Answer(rqReadRecordXml, PeerReply::Of(1, Body().I32(0)));
  EXPECT_FALSE(link->ReadRecordXml(7, 1, xml));
  EXPECT_TRUE(xml.empty());

  // Request 42: the whole rest of the body, raw.
  std::string textRecord;
  canned.Answer(rqReadRecordText, PeerReply::Of(1, std::string(kRecordHeaderSize, 'h') + "T\xE6kst" + '\0'));
  EXPECT_TRUE(link->ReadRecordText(12, 1, 0, textRecord));
  // The 6 bytes are the five letters of the word and the closing zero, so the terminator is part
  // of the result. The letter \xE6 stays a single byte; converted to UTF-8 it would make 7.
  EXPECT_EQ(textRecord.size(), static_cast<std::size_t>(kRecordHeaderSize + 6));

  EXPECT_EQ(ui.EndProgramCount, 0);
}

// ---------------------------------------------------------------------------
// Receive limits

TEST_F(LinkRecords, AReplyLongerThanAnnouncedIsAFailureThatEndsTheProgram) {
  // Uses ScriptedPeer directly, because this reply has to be assembled as raw bytes. The header
  // announces 8 bytes and 100 more follow, so the stream no longer matches the message boundaries.
  ScriptedPeer peer;
  peer.SetDefault(ScriptedPeer::Serve([](const PeerFrame& req) {
    std::string frame = ScriptedPeer::ReplyFrame(req.header.Command, 1, std::string(8, 'x'));
    return PeerReply::Raw(frame + std::string(100, 'z'));
  }));
  Connect(peer.Port());
  std::string rec(8, 'o');
  EXPECT_FALSE(link->ReadRecord(7, 1, kReadPlain, rec.data(), 8));
  // The 8 announced bytes were well formed, but the record is still zeroed, as with any other
  // failed read.
  EXPECT_EQ(rec, std::string(8, '\0'));
  EXPECT_TRUE(link->LinkLostFlag);
  EXPECT_EQ(ui.EndProgramCount, 1);
}

TEST_F(LinkRecords, AReplyAnnouncingMoreThanTheLimitIsRefused) {
  ScriptedPeer peer;
  peer.SetDefault(ScriptedPeer::Serve([](const PeerFrame& req) {
    StreamHeader h;
    h.Command = req.header.Command;
    h.Result = 1;
    // One byte above the limit, in both the plain and the wire size, so the test sits right at the
    // boundary.
    h.Size = h.WireSize = kMaxMessageSize + 1;
    // Only 64 bytes follow the header, far fewer than it announces. The call must fail and mark
    // the link as lost.
    return PeerReply::Raw(ScriptedPeer::RawFrame(h, std::string(64, 'x')));
  }));
  Connect(peer.Port());
  std::string text;
  EXPECT_FALSE(link->GetServerJobLog(text));
  EXPECT_TRUE(link->LinkLostFlag);
  EXPECT_EQ(ui.EndProgramCount, 1);
}

// ---------------------------------------------------------------------------
// Long lists in steps

TEST_F(LinkRecords, ListDecodedInStepsIsTheListDecodedWhole) {
  // Lines of every kind (head, body with flags and tags, an alternative
  // view of Fp -1, a foot line) and an entry cut short at the end.
  std::string lines;
  lines += Line("Sum\r5", 0);
  for (int i = 1; i <= 300; ++i) {
    lines += Line("Linje " + std::to_string(i) + "\rÆble", i, static_cast<std::int16_t>(i % 3 == 0 ? 1 : 8), i * 7);
    // Adds six entries, at 50, 100 and so on up to 300, which the decoder has to skip wherever the
    // piece boundaries fall.
    if (i % 50 == 0) lines += Line("Alternativ", -1);
  }
  lines += Line("Totalt\r10", 0, 4);
  // The last entry stops after its Fp, lacking flags and tag, so it must end the lines without
  // becoming one.
  const std::string body = Body().Text("12").Text(kHeader).Block(lines + Body().Text("cut").I32(5).Bytes());
  CurrentLan = 2;
  TStrFpList whole;
  {
    TFieldStream s;
    s.Assign(body);
    ASSERT_TRUE(TLink::DecodeListFromStream(s, whole));
  }
  // One head line, 300 numbered lines and one total make 302. The alternatives and the cut entry
  // do not count.
  ASSERT_EQ(whole.Count(), 302);
  // The sizes run from less than a single entry, through about one entry and some dozens, to a
  // piece that holds all the lines. The last is one byte less than the body, which also contains
  // the flags and header.
  for (std::size_t piece : {std::size_t{1}, std::size_t{25}, std::size_t{1000}, body.size() - 1}) {
    SCOPED_TRACE(piece);
    int pauses = 0;
    TLink::TDecodeSteps steps;
    steps.PieceBytes = piece;
    // With no minimum time between pauses, their number depends on the pieces alone and not on the
    // speed of the machine.
    steps.PauseEveryMs = 0;
    steps.Pause = [&] { ++pauses; };
    TFieldStream s;
    s.Assign(body);
    TStrFpList inSteps;
    ASSERT_TRUE(TLink::DecodeListInSteps(s, inSteps, steps));
    // The unread bytes of the cut entry must be used up too, so that nothing remains in the
    // stream.
    EXPECT_EQ(s.Remaining(), 0);
    ASSERT_EQ(inSteps.Count(), whole.Count());
    EXPECT_EQ(inSteps.ColumnCount(), 2);
    EXPECT_EQ(inSteps.ColumnTitle(0), "Name");
    EXPECT_EQ(inSteps.HeadLines, 1);
    EXPECT_EQ(inSteps.FootLines, 2);
    EXPECT_EQ(inSteps.SelectedCount(), whole.SelectedCount());
    for (std::int32_t row = 0; row < whole.Count(); ++row) {
      ASSERT_EQ(inSteps.GetLineText(row), whole.GetLineText(row)) << row;
      ASSERT_EQ(inSteps.GetFp(row), whole.GetFp(row)) << row;
      ASSERT_EQ(inSteps.GetFlags(row), whole.GetFlags(row)) << row;
      ASSERT_EQ(inSteps.GetLineTag(row), whole.GetLineTag(row)) << row;
    }
    // Small pieces pause between them; lines that fit one piece never.
    if (piece <= 25) EXPECT_GE(pauses, 100);
    // Each numbered entry takes at least 22 bytes, 12 of text and 10 of numbers, so the 300 make
    // over 6600 bytes. That is more than six pieces of 1000, which leaves a margin above 5.
    if (piece == 1000) EXPECT_GE(pauses, 5);
    if (piece > 1000) EXPECT_EQ(pauses, 0);
  }
}

TEST_F(LinkRecords, LongListArrivingSlowlyKeepsTheWindowPaintingAndComesWhole) {
  // A plain list (a lookup, a print's lines) of 4,000 lines whose reply
  // arrives in 16 parts over about a second.
  constexpr int kLines = 4000;
  constexpr int kParts = 16;
  std::string lines;
  for (int fp = 1; fp <= kLines; ++fp) lines += Line("Navn " + std::to_string(fp) + "\r" + std::to_string(fp), fp);
  const std::string body = Body().Text("00").Text(kHeader).Block(lines);
  ScriptedPeer peer;
  // Handles the connection itself instead of going through Serve, because it has to spread one
  // reply over time. The loop ends when no further request can be read.
  peer.SetDefault([&](testsupport::PeerConnection& conn) {
    PeerFrame req;
    while (conn.ReadRequest(req)) {
      const std::string frame = ScriptedPeer::ReplyFrame(req.header.Command, 1, body, false, req.header.Table);
      // The added 1 rounds up, so the frame never needs more than 16 parts. A frame of 160 bytes
      // would go in parts of 11, which makes 15.
      const std::size_t part = frame.size() / kParts + 1;
      for (std::size_t at = 0; at < frame.size(); at += part) {
        // A failed send ends the handler, so the peer does not keep sleeping through the remaining
        // parts.
        if (!conn.SendRaw(std::string_view(frame).substr(at, part))) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
      }
    }
  });
  Connect(peer.Port());
  int paintsWhileBusy = 0;
  ui.OnKeepPainting = [&] {
    // Counts only the paints that come while the stream is busy, so painting before or after the
    // exchange cannot satisfy the check.
    if (link->SocketStream->Busy) ++paintsWhileBusy;
  };
  TStrFpList list;
  ASSERT_TRUE(link->RequestList(7, 1, 1, 0, 0, 0, 0, "", list));
  // The callback refers to a local variable of this test, and ui outlives the test body, so it is
  // removed as soon as the request is done.
  ui.OnKeepPainting = nullptr;
  // The window was let paint all along the arrival (every few tens of
  // milliseconds), while the link stayed busy.
  EXPECT_GE(paintsWhileBusy, 10);
  EXPECT_EQ(ui.ProcessMessagesCount, 0);  // the user's input waited
  ASSERT_EQ(list.Count(), kLines);
  // Fps were numbered from 1 in sending order, so row + 1 in every row proves that no line was
  // lost, doubled or moved where two parts meet.
  for (std::int32_t row = 0; row < kLines; ++row) ASSERT_EQ(list.GetFp(row), row + 1);
  EXPECT_EQ(list.GetLineText(kLines - 1), "Navn 4000\r4000");
  EXPECT_FALSE(link->LinkLostFlag);
}
