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

// The question that starts a run over Count orders: "Fakturer " + Count +
// " bestillinger" (current language).
std::string InvoiceQuestion(std::int32_t Count);

struct TFkRun;
struct TFkInvoiceSums;

class TFakturering {
 public:
  // OrderView: the order overview's grid (its selected lines are the orders
  // to invoice); Owner: the order overview; PerWaybill: "Fakturer pr
  // fraktbrev".
  TFakturering(QWidget* Owner, TEntityWindow* OwnerWindow, TView* OrderView, bool PerWaybill);

  // The whole run; false when it did not start or stopped early.
  bool Run();

  // The question "Fakturer n bestillinger" is asked at the start of the run
  // (set false by a caller that asked it already).
  bool Ask = true;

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
  // Orders left out because they have no customer number.
  std::vector<std::int32_t> NoCustomer;

  // The column definition of the packaging and pallet lists.
  static const char* const ListColumns;

 private:
  // The run's steps, one invoice at a time.
  bool StartInvoice(TFkRun& R);
  void PlaceSelectedOrders(TFkRun& R, TFkInvoiceSums& S);
  void TakeInvoiceHead(TFkRun& R, TFkInvoiceSums& S);
  void AddItemCharges(TFkRun& R);
  void FinishInvoice(TFkRun& R, TFkInvoiceSums& S);
  void AddOwnedLine(TFkRun& R, TFkInvoiceSums& S, std::int32_t MidDay, std::int32_t ItemFp, double Quantity,
                    const char* Text, bool FreightPrice);
  void ReportLeftOut();
  static std::string OverviewLineOf(const TFakturaRecord& F, std::int32_t Day,
                                    const std::string& Saved);
  QWidget* owner_;
  TEntityWindow* ownerWindow_;
  TView* view_;
  bool perWaybill_;
};

// The run over the orders OrderFps (an order form's "Fakturer" gives its
// one order): they stand, all selected, in a list of the run's own. Owner
// and OwnerWindow own the messages and the invoice overview that receives
// the new invoices (may be null: the overview is a window of its own). Ask:
// whether the run asks "Fakturer n bestillinger" first. The invoices made
// (in the order made) and the invoice overview shown (null when none).
struct TOrdersInvoiced {
  bool Done = false;
  std::vector<std::int32_t> InvoiceFps;
  QWidget* InvoiceOverview = nullptr;
};
TOrdersInvoiced InvoiceOrders(QWidget* Owner, TEntityWindow* OwnerWindow,
                              const std::vector<std::int32_t>& OrderFps, bool Ask);
