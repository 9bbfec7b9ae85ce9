// The stand-in's delivery analyses (records/deliveries/LeveringAnalyseLists.h):
//
//   "Levering" 1005  packaging used per member: units of one delivery unit
//                    and their amount at the unit's price per unit;
//   "Levering" 1006  deliveries with a possible error, view 1102 + code;
//   "Levering" 1012  the deliveries in store summed per sub group;
//   "Levering" 1014  the discarded kg per delivery;
//   "Medlem"   1012  the gross delivery value per producer of one year;
//   "Medlem"   1017  the raw material taken in per sub group.
//
// Each walks the deliveries of its period through the delivery-date index
// (a grower's own login through the member index). A grower's own login
// gets only its own member's lines in the lists of members and deliveries,
// whatever member the request names; the lists summed over every producer
// (stock and raw material per sub group) reach it only as sums: a line is
// shown only where at least two producers besides its own member are in
// it, so that no other grower's figure can be worked out by taking one's
// own deliveries away.
//
// The price per unit of a delivery unit is kept in the unit's code record
// (category "FI" under the main group) in the 6-byte real at 217; the tare
// at 211 stays the weighing's.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringAnalyseLists.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/members/MedlemRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace standin_analysis {

namespace V = LeveringAnalyseView;

// How many producers besides a grower's own member a summed line needs
// before it reaches the grower's login.
constexpr std::size_t kOtherProducersPerLine = 2;

TViewField Column(char Type, int Width, const std::string& Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

std::string Kg(double Value) { return FloatText(0, Value); }
std::string Kr(double Value) { return FloatText(2, Value); }

double DeliveredKg(const TLeveringRecord& l) { return l.KgVegd > 0 ? l.KgVegd : l.KgEstimert; }

std::int32_t DayOf(double Date) { return static_cast<std::int32_t>(std::floor(Date)); }

bool CodeIs(const std::string& Wanted, const std::string& Have) {
  return Wanted.empty() || Wanted == CodeKey(Have);
}

// The members' numbers, names, sales organisations and areas, read once
// per request as they are needed.
struct TMember {
  bool Found = false;
  std::int32_t Number = 0;
  std::string Name;  // last name, first name
  std::string SalesOrg, Area;
};
class TMembers {
 public:
  explicit TMembers(TFunctionContext& c) : c_(c), table_(c.TableNumber("Medlem")) {}
  const TMember& Of(std::int32_t Fp) {
    auto found = seen_.find(Fp);
    if (found != seen_.end()) return found->second;
    TMember m;
    std::string data;
    if (table_ > 0 && Fp > 0 && c_.ReadRecord(table_, Fp, data) && IsActiveRecord(data) &&
        data.size() >= sizeof(TMedlemRecord)) {
      const auto r = RecordAs<TMedlemRecord>(data);
      m.Found = true;
      m.Number = r.MedlemsNr;
      m.Name = TrimText(TrimText(r.EtterNavn.get()) + " " + TrimText(r.ForNavn.get()));
      m.SalesOrg = CodeKey(r.SalgsOrg.get());
      m.Area = CodeKey(r.Omraade.get());
    }
    return seen_.emplace(Fp, m).first->second;
  }

 private:
  TFunctionContext& c_;
  std::int32_t table_;
  std::map<std::int32_t, TMember> seen_;
};

// The active deliveries of a period (L2 first, L1 last day; 0: open), of
// one member (above 0) through the member index, else through the date
// index. Producer -1 visits nothing.
void ForEachDelivery(TFunctionContext& c, std::int32_t Producer, std::int32_t FirstDay,
                     std::int32_t LastDay,
                     const std::function<void(std::int32_t, const TLeveringRecord&)>& Visit,
                     bool Pausing = true) {
  const std::int32_t table = c.TableNumber("Levering");
  if (table <= 0 || Producer < 0) return;
  const TFunctionContext::TVisit each = [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(TLeveringRecord)) return true;
    TLeveringRecord l;
    std::memcpy(&l, data.data(), sizeof l);
    const std::int32_t day = DayOf(l.LeveringsDato);
    if ((FirstDay > 0 && day < FirstDay) || (LastDay > 0 && day > LastDay)) return true;
    if (Producer > 0 && l.MedlemFp != Producer) return true;
    Visit(fp, l);
    return true;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const TIndexedField& field = Producer > 0 ? table_index::DeliveryMember : table_index::DeliveryDate;
  const TIndexRange range =
      Producer > 0 ? TIndexRange::Equal(Producer)
                   : TIndexRange::Between(FirstDay > 0 ? FirstDay : -inf,
                                          LastDay > 0 ? LastDay + 1.0 - 1e-9 : inf);
  // A walk that looks up other records on the way does not pause.
  if (Pausing)
    c.ForEachRecordWherePausing(table, field, range, each);
  else
    c.ForEachRecordWhere(table, field, range, each);
}

// The producer a per-member list keeps to: the request's (0: all) for an
// office login; a grower's own member whatever the request names; -1 for
// a login that owns no member's lines.
std::int32_t ListProducer(TFunctionContext& c, std::int32_t Asked) {
  const std::int32_t own = ListOwnMember(c);
  if (own < 0) return -1;
  if (own > 0) return own;
  return std::max(Asked, 0);
}

// ---- packaging used -------------------------------------------------------------

// The price per unit of the delivery units of one main group: the 6-byte
// real at 217 of each "FI" code under it.
std::map<std::string, double> UnitPrices(TFunctionContext& c, const std::string& Main) {
  std::map<std::string, double> prices;
  const std::int32_t table = c.TableNumber("FK");
  if (table <= 0) return prices;
  c.ForEachRecord(table, [&](std::int32_t, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(TFKRecord)) return true;
    TFKRecord r;
    std::memcpy(static_cast<void*>(&r), data.data(), sizeof r);
    if (CodeKey(r.Category.get()) != "FI") return true;
    if (!Main.empty() && CodeKey(r.MasterCode.get()) != Main) return true;
    prices.emplace(CodeKey(r.Code.get()), r.Real217.get());
    return true;
  });
  return prices;
}

bool PackagingList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  const std::vector<std::string> f = BarFields(r.Filter, 3);
  const std::string org = CodeKey(f[0]), main = CodeKey(f[1]), unit = CodeKey(f[2]);
  List.Columns = {Column('J', 6, "¦Nr¦No¦Nr¦¦"), Column('A', 30, "¦Navn¦Name¦Namn¦¦"),
                  Column('A', 14, "¦Enhet¦Unit¦Eining¦¦"), Column('J', 8, "¦Antall¦Count¦Tal¦¦"),
                  Column('J', 10, "Kr")};
  const std::int32_t producer = ListProducer(c, 0);
  if (producer < 0 || unit.empty()) return true;
  const std::map<std::string, double> prices = UnitPrices(c, main);
  const auto priced = prices.find(unit);
  const double price = priced == prices.end() ? 0.0 : priced->second;
  std::map<std::int32_t, double> units;
  ForEachDelivery(c, producer, r.L2, r.L1, [&](std::int32_t, const TLeveringRecord& l) {
    if (l.MedlemFp <= 0 || CodeKey(l.Enhet.get()) != unit) return;
    if (!CodeIs(org, l.SalgsOrg.get()) || !CodeIs(main, l.Hovedgruppe.get())) return;
    units[l.MedlemFp] += l.AntKasser;
  });
  TMembers members(c);
  for (const auto& [fp, count] : units) {
    const TMember& m = members.Of(fp);
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {std::to_string(m.Number), m.Name, unit, Kg(count), Kr(count * price)};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// ---- possible errors ----------------------------------------------------------------

// The errors the stand-in tests for, each a plain test on the delivery
// record (the codes of LeveringErrorText); the other codes find nothing.
enum : int {
  kMemberNumber = 1, kMemberName = 2, kNumber = 3, kOutBeforeDelivery = 5, kDateMissing = 6,
  kInMissing = 7, kPriceGroup1Missing = 9, kPriceGroup2Missing = 12, kUnitMissing = 13,
  kHomePackedSorted = 17, kMainMissing = 18, kSubMissing = 19, kDuplicate = 20,
  kPriceGroupName1 = 23, kPriceGroupName2 = 24, kItemsMissing = 29, kNotAllWeighed = 33,
  kLastCode = 35
};

std::vector<int> ErrorsOf(TFunctionContext& c, std::int32_t Fp, const TLeveringRecord& l) {
  std::vector<int> e;
  if (l.MedlemNr <= 0) e.push_back(kMemberNumber);
  if (StrIsBlank(l.ProdusentNavn.get())) e.push_back(kMemberName);
  if (l.LeveringNr <= 0) e.push_back(kNumber);
  if (l.DatoUt > 0 && l.LeveringsDato > 0 && l.DatoUt < DayOf(l.LeveringsDato))
    e.push_back(kOutBeforeDelivery);
  if (l.LeveringsDato <= 0) e.push_back(kDateMissing);
  if (l.DatoUt > 0 && l.DatoInn < 100) e.push_back(kInMissing);
  if (l.PrisGruppe[0].PrisGruppeFp <= 0) e.push_back(kPriceGroup1Missing);
  if (l.PrisGruppe1Andel < 100 && l.PrisGruppe[1].PrisGruppeFp <= 0)
    e.push_back(kPriceGroup2Missing);
  if (StrIsBlank(l.Enhet.get())) e.push_back(kUnitMissing);
  if (l.HjemmePakket && l.KgSortert > 0) e.push_back(kHomePackedSorted);
  if (StrIsBlank(l.Hovedgruppe.get())) e.push_back(kMainMissing);
  if (StrIsBlank(l.Undergruppe.get())) e.push_back(kSubMissing);
  if (l.LeveringNr > 0) {
    // Another active delivery of the same grower with the same number,
    // found through the number index: each grower numbers his deliveries
    // in his own series, so growers share numbers.
    bool twice = false;
    c.ForEachRecordWhere(c.TableNumber("Levering"), table_index::DeliveryNumber,
                         TIndexRange::Equal(l.LeveringNr), [&](std::int32_t fp, std::string_view d) {
      if (fp != Fp && IsActiveRecord(d) && d.size() >= sizeof(TLeveringRecord) &&
          RecordAs<TLeveringRecord>(d).MedlemFp == l.MedlemFp)
        twice = true;
      return !twice;
    });
    if (twice) e.push_back(kDuplicate);
  }
  if (l.PrisGruppe[0].PrisGruppeFp > 0 && StrIsBlank(l.PrisGruppe[0].Navn.get()))
    e.push_back(kPriceGroupName1);
  if (l.PrisGruppe[1].PrisGruppeFp > 0 && StrIsBlank(l.PrisGruppe[1].Navn.get()))
    e.push_back(kPriceGroupName2);
  if (l.VareFp > 0 && l.AntVarer <= 0) e.push_back(kItemsMissing);
  if (l.KasserVegd > 0 && l.KasserVegd < l.AntKasser) e.push_back(kNotAllWeighed);
  return e;
}

// The text of an error code in the session's language (the code list the
// client fills its error types from).
std::string ErrorText(TFunctionContext& c, int Code) {
  return c.Lan("¦" + LeveringErrorText(1, Code) + "¦" + LeveringErrorText(2, Code) + "¦" +
               LeveringErrorText(3, Code) + "¦¦");
}

bool ErrorList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  const int code = r.ViewNo - V::ErrorsFirstNo;
  if (code < 0 || code > kLastCode) return false;
  const std::vector<std::string> f = BarFields(r.Filter, 3);
  const std::string org = CodeKey(f[0]), main = CodeKey(f[1]), sub = CodeKey(f[2]);
  List.Columns = {Column('J', 7, "¦Nr¦No¦Nr¦¦"), Column('A', 10, "¦Dato¦Date¦Dato¦¦"),
                  Column('J', 6, "¦Medlem¦Member¦Medlem¦¦"),
                  Column('A', 26, "¦Navn¦Name¦Namn¦¦"),
                  Column('A', 10, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦"),
                  Column('A', 12, "¦Undergruppe¦Sub group¦Undergruppe¦¦"),
                  Column('A', 30, "¦Feil¦Error¦Feil¦¦")};
  const std::int32_t producer = ListProducer(c, 0);
  const auto visit = [&](std::int32_t fp, const TLeveringRecord& l) {
    if (!CodeIs(org, l.SalgsOrg.get()) || !CodeIs(main, l.Hovedgruppe.get()) ||
        !CodeIs(sub, l.Undergruppe.get()))
      return;
    for (int e : ErrorsOf(c, fp, l)) {
      if (code != 0 && e != code) continue;
      TBuiltListLine line;
      line.Fp = fp;
      line.Cells = {std::to_string(l.LeveringNr),
                    l.LeveringsDato > 0 ? DateText(true, true, l.LeveringsDato) : std::string(),
                    std::to_string(l.MedlemNr), TrimText(l.ProdusentNavn.get()),
                    TrimText(l.Hovedgruppe.get()), TrimText(l.Undergruppe.get()), ErrorText(c, e)};
      List.Lines.push_back(std::move(line));
    }
  };
  ForEachDelivery(c, producer, r.L2, r.L1, visit, false);
  // A delivery without a date lies in no period: it is looked for apart.
  const bool undated = (code == 0 || code == kDateMissing) && r.L2 > 0;
  if (undated && producer == 0) {
    const std::int32_t table = c.TableNumber("Levering");
    c.ForEachRecordWhere(table, table_index::DeliveryDate,
                         TIndexRange::Between(-std::numeric_limits<double>::infinity(), 0.5),
                         [&](std::int32_t fp, std::string_view d) {
      if (!IsActiveRecord(d) || d.size() < sizeof(TLeveringRecord)) return true;
      visit(fp, RecordAs<TLeveringRecord>(d));
      return true;
    });
  } else if (undated && producer > 0) {
    ForEachDelivery(c, producer, 0, 0, [&](std::int32_t fp, const TLeveringRecord& l) {
      if (l.LeveringsDato <= 0) visit(fp, l);
    }, false);
  }
  return true;
}

// ---- stock and raw material per sub group --------------------------------------------

struct TFlags {
  bool HomePacked = false, Sorted = false, Eco = false, NonEco = false;
  bool Takes(const TLeveringRecord& l) const {
    const bool packed = l.HjemmePakket != 0;
    const bool eco = l.Okologisk != 0;
    return (packed ? HomePacked : Sorted) && (eco ? Eco : NonEco);
  }
};
TFlags FlagsOf(const std::string& Letters) {
  TFlags f;
  f.HomePacked = Letters.find('H') != std::string::npos;
  f.Sorted = Letters.find('S') != std::string::npos;
  f.Eco = Letters.find('E') != std::string::npos;
  f.NonEco = Letters.find('N') != std::string::npos;
  return f;
}

// Sums per sub group; for a grower's own login (Own above 0) a line shows
// only where two producers besides its own member are in it.
class TSubGroupSums {
 public:
  TSubGroupSums(std::size_t Columns, std::int32_t Own) : columns_(Columns), own_(Own) {}
  void Add(const std::string& Sub, std::int32_t Producer, const std::vector<double>& Values) {
    auto& s = sums_[Sub];
    if (s.Values.empty()) s.Values.assign(columns_, 0.0);
    for (std::size_t i = 0; i < columns_ && i < Values.size(); ++i) s.Values[i] += Values[i];
    if (Producer > 0 && Producer != own_) s.Others.insert(Producer);
  }
  template <class F>
  void Lines(F Put) const {
    for (const auto& [sub, s] : sums_)
      if (own_ <= 0 || s.Others.size() >= kOtherProducersPerLine) Put(sub, s.Values);
  }

 private:
  struct TSum {
    std::vector<double> Values;
    std::set<std::int32_t> Others;
  };
  std::size_t columns_;
  std::int32_t own_;
  std::map<std::string, TSum> sums_;
};

bool StockList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  if (r.ViewNo != V::StockNo) return false;
  const std::vector<std::string> f = BarFields(r.Filter, 3);
  const TFlags flags = FlagsOf(f[0]);
  const std::string org = CodeKey(f[1]), main = CodeKey(f[2]);
  List.Columns = {Column('A', 14, "¦Undersort¦Sub type¦Undersort¦¦"), Column('I', 10, "Kg"),
                  Column('J', 8, "¦Leveringer¦Deliveries¦Leveringar¦¦"),
                  Column('J', 8, "¦Kasser¦Crates¦Kassar¦¦")};
  const std::int32_t own = ListOwnMember(c);
  if (own < 0) return true;
  TSubGroupSums sums(3, own);
  // Every producer's deliveries of the period still in store.
  ForEachDelivery(c, 0, r.L2, r.L1, [&](std::int32_t, const TLeveringRecord& l) {
    if (l.DatoInn < 100 || l.DatoUt > 0 || l.Vraket || !flags.Takes(l)) return;
    if (!CodeIs(org, l.SalgsOrg.get()) || !CodeIs(main, l.Hovedgruppe.get())) return;
    sums.Add(TrimText(l.Undergruppe.get()), l.MedlemFp, {DeliveredKg(l), 1.0, l.AntKasser});
  });
  sums.Lines([&](const std::string& sub, const std::vector<double>& v) {
    TBuiltListLine line;
    line.Cells = {sub, Kg(v[0]), Kg(v[1]), Kg(v[2])};
    List.Lines.push_back(std::move(line));
  });
  return true;
}

bool RawMaterialList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  if (r.ViewNo != V::RawMaterialNo) return false;
  const std::vector<std::string> f = BarFields(r.Filter, 3);
  const TFlags flags = FlagsOf(f[0]);
  const std::string org = CodeKey(f[1]), main = CodeKey(f[2]);
  List.Columns = {Column('A', 14, "¦Undersort¦Sub type¦Undersort¦¦"), Column('I', 10, "Kg"),
                  Column('I', 10, "¦Kg hjemmepakket¦Kg home packed¦Kg heimepakka¦¦"),
                  Column('I', 10, "¦Kg sortert¦Kg sorted¦Kg sortert¦¦"),
                  Column('J', 8, "¦Leveringer¦Deliveries¦Leveringar¦¦")};
  const std::int32_t own = ListOwnMember(c);
  if (own < 0) return true;
  TSubGroupSums sums(4, own);
  ForEachDelivery(c, 0, r.L2, r.L1, [&](std::int32_t, const TLeveringRecord& l) {
    if (l.Vraket || !flags.Takes(l)) return;
    if (!CodeIs(org, l.SalgsOrg.get()) || !CodeIs(main, l.Hovedgruppe.get())) return;
    const double kg = DeliveredKg(l);
    sums.Add(TrimText(l.Undergruppe.get()), l.MedlemFp,
             {kg, l.HjemmePakket ? kg : 0.0, l.HjemmePakket ? 0.0 : l.KgSortert, 1.0});
  });
  sums.Lines([&](const std::string& sub, const std::vector<double>& v) {
    TBuiltListLine line;
    line.Cells = {sub, Kg(v[0]), Kg(v[1]), Kg(v[2]), Kg(v[3])};
    List.Lines.push_back(std::move(line));
  });
  return true;
}

// ---- discarded kg --------------------------------------------------------------------------

bool DiscardedList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  if (r.ViewNo != V::DiscardedNo) return false;
  const std::vector<std::string> f = BarFields(r.Filter, 5);
  const std::string org = CodeKey(f[1]), main = CodeKey(f[2]), sub = CodeKey(f[3]);
  List.Columns = {Column('J', 6, "¦Medlem¦Member¦Medlem¦¦"), Column('A', 26, "¦Navn¦Name¦Namn¦¦"),
                  Column('A', 10, "¦Dato¦Date¦Dato¦¦"), Column('J', 7, "¦Nr¦No¦Nr¦¦"),
                  Column('A', 12, "¦Undersort¦Sub type¦Undersort¦¦"),
                  Column('I', 9, "¦Kg levert¦Kg delivered¦Kg levert¦¦"),
                  Column('I', 9, "¦Kg sortert¦Kg sorted¦Kg sortert¦¦"),
                  Column('I', 9, "¦Kg Kl1¦Kg Cl1¦Kg Kl1¦¦"),
                  Column('I', 9, "¦Kg utkast¦Kg discarded¦Kg utkast¦¦")};
  const std::int32_t producer = ListProducer(c, 0);
  ForEachDelivery(c, producer, r.L2, r.L1, [&](std::int32_t fp, const TLeveringRecord& l) {
    if (!CodeIs(org, l.SalgsOrg.get()) || !CodeIs(main, l.Hovedgruppe.get()) ||
        !CodeIs(sub, l.Undergruppe.get()))
      return;
    // Only the sorted deliveries have discarded kg.
    if (l.KgSortert <= 0 && l.KgVrak <= 0) return;
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {std::to_string(l.MedlemNr), TrimText(l.ProdusentNavn.get()),
                  DateText(true, true, l.LeveringsDato), std::to_string(l.LeveringNr),
                  TrimText(l.Undergruppe.get()), Kg(DeliveredKg(l)), Kg(l.KgSortert),
                  Kg(l.KgKlasse1), Kg(l.KgVrak)};
    List.Lines.push_back(std::move(line));
  });
  return true;
}

// ---- gross value per producer ------------------------------------------------------------------

bool GrossList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  const std::vector<std::string> f = BarFields(r.Filter, 2);
  const std::string org = CodeKey(f[0]), area = CodeKey(f[1]);
  List.Columns = {Column('J', 6, "¦Nr¦No¦Nr¦¦"), Column('A', 30, "¦Navn¦Name¦Namn¦¦"),
                  Column('I', 10, "Kg"), Column('I', 12, "¦Kr brutto¦NOK gross¦Kr brutto¦¦")};
  const std::int32_t year = r.L1;
  const std::int32_t producer = ListProducer(c, r.L3);
  if (producer < 0 || year < 1900 || year > 9999) return true;
  const std::int32_t first = static_cast<std::int32_t>(EncodeDateValue(year, 1, 1));
  const std::int32_t last = static_cast<std::int32_t>(EncodeDateValue(year, 12, 31));
  struct TSum {
    double Kg = 0, Kr = 0;
  };
  std::map<std::int32_t, TSum> sums;
  TMembers members(c);
  ForEachDelivery(c, producer, first, last, [&](std::int32_t, const TLeveringRecord& l) {
    if (l.MedlemFp <= 0 || l.Vraket) return;
    const TMember& m = members.Of(l.MedlemFp);
    if (!m.Found || !CodeIs(org, m.SalesOrg) || !CodeIs(area, m.Area)) return;
    TSum& s = sums[l.MedlemFp];
    s.Kg += DeliveredKg(l);
    // The settled amount before the deductions.
    s.Kr += l.BelopAvregnet + l.Trekk;
  });
  for (const auto& [fp, s] : sums) {
    const TMember& m = members.Of(fp);
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {std::to_string(m.Number), m.Name, Kg(s.Kg), Kr(s.Kr)};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// ---- the multi-system stock summed ---------------------------------------------------------

// "Levering" 1017, view 1001 (the multi-system "Beholdning summert"): the
// deliveries the multi-system delivery list takes (its department,
// period, state letters and codes) summed per sub group. The other views
// of the type stay the list of the deliveries themselves.
bool MultiSystemSummedList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  if (r.ViewNo != LeveringView::Summed) return false;
  const TListFilter filter = FindListFilter("Levering", LeveringView::MultiSystemSummedType);
  const std::int32_t table = c.TableNumber("Levering");
  if (!filter || table <= 0) return false;
  const TListPredicate takes = filter(c, r);
  List.Columns = {Column('A', 14, "¦Undergruppe¦Sub group¦Undergruppe¦¦"),
                  Column('J', 8, "¦Antall¦Items¦¦"), Column('I', 10, "Kg"),
                  Column('J', 8, "¦Leveringer¦Deliveries¦Leveringar¦¦")};
  struct TSum {
    double Units = 0, Kg = 0;
    int Deliveries = 0;
  };
  std::map<std::string, TSum> sums;
  const TFunctionContext::TVisit visit = [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(TLeveringRecord) || !takes(fp, data))
      return true;
    const auto l = RecordAs<TLeveringRecord>(data);
    TSum& s = sums[TrimText(l.Undergruppe.get())];
    s.Units += l.AntKasser;
    s.Kg += DeliveredKg(l);
    ++s.Deliveries;
    return true;
  };
  // A long walk lets waiting requests go first; the sums are a display.
  if (r.Narrowing.Set)
    c.ForEachRecordWherePausing(table, r.Narrowing.Field, r.Narrowing.Range, visit);
  else
    c.ForEachRecordPausing(table, visit);
  for (const auto& [sub, s] : sums) {
    TBuiltListLine line;
    line.Cells = {sub, Kg(s.Units), Kg(s.Kg), std::to_string(s.Deliveries)};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

}  // namespace standin_analysis

void RegisterDeliveryAnalysisFunctions() {
  using namespace standin_analysis;
  // A grower's own login gets its own lines, or every producer's sums under
  // the two-other-producers rule; the builders keep to that themselves.
  RegisterListBuilder("Levering", V::PackagingType, PackagingList, TListReach::OwnRecords);
  RegisterListBuilder("Levering", V::ErrorsType, ErrorList, TListReach::OwnRecords);
  RegisterListBuilder("Levering", V::StockType, StockList, TListReach::OwnRecords);
  RegisterListBuilder("Levering", V::DiscardedType, DiscardedList, TListReach::OwnRecords);
  RegisterListBuilder("Medlem", V::GrossType, GrossList, TListReach::OwnRecords);
  RegisterListBuilder("Medlem", V::RawMaterialType, RawMaterialList, TListReach::OwnRecords);
  // The multi-system stock summed is the office's.
  RegisterListBuilder("Levering", LeveringView::MultiSystemSummedType, MultiSystemSummedList);
}
