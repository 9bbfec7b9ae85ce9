// The loading screen's opener.
#include "pallets/waybill/WaybillLoading.h"

#include <QWidget>

#include "foundation/lib/UiBridge.h"
#include "pallets/waybill/FraktBrevAddPallet.h"

QWidget* OpenFraktBrevAddPallet(QWidget* Owner, const TFraktBrevAddPalletArgs& Args,
                                TPalletsAddedHandler PalletsAdded) {
  // Without a positive record number no window is created, and PalletsAdded is dropped without
  // being called.
  if (Args.Line.Header.RecNo <= 0) {
    UiBridge().MessageDlg("FraktbrevItemfp = 0", TMsgDlgType::Error, mbOK);
    return nullptr;
  }
  auto* form = new TFraktBrevAddPallet(Owner, Args, std::move(PalletsAdded));
  // Only an owner gives a position to offset from; otherwise the window's default placement
  // stands.
  if (Owner) form->move(Owner->x() + 100, Owner->y() + 100);
  form->show();
  return form;
}
