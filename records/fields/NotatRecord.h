#pragma once
// The note record of the server table "Notat": 1249 bytes, a dated free
// text of up to 1023 characters with a title, written for a grower and
// optionally tied to a fruit kind, a variety and a plot. The record is the
// wire format.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t NotatRecordBytes = 1249;
// The longest text a note keeps, in characters (one byte each as stored);
// the text field holds it and its terminating NUL.
inline constexpr std::int32_t NotatTextMax = 1023;

#pragma pack(push, 1)
struct TNotatRecord {
  TRecordHeader Header;          //   0
  std::int32_t Dato;             //  49 day of the note (day number)
  std::int32_t MedlemFp;         //  53 record number of the grower's member record
  std::int32_t TeigFp;           //  57 record number of the plot (0 = none)
  ShortStr<60> Tittel;           //  61 title (also the record's row text)
  ShortStr<40> TeigNavn;         // 122 name of the plot
  ShortStr<30> Hovedgruppe;      // 163 main group (fruit kind, "F1")
  ShortStr<30> Undergruppe;      // 194 sub group (variety, "F2|F1")
  char Tekst[NotatTextMax + 1];  // 225 text, NUL-terminated
};
#pragma pack(pop)

static_assert(sizeof(TNotatRecord) == NotatRecordBytes);
static_assert(std::is_trivially_copyable_v<TNotatRecord>);
static_assert(offsetof(TNotatRecord, Dato) == 49);
static_assert(offsetof(TNotatRecord, MedlemFp) == 53);
static_assert(offsetof(TNotatRecord, TeigFp) == 57);
static_assert(offsetof(TNotatRecord, Tittel) == 61);
static_assert(offsetof(TNotatRecord, TeigNavn) == 122);
static_assert(offsetof(TNotatRecord, Hovedgruppe) == 163);
static_assert(offsetof(TNotatRecord, Undergruppe) == 194);
static_assert(offsetof(TNotatRecord, Tekst) == 225);

// List view of table "Notat": the overview of a grower's notes in a period
// (N1 record mask, N2 the grower's member record number, 0 all, N3 the
// first day, N4 the last day; filter "|" main group "|" variety "|" plot
// record number), newest first.
namespace NotatView {
inline constexpr std::int16_t OverviewType = 1002;
}  // namespace NotatView
