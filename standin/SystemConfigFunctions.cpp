// The stand-in's system settings functions (buffer query on table 0): 2012
// gives the system settings record, 2013 stores it and gives it back. The
// whole 15,761-byte record travels as the buffer.
//
// The record carries the passwords of outside services (the pallet pool, the
// four accounting upload targets, the SMTP server and the SMS gateway). Each
// goes only to the logins with the right of the screens that use it (the
// secrets' rule of the rights table, Rights.cpp): staff with "System
// oppsett" get them all, member, customer and employee logins none, a
// sub-packer whose user record allows sending SMS the SMS gateway's alone.
// A blank password from a login that was given it blank keeps the one stored
// before, so that such a login does not wipe it by saving; from a login
// given the password a blank clears it. Storing the record
// needs an ordinary staff user with access area "System oppsett" or the
// administrator level. The harvest-picking switch is the server's where
// its setting "PickingOnly" (StandIn.cfg, or --picking-only) is 1 or 0.

#include <cstring>
#include <string>

#include "records/shell/MyUser.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/Passwords.h"

namespace {

// Access area "System oppsett".
constexpr int kAreaSystemSetup = 43;
// The server value that holds the record, as hexadecimal digits.
constexpr const char* kValueKey = "SystemConfig";

// The stored record; all zero when none was stored (or the stored one is
// unreadable, which the log reports).
TSystemConfigRecord StoredRecord(TFunctionContext& c) {
  TSystemConfigRecord r;
  std::memset(&r, 0, sizeof r);
  const std::string hex = c.Value(kValueKey, "");
  if (hex.empty()) return r;
  std::string bytes;
  if (!BytesOfHex(hex, bytes) || bytes.size() != sizeof r) {
    c.Log("system settings: the stored record is unreadable, an empty one is given");
    return r;
  }
  std::memcpy(&r, bytes.data(), sizeof r);
  return r;
}

// The session's user record; false when there is none.
bool SessionUser(TFunctionContext& c, TUserRecord& u) {
  std::string rec;
  if (!c.UserRecord(rec) || rec.size() < sizeof u) return false;
  std::memcpy(&u, rec.data(), sizeof u);
  return true;
}

// The picking switch is the server's own when its setting "PickingOnly"
// is 1 or 0: the record then always carries it, whatever was stored.
void PutPickingSwitch(TFunctionContext& c, TSystemConfigRecord& r) {
  const std::string picking = c.ServerSetting("PickingOnly", "");
  if (picking == "1" || picking == "0") r.PickingOnly = picking == "1" ? 1 : 0;
}

// The record as this session may see it, into the call's buffer.
void GiveRecord(TFunctionContext& c, TBufferCall& call, TSystemConfigRecord r) {
  PutPickingSwitch(c, r);
  BlankSystemSecrets(c.Rights(), r);
  call.Buffer.assign(reinterpret_cast<const char*>(&r), sizeof r);
}

std::string WrongSize(TFunctionContext& c, std::size_t size) {
  c.Log("system settings: buffer of " + std::to_string(size) + " bytes, the record has " +
        std::to_string(SystemConfigRecordSize));
  return c.Lan("¦Systemoppsettet har feil størrelse¦The system settings have the wrong "
               "size¦Systemoppsettet har feil storleik¦¦");
}

std::int32_t Load(TFunctionContext& c, TBufferCall& call) {
  if (call.Buffer.size() != SystemConfigRecordSize)
    return call.Refuse(WrongSize(c, call.Buffer.size()));
  GiveRecord(c, call, StoredRecord(c));
  return 1;
}

std::int32_t Save(TFunctionContext& c, TBufferCall& call) {
  if (call.Buffer.size() != SystemConfigRecordSize)
    return call.Refuse(WrongSize(c, call.Buffer.size()));
  TUserRecord u;
  if (!SessionUser(c, u) || !IsStaffUser(u))
    return call.Refuse(c.Lan("¦Bare ansatte kan endre systemoppsettet¦Only staff users may "
                             "change the system settings¦Berre tilsette kan endra "
                             "systemoppsettet¦¦"));
  if (!c.Rights().HasArea(kAreaSystemSetup))
    return call.Refuse(c.Denied(UserLevelAdmin));
  TSystemConfigRecord r;
  std::memcpy(&r, call.Buffer.data(), sizeof r);
  KeepSystemSecrets(c.Rights(), r, StoredRecord(c));
  PutPickingSwitch(c, r);
  const std::string bytes(reinterpret_cast<const char*>(&r), sizeof r);
  if (!c.PutValue(kValueKey, HexOf(bytes))) {
    c.Log("system settings: the record could not be stored");
    return call.Refuse(c.Lan("¦Systemoppsettet ble ikke lagret¦The system settings were not "
                             "stored¦Systemoppsettet vart ikkje lagra¦¦"));
  }
  c.Log("system settings stored by " + c.UserCode());
  GiveRecord(c, call, r);
  return 1;
}

}  // namespace

void RegisterSystemConfigFunctions() {
  RegisterBufferFunction("", ServerFn::LoadSystemConfig, Load);
  RegisterBufferFunction("", ServerFn::SaveSystemConfig, Save);
}
