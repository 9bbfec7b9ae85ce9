#pragma once
// The spraying journal seen from the fields and the products: when each
// field of a grower was last treated this year (TSproytShowLastSpraying)
// and how much of each product a grower, or everybody, used in a year and
// what it cost (TSproytForbrukOversikt). Also the registration of all the
// journal's list screens and help.

#include <cstdint>
#include <string>

#include "ui/forms/udBForm.h"

class QComboBox;
class TFKLookup;
class TMyEdit;
class TMyLabel;
struct TScreenArgs;

class TSproytShowLastSpraying : public TdBForm {
  Q_OBJECT
 public:
  // MedlemFp: the grower to show (0: none); a member login always sees
  // himself.
  TSproytShowLastSpraying(QWidget* Owner, TdbView* Table, std::int32_t MedlemFp);
  TSproytShowLastSpraying(QWidget* Owner, const TScreenArgs& Args);

  TMyEdit* EMedlem;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  QComboBox* CTreatment;

  std::int32_t MedlemFp() const { return medlemFp_; }
  const std::string& MedlemNavn() const { return navn_; }
  // The list's filter: main group, "|", sub group.
  std::string FilterText() const;
  void RefreshList();
  // The member search (not for member, producer or worker logins).
  void EMedlemClick();

  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& AStr) override;

 private:
  void ShowGrower();
  std::int32_t medlemFp_ = 0;
  std::string navn_;
  bool building_ = true;
};

class TSproytForbrukOversikt : public TdBForm {
  Q_OBJECT
 public:
  // MedlemFp: the grower (0: everybody); a member login always sees
  // himself.
  TSproytForbrukOversikt(QWidget* Owner, TdbView* Table, std::int32_t MedlemFp);
  TSproytForbrukOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyEdit* EMedlem;
  QComboBox* CYear;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKMiddelType;
  TMyLabel* LSum;

  std::int32_t MedlemFp() const { return medlemFp_; }
  int Year() const;
  // The list's filter: main group, "|", product type.
  std::string FilterText() const;
  void RefreshList();
  // The sum label: kg (column 1, 1 decimal) and kr (column 2) of all lines.
  void UpdateSum();
  void EMedlemClick();
  // Takes the member record Fp as the grower; false when it cannot be read.
  bool SetGrower(std::int32_t Fp);

  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& AStr) override;
  void ListChanged() override;

 private:
  void ShowGrower();
  std::int32_t medlemFp_ = 0;
  std::int32_t medlemsNr_ = 0;
  std::string navn_;
  bool addRight_ = false;
  bool building_ = true;
};

// The sum label's text: kg with 1 decimal, " kg middel til kr " and kr
// without decimals.
std::string SproytForbrukSumText(double Kg, double Kr);

// Registers the journal's list screens, the overview maker and the
// overview defaults of new and copied treatments (the fields module's
// registration calls it).
void RegisterSproytViewScreens();
// Registers the journal's list screens, the help and the register's
// combine dialog and chooser for the layout check.
void RegisterSproytViewFormsForLayout();
