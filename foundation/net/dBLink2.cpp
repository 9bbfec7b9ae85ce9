/*
 * Runs the file service's requests over a client socket that the caller has opened. Each TLink2
 * request writes its fields into a message in a fixed order and hands it to Exchange; Transact
 * sends it and receives the reply into the same object, from which the Result and the reply fields
 * are then read in order. The whole-file transfers loop over the block requests and consult
 * lastExchangeOk_, because a result of 0 can also mean that the exchange failed. A failed exchange
 * goes through ConnectionLost and is not repeated.
 */
#include "foundation/net/dBLink2.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"

namespace {

// Request codes of the file service.
constexpr std::int32_t kLogin = 1;
constexpr std::int32_t kPing = 20;
constexpr std::int32_t kUploadBlock = 64;
constexpr std::int32_t kGetFileInfo = 65;
constexpr std::int32_t kDownloadBlock = 66;
constexpr std::int32_t kListDirectory = 72;
constexpr std::int32_t kDeleteFile = 74;
constexpr std::int32_t kFileExists = 75;
constexpr std::int32_t kRenameFile = 76;

// Writes all bytes to a descriptor.
bool WriteAll(int fd, const char* data, std::size_t count) {
  // write may take fewer bytes than offered, so the pointer and count advance by what was taken:
  // if 20000 of 32768 go out, the next pass offers the remaining 12768.
  while (count > 0) {
    const ssize_t n = ::write(fd, data, count);
    if (n < 0) {
      // A signal that interrupts the call before any byte is written is not an error; the same
      // range is offered again.
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// The file service's socket stream and message

namespace dBLink2 {

// The false return still counts after EndProgram: if that call comes back, Read and Write answer
// -1 without touching the base stream.
bool TMyWinSocketStream::CheckConnected() {
  if (Connected()) return true;
  DebugError("Connection to server lost, halting");
  UiBridge().EndProgram(1);
  return false;
}

std::int64_t TMyWinSocketStream::Read(void* buffer, std::int64_t count) {
  if (!CheckConnected()) return -1;
  return ::TMyWinSocketStream::Read(buffer, count);
}

std::int64_t TMyWinSocketStream::Write(const void* buffer, std::int64_t count) {
  if (!CheckConnected()) return -1;
  return ::TMyWinSocketStream::Write(buffer, count);
}

TNetStream::TNetStream(std::int32_t command) : ::TNetStream(command, false) {
  variant_.fixed9 = variant_.fixed10 = variant_.fixed11 = 0;
  variant_.compressAbove = 100;
  // Only messages worth compressing are compressed here: always deflated.
  variant_.storeBodiesUpTo = -1;
  variant_.shortHeaderText = "TNetStream.Receive: Error reading StreamHeader data, aborting";
  variant_.traceSizes = true;
  Header.Table = 0;
  // Comes last so that the header is written with the Table value assigned just above.
  WriteHeaderBytes();
}

// Busy belongs to the stream, so it covers every message sent over it. A second request started
// while one is running is refused at once instead of waiting, and RefusedBusy lets the caller tell
// this from a failed transfer.
bool TNetStream::Transact(::TMyWinSocketStream& socketStream) {
  RefusedBusy = false;
  if (socketStream.Busy) {
    RefusedBusy = true;
    const std::string text = "TNetStream.Transact: request " + std::to_string(Header.Command) +
                             " refused, another request is running on the link";
    DebugError(text);
    LogError(text);
    return false;
  }
  socketStream.Busy = true;
  // Kept in a local so that the restore below matches the show, even if ShowHourglass changes
  // during the exchange.
  const bool cursorChanged = ShowHourglass;
  if (cursorChanged) UiBridge().ShowHourglass();
  bool result = Send(socketStream);
  // The reply arrives in this same object, so the request's content has to go before Receive runs.
  Clear();
  if (result) {
    // Receive needs this output, but it is dropped here; the requests take the result from
    // Header.Result.
    std::int32_t replyResult = 0;
    result = Receive(socketStream, replyResult);
  }
  if (cursorChanged) UiBridge().RestoreCursor();
  socketStream.Busy = false;
  return result;
}

}  // namespace dBLink2

// ---------------------------------------------------------------------------
// TLink2

TLink2::TLink2(TClientSocket& clientSocket) : clientSocket_(&clientSocket) {
  // The link owns this stream and deletes it in the destructor; the client socket stays the
  // caller's.
  SocketStream = new dBLink2::TMyWinSocketClientStream(clientSocket, ::TMyWinSocketStream::DefaultTimeoutMs);
}

TLink2::~TLink2() { delete SocketStream; }

void TLink2::ConnectionLost() {
  // The handler runs before LinkLostFlag is set, so at the first failure it still sees false. It
  // must not delete the link, whose members are used after it returns.
  if (OnConnectionLost) OnConnectionLost(*this);
  LinkLostFlag = true;
  if (SocketStream->Connected()) {
    if (CurrentLan == LanBokmal)
      DebugTrace("SERVER ER IKKE TILGJENGELIG ELLER SVARER IKKE\r\n\r\nKontroller tilkobling og start programmet på nytt");
    else
      DebugTrace("CONNECTION WITH SERVER IS LOST.\r\n\r\nPlease check connection and restart the program");
  }
}

bool TLink2::Exchange(dBLink2::TNetStream& message) {
  // A refusal because the stream is busy also comes back as false and so takes the same path as a
  // broken transfer.
  if (message.Transact(*SocketStream)) return true;
  ConnectionLost();
  return false;
}

bool TLink2::Login(const std::string& user, const std::string& password, const std::string& clientText,
                   std::uint16_t language, std::int32_t option, void* userRecord, std::string& message,
                   std::string& systemMessage) {
  message.clear();
  systemMessage.clear();
  dBLink2::TNetStream m(kLogin);
  m.WriteText(user);
  m.WriteText(password);
  m.WriteInt16(static_cast<std::int16_t>(language));
  m.WriteText(clientText);
  m.WriteText(VersionInfo.VersionText);
  m.WriteInt32(option);
  if (!Exchange(m)) return false;
  // Taken from the header before the body is read, so a short body does not turn an accepted
  // log-on into a failure.
  const bool ok = m.Header.Result > 0;
  // The fields can only be reached in order, so the three unused ones are read and dropped. The
  // chain stops at the first field that is missing.
  std::string unused;
  std::int16_t unused16 = 0;
  if (m.ReadText(unused) && m.ReadInt16(unused16) && m.ReadText(unused) && m.ReadText(message) &&
      m.ReadText(systemMessage)) {
    // Read into a local buffer first, so a reply that ends inside the record leaves the caller's
    // memory untouched.
    std::vector<std::uint8_t> record(static_cast<std::size_t>(UserRecordSize));
    if (m.ReadBlock(record.data(), UserRecordSize) && userRecord != nullptr)
      std::copy(record.begin(), record.end(), static_cast<std::uint8_t*>(userRecord));
  }
  return ok;
}

bool TLink2::Ping() {
  dBLink2::TNetStream m(kPing);
  m.Header.Compressed = 1;
  return Exchange(m);
}

std::int32_t TLink2::UploadBlock(const std::string& serverPath, std::int32_t blockNo, double date,
                                 const void* data, std::int32_t length) {
  // Cleared before the argument check, so rejected arguments look like a failed exchange to
  // UploadFile.
  lastExchangeOk_ = false;
  if (length < 0 || (length > 0 && data == nullptr)) return 0;
  dBLink2::TNetStream m(kUploadBlock);
  m.Header.Compressed = 1;
  m.WriteText(serverPath);
  m.WriteInt32(blockNo);
  m.WriteDouble(date);
  m.WriteInt32(length);
  m.WriteBlock(data, length);
  if (!Exchange(m)) return 0;
  lastExchangeOk_ = true;
  return m.Header.Result;
}

std::int32_t TLink2::GetFileInfo(const std::string& serverPath, std::int64_t& size, std::int32_t& blocks,
                                 double& date) {
  lastExchangeOk_ = false;
  size = 0;
  blocks = 0;
  date = 0;
  dBLink2::TNetStream m(kGetFileInfo);
  m.WriteText(serverPath);
  if (!Exchange(m)) return 0;
  lastExchangeOk_ = true;
  // Read into locals and copied only on success, so a missing field keeps its output at 0.
  std::int64_t s = 0;
  std::int32_t b = 0;
  double d = 0;
  if (m.ReadInt64(s)) size = s;
  if (m.ReadInt32(b)) blocks = b;
  if (m.ReadDouble(d)) date = d;
  return m.Header.Result;
}

bool TLink2::DownloadBlock(const std::string& serverPath, std::int32_t blockNo, void* buffer,
                           std::int32_t bufferSize, std::int32_t& length, std::int32_t count) {
  length = 0;
  dBLink2::TNetStream m(kDownloadBlock);
  m.Header.Compressed = 1;
  m.WriteText(serverPath);
  m.WriteInt32(blockNo);
  m.WriteInt32(count);
  if (!Exchange(m)) return false;
  std::int32_t n = 0;
  if (!m.ReadInt32(n)) return false;
  length = n;
  // The length comes from the reply and must be checked before ReadBlock: 40000 bytes would
  // overrun a buffer of 32768. The caller still sees the announced length when it is refused.
  if (n <= 0 || n > bufferSize || buffer == nullptr) return false;
  return m.ReadBlock(buffer, n);
}

bool TLink2::ListDirectory(const std::string& serverPath, const std::string& mask, std::int32_t& code,
                           TStrFpList& list) {
  code = 0;
  dBLink2::TNetStream m(kListDirectory);
  m.WriteText(serverPath);
  m.WriteText(mask);
  if (!Exchange(m)) return false;
  code = m.Header.Result;
  std::string text;
  // The listing is read even when code is negative, so list can be filled although the method
  // returns false.
  const bool read = m.ReadLongText(text);
  if (read) list.LoadTabText(text, true, false);
  return read && code >= 0;
}

bool TLink2::DeleteServerFile(const std::string& serverPath, std::int32_t& code) {
  code = 0;
  dBLink2::TNetStream m(kDeleteFile);
  m.Header.Compressed = 1;
  m.WriteText(serverPath);
  if (!Exchange(m)) return false;
  // On false, code tells the cases apart: a failed exchange leaves it 0, otherwise it holds the
  // server's result.
  code = m.Header.Result;
  return code == 1;
}

bool TLink2::ServerFileExists(const std::string& serverPath, std::int32_t& code) {
  code = 0;
  dBLink2::TNetStream m(kFileExists);
  m.Header.Compressed = 1;
  m.WriteText(serverPath);
  if (!Exchange(m)) return false;
  code = m.Header.Result;
  return code == 1;
}

bool TLink2::RenameServerFile(const std::string& oldPath, const std::string& newPath, std::uint8_t flag) {
  dBLink2::TNetStream m(kRenameFile);
  m.Header.Compressed = 1;
  m.WriteText(oldPath);
  m.WriteText(newPath);
  m.WriteByte(flag);
  if (!Exchange(m)) return false;
  return m.Header.Result == 1;
}

bool TLink2::DownloadFile(const std::string& serverPath, const std::string& localFile, std::int32_t& code) {
  std::int64_t size = 0;
  std::int32_t blocks = 0;
  double date = 0;
  code = GetFileInfo(serverPath, size, blocks, date);
  // Checked before anything local is created, so a refusal leaves no folder or temporary file
  // behind.
  if (code < 0 || !lastExchangeOk_ || blocks <= 0) return false;

  // The blocks go to a temporary file beside the target, which replaces the
  // target only when the download is complete.
  const std::string target = LocalPath(localFile);
  const std::string::size_type slash = target.rfind('/');
  if (slash != std::string::npos && slash > 0) CreateDirPath(target.substr(0, slash));
  // Being in the target's folder keeps both names on one file system, which rename needs. mkstemp
  // replaces the X characters in place, so the string can not be const.
  std::string temp = target + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    DebugError("TLink2.DownloadFile: can not create a file beside " + target);
    return false;
  }
  // The permissions a new file would get (or the replaced file's).
  struct stat st{};
  mode_t mode;
  if (::stat(target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    // The mask can only be read by setting another, so it is put back at once. With a mask of 022
    // the file gets 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);

  bool ok = true;
  std::int64_t total = 0;
  std::vector<char> buffer(static_cast<std::size_t>(BlockSize));
  for (std::int32_t block = 0; ok && block < blocks; ++block) {
    std::int32_t length = 0;
    if (!DownloadBlock(serverPath, block, buffer.data(), BlockSize, length, 1)) {
      ok = false;
      break;
    }
    total += length;
    // For a size of 70000 in 3 blocks the total runs 32768, 65536, 70000. A block that passes the
    // size stops the loop before it is written.
    if (total > size || !WriteAll(fd, buffer.data(), static_cast<std::size_t>(length))) ok = false;
  }
  if (ok && total != size) {
    DebugError("TLink2.DownloadFile: " + serverPath + " gave " + std::to_string(total) + " bytes of " +
               std::to_string(size));
    ok = false;
  }
  if (ok) {
    // Set after the last write, because writing would change the modification time again.
    const timespec t = LocalDateTimeToTimespec(date);
    const timespec times[2] = {t, t};
    ::futimens(fd, times);
  }
  // close can report a write error that came late, so its result must be known before the target
  // is replaced.
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
    DebugError("TLink2.DownloadFile: can not replace " + target);
    ok = false;
  }
  // Failures after mkstemp set ok instead of returning, so that they all reach this removal.
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool TLink2::UploadFile(const std::string& localFile, const std::string& serverPath, std::int32_t& code) {
  code = 0;
  const std::string path = LocalPath(localFile);
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Read once before the loop, so all blocks of the file carry the same date.
  const double date = FileModifiedTime(path);
  std::vector<char> buffer(static_cast<std::size_t>(BlockSize));
  for (std::int32_t block = 0;; ++block) {
    in.read(buffer.data(), BlockSize);
    const auto got = static_cast<std::int32_t>(in.gcount());
    // Reached by an empty file and by one that fills its last block: 65536 bytes give blocks 0 and
    // 1, then a read of 0.
    if (got <= 0) break;
    const std::int32_t result = UploadBlock(serverPath, block, date, buffer.data(), got);
    code = result;
    if (!lastExchangeOk_ || result <= 0) return false;
    // A short block is the last one: 70000 bytes end with block 2 of 4464 bytes.
    if (got < BlockSize) break;
  }
  // End of file and a read error both end the loop; bad() tells them apart.
  return !in.bad();
}
