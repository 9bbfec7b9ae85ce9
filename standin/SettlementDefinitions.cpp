// The deductions and additions a member's settlement takes from the active
// definitions of table "PakkeTrekk", level by level. The deductions of one
// level are computed and subtracted, and the new gross amount is the base of
// the next level; level 9 takes the main total as its base.
//
// A definition applies to the entries of the result lines its restrictions
// let through (sorted or home-packed, sub group, unit, sales organisation,
// ecological or conventional, packing house, sorting classes, price group;
// the member's area and the settlement without base price for the whole
// definition). Its amount by type:
//   0 "%"               the rate in percent of the running base, scaled to
//                       the share of the delivered value it applies to;
//   1 "Pr/Kg"           the rate per kg of those entries;
//   2 "Pr/Underenhet"   the rate per sub-unit: the consumer packs the fruit
//                       was packed in (the finished items of a sorting, the
//                       items of a home-packed delivery or a pallet line
//                       times the item's sub-units), else the crates;
//   3 "Pr/ProsentDiff"  the rate per kg and per percentage point the sorting
//                       result lies below the definition's limit (above it
//                       for an addition; limit 100 resp. 0 when none is
//                       given); entries without a sorting result count none.
// The special deductions on deliveries take the rate per kg delivered gross,
// per crate delivered, or per delivery, over the deliveries the lines own,
// restricted to those the grower brought in himself, or not, when asked.
// On waybills a definition may ask that the sales organisation be the
// waybill receiver's: its own when it names one, else the line's.
// The two conditions: a sorting result below the limit (above it for an
// addition) lets through only such lines; a gross value below the limit
// applies the definition only when the member's delivered value is below it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "records/settlement/AvreknRecords.h"
#include "records/settlement/PakkeTrekkRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/SettlementRunParts.h"

namespace standin_avrrun {

namespace {

double AvrDefRound2(double v) { return std::round(v * 100.0) / 100.0; }

enum class TAvrDefSpecial { None, KgBrutto, Kasser, Leveringer };

TAvrDefSpecial AvrDefSpecialOf(const TPakkeTrekkRecord& R) {
  if (R.LevKg) return TAvrDefSpecial::KgBrutto;
  if (R.LevKasser) return TAvrDefSpecial::Kasser;
  if (R.AntLeveringer) return TAvrDefSpecial::Leveringer;
  return TAvrDefSpecial::None;
}

// Whether a restriction code (blank: none) lets a line's code through.
bool AvrDefCodeFits(const ShortStr<30>& Restriction, const std::string& Key) {
  const std::string r = CodeKey(Restriction.get());
  return r.empty() || r == Key;
}

bool AvrDefLineFits(const TPakkeTrekkRecord& R, const TAvrFakta& L) {
  const bool both = !R.Sortert && !R.Heimepakka;
  if (!both && !(L.Heimepakka ? R.Heimepakka : R.Sortert)) return false;
  if (!AvrDefCodeFits(R.UnderGruppe, L.UnderGruppe)) return false;
  if (!AvrDefCodeFits(R.Enhet, L.Enhet)) return false;
  if (R.SalgsOrgIsFraktbrevMottaker && L.Kind == AvreknLinjeKind::PalleLinje) {
    // Settled on waybills: the receiver's sales organisation counts; a line
    // not on a waybill does not take the definition.
    if (!L.PaaFraktbrev) return false;
    const std::string r = CodeKey(R.SalgOrg.get());
    if (L.KundeSalgOrg != (r.empty() ? L.SalgOrg : r)) return false;
  } else if (!AvrDefCodeFits(R.SalgOrg, L.SalgOrg)) {
    return false;
  }
  if (R.AppliesTo == PakkeTrekkEcoOnly && !L.Okologisk) return false;
  if (R.AppliesTo == PakkeTrekkConventionalOnly && L.Okologisk) return false;
  // A line of an unknown packing house (0) is taken as the own one.
  if (R.PakkeriGLN > 0 && L.PakkeriGLN > 0 && R.PakkeriGLN != L.PakkeriGLN) return false;
  if (R.SortLessThanOn) {
    if (L.SortProsent < 0) return false;
    if (R.Tillegg ? !(L.SortProsent > R.SortLessThan) : !(L.SortProsent < R.SortLessThan))
      return false;
  }
  return true;
}

bool AvrDefPostFits(const TPakkeTrekkRecord& R, const TAvrPost& E) {
  bool anyClass = false;
  for (std::uint8_t k : R.Klasse) anyClass = anyClass || k;
  if (anyClass && (E.Klasse < 1 || E.Klasse > PakkeTrekkClasses || !R.Klasse[E.Klasse - 1]))
    return false;
  if (R.PrisGruppeFp > 0 && E.PrisGruppeFp != R.PrisGruppeFp) return false;
  return true;
}

// The percentage points a sorting result counts for a type 3 definition.
double AvrDefPercentDiff(const TPakkeTrekkRecord& R, double Prosent) {
  if (Prosent < 0) return 0;
  if (R.Tillegg) return std::max(0.0, Prosent - std::max(0.0, R.SortLessThan));
  const double limit = R.SortLessThan > 0 ? R.SortLessThan : 100.0;
  return std::max(0.0, limit - Prosent);
}

// What the fruit a definition applies to amounts to.
struct TAvrDefBase {
  double Kg = 0, Kr = 0, Units = 0, KgPoeng = 0;
  double KgBrutto = 0, Kasser = 0, Leveringer = 0;
};

TAvrDefBase AvrDefBaseOf(const TPakkeTrekkRecord& R, const TAvrFaktaListe& F) {
  TAvrDefBase b;
  const TAvrDefSpecial special = AvrDefSpecialOf(R);
  for (const TAvrFakta& l : F.Linjer) {
    if (!AvrDefLineFits(R, l)) continue;
    if (special != TAvrDefSpecial::None) {
      for (const TAvrLeveringFakta& d : l.Leveringer) {
        if (R.OnlyProdusentLevert && !d.LevertSelv) continue;
        if (R.OnlyProdusentNotLevert && d.LevertSelv) continue;
        b.KgBrutto += d.KgBrutto;
        b.Kasser += d.Kasser;
        b.Leveringer += 1;
      }
      continue;
    }
    const double diff = AvrDefPercentDiff(R, l.SortProsent);
    for (const TAvrPost& e : l.Poster) {
      if (!AvrDefPostFits(R, e)) continue;
      b.Kg += e.Kg;
      b.Kr += e.Kr;
      b.Units += e.Units;
      b.KgPoeng += e.Kg * diff;
    }
  }
  return b;
}

}  // namespace

void AvrDefinitionLines(TFunctionContext& C, const TAvreknParam& P, const TAvrFaktaListe& F,
                        std::vector<TAvreknTrekk>& Out) {
  const std::string main = CodeKey(P.HovedGruppe.get());
  const bool withBasePrice = P.AKontoKrPrKg <= 0 && P.PrisDeler[AvreknPrisDel::GrunnPris] != 0;
  std::vector<std::pair<std::int32_t, TPakkeTrekkRecord>> defs;
  C.ForEachRecord(C.TableNumber("PakkeTrekk"), [&](std::int32_t fp, std::string_view bytes) {
    if (bytes.size() < sizeof(TPakkeTrekkRecord) || !IsActiveRecord(bytes)) return true;
    TPakkeTrekkRecord r;
    std::memcpy(static_cast<void*>(&r), bytes.data(), sizeof r);
    if (r.Deaktivert || r.TrekkType > PakkeTrekkPrProsentDiff) return true;
    if (!AvrDefCodeFits(r.HovedGruppe, main)) return true;
    if (!AvrDefCodeFits(r.Area, F.MedlemArea)) return true;
    if (r.BareForAvrekningUtenGrunnPris && withBasePrice) return true;
    defs.push_back({fp, r});
    return true;
  });
  std::stable_sort(defs.begin(), defs.end(), [](const auto& a, const auto& b) {
    return a.second.TrekkLevel < b.second.TrekkLevel;
  });
  double delivered = 0;
  for (const TAvrFakta& l : F.Linjer)
    for (const TAvrPost& e : l.Poster) delivered += e.Kr;
  double basis = delivered, levelSum = 0;
  std::int32_t level = -1;
  bool first = true, newBasis = false;
  for (const auto& [fp, r] : defs) {
    // A level's first line that is printed starts its basis.
    if (r.TrekkLevel != level) {
      basis += levelSum;
      levelSum = 0;
      level = r.TrekkLevel;
      newBasis = true;
    }
    // The gross-value condition looks at the member's delivered value.
    if (r.LessVolumeOn && !(delivered < static_cast<double>(r.LessVolume))) continue;
    const TAvrDefBase b = AvrDefBaseOf(r, F);
    const TAvrDefSpecial special = AvrDefSpecialOf(r);
    const std::uint8_t type =
        special != TAvrDefSpecial::None ? std::uint8_t{PakkeTrekkPrKg} : r.TrekkType;
    double base = 0, quantity = 0;  // base: kroner (percent); quantity: what the rate is per
    std::string typeText, unitText, basisText;
    switch (special) {
      case TAvrDefSpecial::KgBrutto:
        quantity = b.KgBrutto;
        typeText = "Kg levert brutto";
        unitText = "kr/kg";
        basisText = FloatText(1, quantity) + " kg";
        break;
      case TAvrDefSpecial::Kasser:
        quantity = b.Kasser;
        typeText = "Kasser levert";
        unitText = "kr/kasse";
        basisText = FloatText(0, quantity) + " kasser";
        break;
      case TAvrDefSpecial::Leveringer:
        quantity = b.Leveringer;
        typeText = "Antall leveringer";
        unitText = "kr/lev";
        basisText = FloatText(0, quantity) + " lev";
        break;
      case TAvrDefSpecial::None:
        if (type == PakkeTrekkProsent) {
          // A later level works on the running basis, scaled to the part of
          // the fruit the definition applies to.
          base = r.TrekkLevel >= PakkeTrekkMaxLevel
                     ? basis
                     : (delivered > 0 ? basis * b.Kr / delivered : 0.0);
          typeText = "%";
          unitText = "%";
          basisText = FloatText(2, base);
        } else if (type == PakkeTrekkPrKg) {
          quantity = b.Kg;
          typeText = "Pr/Kg";
          unitText = "kr/kg";
          basisText = FloatText(1, quantity) + " kg";
        } else if (type == PakkeTrekkPrUnderenhet) {
          quantity = b.Units;
          typeText = "Pr/Underenhet";
          unitText = "kr/stk";
          basisText = FloatText(0, quantity) + " stk";
        } else {
          quantity = b.KgPoeng;
          typeText = "Pr/ProsentDiff";
          unitText = "kr/kg/%";
          basisText = FloatText(1, b.Kg) + " kg";
        }
        break;
    }
    double amount = type == PakkeTrekkProsent && special == TAvrDefSpecial::None
                        ? base * r.Sats / 100.0
                        : quantity * r.Sats;
    amount = AvrDefRound2(r.Tillegg ? amount : -amount);
    if (std::fabs(amount) < 0.005) continue;
    TAvreknTrekk t;
    std::memset(static_cast<void*>(&t), 0, sizeof t);
    t.TrekkId = fp;
    t.Navn.set(r.Tittel.get());
    t.TypeTekst.set(typeText);
    t.EnhetTekst.set(unitText);
    t.NyttGrunnlag = newBasis ? 1 : 0;
    t.GrunnlagKind = first ? 1 : (r.TrekkLevel >= PakkeTrekkMaxLevel ? 9 : 2);
    t.TrekkType = type;
    t.GrunnlagKr = AvrDefRound2(basis);
    t.Sats = r.Sats;
    t.Beloep = amount;
    t.MvaProsent = r.MVA;
    t.Mva = AvrDefRound2(amount * r.MVA / 100.0);
    t.GrunnlagTekst.set(basisText);
    t.MvaKode.set(r.MVAKode.get());
    t.Konto.set(r.Konto.get());
    // The base the rate multiplies: kroner for a percent line, kg for a
    // per-kg line (the export reads it there), the counted quantity else.
    if (type == PakkeTrekkProsent) {
      t.BaseKr = base;
      t.BaseKg = b.Kg;
    } else if (type == PakkeTrekkPrKg) {
      t.BaseKr = b.Kr;
      t.BaseKg = quantity;
    } else {
      t.BaseKr = quantity;
      t.BaseKg = b.Kg;
    }
    t.Tillegg = r.Tillegg ? 1 : 0;
    Out.push_back(t);
    levelSum += amount;
    first = false;
    newBasis = false;
  }
}

}  // namespace standin_avrrun
