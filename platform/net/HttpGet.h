#pragma once
// One HTTP or HTTPS GET: the body of a resource (a camera's snapshot), with
// optional basic authentication, connect and total time-outs, a size limit
// and a cancel flag that ends a waiting transfer within about a second.
//
// The password and the Authorization header are never logged, traced or put
// into an error text: the credentials go to the transfer library as user
// name and password, not inside the address.

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/net/Loopback.h"

struct THttpGetRequest {
  std::string Url;            // "http://host[:port]/path" or "https://..."
  // Basic authentication with User and Password (also when both are empty).
  bool BasicAuth = false;
  std::string User;
  std::string Password;
  std::int32_t TimeoutMs = 30000;        // the whole exchange
  std::int32_t ConnectTimeoutMs = 10000;
  std::int64_t MaxBytes = 0;             // a longer body fails the request; 0: no limit
};

struct THttpGetReply {
  // True when a reply arrived (whatever its status); false on a transport
  // failure, a time-out, a cancel or a body over the limit (reason in Error).
  bool Ok = false;
  bool Cancelled = false;
  std::string Error;
  std::int32_t Status = 0;    // 200, 401, ...; 0 when no reply arrived
  std::string ContentType;
  std::string Body;
};

// Sends the request and waits for the reply; Cancel (when given) set by
// another thread ends the transfer. No redirect is followed. Never throws.
THttpGetReply HttpGet(const THttpGetRequest& Request, const std::atomic<bool>* Cancel = nullptr);

// The scheme ("http", "https", lower case) and host of an address; empty
// when the address cannot be read. An IPv6 host keeps its brackets.
std::string HttpUrlScheme(const std::string& Url);
std::string HttpUrlHost(const std::string& Url);

// True when credentials may be sent to Url: https, or http to a loopback
// host. Any other address (plain http to another host, another scheme, an
// address that cannot be read) is refused.
bool UrlKeepsCredentialsSafe(const std::string& Url);
