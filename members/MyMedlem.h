#pragma once
// The member table: growers, customers and mixed parties.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"
#include "members/MedlemRecord.h"

// The members (growers and customers) of table "Medlem".
class TdBMedlem : public TdbView {
 public:
  explicit TdBMedlem(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBMedlem* dBMedlem;
