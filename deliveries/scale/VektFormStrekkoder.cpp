/*
 * Runs a weighing cycle where several crates stand on the scale together and are taken off one by
 * one; the drop in load, less the tares, is a crate's weight. Scans and manual entries put crates
 * in the queue ViewBarCodes, and the first one queued gets the first drop. NewWeight hands each
 * reading to Step, which moves state_ through reset (1), scanning (2), full load (3), waiting for
 * a crate off (4, 5), registering (6) and finished (7), at most one move per call. RegisterCrate
 * moves a crate from the queue to View1, whose rows give the count and total sent with the events.
 */
#include "deliveries/scale/VektFormStrekkoder.h"

#include <QApplication>
#include <QClipboard>
#include <QPalette>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/KasseRecords.h"
#include "deliveries/scale/WeighingList.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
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

// Column 0 of both lists must stay the crate number: QueuedCrates, RegisterCrate and MissingCrates
// read it with CellInt(line, 0).
constexpr const char* kBarcodeQueueHeader = "JS0406¦Kasse Nr¦Box No¦¦";
constexpr const char* kBarcodeWeighedHeader = "JS0406¦Kasse¦Box¦¦\r\nIS0406Kg\r\nDS1216¦Tid¦Time¦Tid¦¦";
constexpr const char* kBarcodeCratesText = "¦kasser¦boxes¦kassar¦¦";

// Seconds a lower (or higher) load must stand stable before the cycle acts
// on it, and seconds the emptied scale must stand stable before the result
// is final.
constexpr double kBarcodeSettleSeconds = 15;
// Seconds the full load must stand stable before state 3 takes it as the start weight. The test is
// "more than", while the settle time above is met at exactly 15.
constexpr double kBarcodeLoadSeconds = 5;
constexpr double kBarcodeEmptySeconds = 10;
// A reading above this is logged and the log put on the clipboard.
constexpr double kBarcodeDebugKg = 1000;

TMyEdit* BarcodeKgEdit(QWidget* Parent, const char* Name, int x, int y, int w) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(Name);
  e->SetDataType(eReal);
  e->SetDecimals(2);
  e->SetDecimalsAuto(false);
  e->setGeometry(x, y, w, 26);
  return e;
}

// The language is set before adjustSize so that the width is measured on the caption really shown.
// A button is at least 90 wide: a measured 74 becomes 90, while 130 stays 130.
TMyBitBtn* BarcodeButton(QWidget* Parent, const char* Name, const std::string& Bokmal,
                  const std::string& English, const std::string& Nynorsk) {
  auto* b = new TMyBitBtn(Bokmal, English, Nynorsk, Parent);
  b->setObjectName(Name);
  b->SetLan(CurrentLan);
  b->adjustSize();
  b->resize(std::max(b->width(), 90), 28);
  return b;
}

}  // namespace

// ---------------------------------------------------------------------------

TVektFormStrekkoder::TVektFormStrekkoder(QWidget* Owner, const std::string& SettingsFile)
    : TVektFormBase(Owner, SettingsFile) {
  setObjectName("VektFormStrekkoder");
  SetLanCaptions("Veiing med strekkoder", "Weighing with barcodes", "Veging med strekkodar");

  // The delivery and the state.
  GroupTop = new TMyGroup("", "", "", this);
  GroupTop->setObjectName("GroupTop");
  GroupTop->setGeometry(8, 4, 884, 118);
  LLev = NamedLabel(GroupTop, "LLev", "");
  LLev->setGeometry(10, 12, 864, 24);
  LProd = NamedLabel(GroupTop, "LProd", "");
  LProd->setGeometry(10, 38, 864, 24);
  for (TMyLabel* l : {LLev, LProd}) ShowLarge(l, 16);
  LStatus = NamedLabel(GroupTop, "LStatus", "");
  ShowLarge(LStatus, 32);
  LStatus->setGeometry(10, 66, 864, 46);

  // The queue and the weights.
  GroupQueue = new TMyGroup("Kasser til veging", "Boxes to scale", "Kassar til veging", this);
  GroupQueue->setObjectName("GroupQueue");
  GroupQueue->SetLan(CurrentLan);
  GroupQueue->setGeometry(8, 128, 300, 346);
  ViewBarCodes = new TView(GroupQueue);
  ViewBarCodes->setObjectName("ViewBarCodes");
  ViewBarCodes->setGeometry(10, 20, 280, 150);
  ViewBarCodes->SetHeader(kBarcodeQueueHeader);
  EVektStart = BarcodeKgEdit(GroupQueue, "EVektStart", 110, 178, 180);
  EVektStart->SetTag(kVektEditableTag);
  // The base created EBrutto. The geometry must follow setParent, because Qt moves a reparented
  // widget to the corner of its new parent.
  EBrutto->setParent(GroupQueue);
  EBrutto->setGeometry(110, 208, 180, 40);
  ETara = BarcodeKgEdit(GroupQueue, "ETara", 110, 254, 180);
  ETara->SetTag(kVektWeightTag);
  ETaraPalle = BarcodeKgEdit(GroupQueue, "ETaraPalle", 110, 284, 180);
  EKgKasse = BarcodeKgEdit(GroupQueue, "EKgKasse", 110, 314, 180);
  // Read-only because EKgVektChange calculates it and state 6 of Step registers what it shows.
  EKgKasse->setReadOnly(true);
  PlaceLabel(NamedLabel(GroupQueue, "", "¦Start¦Start¦Start¦¦"), 10, 182);
  PlaceLabel(NamedLabel(GroupQueue, "", "¦Vekt¦Weight¦Vekt¦¦"), 10, 218);
  PlaceLabel(NamedLabel(GroupQueue, "", "¦Tara¦Tare¦Tara¦¦"), 10, 258);
  PlaceLabel(NamedLabel(GroupQueue, "", "¦Palle¦Pallet¦Pall¦¦"), 10, 288);
  PlaceLabel(NamedLabel(GroupQueue, "", "¦Kasse¦Box¦Kasse¦¦"), 10, 318);

  // The weighed crates.
  GroupWeighed = new TMyGroup("Kasser vegd", "Boxes Scaled", "Kassar vegd", this);
  GroupWeighed->setObjectName("GroupWeighed");
  GroupWeighed->SetLan(CurrentLan);
  GroupWeighed->setGeometry(316, 128, 576, 346);
  LAnt = NamedLabel(GroupWeighed, "LAnt", "");
  LAnt->setGeometry(10, 20, 180, 20);
  LTot = NamedLabel(GroupWeighed, "LTot", "");
  LTot->setGeometry(200, 20, 200, 20);
  LVegdBefore = NamedLabel(GroupWeighed, "LVegdBefore", "");
  LVegdBefore->setGeometry(10, 42, 556, 20);
  View1 = new TView(GroupWeighed);
  View1->setObjectName("View1");
  View1->setGeometry(10, 64, 556, 236);
  View1->SetHeader(kBarcodeWeighedHeader);
  auto* lMachine =
      PlaceLabel(NamedLabel(GroupWeighed, "", "¦Sorteres av¦Grading by¦Sorteres av¦¦"), 10, 314);
  FKSorteringsMaskin = new TFKLookup(GroupWeighed);
  FKSorteringsMaskin->setObjectName("FKSorteringsMaskin");
  FKSorteringsMaskin->SetFKCode("SM");
  FKSorteringsMaskin->AllowEmptyChoise = true;
  FKSorteringsMaskin->setGeometry(lMachine->x() + lMachine->width() + 8, 310, 180, 26);
  BtnDelVeging = BarcodeButton(GroupWeighed, "BtnDelVeging", "Slett", "Delete", "Slett");
  BtnDelVeging->SetLanHints("¦Slett veiing¦Delete weigting¦Slett veging¦¦");
  // Placed from its own width so that it ends at 566, the right edge of View1 (10 + 556), in every
  // language: a width of 90 gives x = 476.
  BtnDelVeging->move(566 - BtnDelVeging->width(), 309);
  BtnDelVeging->setEnabled(false);

  // Crates without a readable label.
  GroupManual = new TMyGroup("Manuell kasser", "Boxes manual", "Manuelle kassar", this);
  GroupManual->setObjectName("GroupManual");
  GroupManual->SetLan(CurrentLan);
  GroupManual->setGeometry(8, 480, 884, 60);
  auto* lCrate = PlaceLabel(NamedLabel(GroupManual, "", "¦Kasse nr¦Box no¦Kasse nr¦¦"), 10, 26);
  EKasseNr = new TMyEdit(GroupManual);
  EKasseNr->setObjectName("EKasseNr");
  EKasseNr->SetDataType(eInt);
  EKasseNr->setGeometry(lCrate->x() + lCrate->width() + 6, 22, 70, 26);
  auto* lNr = PlaceLabel(NamedLabel(GroupManual, "", "¦Leveringsnr¦Delivery No¦Leveringsnr¦¦"),
                         EKasseNr->geometry().right() + 14, 26);
  ELevNr = new TMyEdit(GroupManual);
  ELevNr->setObjectName("ELevNr");
  ELevNr->SetDataType(eInt);
  ELevNr->SetTag(kVektWeightTag);
  ELevNr->setGeometry(lNr->x() + lNr->width() + 6, 22, 90, 26);
  BtnAddBox = BarcodeButton(GroupManual, "BtnAddBox", "Legg til kasse", "Add box", "Legg til kasse");
  BtnRestart =
      BarcodeButton(GroupManual, "BtnRestart", "Start kasser på nytt", "Restart boxes", "Start kassar på nytt");
  BtnShowNotScaled = BarcodeButton(GroupManual, "BtnShowNotScaled", "Vis kasser som mangler",
                            "Show missing boxes", "Vis kassar som manglar");
  int x = ELevNr->geometry().right() + 14;
  // The captions differ in width between languages, so each button starts 6 px after the end of
  // the one before.
  for (TMyBitBtn* b : {BtnAddBox, BtnRestart, BtnShowNotScaled}) {
    b->move(x, 21);
    x += b->width() + 6;
  }

  // The base's buttons along the bottom.
  PlaceBottomRow(548, {}, 726, 812, 900);

  // Handlers.
  for (TMyEdit* e : {ETara, EVektStart, ETaraPalle, EBrutto, EKasseNr, ELevNr})
    connect(e, &QLineEdit::textChanged, this, [this] { EKgVektChange(); });
  // These are connected once all the controls exist, since the handlers read several of them at a
  // time.
  View1->OnListChanged = [this](TView*) { View1ListChanged(); };
  View1->OnListSelChanged = [this](TView*) { View1ListSelChanged(); };
  connect(BtnDelVeging, &QPushButton::clicked, this, [this] { BtnDelVegingClick(); });
  connect(BtnAddBox, &QPushButton::clicked, this, [this] { BtnAddBoxClick(); });
  connect(BtnRestart, &QPushButton::clicked, this, [this] { BtnRestartClick(); });
  connect(BtnShowNotScaled, &QPushButton::clicked, this, [this] { BtnShowNotScaledClick(); });
  if (BtnOK != nullptr) {
    // Drops the connections from the button to this form, so that a click runs only
    // StrekkoderOKClick, which reports the result and then calls the base's BtnOKClick itself.
    QObject::disconnect(BtnOK, nullptr, this, nullptr);
    connect(BtnOK, &QPushButton::clicked, this, [this] { StrekkoderOKClick(); });
  }
  if (Btnsimulate != nullptr) {
    QObject::disconnect(Btnsimulate, nullptr, this, nullptr);
    connect(Btnsimulate, &QPushButton::clicked, this, [this] { StrekkoderSimulateClick(); });
    // Stricter than the base, which offers the button above level 9.
    Btnsimulate->setVisible(CurrentUser.Level > 10);
  }
  simTimer_ = new QTimer(this);
  simTimer_->setInterval(2000);
  connect(simTimer_, &QTimer::timeout, this, [this] { SimulationTick(); });

  // Every scanned crate label comes here while the form is open.
  if (dBLevering != nullptr) {
    handlerTable_ = dBLevering;
    // The former handler is kept for the destructor to put back. It is not called while this form
    // is open, so scans reach this form alone.
    previousHandler_ = dBLevering->OnBarcode;
    dBLevering->OnBarcode = [this](TdbView&, std::int32_t Fp, const std::string&,
                                   const std::string& Extra) { CrateScanned(Fp, Extra); };
  }

  std::memset(&delivery_, 0, sizeof delivery_);
  if (dBLevering != nullptr) dBLevering->InitRecord(&delivery_);
  // Record number 0 means that no delivery is chosen yet; AddCrate then loads the delivery of the
  // first crate it is given.
  delivery_.Header.RecNo = 0;
  state_ = 1;
  startWeight_ = 0;
  totalKg_ = 0;
  earlierCount_ = 0;
  earlierKg_ = 0;
  ShowState("¦Venter på strekkode¦Waiting for barcodes¦Ventar på strekkode¦¦", false);
  View1ListChanged();
  AnchorAtCurrentSize(this);
}

TVektFormStrekkoder::~TVektFormStrekkoder() {
  // Give the barcode handler back (when it is still this form's).
  if (handlerTable_ != nullptr && handlerTable_ == dBLevering) {
    // The table is compared first because dBLevering may have been replaced or closed since the
    // constructor; the kept pointer is used only when it is still the current table.
    handlerTable_->OnBarcode = previousHandler_;
  }
}

void TVektFormStrekkoder::showEvent(QShowEvent* Event) {
  TVektFormBase::showEvent(Event);
  // Fills the label on every showing, so it also has a text when LoadDelivery has not run and
  // earlierCount_ is 0.
  ShowEarlierWeighed();
}

// ---- the delivery ------------------------------------------------------------

void TVektFormStrekkoder::LoadDelivery(const TLeveringRecord& Delivery) {
  delivery_ = Delivery;
  // A part crate counts as a whole one: 12.5 gives 13. The small subtraction keeps rounding noise
  // from adding a crate, so 12.0000000001 still gives 12.
  const double crates = std::ceil(Delivery.AntKasser - 1e-9);
  LLev->setText(QString::fromStdString(
      std::to_string(Delivery.LeveringNr) + " - " + Delivery.Undergruppe.get() + " : " +
      FloatText(0, crates) + " " + LanText(kBarcodeCratesText) + "  / " +
      FloatText(1, Delivery.KgEstimert) + " kg " + LanText("¦estimert¦estimated¦estimert¦¦")));
  LProd->setText(QString::fromStdString(std::to_string(Delivery.MedlemNr) + " " +
                                        Delivery.ProdusentNavn.get()));
  ELevNr->SetInt(Delivery.LeveringNr);
  // The unit's tare per crate.
  if (dBFK != nullptr && !TrimText(Delivery.Enhet.get()).empty()) {
    // The tare is looked up from the delivery's main group and unit. When no unit is found, or its
    // tare is not above zero, ETara keeps what it held.
    auto unit = std::make_unique<TFKRecord>();
    if (dBFK->GetSlaveCode("FI|F1", Delivery.Hovedgruppe.get(), Delivery.Enhet.get(), unit.get())) {
      const double tare = FruktEnhetInnTara(*unit);
      if (tare > 0) ETara->SetFloat(tare);
    }
  }
  // The crates weighed before this form.
  LoadDeliveryWeighings(View1, Delivery.Header.RecNo, true);
  // Must run before the two lines below, because it recalculates totalKg_ from the rows just
  // loaded and earlierKg_ is copied from that.
  View1ListChanged();
  earlierCount_ = View1->LineCount();
  earlierKg_ = totalKg_;
  ShowEarlierWeighed();
}

void TVektFormStrekkoder::ShowEarlierWeighed() {
  if (earlierCount_ == 0) {
    LVegdBefore->setText(
        QString::fromStdString(LanText("¦Ikke veid tidligere¦Not weighted before¦Ikkje vegd tidlegare¦¦")));
  } else {
    LVegdBefore->setText(QString::fromStdString(
        LanText("¦Tidligere vegd¦Earlier weighted¦Tidlegare vegd¦¦") + " " +
        std::to_string(earlierCount_) + " " + LanText(kBarcodeCratesText) + " = " +
        FloatText(1, earlierKg_) + " kg"));
  }
}

// ---- crates --------------------------------------------------------------------

std::vector<std::int32_t> TVektFormStrekkoder::QueuedCrates() const {
  // The order is that of the queue: element 0 is the crate that RegisterCrate takes next.
  std::vector<std::int32_t> out;
  for (std::int32_t i = 0; i < ViewBarCodes->LineCount(); ++i)
    out.push_back(ViewBarCodes->CellInt(i, 0));
  return out;
}

// Includes the crates LoadDelivery put in View1, not just those weighed on this form. With 4
// loaded and 2 registered the events report 6.
std::int32_t TVektFormStrekkoder::WeighedCount() const { return View1->LineCount(); }

void TVektFormStrekkoder::CrateScanned(std::int32_t DeliveryFp, const std::string& CodeTail) {
  const std::int32_t crate = TdBLevering::CrateNoFromCode(0, CodeTail);
  // In states 5 to 7 the crates of the former load are already coming off, so a scan starts a new
  // queue. In states 1 to 4 the queue is kept and the crate joins it; going back to state 2 makes
  // the cycle take a new start weight for the larger load.
  if (state_ < 1 || state_ > 4) {
    state_ = 1;
    Step(false, EBrutto->GetFloat());  // empties the queue
  } else {
    state_ = 2;
  }
  AddCrate(DeliveryFp, crate);
}

void TVektFormStrekkoder::AddCrate(std::int32_t DeliveryFp, std::int32_t CrateNo) {
  // The first crate decides the delivery. If its record can't be read, the record number stays 0
  // and a crate with a positive DeliveryFp is refused by the delivery test below.
  if (delivery_.Header.RecNo == 0 && dBLevering != nullptr && DeliveryFp > 0) {
    auto l = std::make_unique<TLeveringRecord>();
    if (dBLevering->GetRecord(DeliveryFp, l.get()) && l->Header.RecNo > 0) LoadDelivery(*l);
  }
  double kg = 0;
  std::int32_t recNo = 0;
  // Comes before the delivery test, so a crate already weighed for another delivery gets this
  // message and not the one about the wrong delivery.
  if (dBKasseVegd != nullptr && CrateNo > 0 &&
      dBKasseVegd->FindCrate(DeliveryFp, CrateNo, kg, recNo)) {
    UiBridge().MessageDlg(
        LanText("¦Kasse¦Box¦Kasse¦¦") + " " + std::to_string(CrateNo) + " " +
            LanText("¦med¦with¦med¦¦") + " " + FloatText(1, kg) + " kg " +
            LanText("¦er allerede vegd for levering¦is already weighted for delivery¦er allerede "
                    "vegd for levering¦¦") +
            " " + std::to_string(delivery_.LeveringNr),
        TMsgDlgType::Warning, mbOK);
    return;
  }
  if (DeliveryFp != delivery_.Header.RecNo) {
    // Looked up only for the message; it stays 0 when the delivery can't be read.
    std::int32_t number = 0;
    auto l = std::make_unique<TLeveringRecord>();
    if (dBLevering != nullptr && DeliveryFp > 0 && dBLevering->GetRecord(DeliveryFp, l.get()))
      number = l->LeveringNr;
    UiBridge().MessageDlg(LanText("¦Ikke samme levering¦Not the same delivery¦Ikkje samme levering¦¦") +
                              " " + std::to_string(number),
                          TMsgDlgType::Warning, mbOK);
    return;
  }
  // A label that gave no crate number is dropped without a message, though its delivery may
  // already have been loaded above.
  if (CrateNo <= 0) return;
  for (std::int32_t queued : QueuedCrates())
    if (queued == CrateNo) return;  // already queued
  state_ = 2;
  const std::int32_t line = ViewBarCodes->AddLine(std::to_string(CrateNo), CrateNo);
  ViewBarCodes->SetLineTag(line, CrateNo);
  // Shows the scanning state at once instead of at the next reading. As the queue now has a line,
  // the cycle is in state 3 afterwards.
  Step(false, 0);
}

void TVektFormStrekkoder::RegisterCrate(double NetKg) {
  // With no real net weight the crate stays first in the queue. For example, start 330, gross 300
  // and tare 30 give 0, and nothing is registered.
  if (NetKg <= 0.01 || ViewBarCodes->LineCount() == 0) return;
  const std::int32_t crate = ViewBarCodes->CellInt(0, 0);
  ViewBarCodes->DeleteLine(0);
  const std::int32_t row = View1->AddLine(WeighingLineText(crate, NetKg), crate);
  // BtnDelVegingClick finds the crate of a deleted row through this tag.
  View1->SetLineTag(row, crate);
  // Recalculates totalKg_ before the event, so a listener that asks for the total gets one with
  // this crate in it.
  View1ListChanged();
  if (OnWeighingAdded) OnWeighingAdded(this, crate, NetKg);
}

std::vector<std::int32_t> TVektFormStrekkoder::MissingCrates() const {
  // Queued and weighed crates both count as known. With 4.5 crates on the delivery, 2 queued and 1
  // and 4 weighed, the numbers 1 to 5 are checked and 3 and 5 are missing.
  std::set<std::int32_t> known;
  for (std::int32_t c : QueuedCrates()) known.insert(c);
  for (std::int32_t i = 0; i < View1->LineCount(); ++i) known.insert(View1->CellInt(i, 0));
  std::vector<std::int32_t> missing;
  const auto crates = static_cast<std::int32_t>(std::ceil(delivery_.AntKasser - 1e-9));
  for (std::int32_t c = 1; c <= crates; ++c)
    if (known.count(c) == 0) missing.push_back(c);
  return missing;
}

// ---- the cycle -------------------------------------------------------------------

double TVektFormStrekkoder::TimerSeconds() const {
  // The line handling restarts the timer whenever the reading becomes
  // stable again; the cycle restarts it at some transitions.
  return Now() - std::max(timerStart_, StableSince());
}

// TimerSeconds counts from the later of this moment and the moment the reading became stable:
// restarted at 100 and stable since 112, it gives 8 at 120.
void TVektFormStrekkoder::RestartTimer() { timerStart_ = Now(); }

void TVektFormStrekkoder::ShowState(const std::string& Text, bool Green) {
  LStatus->setText(QString::fromStdString(LanText(Text)));
  QPalette p = LStatus->palette();
  p.setColor(QPalette::WindowText, Green ? QColor(0, 128, 0) : QColor(255, 0, 0));
  LStatus->setPalette(p);
}

// Runs nothing itself; the state is acted on at the next Step, where a value outside 1 to 7 leads
// to the reset.
void TVektFormStrekkoder::SetState(int State) { state_ = State; }

void TVektFormStrekkoder::Step(bool Stable, double w) {
  const double T = ETara->GetFloat();
  const auto n = static_cast<double>(ViewBarCodes->LineCount());
  // One case runs per call, so a new state is first acted on at the next reading. A state that
  // waits for a stable load is left only by a stable reading.
  switch (state_) {
    case 1:
      ShowState("RESET", false);
      ViewBarCodes->ClearLines();
      // With a delivery chosen, its weighed crates stay listed through a reset. The labels are
      // cleared after the rows, since a list change reported by the view would write them again.
      if (delivery_.Header.RecNo == 0) {
        View1->ClearLines();
        LAnt->clear();
        LTot->clear();
      }
      state_ = 2;
      break;
    case 2:
      ShowState("¦LESER INN STREKKODER¦READING BARCODES¦LES INN STREKKODAR¦¦", true);
      if (ViewBarCodes->LineCount() > 0) state_ = 3;
      break;
    case 3:
      ShowState("¦VENTER PÅ STABIL MAKSVEKT¦WATING FOR STABLE MAX WEIGHT¦VENTAR PÅ STABIL MAKSVEKT¦¦",
                false);
      // The load must exceed the tare of all the queued crates: 3 crates of 30 kg need more than
      // 90 kg. This keeps an empty or half-loaded scale from giving the start weight.
      if (Stable && w > n * T && TimerSeconds() > kBarcodeLoadSeconds) {
        RestartTimer();
        startWeight_ = w;
        EVektStart->SetFloat(w);
        state_ = 4;
      }
      break;
    case 4:
    case 5: {
      ShowState("¦VENTER KASSE AV¦WATING FOR BOX OFF¦VENTAR PÅ KASSE AV¦¦", false);
      // While the load moves, the plain prompt stays and no seconds are shown.
      if (!Stable) break;
      const double c = TimerSeconds();
      const std::string seconds = FloatText(0, c) + "/15";
      // With start 700 and tare 30, a load above 760 means more was put on and one below 670 that
      // a crate came off. Anything between is ignored as no change of a whole crate.
      if (w > startWeight_ + 2 * T) {  // more was put on
        if (c >= kBarcodeSettleSeconds) {
          // Back to state 3 so that the heavier load becomes the new start weight; otherwise the
          // next drop would be measured from the old one.
          state_ = 3;
          break;
        }
        ShowState("¦VENTER KASSE AV, KG STIGER¦WATING FOR BOX OFF¦VENTAR PÅ KASSE AV, KG UP¦¦ " +
                      seconds,
                  false);
      } else if (w < startWeight_ - T) {  // a crate came off
        if (c >= kBarcodeSettleSeconds) {
          RestartTimer();
          state_ = 6;
          break;
        }
        ShowState("¦KASSE AV, VENTER¦BOX OFF, WAITING¦KASSE AV, VENTAR¦¦ " + seconds, false);
      }
      break;
    }
    case 6:
      ShowState("¦KASSE VEGD¦BOX OFF¦KASSE VEGD¦¦", false);
      // Must come before EVektStart is set: that edit feeds EKgKasse, which would then show the
      // new load less itself and the tares, and nothing would be registered.
      RegisterCrate(EKgKasse->GetFloat());
      startWeight_ = w;
      EVektStart->SetFloat(w);
      // The remaining load is the start weight for the next crate. A load lighter than one tare
      // means the scale is empty, so with tare 30 and 12 kg left the cycle ends even if crates are
      // still queued.
      if (ViewBarCodes->LineCount() > 0 && w >= T) {
        state_ = 5;
      } else {
        RestartTimer();
        state_ = 7;
      }
      break;
    case 7:
      ShowState("¦FERDIG¦FINISHED¦FERDIG¦¦ !!", true);
      if (Stable && TimerSeconds() > kBarcodeEmptySeconds) {
        // Mode 2 is sent once, when the scale has stood stable for over 10 seconds. Until then
        // mode 1 goes out at each reading, so a listener must accept the same result repeatedly.
        if (OnWeighingDone) OnWeighingDone(this, WeighedCount(), 2, totalKg_);
        state_ = 1;
      } else if (OnWeighingDone) {
        OnWeighingDone(this, WeighedCount(), 1, totalKg_);
      }
      break;
    default:
      state_ = 1;
      break;
  }
}

void TVektFormStrekkoder::NewWeight(double Weight, bool Stable) {
  // The base must come first: it writes the reading to EBrutto, whose change makes EKgVektChange
  // update EKgKasse, and state 6 of Step registers that value.
  TVektFormBase::NewWeight(Weight, Stable);
  if (Weight > kBarcodeDebugKg) {
    // LogText holds received lines only while logging is on, so the raw line is noted here as
    // well. The reading still goes on to Step.
    debugLog_ += DateTimeText(false, NowDateTime()) + " Kg decoded = " + FloatText(2, Weight) +
                 ", CommStr = " + LastRawLine() + "\r\n";
    if (QClipboard* clip = QApplication::clipboard())
      clip->setText(QString::fromStdString(LogText() + debugLog_));
    setWindowTitle("KG OVER 1000, DEBUG INFO IN CLIPBOARD");
  }
  Step(Stable, Weight);
}

void TVektFormStrekkoder::GetSortingMachine(std::string& Code) {
  Code = FKSorteringsMaskin->Text();
}

// ---- handlers ----------------------------------------------------------------------

void TVektFormStrekkoder::BtnAddBoxClick() {
  const std::int32_t number = ELevNr->GetInt();
  std::int32_t fp = 0;
  if (dBLevering != nullptr && number > 0) {
    const std::int32_t today = TodayDayNumber();
    // Widens the search step by step so that the most recent period with a match wins: a delivery
    // 120 days old is missed at 90 and found at 180.
    for (std::int32_t days : {90, 180, 360}) {
      std::int32_t count = 0;
      fp = dBLevering->FindLeveringByNr(0, number, today - days, today, count);
      if (fp > 0) break;
    }
  }
  if (fp > 0 && EKasseNr->GetInt() > 0) {
    AddCrate(fp, EKasseNr->GetInt());
    // Emptied even when AddCrate refused the crate; the delivery number stays for the next entry.
    EKasseNr->clear();
  }
  // Back to scanning whether or not a crate was added; the next Step goes on to state 3 if the
  // queue has lines.
  state_ = 2;
}

void TVektFormStrekkoder::BtnRestartClick() {
  state_ = 1;
  // Empties the queue at once, without waiting for a reading, and leaves the cycle in state 2.
  Step(false, 0);
}

void TVektFormStrekkoder::EKgVektChange() {
  // Start 700, gross 350, tare 30 and pallet 20 give 300 kg. Before a crate comes off the result
  // is zero or less with normal tares, which RegisterCrate ignores.
  EKgKasse->SetFloat(EVektStart->GetFloat() - EBrutto->GetFloat() - ETara->GetFloat() -
                     ETaraPalle->GetFloat());
}

void TVektFormStrekkoder::View1ListChanged() {
  // Summed anew from the rows instead of kept as a running sum, so loading, registering and
  // deleting all give the right total.
  totalKg_ = WeighingsTotalKg(View1);
  LAnt->setText(QString::fromStdString(std::to_string(View1->LineCount()) + " " +
                                       LanText("¦kasser¦boxes¦¦")));
  LTot->setText(QString::fromStdString(FloatText(2, totalKg_) + " kg"));
}

void TVektFormStrekkoder::View1ListSelChanged() {
  BtnDelVeging->setEnabled(View1->SelectedCount() > 0);
}

void TVektFormStrekkoder::BtnDelVegingClick() {
  const bool deleted = DeleteSelectedWeighings(
      View1, [this](std::int32_t Line) { return View1->LineTag(Line); },
      [this](std::int32_t Crate, bool Last) {
        // The total is renewed before the event, which therefore reports the count and kg without
        // the deleted crate.
        View1ListChanged();
        if (OnWeighingDeleted) OnWeighingDeleted(this, Crate, Last, totalKg_, WeighedCount());
      });
  if (deleted) View1ListSelChanged();
}

void TVektFormStrekkoder::BtnShowNotScaledClick() {
  const std::vector<std::int32_t> missing = MissingCrates();
  if (missing.empty()) {
    UiBridge().MessageDlg(LanText("¦Alle kasser er veid eller klar til veiing¦All boxes weighted or "
                                  "ready to be weighted¦Alle kassar vegd eller klar til veging¦¦"),
                          TMsgDlgType::Information, mbOK);
    return;
  }
  std::string text = LanText("¦Kasser som mangler¦Boxes missing¦Kassar som manglar¦¦") + ":\r\n\r\n";
  for (std::int32_t c : missing) text += std::to_string(c) + "\r\n";
  UiBridge().MessageDlg(text, TMsgDlgType::Information, mbOK);
}

void TVektFormStrekkoder::StrekkoderOKClick() {
  // Reported before BtnOKClick, because that call sets the modal result or closes the form. Mode 1
  // is the same as the interim reports of state 7.
  if (OnWeighingDone) OnWeighingDone(this, WeighedCount(), 1, totalKg_);
  BtnOKClick();
}

// The test run: the queued crates registered one by one, every 2 seconds,
// each with its crate number + 300 kg.
void TVektFormStrekkoder::StrekkoderSimulateClick() {
  if (ViewBarCodes->LineCount() == 0) return;
  // The first crate is registered at once and the timer is started only for the rest: with 5 and 8
  // queued, 305 kg comes now and 308 kg two seconds later.
  SimulationTick();
  if (ViewBarCodes->LineCount() > 0) simTimer_->start();
}

void TVektFormStrekkoder::SimulationTick() {
  // The queue can be emptied between two ticks, for instance by the restart button.
  if (ViewBarCodes->LineCount() == 0) {
    simTimer_->stop();
    return;
  }
  // Goes past Step and the weight edits but through the normal registration, so OnWeighingAdded
  // fires as for a real crate.
  RegisterCrate(ViewBarCodes->CellInt(0, 0) + 300.0);
  if (ViewBarCodes->LineCount() == 0) simTimer_->stop();
}

// ---------------------------------------------------------------------------

void RegisterStrekkoderFormsForLayout() {
  // Only the factory is handed over here; a form exists first when it is called, and it then holds
  // the barcode handler until it is destroyed.
  RegisterForm(
      "TVektFormStrekkoder",
      [](QWidget* Owner) -> QWidget* { return new TVektFormStrekkoder(Owner, ""); },
      "Crate weighing with barcodes");
}

#include "moc_VektFormStrekkoder.cpp"
