#include "orders/OrderScreens.h"

#include "orders/OrderEditScreens.h"

void RegisterOrderTableScreens() {}

void RegisterOrders() {
  RegisterOrderTableScreens();
  RegisterOrderEditScreens();
}
