/*
 * Accepts one grader connection at a time and turns its byte stream into packet texts. Bytes go
 * from OnReadyRead into Reader, HandleFrames takes complete frames out, inflates them, calls
 * OnPacket and then answers "A". Current is the shared state: it is null when no grader is
 * connected, and the loops test it again after callbacks because a handler may have closed the
 * line. Connections end through DropConnection, whether by pause, timeout, oversize, silence or a
 * disconnect. DataTimer runs only while a begun frame waits for its remaining bytes.
 */
#include "sorting/celox/CeloxServer.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <exception>

#include "foundation/lib/uLogging.h"

namespace {

// An IPv4 peer on a dual-stack socket shows as ::ffff:a.b.c.d.
QHostAddress Plain(const QHostAddress& a) {
  // The conversion succeeds for IPv4 and for IPv4-mapped IPv6, so both forms of one peer compare
  // equal in IsAllowed. Other addresses come back unchanged.
  bool ok = false;
  const quint32 v4 = a.toIPv4Address(&ok);
  return ok ? QHostAddress(v4) : a;
}

QString PeerText(const QTcpSocket* s) {
  return Plain(s->peerAddress()).toString() + ":" + QString::number(s->peerPort());
}

}  // namespace

TCeloxServer::TCeloxServer(QObject* parent) : QObject(parent) {
  DataTimer.setSingleShot(true);
  connect(&DataTimer, &QTimer::timeout, this, &TCeloxServer::OnDataTimeout);
}

TCeloxServer::~TCeloxServer() {
  // Close logs through OnLog, and the handlers may capture an owner that is already being
  // destroyed. They are emptied first so that the shutdown calls nobody.
  OnPacket = nullptr;
  OnLog = nullptr;
  Close();
}

void TCeloxServer::Log(const QString& line) {
  if (OnLog) OnLog(line);
}

QStringList TCeloxServer::SetAllowedHosts(const QString& hosts) {
  // The new list replaces the old one. A connection that is already open is not checked again; the
  // list is consulted only when a peer connects.
  Allowed.clear();
  QStringList bad;
  const QStringList items =
      hosts.split(QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts);
  for (const QString& item : items) {
    QHostAddress a;
    if (a.setAddress(item)) Allowed.push_back(Plain(a));
    else bad << item;
  }
  // An entry that is no address leaves the list non-empty: it must not
  // open the line to loopback only by being misspelt, nor to everybody.
  if (Allowed.empty() && !bad.isEmpty()) Allowed.push_back(QHostAddress());
  return bad;
}

bool TCeloxServer::IsAllowed(const QHostAddress& peer) const {
  const QHostAddress p = Plain(peer);
  // A null entry is the placeholder for a list with nothing but bad entries. It makes the list
  // non-empty, so the loopback rule is skipped, and it is passed over below, so nobody is
  // admitted.
  if (Allowed.empty()) return p.isLoopback();
  for (const QHostAddress& a : Allowed)
    if (!a.isNull() && a.isEqual(p, QHostAddress::TolerantConversion)) return true;
  return false;
}

bool TCeloxServer::Listen(quint16 port) {
  // Closing first makes a repeated call a restart: the old listener gives up its port before the
  // new one asks for it.
  Close();
  Server = new QTcpServer(this);
  connect(Server, &QTcpServer::newConnection, this, &TCeloxServer::OnNewConnection);
  if (!Server->listen(QHostAddress::Any, port)) {
    Log(QStringLiteral("Celox server cannot listen on port %1: %2")
            .arg(port)
            .arg(Server->errorString()));
    delete Server;
    Server = nullptr;
    return false;
  }
  // With port 0 the system picks the number, so it is read back from the server. ListenPort keeps
  // it after Close.
  ListenPort = Server->serverPort();
  Log(QStringLiteral("Celox server listening on port %1").arg(ListenPort));
  return true;
}

void TCeloxServer::Close() {
  // The socket is a child of the QTcpServer and would be deleted with it, so the connection is
  // ended before the server goes.
  if (Current) DropConnection(QStringLiteral("Celox server closed"));
  if (Server) {
    Server->close();
    delete Server;
    Server = nullptr;
  }
}

bool TCeloxServer::IsListening() const { return Server && Server->isListening(); }

quint16 TCeloxServer::Port() const { return IsListening() ? Server->serverPort() : ListenPort; }

void TCeloxServer::OnNewConnection() {
  while (Server && Server->hasPendingConnections()) {
    QTcpSocket* s = Server->nextPendingConnection();
    if (!s) break;
    const QString peer = PeerText(s);
    if (!IsAllowed(s->peerAddress())) {
      Log(QStringLiteral("Celox connection refused from %1: not in %2")
              .arg(peer, QString::fromLatin1(CeloxAllowedHostsKey)));
      LogMsg("Celox connection refused from " + peer.toStdString());
      s->abort();
      s->deleteLater();
      continue;
    }
    // The open connection wins: a newcomer is refused and the frame being collected stays
    // untouched.
    if (Current) {
      Log(QStringLiteral("GetSocket refused socket (%1)").arg(peer));
      s->abort();
      s->deleteLater();
      if (OnSecondRefused) OnSecondRefused(peer);
      continue;
    }
    Log(QStringLiteral("Socket Accept (%1)").arg(peer));
    LogRunInfo("TServer.ServerSocketGetThread Starting");
    Current = s;
    Reader.Clear();
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(s, &QTcpSocket::readyRead, this, &TCeloxServer::OnReadyRead);
    connect(s, &QTcpSocket::disconnected, this, &TCeloxServer::OnDisconnected);
    // A close by the other end is left to OnDisconnected, which logs it. The test against Current
    // silences a socket that has already been replaced.
    connect(s, &QTcpSocket::errorOccurred, this, [this, s](QAbstractSocket::SocketError e) {
      if (e != QAbstractSocket::RemoteHostClosedError && s == Current)
        Log(QStringLiteral("Socket error %1").arg(int(e)));
    });
    Log(QStringLiteral("Socket Client Connect"));
    emit ConnectionsChanged(1);
    // Bytes may already wait.
    if (s->bytesAvailable() > 0) QTimer::singleShot(0, this, &TCeloxServer::OnReadyRead);
  }
}

void TCeloxServer::OnReadyRead() {
  QTcpSocket* s = Current;
  if (!s) return;
  // Pause is tested before anything is read, so the waiting bytes are dropped unanswered with the
  // connection.
  if (IsPaused && IsPaused()) {
    DropConnection(QStringLiteral("Pause is set: closing the grader connection"));
    return;
  }
  // Read what is there in pieces of at most 102,400 bytes.
  static constexpr qint64 Chunk = 102400;
  char buf[Chunk];
  // The socket is emptied before frames are cut. While a handler is still running the bytes only
  // collect in Reader, and the outer HandleFrames loop picks them up.
  for (;;) {
    const qint64 n = s->read(buf, Chunk);
    if (n <= 0) break;
    Reader.Feed(buf, std::size_t(n));
  }
  HandleFrames();
}

void TCeloxServer::HandleFrames() {
  // A handler that lets events run must not start the next frame inside
  // this one: the frames stay in order.
  if (Handling) return;
  Handling = true;
  while (Current) {
    const auto state = Reader.Next(Payload);
    if (state == TCeloxFrameReader::TState::NeedMore) break;
    if (state == TCeloxFrameReader::TState::TooLong) {
      const QString why = QStringLiteral("Frame length %1 above %2 bytes, closing the connection")
                              .arg(Reader.PendingLength())
                              .arg(CeloxMaxFrameLength);
      LogMsg(why.toStdString());
      DropConnection(why);
      break;
    }
    Log(QStringLiteral("Len = %1").arg(Payload.size()));
    std::string message;
    // The two failures differ: TooLarge ends the connection, while Broken costs only this packet,
    // since the frame boundary is known and the next frame can still be read.
    const TBzResult rc = CeloxDecompress(Payload, Text, message, TextLimit);
    if (rc == TBzResult::TooLarge) {
      const QString why = QStringLiteral("BZDecompress Exception %1, closing the connection")
                              .arg(QString::fromStdString(message));
      LogMsg(why.toStdString());
      DropConnection(why);
      break;
    }
    if (rc == TBzResult::Broken) {
      Log(QStringLiteral("BZDecompress Exception %1").arg(QString::fromStdString(message)));
    } else if (OnPacket) {
      // An exception must not leave this loop: Handling would stay true and no later frame would
      // be handled.
      try {
        OnPacket(Text);
      } catch (const std::exception& e) {
        LogError("ERROR SorteringCelox.HandleMsg Exception, buf = " + Text.substr(0, 100) + ": " +
                 e.what());
        Log(QStringLiteral("ERROR HandleMsg Exception"));
      } catch (...) {
        LogError("ERROR SorteringCelox.HandleMsg Exception, buf = " + Text.substr(0, 100));
        Log(QStringLiteral("ERROR HandleMsg Exception"));
      }
    }
    Text.clear();
    if (!Current) break;  // the handler closed the line
    Log(QStringLiteral("Sending A = Acknowledge"));
    Current->write("A", 1);
    // Flushing pushes the answer out now; otherwise it could wait until the next frames in this
    // loop have been handled.
    Current->flush();
  }
  Handling = false;
  // Each read that leaves a partial frame starts the time again, so the limit applies to the gap
  // between bytes and not to the whole frame.
  if (Current && Reader.InFrame()) DataTimer.start(DataTimeoutMs);
  else DataTimer.stop();
}

void TCeloxServer::OnDataTimeout() {
  if (!Current || !Reader.InFrame()) return;
  // Bytes may have arrived but not been read yet.
  if (Current->bytesAvailable() > 0) {
    OnReadyRead();
    return;
  }
  // The 4 added bytes are the length word. If only 2 bytes of that word have come, PendingLength
  // is 0 and the line reads "2 of 4 bytes".
  DropConnection(QStringLiteral("TimeOut waiting for data (%1 of %2 bytes), closing the connection")
                     .arg(Reader.Buffered())
                     .arg(Reader.PendingLength() + 4));
}

void TCeloxServer::OnDisconnected() {
  if (!Current) return;
  DropConnection(QStringLiteral("Socket Client Disconnect"));
}

void TCeloxServer::DropConnection(const QString& why) {
  QTcpSocket* s = Current;
  if (!s) return;
  // Current is cleared and the signals are cut before abort, which would otherwise lead back here
  // through OnDisconnected. deleteLater is used because this may run inside one of the socket's
  // own signals. The log and the signal come last, when the closed state is complete.
  Current = nullptr;
  DataTimer.stop();
  Reader.Clear();
  s->disconnect(this);
  s->abort();
  s->deleteLater();
  Log(why);
  emit ConnectionsChanged(0);
}

bool TCeloxServer::CheckSilence(double now, double lastPacket) {
  // Times are in days, so 40.0 / 86400.0 is 40 seconds. A lastPacket below 100, such as the 0 set
  // when the machine starts, means no packet yet.
  if (!Current || lastPacket < 100 || now - lastPacket <= 40.0 / 86400.0) return false;
  Log(QStringLiteral("No packets the last 40 seconds, closing socket.."));
  const quint16 port = Port();
  Close();
  Listen(port);
  return true;
}

#include "moc_CeloxServer.cpp"
