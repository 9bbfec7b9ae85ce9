#pragma once
// The smaller crop-record tables: soil samples, production-plan corrections, irrigation and
// notes.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "fields/MyVatning.h"  // the irrigation table lives in its own file
#include "fields/records/JordProveRecord.h"
#include "foundation/entity/dBView.h"
#include "shell/records/TableCatalog.h"

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t ProdKorrRecordSize = CatalogRecordSize("ProdKorr");
inline constexpr std::int32_t NotatRecordSize = CatalogRecordSize("Notat");

// Soil samples of table "JordProve".
class TdBJordProve : public TdbView {
 public:
  explicit TdBJordProve(TEntityWindow* Owner = nullptr);
};

// Production-plan corrections of table "ProdKorr".
class TdBProdKorr : public TdbView {
 public:
  explicit TdBProdKorr(TEntityWindow* Owner = nullptr);
};

// Notes of table "Notat".
class TdBNotat : public TdbView {
 public:
  explicit TdBNotat(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBJordProve* dBJordProve;
extern TdBProdKorr* dBProdKorr;
extern TdBNotat* dBNotat;
