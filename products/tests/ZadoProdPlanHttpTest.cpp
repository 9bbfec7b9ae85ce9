// The extra request headers of one HTTP POST, as the buyer's plan service
// needs its SOAPAction: they reach the peer as given, the callers without
// them send none, and a name or value with a line break is not sent (no
// header is smuggled in).

#include <gtest/gtest.h>

#include <string>

#include "platform/net/HttpPost.h"
#include "testsupport/HttpTestServer.h"

TEST(ZadoPlanHttp, ExtraHeadersReachThePeerAndLineBreaksAreNotSent) {
  testsupport::THttpTestServer server;
  for (int i = 0; i < 3; ++i) server.Script(testsupport::THttpTestServer::Reply("200 OK", "ok"));
  THttpPostRequest request;
  request.Url = "http://" + server.HostAndPort() + "/svc.asmx";
  request.Body = "<x/>";
  request.ContentType = "text/xml; charset=utf-8";

  EXPECT_TRUE(HttpPost(request, {{"SOAPAction", "\"http://ns.example/SendPlan\""}}).Ok);
  EXPECT_TRUE(HttpPost(request).Ok);
  EXPECT_TRUE(HttpPost(request, {{"SOAPAction", "\"a\"\r\nX-Injected: 1"},
                                 {"X-Bad\r\nSOAPAction", "\"b\""}})
                  .Ok);

  const auto got = server.Requests();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].SoapAction, "\"http://ns.example/SendPlan\"");
  EXPECT_EQ(got[0].ContentType, "text/xml; charset=utf-8");
  EXPECT_EQ(got[0].Body, "<x/>");
  EXPECT_EQ(got[1].SoapAction, "");
  EXPECT_EQ(got[2].SoapAction, "");
  EXPECT_EQ(got[2].Body, "<x/>");
}
