#pragma once
// TFraktBrevEdit: the edit form of one waybill: its parties (ordering party,
// invoice receiver, ultimate customer, sender, buyer, deliver-to, other
// freight payer), the transporter, the dates, the comments and the list of
// its order lines, with the buttons that add and remove orders, load pallets
// onto a line, print the waybill and its transport labels.
//
// A new waybill is stored as soon as its form opens (its lines need its
// record number); it gets its waybill number from the server when its buyer
// is chosen. A sent or cancelled waybill is only shown; a cancelled one
// shows the line list stored when it was cancelled.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "ui/forms/RecordEdit.h"

class TMyCheck;
class TMyDate;
class TMyDateTime;
class TMyEdit;
class TMyLabel;
class TMyMemo;
class TMyRadio;
class TView;
struct TMedlemRecord;
struct TFraktBrevAddPalletResult;

// The panels of the waybill form.

// First page, left: "Bestilling" (who ordered, is invoiced and is the
// ultimate customer, the seller id and the sender) and "Kjøper". The names
// set through their buttons are shown, never typed.
class TWaybillParties : public TRecordPanel<TFraktBrevRecord> {
 public:
  explicit TWaybillParties(TRecordBuilder<TFraktBrevRecord>& F);

  TMyEdit* EBestRef;
  TMyEdit* EOrderByName;
  TMyBitBtn* BtnOrderedBy;
  TMyEdit* EInvoiceeName;
  TMyBitBtn* BtnInvoicee;
  TMyEdit* EUltimateCustomer;
  TMyEdit* ESellerID;
  TMyEdit* ESupplierName;
  TMyBitBtn* BtnSupplier;
  TMyEdit* EBuyerName;
  TMyBitBtn* BtnFindBuyer;
  TMyEdit* EBuyerKode;
  TMyEdit* EBuyerAdr;
  TMyEdit* EBuyerPostNr;
  TMyEdit* EBuyerSted;
};

// First page, middle: the dates and number (the number typed from level 11
// on, "Motta" seen from level 8, "ASN Dato" by the support user and above
// level 11), the state, the internal comment, "Fraktbrev sendt" and the
// printed comment.
class TWaybillDates : public TRecordPanel<TFraktBrevRecord> {
 public:
  explicit TWaybillDates(TRecordBuilder<TFraktBrevRecord>& F);

  TMyDateTime* DDate;
  TMyEdit* EFraktBrevNr;
  TMyLabel* LDatoMottas;
  TMyDate* DDatoMottas;
  TMyLabel* LAsn;
  TMyDateTime* DASN;
  TMyLabel* LStatus;
  TMyEdit* EInternInfo;
  TMyCheck* CFraktbrevSendt;
  QPlainTextEdit* MComment;
};

// First page, right: the order lines and their buttons.
class TWaybillLines : public TRecordPanel<TFraktBrevRecord> {
 public:
  explicit TWaybillLines(TRecordBuilder<TFraktBrevRecord>& F);

  TView* View1;
  TMyBitBtn* BtnAddOrder;
  TMyBitBtn* BtnRemBest;
  TMyBitBtn* BtnAddPallets;
  TMyBitBtn* BtnGetOrders;
  TMyBitBtn* BtnPrintTrnasportLapp;
  TMyBitBtn* BtnScannPalleOgPrintTransportLabel;
  TMyBitBtn* BtnLabelSetup;
};

// Second page, left: the transporter and who pays the freight.
class TWaybillTransport : public TRecordPanel<TFraktBrevRecord> {
 public:
  explicit TWaybillTransport(TRecordBuilder<TFraktBrevRecord>& F);

  TMyEdit* ETransporterName;
  TMyEdit* ETranspSupplierNo;
  TMyDate* DIssue;
  TMyEdit* EPallerSupplier;
  TMyEdit* EPallerTransporter;
  TMyEdit* ETranspSupplierRef;
  TMyEdit* ETranspBuyerNo;
  TMyEdit* ETranspBuyerRef;
  TMyEdit* EBilNr;
  TMyRadio* RSender;
  TMyRadio* RMottaker;
  TMyRadio* RAnnen;
};

// Second page, right: the other freight payer and where it is delivered.
class TWaybillPayerAndConsignee : public TRecordPanel<TFraktBrevRecord> {
 public:
  explicit TWaybillPayerAndConsignee(TRecordBuilder<TFraktBrevRecord>& F);

  TMyEdit* EFraktbetalerNavn;
  TMyEdit* EFraktbetalerAdr;
  TMyEdit* EFraktbetalerPostNr;
  TMyEdit* EFraktbetalerSted;
  TMyEdit* EFraktbetalerKode;
  TMyEdit* EDeliverToName;
  TMyBitBtn* BtnFindDeliverTo;
  TMyEdit* EDeliverToKode;
  TMyEdit* EDeliverToAdr;
  TMyEdit* EDeliverToPostNr;
  TMyEdit* EDeliverToSted;
};

class TFraktBrevEdit : public TBuiltEdit<TFraktBrevRecord> {
  Q_OBJECT
 public:
  // The list of a waybill's lines (table "FraktbrevItem") and its format.
  static constexpr std::int16_t LineListType = 1002;
  static constexpr std::int16_t LineListFormat = 1003;
  // Days "Send" and "Motta" may lie apart.
  static constexpr std::int32_t MaxReceiptDays = 20;

  TFraktBrevEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                 const void* Record, const std::string& Caption);
  ~TFraktBrevEdit() override;

  TWaybillParties Parties;
  TWaybillDates Dates;
  TWaybillLines Lines;
  TWaybillTransport Transport;
  TWaybillPayerAndConsignee PayerAndConsignee;
  // The panels' controls by their names.
  TMyEdit*& EBestRef = Parties.EBestRef;
  TMyEdit*& EOrderByName = Parties.EOrderByName;
  TMyBitBtn*& BtnOrderedBy = Parties.BtnOrderedBy;
  TMyEdit*& EInvoiceeName = Parties.EInvoiceeName;
  TMyBitBtn*& BtnInvoicee = Parties.BtnInvoicee;
  TMyEdit*& EUltimateCustomer = Parties.EUltimateCustomer;
  TMyEdit*& ESellerID = Parties.ESellerID;
  TMyEdit*& ESupplierName = Parties.ESupplierName;
  TMyBitBtn*& BtnSupplier = Parties.BtnSupplier;
  TMyEdit*& EBuyerName = Parties.EBuyerName;
  TMyEdit*& EBuyerKode = Parties.EBuyerKode;
  TMyEdit*& EBuyerAdr = Parties.EBuyerAdr;
  TMyEdit*& EBuyerPostNr = Parties.EBuyerPostNr;
  TMyEdit*& EBuyerSted = Parties.EBuyerSted;
  TMyBitBtn*& BtnFindBuyer = Parties.BtnFindBuyer;
  TMyDateTime*& DDate = Dates.DDate;
  TMyEdit*& EFraktBrevNr = Dates.EFraktBrevNr;
  TMyLabel*& LDatoMottas = Dates.LDatoMottas;
  TMyDate*& DDatoMottas = Dates.DDatoMottas;
  TMyEdit*& ETransporterName = Transport.ETransporterName;
  TMyEdit*& ETranspSupplierNo = Transport.ETranspSupplierNo;
  TMyDate*& DIssue = Transport.DIssue;
  TMyEdit*& EPallerSupplier = Transport.EPallerSupplier;
  TMyEdit*& EPallerTransporter = Transport.EPallerTransporter;
  TMyEdit*& ETranspSupplierRef = Transport.ETranspSupplierRef;
  TMyEdit*& ETranspBuyerNo = Transport.ETranspBuyerNo;
  TMyEdit*& ETranspBuyerRef = Transport.ETranspBuyerRef;
  TMyEdit*& EBilNr = Transport.EBilNr;
  TMyEdit*& EFraktbetalerNavn = PayerAndConsignee.EFraktbetalerNavn;
  TMyEdit*& EFraktbetalerAdr = PayerAndConsignee.EFraktbetalerAdr;
  TMyEdit*& EFraktbetalerPostNr = PayerAndConsignee.EFraktbetalerPostNr;
  TMyEdit*& EFraktbetalerSted = PayerAndConsignee.EFraktbetalerSted;
  TMyEdit*& EFraktbetalerKode = PayerAndConsignee.EFraktbetalerKode;
  TMyRadio*& RSender = Transport.RSender;
  TMyRadio*& RMottaker = Transport.RMottaker;
  TMyRadio*& RAnnen = Transport.RAnnen;
  TMyEdit*& EDeliverToName = PayerAndConsignee.EDeliverToName;
  TMyEdit*& EDeliverToKode = PayerAndConsignee.EDeliverToKode;
  TMyEdit*& EDeliverToAdr = PayerAndConsignee.EDeliverToAdr;
  TMyEdit*& EDeliverToPostNr = PayerAndConsignee.EDeliverToPostNr;
  TMyEdit*& EDeliverToSted = PayerAndConsignee.EDeliverToSted;
  TMyBitBtn*& BtnFindDeliverTo = PayerAndConsignee.BtnFindDeliverTo;
  TMyEdit*& EInternInfo = Dates.EInternInfo;
  TMyCheck*& CFraktbrevSendt = Dates.CFraktbrevSendt;
  QPlainTextEdit*& MComment = Dates.MComment;
  TMyLabel*& LAsn = Dates.LAsn;
  TMyDateTime*& DASN = Dates.DASN;
  TMyLabel*& LStatus = Dates.LStatus;
  TView*& View1 = Lines.View1;
  TMyBitBtn*& BtnAddOrder = Lines.BtnAddOrder;          // "Ny best."
  TMyBitBtn*& BtnRemBest = Lines.BtnRemBest;            // "Fjern best."
  TMyBitBtn*& BtnAddPallets = Lines.BtnAddPallets;      // "Paller"
  TMyBitBtn*& BtnGetOrders = Lines.BtnGetOrders;        // "Hent best."
  TMyBitBtn*& BtnPrintTrnasportLapp = Lines.BtnPrintTrnasportLapp;
  TMyBitBtn*& BtnScannPalleOgPrintTransportLabel = Lines.BtnScannPalleOgPrintTransportLabel;
  TMyBitBtn*& BtnLabelSetup = Lines.BtnLabelSetup;      // hidden

  TFraktBrevRecord& Waybill() { return *static_cast<TFraktBrevRecord*>(EditRecord()); }

  // Set when "Best.Ref" was filled from the first order's reference.
  bool BestRefFromFirstOrder = false;

  // ---- operations (the handlers and the EDI order side use them) ----
  // A new waybill number from the server for the buyer (told when it fails;
  // the number then stays as it was).
  void LoadFraktBrevNr();
  void SetBestRef(const std::string& Text);
  void SetOrderedBy(const TMedlemRecord& Medlem);
  void SetBuyer(const TMedlemRecord& Medlem);
  void SetDeliverTo(const TMedlemRecord& Medlem);
  void SetUltimateCustomer(const TMedlemRecord& Medlem);
  void SetInvoicee(const TMedlemRecord& Medlem);
  // Puts one order on the waybill: a new line, the order pointing to it.
  // False when the order could not be read with lock or the line not made.
  bool AddOrderLine(std::int32_t BestillingFp);
  // "Hent best." after the choice: the chosen orders (one customer when no
  // buyer is set) go on the waybill. False when nothing was added.
  bool AddChosenOrders(const std::vector<std::int32_t>& OrderFps);
  // "Ny best." after the choice: a new order of each item for the buyer,
  // put on the waybill. The number of orders added.
  std::int32_t AddOrdersForItems(const std::vector<std::int32_t>& ItemFps);
  // "Fjern best." on the selected lines: lines with a delivered quantity
  // stay (named in a message); the others are deleted and their orders
  // lose the waybill. The number of lines removed.
  std::int32_t RemoveSelectedLines();
  // The lines of the waybill from the server, or the stored list of a
  // cancelled waybill.
  void FillLines();
  // The loading screen's report for the selected line.
  void PalletsAdded(const TFraktBrevAddPalletResult& Result);
  // The order behind a line was saved: the line takes its figures again.
  void OrderEdited(std::int32_t LineFp);
  // The scan-and-label screen put a pallet on a line: its row is shown anew.
  void LineChanged(std::int32_t LineFp);

  // ---- handlers ----
  void BtnFindBuyerClick();
  void BtnOrderedByClick();
  void BtnInvoiceeClick();
  void BtnSupplierClick();
  void BtnFindDeliverToClick();
  void BtnFindMottakerClick();
  void BtnAddOrderClick();
  void BtnGetOrderClick();
  void BtnRemBestClick();
  void BtnAddPalletsClick();
  void BtnPrintFraktBrevClick();
  void BtnPrintTrnasportLappClick();
  void BtnScannPalleOgPrintTransportLabelClick();
  void BtnLabelSetupClick();
  void View1ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp);

  // ---- TdBEdit ----
  void FormShow() override;
  void OKBtnClick(QObject* Sender = nullptr) override;
  void RecordToForm(const void* Record) override;
  void UpdateEditState() override;

 protected:
  // The state shown beside the fields: cancelled or sent.
  void AfterFill(const TFraktBrevRecord& Waybill) override;

 private:
  // The buyer's member record, read when first needed.
  bool LoadBuyerMember();
  // Saves a line through the list's view and shows its row (added when it
  // is not there); false when the save failed.
  bool SaveLineRow(TFraktbrevItemRecord& Line);
  // The record number of the one line to work on: the selected line, or the
  // only line when nothing is selected (then selected); 0 when none.
  std::int32_t ChosenLineFp();
  void TakeControls() { FormToRecord(EditRecord()); }

  std::unique_ptr<TMedlemRecord> member_;
  bool memberLoaded_ = false;
  std::int32_t palletsLineFp_ = 0;  // the line the loading screen works on
};

// Registers the waybill's edit form as the waybill table's form and the
// ramp's scan-and-label screen; the pallet module's registration calls it.
void RegisterWaybillFormScreens();
// Sets the order side's hooks of the consignment note made from orders.
void RegisterFraktBrevFromOrders();
// The waybill forms for the layout check.
void RegisterWaybillFormsForLayout();
