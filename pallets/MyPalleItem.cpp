#include "pallets/MyPalleItem.h"

TdBPalleItem* dBPalleItem = nullptr;

TdBPalleItem::TdBPalleItem(TEntityWindow* Owner)
    : TdbView(Owner, "PalleItem", PalleItemRecordSize) {
  Caption1 = "¦PalleItem¦Pallet Item¦PalleItem¦¦";
  Caption2 = "¦PalleItem¦Pallet Items¦PalleItem¦¦";
}

TEditFormMakerSlot<TdBPalleItem>& TdBPalleItem::EditFormMaker() {
  static TEditFormMakerSlot<TdBPalleItem> slot("TPalleItemEdit");
  return slot;
}

TRecordEditForm* TdBPalleItem::CreateEditForm(TEntityWindow* Owner, TLinkView* View,
                                              std::int32_t Top, std::int32_t Left,
                                              std::int16_t TableNo, void* Record,
                                              const std::string& Caption) {
  return TdbView::CreateEditForm(Owner, View, Top, Left, TableNo, Record, Caption);
}

void TdBPalleItem::InitRecord(void* Record) { TdbView::InitRecord(Record); }

std::vector<std::int32_t> TdBPalleItem::LinesOfPallet(std::int32_t) { return {}; }
std::vector<std::vector<std::string>> TdBPalleItem::PrintRowsOfPallet(std::int32_t) { return {}; }
bool TdBPalleItem::GetFraktbrevItemPalletTotals(std::int32_t, std::int32_t& Count, double& A,
                                                double& B) {
  Count = 0, A = 0, B = 0;
  return false;
}
std::int32_t TdBPalleItem::CountLinesOnWaybill(std::int32_t) { return 0; }
std::int32_t TdBPalleItem::RemoveFromFraktbrevItem(std::int32_t, std::int32_t, const std::string&) {
  return 0;
}
bool TdBPalleItem::PalletLinesLinked(std::int32_t) { return false; }
bool TdBPalleItem::PalletOnWaybill(std::int32_t) { return false; }
std::int32_t TdBPalleItem::MovePalletLines(std::int32_t, std::int32_t) { return 0; }
bool TdBPalleItem::CheckWaybillDeliveryNumbers(std::int32_t, std::string& Text) {
  Text.clear();
  return false;
}
bool TdBPalleItem::CleanOrphanLines(bool, std::int32_t& Count, std::string& Text) {
  Count = 0;
  Text.clear();
  return false;
}
bool TdBPalleItem::GetPalletItemFp(std::int32_t, std::int32_t& VareFp) {
  VareFp = 0;
  return false;
}
std::int32_t TdBPalleItem::UpdateLinesForDelivery(std::int32_t) { return 0; }
