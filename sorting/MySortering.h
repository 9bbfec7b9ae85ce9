#pragma once
// The sorting (grading result) table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"
#include "sorting/records/SorteringRecord.h"

// Sortings (grading results) of table "Sortering".
class TdBSortering : public TdbView {
 public:
  explicit TdBSortering(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBSortering* dBSortering;
