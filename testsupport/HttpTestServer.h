#pragma once
// A small HTTP server on loopback that stands in for an outside service
// (the SMS gateway, a network camera) in the tests: it records every
// request (method, path, the headers such services check, the body) and
// answers each with the next scripted reply, or with the standing reply
// once the script is used up; an empty scripted reply closes the
// connection without answering. A responder may work the reply out from
// the request instead. It may ask for basic credentials (a
// request without them gets 401) and may fall silent (a request is read
// and held unanswered until it speaks again or stops).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class THttpTestServer {
 public:
  struct TRequest {
    std::string Method, Path, Authorization, ContentType, UserAgent, Body;
    std::string SoapAction;
    // The protocol of the request line ("HTTP/1.0") and the whole head as
    // it came (request line and header lines, each ended by CR LF).
    std::string Version, Head;
  };

  THttpTestServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 8);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~THttpTestServer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  THttpTestServer(const THttpTestServer&) = delete;
  THttpTestServer& operator=(const THttpTestServer&) = delete;

  std::uint16_t Port() const { return port_; }
  std::string HostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }

  // The reply to the next request (a whole HTTP response; empty: the
  // connection is closed without one).
  void Script(std::string raw) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_.push_back(std::move(raw));
  }
  std::vector<TRequest> Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  // The reply to every request once the script is used up (empty: "500 No
  // Script" as before).
  void StandingReply(std::string raw) {
    std::lock_guard<std::mutex> lock(mutex_);
    standing_ = std::move(raw);
  }
  // Requests whose Authorization is not basic User:Password get "401
  // Unauthorized" (and use up no scripted reply).
  void RequireBasic(const std::string& User, const std::string& Password) {
    std::lock_guard<std::mutex> lock(mutex_);
    requiredAuth_ = "Basic " + Base64(User + ":" + Password);
  }
  // A reply worked out from each request (a peer that answers by what it
  // was asked, such as a SOAP service by its operation): when set it
  // answers every request that is not refused for its credentials, before
  // the script; an empty answer falls back to the script.
  void Respond(std::function<std::string(const TRequest&)> Responder) {
    std::lock_guard<std::mutex> lock(mutex_);
    responder_ = std::move(Responder);
  }
  // Silent: each request is read and recorded, then held without a reply
  // until the server speaks again (or stops).
  void SetSilent(bool Silent) { silent_ = Silent; }
  // The number of requests held unanswered right now.
  int Held() const { return held_; }

  // A reply of status 200 with a JPEG picture.
  static std::string JpegReply(const std::string& jpeg) {
    return "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " +
           std::to_string(jpeg.size()) + "\r\nConnection: close\r\n\r\n" + jpeg;
  }
  static std::string Base64(const std::string& in) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
      const unsigned v = (static_cast<unsigned char>(in[i]) << 16) |
                         (static_cast<unsigned char>(in[i + 1]) << 8) |
                         static_cast<unsigned char>(in[i + 2]);
      out += digits[(v >> 18) & 63];
      out += digits[(v >> 12) & 63];
      out += digits[(v >> 6) & 63];
      out += digits[v & 63];
    }
    if (i + 1 == in.size()) {
      const unsigned v = static_cast<unsigned char>(in[i]) << 16;
      out += digits[(v >> 18) & 63];
      out += digits[(v >> 12) & 63];
      out += "==";
    } else if (i + 2 == in.size()) {
      const unsigned v = (static_cast<unsigned char>(in[i]) << 16) |
                         (static_cast<unsigned char>(in[i + 1]) << 8);
      out += digits[(v >> 18) & 63];
      out += digits[(v >> 12) & 63];
      out += digits[(v >> 6) & 63];
      out += '=';
    }
    return out;
  }

  static std::string Reply(const std::string& statusLine, const std::string& body) {
    return "HTTP/1.1 " + statusLine + "\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  }

 private:
  static std::string Header(const std::string& head, const std::string& name) {
    std::size_t pos = 0;
    while ((pos = head.find("\r\n", pos)) != std::string::npos) {
      pos += 2;
      const std::size_t colon = head.find(':', pos);
      const std::size_t end = head.find("\r\n", pos);
      if (colon == std::string::npos || colon > end) continue;
      std::string key = head.substr(pos, colon - pos);
      for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (key == name) {
        std::string v = head.substr(colon + 1, end - colon - 1);
        while (!v.empty() && v.front() == ' ') v.erase(v.begin());
        return v;
      }
    }
    return {};
  }

  void Serve(int c) {
    std::string data;
    char buf[4096];
    std::size_t headEnd = std::string::npos;
    std::size_t need = 0;
    for (;;) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 3000) <= 0) break;
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      data.append(buf, static_cast<std::size_t>(n));
      if (headEnd == std::string::npos) {
        headEnd = data.find("\r\n\r\n");
        if (headEnd != std::string::npos)
          need = headEnd + 4 + std::stoul("0" + Header(data.substr(0, headEnd + 2), "content-length"));
      }
      if (headEnd != std::string::npos && data.size() >= need) break;
    }
    TRequest r;
    if (headEnd != std::string::npos) {
      const std::string head = data.substr(0, headEnd + 2);
      const std::string first = head.substr(0, head.find("\r\n"));
      r.Method = first.substr(0, first.find(' '));
      const std::size_t p1 = first.find(' ') + 1;
      r.Path = first.substr(p1, first.find(' ', p1) - p1);
      const std::size_t p2 = first.find(' ', p1);
      if (p2 != std::string::npos) r.Version = first.substr(p2 + 1);
      r.Head = head;
      r.Authorization = Header(head, "authorization");
      r.ContentType = Header(head, "content-type");
      r.UserAgent = Header(head, "user-agent");
      r.SoapAction = Header(head, "soapaction");
      r.Body = data.substr(headEnd + 4);
    }
    std::string reply = Reply("500 No Script", "");
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(r);
      if (!requiredAuth_.empty() && r.Authorization != requiredAuth_) {
        reply = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"camera\"\r\n"
                "Content-Length: 0\r\nConnection: close\r\n\r\n";
      } else if (std::string worked = responder_ ? responder_(r) : std::string(); !worked.empty()) {
        reply = std::move(worked);
      } else if (!replies_.empty()) {
        reply = replies_.front();
        replies_.pop_front();
      } else if (!standing_.empty()) {
        reply = standing_;
      }
    }
    if (silent_) {
      ++held_;
      while (silent_ && !stop_) ::poll(nullptr, 0, 20);
      --held_;
    }
    if (!reply.empty()) ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
    ::shutdown(c, SHUT_RDWR);
    ::close(c);
  }

  void Run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c >= 0) Serve(c);
    }
  }

  int fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::deque<std::string> replies_;
  std::vector<TRequest> requests_;
  std::string standing_;
  std::string requiredAuth_;
  std::function<std::string(const TRequest&)> responder_;
  std::atomic<bool> silent_{false};
  std::atomic<int> held_{0};
};

}  // namespace testsupport
