// The screens of the planned announcements, of fruit in store and its
// places, and of the crate scanning with the scale.

#include <string>

#include "deliveries/MyLevering.h"
#include "deliveries/announce/LeveringInnmeldingOverbygg.h"
#include "deliveries/crates/LeveringScannKasse.h"
#include "deliveries/crates/LeveringScannKasseTilPalle.h"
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
  // On success File holds the settings file to use, and the caller can build its form without
  // further checks.
  if (CrateScanSettingsFile(Args.Text, File)) return true;
  UiBridge().MessageDlg(LanText("¦Ugyldig filnavn for vekt-oppsett¦Invalid file name for the "
                                "scale set-up¦Ugyldig filnamn for vekt-oppsett¦¦: ") +
                            Args.Text,
                        TMsgDlgType::Error, mbOK);
  // The user has already been told here, so callers just give up without a second message.
  return false;
}

// Shared by the three crate scanning registrations below; a null result means that no form was
// created.
QWidget* OpenCrateScan(QWidget* Owner, const TScreenArgs& Args, bool ToPallet) {
  std::string file;
  // The file name is settled before either form is built, so a refused name leaves nothing to tear
  // down.
  if (!DeliveryStoreScaleFile(Args, file)) return nullptr;
  if (ToPallet) return new TLeveringScannKasseTilPalle(Owner, file);
  return new TLeveringScannKasse(Owner, file);
}

}  // namespace

// The lambdas capture nothing and get all they need as arguments, so they can be kept and called
// long after this function has returned.
void RegisterDeliveryStoreScreens() {
  RegisterScreen("TLeveringInnmeldingOverbygg", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TLeveringInnmeldingOverbygg(Owner);
  });
  RegisterScreen("TLeveringOversiktInnePaaLager",
                 [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
                   TdbView* table = ScreenTable(a, dBLevering, "TLeveringOversiktInnePaaLager");
                   // The form is built on a table, so without one the opening ends here with null;
                   // the other two overviews do the same.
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
    // The flag is added to the present state so that other window flags survive. The form is not
    // shown here, and Qt applies the state once it is.
    form->setWindowState(form->windowState() | Qt::WindowMaximized);
    return form;
  });
  RegisterScreen("TLeveringFinnLotNrOversikt",
                 [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
                   TdbView* table = ScreenTable(a, dBLevering, "TLeveringFinnLotNrOversikt");
                   if (!table) return nullptr;
                   // P3 and P4 go to the form as they came; no other registration here reads them.
                   return new TLeveringFinnLotNrOversikt(Owner, table, a.P3, a.P4);
                 });
  RegisterScreen("TLeveringScannKasse", [](QWidget* Owner, const TScreenArgs& a) {
    return OpenCrateScan(Owner, a, false);
  });
  RegisterScreen("TLeveringScannKasseTilPalle", [](QWidget* Owner, const TScreenArgs& a) {
    return OpenCrateScan(Owner, a, true);
  });
  // The start commands' name: the pallet variant with "ToPallet".
  RegisterScreen("TVektFormKasseStrekkode", [](QWidget* Owner, const TScreenArgs& a) {
    // "ToPallet" only chooses between the two forms; the settings file is taken from the argument
    // text in both cases.
    return OpenCrateScan(Owner, a, a.Has("ToPallet"));
  });
}

// These factories take only an owner, with no screen arguments. The touch form is therefore
// created plainly here, without the move and maximizing that its screen registration adds.
void RegisterDeliveryStoreFormsForLayout() {
  RegisterInnmeldingFormsForLayout();
  RegisterCrateScanFormsForLayout();
  RegisterCratePalletFormsForLayout();
  RegisterForm(
      "TLeverinInToStoreTouch",
      [](QWidget* Owner) -> QWidget* { return new TLeverinInToStoreTouch(Owner); },
      "Into store from a touch screen");
}
