// Mails sent over SMTP to a small SMTP peer on loopback: the envelope,
// the headers (the subject as a UTF-8 encoded word), the body and the
// attachments arrive, the attachments byte for byte; login only when a
// user is given; a refused receiver, an unreachable server or bad input
// give false with a reason that never holds the password.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/net/SmtpMail.h"
#include "testsupport/SmtpTestServer.h"
#include "testsupport/TestSupport.h"

namespace {

using testsupport::TSmtpTestServer;

// The standard fixes the output of mt19937 for a given seed, so a failure shows the same bytes on
// the next run. The bytes may include nulls, line breaks and values above 127.
std::string SmtpTestBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

// Binary mode keeps line ends as they are. The stream is closed when the function returns, so the
// caller can hand the path straight to the mailer.
std::string SmtpTestWrite(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
  return p.string();
}

// Each test gets a folder of its own; process id and random number keep test runs at the same time
// apart.
struct SmtpMailFixture : ::testing::Test {
  std::filesystem::path dir;
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("smtpmail-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

}  // namespace

TEST_F(SmtpMailFixture, SendsHeadersBodyAndTwoAttachmentsByteIdentical) {
  TSmtpTestServer server;
  // A PDF-like file whose lines start with dots (the transfer must stuff
  // them) and a binary one whose size is not a multiple of three.
  const std::string pdf = "%PDF-1.4\r\n.\r\n..hidden\r\n" + SmtpTestBytes(70001, 1) + "\r\n.\r\n";
  // 4097 is 3 * 1365 + 2, so base64 needs padding at the end of this file.
  const std::string bin = SmtpTestBytes(4097, 2);
  const std::string p1 = SmtpTestWrite(dir / "a.pdf", pdf);
  const std::string p2 = SmtpTestWrite(dir / "b.bin", bin);

  TSmtpServer srv;
  srv.Host = "127.0.0.1";
  srv.Port = server.Port();
  srv.TimeoutMs = 5000;
  TSmtpMessage msg;
  msg.From = "faktura@brimvalden.no";
  msg.FromName = "Brimvalden Fruktlag";
  msg.To = {"kunde@example.no"};
  msg.Cc = {"kopi@example.no"};
  msg.Subject = "Faktura 0000007 fra Brimvalden – æøå ÆØÅ, en lang emnelinje som må deles over flere kodede ord";
  // Bare line feeds and a line holding only a dot: unless the dot is doubled in transfer, that
  // line would end the mail early.
  msg.Body = "Hei,\nvedlagt faktura.\n.\nHilsen Brimvalden";
  // The second attachment has no name of its own; the last part of its path, "b.bin", is expected
  // instead.
  msg.Attachments = {{p1, "Faktura_0000007.pdf", "application/pdf"}, {p2, "", "application/octet-stream"}};

  std::string error;
  ASSERT_TRUE(SendSmtpMail(srv, msg, error)) << error;
  // The message must have reached the peer's list before at(0) reads it, since at throws on an
  // empty list.
  ASSERT_TRUE(server.WaitForMessages(1));
  const auto got = server.Messages().at(0);
  EXPECT_EQ(got.From, "faktura@brimvalden.no");
  // The envelope names the Cc receiver too, after the To receivers; a Cc header alone would not
  // deliver anything to that address.
  EXPECT_EQ(got.To, (std::vector<std::string>{"kunde@example.no", "kopi@example.no"}));
  EXPECT_TRUE(got.AuthUser.empty()) << "no login without a user";
  EXPECT_EQ(TSmtpTestServer::Header(got.Data, "Subject"), msg.Subject);
  // With false as the third argument the header comes back undecoded, so the encoding itself can
  // be checked; the line above compares the decoded text.
  EXPECT_NE(TSmtpTestServer::Header(got.Data, "Subject", false).find("=?UTF-8?B?"), std::string::npos);
  // An ASCII display name is sent as a quoted string. The next test has a name with Å, which
  // arrives without quotes.
  EXPECT_EQ(TSmtpTestServer::Header(got.Data, "From"), "\"Brimvalden Fruktlag\" <faktura@brimvalden.no>");
  EXPECT_EQ(TSmtpTestServer::Header(got.Data, "To"), "kunde@example.no");
  EXPECT_EQ(TSmtpTestServer::Header(got.Data, "Cc"), "kopi@example.no");
  EXPECT_EQ(TSmtpTestServer::Header(got.Data, "MIME-Version"), "1.0");

  const auto parts = TSmtpTestServer::DecodeMime(got.Data);
  ASSERT_EQ(parts.size(), 3u);
  // Line feeds have become CR LF, and the line with the single dot is back to one dot.
  EXPECT_EQ(parts[0].Bytes, "Hei,\r\nvedlagt faktura.\r\n.\r\nHilsen Brimvalden");
  EXPECT_NE(parts[0].ContentType.find("charset=UTF-8"), std::string::npos);
  EXPECT_EQ(parts[1].FileName, "Faktura_0000007.pdf");
  // rfind with position 0 can only match at the start, so 0 means that the type begins with this
  // text, whatever parameters follow.
  EXPECT_EQ(parts[1].ContentType.rfind("application/pdf", 0), 0u);
  // Compared inside EXPECT_TRUE so that a failure prints the short message and not some 70000
  // bytes of binary data.
  EXPECT_TRUE(parts[1].Bytes == pdf) << "the PDF arrives changed";
  EXPECT_EQ(parts[2].FileName, "b.bin");
  EXPECT_TRUE(parts[2].Bytes == bin) << "the binary attachment arrives changed";
}

TEST_F(SmtpMailFixture, LogsInOnlyWithAUserAndNonAsciiFileNamesSurvive) {
  TSmtpTestServer server;
  const std::string p = SmtpTestWrite(dir / "x.pdf", "%PDF");
  // The fields are filled by position: host, port, user, password and time-out. Giving the user is
  // what turns the login on.
  TSmtpServer srv{"127.0.0.1", server.Port(), "kontor", "S3cret-pw", 5000};
  TSmtpMessage msg;
  msg.From = "a@b.no";
  msg.FromName = "Brimvalden Fruktlag ÅL";
  msg.To = {"c@d.no"};
  msg.Subject = "ascii";
  msg.Attachments = {{p, "Oppgjør 2026.pdf", "application/pdf"}};
  std::string error;
  ASSERT_TRUE(SendSmtpMail(srv, msg, error)) << error;
  ASSERT_TRUE(server.WaitForMessages(1));
  const auto got = server.Messages().at(0);
  EXPECT_EQ(got.AuthUser, "kontor");
  EXPECT_EQ(got.AuthPassword, "S3cret-pw");
  EXPECT_EQ(TSmtpTestServer::Header(got.Data, "Subject"), "ascii");
  EXPECT_EQ(TSmtpTestServer::Header(got.Data, "From"), "Brimvalden Fruktlag ÅL <a@b.no>");
  const auto parts = TSmtpTestServer::DecodeMime(got.Data);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[1].FileName, "Oppgjør 2026.pdf");
  EXPECT_EQ(parts[1].Bytes, "%PDF");
}

TEST_F(SmtpMailFixture, FailuresGiveFalseWithAReasonAndNoPassword) {
  TSmtpTestServer server;
  // From here the peer turns down this receiver, and the cases below look for its 550 in the
  // reason.
  server.Refuse("ukjent@example.no");
  const std::string p = SmtpTestWrite(dir / "x.pdf", "%PDF");
  const std::string password = "TopSecret-9917";
  TSmtpServer srv{"127.0.0.1", server.Port(), "kontor", password, 5000};
  TSmtpMessage good;
  good.From = "a@b.no";
  good.To = {"c@d.no"};
  good.Subject = "s";
  good.Attachments = {{p, "", "application/pdf"}};

  struct Case {
    const char* what;
    TSmtpServer server;
    TSmtpMessage message;
    const char* mustContain;
  };
  // Each case copies the working server and message and spoils one thing, so the reason found must
  // come from that change.
  std::vector<Case> cases;
  {
    TSmtpMessage m = good;
    m.To = {"ukjent@example.no"};
    cases.push_back({"refused receiver", srv, m, "550"});
  }
  {
    TSmtpMessage m = good;
    m.To = {"c@d.no", "ukjent@example.no"};
    cases.push_back({"one of two receivers refused", srv, m, "550"});
  }
  {
    // A port nobody listens on: a second peer, closed again.
    std::uint16_t closedPort;
    { TSmtpTestServer gone; closedPort = gone.Port(); }
    // The second peer has ended at its closing brace, so its port number is real but nobody
    // answers there.
    TSmtpServer s = srv;
    s.Port = closedPort;
    cases.push_back({"no server", s, good, "could not be sent"});
  }
  {
    TSmtpMessage m = good;
    // Passed on unchanged, the line break would start a header line of its own, here a Bcc to
    // another receiver.
    m.To = {"c@d.no\r\nBcc: x@y.no"};
    cases.push_back({"line break in a receiver", srv, m, "receiver address"});
  }
  {
    TSmtpMessage m = good;
    m.From = "not-an-address";
    cases.push_back({"bad sender", srv, m, "sender address"});
  }
  {
    TSmtpMessage m = good;
    m.To.clear();
    cases.push_back({"no receiver", srv, m, "no receiver"});
  }
  {
    TSmtpMessage m = good;
    // No file is created under this name, so reading the attachment fails.
    m.Attachments = {{(dir / "missing.pdf").string(), "", "application/pdf"}};
    cases.push_back({"missing attachment", srv, m, "cannot be read"});
  }
  {
    TSmtpServer s = srv;
    s.Host.clear();
    cases.push_back({"no server set up", s, good, "No SMTP server"});
  }
  {
    // The same peer under a name that is not counted as this machine's
    // ("127.1" reaches 127.0.0.1): it offers no STARTTLS, so nothing goes.
    TSmtpServer s = srv;
    s.Host = "127.1";
    cases.push_back({"plain text to another machine", s, good, "no encryption (STARTTLS)"});
  }
  for (const auto& c : cases) {
    // A fresh string for each case, so a reason left from the case before cannot satisfy the
    // search.
    std::string error;
    EXPECT_FALSE(SendSmtpMail(c.server, c.message, error)) << c.what;
    EXPECT_NE(error.find(c.mustContain), std::string::npos) << c.what << ": " << error;
    // The login data is set in every case, also in those that fail before any login takes place.
    EXPECT_EQ(error.find(password), std::string::npos) << c.what << ": " << error;
  }
  // All cases but the one with the closed port and the one without a host point at this peer, so
  // its empty list covers refusals during the dialogue as well as bad input.
  EXPECT_TRUE(server.Messages().empty()) << "nothing was delivered";
}

TEST(SmtpMailAddress, PlausibleAddresses) {
  for (const char* ok : {"a@b.no", "ola.nordmann@frukt.example.no", "x+y@d.co"})
    EXPECT_TRUE(IsPlausibleMailAddress(ok)) << ok;
  // Among the refused are a domain without a dot, empty domain parts, a second @ and a line break
  // at the end. Angle brackets and comma lists are header syntax, not a single address.
  for (const char* bad : {"", "ab.no", "@b.no", "a@b", "a@.no", "a b@c.no", "a@b.no.", "a@@b.no", "a@b.no\r\n",
                          "<a@b.no>", "a@b.no,c@d.no"})
    EXPECT_FALSE(IsPlausibleMailAddress(bad)) << bad;
}
