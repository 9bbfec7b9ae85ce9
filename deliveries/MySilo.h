#pragma once
// The silo tables: silos and temporary stores, and the movements into and out of them.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "deliveries/records/SiloInnUtRecord.h"
#include "foundation/entity/dBView.h"

// The record sizes of the tables below.
inline constexpr std::int32_t SiloRecordSize = 204;

// Silos and temporary stores of table "Silo".
class TdBSilo : public TdbView {
 public:
  explicit TdBSilo(TEntityWindow* Owner = nullptr);
};

// Silo movements of table "SiloInnUt".
class TdBSiloInnUt : public TdbView {
 public:
  explicit TdBSiloInnUt(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBSilo* dBSilo;
extern TdBSiloInnUt* dBSiloInnUt;
