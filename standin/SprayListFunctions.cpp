// The stand-in server's lists of the spraying journal:
//
// "SPROYT":
//   1002 a grower's journal (N2 member fp, 0 every grower; N3, N4 the
//        period; filter the treatment group's index 0-5 directly followed
//        by the main group): the table's first view, date first, titled
//        "¦Dato¦Date¦¦";
//   1003 the treatments of one field (N2 the field, N3, N4 the period,
//        filter the treatment group's index): date, type, description,
//        main group, products 1-3, litres, picking delay. View 13 of this
//        type is the delivery quality sheet's list (MemberPrintFunctions);
//   1004 the products used (N2 member fp, 0 all; N3, N4 the period; filter
//        main group "|" product type): product, kg (amount over the
//        divisor), kr, type, treatments;
//   1005, view 1001: when each field of a grower was last treated this
//        year (N2 member fp, N3 the treatment group's index; filter main
//        group "|" sub group).
// "SproytLink", view type 0: views 1013 (the treatment printout's fields),
//   11 and 105 (the fields of a treatment) and 1003 (with the fertigation
//   minutes of each field in column 4); N2 the treatment. Each line is the
//   link record.
// "Felt" 1002, view 1013: the field chooser of the treatment forms
//   (N2 member fp, N4 the day; filter "|" main group "|"): trees in column
//   6, row length 7, area 8, strip width (the stripe factor) 9.
//
// The treatment groups: 0 all, 1 spraying (type 1), 2 weeding (5, 6, 7, 9),
// 3 fertilising (2, 3, 4, 8), 4 pollination (11), 5 root cutting (12).
// Every list shows only what the session may read. A grower's own login
// gets the worked-out lists too (SPROYT 1003-1005, the links, the field
// chooser), kept to its own member: a list asking for every grower or for
// another grower shows its own lines, or none.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "records/fields/FeltRecord.h"
#include "records/fields/MiddelRecord.h"
#include "records/fields/SproytRecord.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace spray_lists {

// Builds the lists of the spraying journal by joining treatments, the links between treatments and
// fields, the fields and the products in memory. A builder first checks the view number and
// returns false for a view it does not serve; otherwise it sets the columns, walks the records and
// adds one line of text cells per result. The small helpers at the top decide what counts as a
// match, so the lists agree on periods, codes and treatment groups. Nothing is kept between calls:
// link and product maps are built afresh for each request. RegisterSprayLists ties the functions
// to their tables and list types, and AddSprayViews replaces the journal table's first view in the
// catalog.
constexpr std::int16_t kJournalType = 1002;
constexpr std::int16_t kFieldJournalType = 1003;
constexpr std::int16_t kUsageType = 1004;
constexpr std::int16_t kLastSprayingType = 1005;
constexpr std::int16_t kLastSprayingView = 1001;
constexpr std::int16_t kLinkFieldsForPrint = 1013;
constexpr std::int16_t kLinkMinutes = 1003;
constexpr std::int16_t kLinkFieldsMember = 11;
// The same number as kLinkFieldsForPrint, but checked for another table, so the two do not
// collide.
constexpr std::int16_t kFieldChooser = 1013;

// Group 0 and an unknown group both keep every type, so a bad group number widens a list instead
// of emptying it. A new treatment type has to be added to a case here, or it shows up only under
// those two.
bool GroupHasType(std::int32_t Group, std::int32_t Type) {
  switch (Group) {
    case 0: return true;
    case 1: return Type == SproytType::Plantevern;
    case 2:
      return Type == SproytType::UgrasFlate || Type == SproytType::UgrasRad ||
             Type == SproytType::UgrasFlekk || Type == SproytType::UgrasMekanisk;
    case 3:
      return Type == SproytType::GjodslingFlate || Type == SproytType::GjodslingStripe ||
             Type == SproytType::Gjodselvanning || Type == SproytType::Bladgjodsling;
    case 4: return Type == SproytType::Pollinering;
    case 5: return Type == SproytType::Rotskjaering;
    default: return true;  // an unknown group keeps every treatment
  }
}

// "3EPLE" -> 3 and "EPLE"; no leading digit: group 0.
void SplitGroupFilter(const std::string& Filter, std::int32_t& Group, std::string& Main) {
  // Only the leading run of digits is the group; digits later in the text stay part of the main
  // group. "12AB" therefore gives group 12 and "AB", and a main group code that itself starts with
  // a digit cannot be passed without a group in front.
  std::size_t digits = 0;
  while (digits < Filter.size() && Filter[digits] >= '0' && Filter[digits] <= '9') ++digits;
  Group = 0;
  // A digit run that does not parse, for example one too long for the integer, falls back to group
  // 0 while the rest of the text still filters.
  if (digits > 0 && !ParseIntText(Filter.substr(0, digits), Group)) Group = 0;
  Main = TrimText(Filter.substr(digits));
}

// Compares two codes without regard to case or outer blanks. The arguments are not
// interchangeable: an empty Wanted matches everything, while an empty Have matches only an empty
// Wanted.
bool SameCode(const std::string& Wanted, const std::string& Have) {
  const std::string w = TrimText(Wanted);
  return w.empty() || UpperText(w) == UpperText(TrimText(Have));
}

// Both ends are inclusive, and an end of 0 or less is open. With First 100 and Last 0, day 100 and
// all later days pass and day 99 does not.
bool InPeriod(std::int32_t Day, std::int32_t First, std::int32_t Last) {
  return (First <= 0 || Day >= First) && (Last <= 0 || Day <= Last);
}

// Copies the raw bytes into a typed record, which is why T must be a plain struct laid out like
// the stored record. Inactive or too short data gives false and leaves Out untouched; longer data
// is accepted and its tail ignored. The copy also avoids reading through a pointer that may not be
// aligned for T.
template <class T>
bool AsRecordOf(std::string_view Data, T& Out) {
  if (!IsActiveRecord(Data) || Data.size() < sizeof Out) return false;
  std::memcpy(static_cast<void*>(&Out), Data.data(), sizeof Out);
  return true;
}

// A column for a built list. Offset and length are 0 because the text comes from the line's Cells,
// not from a place in a record; cells and columns are matched by position only.
TViewField Cell(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

// A day number of 0 or less means no date and gives an empty cell.
std::string DayCell(std::int32_t Day) { return Day > 0 ? DateText(true, true, Day) : std::string(); }

// Trees times the distance between them, so 200 trees at 1.5 give 300. A negative count or
// distance counts as 0, which keeps the length from going below zero.
double FieldRowMetres(const TFeltRecord& F) {
  return std::max(0, F.AntallTre) * std::max(0.0, F.TreAvstand);
}

// The active treatments the session may read, with their record numbers.
template <class TVisit>
void ForEachReadableTreatment(TFunctionContext& C, TVisit Visit) {
  // Without the table there is nothing to visit, and the caller ends up with an empty list rather
  // than an error.
  const std::int32_t table = C.TableNumber("SPROYT");
  if (table <= 0) return;
  C.ForEachRecord(table, [&](std::int32_t Fp, std::string_view Data) {
    TSproytRecord s;
    // The record is decoded first, so inactive and short ones drop out before the read check.
    // Visit gets a reference to a local copy and must copy the record if it is to outlive the
    // call.
    if (AsRecordOf(Data, s) && C.MayRead(table, Fp, Data)) Visit(Fp, s);
    return true;
  });
}

// Links: treatment -> fields, and field -> treatments.
struct TSprayLinks {
  // Multimaps, since one treatment covers several fields and one field has several treatments. A
  // link stored twice stays as two entries, so readers must cope with duplicates.
  std::multimap<std::int32_t, std::int32_t> FieldsOf, TreatmentsOf;
};

// Reads the link table once and fills both directions, which spares the callers a scan per
// treatment or field. No read check is made here: callers must look up the treatments through
// ForEachReadableTreatment before showing them.
TSprayLinks AllLinks(TFunctionContext& C) {
  TSprayLinks l;
  const std::int32_t table = C.TableNumber("SproytLink");
  if (table <= 0) return l;
  C.ForEachRecord(table, [&](std::int32_t, std::string_view Data) {
    if (!IsActiveRecord(Data)) return true;
    const TStandInRecordHeader h = ReadRecordHeader(Data);
    // LinkKey1 is the treatment and LinkKey2 the field. A link lacking either end is skipped, so 0
    // never becomes a key.
    if (h.LinkKey1 > 0 && h.LinkKey2 > 0) {
      l.FieldsOf.emplace(h.LinkKey1, h.LinkKey2);
      l.TreatmentsOf.emplace(h.LinkKey2, h.LinkKey1);
    }
    return true;
  });
  return l;
}

// ---- "SPROYT" -----------------------------------------------------------------

// List 1002: the records of the table's first view, chosen here.
TListPredicate JournalList(TFunctionContext&, const TListRequest& R) {
  // The request is unpacked into plain values here because the returned predicate runs later and
  // must not refer to R.
  const std::int32_t member = R.L1, first = R.L2, last = R.L3;
  std::int32_t group = 0;
  std::string main;
  SplitGroupFilter(R.Filter, group, main);
  // Captures by copy for the same reason. The cheap number tests come before the code comparison,
  // which builds new strings.
  return [=](std::int32_t, std::string_view Data) {
    TSproytRecord s;
    return AsRecordOf(Data, s) && (member <= 0 || s.MedlemFp == member) &&
           InPeriod(s.Dato, first, last) && GroupHasType(group, s.JobType) &&
           SameCode(main, s.Hovedgruppe.get());
  };
}

// Walks the readable treatments, keeps those linked to the wanted field, and sorts them by date
// before making lines. Going from treatment to field means the read check is already done when the
// link is looked up.
bool FieldJournal(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  if (R.ViewNo == SproytView::QualitySheet) return false;  // the quality sheet's filter
  const std::int32_t field = R.L1, first = R.L2, last = R.L3;
  std::int32_t group = 0;
  std::string rest;
  SplitGroupFilter(R.Filter, group, rest);
  // The columns are set before the field number is tested, so a request without a field still
  // gives a titled, empty table.
  List.Columns = {Cell('D', 10, "¦Dato¦Date¦¦"),
                  Cell('A', 16, "¦Behandling¦Treatment¦Behandling¦¦"),
                  Cell('A', 24, "¦Beskrivelse¦Description¦Beskrivelse¦¦"),
                  Cell('A', 8, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦"),
                  Cell('A', 14, "¦Middel 1¦Product 1¦Middel 1¦¦"),
                  Cell('A', 14, "¦Middel 2¦Product 2¦Middel 2¦¦"),
                  Cell('A', 14, "¦Middel 3¦Product 3¦Middel 3¦¦"),
                  Cell('J', 8, "¦Liter¦Litres¦Liter¦¦"),
                  Cell('J', 6, "¦Hentefrist¦Picking delay¦Hentefrist¦¦")};
  if (field <= 0) return true;
  // 0 means the session is not held to one member; any other value restricts the rows to that
  // member.
  const std::int32_t own = ListOwnMember(C);
  const TSprayLinks links = AllLinks(C);
  std::vector<std::pair<std::int32_t, TSproytRecord>> rows;
  ForEachReadableTreatment(C, [&](std::int32_t Fp, const TSproytRecord& s) {
    if (own != 0 && s.MedlemFp != own) return;
    if (!InPeriod(s.Dato, first, last) || !GroupHasType(group, s.JobType)) return;
    auto [from, to] = links.FieldsOf.equal_range(Fp);
    for (auto it = from; it != to; ++it)
      if (it->second == field) {
        rows.emplace_back(Fp, s);
        // Leaving at the first matching link gives one row per treatment even if the field is
        // linked to it twice.
        return;
      }
  });
  // Oldest first; treatments on the same day keep the order in which they were read.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.second.Dato < b.second.Dato; });
  for (const auto& [fp, s] : rows) {
    TBuiltListLine line;
    line.Fp = fp;
    // Must follow the order of List.Columns above, since nothing else ties a value to its title.
    line.Cells = {DayCell(s.Dato), SprayTypeText(2, s.JobType), s.Tittel.get(),
                  s.Hovedgruppe.get(), s.Middel[0].Navn.get(), s.Middel[1].Navn.get(),
                  s.Middel[2].Navn.get(), std::to_string(s.LiterVann), std::to_string(s.HenteFrist)};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// Adds up every product entry of the matching treatments per product, then sorts the totals by
// name. A member of 0 after ListMemberFor means all growers, so only a non-zero member filters.
bool UsageList(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  const std::int32_t member = ListMemberFor(C, R.L1), first = R.L2, last = R.L3;
  // Both parts are indexed without a size check, so this relies on BarFields giving at least the
  // number of parts asked for.
  const std::vector<std::string> f = BarFields(R.Filter, 2);
  const std::string main = f[0], kind = f[1];
  List.Columns = {Cell('A', 20, "¦Middel¦Product¦Middel¦¦"), Cell('J', 10, "Kg"),
                  Cell('J', 10, "Kr"), Cell('A', 10, "¦Type¦Type¦Type¦¦"),
                  Cell('J', 6, "¦Behandlinger¦Treatments¦Behandlingar¦¦")};
  struct TUse {
    std::string Name, Kind;
    double Kg = 0, Kr = 0;
    std::int32_t Count = 0, Fp = 0;
  };
  std::map<std::string, TUse> uses;  // by product (its record number, else its name)
  const std::int32_t products = C.TableNumber("Middel");
  std::map<std::int32_t, std::string> kinds;
  // Looks up a product's type and remembers it, so each product is read once per request. A
  // product that is missing, inactive or too short is remembered with an empty type, which avoids
  // reading it again.
  auto kindOf = [&](std::int32_t Fp) -> std::string {
    if (Fp <= 0 || products <= 0) return {};
    auto it = kinds.find(Fp);
    if (it != kinds.end()) return it->second;
    std::string data, k;
    if (C.ReadRecord(products, Fp, data) && IsActiveRecord(data) && data.size() >= sizeof(TMiddelRecord)) {
      auto m = std::make_unique<TMiddelRecord>();
      std::memcpy(static_cast<void*>(m.get()), data.data(), sizeof *m);
      k = m->MiddelType.get();
    }
    return kinds[Fp] = k;
  };
  ForEachReadableTreatment(C, [&](std::int32_t, const TSproytRecord& s) {
    if ((member != 0 && s.MedlemFp != member) || !InPeriod(s.Dato, first, last) ||
        !SameCode(main, s.Hovedgruppe.get()))
      return;
    // A divisor below 1, including 0, counts as 1, which rules out division by zero. An amount of
    // 2500 with divisor 1000 gives 2.5 kg, and at a price of 80 that adds 200 kr.
    const double divisor = s.MengdeDivisor >= 1 ? s.MengdeDivisor : 1;
    for (const TSproytMiddel& m : s.Middel) {
      const std::string name = TrimText(m.Navn.get());
      if (name.empty()) continue;
      const std::string k = kindOf(m.MiddelFp);
      // An entry without a known product type has an empty type here, so it is listed only when no
      // type is asked for.
      if (!SameCode(kind, k)) continue;
      // The "#" keeps record numbers apart from names: product 12 is collected under "#12" however
      // its name is spelled, while an entry without a number is collected under its name in
      // capitals.
      const std::string key = m.MiddelFp > 0 ? "#" + std::to_string(m.MiddelFp) : UpperText(name);
      TUse& u = uses[key];
      // The first non-empty spelling met becomes the name shown for the whole total.
      if (u.Name.empty()) u.Name = name;
      u.Kind = k;
      u.Fp = std::max(0, m.MiddelFp);
      u.Kg += m.Mengde / divisor;
      // Converting the price first makes the whole calculation run in floating point, so nothing
      // is cut off before the sum.
      u.Kr += static_cast<double>(m.Pris) * m.Mengde / divisor;
      ++u.Count;
    }
  });
  // The map is ordered by key as text, with "#10" before "#9", so the totals are copied out and
  // sorted by name. Equal names keep the key order.
  std::vector<TUse> rows;
  for (auto& [key, u] : uses) rows.push_back(u);
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TUse& a, const TUse& b) { return UpperText(a.Name) < UpperText(b.Name); });
  for (const TUse& u : rows) {
    TBuiltListLine line;
    // The line carries the product's record number, or 0 for a product known only by name.
    line.Fp = u.Fp;
    line.Cells = {u.Name, FloatText(1, u.Kg), FloatText(0, u.Kr), u.Kind, std::to_string(u.Count)};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// Goes through the grower's fields rather than the treatments, so a field not treated this year
// still gets a line, with the treatment cells blank. That makes the untreated fields visible in
// the list.
bool LastSprayingList(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  if (R.ViewNo != kLastSprayingView) return false;
  // The group comes as a number of its own here, not as digits in front of the filter as in the
  // journal lists.
  const std::int32_t member = ListMemberFor(C, R.L1), group = R.L2;
  const std::vector<std::string> f = BarFields(R.Filter, 2);
  const std::string main = f[0], sub = f[1];
  List.Columns = {Cell('A', 16, "¦Felt¦Field¦Felt¦¦"), Cell('A', 8, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦"),
                  Cell('A', 10, "¦Sort¦Variety¦Sort¦¦"), Cell('D', 10, "¦Sist behandlet¦Last treated¦Sist behandla¦¦"),
                  Cell('J', 5, "¦Dager¦Days¦Dagar¦¦"), Cell('A', 24, "¦Beskrivelse¦Description¦Beskrivelse¦¦"),
                  Cell('A', 14, "¦Middel 1¦Product 1¦Middel 1¦¦")};
  if (member <= 0) return true;
  const std::int32_t today = TodayDayNumber();
  int d = 0, m = 0, y = 0;
  DecodeDateDMY(today, d, m, y);
  // The period starts on 1 January of the current year and, in the walk below, ends today.
  // Treatments dated ahead are thus left out and the day count cannot become negative.
  const std::int32_t jan1 = EncodeDayNumber(1, 1, y);
  const TSprayLinks links = AllLinks(C);
  // The latest treatment of the group this year per treatment record.
  std::map<std::int32_t, TSproytRecord> treatments;
  ForEachReadableTreatment(C, [&](std::int32_t Fp, const TSproytRecord& s) {
    if (s.MedlemFp == member && InPeriod(s.Dato, jan1, today) && GroupHasType(group, s.JobType))
      treatments.emplace(Fp, s);
  });
  const std::int32_t fields = C.TableNumber("Felt");
  C.ForEachRecord(fields, [&](std::int32_t Fp, std::string_view Data) {
    TFeltRecord f;
    // Fields with a RyddaDato before 1 January are left out; one dated this year stays, as does a
    // field where it is 0.
    if (!AsRecordOf(Data, f) || f.MedlemFp != member || !C.MayRead(fields, Fp, Data) ||
        !SameCode(main, f.Hovedgruppe.get()) || !SameCode(sub, f.Undergruppe.get()) ||
        (f.RyddaDato > 0 && f.RyddaDato < jan1))
      return true;
    // Points into the treatments map, which is complete before this walk and must not change
    // during it.
    const TSproytRecord* last = nullptr;
    auto [from, to] = links.TreatmentsOf.equal_range(Fp);
    for (auto it = from; it != to; ++it) {
      auto t = treatments.find(it->second);
      // A link to a treatment outside the map, such as one of another group or year, is passed
      // over. The strict comparison keeps the first one found when two share the latest date.
      if (t != treatments.end() && (!last || t->second.Dato > last->Dato)) last = &t->second;
    }
    TBuiltListLine line;
    line.Fp = Fp;
    std::string name = TrimText(f.FeltNavn.get());
    // A field without a name is shown by its number, so the first cell is not blank.
    if (name.empty()) name = std::to_string(f.FeltNr);
    // The days are today minus the treatment's day, so a treatment made today shows 0 and one made
    // yesterday 1.
    line.Cells = {name, f.Hovedgruppe.get(), f.Undergruppe.get(),
                  last ? DayCell(last->Dato) : std::string(),
                  last ? std::to_string(today - last->Dato) : std::string(),
                  last ? last->Tittel.get() : std::string(),
                  last ? last->Middel[0].Navn.get() : std::string()};
    List.Lines.push_back(std::move(line));
    return true;
  });
  return true;
}

// ---- "SproytLink" ---------------------------------------------------------------

bool LinkLists(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  // The minutes view has its own seven columns; the other three views share one set of eight. This
  // flag picks the columns here and the cells further down, and the two choices must stay in step.
  const bool minutes = R.ViewNo == kLinkMinutes;
  if (!minutes && R.ViewNo != kLinkFieldsForPrint && R.ViewNo != kLinkFieldsMember &&
      R.ViewNo != SproytLinkView::FieldsOfSpraying)
    return false;
  if (minutes) {
    List.Columns = {Cell('J', 4, "¦Nr¦No¦Nr¦¦"), Cell('A', 16, "¦Felt¦Field¦Felt¦¦"),
                    Cell('A', 8, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦"),
                    Cell('A', 10, "¦Sort¦Variety¦Sort¦¦"),
                    Cell('J', 6, "¦Minutter¦Minutes¦Minutt¦¦"),
                    Cell('J', 6, "¦Liter/m/t¦Litres/m/h¦Liter/m/t¦¦"),
                    Cell('J', 8, "¦Rad meter¦Row length¦Rad meter¦¦")};
    // Index 4 counts from zero and is the minutes column; moving a column above means changing
    // this too.
    List.Columns[4].Editable = true;  // the minutes are typed per field
  } else
    List.Columns = {Cell('J', 4, "¦Nr¦No¦Nr¦¦"), Cell('A', 16, "¦Felt¦Field¦Felt¦¦"),
                    Cell('A', 16, "¦Teig¦Plot¦Teig¦¦"),
                    Cell('A', 8, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦"),
                    Cell('A', 10, "¦Sort¦Variety¦Sort¦¦"), Cell('J', 6, "¦Antall tre¦Trees¦Tal tre¦¦"),
                    Cell('J', 8, "¦Rad meter¦Row length¦Rad meter¦¦"), Cell('J', 6, "¦Areal¦Area¦Areal¦¦")};
  const std::int32_t treatment = R.L1;
  const std::int32_t links = C.TableNumber("SproytLink");
  const std::int32_t fields = C.TableNumber("Felt");
  if (treatment <= 0 || links <= 0) return true;
  // A grower's own login lists the fields of its own treatments only, and
  // of those the fields it may read.
  const std::int32_t own = ListOwnMember(C);
  if (own != 0) {
    const std::int32_t treatments = C.TableNumber("SPROYT");
    std::string data;
    TSproytRecord s;
    // The order matters: ReadRecord fills data, AsRecordOf decodes it into s, and only then is the
    // owner compared. A negative own member never gets a line.
    if (own < 0 || !C.ReadRecord(treatments, treatment, data) || !AsRecordOf(data, s) ||
        s.MedlemFp != own || !C.MayRead(treatments, treatment, data))
      return true;
  }
  C.ForEachRecord(links, [&](std::int32_t Fp, std::string_view Data) {
    TSproytLinkRecord l;
    // The whole link table is scanned and matched on the treatment, so lines come in the order the
    // links are read.
    if (!AsRecordOf(Data, l) || l.Header.LinkKey1 != treatment || !C.MayRead(links, Fp, Data))
      return true;
    std::string data;
    TFeltRecord f;
    // A link whose field is gone or inactive gives no line, since nearly every cell comes from the
    // field.
    if (!C.ReadRecord(fields, l.Header.LinkKey2, data) || !AsRecordOf(data, f)) return true;
    if (own != 0 && (f.MedlemFp != own || !C.MayRead(fields, l.Header.LinkKey2, data))) return true;
    TBuiltListLine line;
    // The line's number is the link record, not the field, because the minutes are stored on the
    // link.
    line.Fp = Fp;
    const double row = FieldRowMetres(f);
    if (minutes)
      line.Cells = {std::to_string(f.FeltNr), f.FeltNavn.get(), f.Hovedgruppe.get(),
                    f.Undergruppe.get(), std::to_string(l.Minutter), FloatText(2, f.Dryppvanning),
                    FloatText(1, row)};
    else
      line.Cells = {std::to_string(f.FeltNr), f.FeltNavn.get(), f.TeigNavn.get(),
                    f.Hovedgruppe.get(), f.Undergruppe.get(), std::to_string(f.AntallTre),
                    FloatText(1, row), FloatText(1, f.Areal)};
    List.Lines.push_back(std::move(line));
    return true;
  });
  return true;
}

// ---- "Felt" ----------------------------------------------------------------------

bool FieldChooser(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  if (R.ViewNo != kFieldChooser) return false;  // the field table's own lists
  const std::int32_t member = ListMemberFor(C, R.L1);
  // The day decides which fields count as standing; without one, today is used.
  const std::int32_t day = R.L3 > 0 ? R.L3 : TodayDayNumber();
  // The filter starts with a bar, so the part before it is empty and the codes are parts 1 and 2,
  // unlike the usage list where they are 0 and 1.
  const std::vector<std::string> f = BarFields(R.Filter, 3);
  const std::string main = f[1], sub = f[2];
  List.Columns = {Cell('J', 4, "¦Nr¦No¦Nr¦¦"), Cell('A', 16, "¦Felt¦Field¦Felt¦¦"),
                  Cell('A', 16, "¦Teig¦Plot¦Teig¦¦"),
                  Cell('A', 8, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦"),
                  Cell('A', 10, "¦Sort¦Variety¦Sort¦¦"), Cell('J', 5, "¦Plantet¦Planted¦Planta¦¦"),
                  Cell('J', 6, "¦Antall tre¦Trees¦Tal tre¦¦"),
                  Cell('J', 8, "¦Rad meter¦Row length¦Rad meter¦¦"), Cell('J', 6, "¦Areal¦Area¦Areal¦¦"),
                  Cell('J', 6, "¦Stripe¦Stripe¦Stripe¦¦")};
  if (member <= 0) return true;
  const std::int32_t fields = C.TableNumber("Felt");
  C.ForEachRecord(fields, [&](std::int32_t Fp, std::string_view Data) {
    TFeltRecord fl;
    // Both dates are compared with the chosen day, and the day itself is included. For day 500 a
    // PlanteDato of 500 passes and 501 does not, while a RyddaDato of 500 passes and 499 does not;
    // a RyddaDato of 0 sets no limit.
    if (!AsRecordOf(Data, fl) || fl.MedlemFp != member || !C.MayRead(fields, Fp, Data) ||
        !SameCode(main, fl.Hovedgruppe.get()) || !SameCode(sub, fl.Undergruppe.get()) ||
        fl.PlanteDato > day || (fl.RyddaDato > 0 && fl.RyddaDato < day))
      return true;
    // The year stays 0 when there is no planting date, which leaves the planted cell blank.
    int pd = 0, pm = 0, py = 0;
    if (fl.PlanteDato > 0) DecodeDateDMY(fl.PlanteDato, pd, pm, py);
    TBuiltListLine line;
    line.Fp = Fp;
    // The positions count from zero, and the treatment forms rely on them: a column inserted
    // before the trees would shift every number they pick up.
    line.Cells = {std::to_string(fl.FeltNr), fl.FeltNavn.get(), fl.TeigNavn.get(),
                  fl.Hovedgruppe.get(), fl.Undergruppe.get(), py > 0 ? std::to_string(py) : "",
                  std::to_string(fl.AntallTre), FloatText(1, FieldRowMetres(fl)),
                  FloatText(2, fl.Areal), FloatText(2, fl.VegFriBredde)};
    List.Lines.push_back(std::move(line));
    return true;
  });
  return true;
}

}  // namespace spray_lists

// The journal is registered as a filter because its rows are records shown through a catalog view,
// while the others are builders that make their own columns and lines.
void RegisterSprayLists() {
  using namespace spray_lists;
  RegisterListFilter("SPROYT", kJournalType, JournalList);
  // The grower's journal screens open these for its own login as well.
  constexpr TListReach own = TListReach::OwnRecords;
  RegisterListBuilder("SPROYT", kFieldJournalType, FieldJournal, own);
  RegisterListBuilder("SPROYT", kUsageType, UsageList, own);
  RegisterListBuilder("SPROYT", kLastSprayingType, LastSprayingList, own);
  RegisterListBuilder("SproytLink", 0, LinkLists, own);
  RegisterListBuilder("Felt", FeltView::ListType, FieldChooser, own);
}

// The journal's first view: what the grower's journal (list 1002) shows.
void AddSprayViews(std::vector<TTableDef>& Catalog) {
  TTableDef* t = CatalogTable(Catalog, "SPROYT");
  // Only an existing first view is replaced; without the table or any view the catalog is left as
  // it was.
  if (!t || t->Views.empty()) return;
  using R = TSproytRecord;
  // Offset of the first product entry. The product columns read their text from the start of an
  // entry, so the name has to stay first in TSproytMiddel.
  const std::int32_t product = offsetof(R, Middel);
  // The distance from one product entry to the next: product 2 lies one step after the first and
  // product 3 two steps.
  const std::int32_t step = sizeof(TSproytMiddel);
  // Replaced in place, so the table's other views keep their positions. Offsets come from the
  // record type and follow a change of layout, but the lengths are written by hand and must be
  // kept equal to the members' sizes.
  t->Views[0] = StandardView({
      ViewColumn('N', offsetof(R, Dato), 4, 'D', 'F', 10, 10, "¦Dato¦Date¦¦"),
      ViewColumn('L', offsetof(R, MedlemsNr), 4, 'J', 'S', 4, 6, "¦Medl.Nr¦Memb.No¦Medl.Nr¦¦"),
      ViewColumn('S', offsetof(R, MedlemNavn), 30, 'A', 'S', 10, 20, "¦Navn¦Name¦Namn¦¦"),
      ViewColumn('S', offsetof(R, Hovedgruppe), 30, 'A', 'S', 6, 10, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦"),
      ViewColumn('S', offsetof(R, Tittel), 40, 'A', 'S', 10, 24, "¦Beskrivelse¦Description¦Beskrivelse¦¦"),
      ViewColumn('L', offsetof(R, JobType), 4, 'I', 'S', 2, 4, "¦Type¦Type¦Type¦¦"),
      ViewColumn('S', product, 20, 'A', 'S', 6, 14, "¦Middel 1¦Product 1¦Middel 1¦¦"),
      ViewColumn('S', product + step, 20, 'A', 'S', 6, 14, "¦Middel 2¦Product 2¦Middel 2¦¦"),
      ViewColumn('S', product + 2 * step, 20, 'A', 'S', 6, 14, "¦Middel 3¦Product 3¦Middel 3¦¦"),
      ViewColumn('L', offsetof(R, LiterVann), 4, 'I', 'S', 4, 8, "¦Liter¦Litres¦Liter¦¦"),
      ViewColumn('L', offsetof(R, HenteFrist), 4, 'I', 'S', 3, 6, "¦Hentefrist¦Picking delay¦Hentefrist¦¦"),
  });
}
