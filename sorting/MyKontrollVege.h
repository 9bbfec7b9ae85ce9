#pragma once
// The check-weighing table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>
#include <string>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/shell/TableCatalog.h"
#include "records/sorting/KontrollVegeRecord.h"

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t KontrollVegeRecordSize = CatalogRecordSize("KontrollVege");
static_assert(KontrollVegeRecordSize == KontrollVegeRecordBytes);

// The check-weighing type of an overview's filter text (its second
// "|"-part: "|type|GLN").
std::string KontrollVegeFilterType(const std::string& FilterText);
// The overview's filter text: an empty field, the type and the packing
// house's GLN (0: all) joined by "|".
std::string KontrollVegeFilter(const std::string& Type, std::int64_t PakkeriGln);

// Check weighings of table "KontrollVege". The edit form
// (TKontrollVegeEdit) and overview (TKontrollVegeOversikt) come from the
// sorting module's screens.
class TdBKontrollVege : public TTableForms<TdBKontrollVege, "TdBKontrollVege"> {
 public:
  explicit TdBKontrollVege(TEntityWindow* Owner = nullptr);

  // The type and the day.
  void GetRecordText(const void* Record, std::string& Text) override;
  // The table's name and an empty second text.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // A check weighing has no printout of its own.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;

  // After the base clearing: the packing house, the own company's GLN and
  // name, or for a sub-packer's login the login's GLN and the user's name.
  void InitRecord(void* Record) override;
  // A new record of an overview also gets the overview's type (the
  // filter's second part) and, when the code table has the type, its
  // expected kg and its three minimums.
  bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) override;
  // The expected kg and the minimums of a type from the code table; false
  // (Record unchanged) when the type cannot be read.
  static bool ApplyTypeLimits(const std::string& Type, TKontrollVegeRecord& Record);
};

// The program's table objects.
extern TdBKontrollVege* dBKontrollVege;
