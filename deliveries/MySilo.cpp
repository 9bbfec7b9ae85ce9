// The silo and silo-movement table objects: their server functions and
// printouts.

#include "deliveries/MySilo.h"

#include <cstring>

#include "deliveries/SiloForms.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "ui/forms/Felles1.h"
#include "ui/print/uPrintBase.h"

TdBSilo* dBSilo = nullptr;
TdBSiloInnUt* dBSiloInnUt = nullptr;

namespace {

// TRec must be the record type of the table the bytes came from: the copy reads sizeof(TRec) bytes
// and cannot check them. Record must not be null.
template <class TRec>
TRec SiloRecordOf(const void* Record) {
  TRec r;
  std::memcpy(&r, Record, sizeof r);
  return r;
}

// The title row of both printouts: the table's caption at 22 pt in bold,
// then a line across the printable width; the Y below the line.
double PrintSiloTitle(TPrintbase& p, const std::string& Caption, double y) {
  // The Y passed back is the one PrintLabelValue returns; the printouts draw the line themselves
  // with PrintLineAcross.
  p.SetFontSize(22);
  p.SetBold(true);
  y = p.PrintLabelValue(p.LanText(Caption), "", 3, y, 25);
  p.SetBold(false);
  // What is printed next is 10 pt and not bold, whatever the font was before; the earlier setting
  // is not kept.
  p.SetFontSize(10);
  return y;
}

double PrintLineAcross(TPrintbase& p, double y) {
  // The line lies 1 below y and the returned Y 1 below the line: y 40 draws at 41 and returns 42.
  p.DrawLine(0, y + 1, p.PrintableWidth(), y + 1, 0.3);
  return y + 2;
}

}  // namespace

// ---------------------------------------------------------------------------
// TdBSilo

TdBSilo::TdBSilo(TEntityWindow* Owner) : TTableForms(Owner, "Silo", SiloRecordSize) {
  Caption1 = "¦Silo/Mellomlager¦Silo/Temporary Storage¦Silo/Mellomlager¦¦";
  Caption2 = "¦Silo/Mellomlager¦Silos/Temporary Storages¦Silo/Mellomlager¦¦";
}

std::int32_t TdBSilo::FindByName(const std::string& Name) {
  if (!dBLink || !CheckBound("FindByName")) return 0;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1 = Utf8Left(Name, 40), s2, s3;
  // Two things must hold: the request went through, and the server's own result is above 0. That
  // result sits on the shared link, so it must be read before another request is made. A return of
  // 0 covers not found, refused and failed alike.
  if (!dBLink->QueryDataBase(TableNo, SiloFn::FindByName, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return 0;
  return i1;
}

std::string TdBSilo::GetSiloNames(bool Silos, bool TemporaryStorages) {
  if (!dBLink || !CheckBound("GetSiloNames")) return {};
  // The two flags travel as 1 or 0, and the names come back together in s1, which is handed on
  // without being split.
  std::int32_t i1 = Silos ? 1 : 0, i2 = TemporaryStorages ? 1 : 0, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, SiloFn::GetSiloNames, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return {};
  return s1;
}

double TdBSilo::EmptySilo(std::int32_t SiloNo, const std::string& Description) {
  if (!dBLink || !CheckBound("EmptySilo")) return 0;
  std::int32_t i1 = SiloNo, i2 = 0, i3 = 0;
  // The description may hold several languages; LanText picks one before sending, so the server
  // gets plain text.
  std::string s1 = LanText(Description), s2, s3;
  if (!dBLink->QueryDataBase(TableNo, SiloFn::EmptySilo, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return 0;
  // The answer is a whole number widened to double, so it has no decimals. A return of 0 can also
  // mean that the request failed or was refused.
  return i1;
}

bool TdBSilo::CheckFill(std::int32_t SiloNo, std::int32_t DeliveryNo, bool& NoWarning,
                        std::string& Message) {
  NoWarning = false;
  Message.clear();
  if (SiloNo <= 0 || DeliveryNo <= 0) return false;
  if (!dBLink || !CheckBound("CheckFill")) return false;
  std::int32_t i1 = SiloNo, i2 = DeliveryNo, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, SiloFn::CheckFill, i1, i2, i3, s1, s2, s3)) return false;
  // Taken before the result is tested, so that a refusal by the server still brings its text to
  // the caller.
  Message = s1;
  if (dBLink->LastQueryResult <= 0) return false;
  // i2 carried the delivery number out and brings this flag back. It is independent of the return
  // value: NoWarning can be true while the answer in i1 is not 1.
  NoWarning = i2 == 1;
  return i1 == 1;
}

bool TdBSilo::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  TdbView::InitNewRecord(FilterText, Record, View);
  // Copied only after the base has filled the record; the GLN is then added and the whole record
  // written back, which keeps the base's values.
  auto r = SiloRecordOf<TSiloRecord>(Record);
  r.Gln = NewSiloGln();
  std::memcpy(Record, &r, sizeof r);
  return true;
}

void TdBSilo::GetRecordText(const void* Record, std::string& Text) {
  Text = SiloRecordOf<TSiloRecord>(Record).Navn.get();
}

bool TdBSilo::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record, bool) {
  // The cast gives null both for a null Print and for one that is not a TPrintbase, and the
  // printout is then refused with false.
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  PrintLineAcross(*p, PrintSiloTitle(*p, Caption1, p->CurrentY));
  return true;
}

// ---------------------------------------------------------------------------
// TdBSiloInnUt

TdBSiloInnUt::TdBSiloInnUt(TEntityWindow* Owner)
    : TTableForms(Owner, "SiloInnUt", SiloInnUtRecordSize) {
  Caption1 = "¦SiloInnUt¦SiloInOut¦SiloInnUt¦¦";
  Caption2 = "¦SiloInnUt¦SiloInOut¦SiloInnUt¦¦";
}

bool TdBSiloInnUt::AddMovement(std::int32_t SiloNo, std::int32_t DeliveryNo, double KgChange,
                               double Rate, double AmountA, double AmountB, std::int32_t Ref,
                               const std::string& Batch, const std::string& Description,
                               std::string* Answer) {
  // Answer is optional. It is cleared first, so text in it after a false result comes from a
  // refusal by the server, not from an earlier call.
  if (Answer) Answer->clear();
  if (SiloNo <= 0 || DeliveryNo <= 0) return false;
  if (!dBLink || !CheckBound("AddMovement")) return false;
  std::int32_t i1 = SiloNo, i2 = DeliveryNo, i3 = Ref;
  // The request has room for three whole numbers and three texts, but there are nine values. The
  // decimals therefore go as text, and s3 packs the batch, the description and both amounts,
  // parted by bars. Batch and Description must not contain a bar, as it would shift the parts
  // behind it.
  std::string s1 = FloatText(2, KgChange), s2 = FloatText(2, Rate);
  std::string s3 = Batch + "|" + LanText(Description) + "|" + FloatText(4, AmountA) + "|" +
                   FloatText(4, AmountB);
  if (!dBLink->QueryDataBase(TableNo, SiloInnUtFn::AddMovement, i1, i2, i3, s1, s2, s3)) return false;
  if (dBLink->LastQueryResult <= 0) {
    // Only this path fills Answer; a failed request or a reply other than 1 returns false and
    // leaves it empty.
    if (Answer) *Answer = s1;
    return false;
  }
  return i1 == 1;
}

std::int32_t TdBSiloInnUt::QueueSiloForGrading(std::int32_t SiloNo,
                                               const std::string& MachineCode) {
  if (!dBLink || !CheckBound("QueueSiloForGrading")) return 0;
  std::int32_t i1 = SiloNo, i2 = 0, i3 = 0;
  // The machine code is cut to 30 characters. i1 carries the silo number out and the server's
  // answer back.
  std::string s1 = Utf8Left(MachineCode, 30), s2, s3;
  if (!dBLink->QueryDataBase(TableNo, SiloInnUtFn::QueueSiloForGrading, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return 0;
  return i1;
}

std::int32_t TdBSiloInnUt::GetDeliveryKgInSilos(std::int32_t DeliveryNo) {
  if (!dBLink || !CheckBound("GetDeliveryKgInSilos")) return 0;
  std::int32_t i1 = DeliveryNo, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  // The kg replace the delivery number in i1. A return of 0 means either no kg in silos or a
  // failed request.
  if (!dBLink->QueryDataBase(TableNo, SiloInnUtFn::GetDeliveryKgInSilos, i1, i2, i3, s1, s2,
                             s3) ||
      dBLink->LastQueryResult <= 0)
    return 0;
  return i1;
}

void TdBSiloInnUt::GetSiloContents(std::int32_t SiloNo, std::int32_t& Deliveries,
                                   std::int32_t& Producers, std::int32_t& Kg) {
  // Cleared before the tests, so each early return leaves zeros; the caller cannot tell a failure
  // from an empty silo.
  Deliveries = Producers = Kg = 0;
  if (SiloNo <= 0 || !dBLink || !CheckBound("GetSiloContents")) return;
  std::int32_t i1 = SiloNo, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, SiloInnUtFn::GetSiloContents, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return;
  Deliveries = i1;
  Producers = i2;
  Kg = i3;
}

bool TdBSiloInnUt::InitNewRecord(const std::string& FilterText, void* Record,
                                 TLinkView* View) {
  TdbView::InitNewRecord(FilterText, Record, View);
  auto r = SiloRecordOf<TSiloInnUtRecord>(Record);
  // The view's link value L1 is taken as the silo number, so a movement created from a silo's view
  // belongs to that silo. Without a view the number is 0 and no silo is looked up.
  const std::int32_t silo = View ? View->LinkViewCtl().L1 : 0;
  TSiloRecord s{};
  if (silo > 0 && dBSilo && dBSilo->GetRecord(silo, &s)) {
    // Number and name are set together, and only once the silo has been read; otherwise both stay
    // as the base left them. The stored name lets PrintRecord print it without a lookup.
    r.SiloFp = silo;
    r.SiloNavn.set(s.Navn.get());
  }
  r.DatoInn = NowDateTime();
  std::memcpy(Record, &r, sizeof r);
  return true;
}

void TdBSiloInnUt::GetRecordText(const void* Record, std::string& Text) {
  const auto r = SiloRecordOf<TSiloInnUtRecord>(Record);
  Text = FloatText(0, r.KgIgjen) + " kg " + DateText(true, true, r.DatoInn);
}

bool TdBSiloInnUt::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record, bool) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  // Must come before the copy below, which reads through Record.
  if (!p || !Record) return false;
  const auto r = SiloRecordOf<TSiloInnUtRecord>(Record);
  double y = PrintSiloTitle(*p, Caption1, p->CurrentY);
  y = p->PrintLabelValue(p->LanText("¦Beskrivelse¦Description¦Beskrivelse"), r.SiloNavn.get(), 3,
                         y, 25);
  PrintLineAcross(*p, y);
  return true;
}
