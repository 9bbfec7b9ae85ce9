#pragma once
// The packing floor's screens: the picking list and the order lines of a
// waybill day.
void RegisterPickingScreens();
