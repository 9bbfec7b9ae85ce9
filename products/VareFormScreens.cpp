#include "products/ProductScreens.h"

void RegisterItemFormScreens() {}
