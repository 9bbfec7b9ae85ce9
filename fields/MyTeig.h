#pragma once
// The plot table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "fields/records/TeigRecord.h"
#include "foundation/entity/dBView.h"

// Plots of table "Teig".
class TdBTeig : public TdbView {
 public:
  explicit TdBTeig(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBTeig* dBTeig;
