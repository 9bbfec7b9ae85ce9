// The stand-in server's quality tests and sorting statistics:
//
// - "Prove" 2001: S1 the titles of the tests stored before, one a line
//   (a member's own login: of its own tests).
// - "Prove" list 1002 (the test overview): filter "M=<member fp>|org|main|
//   sub|type|GLN" (blank fields and GLN 0: all), L1 the last and L2 the
//   first day, L3 a delivery's record number (0: all). Column 6 holds the
//   test's error units.
// - "Prove" list 1003 (the test statistics): filter "|org|main|sub|type|
//   GLN", L1 the last and L2 the first day, L3 a member's record number
//   (0: all): one line per test type and category, the category's average
//   percentage (column 3) and error units (column 5) over the period's
//   tests of that type, so that the column sums are the average test.
// - "ProveItem" list 1002: filter "<A or blank>|type": the categories of a
//   test type, type, name and factor; "A" lists those not in use as well.
// - "Medlem" lists 1005 (variants 1003 kg, 1004 %), 1006, 1007, 1010, 1016
//   (1003, 1004) and 1019, and "Levering" list 1007 (variants 1-4: firmness,
//   starch, sugar, streif): statistics summed from the period's sortings
//   and deliveries; L1 the last and L2 the first day, L3 the member (its
//   record number; for 1006 its member number; 0: all). Kg columns are of
//   type "I" and titled with "Kg".
// A member's own login reads and lists only its own tests and statistics
// (the worked-out lists too, with their columns and sums over its own
// sortings and deliveries), and changes no test.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/members/MedlemRecord.h"
#include "records/sorting/ProveRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/Rights.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace standin_sortstats {

// View types of the sorting lists. They are unique per table only: kTotalPerProducer and kFirmness
// are both 1007, told apart because one is registered on "Medlem" and the other on "Levering".
constexpr std::int16_t kPerProducer = 1005;
constexpr std::int16_t kPerClass = 1006;
constexpr std::int16_t kTotalPerProducer = 1007;
constexpr std::int16_t kClass1 = 1010;
constexpr std::int16_t kPerSubGroup = 1016;
constexpr std::int16_t kBasis = 1019;
// View numbers rather than view types: they come in ViewNo and choose between kg and percent
// within one view.
constexpr std::int16_t kByKg = 1003;
constexpr std::int16_t kByPercent = 1004;
constexpr std::int16_t kFirmness = 1007;

TViewField StatColumn(char Type, int Width, const std::string& Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

// Kg figures go out with 0 as the first argument of FloatText, percentages with 1, so the cells of
// all sorting views look alike.
std::string StatKg(double Kg) { return FloatText(0, Kg); }
std::string StatPercent(double Part, double Whole) {
  // A whole of zero, or so small that it is only rounding noise, gives 0 instead of a division by
  // zero. 30 of 120 gives 25.
  return FloatText(1, Whole > 0.0001 ? Part * 100.0 / Whole : 0.0);
}

// Both ends are inclusive and a bound of 0 or less is open: From 0 and To 100 take day 100 but not
// 101. Callers pass r.L2 as From and r.L1 as To, since the request carries the last day first.
bool StatInPeriod(std::int32_t Day, std::int32_t From, std::int32_t To) {
  return (From <= 0 || Day >= From) && (To <= 0 || Day <= To);
}

// The member whose lines the session may see (ListOwnMember): its record
// number and member number; -1 and -1 when the login owns none, so that it
// matches nothing; 0 and 0 for the logins that see every member.
struct TStatOwnMember {
  std::int32_t Fp = 0;
  std::int32_t Number = 0;
};
// Works out the limit once per request. The tests are matched by Number and the sortings and
// deliveries by Fp, so both are filled in together.
TStatOwnMember StatOwnMember(TFunctionContext& c) {
  TStatOwnMember own;
  const std::int32_t fp = ListOwnMember(c);
  if (fp == 0) return own;
  // Starts from "matches nothing" and is opened only when an active member record is found, so a
  // login whose member is missing or inactive sees no lines rather than all of them.
  own.Fp = own.Number = -1;
  std::string data;
  if (fp > 0 && c.ReadRecord(c.TableNumber("Medlem"), fp, data) && IsActiveRecord(data)) {
    const auto m = RecordAs<TMedlemRecord>(data);
    own.Fp = fp;
    // A member without a member number keeps its Fp, and so its sortings, but gets -1 here. A 0
    // would mean "every member" to StatOwnTest and TestFilterOf.
    own.Number = m.MedlemsNr > 0 ? m.MedlemsNr : -1;
  }
  return own;
}

struct TStatMember {
  std::int32_t Fp = 0;
  std::int32_t Number = 0;
  std::string Name;
  bool Premium = false;
};

// The active members, read once per list so that names, premium marks and number lookups need no
// further record reads.
struct TStatMembers {
  std::map<std::int32_t, TStatMember> ByFp;
  std::map<std::int32_t, std::int32_t> FpOfNumber;
};

TStatMembers StatMembers(TFunctionContext& c) {
  TStatMembers out;
  c.ForEachRecord(c.TableNumber("Medlem"), [&](std::int32_t fp, std::string_view bytes) {
    if (!IsActiveRecord(bytes)) return true;
    const auto m = RecordAs<TMedlemRecord>(bytes);
    TStatMember s;
    s.Fp = fp;
    s.Number = m.MedlemsNr;
    s.Name = TrimText(TrimText(m.ForNavn.get()) + " " + TrimText(m.EtterNavn.get()));
    s.Premium = m.Premium != 0;
    out.ByFp[fp] = s;
    // Members without a number are left out, so that a 0 in a sorting cannot find one of them.
    // With duplicate numbers emplace keeps the member walked first.
    if (m.MedlemsNr > 0) out.FpOfNumber.emplace(m.MedlemsNr, fp);
    return true;
  });
  return out;
}

// ---------------------------------------------------------------------------
// Quality tests

// Whether a test belongs to the member of a member's own login.
bool StatOwnTest(const TStatOwnMember& Own, const TProveRecord& Test) {
  // The test on Own.Number > 0 keeps -1 from being compared with the test's number, so a login
  // without a member matches no test at all.
  return Own.Number == 0 || (Own.Number > 0 && Test.MedlemNr == Own.Number);
}

// Access hook for single "Prove" records: an empty text permits, any other text is the refusal
// shown. The lists limit themselves through TestFilterOf instead.
std::string AllowTest(TFunctionContext& c, TRecordAccess Access, std::int32_t,
                      std::string_view Record) {
  if (!IsOwnMemberLogin(c)) return {};
  // Anything but reading is refused before the record is looked at, so even the member's own tests
  // cannot be changed by its login.
  if (Access != TRecordAccess::Read) return c.Lan("¦Ingen tilgang¦Access denied¦Ingen tilgang¦¦");
  if (!StatOwnTest(StatOwnMember(c), RecordAs<TProveRecord>(Record)))
    return c.Lan("¦Ingen tilgang¦Access denied¦Ingen tilgang¦¦");
  return {};
}

std::int32_t TestTitles(TFunctionContext& c, TQueryCall& q) {
  const TStatOwnMember own = StatOwnMember(c);
  // The set removes duplicate titles and puts them in byte order. Titles that differ only in upper
  // and lower case stay separate.
  std::set<std::string> titles;
  c.ForEachRecord(c.TableNumber("Prove"), [&](std::int32_t, std::string_view bytes) {
    if (!IsActiveRecord(bytes)) return true;
    const auto t = RecordAs<TProveRecord>(bytes);
    if (!StatOwnTest(own, t)) return true;
    const std::string title = TrimText(t.Tittel.get());
    if (!title.empty()) titles.insert(title);
    return true;
  });
  std::string text;
  for (const std::string& t : titles) text += t + "\r\n";
  // I1 is the number of different titles, not of tests. S1 ends each title with a line break, the
  // last one included, and is empty when there are none.
  q.I1 = static_cast<std::int32_t>(titles.size());
  q.S1 = text;
  q.S2.clear();
  q.S3.clear();
  return 1;
}

struct TTestFilter {
  std::int32_t MemberNumber = 0;  // 0: all; -1: none
  std::string Org, Main, Sub, Type;
  std::int64_t Gln = 0;
  // Every criterion must hold, and a blank or 0 one is passed over. The text criteria were put
  // through CodeKey when the filter was built, so the record's side must be too, or equal codes
  // could fail to match.
  bool Matches(const TProveRecord& t) const {
    if (MemberNumber != 0 && t.MedlemNr != MemberNumber) return false;
    if (!Org.empty() && CodeKey(t.SalgOrg.get()) != Org) return false;
    if (!Main.empty() && CodeKey(t.HovedGruppe.get()) != Main) return false;
    if (!Sub.empty() && CodeKey(t.UnderGruppe.get()) != Sub) return false;
    if (!Type.empty() && CodeKey(t.TestGruppe.get()) != Type) return false;
    if (Gln != 0 && t.PakkeriGln != Gln) return false;
    return true;
  }
};

// Tests carry the member number while requests name the member by record number, hence this
// translation. An unknown or inactive member, or one without a number, gives -1 and so an empty
// list; 0 would list everybody's tests.
std::int32_t StatMemberNumberOfFp(TFunctionContext& c, std::int32_t Fp) {
  std::string data;
  if (Fp > 0 && c.ReadRecord(c.TableNumber("Medlem"), Fp, data) && IsActiveRecord(data)) {
    const auto m = RecordAs<TMedlemRecord>(data);
    if (m.MedlemsNr > 0) return m.MedlemsNr;
  }
  return -1;
}

// Builds the filter shared by the overview and the statistics. MemberFp is the member given in L3;
// the overview passes 0, because its L3 is a delivery.
TTestFilter TestFilterOf(TFunctionContext& c, const std::string& Filter, std::int32_t MemberFp) {
  const std::vector<std::string> f = BarFields(Filter, 6);
  TTestFilter out;
  std::string member = TrimText(f[0]);
  // "M=" with nothing behind it, or with something that is no positive number, leaves MemberNumber
  // at 0 and so asks for all members. "M=12" asks for the member with record number 12.
  if (member.size() > 2 && UpperText(member.substr(0, 2)) == "M=") {
    std::int64_t fp = 0;
    if (ParseInt64Text(TrimText(member.substr(2)), fp) && fp > 0)
      out.MemberNumber = StatMemberNumberOfFp(c, static_cast<std::int32_t>(fp));
  }
  // A member in L3 takes precedence over one in the filter text.
  if (MemberFp > 0) out.MemberNumber = StatMemberNumberOfFp(c, MemberFp);
  out.Org = CodeKey(f[1]);
  out.Main = CodeKey(f[2]);
  out.Sub = CodeKey(f[3]);
  out.Type = CodeKey(f[4]);
  std::int64_t gln = 0;
  // A GLN that cannot be parsed is treated like a blank one and limits nothing.
  if (ParseInt64Text(TrimText(f[5]), gln)) out.Gln = gln;
  // A member's own login never sees another member's tests.
  const TStatOwnMember own = StatOwnMember(c);
  if (own.Number != 0) {
    // Must come after both ways of naming a member, since it narrows their result. With own number
    // 17, a request for all becomes 17, a request for 17 stays, and a request for 25 becomes -1
    // and finds nothing.
    if (out.MemberNumber != 0 && out.MemberNumber != own.Number) out.MemberNumber = -1;
    else out.MemberNumber = own.Number;
  }
  return out;
}

bool TestOverviewList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  if (r.ViewType != ProveView::OverviewType) return false;
  const TTestFilter filter = TestFilterOf(c, r.Filter, 0);
  List.Columns = {StatColumn('A', 10, "¦Dato¦Date¦Dato¦¦"),
                  StatColumn('J', 6, "¦Lev.Nr¦Del.No¦Lev.Nr¦¦"),
                  StatColumn('J', 6, "¦Medl.Nr¦Memb.No¦Medl.Nr¦¦"),
                  StatColumn('A', 20, "¦Produsent¦Producer¦Produsent¦¦"),
                  StatColumn('A', 10, "¦Type¦Type¦Type¦¦"),
                  StatColumn('A', 20, "¦Tittel¦Title¦Tittel¦¦"),
                  StatColumn('J', 8, "¦Feilenheter¦Error units¦Feileiningar¦¦"),
                  StatColumn('J', 8, "¦%Feil¦%Weight¦%Feil¦¦"),
                  StatColumn('J', 8, "¦Kg i prøve¦Kg tested¦Kg i prøve¦¦"),
                  StatColumn('A', 14, "¦Pakkeri¦Packing house¦Pakkeri¦¦")};
  // Shared by both walks below, so that the filter and the cells are the same whichever is used.
  // It returns true for skipped records too, so that the walk goes on.
  auto visit = [&](std::int32_t fp, std::string_view bytes) {
    if (!IsActiveRecord(bytes)) return true;
    const auto t = RecordAs<TProveRecord>(bytes);
    if (!filter.Matches(t) || !StatInPeriod(t.DatoProve, r.L2, r.L1)) return true;
    if (r.L3 > 0 && t.LeveringFp != r.L3) return true;
    TBuiltListLine line;
    // The line carries the test's record number, which ties it to the record it was made from.
    line.Fp = fp;
    line.Cells = {t.DatoProve > 0 ? DateText(true, true, t.DatoProve) : std::string(),
                  std::to_string(t.LeveringNr),
                  std::to_string(t.MedlemNr),
                  TrimText(t.Medlem.get()),
                  TrimText(t.TestGruppe.get()),
                  TrimText(t.Tittel.get()),
                  FloatText(1, t.Sum),
                  FloatText(1, t.PrSum),
                  FloatText(1, t.KgTot),
                  TrimText(t.PakkeriNavn.get())};
    List.Lines.push_back(std::move(line));
    return true;
  };
  // One delivery's tests through the delivery index; the walk over all
  // tests lets waiting requests go first now and then (each line is its
  // own test's).
  const std::int32_t tests = c.TableNumber("Prove");
  if (r.L3 > 0)
    c.ForEachRecordWherePausing(tests, table_index::TestDelivery, TIndexRange::Equal(r.L3), visit);
  else
    c.ForEachRecordPausing(tests, visit);
  return true;
}

// Adds up each category over the matching tests in one walk, then divides by the number of tests
// of the type. The two maps are needed because a category's sums are spread over the tests while
// the divisor belongs to the type.
bool TestStatisticsList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  if (r.ViewType != ProveView::StatisticsType) return false;
  const TTestFilter filter = TestFilterOf(c, r.Filter, r.L3);
  struct TCat {
    double Kg = 0, Pro = 0, Units = 0, Faktor = 0;
  };
  std::map<std::string, int> testsOfType;
  std::map<std::pair<std::string, std::string>, TCat> cats;
  c.ForEachRecord(c.TableNumber("Prove"), [&](std::int32_t, std::string_view bytes) {
    if (!IsActiveRecord(bytes)) return true;
    const auto t = RecordAs<TProveRecord>(bytes);
    if (!filter.Matches(t) || !StatInPeriod(t.DatoProve, r.L2, r.L1)) return true;
    const std::string type = TrimText(t.TestGruppe.get());
    // Counted before the category lines are looked at, so a test without any named category still
    // counts in its type's divisor.
    ++testsOfType[type];
    for (const TProveLinje& l : t.Linjer) {
      const std::string name = TrimText(l.Gruppe.get());
      // The test holds a fixed set of lines; those without a name are unused.
      if (name.empty()) continue;
      TCat& k = cats[{type, name}];
      k.Kg += l.Kg;
      k.Pro += l.Pro;
      k.Units += l.Feilenheter;
      // The factor is not averaged: the value from the test walked last stands, so after a change
      // of factor the column shows one of the values and not a mean.
      k.Faktor = l.Faktor;
    }
    return true;
  });
  List.Columns = {StatColumn('A', 10, "¦Type¦Type¦Type¦¦"),
                  StatColumn('A', 20, "¦Prøve¦Test¦Prøve¦¦"),
                  StatColumn('J', 8, "¦Kg snitt¦Kg average¦Kg snitt¦¦"),
                  StatColumn('J', 8, "¦Prosent¦Percent¦Prosent¦¦"),
                  StatColumn('J', 8, "¦Vekttall¦Weight¦Vekttal¦¦"),
                  StatColumn('J', 8, "¦Feilenheter¦Error units¦Feileiningar¦¦"),
                  StatColumn('J', 6, "¦Prøver¦Tests¦Prøvar¦¦")};
  for (const auto& [key, k] : cats) {
    // The divisor is all tests of the type, not only those that have the category. With four
    // tests, of which one has 8 error units in a category, the line shows 2; this is what makes
    // the column sums equal the average test.
    const double n = std::max(1, testsOfType[key.first]);
    TBuiltListLine line;
    // Fp is not set, as the line stands for a whole group of tests and not for one record.
    line.Cells = {key.first,        key.second,           FloatText(3, k.Kg / n),
                  FloatText(2, k.Pro / n), FloatText(2, k.Faktor), FloatText(2, k.Units / n),
                  std::to_string(testsOfType[key.first])};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

bool TestItemList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  if (r.ViewType != ProveView::ItemListType) return false;
  const std::vector<std::string> f = BarFields(r.Filter, 2);
  // Only a first field of exactly "A", in either case, adds the items no longer in use; anything
  // else leaves them out.
  const bool all = UpperText(TrimText(f[0])) == "A";
  const std::string type = CodeKey(f[1]);
  List.Columns = {StatColumn('A', 10, "¦Prøvetype¦Test type¦Prøvetype¦¦"),
                  StatColumn('A', 20, "¦Navn¦Name¦Namn¦¦"),
                  StatColumn('J', 8, "¦Faktor¦Factor¦Faktor¦¦"),
                  StatColumn('A', 6, "¦Ikke i bruk¦Not in use¦Ikkje i bruk¦¦")};
  c.ForEachRecord(c.TableNumber("ProveItem"), [&](std::int32_t fp, std::string_view bytes) {
    if (!IsActiveRecord(bytes)) return true;
    const auto i = RecordAs<TProveItemRecord>(bytes);
    // Unlike in the test filter a blank type is no wildcard here: it is compared like any other
    // and finds only items whose own type is blank.
    if (CodeKey(i.TestGruppe.get()) != type) return true;
    if (!all && i.IkkeIBruk) return true;
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {TrimText(i.TestGruppe.get()), TrimText(i.Tittel.get()), FloatText(2, i.Faktor),
                  i.IkkeIBruk ? "X" : ""};
    List.Lines.push_back(std::move(line));
    return true;
  });
  return true;
}

// ---------------------------------------------------------------------------
// Sorting statistics

// One sorting as the statistics count it.
struct TStatSorting {
  std::int32_t Fp = 0;
  std::int32_t MemberFp = 0;
  std::int32_t Day = 0;
  std::string Main, Sub;
  double KgInn = 0, Kg = 0, Kl1 = 0, Kl2 = 0, Utkast = 0;
  // kg per price group: key (record number, or the name when combined) and title
  std::vector<std::pair<std::string, double>> Groups;
};

// What the filter text, L3 and the login ask for together, in the form StatSortings compares
// against. The codes are stored as CodeKey gives them.
struct TStatRequest {
  bool Premium = false, Combine = false, Result = false, Eco = false, NonEco = false;
  std::string Org, Main, Sub;
  std::int32_t MemberFp = 0;  // 0: all; -1: none
};

// Reads the letters in any order and ignores unknown ones; the caller upper-cases them first. "CS"
// merges price groups by name and adds their columns.
void StatFlags(const std::string& Letters, TStatRequest& Out) {
  for (char ch : Letters) {
    switch (ch) {
      case 'P': Out.Premium = true; break;
      case 'C': Out.Combine = true; break;
      case 'S': Out.Result = true; break;
      case 'E': Out.Eco = true; break;
      case 'N': Out.NonEco = true; break;
      default: break;
    }
  }
}

// The period's sortings that the request and the login may see.
std::vector<TStatSorting> StatSortings(TFunctionContext& c, const TListRequest& r,
                                       const TStatRequest& q, const TStatMembers& Members) {
  // The ecological mark is on the delivery, not on the sorting, so the deliveries are read
  // beforehand. That costs a walk over the whole table and is done only when E or N is asked for.
  std::map<std::int32_t, bool> ecological;
  if (q.Eco || q.NonEco)
    c.ForEachRecord(c.TableNumber("Levering"), [&](std::int32_t fp, std::string_view bytes) {
      if (IsActiveRecord(bytes)) ecological[fp] = RecordAs<TLeveringRecord>(bytes).Okologisk != 0;
      return true;
    });
  std::vector<TStatSorting> out;
  c.ForEachRecord(c.TableNumber("Sortering"), [&](std::int32_t fp, std::string_view bytes) {
    if (!IsActiveRecord(bytes)) return true;
    const auto so = RecordAs<TSorteringRecord>(bytes);
    if (!StatInPeriod(so.Dato, r.L2, r.L1)) return true;
    // Sortings without a member record number are traced by their member number. If that fails too
    // the member is 0: such a sorting is still counted when all members are asked for, under a
    // blank number and name.
    std::int32_t member = so.MedlemFp;
    if (member <= 0) {
      const auto n = Members.FpOfNumber.find(so.MedlemsNr);
      member = n == Members.FpOfNumber.end() ? 0 : n->second;
    }
    // -1 matches nothing, because member is at this point either 0 or a positive record number.
    if (q.MemberFp != 0 && member != q.MemberFp) return true;
    if (!q.Org.empty() && CodeKey(so.SalgsOrg.get()) != q.Org) return true;
    if (!q.Main.empty() && CodeKey(so.Hovedgruppe.get()) != q.Main) return true;
    if (!q.Sub.empty() && CodeKey(so.Undergruppe.get()) != q.Sub) return true;
    if (q.Premium) {
      const auto m = Members.ByFp.find(member);
      // A sorting whose member is not among the active ones cannot be shown to be premium and is
      // left out.
      if (m == Members.ByFp.end() || !m->second.Premium) return true;
    }
    if (q.Eco || q.NonEco) {
      // The first delivery decides for the whole sorting, even if it has several. A delivery that
      // is not found counts as not ecological, so it passes N and fails E.
      const auto e = ecological.find(so.Levering[0].LeveringFp);
      const bool eco = e != ecological.end() && e->second;
      if (q.Eco && !eco) return true;
      if (q.NonEco && eco) return true;
    }
    TStatSorting s;
    s.Fp = fp;
    s.MemberFp = member;
    s.Day = so.Dato;
    s.Main = TrimText(so.Hovedgruppe.get());
    s.Sub = TrimText(so.Undergruppe.get());
    s.KgInn = so.KgInnveid;
    s.Kg = so.KgSortert;
    s.Kl1 = so.KgKlasse1;
    s.Kl2 = so.KgKlasse2;
    s.Utkast = so.KgUtkast;
    for (const TSorteringUtgang& u : so.Utgang) {
      const std::string name = TrimText(u.PrisGruppeNavn.get());
      // Skips output lines without kg and those that name no price group at all. They are missing
      // from the group columns but not from the sorted kg, which comes from the record's own
      // total.
      if (u.Kg == 0 || (name.empty() && u.PrisGruppe == 0)) continue;
      // The key decides what is added together. Price group 12 named "Stor" gets "#12", or "STOR"
      // when combining, where all groups of that name fall into one column. The "#" keeps record
      // number keys apart from names made of digits.
      s.Groups.emplace_back(q.Combine || u.PrisGruppe == 0 ? UpperText(name)
                                                           : "#" + std::to_string(u.PrisGruppe),
                            u.Kg);
    }
    out.push_back(std::move(s));
    return true;
  });
  return out;
}

// The price groups' columns: key -> title, in title order.
std::vector<std::pair<std::string, std::string>> StatGroupColumns(
    TFunctionContext& c, const std::vector<TStatSorting>& Sortings) {
  // Holds titles for the "#" keys only. They are taken from all active sortings, not just the
  // period's, and the first name walked wins, so a group renamed later still has a single title.
  std::map<std::string, std::string> title;
  // Titles as the sortings name them.
  c.ForEachRecord(c.TableNumber("Sortering"), [&](std::int32_t, std::string_view bytes) {
    if (!IsActiveRecord(bytes)) return true;
    const auto so = RecordAs<TSorteringRecord>(bytes);
    for (const TSorteringUtgang& u : so.Utgang)
      if (u.PrisGruppe != 0) title.emplace("#" + std::to_string(u.PrisGruppe), TrimText(u.PrisGruppeNavn.get()));
    return true;
  });
  // Columns are made only for groups that occur in the selected sortings, so none is empty
  // throughout and a member's login gets no groups from others' sortings.
  std::set<std::string> keys;
  for (const TStatSorting& s : Sortings)
    for (const auto& g : s.Groups) keys.insert(g.first);
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& k : keys) {
    const auto t = title.find(k);
    // A key that is itself a name has no entry in title and serves as its own heading.
    out.emplace_back(k, t != title.end() ? t->second : k);
  }
  // The keys arrive in key order and the stable sort keeps that order among equal titles, so
  // columns with the same heading do not change places between requests.
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });
  return out;
}

struct TStatSum {
  int Count = 0;
  double KgInn = 0, Kg = 0, Kl1 = 0, Kl2 = 0, Utkast = 0;
  std::map<std::string, double> Groups;
  void Add(const TStatSorting& s) {
    ++Count;
    KgInn += s.KgInn;
    Kg += s.Kg;
    Kl1 += s.Kl1;
    Kl2 += s.Kl2;
    Utkast += s.Utkast;
    // A sorting may hold the same key more than once, for instance when two price groups are
    // combined, so the kg are added and never assigned.
    for (const auto& g : s.Groups) Groups[g.first] += g.second;
  }
};

// The figure columns of the per-producer and per-sub-group views.
void StatFigureColumns(bool Percent, bool Result,
                       const std::vector<std::pair<std::string, std::string>>& Groups,
                       std::vector<TViewField>& Columns) {
  // The order and number of columns must match StatFigureCells exactly: four in percent, five in
  // kg, then one per price group. A change here needs the same change there, or the figures end up
  // under the wrong headings.
  if (Percent) {
    Columns.push_back(StatColumn('I', 9, "¦Kg sortert¦Kg sorted¦Kg sortert¦¦"));
    Columns.push_back(StatColumn('J', 6, "¦% Kl1¦% Cl1¦% Kl1¦¦"));
    Columns.push_back(StatColumn('J', 6, "¦% Kl2¦% Cl2¦% Kl2¦¦"));
    Columns.push_back(StatColumn('J', 6, "¦% Utkast¦% Discard¦% Utkast¦¦"));
  } else {
    Columns.push_back(StatColumn('I', 9, "¦Kg innveid¦Kg weighed in¦Kg innvegen¦¦"));
    Columns.push_back(StatColumn('I', 9, "¦Kg sortert¦Kg sorted¦Kg sortert¦¦"));
    Columns.push_back(StatColumn('I', 9, "¦Kg Kl1¦Kg Cl1¦Kg Kl1¦¦"));
    Columns.push_back(StatColumn('I', 9, "¦Kg Kl2¦Kg Cl2¦Kg Kl2¦¦"));
    Columns.push_back(StatColumn('I', 9, "¦Kg Utkast¦Kg Discard¦Kg Utkast¦¦"));
  }
  if (Result)
    for (const auto& g : Groups)
      Columns.push_back(Percent ? StatColumn('J', 6, "% " + g.second)
                                : StatColumn('I', 8, "Kg " + g.second));
}

// Fills the cells for StatFigureColumns. All percentages are of the kg sorted, not of the kg
// weighed in: 150 kg of class 1 out of 200 kg sorted gives 75, whatever was weighed in.
void StatFigureCells(bool Percent, bool Result, const TStatSum& t,
                     const std::vector<std::pair<std::string, std::string>>& Groups,
                     std::vector<std::string>& Cells) {
  if (Percent) {
    Cells.push_back(StatKg(t.Kg));
    Cells.push_back(StatPercent(t.Kl1, t.Kg));
    Cells.push_back(StatPercent(t.Kl2, t.Kg));
    Cells.push_back(StatPercent(t.Utkast, t.Kg));
  } else {
    for (double v : {t.KgInn, t.Kg, t.Kl1, t.Kl2, t.Utkast}) Cells.push_back(StatKg(v));
  }
  if (Result)
    for (const auto& g : Groups) {
      const auto v = t.Groups.find(g.first);
      // A line without the group still gets a 0 cell; leaving it out would shift all cells behind
      // it one column to the left.
      const double kg = v == t.Groups.end() ? 0.0 : v->second;
      Cells.push_back(Percent ? StatPercent(kg, t.Kg) : StatKg(kg));
    }
}

// An unknown member, such as record number 0, gives a blank cell, so that its kg stay in the list
// and in the sums.
std::string StatMemberNumber(const TStatMembers& M, std::int32_t Fp) {
  const auto m = M.ByFp.find(Fp);
  return m == M.ByFp.end() ? std::string() : std::to_string(m->second.Number);
}
std::string StatMemberName(const TStatMembers& M, std::int32_t Fp) {
  const auto m = M.ByFp.find(Fp);
  return m == M.ByFp.end() ? std::string() : m->second.Name;
}

// One builder for all six "Medlem" views: it turns the filter, L3 and the login into one request,
// fetches the sortings once and then groups them as the view asks. Other view types are turned
// away before anything is read.
bool SortingStatisticsList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  const std::int16_t view = r.ViewType;
  if (view != kPerProducer && view != kPerClass && view != kTotalPerProducer && view != kClass1 &&
      view != kPerSubGroup && view != kBasis)
    return false;
  const TStatMembers members = StatMembers(c);
  TStatRequest q;
  const std::vector<std::string> f = BarFields(r.Filter, 4);
  StatFlags(UpperText(f[0]), q);
  // How much of the filter applies depends on the view. The sub-group views ignore the sub-group
  // field, and the class 1 view uses only the letters.
  if (view == kPerSubGroup || view == kBasis) {
    q.Org = CodeKey(f[1]);
    q.Main = CodeKey(f[2]);
  } else if (view != kClass1) {
    q.Org = CodeKey(f[1]);
    q.Main = CodeKey(f[2]);
    q.Sub = CodeKey(f[3]);
  }
  if (view == kPerClass) {
    // The per-class view names the member by its member number.
    if (r.L3 > 0) {
      const auto n = members.FpOfNumber.find(r.L3);
      // A number no active member has must become -1; left at 0 the request would list every
      // producer.
      q.MemberFp = n == members.FpOfNumber.end() ? -1 : n->second;
    }
  } else {
    q.MemberFp = r.L3 > 0 ? r.L3 : 0;
  }
  const TStatOwnMember own = StatOwnMember(c);
  // Applied after L3 has been read, so that the login's limit has the last word: with own record
  // number 5, a request for all becomes 5 and a request for 8 becomes -1. The sortings and the
  // deliveries below both go by this value.
  if (own.Fp != 0) q.MemberFp = (q.MemberFp == 0 || q.MemberFp == own.Fp) ? own.Fp : -1;
  const std::vector<TStatSorting> sortings = StatSortings(c, r, q, members);
  // Any other view number than the percent one gives kg.
  const bool percent = r.ViewNo == kByPercent;
  const TViewField nr = StatColumn('A', 6, "¦Medl.Nr¦Memb.No¦Medl.Nr¦¦");
  const TViewField name = StatColumn('A', 24, "¦Navn¦Name¦Namn¦¦");

  if (view == kPerProducer || view == kPerSubGroup) {
    const bool result = q.Result;
    // Without the letter S the titles are not collected, which spares another walk over all
    // sortings.
    const auto groups = result ? StatGroupColumns(c, sortings)
                               : std::vector<std::pair<std::string, std::string>>{};
    std::map<std::string, TStatSum> sums;  // by member fp (as text) or sub-group
    std::map<std::string, std::int32_t> fpOf;
    for (const TStatSorting& s : sortings) {
      // The member's record number is used as text so that both views can share one map. The lines
      // therefore come in text order, with 10 before 9; fpOf gives the number back.
      const std::string key = view == kPerProducer ? std::to_string(s.MemberFp) : s.Sub;
      sums[key].Add(s);
      fpOf[key] = s.MemberFp;
    }
    if (view == kPerProducer)
      List.Columns = {nr, name};
    else
      List.Columns = {StatColumn('A', 12, "¦Undergruppe¦Sub group¦Undergruppe¦¦")};
    StatFigureColumns(percent, result, groups, List.Columns);
    for (const auto& [key, t] : sums) {
      TBuiltListLine line;
      if (view == kPerProducer) {
        line.Fp = fpOf[key];
        line.Cells = {StatMemberNumber(members, line.Fp), StatMemberName(members, line.Fp)};
      } else {
        // Fp stays unset here, since a sub-group may cover many members.
        line.Cells = {key};
      }
      StatFigureCells(percent, result, t, groups, line.Cells);
      List.Lines.push_back(std::move(line));
    }
    return true;
  }

  if (view == kPerClass) {
    // Per producer and sorting class of the price groups.
    std::map<std::pair<std::int32_t, int>, double> kg;
    // Each member's kg over all classes, needed as the whole for the percentages, which can only
    // be worked out after the walk.
    std::map<std::int32_t, double> total;
    // The class is on the record's output lines and not in TStatSorting, so the records are read
    // again. Only those found in sortings count, which carries over every filter and the login's
    // limit without repeating them.
    c.ForEachRecord(c.TableNumber("Sortering"), [&](std::int32_t fp, std::string_view bytes) {
      const auto s = std::find_if(sortings.begin(), sortings.end(),
                                  [fp](const TStatSorting& x) { return x.Fp == fp; });
      if (s == sortings.end()) return true;
      const auto so = RecordAs<TSorteringRecord>(bytes);
      for (const TSorteringUtgang& u : so.Utgang) {
        if (u.Kg == 0) continue;
        kg[{s->MemberFp, u.Klasse}] += u.Kg;
        // The percentages are of the sum of the output lines, not of the record's sorted kg. With
        // 60 kg in one class and 40 in another the lines show 60 and 40, so each member's classes
        // make up 100 before rounding.
        total[s->MemberFp] += u.Kg;
      }
      return true;
    });
    List.Columns = {nr, name, StatColumn('A', 8, "¦Klasse¦Class¦Klasse¦¦"),
                    StatColumn('I', 9, "Kg"), StatColumn('J', 6, "%")};
    for (const auto& [key, v] : kg) {
      TBuiltListLine line;
      line.Fp = key.first;
      line.Cells = {StatMemberNumber(members, key.first), StatMemberName(members, key.first),
                    std::to_string(key.second), StatKg(v), StatPercent(v, total[key.first])};
      List.Lines.push_back(std::move(line));
    }
    return true;
  }

  if (view == kTotalPerProducer) {
    struct TTot {
      int Deliveries = 0;
      double KgLevert = 0;
      TStatSum Sorted;
    };
    std::map<std::int32_t, TTot> tot;
    // Sortings and deliveries meet in one map by member, so a producer with only one of the two
    // still gets a line, with 0 for the other.
    for (const TStatSorting& s : sortings) tot[s.MemberFp].Sorted.Add(s);
    c.ForEachRecord(c.TableNumber("Levering"), [&](std::int32_t, std::string_view bytes) {
      if (!IsActiveRecord(bytes)) return true;
      const auto l = RecordAs<TLeveringRecord>(bytes);
      // The delivery date has a time of day as its fraction. It is cut off before the comparison,
      // so that 45000.75 still belongs to a period ending on day 45000.
      const auto day = static_cast<std::int32_t>(std::floor(l.LeveringsDato));
      if (!StatInPeriod(day, r.L2, r.L1) || l.MedlemFp <= 0) return true;
      // The checks from here on repeat those of StatSortings for the deliveries, the login's limit
      // included. A new filter must be added in both places, or the delivered and sorted kg would
      // cover different selections.
      if (q.MemberFp != 0 && l.MedlemFp != q.MemberFp) return true;
      if (!q.Org.empty() && CodeKey(l.SalgsOrg.get()) != q.Org) return true;
      if (!q.Main.empty() && CodeKey(l.Hovedgruppe.get()) != q.Main) return true;
      if (!q.Sub.empty() && CodeKey(l.Undergruppe.get()) != q.Sub) return true;
      if (q.Eco && !l.Okologisk) return true;
      if (q.NonEco && l.Okologisk) return true;
      if (q.Premium) {
        const auto m = members.ByFp.find(l.MedlemFp);
        if (m == members.ByFp.end() || !m->second.Premium) return true;
      }
      TTot& t = tot[l.MedlemFp];
      ++t.Deliveries;
      // The estimate is used only when nothing has been weighed: 0 weighed and 500 estimated
      // counts as 500, while 480 weighed counts as 480.
      t.KgLevert += l.KgVegd > 0 ? l.KgVegd : l.KgEstimert;
      return true;
    });
    List.Columns = {nr, name, StatColumn('J', 6, "¦Leveringer¦Deliveries¦Leveringar¦¦"),
                    StatColumn('I', 9, "¦Kg levert¦Kg delivered¦Kg levert¦¦"),
                    StatColumn('I', 9, "¦Kg sortert¦Kg sorted¦Kg sortert¦¦"),
                    StatColumn('I', 9, "¦Kg Kl1¦Kg Cl1¦Kg Kl1¦¦"),
                    StatColumn('I', 9, "¦Kg Utkast¦Kg Discard¦Kg Utkast¦¦")};
    for (const auto& [fp, t] : tot) {
      TBuiltListLine line;
      line.Fp = fp;
      line.Cells = {StatMemberNumber(members, fp), StatMemberName(members, fp),
                    std::to_string(t.Deliveries), StatKg(t.KgLevert), StatKg(t.Sorted.Kg),
                    StatKg(t.Sorted.Kl1), StatKg(t.Sorted.Utkast)};
      List.Lines.push_back(std::move(line));
    }
    return true;
  }

  if (view == kClass1) {
    std::map<std::pair<std::int32_t, std::string>, TStatSum> sums;
    // Grouped by member and main group together, so a producer gets one line for each main group
    // it has sortings in.
    for (const TStatSorting& s : sortings) sums[{s.MemberFp, s.Main}].Add(s);
    List.Columns = {nr, name, StatColumn('A', 10, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦"),
                    StatColumn('I', 9, "¦Kg sortert¦Kg sorted¦Kg sortert¦¦"),
                    StatColumn('I', 9, "¦Kg Kl1¦Kg Cl1¦Kg Kl1¦¦"),
                    StatColumn('J', 6, "¦% Kl1¦% Cl1¦% Kl1¦¦")};
    for (const auto& [key, t] : sums) {
      TBuiltListLine line;
      line.Fp = key.first;
      line.Cells = {StatMemberNumber(members, key.first), StatMemberName(members, key.first),
                    key.second, StatKg(t.Kg), StatKg(t.Kl1), StatPercent(t.Kl1, t.Kg)};
      List.Lines.push_back(std::move(line));
    }
    return true;
  }

  // The basis of the per-sub-group view: one line per sorting.
  List.Columns = {StatColumn('A', 10, "¦Dato¦Date¦Dato¦¦"), nr, name,
                  StatColumn('A', 10, "¦Undergruppe¦Sub group¦Undergruppe¦¦"),
                  StatColumn('I', 9, "¦Kg innveid¦Kg weighed in¦Kg innvegen¦¦"),
                  StatColumn('I', 9, "¦Kg sortert¦Kg sorted¦Kg sortert¦¦"),
                  StatColumn('I', 9, "¦Kg Kl1¦Kg Cl1¦Kg Kl1¦¦"),
                  StatColumn('I', 9, "¦Kg Kl2¦Kg Cl2¦Kg Kl2¦¦"),
                  StatColumn('I', 9, "¦Kg Utkast¦Kg Discard¦Kg Utkast¦¦")};
  // Not summed: each line carries its sorting's own record number, and the lines keep the order of
  // the walk.
  for (const TStatSorting& s : sortings) {
    TBuiltListLine line;
    line.Fp = s.Fp;
    line.Cells = {DateText(true, true, s.Day), StatMemberNumber(members, s.MemberFp),
                  StatMemberName(members, s.MemberFp), s.Sub, StatKg(s.KgInn), StatKg(s.Kg),
                  StatKg(s.Kl1), StatKg(s.Kl2), StatKg(s.Utkast)};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// The firmness, starch, sugar and streif measurements of the period's
// sorted deliveries of a main group, per sub-group: the spot check's
// figure, else the producer's; deliveries without one are not counted.
bool FirmnessList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  if (r.ViewType != kFirmness) return false;
  // Any view number outside 1 to 4 falls back to firmness, which also keeps the index into the
  // arrays below in range.
  const int measure = r.ViewNo >= 1 && r.ViewNo <= 4 ? r.ViewNo : 1;
  const std::string main = CodeKey(BarFields(r.Filter, 1)[0]);
  std::int32_t onlyMember = r.L3 > 0 ? r.L3 : 0;
  const TStatOwnMember own = StatOwnMember(c);
  // Same rule as in the sorting lists: the login's member, or -1 when another was asked for.
  if (own.Fp != 0) onlyMember = (onlyMember == 0 || onlyMember == own.Fp) ? own.Fp : -1;
  struct TM {
    int Count = 0;
    double Sum = 0, Min = 0, Max = 0, Kg = 0;
  };
  std::map<std::string, TM> bySub;
  c.ForEachRecord(c.TableNumber("Levering"), [&](std::int32_t, std::string_view bytes) {
    if (!IsActiveRecord(bytes)) return true;
    const auto l = RecordAs<TLeveringRecord>(bytes);
    const auto day = static_cast<std::int32_t>(std::floor(l.LeveringsDato));
    // Deliveries without sorted kg are left out, whether or not they have a measurement.
    if (!StatInPeriod(day, r.L2, r.L1) || l.KgSortert <= 0) return true;
    if (onlyMember != 0 && l.MedlemFp != onlyMember) return true;
    if (!main.empty() && CodeKey(l.Hovedgruppe.get()) != main) return true;
    // The order in both arrays must be that of the view numbers, since measure - 1 is the index
    // into each.
    const float control[] = {l.FasthetKontroll, l.StivelseKontroll, l.RefraktometerKontroll,
                             l.StreifKontroll};
    const float producer[] = {l.FasthetProdusent, l.StivelseProdusent, l.RefraktometerProdusent,
                              l.StreifProdusent};
    // 0 means not measured. A spot check of 0 with a producer's figure of 6.5 gives 6.5; with a
    // spot check of 7 the producer's figure is not used.
    const double v = control[measure - 1] > 0 ? control[measure - 1] : producer[measure - 1];
    if (v <= 0) return true;
    TM& m = bySub[TrimText(l.Undergruppe.get())];
    // The first value sets both limits. Compared with the initial 0 instead, the minimum would
    // stay 0 for good.
    m.Min = m.Count == 0 ? v : std::min(m.Min, v);
    m.Max = m.Count == 0 ? v : std::max(m.Max, v);
    ++m.Count;
    m.Sum += v;
    // Sums the kg of the deliveries counted here only, so the column can be lower than the
    // sub-group's sorted kg in the other lists.
    m.Kg += l.KgSortert;
    return true;
  });
  List.Columns = {StatColumn('A', 12, "¦Undergruppe¦Sub group¦Undergruppe¦¦"),
                  StatColumn('J', 6, "¦Leveringer¦Deliveries¦Leveringar¦¦"),
                  StatColumn('J', 7, "¦Snitt¦Average¦Snitt¦¦"),
                  StatColumn('J', 7, "Min"), StatColumn('J', 7, "Max"),
                  StatColumn('I', 9, "¦Kg sortert¦Kg sorted¦Kg sortert¦¦")};
  for (const auto& [sub, m] : bySub) {
    TBuiltListLine line;
    // Each delivery weighs the same whatever its kg: 6 on 100 kg and 8 on 900 kg average 7. Count
    // is at least 1, because an entry is created only once a value has been found.
    line.Cells = {sub, std::to_string(m.Count), FloatText(2, m.Sum / m.Count),
                  FloatText(2, m.Min), FloatText(2, m.Max), StatKg(m.Kg)};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

}  // namespace standin_sortstats

// Ties the functions above to their table and view type. The builders registered with OwnRecords
// must limit their lines through StatOwnMember themselves; a new one added that way needs the same
// step.
void RegisterSortingStatsFunctions() {
  using namespace standin_sortstats;
  RegisterQueryFunction("Prove", ProveView::TitlesFunction, TestTitles);
  // The grower's own tests and statistics are worked out for its own login
  // too, limited to its member.
  RegisterListBuilder("Prove", ProveView::OverviewType, TestOverviewList, TListReach::OwnRecords);
  RegisterListBuilder("Prove", ProveView::StatisticsType, TestStatisticsList,
                      TListReach::OwnRecords);
  // The test items belong to no member, so this builder has no limit by login and is registered
  // without OwnRecords.
  RegisterListBuilder("ProveItem", ProveView::ItemListType, TestItemList);
  TRecordHooks tests;
  // Covers access to single test records, which does not pass through the list builders and their
  // filter.
  tests.Allow = AllowTest;
  AddRecordHooks("Prove", std::move(tests));
  // The same builder is registered once for each view and tells them apart by ViewType, so a new
  // view must be added here and in the check at the top of SortingStatisticsList.
  for (std::int16_t view : {kPerProducer, kPerClass, kTotalPerProducer, kClass1, kPerSubGroup, kBasis})
    RegisterListBuilder("Medlem", view, SortingStatisticsList, TListReach::OwnRecords);
  RegisterListBuilder("Levering", kFirmness, FirmnessList, TListReach::OwnRecords);
}
