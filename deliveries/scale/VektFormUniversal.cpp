// The universal weighing forms of the reception.

#include "deliveries/scale/VektFormUniversal.h"

#include <QFont>
#include <QPalette>
#include <QProgressBar>

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/grid/MyView.h"

namespace {

// Two scale windows live here. In the first, each reading goes through NewWeight to RunCycle,
// which moves state_ from an empty scale to a load, optionally to a weighed tare, and back to
// empty; leaving the load or tare state calls RegisterWeighing, which puts a numbered net weight
// in View1. View1 holds the weighings, and View1ListChanged derives totalKg_, the count and the
// average from its cells, so it must run after each change and before the owner is told. The
// second window has no cycle or list: it shows gross, tare and net for a single weighing.
const QColor kGreen(0, 128, 0);
const QColor kRed(Qt::red);
const QColor kBlack(Qt::black);

// A weight of the display: Edit, named Name, shows kg right-aligned in large
// type at (X, Y), W x H; Tag says whether it may be typed by hand.
TMyEdit* PlaceWeight(TMyEdit* Edit, const char* Name, int Tag, int Decimals, int X, int Y, int W) {
  Edit->setObjectName(Name);
  Edit->SetTag(Tag);
  Edit->SetDataType(eReal);
  Edit->SetDecimals(Decimals);
  Edit->SetAlignment(taRightJustify);
  ShowLarge(Edit, 24);
  Edit->setGeometry(X, Y, W, 40);
  return Edit;
}

// The weights of the display, gross, tare and net one under the other, W
// wide, each with its caption to the left; Gross (the base form's) is
// moved onto Form and shows GrossDecimals decimals. The new edits come
// empty.
struct TWeightDisplay {
  TMyEdit* Tara;
  TMyEdit* Net;
  TMyLabel* GrossCaption;
  TMyLabel* TaraCaption;
  TMyLabel* NetCaption;
};
TWeightDisplay PlaceWeights(QWidget* Form, TMyEdit* Gross, int GrossDecimals, int W) {
  Gross->setParent(Form);
  PlaceWeight(Gross, "EBrutto", kVektWeightTag, GrossDecimals, 80, 10, W);
  // Qt hides a widget when its parent changes, so the moved gross edit has to be shown again.
  Gross->show();
  Gross->SetStr("");
  TWeightDisplay d{};
  d.Tara = PlaceWeight(new TMyEdit(Form), "ETara", kVektWeightTag, 2, 80, 58, W);
  d.Net = PlaceWeight(new TMyEdit(Form), "EVekt", kVektEditableTag, 2, 80, 106, W);
  d.GrossCaption = CaptionBeside(Gross, "¦Brutto¦Gross¦Brutto¦¦", "LBrutto");
  d.TaraCaption = CaptionBeside(d.Tara, "Tara", "LTara");
  d.NetCaption = CaptionBeside(d.Net, "¦Netto¦Net¦Netto¦¦", "LNetto");
  return d;
}

// A button of the weighing display, 30 pixels high at (X, Y).
TMyBitBtn* PlaceButton(TMyBitBtn* Button, int X, int Y, int W) {
  Button->setGeometry(X, Y, W, 30);
  return Button;
}

}  // namespace

// ---------------------------------------------------------------------------
// TVektFormUniversal

TVektFormUniversal::TVektFormUniversal(QWidget* Owner, const std::string& SettingsFile)
    : TVektFormBase(Owner, SettingsFile) {
  setObjectName("VektFormUniversal");
  SetLanCaptions("Vekt", "Scale", "Vekt");
  resize(640, 500);

  const TWeightDisplay weights = PlaceWeights(this, EBrutto, 3, 180);
  ETara = weights.Tara;
  EVekt = weights.Net;
  LBrutto = weights.GrossCaption;
  LTara = weights.TaraCaption;
  LNetto = weights.NetCaption;
  // The limits of the cycle, filled in when the form is shown.
  LKgVektOK = PlaceLabel(NamedLabel(this, "LKgVektOK", ""), 266, 22, 100);
  LKgTaraOK = PlaceLabel(NamedLabel(this, "LKgTaraOK", ""), 266, 70, 100);
  LZeroOK = PlaceLabel(NamedLabel(this, "LZeroOK", ""), 266, 118, 100);

  GMode = new TMyGroup("Mode", "Mode", "Mode", this);
  GMode->setObjectName("GMode");
  GMode->SetLan(CurrentLan);
  GMode->setGeometry(8, 154, 358, 52);
  RAuto = NamedRadio(GMode, "RAuto", "Auto", "Auto", "Auto");
  RAuto->setGeometry(10, 22, 70, 20);
  RAuto->setChecked(true);
  RManuell = NamedRadio(GMode, "RManuell", "Manuell", "Manual", "");
  RManuell->setGeometry(90, 22, 100, 20);
  CTara = NamedCheck(GMode, "CTara", "Veie tara", "Weight tara", "Veg tara");
  CTara->setGeometry(200, 22, 150, 20);

  BtnNy = PlaceButton(NamedButton(this, "BtnNy", "Ny", "New", ""), 8, 214, 100);
  BtnNy->SetTag(kVektEditableTag);
  BtnNy->setDefault(true);
  LErstatt = PlaceButton(NamedButton(this, "LErstatt", "Erstatt", "Replace", ""), 114, 214, 100);
  LErstatt->SetTag(kVektEditableTag);
  BtnDelete = PlaceButton(
      NamedButton(this, "BtnDelete", "Slett veiing", "Delete weighting", "Slett veging"), 220,
      214, 146);

  // The count, total and average in large type.
  LAnt = NamedLabel(this, "LAnt", "");
  LTot = NamedLabel(this, "LTot", "");
  LSnitt = NamedLabel(this, "LSnitt", "");
  for (TMyLabel* figure : {LAnt, LTot, LSnitt}) ShowLarge(figure, 32);
  LAnt->setGeometry(8, 252, 358, 40);
  LTot->setGeometry(8, 294, 358, 40);
  LSnitt->setGeometry(8, 336, 358, 40);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setGeometry(8, 382, 358, 18);
  ProgressBar1->setTextVisible(false);
  // Said when a crate beyond the expected count comes onto the scale.
  LFull = NamedLabel(this, "LFull", "");
  LFull->setGeometry(8, 404, 624, 30);
  SetTextColour(LFull, kRed);
  LFull->hide();

  View1 = new TView(this);
  View1->setObjectName("View1");
  View1->setGeometry(376, 10, 256, 390);
  View1->SetHeader("JF10¦Nr¦No¦¦\r\nJF15¦Vekt¦Weight¦¦");

  // The base's buttons in the bottom row.
  if (BtnSetup) BtnSetup->setGeometry(8, 440, 110, 30);
  if (Btnsimulate) Btnsimulate->setGeometry(124, 440, 90, 30);
  if (CLogging) CLogging->setGeometry(220, 446, 80, 20);
  if (BtnShowLoggingBuf) BtnShowLoggingBuf->setGeometry(300, 440, 150, 30);
  if (BtnClose) BtnClose->setGeometry(456, 440, 85, 30);
  if (BtnOK) BtnOK->setGeometry(547, 440, 85, 30);

  connect(BtnNy, &QPushButton::clicked, this, [this] { BtnNyClick(); });
  connect(LErstatt, &QPushButton::clicked, this, [this] { LErstattClick(); });
  connect(BtnDelete, &QPushButton::clicked, this, [this] { BtnDeleteClick(); });
  // toggled fires both when manual mode is chosen and when it is left, so this one connection both
  // enables and disables BtnNy.
  connect(RManuell, &QRadioButton::toggled, this, [this] { RManuellClick(); });
  // A change of gross or tare, typed or from the scale, recomputes the net. EVekt itself is not
  // connected, so writing the net there starts no new round.
  connect(EBrutto, &QLineEdit::textChanged, this, [this] { KgChange(); });
  connect(ETara, &QLineEdit::textChanged, this, [this] { KgChange(); });
  connect(EBrutto, &TMyEdit::Entered, this, [this] { EBruttoClick(); });
  connect(ETara, &TMyEdit::Entered, this, [this] { ETaraClick(); });
  View1->OnListSelChanged = [this](TView*) { View1ListSelChanged(); };
  View1->OnListChanged = [this](TView*) { View1ListChanged(); };
  // OK and Avbryt report to the owner before the base closes the form.
  if (BtnOK) {
    // Drops what is already connected to the click, so that BtnOKClick is the single handler. It
    // calls the base version itself as its last step; with the earlier connection left in place
    // the base could run twice for one press.
    QObject::disconnect(BtnOK, &QPushButton::clicked, nullptr, nullptr);
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  }
  if (BtnClose) {
    QObject::disconnect(BtnClose, &QPushButton::clicked, nullptr, nullptr);
    connect(BtnClose, &QPushButton::clicked, this, [this] { BtnCloseClick(); });
  }
  LErstatt->setEnabled(false);
  BtnDelete->setEnabled(false);
  // Gives the figures and buttons their empty-list look. It touches the labels, LFull, BtnNy and
  // the two list buttons, so it can't run before all of them exist.
  View1ListChanged();
  AnchorAtCurrentSize(this);
  SetAnchors(View1, akAll);
}

TVektFormUniversal::~TVektFormUniversal() = default;

// Follows one owner at a time: the signals of the previous owner to this form are cut first. When
// the watched owner is destroyed the four callbacks are emptied, so a later weighing, deletion or
// OK does not call into an object that is gone. The places that fire a callback test it first for
// this reason. A null Owner ends the watching but leaves the callbacks as they are.
void TVektFormUniversal::WatchOwner(QObject* Owner) {
  if (owner_) disconnect(owner_, nullptr, this, nullptr);
  owner_ = Owner;
  if (!Owner) return;
  connect(Owner, &QObject::destroyed, this, [this] {
    OnNew = nullptr;
    OnWeighingAdded = nullptr;
    OnWeighingDone = nullptr;
    OnWeighingDeleted = nullptr;
  });
}

// Edits draw with the Text role, buttons with ButtonText and labels with WindowText; setting all
// three lets the same call colour any of these controls.
void TVektFormUniversal::SetTextColour(QWidget* Control, const QColor& Colour) {
  QPalette p = Control->palette();
  p.setColor(QPalette::Text, Colour);
  p.setColor(QPalette::ButtonText, Colour);
  p.setColor(QPalette::WindowText, Colour);
  Control->setPalette(p);
}

// Text that can't be read as a number counts as 0 kg, so a half-typed figure never stops the net
// calculation.
double TVektFormUniversal::EditKg(const TMyEdit* Edit) const {
  double v = 0;
  if (!ParseFloatText(Edit->GetStr(), v)) v = 0;
  return v;
}

int TVektFormUniversal::WeightDecimals() const { return EBrutto->Decimals(); }

bool TVektFormUniversal::AutoOn() const { return RAuto->isChecked(); }

void TVektFormUniversal::ReadingsTo(TMyEdit* Edit) { SetTargetEdit(Edit); }

// ExpectedCount may be set between construction and showing, so the count text and the progress
// bar are worked out again here.
void TVektFormUniversal::FormShow() {
  TVektFormBase::FormShow();
  ShowLimits();
  View1ListChanged();
  // Weighing by hand waits for the scale to be recognised.
  SetEditableByTag(nullptr, kVektEditableTag, !ScaleName().empty() || ScaleType() != 0, true);
  // Has to follow the call above, because BtnNy carries the same tag: with manual mode chosen the
  // button ends up enabled whatever that call decided.
  if (RManuell->isChecked()) BtnNy->setEnabled(true);
  if (ExpectedCount > 0) {
    ProgressBar1->setMaximum(ExpectedCount);
    MoveProgress();
    ProgressBar1->show();
  } else {
    ProgressBar1->hide();
  }
}

void TVektFormUniversal::ShowLimits() {
  LKgVektOK->setText(QString::fromStdString("(Kg > " + FloatText(2, WeightLimit) + ")"));
  LKgTaraOK->setText(QString::fromStdString("(Kg > " + FloatText(2, TareLimit) + ")"));
  LZeroOK->setText(QString::fromStdString("(Kg < " + FloatText(2, ZeroLimit) + ")"));
}

// Gross, tare and net share one precision, and EBrutto's is the one read back by WeightDecimals.
// Returns the previous value, so a caller can put it back.
int TVektFormUniversal::SetWeightDecimals(int Decimals) {
  const int old = EBrutto->Decimals();
  if (old == Decimals) return old;
  EBrutto->SetDecimals(Decimals);
  ETara->SetDecimals(Decimals);
  EVekt->SetDecimals(Decimals);
  return old;
}

// The sum of the kg in the list. Lines registered by the cycle hold net weights, so tare is
// already taken off.
double TVektFormUniversal::GrossWeight() { return totalKg_; }

bool TVektFormUniversal::HasWeight() { return View1->LineCount() > 0; }

void TVektFormUniversal::SetTara(double Kg) { ETara->SetStr(FloatText(ETara->Decimals(), Kg)); }

void TVektFormUniversal::NewWeight(double Weight, bool Stable) { RunCycle(Weight, Stable); }

// One reading moves the cycle at most one state. The precision follows the reading even in manual
// mode, but there the edits and state_ are left alone, so typed figures are not overwritten.
void TVektFormUniversal::RunCycle(double Weight, bool Stable) {
  const double a = std::fabs(Weight);
  // Larger weights get fewer decimals: 9.5 shows three, 95 two, 950 one and 1500 none. The
  // absolute value makes -12 count as 12.
  const int decimals = a < 10 ? 3 : a < 100 ? 2 : a < 1000 ? 1 : 0;
  if (decimals != WeightDecimals()) SetWeightDecimals(decimals);
  if (RManuell->isChecked()) return;
  const bool autoOn = AutoOn();
  const auto showGross = [&] {
    EBrutto->SetStr(FloatText(WeightDecimals(), Weight));
    // repaint() draws at once instead of waiting for the event loop, so the figure keeps up with
    // the readings.
    EBrutto->repaint();
  };
  switch (state_) {
    case sWaitLoad:
      SetTextColour(ETara, kBlack);
      // Only a stable reading above the limit starts a weighing; one exactly at the limit does
      // not.
      if (Stable && autoOn && Weight > WeightLimit) {
        SetTextColour(EBrutto, kGreen);
        gross_ = Weight;
        state_ = sLoaded;
      } else {
        SetTextColour(EBrutto, kRed);
      }
      showGross();
      break;
    case sLoaded:
      showGross();
      SetTextColour(EBrutto, Stable ? kGreen : kRed);
      // The gross follows the load while it settles; never a reading at or
      // below the weight limit.
      if (Stable && Weight > WeightLimit) gross_ = Weight;
      // Unloading ends the weighing, and this reading need not be stable. With CTara checked the
      // registration waits until the empty packaging has been weighed as well.
      if (autoOn && Weight < ZeroLimit) {
        if (CTara->isChecked()) {
          state_ = sTare;
        } else {
          RegisterWeighing();
          state_ = sRegistered;
        }
      }
      break;
    case sTare:
      // Written before registering, because RegisterWeighing takes the tare from the text of this
      // edit.
      ETara->SetStr(FloatText(ETara->Decimals(), Weight));
      ETara->repaint();
      if (Stable && autoOn && Weight > TareLimit) {
        SetTextColour(ETara, kGreen);
        RegisterWeighing();
        state_ = sRegistered;
      } else {
        SetTextColour(ETara, kRed);
      }
      break;
    // Waits for the scale to be empty, so that packaging left standing after the tare is not taken
    // for a new load. Without tare weighing the scale is already empty on entry, but it still
    // takes one more reading below ZeroLimit to get back to sWaitLoad. An unknown state ends here
    // too and recovers the same way.
    case sRegistered:
    default:
      showGross();
      if (autoOn && Weight < ZeroLimit) state_ = sWaitLoad;
      break;
  }
}

void TVektFormUniversal::RegisterWeighing() {
  // The scale stops at the expected count: a further crate unloaded is not
  // counted, and the form says why (the user types a new count or presses
  // OK).
  if (ExpectedCount > 0 && View1->LineCount() >= ExpectedCount && !RManuell->isChecked()) {
    // Forgets the refused load. The caller still goes on to sRegistered, so the cycle continues as
    // after an accepted crate.
    gross_ = 0;
    LFull->setText(QString::fromStdString(
        LanText("¦Alle¦All¦Alle¦¦ ") + IntText(ExpectedCount) +
        LanText(" ¦kassene er veid, denne er ikke registrert: trykk OK¦boxes are weighed, this one is not "
                "registered: press OK¦kassane er vegne, denne er ikkje registrert: trykk OK¦¦")));
    LFull->show();
    return;
  }
  // Zero means nothing has been registered yet; later weighings leave the first time untouched.
  if (firstWeighing_ == 0) firstWeighing_ = NowDateTime();
  const double tare = EditKg(ETara);
  // In the automatic cycle EBrutto already shows the nearly empty scale at this point, so the load
  // has to come from the remembered gross_. By hand, the typed figure is the load.
  const double gross = RManuell->isChecked() ? EditKg(EBrutto) : gross_;
  tareSum_ += tare;
  AddWeighing(gross - tare);
  gross_ = 0;
  MoveProgress();
}

void TVektFormUniversal::MoveProgress() {
  if (ExpectedCount <= 0) return;
  const int count = View1->LineCount();
  // QProgressBar ignores a value above its maximum, so the range grows first: with 10 expected and
  // 12 lines the bar becomes 12 of 12.
  if (count > ProgressBar1->maximum()) ProgressBar1->setMaximum(count);
  ProgressBar1->setValue(count);
}

// "\r" separates the cells: number in column 0, kg in column 1, which is where LineNumber and
// LineKg read them. The kg is rounded to the current precision. That follows the latest reading,
// not the load: 250.4 kg registered on a reading of 0.02 is written with three decimals.
std::string TVektFormUniversal::LineText(std::int32_t Number, double Kg) const {
  return IntText(Number) + "\r" + FloatText(WeightDecimals(), Kg);
}

std::int32_t TVektFormUniversal::LineNumber(std::int32_t Line) const {
  return View1->CellInt(Line, 0);
}

double TVektFormUniversal::LineKg(std::int32_t Line) const { return View1->CellFloat(Line, 1); }

// Returns -1 when no line has the number. Numbers stay with their weighing, while line positions
// shift on deletion.
std::int32_t TVektFormUniversal::LineOfNumber(std::int32_t Number) const {
  for (std::int32_t i = 0; i < View1->LineCount(); ++i)
    if (LineNumber(i) == Number) return i;
  return -1;
}

// The totals are refreshed before the callback, so an owner that asks for them there gets figures
// including this weighing. The new line becomes the only selected one, ready for Erstatt or
// deletion. The owner receives Net unrounded, while the list keeps the rounded text.
void TVektFormUniversal::AddWeighing(double Net) {
  const std::int32_t number = NextWeighingNumber();
  const std::int32_t line = View1->AddLine(LineText(number, Net), 0);
  View1->UnselectAll();
  View1->SelectLine(line);
  View1ListChanged();
  if (OnWeighingAdded) OnWeighingAdded(this, number, Net);
}

std::int32_t TVektFormUniversal::NextWeighingNumber() const {
  std::vector<std::int32_t> numbers;
  for (std::int32_t i = 0; i < View1->LineCount(); ++i) numbers.push_back(LineNumber(i));
  std::sort(numbers.begin(), numbers.end());
  std::int32_t want = 1;
  for (const std::int32_t n : numbers) {
    // Passes over duplicates and numbers below 1: with 1, 2, 2, 4 the second 2 is skipped and the
    // 4 then reveals that 3 is free.
    if (n < want) continue;
    if (n > want) return want;
    ++want;
  }
  return want;
}

void TVektFormUniversal::PrefillWeighings(std::int32_t Count, double TotalKg) {
  if (Count <= 0 || TotalKg <= 0) return;
  View1->HoldUpdates();
  for (std::int32_t n = 1; n <= Count; ++n) View1->AddLine(LineText(n, TotalKg / Count), 0);
  View1->ReleaseUpdates();
  View1ListChanged();
  MoveProgress();
}

void TVektFormUniversal::BtnNyClick() {
  RegisterWeighing();
  ReadingsTo(EBrutto);
}

// Gives the one selected line the net now in EVekt and keeps its number. The owner hears of it
// through OnWeighingAdded, so the same number can arrive there more than once, the latest call
// carrying the weight that applies.
void TVektFormUniversal::LErstattClick() {
  if (View1->SelectedCount() != 1) return;
  std::int32_t line = -1;
  if (!View1->NextSelected(line) || line < 0) return;
  const std::int32_t number = LineNumber(line);
  const double kg = EditKg(EVekt);
  View1->SetCell(line, 1, FloatText(WeightDecimals(), kg));
  View1ListChanged();
  if (BtnNy->isEnabled()) BtnNy->setFocus();
  ReadingsTo(EBrutto);
  if (OnWeighingAdded) OnWeighingAdded(this, number, kg);
}

void TVektFormUniversal::BtnDeleteClick() {
  const std::int32_t selected = View1->SelectedCount();
  if (selected <= 0) return;
  // The numbers of the lines marked when asked: a weighing that comes in
  // while the question is open takes the mark, and is not what was asked.
  std::vector<std::int32_t> numbers;
  for (std::int32_t i = 0; i < View1->LineCount(); ++i)
    if (View1->IsSelected(i)) numbers.push_back(LineNumber(i));
  const std::string question = LanText("¦Slett¦Delete¦Slett¦¦ ") + IntText(selected) +
                               LanText(" ¦veginger¦weightings¦vegingar¦¦");
  if (LanMessageDlg(this, question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return;
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    // Looked up anew for each number, since every deletion moves the lines below it. A number that
    // has left the list meanwhile is skipped.
    const std::int32_t line = LineOfNumber(numbers[k]);
    if (line < 0) continue;
    View1->DeleteLine(line);
    // Must come before the callback, which passes on totalKg_. Deleting two of five weighings
    // reports four lines left with the last-flag false, then three lines left with it true.
    View1ListChanged();
    if (OnWeighingDeleted)
      OnWeighingDeleted(this, numbers[k], k + 1 == numbers.size(), totalKg_,
                        View1->LineCount());
  }
  View1ListSelChanged();
}

void TVektFormUniversal::View1ListSelChanged() {
  const std::int32_t selected = View1->SelectedCount();
  LErstatt->setEnabled(selected == 1);
  BtnDelete->setEnabled(selected >= 1);
}

// Sums the whole list afresh instead of adjusting the old total, so adding, replacing and deleting
// can all use it alike.
void TVektFormUniversal::View1ListChanged() {
  double total = 0;
  const std::int32_t count = View1->LineCount();
  for (std::int32_t i = 0; i < count; ++i) total += LineKg(i);
  totalKg_ = total;
  LTot->setText(QString::fromStdString(FloatText(WeightDecimals(), total) + " kg"));
  LSnitt->setText(count > 0 ? QString::fromStdString(LanText("¦Snitt¦Avg¦¦ ") +
                                                     FloatText(2, total / count) + " kg")
                            : QString());
  const std::string boxes = LanText(" ¦Kasser¦Boxes¦Kassar¦¦");
  LAnt->setText(QString::fromStdString(
      ExpectedCount > 0 ? IntText(count) + "/" + IntText(ExpectedCount) + boxes
                        : IntText(count) + boxes));
  // The refusal message goes away once there is room again, through a deleted line or a higher
  // expected count.
  if (ExpectedCount <= 0 || count < ExpectedCount) LFull->hide();
  QFont okFont = BtnOK ? BtnOK->font() : QFont();
  // Only an exact match draws the user to OK, with a red BtnNy and a large bold OK button that
  // takes the focus. Below or above the expected count, or with none set, the normal look returns.
  if (ExpectedCount > 0 && count == ExpectedCount) {
    SetTextColour(BtnNy, kRed);
    okFont.setBold(true);
    okFont.setPointSize(12);
    if (BtnOK) {
      BtnOK->setFont(okFont);
      BtnOK->setFocus();
    }
  } else {
    SetTextColour(BtnNy, kGreen);
    okFont.setBold(false);
    okFont.setPointSize(10);
    if (BtnOK) BtnOK->setFont(okFont);
  }
  View1ListSelChanged();
}

void TVektFormUniversal::RManuellClick() { BtnNy->setEnabled(RManuell->isChecked()); }

void TVektFormUniversal::KgChange() {
  EVekt->SetStr(FloatText(EVekt->Decimals(), EditKg(EBrutto) - EditKg(ETara)));
  EVekt->repaint();
}

void TVektFormUniversal::EBruttoClick() { ReadingsTo(EBrutto); }

void TVektFormUniversal::ETaraClick() { ReadingsTo(ETara); }

// doneFired_ lets the result go out once, even if OK is pressed again. The owner is told before
// the base call, while the form is still open.
void TVektFormUniversal::BtnOKClick() {
  leftOk_ = true;
  if (!doneFired_) {
    doneFired_ = true;
    if (OnWeighingDone) OnWeighingDone(this, View1->LineCount(), 0, totalKg_);
  }
  TVektFormBase::BtnOKClick();
}

// Only notes that the form was cancelled; OnWeighingDone is not fired on this path.
void TVektFormUniversal::BtnCloseClick() {
  leftCancel_ = true;
  TVektFormBase::BtnCloseClick();
}

// ---------------------------------------------------------------------------
// TVektFormUniversalTara

TVektFormUniversalTara::TVektFormUniversalTara(QWidget* Owner, const std::string& SettingsFile)
    : TVektFormBase(Owner, SettingsFile) {
  setObjectName("VektFormUniversalTara");
  SetLanCaptions("Vekt", "Scale", "Vekt");
  resize(420, 240);
  const TWeightDisplay weights = PlaceWeights(this, EBrutto, 2, 200);
  ETara = weights.Tara;
  EVekt = weights.Net;
  LBrutto = weights.GrossCaption;
  LTara = weights.TaraCaption;
  LNetto = weights.NetCaption;
  if (BtnSetup) BtnSetup->setGeometry(8, 180, 110, 30);
  if (Btnsimulate) Btnsimulate->setGeometry(124, 180, 90, 30);
  if (BtnClose) BtnClose->setGeometry(236, 180, 85, 30);
  if (BtnOK) BtnOK->setGeometry(327, 180, 85, 30);
  if (CLogging) CLogging->setGeometry(8, 214, 80, 20);
  if (BtnShowLoggingBuf) BtnShowLoggingBuf->setGeometry(124, 212, 150, 24);
  connect(EBrutto, &QLineEdit::textChanged, this, [this] { KgChange(); });
  connect(ETara, &QLineEdit::textChanged, this, [this] { KgChange(); });
  connect(EBrutto, &TMyEdit::Entered, this, [this] { EBruttoClick(); });
  connect(ETara, &TMyEdit::Entered, this, [this] { ETaraClick(); });
  AnchorAtCurrentSize(this);
}

// The net is always worked out from gross and tare here, so it is locked against typing. This is
// done after the base call to have the last word on the edit.
void TVektFormUniversalTara::FormShow() {
  TVektFormBase::FormShow();
  EVekt->SetEditable(false);
}

namespace {
// Same rule as TVektFormUniversal::EditKg, needed separately because the tare form derives
// directly from the base form.
double EditValue(const TMyEdit* Edit) {
  double v = 0;
  if (!ParseFloatText(Edit->GetStr(), v)) v = 0;
  return v;
}
}  // namespace

// Each reading is shown, settled or not, in whichever of the two edits is the target, and the net
// is worked out against the other. With gross 25.50 and a tare reading of 1.2 the net becomes
// 24.30.
void TVektFormUniversalTara::NewWeight(double Weight, bool Stable) {
  (void)Stable;
  if (ReadingsGoToTare()) {
    ETara->SetStr(FloatText(ETara->Decimals(), Weight));
    EVekt->SetStr(FloatText(EVekt->Decimals(), EditValue(EBrutto) - Weight));
  } else {
    EBrutto->SetStr(FloatText(EBrutto->Decimals(), Weight));
    EVekt->SetStr(FloatText(EVekt->Decimals(), Weight - EditValue(ETara)));
  }
}

// Read back from the displayed text, so the result has the rounding the user sees.
double TVektFormUniversalTara::GetNet() const { return EditValue(EVekt); }

void TVektFormUniversalTara::KgChange() {
  EVekt->SetStr(FloatText(EVekt->Decimals(), EditValue(EBrutto) - EditValue(ETara)));
  EVekt->repaint();
}

// Entering an edit makes it the target, which is how the user chooses between weighing gross and
// tare.
void TVektFormUniversalTara::EBruttoClick() { SetTargetEdit(EBrutto); }

void TVektFormUniversalTara::ETaraClick() { SetTargetEdit(ETara); }

#include "moc_VektFormUniversal.cpp"
