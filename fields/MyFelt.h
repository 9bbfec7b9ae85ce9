#pragma once
// The field table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"
#include "fields/FeltRecord.h"

// Fields of table "Felt".
class TdBFelt : public TdbView {
 public:
  explicit TdBFelt(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBFelt* dBFelt;
