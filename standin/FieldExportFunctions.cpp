// The stand-in's part of the field exports: the research body's walk over
// the deliveries of a fruit kind and the fruit-plan document of a sales
// organisation's fields.
//
//   "Medlem" 2024 (request 59, 88-byte buffer): text the fruit kind, I1 a
//        cursor (a delivery record number, 0 at the start) -> I1 the next
//        delivery of that kind after the cursor (0 when there is none more),
//        the buffer its grading summary (TLeveringSammendrag) from the
//        stored delivery: no class list (0 classes), kg sorted, class 1,
//        class 2, waste, the settled amount and the deductions, kg
//        delivered (weighed, else estimated).
//   "Felt" 2003 (request 55): S1 the sales organisation (blank: every
//        one) -> S2 the document, I1 the fields skipped, I2 the fields
//        exported. The document (a format of this server's own; the client
//        keeps it as text) has one element FELT per field in production
//        today of a grower of the sales organisation. A field is skipped
//        when its grower is missing, or it has no variety, no trees, no
//        area or no planting date.
//   "Felt" list 1005, view 1003 (filter the sales organisation): the
//        fields 2003 skips, each with the reason.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/MyXml.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/FieldExportRecords.h"
#include "records/members/MedlemRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace {

bool SameCode(const std::string& Wanted, const std::string& Have) {
  const std::string w = TrimText(Wanted);
  return w.empty() || UpperText(w) == UpperText(TrimText(Have));
}

std::int32_t Today() { return static_cast<std::int32_t>(DayNumberToday()); }

std::int32_t YearOf(std::int32_t Day) {
  if (Day <= 0) return 0;
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Day, y, m, d);
  return y;
}

// ---- "Medlem" 2024 -------------------------------------------------------------

std::int32_t DeliveryWalk(TFunctionContext& C, TBufferCall& Call) {
  if (Call.Buffer.size() != static_cast<std::size_t>(LeveringSammendragSize))
    return Call.Refuse("Wrong buffer size");
  const std::string kind = TrimText(Call.Text);
  const std::int32_t cursor = Call.I1 > 0 ? Call.I1 : 0;
  const std::int32_t table = C.TableNumber("Levering");
  TLeveringSammendrag s;
  std::memset(&s, 0, sizeof s);
  std::int32_t next = 0;
  if (table > 0 && !kind.empty()) {
    C.ForEachRecordWhereAfter(
        table, table_index::DeliveryMainGroup, TIndexRange::Code(kind), cursor,
        [&](std::int32_t Fp, std::string_view Data) {
          if (!IsActiveRecord(Data) || Data.size() < sizeof(TLeveringRecord) ||
              !C.MayRead(table, Fp, Data))
            return true;
          const TLeveringRecord l = RecordAs<TLeveringRecord>(Data);
          if (!SameCode(kind, l.Hovedgruppe.get())) return true;
          next = Fp;
          s.KgSortert = static_cast<float>(l.KgSortert);
          s.KgKlasse1 = static_cast<float>(l.KgKlasse1);
          s.KgKlasse2 = static_cast<float>(l.KgKlasse2);
          s.KgUtkast = static_cast<float>(l.KgVrak);
          s.Betalt1 = static_cast<float>(l.BelopAvregnet);
          s.Betalt2 = static_cast<float>(l.Trekk);
          s.KgLevert = static_cast<float>(l.KgVegd > 0 ? l.KgVegd : l.KgEstimert);
          return false;
        });
  }
  Call.I1 = next;
  Call.I2 = 0;
  Call.Buffer.assign(reinterpret_cast<const char*>(&s), sizeof s);
  return 1;
}

// ---- the fruit-plan document ----------------------------------------------------

struct TPlanField {
  std::int32_t Fp = 0;
  TFeltRecord Field;
  bool HasMember = false;
  TMedlemRecord Member;
  std::string Fault;  // why it is left out; empty: exported
};

// The reason a field cannot go into the document, in the session's
// language; empty when it can.
std::string FaultOf(TFunctionContext& C, const TPlanField& P) {
  const TFeltRecord& f = P.Field;
  if (!P.HasMember || f.MedlemsNr <= 0)
    return C.Lan("¦Medlem mangler¦Member missing¦Medlem manglar¦¦");
  if (TrimText(f.Undergruppe.get()).empty()) return C.Lan("¦Sort mangler¦Variety missing¦Sort manglar¦¦");
  if (f.PlanteDato <= 0) return C.Lan("¦Planteår mangler¦Planting year missing¦Planteår manglar¦¦");
  if (f.AntallTre <= 0) return C.Lan("¦Antall tre mangler¦Number of trees missing¦Tal tre manglar¦¦");
  if (f.Areal <= 0) return C.Lan("¦Areal mangler¦Area missing¦Areal manglar¦¦");
  return {};
}

// The fields in production today of the sales organisation's growers (a
// field whose grower is missing belongs to every organisation: it is
// skipped and listed), in record order.
void ForEachPlanField(TFunctionContext& C, const std::string& SalesOrg,
                      const std::function<void(const TPlanField&)>& Visit) {
  const std::int32_t fields = C.TableNumber("Felt");
  const std::int32_t members = C.TableNumber("Medlem");
  if (fields <= 0) return;
  const std::int32_t today = Today();
  std::map<std::int32_t, std::pair<bool, TMedlemRecord>> memberCache;
  C.ForEachRecordPausing(
      fields,
      [&](std::int32_t Fp, std::string_view Data) {
        if (!IsActiveRecord(Data) || Data.size() < sizeof(TFeltRecord) || !C.MayRead(fields, Fp, Data))
          return true;
        TPlanField p;
        p.Fp = Fp;
        p.Field = RecordAs<TFeltRecord>(Data);
        if (p.Field.RyddaDato > 0 && p.Field.RyddaDato < today) return true;
        auto it = memberCache.find(p.Field.MedlemFp);
        if (it == memberCache.end()) {
          std::string m;
          TMedlemRecord rec;
          std::memset(static_cast<void*>(&rec), 0, sizeof rec);
          const bool ok = p.Field.MedlemFp > 0 && members > 0 &&
                          C.ReadRecord(members, p.Field.MedlemFp, m) && IsActiveRecord(m) &&
                          m.size() >= sizeof(TMedlemRecord);
          if (ok) rec = RecordAs<TMedlemRecord>(m);
          it = memberCache.emplace(p.Field.MedlemFp, std::make_pair(ok, rec)).first;
        }
        p.HasMember = it->second.first;
        p.Member = it->second.second;
        if (p.HasMember && !SameCode(SalesOrg, p.Member.SalgsOrg.get())) return true;
        p.Fault = FaultOf(C, p);
        Visit(p);
        return true;
      },
      [&] { memberCache.clear(); });
}

std::string Attr(const char* Name, const std::string& Value) {
  return std::string(" ") + Name + "=\"" + TXMLBaseWriter::EscapeText(Value) + "\"";
}

std::string Decimal(double Value, int Decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", Decimals, Value);
  return buf;
}

std::int32_t FruitPlanXml(TFunctionContext& C, TQueryCall& Call) {
  const std::string salesOrg = TrimText(Call.S1);
  std::int32_t skipped = 0, exported = 0;
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Today(), y, m, d);
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", y, m, d);
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
  xml += "<TREDATA" + Attr("SALGSORG", salesOrg) + Attr("DATO", date) + ">\r\n";
  ForEachPlanField(C, salesOrg, [&](const TPlanField& p) {
    if (!p.Fault.empty()) {
      ++skipped;
      return;
    }
    ++exported;
    const TFeltRecord& f = p.Field;
    xml += "  <FELT" + Attr("MEDLEMSNR", std::to_string(p.Member.MedlemsNr)) +
           Attr("PRODUSENTNR", TrimText(p.Member.ProdusentNr.get())) +
           Attr("ZIDEZOREVEDUZNR", TrimText(p.Member.ZidezoreveduzNr.get())) +
           Attr("NAVN", TrimText(p.Member.EtterNavn.get() + " " + p.Member.ForNavn.get())) +
           Attr("FELTNR", std::to_string(f.FeltNr)) + Attr("TEIG", TrimText(f.TeigNavn.get())) +
           Attr("FELT", TrimText(f.FeltNavn.get())) + Attr("FRUKT", TrimText(f.Hovedgruppe.get())) +
           Attr("SORT", TrimText(f.Undergruppe.get())) +
           Attr("STAMME", TrimText(f.Grunnstamme.get())) +
           Attr("PLANTEAR", std::to_string(YearOf(f.PlanteDato))) +
           Attr("TRE", std::to_string(f.AntallTre)) + Attr("AREAL", Decimal(f.Areal, 1)) +
           Attr("RADAVSTAND", Decimal(f.RadAvstand, 2)) +
           Attr("TREAVSTAND", Decimal(f.TreAvstand, 2)) +
           Attr("OKOLOGISK", f.Okologisk ? "1" : "0") + "/>\r\n";
  });
  xml += "</TREDATA>\r\n";
  Call.S1.clear();
  Call.S2 = std::move(xml);
  Call.S3.clear();
  Call.I1 = skipped;
  Call.I2 = exported;
  Call.I3 = 0;
  return 1;
}

bool SkippedFieldList(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  if (R.ViewNo != FieldExportView::SkippedNo) return false;
  List.Columns = {
      ViewColumn('L', 0, 4, 'J', 'S', 4, 7, "¦Medlem¦Member¦¦"),
      ViewColumn('S', 0, 60, 'A', 'S', 10, 20, "¦Navn¦Name¦Namn¦¦"),
      ViewColumn('S', 0, 40, 'A', 'S', 8, 14, "¦Teig¦Plot¦¦"),
      ViewColumn('S', 0, 20, 'A', 'S', 8, 12, "¦Felt¦Field¦¦"),
      ViewColumn('S', 0, 30, 'A', 'S', 4, 10, "¦Sort¦Variety¦¦"),
      ViewColumn('S', 0, 60, 'A', 'S', 10, 24, "¦Feil¦Error¦¦"),
  };
  ForEachPlanField(C, TrimText(R.Filter), [&](const TPlanField& p) {
    if (p.Fault.empty()) return;
    TBuiltListLine line;
    line.Fp = p.Fp;
    line.Cells = {std::to_string(p.Field.MedlemsNr),
                  p.HasMember ? TrimText(p.Member.EtterNavn.get() + " " + p.Member.ForNavn.get())
                              : std::string(),
                  p.Field.TeigNavn.get(), p.Field.FeltNavn.get(), p.Field.Undergruppe.get(),
                  p.Fault};
    List.Lines.push_back(std::move(line));
  });
  return true;
}

}  // namespace

void RegisterFieldExportFunctions() {
  RegisterBufferFunction("Medlem", FieldExportFn::DeliveryWalk, DeliveryWalk);
  RegisterQueryFunction("Felt", FieldExportFn::FruitPlanXml, FruitPlanXml);
  RegisterListBuilder("Felt", FieldExportView::SkippedType, SkippedFieldList);
}
