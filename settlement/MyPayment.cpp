/*
 * Prints payments, gives new ones their start values and wraps the server's payment functions.
 * Each wrapper checks the link and the table binding, then copies its arguments into local
 * variables, because the server's answer comes back in the same variables that carried the
 * request. A failed request becomes a fixed value (zeros, false or -1) instead of an error. The
 * two balance methods build on one shared query, and FillAdvanceRecord fills a payment without
 * contacting the server.
 */
#include "settlement/MyPayment.h"

#include <cmath>
#include <cstring>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "ui/print/uPrintBase.h"

TdBPayment* dBPayment = nullptr;

TdBPayment::TdBPayment(TEntityWindow* Owner) : TTableForms(Owner, "Payment", PaymentRecordSize) {
  Caption1 = "¦Betaling¦Payment¦Betaling¦¦";
  Caption2 = "¦Betalinger¦Payments¦Betalingar¦¦";
}

bool TdBPayment::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record,
                             bool IncludeText) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  TPaymentRecord r;
  std::memcpy(static_cast<void*>(&r), Record, sizeof r);
  constexpr double x = 3, w = 25;
  double y = p->PrintHeader();
  p->SetFontSize(14);
  p->SetBold(true);
  y = p->PrintLabelValue(p->LanText("¦Payment¦Recepy¦Payment"), r.Navn.get(), x, y, w);
  y += 1;
  p->DrawLine(0, y, p->PrintableWidth(), y, 0.1);
  y += 2;
  p->SetFontSize(12);
  p->SetBold(false);
  // The attached text starts at the reached y; without it, the position is handed back to the page
  // here.
  if (IncludeText) PrintRecordText(Print, r.Header.RecNo, x, y);
  else p->CurrentY = y;
  return false;
}

void TdBPayment::InitRecord(void* Record) {
  TdbView::InitRecord(Record);
  static_cast<TPaymentRecord*>(Record)->Dato = TodayDayNumber();
}

bool TdBPayment::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title.clear();
  Body.clear();
  return false;
}

// The request goes out as member number and main group, and the same variables return the
// balances. The three integers are tenths of a krone, so 12505 becomes 1250.5, while the used debt
// comes back as text in s1.
TPaymentBalances TdBPayment::QueryMemberBalances(std::int32_t MedlemFp,
                                                 const std::string& HovedGruppe) {
  TPaymentBalances b;
  if (!dBLink || !CheckBound("QueryMemberBalances")) return b;
  std::int32_t i1 = MedlemFp, i2 = 0, i3 = 0;
  std::string s1 = Utf8Left(HovedGruppe, 30), s2, s3;
  if (!dBLink->QueryDataBase(TableNo, PaymentFn::MemberBalances, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return b;
  double used = 0;
  // A text that cannot be read as a number counts as no debt used; the other three balances are
  // still returned.
  if (!ParseFloatText(s1, used)) used = 0;
  b.AdvancePaid = i1 / 10.0;
  b.AdvanceUsed = i2 / 10.0;
  b.DebtBooked = i3 / 10.0;
  b.DebtUsed = used;
  return b;
}

// With 1250.5 paid and 250.0 used, 1000.5 remains. A result of 0 can also mean that the query
// failed, since all balances are then 0.
double TdBPayment::GetAKontoBalance(std::int32_t MedlemFp, const std::string& HovedGruppe) {
  const TPaymentBalances b = QueryMemberBalances(MedlemFp, HovedGruppe);
  return b.AdvancePaid - b.AdvanceUsed;
}

double TdBPayment::GetGjeldBalance(std::int32_t MedlemFp, const std::string& HovedGruppe) {
  const TPaymentBalances b = QueryMemberBalances(MedlemFp, HovedGruppe);
  return b.DebtBooked - b.DebtUsed;
}

// The second integer selects the mode: 1 only counts, 0 releases the marks. The number concerned
// comes back in the third.
std::int32_t TdBPayment::ResetSettlementMarks(std::int32_t PaymentFp, bool CountOnly) {
  if (PaymentFp <= 0 || !dBLink || !CheckBound("ResetSettlementMarks")) return 0;
  std::int32_t i1 = PaymentFp, i2 = CountOnly ? 1 : 0, i3 = 0;
  if (!dBLink->QueryI3(TableNo, PaymentFn::SettlementMarks, i1, i2, i3) ||
      dBLink->LastQueryResult <= 0)
    return 0;
  return i3;
}

// The outputs are emptied first, so after a failure the caller finds an empty text and 0, not old
// values. Success is read from the returned i1, which must be exactly 1 and no longer holds the
// payment number.
bool TdBPayment::RefreshCodes(std::int32_t PaymentFp, std::int32_t ViewNo, std::string& LineText,
                              std::int32_t& Count) {
  LineText.clear();
  Count = 0;
  if (!dBLink || !CheckBound("RefreshCodes")) return false;
  std::int32_t i1 = PaymentFp, i2 = ViewNo;
  std::string s1, s2;
  if (!dBLink->QueryS2I2(TableNo, PaymentFn::RefreshCodes, s1, s2, i1, i2)) return false;
  if (i1 != 1) return false;
  Count = i2;
  LineText = s1;
  return true;
}

// The year goes out and the settlement number comes back in the same variable.
std::int32_t TdBPayment::FirstSettlementNo(std::int32_t Year) {
  if (!dBLink || !CheckBound("FirstSettlementNo")) return 0;
  std::int32_t i1 = Year;
  if (!dBLink->QueryI1(TableNo, PaymentFn::FirstSettlementNo, i1) || dBLink->LastQueryResult <= 0)
    return 0;
  return i1;
}

// Failure is -1 because 0 is a possible answer, meaning that no records were made. The order is
// to-day before from-day, which is easy to swap as all three are plain integers.
std::int32_t TdBPayment::MakeOpeningStatus(std::int32_t ToDay, std::int32_t FromDay,
                                           std::int32_t StatusDay) {
  if (!dBLink || !CheckBound("MakeOpeningStatus")) return -1;
  std::int32_t i1 = ToDay, i2 = FromDay, i3 = StatusDay;
  if (!dBLink->QueryI3(TableNo, PaymentFn::MakeOpeningStatus, i1, i2, i3) ||
      dBLink->LastQueryResult <= 0)
    return -1;
  return i3;
}

// Sets only the fields named here, so the caller must pass a record that is already initialised.
void FillAdvanceRecord(TPaymentRecord& P, std::int32_t Today, const std::string& HovedGruppe,
                       std::int32_t MedlemFp, std::int32_t MedlemNr, const std::string& Navn,
                       double Sum, double Gjeld, const std::string& Info) {
  P.Dato = Today;
  P.PaymentType = PaymentKind::Advance;
  P.HovedGruppe.set(HovedGruppe);
  P.MedlemFp = MedlemFp;
  P.MedlemNr = MedlemNr;
  P.Navn.set(Navn);
  P.AKontoUtBetalt = Sum;
  P.Gjeld = Gjeld;
  P.Anmerk.set(Info);
  // Any debt above 0 decides the kind: Sum 5000 with Gjeld 300 is stored as Debt with both amounts
  // kept, while Gjeld 0 leaves it an Advance.
  if (P.Gjeld > 0) P.PaymentType = PaymentKind::Debt;
}
