#pragma once
// TLeveringMasseEditNy: many deliveries entered in a row without the goods
// receipt. The user types a member number, the number of units and a few
// choices and presses Enter; the delivery is stored and listed at the top of
// the grid, and the form is ready for the member's next delivery. From the
// first member on the form holds one reserved delivery number, given back
// when another member is entered or the form closes.

#include <cstdint>
#include <memory>
#include <string>

#include "ui/forms/NoteMemo.h"
#include "ui/forms/udBForm.h"

class QGroupBox;
class TDBLookup;
class TFKLookup;
class TMyBitBtn;
class TMyCheck;
class TMyDate;
class TMyEdit;
class QComboBox;
struct TFKRecord;
struct TLeveringRecord;
struct TMedlemRecord;
struct TPrisGruppeRecord;
struct TVareRecord;

class TLeveringMasseEditNy : public TdBForm {
  Q_OBJECT
 public:
  static constexpr int ReadOnlyTag = 1014;

  TLeveringMasseEditNy(QWidget* Owner, TdbView* Table);
  ~TLeveringMasseEditNy() override;

  QGroupBox* GroupNy;
  TMyEdit* EMNr;
  TMyEdit* EMedlem;
  TMyEdit* ENr;
  TMyDate* EDato;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TFKLookup* FKEnhet;
  TFKLookup* FKKlassifisering;
  QComboBox* cKvalitet;
  TMyEdit* EAntall;
  TMyEdit* EKgEstimert;
  TMyEdit* EKgVegd;
  TMyDate* DDateInn;
  TMyDate* DDateUt;
  TMyBitBtn* BtnDateOut;
  TFKLookup* FKRom;
  QComboBox* CPosisjon;
  TNoteMemo* MNote;
  TMyEdit* EPrisjustering;
  TMyDate* DHentefrist;
  TFKLookup* FKIfco1;
  TMyEdit* EIfcoAnt1;
  TFKLookup* FKIfco2;
  TMyEdit* EIfcoAnt2;
  TFKLookup* FKPaller;
  TMyEdit* EPalleAnt;
  TMyCheck* CEcological;
  TMyCheck* CHeimePakka;
  TDBLookup* DBLookupFelt1;
  TMyDate* DFeltDato;
  TMyCheck* CUseLastLevData;
  TMyBitBtn* BtnLagre;
  TMyBitBtn* BtnPallets = nullptr;
  TMyBitBtn* BtnPrintMerkelapper = nullptr;
  TMyBitBtn* BtnDelLevl = nullptr;

  // The delivery number reserved for the next delivery (0: none).
  std::int32_t ReservedNumber() const { return reserved_; }
  // The kg per unit and units per pallet of the chosen unit.
  double KgPerUnit() const { return kgPerUnit_; }
  std::int32_t UnitsPerPallet() const { return unitsPerPallet_; }

  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3,
               const std::string& AStr) override;
  void FormShow() override;
  // Enter saves (when "Lagre" is enabled).
  void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
  // A reserved number is given back; closing is never refused.
  void FormClose(TCloseAction& Action) override;

  void EMNrExit();
  void ENrExit();
  void FKHovedGruppeFKChanged();
  void FKUnderGruppeFKChanged();
  void FKEnhetFKChanged();
  void EAntallChange();
  void EDatoChange();
  void BtnLagreClick();
  void BtnDelLevlClick();
  void BtnPalletsClick();
  void BtnPrintMerkelapperClick();
  // Gives a reserved number back.
  void ReleaseReserved();

 private:
  // The group of the new delivery's fields above the grid.
  void BuildNewDeliveryGroup();
  void UpdateFieldDate();
  void UpdateSaveButton();
  bool ReadMainGroup();
  void FillRecord(TLeveringRecord& L);

  bool built_ = false;
  std::int32_t reserved_ = 0;
  bool numberTaken_ = false;
  double kgPerUnit_ = 0;
  std::int32_t unitsPerPallet_ = 0;
  std::int32_t feltFp_ = 0;
  std::string feltNavn_;
  std::unique_ptr<TMedlemRecord> member_;
  std::unique_ptr<TFKRecord> mainGroup_;
  std::unique_ptr<TPrisGruppeRecord> priceGroup_;
  std::unique_ptr<TVareRecord> item_;
};

// Registers "TLeveringMasseEditNy" (menu "MasseInnlevering") as a screen.
void RegisterLeveringMasseEditNyScreen();
void RegisterLeveringMasseEditNyForLayout();
