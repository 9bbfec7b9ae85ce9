/*
 * Builds the server's table catalogue in memory, on first use, and answers lookups in it.
 * BuildCatalog makes one entry per row of the shared table list with a default view, lets the
 * module groups put their own views on the entries, and finally attaches the indexed fields.
 * StandInCatalog keeps the finished list for the rest of the run, and FindCatalogTable and
 * IndexedFieldsOf read from it. CatalogTable is the lookup for the building phase, when the list
 * is still a plain vector handed from step to step.
 */
#include "standin/TableCatalog.h"

#include <cstddef>
#include <map>
#include <string>
#include <utility>

#include "foundation/lib/MyString.h"
#include "records/shell/MyUser.h"
#include "records/shell/TableCatalog.h"
#include "records/shell/UserRecord.h"
#include "standin/RecordHeader.h"
#include "standin/TableIndexes.h"
#include "records/ui/TextRecord.h"

// The manual sorting's view of the price-group table, after the price
// views (SortingManualFunctions.cpp).
void AddSortingManualViews(std::vector<TTableDef>& Catalog);
// The EDI workbench's lists of EDI lines (EDIItemListFunctions.cpp).
void AddEdiLineViews(std::vector<TTableDef>& Catalog);

namespace {

TViewField Col(char source, std::int32_t offset, std::int32_t bytes, char type, char format,
               int minWidth, int width, std::string title) {
  return ViewColumn(source, offset, bytes, type, format, minWidth, width, std::move(title));
}

// For source 'S' the byte count leaves out the length byte: Code with 40 takes 41 bytes in the
// record, the length at the offset and the characters after it. Counting the length byte in would
// read one byte into what follows.
std::vector<TViewDef> UserViews() {
  TViewDef byCode = StandardView({
      Col('S', offsetof(TUserRecord, Code), 40, 'A', 'S', 6, 12, "¦Kode¦Code¦¦"),
      Col('S', offsetof(TUserRecord, Name), 40, 'A', 'S', 10, 30, "¦Navn¦Name¦Namn¦¦"),
      Col('L', offsetof(TUserRecord, Level), 4, 'J', 'S', 3, 5, "¦Nivå¦Level¦¦"),
      Col('S', offsetof(TUserRecord, DepartmentCode), 30, 'A', 'S', 6, 10, "¦Avdeling¦Department¦¦"),
      Col('S', offsetof(TUserRecord, EMail), 255, 'A', 'S', 10, 25, "¦E-post¦E-mail¦¦"),
  });
  return {byCode};
}

// The link-key offsets are taken within TRecordHeader and used as record offsets, which holds only
// while the header starts the record. Text is a 'Z' field, so its size is the whole field,
// terminator included. The false leaves out the attached-text column.
std::vector<TViewDef> TextViews() {
  return {StandardView(
      {
          Col('L', offsetof(TRecordHeader, LinkKey1), 4, 'J', 'S', 6, 8, "¦Post¦Record¦¦"),
          Col('L', offsetof(TRecordHeader, LinkKey2), 4, 'J', 'S', 4, 6, "¦Tabell¦Table¦¦"),
          Col('Z', offsetof(TTextRecord, Text), sizeof(TTextRecord::Text), 'A', 'S', 20, 60,
              "¦Tekst¦Text¦¦"),
      },
      false)};
}

// The user log, written at login and logout.
std::vector<TViewDef> UserLogViews() {
  using R = TUserLogRecord;
  // The two times are 16 wide because dd.mm.yyyy hh:nn is exactly 16 characters.
  return {StandardView({
      Col('S', offsetof(R, UserName), 42, 'A', 'S', 10, 25, "¦Navn¦Name¦Namn¦¦"),
      Col('T', offsetof(R, LoginTime), 8, 'D', 'F', 16, 16, "¦Logget inn¦Login¦¦"),
      Col('T', offsetof(R, LogoutTime), 8, 'D', 'F', 16, 16, "¦Logget ut¦Logout¦¦"),
      Col('S', offsetof(R, IP), 30, 'A', 'S', 8, 15, "IP"),
      Col('S', offsetof(R, Extra), 80, 'A', 'S', 8, 20, "¦Ekstra¦Extra¦¦"),
      Col('S', offsetof(R, WinVersion), 31, 'A', 'S', 8, 20, "Windows"),
  })};
}

// The fields each table's lists and functions filter or join on.
void AddIndexedFields(std::vector<TTableDef>& Catalog) {
  using namespace table_index;
  // The names are matched without case, and one that the catalogue lacks is skipped silently, so a
  // misspelt name leaves its table without indexed fields and gives no error.
  const std::pair<const char*, std::vector<TIndexedField>> declared[] = {
      {"Medlem", {MemberNumber}},
      {"Levering",
       {DeliveryMember, DeliveryDate, DeliveryNumber, DeliveryMainGroup, DeliverySubGroup,
        DeliveryOut, DeliveryOrder}},
      {"Sortering",
       {SortingMember, SortingDay, SortingMainGroup, SortingDelivery, SortingDeliveryNumber}},
      {"LeveringVegd", {QueueMachine, QueueDelivery}},
      {"DirekteLev", {DirectDeliveryProducer, DirectDeliveryBuyer, DirectDeliveryDate}},
      {"LevPrivat", {PrivateDeliveryMember, PrivateDeliveryDate}},
      {"Work", {WorkEmployee, WorkDate}},
      {"Henting", {PickingGrower, PickingPicker, PickingDate}},
      {"AnsattSert", {CertificateHolder}},
      {"HentingDag", {PickingDayMember}},
      {"HentingPris", {PriceMember}},
      {"AkkordOverstyring", {OverrideMember}},
      {"AnsattUtbetaling", {PayoutMember}},
      {"DocGroupLink", {GroupLinkGroup}},
      {"DOC", {DocStoredFile}},
      {"AnsattDocLink", {ProcedureEmployee, ProcedureGroup}},
      {"Prove", {TestDelivery}},
      {"KasseVegd", {CrateDelivery}},
      {"Palle", {PalletNumber, PalletMade, PalletSent, PalletWaybill}},
      {"PalleItem",
       {PalletLinePallet, PalletLineWaybillLine, PalletLineDelivery, PalletLineMember}},
      {"FraktBrev", {WaybillNumber, WaybillDate}},
      {"FraktbrevItem", {WaybillLineWaybill, WaybillLineOrder}},
      {"Faktura", {InvoiceDate, InvoiceNumber, InvoiceCustomer}},
      {"Bestilling", {OrderCustomer, OrderInvoice, OrderWaybill, OrderWaybillNumber, OrderDeliveryDate, OrderItem, OrderDelivered, OrderTransferred}},
      {"EDI", {EdiOrderNo}},
      {"EDIItem", {EdiLineMessage, EdiLineOrderNo, EdiLineOrder, EdiLineDate}},
      {"ProdKorr", {CorrectionYear}},
  };
  // This assigns the whole list, so fields put on these tables earlier are lost. The additions
  // below must therefore stay after this loop.
  for (const auto& [name, fields] : declared)
    if (TTableDef* t = CatalogTable(Catalog, name)) t->Indexed = fields;
  // The fields' fruit kind (the crop graphs and the yield per area).
  if (TTableDef* t = CatalogTable(Catalog, "Felt")) t->Indexed.push_back(FieldMainGroup);
  // The settlement number of the records a settlement locks.
  const std::pair<const char*, TIndexedField> settlementNo[] = {
      {"Levering", DeliverySettlementNo},
      {"Sortering", SortingSettlementNo},
      {"PalleItem", PalletLineSettlementNo},
  };
  // Appends to the lists set above: Levering has seven fields from the first loop and gets its
  // settlement number as the eighth.
  for (const auto& [name, field] : settlementNo)
    if (TTableDef* t = CatalogTable(Catalog, name)) t->Indexed.push_back(field);
}

std::vector<TTableDef> BuildCatalog() {
  // The client's table list (the one table catalog), in its order.
  std::vector<TTableDef> out;
  // All entries are made before any group runs, so that a group can find its tables whatever their
  // place in the list.
  for (const TCatalogTable& e : TableCatalog) {
    TTableDef t;
    t.Name = std::string(e.Name);
    t.RecordSize = e.RecordSize;
    // This comparison is exact, unlike the lookups by name: a table listed as "User" would fall
    // through to the plain standard view, which has just the text mark and the three header
    // columns.
    if (t.Name == "USER")
      t.Views = UserViews();
    else if (t.Name == "TEXT")
      t.Views = TextViews();
    else if (t.Name == "UserLog")
      t.Views = UserLogViews();
    else
      t.Views = {StandardView({})};
    out.push_back(std::move(t));
  }
  AddDbAdminViews(out);
  AddMemberViews(out);
  AddMemberSearchViews(out);
  AddSupplierViews(out);
  AddLabelViews(out);
  AddMemberPrintViews(out);
  AddDeliveryToolViews(out);
  AddItemViews(out);
  AddItemToolViews(out);
  AddStockViews(out);
  AddPriceViews(out);
  AddRecipeViews(out);
  AddOrderViews(out);
  AddPurchaseViews(out);
  AddQuotaViews(out);
  AddGradingQueueViews(out);
  AddCrateViews(out);
  AddPlotViews(out);
  AddFieldViews(out);
  AddCropNoteViews(out);
  AddSortingViews(out);
  AddSortingManualViews(out);
  AddCheckWeighingViews(out);
  AddPalletViews(out);
  AddWaybillOverviewViews(out);
  AddWaybillLinkViews(out);
  AddDeliverySplitViews(out);
  AddDeliveryOverviewViews(out);
  AddPaymentViews(out);
  AddPakkeTrekkViews(out);
  AddInvoiceViews(out);
  AddEdiLineViews(out);
  AddSprayViews(out);
  AddEmployeeViews(out);
  AddProcedureViews(out);
  AddCertificateViews(out);
  AddPickingPayViews(out);
  // Last: the multi-system views add numbered views to tables whose own
  // views the groups above set.
  AddMultiSystemViews(out);
  AddIndexedFields(out);
  return out;
}

}  // namespace

// Editable and Value keep their defaults here. A caller that wants a cell the client can type
// into, or a column of source 'C', sets them on the returned field.
TViewField ViewColumn(char Source, std::int32_t Offset, std::int32_t Bytes, char Type, char Format,
                      int MinWidth, int Width, std::string Title) {
  TViewField f;
  f.Source = Source;
  f.Offset = Offset;
  f.Bytes = Bytes;
  f.Type = Type;
  f.Format = Format;
  f.MinWidth = MinWidth;
  f.Width = Width;
  // A title in three languages ("¦nb¦en¦nn") is closed with "¦¦": the
  // client translates the whole header at once, and an open title would
  // take the columns after it into its last language.
  const std::string bar = "\xC2\xA6";
  // The bar is two bytes in UTF-8, so the closing pair is four. "¦Nr¦No" becomes "¦Nr¦No¦¦",
  // "¦Nr¦No¦¦" stays as it is, and a plain title such as "IP" is left alone. The size test comes
  // first because size() - 4 would wrap round on a shorter title and make compare throw.
  if (Title.rfind(bar, 0) == 0 && (Title.size() < 4 || Title.compare(Title.size() - 4, 4, bar + bar) != 0))
    Title += bar + bar;
  f.Title = std::move(Title);
  return f;
}

// A table's standard view: the mark of an attached text ("T"), the table's
// own columns, then the columns of the record header.
TViewDef StandardView(std::vector<TViewField> Own, bool TextMark) {
  // Number stays 0, so the view is asked for by its place in the table's list; for a numbered view
  // the caller sets Number on the result.
  TViewDef v;
  v.Name = "¦Standard¦Standard¦¦";
  // The mark is not read from a field of the record, hence offset and size 0.
  if (TextMark) v.Fields.push_back(ViewColumn('X', 0, 0, 'T', 'F', 3, 3, "T"));
  for (auto& f : Own) v.Fields.push_back(std::move(f));
  for (auto& f : HeaderViewFields()) v.Fields.push_back(f);
  return v;
}

// The pointer goes into the vector itself and is invalid once the vector grows, so use it before
// adding entries. If names repeat, the first entry wins.
TTableDef* CatalogTable(std::vector<TTableDef>& Catalog, const std::string& Name) {
  const std::string key = UpperText(Name);
  for (auto& t : Catalog)
    if (UpperText(t.Name) == key) return &t;
  return nullptr;
}

// The offsets are counted from the start of the record, so these columns fit every table only as
// long as each record begins with this header.
std::vector<TViewField> HeaderViewFields() {
  return {
      Col('L', offsetof(TStandInRecordHeader, RecNo), 4, 'J', 'S', 4, 7, "¦Nr¦No¦¦"),
      Col('N', offsetof(TStandInRecordHeader, ChangeDate), 4, 'D', 'F', 10, 10,
          "¦Endret¦Changed¦¦"),
      Col('S', offsetof(TStandInRecordHeader, ChangedBy), 16, 'A', 'S', 6, 16,
          "¦Endret av¦Changed by¦¦"),
  };
}

// The static is built by the first call, and other threads wait for it. Nothing that runs inside
// BuildCatalog may call this or FindCatalogTable: entering the initialisation again is undefined
// behaviour.
const std::vector<TTableDef>& StandInCatalog() {
  static const std::vector<TTableDef> catalog = BuildCatalog();
  return catalog;
}

// The catalogue is const once built, so the returned pointer stays valid and may be kept.
const TTableDef* FindCatalogTable(const std::string& name) {
  const std::string key = UpperText(name);
  for (const auto& t : StandInCatalog())
    if (UpperText(t.Name) == key) return &t;
  return nullptr;
}

std::vector<TIndexedField> IndexedFieldsOf(const std::string& name) {
  // Looked up on every opening of the store: the tables with indexed
  // fields by their names in capitals, gathered once.
  static const std::map<std::string, std::vector<TIndexedField>> byName = [] {
    std::map<std::string, std::vector<TIndexedField>> out;
    for (const TTableDef& t : StandInCatalog())
      if (!t.Indexed.empty()) out.emplace(UpperText(t.Name), t.Indexed);
    return out;
  }();
  // The name is put in capitals like the keys, so "levering" finds LEVERING. An unknown table and
  // one without indexed fields both give an empty list; a caller that must tell them apart needs
  // FindCatalogTable.
  const auto it = byName.find(UpperText(name));
  return it == byName.end() ? std::vector<TIndexedField>{} : it->second;
}
