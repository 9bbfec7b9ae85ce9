#pragma once
// The makers of the global table objects, by table name.
//
// The table list is the table catalog (records/shell/TableCatalog.h); the
// classes of the table objects belong to the modules. Each module registers
// the makers of its tables once, at start-up (Register<Module>Tables), and
// the main form walks the catalog and has each table made by its maker
// (shell/start/TableObjects.cpp). A maker creates the table object and sets
// the global reference(s) of its role(s); it also knows how to set them back
// to null.
//
// Qt-free. User-interface thread only.

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "foundation/entity/dBView.h"

// The installation switches that decide which tables exist and which class a
// table object gets.
struct TTableOptions {
  bool PickingOnly = false;
  bool MultiSystem = false;
};

struct TTableMaker {
  // Creates the table object with Owner as its owner and sets its global
  // reference(s).
  std::function<std::unique_ptr<TdbView>(TEntityWindow* Owner, const TTableOptions& Options)> Make;
  // Sets the global reference(s) that Make sets back to null.
  std::function<void()> ClearReferences;
};

// Registers the maker of a table (the name compared without case); a later
// registration replaces an earlier one, and a maker without Make removes it.
void RegisterTableMaker(std::string_view TableName, TTableMaker Maker);
// The maker of a table; null when none is registered.
const TTableMaker* FindTableMaker(std::string_view TableName);
// Calls every registered maker's ClearReferences.
void ClearTableMakerReferences();

// The usual maker: an object of class T (constructed with its owner) whose
// global reference is Reference.
template <class T, class R>
void RegisterTableClass(std::string_view TableName, R*& Reference) {
  R** reference = &Reference;
  TTableMaker maker;
  maker.Make = [reference](TEntityWindow* Owner, const TTableOptions&) -> std::unique_ptr<TdbView> {
    auto table = std::make_unique<T>(Owner);
    *reference = table.get();
    return table;
  };
  maker.ClearReferences = [reference] { *reference = nullptr; };
  RegisterTableMaker(TableName, std::move(maker));
}

// A table object of class T without a global reference (the program finds it
// in the table list).
template <class T>
void RegisterTableClass(std::string_view TableName) {
  TTableMaker maker;
  maker.Make = [](TEntityWindow* Owner, const TTableOptions&) -> std::unique_ptr<TdbView> {
    return std::make_unique<T>(Owner);
  };
  maker.ClearReferences = [] {};
  RegisterTableMaker(TableName, std::move(maker));
}
