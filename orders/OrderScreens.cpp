#include "orders/OrderScreens.h"

#include "orders/OrderListScreens.h"

void RegisterOrderTableScreens() {}

void RegisterOrders() {
  RegisterOrderTableScreens();
  RegisterOrderListScreens();
}
