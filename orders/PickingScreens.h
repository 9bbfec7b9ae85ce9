#pragma once
// The packing floor's screens: the picking list.
void RegisterPickingScreens();
