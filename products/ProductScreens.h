#pragma once
// The screens of the products module, registered with the main window's
// screen registry (ui/forms/ScreenRegistry.h), one routine per part of the
// module.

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
