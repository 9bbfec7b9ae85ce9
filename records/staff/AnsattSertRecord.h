#pragma once
// The certificate record of the server table "AnsattSert": 532 bytes, one
// certificate or course of one employee. The header's first link key
// (offset 8) holds the owning employee's record number.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t AnsattSertRecordBytes = 532;

#pragma pack(push, 1)
struct TAnsattSertRecord {
  TRecordHeader Header;         //   0 LinkKey1: the holder's employee record number
  ShortStr<40> Tittel;          //  49 course title
  std::int32_t GyldigFra;       //  90 valid from (day number)
  std::int32_t GyldigTil;       //  94 valid to (day number; 0: never expires)
  ShortStr<255> Anmerk;         //  98 note
  ShortStr<60> Innehaver;       // 354 holder's name as shown
  ShortStr<30> KursKode;        // 415 course code (category "CT")
  ShortStr<40> StcwRef;         // 446 reference text of the course code
  std::uint8_t Planlagt;        // 487 planned, not yet taken
  std::int32_t PlanlagtDato;    // 488 planned date (day number)
  std::int32_t Krav;            // 492 requirement kind 0-3
  std::uint8_t UtgarAldri;      // 496 never expires
  std::uint8_t Reserved497[35]; // 497
};
#pragma pack(pop)

static_assert(sizeof(TAnsattSertRecord) == AnsattSertRecordBytes);
static_assert(std::is_trivially_copyable_v<TAnsattSertRecord>);
static_assert(offsetof(TAnsattSertRecord, GyldigFra) == 90);
static_assert(offsetof(TAnsattSertRecord, Innehaver) == 354);
static_assert(offsetof(TAnsattSertRecord, KursKode) == 415);
static_assert(offsetof(TAnsattSertRecord, Planlagt) == 487);
static_assert(offsetof(TAnsattSertRecord, Krav) == 492);
static_assert(offsetof(TAnsattSertRecord, UtgarAldri) == 496);

// List views of table "AnsattSert".
namespace AnsattSertView {
// View type 0, view 1003: one employee's certificates (N2 the employee's
// record number), for the certificate page.
inline constexpr std::int16_t PageType = 0;
inline constexpr std::int16_t PageView = 1003;
}  // namespace AnsattSertView
