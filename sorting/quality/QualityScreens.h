#pragma once
// The quality tests' screens: the test edit form of the test table.

void RegisterQualityScreens();
void RegisterQualityFormsForLayout();
