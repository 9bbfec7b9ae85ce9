#include "products/ProductScreens.h"

void RegisterStockScreens() {}
