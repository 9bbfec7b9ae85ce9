#pragma once
// The universal weighing forms of the reception.
//
//   TVektFormUniversal       weighs crates one after another in an automatic
//                            cycle (load, stable, unload), keeps the list of
//                            weighings with number and net kg, and reports
//                            each weighing to its owner through the events
//                            of TVektFormBase
//   TVektFormUniversalTara   one gross, one tare and their net (the check
//                            weighing of the goods receipt)
//
// The weighing cycle of TVektFormUniversal runs in NewWeight for every
// reading:
//   1  waiting for a load: a stable reading above the weight limit -> 2
//   2  loaded: the crate lifted (below the zero limit) -> the weighing is
//      registered and the cycle goes to 5, or with "Veie tara" to 4
//   4  tare weighing: a stable reading above the tare limit is the tare;
//      the weighing is registered -> 5
//   5  registered: the scale emptied -> 1
// The gross of a weighing is the last stable reading above the weight limit
// before the crate was lifted, so a stable near-zero reading after the lift
// never becomes the gross; its net is that gross minus ETara.
//
// The forms run without waiting (the owner shows them with show()); the
// events fire on the user-interface thread. An owner that may close before
// the form hands itself to WatchOwner: when it goes, the form's events are
// emptied, so the form never calls into a closed owner.

#include <QPointer>

#include <cstdint>
#include <string>

#include "deliveries/scale/VektFormBase.h"

class QProgressBar;
class TMyGroup;
class TMyLabel;
class TMyRadio;
class TView;

class TVektFormUniversal : public TVektFormBase {
  Q_OBJECT
 public:
  // The weighing states.
  enum TState : std::int32_t {
    sWaitLoad = 1,
    sLoaded = 2,
    sTare = 4,
    sRegistered = 5,
  };

  explicit TVektFormUniversal(QWidget* Owner, const std::string& SettingsFile = {});
  ~TVektFormUniversal() override;

  // ---- controls ------------------------------------------------------------
  TMyEdit* ETara = nullptr;     // tag 1014, 2 decimals
  TMyEdit* EVekt = nullptr;     // net; tag 1013, 2 decimals
  TMyLabel* LBrutto = nullptr;
  TMyLabel* LTara = nullptr;
  TMyLabel* LNetto = nullptr;
  TMyLabel* LAnt = nullptr;     // count
  TMyLabel* LTot = nullptr;     // total
  TMyLabel* LSnitt = nullptr;   // average
  TMyLabel* LKgVektOK = nullptr;
  TMyLabel* LKgTaraOK = nullptr;
  TMyLabel* LZeroOK = nullptr;
  TMyLabel* LFull = nullptr;    // a crate beyond the expected count was not counted
  TView* View1 = nullptr;
  TMyBitBtn* BtnNy = nullptr;      // tag 1013, the default button
  TMyBitBtn* LErstatt = nullptr;   // tag 1013
  TMyBitBtn* BtnDelete = nullptr;
  TMyGroup* GMode = nullptr;
  TMyRadio* RAuto = nullptr;
  TMyRadio* RManuell = nullptr;
  TMyCheck* CTara = nullptr;
  QProgressBar* ProgressBar1 = nullptr;

  // ---- state ---------------------------------------------------------------
  std::int32_t State() const { return state_; }
  double WeightLimit = 1.0;   // a load must exceed it
  double TareLimit = 0.3;     // a weighed tare must exceed it
  double ZeroLimit = 0.15;    // the scale counts as empty below it
  // The number of crates expected (0 = not given); set before showing.
  std::int32_t ExpectedCount = 0;
  double TotalKg() const { return totalKg_; }
  double TareSum() const { return tareSum_; }
  double FirstWeighingTime() const { return firstWeighing_; }
  bool LeftWithOk() const { return leftOk_; }
  bool LeftWithCancel() const { return leftCancel_; }
  // The gross kept for the weighing in progress (0 before a load).
  double KeptGross() const { return gross_; }

  // ---- operations ----------------------------------------------------------
  void NewWeight(double Weight, bool Stable) override;
  // The list's total kg.
  double GrossWeight() override;
  // True when the list has lines.
  bool HasWeight() override;
  // Also the decimals of ETara and EVekt.
  int SetWeightDecimals(int Decimals) override;

  virtual void SetTara(double Kg);
  // Registers the weighing in progress: net = the kept gross (manual mode:
  // EBrutto) minus ETara.
  virtual void RegisterWeighing();
  // Adds one line of Net kg with the next free number.
  virtual void AddWeighing(double Net);
  // The lowest number from 1 up that no line carries.
  std::int32_t NextWeighingNumber() const;
  // Count lines numbered 1..Count of TotalKg / Count each (both above 0).
  void PrefillWeighings(std::int32_t Count, double TotalKg);
  // The limit labels.
  void ShowLimits();

  // Empties the events when Owner goes; see the top of this file.
  void WatchOwner(QObject* Owner);

  // ---- handlers ------------------------------------------------------------
  void FormShow() override;
  void BtnNyClick();
  void LErstattClick();
  void BtnDeleteClick();
  void View1ListSelChanged();
  void View1ListChanged();
  void RManuellClick();
  void KgChange();
  void EBruttoClick();
  void ETaraClick();
  void BtnOKClick();
  void BtnCloseClick();

  // A line's number and weight.
  std::int32_t LineNumber(std::int32_t Line) const;
  double LineKg(std::int32_t Line) const;
  // The number of decimals EBrutto shows now.
  int WeightDecimals() const;

 protected:
  // The weighing cycle alone (no extra rules of descendants).
  void RunCycle(double Weight, bool Stable);
  void SetState(std::int32_t State) { state_ = State; }
  // A line text of the list: number and weight.
  virtual std::string LineText(std::int32_t Number, double Kg) const;
  // Index of the line that carries Number; -1 when none.
  std::int32_t LineOfNumber(std::int32_t Number) const;
  bool AutoOn() const;
  // The progress bar follows the list.
  void MoveProgress();
  // Readings go into Edit (EBrutto or ETara).
  void ReadingsTo(TMyEdit* Edit);
  static void SetTextColour(QWidget* Control, const QColor& Colour);
  double EditKg(const TMyEdit* Edit) const;

  std::int32_t state_ = sWaitLoad;
  double totalKg_ = 0;
  double tareSum_ = 0;
  double firstWeighing_ = 0;
  double gross_ = 0;
  bool leftOk_ = false;
  bool leftCancel_ = false;
  bool doneFired_ = false;
  QPointer<QObject> owner_;
};

class TVektFormUniversalTara : public TVektFormBase {
  Q_OBJECT
 public:
  explicit TVektFormUniversalTara(QWidget* Owner, const std::string& SettingsFile = {});

  TMyEdit* ETara = nullptr;  // tag 1014, 2 decimals
  TMyEdit* EVekt = nullptr;  // net; tag 1013, 2 decimals
  TMyLabel* LBrutto = nullptr;
  TMyLabel* LTara = nullptr;
  TMyLabel* LNetto = nullptr;

  void NewWeight(double Weight, bool Stable) override;
  void FormShow() override;
  // The value of EVekt.
  double GetNet() const;
  void KgChange();
  void EBruttoClick();
  void ETaraClick();
  bool ReadingsGoToTare() const { return TargetEdit() == ETara; }
};
