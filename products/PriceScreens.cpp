#include "products/ProductScreens.h"

void RegisterPriceScreens() {}
