// The screens of the pallet store.
#include <QWidget>

#include "pallets/MyPalle.h"
#include "pallets/store/PalleOversikt.h"
#include "pallets/waybill/FraktBrevAddPallet.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/ScreenRegistry.h"

// The factories run when a screen is opened, not here, so dBPalle is read at that moment and may
// be set after this call.
void RegisterPalletStoreScreens() {
  RegisterScreen("TPalleOversikt", [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    return NewOverview<TPalleOversikt>(Owner, Args, dBPalle, "TPalleOversikt");
  });
  RegisterScreen("TPalleFinnPalle", [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    // The finder takes no table; of the arguments only the text is used.
    return new TPalleFinnPalle(Owner, Args.Text);
  });
}

void RegisterPalletStoreFormsForLayout() {
  RegisterForm(
      "TPalleSetDatoSendt", [](QWidget* Owner) -> QWidget* { return new TPalleSetDatoSendt(Owner); },
      "Booking pallets out of store");
  RegisterForm(
      "TPalleVelgPalleType", [](QWidget* Owner) -> QWidget* { return new TPalleVelgPalleType(Owner); },
      "The pallet type of the selected pallets");
  RegisterForm(
      "TPalleFinnPalle", [](QWidget* Owner) -> QWidget* { return new TPalleFinnPalle(Owner, ""); },
      "Finding one pallet");
  RegisterForm(
      "TFraktBrevAddPallet",
      [](QWidget* Owner) -> QWidget* {
        // Sample data that give the dialog something to show: 40 units at 6 kg stand for 240 kg.
        // The values are fixed here, so the layout check needs no real waybill line.
        TFraktBrevAddPalletArgs args;
        args.Line.Header.RecNo = 12;
        args.Line.Antall = 40;
        args.Line.VareNr.set("123");
        args.Line.VareTekst.set("Epler Aroma 70-80");
        args.KgPrEnhet = 6;
        args.OrdreNr = "PO-4711";
        return new TFraktBrevAddPallet(Owner, args, nullptr);
      },
      "Loading pallets onto a waybill line");
}
