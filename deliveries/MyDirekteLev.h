#pragma once
// The direct-delivery table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>
#include <string>

#include "foundation/entity/FormMakerSlots.h"
#include "records/deliveries/DirekteLevRecord.h"
#include "records/shell/TableCatalog.h"

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t DirekteLevRecordSize = CatalogRecordSize("DirekteLev");
static_assert(DirekteLevRecordSize == DirekteLevRecordBytes);

// Direct deliveries of table "DirekteLev". The edit form and the overview
// come from the pallets module's registration (the direct-delivery screens
// make pallets, orders and waybills).
class TdBDirekteLev : public TTableForms<TdBDirekteLev, "TdBDirekteLev"> {
 public:
  explicit TdBDirekteLev(TEntityWindow* Owner = nullptr);

  // No text: the record is shown by its form.
  void GetRecordText(const void* Record, std::string& Text) override;
  // A new direct delivery is dated today.
  void InitRecord(void* Record) override;
};

// The program's table objects.
extern TdBDirekteLev* dBDirekteLev;
