// The thermometer frames without a port: the CRC, the request, the values
// and the collecting of chunks into frames, as tables of cases.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pallets/thermo/EtiFrames.h"

namespace {

using eti::FrameCollector;
using eti::FrameMeaning;

// A zero byte leaves a zero register as it is, so one NUL gives the same 0xFFFF as no input at
// all. The byte 1 turns the register into 0xC0C1, which inverted is 0x3F3E. The NUL is built with
// a count because a plain literal would end at it and give an empty string.
TEST(EtiCrc, KnownChecksums) {
  struct Case {
    std::string bytes;
    std::uint16_t crc;
  } cases[] = {
      // The catalogue check value of CRC-16/MAXIM.
      {"123456789", 0x44C2},
      // Nothing: the initial value 0, inverted.
      {"", 0xFFFF},
      {std::string(1, '\0'), 0xFFFF},
      {std::string(1, '\x01'), 0x3F3E},
  };
  for (const auto& c : cases) EXPECT_EQ(eti::Crc16Maxim(c.bytes), c.crc) << c.bytes;
}

TEST(EtiCrc, RequestFrameIsOneTwoFourZerosAndItsCrcLowByteFirst) {
  const std::string f = eti::RequestFrame();
  // The size is asserted, not merely expected, because the indexing below reads up to byte 127.
  ASSERT_EQ(f.size(), 128u);
  EXPECT_EQ(f[0], 1);
  EXPECT_EQ(f[1], 1);
  EXPECT_EQ(f[2], 4);
  for (std::size_t i = 3; i < 126; ++i) ASSERT_EQ(f[i], 0) << "byte " << i;
  const std::uint16_t crc = eti::Crc16Maxim(f.substr(0, 126));
  // The cast matters where char is signed: a byte of 0x80 or more would compare as a negative
  // number against the masked checksum.
  EXPECT_EQ(static_cast<std::uint8_t>(f[126]), crc & 0xFF);
  EXPECT_EQ(static_cast<std::uint8_t>(f[127]), crc >> 8);
  EXPECT_TRUE(eti::CrcMatches(f));
}

TEST(EtiCrc, AnyChangedByteBreaksTheMatch) {
  const std::string good = eti::ReadingFrame(32000000);
  ASSERT_TRUE(eti::CrcMatches(good));
  // Samples of the command, the first and last byte of the value, the last byte under the checksum
  // (125) and the two checksum bytes themselves.
  for (std::size_t i : {0u, 2u, 54u, 57u, 125u, 126u, 127u}) {
    std::string bad = good;
    bad[i] = static_cast<char>(bad[i] ^ 0x10);
    EXPECT_FALSE(eti::CrcMatches(bad)) << "byte " << i;
  }
  // A frame one byte short must be refused by its length.
  EXPECT_FALSE(eti::CrcMatches(good.substr(0, 127)));
}

// Celsius is value / 100000 - 300, so 32000000 gives 320 - 300 = 20. Both limits are exclusive,
// and one unit inside either of them already counts as a reading.
TEST(EtiFrames, ValuesToTemperatures) {
  struct Case {
    std::uint32_t value;
    double celsius;
    FrameMeaning::Kind kind;
  } cases[] = {
      {32000000, 20.0, FrameMeaning::Kind::Reading},
      {30420000, 4.2, FrameMeaning::Kind::Reading},
      {25000000, -50.0, FrameMeaning::Kind::Implausible},  // not above -50
      {25000001, -49.99999, FrameMeaning::Kind::Reading},
      {50000000, 200.0, FrameMeaning::Kind::Implausible},  // not below 200
      {49999999, 199.99999, FrameMeaning::Kind::Reading},
      {0, -300.0, FrameMeaning::Kind::Implausible},
  };
  for (const auto& c : cases) {
    const std::string f = eti::ReadingFrame(c.value);
    EXPECT_EQ(eti::FrameValue(f), c.value);
    const FrameMeaning m = eti::Interpret(f);
    EXPECT_EQ(m.What, c.kind) << c.value;
    // The temperature is worked out for implausible values too, so a caller has to look at What
    // before using it.
    EXPECT_NEAR(m.Celsius, c.celsius, 1e-6) << c.value;
  }
}

// The bytes are laid by hand because a frame from ReadingFrame could share a wrong byte order with
// FrameValue and still agree.
TEST(EtiFrames, ValueIsLeastSignificantByteFirstAtByte54) {
  std::string f(128, '\0');
  f[0] = 1;
  f[54] = '\x00';
  f[55] = '\x48';
  f[56] = '\xE8';
  f[57] = '\x01';
  // Sealing comes last: a byte changed afterwards would no longer fit the checksum.
  eti::SealFrame(f);
  EXPECT_EQ(eti::FrameValue(f), 0x01E84800u);  // 32 000 000
  EXPECT_NEAR(eti::Interpret(f).Celsius, 20.0, 1e-9);
}

// The checksum is judged before the command, so a damaged frame is BadCrc whether it asks or
// reads. Command 7 with a good checksum is Other.
TEST(EtiFrames, CommandsAndBadChecksums) {
  std::string other(128, '\0');
  other[0] = 7;
  eti::SealFrame(other);
  std::string badAsk = eti::AskFrame();
  badAsk[127] = static_cast<char>(badAsk[127] ^ 1);
  std::string badReading = eti::ReadingFrame(32000000);
  badReading[126] = static_cast<char>(badReading[126] ^ 1);
  struct Case {
    const char* name;
    std::string frame;
    FrameMeaning::Kind kind;
  } cases[] = {
      {"ask", eti::AskFrame(), FrameMeaning::Kind::AskToBeRead},
      {"other command", other, FrameMeaning::Kind::Other},
      {"ask, bad CRC", badAsk, FrameMeaning::Kind::BadCrc},
      {"reading, bad CRC", badReading, FrameMeaning::Kind::BadCrc},
  };
  for (const auto& c : cases) EXPECT_EQ(eti::Interpret(c.frame).What, c.kind) << c.name;
}

// Chunks given at times (ms), with what the collector says after each.
TEST(EtiFrameCollector, ChunksIntoFrames) {
  const std::string frame = eti::ReadingFrame(32000000);
  using R = FrameCollector::Result;
  struct Step {
    std::string chunk;
    // Gaps are measured from the previous chunk, not the first: chunks at 5000, 5900 and 6800 span
    // 1800 ms but still join, being 900 ms apart.
    std::int64_t at;
    R result;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"whole frame", {{frame, 5000, R::Frame}}},
      {"three chunks within a second",
       {{frame.substr(0, 40), 5000, R::Incomplete},
        {frame.substr(40, 40), 5900, R::Incomplete},
        {frame.substr(80), 6800, R::Frame}}},
      {"a gap over a second starts again",
       {{frame.substr(0, 40), 5000, R::Incomplete},
        {frame.substr(40), 6001, R::Incomplete},
        {frame, 7500, R::Frame}}},
      {"a gap of exactly a second goes on",
       {{frame.substr(0, 40), 5000, R::Incomplete}, {frame.substr(40), 6000, R::Frame}}},
      {"129 bytes at once", {{frame + "x", 5000, R::Discarded}}},
      {"a byte before the frame",
       {{"x", 5000, R::Incomplete}, {frame, 5100, R::Discarded}, {frame, 6200, R::Frame}}},
      {"a 129th byte after a frame",
       {{frame, 5000, R::Frame}, {"x", 5500, R::Discarded}, {frame.substr(1), 5600, R::Incomplete}}},
      {"a byte over a second after a frame",
       {{frame, 5000, R::Frame}, {"x", 6100, R::Incomplete}}},
  };
  for (const auto& c : cases) {
    // Each case needs its own collector, as a finished frame stays in the buffer: an "x" 500 ms
    // later is byte 129 and empties it. The 127 bytes that follow are Incomplete; had the "x" been
    // kept, they would have made 128.
    FrameCollector collector;
    int i = 0;
    for (const auto& s : c.steps) {
      EXPECT_EQ(collector.Add(s.chunk, s.at), s.result) << c.name << ", step " << i;
      if (s.result == R::Frame) {
        EXPECT_EQ(collector.Buffer(), frame) << c.name;
      }
      ++i;
    }
  }
}

// The age must be below 2000 ms, so 1999 passes and 2000 does not. A reading time of 0 means no
// reading, which is why 0 at 500 is not fresh although only 500 ms apart.
TEST(EtiFrames, FreshReadingsAreUnderTwoSecondsOld) {
  struct Case {
    std::int64_t reading, now;
    bool fresh;
  } cases[] = {
      {10000, 10000, true}, {10000, 11999, true}, {10000, 12000, false},
      {10000, 13000, false}, {0, 500, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(eti::IsFresh(c.reading, c.now), c.fresh) << c.reading << " at " << c.now;
}

}  // namespace
