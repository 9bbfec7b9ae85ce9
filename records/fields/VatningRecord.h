#pragma once
// The irrigation record of the server table "Vatning": 386 bytes, a plot
// watered on one day with a number of millimetres of water. Unlike the
// other crop tables it keeps the grower's member record number before the
// member number.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t VatningRecordSize = 386;

#pragma pack(push, 1)
struct TVatningRecord {
  TRecordHeader Header;   //   0
  std::int32_t MedlemFp;  //  49 record number of the grower's member record
  std::int32_t MedlemsNr; //  53 member number of the grower
  std::int32_t TeigFp;    //  57 record number of the plot
  std::int32_t Dato;      //  61 day of the irrigation (day number)
  std::int32_t MmVann;    //  65 water, mm
  ShortStr<255> Anmerk;   //  69 note
  ShortStr<60> TeigNavn;  // 325 name of the plot
};
#pragma pack(pop)

static_assert(sizeof(TVatningRecord) == VatningRecordSize);
static_assert(std::is_trivially_copyable_v<TVatningRecord>);
static_assert(offsetof(TVatningRecord, MedlemFp) == 49);
static_assert(offsetof(TVatningRecord, MedlemsNr) == 53);
static_assert(offsetof(TVatningRecord, TeigFp) == 57);
static_assert(offsetof(TVatningRecord, Dato) == 61);
static_assert(offsetof(TVatningRecord, MmVann) == 65);
static_assert(offsetof(TVatningRecord, Anmerk) == 69);
static_assert(offsetof(TVatningRecord, TeigNavn) == 325);

// The irrigation lists: view type 1002, view 1 for the office and 11 for a
// member's login; N2 the grower's member record number (0: all), N3 and N4
// the first and last day, the filter "|" and the plot's record number (0 or
// empty: every plot).
namespace VatningView {
inline constexpr std::int16_t ListType = 1002;
inline constexpr std::int16_t OfficeNo = 1;
inline constexpr std::int16_t MemberNo = 11;
// The column the overview sums.
inline constexpr const char* WaterTitle = "¦mm Vann¦mm Water¦mm Vatn¦¦";
}  // namespace VatningView
