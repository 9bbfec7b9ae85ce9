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
#include "records/staff/AnsattUtbetalingRecord.h"
#include "records/staff/HentingDagRecord.h"
#include "records/staff/HentingPrisRecord.h"
#include "records/staff/HentingRecord.h"

// The record layouts and the table catalog agree on the sizes.
static_assert(CatalogRecordSize("HentingDag") == HentingDagRecordSize);
static_assert(CatalogRecordSize("HentingPris") == HentingPrisRecordSize);
static_assert(CatalogRecordSize("Henting") == HentingRecordSize);
static_assert(CatalogRecordSize("AnsattUtbetaling") == AnsattUtbetalingRecordSize);
static_assert(CatalogRecordSize("AkkordOverstyring") == AkkordOverstyringRecordSize);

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
