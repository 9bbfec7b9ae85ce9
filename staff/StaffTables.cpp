/*
 * Registers a maker for each staff table under the table's name. Work and Ansatt have makers
 * written out here, because the options decide which class is created and which global references
 * are set. The other tables have one class each and go through RegisterTableClass with their
 * reference.
 */
#include "staff/StaffTables.h"

#include "foundation/entity/TableMakers.h"
#include "staff/MyAnsatt.h"
#include "staff/MyHenting.h"
#include "staff/MyWork.h"

void RegisterStaffTables() {
  // With harvest picking the pickers' work and employee tables are also the
  // program's work and employee tables: one object serves both roles.
  TTableMaker work;
  work.Make = [](TEntityWindow* Owner, const TTableOptions& Options) -> std::unique_ptr<TdbView> {
    if (Options.PickingOnly) {
      auto table = std::make_unique<TdBWork2>(Owner);
      // The reference does not own the table; ownership leaves with the returned pointer.
      dBWork2 = table.get();
      // Code that knows only dBWork thus reaches the pickers' table too. In the plain case below,
      // dBWork2 is not assigned.
      dBWork = dBWork2;
      return table;
    }
    auto table = std::make_unique<TdBWork>(Owner);
    dBWork = table.get();
    return table;
  };
  // Both references are cleared, since with picking they point to the same object and either would
  // be left dangling.
  work.ClearReferences = [] {
    dBWork = nullptr;
    dBWork2 = nullptr;
  };
  RegisterTableMaker("Work", std::move(work));

  TTableMaker ansatt;
  // Same scheme as for the work table: with picking, dBAnsatt and dBAnsatt2 share one object.
  ansatt.Make = [](TEntityWindow* Owner, const TTableOptions& Options) -> std::unique_ptr<TdbView> {
    if (Options.PickingOnly) {
      auto table = std::make_unique<TdBAnsatt2>(Owner);
      dBAnsatt2 = table.get();
      dBAnsatt = dBAnsatt2;
      return table;
    }
    auto table = std::make_unique<TdBAnsatt>(Owner);
    dBAnsatt = table.get();
    return table;
  };
  ansatt.ClearReferences = [] {
    dBAnsatt = nullptr;
    dBAnsatt2 = nullptr;
  };
  RegisterTableMaker("Ansatt", std::move(ansatt));

  RegisterTableClass<TdBAnsattSert>("AnsattSert", dBAnsattSert);
  RegisterTableClass<TdBAnsattDocLink>("AnsattDocLink", dBAnsattDocLink);
  RegisterTableClass<TdBAnsattItem>("CrewItem", dBAnsattItem);
  RegisterTableClass<TdBHentingDag>("HentingDag", dBHentingDag);
  RegisterTableClass<TdBHentingPris>("HentingPris", dBHentingPris);
  RegisterTableClass<TdBHenting>("Henting", dBHenting);
  RegisterTableClass<TdBAnsattUtbetaling>("AnsattUtbetaling", dBAnsattUtbetaling);
  RegisterTableClass<TdBAkkordOverstyring>("AkkordOverstyring", dBAkkordOverstyring);
}
