#pragma once
// The two edit forms of a work period: TWorkEdit (the office's) and
// TWorkEditHenter (the pickers', of the pickers' work table).
//
// The fields an approval freezes are editable only while the period is not
// approved, and then only for a new period or a user of level 4 or more;
// "Grunnlønn", "Godkjennt" and "Timer er 100% overtid" need a level above 7.
// Saving a period that overlaps another of the employee's shows the overlap
// box and saves nothing.

#include <QComboBox>

#include <cstdint>
#include <string>

#include "records/staff/WorkRecord.h"
#include "ui/forms/RecordEdit.h"

class TMyTime;
class TMyGroup;

class TWorkEdit : public TBuiltEdit<TWorkRecord> {
 public:
  TWorkEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
            const void* Record, const std::string& Caption);

  TMyEdit* EAnsattNr;
  TMyEdit* ENavn;
  TMyEdit* EGrunnlonn;
  TMyDate* DDato;
  TMyBitBtn* BtnIdag;
  TMyTime* TStart;
  TMyTime* TFerdig;
  TFKLookup* FKAktivitet;
  TFKLookup* FKAvd;
  QComboBox* CBType;
  TMyTime* TLunch1;
  TMyEdit* ELunch1Len;
  TMyCheck* CPayed1;
  TMyTime* TLunch2;
  TMyEdit* ELunch2Len;
  TMyCheck* CPayed2;
  TMyLabel* LBetaltFor;
  TMyTime* TCardIn;
  TMyTime* TCardOut;
  TMyLabel* LTimerDag;
  TMyLabel* LTimerKveld;
  TMyLabel* LTimerNatt;
  TMyGroup* GTimer;
  TMyGroup* GAdmin;
  TMyCheck* COvertime;
  TMyCheck* CApproved;
  TMyEdit* EApprovedBy;

 protected:
  void AfterFormCreate() override;
  void AfterFill(const TWorkRecord& Record) override;
  void AfterRead(TWorkRecord& Record) override;
  bool CanSave() override;
  // Whether the current user may set the pay, the approval and the
  // overtime flag (level above 7).
  virtual bool MayAdminister() const;
  // Whether the period's fields (other than the lunch breaks) may change now.
  bool FieldsOpen() const;
  // The paid hours and the three bands of the period as the form holds it.
  void Recalculate();

 private:
  void ApprovalChanged();
  bool lunchFrozen_ = false;
  bool filling_ = false;
};

class TWorkEditHenter : public TWorkEdit {
 public:
  TWorkEditHenter(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                  const void* Record, const std::string& Caption);

 protected:
  void UpdateEditState() override;
  bool MayAdminister() const override;

 private:
  // Whether the earlier-day rule made the form read-only (and not the caller).
  bool closedForEarlierDay_ = false;
};
