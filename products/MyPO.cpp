/*
 * Fills new purchase orders from defaults kept in a server file, and asks the server for numbers,
 * statuses, copied lines and receipts. The query variables work both ways: they carry the
 * arguments out and are overwritten by the reply, so a result counts only once the call and
 * LastQueryResult have been checked. Stock item data flows into order lines and back, and a line's
 * received quantity becomes a booking that the line then points to. That booking takes the
 * quantity from the line, so the line must have its received quantity before it is booked.
 */
#include "products/MyPO.h"

#include <algorithm>
#include <cstring>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/RecordText.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "products/MyVare.h"
#include "products/MyVareBook.h"
#include "products/PODefaults.h"
#include "records/products/VareBookRecord.h"
#include "records/products/VareRecord.h"
#include "ui/forms/udBForm.h"

TdBPO2* dBPO = nullptr;
TdBPOItem* dBPOItem = nullptr;

namespace {

std::int32_t Today() { return TodayDayNumber(); }

template <std::size_t N>
void SetCut(ShortStr<N>& Field, const std::string& Text, std::size_t Chars) {
  Field.set(Utf8Left(Text, Chars));
}

// Splits a reply into its lines and drops the blank ones. The lines kept are not trimmed
// themselves; only the test for blankness trims.
std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> out;
  std::int32_t lineNo = 0;
  std::string line;
  while (NextLineOf(Text, lineNo, line))
    if (!TrimText(line).empty()) out.push_back(line);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// TdBPO

TdBPO::TdBPO(TEntityWindow* Owner) : TTableForms(Owner, "PO", PORecordSize) {
  Caption1 = "¦Bestillingsordre (PO)¦Purchase Order¦¦";
  Caption2 = "¦Bestillingsordrer (PO)¦Purchase Orders¦¦";
}

void TdBPO::GetRecordText(const void* Record, std::string& Text) {
  Text = static_cast<const TPORecord*>(Record)->Title.get();
}

bool TdBPO::GetLabelTexts(const void* Record, std::string& Title, std::string& Body) {
  (void)Record;
  Title = TableName;
  Body.clear();
  return true;
}

void TdBPO::InitRecord(void* Record) {
  TdbView::InitRecord(Record);
  auto& r = *static_cast<TPORecord*>(Record);
  POInitRecord(r);
  r.Title.clear();
  // Binding the table normally loads the defaults; this covers an order initialised before that
  // has happened.
  if (!defaultsLoaded_) LoadDefaults();
  const TPODefaults& d = PODefaults;
  SetCut(r.CompanyName, d.CompanyName, 60);
  SetCut(r.CompanyAdr, d.CompanyAdr, 200);
  SetCut(r.DeliverToName, d.DeliverToName, 60);
  SetCut(r.DeliverToAdr, d.DeliverToAdr, 200);
  SetCut(r.InvoiceToName, d.InvoiceToName, 60);
  SetCut(r.InvoiceToAdr, d.InvoiceToAdr, 200);
  SetCut(r.Signature, d.Signature, 60);
  SetCut(r.Message, d.BottomText, 60);
  SetCut(r.Enhet, d.Enhet, 40);
  SetCut(r.OurTlf, d.Tlf, 40);
  SetCut(r.InvoiceEMail, d.InvoiceEMail, 40);
  SetCut(r.OurEMail, d.EMail, 40);
  r.HidePrices = d.HidePrices ? 1 : 0;
  SetZText(r.Info, d.ExtraMsg);
  r.InfoFontSize = d.ExtraMsgFontSize;
  r.InfoColor = d.ExtraMsgFontColor;
  SetCut(r.OurRef, CurrentUserName(), 30);
  r.CreatedDay = Today();
  r.OrderDate = NowDateTime();
  // A number of the default series with a row of "n" as its sequence part:
  // the real sequence number is taken when the edit form opens.
  const std::string series = TrimText(d.DefaultSeries);
  // Without a default series, or when the code table does not know it, the order keeps the series
  // fields and number left by the initialisation above.
  if (!series.empty() && dBFK != nullptr) {
    TFKRecord code{};
    if (dBFK->GetCode(FKPurchaseOrderSeries, series, &code)) {
      r.Series.set(code.Code.get());
      r.Prefix.set(GetPOSeriesPrefix(code));
      r.Suffix.set(GetPOSeriesSuffix(code));
      r.Digits = GetPOSeriesDigits(code);
      std::string number;
      // Reads the prefix, suffix and digits from the record itself, so they must be stored before
      // this call.
      FormatPONumber(r.Prefix.get(), r.Suffix.get(), r.Digits, number, r.Account.get(), 0);
      SetCut(r.PONr, number, 20);
    }
  }
}

// Must run after the copy is stored, because the server needs the copy's own record number to
// attach the lines to.
void TdBPO::AfterCopySaved(void* Record, std::int32_t SourceFp) {
  CopyLinesAfterCopy(HeaderRecNo(Record), SourceFp);
}

void TdBPO::CopyLinesAfterCopy(std::int32_t NewFp, std::int32_t SourceFp) {
  if (NewFp <= 0 || SourceFp <= 0 || !CheckBound("CopyLinesAfterCopy")) return;
  std::int32_t i1 = NewFp, i2 = SourceFp, i3 = 0;
  dBLink->QueryI3(TableNo, POFn::CopyLines, i1, i2, i3);
}

void TdBPO::DoAfterBind() { LoadDefaults(); }

bool TdBPO::LoadDefaults() {
  std::string text;
  const bool read = dBLink != nullptr && dBLink->ReadServerConfig(kPODefaultsFile, text);
  // A file that cannot be read is parsed as empty text, so the defaults record is reset instead of
  // keeping values from an earlier load.
  LoadPODefaultsText(read ? text : std::string(), PODefaults);
  // Means that a load was tried, not that it succeeded. After a failed read InitRecord therefore
  // does not ask the server again for every new order; another call of this method does.
  defaultsLoaded_ = true;
  return read;
}

// Writes the shared PODefaults record as it stands, so changes must be in that record before the
// call.
bool TdBPO::SaveDefaults() {
  std::string text;
  SavePODefaultsText(text, PODefaults);
  return dBLink != nullptr && dBLink->WriteServerConfig(kPODefaultsFile, text);
}

std::int32_t TdBPO::NextNumber(const std::string& Series) {
  if (!CheckBound("NextNumber")) return 0;
  std::string s1 = Utf8Left(Series, 30);
  std::int32_t i1 = 0;
  if (!dBLink->QueryS1I1(TableNo, POFn::NextNumber, s1, i1) || dBLink->LastQueryResult <= 0)
    return 0;
  // A negative reply is raised to 0, so callers need only one test: a number above 0 is usable.
  return std::max(i1, 0);
}

bool TdBPO::ReturnNumber(const std::string& Series, std::int32_t Number) {
  if (Number <= 0 || !CheckBound("ReturnNumber")) return false;
  std::string s1 = Utf8Left(Series, 30);
  std::int32_t i1 = Number, i2 = 0;
  if (!dBLink->QueryS1I2(TableNo, POFn::ReturnNumber, s1, i1, i2)) return false;
  // i1 went out as the sequence number and comes back as the answer, where only 1 means that the
  // number was taken back.
  return dBLink->LastQueryResult > 0 && i1 == 1;
}

std::vector<std::string> TdBPO::GetAccountList() {
  if (!CheckBound("GetAccountList")) return {};
  std::string s1;
  // The first day of the search, counted back from today's day number: today 46000 gives 45635.
  std::int32_t i1 = Today() - 365;
  if (!dBLink->QueryS1I1(TableNo, POFn::AccountList, s1, i1) || dBLink->LastQueryResult <= 0)
    return {};
  return Lines(s1);
}

std::vector<std::string> TdBPO::GetProjectList() {
  if (!CheckBound("GetProjectList")) return {};
  std::string s1;
  std::int32_t i1 = Today() - 365;
  if (!dBLink->QueryS1I1(TableNo, POFn::ProjectList, s1, i1) || dBLink->LastQueryResult <= 0)
    return {};
  return Lines(s1);
}

std::int32_t TdBPO::GetStatus(std::int32_t Fp) {
  if (Fp <= 0 || !CheckBound("GetStatus")) return -1;
  std::int32_t i1 = Fp;
  // i1 goes out as the record number and comes back as the status. The failure value is -1, which
  // keeps a failed request apart from a status of 0.
  if (!dBLink->QueryI1(TableNo, POFn::GetStatus, i1) || dBLink->LastQueryResult <= 0) return -1;
  return i1;
}

bool TdBPO::SetStatus(std::int32_t OversiktNr, std::int32_t Status, std::int32_t Fp,
                      std::string& LineText) {
  if (Fp <= 0 || !CheckBound("SetStatus")) return false;
  std::int32_t i1 = OversiktNr, i2 = Status, i3 = Fp;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, POFn::SetStatus, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return false;
  LineText = s1;
  // The status was changed on the server, past the cache. Without dropping the order's entry a
  // later read could still show the old status.
  Cache.Invalidate(Fp);
  return true;
}

bool TdBPO::ReceiptDone(std::int32_t OversiktNr, std::int32_t Fp, std::string& LineText) {
  if (Fp <= 0 || !CheckBound("ReceiptDone")) return false;
  std::int32_t i1 = OversiktNr, i2 = 2, i3 = Fp;
  // s1 takes the user's name to the server and brings the order's new overview line back.
  std::string s1 = CurrentUserName(), s2, s3;
  if (!dBLink->QueryDataBase(TableNo, POFn::ReceiptDone, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return false;
  LineText = s1;
  Cache.Invalidate(Fp);
  return true;
}

// The comparisons are strict, so the rights build on each other: level 6 may create, level 7 may
// also delete, and level 8 may also administer.
bool TdBPO::MayCreate() { return CurrentUserLevel() > 5; }
bool TdBPO::MayAdminister() { return CurrentUserLevel() > 7; }
bool TdBPO::MayDelete() { return CurrentUserLevel() > 6; }

// ---------------------------------------------------------------------------
// TdBPO2

TdBPO2::TdBPO2(TEntityWindow* Owner) : TdBPO(Owner) {}

// The item record supplies two suppliers, which go out first and last; the value between them is
// fixed at 0.
bool TdBPO2::GetItemLevFp(const TVareRecord& Item, std::int32_t& Supplier1, std::int32_t& Zero,
                          std::int32_t& Supplier2) {
  Supplier1 = Item.Lev1Fp;
  Zero = 0;
  Supplier2 = Item.Lev2Fp;
  return true;
}

bool TdBPO2::CopyDataFromItem(std::int32_t ItemFp, const std::string& Currency, TPOItemRecord& Line) {
  if (!CheckWired(dBVare != nullptr, "the table object dBVare of MyPO")) return false;
  TVareRecord item{};
  // The line is first written to after the item has been read, so a failure here leaves it as it
  // was.
  if (!dBVare->GetRecord(ItemFp, &item)) return false;
  return CopyDataFromItemRec(item, Currency, Line);
}

bool TdBPO2::CopyDataFromItemRec(const TVareRecord& Item, const std::string& Currency,
                                 TPOItemRecord& Line) {
  // Only the fields assigned below change. The order and line number already in the line survive,
  // so an item can be chosen for an existing line.
  Line.Name.set(Utf8Left(Item.Navn.get(), 40));
  Line.VareFp = Item.Header.RecNo;
  Line.Unit.set(Utf8Left(Item.Enhet.get(), 6));
  Line.Info.set(Utf8Left(Item.Anmerkning.get(), 128));
  // The item's price is held in the base currency and converted to the order's. Without the code
  // table it is taken over unconverted.
  Line.Price = dBFK != nullptr ? dBFK->FromBaseCurrency(Currency, Item.PrisInn) : Item.PrisInn;
  Line.Currency.set(Utf8Left(Currency, 30));
  Line.PartNo.set(Utf8Left(Item.LevVareNr.get(), 30));
  // Suggests what fills the stock to its normal level, but at least 1: normal 10 with 4 in stock
  // gives 6, while 12 in stock gives -2 and so 1.
  Line.Ordered = std::max(Item.NormalLager - Item.PaaLager, 1);
  return true;
}

bool TdBPO2::SuggestPartsFromOneDealer(std::int32_t SupplierFp, TStrFpList& List) {
  if (!CheckWired(dBVare != nullptr, "the table object dBVare of MyPO")) return false;
  return dBVare->RequestList(VareView::SupplierSuggestionType, 1, 1, 0, 0, SupplierFp, "", List);
}

bool TdBPO2::CreateOrUpdateVareBookInUsage(const TPORecord& Order, TPOItemRecord& Line) {
  if (!CheckWired(dBVareBookIn != nullptr, "the table object dBVareBookIn of MyPO")) return false;
  TVareBookInRecord b{};
  bool existing = false;
  // A line that was booked before keeps the number of its booking. That booking is locked and
  // rewritten, so a second receipt on the line does not add a second booking.
  if (Line.BookInFp > 0) existing = dBVareBookIn->ReadAndLock(Line.BookInFp, &b);
  if (!existing) dBVareBookIn->InitRecord(&b);
  // The stock flag stays as initialised: the server takes a receipt into
  // stock when it is told that the receipt is done.
  b.Dato = static_cast<double>(Today());
  StampChange(&b);
  b.Bruker.set(Utf8Left(CurrentUserName(), 40));
  b.LevNavn.set(Utf8Left(Order.LevName.get(), 40));
  b.LevFp = Order.LevFp;
  b.VareNavn.set(Utf8Left(Line.Name.get(), 40));
  b.VareFp = Line.VareFp;
  b.Enhet.set(Utf8Left(Line.Unit.get(), 20));
  b.Anmerk.set(Line.Name.get());
  // The line's whole received quantity replaces the booked one: a line corrected from 3 to 5 makes
  // the booking 5, not 8.
  b.Antall = Line.Received;
  if (!dBVareBookIn->WriteRecord(&b)) {
    // The lock from ReadAndLock is still held when the write fails and has to be released here. A
    // new booking has no lock.
    if (existing) dBVareBookIn->UnlockRecord(&b);
    return false;
  }
  // Links the booking to the line in memory only. The caller must store the line afterwards, or
  // the next receipt will not find this booking.
  Line.BookInFp = b.Header.RecNo;
  return Line.BookInFp > 0;
}

// Goes the opposite way to CopyDataFromItemRec, for an item that is new in stock. With 20 ordered,
// the normal level becomes 20 and the stock 0, so copying the item to a line again suggests 20.
void TdBPO2::CopyDataToNewItemRec(TVareRecord& Item, const TPOItemRecord& Line) {
  Item.Navn.set(Utf8Left(Line.Name.get(), 60));
  Item.Enhet.set(Utf8Left(Line.Unit.get(), 12));
  Item.LevVareNr.set(Utf8Left(Line.PartNo.get(), 40));
  Item.Anmerkning.set(Line.Info.get());
  Item.PrisInn = Line.Price;
  Item.PaaLager = 0;
  Item.NormalLager = Line.Ordered;
  Item.Lokasjon.set(Utf8Left(Line.Location.get(), 30));
}

void TdBPO2::GetPartNo(const TVareRecord& Item, std::string& Text) { Text = Item.LevVareNr.get(); }

// Gives PrisUt, whereas order lines are priced from PrisInn.
double TdBPO2::GetPris(const TVareRecord& Item) { return Item.PrisUt; }

// Sets the first supplier only; the second one stays as it is.
void TdBPO2::SetSupplier(TVareRecord& Item, std::int32_t SupplierFp, const std::string& SupplierName) {
  Item.Lev1Fp = SupplierFp;
  Item.Lev1Navn.set(Utf8Left(SupplierName, 40));
}

// ---------------------------------------------------------------------------
// TdBPOItem

TdBPOItem::TdBPOItem(TEntityWindow* Owner) : TTableEditForm(Owner, "POItem", POItemRecordSize) {
  Caption1 = "¦Bestillt vare¦Ordered Part¦¦";
  Caption2 = "¦Bestillte varer¦Ordered Parts¦¦";
  XmlName = "POItem";
}

void TdBPOItem::GetRecordText(const void* Record, std::string& Text) {
  Text = static_cast<const TPOItemRecord*>(Record)->Name.get();
}

bool TdBPOItem::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  const bool ok = TdbView::InitNewRecord(FilterText, Record, View);
  // Without a view there is no grid to take the order and the line count from, so these fields
  // stay as the base left them.
  if (View != nullptr) {
    auto& line = *static_cast<TPOItemRecord*>(Record);
    line.LineNo = View->LinkLines().Count() + 1;
    line.POFp = View->LinkViewCtl().L3;
    line.Zero324 = 0;
    line.Zero328 = 0;
  }
  return ok;
}

// Does for a line made without a grid what InitNewRecord does from the view: the caller supplies
// the order and the number of lines it already has.
void TdBPOItem::InitLine(TPOItemRecord& Line, std::int32_t OrderFp, std::int32_t LineCount) {
  InitRecord(&Line);
  Line.POFp = OrderFp;
  Line.LineNo = LineCount + 1;
  Line.Zero324 = 0;
  Line.Zero328 = 0;
}

void TdBPOItem::RegisterReceipt(TPOItemRecord& Line, std::int32_t Quantity) {
  // Replaces the earlier received quantity instead of adding to it, so Quantity must be the new
  // total.
  Line.Received = Quantity;
  Line.LastReceiptDay = Today();
  const std::string entry = "(" + std::to_string(Quantity) + ") " +
                            DateText(true, true, static_cast<double>(Line.LastReceiptDay)) + " " +
                            CurrentUserName() + ",";
  // The newest entry stands first, so the cut drops the oldest text, possibly in the middle of an
  // entry. With a user name of four letters "(5) dd.mm.yyyy name," takes 20 characters, and three
  // such entries fit.
  Line.ReceiptLog.set(Utf8Left(entry + Line.ReceiptLog.get(), 60));
}

bool TdBPOItem::ListLines(std::int32_t OrderFp, const std::string& Filter, TStrFpList& List,
                          std::int16_t OversiktNr) {
  // The order is passed as the list's third integer, the place from which InitNewRecord reads it
  // back for a line added in the grid.
  return RequestList(POItemView::ListType, OversiktNr, 1, 0, 0, OrderFp, Filter, List, false);
}
