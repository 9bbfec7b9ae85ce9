#pragma once
// The waybill tables: waybills and their lines.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"
#include "pallets/records/FraktBrevRecord.h"
#include "pallets/records/FraktbrevItemRecord.h"

// Waybills of table "FraktBrev".
class TdBFraktBrev : public TdbView {
 public:
  explicit TdBFraktBrev(TEntityWindow* Owner = nullptr);
};

// Waybill lines of table "FraktbrevItem".
class TdBFraktbrevItem : public TdbView {
 public:
  explicit TdBFraktbrevItem(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBFraktBrev* dBFraktBrev;
extern TdBFraktbrevItem* dBFraktbrevItem;
