#pragma once
// TLeveringScannKasse: single crates (large bins) weighed by their crate
// labels. The crate stands on the scale, its label is scanned, and its net
// weight (reading less tare) is stored as a weighed crate of its delivery.
// Scanning a crate of another delivery shows that delivery; weighing a
// crate again replaces its line (the server keeps one weighing per crate).
//
// While the form is open it is the delivery table's barcode handler; it
// gives the handler back when it goes. A status panel tells the operator
// what the scale does: "BOX ADDED" for 5 seconds after a registration,
// "NO DATA" when no reading came for more than 2 seconds, "STABLE" (green
// from 5 kg net, yellow below) or "UNSTABLE".
//
// The pallet variant (each crate also becomes a pallet of one crate)
// derives from this form and overrides the register action and the
// delivery shown.
//
// User-interface thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "records/deliveries/LeveringRecord.h"
#include "deliveries/scale/VektFormBase.h"
#include "deliveries/crates/CrateScanScreens.h"

class QLabel;
class QTimer;
class TdbView;
class TMyBitBtn;
class TMyEdit;
class TMyGroup;
class TMyLabel;
class TView;

// The scale settings file of the menu items.
inline constexpr const char* kCrateScanSettings = "CONFIG\\ComPortVekt.CFG";

class TLeveringScannKasse : public TVektFormBase {
  Q_OBJECT
 public:
  explicit TLeveringScannKasse(QWidget* Owner, const std::string& SettingsFile = kCrateScanSettings);
  ~TLeveringScannKasse() override;  // gives the barcode handler back

  // ---- controls ----------------------------------------------------------------
  TMyEdit* ETara = nullptr;
  TMyEdit* ENetto = nullptr;
  TMyGroup* GroupLevering = nullptr;
  TMyEdit* ELevNr = nullptr;
  TMyEdit* EKasseNr = nullptr;
  TMyLabel* sMedlem = nullptr;
  TMyLabel* sLevering = nullptr;
  TMyGroup* GroupPaller = nullptr;
  TView* View1 = nullptr;
  TMyBitBtn* BtnDel = nullptr;
  TMyBitBtn* BtnRegistrer = nullptr;
  QLabel* PanelStatus = nullptr;
  QTimer* TimerCheckDataOK = nullptr;

  // ---- state ---------------------------------------------------------------------
  const TLeveringRecord& Delivery() const { return delivery_; }
  std::int32_t DeliveryFp() const { return delivery_.Header.RecNo; }
  std::string StatusText() const;
  TColorValue StatusColor() const { return statusColor_; }

  // ---- operations ------------------------------------------------------------------
  // Shows the delivery (0 or not found: none).
  virtual void SetDelivery(std::int32_t RecordNumber);
  // The delivery with that delivery-note number of any member, delivered
  // within the last 90, 180 or 360 days.
  void FindDelivery(std::int32_t Number);
  // A scanned crate label: its delivery shown (the list emptied when it is
  // another), the crate number taken, then the register action.
  void CrateScanned(std::int32_t RecordNumber, const std::string& CodeTail);
  void NewWeight(double Weight, bool Stable) override;

  // ---- handlers ----------------------------------------------------------------------
  void ELevNrExit();
  // The register action: here the weighing stored.
  virtual void BtnRegistrerClick();
  virtual void BtnDelClick();
  void TimerCheckDataOKTimer();

 protected:
  // Clears the delivery buffer and the texts.
  void ClearDelivery();
  void SetStatus(const std::string& Text, TColorValue Colour);
  // The time of the last registration on the form's clock (0: none).
  double boxAdded_ = 0;
  TLeveringRecord delivery_{};

 private:
  TColorValue statusColor_ = 0;
  std::function<void(TdbView&, std::int32_t, const std::string&, const std::string&)>
      previousHandler_;
  TdbView* handlerTable_ = nullptr;
};

// A scale settings file a start command or a background area names: a
// plain file name below "CONFIG\" ("CONFIG\" + name), given as the name
// alone or already with "CONFIG\" before it; blank gives the crate scale's
// file. False for anything else (a path, "..", a drive).
bool CrateScanSettingsFile(const std::string& Given, std::string& File);


void RegisterCrateScanFormsForLayout();
