#pragma once
// A small FTP server on loopback that stands in for a trading partner's
// exchange server in the tests: explicit TLS ("AUTH TLS", then "PBSZ 0" and
// "PROT P" for protected data connections) with a self-signed certificate
// for 127.0.0.1 and "localhost" made at start, one user and password,
// passive (EPSV, PASV) and active (EPRT, PORT) data connections, and the
// commands the exchange uses: NLST, LIST, RETR, STOR, SIZE, DELE, RNFR and
// RNTO, CWD, PWD, TYPE, REST. Its files live in a temporary folder (Root),
// which the test fills and reads. Every command line is recorded (the
// password as "PASS ****").

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class TFtpTestServer {
 public:
  // OfferTls false: a plain server that refuses "AUTH TLS".
  TFtpTestServer(std::string User, std::string Password, bool OfferTls = true);
  ~TFtpTestServer();
  TFtpTestServer(const TFtpTestServer&) = delete;
  TFtpTestServer& operator=(const TFtpTestServer&) = delete;

  std::uint16_t Port() const { return port_; }
  // The folder that is "/" of the server.
  const std::string& Root() const { return root_; }
  // The server's certificate (PEM), for the client's trusted certificates.
  const std::string& CertificateFile() const { return certFile_; }
  // Whether the server started (certificate made, port bound).
  bool Ready() const { return port_ != 0; }
  // The command lines received so far.
  std::vector<std::string> Commands() const;
  // Whether a command (its verb, any case) was received; with Argument also
  // its argument exactly.
  bool Received(const std::string& Verb, const std::string& Argument = "\x01") const;
  // Data connections that were protected by TLS, and those that were not.
  int ProtectedTransfers() const { return protected_; }
  int PlainTransfers() const { return plain_; }

 private:
  struct TSession;
  void Run();
  void Serve(int Client);

  std::string user_, password_;
  bool offerTls_;
  std::string root_, certFile_, keyFile_;
  void* ctx_ = nullptr;  // SSL_CTX
  int fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<std::thread> clients_;
  mutable std::mutex mutex_;
  std::vector<std::string> commands_;
  std::atomic<int> protected_{0}, plain_{0};
};

}  // namespace testsupport
