#include "pallets/PalletScreens.h"

#include "deliveries/LeveringSelectLeveringScreens.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "pallets/MyPalle.h"
#include "pallets/convert/LeveringKonvertTilNyVareOnPalle.h"
#include "pallets/crates/CratePalletLabel.h"
#include "pallets/crates/PalleLagPaller.h"
#include "pallets/direct/DirekteLevOversikt.h"
#include "pallets/edit/PalleEdit.h"
#include "pallets/labels/PalleLapp.h"
#include "pallets/manual/ManualSortingScreens.h"
#include "pallets/split/PalleoversiktForEnLevering.h"
#include "pallets/store/PalleOversikt.h"
#include "pallets/waybill/FraktBrevEdit.h"
#include "pallets/waybill/FraktBrevLagGrunnlag.h"
#include "pallets/waybill/PrintFraktBrev.h"
#include "pallets/waybill/WaybillLinkScreens.h"
#include "products/ProductScreens.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/FormRegistry.h"
#include "ui/grid/MyView.h"

void RegisterPalletScreens() {
  SetEditFormMaker<TPalleEdit>(TdBPalle::EditFormMaker());
  RegisterWaybillFormScreens();
  RegisterPalletSplitScreens();
  // The touch booking prints its pallet's product label straight to the
  // label printer.
  TouchBookingPrintPalletLabel().Set([](QWidget* Owner, const TPalleRecord& Pallet) {
    if (dBPalle) PrintPalletLabel(*dBPalle, Owner, Pallet, std::string(), PalletLabelOutputForTouch());
  });
  RegisterPalletStoreScreens();
  // The store overview's support tools are for the installation's support
  // user (the grid's developer code); its packing-house filter shows when
  // the sub-packer switch is on and the login is a staff login that is not
  // one of them.
  PalletStoreSpecialUser().Set([]() { return IsViewDeveloperUser(); });
  PalletStorePakkeriMode().Set(
      []() { return LoginProfile.StaffLogin && !LoginProfile.SubPacker && PakkeriMode(); });
  RegisterCratePalletLabel();
  RegisterManualSortingScreens();
  RegisterConvertScreens();
}

void RegisterPalletFormsForLayout() {
  RegisterLeveringSelectLeveringForLayout();
  RegisterWaybillFormsForLayout();
  RegisterPrintFraktBrevForLayout();
  RegisterPalletStoreFormsForLayout();
  RegisterDirekteLevFormsForLayout();
  RegisterWaybillExportFormsForLayout();
  RegisterWaybillLinkFormsForLayout();
  RegisterLagPallerFormsForLayout();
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
