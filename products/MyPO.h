#pragma once
// The purchase-order tables: orders and their lines.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"

// The record sizes of the tables below.
inline constexpr std::int32_t PORecordSize = 5192;
inline constexpr std::int32_t POItemRecordSize = 458;

// Purchase orders of table "PO".
class TdBPO2 : public TdbView {
 public:
  explicit TdBPO2(TEntityWindow* Owner = nullptr);
};

// Purchase-order lines of table "POItem".
class TdBPOItem : public TdbView {
 public:
  explicit TdBPOItem(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBPO2* dBPO;
extern TdBPOItem* dBPOItem;
