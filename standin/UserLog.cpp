// The stand-in server's log of logins and the error lines of its log.

#include "standin/UserLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>

#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "standin/RecordHeader.h"
#include "standin/Store.h"

namespace {

// Turns a date-time into its whole day number by dropping the time of day: 45000.75 becomes 45000.
// Zero and negative values give 0, which the callers treat as no day.
std::int32_t DayOf(double dateTime) {
  return dateTime > 0 ? static_cast<std::int32_t>(std::floor(dateTime)) : 0;
}

// Stores one record in its own transaction (or in the one already open).
bool Put(TStandInStore& store, std::int32_t table, std::int32_t fp, const TUserLogRecord& r) {
  const std::string_view data(reinterpret_cast<const char*>(&r), sizeof r);
  // Begin tells whether this call opened the transaction. When one was already open, commit and
  // rollback are left to whoever opened it, and a failed write is just reported as false.
  const bool own = store.Begin();
  if (!store.PutRecord(table, fp, data)) {
    if (own) store.Rollback();
    return false;
  }
  if (own && !store.Commit()) {
    store.Rollback();
    return false;
  }
  return true;
}

// Mutex guards Lines: KeepServerLogLine writes them and ServerErrorLines reads them, both under
// the lock.
struct TErrorLines {
  std::mutex Mutex;
  std::deque<std::string> Lines;
};

// The static is built at the first call, so a line logged early in start-up already finds a
// constructed list.
TErrorLines& ErrorLines() {
  static TErrorLines lines;
  return lines;
}

}  // namespace

std::int32_t AppendUserLogLogin(TStandInStore& Store, std::int32_t Table,
                                const TUserLogLogin& Login) {
  if (Table <= 0) return 0;
  TUserLogRecord r;
  // Put stores the raw bytes of the record, so fields not set below must be zero and not leftover
  // stack content.
  std::memset(&r, 0, sizeof r);
  // One above the highest number in the table, so a higher fp means a later login;
  // CloseUserLogLogin relies on that when it walks backwards.
  const std::int32_t fp = Store.MaxFp(Table) + 1;
  r.Header.Flags = kFlagActive;
  r.Header.RecNo = fp;
  r.Header.RecId = static_cast<decltype(r.Header.RecId)>(fp);
  r.Header.SysId = static_cast<decltype(r.Header.SysId)>(Login.SystemId);
  r.Header.ChangeDate = DayOf(Login.Time);
  r.Header.ChangedBy.set(Utf8Left(Login.UserName, 16));
  r.Connection = Login.Connection;
  r.UserName.set(Login.UserName);
  r.UserType = Login.UserType;
  r.UserFp = Login.UserFp;
  r.LoginTime = Login.Time;
  // 0 marks the login as still open: CloseUserLogLogin tests for it and UserLogLine shows "-" for
  // it.
  r.LogoutTime = 0;
  r.IP.set(Login.IP);
  r.Extra.set(Login.Extra);
  r.WinVersion.set(Login.WinVersion);
  return Put(Store, Table, fp, r) ? fp : 0;
}

bool CloseUserLogLogin(TStandInStore& Store, std::int32_t Table, std::int32_t Connection,
                       std::int32_t UserFp, double Time) {
  if (Table <= 0) return false;
  // Newest first: the open record of this connection is the last one it
  // wrote.
  std::int32_t fp = Store.MaxFp(Table) + 1;
  std::int32_t next = 0;
  std::string data;
  // Starts one above the highest fp and steps down, so the newest record is itself looked at
  // first.
  while (Store.NextRecord(Table, fp, -1, next, data)) {
    fp = next;
    TUserLogRecord r;
    std::memset(&r, 0, sizeof r);
    // A stored record shorter than the struct leaves the remaining fields zero; a longer one is
    // cut to the struct's size.
    std::memcpy(&r, data.data(), std::min(data.size(), sizeof r));
    if (r.Connection != Connection || r.UserFp != UserFp) continue;
    // The search ends at the newest match, so a second logout cannot overwrite the first time or
    // reach back to an older login with the same connection number.
    if (r.LogoutTime > 0) return false;  // already closed: nothing open for it
    r.LogoutTime = Time;
    r.Header.ChangeDate = DayOf(Time);
    return Put(Store, Table, fp, r);
  }
  return false;
}

// Both bounds are inclusive and compare whole days: a login at 45000.99 is inside a period with
// LastDay 45000. A record without a login time counts as day 0 and so fails any FirstDay above 0.
bool UserLogInPeriod(std::string_view Record, std::int32_t FirstDay, std::int32_t LastDay,
                     std::int32_t UserFp) {
  TUserLogRecord r;
  std::memset(&r, 0, sizeof r);
  std::memcpy(&r, Record.data(), std::min(Record.size(), sizeof r));
  const std::int32_t day = DayOf(r.LoginTime);
  if (FirstDay > 0 && day < FirstDay) return false;
  if (LastDay > 0 && day > LastDay) return false;
  return UserFp == 0 || r.UserFp == UserFp;
}

std::string UserLogLoginsPerDay(const std::vector<TUserLogRecord>& Records,
                                std::int32_t FirstDay, std::int32_t LastDay) {
  // A missing first day or a reversed period gives an empty text, not a row of zeros.
  if (FirstDay <= 0 || LastDay < FirstDay) return {};
  // At most a few years: the graph asks for one year at a time.
  const std::int32_t days = std::min<std::int32_t>(LastDay - FirstDay + 1, 5 * 366);
  std::vector<std::int64_t> counts(static_cast<std::size_t>(days), 0);
  for (const auto& r : Records) {
    if (!(r.Header.Flags & kFlagActive)) continue;
    const std::int32_t day = DayOf(r.LoginTime);
    // Compares with FirstDay + days and not with LastDay, because days may have been capped; this
    // keeps the index below inside counts.
    if (day < FirstDay || day >= FirstDay + days) continue;
    ++counts[static_cast<std::size_t>(day - FirstDay)];
  }
  std::string out;
  // Days without logins are written as 0, so position i is day FirstDay + i. Logins at 100.3,
  // 102.1 and 102.9 for days 100 to 102 give "1,0,2".
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(counts[i]);
  }
  return out;
}

std::string UserLogLine(const TUserLogRecord& Record, double Now) {
  const std::string in = DateTimeTextWith('.', ':', Record.LoginTime);
  const std::string out =
      Record.LogoutTime > 0 ? DateTimeTextWith('.', ':', Record.LogoutTime) : std::string("-");
  return in + "  " + out + "  " +
         UserLogDurationText(Record.LoginTime, Record.LogoutTime, Now) + "  " +
         Record.UserName.get() + "  " + Record.IP.get() + "  " + Record.Extra.get();
}

namespace {

// Appends C escaped when it is a control character (and, with Quotes, when
// it is a backslash or a double quote).
void AppendEscaped(std::string& out, char c, bool quotes) {
  // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values below 0x20; they
  // pass through unchanged.
  const auto u = static_cast<unsigned char>(c);
  switch (c) {
    case '\r': out += "\\r"; return;
    case '\n': out += "\\n"; return;
    case '\t': out += "\\t"; return;
    // Doubling the backslash keeps a typed \r apart from the escape of a real carriage return.
    case '\\': out += quotes ? "\\\\" : "\\"; return;
    case '"': out += quotes ? "\\\"" : "\""; return;
    default: break;
  }
  // The high half of the byte picks the first digit, the low half the second: 0x1B becomes \x1B.
  if (u < 0x20 || u == 0x7F) {
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[u >> 4];
    out += digits[u & 15];
    return;
  }
  out += c;
}

std::string Escaped(std::string_view text, std::size_t maxBytes, bool quotes) {
  std::size_t keep = text.size();
  // The limit counts bytes of the input, before escaping, so the result can be longer than
  // maxBytes. text[keep] is the first byte dropped; while that is a UTF-8 continuation byte the
  // cut moves back. "abå" is 4 bytes: a limit of 3 keeps "ab" and adds "...(4 bytes)".
  if (keep > maxBytes) {
    keep = maxBytes;
    // Not in the middle of a UTF-8 character.
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
  }
  std::string out;
  out.reserve(keep + 16);
  for (std::size_t i = 0; i < keep; ++i) AppendEscaped(out, text[i], quotes);
  if (keep < text.size()) out += "...(" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace

std::string LogText(std::string_view Text, std::size_t MaxBytes) {
  return Escaped(Text, MaxBytes, true);
}

// Quotes and backslashes stay, as a line built from LogText pieces is already escaped and would
// otherwise get its backslashes doubled.
std::string LogLine(std::string_view Line) { return Escaped(Line, LogLineBytes, false); }

void KeepServerLogLine(const std::string& Line) {
  // Lower case makes the search ignore case, and it looks for parts of words: "Failed" and
  // "failure" both match "fail".
  const std::string lower = LowerText(Line);
  if (lower.find("refused") == std::string::npos && lower.find("fail") == std::string::npos &&
      lower.find("error") == std::string::npos && lower.find("denied") == std::string::npos)
    return;
  TErrorLines& e = ErrorLines();
  std::lock_guard<std::mutex> g(e.Mutex);
  e.Lines.push_back(DateTimeTextWith('.', ':', NowDateTime()) + "  " + Line);
  while (e.Lines.size() > ServerErrorLinesKept) e.Lines.pop_front();
}

std::vector<std::string> ServerErrorLines() {
  TErrorLines& e = ErrorLines();
  std::lock_guard<std::mutex> g(e.Mutex);
  // The copy is made while the lock is held, so the caller can go through it while new lines
  // arrive.
  return {e.Lines.begin(), e.Lines.end()};
}
