#include "pallets/PalletScreens.h"

#include "deliveries/LeveringSelectLeveringScreens.h"
#include "pallets/MyPalle.h"
#include "pallets/crates/CratePalletLabel.h"
#include "pallets/edit/PalleEdit.h"
#include "pallets/labels/PalleLapp.h"
#include "products/ProductScreens.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/FormRegistry.h"

void RegisterPalletScreens() {
  SetEditFormMaker<TPalleEdit>(TdBPalle::EditFormMaker());
  // The touch booking prints its pallet's product label straight to the
  // label printer.
  TouchBookingPrintPalletLabel().Set([](QWidget* Owner, const TPalleRecord& Pallet) {
    if (dBPalle) PrintPalletLabel(*dBPalle, Owner, Pallet, std::string(), PalletLabelOutputForTouch());
  });
  RegisterCratePalletLabel();
}

void RegisterPalletFormsForLayout() {
  RegisterLeveringSelectLeveringForLayout();
  RegisterForm(
      "TPalleEdit",
      [](QWidget* Owner) -> QWidget* {
        static TPalleRecord record{};
        record.Header.Flags = 1;
        record.Header.RecNo = 7;
        record.PalleNr = 4711;
        record.DatoLaget = 45450.5;
        record.Pos.set("A-12");
        record.TransportTemp = 4;
        record.Merknad.set("Kontrollert");
        // An unbound table object gives the form its record size.
        static TdBPalle table;
        auto* form = new TPalleEdit(Owner, nullptr, &table, 0, &record, "Palle");
        form->LockInfoGiven = true;
        form->FormCreated();
        return form;
      },
      "A stored pallet");
}
