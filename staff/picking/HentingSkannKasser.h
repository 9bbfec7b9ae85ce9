#pragma once
// THentingSkannKasser: the picking scale. Each crate a picker brings in is
// weighed and booked at once into that picker's picking for the chosen
// field, class (price group) and time span; the crate list shows the
// crates booked (newest first), each line tied to its picking and class
// slot. A scanned badge chooses the picker: while the form is open it is
// the employee table's barcode handler.
//
// User-interface thread only.

#include <cstdint>
#include <string>

#include "deliveries/scale/VektFormBase.h"
#include "foundation/entity/dBView.h"

class TDBLookup;
class TFKLookup;
class TMyBitBtn;
class TMyEdit;
class TMyLabel;
class TMyTime;
class TView;

class THentingSkannKasser : public TVektFormBase {
  Q_OBJECT
 public:
  // The scale of SettingsFile (the menu uses "CONFIG\ComPortVekt.CFG").
  explicit THentingSkannKasser(QWidget* Owner,
                               const std::string& SettingsFile = "CONFIG\\ComPortVekt.CFG");
  ~THentingSkannKasser() override;  // gives the badge handler back

  // ---- controls ------------------------------------------------------------
  TFKLookup* FKHovedGruppe = nullptr;   // "F1"
  TFKLookup* FKUndergruppe = nullptr;   // "F2" under the main group
  TDBLookup* DBLookupFelt = nullptr;    // the grower's fields
  TMyEdit* EPrisGruppeName = nullptr;   // the class; a click chooses it
  TMyTime* ETidFra = nullptr;
  TMyTime* ETidTil = nullptr;
  TDBLookup* DBLookupHenter = nullptr;  // the pickers
  TMyBitBtn* BtnAdd = nullptr;          // "Legg til"
  TMyBitBtn* BtnCancelLast = nullptr;   // "Angre siste kasse"
  TMyBitBtn* BtnDeleteItem = nullptr;   // "Slett merkede linjer"
  TView* View1 = nullptr;               // the crates: kg, picker; fp the picking, tag the slot

  // ---- what is chosen --------------------------------------------------------
  std::int32_t FeltFp() const { return feltFp_; }
  const std::string& FeltNavn() const { return feltNavn_; }
  std::int32_t HenterFp() const { return henterFp_; }
  const std::string& HenterNavn() const { return henterNavn_; }
  std::int32_t PrisGruppeFp() const { return prisGruppeFp_; }
  std::int32_t MedlemFp() const { return medlemFp_; }

  // Books one weight (negative takes weight away) into the picking of the
  // chosen picker, field and from time; the new line's index, -1 when
  // nothing was booked.
  std::int32_t AddCrate(double Weight);
  // A scanned badge: the employee becomes the picker; nothing is booked.
  void PickerScanned(std::int32_t Fp, const std::string& Text);

  // ---- handlers ----------------------------------------------------------------
  void BtnAddClick();
  void BtnCancelLastClick();
  void BtnDeleteItemClick();
  void EPrisGruppeNameClick();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void FeltChosen(std::int32_t Fp);
  // Books Weight into slot Slot of picking Fp (a line's own record);
  // false when the record cannot be read or written.
  bool BookOnLine(std::int32_t Fp, std::int32_t Slot, double Weight);
  // Writes the picking and releases its lock whatever happened.
  bool WritePicking(void* Record);

  std::int32_t feltFp_ = 0;
  std::string feltNavn_;
  std::int32_t henterFp_ = 0;
  std::string henterNavn_;
  std::int32_t prisGruppeFp_ = 0;
  std::string prisGruppeNavn_;
  std::int32_t medlemFp_ = 0;
  std::int32_t medlemNr_ = 0;
  std::string medlemNavn_;
  // The login's grower (a worker's hiring grower), whose fields are offered;
  // 0 for the office, which is offered every field.
  std::int32_t loginMedlemFp_ = 0;
  std::int32_t loginMedlemNr_ = 0;
  std::string loginMedlemNavn_;

  TdbView* badgeTable_ = nullptr;
  decltype(TdbView::OnBarcode) previousBadgeHandler_;
};
