#pragma once
// The default days of the price screens' periods.

#include <cstdint>

// The current year, and the day numbers of 1 January and 31 December of a
// year.
int PriceCurrentYear();
std::int32_t PriceJan1(int Year);
std::int32_t PriceDec31(int Year);
