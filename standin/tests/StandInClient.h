#pragma once
// A small client of the stand-in server for its tests: one connection,
// requests built and replies read with the client's own frame and field
// code (TNetStream, TFieldStream).

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <algorithm>
#include <vector>

#include "foundation/net/FieldStream.h"
#include "foundation/net/MySockets.h"
#include "records/shell/UserRecord.h"
#include "standin/RecordHeader.h"

class TStandInTestClient {
 public:
  explicit TStandInTestClient(std::uint16_t port)
      : socket_("127.0.0.1", port), stream_(socket_, 10000) {
    socket_.Open();
    stream_.HeaderWaitMs = 10000;
  }

  // How long a reply may take to begin (a long list on a loaded machine).
  void SetReplyWaitMs(std::int64_t Ms) {
    stream_.HeaderWaitMs = Ms;
    stream_.TimeoutMs = std::max<std::int64_t>(stream_.TimeoutMs, Ms);
  }

  bool Connected() const { return socket_.Connected(); }
  int Handle() const { return socket_.Handle(); }

  // Sends a request whose body Body writes; true when a reply came. The
  // reply body is then read through Reply(), the result in Result.
  bool Request(std::int32_t command, std::int32_t table,
               const std::function<void(TFieldStream&)>& body, bool compressed = false,
               std::int32_t param = 0) {
    reply_ = std::make_unique<TNetStream>(command, false);
    reply_->Header.Table = table;
    reply_->Header.Param = param;
    reply_->Header.Compressed = compressed ? 1 : 0;
    if (body) body(*reply_);
    Result = 0;
    return reply_->Send(stream_) && reply_->Receive(stream_, Result);
  }
  TNetStream& Reply() { return *reply_; }
  std::int32_t Result = 0;

  // Login (request 1); the reply's texts and user record are kept.
  bool Login(const std::string& user, const std::string& password, std::int16_t lang = 2,
             const std::string& clientText = "Login|test", const std::string& version = "3.702") {
    if (!Request(1, 0, [&](TFieldStream& s) {
          s.WriteText(user);
          s.WriteText(password);
          s.WriteInt16(lang);
          s.WriteText(clientText);
          s.WriteText(version);
          s.WriteInt32(1);
          s.WriteDouble(1.0 / 24);
        }, true))
      return false;
    std::string skip;
    std::int16_t l = 0;
    Message.clear();
    SystemMessage.clear();
    HasUser = false;
    auto& r = Reply();
    r.ReadText(skip);
    r.ReadInt16(l);
    r.ReadText(skip);
    r.ReadText(Message);
    r.ReadText(SystemMessage);
    HasUser = r.ReadBlock(&User, sizeof User);
    return Result > 0;
  }
  std::string Message, SystemMessage;
  TUserRecord User{};
  bool HasUser = false;

  // Binds names (request 2); the reply's lines.
  std::vector<std::string> Bind(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& n : names) text += n + "\r\n";
    std::vector<std::string> lines;
    if (!Request(2, 0, [&](TFieldStream& s) { s.WriteText(text); })) return lines;
    std::string reply;
    Reply().ReadText(reply);
    std::size_t start = 0;
    while (start < reply.size()) {
      std::size_t end = reply.find("\r\n", start);
      if (end == std::string::npos) end = reply.size();
      lines.push_back(reply.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }
  std::int32_t TableNo(const std::string& name) {
    auto lines = Bind({name});
    return lines.empty() ? 0 : std::stoi(lines[0]);
  }

  // Writes a record (request 11); the stored record comes back into Record.
  bool Write(std::int32_t table, std::string& record, std::uint8_t mode) {
    if (!Request(11, table, [&](TFieldStream& s) {
          s.WriteByte(mode);
          s.WriteInt32(3);
          s.WriteBlock(record.data(), static_cast<std::int64_t>(record.size()));
        }) ||
        Result < 1)
      return false;
    return Reply().ReadBlock(record.data(), static_cast<std::int64_t>(record.size()));
  }
  // Reads a record (request 4).
  bool Read(std::int32_t table, std::int32_t fp, std::int16_t mode, std::string& record,
            std::int32_t size) {
    record.assign(static_cast<std::size_t>(size), '\0');
    if (!Request(4, table, [&](TFieldStream& s) {
          s.WriteInt32(fp);
          s.WriteInt32(size);
          s.WriteInt16(mode);
        }) ||
        Result <= 0)
      return false;
    return Reply().ReadBlock(record.data(), size);
  }

  // A query (request 55).
  struct TQuery {
    std::int32_t I1 = 0, I2 = 0, I3 = 0;
    std::string S1, S2, S3;
  };
  bool Query(std::int32_t table, std::int16_t type, TQuery& q) {
    if (!Request(55, table, [&](TFieldStream& s) {
          s.WriteInt16(type);
          s.WriteInt32(q.I1);
          s.WriteInt32(q.I2);
          s.WriteInt32(q.I3);
          s.WriteText(q.S1);
          s.WriteText(q.S2);
          s.WriteText(q.S3);
        }))
      return false;
    auto& r = Reply();
    return r.ReadInt32(q.I1) && r.ReadInt32(q.I2) && r.ReadInt32(q.I3) && r.ReadText(q.S1) &&
           r.ReadText(q.S2) && r.ReadText(q.S3);
  }

  // A buffer query (request 59): a function with two numbers, a text and a
  // block; the numbers, the text and the block as they came back.
  struct TBufferQuery {
    std::int32_t I1 = 0, I2 = 0;
    std::string Text, Buffer;
  };
  bool BufferQuery(std::int32_t table, std::int16_t type, TBufferQuery& q) {
    if (!Request(59, table, [&](TFieldStream& s) {
          s.WriteInt16(type);
          s.WriteInt32(q.I1);
          s.WriteInt32(q.I2);
          s.WriteText(q.Text);
          s.WriteInt32(static_cast<std::int32_t>(q.Buffer.size()));
          s.WriteBlock(q.Buffer.data(), static_cast<std::int64_t>(q.Buffer.size()));
        }))
      return false;
    auto& r = Reply();
    std::int32_t size = 0;
    if (!(r.ReadInt32(q.I1) && r.ReadInt32(q.I2) && r.ReadText(q.Text) && r.ReadInt32(size)) ||
        size < 0)
      return false;
    q.Buffer.assign(static_cast<std::size_t>(size), '\0');
    return r.ReadBlock(q.Buffer.data(), size);
  }

  // Sends raw bytes on the connection.
  bool SendRaw(const std::string& bytes) {
    return ::send(socket_.Handle(), bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }
  // True when the server closed the connection: a read gives end of file
  // (or a reset, when the server closed with unread bytes) within the wait.
  bool ClosedByServer(std::int64_t waitMs = 5000) {
    if (!stream_.WaitForData(waitMs)) return false;
    char c;
    return ::recv(socket_.Handle(), &c, 1, 0) <= 0;
  }

 private:
  TClientSocket socket_;
  TMyWinSocketClientStream stream_;
  std::unique_ptr<TNetStream> reply_;
};

// A list reply, decoded.
struct TListReply {
  std::string Flags;
  std::string Header;
  struct TLine {
    std::string Text;
    std::int32_t Fp = 0;
    std::int16_t LineFlags = 0;
    std::int32_t Tag = 0;
  };
  std::vector<TLine> Lines;
  bool Read(TFieldStream& s) {
    if (!s.ReadText(Flags) || !s.ReadText(Header)) return false;
    TLine l;
    while (s.ReadText(l.Text) && s.ReadInt32(l.Fp) && s.ReadInt16(l.LineFlags) &&
           s.ReadInt32(l.Tag))
      Lines.push_back(l);
    return s.Remaining() == 0;
  }
};

// A list (request 3) of a table as a client asks it, with its lines (text
// and record number) and header; Mask the record mask.
inline TListReply ListReplyOf(TStandInTestClient& c, std::int32_t table, std::int16_t viewType,
                              std::int16_t viewNo, const std::string& filter, std::int32_t l1 = 0,
                              std::int32_t l2 = 0, std::int32_t l3 = 0, std::int32_t mask = 1) {
  EXPECT_TRUE(c.Request(3, table, [&](TFieldStream& s) {
    s.WriteInt16(viewType);
    s.WriteInt16(viewNo);
    s.WriteInt32(mask);
    s.WriteInt32(l1);
    s.WriteInt32(l2);
    s.WriteInt32(l3);
    s.WriteText(filter);
  }, true));
  TListReply list;
  EXPECT_TRUE(list.Read(c.Reply()));
  return list;
}

// A record layout, all zero but for an active header.
template <class T>
T NewActiveRecord() {
  T r;
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  r.Header.Flags = 1;
  return r;
}

// A record buffer of a table's size with an active, new header.
inline std::string NewRecord(std::size_t size) {
  std::string r(size, '\0');
  r[0] = 1;
  return r;
}

inline TStandInRecordHeader HeaderOf(const std::string& record) { return ReadRecordHeader(record); }

// A user record with these values.
inline std::string UserRecordOf(const std::string& code, const std::string& password,
                                std::int32_t level, const std::string& name) {
  TUserRecord u;
  std::memset(&u, 0, sizeof u);
  u.Header.Flags = 1;
  u.Code.set(code);
  u.Password.set(password);
  u.Name.set(name);
  u.Level = level;
  return std::string(reinterpret_cast<const char*>(&u), sizeof u);
}
// An access string with these areas (1-52) granted.
inline std::string AccessAreas(std::initializer_list<int> areas) {
  if (areas.size() == 0) return {};
  std::string access(UserAccessAreas, '0');
  for (int a : areas) access[static_cast<std::size_t>(a) - 1] = '1';
  return access;
}
inline TUserRecord AsUser(const std::string& record) {
  TUserRecord u;
  std::memcpy(&u, record.data(), sizeof u);
  return u;
}
