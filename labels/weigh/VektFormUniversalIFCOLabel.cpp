/*
 * Counts boxes weighed on the crate scale, prints a label for each and puts the sum on a pallet.
 * Every weighing enters through AddWeighing, which raises the two counters and prints when a
 * layout is chosen. The counters live in the read-only edit fields; PalletClick writes them as one
 * pallet line, and PalletSaved clears them once the pallet's form is saved. SetOrder must come
 * before the first weighing, since labels and pallet lines take their item from it. The chosen
 * layout is shared with other label screens, and a caller reads the result from properties on the
 * form.
 */
#include "labels/weigh/VektFormUniversalIFCOLabel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/entity/dBView.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "labels/LabelPrintCommon.h"
#include "labels/MyPrintEtikett.h"
#include "orders/MyBestilling.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/edit/PalleEdit.h"
#include "products/MyVare.h"
#include "records/labels/PrintEtikettRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/ui/ListViews.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"


// Both groups and their controls have this form as Qt ancestor and are deleted with it. The
// records start zeroed, so before SetOrder the item has record number 0 and no name.
TVektFormUniversalIFCO_Label::TVektFormUniversalIFCO_Label(QWidget* Owner,
                                                           const std::string& SettingsFile)
    : TVektFormUniversal(Owner, SettingsFile),
      order_(std::make_unique<TBestillingRecord>()),
      item_(std::make_unique<TVareRecord>()) {
  setObjectName("VektFormUniversalIFCO_Label");
  std::memset(order_.get(), 0, sizeof *order_);
  std::memset(item_.get(), 0, sizeof *item_);
  constexpr int x = 376, w = 300;
  resize(950, 500);
  // The grid moves to the right of the two groups: it starts at 376 + 300 + 10 = 686 and is 256
  // wide, so it ends at 942 in a form 950 wide.
  View1->setGeometry(x + w + 10, 10, 256, 390);

  GPalleEtikett = new TMyGroup("Palleetikett", "Pallet label", "Palleetikett", this);
  GPalleEtikett->setObjectName("GPalleEtikett");
  GPalleEtikett->SetLan(CurrentLan);
  GPalleEtikett->setGeometry(x, 4, w, 190);
  auto* g1 = new QGridLayout(GPalleEtikett);
  EKasser = NamedEdit(GPalleEtikett, "EKasser", 80, eInt);
  EKasser->setReadOnly(true);
  AddCaptioned(g1, 0, 0, "¦Kasser¦Boxes¦Kassar¦¦", EKasser, "LKasser");
  EKg = NamedEdit(GPalleEtikett, "EKg", 80, eReal);
  EKg->setReadOnly(true);
  AddCaptioned(g1, 1, 0, "Kg", EKg, "LKg");
  BtnNyPalle = NamedButton(GPalleEtikett, "BtnNyPalle", "Lag ny palle og skriv etikett",
                           "Make new pallet and print label", "Lag ny palle og skriv etikett");
  // The tag equals the number the click handler passes to PalletClick: 1 makes a new pallet, 2
  // fills an existing one.
  SetTagOf(BtnNyPalle, 1);
  g1->addWidget(BtnNyPalle, 2, 0, 1, 2);
  BtnFyllPalle = NamedButton(GPalleEtikett, "BtnFyllPalle", "Fyll eksisterende palle og skriv etikett",
                             "Fill existing pallet and print label",
                             "Fyll eksisterande palle og skriv etikett");
  SetTagOf(BtnFyllPalle, 2);
  g1->addWidget(BtnFyllPalle, 3, 0, 1, 2);
  connect(BtnNyPalle, &QPushButton::clicked, this, [this] { PalletClick(1); });
  connect(BtnFyllPalle, &QPushButton::clicked, this, [this] { PalletClick(2); });

  GMerking = new TMyGroup("Automatisk merking av kasse", "Automatic box labels",
                          "Automatisk merking av kasse", this);
  GMerking->setObjectName("GMerking");
  GMerking->SetLan(CurrentLan);
  GMerking->setGeometry(x, 200, w, 200);
  auto* g2 = new QGridLayout(GMerking);
  DBLookupEtikett = new TDBLookup(GMerking);
  DBLookupEtikett->setObjectName("DBLookupEtikett");
  DBLookupEtikett->setMinimumWidth(170);
  SetupLayoutLookup(DBLookupEtikett, [] { return std::vector<std::string>{"|"}; });
  if (dBPrintEtikett) DBLookupEtikett->SetTableNo(dBPrintEtikett->TableNo);
  DBLookupEtikett->LookupChange = [this](TDBLookup*, const std::string& Name, std::int32_t Fp) {
    LayoutChosen(Name, Fp);
  };
  AddCaptioned(g2, 0, 0, "¦Merkelapp¦Label¦Merkelapp¦¦", DBLookupEtikett, "LMerkelapp");
  CPrinter = NewLastLabelPrinterCombo(GMerking);
  CPrinter->setMinimumWidth(170);
  AddCaptioned(g2, 1, 0, "¦Skriver¦Printer¦Skrivar¦¦", CPrinter, "LPrinter");
  BtnOppsett = NamedButton(GMerking, "BtnOppsett", "Oppset merkelapp", "Label setup",
                           "Oppsett merkelapp");
  g2->addWidget(BtnOppsett, 2, 0, 1, 2);
  connect(BtnOppsett, &QPushButton::clicked, this, [this] { BtnOppsettClick(); });

  // The choice made last in a label screen is taken over here, so a newly opened form can print
  // from its first weighing.
  const TLabelChoice& shared = LastLabelChoice();
  if (shared.LayoutFp > 0) DBLookupEtikett->SetValue(DBLookupEtikett->TableNo(), shared.LayoutName, shared.LayoutFp);
  SetCounters(0, 0);
  // The fields start empty instead of showing 0. Kasser and Kg read an empty field as 0, so the
  // first box still gives 1.
  EKasser->clear();
  EKg->clear();
  // OK ends 8 pixels from the right edge, and the close button ends 8 pixels to the left of OK.
  if (BtnOK) BtnOK->move(width() - 8 - BtnOK->width(), BtnOK->y());
  if (BtnClose) BtnClose->move(width() - 16 - BtnOK->width() - BtnClose->width(), BtnClose->y());
}

TVektFormUniversalIFCO_Label::~TVektFormUniversalIFCO_Label() = default;

// The layout may have come from the shared choice in the constructor, so the button's state is
// taken from the lookup itself when the form is shown.
void TVektFormUniversalIFCO_Label::FormShow() {
  TVektFormUniversal::FormShow();
  BtnOppsett->setEnabled(DBLookupEtikett->CurrentFp() > 0);
}

// The order is copied, so the caller's record need not outlive the call. The result tells whether
// the item was read; on false the order is kept all the same.
bool TVektFormUniversalIFCO_Label::SetOrder(const TBestillingRecord& Order) {
  *order_ = Order;
  // Emptied first, so that an order without an item does not keep the item of the order before it.
  std::memset(item_.get(), 0, sizeof *item_);
  return dBVare != nullptr && Order.VareFp > 0 && dBVare->GetRecord(Order.VareFp, item_.get());
}

std::int32_t TVektFormUniversalIFCO_Label::Kasser() const { return EKasser->GetInt(); }
double TVektFormUniversalIFCO_Label::Kg() const { return EKg->GetFloat(); }

// The edit fields are the only store of the running totals. Kg reads its value back from this
// text, so the total has no finer step than the three decimals written here.
void TVektFormUniversalIFCO_Label::SetCounters(std::int32_t Boxes, double Kg) {
  EKasser->SetInt(Boxes);
  EKg->SetStr(FloatShortText(3, Kg));
}

// The base form records the weighing first. The label comes last and its result is not used, so a
// box counts even when nothing is printed.
void TVektFormUniversalIFCO_Label::AddWeighing(double Net) {
  TVektFormUniversal::AddWeighing(Net);
  // Rounding to the third decimal keeps small binary remainders from adding up over many boxes:
  // 10.2, 9.8 and 10.0 give 30.
  SetCounters(Kasser() + 1, std::round((Kg() + Net) * 1000) / 1000);
  PrintWeighLabel(Net);
}

// Returns false without printing when no layout is chosen or the layout cannot be read.
bool TVektFormUniversalIFCO_Label::PrintWeighLabel(double Kg) {
  auto layout = std::make_unique<TPrintEtikettRecord>();
  if (DBLookupEtikett->CurrentFp() <= 0 || !ReadLabelLayout(DBLookupEtikett->CurrentFp(), *layout))
    return false;
  // The order's kg are the weighing's on its label.
  TBestillingRecord order = *order_;
  // The weighing's kg go into a copy, so order_ keeps its own kg for the next box.
  order.Kg = Kg;
  order.KgVeid = 1;
  // The job points at the local layout and order, so it must not be kept after this function
  // returns.
  TLabelJob job;
  job.Owner = this;
  job.Layout = layout.get();
  job.Order = &order;
  job.Item = item_.get();
  // Part units round up and the result is at least 1: 0 gives 1 and 2.5 gives 3. The small
  // subtraction keeps a quantity such as 3.0000000001 at 3 instead of 4.
  job.Copies = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::ceil(order_->Antall - 1e-9)));
  job.PrinterIndex = LabelPrinterComboIndex(CPrinter);
  return PrintLabelJob(job);
}

// Stores the choice where the next label screen will find it, with the name cut to 40 characters.
// A record number of 0 or less means no layout and disables the setup button.
void TVektFormUniversalIFCO_Label::LayoutChosen(const std::string& Name, std::int32_t Fp) {
  TLabelChoice& shared = LastLabelChoice();
  shared.LayoutName = Utf8Left(Name, 40);
  shared.LayoutFp = Fp;
  BtnOppsett->setEnabled(Fp > 0);
}

void TVektFormUniversalIFCO_Label::BtnOppsettClick() {
  TdbView* table = dBPrintEtikett;
  const std::int32_t fp = DBLookupEtikett->CurrentFp();
  if (table == nullptr || fp <= 0) return;
  auto layout = std::make_unique<TPrintEtikettRecord>();
  // The record is read under a lock because it is about to be edited; without the lock no form is
  // opened.
  if (!table->ReadAndLock(fp, layout.get())) return;
  // The layout designer's test print uses this order.
  layout->TestBestillingFp = order_->Header.RecNo;
  const QPoint at = pos();
  table->OpenEditForm(nullptr, nullptr, at.y() + 100, at.x() + 200, layout.get(), "");
}

// Gets a locked pallet, writes the counted boxes to it as one line and then opens the pallet's
// form. Returns null when the user cancels the prompt, the number is refused, the pallet cannot be
// had or the form cannot be made.
TPalleEdit* TVektFormUniversalIFCO_Label::PalletClick(int Tag) {
  if (dBPalle == nullptr || dBPalleItem == nullptr) return nullptr;
  auto pallet = std::make_unique<TPalleRecord>();
  if (Tag == 2) {
    std::string text;
    if (!AskShortStr(this, "¦Palle nummer¦Pallet number¦¦ ", "¦Fyll palle¦Fill pallet¦¦", text))
      return nullptr;
    text = TrimText(text);
    std::int32_t number = 0;
    // Nine digits at most keep the number within 32 bits, since 999999999 is below 2147483647.
    // Signs, spaces inside and letters are refused, as in "12x".
    const bool digits = !text.empty() && text.size() <= 9 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || !ParseIntText(text, number) || number <= 0) {
      UiBridge().MessageDlg(LanText("¦Ikke gyldig pallenummer i¦Not valid pallet number in¦Ikkje "
                                    "gylding pallenummer i¦¦ ") + text,
                            TMsgDlgType::Error, mbOK);
      return nullptr;
    }
    // A number without a pallet and a pallet that cannot be locked both end in the same message.
    const std::int32_t fp = dBPalle->FindPalletFp(number, 0);
    if (fp <= 0 || !dBPalle->ReadAndLock(fp, pallet.get())) {
      UiBridge().MessageDlg(LanText("¦Fant ikke palle med nummer¦Could not find pallet "
                                    "number¦Fant ikkje palle med nummer¦¦ ") + text,
                            TMsgDlgType::Error, mbOK);
      return nullptr;
    }
    const double now = NowDateTime();
    // The whole part of the date is the day: 45000.9 and 45001.1 are different days though less
    // than five hours apart. On the same day date and note stay as they are.
    if (std::floor(pallet->DatoLaget) != std::floor(now)) {
      const std::string note = LanText("¦Laget¦Created¦Laga¦¦ ") + DateText(false, true, pallet->DatoLaget) +
                               ", " + LanText("¦fyllt på¦added¦fyllt på¦¦ ") + DateTimeText(false, now) +
                               "\r\n" + pallet->Merknad.get();
      // The new text stands first, so when the note passes 120 characters the end of the old note
      // is what gets cut. The note was built from the old date, so it must come before the date is
      // replaced.
      pallet->Merknad.set(Utf8Left(note, 120));
      pallet->DatoLaget = now;
    }
  } else {
    dBPalle->InitRecord(pallet.get());
    // The pallet must be on the server before its line can refer to it by record number. The lock
    // stays on for the form opened below.
    if (!dBPalle->WriteKeepLock(pallet.get()) || pallet->Header.RecNo <= 0) return nullptr;
  }
  auto line = std::make_unique<TPalleItemRecord>();
  dBPalleItem->InitRecord(line.get());
  line->PalleFp = pallet->Header.RecNo;
  line->VareFp = item_->Header.RecNo;
  line->VareNavn.set(Utf8Left(item_->Navn.get(), 40));
  line->Enhet.set(Utf8Left(item_->Enhet.get(), 16));
  line->KgPrEnhet = item_->KgPrEnhet;
  line->Antall = Kasser();
  line->Hovedlinje = 1;
  // The line holds a whole day number, so the time of day is dropped.
  line->Dato = static_cast<std::int32_t>(std::floor(NowDateTime()));
  line->LinjeMerke = 0;
  line->Kg = Kg();
  dBPalleItem->WriteRecord(line.get());

  const QPoint at = pos();
  auto* edit = dynamic_cast<TPalleEdit*>(
      dBPalle->CreateEditFormFor(nullptr, nullptr, at.y() + 100, at.x() + 200, pallet.get(), ""));
  if (edit == nullptr) {
    // No form will take over the locked pallet, so the lock is released here.
    dBPalle->UnlockRecord(pallet.get());
    return nullptr;
  }
  if (Tag == 1) {
    // A new pallet: cancelling its form removes it again.
    edit->IsNew = true;
    edit->NumberedOnOpen = true;
    edit->MarkNewPallet();
  }
  // The pallet's form is created without an owner and can outlive this one, so the callback checks
  // that this form still exists.
  QPointer<TVektFormUniversalIFCO_Label> self(this);
  edit->OnEditSaved = [self](QObject*, TdBEdit*) {
    if (self) self->PalletSaved();
  };
  // Above a form shown modally, the pallet's form takes the input.
  if (isModal() || windowModality() != Qt::NonModal) edit->setWindowModality(Qt::ApplicationModal);
  // Qt applies a window's modality when it is shown, so the modality has to be set before this
  // call.
  edit->ShowForm();
  return edit;
}

// Called when the pallet's form is saved. A cancelled form leaves the counters alone, so the boxes
// can still go on the next pallet.
void TVektFormUniversalIFCO_Label::PalletSaved() {
  EKasser->clear();
  EKg->clear();
}

// ---------------------------------------------------------------------------

namespace {

// A missing or unreadable option gives 0, which the callers treat as not given.
std::int32_t IntOption(const TScreenArgs& Args, const char* Key) {
  std::int32_t v = 0;
  return ParseIntText(Args.Value(Key), v) ? v : 0;
}

}  // namespace

// Registers the form twice: as a screen that takes an order, an item and earlier weighings through
// its arguments, and as a plain form without them.
void RegisterWeighingScreens() {
  RegisterScreen("TVektFormUniversalIFCO_Label", [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    std::string file = TrimText(Args.Text);
    if (file.empty()) file = "CONFIG\\ComPortVekt.CFG";
    auto* form = new TVektFormUniversalIFCO_Label(Owner, file);
    TBestillingRecord order;
    std::memset(&order, 0, sizeof order);
    const std::int32_t orderFp = IntOption(Args, "OrderFp");
    if (orderFp > 0 && dBBestilling) dBBestilling->GetRecord(orderFp, &order);
    // Set after the order is read, so an item named by the caller takes the place of the order's
    // own.
    if (const std::int32_t vare = IntOption(Args, "VareFp"); vare > 0) order.VareFp = vare;
    // The item is read here, so this must come before its kg per unit is used as the fallback
    // below.
    form->SetOrder(order);
    // The limits and decimals follow the kg per unit: the caller's (an
    // order's own) when given, else the item's.
    double perUnit = 0;
    if (!ParseFloatText(Args.Value("KgPerUnit"), perUnit) || perUnit <= 0)
      perUnit = form->Item().KgPrEnhet;
    if (perUnit > 0) {
      // For 10 kg per unit the limits are about 3.33 and 1 kg, with two decimals. Units under 2 kg
      // get three decimals and units of 20 kg or more get one.
      form->WeightLimit = perUnit / 3;
      form->ZeroLimit = perUnit / 10;
      form->SetWeightDecimals(perUnit < 2 ? 3 : perUnit >= 20 ? 1 : 2);
    }
    double kg = 0;
    ParseFloatText(Args.Value("Kg"), kg);
    form->PrefillWeighings(IntOption(Args, "Packed"), kg);
    // A modal caller reads the result properties after the form has closed, so the form must not
    // free itself then.
    if (Args.Modal) form->SetFreeOnClose(false);
    // Set to false from the start, so closing the form without finishing the weighing reads as no
    // result.
    form->setProperty("WeighedOk", false);
    QPointer<TVektFormUniversalIFCO_Label> guard(form);
    form->OnWeighingDone = [guard](TVektFormBase*, std::int32_t Count, std::int32_t, double TotalKg) {
      if (!guard) return;
      guard->setProperty("WeighedOk", true);
      guard->setProperty("WeighedCount", Count);
      guard->setProperty("WeighedKg", TotalKg);
    };
    return form;
  });
  RegisterForm(
      "VektFormUniversalIFCO_Label",
      [](QWidget* Owner) -> QWidget* { return new TVektFormUniversalIFCO_Label(Owner); },
      "Weighing boxes onto pallets with labels");
}

#include "moc_VektFormUniversalIFCOLabel.cpp"
