// The products module's registration: the forms of its table classes, its
// screens and its hooks, part by part.

#include "products/ProductScreens.h"

#include "products/CodeFormChoosers.h"
#include "products/ProductScreenParts.h"

void RegisterProducts() {
  RegisterCodeFormChoosers();
  RegisterItemScreens();
  RegisterItemFormScreens();
  RegisterStockScreens();
  RegisterPriceScreens();
  RegisterRecipeScreens();
  RegisterPurchaseScreens();
  RegisterQuotaScreens();
}
