#pragma once
// The order lists' registration: the order table's overview
// (TdBBestilling::OverviewMaker) and the screens "TBestillingsOversikt",
// "TBestillingsOversiktIkkeLevert" and "TBestillingIkkeLevertView".
// Called by RegisterOrders (OrderScreens.h).
void RegisterOrderListScreens();
// The forms of the order lists for the layout check, built without a server.
void RegisterOrderListFormsForLayout();
