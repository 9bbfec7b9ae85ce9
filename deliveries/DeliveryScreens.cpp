// The deliveries module's registration: what it provides to the earlier
// modules.

#include "deliveries/DeliveryScreens.h"

#include <cstring>

#include "deliveries/LeveringCalc.h"
#include "deliveries/MyLevering.h"
#include "deliveries/records/LeveringRecord.h"
#include "members/MedlemKsl.h"
#include "products/ProductScreens.h"

void RegisterDeliveries() {
  KslDeliveryKg().Set([](const void* Delivery) {
    TLeveringRecord l;
    std::memcpy(&l, Delivery, sizeof l);
    return LeveringKg(l);
  });
  // The touch booking finds a delivery of any member by its number.
  TouchBookingFindDelivery().Set(
      [](std::int32_t Number, std::int32_t First, std::int32_t Last) -> std::int32_t {
        std::int32_t count = 0;
        return dBLevering != nullptr && Number > 0
                   ? dBLevering->FindLeveringByNr(0, Number, First, Last, count)
                   : 0;
      });
}
