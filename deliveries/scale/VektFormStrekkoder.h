#pragma once
// Crate weighing with barcodes: the operator scans the crate labels of the
// crates standing on the scale (a stack or a pallet), the scale weighs the
// whole load, and the crates are then taken off one at a time. Each drop in
// weight is the gross of the crate just removed; that crate is registered
// with its net weight under its own crate number (the first queued crate
// first). A seven-state cycle follows the load and shows its state as a
// large coloured status text.
//
// While the form is open it is the delivery table's barcode handler, so
// every scanned crate label of any delivery comes to it; it gives the
// handler back when it goes. Each registered crate is reported at once
// through OnWeighingAdded; the result through OnWeighingDone (mode 1 while
// the emptied scale settles, mode 2 once it has stood empty and stable for
// 10 seconds).
//
// User-interface thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "deliveries/scale/VektFormBase.h"

class QTimer;
class TdbView;
class TFKLookup;
class TMyBitBtn;
class TMyEdit;
class TMyGroup;
class TMyLabel;
class TView;

class TVektFormStrekkoder : public TVektFormBase {
  Q_OBJECT
 public:
  // The scale of SettingsFile (the goods receipt and the menu use
  // "CONFIG\ComPortVekt.CFG"); installs the form as the delivery table's
  // barcode handler.
  explicit TVektFormStrekkoder(QWidget* Owner,
                               const std::string& SettingsFile = "CONFIG\\ComPortVekt.CFG");
  ~TVektFormStrekkoder() override;  // gives the barcode handler back

  // ---- controls --------------------------------------------------------------
  TMyGroup* GroupTop = nullptr;
  TMyLabel* LLev = nullptr;      // the delivery
  TMyLabel* LProd = nullptr;     // the producer
  TMyLabel* LStatus = nullptr;   // the state (32 px bold, coloured)
  TMyGroup* GroupQueue = nullptr;  // "Kasser til veging"
  TView* ViewBarCodes = nullptr;   // the queued crates
  TMyEdit* EVektStart = nullptr;   // the load before the crate came off (tag 1013)
  TMyEdit* ETara = nullptr;        // tare per crate (tag 1014)
  TMyEdit* ETaraPalle = nullptr;   // pallet tare
  TMyEdit* EKgKasse = nullptr;     // net of the crate
  TMyGroup* GroupWeighed = nullptr;  // "Kasser vegd"
  TMyLabel* LAnt = nullptr;
  TMyLabel* LTot = nullptr;
  TMyLabel* LVegdBefore = nullptr;
  TView* View1 = nullptr;          // crate, kg, time; tag the crate number
  TFKLookup* FKSorteringsMaskin = nullptr;  // category "SM"
  TMyBitBtn* BtnDelVeging = nullptr;
  TMyGroup* GroupManual = nullptr;  // "Manuell kasser"
  TMyEdit* EKasseNr = nullptr;
  TMyEdit* ELevNr = nullptr;        // the delivery-note number (tag 1014)
  TMyBitBtn* BtnAddBox = nullptr;
  TMyBitBtn* BtnRestart = nullptr;
  TMyBitBtn* BtnShowNotScaled = nullptr;

  // ---- state -------------------------------------------------------------------
  int State() const { return state_; }
  double StartWeight() const { return startWeight_; }
  const TLeveringRecord& Delivery() const { return delivery_; }
  // The queued crate numbers, first scanned first.
  std::vector<std::int32_t> QueuedCrates() const;
  std::int32_t WeighedCount() const;
  double TotalKg() const { return totalKg_; }
  std::int32_t EarlierCount() const { return earlierCount_; }
  double EarlierKg() const { return earlierKg_; }

  // ---- operations --------------------------------------------------------------
  // Shows the delivery and loads its weighed crates (the crates weighed
  // before); the unit's tare becomes the tare per crate when above 0.
  void LoadDelivery(const TLeveringRecord& Delivery);
  // A scanned crate label: the crate number is the code tail without its
  // first three characters. Scanning in states 5-7 restarts the cycle
  // (emptying the queue) first.
  void CrateScanned(std::int32_t DeliveryFp, const std::string& CodeTail);
  // Queues a crate after the checks: already weighed, another delivery.
  void AddCrate(std::int32_t DeliveryFp, std::int32_t CrateNo);
  // Takes the first queued crate into View1 with NetKg (above 0.01 kg).
  void RegisterCrate(double NetKg);
  // "Tidligere vegd ..." in LVegdBefore.
  void ShowEarlierWeighed();
  // The cycle for one reading.
  void Step(bool Stable, double w);
  // The crate numbers of the delivery neither queued nor weighed.
  std::vector<std::int32_t> MissingCrates() const;

  void NewWeight(double Weight, bool Stable) override;
  void GetSortingMachine(std::string& Code) override;

  // ---- handlers ----------------------------------------------------------------
  void BtnAddBoxClick();
  void BtnRestartClick();
  void EKgVektChange();
  void View1ListChanged();
  void View1ListSelChanged();
  void BtnDelVegingClick();
  void BtnShowNotScaledClick();
  void StrekkoderOKClick();
  void StrekkoderSimulateClick();

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  void SetState(int State);
  double TimerSeconds() const;
  void RestartTimer();
  void ShowState(const std::string& Text, bool Green);
  void SimulationTick();

  TLeveringRecord delivery_{};
  int state_ = 1;
  double startWeight_ = 0;
  double timerStart_ = 0;
  double totalKg_ = 0;
  std::int32_t earlierCount_ = 0;
  double earlierKg_ = 0;
  std::string debugLog_;
  QTimer* simTimer_ = nullptr;
  // The delivery table's barcode handler before this form took it.
  std::function<void(TdbView&, std::int32_t, const std::string&, const std::string&)>
      previousHandler_;
  TdbView* handlerTable_ = nullptr;
};

// The forms of this file for the layout check.
void RegisterStrekkoderFormsForLayout();
