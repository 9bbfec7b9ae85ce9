// The stand-in server's payment views and settlement marks:
//
// - "Payment" 2005: I1 a payment's record number, I2 1 to count only: I3
//   the deliveries, sortings and pallet lines carrying the payment's mark;
//   with I2 0 their three marks (day, payment, settlement number) are
//   cleared and I3 is the number released. Office logins only.
// - "Payment" lists 1005 (the deduction and addition lines of the period's
//   payments summed per title) and 1006 (the same per producer): filter "|"
//   sales organisation "|" main group "|" area (organisation and area are the
//   member's), L1 to-day, L2 from-day, L3 member (0: all); cancelled
//   payments count nothing; a member's own login sums only its own.
// - "Medlem" list 1015: filter sales organisation "|" main group "|" sub
//   group, L1 to-day, L2 from-day, L3 member (0: all): per member the kg and
//   kroner of the period's home-packed deliveries and sortings, priced by the
//   fruit out-prices, and the deductions and additions of the active
//   definitions (percent and per-kg ones); a member's own login sees only its
//   own line.
// - "Levering" 2028: I1 a payment's record number, I2 the home-packed value
//   and I3 the home-packed share of the deductions (both in øre), S1 the
//   main group: the home-packed deliveries carrying the payment's mark share
//   both by their kg; I1 the number of deliveries updated.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "records/members/MedlemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/products/FruktUtPrisRecord.h"
#include "records/settlement/PakkeTrekkRecord.h"
#include "records/settlement/PaymentRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/Rights.h"
#include "standin/TableCatalog.h"

namespace standin_paylist {

constexpr std::int16_t kMemberSettlementView = 1015;

template <class T>
bool PayListAt(std::string_view Bytes, T& Out) {
  if (Bytes.size() < sizeof Out) return false;
  std::memcpy(static_cast<void*>(&Out), Bytes.data(), sizeof Out);
  return true;
}

template <class T>
std::string PayListBytes(const T& R, std::string_view Original) {
  std::string out(Original);
  if (out.size() < sizeof R) out.resize(sizeof R);
  std::memcpy(out.data(), &R, sizeof R);
  return out;
}

bool PayListActive(std::string_view Bytes) {
  TRecordHeader h;
  return PayListAt(Bytes, h) && (h.Flags & kFlagActive) != 0;
}

std::int32_t PayListDay(double DateTime) {
  return static_cast<std::int32_t>(std::floor(DateTime));
}

bool PayListInPeriod(std::int32_t Day, std::int32_t From, std::int32_t To) {
  return (From <= 0 || Day >= From) && (To <= 0 || Day <= To);
}

TViewField PayListColumn(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

std::string PayListMoney(double V) { return FloatText(2, V); }

// ---- 2005: the settlement marks of a payment --------------------------------------

std::int32_t SettlementMarks(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t payment = q.I1;
  const bool countOnly = q.I2 != 0;
  if (IsOwnMemberLogin(c) || !c.Rights().Office()) return q.Refuse(c.Denied(c.Rights().Level));
  if (payment <= 0)
    return q.Refuse(c.Lan("¦Finner ikke betalingen¦Payment not found¦Finn ikkje betalinga¦¦"));
  std::int32_t n = 0;
  // Each table: the records carrying the mark, released unless counting.
  auto visit = [&](const char* Table, auto Release) {
    const std::int32_t table = c.TableNumber(Table);
    if (table <= 0) return;
    std::vector<std::pair<std::int32_t, std::string>> hits;
    c.ForEachRecord(table, [&](std::int32_t fp, std::string_view bytes) {
      if (!PayListActive(bytes)) return true;
      std::string copy(bytes);
      if (Release(copy, false)) hits.emplace_back(fp, std::move(copy));
      return true;
    });
    for (auto& [fp, bytes] : hits) {
      if (countOnly) {
        ++n;
        continue;
      }
      Release(bytes, true);
      if (c.StoreRecord(table, fp, bytes) == fp) ++n;
    }
  };
  visit("Levering", [payment](std::string& b, bool clear) {
    TLeveringRecord l;
    if (!PayListAt(b, l) || l.AvregningFp != payment) return false;
    if (clear) {
      l.AvregnetDato = 0;
      l.AvregningFp = 0;
      l.AvregningNr = 0;
      l.AvregnetMerke2141 = 0;
      b = PayListBytes(l, b);
    }
    return true;
  });
  visit("Sortering", [payment](std::string& b, bool clear) {
    TSorteringRecord s;
    if (!PayListAt(b, s) || s.AvrekningBetaling != payment) return false;
    if (clear) {
      s.AvrekningDato = 0;
      s.AvrekningBetaling = 0;
      s.AvrekningNr = 0;
      b = PayListBytes(s, b);
    }
    return true;
  });
  visit("PalleItem", [payment](std::string& b, bool clear) {
    TPalleItemRecord p;
    if (!PayListAt(b, p) || p.AvregnNr != payment) return false;
    if (clear) {
      p.AvregnNr = 0;
      p.AvregnRef = 0;
      p.AvregnDato = 0;
      b = PayListBytes(p, b);
    }
    return true;
  });
  if (!countOnly)
    c.Log("Payment " + std::to_string(payment) + ": " + std::to_string(n) + " records released");
  q.I3 = n;
  q.S1.clear();
  return 1;
}

// ---- 2028: the home-packed value and share on the deliveries ---------------------

std::int32_t DeliveryPaymentShare(TFunctionContext& c, TQueryCall& q) {
  if (IsOwnMemberLogin(c) || !c.Rights().Office()) return q.Refuse(c.Denied(c.Rights().Level));
  const std::int32_t payment = q.I1;
  if (payment <= 0)
    return q.Refuse(c.Lan("¦Finner ikke betalingen¦Payment not found¦Finn ikkje betalinga¦¦"));
  const double value = q.I2 / 100.0, share = q.I3 / 100.0;
  const std::string group = CodeKey(Utf8Left(q.S1, 30));
  const std::int32_t table = c.TableNumber("Levering");
  struct THit {
    std::int32_t Fp;
    std::string Bytes;
    double Kg;
  };
  std::vector<THit> hits;
  double totalKg = 0;
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view bytes) {
    TLeveringRecord l;
    if (!PayListActive(bytes) || !PayListAt(bytes, l)) return true;
    if (l.AvregningFp != payment || !l.HjemmePakket) return true;
    if (!group.empty() && CodeKey(l.Hovedgruppe.get()) != group) return true;
    const double kg = std::max(0.0, l.KgVegd > 0 ? l.KgVegd : l.KgEstimert);
    hits.push_back({fp, std::string(bytes), kg});
    totalKg += kg;
    return true;
  });
  std::int32_t n = 0;
  for (const THit& h : hits) {
    const double part = totalKg > 0 ? h.Kg / totalKg : 1.0 / static_cast<double>(hits.size());
    TLeveringRecord l;
    PayListAt(h.Bytes, l);
    l.BelopAvregnet = std::round(value * part * 100.0) / 100.0;
    l.Trekk = std::round(share * part * 100.0) / 100.0;
    if (c.StoreRecord(table, h.Fp, PayListBytes(l, h.Bytes)) == h.Fp) ++n;
  }
  q.I1 = n;
  q.S1.clear();
  return 1;
}

// ---- members ------------------------------------------------------------------------

struct TPayListMember {
  std::int32_t Fp = 0;
  TMedlemRecord M{};
};

std::map<std::int32_t, TPayListMember> PayListMembers(TFunctionContext& c) {
  std::map<std::int32_t, TPayListMember> out;
  c.ForEachRecord(c.TableNumber("Medlem"), [&](std::int32_t fp, std::string_view bytes) {
    TPayListMember m;
    m.Fp = fp;
    if (PayListActive(bytes) && PayListAt(bytes, m.M)) out[fp] = m;
    return true;
  });
  return out;
}

std::string PayListName(const TMedlemRecord& M) {
  return TrimText(TrimText(M.EtterNavn.get()) + " " + TrimText(M.ForNavn.get()));
}

// ---- 1005 and 1006: the deduction sums of the payments -----------------------------

struct TTrekkSum {
  double Base = 0, Amount = 0, Vat = 0;
  std::string Type;
};

bool TrekkSums(TFunctionContext& c, const TListRequest& r, TBuiltList& List, bool PerProducer) {
  const std::vector<std::string> f = BarFields(r.Filter, 4);
  const std::string org = CodeKey(f[1]), group = CodeKey(f[2]), area = CodeKey(f[3]);
  const bool own = IsOwnMemberLogin(c);
  const std::int32_t ownFp = c.Rights().Member;
  const std::map<std::int32_t, TPayListMember> members = PayListMembers(c);
  // Keyed by (member, title) or (0, title).
  std::map<std::tuple<std::int32_t, std::string>, TTrekkSum> sums;
  const std::int32_t table = c.TableNumber("Payment");
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view bytes) {
    TPaymentRecord p;
    if (!PayListActive(bytes) || !PayListAt(bytes, p) || p.Kansellert) return true;
    if (!c.MayRead(table, fp, bytes)) return true;
    if (own && (ownFp <= 0 || p.MedlemFp != ownFp)) return true;
    if (!PayListInPeriod(p.Dato, r.L2, r.L1)) return true;
    if (r.L3 > 0 && p.MedlemFp != r.L3) return true;
    if (!group.empty() && CodeKey(p.HovedGruppe.get()) != group) return true;
    if (!org.empty() || !area.empty()) {
      const auto m = members.find(p.MedlemFp);
      if (m == members.end()) return true;
      if (!org.empty() && CodeKey(m->second.M.SalgsOrg.get()) != org) return true;
      if (!area.empty() && CodeKey(m->second.M.Omraade.get()) != area) return true;
    }
    for (const TPaymentTrekkLine& t : p.TrekkLinjer) {
      if (t.TrekkId <= 0) continue;
      TTrekkSum& s = sums[{PerProducer ? p.MedlemFp : 0, TrimText(t.Tittel.get())}];
      s.Type = t.TrekkType == 1 ? "prKg" : "%";
      s.Base += t.TrekkType == 1 ? t.GrunnlagKg : t.GrunnlagKr;
      s.Amount += t.Beloep;
      s.Vat += t.Beloep * t.MvaProsent / 100.0;
    }
    return true;
  });
  if (PerProducer)
    List.Columns = {PayListColumn('J', 6, "¦Medl.Nr¦Memb.No¦Medl.Nr¦¦"),
                    PayListColumn('A', 25, "¦Navn¦Name¦Namn¦¦")};
  for (const TViewField& col :
       {PayListColumn('A', 20, "¦Trekk¦Cost¦Trekk¦¦"), PayListColumn('A', 6, "Type"),
        PayListColumn('J', 12, "¦Grunnlag¦Base¦Grunnlag¦¦"), PayListColumn('I', 12, "¦Beløp¦Amount¦Beløp¦¦"),
        PayListColumn('I', 10, "¦Mva¦VAT¦Mva¦¦"), PayListColumn('I', 12, "Sum")})
    List.Columns.push_back(col);
  for (const auto& [key, s] : sums) {
    TBuiltListLine line;
    const std::int32_t memberFp = std::get<0>(key);
    line.Fp = memberFp;
    if (PerProducer) {
      const auto m = members.find(memberFp);
      line.Cells.push_back(m != members.end() ? std::to_string(m->second.M.MedlemsNr) : "");
      line.Cells.push_back(m != members.end() ? PayListName(m->second.M) : "");
    }
    for (const std::string& cell :
         {std::get<1>(key), s.Type, FloatText(0, s.Base), PayListMoney(s.Amount),
          PayListMoney(s.Vat), PayListMoney(s.Amount + s.Vat)})
      line.Cells.push_back(cell);
    List.Lines.push_back(std::move(line));
  }
  return true;
}

bool TrekkTotalList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  return TrekkSums(c, r, List, false);
}
bool TrekkPerProducerList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  return TrekkSums(c, r, List, true);
}

// ---- Medlem 1015: the computed settlement of a period ------------------------------

struct TPayListPrice {
  std::int32_t Fp;
  TFruktUtPrisRecord R;
};

// The out-price of a day: the newest valid price of the main group, one of
// the sub group before one of the whole main group; 0 when none.
double PayListPriceOf(const std::vector<TPayListPrice>& Prices, std::int32_t Day,
                      const std::string& Org, const std::string& Main, const std::string& Sub) {
  const TPayListPrice* best = nullptr;
  bool bestSub = false;
  for (const TPayListPrice& p : Prices) {
    if (CodeKey(p.R.Hovedgruppe.get()) != Main) continue;
    const std::string rOrg = CodeKey(p.R.SalgsOrg.get()), rSub = CodeKey(p.R.Undergruppe.get());
    if (!rOrg.empty() && rOrg != Org) continue;
    if (!rSub.empty() && rSub != Sub) continue;
    if (p.R.DatoFra > Day || (p.R.DatoTil != 0 && p.R.DatoTil < Day)) continue;
    const bool ofSub = !rSub.empty();
    if (!best || (ofSub && !bestSub) ||
        (ofSub == bestSub &&
         (p.R.DatoFra > best->R.DatoFra || (p.R.DatoFra == best->R.DatoFra && p.Fp > best->Fp)))) {
      best = &p;
      bestSub = ofSub;
    }
  }
  return best ? best->R.Grunnpris : 0.0;
}

struct TPayListCalc {
  double KgHome = 0, KrHome = 0, KgSorted = 0, KrSorted = 0, Trekk = 0, Tillegg = 0;
};

// The deductions (negative: additions) of one lot of fruit.
void PayListApplyDefinitions(const std::vector<TPakkeTrekkRecord>& Defs, bool Home,
                             const std::string& Org, const std::string& Main,
                             const std::string& Sub, double Kg, double Kr, TPayListCalc& Out) {
  for (const TPakkeTrekkRecord& d : Defs) {
    if (Home ? !d.Heimepakka : !d.Sortert) continue;
    const std::string dOrg = CodeKey(d.SalgOrg.get()), dMain = CodeKey(d.HovedGruppe.get()),
                      dSub = CodeKey(d.UnderGruppe.get());
    if ((!dOrg.empty() && dOrg != Org) || (!dMain.empty() && dMain != Main) ||
        (!dSub.empty() && dSub != Sub))
      continue;
    double amount = 0;
    if (d.TrekkType == PakkeTrekkProsent)
      amount = Kr * d.Sats / 100.0;
    else if (d.TrekkType == PakkeTrekkPrKg)
      amount = Kg * d.Sats;
    else
      continue;  // per sub-unit and per percent difference need the settlement itself
    (d.Tillegg ? Out.Tillegg : Out.Trekk) += amount;
  }
}

bool MemberSettlementList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  if (r.ViewType != kMemberSettlementView) return false;
  const std::vector<std::string> f = BarFields(r.Filter, 3);
  const std::string org = CodeKey(f[0]), main = CodeKey(f[1]), sub = CodeKey(f[2]);
  std::int32_t onlyMember = r.L3 > 0 ? r.L3 : 0;
  if (IsOwnMemberLogin(c)) onlyMember = c.Rights().Member > 0 ? c.Rights().Member : -1;
  const std::map<std::int32_t, TPayListMember> members = PayListMembers(c);
  std::map<std::int32_t, std::int32_t> fpOfNumber;
  for (const auto& [fp, m] : members)
    if (m.M.MedlemsNr > 0) fpOfNumber.emplace(m.M.MedlemsNr, fp);

  std::vector<TPayListPrice> prices;
  c.ForEachRecord(c.TableNumber("FruktUtPris"), [&](std::int32_t fp, std::string_view bytes) {
    TPayListPrice p{fp, {}};
    if (PayListActive(bytes) && PayListAt(bytes, p.R)) prices.push_back(p);
    return true;
  });
  std::vector<TPakkeTrekkRecord> defs;
  c.ForEachRecord(c.TableNumber("PakkeTrekk"), [&](std::int32_t, std::string_view bytes) {
    TPakkeTrekkRecord d;
    if (PayListActive(bytes) && PayListAt(bytes, d) && !d.Deaktivert) defs.push_back(d);
    return true;
  });
  auto matches = [&](const std::string& Org, const std::string& Main, const std::string& Sub) {
    return (org.empty() || Org == org) && (main.empty() || Main == main) &&
           (sub.empty() || Sub == sub);
  };
  std::map<std::int32_t, TPayListCalc> calc;
  c.ForEachRecord(c.TableNumber("Levering"), [&](std::int32_t, std::string_view bytes) {
    TLeveringRecord l;
    if (!PayListActive(bytes) || !PayListAt(bytes, l) || !l.HjemmePakket) return true;
    const std::int32_t day = PayListDay(l.LeveringsDato);
    if (!PayListInPeriod(day, r.L2, r.L1) || l.MedlemFp <= 0) return true;
    if (onlyMember != 0 && l.MedlemFp != onlyMember) return true;
    const std::string o = CodeKey(l.SalgsOrg.get()), m = CodeKey(l.Hovedgruppe.get()),
                      s = CodeKey(l.Undergruppe.get());
    if (!matches(o, m, s)) return true;
    const double kg = std::max(0.0, l.KgVegd > 0 ? l.KgVegd : l.KgEstimert);
    const double kr = kg * PayListPriceOf(prices, day, o, m, s);
    TPayListCalc& t = calc[l.MedlemFp];
    t.KgHome += kg;
    t.KrHome += kr;
    PayListApplyDefinitions(defs, true, o, m, s, kg, kr, t);
    return true;
  });
  c.ForEachRecord(c.TableNumber("Sortering"), [&](std::int32_t, std::string_view bytes) {
    TSorteringRecord so;
    if (!PayListActive(bytes) || !PayListAt(bytes, so)) return true;
    if (!PayListInPeriod(so.Dato, r.L2, r.L1)) return true;
    const auto member = fpOfNumber.find(so.MedlemsNr);
    if (member == fpOfNumber.end()) return true;
    if (onlyMember != 0 && member->second != onlyMember) return true;
    const std::string o = CodeKey(so.SalgsOrg.get()), m = CodeKey(so.Hovedgruppe.get()),
                      s = CodeKey(so.Undergruppe.get());
    if (!matches(o, m, s)) return true;
    // The discarded fruit is weighed but not paid.
    const double kg = std::max(0.0, so.KgSortert);
    const double paid = std::max(0.0, so.KgSortert - so.KgUtkast);
    const double kr = paid * PayListPriceOf(prices, so.Dato, o, m, s);
    TPayListCalc& t = calc[member->second];
    t.KgSorted += kg;
    t.KrSorted += kr;
    PayListApplyDefinitions(defs, false, o, m, s, paid, kr, t);
    return true;
  });
  List.Columns = {
      PayListColumn('J', 6, "¦Medl.Nr¦Memb.No¦Medl.Nr¦¦"),
      PayListColumn('A', 25, "¦Navn¦Name¦Namn¦¦"),
      PayListColumn('I', 10, "¦Kg heimepakka¦Kg home packed¦Kg heimepakka¦¦"),
      PayListColumn('I', 10, "¦Kr heimepakka¦Kr home packed¦Kr heimepakka¦¦"),
      PayListColumn('I', 10, "¦Kg sortert¦Kg sorted¦Kg sortert¦¦"),
      PayListColumn('I', 10, "¦Kr sortert¦Kr sorted¦Kr sortert¦¦"),
      PayListColumn('I', 10, "¦Trekk¦Cost¦Trekk¦¦"),
      PayListColumn('I', 10, "¦Tillegg¦Additions¦Tillegg¦¦"),
      PayListColumn('I', 12, "Sum"),
  };
  for (const auto& [fp, t] : calc) {
    const auto m = members.find(fp);
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {m != members.end() ? std::to_string(m->second.M.MedlemsNr) : "",
                  m != members.end() ? PayListName(m->second.M) : "",
                  FloatText(0, t.KgHome),
                  PayListMoney(t.KrHome),
                  FloatText(0, t.KgSorted),
                  PayListMoney(t.KrSorted),
                  PayListMoney(t.Trekk),
                  PayListMoney(t.Tillegg),
                  PayListMoney(t.KrHome + t.KrSorted - t.Trekk + t.Tillegg)};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

}  // namespace standin_paylist

void RegisterPaymentListFunctions() {
  using namespace standin_paylist;
  RegisterQueryFunction("Payment", PaymentFn::SettlementMarks, SettlementMarks);
  RegisterQueryFunction("Levering", LeveringFn::PaymentShare, DeliveryPaymentShare);
  // Each keeps a member's own login to its own member's figures.
  RegisterListBuilder("Payment", PaymentView::TrekkTotal, TrekkTotalList, TListReach::OwnRecords);
  RegisterListBuilder("Payment", PaymentView::TrekkPerProducer, TrekkPerProducerList,
                      TListReach::OwnRecords);
  RegisterListBuilder("Medlem", kMemberSettlementView, MemberSettlementList, TListReach::OwnRecords);
}
