#pragma once
// The employee tables: employees (and pickers), certificates, document links and crew items.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"
#include "records/shell/TableCatalog.h"
#include "records/staff/AnsattRecord.h"

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t AnsattSertRecordSize = CatalogRecordSize("AnsattSert");
inline constexpr std::int32_t AnsattDocLinkRecordSize = CatalogRecordSize("AnsattDocLink");
inline constexpr std::int32_t CrewItemRecordSize = CatalogRecordSize("CrewItem");

// Employees of table "Ansatt".
class TdBAnsatt : public TdbView {
 public:
  explicit TdBAnsatt(TEntityWindow* Owner = nullptr);
};

// Pickers: the employee table of an installation with harvest picking (also the program's
// employee table then).
class TdBAnsatt2 : public TdBAnsatt {
 public:
  explicit TdBAnsatt2(TEntityWindow* Owner = nullptr);
};

// Employee certificates of table "AnsattSert".
class TdBAnsattSert : public TdbView {
 public:
  explicit TdBAnsattSert(TEntityWindow* Owner = nullptr);
};

// Employee-document links of table "AnsattDocLink".
class TdBAnsattDocLink : public TdbView {
 public:
  explicit TdBAnsattDocLink(TEntityWindow* Owner = nullptr);
};

// Crew items handed out, of table "CrewItem".
class TdBAnsattItem : public TdbView {
 public:
  explicit TdBAnsattItem(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBAnsatt* dBAnsatt;
extern TdBAnsatt2* dBAnsatt2;
extern TdBAnsattSert* dBAnsattSert;
extern TdBAnsattDocLink* dBAnsattDocLink;
extern TdBAnsattItem* dBAnsattItem;
