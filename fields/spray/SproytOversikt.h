#pragma once
// The spraying journal of one grower for one year (TSproytOversikt), from
// which treatments are added, copied, opened and printed, and the
// treatments of one field in one year (TSproytOversiktForFelt).

#include <cstdint>
#include <string>

#include "fields/MySproyt.h"
#include "foundation/lib/HookSlot.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class QLabel;
class TFKLookup;
class TMyBitBtn;
class TMyEdit;
struct TScreenArgs;

// The list request's filter: the treatment group's index as decimal text
// followed directly by the main group.
std::string SproytOversiktFilter(int GroupIndex, const std::string& MainGroup);

class TSproytOversikt : public TdBForm {
  Q_OBJECT
 public:
  // The sprayer outputs (l/min) before a grower's own are known.
  static constexpr double DefaultYtelse0 = 30;
  static constexpr double DefaultYtelse1 = 25;
  static constexpr double DefaultYtelse2 = 19;

  // MedlemFp: the grower the caller gives (0: none); a member login always
  // sees himself.
  TSproytOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewNo, std::int32_t MedlemFp);
  TSproytOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyEdit* EMedlem;
  TFKLookup* FKFruktGruppe;
  QComboBox* CYear;
  QComboBox* CTreatment;
  QLabel* LSprayNote;
  QLabel* LFertNote;
  TMyBitBtn* BtnNew;
  TMyBitBtn* BtnRecalc;

  // The grower and sprayer outputs that new and copied treatments take.
  TSproytOversiktDefaults Defaults() const;
  int Year() const;
  std::string FilterText() const;

  // The list for the grower, year, treatment group and main group, sorted
  // by date.
  void RefreshList();
  // The member search (staff logins only).
  void EMedlemClick();
  // Takes the member record Fp as the grower; false (grower and list as
  // they were) when it cannot be read.
  bool SetGrower(std::int32_t Fp);
  // "Recalc": each selected treatment opened in the extended form, its
  // fertiliser content fetched and saved. The number done; 0 while the
  // extended journal is off.
  int Recalc();

  // What "Recalc" does with each opened edit form: fetch the fertiliser
  // content and save (set by the extended form's registration). True when
  // the treatment was saved.
  static THookSlot<bool(QWidget* EditForm)>& RecalcStep();

  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& AStr) override;
  void FormMessage(TViewButtonMsg& Msg) override;
  void FormShow() override;

 private:
  void ShowGrower();
  void UpdateAddButton();
  void YearChanged();

  std::int16_t viewNo_;
  std::int32_t medlemsNr_ = 0;
  std::int32_t medlemFp_ = 0;
  std::string navn_;
  double ytelse_[3] = {DefaultYtelse0, DefaultYtelse1, DefaultYtelse2};
  bool addRight_ = false;
  bool building_ = true;
};

class TSproytOversiktForFelt : public TdBForm {
  Q_OBJECT
 public:
  // Year 0: the current year.
  TSproytOversiktForFelt(QWidget* Owner, TdbView* Table, std::int32_t Year, std::int32_t FeltFp);
  TSproytOversiktForFelt(QWidget* Owner, const TScreenArgs& Args);

  QComboBox* CYear;
  QComboBox* CTreatment;

  int Year() const { return year_; }
  std::int32_t FeltFp() const { return feltFp_; }
  void RefreshList();

  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& AStr) override;

 private:
  int year_;
  std::int32_t feltFp_;
  bool building_ = true;
};

// The spraying overview that owns a grid, if any.
TSproytOversikt* SproytOversiktOfView(TLinkView* View);
