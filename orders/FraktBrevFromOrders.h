#pragma once
// A consignment note (waybill printout) made from order lines of one
// customer. The order side gathers what the note says (sender, receiver,
// deliver-to, carrier, one goods line per order, the packaging summary and
// the pallet total); the waybill side, which lies above the orders, makes
// the printout from it, writes its PDF and shows it. It sets the hooks
// below when it registers.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/lib/HookSlot.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/products/VareRecord.h"
#include "records/shell/SystemConfigRecord.h"

class QWidget;

// One goods line of the note.
struct TFraktBrevGoodsLine {
  std::int32_t OrderFp = 0;
  std::string ItemNr;
  std::string QuantityText;
  std::string ItemName;
  std::string WeightText;
  std::int32_t Crates = 0;          // N: packed (else ordered) quantity, rounded
  std::int32_t CratesPerPallet = 0;
  double KgPerUnit = 0;
  std::int32_t Pallets = 0;         // crates over crates per pallet, raised to whole
  std::string OrderRef;
};

// One line of the packaging summary: a packaging code and its crates.
struct TFraktBrevPackaging {
  std::string Code;
  std::int32_t Crates = 0;
};

// Everything the note shows.
struct TFraktBrevFromOrders {
  std::int32_t CustomerFp = 0;  // the customer's member record number
  double DateTime = 0;
  std::string MailTo;           // the customer's e-mail addresses
  std::string SalesOrg;
  std::string SenderName, SenderAddress, SenderPostCode, SenderPlace, SenderProducerNr;
  std::string ReceiverName, ReceiverAddress, ReceiverPostCode, ReceiverPlace;
  std::string DeliverToName, DeliverToAddress, DeliverToPostCode, DeliverToPlace;
  std::string Carrier, CarrierText;
  std::int32_t PalletMark = 0;  // 2: the receiver pays the freight
  std::vector<TFraktBrevGoodsLine> Lines;
  std::vector<TFraktBrevPackaging> Packaging;
  std::int32_t PalletTotal = 0;
  std::string OrderRefs;        // the order references, each once, joined by ", "
};

// --- the rules of the note (no screen) -------------------------------------------

// Crates over crates per pallet raised to the next whole number; 0 when the
// item has no crates per pallet.
std::int32_t FraktBrevPallets(std::int32_t Crates, std::int32_t CratesPerPallet);
// The goods line of an order of an item (an empty item when the order has
// none): crates, pallets, the quantity and weight texts by the item's
// consignment unit kind.
TFraktBrevGoodsLine FraktBrevGoodsLineOf(const TBestillingRecord& Order, const TVareRecord& Item);
// Adds the line's crates to its packaging code's line when the item names a
// packaging code whose flag is set (a new line when the code is new).
void AddFraktBrevPackaging(std::vector<TFraktBrevPackaging>& Summary, const TVareRecord& Item,
                           std::int32_t Crates);
// The sender, receiver, deliver-to and carrier blocks from the company's
// settings and the customer's member record.
void FillFraktBrevParties(TFraktBrevFromOrders& Note, const TSystemConfigRecord& Config,
                          const TMedlemRecord& Customer);
// Adds the goods line of an order and its item to the note: the line, its
// pallets to the total, its crates to the packaging summary and its
// reference (each once) to the order references.
void AddFraktBrevOrder(TFraktBrevFromOrders& Note, const TBestillingRecord& Order, const TVareRecord& Item);

// --- what the waybill side provides ------------------------------------------------

// Asks the server for a waybill number for the customer, makes the printout,
// writes it to "FRAKTBREV/FraktBrev_<number>.pdf" and shows it, owned by
// Owner. The result is the waybill number; 0 when the server gave none (no
// printout is then made).
using TFraktBrevFromOrdersForm = THookSlot<std::int32_t(QWidget* Owner, const TFraktBrevFromOrders& Note)>;
TFraktBrevFromOrdersForm& FraktBrevFromOrdersForm();
// Opens the archived printout of the stored waybill WaybillFp; false when
// none is archived.
using TShowArchivedFraktBrev = THookSlot<bool(QWidget* Owner, std::int32_t WaybillFp, std::int32_t WaybillNr)>;
TShowArchivedFraktBrev& ShowArchivedFraktBrev();
