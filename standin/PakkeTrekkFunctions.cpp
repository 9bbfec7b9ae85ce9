// The stand-in's list of the settlement's deduction and addition
// definitions (table "PakkeTrekk") and its view.
//
// List view type 1002 reads its filter as a letter group and six fields:
//   letters "|" sales organisation "|" main group "|" sub group "|" unit
//   "|" area "|" packing-house GLN
// Letters: "T" deductions, "A" additions (both, or neither, every kind);
// "E" definitions that apply to ecological fruit (ecological only or both),
// "K" those that apply to conventional fruit; "H" definitions for
// home-packed fruit, "S" for fruit sorted at the packing house; "D" lists
// switched-off definitions too. A field left blank (GLN 0) does not narrow
// the list; a field given matches a definition restricted to that value or
// one not restricted at all (blank, GLN 0), so that the list shows every
// definition that applies. Names and codes are compared without
// surrounding blanks and case.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/lib/MyString.h"
#include "records/settlement/PakkeTrekkRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace {

constexpr const char* kPakkeTrekkTableName = "PakkeTrekk";

std::string PakkeTrekkKey(const std::string& text) { return UpperText(TrimText(text)); }

struct TPakkeTrekkFilter {
  bool Deductions = true;
  bool Additions = true;
  bool Ecological = false;
  bool Conventional = false;
  bool HomePacked = false;
  bool Sorted = false;
  bool SwitchedOff = false;
  std::string SalgOrg, HovedGruppe, UnderGruppe, Enhet, Area;
  std::int64_t Gln = 0;
};

TPakkeTrekkFilter ParsePakkeTrekkFilter(const std::string& filter) {
  TPakkeTrekkFilter f;
  std::string rest = filter;
  const std::string letters = UpperText(TakeField(rest, U'|'));
  const bool t = letters.find('T') != std::string::npos;
  const bool a = letters.find('A') != std::string::npos;
  if (t || a) {
    f.Deductions = t;
    f.Additions = a;
  }
  f.Ecological = letters.find('E') != std::string::npos;
  f.Conventional = letters.find('K') != std::string::npos;
  f.HomePacked = letters.find('H') != std::string::npos;
  f.Sorted = letters.find('S') != std::string::npos;
  f.SwitchedOff = letters.find('D') != std::string::npos;
  f.SalgOrg = PakkeTrekkKey(TakeField(rest, U'|'));
  f.HovedGruppe = PakkeTrekkKey(TakeField(rest, U'|'));
  f.UnderGruppe = PakkeTrekkKey(TakeField(rest, U'|'));
  f.Enhet = PakkeTrekkKey(TakeField(rest, U'|'));
  f.Area = PakkeTrekkKey(TakeField(rest, U'|'));
  const std::string gln = TrimText(TakeField(rest, U'|'));
  try {
    f.Gln = gln.empty() ? 0 : std::stoll(gln);
  } catch (...) {
    f.Gln = 0;
  }
  return f;
}

// A restriction field of a definition against the filter's value.
bool PakkeTrekkFieldApplies(const std::string& wanted, const std::string& field) {
  if (wanted.empty()) return true;
  const std::string k = PakkeTrekkKey(field);
  return k.empty() || k == wanted;
}

bool PakkeTrekkMatches(const TPakkeTrekkFilter& f, const TPakkeTrekkRecord& r) {
  if (r.Deaktivert && !f.SwitchedOff) return false;
  if (r.Tillegg ? !f.Additions : !f.Deductions) return false;
  if (f.Ecological && r.AppliesTo == PakkeTrekkConventionalOnly) return false;
  if (f.Conventional && r.AppliesTo == PakkeTrekkEcoOnly) return false;
  if (f.HomePacked && !r.Heimepakka) return false;
  if (f.Sorted && !r.Sortert) return false;
  if (!PakkeTrekkFieldApplies(f.SalgOrg, r.SalgOrg.get())) return false;
  if (!PakkeTrekkFieldApplies(f.HovedGruppe, r.HovedGruppe.get())) return false;
  if (!PakkeTrekkFieldApplies(f.UnderGruppe, r.UnderGruppe.get())) return false;
  if (!PakkeTrekkFieldApplies(f.Enhet, r.Enhet.get())) return false;
  if (!PakkeTrekkFieldApplies(f.Area, r.Area.get())) return false;
  if (f.Gln != 0 && r.PakkeriGLN != 0 && r.PakkeriGLN != f.Gln) return false;
  return true;
}

TListPredicate PakkeTrekkListFilter(TFunctionContext&, const TListRequest& request) {
  const TPakkeTrekkFilter f = ParsePakkeTrekkFilter(request.Filter);
  return [f](std::int32_t, std::string_view data) {
    return PakkeTrekkMatches(f, RecordAs<TPakkeTrekkRecord>(data));
  };
}

}  // namespace

void RegisterPakkeTrekkFunctions() {
  RegisterListFilter(kPakkeTrekkTableName, PakkeTrekkView::ListType, PakkeTrekkListFilter);
}

void AddPakkeTrekkViews(std::vector<TTableDef>& Catalog) {
  TTableDef* t = CatalogTable(Catalog, kPakkeTrekkTableName);
  if (!t) return;
  using R = TPakkeTrekkRecord;
  // The title first: the settlement form's pick lists show the first column.
  std::vector<TViewField> columns = {
      ViewColumn('S', offsetof(R, Tittel), 30, 'A', 'S', 10, 24, "¦Tittel¦Title¦Tittel¦¦"),
      ViewColumn('L', offsetof(R, TrekkLevel), 4, 'I', 'S', 3, 5, "¦Nivå¦Level¦Nivå¦¦"),
      ViewColumn('F', offsetof(R, Sats), 8, 'J', 'S', 6, 8, "¦Sats¦Rate¦Sats¦¦"),
      ViewColumn('B', offsetof(R, TrekkType), 1, 'I', 'S', 3, 5, "¦Type¦Type¦Type¦¦"),
      ViewColumn('S', offsetof(R, SalgOrg), 30, 'A', 'S', 6, 10, "¦SalgsOrg¦Sale Org.¦SalgsOrg¦¦"),
      ViewColumn('S', offsetof(R, HovedGruppe), 30, 'A', 'S', 6, 10, "¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦"),
      ViewColumn('S', offsetof(R, UnderGruppe), 30, 'A', 'S', 6, 10, "¦Undergruppe¦Sub Group¦Undergruppe¦¦"),
      ViewColumn('S', offsetof(R, Enhet), 30, 'A', 'S', 6, 8, "¦Enhet¦Unit¦Eining¦¦"),
      ViewColumn('S', offsetof(R, Area), 30, 'A', 'S', 6, 8, "¦Område¦Area¦Område¦¦"),
      ViewColumn('S', offsetof(R, Pakkeri), 60, 'A', 'S', 6, 12, "¦Pakkeri¦Packing house¦Pakkeri¦¦"),
      ViewColumn('B', offsetof(R, Sortert), 1, 'I', 'S', 3, 5, "¦Sortert¦Sorted¦Sortert¦¦"),
      ViewColumn('B', offsetof(R, Heimepakka), 1, 'I', 'S', 3, 5, "¦Hjemmepakket¦Homepacked¦Heimepakka¦¦"),
      ViewColumn('B', offsetof(R, Deaktivert), 1, 'I', 'S', 3, 5, "¦Deaktivert¦InActive¦Deaktivert¦¦"),
      ViewColumn('S', offsetof(R, Konto), 10, 'A', 'S', 6, 8, "¦Konto¦Account¦Konto¦¦"),
  };
  t->Views = {StandardView(columns, false)};
}
