#pragma once
// The dispatch operations the waybill overview offers for the waybill of its
// current line and that are built beside it: the despatch advice to the
// buyer ("EDI Fraktbrev") and the report of the pallets to the pallet pool
// ("Paller"). Each is set by the registration of the code that performs it;
// the overview only calls what is set, so the overview and the operations
// stay apart.

#include <cstdint>
#include <functional>

class QWidget;
class TdBFraktBrev;

struct TWaybillDispatch {
  // Runs the operation for the waybill with record number WaybillFp, reading
  // and saving it through Waybills (the overview's table object); calls
  // Saved after the waybill was saved, so that the overview updates the
  // waybill's line. Shows its own questions and messages.
  using TAction = std::function<void(QWidget* Parent, TdBFraktBrev& Waybills,
                                     std::int32_t WaybillFp, const std::function<void()>& Saved)>;
  TAction SendDespatchAdvice;  // "EDI Fraktbrev"
  TAction ReportPalletPool;    // "Paller"
  // Loads the web-service login of the despatch advice; called when the
  // overview opens.
  std::function<void()> LoadWebServiceLogin;
};

// The one set of dispatch operations of the running program.
TWaybillDispatch& WaybillDispatch();
