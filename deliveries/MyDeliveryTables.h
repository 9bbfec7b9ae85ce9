#pragma once
// The smaller delivery tables: private deliveries, the grading queue, crate orders, crate
// weighings and post operations.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"
#include "shell/records/TableCatalog.h"

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t LevPrivatRecordSize = CatalogRecordSize("LevPrivat");
inline constexpr std::int32_t LeveringVegdRecordSize = CatalogRecordSize("LeveringVegd");
inline constexpr std::int32_t KasseBestRecordSize = CatalogRecordSize("KasseBest");
inline constexpr std::int32_t KasseVegdRecordSize = CatalogRecordSize("KasseVegd");
inline constexpr std::int32_t PostOperationRecordSize = CatalogRecordSize("PostOperation");

// Private deliveries of table "LevPrivat".
class TdBLevPrivat : public TdbView {
 public:
  explicit TdBLevPrivat(TEntityWindow* Owner = nullptr);
};

// Deliveries weighed into grading (the grading queue) of table "LeveringVegd".
class TdBLeveringVegd : public TdbView {
 public:
  explicit TdBLeveringVegd(TEntityWindow* Owner = nullptr);
};

// Crate orders of table "KasseBest".
class TdBKasseBest : public TdbView {
 public:
  explicit TdBKasseBest(TEntityWindow* Owner = nullptr);
};

// Crate weighings of table "KasseVegd".
class TdBKasseVegd : public TdbView {
 public:
  explicit TdBKasseVegd(TEntityWindow* Owner = nullptr);
};

// Post operations of table "PostOperation" (bound like every table; no screen uses them).
class TdBPostOperation : public TdbView {
 public:
  explicit TdBPostOperation(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBLevPrivat* dBLevPrivat;
extern TdBLeveringVegd* dBLeveringVegd;
extern TdBKasseBest* dBKasseBest;
extern TdBKasseVegd* dBKasseVegd;
extern TdBPostOperation* dBPostOperation;
