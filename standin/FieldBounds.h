#pragma once
// What the numbers of a record can mean: kg, crates, counts and amounts
// that a server function stores (from the values of a request, or summed
// from other records) must be finite and within a plausible bound of their
// kind, named once here; a record a function would store with one outside
// it is not stored. The fields so bounded are listed per table
// (FieldBounds.cpp).
//
// Qt-free; foundation and records only.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The kinds of number a field may hold, each with its bound (either sign).
enum class TFieldKind : std::uint8_t {
  Kg,      // kg of one record's fruit: a delivery, a sorting, a silo movement, a silo
  Crates,  // crates or packages of one record
  Count,   // a count of pieces or units (items in stock, lines, minutes)
  Amount,  // an amount of money in kroner
};

// The bound of each kind.
inline constexpr double kMaxKg = 10'000'000.0;           // 10,000 tonnes
inline constexpr double kMaxCrates = 1'000'000.0;
inline constexpr double kMaxCount = 100'000'000.0;
inline constexpr double kMaxAmount = 10'000'000'000.0;   // ten thousand million kroner

double FieldKindBound(TFieldKind Kind);
// The kind's name for messages ("kg", "crates", ...).
const char* FieldKindName(TFieldKind Kind);

// Whether Value is finite and within the kind's bound.
bool WithinFieldBound(double Value, TFieldKind Kind);

// Whether a record of Table to be stored holds every bounded field it sets
// within its bound: every field of a new record (Stored empty), the fields
// whose bytes differ from the stored record's. Empty: it does; else which
// field does not.
std::string FieldBoundsRefusal(std::string_view Table, std::string_view Stored,
                               std::string_view Record);

// Every bounded field of every table, for the checks of a whole data folder.
struct TBoundedField {
  const char* Table;
  std::int32_t Offset;
  char Type;  // 'I' int32, 'S' int16, 'D' double, 'F' float
  TFieldKind Kind;
  std::int32_t Count;   // how many in a row
  std::int32_t Stride;  // bytes from one to the next
  const char* Name;
};
std::span<const TBoundedField> AllBoundedFields();
// The value of a bounded field (its K-th of Count) in a record; false when
// the record is too short.
bool BoundedFieldValue(const TBoundedField& Field, std::int32_t K, std::string_view Record,
                       double& Value);
