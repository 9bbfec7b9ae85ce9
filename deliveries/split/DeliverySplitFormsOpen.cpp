// Opening the split form and the kg control from the delivery overview,
// and the registration of the module's split and mass-entry screens.
#include "deliveries/split/DeliverySplitForms.h"

#include "deliveries/split/LeveringKontrollerKg.h"
#include "deliveries/split/LeveringMasseEditNy.h"
#include "deliveries/split/LeveringSplitt.h"

QWidget* OpenLeveringSplitt(QWidget* Owner, const std::vector<std::int32_t>& LeveringFps) {
  auto* f = new TLeveringSplitt(Owner, LeveringFps);
  if (!f->Loaded()) {
    f->deleteLater();
    return nullptr;
  }
  f->show();
  return f;
}

QWidget* OpenLeveringKontrollerKg(QWidget* Owner, std::int32_t LeveringFp) {
  auto* f = new TLeveringKontrollerKg(Owner, LeveringFp);
  if (Owner) f->move(Owner->x() + 300, Owner->y() + 150);
  f->show();
  return f;
}

void RegisterDeliverySplitFormsForLayout() {
  RegisterLeveringSplittForLayout();
  RegisterLeveringKontrollerKgForLayout();
  RegisterLeveringMasseEditNyForLayout();
}
