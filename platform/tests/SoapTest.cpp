// SOAP 1.1 envelopes and answers, which addresses a call may use, and one
// call against a loopback peer: a result, a fault, an HTTP error, an answer
// without result, and a service that never answers.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/net/Soap.h"
#include "testsupport/HttpTestServer.h"

namespace {

TEST(Soap, SoapRepliesGiveTheResultOrTheFault) {
  // The first parameter is itself markup. It must travel as text, so "<PLAN>" becomes
  // "&lt;PLAN&gt;" and its "&" becomes "&amp;"; otherwise the service would see extra elements
  // inside the call.
  const std::string request = BuildSoapRequest("http://zado.example/", "SendPlan",
                                               {{"xml", "<PLAN>&</PLAN>"}, {"medlemsnr", "4711"}});
  EXPECT_NE(request.find("<SendPlan xmlns=\"http://zado.example/\">"), std::string::npos);
  EXPECT_NE(request.find("<xml>&lt;PLAN&gt;&amp;&lt;/PLAN&gt;</xml>"), std::string::npos);
  EXPECT_NE(request.find("<medlemsnr>4711</medlemsnr>"), std::string::npos);
  // "soap-envelope" occurs in the namespace of SOAP 1.2, while that of 1.1 ends in
  // "soap/envelope/".
  EXPECT_EQ(request.find("soap-envelope"), std::string::npos) << "SOAP 1.1, not 1.2";
  // A slash is put between namespace and method when the namespace lacks one, and not doubled when
  // it has one. The quotes are part of the header value.
  EXPECT_EQ(SoapActionOf("http://zado.example", "SendPlan"), "\"http://zado.example/SendPlan\"");
  EXPECT_EQ(SoapActionOf("http://zado.example/", "HentPlanURL"),
            "\"http://zado.example/HentPlanURL\"");

  // Prefixes do not matter, and a missing Envelope is accepted. An empty result element is a
  // success with empty text, whereas an answer with neither result nor fault fails with both texts
  // empty. Fault texts are found in Reason/Text as well as in faultstring.
  struct Case {
    const char* reply;
    bool ok;
    const char *result, *fault;
  } cases[] = {
      {"<soap:Envelope><soap:Body><SendPlanResponse xmlns=\"x\"><SendPlanResult>100"
       "</SendPlanResult></SendPlanResponse></soap:Body></soap:Envelope>",
       true, "100", ""},
      {"<s:Body><r:SendPlanResult>a &amp; b</r:SendPlanResult></s:Body>", true, "a & b", ""},
      {"<Body><SendPlanResult/></Body>", true, "", ""},
      {"<soap:Body><soap:Fault><soap:Reason><soap:Text xml:lang=\"en\">Server was unable"
       "</soap:Text></soap:Reason></soap:Fault></soap:Body>",
       false, "", "Server was unable"},
      {"<soap:Body><soap:Fault><faultcode>soap:Server</faultcode><faultstring>Ugyldig"
       "</faultstring></soap:Fault></soap:Body>",
       false, "", "Ugyldig"},
      {"<html>Not found</html>", false, "", ""},
  };
  for (const Case& c : cases) {
    std::string result, fault;
    EXPECT_EQ(ParseSoapResult(c.reply, "SendPlan", result, fault), c.ok) << c.reply;
    EXPECT_EQ(result, c.result) << c.reply;
    EXPECT_EQ(fault, c.fault) << c.reply;
  }
}

TEST(Soap, OnlyHttpsOrLoopbackAddressesAreCalled) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://service.example/menystyring/ghlevering/webservice/GHLevering_service_v2.asmx", true},
      {"HTTPS://service.example:8443/x.asmx", true},
      {"http://127.0.0.1:8080/x.asmx", true},
      {"http://127.10.0.1/x.asmx", true},
      {"http://localhost/x.asmx", true},
      {"http://[::1]:99/x.asmx", true},
      {"http://service.example/x.asmx", false},
      {"http://127.0.0.1.evil.example/x.asmx", false},
      {"http://10.0.0.1/x.asmx", false},
      {"ftp://service.example/x", false},
      {"file:///etc/passwd", false},
      {"https://user:pw@service.example/x.asmx", false},
      {"https://service.example/x.asmx\r\nX: 1", false},
      {"", false},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(SoapUrlAllowed(c.url, why), c.allowed) << c.url;
    // The reason is filled exactly when the address is refused, so a caller can show it as it is.
    EXPECT_EQ(why.empty(), c.allowed) << c.url;
  }
  // A plain address to another host is never contacted.
  TSoapEndpoint e;
  e.Url = "http://service.example/x.asmx";
  const TSoapResult r = SoapCall(e, "TestTimeout", {});
  EXPECT_FALSE(r.Ok);
  // Status stays 0 because no HTTP answer was ever received.
  EXPECT_EQ(r.Status, 0);
  EXPECT_NE(r.Error.find("https://"), std::string::npos) << r.Error;
}

// The inner text is inserted without escaping, so callers pass finished markup; that is how the
// cases below place both results and faults in the body.
std::string Envelope(const std::string& inner) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://"
         "schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" + inner +
         "</soap:Body></soap:Envelope>";
}

TEST(Soap, AnyTwoHundredAnswerWithAResultIsSuccess) {
  using testsupport::THttpTestServer;
  // Success takes both a status in the 200 range and a result element: 202 with a result passes,
  // 500 with the same result does not. A fault counts as one under either status, 200 or 500.
  struct Case {
    const char* name;
    std::string reply;
    bool ok;
    const char* text;  // the result, or a part of the error
    bool fault;
  } cases[] = {
      {"200", THttpTestServer::Reply("200 OK", Envelope("<HentFilerResponse xmlns=\"urn:x\">"
                                                        "<HentFilerResult>a&amp;b</HentFilerResult>"
                                                        "</HentFilerResponse>")),
       true, "a&b", false},
      {"202", THttpTestServer::Reply("202 Accepted", Envelope("<HentFilerResult>x</HentFilerResult>")),
       true, "x", false},
      {"fault", THttpTestServer::Reply("500 Internal Server Error",
                                       Envelope("<soap:Fault><faultcode>soap:Client</faultcode>"
                                                "<faultstring>Ukjent bruker</faultstring>"
                                                "</soap:Fault>")),
       false, "Ukjent bruker", true},
      {"fault with 200", THttpTestServer::Reply("200 OK", Envelope("<soap:Fault><faultstring>Nei"
                                                                   "</faultstring></soap:Fault>")),
       false, "Nei", true},
      {"result with 500", THttpTestServer::Reply("500 Internal Server Error",
                                                 Envelope("<HentFilerResult>x</HentFilerResult>")),
       false, "HTTP 500 Internal Server Error", false},
      {"no result", THttpTestServer::Reply("200 OK", "<html>maintenance</html>"), false,
       "HentFiler: no result in the answer", false},
  };
  for (const Case& c : cases) {
    // A new peer for each case, so that its request list holds this call alone.
    THttpTestServer peer;
    peer.Script(c.reply);
    TSoapEndpoint e;
    // Plain http is accepted here because the peer listens on loopback.
    e.Url = "http://" + peer.HostAndPort() + "/svc.asmx";
    e.Namespace = "urn:x";
    // The parameter carries a password, and the check further down makes sure that it does not
    // turn up in the error text.
    const TSoapResult r = SoapCall(e, "HentFiler", {{"BrukerOgPassord", "u@secret-pw"}});
    EXPECT_EQ(r.Ok, c.ok) << c.name;
    EXPECT_EQ(r.Fault, c.fault) << c.name;
    if (c.ok)
      EXPECT_EQ(r.Result, c.text) << c.name;
    else
      EXPECT_NE(r.Error.find(c.text), std::string::npos) << c.name << ": " << r.Error;
    EXPECT_EQ(r.Error.find("secret-pw"), std::string::npos) << c.name;
    const auto got = peer.Requests();
    // ASSERT, not EXPECT, because the next lines read got[0]. Exactly one request also means that
    // a failed call is not sent again.
    ASSERT_EQ(got.size(), 1u) << c.name;
    EXPECT_EQ(got[0].SoapAction, "\"urn:x/HentFiler\"") << c.name;
    EXPECT_EQ(got[0].ContentType, "text/xml; charset=utf-8") << c.name;
  }
}

// A listening socket that takes connections and never answers: the
// request goes out, no byte comes back.
class TSilentPeer {
 public:
  // The port is left at 0, so the system picks a free one and getsockname reads it back. Nothing
  // calls accept: the system completes connections for a listening socket by itself, so the client
  // can connect and send, then waits in vain.
  TSilentPeer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 8);
    // Goes in as the size of the buffer and comes back as the length of the address.
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    // The port is stored in network byte order and must be turned round before it goes into the
    // address text.
    port_ = ntohs(a.sin_port);
  }
  ~TSilentPeer() { ::close(fd_); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/svc.asmx"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST(Soap, AServiceThatDoesNotAnswerEndsTheCallAfterTheReceiveTimeOut) {
  TSilentPeer silent;
  TSoapEndpoint e;
  e.Url = silent.Url();
  e.Namespace = "urn:x";
  e.ConnectTimeoutMs = 2000;
  e.SendTimeoutMs = 2000;
  // Much shorter than the other two time-outs, so the test stays quick and an early end can be
  // told from the 2000 ms limits.
  e.ReceiveTimeoutMs = 300;
  // Two calls one after the other: each gets its own time-outs.
  for (int call = 0; call < 2; ++call) {
    // The steady clock does not jump when the system time is set, which would spoil the measured
    // span.
    const auto start = std::chrono::steady_clock::now();
    const TSoapResult r = SoapCall(e, "TestTimeout", {});
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    EXPECT_FALSE(r.Ok) << call;
    EXPECT_TRUE(r.TimedOut) << call << ": " << r.Error;
    EXPECT_NE(r.Error.find("Receive time-out"), std::string::npos) << r.Error;
    // Only a lower limit is checked: the call must not give up early, while a busy machine may
    // well take longer than 300 ms.
    EXPECT_GE(ms, 300) << call;
  }
}

}  // namespace
