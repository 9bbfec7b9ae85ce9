// The file-service link: its frame variant and failure handling against a
// scripted peer, and its requests, downloads and uploads against a real
// StandInServer.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"
#include "foundation/net/dBLink2.h"
#include "testsupport/ScriptedPeer.h"
#include "testsupport/StandIn.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::PeerFrame;
using testsupport::PeerReply;
using testsupport::ScriptedPeer;

namespace {

using testsupport::RandomBytes;
using testsupport::ReadFile;

// Files in a folder whose name begins with Prefix.
int FilesStartingWith(const std::string& folder, const std::string& prefix) {
  int n = 0;
  // The iterator does not descend into subfolders and throws if the folder is missing. Searching
  // backwards from position 0 can match only at the start of the name, so "Prog.bin." finds
  // leftovers of a download but not Prog.bin itself.
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
  return n;
}

// Common settings of every test: compression level 3 (the file service's
// callers log on with option 3), fixed time zone, captured traces.
class Link2Base : public ::testing::Test {
 protected:
  void SetUp() override {
    // The compression level and the language are globals shared with other tests, so they are
    // saved here and put back in TearDown.
    savedLevel_ = CurrentUser.CompressionLevel;
    savedLan_ = CurrentLan;
    CurrentUser.CompressionLevel = 3;
    SetUiBridge(&bridge);
    SetDebugErrorSink([this](const std::string& t) { errors.push_back(t); });
    SetDebugTraceSink([this](const std::string& t) { traces.push_back(t); });
  }
  void TearDown() override {
    // The sinks captured this fixture's address, so they must be removed before errors and traces
    // are destroyed.
    SetDebugErrorSink({});
    SetDebugTraceSink({});
    SetUiBridge(nullptr);
    CurrentUser.CompressionLevel = savedLevel_;
    CurrentLan = savedLan_;
  }
  // Compares whole lines, so a trace with varying numbers needs its exact text or a search of its
  // own.
  bool Traced(const std::vector<std::string>& list, const std::string& text) const {
    for (const auto& t : list)
      if (t == text) return true;
    return false;
  }

  // Pins local time to one hour ahead of UTC, with summer time from the last Sunday in March to
  // the last Sunday in October, so file dates do not depend on the machine's zone.
  testsupport::FixedTimeZone zone{"CET-1CEST,M3.5.0,M10.5.0/3"};
  testsupport::TempWorkFolder work;
  TPlainUiBridge bridge;
  std::vector<std::string> errors, traces;

 private:
  std::int32_t savedLevel_ = 1;
  std::uint16_t savedLan_ = 1;
};

// ---------------------------------------------------------------------------
// Against a scripted peer

class Link2Scripted : public Link2Base {
 protected:
  // Connects the fixture's one socket to the peer and builds a new link on it. The link works on
  // that same socket: closing the member later is noticed by the link. Tests that call this more
  // than once reopen the socket and from then on use just the newest link.
  std::unique_ptr<TLink2> Open() {
    socket.Host = "127.0.0.1";
    socket.Port = peer.Port();
    // An ASSERT would not compile here, because it returns without a value and this method must
    // return a link.
    EXPECT_TRUE(socket.Open()) << socket.LastError();
    auto link = std::make_unique<TLink2>(socket);
    // Short waits keep a test with a silent or dropped peer down to a few seconds.
    link->SocketStream->HeaderWaitMs = 2000;
    link->SocketStream->BodyWaitMs = 1000;
    link->SocketStream->DrainWaitMs = 10;
    return link;
  }

  // A server for downloads of Content with the given date, announcing
  // AnnouncedSize (Content's size when -1); block FailAt (if any) is
  // answered with a dropped connection.
  void ServeFile(const std::string& content, double date, std::int64_t announcedSize = -1, int failAt = -1) {
    // Capturing by value copies content, although the parameter is a reference. The handler runs
    // long after this method has returned, and one caller passes a temporary, so a capture by
    // reference would dangle.
    peer.SetDefault(ScriptedPeer::Serve([=](const PeerFrame& req) {
      TFieldStream in;
      in.Assign(req.body);
      TFieldStream out;
      if (req.header.Command == 65) {
        const std::int64_t size = announcedSize >= 0 ? announcedSize : static_cast<std::int64_t>(content.size());
        out.WriteBlock(&size, 8);
        // Rounds up to whole blocks of 32768 bytes: 70000 gives 102767 / 32768 = 3. The count
        // follows the real content even when a false size is announced, so a size mismatch shows
        // in the bytes received and not in the number of blocks.
        out.WriteInt32(static_cast<std::int32_t>((content.size() + 32767) / 32768));
        out.WriteDouble(date);
        return PeerReply::Of(1, out.Bytes());
      }
      if (req.header.Command == 66) {
        std::string path;
        std::int32_t block = 0, count = 0;
        in.ReadText(path);
        in.ReadInt32(block);
        in.ReadInt32(count);
        // Block numbers start at 0, so the default of -1 matches none of them.
        if (block == failAt) return PeerReply::Drop();
        // The last block is cut short by substr: for 70000 bytes, block 2 starts at 65536 and
        // holds 4464 bytes. A block number far past the end would make substr throw.
        const std::string part = content.substr(static_cast<std::size_t>(block) * 32768, 32768);
        out.WriteInt32(static_cast<std::int32_t>(part.size()));
        out.WriteBlock(part.data(), static_cast<std::int64_t>(part.size()));
        return PeerReply::Of(1, out.Bytes(), true);
      }
      return PeerReply::Of(0);
    }));
  }

  ScriptedPeer peer;
  TClientSocket socket;
};

}  // namespace

TEST_F(Link2Scripted, MessagesAreCompressedOnlyAboveOneHundredBytes) {
  auto link = Open();
  std::int32_t code = 0;
  // Request 75 forces compression; its body is the path and its NUL. The
  // header is 28 bytes, so a path of 71 characters makes a 100-byte message.
  link->ServerFileExists(std::string(71, 'a'), code);
  // One character more gives 28 + 72 + 1 = 101 bytes, the first size above the limit.
  link->ServerFileExists(std::string(72, 'a'), code);
  // Request 65 follows the level (3 here).
  std::int64_t size;
  std::int32_t blocks;
  double date;
  // This message is 28 + 100 + 1 = 129 bytes long, so its size does not stand in the way of
  // compression.
  link->GetFileInfo(std::string(100, 'b'), size, blocks, date);
  ASSERT_TRUE(peer.WaitForRequests(3));
  const auto req = peer.Requests();
  EXPECT_FALSE(req[0].wasCompressed);
  EXPECT_EQ(req[0].header.Size, 100);
  EXPECT_EQ(req[0].header.WireSize, 100);
  EXPECT_EQ(req[0].header.Compressed, 0);
  EXPECT_TRUE(req[1].wasCompressed);
  EXPECT_EQ(req[1].header.Size, 101);
  // The compressed size depends on the compressor, so the test asks only that it is smaller. For
  // the same reason the expected trace below takes its number from the recorded header.
  EXPECT_LT(req[1].header.WireSize, 101);
  EXPECT_TRUE(req[2].wasCompressed);
  for (const auto& r : req) {
    EXPECT_EQ(r.header.Fixed9, 0);
    EXPECT_EQ(r.header.Fixed10, 0);
    EXPECT_EQ(r.header.Fixed11, 0);
    EXPECT_EQ(r.header.Table, 0);
  }
  EXPECT_TRUE(Traced(traces, "TNetStream.Send: Compressed from 101 to " + std::to_string(req[1].header.WireSize)));
}

TEST_F(Link2Scripted, CompressedReplyIsTracedWithItsSizes) {
  const std::string body = std::string(5000, 'x');
  peer.SetDefault(ScriptedPeer::Serve([&](const PeerFrame&) { return PeerReply::Of(1, body, true); }));
  auto link = Open();
  EXPECT_TRUE(link->Ping());
  bool found = false;
  // The full size is known, 5000 bytes of body plus the 28-byte header, but the compressed size is
  // not. The line is therefore matched by its beginning and by the 5028, not as a whole.
  for (const auto& t : traces)
    if (t.rfind("TNetStream.Receive: Deompressed from ", 0) == 0 && t.find(" to 5028") != std::string::npos)
      found = true;
  EXPECT_TRUE(found);
}

TEST_F(Link2Scripted, DownloadFetchesEveryBlockAndSetsTheServersDate) {
  const std::string content = RandomBytes(70000, 3);
  // The 250 milliseconds show that the fraction of a second survives the transfer and the setting
  // of the file date.
  const double date = testsupport::DateTimeOf(2023, 11, 2, 14, 30, 15, 250);
  ServeFile(content, date);
  auto link = Open();
  std::int32_t code = 0;
  ASSERT_TRUE(link->DownloadFile("UPGRADE\\Prog.bin", "TMP\\Prog.bin", code));
  EXPECT_EQ(code, 1);
  const std::string local = work.file("TMP/Prog.bin");
  EXPECT_EQ(ReadFile(local), content);
  // Dates count in days, and a day has 86,400,000 milliseconds, so the tolerance is one
  // millisecond.
  EXPECT_NEAR(FileModifiedTime(local), date, 1.0 / 86400000.0);

  std::vector<std::int32_t> blocks;
  for (const auto& r : peer.Requests()) {
    // The request for the file's size and date also reached the peer and has another body layout,
    // so it is skipped.
    if (r.header.Command != 66) continue;
    TFieldStream in;
    in.Assign(r.body);
    std::string path;
    std::int32_t block = -1, count = 0;
    in.ReadText(path);
    in.ReadInt32(block);
    in.ReadInt32(count);
    EXPECT_EQ(path, "UPGRADE\\Prog.bin");
    EXPECT_EQ(count, 1);
    blocks.push_back(block);
  }
  // 70000 bytes need three blocks, each asked for once and in rising order.
  EXPECT_EQ(blocks, (std::vector<std::int32_t>{0, 1, 2}));
  // No working file named after the target with a further extension may remain once the download
  // is done.
  EXPECT_EQ(FilesStartingWith(work.file("TMP"), "Prog.bin."), 0);
}

TEST_F(Link2Scripted, FailedDownloadLeavesTheExistingFileAsItWas) {
  work.write("TMP/Prog.bin", "the good old file");
  const double date = testsupport::DateTimeOf(2023, 1, 1);
  struct Case {
    const char* name;
    // Passed to ServeFile, where -1 stands for the true size of 70000 bytes.
    std::int64_t announced;
    int failAt;
  };
  const Case cases[] = {
      {"connection drops at the second block", -1, 1},
      {"fewer bytes than announced", 80000, -1},
      {"more bytes than announced", 60000, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the peer's handler for this round. In the first case block 0 has already arrived
    // when the connection drops, so the download fails halfway; in the other two all 70000 bytes
    // can be served and the announced size is what does not fit.
    ServeFile(RandomBytes(70000, 5), date, c.announced, c.failAt);
    auto link = Open();
    std::int32_t code = 0;
    EXPECT_FALSE(link->DownloadFile("UPGRADE\\Prog.bin", "TMP\\Prog.bin", code));
    EXPECT_EQ(work.read("TMP/Prog.bin"), "the good old file");
    EXPECT_EQ(FilesStartingWith(work.file("TMP"), "Prog.bin."), 0);
  }
}

TEST_F(Link2Scripted, DownloadOfMissingOrRefusedFileFails) {
  peer.SetDefault(ScriptedPeer::Serve([](const PeerFrame& req) {
    TFieldStream in, out;
    in.Assign(req.body);
    std::string path;
    in.ReadText(path);
    // A refusal still carries a complete body of size, block count and date, all zero. What went
    // wrong is told by the Result alone.
    const std::int64_t zero = 0;
    out.WriteBlock(&zero, 8);
    out.WriteInt32(0);
    out.WriteDouble(0);
    return PeerReply::Of(path == "C:\\x" ? -3 : 0, out.Bytes());
  }));
  auto link = Open();
  // The peer does not send 7, so the checks below prove that the code was written from the reply.
  std::int32_t code = 7;
  EXPECT_FALSE(link->DownloadFile("C:\\x", "TMP\\x", code));
  EXPECT_EQ(code, -3);
  EXPECT_FALSE(link->DownloadFile("TMP\\none", "TMP\\x", code));
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(work.exists("TMP/x"));
  // Two downloads made two requests, both for the file's information.
  EXPECT_EQ(peer.RequestCount(), 2u);  // no block was asked for
}

TEST_F(Link2Scripted, DownloadBlockRefusesALengthBeyondTheBuffer) {
  peer.SetDefault(ScriptedPeer::Serve([](const PeerFrame&) {
    TFieldStream out;
    // The block announces 100 bytes, too many for the first buffer of 64 but not for the second of
    // 128.
    out.WriteInt32(100);
    out.WriteBlock(std::string(100, 'q').data(), 100);
    return PeerReply::Of(1, out.Bytes());
  }));
  auto link = Open();
  char buffer[64] = "untouched";
  std::int32_t length = 0;
  EXPECT_FALSE(link->DownloadBlock("a", 0, buffer, 64, length));
  // The length is handed back even when the block is refused, so a caller can see how much room
  // was needed.
  EXPECT_EQ(length, 100);
  EXPECT_STREQ(buffer, "untouched");
  char big[128];
  EXPECT_TRUE(link->DownloadBlock("a", 0, big, 128, length));
  EXPECT_EQ(std::string(big, 100), std::string(100, 'q'));
}

TEST_F(Link2Scripted, UploadStopsAtTheFirstRefusedOrFailedBlock) {
  work.write("TMP/up.bin", RandomBytes(70000, 9));
  int blocks = 0;
  peer.SetDefault(ScriptedPeer::Serve([&](const PeerFrame&) {
    // The counter is raised before the comparison, so the first block is accepted and the second
    // refused with -4. The file has three blocks; a request count of 2 proves the third was not
    // sent.
    return PeerReply::Of(++blocks == 2 ? -4 : 1);
  }));
  auto link = Open();
  std::int32_t code = 0;
  EXPECT_FALSE(link->UploadFile("TMP\\up.bin", "REPLICATE\\IN\\up.bin", code));
  EXPECT_EQ(code, -4);
  EXPECT_EQ(peer.RequestCount(), 2u);

  // A server that stores nothing (Result 0) does not make a good upload.
  blocks = 0;
  peer.SetDefault(ScriptedPeer::Serve([](const PeerFrame&) { return PeerReply::Of(0); }));
  auto link2 = Open();
  EXPECT_FALSE(link2->UploadFile("TMP\\up.bin", "REPLICATE\\IN\\up.bin", code));
  // Zero is not an error code, so a caller has to go by the return value and not look for a
  // negative code.
  EXPECT_EQ(code, 0);
}

TEST_F(Link2Scripted, UploadSendsNumberedBlocksWithTheFileDate) {
  // Two full blocks of 32768 bytes and a rest of 10 bytes, which makes three requests.
  const std::string content = RandomBytes(65536 + 10, 11);
  work.write("TMP/up.bin", content);
  // The date travels as a plain double, so the value read here can be compared exactly with the
  // one in each request.
  const double date = FileModifiedTime(work.file("TMP/up.bin"));
  auto link = Open();
  std::int32_t code = 0;
  ASSERT_TRUE(link->UploadFile("TMP\\up.bin", "REPLICATE\\IN\\up.bin", code));
  const auto req = peer.Requests();
  ASSERT_EQ(req.size(), 3u);
  std::string joined;
  for (std::size_t i = 0; i < req.size(); ++i) {
    TFieldStream in;
    in.Assign(req[i].body);
    std::string path;
    std::int32_t block = -1, length = -1;
    double d = 0;
    // The fields must be read in the order they were sent: path, block number, date, length, then
    // the data itself.
    ASSERT_TRUE(in.ReadText(path));
    ASSERT_TRUE(in.ReadInt32(block));
    ASSERT_TRUE(in.ReadDouble(d));
    // A failed read must stop the test here: length would stay -1, and the cast below would turn
    // it into an enormous string size.
    ASSERT_TRUE(in.ReadInt32(length));
    EXPECT_EQ(req[i].header.Command, 64);
    EXPECT_EQ(path, "REPLICATE\\IN\\up.bin");
    EXPECT_EQ(block, static_cast<std::int32_t>(i));
    EXPECT_EQ(d, date);
    std::string data(static_cast<std::size_t>(length), '\0');
    ASSERT_TRUE(in.ReadBlock(data.data(), length));
    joined += data;
  }
  EXPECT_EQ(joined, content);

  // An empty file sends nothing and succeeds; a missing one fails.
  work.write("TMP/empty.bin", "");
  EXPECT_TRUE(link->UploadFile("TMP\\empty.bin", "TMP\\empty.bin", code));
  EXPECT_FALSE(link->UploadFile("TMP\\missing.bin", "TMP\\missing.bin", code));
  // The count is still the three of the first upload, so neither the empty nor the missing file
  // caused a request.
  EXPECT_EQ(peer.RequestCount(), 3u);
}

TEST_F(Link2Scripted, FailedExchangeRunsConnectionLostWithoutEndingTheProgram) {
  peer.SetDefault(ScriptedPeer::DropAfterRequest());
  for (std::uint16_t lan : {std::uint16_t{1}, std::uint16_t{2}}) {
    SCOPED_TRACE(lan);
    CurrentLan = lan;
    // Without this, a trace from the round before could satisfy a check in this one. The errors
    // are kept, as they are looked at once after the loop.
    traces.clear();
    auto link = Open();
    int fired = 0;
    // The handler must be given this very link, and it captures local variables by reference, so
    // it is good only while this round lasts.
    link->OnConnectionLost = [&](TLink2& l) {
      EXPECT_EQ(&l, link.get());
      ++fired;
    };
    std::int32_t code = 5;
    // UploadBlock returns the server's Result, and a failed exchange yields 0, the same as a
    // server that stored nothing. LinkLostFlag tells the two apart.
    EXPECT_EQ(link->UploadBlock("TMP\\a", 0, 0, "x", 1), 0);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(link->LinkLostFlag);
    EXPECT_TRUE(Traced(traces, lan == 1 ? "SERVER ER IKKE TILGJENGELIG ELLER SVARER IKKE\r\n\r\nKontroller "
                                          "tilkobling og start programmet på nytt"
                                        : "CONNECTION WITH SERVER IS LOST.\r\n\r\nPlease check connection and "
                                          "restart the program"));
    // A call on a link already lost fails as well and overwrites the 5 in code with 0, so no stale
    // code is left for the caller.
    EXPECT_FALSE(link->DeleteServerFile("TMP\\a", code));
    EXPECT_EQ(code, 0);
    // With a handler set, losing the connection leaves the program running.
    // ClosedSocketEndsTheProgram sets no handler and sees the end of the program requested.
    EXPECT_EQ(bridge.EndProgramCount, 0);
  }
  EXPECT_TRUE(Traced(errors, "TNetStream.Receive: Error reading StreamHeader data, aborting"));
}

TEST_F(Link2Scripted, ClosedSocketEndsTheProgram) {
  auto link = Open();
  // Closed after the link was built, so the link finds its socket gone at the next request and
  // nothing reaches the peer.
  socket.Close();
  EXPECT_FALSE(link->Ping());
  EXPECT_TRUE(Traced(errors, "Connection to server lost, halting"));
  // At least one, since the test does not fix how often the end is requested.
  EXPECT_GE(bridge.EndProgramCount, 1);
  EXPECT_TRUE(link->LinkLostFlag);
  EXPECT_EQ(peer.RequestCount(), 0u);
}

TEST_F(Link2Scripted, LoginReplyEndingEarlyLeavesTheRecordAlone) {
  peer.SetDefault(ScriptedPeer::Serve([](const PeerFrame&) {
    // The reply is laid out as a text, a 16-bit number, a text, the message, the system message
    // and last the user record.
    TFieldStream out;
    out.WriteText("");
    out.WriteInt16(0);
    out.WriteText("");
    out.WriteText("Velkommen");
    out.WriteText("System");
    out.WriteBlock("abc", 3);  // not the 10,313 bytes of a user record
    return PeerReply::Of(1, out.Bytes());
  }));
  auto link = Open();
  // The 0xEE filling would reveal a partial copy: had the three bytes that did arrive been stored,
  // the comparison below would fail.
  std::vector<std::uint8_t> record(TLink2::UserRecordSize, 0xEE);
  std::string message, systemMessage;
  // Login still succeeds, because the Result is 1 and both messages came before the point where
  // the reply ends.
  EXPECT_TRUE(link->Login("ADM", "pw", "Replicate", 2, 3, record.data(), message, systemMessage));
  EXPECT_EQ(message, "Velkommen");
  EXPECT_EQ(systemMessage, "System");
  EXPECT_EQ(record, std::vector<std::uint8_t>(TLink2::UserRecordSize, 0xEE));

  const auto req = peer.Requests();
  ASSERT_EQ(req.size(), 1u);
  TFieldStream in;
  in.Assign(req[0].body);
  std::string user, password, clientText, version;
  std::int16_t lan = 0;
  std::int32_t option = 0;
  in.ReadText(user);
  in.ReadText(password);
  in.ReadInt16(lan);
  in.ReadText(clientText);
  in.ReadText(version);
  in.ReadInt32(option);
  EXPECT_EQ(user, "ADM");
  EXPECT_EQ(password, "pw");
  EXPECT_EQ(lan, 2);
  EXPECT_EQ(clientText, "Replicate");
  EXPECT_EQ(version, VersionInfo.VersionText);
  EXPECT_EQ(option, 3);
  // The option is the last field; nothing may follow it in the request.
  EXPECT_EQ(in.Remaining(), 0);
}

// ---------------------------------------------------------------------------
// Against the stand-in server

namespace {

// Runs the link against a live server and logs on before each test. The steps in SetUp build on
// each other: the server must run before the administrator can be created, and the account must
// exist before the login. A failed ASSERT there makes gtest skip the test body, so tests may rely
// on link being set.
class Link2Server : public Link2Base {
 protected:
  void SetUp() override {
    Link2Base::SetUp();
    ASSERT_TRUE(server.Start()) << server.LastError();
    ASSERT_TRUE(server.CreateFirstAdmin("ADM", "Hemmelig1")) << server.Log();
    socket.Host = "127.0.0.1";
    socket.Port = server.FilePort();
    ASSERT_TRUE(socket.Open()) << socket.LastError();
    link = std::make_unique<TLink2>(socket);
    // Login writes a whole user record through the bare pointer, so the buffer must hold
    // UserRecordSize bytes.
    std::vector<std::uint8_t> record(TLink2::UserRecordSize);
    std::string message, systemMessage;
    ASSERT_TRUE(link->Login("ADM", "Hemmelig1", "Replicate", 2, 3, record.data(), message, systemMessage))
        << message;
  }
  // Takes forward slashes, since the path is used directly on disk, while paths sent over the link
  // use backslashes.
  std::string ServerFile(const std::string& rel) const { return server.DataFolder() + "/" + rel; }

  // Members are destroyed in reverse order: first the link, then the socket it works on, and the
  // server last.
  testsupport::StandIn server;
  TClientSocket socket;
  std::unique_ptr<TLink2> link;
};

}  // namespace

TEST_F(Link2Server, UploadListRenameDownloadAndDelete) {
  const std::string content = RandomBytes(70000, 21);
  work.write("TMP/orders.edi", content);
  std::int32_t code = 0;
  ASSERT_TRUE(link->UploadFile("TMP\\orders.edi", "REPLICATE\\IN\\orders.edi", code)) << server.Log();
  EXPECT_EQ(ReadFile(ServerFile("REPLICATE/IN/orders.edi")), content);

  EXPECT_TRUE(link->ServerFileExists("REPLICATE\\IN\\orders.edi", code));
  EXPECT_EQ(code, 1);

  TStrFpList list;
  EXPECT_TRUE(link->ListDirectory("REPLICATE\\IN", "*.edi", code, list));
  EXPECT_EQ(code, 1);
  ASSERT_EQ(list.Count(), 1);
  // The line begins with the file name and goes on with further columns, so only its start is
  // compared.
  EXPECT_EQ(list.GetLineText(0).rfind("orders.edi", 0), 0u) << list.GetLineText(0);
  EXPECT_GT(list.ColumnCount(), 0);

  // The callers move an uploaded file to the UPLOADED folder.
  EXPECT_TRUE(link->RenameServerFile("REPLICATE\\IN\\orders.edi", "\\UPLOADED\\orders.edi", 0));
  // A missing file gives false with code 0, unlike a refused path, which gives a negative code.
  EXPECT_FALSE(link->ServerFileExists("REPLICATE\\IN\\orders.edi", code));
  EXPECT_EQ(code, 0);

  // The rename target was written with a leading backslash and is found here without one, so both
  // forms lead to the same place below the data folder.
  ASSERT_TRUE(link->DownloadFile("UPLOADED\\orders.edi", "TMP\\back.edi", code));
  EXPECT_EQ(work.read("TMP/back.edi"), content);
  EXPECT_NEAR(FileModifiedTime(work.file("TMP/back.edi")), FileModifiedTime(ServerFile("UPLOADED/orders.edi")),
              1.0 / 86400000.0);

  EXPECT_TRUE(link->DeleteServerFile("UPLOADED\\orders.edi", code));
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(fs::exists(ServerFile("UPLOADED/orders.edi")));
  // Deleting a file that is already gone counts as a failure.
  EXPECT_FALSE(link->DeleteServerFile("UPLOADED\\orders.edi", code));
}

TEST_F(Link2Server, RefusedPathsComeBackAsAccessDeniedCodes) {
  work.write("TMP/a.txt", "abc");
  std::int32_t code = 0;
  // A path with a drive letter is refused with -3, and one that climbs out through ".." with -4
  // below.
  EXPECT_FALSE(link->UploadFile("TMP\\a.txt", "C:\\WINDOWS\\a.txt", code));
  EXPECT_EQ(code, -3);
  EXPECT_EQ(AccessDeniedText(code, "C:\\WINDOWS\\a.txt"), "ACCESS DENIED: Illegal root path (C:\\WINDOWS\\a.txt)");

  EXPECT_FALSE(link->ServerFileExists("..\\outside.txt", code));
  EXPECT_EQ(code, -4);

  TStrFpList list;
  EXPECT_FALSE(link->ListDirectory("C:\\", "*.*", code, list));
  EXPECT_EQ(code, -3);
  // A refusal is an ordinary answer, so the link stays usable.
  EXPECT_FALSE(link->LinkLostFlag);
}

TEST_F(Link2Server, EmptyFolderListsWithItsHeader) {
  fs::create_directories(ServerFile("TMP/empty"));
  TStrFpList list;
  std::int32_t code = 0;
  EXPECT_TRUE(link->ListDirectory("TMP\\empty", "", code, list));
  EXPECT_EQ(code, 1);
  // Count covers rows alone. The columns come from the header, which is sent even when there are
  // no files.
  EXPECT_EQ(list.Count(), 0);
  EXPECT_GT(list.ColumnCount(), 0);
  // A further exchange shows that the listing was read to its end and the link is still in step.
  EXPECT_TRUE(link->Ping());
}
