// The stand-in server's functions that the label printing screens ask for.
//
//   "Sortering" SorteringFn::GradingStatus (buffer query): the grading
//       status of a machine. The 1,305-byte status block (TGradingStatus)
//       goes in with the machine code and the manual batch text. I1 = 0
//       reads: the block last stored for that machine comes back as it was
//       stored (by this function or by SorteringFn::SendGradingStatus); a
//       machine without a stored status answers zeros but the caller's
//       machine code and batch text. I1 = 1 stores the block as the
//       machine's status (user level "save"); when it names a delivery
//       record number the member, delivery number and group fields are
//       taken from that delivery. Result 1; 0 for a refused request.
//   "Levering" LeveringFn::FindByNr (query): the delivery with a number in
//       a period. S1 the member record number as text ("0" or blank: any
//       member), I1 the delivery number, I2 and I3 the first and last day;
//       the reply's I2 is the record number of a matching delivery (the
//       highest), I3 the number of matches. Result 1.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/ShortStr.h"
#include "records/labels/GradingStatusRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "records/shell/UserRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/TableIndexes.h"
#include "standin/GradingStatusStore.h"
#include "standin/Passwords.h"
#include "standin/RecordHooks.h"

namespace {

// The machine codes are compared without case and outer blanks.
std::string StatusKey(const std::string& Machine) {
  return "GradingStatus:" + UpperText(TrimText(Machine));
}

}  // namespace

bool PutGradingStatus(TFunctionContext& c, const std::string& Machine, const std::string& Block) {
  return c.PutValue(StatusKey(Machine), HexOf(Block));
}

bool GetGradingStatus(TFunctionContext& c, const std::string& Machine, std::string& Block) {
  Block.clear();
  if (!BytesOfHex(c.Value(StatusKey(Machine), ""), Block) || Block.empty()) {
    Block.clear();
    return false;
  }
  return true;
}

namespace {

// Fills the member, delivery and group fields of a status from the delivery
// it names, when that delivery exists.
void FillFromDelivery(TFunctionContext& c, TGradingStatus& Status) {
  const std::int32_t table = c.TableNumber("Levering");
  std::string rec;
  if (Status.LeveringFp <= 0 || table <= 0 || !c.ReadRecord(table, Status.LeveringFp, rec) ||
      rec.size() != sizeof(TLeveringRecord))
    return;
  TLeveringRecord lev;
  std::memcpy(&lev, rec.data(), sizeof lev);
  Status.MedlemNr = lev.MedlemNr;
  Status.Tekst1.set(lev.ProdusentNavn.get());
  Status.LeveringNr = lev.LeveringNr;
  Status.SalgsOrg.set(lev.SalgsOrg.get());
  Status.Hovedgruppe.set(lev.Hovedgruppe.get());
  Status.Undergruppe.set(lev.Undergruppe.get());
}

std::int32_t GradingStatus(TFunctionContext& c, TBufferCall& call) {
  if (call.Buffer.size() != sizeof(TGradingStatus))
    return call.Refuse(c.Lan("¦Feil storleik på statusblokka¦Wrong size of the status block¦"
                             "Feil storleik på statusblokka¦¦"));
  TGradingStatus asked;
  std::memcpy(&asked, call.Buffer.data(), sizeof asked);
  if (asked.Maskin.len > 30) asked.Maskin.len = 30;
  if (asked.BatchNr.len > 20) asked.BatchNr.len = 20;
  const std::string machine = asked.Maskin.get();
  if (TrimText(machine).empty())
    return call.Refuse(c.Lan("¦Maskin mangler¦Machine missing¦Maskin manglar¦¦"));
  TGradingStatus status{};
  if (call.I1 == 1) {
    if (c.UserLevel() < UserLevelSave) return call.Refuse(c.Denied(UserLevelSave));
    status = asked;
    FillFromDelivery(c, status);
    PutGradingStatus(c, machine,
                     std::string(reinterpret_cast<const char*>(&status), sizeof status));
  } else {
    std::string stored;
    if (GetGradingStatus(c, machine, stored) && stored.size() == sizeof status) {
      std::memcpy(&status, stored.data(), sizeof status);
    } else {
      status.Maskin = asked.Maskin;
      status.BatchNr = asked.BatchNr;
    }
  }
  call.Buffer.assign(reinterpret_cast<const char*>(&status), sizeof status);
  return 1;
}

std::int32_t FindDeliveryByNr(TFunctionContext& c, TQueryCall& call) {
  const std::int32_t number = call.I1, first = call.I2, last = call.I3;
  std::int32_t member = 0;
  if (!TrimText(call.S1).empty() && !ParseIntText(TrimText(call.S1), member)) member = -1;
  const std::int32_t table = c.TableNumber("Levering");
  std::int32_t found = 0, count = 0;
  if (number > 0 && table > 0 && member >= 0) {
    // Only the deliveries with the number are read.
    c.ForEachRecordWhere(table, table_index::DeliveryNumber, TIndexRange::Equal(number),
                         [&](std::int32_t fp, std::string_view rec) {
      if (rec.size() != sizeof(TLeveringRecord)) return true;
      TLeveringRecord lev;
      std::memcpy(&lev, rec.data(), sizeof lev);
      if (!(lev.Header.Flags & RecFlagActive)) return true;  // deleted
      const auto day = static_cast<std::int32_t>(std::floor(lev.LeveringsDato));
      if (lev.LeveringNr != number || day < first || day > last) return true;
      if (member > 0 && lev.MedlemFp != member) return true;
      if (!c.MayRead(table, fp, rec)) return true;  // a member's login finds its own only
      found = fp;
      ++count;
      return true;
    });
  }
  call.I1 = 0;
  call.I2 = found;
  call.I3 = count;
  return 1;
}

}  // namespace

void RegisterLabelPrintFunctions() {
  RegisterBufferFunction("Sortering", SorteringFn::GradingStatus, GradingStatus);
  RegisterQueryFunction("Levering", LeveringFn::FindByNr, FindDeliveryByNr);
}
