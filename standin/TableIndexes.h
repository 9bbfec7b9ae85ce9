#pragma once
// The indexed fields of the tables whose lists and functions filter or join
// on them (TableCatalog.cpp declares them per table; the functions look up
// through the same constants, so a lookup and its index always agree).

#include <cstddef>

#include "records/deliveries/DirekteLevRecord.h"
#include "records/deliveries/KasseRecords.h"
#include "records/deliveries/LevPrivatRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/deliveries/LeveringVegdRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/ProdKorrRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/EDIItemRecord.h"
#include "records/orders/EDIRecord.h"
#include "records/orders/FakturaRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/sorting/ProveRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "records/archive/DocGroupRecords.h"
#include "records/archive/DocRecord.h"
#include "records/staff/AnsattDocLinkRecord.h"
#include "records/staff/AnsattSertRecord.h"
#include "records/staff/AnsattUtbetalingRecord.h"
#include "records/staff/HentingDagRecord.h"
#include "records/staff/HentingPrisRecord.h"
#include "records/staff/HentingRecord.h"
#include "records/staff/WorkRecord.h"
#include "standin/IndexedFields.h"

namespace table_index {

// Members: the member number.
inline const TIndexedField MemberNumber = IndexedInt(offsetof(TMedlemRecord, MedlemsNr));

// Work periods: the employee and the start date.
inline const TIndexedField WorkEmployee = IndexedInt(offsetof(TWorkRecord, AnsattFp));
inline const TIndexedField WorkDate = IndexedInt(offsetof(TWorkRecord, Dato));

// The document archive: a document by its stored file's name (a grower's
// login fetching one of his statements).
inline const TIndexedField DocStoredFile = IndexedCode(offsetof(TDocRecord, ServerFileName), 160);

// Procedures: a group's documents; the employee and the group of an
// employee's document links.
inline const TIndexedField GroupLinkGroup = IndexedInt(offsetof(TDocGroupLinkRecord, GroupFp));
inline const TIndexedField ProcedureEmployee =
    IndexedInt(offsetof(TAnsattDocLinkRecord, AnsattFp));
inline const TIndexedField ProcedureGroup = IndexedInt(offsetof(TAnsattDocLinkRecord, GroupFp));

// Pickings: the grower, the picker and the date.
inline const TIndexedField PickingGrower = IndexedInt(offsetof(THentingRecord, MedlemFp));
inline const TIndexedField PickingPicker = IndexedInt(offsetof(THentingRecord, AnsattFp));
inline const TIndexedField PickingDate = IndexedDate(offsetof(THentingRecord, Dato));
// Certificates: the holder (the header's first link key).
inline const TIndexedField CertificateHolder =
    IndexedInt(offsetof(TAnsattSertRecord, Header) + offsetof(TRecordHeader, LinkKey1));
// The pickers' pay: the grower of the picking days, berry prices,
// piece-rate overrides and payouts.
inline const TIndexedField PickingDayMember = IndexedInt(offsetof(THentingDagRecord, MedlemFp));
inline const TIndexedField PriceMember = IndexedInt(offsetof(THentingPrisRecord, MedlemFp));
inline const TIndexedField OverrideMember =
    IndexedInt(offsetof(TAkkordOverstyringRecord, MedlemFp));
inline const TIndexedField PayoutMember = IndexedInt(offsetof(TAnsattUtbetalingRecord, MedlemFp));

// Deliveries: the grower, the delivery-note date and number, main and sub
// group.
inline const TIndexedField DeliveryMember = IndexedInt(offsetof(TLeveringRecord, MedlemFp));
inline const TIndexedField DeliveryDate = IndexedDate(offsetof(TLeveringRecord, LeveringsDato));
inline const TIndexedField DeliveryNumber = IndexedInt(offsetof(TLeveringRecord, LeveringNr));
inline const TIndexedField DeliveryMainGroup =
    IndexedCode(offsetof(TLeveringRecord, Hovedgruppe), 30);
inline const TIndexedField DeliverySubGroup =
    IndexedCode(offsetof(TLeveringRecord, Undergruppe), 30);
// Fields: the fruit kind (the crop graphs and the yield per area).
inline const TIndexedField FieldMainGroup = IndexedCode(offsetof(TFeltRecord, Hovedgruppe), 30);
// Announced deliveries: the order they were distributed from.
inline const TIndexedField DeliveryOrder = IndexedInt(offsetof(TLeveringRecord, BestillingFp));

// Direct deliveries: the producer, the buyer and the date.
inline const TIndexedField DirectDeliveryProducer =
    IndexedInt(offsetof(TDirekteLevRecord, ProdusentFp));
inline const TIndexedField DirectDeliveryBuyer = IndexedInt(offsetof(TDirekteLevRecord, KjoperFp));
inline const TIndexedField DirectDeliveryDate = IndexedInt(offsetof(TDirekteLevRecord, Dato));
// Private deliveries: the member and the day.
inline const TIndexedField PrivateDeliveryMember = IndexedInt(offsetof(TLevPrivatRecord, MedlemFp));
inline const TIndexedField PrivateDeliveryDate = IndexedInt(offsetof(TLevPrivatRecord, Dato));

// Sortings: the grower, the sorting day, the main group and the deliveries
// sorted (every delivery entry's record number).
inline const TIndexedField SortingMember = IndexedInt(offsetof(TSorteringRecord, MedlemFp));
inline const TIndexedField SortingDay = IndexedInt(offsetof(TSorteringRecord, Dato));
inline const TIndexedField SortingMainGroup =
    IndexedCode(offsetof(TSorteringRecord, Hovedgruppe), 30);
inline const TIndexedField SortingDelivery =
    IndexedIntArray(offsetof(TSorteringRecord, Levering) + offsetof(TSorteringLevering, LeveringFp),
                    SorteringLevBlokk, sizeof(TSorteringLevering));

// Deliveries: the day out of store (0 or below: still in store, or not
// received).
inline const TIndexedField DeliveryOut = IndexedInt(offsetof(TLeveringRecord, DatoUt));

// Sortings: the delivery numbers of the deliveries sorted (every delivery
// entry's number).
inline const TIndexedField SortingDeliveryNumber =
    IndexedIntArray(offsetof(TSorteringRecord, Levering) + offsetof(TSorteringLevering, LeveringNr),
                    SorteringLevBlokk, sizeof(TSorteringLevering));

// The grading queue: an entry's machine and delivery.
inline const TIndexedField QueueMachine = IndexedCode(offsetof(TLeveringVegdRecord, Maskin), 30);
inline const TIndexedField QueueDelivery = IndexedInt(offsetof(TLeveringVegdRecord, LeveringFp));

// Quality tests and weighed crates: the delivery they belong to.
inline const TIndexedField TestDelivery = IndexedInt(offsetof(TProveRecord, LeveringFp));
inline const TIndexedField CrateDelivery = IndexedInt(offsetof(WeighedCrateRecord, LeveringFp));

// Pallets: the pallet number, when made and sent (below 1: in store), the
// waybill.
inline const TIndexedField PalletNumber = IndexedInt(offsetof(TPalleRecord, PalleNr));
inline const TIndexedField PalletMade = IndexedDate(offsetof(TPalleRecord, DatoLaget));
inline const TIndexedField PalletSent = IndexedDate(offsetof(TPalleRecord, DatoSendt));
inline const TIndexedField PalletWaybill = IndexedInt(offsetof(TPalleRecord, FraktBrevFp));

// Pallet lines: the pallet, the waybill line, the delivery and the grower.
inline const TIndexedField PalletLinePallet = IndexedInt(offsetof(TPalleItemRecord, PalleFp));
inline const TIndexedField PalletLineWaybillLine =
    IndexedInt(offsetof(TPalleItemRecord, FraktBrevItemFp));
inline const TIndexedField PalletLineDelivery = IndexedInt(offsetof(TPalleItemRecord, LevFp));
inline const TIndexedField PalletLineMember = IndexedInt(offsetof(TPalleItemRecord, MedlemFp));

// Waybills and their lines.
inline const TIndexedField WaybillNumber = IndexedInt(offsetof(TFraktBrevRecord, FraktBrevNr));
inline const TIndexedField WaybillDate = IndexedDate(offsetof(TFraktBrevRecord, Dato));
inline const TIndexedField WaybillLineWaybill =
    IndexedInt(offsetof(TFraktbrevItemRecord, FraktBrevFp));
inline const TIndexedField WaybillLineOrder =
    IndexedInt(offsetof(TFraktbrevItemRecord, BestillingFp));

// Invoices: the invoice date, number and customer.
inline const TIndexedField InvoiceDate = IndexedDate(offsetof(TFakturaRecord, FakturaDato));
inline const TIndexedField InvoiceNumber = IndexedInt(offsetof(TFakturaRecord, FakturaNr));
inline const TIndexedField InvoiceCustomer = IndexedInt(offsetof(TFakturaRecord, KundeFp));

// Customer orders: the customer, the invoice and the waybill.
inline const TIndexedField OrderCustomer = IndexedInt(offsetof(TBestillingRecord, MedlemFp));
inline const TIndexedField OrderInvoice = IndexedInt(offsetof(TBestillingRecord, FakturaFp));
inline const TIndexedField OrderWaybill = IndexedInt(offsetof(TBestillingRecord, FraktBrevFp));
// The orders' waybill number and planned delivery day, for the lookups of
// orders by waybill number and by order number.
inline const TIndexedField OrderWaybillNumber = IndexedInt(offsetof(TBestillingRecord, FraktBrevNr));
inline const TIndexedField OrderDeliveryDate = IndexedDate(offsetof(TBestillingRecord, LeveringsDato));
// Customer orders: the item and the delivered date (the sales lists).
inline const TIndexedField OrderItem = IndexedInt(offsetof(TBestillingRecord, VareFp));
inline const TIndexedField OrderDelivered = IndexedDate(offsetof(TBestillingRecord, LevertDato));
// Customer orders: the day they were transferred to accounting (the sums
// and lines transferred in a period).
inline const TIndexedField OrderTransferred = IndexedInt(offsetof(TBestillingRecord, OverfortDag));

// EDI messages: the buyer's order number. EDI lines: their message, the
// order number and the order made from them.
inline const TIndexedField EdiOrderNo = IndexedCode(offsetof(TEDIRecord, OrderNo), 40);
inline const TIndexedField EdiLineMessage = IndexedInt(offsetof(TEDIItemRecord, EdiFp));
inline const TIndexedField EdiLineOrderNo = IndexedCode(offsetof(TEDIItemRecord, OrderNo), 20);
inline const TIndexedField EdiLineOrder = IndexedInt(offsetof(TEDIItemRecord, BestillingFp));
// EDI lines: their message date (the workbench's period).
inline const TIndexedField EdiLineDate = IndexedDate(offsetof(TEDIItemRecord, MessageDate));

// The settlement number a delivery, sorting or pallet line is locked or
// settled under (0: never taken into a settlement): the lock check and its
// release look only at the records that carry one.
inline const TIndexedField DeliverySettlementNo =
    IndexedInt(offsetof(TLeveringRecord, AvregningNr));
inline const TIndexedField SortingSettlementNo =
    IndexedInt(offsetof(TSorteringRecord, AvrekningNr));
inline const TIndexedField PalletLineSettlementNo =
    IndexedInt(offsetof(TPalleItemRecord, AvregnRef));

// Forecast corrections: the year corrected.
inline const TIndexedField CorrectionYear = IndexedInt(offsetof(TProdKorrRecord, Aar));

}  // namespace table_index
