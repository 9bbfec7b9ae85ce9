#pragma once
// The forecast corrections of the server table "ProdKorr": 158 bytes, the
// correction in percent of one year's forecast for one area, fruit kind
// and variety. The client never reads or writes these records itself: it
// lists them (view type 1002) and stores a correction through function
// 2001; the layout below is the server's own.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t ProdKorrRecordBytes = 158;

#pragma pack(push, 1)
struct TProdKorrRecord {
  TRecordHeader Header;        //   0
  std::int32_t Aar;            //  49 the year corrected
  ShortStr<30> Omraade;        //  53 area (category "MG"), upper case
  ShortStr<30> Hovedgruppe;    //  84 fruit kind (category "F1"), upper case
  ShortStr<30> Undergruppe;    // 115 variety (category "F2"), upper case; blank: none
  std::int32_t Korreksjon;     // 146 correction in percent (+10: 10 % more)
  std::int32_t Dato;           // 150 day the correction was stored (day number)
  std::uint8_t Reserved154[4]; // 154
};
#pragma pack(pop)

static_assert(sizeof(TProdKorrRecord) == ProdKorrRecordBytes);
static_assert(std::is_trivially_copyable_v<TProdKorrRecord>);
static_assert(offsetof(TProdKorrRecord, Aar) == 49);
static_assert(offsetof(TProdKorrRecord, Omraade) == 53);
static_assert(offsetof(TProdKorrRecord, Hovedgruppe) == 84);
static_assert(offsetof(TProdKorrRecord, Undergruppe) == 115);
static_assert(offsetof(TProdKorrRecord, Korreksjon) == 146);
static_assert(offsetof(TProdKorrRecord, Dato) == 150);

// The lowest and highest correction the server stores: a forecast is at
// most taken away, and at most made eleven times as large.
inline constexpr std::int32_t ProdKorrMinPercent = -100;
inline constexpr std::int32_t ProdKorrMaxPercent = 1000;
// The longest area and group text the client sends (characters).
inline constexpr std::size_t ProdKorrKeyChars = 12;

// Lists and functions of "ProdKorr" and the corrected forecast of "Felt".
namespace ProdKorrView {
// The corrections of a year (P1 1, L3 the year; filter "area|fruit kind",
// blank parts: all): one line per area, fruit kind and variety that has
// fields in production that year or a stored correction. Cells: 0 year,
// 1 area, 2 fruit kind, 3 variety, 4 forecast kg, 5 correction in percent
// (the column the user edits), 6 the day it was stored.
inline constexpr std::int16_t ListType = 1002;
inline constexpr std::int16_t ListNo = 1;
// The corrected forecast of a year, a list of "Felt" (P1 1, L3 the year;
// filter "sales organisation|fruit kind"): one line per area and variety;
// cells: area, fruit kind, variety, fields, area in decares, forecast kg,
// correction in percent, corrected kg, corrected kg per decare. The
// corrected kg stand in the second-last column.
inline constexpr std::int16_t ForecastType = 1004;
inline constexpr std::int16_t ForecastNo = 1;
// The cells of the corrections list the client reads.
inline constexpr int CellYear = 0, CellArea = 1, CellMain = 2, CellSub = 3, CellForecast = 4,
                     CellPercent = 5, CellDate = 6;
}  // namespace ProdKorrView

namespace ProdKorrFn {
// Request 55: I1 year, I2 correction in percent, I3 the day (day number);
// S1 area, S2 fruit kind, S3 variety (each at most 12 characters). Stores
// (or replaces) the correction of that year, area and groups; answers I1
// the correction's record number.
inline constexpr std::int16_t Store = 2001;
}  // namespace ProdKorrFn

// The access area of the user form that lets a user of level 4 or higher
// correct the forecast ("Korrigering Prognose - Vekting mht område").
inline constexpr int ProdKorrArea = 13;
inline constexpr std::int32_t ProdKorrLevel = 4;
