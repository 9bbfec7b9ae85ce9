#pragma once
// The two-crate ramp scale: a ramp that holds two crates (bins) in a row.
// Crate 1 is weighed, crate 2 is pushed on behind it, crate 1 is tipped
// (emptied) and crate 2 moves up to become the next crate 1. A six-state
// machine follows the total weight on the ramp and registers crate 1's net
// weight each time it has been emptied.
//
// TVektRampe2KolliSorteringsmaskin also records the grading machine the
// fruit goes to; the goods receipt opens it at a ramp workstation, gives it
// the delivery and the machine and listens to OnWeighingAdded,
// OnWeighingDeleted and OnWeighingDone.
//
// The crate weights on the ramp exist only on the form: closing it while
// crates stand on the ramp loses them. Each registered crate is reported at
// once through OnWeighingAdded.
//
// User-interface thread only.

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "records/deliveries/LeveringRecord.h"
#include "deliveries/scale/VektFormBase.h"

class QTimer;
class TFKLookup;
class TMyBitBtn;
class TMyEdit;
class TMyGroup;
class TMyLabel;
class TView;

// The service user of the ramp's test run: key "ServiceUserCode" of
// "CONFIG\Login.cfg" (beside the developer user code). Empty: nobody.
std::string RampServiceUserCode();

class TVektRampe2Kolli : public TVektFormBase {
  Q_OBJECT
 public:
  // The scale settings of "CONFIG\ComPortVekt.CFG"; the delivery's crate
  // count and estimate in LLev and its weighed crates in View1.
  TVektRampe2Kolli(QWidget* Owner, const TLeveringRecord& Delivery);
  ~TVektRampe2Kolli() override;

  // ---- controls --------------------------------------------------------------
  TMyEdit* ETara = nullptr;        // tare per crate (tag 1014, 2 decimals, 50 kg)
  TMyLabel* LBrutto = nullptr;
  TMyLabel* LTara = nullptr;
  TMyGroup* GroupRamp = nullptr;   // "På rampen"
  QWidget* RampPicture = nullptr;  // the two crate positions drawn
  TMyLabel* LPos1 = nullptr;
  TMyLabel* LPos2 = nullptr;
  TMyEdit* EKgBrutto1 = nullptr;
  TMyEdit* EKgBrutto2 = nullptr;
  TMyEdit* EKgNetto1 = nullptr;
  TMyEdit* EKgNetto2 = nullptr;
  TMyLabel* LAnt = nullptr;        // count (32 px bold)
  TMyLabel* LTot = nullptr;        // total kg
  TMyLabel* LStatus = nullptr;     // the state's text
  TMyLabel* LLev = nullptr;        // the delivery
  TMyLabel* LStableSec = nullptr;  // seconds stable
  TMyLabel* LStatusNr = nullptr;   // old state -> new state
  TMyLabel* LVektType = nullptr;   // the scale's name
  TView* View1 = nullptr;          // number, kg, time
  TMyBitBtn* BtnDelete = nullptr;

  // ---- the ramp --------------------------------------------------------------
  // The smallest weight change that counts as a crate arriving or leaving.
  static constexpr double kCrateThreshold = 30.0;
  int State() const { return state_; }
  double W1() const { return w1_; }
  double W2() const { return w2_; }
  std::int32_t Count() const { return count_; }
  double TotalKg() const { return total_; }
  bool LeftWithOk() const { return leftWithOk_; }

  // The ramp state machine for one reading (no OnNew call, no decimals
  // change on this form).
  void NewWeight(double Weight, bool Stable) override;
  // The total kg of the list; true when the list has lines.
  double GrossWeight() override;
  bool HasWeight() override;

  // Adds a line with the lowest free number, refreshes count and total and
  // fires OnWeighingAdded (number, NetKg).
  void AddWeighing(double NetKg);
  // The lowest number from 1 that no line has.
  std::int32_t NextWeighingNumber() const;
  // Empties View1 and loads the delivery's weighed crates again.
  void LoadWeighings(std::int32_t DeliveryFp);

  // ---- handlers ----------------------------------------------------------------
  void EKgBrutto1Change();
  void EKgBrutto2Change();
  void View1ListChanged();
  // Asks, then deletes the selected lines one by one (OnWeighingDeleted for
  // each).
  void BtnDeleteClick();
  // Marks the form as left with OK, fires OnWeighingDone (count, 0, total),
  // then the base OK.
  void RampOKClick();
  // Starts the test run, or asks it to stop ("Stopping") while it runs.
  void RampSimulateClick();
  bool SimulationRunning() const;
  // Lines still to be fed by the test run (for the form's owner and tests).
  std::size_t SimulationLinesLeft() const { return simLines_.size(); }
  // One second of the test run: the next line into the line handling (its
  // timer calls it; the run ends here once it is through or asked to stop).
  void SimulationTick();

 private:
  void Step(double w, bool Stable);
  void ShowStatus(const std::string& Text);
  void ShowPos(TMyEdit* Edit, std::uint32_t Background, std::uint32_t TextColour, double Kg);
  void QueueSimulationGroup();

  int state_ = 1;
  double w1_ = 0;
  double w2_ = 0;
  std::int32_t count_ = 0;
  double total_ = 0;
  bool leftWithOk_ = false;
  bool stopRequested_ = false;
  QTimer* simTick_ = nullptr;
  int simGroup_ = 0;
  std::deque<std::pair<bool, double>> simLines_;
  std::string simCaption_;
};

class TVektRampe2KolliSorteringsmaskin : public TVektRampe2Kolli {
  Q_OBJECT
 public:
  TVektRampe2KolliSorteringsmaskin(QWidget* Owner, const TLeveringRecord& Delivery);

  TMyLabel* LSorteringsMaskin = nullptr;   // "Sorteres av"
  TFKLookup* FKSorteringsMaskin = nullptr;  // code category "SM", empty allowed

  // The lookup's text.
  void GetSortingMachine(std::string& Code) override;
  // The chosen machine code (at most 30 characters).
  const std::string& MachineCode() const { return machine_; }
  void FKSorteringsMaskinFKChanged();
  // Empties View1 and loads the delivery's weighed crates again.
  void ReloadWeighings(const TLeveringRecord& Delivery);

 private:
  std::string machine_;
};

// The forms of this file for the layout check.
void RegisterRampFormsForLayout();
