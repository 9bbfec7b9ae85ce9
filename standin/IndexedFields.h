#pragma once
// The fields of a table's records that the stand-in keeps as indexed
// columns beside the record bytes: the fields its lists and functions
// filter or join on (member, dates, main group, the delivery a sorting
// belongs to, ...). A lookup through them reads only the records that have
// the value asked for, not the whole table.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TIndexedField {
  // Where the field lies in the record (offsetof on the record's layout).
  std::int32_t Offset = 0;
  // 'B' byte, 'W' int16, 'L' int32, 'D' double (dates, date-times),
  // 'S' short string of Bytes characters (kept as its code key: trimmed,
  // in capitals).
  char Kind = 'L';
  std::int32_t Bytes = 4;
  // An array of Count such fields, Stride bytes apart: every element's
  // value is kept, except the zero (empty) elements of an array of numbers.
  std::int32_t Count = 1;
  std::int32_t Stride = 0;
};

// The values a lookup asks for: the numbers From..To (both included), or
// one text (compared as a code key: trimmed, without case).
struct TIndexRange {
  bool IsText = false;
  double From = 0;
  double To = 0;
  std::string Text;

  static TIndexRange Equal(double Value) { return Between(Value, Value); }
  static TIndexRange Between(double From, double To) {
    TIndexRange r;
    r.From = From;
    r.To = To;
    return r;
  }
  // Text as a code key (the caller's text, UTF-8).
  static TIndexRange Code(std::string_view Text);
  bool Empty() const { return !IsText && !(From <= To); }
};

// Field helpers for the catalogue's declarations.
inline TIndexedField IndexedInt(std::int32_t Offset) { return {Offset, 'L', 4, 1, 0}; }
inline TIndexedField IndexedDate(std::int32_t Offset) { return {Offset, 'D', 8, 1, 0}; }
inline TIndexedField IndexedCode(std::int32_t Offset, std::int32_t Characters) {
  return {Offset, 'S', Characters, 1, 0};
}
inline TIndexedField IndexedIntArray(std::int32_t Offset, std::int32_t Count, std::int32_t Stride) {
  return {Offset, 'L', 4, Count, Stride};
}

// One value of a record's indexed field, as the store keeps it.
struct TIndexValue {
  std::int32_t Field = 0;  // the field's offset
  // 0 integer (Int), 1 real (Real), 2 text (Text).
  int Type = 0;
  std::int64_t Int = 0;
  double Real = 0;
  std::string Text;
  bool operator==(const TIndexValue&) const = default;
  // Whether the value lies in Range.
  bool In(const TIndexRange& Range) const;
};

// The values of Record's indexed fields (a record shorter than a field reads
// as zero there).
std::vector<TIndexValue> IndexValuesOf(const std::vector<TIndexedField>& Fields,
                                       std::string_view Record);

// The declaration's text, stored with the indexes: a changed declaration has
// the indexes of its table built again.
std::string IndexSignature(const std::vector<TIndexedField>& Fields);
