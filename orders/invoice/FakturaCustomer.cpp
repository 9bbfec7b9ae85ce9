/*
 * Lets the user choose an invoice's customer in the member search and turns a member's record
 * number into display text, both through the shared member table.
 */
#include "orders/invoice/FakturaCustomer.h"

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/MyString.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"

bool FakturaSearchCustomer(QWidget* Owner, const char* Filter, std::int32_t& MemberFp) {
  if (LoginProfile.MemberLogin || !dBMedlem) return false;
  // The search works on a copy, so a cancelled one leaves the caller's MemberFp as it was.
  std::int32_t recNo = MemberFp;
  const std::int32_t result = SearchMedlem(Owner, dBMedlem, MedlemView::SearchDialog, Filter, recNo);
  if (result == 8) {
    MemberFp = 0;
    return true;
  }
  if (result == mrOk && recNo > 0) {
    MemberFp = recNo;
    return true;
  }
  return false;
}

std::string FakturaCustomerText(std::int32_t MemberFp, std::int32_t* MemberNo) {
  if (MemberFp <= 0 || !dBMedlem) return {};
  TMedlemRecord m{};
  if (!dBMedlem->GetRecord(MemberFp, &m)) return {};
  if (MemberNo) *MemberNo = m.MedlemsNr;
  // The outer trim drops the space left over when either name is empty.
  return std::to_string(m.MedlemsNr) + " " +
         TrimText(TrimText(m.EtterNavn.get()) + " " + TrimText(m.ForNavn.get()));
}
