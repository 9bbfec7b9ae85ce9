#pragma once
// The lists behind linking pallets to waybill lines, the waybill check and
// the lookups of orders by waybill number and by order number.

#include <cstdint>

namespace WaybillLinkView {
// "FraktBrev": the waybills (list type), asked with the format of the open
// waybills (filter "NU|<packing-house GLN>", L1 last day, L2 first day).
inline constexpr std::int16_t WaybillsType = 1002;
inline constexpr std::int16_t OpenWaybillsFormat = 1013;
// "FraktBrev": the waybills whose orders are not linked to them as they
// should be (L1 last day, L2 first day, filter a sales organisation); the
// variant of the list and of its one-line refresh. Column CheckColumn holds
// "<code>-<text>(<order record number>)".
inline constexpr std::int16_t CheckType = 1006;
inline constexpr std::int16_t CheckOpenVariant = 1001;
inline constexpr std::int16_t CheckVariant = 1102;
inline constexpr std::int32_t CheckColumn = 3;
// "Palle" and "PalleItem": a pallet's line as the lists of a waybill line
// show it (pallet number, boxes, delivery, item, kg, temperature out).
inline constexpr std::int16_t PalletLine = 1015;
inline constexpr std::int32_t BoxesColumn = 1;
inline constexpr std::int32_t KgColumn = 4;
// "Bestilling": the orders by waybill number (L3) and by order reference
// (the filter), planned for delivery from L2 to L1.
inline constexpr std::int16_t OrdersByWaybillNumberType = 1018;
inline constexpr std::int16_t OrdersByWaybillNumberView = 1;
inline constexpr std::int16_t OrdersByOrderNumberType = 1019;
inline constexpr std::int16_t OrdersByOrderNumberView = 1004;
}  // namespace WaybillLinkView
