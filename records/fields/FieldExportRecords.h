#pragma once
// What the field exports ask of the server: the research body's walk over a
// fruit kind's deliveries (member table "Medlem", function 2024 with its
// 88-byte grading summary), the fruit-plan document of a sales
// organisation's fields (table "Felt", function 2003) and the list of the
// fields that document leaves out.
//
// Qt-free, so that the stand-in server and the client share it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
// The grading summary of one delivery (88 bytes) of DeliveryWalk.
struct TLeveringSammendrag {
  std::int32_t AntKlasser;     //  0 grading classes named in the class list (none sent)
  std::uint8_t Reserved4[4];   //  4
  float KgSortert;             //  8 kg sorted
  float KgKlasse1;             // 12 kg class 1
  float KgKlasse2;             // 16 kg class 2
  float KgUtkast;              // 20 kg waste
  std::uint8_t Reserved24[48]; // 24
  float Betalt1;               // 72 amount paid (kr): the settled amount
  float Betalt2;               // 76 amount paid (kr): the deductions (negative)
  float KgLevert;              // 80 kg delivered
  std::uint8_t KlasseRef[4];   // 84 reference to the class list, not used
};
#pragma pack(pop)

static_assert(sizeof(TLeveringSammendrag) == 88);
static_assert(std::is_trivially_copyable_v<TLeveringSammendrag>);
static_assert(offsetof(TLeveringSammendrag, KgSortert) == 8);
static_assert(offsetof(TLeveringSammendrag, KgUtkast) == 20);
static_assert(offsetof(TLeveringSammendrag, Betalt1) == 72);
static_assert(offsetof(TLeveringSammendrag, KgLevert) == 80);

inline constexpr std::int32_t LeveringSammendragSize = 88;

namespace FieldExportFn {
// "Medlem" (request 59, 88-byte buffer): text the fruit kind, I1 a cursor
// (0 at the start) -> I1 the record number of the next delivery of that
// kind after the cursor (0 at the end), the buffer its grading summary.
inline constexpr std::int16_t DeliveryWalk = 2024;
// "Felt" (request 55): S1 the sales organisation -> S2 the fruit-plan XML
// document of its fields, I1 the fields skipped, I2 the fields exported.
inline constexpr std::int16_t FruitPlanXml = 2003;
}  // namespace FieldExportFn

namespace FieldExportView {
// "Felt": the fields the fruit-plan document leaves out, with the reason
// (filter the sales organisation).
inline constexpr std::int16_t SkippedType = 1005;
inline constexpr std::int16_t SkippedNo = 1003;
}  // namespace FieldExportView
