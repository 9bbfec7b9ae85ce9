#pragma once
// The record of the translation table "Translation": how an identifier of
// one system (record id, number, text, groups) maps to that of another, for
// the tables LEVERING, FELT and VARE. The client edits these records; the
// server applies them.
//
// Qt-free, so that the stand-in server can read it as well.

#include <cstddef>
#include <cstdint>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t TranslationRecordSize = 438;

#pragma pack(push, 1)
struct TTranslationRecord {
  TRecordHeader Header;           //   0
  ShortStr<40> TableName;         //  49 the table the translation applies to
  ShortStr<30> SalgsOrg;          //  90 sales organisation (category "SS")
  ShortStr<30> Hovedgruppe;       // 121 main group ("F1", or "V1" for items)
  ShortStr<30> Undergruppe;       // 152 sub group ("F2" under "F1", "V2" under "V1")
  std::uint32_t OrgRecId;         // 183 record id in the origin system
  std::uint32_t OrgSysId;         // 187 the origin system's id
  std::uint32_t NewRecId;         // 191 record id in the new system
  std::uint32_t NewSysId;         // 195 the new system's id
  std::int32_t OrgNr;             // 199 number in the origin system
  std::int32_t NewNr;             // 203 number in the new system
  std::uint8_t Reserved207[16];   // 207
  ShortStr<60> OrgText;           // 223 text in the origin system
  ShortStr<60> NewText;           // 284 text in the new system
  ShortStr<30> NewHovedgruppe;    // 345
  ShortStr<30> NewUndergruppe;    // 376
  ShortStr<30> NewSalgsOrg;       // 407
};
#pragma pack(pop)
static_assert(sizeof(TTranslationRecord) == TranslationRecordSize);
static_assert(offsetof(TTranslationRecord, SalgsOrg) == 90);
static_assert(offsetof(TTranslationRecord, Hovedgruppe) == 121);
static_assert(offsetof(TTranslationRecord, Undergruppe) == 152);
static_assert(offsetof(TTranslationRecord, OrgRecId) == 183);
static_assert(offsetof(TTranslationRecord, NewNr) == 203);
static_assert(offsetof(TTranslationRecord, OrgText) == 223);
static_assert(offsetof(TTranslationRecord, NewText) == 284);
static_assert(offsetof(TTranslationRecord, NewHovedgruppe) == 345);
static_assert(offsetof(TTranslationRecord, NewUndergruppe) == 376);
static_assert(offsetof(TTranslationRecord, NewSalgsOrg) == 407);
