/*
 * Supplies what the payment lists need for their filter rows: a default start day, a member's
 * display name and the member search. The search has two layers: one turns the dialog's answer
 * into a record number, and the other wraps it to fetch the record. The callback's answer becomes
 * the result, so a member that cannot be read counts as no change.
 */
#include "settlement/payment/PaymentFilterBar.h"

#include <cstring>

#include "foundation/entity/dBView.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/Felles1.h"

const char* const kPaymentNoMemberText =
    "¦(Klikk for produsent)¦(Click for producer)¦(Klikk for produsent)¦¦";

std::int32_t PaymentFirstOfYear() {
  int d = 0, m = 0, y = 0;
  DecodeDateDMY(TodayDayNumber(), d, m, y);
  return EncodeDayNumber(1, 1, y);
}

std::string PaymentMemberName(TdbView* Members, const TMedlemRecord& Member) {
  std::string text;
  if (Members) Members->GetRecordText(&Member, text);
  // Also covers a missing table, since the text is then still empty.
  if (TrimText(text).empty()) text = MedlemName(Member);
  return Utf8Left(TrimText(text), 60);
}

bool PaymentSearchMember(QWidget* Parent, TdbView* Members, std::int32_t CurrentFp,
                         const std::function<bool(std::int32_t)>& OnChoice) {
  if (!Members) return false;
  std::int32_t recNo = CurrentFp;
  const std::int32_t result = SearchMedlem(Parent, Members, MedlemView::SearchDialog, "VP", recNo);
  if (result == mrOk && recNo > 0) return OnChoice(recNo);
  if (result == 8) return OnChoice(0);
  return false;
}

bool PaymentSearchMemberRecord(QWidget* Parent, TdbView* Members, std::int32_t CurrentFp,
                               const std::function<void(const TMedlemRecord*)>& SetMember) {
  return PaymentSearchMember(Parent, Members, CurrentFp, [&](std::int32_t Fp) {
    if (Fp <= 0) {
      SetMember(nullptr);
      return true;
    }
    // This record lives only during the call, so SetMember must copy what it wants to keep.
    TMedlemRecord m;
    std::memset(static_cast<void*>(&m), 0, sizeof m);
    if (!Members->GetRecord(Fp, &m)) return false;
    SetMember(&m);
    return true;
  });
}
