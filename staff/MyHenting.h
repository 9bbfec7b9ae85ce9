#pragma once
// The harvest-picking tables (only in an installation with harvest picking): picking, picking
// days, berry prices, payouts and piece-rate overrides.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"
#include "records/shell/TableCatalog.h"

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t HentingDagRecordSize = CatalogRecordSize("HentingDag");
inline constexpr std::int32_t HentingPrisRecordSize = CatalogRecordSize("HentingPris");
inline constexpr std::int32_t HentingRecordSize = CatalogRecordSize("Henting");
inline constexpr std::int32_t AnsattUtbetalingRecordSize = CatalogRecordSize("AnsattUtbetaling");
inline constexpr std::int32_t AkkordOverstyringRecordSize = CatalogRecordSize("AkkordOverstyring");

// Picking days of table "HentingDag".
class TdBHentingDag : public TdbView {
 public:
  explicit TdBHentingDag(TEntityWindow* Owner = nullptr);
};

// Berry prices of table "HentingPris".
class TdBHentingPris : public TdbView {
 public:
  explicit TdBHentingPris(TEntityWindow* Owner = nullptr);
};

// Harvest picking of table "Henting".
class TdBHenting : public TdbView {
 public:
  explicit TdBHenting(TEntityWindow* Owner = nullptr);
};

// Employee payouts of table "AnsattUtbetaling".
class TdBAnsattUtbetaling : public TdbView {
 public:
  explicit TdBAnsattUtbetaling(TEntityWindow* Owner = nullptr);
};

// Piece-rate overrides of table "AkkordOverstyring".
class TdBAkkordOverstyring : public TdbView {
 public:
  explicit TdBAkkordOverstyring(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBHentingDag* dBHentingDag;
extern TdBHentingPris* dBHentingPris;
extern TdBHenting* dBHenting;
extern TdBAnsattUtbetaling* dBAnsattUtbetaling;
extern TdBAkkordOverstyring* dBAkkordOverstyring;
