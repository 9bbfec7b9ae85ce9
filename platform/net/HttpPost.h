#pragma once
// One HTTP or HTTPS POST: a body of a given content type, optional basic
// authentication, a time-out; the answer is the status code, the reason
// text of the status line and the body. Used for the SMS gateway and other
// outside services that take one request and give one reply.
//
// The password and the Authorization header are never logged, traced or
// put into an error text: the credentials go to the transfer library as
// user name and password, not inside the address.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct THttpPostRequest {
  std::string Url;           // "http://host[:port]/path" or "https://..."
  std::string Body;
  std::string ContentType = "application/json";
  std::string UserAgent;     // empty: none is sent
  std::string User;          // empty: no authentication
  std::string Password;
  std::int32_t TimeoutMs = 30000;     // the whole exchange; 0: no bound
  std::int32_t ConnectTimeoutMs = 10000;
  // Above 0: the exchange ends when the request makes no progress going out
  // for SendTimeoutMs, or when no byte of the answer arrives for
  // ReceiveTimeoutMs after the request was sent.
  std::int32_t SendTimeoutMs = 0;
  std::int32_t ReceiveTimeoutMs = 0;
  // The request line names HTTP/1.0 (and the connection is not kept).
  bool Http10 = false;
  // The body is sent as lines: split at its line breaks (CR LF, LF or CR),
  // each line followed by CR LF; the length sent is that of the lines.
  bool BodyAsCrLfLines = false;
};

// Text split at its line breaks (CR LF, LF or CR), each line followed by
// CR LF; a last line without a break gets one too, an empty text stays
// empty.
std::string CrLfLines(const std::string& Text);

struct THttpPostReply {
  // True when a reply arrived (whatever its status); false on a transport
  // failure, whose reason is in Error.
  bool Ok = false;
  std::string Error;
  bool TimedOut = false;     // a time-out ended the exchange
  std::int32_t Status = 0;   // 200, 401, ...; 0 when no reply arrived
  std::string StatusText;    // the code and reason of the status line, "401 Unauthorized"
  std::string Body;
};

// Further request headers, name and value ("SOAPAction", "\"ns/Op\"").
// A name or value holding a line break is not sent.
using THttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Sends the request (with the extra headers, when given) and waits for the
// reply. Never throws.
THttpPostReply HttpPost(const THttpPostRequest& Request, const THttpHeaders& ExtraHeaders = {});
