// The stand-in server's functions for server administration: the table of
// blocked addresses (ServerFn::BlockedAddresses lists it,
// ServerFn::ClearBlockedAddresses clears it), the logon message every login
// is welcomed with (ServerFn::LogonMessage reads it,
// ServerFn::SetLogonMessage writes it; kept with the server's values, the
// setting "SystemMessage" of its settings file until one is written), the
// server's text for the main window (ServerFn::ServerText: its data folder)
// and the maintenance jobs of the
// tables that the main window's administration tools start (the document
// tree's check is the archive's, DocFunctions.cpp; the clean-up of pallet
// lines without a pallet is the pallet tables', PalletFunctions.cpp).
//
// Maintenance jobs need the database-administrator level. The ones whose
// work the stand-in can do from what it stores are answered:
//   MedlemFn::InfoText:        a short information text about the member table
// The others (crate choice and price-group updates of deliveries and
// sortings, the spraying-link and member-data checks and the demo deletion) belong to a full database server: they are refused with a
// text that says so, and change nothing.

#include <cstring>
#include <string>

#include "records/deliveries/LeveringRecord.h"
#include "records/fields/SproytRecord.h"
#include "foundation/lib/MyString.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/UserRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/BlockedAddresses.h"
#include "standin/FunctionRegistry.h"
#include "standin/LogonMessage.h"
#include "standin/RecordHeader.h"

namespace {

// ---------------------------------------------------------------------------
// Blocked addresses (administrator level)

std::int32_t BlockedAddressText(TFunctionContext& c, TQueryCall& call) {
  if (c.UserLevel() < UserLevelAdmin) return call.Refuse(c.Denied(UserLevelAdmin));
  call.S1 = BlockedAddresses().Text();
  call.S2.clear();
  call.S3.clear();
  call.I1 = BlockedAddresses().Count();
  call.I2 = call.I3 = 0;
  return 1;
}

std::int32_t ClearBlockedAddresses(TFunctionContext& c, TQueryCall& call) {
  if (c.UserLevel() < UserLevelAdmin) return call.Refuse(c.Denied(UserLevelAdmin));
  call.I1 = BlockedAddresses().Clear();
  call.I2 = call.I3 = 0;
  call.S1.clear();
  call.S2.clear();
  call.S3.clear();
  c.Log(c.UserCode() + " cleared the blocked addresses (" + std::to_string(call.I1) + ")");
  return 1;
}

// ---------------------------------------------------------------------------
// The logon message and the server's text (system set-up)

std::string LogonMessage(TFunctionContext& c) {
  return c.Value(kLogonMessageKey, c.ServerSetting(kLogonMessageSetting, ""));
}

std::int32_t ReadLogonMessage(TFunctionContext& c, TQueryCall& call) {
  call.S1 = LogonMessage(c);
  call.S2.clear();
  call.S3.clear();
  call.I1 = call.I2 = call.I3 = 0;
  return 1;
}

std::int32_t WriteLogonMessage(TFunctionContext& c, TQueryCall& call) {
  if (call.S1.size() > kMaxLogonMessageBytes)
    return call.Refuse(c.Lan("¦Meldingen er for lang¦The message is too long¦Meldinga er for "
                             "lang¦¦"));
  if (!c.PutValue(kLogonMessageKey, call.S1))
    return call.Refuse(c.Lan("¦Meldingen ble ikke lagret¦The message was not stored¦Meldinga "
                             "vart ikkje lagra¦¦"));
  c.Log(c.UserCode() + " changed the logon message");
  call.S2.clear();
  call.S3.clear();
  call.I1 = 1;
  call.I2 = call.I3 = 0;
  return 1;
}

// The server's directory, as the main window's server tools show it.
std::int32_t ServerText(TFunctionContext& c, TQueryCall& call) {
  call.S1 = c.DataFolder();
  call.S2.clear();
  call.S3.clear();
  call.I1 = call.I2 = call.I3 = 0;
  return 1;
}

// ---------------------------------------------------------------------------
// Maintenance jobs (database-administrator level)

bool IsActive(std::string_view record) {
  return !record.empty() && (static_cast<std::uint8_t>(record[0]) & kFlagActive) != 0;
}

// A short text about the member table for the main window's information
// line: the number of members.
std::int32_t MemberInfo(TFunctionContext& c, TQueryCall& call) {
  std::int32_t members = 0;
  c.ForEachRecord(c.TableNo(), [&](std::int32_t, std::string_view data) {
    if (IsActive(data)) ++members;
    return true;
  });
  call.S1 = c.Lan("¦Medlemmer¦Members¦Medlemmar¦¦") + ": " + std::to_string(members);
  call.S2.clear();
  call.S3.clear();
  call.I1 = members;
  call.I2 = call.I3 = 0;
  return 1;
}

// A maintenance job of a full database server: refused (after the level
// check) with its name, nothing changed.
TQueryFunction NotHere(std::string Job) {
  return [Job = std::move(Job)](TFunctionContext& c, TQueryCall& call) -> std::int32_t {
    if (c.UserLevel() < UserLevelDbAdmin) return call.Refuse(c.Denied(UserLevelDbAdmin));
    c.Log("maintenance job " + std::to_string(call.Function) + " on " + c.TableName() +
          " refused: not available");
    return call.Refuse(c.Lan(Job) + ": " +
                       c.Lan("¦ikke tilgjengelig på denne serveren¦not available on this "
                             "server¦ikkje tilgjengeleg på denne serveren¦¦"));
  };
}

}  // namespace

void RegisterAdminFunctions() {
  RegisterQueryFunction("", ServerFn::BlockedAddresses, BlockedAddressText);
  RegisterQueryFunction("", ServerFn::ClearBlockedAddresses, ClearBlockedAddresses);
  RegisterQueryFunction("", ServerFn::LogonMessage, ReadLogonMessage);
  RegisterQueryFunction("", ServerFn::SetLogonMessage, WriteLogonMessage);
  RegisterQueryFunction("", ServerFn::ServerText, ServerText);
  RegisterQueryFunction("Medlem", MedlemFn::InfoText, MemberInfo);
  RegisterQueryFunction("Levering", LeveringFn::UpdateCrateChoice,
                        NotHere("¦Oppdatering av kassevalg¦Crate choice update¦¦"));
  RegisterQueryFunction("Levering", LeveringFn::UpdatePriceGroups,
                        NotHere("¦Oppdatering av prisgrupper i leveranser¦"
                                "Price-group update of deliveries¦¦"));
  RegisterQueryFunction("Sortering", SorteringFn::UpdatePriceGroups,
                        NotHere("¦Oppdatering av prisgrupper i sorteringer¦"
                                "Price-group update of sortings¦¦"));
  RegisterQueryFunction("Medlem", MedlemFn::CleanData,
                        NotHere("¦Kontroll av medlemsdata¦Member data check¦¦"));
  RegisterQueryFunction("Medlem", MedlemFn::DeleteDemoData,
                        NotHere("¦Sletting av demodata¦Demo data deletion¦¦"));
}
