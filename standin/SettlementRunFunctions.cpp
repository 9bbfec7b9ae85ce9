// The stand-in server's part in the grower settlement run (table "Medlem"):
//
// - 2011 (buffer): one member's settlement. The request record names the
//   member, main group, sales organisation, period, subgroups, price parts
//   and options; the reply is the header with the totals and the class
//   table, one result line per delivery, sorting or pallet line that takes
//   part, and one extra line per deduction, addition or open settlement
//   extra. Home-packed deliveries and sortings are settled, or the pallet
//   lines when the main group settles through pallets. Each record's kg are
//   priced from the fruit out-prices valid on its day. The definitions'
//   lines come from SettlementDefinitions.cpp, the packaging lines of the
//   header from SettlementPackaging.cpp.
// - 2020: whether records of a main group (or of any, for an empty text)
//   are locked for settlement and not finished: 1, the main group and the
//   earliest such day.
// - 2027: removes those locks (administrators only); the count.
// - list 1021 / 1001: the growers with something to settle; the letter "S"
//   and a settlement number lock a member's records under that number, "L"
//   lists the locked ones. Office logins only.
//
// A record is settled when it carries a payment record number; it is locked
// when it carries a settlement number without a payment record number.
//
// What a request reads grows with the grower (or the main group) it names,
// not with the season: the records come through the indexes of the tables
// and are settled one at a time as they are read, nothing of them is kept
// but what the reply and the definitions need. A long walk lets waiting
// requests go first now and then, a list that locks too: each record it
// locks is read again just before and locked only while still unsettled.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "records/members/MedlemRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/products/FruktUtPrisRecord.h"
#include "records/products/VareRecord.h"
#include "records/settlement/AvreknExtraRecord.h"
#include "records/settlement/AvreknRecords.h"
#include "records/settlement/PakkeTrekkRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/SettlementRunParts.h"
#include "standin/Rights.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace standin_avrrun {

constexpr const char* kAvrMedlem = "Medlem";
constexpr const char* kAvrLevering = "Levering";
constexpr const char* kAvrSortering = "Sortering";
constexpr const char* kAvrPalleItem = "PalleItem";
constexpr const char* kAvrUtPris = "FruktUtPris";
constexpr const char* kAvrTrekk = "PakkeTrekk";
constexpr const char* kAvrExtra = "AvreknExtra";
constexpr const char* kAvrFK = "FK";

constexpr std::int16_t kAvrListView = 1001;

// Classes counted as class 1 when an advance is paid per kg of class 1.
bool AvrIsKlasse1(int k) { return k == 1 || k == 2 || k == 3 || k == 5 || k == 6 || k == 7; }

template <class TRec>
bool AvrRecordAt(std::string_view Bytes, TRec& Out) {
  std::memset(static_cast<void*>(&Out), 0, sizeof Out);
  if (Bytes.size() < sizeof Out) return false;
  std::memcpy(static_cast<void*>(&Out), Bytes.data(), sizeof Out);
  return (Out.Header.Flags & kFlagActive) != 0;
}

// What a settlement request (or a list filter) selects.
struct TAvrSelection {
  std::int32_t MedlemFp = 0;  // 0: every member
  std::string HovedGruppe;    // code key
  std::string SalgOrg;        // code key; empty: all
  bool SalgOrgFraProdusent = false;
  bool AlleUnderGrupper = true;
  std::vector<std::string> UnderGrupper;  // code keys
  std::int32_t FraDato = 0, TilDato = 0;  // 0: open
  bool TidligereAvregnet = false;  // records already settled too
  bool BareLaast = false;          // only records locked (not finished)
  bool BareDatoUt = false;         // only deliveries with a date out of store
  bool AllePallerPaaFraktbrev = false;
  bool AvregnPaller = false;
  std::int32_t LeveringRef = 0;    // one delivery's record number
};

std::vector<std::string> AvrSubgroups(std::string_view Text) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : Text) {
    if (ch == '\t') {
      if (!TrimText(cur).empty()) out.push_back(CodeKey(cur));
      cur.clear();
    } else {
      cur += ch;
    }
  }
  if (!TrimText(cur).empty()) out.push_back(CodeKey(cur));
  return out;
}

TAvrSelection AvrSelectionOf(const TAvreknParam& P) {
  TAvrSelection s;
  s.MedlemFp = P.MedlemFp;
  s.HovedGruppe = CodeKey(P.HovedGruppe.get());
  s.SalgOrg = CodeKey(P.SalgOrg.get());
  s.SalgOrgFraProdusent = P.SalgOrgFraProdusent != 0;
  const std::size_t n = strnlen(P.UnderGrupper, sizeof P.UnderGrupper);
  s.UnderGrupper = AvrSubgroups(std::string_view(P.UnderGrupper, n));
  s.AlleUnderGrupper = P.AlleUnderGrupper != 0 || s.UnderGrupper.empty();
  s.FraDato = P.FraDato;
  s.TilDato = P.TilDato;
  s.TidligereAvregnet = P.TidligereAvregnet != 0;
  s.BareLaast = P.Laast != 0;
  const std::string valg = UpperText(P.Valg.get());
  s.BareDatoUt = P.BareDatoUtAvLager != 0 || valg.find('O') != std::string::npos;
  s.AllePallerPaaFraktbrev = valg.find('P') != std::string::npos;
  s.AvregnPaller = P.AvregnPaller != 0;
  s.LeveringRef = P.LeveringRef;
  return s;
}

// What a pallet line's selection needs of the delivery it came from.
struct TAvrLineDelivery {
  std::string Hovedgruppe, SalgsOrg;
  std::int32_t DatoUt = 0;
};

TAvrLineDelivery AvrLineDeliveryOf(const TLeveringRecord& D) {
  return {D.Hovedgruppe.get(), D.SalgsOrg.get(), D.DatoUt};
}

class TAvrData {
 public:
  explicit TAvrData(TFunctionContext& C) : c_(C) {}

  std::int32_t Table(const char* Name) const { return c_.TableNumber(Name); }

  // Whether the walks of the selection stop now and then to let waiting
  // requests go first (not while the selection is locked: what is listed
  // is then what is locked).
  void SetPausable(bool On) { pausable_ = On; }

  const TMedlemRecord* Medlem(std::int32_t Fp) {
    auto it = medlemmer_.find(Fp);
    if (it != medlemmer_.end()) return it->second.Header.RecNo > 0 ? &it->second : nullptr;
    TMedlemRecord m;
    std::string bytes;
    const bool ok = Fp > 0 && c_.ReadRecord(Table(kAvrMedlem), Fp, bytes) && AvrRecordAt(bytes, m);
    if (!ok) std::memset(static_cast<void*>(&m), 0, sizeof m);
    if (ok) m.Header.RecNo = Fp;
    auto& stored = medlemmer_[Fp] = m;
    return ok ? &stored : nullptr;
  }

  // A delivery read once by its record number (null when it is missing,
  // deleted or not the session's to read).
  const TLeveringRecord* Levering(std::int32_t Fp) {
    auto it = leveringer_.find(Fp);
    if (it == leveringer_.end()) {
      std::string bytes;
      auto d = std::make_unique<TLeveringRecord>();
      if (!(Fp > 0 && c_.ReadRecord(Table(kAvrLevering), Fp, bytes) && AvrRecordAt(bytes, *d)))
        d.reset();
      it = leveringer_.emplace(Fp, std::move(d)).first;
    }
    return it->second.get();
  }

  // Whether a record of the member, main group, sub group, sales
  // organisation and day is in the selection.
  bool Matches(const TAvrSelection& S, std::int32_t MedlemFp, const std::string& HovedGruppe,
               const std::string& UnderGruppe, const std::string& SalgOrg, std::int32_t Day) {
    if (MedlemFp <= 0 || (S.MedlemFp > 0 && MedlemFp != S.MedlemFp)) return false;
    if (CodeKey(HovedGruppe) != S.HovedGruppe) return false;
    if (!S.AlleUnderGrupper &&
        std::find(S.UnderGrupper.begin(), S.UnderGrupper.end(), CodeKey(UnderGruppe)) ==
            S.UnderGrupper.end())
      return false;
    if (!S.SalgOrg.empty() && OrgOf(S, MedlemFp, SalgOrg) != S.SalgOrg) return false;
    if (S.FraDato > 0 && Day < S.FraDato) return false;
    if (S.TilDato > 0 && Day > S.TilDato) return false;
    return true;
  }

  // The sales organisation a record is settled under.
  std::string OrgOf(const TAvrSelection& S, std::int32_t MedlemFp, const std::string& Own) {
    if (S.SalgOrgFraProdusent) {
      const TMedlemRecord* m = Medlem(MedlemFp);
      return m ? CodeKey(m->SalgsOrg.get()) : std::string();
    }
    return CodeKey(Own);
  }

  // Open (not settled unless asked), and locked when only locked ones count.
  static bool OpenFor(const TAvrSelection& S, std::int32_t PaymentFp, std::int32_t LockNo) {
    if (PaymentFp > 0 && !S.TidligereAvregnet) return false;
    if (S.BareLaast && !(LockNo > 0 && PaymentFp == 0) && !S.TidligereAvregnet) return false;
    return true;
  }

  bool AllPalletsOnWaybills(std::int32_t LeveringFp) {
    bool all = true;
    ForEachPalletLineOf(LeveringFp, [&](std::int32_t, const TPalleItemRecord& p) {
      if (p.FraktBrevItemFp <= 0) all = false;
      return all;
    });
    return all;
  }

  // Whether the selection settles a delivery as a line of its own (home
  // packed; sorted fruit is settled by its sortings).
  bool TakesDelivery(const TAvrSelection& S, std::int32_t Fp, const TLeveringRecord& D) {
    if (!D.HjemmePakket || D.Vraket) return false;
    if (S.LeveringRef > 0 && Fp != S.LeveringRef) return false;
    const auto day = static_cast<std::int32_t>(std::floor(D.LeveringsDato));
    if (!Matches(S, D.MedlemFp, D.Hovedgruppe.get(), D.Undergruppe.get(), D.SalgsOrg.get(), day))
      return false;
    if (!OpenFor(S, D.AvregningFp, D.AvregningNr)) return false;
    if (S.BareDatoUt && D.DatoUt <= 0) return false;
    if (S.AllePallerPaaFraktbrev && !AllPalletsOnWaybills(Fp)) return false;
    return true;
  }

  bool TakesSorting(const TAvrSelection& S, const TSorteringRecord& R) {
    if (S.LeveringRef > 0) {
      bool of = false;
      for (const auto& l : R.Levering) of = of || l.LeveringFp == S.LeveringRef;
      if (!of) return false;
    }
    if (!Matches(S, R.MedlemFp, R.Hovedgruppe.get(), R.Undergruppe.get(), R.SalgsOrg.get(), R.Dato))
      return false;
    return OpenFor(S, R.AvrekningBetaling, R.AvrekningNr);
  }

  // A pallet line with the delivery it came from (the delivery gives the
  // main group).
  bool TakesPalletLine(const TAvrSelection& S, const TPalleItemRecord& P,
                       const TAvrLineDelivery& D) {
    if (S.LeveringRef > 0 && P.LevFp != S.LeveringRef) return false;
    if (!Matches(S, P.MedlemFp, D.Hovedgruppe, P.UnderGruppe.get(), D.SalgsOrg, P.Dato))
      return false;
    if (!OpenFor(S, P.AvregnNr, P.AvregnRef)) return false;
    if (S.BareDatoUt && D.DatoUt <= 0) return false;
    if (S.AllePallerPaaFraktbrev && P.FraktBrevItemFp <= 0) return false;
    return true;
  }

  // Hands the records a selection takes in to the visitors, one at a time
  // as they are read, each kind in record order: the home-packed
  // deliveries and the sortings, or the pallet lines when the main group
  // settles through pallets. Only the rows of the grower (or the one
  // delivery) are read when the selection names one, else the main
  // group's.
  template <class TOnDelivery, class TOnSorting, class TOnLine>
  void Select(const TAvrSelection& S, TOnDelivery OnDelivery, TOnSorting OnSorting,
              TOnLine OnLine) {
    const std::int32_t levTable = Table(kAvrLevering);
    if (S.AvregnPaller) {
      const std::int32_t lineTable = Table(kAvrPalleItem);
      if (S.LeveringRef <= 0 && S.MedlemFp <= 0) {
        MainGroupPalletLines(S, OnLine);
        return;
      }
      const TIndexedField& field =
          S.LeveringRef > 0 ? table_index::PalletLineDelivery : table_index::PalletLineMember;
      const TIndexRange range = TIndexRange::Equal(S.LeveringRef > 0 ? S.LeveringRef : S.MedlemFp);
      Walk(lineTable, field, range, [&](std::int32_t fp, std::string_view bytes) {
        TPalleItemRecord p;
        if (!AvrRecordAt(bytes, p)) return true;
        // A pallet line without its delivery has no main group.
        const TLeveringRecord* d = p.LevFp > 0 ? Levering(p.LevFp) : nullptr;
        if (d && TakesPalletLine(S, p, AvrLineDeliveryOf(*d))) OnLine(fp, p);
        return true;
      });
      return;
    }
    // The grower's deliveries when the selection names a grower, else the
    // main group's (a record of another group is never selected).
    const TIndexedField& levField =
        S.MedlemFp > 0 ? table_index::DeliveryMember : table_index::DeliveryMainGroup;
    const TIndexRange levRange = S.MedlemFp > 0 ? TIndexRange::Equal(S.MedlemFp)
                                                : TIndexRange::Code(S.HovedGruppe);
    Walk(levTable, levField, levRange, [&](std::int32_t fp, std::string_view bytes) {
      auto d = std::make_unique<TLeveringRecord>();
      if (AvrRecordAt(bytes, *d) && TakesDelivery(S, fp, *d)) OnDelivery(fp, *d);
      return true;
    });
    // The sortings of the one delivery, else the grower's, else the main
    // group's.
    const TIndexedField& sorField = S.LeveringRef > 0 ? table_index::SortingDelivery
                                    : S.MedlemFp > 0  ? table_index::SortingMember
                                                      : table_index::SortingMainGroup;
    const TIndexRange sorRange = S.LeveringRef > 0 ? TIndexRange::Equal(S.LeveringRef)
                                 : S.MedlemFp > 0  ? TIndexRange::Equal(S.MedlemFp)
                                                   : TIndexRange::Code(S.HovedGruppe);
    Walk(Table(kAvrSortering), sorField, sorRange, [&](std::int32_t fp, std::string_view bytes) {
      auto s = std::make_unique<TSorteringRecord>();
      if (AvrRecordAt(bytes, *s) && TakesSorting(S, *s)) OnSorting(fp, *s);
      return true;
    });
  }
  // The out-price valid on Day for the main group, sub group, sales
  // organisation and price group: a price of the sub group before one of
  // the whole main group, one of the price group before one of none, then
  // the latest valid-from day, then the newest record.
  const TFruktUtPrisRecord* UtPris(std::int32_t Day, const std::string& HovedGruppe,
                                   const std::string& UnderGruppe, const std::string& SalgOrg,
                                   std::int32_t PrisGruppeFp) {
    LoadPrices();
    const std::string main = CodeKey(HovedGruppe), sub = CodeKey(UnderGruppe),
                      org = CodeKey(SalgOrg);
    const TFruktUtPrisRecord* best = nullptr;
    int bestRank = -1;
    std::int32_t bestFrom = 0, bestFp = 0;
    for (const auto& [fp, r] : priser_) {
      if (CodeKey(r.Hovedgruppe.get()) != main) continue;
      const std::string rOrg = CodeKey(r.SalgsOrg.get()), rSub = CodeKey(r.Undergruppe.get());
      if (!rOrg.empty() && rOrg != org) continue;
      if (!rSub.empty() && rSub != sub) continue;
      if (r.PrisGruppeFp > 0 && r.PrisGruppeFp != PrisGruppeFp) continue;
      if (r.DatoFra > Day || (r.DatoTil != 0 && r.DatoTil < Day)) continue;
      const int rank = (rSub.empty() ? 0 : 2) + (r.PrisGruppeFp > 0 ? 1 : 0);
      if (!best || rank > bestRank ||
          (rank == bestRank && (r.DatoFra > bestFrom || (r.DatoFra == bestFrom && fp > bestFp)))) {
        best = &r;
        bestRank = rank;
        bestFrom = r.DatoFra;
        bestFp = fp;
      }
    }
    return best;
  }

  // The main group's alternative sorting percentage: 1, 2, or 0 for none.
  int SortProsentAlt(const std::string& HovedGruppe) {
    int alt = 0;
    const std::string key = CodeKey(HovedGruppe);
    c_.ForEachRecord(Table(kAvrFK), [&](std::int32_t, std::string_view bytes) {
      TFKRecord r;
      if (!AvrRecordAt(bytes, r)) return true;
      if (CodeKey(r.Category.get()) != "F1" || CodeKey(r.Code.get()) != key) return true;
      alt = r.Flag2225 ? 1 : (r.Flag2226 ? 2 : 0);
      return false;
    });
    return alt;
  }

  double MainGroupVat(const std::string& HovedGruppe) {
    double vat = 0;
    const std::string key = CodeKey(HovedGruppe);
    c_.ForEachRecord(Table(kAvrFK), [&](std::int32_t, std::string_view bytes) {
      TFKRecord r;
      if (!AvrRecordAt(bytes, r)) return true;
      if (CodeKey(r.Category.get()) != "F1" || CodeKey(r.Code.get()) != key) return true;
      vat = r.Real211.get();
      return false;
    });
    return vat;
  }

  // The sorting of the lowest record number that names a delivery; 0: none.
  std::int32_t FirstSortingOf(std::int32_t LeveringFp) {
    if (LeveringFp <= 0) return 0;
    const auto known = sorteringEier_.find(LeveringFp);
    if (known != sorteringEier_.end()) return known->second;
    std::int32_t first = 0;
    c_.ForEachRecordWhere(Table(kAvrSortering), table_index::SortingDelivery,
                          TIndexRange::Equal(LeveringFp), [&](std::int32_t fp, std::string_view bytes) {
                            TSorteringRecord s;
                            if (!AvrRecordAt(bytes, s)) return true;
                            for (const auto& l : s.Levering)
                              if (l.LeveringFp == LeveringFp) first = fp;
                            return first == 0;
                          });
    sorteringEier_[LeveringFp] = first;
    return first;
  }

  // The pallet line of the lowest record number of a delivery; 0: none.
  std::int32_t FirstPalletLineOf(std::int32_t LeveringFp) {
    if (LeveringFp <= 0) return 0;
    const auto known = palleEier_.find(LeveringFp);
    if (known != palleEier_.end()) return known->second;
    std::int32_t first = 0;
    ForEachPalletLineOf(LeveringFp, [&](std::int32_t fp, const TPalleItemRecord&) {
      first = fp;
      return false;
    });
    palleEier_[LeveringFp] = first;
    return first;
  }

  // The sub-units (consumer packs) of one unit of an item; 1 when it has
  // none or is unknown.
  double SubUnitsOf(std::int32_t VareFp) {
    if (VareFp <= 0) return 1;
    auto it = subUnits_.find(VareFp);
    if (it != subUnits_.end()) return it->second;
    TVareRecord v;
    std::string bytes;
    double n = 1;
    if (c_.ReadRecord(Table("Vare"), VareFp, bytes) && AvrRecordAt(bytes, v) && v.AntSubUnits > 0)
      n = v.AntSubUnits;
    subUnits_[VareFp] = n;
    return n;
  }

  // The sales organisation of the receiver of the waybill a waybill line
  // belongs to; false when the line or its waybill is not there.
  bool WaybillSalgOrg(std::int32_t FraktbrevItemFp, std::string& Org) {
    std::string bytes;
    TFraktbrevItemRecord item;
    if (FraktbrevItemFp <= 0 || !c_.ReadRecord(Table("FraktbrevItem"), FraktbrevItemFp, bytes) ||
        !AvrRecordAt(bytes, item) || item.FraktBrevFp <= 0)
      return false;
    auto w = std::make_unique<TFraktBrevRecord>();
    if (!c_.ReadRecord(Table("FraktBrev"), item.FraktBrevFp, bytes) || !AvrRecordAt(bytes, *w))
      return false;
    Org = CodeKey(w->SalgOrg.get());
    return true;
  }

  TFunctionContext& Ctx() { return c_; }

 private:
  // The records of Table whose Field holds a value in Range, in record
  // order; Visit returns false to stop. A pausable walk stops now and then
  // when other requests wait (leaving no walk open), lets them go first and
  // goes on after the last record it read; what was looked up before the
  // pause is read again when it is needed.
  // Going on after a pause costs a new lookup, so a walk works a slice of
  // its own between pauses (short beside what a waiting request may wait).
  template <class TVisit>
  void Walk(std::int32_t T, const TIndexedField& Field, const TIndexRange& Range, TVisit Visit) {
    constexpr auto kSlice = std::chrono::milliseconds(10);
    std::int32_t after = 0;
    for (;;) {
      bool stopped = false;
      std::uint32_t seen = 0;
      const auto started = std::chrono::steady_clock::now();
      c_.ForEachRecordWhereAfter(T, Field, Range, after,
                                 [&](std::int32_t fp, std::string_view bytes) {
                                   if (pausable_ && (++seen & 31) == 0 && c_.YieldDue() &&
                                       std::chrono::steady_clock::now() - started >= kSlice) {
                                     stopped = true;
                                     return false;
                                   }
                                   after = fp;
                                   return static_cast<bool>(Visit(fp, bytes));
                                 });
      if (!stopped) return;
      if (c_.YieldToWaiting()) Forget();
    }
  }

  // Drops what was looked up: after a pause it may have changed.
  void Forget() {
    medlemmer_.clear();
    leveringer_.clear();
    priserLoaded_ = false;
    priser_.clear();
    sorteringEier_.clear();
    palleEier_.clear();
    subUnits_.clear();
  }

  // The pallet lines of the main group's deliveries that the selection
  // takes in, in record order: the group's deliveries through the main
  // group index, then each one's lines through the delivery index (the
  // lines of other groups are never read).
  template <class TOnLine>
  void MainGroupPalletLines(const TAvrSelection& S, TOnLine OnLine) {
    std::map<std::int32_t, TAvrLineDelivery> deliveries;
    Walk(Table(kAvrLevering), table_index::DeliveryMainGroup, TIndexRange::Code(S.HovedGruppe),
         [&](std::int32_t fp, std::string_view bytes) {
           auto d = std::make_unique<TLeveringRecord>();
           if (!AvrRecordAt(bytes, *d) || CodeKey(d->Hovedgruppe.get()) != S.HovedGruppe)
             return true;
           // No line of a delivery still in store, or of another sales
           // organisation than the one asked for, is taken in.
           if (S.BareDatoUt && d->DatoUt <= 0) return true;
           if (!S.SalgOrg.empty() && !S.SalgOrgFraProdusent &&
               CodeKey(d->SalgsOrg.get()) != S.SalgOrg)
             return true;
           deliveries.emplace(fp, AvrLineDeliveryOf(*d));
           return true;
         });
    std::vector<std::pair<std::int32_t, TPalleItemRecord>> lines;
    std::uint32_t looked = 0;
    for (const auto& [levFp, d] : deliveries) {
      if (pausable_ && (++looked & 31) == 0 && c_.YieldDue() && c_.YieldToWaiting()) Forget();
      ForEachPalletLineOf(levFp, [&](std::int32_t fp, const TPalleItemRecord& p) {
        if (TakesPalletLine(S, p, d)) lines.push_back({fp, p});
        return true;
      });
    }
    std::sort(lines.begin(), lines.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [fp, p] : lines) OnLine(fp, p);
  }

  // The active pallet lines of a delivery in record order, through the
  // delivery index; Visit returns false to stop.
  template <class TVisitLine>
  void ForEachPalletLineOf(std::int32_t LeveringFp, TVisitLine Visit) {
    if (LeveringFp <= 0) return;
    c_.ForEachRecordWhere(Table(kAvrPalleItem), table_index::PalletLineDelivery,
                          TIndexRange::Equal(LeveringFp), [&](std::int32_t fp, std::string_view bytes) {
                            TPalleItemRecord p;
                            if (!AvrRecordAt(bytes, p) || p.LevFp != LeveringFp) return true;
                            return Visit(fp, p);
                          });
  }
  void LoadPrices() {
    if (priserLoaded_) return;
    priserLoaded_ = true;
    c_.ForEachRecord(Table(kAvrUtPris), [&](std::int32_t fp, std::string_view bytes) {
      TFruktUtPrisRecord r;
      if (AvrRecordAt(bytes, r)) priser_.push_back({fp, r});
      return true;
    });
  }

  TFunctionContext& c_;
  bool pausable_ = true;
  std::map<std::int32_t, TMedlemRecord> medlemmer_;
  bool priserLoaded_ = false;
  std::map<std::int32_t, std::unique_ptr<TLeveringRecord>> leveringer_;
  std::vector<std::pair<std::int32_t, TFruktUtPrisRecord>> priser_;
  std::map<std::int32_t, std::int32_t> sorteringEier_, palleEier_;
  std::map<std::int32_t, double> subUnits_;
};

// What the definitions and the packaging see of a delivery the line owns.
TAvrLeveringFakta AvrLeveringFaktaOf(std::int32_t Fp, const TLeveringRecord& D) {
  TAvrLeveringFakta f;
  f.Fp = Fp;
  f.KgBrutto = D.KgVegd > 0 ? D.KgVegd : D.KgEstimert;
  f.Kasser = D.AntKasser > 0 ? D.AntKasser : D.KasserVegd;
  f.LevertSelv = D.LevertSelv != 0;
  std::memcpy(static_cast<void*>(f.Emballasje), D.Emballasje, sizeof f.Emballasje);
  return f;
}

// A delivery's sorting result in percent: the manual one first, then the
// main group's alternative one when the request asks for it (Alt 1: kg on
// pallets / (kg on pallets + kg discarded), 2: kg on pallets / delivery
// kg), then the grading's; -1: none.
double AvrSortProsentOf(const TLeveringRecord& D, int Alt) {
  if (D.SorteringsProsentManuell > 0) return D.SorteringsProsentManuell;
  if (Alt == 1 && D.SorteringsProsentAlt1 > 0) return D.SorteringsProsentAlt1;
  if (Alt == 2 && D.SorteringsProsentAlt2 > 0) return D.SorteringsProsentAlt2;
  if (D.SorteringsProsent > 0) return D.SorteringsProsent;
  return -1;
}

// ---- 2011: one member's settlement ------------------------------------------

// The price per kg of a price part choice: the base price and the chosen
// additions (the ecological addition only for ecological fruit), or the
// advance rate of class 1 when one is given.
double AvrPrice(const TAvreknParam& P, const TFruktUtPrisRecord* R, bool Okologisk, int Klasse) {
  if (P.AKontoKrPrKg > 0) return AvrIsKlasse1(Klasse) ? P.AKontoKrPrKg : 0.0;
  if (!R) return 0;
  double price = P.PrisDeler[AvreknPrisDel::GrunnPris] ? R->Grunnpris : 0.0;
  for (int k = 1; k <= FruktUtPrisTillegg; ++k) {
    if (!P.PrisDeler[k]) continue;
    if (k == AvreknPrisDel::Okologisk && !Okologisk) continue;
    price += R->Tillegg[k - 1];
  }
  return price;
}

double AvrRound2(double v) { return std::round(v * 100.0) / 100.0; }

void AvrFillEntry(TAvreknPrisLinje& E, const std::string& Name, double Kg, double Price, int Klasse,
                  const TFruktUtPrisRecord* R, bool AdvanceRate) {
  E.PrisGruppe.set(Name);
  E.Kg = Kg;
  E.Antall = Kg;
  E.Pris = Price;
  E.Kr = AvrRound2(Kg * Price);
  E.Klasse = Klasse;
  if (!R && !AdvanceRate && Kg > 0) E.Feil.set("Ingen utpris");
}

struct TAvrTotals {
  TAvreknKlasse Klasser[AvreknKlasser]{};
  double KgHeime = 0, KrHeime = 0, KgSort = 0, KrSort = 0;
};

void AvrCount(TAvrTotals& T, const TAvreknPrisLinje& E, bool Heime) {
  const int k = std::clamp(E.Klasse, 0, AvreknKlasser - 1);
  if (Heime) {
    T.Klasser[k].HeimepakkaKg += E.Kg;
    T.Klasser[k].HeimepakkaKr += E.Kr;
    T.KgHeime += E.Kg;
    T.KrHeime += E.Kr;
  } else {
    T.Klasser[k].SortertKg += E.Kg;
    T.Klasser[k].SortertKr += E.Kr;
    T.KgSort += E.Kg;
    T.KrSort += E.Kr;
  }
}

// The member's open settlement extras of the main group that are not
// postponed.
void AvrExtraLines(TAvrData& D, const TAvreknParam& P, std::vector<TAvreknTrekk>& Out) {
  const std::string main = CodeKey(P.HovedGruppe.get());
  D.Ctx().ForEachRecord(D.Table(kAvrExtra), [&](std::int32_t fp, std::string_view bytes) {
    TAvreknExtraRecord e;
    if (!AvrRecordAt(bytes, e) || e.MedlemFp != P.MedlemFp || e.Utsett) return true;
    if (e.PaymentFp > 0 && !P.TidligereAvregnet) return true;
    const std::string eMain = CodeKey(e.HovedGruppe.get());
    if (!eMain.empty() && eMain != main) return true;
    if (P.TilDato > 0 && e.Dato > P.TilDato) return true;
    TAvreknTrekk t;
    std::memset(static_cast<void*>(&t), 0, sizeof t);
    t.ExtraFp = fp;
    t.Navn.set(e.Tittel.get());
    t.TypeTekst.set("Ekstra");
    t.Sats = 0;
    t.Beloep = AvrRound2(e.Grunnlag);
    t.MvaProsent = e.MvaProsent;
    t.Mva = AvrRound2(e.Grunnlag * e.MvaProsent / 100.0);
    t.MvaKode.set(e.MvaKode.get());
    t.Konto.set(e.Konto.get());
    t.Tillegg = e.Grunnlag > 0 ? 1 : 0;
    Out.push_back(t);
    return true;
  });
}

// One member's settlement as its lines are made: the reply written line by
// line behind room for the header that sums them up, the totals by class,
// and the facts that the definitions' lines and the packaging lines are
// worked out from.
struct TAvrSettlementLines {
  TAvrData& D;
  const TAvreknParam& P;
  const TAvrSelection Sel;
  const int SortAlt;
  TAvrTotals Tot;
  TAvrFaktaListe Fakta;
  std::string Out = std::string(sizeof(TAvreknHeader), '\0');
  std::int32_t LineCount = 0;

  TAvrSettlementLines(TAvrData& Data, const TAvreknParam& Param)
      : D(Data),
        P(Param),
        Sel(AvrSelectionOf(Param)),
        SortAlt(Param.SortProsentAlt ? Data.SortProsentAlt(Param.HovedGruppe.get()) : 0) {}

  static std::unique_ptr<TAvreknLinje> NewLine() {
    auto l = std::make_unique<TAvreknLinje>();
    std::memset(static_cast<void*>(l.get()), 0, sizeof *l);
    l->PrisProsent = 100;
    return l;
  }

  void Put(const TAvreknLinje& l) {
    Out.append(reinterpret_cast<const char*>(&l), sizeof l);
    ++LineCount;
  }

  // The member's deliveries, sortings or pallet lines that the selection
  // takes in, a line each.
  void Collect() {
    if (const TMedlemRecord* m = D.Medlem(P.MedlemFp)) Fakta.MedlemArea = CodeKey(m->Omraade.get());
    D.Select(
        Sel, [this](std::int32_t fp, const TLeveringRecord& d) { AddDelivery(fp, d); },
        [this](std::int32_t fp, const TSorteringRecord& s) { AddSorting(fp, s); },
        [this](std::int32_t fp, const TPalleItemRecord& p) { AddPalletLine(fp, p); });
  }

  // A home-packed delivery: its kg at the price of its first price group.
  void AddDelivery(std::int32_t fp, const TLeveringRecord& d) {
    const std::unique_ptr<TAvreknLinje> line = NewLine();
    TAvreknLinje& l = *line;
    l.Kind = AvreknLinjeKind::Levering;
    l.LeveringFp = fp;
    l.LeveringNr = d.LeveringNr;
    l.Dato = static_cast<std::int32_t>(std::floor(d.LeveringsDato));
    l.Anmerk.set(d.Anmerkning.get().substr(0, 40));
    const std::string org = D.OrgOf(Sel, d.MedlemFp, d.SalgsOrg.get());
    l.SalgOrg.set(org);
    l.Sort.set(d.Undergruppe.get());
    l.Okologisk = d.Okologisk;
    const double kg = d.KgVegd > 0 ? d.KgVegd : d.KgEstimert;
    const float percent = d.PrisJustering > 0 ? d.PrisJustering : 100.0f;
    l.PrisProsent = percent;
    const TLeveringPrisGruppe& g = d.PrisGruppe[0];
    const int klasse = g.Klasse > 0 ? g.Klasse : 1;
    const TFruktUtPrisRecord* r =
        D.UtPris(l.Dato, d.Hovedgruppe.get(), d.Undergruppe.get(), org, g.PrisGruppeFp);
    const double price = AvrPrice(P, r, d.Okologisk, klasse) * percent / 100.0;
    AvrFillEntry(l.Priser[0], g.Navn.get().empty() && r ? r->PrisGruppeNavn.get() : g.Navn.get(),
                 kg, price, klasse, r, P.AKontoKrPrKg > 0);
    l.Kr = l.Priser[0].Kr;
    AvrCount(Tot, l.Priser[0], true);
    Put(l);

    TAvrFakta f;
    f.Kind = l.Kind;
    f.Heimepakka = true;
    f.Okologisk = d.Okologisk != 0;
    f.UnderGruppe = CodeKey(d.Undergruppe.get());
    f.Enhet = CodeKey(d.Enhet.get());
    f.SalgOrg = CodeKey(org);
    f.PakkeriGLN = d.PakkeriGLN;
    f.SortProsent = AvrSortProsentOf(d, SortAlt);
    f.Leveringer.push_back(AvrLeveringFaktaOf(fp, d));
    const double units = d.VareFp > 0 && d.AntVarer > 0 ? d.AntVarer * D.SubUnitsOf(d.VareFp)
                                                        : f.Leveringer.back().Kasser;
    f.Poster.push_back({l.Priser[0].Kg, l.Priser[0].Kr, klasse, g.PrisGruppeFp, units});
    Fakta.Linjer.push_back(std::move(f));
  }

  // A sorting: the kg of each exit at the price of the exit's price group.
  void AddSorting(std::int32_t fp, const TSorteringRecord& s) {
    const std::unique_ptr<TAvreknLinje> line = NewLine();
    TAvreknLinje& l = *line;
    l.Kind = AvreknLinjeKind::Sortering;
    l.SorteringFp = fp;
    l.LeveringNr = s.Levering[0].LeveringNr;
    l.Dato = s.Dato;
    l.Anmerk.set(s.Anmerkning.get().substr(0, 40));
    const std::string org = D.OrgOf(Sel, s.MedlemFp, s.SalgsOrg.get());
    l.SalgOrg.set(org);
    l.Sort.set(s.Undergruppe.get());
    l.SortertAntall = s.KgSortert;
    l.Klasse1Prosent = s.ProsentKlasse1;
    TAvrFakta f;
    f.Kind = l.Kind;
    f.UnderGruppe = CodeKey(s.Undergruppe.get());
    f.SalgOrg = CodeKey(org);
    f.PakkeriGLN = s.PakkeriGln;
    f.SortProsent = s.KgSortert > 0 ? s.ProsentKlasse1 : -1;
    AddSortingDeliveries(fp, s, f);
    // The consumer packs of the exits' finished goods; without any, the
    // crates weighed in shared out by kg.
    double packs = 0, exitKg = 0;
    for (int i = 0; i < SorteringUtganger; ++i) {
      const TSorteringFerdigvare& v = s.Ferdigvare[i];
      if (v.Vare > 0 && v.Antall > 0) packs += v.Antall * D.SubUnitsOf(v.Vare);
      if (s.Utgang[i].Kg > 0) exitKg += s.Utgang[i].Kg;
    }
    for (int i = 0; i < SorteringUtganger; ++i) {
      const TSorteringUtgang& u = s.Utgang[i];
      if (u.Kg <= 0 && u.PrisGruppe <= 0) continue;
      const TFruktUtPrisRecord* r =
          D.UtPris(s.Dato, s.Hovedgruppe.get(), s.Undergruppe.get(), org, u.PrisGruppe);
      const double price = AvrPrice(P, r, false, u.Klasse);
      AvrFillEntry(l.Priser[i], u.PrisGruppeNavn.get(), u.Kg, price, u.Klasse, r,
                   P.AKontoKrPrKg > 0);
      l.Kr += l.Priser[i].Kr;
      AvrCount(Tot, l.Priser[i], false);
      const TSorteringFerdigvare& v = s.Ferdigvare[i];
      const double units =
          packs > 0 ? (v.Vare > 0 && v.Antall > 0 ? v.Antall * D.SubUnitsOf(v.Vare) : 0.0)
                    : (exitKg > 0 && u.Kg > 0 ? s.KassarInnveid * u.Kg / exitKg : 0.0);
      f.Poster.push_back({l.Priser[i].Kg, l.Priser[i].Kr, u.Klasse, u.PrisGruppe, units});
    }
    l.Kr = AvrRound2(l.Kr);
    Put(l);
    Fakta.Linjer.push_back(std::move(f));
  }

  // The deliveries a sorting batch was made from: the facts of those it
  // is the first sorting of.
  void AddSortingDeliveries(std::int32_t fp, const TSorteringRecord& s, TAvrFakta& f) {
    bool firstDelivery = true;
    for (const TSorteringLevering& sl : s.Levering) {
      const TLeveringRecord* d = sl.LeveringFp > 0 ? D.Levering(sl.LeveringFp) : nullptr;
      if (!d) continue;
      if (firstDelivery) {
        // The batch takes the unit and kind of its first delivery, and its
        // alternative sorting result when the main group settles by one.
        firstDelivery = false;
        f.Enhet = CodeKey(d->Enhet.get());
        f.Okologisk = d->Okologisk != 0;
        const double alt = SortAlt == 1   ? d->SorteringsProsentAlt1
                           : SortAlt == 2 ? d->SorteringsProsentAlt2
                                          : 0.0;
        if (alt > 0) f.SortProsent = alt;
      }
      if (D.FirstSortingOf(sl.LeveringFp) == fp)
        f.Leveringer.push_back(AvrLeveringFaktaOf(sl.LeveringFp, *d));
    }
  }

  // A pallet line: its kg at the price of its delivery's first price group.
  void AddPalletLine(std::int32_t fp, const TPalleItemRecord& p) {
    const TLeveringRecord* d = D.Levering(p.LevFp);
    if (!d) return;  // (taken in only with its delivery)
    const std::unique_ptr<TAvreknLinje> line = NewLine();
    TAvreknLinje& l = *line;
    l.Kind = AvreknLinjeKind::PalleLinje;
    l.PalleItemFp = fp;
    l.PalleFp = p.PalleFp;
    l.LeveringNr = p.LevNr;
    l.Dato = p.Dato;
    const std::string org = D.OrgOf(Sel, p.MedlemFp, d->SalgsOrg.get());
    l.SalgOrg.set(org);
    l.Sort.set(p.UnderGruppe.get());
    l.VareNr = p.VareFp;
    l.VareNavn.set(p.VareNavn.get().substr(0, 20));
    const double kg = p.Kg > 0 ? p.Kg : p.Antall * p.KgPrEnhet;
    l.PalleKg = kg;
    const TLeveringPrisGruppe& g = d->PrisGruppe[0];
    const TFruktUtPrisRecord* r =
        D.UtPris(p.Dato, d->Hovedgruppe.get(), p.UnderGruppe.get(), org, g.PrisGruppeFp);
    const double price = AvrPrice(P, r, d->Okologisk, 1);
    AvrFillEntry(l.Priser[0], r ? r->PrisGruppeNavn.get() : g.Navn.get(), kg, price, 1, r,
                 P.AKontoKrPrKg > 0);
    l.Kr = l.Priser[0].Kr;
    AvrCount(Tot, l.Priser[0], false);
    Put(l);

    TAvrFakta f;
    f.Kind = l.Kind;
    f.Heimepakka = d->HjemmePakket != 0;
    f.Okologisk = d->Okologisk != 0;
    f.UnderGruppe = CodeKey(p.UnderGruppe.get());
    f.Enhet = CodeKey(d->Enhet.get());
    f.SalgOrg = CodeKey(org);
    f.PakkeriGLN = d->PakkeriGLN;
    f.SortProsent = AvrSortProsentOf(*d, SortAlt);
    f.PaaFraktbrev = D.WaybillSalgOrg(p.FraktBrevItemFp, f.KundeSalgOrg);
    if (D.FirstPalletLineOf(p.LevFp) == fp) f.Leveringer.push_back(AvrLeveringFaktaOf(p.LevFp, *d));
    const double packages = std::max(0, p.Antall - std::max(0, p.Retur));
    if (p.VareFp > 0 && packages > 0) f.Varer.push_back({p.VareFp, packages});
    f.Poster.push_back({l.Priser[0].Kg, l.Priser[0].Kr, 1, g.PrisGruppeFp,
                        packages * D.SubUnitsOf(p.VareFp)});
    Fakta.Linjer.push_back(std::move(f));
  }
};

// The settlement's header: the lines' totals by class, home-packed and
// sorted, the VAT of what was delivered, the additions and deductions of
// the extras, the packaging, and what is paid out.
TAvreknHeader AvrSettlementHeader(TAvrSettlementLines& L,
                                  const std::vector<TAvreknTrekk>& Extras) {
  TAvreknHeader h;
  std::memset(static_cast<void*>(&h), 0, sizeof h);
  h.AntLinjer = L.LineCount;
  h.AntTrekk = static_cast<std::int32_t>(Extras.size());
  h.MvaProsentLevert = L.D.MainGroupVat(L.P.HovedGruppe.get());
  std::memcpy(h.Klasser, L.Tot.Klasser, sizeof h.Klasser);
  AvrPackagingLines(L.D.Ctx(), L.Fakta, h);
  const TAvrTotals& tot = L.Tot;
  h.KrHeimepakka = AvrRound2(tot.KrHeime);
  h.KgHeimepakka = tot.KgHeime;
  h.KrSortert = AvrRound2(tot.KrSort);
  h.KgSortert = tot.KgSort;
  h.KrLevert = AvrRound2(tot.KrHeime + tot.KrSort);
  h.KgLevert = tot.KgHeime + tot.KgSort;
  h.MvaLevert = AvrRound2(h.KrLevert * h.MvaProsentLevert / 100.0);
  for (const TAvreknTrekk& t : Extras) {
    if (t.Tillegg) {
      h.KrTillegg += t.Beloep;
      h.MvaTillegg += t.Mva;
    } else {
      h.KrTrekk -= t.Beloep;
      h.MvaTrekk -= t.Mva;
    }
  }
  h.Utbetalt = h.KrLevert + h.MvaLevert + h.KrTillegg + h.MvaTillegg - h.KrTrekk - h.MvaTrekk +
               h.KrEmballasje + h.MvaEmballasje;
  return h;
}

// The reply: the header, the lines, then the deductions and additions (the
// definitions' lines and the open extras).
std::string AvrSettlement(TAvrData& D, const TAvreknParam& P) {
  TAvrSettlementLines lines(D, P);
  if (P.MedlemFp > 0) lines.Collect();
  std::vector<TAvreknTrekk> extras;
  if (P.MedlemFp > 0 && lines.LineCount > 0)
    AvrDefinitionLines(D.Ctx(), P, lines.Fakta, extras);
  if (P.MedlemFp > 0) AvrExtraLines(D, P, extras);
  const TAvreknHeader h = AvrSettlementHeader(lines, extras);
  std::string& out = lines.Out;
  std::memcpy(out.data(), &h, sizeof h);
  for (const TAvreknTrekk& t : extras) out.append(reinterpret_cast<const char*>(&t), sizeof t);
  return std::move(out);
}

bool AvrOffice(TFunctionContext& c) { return !IsOwnMemberLogin(c) && c.Rights().Office(); }

std::int32_t AvrSettlementFunction(TFunctionContext& c, TBufferCall& call) {
  if (!AvrOffice(c)) return call.Refuse(c.Denied(c.Rights().Level));
  if (call.Buffer.size() < sizeof(TAvreknParam))
    return call.Refuse(c.Lan("¦Feil postlengde¦Wrong record size¦Feil postlengd¦¦"));
  TAvreknParam p;
  std::memcpy(static_cast<void*>(&p), call.Buffer.data(), sizeof p);
  TAvrData data(c);
  call.Buffer = AvrSettlement(data, p);
  call.I1 = 1;
  call.I2 = 0;
  return 1;
}

// ---- locks --------------------------------------------------------------------

// Visits the records of a main group (every group for an empty text) that
// are locked for settlement and not finished; Change may clear the lock
// (true: the record was changed and is stored). Only the records that carry
// a settlement number are read (through its index); a pallet line's main
// group is its delivery's.
template <class TVisitLocked>
std::int32_t AvrEachLocked(TFunctionContext& c, const std::string& HovedGruppe,
                           TVisitLocked Visit) {
  const std::string main = CodeKey(HovedGruppe);
  const TIndexRange numbered = TIndexRange::Between(1, std::numeric_limits<std::int32_t>::max());
  std::int32_t count = 0;
  const std::int32_t levTable = c.TableNumber(kAvrLevering);
  std::vector<std::pair<std::int32_t, std::string>> changed;
  c.ForEachRecordWhere(levTable, table_index::DeliverySettlementNo, numbered,
                       [&](std::int32_t fp, std::string_view bytes) {
                         auto d = std::make_unique<TLeveringRecord>();
                         if (!AvrRecordAt(bytes, *d)) return true;
                         if (!(d->AvregningNr > 0 && d->AvregningFp == 0)) return true;
                         if (!main.empty() && CodeKey(d->Hovedgruppe.get()) != main) return true;
                         const auto day = static_cast<std::int32_t>(std::floor(d->LeveringsDato));
                         if (Visit(CodeKey(d->Hovedgruppe.get()), day)) {
                           d->AvregningNr = 0;
                           d->AvregnetDato = 0;
                           std::string b(bytes);
                           std::memcpy(b.data(), d.get(), sizeof *d);
                           changed.push_back({fp, std::move(b)});
                         }
                         return true;
                       });
  for (const auto& [fp, b] : changed)
    if (c.StoreRecord(levTable, fp, b) > 0) ++count;
  changed.clear();
  const std::int32_t sorTable = c.TableNumber(kAvrSortering);
  c.ForEachRecordWhere(sorTable, table_index::SortingSettlementNo, numbered,
                       [&](std::int32_t fp, std::string_view bytes) {
                         auto s = std::make_unique<TSorteringRecord>();
                         if (!AvrRecordAt(bytes, *s) ||
                             !(s->AvrekningNr > 0 && s->AvrekningBetaling == 0))
                           return true;
                         if (!main.empty() && CodeKey(s->Hovedgruppe.get()) != main) return true;
                         if (Visit(CodeKey(s->Hovedgruppe.get()), s->Dato)) {
                           s->AvrekningNr = 0;
                           s->AvrekningDato = 0;
                           std::string b(bytes);
                           std::memcpy(b.data(), s.get(), sizeof *s);
                           changed.push_back({fp, std::move(b)});
                         }
                         return true;
                       });
  for (const auto& [fp, b] : changed)
    if (c.StoreRecord(sorTable, fp, b) > 0) ++count;
  changed.clear();
  // The main group of a delivery, read once (empty when it is missing or
  // deleted).
  std::map<std::int32_t, std::string> groupOfDelivery;
  const auto groupOf = [&](std::int32_t levFp) -> const std::string& {
    auto it = groupOfDelivery.find(levFp);
    if (it != groupOfDelivery.end()) return it->second;
    std::string bytes, group;
    auto d = std::make_unique<TLeveringRecord>();
    if (levFp > 0 && c.ReadRecord(levTable, levFp, bytes) && AvrRecordAt(bytes, *d))
      group = CodeKey(d->Hovedgruppe.get());
    return groupOfDelivery.emplace(levFp, std::move(group)).first->second;
  };
  const std::int32_t palTable = c.TableNumber(kAvrPalleItem);
  c.ForEachRecordWhere(palTable, table_index::PalletLineSettlementNo, numbered,
                       [&](std::int32_t fp, std::string_view bytes) {
                         TPalleItemRecord p;
                         if (!AvrRecordAt(bytes, p) || !(p.AvregnRef > 0 && p.AvregnNr == 0))
                           return true;
                         const std::string& group = groupOf(p.LevFp);
                         if (!main.empty() && group != main) return true;
                         if (Visit(group, p.Dato)) {
                           p.AvregnRef = 0;
                           p.AvregnDato = 0;
                           std::string b(bytes);
                           std::memcpy(b.data(), &p, sizeof p);
                           changed.push_back({fp, std::move(b)});
                         }
                         return true;
                       });
  for (const auto& [fp, b] : changed)
    if (c.StoreRecord(palTable, fp, b) > 0) ++count;
  return count;
}

// 2020: S1 the main group (empty: any), I1 the first day to look at -> I1 1
// when locked records were found, S1 their main group, I2 the earliest day.
std::int32_t AvrLockCheck(TFunctionContext& c, TQueryCall& q) {
  if (!AvrOffice(c)) return q.Refuse(c.Denied(c.Rights().Level));
  const std::int32_t from = q.I1;
  std::int32_t earliest = 0;
  std::string group;
  AvrEachLocked(c, q.S1, [&](const std::string& g, std::int32_t day) {
    if (from > 0 && day < from) return false;
    if (earliest == 0 || day < earliest) {
      earliest = day;
      group = g;
    }
    return false;
  });
  q.I1 = earliest > 0 ? 1 : 0;
  q.I2 = earliest;
  q.I3 = 0;
  if (earliest > 0) q.S1 = group;
  return 1;
}

// 2027: S1 the main group -> I1 the number of locks removed.
std::int32_t AvrUnlock(TFunctionContext& c, TQueryCall& q) {
  if (IsOwnMemberLogin(c) || !c.Rights().Administrator())
    return q.Refuse(c.Denied(c.Rights().Level));
  const std::int32_t n = AvrEachLocked(c, q.S1, [](const std::string&, std::int32_t) { return true; });
  q.I1 = n;
  q.I2 = q.I3 = 0;
  c.Log("settlement locks removed for main group \"" + q.S1 + "\": " + std::to_string(n));
  return 1;
}

// ---- list 1021 / 1001 ---------------------------------------------------------

TViewField AvrColumn(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

// The filter: letters "|" sales organisation "|" main group "|" settlement
// number "|" subgroup text "|" delivery reference; L1 the member (0 all),
// L2 and L3 the period.
bool AvrMemberList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  if (r.ViewNo != kAvrListView) return false;
  List.Columns = {
      AvrColumn('J', 7, "¦Lev.Nr¦Del.No¦Lev.Nr¦¦"),
      AvrColumn('J', 7, "¦Medl.Nr¦Memb.No¦Medl.Nr¦¦"),
      AvrColumn('A', 30, "¦Navn¦Name¦Namn¦¦"),
      AvrColumn('J', 10, "Kg"),
      AvrColumn('J', 7, "¦Avr.Nr¦Paym.No¦Avr.Nr¦¦"),
      AvrColumn('J', 7, "Ref"),
  };
  if (!AvrOffice(c)) return true;  // nothing for other logins
  const std::vector<std::string> f = BarFields(r.Filter, 6);
  const std::string letters = UpperText(f[0]);
  const auto has = [&](char ch) { return letters.find(ch) != std::string::npos; };
  TAvrSelection sel;
  sel.MedlemFp = r.L1;
  sel.SalgOrg = CodeKey(f[1]);
  sel.HovedGruppe = CodeKey(f[2]);
  std::int32_t lockNo = 0, ref = 0;
  if (!ParseIntText(TrimText(f[3]), lockNo)) lockNo = 0;
  sel.UnderGrupper = AvrSubgroups(f[4]);
  sel.AlleUnderGrupper = sel.UnderGrupper.empty();
  if (!ParseIntText(TrimText(f[5]), ref)) ref = 0;
  sel.LeveringRef = has('D') ? ref : 0;
  sel.FraDato = r.L2;
  sel.TilDato = r.L3;
  sel.SalgOrgFraProdusent = has('U');
  sel.TidligereAvregnet = has('A');
  sel.BareLaast = has('L');
  sel.BareDatoUt = has('O');
  sel.AllePallerPaaFraktbrev = has('P');
  const bool lock = has('S');
  if (sel.HovedGruppe.empty()) return true;
  if (lock && (lockNo <= 0 || sel.MedlemFp <= 0)) return true;  // a lock names both
  TAvrData data(c);
  // The main group's pallet settlement flag.
  c.ForEachRecord(c.TableNumber(kAvrFK), [&](std::int32_t, std::string_view bytes) {
    TFKRecord k;
    if (!AvrRecordAt(bytes, k)) return true;
    if (CodeKey(k.Category.get()) != "F1" || CodeKey(k.Code.get()) != sel.HovedGruppe) return true;
    sel.AvregnPaller = k.Flag2220 != 0;
    return false;
  });

  // One row per grower (per grower and delivery with "D"), in the order
  // first met, its kg summed in record order.
  struct TAvrRow {
    std::int32_t MedlemFp = 0, LevNr = 0, Nr = 0, Ref = 0;
    double Kg = 0;
  };
  std::vector<TAvrRow> rows;
  std::map<std::pair<std::int32_t, std::int32_t>, std::size_t> rowOf;
  const auto add = [&](std::int32_t medlem, std::int32_t levNr, std::int32_t levFp, double kg,
                       std::int32_t nr) {
    const std::int32_t rowRef = has('D') ? levFp : 0;
    const auto [at, added] = rowOf.try_emplace({medlem, rowRef}, rows.size());
    if (!added) {
      TAvrRow& row = rows[at->second];
      row.Kg += kg;
      if (nr > 0) row.Nr = nr;
      return;
    }
    rows.push_back({medlem, has('D') ? levNr : 0, nr, rowRef, kg});
  };
  const std::int32_t levTable = c.TableNumber(kAvrLevering);
  const std::int32_t sorTable = c.TableNumber(kAvrSortering);
  const std::int32_t palTable = c.TableNumber(kAvrPalleItem);
  // The records to lock: set once the selection is read, each read again
  // just before it is stored.
  // Offset: the settlement number; Paid: the payment record number, which
  // a record to lock has not.
  struct TAvrLockTarget {
    std::int32_t Table = 0, Fp = 0, Offset = 0, Paid = 0;
  };
  std::vector<TAvrLockTarget> toLock;
  // Every walk lets waiting requests go first now and then, a locking
  // list's too (one grower's may still be long): what changed meanwhile is
  // looked at again when each record is locked.
  data.SetPausable(true);
  data.Select(
      sel,
      [&](std::int32_t fp, const TLeveringRecord& d) {
        const bool locks = lock && d.AvregningFp == 0;
        if (locks)
          toLock.push_back({levTable, fp, static_cast<std::int32_t>(offsetof(TLeveringRecord, AvregningNr)),
                            static_cast<std::int32_t>(offsetof(TLeveringRecord, AvregningFp))});
        add(d.MedlemFp, d.LeveringNr, fp, d.KgVegd > 0 ? d.KgVegd : d.KgEstimert,
            d.AvregningFp == 0 ? (locks ? lockNo : d.AvregningNr) : 0);
      },
      [&](std::int32_t fp, const TSorteringRecord& s) {
        const bool locks = lock && s.AvrekningBetaling == 0;
        if (locks)
          toLock.push_back({sorTable, fp, static_cast<std::int32_t>(offsetof(TSorteringRecord, AvrekningNr)),
                            static_cast<std::int32_t>(offsetof(TSorteringRecord, AvrekningBetaling))});
        add(s.MedlemFp, s.Levering[0].LeveringNr, s.Levering[0].LeveringFp, s.KgSortert,
            s.AvrekningBetaling == 0 ? (locks ? lockNo : s.AvrekningNr) : 0);
      },
      [&](std::int32_t fp, const TPalleItemRecord& p) {
        const bool locks = lock && p.AvregnNr == 0;
        if (locks)
          toLock.push_back({palTable, fp, static_cast<std::int32_t>(offsetof(TPalleItemRecord, AvregnRef)),
                            static_cast<std::int32_t>(offsetof(TPalleItemRecord, AvregnNr))});
        add(p.MedlemFp, p.LevNr, p.LevFp, p.Kg > 0 ? p.Kg : p.Antall * p.KgPrEnhet,
            p.AvregnNr == 0 ? (locks ? lockNo : p.AvregnRef) : 0);
      });
  std::int32_t failed = 0;
  // Each lock is a write of its own: waiting requests may go first before
  // any of them.
  for (const TAvrLockTarget& t : toLock) {
    if (c.YieldDue()) c.YieldToWaiting();
    std::string bytes;
    std::int32_t paid = 0;
    if (!c.ReadRecord(t.Table, t.Fp, bytes) || !IsActiveRecord(bytes) ||
        bytes.size() < static_cast<std::size_t>(std::max(t.Offset, t.Paid)) + sizeof lockNo) {
      ++failed;
      continue;
    }
    // Settled meanwhile (while the walk let others go first): left as it is.
    std::memcpy(&paid, bytes.data() + t.Paid, sizeof paid);
    if (paid != 0) {
      ++failed;
      continue;
    }
    std::memcpy(bytes.data() + t.Offset, &lockNo, sizeof lockNo);
    if (c.StoreRecord(t.Table, t.Fp, bytes) <= 0) ++failed;
  }
  if (failed > 0)
    c.Log("settlement lock " + std::to_string(lockNo) + ": " + std::to_string(failed) +
          " records could not be stored");
  for (const TAvrRow& row : rows) {
    const TMedlemRecord* m = data.Medlem(row.MedlemFp);
    if (!m) continue;
    TBuiltListLine line;
    line.Fp = row.MedlemFp;
    line.Cells = {row.LevNr > 0 ? std::to_string(row.LevNr) : std::string(),
                  std::to_string(m->MedlemsNr),
                  TrimText(m->EtterNavn.get() + " " + m->ForNavn.get()),
                  FloatText(1, row.Kg),
                  std::to_string(row.Nr),
                  std::to_string(row.Ref)};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

}  // namespace standin_avrrun

void RegisterSettlementRunFunctions() {
  using namespace standin_avrrun;
  RegisterBufferFunction(kAvrMedlem, AvreknFn, AvrSettlementFunction);
  RegisterQueryFunction(kAvrMedlem, AvreknLockCheck, AvrLockCheck);
  RegisterQueryFunction(kAvrMedlem, AvreknUnlock, AvrUnlock);
  RegisterListBuilder(kAvrMedlem, AvreknListType, AvrMemberList);
}
