#pragma once
// The customer order table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"
#include "orders/records/BestillingRecord.h"

// Customer order lines of table "Bestilling".
class TdBBestilling : public TdbView {
 public:
  explicit TdBBestilling(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBBestilling* dBBestilling;
