#pragma once
// The price tables: price groups and fruit out-prices.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"

// The record sizes of the tables below.
inline constexpr std::int32_t PrisGruppeRecordSize = 704;
inline constexpr std::int32_t FruktUtPrisRecordSize = 284;

// Price groups of table "PrisGruppe".
class TdBPrisGruppe : public TdbView {
 public:
  explicit TdBPrisGruppe(TEntityWindow* Owner = nullptr);
};

// Fruit out-prices of table "FruktUtPris".
class TdBFruktUtPris : public TdbView {
 public:
  explicit TdBFruktUtPris(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBPrisGruppe* dBPrisGruppe;
extern TdBFruktUtPris* dBFruktUtPris;
