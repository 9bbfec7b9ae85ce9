/*
 * Builds the order form from six panels bound to one order record and keeps its quantities,
 * prices, dates and locks consistent while the user works. Loading notes the packed quantity and
 * the locks; filling writes the controls with filling_ set, after which AfterFill works out the
 * sums and puts the locks on top. Typing and clicks then run handlers that adjust other controls,
 * and some write to the record at once through Rec(). OKBtnClick checks the whole before the base
 * class saves, and EditDone books the change in packed quantity on the stock.
 */
#include "orders/BestillingEdit.h"

#include <QComboBox>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "products/MyVare.h"
#include "orders/BestillingCalc.h"
#include "orders/BestillingMedlemEdit.h"
#include "orders/MyFaktura.h"
#include "orders/OrderLabels.h"
#include "orders/OrderMemo.h"
#include "orders/invoice/FakturaEditOpen.h"
#include "orders/invoice/Fakturering.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/VelgPakkeri.h"
#include "ui/grid/MyView.h"

namespace {

const char* const kNoDeliveryMethod =
    "¦Leveringsmetode ikke valgt¦Delivery methode not specified¦Leveringsmetode er ikkje valgt¦¦ ";
// Where the delivery methods are kept: the codes of category "LT", which
// the code tables call "Rute".
const char* const kDeliveryMethodCodes =
    "¦Leveringsmetodene er kodene i kategori LT (Rute) under Oppsett, Forkortelser/Grupper."
    "¦The delivery methods are the codes of category LT (Route) under Setup, Categories/Codes."
    "¦Leveringsmetodane er kodane i kategori LT (Rute) under Oppsett, Forkortelsar/Kodar.¦¦";

// The right to invoice and to see invoices (access area "Fakturering").
constexpr int kInvoiceArea = 37;
// The lowest user level that prints box labels (as the picking list does).
constexpr int kLabelLevel = 6;

// A code lookup fetches its codes again each time the user enters it, so a
// code added meanwhile (in the code tables, by this user or another) is
// offered by a form that was open all the while.
class TRefetchOnEntry : public QObject {
 public:
  // The lookup is the filter's parent, so Qt deletes the filter together with it and no other
  // owner is needed.
  explicit TRefetchOnEntry(TFKLookup* Lookup) : QObject(Lookup), lookup_(Lookup) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // Only the filled flag is cleared; the event then goes on as usual, so the lookup still
    // receives its focus.
    if (Watched == lookup_ && Event->type() == QEvent::FocusIn) lookup_->SetFilled(false);
    return QObject::eventFilter(Watched, Event);
  }

 private:
  TFKLookup* lookup_;
};

void RefetchOnEntry(TFKLookup* Lookup) {
  // Each call installs one more filter, so one call per lookup is enough. A null lookup is passed
  // over.
  if (Lookup) Lookup->installEventFilter(new TRefetchOnEntry(Lookup));
}

std::string CurrentUserName() { return CurrentUser.Name.get(); }

// The known edit controls are made read-only and can still show their text normally. Any other
// widget is disabled, which in Qt takes its children with it. A null widget fails all the casts
// and nothing happens.
void SetReadOnlyLook(QWidget* W, bool ReadOnly) {
  if (auto* e = qobject_cast<TMyEdit*>(W)) {
    e->SetEditable(!ReadOnly);
  } else if (auto* m = qobject_cast<TMyMaskEdit*>(W)) {
    m->SetEditable(!ReadOnly);
  } else if (auto* c = qobject_cast<TMyCheck*>(W)) {
    c->SetEditable(!ReadOnly);
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(W)) {
    p->setReadOnly(ReadOnly);
  } else if (W) {
    W->setEnabled(!ReadOnly);
  }
}

// Halves are rounded away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13, so a return gets
// the same figure as a sale with the sign turned.
double Round2(double V) { return std::round(V * 100) / 100; }

// A packaging code whose count kind is 1 is counted once per packed unit.
bool FKCountIsPerUnit(const TFKRecord& Code) { return Code.Int193 == 1; }

// These two stand in for a missing factor, so the conversions between price units never divide by
// zero. The limit of 0.0001 is the one CalcBestillingAmount uses.
double KgPerUnit(const TBestillingRecord& r) { return r.KgPrEnhet < 0.0001 ? 1.0 : r.KgPrEnhet; }
double SubUnits(const TBestillingRecord& r) { return r.AntSubUnits == 0 ? 1.0 : r.AntSubUnits; }

// Price-unit combo index: main unit 0, sub-unit 1, kg 2.
int PriceUnitIndex(std::uint8_t PrisEnhet) {
  // The combo's order is not the order of the stored values, so both directions must go through
  // this pair of functions. A stored value that is neither sub-unit nor kg shows as the main unit,
  // and so does an index of -1 on the way back.
  return PrisEnhet == PrisEnhetSubUnit ? 1 : PrisEnhet == PrisEnhetKg ? 2 : 0;
}
std::uint8_t PriceUnitOfIndex(int Index) {
  return Index == 1 ? PrisEnhetSubUnit : Index == 2 ? PrisEnhetKg : PrisEnhetHovedEnhet;
}

// Field widths in average characters.
constexpr int kOrderWide = 28;
constexpr int kOrderNarrow = 10;
// Quantities, kg, prices and percentages show up to four decimals, sums two.
constexpr TNumberLook kQuantity{.WidthChars = kOrderNarrow, .Decimals = 4};
constexpr TNumberLook kSum{.WidthChars = kOrderNarrow, .Decimals = 2};

// A control that shows a value of the record and stores nothing.
template <class T>
T* Shown(TRecordBuilder<TBestillingRecord>& F, T* Control, std::function<void(const TBestillingRecord&)> Show) {
  // The storing half reports success and leaves the record as it is, so a control that only shows
  // a value cannot hold up the storing of the others.
  F.Bind(Control, std::move(Show), [](TBestillingRecord&) { return true; });
  return Control;
}

// A record number only the special user sees and types: stored only while
// it is shown.
TMyEdit* SpecialFp(TRecordBuilder<TBestillingRecord>& F, std::int32_t TBestillingRecord::*Field, const char* Name) {
  TMyEdit* e = NamedEdit(F.Target(), Name, F.CharWidth(kOrderNarrow), eInt);
  F.Bind(
      e, [e, Field](const TBestillingRecord& r) { e->SetInt(r.*Field); },
      [e, Field](TBestillingRecord& r) {
        // In Qt a control is also not visible while its tab page is behind another, and the record
        // then keeps the number it had.
        if (e->isVisible()) r.*Field = e->GetInt();
        return true;
      });
  return e;
}

}  // namespace

// ---------------------------------------------------------------------------
// The panels

TBestillingOrderedPanel::TBestillingOrderedPanel(TRecordBuilder<R>& F)
    : TRecordPanel(F, TPanelBox::Tab, "¦Bestilling¦Order¦Bestilling¦¦") {
  GroupBestilt = Group("¦Bestilt¦Ordered¦Bestilt¦¦");
  // The item's text is typed only for an item that is not stocked.
  EVare = NamedEdit(F.Target(), "EVare", F.CharWidth(kOrderWide));
  BtnFindVare = NamedButton(F.Target(), "BtnFindVare", "Finn", "Find", "Finn");
  // CAnnaVare is read through this because the box is created further down; the binding must
  // therefore not be run before the constructor has ended. Without the tick the record keeps the
  // text that was copied from the item.
  F.Bind(
      EVare, [this](const R& r) { EVare->SetStr(r.VareTekst.get()); },
      [this](R& r) {
        if (CAnnaVare->isChecked()) r.VareTekst.set(EVare->GetStr());
        return true;
      });
  AddRow("¦Vare¦Part¦Vare¦¦", {EVare, BtnFindVare});
  CAnnaVare = Check("¦Anna vare - ikkje lagerført¦Other item - not stocked¦Anna vare - ikkje lagerført¦¦",
                    &R::AnnenVare, "CAnnaVare");
  // The item's location, shown from the item.
  ELokasjon = Add("¦Lokasjon¦Location¦Lokasjon¦¦",
                  Shown(F, NamedEdit(F.Target(), "ELokasjon", F.CharWidth(kOrderNarrow) * 2),
                        [this](const R& r) { ELokasjon->SetStr(r.Lokasjon.get()); }));
  // Created before the quantity field, which takes it as the control to stand after it. AfterFill
  // writes the unit into it, and the original quantity where that differs.
  LOrgAnt = NamedLabel(F.Target(), "LOrgAnt", "");
  TNumberLook ordered = kQuantity;
  ordered.After = LOrgAnt;
  EAntBestillt = Amount("¦Antall¦Quantity¦Tal¦¦", &R::Antall, "EAntBestillt", ordered);
  DBestillt = DateField(&R::BestillingsDato, "DBestillt", kOrderNarrow);
  EBestilltAv = TextField(&R::BestilltAv, "EBestilltAv", kOrderNarrow * 2);
  AddRow("¦Bestilt¦Ordered¦Bestilt¦¦", {DBestillt, EBestilltAv});
  DMottas = DateField(&R::LeveringsDato, "DMottas", kOrderNarrow);
  CLockDelivery = CheckField("¦Låst¦Locked¦Låst¦¦", &R::LastLeveringsDato, "CLockDelivery");
  AddRow("¦Mottas¦Delivery¦Mottas¦¦", {DMottas, CLockDelivery});
  FKLeveringsmetode = Code("¦Leveres med¦Delivery method¦Leverast med¦¦", &R::LeveringsMetode,
                           "LT", "FKLeveringsmetode", kOrderNarrow * 2);
  EOrdreNr = Text("¦OrdreNr¦Order ref¦OrdreNr¦¦", &R::OrdreNr, "EOrdreNr", kOrderNarrow * 2);
  DSend = DateTime("¦Sendes¦Send¦Sendast¦¦", &R::SendesDato, "DSend");
  // The texts must stay in the order of the values 1 to 5: the handlers of the form work out the
  // kind as the current index plus 1 instead of reading the record.
  CBestillingType = Choice("¦Type¦Kind¦Type¦¦", &R::BestillingType,
                           {"Medlem har bestillt selv over nett", "Medlem har bestillt over telefon",
                            "Direktesalg til medlem som har hentet selv", "Kontantsalg",
                            "EDI bestilling"},
                           "CBestillingType", {1, 2, 3, 4, 5});
}

TBestillingPricePanel::TBestillingPricePanel(TRecordBuilder<R>& F)
    : TRecordPanel(F, TPanelBox::Group, "¦Pris¦Price¦Pris¦¦") {
  EPris = NamedEdit(F.Target(), "EPris", F.CharWidth(kOrderNarrow), eReal);
  LEnhet = NamedLabel(F.Target(), "LEnhet", "");
  CFakturerType = new QComboBox(F.Target());
  CFakturerType->setObjectName("CFakturerType");
  // The three entries must keep this order, which PriceUnitIndex and PriceUnitOfIndex build on.
  CFakturerType->addItem(QString::fromStdString(LanText("¦HOVED-ENHET¦MAIN-UNIT¦¦")));
  CFakturerType->addItem(QString::fromStdString(LanText("¦UNDER-ENHET¦SUB-UNIT¦¦")));
  CFakturerType->addItem("KG");
  // Price and price unit are bound as one, because the figure in the field means nothing without
  // the unit chosen beside it. The record's price is always per main unit; ShowPrice and
  // PriceFromForm convert to and from the unit shown.
  F.Bind(
      EPris, [this](const R& r) { ShowPrice(r); },
      [this](R& r) {
        r.PrisEnhet = PriceUnit();
        r.Pris = PriceFromForm(r);
        return true;
      });
  AddRow("¦Pris¦Price¦Pris¦¦", {EPris, LEnhet, CFakturerType});
  CPrisOverride = Check("¦Overstyr pris¦Price override¦Overstyr pris¦¦", &R::PrisFast, "CPrisOverride");
  ERabatt = Amount("¦Rabatt %¦Discount %¦Rabatt %¦¦", &R::Rabatt, "ERabatt", kQuantity);
  // The sum is bound to the record, so what RecalcSums writes into this field is what gets stored
  // as the amount.
  ESum1 = Amount("¦Sum¦Amount¦Sum¦¦", &R::Belop, "ESum1", kSum);
  // The VAT and the total are worked out, never stored from here.
  EMVA = NamedEdit(F.Target(), "EMVA", F.CharWidth(kOrderNarrow), eReal);
  TNumberLook vat = kQuantity;
  vat.After = EMVA;
  EMVAProsent = Amount("¦Mva %¦VAT %¦Mva %¦¦", &R::MvaProsent, "EMVAProsent", vat);
  ESum2 = Add("¦Totalt¦Total¦Totalt¦¦", NamedEdit(F.Target(), "ESum2", F.CharWidth(kOrderNarrow), eReal));
  // The sums are held to two decimals here because EMVA and ESum2 are plain edits made without a
  // number look.
  for (TMyEdit* e : {ESum1, EMVA, ESum2}) e->SetDecimals(2);
}

std::uint8_t TBestillingPricePanel::PriceUnit() const {
  return PriceUnitOfIndex(CFakturerType->currentIndex());
}

void TBestillingPricePanel::ShowPrice(const R& r) {
  // Setting the index from code does not emit the combo's activated signal, so CFakturerTypeChange
  // does not run while a record is being shown.
  CFakturerType->setCurrentIndex(PriceUnitIndex(r.PrisEnhet));
  switch (r.PrisEnhet) {
    case PrisEnhetKg:
      EPris->SetFloat(r.Pris / KgPerUnit(r));
      LEnhet->setText("/ Kg");
      break;
    case PrisEnhetSubUnit:
      EPris->SetFloat(r.Pris / SubUnits(r));
      LEnhet->setText(QString::fromStdString("/ " + r.SubUnitNavn.get()));
      break;
    default:
      EPris->SetFloat(r.Pris);
      LEnhet->setText(QString::fromStdString("/ " + r.Enhet.get()));
  }
}

// The reverse of ShowPrice, with the unit taken from the combo and not from the record. With 10 kg
// per unit, 20 typed per kg is stored as 200; with 4 sub-units per unit, 50 typed per sub-unit is
// stored as 200 as well.
double TBestillingPricePanel::PriceFromForm(const R& r) const {
  const double shown = EPris->GetFloat();
  switch (PriceUnit()) {
    case PrisEnhetKg:
      return shown * KgPerUnit(r);
    case PrisEnhetSubUnit:
      return shown * SubUnits(r);
    default:
      return shown;
  }
}

TBestillingPartiesPanel::TBestillingPartiesPanel(TRecordBuilder<R>& F)
    : TRecordPanel(F, TPanelBox::Column) {
  const int w = F.CharWidth(kOrderWide);
  Group("¦Kunde¦Customer¦Kunde¦¦");
  // The customer and the supplier are chosen with "Finn", never typed.
  EMedlem = Shown(F, NamedEdit(F.Target(), "EMedlem", w), [this](const R& r) {
    // Customer number 12 shows as "12 " and the name; an order without a customer number shows the
    // name alone.
    EMedlem->SetStr((r.KundeNr > 0 ? std::to_string(r.KundeNr) + " " : std::string()) +
                    r.KundeNavn.get());
  });
  EMedlem->SetEditable(false);
  BtnFindKunde = NamedButton(F.Target(), "BtnFindKunde", "Finn", "Find", "Finn");
  AddRow("¦Kunde¦Customer¦Kunde¦¦", {EMedlem, BtnFindKunde});
  EMottaker = TextField(&R::LeverTilNavn, "EMottaker", kOrderWide);
  BtnFindMottaker = NamedButton(F.Target(), "BtnFindMottaker", "Finn", "Find", "Finn");
  AddRow("Lever til", {EMottaker, BtnFindMottaker});
  ESupplier = Shown(F, NamedEdit(F.Target(), "ESupplier", w),
                    [this](const R& r) { ESupplier->SetStr(r.LeverandorNavn.get()); });
  ESupplier->SetEditable(false);
  BtnFindSupplier = NamedButton(F.Target(), "BtnFindSupplier", "Finn", "Find", "Finn");
  AddRow("Leveres av", {ESupplier, BtnFindSupplier});
}

TBestillingPackedPanel::TBestillingPackedPanel(TRecordBuilder<R>& F)
    : TRecordPanel(F, TPanelBox::Group, "¦Pakket og levert¦Packed and delivered¦Pakka og levert¦¦") {
  const int w = F.CharWidth(kOrderWide);
  CPakket = CheckField("¦Pakket¦Packed¦Pakka¦¦", &R::Pakket, "CPakket");
  EAntPakka = NamedEdit(F.Target(), "EAntPakka", F.CharWidth(kOrderNarrow), eReal);
  F.Bind(
      EAntPakka, [this](const R& r) { EAntPakka->SetFloat(r.AntallPakket); },
      [this](R& r) {
        double v = 0;
        // Text that cannot be read as a number makes the storing fail and leaves the packed
        // quantity of the record unchanged, instead of turning it into 0.
        if (!ParseFloatText(EAntPakka->GetStr(), v)) return false;
        r.AntallPakket = v;
        return true;
      });
  AddRow("¦Pakket¦Packed¦Pakka¦¦", {CPakket, EAntPakka});
  ELevAnmerk = Text("¦Anmerk¦Note¦Merknad¦¦", &R::PakkeAnmerk, "ELevAnmerk", kOrderWide);
  BtnVege = NamedButton(F.Target(), "BtnVege", "Veie", "Weigh", "Vege");
  TNumberLook kg = kQuantity;
  kg.After = BtnVege;
  EKg = Amount("Kg", &R::Kg, "EKg", kg);
  // Delivered is a delivery day; the box only shows whether there is one.
  CLevert = Shown(F, NamedCheck(F.Target(), "CLevert", "Levert", "Delivered", "Levert"),
                  [this](const R& r) { CLevert->setChecked(r.LevertDato > 0); });
  DLevert = DateField(&R::LevertDato, "DLevert", kOrderNarrow);
  AddRow("¦Levert¦Delivered¦Levert¦¦", {CLevert, DLevert});
  ELevertAv = Text("¦Levert av¦Delivered by¦Levert av¦¦", &R::LevertAv, "ELevertAv", kOrderWide);
  EMottattAv = Text("¦Mottatt av¦Received by¦Motteke av¦¦", &R::MottattAv, "EMottattAv", kOrderWide);
  MAnmerk = Memo("¦Merknad¦Note¦Merknad¦¦", &R::Anmerkning, "MAnmerk",
                 {.Width = w + F.CharWidth(kOrderNarrow) / 2, .Height = 48});
}

TBestillingCratesPanel::TBestillingCratesPanel(TRecordBuilder<R>& F)
    : TRecordPanel(F, TPanelBox::Tab, "¦Paller/Kasser¦Pallets/Crates¦Pallar/Kassar¦¦") {
  GroupKasser = Group("¦Kasser¦Crates¦Kassar¦¦");
  // The control names count from 1 and the record's crate lines from 0, so EKasser1 and FKKasser1
  // belong to Kasser[0].
  for (int i = 0; i < 4; ++i) {
    const std::string en = "EKasser" + std::to_string(i + 1);
    const std::string fn = "FKKasser" + std::to_string(i + 1);
    TMyEdit* count = NamedEdit(F.Target(), en, F.CharWidth(kOrderNarrow), eInt);
    auto* code = new TFKLookup(F.Target());
    code->setObjectName(QString::fromStdString(fn));
    // FKKasserFKChanged looks the chosen code up in this same category, so the two must be changed
    // together.
    code->SetFKCode("EM");
    code->setMinimumWidth(F.CharWidth(kOrderNarrow) * 2);
    // A crate line's count lies unaligned in the record: copied bytewise.
    F.Bind(
        code, [code, i](const R& r) { code->SetItem(r.Kasser[i].Emballasje.get()); },
        [code, i](R& r) {
          r.Kasser[i].Emballasje.set(TrimText(code->Text()));
          return true;
        });
    F.Bind(
        count,
        [count, i](const R& r) {
          std::int32_t n;
          std::memcpy(&n, &r.Kasser[i].Antall, sizeof n);
          count->SetInt(n);
        },
        [count, i](R& r) {
          const std::int32_t n = count->GetInt();
          std::memcpy(&r.Kasser[i].Antall, &n, sizeof n);
          return true;
        });
    AddRow("¦Emballasje¦Packaging¦Emballasje¦¦", {code, count});
    FKKasser[i] = code;
    EKasser[i] = count;
  }
}

TBestillingAdminPanel::TBestillingAdminPanel(TRecordBuilder<R>& F)
    : TRecordPanel(F, TPanelBox::Tab, "Adm") {
  Group("¦Faktura¦Invoice¦Faktura¦¦");
  DFakturert = Date("¦Fakturert¦Invoiced¦Fakturert¦¦", &R::FakturertDag, "DFakturert");
  EFakturaNr = Count("¦Fakturanr¦Invoice no¦Fakturanr¦¦", &R::FakturaNr, "EFakturaNr",
                     {.WidthChars = kOrderNarrow});
  EFakturafp = Add("Faktura fp", SpecialFp(F, &R::FakturaFp, "EFakturafp"));
  DTransferred = Date("¦Overført¦Transferred¦Overført¦¦", &R::OverfortDag, "DTransferred");
  CDelayInvoice = Check("¦Utsett fakturering¦Hold invoice¦Utsett fakturering¦¦",
                        &R::UtsettFakturering, "CDelayInvoice");
  const std::vector<TMyRadio*> kinds =
      Radios("¦Betaling¦Payment¦Betaling¦¦", &R::BetalingsType,
             {{"RFaktura", "¦Faktura¦Invoice¦Faktura¦¦", BetalingFaktura},
              {"RCash", "¦Kontant¦Cash¦Kontant¦¦", BetalingKontant},
              {"RCard", "¦Kort¦Card¦Kort¦¦", BetalingKort}});
  // The radios come back in the order they were listed above, so a new payment kind in the middle
  // of the list would shift these indexes.
  RFaktura = kinds[0];
  RCash = kinds[1];
  RCard = kinds[2];
  // The order invoiced on its own, and the invoice it is on; which of them
  // shows follows the order and the login (TBestillingEdit::ShowOrderButtons).
  BtnFakturer = NamedButton(F.Target(), "BtnFakturer", "Fakturer", "Invoice", "Fakturer");
  BtnVisFaktura = NamedButton(F.Target(), "BtnVisFaktura", "Vis faktura", "Show invoice",
                              "Vis faktura");
  AddRow("", {BtnFakturer, BtnVisFaktura});
  F.NextColumn();
  Group("¦Fraktbrev¦Consignment¦Fraktbrev¦¦");
  EFraktBrevNr = Add("¦Fraktbrev¦Consignment¦Fraktbrev¦¦",
                     Shown(F, NamedEdit(F.Target(), "EFraktBrevNr", F.CharWidth(kOrderNarrow), eInt),
                           [this](const R& r) { EFraktBrevNr->SetInt(r.FraktBrevNr); }));
  EFraktBrevfp = Add("Fraktbrev fp", SpecialFp(F, &R::FraktBrevFp, "EFraktBrevfp"));
  MAnmerkIntern = Memo("¦Intern merknad¦Internal note¦Intern merknad¦¦", &R::InternAnmerkning,
                       "MAnmerkIntern", {.Width = F.CharWidth(kOrderWide), .Height = 60});
  EndGroup();
  BtnFraktbrev = NamedButton(F.Target(), "BtnFraktbrev", "Fraktbrev", "Consignment", "Fraktbrev");
  AddRow("", {BtnFraktbrev});
  // Both start hidden: until ShowOrderButtons has seen the record and the user's rights, neither
  // invoicing nor showing an invoice is on offer.
  for (TMyBitBtn* b : {BtnFakturer, BtnVisFaktura}) b->setVisible(false);
}

TOrderLabelForm& OrderLabelForm() {
  // A static inside the function is created at the first call, so it is ready for use even by code
  // that runs while other files' globals are still being set up. There is one slot for the whole
  // program.
  static TOrderLabelForm slot("OrderLabelForm");
  return slot;
}

bool OrderWeighingAvailable() {
  // The weighing form comes with the pallets module; the workstation's
  // crate scale is set up once its settings file names a port.
  if (!IsScreenRegistered(kOrderWeighingScreen)) return false;
  // The settings file is opened anew at each call, not remembered. A missing entry and a blank one
  // both mean that there is no scale.
  TIniFile ini(SettingsFolder + kOrderScaleSettingsName);
  std::string port;
  return ini.ReadValue("Port", port) && !StrIsBlank(port);
}

void TBestillingEdit::BtnVegeClick() {
  TBestillingRecord& r = Rec();
  // The boxes weighed so far come into the weighing list: the packed
  // quantity rounded up, sharing the kg.
  const double packed = EAntPakka->GetFloat();
  TScreenArgs args;
  args.Text = std::string("CONFIG\\") + kOrderScaleSettingsName;
  args.Modal = true;
  args.Left = width() - 50;
  args.Top = -50;
  // A packed quantity of 2.3 is passed as 3 boxes. The tiny amount taken off first keeps a
  // quantity like 3.0000000001, which is 3 but for rounding, from becoming 4.
  args.Options = {"OrderFp=" + std::to_string(r.Header.RecNo), "VareFp=" + std::to_string(r.VareFp),
                  "Packed=" + std::to_string(static_cast<std::int32_t>(std::ceil(packed - 1e-9))),
                  "Kg=" + EKg->GetStr()};
  // The guarded pointer turns null if the screen is destroyed while it is open, so its properties
  // are read only from a living widget.
  QPointer<QWidget> scale = OpenScreen(kOrderWeighingScreen, this, args);
  if (!scale) return;
  if (scale->property("WeighedOk").toBool()) {
    // The results are written from code, which does not emit textEdited. The handlers for typed
    // quantities therefore stay quiet, the mark for weighed kg set below is not cleared again, and
    // the sums have to be recalculated explicitly.
    EAntPakka->SetFloat(scale->property("WeighedCount").toInt());
    EKg->SetFloat(scale->property("WeighedKg").toDouble());
    r.KgVeid = 1;
    RecalcSums();
  }
  scale->deleteLater();
}

bool IsSpecialOrderUser() {
  const std::string& code = ViewDeveloperUserCode();
  // An empty developer code means that nobody is the special user; without that test a user with
  // an empty code would match it.
  return !code.empty() && CurrentUser.Code.get() == code;
}

// The level is the one below which the constructor closes the invoice number, the invoice date and
// the payment kind.
bool MayOverrideLockedPrice() { return CurrentUser.Level >= TdBBestilling::InvoicedEditLevel; }

// ---------------------------------------------------------------------------
// The form

TBestillingEdit::TBestillingEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                 std::int16_t TableNo, const void* Record,
                                 const std::string& Caption)
    : TBuiltEdit(Owner, SourceGrid, Table, TableNo, Record, Caption),
      Ordered(Fields),
      Price(Fields),
      Parties(Fields),
      Packed(Fields),
      Crates(Fields),
      Admin(Fields) {
  setObjectName("BestillingEdit");
  // Set until the constructor ends, so that handlers which test the flag ignore changes made while
  // the form is being put together.
  filling_ = true;
  TBestillingRecord& r = Rec();
  // The form may turn out to have no tab widget, which is why each use of Pages tests it first.
  Pages = Panel->findChild<QTabWidget*>();
  FinishLayout();
  resize(std::max(width(), 600), height());
  for (int i = 0; i < 4; ++i) FKKasser[i]->OnFKChanged = [this, i](TFKLookup*) { FKKasserFKChanged(i); };
  RefetchOnEntry(FKLeveringsmetode);
  for (TFKLookup* l : FKKasser) RefetchOnEntry(l);

  // ---- the rules of the form ----
  if (SourceGrid) AddPrevNextButtons();
  AddPrintButton();
  BtnIFCOLabel = AddFormButton("BtnIFCOLabel", "IFCO lapp", "IFCO label", "IFCO lapp",
                               [this] { BtnIFCOLabelClick(); });
  BtnIFCOLabel->SetUserLevel(kLabelLevel);
  BtnFakturer->SetUserLevel(3);
  BtnFindSupplier->setVisible(r.EdiFp == 0);
  CBestillingType->setEnabled(r.EdiFp == 0);
  // The record itself is corrected here, not just the figures shown, so the value 1 is stored with
  // the order when it is saved.
  if (r.KgPrEnhet < 0.0001) r.KgPrEnhet = 1.0;
  if (r.AntSubUnits == 0) r.AntSubUnits = 1;
  CFakturerType->setCurrentIndex(PriceUnitIndex(r.PrisEnhet));
  if (r.FakturaFp > 0 || r.BestillingType == BestillingCash) SetFindButtonsEnabled(false);
  if (Pages) Pages->setCurrentIndex(0);
  if (LoginProfile.MemberLogin) {
    BtnFindKunde->setEnabled(false);
    BtnFindSupplier->setEnabled(false);
    BtnFindMottaker->setEnabled(false);
    CPrisOverride->setVisible(false);
    // The index counts on the panels made as tabs: Ordered, Crates and Admin, in the order they
    // are constructed. A tab added before Admin would leave the wrong page hidden for a member.
    if (Pages) Pages->setTabVisible(2, false);
    DTransferred->setEnabled(false);
  }
  // Defaults for an order that is not stored yet. Each is given only where the value is still
  // empty, so a date, a name or a kind set by whoever opened the form is kept.
  if (r.Header.RecNo == 0) {
    if (r.BestillingsDato < 1) r.BestillingsDato = NowDateTime();
    if (r.BestilltAv.get().empty()) r.BestilltAv.set(CurrentUserName());
    if (r.BestillingType == BestillingOrdinary)
      r.BestillingType = LoginProfile.MemberLogin ? BestillingWeb : BestillingPhone;
  }
  if (CurrentUser.Level < TdBBestilling::InvoicedEditLevel) {
    EFakturaNr->SetEditable(false);
    DFakturert->SetEditable(false);
    for (TMyRadio* rb : {RFaktura, RCash, RCard}) rb->setEnabled(false);
  }
  const bool special = IsSpecialOrderUser();
  // The casts give the list one common type; without them the compiler cannot deduce what the loop
  // runs over.
  for (QWidget* x : {static_cast<QWidget*>(EFakturafp), static_cast<QWidget*>(EFraktBrevfp)}) {
    x->setVisible(special);
  }
  for (TMyEdit* e : {EMVA, ESum1, ESum2, EFraktBrevNr}) e->SetEditable(false);

  // ---- handlers ----
  connect(BtnFindVare, &QPushButton::clicked, this, [this] { BtnFindVareClick(); });
  connect(BtnFindKunde, &QPushButton::clicked, this, [this] { BtnFindKundeClick(); });
  connect(BtnFindMottaker, &QPushButton::clicked, this, [this] { BtnFindMottakerClick(); });
  connect(BtnFindSupplier, &QPushButton::clicked, this, [this] { BtnFindSupplierClick(); });
  // The check boxes are connected to clicked, not toggled: clicked comes from the user alone.
  // Handlers can thus tick each other's boxes with setChecked without setting off a chain of
  // further handlers.
  connect(CAnnaVare, &QCheckBox::clicked, this, [this] { CAnnaVareClick(); });
  connect(CPrisOverride, &QCheckBox::clicked, this, [this] { CPrisOverrideClick(); });
  connect(CDelayInvoice, &QCheckBox::clicked, this, [this] { CPrisOverrideClick(); });
  connect(CPakket, &QCheckBox::clicked, this, [this] { CPakketClick(); });
  connect(CLevert, &QCheckBox::clicked, this, [this] { CLevertClick(); });
  connect(CFakturerType, &QComboBox::activated, this, [this] { CFakturerTypeChange(); });
  for (TMyEdit* e : {EPris, ERabatt, ESum1, EMVAProsent})
    connect(e, &QLineEdit::textEdited, this, [this] { RecalcSums(); });
  // The mark is set before the handler runs and tells OKBtnClick that the quantity was typed in
  // this form, since only then does it ask about a return.
  connect(EAntBestillt, &QLineEdit::textEdited, this, [this] {
    orderedTyped_ = true;
    EAntBestilltChange();
  });
  connect(EAntBestillt, &TMyEdit::Exited, this, [this] {
    if (EAntBestillt->GetFloat() < 0)
      UiBridge().MessageDlg(LanText("¦Retur av vare¦Return of item"), TMsgDlgType::Information,
                            mbOK);
  });
  connect(EAntPakka, &QLineEdit::textEdited, this, [this] { EAntPakkaChange(); });
  // Kg typed by hand no longer counts as weighed, so the mark set by BtnVegeClick is taken away.
  connect(EKg, &QLineEdit::textEdited, this, [this] {
    RecalcSums();
    Rec().KgVeid = 0;
  });
  connect(EPris, &TMyEdit::Exited, this, [this] { EPrisExit(); });
  connect(DLevert, &TMyMaskEdit::Exited, this, [this] { DLevertExit(); });
  connect(DMottas, &TMyMaskEdit::Exited, this, [this] { DMottasExit(); });
  connect(EMottaker, &QLineEdit::textEdited, this, [this] { EMottakerChange(); });
  connect(BtnVege, &QPushButton::clicked, this, [this] { BtnVegeClick(); });
  connect(BtnFakturer, &QPushButton::clicked, this, [this] { BtnFakturerClick(); });
  connect(BtnFraktbrev, &QPushButton::clicked, this, [this] {
    if (dBBestilling) dBBestilling->MakeFraktBrevOfOrder(this, Rec().Header.RecNo);
  });
  connect(BtnVisFaktura, &QPushButton::clicked, this, [this] { BtnVisFakturaClick(); });

  filling_ = false;
  AnchorAtCurrentSize(this);
}

// The reference leads straight to the form's record. A handler that writes through it changes the
// record at once, before the controls are stored, so an assignment here must agree with what the
// bound control will store later.
TBestillingRecord& TBestillingEdit::Rec() {
  return *static_cast<TBestillingRecord*>(EditRecord());
}

// True only for input from the user in that very control. The change handlers set each other's
// fields, and this test stops a value written by one of them, or by the filling, from being taken
// for typing.
bool TBestillingEdit::Typing(QWidget* Control) const {
  return !filling_ && isVisible() && Control->hasFocus();
}

void TBestillingEdit::SetFindButtonsEnabled(bool Enabled) {
  for (TMyBitBtn* b : {BtnFindKunde, BtnFindSupplier, BtnFindMottaker, BtnFindVare})
    b->setEnabled(Enabled);
}

void TBestillingEdit::RecordLoaded(void* Record) {
  auto& r = *static_cast<TBestillingRecord*>(Record);
  // An order with an EDI number always takes the EDI kind, whatever kind was stored.
  if (r.EdiFp > 0) r.BestillingType = BestillingEdi;
  // The packed quantity as loaded is the starting point that EditDone compares with to find what
  // must be booked on the stock.
  loadedPacked_ = r.AntallPakket;
  auto* t = dynamic_cast<TdBBestilling*>(Table());
  // With a table of another type no locks can be asked for, and the order is treated as not
  // locked.
  locks_ = t ? t->GetLocks(r) : TBestillingLocks{};
  // An order without kg gets them from the packed quantity: 5 packed at 10 kg per unit gives 50. A
  // locked order keeps its stored value, empty or not.
  if (!locks_.Locked && r.Kg <= 0) r.Kg = r.AntallPakket * KgPerUnit(r);
}

// Apart from CPrisOverride, the steps here only take editing away and never give it back. The
// method can therefore run repeatedly, but it has to come after any code that opens fields.
void TBestillingEdit::ApplyLocks() {
  const TBestillingRecord& r = Rec();
  // Who may choose the parties: not on an invoiced order or a cash sale,
  // not a member; a cash customer is nobody's to change.
  if (r.FakturaFp > 0 || r.BestillingType == BestillingCash) SetFindButtonsEnabled(false);
  if (LoginProfile.MemberLogin)
    for (TMyBitBtn* b : {BtnFindKunde, BtnFindSupplier, BtnFindMottaker}) b->setEnabled(false);
  if (r.KundeNr == KontantKundeNr)
    for (QWidget* x : {static_cast<QWidget*>(EMedlem), static_cast<QWidget*>(BtnFindKunde),
                       static_cast<QWidget*>(BtnFindMottaker)})
      x->setEnabled(false);
  if (CurrentUser.Level < TdBBestilling::InvoicedEditLevel)
    for (TMyRadio* rb : {RFaktura, RCash, RCard}) rb->setEnabled(false);
  // What the EDI order itself states is closed to changes: item, ordered quantity, delivery date
  // and the parties. Packed quantity and price stay open until the order is on a waybill.
  if (r.EdiFp > 0) {
    GroupBestilt->SetCaptions("EDI BESTILLING - INGEN ENDRING", "EDI ORDER - NO CHANGE",
                              "EDI BESTILLING - INGEN ENDRING");
    GroupBestilt->SetLan(CurrentLan);
    for (QWidget* x : {static_cast<QWidget*>(EVare), static_cast<QWidget*>(EAntBestillt),
                       static_cast<QWidget*>(DMottas), static_cast<QWidget*>(CAnnaVare),
                       static_cast<QWidget*>(EMedlem), static_cast<QWidget*>(ESupplier),
                       static_cast<QWidget*>(EMottaker)})
      SetReadOnlyLook(x, true);
    SetFindButtonsEnabled(false);
    if (r.FraktBrevFp > 0)
      for (QWidget* x : {static_cast<QWidget*>(EAntPakka), static_cast<QWidget*>(EPris)})
        SetReadOnlyLook(x, true);
  }
  // A locked order is closed field by field, with the crates taken as one group. Fields that are
  // not named here, such as the notes, keep the state they had.
  if (locks_.Locked) {
    for (QWidget* x :
         {static_cast<QWidget*>(DBestillt), static_cast<QWidget*>(DMottas),
          static_cast<QWidget*>(EAntPakka), static_cast<QWidget*>(EKg),
          static_cast<QWidget*>(BtnVege), static_cast<QWidget*>(EAntBestillt),
          static_cast<QWidget*>(CLockDelivery), static_cast<QWidget*>(DLevert),
          static_cast<QWidget*>(CLevert), static_cast<QWidget*>(CPakket),
          static_cast<QWidget*>(EMedlem), static_cast<QWidget*>(EMottaker),
          static_cast<QWidget*>(EVare), static_cast<QWidget*>(CFakturerType),
          static_cast<QWidget*>(EPris), static_cast<QWidget*>(ERabatt),
          static_cast<QWidget*>(EMVAProsent), static_cast<QWidget*>(GroupKasser)})
      SetReadOnlyLook(x, true);
    SetFindButtonsEnabled(false);
    // The override box is the one control that can stay open on a locked order: the user's level
    // must allow it, and ServerAsked and FlagA must not both be set.
    CPrisOverride->setEnabled(MayOverrideLockedPrice() && !(locks_.ServerAsked && locks_.FlagA));
  }
}

void TBestillingEdit::RecordToForm(const void* Record) {
  filling_ = true;
  // The filling works on a copy, so the delivery date supplied below reaches the controls without
  // changing the record that was passed in.
  TBestillingRecord r;
  std::memcpy(&r, Record, sizeof r);
  // A planned date below 1000 counts as not set, and the day the order was delivered is shown in
  // its place.
  if (r.LevertDato > 0 && r.LeveringsDato < 1000) r.LeveringsDato = r.LevertDato;
  TBuiltEdit::RecordToForm(&r);
  // Reset after every filling, because a quantity that came from the record has not been typed and
  // needs no question about a return when saving.
  orderedTyped_ = false;
  filling_ = false;
}

void TBestillingEdit::AfterFill(const TBestillingRecord& r) {
  // An order changed from 10 to 8 shows the unit followed by the original 10 in brackets. A
  // difference of 0.0001 or less is taken as rounding, and an original quantity of 0 as none
  // recorded.
  if (r.AntallForst != 0 && std::fabs(r.AntallForst - r.Antall) > 0.0001)
    LOrgAnt->setText(QString::fromStdString(r.Enhet.get() + " (" +
                                            LanText("¦Org.best¦Org.Order¦¦") + "= " +
                                            FloatShortText(2, r.AntallForst) + ")"));
  else
    LOrgAnt->setText(QString::fromStdString(r.Enhet.get()));
  if (r.KundeNr == KontantKundeNr)
    for (QWidget* x : {static_cast<QWidget*>(EMedlem), static_cast<QWidget*>(BtnFindKunde),
                       static_cast<QWidget*>(BtnFindMottaker)})
      x->setEnabled(false);
  // Kg can be typed and weighed only when the price is per kg, as they are part of the amount only
  // then.
  const bool perKg = r.PrisEnhet == PrisEnhetKg;
  BtnVege->setVisible(perKg && OrderWeighingAvailable());
  EKg->SetEditable(perKg);
  // The order of these calls matters: CAnnaVareClick may open the price and the item text, and
  // ApplyLocks must come after it to close them again on an EDI order.
  CAnnaVareClick();
  RecalcSums();
  ApplyLocks();
  ShowOrderButtons();
}

void TBestillingEdit::ShowOrderButtons() {
  const TBestillingRecord& r = Rec();
  const bool stored = r.Header.RecNo > 0;
  const bool invoiceRight = ProfileHasAccess(kInvoiceArea) && !LoginProfile.MemberLogin && dBFaktura;
  // An order has either an invoice to show or one to make, never both: the test on FakturaFp
  // decides which of the two buttons can appear. An unsaved order or a read-only form offers no
  // invoicing.
  BtnVisFaktura->setVisible(invoiceRight && r.FakturaFp > 0);
  BtnFakturer->setVisible(invoiceRight && stored && r.FakturaFp <= 0 && !ReadOnly());
  if (BtnIFCOLabel) BtnIFCOLabel->setVisible(stored && OrderLabelForm().IsSet());
  // A consignment note is made of a stored order by staff.
  BtnFraktbrev->setVisible(stored && !LoginProfile.MemberLogin);
}

void TBestillingEdit::AfterRead(TBestillingRecord& r) {
  // An invoice reference without both a number and a day is dropped on reading, so the rest of the
  // form treats such an order as not invoiced and leaves it open for invoicing.
  if (r.FakturaNr <= 0 || r.FakturertDag <= 0) r.FakturaFp = 0;
}

// Works from what the controls show, not from the record. With 3 packed, 4 sub-units per unit, 25
// per sub-unit, 10 percent discount and 25 percent VAT, the amount is 25 * 12 * 90 / 100 = 270,
// the VAT 67.5 and the total 337.5.
void TBestillingEdit::RecalcSums() {
  const TBestillingRecord& r = Rec();
  double q = EAntPakka->GetFloat();
  // While nothing is packed the ordered quantity is used, so a new order already shows its
  // expected sum.
  if (q == 0) q = EAntBestillt->GetFloat();
  switch (Price.PriceUnit()) {
    case PrisEnhetSubUnit:
      q *= SubUnits(r);
      LEnhet->setText(QString::fromStdString("/" + r.SubUnitNavn.get()));
      break;
    case PrisEnhetKg: {
      const double kg = EKg->GetFloat();
      // Kg in the field go before the calculated weight. Only when the field is 0 are they
      // estimated as quantity times kg per unit.
      q = kg != 0 ? kg : q * KgPerUnit(r);
      LEnhet->setText("/KG");
      break;
    }
    default:
      LEnhet->setText(QString::fromStdString("/" + r.Enhet.get()));
  }
  const double amount = EPris->GetFloat() * q * (100 - ERabatt->GetFloat()) / 100;
  const double vat = EMVAProsent->GetFloat() / 100 * amount;
  // Rounding comes last and for each figure on its own. An amount of 10.014 with 25 percent VAT
  // shows 10.01 and 2.50 but a total of 12.52, not the 12.51 that the two rounded figures add up
  // to.
  ESum1->SetFloat(Round2(amount));
  EMVA->SetFloat(Round2(vat));
  ESum2->SetFloat(Round2(amount + vat));
}

void TBestillingEdit::CFakturerTypeChange() {
  TBestillingRecord& r = Rec();
  // The unit goes into the record at once, and the record's price per main unit is then shown in
  // the new unit: 200 becomes 50 with 4 sub-units per unit. The price is read from the record, so
  // EPrisExit must already have stored what was typed.
  r.PrisEnhet = Price.PriceUnit();
  switch (r.PrisEnhet) {
    case PrisEnhetSubUnit:
      EPris->SetFloat(r.Pris / SubUnits(r));
      break;
    case PrisEnhetKg:
      EPris->SetFloat(r.Pris / KgPerUnit(r));
      break;
    default:
      EPris->SetFloat(r.Pris);
  }
  const bool perKg = r.PrisEnhet == PrisEnhetKg;
  BtnVege->setVisible(perKg && OrderWeighingAvailable());
  // Changing the unit must not open the kg of a locked order, so its field is left as ApplyLocks
  // set it.
  if (!locks_.Locked) EKg->SetEditable(perKg);
  RecalcSums();
}

void TBestillingEdit::EPrisExit() {
  if (EPris->GetFloat() < 0) {
    UiBridge().MessageDlg(
        LanText("¦Pris kan ikke være negativ, du må bruke negativt antall i stedet¦Price must be "
                "positive, but you can specify negativ count¦Pris kan ikkje være negativ, du må "
                "bruke negativt antall i stedet"),
        TMsgDlgType::Warning, mbOK);
    // The focus goes back to the price and the record keeps its former value, so a negative price
    // does not reach the later conversions between units.
    EPris->setFocus();
    return;
  }
  // Stored as soon as the field is left, for the next change of price unit converts from the
  // record's price and would otherwise bring back the old one.
  Rec().Pris = Price.PriceFromForm(Rec());
}

void TBestillingEdit::CPrisOverrideClick() {
  // On a locked order whose override box is closed to this user, the price field stays as the
  // locks left it. Otherwise the price can be typed only while the box is ticked.
  if (locks_.Locked && !CPrisOverride->isEnabled()) return;
  EPris->SetEditable(CPrisOverride->isChecked() && !(locks_.Locked && !CPrisOverride->isEnabled()));
}

void TBestillingEdit::CAnnaVareClick() {
  // isHidden tells whether the box was hidden on purpose, as it is for a member. isVisible would
  // also be false during the first filling, before the form is on the screen, and would wrongly
  // count as no right to override.
  const bool overrideOk = CPrisOverride->isEnabled() && !CPrisOverride->isHidden();
  if (CAnnaVare->isChecked()) {
    EVare->setFixedWidth(EVare->width());
    if (overrideOk && !locks_.Locked) {
      EPris->SetEditable(true);
      EMVAProsent->SetEditable(true);
      EVare->SetEditable(true);
      // A rate above 0.5 is replaced by 25, so 15 becomes 25, while an item without VAT keeps its
      // 0.
      if (EMVAProsent->GetFloat() > 0.5) EMVAProsent->SetFloat(25);
      CPrisOverride->setChecked(true);
    }
  } else {
    if (overrideOk && !locks_.Locked) EPris->SetEditable(CPrisOverride->isChecked());
    // An item from the register has its text from there, so the text can be typed only for another
    // item.
    EVare->SetEditable(false);
  }
}

void TBestillingEdit::EAntBestilltChange() {
  if (!Typing(EAntBestillt)) return;
  const TBestillingRecord& r = Rec();
  const double ordered = EAntBestillt->GetFloat();
  const std::int32_t kind = CBestillingType->currentIndex() + 1;
  if (ordered >= 0) {
    // These orders count as packed as soon as a quantity is given: items flagged as packed by
    // their quantity, cash sales and direct sales. For other orders the user ticks the box.
    if (r.PakketVedAntall != 0 || kind == BestillingCash ||
        (kind == BestillingDirect && !CPakket->isChecked()))
      CPakket->setChecked(true);
  } else {
    // A negative quantity is a return, which is over when it is entered: it is marked packed and
    // delivered today, with the current user as both giver and receiver. Ordering -2 thus also
    // sets -2 as packed.
    DLevert->SetDayNumber(TodayDayNumber());
    ELevertAv->SetStr(CurrentUserName());
    EMottattAv->SetStr(CurrentUserName());
    EAntPakka->SetFloat(ordered);
    CPakket->setChecked(true);
    CLevert->setChecked(true);
  }
  // Must follow the ticking above: the packed quantity follows the ordered one only while the box
  // is ticked, including when it was ticked just now.
  if (CPakket->isChecked()) EAntPakka->SetFloat(ordered);
  RecalcSums();
}

void TBestillingEdit::EAntPakkaChange() {
  if (!Typing(EAntPakka)) return;
  RecalcSums();
  const std::int32_t kind = CBestillingType->currentIndex() + 1;
  // In a direct or cash sale the goods are handed over at once, so the ordered quantity is made
  // equal to the packed one.
  if (kind == BestillingDirect || kind == BestillingCash) EAntBestillt->SetStr(EAntPakka->GetStr());
  // The box means packed in full: 8 packed of 10 ordered takes the tick away. For direct and cash
  // sales the quantities were just made equal, so the tick stays.
  CPakket->setChecked(std::fabs(EAntBestillt->GetFloat() - EAntPakka->GetFloat()) < 0.0001);
  EKg->SetFloat(EAntPakka->GetFloat() * KgPerUnit(Rec()));
}

void TBestillingEdit::CPakketClick() {
  if (!CPakket->isChecked()) {
    CLevert->setChecked(false);
    return;
  }
  // Only a missing value is filled in, so a quantity or weight already typed is kept. Whole units
  // are assumed: 2.5 ordered proposes 2 packed.
  if (EAntPakka->GetFloat() < 0.0001) EAntPakka->SetFloat(std::trunc(EAntBestillt->GetFloat()));
  if (EKg->GetFloat() < 0.0001) EKg->SetFloat(EAntPakka->GetFloat() * KgPerUnit(Rec()));
  RecalcSums();
  EAntPakka->setFocus();
}

void TBestillingEdit::CLevertClick() {
  if (!CLevert->isChecked()) {
    // The day is what the record stores and the box merely shows it, so taking the tick away has
    // to clear the day, and the two names with it.
    DLevert->SetDayNumber(0);
    ELevertAv->clear();
    EMottattAv->clear();
    return;
  }
  const std::int32_t planned = DMottas->GetDayNumber();
  // A locked delivery date allows delivery on that day alone, so the tick is taken back on any
  // other. A locked order without a planned date is refused here too, as today never equals 0.
  if (CLockDelivery->isChecked() && TodayDayNumber() != planned) {
    CLevert->setChecked(false);
    UiBridge().MessageDlg("Kan bare leveres " + DateText(true, true, planned),
                          TMsgDlgType::Warning, mbOK);
    return;
  }
  // Goods cannot be delivered unpacked, so an order not yet packed is taken as packed in full, in
  // whole units, and gets its weight if it has none.
  if (EAntPakka->GetFloat() == 0 || !CPakket->isChecked()) {
    CPakket->setChecked(true);
    EAntPakka->SetFloat(std::trunc(EAntBestillt->GetFloat()));
    if (EKg->GetFloat() < 0.0001) EKg->SetFloat(EAntPakka->GetFloat() * KgPerUnit(Rec()));
  }
  DLevert->SetDayNumber(TodayDayNumber());
  ELevertAv->SetStr(CurrentUserName());
  EMottattAv->setFocus();
}

void TBestillingEdit::DLevertExit() {
  const std::int32_t planned = DMottas->GetDayNumber();
  const std::int32_t delivered = DLevert->GetDayNumber();
  // The rule of CLevertClick applied to a typed date. Here both dates must be set before they are
  // compared, so clearing the delivery day is accepted.
  if (CLockDelivery->isChecked() && planned > 0 && delivered > 0 && delivered != planned) {
    DLevert->SetDayNumber(0);
    UiBridge().MessageDlg("Kan bare leveres " + DateText(true, true, planned),
                          TMsgDlgType::Warning, mbOK);
  }
}

void TBestillingEdit::DMottasExit() {
  const std::int32_t planned = DMottas->GetDayNumber();
  // An order cannot be placed after its planned delivery, so the order date is moved back: ordered
  // on day 100 and planned for day 98 gives 98 for both.
  if (planned > 0 && planned < DBestillt->GetDayNumber()) DBestillt->SetDayNumber(planned);
}

void TBestillingEdit::FKKasserFKChanged(int Line) {
  // While a record is being filled in, the stored counts must stand; without this test setting the
  // codes would overwrite them.
  if (filling_ || Line < 0 || Line > 3) return;
  const std::string code = TrimText(FKKasser[Line]->Text());
  // The count stays 0 when the code was removed or is not found. A known code gives 1, or the
  // whole packed units if it is counted per unit, so 7.6 packed gives 7.
  std::int32_t count = 0;
  if (!code.empty()) {
    // A packaging code counted per packed unit takes the packed quantity.
    TFKRecord fk{};
    if (dBFK && dBFK->GetCode("EM", code, &fk))
      count = FKCountIsPerUnit(fk) ? static_cast<std::int32_t>(std::trunc(EAntPakka->GetFloat()))
                                   : 1;
  }
  EKasser[Line]->SetInt(count);
  EKasser[Line]->setFocus();
}

void TBestillingEdit::EMottakerChange() {
  if (!Typing(EMottaker)) return;
  TBestillingRecord& r = Rec();
  if (TrimText(EMottaker->GetStr()).empty()) {
    BtnFindMottaker->setEnabled(true);
  } else {
    // A typed name is no longer the member chosen earlier, so the number and record number of that
    // member are dropped and cannot end up beside another name. The search button comes back when
    // the field is emptied.
    BtnFindMottaker->setEnabled(false);
    r.LeverTilNavn.set("");
    r.LeverTilNr = 0;
    r.LeverTilFp = 0;
  }
}

void TBestillingEdit::BtnFindKundeClick() {
  if (!BtnFindKunde->isEnabled() || !dBMedlem) return;
  TBestillingRecord& r = Rec();
  TMedlemRecord m{};
  m.Header.RecNo = r.MedlemFp;
  // Nothing in the order has been touched so far, so leaving the choice without a member keeps the
  // present customer.
  if (!dBMedlem->SelectMedlem(nullptr, false, &m, r.MedlemFp)) return;
  // EMedlem stores nothing itself, so the record has to be written here. Number, record number,
  // GLN and name are set together, as they must describe the same member.
  r.KundeNr = m.MedlemsNr;
  r.MedlemFp = m.Header.RecNo;
  r.KundeGln = m.Gln;
  // The order keeps the chosen customer's name: last name, a blank, first name.
  r.KundeNavn.set(TrimText(m.EtterNavn.get() + " " + m.ForNavn.get()));
  EMedlem->SetStr(std::to_string(m.MedlemsNr) + " " + m.EtterNavn.get() + " " +
                  m.ForNavn.get());
}

void TBestillingEdit::BtnFindMottakerClick() {
  if (!BtnFindMottaker->isEnabled() || !dBMedlem) return;
  TBestillingRecord& r = Rec();
  TMedlemRecord m{};
  if (!dBMedlem->SelectMedlem(nullptr, false, &m, r.LeverTilFp)) return;
  r.LeverTilNr = m.MedlemsNr;
  r.LeverTilFp = m.Header.RecNo;
  // The name is cut after 40 bytes before it goes into the record.
  r.LeverTilNavn.set((m.EtterNavn.get() + " " + m.ForNavn.get()).substr(0, 40));
  r.LeverTilGln = m.Gln;
  // Text set from code does not emit textEdited, so EMottakerChange does not clear the member that
  // was just chosen.
  EMottaker->SetStr(std::to_string(m.MedlemsNr) + " " + m.EtterNavn.get() + " " +
                    m.ForNavn.get());
}

void TBestillingEdit::BtnFindSupplierClick() {
  if (!BtnFindSupplier->isEnabled()) return;
  TBestillingRecord& r = Rec();
  TVelgPakkeri dlg(this, r.LeverandorNavn.get(), false);
  if (dlg.exec() != QDialog::Accepted) return;
  // The name is cut after 40 bytes, and the field below shows the cut name, just as the order
  // holds it.
  r.LeverandorNavn.set(dlg.GetPakkeriName().substr(0, 40));
  r.LeverandorGln = dlg.GetGLN();
  ESupplier->SetStr(r.LeverandorNavn.get());
}

void TBestillingEdit::BtnFindVareClick() {
  if (!BtnFindVare->isEnabled() || CAnnaVare->isChecked() || !dBVare) return;
  TBestillingRecord& r = Rec();
  const std::int32_t fp = SearchOrderItem(this, r.VareFilter.get(), r.VareFp);
  if (fp <= 0) return;
  TVareRecord v{};
  if (!dBVare->GetRecord(fp, &v)) return;
  // What the user has typed so far must be in the record first: BestillingSetVare multiplies by
  // its quantity, and RecordToForm then refills every bound control from it, which would wipe out
  // unsaved input.
  FormToRecord(&r);
  // In a direct or cash sale the goods leave at once, so whole units are set as packed and today
  // as the delivery day. A locked delivery date keeps the day from being filled in.
  if (r.BestillingType == BestillingDirect || r.BestillingType == BestillingCash) {
    r.AntallPakket = std::trunc(r.Antall);
    if (!r.LastLeveringsDato) r.LevertDato = TodayDayNumber();
  }
  loadedPacked_ = r.AntallPakket;
  const double ordered = r.Antall;
  BestillingSetVare(v, r);
  r.Antall = ordered;
  RecordToForm(&r);
  // Run after the filling so that the new item's price is shown in its own invoicing unit and the
  // kg field and weighing button suit that unit.
  CFakturerTypeChange();
  EAntBestillt->setFocus();
}

// Runs the checks in turn and returns at the first that fails, which leaves the form open and
// nothing saved. Only when all have passed does the base class save; a read-only form goes there
// directly.
void TBestillingEdit::OKBtnClick(QObject* Sender) {
  if (ReadOnly()) {
    TdBEdit::OKBtnClick(Sender);
    return;
  }
  const std::int32_t kind = CBestillingType->currentIndex() + 1;
  const TBestillingRecord& r = Rec();
  // A delivery method is demanded only where something has to be sent: items that count as packed
  // by their quantity, direct sales and cash sales do without one.
  if (TrimText(FKLeveringsmetode->Text()).empty() && r.PakketVedAntall == 0 &&
      kind != BestillingDirect && kind != BestillingCash) {
    UiBridge().MessageDlg(LanText(kNoDeliveryMethod) + "\n" + LanText(kDeliveryMethodCodes),
                          TMsgDlgType::Warning, mbOK);
    FKLeveringsmetode->setFocus();
    return;
  }
  // The quantity is cut to a whole number first, so 0.5 counts as 0 and brings up the question as
  // well. Once the user confirms, the packed quantity is set to the same figure as the ordered
  // one.
  if (static_cast<std::int32_t>(EAntBestillt->GetFloat()) <= 0 && orderedTyped_) {
    const std::string text =
        LanText("¦|Antall bestillt er¦Ordered is¦Antall bestillt er¦¦ ") + EAntBestillt->GetStr() +
        "\n" +
        LanText("¦Er dette riktig (retur av vare)¦Is this correct (return of items)¦Er det riktig "
                "(retur av vare)");
    if (UiBridge().MessageDlg(text, TMsgDlgType::Warning, mbYes | mbNo) != mrYes) {
      EAntBestillt->setFocus();
      return;
    }
    EAntPakka->SetStr(EAntBestillt->GetStr());
  }
  // A negative packed quantity is accepted only together with a negative order, that is, a return.
  // The cut to a whole number lets a value such as -0.5 through.
  if (static_cast<std::int32_t>(EAntPakka->GetFloat()) < 0 && EAntBestillt->GetFloat() >= 0) {
    UiBridge().MessageDlg(
        LanText("¦Antall levert er¦Ordered is¦Antall bestillt er¦¦ ") + EAntPakka->GetStr(),
        TMsgDlgType::Warning, mbOK);
    return;
  }
  const std::int32_t ordered = DBestillt->GetDayNumber();
  const std::int32_t planned = DMottas->GetDayNumber();
  // Tested again although DMottasExit adjusts the order date, because the order date can be
  // changed after the planned date was left.
  if (planned > 0 && planned < ordered) {
    UiBridge().MessageDlg(LanText("¦Bestillingsdato kan ikke være etter planlagt leveringsdato¦"
                                  "Order date can not be after planned delivery date¦¦ "),
                          TMsgDlgType::Warning, mbOK);
    return;
  }
  const std::int32_t delivered = DLevert->GetDayNumber();
  if (CLockDelivery->isChecked() && delivered > 0 && planned > 0 && delivered != planned) {
    UiBridge().MessageDlg(
        LanText("¦Leveringsdato kan ikke ulik planlagt leveringsdato¦Delivery date can not be "
                "different from planned delivery date¦¦ "),
        TMsgDlgType::Warning, mbOK);
    return;
  }
  TdBEdit::OKBtnClick(Sender);
}

void TBestillingEdit::EditDone(int Cancelled) {
  if (Cancelled != 0) return;
  const TBestillingRecord& r = Rec();
  // An unchanged packed quantity needs no booking. If 5 were packed on loading and 8 now, the
  // table is handed the order with 8 together with the former 5.
  if (std::fabs(r.AntallPakket - loadedPacked_) < 1e-9) return;
  if (auto* t = dynamic_cast<TdBBestilling*>(Table())) t->BookStockChange(r, loadedPacked_);
  // The saved quantity becomes the new starting point, so a further save without changes does not
  // book the same goods twice.
  loadedPacked_ = r.AntallPakket;
}

void TBestillingEdit::UpdateEditState() {
  TBuiltEdit::UpdateEditState();
  // The base class goes first and the locks are laid over the state it leaves. In a read-only form
  // there is nothing left for them to close.
  if (!ReadOnly()) ApplyLocks();
  ShowOrderButtons();
}

void TBestillingEdit::BtnFakturerClick() {
  const TBestillingRecord& r = Rec();
  // Copied out because the form closes before the invoicing starts; what comes after works with
  // this number and the guarded pointers below.
  const std::int32_t fp = r.Header.RecNo;
  // The button's conditions are tested again here: an unsaved or already invoiced order must not
  // get an invoice, however the call came about.
  if (fp <= 0 || r.FakturaFp > 0 || !BtnFakturer->isVisible() || !BtnFakturer->isEnabled()) return;
  if (UiBridge().MessageDlg(InvoiceQuestion(1), TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  // What the invoicing needs once this form has closed: the overview the
  // order was opened from (it owns the invoice overview) and its list.
  TEntityViewForm* viewForm = SourceViewForm;
  QPointer<QWidget> owner = dynamic_cast<QWidget*>(viewForm);
  QPointer<TView> grid = dynamic_cast<TView*>(SourceGrid);
  // The order is stored as the form shows it ("Lagre", with its checks and
  // its stock booking); a refused or failed save keeps the form open and
  // invoices nothing.
  OKBtn->click();
  if (!Closed()) return;
  // If the overview has gone in the meantime, owner is null and viewForm may point at a destroyed
  // object, so null is passed in its place.
  InvoiceOrders(owner, owner ? viewForm : nullptr, {fp}, false);
  // The order's line in the list it came from now shows it invoiced (or
  // leaves a list of orders not invoiced).
  std::int32_t row = -1;
  if (grid && dBBestilling && grid->FindFp(fp, row)) {
    std::string text;
    bool listed = true;
    // The list is asked for the line first, and only it can say through listed that the order no
    // longer belongs there. If it has no line of its own to give, the order table makes one.
    if (!grid->LinkOwnLine(dBBestilling->TableNo, fp, text, listed))
      dBBestilling->GetViewLine(static_cast<std::int16_t>(grid->LinkViewCtl().OversiktNr), fp, text);
    if (!listed)
      grid->DeleteLine(row);
    else if (!text.empty() && text != "?")
      grid->SetLine(row, text, fp);
  }
}

void TBestillingEdit::BtnVisFakturaClick() {
  ShowOrderInvoice(this, Rec().FakturaFp, x() + 100, y() + 100);
}

void TBestillingEdit::BtnIFCOLabelClick() {
  const std::int32_t fp = Rec().Header.RecNo;
  // An order that is not stored yet has no record number to make a label from. If the label form
  // returns no window, nothing is shown.
  if (fp <= 0) return;
  if (QWidget* form = OrderLabelForm()(this, fp)) form->show();
}

#include "moc_BestillingEdit.cpp"
