#include "products/ProductScreens.h"

void RegisterRecipeScreens() {}
