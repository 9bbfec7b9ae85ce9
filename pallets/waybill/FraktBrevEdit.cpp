/*
 * Edits one waybill (FraktBrev) and the order lines on it. Five panels bind controls to the record
 * returned by Waybill(), and the Set methods copy a chosen member into it, partly straight to the
 * record and partly through controls that are read back later. Lines live in their own table and
 * are written at once, together with the links in the orders, rather than when OK is pressed. A
 * waybill therefore needs a buyer, then a number and a record number, before lines are added. A
 * sent or cancelled waybill is locked, and member_ caches the buyer's member record for drawing
 * the number.
 */
#include "pallets/waybill/FraktBrevEdit.h"

#include <QDialog>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "orders/BestillingCalc.h"
#include "orders/MyBestilling.h"
#include "records/orders/BestillingRecord.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/waybill/WaybillLoading.h"
#include "products/MyVare.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/Pickers.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UViewForm.h"
#include "orders/MyEDI.h"
#include "ui/forms/VelgPakkeri.h"
#include "ui/grid/MyView.h"
#include "ui/print/LabelSetup.h"

namespace {

// Messages of the form.
constexpr const char* kFbBuyerNotChosen = "¦Kjøper ikke valgt¦Buyer not selected¦Kjøper er ikkje valgt¦¦";
// The parts between the bars hold the same sentence in Bokmål, English and Nynorsk, in that order,
// and a new message must keep that order.
constexpr const char* kFbSameCustomer =
    "¦Du kan bare velge bestillinger til samme kunde¦Only orders to the same customer¦Berre "
    "bestillingar til samme kunde¦¦";
constexpr const char* kFbEdiWarning =
    "¦Fraktbrev er et EDI fraktbrev, og normal skal ikke andre bestillinger legges til¦Consignment "
    "note is EDI, normally ordres are not added¦Fraktbrev er eit EDI fraktbrev, og normal skal "
    "ikkje andre ordrar leggast til¦¦";
constexpr const char* kFbPalletsFirst =
    "¦Paller må fjernes først¦The pallets must be removed before delete¦Pallar må fjernast før "
    "sletting¦¦";
constexpr const char* kFbDateTooFar =
    "¦For stort avvik i avregningsdato¦Date for paymentprice is too different¦For stort avvik i "
    "avrekningsdato¦¦";
constexpr const char* kFbNoNumber =
    "¦Fraktbrevet har ikke nummer: velg kjøper først¦The consignment note has no number: choose "
    "the buyer first¦Fraktbrevet har ikkje nummer: vel kjøpar først¦¦";
constexpr const char* kFbHasOrders =
    "¦Du har bestillinger på fraktbrevet, då kan ikke kunde endres¦Customer can not be changed "
    "when orders are selected¦Det er bestillinger på fraktbrevet, då kan ikkje kunde endrast¦¦";
constexpr const char* kFbUpdateFromCustomer =
    "¦Vil du oppdatere fraktbrevdata med data fra kunde¦Do you want to update with data from "
    "customer¦Vil du oppdatera fraktbrevdata med data fra kunde¦¦";
constexpr const char* kFbRemoveLines =
    "¦Fjerne valgte bestillinger fra fraktbrevet?¦Remove the selected orders from the "
    "consignment?¦Fjerna valde bestillingar frå fraktbrevet?¦¦";
constexpr const char* kFbSelectLine = "¦Velg en linje¦Select a line¦Vel ei linje¦¦";

// The return value is the dialog's answer, so a question must pass mbYes | mbNo and compare the
// result with mrYes; without Buttons there is just an OK to press.
std::int32_t FbMessage(const std::string& Text, TMsgDlgType Type, TMsgDlgButtons Buttons = mbOK) {
  return UiBridge().MessageDlg(Text, Type, Buttons);
}

// A member's address for the deliver-to and ultimate-customer blocks: the
// delivery address when not blank, else the postal one, as one line of
// line 1, line 2 and the country.
void FbPartyAddress(const TMedlemRecord& M, std::string& Address, std::string& PostNr,
                    std::string& Place) {
  const std::string delivery = M.LeveringAdresse.get();
  // An address of blanks alone counts as missing, so the postal address is used then too.
  const std::string text = TrimText(delivery).empty() ? M.Adresse.get() : delivery;
  std::string line1, line2, country;
  SplitPostalAddress(text, line1, line2, PostNr, Place, country);
  Address = line1;
  if (!TrimText(line2).empty()) Address += ", " + line2;
  if (!TrimText(country).empty()) Address += ", " + country;
  Address = TrimLeadingSeps(Address);
}

}  // namespace

// ---------------------------------------------------------------------------
// The panels

namespace {

using R = TFraktBrevRecord;

// The widths of a name and of a short field.
int NameWidth(const TFormBuilder& F) { return F.CharWidth(26); }
int ShortWidth(const TFormBuilder& F) { return F.CharWidth(10); }

// A name set through its button: shown, never typed nor read back.
template <std::size_t N>
TMyEdit* ShownName(TRecordBuilder<R>& F, ShortStr<N> R::*Field, const char* Name) {
  TMyEdit* e = NamedEdit(F.Target(), Name, NameWidth(F));
  // The write-back function leaves the record alone and reports success, so the name a Set method
  // stored survives when the form is read. Both lambdas capture by value because they are called
  // long after this function has returned.
  F.Bind(e, [=](const R& r) { e->SetStr((r.*Field).get()); }, [](R&) { return true; });
  return e;
}

// A field Width pixels wide.
template <class T>
T* Sized(T* Field, int Width) {
  // The same pointer is returned so that the call can wrap a field's creation inside one
  // assignment.
  Field->setFixedWidth(Width);
  return Field;
}


}  // namespace

// Names picked through a "..." button are built with ShownName and made read-only, so the record
// is their source. The other texts are bound both ways, and what stands in the control replaces
// the record's value when the form is read.
TWaybillParties::TWaybillParties(TRecordBuilder<R>& F)
    : TRecordPanel(F, TPanelBox::Tab, "¦Fraktbrev¦Consignment¦Fraktbrev¦¦") {
  const int w = NameWidth(F), n = ShortWidth(F);
  Group("¦Bestilling¦Order¦Bestilling¦¦");
  EBestRef = Sized(Text("Best.Ref", &R::BestRef, "EBestRef"), w);
  EOrderByName = Rule(ShownName(F, &R::OrderByName, "EOrderByName"), {.ReadOnly = true});
  BtnOrderedBy = NamedButton(F.Target(), "BtnOrderedBy", "...", "...", "...");
  AddRow("¦Bestillt av¦Ordered by¦Bestilt av¦¦", {EOrderByName, BtnOrderedBy});
  EInvoiceeName = Rule(ShownName(F, &R::InvoiceeName, "EInvoiceeName"), {.ReadOnly = true});
  BtnInvoicee = NamedButton(F.Target(), "BtnInvoicee", "...", "...", "...");
  AddRow("¦Faktura til¦Invoice to¦Faktura til¦¦", {EInvoiceeName, BtnInvoicee});
  EUltimateCustomer = Sized(
      Text("¦Sluttbruker¦Ultimate customer¦Sluttbrukar¦¦", &R::UltimateCustomer, "EUltimateCustomer"), w);
  ESellerID = Sized(Text("SellerID", &R::SellerID, "ESellerID"), n * 2);
  ESupplierName = Rule(ShownName(F, &R::SupplierName, "ESupplierName"), {.ReadOnly = true});
  BtnSupplier = NamedButton(F.Target(), "BtnSupplier", "...", "...", "...");
  AddRow("¦Leveres av¦Delivered by¦Leverast av¦¦", {ESupplierName, BtnSupplier});

  Group("¦Kjøper¦Buyer¦Kjøpar¦¦");
  // Unlike the three button names above, the buyer's name can be typed. SetBuyer therefore writes
  // it to the control and lets the form reading carry it to the record.
  EBuyerName = Sized(TextField(&R::BuyerName, "EBuyerName"), w);
  BtnFindBuyer = NamedButton(F.Target(), "BtnFindBuyer", "Finn", "Find", "Finn");
  AddRow("¦Navn¦Name¦Namn¦¦", {EBuyerName, BtnFindBuyer});
  EBuyerKode = Sized(Text("¦Kode¦Code¦Kode¦¦", &R::BuyerKode, "EBuyerKode"), n * 2);
  EBuyerAdr = Sized(Text("¦Adresse¦Address¦Adresse¦¦", &R::BuyerAdr, "EBuyerAdr"), w);
  // TextField takes no caption, which lets postcode and place share one row and one caption in
  // AddRow.
  EBuyerPostNr = Sized(TextField(&R::BuyerPostNr, "EBuyerPostNr"), n);
  EBuyerSted = Sized(TextField(&R::BuyerSted, "EBuyerSted"), n * 2);
  AddRow("¦PostNr / Sted¦Post code / Place¦PostNr / Stad¦¦", {EBuyerPostNr, EBuyerSted});
  EndGroup();
}

TWaybillDates::TWaybillDates(TRecordBuilder<R>& F) : TRecordPanel(F, TPanelBox::Column) {
  const int w = NameWidth(F), n = ShortWidth(F);
  Group("¦Dato¦Date¦Dato¦¦");
  DDate = DateTime("Send", &R::Dato, "DDate");
  // The number comes from the server; the highest level may type it.
  EFraktBrevNr = Rule(Add("¦Nummer¦Number¦Nummer¦¦", NamedEdit(F.Target(), "EFraktBrevNr", n, eInt)),
                      {.EditLevel = 11});
  F.Bind(
      EFraktBrevNr, [this](const R& r) { EFraktBrevNr->SetInt(r.FraktBrevNr); },
      [this](R& r) {
        // This limit must match EditLevel = 11 above. Up to level 10 the record keeps its number
        // and the field counts as valid. From level 11 the text must be an integer: "1205" is
        // stored as 1205, while "12x" returns false and leaves the old number in place.
        if (CurrentUser.Level <= 10) return true;
        std::int32_t v = 0;
        if (!ParseIntText(TrimText(EFraktBrevNr->GetStr()), v)) return false;
        r.FraktBrevNr = v;
        return true;
      });
  // The level here belongs together with the test in OKBtnClick, which checks this date for users
  // from level 8.
  DDatoMottas = Rule(Date("Motta", &R::DatoMottas, "DDatoMottas"), {.ShowLevel = 8});
  DDatoMottas->setFixedWidth(n);
  LDatoMottas = F.CaptionOf(DDatoMottas);
  DASN = Rule(DateTime("ASN Dato", &R::AsnDato, "DASN"),
              {.ShowWhen = [] { return IsViewDeveloperUser() || CurrentUser.Level > 11; }});
  LAsn = F.CaptionOf(DASN);
  // Cancelled or sent, as the form shows it (AfterFill).
  LStatus = Add("", NamedLabel(F.Target(), "LStatus", ""));
  EndGroup();
  EInternInfo = Text("¦Intern kommentar¦Internal comment¦Intern kommentar¦¦", &R::InternInfo,
                     "EInternInfo");
  EInternInfo->setFixedWidth(w);
  CFraktbrevSendt = Check("¦Fraktbrev sendt¦Consignment note sent¦Fraktbrev sendt¦¦",
                          &R::FraktbrevSendt, "CFraktbrevSendt");
  // The comment printed on the waybill, of several lines.
  MComment = Memo("", &R::Comment, "MComment", {.Width = w + n / 2, .Height = 60, .Wide = true});
  // The memo has an empty caption, so the tooltip is what tells the user its purpose.
  MComment->setToolTip(QString::fromStdString(LanText("¦Kommentar¦Comment¦Kommentar¦¦")));
}

// Holds the list of order lines and the buttons that work on it. The list is not bound to the
// record; FillLines and SaveLineRow keep it up to date.
TWaybillLines::TWaybillLines(TRecordBuilder<R>& F) : TRecordPanel(F, TPanelBox::Column) {
  const int w = NameWidth(F), n = ShortWidth(F);
  QWidget* at = F.Target();
  View1 = new TView(at);
  View1->setObjectName("View1");
  View1->setMinimumSize(w + n, 200);
  Add("", View1);
  BtnAddOrder = NamedButton(at, "BtnAddOrder", "Ny best.", "New order", "Ny best.");
  BtnRemBest = NamedButton(at, "BtnRemBest", "Fjern best.", "Remove order", "Fjern best.");
  BtnAddPallets = NamedButton(at, "BtnAddPallets", "Paller", "Pallets", "Pallar");
  BtnGetOrders = NamedButton(at, "BtnGetOrders", "Hent best.", "Get orders", "Hent best.");
  AddRow("", {BtnAddOrder, BtnRemBest, BtnAddPallets, BtnGetOrders});
  BtnPrintTrnasportLapp =
      NamedButton(at, "BtnPrintTrnasportLapp", "Transportlapp", "Transport label", "Transportlapp");
  // This button has the same caption as the one before it. The first prints labels from the lines
  // selected in the list, while this one opens the scanning of pallet labels, which the tooltip
  // explains.
  BtnScannPalleOgPrintTransportLabel = NamedButton(
      at, "BtnScannPalleOgPrintTransportLabel", "Transportlapp", "Transport label", "Transportlapp");
  BtnScannPalleOgPrintTransportLabel->setToolTip(
      QString::fromStdString(LanText("¦Skann palleetikett og skriv transportetiketter¦Scan the "
                                     "pallet label and print transport labels¦Skann palleetikett "
                                     "og skriv transportetikettar¦¦")));
  BtnLabelSetup =
      NamedButton(at, "BtnLabelSetup", "Etikett oppsett", "Label setup", "Etikett oppsett");
  BtnLabelSetup->setVisible(false);
  AddRow("", {BtnPrintTrnasportLapp, BtnScannPalleOgPrintTransportLabel, BtnLabelSetup});
}

TWaybillTransport::TWaybillTransport(TRecordBuilder<R>& F)
    : TRecordPanel(F, TPanelBox::Tab, "¦Transport¦Transport¦Transport¦¦") {
  const int w = NameWidth(F), n = ShortWidth(F);
  Group("¦Transportør¦Transporter¦Transportør¦¦");
  ETransporterName = Sized(Text("¦Navn¦Name¦Namn¦¦", &R::TransporterName, "ETransporterName"), w);
  ETranspSupplierNo = Sized(
      Text("¦Vårt kundenr¦Our customer no¦Vårt kundenr¦¦", &R::TranspSupplierNo, "ETranspSupplierNo"),
      n * 2);
  DIssue = Date("¦Utstedelsdato¦Issue date¦Utferdadato¦¦", &R::IssueDate, "DIssue");
  DIssue->setFixedWidth(n);
  EPallerSupplier = Count("¦Paller fra produsent¦Pallets from producer¦Pallar frå produsent¦¦",
                          &R::PallerSupplier, "EPallerSupplier", {.Width = n});
  EPallerTransporter =
      Count("¦Paller fra transportør¦Pallets from transporter¦Pallar frå transportør¦¦",
            &R::PallerTransporter, "EPallerTransporter", {.Width = n});
  ETranspSupplierRef = Sized(
      Text("¦Vår referanse¦Our reference¦Vår referanse¦¦", &R::TranspSupplierRef, "ETranspSupplierRef"),
      w);
  ETranspBuyerNo = Sized(Text("¦Mottakers kundenr¦Receiver's customer no¦Mottakars kundenr¦¦",
                              &R::TranspBuyerNo, "ETranspBuyerNo"),
                         n * 2);
  ETranspBuyerRef = Sized(Text("¦Mottakers referanse¦Receiver's reference¦Mottakars referanse¦¦",
                               &R::TranspBuyerRef, "ETranspBuyerRef"),
                          w);
  EBilNr = Sized(Text("Bil Nr", &R::BilNr, "EBilNr"), n * 2);

  Group("¦Frakt og omkostninger¦Freight and costs¦Frakt og kostnader¦¦");
  // None chosen: the payer is not set.
  const std::vector<TMyRadio*> payer =
      Radios("", &R::FraktBetaler,
             {{"RSender", "¦Sender¦Sender¦Sendar¦¦", FraktBetalerAvsender},
              {"RMottaker", "¦Mottaker¦Receiver¦Mottakar¦¦", FraktBetalerMottaker},
              {"RAnnen", "¦Annen fraktbetaler¦Other freight payer¦Annan fraktbetalar¦¦",
               FraktBetalerAnnen}});
  // Radios gives the buttons back in the order of the list above, so the indexes must be changed
  // along with that list.
  RSender = payer[0];
  RMottaker = payer[1];
  RAnnen = payer[2];
  EndGroup();
}

// The freight payer's fields here are plain text bound to the record. The deliver-to fields can
// also be filled from a member, by SetDeliverTo and in part by SetBuyer.
TWaybillPayerAndConsignee::TWaybillPayerAndConsignee(TRecordBuilder<R>& F)
    : TRecordPanel(F, TPanelBox::Column) {
  const int w = NameWidth(F), n = ShortWidth(F);
  Group("¦Annen fraktbetaler¦Other freight payer¦Annan fraktbetalar¦¦");
  EFraktbetalerNavn = Sized(Text("¦Navn¦Name¦Namn¦¦", &R::FraktbetalerNavn, "EFraktbetalerNavn"), w);
  EFraktbetalerAdr = Sized(Text("¦Adresse¦Address¦Adresse¦¦", &R::FraktbetalerAdr, "EFraktbetalerAdr"), w);
  EFraktbetalerPostNr = Sized(TextField(&R::FraktbetalerPostNr, "EFraktbetalerPostNr"), n);
  EFraktbetalerSted = Sized(TextField(&R::FraktbetalerSted, "EFraktbetalerSted"), n * 2);
  AddRow("¦PostNr / Sted¦Post code / Place¦PostNr / Stad¦¦", {EFraktbetalerPostNr, EFraktbetalerSted});
  EFraktbetalerKode = Sized(Text("¦Kode¦Code¦Kode¦¦", &R::FraktbetalerKode, "EFraktbetalerKode"), n * 2);

  Group("¦Leveres til¦Deliver to¦Leverast til¦¦");
  EDeliverToName = Sized(TextField(&R::DeliverToName, "EDeliverToName"), w);
  BtnFindDeliverTo = NamedButton(F.Target(), "BtnFindDeliverTo", "Finn", "Find", "Finn");
  AddRow("¦Navn¦Name¦Namn¦¦", {EDeliverToName, BtnFindDeliverTo});
  EDeliverToKode = Sized(Text("¦Kode¦Code¦Kode¦¦", &R::DeliverToKode, "EDeliverToKode"), n * 2);
  EDeliverToAdr = Sized(Text("¦Adresse¦Address¦Adresse¦¦", &R::DeliverToAdr, "EDeliverToAdr"), w);
  EDeliverToPostNr = Sized(TextField(&R::DeliverToPostNr, "EDeliverToPostNr"), n);
  EDeliverToSted = Sized(TextField(&R::DeliverToSted, "EDeliverToSted"), n * 2);
  AddRow("¦PostNr / Sted¦Post code / Place¦PostNr / Stad¦¦", {EDeliverToPostNr, EDeliverToSted});
  EndGroup();
}

// ---------------------------------------------------------------------------
// Building

TFraktBrevEdit::TFraktBrevEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                               std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit(Owner, SourceGrid, Table, TableNo, Record, Caption),
      Parties(Fields),
      Dates(Fields),
      Lines(Fields),
      Transport(Fields),
      PayerAndConsignee(Fields),
      member_(std::make_unique<TMedlemRecord>()) {
  setObjectName("FraktBrevEdit");
  // The record is cleared as raw bytes so that it has record number 0 and blank texts until a
  // member is read. The cast to void* keeps compilers from warning about memset on a class type.
  std::memset(static_cast<void*>(member_.get()), 0, sizeof *member_);
  // Must come after the five panels, which have registered their fields in the shared builder
  // through the initializer list.
  Fields.Finish();

  // Changing the lines needs user level 3, while printing labels is open from level 0.
  for (TMyBitBtn* b : {BtnAddOrder, BtnRemBest, BtnAddPallets, BtnGetOrders}) b->SetUserLevel(3);
  for (TMyBitBtn* b : {BtnPrintTrnasportLapp, BtnScannPalleOgPrintTransportLabel, BtnLabelSetup})
    b->SetUserLevel(0);

  // The panel takes its final size first, because the window and the two bottom buttons are placed
  // from it. A panel of 700 by 500 gives a window of 800 by 545 with the buttons at height 508.
  Panel->adjustSize();
  resize(std::max(Panel->width(), 800), Panel->height() + 45);
  CloseBtn->move(8, Panel->height() + 8);
  OKBtn->move(88, Panel->height() + 8);

  // ---- what the buttons do ----
  connect(BtnFindBuyer, &QPushButton::clicked, this, [this] { BtnFindBuyerClick(); });
  connect(BtnOrderedBy, &QPushButton::clicked, this, [this] { BtnOrderedByClick(); });
  connect(BtnInvoicee, &QPushButton::clicked, this, [this] { BtnInvoiceeClick(); });
  connect(BtnSupplier, &QPushButton::clicked, this, [this] { BtnSupplierClick(); });
  connect(BtnFindDeliverTo, &QPushButton::clicked, this, [this] { BtnFindDeliverToClick(); });
  connect(BtnAddOrder, &QPushButton::clicked, this, [this] { BtnAddOrderClick(); });
  connect(BtnGetOrders, &QPushButton::clicked, this, [this] { BtnGetOrderClick(); });
  connect(BtnRemBest, &QPushButton::clicked, this, [this] { BtnRemBestClick(); });
  connect(BtnAddPallets, &QPushButton::clicked, this, [this] { BtnAddPalletsClick(); });
  connect(BtnPrintTrnasportLapp, &QPushButton::clicked, this,
          [this] { BtnPrintTrnasportLappClick(); });
  connect(BtnScannPalleOgPrintTransportLabel, &QPushButton::clicked, this,
          [this] { BtnScannPalleOgPrintTransportLabelClick(); });
  connect(BtnLabelSetup, &QPushButton::clicked, this, [this] { BtnLabelSetupClick(); });
  // The list reports a double click through a callback member instead of a Qt signal. The view
  // pointer is dropped, since the form has one list.
  View1->OnListDoubleClicked = [this](TView*, std::int32_t LineNr, std::int32_t Fp) {
    View1ListDoubleClicked(LineNr, Fp);
  };

  // Stepping to the previous or next record needs the list the form was opened from.
  if (SourceGrid) AddPrevNextButtons();
  Fields.ApplyRules(true);
  FillLines();
  // Comes last, since the size reached here is the one the anchoring starts from.
  AnchorAtCurrentSize(this);
}

// Defined here because the unique_ptr member needs the complete TMedlemRecord type to delete it,
// and this unit includes that type.
TFraktBrevEdit::~TFraktBrevEdit() = default;

// ---------------------------------------------------------------------------
// State

void TFraktBrevEdit::UpdateEditState() {
  // A sent or cancelled waybill is only shown; otherwise the rows follow
  // their rules (the number, "Motta", "ASN Dato", the names of the buttons).
  const TFraktBrevRecord& r = Waybill();
  // The flag is set before the base call so that the rules are applied with the form already
  // read-only.
  if (r.Sendt || r.Annulert) SetReadOnly(true);
  TBuiltEdit::UpdateEditState();
  // Done after the base call, which applies the rules of the rows and could otherwise open
  // controls again.
  if (r.Sendt || r.Annulert) SetControlsReadOnly();
  // A form can be read-only for other reasons than being sent or cancelled, so this test is wider
  // than the one above. The pallet, print and scan buttons are not in the list and keep their own
  // state.
  if (ReadOnly())
    for (TMyBitBtn* b : {BtnFindBuyer, BtnGetOrders, BtnAddOrder, BtnRemBest})
      b->setEnabled(false);
}

// Applies the lock of UpdateEditState once more after the base has shown the form, so that nothing
// done while showing it leaves a sent or cancelled waybill open for editing.
void TFraktBrevEdit::FormShow() {
  TdBEdit::FormShow();
  const TFraktBrevRecord& r = Waybill();
  if (r.Sendt || r.Annulert) {
    SetReadOnly(true);
    SetControlsReadOnly();
    for (TMyBitBtn* b : {BtnFindBuyer, BtnGetOrders, BtnAddOrder, BtnRemBest})
      b->setEnabled(false);
  }
}

// ---------------------------------------------------------------------------
// Record and controls

void TFraktBrevEdit::RecordToForm(const void* Record) {
  // The defaults below are written into the caller's record through the removed const, so they
  // become part of the waybill and are not merely shown.
  auto& r = *static_cast<TFraktBrevRecord*>(const_cast<void*>(Record));
  if (r.Dato < 1) r.Dato = NowDateTime();
  // Dato counts days with the time of day as a fraction, while DatoMottas is a whole day number. A
  // Dato of 45292.75 gives 45292.
  if (r.DatoMottas == 0) r.DatoMottas = static_cast<std::int32_t>(std::floor(r.Dato));
  // A waybill of a sender without its number draws one now.
  const bool drawNumber = r.SupplierFp >= 1 && r.FraktBrevNr <= 0 && &r == &Waybill();
  // Whether to draw a number was decided above, before the fill, and is limited to the form's own
  // record, so filling from some other record does not use up a number.
  TBuiltEdit::RecordToForm(Record);
  // Runs after the fill because it writes the new number to the control, which the fill would
  // otherwise set from the record's old value.
  if (drawNumber) LoadFraktBrevNr();
}

// Cancelled is tested before sent, so a waybill that is both shows as cancelled.
void TFraktBrevEdit::AfterFill(const TFraktBrevRecord& r) {
  if (r.Annulert) {
    LStatus->setText(QString::fromStdString(LanText("¦ANNULERT¦CANCELLED¦ANNULERT¦¦")));
    LStatus->setStyleSheet("color: red;");
  } else if (r.Sendt) {
    LStatus->setText(QString::fromStdString(LanText("¦SENDT¦SENT¦SENDT¦¦")));
    // Removes the red colour that a cancelled waybill shown earlier in the same form may have
    // left.
    LStatus->setStyleSheet(QString());
  } else {
    LStatus->clear();
  }
}

void TFraktBrevEdit::OKBtnClick(QObject* Sender) {
  // A waybill draws its number with its buyer: one without either would be
  // stored as number 0.
  if (Waybill().FraktBrevNr <= 0 && EFraktBrevNr->GetInt() <= 0) {
    // Both places were tested because a number typed by a user from level 11 stands in the control
    // before it reaches the record.
    FbMessage(kFbNoNumber, TMsgDlgType::Error);
    // The button is disabled on a read-only form, and a disabled control cannot take the focus.
    if (BtnFindBuyer->isEnabled()) BtnFindBuyer->setFocus();
    return;
  }
  // Qt reports a control as not visible also while a parent is hidden, so the user level is tested
  // as well.
  if (DDatoMottas->isVisible() || CurrentUser.Level >= 8) {
    // The time of day is cut off so that whole days are compared: sending at 45292.9 and receipt
    // on day 45295 differ by 3.
    const std::int32_t sendDay = static_cast<std::int32_t>(std::floor(DDate->GetDateTime()));
    const std::int32_t receiptDay = DDatoMottas->GetDayNumber();
    // A receipt day of 0 means no date and passes. The difference counts in both directions, so a
    // receipt date long before the sending is refused as well.
    if (receiptDay > 0 && std::abs(receiptDay - sendDay) > MaxReceiptDays) {
      FbMessage(kFbDateTooFar, TMsgDlgType::Error);
      DDatoMottas->setFocus();
      return;
    }
  }
  TdBEdit::OKBtnClick(Sender);
}

// ---------------------------------------------------------------------------
// Number and parties

bool TFraktBrevEdit::LoadBuyerMember() {
  // The cached member is reused as long as its record number is that of the current buyer, so a
  // changed buyer leads to a new read.
  if (memberLoaded_ && member_->Header.RecNo == Waybill().BuyerFp) return true;
  if (!dBMedlem || Waybill().BuyerFp <= 0) return false;
  // A failed read also clears the flag, which stops the old content of member_ from being used as
  // the buyer.
  memberLoaded_ = dBMedlem->GetRecord(Waybill().BuyerFp, member_.get());
  return memberLoaded_;
}

// Draws a waybill number for the buyer and puts it in both the record and the control. The buyer
// must be set in the record first, since the number is requested for that member.
void TFraktBrevEdit::LoadFraktBrevNr() {
  if (!dBFraktBrev) return;
  LoadBuyerMember();
  std::int32_t nr = 0;
  std::string code, error;
  // When the member could not be read, the buyer's record number from the waybill is used instead.
  const std::int32_t memberFp = memberLoaded_ ? member_->Header.RecNo : Waybill().BuyerFp;
  if (dBFraktBrev->GetFraktBrevNr(memberFp, nr, code, error)) {
    Waybill().FraktBrevNr = nr;
    // The code that comes with the number is the member's own number: it is
    // the sender's code only when that member sends the goods. The buyer's
    // number never goes into the sender block.
    if (memberFp > 0 && Waybill().SupplierFp == memberFp) Waybill().SupplierKode.set(code);
    EFraktBrevNr->SetInt(nr);
    // Lines and orders refer to the waybill by its record number, so it gets one as soon as the
    // number is drawn.
    EnsureRecNo();
  } else {
    // On failure the record and the control keep the number they had. If that was 0, OKBtnClick
    // refuses to store the waybill.
    FbMessage("FraktBrevEdit.LoadFraktBrevNr ERROR " + error, TMsgDlgType::Error);
  }
}

// The control is filled from the record rather than from Text, so it shows exactly what the record
// holds.
void TFraktBrevEdit::SetBestRef(const std::string& Text) {
  Waybill().BestRef.set(Text);
  EBestRef->SetStr(Waybill().BestRef.get());
}

void TFraktBrevEdit::SetOrderedBy(const TMedlemRecord& M) {
  TFraktBrevRecord& r = Waybill();
  // Last name A and first name B become "A, B". Without a last name the text would start with the
  // comma, which is trimmed off.
  r.OrderByName.set(TrimLeadingSeps(M.EtterNavn.get() + ", " + M.ForNavn.get()));
  r.OrderByNr = M.MedlemsNr;
  r.OrderByFp = M.Header.RecNo;
  r.OrderByGln = M.Gln;
  // The sales organisation of the person ordering is a fallback and fills an empty field only;
  // SetBuyer replaces the value regardless.
  if (TrimText(r.SalgOrg.get()).empty() && !TrimText(M.SalgsOrg.get()).empty())
    r.SalgOrg.set(M.SalgsOrg.get());
  EOrderByName->SetStr(r.OrderByName.get());
}

// Takes over a member as buyer. Numbers and GLN go straight to the record because they have no
// control here, while name, code and address go to the controls and reach the record when the form
// is read. It draws no number; callers do that afterwards with LoadFraktBrevNr where it is wanted.
void TFraktBrevEdit::SetBuyer(const TMedlemRecord& M) {
  TFraktBrevRecord& r = Waybill();
  r.BuyerNr = M.MedlemsNr;
  r.BuyerFp = M.Header.RecNo;
  r.BuyerGln = M.Gln;
  r.SalgOrg.set(M.SalgsOrg.get());
  *member_ = M;
  // The member is already at hand, so LoadBuyerMember finds it cached and needs no read when the
  // number is drawn next.
  memberLoaded_ = true;
  EBuyerName->SetStr(MedlemName(M));
  EBuyerKode->SetStr(std::to_string(M.MedlemsNr));
  const std::string address = M.Adresse.get();
  EBuyerAdr->SetStr(TdBMedlem::AddressStreet(address));
  EBuyerPostNr->SetStr(TdBMedlem::AddressPostcode(address));
  EBuyerSted->SetStr(TdBMedlem::AddressPlace(address));
  // The delivery data of the member is not used on a waybill with an EdiType other than 0, whose
  // deliver-to fields stay as they are. They also stay when the member has neither a delivery name
  // nor a delivery address.
  if (r.EdiType == 0 &&
      (!TrimText(M.LeveringNavn.get()).empty() || !TrimText(M.LeveringAdresse.get()).empty())) {
    const std::string delivery = M.LeveringAdresse.get();
    EDeliverToName->SetStr(M.LeveringNavn.get());
    EDeliverToAdr->SetStr(TdBMedlem::AddressStreet(delivery));
    EDeliverToPostNr->SetStr(TdBMedlem::AddressPostcode(delivery));
    EDeliverToSted->SetStr(TdBMedlem::AddressPlace(delivery));
  }
  // A seller ID already present is kept. The organisation code is compared without trailing
  // blanks, and the ID is looked up in the code table for this one organisation.
  if (TrimText(ESellerID->GetStr()).empty() && TrimTrailing(M.SalgsOrg.get()) == "ZADO" && dBFK) {
    auto fk = std::make_unique<TFKRecord>();
    if (dBFK->GetCode("SS", "ZADO", fk.get())) ESellerID->SetStr(SalgsOrgPakkeriNr(*fk));
  }
  // The previous buyer's choice of payer must not carry over, so the record and the three buttons
  // are reset together.
  r.FraktBetaler = FraktBetalerIkkeSatt;
  // Qt does not let the checked button of an exclusive group be unchecked. Exclusiveness is
  // switched off while the buttons are cleared and restored afterwards, or the old choice would
  // stay checked.
  RSender->setAutoExclusive(false);
  RMottaker->setAutoExclusive(false);
  RAnnen->setAutoExclusive(false);
  RSender->setChecked(false);
  RMottaker->setChecked(false);
  RAnnen->setChecked(false);
  RSender->setAutoExclusive(true);
  RMottaker->setAutoExclusive(true);
  RAnnen->setAutoExclusive(true);
  // A member without a transporter leaves the transporter fields untouched, and no payer is
  // chosen. The sender is marked as payer only for a member that has both a transporter and
  // BetalerFrakt set.
  if (!TrimText(M.TransportorNavn.get()).empty()) {
    ETransporterName->SetStr(M.TransportorNavn.get());
    ETranspBuyerNo->SetStr(M.TransportorKundeNr.get());
    if (M.BetalerFrakt) RSender->setChecked(true);
  }
}

// Identity goes to the record and text to the controls, as in SetBuyer. The address comes from
// FbPartyAddress, so here the member's delivery address goes before the postal one, while the
// buyer block uses the postal address.
void TFraktBrevEdit::SetDeliverTo(const TMedlemRecord& M) {
  TFraktBrevRecord& r = Waybill();
  r.DeliverToNr = M.MedlemsNr;
  r.DeliverToFp = M.Header.RecNo;
  r.DeliverToGln = M.Gln;
  std::string address, postNr, place;
  FbPartyAddress(M, address, postNr, place);
  EDeliverToName->SetStr(MedlemName(M));
  EDeliverToKode->SetStr(std::to_string(M.MedlemsNr));
  EDeliverToAdr->SetStr(address);
  EDeliverToPostNr->SetStr(postNr);
  EDeliverToSted->SetStr(place);
}

// Everything is written to the record, because of these values just the name has a control in the
// panels.
void TFraktBrevEdit::SetUltimateCustomer(const TMedlemRecord& M) {
  TFraktBrevRecord& r = Waybill();
  r.UltimateCustomerNr = M.MedlemsNr;
  r.UltimateCustomerFp = M.Header.RecNo;
  r.UltimateCustomerGln = M.Gln;
  r.UltimateCustomerKode.set(std::to_string(M.MedlemsNr));
  r.UltimateCustomer.set(MedlemName(M));
  std::string address, postNr, place;
  FbPartyAddress(M, address, postNr, place);
  r.UltimateCustomerAdr.set(address);
  r.UltimateCustomerPostNr.set(postNr);
  r.UltimateCustomerSted.set(place);
  // This control is bound both ways, so it must follow the record; otherwise the next reading of
  // the form would put the old name back.
  EUltimateCustomer->SetStr(r.UltimateCustomer.get());
}

// The name is stored in the record directly since its control is never read back.
void TFraktBrevEdit::SetInvoicee(const TMedlemRecord& M) {
  TFraktBrevRecord& r = Waybill();
  r.InvoiceeNr = M.MedlemsNr;
  r.InvoiceeFp = M.Header.RecNo;
  r.InvoiceeGln = M.Gln;
  r.InvoiceeName.set(MedlemName(M));
  EInvoiceeName->SetStr(r.InvoiceeName.get());
}

namespace {
// The member search preselecting Fp; true with the chosen member in M.
bool FbChooseMember(TFraktBrevEdit* Form, std::int32_t PresetFp, TMedlemRecord& M) {
  (void)PresetFp;
  if (!dBMedlem) return false;
  // A result without a record number counts as no choice, so callers can rely on M being a stored
  // member when this returns true.
  return dBMedlem->SelectMedlem(Form, false, &M, 0) && M.Header.RecNo > 0;
}
}  // namespace

void TFraktBrevEdit::BtnFindBuyerClick() {
  auto m = std::make_unique<TMedlemRecord>();
  // With orders on the waybill the buyer is fixed for ordinary users. The question offers only to
  // fetch the present buyer's data again, and no new number is drawn on that path.
  if (View1->LineCount() > 0 && !IsViewDeveloperUser()) {
    if (FbMessage(std::string(kFbHasOrders) + "\n" + kFbUpdateFromCustomer,
                  TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
      return;
    if (dBMedlem && Waybill().BuyerFp > 0 && dBMedlem->GetRecord(Waybill().BuyerFp, m.get()))
      SetBuyer(*m);
    return;
  }
  if (!FbChooseMember(this, Waybill().BuyerFp, *m)) return;
  SetBuyer(*m);
  // Follows SetBuyer because the number is drawn for the buyer that is now in the record.
  LoadFraktBrevNr();
}

void TFraktBrevEdit::BtnOrderedByClick() {
  auto m = std::make_unique<TMedlemRecord>();
  if (FbChooseMember(this, Waybill().OrderByFp, *m)) SetOrderedBy(*m);
}

void TFraktBrevEdit::BtnInvoiceeClick() {
  auto m = std::make_unique<TMedlemRecord>();
  if (FbChooseMember(this, Waybill().InvoiceeFp, *m)) SetInvoicee(*m);
}

void TFraktBrevEdit::BtnFindDeliverToClick() {
  auto m = std::make_unique<TMedlemRecord>();
  if (FbChooseMember(this, Waybill().DeliverToFp, *m)) SetDeliverTo(*m);
}

void TFraktBrevEdit::BtnFindMottakerClick() {
  auto m = std::make_unique<TMedlemRecord>();
  if (FbChooseMember(this, 0, *m)) SetDeliverTo(*m);
}

void TFraktBrevEdit::BtnSupplierClick() {
  TVelgPakkeri dialog(this, Waybill().SupplierName.get(), false);
  // The dialog lives on the stack and is read after it closes, so it must not delete itself.
  dialog.SetFreeOnClose(false);
  if (dialog.ShowModal() != mrOk) return;
  TFraktBrevRecord& r = Waybill();
  // The whole sender block is emptied first, so that no address or code of the previous sender
  // remains beside the new name. SupplierFp stays 0 after either branch, and RecordToForm
  // therefore draws no number on account of this sender.
  r.SupplierNr = 0;
  r.SupplierName.set("");
  r.SupplierFp = 0;
  r.SupplierKode.set("");
  r.SupplierAdr.set("");
  r.SupplierPostNr.set("");
  r.SupplierSted.set("");
  r.SupplierGln = 0;
  // A sub-packer needs both a GLN and a name; if either is missing, the own company is used as
  // sender.
  if (dialog.OwnCompanyChosen() || dialog.GetGLN() == 0 || dialog.GetPakkeriName().empty()) {
    // The own company, as for a new waybill.
    auto fresh = std::make_unique<TFraktBrevRecord>();
    // InitRecord supplies the sender defaults. They are taken from a temporary record so that the
    // rest of the waybill keeps its values.
    if (dBFraktBrev) dBFraktBrev->InitRecord(fresh.get());
    r.SupplierName = fresh->SupplierName;
    r.SupplierAdr = fresh->SupplierAdr;
    r.SupplierPostNr = fresh->SupplierPostNr;
    r.SupplierSted = fresh->SupplierSted;
    r.SupplierGln = fresh->SupplierGln;
  } else {
    // A sub-packer: its GLN, and the sender address its user record keeps.
    r.SupplierGln = dialog.GetGLN();
    // Cut to 60 here and below, as the address is to 80, the postcode to 10 and the place to 40.
    r.SupplierName.set(Utf8Left(dialog.GetPakkeriName(), 60));
    TPakkeriSender sender;
    if (PakkeriSender(dialog.GetPakkeriName(), sender)) {
      // A sender record without a name keeps the name picked in the dialog, while the address
      // fields are taken over even when empty.
      if (!sender.Name.empty()) r.SupplierName.set(Utf8Left(sender.Name, 60));
      r.SupplierAdr.set(Utf8Left(sender.Address, 80));
      r.SupplierPostNr.set(Utf8Left(sender.PostNr, 10));
      r.SupplierSted.set(Utf8Left(sender.Place, 40));
    }
  }
  ESupplierName->SetStr(r.SupplierName.get());
}

// ---------------------------------------------------------------------------
// Lines

void TFraktBrevEdit::FillLines() {
  const TFraktBrevRecord& r = Waybill();
  if (r.Annulert) {
    // The lines as they stood when the waybill was cancelled: tab-separated,
    // the first line the header, the last field the record number.
    View1->LoadTabText(AnnulertLinjerGet(r), true, true);
    return;
  }
  // A waybill without a record number has no stored lines. Clearing also removes rows left from a
  // record shown earlier.
  if (!dBFraktbrevItem || r.Header.RecNo <= 0) {
    View1->LinkClearLines();
    return;
  }
  // The lines are found by the waybill's record number, and the view is handed over to be filled.
  dBFraktbrevItem->RequestView(LineListType, LineListFormat, 1, r.Header.RecNo, 0, 0,
                               std::to_string(r.Header.RecNo), *View1);
}

// Stores a line and shows it in the list. SaveRecord returns the row's text in the list's format,
// which replaces the row with the same record number or is added as a new row. If the save fails,
// the list is left alone.
bool TFraktBrevEdit::SaveLineRow(TFraktbrevItemRecord& Line) {
  if (!dBFraktbrevItem) return false;
  std::string text;
  if (!dBFraktbrevItem->SaveRecord(&Line, LineListFormat, text, 3)) return false;
  std::int32_t row = -1;
  if (View1->FindFp(Line.Header.RecNo, row))
    View1->SetLine(row, text, Line.Header.RecNo);
  else
    View1->AddLine(text, Line.Header.RecNo);
  View1->update();
  return true;
}

// Puts an existing order on the waybill. The order is locked first, then an almost empty line is
// written to get its record number, then the order is written with its links to line and waybill,
// and last the line is saved with goods and quantity. The waybill must already have a record
// number, as line and order both store it.
bool TFraktBrevEdit::AddOrderLine(std::int32_t BestillingFp) {
  if (!dBBestilling || !dBFraktbrevItem) return false;
  // An empty list starts afresh: a reference taken from an order that has since been removed no
  // longer counts as automatic.
  if (View1->LineCount() == 0) BestRefFromFirstOrder = false;
  auto order = std::make_unique<TBestillingRecord>();
  if (!dBBestilling->ReadAndLock(BestillingFp, order.get())) return false;
  TFraktbrevItemRecord line{};
  dBFraktbrevItem->InitRecord(&line);
  line.FraktBrevFp = Waybill().Header.RecNo;
  line.BestillingFp = BestillingFp;
  if (!dBFraktbrevItem->WriteKeepLock(&line)) {
    // Without a line the order must not stay locked, and it is released unchanged.
    dBBestilling->UnlockRecord(order.get());
    return false;
  }
  order->FraktBrevLinjeFp = line.Header.RecNo;
  // Taken from the control, since a number typed there may not have reached the record yet.
  order->FraktBrevNr = EFraktBrevNr->GetInt();
  order->FraktBrevFp = Waybill().Header.RecNo;
  dBBestilling->WriteRecord(order.get());
  // The EDI line the order was made from carries the waybill too.
  if (order->EdiLinjeFp > 0 && dBEDIItem) {
    auto ediLine = std::make_unique<TEDIItemRecord>();
    if (dBEDIItem->ReadAndLock(order->EdiLinjeFp, ediLine.get())) {
      ediLine->FraktBrevFp = Waybill().Header.RecNo;
      dBEDIItem->WriteRecord(ediLine.get());
    }
  }

  line.VareFp = order->VareFp;
  // Rounds to the nearest whole number with halves away from zero: 2.4 gives 2 and 2.5 gives 3.
  line.Antall = static_cast<std::int32_t>(std::lround(order->Antall));
  line.VareTekst.set(order->VareTekst.get());
  line.BestRef.set(order->OrdreNr.get());
  line.KgPrEnhet = 0;
  SaveLineRow(line);

  const std::string ref = TrimText(line.BestRef.get());
  // Depends on SaveLineRow having added the row, so a count of 1 means the first order. A
  // reference already typed is kept and never marked as automatic.
  if (TrimText(EBestRef->GetStr()).empty() && View1->LineCount() == 1) {
    EBestRef->SetStr(line.BestRef.get());
    BestRefFromFirstOrder = !ref.empty();
  }
  // A reference copied from the first order holds only while the orders agree. Orders with
  // references A, A and B show A after the first two and a blank field after the third. A text
  // typed before the first order is not cleared, because the flag is false.
  if (BestRefFromFirstOrder && View1->LineCount() > 1 && TrimText(EBestRef->GetStr()) != ref) {
    EBestRef->SetStr("");
    BestRefFromFirstOrder = false;
  }

  return true;
}

// Adds the given orders and, on a waybill without a buyer, first takes the parties from them. When
// a buyer is already set the customers are not compared here, so the caller must filter, as
// BtnGetOrderClick does. The result is true if at least one order was added.
bool TFraktBrevEdit::AddChosenOrders(const std::vector<std::int32_t>& OrderFps) {
  if (OrderFps.empty() || !dBBestilling) return false;
  TFraktBrevRecord& r = Waybill();
  if (r.BuyerFp <= 0) {
    // Without a buyer the orders must be of one customer, who becomes it.
    std::int32_t customer = 0;
    auto first = std::make_unique<TBestillingRecord>();
    auto o = std::make_unique<TBestillingRecord>();
    for (std::size_t i = 0; i < OrderFps.size(); ++i) {
      // Orders that cannot be read do not take part in the comparison.
      if (!dBBestilling->GetRecord(OrderFps[i], o.get())) continue;
      // The first customer found sets the standard. Customers 7, 7 and 9 lead to the message and a
      // return before any line is written.
      if (customer == 0) {
        customer = o->MedlemFp;
        *first = *o;
      } else if (o->MedlemFp != customer) {
        FbMessage(kFbSameCustomer, TMsgDlgType::Error);
        return false;
      }
    }
    auto m = std::make_unique<TMedlemRecord>();
    if (dBMedlem && customer > 0 && dBMedlem->GetRecord(customer, m.get())) {
      SetBuyer(*m);
      // Runs after SetBuyer, which may fill the deliver-to fields from the buyer; the party named
      // by GLN in the first order has to win. The same m is reused, as SetBuyer has already copied
      // what it needs.
      if (first->LeverTilGln > 0 && dBMedlem->GetMedlemByGLN(first->LeverTilGln, m.get()))
        SetDeliverTo(*m);
      if (first->MottakerGln > 0 && dBMedlem->GetMedlemByGLN(first->MottakerGln, m.get()))
        SetUltimateCustomer(*m);
      // Gives the waybill its number and record number before AddOrderLine copies both into lines
      // and orders.
      LoadFraktBrevNr();
    }
  }
  bool added = false;
  // The call stands to the left of || so that it runs for every order; with the operands swapped,
  // the first success would stop the rest from being added.
  for (const std::int32_t fp : OrderFps) added = AddOrderLine(fp) || added;
  // Lines are stored outside the bound controls, so adding them does not by itself show up as a
  // change of the form.
  SetForcedChanged(true);
  return added;
}

// Creates a new order for each product and puts it on the waybill, returning how many were added.
// Products that cannot be read and orders that cannot be saved are skipped. The buyer must already
// be set, since it becomes the customer of the orders.
std::int32_t TFraktBrevEdit::AddOrdersForItems(const std::vector<std::int32_t>& ItemFps) {
  if (!dBBestilling || !dBVare) return 0;
  const TFraktBrevRecord& w = Waybill();
  std::int32_t added = 0;
  for (const std::int32_t itemFp : ItemFps) {
    auto vare = std::make_unique<TVareRecord>();
    if (!dBVare->GetRecord(itemFp, vare.get())) continue;
    auto o = std::make_unique<TBestillingRecord>();
    dBBestilling->InitRecord(o.get());
    BestillingSetVare(*vare, *o);
    o->BestillingType = BestillingPhone;
    o->KundeNr = w.BuyerNr;
    o->MedlemFp = w.BuyerFp;
    // The name is read from the control because SetBuyer places it there and not in the record.
    o->KundeNavn.set(TrimText(EBuyerName->GetStr()));
    o->KundeGln = w.BuyerGln;
    o->BestilltAv.set(CurrentUser.Name.get());
    o->Header.ChangeDate = TodayDayNumber();
    o->BestillingsDato = NowDateTime();
    // A new order starts with quantity 1, and the user changes it by opening the order from the
    // list.
    o->Antall = 1.0;
    std::string text;
    // The save must come first, as AddOrderLine reads the order back from the table by its record
    // number.
    if (!dBBestilling->SaveRecord(o.get(), 1, text, 3)) continue;
    if (AddOrderLine(o->Header.RecNo)) ++added;
  }
  FillLines();
  return added;
}

void TFraktBrevEdit::BtnAddOrderClick() {
  if (Waybill().BuyerFp <= 0) {
    FbMessage(kFbBuyerNotChosen, TMsgDlgType::Error);
    return;
  }
  // The lines made below store the waybill's record number, so it must exist before the search
  // opens.
  EnsureRecNo();
  TScreenArgs args;
  const std::string hoved = dBBestilling ? dBBestilling->LastHovedGruppe : std::string();
  const std::string under = dBBestilling ? dBBestilling->LastUnderGruppe : std::string();
  // The search gets the sales organisation and the last used main and sub group as one text, such
  // as "X|Fruit|Apples". The groups are empty when none have been remembered.
  args.Text = LoginProfile.SalesOrg + "|" + hoved + "|" + under;
  args.Left = 60;
  args.Top = 50;
  args.Modal = true;
  // The pointer turns null if the screen is deleted while it is open, which the casts and tests
  // below take into account.
  QPointer<QWidget> search = OpenScreen("TVareSearch", this, args);
  auto* dialog = qobject_cast<QDialog*>(search.data());
  auto* form = dynamic_cast<TViewForm*>(search.data());
  std::vector<std::int32_t> items;
  if (dialog && form && dialog->result() == mrOk) {
    std::int32_t line = -1, fp = 0;
    while (form->View->NextSelectedFp(line, fp))
      if (fp > 0) items.push_back(fp);
    // With no row marked, the current row counts as the choice.
    if (items.empty() && form->View->CurrentFp() > 0) items.push_back(form->View->CurrentFp());
    if (dBBestilling) {
      // The chosen groups are remembered for the next search, but only after an OK.
      if (auto* main = search->findChild<QComboBox*>("EHovedGruppe"))
        dBBestilling->LastHovedGruppe = main->currentText().toStdString().substr(0, 30);
      if (auto* sub = search->findChild<QComboBox*>("EUnderGruppe"))
        dBBestilling->LastUnderGruppe = sub->currentText().toStdString().substr(0, 30);
      dBBestilling->LastSearchTime = NowDateTime();
    }
  }
  // The screen is deleted through the event loop rather than at once, because events for it may
  // still be waiting.
  if (search) {
    search->hide();
    search->deleteLater();
  }
  if (!items.empty()) AddOrdersForItems(items);
}

void TFraktBrevEdit::BtnGetOrderClick() {
  TakeControls();
  EnsureRecNo();
  // Only a warning: the selection opens afterwards all the same.
  if (Waybill().EdiType != 0) FbMessage(kFbEdiWarning, TMsgDlgType::Warning);
  if (!dBBestilling) return;
  const std::string filter = "I|||||" + TdBMedlem::GetOwnPakkeriGLNText();
  const std::int32_t buyer = Waybill().BuyerFp;
  // With a buyer the selection is asked for that customer; 0 stands for no buyer chosen, and
  // AddChosenOrders then finds the customer from the orders.
  TdbSelectForm form(this, dBBestilling, 1004, 1, 1, buyer > 0 ? buyer : 0, 0, 0, filter, true,
                     false);
  form.setObjectName("FraktBrevGetOrders");
  form.SetFreeOnClose(false);
  const QPoint at = mapToGlobal(QPoint(0, 0));
  form.move(at.x() + 60, at.y() + 60);
  if (form.ShowModal() != mrOk) return;
  std::vector<std::int32_t> orders;
  std::int32_t line = -1, fp = 0;
  while (form.View->NextSelectedFp(line, fp))
    if (fp > 0) orders.push_back(fp);
  // As in the product search, the current row is used when nothing is marked.
  if (orders.empty() && form.ChosenFp() > 0) orders.push_back(form.ChosenFp());
  // Restricted to the buyer when one is set.
  if (buyer > 0) {
    // Each order is read again and dropped if it is unreadable or belongs to another customer,
    // because AddChosenOrders makes no such check once a buyer is set.
    auto o = std::make_unique<TBestillingRecord>();
    orders.erase(std::remove_if(orders.begin(), orders.end(),
                                [&](std::int32_t f) {
                                  return !dBBestilling->GetRecord(f, o.get()) ||
                                         o->MedlemFp != buyer;
                                }),
                 orders.end());
  }
  AddChosenOrders(orders);
}

// Removes the marked lines in two passes: the first sorts out lines with delivered goods, the
// second deletes the rest after a confirmation. Returns the number deleted, which is 0 when the
// user says no.
std::int32_t TFraktBrevEdit::RemoveSelectedLines() {
  if (!dBFraktbrevItem) return 0;
  std::vector<std::int32_t> lines;
  std::int32_t row = -1, fp = 0;
  // The record numbers are collected before anything is deleted, since deleting rows changes the
  // list being walked through.
  while (View1->NextSelectedFp(row, fp))
    if (fp > 0) lines.push_back(fp);
  if (lines.empty()) {
    FbMessage(kFbSelectLine, TMsgDlgType::Information);
    return 0;
  }
  std::vector<std::int32_t> removable;
  std::string kept;
  for (const std::int32_t lineFp : lines) {
    TFraktbrevItemRecord line{};
    if (!dBFraktbrevItem->ReadRecordMode2(lineFp, &line)) continue;
    // A line with a delivered quantity is kept and named in the message, for example "Apples
    // (12)". The other marked lines can still be removed.
    if (line.AntallLevert > 0) {
      kept += "\n" + line.VareTekst.get() + " (" + std::to_string(line.AntallLevert) + ")";
      continue;
    }
    removable.push_back(lineFp);
  }
  // The language is picked before the names are appended, so that they do not end up inside the
  // last language's part of the text.
  if (!kept.empty()) FbMessage(LanText(kFbPalletsFirst) + ":" + kept, TMsgDlgType::Error);
  if (removable.empty()) return 0;
  if (FbMessage(kFbRemoveLines, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return 0;
  std::int32_t removed = 0;
  for (const std::int32_t lineFp : removable) {
    TFraktbrevItemRecord line{};
    // Read again before the deletion because the order's record number is needed afterwards, and
    // the line may have changed while the question was open.
    if (!dBFraktbrevItem->ReadRecordMode2(lineFp, &line)) continue;
    if (!dBFraktbrevItem->DeleteRecord(lineFp, 0, 0, 0, std::string())) continue;
    ++removed;
    if (View1->FindFp(lineFp, row)) View1->DeleteLine(row);
    // The order no longer points to this waybill.
    auto order = std::make_unique<TBestillingRecord>();
    if (dBBestilling && line.BestillingFp > 0 &&
        dBBestilling->ReadAndLock(line.BestillingFp, order.get())) {
      // The links are cleared only if the order still points to this line or waybill, so an order
      // that has moved to another waybill keeps its new links.
      if (order->FraktBrevLinjeFp == lineFp || order->FraktBrevFp == Waybill().Header.RecNo) {
        order->FraktBrevNr = 0;
        order->FraktBrevFp = 0;
        order->FraktBrevLinjeFp = 0;
      }
      dBBestilling->WriteRecord(order.get());
    }
  }
  View1->update();
  return removed;
}

void TFraktBrevEdit::BtnRemBestClick() { RemoveSelectedLines(); }

// Picks the line to work on: the first marked one, otherwise the current row. A list with a single
// line needs no marking. The result may be 0 or less, which the caller must test.
std::int32_t TFraktBrevEdit::ChosenLineFp() {
  if (View1->LineCount() == 1 && View1->SelectedCount() == 0) View1->SelectAndClick(0);
  std::int32_t row = -1, fp = 0;
  if (View1->NextSelectedFp(row, fp) && fp > 0) return fp;
  return View1->CurrentFp();
}

// ---------------------------------------------------------------------------
// Pallets and the order behind a line

void TFraktBrevEdit::BtnAddPalletsClick() {
  EnsureRecNo();
  TakeControls();
  const std::int32_t lineFp = ChosenLineFp();
  if (lineFp <= 0 || !dBFraktbrevItem || !dBBestilling) return;
  TFraktBrevAddPalletArgs args;
  // The pallet dialog gets copies of the waybill, line and product, and what it decides comes back
  // through the result handled in PalletsAdded.
  args.FraktBrev = Waybill();
  if (!dBFraktbrevItem->GetRecord(lineFp, &args.Line)) return;
  auto order = std::make_unique<TBestillingRecord>();
  dBBestilling->GetRecord(args.Line.BestillingFp, order.get());
  if (dBVare) dBVare->GetRecord(order->VareFp, &args.Vare);
  // A sent waybill still opens its pallets, but just to look at.
  args.ReadOnly = Waybill().Sendt != 0;
  args.Dato = Waybill().Dato;
  args.AntPrPalle = args.Vare.AntPrPalle;
  args.KgPrEnhet = args.Vare.KgPrEnhet;
  args.OrdreNr = order->OrdreNr.get();
  args.LevAnmerk = order->PakkeAnmerk.get();
  args.TransportTemp = args.Line.TransportTemp;
  palletsLineFp_ = lineFp;
  // The result may arrive after this form is closed, so the callback holds a guarded pointer and
  // does nothing when the form is gone.
  QPointer<TFraktBrevEdit> self(this);
  OpenFraktBrevAddPallet(this, args, [self, lineFp](const TFraktBrevAddPalletResult& Result) {
    if (!self) return;
    // Set again from the captured value, since the pallets of another line may have been opened in
    // the meantime.
    self->palletsLineFp_ = lineFp;
    self->PalletsAdded(Result);
  });
}

// Writes the outcome of the pallet dialog to the order and then to the line. The line is locked
// first, and if that fails nothing is changed.
void TFraktBrevEdit::PalletsAdded(const TFraktBrevAddPalletResult& Result) {
  if (!dBFraktbrevItem || palletsLineFp_ <= 0) return;
  TFraktbrevItemRecord line{};
  if (!dBFraktbrevItem->ReadAndLock(palletsLineFp_, &line)) return;
  auto order = std::make_unique<TBestillingRecord>();
  if (dBBestilling && dBBestilling->ReadAndLock(line.BestillingFp, order.get())) {
    // A delivered quantity of 0 means that the pallets were taken off again, so the order's
    // delivery date, quantity, weight and signature are reset.
    if (Result.AntallLevert != 0) {
      order->LevertDato = DDate->GetDateTime();
      order->AntallPakket = Result.AntallLevert;
      order->LevertAv.set(CurrentUser.Name.get());
      order->Kg = Result.KgLevert;
    } else {
      order->LevertDato = 0;
      order->AntallPakket = 0;
      order->LevertAv.set("");
      order->Kg = 0;
    }
    order->OrdreNr.set(Result.OrdreNr);
    order->PakkeAnmerk.set(Result.LevAnmerk);
    // An order with an incomplete link to a waybill gets this one; an existing link is left as it
    // is.
    if (order->FraktBrevFp <= 0 || order->FraktBrevNr <= 0) {
      order->FraktBrevFp = Waybill().Header.RecNo;
      order->FraktBrevNr = Waybill().FraktBrevNr;
    }
    // A day number under 100 is taken as no date. The receipt date then becomes the delivery day
    // without the time, so 45292.6 gives 45292.
    if (DDatoMottas->GetDayNumber() < 100)
      DDatoMottas->SetDayNumber(static_cast<std::int32_t>(std::floor(order->LevertDato)));
    dBBestilling->WriteRecord(order.get());
    // Set inside this block so that the line shows a new delivered quantity only when the order
    // has been given the same one.
    line.AntallLevert = Result.AntallLevert;
  }
  line.TransportTemp = Result.TransportTemp;
  SaveLineRow(line);
}

void TFraktBrevEdit::View1ListDoubleClicked(std::int32_t, std::int32_t Fp) {
  // A cancelled waybill shows lines from saved text, so there is no order to open from them.
  if (Fp <= 0 || !dBFraktbrevItem || !dBBestilling || Waybill().Annulert) return;
  EnsureRecNo();
  TFraktbrevItemRecord line{};
  if (!dBFraktbrevItem->GetRecord(Fp, &line)) return;
  auto order = std::make_unique<TBestillingRecord>();
  // The lock is held only while the waybill number is compared and perhaps corrected. Both
  // branches below finish with the order before the edit form opens on it.
  if (!dBBestilling->ReadAndLock(line.BestillingFp, order.get())) return;
  const bool onThis = order->FraktBrevNr == Waybill().FraktBrevNr;
  if (!onThis) {
    order->FraktBrevNr = Waybill().FraktBrevNr;
    dBBestilling->WriteRecord(order.get());
  } else {
    dBBestilling->UnlockRecord(order.get());
  }
  const QPoint at = pos();
  TRecordEditForm* f =
      dBBestilling->OpenEditFormByFp(this, line.BestillingFp, at.y() + 150, at.x() + 100, "");
  if (auto* edit = dynamic_cast<TdBEdit*>(f)) {
    // On a sent waybill the order may be viewed but not changed, provided it already carried this
    // waybill's number.
    if (Waybill().Sendt && onThis) edit->SetReadOnly(true);
    // The link to the waybill is kept by this form, so the number must not be altered from the
    // order.
    if (auto* nr = edit->findChild<TMyEdit*>("EFraktBrevNr")) nr->SetEditable(false);
    QPointer<TFraktBrevEdit> self(this);
    // The order's form can stay open longer than this one, hence the guarded pointer.
    edit->OnEditSaved = [self, Fp](QObject*, TdBEdit*) {
      if (self) self->OrderEdited(Fp);
    };
  }
}

// Copies an edited order back to its line and updates the row. Goods, quantity and reference come
// from the order, and weight, unit and pallet size from the product.
void TFraktBrevEdit::OrderEdited(std::int32_t LineFp) {
  if (!dBFraktbrevItem || !dBBestilling) return;
  TFraktbrevItemRecord line{};
  if (!dBFraktbrevItem->ReadAndLock(LineFp, &line)) return;
  auto order = std::make_unique<TBestillingRecord>();
  // The order was just changed by its edit form, so the cached copy is thrown out to make the next
  // read fetch the new values.
  dBBestilling->Cache.Invalidate(line.BestillingFp);
  if (!dBBestilling->GetRecord(line.BestillingFp, order.get())) {
    // The line was locked above and must be released when there is nothing to write.
    dBFraktbrevItem->UnlockRecord(&line);
    return;
  }
  auto vare = std::make_unique<TVareRecord>();
  if (dBVare) dBVare->GetRecord(order->VareFp, vare.get());
  line.VareFp = order->VareFp;
  line.Antall = static_cast<std::int32_t>(std::lround(order->Antall));
  line.VareTekst.set(order->VareTekst.get());
  line.VareNr.set(vare->VareNr.get());
  line.KgPrEnhet = vare->KgPrEnhet;
  line.Enhet.set(vare->Enhet.get());
  line.SubUnitName.set(order->SubUnitNavn.get());
  line.AntSubUnits = order->AntSubUnits;
  line.AntPrPalle = vare->AntPrPalle;
  // An order can have several box entries, and the line shows the packaging of the first.
  line.Emballasje.set(order->Kasser[0].Emballasje.get());
  line.BestRef.set(order->OrdreNr.get());
  // Anything but 1 becomes 2, so a PrisEnhet of 0 or 3 also gives 2.
  line.FakturaEnhet = order->PrisEnhet == 1 ? 1 : 2;
  SaveLineRow(line);
}

// Fetches the row's text again without saving anything, and leaves that row as the sole marked
// one. A line that is not in the list is not added.
void TFraktBrevEdit::LineChanged(std::int32_t LineFp) {
  if (!dBFraktbrevItem || LineFp <= 0) return;
  std::string text;
  dBFraktbrevItem->GetViewLine(LineListFormat, LineFp, text);
  std::int32_t row = -1;
  if (View1->FindFp(LineFp, row)) {
    View1->SetLine(row, text, LineFp);
    View1->UnselectAll();
    View1->AddToSelection(row);
  }
  View1->update();
}

// ---------------------------------------------------------------------------
// Printing and labels

void TFraktBrevEdit::BtnPrintFraktBrevClick() {
  if (!dBFraktBrev) return;
  // The form is read into a copy, so the print includes what has been typed while the record being
  // edited stays unchanged.
  TFraktBrevRecord copy = Waybill();
  FormToRecord(&copy);
  dBFraktBrev->PrintFraktBrevPdf(this, copy, std::string(), false, std::string());
}

void TFraktBrevEdit::BtnPrintTrnasportLappClick() {
  if (!dBFraktBrev) return;
  // The labels are printed from the record itself, so the controls are read into it first.
  TakeControls();
  std::vector<std::int32_t> lines;
  std::int32_t row = -1, fp = 0;
  while (View1->NextSelectedFp(row, fp))
    if (fp > 0) lines.push_back(fp);
  // Passes the marked lines; with none marked the list is empty.
  dBFraktBrev->PrintTransportLabels(this, Waybill(), true, {}, nullptr, lines);
}

void TFraktBrevEdit::BtnScannPalleOgPrintTransportLabelClick() {
  TakeControls();
  EnsureRecNo();
  QPointer<TFraktBrevEdit> self(this);
  // Called when the scanning reports back, which may be after this form has closed. The lines are
  // then read again from the table.
  OpenPalleScanSSCCPrintTransportLabel(this, Waybill(), [self] {
    if (self) self->FillLines();
  });
}

void TFraktBrevEdit::BtnLabelSetupClick() {
  TScreenArgs args;
  args.Caption = "¦Palleetikett¦Pallet label¦¦";
  args.P2 = 2;
  args.Left = 150;
  args.Top = 150;
  OpenScreen("TSetupLabelPrinter", this, args);
}

#include "moc_FraktBrevEdit.cpp"
