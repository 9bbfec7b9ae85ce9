#pragma once
// The check-weighing record of the server table "KontrollVege": 360 bytes,
// up to five weighings of packed units of one check-weighing type (a code
// of code-table category "KV") with their statistics and the type's limits
// at the time, and whether each limit was met.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t KontrollVegeRecordBytes = 360;

#pragma pack(push, 1)
struct TKontrollVegeRecord {
  TRecordHeader Header;        //   0
  double Dato;                 //  49 date and time of the check weighing
  ShortStr<40> RegAv;          //  57 registered by (user name)
  ShortStr<30> VegeType;       //  98 check-weighing type (code of category "KV")
  double Kg[5];                // 129 the weighings in kg, in order (Kg1 ... Kg5)
  double Deviation;            // 169 population standard deviation of the weighings taken
  double SnittKgDiff;          // 177 average minus expected kg (0 for an average of 0.1 kg or less)
  double KgForventa;           // 185 expected kg of the type
  double KgSnitt;              // 193 average of the weighings taken
  ShortStr<60> Note;           // 201 comment ("Anmerk")
  std::uint8_t Approved;       // 262 1: approved ("Godkjennt")
  ShortStr<30> ApprovedBy;     // 263 who approved
  double KgMin1;               // 294 minimum for a single weighing, limit 1
  std::uint8_t OK1;            // 302 1: limit 1 was met
  double KgMin2;               // 303 minimum for a single weighing, limit 2
  std::uint8_t OK2;            // 311 1: limit 2 was met
  double KgMinSnitt;           // 312 minimum average weight
  std::uint8_t OK3;            // 320 1: the average limit was met
  std::int64_t PakkeriGln;     // 321 GLN of the packing house
  ShortStr<30> PakkeriNavn;    // 329 name of the packing house
};
#pragma pack(pop)

static_assert(sizeof(TKontrollVegeRecord) == KontrollVegeRecordBytes);
static_assert(std::is_trivially_copyable_v<TKontrollVegeRecord>);
static_assert(offsetof(TKontrollVegeRecord, Dato) == 49);
static_assert(offsetof(TKontrollVegeRecord, RegAv) == 57);
static_assert(offsetof(TKontrollVegeRecord, VegeType) == 98);
static_assert(offsetof(TKontrollVegeRecord, Kg) == 129);
static_assert(offsetof(TKontrollVegeRecord, Deviation) == 169);
static_assert(offsetof(TKontrollVegeRecord, SnittKgDiff) == 177);
static_assert(offsetof(TKontrollVegeRecord, KgForventa) == 185);
static_assert(offsetof(TKontrollVegeRecord, KgSnitt) == 193);
static_assert(offsetof(TKontrollVegeRecord, Note) == 201);
static_assert(offsetof(TKontrollVegeRecord, Approved) == 262);
static_assert(offsetof(TKontrollVegeRecord, ApprovedBy) == 263);
static_assert(offsetof(TKontrollVegeRecord, KgMin1) == 294);
static_assert(offsetof(TKontrollVegeRecord, OK1) == 302);
static_assert(offsetof(TKontrollVegeRecord, KgMin2) == 303);
static_assert(offsetof(TKontrollVegeRecord, OK2) == 311);
static_assert(offsetof(TKontrollVegeRecord, KgMinSnitt) == 312);
static_assert(offsetof(TKontrollVegeRecord, OK3) == 320);
static_assert(offsetof(TKontrollVegeRecord, PakkeriGln) == 321);
static_assert(offsetof(TKontrollVegeRecord, PakkeriNavn) == 329);

// The check-weighing list: view type 1002 over the table, the filter an
// empty field, the type and the packing house's GLN as a decimal integer
// (0: all) joined by "|"; the numbers the last and the first day of the
// period, 0, and the view's two stored parameters.
namespace KontrollVegeView {
inline constexpr std::int16_t ListType = 1002;
}  // namespace KontrollVegeView

// The statistics of a check weighing, without the user interface.
namespace checkweigh {

inline constexpr int Weighings = 5;
// A weighing counts from this weight on; the scale is empty below it.
inline constexpr double CountsFromKg = 0.1;

struct TStatistics {
  int Count = 0;       // the weighings taken (leading ones of at least 0.1 kg)
  double Average = 0;  // KgSnitt
  double Deviation = 0;  // population standard deviation
  double AverageDiff = 0;  // SnittKgDiff
};
// Every weighing of at least 0.1 kg counts, from weighing 1 on (one typed
// after an empty field as well); average, population standard deviation
// (divided by the count, not the count less one) and the average's
// difference from Expected (0 when the average is 0.1 kg or less). All 0
// when nothing counts.
inline TStatistics Statistics(const double (&Kg)[Weighings], double Expected) {
  TStatistics s;
  double sum = 0;
  for (double kg : Kg)
    if (kg >= CountsFromKg) {
      sum += kg;
      ++s.Count;
    }
  if (s.Count == 0) return s;
  s.Average = sum / s.Count;
  double squares = 0;
  for (double kg : Kg)
    if (kg >= CountsFromKg) squares += (kg - s.Average) * (kg - s.Average);
  s.Deviation = std::sqrt(squares / s.Count);
  s.AverageDiff = s.Average > CountsFromKg ? s.Average - Expected : 0;
  return s;
}

struct TLimitsMet {
  bool Min1 = false, Min2 = false, Average = false;
};
// Each single limit is met when it is below the smallest weighing above
// 0.01 kg (99 999 999 when there is none); the average limit when it is
// below the average.
inline TLimitsMet LimitsMet(const double (&Kg)[Weighings], double Average, double KgMin1,
                            double KgMin2, double KgMinSnitt) {
  double smallest = 99999999;
  for (double kg : Kg)
    if (kg > 0.01 && kg < smallest) smallest = kg;
  TLimitsMet m;
  m.Min1 = KgMin1 < smallest;
  m.Min2 = KgMin2 < smallest;
  m.Average = KgMinSnitt < Average;
  return m;
}

}  // namespace checkweigh
