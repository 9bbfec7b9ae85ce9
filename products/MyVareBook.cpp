// The stock booking tables: texts, printouts, new adjustments and the
// operations that write bookings and adjustments from program code.

#include "products/MyVareBook.h"

#include <QWidget>

#include <cmath>
#include <cstring>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "products/MyVare.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/grid/MyView.h"
#include "ui/print/uPrintBase.h"

TdBVareBookIn* dBVareBookIn = nullptr;
TdBVareBookUt* dBVareBookUt = nullptr;
TdBVareJustering* dBVareJustering = nullptr;

namespace {

// Copies a raw record buffer into a typed local, so the fields are read without casting the
// buffer's pointer. Record must not be null and must hold at least sizeof(TRec) bytes. Neither is
// checked here, so the callers test for null first.
template <class TRec>
TRec RecordOf(const void* Record) {
  TRec r;
  std::memcpy(&r, Record, sizeof r);
  return r;
}

// The whole part of the current date-time number, which drops the time of day: 45000.75 gives
// 45000.
std::int32_t TodayNumber() { return static_cast<std::int32_t>(std::floor(NowDateTime())); }

// The printout of a stock record: a 14 pt bold title row, a thin rule and
// 12 pt rows "Ref" and "Tekst". The bottom of the last row.
double PrintStockRecord(TPrintbase& p, const std::string& Title, std::int32_t RecNo,
                        const std::string& Text) {
  constexpr double x = 3, labelWidth = 25;
  // Printing starts where the page stands now. Each print call returns the Y for the next one, so
  // the rows below must keep their order.
  double y = p.CurrentY;
  p.SetFontSize(14);
  p.SetBold(true);
  y = p.PrintLabelValue(p.LanText("¦Tittel¦Title"), Title, x, y, labelWidth);
  p.SetBold(false);
  p.SetFontSize(12);
  y = p.DrawLine(x, y, p.PrintableWidth(), y, 0.1);
  y += 1;
  y = p.PrintLabelValue(p.LanText("¦Ref¦Ref"), std::to_string(RecNo), x, y, labelWidth);
  y += 2;
  // The text column gets what is left of the width after the left edge and the label: a printable
  // width of 190 leaves 190 - 3 - 25 = 162.
  y = p.PrintLabelWrapped(p.LanText("¦Tekst¦Text"), Text, x, y, labelWidth,
                          p.PrintableWidth() - x - labelWidth);
  return y;
}

// The title of a booking's printout and label: the table's name and the
// item's.
std::string BookingTitle(const TdbView& Table, const std::string& VareNavn) {
  // Caption1 holds the caption in several languages, so it goes through LanText before the item's
  // name is added. A booking in of an item "Bolt" reads "ItemIntoStore: Bolt" in English.
  return LanText(Table.Caption1) + ": " + VareNavn;
}

// The two booking tables hold the same fields under the same names: their
// texts, new records and writes are one code over either record.
template <class TRec>
void BookingRecordText(const void* Record, std::string& Text) {
  // Without a record the text is emptied, so the caller does not go on showing the text of an
  // earlier record.
  if (!Record) {
    Text.clear();
    return;
  }
  const auto r = RecordOf<TRec>(Record);
  Text = r.VareNavn.get() + " " + std::to_string(r.Antall) + " " + r.Enhet.get();
}

// Without a record it returns false and leaves Title and Body as they were. With one, Body is
// emptied, so no text from an earlier label stays in it.
template <class TRec>
bool BookingLabelTexts(const TdbView& Table, const void* Record, std::string& Title,
                       std::string& Body) {
  if (!Record) return false;
  Title = BookingTitle(Table, RecordOf<TRec>(Record).VareNavn.get());
  Body.clear();
  return true;
}

// Fills the buffer only; nothing is stored before WriteBooking. InitRecord has to come first
// because callers such as Book pass a record that has no values yet, and the fields not named
// here, such as the supplier, keep what InitRecord gave them.
template <class TRec>
void FillBooking(TdbView& Table, const std::string& UserName, TRec& Record, double Dato,
                 std::int32_t VareFp, const std::string& VareNavn, const std::string& Enhet,
                 std::int32_t Antall, const std::string& Note, std::uint8_t Lager) {
  Table.InitRecord(&Record);
  Record.Dato = Dato;
  Record.Bruker.set(UserName);
  Record.VareFp = VareFp;
  Record.VareNavn.set(VareNavn);
  Record.Enhet.set(Enhet);
  Record.Antall = Antall;
  Record.Anmerk.set(Note);
  Record.Lager = Lager;
}

// The stored booking's record number, 0 when it could not be stored.
template <class TRec>
std::int32_t WriteBooking(TdbView& Table, TRec& Record) {
  // The record number is read from the buffer only after WriteRecord has succeeded, so a failed
  // write gives 0 whatever the header holds.
  return Table.WriteRecord(&Record) ? Record.Header.RecNo : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// TdBVareBookIn

TdBVareBookIn::TdBVareBookIn(TEntityWindow* Owner)
    : TTableForms(Owner, "VareBookIn", VareBookInRecordSize) {
  Caption1 = "¦VareBookIn¦ItemIntoStore¦VareBookIn¦¦";
  Caption2 = "¦VareBookInar¦ItemsIntoStore¦VareBookInar¦¦";
}

// The cast gives null for a null Print as well as for a print object of another class. In both
// cases, and without a record, nothing is printed and the result is false.
bool TdBVareBookIn::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record, bool) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  const auto r = RecordOf<TVareBookInRecord>(Record);
  PrintStockRecord(*p, BookingTitle(*this, r.VareNavn.get()), r.Header.RecNo, r.Anmerk.get());
  return true;
}

void TdBVareBookIn::GetRecordText(const void* Record, std::string& Text) {
  BookingRecordText<TVareBookInRecord>(Record, Text);
}

bool TdBVareBookIn::GetLabelTexts(const void* Record, std::string& Title, std::string& Body) {
  return BookingLabelTexts<TVareBookInRecord>(*this, Record, Title, Body);
}

// Reason is emptied along with the answer true, so no refusal text from an earlier call is left in
// it.
bool TdBVareBookIn::CanEdit(TRecordEditForm*, TLinkView*, const void*, std::string& Reason) {
  Reason.clear();
  return true;
}

// The user is the one logged in at the time of the call. BookFromSorting differs in that its
// caller passes the user name.
void TdBVareBookIn::InitBooking(TVareBookInRecord& Record, double Dato, std::int32_t VareFp,
                                const std::string& VareNavn, const std::string& Enhet,
                                std::int32_t Antall, const std::string& Note,
                                std::uint8_t Lager) {
  FillBooking(*this, CurrentUserName(), Record, Dato, VareFp, VareNavn, Enhet, Antall, Note, Lager);
}

// The quantity is not checked here: zero or negative values are sent on as given, so the caller
// decides what is worth booking.
std::int32_t TdBVareBookIn::Book(double Dato, std::int32_t VareFp, const std::string& VareNavn,
                                 const std::string& Enhet, std::int32_t Antall,
                                 const std::string& Note, std::uint8_t Lager) {
  TVareBookInRecord r;
  InitBooking(r, Dato, VareFp, VareNavn, Enhet, Antall, Note, Lager);
  return WriteBooking(*this, r);
}

std::int32_t TdBVareBookIn::BookFromSorting(std::int32_t BookingFp, std::int32_t VareFp,
                                            std::int32_t Antall, const std::string& UserName,
                                            const std::string& Note) {
  // Without a connection, or before the table has its server number, no request is made.
  if (!dBLink || TableNo <= 0) return 0;
  // The request takes its values from these locals. i1 carries the booking number out (0 for a new
  // booking) and is read again as the server's answer, so it must be a variable of its own.
  std::int32_t i1 = BookingFp, i2 = VareFp, i3 = Antall;
  std::string s1 = UserName, s2 = Note, s3;
  if (!dBLink->QueryDataBase(TableNo, VareBookInFn::FromSorting, i1, i2, i3, s1, s2, s3)) return 0;
  // A request that went through can still answer with zero or a negative number. Both become 0, so
  // callers need to test for one failure value only.
  return i1 > 0 ? i1 : 0;
}

// ---------------------------------------------------------------------------
// TdBVareBookUt

TdBVareBookUt::TdBVareBookUt(TEntityWindow* Owner)
    : TTableForms(Owner, "VareBookUt", VareBookUtRecordSize) {
  Caption1 = "¦VareBookUt¦ItemOutOfStore¦VareBookUt¦¦";
  Caption2 = "¦VareBookUtar¦ItemsOutOfStore¦VareBookUtar¦¦";
}

bool TdBVareBookUt::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record,
                                bool IncludeText) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  const auto r = RecordOf<TVareBookUtRecord>(Record);
  // The bottom of the last row is kept here because the attached text, when asked for, starts 5
  // below it at the same left edge, 3.
  const double y =
      PrintStockRecord(*p, BookingTitle(*this, r.VareNavn.get()), r.Header.RecNo, r.Anmerk.get());
  if (IncludeText) PrintRecordText(Print, r.Header.RecNo, 3, y + 5);
  return true;
}

void TdBVareBookUt::GetRecordText(const void* Record, std::string& Text) {
  BookingRecordText<TVareBookUtRecord>(Record, Text);
}

bool TdBVareBookUt::GetLabelTexts(const void* Record, std::string& Title, std::string& Body) {
  return BookingLabelTexts<TVareBookUtRecord>(*this, Record, Title, Body);
}

bool TdBVareBookUt::CanEdit(TRecordEditForm*, TLinkView*, const void*, std::string& Reason) {
  Reason.clear();
  return true;
}

void TdBVareBookUt::InitBooking(TVareBookUtRecord& Record, double Dato, std::int32_t VareFp,
                                const std::string& VareNavn, const std::string& Enhet,
                                std::int32_t Antall, const std::string& Note,
                                std::uint8_t Lager) {
  FillBooking(*this, CurrentUserName(), Record, Dato, VareFp, VareNavn, Enhet, Antall, Note, Lager);
}

std::int32_t TdBVareBookUt::Book(double Dato, std::int32_t VareFp, const std::string& VareNavn,
                                 const std::string& Enhet, std::int32_t Antall,
                                 const std::string& Note, std::uint8_t Lager) {
  // The record starts without values; InitBooking gives it all of them before WriteBooking sends
  // it.
  TVareBookUtRecord r;
  InitBooking(r, Dato, VareFp, VareNavn, Enhet, Antall, Note, Lager);
  return WriteBooking(*this, r);
}

// Multiplies first and rounds once, so the fractions of the single units add up: 0.3 per unit
// gives 1 for 4 units (1.2). Halves go to the even number: 0.5 × 5 = 2.5 gives 2, and 0.5 × 7 =
// 3.5 gives 4.
std::int32_t TdBVareBookUt::ConsumedQuantity(double Per, std::int32_t Antall) {
  // The default rounding mode takes halves to the even number.
  const double v = std::nearbyint(Per * static_cast<double>(Antall));
  // Converting a double outside the 32-bit range to an integer is undefined in C++, so the range
  // is tested before the cast. Such a product, an infinite one or a NaN gives 0, which
  // BookConsumption skips.
  if (!std::isfinite(v) || v > 2147483647.0 || v < -2147483648.0) return 0;
  return static_cast<std::int32_t>(v);
}

// Each entry is booked on its own through Book, so two entries with the same item give two
// bookings. A booking that fails does not stop the loop or undo the earlier ones. The result
// counts only stored bookings and does not tell a skipped entry from a failed one.
std::int32_t TdBVareBookUt::BookConsumption(const TVareRecord& Item, std::int32_t Antall,
                                            double Dato, const std::string& Note) {
  std::int32_t booked = 0;
  // The second limit keeps the index inside the entry array should the first constant ever be set
  // higher than the array's size.
  for (int i = 0; i < ConsumptionEntriesBooked && i < VareForbrukCount; ++i) {
    TVareForbruk entry;
    std::memcpy(&entry, &Item.Forbruk[i], sizeof entry);
    // Entries without an item are passed over rather than ending the loop, so a gap in the list
    // does not hide the entries after it.
    if (entry.VareFp <= 0) continue;
    const std::int32_t quantity = ConsumedQuantity(entry.Antall, Antall);
    // Small amounts can round to nothing: 0.04 per unit for 10 units is 0.4, which gives 0 and no
    // booking. Negative quantities are left out too.
    if (quantity < 1) continue;
    if (Book(Dato, entry.VareFp, entry.VareNavn.get(), std::string(), quantity, Note, 1) > 0)
      ++booked;
  }
  return booked;
}

// ---------------------------------------------------------------------------
// TdBVareJustering

TdBVareJustering::TdBVareJustering(TEntityWindow* Owner)
    : TTableForms(Owner, "VareJustering", VareJusteringRecordSize) {
  Caption1 = "¦VareJustering¦StoreItemAdjusted¦¦";
  Caption2 = "¦VareJusteringar¦StoreItemsAdjusted¦¦";
}

// Unlike the bookings, the title row shows the item's name alone, without the table's caption. The
// reason is printed in the text row.
bool TdBVareJustering::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record,
                                   bool) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  const auto r = RecordOf<TVareJusteringRecord>(Record);
  PrintStockRecord(*p, r.VareNavn.get(), r.Header.RecNo, r.Grunn.get());
  return true;
}

// The change is shown with a minus sign when the count went down and without a sign when it went
// up: "Bolt -3" or "Bolt 5".
void TdBVareJustering::GetRecordText(const void* Record, std::string& Text) {
  if (!Record) {
    Text.clear();
    return;
  }
  const auto r = RecordOf<TVareJusteringRecord>(Record);
  Text = r.VareNavn.get() + " " + std::to_string(r.Endring);
}

bool TdBVareJustering::GetLabelTexts(const void* Record, std::string& Title,
                                     std::string& Body) {
  if (!Record) return false;
  Title = LanText(Caption1) + ": " + RecordOf<TVareJusteringRecord>(Record).VareNavn.get();
  Body.clear();
  return true;
}

// Works in two stages: the buffer is first made a valid empty adjustment, and only when the item
// can be read is it replaced by a filled one. That is why the early return can still answer true.
bool TdBVareJustering::InitNewRecord(const std::string&, void* Record, TLinkView* View) {
  InitRecord(Record);
  // An overview opened for one item has the item's record number as its
  // second view parameter.
  std::int32_t vareFp = 0;
  if (auto* grid = dynamic_cast<TView*>(View)) vareFp = grid->ViewCtl.L1;
  TVareRecord item;
  // The tests run from left to right, so the item is requested only for a positive record number
  // and once the item table object exists.
  if (vareFp <= 0 || !dBVare || !dBVare->GetRecord(vareFp, &item)) return true;
  // The adjustment is built in a typed local and then copied over the whole buffer, which must
  // have room for a complete TVareJusteringRecord.
  TVareJusteringRecord r;
  InitAdjustment(r, item, -1, std::string(), JusteringIngen);
  std::memcpy(Record, &r, sizeof r);
  return true;
}

// Change is a difference, not the new count: going from 20 to 17 is -3, with 20 as the count
// before. That count is taken from Item as passed in, so call this before the new count is put
// into Item.
void TdBVareJustering::InitAdjustment(TVareJusteringRecord& Record, const TVareRecord& Item,
                                      std::int32_t Change, const std::string& Reason,
                                      std::int16_t Kind) {
  InitRecord(&Record);
  Record.Dag = TodayNumber();
  Record.VareFp = Item.Header.RecNo;
  Record.Foer = Item.PaaLager;
  Record.Endring = Change;
  Record.Bruker.set(CurrentUserName());
  Record.Grunn.set(Reason);
  // Name, unit and price are copied into the adjustment, so the log entry keeps them as they were
  // even if the item is edited later.
  Record.VareNavn.set(Item.Navn.get());
  Record.Enhet.set(Item.Enhet.get());
  Record.Pris = Item.PrisInn;
  Record.Type = Kind;
}

// Item must still hold the old count here, since InitAdjustment logs it as the count before.
std::int32_t TdBVareJustering::WriteAdjustment(const TVareRecord& Item, std::int32_t Change,
                                               const std::string& Reason, std::int16_t Kind) {
  TVareJusteringRecord r;
  InitAdjustment(r, Item, Change, Reason, Kind);
  if (!WriteRecord(&r)) return 0;
  return r.Header.RecNo;
}
