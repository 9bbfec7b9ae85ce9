// The stand-in server's part in the grower analysis ("Grenvakta"):
//
// - 2002 (request 59, a 238-byte buffer): one fruit kind's kg delivered in
//   the five years from the settings' "YEAR", and for the last of them the
//   producer's area, class-1 percentage, kg and kr per decare and kr per kg,
//   beside the same figures of the best third of the producers by kr per
//   decare;
// - 2004: the equipment names of one kind found in the stored analyses;
// - 2005 (request 59, a 391-byte buffer): the twelve statistics of one
//   year for the producer, the average of all producers and the average of
//   the best third by kr per decare;
// - list view type 1002 (view 1): the analyses; view type 1003 (view 1001):
//   the yearly applications, one line each, trees in column 4 and area in
//   column 5, with the seven-part filter "sales org|main group|sub group|
//   year from|year to|planting year from|planting year to";
// - the record hook of the applications: a member's login changes no
//   application that is finished or being processed, nor those two marks;
//   changing a finished application, or its finished mark, takes access
//   area 21 and user level 8.
//
// Areas come from the fields ("Felt"), kg delivered from the deliveries
// ("Levering", by their fruit-kind index) and graded kg and kroner from the
// sortings ("Sortering", by their fruit-kind index); figures are zero where
// those tables are empty. The best third counts producers with at least
// 1 decare of the kind and at least 30,000 kr in the year.
//
// A member's own login asks for its own member only. The figures over all
// producers and over the best third reach it only when at least two
// producers besides its own member are in them, so that no other grower's
// figures can be worked out by taking one's own away.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/GrenvaktaRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "records/shell/UserRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/Rights.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace standin_grenvakta {

constexpr const char* kTable = "Grenvakta";
constexpr int kAnalysisArea = 21;
constexpr std::int32_t kFinishLevel = 8;
constexpr std::int32_t kDefaultStartYear = 2008;
// Producers besides the login's own member that a figure over several
// producers needs before it reaches a member's login.
constexpr std::size_t kOtherProducers = 2;
// Who counts in the best third.
constexpr double kBestMinArea = 1.0;
constexpr double kBestMinKr = 30000.0;

template <class TRec>
bool RecordAt(std::string_view Bytes, TRec& Out) {
  if (Bytes.size() < sizeof Out) return false;
  std::memcpy(&Out, Bytes.data(), sizeof Out);
  return true;
}

std::int32_t YearOfDate(double Date) {
  if (!(Date > 0)) return 0;
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Date, y, m, d);
  return y;
}

double FirstDay(std::int32_t Year) { return EncodeDateValue(Year, 1, 1); }

// The start year of the settings file on the server (its "YEAR"; the
// default when the file or the value is missing or no number).
std::int32_t StartYear(TFunctionContext& C) {
  std::ifstream in(C.DataFolder() + "/CONFIG/" + GrenvaktaConfigFile, std::ios::binary);
  if (!in) return kDefaultStartYear;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos || UpperText(TrimText(line.substr(0, eq))) != "YEAR") continue;
    std::int32_t year = 0;
    const std::string value = TrimText(line.substr(eq + 1));
    if (!value.empty() && ParseIntText(value, year) && year > 1900 && year < 3000) return year;
    return kDefaultStartYear;
  }
  return kDefaultStartYear;
}

// ---------------------------------------------------------------------------
// What each producer grew, delivered and was paid for one fruit kind.

struct TProducer {
  double Area = 0;
  double Kg[GvYears] = {};  // delivered, by year from the first year
  double KgSorted = 0, KgClass1 = 0, Kr = 0, Deductions = 0, KrClass1 = 0;
};

struct TKindQuery {
  std::string Kind;     // code key of the main group
  std::string Variety;  // code key of the sub group; empty: all
  std::int32_t FirstYear = 0;
  std::int32_t Years = 1;
  std::int32_t StatYear = 0;   // the year of the graded figures
  std::int32_t Production = 0; // 0 all, 1 conventional, 2 organic
  std::int32_t IgnoreYounger = 0;
  bool HomePackedOnly = false;
  bool ApprovedOnly = false;
};

bool ProductionWanted(std::int32_t Production, bool Organic) {
  return Production == 0 || (Production == 1 && !Organic) || (Production == 2 && Organic);
}

std::map<std::int32_t, TProducer> Gather(TFunctionContext& C, const TKindQuery& Q) {
  std::map<std::int32_t, TProducer> out;
  const double statFirst = FirstDay(Q.StatYear), statEnd = FirstDay(Q.StatYear + 1);
  // Areas: the fields of the kind in production in the year of the graded
  // figures, old enough.
  if (const std::int32_t fields = C.TableNumber("Felt"); fields > 0) {
    C.ForEachRecord(fields, [&](std::int32_t, std::string_view bytes) {
      TFeltRecord f;
      if (!IsActiveRecord(bytes) || !RecordAt(bytes, f) || f.MedlemFp <= 0) return true;
      if (CodeKey(f.Hovedgruppe.get()) != Q.Kind) return true;
      if (!Q.Variety.empty() && CodeKey(f.Undergruppe.get()) != Q.Variety) return true;
      if (f.RyddaDato > 0 && f.RyddaDato < statFirst) return true;
      if (f.PlanteDato > 0 && f.PlanteDato >= statEnd) return true;
      if (Q.IgnoreYounger > 0 && f.PlanteDato > 0 &&
          YearOfDate(f.PlanteDato) > Q.StatYear - Q.IgnoreYounger)
        return true;
      if (!ProductionWanted(Q.Production, f.Okologisk != 0)) return true;
      out[f.MedlemFp].Area += f.Areal;
      return true;
    });
  }
  // Kg delivered per year.
  const std::int32_t deliveries = C.TableNumber("Levering");
  if (deliveries > 0 && Q.Years > 0) {
    C.ForEachRecordWhere(deliveries, table_index::DeliveryMainGroup, TIndexRange::Code(Q.Kind),
                         [&](std::int32_t, std::string_view bytes) {
      TLeveringRecord l;
      if (!IsActiveRecord(bytes) || !RecordAt(bytes, l) || l.MedlemFp <= 0) return true;
      if (CodeKey(l.Hovedgruppe.get()) != Q.Kind) return true;
      if (!Q.Variety.empty() && CodeKey(l.Undergruppe.get()) != Q.Variety) return true;
      const std::int32_t y = YearOfDate(l.LeveringsDato) - Q.FirstYear;
      if (y < 0 || y >= Q.Years || y >= GvYears) return true;
      out[l.MedlemFp].Kg[y] += l.KgVegd > 0 ? l.KgVegd : l.KgEstimert;
      return true;
    });
  }
  // Graded kg and kroner of the year.
  const std::int32_t sortings = C.TableNumber("Sortering");
  if (sortings > 0) {
    C.ForEachRecordWhere(sortings, table_index::SortingMainGroup, TIndexRange::Code(Q.Kind),
                         [&](std::int32_t, std::string_view bytes) {
      if (!IsActiveRecord(bytes) || bytes.size() < sizeof(TSorteringRecord)) return true;
      const auto* s = reinterpret_cast<const TSorteringRecord*>(bytes.data());
      TSorteringRecord r;
      std::memcpy(&r, s, sizeof r);
      if (r.MedlemFp <= 0 || CodeKey(r.Hovedgruppe.get()) != Q.Kind) return true;
      if (!Q.Variety.empty() && CodeKey(r.Undergruppe.get()) != Q.Variety) return true;
      if (r.Dato < statFirst || r.Dato >= statEnd) return true;
      if (Q.ApprovedOnly && r.Godkjent != 1) return true;
      if (Q.HomePackedOnly || Q.Production != 0) {
        std::string del;
        TLeveringRecord l;
        const std::int32_t fp = r.Levering[0].LeveringFp;
        if (deliveries <= 0 || fp <= 0 || !C.ReadRecord(deliveries, fp, del) || !RecordAt(del, l))
          return true;
        if (Q.HomePackedOnly && l.HjemmePakket == 0) return true;
        if (!ProductionWanted(Q.Production, l.Okologisk != 0)) return true;
      }
      TProducer& p = out[r.MedlemFp];
      p.KgSorted += r.KgSortert;
      p.KgClass1 += r.KgKlasse1;
      p.Kr += r.KrAvrekna;
      p.Deductions += r.KrTrekk;
      for (int i = 0; i < SorteringUtganger; ++i)
        if (r.Utgang[i].Klasse == 1) p.KrClass1 += r.KrUtgang[i];
      return true;
    });
  }
  return out;
}

double Ratio(double A, double B) { return B > 0 ? A / B : 0; }
double KrPerDa(const TProducer& P) { return Ratio(P.Kr, P.Area); }

// The members of the best third by kr per decare.
std::vector<std::int32_t> BestThird(const std::map<std::int32_t, TProducer>& All) {
  std::vector<std::pair<double, std::int32_t>> ranked;
  for (const auto& [m, p] : All)
    if (p.Area >= kBestMinArea && p.Kr >= kBestMinKr) ranked.push_back({KrPerDa(p), m});
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  const std::size_t n = (ranked.size() + 2) / 3;
  std::vector<std::int32_t> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(ranked[i].second);
  return out;
}

// Whether a figure over Members may reach the session: always for the
// office; for a member's login only with two producers besides its own.
bool FigureMayReach(TFunctionContext& C, const std::vector<std::int32_t>& Members) {
  if (!IsOwnMemberLogin(C)) return true;
  std::size_t others = 0;
  for (std::int32_t m : Members)
    if (m != C.Rights().Member) ++others;
  return others >= kOtherProducers;
}

// The member a request names, as far as the session may ask for it; -1
// refuses.
std::int32_t AskedMember(TFunctionContext& C, std::int32_t Asked) {
  if (!IsOwnMemberLogin(C)) return Asked;
  return Asked > 0 && Asked == C.Rights().Member ? Asked : -1;
}

std::string Denied(TFunctionContext& C) {
  return C.Lan("¦Ingen tilgang¦Access denied¦Ingen tilgang¦¦");
}

// ---------------------------------------------------------------------------
// 2002: one fruit kind's delivery figures.

std::int32_t DeliveryFigures(TFunctionContext& C, TBufferCall& Call) {
  if (Call.Buffer.size() != sizeof(TGvDeliveryBuffer))
    return Call.Refuse("a delivery-figures buffer of " + std::to_string(Call.Buffer.size()) +
                       " bytes");
  TGvDeliveryBuffer b;
  std::memcpy(&b, Call.Buffer.data(), sizeof b);
  const std::int32_t member = AskedMember(C, b.MedlemFp);
  if (member < 0) return Call.Refuse(Denied(C));
  TKindQuery q;
  q.Kind = CodeKey(b.Art.get());
  q.FirstYear = StartYear(C);
  q.Years = GvYears;
  q.StatYear = q.FirstYear + GvYears - 1;
  for (int y = 0; y < GvYears; ++y) b.Kg[y] = 0;
  b.Areal = b.Kl1Prod = b.Kl1Best = b.KrDaProd = b.KgDaProd = b.KgDaBest = b.KrDaBest = 0;
  b.KrKgProd = b.KrKgBest = 0;
  if (!q.Kind.empty()) {
    const std::map<std::int32_t, TProducer> all = Gather(C, q);
    if (const auto it = all.find(member); member > 0 && it != all.end()) {
      const TProducer& p = it->second;
      for (int y = 0; y < GvYears; ++y) b.Kg[y] = p.Kg[y];
      b.Areal = p.Area;
      b.Kl1Prod = Ratio(p.KgClass1, p.KgSorted) * 100;
      b.KgDaProd = Ratio(p.Kg[GvYears - 1], p.Area);
      b.KrDaProd = KrPerDa(p);
      b.KrKgProd = Ratio(p.Kr, p.KgSorted);
    }
    const std::vector<std::int32_t> best = BestThird(all);
    if (!best.empty() && FigureMayReach(C, best)) {
      TProducer sum;
      for (std::int32_t m : best) {
        const TProducer& p = all.at(m);
        sum.Area += p.Area;
        sum.Kg[GvYears - 1] += p.Kg[GvYears - 1];
        sum.KgSorted += p.KgSorted;
        sum.KgClass1 += p.KgClass1;
        sum.Kr += p.Kr;
      }
      b.Kl1Best = Ratio(sum.KgClass1, sum.KgSorted) * 100;
      b.KgDaBest = Ratio(sum.Kg[GvYears - 1], sum.Area);
      b.KrDaBest = Ratio(sum.Kr, sum.Area);
      b.KrKgBest = Ratio(sum.Kr, sum.KgSorted);
    }
  }
  Call.Buffer.assign(reinterpret_cast<const char*>(&b), sizeof b);
  Call.I1 = 1;
  Call.I2 = 0;
  return 1;
}

// ---------------------------------------------------------------------------
// 2005: one year's turnover analysis.

void Statistics(const TProducer& P, double (&Out)[GvStatistics]) {
  const double kg = P.KgSorted;
  Out[gvArea] = P.Area;
  Out[gvGross] = P.Kr;
  Out[gvDeductions] = P.Deductions;
  Out[gvNet] = P.Kr - P.Deductions;
  Out[gvKg] = kg;
  Out[gvKgClass1] = P.KgClass1;
  Out[gvPrice] = Ratio(P.Kr, kg);
  Out[gvPriceClass1] = Ratio(P.KrClass1, P.KgClass1);
  Out[gvKgPerDa] = Ratio(kg, P.Area);
  Out[gvKrPerDa] = Ratio(P.Kr, P.Area);
  Out[gvKgClass1PerDa] = Ratio(P.KgClass1, P.Area);
  Out[gvClass1Percent] = Ratio(P.KgClass1, kg) * 100;
}

// The average of each statistic over Members.
void Average(const std::map<std::int32_t, TProducer>& All, const std::vector<std::int32_t>& Members,
             TGvTurnoverBuffer& B, int Column) {
  double sum[GvStatistics] = {};
  for (std::int32_t m : Members) {
    double one[GvStatistics];
    Statistics(All.at(m), one);
    for (int s = 0; s < GvStatistics; ++s) sum[s] += one[s];
  }
  for (int s = 0; s < GvStatistics; ++s)
    B.Stat[s][Column] = Members.empty() ? 0 : sum[s] / static_cast<double>(Members.size());
}

std::int32_t TurnoverAnalysis(TFunctionContext& C, TBufferCall& Call) {
  if (Call.Buffer.size() != sizeof(TGvTurnoverBuffer))
    return Call.Refuse("a turnover buffer of " + std::to_string(Call.Buffer.size()) + " bytes");
  TGvTurnoverBuffer b;
  std::memcpy(&b, Call.Buffer.data(), sizeof b);
  const std::int32_t member = AskedMember(C, b.MedlemFp);
  if (member < 0) return Call.Refuse(Denied(C));
  if (b.Aar < 2000 || b.Aar > 2999) return Call.Refuse("no year to analyse");
  if (Call.I1 < 0 || Call.I1 > 2 || Call.I2 < 0 || Call.I2 > 6)
    return Call.Refuse("a production type or field age out of range");
  TKindQuery q;
  q.Kind = CodeKey(b.HovedGruppe.get());
  q.Variety = CodeKey(b.UnderGruppe.get());
  q.FirstYear = b.Aar;
  q.Years = 0;
  q.StatYear = b.Aar;
  q.Production = Call.I1;
  q.IgnoreYounger = Call.I2;
  q.HomePackedOnly = b.Hjemmepakket != 0;
  q.ApprovedOnly = b.Sortert != 0;
  for (auto& row : b.Stat) row[0] = row[1] = row[2] = 0;
  if (!q.Kind.empty()) {
    const std::map<std::int32_t, TProducer> all = Gather(C, q);
    if (const auto it = all.find(member); member > 0 && it != all.end()) {
      double own[GvStatistics];
      Statistics(it->second, own);
      for (int s = 0; s < GvStatistics; ++s) b.Stat[s][0] = own[s];
    }
    std::vector<std::int32_t> everyone;
    for (const auto& [m, p] : all)
      if (p.Area > 0 || p.KgSorted > 0) everyone.push_back(m);
    if (FigureMayReach(C, everyone)) Average(all, everyone, b, 1);
    const std::vector<std::int32_t> best = BestThird(all);
    if (FigureMayReach(C, best)) Average(all, best, b, 2);
  }
  Call.Buffer.assign(reinterpret_cast<const char*>(&b), sizeof b);
  Call.I1 = 1;
  Call.I2 = 0;
  return 1;
}

// ---------------------------------------------------------------------------
// 2004: the equipment names of one kind.

std::int32_t EquipmentNames(TFunctionContext& C, TQueryCall& Call) {
  const std::int32_t kind = Call.I1;
  if (kind < 1 || kind > GvEquipment / 2) return Call.Refuse("no such kind of equipment");
  std::set<std::string> names;
  const bool own = IsOwnMemberLogin(C);
  C.ForEachRecord(C.TableNo(), [&](std::int32_t fp, std::string_view bytes) {
    TGrenvaktaRecord r;
    if (!IsActiveRecord(bytes) || !RecordAt(bytes, r)) return true;
    // A member's login learns the names of its own analysis only.
    if (own && (r.MedlemFp != C.Rights().Member || !C.MayRead(C.TableNo(), fp, bytes))) return true;
    for (int i = 0; i < 2; ++i) {
      const std::string name = TrimText(r.Utstyr[(kind - 1) * 2 + i].Navn.get());
      if (!name.empty()) names.insert(name);
    }
    return true;
  });
  std::string text;
  for (const std::string& n : names) text += n + "\r\n";
  Call.I1 = static_cast<std::int32_t>(names.size());
  Call.I2 = Call.I3 = 0;
  Call.S1 = text;
  Call.S2.clear();
  Call.S3.clear();
  return 1;
}

// ---------------------------------------------------------------------------
// Lists

std::string DayCell(double Date) {
  return Date > 0 ? DateText(true, true, std::floor(Date)) : std::string();
}

std::vector<TViewField> AnalysisColumns() {
  return {
      ViewColumn('S', 0, 0, 'J', 'S', 4, 8, "¦Medlem¦Member¦Medlem¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 10, 30, "¦Produsent¦Producer¦Produsent¦¦"),
      ViewColumn('S', 0, 0, 'D', 'F', 10, 10, "¦Opprettet¦Created¦Oppretta¦¦"),
      ViewColumn('S', 0, 0, 'D', 'F', 10, 10, "¦Besøk¦Visit¦Besøk¦¦"),
      ViewColumn('S', 0, 0, 'D', 'F', 10, 10, "¦Endret¦Changed¦Endra¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 10, 20, "¦Endret av¦Changed by¦Endra av¦¦"),
  };
}

bool AnalysisList(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  List.Columns = AnalysisColumns();
  const std::int32_t own = ListOwnMember(C);
  if (own < 0) return true;
  const std::int32_t table = C.TableNo();
  C.ForEachRecord(table, [&](std::int32_t fp, std::string_view bytes) {
    TGrenvaktaRecord r;
    if (!RecordAt(bytes, r)) return true;
    const bool active = IsActiveRecord(bytes);
    if ((active && (R.RecMask & 1) == 0 && R.RecMask != 0) || (!active && (R.RecMask & 2) == 0))
      return true;
    if (own > 0 && r.MedlemFp != own) return true;
    if (!C.MayRead(table, fp, bytes)) return true;
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {std::to_string(r.MedlemsNr), r.Navn.get(), DayCell(r.Opprettet),
                  DayCell(r.BesokDato), DayCell(r.Endret), r.EndretAv.get()};
    List.Lines.push_back(std::move(line));
    return true;
  });
  std::stable_sort(List.Lines.begin(), List.Lines.end(), [](const auto& a, const auto& b) {
    return a.Cells[1] < b.Cells[1];
  });
  return true;
}

std::vector<TViewField> ApplicationColumns() {
  return {
      ViewColumn('S', 0, 0, 'J', 'S', 4, 8, "¦Medlem¦Member¦Medlem¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 10, 30, "¦Produsent¦Producer¦Produsent¦¦"),
      ViewColumn('S', 0, 0, 'J', 'S', 2, 4, "¦Søknad¦Application¦Søknad¦¦"),
      ViewColumn('S', 0, 0, 'J', 'S', 4, 6, "¦År¦Year¦År¦¦"),
      ViewColumn('S', 0, 0, 'J', 'S', 4, 8, "¦Antall tre¦Trees¦Tal tre¦¦"),
      ViewColumn('S', 0, 0, 'J', 'S', 4, 8, "¦Areal¦Area¦Areal¦¦"),
      ViewColumn('S', 0, 0, 'J', 'S', 4, 6, "¦Planteår¦Planting year¦Planteår¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 8, 20, "¦Art¦Fruit¦Art¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 4, 8, "¦Ferdig¦Finished¦Ferdig¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 4, 8, "¦Behandles¦Processed¦Handsamast¦¦"),
  };
}

bool InRange(std::int32_t Value, const std::string& From, const std::string& To) {
  std::int32_t v = 0;
  if (!TrimText(From).empty() && ParseIntText(TrimText(From), v) && Value < v) return false;
  if (!TrimText(To).empty() && ParseIntText(TrimText(To), v) && Value > v) return false;
  return true;
}

bool ApplicationList(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  List.Columns = ApplicationColumns();
  const std::int32_t own = ListOwnMember(C);
  if (own < 0) return true;
  const std::vector<std::string> f = BarFields(R.Filter, 7);
  const std::string salesOrg = CodeKey(f[0]), main = CodeKey(f[1]), sub = CodeKey(f[2]);
  const std::int32_t table = C.TableNo(), members = C.TableNumber("Medlem");
  C.ForEachRecord(table, [&](std::int32_t fp, std::string_view bytes) {
    TGrenvaktaRecord r;
    if (!IsActiveRecord(bytes) || !RecordAt(bytes, r)) return true;
    if (own > 0 && r.MedlemFp != own) return true;
    if (!C.MayRead(table, fp, bytes)) return true;
    if (!salesOrg.empty()) {
      std::string m;
      TMedlemRecord member;
      if (members <= 0 || r.MedlemFp <= 0 || !C.ReadRecord(members, r.MedlemFp, m) ||
          !RecordAt(m, member) || CodeKey(member.SalgsOrg.get()) != salesOrg)
        return true;
    }
    for (int k = 1; k <= 2; ++k) {
      const TGvApplication& a = GvApplication(r, k);
      const int first = GvFirstFrame(k);
      bool any = a.Aar > 0 || a.Areal > 0;
      bool kindFound = main.empty(), varietyFound = sub.empty();
      std::int64_t trees = 0;
      std::set<std::string> kinds;
      for (int n = first; n < first + GvFramesPerApplication; ++n) {
        const TGvFieldFrame& fr = r.Felt[n];
        const std::string kind = CodeKey(fr.Art.get());
        if (!kind.empty()) {
          any = true;
          kinds.insert(TrimText(fr.Art.get()));
        }
        for (int t = 0; t < 4; ++t) trees += fr.Antall[t];
        if (!main.empty() && kind == main) kindFound = true;
        if (!sub.empty())
          for (int v = 0; v < 3; ++v)
            if (CodeKey(fr.Sort[v].get()) == sub) varietyFound = true;
      }
      if (!any || !kindFound || !varietyFound) continue;
      if (!InRange(a.Aar, f[3], f[4]) || !InRange(a.PlanteAar, f[5], f[6])) continue;
      std::string kindText;
      for (const std::string& k2 : kinds) kindText += (kindText.empty() ? "" : ", ") + k2;
      TBuiltListLine line;
      line.Fp = fp;
      line.Tag = k;
      line.Cells = {std::to_string(r.MedlemsNr),
                    r.Navn.get(),
                    std::to_string(k),
                    IntTextOrBlank(a.Aar),
                    std::to_string(trees),
                    FloatText(1, a.Areal),
                    IntTextOrBlank(a.PlanteAar),
                    kindText,
                    a.Ferdig ? "X" : "",
                    GvBeingProcessed(r, k) ? "X" : ""};
      List.Lines.push_back(std::move(line));
    }
    return true;
  });
  return true;
}

// ---------------------------------------------------------------------------
// The applications' locks, on every write.

std::string CheckApplications(TFunctionContext& C, std::int32_t Fp, std::string& Record) {
  TGrenvaktaRecord sent;
  if (!RecordAt(Record, sent)) return "an analysis of the wrong size";
  TGrenvaktaRecord stored;
  std::memset(&stored, 0, sizeof stored);
  if (Fp > 0) {
    std::string bytes;
    if (!C.ReadRecord(C.TableNo(), Fp, bytes) || !RecordAt(bytes, stored))
      std::memset(&stored, 0, sizeof stored);
  }
  const TLoginRights& login = C.Rights();
  const bool member = IsOwnMemberLogin(C);
  const bool mayFinish = !member && login.Office() && login.Level >= kFinishLevel &&
                         login.HasArea(kAnalysisArea);
  for (int k = 1; k <= 2; ++k) {
    if (!GvApplicationDiffers(sent, stored, k)) continue;
    const TGvApplication& was = GvApplication(stored, k);
    const TGvApplication& now = GvApplication(sent, k);
    const std::string which = "application " + std::to_string(k);
    if (member) {
      if (was.Ferdig || GvBeingProcessed(stored, k))
        return "a member's login changes " + which + " while it is finished or being processed";
      if (now.Ferdig != was.Ferdig || GvBeingProcessed(sent, k) != GvBeingProcessed(stored, k))
        return "a member's login sets the marks of " + which;
      continue;
    }
    if ((was.Ferdig || now.Ferdig != was.Ferdig) && !mayFinish)
      return "changing finished " + which + " needs access area 21 and user level 8";
  }
  return {};
}

}  // namespace standin_grenvakta

void RegisterGrenvaktaFunctions() {
  using namespace standin_grenvakta;
  RegisterBufferFunction(kTable, GrenvaktaFn::DeliveryFigures, DeliveryFigures);
  RegisterQueryFunction(kTable, GrenvaktaFn::EquipmentNames, EquipmentNames);
  RegisterBufferFunction(kTable, GrenvaktaFn::TurnoverAnalysis, TurnoverAnalysis);
  RegisterListBuilder(kTable, GrenvaktaView::ListType, AnalysisList, TListReach::OwnRecords);
  RegisterListBuilder(kTable, GrenvaktaView::ApplicationsType, ApplicationList,
                      TListReach::OwnRecords);
  TRecordHooks hooks;
  hooks.BeforeStore = CheckApplications;
  AddRecordHooks(kTable, std::move(hooks));
}
