#pragma once
// The delivery table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"
#include "deliveries/LeveringRecord.h"

// Deliveries of table "Levering". A new delivery is stored on the server as soon as its edit
// form opens, so that it has its record number at once.
class TdBLevering : public TdbView {
 public:
  explicit TdBLevering(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBLevering* dBLevering;
