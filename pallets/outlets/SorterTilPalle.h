#pragma once
// TSorterTilPalle: a packer at the end of a grading line builds pallets
// from the line's outlets. Four pallet positions each pack one item, fed by
// up to three outlets; every 2 seconds the form asks the server what the
// machine queue's current batch is and how many kg went into each outlet
// ("Sortering" 2009), and counts the crates filled at each position from
// those kg. The counted crates become pallet lines on an open pallet per
// position when the machine moves to another batch and when the packer
// registers a pallet ("Registrer palle", which opens the pallet's edit form
// to print its label and save it).
//
// The outlet plan (item and outlets of each position) is kept per kind of
// fruit in "CONFIG\SortToPalle_<main group>-<sub group>", the machine
// queue in "CONFIG\SortingToPalle.cfg".
//
// The poll runs from a timer the form is given (a 2-second QTimer unless a
// test gives its own); the timer stands still while a poll runs, so polls
// never overlap.

#include <QComboBox>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "pallets/outlets/OutletCalc.h"
#include "records/labels/GradingStatusRecord.h"
#include "records/pallets/PalleRecord.h"
#include "ui/forms/UMyLanForm.h"

class QGroupBox;
class QProgressBar;
class TFKLookup;
class TMyBitBtn;
class TMyEdit;
class TMyLabel;
class TPalleEdit;
class TdBEdit;
struct TVareRecord;

// The timer of a poll: started, stopped, and OnTick when it fires.
class TOutletPollTimer {
 public:
  virtual ~TOutletPollTimer() = default;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool Active() const = 0;
  virtual int Interval() const = 0;
  std::function<void()> OnTick;
};

// An outlet combo that lists the outlets of the last reply when it drops
// down.
class TOutletCombo : public QComboBox {
 public:
  explicit TOutletCombo(QWidget* Parent) : QComboBox(Parent) {}
  std::function<void()> OnDropDown;
  void showPopup() override {
    if (OnDropDown) OnDropDown();
    QComboBox::showPopup();
  }
};

class TSorterTilPalle : public TMyOverlappedForm {
  Q_OBJECT
 public:
  static constexpr int PollMs = 2000;
  static constexpr const char* MachineSettingsFile = "SortingToPalle.cfg";

  // One pallet position.
  struct TPosition {
    // ---- controls (n = 1..4 in their names) ----
    QGroupBox* Panel = nullptr;
    TMyEdit* Vare = nullptr;                 // the item; a click chooses it
    std::array<TOutletCombo*, OutletsPerPosition> Combo{};  // the outlets
    TMyEdit* EKasser = nullptr;              // "Kasser": crates counted
    TMyLabel* LPalleInfo = nullptr;
    TMyLabel* LPalleTop = nullptr;
    QProgressBar* ProgressBar = nullptr;     // 0 .. units per pallet
    TMyBitBtn* BtnNewPallet = nullptr;       // "Registrer palle"
    // ---- state ----
    double KgPrEnhet = 0;
    double KgTalt = 0;           // kg accounted for by the crates counted
    // Kg of this batch's crates that went onto pallets saved since: the
    // outlets' kg still hold them, the count no longer does.
    double KgRegistrert = 0;
    std::int32_t VareFp = 0;
    double TransportTemp = 0;
    std::string Enhet;
    std::string VareNavn;
    std::int32_t AntPrPalle = 0;
    std::string Emballasje;
    TPalleRecord OpenPallet{};   // record number 0: none open
  };
  std::array<TPosition, OutletPositions> Positions;

  TMyLabel* LMedlem = nullptr;
  TFKLookup* FKMaskin = nullptr;               // "Sorteringsmaskin vegekø" (category "SM")
  QProgressBar* ProgressBarLevering = nullptr;

  // Timer: the poll's timer (null: a QTimer of PollMs).
  explicit TSorterTilPalle(QWidget* Owner = nullptr, std::unique_ptr<TOutletPollTimer> Timer = {});
  ~TSorterTilPalle() override;

  TOutletPollTimer& Timer1() { return *timer_; }

  // ---- what the form keeps ----
  const TGradingStatus& LastReply() const { return reply_; }
  std::int32_t LastBatch() const { return lastLevNr_; }
  const std::string& LastMainGroup() const { return lastMain_; }
  const std::string& LastSubGroup() const { return lastSub_; }
  std::int32_t Count(int Position) const;   // EKasser of position 1..4
  // The outlets chosen at a position (1..4).
  TOutletChoice Outlets(int Position) const;

  // ---- operations ----
  // One poll (the timer's tick).
  void Timer1Timer();
  void LoadOutletSettings(const std::string& MainGroup, const std::string& SubGroup);
  void SaveOutletSettings(const std::string& MainGroup, const std::string& SubGroup);
  void LoadMachineSetting();
  void SaveMachineSetting();
  void FillOutletCombo(TOutletCombo* Combo);
  // Puts an item on a position (1..4); null: no item.
  void SetPositionItem(int Position, const TVareRecord* Item);
  // Writes the position's counted crates as a line on its open pallet,
  // opening a pallet first when none is open; false when nothing could be
  // written.
  bool WritePalletLine(int Position, const std::string& SubGroup);
  // "Registrer palle" of a position: the pallet's edit form, or null.
  TPalleEdit* BtnNewPalletClick(int Position);
  // The pallet edit form of a position saved or closed without saving.
  void OnPalletSaved(int Position, const TPalleRecord& Pallet);
  void OnPalletCancelled(int Position, TdBEdit* Form, bool LabelPrinted);
  // A click on a position's item: the item search.
  void VareClick(int Position);
  // A position's crate count typed by hand.
  void EKasserChange(int Position);

  // The settings files (paths in the system's form).
  static std::string MachineSettingsPath();
  static std::string OutletSettingsPath(const std::string& MainGroup, const std::string& SubGroup);

 private:
  TPosition& Pos(int Position) { return Positions[static_cast<std::size_t>(Position - 1)]; }
  const TPosition& Pos(int Position) const {
    return Positions[static_cast<std::size_t>(Position - 1)];
  }
  void CountCrates(int Position);
  void ShowCount(int Position, std::int32_t Count);
  void ColourBar(int Position);

  std::unique_ptr<TOutletPollTimer> timer_;
  TGradingStatus reply_{};
  std::int32_t lastLevNr_ = 0;
  std::string lastMain_, lastSub_;
  std::string machine_;
  std::string searchMain_, searchSub_;  // the item search's filter
  bool loading_ = false;
};

// Registers "TSorterTilPalle" in the screen registry and its form for the
// layout check.
void RegisterOutletScreens();
