#pragma once
// The crew-item record of the server table "CrewItem": 469 bytes, one item
// (equipment, clothes, shoes) handed out to an employee and its return.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t CrewItemRecordBytes = 469;

#pragma pack(push, 1)
struct TCrewItemRecord {
  TRecordHeader Header;           //   0
  std::int32_t Dato;              //  49 day handed out
  std::int32_t AnsattFp;          //  53 the employee's record number
  std::uint8_t Reserved57[4];     //  57
  std::int32_t Antall;            //  61 count handed out
  ShortStr<40> Artikkel;          //  65 item
  ShortStr<30> Sted;              // 106 location
  ShortStr<30> LevAv;             // 137 handed out by
  ShortStr<200> Info;             // 168 note
  std::int32_t InnDato;           // 369 day returned
  std::int32_t InnAntall;         // 373 count returned
  ShortStr<30> InnAv;             // 377 received by
  ShortStr<60> AnsattNavn;        // 408 the employee's first and family name
};
#pragma pack(pop)

static_assert(sizeof(TCrewItemRecord) == CrewItemRecordBytes);
static_assert(std::is_trivially_copyable_v<TCrewItemRecord>);
static_assert(offsetof(TCrewItemRecord, Dato) == 49);
static_assert(offsetof(TCrewItemRecord, Antall) == 61);
static_assert(offsetof(TCrewItemRecord, Artikkel) == 65);
static_assert(offsetof(TCrewItemRecord, Info) == 168);
static_assert(offsetof(TCrewItemRecord, InnDato) == 369);
static_assert(offsetof(TCrewItemRecord, InnAv) == 377);
static_assert(offsetof(TCrewItemRecord, AnsattNavn) == 408);

// List views of table "CrewItem".
namespace CrewItemView {
// One employee's items (parameter 1: the employee's record number).
inline constexpr std::int16_t ForEmployee = 1002;
}  // namespace CrewItemView
