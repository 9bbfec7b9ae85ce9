#pragma once
// The stock booking tables: bookings in, bookings out and adjustments.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"

// The record sizes of the tables below.
inline constexpr std::int32_t VareBookInRecordSize = 470;
inline constexpr std::int32_t VareBookUtRecordSize = 425;
inline constexpr std::int32_t VareJusteringRecordSize = 446;

// Stock bookings in of table "VareBookIn".
class TdBVareBookIn : public TdbView {
 public:
  explicit TdBVareBookIn(TEntityWindow* Owner = nullptr);
};

// Stock bookings out of table "VareBookUt".
class TdBVareBookUt : public TdbView {
 public:
  explicit TdBVareBookUt(TEntityWindow* Owner = nullptr);
};

// Stock adjustments of table "VareJustering".
class TdBVareJustering : public TdbView {
 public:
  explicit TdBVareJustering(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBVareBookIn* dBVareBookIn;
extern TdBVareBookUt* dBVareBookUt;
extern TdBVareJustering* dBVareJustering;
