// Sets the waybill overview's dispatch operations to the despatch advice
// and the pallet-pool report.

#include "pallets/waybill/WaybillSend.h"

#include <functional>

#include "orders/edi/EdiExchangeScreens.h"
#include "pallets/waybill/WaybillDispatch.h"

class QWidget;

// The parameters here and below must keep matching TWaybillDispatch::TAction, or the assignments
// in RegisterWaybillSend stop compiling.
void SendWaybillDespatchAdvice(QWidget* Parent, TdBFraktBrev& Waybills, std::int32_t WaybillFp,
                               const std::function<void()>& Saved);
void ReportWaybillToPalletPool(QWidget* Parent, TdBFraktBrev& Waybills, std::int32_t WaybillFp,
                               const std::function<void()>& Saved);

void RegisterWaybillSend() {
  // This must stay a reference, since a copy would leave the shared set empty. Registering again
  // merely assigns the same operations.
  TWaybillDispatch& d = WaybillDispatch();
  d.SendDespatchAdvice = SendWaybillDespatchAdvice;
  d.ReportPalletPool = ReportWaybillToPalletPool;
  d.LoadWebServiceLogin = [] { LoadWebServiceLoginOfRun(); };
}
