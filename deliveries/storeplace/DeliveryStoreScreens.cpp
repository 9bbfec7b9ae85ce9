// The screens of the planned announcements, of fruit in store and its
// places, and of the crate scanning with the scale.

#include <string>

#include "deliveries/MyLevering.h"
#include "deliveries/announce/LeveringInnmeldingOverbygg.h"
#include "deliveries/crates/LeveringScannKasse.h"
#include "deliveries/storeplace/StorePlaceForms.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

// The crate scale's settings file of a screen: the one the menu, start
// command or background area names (a plain name below "CONFIG\"), else
// the crate scale's own. Null after a message for any other name.
bool DeliveryStoreScaleFile(const TScreenArgs& Args, std::string& File) {
  if (CrateScanSettingsFile(Args.Text, File)) return true;
  UiBridge().MessageDlg(LanText("¦Ugyldig filnavn for vekt-oppsett¦Invalid file name for the "
                                "scale set-up¦Ugyldig filnamn for vekt-oppsett¦¦: ") +
                            Args.Text,
                        TMsgDlgType::Error, mbOK);
  return false;
}

QWidget* OpenCrateScan(QWidget* Owner, const TScreenArgs& Args) {
  std::string file;
  if (!DeliveryStoreScaleFile(Args, file)) return nullptr;
  return new TLeveringScannKasse(Owner, file);
}

}  // namespace

void RegisterDeliveryStoreScreens() {
  RegisterScreen("TLeveringInnmeldingOverbygg", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TLeveringInnmeldingOverbygg(Owner);
  });
  RegisterScreen("TLeveringOversiktInnePaaLager",
                 [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
                   TdbView* table = ScreenTable(a, dBLevering, "TLeveringOversiktInnePaaLager");
                   if (!table) return nullptr;
                   auto* form = new TLeveringOversiktInnePaaLager(Owner, table);
                   return form;
                 });
  RegisterScreen("TLeveringOversiktInneAllePaaLager",
                 [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
                   TdbView* table =
                       ScreenTable(a, dBLevering, "TLeveringOversiktInneAllePaaLager");
                   if (!table) return nullptr;
                   return new TLeveringOversiktInneAllePaaLager(Owner, table);
                 });
  RegisterScreen("TLeverinInToStoreTouch", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    auto* form = new TLeverinInToStoreTouch(Owner);
    form->move(0, 0);
    form->setWindowState(form->windowState() | Qt::WindowMaximized);
    return form;
  });
  RegisterScreen("TLeveringFinnLotNrOversikt",
                 [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
                   TdbView* table = ScreenTable(a, dBLevering, "TLeveringFinnLotNrOversikt");
                   if (!table) return nullptr;
                   return new TLeveringFinnLotNrOversikt(Owner, table, a.P3, a.P4);
                 });
  RegisterScreen("TLeveringScannKasse", OpenCrateScan);
  // The start commands' name; the pallet variant ("ToPallet") is made by
  // the pallet module.
  RegisterScreen("TVektFormKasseStrekkode", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    if (!a.Has("ToPallet")) return OpenCrateScan(Owner, a);
    std::string file;
    if (!DeliveryStoreScaleFile(a, file)) return nullptr;
    return CrateScanToPalletForm()(Owner, file);
  });
}

void RegisterDeliveryStoreFormsForLayout() {
  RegisterInnmeldingFormsForLayout();
  RegisterCrateScanFormsForLayout();
  RegisterForm(
      "TLeverinInToStoreTouch",
      [](QWidget* Owner) -> QWidget* { return new TLeverinInToStoreTouch(Owner); },
      "Into store from a touch screen");
}
