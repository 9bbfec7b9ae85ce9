#pragma once
// The direct-delivery table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"
#include "records/shell/TableCatalog.h"

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t DirekteLevRecordSize = CatalogRecordSize("DirekteLev");

// Direct deliveries of table "DirekteLev".
class TdBDirekteLev : public TdbView {
 public:
  explicit TdBDirekteLev(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBDirekteLev* dBDirekteLev;
