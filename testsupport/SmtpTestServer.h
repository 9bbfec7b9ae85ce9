#pragma once
// A small SMTP server on loopback that stands in for the mail server in
// the tests: it speaks enough ESMTP for the transfer library (EHLO, AUTH
// PLAIN/LOGIN, MAIL, RCPT, DATA, RSET, QUIT), refuses the receivers it is
// told to refuse, and records each accepted message (envelope sender and
// receivers, the login name, the whole DATA with the dot-stuffing undone).
// DecodeMime takes a recorded message apart so a test can compare the
// attachments' bytes.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class TSmtpTestServer {
 public:
  struct TMessage {
    std::string From;                 // envelope sender, without <>
    std::vector<std::string> To;      // envelope receivers, without <>
    std::string AuthUser;             // empty: no AUTH
    std::string AuthPassword;         // what the client sent (the test checks it arrived)
    std::string Data;                 // the message as sent, lines with CRLF
  };
  struct TPart {
    std::string ContentType;          // the header's value
    std::string FileName;             // from Content-Disposition, encoded words decoded
    std::string Bytes;                // the decoded content
  };

  TSmtpTestServer();
  ~TSmtpTestServer();
  TSmtpTestServer(const TSmtpTestServer&) = delete;
  TSmtpTestServer& operator=(const TSmtpTestServer&) = delete;

  std::uint16_t Port() const { return port_; }
  // A receiver the server answers with 550.
  void Refuse(const std::string& Address);
  std::vector<TMessage> Messages() const;
  // Waits (at most TimeoutMs) until Count messages are recorded.
  bool WaitForMessages(std::size_t Count, int TimeoutMs = 5000) const;

  // A header's value from a message or part head (unfolded; encoded words
  // decoded when Decode).
  static std::string Header(const std::string& Data, const std::string& Name, bool Decode = true);
  // The leaf parts of a multipart message, each decoded (base64 or as is).
  static std::vector<TPart> DecodeMime(const std::string& Data);
  static std::string DecodeBase64(const std::string& Text);
  static std::string DecodeEncodedWords(const std::string& Text);

 private:
  void Run();
  void Serve(int Client);

  int fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::set<std::string> refused_;
  std::vector<TMessage> messages_;
};

}  // namespace testsupport
