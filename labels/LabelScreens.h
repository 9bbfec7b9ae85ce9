#pragma once
// The label module's registration with the program.

// Installs what the label module provides:
//   the forms of its table class: the label designer and the layouts
//   overview (TdBPrintEtikett::EditFormMaker, OverviewMaker);
//   its screens in the screen registry (ui/forms/ScreenRegistry.h): the
//   layouts overview "TPrintEtikettOversikt" and the label printing of the
//   sorting line "TPrintEtikettFraSortering";
//   its hooks: the order form's box labels (OrderLabelForm); the touch
//   booking's pallet label stays unset.
// The module's table objects register beside it (RegisterLabelTables).
// Calling it again changes nothing.
void RegisterLabels();
