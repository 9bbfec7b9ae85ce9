#include "orders/OrderScreens.h"

void RegisterOrderTableScreens() {}

void RegisterOrders() {
  RegisterOrderTableScreens();
}
