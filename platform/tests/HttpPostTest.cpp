// One POST against a small HTTP server on loopback: the body, content type,
// user agent and basic authentication arrive as given; the status line and
// body come back; a server that answers nothing, or not in time, gives a
// transport failure whose text holds no password.

#include <gtest/gtest.h>

#include <QByteArray>

#include <chrono>
#include <string>

#include "platform/net/HttpPost.h"
#include "testsupport/HttpTestServer.h"

TEST(HttpPost, SendsTheRequestAndReturnsStatusAndBody) {
  testsupport::THttpTestServer server;
  server.Script(testsupport::THttpTestServer::Reply("200 OK", "{\"ok\":true}"));
  server.Script(testsupport::THttpTestServer::Reply("403 Forbidden", "no"));

  THttpPostRequest request;
  request.Url = "http://" + server.HostAndPort() + "/api/send?x=1";
  request.Body = "{\"a\":\"æøå\"}\r\n";
  request.UserAgent = "Brimvalden-Test/1";
  request.User = "user:with-colon";
  request.Password = "pw-Ø-1";
  THttpPostReply reply = HttpPost(request);
  EXPECT_TRUE(reply.Ok) << reply.Error;
  EXPECT_EQ(reply.Status, 200);
  EXPECT_EQ(reply.StatusText, "200 OK");
  EXPECT_EQ(reply.Body, "{\"ok\":true}");

  // Without a user no authentication is sent.
  request.User.clear();
  request.Password.clear();
  request.ContentType = "text/plain";
  reply = HttpPost(request);
  EXPECT_TRUE(reply.Ok);
  EXPECT_EQ(reply.Status, 403);
  EXPECT_EQ(reply.StatusText, "403 Forbidden");
  EXPECT_EQ(reply.Body, "no");

  const auto got = server.Requests();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].Method, "POST");
  EXPECT_EQ(got[0].Path, "/api/send?x=1");
  EXPECT_EQ(got[0].Body, "{\"a\":\"æøå\"}\r\n");
  EXPECT_EQ(got[0].ContentType, "application/json");
  EXPECT_EQ(got[0].UserAgent, "Brimvalden-Test/1");
  EXPECT_EQ(got[0].Authorization,
            "Basic " + QByteArray("user:with-colon:pw-Ø-1").toBase64().toStdString());
  EXPECT_EQ(got[1].Authorization, "");
  EXPECT_EQ(got[1].ContentType, "text/plain");
}

// The form of a capture service's POST: the request line names HTTP/1.0,
// the body goes as CR LF lines whatever breaks the text had, and the length
// sent is that of those lines.
TEST(HttpPost, AnHttp10PostSendsItsBodyAsCrLfLines) {
  testsupport::THttpTestServer server;
  server.Script(testsupport::THttpTestServer::Reply("202 Accepted", ""));
  THttpPostRequest request;
  request.Url = "http://" + server.HostAndPort() + "/capture";
  request.ContentType = "text/xml";
  request.Body = "<a>\n <b>æ</b>\r\n\r<c/>";
  request.User = "kto";
  request.Password = "pw";
  request.Http10 = true;
  request.BodyAsCrLfLines = true;
  const THttpPostReply reply = HttpPost(request);
  EXPECT_TRUE(reply.Ok) << reply.Error;
  EXPECT_EQ(reply.Status, 202);
  const auto got = server.Requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Version, "HTTP/1.0");
  EXPECT_EQ(got[0].Path, "/capture");
  EXPECT_EQ(got[0].ContentType, "text/xml");
  const std::string lines = "<a>\r\n <b>æ</b>\r\n\r\n<c/>\r\n";
  EXPECT_EQ(got[0].Body, lines);
  EXPECT_NE(got[0].Head.find("Content-Length: " + std::to_string(lines.size()) + "\r\n"),
            std::string::npos)
      << got[0].Head;
  EXPECT_NE(got[0].Head.find("Host: " + server.HostAndPort() + "\r\n"), std::string::npos);
  EXPECT_EQ(got[0].Authorization, "Basic " + QByteArray("kto:pw").toBase64().toStdString());
  EXPECT_EQ(CrLfLines(""), "");
  EXPECT_EQ(CrLfLines("x\n"), "x\r\n");
}

TEST(HttpPost, TransportFailuresAreReportedWithoutThePassword) {
  THttpPostRequest request;
  request.User = "u";
  request.Password = "Very-Secret-Pw";
  request.Body = "{}";
  {
    // The server closes the connection without answering.
    testsupport::THttpTestServer server;
    server.Script("");
    request.Url = "http://" + server.HostAndPort() + "/x";
    const THttpPostReply reply = HttpPost(request);
    EXPECT_FALSE(reply.Ok);
    EXPECT_EQ(reply.Status, 0);
    EXPECT_FALSE(reply.Error.empty());
    EXPECT_EQ(reply.Error.find("Very-Secret-Pw"), std::string::npos);
  }
  {
    // Nobody listens on the port any more.
    std::string url;
    {
      testsupport::THttpTestServer gone;
      url = "http://" + gone.HostAndPort() + "/x";
    }
    request.Url = url;
    const THttpPostReply reply = HttpPost(request);
    EXPECT_FALSE(reply.Ok);
    EXPECT_FALSE(reply.Error.empty());
    EXPECT_EQ(reply.Error.find("Very-Secret-Pw"), std::string::npos);
  }
  {
    // Only http and https are spoken.
    request.Url = "file:///etc/passwd";
    const THttpPostReply reply = HttpPost(request);
    EXPECT_FALSE(reply.Ok);
    EXPECT_TRUE(reply.Body.empty());
  }
}
