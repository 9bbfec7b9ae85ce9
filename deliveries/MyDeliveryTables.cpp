/*
 * Sets up the table objects for the smaller delivery tables and carries their requests to the
 * server. A request function first refuses arguments it cannot send, then checks the link and the
 * table's binding, and calls dBLink->QueryDataBase with three integers and three strings. Those
 * variables work both ways: they hold the arguments going out and the answer coming back. A reply
 * counts only when the call succeeds and LastQueryResult is above 0. Times and weights cross as
 * scaled integers, which the queue and crate tables convert with the same rounding and range
 * helpers. Crate orders also print themselves, passing the vertical position from one line to the
 * next.
 */
#include "deliveries/MyDeliveryTables.h"

#include "records/deliveries/KasseRecords.h"

#include <cfenv>
#include <cstring>
#include <cmath>
#include <limits>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "ui/print/uPrintBase.h"

TdBLevPrivat* dBLevPrivat = nullptr;
TdBLeveringVegd* dBLeveringVegd = nullptr;
TdBKasseBest* dBKasseBest = nullptr;
TdBKasseVegd* dBKasseVegd = nullptr;
TdBPostOperation* dBPostOperation = nullptr;

// Caption1 is the singular and Caption2 the plural, each with its language variants between the
// bars. The record size given to the base is checked against the struct at compile time in the
// header.
TdBLevPrivat::TdBLevPrivat(TEntityWindow* Owner)
    : TTableForms(Owner, "LevPrivat", LevPrivatRecordSize) {
  Caption1 = "¦Levering privat¦Private delivery¦Levering privat¦¦";
  Caption2 = "¦Leveringer privat¦Private deliveries¦Leveringer privat¦¦";
}

void TdBLevPrivat::InitRecord(void* Record) {
  // The base prepares the buffer first; setting the date before this call would risk losing it.
  TdbView::InitRecord(Record);
  TLevPrivatRecord r;
  // Copied out and back rather than cast, since an untyped buffer need not be aligned for the
  // record. Record must hold at least LevPrivatRecordSize bytes.
  std::memcpy(&r, Record, sizeof r);
  r.Dato = TodayDayNumber();
  std::memcpy(Record, &r, sizeof r);
}

TdBLeveringVegd::TdBLeveringVegd(TEntityWindow* Owner)
    : TdbView(Owner, "LeveringVegd", LeveringVegdRecordSize) {
  Caption1 =
      "¦Levering veid inn til sortering¦Delivery weighted into sorting¦Levering vegd inn til sortering¦¦";
  Caption2 =
      "¦Leveringer veid inn til sortering¦Deliveris weighted into sorting¦Leveringar vegd inn til sortering¦¦";
}

namespace {

// Nearest integer, halves to even, whatever rounding mode is set.
double RoundHalfEven(double Value) {
  // nearbyint follows the current rounding mode, so the mode is set for this one call and then put
  // back for the rest of the thread. 2.5 gives 2 and 3.5 gives 4.
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(Value);
  std::fesetround(saved);
  return r;
}

// Must come before each cast to a 32-bit integer, because converting a double outside the range is
// undefined. Infinities and NaN fail at isfinite; both limits are exact as doubles, so the
// comparison is too.
bool FitsInt32(double Value) {
  return std::isfinite(Value) && Value >= std::numeric_limits<std::int32_t>::min() &&
         Value <= std::numeric_limits<std::int32_t>::max();
}

// The requests that name a machine all cut its code here, so a long code is shortened alike when a
// queue is filled, read and emptied.
std::string MachineOnWire(const std::string& MachineCode) { return Utf8Left(MachineCode, 30); }

}  // namespace

bool TdBLeveringVegd::QueueTimeToWire(double Time, std::int32_t& Days, std::int32_t& Units) {
  // Truncating gives both parts the sign of Time: 45000.75 becomes 45000 and 75000, -1.25 becomes
  // -1 and -25000.
  const double whole = std::trunc(Time);
  if (!FitsInt32(whole)) return false;
  Days = static_cast<std::int32_t>(whole);
  // A fraction just below a whole day can round up to 100000 units. That needs no carry, since
  // QueueTimeFromWire adds the parts and arrives at the next day.
  Units = static_cast<std::int32_t>(RoundHalfEven((Time - whole) * 100000.0));
  return true;
}

double TdBLeveringVegd::QueueTimeFromWire(std::int32_t Days, std::int32_t Units) {
  return Days + Units / 100000.0;
}

bool TdBLeveringVegd::KgToWire(double Kg, std::int32_t& Hundredths) {
  // Rounded before the range test, so the value tested is the one sent. 0.125 kg is 12.5
  // hundredths and goes out as 12, 0.375 kg is 37.5 and goes out as 38.
  const double h = RoundHalfEven(Kg * 100.0);
  if (!FitsInt32(h)) return false;
  Hundredths = static_cast<std::int32_t>(h);
  return true;
}

bool TdBLeveringVegd::NextInQueue(const std::string& MachineCode, double& QueueTime,
                                  std::int32_t& DeliveryFp) {
  // i1 and i2 carry the queue time out and the server's time back; i3 goes out as 0 and returns
  // the delivery.
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  if (StrIsBlank(MachineCode) || !QueueTimeToWire(QueueTime, i1, i2)) return false;
  if (!dBLink || !CheckBound("NextInQueue")) return false;
  std::string s1 = MachineOnWire(MachineCode), s2, s3;
  if (!dBLink->QueryDataBase(TableNo, LeveringVegdFn::NextInQueue, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return false;
  // Set before the delivery is tested, so an accepted reply that names no delivery still moves
  // QueueTime while the function gives false. DeliveryFp changes only on true.
  QueueTime = QueueTimeFromWire(i1, i2);
  if (i3 <= 0) return false;
  DeliveryFp = i3;
  return true;
}

std::int32_t TdBLeveringVegd::ClearQueue(const std::string& MachineCode) {
  if (StrIsBlank(MachineCode)) return 0;
  if (!dBLink || !CheckBound("ClearQueue")) return 0;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1 = MachineOnWire(MachineCode), s2, s3;
  if (!dBLink->QueryDataBase(TableNo, LeveringVegdFn::ClearQueue, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return 0;
  // The count returns in i1, which went out as 0. A result of 0 can mean an empty queue as well as
  // a request that failed.
  return i1;
}

bool TdBLeveringVegd::GetWeighedTotals(std::int32_t DeliveryFp, double& Kg, std::int32_t& Crates,
                                       std::int32_t& Third) {
  // Cleared ahead of the first exit, so a caller that ignores the result still sees zeros and no
  // figures from an earlier delivery.
  Kg = 0;
  Crates = 0;
  Third = 0;
  if (DeliveryFp <= 0) return false;
  if (!dBLink || !CheckBound("GetWeighedTotals")) return false;
  std::int32_t i1 = DeliveryFp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, LeveringVegdFn::GetWeighedTotals, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return false;
  Kg = i1 / 100.0;
  Crates = i2;
  Third = i3;
  // False can also follow a good reply, with the figures filled in: 50 hundredths without crates
  // is 0.5 kg and gives false, 51 gives true.
  return Crates > 0 || Kg > 0.5;
}

bool TdBLeveringVegd::DeliveryDone(std::int32_t DeliveryFp) {
  if (DeliveryFp <= 0) return false;
  if (!dBLink || !CheckBound("DeliveryDone")) return false;
  std::int32_t i1 = DeliveryFp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  // The order matters: LastQueryResult is looked at only once the call itself has succeeded.
  return dBLink->QueryDataBase(TableNo, LeveringVegdFn::DeliveryDone, i1, i2, i3, s1, s2, s3) &&
         dBLink->LastQueryResult > 0;
}

bool TdBLeveringVegd::AddToQueue(std::int32_t DeliveryFp, const std::string& MachineCode,
                                 double Kg, std::int32_t Crates, double Value) {
  if (DeliveryFp <= 0) return false;
  std::int32_t hundredths = 0;
  // Converted before anything is sent, so a weight that does not fit never reaches the queue.
  if (!KgToWire(Kg, hundredths)) return false;
  if (!dBLink || !CheckBound("AddToQueue")) return false;
  std::int32_t i1 = DeliveryFp, i2 = hundredths, i3 = Crates;
  std::string s1 = MachineOnWire(MachineCode), s2 = FloatText(8, Value), s3;
  return dBLink->QueryDataBase(TableNo, LeveringVegdFn::AddToQueue, i1, i2, i3, s1, s2, s3) &&
         dBLink->LastQueryResult > 0;
}

TRecordEditForm* TdBLeveringVegd::CreateEditForm(TEntityWindow*, TLinkView*, std::int32_t,
                                                 std::int32_t, std::int16_t, void*,
                                                 const std::string&) {
  // Callers must be ready for null here, whatever record they pass.
  return nullptr;
}

TdBKasseBest::TdBKasseBest(TEntityWindow* Owner)
    : TTableForms(Owner, "KasseBest", KasseBestRecordSize) {
  Caption1 = "¦KasseBestilling¦BoxOrder¦KasseBestilling¦¦";
  Caption2 = "¦KasseBestillinger¦BoxOrders¦KasseBestillingar¦¦";
}

bool TdBKasseBest::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record,
                               bool IncludeText) {
  // The layout uses calls of TPrintbase, so another kind of print object, or a null one, gives
  // false with nothing drawn.
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  CrateOrderRecord r;
  std::memcpy(&r, Record, sizeof r);
  // y runs through the whole page: each call takes the position to draw at and returns where the
  // next may start, so a new line must be put into this chain.
  double y = p->PrintHeader();
  p->SetFontSize(14);
  p->SetBold(true);
  y = p->PrintLabelValue(p->LanText("¦Tittel¦Title"), "", 3, y, 25);
  p->SetBold(false);
  y = p->DrawLine(0, y + 0.5, p->PrintableWidth(), y + 0.5, 0.1);
  p->SetFontSize(12);
  y = p->PrintLabelValue(p->LanText("¦Ref¦Ref"), IntText(r.Header.RecNo), 3, y + 1, 25);
  y = p->PrintLabelValue(p->LanText("¦Tekst¦Text"), r.Note.get(), 3, y + 2, 25);
  // Hands the final position back to the print object, whether or not the attached text follows.
  p->CurrentY = y;
  if (IncludeText) PrintRecordText(Print, r.Header.RecNo, 3, y);
  return true;
}

bool TdBKasseBest::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  // Succeeds with both texts emptied, so whatever the caller had in them is gone.
  Title.clear();
  Body.clear();
  return true;
}

TdBKasseVegd::TdBKasseVegd(TEntityWindow* Owner)
    : TTableEditForm(Owner, "KasseVegd", KasseVegdRecordSize) {
  Caption1 = "¦KasseVegd¦BoxWeighted¦KasseVegd¦¦";
  Caption2 = "¦KasserVegd¦BoxWeighted¦KassarVegd¦¦";
}

bool TdBKasseVegd::KgToGrams(double Kg, std::int32_t& Grams) {
  // Same scheme as KgToWire with a factor of 1000: 0.0625 kg is 62.5 g and goes out as 62.
  const double g = RoundHalfEven(Kg * 1000.0);
  if (!FitsInt32(g)) return false;
  Grams = static_cast<std::int32_t>(g);
  return true;
}

bool TdBKasseVegd::FindCrate(std::int32_t DeliveryFp, std::int32_t CrateNo, double& Kg,
                             std::int32_t& RecNo) {
  Kg = 0;
  RecNo = 0;
  if (!dBLink || !CheckBound("FindCrate")) return false;
  std::int32_t i1 = DeliveryFp, i2 = CrateNo, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, KasseVegdFn::FindCrate, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return false;
  // The variables change meaning on the way back: i1 went out as the delivery and returns the
  // weighed crate's record number, i2 went out as the crate number and returns grams.
  RecNo = i1;
  Kg = GramsToKg(i2);
  return RecNo > 0;
}

std::int32_t TdBKasseVegd::AddWeighing(std::int32_t DeliveryFp, std::int32_t Number, double Kg) {
  std::int32_t grams = 0;
  // A weight that does not fit gives 0 with nothing sent, which the caller cannot tell from a
  // failed request.
  if (!KgToGrams(Kg, grams)) return 0;
  if (!dBLink || !CheckBound("AddWeighing")) return 0;
  std::int32_t i1 = DeliveryFp, i2 = Number, i3 = grams;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, KasseVegdFn::AddWeighing, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return 0;
  return i1;
}

std::int32_t TdBKasseVegd::RegisterCrate(std::int32_t DeliveryFp, std::int32_t CrateNo,
                                         double Kg) {
  std::int32_t grams = 0;
  if (!KgToGrams(Kg, grams)) return 0;
  if (!dBLink || !CheckBound("RegisterCrate")) return 0;
  // The same three figures as in AddWeighing; only the function number tells the server that the
  // second is a crate label's number.
  std::int32_t i1 = DeliveryFp, i2 = CrateNo, i3 = grams;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, KasseVegdFn::RegisterCrate, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return 0;
  return i1;
}

std::int32_t TdBKasseVegd::RemoveWeighing(std::int32_t DeliveryFp, std::int32_t Number) {
  if (!dBLink || !CheckBound("RemoveWeighing")) return 0;
  // No weight is needed to remove a weighing, so i3 stays 0; delivery and number alone identify
  // it.
  std::int32_t i1 = DeliveryFp, i2 = Number, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, KasseVegdFn::RemoveWeighing, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return 0;
  return i1;
}

bool TdBKasseVegd::SetMachineAndTime(std::int32_t DeliveryFp, const std::string& MachineCode,
                                     double Time) {
  if (!dBLink || !CheckBound("SetMachineAndTime")) return false;
  std::int32_t i1 = DeliveryFp, i2 = 0, i3 = 0;
  // Unlike the queue times, this time travels as text, in the second string.
  std::string s1 = MachineOnWire(MachineCode), s2 = DateTimeText(false, Time), s3;
  // An accepted request is not enough here: i1, sent as the delivery number, must come back as 1.
  return dBLink->QueryDataBase(TableNo, KasseVegdFn::SetMachineAndTime, i1, i2, i3, s1, s2, s3) &&
         dBLink->LastQueryResult > 0 && i1 == 1;
}

TdBPostOperation::TdBPostOperation(TEntityWindow* Owner)
    : TdbView(Owner, "PostOperation", PostOperationRecordSize) {
  Caption1 = "¦PostOperasjon¦PostOperation¦¦";
  Caption2 = "¦PostOperasjoner¦PostOperations¦¦";
}
