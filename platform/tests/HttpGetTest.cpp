// One GET against a small HTTP server on loopback: basic credentials
// arrive as given (also when empty), the body and status come back, a
// server that stops answering fails the request at its time-out or as soon
// as the caller cancels it, a body over the limit fails it; and which
// addresses may carry credentials (https, or http to this machine only).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/net/HttpGet.h"
#include "testsupport/HttpTestServer.h"

using testsupport::THttpTestServer;

TEST(HttpGet, SendsBasicCredentialsAndReturnsTheBody) {
  THttpTestServer server;
  server.RequireBasic("cam:user", "pw-Ø-9");
  const std::string picture("\xFF\xD8\xFF\xE0 not really a picture \xFF\xD9", 27);
  server.StandingReply(THttpTestServer::JpegReply(picture));

  THttpGetRequest request;
  request.Url = "http://" + server.HostAndPort() + "/cgi-bin/viewer/video.jpg";
  request.BasicAuth = true;
  request.User = "cam:user";
  request.Password = "pw-Ø-9";
  THttpGetReply reply = HttpGet(request);
  ASSERT_TRUE(reply.Ok) << reply.Error;
  EXPECT_EQ(reply.Status, 200);
  EXPECT_EQ(reply.Body, picture);
  EXPECT_EQ(reply.ContentType, "image/jpeg");

  // Wrong credentials: the camera's 401 comes back as a reply.
  request.Password = "wrong";
  reply = HttpGet(request);
  EXPECT_TRUE(reply.Ok);
  EXPECT_EQ(reply.Status, 401);
  EXPECT_TRUE(reply.Body.empty());

  // Empty credentials are still sent when asked for; none without.
  request.User.clear();
  request.Password.clear();
  HttpGet(request);
  request.BasicAuth = false;
  HttpGet(request);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].Method, "GET");
  EXPECT_EQ(requests[0].Path, "/cgi-bin/viewer/video.jpg");
  EXPECT_EQ(requests[0].Authorization, "Basic " + THttpTestServer::Base64("cam:user:pw-Ø-9"));
  EXPECT_EQ(requests[2].Authorization, "Basic " + THttpTestServer::Base64(":"));
  EXPECT_EQ(requests[3].Authorization, "");
}

TEST(HttpGet, ASilentServerFailsTheRequestAtItsTimeOutOrWhenCancelled) {
  THttpTestServer server;
  server.SetSilent(true);
  THttpGetRequest request;
  request.Url = "http://" + server.HostAndPort() + "/snap.jpg";
  request.BasicAuth = true;
  request.User = "u";
  request.Password = "secret-pw-77";
  request.TimeoutMs = 800;
  THttpGetReply reply = HttpGet(request);
  EXPECT_FALSE(reply.Ok);
  EXPECT_FALSE(reply.Cancelled);
  EXPECT_EQ(reply.Error.find("secret-pw-77"), std::string::npos) << reply.Error;

  // Cancelled from another thread long before the time-out.
  request.TimeoutMs = 60000;
  std::atomic<bool> cancel{false};
  std::thread canceller([&] {
    while (server.Held() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    cancel = true;
  });
  reply = HttpGet(request, &cancel);
  canceller.join();
  EXPECT_FALSE(reply.Ok);
  EXPECT_TRUE(reply.Cancelled);
  server.SetSilent(false);
}

TEST(HttpGet, ABodyOverTheLimitFailsTheRequest) {
  THttpTestServer server;
  server.StandingReply(THttpTestServer::JpegReply(std::string(5000, 'x')));
  THttpGetRequest request;
  request.Url = "http://" + server.HostAndPort() + "/big.jpg";
  request.MaxBytes = 4096;
  THttpGetReply reply = HttpGet(request);
  EXPECT_FALSE(reply.Ok);
  EXPECT_TRUE(reply.Body.empty());
  request.MaxBytes = 5000;
  reply = HttpGet(request);
  EXPECT_TRUE(reply.Ok) << reply.Error;
  EXPECT_EQ(reply.Body.size(), 5000u);
}

TEST(HttpGet, CredentialsGoOnlyOverHttpsOrToThisMachine) {
  struct Case {
    const char* Url;
    bool Safe;
  };
  const Case cases[] = {
      {"https://camera.example/video.jpg", true},
      {"HTTPS://10.0.0.9:8443/x", true},
      {"http://127.0.0.1:8080/video.jpg", true},
      {"http://127.10.20.30/x", true},
      {"http://localhost/x", true},
      {"http://[::1]:81/x", true},
      {"http://camera.example/video.jpg", false},
      {"http://10.0.0.9/x", false},
      {"http://127.0.0.1.example.com/x", false},
      {"http://localhost.example.com/x", false},
      {"http://0.0.0.0/cgi-bin/viewer/video.jpg", false},
      {"ftp://127.0.0.1/x", false},
      {"camera.example/video.jpg", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlKeepsCredentialsSafe(c.Url), c.Safe) << c.Url;
}
