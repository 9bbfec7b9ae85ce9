#pragma once
// The screens of the products module, registered with the main window's
// screen registry (ui/forms/ScreenRegistry.h), one routine per part of the
// module; and the product choosers that later modules' screens offer.

#include <cstdint>
#include <string>

class QWidget;

// Items: search, imports, barcode numbers.
void RegisterItemScreens();
// Items: edit form, overview and item tools.
void RegisterItemFormScreens();
// Stock bookings in, out and adjustments; touch booking into store.
void RegisterStockScreens();
// Price groups and fruit out-prices.
void RegisterPriceScreens();
// Recipes and production from recipes.
void RegisterRecipeScreens();
// Purchase orders and their defaults.
void RegisterPurchaseScreens();
// Quotas and the production plan to the buyer.
void RegisterQuotaScreens();

// The item search over Owner for the items of one fruit main group: the
// chosen item's record number, 0 when the user cancelled.
std::int32_t SearchVareOfMainGroup(QWidget* Owner, const std::string& MainGroup);
