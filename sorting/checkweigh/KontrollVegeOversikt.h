#pragma once
// TKontrollVegeOversikt: the check weighings of one type (or all) and one
// packing house within a period. It can start a new check weighing of the
// chosen type automatically every few minutes ("Autostart"); while one it
// started is still open, the tick brings that one forward with a beep
// instead.

#include <QPointer>

#include <cstdint>
#include <string>

#include "sorting/checkweigh/KontrollVegeEdit.h"
#include "ui/forms/udBForm.h"

class QTimer;
class TFKLookup;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyLabel;
struct TScreenArgs;

class TKontrollVegeOversikt : public TdBForm {
  Q_OBJECT
 public:
  // FromDay and ToDay the period (day numbers; FromDay 0: the first of the
  // month six months back, ToDay 0: today); Filter
  // "|type|GLN" (the type preselected).
  TKontrollVegeOversikt(QWidget* Owner, TdbView* Table, std::int32_t FromDay, std::int32_t ToDay,
                        const std::string& Filter);
  // The screen's arguments: P3 the first day, P4 the last, Text the filter.
  TKontrollVegeOversikt(QWidget* Owner, const TScreenArgs& Args);
  ~TKontrollVegeOversikt() override;

  TFKLookup* FKVegeType;
  TMyDate* Date1;
  TMyDate* Date2;
  TMyBitBtn* BtnUpdate;
  TMyCheck* CAutostart;
  TMyEdit* EMinutter;
  TMyLabel* LMinutter;
  QTimer* AutoTimer;

  // The type chosen (blank: every type) and the packing house's GLN the
  // list is for (0: every one).
  std::string VegeType() const;
  std::int64_t PakkeriGln() const { return gln_; }
  // The list's filter text "|type|GLN".
  std::string ListFilter() const;
  void RefreshList();

  // The minutes field changed: the timer's interval follows it.
  void MinutesChanged();
  // "Autostart" ticked or cleared.
  void AutostartClicked();
  // One tick of the timer.
  void AutoTick();
  // The edit form the overview opened last (null when closed).
  TKontrollVegeEdit* OpenEdit() const { return openEdit_; }

  void DoAdd() override;
  void DoDelete() override;
  void EditFormCreated(TRecordEditForm* EditForm, void* Record) override;

 private:
  std::int64_t gln_ = 0;
  bool building_ = true;
  QPointer<TKontrollVegeEdit> openEdit_;
};

// The first day of the check-weighing overview opened from the menu: the
// 1st of the month six months before the month of Today (a day number),
// into the year before when that passes January.
std::int32_t CheckWeighingFirstDay(std::int32_t Today);
