#pragma once
// The packaging screens' registration (crate orders and weighed crates):
// called once from RegisterDeliveries.

void RegisterCrateScreens();
