// The waybill's edit form as the waybill table's form, and the waybill
// forms for the layout check.
#include <memory>

#include "pallets/MyFraktBrev.h"
#include "pallets/waybill/FraktBrevEdit.h"
#include "pallets/waybill/PalleScanSSCC.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterWaybillFormScreens() {
  SetEditFormMaker<TFraktBrevEdit>(TdBFraktBrev::EditFormMaker());
  RegisterFraktBrevFromOrders();
  // A stored waybill (P2 its record number) in its edit form: the EDI
  // order workbench opens the waybill it made, and a line's waybill, so.
  RegisterScreen("TFraktBrevEdit", [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    TdbView* table = ScreenTable(Args, dBFraktBrev, "TFraktBrevEdit");
    if (!table || Args.P2 <= 0) return nullptr;
    return dynamic_cast<QWidget*>(
        table->OpenEditFormByFp(dynamic_cast<TEntityWindow*>(Owner), Args.P2, 0, 0, ""));
  });
}

void RegisterWaybillFormsForLayout() {
  RegisterForm(
      "TFraktBrevEdit",
      [](QWidget* Owner) -> QWidget* {
        static TFraktBrevRecord record{};
        record.Header.Flags = 1;
        record.Header.RecNo = 12;
        record.FraktBrevNr = 2044;
        record.Dato = 45450.5;
        record.DatoMottas = 45451;
        record.BuyerName.set("Fruktgrossisten AS");
        record.BuyerAdr.set("Kaiveien 3");
        record.BuyerPostNr.set("5003");
        record.BuyerSted.set("Bergen");
        record.SupplierName.set("Brimvalden");
        record.TransporterName.set("Vestlandsfrakt");
        record.Comment.set("Kjøles under transport");
        // An unbound table object gives the form its record size.
        static TdBFraktBrev table;
        auto* form = new TFraktBrevEdit(Owner, nullptr, &table, 0, &record, "FraktBrev");
        form->FormCreated();
        return form;
      },
      "A stored waybill");
  RegisterForm(
      "TPalleScanSSCC_PrintTransportLabel",
      [](QWidget* Owner) -> QWidget* {
        static TFraktBrevRecord record{};
        record.Header.RecNo = 12;
        record.FraktBrevNr = 2044;
        return new TPalleScanSSCC_PrintTransportLabel(Owner, record, {});
      },
      "The ramp's scan-and-label screen");
}
