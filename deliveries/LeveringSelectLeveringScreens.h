#pragma once
// The delivery chooser of the pallet lines, for the modules above the
// deliveries (the dialog itself: LeveringSelectLevering.h). Qt-free.

#include <cstdint>

class QWidget;
struct TLeveringRecord;

// The chooser's answers.
inline constexpr std::int32_t LeveringSelectChosen = 1;
inline constexpr std::int32_t LeveringSelectCancelled = 2;
inline constexpr std::int32_t LeveringSelectRemoved = 3;

// Shows the chooser modally at (Left, Top) on the screen with the delivery
// CurrentFp (0: none) and the reference day (the pallet's day). Chosen: the
// delivery record kept in the dialog; Removed: the line's delivery is to be
// cleared; Cancelled: nothing changes.
std::int32_t SelectLeveringForPallet(QWidget* Owner, std::int32_t ReferenceDay, std::int32_t CurrentFp, int Left,
                                     int Top, TLeveringRecord& Chosen);

// Registers the dialog in the form registry, for the layout check.
void RegisterLeveringSelectLeveringForLayout();
