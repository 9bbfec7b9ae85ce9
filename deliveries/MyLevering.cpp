/*
 * Implements the delivery table on top of the generic table object: record texts, edit rules,
 * defaults for new records, barcode scans and server lookups. The record operations get untyped
 * bytes, copy them into a TLeveringRecord and, when they change it, copy it back. The server calls
 * share one pattern: give up without a link or table number, load in/out variables, send one
 * function code and read the answers from those same variables. A lookup by delivery-note number
 * goes from SelectLeveringByNr to FindLeveringByNr, and on to the pick list when several
 * deliveries match.
 */
#include "deliveries/MyLevering.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Pickers.h"
#include "ui/grid/MyView.h"

TdBLevering* dBLevering = nullptr;

namespace {

// The workstation's settings files, relative to the working folder.
constexpr const char* kLocalConfigFile = "CONFIG\\LocalConfig.cfg";
constexpr const char* kGradingMachineFile = "CONFIG\\VektGradingMaskin";
// The weighing method of the barcode scale.
constexpr std::int32_t kBarcodeScaleMethod = 3;
// Where a scanned delivery's edit form opens.
constexpr std::int32_t kScanFormLeft = 200;
constexpr std::int32_t kScanFormTop = 100;
// The longest room code the room list takes.
constexpr std::size_t kRoomFilterLength = 30;

constexpr const char* kNotFoundText =
    "¦Levering ikke funnen i fp¦Delivery not found in fp¦Levering ikkje funnen i fp¦¦ ";
constexpr const char* kNoAccessText =
    "¦Får ikke tilgang til levering da du eller noen andre allerede har leveringen oppe"
    "¦No access to delivery since you or someone else are editing the delivery"
    "¦Får ikkje tilgang til leveringa då du eller nokre andre allerede har leveringa oppe¦¦";

// Copies the bytes instead of casting the pointer, so the buffer needs no particular alignment and
// changes to the copy do not reach the caller. Record must not be null and must hold a full
// delivery record.
TLeveringRecord AsDelivery(const void* Record) {
  TLeveringRecord l;
  std::memcpy(&l, Record, sizeof l);
  return l;
}

std::string ShortDate(double Day) { return DateText(true, true, Day); }

bool IsMaintenanceUser() {
  // An empty developer code matches nobody; without that test a login with a blank user code would
  // count as the maintenance user.
  const std::string code = TrimText(ViewDeveloperUserCode());
  return !code.empty() && TrimText(CurrentUser.Code.get()) == code;
}

}  // namespace

TdBLevering::TdBLevering(TEntityWindow* Owner) : TTableForms(Owner, "Levering", LeveringRecordSize) {
  Caption1 = "¦Levering¦Delivery¦Levering¦¦";
  Caption2 = "¦Leveringer¦Deliveries¦Leveringar¦¦";
  NumberOnOpen = true;
}

// ---------------------------------------------------------------------------
// The record operations

void TdBLevering::GetRecordText(const void* Record, std::string& Text) {
  const TLeveringRecord l = AsDelivery(Record);
  // Only the name and its separator are cut to 43 characters; the rest follows whole. A name of 43
  // characters or more uses up that width, and the date then follows without a separator.
  Text = Utf8Left(l.ProdusentNavn.get() + " - ", 43) + DateText(true, true, l.LeveringsDato) +
         ": " + FloatText(1, l.AntKasser) + " " + l.Undergruppe.get() + " (" + l.Enhet.get() +
         ")";
}

bool TdBLevering::GetLabelTexts(const void* Record, std::string& Title, std::string& Body) {
  const TLeveringRecord l = AsDelivery(Record);
  Title = l.Undergruppe.get();
  Body = DateText(true, true, l.LeveringsDato) + "\r\n" + std::to_string(l.LeveringNr) + "\r\n" +
         l.ProdusentNavn.get() + "\r\n" + "Antall: " + FloatText(1, l.AntKasser);
  return true;
}

bool TdBLevering::CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
                          std::string& Reason) {
  // A refusal by the base ends the test with Reason as the base left it; the settlement rule can
  // only tighten the base rule.
  if (!TdbView::CanEdit(EditForm, View, Record, Reason)) return false;
  // Without a record there is no settlement to look at, so the base's yes stands. The test must
  // come before AsDelivery, which reads through the pointer.
  if (Record == nullptr) return true;
  const TLeveringRecord l = AsDelivery(Record);
  if (l.AvregningFp > 0 && !IsMaintenanceUser()) {
    Reason = SettledText;
    return false;
  }
  Reason.clear();
  return true;
}

void TdBLevering::InitRecord(void* Record) {
  TdbView::InitRecord(Record);
  // The copy is taken after the base has filled the record; taken earlier, the final memcpy would
  // overwrite the base's defaults with old bytes.
  TLeveringRecord l = AsDelivery(Record);
  // Both are percentages, so a new delivery starts wholly in price group 1 and at an unadjusted
  // price.
  l.PrisGruppe1Andel = 100;
  l.PrisJustering = 100;
  if (LoginProfile.SubPacker) {
    l.PakkeriGLN = LoginProfile.OwnGLN;
    l.PakkeriNavn.set(Utf8Left(CurrentUser.Name.get(), 30));
  } else {
    l.PakkeriGLN = OwnPakkeri().Gln;
    l.PakkeriNavn.set(Utf8Left(OwnPakkeri().Name, 30));
  }
  std::memcpy(Record, &l, sizeof l);
}

std::int32_t TdBLevering::WeighingMethod() {
  TIniFile ini(kLocalConfigFile);
  std::int32_t method = 1;
  // The default "1" covers a missing key, and the reset covers a value that is not a number,
  // whatever the failed parse left in method.
  if (!ParseIntText(TrimText(ini.GetStr("VegeMetode", "1")), method)) method = 1;
  return method;
}

THookSlot<void(TdBLevering&, TLeveringRecord&, const std::string&)>&
TdBLevering::BarcodeWeighing() {
  // A function-local static is built on first use, so a module can register its handler at any
  // time, even during start-up, and each caller gets the same slot.
  static THookSlot<void(TdBLevering&, TLeveringRecord&, const std::string&)> slot(
      "TdBLevering::BarcodeWeighing");
  return slot;
}

void TdBLevering::BarcodeScanned(std::int32_t Fp, const std::string&,
                                 const std::string& ExtraCode) {
  if (Fp < 1) return;
  if (WeighingMethod() != kBarcodeScaleMethod) {
    if (TRecordEditForm* form = OpenEditFormByFp(Owner, Fp, kScanFormTop, kScanFormLeft, ""))
      form->ShowForm();
    return;
  }
  auto l = std::make_unique<TLeveringRecord>();
  // Read and lock are judged separately: a failed read gives the not-found message with the record
  // number, while a record that was read but is not locked by this client gives the no-access
  // message.
  if (!ReadAndLock(Fp, l.get())) {
    UiBridge().MessageDlg(LanText(kNotFoundText) + std::to_string(Fp), TMsgDlgType::Error, mbOK);
    return;
  }
  if (!IsLockedByMe(l.get())) {
    UiBridge().MessageDlg(LanText(kNoAccessText), TMsgDlgType::Error, mbOK);
    return;
  }
  if (!BarcodeWeighing().IsSet()) {
    // With no handler set nobody takes the lock over, so it is released first; otherwise the
    // delivery would stay locked after the scan.
    UnlockRecord(l.get());
    BarcodeWeighing()(*this, *l, ExtraCode);  // tells the user it is not there yet
    return;
  }
  // The handler gets the delivery still locked and must see to the lock itself, as nothing here
  // releases it afterwards. The record is freed when this method returns, so the handler must copy
  // what it needs later.
  BarcodeWeighing()(*this, *l, ExtraCode);
}

// ---------------------------------------------------------------------------
// Codes

std::string TdBLevering::DeliveryCode(std::int32_t Fp) const {
  std::string code;
  MakeRecordBarcode("01", Fp, code);
  return code;
}

std::string TdBLevering::CrateLabelCode(std::int32_t Fp, std::int32_t Crate) const {
  char crate[16];
  // Four digits are a minimum: crate 7 gives "0007", crate 12345 keeps all five digits, and a
  // negative number becomes "0000".
  std::snprintf(crate, sizeof crate, "%04d", static_cast<int>(std::max(Crate, 0)));
  return DeliveryCode(Fp) + "92" + crate;
}

std::int32_t TdBLevering::CrateNoFromCode(std::int16_t, const std::string& CodeTail) {
  // Reads back what CrateLabelCode wrote. For the rest "5920007" the check digit 5 and "92" are
  // skipped, and "0007" gives crate 7.
  if (CodeTail.size() <= 3) return 0;
  std::int32_t crate = 0;
  if (!ParseIntText(CodeTail.substr(3), crate)) return 0;
  return crate;
}

// ---------------------------------------------------------------------------
// Lookups and server functions

std::int32_t TdBLevering::FindLeveringByNr(std::int32_t MedlemFp, std::int32_t Number,
                                           std::int32_t First, std::int32_t Last,
                                           std::int32_t& Count) {
  Count = 0;
  if (!dBLink || TableNo <= 0) return 0;
  // The number and period go out in i1 to i3 and the member as text in s1. On return i2 holds the
  // record number and i3 the number of matches, in place of the period.
  std::int32_t i1 = Number, i2 = First, i3 = Last;
  std::string s1 = std::to_string(MedlemFp), s2, s3;
  if (!dBLink->QueryDataBase(TableNo, LeveringFn::FindByNr, i1, i2, i3, s1, s2, s3)) return 0;
  Count = i3;
  return i2 > 0 ? i2 : 0;
}

bool TdBLevering::SelectLeveringByNr(QWidget* Owner, std::int32_t MedlemFp, std::int32_t Number,
                                     std::int32_t First, std::int32_t Last,
                                     std::int32_t& RecNo) {
  RecNo = 0;
  if (Number < 1) return false;
  std::int32_t count = 0;
  RecNo = FindLeveringByNr(MedlemFp, Number, First, Last, count);
  if (count > 1) {
    // With several matches the server's record number is dropped, so a cancelled pick list gives 0
    // and not a delivery the user never chose. The list's own result can be ignored because RecNo
    // carries it.
    RecNo = 0;
    ChooseLeveringByNr(Owner, MedlemFp, Number, First, Last, RecNo);
  }
  return RecNo > 0;
}

std::string TdBLevering::ChooseCaption(int Lan, const std::string& Member, std::int32_t Number,
                                       std::int32_t First, std::int32_t Last) {
  // Any language other than 2 or 3 gets the first-language text. An empty Member drops the prefix,
  // so language 2 and number 12 start with "Deliveries with number 12 in the period ".
  const char* withNumber = Lan == 2   ? "Deliveries with number "
                           : Lan == 3 ? "Leveringar med nummer "
                                      : "Leveringer med nummer ";
  const char* inPeriod = Lan == 2 ? " in the period " : " i perioden ";
  return (Member.empty() ? std::string() : Member + ": ") + withNumber + std::to_string(Number) +
         inPeriod + ShortDate(First) + " - " + ShortDate(Last);
}

bool TdBLevering::ChooseLeveringByNr(QWidget* Owner, std::int32_t MedlemFp, std::int32_t Number,
                                     std::int32_t First, std::int32_t Last,
                                     std::int32_t& RecNo) {
  RecNo = 0;
  std::string member;
  // The member is looked up for the caption only. If the read fails the caption lacks the name,
  // but the list is still given MedlemFp.
  if (MedlemFp > 0 && dBMedlem != nullptr) {
    auto m = std::make_unique<TMedlemRecord>();
    if (dBMedlem->GetRecord(MedlemFp, m.get()))
      member = std::to_string(m->MedlemsNr) + " " + MedlemName(*m);
  }
  TdbSelectForm form(Owner, this, LeveringView::ByNumberType, 1, 1, First, Last, Number,
                     std::to_string(MedlemFp), false, false);
  form.setObjectName("LeveringByNrSelect");
  // The form is a local object destroyed at the end of this method, so it must not also free
  // itself on closing.
  form.SetFreeOnClose(false);
  form.SetLanCaptions(ChooseCaption(1, member, Number, First, Last),
                      ChooseCaption(2, member, Number, First, Last),
                      ChooseCaption(3, member, Number, First, Last));
  if (form.ShowModal() != mrOk) return false;
  // A line chosen outright wins; otherwise OK takes the line the list stands on. A negative number
  // from there is turned into 0 below.
  RecNo = form.ChosenFp() > 0 ? form.ChosenFp() : form.View->CurrentFp();
  if (RecNo < 0) RecNo = 0;
  return RecNo > 0;
}

bool TdBLevering::GetLastDelivery(std::int32_t MedlemFp, TLeveringRecord& Record,
                                  std::int32_t& NextNr) {
  NextNr = 0;
  if (!dBLink || TableNo <= 0) return false;
  std::int32_t i1 = MedlemFp, i2 = 0;
  std::string s;
  if (!dBLink->QueryDatabase2(TableNo, LeveringFn::LastDelivery, i1, i2, s, &Record,
                              static_cast<std::int32_t>(sizeof Record)))
    return false;
  // i1 went out as the member and comes back as the next number. NextNr is set even when the
  // result is false because the member has no delivery yet, so read it apart from the result.
  NextNr = i1;
  return Record.Header.RecNo > 0;
}

std::int32_t TdBLevering::GetNextDeliveryNumber(std::int32_t MedlemFp) {
  // The request needs a record buffer even when only the number is wanted. The result of
  // GetLastDelivery is ignored because a member's first delivery gives false but still has a next
  // number. Each successful call reserves a number, so an unused one should go back through
  // ReleaseNumber.
  auto scratch = std::make_unique<TLeveringRecord>();
  InitRecord(scratch.get());
  std::int32_t next = 0;
  GetLastDelivery(MedlemFp, *scratch, next);
  return next;
}

bool TdBLevering::ReleaseNumber(std::int32_t Number) {
  if (!dBLink || TableNo <= 0) return false;
  std::int32_t i1 = Number;
  // i1 carries the number out and the server's verdict back; only 1 counts as taken.
  return dBLink->QueryI1(TableNo, LeveringFn::ReleaseNumber, i1) && i1 == 1;
}

std::int32_t TdBLevering::CountOpenInnmeldinger(std::int32_t MedlemFp, std::int32_t OwnFp,
                                                const std::string& MainGroup,
                                                const std::string& Variety,
                                                const std::string& Unit) {
  // A blank unit is let through, unlike a blank main group or variety.
  if (MedlemFp == 0 || StrIsBlank(MainGroup) || StrIsBlank(Variety)) return 0;
  if (!dBLink || TableNo <= 0) return 0;
  std::int32_t i1 = MedlemFp, i2 = OwnFp, i3 = 0;
  std::string s1 = MainGroup, s2 = Variety, s3 = Unit;
  if (!dBLink->QueryDataBase(TableNo, LeveringFn::CountOpenAnnouncements, i1, i2, i3, s1, s2,
                             s3))
    return 0;
  return i3;
}

bool TdBLevering::GetDeliveredCrates(std::int32_t MedlemFp, std::int32_t First,
                                     std::int32_t Last, const std::string& Unit,
                                     std::int32_t& Crates, std::int32_t& Second) {
  Crates = Second = 0;
  if (!dBLink || TableNo <= 0) return false;
  std::int32_t i1 = MedlemFp, i2 = First, i3 = Last;
  std::string s1, s2, s3 = Unit;
  if (!dBLink->QueryDataBase(TableNo, LeveringFn::DeliveredCrates, i1, i2, i3, s1, s2, s3))
    return false;
  // The answers come back in other places than one might expect: the crates in i2, which carried
  // First, and the second figure in i1, which carried the member.
  Crates = i2;
  Second = i1;
  return true;
}

bool TdBLevering::GetServerKg(std::int32_t Fp, double& A, double& Kg, double& C) {
  A = Kg = C = 0;
  if (Fp < 1 || !dBLink || TableNo <= 0) return false;
  std::int32_t i1 = Fp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, LeveringFn::ServerKg, i1, i2, i3, s1, s2, s3)) return false;
  // The server sends hundredths as whole numbers: 123456 in i2 becomes 1234.56 kg. Dividing by
  // 100.0 keeps the decimals that a whole-number division would drop.
  A = i1 / 100.0;
  Kg = i2 / 100.0;
  C = i3 / 100.0;
  return true;
}

bool TdBLevering::GetFieldFigures(std::int32_t FeltFp, std::int32_t First, std::int32_t Last,
                                  double& FirstFigure, double& SecondFigure) {
  FirstFigure = SecondFigure = 0;
  if (!dBLink || TableNo <= 0) return false;
  std::int32_t i1 = FeltFp, i2 = First, i3 = Last;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, LeveringFn::FieldFigures, i1, i2, i3, s1, s2, s3))
    return false;
  FirstFigure = i1 / 100.0;
  SecondFigure = i2 / 100.0;
  return true;
}

double TdBLevering::GetFieldKg(std::int32_t FeltFp, std::int32_t First, std::int32_t Last) {
  double first = 0, second = 0;
  // The result is not tested, so a failed request and a field without deliveries both give 0.
  GetFieldFigures(FeltFp, First, Last, first, second);
  return second;
}

void TdBLevering::CrateWeighingsChanged(std::int32_t Fp) {
  if (!dBLink || TableNo <= 0) return;
  std::int32_t i1 = Fp;
  dBLink->QueryI1(TableNo, LeveringFn::CrateWeighingsChanged, i1);
  // Runs whether or not the request succeeded, so the next read does not use a copy with the old
  // crates and kg.
  Cache.Invalidate(Fp);
}

bool TdBLevering::GetFieldSearchDate(std::int32_t MedlemFp, const std::string& MainGroup,
                                     const std::string& Variety, const std::string& Unit,
                                     std::int32_t& Day) {
  Day = 0;
  if (!dBLink || TableNo <= 0) return false;
  std::string s1 = MainGroup, s2 = Variety, s3 = Unit;
  std::int32_t i1 = MedlemFp;
  if (!dBLink->QueryS3I1(TableNo, LeveringFn::FieldSearchDate, s1, s2, s3, i1)) return false;
  // i1 carried the member out and now holds the day. When an answered request gives false, Day
  // keeps the server's value, which is then 0 or less.
  Day = i1;
  return Day > 0;
}

bool TdBLevering::NotifyPalletsChanged(std::int32_t Fp) {
  if (!dBLink || TableNo <= 0) return false;
  std::int32_t i1 = Fp;
  return dBLink->QueryI1(TableNo, LeveringFn::PalletsChanged, i1) && i1 == 1;
}

std::int32_t TdBLevering::CountInRoom(const std::string& Room, std::int32_t& FirstFp) {
  FirstFp = 0;
  if (StrIsBlank(Room)) return 0;
  TStrFpList list;
  // The three bars put the room in the fourth part of the filter text, after three empty parts.
  if (!RequestList(LeveringView::InRoomType, LeveringView::InRoom, 1, 0, 0, 0,
                   "|||" + Utf8Left(Room, kRoomFilterLength), list, false))
    return 0;
  // Heading lines come first in the list and are not deliveries. With 2 heading lines and 5 lines
  // in all the count is 3, and the first delivery is at index 2.
  const std::int32_t count = list.Count() - list.HeadLines;
  if (count > 0) FirstFp = list.GetFp(list.HeadLines);
  return count > 0 ? count : 0;
}

std::string TdBLevering::ReadLastGradingMachine() {
  TIniFile ini(kGradingMachineFile);
  return ini.GetStr("Name", "");
}

void TdBLevering::SaveLastGradingMachine(const std::string& Code) {
  TIniFile ini(kGradingMachineFile);
  ini.PutStr("Name", Code);
}

std::int32_t FindDeliveryByNoAnyMember(std::int32_t Number, std::int32_t First,
                                       std::int32_t Last) {
  std::int32_t fp = 0;
  if (dBLevering == nullptr) return 0;
  // Member 0 means any member. The result can be ignored because fp is 0 whenever nothing was
  // found or chosen.
  dBLevering->SelectLeveringByNr(QApplication::activeWindow(), 0, Number, First, Last, fp);
  return fp;
}
