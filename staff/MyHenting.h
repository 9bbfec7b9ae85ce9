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
  // Prints nothing and reports success.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // Empty label texts, true.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
};

// Harvest picking of table "Henting". Besides the table it holds the
// picking screens' current unit of count (kept in "CONFIG\HENTING.CFG"), the
// last new picking saved in the edit form (the template of the next one)
// and the access text the grower choosers append to a refused grower.
class TdBHenting : public TTableForms<TdBHenting, "TdBHenting", TUnsetForms::Plain> {
 public:
  explicit TdBHenting(TEntityWindow* Owner = nullptr);

  // Prints nothing and reports success.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // Empty label texts, true.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;

  // The current unit of count.
  const std::string& GetHovedGruppe() const { return hovedGruppe_; }
  const std::string& GetEnhet() const { return enhet_; }
  double GetKgPrEnhet() const { return kgPrEnhet_; }
  // Sets and stores the current unit (main group and unit cut to 30
  // characters). A kg per unit of 0 or less is looked up in the code table
  // (category pair "FI|F1"); a unit it does not know leaves main group and
  // unit empty with 1 kg per unit.
  void SetEnhet(const std::string& HovedGruppe, const std::string& Enhet, double KgPrEnhet);
  // SetEnhet with the kg per unit looked up.
  void SetEnhetLookup(const std::string& HovedGruppe, const std::string& Enhet) {
    SetEnhet(HovedGruppe, Enhet, -1);
  }
  // Reads the current unit from the settings file again.
  void LoadEnhet();

  // The picking of a picker and field begun at FromTime (a fraction of a
  // day) today: server function 2003. Not found, without asking, when the
  // picker, the field or the time is not above 0.
  bool FindHenting(std::int32_t PickerFp, std::int32_t FieldFp, double FromTime, std::int32_t& Fp);

  // The last new picking saved since the program started (cleared at the
  // start); written by the edit form when it saves a new picking.
  THentingRecord LastSaved{};
  // The current language's part of " har begrenset ditt innsyn", taken
  // when the table object is made.
  std::string AccessText;

 private:
  std::string hovedGruppe_;
  std::string enhet_ = "KG";
  double kgPrEnhet_ = 1.0;
};

// The settings file of the current unit of count.
inline constexpr const char* HentingSettingsFile = "HENTING.CFG";

// Employee payouts of table "AnsattUtbetaling". The edit form
// (TAnsattUtbetalingEdit) comes from the staff module's registration.
class TdBAnsattUtbetaling : public TTableEditForm<TdBAnsattUtbetaling, "TdBAnsattUtbetaling"> {
 public:
  explicit TdBAnsattUtbetaling(TEntityWindow* Owner = nullptr);
  // The base clearing, then today as the day.
  void InitRecord(void* Record) override;
};

// Piece-rate overrides of table "AkkordOverstyring". The edit form
// (TAkkordOverstyringEdit) comes from the staff module's registration.
class TdBAkkordOverstyring
    : public TTableEditForm<TdBAkkordOverstyring, "TdBAkkordOverstyring"> {
 public:
  explicit TdBAkkordOverstyring(TEntityWindow* Owner = nullptr);
  // The base clearing, then today as the day.
  void InitRecord(void* Record) override;
};

// The program's table objects.
extern TdBHentingDag* dBHentingDag;
extern TdBHentingPris* dBHentingPris;
extern TdBHenting* dBHenting;
extern TdBAnsattUtbetaling* dBAnsattUtbetaling;
extern TdBAkkordOverstyring* dBAkkordOverstyring;
