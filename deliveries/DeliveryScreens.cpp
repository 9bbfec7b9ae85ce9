// The deliveries module's registration: what it provides to the earlier
// modules.

#include "deliveries/DeliveryScreens.h"

#include <cstring>

#include "deliveries/LeveringCalc.h"
#include "deliveries/records/LeveringRecord.h"
#include "members/MedlemKsl.h"

void RegisterDeliveries() {
  KslDeliveryKg().Set([](const void* Delivery) {
    TLeveringRecord l;
    std::memcpy(&l, Delivery, sizeof l);
    return LeveringKg(l);
  });
}
