// Short reply bodies (records, small texts) are deflated by the server's own
// encoder: every such frame must still be one zlib stream that any zlib
// reader inflates to exactly the body, whatever the bytes.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/net/MySockets.h"
#include "standin/Frames.h"

namespace {

std::uint64_t g_state = 88172645463325252ULL;
std::uint64_t Next() {
  g_state ^= g_state << 13;
  g_state ^= g_state >> 7;
  g_state ^= g_state << 17;
  return g_state;
}

std::string RandomBytes(std::size_t n) {
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(Next() & 0xFF);
  return s;
}

// A record as the tables hold them: a few texts and numbers, the rest zero.
std::string RecordLike(std::size_t n) {
  std::string s(n, '\0');
  const char* const texts[] = {"Kari Nordmann 17", "Gard 211, Lofthus", "5781 Lofthus", "post17@frukt.example"};
  std::size_t at = 4;
  for (const char* t : texts) {
    const std::size_t len = std::strlen(t);
    if (at + len + 1 > n) break;
    s[at] = static_cast<char>(len);
    std::memcpy(s.data() + at + 1, t, len);
    at += 41;
  }
  for (std::size_t i = 400; i + 8 <= n && i < 600; i += 8) {
    const double d = static_cast<double>(Next() % 100000) / 100.0;
    std::memcpy(s.data() + i, &d, 8);
  }
  return s;
}

// The body of a compressed reply frame, inflated by zlib itself (not by the
// link's own reader), with the header checks a zlib reader makes.
std::string InflatedByZlib(const std::string& frame, std::size_t expected, bool& ok) {
  std::string out(expected + 1, '\0');
  uLongf got = static_cast<uLongf>(out.size());
  ok = uncompress(reinterpret_cast<Bytef*>(out.data()), &got,
                  reinterpret_cast<const Bytef*>(frame.data() + 28),
                  static_cast<uLong>(frame.size() - 28)) == Z_OK;
  out.resize(got);
  return out;
}

void ExpectRoundTrip(const std::string& body, const std::string& what) {
  StreamHeader request;
  request.Command = 4;
  request.Table = 9;
  request.Param = 77;
  request.Compressed = 1;
  const std::string frame = EncodeReplyFrame(request, TServiceKind::Main, 1, body);
  const StreamHeader h = StreamHeader::Decode(reinterpret_cast<const std::uint8_t*>(frame.data()));
  ASSERT_EQ(h.Compressed, 1) << what;
  EXPECT_EQ(h.Size, static_cast<std::int32_t>(28 + body.size())) << what;
  EXPECT_EQ(h.WireSize, static_cast<std::int32_t>(frame.size())) << what;
  EXPECT_EQ(h.Command, 4);
  EXPECT_EQ(h.Table, 9);
  EXPECT_EQ(h.Param, 77);
  ASSERT_GE(frame.size(), 28u + 2u + 4u) << what;
  EXPECT_EQ(((static_cast<unsigned char>(frame[28]) << 8) | static_cast<unsigned char>(frame[29])) % 31, 0);
  bool ok = false;
  const std::string viaZlib = InflatedByZlib(frame, body.size(), ok);
  ASSERT_TRUE(ok) << what;
  EXPECT_TRUE(viaZlib == body) << what;
  std::string back;
  ASSERT_TRUE(InflateExact(std::string_view(frame).substr(28), static_cast<std::int64_t>(body.size()), back))
      << what;
  EXPECT_TRUE(back == body) << what;
}

}  // namespace

TEST(StandInShortReply, EveryKindOfShortBodyInflatesToExactlyTheBody) {
  ExpectRoundTrip("", "empty");
  ExpectRoundTrip("a", "one byte");
  ExpectRoundTrip("abc", "three bytes");
  ExpectRoundTrip("abcd", "four bytes");
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  ExpectRoundTrip(all, "every byte value");
  ExpectRoundTrip(all + all + all, "every byte value three times");
  ExpectRoundTrip(std::string(3390, '\0'), "zeros");
  ExpectRoundTrip(std::string(258 * 3 + 1, 'x'), "runs across the longest match");
  ExpectRoundTrip(RecordLike(3390), "a record");
  ExpectRoundTrip(RecordLike(11000), "a large record");
  for (std::size_t n : {1u, 5u, 17u, 100u, 1000u, 4096u, 20000u}) ExpectRoundTrip(RandomBytes(n), "random");
  // Repeats at every distance class, up to the whole window.
  std::string far = RandomBytes(300);
  far += RandomBytes(32768 - 600) + far;
  ExpectRoundTrip(far, "a repeat 32 KB back");
  // The largest short body and the first one that zlib deflates.
  ExpectRoundTrip(RecordLike(32768), "the largest short body");
  ExpectRoundTrip(RecordLike(32769), "one byte more");
}

TEST(StandInShortReply, ShortBodiesStillCompress) {
  StreamHeader request;
  request.Command = 4;
  request.Compressed = 1;
  const std::string record = RecordLike(3390);
  const std::string frame = EncodeReplyFrame(request, TServiceKind::Main, 1, record);
  EXPECT_LT(frame.size(), 28u + 600u);
  // Text repeats are found too.
  std::string text;
  for (int i = 0; i < 200; ++i) text += "Levering Gravenstein " + std::to_string(i % 7) + "\r";
  const std::string textFrame = EncodeReplyFrame(request, TServiceKind::Main, 1, text);
  EXPECT_LT(textFrame.size(), 28u + text.size() / 4);
}

TEST(StandInShortReply, UncompressedRequestsGetPlainReplies) {
  StreamHeader request;
  request.Command = 4;
  const std::string record = RecordLike(3390);
  const std::string frame = EncodeReplyFrame(request, TServiceKind::Main, 1, record);
  const StreamHeader h = StreamHeader::Decode(reinterpret_cast<const std::uint8_t*>(frame.data()));
  EXPECT_EQ(h.Compressed, 0);
  EXPECT_EQ(frame.substr(28), record);
}

TEST(StandInShortReply, Adler32MatchesZlib) {
  for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 5551u, 5552u, 5553u, 100000u}) {
    const std::string data = n == 100000u ? std::string(n, '\xFF') : RandomBytes(n);
    const uLong expected = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()),
                                   static_cast<uInt>(data.size()));
    EXPECT_EQ(Adler32Of(data), static_cast<std::uint32_t>(expected)) << n;
    // In two parts, continuing from the first.
    const std::size_t half = n / 3;
    EXPECT_EQ(Adler32Of(std::string_view(data).substr(half), Adler32Of(std::string_view(data).substr(0, half))),
              static_cast<std::uint32_t>(expected))
        << n;
  }
}

TEST(StandInShortReply, ACorruptStreamIsRefused) {
  StreamHeader request;
  request.Command = 4;
  request.Compressed = 1;
  const std::string body = RecordLike(3390);
  const std::string wire = EncodeReplyFrame(request, TServiceKind::Main, 1, body).substr(28);
  std::string back;
  ASSERT_TRUE(InflateExact(wire, 3390, back));
  // A wrong checksum, a wrong zlib header, a preset dictionary, a cut trailer.
  std::string badSum = wire;
  badSum.back() = static_cast<char>(badSum.back() ^ 1);
  EXPECT_FALSE(InflateExact(badSum, 3390, back));
  EXPECT_TRUE(back.empty());
  std::string badHeader = wire;
  badHeader[1] = static_cast<char>(badHeader[1] + 1);
  EXPECT_FALSE(InflateExact(badHeader, 3390, back));
  std::string dictionary = wire;
  dictionary[1] = static_cast<char>(0x20);  // 0x7820: check bits right, dictionary set
  ASSERT_EQ((0x78 * 256 + 0x20) % 31, 0);
  EXPECT_FALSE(InflateExact(dictionary, 3390, back));
  EXPECT_FALSE(InflateExact(wire.substr(0, wire.size() - 2), 3390, back));
  EXPECT_FALSE(InflateExact(wire.substr(0, 1), 3390, back));
  // The stream reused after a failure still inflates a good one.
  ASSERT_TRUE(InflateExact(wire, 3390, back));
  EXPECT_TRUE(back == body);
}
