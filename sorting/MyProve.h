#pragma once
// The quality-test tables: tests and their items (defect categories).
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>
#include <string>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/shell/TableCatalog.h"
#include "records/sorting/ProveRecord.h"

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t ProveRecordSize = CatalogRecordSize("Prove");
inline constexpr std::int32_t ProveItemRecordSize = CatalogRecordSize("ProveItem");
static_assert(ProveRecordSize == ProveRecordBytes);
static_assert(ProveItemRecordSize == ProveItemRecordBytes);

// Quality tests of table "Prove". The test edit form (TProveEdit) and the
// test overview (TProveOversikt) come from the sorting module's screens.
class TdBProve : public TTableForms<TdBProve, "TdBProve"> {
 public:
  explicit TdBProve(TEntityWindow* Owner = nullptr);

  // The full printout of one test: the test, the producer and the
  // delivery as label/value rows, the lines with a category, the sums and
  // the comment; the attached text when asked for.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // The table's name and an empty second text.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // After the base clearing: the own company's packing house, or for a
  // sub-packer's login the login's GLN and the user's name.
  void InitRecord(void* Record) override;

  // Logins other than staff and sub-packer logins only read; a stored test
  // is locked once it is more days old than the user's level (level 11
  // never).
  bool CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
               std::string& Reason) override;
  // Whether a stored test's age locks it for a user of Level at Now (day
  // number with the time of day); Reason the caption's text when it does.
  static bool AgeLocked(const TProveRecord& Record, double Now, std::int32_t Level,
                        std::string& Reason);

  // The titles of the tests stored before (server function 2001).
  std::string TitlesUsed();
};

// Quality-test items of table "ProveItem"; the category edit form
// (TProveItemEdit) comes from the sorting module's screens.
class TdBProveItem : public TTableEditForm<TdBProveItem, "TdBProveItem"> {
 public:
  explicit TdBProveItem(TEntityWindow* Owner = nullptr);

  // A new category gets the test type of the list it is added from (the
  // second field of the list's filter "<A or blank>|type").
  bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) override;
};

// The test type in a category list's filter "<A or blank>|type".
std::string ProveItemFilterType(const std::string& FilterText);

// The program's table objects.
extern TdBProve* dBProve;
extern TdBProveItem* dBProveItem;
