// The stand-in's crop figures: the tree ages of the fields ("Felt" 2005),
// the plantings of one age ("Felt" list 1003/1) and the yield per area per
// producer and per variety ("Medlem" lists 1008/1001 and 1009/1001). See
// records/fields/CropGraphLists.h for the requests and replies.
//
// The fields are found through their fruit kind (an indexed column), the
// deliveries through their date; a grower's own login gets the figures of
// its own fields only. A department given by record number keeps to the
// records whose header carries that department's system number.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/fields/CropGraphLists.h"
#include "records/fields/FeltRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/AvdelingRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace {

// A day of zero or less means no date and gives year 0, so callers test the date itself before
// they compare years.
std::int32_t YearOfDay(double Day) {
  if (Day <= 0) return 0;
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Day, y, m, d);
  return y;
}

std::int32_t ThisYear() { return YearOfDay(static_cast<double>(DayNumberToday())); }

// A blank Wanted matches everything, also a blank Field, but a blank Field does not match a Wanted
// with text. Case and outer spaces are ignored, so " aroma" matches "Aroma".
bool CodeMatches(const std::string& Wanted, const std::string& Field) {
  const std::string w = TrimText(Wanted);
  return w.empty() || UpperText(w) == UpperText(TrimText(Field));
}

bool Has(const std::string& Flags, char Letter) { return Flags.find(Letter) != std::string::npos; }

// Rounds to the given number of decimals: 12.34 with 1 gives "12.3". Text that would outgrow the
// buffer is cut at 63 characters.
std::string Number(double Value, int Decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", Decimals, Value);
  return buf;
}

// The department of a record number: Id its system number; Known false
// when one was named but cannot be read (nothing matches then).
struct TDepartment {
  bool All = true;
  bool Known = true;
  std::uint32_t Id = 0;
};

// Has three outcomes: a number of zero or less leaves All set, a readable record gives its Id, and
// anything else clears Known. The failed case is kept apart from All so that a bad department
// number empties the result instead of widening it to every department.
TDepartment DepartmentOf(TFunctionContext& C, std::int32_t Fp) {
  TDepartment d;
  if (Fp <= 0) return d;
  d.All = false;
  const std::int32_t table = C.TableNumber("Avdeling");
  std::string data;
  // The size is checked before the bytes are taken as a record, as a short record would be read
  // past its end.
  if (table <= 0 || !C.ReadRecord(table, Fp, data) || data.size() < sizeof(TAvdelingRecord)) {
    d.Known = false;
    return d;
  }
  d.Id = RecordAs<TAvdelingRecord>(data).SystemId;
  return d;
}

// Known is tested before Id, since an unreadable department keeps Id 0 and would otherwise match
// fields whose header holds 0.
bool OfDepartment(const TDepartment& D, const TFeltRecord& F) {
  return D.All || (D.Known && static_cast<std::uint32_t>(F.Header.SysId) == D.Id);
}

// The use and growing letters of a flags text.
struct TFieldFlags {
  bool Consumption = false, Industry = false, Conventional = false, Organic = false;

  // Flags is a copy, so dropping the leading digits leaves the caller's text alone. "12KS" becomes
  // "KS" and sets Consumption and Conventional. The letters must be upper case.
  explicit TFieldFlags(std::string Flags) {
    while (!Flags.empty() && Flags[0] >= '0' && Flags[0] <= '9') Flags.erase(0, 1);
    Consumption = Has(Flags, 'K');
    Industry = Has(Flags, 'I');
    Conventional = Has(Flags, 'S');
    Organic = Has(Flags, 'E');
  }
  bool Match(const TFeltRecord& F) const {
    if ((Consumption || Industry) && !((Consumption && F.AvlingBruk == FeltBruk::Konsum) ||
                                       (Industry && F.AvlingBruk == FeltBruk::Industri)))
      return false;
    return !(Conventional || Organic) || (Organic && F.Okologisk) ||
           (Conventional && !F.Okologisk);
  }
};

// The growers of the fields, each read once.
class TMemberCache {
 public:
  explicit TMemberCache(TFunctionContext& C) : c_(C), table_(C.TableNumber("Medlem")) {}
  // Gives null for a grower that is missing, inactive or too short. Failures are stored too, so a
  // bad number is not read again for each of its fields. The pointer stays good while the cache
  // lives, because a std::map does not move its entries when others are added.
  const TMedlemRecord* Get(std::int32_t Fp) {
    auto it = cache_.find(Fp);
    if (it == cache_.end()) {
      std::string data;
      TMedlemRecord m;
      // The record goes into the map even when the read failed, so it is zeroed first to have
      // defined contents.
      std::memset(static_cast<void*>(&m), 0, sizeof m);
      const bool ok = Fp > 0 && table_ > 0 && c_.ReadRecord(table_, Fp, data) &&
                      IsActiveRecord(data) && data.size() >= sizeof m;
      if (ok) m = RecordAs<TMedlemRecord>(data);
      it = cache_.emplace(Fp, std::make_pair(ok, m)).first;
    }
    return it->second.first ? &it->second.second : nullptr;
  }

 private:
  TFunctionContext& c_;
  std::int32_t table_;
  std::map<std::int32_t, std::pair<bool, TMedlemRecord>> cache_;
};

// Visits the active fields of a fruit kind (blank: every kind) that the
// session may read.
template <class TVisitField>
void ForEachFieldOfKind(TFunctionContext& C, const std::string& Kind, TVisitField Visit) {
  const std::int32_t table = C.TableNumber("Felt");
  if (table <= 0) return;
  auto visit = [&](std::int32_t Fp, std::string_view Data) {
    if (!IsActiveRecord(Data) || Data.size() < sizeof(TFeltRecord) || !C.MayRead(table, Fp, Data))
      return true;
    const TFeltRecord f = RecordAs<TFeltRecord>(Data);
    // Tested for both ways of walking below; with a blank kind it lets every field through.
    if (CodeMatches(Kind, f.Hovedgruppe.get())) Visit(Fp, f);
    return true;
  };
  // A blank kind gives no key to look up in the index, so the whole table is walked instead.
  if (TrimText(Kind).empty())
    C.ForEachRecordPausing(table, visit);
  else
    C.ForEachRecordWherePausing(table, table_index::FieldMainGroup,
                                TIndexRange::Code(TrimText(Kind)), visit);
}

// Both end years count in full. A field planted in 2015, with GyldigFra in 2018 and RyddaDato in
// 2020, is in production from 2018 to 2020. A field without a planting date is not in production
// in any year.
bool InProductionInYear(const TFeltRecord& F, std::int32_t Year) {
  if (F.PlanteDato <= 0 || YearOfDay(F.PlanteDato) > Year) return false;
  if (F.GyldigFra > 0 && YearOfDay(F.GyldigFra) > Year) return false;
  return F.RyddaDato <= 0 || YearOfDay(F.RyddaDato) >= Year;
}

// A field counts among the ages while it is not removed (a removal this
// year still counts).
bool StandsThisYear(const TFeltRecord& F, std::int32_t Year) {
  return F.PlanteDato > 0 && (F.RyddaDato <= 0 || YearOfDay(F.RyddaDato) >= Year);
}

// The age-count filters: "flags|kind|variety|sales org|department".
struct TAgeFilter {
  TFieldFlags Flags;
  std::string Kind, Variety, SalesOrg;
  TDepartment Department;
  // Above 0 it is the one grower whose fields count, and 0 lets all growers through.
  std::int32_t Member = 0;  // -1: none the session may see

  // The grower's record is needed just for the sales organisation, so that test comes last and is
  // skipped when none is asked for. When one is asked for, a field whose grower cannot be read
  // does not match.
  bool Match(const TFeltRecord& F, TMemberCache& Members) const {
    if (Member < 0 || (Member > 0 && F.MedlemFp != Member)) return false;
    if (!CodeMatches(Variety, F.Undergruppe.get()) || !Flags.Match(F) ||
        !OfDepartment(Department, F))
      return false;
    if (TrimText(SalesOrg).empty()) return true;
    const TMedlemRecord* m = Members.Get(F.MedlemFp);
    return m && CodeMatches(SalesOrg, m->SalgsOrg.get());
  }
};

// The call's buffer is both request and reply: its size must already be that of the reply block.
// Text holds the filter and I1 the grower asked for, which ListMemberFor turns into the one the
// session may see.
std::int32_t AgeCounts(TFunctionContext& C, TBufferCall& Call) {
  if (Call.Buffer.size() != static_cast<std::size_t>(FeltAgeFn::BlockSize))
    return Call.Refuse("Wrong buffer size");
  const std::vector<std::string> p = BarFields(Call.Text, 5);
  std::int32_t department = 0;
  // A blank department stays 0, which means all; text that is not a number is refused rather than
  // taken as all.
  if (!TrimText(p[4]).empty() && !ParseIntText(TrimText(p[4]), department))
    return Call.Refuse("Wrong department");
  TAgeFilter filter{TFieldFlags(p[0]), p[1], p[2], p[3], DepartmentOf(C, department),
                    ListMemberFor(C, Call.I1)};
  // Taken once, so that all fields are measured against the same year even if the call runs past
  // New Year.
  const std::int32_t year = ThisYear();
  TMemberCache members(C);
  // Summed in 64 bits so that large tree counts cannot overflow before they are capped for the
  // reply.
  std::int64_t counts[FeltAgeFn::Ages] = {};
  // Without this test a blank kind would count every fruit kind, as ForEachFieldOfKind takes blank
  // for all. Here it gives a block of zeros.
  if (!TrimText(filter.Kind).empty())
    ForEachFieldOfKind(C, filter.Kind, [&](std::int32_t, const TFeltRecord& f) {
      if (!StandsThisYear(f, year) || !filter.Match(f, members)) return;
      // The age is the difference of calendar years, whatever the day: planted in December 2020
      // and asked in January 2025 gives 5. The range test must come before the subtraction below
      // is used as an index.
      const int age = year - YearOfDay(f.PlanteDato);
      if (age < FeltAgeFn::FirstAge || age > FeltAgeFn::LastAge) return;
      // The figure is the number of trees, not of fields; a negative tree count adds nothing.
      counts[age - FeltAgeFn::FirstAge] += std::max<std::int32_t>(0, f.AntallTre);
    });
  std::string block(static_cast<std::size_t>(FeltAgeFn::BlockSize), '\0');
  for (int i = 0; i < FeltAgeFn::Ages; ++i) {
    // Each age takes four bytes, in order from FirstAge, and a sum too big for 32 bits is sent as
    // the largest value. Bytes after the last age stay zero.
    const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(counts[i], INT32_MAX));
    std::memcpy(block.data() + 4 * i, &n, sizeof n);
  }
  Call.Buffer = block;
  Call.I1 = Call.I2 = 0;
  return 1;
}

// The plantings of one age.
bool PlantingsList(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  if (R.ViewNo != FeltAgeView::Plantings) return false;
  const std::vector<std::string> p = BarFields(R.Filter, 3);
  TAgeFilter filter{TFieldFlags(p[0]), p[1], p[2], "", DepartmentOf(C, R.L3),
                    ListMemberFor(C, R.L1)};
  const std::int32_t year = ThisYear();
  // Turns the age back into a planting year: age 5 asked for in 2025 lists the fields planted in
  // 2020.
  const std::int32_t planted = year - R.L2;
  // The cells of each line below must follow this order. The columns are set before the test for a
  // blank kind, so an empty list still has its headings.
  List.Columns = {
      ViewColumn('L', 0, 4, 'J', 'S', 4, 7, "¦Nr¦No¦¦"),
      ViewColumn('S', 0, 60, 'A', 'S', 10, 22, "¦Navn¦Name¦Namn¦¦"),
      ViewColumn('S', 0, 40, 'A', 'S', 8, 14, "¦Teig¦Plot¦¦"),
      ViewColumn('S', 0, 20, 'A', 'S', 8, 14, "¦Felt¦Field¦¦"),
      ViewColumn('S', 0, 30, 'A', 'S', 4, 10, "¦Sort¦Variety¦¦"),
      ViewColumn('L', 0, 4, 'J', 'S', 4, 6, "¦Planteår¦Planted¦Planteår¦¦"),
      ViewColumn('L', 0, 4, 'J', 'S', 4, 7, "¦Antall¦Trees¦Antal¦¦"),
      ViewColumn('F', 0, 8, 'J', 'S', 4, 8, "¦Areal¦Area¦¦"),
  };
  if (TrimText(filter.Kind).empty()) return true;
  TMemberCache members(C);
  ForEachFieldOfKind(C, filter.Kind, [&](std::int32_t Fp, const TFeltRecord& f) {
    if (!StandsThisYear(f, year) || YearOfDay(f.PlanteDato) != planted ||
        !filter.Match(f, members))
      return;
    const TMedlemRecord* m = members.Get(f.MedlemFp);
    TBuiltListLine line;
    line.Fp = Fp;
    // When the grower cannot be read, the member number kept in the field record is shown and the
    // name stays blank.
    line.Cells = {std::to_string(m ? m->MedlemsNr : f.MedlemsNr),
                  m ? TrimText(m->EtterNavn.get() + " " + m->ForNavn.get()) : std::string(),
                  f.TeigNavn.get(),
                  f.FeltNavn.get(),
                  f.Undergruppe.get(),
                  std::to_string(planted),
                  std::to_string(f.AntallTre),
                  Number(f.Areal, 1)};
    List.Lines.push_back(std::move(line));
  });
  return true;
}

// The kg of the year's deliveries of a fruit kind: per field where a
// delivery names fields (shared by their crates, evenly without crates),
// else per grower and variety.
struct TYearKg {
  std::map<std::int32_t, double> PerField;
  // The variety is trimmed and in upper case. The lists build their own keys in the same way, and
  // the lookups fail if one side changes.
  std::map<std::pair<std::int32_t, std::string>, double> Unplaced;  // grower, upper-case variety
};

// Kg are gathered for all varieties, whether or not the fields count for the yield. The lists then
// pick the part that belongs to the fields they counted.
TYearKg KgOfYear(TFunctionContext& C, const std::string& Kind, std::int32_t Year,
                 std::int32_t Member) {
  TYearKg out;
  const std::int32_t table = C.TableNumber("Levering");
  if (table <= 0 || Member < 0) return out;
  const double first = EncodeDateValue(Year, 1, 1);
  // The largest value below 1 January of the next year, so a delivery late on 31 December is
  // inside the range and one at midnight on New Year is not.
  const double last = std::nextafter(EncodeDateValue(Year + 1, 1, 1), 0.0);
  C.ForEachRecordWherePausing(
      table, table_index::DeliveryDate, TIndexRange::Between(first, last),
      [&](std::int32_t Fp, std::string_view Data) {
        if (!IsActiveRecord(Data) || Data.size() < sizeof(TLeveringRecord) ||
            !C.MayRead(table, Fp, Data))
          return true;
        const TLeveringRecord l = RecordAs<TLeveringRecord>(Data);
        if ((Member > 0 && l.MedlemFp != Member) || !CodeMatches(Kind, l.Hovedgruppe.get()))
          return true;
        // KgVegd is used when above zero, otherwise KgEstimert.
        const double kg = l.KgVegd > 0 ? l.KgVegd : l.KgEstimert;
        double crates = 0;
        int named = 0;
        for (const auto& r : l.FeltRad)
          if (r.FeltFp > 0) {
            crates += r.Kasser;
            ++named;
          }
        // Must come before the sharing below, which divides by the number of fields named.
        if (named == 0) {
          out.Unplaced[{l.MedlemFp, UpperText(TrimText(l.Undergruppe.get()))}] += kg;
          return true;
        }
        for (const auto& r : l.FeltRad)
          if (r.FeltFp > 0) out.PerField[r.FeltFp] += kg * (crates > 0 ? r.Kasser / crates : 1.0 / named);
        return true;
      });
  return out;
}

struct TYieldSum {
  double Area = 0;
  double Kg = 0;
  std::string Text;  // the line's text (the variety as first written)
};

// The fields that count for the yield: in production in the year, at least
// MinAge years old, of the variety (blank: all) and sales organisation.
template <class TVisit>
void ForEachYieldField(TFunctionContext& C, const std::string& Kind, const std::string& Variety,
                       const std::string& SalesOrg, std::int32_t Member, std::int32_t MinAge,
                       std::int32_t Year, TMemberCache& Members, TVisit Visit) {
  if (Member < 0) return;
  ForEachFieldOfKind(C, Kind, [&](std::int32_t Fp, const TFeltRecord& f) {
    if (Member > 0 && f.MedlemFp != Member) return;
    // The production test comes first as it rules out a missing planting date, which would give a
    // huge age. With MinAge 4, a field planted in 2018 is out in 2021 and in from 2022.
    if (!InProductionInYear(f, Year) || Year - YearOfDay(f.PlanteDato) < MinAge) return;
    if (!CodeMatches(Variety, f.Undergruppe.get())) return;
    if (!TrimText(SalesOrg).empty()) {
      const TMedlemRecord* m = Members.Get(f.MedlemFp);
      if (!m || !CodeMatches(SalesOrg, m->SalgsOrg.get())) return;
    }
    Visit(Fp, f);
  });
}

// Lets a request send 0 for the current year; other years outside 1900 to 9999 are treated alike.
std::int32_t YearOrThis(std::int32_t Year) {
  return Year >= 1900 && Year <= 9999 ? Year : ThisYear();
}

// The filter is "sales org|kind|variety", L1 the least age, L2 the least kg and L3 the year. Area
// and kg are summed per grower over the fields that count, and then the kg without a field are
// added.
bool PerProducerList(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  if (R.ViewNo != YieldView::Number) return false;
  const std::vector<std::string> p = BarFields(R.Filter, 3);
  const std::string salesOrg = p[0], kind = p[1], variety = p[2];
  const std::int32_t minAge = std::clamp(R.L1, 0, 200), year = YearOrThis(R.L3);
  const double minKg = R.L2;
  const std::int32_t member = ListMemberFor(C, 0);
  List.Columns = {
      ViewColumn('L', 0, 4, 'J', 'S', 4, 7, "¦Nr¦No¦¦"),
      ViewColumn('S', 0, 60, 'A', 'S', 10, 24, "¦Navn¦Name¦Namn¦¦"),
      ViewColumn('F', 0, 8, 'J', 'S', 4, 9, "¦Areal Da¦Area Da¦Areal Da¦¦"),
      ViewColumn('F', 0, 8, 'J', 'S', 4, 10, "Kg"),
      ViewColumn('F', 0, 8, 'J', 'S', 4, 8, "¦Kg/Da¦Kg/Da¦¦"),
  };
  TMemberCache members(C);
  const TYearKg kg = KgOfYear(C, kind, year, member);
  std::map<std::int32_t, TYieldSum> growers;
  // Used as a set: the keys matter and the value is always true.
  std::map<std::int32_t, std::map<std::string, bool>> varieties;  // the varieties counted
  ForEachYieldField(C, kind, variety, salesOrg, member, minAge, year, members,
                    [&](std::int32_t Fp, const TFeltRecord& f) {
                      TYieldSum& s = growers[f.MedlemFp];
                      s.Area += f.Areal;
                      auto it = kg.PerField.find(Fp);
                      // Kg of a field that does not count are left out here, as its area is left
                      // out too.
                      if (it != kg.PerField.end()) s.Kg += it->second;
                      varieties[f.MedlemFp][UpperText(TrimText(f.Undergruppe.get()))] = true;
                    });
  // The kg of deliveries that name no field go to the grower's varieties
  // that count.
  for (const auto& [key, value] : kg.Unplaced) {
    auto g = varieties.find(key.first);
    // A grower in varieties was put in growers by the same visit, so this adds to a line that has
    // counted fields and does not start a new one.
    if (g != varieties.end() && g->second.count(key.second)) growers[key.first].Kg += value;
  }
  for (const auto& [fp, s] : growers) {
    // The area test also guards the division below. A grower with 12 da and 3000 kg gets 250
    // kg/da.
    if (s.Kg < minKg || s.Area <= 0) continue;
    const TMedlemRecord* m = members.Get(fp);
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {m ? std::to_string(m->MedlemsNr) : std::string(),
                  m ? TrimText(m->EtterNavn.get() + " " + m->ForNavn.get()) : std::string(),
                  Number(s.Area, 1), Number(s.Kg, 0), Number(s.Kg / s.Area, 0)};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// The whole filter is the fruit kind, L1 the grower, L2 the least age and L3 the year. Lines come
// out in order of the upper-case variety, the key of the sums.
bool PerVarietyList(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  if (R.ViewNo != YieldView::Number) return false;
  const std::string kind = TrimText(R.Filter);
  const std::int32_t member = ListMemberFor(C, R.L1);
  const std::int32_t minAge = std::clamp(R.L2, 0, 200), year = YearOrThis(R.L3);
  List.Columns = {
      ViewColumn('S', 0, 30, 'A', 'S', 8, 16, "¦Sort¦Variety¦¦"),
      ViewColumn('F', 0, 8, 'J', 'S', 4, 9, "¦Areal Da¦Area Da¦Areal Da¦¦"),
      ViewColumn('F', 0, 8, 'J', 'S', 4, 10, "Kg"),
      ViewColumn('F', 0, 8, 'J', 'S', 4, 8, "¦Kg/Da¦Kg/Da¦¦"),
  };
  TMemberCache members(C);
  const TYearKg kg = KgOfYear(C, kind, year, member);
  std::map<std::string, TYieldSum> sorts;  // upper-case variety
  // The pairs of grower and variety with a counted field, the same key as in Unplaced. It is kept
  // per grower because one grower's field must not bring in another grower's kg.
  std::map<std::pair<std::int32_t, std::string>, bool> counted;
  std::map<std::string, std::int32_t> firstFp;
  ForEachYieldField(C, kind, "", "", member, minAge, year, members,
                    [&](std::int32_t Fp, const TFeltRecord& f) {
                      const std::string name = TrimText(f.Undergruppe.get());
                      const std::string key = UpperText(name);
                      TYieldSum& s = sorts[key];
                      // Spellings that differ in case share one sum, so "Aroma" and "AROMA" give
                      // one line under the spelling met first.
                      if (s.Text.empty()) s.Text = name;
                      s.Area += f.Areal;
                      auto it = kg.PerField.find(Fp);
                      if (it != kg.PerField.end()) s.Kg += it->second;
                      counted[{f.MedlemFp, key}] = true;
                      // A line covers many fields but carries one record number; emplace keeps
                      // that of the first field visited.
                      firstFp.emplace(key, Fp);
                    });
  for (const auto& [key, value] : kg.Unplaced)
    if (counted.count(key)) sorts[key.second].Kg += value;
  for (const auto& [key, s] : sorts) {
    if (s.Area <= 0) continue;
    TBuiltListLine line;
    line.Fp = firstFp[key];
    line.Cells = {s.Text, Number(s.Area, 1), Number(s.Kg, 0), Number(s.Kg / s.Area, 0)};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

}  // namespace

// The three lists and the age counts narrow the figures to the session's grower themselves,
// through ListMemberFor. A list added here with OwnRecords needs the same step.
void RegisterCropStatsFunctions() {
  RegisterBufferFunction("Felt", FeltAgeFn::AgeCounts, AgeCounts);
  RegisterListBuilder("Felt", FeltAgeView::PlantingsType, PlantingsList, TListReach::OwnRecords);
  RegisterListBuilder("Medlem", YieldView::PerProducerType, PerProducerList,
                      TListReach::OwnRecords);
  RegisterListBuilder("Medlem", YieldView::PerVarietyType, PerVarietyList, TListReach::OwnRecords);
}
