// The link's query requests and server function codes against a scripted
// peer: request 55 and its short-hands, request 59, the settings files and
// files on the server, the access-denied texts.

#include "testsupport/LinkFixture.h"

using LinkQuery = linktest::LinkFixture;
using linktest::Body;
using linktest::Reader;
using testsupport::PeerFrame;
using testsupport::PeerReply;
using testsupport::ScriptedPeer;

namespace {

// Holds the body of a request 55 in its order on the wire: a 16-bit type, three 32-bit integers
// and three texts. Table and Param are not part of it, as they travel in the frame header.
// ParseQuery55 fills it from a recorded request so a test can compare what was sent, and the
// peer's handlers use the same decoding to build their replies.
struct Query55 {
  std::int16_t type = 0;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
};

Query55 ParseQuery55(const std::string& body) {
  Reader r(body);
  Query55 q;
  q.type = r.I16();
  q.i1 = r.I32();
  q.i2 = r.I32();
  q.i3 = r.I32();
  q.s1 = r.Text();
  q.s2 = r.Text();
  q.s3 = r.Text();
  // Bytes left over mean that the link sent more than the seven fields, so this check guards the
  // layout wherever a body is parsed.
  EXPECT_EQ(r.Remaining(), 0);
  return q;
}

// Answers request 55 by handing every value back changed: integers + 100,
// texts with "!" appended. Other requests: Result 1, empty body.
PeerReply EchoChanged(const PeerFrame& req) {
  if (req.header.Command != rqQueryDataBase) return PeerReply::Of(1);
  const Query55 q = ParseQuery55(req.body);
  // Changed values let a test tell what came from the reply apart from what the caller passed in:
  // 1 comes back as 101, and an empty text as "!".
  return PeerReply::Of(1, Body()
                              .I32(q.i1 + 100)
                              .I32(q.i2 + 100)
                              .I32(q.i3 + 100)
                              .Text(q.s1 + "!")
                              .Text(q.s2 + "!")
                              .Text(q.s3 + "!"));
}

}  // namespace

TEST_F(LinkQuery, QueryDataBaseSendsItsFieldsAndTakesTheReplysValues) {
  ScriptedPeer peer;
  peer.SetDefault(ScriptedPeer::Serve(EchoChanged));
  Connect(peer.Port());
  std::vector<std::string> traces;
  SetDebugTraceSink([&](const std::string& t) { traces.push_back(t); });
  std::int32_t i1 = 1, i2 = -2, i3 = 3;
  std::string s1 = "Æble", s2 = "", s3 = "c";
  ASSERT_TRUE(link->QueryDataBase(12, 1019, i1, i2, i3, s1, s2, s3, 6));
  const PeerFrame req = peer.Requests().back();
  EXPECT_EQ(req.header.Command, rqQueryDataBase);
  // Table and Param are checked in the header, the other arguments in the body.
  EXPECT_EQ(req.header.Table, 12);
  EXPECT_EQ(req.header.Param, 6);
  const Query55 q = ParseQuery55(req.body);
  EXPECT_EQ(q.type, 1019);
  // A negative number must keep its sign on the way out; the reply then makes it -2 + 100 = 98.
  EXPECT_EQ(q.i2, -2);
  EXPECT_EQ(q.s1, "Æble");
  EXPECT_EQ(i1, 101);
  EXPECT_EQ(i2, 98);
  EXPECT_EQ(i3, 103);
  EXPECT_EQ(s1, "Æble!");
  EXPECT_EQ(s2, "!");
  EXPECT_EQ(s3, "c!");
  EXPECT_NE(std::find(traces.begin(), traces.end(), "QueryDataBase ok"), traces.end());
}

TEST_F(LinkQuery, ShortHandsPassOnlyTheirValues) {
  // Each short-hand is called with I1..I3 = 1, 2, 3 and S1..S3 = "a", "b",
  // "c" where it takes them; Sent names what must go out, the rest is 0 or
  // empty; every value it takes comes back changed.
  struct Case {
    const char* name;
    // These two counts drive the checks at the end of the loop. For QueryS2I1 they are 1 and 2:
    // out go 1, 0, 0 and "a", "b", ""; afterwards the caller holds 101, 2, 3 and "a!", "b!", "c".
    int ints;   // how many of I1..I3 it takes
    int texts;  // how many of S1..S3 it takes
  };
  // Three texts with three integers is missing because that is QueryDataBase itself.
  const Case cases[] = {{"QueryS1", 0, 1},   {"QueryS2", 0, 2},   {"QueryS3", 0, 3},
                        {"QueryI1", 1, 0},   {"QueryI2", 2, 0},   {"QueryI3", 3, 0},
                        {"QueryS1I1", 1, 1}, {"QueryS2I1", 1, 2}, {"QueryS3I1", 1, 3},
                        {"QueryS1I2", 2, 1}, {"QueryS2I2", 2, 2}, {"QueryS3I2", 2, 3},
                        {"QueryS1I3", 3, 1}, {"QueryS2I3", 3, 2}};
  ScriptedPeer peer;
  peer.SetDefault(ScriptedPeer::Serve(EchoChanged));
  Connect(peer.Port());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled anew for each case, since the call before has overwritten part of them.
    std::int32_t i[3] = {1, 2, 3};
    std::string s[3] = {"a", "b", "c"};
    const std::string n = c.name;
    // A name in the table without a matching call below leaves this false and stops the test.
    bool ok = false;
    if (n == "QueryS1") ok = link->QueryS1(9, 2001, s[0]);
    if (n == "QueryS2") ok = link->QueryS2(9, 2001, s[0], s[1]);
    if (n == "QueryS3") ok = link->QueryS3(9, 2001, s[0], s[1], s[2]);
    if (n == "QueryI1") ok = link->QueryI1(9, 2001, i[0]);
    if (n == "QueryI2") ok = link->QueryI2(9, 2001, i[0], i[1]);
    if (n == "QueryI3") ok = link->QueryI3(9, 2001, i[0], i[1], i[2]);
    if (n == "QueryS1I1") ok = link->QueryS1I1(9, 2001, s[0], i[0]);
    if (n == "QueryS2I1") ok = link->QueryS2I1(9, 2001, s[0], s[1], i[0]);
    if (n == "QueryS3I1") ok = link->QueryS3I1(9, 2001, s[0], s[1], s[2], i[0]);
    if (n == "QueryS1I2") ok = link->QueryS1I2(9, 2001, s[0], i[0], i[1]);
    if (n == "QueryS2I2") ok = link->QueryS2I2(9, 2001, s[0], s[1], i[0], i[1]);
    if (n == "QueryS3I2") ok = link->QueryS3I2(9, 2001, s[0], s[1], s[2], i[0], i[1]);
    if (n == "QueryS1I3") ok = link->QueryS1I3(9, 2001, s[0], i[0], i[1], i[2]);
    if (n == "QueryS2I3") ok = link->QueryS2I3(9, 2001, s[0], s[1], i[0], i[1], i[2]);
    ASSERT_TRUE(ok);
    const Query55 q = ParseQuery55(peer.Requests().back().body);
    EXPECT_EQ(peer.Requests().back().header.Table, 9);
    EXPECT_EQ(q.type, 2001);
    const std::int32_t sentInts[3] = {q.i1, q.i2, q.i3};
    const std::string sentTexts[3] = {q.s1, q.s2, q.s3};
    for (int k = 0; k < 3; ++k) {
      // Index k is taken when it lies below the count, and I1 to I3 were set to k + 1. Values the
      // short-hand does not take must go out as 0 or empty, not as the caller's.
      EXPECT_EQ(sentInts[k], k < c.ints ? k + 1 : 0) << "I" << k + 1;
      EXPECT_EQ(sentTexts[k], k < c.texts ? std::string(1, char('a' + k)) : "") << "S" << k + 1;
      // Values taken come back; the others are the caller's, untouched.
      EXPECT_EQ(i[k], k < c.ints ? k + 101 : k + 1) << "I" << k + 1;
      EXPECT_EQ(s[k], k < c.texts ? std::string(1, char('a' + k)) + "!" : std::string(1, char('a' + k)))
          << "S" << k + 1;
    }
  }
}

TEST_F(LinkQuery, QueryI1TakesTheServersNumberAndAnEmptyReplyKeepsTheIntegers) {
  ScriptedPeer peer;
  // Written by the test and read by the peer's handler, which answers while the test waits inside
  // a call, hence atomic.
  std::atomic<bool> empty{false};
  peer.SetDefault(ScriptedPeer::Serve([&](const PeerFrame&) {
    // This reply has Result 0 and no body at all, so none of the six values can be read from it.
    if (empty) return PeerReply::Of(0);
    return PeerReply::Of(1, Body().I32(7).I32(0).I32(0).Text("").Text("").Text(""));
  }));
  Connect(peer.Port());
  std::int32_t i1 = 5;
  ASSERT_TRUE(link->QueryI1(0, 104, i1));
  EXPECT_EQ(i1, 7);

  empty = true;
  std::int32_t j1 = 5, j2 = 6, j3 = 8;
  std::string s1 = "x", s2 = "y", s3 = "z";
  EXPECT_TRUE(link->QueryDataBase(0, 104, j1, j2, j3, s1, s2, s3));  // whatever the Result
  // Integers keep the caller's values when the reply has none, while the texts are emptied. A
  // caller cannot take an unchanged integer as a sign that the server sent it.
  EXPECT_EQ(j1, 5);
  EXPECT_EQ(j2, 6);
  EXPECT_EQ(j3, 8);
  EXPECT_EQ(s1, "");
  EXPECT_EQ(s2, "");
  EXPECT_EQ(s3, "");
}

TEST_F(LinkQuery, AFailedQueryEndsTheProgram) {
  ScriptedPeer peer;
  peer.SetDefault(ScriptedPeer::DropAfterRequest());
  Connect(peer.Port());
  std::int32_t i1 = 5;
  EXPECT_FALSE(link->QueryI1(0, 104, i1));
  EXPECT_TRUE(link->LinkLostFlag);
  // One failed exchange asks for the end of the program exactly once.
  EXPECT_EQ(ui.EndProgramCount, 1);
}

// ---------------------------------------------------------------------------
// Request 59

TEST_F(LinkQuery, QueryDatabase2SendsTheBufferAndReadsTheReplyWithTheRequestsSize) {
  ScriptedPeer peer;
  // Guards replyBlock and replySize together, so the handler cannot pair a new block with an old
  // size.
  std::mutex m;
  std::string replyBlock;
  std::int32_t replySize = 0;
  peer.SetDefault(ScriptedPeer::Serve([&](const PeerFrame&) {
    std::lock_guard<std::mutex> g(m);
    // The reply repeats the request's order without the type: two integers, a text, the size and
    // the block.
    return PeerReply::Of(1, Body().I32(21).I32(22).Text("svar").I32(replySize).Block(replyBlock));
  }));
  Connect(peer.Port());
  std::vector<std::string> errors;
  SetDebugErrorSink([&](const std::string& t) { errors.push_back(t); });

  struct Case {
    const char* name;
    // The size the reply announces. The link's own size stays at 6 in each case, and a difference
    // between the two is what gets traced.
    std::int32_t replySize;
    std::string block;
    std::string expected;
    bool traced;
  };
  // The caller's six bytes set the limit. Eight announced bytes are cut to "ABCDEF"; three replace
  // the first three dots and leave the rest as they were.
  const std::vector<Case> cases = {
      {"same size", 6, "ABCDEF", "ABCDEF", false},
      {"larger announced", 8, "ABCDEFGH", "ABCDEF", true},
      {"shorter reply", 3, "ABC", "ABC...", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard<std::mutex> g(m);
      replyBlock = c.block;
      replySize = c.replySize;
    }
    // Ensures that errors[0] belongs to the current case.
    errors.clear();
    // Exactly six characters, matching the size passed below; the dots make untouched bytes
    // visible.
    std::string buffer = "......";
    std::int32_t i1 = 1, i2 = 2;
    std::string s = "spm";
    ASSERT_TRUE(link->QueryDatabase2(0, 2012, i1, i2, s, buffer.data(), 6, 3));
    EXPECT_EQ(i1, 21);
    EXPECT_EQ(i2, 22);
    EXPECT_EQ(s, "svar");
    EXPECT_EQ(buffer, c.expected);
    EXPECT_EQ(!errors.empty(), c.traced);
    if (c.traced) {
      EXPECT_EQ(errors[0], "dBLink.QueryDatabase2, can not handled difference in BufSize, qt=2012");
    }
  }
  const PeerFrame req = peer.Requests().back();
  EXPECT_EQ(req.header.Command, rqQueryDatabase2);
  EXPECT_EQ(req.header.Param, 3);
  // The body is rebuilt from the values before the call. Each round starts from the same ones, so
  // the last request stands for them all.
  EXPECT_EQ(req.body, Body().I16(2012).I32(1).I32(2).Text("spm").I32(6).Block("......").Bytes());
}

TEST_F(LinkQuery, QueryDatabase2ReallocTakesTheReplysSizeButNoMoreThanArrived) {
  ScriptedPeer peer;
  std::atomic<int> mode{0};
  peer.SetDefault(ScriptedPeer::Serve([&](const PeerFrame&) {
    if (mode == 0) return PeerReply::Of(1, Body().I32(0).I32(0).Text("").I32(5).Block("12345"));
    // Announces 1000 bytes but delivers 10, to show which of the two numbers decides.
    return PeerReply::Of(1, Body().I32(0).I32(0).Text("").I32(1000).Block("1234567890"));
  }));
  Connect(peer.Port());
  std::vector<std::uint8_t> buffer = {'a', 'b'};
  std::int32_t size = 2, i1 = 0, i2 = 0;
  std::string s;
  // Unlike QueryDatabase2, this form may resize the caller's buffer, here from 2 to 5 bytes, and
  // it updates size to match.
  ASSERT_TRUE(link->QueryDatabase2Realloc(0, 1002, i1, i2, s, buffer, size));
  EXPECT_EQ(size, 5);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "12345");
  // The request carries the size and bytes from before the call, 2 and "ab".
  EXPECT_EQ(peer.Requests().back().body, Body().I16(1002).I32(0).I32(0).Text("").I32(2).Block("ab").Bytes());

  mode = 1;
  ASSERT_TRUE(link->QueryDatabase2Realloc(0, 1002, i1, i2, s, buffer, size));
  // The size follows the bytes that arrived, so the buffer does not grow to the announced 1000
  // with bytes nobody sent.
  EXPECT_EQ(size, 10);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "1234567890");
}

// ---------------------------------------------------------------------------
// Settings files and files on the server

TEST_F(LinkQuery, ServerConfigAndServerFilesUseTheirQueryTypes) {
  ScriptedPeer peer;
  // Sent back as I1, where the server puts the outcome of writing or saving a file.
  std::atomic<std::int32_t> answer{1};
  peer.SetDefault(ScriptedPeer::Serve([&](const PeerFrame& req) {
    const Query55 q = ParseQuery55(req.body);
    // For type 201 the second text carries the file's content; for other types the texts come back
    // as they were sent.
    return PeerReply::Of(1, Body().I32(answer).I32(0).I32(0).Text(q.s1).Text(q.type == 201 ? "Key=1" : q.s2).Text(q.s3));
  }));
  Connect(peer.Port());

  std::string text;
  ASSERT_TRUE(link->ReadServerConfig("Backup.CFG", text));
  EXPECT_EQ(text, "Key=1");
  Query55 q = ParseQuery55(peer.Requests().back().body);
  EXPECT_EQ(peer.Requests().back().header.Table, 0);
  EXPECT_EQ(q.type, 201);
  EXPECT_EQ(q.s1, "Backup.CFG");

  EXPECT_TRUE(link->WriteServerConfig("Backup.CFG", "Key=2"));
  q = ParseQuery55(peer.Requests().back().body);
  EXPECT_EQ(q.type, 202);
  EXPECT_EQ(q.s1, "Backup.CFG");
  EXPECT_EQ(q.s2, "Key=2");
  answer = 0;
  // The Result is still 1 here. The failure comes from I1 being 0, so a completed exchange is not
  // yet a stored file.
  EXPECT_FALSE(link->WriteServerConfig("Backup.CFG", "Key=2"));

  struct Case {
    std::int32_t answer;
    bool ok;
    const char* message;
  };
  // Only 1 is success. The codes -1 to -4 have a text; -9 and 0 fail without one, so a caller must
  // test the return value and not the message.
  const Case cases[] = {{1, true, ""},
                        {-1, false, "Directory not allowed"},
                        {-2, false, "Not able to create directory"},
                        {-3, false, "Directory not found"},
                        {-4, false, "Error saving file"},
                        {-9, false, ""},
                        {0, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    answer = c.answer;
    // The old text shows that the message is replaced in each case, also by an empty one on
    // success.
    std::string message = "old";
    EXPECT_EQ(link->SaveServerFile("EDI\\2024\\IN", "ordre.txt", "UNA", true, message), c.ok);
    EXPECT_EQ(message, c.message);
  }
  q = ParseQuery55(peer.Requests().back().body);
  EXPECT_EQ(q.type, 204);
  // This is the true passed to SaveServerFile, sent as the number 1.
  EXPECT_EQ(q.i1, 1);
  EXPECT_EQ(q.s1, "EDI\\2024\\IN");
  EXPECT_EQ(q.s2, "ordre.txt");
  EXPECT_EQ(q.s3, "UNA");
}

TEST(LinkQueryTexts, AccessDeniedTextForEachCode) {
  struct Case {
    std::int32_t code;
    const char* text;
  };
  // The codes -1 to -4 give a text with the path in brackets. Others, such as -5, 0 and 1, give an
  // empty one.
  const Case cases[] = {
      {-1, "ACCESS DENIED: No Path (P\\x)"},
      {-2, "ACCESS DENIED: Path for FTP not allowed (P\\x)"},
      {-3, "ACCESS DENIED: Illegal root path (P\\x)"},
      {-4, "ACCESS DENIED: Illegal relative path (P\\x)"},
      {-5, ""},
      {0, ""},
      {1, ""},
  };
  for (const Case& c : cases) {
    // The form with an output argument must clear an earlier text when the code has none.
    std::string message = "old";
    AccessDeniedText(c.code, "P\\x", message);
    EXPECT_EQ(message, c.text) << c.code;
    // The form that returns the text must agree with the one that fills an argument.
    EXPECT_EQ(AccessDeniedText(c.code, "P\\x"), c.text);
  }
}
