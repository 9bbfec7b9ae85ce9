// The stand-in server's update of the deliveries' sorted kg from the
// sortings, a job on the member table "Medlem":
//
//   MedlemFn::StartSortedKgUpdate (2035): I2 and I3 the first and last day,
//       S1 the main group, S2 the sub group (blank: any). Collects the
//       active sortings of that period and group and starts the job; a
//       second start while one runs is refused. Office users of level
//       "save" and above.
//   MedlemFn::PollSortedKgUpdate (2036): each poll moves the job one
//       sorting on. I1 1 asks the job to stop: it then ends at the next
//       poll without touching more deliveries. Gives S1 the job's log (one
//       line per change, CR LF between), S2 its state ("RUNNING",
//       "STOPPING", "DONE"), S3 the latest changed delivery's record number
//       "|" the kg it changed by. With no job the state is "DONE".
//
// A delivery's sorted kg is the sum of its share of every active sorting
// naming it: a sorting of several deliveries shares its sorted kg by the
// deliveries' kg (equally when they have none). Each delivery is written
// at most once a run, and only when its figure changes; a delivery locked
// by another user is left as it is and told in the log.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyString.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/UserRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/TableIndexes.h"
#include "standin/RecordHeader.h"

namespace sorted_kg_update {

struct TJob {
  std::vector<std::int32_t> Sortings;  // to walk, in record order
  std::size_t Next = 0;
  std::set<std::int32_t> Done;  // deliveries already brought up to date
  bool StopAsked = false;
  bool Finished = false;
  std::vector<std::string> Log;
  std::int32_t LastFp = 0;
  double LastKg = 0;
};

// One job per data folder (several servers may run in one process).
std::mutex& JobsLock() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::unique_ptr<TJob>>& Jobs() {
  static std::map<std::string, std::unique_ptr<TJob>> jobs;
  return jobs;
}

std::string KgText(double Kg) {
  char buf[64];
  if (std::fabs(Kg - std::round(Kg)) < 0.005)
    std::snprintf(buf, sizeof buf, "%.0f", Kg);
  else
    std::snprintf(buf, sizeof buf, "%.2f", Kg);
  return buf;
}

bool SameGroup(const std::string& Stored, const std::string& Wanted) {
  return UpperText(TrimText(Stored)) == UpperText(TrimText(Wanted));
}

// The deliveries a sorting names, each with its share of the sorted kg.
std::vector<std::pair<std::int32_t, double>> Shares(const TSorteringRecord& S) {
  std::vector<std::pair<std::int32_t, double>> out;
  double kgSum = 0;
  int count = 0;
  for (int i = 0; i < SorteringLevRader; ++i) {
    if (S.Levering[i].LeveringFp <= 0) continue;
    kgSum += S.Levering[i].Kg > 0 ? S.Levering[i].Kg : 0;
    ++count;
  }
  for (int i = 0; i < SorteringLevRader; ++i) {
    const auto& l = S.Levering[i];
    if (l.LeveringFp <= 0) continue;
    const double part = kgSum > 0 ? (l.Kg > 0 ? l.Kg : 0) / kgSum : 1.0 / count;
    out.emplace_back(l.LeveringFp, S.KgSortert * part);
  }
  return out;
}

// The delivery's sorted kg summed over every active sorting.
double SortedKgOf(TFunctionContext& C, std::int32_t Sortings, std::int32_t DeliveryFp) {
  double sum = 0;
  // Only the sortings that hold the delivery are read.
  C.ForEachRecordWhere(Sortings, table_index::SortingDelivery, TIndexRange::Equal(DeliveryFp),
                       [&](std::int32_t, std::string_view rec) {
    if (!IsActiveRecord(rec)) return true;
    const auto s = RecordAs<TSorteringRecord>(rec);
    for (const auto& [fp, kg] : Shares(s))
      if (fp == DeliveryFp) sum += kg;
    return true;
  });
  return std::round(sum * 100.0) / 100.0;
}

// One step: the deliveries of the next sorting.
void Step(TFunctionContext& C, TJob& J) {
  if (J.StopAsked) {
    J.Log.push_back("Stoppa av brukar");
    J.Finished = true;
    return;
  }
  if (J.Next >= J.Sortings.size()) {
    J.Log.push_back("Ferdig: " + std::to_string(J.Sortings.size()) + " sorteringar");
    J.Finished = true;
    return;
  }
  const std::int32_t sortings = C.TableNumber("Sortering");
  const std::int32_t deliveries = C.TableNumber("Levering");
  const std::int32_t sortingFp = J.Sortings[J.Next++];
  std::string rec;
  if (!C.ReadRecord(sortings, sortingFp, rec) || !IsActiveRecord(rec)) return;
  const auto s = RecordAs<TSorteringRecord>(rec);
  for (const auto& [fp, share] : Shares(s)) {
    (void)share;
    if (!J.Done.insert(fp).second) continue;
    std::string drec;
    if (!C.ReadRecord(deliveries, fp, drec) || !IsActiveRecord(drec)) {
      J.Log.push_back("Levering fp " + std::to_string(fp) + " finst ikkje");
      continue;
    }
    auto d = RecordAs<TLeveringRecord>(drec);
    const double kg = SortedKgOf(C, sortings, fp);
    if (std::fabs(kg - d.KgSortert) < 0.005) continue;
    const double before = d.KgSortert;
    d.KgSortert = kg;
    std::string out = RecordBytes(d);
    out.resize(drec.size(), '\0');
    if (drec.size() > sizeof d) out.replace(sizeof d, std::string::npos, drec.substr(sizeof d));
    if (C.StoreRecord(deliveries, fp, out) <= 0) {
      J.Log.push_back("Levering fp " + std::to_string(fp) + " er låst - ikkje endra");
      continue;
    }
    J.LastFp = fp;
    J.LastKg = kg - before;
    J.Log.push_back("Levering fp " + std::to_string(fp) + ": " + KgText(before) + " -> " +
                    KgText(kg) + " kg");
  }
}

std::string LogText(const TJob& J) {
  std::string out;
  for (const auto& l : J.Log) {
    if (!out.empty()) out += "\r\n";
    out += l;
  }
  return out;
}

bool MayRun(TFunctionContext& C) {
  return C.Rights().Office() && C.UserLevel() >= UserLevelSave;
}

std::int32_t Start(TFunctionContext& C, TQueryCall& Q) {
  if (!MayRun(C)) return Q.Refuse(C.Denied(UserLevelSave));
  const std::int32_t first = Q.I2, last = Q.I3;
  const std::string main = Q.S1, sub = Q.S2;
  if (TrimText(main).empty()) return Q.Refuse(C.Lan("¦Hovedgruppe mangler¦Main group missing¦Hovudgruppe manglar¦¦"));
  if (last < first) return Q.Refuse(C.Lan("¦Ugyldig periode¦Invalid period¦Ugyldig periode¦¦"));
  std::lock_guard<std::mutex> lock(JobsLock());
  auto& slot = Jobs()[C.DataFolder()];
  if (slot && !slot->Finished)
    return Q.Refuse(C.Lan("¦Oppdateringa køyrer alt¦The update is already running¦Oppdateringa køyrer alt¦¦"));
  auto job = std::make_unique<TJob>();
  // Only the main group's sortings are read.
  C.ForEachRecordWhere(C.TableNumber("Sortering"), table_index::SortingMainGroup,
                       TIndexRange::Code(main), [&](std::int32_t fp, std::string_view rec) {
    if (!IsActiveRecord(rec)) return true;
    const auto s = RecordAs<TSorteringRecord>(rec);
    if (s.Dato < first || s.Dato > last) return true;
    if (!SameGroup(s.Hovedgruppe.get(), main)) return true;
    if (!TrimText(sub).empty() && !SameGroup(s.Undergruppe.get(), sub)) return true;
    job->Sortings.push_back(fp);
    return true;
  });
  job->Log.push_back("Start: " + std::to_string(job->Sortings.size()) + " sorteringar");
  C.Log("Sorted kg update started by " + C.UserCode() + " over " +
        std::to_string(job->Sortings.size()) + " sortings");
  slot = std::move(job);
  Q.I1 = Q.I2 = Q.I3 = 0;
  Q.S1.clear();
  Q.S2.clear();
  Q.S3.clear();
  return 1;
}

std::int32_t Poll(TFunctionContext& C, TQueryCall& Q) {
  if (!MayRun(C)) return Q.Refuse(C.Denied(UserLevelSave));
  const bool stop = Q.I1 == 1;
  std::lock_guard<std::mutex> lock(JobsLock());
  auto it = Jobs().find(C.DataFolder());
  Q.I1 = Q.I2 = Q.I3 = 0;
  if (it == Jobs().end() || !it->second) {
    Q.S1.clear();
    Q.S2 = "DONE";
    Q.S3 = "0|0";
    return 1;
  }
  TJob& j = *it->second;
  if (!j.Finished) {
    if (stop && !j.StopAsked) {
      j.StopAsked = true;
      j.Log.push_back("Stopp bede om");
    } else {
      Step(C, j);
    }
  }
  Q.S1 = LogText(j);
  Q.S2 = j.Finished ? "DONE" : (j.StopAsked ? "STOPPING" : "RUNNING");
  Q.S3 = std::to_string(j.LastFp) + "|" + KgText(j.LastKg);
  return 1;
}

}  // namespace sorted_kg_update

void RegisterSortingUpdateFunctions() {
  RegisterQueryFunction("Medlem", MedlemFn::StartSortedKgUpdate, sorted_kg_update::Start);
  RegisterQueryFunction("Medlem", MedlemFn::PollSortedKgUpdate, sorted_kg_update::Poll);
}
