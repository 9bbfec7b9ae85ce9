#pragma once
// The delivery table's mass updates on the lines selected in a delivery
// overview (the delivery overview and the multi-system deliveries view run
// them from their tool menus).
//
// The tools are operations of the table object (deliveries/MyLevering.h):
//
//   dBLevering->UpdateProducerNames(owner, grid)
//   dBLevering->SetSalgsOrgOnSelected(owner, grid)
//   dBLevering->SwapSortKasseOnSelected(owner, grid)
//   dBLevering->SetPrisGrupperOnSelected(owner, grid, share, fp1, fp2, mainGroup)
//   dBLevering->SetVareOnSelected(owner, grid)
//   dBLevering->SetPrisJusteringOnSelected(owner, grid)
//   dBLevering->ResetAvregnetOnSelected(owner, grid)
//   dBLevering->SetBilOnSelected(owner, grid)
//   dBLevering->SetPakkeriOnSelected(owner, grid)
//
// Every tool works on the grid's selected lines and saves each delivery in
// the grid's view number (ViewCtl.OversiktNr), so the grid must hold a list
// of the delivery table. "Sett prisgruppe" is preset by the caller: a
// blank main group is the caller's to refuse ("Velg hovedgruppe"); the
// first selected delivery's values come from FirstSelectedPrisGrupper.
//
// Dialogs the tools open:
//   SetSalgsOrgOnSelected       the code chooser TFKVelg1 (members)
//   SwapSortKasseOnSelected     TFrukByttSortKasse (deliveries/FruktByttSortKasse.h)
//   SetPrisGrupperOnSelected    TLeveringSetPrisGrupper (deliveries/LeveringSetPrisGrupper.h)
//   SetVareOnSelected           the item search (LeveringVareSearch below)
//   SetPrisJusteringOnSelected, SetBilOnSelected   a short text (AskShortStr)
//   ResetAvregnetOnSelected     a yes/no question
//   SetPakkeriOnSelected        the packing-house chooser TVelgPakkeri (ui/forms/VelgPakkeri.h)

#include <cstdint>
#include <functional>
#include <string>

#include "deliveries/MyLevering.h"
#include "foundation/lib/HookSlot.h"

class QWidget;

// The item search of SetVareOnSelected: shown over Owner for the items of
// the fruit main group of the selected lines; the chosen item's record
// number, 0 or below when the user cancelled. The item search of the
// products module; a test may put its own in its place.
using TLeveringVareSearch =
    THookSlot<std::int32_t(QWidget* Owner, const std::string& MainGroup)>;
TLeveringVareSearch& LeveringVareSearch();

// The texts the tools show (triple-language).
inline constexpr const char* kLevNamesUpdatedText =
    " ¦leveringer oppdatert¦deliveries updated¦leveringar oppdatert¦¦";
inline constexpr const char* kLevOneMainGroupText = "¦Marker kun en frukt sort¦  ";
inline constexpr const char* kLevMainGroupColumnTitle = "¦Hovedgruppe¦Main Group¦¦";
