/*
 * Puts the archive's table makers in place; the index is written out by hand because its
 * constructor takes the document table as well.
 */
#include "archive/ArchiveTables.h"

#include "archive/MyDoc.h"
#include "foundation/entity/TableMakers.h"

void RegisterArchiveTables() {
  RegisterTableClass<TdbDoc>("DOC", dbDoc);
  // The document index links to the document table made before it.
  TTableMaker index;
  index.Make = [](TEntityWindow* Owner, const TTableOptions&) -> std::unique_ptr<TdbView> {
    // dbDoc is read when the maker runs, not at registration.
    auto table = std::make_unique<TdbDocIdx>(Owner, dbDoc);
    dbDocIdx = table.get();
    return table;
  };
  index.ClearReferences = [] { dbDocIdx = nullptr; };
  RegisterTableMaker("DOCIDX", std::move(index));
  RegisterTableClass<TdBDocGroup>("DocGroup", dBDocGroup);
  RegisterTableClass<TdBDocGroupLink>("DocGroupLink", dBDocGroupLink);
}
