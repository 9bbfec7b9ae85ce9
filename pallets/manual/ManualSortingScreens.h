#pragma once
// The manual sorting station as the screen "TSorterManuellTilPalle".
void RegisterManualSortingScreens();
