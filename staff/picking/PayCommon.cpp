/*
 * Answers what the pay screens have in common: which period, which grower and which unit of count.
 * It keeps no state; the login, the user and the tables are consulted at each call, and a missing
 * table gives an empty or neutral answer. ChooseGrower runs the member search and passes the
 * record through GrowerOpenToUser, with GrowerRefusedText supplying the message when that says no.
 */
#include "staff/picking/PayCommon.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

#include <memory>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/codes/FKRecord.h"
#include "records/members/MedlemRecord.h"
#include "staff/MyHenting.h"
#include "ui/forms/Felles1.h"

namespace picking_pay {

namespace {

// "the grower has limited your access", with its leading blank.
constexpr const char* kAccessText = " ¦har begrenset ditt innsyn¦has limited your access¦har begrensa ditt innsyn¦¦";

std::int32_t YearDay(int Day, int Month) {
  int d = 0, m = 0, y = 0;
  // Today's date is written as text and split again just to get the year; the day and month from
  // it are dropped in favour of the arguments.
  SplitDateText(DateText(true, true, static_cast<double>(DayNumberToday())), d, m, y);
  return EncodeDayNumber(Day, Month, y);
}

}  // namespace

std::int32_t Today() { return static_cast<std::int32_t>(DayNumberToday()); }
std::int32_t YearFirstDay() { return YearDay(1, 1); }
std::int32_t YearLastDay() { return YearDay(31, 12); }

std::int32_t GrowerFor(std::int32_t Asked) {
  // A login tied to a grower never gets Asked back. Without a member record it gets -1, which
  // GrowerText shows as empty.
  if (LoginProfile.MemberLogin || LoginProfile.WorkerLogin)
    return LoginProfile.MemberFp > 0 ? LoginProfile.MemberFp : -1;
  return Asked;
}

bool MayChooseGrower() {
  return LoginProfile.StaffLogin && !LoginProfile.MemberLogin && !LoginProfile.ProducerLogin &&
         !LoginProfile.WorkerLogin;
}

std::string GrowerText(std::int32_t MedlemFp) {
  if (MedlemFp <= 0 || !dBMedlem) return {};
  auto m = std::make_unique<TMedlemRecord>();
  if (!dBMedlem->GetRecord(MedlemFp, m.get())) return {};
  return MedlemNrAndName(*m);
}

bool GrowerOpenToUser(const TMedlemRecord& Member) {
  // Level 10 is not enough; 11 is.
  return Member.RaadgiverInnsyn != 0 || CurrentUser.Level > 10;
}

std::string GrowerRefusedText(const TMedlemRecord& Member) {
  // The picking table's access text, taken in the language of its making.
  const std::string access =
      dBHenting && !dBHenting->AccessText.empty() ? dBHenting->AccessText : LanText(kAccessText);
  // The outer trim removes the blank left over when one name is empty. The access text is not
  // trimmed, as its leading blank parts it from the name.
  return TrimText(TrimText(Member.EtterNavn.get()) + " " + TrimText(Member.ForNavn.get())) +
         access;
}

bool ChooseGrower(QWidget* Owner, std::int32_t CurrentFp, TMedlemRecord& Chosen) {
  if (!MayChooseGrower() || !dBMedlem) return false;
  bool chosen = false;
  // Chosen is written only for a member who passes the check. Both results are set by reference,
  // so the search has to call back before it returns.
  SearchMemberRecord(
      Owner, dBMedlem, CurrentFp,
      [&](const TMedlemRecord* m) {
        if (!m) return;
        if (!GrowerOpenToUser(*m)) {
          LanMessageDlg(Owner, GrowerRefusedText(*m), TMsgDlgType::Information, mbOK);
          return;
        }
        Chosen = *m;
        chosen = true;
      },
      "P");
  return chosen;
}

std::string CurrentMainGroup() { return dBHenting ? dBHenting->GetHovedGruppe() : std::string(); }
std::string CurrentUnit() { return dBHenting ? dBHenting->GetEnhet() : std::string(); }
double CurrentKgPerUnit() {
  const double kg = dBHenting ? dBHenting->GetKgPrEnhet() : 1.0;
  // Keeps the result usable as a divisor.
  return kg < 0.001 ? 1.0 : kg;
}

void SetCurrentUnit(const std::string& MainGroup, const std::string& Unit, double KgPerUnit) {
  if (dBHenting) dBHenting->SetEnhet(MainGroup, Unit, KgPerUnit);
}

bool UnitKgPerUnit(const std::string& MainGroup, const std::string& Unit, double& KgPerUnit) {
  // On false KgPerUnit is left as the caller set it. An empty main group is not refused here, only
  // an empty unit.
  if (!dBFK || TrimText(Unit).empty()) return false;
  auto code = std::make_unique<TFKRecord>();
  if (!dBFK->GetSlaveCode("FI|F1", TrimText(MainGroup), TrimText(Unit), code.get())) return false;
  KgPerUnit = FruktEnhetInnKg(*code);
  return true;
}

std::int32_t DayOfCell(const std::string& Cell) {
  const std::int32_t day = ParseDateText(TrimText(Cell));
  // Negative results are folded into 0, so callers have one value to test.
  return day > 0 ? day : 0;
}

void MarkRequired(QWidget* Control) {
  QPalette p = Control->palette();
  p.setColor(QPalette::Base, QColor(RedOf(RequiredFieldColor), GreenOf(RequiredFieldColor),
                                    BlueOf(RequiredFieldColor)));
  Control->setPalette(p);
}

}  // namespace picking_pay
