/*
 * Weighs crates on a tipping ramp that holds two at a time, and registers each one when it has
 * been emptied. Every reading enters through NewWeight, which shows it and hands it to Step, a
 * state machine that keeps the gross of both positions in w1_ and w2_. When Step finds crate 1
 * tipped it calls AddWeighing, which adds a line to View1 and reports it to the owner.
 * View1ListChanged derives count_ and total_ from that list, so it has to run after each change of
 * the lines and before the figures are passed on. A timer can feed made-up scale lines for a test
 * run, and a derived form adds the choice of sorting machine.
 */
#include "deliveries/scale/VektRampe2Kolli.h"

#include <QPainter>
#include <QPalette>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "deliveries/MyDeliveryTables.h"
#include "records/deliveries/KasseRecords.h"
#include "deliveries/scale/WeighingList.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/grid/MyView.h"

namespace {

constexpr const char* kRampSettingsFile = "CONFIG\\ComPortVekt.CFG";
constexpr const char* kRampLoginSettings = "CONFIG\\Login.cfg";
// The number has to stay in column 0, where NextWeighingNumber and BtnDeleteClick read it.
constexpr const char* kRampViewHeader = "IF06Nr\r\nIF15Kg\r\nDS1216¦Tid¦Time¦Tid¦¦";

constexpr std::uint32_t kRampWhite = RgbColor(255, 255, 255);
constexpr std::uint32_t kRampYellow = RgbColor(255, 255, 0);
constexpr std::uint32_t kRampRed = RgbColor(255, 0, 0);
constexpr std::uint32_t kRampGreen = RgbColor(0, 128, 0);
constexpr std::uint32_t kRampBlack = RgbColor(0, 0, 0);

QColor RampColour(std::uint32_t c) {
  // TColorValue keeps red in the low byte.
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

// Edits draw their text with the Text role and labels with WindowText, so both are set and the
// function serves either kind.
void SetRampTextColour(QWidget* w, std::uint32_t c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Text, RampColour(c));
  p.setColor(QPalette::WindowText, RampColour(c));
  w->setPalette(p);
}

TMyEdit* RampKgEdit(QWidget* Parent, const char* Name, int x, int y, int w) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(Name);
  e->SetDataType(eReal);
  e->SetDecimals(2);
  e->SetDecimalsAuto(false);
  e->SetTag(kVektWeightTag);
  e->setGeometry(x, y, w, 26);
  return e;
}

// The two crate positions of the ramp, drawn: crate 2 left, crate 1 at the
// tipping end on the right.
class TRampPicture : public QWidget {
 public:
  explicit TRampPicture(QWidget* Parent) : QWidget(Parent) {}

 protected:
  // The sizes follow the widget: at 724 pixels wide, half is 362 and the crates are 181 wide,
  // starting at 90 and 452. The right crate is 2 pixels shorter because the ramp line rises
  // towards that side.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int h = height() - 6;
    const int half = width() / 2;
    p.setPen(QPen(Qt::darkGray, 2));
    p.drawLine(4, height() - 3, width() - 4, height() - 8);  // the ramp, sloping to the tipper
    p.setBrush(QColor(200, 170, 120));
    p.drawRect(half / 4, 2, half / 2, h - 6);
    p.drawRect(half + half / 4, 2, half / 2, h - 8);
  }
};

}  // namespace

// Gives an empty text when the setting is absent, which the constructor takes as no service user.
std::string RampServiceUserCode() {
  const TIniFile ini(kRampLoginSettings);
  return TrimText(ini.GetStr("ServiceUserCode", ""));
}

// ---------------------------------------------------------------------------
// TVektRampe2Kolli

TVektRampe2Kolli::TVektRampe2Kolli(QWidget* Owner, const TLeveringRecord& Delivery)
    : TVektFormBase(Owner, kRampSettingsFile) {
  setObjectName("VektRampe2Kolli");
  SetLanCaptions("Rampevekt", "Ramp scale", "Rampevekt");

  // The delivery, the status and the count and total in large type.
  LLev = NamedLabel(this, "LLev", "");
  LStatus = NamedLabel(this, "LStatus", "");
  LAnt = NamedLabel(this, "LAnt", "");
  LTot = NamedLabel(this, "LTot", "");
  for (TMyLabel* figure : {LLev, LStatus, LAnt, LTot}) ShowLarge(figure, 32);
  LLev->setGeometry(8, 4, 744, 44);
  LBrutto = PlaceLabel(NamedLabel(this, "", "¦Brutto¦Gross¦Brutto¦¦"), 8, 52);
  EBrutto->setParent(this);
  EBrutto->setGeometry(8, 70, 180, 44);
  EBrutto->clear();
  LTara = PlaceLabel(NamedLabel(this, "", "¦Tara¦Tara¦Tara¦¦"), 200, 52);
  ETara = RampKgEdit(this, "ETara", 200, 70, 100);
  // The tare starts at 50 kg. Step reads the field when a crate is registered, so a change also
  // applies to crates already standing on the ramp.
  ETara->SetFloat(50);
  LStableSec = NamedLabel(this, "LStableSec", "");
  LStableSec->setGeometry(320, 70, 120, 18);
  LStatusNr = NamedLabel(this, "LStatusNr", "");
  LStatusNr->setGeometry(320, 88, 120, 18);
  LVektType = NamedLabel(this, "LVektType", "");
  LVektType->setGeometry(450, 70, 300, 18);
  LStatus->setGeometry(8, 120, 744, 44);

  GroupRamp = new TMyGroup("På rampen", "On the ramp", "På rampen", this);
  GroupRamp->setObjectName("GroupRamp");
  GroupRamp->SetLan(CurrentLan);
  GroupRamp->setGeometry(8, 168, 744, 150);
  RampPicture = new TRampPicture(GroupRamp);
  RampPicture->setObjectName("RampPicture");
  RampPicture->setGeometry(10, 20, 724, 44);
  // Crate 2 waits on the left, crate 1 stands at the tipper on the right.
  LPos2 = PlaceLabel(NamedLabel(GroupRamp, "", "¦Pos 2¦Pos 2¦Pos 2¦¦"), 10, 70);
  LPos1 = PlaceLabel(NamedLabel(GroupRamp, "", "¦Pos 1¦Pos 1¦Pos 1¦¦"), 382, 70);
  for (int x : {10, 382}) {
    PlaceLabel(NamedLabel(GroupRamp, "", "¦Brutto¦Gross¦Brutto¦¦"), x, 92);
    PlaceLabel(NamedLabel(GroupRamp, "", "¦Netto¦Net¦Netto¦¦"), x + 170, 92);
  }
  EKgBrutto2 = RampKgEdit(GroupRamp, "EKgBrutto2", 10, 112, 150);
  EKgNetto2 = RampKgEdit(GroupRamp, "EKgNetto2", 180, 112, 150);
  EKgBrutto1 = RampKgEdit(GroupRamp, "EKgBrutto1", 382, 112, 150);
  EKgNetto1 = RampKgEdit(GroupRamp, "EKgNetto1", 552, 112, 150);
  // These four fields are written by Step and the change handlers; the tare is what the user can
  // alter.
  for (TMyEdit* e : {EKgBrutto1, EKgBrutto2, EKgNetto1, EKgNetto2}) e->setReadOnly(true);

  LAnt->setGeometry(8, 322, 360, 44);
  LTot->setGeometry(380, 322, 372, 44);
  View1 = new TView(this);
  View1->setObjectName("View1");
  View1->setGeometry(8, 370, 744, 170);
  View1->SetHeader(kRampViewHeader);
  View1->MultiSelect = true;

  BtnDelete = new TMyBitBtn("Slett", "Delete", "Slett", this);
  BtnDelete->setObjectName("BtnDelete");
  BtnDelete->SetLan(CurrentLan);
  PlaceBottomRow(548, {{BtnDelete, 90}}, 586, 672, 760);

  // Red text on both position gross edits, which start at 0.
  for (TMyEdit* e : {EKgBrutto1, EKgBrutto2}) {
    SetRampTextColour(e, kRampRed);
    e->SetFloat(0);
  }
  // textChanged, unlike textEdited, is also raised for text set in code, so the net follows the
  // values that Step writes. The tare refreshes both nets.
  connect(EKgBrutto1, &QLineEdit::textChanged, this, [this] { EKgBrutto1Change(); });
  connect(EKgBrutto2, &QLineEdit::textChanged, this, [this] { EKgBrutto2Change(); });
  connect(ETara, &QLineEdit::textChanged, this, [this] {
    EKgBrutto1Change();
    EKgBrutto2Change();
  });
  // The zeros were written before the connections were made, so both nets are worked out once by
  // hand.
  EKgBrutto1Change();
  EKgBrutto2Change();
  View1->OnListChanged = [this](TView*) { View1ListChanged(); };
  connect(BtnDelete, &QPushButton::clicked, this, [this] { BtnDeleteClick(); });
  // OK and the test run are this form's own.
  if (BtnOK != nullptr) {
    // Only connections to this form are cut, for all signals of the button; receivers elsewhere
    // keep theirs. Otherwise a click would run the base handling beside RampOKClick.
    QObject::disconnect(BtnOK, nullptr, this, nullptr);
    connect(BtnOK, &QPushButton::clicked, this, [this] { RampOKClick(); });
  }
  if (Btnsimulate != nullptr) {
    QObject::disconnect(Btnsimulate, nullptr, this, nullptr);
    connect(Btnsimulate, &QPushButton::clicked, this, [this] { RampSimulateClick(); });
    const std::string service = RampServiceUserCode();
    // An empty setting must not match a user whose code is empty too, so it is ruled out before
    // the comparison.
    Btnsimulate->setVisible(!service.empty() && service == CurrentUser.Code.get());
    simCaption_ = Btnsimulate->text().toStdString();
  }
  simTick_ = new QTimer(this);
  simTick_->setInterval(1000);
  connect(simTick_, &QTimer::timeout, this, [this] { SimulationTick(); });

  state_ = 1;
  w1_ = w2_ = 0;
  LStatus->clear();
  // A part of a crate counts as a whole one: 12.3 becomes 13. The small deduction keeps a computed
  // 12.0000000001 at 12.
  const double crates = std::ceil(Delivery.AntKasser - 1e-9);
  LLev->setText(QString::fromStdString(
      FloatText(0, crates) + " " + LanText("¦kasser¦boxes¦kassar¦¦") + " / " +
      FloatText(0, Delivery.KgEstimert) + " kg " + LanText("¦estimert¦estimated¦estimert¦¦")));
  LoadWeighings(Delivery.Header.RecNo);
  View1ListChanged();
  AnchorAtCurrentSize(this);
}

TVektRampe2Kolli::~TVektRampe2Kolli() = default;

void TVektRampe2Kolli::LoadWeighings(std::int32_t DeliveryFp) {
  LoadDeliveryWeighings(View1, DeliveryFp, false);
  View1ListChanged();
}

// ---- readings ----------------------------------------------------------------

void TVektRampe2Kolli::NewWeight(double Weight, bool Stable) {
  LStableSec->setText(QString::number(StableSeconds()) + "s");
  LVektType->setText(QString::fromStdString(ScaleName()));
  LStatusNr->setText(QString::number(state_));
  EBrutto->SetFloat(Weight);
  SetRampTextColour(EBrutto, Stable ? kRampGreen : kRampRed);
  // repaint draws at once instead of waiting for the event loop, so the figure is on the screen
  // before Step does its work.
  EBrutto->repaint();
  // Step makes at most one transition per reading, so the old and new state together show all that
  // the reading caused.
  const int old = state_;
  Step(Weight, Stable);
  LStatusNr->setText(QString::number(old) + " -> " + QString::number(state_));
}

void TVektRampe2Kolli::ShowStatus(const std::string& Text) {
  LStatus->setText(QString::fromStdString(LanText(Text)));
  LStatus->repaint();
}

// The value is set last; its change runs the handler that updates the matching net field.
void TVektRampe2Kolli::ShowPos(TMyEdit* Edit, std::uint32_t Background, std::uint32_t TextColour,
                               double Kg) {
  Edit->SetColor(Background);
  SetRampTextColour(Edit, TextColour);
  Edit->SetFloat(Kg);
}

// Moves through at most one state per reading. As an example, crate 1 brings the ramp to 200 kg
// and is kept as w1_ = 200; crate 2 brings it to 450 and is kept as w2_ = 250. Tipping crate 1
// leaves 250, so crate 1 is registered and crate 2 takes its place with w1_ = 250. When the ramp
// is empty that crate is registered too and the cycle is back in state 1. T is the margin by which
// a reading must differ before it counts as a change of load.
void TVektRampe2Kolli::Step(double w, bool Stable) {
  const double T = kCrateThreshold;
  // Stable for more than n seconds.
  auto stableFor = [&](int n) { return Stable && StableSeconds() > n; };
  switch (state_) {
    case 1:  // ramp empty, crate 1 arriving
      ShowStatus(w >= T ? "¦Kasse1¦Box 1¦Kasse 1¦¦..." : "¦Tom¦Empty¦Tom");
      w1_ = w2_ = 0;
      ShowPos(EKgBrutto1, kRampWhite, kRampRed, w);
      // More than 4 seconds of stability keeps a crate that is still settling from being stored.
      // The stored gross is the last stable weight, and it is not read again while the crate is
      // tipped.
      if (stableFor(4) && w > T) {
        w1_ = LastStableWeight();
        state_ = 2;
      }
      break;
    case 2:  // crate 1 weighed
      ShowStatus("¦Kasse1 klar¦Box1 ready¦Kasse1 klar");
      ShowPos(EKgBrutto1, kRampWhite, kRampGreen, w1_);
      w2_ = 0;
      ShowPos(EKgBrutto2, kRampWhite, kRampBlack, 0);
      // The drop has to be tested first. A partly emptied crate still weighs more than T, so in
      // the other order the reading would go to state 3, which sends it straight back here, and
      // state 6 would not be reached until the ramp was nearly empty.
      if (w < w1_ - T)
        state_ = 6;
      else if (w > w2_ + T)
        state_ = 3;
      break;
    case 3:  // crate 2 arriving
      ShowStatus("¦Kasse2¦Box 2¦Kasse 2¦¦...");
      // The scale carries both crates, so crate 2 is what exceeds crate 1: 450 - 200 = 250 kg.
      ShowPos(EKgBrutto2, kRampWhite, kRampRed, w - w1_);
      // Less than crate 1 alone means that crate 1 is losing weight. State 2 takes the next
      // reading and decides whether it is being emptied.
      if (w < w1_ - T) {
        state_ = 2;
      } else if (stableFor(4) && w > w1_ + T) {
        w2_ = LastStableWeight() - w1_;
        EKgBrutto2->SetFloat(w2_);
        state_ = 4;
      }
      break;
    case 4:  // both crates weighed
      ShowStatus("¦Kasse1 og 2 klar¦Box1 and 2 ready¦Kasse1 og 2 klar");
      ShowPos(EKgBrutto1, kRampWhite, kRampGreen, w1_);
      ShowPos(EKgBrutto2, kRampWhite, kRampGreen, w2_);
      // Any loss beyond T from the sum of both is taken as crate 1 being tipped.
      if (w < w1_ + w2_ - T) state_ = 5;
      break;
    case 5:  // crate 1 being emptied, crate 2 waiting
      ShowStatus("¦Kasse2 ok, Kasse1 tømmes¦Box2 ok, Box1 empties¦Kasse2 ok, Kasse1 tømes");
      // With crate 2 deducted the field shows what is left in crate 1: a reading of 350 kg with
      // w2_ = 250 shows 100.
      ShowPos(EKgBrutto1, kRampYellow, kRampRed, w - w2_);
      // The weight is back, so nothing was emptied; both crates count as weighed again and no line
      // is added.
      if (w > w1_ + w2_ - T) {
        state_ = 4;
      } else if (stableFor(3) && w < w2_ + T) {
        // The net comes from the gross kept before tipping, 200 - 50 = 150 kg, not from the
        // present reading. It has to be registered before w1_ is overwritten, as crate 2 then
        // moves up to the tipper with its weight already known.
        AddWeighing(w1_ - ETara->GetFloat());
        w1_ = w2_;
        w2_ = 0;
        state_ = 2;
      }
      break;
    case 6:  // crate 1 being emptied, no crate 2
      ShowStatus("¦Kasse1 tømmes¦Box1 empties¦Kasse1 tømes");
      // State 2 has set w2_ to 0, so the whole reading is shown as the rest of crate 1.
      ShowPos(EKgBrutto1, kRampYellow, kRampRed, w - w2_);
      if (w > w1_ - T) {
        state_ = 2;
      } else if (stableFor(3) && w < T) {
        AddWeighing(w1_ - ETara->GetFloat());
        // With no second crate to move up, both weights are cleared and the ramp waits for a new
        // first crate.
        w1_ = w2_ = 0;
        state_ = 1;
      }
      break;
    default:
      state_ = 1;
      break;
  }
}

// Gives the total of the listed weighings as last taken by View1ListChanged, including those
// loaded for the delivery, and not the load now on the scale.
double TVektRampe2Kolli::GrossWeight() { return total_; }

bool TVektRampe2Kolli::HasWeight() { return View1->LineCount() > 0; }

// ---- weighings -----------------------------------------------------------------

std::int32_t TVektRampe2Kolli::NextWeighingNumber() const {
  // Collects the numbers in use and takes the first gap: 1, 2 and 4 give 3, and an empty list
  // gives 1. The number of a deleted line is therefore used again.
  std::set<std::int32_t> used;
  for (std::int32_t i = 0; i < View1->LineCount(); ++i) used.insert(View1->CellInt(i, 0));
  std::int32_t n = 1;
  while (used.count(n) != 0) ++n;
  return n;
}

void TVektRampe2Kolli::AddWeighing(double NetKg) {
  const std::int32_t number = NextWeighingNumber();
  View1->AddLine(WeighingLineText(number, NetKg), number);
  // count_ and total_ are refreshed before the event, so an owner that asks for the total already
  // gets the new crate with it.
  View1ListChanged();
  if (OnWeighingAdded) OnWeighingAdded(this, number, NetKg);
}

// The shown net stops at 0: an empty position with a tare of 50 kg would otherwise read -50.
void TVektRampe2Kolli::EKgBrutto1Change() {
  EKgNetto1->SetFloat(std::max(0.0, EKgBrutto1->GetFloat() - ETara->GetFloat()));
  EKgBrutto1->repaint();
  EKgNetto1->repaint();
}

void TVektRampe2Kolli::EKgBrutto2Change() {
  EKgNetto2->SetFloat(std::max(0.0, EKgBrutto2->GetFloat() - ETara->GetFloat()));
  EKgBrutto2->repaint();
  EKgNetto2->repaint();
}

// Count and total are taken afresh from the whole list instead of being adjusted, so they hold
// after adding, deleting and loading alike.
void TVektRampe2Kolli::View1ListChanged() {
  count_ = View1->LineCount();
  total_ = WeighingsTotalKg(View1);
  LTot->setText(QString::fromStdString(FloatText(2, total_) + " kg"));
  LAnt->setText(
      QString::fromStdString(std::to_string(count_) + " " + LanText("¦Kasser¦Boxes¦Kassar")));
}

void TVektRampe2Kolli::BtnDeleteClick() {
  // The first function gives the number of a line, the second handles a deletion. It refreshes the
  // figures first, so that the event carries the count and total of the list as it then stands.
  DeleteSelectedWeighings(
      View1, [this](std::int32_t Line) { return View1->CellInt(Line, 0); },
      [this](std::int32_t Number, bool Last) {
        View1ListChanged();
        if (OnWeighingDeleted) OnWeighingDeleted(this, Number, Last, total_, count_);
      });
}

void TVektRampe2Kolli::RampOKClick() {
  // The flag is set before the owner is told and before the form's own OK handling, so that code
  // run by either can already see how the form was left.
  leftWithOk_ = true;
  if (OnWeighingDone) OnWeighingDone(this, count_, 0, total_);
  BtnOKClick();
}

// ---- the test run ----------------------------------------------------------------
//
// Lines of the form's scale type fed one a second into the line handling,
// in groups: the empty ramp, a little noise, crate 1 (about 200 kg),
// crate 2 (about 450 kg on top), crate 1 tipped (W2 left), the ramp emptied.

bool TVektRampe2Kolli::SimulationRunning() const { return simTick_->isActive(); }

// The same button starts and stops the run. Stopping is only requested here; the next tick, at
// most about a second later, clears the queue and restores the caption.
void TVektRampe2Kolli::RampSimulateClick() {
  if (SimulationRunning()) {
    stopRequested_ = true;
    Btnsimulate->setText("Stopping");
    return;
  }
  stopRequested_ = false;
  simGroup_ = 0;
  simLines_.clear();
  simTick_->start();
}

// Queues one group and moves on to the next. After the sixth group nothing is added, which
// SimulationTick takes as the end of the run.
void TVektRampe2Kolli::QueueSimulationGroup() {
  auto* rnd = QRandomGenerator::global();
  auto load = [&](double Base, double Spread) {
    // Three unstable lines stand for the load settling, then one value is repeated seven times as
    // stable. At one line a second that has to outlast the longest wait in Step, more than 4
    // seconds.
    for (int i = 0; i < 3; ++i) simLines_.emplace_back(false, Base + rnd->bounded(Spread));
    const double value = Base + rnd->bounded(Spread);
    for (int i = 0; i < 7; ++i) simLines_.emplace_back(true, value);
  };
  switch (simGroup_++) {
    case 0:
      simLines_.emplace_back(true, 0.01);
      break;
    case 1:
      for (int i = 0; i < 2; ++i) simLines_.emplace_back(false, rnd->bounded(1.0));
      break;
    case 2:
      load(200, 10);
      break;
    case 3:
      // The figure is the load of the whole ramp: with crate 1 at 200 to 210 kg, crate 2 comes to
      // between 240 and 260.
      load(450, 10);
      break;
    case 4:
      // w2_ is known only after Step has handled the lines of the previous group. This is why the
      // groups are queued one at a time and not all at the start.
      load(w2_, 1);
      break;
    case 5:
      load(0, 1);
      break;
    default:
      break;
  }
}

void TVektRampe2Kolli::SimulationTick() {
  // An empty queue asks for the next group; if it is still empty afterwards, the run is over. A
  // requested stop skips the refill and ends in the same branch.
  if (simLines_.empty() && !stopRequested_) QueueSimulationGroup();
  if (simLines_.empty() || stopRequested_) {
    simTick_->stop();
    simLines_.clear();
    stopRequested_ = false;
    if (Btnsimulate != nullptr) Btnsimulate->setText(QString::fromStdString(simCaption_));
    return;
  }
  const auto [stable, kg] = simLines_.front();
  simLines_.pop_front();
  // A scale type of 0 or less is replaced by 1, so the test run also works before a type has been
  // set.
  const int type = ScaleType() > 0 ? ScaleType() : 1;
  FeedLine(BuildSimLine(stable, type, kg));
}

// ---------------------------------------------------------------------------
// TVektRampe2KolliSorteringsmaskin

TVektRampe2KolliSorteringsmaskin::TVektRampe2KolliSorteringsmaskin(QWidget* Owner,
                                                                   const TLeveringRecord& Delivery)
    : TVektRampe2Kolli(Owner, Delivery) {
  setObjectName("VektRampe2KolliSorteringsmaskin");
  LSorteringsMaskin =
      PlaceLabel(NamedLabel(this, "", "¦Sorteres av¦Grading by¦Sorteres av¦¦"), 450, 92);
  FKSorteringsMaskin = new TFKLookup(this);
  FKSorteringsMaskin->setObjectName("FKSorteringsMaskin");
  FKSorteringsMaskin->SetFKCode("SM");
  FKSorteringsMaskin->AllowEmptyChoise = true;
  // The field starts where the caption ends, since the width of the caption changes with the
  // language.
  FKSorteringsMaskin->setGeometry(LSorteringsMaskin->x() + LSorteringsMaskin->width() + 8, 88,
                                  180, 24);
  FKSorteringsMaskin->OnFKChanged = [this](TFKLookup*) { FKSorteringsMaskinFKChanged(); };
  AnchorAtCurrentSize(this);
}

void TVektRampe2KolliSorteringsmaskin::GetSortingMachine(std::string& Code) {
  // The choice is read from the control at the call, so the owner gets what the form shows at that
  // moment.
  Code = FKSorteringsMaskin->Text();
}

void TVektRampe2KolliSorteringsmaskin::FKSorteringsMaskinFKChanged() {
  machine_ = Utf8Left(FKSorteringsMaskin->Text(), 30);
}

// Only the record number is used; the heading with crates and estimated kg stays as the
// constructor wrote it.
void TVektRampe2KolliSorteringsmaskin::ReloadWeighings(const TLeveringRecord& Delivery) {
  LoadWeighings(Delivery.Header.RecNo);
}

// ---------------------------------------------------------------------------

void RegisterRampFormsForLayout() {
  RegisterForm(
      "TVektRampe2KolliSorteringsmaskin",
      [](QWidget* Owner) -> QWidget* {
        TLeveringRecord l;
        // The form cannot be built without a delivery, so a sample one is made up. Zeroing it
        // first leaves the record number at 0, and just the two figures shown in the heading are
        // filled in.
        std::memset(&l, 0, sizeof l);
        l.AntKasser = 12;
        l.KgEstimert = 4800;
        return new TVektRampe2KolliSorteringsmaskin(Owner, l);
      },
      "The two-crate ramp scale");
}

#include "moc_VektRampe2Kolli.cpp"
