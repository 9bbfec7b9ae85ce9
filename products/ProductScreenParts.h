#pragma once
// The parts of RegisterProducts (ProductScreens.h), one routine per part of
// the module; only RegisterProducts calls them.

// Each part installs the forms of its tables, its screens and its hooks.
// Items: search, imports, barcode numbers.
void RegisterItemScreens();
// Items: the table's forms, the edit form and overview screens.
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
