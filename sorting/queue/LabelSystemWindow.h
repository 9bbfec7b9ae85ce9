#pragma once
// TLeveringLagLabel ("Send merkelapp data"): tells the packing line's label
// system what is being packed for a delivery that goes through no grading
// line: the operator finds the delivery by its number, chooses the label
// code and sends one batch-label file for the window's printer. The
// delivery then carries the batch number and, when asked, is taken out of
// store.

#include <cstdint>
#include <functional>
#include <string>

#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/UMyLanForm.h"

class QTabWidget;
class TFKLookup;
class TMyBitBtn;
class TMyCheck;
class TMyEdit;
class TMyLabel;

class TLeveringLagLabel : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TLeveringLagLabel(QWidget* Owner = nullptr);

  QTabWidget* PageControl1 = nullptr;
  // page "Levering"
  TMyEdit* ENr = nullptr;
  TMyBitBtn* BtnFinnLevering = nullptr;   // "Finn levering"
  TMyLabel* LDatoInn = nullptr;           // "Inn på lager"
  TMyLabel* LProdusent = nullptr;
  TMyLabel* LSort = nullptr;
  TMyLabel* LAnt = nullptr;
  TMyLabel* LSalgsOrgProducer = nullptr;
  TMyLabel* LEtikett = nullptr;
  TFKLookup* FKSalgOrg = nullptr;         // "Behandles via"
  TFKLookup* FKLabel = nullptr;           // label code, category "ET"
  TMyEdit* ELotNr = nullptr;
  TMyBitBtn* BtnSend = nullptr;           // "Send merkelapp data"
  // page "Oppsett"
  TMyEdit* EKameleonPathInn = nullptr;
  TMyEdit* EPrinter = nullptr;
  TMyCheck* CAutoBookout = nullptr;       // "Ta automatisk ut av lager"
  TMyBitBtn* BtnLagre = nullptr;          // "&Lagre"

  TLeveringRecord Delivery{};
  TMedlemRecord Member{};
  // A label code was chosen since the last file: the next one says
  // "Status=Start"; the first after opening says "Producer Change".
  bool LabelChanged = false;
  // The clock of the window (date-time as days); the system clock by
  // default.
  std::function<double()> Clock;

  // "Finn levering" for the number in ENr.
  void BtnFinnLeveringClick();
  // "Send merkelapp data".
  void BtnSendClick();
  void BtnLagreClick();
  // The sales organisation chosen: stored on the delivery.
  void FKSalgOrgChanged();
  // The delivery and its codes shown.
  void ShowDelivery();
  // The variety and label codes read; true when printer and label code are
  // given and the label code exists.
  bool ReadCodes();

 private:
  double Now() const;
  void ReadSettings();
  TFKRecord variety_{};
  TFKRecord label_{};
  bool hasVariety_ = false;
  bool hasLabel_ = false;
};

void RegisterLabelSystemScreens();
