/*
 * Ties the edit forms for picking days, prices, piece-rate overrides and payouts to their tables'
 * maker names, then lets the three screen groups register themselves; nothing is opened here.
 */
#include "staff/picking/PayScreens.h"

#include "staff/MyHenting.h"
#include "staff/picking/HentingDagForms.h"
#include "staff/picking/HentingPrisForms.h"
#include "staff/picking/SalaryForms.h"
#include "ui/forms/FormMakers.h"

void RegisterPickingPay() {
  SetEditFormMaker<THentingDagEdit>(TdBHentingDag::EditFormMaker());
  SetEditFormMaker<THentingPrisEdit>(TdBHentingPris::EditFormMaker());
  SetEditFormMaker<TAkkordOverstyringEdit>(TdBAkkordOverstyring::EditFormMaker());
  SetEditFormMaker<TAnsattUtbetalingEdit>(TdBAnsattUtbetaling::EditFormMaker());
  RegisterPickingDayScreens();
  RegisterBerryPriceScreens();
  RegisterSalaryScreens();
}
