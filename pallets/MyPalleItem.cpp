/*
 * Asks the server about pallet lines and hands the answers back as plain values. The list methods
 * fetch rows through RequestList and copy them out of a local list. The others share one pattern:
 * check the link and the binding, load the arguments into local variables, send the query for
 * TableNo, then read the reply from those same variables. Output parameters are reset before the
 * checks, so an early return leaves zeros or empty text instead of the caller's old values.
 */
#include "pallets/MyPalleItem.h"

#include <cstring>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"

TdBPalleItem* dBPalleItem = nullptr;

TdBPalleItem::TdBPalleItem(TEntityWindow* Owner)
    : TTableEditForm(Owner, "PalleItem", PalleItemRecordSize) {
  Caption1 = "¦PalleItem¦Pallet Item¦PalleItem¦¦";
  Caption2 = "¦PalleItem¦Pallet Items¦PalleItem¦¦";
}

void TdBPalleItem::InitRecord(void* Record) {
  // The base initialisation must run first: the copy below picks up what it set, and only Dato is
  // changed before the whole record is written back. Record must therefore hold at least sizeof r
  // bytes.
  TdbView::InitRecord(Record);
  TPalleItemRecord r;
  std::memcpy(&r, Record, sizeof r);
  r.Dato = TodayDayNumber();
  std::memcpy(Record, &r, sizeof r);
}

// ---------------------------------------------------------------------------
// Lists

std::vector<std::int32_t> TdBPalleItem::LinesOfPallet(std::int32_t PalleFp) {
  std::vector<std::int32_t> out;
  TStrFpList list;
  // A number of 0 or less is no stored pallet, so it gives an empty result without asking the
  // server.
  if (PalleFp <= 0 ||
      !RequestList(PalleItemView::LinesOfPallet, PalleItemView::LinesOfPallet, 1, PalleFp, 0, 0,
                   "", list, false))
    return out;
  // Rows without a positive record number are dropped: 12, 0, 15 gives 12, 15. The result can thus
  // be shorter than the list.
  for (std::int32_t i = 0; i < list.Count(); ++i)
    if (list.GetFp(i) > 0) out.push_back(list.GetFp(i));
  return out;
}

std::vector<std::vector<std::string>> TdBPalleItem::PrintRowsOfPallet(std::int32_t PalleFp) {
  std::vector<std::vector<std::string>> out;
  TStrFpList list;
  // An empty list returns before the header is added, so a result that is not empty has at least
  // two rows.
  if (PalleFp <= 0 ||
      !RequestList(PalleItemView::PrintColumns, PalleItemView::PrintColumns, 1, PalleFp, 0, 0,
                   "", list, false) ||
      list.Count() == 0)
    return out;
  std::vector<std::string> head;
  for (std::int32_t c = 0; c < list.ColumnCount(); ++c) head.push_back(list.Column(c)->Title);
  out.push_back(head);
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    std::vector<std::string> row;
    // Cells are taken in the same column order as the titles, which keeps each value under its
    // heading.
    for (std::int32_t c = 0; c < list.ColumnCount(); ++c)
      row.emplace_back(list.CellView(i, c));
    out.push_back(std::move(row));
  }
  return out;
}

// ---------------------------------------------------------------------------
// Server functions

bool TdBPalleItem::GetFraktbrevItemPalletTotals(std::int32_t FraktbrevItemFp, std::int32_t& Count,
                                                double& A, double& B) {
  Count = 0, A = 0, B = 0;
  if (!dBLink || !CheckBound("GetFraktbrevItemPalletTotals")) return false;
  // i1 carries the waybill line's number out and the count back.
  std::int32_t i1 = FraktbrevItemFp, i2 = 0, i3 = 0;
  if (!dBLink->QueryI3(TableNo, PalleItemFn::WaybillLineTotals, i1, i2, i3)) return false;
  Count = i1;
  // The reply holds hundredths as whole numbers: 1250 becomes 12.5. The divisor must stay 100.0,
  // since dividing by the integer 100 would give 12.
  A = i2 / 100.0;
  B = i3 / 100.0;
  return true;
}

std::int32_t TdBPalleItem::CountLinesOnWaybill(std::int32_t PalleFp) {
  if (!dBLink || !CheckBound("CountLinesOnWaybill")) return 0;
  std::int32_t i1 = PalleFp, i2 = 0;
  if (!dBLink->QueryI2(TableNo, PalleItemFn::CountLinesOnWaybill, i1, i2)) return 0;
  return i2;
}

std::int32_t TdBPalleItem::RemoveFromFraktbrevItem(std::int32_t PalleFp,
                                                   std::int32_t FraktbrevItemFp,
                                                   const std::string& LogText) {
  if (!dBLink || !CheckBound("RemoveFromFraktbrevItem")) return 0;
  // The query needs a string it may write to, so the caller's text is copied.
  std::string s1 = LogText;
  std::int32_t i1 = PalleFp, i2 = FraktbrevItemFp;
  if (!dBLink->QueryS1I2(TableNo, PalleItemFn::RemoveFromWaybillLine, s1, i1, i2)) return 0;
  return i2;
}

bool TdBPalleItem::PalletLinesLinked(std::int32_t PalleFp) {
  if (!dBLink || !CheckBound("PalletLinesLinked")) return false;
  std::int32_t i1 = PalleFp, i2 = 0;
  // An answer other than 1 counts as not linked, and so does a failed request.
  return dBLink->QueryI2(TableNo, PalleItemFn::LinesLinked, i1, i2) && i2 == 1;
}

bool TdBPalleItem::PalletOnWaybill(std::int32_t PalleFp) {
  if (!dBLink || !CheckBound("PalletOnWaybill")) return false;
  std::int32_t i1 = PalleFp, i2 = 0;
  return dBLink->QueryI2(TableNo, PalleItemFn::OnWaybill, i1, i2) && i2 == 1;
}

std::int32_t TdBPalleItem::MovePalletLines(std::int32_t FromPalleFp, std::int32_t ToPalleFp) {
  if (!dBLink || !CheckBound("MovePalletLines")) return 0;
  std::int32_t i1 = FromPalleFp, i2 = ToPalleFp;
  if (!dBLink->QueryI2(TableNo, PalleItemFn::MoveLines, i1, i2)) return 0;
  // The number moved comes back in i1, over the source pallet; CountLinesOnWaybill reads its count
  // from i2.
  return i1;
}

bool TdBPalleItem::CheckWaybillDeliveryNumbers(std::int32_t FraktBrevFp, std::string& Text) {
  Text.clear();
  if (!dBLink || !CheckBound("CheckWaybillDeliveryNumbers")) return false;
  std::string s1;
  std::int32_t i1 = FraktBrevFp, i2 = 0;
  if (!dBLink->QueryS1I2(TableNo, PalleItemFn::CheckDeliveryNumbers, s1, i1, i2)) return false;
  // Set before the answer is judged, so the caller gets the text with a false result too.
  Text = s1;
  return i2 == 1;
}

bool TdBPalleItem::CleanOrphanLines(bool Trial, std::int32_t& Count, std::string& Text) {
  Count = 0;
  Text.clear();
  if (!dBLink || !CheckBound("CleanOrphanLines")) return false;
  std::string s1;
  std::int32_t i1 = Trial ? 1 : 0;
  if (!dBLink->QueryS1I1(TableNo, PalleItemFn::CleanOrphans, s1, i1)) return false;
  Text = s1;
  // A query can succeed while the server refuses the work. Text is already filled by then, so the
  // reason reaches the caller while Count stays 0.
  if (dBLink->LastQueryResult <= 0) return false;
  Count = i1;
  return true;
}

bool TdBPalleItem::GetPalletItemFp(std::int32_t PalleFp, std::int32_t& VareFp) {
  VareFp = 0;
  if (PalleFp <= 0 || !dBLink || !CheckBound("GetPalletItemFp")) return false;
  std::int32_t i1 = PalleFp;
  // A reply of 0 or less counts as no item, so true guarantees a VareFp above 0.
  if (!dBLink->QueryI1(TableNo, PalleItemFn::ItemOnPallet, i1) || i1 <= 0) return false;
  VareFp = i1;
  return true;
}

std::int32_t TdBPalleItem::UpdateLinesForDelivery(std::int32_t LevFp) {
  if (LevFp <= 0 || !dBLink || !CheckBound("UpdateLinesForDelivery")) return 0;
  std::int32_t i1 = LevFp;
  if (!dBLink->QueryI1(TableNo, PalleItemFn::UpdateLinesForDelivery, i1)) return 0;
  return i1;
}
