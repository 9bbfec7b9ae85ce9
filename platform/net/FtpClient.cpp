/*
 * Lists, transfers, measures, deletes and renames files on an FTP server through one libcurl
 * handle. The operations all go through Perform, which sets every option afresh from settings_, so
 * nothing set for one call leaks into the next. Connect must succeed first; until then they fail
 * with "not connected". Failures leave their text in error_. Perform also reads listOnly_ and
 * activeAddress_ from the object, so calls on one client must not overlap.
 */
#include "platform/net/FtpClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netdb.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>

namespace {

// libcurl's global set-up must come before its other use; call_once keeps it to one run even when
// clients are created on several threads.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Percent-encodes a path's parts for the address (the "/" kept).
std::string EncodePath(CURL* c, const std::string& Path) {
  // "/a b/c" becomes "/a%20b/c". Parts are escaped one by one because escaping the whole path
  // would encode the slashes too.
  std::string out;
  std::size_t start = 0;
  // The "<=" allows start to equal the size after a trailing slash; the part is then empty and the
  // loop ends with the slash kept.
  while (start <= Path.size()) {
    const std::size_t slash = Path.find('/', start);
    const std::string part =
        Path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) {
      char* e = curl_easy_escape(c, part.c_str(), static_cast<int>(part.size()));
      if (e) {
        out += e;
        curl_free(e);
      }
    }
    if (slash == std::string::npos) break;
    out += '/';
    start = slash + 1;
  }
  return out;
}

// libcurl aborts the transfer when a write callback reports fewer bytes than it was given, so the
// full count is returned.
std::size_t ToText(char* ptr, std::size_t size, std::size_t n, void* user) {
  static_cast<std::string*>(user)->append(ptr, size * n);
  return size * n;
}
// A short write, as on a full disk, gives a smaller count and so makes libcurl end the transfer
// with an error.
std::size_t ToFile(char* ptr, std::size_t size, std::size_t n, void* user) {
  return std::fwrite(ptr, size, n, static_cast<std::FILE*>(user)) * size;
}
std::size_t FromFile(char* ptr, std::size_t size, std::size_t n, void* user) {
  return std::fread(ptr, size, n, static_cast<std::FILE*>(user)) * size;
}
// Without a write callback libcurl would print the data to standard output.
std::size_t Discard(char*, std::size_t size, std::size_t n, void*) { return size * n; }

// A command or path that would end the command line early.
bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// The local address this machine reaches Host from (a UDP socket connected
// to it sends nothing); empty when it cannot be found. Active mode names it
// to the server: the transfer library's own choice ("-") fails on some
// versions.
std::string LocalAddressTowards(const std::string& Host, std::uint16_t Port) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* res = nullptr;
  std::string host = Host;
  // getaddrinfo takes no brackets: "[::1]" is looked up as "::1".
  if (host.size() > 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
  if (getaddrinfo(host.c_str(), std::to_string(Port).c_str(), &hints, &res) != 0 || !res) return {};
  std::string out;
  const int fd = ::socket(res->ai_family, SOCK_DGRAM, 0);
  if (fd >= 0 && ::connect(fd, res->ai_addr, res->ai_addrlen) == 0) {
    // Large enough for an IPv4 or an IPv6 address, as the family depends on what the host name
    // resolved to.
    sockaddr_storage local{};
    socklen_t len = sizeof local;
    char text[INET6_ADDRSTRLEN] = {0};
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0) {
      if (local.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&local)->sin_addr, text, sizeof text);
      else if (local.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&local)->sin6_addr, text, sizeof text);
      out = text;
    }
  }
  if (fd >= 0) ::close(fd);
  freeaddrinfo(res);
  return out;
}

}  // namespace

// Owns the libcurl handle. Whoever frees it early must null the pointer, or the destructor would
// free it again.
struct TFtpClient::TImpl {
  CURL* curl = nullptr;
  ~TImpl() {
    if (curl) curl_easy_cleanup(curl);
  }
};

TFtpClient::TFtpClient() : impl_(std::make_unique<TImpl>()) { GlobalInit(); }
TFtpClient::~TFtpClient() { Disconnect(); }

// May be called repeatedly. It leaves error_ alone, so Connect can call it after a failure and
// still report the reason.
void TFtpClient::Disconnect() {
  if (impl_->curl) curl_easy_cleanup(impl_->curl);
  impl_->curl = nullptr;
  connected_ = false;
}

bool TFtpClient::Connect(const TFtpSettings& Settings) {
  Disconnect();
  settings_ = Settings;
  error_.clear();
  // These characters would change how the URL is split: with "a/b" the host would be "a" and "b"
  // part of the path.
  if (settings_.Host.empty() || settings_.Host.find_first_of("/@ \t\r\n?#") != std::string::npos) {
    error_ = "invalid host name";
    return false;
  }
  impl_->curl = curl_easy_init();
  if (!impl_->curl) {
    error_ = "the transfer library could not start";
    return false;
  }
  // Looked up once per connection and then used for each active-mode transfer.
  activeAddress_ = settings_.Passive ? std::string() : LocalAddressTowards(settings_.Host, settings_.Port);
  // Set before the first Perform, which refuses to run otherwise; a failure below clears it again
  // through Disconnect.
  connected_ = true;
  std::string listing;
  // Creating the handle contacts no server, so listing the root is what tests the address, the
  // login and TLS. The listing itself is not used.
  if (!Perform("/", {}, false, false, "", &listing)) {
    Disconnect();
    return false;
  }
  return true;
}

// Runs one request. NoBody is looked at first, then IsUpload; otherwise a non-empty LocalFile is
// the download target, and failing that the data goes to Text or is dropped.
bool TFtpClient::Perform(const std::string& Path, const std::vector<std::string>& Commands,
                         bool NoBody, bool IsUpload, const std::string& LocalFile,
                         std::string* Text) {
  if (!connected_ || !impl_->curl) {
    error_ = "not connected";
    return false;
  }
  if (HasLineBreak(Path)) {
    error_ = "invalid path";
    return false;
  }
  for (const auto& c : Commands)
    if (HasLineBreak(c)) {
      error_ = "invalid path";
      return false;
    }
  CURL* c = impl_->curl;
  // Clears the options but keeps the open connection, so the next request can reuse the login.
  curl_easy_reset(c);
  std::string host = settings_.Host;
  if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
  const std::string url =
      "ftp://" + host + ":" + std::to_string(settings_.Port) + EncodePath(c, Path.empty() ? "/" : Path);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_USERNAME, settings_.User.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, settings_.Password.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
  // Keeps libcurl from using signals, which suits threaded programs but leaves SIGPIPE to be
  // handled around the transfer below.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Explicit TLS, required away from the loopback.
  curl_easy_setopt(c, CURLOPT_USE_SSL,
                   IsLoopbackHost(settings_.Host) ? static_cast<long>(CURLUSESSL_TRY)
                                                  : static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
  // When TLS is used, the certificate must lead to a known authority and also match the host name.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings_.CaFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, settings_.CaFile.c_str());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.ConnectTimeoutMs));
  // Rounds up to whole seconds: 1500 ms gives 2 and 300 ms gives 1, where plain division would
  // give 0.
  curl_easy_setopt(c, CURLOPT_FTP_RESPONSE_TIMEOUT,
                   static_cast<long>((settings_.ReceiveTimeoutMs + 999) / 1000));
  // A transfer that moves nothing for the send or receive time-out ends.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // At least 1000 ms is used, because 0 seconds would switch this limit off. 2500 ms gives 3
  // seconds.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME,
                   static_cast<long>((std::max(IsUpload ? settings_.SendTimeoutMs
                                                        : settings_.ReceiveTimeoutMs,
                                               1000) +
                                      999) /
                                     1000));
  // "-" leaves the choice of address to libcurl when the lookup in Connect found none.
  if (!settings_.Passive)
    curl_easy_setopt(c, CURLOPT_FTPPORT, activeAddress_.empty() ? "-" : activeAddress_.c_str());
  if (listOnly_) curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 1L);
  curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L);
  // Sends the path with each command instead of changing folder, so requests on a reused
  // connection do not depend on the one before.
  curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));

  struct curl_slist* quote = nullptr;
  // The commands run in list order before any transfer. libcurl does not copy the list, so it is
  // freed only after the transfer or on an early return.
  for (const auto& cmd : Commands) quote = curl_slist_append(quote, cmd.c_str());
  if (quote) curl_easy_setopt(c, CURLOPT_QUOTE, quote);

  std::FILE* file = nullptr;
  std::string partial;
  if (NoBody) {
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
  } else if (IsUpload) {
    file = std::fopen(LocalFile.c_str(), "rb");
    if (!file) {
      curl_slist_free_all(quote);
      error_ = "cannot read " + LocalFile;
      return false;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(LocalFile, ec);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, FromFile);
    curl_easy_setopt(c, CURLOPT_READDATA, file);
    // When the size is unknown it is left unset, and the upload runs until the read callback
    // returns 0.
    if (!ec) curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
  } else if (!LocalFile.empty()) {
    // Data goes to "x.part" and takes the name "x" only after success, so a failed download leaves
    // an existing "x" as it was.
    partial = LocalFile + ".part";
    file = std::fopen(partial.c_str(), "wb");
    if (!file) {
      curl_slist_free_all(quote);
      error_ = "cannot write " + LocalFile;
      return false;
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, ToFile);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, file);
  } else if (Text) {
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, ToText);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, Text);
  } else {
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
  }
  char errbuf[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  // A peer that drops a TLS connection must not end the program: a write
  // to it would raise SIGPIPE, which is ignored while the transfer runs.
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  const bool swapped = sigaction(SIGPIPE, &ignore, &previous) == 0;
  const CURLcode rc = curl_easy_perform(c);
  // Signal handling is process-wide, so the earlier action is put back at once, and only if it was
  // really replaced.
  if (swapped) sigaction(SIGPIPE, &previous, nullptr);
  curl_slist_free_all(quote);
  bool ok = rc == CURLE_OK;
  if (file) {
    // Closing flushes buffered data and can fail, so it must count before the partial file is
    // renamed.
    if (std::fclose(file) != 0) ok = false;
  }
  if (!partial.empty()) {
    std::error_code ec;
    if (ok) {
      std::filesystem::rename(partial, LocalFile, ec);
      if (ec) ok = false;
    } else {
      std::filesystem::remove(partial, ec);
    }
  }
  if (!ok) error_ = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(rc));
  return ok;
}

// Tests that the folder can be listed and remembers nothing: later paths are not relative to it.
// The trailing slash makes libcurl treat the path as a folder, not a file.
bool TFtpClient::ChangeDir(const std::string& Dir) {
  std::string d = Dir;
  if (d.empty() || d.back() != '/') d += '/';
  std::string ignore;
  return Perform(d, {}, false, false, "", &ignore);
}

bool TFtpClient::ListNames(const std::string& Dir, std::vector<std::string>& Names) {
  // Emptied first, so a failed call leaves no old names behind.
  Names.clear();
  std::string d = Dir;
  if (d.empty() || d.back() != '/') d += '/';
  if (!connected_ || !impl_->curl) {
    error_ = "not connected";
    return false;
  }
  std::string text;
  // Names only (NLST).
  listOnly_ = true;
  const bool ok = Perform(d, {}, false, false, "", &text);
  // Reset before the result is looked at, or a failure would leave later listings names-only.
  listOnly_ = false;
  if (!ok) return false;
  std::size_t start = 0;
  // "a\r\nb" gives "a" and "b": without a final line feed, end is the text's size and start then
  // passes it. Blank lines are skipped.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) Names.push_back(line);
    start = end + 1;
  }
  return true;
}

bool TFtpClient::Download(const std::string& RemotePath, const std::string& LocalFile) {
  return Perform(RemotePath, {}, false, false, LocalFile, nullptr);
}

bool TFtpClient::Upload(const std::string& LocalFile, const std::string& RemotePath) {
  return Perform(RemotePath, {}, false, true, LocalFile, nullptr);
}

std::int64_t TFtpClient::Size(const std::string& RemotePath) {
  if (!Perform(RemotePath, {}, true, false, "", nullptr)) return -1;
  // Read straight after Perform, since the next request resets the handle. An empty file gives 0;
  // -1 means that no size is known.
  curl_off_t size = -1;
  if (curl_easy_getinfo(impl_->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) != CURLE_OK || size < 0) {
    error_ = "no size";
    return -1;
  }
  return static_cast<std::int64_t>(size);
}

bool TFtpClient::Delete(const std::string& RemotePath) {
  // The path goes into the command as it is, not percent-encoded. With NoBody set, "/" is only an
  // address to connect to and nothing is transferred.
  return Perform("/", {"DELE " + RemotePath}, true, false, "", nullptr);
}

bool TFtpClient::Rename(const std::string& OldPath, const std::string& NewPath) {
  // RNTO must directly follow RNFR on the same connection, so both go in one request.
  return Perform("/", {"RNFR " + OldPath, "RNTO " + NewPath}, true, false, "", nullptr);
}
