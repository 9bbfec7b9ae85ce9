#pragma once
// The order lists' registration: the order table's overview
// (TdBBestilling::OverviewMaker) and the screens "TBestillingsOversikt",
// "TBestillingsOversiktIkkeLevert" and "TBestillingIkkeLevertView".
// Called by RegisterOrders (OrderScreens.h).
void RegisterOrderListScreens();
