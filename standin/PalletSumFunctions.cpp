// The stand-in server's pallet sums and the day's delivered kg:
//
//   "Palle"    list 1003 (items in the pallet store): filter
//              "|item sales org|item main group|item sub group[|GLN]",
//              L3 a producer (0: all). One line per item: "Nr" (the item
//              number), "Vare", "Kasser", "Kg"; the line's record number is
//              the item's.
//   "Palle"    list 1005, view 1001 (items on pallets sent or produced):
//              filter "flags|item sales org|item main group|item sub group|
//              delivery sales org|delivery main group|delivery sub group|
//              delivery (0: all)[|GLN]", the flags "Produced," (the day made, else the day
//              sent) and "PrProducer," (one line per producer and item);
//              L1 the last day, L2 the first, L3 a producer (0: all). Lines
//              as list 1003; per producer "Nr" is the producer's member
//              number, "Produsent" its name, and the line's tag its record
//              number.
//   "Palle"    list 1004 (the pallets in store of one item): L2 the item,
//              L3 a producer (0: all).
//   "Palle"    list 1006 (the pallets sent or produced of one item): filter
//              "M=<producer>,[Produced]|delivery sales org|delivery main
//              group|delivery sub group", L1 the last day, L2 the first, L3
//              the item. Both: one line per pallet with the item's boxes
//              and kg on it.
//   "Palle"    list 1011 (items sent per day): filter "|item sales org|item
//              main group[|GLN]", L1 the last day, L2 the first; one line
//              per day and item.
//   "Levering" list 1015 (the deliveries of a period): filter "|sales
//              org|main group|sub group", L1 the last day, L2 the first, L3
//              a producer (0: all). Columns: date, delivery number, member
//              number, producer, kg (weighed, else estimated), kg
//              estimated, kg weighed, sub group.
//
// A member's (or customer's) own login lists these "Palle" sums of its
// own lines only (the lines whose grower is its member; a producer asked
// for that is another member gives nothing); it reads no pallet record
// itself (the record hook below refuses it).
//
// Deactivated pallets count nowhere. A pallet line counts where its item
// and, for the delivery filters, the delivery it came from match; the
// producer is the line's grower. Pallets and deliveries are read through
// the indexes of their days (the store's through the day sent below 1).

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/TextFields.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/products/VareRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/PalletSumLists.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace pallet_sums {

constexpr const char* kPallets = "Palle";
constexpr const char* kLines = "PalleItem";
constexpr const char* kItems = "Vare";
constexpr const char* kDeliveries = "Levering";

constexpr std::int16_t kStoreSums = 1003;
constexpr std::int16_t kStorePalletsOfItem = 1004;
constexpr std::int16_t kSentPalletsOfItem = 1006;
constexpr std::int16_t kSentPerDay = 1011;
constexpr std::int16_t kDeliveriesOfDay = 1015;

constexpr const char* kTitleNr = "¦Nr¦No¦¦";
constexpr const char* kTitleVare = "¦Vare¦Part¦¦";
constexpr const char* kTitleKasser = "¦Kasser¦Boxes¦Kassar¦¦";
constexpr const char* kTitleKg = "¦Kg¦Kg¦Kg¦¦";

TViewField Column(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', Width, Width, Title);
}

bool CodeMatches(const std::string& Wanted, const std::string& Field) {
  return Wanted.empty() || UpperText(TrimText(Wanted)) == UpperText(TrimText(Field));
}

std::int64_t GlnOf(const std::string& Text) {
  std::int64_t gln = 0;
  if (Text.empty() || !ParseInt64Text(Text, gln)) return 0;
  return gln;
}

bool ReadActive(TFunctionContext& c, const char* Table, std::int32_t Fp, std::string& Data) {
  const std::int32_t table = c.TableNumber(Table);
  return Fp > 0 && table > 0 && c.ReadRecord(table, Fp, Data) && IsActiveRecord(Data) &&
         c.MayRead(table, Fp, Data);
}

// Records read once per request.
template <class TRec>
class TCache {
 public:
  TCache(TFunctionContext& c, const char* Table) : c_(c), table_(Table) {}
  const TRec* Get(std::int32_t Fp) {
    auto it = slots_.find(Fp);
    if (it == slots_.end()) {
      std::string data;
      std::optional<TRec> r;
      if (ReadActive(c_, table_, Fp, data)) r = RecordAs<TRec>(data);
      it = slots_.emplace(Fp, r).first;
    }
    return it->second ? &*it->second : nullptr;
  }

 private:
  TFunctionContext& c_;
  const char* table_;
  std::map<std::int32_t, std::optional<TRec>> slots_;
};

// What a pallet line must match: its item's codes, its delivery's codes and
// its grower.
struct TLineFilter {
  std::string ItemOrg, ItemMain, ItemSub;
  std::string LevOrg, LevMain, LevSub;
  std::int32_t Producer = 0;
  std::int32_t Item = 0;      // 0: every item
  std::int32_t Delivery = 0;  // 0: every delivery
};

class TLineMatcher {
 public:
  TLineMatcher(TFunctionContext& c, TLineFilter Filter)
      : f_(std::move(Filter)), items_(c, kItems), deliveries_(c, kDeliveries) {}
  bool Matches(const TPalleItemRecord& L) {
    if (f_.Item > 0 && L.VareFp != f_.Item) return false;
    if (f_.Producer > 0 && L.MedlemFp != f_.Producer) return false;
    if (f_.Delivery > 0 && L.LevFp != f_.Delivery) return false;
    if (!f_.ItemOrg.empty() || !f_.ItemMain.empty() || !f_.ItemSub.empty()) {
      const TVareRecord* v = items_.Get(L.VareFp);
      if (!v || !CodeMatches(f_.ItemOrg, v->SalgsOrg.get()) ||
          !CodeMatches(f_.ItemMain, v->HovedGruppe.get()) ||
          !CodeMatches(f_.ItemSub, v->UnderGruppe.get()))
        return false;
    }
    if (!f_.LevOrg.empty() || !f_.LevMain.empty() || !f_.LevSub.empty()) {
      const TLeveringRecord* d = deliveries_.Get(L.LevFp);
      if (!d) return false;
      if (!CodeMatches(f_.LevOrg, d->SalgsOrg.get()) ||
          !CodeMatches(f_.LevMain, d->Hovedgruppe.get()))
        return false;
      if (!CodeMatches(f_.LevSub, d->Undergruppe.get()) && !CodeMatches(f_.LevSub, L.UnderGruppe.get()))
        return false;
    }
    return true;
  }
  const TVareRecord* Item(std::int32_t Fp) { return items_.Get(Fp); }

 private:
  TLineFilter f_;
  TCache<TVareRecord> items_;
  TCache<TLeveringRecord> deliveries_;
};

enum class TWalk { InStore, Sent, Made };

// The active, readable pallets of the walk (in store; sent or made from
// First to Last), of one packing house when Gln is not 0, each with its
// active, readable lines.
template <class TVisitPallet>
void WalkPallets(TFunctionContext& c, TWalk Walk, std::int32_t First, std::int32_t Last,
                 std::int64_t Gln, TVisitPallet Visit) {
  const std::int32_t pallets = c.TableNumber(kPallets);
  const std::int32_t lines = c.TableNumber(kLines);
  if (pallets <= 0 || lines <= 0) return;
  auto visit = [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || !c.MayRead(pallets, fp, data)) return true;
    const auto p = RecordAs<TPalleRecord>(data);
    if (p.Deaktivert == 1) return true;
    if (Walk == TWalk::InStore && p.DatoSendt >= 1) return true;
    if (Gln != 0 && p.PakkeriGln != Gln) return true;
    std::vector<TPalleItemRecord> own;
    c.ForEachRecordWhere(lines, table_index::PalletLinePallet, TIndexRange::Equal(fp),
                         [&](std::int32_t lfp, std::string_view ldata) {
                           if (!IsActiveRecord(ldata) || !c.MayRead(lines, lfp, ldata)) return true;
                           const auto l = RecordAs<TPalleItemRecord>(ldata);
                           if (l.PalleFp == fp) own.push_back(l);
                           return true;
                         });
    Visit(fp, p, own);
    return true;
  };
  constexpr double kNone = -std::numeric_limits<double>::infinity();
  if (Walk == TWalk::InStore) {
    c.ForEachRecordWherePausing(pallets, table_index::PalletSent,
                                TIndexRange::Between(kNone, std::nextafter(1.0, 0.0)), visit);
    return;
  }
  // A period without its days asks for nothing.
  if (First <= 0 || Last <= 0 || Last < First) return;
  const TIndexRange days =
      TIndexRange::Between(First, std::nextafter(static_cast<double>(Last) + 1.0, 0.0));
  c.ForEachRecordWherePausing(
      pallets, Walk == TWalk::Made ? table_index::PalletMade : table_index::PalletSent, days, visit);
}

// The pallets holding a member's own lines, found through the lines'
// grower index (what the member's lines cost, not the season's): the
// pallets of the walk as WalkPallets chooses them, each with the member's
// active lines on it. The list's rights decide: the member's own login
// reaches its lines, and the pallets only through them.
template <class TVisitPallet>
void WalkOwnPallets(TFunctionContext& c, std::int32_t Member, TWalk Walk, std::int32_t First,
                    std::int32_t Last, std::int64_t Gln, TVisitPallet Visit) {
  const std::int32_t pallets = c.TableNumber(kPallets);
  const std::int32_t lines = c.TableNumber(kLines);
  if (pallets <= 0 || lines <= 0 || Member <= 0) return;
  if (Walk != TWalk::InStore && (First <= 0 || Last <= 0 || Last < First)) return;
  std::map<std::int32_t, std::vector<TPalleItemRecord>> byPallet;
  c.ForEachRecordWherePausing(lines, table_index::PalletLineMember, TIndexRange::Equal(Member),
                              [&](std::int32_t, std::string_view data) {
                                if (!IsActiveRecord(data)) return true;
                                const auto l = RecordAs<TPalleItemRecord>(data);
                                if (l.MedlemFp == Member && l.PalleFp > 0)
                                  byPallet[l.PalleFp].push_back(l);
                                return true;
                              });
  for (const auto& [fp, own] : byPallet) {
    std::string data;
    if (!c.ReadRecord(pallets, fp, data) || !IsActiveRecord(data)) continue;
    const auto p = RecordAs<TPalleRecord>(data);
    if (p.Deaktivert == 1) continue;
    if (Gln != 0 && p.PakkeriGln != Gln) continue;
    if (Walk == TWalk::InStore) {
      if (p.DatoSendt >= 1) continue;
    } else {
      const double when = Walk == TWalk::Made ? p.DatoLaget : p.DatoSendt;
      if (!(when >= First && when < static_cast<double>(Last) + 1.0)) continue;
    }
    Visit(fp, p, own);
  }
}

// Whose lines a list's login sees: every line (Own false, Producer the
// producer asked for, 0 all) for a login that lists the whole table; the
// login's own member's lines for a member's own login (None when it owns
// no member or asked for another member).
struct TReach {
  bool Own = false;
  bool None = false;
  std::int32_t Producer = 0;
};

TReach ReachOf(TFunctionContext& c, std::int32_t Asked) {
  const std::int32_t own = ListOwnMember(c);
  if (own == 0) return {false, false, Asked > 0 ? Asked : 0};
  if (own < 0 || (Asked > 0 && Asked != own)) return {true, true, own};
  return {true, false, own};
}

// WalkPallets, or the member's own pallets for a member's login.
template <class TVisitPallet>
void WalkReach(TFunctionContext& c, const TReach& Reach, TWalk Walk, std::int32_t First,
               std::int32_t Last, std::int64_t Gln, TVisitPallet Visit) {
  if (Reach.None) return;
  if (Reach.Own)
    WalkOwnPallets(c, Reach.Producer, Walk, First, Last, Gln, Visit);
  else
    WalkPallets(c, Walk, First, Last, Gln, Visit);
}

std::string KgText(double Kg) { return FloatText(1, Kg); }
std::string DayText(double When) {
  return When >= 1 ? DateText(true, true, std::floor(When)) : std::string();
}

// ---- the sums per item or per producer and item ------------------------------------------

struct TSum {
  std::int32_t Boxes = 0;
  double Kg = 0;
  std::int32_t ProducerNo = 0;
  std::string ProducerName;
};

void SumLines(TLineMatcher& Match, const std::vector<TPalleItemRecord>& Lines, bool PerProducer,
              std::map<std::pair<std::int32_t, std::int32_t>, TSum>& Sums) {
  for (const TPalleItemRecord& l : Lines) {
    if (!Match.Matches(l)) continue;
    TSum& s = Sums[{PerProducer ? l.MedlemFp : 0, l.VareFp}];
    s.Boxes += l.Antall;
    s.Kg += PalleItemKg(l);
    if (PerProducer && s.ProducerName.empty()) {
      s.ProducerNo = l.MedlemNr;
      s.ProducerName = l.MedlemNavn.get();
    }
  }
}

std::string ItemName(TLineMatcher& Match, std::int32_t ItemFp) {
  const TVareRecord* v = Match.Item(ItemFp);
  return v ? v->Navn.get() : std::string();
}

std::string ItemNo(TLineMatcher& Match, std::int32_t ItemFp) {
  const TVareRecord* v = Match.Item(ItemFp);
  return v ? TrimText(v->VareNr.get()) : std::string();
}

void PutSums(TLineMatcher& Match, const std::map<std::pair<std::int32_t, std::int32_t>, TSum>& Sums,
             bool PerProducer, TBuiltList& List) {
  if (PerProducer)
    List.Columns = {Column('I', 8, kTitleNr), Column('A', 30, "¦Produsent¦Producer¦Produsent¦¦"),
                    Column('A', 30, kTitleVare), Column('I', 8, kTitleKasser),
                    Column('J', 10, kTitleKg)};
  else
    List.Columns = {Column('A', 12, kTitleNr), Column('A', 30, kTitleVare),
                    Column('I', 8, kTitleKasser), Column('J', 10, kTitleKg)};
  for (const auto& [key, s] : Sums) {
    TBuiltListLine line;
    line.Fp = key.second;
    if (PerProducer) {
      line.Tag = key.first;
      line.Cells = {std::to_string(s.ProducerNo), s.ProducerName, ItemName(Match, key.second),
                    std::to_string(s.Boxes), KgText(s.Kg)};
    } else {
      line.Cells = {ItemNo(Match, key.second), ItemName(Match, key.second), std::to_string(s.Boxes),
                    KgText(s.Kg)};
    }
    List.Lines.push_back(std::move(line));
  }
}

bool StoreSums(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  const auto f = TrimmedFields(r.Filter);
  TLineFilter lf;
  lf.ItemOrg = FieldAt(f, 1);
  lf.ItemMain = FieldAt(f, 2);
  lf.ItemSub = FieldAt(f, 3);
  const TReach reach = ReachOf(c, r.L3);
  lf.Producer = reach.Producer;
  TLineMatcher match(c, lf);
  std::map<std::pair<std::int32_t, std::int32_t>, TSum> sums;
  WalkReach(c, reach, TWalk::InStore, 0, 0, GlnOf(FieldAt(f, 4)),
              [&](std::int32_t, const TPalleRecord&, const std::vector<TPalleItemRecord>& lines) {
                SumLines(match, lines, false, sums);
              });
  PutSums(match, sums, false, List);
  return true;
}

bool Flag(const std::string& Flags, const char* Word) {
  return UpperText(Flags).find(Word) != std::string::npos;
}

}  // namespace pallet_sums

bool IsPalletSumRequest(const TListRequest& r) {
  using namespace pallet_sums;
  const std::string flags = FieldAt(TrimmedFields(r.Filter), 0);
  return r.ViewNo == 1001 || Flag(flags, "PRODUCED") || Flag(flags, "PRPRODUCER");
}

bool BuildPalletSumsSentOrProduced(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  using namespace pallet_sums;
  const auto f = TrimmedFields(r.Filter);
  const std::string flags = FieldAt(f, 0);
  const bool produced = Flag(flags, "PRODUCED");
  const bool perProducer = Flag(flags, "PRPRODUCER");
  TLineFilter lf;
  lf.ItemOrg = FieldAt(f, 1);
  lf.ItemMain = FieldAt(f, 2);
  lf.ItemSub = FieldAt(f, 3);
  lf.LevOrg = FieldAt(f, 4);
  lf.LevMain = FieldAt(f, 5);
  lf.LevSub = FieldAt(f, 6);
  std::int32_t delivery = 0;
  if (ParseIntText(FieldAt(f, 7), delivery) && delivery > 0) lf.Delivery = delivery;
  const TReach reach = ReachOf(c, r.L3);
  lf.Producer = reach.Producer;
  TLineMatcher match(c, lf);
  std::map<std::pair<std::int32_t, std::int32_t>, TSum> sums;
  WalkReach(c, reach, produced ? TWalk::Made : TWalk::Sent, r.L2, r.L1, GlnOf(FieldAt(f, 8)),
              [&](std::int32_t, const TPalleRecord&, const std::vector<TPalleItemRecord>& lines) {
                SumLines(match, lines, perProducer, sums);
              });
  PutSums(match, sums, perProducer, List);
  return true;
}

namespace pallet_sums {

// ---- the pallets of one line of the sums ------------------------------------------------------

std::vector<TViewField> PalletColumns() {
  return {Column('D', 10, "¦Laget¦Made¦Laga¦¦"),
          Column('D', 10, "¦Sendt¦Sent¦Sendt¦¦"),
          Column('I', 8, "¦Palle nr¦Pallet no¦Palle nr¦¦"),
          Column('A', 30, kTitleVare),
          Column('I', 8, kTitleKasser),
          Column('J', 10, kTitleKg),
          Column('A', 30, "¦Produsent¦Producer¦Produsent¦¦")};
}

void PutPallet(std::int32_t Fp, const TPalleRecord& P, TLineMatcher& Match,
               const std::vector<TPalleItemRecord>& Lines, TBuiltList& List) {
  std::int32_t boxes = 0;
  double kg = 0;
  std::string item, producer;
  bool any = false;
  for (const TPalleItemRecord& l : Lines) {
    if (!Match.Matches(l)) continue;
    any = true;
    boxes += l.Antall;
    kg += PalleItemKg(l);
    if (item.empty()) item = l.VareNavn.get();
    if (producer.empty()) producer = l.MedlemNavn.get();
  }
  if (!any) return;
  TBuiltListLine line;
  line.Fp = Fp;
  line.Cells = {DayText(P.DatoLaget), DayText(P.DatoSendt), std::to_string(P.PalleNr), item,
                std::to_string(boxes), KgText(kg), producer};
  List.Lines.push_back(std::move(line));
}

bool StorePalletsOfItem(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  List.Columns = PalletColumns();
  TLineFilter lf;
  lf.Item = r.L2;
  const TReach reach = ReachOf(c, r.L3);
  lf.Producer = reach.Producer;
  if (lf.Item <= 0) return true;
  TLineMatcher match(c, lf);
  WalkReach(c, reach, TWalk::InStore, 0, 0, 0,
              [&](std::int32_t fp, const TPalleRecord& p, const std::vector<TPalleItemRecord>& lines) {
                PutPallet(fp, p, match, lines, List);
              });
  return true;
}

bool SentPalletsOfItem(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  List.Columns = PalletColumns();
  const auto f = TrimmedFields(r.Filter);
  // "M=<producer>," and "Produced" in the first field.
  bool produced = false;
  TLineFilter lf;
  std::string head = FieldAt(f, 0);
  while (!head.empty()) {
    const std::size_t comma = head.find(',');
    const std::string item = TrimText(head.substr(0, comma));
    if (UpperText(item).rfind("M=", 0) == 0) {
      std::int32_t m = 0;
      if (ParseIntText(TrimText(item.substr(2)), m) && m > 0) lf.Producer = m;
    } else if (UpperText(item) == "PRODUCED") {
      produced = true;
    }
    if (comma == std::string::npos) break;
    head = head.substr(comma + 1);
  }
  lf.LevOrg = FieldAt(f, 1);
  lf.LevMain = FieldAt(f, 2);
  lf.LevSub = FieldAt(f, 3);
  lf.Item = r.L3;
  const TReach reach = ReachOf(c, lf.Producer);
  lf.Producer = reach.Producer;
  if (lf.Item <= 0) return true;
  TLineMatcher match(c, lf);
  WalkReach(c, reach, produced ? TWalk::Made : TWalk::Sent, r.L2, r.L1, 0,
              [&](std::int32_t fp, const TPalleRecord& p, const std::vector<TPalleItemRecord>& lines) {
                PutPallet(fp, p, match, lines, List);
              });
  return true;
}

// ---- items sent per day ----------------------------------------------------------------------

bool SentPerDay(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  List.Columns = {Column('D', 10, "¦Dato¦Date¦Dato¦¦"), Column('A', 12, kTitleNr),
                  Column('A', 30, kTitleVare), Column('I', 8, kTitleKasser),
                  Column('J', 10, kTitleKg)};
  const auto f = TrimmedFields(r.Filter);
  TLineFilter lf;
  lf.ItemOrg = FieldAt(f, 1);
  lf.ItemMain = FieldAt(f, 2);
  const TReach reach = ReachOf(c, 0);
  lf.Producer = reach.Producer;
  TLineMatcher match(c, lf);
  std::map<std::pair<std::int32_t, std::int32_t>, TSum> sums;  // (day, item)
  WalkReach(c, reach, TWalk::Sent, r.L2, r.L1, GlnOf(FieldAt(f, 3)),
              [&](std::int32_t, const TPalleRecord& p, const std::vector<TPalleItemRecord>& lines) {
                const auto day = static_cast<std::int32_t>(std::floor(p.DatoSendt));
                for (const TPalleItemRecord& l : lines) {
                  if (!match.Matches(l)) continue;
                  TSum& s = sums[{day, l.VareFp}];
                  s.Boxes += l.Antall;
                  s.Kg += PalleItemKg(l);
                }
              });
  for (const auto& [key, s] : sums) {
    TBuiltListLine line;
    line.Fp = key.second;
    line.Cells = {DayText(key.first), ItemNo(match, key.second), ItemName(match, key.second),
                  std::to_string(s.Boxes), KgText(s.Kg)};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// ---- the deliveries of a period ---------------------------------------------------------------

bool DeliveriesOfDays(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  List.Columns = {Column('D', 10, "¦Dato¦Date¦Dato¦¦"),
                  Column('I', 8, "¦Lev.nr¦Del.no¦Lev.nr¦¦"),
                  Column('I', 6, "¦Nr¦No¦¦"),
                  Column('A', 30, "¦Produsent¦Producer¦Produsent¦¦"),
                  Column('J', 10, kTitleKg),
                  Column('J', 10, "¦Kg estimert¦Kg estimated¦Kg estimert¦¦"),
                  Column('J', 10, "¦Kg vegd¦Kg weighed¦Kg vege¦¦"),
                  Column('A', 12, "¦Undergruppe¦Sub group¦Undergruppe¦¦")};
  const std::int32_t table = c.TableNo();
  const std::int32_t first = r.L2, last = r.L1, producer = r.L3;
  if (table <= 0 || first <= 0 || last < first) return true;
  const auto f = TrimmedFields(r.Filter);
  const std::string org = FieldAt(f, 1), main = FieldAt(f, 2), sub = FieldAt(f, 3);
  auto visit = [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || !c.MayRead(table, fp, data)) return true;
    const auto d = RecordAs<TLeveringRecord>(data);
    const auto day = static_cast<std::int32_t>(std::floor(d.LeveringsDato));
    if (day < first || day > last) return true;
    if (producer > 0 && d.MedlemFp != producer) return true;
    if (!CodeMatches(org, d.SalgsOrg.get()) || !CodeMatches(main, d.Hovedgruppe.get()) ||
        !CodeMatches(sub, d.Undergruppe.get()))
      return true;
    const double kg = d.KgVegd > 0 ? d.KgVegd : d.KgEstimert;
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {DayText(d.LeveringsDato), std::to_string(d.LeveringNr), std::to_string(d.MedlemNr),
                  d.ProdusentNavn.get(), KgText(kg), KgText(d.KgEstimert), KgText(d.KgVegd),
                  d.Undergruppe.get()};
    List.Lines.push_back(std::move(line));
    return true;
  };
  if (producer > 0)
    c.ForEachRecordWherePausing(table, table_index::DeliveryMember, TIndexRange::Equal(producer), visit);
  else
    c.ForEachRecordWherePausing(
        table, table_index::DeliveryDate,
        TIndexRange::Between(first, std::nextafter(static_cast<double>(last) + 1.0, 0.0)), visit);
  return true;
}

}  // namespace pallet_sums

void RegisterPalletSumFunctions() {
  using namespace pallet_sums;
  // A member's own login lists the sums of its own lines.
  RegisterListBuilder(kPallets, kStoreSums, StoreSums, TListReach::OwnRecords);
  RegisterListBuilder(kPallets, kStorePalletsOfItem, StorePalletsOfItem, TListReach::OwnRecords);
  RegisterListBuilder(kPallets, kSentPalletsOfItem, SentPalletsOfItem, TListReach::OwnRecords);
  RegisterListBuilder(kPallets, kSentPerDay, SentPerDay, TListReach::OwnRecords);
  // It reads no pallet record itself: a pallet holds other growers' lines.
  TRecordHooks pallets;
  pallets.Allow = [](TFunctionContext& c, TRecordAccess, std::int32_t, std::string_view) {
    return c.Rights().Office() ? std::string()
                               : std::string("a member's login reaches pallets only through the "
                                             "sums of its own lines");
  };
  AddRecordHooks(kPallets, std::move(pallets));
  RegisterListBuilder(kDeliveries, kDeliveriesOfDay, DeliveriesOfDays);
}
