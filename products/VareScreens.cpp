#include "products/ProductScreens.h"

void RegisterItemScreens() {}
