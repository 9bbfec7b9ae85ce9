// Socket stream and message frame: sending, receiving (well-formed and
// malformed replies from a scripted peer on loopback), and the exchange
// with reconnect, relogin and resend.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <regex>
#include <string>
#include <vector>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/MySockets.h"
#include "testsupport/PeerStream.h"
#include "testsupport/ScriptedPeer.h"
#include "testsupport/TestSupport.h"

using testsupport::PeerFrame;
using testsupport::PeerReply;
using testsupport::ScriptedPeer;

namespace {

using testsupport::ConnectStream;
using testsupport::ReloginLink;

using testsupport::RandomBytes;

// A reconnect window that leaves its final state behind when it is freed.
struct DialogRecord {
  std::string caption;
  std::vector<std::string> lines;
  double failed = 0;
  int retries = 0;
  bool shown = false;
};

class RecordingDialog : public TDlgReconnect {
 public:
  RecordingDialog(const std::string& caption, std::vector<DialogRecord>& out)
      : TDlgReconnect(caption), out_(out) {}
  // The state is copied here because the tests look at it after the window is gone. The base part
  // is still whole while this body runs.
  ~RecordingDialog() override { out_.push_back({caption_, lines_, dFailed_, eRetries_, visible_}); }

 private:
  // Belongs to the bridge and must outlive the window, which writes to it on destruction.
  std::vector<DialogRecord>& out_;
};

class TestBridge : public TPlainUiBridge {
 public:
  // Members of this class go before its base class does, so a window that the base still held at
  // that point would write into a dead vector. A test that leaves a window open frees it itself.
  std::vector<DialogRecord> freedDialogs;
  using TUiBridge::ReconnectDialogClosed;

 protected:
  // Puts the recording window where the bridge would make its own, so the reconnect code under
  // test runs unchanged.
  std::unique_ptr<TDlgReconnect> NewReconnectDialog(const std::string& caption) override {
    return std::make_unique<RecordingDialog>(caption, freedDialogs);
  }
};

class NetStream : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLevel_ = CurrentUser.CompressionLevel;
    // At level 0 new messages go uncompressed unless a test sets the flag, which keeps sizes on
    // the wire predictable.
    CurrentUser.CompressionLevel = 0;
    SetUiBridge(&bridge);
    SetDebugErrorSink([this](const std::string& t) { errors.push_back(t); });
    SetDebugTraceSink([this](const std::string& t) { traces.push_back(t); });
    // Waits are noted and not slept, so a schedule of over a minute runs at once. The hook gets
    // the number of the wait, counted from 1, and can change the surroundings in the middle of a
    // reconnect.
    SetSleepFunction([this](std::int64_t ms) {
      sleeps.push_back(ms);
      if (onSleep) onSleep(sleeps.size());
    });
  }
  void TearDown() override {
    // The hooks are global and hold a pointer to this fixture, so they must be removed before it
    // is destroyed.
    SetSleepFunction({});
    SetDebugErrorSink({});
    SetDebugTraceSink({});
    SetUiBridge(nullptr);
    CurrentUser.CompressionLevel = savedLevel_;
  }

  bool HasError(const std::string& text) const {
    for (const auto& e : errors)
      if (e == text) return true;
    return false;
  }
  std::string AllErrors() const {
    std::string all;
    for (const auto& e : errors) all += e + "\n";
    return all;
  }

  // The time 09:41 appears in the stamps of the reconnect window's lines.
  testsupport::FixedClock clock{testsupport::DateTimeOf(2024, 5, 17, 9, 41)};
  TestBridge bridge;
  ScriptedPeer peer;
  std::vector<std::string> errors, traces;
  std::vector<std::int64_t> sleeps;
  std::function<void(std::size_t)> onSleep;

 private:
  std::int32_t savedLevel_ = 1;
};

// A raw reply frame with the given header fields.
std::string Raw(std::int32_t size, std::int32_t wireSize, std::uint8_t compressed, const std::string& body,
                std::int32_t result = 1) {
  // The sizes are taken as given and never computed from the body, so a test can make header and
  // content disagree.
  StreamHeader h;
  h.Size = size;
  h.WireSize = wireSize;
  h.Compressed = compressed;
  h.Command = 3;
  h.Result = result;
  return ScriptedPeer::RawFrame(h, body);
}

}  // namespace

// ---------------------------------------------------------------------------
// Frame layout and sending

TEST_F(NetStream, NewMessageHoldsTheHeaderBytes) {
  TNetStream m(55, true);
  m.Header.Table = 0x0102;
  m.Header.Param = -1;
  m.WriteInt16(7);
  // The 28 header bytes are part of the buffer from the start, and the 16-bit value adds two.
  ASSERT_EQ(m.Size(), 30);
  EXPECT_EQ(m.Header.Compressed, 0);  // level 0
  EXPECT_TRUE(m.ShowHourglass);
  EXPECT_TRUE(m.Reconnect);
  const auto* b = m.Memory();
  EXPECT_EQ(b[9], 0);
  EXPECT_EQ(b[10], 1);
  EXPECT_EQ(b[11], 211);
  EXPECT_EQ(b[12], 55);

  // The flag is set from the user's level when the message is constructed, so the level must be
  // changed before that.
  CurrentUser.CompressionLevel = 2;
  TNetStream c(1, false);
  EXPECT_EQ(c.Header.Compressed, 1);
  EXPECT_EQ(c.Size(), 28);
}

TEST_F(NetStream, HeaderEncodesLittleEndianAtItsOffsets) {
  StreamHeader h;
  h.Size = 0x01020304;
  h.WireSize = 40;
  h.Compressed = 1;
  h.Command = 99;
  h.Result = -3;
  h.Table = 0xFFFF;
  h.Param = 0x7F000001;
  // Size lies at 0, WireSize at 4, Compressed at 8, Command at 12, Result at 16, Table at 20 and
  // Param at 24. Result -3 is FD FF FF FF, lowest byte first. Table takes two bytes, so byte 22
  // stays 0 even when Table is FFFF.
  std::uint8_t b[28];
  h.Encode(b);
  EXPECT_EQ(b[0], 4);
  EXPECT_EQ(b[3], 1);
  EXPECT_EQ(b[4], 40);
  EXPECT_EQ(b[8], 1);
  EXPECT_EQ(b[12], 99);
  EXPECT_EQ(b[16], 0xFD);
  EXPECT_EQ(b[19], 0xFF);
  EXPECT_EQ(b[20], 0xFF);
  EXPECT_EQ(b[22], 0);
  EXPECT_EQ(b[27], 0x7F);
  const StreamHeader d = StreamHeader::Decode(b);
  EXPECT_EQ(d.Size, h.Size);
  EXPECT_EQ(d.Result, -3);
  EXPECT_EQ(d.Table, 0xFFFF);
  EXPECT_EQ(d.Param, h.Param);
}

TEST_F(NetStream, SendsUncompressedAtLevelZeroAndCompressedWhenFlaggedEvenWhenEmpty) {
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());

  TNetStream plain(3, false);
  plain.Header.Table = 12;
  plain.WriteText("hello");
  ASSERT_TRUE(plain.Send(*ss));

  TNetStream empty(20, false);
  empty.Header.Compressed = 1;  // forced by the request
  ASSERT_TRUE(empty.Send(*ss));

  TNetStream big(4, false);
  big.Header.Compressed = 1;
  const std::string body(5000, 'a');
  big.WriteBlock(body.data(), 5000);
  ASSERT_TRUE(big.Send(*ss));

  // Send does not wait for an answer, so the test must wait until the peer has read all three
  // requests before looking at them.
  ASSERT_TRUE(peer.WaitForRequests(3));
  const auto req = peer.Requests();
  EXPECT_FALSE(req[0].wasCompressed);
  // 28 header bytes, five letters and the zero byte that WriteText puts behind a text make 34.
  // Uncompressed, both sizes are the same.
  EXPECT_EQ(req[0].header.Size, 34);
  EXPECT_EQ(req[0].header.WireSize, 34);
  EXPECT_EQ(req[0].header.Table, 12);
  EXPECT_EQ(req[0].body, std::string("hello\0", 6));
  EXPECT_EQ(req[0].header.Fixed10, 1);
  EXPECT_EQ(req[0].header.Fixed11, 211);

  EXPECT_TRUE(req[1].wasCompressed);
  EXPECT_EQ(req[1].header.Size, 28);
  EXPECT_GT(req[1].header.WireSize, 28);  // an empty zlib stream still has bytes
  EXPECT_EQ(req[1].body, "");

  EXPECT_TRUE(req[2].wasCompressed);
  // Size tells the length before compression, WireSize the length sent. Less than 200 bytes for
  // 5000 equal letters shows that the body was really deflated and not only wrapped.
  EXPECT_EQ(req[2].header.Size, 5028);
  EXPECT_LT(req[2].header.WireSize, 200);
  EXPECT_EQ(req[2].body, body);
}

TEST_F(NetStream, CompressedBodyIsOneZlibStreamAtTheDefaultLevel) {
  std::string packed;
  ASSERT_TRUE(DeflateZlib("abc", packed));
  ASSERT_GE(packed.size(), 2u);
  // 78 9C is the zlib header for the default compression level.
  EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);
  EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0x9C);
  std::string back;
  EXPECT_TRUE(InflateExact(packed, 3, back));
  EXPECT_EQ(back, "abc");
  // The length must fit exactly: a stream that gives more or less than asked for fails, and so
  // does one that lacks its last checksum byte.
  EXPECT_FALSE(InflateExact(packed, 2, back));
  EXPECT_FALSE(InflateExact(packed, 4, back));
  EXPECT_FALSE(InflateExact(packed.substr(0, packed.size() - 1), 3, back));
}

TEST_F(NetStream, ShortCompressedBodiesGoAsStoredZlibStreamsAndArriveWhole) {
  // Up to kStoreBodiesUpTo bytes a body goes in stored blocks, above it
  // deflated; either way the peer inflates the body it was given.
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  // The sizes lie on both sides of the limit, including the limit itself and one byte more, where
  // a wrong comparison would show.
  const std::vector<std::size_t> sizes = {1, 10, kStoreBodiesUpTo, kStoreBodiesUpTo + 1, 3000};
  for (std::size_t size : sizes) {
    TNetStream m(4, false);
    m.Header.Compressed = 1;
    // Random bytes hardly compress, so a short body gains nothing from deflating. The size is also
    // the seed, which lets the check below make the same bytes again.
    const std::string body = RandomBytes(size, static_cast<unsigned>(size));
    m.WriteBlock(body.data(), static_cast<std::int64_t>(body.size()));
    ASSERT_TRUE(m.Send(*ss));
  }
  ASSERT_TRUE(peer.WaitForRequests(sizes.size()));
  const auto req = peer.Requests();
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    SCOPED_TRACE(sizes[i]);
    EXPECT_TRUE(req[i].wasCompressed);
    // For the body of 10 bytes Size is 38 and WireSize 49. The 11 extra bytes are the zlib header
    // (2), the head of one stored block (5) and the checksum (4).
    EXPECT_EQ(req[i].header.Size, static_cast<std::int32_t>(28 + sizes[i]));
    EXPECT_EQ(req[i].body, RandomBytes(sizes[i], static_cast<unsigned>(sizes[i])));
    // Stored: the body and 11 bytes of zlib framing.
    if (sizes[i] <= kStoreBodiesUpTo) EXPECT_EQ(req[i].header.WireSize, static_cast<std::int32_t>(28 + sizes[i] + 11));
  }
}

TEST_F(NetStream, StoredZlibStreamsInflateBackAtEverySize) {
  // Empty, one block, exactly one full block, and several blocks.
  for (std::size_t size : {std::size_t{0}, std::size_t{7}, std::size_t{65535}, std::size_t{200000}}) {
    // A stored block has a 16-bit length, so 65535 bytes are the most it can hold, and 200000
    // bytes need four blocks.
    SCOPED_TRACE(size);
    const std::string data = RandomBytes(size, 3);
    // The routine appends, so what is already in the string must survive. The four letters are cut
    // off again before inflating.
    std::string packed = "keep";
    StoreZlibAppend(data, packed);
    ASSERT_EQ(packed.substr(0, 4), "keep");
    const std::string_view stream = std::string_view(packed).substr(4);
    EXPECT_EQ(static_cast<unsigned char>(stream[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(stream[1]), 0x9C);
    std::string back;
    ASSERT_TRUE(InflateExact(stream, static_cast<std::int64_t>(size), back));
    EXPECT_EQ(back, data);
    // zlib itself reads it too.
    std::string viaZlib(size, '\0');
    // On entry this is the room in the buffer, on return the number of bytes written.
    uLongf length = static_cast<uLongf>(size);
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(viaZlib.data()), &length,
                         reinterpret_cast<const Bytef*>(stream.data()), static_cast<uLong>(stream.size())),
              Z_OK);
    EXPECT_EQ(viaZlib, data);
  }
}

// ---------------------------------------------------------------------------
// Receiving

TEST_F(NetStream, ReplyOfExactly28BytesHasAnEmptyBody) {
  peer.SetDefault(ScriptedPeer::Serve([](const PeerFrame&) { return PeerReply::Of(5); }));
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  TNetStream m(3, false);
  // The reply is received into the same object, so this text must be gone afterwards.
  m.WriteText("request");
  std::int32_t result = 0;
  ASSERT_TRUE(m.Send(*ss));
  ASSERT_TRUE(m.Receive(*ss, result));
  EXPECT_EQ(result, 5);
  EXPECT_EQ(m.Header.Result, 5);
  // Once a reply is in, the buffer holds only its body, without the 28 header bytes that a new
  // message counts.
  EXPECT_EQ(m.Size(), 0);
  std::uint8_t b;
  std::string t;
  EXPECT_FALSE(m.ReadByte(b));
  EXPECT_FALSE(m.ReadText(t));
}

TEST_F(NetStream, ReceivesPlainAndCompressedBodiesLargerThanOneChunk) {
  // The random part keeps the reply longer than one read even when compressed, and the run of
  // equal letters gives the compression something to shrink.
  const std::string body = RandomBytes(200000, 7) + std::string(100000, 'z');
  for (bool compress : {false, true}) {
    SCOPED_TRACE(compress);
    peer.SetDefault(ScriptedPeer::Serve([&](const PeerFrame& req) {
      // The result is the command plus one, so the 42 below shows that the peer really saw command
      // 41.
      return PeerReply::Of(req.header.Command + 1, body, compress);
    }));
    TClientSocket socket;
    auto ss = ConnectStream(socket, peer.Port());
    TNetStream m(41, false);
    ASSERT_TRUE(m.Transact(*ss));
    EXPECT_EQ(m.Header.Result, 42);
    EXPECT_EQ(m.Header.Compressed, compress ? 1 : 0);
    // Reading starts at the first body byte, so a caller can read fields straight away.
    EXPECT_EQ(m.Position(), 0);
    EXPECT_EQ(m.Bytes(), body);
  }
}

TEST_F(NetStream, CompressedReplyReadInStepsIsInflatedInPiecesWithProgressBetweenThem) {
  // 8 MB of list lines that compress to a few kilobytes: the whole reply is
  // there at once, and its inflating is what takes the time.
  std::string body;
  for (int i = 0; body.size() < 8u * 1024 * 1024; ++i)
    body += "Levering " + std::to_string(i % 100) + "\r" + std::to_string(i % 7) + '\0';
  peer.SetDefault(ScriptedPeer::Serve([&](const PeerFrame& req) {
    return PeerReply::Of(req.header.Command + 1, body, true);
  }));
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  TNetStream m(41, false);
  std::vector<std::pair<std::int64_t, std::int64_t>> reports;
  // Setting this callback is what makes the stream read and inflate the reply in steps.
  m.OnReceiving = [&](std::int64_t received, std::int64_t total) { reports.emplace_back(received, total); };
  ASSERT_TRUE(m.Transact(*ss)) << AllErrors();
  EXPECT_EQ(m.Header.Compressed, 1);
  EXPECT_EQ(m.Position(), 0);
  EXPECT_EQ(m.Bytes(), body);
  // Once the header was in, the user interface ran between the pieces of
  // about a megabyte each, every report telling the bytes that had arrived
  // of the whole (before it, the whole is not known yet: -1).
  std::size_t afterHeader = 0;
  for (const auto& [received, total] : reports) {
    if (total < 0) continue;
    ++afterHeader;
    EXPECT_EQ(total, m.Header.WireSize);
    EXPECT_LE(received, total);
  }
  // With under a megabyte on the wire, arriving data cannot account for a report per megabyte.
  // Eight pieces have seven gaps between them, hence at least seven reports from the inflating.
  EXPECT_LT(m.Header.WireSize, 1024 * 1024);
  EXPECT_GE(afterHeader, 7u);
}

TEST_F(NetStream, BrokenCompressedReplyReadInStepsFailsAndLeavesTheLinkInStep) {
  // A zlib header, then bytes that are no deflate data; the next request
  // gets its own reply whole.
  std::string broken = "\x78\x9C";
  broken += std::string(200000, '\xFF');
  int n = 0;
  peer.SetDefault(ScriptedPeer::Serve([&](const PeerFrame&) {
    // WireSize is 28 + 200002 = 200030 and matches what is sent; only the content is bad. The rest
    // of the body must be read even though inflating fails early, or it would be taken for the
    // next reply's header.
    if (n++ == 0) return PeerReply::Raw(Raw(28 + 1000000, 28 + static_cast<std::int32_t>(broken.size()), 1, broken));
    return PeerReply::Of(9, "ok", true);
  }));
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  TNetStream m(3, false);
  // The callback may do nothing; its presence alone selects reading in steps.
  m.OnReceiving = [](std::int64_t, std::int64_t) {};
  EXPECT_FALSE(m.Transact(*ss));
  EXPECT_EQ(m.Size(), 0);
  EXPECT_TRUE(HasError("TNEtStream.Receive: Error decompressing " + std::to_string(28 + broken.size()) +
                      " to 1000028, aborting"))
      << AllErrors();

  TNetStream next(3, false);
  next.OnReceiving = [](std::int64_t, std::int64_t) {};
  ASSERT_TRUE(next.Transact(*ss)) << AllErrors();
  EXPECT_EQ(next.Header.Result, 9);
  EXPECT_EQ(next.Bytes(), "ok");
}

TEST_F(NetStream, ReplyLongerThanAnnouncedIsDrainedAndFails) {
  // 100 bytes more than WireSize says (38 announced, 138 sent), then a good reply to the next request.
  int n = 0;
  peer.SetDefault(ScriptedPeer::Serve([&](const PeerFrame&) {
    if (n++ == 0) return PeerReply::Raw(Raw(28 + 10, 28 + 10, 0, std::string(110, 'x')));
    return PeerReply::Of(9, "ok");
  }));
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  TNetStream m(3, false);
  std::int32_t result = 0;
  // Send and Receive are called one by one and not through Transact, so the result argument can be
  // examined after the failure.
  ASSERT_TRUE(m.Send(*ss));
  EXPECT_FALSE(m.Receive(*ss, result));
  EXPECT_EQ(result, 1);  // the header's Result reaches the caller even so
  EXPECT_TRUE(HasError("TNEtStream.Receive:ERROR, too much data, received 138, expected 38, flushing and aborting"))
      << AllErrors();

  // Nothing of the surplus is left on the connection.
  TNetStream next(3, false);
  // Uses the same connection: a leftover "x" would be read as part of this reply's header and
  // spoil it.
  ASSERT_TRUE(next.Transact(*ss));
  EXPECT_EQ(next.Header.Result, 9);
}

TEST_F(NetStream, SurplusBehindAReplyWithoutBodyIsDrainedAndFails) {
  // A 28-byte reply with 20 bytes behind it; those bytes belong to no reply
  // and must not be read as the next one.
  int n = 0;
  peer.SetDefault(ScriptedPeer::Serve([&](const PeerFrame&) {
    if (n++ == 0) return PeerReply::Raw(Raw(28, 28, 0, std::string(20, 'x')));
    return PeerReply::Of(9, "ok");
  }));
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  // A short wait for further surplus keeps the test quick.
  ss->DrainWaitMs = 20;
  TNetStream m(3, false);
  EXPECT_FALSE(m.Transact(*ss));
  EXPECT_TRUE(HasError("TNEtStream.Receive:ERROR, too much data, received 48, expected 28, flushing and aborting"))
      << AllErrors();

  TNetStream next(3, false);
  ASSERT_TRUE(next.Transact(*ss));
  EXPECT_EQ(next.Header.Result, 9);
  EXPECT_EQ(next.Bytes(), "ok");
}

TEST_F(NetStream, BodyArrivingInPartsSlowerThanTheHeaderWaitIsReadWhole) {
  // The header wait is short; the body's parts come further apart than
  // that, so the wait of the header read must not cut the body's reads.
  const std::string body = RandomBytes(3000, 11);
  peer.SetDefault([&](testsupport::PeerConnection& c) {
    PeerFrame req;
    if (!c.ReadRequest(req)) return;
    const std::string frame = ScriptedPeer::ReplyFrame(req.header.Command, 1, body);
    // The frame is 3028 bytes, so it goes in four parts. The first holds the header and 972 body
    // bytes, and the others follow 150 ms apart.
    for (std::size_t at = 0; at < frame.size(); at += 1000) {
      if (!c.SendRaw(std::string_view(frame).substr(at, 1000))) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
  });
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  // Shorter than the 150 ms between the parts. If this limit still held during the body, the
  // second part would come too late.
  ss->HeaderWaitMs = 100;
  TNetStream m(3, false);
  ASSERT_TRUE(m.Transact(*ss)) << AllErrors();
  EXPECT_EQ(m.Bytes(), body);
}

TEST_F(NetStream, SurplusBehindAnExactChunkIsDetectedToo) {
  // The announced body is exactly one 32 KB read; the surplus comes after it.
  const std::string body(32768, 'b');
  peer.SetDefault(ScriptedPeer::Serve([&](const PeerFrame&) {
    // The last read is satisfied exactly and shows nothing unusual, so the surplus is found only
    // if the stream looks for more data after the body is complete.
    return PeerReply::Raw(Raw(28 + 32768, 28 + 32768, 0, body + std::string(100, 'x')));
  }));
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  TNetStream m(3, false);
  EXPECT_FALSE(m.Transact(*ss));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("too much data"), std::string::npos) << AllErrors();
}

TEST_F(NetStream, ReplyCutShortFailsAfterTheReadLimit) {
  // WireSize promises 1,000 body bytes; 10 arrive and the peer closes.
  peer.SetDefault([](testsupport::PeerConnection& c) {
    PeerFrame req;
    if (!c.ReadRequest(req)) return;
    c.SendRaw(Raw(1028, 1028, 0, std::string(10, 'x')));
    // Once the peer has closed, a read returns zero bytes at once instead of waiting, so no time
    // limit would end the loop. The count of reads does.
    c.Close();
  });
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  TNetStream m(3, false);
  EXPECT_FALSE(m.Transact(*ss));
  EXPECT_TRUE(HasError("TNEtStream.Receive: Loopcount exceeded 10000, aborting")) << AllErrors();
  // The ten bytes that did arrive are not left for the caller to read as a reply.
  EXPECT_EQ(m.Size(), 0);
}

TEST_F(NetStream, DroppedConnectionFailsTheHeaderRead) {
  peer.SetDefault(ScriptedPeer::DropAfterRequest());
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  TNetStream m(3, false);
  EXPECT_FALSE(m.Transact(*ss));
  // A closed connection is told from a silent one: here a read took place and gave 0 bytes, while
  // a peer that stays quiet ends in the waiting error.
  EXPECT_TRUE(HasError("TNetStream.Receive: Error reading 0 which should be StreamHeader data 28, aborting"))
      << AllErrors();
}

TEST_F(NetStream, ShortHeaderIsReportedWithItsCount) {
  peer.SetDefault([](testsupport::PeerConnection& c) {
    PeerFrame req;
    if (!c.ReadRequest(req)) return;
    // Ten bytes are too few for a header, so none of them may be taken as header fields.
    c.SendRaw(std::string(10, '\1'));
    c.Close();
  });
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  TNetStream m(3, false);
  EXPECT_FALSE(m.Transact(*ss));
  EXPECT_TRUE(HasError("TNetStream.Receive: Error reading 10 which should be StreamHeader data 28, aborting"))
      << AllErrors();
}

TEST_F(NetStream, WaitsForHeaderAndBodyRunOut) {
  peer.SetDefault(ScriptedPeer::Serve([](const PeerFrame&) { return PeerReply::NoAnswer(); }));
  TClientSocket s1;
  auto ss1 = ConnectStream(s1, peer.Port());
  // The peer keeps the connection open without answering, so only this limit ends the wait.
  ss1->HeaderWaitMs = 50;
  TNetStream m(3, false);
  EXPECT_FALSE(m.Transact(*ss1));
  EXPECT_TRUE(HasError("TNEtStream.Receive: Error waiting for StreamHeader data, aborting")) << AllErrors();

  // The second half checks its own report, which must not be confused with the first one's.
  errors.clear();
  peer.SetDefault(ScriptedPeer::Serve(
      [](const PeerFrame&) { return PeerReply::Raw(Raw(100, 100, 0, "")); }));  // header only
  TClientSocket s2;
  // A new connection, since the first is still tied to the request that was never answered.
  auto ss2 = ConnectStream(s2, peer.Port());
  ss2->BodyWaitMs = 50;
  std::int32_t result = 0;
  TNetStream m2(3, false);
  ASSERT_TRUE(m2.Send(*ss2));
  EXPECT_FALSE(m2.Receive(*ss2, result));
  // The header arrived, so its result is handed over although the 72 promised body bytes never
  // came.
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(HasError("TNEtStream.Receive: Error waiting for data, aborting")) << AllErrors();
}

TEST_F(NetStream, MalformedHeadersFailWithoutHarm) {
  std::string packed;
  // A valid stream of 50 letters, whose correct Size would be 78. The cases with 88 and 68 differ
  // from the content by ten in either direction.
  DeflateZlib(std::string(50, 'q'), packed);
  struct Case {
    const char* name;
    std::string frame;
    const char* error;  // start of the expected trace text
  };
  // Size is checked with compressed bodies, where it sets how much to inflate. A value beyond the
  // limit is refused as such and not first tried as a buffer size.
  const std::vector<Case> cases = {
      {"negative WireSize", Raw(28, -5, 0, ""), "TNEtStream.Receive: Invalid WireSize -5"},
      {"WireSize below the header", Raw(28, 27, 0, ""), "TNEtStream.Receive: Invalid WireSize 27"},
      {"WireSize beyond the limit", Raw(28, kMaxMessageSize + 1, 0, ""), "TNEtStream.Receive: Invalid WireSize"},
      {"negative Size of a compressed body", Raw(-1, 28 + static_cast<int>(packed.size()), 1, packed),
       "TNEtStream.Receive: Invalid Size -1"},
      {"Size below the header", Raw(20, 28 + static_cast<int>(packed.size()), 1, packed),
       "TNEtStream.Receive: Invalid Size 20"},
      {"Size beyond the limit", Raw(2147483647, 28 + static_cast<int>(packed.size()), 1, packed),
       "TNEtStream.Receive: Invalid Size"},
      {"inflates to less than Size", Raw(28 + 60, 28 + static_cast<int>(packed.size()), 1, packed),
       "TNEtStream.Receive: Error decompressing"},
      {"inflates to more than Size", Raw(28 + 40, 28 + static_cast<int>(packed.size()), 1, packed),
       "TNEtStream.Receive: Error decompressing"},
      {"not a zlib stream", Raw(28 + 50, 28 + 50, 1, std::string(50, 'q')), "TNEtStream.Receive: Error decompressing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    const std::string frame = c.frame;
    peer.SetDefault(ScriptedPeer::Serve([frame](const PeerFrame&) { return PeerReply::Raw(frame); }));
    TClientSocket socket;
    auto ss = ConnectStream(socket, peer.Port());
    ss->DrainWaitMs = 20;
    TNetStream m(3, false);
    EXPECT_FALSE(m.Transact(*ss));
    ASSERT_FALSE(errors.empty());
    // Searching backwards from position 0 can match only there, so this asks whether the last
    // report starts with the expected text. The numbers behind it may differ.
    EXPECT_EQ(errors.back().rfind(c.error, 0), 0u) << AllErrors();
    EXPECT_EQ(m.Size(), 0);
  }
}

TEST_F(NetStream, SocketStreamStampsLastActivity) {
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  // Connecting alone does not count as activity; the first exchange sets the time.
  EXPECT_EQ(ss->LastActivity, 0);
  const double t = testsupport::DateTimeOf(2024, 5, 17, 10, 0);
  clock.set(t);
  TNetStream m(3, false);
  ASSERT_TRUE(m.Transact(*ss));
  EXPECT_EQ(ss->LastActivity, t);
}

TEST_F(NetStream, UnreachableServerFailsTheConnect) {
  // The port must be read while the peer still listens. Closing the listener afterwards leaves a
  // port where the connection is refused.
  TClientSocket socket("127.0.0.1", peer.Port());
  peer.CloseListener();
  EXPECT_FALSE(socket.Open());
  EXPECT_FALSE(socket.Connected());
  EXPECT_FALSE(socket.LastError().empty());
}

// ---------------------------------------------------------------------------
// Transact

TEST_F(NetStream, TransactShowsTheHourglassAndClearsBusy) {
  peer.SetDefault(ScriptedPeer::Serve([](const PeerFrame& r) {
    return PeerReply::Of(r.header.Command == 3 ? 1 : 0, std::string("hi\0", 3));
  }));
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  TNetStream m(3, true);
  ASSERT_TRUE(m.Transact(*ss));
  EXPECT_FALSE(ss->Busy);
  EXPECT_EQ(bridge.HourglassShownCount, 1);
  // The depth is back at 0, so showing and hiding were paired. The count of 1 above proves that
  // the hourglass was shown at all.
  EXPECT_EQ(bridge.HourglassDepth, 0);
  std::string t;
  EXPECT_TRUE(m.ReadText(t));
  EXPECT_EQ(t, "hi");

  // The same exchange on the same connection; the count stays at 1 because the message asked for
  // no hourglass.
  TNetStream quiet(3, true);
  quiet.ShowHourglass = false;
  ASSERT_TRUE(quiet.Transact(*ss));
  EXPECT_EQ(bridge.HourglassShownCount, 1);
}

TEST_F(NetStream, TransactWithoutReconnectTriesOnce) {
  peer.SetDefault(ScriptedPeer::DropAfterRequest());
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  ReloginLink link(*ss);
  // A link that could log in again is present, so it is the message's own Reconnect setting that
  // prevents a second attempt.
  ss->Link = &link;
  TNetStream m(1, false);
  EXPECT_FALSE(m.Transact(*ss));
  EXPECT_EQ(peer.RequestCount(), 1u);
  EXPECT_EQ(link.disconnected, 0);
  EXPECT_TRUE(sleeps.empty());
  EXPECT_EQ(bridge.ReconnectDialog(), nullptr);
}

TEST_F(NetStream, WithoutSavedPasswordTheRequestIsResentAtOnceAFewTimes) {
  // Each request is read and then left unanswered by a dropped connection;
  // the socket is not reopened, so the resends fail at once.
  peer.SetDefault(ScriptedPeer::Serve([](const PeerFrame&) { return PeerReply::Raw(Raw(28, 20, 0, "")); }));
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  // Each failed reply is followed by a drain, so a short wait keeps the repeated attempts quick.
  ss->DrainWaitMs = 10;
  ReloginLink link(*ss);
  // Without a saved password no new login is possible, so the stream neither disconnects nor waits
  // but only sends the request again a fixed number of times.
  link.savedPassword = false;
  ss->Link = &link;
  TNetStream m(3, true);
  m.WriteText("same request");
  EXPECT_FALSE(m.Transact(*ss));
  ASSERT_TRUE(peer.WaitForRequests(1 + TNetStream::kImmediateResends));
  const auto req = peer.Requests();
  ASSERT_EQ(req.size(), static_cast<std::size_t>(1 + TNetStream::kImmediateResends));
  // The object also serves for receiving, so the request's bytes must be kept and put back before
  // each resend. Every copy has to equal the first.
  for (const auto& r : req) {
    EXPECT_EQ(r.header.Command, 3);
    EXPECT_EQ(r.body, std::string("same request\0", 13));
  }
  EXPECT_EQ(link.disconnected, 0);
  EXPECT_TRUE(sleeps.empty());
  EXPECT_EQ(bridge.ReconnectDialog(), nullptr);
  EXPECT_FALSE(ss->Busy);
}

TEST_F(NetStream, ReconnectScheduleReloginAndResendOfTheSameRequest) {
  // First connection: the request is read and the connection dropped; the
  // server is then away (connections refused) until the fifth wait.
  peer.Then(ScriptedPeer::DropAfterRequest());
  // Command 1 is the login that the link sends after reconnecting. The other requests get the
  // compressed reply.
  peer.SetDefault(ScriptedPeer::Serve([](const PeerFrame& r) {
    if (r.header.Command == 1) return PeerReply::Of(1, std::string("welcome\0", 8));
    return PeerReply::Of(77, std::string("reply\0", 6), true);
  }));
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  ReloginLink link(*ss);
  ss->Link = &link;
  // The listener closes when the link reports the disconnection, so the attempts after the first
  // four waits are refused.
  link.onDisconnected = [&] { peer.CloseListener(); };
  onSleep = [&](std::size_t n) {
    // The server returns during the fifth wait, so the attempt right after it succeeds and no
    // sixth wait follows.
    if (n == 5) peer.Reopen();
  };

  TNetStream m(4, true);
  m.Header.Table = 9;
  m.WriteInt32(1234);
  ASSERT_TRUE(m.Transact(*ss));
  EXPECT_EQ(m.Header.Result, 77);
  std::string t;
  EXPECT_TRUE(m.ReadText(t));
  EXPECT_EQ(t, "reply");

  EXPECT_EQ(sleeps, (std::vector<std::int64_t>{1000, 10000, 20000, 25000, 25000}));
  EXPECT_EQ(link.disconnected, 1);
  EXPECT_EQ(link.relogins, 1);
  EXPECT_EQ(link.connected, 1);
  EXPECT_FALSE(ss->Busy);
  EXPECT_EQ(bridge.HourglassDepth, 0);

  // The request went out twice, the same both times, with the login between.
  const auto req = peer.Requests();
  // Refused connections carry no request, so the peer sees only the first try, the login and the
  // resend.
  ASSERT_EQ(req.size(), 3u);
  EXPECT_EQ(req[0].header.Command, 4);
  EXPECT_EQ(req[1].header.Command, 1);
  EXPECT_EQ(req[2].header.Command, 4);
  EXPECT_EQ(req[2].header.Table, 9);
  EXPECT_EQ(req[2].body, req[0].body);

  // The window was shown, counted five attempts and was freed after the
  // relogin; its lines are newest first, stamped hh:nn.
  EXPECT_EQ(bridge.ReconnectDialog(), nullptr);
  ASSERT_EQ(bridge.freedDialogs.size(), 1u);
  const auto& d = bridge.freedDialogs[0];
  EXPECT_EQ(d.caption, "Reconnect to server...");
  EXPECT_TRUE(d.shown);
  EXPECT_EQ(d.failed, testsupport::DateTimeOf(2024, 5, 17, 9, 41));
  EXPECT_EQ(d.retries, 5);
  // Five waiting lines, one for each attempt, then the connection and the login make seven.
  // Reading from the end gives the order of events.
  const std::vector<std::string> lines = {
      "09:41 Relogin ok",           "09:41 Socket connected",     "09:41 Retry in 25 seconds",
      "09:41 Retry in 25 seconds",  "09:41 Retry in 20 seconds",  "09:41 Retry in 10 seconds",
      "09:41 Retry in 1 seconds"};
  EXPECT_EQ(d.lines, lines);
}

TEST_F(NetStream, RefusedReloginIsRetriedWithTheNextWait) {
  int logins = 0;
  peer.Then(ScriptedPeer::DropAfterRequest());
  peer.SetDefault(ScriptedPeer::Serve([&](const PeerFrame& r) {
    // The first login is refused and the second accepted, both on connections that open without
    // trouble. The retry therefore comes from the login and not from the socket.
    if (r.header.Command == 1) {
      if (++logins == 1) return PeerReply::Of(0, std::string("Wrong password\0", 15));
      return PeerReply::Of(1);
    }
    return PeerReply::Of(5);
  }));
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  ReloginLink link(*ss);
  ss->Link = &link;
  TNetStream m(4, true);
  ASSERT_TRUE(m.Transact(*ss));
  EXPECT_EQ(m.Header.Result, 5);
  // The refused login uses up an attempt, so the schedule goes on with 10 seconds and does not
  // start again at 1.
  EXPECT_EQ(sleeps, (std::vector<std::int64_t>{1000, 10000}));
  ASSERT_EQ(bridge.freedDialogs.size(), 1u);
  // Newest first, the lines are: login ok, connected, retry in 10, login failed, connected, retry
  // in 1. The failure is therefore at index 3.
  EXPECT_EQ(bridge.freedDialogs[0].lines[3], "09:41 Relogin failed");
}

TEST_F(NetStream, ReloginRefusedWithNewVersionEndsTheProgram) {
  peer.Then(ScriptedPeer::DropAfterRequest());
  peer.SetDefault(ScriptedPeer::Serve([](const PeerFrame&) {
    // A refusal text that begins with NEWVER tells that the server runs a newer version. Trying
    // again would not help, so the retries end.
    return PeerReply::Of(0, std::string("NEWVER 3.703\0", 13));
  }));
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  ReloginLink link(*ss);
  ss->Link = &link;
  TNetStream m(4, true);
  EXPECT_FALSE(m.Transact(*ss));
  // The test bridge counts the request to end the program, so the test itself goes on running.
  EXPECT_EQ(bridge.EndProgramCount, 1);
  // The window stays open to show the user the reason. The test must stop here if it is missing,
  // because the next line uses the pointer.
  ASSERT_NE(bridge.ReconnectDialog(), nullptr);
  EXPECT_EQ(bridge.ReconnectDialog()->Lines().front(),
            "09:41 Server has newer version, restart manually for upgrade");
  EXPECT_EQ(link.connected, 0);
  EXPECT_FALSE(ss->Busy);
  EXPECT_EQ(bridge.HourglassDepth, 0);
  // Frees the window while the vector it writes to still exists.
  bridge.FreeReconnectDialog();
}

TEST_F(NetStream, ClosingTheReconnectWindowEndsTheRetries) {
  peer.Then(ScriptedPeer::DropAfterRequest());
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  ReloginLink link(*ss);
  ss->Link = &link;
  link.onDisconnected = [&] { peer.CloseListener(); };
  onSleep = [&](std::size_t n) {
    // Closing the window during the third wait must take effect when that wait ends: no further
    // connection is tried, which is why the peer counts just one.
    if (n == 3) bridge.ReconnectDialogClosed();  // the user closes the window
  };
  TNetStream m(4, true);
  EXPECT_FALSE(m.Transact(*ss));
  EXPECT_EQ(sleeps, (std::vector<std::int64_t>{1000, 10000, 20000}));
  EXPECT_EQ(link.relogins, 0);
  EXPECT_EQ(peer.Connections(), 1);
  EXPECT_FALSE(ss->Busy);
}

TEST_F(NetStream, RequestWhileAnotherIsInFlightIsRefusedWithoutTouchingTheSocket) {
  // A timer fires during the reconnect wait and starts a second request on
  // the same link: it must fail at once, the first one then completes.
  peer.Then(ScriptedPeer::DropAfterRequest());
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  ReloginLink link(*ss);
  ss->Link = &link;
  // Starts as true, so the check below fails if the inner request never ran.
  bool innerResult = true, innerRefused = false;
  std::size_t requestsAtInner = 0;
  onSleep = [&](std::size_t n) {
    // Only the first wait starts the second request. It runs inside the outer Transact, on the
    // same thread, so waiting for the link to become free would never end.
    if (n != 1) return;
    requestsAtInner = peer.RequestCount();
    TNetStream timer(99, true);
    innerResult = timer.Transact(*ss);
    // The flag lets a caller tell a refusal from a failed exchange.
    innerRefused = timer.RefusedBusy;
  };
  TNetStream m(4, true);
  ASSERT_TRUE(m.Transact(*ss));
  EXPECT_FALSE(innerResult);
  EXPECT_TRUE(innerRefused);
  EXPECT_TRUE(HasError("TNetStream.Transact: request 99 refused, another request is running on the link"))
      << AllErrors();
  // No request 99 reached the server.
  for (const auto& r : peer.Requests()) EXPECT_NE(r.header.Command, 99);
  EXPECT_EQ(requestsAtInner, 1u);
  EXPECT_FALSE(ss->Busy);
}

TEST_F(NetStream, BusyStreamRefusesAtOnce) {
  TClientSocket socket;
  auto ss = ConnectStream(socket, peer.Port());
  // Set by hand to stand for a request in progress. Transact may clear the mark only when it set
  // it itself.
  ss->Busy = true;
  TNetStream m(3, true);
  EXPECT_FALSE(m.Transact(*ss));
  EXPECT_TRUE(m.RefusedBusy);
  EXPECT_TRUE(ss->Busy);  // still the other request's
  EXPECT_EQ(bridge.HourglassShownCount, 0);
  // Waits 100 ms for a request that must not come; an immediate look could miss one still on its
  // way.
  EXPECT_FALSE(peer.WaitForRequests(1, 100));
}

// ---------------------------------------------------------------------------
// Helpers

TEST(NetStreamHelpers, SwapBytes32ReversesTheBytes) {
  EXPECT_EQ(SwapBytes32(0x01020304u), 0x04030201u);
  EXPECT_EQ(SwapBytes32(0xFF000000u), 0x000000FFu);
  // Applying it twice gives the original value, so one routine serves both directions.
  EXPECT_EQ(SwapBytes32(SwapBytes32(0xCAFEBABEu)), 0xCAFEBABEu);
}

TEST(NetStreamHelpers, ReconnectWaits) {
  // Attempts count from 1. From the fourth on the wait stays at 25 seconds.
  const int expected[] = {1, 10, 20, 25, 25, 25};
  for (int attempt = 1; attempt <= 6; ++attempt)
    EXPECT_EQ(TNetStream::ReconnectWaitSeconds(attempt), expected[attempt - 1]);
}

TEST(NetStreamHelpers, LocalIpIsDottedTextOrTheNoAddressText) {
  const std::string ip = GetLocalIP();
  // A machine may have no address, so both answers are accepted. The pattern checks only the form,
  // not that each number is at most 255.
  EXPECT_TRUE(ip == "No. IP Address" || std::regex_match(ip, std::regex(R"(\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})")))
      << ip;
}
