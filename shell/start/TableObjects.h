#pragma once
// The global table objects: one object per server table the client uses,
// created by the main form at the first login in the order of the table
// catalog (records/shell/TableCatalog.h). Each object is made by the maker
// its module registered (foundation/entity/TableMakers.h, the modules'
// Register<Module>Tables) and appended to the program-wide table list right
// after it is created, so that the binding at login (and every later walk
// over the list) follows this order; the maker keeps it in the global
// reference of its role (the delivery table dBLevering, the member table
// dBMedlem, ...). Where one object serves two roles both references point to
// it: the pickers' work and employee tables of an installation with harvest
// picking are also the program's work and employee tables.
//
// The tables the catalog has only with PickingOnly or only with MultiSystem
// (installation switches of the system settings) are not made without them;
// their references stay null.
//
// A catalog table without a maker is a wiring mistake: it is logged (an
// error-log line naming the table) and a plain TdbView of the table's name
// and record size takes its place, so that the binding order and the table
// numbers stay right.
//
// User-interface thread only.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/entity/dBView.h"

class TGlobalTables {
 public:
  TGlobalTables() = default;
  // The references are cleared, then the objects are destroyed last to
  // first (each leaves the table list).
  ~TGlobalTables();
  TGlobalTables(const TGlobalTables&) = delete;
  TGlobalTables& operator=(const TGlobalTables&) = delete;

  std::int32_t Count() const { return static_cast<std::int32_t>(Items_.size()); }
  // The object at a position of the creation order; null outside it.
  TdbView* Get(std::int32_t Index) const;
  // The first object with this table name (case-insensitive); null when
  // there is none.
  TdbView* Find(std::string_view TableName) const;

  // Takes an object that has just been created: appends it to the table
  // list and keeps it. Returns it.
  template <typename T>
  T* Add(std::unique_ptr<T> Table) {
    T* raw = Table.get();
    TableList.Add(raw);
    Items_.push_back(std::move(Table));
    return raw;
  }

 private:
  std::vector<std::unique_ptr<TdbView>> Items_;
};

// Registers the table makers of every part of the client (each module's
// Register<Module>Tables), once; calling it again is harmless. Defined in
// ShellScreens.cpp beside RegisterAllScreens, which calls it too.
void RegisterAllTables();

// Creates the global table objects with Owner (the main form) as their
// owner, in the order of the table catalog, and sets their global
// references. Registers the table makers first when that has not been done.
std::unique_ptr<TGlobalTables> CreateGlobalTables(TEntityWindow* Owner, bool PickingOnly,
                                                  bool MultiSystem);

// The object of a catalog table that the installation's switches left out
// (the departments of a system that does not yet run several systems), made
// when a screen first needs it: appended to Tables and the table list and
// bound with the others (its AfterBind run). The existing object when there
// is one; null when the catalog has no such table or the server has not.
TdbView* MakeTableOnDemand(TGlobalTables& Tables, TEntityWindow* Owner, std::string_view TableName);

// Sets every global reference that CreateGlobalTables sets back to null.
void ClearGlobalTableReferences();
