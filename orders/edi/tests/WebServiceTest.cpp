// The buyers' web-service client against a loopback SOAP peer: every
// operation's envelope (golden files in data/webservice/) and SOAPAction,
// the Boolean of SjekkKobling, a fault, a time-out, the getter's addresses,
// and the production plan's calls, which go through the same client.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "orders/edi/WebService.h"
#include "products/ZadoProdPlanService.h"
#include "testsupport/HttpTestServer.h"

namespace {

using testsupport::THttpTestServer;
using Client = GHLevering_service_v2Soap;

// Queues replies in a local HTTP peer, calls the SOAP client and checks both ends: the answer the
// client returns and the request the peer recorded. The settings are shared by the whole process,
// so SetUp points them at the peer, some tests replace them, and TearDown sets the defaults again.
// They must be in place before the getter is called, because the client's Endpoint carries the
// address and time-outs taken from them. The kept envelopes contain the values that V builds, so
// changing V means changing those files too.
const char* const kNamespace = "http://zado.example/ghlevering/";

// A file that cannot be opened gives an empty string and no error, which is why the envelope test
// asserts that the text is not empty before using it.
std::string Golden(const std::string& Operation) {
  std::ifstream in(std::string(BRIM_SOURCE_ROOT) + "/orders/edi/tests/data/webservice/" +
                       Operation + ".xml",
                   std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The element names follow from the operation: HentOrder gives HentOrderResponse holding
// HentOrderResult. Result is inserted as it stands, so the caller must escape it as XML, writing
// "&amp;" for an ampersand.
std::string Answer(const std::string& Operation, const std::string& Result) {
  return THttpTestServer::Reply(
      "200 OK", "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://"
                "schemas.xmlsoap.org/soap/envelope/\"><soap:Body><" + Operation +
                    "Response xmlns=\"" + kNamespace + "\"><" + Operation + "Result>" + Result +
                    "</" + Operation + "Result></" + Operation +
                    "Response></soap:Body></soap:Envelope>");
}

// The value each parameter is sent with: its name, a letter beyond ASCII
// and the characters XML escapes.
std::string V(const char* Param) { return std::string(Param) + " æ<&>"; }

// GoogleTest builds a new fixture for each test, so the peer starts with no recorded requests and
// the tests can count them from zero.
class WebService : public ::testing::Test {
 protected:
  void SetUp() override {
    TWebServiceSettings s;
    // The host ends in a slash and WebServicePath begins with one, yet the peer must see exactly
    // WebServicePath, so joining them must leave a single slash. Plain http is accepted because
    // the peer is on loopback.
    s.Host = "http://" + peer_.HostAndPort() + "/";
    s.Namespace = kNamespace;
    s.ConnectTimeoutMs = 5000;
    s.SendTimeoutMs = 5000;
    s.ReceiveTimeoutMs = 10000;
    SetWebServiceSettings(s);
  }
  // With no host set up the getter returns null unless it is given an address, so a later test
  // cannot call this peer after it has gone.
  void TearDown() override { SetWebServiceSettings(TWebServiceSettings{}); }

  THttpTestServer peer_;
};

TEST_F(WebService, EveryOperationSendsItsEnvelopeAndAction) {
  struct Case {
    const char* op;
    std::function<TWebServiceAnswer(Client&)> call;
  };
  // The rows must stand in the order of WebServiceOperations(), since the loop compares the two by
  // index. A new operation needs a row at the same place here and an envelope file bearing its
  // name.
  const Case cases[] = {
      {"HentFiler", [](Client& c) { return c.HentFiler(V("BrukerOgPassord")); }},
      {"SjekkKobling", [](Client& c) { return c.SjekkKobling(); }},
      {"HentGoodsRequirement", [](Client& c) { return c.HentGoodsRequirement(V("BrukerOgPassord")); }},
      {"HentOrder", [](Client& c) { return c.HentOrder(V("BrukerOgPassord")); }},
      {"HentPO_ForSolvenar", [](Client& c) { return c.HentPO_ForSolvenar(V("BrukerOgPassord")); }},
      {"RegistrerMottattFil", [](Client& c) { return c.RegistrerMottattFil(V("Fil_Mottatt")); }},
      {"RegistrerMottattGoodsRequirement",
       [](Client& c) { return c.RegistrerMottattGoodsRequirement(V("GoodsRequirement_Mottatt")); }},
      {"RegistrerMottattPO", [](Client& c) { return c.RegistrerMottattPO(V("PO_Mottatt")); }},
      {"RegistrerPOC", [](Client& c) { return c.RegistrerPOC(V("POC_Mottatt")); }},
      {"HentShipment", [](Client& c) { return c.HentShipment(V("BrukerOgPassord")); }},
      {"RegistrerMottattShipment",
       [](Client& c) { return c.RegistrerMottattShipment(V("bruker"), V("passord"), V("UnikID")); }},
      {"RegistrerRTP",
       [](Client& c) { return c.RegistrerRTP(V("bruker"), V("passord"), V("ShipmentID")); }},
      {"TestTimeout", [](Client& c) { return c.TestTimeout(); }},
      {"SendASNV2", [](Client& c) { return c.SendASNV2(V("ASNxml"), V("overstyr")); }},
      {"SendASNManuell",
       [](Client& c) { return c.SendASNManuell(V("ASNxml"), V("bruker"), V("passord")); }},
      {"SendASNManuellV2",
       [](Client& c) { return c.SendASNManuellV2(V("ASNxml"), V("bruker"), V("passord")); }},
      {"SendASNV3",
       [](Client& c) { return c.SendASNV3(V("ASNxml"), V("overstyr"), V("bruker"), V("passord")); }},
      {"SendASNV4",
       [](Client& c) { return c.SendASNV4(V("ASNxml"), V("overstyr"), V("bruker"), V("passord")); }},
      {"HentPlanURL",
       [](Client& c) { return c.HentPlanURL(V("bruker"), V("passord"), V("medlemsnr"), V("sesong")); }},
      {"SendPlan", [](Client& c) { return c.SendPlan(V("xml"), V("medlemsnr"), V("passord")); }},
  };
  // Checked before the loop because the loop indexes the operations table with i. It also fails
  // when an operation is added to the interface without a row here.
  ASSERT_EQ(std::size(cases), WebServiceOperations().size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(k.op);
    // The table of operations is in interface order.
    EXPECT_STREQ(WebServiceOperations()[i].Name, k.op);
    const std::string golden = Golden(k.op);
    ASSERT_FALSE(golden.empty()) << "no golden envelope";
    // For HentOrder the peer sends "svar HentOrder &amp; ø" and the client must return "svar
    // HentOrder & ø", with the XML escape undone. SjekkKobling gets such a text too: it is no
    // Boolean, but the call still counts as Ok and Result keeps the text.
    peer_.Script(Answer(k.op, std::string("svar ") + k.op + " &amp; ø"));
    auto client = GetGHLevering_service_v2Soap();
    ASSERT_NE(client, nullptr);
    const TWebServiceAnswer a = k.call(*client);
    EXPECT_TRUE(a.Ok) << a.Error;
    EXPECT_EQ(a.Result, std::string("svar ") + k.op + " & ø");
    const auto got = peer_.Requests();
    // The peer keeps the requests of earlier rounds, so after round i there must be i + 1. One
    // more would mean that a call was sent twice.
    ASSERT_EQ(got.size(), i + 1);
    const auto& r = got.back();
    EXPECT_EQ(r.Method, "POST");
    EXPECT_EQ(r.Path, WebServicePath);
    // The action is the namespace and the operation name joined with nothing between them, which
    // is why kNamespace ends in a slash. The double quotes are part of the header's value.
    EXPECT_EQ(r.SoapAction, std::string("\"") + kNamespace + k.op + "\"");
    EXPECT_EQ(r.ContentType, "text/xml; charset=utf-8");
    EXPECT_EQ(r.Authorization, "") << "the login travels in the parameters only";
    EXPECT_EQ(r.Body, golden);
  }
}

TEST_F(WebService, SjekkKoblingAnswersABoolean) {
  struct Case {
    const char* result;
    // Blanks around the word and its case do not matter, and "1" counts as true. An empty result
    // gives Value false while Ok stays true, so a caller must look at Ok to tell a "no" from a
    // failed call.
    bool value;
  } cases[] = {{"true", true}, {" TRUE ", true}, {"1", true}, {"false", false}, {"", false}};
  for (const Case& c : cases) {
    peer_.Script(Answer("SjekkKobling", c.result));
    const TWebServiceAnswer a = GetGHLevering_service_v2Soap()->SjekkKobling();
    EXPECT_TRUE(a.Ok) << c.result << ": " << a.Error;
    EXPECT_EQ(a.Value, c.value) << c.result;
  }
}

TEST_F(WebService, AFaultOrAnHttpErrorFailsTheCallWithItsReason) {
  // The peer hands out its replies in the order they were queued, so the three here match the
  // three entries of expected below. For the status 500 reply the error must carry the text of
  // faultstring.
  peer_.Script(THttpTestServer::Reply(
      "500 Internal Server Error",
      "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/"
      "envelope/\"><soap:Body><soap:Fault><faultcode>soap:Server</faultcode><faultstring>Ukjent "
      "bruker eller passord</faultstring></soap:Fault></soap:Body></soap:Envelope>"));
  peer_.Script(THttpTestServer::Reply("404 Not Found", "<html>gone</html>"));
  peer_.Script("");  // the connection closed without an answer
  auto client = GetGHLevering_service_v2Soap();
  ASSERT_NE(client, nullptr);
  // An empty string is found in any text, so for the closed connection the test asks just that
  // Error is not empty.
  const char* const expected[] = {"Ukjent bruker eller passord", "HTTP 404 Not Found", ""};
  for (const char* e : expected) {
    // The parameter has the form user@password. The password must not turn up in Error, which may
    // be shown or logged.
    const TWebServiceAnswer a = client->HentFiler("kari@hemmelig-pw");
    EXPECT_FALSE(a.Ok) << e;
    EXPECT_FALSE(a.Error.empty()) << e;
    EXPECT_NE(a.Error.find(e), std::string::npos) << a.Error;
    EXPECT_EQ(a.Error.find("hemmelig-pw"), std::string::npos) << a.Error;
  }
}

// Takes connections and never answers.
class TSilentPeer {
 public:
  // The system completes connections to a listening socket by itself, up to the backlog of 8,
  // though nothing here calls accept. The client can therefore connect and send, and what runs out
  // is its receive time-out, not its connect time-out.
  TSilentPeer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroing the address leaves the port at 0, which lets the system choose a free one.
    // getsockname, called after bind, tells which port it was.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 8);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~TSilentPeer() { ::close(fd_); }
  std::string Host() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST_F(WebService, AServiceThatDoesNotAnswerEndsTheCallAtTheReceiveTimeOut) {
  TSilentPeer silent;
  // Starts from the fixture's settings, so the namespace and the 5000 ms connect and send limits
  // stay, and a time-out at about 400 ms points to the receive limit.
  TWebServiceSettings s = WebServiceSettings();
  s.Host = silent.Host();
  s.ReceiveTimeoutMs = 400;
  SetWebServiceSettings(s);
  auto client = GetGHLevering_service_v2Soap();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->Endpoint().ReceiveTimeoutMs, 400);
  // Two calls one after the other: the second gets the full time-outs too.
  for (int call = 0; call < 2; ++call) {
    // The steady clock is not moved by changes to the system time, which could otherwise falsify
    // the measured wait.
    const auto start = std::chrono::steady_clock::now();
    const TWebServiceAnswer a = client->SendASNV4("<ASN/>", "0", "kari", "pw");
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    EXPECT_FALSE(a.Ok);
    EXPECT_TRUE(a.TimedOut) << a.Error;
    // There is a lower bound alone, so a slow machine does not fail the test. A second call that
    // inherited time already spent by the first would end before 400 ms and be caught.
    EXPECT_GE(ms, 400) << call;
  }
}

TEST_F(WebService, TheGetterUsesTheSettingsAddressAndRefusesPlainHttpToOtherHosts) {
  TWebServiceSettings s;
  s.Namespace = kNamespace;
  // Three different values, so that two time-outs swapped on their way into the Endpoint would
  // show.
  s.ConnectTimeoutMs = 1111;
  s.SendTimeoutMs = 2222;
  s.ReceiveTimeoutMs = 3333;
  SetWebServiceSettings(s);
  EXPECT_EQ(GetGHLevering_service_v2Soap(), nullptr) << "no host set up: no call";

  s.Host = "https://ghlevering.example/";
  SetWebServiceSettings(s);
  struct Case {
    bool wsdl;
    const char* addr;
    const char* url;  // nullptr: no proxy
  } cases[] = {
      {false, "", "https://ghlevering.example/menystyring/ghlevering/webservice/"
                  "GHLevering_service_v2.asmx"},
      {true, "", "https://ghlevering.example/menystyring/ghlevering/webservice/"
                 "GHLevering_service_v2.asmx"},
      {false, "https://other.example/svc.asmx", "https://other.example/svc.asmx"},
      {true, "https://other.example/svc.asmx?wsdl", "https://other.example/svc.asmx"},
      {false, "http://127.0.0.1:8080/svc.asmx", "http://127.0.0.1:8080/svc.asmx"},
      {false, "http://other.example/svc.asmx", nullptr},
      {false, "ftp://other.example/svc", nullptr},
  };
  for (const Case& c : cases) {
    auto client = GetGHLevering_service_v2Soap(c.wsdl, c.addr);
    if (c.url == nullptr) {
      EXPECT_EQ(client, nullptr) << c.addr;
      continue;
    }
    ASSERT_NE(client, nullptr) << c.addr;
    EXPECT_EQ(client->Endpoint().Url, c.url) << c.addr;
    EXPECT_EQ(client->Endpoint().Namespace, kNamespace);
    EXPECT_EQ(client->Endpoint().ConnectTimeoutMs, 1111);
    EXPECT_EQ(client->Endpoint().SendTimeoutMs, 2222);
    EXPECT_EQ(client->Endpoint().ReceiveTimeoutMs, 3333);
  }
}

// Makes the same call once through TZadoPlanService and once through the client, then compares the
// recorded requests in pairs. The plan service takes its password and full address from its own
// settings, where the client gets the password as a parameter.
TEST_F(WebService, TheProductionPlanCallsGoThroughTheSameClient) {
  TZadoPlanSettings plan;
  plan.Url = "http://" + peer_.HostAndPort() + WebServicePath;
  plan.Namespace = kNamespace;
  plan.Password = V("passord");
  TZadoPlanService service(plan);
  auto client = GetGHLevering_service_v2Soap();
  ASSERT_NE(client, nullptr);

  peer_.Script(Answer("SendPlan", "100"));
  peer_.Script(Answer("SendPlan", "100"));
  EXPECT_TRUE(service.SendPlan(V("xml"), V("medlemsnr")).Ok);
  EXPECT_TRUE(client->SendPlan(V("xml"), V("medlemsnr"), V("passord")).Ok);
  peer_.Script(Answer("HentPlanURL", "https://plan.example/p"));
  peer_.Script(Answer("HentPlanURL", "https://plan.example/p"));
  // The plan service takes the season as a number and the client as text; 2027 and "2027" must
  // give the same body.
  EXPECT_EQ(service.HentPlanURL(V("bruker"), V("medlemsnr"), 2027).Result, "https://plan.example/p");
  EXPECT_EQ(client->HentPlanURL(V("bruker"), V("passord"), V("medlemsnr"), "2027").Result,
            "https://plan.example/p");

  const auto got = peer_.Requests();
  ASSERT_EQ(got.size(), 4u);
  // Requests 0 and 1 are the SendPlan pair and 2 and 3 the HentPlanURL pair, hence the step of
  // two. The calls above must keep this order.
  for (std::size_t i = 0; i < got.size(); i += 2) {
    EXPECT_EQ(got[i].Path, got[i + 1].Path);
    EXPECT_EQ(got[i].SoapAction, got[i + 1].SoapAction);
    EXPECT_EQ(got[i].ContentType, got[i + 1].ContentType);
    EXPECT_EQ(got[i].Body, got[i + 1].Body);
  }
  EXPECT_EQ(got[0].Body, Golden("SendPlan"));
  // The kept HentPlanURL envelope holds V("sesong") as its season, which a numeric season cannot
  // produce, so this checks the one element in place of the whole body.
  EXPECT_NE(got[2].Body.find("<sesong>2027</sesong>"), std::string::npos) << got[2].Body;
}

}  // namespace
