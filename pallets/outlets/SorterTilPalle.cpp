/*
 * Polls a grading machine's status and turns the kg at the chosen outlets into crate counts and
 * pallet lines for each position. The last answer stays in reply_, which supplies kg, outlet names
 * and batch data. When the delivery number changes, the old batch is closed from reply_ before the
 * new answer replaces it and the new fruit's plan is loaded. KgTalt holds the kg behind the shown
 * count, KgRegistrert the kg already moved to saved pallets; what the outlets hold beyond both is
 * still to be counted. Registering a pallet opens an edit form whose callbacks lower the count.
 */
#include "pallets/outlets/SorterTilPalle.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "foundation/lib/Clock.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/edit/PalleEdit.h"
#include "products/MyVare.h"
#include "products/ProductScreens.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/products/VareRecord.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "records/sorting/SorteringRecord.h"
#include "sorting/MySortering.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/Felles1.h"

namespace {

// The poll's timer in the program: a QTimer on the user-interface thread.
class TQtPollTimer : public TOutletPollTimer {
 public:
  // The QTimer is a child of Parent, which deletes it, while this wrapper is owned separately. The
  // QPointer turns null when the QTimer goes, so the methods below then do nothing or report an
  // idle timer.
  TQtPollTimer(QObject* Parent, int Ms) : timer_(new QTimer(Parent)) {
    timer_->setInterval(Ms);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
      if (OnTick) OnTick();
    });
  }
  void Start() override {
    if (timer_) timer_->start();
  }
  void Stop() override {
    if (timer_) timer_->stop();
  }
  bool Active() const override { return timer_ && timer_->isActive(); }
  int Interval() const override { return timer_ ? timer_->interval() : 0; }

 private:
  QPointer<QTimer> timer_;
};

const char* const kOutletNoItem = "(¦Velg vare¦Select Item¦¦)";
const char* const kOutletNoBox = "¦Ingen kasse¦No box¦Ingen kasse¦¦";

std::string OutletKey(int Position, const std::string& Rest) {
  return "Palle" + std::to_string(Position) + "_" + Rest;
}

}  // namespace

// The poll timer can be handed in; without one the window makes its own on a QTimer. Either way
// the window owns it and ticks run Timer1Timer.
TSorterTilPalle::TSorterTilPalle(QWidget* Owner, std::unique_ptr<TOutletPollTimer> Timer)
    : TMyOverlappedForm(Owner), timer_(std::move(Timer)) {
  setObjectName("SorterTilPalle");
  SetLanCaptions("Bygg paller fra sortering", "Build pallets from sorting", "Bygg pallar frå sortering");
  if (!timer_) timer_ = std::make_unique<TQtPollTimer>(this, PollMs);
  timer_->OnTick = [this] { Timer1Timer(); };

  auto* main = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  FKMaskin = new TFKLookup(this);
  FKMaskin->setObjectName("FKMaskin");
  FKMaskin->SetFKCode("SM");
  FKMaskin->setMinimumWidth(160);
  AddCaptioned(top, "¦Sorteringsmaskin vegekø¦Grading machine queue¦Sorteringsmaskin vegekø¦¦",
               FKMaskin, "MyLabelSortName");
  LMedlem = NamedLabel(this, "LMedlem", "", "", "");
  LMedlem->setMinimumWidth(300);
  top->addSpacing(12);
  top->addWidget(LMedlem, 1);
  main->addLayout(top);
  ProgressBarLevering = new QProgressBar(this);
  ProgressBarLevering->setObjectName("ProgressBarLevering");
  ProgressBarLevering->setTextVisible(false);
  ProgressBarLevering->setMaximumHeight(12);
  main->addWidget(ProgressBarLevering);

  auto* positions = new QHBoxLayout();
  for (int n = 1; n <= OutletPositions; ++n) {
    TPosition& p = Pos(n);
    const std::string s = std::to_string(n);
    p.Panel = new QGroupBox(this);
    p.Panel->setObjectName(QString::fromStdString("Panel" + s));
    p.Panel->setTitle(QString::fromStdString(LanText("¦Palle¦Pallet¦Palle¦¦") + " " + s));
    auto* grid = new QGridLayout(p.Panel);
    p.Vare = NamedEdit(p.Panel, "Vare" + s, 170);
    p.Vare->setToolTip(QString::fromStdString(LanText("¦Velg vare¦Select item¦Vel vare¦¦")));
    ClickToChoose(p.Vare, [this, n] { VareClick(n); });
    grid->addWidget(p.Vare, 0, 0, 1, 2);
    for (int k = 0; k < OutletsPerPosition; ++k) {
      auto* c = new TOutletCombo(p.Panel);
      c->setObjectName(QString::fromStdString("Combo" + s + std::to_string(k + 1)));
      c->setMinimumWidth(120);
      // The list is rebuilt each time it opens, so it shows the price groups of the latest poll.
      c->OnDropDown = [this, c] { FillOutletCombo(c); };
      p.Combo[static_cast<std::size_t>(k)] = c;
      AddCaptioned(grid, 1 + k, 0,
                   LanText("¦Utgang¦Outlet¦Utgang¦¦") + " " + std::to_string(k + 1), c);
    }
    p.EKasser = NamedEdit(p.Panel, "EKasser" + s, 60, eInt);
    p.EKasser->SetAllowNegative(false);
    p.EKasser->SetInt(0);
    // Qt emits textEdited for the user's typing and not for text set by the program. Methods that
    // set the count themselves must therefore also set KgTalt and the bar colour.
    connect(p.EKasser, &QLineEdit::textEdited, this, [this, n] { EKasserChange(n); });
    AddCaptioned(grid, 4, 0, "¦Kasser¦Crates¦Kassar¦¦", p.EKasser);
    p.LPalleInfo = NamedLabel(p.Panel, "LPalleInfo" + s, kOutletNoBox);
    grid->addWidget(p.LPalleInfo, 5, 0, 1, 2);
    p.LPalleTop = NamedLabel(p.Panel, "LPalleTop" + s, "", "", "");
    p.ProgressBar = new QProgressBar(p.Panel);
    p.ProgressBar->setObjectName(QString::fromStdString("ProgressBar" + s));
    p.ProgressBar->setOrientation(Qt::Vertical);
    p.ProgressBar->setTextVisible(false);
    // A maximum of 0 stands for a position without an item; OutletPalletFull does not call such a
    // pallet full.
    p.ProgressBar->setRange(0, 0);
    p.ProgressBar->setMinimumHeight(80);
    grid->addWidget(p.LPalleTop, 6, 0);
    grid->addWidget(p.ProgressBar, 6, 1, Qt::AlignLeft);
    p.BtnNewPallet = NamedButton(p.Panel, "BtnNewPallet" + s, "Registrer palle", "Register pallet",
                                 "Registrer palle");
    SetTagOf(p.BtnNewPallet, n);
    connect(p.BtnNewPallet, &QPushButton::clicked, this, [this, n] { BtnNewPalletClick(n); });
    grid->addWidget(p.BtnNewPallet, 7, 0, 1, 2);
    positions->addWidget(p.Panel);
    if (dBPalle) dBPalle->InitRecord(&p.OpenPallet);
    // Record number 0 means no pallet is open for the position; WritePalletLine then creates one.
    p.OpenPallet.Header.RecNo = 0;
    SetPositionItem(n, nullptr);
  }
  main->addLayout(positions);

  LoadMachineSetting();
  // Connected after LoadMachineSetting, so that filling the field from the file cannot write the
  // file again.
  FKMaskin->OnFKChanged = [this](TFKLookup*) {
    machine_ = Utf8Left(TrimText(FKMaskin->Text()), 30);
    SaveMachineSetting();
  };
  // Started last, since a tick reads the machine field and the controls of all positions.
  timer_->Start();
}

TSorterTilPalle::~TSorterTilPalle() {
  // The tick holds a plain pointer to this window, so it is stopped and detached before the
  // members are destroyed.
  if (timer_) {
    timer_->Stop();
    timer_->OnTick = nullptr;
  }
}

std::int32_t TSorterTilPalle::Count(int Position) const { return Pos(Position).EKasser->GetInt(); }

// Entry 0 of a combo is blank and entry j is exit j, so the index is the exit number itself. An
// unfilled combo reports -1, which becomes 0, no outlet.
TOutletChoice TSorterTilPalle::Outlets(int Position) const {
  TOutletChoice out{};
  for (int k = 0; k < OutletsPerPosition; ++k)
    out[static_cast<std::size_t>(k)] =
        std::max(0, Pos(Position).Combo[static_cast<std::size_t>(k)]->currentIndex());
  return out;
}

// ---------------------------------------------------------------------------
// Settings

std::string TSorterTilPalle::MachineSettingsPath() { return SettingsFolder + MachineSettingsFile; }

std::string TSorterTilPalle::OutletSettingsPath(const std::string& MainGroup,
                                                const std::string& SubGroup) {
  const std::string name = OutletPlanFileName(MainGroup, SubGroup);
  // An empty path means that a group is blank and no plan exists; loading and saving both stop on
  // it.
  return name.empty() ? std::string() : SettingsFolder + name;
}

void TSorterTilPalle::LoadMachineSetting() {
  TIniFile ini(MachineSettingsPath());
  machine_ = Utf8Left(TrimText(ini.GetStr("MachineQueueName", "")), 30);
  FKMaskin->SetItem(machine_);
}

void TSorterTilPalle::SaveMachineSetting() {
  TIniFile ini(MachineSettingsPath());
  ini.PutStr("MachineQueueName", machine_);
}

void TSorterTilPalle::LoadOutletSettings(const std::string& MainGroup, const std::string& SubGroup) {
  const std::string file = OutletSettingsPath(MainGroup, SubGroup);
  // Without a file name the positions keep the items and outlets they have.
  if (file.empty()) return;
  TIniFile ini(file);
  loading_ = true;
  for (int n = 1; n <= OutletPositions; ++n) {
    TPosition& p = Pos(n);
    const std::int32_t fp = ini.GetInt(OutletKey(n, "Varefp"), 0);
    auto item = std::make_unique<TVareRecord>();
    // The plan stores just the item's record number, so name, kg per unit and crates per pallet
    // come fresh from the item table. An item that can no longer be read leaves the position
    // without one.
    if (fp >= 1 && dBVare && dBVare->GetRecord(fp, item.get()))
      SetPositionItem(n, item.get());
    else
      SetPositionItem(n, nullptr);
    for (int k = 0; k < OutletsPerPosition; ++k) {
      TOutletCombo* c = p.Combo[static_cast<std::size_t>(k)];
      // The entries must exist before one can be renamed and chosen below. FillOutletCombo takes
      // its names from reply_, so the caller sets reply_ first.
      FillOutletCombo(c);
      const std::string idx = "Utgang" + std::to_string(k + 1);
      const std::int32_t outlet = ini.GetInt(OutletKey(n, idx + "Idx"), 0);
      const std::string name = ini.GetStr(OutletKey(n, idx + "Name"), "");
      if (outlet >= 1 && outlet <= GradingStatusExits) {
        // The stored text replaces the label of the chosen entry until the list is next filled. An
        // outlet number outside 1 to GradingStatusExits selects the blank entry instead.
        c->setItemText(outlet, QString::fromStdString(name));
        c->setCurrentIndex(outlet);
      } else {
        c->setCurrentIndex(0);
      }
    }
  }
  loading_ = false;
}

void TSorterTilPalle::SaveOutletSettings(const std::string& MainGroup, const std::string& SubGroup) {
  const std::string file = OutletSettingsPath(MainGroup, SubGroup);
  if (file.empty()) return;
  TIniFile ini(file);
  for (int n = 1; n <= OutletPositions; ++n) {
    const TPosition& p = Pos(n);
    ini.PutInt(OutletKey(n, "Varefp"), p.VareFp);
    for (int k = 0; k < OutletsPerPosition; ++k) {
      const TOutletCombo* c = p.Combo[static_cast<std::size_t>(k)];
      const std::string idx = "Utgang" + std::to_string(k + 1);
      ini.PutInt(OutletKey(n, idx + "Idx"), std::max(0, c->currentIndex()));
      // The whole label is stored, number and price group together as in "5: A", and goes back
      // unchanged on loading.
      ini.PutStr(OutletKey(n, idx + "Name"), c->currentText().toStdString());
    }
  }
}

void TSorterTilPalle::FillOutletCombo(TOutletCombo* Combo) {
  // Clearing the list loses the selection, so the index is remembered and set again; signals are
  // blocked meanwhile to hide the passing change. The selection follows the exit number, even if
  // the price group at that exit has changed.
  const int chosen = Combo->currentIndex();
  const QSignalBlocker block(Combo);
  Combo->clear();
  Combo->addItem(QString());
  for (int j = 1; j <= GradingStatusExits; ++j)
    Combo->addItem(QString::fromStdString(std::to_string(j) + ": " +
                                          reply_.Utgang[j - 1].PrisGruppe.get()));
  Combo->setCurrentIndex(std::max(0, chosen));
}

// ---------------------------------------------------------------------------
// Items

void TSorterTilPalle::SetPositionItem(int Position, const TVareRecord* Item) {
  TPosition& p = Pos(Position);
  // No item means no kg per unit, and with that OutletCountsCrate counts nothing. The crate count
  // itself is left alone here, both when an item is removed and when one is set.
  if (Item == nullptr) {
    p.VareFp = 0;
    p.VareNavn.clear();
    p.KgPrEnhet = 0;
    p.AntPrPalle = 0;
    p.TransportTemp = 0;
    p.Enhet.clear();
    p.Emballasje.clear();
    p.Vare->SetStr(LanText(kOutletNoItem));
    p.LPalleInfo->SetLanCaptions(kOutletNoBox);
    p.LPalleInfo->SetLan(CurrentLan);
    p.LPalleTop->setText(QString());
    p.ProgressBar->setRange(0, 0);
    return;
  }
  p.VareFp = Item->Header.RecNo;
  p.VareNavn = Utf8Left(Item->Navn.get(), 40);
  p.KgPrEnhet = Item->KgPrEnhet;
  p.AntPrPalle = Item->AntPrPalle;
  p.TransportTemp = Item->Temperatur;
  p.Enhet = Utf8Left(Item->Enhet.get(), 20);
  p.Emballasje = Item->Emballasje.get();
  p.Vare->SetStr(p.VareNavn);
  const std::string info = FloatText(1, p.KgPrEnhet) + " kg - " + p.Emballasje;
  p.LPalleInfo->SetLanCaptions("¦" + info + "¦" + info + "¦" + info + "¦¦");
  p.LPalleInfo->SetLan(CurrentLan);
  p.LPalleTop->setText(QString::number(p.AntPrPalle));
  // The bar's maximum is the number of crates on a full pallet. It is set before ColourBar, which
  // compares the shown count with it: 40 crates already counted and an item with 40 per pallet
  // turn the bar red at once.
  p.ProgressBar->setRange(0, std::max(0, p.AntPrPalle));
  p.ProgressBar->setValue(0);
  ColourBar(Position);
}

void TSorterTilPalle::VareClick(int Position) {
  std::int32_t fp = Pos(Position).VareFp;
  // The search starts in the groups of the item chosen last, at whichever position that was.
  // Result 3 removes the item; other results that are not mrOk change nothing.
  const std::int32_t result = SearchVareWithClear(this, "|" + searchMain_ + "|" + searchSub_, fp);
  if (result == mrOk && fp > 0 && dBVare) {
    auto item = std::make_unique<TVareRecord>();
    if (dBVare->GetRecord(fp, item.get())) {
      SetPositionItem(Position, item.get());
      searchMain_ = TrimText(item->HovedGruppe.get());
      searchSub_ = TrimText(item->UnderGruppe.get());
    }
  } else if (result == 3) {
    SetPositionItem(Position, nullptr);
  }
}

void TSorterTilPalle::EKasserChange(int Position) {
  TPosition& p = Pos(Position);
  // While the field holds no number, for instance when it is emptied before retyping, the earlier
  // KgTalt stays in force.
  if (!p.EKasser->HoldsNumber()) return;
  // A typed count becomes the new starting point: 12 crates of 10 kg give KgTalt 120, and the next
  // crate is counted when the position's kg pass 130.
  p.KgTalt = p.EKasser->GetInt() * p.KgPrEnhet;
  ColourBar(Position);
}

// ---------------------------------------------------------------------------
// The poll

void TSorterTilPalle::Timer1Timer() {
  // No tick can come in while this one is being handled. The restart sits in a destructor so that
  // every return below, the failed query included, starts the timer again.
  timer_->Stop();
  struct TRestart {
    TOutletPollTimer* t;
    ~TRestart() { t->Start(); }
  } restart{timer_.get()};

  auto request = std::make_unique<TGradingStatus>();
  // The same buffer carries the question out and the answer back. It is zeroed first, so that
  // apart from the machine name no stray memory is sent.
  std::memset(request.get(), 0, sizeof *request);
  request->Maskin.set(Utf8Left(TrimText(FKMaskin->Text()), 30));
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  // Without a database link or an answer, reply_ and the counts stay as they are and the next tick
  // tries again.
  if (dBLink == nullptr || dBSortering == nullptr || dBSortering->TableNo <= 0 ||
      !dBLink->QueryDatabase2(dBSortering->TableNo, SorteringFn::GradingStatus, i1, i2, text,
                              request.get(), sizeof *request))
    return;
  const TGradingStatus& r = *request;

  // Going from no delivery to 17 just loads the plan; going from 17 to 18 first closes 17 and then
  // loads. A delivery number of 0 or less never enters this block.
  if (r.LeveringNr != lastLevNr_ && r.LeveringNr > 0) {
    if (lastLevNr_ > 0) {
      for (int n = 1; n <= OutletPositions; ++n) {
        TPosition& p = Pos(n);
        if (p.VareFp <= 0) continue;
        // Every whole crate the last batch's kg still owe is counted
        // before its line is written.
        const double kg = OutletPositionKg(reply_, Outlets(n)) - p.KgRegistrert;
        const std::int32_t owed = OutletCratesOwed(kg, p.KgTalt, p.KgPrEnhet);
        if (owed > 0) ShowCount(n, p.EKasser->GetInt() + owed);
        // Must run before reply_ is replaced, because the line takes its batch, delivery and
        // member data from there.
        if (p.EKasser->GetInt() > 0) WritePalletLine(n, lastSub_);
      }
      // All positions start the new batch from zero, also those without an item. The open pallet
      // is kept, so lines of several deliveries can end up on the same pallet.
      for (int n = 1; n <= OutletPositions; ++n) {
        TPosition& p = Pos(n);
        p.KgTalt = 0;
        p.KgRegistrert = 0;
        p.EKasser->SetStr("0");
        if (p.ProgressBar->maximum() > 0) p.ProgressBar->setValue(0);
        ColourBar(n);
      }
      // Stored under the old fruit's groups while the combos and items still show its plan;
      // loading the new plan overwrites them.
      SaveOutletSettings(lastMain_, lastSub_);
    }
    // Set ahead of the loading, which fills the outlet lists from reply_.
    reply_ = r;
    LoadOutletSettings(r.Hovedgruppe.get(), r.Undergruppe.get());
  }

  reply_ = r;
  // Remembered for the next tick, which needs the old number to see a change and the old groups to
  // save the plan.
  lastLevNr_ = r.LeveringNr;
  lastMain_ = r.Hovedgruppe.get();
  lastSub_ = r.Undergruppe.get();

  const QString line = QString::fromStdString(std::to_string(r.MedlemNr) + " " + r.Tekst1.get() +
                                              " " + r.Tekst2.get() + " - " + r.Undergruppe.get());
  if (LMedlem->text() != line) LMedlem->setText(line);
  ProgressBarLevering->setMaximum(std::max(0, r.ProgressMax));
  // The upper bound is kept at 0 or more because std::clamp requires it not to be below the lower
  // one.
  ProgressBarLevering->setValue(std::clamp(r.ProgressPos, 0, std::max(0, r.ProgressMax)));

  for (int n = 1; n <= OutletPositions; ++n) CountCrates(n);
}

void TSorterTilPalle::CountCrates(int Position) {
  TPosition& p = Pos(Position);
  if (p.VareFp <= 0) return;
  // The outlets' kg still include crates that went out on saved pallets, so those are taken off
  // before comparing.
  const double kg = OutletPositionKg(reply_, Outlets(Position)) - p.KgRegistrert;
  if (!OutletCountsCrate(kg, p.KgTalt, p.KgPrEnhet)) return;
  // One crate a poll.
  const std::int32_t count = p.EKasser->GetInt() + 1;
  p.EKasser->SetInt(count);
  // Computed from the count instead of added up, so KgTalt keeps in step with the number shown,
  // including one the user typed.
  p.KgTalt = count * p.KgPrEnhet;
  // The value stops one short of the maximum: with 40 crates per pallet the bar stays at 39 when
  // crate 40 is counted, and the full pallet shows by its colour.
  if (p.ProgressBar->value() < p.ProgressBar->maximum() - 1)
    p.ProgressBar->setValue(p.ProgressBar->value() + 1);
  // A count past the pallet size stretches the bar: crate 41 makes the maximum 41, count and
  // maximum are equal again and the bar stays red.
  if (count > p.ProgressBar->maximum()) p.ProgressBar->setMaximum(count);
  ColourBar(Position);
}

void TSorterTilPalle::ShowCount(int Position, std::int32_t Count) {
  // Jumps to a count several crates higher when a batch is closed. The bar's value is not moved,
  // since the caller resets it right after.
  TPosition& p = Pos(Position);
  p.EKasser->SetInt(Count);
  p.KgTalt = Count * p.KgPrEnhet;
  if (Count > p.ProgressBar->maximum()) p.ProgressBar->setMaximum(Count);
  ColourBar(Position);
}

void TSorterTilPalle::ColourBar(int Position) {
  TPosition& p = Pos(Position);
  // Depends on both count and maximum, so it has to be called after either changes.
  const bool full = OutletPalletFull(p.EKasser->GetInt(), p.ProgressBar->maximum());
  p.ProgressBar->setProperty("full", full);
  p.ProgressBar->setStyleSheet(full ? "QProgressBar::chunk { background: red; }"
                                    : "QProgressBar::chunk { background: blue; }");
}

// ---------------------------------------------------------------------------
// Pallets

bool TSorterTilPalle::WritePalletLine(int Position, const std::string& SubGroup) {
  TPosition& p = Pos(Position);
  if (dBPalle == nullptr || dBPalleItem == nullptr) return false;
  // The first line creates the pallet and later lines reuse its number, until BtnNewPalletClick
  // empties OpenPallet. A pallet written without getting a record number counts as failed, as the
  // line would have nothing to point to.
  if (p.OpenPallet.Header.RecNo <= 0) {
    auto pallet = std::make_unique<TPalleRecord>();
    dBPalle->InitRecord(pallet.get());
    pallet->DatoLaget = NowDateTime();
    pallet->LagetAv.set(Utf8Left(CurrentUser.Name.get(), 20));
    if (!dBPalle->WriteRecord(pallet.get()) || pallet->Header.RecNo <= 0) return false;
    p.OpenPallet = *pallet;
  }
  auto line = std::make_unique<TPalleItemRecord>();
  dBPalleItem->InitRecord(line.get());
  line->PalleFp = p.OpenPallet.Header.RecNo;
  line->VareFp = p.VareFp;
  // Takes the count as shown; lowering or resetting it is left to the callers.
  line->Antall = p.EKasser->GetInt();
  line->VareNavn.set(Utf8Left(p.VareNavn, 40));
  line->Enhet.set(Utf8Left(p.Enhet, 16));
  line->KgPrEnhet = p.KgPrEnhet;
  line->Parti.set(Utf8Left(reply_.BatchNr.get(), 10));
  line->LevFp = reply_.LeveringFp;
  line->LevNr = reply_.LeveringNr;
  // Given by the caller, as lastSub_ in both calls, while the other batch data come from reply_.
  line->UnderGruppe.set(SubGroup);
  line->MedlemFp = reply_.MedlemFp;
  line->MedlemNr = reply_.MedlemNr;
  line->MedlemNavn.set(Utf8Left(reply_.Tekst2.get() + " " + reply_.Tekst1.get(), 40));
  return dBPalleItem->WriteRecord(line.get());
}

TPalleEdit* TSorterTilPalle::BtnNewPalletClick(int Position) {
  if (Position < 1 || Position > OutletPositions || dBPalle == nullptr) return nullptr;
  TPosition& p = Pos(Position);
  // The crates counted so far are written as a line first, which also makes sure that OpenPallet
  // has a number for the lock below.
  if (!WritePalletLine(Position, lastSub_)) return nullptr;
  auto pallet = std::make_unique<TPalleRecord>();
  // The form gets a freshly read and locked record; OpenPallet supplies just the number.
  if (!dBPalle->ReadAndLock(p.OpenPallet.Header.RecNo, pallet.get())) return nullptr;
  pallet->TransportTemp = p.TransportTemp;
  pallet->LagetFra.set("FromSorting: " + std::to_string(reply_.LeveringNr) + " " +
                       reply_.Tekst2.get() + " " + reply_.Tekst1.get());
  // The position's next line opens a new pallet.
  dBPalle->InitRecord(&p.OpenPallet);
  p.OpenPallet.Header.RecNo = 0;

  const QPoint at = pos();
  auto* edit = dynamic_cast<TPalleEdit*>(
      dBPalle->CreateEditFormFor(nullptr, nullptr, at.y() + 50, at.x() + 100, pallet.get(), ""));
  if (edit == nullptr) {
    // No form will release the lock in this case, so it is done here.
    dBPalle->UnlockRecord(pallet.get());
    return nullptr;
  }
  SetTagOf(edit, Position);
  // The outlet's pallet is new: its form takes it as such.
  edit->MarkNewPallet();
  // The form is created without a parent and can outlive this window; the callbacks then find self
  // null and do nothing.
  QPointer<TSorterTilPalle> self(this);
  edit->OnEditSaved = [self, Position](QObject*, TdBEdit* Form) {
    if (self && Form) self->OnPalletSaved(Position, *static_cast<TPalleRecord*>(Form->EditRecord()));
  };
  edit->OnEditCancelled = [self, Position](QObject*, TdBEdit* Form) {
    auto* pe = dynamic_cast<TPalleEdit*>(Form);
    if (self && Form) self->OnPalletCancelled(Position, Form, pe && pe->LabelPrinted);
  };
  edit->ShowForm();
  return edit;
}

void TSorterTilPalle::OnPalletSaved(int Position, const TPalleRecord& Pallet) {
  if (Position < 1 || Position > OutletPositions || dBPalle == nullptr) return;
  TPosition& p = Pos(Position);
  const std::int32_t packages = dBPalle->GetPackageCount(Pallet);
  const std::int32_t before = p.EKasser->GetInt();
  // Example with 10 kg per crate: 42 counted and 40 on the pallet leave 2, KgRegistrert grows by
  // 400 and KgTalt becomes 20. At 425 kg the next poll sees 25 - 20 = 5 kg, not enough for a
  // crate. If the pallet holds more than were counted, the count stops at 0 and just the crates
  // that really left it are added to KgRegistrert.
  const std::int32_t after = std::max(0, before - packages);
  // The crates that left the count stay in the outlets' kg: they are kept
  // apart so that the next polls do not count them again.
  p.KgRegistrert += (before - after) * p.KgPrEnhet;
  p.EKasser->SetInt(after);
  p.KgTalt = after * p.KgPrEnhet;
  if (p.ProgressBar->maximum() > 0)
    p.ProgressBar->setValue(std::min(after, p.ProgressBar->maximum()));
  ColourBar(Position);
}

void TSorterTilPalle::OnPalletCancelled(int Position, TdBEdit* Form, bool LabelPrinted) {
  // Without a printed label, cancelling leaves the count and the registered kg untouched.
  if (!LabelPrinted || Form == nullptr || dBPalle == nullptr) return;
  const std::string question =
      LanText("¦Pallelapp er skrevet ut men palle ikke lagret¦Label printed but pallet not "
              "stored¦Pallelapp er skreven ut men palle ikkje lagret¦¦") +
      "\n" +
      LanText("¦Bruk pallelapp og lagre pallen¦Use label and save pallet¦Bruk pallelappen og lagre "
              "pallen¦¦");
  if (UiBridge().MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return;
  auto* pallet = static_cast<TPalleRecord*>(Form->EditRecord());
  // The count is lowered only once the pallet is stored, by the same path as an ordinary save.
  if (dBPalle->WriteRecord(pallet)) OnPalletSaved(Position, *pallet);
}

// ---------------------------------------------------------------------------

void RegisterOutletScreens() {
  // Both registrations create the same window; this one ignores the screen arguments it is given.
  RegisterScreen("TSorterTilPalle", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TSorterTilPalle(Owner);
  });
  RegisterForm(
      "TSorterTilPalle", [](QWidget* Owner) -> QWidget* { return new TSorterTilPalle(Owner); },
      "Pallets from the grading line's outlets");
}

#include "moc_SorterTilPalle.cpp"
