// The stand-in's lists of the yearly reports to the authorities and of the
// settlement statistics (records/settlement/ReportLists.h), all on the
// member table and all plain sums over what was settled:
//
//   1011  class-1 kg per producer and main group of a year, with the
//         producer's 41-character subsidy line;
//   1013  the gross value paid per producer and product of a year;
//   1024  the sub-packers' (packing houses') volumes in a period;
//   1023  the crop result per sub group of a year.
//
// What counts: the settled sortings (a payment record set) by their
// sorting day, and the settled home-packed deliveries (a settlement record
// set) by their delivery-note day. A sorted delivery is counted through its
// sorting only, so that nothing is counted twice; rejected deliveries
// count nothing. Class-1 kg are a sorting's class-1 kg and a home-packed
// delivery's weighed kg; kroner are the settled amounts.
//
// The walks go through the day indexes (a producer's own lines through the
// member indexes). A member's or customer's own login gets only its own
// member's lines, whatever member the request names.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/settlement/ReportLists.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace standin_settlement_reports {

namespace V = SettlementReportView;

TViewField Column(char Type, int Width, const std::string& Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

// One settled line as the reports count it.
struct TSettled {
  std::int32_t MemberFp = 0;
  std::string Main, Sub, SalesOrg;
  double Kg = 0;     // kg sorted or delivered
  double Kl1Kg = 0;  // class-1 kg
  double Kr = 0;     // the settled amount
  bool Eco = false;
  std::int64_t Gln = 0;
  std::string PackingHouse;
};

struct TSettledFilter {
  std::int32_t Producer = 0;  // 0: every member; -1: none
  std::int32_t FirstDay = 0, LastDay = 0;
};

std::int32_t DayOf(double Date) { return static_cast<std::int32_t>(std::floor(Date)); }

// A member's record number from its member number (0 when unknown).
std::int32_t MemberFpOfNumber(TFunctionContext& c, std::int32_t Number) {
  if (Number <= 0) return 0;
  std::int32_t found = 0;
  c.ForEachRecordWhere(c.TableNumber("Medlem"), table_index::MemberNumber,
                       TIndexRange::Equal(Number), [&](std::int32_t fp, std::string_view data) {
                         if (!IsActiveRecord(data)) return true;
                         found = fp;
                         return false;
                       });
  return found;
}

// Every settled sorting and home-packed delivery of the period that the
// filter takes.
void ForEachSettled(TFunctionContext& c, const TSettledFilter& f,
                    const std::function<void(const TSettled&)>& Visit) {
  if (f.Producer < 0 || f.FirstDay <= 0 || f.LastDay < f.FirstDay) return;
  const std::int32_t deliveries = c.TableNumber("Levering");
  const std::int32_t sortings = c.TableNumber("Sortering");
  // Whether a delivery was ecological, read as the sortings name them.
  std::map<std::int32_t, bool> eco;
  const auto ecological = [&](std::int32_t Fp) {
    if (Fp <= 0) return false;
    const auto known = eco.find(Fp);
    if (known != eco.end()) return known->second;
    std::string data;
    bool e = false;
    if (c.ReadRecord(deliveries, Fp, data) && IsActiveRecord(data) &&
        data.size() >= sizeof(TLeveringRecord))
      e = RecordAs<TLeveringRecord>(data).Okologisk != 0;
    eco.emplace(Fp, e);
    return e;
  };
  if (sortings > 0) {
    std::vector<std::pair<TSettled, std::int32_t>> found;  // with the first delivery sorted
    const TFunctionContext::TVisit each = [&](std::int32_t, std::string_view data) {
      if (!IsActiveRecord(data) || data.size() < sizeof(TSorteringRecord)) return true;
      const auto s = RecordAs<TSorteringRecord>(data);
      if (s.AvrekningBetaling <= 0 || s.Dato < f.FirstDay || s.Dato > f.LastDay) return true;
      TSettled t;
      // A sorting without the member's record number names it by number.
      t.MemberFp = s.MedlemFp > 0 ? s.MedlemFp : -std::max(s.MedlemsNr, 0);
      t.Main = TrimText(s.Hovedgruppe.get());
      t.Sub = TrimText(s.Undergruppe.get());
      t.SalesOrg = TrimText(s.SalgsOrg.get());
      t.Kg = s.KgSortert;
      t.Kl1Kg = s.KgKlasse1;
      t.Kr = s.KrAvrekna;
      t.Gln = s.PakkeriGln;
      t.PackingHouse = TrimText(s.PakkeriNavn.get());
      found.emplace_back(std::move(t), s.Levering[0].LeveringFp);
      return true;
    };
    if (f.Producer > 0)
      c.ForEachRecordWhere(sortings, table_index::SortingMember, TIndexRange::Equal(f.Producer),
                           each);
    else
      c.ForEachRecordWhere(sortings, table_index::SortingDay,
                           TIndexRange::Between(f.FirstDay, f.LastDay), each);
    // Looked up after the walk, which reads no other record on its way.
    for (auto& [t, delivery] : found) {
      if (t.MemberFp < 0) t.MemberFp = MemberFpOfNumber(c, -t.MemberFp);
      if (t.MemberFp <= 0) continue;
      if (f.Producer > 0 && t.MemberFp != f.Producer) continue;
      t.Eco = ecological(delivery);
      Visit(t);
    }
  }
  if (deliveries > 0) {
    std::vector<TSettled> found;
    const TFunctionContext::TVisit each = [&](std::int32_t, std::string_view data) {
      if (!IsActiveRecord(data) || data.size() < sizeof(TLeveringRecord)) return true;
      const auto l = RecordAs<TLeveringRecord>(data);
      const std::int32_t day = DayOf(l.LeveringsDato);
      if (l.AvregningFp <= 0 || !l.HjemmePakket || l.Vraket || l.MedlemFp <= 0) return true;
      if (day < f.FirstDay || day > f.LastDay) return true;
      if (f.Producer > 0 && l.MedlemFp != f.Producer) return true;
      TSettled t;
      t.MemberFp = l.MedlemFp;
      t.Main = TrimText(l.Hovedgruppe.get());
      t.Sub = TrimText(l.Undergruppe.get());
      t.SalesOrg = TrimText(l.SalgsOrg.get());
      t.Kg = l.KgVegd > 0 ? l.KgVegd : l.KgEstimert;
      t.Kl1Kg = t.Kg;
      t.Kr = l.BelopAvregnet;
      t.Eco = l.Okologisk != 0;
      t.Gln = l.PakkeriGLN;
      t.PackingHouse = TrimText(l.PakkeriNavn.get());
      found.push_back(t);
      return true;
    };
    if (f.Producer > 0)
      c.ForEachRecordWhere(deliveries, table_index::DeliveryMember, TIndexRange::Equal(f.Producer),
                           each);
    else
      c.ForEachRecordWhere(deliveries, table_index::DeliveryDate,
                           TIndexRange::Between(f.FirstDay, f.LastDay + 1.0 - 1e-9), each);
    for (const TSettled& t : found) Visit(t);
  }
}

// The members' figures the lines show, read once per request.
struct TReportMember {
  bool Found = false;
  std::int32_t Number = 0;
  std::string Name;  // last name, first name
  std::string OrgNo, ProducerNo;
};
class TReportMembers {
 public:
  explicit TReportMembers(TFunctionContext& c) : c_(c), table_(c.TableNumber("Medlem")) {}
  const TReportMember& Of(std::int32_t Fp) {
    const auto seen = seen_.find(Fp);
    if (seen != seen_.end()) return seen->second;
    TReportMember m;
    std::string data;
    if (table_ > 0 && Fp > 0 && c_.ReadRecord(table_, Fp, data) && IsActiveRecord(data) &&
        data.size() >= sizeof(TMedlemRecord)) {
      const auto r = RecordAs<TMedlemRecord>(data);
      m.Found = true;
      m.Number = r.MedlemsNr;
      m.Name = TrimText(TrimText(r.EtterNavn.get()) + " " + TrimText(r.ForNavn.get()));
      m.OrgNo = TrimText(r.OrgNr.get());
      m.ProducerNo = TrimText(r.ProdusentNr.get());
    }
    return seen_.emplace(Fp, m).first->second;
  }

 private:
  TFunctionContext& c_;
  std::int32_t table_;
  std::map<std::int32_t, TReportMember> seen_;
};

// The producer a list keeps to: the request's (0: all) for an office
// login; a grower's own member whatever the request names; -1 for a login
// that owns no member's lines.
std::int32_t ReportProducer(TFunctionContext& c, std::int32_t Asked) {
  const std::int32_t own = ListOwnMember(c);
  if (own < 0) return -1;
  if (own > 0) return own;
  return std::max(Asked, 0);
}

// 1 January and 31 December of a year; false outside the years a date
// can hold.
bool YearDays(std::int32_t Year, std::int32_t& First, std::int32_t& Last) {
  if (Year < 1900 || Year > 9999) return false;
  First = static_cast<std::int32_t>(EncodeDateValue(Year, 1, 1));
  Last = static_cast<std::int32_t>(EncodeDateValue(Year, 12, 31));
  return true;
}

std::string Digits(const std::string& Text) {
  std::string out;
  for (char ch : Text)
    if (ch >= '0' && ch <= '9') out += ch;
  return out;
}

std::string ZeroPadded(std::int64_t Value, std::size_t Width) {
  std::string text = std::to_string(Value);
  if (text.size() < Width) text.insert(0, Width - text.size(), '0');
  return text;
}

// The producer's line of the subsidy file: the national producer number
// (10 digits), the year, the main group (13 characters), the kg (8 digits
// at 28-35) and the member number (6 digits). Empty, with Error saying
// why, when the line cannot be made.
std::string SubsidyLine(TFunctionContext& c, const TReportMember& m, std::int32_t Year,
                        const std::string& Main, double Kg, std::string& Error) {
  const std::string producer = Digits(m.ProducerNo);
  const std::int64_t kg = std::llround(std::max(Kg, 0.0));
  if (producer.empty() || producer.size() > 10) {
    Error = c.Lan("¦Mangler produsentnummer¦Producer number missing¦Manglar produsentnummer¦¦");
    return {};
  }
  if (kg > 99999999) {
    Error = c.Lan("¦Kg har fleire enn 8 siffer¦Kg has more than 8 digits¦Kg har fleire enn 8 siffer¦¦");
    return {};
  }
  std::string main = UpperText(Main);
  if (Utf8Length(main) > 13) main = Utf8Left(main, 13);
  main += std::string(13 - Utf8Length(main), ' ');
  return ZeroPadded(std::stoll(producer), 10) + ZeroPadded(Year, 4) + main + ZeroPadded(kg, 8) +
         ZeroPadded(std::max(m.Number, 0) % 1000000, 6);
}

// ---- 1011: class-1 kg per producer ---------------------------------------------------

bool Class1List(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  List.Columns = {Column('J', 6, "¦Nr¦No¦Nr¦¦"), Column('A', 30, "¦Navn¦Name¦Namn¦¦"),
                  Column('A', 12, "¦Produsentnr¦Producer no¦Produsentnr¦¦"),
                  Column('A', 14, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦"),
                  Column('I', 10, "¦Kg Kl1¦Kg Cl1¦Kg Kl1¦¦"),
                  Column('A', 41, "¦Eksportlinje¦Export line¦Eksportlinje¦¦"),
                  Column('A', 12, "¦Nøkkel¦Key¦Nøkkel¦¦")};
  TSettledFilter f;
  f.Producer = ReportProducer(c, r.L1);
  if (!YearDays(r.L3, f.FirstDay, f.LastDay)) return true;
  const bool errors = UpperText(TrimText(r.Filter)).find('E') != std::string::npos;
  std::map<std::pair<std::int32_t, std::string>, double> kg;  // member, main group
  std::map<std::pair<std::int32_t, std::string>, std::string> mainText;
  ForEachSettled(c, f, [&](const TSettled& t) {
    if (t.Kl1Kg == 0) return;
    const auto key = std::make_pair(t.MemberFp, CodeKey(t.Main));
    kg[key] += t.Kl1Kg;
    mainText.emplace(key, t.Main);
  });
  TReportMembers members(c);
  for (const auto& [key, sum] : kg) {
    const TReportMember& m = members.Of(key.first);
    if (!m.Found) continue;
    std::string error;
    const std::string line = SubsidyLine(c, m, r.L3, mainText[key], sum, error);
    if (line.empty() && !errors) continue;
    TBuiltListLine out;
    out.Fp = key.first;
    out.Cells = {std::to_string(m.Number), m.Name, m.ProducerNo, mainText[key], FloatText(1, sum),
                 line.empty() ? error : line,
                 m.ProducerNo.empty() ? "#" + std::to_string(m.Number) : m.ProducerNo};
    List.Lines.push_back(std::move(out));
  }
  return true;
}

// ---- 1013: gross value per producer --------------------------------------------------

bool TurnoverList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  List.Columns = {Column('J', 6, "¦Nr¦No¦Nr¦¦"), Column('A', 30, "¦Navn¦Name¦Namn¦¦"),
                  Column('A', 14, "¦Org.nr / Fødselsnr¦Org. / Id. no¦Org.nr / Fødselsnr¦¦"),
                  Column('A', 14, "¦Produkt¦Product¦Produkt¦¦"),
                  Column('I', 12, "¦Kr brutto¦NOK gross¦Kr brutto¦¦"),
                  Column('A', 4, "¦Gyldig¦Valid¦Gyldig¦¦")};
  TSettledFilter f;
  f.Producer = ReportProducer(c, 0);
  if (!YearDays(r.L3, f.FirstDay, f.LastDay)) return true;
  std::map<std::pair<std::int32_t, std::string>, double> kr;
  std::map<std::pair<std::int32_t, std::string>, std::string> mainText;
  ForEachSettled(c, f, [&](const TSettled& t) {
    if (t.Kr == 0) return;
    const auto key = std::make_pair(t.MemberFp, CodeKey(t.Main));
    kr[key] += t.Kr;
    mainText.emplace(key, t.Main);
  });
  TReportMembers members(c);
  for (const auto& [key, sum] : kr) {
    const TReportMember& m = members.Of(key.first);
    if (!m.Found) continue;
    // Valid: an organisation number of 9 or a national identity number of
    // 11 digits, and a positive amount.
    const std::size_t digits = Digits(m.OrgNo).size();
    const bool valid = (digits == 9 || digits == 11) && sum > 0;
    TBuiltListLine out;
    out.Fp = key.first;
    out.Cells = {std::to_string(m.Number), m.Name, m.OrgNo, mainText[key], FloatText(2, sum),
                 valid ? V::TurnoverValidMark : ""};
    List.Lines.push_back(std::move(out));
  }
  return true;
}

// ---- 1024: sub-packers' volumes -------------------------------------------------------

bool SubPackerList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  List.Columns = {Column('A', 13, "GLN"), Column('A', 30, "¦Pakkeri¦Packery¦Pakkeri¦¦"),
                  Column('I', 10, "Kg"), Column('I', 12, "Kr"),
                  Column('I', 10, "¦Kg utan pris¦Kg without price¦Kg utan pris¦¦")};
  const std::vector<std::string> fields = BarFields(r.Filter, 5);
  const std::string main = CodeKey(fields[1]), sub = CodeKey(fields[2]);
  double pricePerKg = 0;
  if (!ParseFloatText(fields[4], pricePerKg) || !std::isfinite(pricePerKg)) pricePerKg = 0;
  TSettledFilter f;
  f.Producer = ReportProducer(c, r.L1);
  f.FirstDay = r.L2;
  f.LastDay = r.L3;
  struct TSum {
    std::string Name;
    double Kg = 0, Kr = 0, PricedKg = 0;
  };
  std::map<std::int64_t, TSum> sums;
  ForEachSettled(c, f, [&](const TSettled& t) {
    if ((!main.empty() && CodeKey(t.Main) != main) || (!sub.empty() && CodeKey(t.Sub) != sub))
      return;
    TSum& s = sums[t.Gln];
    if (s.Name.empty()) s.Name = t.PackingHouse;
    s.Kg += t.Kg;
    if (t.Kr != 0) {
      s.Kr += t.Kr;
    } else {
      // A settled line without an amount: the price per kg asked for.
      s.Kr += t.Kg * pricePerKg;
      s.PricedKg += t.Kg;
    }
  });
  for (const auto& [gln, s] : sums) {
    TBuiltListLine out;
    out.Cells = {gln > 0 ? std::to_string(gln) : std::string(),
                 !s.Name.empty() ? s.Name
                                 : c.Lan("¦Eget pakkeri¦Own packery¦Eige pakkeri¦¦"),
                 FloatText(0, s.Kg), FloatText(2, s.Kr), FloatText(0, s.PricedKg)};
    List.Lines.push_back(std::move(out));
  }
  return true;
}

// ---- 1023: crop result per sub group --------------------------------------------------

bool PerSubGroupList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  List.Columns = {Column('A', 14, "¦Undergruppe¦Sub group¦Undergruppe¦¦"),
                  Column('I', 10, "Kg"), Column('I', 12, "¦Kr utbetalt¦NOK paid¦Kr utbetalt¦¦"),
                  Column('J', 8, "Kr/Kg")};
  const std::vector<std::string> fields = BarFields(r.Filter, 3);
  const std::string flag = UpperText(TrimText(fields[0]));
  const bool ecoOnly = flag == "E", nonEcoOnly = flag == "N";
  const std::string org = CodeKey(fields[1]), main = CodeKey(fields[2]);
  TSettledFilter f;
  f.Producer = ReportProducer(c, r.L1);
  f.FirstDay = r.L2;
  f.LastDay = r.L3;
  struct TSum {
    std::string Name;
    double Kg = 0, Kr = 0;
  };
  std::map<std::string, TSum> sums;
  ForEachSettled(c, f, [&](const TSettled& t) {
    if ((ecoOnly && !t.Eco) || (nonEcoOnly && t.Eco)) return;
    if ((!org.empty() && CodeKey(t.SalesOrg) != org) || (!main.empty() && CodeKey(t.Main) != main))
      return;
    TSum& s = sums[CodeKey(t.Sub)];
    if (s.Name.empty()) s.Name = t.Sub;
    s.Kg += t.Kg;
    s.Kr += t.Kr;
  });
  for (const auto& [key, s] : sums) {
    TBuiltListLine out;
    out.Cells = {s.Name, FloatText(0, s.Kg), FloatText(2, s.Kr),
                 FloatText(2, s.Kg > 0.0001 ? s.Kr / s.Kg : 0.0)};
    List.Lines.push_back(std::move(out));
  }
  return true;
}

}  // namespace standin_settlement_reports

void RegisterSettlementReportFunctions() {
  using namespace standin_settlement_reports;
  // A grower's own login gets these lists too, limited to its own member.
  RegisterListBuilder("Medlem", V::Class1Type, Class1List, TListReach::OwnRecords);
  RegisterListBuilder("Medlem", V::TurnoverType, TurnoverList, TListReach::OwnRecords);
  RegisterListBuilder("Medlem", V::SubPackerType, SubPackerList, TListReach::OwnRecords);
  RegisterListBuilder("Medlem", V::PerSubGroupType, PerSubGroupList, TListReach::OwnRecords);
}
