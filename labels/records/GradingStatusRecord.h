#pragma once
// The grading status of a machine: the 1,305-byte block that the sorting
// table's server function 2009 takes and gives back (buffer query). The
// caller sets the machine code and the manual batch text; the server fills
// in what the machine is sorting now. Bytes not named are reserved.
//
// Qt-free, so that the stand-in server can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t GradingStatusSize = 1305;
inline constexpr std::int16_t GradingStatusFunction = 2009;

#pragma pack(push, 1)
struct TGradingStatus {
  std::int32_t MedlemNr;            //    0 member number of the delivery on the machine
  std::uint8_t Reserved4[4];        //    4
  ShortStr<60> Tekst1;              //    8 shown after the member number (the name)
  ShortStr<60> Tekst2;              //   69 a second text shown after it
  std::int32_t LeveringNr;          //  130 delivery number on the machine; 0: none
  std::int32_t LeveringFp;          //  134 that delivery's record number
  ShortStr<30> Maskin;              //  138 machine code (category "SM"), set by the caller
  ShortStr<30> SalgsOrg;            //  169 sales organisation
  ShortStr<30> Hovedgruppe;         //  200 main group
  ShortStr<30> Undergruppe;         //  231 sub group
  std::uint8_t Reserved262[1014];   //  262
  std::int32_t ProgressMax;         // 1276 progress maximum
  std::int32_t ProgressPos;         // 1280 progress position
  ShortStr<20> BatchNr;             // 1284 manual batch text, set by the caller
};
#pragma pack(pop)

static_assert(sizeof(TGradingStatus) == GradingStatusSize);
static_assert(std::is_trivially_copyable_v<TGradingStatus>);
static_assert(offsetof(TGradingStatus, Tekst2) == 69);
static_assert(offsetof(TGradingStatus, LeveringNr) == 130);
static_assert(offsetof(TGradingStatus, Maskin) == 138);
static_assert(offsetof(TGradingStatus, SalgsOrg) == 169);
static_assert(offsetof(TGradingStatus, Hovedgruppe) == 200);
static_assert(offsetof(TGradingStatus, Undergruppe) == 231);
static_assert(offsetof(TGradingStatus, ProgressMax) == 1276);
static_assert(offsetof(TGradingStatus, BatchNr) == 1284);
