#pragma once
// The grading status of a machine: the 1,305-byte block that a grading
// line sends on every tick with the sorting table's server function
// SorteringFn::SendGradingStatus (2008) under its machine name, and that
// other screens read back with SorteringFn::GradingStatus (2009, buffer
// query: the caller sets the machine code; the server gives the last block
// sent for it, zeros when none).
//
// Qt-free, so that the stand-in server can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t GradingStatusSize = 1305;
// The exit rows of the block, one per exit of the grading line.
inline constexpr int GradingStatusExits = 26;

#pragma pack(push, 1)
// One exit row of the status block (39 bytes): the text of its price-group
// field and its kg.
struct TGradingStatusExit {
  ShortStr<30> PrisGruppe;          //  0 price-group text of the row
  double Kg;                        // 31 kg in the exit
};
static_assert(sizeof(TGradingStatusExit) == 39);

struct TGradingStatus {
  std::int32_t MedlemNr;            //    0 member number of the delivery on the machine
  std::int32_t MedlemFp;            //    4 that member's record number
  ShortStr<60> Tekst1;              //    8 shown after the member number (first name)
  ShortStr<60> Tekst2;              //   69 a second text shown after it (last name)
  std::int32_t LeveringNr;          //  130 delivery number on the machine; 0: none
  std::int32_t LeveringFp;          //  134 that delivery's record number
  ShortStr<30> Maskin;              //  138 machine code (category "SM"), set by the caller
  ShortStr<30> SalgsOrg;            //  169 sales organisation
  ShortStr<30> Hovedgruppe;         //  200 main group
  ShortStr<30> Undergruppe;         //  231 sub group
  TGradingStatusExit Utgang[GradingStatusExits];  //  262 the exit rows 1-26
  std::int32_t ProgressMax;         // 1276 progress maximum (kg expected)
  std::int32_t ProgressPos;         // 1280 progress position
  ShortStr<20> BatchNr;             // 1284 manual batch text, set by the caller
};
#pragma pack(pop)

static_assert(sizeof(TGradingStatus) == GradingStatusSize);
static_assert(std::is_trivially_copyable_v<TGradingStatus>);
static_assert(offsetof(TGradingStatus, MedlemFp) == 4);
static_assert(offsetof(TGradingStatus, Tekst1) == 8);
static_assert(offsetof(TGradingStatus, Tekst2) == 69);
static_assert(offsetof(TGradingStatus, LeveringNr) == 130);
static_assert(offsetof(TGradingStatus, Maskin) == 138);
static_assert(offsetof(TGradingStatus, SalgsOrg) == 169);
static_assert(offsetof(TGradingStatus, Hovedgruppe) == 200);
static_assert(offsetof(TGradingStatus, Undergruppe) == 231);
static_assert(offsetof(TGradingStatus, Utgang) == 262);
static_assert(offsetof(TGradingStatus, ProgressMax) == 1276);
static_assert(offsetof(TGradingStatus, ProgressPos) == 1280);
static_assert(offsetof(TGradingStatus, BatchNr) == 1284);
