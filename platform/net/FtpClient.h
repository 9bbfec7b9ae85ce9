#pragma once
// An FTP client over the transfer library: log on, list a folder's file
// names, download, upload, ask a file's size, delete and rename, each a
// blocking call that reuses the logged-on connection.
//
// Security: the control and data connections are protected by explicit TLS
// ("AUTH TLS") with certificate and host checks; a server that does not
// offer it is refused, except on the loopback address, where plain FTP is
// taken when TLS is not offered. The password goes to the transfer library
// as a credential, never into an address, a log line or an error text; no
// file body is logged.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/Loopback.h"
#include <vector>

struct TFtpSettings {
  std::string Host;
  std::uint16_t Port = 21;
  std::string User;
  std::string Password;
  bool Passive = true;
  // Time-outs in milliseconds (settings, so tests shorten them).
  std::int32_t ConnectTimeoutMs = 30000;
  std::int32_t SendTimeoutMs = 30000;
  std::int32_t ReceiveTimeoutMs = 120000;
  // A file of trusted certificates in addition to the system's (empty:
  // the system's only).
  std::string CaFile;
};

class TFtpClient {
 public:
  TFtpClient();
  ~TFtpClient();
  TFtpClient(const TFtpClient&) = delete;
  TFtpClient& operator=(const TFtpClient&) = delete;

  // Connects and logs on (a listing of "/"); false with LastError set.
  bool Connect(const TFtpSettings& Settings);
  void Disconnect();
  bool Connected() const { return connected_; }

  // Remote paths are absolute ("/folder/name"). False with LastError set.
  bool ChangeDir(const std::string& Dir);
  bool ListNames(const std::string& Dir, std::vector<std::string>& Names);
  bool Download(const std::string& RemotePath, const std::string& LocalFile);
  bool Upload(const std::string& LocalFile, const std::string& RemotePath);
  // The size of a file; -1 (LastError set) when it cannot be had.
  std::int64_t Size(const std::string& RemotePath);
  bool Delete(const std::string& RemotePath);
  bool Rename(const std::string& OldPath, const std::string& NewPath);

  const std::string& LastError() const { return error_; }

 private:
  struct TImpl;
  bool Perform(const std::string& Path, const std::vector<std::string>& Commands, bool NoBody,
               bool Upload, const std::string& LocalFile, std::string* Text);
  std::unique_ptr<TImpl> impl_;
  TFtpSettings settings_;
  bool connected_ = false;
  bool listOnly_ = false;
  std::string activeAddress_;
  std::string error_;
};

