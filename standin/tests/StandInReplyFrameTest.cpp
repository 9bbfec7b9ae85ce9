// Reply frames of large bodies: deflated in pieces on several threads, they
// must still be one zlib stream that inflates to exactly the body.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/net/MySockets.h"
#include "standin/Frames.h"

namespace {

// A body like a long list reply: lines of text with repeats near and far,
// binary numbers, and stretches that do not compress.
std::string LargeBody(std::size_t bytes) {
  std::string body;
  std::uint64_t x = 88172645463325252ULL;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  const char* const words[] = {"Gravenstein", "Aroma", "Levering", "Pall", "Prøve", "Åkerø"};
  while (body.size() < bytes) {
    const std::uint64_t r = next();
    if (r % 50 == 0) {
      for (int i = 0; i < 300; ++i) body += static_cast<char>(next() & 0xFF);
    } else {
      body += words[r % 6];
      body += ' ';
      body += std::to_string(r % 100000);
      body += '\0';
      for (int i = 0; i < 10; ++i) body += static_cast<char>((r >> (i * 5)) & 0xFF);
    }
  }
  body.resize(bytes);
  return body;
}

}  // namespace

TEST(StandInReplyFrame, LargeBodiesInflateToExactlyTheBody) {
  StreamHeader request;
  request.Command = 3;
  request.Table = 12;
  request.Compressed = 1;
  // Below, at and well above the size where the body is split, and sizes
  // that do not divide evenly.
  for (const std::size_t bytes : {std::size_t{900000}, std::size_t{2} << 20, std::size_t{5000017},
                                  std::size_t{9} << 20}) {
    const std::string body = LargeBody(bytes);
    const std::string frame = EncodeReplyFrame(request, TServiceKind::Main, 1, body);
    const StreamHeader h = StreamHeader::Decode(reinterpret_cast<const std::uint8_t*>(frame.data()));
    ASSERT_EQ(h.Compressed, 1) << bytes;
    EXPECT_EQ(h.Size, static_cast<std::int32_t>(28 + bytes));
    EXPECT_EQ(h.WireSize, static_cast<std::int32_t>(frame.size()));
    EXPECT_LT(frame.size(), bytes);
    // A zlib header that any zlib reader takes (32 KB window, check bits).
    EXPECT_EQ(static_cast<unsigned char>(frame[28]), 0x78);
    EXPECT_EQ(((static_cast<unsigned char>(frame[28]) << 8) | static_cast<unsigned char>(frame[29])) % 31, 0);
    std::string back;
    ASSERT_TRUE(InflateExact(std::string_view(frame).substr(28), static_cast<std::int64_t>(bytes), back))
        << bytes;
    EXPECT_TRUE(back == body) << bytes;
  }
}
