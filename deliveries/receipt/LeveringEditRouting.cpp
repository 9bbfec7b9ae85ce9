// The weighing and routing of the goods-receipt form: the scale forms, the
// grading queue, the silos, pallets, labels, SMS, sortings and tests.
//
// Placeholder bodies: the buttons are filled in here.

#include "deliveries/receipt/LeveringEdit.h"
#include "deliveries/scale/VektFormBase.h"

void TLeveringEdit::BtnVeieClick() {}
void TLeveringEdit::BtnTilSorteringClick() {}
void TLeveringEdit::BtnVisVegingerClick() {}
void TLeveringEdit::BtnTilSiloClick() {}
void TLeveringEdit::BtnSendSMSClick() {}
void TLeveringEdit::BtnSorteringerClick() {}
void TLeveringEdit::BtnTesterClick() {}
void TLeveringEdit::BtnIFCOLappClick() {}
void TLeveringEdit::BtnLagPallerClick() {}
void TLeveringEdit::CrateWeighed(std::int32_t Number, double Kg) {
  (void)Number;
  (void)Kg;
}
void TLeveringEdit::CrateRemoved(std::int32_t Number, bool Last) {
  (void)Number;
  (void)Last;
}
void TLeveringEdit::WeighingDone(std::int32_t Count, std::int32_t Mode, double TotalKg) {
  (void)Count;
  (void)Mode;
  (void)TotalKg;
  WeighingRunning = false;
}
void TLeveringEdit::PalletsMade() {}
void TLeveringEdit::OpenBarcodeWeighing(const std::string& CodeTail) { (void)CodeTail; }
bool TLeveringEdit::UndoRouting() { return true; }
void TLeveringEdit::UpdateRoutingButtons() {}
