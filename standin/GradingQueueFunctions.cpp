// The stand-in server's grading queue (table "LeveringVegd"): one queue per
// grading machine, taken in the order of the entries' queue times.
//
// Queue times travel as whole days and units of 1/100000 day (0.864 s), so
// the server orders and compares the entries by that same key: the time the
// client hands back after taking an entry then means exactly that entry,
// and the next one is the first whose key is greater. Entries the server
// appends get a key of their own per machine (one unit after the machine's
// last when "now" would tie), so that no entry is passed over.
//
// Kg travel as hundredths of a kg; the server keeps kg as the client's
// hundredths divided by 100 and sums them back rounded (0.12 kg is
// 11.999... hundredths as a double, and must come back as 12).
//
// Machine codes are compared on their first 30 characters (the record
// keeps 30), without case and outer blanks.
//
// A delivery stands in a machine's queue once: queueing it again changes
// the kg and crates of its entry, which keeps its place. A sorting saved
// as finished (the grading line marks its last write with change mark 1)
// takes its deliveries out of its machine's queue, so that re-reading the
// queue never offers a graded delivery again.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "records/deliveries/DeliveryServerFunctions.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/ShortStr.h"
#include "standin/FieldBounds.h"
#include "standin/FunctionRegistry.h"
#include "standin/GradingQueue.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace grading_queue_functions {

constexpr const char* kTable = "LeveringVegd";
constexpr std::int64_t kUnitsPerDay = 100000;

// The code as the record keeps it, for comparing.
std::string MachineKey(const std::string& Code) {
  ShortStr<30> kept{};
  kept.set(Code);
  return UpperText(TrimText(kept.get()));
}

// A date-time as the wire carries it: whole days (towards zero) and units,
// halves to even, in one number.
std::int64_t TimeKey(double DateTime) {
  const double days = std::trunc(DateTime);
  const double units = std::nearbyint((DateTime - days) * static_cast<double>(kUnitsPerDay));
  return static_cast<std::int64_t>(days) * kUnitsPerDay + static_cast<std::int64_t>(units);
}
std::int64_t TimeKey(std::int32_t Days, std::int32_t Units) {
  return static_cast<std::int64_t>(Days) * kUnitsPerDay + Units;
}
void SplitKey(std::int64_t Key, std::int32_t& Days, std::int32_t& Units) {
  // Division truncates towards zero, as the days of the wire do.
  const std::int64_t d = Key / kUnitsPerDay, u = Key % kUnitsPerDay;
  Days = static_cast<std::int32_t>(d);
  Units = static_cast<std::int32_t>(u);
}

bool AsEntry(std::string_view Data, TLeveringVegdRecord& E) {
  if (Data.size() != sizeof E) return false;
  std::memcpy(&E, Data.data(), sizeof E);
  return (E.Header.Flags & RecFlagActive) != 0;
}

// The active entries whose Field holds a value in Range (through the
// queue's index: one machine's entries, one delivery's), in record order.
template <class F>
void ForEachEntryWhere(TFunctionContext& c, const TIndexedField& Field, const TIndexRange& Range,
                       F&& Visit) {
  const std::int32_t table = c.TableNumber(kTable);
  if (table <= 0) return;
  c.ForEachRecordWhere(table, Field, Range, [&](std::int32_t fp, std::string_view data) {
    TLeveringVegdRecord e;
    if (AsEntry(data, e)) Visit(fp, e);
    return true;
  });
}
// The entries of one machine (its code key) and of one delivery.
template <class F>
void ForEachEntryOfMachine(TFunctionContext& c, const std::string& Machine, F&& Visit) {
  ForEachEntryWhere(c, table_index::QueueMachine, TIndexRange::Code(Machine), Visit);
}
template <class F>
void ForEachEntryOfDelivery(TFunctionContext& c, std::int32_t Delivery, F&& Visit) {
  ForEachEntryWhere(c, table_index::QueueDelivery, TIndexRange::Equal(Delivery), Visit);
}

std::string MachineMissing(TFunctionContext& c) {
  return c.Lan("¦Maskin mangler¦Machine missing¦Maskin manglar¦¦");
}
std::string DeliveryMissing(TFunctionContext& c) {
  return c.Lan("¦Levering mangler¦Delivery missing¦Levering manglar¦¦");
}

// -- NextInQueue ---------------------------------------------------------------
std::int32_t NextInQueue(TFunctionContext& c, TQueryCall& call) {
  const std::string machine = MachineKey(call.S1);
  if (machine.empty()) return call.Refuse(MachineMissing(c));
  const std::int64_t after = TimeKey(call.I1, call.I2);
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  std::int32_t bestFp = 0, delivery = 0;
  ForEachEntryOfMachine(c, machine, [&](std::int32_t fp, const TLeveringVegdRecord& e) {
    if (MachineKey(e.Maskin.get()) != machine) return;
    const std::int64_t key = TimeKey(e.KoeTid);
    if (key <= after) return;
    if (key < best || (key == best && fp < bestFp)) {
      best = key;
      bestFp = fp;
      delivery = e.LeveringFp;
    }
  });
  if (bestFp > 0) {
    SplitKey(best, call.I1, call.I2);
    call.I3 = delivery;
  } else {
    call.I3 = 0;  // the time given comes back as it was
  }
  return 1;
}

// Deletes the entries among those Field holds Range in that Match chooses;
// the number deleted.
template <class F>
std::int32_t DeleteEntries(TFunctionContext& c, const TIndexedField& Field,
                           const TIndexRange& Range, F&& Match) {
  std::vector<std::int32_t> chosen;
  ForEachEntryWhere(c, Field, Range, [&](std::int32_t fp, const TLeveringVegdRecord& e) {
    if (Match(e)) chosen.push_back(fp);
  });
  std::int32_t deleted = 0;
  const std::int32_t table = c.TableNumber(kTable);
  for (const std::int32_t fp : chosen)
    if (c.DeleteRecord(table, fp)) ++deleted;
  return deleted;
}

// -- ClearQueue ------------------------------------------------------------------
std::int32_t ClearQueue(TFunctionContext& c, TQueryCall& call) {
  const std::string machine = MachineKey(call.S1);
  if (machine.empty()) return call.Refuse(MachineMissing(c));
  call.I1 = DeleteEntries(c, table_index::QueueMachine, TIndexRange::Code(machine),
                          [&](const TLeveringVegdRecord& e) {
                            return MachineKey(e.Maskin.get()) == machine;
                          });
  call.I2 = call.I3 = 0;
  return 1;
}

// -- GetWeighedTotals --------------------------------------------------------------
std::int32_t GetWeighedTotals(TFunctionContext& c, TQueryCall& call) {
  const std::int32_t delivery = call.I1;
  if (delivery <= 0) return call.Refuse(DeliveryMissing(c));
  double kg = 0;
  std::int64_t crates = 0;
  std::int32_t entries = 0;
  ForEachEntryOfDelivery(c, delivery, [&](std::int32_t, const TLeveringVegdRecord& e) {
    if (e.LeveringFp != delivery) return;
    kg += e.Kg;
    crates += e.Kasser;
    ++entries;
  });
  const double hundredths = std::nearbyint(kg * 100.0);
  call.I1 = static_cast<std::int32_t>(std::clamp(hundredths, -2147483648.0, 2147483647.0));
  call.I2 = static_cast<std::int32_t>(std::clamp<std::int64_t>(crates, INT32_MIN, INT32_MAX));
  call.I3 = entries;
  return 1;
}

// -- DeliveryDone -------------------------------------------------------------------
std::int32_t DeliveryDone(TFunctionContext& c, TQueryCall& call) {
  const std::int32_t delivery = call.I1;
  if (delivery <= 0) return call.Refuse(DeliveryMissing(c));
  call.I1 = DeleteEntries(c, table_index::QueueDelivery, TIndexRange::Equal(delivery),
                          [&](const TLeveringVegdRecord& e) { return e.LeveringFp == delivery; });
  call.I2 = call.I3 = 0;
  return 1;
}

// -- AddToQueue ----------------------------------------------------------------------
std::int32_t AddToQueue(TFunctionContext& c, TQueryCall& call) {
  const std::int32_t delivery = call.I1, hundredths = call.I2, crates = call.I3;
  const std::string machine = MachineKey(call.S1);
  if (machine.empty()) return call.Refuse(MachineMissing(c));
  const std::int32_t deliveries = c.TableNumber("Levering");
  std::string data;
  if (delivery <= 0 || !c.ReadRecord(deliveries, delivery, data) || !IsActiveRecord(data) ||
      !c.MayRead(deliveries, delivery, data))
    return call.Refuse(DeliveryMissing(c));
  if (hundredths < 0 || crates < 0)
    return call.Refuse(c.Lan("¦Kg og kasser kan ikke være negative¦Kg and crates can not be "
                             "negative¦Kg og kassar kan ikkje vere negative¦¦"));
  if (!WithinFieldBound(crates, TFieldKind::Crates) ||
      !WithinFieldBound(hundredths / 100.0, TFieldKind::Kg))
    return call.Refuse(c.Lan("¦Kg eller kasser er flere enn én levering kan ha¦Kg or crates are "
                             "more than one delivery can have¦Kg eller kassar er fleire enn éin "
                             "levering kan ha¦¦"));
  // A delivery already in this machine's queue keeps its entry and its
  // place; the entry takes the kg and crates sent now.
  std::int32_t standing = 0;
  TLeveringVegdRecord old{};
  ForEachEntryOfDelivery(c, delivery, [&](std::int32_t fp, const TLeveringVegdRecord& e) {
    if (standing > 0 || e.LeveringFp != delivery || MachineKey(e.Maskin.get()) != machine) return;
    standing = fp;
    old = e;
  });
  if (standing > 0) {
    old.Kasser = crates;
    old.Kg = hundredths / 100.0;
    old.Header.ChangedBy.set(c.UserName());
    if (c.StoreRecord(c.TableNumber(kTable), standing,
                      std::string_view(reinterpret_cast<const char*>(&old), sizeof old)) <= 0)
      return call.Refuse(c.Lan("¦Kunne ikke lagre i veiekøen¦Could not store in the weighing "
                               "queue¦Kunne ikkje lagre i vegekøen¦¦"));
    call.I1 = standing;
    call.I2 = call.I3 = 0;
    return 1;
  }
  // Now, or one unit after the machine's last entry when that is not before.
  std::int64_t key = TimeKey(NowDateTime());
  ForEachEntryOfMachine(c, machine, [&](std::int32_t, const TLeveringVegdRecord& e) {
    if (MachineKey(e.Maskin.get()) == machine) key = std::max(key, TimeKey(e.KoeTid) + 1);
  });
  std::int32_t days = 0, units = 0;
  SplitKey(key, days, units);
  TLeveringVegdRecord e{};
  e.Header.Flags = RecFlagActive;
  e.Header.ChangeDate = static_cast<std::int32_t>(days);
  e.Header.ChangedBy.set(c.UserName());
  e.KoeTid = days + static_cast<double>(units) / static_cast<double>(kUnitsPerDay);
  e.LeveringFp = delivery;
  e.Kasser = crates;
  e.Kg = hundredths / 100.0;
  e.Maskin.set(call.S1);
  e.Maskin.set(TrimText(e.Maskin.get()));
  const std::int32_t fp =
      c.StoreRecord(c.TableNumber(kTable), 0,
                    std::string_view(reinterpret_cast<const char*>(&e), sizeof e));
  if (fp <= 0)
    return call.Refuse(c.Lan("¦Kunne ikke lagre i veiekøen¦Could not store in the weighing "
                             "queue¦Kunne ikkje lagre i vegekøen¦¦"));
  call.I1 = fp;
  call.I2 = call.I3 = 0;
  return 1;
}

// -- a sorting saved as finished ------------------------------------------------
void DropSortedDeliveries(TFunctionContext& c, std::int32_t, std::string_view Sent) {
  if (Sent.size() != sizeof(TSorteringRecord)) return;
  TSorteringRecord s;
  std::memcpy(&s, Sent.data(), sizeof s);
  if ((s.Header.UserCtl & 1) == 0) return;
  // The sorting's own machine; a sorting without one leaves every queue.
  const std::string machine = MachineKey(s.Maskin.get());
  for (const TSorteringLevering& l : s.Levering) {
    const std::int32_t delivery = l.LeveringFp;
    if (delivery <= 0) continue;
    DeleteEntries(c, table_index::QueueDelivery, TIndexRange::Equal(delivery),
                  [&](const TLeveringVegdRecord& e) {
                    return e.LeveringFp == delivery &&
                           (machine.empty() || MachineKey(e.Maskin.get()) == machine);
                  });
  }
}

// -- one machine's queue ---------------------------------------------------------------
TListPredicate MachineList(TFunctionContext&, const TListRequest& R) {
  const std::string machine = MachineKey(R.Filter);
  // Only the machine's entries are read.
  R.Narrow(table_index::QueueMachine, TIndexRange::Code(machine));
  return [=](std::int32_t, std::string_view data) {
    TLeveringVegdRecord e;
    return !machine.empty() && AsEntry(data, e) && MachineKey(e.Maskin.get()) == machine;
  };
}

}  // namespace grading_queue_functions

void RegisterGradingQueueFunctions() {
  using namespace grading_queue_functions;
  RegisterQueryFunction(kTable, LeveringVegdFn::NextInQueue, NextInQueue);
  RegisterQueryFunction(kTable, LeveringVegdFn::ClearQueue, ClearQueue);
  RegisterQueryFunction(kTable, LeveringVegdFn::GetWeighedTotals, GetWeighedTotals);
  RegisterQueryFunction(kTable, LeveringVegdFn::DeliveryDone, DeliveryDone);
  RegisterQueryFunction(kTable, LeveringVegdFn::AddToQueue, AddToQueue);
  RegisterListFilter(kTable, LeveringVegdView::ListType, MachineList);
  TRecordHooks sorted;
  sorted.AfterStore = DropSortedDeliveries;
  AddRecordHooks("Sortering", std::move(sorted));
}

bool DeliveryStandsInQueue(TFunctionContext& c, std::int32_t DeliveryFp,
                           const std::string& MachineCode) {
  using namespace grading_queue_functions;
  const std::string machine = MachineKey(MachineCode);
  bool found = false;
  if (DeliveryFp > 0 && !machine.empty())
    ForEachEntryOfDelivery(c, DeliveryFp, [&](std::int32_t, const TLeveringVegdRecord& e) {
      found = found || (e.LeveringFp == DeliveryFp && MachineKey(e.Maskin.get()) == machine);
    });
  return found;
}

void AddGradingQueueViews(std::vector<TTableDef>& Catalog) {
  TTableDef* table = CatalogTable(Catalog, grading_queue_functions::kTable);
  if (!table) return;
  TViewDef queue = StandardView({
      ViewColumn('T', offsetof(TLeveringVegdRecord, KoeTid), 8, 'D', 'F', 16, 16,
                 "¦Tid¦Time¦¦"),
      ViewColumn('L', offsetof(TLeveringVegdRecord, LeveringFp), 4, 'J', 'S', 4, 8,
                 "¦Levering¦Delivery¦¦"),
      ViewColumn('L', offsetof(TLeveringVegdRecord, Kasser), 4, 'J', 'S', 4, 6,
                 "¦Kasser¦Crates¦Kassar¦¦"),
      ViewColumn('F', offsetof(TLeveringVegdRecord, Kg), 8, 'J', 'S', 4, 9, "Kg"),
      ViewColumn('S', offsetof(TLeveringVegdRecord, Maskin), 30, 'A', 'S', 6, 12,
                 "¦Maskin¦Machine¦¦"),
      ViewColumn('L', offsetof(TLeveringVegdRecord, SiloFp), 4, 'J', 'S', 4, 6, "Silo"),
  });
  queue.Name = "¦Veiekø¦Weighing queue¦Vegekø¦¦";
  // The queue is asked for as the table's first and second view.
  table->Views = {queue, queue};
}
