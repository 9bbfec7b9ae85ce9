#pragma once
// The irrigation screens: the irrigation overview (TVatningOversikt), the
// edit form of one record (TVatningEdit) and the dialog of irrigation on
// several plots at once (TVatningSetOnTeigar).

#include <cstdint>
#include <string>

#include "records/fields/VatningRecord.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/forms/udBForm.h"

class QLabel;
class TDBLookup;
class TMyDate;
class TMyEdit;
class TMyLabel;
struct TScreenArgs;

// The first day of the irrigation period shown from the menu and the plot
// overview: the 1st of the month before the day Today (a day number); in
// January the 1st of December the year before.
std::int32_t IrrigationFirstDay(std::int32_t Today);

// The total of the water column, as the overview shows it:
// "Totalt 125 mm vann" in the current language.
std::string IrrigationTotalText(double Sum);

// ---------------------------------------------------------------------------
// TVatningSetOnTeigar

class TVatningSetOnTeigar : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TVatningSetOnTeigar(QWidget* Owner = nullptr);
  QLabel* LInfo;
  TMyDate* DDate;
  TMyEdit* EmmVann;
  TMyEdit* ENote;
};

// ---------------------------------------------------------------------------
// TVatningEdit

class TVatningEdit : public TBuiltEdit<TVatningRecord> {
  Q_OBJECT
 public:
  TVatningEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
               const void* Record, const std::string& Caption);

  TMyDate* DDate;
  TDBLookup* DbTeigLookup;
  TMyEdit* EmmVann;
  TMyEdit* ENote;

  void AfterFormCreate() override;

 protected:
  void AfterFill(const TVatningRecord& Record) override;
};

// ---------------------------------------------------------------------------
// TVatningOversikt

class TVatningOversikt : public TdBForm {
  Q_OBJECT
 public:
  // N2 the grower's member record number, N3 the first day, N4 the last (0:
  // today), the text's second "|"-part a plot's record number (0: every
  // plot). GrowerReadOnly: the grower cannot be changed (opened for a plot).
  TVatningOversikt(QWidget* Owner, TdbView* Table, std::int32_t MedlemFp, std::int32_t FromDay,
                   std::int32_t ToDay, const std::string& Text, bool GrowerReadOnly = false);
  TVatningOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyEdit* EMedlem;
  TDBLookup* DBTeigLookup;
  TMyDate* Date1;
  TMyDate* Date2;
  TMyBitBtn* BtnUpdate;
  TMyLabel* LTot;

  std::int32_t MedlemFp() const { return medlemFp_; }
  std::int32_t MedlemsNr() const { return medlemsNr_; }
  std::int32_t TeigFp() const { return teigFp_; }
  const std::string& TeigNavn() const { return teigNavn_; }
  // The sum of the water column over all lines (0 without the column).
  double WaterSum() const;

  // The grower chosen (0: none).
  void SetGrower(std::int32_t MedlemFp);
  // The member search (not for a login from outside the office).
  void ChooseGrower();
  // The plot chosen (0: every plot).
  void SetPlot(std::int32_t TeigFp, const std::string& Name);
  void RefreshList();

  void DoAdd() override;
  void BeforeNewRecordForm(void* Record) override;
  void ListChanged() override;

 private:
  std::int32_t medlemFp_ = 0;
  std::int32_t medlemsNr_ = 0;
  std::int32_t teigFp_ = 0;
  std::string teigNavn_;
  bool growerFixed_ = false;
  bool building_ = true;
};
