// Placeholder until the loading screen of a waybill line is built.
#include "pallets/waybill/WaybillLoading.h"

QWidget* OpenFraktBrevAddPallet(QWidget*, const TFraktBrevAddPalletArgs&, TPalletsAddedHandler) {
  return nullptr;
}
