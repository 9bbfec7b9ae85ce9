// The stand-in server's functions for departments, translations and the
// multi-system lists.
//
// The multi-system lists show the records of every system that shares the
// database, or of one department: L1 of the list request is the department's
// record number, and a record belongs to the department whose system id its
// header carries. The rest of the filter text (letters, sales organisation,
// groups) is compared with the record's fields; it never becomes part of a
// query.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/SproytRecord.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/TextFields.h"
#include "records/members/MedlemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/shell/AvdelingRecord.h"
#include "records/shell/TranslationRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/DeliveryOverviewFunctions.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace {

// Decides which records the multi-system lists show and lays out their columns, and answers two
// questions about sortings and deliveries. Each list function reads the department and the filter
// parts once per request, may narrow the records read through an index, and returns a predicate
// that tests one record at a time. The predicate tests the department first and repeats the tests
// behind the narrowing, so an index only saves reading and never decides alone. The offset below
// is used on records of different tables, which works because the record header stands first in
// each of them.
constexpr std::int32_t kSysIdAt = offsetof(TRecordHeader, SysId);

// Copies the head of a stored record into Rec; false, with Rec untouched, when the data is shorter
// than the struct. Bytes beyond the struct are ignored.
template <class TRec>
bool AsRecord(std::string_view Data, TRec& Rec) {
  if (Data.size() < sizeof Rec) return false;
  std::memcpy(static_cast<void*>(&Rec), Data.data(), sizeof Rec);
  return true;
}

// Takes the system id straight from the bytes, without needing to know the record's type. Data too
// short to hold it gives 0.
std::uint32_t SystemIdOf(std::string_view Data) {
  std::uint32_t id = 0;
  if (Data.size() >= kSysIdAt + sizeof id) std::memcpy(&id, Data.data() + kSysIdAt, sizeof id);
  return id;
}

// The lists below use the parts by position: 0 the letters, 1 the sales organisation, 2 the main
// group, 3 the sub group and 4 the unit. The spraying list has its own layout and does not use
// this.
std::vector<std::string> Parts(const std::string& Filter) { return TrimmedFields(Filter); }

std::string Part(const std::vector<std::string>& P, std::size_t I) { return FieldAt(P, I); }

// A code of the filter matches a field when the filter's code is empty or
// equal to the field's (case ignored).
bool CodeMatches(const std::string& Wanted, const std::string& Field) {
  // Only the field is trimmed here. The wanted code must arrive trimmed, as it does from Parts and
  // from SprayingList.
  return Wanted.empty() || UpperText(Wanted) == UpperText(TrimText(Field));
}

// Whether a date falls within the days First to Last, both included. A Last of 0 or below means no
// period at all, and First is then ignored too.
bool InPeriod(double Day, std::int32_t First, std::int32_t Last) {
  if (Last <= 0) return true;
  // Drops the time of day, so 45000.75 belongs to day 45000 and is kept when that is the last day.
  const auto d = static_cast<std::int32_t>(std::floor(Day));
  return d >= First && d <= Last;
}

// The date-times InPeriod keeps (Last above 0): from the first day's start
// to the last day's end.
TIndexRange PeriodRange(std::int32_t First, std::int32_t Last) {
  // The upper bound is the largest number below the next day's start: for days 100 to 102 it lies
  // just under 103, so 102.9 is inside and 103.0 is not. The range must not be tighter than
  // InPeriod, or matching records would never be read.
  return TIndexRange::Between(First, std::nextafter(static_cast<double>(Last) + 1.0, 0.0));
}

// The department of L1: false when one is chosen but cannot be read (no line
// is shown then); Id 0 and All when none is chosen.
struct TDepartment {
  // Three states are possible: All set (no department chosen), All clear with Known set (Id is
  // valid), and both clear (a department was chosen but could not be read).
  bool All = true;
  bool Known = true;
  std::uint32_t Id = 0;
};

// Reads the chosen department's record for its system id. The lists call it once while the
// predicate is built, not for every record.
TDepartment DepartmentOf(TFunctionContext& C, std::int32_t Fp) {
  TDepartment d;
  if (Fp <= 0) return d;
  d.All = false;
  const std::int32_t table = C.TableNumber("Avdeling");
  std::string data;
  TAvdelingRecord rec{};
  if (table <= 0 || !C.ReadRecord(table, Fp, data) || !AsRecord(data, rec)) {
    // Id stays 0 here, which is why the failure needs a mark of its own.
    d.Known = false;
    return d;
  }
  d.Id = rec.SystemId;
  return d;
}

bool OfDepartment(const TDepartment& D, std::string_view Data) {
  if (D.All) return true;
  // Without the Known test, an unreadable department would match records whose system id is 0.
  return D.Known && SystemIdOf(Data) == D.Id;
}

// ---- the lists ------------------------------------------------------------

TListPredicate MemberList(TFunctionContext& C, const TListRequest& R) {
  // Looked up here and not in the predicate, so one read of the department serves the whole list.
  const TDepartment dep = DepartmentOf(C, R.L1);
  const auto p = Parts(R.Filter);
  const std::string salesOrg = Part(p, 1);
  // The predicate outlives this call, so it holds its own copies and no reference to the request.
  // The other list functions do the same.
  return [dep, salesOrg](std::int32_t, std::string_view Data) {
    TMedlemRecord m;
    if (!OfDepartment(dep, Data) || !AsRecord(Data, m)) return false;
    return CodeMatches(salesOrg, m.SalgsOrg.get());
  };
}

TListPredicate FieldList(TFunctionContext& C, const TListRequest& R) {
  const TDepartment dep = DepartmentOf(C, R.L1);
  const auto p = Parts(R.Filter);
  // The letter E keeps only fields with Okologisk set and F only those without it; with neither
  // letter both kinds pass.
  const std::string letters = Part(p, 0), main = Part(p, 2), sub = Part(p, 3);
  const std::int32_t day = R.L3;
  return [=](std::int32_t, std::string_view Data) {
    TFeltRecord f;
    if (!OfDepartment(dep, Data) || !AsRecord(Data, f)) return false;
    if (letters.find('E') != std::string::npos && !f.Okologisk) return false;
    if (letters.find('F') != std::string::npos && f.Okologisk) return false;
    // A field removed before the day asked for is no longer there.
    if (day > 0 && f.RyddaDato > 0 && f.RyddaDato < day) return false;
    return CodeMatches(main, f.Hovedgruppe.get()) && CodeMatches(sub, f.Undergruppe.get());
  };
}

TListPredicate DeliveryList(TFunctionContext& C, const TListRequest& R) {
  const TDepartment dep = DepartmentOf(C, R.L1);
  const auto p = Parts(R.Filter);
  const std::string letters = Part(p, 0), salesOrg = Part(p, 1), main = Part(p, 2),
                    sub = Part(p, 3), unit = Part(p, 4);
  // The first and last day of the period, used both for the index range and in the predicate.
  const std::int32_t first = R.L2, last = R.L3;
  // Looks for a text and not a single char, because "Ø" can take more than one byte.
  auto has = [letters](const char* L) { return letters.find(L) != std::string::npos; };
  const bool registered = has("I"), inStore = has("S"), outOfStore = has("L");
  // Without a state letter the state is not tested and all deliveries pass that step.
  const bool anyState = registered || inStore || outOfStore;
  const bool ecoOnly = has("Ø"), convOnly = has("K");
  // Only the main group's deliveries are read, else those of the period.
  if (!main.empty())
    R.Narrow(table_index::DeliveryMainGroup, TIndexRange::Code(main));
  else if (last > 0)
    R.Narrow(table_index::DeliveryDate, PeriodRange(first, last));
  // The period and the main group are tested again here: when a main group is given only that
  // index is used, so deliveries outside the period are read too.
  return [=](std::int32_t, std::string_view Data) {
    TLeveringRecord l;
    if (!OfDepartment(dep, Data) || !AsRecord(Data, l)) return false;
    if (!InPeriod(l.LeveringsDato, first, last)) return false;
    if (ecoOnly && !l.Okologisk) return false;
    if (convOnly && l.Okologisk) return false;
    if (anyState) {
      // The state follows from two dates: no date in is registered, a date in without a date out
      // is in store, and a date out is out of store. Several letters add up, so "IS" lists both
      // the registered deliveries and those in store.
      const bool isRegistered = l.DatoInn <= 0;
      const bool isInStore = l.DatoInn > 0 && l.DatoUt == 0;
      const bool isOut = l.DatoUt > 0;
      if (!((registered && isRegistered) || (inStore && isInStore) || (outOfStore && isOut)))
        return false;
    }
    // All the codes must match, and an empty one matches everything.
    return CodeMatches(salesOrg, l.SalgsOrg.get()) && CodeMatches(main, l.Hovedgruppe.get()) &&
           CodeMatches(sub, l.Undergruppe.get()) && CodeMatches(unit, l.Enhet.get());
  };
}

// The main and sub groups on each pallet: the sub group of its lines and
// the main group of the deliveries its lines came from.
struct TPalletGroups {
  // Both sets hold trimmed upper-case codes, so a code must be put in the same form before it is
  // looked up.
  std::set<std::string> Main, Sub;
};

// Gathers the groups of all pallets in one pass over the pallet lines, keyed by the pallet's
// record number. A pallet without active lines gets no entry.
std::map<std::int32_t, TPalletGroups> PalletGroups(TFunctionContext& C) {
  std::map<std::int32_t, TPalletGroups> out;
  const std::int32_t items = C.TableNumber("PalleItem");
  const std::int32_t deliveries = C.TableNumber("Levering");
  if (items <= 0) return out;
  // Remembers the main group of each delivery, so a delivery that many lines came from is read
  // only once.
  std::map<std::int32_t, std::string> mainOfDelivery;
  C.ForEachRecord(items, [&](std::int32_t, std::string_view rec) {
    TPalleItemRecord item;
    if (!AsRecord(rec, item) || !(item.Header.Flags & RecFlagActive) || item.PalleFp <= 0)
      return true;
    TPalletGroups& g = out[item.PalleFp];
    // A blank sub group is stored as an empty text. That does no harm, since PalletList looks up a
    // sub group only when one was asked for.
    g.Sub.insert(UpperText(TrimText(item.UnderGruppe.get())));
    if (item.LevFp > 0 && deliveries > 0) {
      auto found = mainOfDelivery.find(item.LevFp);
      if (found == mainOfDelivery.end()) {
        std::string data;
        TLeveringRecord l;
        std::string main;
        if (C.ReadRecord(deliveries, item.LevFp, data) && AsRecord(data, l))
          main = UpperText(TrimText(l.Hovedgruppe.get()));
        // A delivery that could not be read is remembered with an empty main group, so it is not
        // tried again for the next line.
        found = mainOfDelivery.emplace(item.LevFp, main).first;
      }
      // An empty main group is not added, so such a line cannot satisfy a main group filter.
      if (!found->second.empty()) g.Main.insert(found->second);
    }
    return true;
  });
  return out;
}

// Pallets in store (PalleView::MultiSystemInStoreType) or sent
// (PalleView::MultiSystemSentType, "S", sent within L2-L3).
// Deactivated pallets are not listed; a main or sub group asked for must be
// on one of the pallet's lines.
TListPredicate PalletList(TFunctionContext& C, const TListRequest& R) {
  const TDepartment dep = DepartmentOf(C, R.L1);
  const auto p = Parts(R.Filter);
  // One function serves both views, and the view type alone decides which half of the pallets is
  // wanted.
  const bool sent = R.ViewType == PalleView::MultiSystemSentType;
  // Put in upper case once here, because the sets of PalletGroups are searched for an exact match.
  const std::string main = UpperText(Part(p, 2)), sub = UpperText(Part(p, 3));
  std::map<std::int32_t, TPalletGroups> groups;
  // Building the groups takes a pass over all pallet lines, so it is done only when a group was
  // asked for.
  if (!main.empty() || !sub.empty()) groups = PalletGroups(C);
  // Day 1 is the border for the index ranges: a pallet dated below it is in store, and one dated 1
  // or later is sent. For sent pallets a first day of 0 is raised to 1, as the range would
  // otherwise take in the pallets in store.
  const std::int32_t first = R.L2, last = R.L3;
  // Only the pallets in store (sent before day 1) are read, or those sent
  // in the period.
  if (!sent)
    R.Narrow(table_index::PalletSent,
             TIndexRange::Between(-std::numeric_limits<double>::infinity(), std::nextafter(1.0, 0.0)));
  else if (last > 0)
    R.Narrow(table_index::PalletSent, PeriodRange(std::max(first, 1), last));
  else
    R.Narrow(table_index::PalletSent,
             TIndexRange::Between(1, std::numeric_limits<double>::infinity()));
  return [=](std::int32_t Fp, std::string_view Data) {
    TPalleRecord pal;
    // Deactivated pallets drop out here, whatever the view.
    if (!OfDepartment(dep, Data) || !AsRecord(Data, pal) || pal.Deaktivert) return false;
    if (sent) {
      // The same border at 1 as in the index ranges; the two must be changed together.
      if (pal.DatoSendt < 1 || !InPeriod(pal.DatoSendt, first, last)) return false;
    } else if (pal.DatoSendt >= 1) {
      return false;
    }
    if (main.empty() && sub.empty()) return true;
    // A pallet without an entry has no active line and cannot carry the group asked for.
    const auto g = groups.find(Fp);
    if (g == groups.end()) return false;
    // The main and the sub group are looked for separately, so they may come from two different
    // lines of the pallet.
    return (main.empty() || g->second.Main.count(main)) && (sub.empty() || g->second.Sub.count(sub));
  };
}

TListPredicate SprayingList(TFunctionContext& C, const TListRequest& R) {
  const TDepartment dep = DepartmentOf(C, R.L1);
  // The treatment group's index, directly followed by the main group.
  std::size_t digits = 0;
  while (digits < R.Filter.size() && R.Filter[digits] >= '0' && R.Filter[digits] <= '9') ++digits;
  // The leading digits are passed over: "2Eple" leaves "Eple", and "12" leaves an empty code that
  // matches every main group.
  const std::string main = TrimText(R.Filter.substr(digits));
  const std::int32_t first = R.L2, last = R.L3;
  return [=](std::int32_t, std::string_view Data) {
    TSproytRecord s;
    if (!OfDepartment(dep, Data) || !AsRecord(Data, s)) return false;
    // A last day of 0 lets every date pass, as InPeriod treats it as no period.
    return InPeriod(s.Dato, first, last) && CodeMatches(main, s.Hovedgruppe.get());
  };
}

TListPredicate SortingList(TFunctionContext& C, const TListRequest& R) {
  const TDepartment dep = DepartmentOf(C, R.L1);
  const auto p = Parts(R.Filter);
  const std::string salesOrg = Part(p, 1), main = Part(p, 2), sub = Part(p, 3);
  // The index on the day takes these two as they stand, without the stretch to the end of the last
  // day that PeriodRange makes for date-times.
  const std::int32_t first = R.L2, last = R.L3;
  // Only the main group's sortings are read, else those of the period.
  if (!main.empty())
    R.Narrow(table_index::SortingMainGroup, TIndexRange::Code(main));
  else if (last > 0)
    R.Narrow(table_index::SortingDay, TIndexRange::Between(first, last));
  // Repeats the tests on period and main group, since at most one of them has narrowed the
  // reading.
  return [=](std::int32_t, std::string_view Data) {
    TSorteringRecord s;
    if (!OfDepartment(dep, Data) || !AsRecord(Data, s)) return false;
    return InPeriod(s.Dato, first, last) && CodeMatches(salesOrg, s.SalgsOrg.get()) &&
           CodeMatches(main, s.Hovedgruppe.get()) && CodeMatches(sub, s.Undergruppe.get());
  };
}

// ---- the server functions -----------------------------------------------------

// The extra columns of one sorting (I1 its record number): I1 1, the titles
// in S1 and the values in S2, one a line.
std::int32_t SortingExtras(TFunctionContext& C, TQueryCall& Call) {
  std::string data;
  TSorteringRecord s;
  // Kept apart because I1 is overwritten with the answer.
  const std::int32_t fp = Call.I1;
  // The reply travels in the same fields as the request, so they are all emptied to keep input
  // from coming back as output.
  Call.I2 = Call.I3 = 0;
  Call.S1.clear();
  Call.S2.clear();
  Call.S3.clear();
  if (fp <= 0 || !C.ReadRecord(C.TableNo(), fp, data) || !AsRecord(data, s)) {
    // A sorting that is not found is a normal answer with I1 0, not a refusal.
    Call.I1 = 0;
    return 1;
  }
  Call.I1 = 1;
  // Titles and values are matched by line, so a new title here needs its value at the same place
  // in S2.
  Call.S1 = "Godkjent\r\nRegistrertAv";
  Call.S2 = std::string(s.Godkjent ? "1" : "0") + "\r\n" + s.RegistrertAv.get();
  return 1;
}

// The result block of a delivery (I1 its record number, a
// TLeveringResultBlock): the kg delivered and the kg of the sortings that
// name the delivery, by class.
std::int32_t DeliveryResultBlock(TFunctionContext& C, TBufferCall& Call) {
  // The buffer is replaced by the block's bytes at the end, so the caller must have set aside
  // exactly that size.
  if (Call.Buffer.size() != sizeof(TLeveringResultBlock)) return Call.Refuse("Wrong buffer size");
  const std::int32_t deliveries = C.TableNumber("Levering");
  const std::int32_t sortings = C.TableNumber("Sortering");
  std::string data;
  TLeveringRecord l;
  if (Call.I1 <= 0 || deliveries <= 0 || !C.ReadRecord(deliveries, Call.I1, data) ||
      !AsRecord(data, l))
    return Call.Refuse(C.Lan("¦Fant ikke leveringen¦Delivery not found¦¦"));
  // Starts at zero, so a delivery without sortings still returns a valid block with only the
  // delivered kg filled in.
  TLeveringResultBlock block{};
  // The weighed kg wins when there is one. With KgVegd 0 and KgEstimert 500 the delivery counts as
  // 500 kg.
  const double delivered = l.KgVegd > 0 ? l.KgVegd : l.KgEstimert;
  block.KgLevert = delivered;
  // For a home-packed delivery the whole amount is given in this field as well, not split from
  // KgLevert.
  if (l.HjemmePakket) block.KgHjemmePakket = delivered;
  const std::int32_t fp = Call.I1;
  if (sortings > 0) {
    // Only the sortings that hold the delivery are read.
    C.ForEachRecordWhere(sortings, table_index::SortingDelivery, TIndexRange::Equal(fp),
                         [&](std::int32_t, std::string_view rec) {
      TSorteringRecord s;
      // Deactivated sortings do not count; returning true goes on to the next record.
      if (!AsRecord(rec, s) || !(s.Header.Flags & RecFlagActive)) return true;
      for (int e = 0; e < SorteringLevRader; ++e) {
        if (s.Levering[e].LeveringFp != fp) continue;
        // The sorting's full kg are added, with no division among the deliveries it names.
        block.KgSortert += s.KgSortert;
        block.KgUtkast += s.KgUtkast;
        block.KgKlasse1 += s.KgKlasse1;
        block.KgKlasse2 += s.KgKlasse2;
        // Stops at the first row that names the delivery, so a sorting that names it in two rows
        // is still added once.
        break;
      }
      return true;
    });
  }
  Call.Buffer.assign(reinterpret_cast<const char*>(&block), sizeof block);
  return 1;
}

}  // namespace

// Ties each predicate builder to a table and a view type. The builders for deliveries and pallets
// each serve two types, and only the pallet one looks at which type was asked for.
void RegisterMultiSystemFunctions() {
  RegisterListFilter("Medlem", MedlemView::MultiSystemType, MemberList);
  RegisterListFilter("Felt", FeltView::MultiSystemType, FieldList);
  RegisterListFilter("Levering", LeveringView::MultiSystemType, DeliveryList);
  RegisterListFilter("Levering", LeveringView::MultiSystemSummedType, DeliveryList);
  RegisterListFilter("Palle", PalleView::MultiSystemInStoreType, PalletList);
  RegisterListFilter("Palle", PalleView::MultiSystemSentType, PalletList);
  RegisterListFilter("SPROYT", SproytView::MultiSystemType, SprayingList);
  RegisterListFilter("Sortering", SorteringView::MultiSystemType, SortingList);
  RegisterQueryFunction("Sortering", SorteringFn::Extras, SortingExtras);
  RegisterBufferFunction("Medlem", MedlemFn::LeveringResultBlock, DeliveryResultBlock);
}

// ---- the views -------------------------------------------------------------------

namespace {

// Shows which system a record belongs to. It reads from the record header, so the same column fits
// all the tables below.
TViewField SysIdColumn() {
  return ViewColumn('L', kSysIdAt, 4, 'J', 'S', 4, 8, "¦System¦System¦¦");
}

// A view asked for by its number, without the attached-text mark, so that
// the columns stand where the overviews look for them.
void AddNumbered(std::vector<TTableDef>& Catalog, const char* Table, std::int32_t Number,
                 std::vector<TViewField> Own) {
  // A table that is not in the catalog is passed over, and its view is simply not added.
  TTableDef* t = CatalogTable(Catalog, Table);
  if (!t) return;
  // The columns are taken by value and moved on, so a caller that needs them for several views
  // must hand over a separate set each time.
  TViewDef v = StandardView(std::move(Own), false);
  v.Number = Number;
  // Appended, so the views the table already has stay in place.
  t->Views.push_back(std::move(v));
}

}  // namespace

// Describes the columns by their place in the stored record. The type letter and width of a column
// must fit the field at its offset, so a change to a record struct has to be followed here. The
// column order matters too, as the overviews look for some columns by position.
void AddMultiSystemViews(std::vector<TTableDef>& Catalog) {
  // Here the table's views are replaced as a whole, unlike the numbered views further down, which
  // are added to those present.
  if (TTableDef* t = CatalogTable(Catalog, "Avdeling"))
    t->Views = {StandardView(
        {ViewColumn('S', offsetof(TAvdelingRecord, Navn), 60, 'A', 'S', 10, 30,
                    "¦Navn¦Name¦Namn¦¦"),
         ViewColumn('B', offsetof(TAvdelingRecord, Aktiv), 1, 'I', 'S', 3, 5, "¦Aktiv¦Active¦¦")},
        false)};
  // Pairs the original and the new system, record, number and text of each translation. The views
  // of this table are replaced as well.
  if (TTableDef* t = CatalogTable(Catalog, "Translation"))
    t->Views = {StandardView({
        ViewColumn('S', offsetof(TTranslationRecord, TableName), 40, 'A', 'S', 6, 12,
                   "¦Tabell¦Table¦¦"),
        ViewColumn('L', offsetof(TTranslationRecord, OrgSysId), 4, 'J', 'S', 4, 8, "Org Sys"),
        ViewColumn('L', offsetof(TTranslationRecord, OrgRecId), 4, 'J', 'S', 4, 8, "Org ID"),
        ViewColumn('L', offsetof(TTranslationRecord, NewSysId), 4, 'J', 'S', 4, 8, "¦Ny Sys¦New Sys¦¦"),
        ViewColumn('L', offsetof(TTranslationRecord, NewRecId), 4, 'J', 'S', 4, 8, "¦Ny ID¦New ID¦¦"),
        ViewColumn('L', offsetof(TTranslationRecord, OrgNr), 4, 'J', 'S', 4, 8, "¦Org Nr¦Org No¦¦"),
        ViewColumn('L', offsetof(TTranslationRecord, NewNr), 4, 'J', 'S', 4, 8, "¦Nytt Nr¦New No¦¦"),
        ViewColumn('S', offsetof(TTranslationRecord, OrgText), 60, 'A', 'S', 6, 20,
                   "¦Org Tekst¦Org Text¦¦"),
        ViewColumn('S', offsetof(TTranslationRecord, NewText), 60, 'A', 'S', 6, 20,
                   "¦Ny Tekst¦New Text¦¦"),
    })};

  // A function and not a shared list, so that each of the two member views gets its own set of
  // columns.
  const auto members = [] {
    return std::vector<TViewField>{
        ViewColumn('L', offsetof(TMedlemRecord, MedlemsNr), 4, 'J', 'S', 4, 7, "¦Nr¦No¦¦"),
        ViewColumn('S', offsetof(TMedlemRecord, EtterNavn), 60, 'A', 'S', 10, 24,
                   "¦Etternavn¦Last name¦¦"),
        ViewColumn('S', offsetof(TMedlemRecord, ForNavn), 60, 'A', 'S', 10, 20,
                   "¦Fornavn¦First name¦¦"),
        ViewColumn('S', offsetof(TMedlemRecord, Omraade), 30, 'A', 'S', 4, 10,
                   "¦Område¦Area¦¦"),
        ViewColumn('S', offsetof(TMedlemRecord, SalgsOrg), 30, 'A', 'S', 4, 10,
                   "¦Salgs.Org¦Sale Org.¦¦"),
        SysIdColumn()};
  };
  AddNumbered(Catalog, "Medlem", MedlemView::MultiSystem, members());
  {
    auto cols = members();
    // Put last, so that the columns shared with the other member view keep their positions.
    cols.push_back(ViewColumn('N', offsetof(TRecordHeader, ChangeDate), 4, 'D', 'S', 8, 10,
                              "¦Oppdatert¦Updated¦¦"));
    AddNumbered(Catalog, "Medlem", MedlemView::MultiSystemUpdated, cols);
  }
  // The member number stands first, then the plot and field names and the groups, with the system
  // id last as in the other simple views.
  AddNumbered(
      Catalog, "Felt", FeltView::MultiSystem,
      {ViewColumn('L', offsetof(TFeltRecord, MedlemsNr), 4, 'J', 'S', 4, 7, "¦Medlem¦Member¦¦"),
       ViewColumn('S', offsetof(TFeltRecord, TeigNavn), 40, 'A', 'S', 8, 16, "¦Teig¦Plot¦¦"),
       ViewColumn('S', offsetof(TFeltRecord, FeltNavn), 20, 'A', 'S', 8, 14, "¦Felt¦Field¦¦"),
       ViewColumn('S', offsetof(TFeltRecord, Hovedgruppe), 30, 'A', 'S', 4, 10,
                  "¦Hovedgruppe¦Main Group¦¦"),
       ViewColumn('S', offsetof(TFeltRecord, Undergruppe), 30, 'A', 'S', 4, 10,
                  "¦Undergruppe¦Sub Group¦¦"),
       ViewColumn('L', offsetof(TFeltRecord, AntallTre), 4, 'J', 'S', 4, 8,
                  "¦Antall¦Trees¦Antal¦¦"),
       ViewColumn('F', offsetof(TFeltRecord, Areal), 8, 'J', 'S', 4, 8, "¦Areal¦Area¦¦"),
       SysIdColumn()});
  // Makes a fresh set of delivery columns for each view number in the loop below.
  const auto deliveries = [] {
    return std::vector<TViewField>{
        ViewColumn('L', offsetof(TLeveringRecord, LeveringNr), 4, 'J', 'S', 4, 7, "¦Nr¦No¦¦"),
        ViewColumn('S', offsetof(TLeveringRecord, ProdusentNavn), 40, 'A', 'S', 10, 24,
                   "¦Produsent¦Producer¦¦"),
        ViewColumn('F', offsetof(TLeveringRecord, AntKasser), 8, 'J', 'S', 4, 8,
                   "¦Antall¦Items¦¦"),
        DeliveryStoreKgColumn(),
        ViewColumn('S', offsetof(TLeveringRecord, Hovedgruppe), 30, 'A', 'S', 4, 10,
                   "¦Hovedgruppe¦Main Group¦¦"),
        ViewColumn('S', offsetof(TLeveringRecord, Undergruppe), 30, 'A', 'S', 4, 10,
                   "¦Undergruppe¦Sub Group¦¦"),
        SysIdColumn()};
  };
  // The four views share their columns and differ only in number, so a column added above appears
  // in all of them.
  for (std::int32_t n : {LeveringView::Summed, LeveringView::InStore,
                         LeveringView::InStoreUnderSize, LeveringView::InStoreOverSize})
    AddNumbered(Catalog, "Levering", n, deliveries());
  // Pallets in store and sent: the pallet number first, then the date the
  // overviews sort by (column 1, newest first).
  AddNumbered(Catalog, "Palle", PalleView::MultiSystemInStore,
              {ViewColumn('L', offsetof(TPalleRecord, PalleNr), 4, 'J', 'S', 4, 8,
                          "¦PalleNr¦PalletNo¦PalleNr¦¦"),
               ViewColumn('T', offsetof(TPalleRecord, DatoLaget), 8, 'D', 'S', 10, 16,
                          "¦Laget¦Made¦Laga¦¦"),
               ViewColumn('S', offsetof(TPalleRecord, Pos), 60, 'A', 'S', 6, 12,
                          "¦Posisjon¦Position¦Posisjon¦¦"),
               ViewColumn('S', offsetof(TPalleRecord, Pakkeri), 30, 'A', 'S', 8, 16,
                          "¦Pakkeri¦Packery¦Pakkeri¦¦"),
               ViewColumn('F', offsetof(TPalleRecord, KgNetto), 8, 'J', 'S', 4, 9, "Kg"),
               ViewColumn('S', offsetof(TPalleRecord, LagetFra), 80, 'A', 'S', 8, 20,
                          "¦Laget fra¦Made from¦Laga frå¦¦"),
               ViewColumn('S', offsetof(TPalleRecord, LagetAv), 20, 'A', 'S', 6, 10,
                          "¦Laget av¦Made by¦Laga av¦¦"),
               SysIdColumn()});
  // The date sent takes column 1 here, counted from 0, where the view of pallets in store has the
  // date made; the date made moves towards the end.
  AddNumbered(
      Catalog, "Palle", PalleView::MultiSystemSent,
      {ViewColumn('L', offsetof(TPalleRecord, PalleNr), 4, 'J', 'S', 4, 8,
                  "¦PalleNr¦PalletNo¦PalleNr¦¦"),
       ViewColumn('T', offsetof(TPalleRecord, DatoSendt), 8, 'D', 'S', 10, 16,
                  "¦Sendt¦Sent¦Sendt¦¦"),
       ViewColumn('S', offsetof(TPalleRecord, SendtAv), 20, 'A', 'S', 6, 10,
                  "¦Sendt av¦Sent by¦Sendt av¦¦"),
       ViewColumn('S', offsetof(TPalleRecord, TurNr), 20, 'A', 'S', 6, 10, "¦Tur¦Trip¦Tur¦¦"),
       ViewColumn('S', offsetof(TPalleRecord, Pakkeri), 30, 'A', 'S', 8, 16,
                  "¦Pakkeri¦Packery¦Pakkeri¦¦"),
       ViewColumn('F', offsetof(TPalleRecord, KgNetto), 8, 'J', 'S', 4, 9, "Kg"),
       ViewColumn('T', offsetof(TPalleRecord, DatoLaget), 8, 'D', 'S', 10, 16,
                  "¦Laget¦Made¦Laga¦¦"),
       SysIdColumn()});
  // The spraying date comes first and the system id last. The group shown is the same field that
  // SprayingList compares with the filter.
  AddNumbered(
      Catalog, "SPROYT", SproytView::MultiSystem,
      {ViewColumn('N', offsetof(TSproytRecord, Dato), 4, 'D', 'S', 8, 10, "¦Dato¦Date¦¦"),
       ViewColumn('L', offsetof(TSproytRecord, MedlemsNr), 4, 'J', 'S', 4, 7, "¦Medlem¦Member¦¦"),
       ViewColumn('S', offsetof(TSproytRecord, MedlemNavn), 30, 'A', 'S', 10, 20,
                  "¦Navn¦Name¦Namn¦¦"),
       ViewColumn('S', offsetof(TSproytRecord, Hovedgruppe), 30, 'A', 'S', 4, 10,
                  "¦Hovedgruppe¦Main Group¦¦"),
       ViewColumn('S', offsetof(TSproytRecord, Tittel), 40, 'A', 'S', 8, 20, "¦Tittel¦Title¦¦"),
       SysIdColumn()});
  // Columns 7 to 11 are the kg the sorting overview sums.
  AddNumbered(
      Catalog, "Sortering", SorteringView::MultiSystem,
      {ViewColumn('N', offsetof(TSorteringRecord, Dato), 4, 'D', 'S', 8, 10, "¦Dato¦Date¦¦"),
       ViewColumn('L', offsetof(TSorteringRecord, MedlemsNr), 4, 'J', 'S', 4, 7,
                  "¦Medlem¦Member¦¦"),
       ViewColumn('S', offsetof(TSorteringRecord, MedlemNavn), 40, 'A', 'S', 10, 20,
                  "¦Navn¦Name¦Namn¦¦"),
       ViewColumn('S', offsetof(TSorteringRecord, Hovedgruppe), 30, 'A', 'S', 4, 10,
                  "¦Hovedgruppe¦Main Group¦¦"),
       ViewColumn('S', offsetof(TSorteringRecord, Undergruppe), 30, 'A', 'S', 4, 10,
                  "¦Undergruppe¦Sub Group¦¦"),
       ViewColumn('S', offsetof(TSorteringRecord, SalgsOrg), 30, 'A', 'S', 4, 10,
                  "¦Salgs.Org¦Sale Org.¦¦"),
       SysIdColumn(),
       ViewColumn('F', offsetof(TSorteringRecord, KgInnveid), 8, 'J', 'S', 4, 9, "¦Kg inn¦Kg in¦¦"),
       ViewColumn('F', offsetof(TSorteringRecord, KgSortert), 8, 'J', 'S', 4, 9,
                  "¦Sortert¦Sorted¦¦"),
       ViewColumn('F', offsetof(TSorteringRecord, KgKlasse1), 8, 'J', 'S', 4, 9, "Std1"),
       ViewColumn('F', offsetof(TSorteringRecord, KgKlasse2), 8, 'J', 'S', 4, 9, "Std2"),
       ViewColumn('F', offsetof(TSorteringRecord, KgUtkast), 8, 'J', 'S', 4, 9,
                  "¦Utkast¦Disposed¦¦")});
}
