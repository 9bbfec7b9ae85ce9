#pragma once
// The link between waybills and their orders: the waybill check list
// (TFraktBrevKontroller), where the server lists the waybills whose orders
// are not linked to them as they should be and the user repairs the order
// side of chosen lines; the lookup of orders by waybill number
// (TLeveringFindFraktbrevNrOversikt), from which a waybill is made for the
// chosen orders or their waybill number cleared; and the lookup of orders by
// order number (TLeveringFindOrdreNrOversikt).

#include <cstdint>
#include <string>

#include "foundation/lib/HookSlot.h"
#include "ui/forms/udBForm.h"

class TFKLookup;
class TMyBitBtn;
class TMyDate;
class TMyEdit;

// What a repair code of the check list does to the order: 1 the waybill's
// record number, 2 its number, 3 the order active again, 4 both 1 and 2;
// other codes change nothing. Qt-free rule, applied to the order's fields.
struct TWaybillRepair {
  bool SetFp = false;
  bool SetNr = false;
  bool Activate = false;
};
TWaybillRepair WaybillRepairOf(std::int32_t Code);
// The repair code and the order's record number of a check text
// "<code>-<text>(<order record number>)"; false when either is missing or
// not a number.
bool ParseWaybillCheckText(const std::string& Text, std::int32_t& Code, std::int32_t& OrderFp);

class TFraktBrevKontroller : public TdBForm {
  Q_OBJECT
 public:
  TFraktBrevKontroller(QWidget* Owner, TdbView* Table);

  TMyDate* Date1;
  TMyDate* Date2;
  TFKLookup* FKSalgOrg;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnReparer;

  // The check list for the period and sales organisation.
  void RefreshList();
  // "Reparer" on the selected lines.
  void RepairSelected();

 private:
  bool building_ = true;
};

class TLeveringFindFraktbrevNrOversikt : public TdBForm {
  Q_OBJECT
 public:
  TLeveringFindFraktbrevNrOversikt(QWidget* Owner, TdbView* Table);

  TMyEdit* ENr;
  TMyDate* Date1;
  TMyDate* Date2;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnFraktBrev;
  TMyBitBtn* BtnSlettNr;

  void RefreshList();
  // "Fraktbrev": a waybill for the selected orders.
  void MakeWaybill();
  // "Slett fraktbrev nr": the waybill number cleared on the selected orders
  // (asks first); lines whose order another workstation holds stay selected.
  void ClearWaybillNumbers();
};

class TLeveringFindOrdreNrOversikt : public TdBForm {
  Q_OBJECT
 public:
  TLeveringFindOrdreNrOversikt(QWidget* Owner, TdbView* Table);

  TMyEdit* ENr;
  TMyDate* Date1;
  TMyDate* Date2;
  TMyBitBtn* BtnUpdate;

  void RefreshList();
};

// The default period of the check list (first and last day); the main
// window sets it to the installation's default period.
THookSlot<void(std::int32_t& FirstDay, std::int32_t& LastDay)>& WaybillCheckDefaultPeriod();

void RegisterWaybillCheckScreens();
