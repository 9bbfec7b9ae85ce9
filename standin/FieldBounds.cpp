// The bounded fields of the stand-in's tables (see FieldBounds.h).

#include "standin/FieldBounds.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "records/deliveries/KasseRecords.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/deliveries/LeveringVegdRecord.h"
#include "records/deliveries/SiloInnUtRecord.h"
#include "records/deliveries/SiloRecord.h"
#include "foundation/lib/MyString.h"
#include "records/sorting/SorteringRecord.h"

namespace {

// A field that stands alone: count 1 and stride 0, so only K = 0 applies and it is read at Offset
// itself. The field's own identifier becomes the Name that a refusal shows.
#define BOUND(Table, Record, Field, Type, Kind) \
  {Table, static_cast<std::int32_t>(offsetof(Record, Field)), Type, TFieldKind::Kind, 1, 0, #Field}
// Count values of one field, Step bytes apart. The Belop row has 4 and 8, so its amounts are read
// at Offset, +8, +16 and +24.
#define BOUNDS(Table, Record, Field, Type, Kind, Count, Step)                                   \
  {Table,  static_cast<std::int32_t>(offsetof(Record, Field)), Type, TFieldKind::Kind, Count, \
   Step,   #Field}

// The rows of one table together.
const TBoundedField kBoundedFields[] = {
    // Deliveries: crates, kg and the settled amount.
    BOUND("Levering", TLeveringRecord, AntKasser, 'D', Crates),
    BOUND("Levering", TLeveringRecord, KgPrKasse, 'D', Kg),
    BOUND("Levering", TLeveringRecord, KgEstimert, 'D', Kg),
    BOUND("Levering", TLeveringRecord, KgVegd, 'D', Kg),
    BOUND("Levering", TLeveringRecord, KasserVegd, 'I', Crates),
    BOUND("Levering", TLeveringRecord, KgSortert, 'D', Kg),
    BOUND("Levering", TLeveringRecord, BelopAvregnet, 'D', Amount),
    BOUND("Levering", TLeveringRecord, KasserHosProdusent, 'D', Crates),
    BOUND("Levering", TLeveringRecord, KgHosProdusent, 'D', Kg),
    BOUND("Levering", TLeveringRecord, KgKlasse1, 'D', Kg),
    BOUND("Levering", TLeveringRecord, KgKlasse2, 'D', Kg),
    BOUND("Levering", TLeveringRecord, KgVrak, 'D', Kg),
    BOUND("Levering", TLeveringRecord, KgPaPaller, 'D', Kg),
    // The grading queue.
    BOUND("LeveringVegd", TLeveringVegdRecord, Kasser, 'I', Crates),
    BOUND("LeveringVegd", TLeveringVegdRecord, Kg, 'D', Kg),
    // Silos and their movements.
    BOUND("Silo", TSiloRecord, Storrelse, 'I', Kg),
    BOUND("Silo", TSiloRecord, KgNa, 'I', Kg),
    BOUND("SiloInnUt", TSiloInnUtRecord, KgInn, 'D', Kg),
    BOUND("SiloInnUt", TSiloInnUtRecord, KgIgjen, 'D', Kg),
    BOUNDS("SiloInnUt", TSiloInnUtRecord, Belop, 'D', Amount, 4, 8),
    BOUND("SiloInnUt", TSiloInnUtRecord, KgOvervekt, 'D', Kg),
    BOUND("SiloInnUt", TSiloInnUtRecord, KgUtkast, 'D', Kg),
    // Sortings.
    BOUND("Sortering", TSorteringRecord, KgInnveid, 'D', Kg),
    BOUND("Sortering", TSorteringRecord, KgSortert, 'D', Kg),
    BOUND("Sortering", TSorteringRecord, KgUtkast, 'D', Kg),
    BOUND("Sortering", TSorteringRecord, KgKlasse1, 'D', Kg),
    BOUND("Sortering", TSorteringRecord, KgKlasse2, 'D', Kg),
    BOUND("Sortering", TSorteringRecord, KgOvervekt, 'D', Kg),
};

#undef BOUND
#undef BOUNDS

// Whole names are compared, without regard to case, so a check of "Silo" does not pick up the rows
// of "SiloInnUt".
bool SameTable(std::string_view A, std::string_view B) {
  return UpperText(std::string(A)) == UpperText(std::string(B));
}

}  // namespace

double FieldKindBound(TFieldKind Kind) {
  switch (Kind) {
    case TFieldKind::Kg: return kMaxKg;
    case TFieldKind::Crates: return kMaxCrates;
    case TFieldKind::Count: return kMaxCount;
    case TFieldKind::Amount: return kMaxAmount;
  }
  // Reached only with a value outside the enumerators; a bound of 0 then lets nothing but zero
  // through WithinFieldBound.
  return 0;
}

const char* FieldKindName(TFieldKind Kind) {
  switch (Kind) {
    case TFieldKind::Kg: return "kg";
    case TFieldKind::Crates: return "crates";
    case TFieldKind::Count: return "a count";
    case TFieldKind::Amount: return "an amount";
  }
  return "a number";
}

// The bound itself still passes, with either sign: for Kg both 10,000,000 and -10,000,000 do. NaN
// and the infinities fail for every kind.
bool WithinFieldBound(double Value, TFieldKind Kind) {
  return std::isfinite(Value) && std::fabs(Value) <= FieldKindBound(Kind);
}

bool BoundedFieldValue(const TBoundedField& Field, std::int32_t K, std::string_view Record,
                       double& Value) {
  // K counts from 0 and is not compared with Count here; the caller's loop keeps it in range.
  const std::size_t at = static_cast<std::size_t>(Field.Offset) +
                         static_cast<std::size_t>(K) * static_cast<std::size_t>(Field.Stride);
  // The argument serves only for its type, which sets how many bytes are read. The bytes are
  // copied out because a record's text need not be aligned for a double. Value is left untouched
  // when the field runs past the record's end.
  auto read = [&](auto v) {
    if (at + sizeof v > Record.size()) return false;
    std::memcpy(&v, Record.data() + at, sizeof v);
    Value = static_cast<double>(v);
    return true;
  };
  switch (Field.Type) {
    case 'I': return read(std::int32_t{});
    case 'S': return read(std::int16_t{});
    case 'D': return read(double{});
    case 'F': return read(float{});
  }
  return false;
}

// Stops at the first field that fails, in the order of kBoundedFields. A table with no rows there
// is never refused.
std::string FieldBoundsRefusal(std::string_view Table, std::string_view Stored,
                               std::string_view Record) {
  for (const TBoundedField& f : kBoundedFields) {
    if (!SameTable(f.Table, Table)) continue;
    for (std::int32_t k = 0; k < f.Count; ++k) {
      // Old and new are compared as bytes, not with ==, so a stored NaN that comes back unchanged
      // counts as kept. When the stored record is too short to hold the field, the new value is
      // checked.
      double v = 0, was = 0;
      // Later elements lie further on, so none of them would fit either; the next row is still
      // tried.
      if (!BoundedFieldValue(f, k, Record, v)) break;
      // A value kept as it was stored is not the function's to answer for.
      if (!Stored.empty() && BoundedFieldValue(f, k, Stored, was) &&
          std::memcmp(&v, &was, sizeof v) == 0)
        continue;
      // A new Levering record with KgVegd 20,000,000 gives "KgVegd holds a number no kg of one
      // record can be".
      if (!WithinFieldBound(v, f.Kind))
        return std::string(f.Name) + " holds a number no " + FieldKindName(f.Kind) +
               " of one record can be";
    }
  }
  return {};
}

// The span views a static table, so it stays valid while the program runs.
std::span<const TBoundedField> AllBoundedFields() { return kBoundedFields; }
