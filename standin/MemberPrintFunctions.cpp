// The stand-in server's part in the member printouts and the member form's
// extras:
//
// - the lists the quality sheet of a delivery prints:
//     "JordProve", view type ListView::Plain, view
//       JordProveView::QualitySheet, N2 = a plot's record number: the
//       soil samples taken on that plot (the sample's plot record number);
//       columns day, sample number, plot, soil type, humus, pH, P-Al, K-Al,
//       Mg-Al, Ca-Al;
//     "SPROYT", view type SproytView::QualitySheetType, view
//       SproytView::QualitySheet, N2 = a field's record number, N3
//       the first day and N4 the last day: the treatments of that field in
//       the period, linked to it by a "SproytLink" record (the link's first
//       header key the treatment, its second the field); columns day, what
//       was treated, fruit kind, products 1-3, litres of water;
//   other lists of these view types keep every record;
// - "Grenvakta" GrenvaktaFn::FindFpByMedlem: the grower-analysis record of a
//   member
//   (integer 1 the member's record number; integer 2 the analysis's, 0 when
//   there is none);
// - "Medlem" MedlemFn::CheckSharePassword and SetSharePassword: the
//   share-editing password of the member form. The check compares the
//   answer in text 1 with the stored hash (integer 1 = 1 when it matches);
//   the setting sets a new password from text 1
//   (empty: none), for administrators of level 11 only. Only a salted
//   PBKDF2 hash is kept, as a stored value of the server; the password is
//   never stored, logged or returned.

#include <cstring>
#include <fstream>
#include <string>

#include "records/fields/GrenvaktaRecord.h"
#include "records/fields/JordProveRecord.h"
#include "records/fields/SproytRecord.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/UserRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/Passwords.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "records/ui/ListViews.h"

namespace {

constexpr const char* kSharePasswordKey = "SharePassword";

// An int32 field of a record (its offset by offsetof of its layout).
std::int32_t Int32At(std::string_view Record, std::size_t Offset) {
  std::int32_t v = 0;
  if (Record.size() >= Offset + sizeof v) std::memcpy(&v, Record.data() + Offset, sizeof v);
  return v;
}

bool Active(std::string_view Record) { return (ReadRecordHeader(Record).Flags & kFlagActive) != 0; }

TListPredicate SoilSampleList(TFunctionContext&, const TListRequest& Request) {
  if (Request.ViewNo != JordProveView::QualitySheet) return {};
  const std::int32_t plot = Request.L1;
  return [plot](std::int32_t, std::string_view Data) {
    return plot > 0 && Int32At(Data, offsetof(TJordProveRecord, TeigFp)) == plot;
  };
}

TListPredicate SprayingList(TFunctionContext& C, const TListRequest& Request) {
  if (Request.ViewNo != SproytView::QualitySheet) return {};
  const std::int32_t field = Request.L1, first = Request.L2, last = Request.L3;
  // The treatments linked to the field.
  std::vector<std::int32_t> linked;
  if (const std::int32_t links = C.TableNumber("SproytLink"); links > 0 && field > 0) {
    C.ForEachRecord(links, [&](std::int32_t, std::string_view Link) {
      const TStandInRecordHeader h = ReadRecordHeader(Link);
      if (Active(Link) && h.LinkKey2 == field && h.LinkKey1 > 0) linked.push_back(h.LinkKey1);
      return true;
    });
  }
  return [=](std::int32_t Fp, std::string_view Data) {
    const std::int32_t day = Int32At(Data, offsetof(TSproytRecord, Dato));
    if (day < first || day > last) return false;
    for (std::int32_t t : linked)
      if (t == Fp) return true;
    return false;
  };
}

std::int32_t FindAnalysisByMember(TFunctionContext& C, TQueryCall& Call) {
  const std::int32_t member = Call.I1;
  std::int32_t found = 0;
  if (member > 0) {
    C.ForEachRecord(C.TableNo(), [&](std::int32_t Fp, std::string_view Data) {
      if (!Active(Data) || Int32At(Data, offsetof(TGrenvaktaRecord, MedlemFp)) != member) return true;
      found = Fp;
      return false;
    });
  }
  Call.I1 = member;
  Call.I2 = found;
  Call.I3 = 0;
  return 1;
}

// ---- the share-editing password ------------------------------------------------

std::int32_t CheckSharePassword(TFunctionContext& C, TQueryCall& Call) {
  const std::string answer = Call.S1;
  Call.S1.clear();  // the answer goes no further, not even back
  Call.I1 = Call.I2 = Call.I3 = 0;
  TPasswordHash stored;
  // Wrong answers are slowed as failed logins are (the hash is checked
  // without holding up the other connections).
  if (!answer.empty() && ParsePasswordHashText(C.Value(kSharePasswordKey, ""), stored) &&
      C.CheckPasswordAnswer("share-editing password",
                            [&] { return VerifyPassword(answer, stored); }))
    Call.I1 = 1;
  return 1;
}

std::int32_t SetSharePassword(TFunctionContext& C, TQueryCall& Call) {
  if (C.UserLevel() < UserLevelFirstAdmin) {
    Call.Refuse(C.Denied(UserLevelFirstAdmin));
    return 1;
  }
  const std::string password = Call.S1;
  Call.S1.clear();
  Call.I1 = Call.I2 = Call.I3 = 0;
  if (password.empty()) {
    if (C.PutValue(kSharePasswordKey, "")) Call.I1 = 1;
    C.Log(C.UserCode() + " cleared the share-editing password");
    return 1;
  }
  TPasswordHash hash;
  if (!HashPassword(password, C.PasswordHashIterations(), hash)) return Call.Refuse("the password could not be hashed");
  if (C.PutValue(kSharePasswordKey, PasswordHashText(hash)))
    Call.I1 = 1;
  C.Log(C.UserCode() + " set the share-editing password");
  return 1;
}

}  // namespace

void RegisterMemberPrintFunctions() {
  RegisterListFilter("JordProve", ListView::Plain, SoilSampleList);
  RegisterListFilter("SPROYT", SproytView::QualitySheetType, SprayingList);
  RegisterQueryFunction("Grenvakta", GrenvaktaFn::FindFpByMedlem, FindAnalysisByMember);
  RegisterQueryFunction("Medlem", MedlemFn::CheckSharePassword, CheckSharePassword);
  RegisterQueryFunction("Medlem", MedlemFn::SetSharePassword, SetSharePassword);
}

void AddMemberPrintViews(std::vector<TTableDef>& Catalog) {
  if (TTableDef* t = CatalogTable(Catalog, "JordProve")) {
    TViewDef v;
    v.Name = "KSL";
    using R = TJordProveRecord;
    v.Fields = {
        ViewColumn('N', offsetof(R, Dato), 4, 'D', 'F', 10, 10, "¦Dato¦Date¦Dato¦¦"),
        ViewColumn('L', offsetof(R, ProveNr), 4, 'I', 'S', 4, 8, "¦Prøve Nr¦Sample no¦Prøve Nr¦¦"),
        ViewColumn('S', offsetof(R, TeigNavn), 40, 'A', 'S', 8, 20, "¦Teig¦Plot¦Teig¦¦"),
        ViewColumn('S', offsetof(R, Jordtype), 40, 'A', 'S', 8, 16,
                   "¦Jordtype¦Soil type¦Jordtype¦¦"),
        ViewColumn('F', offsetof(R, Mold), 8, 'J', 'S', 4, 8, "¦Mold¦Humus¦Mold¦¦"),
        ViewColumn('F', offsetof(R, Ph), 8, 'J', 'S', 4, 6, "pH"),
        ViewColumn('F', offsetof(R, PAl), 8, 'J', 'S', 4, 6, "P-Al"),
        ViewColumn('F', offsetof(R, KAl), 8, 'J', 'S', 4, 6, "K-Al"),
        ViewColumn('F', offsetof(R, MgAl), 8, 'J', 'S', 4, 6, "Mg-Al"),
        ViewColumn('F', offsetof(R, CaAl), 8, 'J', 'S', 4, 6, "Ca-Al")};
    v.Number = JordProveView::QualitySheet;
    t->Views.push_back(std::move(v));
  }
  if (TTableDef* t = CatalogTable(Catalog, "SPROYT")) {
    const std::int32_t product = offsetof(TSproytRecord, Middel);
    const std::int32_t step = sizeof(TSproytMiddel);
    TViewDef v;
    v.Name = "KSL";
    v.Fields = {ViewColumn('N', offsetof(TSproytRecord, Dato), 4, 'D', 'F', 10, 10, "¦Dato¦Date¦Dato¦¦"),
         ViewColumn('S', offsetof(TSproytRecord, Tittel), 40, 'A', 'S', 10, 24,
                    "¦Behandling¦Treatment¦Behandling¦¦"),
         ViewColumn('S', offsetof(TSproytRecord, Hovedgruppe), 30, 'A', 'S', 6, 10,
                    "¦Frukt¦Fruit¦Frukt¦¦"),
         ViewColumn('S', product, 20, 'A', 'S', 6, 14, "¦Middel 1¦Product 1¦Middel 1¦¦"),
         ViewColumn('S', product + step, 20, 'A', 'S', 6, 14, "¦Middel 2¦Product 2¦Middel 2¦¦"),
         ViewColumn('S', product + 2 * step, 20, 'A', 'S', 6, 14, "¦Middel 3¦Product 3¦Middel 3¦¦"),
         ViewColumn('L', offsetof(TSproytRecord, LiterVann), 4, 'I', 'S', 4, 8,
                    "¦Liter vann¦Litres water¦Liter vatn¦¦")};
    v.Number = SproytView::QualitySheet;
    t->Views.push_back(std::move(v));
  }
}
