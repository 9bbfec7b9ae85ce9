#pragma once
// The label screens, registered with the main window's screen registry
// (ui/forms/ScreenRegistry.h).

// The label layouts overview and the label designer.
void RegisterLabelLayoutScreens();
// Label printing for deliveries, the sorting line and orders.
void RegisterLabelPrintScreens();
