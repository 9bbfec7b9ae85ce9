// The loopback FTP server of the tests, over POSIX sockets and OpenSSL.

#include "testsupport/FtpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// A connection, plain or under TLS.
struct TChannel {
  int fd = -1;
  SSL* ssl = nullptr;
  ~TChannel() { Close(); }
  // The order matters: SSL_shutdown sends the peer its close notice while the socket is still
  // open, and SSL_free leaves the descriptor to the close below. Both fields are reset, so the
  // destructor does nothing more after an explicit Close.
  void Close() {
    if (ssl) {
      SSL_shutdown(ssl);
      SSL_free(ssl);
      ssl = nullptr;
    }
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  bool Wait(int ms) const {
    // OpenSSL may already hold decrypted bytes from an earlier record. The socket need not be
    // readable then, so poll alone could wait for data that has already come.
    if (ssl && SSL_pending(ssl) > 0) return true;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
  }
  int Read(char* buf, int n, const std::atomic<bool>* stop = nullptr) {
    // Waits in steps of 100 ms so that a raised stop flag is noticed quickly. Without data the
    // call gives up with -1 after about 20 seconds; the count starts afresh with each Read.
    for (int waited = 0; !Wait(100); waited += 100)
      if (waited > 20000 || (stop && *stop)) return -1;
    return ssl ? SSL_read(ssl, buf, n) : static_cast<int>(::recv(fd, buf, static_cast<size_t>(n), 0));
  }
  bool Write(const std::string& s) {
    std::size_t done = 0;
    // One send may take only part of the text, so the loop goes on from what was accepted. An
    // empty text returns true without a call to the socket.
    while (done < s.size()) {
      const int n = ssl ? SSL_write(ssl, s.data() + done, static_cast<int>(s.size() - done))
                        : static_cast<int>(::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL));
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Takes the server's side of the handshake on the socket already open. Once ssl is set, Read and
  // Write go through TLS instead of the bare descriptor.
  bool StartTls(SSL_CTX* ctx) {
    ssl = SSL_new(ctx);
    if (!ssl) return false;
    SSL_set_fd(ssl, fd);
    return SSL_accept(ssl) == 1;
  }
};

bool MakeCertificate(const std::string& CertFile, const std::string& KeyFile) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key) return false;
  X509* x = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
  // Valid from an hour ago, so that a small clock difference does not make the new certificate
  // "not yet valid", and then for 30 days from now.
  X509_gmtime_adj(X509_getm_notBefore(x), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x), 3600L * 24 * 30);
  X509_set_pubkey(x, key);
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  // Issuer and subject are the same name and the key signs its own certificate, which makes it
  // self-signed. A client must therefore be given this very certificate to trust.
  X509_set_issuer_name(x, name);
  X509V3_CTX v3;
  X509V3_set_ctx_nodb(&v3);
  X509V3_set_ctx(&v3, x, x, nullptr, nullptr, 0);
  const std::pair<int, const char*> exts[] = {
      {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
      {NID_basic_constraints, "critical,CA:TRUE"},
      {NID_key_usage, "critical,digitalSignature,keyCertSign"},
  };
  for (const auto& [nid, value] : exts) {
    X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
    if (e) {
      // X509_add_ext stores a copy, so the extension made here still has to be freed.
      X509_add_ext(x, e, -1);
      X509_EXTENSION_free(e);
    }
  }
  // Signing comes after all fields and extensions are set, because the signature covers them. The
  // call returns the signature's length, hence the test for more than 0.
  bool ok = X509_sign(x, key, EVP_sha256()) > 0;
  if (ok) {
    FILE* c = std::fopen(CertFile.c_str(), "w");
    FILE* k = std::fopen(KeyFile.c_str(), "w");
    ok = c && k && PEM_write_X509(c, x) == 1 &&
         PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (c) std::fclose(c);
    if (k) std::fclose(k);
  }
  X509_free(x);
  EVP_PKEY_free(key);
  return ok;
}

std::string Upper(std::string s) {
  // toupper is undefined for negative values other than EOF, which a plain char above 127 may be,
  // so each one goes through unsigned char.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

struct TFtpTestServer::TSession {
  TChannel control;
  bool loggedIn = false;
  // Set by PROT and read when a data connection opens, so it affects later transfers and not the
  // control connection.
  bool protect = false;
  std::string user;
  // The folder as the client sees it, relative to Root and starting with "/"; it is turned into a
  // disk path only when a command needs one.
  std::string cwd = "/";
  std::string renameFrom;
  int passive = -1;       // listening socket of a passive data connection
  sockaddr_in active{};   // the client's address of an active one
  bool haveActive = false;
  ~TSession() {
    if (passive >= 0) ::close(passive);
  }
};

TFtpTestServer::TFtpTestServer(std::string User, std::string Password, bool OfferTls)
    : user_(std::move(User)), password_(std::move(Password)), offerTls_(OfferTls) {
  // A client that drops a connection must not end the test program when
  // the server writes to it under TLS.
  ::signal(SIGPIPE, SIG_IGN);
  // Each early return from here on leaves port_ at 0, which is how Ready reports a failed start.
  char tmpl[] = "/tmp/brim-ftp-XXXXXX";
  if (!mkdtemp(tmpl)) return;
  const std::string base = tmpl;
  root_ = base + "/root";
  fs::create_directories(root_);
  certFile_ = base + "/cert.pem";
  keyFile_ = base + "/key.pem";
  if (!MakeCertificate(certFile_, keyFile_)) return;
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx || SSL_CTX_use_certificate_file(ctx, certFile_.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, keyFile_.c_str(), SSL_FILETYPE_PEM) != 1) {
    if (ctx) SSL_CTX_free(ctx);
    return;
  }
  // Control and data connections share this context, so the id set here applies to the TLS
  // sessions of both. 7 is the length of the text.
  SSL_CTX_set_session_id_context(ctx, reinterpret_cast<const unsigned char*>("brimftp"), 7);
  ctx_ = ctx;
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // The port stays 0, so the system picks a free one at bind and getsockname reads it back.
  // Servers running side by side thus do not collide.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0) return;
  socklen_t len = sizeof a;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  // Started last, since Run and the client threads use the socket, the context and the paths set
  // above.
  thread_ = std::thread([this] { Run(); });
}

TFtpTestServer::~TFtpTestServer() {
  // The accept thread is joined first because it adds to clients_; after that the list no longer
  // changes and can be walked. The socket and the context go only when no thread can use them.
  // Removing the parent of Root also deletes the certificate and key files.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  for (auto& t : clients_)
    if (t.joinable()) t.join();
  if (fd_ >= 0) ::close(fd_);
  if (ctx_) SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
  std::error_code ec;
  if (!root_.empty()) fs::remove_all(fs::path(root_).parent_path(), ec);
}

std::vector<std::string> TFtpTestServer::Commands() const {
  // Client threads append while the test reads, so the caller gets a copy made under the lock.
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

bool TFtpTestServer::Received(const std::string& Verb, const std::string& Argument) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& c : commands_) {
    const auto sp = c.find(' ');
    const std::string verb = Upper(c.substr(0, sp));
    const std::string arg = sp == std::string::npos ? "" : c.substr(sp + 1);
    // The default argument "\x01" means "with any argument". An explicit "" is different: it
    // matches only a command that came with no argument. For "TYPE I" the verb is "TYPE" and the
    // argument "I".
    if (verb == Upper(Verb) && (Argument == "\x01" || arg == Argument)) return true;
  }
  return false;
}

void TFtpTestServer::Run() {
  while (!stop_) {
    pollfd p{fd_, POLLIN, 0};
    // The short poll keeps accept from blocking for good, so stop_ is seen within about 100 ms.
    if (::poll(&p, 1, 100) <= 0) continue;
    const int c = ::accept(fd_, nullptr, nullptr);
    if (c < 0) continue;
    clients_.emplace_back([this, c] { Serve(c); });
  }
}

void TFtpTestServer::Serve(int Client) {
  // The session lives on this thread's stack, so each return below closes the control connection
  // and a passive listener still open.
  TSession s;
  s.control.fd = Client;
  auto reply = [&](const std::string& line) { return s.control.Write(line + "\r\n"); };
  // A path of the client inside Root ("" when it would leave it).
  auto local = [&](const std::string& arg) -> std::string {
    // With cwd "/in", "a.txt" becomes "/in/a.txt", "/a.txt" stays at the root, and no argument
    // means the current folder.
    std::string p = arg.empty() ? s.cwd : (arg[0] == '/' ? arg : s.cwd + "/" + arg);
    std::vector<std::string> parts;
    std::stringstream ss(p);
    std::string part;
    while (std::getline(ss, part, '/')) {
      // Empty parts are dropped, so the "//a.txt" that a relative name gives in folder "/" still
      // works. Any ".." is refused, even one that would stay inside Root, and callers take "" as a
      // refusal.
      if (part.empty() || part == ".") continue;
      if (part == "..") return "";
      parts.push_back(part);
    }
    std::string out = root_;
    for (const auto& x : parts) out += "/" + x;
    return out;
  };
  // Opens the data connection of a transfer.
  auto openData = [&](TChannel& data) -> bool {
    // A listener serves one transfer: it is closed after its accept, so the next transfer needs a
    // new EPSV or PASV. It also takes precedence over an active address.
    if (s.passive >= 0) {
      pollfd p{s.passive, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0) return false;
      data.fd = ::accept(s.passive, nullptr, nullptr);
      ::close(s.passive);
      s.passive = -1;
    } else if (s.haveActive) {
      data.fd = ::socket(AF_INET, SOCK_STREAM, 0);
      if (::connect(data.fd, reinterpret_cast<sockaddr*>(&s.active), sizeof s.active) != 0) return false;
      s.haveActive = false;
    } else {
      return false;
    }
    if (data.fd < 0) return false;
    // The server takes the accepting side of TLS even when it made the connection itself. A
    // connection is counted as protected only once the handshake has succeeded.
    if (s.protect) {
      if (!data.StartTls(static_cast<SSL_CTX*>(ctx_))) return false;
      ++protected_;
    } else {
      ++plain_;
    }
    return true;
  };
  reply("220 Brimvalden test FTP ready");
  std::string buffer;
  while (!stop_) {
    std::size_t eol;
    // Bytes beyond the first line stay in the buffer for the next round, so "USER a" and "PASS b"
    // arriving in one chunk are handled as two commands.
    while ((eol = buffer.find("\r\n")) == std::string::npos) {
      char chunk[1024];
      const int n = s.control.Read(chunk, sizeof chunk, &stop_);
      if (n <= 0) return;
      buffer.append(chunk, static_cast<std::size_t>(n));
    }
    const std::string line = buffer.substr(0, eol);
    buffer.erase(0, eol + 2);
    const auto sp = line.find(' ');
    const std::string verb = Upper(line.substr(0, sp));
    const std::string arg = sp == std::string::npos ? "" : line.substr(sp + 1);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Recorded before the command is carried out, so refused and unknown commands are listed
      // too.
      commands_.push_back(verb == "PASS" ? "PASS ****" : line);
    }
    if (verb == "AUTH") {
      if (!offerTls_ || Upper(arg) != "TLS") {
        reply("502 Not offered");
        continue;
      }
      // This reply must still go out in plain text, as the client starts its handshake only after
      // reading it.
      reply("234 Proceed with TLS");
      if (!s.control.StartTls(static_cast<SSL_CTX*>(ctx_))) return;
      // Anything sent in plain text behind AUTH is dropped, so it cannot be taken for a command
      // that came under TLS.
      buffer.clear();
      continue;
    }
    if (verb == "QUIT") {
      reply("221 Bye");
      return;
    }
    if (verb == "USER") {
      s.user = arg;
      reply("331 Password required");
      continue;
    }
    if (verb == "PASS") {
      // USER only stores the name; both are compared here, exactly. A wrong PASS also ends an
      // earlier login.
      s.loggedIn = s.user == user_ && arg == password_;
      reply(s.loggedIn ? "230 Logged in" : "530 Login incorrect");
      continue;
    }
    if (verb == "FEAT") {
      reply(std::string("211-Features") + (offerTls_ ? "\r\n AUTH TLS\r\n PBSZ\r\n PROT" : "") +
            "\r\n SIZE\r\n EPSV\r\n211 End");
      continue;
    }
    if (verb == "SYST") {
      reply("215 UNIX Type: L8");
      continue;
    }
    // The commands handled above work before login; those below need it.
    if (!s.loggedIn) {
      reply("530 Not logged in");
      continue;
    }
    if (verb == "PBSZ") {
      reply("200 PBSZ=0");
    } else if (verb == "PROT") {
      // P is granted only when the control connection is under TLS; otherwise the reply is 536 and
      // data stays plain. C, or an unknown level, turns protection off.
      s.protect = Upper(arg) == "P" && s.control.ssl != nullptr;
      reply(s.protect || Upper(arg) == "C" ? "200 OK" : "536 Not supported");
    } else if (verb == "PWD") {
      reply("257 \"" + s.cwd + "\"");
    } else if (verb == "CWD") {
      const std::string p = local(arg);
      std::error_code ec;
      if (!p.empty() && fs::is_directory(p, ec)) {
        s.cwd = "/" + fs::relative(p, root_, ec).generic_string();
        // For Root itself fs::relative gives ".", which would make the folder "/.".
        if (s.cwd == "/.") s.cwd = "/";
        reply("250 OK");
      } else {
        reply("550 No such folder");
      }
    } else if (verb == "TYPE" || verb == "OPTS" || verb == "MODE" || verb == "STRU") {
      reply("200 OK");
    } else if (verb == "REST") {
      reply(arg == "0" ? "350 Restarting at 0" : "501 Only 0");
    } else if (verb == "EPSV" || verb == "PASV") {
      if (s.passive >= 0) ::close(s.passive);
      s.passive = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ::bind(s.passive, reinterpret_cast<sockaddr*>(&a), sizeof a);
      ::listen(s.passive, 1);
      socklen_t len = sizeof a;
      ::getsockname(s.passive, reinterpret_cast<sockaddr*>(&a), &len);
      // PASV sends the port as two bytes: 50000 becomes 195,80, since 195 * 256 + 80 = 50000. EPSV
      // sends it whole.
      const int port = ntohs(a.sin_port);
      if (verb == "EPSV")
        reply("229 Entering Extended Passive Mode (|||" + std::to_string(port) + "|)");
      else
        reply("227 Entering Passive Mode (127,0,0,1," + std::to_string(port / 256) + "," +
              std::to_string(port % 256) + ")");
    } else if (verb == "EPRT" || verb == "PORT") {
      int h1, h2, h3, h4, p1, p2, port = 0;
      std::string host;
      if (verb == "PORT" && std::sscanf(arg.c_str(), "%d,%d,%d,%d,%d,%d", &h1, &h2, &h3, &h4, &p1, &p2) == 6) {
        host = std::to_string(h1) + "." + std::to_string(h2) + "." + std::to_string(h3) + "." + std::to_string(h4);
        port = p1 * 256 + p2;
      } else if (verb == "EPRT" && arg.size() > 3) {
        const char d = arg[0];
        std::vector<std::string> f;
        std::string cur;
        for (std::size_t i = 1; i < arg.size(); ++i) {
          if (arg[i] == d) {
            f.push_back(cur);
            cur.clear();
          } else {
            cur += arg[i];
          }
        }
        if (f.size() >= 3 && f[0] == "1") {
          host = f[1];
          port = std::atoi(f[2].c_str());
        }
      }
      s.active = sockaddr_in{};
      s.active.sin_family = AF_INET;
      s.active.sin_port = htons(static_cast<std::uint16_t>(port));
      // An argument that could not be parsed leaves host empty and is refused here as well.
      if (host != "127.0.0.1" || port <= 0 || inet_pton(AF_INET, host.c_str(), &s.active.sin_addr) != 1) {
        reply("522 Loopback only");
      } else {
        s.haveActive = true;
        // openData prefers a passive listener, so an old one must go or the new address would be
        // ignored.
        if (s.passive >= 0) ::close(s.passive);
        s.passive = -1;
        reply("200 OK");
      }
    } else if (verb == "NLST" || verb == "LIST") {
      const std::string p = local(arg);
      std::error_code ec;
      if (p.empty() || !fs::is_directory(p, ec)) {
        reply("550 No such folder");
        continue;
      }
      std::vector<std::string> names;
      // Subfolders are left out. The order of a directory_iterator is unspecified, so the names
      // are sorted to give tests a stable listing.
      for (const auto& e : fs::directory_iterator(p, ec))
        if (e.is_regular_file(ec)) names.push_back(e.path().filename().string());
      std::sort(names.begin(), names.end());
      reply("150 Listing");
      TChannel data;
      if (!openData(data)) {
        reply("425 No data connection");
        continue;
      }
      std::string text;
      for (const auto& n : names)
        text += (verb == "LIST" ? "-rw-r--r-- 1 ftp ftp " + std::to_string(fs::file_size(p + "/" + n, ec)) +
                                     " Dec 17 10:00 "
                                : std::string()) +
                n + "\r\n";
      data.Write(text);
      // Closing the data connection is what tells the client that the listing is complete, so it
      // comes before the 226.
      data.Close();
      reply("226 Done");
    } else if (verb == "RETR") {
      const std::string p = local(arg);
      std::error_code ec;
      std::ifstream in(p, std::ios::binary);
      if (p.empty() || !fs::is_regular_file(p, ec) || !in) {
        reply("550 No such file");
        continue;
      }
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      reply("150 Sending");
      TChannel data;
      if (!openData(data)) {
        reply("425 No data connection");
        continue;
      }
      data.Write(bytes);
      data.Close();
      reply("226 Done");
    } else if (verb == "STOR") {
      const std::string p = local(arg);
      std::error_code ec;
      // Only the folder must exist; a file already there is overwritten.
      if (p.empty() || !fs::is_directory(fs::path(p).parent_path(), ec)) {
        reply("553 No such folder");
        continue;
      }
      reply("150 Receiving");
      TChannel data;
      if (!openData(data)) {
        reply("425 No data connection");
        continue;
      }
      std::string bytes;
      char chunk[16384];
      for (;;) {
        const int n = data.Read(chunk, sizeof chunk);
        if (n <= 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
      }
      data.Close();
      // The temporary stream is closed at the end of this statement, so the file is written out
      // before the client sees 226.
      std::ofstream(p, std::ios::binary) << bytes;
      reply("226 Stored");
    } else if (verb == "SIZE") {
      const std::string p = local(arg);
      std::error_code ec;
      if (!p.empty() && fs::is_regular_file(p, ec))
        reply("213 " + std::to_string(fs::file_size(p, ec)));
      else
        reply("550 No such file");
    } else if (verb == "MDTM") {
      reply("550 Not kept");
    } else if (verb == "DELE") {
      const std::string p = local(arg);
      std::error_code ec;
      reply(!p.empty() && fs::is_regular_file(p, ec) && fs::remove(p, ec) ? "250 Deleted"
                                                                           : "550 No such file");
    } else if (verb == "RNFR") {
      const std::string p = local(arg);
      std::error_code ec;
      if (!p.empty() && fs::is_regular_file(p, ec)) {
        // Kept as a disk path, so a CWD between RNFR and RNTO does not change which file is
        // renamed.
        s.renameFrom = p;
        reply("350 Ready");
      } else {
        reply("550 No such file");
      }
    } else if (verb == "RNTO") {
      const std::string p = local(arg);
      std::error_code ec;
      if (s.renameFrom.empty() || p.empty()) {
        reply("503 RNFR first");
        continue;
      }
      fs::rename(s.renameFrom, p, ec);
      // Cleared even when the rename failed, so another try needs a new RNFR.
      s.renameFrom.clear();
      reply(ec ? "550 Rename failed" : "250 Renamed");
    } else if (verb == "NOOP") {
      reply("200 OK");
    } else {
      reply("502 Not implemented");
    }
  }
}

}  // namespace testsupport
