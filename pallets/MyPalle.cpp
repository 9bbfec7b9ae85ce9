#include "pallets/MyPalle.h"

TdBPalle* dBPalle = nullptr;
TdBPalleItem* dBPalleItem = nullptr;

TdBPalle::TdBPalle(TEntityWindow* Owner) : TdbView(Owner, "Palle", PalleRecordSize) {
  Caption1 = "¦Palle¦Pallet¦Palle¦¦";
  Caption2 = "¦Paller¦Pallets¦Pallar¦¦";
}

TdBPalleItem::TdBPalleItem(TEntityWindow* Owner)
    : TdbView(Owner, "PalleItem", PalleItemRecordSize) {
  Caption1 = "¦PalleItem¦Pallet Item¦PalleItem¦¦";
  Caption2 = "¦PalleItem¦Pallet Items¦PalleItem¦¦";
}
