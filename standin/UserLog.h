#pragma once
// The stand-in server's log of logins (table "UserLog"): a record appended
// at every login and completed at the logout, and the server's own texts of
// it that the administration lists show. Also the lines of the server's log
// that report an error, kept for the error list.
//
// The server's login and logout handling call AppendUserLogLogin and
// CloseUserLogLogin; TStandInServer::Log passes every line to
// KeepServerLogLine.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/shell/MyUser.h"

class TStandInStore;

// One login as the log records it.
struct TUserLogLogin {
  std::int32_t Connection = 0;  // the server's connection number
  std::string UserName;
  std::int32_t UserType = 0;    // the user's login kind
  std::int32_t UserFp = 0;      // the user record's number
  std::string IP;               // the workstation's address
  std::string Extra;            // the client text of the login
  std::string WinVersion;       // the workstation's system (the program version)
  double Time = 0;              // date and time of the login
  std::int32_t SystemId = 1;
};

// Appends the record of a login to the table Table (the "UserLog" table's
// number); its fp, 0 when it could not be stored.
std::int32_t AppendUserLogLogin(TStandInStore& Store, std::int32_t Table,
                                const TUserLogLogin& Login);
// Puts the logout time into the newest record of this connection and user
// that has none yet; false when there is none (or it could not be stored).
bool CloseUserLogLogin(TStandInStore& Store, std::int32_t Table, std::int32_t Connection,
                       std::int32_t UserFp, double Time);

// Whether a user-log record belongs to the list of a period: logged in on
// a day from FirstDay to LastDay (0 for either: no bound), and of the user
// UserFp (0: every user).
bool UserLogInPeriod(std::string_view Record, std::int32_t FirstDay, std::int32_t LastDay,
                     std::int32_t UserFp);

// The logins of each day from FirstDay to LastDay, joined by ",", from the
// user-log records given.
std::string UserLogLoginsPerDay(const std::vector<TUserLogRecord>& Records,
                                std::int32_t FirstDay, std::int32_t LastDay);

// One line of the server's user-log text: login, logout (or "-"), duration,
// user, address and client text.
std::string UserLogLine(const TUserLogRecord& Record, double Now);

// Text from outside (a user code, a client text, a name) as a log line may
// hold it: control characters (CR, LF, TAB and the others) written as \r,
// \n, \t and \xNN, backslashes and double quotes escaped, so that it can
// neither start a line of its own nor end the quotes around it; cut at
// MaxBytes (on a character boundary) with "...(N bytes)" telling the whole
// length.
inline constexpr std::size_t LogTextBytes = 64;
std::string LogText(std::string_view Text, std::size_t MaxBytes = LogTextBytes);
// A whole log line made safe to write: control characters escaped as above
// (backslashes and quotes stay as they are) and cut at LogLineBytes.
inline constexpr std::size_t LogLineBytes = 2000;
std::string LogLine(std::string_view Line);

// The server's log lines that report an error (a refusal, a failure or an
// error), the newest last; at most ServerErrorLinesKept are kept.
inline constexpr std::size_t ServerErrorLinesKept = 500;
void KeepServerLogLine(const std::string& Line);
std::vector<std::string> ServerErrorLines();

// What the administration functions need of the server beyond the function
// context: its connections and their record locks, and logging a
// connection out. The server's function context implements it beside
// TFunctionContext; the functions find it by a cast and refuse without it.
class TServerSessions {
 public:
  virtual ~TServerSessions() = default;
  struct TSessionInfo {
    std::int32_t Connection = 0;
    bool LoggedIn = false;
    std::string UserName;
    std::string UserCode;
    std::string Peer;
    double LoginTime = 0;
  };
  struct TLockInfo {
    std::int32_t Table = 0;
    std::string TableName;
    std::int32_t Fp = 0;
    std::int32_t Connection = 0;  // the connection holding the lock
  };
  // The connections of the main service.
  virtual std::vector<TSessionInfo> Sessions() = 0;
  // Every record lock, by table and fp.
  virtual std::vector<TLockInfo> Locks() = 0;
  // Ends the session of a connection as its own logout does (its locks
  // released, its log record completed); the connection stays open but is
  // no longer logged in. False when the connection is not logged in.
  virtual bool LogOut(std::int32_t Connection) = 0;
};
