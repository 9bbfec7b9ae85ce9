#include "deliveries/receipt/ReceiptScreens.h"

#include "deliveries/MyLevering.h"
#include "deliveries/receipt/LeveringEdit.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/FormRegistry.h"

#include <cstring>

void RegisterReceiptScreens() {
  // Every delivery opens in the goods-receipt form.
  SetEditFormMaker<TLeveringEdit>(TdBLevering::EditFormMaker());
  // A crate label scanned at a barcode-scale workstation: the delivery
  // (read with this client's lock) opens in the goods receipt, which hands
  // the crate to its barcode weighing.
  TdBLevering::BarcodeWeighing().Set(
      [](TdBLevering& Table, TLeveringRecord& Delivery, const std::string& CodeTail) {
        TRecordEditForm* made = Table.OpenEditForm(nullptr, nullptr, 100, 200, &Delivery, "");
        if (auto* form = dynamic_cast<TLeveringEdit*>(made)) {
          form->OpenBarcodeWeighing(CodeTail);
        } else if (Table.IsLockedByMe(&Delivery)) {
          Table.UnlockRecord(&Delivery);
        }
      });
}

void RegisterReceiptFormsForLayout() {
  RegisterForm(
      "TLeveringEdit",
      [](QWidget* Owner) -> QWidget* {
        static TdBLevering table(nullptr);
        TLeveringRecord l;
        std::memset(&l, 0, sizeof l);
        l.LeveringNr = 4711;
        l.MedlemNr = 1001;
        l.ProdusentNavn.set("Aasen Ola");
        l.Hovedgruppe.set("EPLE");
        l.Undergruppe.set("AROMA");
        l.Enhet.set("KASSE20");
        l.AntKasser = 10;
        l.KgPrKasse = 20;
        l.KgEstimert = 200;
        l.KasserHosProdusent = 10;
        l.KgHosProdusent = 200;
        auto* form = new TLeveringEdit(Owner, nullptr, &table, 0, &l, "");
        form->FormCreated();
        form->RecordLoaded(form->EditRecord());
        form->RecordToForm(form->EditRecord());
        return form;
      },
      "the goods-receipt form of a delivery");
}
