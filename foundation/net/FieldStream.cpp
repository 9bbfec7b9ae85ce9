/*
 * Builds and parses message bodies in a byte string with a single position shared by reading and
 * writing. The typed writers turn a value into little-endian or Windows-1252 bytes and pass them
 * to Write, while the typed readers check what remains, decode at the position and advance it.
 * After filling a stream, the position must be moved back to 0 before the same object can read its
 * content. Fields must be read in the order and widths in which they were written, since the bytes
 * hold no type marks.
 */
#include "foundation/net/FieldStream.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "foundation/lib/Codepage.h"

namespace {

// Little-endian encoding, independent of the host's byte order.
template <typename U>
void PutLE(std::uint8_t* out, U value) {
  // The lowest byte goes first: 0x0102 as 16 bits becomes 02 01.
  for (std::size_t i = 0; i < sizeof(U); ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

template <typename U>
U GetLE(const std::uint8_t* in) {
  U value = 0;
  // The cast to U comes before the shift; a plain byte would be promoted to int, too narrow for
  // the shifts up to 56 that a 64-bit value needs.
  for (std::size_t i = 0; i < sizeof(U); ++i) value |= static_cast<U>(in[i]) << (8 * i);
  return value;
}

}  // namespace

TFieldStream::TFieldStream() = default;
TFieldStream::~TFieldStream() = default;

const std::uint8_t* TFieldStream::Memory() const {
  return reinterpret_cast<const std::uint8_t*>(data_.data());
}

std::uint8_t* TFieldStream::Memory() { return reinterpret_cast<std::uint8_t*>(data_.data()); }

// Keeps pos_ within 0 .. Size(), which the reads and writes rely on when they index the data with
// it.
void TFieldStream::SetPosition(std::int64_t pos) { pos_ = std::clamp<std::int64_t>(pos, 0, Size()); }

void TFieldStream::SetSize(std::int64_t size) {
  if (size < 0) size = 0;
  data_.resize(static_cast<std::size_t>(size), '\0');
  if (pos_ > size) pos_ = size;
}

void TFieldStream::Clear() {
  data_.clear();
  pos_ = 0;
}

void TFieldStream::Assign(std::string_view bytes) {
  data_.assign(bytes.data(), bytes.size());
  pos_ = 0;
}

std::int64_t TFieldStream::Remaining() const { return std::max<std::int64_t>(0, Size() - pos_); }

std::int64_t TFieldStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0 || buffer == nullptr) return 0;
  const auto n = static_cast<std::size_t>(count);
  const auto at = static_cast<std::size_t>(pos_);
  // Grows only past the old end: with 10 bytes and position 8, writing 4 overwrites two bytes and
  // makes the size 12.
  if (at + n > data_.size()) data_.resize(at + n);
  std::memcpy(data_.data() + at, buffer, n);
  pos_ += count;
  return count;
}

std::int64_t TFieldStream::Read(void* buffer, std::int64_t count) {
  if (count <= 0 || buffer == nullptr) return 0;
  // A short read is allowed here, whereas ReadBlock and the scalar readers take the full width or
  // nothing.
  const std::int64_t n = std::min(count, Remaining());
  if (n <= 0) return 0;
  std::memcpy(buffer, data_.data() + pos_, static_cast<std::size_t>(n));
  pos_ += n;
  return n;
}

bool TFieldStream::WriteByte(std::uint8_t value) { return Write(&value, 1) == 1; }

bool TFieldStream::WriteInt16(std::int16_t value) {
  std::uint8_t b[2];
  // The unsigned cast keeps the two's complement bits, so -2 is written as FE FF.
  PutLE<std::uint16_t>(b, static_cast<std::uint16_t>(value));
  return Write(b, 2) == 2;
}

bool TFieldStream::WriteInt32(std::int32_t value) { return WriteUInt32(static_cast<std::uint32_t>(value)); }

bool TFieldStream::WriteUInt32(std::uint32_t value) {
  std::uint8_t b[4];
  PutLE<std::uint32_t>(b, value);
  return Write(b, 4) == 4;
}

bool TFieldStream::WriteDouble(double value) {
  std::uint64_t bits;
  // Copies the bit pattern into an integer so that PutLE can fix the byte order.
  std::memcpy(&bits, &value, 8);
  std::uint8_t b[8];
  PutLE<std::uint64_t>(b, bits);
  return Write(b, 8) == 8;
}

bool TFieldStream::WriteText(std::string_view text) { return WriteTextBytes(Utf8ToCp1252(text)); }

bool TFieldStream::WriteTextBytes(std::string_view bytes) {
  const auto n = static_cast<std::int64_t>(bytes.size());
  // An empty text skips Write, which returns 0 for it, and goes straight to the terminator.
  if (n > 0 && Write(bytes.data(), n) != n) return false;
  return WriteByte(0);
}

bool TFieldStream::WriteBlock(const void* data, std::int64_t count) {
  if (count < 0) return false;
  // Tested before the null check, so a null pointer with count 0 succeeds.
  if (count == 0) return true;
  if (data == nullptr) return false;
  return Write(data, count) == count;
}

bool TFieldStream::ReadByte(std::uint8_t& value) {
  if (Remaining() < 1) return false;
  value = Memory()[pos_];
  pos_ += 1;
  return true;
}

bool TFieldStream::ReadInt16(std::int16_t& value) {
  if (Remaining() < 2) return false;
  value = static_cast<std::int16_t>(GetLE<std::uint16_t>(Memory() + pos_));
  pos_ += 2;
  return true;
}

bool TFieldStream::ReadInt32(std::int32_t& value) {
  if (Remaining() < 4) return false;
  value = static_cast<std::int32_t>(GetLE<std::uint32_t>(Memory() + pos_));
  pos_ += 4;
  return true;
}

bool TFieldStream::ReadInt64(std::int64_t& value) {
  if (Remaining() < 8) return false;
  value = static_cast<std::int64_t>(GetLE<std::uint64_t>(Memory() + pos_));
  pos_ += 8;
  return true;
}

bool TFieldStream::ReadDouble(double& value) {
  if (Remaining() < 8) return false;
  const std::uint64_t bits = GetLE<std::uint64_t>(Memory() + pos_);
  std::memcpy(&value, &bits, 8);
  pos_ += 8;
  return true;
}

bool TFieldStream::ReadText(std::string& text) {
  std::string bytes;
  const bool ok = ReadTextBytes(bytes);
  text = ok ? Cp1252ToUtf8(bytes) : std::string();
  return ok;
}

bool TFieldStream::ReadTextBytes(std::string& bytes) {
  bytes.clear();
  // Tells the end of the data from an empty text, which still has its NUL byte and returns true.
  // For "AB", NUL, "C" the calls give "AB", then "C", then false.
  if (pos_ >= Size()) return false;
  const std::size_t start = static_cast<std::size_t>(pos_);
  const std::size_t nul = data_.find('\0', start);
  if (nul == std::string::npos) {
    bytes.assign(data_, start, std::string::npos);
    pos_ = Size();
  } else {
    bytes.assign(data_, start, nul - start);
    pos_ = static_cast<std::int64_t>(nul) + 1;
  }
  return true;
}

bool TFieldStream::ReadLongText(std::string& text) {
  std::string bytes;
  const bool ok = ReadLongTextBytes(bytes);
  text = ok ? Cp1252ToUtf8(bytes) : std::string();
  return ok;
}

bool TFieldStream::ReadLongTextBytes(std::string& bytes) {
  bytes.clear();
  std::string digits;
  if (!ReadTextBytes(digits)) return false;
  std::int64_t length = 0;
  const char* first = digits.data();
  const char* last = digits.data() + digits.size();
  const auto [end, ec] = std::from_chars(first, last, length);
  // Rejects an empty text, trailing characters as in "12x", overflow and negative numbers. The
  // position has by then moved past the length text and is not put back.
  if (digits.empty() || ec != std::errc() || end != last || length < 0) return false;
  // Never allocate more than the data can hold: a length beyond the bytes
  // left means the long text ends early.
  if (length > Remaining()) {
    // Moving to the end makes the following field reads fail too, instead of taking the partial
    // text for fields.
    pos_ = Size();
    return false;
  }
  bytes.assign(data_, static_cast<std::size_t>(pos_), static_cast<std::size_t>(length));
  pos_ += length;
  return true;
}

bool TFieldStream::ReadBlock(void* target, std::int64_t count) {
  if (count < 0) return false;
  if (count == 0) return true;
  // On a shortage the position stays where it was, unlike in ReadLongTextBytes.
  if (target == nullptr || Remaining() < count) return false;
  std::memcpy(target, Memory() + pos_, static_cast<std::size_t>(count));
  pos_ += count;
  return true;
}
