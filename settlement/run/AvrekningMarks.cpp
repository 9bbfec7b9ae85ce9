// The settlement marks on the settled deliveries, sortings and pallet lines.
#include "settlement/run/Avrekning.h"

std::int32_t TAvrekning::LockAvrekning(std::int32_t, std::int32_t, std::int32_t, bool, bool, bool) {
  return 0;
}
