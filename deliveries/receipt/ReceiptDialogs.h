#pragma once
// The goods receipt's routing dialogs: into which grading machine's queue a
// delivery goes and with how many boxes and kg ("Til sortering"), and into
// which silo ("Til silo") with its kg and, for the silo movement, a price
// group. Each is modal; the caller reads the choice after OK.

#include <cstdint>
#include <memory>
#include <string>

#include "records/deliveries/LeveringRecord.h"
#include "records/products/PrisGruppeRecord.h"
#include "ui/forms/UMyLanForm.h"

class TDBLookup;
class TFormBuilder;
class TFKLookup;
class TMyEdit;
class TMyLabel;

// "Til sortering": the grading machine's queue (code category "SM"), the
// boxes and the kg. The boxes start as the delivery's crates, the kg as the
// weighed kg (the estimate while less than 0.1 kg is weighed); typing boxes
// sets kg := boxes x the unit's kg per unit.
class TLeveringSendToSortering : public TMyLanForm2 {
  Q_OBJECT
 public:
  TLeveringSendToSortering(QWidget* Owner, const TLeveringRecord& Levering,
                           double NominalKgPerUnit, const std::string& LastMachine);

  TMyLabel* LMaskin;    // "Sorteringsmaskin vegekø" / "Grading machine queue"
  TFKLookup* FKMaskin;  // category "SM"
  TMyLabel* LKassar;    // "Kassar" / "Boxes"
  TMyEdit* EKassar;
  TMyLabel* LKg;        // "Kg"
  TMyEdit* EKg;
  TMyLabel* LKgPrKasse; // the nominal kg per unit, " kg/kasse"

  const TLeveringRecord& Levering() const { return levering_; }
  // The machine code (30 characters), the boxes as typed, the boxes the
  // queue gets (taken up to the next whole number) and the kg.
  std::string MachineCode() const;
  double Boxes() const;
  std::int32_t QueueBoxes() const;
  double Kg() const;

  // Typing boxes sets the kg.
  void EKassarChange();
  // OK without a machine, or with boxes or kg that are no number, says so
  // and keeps the dialog open.
  void BtnOKClick();

 private:
  TLeveringRecord levering_;
  double nominalKgPerUnit_;
};

// "Til silo": the silo (the silo table's lookup list). OK stays disabled
// until a silo is chosen; OK asks the server whether the delivery's fruit
// may go into that silo: refused shows why and keeps the dialog open, a
// warning asks whether to go on.
class TSiloVelg : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TSiloVelg(QWidget* Owner = nullptr);
  ~TSiloVelg() override;

  TMyLabel* LSilo;          // "Silo"
  TDBLookup* DBLookupSilo;  // the silo table, view type 101

  // The delivery checked against the silo's content (0: no check).
  std::int32_t DeliveryFp = 0;
  // The silo chosen: name and record number (0: none).
  const std::string& SiloText() const { return siloText_; }
  std::int32_t SiloFp() const { return siloFp_; }
  // Preselects a silo.
  void SetSilo(std::int32_t Fp, const std::string& Text);

  virtual void BtnOKClick();

 protected:
  // The silo and the filling check; false keeps the dialog open.
  bool CheckSilo();
  // The dialog's rows, which the dialogs built on it continue.
  TFormBuilder& Rows() { return *rows_; }

 private:
  std::unique_ptr<TFormBuilder> rows_;
  void SiloChanged(const std::string& Text, std::int32_t Fp);
  std::string siloText_;
  std::int32_t siloFp_ = 0;
};

// The silo and the kg that go in.
class TSiloVelgKg : public TSiloVelg {
  Q_OBJECT
 public:
  explicit TSiloVelgKg(QWidget* Owner = nullptr);

  TMyLabel* LKg;  // "Kg"
  TMyEdit* EKg;

  // The kg typed, taken at OK.
  double Kg() const { return kg_; }
  void SetKg(double Kg);

  void BtnOKClick() override;

 protected:
  // The kg typed; false (with its message) when it is no number.
  bool TakeKg();

 private:
  double kg_ = 0;
};

// The silo, the kg and the price group of the silo movement. The price
// groups listed are those of the main group for sorted fruit ("S") or, for a
// home-packed delivery, home-packed ("H"), active ("A").
class TSiloVelgKgPrisGruppe : public TSiloVelgKg {
  Q_OBJECT
 public:
  TSiloVelgKgPrisGruppe(QWidget* Owner, const std::string& MainGroup, bool HomePacked,
                        std::int32_t PrisGruppeFp, const std::string& PrisGruppeName,
                        std::int32_t SiloFp, double Kg);

  TMyLabel* LPrisGruppe;          // "Prisgruppe" / "Price Group"
  TDBLookup* DBLookupPrisGruppe;  // price groups, view 1002

  // The filter of the price-group list: "A", "H" or "S", "|", main group.
  static std::string PriceGroupFilter(const std::string& MainGroup, bool HomePacked);

  const std::string& MainGroup() const { return mainGroup_; }
  bool HomePacked() const { return homePacked_; }
  // The price group chosen: record number (0: none), name, and its record
  // as read at the choice.
  std::int32_t PrisGruppeFp() const { return prisGruppeFp_; }
  const std::string& PrisGruppeName() const { return prisGruppeName_; }
  const TPrisGruppeRecord& PrisGruppe() const { return prisGruppe_; }

  // Fetches the list and selects the given price group (above 0) or the
  // first of the list.
  void SelectInitialPriceGroup();

 private:
  void PriceGroupChanged(const std::string& Text, std::int32_t Fp);
  std::string mainGroup_;
  bool homePacked_;
  std::int32_t givenPrisGruppe_;
  std::int32_t prisGruppeFp_ = 0;
  std::string prisGruppeName_;
  TPrisGruppeRecord prisGruppe_{};
};

// Registers the routing dialogs in the form registry, for the layout check.
void RegisterReceiptDialogFormsForLayout();
