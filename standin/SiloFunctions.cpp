// The stand-in server's silo functions: silos ("Silo") and the movements of
// fruit into and out of them ("SiloInnUt").
//
//   "Silo" 2001      the silo with a name (outer blanks and case ignored)
//   "Silo" 2002      the names of the silos and/or temporary storages
//   "Silo" 2004      empties a silo: its movements get date out now, 0 kg left
//   "Silo" 2005      whether a delivery's fruit may go into a silo: another
//                    producer or main group refuses, another variety warns,
//                    an empty silo or a temporary storage takes anything
//   "SiloInnUt" 2002 queues a silo's contents for grading on a machine, one
//                    queue entry per producer share
//   "SiloInnUt" 2003 positive kg adds a movement from a delivery, negative
//                    kg takes from the oldest movements of the silo (with
//                    the overweight and disposed kg of negative amounts)
//   "SiloInnUt" 2006 the kg of a delivery still in silos
//   "SiloInnUt" 2008 deliveries, producers and kg in a silo
//
// Lists: the silo overview (view type 1002, filter "SM|main|sub"), the
// movement overview (1002/1) and what is in the silos now (1003/11, columns
// 0-17, one line per movement still in a silo, with the silo's kg per
// minute in and out over the last ten minutes). The silo's current kg is
// worked out again whenever one of its movements changes.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "records/deliveries/LeveringVegdRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/deliveries/SiloInnUtRecord.h"
#include "records/deliveries/SiloRecord.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/shell/UserRecord.h"
#include "standin/FieldBounds.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/GradingQueue.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace standin_silo {

constexpr const char* kSilo = "Silo";
constexpr const char* kMovement = "SiloInnUt";
constexpr const char* kDelivery = "Levering";
constexpr const char* kQueue = "LeveringVegd";

// The producer shares of a silo are queued as grading-queue records.
using TQueueEntry = TLeveringVegdRecord;

template <class TRec>
bool RecordAt(std::string_view Bytes, TRec& Out) {
  if (Bytes.size() != sizeof(TRec)) return false;
  std::memcpy(&Out, Bytes.data(), sizeof Out);
  return (Out.Header.Flags & RecFlagActive) != 0;
}

template <class TRec>
bool ReadActive(TFunctionContext& c, const char* Table, std::int32_t Fp, TRec& Out) {
  const std::int32_t table = c.TableNumber(Table);
  std::string bytes;
  if (Fp <= 0 || table <= 0 || !c.ReadRecord(table, Fp, bytes)) return false;
  return RecordAt(bytes, Out) && c.MayRead(table, Fp, bytes);
}

template <class TRec>
std::string BytesOf(const TRec& Rec) {
  return std::string(reinterpret_cast<const char*>(&Rec), sizeof Rec);
}

// A movement whose fruit is still in its silo.
bool InSilo(const TSiloInnUtRecord& m) { return m.DatoUt == 0 && m.KgIgjen > 0.005; }

struct TMovement {
  std::int32_t Fp;
  TSiloInnUtRecord Rec;
};

// The movements still in a silo (0: in every silo), oldest first.
std::vector<TMovement> MovementsIn(TFunctionContext& c, std::int32_t SiloFp) {
  std::vector<TMovement> out;
  const std::int32_t table = c.TableNumber(kMovement);
  if (table <= 0) return out;
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view bytes) {
    TSiloInnUtRecord m;
    if (!RecordAt(bytes, m) || !InSilo(m)) return true;
    if (SiloFp > 0 && m.SiloFp != SiloFp) return true;
    if (!c.MayRead(table, fp, bytes)) return true;
    out.push_back({fp, m});
    return true;
  });
  std::stable_sort(out.begin(), out.end(), [](const TMovement& a, const TMovement& b) {
    return a.Rec.DatoInn != b.Rec.DatoInn ? a.Rec.DatoInn < b.Rec.DatoInn : a.Fp < b.Fp;
  });
  return out;
}

// Puts the sum of the kg still in a silo into its record.
void UpdateSiloKg(TFunctionContext& c, std::int32_t SiloFp) {
  const std::int32_t table = c.TableNumber(kSilo);
  std::string bytes;
  if (SiloFp <= 0 || table <= 0 || !c.ReadRecord(table, SiloFp, bytes)) return;
  TSiloRecord silo;
  if (!RecordAt(bytes, silo)) return;
  double kg = 0;
  for (const TMovement& m : MovementsIn(c, SiloFp)) kg += m.Rec.KgIgjen;
  // More than a silo can hold is no figure to keep.
  if (!WithinFieldBound(kg, TFieldKind::Kg)) return;
  const auto whole = static_cast<std::int32_t>(RoundHalfUp(kg));
  if (silo.KgNa == whole) return;
  silo.KgNa = whole;
  c.StoreRecord(table, SiloFp, BytesOf(silo));
}

// A number as the client writes it, with "," or "." as the decimal mark.
bool ParseAmount(const std::string& Text, double& Value) {
  std::string t = TrimText(Text);
  std::replace(t.begin(), t.end(), ',', '.');
  if (t.empty()) return false;
  char* end = nullptr;
  Value = std::strtod(t.c_str(), &end);
  return end && *end == '\0' && std::isfinite(Value);
}

// ---------------------------------------------------------------------------
// Silo functions

std::int32_t FindByName(TFunctionContext& c, TQueryCall& call) {
  const std::string wanted = CodeKey(call.S1);
  std::int32_t found = 0;
  const std::int32_t table = c.TableNo();
  if (!wanted.empty())
    c.ForEachRecord(table, [&](std::int32_t fp, std::string_view bytes) {
      TSiloRecord s;
      if (!RecordAt(bytes, s) || CodeKey(s.Navn.get()) != wanted) return true;
      found = fp;
      return false;
    });
  call.I1 = found;
  call.I2 = call.I3 = 0;
  return 1;
}

std::int32_t GetSiloNames(TFunctionContext& c, TQueryCall& call) {
  const bool silos = call.I1 == 1, storages = call.I2 == 1;
  std::vector<std::string> names;
  c.ForEachRecord(c.TableNo(), [&](std::int32_t, std::string_view bytes) {
    TSiloRecord s;
    if (!RecordAt(bytes, s)) return true;
    if ((s.Mellomlager == 1 && storages) || (s.Mellomlager != 1 && silos))
      names.push_back(s.Navn.get());
    return true;
  });
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string& n : names) text += n + "\r\n";
  call.I1 = call.I2 = call.I3 = 0;
  call.S1 = text;
  return 1;
}

std::int32_t EmptySilo(TFunctionContext& c, TQueryCall& call) {
  if (c.UserLevel() < UserLevelSave) return call.Refuse(c.Denied(UserLevelSave));
  TSiloRecord silo;
  if (!ReadActive(c, kSilo, call.I1, silo))
    return call.Refuse(c.Lan("¦Silo finnes ikke¦Silo not found¦Silo finst ikkje¦¦"));
  const std::int32_t table = c.TableNumber(kMovement);
  const double now = NowDateTime();
  std::int32_t emptied = 0;
  for (TMovement& m : MovementsIn(c, call.I1)) {
    m.Rec.DatoUt = now;
    m.Rec.KgIgjen = 0;
    if (c.StoreRecord(table, m.Fp, BytesOf(m.Rec)) > 0) ++emptied;
  }
  UpdateSiloKg(c, call.I1);
  // The description says who emptied the silo and what was left: it goes to
  // the server's log, the movements keep where their fruit came from.
  c.Log("Silo " + silo.Navn.get() + ": " + TrimText(call.S1) + " (" + c.UserCode() + ")");
  call.I1 = emptied;
  call.I2 = call.I3 = 0;
  call.S1.clear();
  return 1;
}

std::int32_t CheckFill(TFunctionContext& c, TQueryCall& call) {
  const std::int32_t siloFp = call.I1;
  TSiloRecord silo;
  TLeveringRecord lev;
  if (!ReadActive(c, kSilo, siloFp, silo))
    return call.Refuse(c.Lan("¦Silo finnes ikke¦Silo not found¦Silo finst ikkje¦¦"));
  if (!ReadActive(c, kDelivery, call.I2, lev))
    return call.Refuse(c.Lan("¦Levering finnes ikke¦Delivery not found¦Levering finst ikkje¦¦"));
  call.I1 = 1;
  call.I2 = 1;
  call.I3 = 0;
  call.S1.clear();
  call.S2.clear();
  call.S3.clear();
  if (silo.Mellomlager == 1) return 1;
  const std::string main = lev.Hovedgruppe.get(), sub = lev.Undergruppe.get();
  for (const TMovement& m : MovementsIn(c, siloFp)) {
    if (m.Rec.MedlemFp != lev.MedlemFp) {
      call.I1 = 0;
      call.I2 = 0;
      call.S1 = c.Lan("¦Silo må først tømmes for produsent¦Silo must first be emptied of producer¦¦") +
                " " + m.Rec.ProdusentNavn.get();
      return 1;
    }
    if (CodeKey(m.Rec.Hovedgruppe.get()) != CodeKey(main)) {
      call.I1 = 0;
      call.I2 = 0;
      call.S1 = main + " " + c.Lan("¦kan ikke blandes med¦can not be mixed with¦¦") + " " +
                m.Rec.Hovedgruppe.get();
      return 1;
    }
    if (CodeKey(m.Rec.Undergruppe.get()) != CodeKey(sub)) {
      call.I2 = 0;
      call.S1 = sub + " " + c.Lan("¦er ulik¦is different from¦¦") + " " + m.Rec.Undergruppe.get();
      return 1;
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Movement functions

std::int32_t QueueSiloForGrading(TFunctionContext& c, TQueryCall& call) {
  if (c.UserLevel() < UserLevelSave) return call.Refuse(c.Denied(UserLevelSave));
  const std::string machine = Utf8Left(TrimText(call.S1), 30);
  if (machine.empty()) return call.Refuse(c.Lan("¦Maskin mangler¦Machine missing¦Maskin manglar¦¦"));
  TSiloRecord silo;
  if (!ReadActive(c, kSilo, call.I1, silo))
    return call.Refuse(c.Lan("¦Silo finnes ikke¦Silo not found¦Silo finst ikkje¦¦"));
  const std::int32_t queue = c.TableNumber(kQueue);
  if (queue <= 0 || c.TableRecordSize(queue) != static_cast<std::int32_t>(sizeof(TQueueEntry)))
    return call.Refuse(c.Lan("¦Sorteringskøen finnes ikke¦The grading queue is missing¦¦"));
  // One share per producer: the kg of its movements, queued under its
  // oldest movement and delivery.
  struct TShare {
    double Kg = 0;
    std::int32_t MovementFp = 0, DeliveryFp = 0;
  };
  std::map<std::int32_t, TShare> shares;
  std::vector<std::int32_t> order;
  for (const TMovement& m : MovementsIn(c, call.I1)) {
    auto [it, fresh] = shares.try_emplace(m.Rec.MedlemFp);
    if (fresh) {
      it->second.MovementFp = m.Fp;
      it->second.DeliveryFp = m.Rec.LeveringFp;
      order.push_back(m.Rec.MedlemFp);
    }
    it->second.Kg += m.Rec.KgIgjen;
  }
  const double now = NowDateTime();
  std::int32_t queued = 0;
  for (std::int32_t producer : order) {
    const TShare& s = shares[producer];
    // A delivery stands in a machine's queue once.
    if (DeliveryStandsInQueue(c, s.DeliveryFp, machine)) continue;
    TQueueEntry e{};
    e.Header.Flags = RecFlagActive;
    e.KoeTid = now;
    e.LeveringFp = s.DeliveryFp;
    e.Kg = s.Kg;
    e.Maskin.set(machine);
    e.SiloFp = call.I1;
    e.SiloInnUtFp = s.MovementFp;
    if (c.StoreRecord(queue, 0, BytesOf(e)) > 0) ++queued;
  }
  call.I1 = queued;
  call.I2 = call.I3 = 0;
  call.S1.clear();
  return 1;
}

std::int32_t AddMovement(TFunctionContext& c, TQueryCall& call) {
  if (c.UserLevel() < UserLevelSave) return call.Refuse(c.Denied(UserLevelSave));
  double kg = 0, rate = 0;
  // The kg of one movement, and its amounts, are what such a number can be.
  if (!ParseAmount(call.S1, kg) || !WithinFieldBound(kg, TFieldKind::Kg))
    return call.Refuse(c.Lan("¦Ugyldig kg¦Invalid kg¦Ugyldig kg¦¦"));
  if (!TrimText(call.S2).empty() && !ParseAmount(call.S2, rate))
    return call.Refuse(c.Lan("¦Ugyldig rate¦Invalid rate¦Ugyldig rate¦¦"));
  TSiloRecord silo;
  TLeveringRecord lev;
  if (!ReadActive(c, kSilo, call.I1, silo))
    return call.Refuse(c.Lan("¦Silo finnes ikke¦Silo not found¦Silo finst ikkje¦¦"));
  if (!ReadActive(c, kDelivery, call.I2, lev))
    return call.Refuse(c.Lan("¦Levering finnes ikke¦Delivery not found¦Levering finst ikkje¦¦"));
  // S3: batch | description | amount A | amount B.
  const std::vector<std::string> parts = BarFields(call.S3, 4);
  double a = 0, b = 0;
  if (!ParseAmount(parts[2], a)) a = 0;
  if (!ParseAmount(parts[3], b)) b = 0;
  if (!WithinFieldBound(a, TFieldKind::Amount) || !WithinFieldBound(b, TFieldKind::Amount))
    return call.Refuse(c.Lan("¦Ugyldig beløp¦Invalid amount¦Ugyldig beløp¦¦"));
  const std::int32_t table = c.TableNo();
  const double now = NowDateTime();
  if (kg > 0) {
    TSiloInnUtRecord m{};
    m.Header.Flags = RecFlagActive;
    m.SiloFp = call.I1;
    m.LeveringFp = call.I2;
    m.SiloNavn.set(silo.Navn.get());
    m.KgInn = m.KgIgjen = kg;
    m.DatoInn = now;
    m.Hovedgruppe.set(lev.Hovedgruppe.get());
    m.Undergruppe.set(lev.Undergruppe.get());
    m.Info.set(TrimText(parts[1]));
    m.ProdusentNavn.set(lev.ProdusentNavn.get());
    m.PrisGruppeFp = lev.PrisGruppe[0].PrisGruppeFp;
    m.Referanse.set(TrimText(parts[0]));
    m.Belop[0] = a;
    m.Belop[1] = b;
    m.MedlemFp = lev.MedlemFp;
    m.MedlemNr = lev.MedlemNr;
    m.LeveringNr = lev.LeveringNr;
    if (c.StoreRecord(table, 0, BytesOf(m)) <= 0)
      return call.Refuse(c.Lan("¦Kunne ikke lagre¦Could not save¦Kunne ikkje lagre¦¦"));
  } else if (kg < 0) {
    // Fruit out of the silo, oldest layer first. Pallets packed from the
    // silo send their overweight (amount A) and disposed kg (amount B) as
    // negative amounts too: that fruit leaves the silo as well, and each
    // layer taken from keeps its share of them.
    const double over = a < 0 ? -a : 0, disposed = b < 0 ? -b : 0;
    const double total = -kg + over + disposed;
    double left = total;
    for (TMovement& m : MovementsIn(c, call.I1)) {
      if (left <= 0.005) break;
      const double take = std::min(left, m.Rec.KgIgjen);
      m.Rec.KgIgjen -= take;
      m.Rec.KgOvervekt += over * take / total;
      m.Rec.KgUtkast += disposed * take / total;
      left -= take;
      if (m.Rec.KgIgjen <= 0.005) {
        m.Rec.KgIgjen = 0;
        m.Rec.DatoUt = now;
      }
      c.StoreRecord(table, m.Fp, BytesOf(m.Rec));
    }
  }
  UpdateSiloKg(c, call.I1);
  call.I1 = 1;
  call.I2 = call.I3 = 0;
  call.S1.clear();
  call.S2.clear();
  call.S3.clear();
  return 1;
}

std::int32_t GetDeliveryKgInSilos(TFunctionContext& c, TQueryCall& call) {
  double kg = 0;
  if (call.I1 > 0)
    for (const TMovement& m : MovementsIn(c, 0))
      if (m.Rec.LeveringFp == call.I1) kg += m.Rec.KgIgjen;
  call.I1 = static_cast<std::int32_t>(RoundHalfUp(kg));
  call.I2 = call.I3 = 0;
  return 1;
}

std::int32_t GetSiloContents(TFunctionContext& c, TQueryCall& call) {
  std::set<std::int32_t> deliveries, producers;
  double kg = 0;
  if (call.I1 > 0)
    for (const TMovement& m : MovementsIn(c, call.I1)) {
      if (m.Rec.LeveringFp > 0) deliveries.insert(m.Rec.LeveringFp);
      producers.insert(m.Rec.MedlemFp);
      kg += m.Rec.KgIgjen;
    }
  call.I1 = static_cast<std::int32_t>(deliveries.size());
  call.I2 = static_cast<std::int32_t>(producers.size());
  call.I3 = static_cast<std::int32_t>(RoundHalfUp(kg));
  return 1;
}

// ---------------------------------------------------------------------------
// Lists

std::string Whole(double v) { return std::to_string(static_cast<std::int64_t>(RoundHalfUp(v))); }

// The silo overview: filter "SM|" main group "|" sub group (blank: any).
bool SiloList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  const std::vector<std::string> f = BarFields(r.Filter, 3);
  const std::string main = CodeKey(f[1]), sub = CodeKey(f[2]);
  List.Columns = {
      ViewColumn('S', 0, 0, 'A', 'S', 10, 24, "¦Navn¦Name¦Namn¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 6, 12, "¦Frukt¦Fruit¦Frukt¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 6, 12, "¦Sort¦Variety¦Sort¦¦"),
      ViewColumn('L', 0, 0, 'J', 'S', 6, 9, "¦Størrelse¦Size¦Storleik¦¦"),
      ViewColumn('L', 0, 0, 'J', 'S', 6, 9, "¦Inneholder¦Current¦Inneheld¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 6, 14, "¦Prisgruppe¦Price Group¦Prisgruppe¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 4, 10, "¦Mellomlager¦Temp. storage¦Mellomlager¦¦"),
  };
  const std::int32_t table = c.TableNo();
  const bool deleted = (r.RecMask & 2) != 0, active = (r.RecMask & 1) != 0 || r.RecMask == 0;
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view bytes) {
    if (bytes.size() != sizeof(TSiloRecord)) return true;
    TSiloRecord s;
    std::memcpy(&s, bytes.data(), sizeof s);
    const bool isActive = (s.Header.Flags & RecFlagActive) != 0;
    if ((isActive && !active) || (!isActive && !deleted)) return true;
    if (!main.empty() && CodeKey(s.Hovedgruppe.get()) != main) return true;
    if (!sub.empty() && CodeKey(s.Undergruppe.get()) != sub) return true;
    if (!c.MayRead(table, fp, bytes)) return true;
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {s.Navn.get(),        s.Hovedgruppe.get(),       s.Undergruppe.get(),
                  std::to_string(s.Storrelse), std::to_string(s.KgNa), s.PrisGruppeNavn.get(),
                  s.Mellomlager == 1 ? c.Lan("¦Ja¦Yes¦Ja¦¦") : std::string()};
    List.Lines.push_back(std::move(line));
    return true;
  });
  return true;
}

// The silo lookups: the names of the active silos.
bool SiloLookupList(TFunctionContext& c, const TListRequest&, TBuiltList& List) {
  List.Columns = {ViewColumn('S', 0, 0, 'A', 'S', 10, 24, "¦Navn¦Name¦Namn¦¦")};
  const std::int32_t table = c.TableNo();
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view bytes) {
    TSiloRecord s;
    if (!RecordAt(bytes, s) || !c.MayRead(table, fp, bytes)) return true;
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {s.Navn.get()};
    List.Lines.push_back(std::move(line));
    return true;
  });
  return true;
}

// The movement overview: L1 a silo (0: all), L2..L3 the days in; filter
// "F" also lists the movements already out.
bool MovementList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  if (r.ViewNo != SiloInnUtView::ListNo) return false;
  const bool all = TrimText(r.Filter) == "F";
  List.Columns = {
      ViewColumn('S', 0, 0, 'A', 'S', 8, 16, "Silo"),
      ViewColumn('T', 0, 0, 'D', 'F', 10, 16, "¦Dato inn¦Date in¦Dato inn¦¦"),
      ViewColumn('T', 0, 0, 'D', 'F', 10, 16, "¦Dato ut¦Date out¦Dato ut¦¦"),
      ViewColumn('F', 0, 0, 'J', 'S', 6, 9, "¦Kg inn¦Kg in¦Kg inn¦¦"),
      ViewColumn('F', 0, 0, 'J', 'S', 6, 9, "¦Kg igjen¦Kg to do¦Kg att¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 6, 12, "¦Frukt¦Fruit¦Frukt¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 6, 12, "¦Sort¦Variety¦Sort¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 10, 20, "¦Produsent¦Producer¦Produsent¦¦"),
      ViewColumn('L', 0, 0, 'J', 'S', 4, 8, "¦Følgebrev¦Delivery note¦Fylgjebrev¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 10, 24, "Info"),
  };
  const std::int32_t table = c.TableNo();
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view bytes) {
    TSiloInnUtRecord m;
    if (!RecordAt(bytes, m)) return true;
    if (r.L1 > 0 && m.SiloFp != r.L1) return true;
    const auto day = static_cast<std::int32_t>(std::floor(m.DatoInn));
    if ((r.L2 > 0 && day < r.L2) || (r.L3 > 0 && day > r.L3)) return true;
    if (!all && !InSilo(m)) return true;
    if (!c.MayRead(table, fp, bytes)) return true;
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {m.SiloNavn.get(),
                  DateTimeText(true, m.DatoInn),
                  m.DatoUt > 0 ? DateTimeText(true, m.DatoUt) : std::string(),
                  FloatText(2, m.KgInn),
                  FloatText(2, m.KgIgjen),
                  m.Hovedgruppe.get(),
                  m.Undergruppe.get(),
                  m.ProdusentNavn.get(),
                  m.LeveringNr > 0 ? std::to_string(m.LeveringNr) : std::string(),
                  m.Info.get()};
    List.Lines.push_back(std::move(line));
    return true;
  });
  return true;
}

// The rates of the silos over the last ten minutes, in kg per minute.
struct TRates {
  double In = 0;
  double Out = 0;
};

// The kg per minute into and out of each silo (0: every silo) over the last
// RateMinutes: into it the kg of the movements put in since then, out of it
// the kg taken from the movements that went out since then.
constexpr double RateMinutes = 10;
std::map<std::int32_t, TRates> SiloRates(TFunctionContext& c, std::int32_t SiloFp) {
  std::map<std::int32_t, TRates> rates;
  const std::int32_t table = c.TableNumber(kMovement);
  if (table <= 0) return rates;
  const double now = NowDateTime();
  const double since = now - RateMinutes / (24 * 60);
  const auto within = [&](double when) { return when >= since && when <= now; };
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view bytes) {
    TSiloInnUtRecord m;
    if (!RecordAt(bytes, m) || (SiloFp > 0 && m.SiloFp != SiloFp)) return true;
    const bool in = within(m.DatoInn), out = m.DatoUt > 0 && within(m.DatoUt);
    if ((!in && !out) || !c.MayRead(table, fp, bytes)) return true;
    TRates& r = rates[m.SiloFp];
    if (in && std::isfinite(m.KgInn) && m.KgInn > 0) r.In += m.KgInn / RateMinutes;
    const double taken = m.KgInn - std::max(0.0, m.KgIgjen);
    if (out && std::isfinite(taken) && taken > 0) r.Out += taken / RateMinutes;
    return true;
  });
  return rates;
}

// What is in the silos now: one line per movement still in a silo, L1 a
// silo (0: all). Columns: 0 silo, 1 delivery, 2 producer (member record
// number), 3 member number, 4 delivery-note number, 5 date in, 6 kg, 7 kg
// per minute in and 8 kg per minute out of the movement's silo over the
// last ten minutes, 9 main group, 10 sub group, 11 producer name, 12 info
// text, 13 price group record number, 14 price group name, 15 the layer
// order (date in, then record number), 16 member number, 17 delivery-note
// number.
// A silo graded as a whole: L1 the silo; one line per movement still in
// it, the movement's record number the line's. Columns: 0 the order the
// fruit went in, 1 the delivery's record number, 2 the kg still in.
bool WholeSiloList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  List.Columns = {
      ViewColumn('S', 0, 0, 'A', 'S', 4, 20, "¦Rekkefølge¦Order¦Rekkjefølgje¦¦"),
      ViewColumn('L', 0, 0, 'J', 'S', 4, 6, "¦Levering¦Delivery¦Levering¦¦"),
      ViewColumn('L', 0, 0, 'J', 'S', 6, 9, "Kg"),
  };
  if (r.L1 <= 0) return true;
  for (const TMovement& m : MovementsIn(c, r.L1)) {
    char order[40];
    std::snprintf(order, sizeof order, "%016.6f-%010d", m.Rec.DatoInn, m.Fp);
    TBuiltListLine line;
    line.Fp = m.Fp;
    line.Cells = {order, std::to_string(m.Rec.LeveringFp), Whole(m.Rec.KgIgjen)};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

bool ContentsList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  if (r.ViewNo == SiloInnUtView::WholeSiloNo) return WholeSiloList(c, r, List);
  if (r.ViewNo != SiloInnUtView::ContentsNo) return false;
  const std::map<std::int32_t, TRates> rates = SiloRates(c, r.L1);
  List.Columns = {
      ViewColumn('L', 0, 0, 'J', 'S', 4, 6, "Silo"),
      ViewColumn('L', 0, 0, 'J', 'S', 4, 6, "¦Levering¦Delivery¦Levering¦¦"),
      ViewColumn('L', 0, 0, 'J', 'S', 4, 6, "¦Produsent¦Producer¦Produsent¦¦"),
      ViewColumn('L', 0, 0, 'J', 'S', 4, 6, "¦Medlem¦Member¦Medlem¦¦"),
      ViewColumn('L', 0, 0, 'J', 'S', 4, 6, "¦Følgebrev¦Delivery note¦Fylgjebrev¦¦"),
      ViewColumn('T', 0, 0, 'D', 'F', 10, 16, "¦Dato inn¦Date in¦Dato inn¦¦"),
      ViewColumn('F', 0, 0, 'J', 'S', 6, 9, "Kg"),
      ViewColumn('F', 0, 0, 'J', 'S', 6, 9, "¦Kg/min inn¦Kg/min in¦Kg/min inn¦¦"),
      ViewColumn('F', 0, 0, 'J', 'S', 6, 9, "¦Kg/min ut¦Kg/min out¦Kg/min ut¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 6, 12, "¦Frukt¦Fruit¦Frukt¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 6, 12, "¦Sort¦Variety¦Sort¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 10, 20, "¦Produsent¦Producer¦Produsent¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 10, 20, "Info"),
      ViewColumn('L', 0, 0, 'J', 'S', 4, 6, "¦Prisgruppe nr¦Price group no¦Prisgruppe nr¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 6, 14, "¦Prisgruppe¦Price Group¦Prisgruppe¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 4, 20, "¦Rekkefølge¦Order¦Rekkjefølgje¦¦"),
      ViewColumn('L', 0, 0, 'J', 'S', 4, 6, "¦Medlem¦Member¦Medlem¦¦"),
      ViewColumn('L', 0, 0, 'J', 'S', 4, 6, "¦Følgebrev¦Delivery note¦Fylgjebrev¦¦"),
  };
  for (const TMovement& m : MovementsIn(c, r.L1)) {
    char order[40];
    std::snprintf(order, sizeof order, "%016.6f-%010d", m.Rec.DatoInn, m.Fp);
    const auto rate = rates.find(m.Rec.SiloFp);
    const TRates silo = rate != rates.end() ? rate->second : TRates{};
    TBuiltListLine line;
    line.Fp = m.Fp;
    line.Cells = {std::to_string(m.Rec.SiloFp),
                  std::to_string(m.Rec.LeveringFp),
                  std::to_string(m.Rec.MedlemFp),
                  std::to_string(m.Rec.MedlemNr),
                  std::to_string(m.Rec.LeveringNr),
                  DateTimeText(true, m.Rec.DatoInn),
                  FloatText(2, m.Rec.KgIgjen),
                  FloatText(2, silo.In),
                  FloatText(2, silo.Out),
                  m.Rec.Hovedgruppe.get(),
                  m.Rec.Undergruppe.get(),
                  m.Rec.ProdusentNavn.get(),
                  m.Rec.Info.get(),
                  std::to_string(m.Rec.PrisGruppeFp),
                  m.Rec.PrisGruppeNavn.get(),
                  order,
                  std::to_string(m.Rec.MedlemNr),
                  std::to_string(m.Rec.LeveringNr)};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

}  // namespace standin_silo

void RegisterSiloFunctions() {
  RegisterQueryFunction(standin_silo::kSilo, SiloFn::FindByName, standin_silo::FindByName);
  RegisterQueryFunction(standin_silo::kSilo, SiloFn::GetSiloNames, standin_silo::GetSiloNames);
  RegisterQueryFunction(standin_silo::kSilo, SiloFn::EmptySilo, standin_silo::EmptySilo);
  RegisterQueryFunction(standin_silo::kSilo, SiloFn::CheckFill, standin_silo::CheckFill);
  RegisterQueryFunction(standin_silo::kMovement, SiloInnUtFn::QueueSiloForGrading, standin_silo::QueueSiloForGrading);
  RegisterQueryFunction(standin_silo::kMovement, SiloInnUtFn::AddMovement, standin_silo::AddMovement);
  RegisterQueryFunction(standin_silo::kMovement, SiloInnUtFn::GetDeliveryKgInSilos, standin_silo::GetDeliveryKgInSilos);
  RegisterQueryFunction(standin_silo::kMovement, SiloInnUtFn::GetSiloContents, standin_silo::GetSiloContents);
  RegisterListBuilder(standin_silo::kSilo, SiloView::ListType, standin_silo::SiloList);
  RegisterListBuilder(standin_silo::kSilo, SiloView::LookupType, standin_silo::SiloLookupList);
  RegisterListBuilder(standin_silo::kMovement, SiloInnUtView::ListType, standin_silo::MovementList);
  RegisterListBuilder(standin_silo::kMovement, SiloInnUtView::ContentsType, standin_silo::ContentsList);
  // A movement stored through the record requests changes its silo's kg.
  TRecordHooks hooks;
  hooks.AfterStore = [](TFunctionContext& c, std::int32_t Fp, std::string_view) {
    std::string bytes;
    TSiloInnUtRecord m;
    if (c.ReadRecord(c.TableNumber(standin_silo::kMovement), Fp, bytes) && bytes.size() == sizeof m) {
      std::memcpy(&m, bytes.data(), sizeof m);
      standin_silo::UpdateSiloKg(c, m.SiloFp);
    }
  };
  AddRecordHooks(standin_silo::kMovement, std::move(hooks));
}
