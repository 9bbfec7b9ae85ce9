#pragma once
// The link to the Greefa grader's database: one Qt SQL connection of its
// own, through ODBC to the grader's SQL Server (or, for a test line or a
// demonstration, a SQLite file holding the same four views as tables).
// Each read is one query, opened, read and closed within the call; the
// batch number is always bound as a parameter.
//
// The registration of a delivery by the grader's stored procedure is the
// one SQL Server call; a line may put another call in its place (a test
// double).

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sorting/greefa/GreefaDbCalc.h"

class QSqlDatabase;

// A row of the running results (View_SortingResults).
struct TGreefaRunningRow {
  std::string SortingProgram;
  std::string Description;
  std::int32_t FruitCount = 0;
  double Grams = 0;
};
// A batch of status 10 (View_SortingLots).
struct TGreefaLot {
  std::string Lot;
  std::string Order;
};
// A row of a finished batch's results (View_SortedLotResults).
struct TGreefaLotResult {
  std::string Group;
  std::int32_t Fruits = 0;
  double Grams = 0;
};
// A device row of a finished batch (View_SortedLotDeviceResults).
struct TGreefaDeviceResult {
  std::int32_t DeviceTypeIndex = 0;
  double Grams = 0;
};
// A query's columns and rows as texts (trailing blanks cut).
struct TGreefaTable {
  std::vector<std::string> Columns;
  std::vector<std::vector<std::string>> Rows;
};
// What the registration answered: Done false when it could not be run
// (Error says why); else the result code and message.
struct TGreefaProcedureReply {
  bool Done = false;
  std::int32_t Result = 0;
  std::string Mess;
  std::string Error;
};
using TGreefaProcedureCall =
    std::function<TGreefaProcedureReply(const std::vector<TGreefaParam>& Params)>;

// The four queries of the line, by number (0-3); 2 and 3 take the batch
// number as their one parameter.
inline constexpr int GreefaQueryCount = 4;
const char* GreefaQueryText(int Query);
bool GreefaQueryTakesLot(int Query);

class TGreefaDb {
 public:
  TGreefaDb();
  ~TGreefaDb();
  TGreefaDb(const TGreefaDb&) = delete;
  TGreefaDb& operator=(const TGreefaDb&) = delete;

  // Opens the grader's database through ODBC; false with Error when it
  // could not be opened. The password goes only into the connection.
  bool Open(const TGreefaDbSettings& Settings, std::string& Error);
  // Opens a SQLite file that holds the four views as tables.
  bool OpenFile(const std::string& Path, std::string& Error);
  void Close();
  bool IsOpen() const;

  // The reads of the grading line; false with Error when the query failed
  // (the rows read so far are kept).
  bool ReadRunningResults(std::vector<TGreefaRunningRow>& Rows, std::string& Error);
  bool ReadOpenLots(std::vector<TGreefaLot>& Lots, std::string& Error);
  bool ReadLotResults(const std::string& Lot, std::vector<TGreefaLotResult>& Rows,
                      std::string& Error);
  bool ReadLotDeviceResults(const std::string& Lot, std::vector<TGreefaDeviceResult>& Rows,
                            std::string& Error);
  // One of the four queries (Lot bound where it takes one), all columns.
  bool RunQuery(int Query, const std::string& Lot, TGreefaTable& Table, std::string& Error);

  // Runs the grader's stored procedure with the fourteen parameters
  // (ODBC call syntax, the last two given back).
  TGreefaProcedureReply InsertSuppliedOrder(const std::vector<TGreefaParam>& Params);

 private:
  QSqlDatabase Database() const;
  bool OpenWith(const QString& Driver, const QString& Name, std::string& Error);
  QString name_;
};
