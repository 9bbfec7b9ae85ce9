#pragma once
// The frames of the handheld ETI Bluetooth thermometers, without Qt.
//
// Every frame is 128 bytes in both directions: byte 0 the command (1 = a
// read request from the host or a reading from the thermometer, 3 = the
// thermometer asks to be read, 0 = nothing), bytes 54-57 of a reading the
// measured value (unsigned 32-bit, least significant byte first), bytes
// 126-127 the CRC-16/MAXIM of bytes 0-125, low byte first. The temperature
// in degrees Celsius is value / 100000 - 300.
//
// Times are milliseconds on any clock that only moves forwards (the
// thermometer object passes its own clock).

#include <cstddef>
#include <cstdint>
#include <string>

namespace eti {

inline constexpr std::size_t FrameSize = 128;
inline constexpr std::size_t CrcOffset = 126;
inline constexpr std::size_t ValueOffset = 54;

inline constexpr std::uint8_t CmdReading = 1;
inline constexpr std::uint8_t CmdAskToBeRead = 3;

// A chunk that comes more than this after the previous one starts a new
// frame.
inline constexpr std::int64_t ChunkGapMs = 1000;
// A reading older than this is no longer shown by the forms that poll.
inline constexpr std::int64_t FreshReadingMs = 2000;
// The thermometer is asked for its reading this long after it asked.
inline constexpr int RequestDelayMs = 1000;

// CRC-16/MAXIM of the bytes: polynomial 0x8005 reflected (0xA001), initial
// value 0, reflected in and out, final XOR 0xFFFF.
std::uint16_t Crc16Maxim(const std::uint8_t* Data, std::size_t Size);
std::uint16_t Crc16Maxim(const std::string& Bytes);

// The read request: 1, 1, 4, zeros up to byte 125, then the CRC of bytes
// 0-125, low byte first.
std::string RequestFrame();

// Sets bytes 126-127 of a 128-byte frame to the CRC of bytes 0-125.
void SealFrame(std::string& Frame);
// True when Frame is 128 bytes and its last two bytes are the CRC of the
// others.
bool CrcMatches(const std::string& Frame);

// The measured value of bytes 54-57 of a 128-byte frame.
std::uint32_t FrameValue(const std::string& Frame);
// value / 100000 - 300.
double ValueToCelsius(std::uint32_t Value);
// A reading is kept when it is above -50 and below 200 degrees.
bool PlausibleCelsius(double Celsius);

// A reading frame (command 1) carrying Value, with its CRC.
std::string ReadingFrame(std::uint32_t Value);
// A frame of the thermometer asking to be read (command 3), with its CRC.
std::string AskFrame();

// Collects the chunks of one thermometer into frames.
class FrameCollector {
 public:
  enum class Result {
    Incomplete,  // fewer than 128 bytes so far
    Discarded,   // more than 128 bytes: the buffer was emptied
    Frame,       // exactly 128 bytes: Buffer() is one frame
  };

  // Adds a chunk received at NowMs. A chunk that comes first or more than
  // a second after the previous one starts from an empty buffer. The
  // buffer is kept after a complete frame: a further chunk within a second
  // makes it longer than a frame and it is discarded then.
  Result Add(const std::string& Chunk, std::int64_t NowMs);

  const std::string& Buffer() const { return buffer_; }
  void Clear() {
    buffer_.clear();
    lastChunkMs_ = 0;
    started_ = false;
  }

 private:
  std::string buffer_;
  std::int64_t lastChunkMs_ = 0;
  bool started_ = false;
};

// What a complete received frame means.
struct FrameMeaning {
  enum class Kind {
    BadCrc,       // dropped: the CRC does not match
    Reading,      // a plausible reading: Celsius holds it
    Implausible,  // a reading outside -50 ... 200 degrees: ignored
    AskToBeRead,  // command 3: request a reading a second later
    Other,        // any other command: nothing
  };
  Kind What = Kind::Other;
  std::uint8_t Command = 0;
  double Celsius = 0;
};
FrameMeaning Interpret(const std::string& Frame);

// Whether a reading taken at ReadingMs is still fresh at NowMs (less than
// two seconds old); a reading time of 0 means none.
bool IsFresh(std::int64_t ReadingMs, std::int64_t NowMs);

}  // namespace eti
