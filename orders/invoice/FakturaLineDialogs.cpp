/*
 * Edits the item lines of an invoice in three dialogs: one for an ordered line, one for a line the
 * invoice owns, and one for a new line of that kind. The constructors build the boxes, FormShow
 * sets start values and rights, and typed figures pass through FlNumber into the shared arithmetic
 * to refresh the sums. OK checks the figures with FlFirstBadNumber before it closes with mrOk. The
 * results stay in the dialog for its caller; nothing is saved to the server here.
 */
#include "orders/invoice/FakturaLineDialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "products/MyVare.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UViewForm.h"
#include "ui/grid/MyView.h"

namespace {

// The marks separate the language versions, in the order Bokmål, English, Nynorsk; LanText picks
// one.
constexpr const char* kFlNotANumber =
    "¦Ugyldig tall¦Not a valid number¦Ugyldig tal¦¦";
constexpr const char* kFlItemNotChosen = "¦Vare ikke valgt¦Item not selected¦Vare ikkje valgt¦¦";


// The widths of the dialogs' fields: a figure, a text, and the texts at
// the top of a dialog.
constexpr int kFlFigureWidth = 90;
constexpr int kFlTextWidth = 260;
constexpr int kFlNoteWidth = 436;

TMyEdit* FlEdit(TFormBuilder& F, const char* Name, int W, FDataTypeItems Type = eString) {
  return NamedEdit(F.Target(), Name, W, Type);
}

TMyBitBtn* FlButton(TFormBuilder& F, const char* Name, const char* Bokmal, const char* English,
                    const char* Nynorsk) {
  TMyBitBtn* b = NamedButton(F.Target(), Name, Bokmal, English, Nynorsk);
  b->setFixedWidth(70);
  return b;
}

// A figure of the line in a row of its own.
TMyEdit* FlFigureRow(TFormBuilder& F, const char* LabelName, const std::string& Caption,
                     const char* Name) {
  TMyEdit* e = FlEdit(F, Name, kFlFigureWidth, eReal);
  Named(F.Row(Caption, {e}), LabelName);
  return e;
}

// The note across the top of the dialogs of a line the invoice owns.
TMyLabel* FlOwnedLineNoteRow(TFormBuilder& F) {
  TMyLabel* note = NamedLabel(F.Target(), "LNote", kFakturaOwnedLineNote, kFakturaOwnedLineNote,
                              kFakturaOwnedLineNote);
  note->setWordWrap(true);
  note->setMinimumWidth(kFlNoteWidth);
  F.WideRow(note);
  return note;
}

// The item text with its "Finn" button.
void FlItemRow(TFormBuilder& F, const char* LabelName, const char* Name, const char* ButtonName,
               TMyEdit*& EItem, TMyBitBtn*& BtnFind) {
  // The box and the button are handed back through references to the dialog's own members, so the
  // constructor can set limits and connect the click afterwards.
  EItem = FlEdit(F, Name, kFlTextWidth);
  BtnFind = FlButton(F, ButtonName, "Finn", "Find", "Finn");
  Named(F.Row("¦Vare¦Item¦Vare¦¦", {EItem, BtnFind}), LabelName);
}

// The quantity with its unit, the price and the discount of a line the
// invoice owns.
void FlQuantityPriceDiscountRows(TFormBuilder& F, TMyEdit*& EAnt, TMyEdit*& EEnhet,
                                 TMyEdit*& EPris, TMyEdit*& ERabatt) {
  EAnt = FlEdit(F, "EAnt", kFlFigureWidth, eReal);
  EEnhet = FlEdit(F, "EEnhet", 100);
  EEnhet->setMaxLength(20);
  Named(F.Row("¦Antall¦Quantity¦Tal¦¦", {EAnt, EEnhet}), "LAnt");
  EPris = FlFigureRow(F, "LPris", "¦Pris¦Price¦Pris¦¦", "EPris");
  ERabatt = FlFigureRow(F, "LRabatt", "¦Rabatt %¦Discount %¦Rabatt %¦¦", "ERabatt");
}

// The order reference and the note of a line, in two rows.
void FlOrderRefAndNoteRows(TFormBuilder& F, TMyEdit*& EOrdreNr, TMyEdit*& ELevAnmerk) {
  EOrdreNr = FlEdit(F, "EOrdreNr", kFlTextWidth);
  EOrdreNr->setMaxLength(60);
  Named(F.Row("¦OrdreNr¦Order ref¦OrdreNr¦¦", {EOrdreNr}), "LOrdreNr");
  ELevAnmerk = FlEdit(F, "ELevAnmerk", kFlTextWidth);
  ELevAnmerk->setMaxLength(40);
  Named(F.Row("¦Anmerk¦Note¦Merknad¦¦", {ELevAnmerk}), "LLevAnmerk");
}

// The boxes show at most four decimals, so a shown figure can be less exact than the value behind
// it. TFakturaEditBestilling therefore keeps the values beside the boxes.
std::string FlNumberText(double Value) { return FloatShortText(4, Value); }
std::string FlMoneyText(double Value) { return FloatText(2, Value); }

// Text that is no number counts as 0, which lets the sums follow while the user is still typing.
// It reports no error; that is the task of FlFirstBadNumber when OK is pressed.
double FlNumber(const TMyEdit* Edit) {
  double v = 0;
  return ParseFloatText(Edit->GetStr(), v) ? v : 0;
}

// The first of Edits whose text is no number, with the message shown;
// null when all are numbers.
TMyEdit* FlFirstBadNumber(QWidget* Form, std::initializer_list<TMyEdit*> Edits) {
  // The order of the list decides which box is reported, one at a time. A text that parses to
  // infinity or NaN is refused too, since it would spoil the sums. The faulty box gets the focus
  // after the message.
  for (TMyEdit* e : Edits) {
    double v = 0;
    if (ParseFloatText(e->GetStr(), v) && std::isfinite(v)) continue;
    UiBridge().MessageDlg(LanText(kFlNotANumber) + ": " + e->GetStr(), TMsgDlgType::Warning, mbOK);
    (void)Form;
    e->setFocus();
    return e;
  }
  return nullptr;
}

// The item search at the dialog's item, 160 pixels right of and 150 below
// the dialog's top left corner. The result: mrOk (Fp the chosen item), the
// clear answer (3) or cancel.
constexpr std::int32_t kFlSearchCleared = 3;
// Fp goes in as the current item and is changed only on mrOk. The screen is opened modal, so its
// result can be read as soon as OpenScreen returns. The QPointer turns null if the search window
// has been deleted meanwhile, and the answer is then cancel.
std::int32_t FlFindItem(QWidget* Dialog, std::int32_t& Fp) {
  TScreenArgs args;
  args.P2 = Fp;
  args.Left = 160;
  args.Top = 150;
  args.Modal = true;
  QPointer<QWidget> search = OpenScreen("TVareSearch", Dialog, args);
  auto* dialog = qobject_cast<QDialog*>(search.data());
  auto* form = dynamic_cast<TViewForm*>(search.data());
  std::int32_t result = mrCancel;
  if (dialog && form) {
    result = dialog->result();
    // Without a current line the number is raised to at least 0, so callers test for fp <= 0 even
    // after mrOk.
    if (result == mrOk) Fp = std::max(0, form->View->CurrentFp());
  }
  if (search) {
    // Deletion waits for the event loop, so events under way for the window can finish. The result
    // and the item must be read before this.
    search->hide();
    search->deleteLater();
  }
  return result;
}

// Works by widget type, and other kinds, such as labels and push buttons, are left alone; this is
// why MakeReadOnly disables the OK button itself. A combo box has no read-only state for its
// choice and is disabled instead.
void FlSetReadOnly(QWidget* W, bool ReadOnly) {
  if (auto* e = qobject_cast<TMyEdit*>(W)) {
    e->SetEditable(!ReadOnly);
  } else if (auto* m = qobject_cast<TMyMaskEdit*>(W)) {
    m->SetEditable(!ReadOnly);
  } else if (auto* c = qobject_cast<TMyCheck*>(W)) {
    c->SetEditable(!ReadOnly);
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(W)) {
    p->setReadOnly(ReadOnly);
  } else if (auto* cb = qobject_cast<QComboBox*>(W)) {
    cb->setEnabled(!ReadOnly);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Arithmetic

double FakturaLineSubUnits(std::int32_t AntSubUnits) {
  // Zero or less becomes 1, so the result can be used as a divisor.
  return AntSubUnits <= 0 ? 1.0 : static_cast<double>(AntSubUnits);
}

// NaN fails the comparison with 0 and infinity fails isfinite; both give 1, as do zero and
// negative weights. The result is thus always a usable divisor.
double FakturaLineKgPerUnit(double KgPrEnhet) {
  return KgPrEnhet > 0 && std::isfinite(KgPrEnhet) ? KgPrEnhet : 1.0;
}

// Tells how many price units go into one main unit: 7 for a box of 7 bags priced per bag, 12.5 for
// a 12.5 kg box priced per kg, and 1 otherwise. A price per shown unit is multiplied by it to get
// the main unit's price; a quantity is divided by it.
double FakturaLineUnitFactor(std::uint8_t PrisEnhet, double KgPerUnit, std::int32_t SubUnits) {
  if (PrisEnhet == PrisEnhetKg) return FakturaLineKgPerUnit(KgPerUnit);
  if (PrisEnhet == PrisEnhetSubUnit) return FakturaLineSubUnits(SubUnits);
  return 1.0;
}

// 10 at a price of 20 with 25 % discount gives 200 * 0.75 = 150. Quantity and price must be in the
// same unit. Nothing is rounded here, and a discount above 100 gives a negative amount.
double FakturaLineNet(double Quantity, double Price, double Discount) {
  return Quantity * Price * ((100.0 - Discount) / 100.0);
}

// In the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4. Infinity
// and NaN give 0.
std::int32_t FakturaStockUnits(double Quantity) {
  if (!std::isfinite(Quantity)) return 0;
  return static_cast<std::int32_t>(std::nearbyint(Quantity));
}

void FakturaDialogReadOnly(QWidget* Form) {
  if (!Form) return;
  // The search covers nested children as well. The item search button is found by object name and
  // has a different one in TFakturerNyOwnedBestilling, so the names here must match those in the
  // constructors. Running this twice does no harm.
  for (QWidget* w : Form->findChildren<QWidget*>()) {
    FlSetReadOnly(w, true);
    if (w->objectName() == "BtnFindVare" || w->objectName() == "FKEditEmballasje") w->hide();
  }
}

// ---------------------------------------------------------------------------
// TFakturaEditBestilling

TFakturaEditBestilling::TFakturaEditBestilling(QWidget* Owner, const TBestillingRecord& Order)
    : TMyLanForm2(Owner), order_(std::make_unique<TBestillingRecord>(Order)) {
  // The dialog works on its own copy of the order, so a new item or text chosen here does not
  // reach the caller's record.
  setObjectName("FakturaEditBestilling");
  SetLanCaptions("Endre varelinje", "Edit item line", "Endre varelinje");
  Panel1->hide();
  TFormBuilder f(this);
  FlItemRow(f, "LTittel", "ETittel", "BtnFindVare", ETittel, BtnFindVare);
  LTittel = f.CaptionOf(ETittel);
  ETittel->setMaxLength(60);
  EPris = FlEdit(f, "EPris", kFlFigureWidth, eReal);
  EPris->SetTag(TagPrice);
  LEnhet = NamedLabel(f.Target(), "LEnhet", "", "", "");
  LEnhet->setMinimumWidth(80);
  CFakturerType = new QComboBox(f.Target());
  CFakturerType->setObjectName("CFakturerType");
  CFakturerType->setMinimumWidth(156);
  // The order of these entries is fixed: 0 is the main unit, 1 the sub-unit and 2 kg. The start
  // choice below and CFakturerTypeChange both rely on these indexes.
  CFakturerType->addItem(QString::fromStdString(LanText("¦HOVED-ENHET¦MAIN-UNIT¦¦")));
  CFakturerType->addItem(QString::fromStdString(LanText("¦UNDER-ENHET¦SUB-UNIT¦¦")));
  CFakturerType->addItem("KG");
  Named(f.Row("¦Pris¦Price¦Pris¦¦", {EPris, LEnhet, CFakturerType}), "LPris");
  CPrisOverride = NamedCheck(f.Target(), "CPrisOverride", "Overstyr pris", "Price override",
                             "Overstyr pris");
  f.Row("", CPrisOverride);
  EAnt = FlEdit(f, "EAnt", kFlFigureWidth, eReal);
  EAnt->SetTag(TagSums);
  LUnit = NamedLabel(f.Target(), "LUnit", "", "", "");
  LUnit->setMinimumWidth(80);
  CAntOverride = NamedCheck(f.Target(), "CAntOverride", "Overstyr antall", "Quantity override",
                            "Overstyr tal");
  CAntOverride->setToolTip(QString::fromUtf8(
      "Kan ikke overstyre antall for EDI bestilligner, eller for bestillinger på fraktbrev"));
  Named(f.Row("¦Antall¦Quantity¦Tal¦¦", {EAnt, LUnit, CAntOverride}), "LAnt");
  ERabatt = FlFigureRow(f, "LRabatt", "¦Rabatt %¦Discount %¦Rabatt %¦¦", "ERabatt");
  ESum1 = FlFigureRow(f, "LSum1", "¦Sum¦Amount¦Sum¦¦", "ESum1");
  ESum1->SetTag(TagSums);
  EMVAProsent = FlEdit(f, "EMVAProsent", kFlFigureWidth, eReal);
  EMVAProsent->SetTag(TagPrice);
  EMVA = FlEdit(f, "EMVA", kFlFigureWidth, eReal);
  EMVA->SetTag(TagSums);
  Named(f.Row("¦Mva %¦VAT %¦Mva %¦¦", {EMVAProsent, EMVA}), "LMva");
  ESum2 = FlFigureRow(f, "LSum2", "¦Totalt¦Total¦Totalt¦¦", "ESum2");
  ESum2->SetTag(TagSums);
  FlOrderRefAndNoteRows(f, EOrdreNr, ELevAnmerk);
  LExportType = NamedLabel(f.Target(), "LExportType", "", "", "");
  LExportType->setMinimumWidth(kFlNoteWidth);
  f.WideRow(LExportType);
  f.AddButtons({BtnCancel, BtnOK});
  f.Finish();
  // The button must not close the dialog by itself; BtnOKClick does so after checking the figures.
  BtnOK->SetModalResult(0);

  // From the order.
  const TBestillingRecord& o = *order_;
  filling_ = true;
  // The kept price and quantity are per main unit, and kg_ is the weight of the whole line. They
  // hold whatever unit the boxes show, and the boxes get converted values.
  pris_ = o.Pris;
  antall_ = o.AntallPakket;
  prisEnhet_ = o.PrisEnhet;
  kgPrEnhet_ = o.KgPrEnhet;
  kg_ = o.Kg;
  antSubUnits_ = o.AntSubUnits;
  subUnitNavn_ = o.SubUnitNavn.get();
  vareFp_ = o.VareFp;
  ETittel->SetStr(o.VareTekst.get());
  CPrisOverride->setChecked(o.PrisFast != 0);
  ERabatt->SetStr(FlNumberText(o.Rabatt));
  EMVAProsent->SetStr(FlNumberText(o.MvaProsent));
  EOrdreNr->SetStr(o.OrdreNr.get());
  ELevAnmerk->SetStr(o.PakkeAnmerk.get());
  // Any price unit other than kg or sub-unit is shown as the main unit.
  CFakturerType->setCurrentIndex(o.PrisEnhet == PrisEnhetKg        ? 2
                                 : o.PrisEnhet == PrisEnhetSubUnit ? 1
                                                                   : 0);
  filling_ = false;

  // Connected after the boxes are filled, so setting the start choice above did not run
  // CFakturerTypeChange. It is called by hand further down, when everything it needs is in place.
  connect(CFakturerType, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this] { CFakturerTypeChange(); });
  connect(EPris, &QLineEdit::editingFinished, this, [this] { EPrisExit(); });
  connect(EAnt, &QLineEdit::editingFinished, this, [this] { EAntExit(); });
  for (TMyEdit* e : {EPris, ERabatt, EMVAProsent, EAnt})
    connect(e, &QLineEdit::textChanged, this, [this] { UpdateSums(); });
  connect(CPrisOverride, &QCheckBox::toggled, this, [this] { CPrisOverrideClick(); });
  connect(CAntOverride, &QCheckBox::toggled, this, [this] { CAntOverrideClick(); });
  connect(BtnFindVare, &QPushButton::clicked, this, [this] { BtnFindVareClick(); });
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  // The boxes show the order at once (also before the dialog is shown).
  CFakturerTypeChange();
  CPrisOverrideClick();
  for (TMyEdit* e : {ESum1, EMVA, ESum2}) e->SetEditable(false);
}

TFakturaEditBestilling::~TFakturaEditBestilling() = default;

// A box still showing what the dialog put there gives the kept value: a
// price of 100 per box of 7 bags shown as 14.2857 per bag stays 100.
double TFakturaEditBestilling::PricePerMainUnit() const {
  if (EPris->GetStr() == shownPrisText_) return pris_;
  // A typed price of 15 per bag, with 7 bags to the box, becomes 105 per box.
  return FlNumber(EPris) * FakturaLineUnitFactor(prisEnhet_, kgPrEnhet_, antSubUnits_);
}

double TFakturaEditBestilling::QuantityMainUnits() const {
  // The comparison is by text, so typing the same figure again also counts as untouched. In the kg
  // view this matters: 10 boxes of 10 kg weighed to 98 kg stay 10, where a division would give
  // 9.8.
  if (EAnt->GetStr() == shownAntText_) return antall_;
  return FlNumber(EAnt) / FakturaLineUnitFactor(prisEnhet_, kgPrEnhet_, antSubUnits_);
}

void TFakturaEditBestilling::FormShow() {
  TMyLanForm2::FormShow();
  // The quantity starts locked at each showing and is opened by CAntOverrideClick. The two calls
  // below can be repeated freely, because untouched boxes give back the kept values.
  for (TMyEdit* e : {EAnt, ESum1, EMVA, ESum2}) e->SetEditable(false);
  CFakturerTypeChange();
  CPrisOverrideClick();
  const TBestillingRecord& o = *order_;
  // A line without an item can be given one by any user. An existing item can be exchanged from
  // level 11 up, and not when the order has an EdiFp.
  BtnFindVare->setVisible(!readOnly_ &&
                          (o.VareFp == 0 || (CurrentUser.Level >= 11 && o.EdiFp <= 0)));
  // Comes last, since the steps above set what is editable and visible and would otherwise win
  // over a MakeReadOnly called before the dialog was shown.
  if (readOnly_) FakturaDialogReadOnly(this);
}

void TFakturaEditBestilling::MakeReadOnly() {
  // The flag is kept because FormShow and the override boxes ask for it later; locking the widgets
  // once would not last.
  readOnly_ = true;
  BtnOK->SetUserLevel(-1);
  BtnOK->setEnabled(false);
  FakturaDialogReadOnly(this);
}

void TFakturaEditBestilling::CFakturerTypeChange() {
  // What was typed in the unit shown so far is kept first.
  if (boxesFilled_) {
    // Must run before prisEnhet_ changes below, because the typed text is converted with the unit
    // it was typed in. On the first call nothing has been typed yet.
    EPrisExit();
    EAntExit();
  }
  const int index = CFakturerType->currentIndex();
  const std::string unit = order_->Enhet.get();
  const double subUnits = FakturaLineSubUnits(antSubUnits_);
  const double kgPerUnit = FakturaLineKgPerUnit(kgPrEnhet_);
  // Each SetStr below triggers UpdateSums. Held back, it cannot multiply a price in the new unit
  // by a quantity still in the old one.
  filling_ = true;
  if (index == 1) {
    prisEnhet_ = PrisEnhetSubUnit;
    // With 3 boxes at 100 and 7 bags to the box, the boxes show 14.2857 per bag and 21 bags.
    EPris->SetStr(FlNumberText(pris_ / subUnits));
    EAnt->SetStr(FlNumberText(antall_ * subUnits));
    LUnit->setText(QString::fromStdString(subUnitNavn_));
    LEnhet->setText(QString::fromStdString(" /" + subUnitNavn_));
  } else if (index == 2) {
    prisEnhet_ = PrisEnhetKg;
    // A price of 100 for a 12.5 kg unit shows as 8 per kg. The quantity is the line's own kg_, not
    // units times weight, because a weighed line can differ from that product.
    EPris->SetStr(FlNumberText(pris_ / kgPerUnit));
    EAnt->SetStr(FlNumberText(kg_));
    LUnit->setText("kg");
    LEnhet->setText(" /kg");
  } else {
    prisEnhet_ = PrisEnhetHovedEnhet;
    EPris->SetStr(FlNumberText(pris_));
    EAnt->SetStr(FlNumberText(antall_));
    LUnit->setText(QString::fromStdString(unit));
    LEnhet->setText(QString::fromStdString(" /" + unit));
  }
  // The texts are read back from the boxes, so later comparisons are made against exactly what the
  // boxes hold. They mark the point from which a change counts as typed.
  shownPrisText_ = EPris->GetStr();
  shownAntText_ = EAnt->GetStr();
  boxesFilled_ = true;
  filling_ = false;
  UpdateSums();
}

void TFakturaEditBestilling::EPrisExit() {
  // The price is converted before the shown text is renewed. A second call then finds the box
  // untouched and returns pris_ as it is, so leaving the box again and pressing OK do not convert
  // twice.
  pris_ = PricePerMainUnit();
  shownPrisText_ = EPris->GetStr();
}

void TFakturaEditBestilling::EAntExit() {
  // Must be decided before shownAntText_ is renewed below, or nothing would ever count as typed.
  const bool typed = EAnt->GetStr() != shownAntText_;
  antall_ = QuantityMainUnits();
  shownAntText_ = EAnt->GetStr();
  // An untouched quantity leaves the weight alone. With 12.5 kg per unit, typing 37.5 in the kg
  // view gives 3 units and 37.5 kg; typing 4 main units gives 50 kg, unless KgVeid is set, in
  // which case kg_ stays.
  if (!typed) return;
  // Kg typed are the kg; otherwise kg not weighed follow the quantity.
  if (prisEnhet_ == PrisEnhetKg)
    kg_ = FlNumber(EAnt);
  else if (order_->KgVeid == 0)
    kg_ = antall_ * FakturaLineKgPerUnit(kgPrEnhet_);
}

void TFakturaEditBestilling::UpdateSums() {
  if (filling_) return;
  // Both boxes show the same unit, so their product needs no conversion: 21 bags at 14.2857 is
  // 299.9997 and shows as 300.00.
  const double net = FakturaLineNet(FlNumber(EAnt), FlNumber(EPris), FlNumber(ERabatt));
  // The VAT is taken from the unrounded net amount, and rounding happens only in the text. A net
  // of 200 with 25 % gives 50 VAT and 250 in total.
  const double vat = net * FlNumber(EMVAProsent) / 100.0;
  ESum1->SetStr(FlMoneyText(net));
  EMVA->SetStr(FlMoneyText(vat));
  ESum2->SetStr(FlMoneyText(net + vat));
}

void TFakturaEditBestilling::CPrisOverrideClick() {
  // Price and VAT rate open and close together. Removing the tick locks the boxes but keeps what
  // was typed in them.
  const bool editable = CPrisOverride->isChecked() && !readOnly_;
  for (TMyEdit* e : {EPris, EMVAProsent}) e->SetEditable(editable);
}

void TFakturaEditBestilling::CAntOverrideClick() {
  // Only the user's own click opens the quantity.
  if (!CAntOverride->hasFocus() || readOnly_) return;
  // Locking again does not bring the old quantity back; a typed figure stays and is used.
  EAnt->SetEditable(CAntOverride->isChecked());
}

void TFakturaEditBestilling::BtnFindVareClick() {
  std::int32_t fp = order_->VareFp;
  // The clear answer is treated like cancel here, so the line keeps its item.
  if (FlFindItem(this, fp) != mrOk || fp <= 0 || !dBVare) return;
  auto item = std::make_unique<TVareRecord>();
  // The item is read before anything is changed, so a failed read leaves the line as it was.
  if (!dBVare->GetRecord(fp, item.get())) return;
  vareFp_ = fp;
  vareEndret_ = true;
  // The item's number, text, unit and weight go into the dialog's copy of the order. Price,
  // quantity, discount and VAT stay as they are on the line.
  TBestillingRecord& o = *order_;
  o.VareFp = fp;
  o.AnnenVare = 0;
  o.VareTekst.set(item->Navn.get());
  o.Enhet.set(item->Enhet.get());
  o.KgPrEnhet = item->KgPrEnhet;
  kgPrEnhet_ = item->KgPrEnhet;
  ETittel->SetStr(item->Navn.get());
}

void TFakturaEditBestilling::BtnOKClick() {
  if (FlFirstBadNumber(this, {EPris, EAnt, ERabatt, EMVAProsent})) return;
  // Both are called here so the kept values match the boxes even if no box has reported the end of
  // editing. They need valid figures, hence after the check and before the dialog closes.
  EPrisExit();
  EAntExit();
  SetModalResult(mrOk);
}

// ---------------------------------------------------------------------------
// TFakturerEditOwnedBestilling

TFakturerEditOwnedBestilling::TFakturerEditOwnedBestilling(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("FakturerEditOwnedBestilling");
  SetLanCaptions("Endre varelinje eid av faktura", "Edit item owned by the invoice",
                 "Endre varelinje eigd av faktura");
  Panel1->hide();
  TFormBuilder f(this);
  LNote = FlOwnedLineNoteRow(f);
  FlItemRow(f, "LTittel", "ETittel", "BtnFindVare", ETittel, BtnFindVare);
  ETittel->setMaxLength(60);
  FlQuantityPriceDiscountRows(f, EAnt, EEnhet, EPris, ERabatt);
  ESum = FlFigureRow(f, "LSum", "¦Sum¦Amount¦Sum¦¦", "ESum");
  FlOrderRefAndNoteRows(f, EOrdreNr, ELevAnmerk);
  f.AddButtons({BtnCancel, BtnOK});
  f.Finish();
  // As in the order dialog, closing is left to BtnOKClick so the figures are checked first.
  BtnOK->SetModalResult(0);
  ESum->SetEditable(false);
  for (TMyEdit* e : {EAnt, EPris, ERabatt})
    connect(e, &QLineEdit::textChanged, this, [this] { EPrisChange(); });
  connect(BtnFindVare, &QPushButton::clicked, this, [this] { BtnFindVareClick(); });
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
}

void TFakturerEditOwnedBestilling::FormShow() {
  TMyLanForm2::FormShow();
  // Calculated here because EPrisChange ignores changes while the dialog is hidden, and the caller
  // may have filled the boxes before showing it.
  ESum->SetStr(FlMoneyText(FakturaLineNet(FlNumber(EAnt), FlNumber(EPris), FlNumber(ERabatt))));
  // A line without an item can be given one by any user; exchanging an item takes level 11.
  BtnFindVare->setVisible(!readOnly_ && (VareFp == 0 || CurrentUser.Level >= 11));
}

void TFakturerEditOwnedBestilling::MakeReadOnly() {
  readOnly_ = true;
  BtnOK->SetUserLevel(-1);
  BtnOK->setEnabled(false);
  FakturaDialogReadOnly(this);
}

void TFakturerEditOwnedBestilling::EPrisChange() {
  // Filling the boxes before the dialog is shown would otherwise recalculate with half of the
  // figures in place; FormShow makes up for it.
  if (!isVisible()) return;
  ESum->SetStr(FlMoneyText(FakturaLineNet(FlNumber(EAnt), FlNumber(EPris), FlNumber(ERabatt))));
}

void TFakturerEditOwnedBestilling::BtnFindVareClick() {
  std::int32_t fp = VareFp;
  if (FlFindItem(this, fp) != mrOk || fp <= 0 || !dBVare) return;
  auto item = std::make_unique<TVareRecord>();
  if (!dBVare->GetRecord(fp, item.get())) return;
  // Only the item's number and name are taken over. Quantity, unit, price and discount remain as
  // they stand in the boxes.
  VareFp = fp;
  ETittel->SetStr(item->Navn.get());
}

void TFakturerEditOwnedBestilling::BtnOKClick() {
  // An unreadable figure keeps the dialog open, so the caller does not get mrOk with a figure that
  // would be read as 0.
  if (FlFirstBadNumber(this, {EAnt, EPris, ERabatt})) return;
  SetModalResult(mrOk);
}

// ---------------------------------------------------------------------------
// TFakturerNyOwnedBestilling

TFakturerNyOwnedBestilling::TFakturerNyOwnedBestilling(QWidget* Owner)
    : TMyLanForm2(Owner), vare_(std::make_unique<TVareRecord>()) {
  setObjectName("FakturerNyOwnedBestilling");
  // A zeroed record has record number 0, which stands for "no item chosen" and is what BtnOKClick
  // tests. The memory must be cleared before the dialog can be used.
  std::memset(static_cast<void*>(vare_.get()), 0, sizeof *vare_);
  SetLanCaptions("Ny varelinje på faktura", "New item line on the invoice",
                 "Ny varelinje på faktura");
  Panel1->hide();
  TFormBuilder f(this);
  LNote = FlOwnedLineNoteRow(f);
  DDate = NamedDate(f.Target(), "DDate", kFlFigureWidth);
  Named(f.Row("¦Dato¦Date¦Dato¦¦", {DDate}), "LDate");
  FlItemRow(f, "LVare", "EVare", "FKEditEmballasje", EVare, FKEditEmballasje);
  // The item is chosen through the search alone. Typed text would have no item record behind it.
  EVare->SetEditable(false);
  FlQuantityPriceDiscountRows(f, EAnt, EEnhet, EPris, ERabatt);
  EMVAPr = FlFigureRow(f, "LMVAPr", "¦Mva %¦VAT %¦Mva %¦¦", "EMVAPr");
  ESum = FlFigureRow(f, "LSum", "¦Sum¦Amount¦Sum¦¦", "ESum");
  ESum->SetEditable(false);
  FlOrderRefAndNoteRows(f, EOrdreNr, ELevAnmerk);
  f.AddButtons({BtnCancel, BtnOK});
  f.Finish();
  BtnOK->SetModalResult(0);
  for (TMyEdit* e : {EAnt, EPris, ERabatt, EMVAPr})
    connect(e, &QLineEdit::textChanged, this, [this] { EAntChange(); });
  connect(FKEditEmballasje, &QPushButton::clicked, this, [this] { FKEditEmballasjeClick(); });
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
}

TFakturerNyOwnedBestilling::~TFakturerNyOwnedBestilling() = default;

void TFakturerNyOwnedBestilling::FormShow() {
  TMyLanForm2::FormShow();
  // The start values are set at showing time and replace anything put into these boxes earlier. A
  // caller that wants other values must set them afterwards.
  DDate->SetDayNumber(TodayDayNumber());
  EAnt->SetStr("1");
  EMVAPr->SetStr("25");
  EPris->SetStr(FloatText(2, 0));
  ERabatt->SetStr("0");
  ESum->SetStr("0.00");
  for (TMyEdit* e : {EVare, EEnhet, EOrdreNr, ELevAnmerk}) e->SetStr(std::string());
}

void TFakturerNyOwnedBestilling::TakeItem(const TVareRecord& Item) {
  // The whole record is copied, since the caller's Item may be gone after the call. The price and
  // VAT rate are suggestions that the user can still change in the boxes.
  std::memcpy(static_cast<void*>(vare_.get()), &Item, sizeof Item);
  EVare->SetStr(Item.Navn.get());
  EEnhet->SetStr(Item.Enhet.get());
  EPris->SetStr(FlNumberText(Item.PrisUt));
  EMVAPr->SetStr(FlNumberText(Item.MvaProsent));
}

void TFakturerNyOwnedBestilling::ClearItem() {
  // Puts the record number back to 0, so OK is refused until a new item is chosen. Quantity,
  // discount and VAT rate are left as they were.
  std::memset(static_cast<void*>(vare_.get()), 0, sizeof *vare_);
  EVare->SetStr(std::string());
  EEnhet->SetStr(std::string());
  EPris->SetStr(FloatText(2, 0));
}

void TFakturerNyOwnedBestilling::FKEditEmballasjeClick() {
  std::int32_t fp = vare_->Header.RecNo;
  const std::int32_t result = FlFindItem(this, fp);
  // This dialog acts on the clear answer, unlike the two others. It has to be tested first,
  // because the next check throws out everything that is not mrOk.
  if (result == kFlSearchCleared) {
    ClearItem();
    return;
  }
  if (result != mrOk || fp <= 0 || !dBVare) return;
  auto item = std::make_unique<TVareRecord>();
  // If the item cannot be read, the one chosen before stays in place with its texts and price.
  if (dBVare->GetActiveRecord(fp, item.get())) TakeItem(*item);
}

void TFakturerNyOwnedBestilling::EAntChange() {
  if (!isVisible()) return;
  double quantity = 0;
  ParseFloatText(EAnt->GetStr(), quantity);
  // Whole units, halves up.
  const double whole = std::floor(quantity + 0.5);
  ESum->SetStr(FlMoneyText(FakturaLineNet(whole, FlNumber(EPris), FlNumber(ERabatt))));
}

void TFakturerNyOwnedBestilling::BtnOKClick() {
  // The item is checked first, then the figures, then the date. The first failure gives one
  // message and keeps the dialog open with everything typed so far.
  if (vare_->Header.RecNo <= 0) {
    UiBridge().MessageDlg(LanText(kFlItemNotChosen), TMsgDlgType::Warning, mbOK);
    return;
  }
  if (FlFirstBadNumber(this, {EAnt, EPris, ERabatt, EMVAPr})) return;
  // A day number of 0 or less is refused as well, so after mrOk the caller has a positive one.
  if (!DDate->IsValid() || DDate->GetDayNumber() <= 0) {
    UiBridge().MessageDlg(LanText("¦Ugyldig dato¦Not a valid date¦Ugyldig dato¦¦"),
                          TMsgDlgType::Warning, mbOK);
    return;
  }
  SetModalResult(mrOk);
}

#include "moc_FakturaLineDialogs.cpp"
