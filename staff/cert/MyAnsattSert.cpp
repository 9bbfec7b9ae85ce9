// The certificate table's own rules: its record text, a new certificate's
// holder, its printout and its label texts.

#include <cstring>
#include <string>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "records/staff/AnsattSertRecord.h"
#include "staff/MyAnsatt.h"
#include "ui/print/uPrintBase.h"

namespace {

// Works on a copy of the raw record, so changes reach the caller's buffer only when copied back,
// as InitNewRecord does.
TAnsattSertRecord SertOf(const void* Record) {
  TAnsattSertRecord r;
  std::memcpy(&r, Record, sizeof r);
  return r;
}

// Day numbers up to 100 count as no date and print as blank, so an unset 0 doesn't come out as a
// date.
std::string DayOf(std::int32_t Day) {
  return Day > 100 ? DateText(true, true, static_cast<double>(Day)) : std::string();
}

}  // namespace

void TdBAnsattSert::GetRecordText(const void* Record, std::string& Text) {
  const TAnsattSertRecord r = SertOf(Record);
  Text = r.Tittel.get() + " for " + r.Innehaver.get();
}

// Runs the base class first, then fills in the holder when the list belongs to one employee.
// Without a view, or with a list of all, the base values stand.
bool TdBAnsattSert::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  TdbView::InitNewRecord(FilterText, Record, View);
  if (!View) return true;
  // L3 is where the overview puts its employee number, after type and limit.
  const std::int32_t employee = View->LinkViewCtl().L3;
  if (employee <= 0) return true;
  TAnsattSertRecord r = SertOf(Record);
  r.Header.LinkKey1 = employee;
  std::string holder;
  // Without an employee table the link is still set, but the holder text stays empty.
  if (dBAnsatt) dBAnsatt->GetRecordTextByFp(employee, holder);
  r.Innehaver.set(Utf8Left(TrimText(holder), 60));
  std::memcpy(Record, &r, sizeof r);
  return true;
}

// Each print call returns the height where the next may start, so y must be carried from one to
// the next. Returns false, with nothing printed, when there is no record or Print is not a
// TPrintbase.
bool TdBAnsattSert::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record,
                                bool IncludeText) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  const TAnsattSertRecord r = SertOf(Record);
  constexpr double x = 3;
  double y = p->PrintHeader();
  p->SetFontSize(14);
  p->SetBold(true);
  y = p->PrintLabelValue(p->LanText("¦Tittel¦Title¦Tittel"), r.Tittel.get(), x, y, 1);
  y += 0.5;
  p->SetPenWidth(1);
  p->MoveToMm(x, y);
  p->LineToMm(p->PrintableWidth(), y);
  y += 1;
  p->SetFontSize(12);
  p->SetBold(false);
  y = p->PrintLabelValue(p->LanText("¦Innehaver¦Holder¦Innehavar"), r.Innehaver.get(), x, y, 20);
  y = p->PrintLabelValue(p->LanText("¦Gyldig Fra¦Valid From¦Gyldig frå"), DayOf(r.GyldigFra), x,
                         y, 20);
  y = p->PrintLabelValue(p->LanText("¦Gyldig Til¦Valid To¦Gyldig til"), DayOf(r.GyldigTil), x, y,
                         20);
  y += 2;
  y = p->PrintLabelValue(p->LanText("¦Anmerk¦Note¦Anmerk"), r.Anmerk.get(), x, y, 20);
  if (IncludeText) PrintRecordText(Print, r.Header.RecNo, x, y + 5);
  return true;
}

bool TdBAnsattSert::GetLabelTexts(const void* Record, std::string& Title, std::string& Body) {
  Title = SertOf(Record).Tittel.get();
  Body.clear();
  return true;
}
