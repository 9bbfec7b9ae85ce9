#pragma once
// The work-period table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"
#include "records/staff/WorkRecord.h"

// Work periods of table "Work".
class TdBWork : public TdbView {
 public:
  explicit TdBWork(TEntityWindow* Owner = nullptr);
};

// The pickers' variant of the work table (also the program's work table in an installation with
// harvest picking).
class TdBWork2 : public TdBWork {
 public:
  explicit TdBWork2(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBWork* dBWork;
extern TdBWork2* dBWork2;
