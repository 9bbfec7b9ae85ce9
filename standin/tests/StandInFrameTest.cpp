/*
 * Checks message framing at two levels: first the frame functions on byte strings in memory, then
 * a running server reached over loopback. One helper builds the headers for good and broken frames
 * alike, since it takes whatever sizes, flag and command a test gives it. The server tests log in
 * through the fixture's administrator. They show that bad bytes end one connection while another
 * keeps working, and that parallel writers all get their records stored.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "standin/Frames.h"
#include "standin/tests/StandInFixture.h"

namespace {

// Both sizes count the 28 header bytes and are written as given, without a check against a body:
// "abc" needs 31 in each.
std::string HeaderBytes(std::int32_t size, std::int32_t wireSize, std::uint8_t compressed,
                        std::int32_t command) {
  StreamHeader h;
  h.Size = size;
  h.WireSize = wireSize;
  h.Compressed = compressed;
  h.Command = command;
  std::string b(28, '\0');
  h.Encode(reinterpret_cast<std::uint8_t*>(b.data()));
  return b;
}

TEST(StandInFrames, TakesWholeFramesAndRefusesMalformedOnes) {
  StreamHeader h;
  std::string body, why;
  std::size_t used = 0;
  // Plain, compressed, and cut short.
  std::string plain = HeaderBytes(31, 31, 0, 99) + "abc";
  // The bytes of "next" belong to a following frame, so used must stop at 31 for a caller to know
  // where that one starts.
  EXPECT_EQ(TakeRequestFrame(plain + "next", kMaxRequestBytes, h, body, used, why),
            TFrameStatus::Complete);
  EXPECT_EQ(body, "abc");
  EXPECT_EQ(used, 31u);
  // With 30 of 31 bytes the frame is still good so far, so the answer differs from the one for
  // malformed input.
  EXPECT_EQ(TakeRequestFrame(plain.substr(0, 30), kMaxRequestBytes, h, body, used, why),
            TFrameStatus::Incomplete);
  std::string packed;
  ASSERT_TRUE(DeflateZlib(std::string(1000, 'z'), packed));
  // When compressed the two sizes part: Size is 28 + 1000 inflated bytes, WireSize is 28 plus the
  // packed length.
  std::string comp = HeaderBytes(1028, static_cast<std::int32_t>(28 + packed.size()), 1, 3) + packed;
  EXPECT_EQ(TakeRequestFrame(comp, kMaxRequestBytes, h, body, used, why), TFrameStatus::Complete);
  EXPECT_EQ(body, std::string(1000, 'z'));

  struct TCase {
    std::string frame;
    const char* what;
  };
  // The oversized case holds only a header, so it must be refused from the announced size, without
  // waiting for the body. The 2000 case promises 1972 body bytes, but packed inflates to 1000.
  const TCase bad[] = {
      {HeaderBytes(28, 27, 0, 1), "wire size below the header"},
      {HeaderBytes(28, 100 * 1024 * 1024, 0, 1), "oversized"},
      {HeaderBytes(28, -5, 0, 1), "negative"},
      {HeaderBytes(28, 28, 2, 1), "compressed flag 2"},
      {HeaderBytes(2000, static_cast<std::int32_t>(28 + packed.size()), 1, 3) + packed,
       "inflates to another size"},
      {HeaderBytes(100 * 1024 * 1024, static_cast<std::int32_t>(28 + packed.size()), 1, 3) + packed,
       "announces an oversized body"},
      {HeaderBytes(40, 40, 1, 3) + "not zlib at!", "not a zlib stream"},
      {HeaderBytes(40, 28, 1, 3), "compressed without body"},
  };
  for (const auto& b : bad)
    EXPECT_EQ(TakeRequestFrame(b.frame, kMaxRequestBytes, h, body, used, why),
              TFrameStatus::Malformed)
        << b.what;
}

TEST(StandInFrames, RepliesEchoTheRequestAndCompressLikeIt) {
  StreamHeader req;
  req.Command = 13;
  req.Table = 7;
  req.Param = 9;
  req.Compressed = 1;
  const std::string body(500, 'q');
  std::string frame = EncodeReplyFrame(req, TServiceKind::Main, 4, body);
  StreamHeader h = StreamHeader::Decode(reinterpret_cast<const std::uint8_t*>(frame.data()));
  EXPECT_EQ(h.Command, 13);
  EXPECT_EQ(h.Result, 4);
  EXPECT_EQ(h.Table, 7);
  EXPECT_EQ(h.Param, 9);
  EXPECT_EQ(h.Compressed, 1);
  EXPECT_EQ(h.Size, 528);
  EXPECT_EQ(h.WireSize, static_cast<std::int32_t>(frame.size()));
  EXPECT_EQ(h.Fixed10, 1);
  EXPECT_EQ(h.Fixed11, 211);
  std::string inflated;
  // The compressed body starts after the 28 header bytes and must inflate to exactly 500, which is
  // Size less the header.
  ASSERT_TRUE(InflateExact(std::string_view(frame).substr(28), 500, inflated));
  EXPECT_EQ(inflated, body);
  // The file service: fixed bytes 0, compressed only above 100 bytes.
  frame = EncodeReplyFrame(req, TServiceKind::Files, 1, "short");
  h = StreamHeader::Decode(reinterpret_cast<const std::uint8_t*>(frame.data()));
  EXPECT_EQ(h.Compressed, 0);
  EXPECT_EQ(h.Fixed10, 0);
  EXPECT_EQ(h.Fixed11, 0);
  EXPECT_EQ(frame.substr(28), "short");
  req.Compressed = 0;
  frame = EncodeReplyFrame(req, TServiceKind::Main, 1, body);
  EXPECT_EQ(frame.size(), 528u);
}

TEST_F(StandInServerTest, AMalformedFrameClosesOnlyItsConnection) {
  auto good = Client();
  struct TCase {
    std::string bytes;
    const char* what;
  };
  const TCase cases[] = {
      {HeaderBytes(28, 200 * 1024 * 1024, 0, 4), "oversized"},
      {HeaderBytes(28, 10, 0, 4), "too short"},
      {HeaderBytes(60, 40, 1, 4) + "garbage!garbage!", "not zlib"},
      {HeaderBytes(28, 28, 7, 4), "bad compressed flag"},
  };
  for (const auto& k : cases) {
    // Logging in first ties the closing to the bad bytes and not to a missing login.
    TStandInTestClient bad(server.Port());
    ASSERT_TRUE(bad.Connected());
    ASSERT_TRUE(bad.Login("admin", "secret1"));
    ASSERT_TRUE(bad.SendRaw(k.bytes)) << k.what;
    EXPECT_TRUE(bad.ClosedByServer()) << k.what;
    // The other client goes on.
    ASSERT_TRUE(good->Request(99, 0, nullptr)) << k.what;
    EXPECT_EQ(good->Result, 1);
  }
  // A header cut off when the client goes away.
  {
    TStandInTestClient bad(server.Port());
    ASSERT_TRUE(bad.SendRaw(HeaderBytes(100, 100, 0, 4).substr(0, 10)));
  }
  std::string rec;
  EXPECT_TRUE(good->Read(good->TableNo("USER"), 1, 0, rec, static_cast<std::int32_t>(UserRecordSize)));
  const std::string log = server.Log();
  EXPECT_NE(log.find("malformed frame"), std::string::npos) << log;
  // The server still takes new connections.
  auto again = Client();
  EXPECT_TRUE(again->Request(99, 0, nullptr));
}

TEST_F(StandInServerTest, AnswersManyClientsAtOnce) {
  std::vector<std::thread> threads;
  std::atomic<int> ok{0};
  const std::uint16_t port = server.Port();
  for (int t = 0; t < 6; ++t) {
    // t is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, t] {
      TStandInTestClient c(port);
      if (!c.Login("admin", "secret1")) return;
      const std::int32_t table = c.TableNo("Palle");
      bool all = true;
      for (int i = 0; i < 20; ++i) {
        std::string rec = NewRecord(1112);
        rec[60] = static_cast<char>(t);
        all = all && c.Write(table, rec, 1);
      }
      if (all) ++ok;
    });
  }
  // The threads use ok and port by reference, so they must end before ok is read and before the
  // locals go.
  for (auto& th : threads) th.join();
  EXPECT_EQ(ok, 6);
  auto c = Client();
  const std::int32_t palle = c->TableNo("Palle");
  std::string rec;
  // Six threads times 20 writes make 120 records, so 120 must exist and 121 must not. Two writes
  // sharing a number would leave 120 missing.
  EXPECT_TRUE(c->Read(palle, 120, 0, rec, 1112));
  EXPECT_FALSE(c->Read(palle, 121, 0, rec, 1112));
}

}  // namespace
