#pragma once
// The overviews of the stock records over a period: bookings in
// (TVareBookInOversikt), bookings out (TVareBookUtOversikt) and adjustments
// (TVareJusteringOversikt).
//
// Each has the dates "Fra" and "Til" and "Oppdater" in its top panel. The
// view parameters are those of every overview: P1 the record mask, P2 an
// item's record number (0: every item), P3 the first and P4 the last day
// (0: 1 January of this year and today). The list request sends P1, P2 and
// the period. Opened from the item overview, an overview is given a change
// callback (OnItemChanged): every record saved in it reports its item.

#include <cstdint>
#include <functional>
#include <string>

#include "ui/forms/udBForm.h"

class TMyBitBtn;
class TMyDate;
class TMyLabel;
struct TScreenArgs;

// Reports the record number of an item whose count may have changed.
using TVareChangedCallback = std::function<void(std::int32_t VareFp)>;

class TVareBookPeriodOversikt : public TdBForm {
  Q_OBJECT
 public:
  TMyLabel* LFra;
  TMyDate* Date1;
  TMyLabel* LTil;
  TMyDate* Date2;
  TMyBitBtn* BtnUpdate;  // "Oppdater": enabled when a date changed

  TVareChangedCallback OnItemChanged;

  // The list of the period in the date fields; disables "Oppdater". False
  // when the request failed.
  bool LoadList();
  // A triple-language caption: the form's and the print title.
  void SetTitle(const std::string& Caption);
  // The caption of the screen's opener is the title (SetTitle).
  void SetScreenCaption(const std::string& Caption) override;

  // The period of P3 and P4 on Today (day numbers): P3, or 1 January of
  // Today's year when 0; P4, or Today when 0 or before the first day.
  static void DefaultPeriod(std::int32_t P3, std::int32_t P4, std::int32_t Today,
                            std::int32_t& First, std::int32_t& Last);

  // The list request with the period of the date fields.
  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3,
               const std::string& AStr) override;
  // Every edit form opened here reports its item when it saves, and the
  // list is requested again (with the saved record's line selected).
  void EditFormCreated(TRecordEditForm* EditForm, void* Record) override;
  // "Oppdater" stays disabled until a date changes.
  void FormShow() override;
  // F5 requests the list again when it has no lines to remove (no line or
  // every line selected); with some lines selected it removes them as in
  // every overview.
  void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

 protected:
  // Builds the form: the period controls, the view request, the caption
  // Title (triple-language; empty: the table's standard title).
  TVareBookPeriodOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                          std::int16_t ViewNo, std::uint32_t P1, std::int32_t P2,
                          std::int32_t P3, std::int32_t P4, const std::string& Text,
                          const char* FormName, const std::string& Title);
  // The item's record number of a record of this table.
  virtual std::int32_t ItemOf(const void* Record) const = 0;

 private:
  bool datesChanged_ = false;
};

class TVareBookInOversikt : public TVareBookPeriodOversikt {
  Q_OBJECT
 public:
  TVareBookInOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t ViewNo,
                      std::uint32_t P1, std::int32_t P2, std::int32_t P3, std::int32_t P4,
                      const std::string& Text);
  // The overview of the screen "TVareBookInOversikt": the table and view
  // values of the arguments (view type VareBookView::PeriodType and view 1 when
  // none is given). The registry applies the standard options.
  TVareBookInOversikt(QWidget* Owner, const TScreenArgs& Args);

 protected:
  std::int32_t ItemOf(const void* Record) const override;
};

class TVareBookUtOversikt : public TVareBookPeriodOversikt {
  Q_OBJECT
 public:
  TVareBookUtOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t ViewNo,
                      std::uint32_t P1, std::int32_t P2, std::int32_t P3, std::int32_t P4,
                      const std::string& Text);
  // The overview of the screen "TVareBookUtOversikt": the table and view
  // values of the arguments (view type VareBookView::PeriodType and view 1 when
  // none is given). The registry applies the standard options.
  TVareBookUtOversikt(QWidget* Owner, const TScreenArgs& Args);

 protected:
  std::int32_t ItemOf(const void* Record) const override;
};

class TVareJusteringOversikt : public TVareBookPeriodOversikt {
  Q_OBJECT
 public:
  TVareJusteringOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                         std::int16_t ViewNo, std::uint32_t P1, std::int32_t P2,
                         std::int32_t P3, std::int32_t P4, const std::string& Text);
  // The overview of the screen "TVareJusteringOversikt": the table and view
  // values of the arguments (view type VareJusteringView::PeriodType and view 1
  // when none is given). The registry applies the standard options.
  TVareJusteringOversikt(QWidget* Owner, const TScreenArgs& Args);

 protected:
  std::int32_t ItemOf(const void* Record) const override;
};
