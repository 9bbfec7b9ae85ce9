#include "products/ProductScreens.h"

void RegisterQuotaScreens() {}
