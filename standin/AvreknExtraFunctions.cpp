// The stand-in server's part in the settlement extras (table
// "AvreknExtra"):
//
// - list 1002 (view 1): the extras dated in the period of the filter
//   "|" from-day "|" to-day (0 = open end), of the member L1 (0 = every
//   member), newest first;
// - a member's login reads and lists only the extras of its own member
//   record, and writes none.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/settlement/AvreknExtraRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/Rights.h"
#include "standin/TableCatalog.h"

namespace standin_avreknextra {

constexpr const char* kAvreknExtra = "AvreknExtra";

// Copies the bytes instead of casting the pointer, since a string_view promises no alignment for
// the record. Data longer than the record is accepted and only its leading part used; on false,
// Out is left as it was.
bool ExtraAt(std::string_view Bytes, TAvreknExtraRecord& Out) {
  if (Bytes.size() < sizeof Out) return false;
  std::memcpy(static_cast<void*>(&Out), Bytes.data(), sizeof Out);
  return true;
}

std::string ExtraMoney(double v) { return FloatText(2, v); }
// A day of 0 or below means no date and gives an empty cell.
std::string ExtraDay(std::int32_t d) { return d > 0 ? DateText(true, true, d) : std::string(); }

TViewField ExtraColumn(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

bool ExtraList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  // Columns and cells are matched by position only: the sixteen entries here must stay in the same
  // order as the sixteen values put in line.Cells below.
  List.Columns = {
      ExtraColumn('D', 10, "¦Dato¦Date¦Dato¦¦"),
      ExtraColumn('J', 6, "¦Medl.Nr¦Memb.No¦Medl.Nr¦¦"),
      ExtraColumn('A', 20, "¦Navn¦Name¦Namn¦¦"),
      ExtraColumn('A', 8, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦"),
      ExtraColumn('A', 20, "¦Tittel¦Title¦Tittel¦¦"),
      ExtraColumn('I', 10, "¦Grunnlag¦Base value¦Grunnlag¦¦"),
      ExtraColumn('J', 6, "¦MVA %¦VAT %¦MVA %¦¦"),
      ExtraColumn('I', 10, "¦MVA¦VAT¦MVA¦¦"),
      ExtraColumn('I', 10, "Sum"),
      ExtraColumn('A', 8, "¦Konto¦Account¦Konto¦¦"),
      ExtraColumn('A', 6, "¦MVA kode¦VAT code¦MVA kode¦¦"),
      ExtraColumn('A', 4, "¦Utsett¦Delay¦Utsett¦¦"),
      ExtraColumn('D', 10, "¦Avregnet¦Paid¦Avrekna¦¦"),
      ExtraColumn('J', 6, "¦Avr.nr¦Paym.no¦Avr.nr¦¦"),
      ExtraColumn('A', 16, "¦Eksportert¦Exported¦Eksportert¦¦"),
      ExtraColumn('A', 12, "¦Eksportert av¦Exported by¦Eksportert av¦¦"),
  };
  // The filter begins with a bar, so f[0] is the empty text before it: "|100|200" gives f[1] = 100
  // and f[2] = 200.
  const std::vector<std::string> f = BarFields(r.Filter, 3);
  std::int32_t from = 0, to = 0;
  // A blank or unreadable day becomes 0, which leaves that end of the period open instead of
  // failing the list.
  if (!ParseIntText(TrimText(f[1]), from)) from = 0;
  if (!ParseIntText(TrimText(f[2]), to)) to = 0;
  const std::int32_t member = r.L1;
  struct TRow {
    std::int32_t Fp;
    TAvreknExtraRecord E;
  };
  std::vector<TRow> rows;
  const std::int32_t table = c.TableNumber(kAvreknExtra);
  // Returning true asks for the next record, so each test skips one record and the walk still
  // covers the whole table.
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view bytes) {
    TRow row{fp, {}};
    if (!ExtraAt(bytes, row.E) || (row.E.Header.Flags & kFlagActive) == 0) return true;
    // The lines are built here by hand, so the session's right to each record is asked for before
    // the record can become a line.
    if (!c.MayRead(table, fp, bytes)) return true;
    // Both ends belong to the period: with 100 to 200, days 100 and 200 stay while 99 and 201 drop
    // out. A record without a date (0) is dropped once a from-day is set, but passes when only a
    // to-day is.
    if (from > 0 && row.E.Dato < from) return true;
    if (to > 0 && row.E.Dato > to) return true;
    // The choice goes by the member's record number, not by the member number shown in the second
    // column.
    if (member > 0 && row.E.MedlemFp != member) return true;
    rows.push_back(row);
    return true;
  });
  // Extras of the same day are ordered by the higher record number first, which makes the order
  // fully determined.
  std::stable_sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) {
    return a.E.Dato != b.E.Dato ? a.E.Dato > b.E.Dato : a.Fp > b.Fp;
  });
  for (const TRow& row : rows) {
    const TAvreknExtraRecord& e = row.E;
    // VAT is worked out from the base value and the percentage: 200 at 25 % gives 50, and the Sum
    // cell then shows 250.
    const double vat = e.Grunnlag * e.MvaProsent / 100.0;
    TBuiltListLine line;
    line.Fp = row.Fp;
    line.Cells = {ExtraDay(e.Dato),
                  e.MedlemNr > 0 ? std::to_string(e.MedlemNr) : std::string(),
                  e.MedlemNavn.get(),
                  e.HovedGruppe.get(),
                  e.Tittel.get(),
                  ExtraMoney(e.Grunnlag),
                  FloatShortText(2, e.MvaProsent),
                  ExtraMoney(vat),
                  ExtraMoney(e.Grunnlag + vat),
                  e.Konto.get(),
                  e.MvaKode.get(),
                  e.Utsett ? "X" : "",
                  ExtraDay(e.AvreknDato),
                  e.AvreknNr > 0 ? std::to_string(e.AvreknNr) : std::string(),
                  e.ExportTid > 1000 ? DateTimeText(true, e.ExportTid) : std::string(),
                  e.ExportAv.get()};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// ---- a member's own extras ------------------------------------------------------

std::string AllowOwnExtra(TFunctionContext& c, TRecordAccess Access, std::int32_t,
                          std::string_view Record) {
  // An empty text lets the access through; any other text is the reason for refusing it. Logins
  // that are not a member's own are not restricted here.
  if (!IsOwnMemberLogin(c)) return {};
  // Tested before the record is looked at, so a write is refused even for the member's own extra.
  if (Access != TRecordAccess::Read) return "a member's login writes no settlement extras";
  TAvreknExtraRecord e;
  if (!ExtraAt(Record, e)) return "a settlement extra of the wrong size";
  // The test for a positive member number matters: without it, a login with no member record (0)
  // would match extras whose MedlemFp is 0.
  if (c.Rights().Member <= 0 || e.MedlemFp != c.Rights().Member)
    return "another member's settlement extra";
  return {};
}

// The rights are read once, when the list is asked for, and captured by value, so the predicate
// holds no reference to the context.
TListPredicate OwnExtraFilter(TFunctionContext& c, const TListRequest&) {
  const bool member = IsOwnMemberLogin(c);
  const std::int32_t own = c.Rights().Member;
  return [member, own](std::int32_t, std::string_view bytes) {
    if (!member) return true;
    TAvreknExtraRecord e;
    return ExtraAt(bytes, e) && own > 0 && e.MedlemFp == own;
  };
}

}  // namespace standin_avreknextra

// The rule for a member's own extras stands twice, in AllowOwnExtra for single records and in
// OwnExtraFilter for lists; a change to one has to be made in the other too.
void RegisterAvreknExtraFunctions() {
  using namespace standin_avreknextra;
  RegisterListBuilder(kAvreknExtra, AvreknExtraView::Extras, ExtraList);
  RegisterListFilter(kAvreknExtra, -1, OwnExtraFilter);
  TRecordHooks hooks;
  hooks.Allow = AllowOwnExtra;
  AddRecordHooks(kAvreknExtra, std::move(hooks));
}
