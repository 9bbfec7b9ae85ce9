// The stand-in server's record, list and text requests.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <thread>
#include <unordered_map>

#include "records/codes/FKRecord.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/SystemFormat.h"
#include "records/shell/MyUser.h"
#include "records/shell/UserRecord.h"
#include "standin/CodeCategories.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/Server.h"
#include "standin/UserLog.h"
#include "records/ui/ListViews.h"
#include "records/ui/MeldingRecord.h"
#include "records/ui/TextRecord.h"

namespace {

// Texts the server keeps for attached texts: the text field of the text
// record, the last of its bytes always the closing NUL.
constexpr std::size_t kMaxTextBytes = sizeof(TTextRecord::Text) - 1;

template <class T>
T ValueAt(std::string_view record, std::int32_t offset) {
  T v{};
  if (offset >= 0 && static_cast<std::size_t>(offset) + sizeof(T) <= record.size())
    std::memcpy(&v, record.data() + offset, sizeof(T));
  return v;
}

// A cell never holds the separators of the list form.
std::string CleanCell(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '\t' || c == '\0') c = ' ';
  return text;
}

std::int32_t Today() { return TodayDayNumber(); }

// Day numbers the date texts can show (1 January 1900 .. 31 December 9999).
bool ShowableDay(double day) { return day >= 2 && day <= 2958465; }

// The most bytes of list replies the server keeps for reuse (the oldest
// give way first); a longer list is not kept.
constexpr std::size_t kListCacheBytes = std::size_t{64} << 20;

// The system formats that the number and date cells of a line are written
// with, as one text: a kept list is reused only with the same.
std::string FormatKey() {
  const TSystemFormat& f = SystemFormat();
  std::string key{f.DecimalSeparator, f.ThousandSeparator, f.DateSeparator, f.TimeSeparator};
  key += f.ShortDateFormat;
  return key;
}

// Record numbers a line refresh may always carry, however few records its
// table has.
constexpr std::int64_t kFewRecordNumbers = 1024;

// The empty list of a refused list request.
std::string EmptyList() {
  TFieldStream out;
  out.WriteText("00");
  out.WriteText("");
  return out.Bytes();
}

// A reply body that hands its bytes over instead of copying them (a list
// reply runs to megabytes).
class TReplyStream : public TFieldStream {
 public:
  std::string Take() {
    pos_ = 0;
    return std::move(data_);
  }
};

// One display line entry of a list reply: the line's wire bytes, its fp,
// line flags 0 and tag 0.
void WriteWireLine(TFieldStream& out, std::string_view line, std::int32_t fp) {
  out.WriteTextBytes(line);
  out.WriteInt32(fp);
  out.WriteInt16(0);
  out.WriteInt32(0);
}

// The same entry appended to a reply body (the field stream's layout: the
// text and its NUL, then little-endian numbers).
void AppendWireLine(std::string& body, std::string_view line, std::int32_t fp,
                    std::uint16_t flags = 0, std::int32_t tag = 0) {
  const auto v = static_cast<std::uint32_t>(fp);
  const auto t = static_cast<std::uint32_t>(tag);
  const char entry[11] = {'\0',
                          static_cast<char>(v & 0xFF),
                          static_cast<char>((v >> 8) & 0xFF),
                          static_cast<char>((v >> 16) & 0xFF),
                          static_cast<char>((v >> 24) & 0xFF),
                          static_cast<char>(flags & 0xFF),
                          static_cast<char>((flags >> 8) & 0xFF),
                          static_cast<char>(t & 0xFF),
                          static_cast<char>((t >> 8) & 0xFF),
                          static_cast<char>((t >> 16) & 0xFF),
                          static_cast<char>((t >> 24) & 0xFF)};
  body.append(line);
  body.append(entry, sizeof entry);
}

// Builds the display lines of one view, record after record, as they go on
// the wire: texts stay in their Windows-1252 bytes, numbers and dates are
// written as text, cells are separated by CR. A record shorter than its
// table's record size reads as if padded with zero bytes (as the records
// are handed out); the padding happens in one buffer kept for the whole
// build. Date texts are made once per day number. HasText answers the
// attached-text mark of a record fp.
class TLineBuilder {
 public:
  TLineBuilder(const TViewDef& view, std::int32_t recordSize,
               std::function<bool(std::int32_t fp)> hasText)
      : view_(view),
        recordSize_(static_cast<std::size_t>(std::max(recordSize, 0))),
        hasText_(std::move(hasText)),
        padded_(recordSize_, '\0') {}

  // The line of a stored record, valid until the next call.
  const std::string& Build(std::string_view stored) {
    line_.clear();
    std::size_t dirty = 0;
    std::string_view record;
    if (stored.size() >= recordSize_) {
      record = stored.substr(0, recordSize_);
    } else {
      if (!stored.empty()) std::memcpy(padded_.data(), stored.data(), stored.size());
      dirty = stored.size();
      record = padded_;
    }
    bool first = true;
    for (const auto& f : view_.Fields) {
      if (!first) line_ += '\r';
      first = false;
      AppendCell(f, record);
    }
    // Back to zeros for the next record.
    if (dirty > 0) std::memset(padded_.data(), 0, dirty);
    return line_;
  }

 private:
  // Appends text that needs no conversion, with the separators of the list
  // form turned into blanks.
  void AppendClean(std::string_view bytes) {
    const std::size_t at = line_.size();
    line_.append(bytes);
    for (std::size_t i = at; i < line_.size(); ++i) {
      const auto c = static_cast<unsigned char>(line_[i]);
      if (c < 0x20 && (c == '\r' || c == '\n' || c == '\t' || c == '\0')) line_[i] = ' ';
    }
  }
  // Appends a text made in UTF-8.
  void AppendUtf8(const std::string& text) { AppendClean(Utf8ToCp1252(text)); }
  template <class T>
  void AppendNumber(T value) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    line_.append(buf, static_cast<std::size_t>(res.ptr - buf));
  }

  void AppendCell(const TViewField& f, std::string_view record) {
    switch (f.Source) {
      case 'S': {
        if (f.Offset >= 0 && static_cast<std::size_t>(f.Offset) < record.size()) {
          const std::size_t len = std::min<std::size_t>(
              {static_cast<std::uint8_t>(record[static_cast<std::size_t>(f.Offset)]),
               static_cast<std::size_t>(std::max(f.Bytes, 0)),
               record.size() - static_cast<std::size_t>(f.Offset) - 1});
          AppendClean(record.substr(static_cast<std::size_t>(f.Offset) + 1, len));
        }
        break;
      }
      case 'Z': {
        if (f.Offset >= 0 && static_cast<std::size_t>(f.Offset) < record.size()) {
          std::string_view raw = record.substr(static_cast<std::size_t>(f.Offset),
                                               static_cast<std::size_t>(std::max(f.Bytes, 0)));
          AppendClean(raw.substr(0, raw.find('\0')));
        }
        break;
      }
      case 'B': AppendNumber(ValueAt<std::uint8_t>(record, f.Offset)); break;
      case 'W': AppendNumber(ValueAt<std::int16_t>(record, f.Offset)); break;
      case 'L': AppendNumber(ValueAt<std::int32_t>(record, f.Offset)); break;
      case 'Q': AppendNumber(ValueAt<std::int64_t>(record, f.Offset)); break;
      case 'N': {
        const std::int32_t day = ValueAt<std::int32_t>(record, f.Offset);
        if (ShowableDay(day)) {
          auto it = dates_.find(day);
          if (it == dates_.end())
            it = dates_.emplace(day, Utf8ToCp1252(CleanCell(DateText(true, true, day)))).first;
          line_ += it->second;
        }
        break;
      }
      case 'T': {
        const double dt = ValueAt<double>(record, f.Offset);
        if (std::isfinite(dt) && ShowableDay(dt)) AppendUtf8(DateTimeText(true, dt));
        break;
      }
      case 'F':
      case 'C': {
        const double v = f.Source == 'C' ? (f.Value ? f.Value(record) : 0.0)
                                         : ValueAt<double>(record, f.Offset);
        if (std::isfinite(v) && std::fabs(v) < 1e15) {
          // Two decimals, rounded as printf's "%.2f" rounds (both from the
          // exact binary value), with the system's decimal separator.
          char buf[64];
          const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
          const char separator = SystemFormat().DecimalSeparator;
          if (separator >= 0x20 && static_cast<unsigned char>(separator) < 0x80) {
            for (char* c = buf; c != res.ptr; ++c)
              if (*c == '.') *c = separator;
            line_.append(buf, static_cast<std::size_t>(res.ptr - buf));
          } else {
            std::string cell(buf, res.ptr);
            for (char& c : cell)
              if (c == '.') c = separator;
            AppendUtf8(cell);
          }
        }
        break;
      }
      case 'X': {
        const std::int32_t fp = ReadRecordHeader(record).RecNo;
        line_ += fp > 0 && hasText_ && hasText_(fp) ? '*' : ' ';
        break;
      }
      default: break;
    }
  }

  const TViewDef& view_;
  std::size_t recordSize_;
  std::function<bool(std::int32_t)> hasText_;
  std::string padded_;
  std::string line_;
  std::unordered_map<std::int32_t, std::string> dates_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Tables, records and locks

const TRegisteredTable* TStandInServer::TableOf(std::int32_t no) const {
  auto it = tableIndex_.find(no);
  return it == tableIndex_.end() ? nullptr : &tables_[it->second];
}

const TTableDef* TStandInServer::DefOf(const TRegisteredTable& t) const {
  return FindCatalogTable(t.Name);
}

std::int32_t TStandInServer::LockOwner(std::int32_t table, std::int32_t fp) const {
  auto it = locks_.find({table, fp});
  return it == locks_.end() ? 0 : it->second;
}

bool TStandInServer::LoadRecord(const TRegisteredTable& t, std::int32_t fp, std::string& data) {
  if (fp <= 0 || !store_.GetRecord(t.No, fp, data)) {
    data.clear();
    return false;
  }
  data.resize(static_cast<std::size_t>(t.RecordSize), '\0');
  return true;
}

std::string TStandInServer::ForReader(const TSession& s, const TRegisteredTable& t,
                                      std::int32_t fp, std::string data) const {
  if (data.size() >= kStandInHeaderSize) {
    auto flags = static_cast<std::uint8_t>(data[0]);
    flags = static_cast<std::uint8_t>(flags & ~kFlagLocked);
    if (fp > 0 && LockOwner(t.No, fp) == s.Id) flags |= kFlagLocked;
    data[0] = static_cast<char>(flags);
  }
  if (t.Name == kUserTableName && data.size() >= UserRecordSize) {
    // A password never leaves the server; the outside-service passwords go
    // to their own user only.
    std::memset(data.data() + offsetof(TUserRecord, Password), 0, sizeof(TUserRecord::Password));
    TLoginRights own;
    own.LoggedIn = s.LoggedIn;
    own.UserFp = s.UserFp;
    BlankUserSecrets(own, fp, data);
  }
  return data;
}

bool TStandInServer::SessionMayRead(TSession& s, const TRegisteredTable& t, std::int32_t fp,
                                    std::string_view data) {
  return MayReach(s, t, TRecordAccess::Read, fp, data, {}, false);
}

TReply TStandInServer::ReadRecord(TSession& s, const TRegisteredTable& t, TIn& in) {
  const std::int32_t fp = in.I32();
  const std::int32_t size = in.I32();
  const std::int16_t mode = in.I16();
  TReply r;
  if (!in.ok || size != t.RecordSize || fp <= 0) {
    if (in.ok && size != t.RecordSize)
      Log("read of " + t.Name + " with record size " + std::to_string(size) + ", the table's is " +
          std::to_string(t.RecordSize));
    return r;
  }
  std::string data;
  if (!LoadRecord(t, fp, data)) return r;
  if (!MayReach(s, t, TRecordAccess::Read, fp, data)) return r;
  const TRecordHooks* hooks = FindRecordHooks(t.Name);
  std::unique_ptr<TFunctionContext> context;
  if (hooks) context = NewContext(s, &t);
  // The lock is for an edit that will be saved: only a login that may
  // write the record takes it (the office rule, or the rules on its own
  // records with the table's hook). Any other gets the record without the
  // lock, as when another connection holds it, and blocks nobody's save.
  if (mode == 1 && LockOwner(t.No, fp) == 0 &&
      (OfficeRuleAllows(s.Rights, t.Name, TRightsAction::Write) ||
       MayReach(s, t, TRecordAccess::Write, fp, data, data, false)))
    locks_[{t.No, fp}] = s.Id;
  r.Result = 1;
  r.Body = ForReader(s, t, fp, std::move(data));
  if (hooks && hooks->BeforeSend) hooks->BeforeSend(*context, fp, r.Body);
  return r;
}

TReply TStandInServer::ReadNext(TSession& s, const TRegisteredTable& t, TIn& in) {
  const std::int32_t pos = in.I32();
  const std::uint8_t lock = in.U8();
  const std::int32_t step = in.I32();
  const std::int32_t size = in.I32();
  TReply r;
  if (!in.ok || size != t.RecordSize) return r;
  std::int32_t fp = 0;
  std::string data;
  // Records this session may not read are passed over.
  const TRecordHooks* hooks = FindRecordHooks(t.Name);
  std::unique_ptr<TFunctionContext> context;
  if (hooks) context = NewContext(s, &t);
  std::int32_t from = pos;
  while (true) {
    if (!store_.NextRecord(t.No, from, step, fp, data)) return r;
    data.resize(static_cast<std::size_t>(t.RecordSize), '\0');
    if (MayReach(s, t, TRecordAccess::Read, fp, data, {}, false)) break;
    if (fp == from) return r;
    from = fp;
  }
  // As a read with lock: only a login that may write the record takes it.
  if (lock == 1 && LockOwner(t.No, fp) == 0 &&
      (OfficeRuleAllows(s.Rights, t.Name, TRightsAction::Write) ||
       MayReach(s, t, TRecordAccess::Write, fp, data, data, false)))
    locks_[{t.No, fp}] = s.Id;
  TFieldStream out;
  out.WriteInt32(fp);
  std::string rec = ForReader(s, t, fp, std::move(data));
  if (hooks && hooks->BeforeSend) hooks->BeforeSend(*context, fp, rec);
  out.WriteBlock(rec.data(), static_cast<std::int64_t>(rec.size()));
  r.Result = 1;
  r.Body = out.Bytes();
  return r;
}

bool TStandInServer::StoreRecord(TSession& s, const TRegisteredTable& t, std::string record,
                                 bool keepLock, std::string& stored, std::string& why) {
  if (record.size() != static_cast<std::size_t>(t.RecordSize)) {
    why = "record of " + std::to_string(record.size()) + " bytes, the table's are " +
          std::to_string(t.RecordSize);
    return false;
  }
  if (t.Name == kTextTableName) {
    why = "texts are written with the text request";
    return false;
  }
  const bool isUser = t.Name == kUserTableName;
  if (s.Setup && (!isUser || AnyUser())) {
    why = "only the first administrator may be created";
    return false;
  }
  if (!s.LoggedIn && !s.Setup) {
    why = "not logged in";
    return false;
  }
  TStandInRecordHeader h = ReadRecordHeader(record);
  std::int32_t fp = h.RecNo;
  if (fp < 0 || (s.Setup && fp != 0)) {
    why = "record number " + std::to_string(fp);
    return false;
  }
  std::string old;
  const bool exists = fp > 0 && LoadRecord(t, fp, old);
  if (fp > 0 && !exists) {
    why = "no record " + std::to_string(fp);
    return false;
  }
  const std::int32_t owner = fp > 0 ? LockOwner(t.No, fp) : 0;
  if (owner != 0 && owner != s.Id) {
    why = "record " + std::to_string(fp) + " is locked by connection " + std::to_string(owner);
    return false;
  }

  // Users: levels, codes and passwords.
  TPasswordHash newHash;
  bool setHash = false;
  std::int32_t userLevel = 0;
  if (isUser) {
    TUserRecord u;
    std::memcpy(&u, record.data(), sizeof u);
    userLevel = u.Level;
    if (u.Level < UserLevelMin || u.Level > UserLevelMax) {
      why = "user level " + std::to_string(u.Level);
      return false;
    }
    const std::string code = u.Code.get();
    if (StrIsBlank(code)) {
      why = "user without code";
      return false;
    }
    std::int32_t otherFp = 0;
    std::string other;
    if (FindUserByCode(code, otherFp, other) && otherFp != fp) {
      why = "user code " + code + " is taken";
      return false;
    }
    if (s.Setup) {
      if (u.Level < UserLevelAdmin || u.Password.empty()) {
        why = "the first user must be an administrator with a password";
        return false;
      }
    } else {
      const bool own = fp > 0 && fp == s.UserFp;
      if (!own && s.Level < UserLevelSave) {
        why = "user level " + std::to_string(UserLevelSave) + " needed to change users";
        return false;
      }
      if (u.Level > s.Level) {
        why = "user level above the writer's";
        return false;
      }
      if (exists && !own) {
        TUserRecord was;
        std::memcpy(&was, old.data(), sizeof was);
        if (was.Level > s.Level) {
          why = "user with a level above the writer's";
          return false;
        }
      }
    }
    if (exists && !s.Setup) {
      // A blank outside-service password keeps the stored one.
      std::memcpy(record.data(), &u, sizeof u);
      KeepUserSecrets(s.Rights, fp, record, old);
      if (fp == s.UserFp && !s.Rights.HasArea(kAreaSetupUsers)) {
        // Without "Oppsett brukere" a user changes on its own record only
        // what is its own to choose (name, password, e-mail, background
        // picture, outside-service accounts); level, access areas, kind of
        // login, limits and rights stay as stored.
        TUserRecord mine;
        std::memcpy(&mine, record.data(), sizeof mine);
        std::memcpy(&u, old.data(), sizeof u);
        u.Header = mine.Header;
        u.Name = mine.Name;
        u.Password = mine.Password;
        u.EMail = mine.EMail;
        u.BackgroundName = mine.BackgroundName;
        u.EpcisUser = mine.EpcisUser;
        u.EpcisPassword = mine.EpcisPassword;
        u.PalletPoolAccount = mine.PalletPoolAccount;
        u.ZadoUser = mine.ZadoUser;
        u.ZadoPassword = mine.ZadoPassword;
      } else {
        std::memcpy(&u, record.data(), sizeof u);
      }
    }
    if (!u.Password.empty()) {
      if (!HashPassword(u.Password.raw(), hashIterations_, newHash)) {
        why = "no password hash";
        return false;
      }
      setHash = true;
    }
    u.Password.clear();
    u.ReplyNo = 0;
    std::memcpy(record.data(), &u, sizeof u);
  }

  const bool isNew = fp == 0;
  if (isNew) {
    const std::int32_t max = store_.MaxFp(t.No);
    if (max >= std::numeric_limits<std::int32_t>::max()) {
      why = "table is full";
      return false;
    }
    fp = max + 1;
  }
  h.RecNo = fp;
  // Stored, a record is active and nothing else: "new record being edited"
  // and "copy" belong to the edit that sent it, and the lock to whoever
  // reads it.
  h.Flags = kFlagActive;
  h.ChangeDate = Today();
  if (s.Setup) {
    TUserRecord u;
    std::memcpy(&u, record.data(), sizeof u);
    h.ChangedBy.set(Utf8Left(u.Name.get(), 16));
  } else {
    h.ChangedBy.set(Utf8Left(s.UserName, 16));
  }
  if (h.RecId == 0) h.RecId = fp;
  if (h.SysId == 0) h.SysId = systemId_;
  WriteRecordHeader(record, h);

  if (!store_.Begin()) {
    why = "database busy: " + store_.LastError();
    return false;
  }
  if (!store_.PutRecord(t.No, fp, record) || (setHash && !store_.PutPassword(fp, newHash))) {
    why = "database: " + store_.LastError();
    store_.Rollback();
    return false;
  }
  if (!store_.Commit()) {
    why = "database: " + store_.LastError();
    store_.Rollback();
    return false;
  }
  if (isNew) s.Created.insert({t.No, fp});
  if (isNew && keepLock)
    s.Unsaved.insert({t.No, fp});
  else if (!keepLock)
    s.Unsaved.erase({t.No, fp});
  if (keepLock)
    locks_[{t.No, fp}] = s.Id;
  else if (owner == s.Id)
    locks_.erase({t.No, fp});
  if (isUser && !s.Setup && fp == s.UserFp) {
    TUserRecord u;
    std::memcpy(&u, record.data(), sizeof u);
    s.Level = userLevel;
    s.UserName = u.Name.get();
    s.UserCode = u.Code.get();
    s.Department = u.DepartmentCode.get();
  }
  if (isUser)
    Log("user record " + std::to_string(fp) + " written by connection " + std::to_string(s.Id) +
        (setHash ? " (new password)" : ""));
  stored = std::move(record);
  return true;
}

void TStandInServer::HoldAfterStore(const TRegisteredTable& t, std::int32_t fp) {
  if (options_.HoldAfterStoreMs <= 0 || options_.HoldAfterStoreTable.empty() ||
      UpperText(options_.HoldAfterStoreTable) != UpperText(t.Name))
    return;
  Log("holding the follow-up of " + t.Name + " " + std::to_string(fp));
  std::this_thread::sleep_for(std::chrono::milliseconds(options_.HoldAfterStoreMs));
}

TReply TStandInServer::WriteRecordRequest(TSession& s, const TRegisteredTable& t, TIn& in,
                                          bool save) {
  TReply r;
  std::uint8_t mode = 1;
  std::int32_t oversiktNr = 0;
  if (save) {
    in.I32();  // kind
    oversiktNr = in.I32();
  } else {
    mode = in.U8();
    in.I32();  // kind
  }
  std::string record = in.Rest();
  if (!in.ok) return r;
  // The module's rules: who may write the record, and what it loses on its
  // way in.
  const TRecordHooks* hooks = s.LoggedIn ? FindRecordHooks(t.Name) : nullptr;
  std::unique_ptr<TFunctionContext> context;
  std::string sent;
  if (record.size() == static_cast<std::size_t>(t.RecordSize)) {
    // The rights table's rule and the module's: the record as stored and
    // as sent.
    const std::int32_t target = ReadRecordHeader(record).RecNo;
    std::string old;
    const bool exists = target > 0 && LoadRecord(t, target, old);
    std::string refused;
    if (!MayReach(s, t, TRecordAccess::Write, exists ? target : 0, exists ? old : std::string(),
                  record, true, &refused))
      return RefusedWrite(t, refused);
    // Its links and its numbers.
    if (const std::string why =
            StoredValuesRefusal(s, t, exists ? old : std::string(), record);
        !why.empty()) {
      Log("write to " + t.Name + " by connection " + std::to_string(s.Id) + " refused: " + why);
      return RefusedWrite(t, why);
    }
  }
  if (hooks) {
    context = NewContext(s, &t);
    if (record.size() == static_cast<std::size_t>(t.RecordSize)) {
      const std::int32_t target = ReadRecordHeader(record).RecNo;
      sent = record;
      if (hooks->BeforeStore) {
        const std::string why = hooks->BeforeStore(*context, target, record);
        if (!why.empty()) {
          Log("write to " + t.Name + " by connection " + std::to_string(s.Id) + " refused: " + why);
          return RefusedWrite(t, why);
        }
      }
    }
  }
  // The record and what follows from it (the module's AfterStore: the
  // employee's open period, a login, the stock, ...) reach the file in one
  // transaction: a server stopped in between leaves neither.
  std::string stored, why;
  if (!store_.Begin()) {
    Log("write to " + t.Name + " by connection " + std::to_string(s.Id) +
        " refused: database busy: " + store_.LastError());
    return r;
  }
  if (!StoreRecord(s, t, std::move(record), !save && mode == 0, stored, why)) {
    store_.Rollback();
    Log("write to " + t.Name + " by connection " + std::to_string(s.Id) + " refused: " + why);
    return RefusedWrite(t, why);
  }
  const std::int32_t fp = ReadRecordHeader(stored).RecNo;
  HoldAfterStore(t, fp);
  if (hooks && hooks->AfterStore) hooks->AfterStore(*context, fp, sent);
  if (!store_.Commit()) {
    Log("write to " + t.Name + " by connection " + std::to_string(s.Id) +
        " not stored: database: " + store_.LastError());
    store_.Rollback();
    return r;
  }
  TFieldStream out;
  std::string rec = ForReader(s, t, fp, stored);
  if (hooks && hooks->BeforeSend) hooks->BeforeSend(*context, fp, rec);
  out.WriteBlock(rec.data(), static_cast<std::int64_t>(rec.size()));
  if (save) {
    const TTableDef* def = DefOf(t);
    std::string worked;
    const TViewLineHook lineHook = FindViewLineHook(t.Name);
    if (lineHook && lineHook(*NewContext(s, &t), oversiktNr, fp, stored, worked))
      out.WriteText(worked);
    else
      out.WriteText(def ? ViewLine(t, ViewOf(*def, oversiktNr), stored) : std::string());
  }
  r.Result = 1;
  r.Body = out.Bytes();
  return r;
}

TReply TStandInServer::DeleteRecord(TSession& s, const TRegisteredTable& t, TIn& in) {
  const std::int32_t fp = in.I32();
  const std::int32_t kind = in.I32();
  in.U8();  // FlagA
  const std::uint8_t flagB = in.U8();
  in.U8();  // Force
  const std::string note = in.Text();
  TReply r;
  if (!in.ok) return r;
  std::string data;
  if (!LoadRecord(t, fp, data)) return r;
  TStandInRecordHeader h = ReadRecordHeader(data);
  if (!(h.Flags & kFlagActive)) return r;
  const std::int32_t owner = LockOwner(t.No, fp);
  std::string why;
  const bool ownNew = flagB == 1 && s.Created.count({t.No, fp}) > 0;
  if (owner != 0 && owner != s.Id)
    why = "locked by connection " + std::to_string(owner);
  else if (!ownNew)
    why = RecordRefusal(s.Rights, t.Name, TRightsAction::Delete, fp, data);
  if (why.empty()) {
    if (const TRecordHooks* hooks = FindRecordHooks(t.Name); hooks && hooks->Allow) {
      auto context = NewContext(s, &t);
      why = hooks->Allow(*context, TRecordAccess::Delete, fp, data);
    }
  }
  if (why.empty() && t.Name == kUserTableName) {
    TUserRecord u;
    std::memcpy(&u, data.data(), sizeof u);
    if (fp == s.UserFp)
      why = "a user cannot delete himself";
    else if (u.Level > s.Level)
      why = "user with a level above the deleter's";
  }
  if (!why.empty()) {
    Log("delete of " + t.Name + " " + std::to_string(fp) + " by connection " +
        std::to_string(s.Id) + " refused: " + why);
    return r;
  }
  h.Flags = static_cast<std::uint8_t>(h.Flags & ~(kFlagActive | kFlagLocked));
  h.ChangeDate = Today();
  h.ChangedBy.set(Utf8Left(s.UserName, 16));
  WriteRecordHeader(data, h);
  // A record this connection appended for its number and dropped again
  // before any save leaves nothing behind (unless a text was attached to
  // it meanwhile: that keeps its deleted owner).
  const bool remove = ownNew && s.Unsaved.count({t.No, fp}) > 0 &&
                      !(t.TextKey > 0 && store_.TextFp(t.TextKey, fp) > 0);
  // The delete and what follows from it (AfterDelete) in one transaction.
  if (!store_.Begin()) return r;
  bool ok = remove ? store_.RemoveRecord(t.No, fp) : store_.PutRecord(t.No, fp, data);
  if (ok && t.Name == kUserTableName) ok = store_.DeletePassword(fp);
  if (ok && t.Name == kTextTableName && store_.TextFp(h.LinkKey2, h.LinkKey1) == fp)
    ok = store_.DeleteTextFp(h.LinkKey2, h.LinkKey1);
  if (!ok) {
    store_.Rollback();
    return r;
  }
  if (const TRecordHooks* hooks = FindRecordHooks(t.Name); hooks && hooks->AfterDelete)
    hooks->AfterDelete(*NewContext(s, &t), fp, data);
  if (!store_.Commit()) {
    store_.Rollback();
    return r;
  }
  locks_.erase({t.No, fp});
  s.Created.erase({t.No, fp});
  s.Unsaved.erase({t.No, fp});
  Log(t.Name + " " + std::to_string(fp) + (remove ? " removed" : " deleted") + " by " +
      s.UserCode + " (kind " + std::to_string(kind) + (note.empty() ? "" : ", " + note) + ")");
  r.Result = 1;
  return r;
}

std::string TStandInServer::UndeleteRecord(TSession& s, const TRegisteredTable& t,
                                           std::int32_t fp, std::int32_t viewNo,
                                           std::string& line) {
  line.clear();
  std::string data;
  if (fp <= 0 || !LoadRecord(t, fp, data))
    return Lan(s, "¦Posten finnes ikke¦The record does not exist¦Posten finst ikkje¦¦");
  TStandInRecordHeader h = ReadRecordHeader(data);
  if (!(h.Flags & kFlagActive)) {
    // Brought back by whoever may delete it, by the same rules.
    std::string why;
    if (!MayReach(s, t, TRecordAccess::Delete, fp, data, {}, false))
      why = Lan(s, "¦Du har ikke tilgang til å gjenopprette denne posten¦You have no right to "
                   "undelete this record¦Du har ikkje tilgang til å gjenoppretta denne posten¦¦");
    else if (t.Name == kUserTableName &&
             ValueAt<std::int32_t>(data, offsetof(TUserRecord, Level)) > s.Level)
      why = Lan(s, "¦Brukeren har høyere nivå enn deg¦The user has a higher level than "
                   "you¦Brukaren har høgare nivå enn deg¦¦");
    if (!why.empty()) {
      Log("undelete of " + t.Name + " " + std::to_string(fp) + " by connection " +
          std::to_string(s.Id) + " refused");
      return why;
    }
    h.Flags = static_cast<std::uint8_t>(h.Flags | kFlagActive);
    h.ChangeDate = Today();
    h.ChangedBy.set(Utf8Left(s.UserName, 16));
    WriteRecordHeader(data, h);
    if (!store_.Begin()) return Lan(s, "¦Posten ble ikke lagret¦The record was not stored¦Posten vart ikkje lagra¦¦");
    if (!store_.PutRecord(t.No, fp, data) || !store_.Commit()) {
      store_.Rollback();
      return Lan(s, "¦Posten ble ikke lagret¦The record was not stored¦Posten vart ikkje lagra¦¦");
    }
    Log(t.Name + " " + std::to_string(fp) + " undeleted by " + s.UserCode);
  }
  // Its line in the list it was chosen from.
  std::string worked;
  const TViewLineHook lineHook = FindViewLineHook(t.Name);
  if (lineHook && lineHook(*NewContext(s, &t), viewNo, fp, data, worked))
    line = worked;
  else if (const TTableDef* def = DefOf(t))
    line = ViewLine(t, ViewOf(*def, viewNo), data);
  return {};
}

TReply TStandInServer::UnlockRecord(TSession& s, const TRegisteredTable& t, TIn& in) {
  const std::int32_t fp = in.I32();
  TReply r;
  if (!in.ok) return r;
  const std::int32_t owner = LockOwner(t.No, fp);
  if (owner == 0) return r;
  if (owner != s.Id) {
    if (s.Level < UserLevelDelete) {
      Log("unlock of " + t.Name + " " + std::to_string(fp) + " held by connection " +
          std::to_string(owner) + " refused to connection " + std::to_string(s.Id));
      return r;
    }
    Log(s.UserCode + " released the lock of connection " + std::to_string(owner) + " on " +
        t.Name + " " + std::to_string(fp));
  }
  locks_.erase({t.No, fp});
  r.Result = 1;
  return r;
}

TReply TStandInServer::CheckDelete(TSession& s, const TRegisteredTable& t, TIn& in) {
  const std::int32_t fp = in.I32();
  in.Text();
  TReply r;
  if (!in.ok) return r;
  std::string message;
  std::uint8_t may = 0;
  std::string data;
  const std::int32_t owner = LockOwner(t.No, fp);
  if (!LoadRecord(t, fp, data) || !(ReadRecordHeader(data).Flags & kFlagActive)) {
    message = Lan(s, "¦Posten finnes ikke¦The record does not exist¦Posten finst ikkje¦¦");
  } else if (owner != 0 && owner != s.Id) {
    message = Lan(s, "¦Posten er låst av en annen bruker¦The record is locked by another "
                     "user¦Posten er låst av ein annan brukar¦¦");
  } else if (s.Level < UserLevelDelete && s.Created.count({t.No, fp}) == 0 &&
             !MayReach(s, t, TRecordAccess::Delete, fp, data, {}, false)) {
    // (A table whose rule lets a lower level delete, as the archive's
    // publish level, answers by its rule.)
    message = Lan(s, "¦Du må ha nivå 5 for å slette data¦You need level 5 to delete data¦Du må "
                     "ha nivå 5 for å sletta data¦¦");
  } else if (s.Created.count({t.No, fp}) == 0 &&
             !MayReach(s, t, TRecordAccess::Delete, fp, data, {}, false)) {
    message = Lan(s, "¦Du har ikke tilgang til å slette denne posten¦You have no right to delete "
                     "this record¦Du har ikkje tilgang til å sletta denne posten¦¦");
  } else if (t.Name == kUserTableName && fp == s.UserFp) {
    message = Lan(s, "¦Du kan ikke slette deg selv¦You cannot delete yourself¦Du kan ikkje "
                     "sletta deg sjølv¦¦");
  } else if (t.Name == kUserTableName &&
             ValueAt<std::int32_t>(data, offsetof(TUserRecord, Level)) > s.Level) {
    message = Lan(s, "¦Brukeren har høyere nivå enn deg¦The user has a higher level than "
                     "you¦Brukaren har høgare nivå enn deg¦¦");
  } else {
    may = 1;
  }
  // What the table's rules say of a record that may go (a document still
  // linked to owners): the user is asked with it.
  std::uint8_t flag = 0;
  if (may == 1)
    if (const TRecordHooks* hooks = FindRecordHooks(t.Name); hooks && hooks->CheckDelete) {
      message = hooks->CheckDelete(*NewContext(s, &t), fp, data);
      flag = message.empty() ? 0 : 1;
    }
  TFieldStream out;
  out.WriteText(message);
  out.WriteByte(flag);
  out.WriteByte(may);
  r.Result = 1;
  r.Body = out.Bytes();
  return r;
}

TReply TStandInServer::SysRecId(TSession& s, const TRegisteredTable& t, TIn& in) {
  const std::int32_t fp = in.I32();
  TReply r;
  std::string data;
  if (!in.ok || !LoadRecord(t, fp, data) || !SessionMayRead(s, t, fp, data)) return r;
  const TStandInRecordHeader h = ReadRecordHeader(data);
  TFieldStream out;
  out.WriteInt32(h.SysId);
  out.WriteInt32(h.RecId);
  r.Result = 1;
  r.Body = out.Bytes();
  return r;
}

TReply TStandInServer::IsLocked(TSession&, const TRegisteredTable& t, TIn& in) {
  const std::int32_t fp = in.I32();
  TReply r;
  if (!in.ok) return r;
  TFieldStream out;
  out.WriteByte(LockOwner(t.No, fp) != 0 ? 1 : 0);
  r.Result = 1;
  r.Body = out.Bytes();
  return r;
}

// ---------------------------------------------------------------------------
// Attached texts

TReply TStandInServer::HasText(TSession& s, TIn& in) {
  const std::int16_t key = in.I16();
  const std::int32_t fp = in.I32();
  TReply r;
  if (!in.ok || !s.LoggedIn) return r;
  std::int32_t textFp = key > 0 && fp > 0 ? store_.TextFp(key, fp) : 0;
  const TRegisteredTable* tt = TableOf(TableNoOf(kTextTableName));
  std::string data;
  if (textFp > 0 && (!tt || !LoadRecord(*tt, textFp, data) ||
                     !(ReadRecordHeader(data).Flags & kFlagActive)))
    textFp = 0;
  TFieldStream out;
  out.WriteInt32(textFp);
  r.Result = textFp > 0 ? 1 : 0;
  r.Body = out.Bytes();
  return r;
}

TReply TStandInServer::ReadText(TSession& s, TIn& in) {
  const std::int16_t key = in.I16();
  const std::int32_t fp = in.I32();
  const std::int16_t mode = in.I16();
  TReply r;
  const TRegisteredTable* tt = TableOf(TableNoOf(kTextTableName));
  if (!in.ok || !s.LoggedIn || !tt || key <= 0 || fp <= 0) return r;
  // The text of a record goes to those who may read the record; its lock
  // to those who may write the record (as the text's write asks).
  bool mayLock = true;
  for (const auto& x : tables_) {
    std::string owner;
    if (x.TextKey > 0 && x.TextKey == key && LoadRecord(x, fp, owner)) {
      if (!MayReach(s, x, TRecordAccess::Read, fp, owner)) return r;
      if (mode == 1 && !MayReach(s, x, TRecordAccess::Write, fp, owner, owner, false))
        mayLock = false;
    }
  }
  const std::int32_t textFp = store_.TextFp(key, fp);
  std::string data;
  if (textFp > 0 && LoadRecord(*tt, textFp, data) &&
      (ReadRecordHeader(data).Flags & kFlagActive)) {
    if (mode == 1 && mayLock && LockOwner(tt->No, textFp) == 0)
      locks_[{tt->No, textFp}] = s.Id;
    r.Body = ForReader(s, *tt, textFp, std::move(data));
  } else {
    // No text yet: an empty text record that names its owner, for the
    // write that creates it.
    std::string rec(static_cast<std::size_t>(tt->RecordSize), '\0');
    TStandInRecordHeader h = ReadRecordHeader(rec);
    h.Flags = kFlagActive;
    h.LinkKey1 = fp;
    h.LinkKey2 = key;
    WriteRecordHeader(rec, h);
    r.Body = std::move(rec);
  }
  r.Result = 1;
  return r;
}

TReply TStandInServer::WriteText(TSession& s, TIn& in) {
  std::string block = in.Rest();
  TReply r;
  const TRegisteredTable* tt = TableOf(TableNoOf(kTextTableName));
  if (!in.ok || !s.LoggedIn || !tt || block.size() < kStandInHeaderSize) return r;
  TStandInRecordHeader h = ReadRecordHeader(block);
  std::string text = block.substr(offsetof(TTextRecord, Text));
  text = text.substr(0, text.find('\0'));
  if (text.size() > kMaxTextBytes) text.resize(kMaxTextBytes);

  std::int32_t ownerFp = h.LinkKey1, key = h.LinkKey2;
  std::int32_t textFp = 0;
  std::string old;
  if (h.RecNo > 0) {
    if (!LoadRecord(*tt, h.RecNo, old)) return r;
    const TStandInRecordHeader was = ReadRecordHeader(old);
    ownerFp = was.LinkKey1;
    key = was.LinkKey2;
    textFp = h.RecNo;
  }
  // The owner: a record of the table whose text key this is.
  const TRegisteredTable* ownerTable = nullptr;
  for (const auto& x : tables_)
    if (x.TextKey > 0 && x.TextKey == key) ownerTable = &x;
  std::string owner;
  if (!ownerTable || !LoadRecord(*ownerTable, ownerFp, owner)) {
    Log("text for table key " + std::to_string(key) + " record " + std::to_string(ownerFp) +
        " refused: no such record");
    return r;
  }
  // The text of a record is written by those who may write the record.
  if (!MayReach(s, *ownerTable, TRecordAccess::Write, ownerFp, owner, owner)) return r;
  if (textFp == 0) textFp = store_.TextFp(key, ownerFp);
  if (textFp > 0 && old.empty() && !LoadRecord(*tt, textFp, old)) textFp = 0;
  const std::int32_t lockOwner = textFp > 0 ? LockOwner(tt->No, textFp) : 0;
  if (lockOwner != 0 && lockOwner != s.Id) {
    Log("text " + std::to_string(textFp) + " is locked by connection " + std::to_string(lockOwner));
    return r;
  }

  TStandInRecordHeader out = ReadRecordHeader(old);
  if (text.empty()) {
    // An empty text deletes the text.
    if (textFp > 0 && (out.Flags & kFlagActive)) {
      out.Flags = 0;
      out.ChangeDate = Today();
      out.ChangedBy.set(Utf8Left(s.UserName, 16));
      WriteRecordHeader(old, out);
      if (!store_.Begin()) return r;
      if (!store_.PutRecord(tt->No, textFp, old) || !store_.DeleteTextFp(key, ownerFp) ||
          !store_.Commit()) {
        store_.Rollback();
        return r;
      }
    } else {
      out = h;
      out.RecNo = 0;
    }
  } else {
    const bool isNew = textFp == 0;
    if (isNew) textFp = store_.MaxFp(tt->No) + 1;
    if (isNew || old.empty()) {
      out = TStandInRecordHeader{};
      std::memset(&out, 0, sizeof out);
      out.RecId = textFp;
      out.SysId = systemId_;
    }
    out.Flags = kFlagActive;
    out.UserCtl = h.UserCtl;
    out.RecNo = textFp;
    out.LinkKey1 = ownerFp;
    out.LinkKey2 = key;
    out.ChangeDate = Today();
    out.ChangedBy.set(Utf8Left(s.UserName, 16));
    std::string rec(static_cast<std::size_t>(tt->RecordSize), '\0');
    WriteRecordHeader(rec, out);
    std::memcpy(rec.data() + offsetof(TTextRecord, Text), text.data(), text.size());
    if (!store_.Begin()) return r;
    if (!store_.PutRecord(tt->No, textFp, rec) || !store_.SetTextFp(key, ownerFp, textFp) ||
        !store_.Commit()) {
      store_.Rollback();
      return r;
    }
  }
  if (textFp > 0 && lockOwner == s.Id) locks_.erase({tt->No, textFp});
  TFieldStream reply;
  reply.WriteBlock(&out, static_cast<std::int64_t>(sizeof out));
  r.Result = 1;
  r.Body = reply.Bytes();
  return r;
}

// ---------------------------------------------------------------------------
// Lists

const TViewDef& TStandInServer::ViewOf(const TTableDef& def, std::int32_t oversiktNr) const {
  // A view with a number of its own answers that number; the others are
  // counted by their place.
  for (const auto& v : def.Views)
    if (v.Number != 0 && v.Number == oversiktNr) return v;
  std::int32_t place = 0;
  const TViewDef* first = nullptr;
  for (const auto& v : def.Views) {
    if (v.Number != 0) continue;
    if (!first) first = &v;
    if (++place == oversiktNr) return v;
  }
  return first ? *first : def.Views.front();
}

std::string TStandInServer::ViewHeader(const TViewDef& view) const {
  std::string header;
  for (const auto& f : view.Fields) {
    if (!header.empty()) header += "\r\n";
    if (f.Source == 'X') {
      header += "T";
      continue;
    }
    char digits[8];
    if (f.Editable) header += 'C';
    header += f.Type;
    header += f.Format;
    if (f.Format == 'F') {
      std::snprintf(digits, sizeof digits, "%02d", std::clamp(f.Width, 0, 99));
    } else {
      std::snprintf(digits, sizeof digits, "%02d%02d", std::clamp(f.MinWidth, 0, 99),
                    std::clamp(f.Width, 0, 99));
    }
    header += digits;
    header += f.Title;
  }
  return header;
}

std::string TStandInServer::ViewLine(const TRegisteredTable& t, const TViewDef& view,
                                     std::string_view record) {
  TLineBuilder builder(view, static_cast<std::int32_t>(record.size()), [&](std::int32_t fp) {
    return t.TextKey > 0 && store_.TextFp(t.TextKey, fp) > 0;
  });
  return Cp1252ToUtf8(builder.Build(record));
}

void TStandInServer::WriteLine(TFieldStream& out, const std::string& text, std::int32_t fp) {
  out.WriteText(text);
  out.WriteInt32(fp);
  out.WriteInt16(0);
  out.WriteInt32(0);
}

// The words a list's lines must hold: every part of the filter text between
// bars (a search, view type 3, names its field in the first part).
namespace {

std::vector<std::string> ListFilterWords(const std::string& filter, std::int16_t viewType) {
  std::vector<std::string> words;
  std::string rest = filter;
  bool skip = viewType == ListView::Search && rest.find('|') != std::string::npos;
  while (true) {
    const std::size_t bar = rest.find('|');
    std::string part = TrimText(rest.substr(0, bar));
    if (!skip && !part.empty()) words.push_back(UpperText(part));
    skip = false;
    if (bar == std::string::npos) break;
    rest = rest.substr(bar + 1);
  }
  return words;
}

}  // namespace

// What a walk over a table's records keeps of each record, and how it
// makes the record's line.
struct TStandInServer::TListWalk {
  explicit TListWalk(const TListRequest& ask) : Ask(ask) {}
  const TListRequest& Ask;
  std::vector<std::string> Words;
  bool CodeList = false;
  bool UserLogPeriod = false;
  bool MessagePeriod = false;
  TListPredicate Predicate;
  bool OwnOnly = false;
  const TRecordHooks* Hooks = nullptr;
  TFunctionContext* Context = nullptr;
  TListNarrowing Narrowing;
  TLineBuilder* Builder = nullptr;

  // The period lists of the login log and of the message log: the logins
  // from the first day (L1) to the last (L2) of one user (L3, 0 for all),
  // the messages sent from L1 to L2.
  bool InPeriod(std::string_view data) const {
    if (UserLogPeriod) return UserLogInPeriod(data, Ask.L1, Ask.L2, Ask.L3);
    if (MessagePeriod) {
      double sent = 0;
      constexpr std::size_t kSentAt = offsetof(TMeldingRecord, SentAt);
      if (data.size() >= kSentAt + sizeof sent)
        std::memcpy(&sent, data.data() + kSentAt, sizeof sent);
      const auto day = static_cast<std::int32_t>(std::floor(sent));
      return !((Ask.L1 > 0 && day < Ask.L1) || (Ask.L2 > 0 && day > Ask.L2));
    }
    return true;
  }
};

// A list a module works out itself (a summary over other tables): for the
// logins that may list the whole table, and for those that list only their
// own records when the builder keeps to the login's own member. True when
// the reply is made.
bool TStandInServer::AnswerBuiltList(TSession& s, const TRegisteredTable& t,
                                     const TListRequest& ask, TReply& r) {
  TListReach reach = TListReach::Office;
  const TListBuilder build = FindListBuilder(t.Name, ask.ViewType, &reach);
  const bool builtForLogin =
      OfficeRuleAllows(s.Rights, t.Name, TRightsAction::List) ||
      (reach == TListReach::OwnRecords && TableRefusal(s.Rights, t.Name, TRightsAction::List).empty());
  if (!build || !builtForLogin) return false;
  TListRequest request = ask;
  TBuiltList built;
  // The reply begins with the header of the builder's columns; lines
  // added through the list's sink follow at once, the lines it keeps
  // after them.
  std::string body;
  bool headed = false;
  std::string text;
  auto writeHead = [&](const TBuiltList& list) {
    if (headed) return;
    TViewDef builtView;
    builtView.Fields = list.Columns;
    TReplyStream head;
    head.WriteText("00");
    head.WriteText(ViewHeader(builtView));
    body = head.Take();
    headed = true;
  };
  auto append = [&](const TBuiltList& list, const TBuiltListLine& line) {
    writeHead(list);
    text.clear();
    for (std::size_t i = 0; i < line.Cells.size(); ++i) {
      if (i > 0) text += '\r';
      text += Utf8ToCp1252(line.Cells[i]);
    }
    AppendWireLine(body, text, line.Fp, line.Flags, line.Tag);
  };
  built.Sink = append;
  if (!build(*NewListContext(s, &t, ask.ViewType), request, built)) return false;
  writeHead(built);
  for (const auto& line : built.Lines) append(built, line);
  r.Result = 1;
  r.Body = std::move(body);
  return true;
}

// The kept reply of the same list, when it is still current.
bool TStandInServer::AnswerKeptList(const TListCacheEntry& key, TReply& r) {
  std::lock_guard<std::mutex> g(listCacheMutex_);
  for (auto& e : listCache_) {
    if (e.Table == key.Table && e.View == key.View && e.Mask == key.Mask && e.Stamp == key.Stamp &&
        e.Format == key.Format) {
      e.LastUse = ++listCacheUses_;
      r.Result = 1;
      r.Shared = e.Body;
      return true;
    }
  }
  return false;
}

// Walks the table's records (or those the narrowing names) and appends the
// line of each record the list keeps to the body. The walk pauses when
// other requests wait (and goes on after them from the record where it
// stopped; Paused tells); a body past the reply limit ends it.
TStandInServer::TListWalkEnd TStandInServer::WalkList(TSession& s, const TRegisteredTable& t,
                                                      const TListWalk& w, std::string& body,
                                                      bool& paused) {
  // Each record's line is made in the builder's buffer and appended to the
  // body; no record is copied. Once some records have been seen, the body
  // is reserved at the size they promise for the whole table (address space
  // only), so that a long list is not copied again and again as it grows.
  const std::size_t front = body.size();
  // (A narrowed list reads the records its index names: as many as the
  // index counts.)
  std::int64_t promised = -1;
  if (w.Narrowing.Set) promised = store_.CountRecordsWhere(t.No, w.Narrowing.Field, w.Narrowing.Range);
  if (promised < 0) promised = std::max(store_.MaxFp(t.No), 0);
  const auto records = static_cast<std::size_t>(promised);
  std::size_t seen = 0;
  std::int32_t after = 0;
  bool interrupted = true, tooLong = false;
  const auto maxBody = static_cast<std::size_t>(limits_.MaxReplyBytes);
  const std::int32_t recMask = w.Ask.RecMask;
  auto visit = [&](std::int32_t fp, std::string_view data) {
    if ((seen & 63) == 63 && YieldDue()) {
      interrupted = true;
      return false;
    }
    after = fp;
    if (options_.WalkProbe) options_.WalkProbe(t.No, fp);
    if (body.size() > maxBody) {
      tooLong = true;
      return false;
    }
    if (++seen == 256 && records > seen) {
      const std::size_t more = std::min<std::size_t>(
          (body.size() - front) / seen * (records - seen) * 9 / 8, kMaxMessageSize);
      try {
        body.reserve(body.size() + more);
      } catch (const std::exception&) {
        // Only a guess: without it the body grows as it goes.
      }
    }
    const bool active = !data.empty() && (static_cast<std::uint8_t>(data[0]) & kFlagActive);
    if (!((active && (recMask & 1)) || (!active && (recMask & 2)))) return true;
    if (w.CodeList && !StandInCodeListMatches(data, w.Ask.Filter)) return true;
    if (!w.InPeriod(data)) return true;
    if (w.Predicate && !w.Predicate(fp, data)) return true;
    if (w.OwnOnly && !RecordRefusal(s.Rights, t.Name, TRightsAction::List, fp, data).empty())
      return true;
    if (w.Hooks && w.Hooks->Allow &&
        !w.Hooks->Allow(*w.Context, TRecordAccess::Read, fp, data).empty())
      return true;
    const std::string& line = w.Builder->Build(data);
    if (!w.CodeList && !w.Words.empty()) {
      const std::string upper = UpperText(Cp1252ToUtf8(line));
      for (const auto& word : w.Words)
        if (upper.find(word) == std::string::npos) return true;
    }
    AppendWireLine(body, line, fp);
    return true;
  };
  while (interrupted) {
    interrupted = false;
    if (w.Narrowing.Set)
      store_.ForEachRecordWhere(t.No, w.Narrowing.Field, w.Narrowing.Range, visit, after);
    else
      store_.ForEachRecordAfter(t.No, after, visit);
    if (interrupted && YieldToWaiting()) {
      paused = true;
      // Logged out meanwhile: the list is not finished.
      if (!s.LoggedIn) return TListWalkEnd::LoggedOut;
    } else if (interrupted) {
      ++seen;  // not paused: the walk goes on at once
    }
  }
  if (tooLong || body.size() > maxBody) return TListWalkEnd::TooLong;
  return TListWalkEnd::Done;
}

// Keeps a finished list for the next request, when it is small enough, and
// answers it: the oldest entries give way to stay within the budget, and an
// entry of the same list is replaced.
void TStandInServer::KeepList(const TListCacheEntry& key, std::string body, TReply& r) {
  if (body.size() > kListCacheBytes) {
    r.Body = std::move(body);
    return;
  }
  auto shared = std::make_shared<const TSharedReplyBody>(std::move(body));
  std::lock_guard<std::mutex> g(listCacheMutex_);
  // A reader beside this one may have kept the same list from a newer
  // snapshot meanwhile: the newer one stays.
  for (const auto& e : listCache_) {
    if (e.Table == key.Table && e.View == key.View && e.Mask == key.Mask &&
        e.Format == key.Format && e.Stamp.Own > key.Stamp.Own) {
      r.Shared = std::move(shared);
      return;
    }
  }
  std::erase_if(listCache_, [&](const TListCacheEntry& e) {
    return e.Table == key.Table && e.View == key.View && e.Mask == key.Mask;
  });
  std::size_t held = shared->Bytes().size();
  for (const auto& e : listCache_) held += e.Body->Bytes().size();
  while (held > kListCacheBytes && !listCache_.empty()) {
    auto oldest = std::min_element(listCache_.begin(), listCache_.end(),
                                   [](const TListCacheEntry& a, const TListCacheEntry& b) {
                                     return a.LastUse < b.LastUse;
                                   });
    held -= oldest->Body->Bytes().size();
    listCache_.erase(oldest);
  }
  TListCacheEntry e = key;
  e.Body = shared;
  e.LastUse = ++listCacheUses_;
  listCache_.push_back(std::move(e));
  r.Shared = std::move(shared);
}

TReply TStandInServer::List(TSession& s, const TRegisteredTable& t, TIn& in) {
  TListRequest ask;
  ask.ViewType = in.I16();
  ask.ViewNo = in.I16();
  ask.RecMask = in.I32();
  ask.L1 = in.I32();
  ask.L2 = in.I32();
  ask.L3 = in.I32();
  ask.Filter = in.Text();
  const std::int16_t viewType = ask.ViewType;
  TReply r;
  const TTableDef* def = DefOf(t);
  if (!in.ok || !def) {
    r.Body = EmptyList();
    return r;
  }
  if (ask.RecMask == 0) ask.RecMask = 1;
  TListWalk w(ask);
  w.Words = ListFilterWords(ask.Filter, viewType);
  // The code lists of the code table (the lookups and the code lists of the
  // link) name their category, master category and master code in the
  // filter instead of words to search for.
  w.CodeList =
      t.Name == "FK" && (viewType == ListView::Lookup || viewType == FKView::LinkCodeListType);
  w.UserLogPeriod = viewType == UserLogView::PeriodType && t.Name == "UserLog";
  w.MessagePeriod = viewType == MeldingView::PeriodType && t.Name == "Melding";
  // A list a module works out itself; the logins it is not made for get
  // the lines of their own records.
  if (AnswerBuiltList(s, t, ask, r)) return r;
  const TViewDef& view = ViewOf(*def, ask.ViewNo);
  // The module's own filter of this list, and its rule on who may see which
  // records.
  w.Hooks = FindRecordHooks(t.Name);
  const TListFilter listFilter = FindListFilter(t.Name, viewType);
  std::unique_ptr<TFunctionContext> context;
  if (listFilter)
    context = NewListContext(s, &t, viewType);
  else if (w.Hooks)
    context = NewContext(s, &t);
  w.Context = context.get();
  if (listFilter) {
    // The indexed values every line holds, when the filter names them:
    // only those records are read.
    TListRequest request = ask;
    w.Predicate = listFilter(*context, request);
    w.Narrowing = request.Narrowing;
    w.Words.clear();
  }
  // Records an outside login reaches one by one (its own): the rights
  // table decides each line.
  w.OwnOnly = !OfficeRuleAllows(s.Rights, t.Name, TRightsAction::List);
  const bool guarded = (w.Hooks && w.Hooks->Allow) || w.OwnOnly;
  // A list of whole records (no words to search for, not a code list) is
  // kept once built and answered again as it is while nothing it was made
  // from has changed: the table's records, the attached texts when the view
  // marks them, and the system formats of its number and date cells.
  const bool marksTexts =
      t.TextKey > 0 && std::any_of(view.Fields.begin(), view.Fields.end(),
                                   [](const TViewField& f) { return f.Source == 'X'; });
  TListCacheEntry key;
  key.Table = t.No;
  key.View = static_cast<std::size_t>(&view - def->Views.data());
  key.Mask = ask.RecMask & 3;
  bool keep = w.Words.empty() && !w.CodeList && !w.UserLogPeriod && !w.MessagePeriod &&
              !listFilter && !guarded && store_.ChangeStamp(t.No, marksTexts, key.Stamp);
  if (keep) key.Format = FormatKey();
  if (keep && AnswerKeptList(key, r)) return r;
  TReplyStream out;
  out.WriteText("00");
  out.WriteText(ViewHeader(view));
  if (std::count_if(def->Views.begin(), def->Views.end(),
                    [](const TViewDef& v) { return v.Number == 0; }) > 1)
    for (const auto& v : def->Views)
      if (v.Number == 0) WriteLine(out, v.Name, -1);
  // The attached-text mark: the owners that have a text, looked up once.
  std::vector<std::int32_t> textOwners;
  if (t.TextKey > 0 &&
      std::any_of(view.Fields.begin(), view.Fields.end(), [](const TViewField& f) { return f.Source == 'X'; }))
    textOwners = store_.TextOwnerFps(t.TextKey);
  TLineBuilder builder(view, t.RecordSize, [&](std::int32_t fp) {
    return std::binary_search(textOwners.begin(), textOwners.end(), fp);
  });
  w.Builder = &builder;
  std::string body = out.Take();
  bool paused = false;
  switch (WalkList(s, t, w, body, paused)) {
    case TListWalkEnd::LoggedOut:
      r.Body = EmptyList();
      return r;
    case TListWalkEnd::TooLong:
      Log("list of " + t.Name + " for connection " + std::to_string(s.Id) +
          " refused: its reply is above the limit of " + std::to_string(limits_.MaxReplyBytes) +
          " bytes");
      r.Body = EmptyList();
      return r;
    case TListWalkEnd::Done:
      break;
  }
  // A list built in pieces is kept only when nothing it was made from
  // changed in between.
  if (keep && paused) {
    TStoreStamp now;
    keep = store_.ChangeStamp(t.No, marksTexts, now) && now == key.Stamp;
  }
  r.Result = 1;
  if (keep)
    KeepList(key, std::move(body), r);
  else
    r.Body = std::move(body);
  return r;
}

void TStandInServer::ClearListCache() {
  std::lock_guard<std::mutex> g(listCacheMutex_);
  listCache_.clear();
}

TReply TStandInServer::ViewHeaderRequest(TSession&, const TRegisteredTable& t, TIn& in) {
  const std::int16_t nr = in.I16();
  TReply r;
  const TTableDef* def = DefOf(t);
  if (!in.ok || !def) return r;
  TFieldStream out;
  out.WriteText(ViewHeader(ViewOf(*def, nr)));
  r.Result = 1;
  r.Body = out.Bytes();
  return r;
}

TReply TStandInServer::ViewLineRequest(TSession& s, const TRegisteredTable& t, TIn& in) {
  const std::int16_t nr = in.I16();
  const std::int32_t fp = in.I32();
  TReply r;
  const TTableDef* def = DefOf(t);
  if (!in.ok || !def) return r;
  std::string data;
  TFieldStream out;
  if (LoadRecord(t, fp, data) && SessionMayRead(s, t, fp, data)) {
    // A view whose lines the table's module works out answers through it.
    std::string worked;
    const TViewLineHook lineHook = FindViewLineHook(t.Name);
    if (lineHook && lineHook(*NewContext(s, &t), nr, fp, data, worked)) {
      out.WriteText(worked);
    } else {
      TLineBuilder builder(ViewOf(*def, nr), t.RecordSize, [&](std::int32_t owner) {
        return t.TextKey > 0 && store_.TextFp(t.TextKey, owner) > 0;
      });
      out.WriteTextBytes(builder.Build(data));
    }
    r.Result = 1;
  } else {
    out.WriteText("");
  }
  r.Body = out.Bytes();
  return r;
}

TReply TStandInServer::RefreshLines(TSession& s, const TRegisteredTable& t, TIn& in) {
  const std::int16_t nr = in.I16();
  TReply r;
  const TTableDef* def = DefOf(t);
  if (!in.ok || !def) {
    r.Body = EmptyList();
    return r;
  }
  // No more record numbers than the table has records (however few it has,
  // a short list is always answered), and never more than the limit.
  const std::int64_t count = in.s.Remaining() / 4;
  const std::int64_t allowed =
      std::min<std::int64_t>(limits_.MaxRequestRecords,
                             std::max<std::int64_t>(store_.MaxFp(t.No), kFewRecordNumbers));
  if (count > allowed) {
    Log("line refresh of " + t.Name + " for connection " + std::to_string(s.Id) + " refused: " +
        std::to_string(count) + " record numbers, at most " + std::to_string(allowed));
    r.Body = EmptyList();
    return r;
  }
  const TViewDef& view = ViewOf(*def, nr);
  TReplyStream out;
  out.WriteText("00");
  out.WriteText(ViewHeader(view));
  TLineBuilder builder(view, t.RecordSize, [&](std::int32_t owner) {
    return t.TextKey > 0 && store_.TextFp(t.TextKey, owner) > 0;
  });
  std::int32_t fp = 0;
  std::string data;
  std::int64_t done = 0;
  while (in.s.ReadInt32(fp)) {
    // Other requests that wait go first now and then; each line is read
    // on its own, so nothing is held over the pause.
    if ((++done & 63) == 0 && YieldToWaiting() && !s.LoggedIn) {
      r.Body = EmptyList();
      return r;
    }
    // Records that are gone have no line (a line with fp -1 would be taken
    // for the name of a view).
    if (fp > 0 && store_.GetRecord(t.No, fp, data) && SessionMayRead(s, t, fp, data))
      WriteWireLine(out, builder.Build(data), fp);
    if (out.Size() > limits_.MaxReplyBytes) {
      Log("line refresh of " + t.Name + " for connection " + std::to_string(s.Id) +
          " refused: its reply is above the limit of " + std::to_string(limits_.MaxReplyBytes) +
          " bytes");
      r.Body = EmptyList();
      return r;
    }
  }
  r.Result = 1;
  r.Body = out.Take();
  return r;
}
