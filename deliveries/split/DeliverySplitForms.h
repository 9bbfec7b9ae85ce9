#pragma once
// The forms that act on deliveries chosen in the delivery overview:
// dividing deliveries among producers and checking a delivery's kg
// against what was sorted, packed and sent.

#include <cstdint>
#include <vector>

class QWidget;

// Opens the split form for the deliveries (record numbers) chosen in the
// overview. Returns the window, or null when it could not open (told why).
QWidget* OpenLeveringSplitt(QWidget* Owner, const std::vector<std::int32_t>& LeveringFps);

// Opens the kg control of one delivery at the owner's place + 300/+150.
QWidget* OpenLeveringKontrollerKg(QWidget* Owner, std::int32_t LeveringFp);

// The split, kg-control and mass-entry screens by name (called once from
// the module's registration).
void RegisterDeliverySplitScreens();
// The forms of the split, the kg control and the mass entry for the layout
// check.
void RegisterDeliverySplitFormsForLayout();
