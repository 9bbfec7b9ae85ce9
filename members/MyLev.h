#pragma once
// The supplier table: suppliers, customers and dealers.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"

// The record sizes of the tables below.
inline constexpr std::int32_t LevRecordSize = 1608;

// Suppliers, customers and dealers of table "LEV".
class TdBLev : public TdbView {
 public:
  explicit TdBLev(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBLev* dBLev;
