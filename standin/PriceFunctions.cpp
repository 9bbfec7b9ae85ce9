// The stand-in's server functions and list views of the price groups and
// fruit out-prices, and the price-group replacements on the delivery,
// sorting, harvest-picking and member tables.
//
// Rules of the stand-in:
//  - names and codes are compared without surrounding blanks and case;
//  - only active records take part;
//  - price-group lists (view type 1002) read their filter as letters, a bar,
//    the main group and optionally a bar and a sub group: "H" home-packed
//    groups, "S" sorted (not home-packed) groups, both or neither every
//    kind; "D" adds inactive groups; a blank main group lists every group;
//  - a replacement changes every price-group reference of a record whose
//    day lies in the period (0 as either end: open) and whose main group is
//    the one given (blank: any); the reference takes the new group's
//    record number, name and sorting class; the count is the number of
//    records changed;
//  - a replacement by name on the pickings (2012) changes their class
//    slots that name the old group (record number and name);
//  - the replacements on deliveries and sortings (functions 2010-2012 and
//    the swap tool's 2014) leave settled records as they are: a settled
//    delivery for everyone but the maintenance user, a settled sorting
//    below the level that may change one; the reply's S3 holds the number
//    of settled records left unchanged (decimal text). The refresh of a
//    group's name and class (2002) and the merge of two groups (2003)
//    reach settled records too: the merge deletes the merged group, and no
//    reference may be left pointing at a group that is gone;
//  - the out-price of a day: among the active prices of the main group
//    whose sales organisation is the one asked (or blank), valid on the day
//    (from <= day, to 0 or >= day), a price of the sub group asked goes
//    before one of the whole main group; then the latest valid-from, then
//    the highest record number.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/members/MedlemRecord.h"
#include "records/products/FruktUtPrisRecord.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/shell/UserRecord.h"
#include "records/sorting/SorteringCalc.h"
#include "records/sorting/SorteringRecord.h"
#include "records/staff/HentingRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "records/ui/ListViews.h"

namespace {

constexpr const char* kPrisGruppeTable = "PrisGruppe";
constexpr const char* kFruktUtPrisTable = "FruktUtPris";
constexpr const char* kLeveringTable = "Levering";
constexpr const char* kSorteringTable = "Sortering";
constexpr const char* kHentingTable = "Henting";
constexpr const char* kMedlemTable = "Medlem";

std::string Key(const std::string& text) { return UpperText(TrimText(text)); }

bool InPeriod(std::int32_t day, std::int32_t from, std::int32_t to) {
  return !(from > 0 && day < from) && !(to > 0 && day > to);
}

// Stamps a record changed by a function with today and the session's user.
template <class TRec>
void Stamp(TFunctionContext& c, TRec& r) {
  r.Header.ChangeDate = TodayDayNumber();
  r.Header.ChangedBy.set(c.UserName());
}

// ---------------------------------------------------------------------------
// The price group a reference is replaced with.

struct TNewGroup {
  std::int32_t Fp = 0;
  std::string Name;
  std::int32_t Klasse = 0;
};

bool ReadGroup(TFunctionContext& c, std::int32_t fp, TNewGroup& g) {
  std::string data;
  const std::int32_t table = c.TableNumber(kPrisGruppeTable);
  if (fp <= 0 || table <= 0 || !c.ReadRecord(table, fp, data) || !IsActiveRecord(data)) return false;
  const auto r = RecordAs<TPrisGruppeRecord>(data);
  g.Fp = fp;
  g.Name = r.Navn.get();
  g.Klasse = r.Klasse;
  return true;
}

// What picks the references to replace.
struct TMatch {
  std::int32_t OldFp = 0;  // by record number, when above 0
  std::string OldName;     // else by name (key form)
  std::string MainGroup;   // key form; blank: any
  std::string SubGroup;    // key form; blank: any
  std::int32_t From = 0, To = 0;
};

bool Matches(const TMatch& m, std::int32_t fp, const std::string& name) {
  if (m.OldFp > 0) return fp == m.OldFp;
  return !m.OldName.empty() && Key(name) == m.OldName;
}

bool GroupsMatch(const TMatch& m, const std::string& main, const std::string& sub) {
  return (m.MainGroup.empty() || Key(main) == m.MainGroup) &&
         (m.SubGroup.empty() || Key(sub) == m.SubGroup);
}

// What a replacement did: the records changed, and the settled records
// that held a matching reference and were left as they are.
struct TReplaced {
  std::int32_t Changed = 0;
  std::int32_t Skipped = 0;
  TReplaced& operator+=(const TReplaced& Other) {
    Changed += Other.Changed;
    Skipped += Other.Skipped;
    return *this;
  }
};

// What Change did to its copy of a record.
enum class TChange { Kept, Changed, Settled };

// Reads every active record of a table, lets Change alter a copy and
// stores the changed ones stamped; a copy Change finds settled is not
// stored but counted.
template <class TRec, class TChangeFn>
TReplaced ChangeEachRecord(TFunctionContext& c, const char* TableName, TChangeFn Change) {
  TReplaced done;
  const std::int32_t table = c.TableNumber(TableName);
  if (table <= 0) return done;
  std::vector<std::pair<std::int32_t, TRec>> changed;
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data)) return true;
    auto r = RecordAs<TRec>(data);
    switch (Change(r)) {
      case TChange::Changed: changed.emplace_back(fp, r); break;
      case TChange::Settled: ++done.Skipped; break;
      case TChange::Kept: break;
    }
    return true;
  });
  for (auto& [fp, r] : changed) {
    Stamp(c, r);
    if (c.StoreRecord(table, fp, RecordBytes(r)) > 0) ++done.Changed;
  }
  return done;
}

// Whether settled records stay as they are in a replacement: settled
// deliveries for everyone but the maintenance user, settled sortings below
// the level that may change them. The refresh and the merge of groups pass
// false.
struct TSettledRule {
  bool Deliveries = false;
  bool Sortings = false;
};

TSettledRule SettledStayFor(TFunctionContext& c) {
  TSettledRule rule;
  rule.Deliveries = !c.Rights().Maintenance;
  rule.Sortings = c.UserLevel() < SorteringSettledEditLevel;
  return rule;
}

// Gives every matching price-group reference of a record the new group.
template <class TRef, class TFp, class TName>
bool ReplaceReferences(TRef& Refs, const TMatch& m, const TNewGroup& g, TFp FpOf, TName NameOf) {
  bool any = false;
  for (auto& ref : Refs) {
    if (!Matches(m, FpOf(ref), NameOf(ref).get())) continue;
    FpOf(ref) = g.Fp;
    NameOf(ref).set(g.Name);
    ref.Klasse = static_cast<std::uint8_t>(g.Klasse);
    any = true;
  }
  return any;
}

// Replaces the references of the deliveries' two price groups; a settled
// delivery stays as it is when SettledStay.
TReplaced ReplaceOnDeliveries(TFunctionContext& c, const TMatch& m, const TNewGroup& g,
                              bool SettledStay) {
  return ChangeEachRecord<TLeveringRecord>(c, kLeveringTable, [&](TLeveringRecord& r) {
    const auto day = static_cast<std::int32_t>(std::floor(r.LeveringsDato));
    if (!InPeriod(day, m.From, m.To) || !GroupsMatch(m, r.Hovedgruppe.get(), r.Undergruppe.get()))
      return TChange::Kept;
    if (!ReplaceReferences(
            r.PrisGruppe, m, g, [](auto& p) -> auto& { return p.PrisGruppeFp; },
            [](auto& p) -> auto& { return p.Navn; }))
      return TChange::Kept;
    return SettledStay && r.AvregningFp > 0 ? TChange::Settled : TChange::Changed;
  });
}

// Replaces the references of the sortings' exits; a settled sorting stays
// as it is when SettledStay.
TReplaced ReplaceOnSortings(TFunctionContext& c, const TMatch& m, const TNewGroup& g,
                            bool SettledStay) {
  return ChangeEachRecord<TSorteringRecord>(c, kSorteringTable, [&](TSorteringRecord& r) {
    if (!InPeriod(r.Dato, m.From, m.To) || !GroupsMatch(m, r.Hovedgruppe.get(), r.Undergruppe.get()))
      return TChange::Kept;
    if (!ReplaceReferences(
            r.Utgang, m, g, [](auto& u) -> auto& { return u.PrisGruppe; },
            [](auto& u) -> auto& { return u.PrisGruppeNavn; }))
      return TChange::Kept;
    return SettledStay && SorteringIsSettled(r) ? TChange::Settled : TChange::Changed;
  });
}

// Replaces the class slots of the pickings (a picking has no settled
// state). A free slot (no group) is never filled.
TReplaced ReplaceOnPickings(TFunctionContext& c, const TMatch& m, const TNewGroup& g) {
  return ChangeEachRecord<THentingRecord>(c, kHentingTable, [&](THentingRecord& r) {
    const auto day = static_cast<std::int32_t>(std::floor(r.Dato));
    if (!InPeriod(day, m.From, m.To) || !GroupsMatch(m, r.HovedGruppe.get(), r.UnderGruppe.get()))
      return TChange::Kept;
    bool any = false;
    for (THentingSlot& slot : r.Slot) {
      if (slot.PrisGruppeFp <= 0 || !Matches(m, slot.PrisGruppeFp, slot.PrisGruppeNavn.get()))
        continue;
      slot.PrisGruppeFp = g.Fp;
      slot.PrisGruppeNavn.set(g.Name);
      any = true;
    }
    return any ? TChange::Changed : TChange::Kept;
  });
}

// The out-prices tied to a group: they take the new group's number and name.
std::int32_t ReplaceOnPrices(TFunctionContext& c, std::int32_t oldFp, const TNewGroup& g) {
  if (oldFp <= 0) return 0;
  return ChangeEachRecord<TFruktUtPrisRecord>(c, kFruktUtPrisTable, [&](TFruktUtPrisRecord& r) {
    if (r.PrisGruppeFp != oldFp) return TChange::Kept;
    r.PrisGruppeFp = g.Fp;
    r.PrisGruppeNavn.set(g.Name);
    return TChange::Changed;
  }).Changed;
}

std::int32_t ParseFp(const std::string& text) {
  try {
    const long v = std::stol(TrimText(text));
    return v > 0 && v <= 0x7FFFFFFF ? static_cast<std::int32_t>(v) : 0;
  } catch (...) {
    return 0;
  }
}

// ---------------------------------------------------------------------------
// The price-group table

// 2001 (request 59): Text "main group|name" -> the active group of that
// name in that main group into the buffer, I1 its number.
std::int32_t FindByName(TFunctionContext& c, TBufferCall& q) {
  if (static_cast<std::int32_t>(q.Buffer.size()) != PrisGruppeRecordSize)
    return q.Refuse(c.Lan("¦Feil postlengde¦Wrong record size¦Feil postlengd¦¦"));
  const std::string main = Key(TextBeforeChar(q.Text, U'|'));
  const std::string name = Key(TextAfterChar(q.Text, U'|'));
  q.I1 = q.I2 = 0;
  q.Buffer.assign(q.Buffer.size(), '\0');
  if (main.empty() || name.empty()) return 1;
  c.ForEachRecord(c.TableNo(), [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data)) return true;
    const auto r = RecordAs<TPrisGruppeRecord>(data);
    if (Key(r.Hovedgruppe.get()) != main || Key(r.Navn.get()) != name) return true;
    q.I1 = fp;
    q.Buffer = c.ForReader(c.TableNo(), fp, std::string(data));
    return false;
  });
  return 1;
}

// 2002: the deliveries, sortings (day in I2..I3) and out-prices of group I1
// take its current name and class; I3 the number of records changed.
std::int32_t UpdateFromGroup(TFunctionContext& c, TQueryCall& q) {
  if (c.UserLevel() < UserLevelHistory) return q.Refuse(c.Denied(UserLevelHistory));
  TNewGroup g;
  if (!ReadGroup(c, q.I1, g)) return q.Refuse(c.Lan("¦Prisgruppen finnes ikke¦Price group not found¦Prisgruppa finst ikkje¦¦"));
  TMatch m;
  m.OldFp = g.Fp;
  m.From = q.I2;
  m.To = q.I3;
  const std::int32_t n = ReplaceOnDeliveries(c, m, g, false).Changed +
                         ReplaceOnSortings(c, m, g, false).Changed + ReplaceOnPrices(c, g.Fp, g);
  q.I3 = n;
  c.Log("PrisGruppe " + std::to_string(g.Fp) + " updated in " + std::to_string(n) + " records");
  return 1;
}

// 2003: group I2 is merged into group I1: every reference to I2 points to
// I1 and I2 is deleted; I3 the number of records changed.
std::int32_t Combine(TFunctionContext& c, TQueryCall& q) {
  if (c.UserLevel() < UserLevelDbAdmin) return q.Refuse(c.Denied(UserLevelDbAdmin));
  TNewGroup kept, merged;
  if (q.I1 == q.I2 || !ReadGroup(c, q.I1, kept) || !ReadGroup(c, q.I2, merged))
    return q.Refuse(c.Lan("¦Prisgruppen finnes ikke¦Price group not found¦Prisgruppa finst ikkje¦¦"));
  TMatch m;
  m.OldFp = merged.Fp;
  const std::int32_t n = ReplaceOnDeliveries(c, m, kept, false).Changed +
                         ReplaceOnSortings(c, m, kept, false).Changed +
                         ReplaceOnPrices(c, merged.Fp, kept);
  c.DeleteRecord(c.TableNo(), merged.Fp);
  q.I3 = n;
  c.Log("PrisGruppe " + std::to_string(merged.Fp) + " combined into " + std::to_string(kept.Fp));
  return 1;
}

// The kinds of groups a filter's letters select.
struct TKinds {
  bool HomePacked = true;
  bool Sorted = true;
  bool Inactive = false;
  bool LabelsOnly = false;
};

TKinds KindsOf(const std::string& letters) {
  const std::string l = UpperText(letters);
  TKinds k;
  const bool h = l.find('H') != std::string::npos;
  const bool s = l.find('S') != std::string::npos;
  if (h || s) {
    k.HomePacked = h;
    k.Sorted = s;
  }
  k.Inactive = l.find('D') != std::string::npos;
  k.LabelsOnly = l.find('L') != std::string::npos;
  return k;
}

bool KindMatches(const TKinds& k, const TPrisGruppeRecord& r) {
  if (r.Deaktiver && !k.Inactive) return false;
  if (k.LabelsOnly && !r.VisForMerkelapper) return false;
  return r.Hjemmepakket ? k.HomePacked : k.Sorted;
}

// 2004: S1 a main group, S2 the letters "H", "S", "L" -> S2 the names of
// the matching active groups, one a line, in record order.
std::int32_t ListNames(TFunctionContext& c, TQueryCall& q) {
  const std::string main = Key(q.S1);
  const TKinds kinds = KindsOf(q.S2);
  std::string names;
  c.ForEachRecord(c.TableNo(), [&](std::int32_t, std::string_view data) {
    if (!IsActiveRecord(data)) return true;
    const auto r = RecordAs<TPrisGruppeRecord>(data);
    if (!main.empty() && Key(r.Hovedgruppe.get()) != main) return true;
    if (!KindMatches(kinds, r)) return true;
    names += r.Navn.get() + "\r\n";
    return true;
  });
  q.S2 = names;
  return 1;
}

// The price-group lists of view type 1002: letters, "|", main group.
TListPredicate PrisGruppeListFilter(TFunctionContext&, const TListRequest& request) {
  std::string rest = request.Filter;
  const std::string letters = TakeField(rest, U'|');
  const std::string main = Key(TakeField(rest, U'|'));
  const TKinds kinds = KindsOf(letters);
  return [kinds, main](std::int32_t, std::string_view data) {
    const auto r = RecordAs<TPrisGruppeRecord>(data);
    if (!main.empty() && Key(r.Hovedgruppe.get()) != main) return false;
    return KindMatches(kinds, r);
  };
}

// ---------------------------------------------------------------------------
// The out-price table

// 2002: I1 a day, S1 sales organisation, S2 main group, S3 sub group -> I1
// the price's record number, I2 the price x 1000 (0 and 0 when none).
std::int32_t FindPrice(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t day = q.I1;
  const std::string org = Key(q.S1), main = Key(q.S2), sub = Key(q.S3);
  std::int32_t bestFp = 0, bestFrom = 0;
  bool bestSub = false;
  double bestPrice = 0;
  c.ForEachRecord(c.TableNo(), [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data)) return true;
    const auto r = RecordAs<TFruktUtPrisRecord>(data);
    if (Key(r.Hovedgruppe.get()) != main) return true;
    const std::string rOrg = Key(r.SalgsOrg.get()), rSub = Key(r.Undergruppe.get());
    if (!rOrg.empty() && rOrg != org) return true;
    if (!rSub.empty() && rSub != sub) return true;
    if (r.DatoFra > day || (r.DatoTil != 0 && r.DatoTil < day)) return true;
    const bool ofSub = !rSub.empty();
    const bool better = bestFp == 0 || (ofSub && !bestSub) ||
                        (ofSub == bestSub && (r.DatoFra > bestFrom ||
                                              (r.DatoFra == bestFrom && fp > bestFp)));
    if (better) {
      bestFp = fp;
      bestFrom = r.DatoFra;
      bestSub = ofSub;
      bestPrice = r.Grunnpris;
    }
    return true;
  });
  q.I1 = bestFp;
  q.I2 = bestFp > 0 ? static_cast<std::int32_t>(std::lround(bestPrice * 1000.0)) : 0;
  return 1;
}

// The out-price lists: filter sales organisation, "|", main group, "|", sub
// group (blank parts: any); L1 the last day, L2 the first day (0: open),
// L3 a price group's record number (0: all).
TListPredicate FruktUtPrisListFilter(TFunctionContext&, const TListRequest& request) {
  std::string rest = request.Filter;
  const std::string org = Key(TakeField(rest, U'|'));
  const std::string main = Key(TakeField(rest, U'|'));
  const std::string sub = Key(TakeField(rest, U'|'));
  const std::int32_t last = request.L1, first = request.L2, group = request.L3;
  return [=](std::int32_t, std::string_view data) {
    const auto r = RecordAs<TFruktUtPrisRecord>(data);
    if (!org.empty() && Key(r.SalgsOrg.get()) != org) return false;
    if (!main.empty() && Key(r.Hovedgruppe.get()) != main) return false;
    if (!sub.empty() && Key(r.Undergruppe.get()) != sub) return false;
    if (group > 0 && r.PrisGruppeFp != group) return false;
    if (last > 0 && r.DatoFra > last) return false;
    if (first > 0 && r.DatoTil != 0 && r.DatoTil < first) return false;
    return true;
  };
}

// ---------------------------------------------------------------------------
// Replacements on the delivery, sorting, harvest and member tables

// Common form: I1 the new group, I2..I3 the period, S1 the old group's
// number (ByFp) or name, S2 the main group, S3 (member table) the sub
// group; I1 comes back as the number of records changed and S3 as the
// number of settled records left unchanged.
template <class TReplace>
std::int32_t Replace(TFunctionContext& c, TQueryCall& q, bool byFp, bool withSub,
                     TReplace&& replace) {
  if (c.UserLevel() < UserLevelDbAdmin) return q.Refuse(c.Denied(UserLevelDbAdmin));
  TNewGroup g;
  if (!ReadGroup(c, q.I1, g))
    return q.Refuse(c.Lan("¦Prisgruppen finnes ikke¦Price group not found¦Prisgruppa finst ikkje¦¦"));
  TMatch m;
  if (byFp) {
    m.OldFp = ParseFp(q.S1);
    if (m.OldFp <= 0) return q.Refuse(c.Lan("¦Prisgruppen finnes ikke¦Price group not found¦Prisgruppa finst ikkje¦¦"));
  } else {
    m.OldName = Key(q.S1);
    if (m.OldName.empty()) return q.Refuse(c.Lan("¦Prisgruppenavn mangler¦Price group name missing¦Prisgruppenavn manglar¦¦"));
  }
  m.MainGroup = Key(q.S2);
  if (withSub) m.SubGroup = Key(q.S3);
  m.From = q.I2;
  m.To = q.I3;
  const TReplaced done = replace(c, m, g, SettledStayFor(c));
  q.I1 = done.Changed;
  q.I2 = q.I3 = 0;
  q.S3 = std::to_string(done.Skipped);
  return 1;
}

}  // namespace

void RegisterPriceFunctions() {
  RegisterBufferFunction(kPrisGruppeTable, PrisGruppeFn::FindByName, FindByName);
  RegisterQueryFunction(kPrisGruppeTable, PrisGruppeFn::UpdateRecords, UpdateFromGroup);
  RegisterQueryFunction(kPrisGruppeTable, PrisGruppeFn::Combine, Combine);
  RegisterQueryFunction(kPrisGruppeTable, PrisGruppeFn::ListNames, ListNames);
  RegisterQueryFunction(kFruktUtPrisTable, FruktUtPrisFn::FindPrice, FindPrice);
  RegisterListFilter(kPrisGruppeTable, PrisGruppeView::ListType, PrisGruppeListFilter);
  RegisterListFilter(kFruktUtPrisTable, FruktUtPrisView::ListType, FruktUtPrisListFilter);
  RegisterListFilter(kFruktUtPrisTable, ListView::Plain, FruktUtPrisListFilter);

  RegisterQueryFunction(kLeveringTable, LeveringFn::ReplaceGroupByFp,
                        [](TFunctionContext& c, TQueryCall& q) {
    return Replace(c, q, true, false, [](TFunctionContext& cc, const TMatch& m, const TNewGroup& g,
                                         const TSettledRule& r) {
      return ReplaceOnDeliveries(cc, m, g, r.Deliveries);
    });
  });
  RegisterQueryFunction(kLeveringTable, LeveringFn::ReplaceGroupByName,
                        [](TFunctionContext& c, TQueryCall& q) {
    return Replace(c, q, false, false, [](TFunctionContext& cc, const TMatch& m,
                                          const TNewGroup& g, const TSettledRule& r) {
      return ReplaceOnDeliveries(cc, m, g, r.Deliveries);
    });
  });
  RegisterQueryFunction(kSorteringTable, SorteringFn::ReplaceGroupByFp,
                        [](TFunctionContext& c, TQueryCall& q) {
    return Replace(c, q, true, false, [](TFunctionContext& cc, const TMatch& m, const TNewGroup& g,
                                         const TSettledRule& r) {
      return ReplaceOnSortings(cc, m, g, r.Sortings);
    });
  });
  RegisterQueryFunction(kSorteringTable, SorteringFn::ReplaceGroupByName,
                        [](TFunctionContext& c, TQueryCall& q) {
    return Replace(c, q, false, false, [](TFunctionContext& cc, const TMatch& m,
                                          const TNewGroup& g, const TSettledRule& r) {
      return ReplaceOnSortings(cc, m, g, r.Sortings);
    });
  });
  // The pickings' class slots that name the old group.
  RegisterQueryFunction(kHentingTable, HentingFn::ReplaceGroupByName,
                        [](TFunctionContext& c, TQueryCall& q) {
    return Replace(c, q, false, false,
                   [](TFunctionContext& cc, const TMatch& m, const TNewGroup& g,
                      const TSettledRule&) { return ReplaceOnPickings(cc, m, g); });
  });
  // The swap tool: deliveries and sortings of a main group (and sub group).
  RegisterQueryFunction(kMedlemTable, MedlemFn::SwapPriceGroups,
                        [](TFunctionContext& c, TQueryCall& q) {
    return Replace(c, q, true, true, [](TFunctionContext& cc, const TMatch& m, const TNewGroup& g,
                                        const TSettledRule& r) {
      TReplaced done = ReplaceOnDeliveries(cc, m, g, r.Deliveries);
      done += ReplaceOnSortings(cc, m, g, r.Sortings);
      return done;
    });
  });
}

void AddPriceViews(std::vector<TTableDef>& Catalog) {
  if (TTableDef* pg = CatalogTable(Catalog, kPrisGruppeTable)) {
    // The name first: the lookups show the first column.
    std::vector<TViewField> columns = {
        ViewColumn('S', offsetof(TPrisGruppeRecord, Navn), 60, 'A', 'S', 10, 24, "¦Navn¦Name¦Namn¦¦"),
        ViewColumn('S', offsetof(TPrisGruppeRecord, Hovedgruppe), 30, 'A', 'S', 6, 12, "¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦"),
        ViewColumn('L', offsetof(TPrisGruppeRecord, Klasse), 4, 'I', 'S', 3, 5, "¦Klasse¦Class¦Klasse¦¦"),
        ViewColumn('B', offsetof(TPrisGruppeRecord, Hjemmepakket), 1, 'I', 'S', 3, 5, "¦Hjemmepakket¦Home packed¦Heimepakka¦¦"),
        ViewColumn('B', offsetof(TPrisGruppeRecord, Deaktiver), 1, 'I', 'S', 3, 5, "¦Deaktivert¦Inactive¦Deaktivert¦¦"),
        ViewColumn('S', offsetof(TPrisGruppeRecord, Samlegruppe), 30, 'A', 'S', 6, 12, "¦Samlegruppe¦Master group¦Samlegruppe¦¦"),
        ViewColumn('S', offsetof(TPrisGruppeRecord, Anmerk), 255, 'A', 'S', 6, 20, "¦Anmerk¦Note¦Anmerk¦¦"),
    };
    TViewDef select = StandardView(columns, false);
    select.Name = "Velg";
    select.Number = PrisGruppeView::Select;
    pg->Views = {StandardView(columns, false), select};
  }
  if (TTableDef* up = CatalogTable(Catalog, kFruktUtPrisTable)) {
    // Column 6 is the base price and 7 + n addition n (7 the per-unit mark): the overview edits
    // them in the grid.
    std::vector<TViewField> columns = {
        ViewColumn('S', offsetof(TFruktUtPrisRecord, SalgsOrg), 30, 'A', 'S', 6, 10, "¦Salgs.Org¦Sale Org.¦Salgs.Org¦¦"),
        ViewColumn('S', offsetof(TFruktUtPrisRecord, Hovedgruppe), 30, 'A', 'S', 6, 10, "¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦"),
        ViewColumn('S', offsetof(TFruktUtPrisRecord, Undergruppe), 30, 'A', 'S', 6, 10, "¦Undergruppe¦Sub Group¦Undergruppe¦¦"),
        ViewColumn('S', offsetof(TFruktUtPrisRecord, PrisGruppeNavn), 40, 'A', 'S', 6, 14, "¦Prisgruppe¦Price group¦Prisgruppe¦¦"),
        ViewColumn('N', offsetof(TFruktUtPrisRecord, DatoFra), 4, 'D', 'S', 10, 10, "¦Gjelder fra¦Valid from¦Gjeld frå¦¦"),
        ViewColumn('N', offsetof(TFruktUtPrisRecord, DatoTil), 4, 'D', 'S', 10, 10, "¦Gjelder til¦Valid to¦Gjeld til¦¦"),
        ViewColumn('F', offsetof(TFruktUtPrisRecord, Grunnpris), 8, 'J', 'S', 6, 8, "¦Grunnpris¦Base price¦Grunnpris¦¦"),
        ViewColumn('B', offsetof(TFruktUtPrisRecord, PrisPrEnhet), 1, 'I', 'S', 3, 4, "¦Pr enhet¦Per unit¦Pr eining¦¦"),
    };
    for (int n = 1; n <= FruktUtPrisTillegg; ++n)
      columns.push_back(ViewColumn('F', static_cast<std::int32_t>(offsetof(TFruktUtPrisRecord, Tillegg) + 8 * (n - 1)), 8,
                                   'J', 'S', 5, 7, "¦Tillegg " + std::to_string(n) + "¦Addition " + std::to_string(n) + "¦Tillegg " + std::to_string(n) + "¦¦"));
    up->Views = {StandardView(columns, false)};
  }
}
