/*
 * Builds, collects and decodes the fixed-size frames of the thermometers. FrameCollector joins
 * chunks until exactly one frame is there, and Interpret then checks its CRC before it trusts the
 * command or the value. SealFrame and CrcMatches share the CRC and its byte order, so frames built
 * here pass the check made here.
 */
#include "pallets/thermo/EtiFrames.h"

namespace eti {

std::uint16_t Crc16Maxim(const std::uint8_t* Data, std::size_t Size) {
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < Size; ++i) {
    std::uint8_t b = Data[i];
    for (int bit = 0; bit < 8; ++bit) {
      // Bits are taken lowest first: the lowest bit of crc and that of b decide together whether
      // the polynomial is applied after the shift.
      if ((crc ^ b) & 1)
        crc = static_cast<std::uint16_t>((crc >> 1) ^ 0xA001);
      else
        crc = static_cast<std::uint16_t>(crc >> 1);
      b = static_cast<std::uint8_t>(b >> 1);
    }
  }
  // The final inversion makes the CRC of no bytes 0xFFFF.
  return static_cast<std::uint16_t>(~crc);
}

std::uint16_t Crc16Maxim(const std::string& Bytes) {
  return Crc16Maxim(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size());
}

void SealFrame(std::string& Frame) {
  // Pads a short frame with zeros and cuts a long one, so both CRC positions exist.
  Frame.resize(FrameSize, '\0');
  const std::uint16_t crc = Crc16Maxim(Frame.substr(0, CrcOffset));
  Frame[CrcOffset] = static_cast<char>(crc & 0xFF);
  Frame[CrcOffset + 1] = static_cast<char>(crc >> 8);
}

bool CrcMatches(const std::string& Frame) {
  if (Frame.size() != FrameSize) return false;
  const std::uint16_t crc = Crc16Maxim(Frame.substr(0, CrcOffset));
  const auto lo = static_cast<std::uint8_t>(Frame[CrcOffset]);
  const auto hi = static_cast<std::uint8_t>(Frame[CrcOffset + 1]);
  // Bytes 0x34, 0x12 are compared as 0x1234.
  return crc == static_cast<std::uint16_t>(lo | (hi << 8));
}

std::string RequestFrame() {
  std::string f(FrameSize, '\0');
  f[0] = 1;
  f[1] = 1;
  f[2] = 4;
  SealFrame(f);
  return f;
}

std::uint32_t FrameValue(const std::string& Frame) {
  if (Frame.size() < ValueOffset + 4) return 0;
  std::uint32_t v = 0;
  // Runs from the highest byte down, as the lowest comes first in the frame.
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<std::uint8_t>(Frame[ValueOffset + static_cast<std::size_t>(i)]);
  return v;
}

// 32000000 gives 320 - 300 = 20 degrees; 0 gives -300, which PlausibleCelsius refuses.
double ValueToCelsius(std::uint32_t Value) { return Value / 100000.0 - 300.0; }

bool PlausibleCelsius(double Celsius) { return Celsius > -50.0 && Celsius < 200.0; }

std::string ReadingFrame(std::uint32_t Value) {
  std::string f(FrameSize, '\0');
  f[0] = static_cast<char>(CmdReading);
  for (std::size_t i = 0; i < 4; ++i) f[ValueOffset + i] = static_cast<char>((Value >> (8 * i)) & 0xFF);
  SealFrame(f);
  return f;
}

std::string AskFrame() {
  std::string f(FrameSize, '\0');
  f[0] = static_cast<char>(CmdAskToBeRead);
  SealFrame(f);
  return f;
}

FrameCollector::Result FrameCollector::Add(const std::string& Chunk, std::int64_t NowMs) {
  // A gap of exactly 1000 ms still continues the frame; 1001 ms starts a new one.
  if (!started_ || NowMs - lastChunkMs_ > ChunkGapMs) buffer_.clear();
  started_ = true;
  lastChunkMs_ = NowMs;
  buffer_ += Chunk;
  if (buffer_.size() < FrameSize) return Result::Incomplete;
  // 100 bytes followed by 40 lose all 140: the surplus is not kept as the start of another frame.
  if (buffer_.size() > FrameSize) {
    buffer_.clear();
    return Result::Discarded;
  }
  return Result::Frame;
}

FrameMeaning Interpret(const std::string& Frame) {
  FrameMeaning m;
  if (Frame.empty()) return m;
  // Set before the CRC check, so that the log can name the command of a dropped frame.
  m.Command = static_cast<std::uint8_t>(Frame[0]);
  if (!CrcMatches(Frame)) {
    m.What = FrameMeaning::Kind::BadCrc;
    return m;
  }
  if (m.Command == CmdReading) {
    m.Celsius = ValueToCelsius(FrameValue(Frame));
    m.What = PlausibleCelsius(m.Celsius) ? FrameMeaning::Kind::Reading
                                         : FrameMeaning::Kind::Implausible;
  } else if (m.Command == CmdAskToBeRead) {
    m.What = FrameMeaning::Kind::AskToBeRead;
  }
  return m;
}

bool IsFresh(std::int64_t ReadingMs, std::int64_t NowMs) {
  // An age of 1999 ms is fresh, 2000 ms is not.
  return ReadingMs != 0 && NowMs - ReadingMs < FreshReadingMs;
}

}  // namespace eti
