#pragma once
// The screens of the member's sales overviews: "TDirekteSalgOversikt",
// "TTelefonSalgOversikt" and "TMedlemBestillerOversikt". Called by
// RegisterOrders (OrderScreens.h).
void RegisterSalesOverviewScreens();
