#pragma once
// The pesticide register: pesticides and fertilisers, and the pairs that must not be mixed.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"
#include "shell/records/TableCatalog.h"

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t MiddelRecordSize = CatalogRecordSize("Middel");
inline constexpr std::int32_t MiddelIkkeBlandeRecordSize = CatalogRecordSize("MiddelIkkeBlande");

// Pesticides and fertilisers of table "Middel".
class TdBMiddel : public TdbView {
 public:
  explicit TdBMiddel(TEntityWindow* Owner = nullptr);
};

// Pesticide pairs that must not be mixed, of table "MiddelIkkeBlande".
class TdBMiddelIkkeBlande : public TdbView {
 public:
  explicit TdBMiddelIkkeBlande(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBMiddel* dBMiddel;
extern TdBMiddelIkkeBlande* dBMiddelIkkeBlande;
