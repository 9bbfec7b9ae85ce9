#pragma once
// Fruit in store and the places it stands at:
//  - TLeveringOversiktInnePaaLager: fruit in store summed per location, and
//    the deliveries of one location ("Vis detaljer");
//  - TLeveringOversiktInneAllePaaLager: fruit in store per store position,
//    from which a manual sorting of up to five deliveries is started;
//  - TLeverinInToStoreTouch: a touch-screen form that puts a delivery,
//    found by its delivery-note number, into a store room and position;
//  - TLeveringFinnLotNrOversikt: deliveries found by batch number within a
//    period.
//
// The store lists are the delivery table's list views 1009 (per location),
// 1010 (per position, or the deliveries of one location) and 1011 (by
// batch number); the server gives the location in column 0, the crates in
// column 6, the sort key in column 9 and two texts in columns 10 and 11.
//
// User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/HookSlot.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/forms/udBForm.h"
#include "deliveries/storeplace/StoreSortBatch.h"

class QListWidget;
class TFKLookup;
class TMyBitBtn;
class TMyDate;
class TMyEdit;
class TMyLabel;

// The store list view types and the view number they are asked with.
inline constexpr std::int16_t kStoreByLocationType = 1009;
inline constexpr std::int16_t kStoreByPositionType = 1010;
inline constexpr std::int16_t kStoreByLotType = 1011;
inline constexpr std::int16_t kStoreListView = 1001;
// The columns of the store lists the forms read.
inline constexpr int kStoreLocationColumn = 0;
inline constexpr int kStoreCratesColumn = 6;
inline constexpr int kStoreSortColumn = 9;
inline constexpr int kStoreText1Column = 10;
inline constexpr int kStoreText2Column = 11;
// At most this many deliveries go into one manual sorting.
inline constexpr int kStoreSortMaxDeliveries = 5;


// The filter bar the two store overviews share: sales organisation, main
// group and variety.
class TStoreFilterOverview : public TdBForm {
  Q_OBJECT
 public:
  TStoreFilterOverview(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                       const std::string& FormName);

  TFKLookup* FKSalgOrg = nullptr;
  TFKLookup* FKHovedGruppe = nullptr;
  TFKLookup* FKUnderGruppe = nullptr;
  TMyBitBtn* BtnUpdate = nullptr;

  // "sales organisation|main group|variety".
  std::string StoreFilter() const;
  // The list asked again with the filter.
  virtual void Refresh();

 protected:
  std::int16_t storeViewType_;
  bool built_ = false;
};

class TLeveringOversiktInnePaaLager : public TStoreFilterOverview {
  Q_OBJECT
 public:
  TLeveringOversiktInnePaaLager(QWidget* Owner, TdbView* Table);

  TMyBitBtn* BtnVis = nullptr;  // "Vis detaljer"

  void Refresh() override;
  // The deliveries of the current line's location; the window opened, or
  // null when not exactly one line is chosen.
  QWidget* BtnVisClick();
};

class TLeveringOversiktInneAllePaaLager : public TStoreFilterOverview {
  Q_OBJECT
 public:
  TLeveringOversiktInneAllePaaLager(QWidget* Owner, TdbView* Table);

  TMyBitBtn* BtnSorter = nullptr;  // "Sorter", level 8

  void Refresh() override;
  // The batch of the selected lines (see the checks below) and, when it
  // holds a delivery, the manual sorting opened with it.
  void BtnSorterClick();
  // The batch of the selected lines in order: a home-packed delivery or
  // one of another main group empties it and stops (with a message); a
  // sixth delivery stops with "Max deliveries are 5", keeping five.
  TStoreSortBatch MakeSortBatch();
};

class TLeverinInToStoreTouch : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TLeverinInToStoreTouch(QWidget* Owner = nullptr);

  TMyEdit* ELevNr = nullptr;
  TMyLabel* LLev = nullptr;
  QListWidget* LBLager1 = nullptr;
  TMyEdit* ELager = nullptr;
  TMyEdit* EPos = nullptr;
  TMyEdit* EAnt = nullptr;
  TMyBitBtn* Btn[10] = {};
  TMyBitBtn* BtnClr = nullptr;
  TMyBitBtn* BtnOK = nullptr;
  TMyBitBtn* BtnSave = nullptr;

  // Which field receives the digits.
  enum TTarget { TargetNumber, TargetPosition };
  TTarget Target() const { return target_; }
  std::int32_t FoundFp() const { return foundFp_; }
  const std::string& LastRoom() const { return lastRoom_; }

  void SetTarget(TTarget Target);
  void DigitClick(int Digit);
  void BtnClrClick();
  void RoomChosen(int Row);
  void BtnOKClick();
  // False when nothing was stored (no delivery, or it could not be locked).
  bool BtnSaveClick();

 protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  TMyEdit* TargetEdit() const;
  void ClearFields();
  TTarget target_ = TargetNumber;
  std::int32_t foundFp_ = 0;
  std::string lastRoom_;
};

class TLeveringFinnLotNrOversikt : public TdBForm {
  Q_OBJECT
 public:
  // FirstDay / LastDay: the period shown at the start (0: 1 January of
  // this year and today).
  TLeveringFinnLotNrOversikt(QWidget* Owner, TdbView* Table, std::int32_t FirstDay = 0,
                             std::int32_t LastDay = 0);

  TMyEdit* ELotNr = nullptr;
  TMyDate* Date1 = nullptr;
  TMyDate* Date2 = nullptr;
  TMyBitBtn* BtnUpdate = nullptr;

  void BtnUpdateClick();
};

// The text a touch-form save puts before the internal note of a delivery
// taken into store: "Into store by " and the user's name, then the note as
// it was on the next line, cut to the note's 255 characters.
std::string IntoStoreNote(const std::string& UserName, const std::string& OldNote);

// Registers the screens of deliveries into store, store positions,
// announcements and crate scanning.
void RegisterDeliveryStoreScreens();
// The forms of these screens for the layout check.
void RegisterDeliveryStoreFormsForLayout();
