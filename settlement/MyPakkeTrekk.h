#pragma once
// The table of settlement deductions and additions.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>
#include <string>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/settlement/PakkeTrekkRecord.h"
#include "records/shell/TableCatalog.h"

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t PakkeTrekkRecordSize = CatalogRecordSize("PakkeTrekk");
static_assert(PakkeTrekkRecordSize == PakkeTrekkRecSize);

// Settlement deductions and additions of table "PakkeTrekk"; its forms come
// from RegisterPakkeTrekkScreens.
class TdBPakkeTrekk : public TTableForms<TdBPakkeTrekk, "TdBPakkeTrekk"> {
 public:
  explicit TdBPakkeTrekk(TEntityWindow* Owner = nullptr);

  // The standard page header, then the definition's fields; false (no
  // further default print).
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // The table object's name, empty body.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // The inherited start (the filter cut to 80 characters); all 13 classes
  // on, and the addition flag when the view belongs to an overview of
  // additions.
  bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) override;
  // The title.
  void GetRecordText(const void* Record, std::string& Text) override;

  // Whether a grid belongs to an overview of additions; installed by the
  // overview (false until then).
  using TAdditionsModeOf = bool (*)(TLinkView* View);
  static TAdditionsModeOf AdditionsModeOf;
};

// The program's table objects.
extern TdBPakkeTrekk* dBPakkeTrekk;
