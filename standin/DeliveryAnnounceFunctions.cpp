// The stand-in's answers for the planned announcements of the growers and
// for the lists of fruit standing in store.
//
// Rules of the stand-in:
//  - planned quantities (delivery table, functions 2009 and 2010): one
//    figure per member, day, eco flag, main group, variety and unit, kept as
//    the client sends it (hundredths of a unit) in the server's own values;
//    2010 stores one day (a figure of 0 removes it), 2009 answers the days
//    from I2 to I3 (at most fourteen) in S2 as "12.50,0.00,...". A member's
//    or customer's login reads and writes only its own member's figures;
//  - fruit in store: a delivery stands in store while it is received
//    (date into store at least 1), not taken out, and a store part holds
//    crates or kg and is not taken out. The filter's first three fields
//    (sales organisation, main group, variety; blank: any) choose the
//    deliveries. Every list has the same columns: 0 location, 1 delivery
//    number, 2 member number, 3 member name, 4 main group, 5 variety, 6
//    crates, 7 kg, 8 date into store, 9 sort key (location, position and
//    delivery number in fixed width), 10 the delivery ("Lev " + number +
//    member name), 11 the variety and the position;
//      view type 1009: one line per location (room), crates and kg summed;
//      view type 1010: with a room in the filter's fourth field, one line
//        per delivery standing in that room (its parts there summed), else
//        one line per store part in store of every received delivery, in
//        record order, and one line without location and crates for a
//        received delivery with nothing in store;
//      view type 1011: the deliveries of batch number L3 delivered from L2
//        to L1 (either 0: open), one line each;
//  - the pallets made from a delivery's crates (pallet table, view type
//    1010, L1 the delivery): the active pallets with a line of that
//    delivery, each with its pallet number, crate number, net kg, the
//    item of its first line and the time it was made; L1 0 gives the
//    header alone.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "standin/FieldBounds.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace {

constexpr const char* kAnnounceTable = "Levering";
// The store lists.
constexpr std::int16_t kStoreByLocationType = 1009;
constexpr std::int16_t kStoreByPositionType = 1010;
constexpr std::int16_t kCratePalletView = 1009;  // a delivery's one-crate pallets
constexpr std::int16_t kStoreByLotType = 1011;
constexpr int kAnnounceMaxDays = 14;

std::string AnnounceKey(std::int32_t Member, std::int32_t Day, const std::string& Eco,
                        const std::string& Main, const std::string& Variety,
                        const std::string& Unit) {
  return "Innmelding|" + std::to_string(Member) + "|" + std::to_string(Day) + "|" + CodeKey(Eco) +
         "|" + CodeKey(Main) + "|" + CodeKey(Variety) + "|" + CodeKey(Unit);
}

// A member's login works on its own member only.
bool AnnounceMemberAllowed(TFunctionContext& c, std::int32_t Member) {
  if (Member <= 0) return false;
  if (IsOwnMemberLogin(c)) return c.Rights().Member == Member;
  return true;
}

std::string AnnounceHundredths(long long Value) {
  char buf[40];
  const long long whole = Value / 100, part = std::llabs(Value % 100);
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", (Value < 0 && whole == 0) ? "-" : "", whole,
                part);
  return buf;
}

// 2009: I1 member, I2 first day, I3 last day, S1 "eco|org|main|variety|unit"
// -> S2 the days' figures.
std::int32_t AnnounceRead(TFunctionContext& c, TQueryCall& q) {
  if (!AnnounceMemberAllowed(c, q.I1)) return q.Refuse("Medlem mangler eller ikke tillatt");
  // The period's length in 64 bits: no pair of days overflows it, and the
  // walk below goes over at most fourteen days.
  const std::int64_t first = q.I2, last = q.I3;
  if (last < first || last - first >= kAnnounceMaxDays) return q.Refuse("Ugyldig periode");
  const std::vector<std::string> f = BarFields(q.S1, 5);
  std::string out;
  for (std::int64_t day = first; day <= last; ++day) {
    const std::string v = c.Value(
        AnnounceKey(q.I1, static_cast<std::int32_t>(day), f[0], f[2], f[3], f[4]), "0");
    long long n = 0;
    try {
      n = std::stoll(v);
    } catch (...) {
      n = 0;
    }
    if (!out.empty()) out += ",";
    out += AnnounceHundredths(n);
  }
  q.S2 = out;
  q.S3.clear();
  return 1;
}

// 2010: I1 member, I2 day, I3 the figure x 100, S1 "eco|main|variety|unit".
std::int32_t AnnounceStore(TFunctionContext& c, TQueryCall& q) {
  if (!AnnounceMemberAllowed(c, q.I1)) return q.Refuse("Medlem mangler eller ikke tillatt");
  if (q.I2 <= 0) return q.Refuse("Dag mangler");
  if (q.I3 < 0) return q.Refuse("Antall kan ikke vere negativt");
  if (!WithinFieldBound(q.I3 / 100.0, TFieldKind::Crates)) return q.Refuse("Antall er for stort");
  const std::vector<std::string> f = BarFields(q.S1, 4);
  if (CodeKey(f[1]).empty() || CodeKey(f[3]).empty()) return q.Refuse("Frukt eller enhet mangler");
  if (!c.PutValue(AnnounceKey(q.I1, q.I2, f[0], f[1], f[2], f[3]), std::to_string(q.I3)))
    return q.Refuse("Kunne ikke lagre");
  return 1;
}

// ---- the store lists ------------------------------------------------------

TViewField StoreListColumn(char Type, int Width, const char* Title) {
  TViewField f;
  f.Type = Type;
  f.Format = 'S';
  f.MinWidth = Width / 2 > 0 ? Width / 2 : 1;
  f.Width = Width;
  f.Title = Title;
  return f;
}

std::vector<TViewField> StoreListColumns() {
  return {StoreListColumn('A', 12, "¦Lokasjon¦Location¦Lokasjon¦¦"),
          StoreListColumn('I', 7, "¦Lev.Nr¦Del.No¦Lev.Nr¦¦"),
          StoreListColumn('I', 6, "¦Nr¦No¦Nr¦¦"),
          StoreListColumn('A', 20, "¦Navn¦Name¦Namn¦¦"),
          StoreListColumn('A', 10, "¦Frukt¦Fruit¦Frukt¦¦"),
          StoreListColumn('A', 10, "¦Sort¦Variety¦Sort¦¦"),
          StoreListColumn('J', 7, "¦Kasser¦Boxes¦Kassar¦¦"),
          StoreListColumn('J', 8, "Kg"),
          StoreListColumn('D', 10, "¦Inn dato¦Date in¦Inn dato¦¦"),
          StoreListColumn('A', 1, "¦Sortering¦Sort key¦Sortering¦¦"),
          StoreListColumn('A', 20, "¦Levering¦Delivery¦Levering¦¦"),
          StoreListColumn('A', 14, "¦Sort/posisjon¦Variety/position¦Sort/posisjon¦¦")};
}

std::string StoreNumberText(double Value, int Decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", Decimals, Value);
  return buf;
}

std::string StoreSortKey(const std::string& Room, int Position, std::int32_t Number) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%-12s%06d%09d", CodeKey(Room).c_str(), Position, Number);
  return buf;
}

bool StoreDeliveryOf(std::string_view Data, TLeveringRecord& L) {
  if (Data.size() != sizeof L) return false;
  std::memcpy(&L, Data.data(), sizeof L);
  return (L.Header.Flags & RecFlagActive) != 0;
}

bool StoreFilterMatches(const TLeveringRecord& L, const std::vector<std::string>& F) {
  auto matches = [](const std::string& Asked, const std::string& Code) {
    return CodeKey(Asked).empty() || CodeKey(Asked) == CodeKey(Code);
  };
  return matches(F[0], L.SalgsOrg.get()) && matches(F[1], L.Hovedgruppe.get()) &&
         matches(F[2], L.Undergruppe.get());
}

bool StandsInStore(const TLeveringRecord& L) { return L.DatoInn >= 1 && L.DatoUt <= 0; }

bool PartInStore(const TLeveringLagerRad& P) {
  return P.DatoUt == 0 && (P.Kasser > 0 || P.Kg > 0);
}

TBuiltListLine StoreLine(std::int32_t Fp, const TLeveringRecord& L, const std::string& Location,
                         int Position, double Crates, double Kg) {
  TBuiltListLine line;
  line.Fp = Fp;
  const std::string name = TrimText(L.ProdusentNavn.get());
  line.Cells = {Location,
                std::to_string(L.LeveringNr),
                std::to_string(L.MedlemNr),
                name,
                TrimText(L.Hovedgruppe.get()),
                TrimText(L.Undergruppe.get()),
                StoreNumberText(Crates, 1),
                StoreNumberText(Kg, 0),
                L.DatoInn >= 1 ? DateText(true, true, L.DatoInn) : std::string(),
                StoreSortKey(Location, Position, L.LeveringNr),
                "Lev " + std::to_string(L.LeveringNr) + " " + name,
                TrimText(L.Undergruppe.get()) +
                    (Position > 0 ? " pos " + std::to_string(Position) : std::string())};
  return line;
}

// Which deliveries a store list reads: those still in store (not taken out)
// through the out-of-store index, those of one main group, those from a
// day on, or every one.
struct TStoreWalk {
  bool InStoreOnly = false;
  std::string Main;
  std::int32_t FirstDay = 0;
  // Lines of one delivery each: the walk may let waiting requests go first
  // now and then (a sum over deliveries reads them all at once).
  bool Pausing = false;
};

template <class F>
void ForEachStoreDelivery(TFunctionContext& c, const TStoreWalk& W, F&& Visit) {
  const std::int32_t table = c.TableNo();
  auto visit = [&](std::int32_t fp, std::string_view data) {
    TLeveringRecord l;
    if (!StoreDeliveryOf(data, l) || !c.MayRead(table, fp, data)) return true;
    Visit(fp, l);
    return true;
  };
  const TIndexedField* field = nullptr;
  TIndexRange range;
  if (W.InStoreOnly) {
    field = &table_index::DeliveryOut;
    range = TIndexRange::Between(-std::numeric_limits<double>::infinity(), 0);
  } else if (!CodeKey(W.Main).empty()) {
    field = &table_index::DeliveryMainGroup;
    range = TIndexRange::Code(CodeKey(W.Main));
  } else if (W.FirstDay > 0) {
    // A delivery's day is its date-time's whole day.
    field = &table_index::DeliveryDate;
    range = TIndexRange::Between(W.FirstDay, std::numeric_limits<double>::infinity());
  }
  if (field && W.Pausing)
    c.ForEachRecordWherePausing(table, *field, range, visit);
  else if (field)
    c.ForEachRecordWhere(table, *field, range, visit);
  else if (W.Pausing)
    c.ForEachRecordPausing(table, visit);
  else
    c.ForEachRecord(table, visit);
}

bool StoreByLocation(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  const std::vector<std::string> f = BarFields(q.Filter, 3);
  list.Columns = StoreListColumns();
  struct TSum {
    std::string Room;
    double Crates = 0, Kg = 0;
    int Deliveries = 0;
  };
  std::map<std::string, TSum> sums;
  TStoreWalk walk;
  walk.InStoreOnly = true;
  ForEachStoreDelivery(c, walk, [&](std::int32_t, const TLeveringRecord& l) {
    if (!StandsInStore(l) || !StoreFilterMatches(l, f)) return;
    for (const auto& p : l.LagerRad) {
      if (!PartInStore(p)) continue;
      const std::string room = TrimText(p.Rom.get());
      TSum& s = sums[CodeKey(room)];
      if (s.Room.empty()) s.Room = room;
      s.Crates += p.Kasser;
      s.Kg += p.Kg;
      ++s.Deliveries;
    }
  });
  for (const auto& [key, s] : sums) {
    TBuiltListLine line;
    line.Cells = {s.Room, "", std::to_string(s.Deliveries), "", TrimText(f[1]), TrimText(f[2]),
                  StoreNumberText(s.Crates, 1), StoreNumberText(s.Kg, 0), "",
                  StoreSortKey(s.Room, 0, 0), "", ""};
    list.Lines.push_back(std::move(line));
  }
  return true;
}

bool StoreByPosition(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  const std::vector<std::string> f = BarFields(q.Filter, 4);
  const std::string room = TrimText(f[3]);
  list.Columns = StoreListColumns();
  TStoreWalk walk;
  walk.InStoreOnly = !room.empty();
  walk.Main = f[1];
  walk.Pausing = true;
  ForEachStoreDelivery(c, walk, [&](std::int32_t fp, const TLeveringRecord& l) {
    if (!StoreFilterMatches(l, f)) return;
    if (!room.empty()) {
      if (!StandsInStore(l)) return;
      double crates = 0, kg = 0;
      int position = 0;
      bool there = false;
      for (const auto& p : l.LagerRad) {
        if (!PartInStore(p) || CodeKey(p.Rom.get()) != CodeKey(room)) continue;
        if (!there) position = p.Posisjon;
        there = true;
        crates += p.Kasser;
        kg += p.Kg;
      }
      if (there) list.Lines.push_back(StoreLine(fp, l, TrimText(room), position, crates, kg));
      return;
    }
    if (l.DatoInn < 1) return;
    bool any = false;
    if (StandsInStore(l)) {
      for (const auto& p : l.LagerRad) {
        if (!PartInStore(p)) continue;
        any = true;
        list.Lines.push_back(
            StoreLine(fp, l, TrimText(p.Rom.get()), p.Posisjon, p.Kasser, p.Kg));
      }
    }
    // A received delivery with nothing standing in store: one line without
    // location and with no crates.
    if (!any) list.Lines.push_back(StoreLine(fp, l, "", 0, 0, 0));
  });
  return true;
}

bool StoreByLot(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  list.Columns = StoreListColumns();
  const std::int32_t last = q.L1, first = q.L2, lot = q.L3;
  TStoreWalk walk;
  walk.FirstDay = first;
  walk.Pausing = true;
  if (lot > 0) ForEachStoreDelivery(c, walk, [&](std::int32_t fp, const TLeveringRecord& l) {
    if (lot <= 0 || l.LotNr != lot) return;
    const auto day = static_cast<std::int32_t>(std::floor(l.LeveringsDato));
    if ((first > 0 && day < first) || (last > 0 && day > last)) return;
    double kg = l.KgVegd > 0 ? l.KgVegd : l.KgEstimert;
    const std::string room = TrimText(l.LagerRad[0].Rom.get());
    list.Lines.push_back(StoreLine(fp, l, room, l.LagerRad[0].Posisjon, l.AntKasser, kg));
  });
  return true;
}

// ---- the one-crate pallets of a delivery -------------------------------------

bool CratePalletsOfDelivery(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  list.Columns = {StoreListColumn('I', 8, "¦Palle¦Pallet¦Pall¦¦"),
                  StoreListColumn('I', 6, "¦Kasse¦Box¦Kasse¦¦"),
                  StoreListColumn('J', 8, "Kg"),
                  StoreListColumn('A', 24, "¦Vare¦Item¦Vare¦¦"),
                  StoreListColumn('A', 16, "¦Laget¦Made¦Laga¦¦")};
  if (q.L1 <= 0) return true;
  const std::int32_t lines = c.TableNumber("PalleItem");
  const std::int32_t pallets = c.TableNo();
  std::map<std::int32_t, std::string> items;  // pallet -> item of its first line
  c.ForEachRecordWhere(lines, table_index::PalletLineDelivery, TIndexRange::Equal(q.L1),
                       [&](std::int32_t, std::string_view data) {
    if (data.size() != sizeof(TPalleItemRecord) || !IsActiveRecord(data)) return true;
    const auto l = RecordAs<TPalleItemRecord>(data);
    if (l.LevFp == q.L1 && l.PalleFp > 0 && !items.count(l.PalleFp))
      items[l.PalleFp] = TrimText(l.VareNavn.get());
    return true;
  });
  for (const auto& [fp, item] : items) {
    std::string data;
    if (!c.ReadRecord(pallets, fp, data) || data.size() != sizeof(TPalleRecord) ||
        !IsActiveRecord(data) || !c.MayRead(pallets, fp, data))
      continue;
    const auto p = RecordAs<TPalleRecord>(data);
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {std::to_string(p.PalleNr), std::to_string(p.KasseNr),
                  StoreNumberText(p.KgNetto, 2), item,
                  p.DatoLaget >= 1 ? DateText(true, true, p.DatoLaget) : std::string()};
    list.Lines.push_back(std::move(line));
  }
  return true;
}

}  // namespace

void RegisterDeliveryAnnounceFunctions() {
  RegisterQueryFunction(kAnnounceTable, LeveringFn::AnnounceRead, AnnounceRead);
  RegisterQueryFunction(kAnnounceTable, LeveringFn::AnnounceStore, AnnounceStore);
  RegisterListBuilder(kAnnounceTable, kStoreByLocationType, StoreByLocation);
  RegisterListBuilder(kAnnounceTable, kStoreByPositionType, StoreByPosition);
  RegisterListBuilder(kAnnounceTable, kStoreByLotType, StoreByLot);
  // Pallet lists of type 1010: a delivery's one-crate pallets (view 1009),
  // the pallets made from a delivery's crates (view 1006) or the pallets
  // made from a delivery (the split functions' view).
  RegisterListBuilder("Palle", kStoreByPositionType,
                      [](TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
                        if (R.ViewNo == kCratePalletView) return CratePalletsOfDelivery(C, R, List);
                        // The pallets made from the delivery's crates (view 1006).
                        if (ListPalletsMadeFromDelivery(C, R, List)) return true;
                        return ListPalletsOfDelivery(C, R, List);
                      });
}
