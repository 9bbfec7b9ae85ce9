#pragma once
// The EDI message tables: messages and their lines.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"
#include "records/shell/TableCatalog.h"

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t EDIRecordSize = CatalogRecordSize("EDI");
inline constexpr std::int32_t EDIItemRecordSize = CatalogRecordSize("EDIItem");

// EDI messages of table "EDI".
class TdBEDI : public TdbView {
 public:
  explicit TdBEDI(TEntityWindow* Owner = nullptr);
};

// EDI message lines of table "EDIItem".
class TdBEDIItem : public TdbView {
 public:
  explicit TdBEDIItem(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBEDI* dBEDI;
extern TdBEDIItem* dBEDIItem;
