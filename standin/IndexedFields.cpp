/*
 * Turns a record's raw bytes into the values an index keeps for it, and tests such values against
 * a search range. IndexValuesOf reads each described field by its offset, and TIndexValue::In
 * compares one resulting value with a TIndexRange. Texts on both sides pass through IndexCodeKey,
 * so case and outer blanks do not affect a match.
 */
#include "standin/IndexedFields.h"

#include <algorithm>
#include <cstring>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyString.h"

namespace {

// The code key of a text: what the modules compare codes by.
std::string IndexCodeKey(std::string_view Utf8) { return UpperText(TrimText(Utf8)); }

// Bytes of Record at Offset, zero where the record is shorter.
void ReadFieldBytes(std::string_view Record, std::size_t Offset, void* Out, std::size_t Size) {
  std::memset(Out, 0, Size);
  if (Offset >= Record.size()) return;
  // Copies only what the record still holds: 4 bytes asked at offset 10 of a 12-byte record give 2
  // bytes and two zeros.
  std::memcpy(Out, Record.data() + Offset, std::min(Size, Record.size() - Offset));
}

}  // namespace

TIndexRange TIndexRange::Code(std::string_view Text) {
  TIndexRange r;
  r.IsText = true;
  r.Text = IndexCodeKey(Text);
  return r;
}

bool TIndexValue::In(const TIndexRange& Range) const {
  // A text range matches by equality alone; From and To play no part.
  if (Range.IsText) return Type == 2 && Text == Range.Text;
  if (Type == 2) return false;
  const double v = Type == 0 ? static_cast<double>(Int) : Real;
  // Both ends are included.
  return v >= Range.From && v <= Range.To;
}

std::vector<TIndexValue> IndexValuesOf(const std::vector<TIndexedField>& Fields,
                                       std::string_view Record) {
  std::vector<TIndexValue> out;
  for (const TIndexedField& f : Fields) {
    const std::int32_t count = std::max<std::int32_t>(f.Count, 1);
    for (std::int32_t i = 0; i < count; ++i) {
      // Offset 20 and Stride 8 put element 2 at byte 36.
      const std::size_t at = static_cast<std::size_t>(f.Offset) +
                             static_cast<std::size_t>(i) * static_cast<std::size_t>(f.Stride);
      TIndexValue v;
      v.Field = f.Offset;
      switch (f.Kind) {
        case 'B': {
          std::uint8_t b;
          ReadFieldBytes(Record, at, &b, 1);
          v.Int = b;
          break;
        }
        case 'W': {
          std::int16_t w;
          ReadFieldBytes(Record, at, &w, 2);
          v.Int = w;
          break;
        }
        case 'D': {
          double d;
          ReadFieldBytes(Record, at, &d, 8);
          v.Type = 1;
          // A value that is no number is kept as 0 (it matches no range).
          v.Real = d == d ? d : 0;
          break;
        }
        case 'S': {
          std::uint8_t len;
          ReadFieldBytes(Record, at, &len, 1);
          // The length byte is capped at the field's width, so a length of 200 in a 30-byte field
          // reads 30.
          const std::size_t n = std::min<std::size_t>(len, static_cast<std::size_t>(f.Bytes));
          std::string bytes(n, '\0');
          if (n > 0) ReadFieldBytes(Record, at + 1, bytes.data(), n);
          v.Type = 2;
          v.Text = IndexCodeKey(Cp1252ToUtf8(bytes));
          break;
        }
        default: {
          std::int32_t l;
          ReadFieldBytes(Record, at, &l, 4);
          v.Int = l;
          break;
        }
      }
      // Zero integers in a repeated field count as empty slots; a single field keeps its 0.
      if (count > 1 && v.Type == 0 && v.Int == 0) continue;
      bool seen = false;
      for (const TIndexValue& o : out) seen = seen || o == v;
      if (!seen) out.push_back(std::move(v));
    }
  }
  return out;
}

// Fields are written in their given order, so reordering changes the result. Kind D, Offset 16,
// Bytes 8, Count 1, Stride 0 gives "D16/8x1+0".
std::string IndexSignature(const std::vector<TIndexedField>& Fields) {
  std::string s;
  for (const TIndexedField& f : Fields) {
    if (!s.empty()) s += ';';
    s += f.Kind;
    s += std::to_string(f.Offset) + '/' + std::to_string(f.Bytes) + 'x' + std::to_string(f.Count) +
         '+' + std::to_string(f.Stride);
  }
  return s;
}
