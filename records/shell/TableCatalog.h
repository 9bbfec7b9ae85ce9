#pragma once
// The one table catalog: every server table the client binds, in the binding
// order, with its record size and the conditions under which the client has
// it. The client creates its table objects in this order
// (shell/start/TableObjects.cpp, through the table makers each module
// registers), the stand-in server keeps exactly these tables (its catalog is
// built from this one, standin/TableCatalog.cpp) and the tests compare both
// with it.
//
// A table with a record layout takes its size from the layout; the others
// keep the size as the server has it, and their table classes take it from
// here (CatalogRecordSize).
//
// Qt-free and header-only, so that the stand-in server and every module can
// use it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/archive/DocRecord.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/deliveries/SiloInnUtRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/GrenvaktaRecord.h"
#include "records/fields/JordProveRecord.h"
#include "records/fields/SproytRecord.h"
#include "records/fields/TeigRecord.h"
#include "records/labels/PrintEtikettRecord.h"
#include "records/members/LevRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/members/PersonRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/products/BarCodeNoRecord.h"
#include "records/products/FruktUtPrisRecord.h"
#include "records/products/KvoteRecord.h"
#include "records/products/PORecord.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/products/ReseptRecord.h"
#include "records/products/VareBookRecord.h"
#include "records/products/VareRecord.h"
#include "records/shell/AvdelingRecord.h"
#include "records/shell/MyUser.h"
#include "records/shell/TranslationRecord.h"
#include "records/shell/UserRecord.h"
#include "records/sorting/ProveRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/WorkRecord.h"
#include "records/ui/MeldingRecord.h"
#include "records/ui/TextRecord.h"

// When the client has a table: always, or only with one of the installation
// switches of the system settings.
enum class TTableWhen : std::uint8_t {
  Always,
  PickingOnly,  // only with harvest picking (PickingOnly)
  MultiSystem,  // only in a multi-system installation (MultiSystem)
};

// One table of the catalog.
struct TCatalogTable {
  std::string_view Name;
  std::int32_t RecordSize = 0;
  TTableWhen When = TTableWhen::Always;
  // With harvest picking the pickers' variant of the table object is made,
  // and it serves two roles: the program's table and the pickers' table
  // (the work and employee tables).
  bool PickersServeTwoRoles = false;
};

namespace table_catalog_detail {

template <class TRec>
constexpr std::int32_t SizeOf() {
  return static_cast<std::int32_t>(sizeof(TRec));
}

constexpr char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Table names compare without case, as the server compares them.
constexpr bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

}  // namespace table_catalog_detail

// Every table, in the binding order.
inline constexpr std::array<TCatalogTable, 71> TableCatalog = {{
    {"TEXT", table_catalog_detail::SizeOf<TTextRecord>()},
    {"USER", table_catalog_detail::SizeOf<TUserRecord>()},
    {"FK", table_catalog_detail::SizeOf<TFKRecord>()},
    {"LEV", table_catalog_detail::SizeOf<TLevRecord>()},
    {"Person", table_catalog_detail::SizeOf<TPersonRecord>()},
    {"DOC", table_catalog_detail::SizeOf<TDocRecord>()},
    {"DOCIDX", table_catalog_detail::SizeOf<TDocIdxRecord>()},
    {"Medlem", table_catalog_detail::SizeOf<TMedlemRecord>()},
    {"Vare", table_catalog_detail::SizeOf<TVareRecord>()},
    {"VareBookIn", table_catalog_detail::SizeOf<TVareBookInRecord>()},
    {"VareBookUt", table_catalog_detail::SizeOf<TVareBookUtRecord>()},
    {"Middel", 3156},
    {"JordProve", table_catalog_detail::SizeOf<TJordProveRecord>()},
    {"ProdKorr", 158},
    {"Teig", table_catalog_detail::SizeOf<TTeigRecord>()},
    {"Felt", table_catalog_detail::SizeOf<TFeltRecord>()},
    {"Bestilling", table_catalog_detail::SizeOf<TBestillingRecord>()},
    {"Faktura", 1548},
    {"Levering", table_catalog_detail::SizeOf<TLeveringRecord>()},
    {"LevPrivat", 738},
    {"LeveringVegd", 116},
    {"VareJustering", table_catalog_detail::SizeOf<TVareJusteringRecord>()},
    {"PO", table_catalog_detail::SizeOf<TPORecord>()},
    {"POItem", table_catalog_detail::SizeOf<TPOItemRecord>()},
    {"SPROYT", table_catalog_detail::SizeOf<TSproytRecord>()},
    {"SproytLink", 65},
    {"PrisGruppe", table_catalog_detail::SizeOf<TPrisGruppeRecord>()},
    {"Sortering", table_catalog_detail::SizeOf<TSorteringRecord>()},
    {"FruktUtPris", table_catalog_detail::SizeOf<TFruktUtPrisRecord>()},
    {"PakkeTrekk", 694},
    {"UserLog", table_catalog_detail::SizeOf<TUserLogRecord>()},
    {"KasseBest", 458},
    {"Work", table_catalog_detail::SizeOf<TWorkRecord>(), TTableWhen::Always, true},
    {"Ansatt", table_catalog_detail::SizeOf<TAnsattRecord>(), TTableWhen::Always, true},
    {"AnsattSert", 532},
    {"DocGroup", 180},
    {"DocGroupLink", 122},
    {"AnsattDocLink", 261},
    {"CrewItem", 469},
    {"Resept", table_catalog_detail::SizeOf<TReseptRecord>()},
    {"Payment", 5116},
    {"AvreknExtra", 550},
    {"Melding", table_catalog_detail::SizeOf<TMeldingRecord>()},
    {"Palle", table_catalog_detail::SizeOf<TPalleRecord>()},
    {"FraktbrevItem", table_catalog_detail::SizeOf<TFraktbrevItemRecord>()},
    {"FraktBrev", table_catalog_detail::SizeOf<TFraktBrevRecord>()},
    {"Prove", table_catalog_detail::SizeOf<TProveRecord>()},
    {"ProveItem", table_catalog_detail::SizeOf<TProveItemRecord>()},
    {"PalleItem", table_catalog_detail::SizeOf<TPalleItemRecord>()},
    {"Grenvakta", table_catalog_detail::SizeOf<TGrenvaktaRecord>()},
    {"BarCodeNo", table_catalog_detail::SizeOf<TBarCodeNoRecord>()},
    {"EDI", 5069},
    {"EDIItem", 1404},
    {"PrintEtikett", table_catalog_detail::SizeOf<TPrintEtikettRecord>()},
    {"Translation", table_catalog_detail::SizeOf<TTranslationRecord>()},
    {"Vatning", 386},
    {"KontrollVege", 360},
    {"HentingDag", 281, TTableWhen::PickingOnly},
    {"HentingPris", 211, TTableWhen::PickingOnly},
    {"Henting", 1188, TTableWhen::PickingOnly},
    {"AnsattUtbetaling", 211, TTableWhen::PickingOnly},
    {"AkkordOverstyring", 146, TTableWhen::PickingOnly},
    {"KasseVegd", 156},
    {"Avdeling", table_catalog_detail::SizeOf<TAvdelingRecord>(), TTableWhen::MultiSystem},
    {"MiddelIkkeBlande", 57},
    {"Notat", 1249},
    {"Kvote", table_catalog_detail::SizeOf<TKvoteRecord>()},
    {"DirekteLev", 1657},
    {"Silo", 204},
    {"SiloInnUt", table_catalog_detail::SizeOf<TSiloInnUtRecord>()},
    {"PostOperation", 1931},
}};

// Whether the client has the table with these installation switches.
constexpr bool CatalogTableIsMade(const TCatalogTable& Table, bool PickingOnly, bool MultiSystem) {
  switch (Table.When) {
    case TTableWhen::PickingOnly: return PickingOnly;
    case TTableWhen::MultiSystem: return MultiSystem;
    case TTableWhen::Always: break;
  }
  return true;
}

// The catalog's entry of a table name (compared without case); null when
// the catalog has no such table.
constexpr const TCatalogTable* FindCatalogEntry(std::string_view Name) {
  for (const TCatalogTable& t : TableCatalog)
    if (table_catalog_detail::SameName(t.Name, Name)) return &t;
  return nullptr;
}

// The record size of a table; 0 for a name the catalog does not have.
constexpr std::int32_t CatalogRecordSize(std::string_view Name) {
  const TCatalogTable* t = FindCatalogEntry(Name);
  return t ? t->RecordSize : 0;
}

// The place of a table in the binding order (0 the first); -1 for a name
// the catalog does not have.
constexpr int CatalogPosition(std::string_view Name) {
  for (std::size_t i = 0; i < TableCatalog.size(); ++i)
    if (table_catalog_detail::SameName(TableCatalog[i].Name, Name)) return static_cast<int>(i);
  return -1;
}

// The catalog agrees with the layouts' own sizes, and every name is there
// once.
static_assert(CatalogRecordSize("TEXT") == TextRecordSize);
static_assert(CatalogRecordSize("USER") == static_cast<std::int32_t>(UserRecordSize));
static_assert(CatalogRecordSize("FK") == static_cast<std::int32_t>(FKRecordSize));
static_assert(CatalogRecordSize("LEV") == LevRecordSize);
static_assert(CatalogRecordSize("Person") == PersonRecordSize);
static_assert(CatalogRecordSize("DOC") == DocRecordSize);
static_assert(CatalogRecordSize("DOCIDX") == DocIdxRecordSize);
static_assert(CatalogRecordSize("Medlem") == MedlemRecordSize);
static_assert(CatalogRecordSize("Vare") == VareRecordSize);
static_assert(CatalogRecordSize("VareBookIn") == VareBookInRecordSize);
static_assert(CatalogRecordSize("VareBookUt") == VareBookUtRecordSize);
static_assert(CatalogRecordSize("JordProve") == JordProveRecordSize);
static_assert(CatalogRecordSize("Teig") == TeigRecordSize);
static_assert(CatalogRecordSize("Felt") == FeltRecordSize);
static_assert(CatalogRecordSize("Bestilling") == BestillingRecordSize);
static_assert(CatalogRecordSize("Levering") == LeveringRecordSize);
static_assert(CatalogRecordSize("VareJustering") == VareJusteringRecordSize);
static_assert(CatalogRecordSize("PO") == PORecordSize);
static_assert(CatalogRecordSize("POItem") == POItemRecordSize);
static_assert(CatalogRecordSize("SPROYT") == SproytRecordSize);
static_assert(CatalogRecordSize("PrisGruppe") == PrisGruppeRecordSize);
static_assert(CatalogRecordSize("Sortering") == SorteringRecordSize);
static_assert(CatalogRecordSize("FruktUtPris") == FruktUtPrisRecordSize);
static_assert(CatalogRecordSize("UserLog") == static_cast<std::int32_t>(UserLogRecordSize));
static_assert(CatalogRecordSize("Work") == WorkRecordSize);
static_assert(CatalogRecordSize("Ansatt") == AnsattRecordSize);
static_assert(CatalogRecordSize("Resept") == ReseptRecordSize);
static_assert(CatalogRecordSize("Melding") == MeldingRecordSize);
static_assert(CatalogRecordSize("Palle") == PalleRecordSize);
static_assert(CatalogRecordSize("FraktbrevItem") == FraktbrevItemRecordSize);
static_assert(CatalogRecordSize("FraktBrev") == FraktBrevRecordSize);
static_assert(CatalogRecordSize("PalleItem") == PalleItemRecordSize);
static_assert(CatalogRecordSize("Grenvakta") == GrenvaktaRecordSize);
static_assert(CatalogRecordSize("BarCodeNo") == BarCodeNoRecordSize);
static_assert(CatalogRecordSize("PrintEtikett") == PrintEtikettRecordSize);
static_assert(CatalogRecordSize("Translation") == TranslationRecordSize);
static_assert(CatalogRecordSize("Avdeling") == AvdelingRecordSize);
static_assert(CatalogRecordSize("Kvote") == KvoteRecordSize);
static_assert(CatalogRecordSize("SiloInnUt") == SiloInnUtRecordSize);

namespace table_catalog_detail {
constexpr bool NamesAreUnique() {
  for (std::size_t i = 0; i < TableCatalog.size(); ++i)
    if (CatalogPosition(TableCatalog[i].Name) != static_cast<int>(i)) return false;
  return true;
}
}  // namespace table_catalog_detail
static_assert(table_catalog_detail::NamesAreUnique(), "a table name occurs twice in the catalog");
