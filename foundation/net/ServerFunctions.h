#pragma once
// The server function codes that the link and the base entity class use
// themselves: the functions of the query request (55) and of the buffer
// query (59) that table 0 (the server-wide functions) and every table answer.
//
// Every server function code is written once. A table's own functions live
// in its module's records header (records/members/MedlemRecord.h has
// MedlemFn, ...); the server-wide functions of the administration, the
// maintenance functions of every table, the generic list view types and the
// server jobs continue these namespaces in records/shell/ServerFunctions.h,
// which includes this header. The client and the stand-in server use the
// same names.
//
// Qt-free, free of the rest of the client.

#include <cstdint>

// Server-wide functions (table 0).
namespace ServerFn {
// I1 a connection -> S1 the user's name, S2 the workstation, S3 the
// department; I1 0 when no one is logged in on it.
inline constexpr std::int16_t UserInfo = 109;
// S1 a settings file's name -> S2 its text, I1 1 when it was read.
inline constexpr std::int16_t ReadServerConfig = 201;
// S1 a settings file's name, S2 its text -> I1 1 when it was written.
inline constexpr std::int16_t WriteServerConfig = 202;
// S1 folder, S2 file name, S3 text, I1 1 to create the folder -> I1 above 0
// when it was saved.
inline constexpr std::int16_t SaveServerFile = 204;
// -> S1 the background pictures the server offers, one a line (asked on
// table 0 and on a table).
inline constexpr std::int16_t BackgroundList = 1023;
}  // namespace ServerFn

// Functions every table answers.
namespace TableFn {
// I1 a deleted record, I2 the view number of its list -> the record is
// active again, S1 its line.
inline constexpr std::int16_t Undelete = 1001;
// (59) The 231-byte table information block.
inline constexpr std::int16_t TableInfo = 1002;
// Record ids: I1 faults, S1 the report.
inline constexpr std::int16_t CheckIds = 1005;
// The record's folder in the document archive.
inline constexpr std::int16_t DocFolder = 1010;
// I1 a record just created was deleted again on cancel.
inline constexpr std::int16_t ReportDeleted = 1014;
// I1 a record -> I1 the connection holding its lock, I2 1 when locked.
inline constexpr std::int16_t LockOwner = 1019;
// Writes the table out; I1 1 when done.
inline constexpr std::int16_t Flush = 1020;
}  // namespace TableFn
