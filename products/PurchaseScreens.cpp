#include "products/ProductScreens.h"

void RegisterPurchaseScreens() {}
