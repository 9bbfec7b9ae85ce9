#pragma once
// TLeveringSelectLevering: the modal dialog in which the pallet edit form
// picks the grower's delivery a pallet line came from, by its delivery-note
// number.
//
// The caller sets the reference day (the pallet's date), shows the delivery
// already on the line (ShowByFp), places the dialog under the cell and
// shows it modally: "Velg" (modal result 1) takes the delivery kept in the
// dialog (Levering, ChosenFp), "Fjern" (3) clears the line's delivery,
// "&Avbryt" (2) changes nothing.

#include <cstdint>
#include <memory>

#include "deliveries/LeveringSelectLeveringScreens.h"
#include "records/deliveries/LeveringRecord.h"
#include "ui/forms/UMyLanForm.h"

class TFKLookup;
class TMyBitBtn;
class TMyDate;
class TMyEdit;
class TMyLabel;

class TLeveringSelectLevering : public TMyLanForm {
  Q_OBJECT
 public:
  // The tag of the controls that only show the delivery.
  static constexpr int ReadOnlyTag = 1013;
  // Modal result of "Fjern".
  static constexpr std::int32_t mrRemove = 3;

  explicit TLeveringSelectLevering(QWidget* Owner = nullptr);
  ~TLeveringSelectLevering() override;

  TMyEdit* ELevNr;           // "Følgebrev Nr"
  TMyBitBtn* BtnGetLevering; // "Hent", level 3
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyDate* DDatoInn;         // "Inn på lager"
  TMyEdit* ENr;              // "Nummer": the member number
  TFKLookup* FKSalgOrg;
  TMyEdit* ENavn;            // "Navn": the member's name
  TMyBitBtn* CloseBtn;       // "&Avbryt", modal result 2
  TMyBitBtn* BtnSelect;      // "Velg", modal result 1, level 3
  TMyBitBtn* BtnRemove;      // "Fjern", modal result 3, level 3

  // The reference day (day number) the periods of "Hent" count from.
  std::int32_t ReferenceDay = 0;
  // The chosen delivery's record number (0: none) and its record.
  std::int32_t ChosenFp() const { return chosenFp_; }
  const TLeveringRecord& Levering() const { return *levering_; }

  // Reads the delivery through the cache and shows it; ELevNr := its
  // delivery-note number.
  void ShowByFp(std::int32_t Fp);
  // "Hent": finds the delivery of the number in ELevNr (see the .cpp).
  void BtnGetLeveringClick();

  void FormShow() override;

 private:
  // The delivery's fields in the read-only controls.
  void ShowDelivery();
  void UpdateDefaultButton();

  std::int32_t chosenFp_ = 0;
  std::unique_ptr<TLeveringRecord> levering_;
};
