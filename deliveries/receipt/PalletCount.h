#pragma once
// How many pallets were made from a delivery, asked of the pallet table
// ("Palle") by its record number. The goods receipt asks before the
// delivery-note number of a delivery already on pallets is changed.
//
// The pallet table is reached through the client's table list by its name,
// so that the deliveries need none of the pallets' code.

#include <cstdint>

// The three numbers the server gives for the delivery: the first is the
// number of pallets with a line of that delivery. All three 0, and false,
// when the request fails (no pallet table, no link, refused).
bool GetDeliveryPalletCounts(std::int32_t DeliveryFp, std::int32_t& Pallets, std::int32_t& Second,
                             std::int32_t& Third);

// The number of pallets with a line of the delivery; 0 when there are none
// or the request fails.
std::int32_t CountPalletsForDelivery(std::int32_t DeliveryFp);
