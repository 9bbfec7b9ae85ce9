// The stand-in server's delivery functions (table "Levering"): the kg and
// crate figures the screens ask for, the recount of a delivery's weighed
// crates, the delivery-note numbers proposed per member and held for the
// session that asked until a delivery with the number is stored or the
// number is given back, and the lists by number and by store room.
//
// The record rules of the table live here too: a settled delivery (its
// settlement record number above 0) is changed or deleted only by the
// maintenance user, except a write whose only change is clearing the
// settlement marks ("Resett avregnet") by an office login. Which deliveries
// a member's login reaches is the rights table's (Rights.cpp); every figure
// below counts only the deliveries the session may read.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "records/deliveries/DeliveryServerFunctions.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "standin/FunctionRegistry.h"
#include "standin/TableIndexes.h"
#include "standin/RecordHooks.h"

namespace delivery_functions {

constexpr const char* kTable = "Levering";
constexpr const char* kWeighedCrates = "KasseVegd";

constexpr const char* kSettledText =
    "¦Du kan ikke endre levering når den er avregnet¦You can not change delivery when the "
    "producer is payed¦Du kan ikkje endra levering når den er avrekna¦¦";

bool AsDelivery(std::string_view Data, TLeveringRecord& L) {
  if (Data.size() != sizeof L) return false;
  std::memcpy(&L, Data.data(), sizeof L);
  return (L.Header.Flags & RecFlagActive) != 0;
}

// Codes are compared without case and outer blanks.
bool SameCode(const std::string& A, const std::string& B) {
  return UpperText(TrimText(A)) == UpperText(TrimText(B));
}
// A blank code asked for matches any.
bool CodeMatches(const std::string& Asked, const std::string& Code) {
  return TrimText(Asked).empty() || SameCode(Asked, Code);
}

std::int32_t DayOf(double DateTime) { return static_cast<std::int32_t>(std::floor(DateTime)); }

// Kg as a whole number of hundredths, halves to even, kept inside int32.
std::int32_t Hundredths(double Kg) {
  const double v = std::nearbyint(Kg * 100.0);
  if (!(v == v)) return 0;
  return static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

double DeliveryKg(const TLeveringRecord& L) { return L.KgVegd > 0 ? L.KgVegd : L.KgEstimert; }

// Visits the active deliveries the session may read: one grower's through
// the grower index (Member above 0), else those from day First on through
// the date index (First above 0), else all. Visit still tests each.
template <class F>
void ForEachReadable(TFunctionContext& c, std::int32_t Member, std::int32_t First, F&& Visit) {
  const std::int32_t table = c.TableNumber(kTable);
  if (table <= 0) return;
  auto visit = [&](std::int32_t fp, std::string_view data) {
    TLeveringRecord l;
    if (!AsDelivery(data, l) || !c.MayRead(table, fp, data)) return true;
    Visit(fp, l);
    return true;
  };
  if (Member > 0)
    c.ForEachRecordWhere(table, table_index::DeliveryMember, TIndexRange::Equal(Member), visit);
  else if (First > 0)
    // A delivery's day is its date-time's whole day.
    c.ForEachRecordWhere(table, table_index::DeliveryDate,
                         TIndexRange::Between(First, std::numeric_limits<double>::infinity()),
                         visit);
  else
    c.ForEachRecord(table, visit);
}

// A delivery the session may read; false when it is missing, deleted or not
// the session's to read.
bool ReadableDelivery(TFunctionContext& c, std::int32_t Fp, TLeveringRecord& L) {
  const std::int32_t table = c.TableNumber(kTable);
  std::string data;
  return Fp > 0 && table > 0 && c.ReadRecord(table, Fp, data) && AsDelivery(data, L) &&
         c.MayRead(table, Fp, data);
}

std::string NotFound(TFunctionContext& c, std::int32_t Fp) {
  return c.Lan("¦Levering ikke funnet¦Delivery not found¦Levering ikkje funnen¦¦") + " " +
         std::to_string(Fp);
}

// ---------------------------------------------------------------------------
// Delivery-note numbers held for the sessions that were given them.

struct TReservation {
  std::int32_t Connection = 0;
  std::int32_t Member = 0;
  std::int32_t Number = 0;
};

std::mutex reservationsMutex;
std::vector<TReservation> reservations;

// -- GetServerKg ---------------------------------------------------------------
std::int32_t GetServerKg(TFunctionContext& c, TQueryCall& call) {
  TLeveringRecord l;
  if (!ReadableDelivery(c, call.I1, l)) return call.Refuse(NotFound(c, call.I1));
  call.I1 = Hundredths(l.KgEstimert);
  call.I2 = Hundredths(DeliveryKg(l));
  call.I3 = Hundredths(l.KgVegd);
  return 1;
}

// -- GetDeliveredCrates: crates received from a member in a period -------------
std::int32_t GetDeliveredCrates(TFunctionContext& c, TQueryCall& call) {
  const std::int32_t member = call.I1, first = call.I2, last = call.I3;
  const std::string unit = call.S3;
  double crates = 0;
  std::int32_t count = 0;
  ForEachReadable(c, member, first, [&](std::int32_t, const TLeveringRecord& l) {
    if (member > 0 && l.MedlemFp != member) return;
    if (l.DatoInn <= 0) return;  // announced, not yet received
    const std::int32_t day = DayOf(l.LeveringsDato);
    if ((first > 0 && day < first) || (last > 0 && day > last)) return;
    if (!CodeMatches(unit, l.Enhet.get())) return;
    crates += l.AntKasser;
    ++count;
  });
  call.I1 = count;
  call.I2 = static_cast<std::int32_t>(std::clamp(std::nearbyint(crates), 0.0, 2147483647.0));
  call.I3 = 0;
  return 1;
}

// -- CountOpenInnmeldinger: announced deliveries of one fruit not yet received -
std::int32_t CountOpenInnmeldinger(TFunctionContext& c, TQueryCall& call) {
  const std::int32_t member = call.I1, own = call.I2;
  const std::string main = call.S1, variety = call.S2, unit = call.S3;
  std::int32_t count = 0;
  if (member > 0 && !TrimText(main).empty() && !TrimText(variety).empty()) {
    ForEachReadable(c, member, 0, [&](std::int32_t fp, const TLeveringRecord& l) {
      if (fp == own || l.MedlemFp != member || l.DatoInn > 0) return;
      if (SameCode(main, l.Hovedgruppe.get()) && SameCode(variety, l.Undergruppe.get()) &&
          CodeMatches(unit, l.Enhet.get()))
        ++count;
    });
  }
  call.I1 = member;
  call.I2 = own;
  call.I3 = count;
  return 1;
}

// -- CrateWeighingsChanged: crates weighed and weighed kg from the crates ------
std::int32_t CrateWeighingsChanged(TFunctionContext& c, TQueryCall& call) {
  const std::int32_t fp = call.I1;
  const std::int32_t table = c.TableNumber(kTable), crates = c.TableNumber(kWeighedCrates);
  TLeveringRecord l;
  if (!ReadableDelivery(c, fp, l)) return call.Refuse(NotFound(c, fp));
  if (l.AvregningFp > 0 && !c.Rights().Maintenance) return call.Refuse(c.Lan(kSettledText));
  std::int32_t count = 0;
  double kg = 0;
  c.ForEachRecordWhere(crates, table_index::CrateDelivery, TIndexRange::Equal(fp),
                       [&](std::int32_t, std::string_view data) {
    TWeighedCrateFields k;
    if (data.size() != sizeof k) return true;
    std::memcpy(&k, data.data(), sizeof k);
    if (!(k.Header.Flags & RecFlagActive) || k.LeveringFp != fp) return true;
    ++count;
    kg += k.Kg;
    return true;
  });
  kg = std::nearbyint(kg * 1000.0) / 1000.0;  // whole grams, as the scales weigh
  if (l.KasserVegd != count || l.KgVegd != kg) {
    l.KasserVegd = count;
    l.KgVegd = kg;
    l.Header.ChangeDate = TodayDayNumber();
    l.Header.ChangedBy.set(c.UserName());
    std::string data(reinterpret_cast<const char*>(&l), sizeof l);
    if (c.StoreRecord(table, fp, data) != fp)
      return call.Refuse(c.Lan("¦Leveringen er i bruk eller kan ikke lagres¦The delivery is in "
                               "use or can not be saved¦Leveringa er i bruk eller kan ikkje "
                               "lagrast¦¦"));
  }
  call.I1 = count;
  call.I2 = Hundredths(kg);
  call.I3 = 0;
  return 1;
}

// -- GetFieldFigures: crates and kg delivered from one field in a period ------
std::int32_t GetFieldFigures(TFunctionContext& c, TQueryCall& call) {
  const std::int32_t field = call.I1, first = call.I2, last = call.I3;
  double crates = 0, kg = 0;
  if (field > 0) {
    ForEachReadable(c, 0, first, [&](std::int32_t, const TLeveringRecord& l) {
      const std::int32_t day = DayOf(l.LeveringsDato);
      if ((first > 0 && day < first) || (last > 0 && day > last)) return;
      int named = 0;
      for (const auto& f : l.FeltRad) named += f.FeltFp > 0 ? 1 : 0;
      for (const auto& f : l.FeltRad) {
        if (f.FeltFp != field) continue;
        crates += f.Kasser;
        // The field's part of the delivery: its crates of the delivery's
        // crates, or an even share when the delivery has no crates.
        const double share = l.AntKasser > 0 ? std::clamp(f.Kasser / l.AntKasser, 0.0, 1.0)
                                             : 1.0 / std::max(named, 1);
        kg += DeliveryKg(l) * share;
      }
    });
  }
  call.I1 = Hundredths(crates);
  call.I2 = Hundredths(kg);
  call.I3 = 0;
  return 1;
}

// -- GetFieldSearchDate: the server keeps none ---------------------------------
std::int32_t GetFieldSearchDate(TFunctionContext&, TQueryCall& call) {
  call.I1 = call.I2 = call.I3 = 0;
  return 1;
}

// -- NotifyPalletsChanged: acknowledged for a delivery the session reads -------
std::int32_t NotifyPalletsChanged(TFunctionContext& c, TQueryCall& call) {
  TLeveringRecord l;
  call.I1 = ReadableDelivery(c, call.I1, l) ? 1 : 0;
  call.I2 = call.I3 = 0;
  return 1;
}

// -- GetLastDelivery: the member's latest delivery and its next number ----------
std::int32_t GetLastDelivery(TFunctionContext& c, TBufferCall& call) {
  if (call.Buffer.size() != sizeof(TLeveringRecord))
    return call.Refuse(c.Lan("¦Feil storleik på leveringa¦Wrong size of the delivery¦Feil "
                             "storleik på leveringa¦¦"));
  const std::int32_t member = call.I1;
  if (member <= 0)
    return call.Refuse(c.Lan("¦Medlem mangler¦Member missing¦Medlem manglar¦¦"));
  // A member's own login numbers only its own deliveries.
  if (!c.Rights().Office() && c.Rights().Member != member)
    return call.Refuse(c.Lan("¦Ingen tilgang¦Access denied¦Ingen tilgang¦¦"));
  const std::int32_t table = c.TableNumber(kTable);
  std::int32_t highest = 0, latestFp = 0;
  double latestDate = -std::numeric_limits<double>::infinity();
  std::string latest;
  // The grower's own deliveries only, through the grower index.
  c.ForEachRecordWhere(table, table_index::DeliveryMember, TIndexRange::Equal(member),
                       [&](std::int32_t fp, std::string_view data) {
    TLeveringRecord l;
    if (!AsDelivery(data, l) || l.MedlemFp != member) return true;
    highest = std::max(highest, l.LeveringNr);
    if (c.MayRead(table, fp, data) &&
        (l.LeveringsDato > latestDate || (l.LeveringsDato == latestDate && fp > latestFp))) {
      latestDate = l.LeveringsDato;
      latestFp = fp;
      latest.assign(data);
    }
    return true;
  });
  std::int32_t next = 0;
  {
    std::lock_guard<std::mutex> g(reservationsMutex);
    for (const TReservation& r : reservations)
      if (r.Member == member) highest = std::max(highest, r.Number);
    if (highest == std::numeric_limits<std::int32_t>::max())
      return call.Refuse(c.Lan("¦Ingen ledige nummer¦No free numbers¦Ingen ledige nummer¦¦"));
    next = highest + 1;
    reservations.push_back({c.Connection(), member, next});
  }
  if (latestFp > 0) call.Buffer = c.ForReader(table, latestFp, latest);
  call.I1 = next;
  call.I2 = 0;
  return 1;
}

// -- ReleaseNumber: a number this session was given, given back ----------------
std::int32_t ReleaseNumber(TFunctionContext& c, TQueryCall& call) {
  const std::int32_t number = call.I1;
  bool released = false;
  {
    std::lock_guard<std::mutex> g(reservationsMutex);
    const auto it = std::find_if(reservations.begin(), reservations.end(), [&](const auto& r) {
      return r.Connection == c.Connection() && r.Number == number;
    });
    if (number > 0 && it != reservations.end()) {
      reservations.erase(it);
      released = true;
    }
  }
  call.I1 = released ? 1 : 0;
  call.I2 = call.I3 = 0;
  return 1;
}

// A delivery stored with a number ends that number's reservation.
void NumberStored(TFunctionContext&, std::int32_t, std::string_view Sent) {
  TLeveringRecord l;
  if (Sent.size() != sizeof l) return;
  std::memcpy(&l, Sent.data(), sizeof l);
  if (l.LeveringNr <= 0) return;
  std::lock_guard<std::mutex> g(reservationsMutex);
  std::erase_if(reservations, [&](const TReservation& r) {
    return r.Member == l.MedlemFp && r.Number == l.LeveringNr;
  });
}

// ---------------------------------------------------------------------------
// The settled-delivery rule.

bool Settled(const TLeveringRecord& L) { return L.AvregningFp > 0; }

// The settlement marks of a delivery cleared, as "Resett avregnet" does.
void ClearSettlement(TLeveringRecord& L) {
  L.AvregnetDato = 0;
  L.AvregningFp = 0;
  L.AvregningNr = 0;
  L.AvregnetMerke2141 = 0;
}

// Whether Sent is Stored with only its settlement marks cleared (the record
// header, which the server keeps, not compared).
bool OnlyClearsSettlement(const TLeveringRecord& Stored, const TLeveringRecord& Sent) {
  if (Sent.AvregnetDato != 0 || Sent.AvregningFp != 0 || Sent.AvregningNr != 0 ||
      Sent.AvregnetMerke2141 != 0)
    return false;
  TLeveringRecord cleared = Stored;
  ClearSettlement(cleared);
  constexpr std::size_t from = sizeof(TRecordHeader);
  return std::memcmp(reinterpret_cast<const char*>(&cleared) + from,
                     reinterpret_cast<const char*>(&Sent) + from, sizeof Sent - from) == 0;
}

// Whether Sent is Stored with only its settlement fields changed while it
// stays settled: the settlement run writing its amounts and marks again (an
// update of the kroner, an advance, a settlement by delivery).
bool OnlyChangesSettlement(const TLeveringRecord& Stored, const TLeveringRecord& Sent) {
  if (Sent.AvregningFp <= 0) return false;
  TLeveringRecord merged = Stored;
  merged.AvregnetDato = Sent.AvregnetDato;
  merged.AvregningFp = Sent.AvregningFp;
  merged.AvregningNr = Sent.AvregningNr;
  merged.BelopAvregnet = Sent.BelopAvregnet;
  merged.Trekk = Sent.Trekk;
  std::memcpy(merged.Reserved1724, Sent.Reserved1724, sizeof merged.Reserved1724);
  merged.AvregnetMerke2141 = Sent.AvregnetMerke2141;
  constexpr std::size_t from = sizeof(TRecordHeader);
  return std::memcmp(reinterpret_cast<const char*>(&merged) + from,
                     reinterpret_cast<const char*>(&Sent) + from, sizeof Sent - from) == 0;
}

std::string AllowDelivery(TFunctionContext& c, TRecordAccess Access, std::int32_t,
                          std::string_view Record) {
  if (Access != TRecordAccess::Delete || c.Rights().Maintenance) return {};
  TLeveringRecord l;
  if (AsDelivery(Record, l) && Settled(l)) return c.Lan(kSettledText);
  return {};
}

std::string BeforeStoreDelivery(TFunctionContext& c, std::int32_t Fp, std::string& Record) {
  if (Fp <= 0 || c.Rights().Maintenance || Record.size() != sizeof(TLeveringRecord)) return {};
  std::string data;
  TLeveringRecord stored, sent;
  if (!c.ReadRecord(c.TableNumber(kTable), Fp, data) || data.size() != sizeof stored) return {};
  std::memcpy(&stored, data.data(), sizeof stored);
  if (!Settled(stored)) return {};
  std::memcpy(&sent, Record.data(), sizeof sent);
  if (c.Rights().Office() &&
      (OnlyClearsSettlement(stored, sent) || OnlyChangesSettlement(stored, sent)))
    return {};
  return c.Lan(kSettledText);
}

// ---------------------------------------------------------------------------
// Lists.

// Deliveries with one number: filter the member's record number ("0" or
// blank: any), L1 and L2 the period (0: open), L3 the number (the client's
// pick list sends the period, then the number).
TListPredicate ByNumberList(TFunctionContext&, const TListRequest& R) {
  std::int32_t member = 0;
  const std::string text = TrimText(R.Filter);
  if (!text.empty() && !ParseIntText(text, member)) member = -1;
  const std::int32_t first = R.L1, last = R.L2, number = R.L3;
  // Only the deliveries with the number are read (none without one).
  R.Narrow(table_index::DeliveryNumber,
           number > 0 && member >= 0 ? TIndexRange::Equal(number) : TIndexRange::Between(1, 0));
  return [=](std::int32_t, std::string_view data) {
    TLeveringRecord l;
    if (member < 0 || number <= 0 || !AsDelivery(data, l)) return false;
    if (l.LeveringNr != number || (member > 0 && l.MedlemFp != member)) return false;
    const std::int32_t day = DayOf(l.LeveringsDato);
    return !((first > 0 && day < first) || (last > 0 && day > last));
  };
}

// Deliveries standing in a store room: filter "|||" + room code; a delivery
// stands there while it is not out of store and one of its store parts in
// the room holds crates or kg and is not taken out. Without a room the list
// is the overview of every location: all deliveries.
TListPredicate InRoomList(TFunctionContext&, const TListRequest& R) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = R.Filter.find('|', start);
    parts.push_back(R.Filter.substr(start, bar == std::string::npos ? std::string::npos
                                                                     : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  const std::string room = parts.size() > 3 ? TrimText(parts[3]) : std::string();
  // A room's deliveries are among those not taken out of store: only those
  // are read.
  if (!room.empty())
    R.Narrow(table_index::DeliveryOut,
             TIndexRange::Between(-std::numeric_limits<double>::infinity(), 0));
  return [=](std::int32_t, std::string_view data) {
    TLeveringRecord l;
    if (!AsDelivery(data, l)) return false;
    if (room.empty()) return true;
    if (l.DatoUt > 0) return false;
    for (const auto& part : l.LagerRad)
      if (part.DatoUt == 0 && (part.Kasser > 0 || part.Kg > 0) && SameCode(room, part.Rom.get()))
        return true;
    return false;
  };
}

}  // namespace delivery_functions

void RegisterDeliveryFunctions() {
  using namespace delivery_functions;
  RegisterQueryFunction(kTable, LeveringFn::ServerKg, GetServerKg);
  RegisterQueryFunction(kTable, LeveringFn::DeliveredCrates, GetDeliveredCrates);
  RegisterQueryFunction(kTable, LeveringFn::CountOpenAnnouncements, CountOpenInnmeldinger);
  RegisterQueryFunction(kTable, LeveringFn::CrateWeighingsChanged, CrateWeighingsChanged);
  RegisterQueryFunction(kTable, LeveringFn::FieldFigures, GetFieldFigures);
  RegisterBufferFunction(kTable, LeveringFn::LastDelivery, GetLastDelivery);
  RegisterQueryFunction(kTable, LeveringFn::ReleaseNumber, ReleaseNumber);
  RegisterQueryFunction(kTable, LeveringFn::FieldSearchDate, GetFieldSearchDate);
  RegisterQueryFunction(kTable, LeveringFn::PalletsChanged, NotifyPalletsChanged);
  RegisterListFilter(kTable, LeveringView::ByNumberType, ByNumberList);
  RegisterListFilter(kTable, LeveringView::InRoomType, InRoomList);
  TRecordHooks hooks;
  hooks.Allow = AllowDelivery;
  hooks.BeforeStore = BeforeStoreDelivery;
  hooks.AfterStore = NumberStored;
  AddRecordHooks(kTable, std::move(hooks));
}
