// The deliveries module's registration: what it provides to the earlier
// modules.

#include "deliveries/DeliveryScreens.h"

#include <cstring>

#include "deliveries/DeliveredKgGraph.h"
#include "deliveries/LeveringAnalyse.h"
#include "deliveries/LevPrivatForms.h"
#include "deliveries/LeveringCalc.h"
#include "deliveries/MyLevering.h"
#include "deliveries/MySilo.h"
#include "deliveries/SiloDisplay.h"
#include "deliveries/SiloForms.h"
#include "deliveries/scale/RampScreens.h"
#include "deliveries/crates/CrateScreens.h"
#include "deliveries/desk/LeveringOversikt.h"
#include "deliveries/receipt/ReceiptScreens.h"
#include "records/deliveries/LeveringRecord.h"
#include "deliveries/scale/ScaleScreens.h"
#include "deliveries/scale/ScaleFormScreens.h"
#include "deliveries/split/DeliverySplitForms.h"
#include "deliveries/storeplace/StorePlaceForms.h"
#include "fields/FeltScreens.h"
#include "members/MedlemKsl.h"
#include "products/ProductScreens.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterDeliveries() {
  KslDeliveryKg().Set([](const void* Delivery) {
    TLeveringRecord l;
    std::memcpy(&l, Delivery, sizeof l);
    return LeveringKg(l);
  });
  // The touch booking finds a delivery of any member by its number.
  TouchBookingFindDelivery().Set(
      [](std::int32_t Number, std::int32_t First, std::int32_t Last) -> std::int32_t {
        std::int32_t count = 0;
        return dBLevering != nullptr && Number > 0
                   ? dBLevering->FindLeveringByNr(0, Number, First, Last, count)
                   : 0;
      });
  // The field form's delivered kg of a field in a period.
  FeltDeliveredKg().Set([](std::int32_t FeltFp, std::int32_t FromDay, std::int32_t ToDay) {
    return dBLevering != nullptr ? dBLevering->GetFieldKg(FeltFp, FromDay, ToDay) : 0.0;
  });
  RegisterSiloScreens();
  RegisterCrateScreens();
  RegisterScaleScreens();
  RegisterScaleFormScreens();
  RegisterRampScreens();
  RegisterReceiptScreens();
  RegisterDeliverySplitScreens();
  RegisterDeliveryDeskScreens();
  RegisterDeliveryStoreScreens();
  RegisterLevPrivatScreens();
  RegisterDeliveredKgGraph();
  RegisterDeliveryAnalysisScreens();
}

void RegisterSiloScreens() {
  // The silo forms: the edit forms of both tables, the silo overview and
  // the movement overview of one silo (L1; 0: all silos).
  SetEditFormMaker<TSiloEdit>(TdBSilo::EditFormMaker());
  SetEditFormMaker<TSiloInnUtEdit>(TdBSiloInnUt::EditFormMaker());
  TdBSilo::OverviewMaker().Set([](TEntityWindow* Owner, TdBSilo* Table, std::int16_t,
                                  std::uint32_t, std::int32_t, std::int32_t, std::int32_t,
                                  const std::string&) -> TEntityViewForm* {
    return new TSiloOversikt(WindowWidget(Owner), Table);
  });
  TdBSiloInnUt::OverviewMaker().Set([](TEntityWindow* Owner, TdBSiloInnUt* Table, std::int16_t,
                                       std::uint32_t, std::int32_t L1, std::int32_t, std::int32_t,
                                       const std::string&) -> TEntityViewForm* {
    return new TSiloInnUtOversikt(WindowWidget(Owner), Table, L1);
  });
  RegisterScreen("TSiloOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TSiloOversikt>(Owner, a, dBSilo, "TSiloOversikt");
  });
  RegisterScreen("TSiloInnUtOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    if (!CheckWired(dBSiloInnUt != nullptr, "the movement table of screen TSiloInnUtOversikt"))
      return nullptr;
    return new TSiloInnUtOversikt(Owner, dBSiloInnUt, a.P2);
  });
  // The silo display and the starter of several displays.
  RegisterSiloDisplayScreens();
}
