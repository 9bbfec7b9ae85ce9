#pragma once
// The pallet line table: what is on a pallet, one line per item and origin.
//
// The main form creates the object at the first login, adds it to the table
// list and binds it to its server table; dBPalleItem then points to it (null
// until then). Every operation below blocks on the server link and gives
// false, 0 or an empty text when the request fails.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/pallets/PalleItemRecord.h"

// Pallet lines of table "PalleItem"; the technical edit form
// (TPalleItemEdit) comes from the pallets module's registration.
class TdBPalleItem : public TTableEditForm<TdBPalleItem, "TdBPalleItem"> {
 public:
  explicit TdBPalleItem(TEntityWindow* Owner = nullptr);

  // ---- TdbView ---------------------------------------------------------------

  // The empty record with today's day number as the packing day.
  void InitRecord(void* Record) override;

  // ---- lists -------------------------------------------------------------------

  // The record numbers of a pallet's lines (list 1003); empty when none or
  // the request fails.
  std::vector<std::int32_t> LinesOfPallet(std::int32_t PalleFp);
  // A pallet's lines as printable columns (list 1004): the header row first
  // (column titles), then one row per line; empty when there are none.
  std::vector<std::vector<std::string>> PrintRowsOfPallet(std::int32_t PalleFp);

  // ---- server functions ---------------------------------------------------------

  // 2001: Count := I1, A := I2 / 100, B := I3 / 100 for the waybill line.
  bool GetFraktbrevItemPalletTotals(std::int32_t FraktbrevItemFp, std::int32_t& Count, double& A,
                                    double& B);
  // 2003: how many of the pallet's lines are still on a waybill.
  std::int32_t CountLinesOnWaybill(std::int32_t PalleFp);
  // 2004: takes the pallet's lines (PalleFp 0: all pallets') off the waybill
  // line; the server's I2, 0 on failure.
  std::int32_t RemoveFromFraktbrevItem(std::int32_t PalleFp, std::int32_t FraktbrevItemFp,
                                       const std::string& LogText);
  // 2005: true when the pallet's lines are linked to a waybill line.
  bool PalletLinesLinked(std::int32_t PalleFp);
  bool PalletLinesNotLinked(std::int32_t PalleFp) { return !PalletLinesLinked(PalleFp); }
  // 2006: true when the pallet really is on a waybill.
  bool PalletOnWaybill(std::int32_t PalleFp);
  // 2007: moves the lines of FromPalleFp to ToPalleFp; the number moved.
  std::int32_t MovePalletLines(std::int32_t FromPalleFp, std::int32_t ToPalleFp);
  // 2008: true when the server answers 1; Text the server's text about lines
  // without a delivery number.
  bool CheckWaybillDeliveryNumbers(std::int32_t FraktBrevFp, std::string& Text);
  // 2009: the lines whose pallet is gone, counted (Trial: nothing changes)
  // or deleted; Count := I1, Text := S1. False when the request fails or the
  // server refuses (its reason in Text).
  bool CleanOrphanLines(bool Trial, std::int32_t& Count, std::string& Text);
  // 2012: the record number of the item on the pallet's lines.
  bool GetPalletItemFp(std::int32_t PalleFp, std::int32_t& VareFp);
  // 2013: the lines of the delivery brought up to date with it; the count.
  std::int32_t UpdateLinesForDelivery(std::int32_t LevFp);
};

extern TdBPalleItem* dBPalleItem;
