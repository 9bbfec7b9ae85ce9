// The Celox server against a grader on loopback: frames as they arrive in
// pieces or together, the "A" after every packet, the limits, the one
// connection, the admitted addresses and the silence check.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>

#include <functional>
#include <string>
#include <vector>

#include "sorting/celox/CeloxServer.h"
#include "testsupport/QtTestApp.h"

namespace {

// Runs the event loop in slices of at most 10 ms until done() holds, and returns false once more
// than ms milliseconds have passed. The test's own sockets get their reads and state changes from
// this thread's loop, so a plain sleep would hold back the very change being waited for.
bool WaitFor(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  // The condition is tested before the clock, so one that already holds returns true without
  // handling a single event.
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Unlike WaitFor, this spends the whole time whatever happens. Use it to keep writes apart or to
// show that nothing more arrives.
void Pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The payload is compressed first and framed second, so the length word counts compressed bytes,
// not characters of text.
std::string Packet(const std::string& text) { return CeloxFrame(CeloxCompress(text)); }

class CeloxServerTest : public ::testing::Test {
 protected:
  // The handlers are in place before Listen, so nothing the server reports goes unrecorded. Port 0
  // lets the system pick a free port, which is why the tests ask server.Port() for the number.
  void SetUp() override {
    testsupport::TestApp();
    server.OnPacket = [this](const std::string& text) { packets.push_back(text); };
    server.OnLog = [this](const QString& line) { log << line; };
    ASSERT_TRUE(server.Listen(0));
  }

  // A grader connected to the server; false when it was not admitted.
  bool Connect(QTcpSocket& s) {
    s.connectToHost(QHostAddress::LocalHost, server.Port());
    // The system completes the handshake for a listening port before the server looks at the peer,
    // so success here does not yet mean admitted.
    if (!s.waitForConnected(2000)) return false;
    // Waits until the server has either counted the connection or closed it, then lets the count
    // decide. It needs a server without other connections: with one open already, the count of 1
    // would be the other's.
    return WaitFor([&] { return server.Connections() == 1 || s.state() != QAbstractSocket::ConnectedState; }) &&
           server.Connections() == 1;
  }
  // The size is passed explicitly because frames hold zero bytes. The flush hands the bytes to the
  // system now instead of at the next turn of the event loop.
  void Send(QTcpSocket& s, const std::string& bytes) {
    s.write(bytes.data(), qint64(bytes.size()));
    s.flush();
  }
  // Waits for N answers and returns them.
  QByteArray Answers(QTcpSocket& s, int n) {
    // N counts from the start of the test, not from this call, since earlier answers stay in the
    // answers field. The wait's result is not used: on a timeout the caller's comparison fails on
    // the shorter text.
    WaitFor([&] { return answers.size() + s.bytesAvailable() >= n; });
    answers += s.readAll();
    return answers;
  }
  bool LogHas(const QString& part) const {
    for (const QString& l : log)
      if (l.contains(part)) return true;
    return false;
  }

  TCeloxServer server;
  std::vector<std::string> packets;
  QStringList log;
  QByteArray answers;
};

TEST_F(CeloxServerTest, FrameInPiecesIsOnePacketAnsweredOnce) {
  QTcpSocket grader;
  ASSERT_TRUE(Connect(grader));
  const std::string text = CeloxSampleProgram();
  const std::string frame = Packet(text);
  // The length word byte by byte, then the payload in three parts.
  for (std::size_t i = 0; i < 4; ++i) {
    // Each byte gets its own turn of the event loop. Without the pause TCP could join the four,
    // and the server would see a complete length word at once.
    Send(grader, frame.substr(i, 1));
    Pump(20);
  }
  // The division rounds down and the last piece takes the remainder: a payload of 100 bytes goes
  // out as 33, 33 and 34.
  const std::size_t third = (frame.size() - 4) / 3;
  Send(grader, frame.substr(4, third));
  Pump(20);
  Send(grader, frame.substr(4 + third, third));
  Pump(20);
  EXPECT_TRUE(packets.empty());
  EXPECT_EQ(grader.bytesAvailable(), 0);
  Send(grader, frame.substr(4 + 2 * third));
  EXPECT_EQ(Answers(grader, 1), QByteArray("A"));
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0], text);
  Pump(50);
  // Answers has already read the first "A", so a byte waiting here would be a second answer to the
  // same packet.
  EXPECT_EQ(grader.bytesAvailable(), 0) << "one packet, one answer";
}

TEST_F(CeloxServerTest, TwoFramesInOneWriteAreTwoPacketsInOrder) {
  QTcpSocket grader;
  ASSERT_TRUE(Connect(grader));
  // With both frames in one write, the server may find the second behind the first in the same
  // read and must go on without waiting for new data.
  Send(grader, Packet(CeloxSampleProgram()) + Packet(CeloxSampleProductList()));
  EXPECT_EQ(Answers(grader, 2), QByteArray("AA"));
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0], CeloxSampleProgram());
  EXPECT_EQ(packets[1], CeloxSampleProductList());
  EXPECT_EQ(server.Connections(), 1) << "the connection stays open";
}

TEST_F(CeloxServerTest, AnswerGoesOutOnlyAfterTheHandlerReturned) {
  QTcpSocket grader;
  ASSERT_TRUE(Connect(grader));
  // -1 tells a handler that never ran apart from one that ran and saw 0 bytes.
  qint64 seenInHandler = -1;
  // This replaces the recorder from SetUp, so it has to store the packet itself.
  server.OnPacket = [&](const std::string& text) {
    // Let the grader's side run: no answer may be on its way yet.
    Pump(100);
    seenInHandler = grader.bytesAvailable();
    packets.push_back(text);
  };
  Send(grader, Packet("{\"packetType\":\"UtilizationInfo\"}"));
  EXPECT_EQ(Answers(grader, 1), QByteArray("A"));
  EXPECT_EQ(seenInHandler, 0);
}

TEST_F(CeloxServerTest, BrokenPayloadIsDroppedAndStillAnswered) {
  QTcpSocket grader;
  ASSERT_TRUE(Connect(grader));
  std::string z = CeloxCompress(CeloxSampleProgram());
  // Half a bzip2 stream begins correctly and ends too early, while the second payload fails from
  // its first bytes. Both get a length word that fits what they carry, so the server stays in step
  // and finds the third frame.
  z.resize(z.size() / 2);
  Send(grader, CeloxFrame(z) + CeloxFrame("not bzip2 at all") + Packet("{\"packetType\":\"x\"}"));
  EXPECT_EQ(Answers(grader, 3), QByteArray("AAA"));
  ASSERT_EQ(packets.size(), 1u) << "only the sound packet is handled";
  EXPECT_EQ(packets[0], "{\"packetType\":\"x\"}");
  EXPECT_TRUE(LogHas("BZDecompress Exception"));
}

TEST_F(CeloxServerTest, HandlerFailureIsLoggedAndAnswered) {
  QTcpSocket grader;
  ASSERT_TRUE(Connect(grader));
  // The exception must end inside the server: Qt does not support exceptions that pass through its
  // event loop.
  server.OnPacket = [](const std::string&) { throw std::runtime_error("rows gone"); };
  Send(grader, Packet("{}"));
  EXPECT_EQ(Answers(grader, 1), QByteArray("A"));
  EXPECT_TRUE(LogHas("ERROR HandleMsg Exception"));
}

TEST_F(CeloxServerTest, LimitsCloseTheConnectionWithoutAnswer) {
  // The first length word is 0x01000001 in either byte order, 16,777,217 and so one above 16 MB;
  // its size is given as 4 because the literal holds zero bytes. The second payload is tiny when
  // compressed and passes the length check, but inflates to one character more than the limit of
  // 2,000,000 set below.
  struct Case {
    const char* what;
    std::string bytes;
    const char* logged;
  } cases[] = {
      {"length above 16 MB", std::string("\x01\x00\x00\x01", 4) + "xyz", "above"},
      {"payload inflating beyond the text limit",
       CeloxFrame(CeloxCompress(std::string(2'000'001, 'a'))), "larger than"},
  };
  // The limit is 64 MB in service; a smaller one keeps the test quick.
  server.SetTextLimit(2'000'000);
  for (const Case& c : cases) {
    log.clear();
    packets.clear();
    QTcpSocket grader;
    ASSERT_TRUE(Connect(grader)) << c.what;
    Send(grader, c.bytes);
    EXPECT_TRUE(WaitFor([&] { return grader.state() == QAbstractSocket::UnconnectedState; }, 5000))
        << c.what;
    EXPECT_EQ(grader.readAll(), QByteArray()) << c.what;
    EXPECT_TRUE(packets.empty()) << c.what;
    EXPECT_TRUE(LogHas(c.logged)) << c.what << ": " << log.join("|").toStdString();
    // The server must have dropped its side before the next case, or Connect would take the old
    // connection for the new one.
    EXPECT_TRUE(WaitFor([&] { return server.Connections() == 0; })) << c.what;
    EXPECT_TRUE(server.IsListening()) << c.what;
  }
}

TEST_F(CeloxServerTest, FrameThatStopsHalfWayTimesOut) {
  server.SetDataTimeout(200);
  QTcpSocket grader;
  ASSERT_TRUE(Connect(grader));
  const std::string frame = Packet(CeloxSampleProgram());
  // The length word is whole and only the payload's last five bytes are missing, so the server
  // knows that more is due.
  Send(grader, frame.substr(0, frame.size() - 5));
  EXPECT_TRUE(WaitFor([&] { return grader.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_TRUE(LogHas("TimeOut waiting for data"));
  EXPECT_TRUE(packets.empty());
  // The grader connects again and is served.
  QTcpSocket again;
  ASSERT_TRUE(Connect(again));
  // The whole frame is sent anew. Any bytes kept from the broken one would put this frame out of
  // step.
  Send(again, frame);
  EXPECT_EQ(Answers(again, 1), QByteArray("A"));
}

TEST_F(CeloxServerTest, SecondConnectionIsRefusedWhileOneIsOpen) {
  QString refused;
  server.OnSecondRefused = [&](const QString& peer) { refused = peer; };
  QTcpSocket first, second;
  ASSERT_TRUE(Connect(first));
  // Connected by hand, because Connect would see the first connection's count of 1 and report
  // success.
  second.connectToHost(QHostAddress::LocalHost, server.Port());
  EXPECT_TRUE(WaitFor([&] { return second.state() == QAbstractSocket::UnconnectedState; }));
  // Only the address is compared; the system picks the port after the colon.
  EXPECT_TRUE(refused.startsWith("127.0.0.1:")) << refused.toStdString();
  EXPECT_TRUE(LogHas("GetSocket refused socket"));
  EXPECT_EQ(server.Connections(), 1);
  // The first still works; once it is gone the next is admitted.
  Send(first, Packet("{}"));
  EXPECT_EQ(Answers(first, 1), QByteArray("A"));
  first.disconnectFromHost();
  EXPECT_TRUE(WaitFor([&] { return server.Connections() == 0; }));
  QTcpSocket third;
  EXPECT_TRUE(Connect(third));
}

TEST_F(CeloxServerTest, OnlyAdmittedAddressesMayConnect) {
  struct Case {
    const char* hosts;
    bool admitted;
  } cases[] = {
      {"", true},                           // empty: this machine only
      {"127.0.0.1", true},
      {"192.0.2.7; 127.0.0.1", true},
      {"192.0.2.7", false},                 // a grader elsewhere: loopback no longer
      {"grader.example", false},            // no address admits nobody
  };
  for (const Case& c : cases) {
    log.clear();
    server.SetAllowedHosts(c.hosts);
    QTcpSocket grader;
    grader.connectToHost(QHostAddress::LocalHost, server.Port());
    // This holds for refused addresses too. A refusal shows only afterwards, when the server
    // closes the connection.
    ASSERT_TRUE(grader.waitForConnected(2000));
    if (c.admitted) {
      EXPECT_TRUE(WaitFor([&] { return server.Connections() == 1; })) << c.hosts;
      grader.abort();
      EXPECT_TRUE(WaitFor([&] { return server.Connections() == 0; })) << c.hosts;
    } else {
      EXPECT_TRUE(WaitFor([&] { return grader.state() == QAbstractSocket::UnconnectedState; }))
          << c.hosts;
      EXPECT_EQ(server.Connections(), 0) << c.hosts;
      EXPECT_TRUE(LogHas("refused from 127.0.0.1")) << c.hosts;
    }
  }
  // The last case's setting is still in force, and as it admits nobody, loopback written as an
  // IPv6-mapped address is refused as well.
  EXPECT_TRUE(server.IsAllowed(QHostAddress("::ffff:127.0.0.1")) == false);
  server.SetAllowedHosts("10.1.2.3");
  // An IPv4 peer can be reported in this mapped form, and it has to match the plain IPv4 address
  // in the setting.
  EXPECT_TRUE(server.IsAllowed(QHostAddress("::ffff:10.1.2.3")));
}

TEST_F(CeloxServerTest, SilenceCheckReopensTheServer) {
  // One second as a fraction of a day, the unit of both times given to CheckSilence: last + 41 *
  // day is 41 seconds after last.
  const double day = 1.0 / 86400;
  QTcpSocket grader;
  ASSERT_TRUE(Connect(grader));
  const quint16 port = server.Port();
  const double last = 46000.5;
  // Before the first packet (0) the check never fires; within 40 s neither.
  EXPECT_FALSE(server.CheckSilence(last + 3600 * day, 0));
  EXPECT_FALSE(server.CheckSilence(last + 40 * day, last));
  EXPECT_EQ(server.Connections(), 1);
  // Exactly 40 seconds is still accepted and 41 is not. The present time is an argument, so the
  // test need not wait.
  EXPECT_TRUE(server.CheckSilence(last + 41 * day, last));
  EXPECT_TRUE(LogHas("No packets the last 40 seconds, closing socket.."));
  EXPECT_TRUE(WaitFor([&] { return grader.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_EQ(server.Connections(), 0);
  EXPECT_TRUE(server.IsListening());
  // The port must survive the reopening, or a grader that connects again would not find the
  // server.
  EXPECT_EQ(server.Port(), port);
  // Without a connection there is nothing to close.
  EXPECT_FALSE(server.CheckSilence(last + 100 * day, last));
  QTcpSocket again;
  EXPECT_TRUE(Connect(again));
}

TEST_F(CeloxServerTest, PauseClosesTheConnectionOnData) {
  bool paused = false;
  server.IsPaused = [&] { return paused; };
  QTcpSocket grader;
  ASSERT_TRUE(Connect(grader));
  // The handler reads this variable by reference, so the pause begins on a connection that was
  // admitted normally, and the close comes with the data.
  paused = true;
  Send(grader, Packet("{}"));
  EXPECT_TRUE(WaitFor([&] { return grader.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_TRUE(packets.empty());
  EXPECT_EQ(grader.readAll(), QByteArray());
}

}  // namespace
