#pragma once
// The link to the server's file service: log on, list a folder, ask whether
// a file exists, read a file's size and date, download and upload files in
// blocks of 32 KB, delete, rename or move files.
//
// The upload window and the EDI transport open a client socket of their own
// to the address and port they are configured with, then create TLink2 on
// it. The link has no reconnect, no keep-alive and no saved credentials: a
// request whose exchange fails runs ConnectionLost and returns false (0 for
// the operations that return a result code). File-level refusals come back
// as negative codes -1 to -4, whose texts AccessDeniedText gives.
//
// The file service frames its messages slightly differently from the main
// link, so this module keeps its own variants of the socket stream and the
// message, in the namespace dBLink2 under the same names:
//   - bytes 9, 10 and 11 of the header are sent as 0;
//   - a message is compressed only when it is longer than 100 bytes
//     (header included), even when its Compressed flag is set;
//   - every request sends Table 0;
//   - the socket stream checks before every read and write that the socket
//     is open and otherwise ends the program ("Connection to server lost,
//     halting" to the trace hook DebugError);
//   - an exchange never retries.

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/net/MySockets.h"

class TStrFpList;

namespace dBLink2 {

class TMyWinSocketStream : public ::TMyWinSocketStream {
 public:
  using ::TMyWinSocketStream::TMyWinSocketStream;
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;

 private:
  // False (after ending the program) when the socket is not open.
  bool CheckConnected();
};

class TMyWinSocketClientStream : public TMyWinSocketStream {
 public:
  using TMyWinSocketStream::TMyWinSocketStream;
};

class TNetStream : public ::TNetStream {
 public:
  // Table 0, Compressed from the connection's compression level, fixed
  // bytes 0.
  explicit TNetStream(std::int32_t command);
  // Hourglass, send, receive, cursor back; no retry.
  bool Transact(::TMyWinSocketStream& socketStream) override;
};

}  // namespace dBLink2

class TLink2 {
 public:
  // Size of the current-user record returned by the log-on.
  static constexpr std::int32_t UserRecordSize = 10313;
  // Size of the blocks of uploads and downloads.
  static constexpr std::int32_t BlockSize = 32768;

  // Wraps the connection of ClientSocket (already opened by the caller).
  explicit TLink2(TClientSocket& clientSocket);
  virtual ~TLink2();
  TLink2(const TLink2&) = delete;
  TLink2& operator=(const TLink2&) = delete;

  dBLink2::TMyWinSocketClientStream* SocketStream = nullptr;
  // Called when a request has failed.
  std::function<void(TLink2&)> OnConnectionLost;
  // Set when ConnectionLost has run.
  bool LinkLostFlag = false;

  // Fires OnConnectionLost, sets LinkLostFlag and, when the socket still
  // reports itself connected, passes the connection-lost text of the current
  // language to the trace hook DebugTrace. Shows nothing, ends nothing.
  virtual void ConnectionLost();

  // Request 1. True when the server's Result is above 0. UserRecord (may be
  // null) receives exactly UserRecordSize bytes when the reply holds them;
  // a reply that ends early leaves the remaining outputs empty and the
  // record unchanged.
  bool Login(const std::string& user, const std::string& password, const std::string& clientText,
             std::uint16_t language, std::int32_t option, void* userRecord, std::string& message,
             std::string& systemMessage);
  // Request 20, compressed: true when the exchange succeeded.
  bool Ping();
  // Request 64, compressed: the reply's Result (negative: an access-denied
  // code); 0 when the exchange failed.
  std::int32_t UploadBlock(const std::string& serverPath, std::int32_t blockNo, double date,
                           const void* data, std::int32_t length);
  // Request 65: the reply's Result (negative: access denied), then Size,
  // Blocks and Date from the reply (left 0 when missing); 0 when the
  // exchange failed.
  std::int32_t GetFileInfo(const std::string& serverPath, std::int64_t& size, std::int32_t& blocks,
                           double& date);
  // Request 66, compressed: true when 0 < Length <= BufferSize and Length
  // bytes were read into Buffer.
  bool DownloadBlock(const std::string& serverPath, std::int32_t blockNo, void* buffer,
                     std::int32_t bufferSize, std::int32_t& length, std::int32_t count = 1);
  // Request 72: Code := the reply's Result; the tab-separated listing is
  // loaded into List with its first line as the header. True when the
  // exchange succeeded, Code is not negative and the listing was read.
  bool ListDirectory(const std::string& serverPath, const std::string& mask, std::int32_t& code,
                     TStrFpList& list);
  // Request 74, compressed: Code := Result; true when Result = 1.
  bool DeleteServerFile(const std::string& serverPath, std::int32_t& code);
  // Request 75, compressed: Code := Result; true when Result = 1.
  bool ServerFileExists(const std::string& serverPath, std::int32_t& code);
  // Request 76, compressed: true when Result = 1.
  bool RenameServerFile(const std::string& oldPath, const std::string& newPath, std::uint8_t flag);

  // Downloads a file: GetFileInfo (a negative result goes to Code, false; no
  // blocks, false), then blocks 0 .. Blocks-1 into a temporary file beside
  // LocalFile; only when every block arrived and the byte count matches the
  // announced size does the temporary file get the server's date and
  // replace LocalFile (missing folders of LocalFile are created). A failed
  // download leaves LocalFile as it was. Code receives GetFileInfo's
  // result (0 when that exchange failed).
  bool DownloadFile(const std::string& serverPath, const std::string& localFile, std::int32_t& code);
  // Uploads a file in blocks of 32 KB numbered from 0, each with the file's
  // modification time. Code receives each reply's Result; a negative reply
  // (access denied), a reply of 0 (nothing stored) or a failed exchange
  // (Code 0) ends the upload with false. An empty file sends nothing and is
  // true; a file that cannot be read is false.
  bool UploadFile(const std::string& localFile, const std::string& serverPath, std::int32_t& code);

 private:
  // One exchange of a message; false after running ConnectionLost.
  bool Exchange(dBLink2::TNetStream& message);

  TClientSocket* clientSocket_;
  // Whether the last UploadBlock or GetFileInfo exchange went through (their
  // result 0 does not tell a failed exchange from a server's 0).
  bool lastExchangeOk_ = false;
};
