// The universal weighing form into a sorting machine.

#include "deliveries/scale/VektFormUniversalSorteringsmaskin.h"

#include <QFont>

#include <algorithm>
#include <cmath>

#include "deliveries/MyDeliveryTables.h"
#include "records/deliveries/KasseRecords.h"
#include "records/deliveries/LeveringRecord.h"
#include "deliveries/scale/ScaleFormScreens.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/grid/MyView.h"

namespace {

TMyEdit* NewNumberEdit(QWidget* Parent, const char* Name, FDataTypeItems Type, int Decimals, int X,
                       int Y, int W) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(Name);
  e->SetDataType(Type);
  e->SetDecimals(Decimals);
  e->setGeometry(X, Y, W, 22);
  return e;
}

// Text that does not parse as a number counts as 0, so an empty tare field adds nothing to the
// tare.
double Value(const TMyEdit* Edit) {
  double v = 0;
  if (!ParseFloatText(Edit->GetStr(), v)) v = 0;
  return v;
}

// The moment of a weighing line: day, month, four-digit year, hours and
// minutes with the system's separators.
std::string LineTime() { return DateTimeText(false, NowDateTime()); }

}  // namespace

TVektFormUniversalSorteringsmaskin::TVektFormUniversalSorteringsmaskin(
    QWidget* Owner, const std::string& SettingsFile)
    : TVektFormUniversal(Owner, SettingsFile) {
  setObjectName("VektFormUniversalSorteringsmaskin");
  resize(880, 500);
  // The extra column between the weighing and the list.
  const int x = 376;
  View1->setGeometry(616, 10, 256, 390);
  // The three columns follow the cell order of LineText: number, kg and time, parted by "\r".
  // LoadDelivery builds its lines in the same order.
  View1->SetHeader("IF06Nr\r\nIF10Kg\r\nDS1617¦Tid¦Time¦Tid¦¦");
  if (TViewColumn* c = View1->Column(2)) c->SetRightAligned(false);

  // Each field under its caption.
  FKSorteringsMaskin = new TFKLookup(this);
  FKSorteringsMaskin->setObjectName("FKSorteringsMaskin");
  FKSorteringsMaskin->SetFKCode("SM");
  FKSorteringsMaskin->setGeometry(x, 32, 230, 22);
  LSorteringsMaskin = CaptionAbove(FKSorteringsMaskin, "¦Sorteres av¦Grading by¦Sorteres av¦¦",
                                   "LSorteringsMaskin");
  EAntPrVeging = NewNumberEdit(this, "EAntPrVeging", eInt, 0, x, 84, 80);
  LAntPrVeging = CaptionAbove(EAntPrVeging, "¦Kasser pr veiing¦Boxes weighted¦Kassar pr veging¦¦",
                              "LAntPrVeging");
  UpDown1 = new QSpinBox(this);
  UpDown1->setObjectName("UpDown1");
  UpDown1->setRange(1, 999);
  UpDown1->setValue(1);
  UpDown1->setGeometry(x + 84, 84, 60, 22);
  ETara1Box = NewNumberEdit(this, "ETara1Box", eReal, 3, x, 136, 100);
  LTara1Box = CaptionAbove(ETara1Box, "¦Tara pr kasse¦Tara per box¦Tara pr kasse¦¦", "LTara1Box");
  CVegPaller = NamedCheck(this, "CVegPaller", "Veie hele paller", "Scale pallets",
                          "Vega heile pallar");
  CVegPaller->setGeometry(x, 170, 230, 20);
  ETaraPalle = NewNumberEdit(this, "ETaraPalle", eReal, 1, x, 216, 100);
  LTaraPalle =
      CaptionAbove(ETaraPalle, "¦Tara pr palle¦Tara per pallet¦Tara pr palle¦¦", "LTaraPalle");
  // The delivery being weighed, on up to two lines.
  LLev = NamedLabel(this, "LLev", "");
  LLev->setWordWrap(true);
  LLev->setGeometry(x, 252, 230, 40);
  if (BtnClose) BtnClose->setGeometry(696, 440, 85, 30);
  if (BtnOK) BtnOK->setGeometry(787, 440, 85, 30);

  // FormCreate: the base limits kept, one crate per weighing, the pallet
  // tare of the workstation.
  BaseWeightLimit = WeightLimit;
  BaseTareLimit = TareLimit;
  BaseZeroLimit = ZeroLimit;
  ++muteCount_;
  EAntPrVeging->SetStr("1");
  startPalletTare_ = WorkstationPalletTare()();
  ETaraPalle->SetStr(FloatText(1, startPalletTare_));
  --muteCount_;
  LTara1Box->hide();
  ETara1Box->hide();
  CVegPaller->hide();
  LTaraPalle->hide();
  ETaraPalle->hide();

  // valueChanged is also raised when the value is set in code. muteCount_ keeps
  // SetCratesPerWeighing from being called again by its own update of the spin box.
  connect(UpDown1, &QSpinBox::valueChanged, this, [this] {
    if (muteCount_ == 0) UpDown1Click();
  });
  connect(EAntPrVeging, &QLineEdit::textEdited, this, [this] { EAntPrVegingChange(); });
  connect(EAntPrVeging, &TMyEdit::Exited, this, [this] { EAntPrVegingExit(); });
  connect(ETara1Box, &QLineEdit::textEdited, this, [this] { ETara1BoxChange(); });
  connect(ETaraPalle, &QLineEdit::textEdited, this, [this] { ETaraPalleChange(); });
  connect(CVegPaller, &QCheckBox::clicked, this, [this] { CVegPallerClick(); });
  FKSorteringsMaskin->OnFKChanged = [this](TFKLookup*) { FKSorteringsMaskinFKChanged(); };
  if (BtnOK) {
    // The earlier receivers of the click are dropped, so one click runs only the handler connected
    // next. That handler calls the one of TVektFormUniversal itself.
    QObject::disconnect(BtnOK, &QPushButton::clicked, nullptr, nullptr);
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  }
  AnchorAtCurrentSize(this);
  SetAnchors(View1, akAll);
}

// The time is that of the call, so a line carries the moment it was added to the list. Lines
// loaded by LoadDelivery keep the time cell that came from the server.
std::string TVektFormUniversalSorteringsmaskin::LineText(std::int32_t Number, double Kg) const {
  return IntText(Number) + "\r" + FloatText(2, Kg) + "\r" + LineTime();
}

// CratesPerPallet is looked at here, so it must be set before the form is shown. Otherwise the
// pallet box first appears with several crates per weighing or a heavy reading.
void TVektFormUniversalSorteringsmaskin::FormShow() {
  TVektFormUniversal::FormShow();
  if (CratesPerPallet > 0) CVegPaller->show();
}

std::int32_t TVektFormUniversalSorteringsmaskin::CratesPerWeighing() const {
  std::int32_t n = 0;
  if (!ParseIntText(EAntPrVeging->GetStr(), n)) n = 0;
  return n;
}

bool TVektFormUniversalSorteringsmaskin::WholePallets() const { return CVegPaller->isChecked(); }

double TVektFormUniversalSorteringsmaskin::TaraPerCrate() const { return Value(ETara1Box); }

double TVektFormUniversalSorteringsmaskin::PalletTare() const { return Value(ETaraPalle); }

// The tare is that of all crates in one weighing, with the pallet on request: 4 crates of 1.5 kg
// and a pallet of 20 kg give 26 kg, or 6 kg without the pallet.
void TVektFormUniversalSorteringsmaskin::RecomputeTare(bool AddPallet) {
  double tare = CratesPerWeighing() * TaraPerCrate();
  if (AddPallet) tare += PalletTare();
  SetTara(tare);
}

// For single crates the zero and weight limits are fixed and only TareLimit follows the crate
// tare. For whole pallets all three follow the full tare: 10 crates of 1.5 kg on a 20 kg pallet
// make 35 kg, giving limits of 3.5 (zero), 38.5 (weight) and 28 (tare). A later
// SetCratesPerWeighing replaces these limits with multiples of the base ones.
void TVektFormUniversalSorteringsmaskin::SetTaraAndLimits(double KgPerCrateValue,
                                                          double TaraPerCrateValue) {
  ETara1Box->SetStr(FloatText(3, TaraPerCrateValue));
  KgPerCrate = KgPerCrateValue;
  ZeroLimit = 0.1;
  WeightLimit = 0.2;
  TareLimit = 0.8 * TaraPerCrateValue;
  if (WholePallets()) {
    // A crate tare of 0 is taken as 1 kg: 10 crates with no pallet tare still give a zero limit of
    // 1 kg instead of 0, which no reading of an empty scale could fall below.
    const double perCrate = TaraPerCrateValue == 0 ? 1.0 : TaraPerCrateValue;
    const double tare = PalletTare() + CratesPerWeighing() * perCrate;
    SetTara(tare);
    ZeroLimit = 0.1 * tare;
    WeightLimit = 1.1 * tare;
    TareLimit = 0.8 * tare;
  }
  ShowLimits();
}

// Brings the field, the spin box, the tare and the limits in line with N. The limits are scaled
// from the base values, not from the current ones, so repeated calls do not make them grow: base
// limits of 1.0, 0.3 and 0.15 become 4.0, 1.2 and 0.6 for 4 crates.
void TVektFormUniversalSorteringsmaskin::SetCratesPerWeighing(std::int32_t N) {
  ++muteCount_;
  EAntPrVeging->SetStr(IntText(N));
  // QSpinBox would clamp a count outside its range, so such a count is left to the edit field,
  // which CratesPerWeighing reads.
  if (N >= UpDown1->minimum() && N <= UpDown1->maximum()) UpDown1->setValue(N);
  --muteCount_;
  const bool several = N > 1;
  LTara1Box->setVisible(several);
  ETara1Box->setVisible(several);
  if (several) {
    CVegPaller->show();
    // The cycle starts over, so a load already on the scale has to pass the new weight limit with
    // a stable reading.
    SetState(sWaitLoad);
  }
  RecomputeTare(WholePallets());
  WeightLimit = N * BaseWeightLimit;
  TareLimit = N * BaseTareLimit;
  ZeroLimit = N * BaseZeroLimit;
  ShowLimits();
}

void TVektFormUniversalSorteringsmaskin::UpDown1Click() { SetCratesPerWeighing(UpDown1->value()); }

// Applies the count while it is being typed. Text that is no number yet leaves the last count in
// force, and the range is settled in EAntPrVegingExit. The cursor is put back because
// SetCratesPerWeighing rewrites the text being edited.
void TVektFormUniversalSorteringsmaskin::EAntPrVegingChange() {
  if (!EAntPrVeging->hasFocus()) return;
  std::int32_t n = 0;
  if (!ParseIntText(EAntPrVeging->GetStr(), n)) return;
  const int cursor = EAntPrVeging->cursorPosition();
  SetCratesPerWeighing(n);
  EAntPrVeging->setCursorPosition(cursor);
}

std::int32_t TVektFormUniversalSorteringsmaskin::CratesOnExit(std::int32_t Typed) {
  if (Typed <= 0) return 1;
  if (Typed > 9999) return 100;
  return Typed;
}

void TVektFormUniversalSorteringsmaskin::EAntPrVegingExit() {
  std::int32_t n = 0;
  if (!ParseIntText(EAntPrVeging->GetStr(), n)) n = 0;
  SetCratesPerWeighing(CratesOnExit(n));
}

void TVektFormUniversalSorteringsmaskin::ETara1BoxChange() { RecomputeTare(WholePallets()); }

// The pallet is added without asking the check box, since this field is visible only while the box
// is ticked.
void TVektFormUniversalSorteringsmaskin::ETaraPalleChange() { RecomputeTare(true); }

void TVektFormUniversalSorteringsmaskin::CVegPallerClick() {
  if (CVegPaller->isChecked()) {
    LTaraPalle->show();
    ETaraPalle->show();
    // A count that is not given leaves the other to decide; with neither
    // the crates per weighing stay as they are.
    std::int32_t n = 0;
    // With both counts given the smaller one rules: 50 crates expected at 36 per pallet give 36.
    // With one of them 0, max picks the other.
    if (ExpectedCount > 0 && CratesPerPallet > 0)
      n = std::min(ExpectedCount, CratesPerPallet);
    else
      n = std::max(ExpectedCount, CratesPerPallet);
    // SetCratesPerWeighing recomputes the tare with the box already ticked, so the pallet is
    // included. Only an unchanged count needs the separate call.
    if (n > 0) SetCratesPerWeighing(n);
    else RecomputeTare(true);
    BtnNy->setEnabled(true);
  } else {
    LTaraPalle->hide();
    ETaraPalle->hide();
    ETara1Box->setFocus();
    RecomputeTare(false);
  }
}

// The cycle sees the reading first, then the reading may switch the form to whole pallets: at 20
// kg per crate, anything above 360 kg does, stable or not. A KgPerCrate of 0 turns this off, and a
// ticked box keeps it from repeating.
void TVektFormUniversalSorteringsmaskin::NewWeight(double Weight, bool Stable) {
  RunCycle(Weight, Stable);
  if (KgPerCrate > 0 && !WholePallets() && Weight > 18 * KgPerCrate) {
    CVegPaller->show();
    // setChecked does not raise clicked, so the handler is called by hand.
    CVegPaller->setChecked(true);
    CVegPallerClick();
  }
}

// Splits the net evenly: 100 kg for 4 crates gives four lines of 25 kg. A count of 0 or less adds
// no line and so never divides by zero.
void TVektFormUniversalSorteringsmaskin::AddWeighing(double Net) {
  const std::int32_t n = CratesPerWeighing();
  if (n <= 0) return;
  const double share = Net / n;
  // Every crate gets its own line and is reported with its own number and
  // weight, so that the owner stores each crate as the list shows it.
  std::vector<std::pair<std::int32_t, double>> added;
  View1->HoldUpdates();
  for (std::int32_t i = 0; i < n; ++i) {
    // The number is looked up after the previous line was added, because the search reads the
    // list. With 1 and 3 taken, three crates get 2, 4 and 5.
    const std::int32_t number = NextWeighingNumber();
    View1->AddLine(LineText(number, share), 0);
    added.emplace_back(number, share);
  }
  View1->ReleaseUpdates();
  View1->UnselectAll();
  View1->SelectLine(View1->LineCount() - 1);
  View1ListChanged();
  // The events wait until the list is complete and its figures are refreshed, so an owner that
  // reads the totals sees the whole weighing.
  for (const auto& [number, kg] : added)
    if (OnWeighingAdded) OnWeighingAdded(this, number, kg);
  // Prepares for a last pallet that is not full: of 100 crates at 36 per pallet, 28 remain after
  // 72 lines, so the count, tare and limits change to 28 crates.
  if (WholePallets() && ExpectedCount > 0 && CratesPerPallet > 0) {
    const std::int32_t left = ExpectedCount - View1->LineCount();
    if (left > 0 && left < CratesPerPallet && left != CratesPerWeighing())
      SetCratesPerWeighing(left);
  }
}

void TVektFormUniversalSorteringsmaskin::GetSortingMachine(std::string& Code) { Code = machine_; }

void TVektFormUniversalSorteringsmaskin::FKSorteringsMaskinFKChanged() {
  machine_ = TrimText(FKSorteringsMaskin->Text());
}

// The estimate is shown in every case, but the list is replaced only once the server has returned
// at least one line. With no table, no record number, a failed request or an empty answer the
// present lines stay.
void TVektFormUniversalSorteringsmaskin::LoadDelivery(const TLeveringRecord& Delivery) {
  LLev->setText(QString::fromStdString(LanText("Kg ¦estimert¦estimated¦estimert¦¦ = ") +
                                       FloatText(0, Delivery.KgEstimert) + " kg"));
  if (!dBKasseVegd || Delivery.Header.RecNo <= 0) return;
  TStrFpList list;
  if (!dBKasseVegd->RequestList(KasseVegdView::ListType, KasseVegdView::ScaleForms, 1, 0, 0,
                                Delivery.Header.RecNo, "", list, false))
    return;
  if (list.Count() <= 0) return;
  View1->HoldUpdates();
  View1->ClearLines();
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    const std::string_view line = list.LineTextView(i);
    double kg = 0;
    std::int32_t number = 0;
    if (!ParseFloatText(CellOfLine(line, 1), kg)) kg = 0;
    if (!ParseIntText(CellOfLine(line, 0), number)) number = 0;
    // A loaded line carries its record number from the list, while lines from AddWeighing carry 0.
    View1->AddLine(IntText(number) + "\r" + FloatText(2, kg) + "\r" + std::string(CellOfLine(line, 2)),
                   list.GetFp(i));
  }
  View1->ReleaseUpdates();
  View1ListChanged();
  MoveProgress();
}

// The field shows one decimal, so a stored 20.04 reads back as 20.0. The tolerance keeps such
// rounding from being written to the workstation as a change.
void TVektFormUniversalSorteringsmaskin::BtnOKClick() {
  const double tare = PalletTare();
  if (std::fabs(tare - WorkstationPalletTare()()) > 0.1) StoreWorkstationPalletTare()(tare);
  TVektFormUniversal::BtnOKClick();
}

#include "moc_VektFormUniversalSorteringsmaskin.cpp"
