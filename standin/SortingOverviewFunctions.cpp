// The stand-in server's lists behind the sorting overview and the sorting
// control view (table "Sortering"):
//
//   list SorteringView::ListType (1002), view 3: the sorting list of the
//       overview (same filter, member and period as its other views) with
//       the days between the delivery's announcement and the sorting in
//       column 7 and the days between its arrival in store and the sorting
//       in column 9.
//   list SorteringView::SummaryType (1008), view 1001: the sortings whose
//       record numbers the filter names ("12,15,40"), summed per price
//       group (kg, fruit count, share of the kg) with a total line.
//   list SorteringView::ControlType (1005), variant 1102 + check: the
//       sortings of the period (L1 the last day, L2 the first) that fail
//       the check; filter sales organisation "|" main group "|" sub group.
//       Column 5 holds the failed check's text. Checks worked out here:
//       1 delivery missing, 2 producer number 0, 5 and 6 main and sub group
//       differing from the delivery's, 10 delivery not out of store, 11
//       price group record number missing, 13 price group deleted, 14 and
//       26 price group of another main group; 0 any of them. Any other
//       check lists nothing.
//   The one-line request (13) and the line a save returns answer these
//       views as their lists do: empty when the sorting no longer fails the
//       check.
//
// The sorting list's view 3 and the summary are worked out for a grower's
// own login too, over its own sortings only; the control list is the
// office's (an outside login gets the plain list of its own records).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/TextFields.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/sorting/SorteringOverviewViews.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace sorting_overview_functions {

constexpr const char* kSortTable = "Sortering";
constexpr const char* kDeliveryTable = "Levering";
constexpr const char* kPriceGroupTable = "PrisGruppe";

// ---- small helpers -----------------------------------------------------------

std::vector<std::string> SovSplit(const std::string& Text, char Sep) { return TrimmedFields(Text, Sep); }

bool SovSameCode(const std::string& A, const std::string& B) {
  return UpperText(TrimText(A)) == UpperText(TrimText(B));
}

bool SovCodeMatches(const std::string& Wanted, const std::string& Field) {
  return TrimText(Wanted).empty() || SovSameCode(Wanted, Field);
}

std::string SovKg(double Kg) { return FloatText(0, Kg); }

std::string SovDay(std::int32_t Day) { return Day > 0 ? DateText(true, true, Day) : std::string(); }

bool SovEntryUsed(const TSorteringLevering& E) {
  return E.LeveringFp != 0 || E.LeveringNr != 0 || E.Kassar != 0 || E.Kg != 0;
}

// The check's text in the session's language.
std::string SovCheckText(TFunctionContext& C, std::int32_t Check) {
  const std::string triple = "¦" + SorteringErrorText(1, Check) + "¦" + SorteringErrorText(2, Check) +
                             "¦" + SorteringErrorText(3, Check) + "¦¦";
  return TrimText(C.Lan(triple));
}

// The active delivery of a record number; false when there is none.
bool SovReadDelivery(TFunctionContext& C, std::int32_t Fp, TLeveringRecord& L) {
  const std::int32_t table = C.TableNumber(kDeliveryTable);
  std::string rec;
  if (Fp <= 0 || table <= 0 || !C.ReadRecord(table, Fp, rec) || !IsActiveRecord(rec)) return false;
  L = RecordAs<TLeveringRecord>(rec);
  return true;
}

// ---- view 3 of the sorting list ---------------------------------------------------

std::vector<TViewField> SovListColumns() {
  return {
      ViewColumn('N', 0, 4, 'D', 'S', 6, 8, "¦Dato¦Date¦¦"),
      ViewColumn('S', 0, 40, 'A', 'S', 6, 10, "¦Navn¦Name¦Namn¦¦"),
      ViewColumn('F', 0, 8, 'J', 'S', 3, 5, "Tot"),
      ViewColumn('F', 0, 8, 'J', 'S', 3, 5, "Sortert"),
      ViewColumn('F', 0, 8, 'J', 'S', 3, 5, "Kl1"),
      ViewColumn('F', 0, 8, 'J', 'S', 3, 5, "Kl2"),
      ViewColumn('F', 0, 8, 'J', 'S', 3, 5, "Utkast"),
      ViewColumn('L', 0, 4, 'J', 'S', 3, 4, "¦Dg innm.¦Days ann.¦Dg innm.¦¦"),
      ViewColumn('S', 0, 30, 'A', 'S', 4, 8, "¦Undergruppe¦Sub group¦Undergruppe¦¦"),
      ViewColumn('L', 0, 4, 'J', 'S', 3, 4, "¦Dg lager¦Days store¦Dg lager¦¦"),
      ViewColumn('S', 0, 30, 'A', 'S', 4, 8, "¦Leveringer¦Deliveries¦Leveringar¦¦"),
      ViewColumn('S', 0, 2, 'A', 'S', 2, 3, "¦Godkj.¦Appr.¦Godkj.¦¦"),
  };
}

std::vector<std::string> SovListCells(TFunctionContext& C, const TSorteringRecord& S) {
  std::string days1, days2, numbers;
  TLeveringRecord lev{};
  if (SovReadDelivery(C, S.Levering[0].LeveringFp, lev) && S.Dato > 0) {
    if (lev.LeveringsDato >= 1)
      days1 = std::to_string(S.Dato - static_cast<std::int32_t>(std::floor(lev.LeveringsDato)));
    if (lev.DatoInn >= 1)
      days2 = std::to_string(S.Dato - static_cast<std::int32_t>(std::floor(lev.DatoInn)));
  }
  for (int i = 0; i < SorteringLevRader; ++i) {
    if (!SovEntryUsed(S.Levering[i])) continue;
    if (!numbers.empty()) numbers += ",";
    numbers += std::to_string(S.Levering[i].LeveringNr);
  }
  return {SovDay(S.Dato),       S.MedlemNavn.get(),    SovKg(S.KgInnveid), SovKg(S.KgSortert),
          SovKg(S.KgKlasse1),   SovKg(S.KgKlasse2),    SovKg(S.KgUtkast),  days1,
          S.Undergruppe.get(),  days2,                 numbers,            S.Godkjent ? "J" : ""};
}

std::string SovJoinCells(const std::vector<std::string>& Cells) {
  std::string line;
  for (std::size_t i = 0; i < Cells.size(); ++i) {
    if (i > 0) line += '\r';
    line += Cells[i];
  }
  return line;
}

bool SovListView3(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  if (R.ViewNo != SorteringView::DaysView) return false;
  const TListFilter filter = FindListFilter(kSortTable, SorteringView::ListType);
  const TListPredicate keep = filter ? filter(C, R) : TListPredicate();
  List.Columns = SovListColumns();
  const std::int32_t own = ListOwnMember(C);
  auto visit = [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data)) return true;
    if (own != 0 && RecordAs<TSorteringRecord>(data).MedlemFp != own) return true;
    if (keep && !keep(fp, data)) return true;
    if (!C.MayRead(C.TableNo(), fp, data)) return true;
    TBuiltListLine line;
    line.Cells = SovListCells(C, RecordAs<TSorteringRecord>(data));
    line.Fp = fp;
    List.Lines.push_back(std::move(line));
    return true;
  };
  // The sortings the filter names (a grower's, a main group's, a period's)
  // through their index, else a login's own; each line is its own
  // sorting's, so the walk lets waiting requests go first now and then.
  if (R.Narrowing.Set)
    C.ForEachRecordWherePausing(C.TableNo(), R.Narrowing.Field, R.Narrowing.Range, visit);
  else if (own != 0)
    C.ForEachRecordWherePausing(C.TableNo(), table_index::SortingMember, TIndexRange::Equal(own),
                                visit);
  else
    C.ForEachRecordPausing(C.TableNo(), visit);
  return true;
}

// ---- the summary of chosen sortings ---------------------------------------------------

bool SovSummary(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  if (R.ViewNo != SorteringView::Summary) return false;
  List.Columns = {
      ViewColumn('S', 0, 15, 'A', 'S', 6, 15, "¦Prisgruppe¦Price group¦Prisgruppe¦¦"),
      ViewColumn('L', 0, 4, 'J', 'S', 3, 4, "¦Klasse¦Class¦Klasse¦¦"),
      ViewColumn('L', 0, 4, 'J', 'S', 4, 8, "¦Antall¦Count¦Tal¦¦"),
      ViewColumn('F', 0, 8, 'J', 'S', 4, 9, "Kg"),
      ViewColumn('F', 0, 8, 'J', 'S', 3, 6, "%"),
  };
  struct TSum {
    std::string Name;
    std::int32_t Klasse = 0;
    std::int64_t Antall = 0;
    double Kg = 0;
    std::size_t Order = 0;
  };
  std::map<std::string, TSum> sums;
  double total = 0;
  std::int64_t count = 0;
  std::vector<std::int32_t> seen;
  const std::int32_t own = ListOwnMember(C);
  // At most as many record numbers as a list of a thousand sortings.
  const auto parts = SovSplit(R.Filter, ',');
  for (std::size_t p = 0; p < parts.size() && p < 1000; ++p) {
    std::int32_t fp = 0;
    if (!ParseIntText(parts[p], fp) || fp <= 0) continue;
    if (std::find(seen.begin(), seen.end(), fp) != seen.end()) continue;
    seen.push_back(fp);
    std::string rec;
    if (!C.ReadRecord(C.TableNo(), fp, rec) || !IsActiveRecord(rec) || !C.MayRead(C.TableNo(), fp, rec))
      continue;
    const auto s = RecordAs<TSorteringRecord>(rec);
    if (own != 0 && s.MedlemFp != own) continue;
    for (const TSorteringUtgang& u : s.Utgang) {
      const std::string name = TrimText(u.PrisGruppeNavn.get());
      if (name.empty() && u.Kg == 0) continue;
      auto [it, added] = sums.try_emplace(UpperText(name));
      if (added) {
        it->second.Order = sums.size();
        it->second.Name = name;
      }
      it->second.Klasse = u.Klasse;
      it->second.Antall += u.Antall;
      it->second.Kg += u.Kg;
      total += u.Kg;
      count += u.Antall;
    }
  }
  std::vector<std::pair<std::string, TSum>> rows(sums.begin(), sums.end());
  std::sort(rows.begin(), rows.end(),
            [](const auto& A, const auto& B) { return A.second.Order < B.second.Order; });
  std::int32_t n = 0;
  for (const auto& [key, sum] : rows) {
    TBuiltListLine line;
    line.Cells = {sum.Name, std::to_string(sum.Klasse), std::to_string(sum.Antall), FloatText(2, sum.Kg),
                  FloatText(1, total > 0 ? sum.Kg * 100 / total : 0)};
    line.Fp = ++n;
    List.Lines.push_back(std::move(line));
  }
  TBuiltListLine foot;
  foot.Cells = {"SUM", "", std::to_string(count), FloatText(2, total), total > 0 ? "100.0" : ""};
  foot.Fp = 0;
  List.Lines.push_back(std::move(foot));
  return true;
}

// ---- the checks ---------------------------------------------------------------------

// The first check of Wanted (0: any of those worked out) that the sorting
// fails; 0 when it passes.
std::int32_t SovFailedCheck(TFunctionContext& C, const TSorteringRecord& S, std::int32_t Wanted) {
  auto wants = [&](std::int32_t Check) { return Wanted == 0 || Wanted == Check; };
  // The deliveries named by the used entries.
  std::vector<TLeveringRecord> lev;
  bool missing = true, anyUsed = false;
  for (int i = 0; i < SorteringLevRader; ++i) {
    if (!SovEntryUsed(S.Levering[i])) continue;
    anyUsed = true;
    TLeveringRecord l{};
    if (!SovReadDelivery(C, S.Levering[i].LeveringFp, l)) {
      missing = true;
      break;
    }
    missing = false;
    lev.push_back(l);
  }
  if (!anyUsed) missing = true;
  if (wants(1) && missing) return 1;
  if (wants(2) && S.MedlemsNr == 0) return 2;
  if (!lev.empty()) {
    if (wants(5) && !SovSameCode(S.Hovedgruppe.get(), lev.front().Hovedgruppe.get())) return 5;
    if (wants(6) && !SovSameCode(S.Undergruppe.get(), lev.front().Undergruppe.get())) return 6;
    if (wants(10))
      for (const auto& l : lev)
        if (l.DatoUt == 0) return 10;
  }
  const std::int32_t groups = C.TableNumber(kPriceGroupTable);
  for (const TSorteringUtgang& u : S.Utgang) {
    const bool used = u.Kg != 0 || u.Antall != 0 || !TrimText(u.PrisGruppeNavn.get()).empty();
    if (!used && u.PrisGruppe == 0) continue;
    if (u.PrisGruppe <= 0) {
      if (wants(11)) return 11;
      continue;
    }
    std::string rec;
    const bool read = groups > 0 && C.ReadRecord(groups, u.PrisGruppe, rec);
    if (!read || !IsActiveRecord(rec)) {
      if (wants(13)) return 13;
      continue;
    }
    const auto g = RecordAs<TPrisGruppeRecord>(rec);
    if (!SovSameCode(g.Hovedgruppe.get(), S.Hovedgruppe.get())) {
      if (Wanted == 26) return 26;
      if (wants(14)) return 14;
    }
  }
  return 0;
}

std::int32_t SovCheckOfView(std::int32_t ViewNo) {
  const std::int32_t check = ViewNo - SorteringView::ControlVariantBase;
  return check >= 0 && check < SorteringView::ControlChecks ? check : -1;
}

std::vector<TViewField> SovControlColumns() {
  return {
      ViewColumn('N', 0, 4, 'D', 'S', 6, 8, "¦Dato¦Date¦¦"),
      ViewColumn('L', 0, 4, 'J', 'S', 4, 6, "¦Prod.nr¦Prod.no¦Prod.nr¦¦"),
      ViewColumn('S', 0, 40, 'A', 'S', 6, 14, "¦Navn¦Name¦Namn¦¦"),
      ViewColumn('S', 0, 30, 'A', 'S', 4, 8, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦"),
      ViewColumn('S', 0, 30, 'A', 'S', 4, 8, "¦Undergruppe¦Sub group¦Undergruppe¦¦"),
      ViewColumn('S', 0, 60, 'A', 'S', 10, 30, "¦Feil¦Error¦Feil¦¦"),
      ViewColumn('F', 0, 8, 'J', 'S', 3, 6, "Sortert"),
      ViewColumn('S', 0, 30, 'A', 'S', 4, 8, "¦Leveringer¦Deliveries¦Leveringar¦¦"),
  };
}

// The control line of a sorting under a check; empty when it passes.
std::string SovControlLine(TFunctionContext& C, const TSorteringRecord& S, std::int32_t Check) {
  const std::int32_t failed = SovFailedCheck(C, S, Check);
  if (failed == 0) return {};
  std::string numbers;
  for (int i = 0; i < SorteringLevRader; ++i) {
    if (!SovEntryUsed(S.Levering[i])) continue;
    if (!numbers.empty()) numbers += ",";
    numbers += std::to_string(S.Levering[i].LeveringNr);
  }
  // The text of the check asked for; under "all errors" the one failed.
  return SovJoinCells({SovDay(S.Dato), std::to_string(S.MedlemsNr), S.MedlemNavn.get(),
                       S.Hovedgruppe.get(), S.Undergruppe.get(),
                       SovCheckText(C, Check == 0 ? failed : Check), SovKg(S.KgSortert), numbers});
}

bool SovControlList(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  const std::int32_t check = SovCheckOfView(R.ViewNo);
  if (check < 0) return false;
  const auto parts = SovSplit(R.Filter, '|');
  auto part = [&](std::size_t I) { return I < parts.size() ? parts[I] : std::string(); };
  const std::string salesOrg = part(0), main = part(1), sub = part(2);
  const std::int32_t last = R.L1, first = R.L2;
  List.Columns = SovControlColumns();
  auto visit = [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data)) return true;
    const auto s = RecordAs<TSorteringRecord>(data);
    if (first > 0 && s.Dato < first) return true;
    if (last > 0 && s.Dato > last) return true;
    if (!SovCodeMatches(salesOrg, s.SalgsOrg.get()) || !SovCodeMatches(main, s.Hovedgruppe.get()) ||
        !SovCodeMatches(sub, s.Undergruppe.get()))
      return true;
    if (!C.MayRead(C.TableNo(), fp, data)) return true;
    const std::string line = SovControlLine(C, s, check);
    if (line.empty()) return true;
    TBuiltListLine built;
    built.Cells = SovSplit(line, '\r');
    built.Fp = fp;
    List.Lines.push_back(std::move(built));
    return true;
  };
  // The main group's sortings, else the period's, through their index;
  // each line is its own sorting's, so the walk lets waiting requests go
  // first now and then.
  if (!TrimText(main).empty())
    C.ForEachRecordWherePausing(C.TableNo(), table_index::SortingMainGroup,
                                TIndexRange::Code(main), visit);
  else if (first > 0 || last > 0)
    C.ForEachRecordWherePausing(
        C.TableNo(), table_index::SortingDay,
        TIndexRange::Between(first > 0 ? first : -std::numeric_limits<double>::infinity(),
                             last > 0 ? last : std::numeric_limits<double>::infinity()),
        visit);
  else
    C.ForEachRecordPausing(C.TableNo(), visit);
  return true;
}

bool SovViewLine(TFunctionContext& C, std::int32_t ViewNo, std::int32_t, std::string_view Record,
                 std::string& Line) {
  const auto s = RecordAs<TSorteringRecord>(Record);
  if (ViewNo == SorteringView::DaysView) {
    Line = SovJoinCells(SovListCells(C, s));
    return true;
  }
  const std::int32_t check = SovCheckOfView(ViewNo);
  if (check < 0) return false;
  Line = IsActiveRecord(Record) ? SovControlLine(C, s, check) : std::string();
  return true;
}

}  // namespace sorting_overview_functions

void RegisterSortingOverviewFunctions() {
  using namespace sorting_overview_functions;
  RegisterListBuilder(kSortTable, SorteringView::ListType, SovListView3, TListReach::OwnRecords);
  RegisterListBuilder(kSortTable, SorteringView::SummaryType, SovSummary, TListReach::OwnRecords);
  RegisterListBuilder(kSortTable, SorteringView::ControlType, SovControlList);
  RegisterViewLineHook(kSortTable, SovViewLine);
}
