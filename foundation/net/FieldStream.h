#pragma once
// The typed field stream: a growable in-memory byte stream with a current
// position, in which the body of every request and reply of the server
// protocol is built and parsed.
//
// The stream carries no self-description: a body is a plain sequence of
// typed fields, and the reader takes the fields in exactly the order and
// with exactly the kinds in which the other side wrote them. Writing
// overwrites at the current position and grows the stream; reading consumes
// from the current position and advances it.
//
// Numbers are little-endian, integers two's complement, doubles IEEE 754.
// Texts are UTF-8 in memory and Windows-1252 on the wire: WriteText converts
// on the way out, ReadText and ReadLongText on the way in (the broken bar of
// triple-language texts is 0xA6 on the wire). The *Bytes variants move the
// bytes as they stand, for callers that hold wire bytes already.
//
// Every operation returns whether it succeeded; nothing throws.

#include <cstdint>
#include <string>
#include <string_view>

class TFieldStream {
 public:
  TFieldStream();
  virtual ~TFieldStream();
  TFieldStream(const TFieldStream&) = default;
  TFieldStream& operator=(const TFieldStream&) = default;
  TFieldStream(TFieldStream&&) noexcept = default;
  TFieldStream& operator=(TFieldStream&&) noexcept = default;

  // ---- the memory stream ---------------------------------------------------

  // The bytes of the stream (Size() of them).
  const std::uint8_t* Memory() const;
  std::uint8_t* Memory();
  // The whole content as a byte string.
  const std::string& Bytes() const { return data_; }
  std::int64_t Size() const { return static_cast<std::int64_t>(data_.size()); }
  std::int64_t Position() const { return pos_; }
  // Moves the position (clipped to 0 .. Size()).
  void SetPosition(std::int64_t pos);
  // Cuts or grows the stream (new bytes are 0); the position stays unless it
  // lies beyond the new end.
  void SetSize(std::int64_t size);
  // Empties the stream; position 0.
  void Clear();
  // Replaces the whole content; position 0.
  void Assign(std::string_view bytes);
  // Bytes left to read (Size() - Position(), never below 0).
  std::int64_t Remaining() const;

  // Writes Count bytes at the position (overwriting, then growing) and
  // advances; returns the number written (Count, or 0 for Count <= 0).
  std::int64_t Write(const void* buffer, std::int64_t count);
  // Reads up to Count bytes from the position and advances; returns the
  // number read (0 at the end).
  std::int64_t Read(void* buffer, std::int64_t count);

  // ---- typed fields ----------------------------------------------------------

  bool WriteByte(std::uint8_t value);
  bool WriteInt16(std::int16_t value);
  bool WriteInt32(std::int32_t value);
  // Same bytes as WriteInt32; used where the value is unsigned.
  bool WriteUInt32(std::uint32_t value);
  bool WriteDouble(double value);
  // The text in Windows-1252 followed by one NUL byte (an empty text is a
  // single NUL byte). A NUL inside the text is written as it stands, so the
  // reader sees the text cut there.
  bool WriteText(std::string_view text);
  // The same with the bytes as given (no conversion).
  bool WriteTextBytes(std::string_view bytes);
  // Count raw bytes; true when all were written (Count 0 writes nothing and
  // is true; a negative Count or a null Data with Count > 0 is false).
  bool WriteBlock(const void* data, std::int64_t count);

  // Scalars: true only when the whole width was available; otherwise the
  // position stays and Value is left as it was.
  bool ReadByte(std::uint8_t& value);
  bool ReadInt16(std::int16_t& value);
  bool ReadInt32(std::int32_t& value);
  bool ReadInt64(std::int64_t& value);
  bool ReadDouble(double& value);
  // Text is emptied first. False at or beyond the end of the data. Otherwise
  // Text receives the bytes up to (not including) the next NUL byte, or to
  // the end of the data when none follows, converted to UTF-8; the position
  // moves past the NUL byte; true.
  bool ReadText(std::string& text);
  // The same without conversion.
  bool ReadTextBytes(std::string& bytes);
  // Text is emptied first. The length is read as a text of decimal digits;
  // false when that read fails or the digits are not a whole number from 0
  // up to the bytes remaining. Otherwise exactly that many bytes follow
  // (they may hold NUL bytes and line breaks) and are converted to UTF-8;
  // true only when all of them were there.
  bool ReadLongText(std::string& text);
  // The same without conversion.
  bool ReadLongTextBytes(std::string& bytes);
  // Copies the next Count bytes into Target; false, reading nothing and
  // leaving Target unchanged, when fewer than Count bytes remain (or Count is
  // negative, or Target is null with Count > 0).
  bool ReadBlock(void* target, std::int64_t count);

 protected:
  std::string data_;
  std::int64_t pos_ = 0;
};
