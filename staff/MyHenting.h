#pragma once
// The harvest-picking tables (only in an installation with harvest picking): picking, picking
// days, berry prices, payouts and piece-rate overrides.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>
#include <string>

#include "foundation/entity/FormMakerSlots.h"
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

// Picking days of table "HentingDag". The edit form (THentingDagEdit)
// comes from the staff module's registration.
class TdBHentingDag : public TTableEditForm<TdBHentingDag, "TdBHentingDag"> {
 public:
  explicit TdBHentingDag(TEntityWindow* Owner = nullptr);

  // The record number of a grower's picking day of a main group (server
  // function 2001); false without asking when the day is below 100, the
  // main group blank or the member record number not above 0.
  bool FindDay(std::int32_t Day, std::int32_t MedlemFp, const std::string& MainGroup,
               std::int32_t& Fp);
};

// Berry prices of table "HentingPris". The edit form (THentingPrisEdit)
// comes from the staff module's registration.
class TdBHentingPris : public TTableEditForm<TdBHentingPris, "TdBHentingPris"> {
 public:
  explicit TdBHentingPris(TEntityWindow* Owner = nullptr);
};

// Harvest picking of table "Henting".
class TdBHenting : public TdbView {
 public:
  explicit TdBHenting(TEntityWindow* Owner = nullptr);
  std::string GetHovedGruppe() const { return main_; }
  std::string GetEnhet() const { return unit_; }
  double GetKgPrEnhet() const { return kg_; }
  void SetEnhet(const std::string& M, const std::string& U, double K) { main_ = M; unit_ = U; kg_ = K <= 0 ? 1 : K; }
  void SetEnhetLookup(const std::string& M, const std::string& U) { SetEnhet(M, U, -1); }
 private:
  std::string main_, unit_ = "KG";
  double kg_ = 1;
};

// Employee payouts of table "AnsattUtbetaling". The edit form
// (TAnsattUtbetalingEdit) comes from the staff module's registration.
class TdBAnsattUtbetaling : public TTableEditForm<TdBAnsattUtbetaling, "TdBAnsattUtbetaling"> {
 public:
  explicit TdBAnsattUtbetaling(TEntityWindow* Owner = nullptr);
  // A new payout is dated today.
  void InitRecord(void* Record) override;
};

// Piece-rate overrides of table "AkkordOverstyring". The edit form
// (TAkkordOverstyringEdit) comes from the staff module's registration.
class TdBAkkordOverstyring
    : public TTableEditForm<TdBAkkordOverstyring, "TdBAkkordOverstyring"> {
 public:
  explicit TdBAkkordOverstyring(TEntityWindow* Owner = nullptr);
  // A new override is for today.
  void InitRecord(void* Record) override;
};

// The program's table objects.
extern TdBHentingDag* dBHentingDag;
extern TdBHentingPris* dBHentingPris;
extern TdBHenting* dBHenting;
extern TdBAnsattUtbetaling* dBAnsattUtbetaling;
extern TdBAkkordOverstyring* dBAkkordOverstyring;
