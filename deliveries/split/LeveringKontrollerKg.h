#pragma once
// TLeveringKontrollerKg: one delivery's kg beside the kg sorted, on
// pallets, on waybills and in silos, with the differences in kg and
// percent; the date out of store can be set and saved.

#include <cstdint>
#include <memory>

#include "ui/forms/UMyLanForm.h"

class TMyBitBtn;
class TMyDate;
class TMyEdit;
struct TLeveringRecord;

class TLeveringKontrollerKg : public TMyLanForm {
  Q_OBJECT
 public:
  // The tag of the controls that only show figures.
  static constexpr int ReadOnlyTag = 1015;

  TLeveringKontrollerKg(QWidget* Owner, std::int32_t LeveringFp);
  ~TLeveringKontrollerKg() override;

  TMyEdit* EMedlem;
  TMyEdit* ELev;
  TMyDate* DDatoInn;
  TMyDate* DDatoUt;
  TMyEdit* EKgLev;
  TMyEdit* EKgSortert;
  TMyEdit* EKgPaller;
  TMyEdit* EKgFraktBrev;
  TMyEdit* KgSortetKl1Kl2;
  TMyEdit* EKgSilo;
  TMyEdit* EKgAvvikSortert1;
  TMyEdit* EKgAvvikPaller1;
  TMyEdit* EKgAvvikFraktbrev1;
  TMyEdit* EKgAvvikSortert2;
  TMyEdit* EKgAvvikPaller2;
  TMyEdit* EKgAvvikFraktbrev2;
  TMyBitBtn* BtnDatoUt;
  TMyBitBtn* BtnOK;
  TMyBitBtn* BtnClose;
  TMyBitBtn* BntVisPaller;
  TMyBitBtn* BtnVisSortering;
  TMyBitBtn* BtnShowSilo;

  void BtnDatoUtClick();
  void BtnOKClick();
  void BntVisPallerClick();
  void BtnVisSorteringClick();
  void BtnShowSiloClick();

 private:
  void ShowDelivery();
  std::int32_t fp_;
  std::unique_ptr<TLeveringRecord> levering_;
};

void RegisterLeveringKontrollerKgForLayout();
