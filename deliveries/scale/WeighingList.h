#pragma once
// The list of weighed crates that the crate weighing forms share: lines of
// "number CR kg CR time", loaded from the delivery's weighed crates, summed,
// and deleted after a confirmation.

#include <cstdint>
#include <functional>
#include <string>

class TView;

// The line of one weighed crate: its number, the net kg with 2 decimals and
// the time now.
std::string WeighingLineText(std::int32_t Number, double NetKg);

// Clears View and fills it with the crates weighed for the delivery at
// DeliveryFp (nothing when there is no delivery yet). TagWithNumber gives
// every line its crate number as tag.
void LoadDeliveryWeighings(TView* View, std::int32_t DeliveryFp, bool TagWithNumber);

// The sum of the kg column of View.
double WeighingsTotalKg(const TView* View);

// Asks "Slette N veiinger" for the selected lines and, on yes, deletes them
// one by one. Each line is found again by its key (the lines move as they
// go); Deleted follows every deletion with the key and whether it was the
// last of the selection. False when nothing was selected or the answer was
// no.
bool DeleteSelectedWeighings(TView* View, const std::function<std::int32_t(std::int32_t Line)>& Key,
                             const std::function<void(std::int32_t Key, bool Last)>& Deleted);
