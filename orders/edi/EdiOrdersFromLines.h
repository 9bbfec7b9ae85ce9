#pragma once
// Customer orders and one waybill made from the lines of the EDI order
// workbench, and the workbench's buttons that show them.
//
//   "Lag bestillinger"  one order per line: COOP and ICA lines of one order
//                       number that are ready, ZADO lines of one load;
//                       made twice, the same orders are updated
//   "Lag Fraktbrev"     the orders of one message (ZADO: one load) on one
//                       new waybill, whose edit form then opens (the
//                       screen "TFraktBrevEdit" of the waybill module, with
//                       P2 the waybill's record number) for the user to
//                       finish; a line without its order gets it first
//   "Vis bestillinger"  the line's order in its edit form
//   "Vis Fraktbrev"     the line's waybill in its edit form
//
// The waybill, its lines and the orders' link to them are written here
// through the table list ("FraktBrev", "FraktbrevItem") with the waybill
// module's record layouts; the waybill module only shows the form.

#include <cstdint>
#include <string>

#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/EDIItemRecord.h"
#include "records/orders/EDIRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/products/VareRecord.h"

class TEDI_ItemOversikt;

// The screen of the waybill module that opens a stored waybill (P2 its
// record number) in its edit form.
inline constexpr const char* EdiWaybillScreen = "TFraktBrevEdit";

// ---- rules (no screen) -----------------------------------------------------------

// The order made from an EDI line: the fields the line, its message, the
// item to deliver and the buyer give it (the other fields of Order are kept;
// a new order comes cleared). MemberText is the buyer's row text;
// ShipFromIsPackingHouse whether the message's ship-from GLN is a packing
// house's (then it is the supplier).
void FillOrderFromEdiLine(const TEDIItemRecord& Line, const TEDIRecord& Message,
                          const TVareRecord& Item, const TMedlemRecord& Buyer,
                          const std::string& MemberText, bool ShipFromIsPackingHouse,
                          TBestillingRecord& Order);

// The sender of a waybill for an EDI message: another packing house's name
// and address (SenderAddress: its user record's "name|address|post
// code|city"), or the own company's name. Transporter: the default
// transporter of the system settings, set for another packing house only.
struct TEdiWaybillSender {
  bool OtherPackingHouse = false;
  std::string SenderAddress;
  std::string CompanyName;
  std::string Transporter;
};

// The waybill of an EDI message and its first line (cleared first): the
// message's parties' GLNs, dates, order number, load identifiers, handled-by
// packing house and sender. SellerGln is the seller's GLN (the message's
// supplier, or its ship-from GLN when that is a packing house's).
void FillWaybillFromEdiMessage(const TEDIRecord& Message, const TEDIItemRecord& FirstLine,
                               std::int64_t SellerGln, const TEdiWaybillSender& Sender,
                               TFraktBrevRecord& Waybill);

// The parties of a waybill from member records, as the waybill form sets
// them: who ordered, the buyer (receiver), deliver-to, the ultimate
// consignee and the invoicee.
void SetWaybillOrderedBy(TFraktBrevRecord& Waybill, const TMedlemRecord& Member);
void SetWaybillBuyer(TFraktBrevRecord& Waybill, const TMedlemRecord& Member);
void SetWaybillDeliverTo(TFraktBrevRecord& Waybill, const TMedlemRecord& Member);
void SetWaybillUltimateConsignee(TFraktBrevRecord& Waybill, const TMedlemRecord& Member);
void SetWaybillInvoicee(TFraktBrevRecord& Waybill, const TMedlemRecord& Member);

// ---- the workbench's buttons --------------------------------------------------

void MakeOrdersFromLines(TEDI_ItemOversikt& Bench);
void MakeWaybillFromLines(TEDI_ItemOversikt& Bench);
void ShowOrderOfLine(TEDI_ItemOversikt& Bench);
void ShowWaybillOfLine(TEDI_ItemOversikt& Bench);
