#pragma once
// The item table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"
#include "products/VareRecord.h"

// Items of table "Vare".
class TdBVare : public TdbView {
 public:
  explicit TdBVare(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBVare* dBVare;
