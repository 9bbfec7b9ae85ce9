#pragma once
// The smaller crop-record tables: production-plan corrections; the soil
// samples, the notes and the irrigation have files of their own
// (MyJordProve.h, MyNotat.h, MyVatning.h), included here for the code that finds them
// here.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "fields/MyJordProve.h"
#include "fields/MyNotat.h"
#include "fields/MyVatning.h"
#include "foundation/entity/dBView.h"
#include "records/shell/TableCatalog.h"

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t ProdKorrRecordSize = CatalogRecordSize("ProdKorr");

// Production-plan corrections of table "ProdKorr".
class TdBProdKorr : public TdbView {
 public:
  explicit TdBProdKorr(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBProdKorr* dBProdKorr;
