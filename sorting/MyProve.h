#pragma once
// The quality-test tables: tests and their items.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"
#include "shell/records/TableCatalog.h"

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t ProveRecordSize = CatalogRecordSize("Prove");
inline constexpr std::int32_t ProveItemRecordSize = CatalogRecordSize("ProveItem");

// Quality tests of table "Prove".
class TdBProve : public TdbView {
 public:
  explicit TdBProve(TEntityWindow* Owner = nullptr);
};

// Quality-test items of table "ProveItem".
class TdBProveItem : public TdbView {
 public:
  explicit TdBProveItem(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBProve* dBProve;
extern TdBProveItem* dBProveItem;
