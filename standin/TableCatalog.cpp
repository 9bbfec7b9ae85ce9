#include "standin/TableCatalog.h"

#include <cstddef>
#include <utility>

#include "foundation/lib/MyString.h"
#include "shell/records/UserRecord.h"
#include "standin/RecordHeader.h"

namespace {

TViewField Col(char source, std::int32_t offset, std::int32_t bytes, char type, char format,
               int minWidth, int width, std::string title) {
  return ViewColumn(source, offset, bytes, type, format, minWidth, width, std::move(title));
}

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

std::vector<TViewDef> TextViews() {
  return {StandardView({
      Col('L', 8, 4, 'J', 'S', 6, 8, "¦Post¦Record¦¦"),
      Col('L', 12, 4, 'J', 'S', 4, 6, "¦Tabell¦Table¦¦"),
      Col('Z', 49, 2048, 'A', 'S', 20, 60, "¦Tekst¦Text¦¦"),
  }, false)};
}

// The user log, written at login and logout.
std::vector<TViewDef> UserLogViews() {
  return {StandardView({
      Col('S', 53, 42, 'A', 'S', 10, 25, "¦Navn¦Name¦Namn¦¦"),
      Col('T', 136, 8, 'D', 'F', 16, 16, "¦Logget inn¦Login¦¦"),
      Col('T', 144, 8, 'D', 'F', 16, 16, "¦Logget ut¦Logout¦¦"),
      Col('S', 152, 30, 'A', 'S', 8, 15, "IP"),
      Col('S', 183, 80, 'A', 'S', 8, 20, "¦Ekstra¦Extra¦¦"),
      Col('S', 264, 31, 'A', 'S', 8, 20, "Windows"),
  })};
}

std::vector<TTableDef> BuildCatalog() {
  struct Entry {
    const char* name;
    std::int32_t size;
  };
  // The client's table list, in its order.
  static const Entry entries[] = {
      {"TEXT", 2097},          {"USER", 10313},        {"FK", 6326},
      {"LEV", 1608},           {"Person", 3039},       {"DOC", 1485},
      {"DOCIDX", 67},          {"Medlem", 3390},       {"Vare", 1972},
      {"VareBookIn", 470},     {"VareBookUt", 425},    {"Middel", 3156},
      {"JordProve", 590},      {"ProdKorr", 158},      {"Teig", 1091},
      {"Felt", 668},           {"Bestilling", 1770},   {"Faktura", 1548},
      {"Levering", 2662},      {"LevPrivat", 738},     {"LeveringVegd", 116},
      {"VareJustering", 446},  {"PO", 5192},           {"POItem", 458},
      {"SPROYT", 1620},        {"SproytLink", 65},     {"PrisGruppe", 704},
      {"Sortering", 3361},     {"FruktUtPris", 284},   {"PakkeTrekk", 694},
      {"UserLog", 296},        {"KasseBest", 458},     {"Work", 661},
      {"Ansatt", 2286},        {"AnsattSert", 532},    {"DocGroup", 180},
      {"DocGroupLink", 122},   {"AnsattDocLink", 261}, {"CrewItem", 469},
      {"Resept", 1284},        {"Payment", 5116},      {"AvreknExtra", 550},
      {"Melding", 2260},       {"Palle", 1112},        {"FraktbrevItem", 267},
      {"FraktBrev", 3177},     {"Prove", 1801},        {"ProveItem", 124},
      {"PalleItem", 297},      {"Grenvakta", 20658},   {"BarCodeNo", 133},
      {"EDI", 5069},           {"EDIItem", 1404},      {"PrintEtikett", 39811},
      {"Translation", 438},    {"Vatning", 386},       {"KontrollVege", 360},
      {"HentingDag", 281},     {"HentingPris", 211},   {"Henting", 1188},
      {"AnsattUtbetaling", 211}, {"AkkordOverstyring", 146}, {"KasseVegd", 156},
      {"Avdeling", 115},       {"MiddelIkkeBlande", 57}, {"Notat", 1249},
      {"Kvote", 571},          {"DirekteLev", 1657},   {"Silo", 204},
      {"SiloInnUt", 510},      {"PostOperation", 1931},
  };
  std::vector<TTableDef> out;
  for (const auto& e : entries) {
    TTableDef t;
    t.Name = e.name;
    t.RecordSize = e.size;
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
  AddPurchaseViews(out);
  AddQuotaViews(out);
  // Last: the multi-system views add numbered views to tables whose own
  // views the groups above set.
  AddMultiSystemViews(out);
  return out;
}

}  // namespace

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
  f.Title = std::move(Title);
  return f;
}

// A table's standard view: the mark of an attached text ("T"), the table's
// own columns, then the columns of the record header.
TViewDef StandardView(std::vector<TViewField> Own, bool TextMark) {
  TViewDef v;
  v.Name = "¦Standard¦Standard¦¦";
  if (TextMark) v.Fields.push_back(ViewColumn('X', 0, 0, 'T', 'F', 3, 3, "T"));
  for (auto& f : Own) v.Fields.push_back(std::move(f));
  for (auto& f : HeaderViewFields()) v.Fields.push_back(f);
  return v;
}

TTableDef* CatalogTable(std::vector<TTableDef>& Catalog, const std::string& Name) {
  const std::string key = UpperText(Name);
  for (auto& t : Catalog)
    if (UpperText(t.Name) == key) return &t;
  return nullptr;
}

std::vector<TViewField> HeaderViewFields() {
  return {
      Col('L', offsetof(TStandInRecordHeader, RecNo), 4, 'J', 'S', 4, 7, "¦Nr¦No¦¦"),
      Col('N', offsetof(TStandInRecordHeader, ChangeDate), 4, 'D', 'F', 10, 10,
          "¦Endret¦Changed¦¦"),
      Col('S', offsetof(TStandInRecordHeader, ChangedBy), 16, 'A', 'S', 6, 16,
          "¦Endret av¦Changed by¦¦"),
  };
}

const std::vector<TTableDef>& StandInCatalog() {
  static const std::vector<TTableDef> catalog = BuildCatalog();
  return catalog;
}

const TTableDef* FindCatalogTable(const std::string& name) {
  const std::string key = UpperText(name);
  for (const auto& t : StandInCatalog())
    if (UpperText(t.Name) == key) return &t;
  return nullptr;
}
