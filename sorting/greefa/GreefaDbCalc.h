#pragma once
// What the Greefa grader's database line works out without a screen or a
// database: the connection text of its ODBC link (and the same text without
// the password for the log), the fourteen values it registers a delivery
// with as a supplied order, the text it shows for each result code of that
// registration, the grader's program name, the removal groups kept off the
// exit rows and the batch note put in front of the sorting's store note.
//
// Qt-free.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The connection to the grader's SQL Server database through the ODBC
// driver manager (the FreeTDS driver by default). Only Server has no
// default: a line without it does not connect.
struct TGreefaDbSettings {
  std::string Server;
  std::int32_t Port = 1433;
  std::string Database = "GreefaDB";
  std::string User = "Greefa_PUBLIC";
  std::string Password;
  std::string Driver = "FreeTDS";
};

inline constexpr std::int32_t GreefaDefaultPort = 1433;

// An ODBC attribute value as the driver manager reads it: in braces, with
// every "}" doubled, so that no typed value can add attributes of its own.
std::string OdbcValue(const std::string& Value);
// The ODBC connection text: driver, server, port, database and user, and,
// with WithPassword, the password. Without it the text is the one that is
// logged.
std::string GreefaConnectionText(const TGreefaDbSettings& Settings, bool WithPassword);
// Text with every occurrence of Secret replaced by the masked secret (a
// driver's message may quote what it was given).
std::string WithoutSecret(std::string Text, const std::string& Secret);

// ---- registering a delivery as a supplied order ---------------------------

// One parameter of the grader's stored procedure: its name, the value sent
// (text, as the procedure declares its inputs) and whether the procedure
// gives it back.
struct TGreefaParam {
  std::string Name;
  std::string Value;
  bool Output = false;
  bool Integer = false;  // an integer parameter (the result code)
  std::int32_t Size = 256;
};

// What the registration tells of a delivery.
struct TGreefaOrderInput {
  std::int32_t LeveringNr = 0;
  bool Okologisk = false;
  std::int32_t Year = 0;
  double Today = 0;         // date (days)
  double Kg = 0;            // the delivery's kg
  double Crates = 0;        // crates delivered
  std::string VarietyCode;  // the variety's first item code
  std::int32_t MedlemNr = 0;
};

inline constexpr const char* GreefaInsertProcedure = "public_InsertSuppliedOrder";
inline constexpr int GreefaProcedureParams = 14;

// The fourteen parameters in the procedure's order: twelve inputs, then
// "@Result" and "@ResultMess".
std::vector<TGreefaParam> GreefaSuppliedOrderParams(const TGreefaOrderInput& Input);
// The text shown for a result code: none for 0, "Parameterfeil " with the
// parameter's name and the value sent for 1-12, the procedure's own
// message for any other code.
std::string GreefaResultText(std::int32_t Code, const std::vector<TGreefaParam>& Sent,
                             const std::string& ResultMess);

// ---- results -------------------------------------------------------------------

// The grader's program: the text after its last backslash.
std::string GreefaProgramName(const std::string& SortingProgram);

// A grader sorting group kept off the exit rows, with its kg in the
// finished batch.
struct TGreefaRemovalGroup {
  std::string Name;  // up to 40 characters
  double Kg = 0;
};
inline constexpr int GreefaRemovalGroupCount = 6;
using TGreefaRemovalGroups = std::array<TGreefaRemovalGroup, GreefaRemovalGroupCount>;

// The entry whose name is exactly Group (0-5), or -1; a blank group or
// name matches nothing.
int GreefaRemovalIndex(const TGreefaRemovalGroups& Groups, const std::string& Group);
// The note of a finished batch: "LOT = " + the batch, then each removal
// group above 0.1 kg with its kg (one decimal), every line ended by CR LF.
std::string GreefaLotNote(const std::string& Lot, const TGreefaRemovalGroups& Groups);
// The six removal lines of the dump file: number, kg (no decimals) and
// name, separated by tabs.
std::string GreefaDumpHead(const TGreefaRemovalGroups& Groups);
