#pragma once
// The connection of one run of the EDI file exchange: FTP (explicit TLS)
// or the file service of a server of this system's kind. Paths are the
// server paths of EdiServerPath. Nothing here shows anything; failures come
// back as false with Error set.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orders/edi/EdiExchangeProfile.h"

class TEdiConnection {
 public:
  virtual ~TEdiConnection() = default;
  // The names of the files of Folder that match Mask. Denied: a negative
  // code of the file service (access denied), else 0.
  virtual bool List(const std::string& Folder, const std::string& Mask,
                    std::vector<std::string>& Names, std::int32_t& Denied) = 0;
  virtual bool Download(const std::string& Remote, const std::string& Local) = 0;
  virtual bool Upload(const std::string& Local, const std::string& Remote) = 0;
  // 1 present, 0 absent, -1 could not be asked.
  virtual int Exists(const std::string& Remote) = 0;
  virtual bool Delete(const std::string& Remote) = 0;
  // Renames (moves) a file; a file of the new name is replaced.
  virtual bool Rename(const std::string& Old, const std::string& New) = 0;
  std::string Error;
};

// The time-outs and trusted certificates of the FTP connections, from the
// workstation's "CONFIG\EdiExchange.cfg" (ConnectTimeout, SendTimeout,
// ReceiveTimeout in seconds: 30, 30, 120; CaFile: a file of further trusted
// certificates).
struct TEdiFtpOptions {
  std::int32_t ConnectTimeoutMs = 30000;
  std::int32_t SendTimeoutMs = 30000;
  std::int32_t ReceiveTimeoutMs = 120000;
  std::string CaFile;
};
TEdiFtpOptions EdiFtpOptions();

// Connects by FTP with the profile (server "host" or "host:port"); null
// with Error set on failure.
std::unique_ptr<TEdiConnection> ConnectEdiFtp(const TEdiProfile& Profile, std::string& Error);

// Connects to the file service of the profile's server and port (a port
// written with the server, "host:port", wins) and logs
// on (module "Replicate", option 3). Null on failure: Error the reason,
// Reply the server's reply text when it gave one. Opened: whether the socket
// was opened.
std::unique_ptr<TEdiConnection> ConnectEdiFileService(const TEdiProfile& Profile, std::string& Error,
                                                      std::string& Reply, bool& Opened);
