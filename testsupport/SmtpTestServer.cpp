/*
 * Runs an SMTP peer on one background thread and takes recorded mail apart for comparison. The
 * constructor opens the listening socket and starts Run, which hands one client at a time to
 * Serve. Serve gathers envelope, login and text in a local message and appends it to the shared
 * list when DATA ends. The mutex guards that list and the refused addresses, since the test's
 * thread reads and changes them while the server runs. The static decoders use no server state:
 * DecodeMime walks nested parts through Header, DecodeBase64 and DecodeEncodedWords.
 */
#include "testsupport/SmtpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>

namespace testsupport {

namespace {

std::string SmtpPeerLower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// "FROM:<x> SIZE=100" gives "x", and the empty sender "<>" gives an empty string. Without a
// complete pair of brackets the argument comes back unchanged.
std::string SmtpPeerAngle(const std::string& Arg) {
  const auto open = Arg.find('<');
  const auto close = Arg.find('>', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || close == std::string::npos) return Arg;
  return Arg.substr(open + 1, close - open - 1);
}

// Keeps received bytes between calls, so commands that arrive together are handed out one by one.
// The descriptor is only borrowed; Run closes it after Serve returns.
class TSmtpPeerConnection {
 public:
  explicit TSmtpPeerConnection(int Fd) : fd_(Fd) {}
  void Send(const std::string& Line) {
    // MSG_NOSIGNAL keeps a client that has already closed from raising SIGPIPE, which by default
    // would end the whole test process.
    const std::string out = Line + "\r\n";
    ::send(fd_, out.data(), out.size(), MSG_NOSIGNAL);
  }
  // One line without CRLF; false when the client went away or is silent.
  bool ReadLine(std::string& Line) {
    for (;;) {
      // The buffer comes before the socket: a line that is already here must not wait for further
      // input.
      const auto eol = buffer_.find("\r\n");
      if (eol != std::string::npos) {
        Line = buffer_.substr(0, eol);
        buffer_.erase(0, eol + 2);
        return true;
      }
      pollfd p{fd_, POLLIN, 0};
      // The five seconds apply to each wait for bytes, not to the whole line. A timeout (0) and an
      // error (negative) both end the session.
      if (::poll(&p, 1, 5000) <= 0) return false;
      char buf[8192];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) return false;
      buffer_.append(buf, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_;
  std::string buffer_;
};

}  // namespace

TSmtpTestServer::TSmtpTestServer() {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, so several servers can run side by side.
  a.sin_port = 0;
  ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(fd_, 8);
  // The bound address overwrites the requested one, which is how the chosen port becomes known.
  socklen_t len = sizeof a;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  // Started last, because Run uses fd_ at once. A client that connects before the first accept
  // waits in the listen queue.
  thread_ = std::thread([this] { Run(); });
}

TSmtpTestServer::~TSmtpTestServer() {
  // The order matters: the thread uses fd_ until join returns, so the socket is closed after it.
  // Serve sees stop_ only between lines, so an idle open session can hold the join until ReadLine
  // gives up.
  stop_ = true;
  thread_.join();
  ::close(fd_);
}

void TSmtpTestServer::Refuse(const std::string& Address) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Stored in lower case because Serve looks the receiver up in lower case. The lock allows a call
  // while a session is running.
  refused_.insert(SmtpPeerLower(Address));
}

std::vector<TSmtpTestServer::TMessage> TSmtpTestServer::Messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The copy is made under the lock, so the caller can examine it while the server records more.
  return messages_;
}

bool TSmtpTestServer::WaitForMessages(std::size_t Count, int TimeoutMs) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Checked before the deadline, so a timeout of 0 still looks once. More messages than Count
      // also satisfy the wait. The lock ends with this block, so Serve can record during the
      // sleep.
      if (messages_.size() >= Count) return true;
    }
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void TSmtpTestServer::Run() {
  while (!stop_) {
    pollfd p{fd_, POLLIN, 0};
    // The short wait lets the loop see stop_ within about 50 ms when no client comes.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int c = ::accept(fd_, nullptr, nullptr);
    if (c >= 0) {
      // Served on this same thread: a second client stays in the listen queue until the first has
      // left.
      Serve(c);
      ::shutdown(c, SHUT_RDWR);
      ::close(c);
    }
  }
}

void TSmtpTestServer::Serve(int Client) {
  TSmtpPeerConnection conn(Client);
  conn.Send("220 localhost ESMTP test peer");
  TMessage current;
  // The login belongs to the connection, not to one message, so MAIL and RSET leave it and later
  // messages carry it too.
  std::string authUser, authPassword;
  std::string line;
  while (!stop_ && conn.ReadLine(line)) {
    // Without a space find gives npos and substr takes the whole line, so "QUIT" works as well as
    // "MAIL FROM:<x>".
    const std::string verb = SmtpPeerLower(line.substr(0, line.find(' ')));
    const std::string arg = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
    if (verb == "ehlo") {
      // A hyphen after the code announces another reply line; the last line must have a space
      // there.
      conn.Send("250-localhost");
      conn.Send("250-AUTH PLAIN LOGIN");
      conn.Send("250-8BITMIME");
      conn.Send("250 SIZE 52428800");
    } else if (verb == "helo") {
      conn.Send("250 localhost");
    } else if (verb == "auth") {
      const std::string mech = SmtpPeerLower(arg.substr(0, arg.find(' ')));
      std::string initial = arg.find(' ') == std::string::npos ? "" : arg.substr(arg.find(' ') + 1);
      if (mech == "plain") {
        // The client may send its response on the AUTH line or wait for the empty challenge; both
        // ways meet at the decoding below.
        if (initial.empty()) {
          conn.Send("334 ");
          if (!conn.ReadLine(initial)) return;
        }
        const std::string raw = DecodeBase64(initial);
        const auto z1 = raw.find('\0');
        // When the first NUL is missing, z1 + 1 wraps to 0 and this search fails too, so the test
        // below catches both cases.
        const auto z2 = raw.find('\0', z1 + 1);
        if (z1 == std::string::npos || z2 == std::string::npos) {
          conn.Send("501 bad AUTH PLAIN");
          continue;
        }
        // For NUL "bob" NUL "pw", z1 is 0 and z2 is 4: the name is the 3 characters from 1, the
        // password all from 5. Text before the first NUL is ignored.
        authUser = raw.substr(z1 + 1, z2 - z1 - 1);
        authPassword = raw.substr(z2 + 1);
        conn.Send("235 2.7.0 Authentication successful");
      } else if (mech == "login") {
        std::string u = initial, pw;
        if (u.empty()) {
          conn.Send("334 VXNlcm5hbWU6");
          if (!conn.ReadLine(u)) return;
        }
        conn.Send("334 UGFzc3dvcmQ6");
        if (!conn.ReadLine(pw)) return;
        // Credentials are recorded, not checked; every pair gets the 235 reply.
        authUser = DecodeBase64(u);
        authPassword = DecodeBase64(pw);
        conn.Send("235 2.7.0 Authentication successful");
      } else {
        conn.Send("504 mechanism not supported");
      }
    } else if (verb == "mail") {
      current = TMessage{};
      current.From = SmtpPeerAngle(arg);
      conn.Send("250 OK");
    } else if (verb == "rcpt") {
      // Keeps the client's spelling for the record; only the lookup ignores case.
      const std::string to = SmtpPeerAngle(arg);
      bool refused;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        refused = refused_.count(SmtpPeerLower(to)) > 0;
      }
      if (refused) {
        conn.Send("550 5.1.1 No such user here");
      } else {
        current.To.push_back(to);
        conn.Send("250 OK");
      }
    } else if (verb == "data") {
      // Reached without RCPT or when all receivers were refused. The loop stays in command mode,
      // as the client sends no text after a 554.
      if (current.To.empty()) {
        conn.Send("554 no valid recipients");
        continue;
      }
      conn.Send("354 End data with <CR><LF>.<CR><LF>");
      std::string data;
      for (;;) {
        if (!conn.ReadLine(line)) return;
        // Tested before the dot is removed: a text line "." travels as "..", passes this test and
        // becomes "." again below.
        if (line == ".") break;
        if (!line.empty() && line[0] == '.') line.erase(0, 1);
        data += line + "\r\n";
      }
      current.Data = data;
      current.AuthUser = authUser;
      current.AuthPassword = authPassword;
      {
        // Recorded before the 250 goes out, so a client that has its reply can count on finding
        // the message in Messages.
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.push_back(current);
      }
      current = TMessage{};
      conn.Send("250 OK queued");
    } else if (verb == "rset") {
      current = TMessage{};
      conn.Send("250 OK");
    } else if (verb == "noop") {
      conn.Send("250 OK");
    } else if (verb == "quit") {
      conn.Send("221 Bye");
      return;
    } else {
      conn.Send("502 Command not implemented");
    }
  }
}

// Collects six bits per character and emits a byte whenever eight are there. "TWE=" gives 19, 22,
// 4: after 12 bits "M" comes out and 4 remain, after 10 bits "a" comes out, and the 2 left over
// are dropped.
std::string TSmtpTestServer::DecodeBase64(const std::string& Text) {
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (unsigned char c : Text) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else continue;  // padding, line ends
    value = (value << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

// Decodes words of the form =?charset?encoding?payload?=. The charset is skipped, so the bytes
// come out in the word's own charset.
std::string TSmtpTestServer::DecodeEncodedWords(const std::string& Text) {
  std::string out;
  std::size_t pos = 0;
  bool lastWasWord = false;
  while (pos < Text.size()) {
    const auto start = Text.find("=?", pos);
    if (start == std::string::npos) {
      out += Text.substr(pos);
      break;
    }
    const auto q1 = Text.find('?', start + 2);
    const auto q2 = q1 == std::string::npos ? q1 : Text.find('?', q1 + 1);
    // Starting behind the third question mark matters: in "=?utf-8?Q?=41?=" that mark and the
    // payload's first "=" would otherwise pass for the end.
    const auto end = q2 == std::string::npos ? q2 : Text.find("?=", q2 + 1);
    if (end == std::string::npos) {
      out += Text.substr(pos);
      break;
    }
    std::string between = Text.substr(pos, start - pos);
    // White space between two encoded words is dropped.
    if (!(lastWasWord && between.find_first_not_of(" \t\r\n") == std::string::npos)) out += between;
    const char enc = static_cast<char>(std::toupper(static_cast<unsigned char>(Text[q1 + 1])));
    const std::string payload = Text.substr(q2 + 1, end - q2 - 1);
    if (enc == 'B') {
      out += DecodeBase64(payload);
    } else {
      for (std::size_t i = 0; i < payload.size(); ++i) {
        if (payload[i] == '_') out += ' ';
        else if (payload[i] == '=' && i + 2 < payload.size()) {
          // "=C3" becomes the single byte 0xC3. An "=" with fewer than two characters after it is
          // copied as it is.
          out += static_cast<char>(std::stoi(payload.substr(i + 1, 2), nullptr, 16));
          i += 2;
        } else out += payload[i];
      }
    }
    lastWasWord = true;
    pos = end + 2;
  }
  return out;
}

std::string TSmtpTestServer::Header(const std::string& Data, const std::string& Name, bool Decode) {
  const auto headEnd = Data.find("\r\n\r\n");
  // The extra 2 keep the CRLF of the last header line. Without an empty line all of Data counts as
  // head.
  const std::string head = Data.substr(0, headEnd == std::string::npos ? Data.size() : headEnd + 2);
  // The colon keeps "Content" from matching "Content-Type".
  const std::string want = SmtpPeerLower(Name) + ":";
  std::size_t pos = 0;
  while (pos < head.size()) {
    auto eol = head.find("\r\n", pos);
    if (eol == std::string::npos) eol = head.size();
    if (SmtpPeerLower(head.substr(pos, want.size())) == want) {
      std::string value = head.substr(pos + want.size(), eol - pos - want.size());
      // Continuation lines.
      std::size_t next = eol + 2;
      // Only the line break goes, the white space of the fold stays: "a;", CRLF, " b" becomes "a;
      // b".
      while (next < head.size() && (head[next] == ' ' || head[next] == '\t')) {
        auto e2 = head.find("\r\n", next);
        if (e2 == std::string::npos) e2 = head.size();
        value += head.substr(next, e2 - next);
        next = e2 + 2;
      }
      const auto first = value.find_first_not_of(" \t");
      value = first == std::string::npos ? "" : value.substr(first);
      return Decode ? DecodeEncodedWords(value) : value;
    }
    pos = eol + 2;
  }
  return {};
}

namespace {

// Name must be given in lower case, since only the header value is folded for the search. The
// result is cut from the original, because a boundary is case-sensitive.
std::string SmtpPeerParam(const std::string& HeaderValue, const std::string& Name) {
  const std::string lower = SmtpPeerLower(HeaderValue);
  auto pos = lower.find(Name + "=");
  if (pos == std::string::npos) return {};
  pos += Name.size() + 1;
  if (pos < HeaderValue.size() && HeaderValue[pos] == '"') {
    const auto end = HeaderValue.find('"', pos + 1);
    return HeaderValue.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
  }
  const auto end = HeaderValue.find_first_of("; \t", pos);
  return HeaderValue.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
}

// Calls itself for nested multiparts and appends only leaf parts, in the order of the text.
void SmtpPeerCollectParts(const std::string& Entity, std::vector<TSmtpTestServer::TPart>& Out) {
  const std::string type = TSmtpTestServer::Header(Entity, "Content-Type", false);
  const auto headEnd = Entity.find("\r\n\r\n");
  const std::string body = headEnd == std::string::npos ? std::string() : Entity.substr(headEnd + 4);
  if (SmtpPeerLower(type).rfind("multipart/", 0) == 0) {
    const std::string boundary = "--" + SmtpPeerParam(type, "boundary");
    std::size_t pos = body.find(boundary);
    while (pos != std::string::npos) {
      pos += boundary.size();
      if (body.compare(pos, 2, "--") == 0) break;
      pos = body.find("\r\n", pos);
      if (pos == std::string::npos) break;
      pos += 2;
      // The CRLF before a delimiter belongs to the delimiter, so it is left out of the part's
      // bytes.
      const auto next = body.find("\r\n" + boundary, pos);
      if (next == std::string::npos) break;
      SmtpPeerCollectParts(body.substr(pos, next - pos), Out);
      // Steps over that CRLF onto the delimiter itself, where the loop expects pos to be.
      pos = next + 2;
    }
    return;
  }
  TSmtpTestServer::TPart part;
  part.ContentType = type;
  part.FileName = TSmtpTestServer::DecodeEncodedWords(
      SmtpPeerParam(TSmtpTestServer::Header(Entity, "Content-Disposition", false), "filename"));
  const std::string encoding = SmtpPeerLower(TSmtpTestServer::Header(Entity, "Content-Transfer-Encoding"));
  // Encodings other than base64 leave the body undecoded.
  part.Bytes = encoding == "base64" ? TSmtpTestServer::DecodeBase64(body) : body;
  Out.push_back(part);
}

}  // namespace

// A message that is not multipart gives one part holding its whole body.
std::vector<TSmtpTestServer::TPart> TSmtpTestServer::DecodeMime(const std::string& Data) {
  std::vector<TPart> parts;
  SmtpPeerCollectParts(Data, parts);
  return parts;
}

}  // namespace testsupport
