#pragma once
// What the forms that split and check deliveries ask of the server: the
// function codes and the list views they read, so that the client and the
// stand-in use the same numbers.
//
// Qt-free.

#include <cstdint>

// "Levering" 2021: I1 a delivery's record number -> I1 kg sorted, I2 kg on
// pallets, I3 kg on waybills (whole kg), S1 the kg of classes 1 and 2.
namespace LeveringSplitFn {
inline constexpr std::int16_t DeliveryKgFigures = 2021;
}  // namespace LeveringSplitFn

namespace LeveringSplitView {
// The deliveries chosen for a split (column 2 their kg) and the new
// deliveries made by it (column 4 their kg).
inline constexpr std::int16_t Chosen = 1011;
inline constexpr std::int16_t Made = 1012;
}  // namespace LeveringSplitView

namespace SorteringSplitView {
// Over the sortings of one delivery (view type 1006, L1 the delivery's
// record number): column 2 the kg sorted; the new sortings: column 4.
inline constexpr std::int16_t OfDelivery = 1005;
inline constexpr std::int16_t Made = 1006;
}  // namespace SorteringSplitView

namespace PalleSplitView {
// The pallets with a line of one delivery (L1 the delivery's record
// number): columns "Kg", "Ant" and "Anmerk".
inline constexpr std::int16_t OfDeliveryType = 1010;
inline constexpr std::int16_t OfDelivery = 1011;
}  // namespace PalleSplitView
