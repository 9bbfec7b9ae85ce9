// The stand-in's picking-stop functions of the spraying journal (table
// "SPROYT", request 55). A treatment stops picking until its date plus its
// picking delay (the days at offset 1006); the picking-stop day of a set of
// treatments is the latest such day, 0 when no treatment counts.
//
//   2001 I1 member fp, I2 first day, I3 last day, S1 main group, S2 variety
//        -> I3 the picking-stop day of the member's treatments dated in the
//        period of that main group (blank: any). With a variety, a
//        treatment counts when it is linked to no field or to at least one
//        field of that variety.
//   2003 I1 first day, I2 last day, S1 field fps joined by "," -> I1 the
//        picking-stop day of the treatments dated in the period that are
//        linked to one of the fields.
// Only the treatments (and fields) the session may read count, so a
// member's login answers about its own.
// A treatment's fields are its "SproytLink" records: the link's first header
// key is the treatment, its second the field.

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "fields/records/FeltRecord.h"
#include "fields/records/SproytRecord.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"

// A named namespace: the stand-in builds in unity batches, where the
// helpers of other function files share the unnamed one.
namespace spray_functions {

bool AsTreatment(std::string_view Data, TSproytRecord& S) {
  if (!IsActiveRecord(Data) || Data.size() < sizeof(TSproytRecord)) return false;
  std::memcpy(&S, Data.data(), sizeof S);
  return true;
}

bool CodeMatches(const std::string& Wanted, const std::string& Have) {
  const std::string w = TrimText(Wanted);
  return w.empty() || UpperText(w) == UpperText(TrimText(Have));
}

std::int32_t StopDay(const TSproytRecord& S) { return S.Dato + std::max<std::int32_t>(S.HenteFrist, 0); }

// The fields each treatment is linked to (a treatment without links has no
// entry).
struct TLinks {
  std::multimap<std::int32_t, std::int32_t> FieldsOfTreatment;  // treatment -> field
};

TLinks ReadLinks(TFunctionContext& C) {
  TLinks l;
  const std::int32_t links = C.TableNumber("SproytLink");
  if (links <= 0) return l;
  C.ForEachRecord(links, [&](std::int32_t, std::string_view Link) {
    if (!IsActiveRecord(Link)) return true;
    const TStandInRecordHeader h = ReadRecordHeader(Link);
    if (h.LinkKey1 > 0 && h.LinkKey2 > 0) l.FieldsOfTreatment.emplace(h.LinkKey1, h.LinkKey2);
    return true;
  });
  return l;
}

// Visits the active treatments the session may read that are dated within
// the period.
template <class TVisit>
void ForEachTreatment(TFunctionContext& C, std::int32_t First, std::int32_t Last, TVisit Visit) {
  const std::int32_t table = C.TableNumber("SPROYT");
  if (table <= 0) return;
  C.ForEachRecord(table, [&](std::int32_t Fp, std::string_view Data) {
    TSproytRecord s;
    if (AsTreatment(Data, s) && s.Dato >= First && s.Dato <= Last && C.MayRead(table, Fp, Data))
      Visit(Fp, s);
    return true;
  });
}

std::int32_t HentefristByGroup(TFunctionContext& C, TQueryCall& Call) {
  const std::int32_t member = Call.I1, first = Call.I2, last = Call.I3;
  const std::string main = Call.S1, sub = TrimText(Call.S2);
  std::int32_t stop = 0;
  if (member > 0) {
    const TLinks links = sub.empty() ? TLinks{} : ReadLinks(C);
    const std::int32_t fields = C.TableNumber("Felt");
    ForEachTreatment(C, first, last, [&](std::int32_t Fp, const TSproytRecord& s) {
      if (s.MedlemFp != member || !CodeMatches(main, s.Hovedgruppe.get())) return;
      if (!sub.empty()) {
        auto [from, to] = links.FieldsOfTreatment.equal_range(Fp);
        bool counts = from == to;  // linked to no field: the whole main group
        for (auto it = from; it != to && !counts; ++it) {
          std::string data;
          TFeltRecord f;
          if (fields > 0 && C.ReadRecord(fields, it->second, data) && IsActiveRecord(data) &&
              data.size() >= sizeof f) {
            std::memcpy(&f, data.data(), sizeof f);
            counts = CodeMatches(sub, f.Undergruppe.get());
          }
        }
        if (!counts) return;
      }
      stop = std::max(stop, StopDay(s));
    });
  }
  Call.I3 = stop;
  return 1;
}

std::int32_t HentefristByFields(TFunctionContext& C, TQueryCall& Call) {
  const std::int32_t first = Call.I1, last = Call.I2;
  std::set<std::int32_t> wanted;
  std::string text = Call.S1;
  while (!text.empty()) {
    std::int32_t fp = 0;
    if (ParseIntText(TrimText(TakeField(text, U',')), fp) && fp > 0) wanted.insert(fp);
  }
  std::int32_t stop = 0;
  if (!wanted.empty()) {
    const TLinks links = ReadLinks(C);
    ForEachTreatment(C, first, last, [&](std::int32_t Fp, const TSproytRecord& s) {
      auto [from, to] = links.FieldsOfTreatment.equal_range(Fp);
      for (auto it = from; it != to; ++it)
        if (wanted.count(it->second)) {
          stop = std::max(stop, StopDay(s));
          return;
        }
    });
  }
  Call.I1 = stop;
  Call.I2 = Call.I3 = 0;
  return 1;
}

}  // namespace spray_functions

void RegisterSprayFunctions() {
  using namespace spray_functions;
  RegisterQueryFunction("SPROYT", SproytFn::HentefristByGroup, HentefristByGroup);
  RegisterQueryFunction("SPROYT", SproytFn::HentefristByFields, HentefristByFields);
}
