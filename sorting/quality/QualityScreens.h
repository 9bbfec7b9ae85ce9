#pragma once
// The quality tests' screens (the test edit form of the test table) and
// the sorting statistics.

void RegisterQualityScreens();
void RegisterQualityFormsForLayout();
