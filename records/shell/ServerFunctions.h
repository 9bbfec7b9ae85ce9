#pragma once
// The server-wide functions (table 0) of the administration, the functions
// every table answers for the database administration and the server jobs:
// written once, used by the client's screens and by the stand-in server. The
// list view types every table knows are in records/ui/ListViews.h (included
// here).
//
// The namespaces continue those of foundation/net/ServerFunctions.h (the
// functions the link and the base entity class use themselves). A table's
// own functions and views are in its module's records header (MedlemFn and
// MedlemView in records/members/MedlemRecord.h, ...).
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstdint>

#include "foundation/net/ServerFunctions.h"
#include "records/ui/ListViews.h"

// Server-wide functions (table 0), request 55 unless said.
namespace ServerFn {
// -> S1 the logged-in users, one a line ("ID=n, name (code), ..."), S2 the
// list's title, I1 their number.
inline constexpr std::int16_t LoggedInUsers = 100;
// -> S1 the open transactions, one line per record lock.
inline constexpr std::int16_t Transactions = 101;
// -> S1 the server's user log, one line per login, newest first.
inline constexpr std::int16_t UserLog = 102;
// -> S1 the error lines of the server's log.
inline constexpr std::int16_t Errors = 103;
// Releases every record lock; I1 the number released.
inline constexpr std::int16_t UnlockAll = 104;
// I1 a connection -> I1 1 when it was logged out.
inline constexpr std::int16_t LogOutUser = 105;
// I1 a connection -> I2 the record locks of that connection released.
inline constexpr std::int16_t UnlockUser = 106;
// The test backup of the automatic backup settings: 107 starts it (I1 above
// 0 when started), 108 asks how far it is (S1, I1 position, I2 total).
inline constexpr std::int16_t TestBackupStart = 107;
inline constexpr std::int16_t TestBackupStep = 108;
// -> S1 the server's own text (name, version, ...).
inline constexpr std::int16_t ServerText = 205;
// The message shown at every login: 207 sets it from S1, 208 gives it in S1.
inline constexpr std::int16_t SetLogonMessage = 207;
inline constexpr std::int16_t LogonMessage = 208;
// The server's debug level: 209 sets it from I1, 210 gives it in I1.
inline constexpr std::int16_t SetDebugLevel = 209;
inline constexpr std::int16_t GetDebugLevel = 210;
// The blocked addresses: 211 lists them (S1, I1 their number), 212 clears
// them (I1 the number cleared).
inline constexpr std::int16_t BlockedAddresses = 211;
inline constexpr std::int16_t ClearBlockedAddresses = 212;
// The archive and export permissions of a table (S1 its name).
inline constexpr std::int16_t ArchivePermission = 214;
// (59) The system settings record: 2012 reads it into the buffer, 2013
// stores the buffer.
inline constexpr std::int16_t LoadSystemConfig = 2012;
inline constexpr std::int16_t SaveSystemConfig = 2013;
}  // namespace ServerFn

// Functions every table answers for the database administration (request
// 55).
namespace TableFn {
// Cuts the table at a record position (I1); I2 the records removed.
inline constexpr std::int16_t Truncate = 1003;
// The document-index reset.
inline constexpr std::int16_t ResetDocIndex = 1015;
// Index check of a block of record positions (I1 first, I2 end; S1 "F",
// "U" or "S"): I1 errors, I2 the last position checked, S1 the report.
inline constexpr std::int16_t CheckIndex = 1016;
// Record number = position check; S1 the report.
inline constexpr std::int16_t CheckFp = 1017;
// The replication flags of every record (I2 1 clear, 2 set; S1 the types;
// I3 a system id, 0 for all); I1 the records changed.
inline constexpr std::int16_t ReplicationAll = 1018;
// The replication flags of the listed positions (S2), S1 the choice; S1
// back: the positions' new line texts.
inline constexpr std::int16_t ReplicationListed = 1025;
}  // namespace TableFn

// The server jobs (request 29: the job's kind).
namespace ServerJob {
// A backup ("Backup:..." in the first text) or a restore.
inline constexpr std::int32_t BackupOrRestore = 0;
// The replications, kinds 1 to 4 (replication type n is kind n).
inline constexpr std::int32_t FirstReplication = 1;
inline constexpr std::int32_t LastReplication = 4;
}  // namespace ServerJob
