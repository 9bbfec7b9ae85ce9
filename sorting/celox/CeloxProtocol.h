#pragma once
// The Celox grader's packets, free of Qt: the frame on the connection (a
// 4-byte big-endian length, then exactly that many bytes of one bzip2
// stream), the bzip2 step, and the reading of the few JSON keys the grading
// line uses from the packet text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A frame longer than this closes the connection: no grader packet comes
// near it, and a bogus length word must not make us hold gigabytes.
constexpr std::uint32_t CeloxMaxFrameLength = 16u * 1024u * 1024u;
// A payload that inflates beyond this is refused and closes the connection.
constexpr std::size_t CeloxMaxPacketText = 64u * 1024u * 1024u;
// The exit rows of a line: 1-25 classes, 26 the waste row.
constexpr int CeloxExitRows = 26;
constexpr int CeloxWasteRow = 26;

// ---------------------------------------------------------------------------
// Framing

// Collects the bytes of one connection and cuts them into frames. The length
// word may arrive in pieces; bytes beyond a frame stay for the next one.
class TCeloxFrameReader {
 public:
  enum class TState { NeedMore, Frame, TooLong };

  void Feed(const char* data, std::size_t size);
  void Feed(std::string_view bytes) { Feed(bytes.data(), bytes.size()); }
  // Frame: Payload holds the next frame's payload and it is consumed.
  // NeedMore: not yet complete. TooLong: the length word is above
  // CeloxMaxFrameLength (the connection must be closed; the state stays).
  TState Next(std::string& payload);
  // True while a frame has begun (some bytes buffered) but is not complete.
  bool InFrame() const { return Buffered() > 0; }
  std::size_t Buffered() const { return Buffer.size() - Pos; }
  // The length of the frame being collected; 0 before its word is complete.
  std::uint32_t PendingLength() const;
  void Clear();

 private:
  std::string Buffer;
  std::size_t Pos = 0;
};

// The 4-byte big-endian length word followed by the payload.
std::string CeloxFrame(std::string_view payload);
// Reads a big-endian 32-bit word from 4 bytes.
std::uint32_t CeloxReadLength(const unsigned char* bytes);

// ---------------------------------------------------------------------------
// bzip2

enum class TBzResult { Ok, Broken, TooLarge };

// Inflates one bzip2 stream. Broken: not a complete, valid stream (Message
// says why); TooLarge: the text would exceed Limit bytes.
TBzResult CeloxDecompress(std::string_view compressed, std::string& text,
                          std::string& message,
                          std::size_t limit = CeloxMaxPacketText);
// Compresses with the given block size (1-9), as the grader does.
std::string CeloxCompress(std::string_view text, int blockSize = 9);

// ---------------------------------------------------------------------------
// Packet text

// The top-level keys of a packet, each with the raw JSON text of its value.
// Keys are compared by exact name; the first occurrence of a key counts.
class TCeloxJson {
 public:
  // False (and Error set) when the text is not one JSON object.
  bool Parse(std::string_view text);
  const std::string& Error() const { return ErrorText; }

  bool Has(std::string_view key) const;
  // The value as text: a string with its escapes decoded (UTF-8; bytes that
  // are not UTF-8 are read as Windows-1252), a number or literal as written;
  // empty when missing or an array or object.
  std::string Text(std::string_view key) const;
  // The value as an integer (a number rounded half up; a string holding a
  // number counts too); Default when missing or not a number.
  std::int64_t Int(std::string_view key, std::int64_t fallback = 0) const;
  // An array's items as texts (strings decoded, other items as written);
  // empty when missing or not an array.
  std::vector<std::string> Texts(std::string_view key) const;
  // An array's items as integers, rounded half up; an item that is no
  // number counts 0. Empty when missing or not an array.
  std::vector<std::int64_t> Ints(std::string_view key) const;
  // The raw value text of a key; empty when missing.
  std::string_view Raw(std::string_view key) const;

 private:
  struct TMember {
    std::string Key;
    std::string_view Value;
  };
  std::vector<TMember> Members;
  std::string ErrorText;
};

// The packet type as it may enter a file name: letters, digits and '_'
// only; anything else (or a blank type) is "unknown".
std::string CeloxFileType(std::string_view packetType);

// The classes of a program packet.
struct TCeloxClass {
  std::string Name;
  std::int64_t Outlet = 0;
  std::int64_t VolumeMin = 0;
  std::int64_t VolumeMax = 0;
  bool operator==(const TCeloxClass&) const = default;
};
struct TCeloxProgram {
  bool HasWaste = false;      // classWasteMetaName given and not blank
  std::string WasteName;
  bool HasClasses = false;    // classMetaName given and not blank
  std::vector<TCeloxClass> Classes;  // at most the 26 exit rows
};
TCeloxProgram CeloxDecodeProgram(const TCeloxJson& packet);

// Grams graded per class 0 (waste) to 25 of a product list. Valid is false
// when total_prod is missing or not above 0: then nothing is added.
struct TCeloxProducts {
  bool Valid = false;
  std::int64_t TotalProd = 0;
  std::int64_t Products = 0;   // volume items read
  std::array<std::int64_t, CeloxExitRows> Grams{};
};
TCeloxProducts CeloxDecodeProducts(const TCeloxJson& packet);

// Sample packets of the test panel: a program packet with 12 class slots
// and a product list over those classes.
std::string CeloxSampleProgram();
std::string CeloxSampleProductList();
// A product list of Count products (for tests and the benchmark): volumes
// 100-399 g, classes cycling 0-12.
std::string CeloxProductListText(int count);
