#pragma once
// The picking module's read-only reports, each a list the server works out
// from the picking records:
//
//   THentingPickersView     per picker, what was picked and what it cost in
//                           a period, with a surcharge percentage for
//                           holiday pay and employer's tax
//   THentingFeltStatistikk  per field, the picking of one year
//   THentingErrorOversikt   the pickings of a period that look wrong; a
//                           double click opens one in its edit form
//
// The first two are opened on the employee table (a line's record number is
// a picker's) and ask the picking table for their lines; the error list is
// an overview of the picking table.

#include <cstdint>
#include <string>

#include "foundation/lib/HookSlot.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class TFKLookup;
class TMyDate;
class TMyEdit;
class TMyLabel;
class TMyBitBtn;
struct TMedlemRecord;
struct TScreenArgs;

// The pickers' report's filter text: "|" main group "|" sub group "|" the
// surcharge with two decimals and the system decimal separator.
std::string PickersReportFilter(const std::string& MainGroup, const std::string& SubGroup,
                                double Surcharge);

// ---------------------------------------------------------------------------
// THentingPickersView

class THentingPickersView : public TdBForm {
  Q_OBJECT
 public:
  // P2 the grower (a member's or worker's login gets its own).
  THentingPickersView(QWidget* Owner, const TScreenArgs& Args);

  TMyEdit* EMedlem;
  TMyDate* Date1;
  TMyDate* Date2;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyEdit* ETillegg;  // "Tilleggskostnad", percent
  TMyBitBtn* BtnUpdate;

  std::int32_t MedlemFp() const { return medlemFp_; }
  // The list asked again; false (nothing asked) when the surcharge is no
  // number, which the user is told.
  bool RefreshList();
  // The member search of a staff login (filter "VP"): a chosen grower, or
  // every grower after "Alle".
  void ChooseGrower();

  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3,
               const std::string& AStr) override;

 private:
  std::string FilterText() const;
  void ShowGrower(const std::string& Text);

  std::int32_t medlemFp_ = 0;
  bool building_ = true;
};

// ---------------------------------------------------------------------------
// THentingFeltStatistikk

class THentingFeltStatistikk : public TdBForm {
  Q_OBJECT
 public:
  // P2 the grower (a member's or worker's login gets its own).
  THentingFeltStatistikk(QWidget* Owner, const TScreenArgs& Args);

  TMyEdit* EMedlem;
  QComboBox* ComboYear;
  TFKLookup* FKHovedGruppe;
  TMyLabel* LArea;
  TFKLookup* FKArea;
  TMyBitBtn* BtnUpdate;

  std::int32_t MedlemFp() const { return medlemFp_; }
  std::int32_t Year() const;
  void RefreshList();
  // The member search of a staff login (filter "P"); a grower that has
  // limited the packing house's access is refused with the access text.
  void ChooseGrower();

  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3,
               const std::string& AStr) override;

 private:
  void SetGrower(const TMedlemRecord& Member);

  std::int32_t medlemFp_ = 0;
  bool building_ = true;
};

// ---------------------------------------------------------------------------
// THentingErrorOversikt

// The installation's default period of the error list (set by the main
// program from the system settings); the 1st of the month to today while
// none is set.
THookSlot<void(std::int32_t& FirstDay, std::int32_t& LastDay)>& PickingErrorsDefaultPeriod();

class THentingErrorOversikt : public TdBForm {
  Q_OBJECT
 public:
  THentingErrorOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyDate* Date1;
  TMyDate* Date2;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyBitBtn* BtnUpdate;

  void RefreshList();

 protected:
  void FormShow() override;

 private:
  std::string FilterText() const;
  bool building_ = true;
};

// The three reports' screens, in place of the table overviews that stand in
// for them. RegisterStaff() calls it.
void RegisterPickerStats();
