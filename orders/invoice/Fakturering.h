#pragma once
// The invoicing run of the order overview ("Fakturer"): one invoice for each
// customer among the selected orders (with "per waybill" also one for each
// EDI order and waybill), the orders placed on it, automatic lines for
// returnable packaging, pallets, the invoice fee and freight, and the
// invoice overview that receives the new invoices.

#include <cstdint>
#include <string>
#include <vector>

class QWidget;
class TEntityWindow;
class TStrFpList;
class TView;
struct TFakturaRecord;

class TFakturering {
 public:
  // OrderView: the order overview's grid (its selected lines are the orders
  // to invoice); Owner: the order overview; PerWaybill: "Fakturer pr
  // fraktbrev".
  TFakturering(QWidget* Owner, TEntityWindow* OwnerWindow, TView* OrderView, bool PerWaybill);

  // The whole run; false when it did not start or stopped early.
  bool Run();

  // One order for every line of a packaging or pallet list, placed on the
  // invoice; its amounts added to the two sums.
  void AddPackagingOrders(TStrFpList& List, std::int32_t MidDay, const TFakturaRecord& Invoice,
                          double& VatSum, double& NetSum);

  // What the run made: the invoices in the order made, and the invoice
  // overview (null when none was made or none could be opened).
  std::vector<std::int32_t> InvoiceFps;
  QWidget* InvoiceOverview = nullptr;
  // The selected orders that could not be read afresh (reported at the end).
  std::vector<std::int32_t> Unreadable;

  // The column definition of the packaging and pallet lists.
  static const char* const ListColumns;

 private:
  QWidget* owner_;
  TEntityWindow* ownerWindow_;
  TView* view_;
  bool perWaybill_;
};
