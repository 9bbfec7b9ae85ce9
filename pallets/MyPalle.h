#pragma once
// The pallet tables: pallets and their lines.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"
#include "pallets/records/PalleItemRecord.h"
#include "pallets/records/PalleRecord.h"

// The record sizes of the tables below.
inline constexpr std::int32_t PalleRecordSize = 1112;
static_assert(sizeof(TPalleRecord) == PalleRecordSize);

// Pallets of table "Palle".
class TdBPalle : public TdbView {
 public:
  explicit TdBPalle(TEntityWindow* Owner = nullptr);
};

// Pallet lines of table "PalleItem".
class TdBPalleItem : public TdbView {
 public:
  explicit TdBPalleItem(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBPalle* dBPalle;
extern TdBPalleItem* dBPalleItem;
