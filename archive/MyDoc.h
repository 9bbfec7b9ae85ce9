#pragma once
// The document archive tables: documents, their links to owner records, document groups and
// their links.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "archive/records/DocRecord.h"
#include "foundation/entity/LinkTables.h"
#include "foundation/entity/dBView.h"
#include "shell/records/TableCatalog.h"

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t DocGroupRecordSize = CatalogRecordSize("DocGroup");
inline constexpr std::int32_t DocGroupLinkRecordSize = CatalogRecordSize("DocGroupLink");

// Documents of the archive, table "DOC".
class TdbDoc : public TdbView {
 public:
  explicit TdbDoc(TEntityWindow* Owner = nullptr);
};

// The document link table "DOCIDX": links of documents to owner records (a link table with the
// document table as target and no parent view).
class TdbDocIdx : public TdbTable {
 public:
  // TargetView: the document table.
  explicit TdbDocIdx(TEntityWindow* Owner = nullptr, TdbView* TargetView = nullptr);
};

// Document groups of table "DocGroup".
class TdBDocGroup : public TdbView {
 public:
  explicit TdBDocGroup(TEntityWindow* Owner = nullptr);
};

// Document-group links of table "DocGroupLink".
class TdBDocGroupLink : public TdbView {
 public:
  explicit TdBDocGroupLink(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdbDoc* dbDoc;
extern TdbDocIdx* dbDocIdx;
extern TdBDocGroup* dBDocGroup;
extern TdBDocGroupLink* dBDocGroupLink;
