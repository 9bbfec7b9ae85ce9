/*
 * Answers questions about members by sending numbered functions to the server and unpacking the
 * replies, and keeps a few workstation settings beside them. Most lookups pass through Query,
 * whose three integers and three texts carry the arguments out and the answers back, so each
 * method must know which slot holds its result. Lookups that return a whole record use
 * QueryDatabase2 with a buffer of MedlemRecordSize bytes instead. Editing rights depend on the
 * login profile: a member's own login is held to its own record, other users need an access right.
 * The default fruit main group is loaded from a file on first use and then kept in memory.
 */
#include "members/MyMedlem.h"

#include <cstring>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "members/MedlemCalc.h"
#include "members/MedlemPrint.h"
#include "ui/forms/udBForm.h"

TdBMedlem* dBMedlem = nullptr;

namespace {

const char* const kDefaultHovedGruppeFile = "CONFIG\\DefaultHovedGruppe.CFG";

// Copies the bytes into a local record, so the untyped buffer needs no particular alignment.
// Record must not be null; the callers test that first.
TMedlemRecord MedlemOf(const void* Record) {
  TMedlemRecord m;
  std::memcpy(&m, Record, sizeof m);
  return m;
}

// Copies only the header at the start of the buffer, which is enough to get the record number
// without unpacking the whole member.
std::int32_t HeaderFp(const void* Buffer) {
  TRecordHeader h;
  std::memcpy(&h, Buffer, sizeof h);
  return h.RecNo;
}

}  // namespace

bool IsMemberLogin() { return LoginProfile.MemberLogin; }
// For other logins the result is 0, whatever the profile holds, so 0 can be tested as "no own
// member".
std::int32_t OwnMemberFp() { return LoginProfile.MemberLogin ? LoginProfile.MemberFp : 0; }
std::int32_t OwnMemberNo() { return LoginProfile.MemberLogin ? LoginProfile.MemberNo : 0; }

TdBMedlem::TdBMedlem(TEntityWindow* Owner) : TTableForms(Owner, "Medlem", MedlemRecordSize) {
  Caption1 = "¦Medlem¦Member¦¦";
  Caption2 = "¦Medlemmer¦Members¦Medlemer¦";
  int year = 0, month = 0, day = 0;
  DecodeDateValue(static_cast<double>(DayNumberToday()), year, month, day);
  // In 2024 this gives the years 2021 to 2023. The values are set once, when the object is made,
  // and do not follow a change of date during the run.
  YieldYearFrom = year - 3;
  YieldYearTo = year - 1;
  YieldDay = TodayDayNumber() - 90;
}

// ---------------------------------------------------------------------------
// TdbView

void TdBMedlem::GetRecordText(const void* Record, std::string& Text) {
  Text = Record ? MedlemName(MedlemOf(Record)) : std::string();
}

bool TdBMedlem::GetLabelTexts(const void* Record, std::string& Title, std::string& Body) {
  if (!Record) return false;
  const TMedlemRecord m = MedlemOf(Record);
  Title = TrimText(m.ForNavn.get() + " " + m.EtterNavn.get());
  Body = m.Adresse.get();
  return true;
}

// Reason is filled only on refusal. A member login is decided entirely in the first branch and
// never reaches the access right below it.
bool TdBMedlem::CanEdit(TRecordEditForm*, TLinkView*, const void* Record, std::string& Reason) {
  if (IsMemberLogin()) {
    // A member edits only its own record (the server holds to it as well).
    if (Record && HeaderFp(Record) > 0 && HeaderFp(Record) != OwnMemberFp()) {
      Reason = "¦Du har ikke rettighet til å endre medlem¦No acces to change data¦Du har ikkje "
               "adgang til å endre medlem¦¦";
      return false;
    }
    // A null record or one without a record number also passes here, as there is no other member's
    // record to protect.
    return true;
  }
  if (ProfileHasAccess(AccessEditMembers)) return true;
  Reason = "¦Du har ikke rettighet til å endre medlem¦No acces to change data¦Du har ikkje adgang "
           "til å endre medlem¦¦";
  return false;
}

bool TdBMedlem::PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                            bool IncludeText) {
  if (!Record) return false;
  return PrintMedlemCard(*this, Form, Print, MedlemOf(Record), IncludeText);
}

// ---------------------------------------------------------------------------
// Lookups and server functions

namespace {

// Request 55 on the member table; false when the table is not bound, the
// exchange failed or the server refused the function (result 0: its reason
// is then in S1, not an answer).
bool Query(const TdBMedlem& T, std::int16_t Fn, std::int32_t& I1, std::int32_t& I2,
           std::int32_t& I3, std::string& S1, std::string& S2, std::string& S3) {
  if (!dBLink || T.TableNo <= 0) return false;
  // LastQueryResult is looked at only after the exchange itself succeeded, since it describes that
  // request.
  return dBLink->QueryDataBase(T.TableNo, Fn, I1, I2, I3, S1, S2, S3) &&
         dBLink->LastQueryResult > 0;
}

}  // namespace

// A completed exchange does not yet mean a hit: the record number in the filled buffer decides
// whether a member was found.
bool TdBMedlem::GetMedlemByNr(std::int32_t MedlemsNr, bool Flag, void* Buffer) {
  if (!Buffer || !dBLink || TableNo <= 0) return false;
  std::int32_t i1 = MedlemsNr, i2 = Flag ? 1 : 0;
  std::string text;
  if (!dBLink->QueryDatabase2(TableNo, MedlemFn::GetByNr, i1, i2, text, Buffer, MedlemRecordSize))
    return false;
  return HeaderFp(Buffer) > 0;
}

bool TdBMedlem::FindMedlemFpByNr(std::int32_t MedlemsNr, std::int32_t& Fp) {
  // Cleared first, so the early exits leave 0 and not the caller's old value.
  Fp = 0;
  if (MedlemsNr <= 0) return false;
  std::int32_t i1 = MedlemsNr, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!Query(*this, MedlemFn::FindFpByNr, i1, i2, i3, s1, s2, s3)) return false;
  // The record number comes back in i2 here, whereas FindFpByName gets it in i1.
  Fp = i2;
  return i2 > 0;
}

// The user number comes back in i1, but the result is decided by i2. Callers should therefore test
// the result and not UserNo alone.
bool TdBMedlem::GetUserNoOfMedlem(std::int32_t Fp, std::int32_t& UserNo) {
  std::int32_t i1 = Fp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  UserNo = 0;
  if (!Query(*this, MedlemFn::UserOfMember, i1, i2, i3, s1, s2, s3)) return false;
  UserNo = i1;
  return i2 >= 1;
}

bool TdBMedlem::GetNamesByNr(std::int32_t MedlemsNr, std::string& Text1, std::string& Text2) {
  std::int32_t i1 = MedlemsNr, i2 = 0, i3 = 0;
  std::string s3;
  // Both texts are passed on as request slots, so they are emptied first to keep the caller's old
  // contents from being sent.
  Text1.clear();
  Text2.clear();
  return Query(*this, MedlemFn::NamesByNr, i1, i2, i3, Text1, Text2, s3);
}

bool TdBMedlem::FindFpByName(const std::string& Name, std::int32_t& Fp) {
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1 = Name, s2, s3;
  Fp = 0;
  if (!Query(*this, MedlemFn::FindFpByName, i1, i2, i3, s1, s2, s3)) return false;
  Fp = i1;
  return i1 > 0;
}

bool TdBMedlem::GetMedlemByGLNText(const std::string& GlnText, void* Buffer) {
  if (!Buffer || StrIsBlank(GlnText) || !dBLink || TableNo <= 0) return false;
  std::int32_t i1 = 0, i2 = 0;
  std::string text = TrimText(GlnText);
  if (!dBLink->QueryDatabase2(TableNo, MedlemFn::GetByGln, i1, i2, text, Buffer, MedlemRecordSize))
    return false;
  // The hit is judged by i1, not by the record number in the buffer as in GetMedlemByNr.
  return i1 > 0;
}

bool TdBMedlem::GetMedlemByGLN(std::int64_t Gln, void* Buffer) {
  if (!Buffer) return false;
  // Cleared before the number is tested, so a GLN of 0 or below leaves an all-zero record and not
  // the previous member.
  std::memset(Buffer, 0, MedlemRecordSize);
  if (Gln <= 0) return false;
  return GetMedlemByGLNText(std::to_string(Gln), Buffer);
}

std::string TdBMedlem::GetCountryList() {
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!Query(*this, MedlemFn::CountryList, i1, i2, i3, s1, s2, s3)) return {};
  return s1;
}

// Count is written only on success; after a false result it still holds the caller's value.
bool TdBMedlem::CountLogins(std::int32_t Fp, std::int32_t FromDay, std::int32_t ToDay,
                            std::int32_t& Count) {
  std::int32_t i1 = Fp, i2 = FromDay, i3 = ToDay;
  std::string s1, s2, s3;
  if (!Query(*this, MedlemFn::CountLogins, i1, i2, i3, s1, s2, s3)) return false;
  Count = i1;
  return true;
}

// i1 carries the target out and the number moved back. A result of 0 means the request worked but
// moved nothing, which -1 keeps apart from a failure.
std::int32_t TdBMedlem::CombineInto(std::int32_t TargetFp, std::int32_t SourceFp) {
  std::int32_t i1 = TargetFp, i2 = SourceFp, i3 = 0;
  std::string s1, s2, s3;
  if (!Query(*this, MedlemFn::Combine, i1, i2, i3, s1, s2, s3)) return -1;
  return i1;
}

void TdBMedlem::AutoAdjustYield(std::int32_t Fp, std::int32_t Mode, std::int32_t Day,
                                std::int32_t YearFrom, std::int32_t YearTo,
                                const std::string& MainGroup, bool Update,
                                std::int32_t& FieldsChanged, double& KgPerYear) {
  FieldsChanged = 0;
  KgPerYear = 0;
  std::int32_t i1 = Fp, i2 = Day, i3 = Mode;
  std::string s1 = Utf8Left(MainGroup, 30);
  // Both years share one text slot: 2021 and 2023 are sent as "2021|2023".
  std::string s2 = std::to_string(YearFrom) + "|" + std::to_string(YearTo);
  std::string s3 = Update ? "U" : "";
  if (!Query(*this, MedlemFn::AutoAdjustYield, i1, i2, i3, s1, s2, s3)) return;
  FieldsChanged = i1;
  double kg = 0;
  // s1 carried the main group out and now holds the kilos as text. If it is not a number,
  // KgPerYear stays 0 although FieldsChanged is set.
  if (ParseFloatText(s1, kg)) KgPerYear = kg;
}

bool TdBMedlem::CleanMemberData(const std::string& Text, bool Flag, std::string& Report,
                                std::int32_t& Errors) {
  std::int32_t i1 = Flag ? 1 : 0, i2 = 0, i3 = 0;
  // s1 takes the input text out and brings the report back, so Report is assigned only after Query
  // has succeeded.
  std::string s1 = Text, s2, s3;
  if (!Query(*this, MedlemFn::CleanData, i1, i2, i3, s1, s2, s3)) return false;
  Errors = i1;
  Report = s1;
  return true;
}

bool TdBMedlem::GetSprayerData(std::int32_t Fp, std::int32_t Sprayer, std::int32_t& TankVolume,
                               std::int32_t& Pressure, double& AllOpen, double& OneClosed,
                               double& TwoClosed) {
  std::int32_t i1 = Fp, i2 = Sprayer, i3 = 0;
  std::string s1, s2, s3;
  if (!Query(*this, MedlemFn::SprayerData, i1, i2, i3, s1, s2, s3)) return false;
  TankVolume = i1;
  Pressure = i2;
  // The three rates come as texts and start from 0 before parsing, so no old values of the caller
  // remain. On a failed request all five outputs are left alone.
  AllOpen = OneClosed = TwoClosed = 0;
  ParseFloatText(s1, AllOpen);
  ParseFloatText(s2, OneClosed);
  ParseFloatText(s3, TwoClosed);
  return true;
}

bool TdBMedlem::GetSprayerNames(std::int32_t Fp, std::string& Name1, std::string& Name2,
                                std::string& Name3) {
  std::int32_t i1 = Fp, i2 = 0, i3 = 0;
  return Query(*this, MedlemFn::SprayerNames, i1, i2, i3, Name1, Name2, Name3);
}

// ---------------------------------------------------------------------------
// Selection

TdBMedlem::TSelector& TdBMedlem::Selector() {
  // Made on the first call and shared from then on, so the dialog can be installed before any
  // member table object exists.
  static TSelector selector("TdBMedlem::Selector");
  return selector;
}

bool TdBMedlem::SelectMedlem(TEntityWindow* Owner, bool ProducersOnly, void* Buffer,
                             std::int32_t ViewParam) {
  if (!Buffer) return false;
  // Initialised before the dialog opens, so a cancelled search leaves an empty record in Buffer
  // and not the previous member.
  InitRecord(Buffer);
  const std::int32_t fp = Selector()(Owner, ProducersOnly ? "P" : "", MedlemView::SearchDialog, ViewParam);
  if (fp <= 0) return false;
  return GetRecord(fp, Buffer);
}

// ---------------------------------------------------------------------------
// Names and addresses

std::string TdBMedlem::GetInvoiceName(const TMedlemRecord& M) { return MedlemInvoiceName(M); }
std::string TdBMedlem::GetInvoiceAddress(const TMedlemRecord& M) { return MedlemInvoiceAddress(M); }
std::string TdBMedlem::GetDeliveryName(const TMedlemRecord& M) { return MedlemDeliveryName(M); }
std::string TdBMedlem::GetDeliveryAddress(const TMedlemRecord& M) {
  return MedlemDeliveryAddress(M);
}
std::string TdBMedlem::AddressStreet(const std::string& A) { return AddressStreetOf(A); }
std::string TdBMedlem::AddressPostcode(const std::string& A) { return AddressPostcodeOf(A); }
std::string TdBMedlem::AddressPlace(const std::string& A) { return AddressPlaceOf(A); }

// ---------------------------------------------------------------------------
// Default fruit main group

std::string TdBMedlem::GetDefaultHovedGruppe() {
  // The file is read on the first request only; later calls answer from memory.
  if (!defaultLoaded_) LoadDefaultHovedGruppe();
  return defaultHovedGruppe_;
}

void TdBMedlem::LoadDefaultHovedGruppe() {
  std::string text;
  if (LoadStrFromFile(LocalPath(kDefaultHovedGruppeFile), text))
    defaultHovedGruppe_ = Utf8Left(TrimText(text), 30);
  else
    defaultHovedGruppe_ = "EPLE";
  // Set after a failed read too, so a missing file is tried once and "EPLE" then holds until
  // another code is set.
  defaultLoaded_ = true;
}

void TdBMedlem::SetDefaultHovedGruppe(const std::string& Code) {
  if (StrIsBlank(Code)) return;
  // Asking through the getter also loads the file first. Without that, the first later read would
  // load it over the value set here.
  if (TdBFK::SameCode(Code, GetDefaultHovedGruppe())) return;
  const std::string code = Utf8Left(Code, 30);
  // The value in memory changes only when the file was written, so the two stay in step; after a
  // failed save the old default remains.
  if (SaveStrToFile(code, LocalPath(kDefaultHovedGruppeFile))) defaultHovedGruppe_ = code;
}

THookSlot<void(const TMedlemRecord&)>& TdBMedlem::OwnRecordSaved() {
  // One slot for the whole program, made on first use, so it can be set without a table object.
  static THookSlot<void(const TMedlemRecord&)> slot("TdBMedlem::OwnRecordSaved");
  return slot;
}
