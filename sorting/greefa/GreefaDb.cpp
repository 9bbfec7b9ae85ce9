/*
 * Reads a Greefa grader's results and registers deliveries with it over one named Qt SQL
 * connection. The object keeps nothing but the connection's name and looks the connection up in
 * Qt's registry for each operation, so no stored handle stands in the way of removing it. Opening
 * goes through OpenWith, which first closes what was open. The reads then share ForEachRow, which
 * runs a numbered query and hands each record to a lambda that fills the caller's container.
 * Without an open connection, reads and registration both answer "not connected".
 */
#include "sorting/greefa/GreefaDb.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include "foundation/lib/MyString.h"

namespace {

// The position in this array is the query number that the readers below pass as a literal, so a
// reordering must be carried through to them. The "?" in entries 2 and 3 must also agree with
// GreefaQueryTakesLot, which decides whether a value is bound.
const char* const kQueries[GreefaQueryCount] = {
    "SELECT * FROM View_SortingResults WHERE DisplayCriterion = 1 AND ResetCriterion = 2 "
    "ORDER BY Description",
    "SELECT * FROM View_SortingLots WHERE StatusID = 10",
    "SELECT * FROM View_SortedLotResults WHERE GreefaLotNumber = ?",
    "SELECT * FROM View_SortedLotDeviceResults WHERE GreefaLotNumber = ?",
};

// Never returns an empty text, so a failed call has something to report even when the driver gives
// no message.
std::string ErrorText(const QSqlError& Error) {
  std::string text = Error.text().toStdString();
  return text.empty() ? std::string("unknown error") : text;
}

// A field's text with its trailing blanks cut.
std::string FieldText(const QVariant& Value) {
  // A column the record lacks also arrives here as a null value, so it reads as empty text just
  // like a database NULL.
  if (Value.isNull()) return {};
  QString s = Value.toString();
  while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
  return s.toStdString();
}

std::string Field(const QSqlRecord& Record, const char* Name) {
  return FieldText(Record.value(QString::fromLatin1(Name)));
}

// NULL, a missing column and text that is not a number all become 0; a caller cannot tell them
// from a real zero.
std::int32_t IntField(const QSqlRecord& Record, const char* Name) {
  return Record.value(QString::fromLatin1(Name)).toInt();
}

double FloatField(const QSqlRecord& Record, const char* Name) {
  return Record.value(QString::fromLatin1(Name)).toDouble();
}

}  // namespace

const char* GreefaQueryText(int Query) {
  return Query >= 0 && Query < GreefaQueryCount ? kQueries[Query] : "";
}

// Must be true for exactly those queries that hold a "?", since ForEachRow binds one value when
// this says so.
bool GreefaQueryTakesLot(int Query) { return Query == 2 || Query == 3; }

TGreefaDb::TGreefaDb() {
  // Each line has a connection of its own.
  static QAtomicInt counter;
  // fetchAndAddRelaxed returns the value before the addition, so the first object gets "GreefaDb1"
  // and the next "GreefaDb2".
  name_ = QStringLiteral("GreefaDb%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

TGreefaDb::~TGreefaDb() { Close(); }

// The false keeps Qt from opening a closed connection as a side effect of the lookup; callers test
// isOpen themselves.
QSqlDatabase TGreefaDb::Database() const { return QSqlDatabase::database(name_, false); }

// Registers a connection under name_ and opens it. On failure the name is removed again, so a
// later attempt starts afresh.
bool TGreefaDb::OpenWith(const QString& Driver, const QString& Name, std::string& Error) {
  Close();
  Error.clear();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(Driver, name_);
    if (!db.isValid()) {
      Error = "the database driver " + Driver.toStdString() + " is not installed";
    } else {
      db.setDatabaseName(Name);
      if (Driver == QLatin1String("QODBC"))
        // A grader that does not answer holds the line up for a few seconds
        // at most.
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=5;SQL_ATTR_CONNECTION_TIMEOUT=5"));
      // Success leaves before the Close below; the local handle goes, but the registered
      // connection stays open under its name.
      if (db.open()) return true;
      Error = ErrorText(db.lastError());
    }
  }
  // Runs after the block has ended, because removeDatabase needs every QSqlDatabase handle to the
  // connection gone. The error text was copied out beforehand for the same reason.
  Close();
  return false;
}

bool TGreefaDb::Open(const TGreefaDbSettings& Settings, std::string& Error) {
  // User and password go inside the connection text, each quoted as a
  // value, and not as the driver's separate user and password (which it
  // would append unquoted).
  return OpenWith(QStringLiteral("QODBC"),
                  QString::fromStdString(GreefaConnectionText(Settings, true)), Error);
}

bool TGreefaDb::OpenFile(const std::string& Path, std::string& Error) {
  return OpenWith(QStringLiteral("QSQLITE"), QString::fromStdString(Path), Error);
}

// Can be called repeatedly or before any open: an unregistered name ends it at once. The inner
// block releases the handle before the connection is removed.
void TGreefaDb::Close() {
  if (!QSqlDatabase::contains(name_)) return;
  {
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (db.isOpen()) db.close();
  }
  QSqlDatabase::removeDatabase(name_);
}

bool TGreefaDb::IsOpen() const { return QSqlDatabase::contains(name_) && Database().isOpen(); }

namespace {

// Runs query Query (binding Lot where it takes one) and hands each record
// to Row; false with Error when it failed.
template <typename F>
bool ForEachRow(const QSqlDatabase& Db, int Query, const std::string& Lot, std::string& Error,
                F&& Row) {
  Error.clear();
  if (!Db.isOpen()) {
    Error = "not connected";
    return false;
  }
  QSqlQuery q(Db);
  // The rows are walked once from first to last, so the driver need not cache them. It has to be
  // set before the query is executed.
  q.setForwardOnly(true);
  if (!q.prepare(QString::fromLatin1(GreefaQueryText(Query)))) {
    Error = ErrorText(q.lastError());
    return false;
  }
  if (GreefaQueryTakesLot(Query)) q.addBindValue(QString::fromStdString(Lot));
  if (!q.exec()) {
    Error = ErrorText(q.lastError());
    return false;
  }
  while (q.next()) Row(q.record());
  // next() returns false both at the end of the rows and on a fetch error; only lastError tells a
  // complete result from one cut short.
  if (q.lastError().isValid()) {
    Error = ErrorText(q.lastError());
    return false;
  }
  return true;
}

}  // namespace

bool TGreefaDb::ReadRunningResults(std::vector<TGreefaRunningRow>& Rows, std::string& Error) {
  Rows.clear();
  // The values in the braces fill the struct by position, so their order must follow its
  // declaration. Query 0 takes no batch number, hence the blank one.
  return ForEachRow(Database(), 0, "", Error, [&](const QSqlRecord& r) {
    Rows.push_back({Field(r, "SortingProgram"), Field(r, "Description"),
                    IntField(r, "FruitCount"), FloatField(r, "WeightInGrams")});
  });
}

bool TGreefaDb::ReadOpenLots(std::vector<TGreefaLot>& Lots, std::string& Error) {
  Lots.clear();
  return ForEachRow(Database(), 1, "", Error, [&](const QSqlRecord& r) {
    Lots.push_back({Field(r, "GreefaLotNumber"), Field(r, "OrderNumber")});
  });
}

bool TGreefaDb::ReadLotResults(const std::string& Lot, std::vector<TGreefaLotResult>& Rows,
                               std::string& Error) {
  Rows.clear();
  return ForEachRow(Database(), 2, Lot, Error, [&](const QSqlRecord& r) {
    Rows.push_back({Field(r, "SortingGroupDesc"), IntField(r, "NumberOfFruits"),
                    FloatField(r, "Weight")});
  });
}

bool TGreefaDb::ReadLotDeviceResults(const std::string& Lot,
                                     std::vector<TGreefaDeviceResult>& Rows, std::string& Error) {
  Rows.clear();
  return ForEachRow(Database(), 3, Lot, Error, [&](const QSqlRecord& r) {
    Rows.push_back({IntField(r, "DeviceTypeIndex"), FloatField(r, "Weight")});
  });
}

bool TGreefaDb::RunQuery(int Query, const std::string& Lot, TGreefaTable& Table,
                         std::string& Error) {
  Table = TGreefaTable{};
  // Checked before the query is run, so that a wrong number gets a message of its own instead of a
  // driver error.
  if (Query < 0 || Query >= GreefaQueryCount) {
    Error = "no such query";
    return false;
  }
  bool first = true;
  return ForEachRow(Database(), Query, Lot, Error, [&](const QSqlRecord& r) {
    // Column names are taken from the first record, so a result without rows leaves Columns empty
    // as well.
    if (first) {
      for (int i = 0; i < r.count(); ++i) Table.Columns.push_back(r.fieldName(i).toStdString());
      first = false;
    }
    std::vector<std::string> row;
    row.reserve(static_cast<std::size_t>(r.count()));
    for (int i = 0; i < r.count(); ++i) row.push_back(FieldText(r.value(i)));
    Table.Rows.push_back(std::move(row));
  });
}

TGreefaProcedureReply TGreefaDb::InsertSuppliedOrder(const std::vector<TGreefaParam>& Params) {
  TGreefaProcedureReply reply;
  QSqlDatabase db = Database();
  if (!db.isOpen()) {
    reply.Error = "not connected";
    return reply;
  }
  // Builds one placeholder per parameter: three parameters would give "(?,?,?)". Values are bound
  // by position, so the order of Params is the procedure's order.
  QString call = QStringLiteral("{CALL ") + QString::fromLatin1(GreefaInsertProcedure) + "(";
  for (std::size_t i = 0; i < Params.size(); ++i) call += i == 0 ? "?" : ",?";
  call += ")}";
  QSqlQuery q(db);
  if (!q.prepare(call)) {
    reply.Error = ErrorText(q.lastError());
    return reply;
  }
  // Remember where the output parameters sit, as their values are fetched by position after the
  // call; -1 means there was none.
  int resultAt = -1, messAt = -1;
  for (std::size_t i = 0; i < Params.size(); ++i) {
    const TGreefaParam& p = Params[i];
    if (p.Output) {
      if (p.Integer) {
        resultAt = static_cast<int>(i);
        q.addBindValue(QVariant(0), QSql::Out);
      } else {
        messAt = static_cast<int>(i);
        // Room for the message the procedure gives back.
        q.addBindValue(QVariant(QString(p.Size, QLatin1Char(' '))), QSql::Out);
      }
    } else {
      // Inputs are cut to the parameter's Size in characters, 256 unless the parameter sets
      // another.
      q.addBindValue(QString::fromStdString(p.Value).left(p.Size));
    }
  }
  if (!q.exec()) {
    reply.Error = ErrorText(q.lastError());
    return reply;
  }
  // Done says only that the call ran. A refusal by the procedure itself shows in Result and Mess.
  reply.Done = true;
  if (resultAt >= 0) reply.Result = q.boundValue(resultAt).toInt();
  if (messAt >= 0) reply.Mess = TrimText(q.boundValue(messAt).toString().toStdString());
  return reply;
}
