#pragma once
// SOAP 1.1 over HTTP POST: the request envelope of one operation, the
// SOAPAction header, the reader of the answer and one blocking call to a
// service. The wire form: the body carries one element named after the
// operation in the service's namespace with one child per parameter, in
// order; the SOAPAction header is the namespace followed by the operation's
// name; the answer's element <Operation>Result holds the result as text.
//
// A call goes over https with the server's certificate checked; plain http
// is taken only to a loopback address (a service on this machine). No
// request or answer body, and no parameter (passwords travel as
// parameters), is ever logged or put into an error text.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using TSoapParams = std::vector<std::pair<std::string, std::string>>;

// A SOAP 1.1 request of Operation in Namespace with the parameters in
// order, each value escaped.
std::string BuildSoapRequest(const std::string& Namespace, const std::string& Operation,
                             const TSoapParams& Params);
// The SOAPAction header's value of Operation: the namespace followed by the
// operation's name, in double quotes ("http://ns/" + "SendPlan").
std::string SoapActionOf(const std::string& Namespace, const std::string& Operation);
// The text of the element Operation + "Result" of a SOAP reply (unescaped);
// false when the reply has none. A SOAP fault gives false and its reason
// text in Fault.
bool ParseSoapResult(const std::string& Reply, const std::string& Operation, std::string& Result,
                     std::string& Fault);

// Whether Url may carry a call: "https://" to any host, "http://" only to
// a loopback host (127.x.x.x, [::1], localhost). Why not, in Why.
bool SoapUrlAllowed(const std::string& Url, std::string& Why);

// Where a service is and how long a call may wait. The three time-outs are
// those of the connection (until it stands), the sending (no progress while
// the request goes out) and the receiving (no byte of the answer after the
// request was sent); the whole call ends after their sum at the latest.
struct TSoapEndpoint {
  std::string Url;
  std::string Namespace;
  std::int32_t ConnectTimeoutMs = 30000;
  std::int32_t SendTimeoutMs = 30000;
  std::int32_t ReceiveTimeoutMs = 120000;
};

// One call's outcome: Ok with the operation's result text when an answer
// of status 2xx carried a result; else the reason (an address refused, no
// connection, a time-out, the service's fault text, the HTTP status, an
// answer without result). Status is the HTTP status (0 without an answer).
struct TSoapResult {
  bool Ok = false;
  std::string Result;
  std::string Error;
  bool Fault = false;   // the service answered with a SOAP fault
  bool TimedOut = false;
  std::int32_t Status = 0;
};

// Sends Operation with Params to the endpoint and waits for the answer
// (blocking; the time-outs are set for this call). Never throws.
TSoapResult SoapCall(const TSoapEndpoint& Endpoint, const std::string& Operation,
                     const TSoapParams& Params);
