// The quota table object: finding a quota, new records, printout and the
// forms it opens.

#include "products/MyKvote.h"

#include <QWidget>

#include <cstring>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "ui/print/uPrintBase.h"

TdBKvote* dBKvote = nullptr;

TdBKvote::TdBKvote(TEntityWindow* Owner) : TTableForms(Owner, "Kvote", KvoteRecordSize) {
  Caption1 = "¦Kvote¦Quota¦Kvote¦¦";
  Caption2 = "¦Kvoter¦Quotas¦Kvoter¦¦";
}

bool TdBKvote::FindQuota(std::int32_t ProducerFp, std::int32_t Year, std::int32_t& Fp,
                         const std::string& Variety, const std::string& MainGroup,
                         const std::string& Key) {
  Fp = 0;
  if (!dBLink || !CheckBound("FindQuota")) return false;
  std::int32_t i1 = Year, i2 = ProducerFp, i3 = 0;
  // The parts go out in the reverse of the parameter order, so a key K, main group G and variety V
  // make "K|G|V".
  std::string s1 = Utf8Left(Key, 30) + "|" + Utf8Left(MainGroup, 30) + "|" + Utf8Left(Variety, 30);
  std::string s2, s3;
  if (!dBLink->QueryDataBase(TableNo, KvoteFn::FindQuota, i1, i2, i3, s1, s2, s3)) return false;
  // i2 carries the producer's number out and the quota's number back. LastQueryResult has to be
  // tested too, or a producer number still in i2 could pass for a quota.
  if (dBLink->LastQueryResult <= 0 || i2 <= 0) return false;
  Fp = i2;
  return true;
}

void TdBKvote::InitRecord(void* Record) {
  // Filled in a local record and copied over as bytes, so Record may be a raw buffer of any
  // alignment.
  TKvoteRecord r;
  std::memset(&r, 0, sizeof r);
  r.LagetAv.set(CurrentUserName());
  r.LagetDato = NowDateTime();
  std::memcpy(Record, &r, sizeof r);
}

bool TdBKvote::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record, bool) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  TKvoteRecord r;
  std::memcpy(&r, Record, sizeof r);
  constexpr double x = 0, labelWidth = 25, top = 3;
  // The setters hand back the previous size and weight, which are restored below so that the next
  // block does not print in bold 14 pt.
  const std::int32_t size = p->SetFontSize(14);
  const bool bold = p->SetBold(true);
  // The text wraps in the room right of the label, less 10 mm.
  const double wrap = p->PrintableWidth() - labelWidth - 10;
  double y = p->PrintLabelWrapped("Info", r.Info.get(), x, p->CurrentY + top, labelWidth, wrap);
  p->SetBold(bold);
  p->SetFontSize(size);
  p->CurrentY = y;
  return true;
}

bool TdBKvote::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title = TableName;
  Body = " ";
  return true;
}
