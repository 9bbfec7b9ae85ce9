/*
 * Builds the global table objects in catalog order and keeps them in one owning list.
 * CreateGlobalTables registers the makers, then makes each catalog table that the two switches
 * allow; MakeTableOnDemand later adds one that was left out and has to start the binding itself.
 * Global references also point to these objects, so the references are cleared before the objects
 * go.
 */
#include "shell/start/TableObjects.h"

#include <string>

#include "foundation/entity/TableMakers.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/uLogging.h"
#include "records/shell/TableCatalog.h"

namespace {

// A soft assertion of the table wiring: an error-log line naming the table.
void WiringMistake(const std::string& Text) {
  LogError("CreateGlobalTables: " + Text);
  DebugError("CreateGlobalTables: " + Text);
}

// The object of one catalog table: made by its maker, else (a wiring
// mistake) a plain table object of its name and record size.
std::unique_ptr<TdbView> MakeTable(const TCatalogTable& Entry, TEntityWindow* Owner,
                                   const TTableOptions& Options) {
  const std::string name(Entry.Name);
  std::unique_ptr<TdbView> table;
  if (const TTableMaker* maker = FindTableMaker(name); maker != nullptr && maker->Make)
    table = maker->Make(Owner, Options);
  if (!table) {
    WiringMistake("no table maker for \"" + name + "\"; a plain table object takes its place");
    return std::make_unique<TdbView>(Owner, name, Entry.RecordSize);
  }
  // An object that differs from the catalog in name or size is logged but still used; names are
  // compared in upper case, so a difference in case alone passes.
  if (UpperText(table->TableName) != UpperText(name) || table->RecordSize != Entry.RecordSize)
    WiringMistake("the maker of \"" + name + "\" made \"" + table->TableName + "\" of " +
                  std::to_string(table->RecordSize) + " bytes; the catalog has " +
                  std::to_string(Entry.RecordSize));
  return table;
}

}  // namespace

TGlobalTables::~TGlobalTables() {
  // The references go first so that none points to a destroyed object. Popping from the back fixes
  // the order, which the vector's own destructor does not promise.
  ClearGlobalTableReferences();
  while (!Items_.empty()) Items_.pop_back();
}

TdbView* TGlobalTables::Get(std::int32_t Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Items_[static_cast<std::size_t>(Index)].get();
}

TdbView* TGlobalTables::Find(std::string_view TableName) const {
  const std::string key = UpperText(TableName);
  for (const auto& t : Items_)
    if (UpperText(t->TableName) == key) return t.get();
  return nullptr;
}

std::unique_ptr<TGlobalTables> CreateGlobalTables(TEntityWindow* Owner, bool PickingOnly,
                                                  bool MultiSystem) {
  RegisterAllTables();
  auto tables = std::make_unique<TGlobalTables>();
  TTableOptions options;
  options.PickingOnly = PickingOnly;
  options.MultiSystem = MultiSystem;
  for (const TCatalogTable& entry : TableCatalog)
    if (CatalogTableIsMade(entry, PickingOnly, MultiSystem))
      tables->Add(MakeTable(entry, Owner, options));
  return tables;
}

TdbView* MakeTableOnDemand(TGlobalTables& Tables, TEntityWindow* Owner,
                           std::string_view TableName) {
  if (TdbView* table = Tables.Find(TableName)) return table;
  const TCatalogTable* entry = FindCatalogEntry(TableName);
  if (entry == nullptr) return nullptr;
  RegisterAllTables();
  TTableOptions options;
  // The switches are set from the catalog entry, not from the installation, so the maker sees the
  // condition under which the table is listed.
  options.PickingOnly = entry->When == TTableWhen::PickingOnly;
  options.MultiSystem = entry->When == TTableWhen::MultiSystem;
  TdbView* table = Tables.Add(MakeTable(*entry, Owner, options));
  // The binding gives the other objects the numbers they have already.
  if (!TdbView::BindTableNumbers() || table->TableNo <= 0) return nullptr;
  table->AfterBind();
  return table;
}

void ClearGlobalTableReferences() {
  // Registration comes first because the clearing goes through the registered makers.
  RegisterAllTables();
  ClearTableMakerReferences();
}
