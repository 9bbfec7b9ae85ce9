#pragma once
// The TCP server a Celox grader connects to. Everything runs on the
// user-interface thread: the bytes of the one open connection are cut into
// frames, each frame is inflated and handed to the packet handler (the
// grading form's HandleMsg), and the single byte "A" goes back only after
// the handler has returned - also after a packet that could not be
// inflated. Only the addresses of the line setting "CeloxAllowedHosts" may
// connect; while it is empty only this machine (loopback) may.

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "sorting/celox/CeloxProtocol.h"

#include <QTcpSocket>

class QTcpServer;

class TCeloxServer : public QObject {
  Q_OBJECT
 public:
  explicit TCeloxServer(QObject* parent = nullptr);
  ~TCeloxServer() override;

  // The packet handler: gets the inflated packet text. What it throws is
  // logged; "A" is sent all the same.
  std::function<void(const std::string& text)> OnPacket;
  // Every log line of the server (the form's log).
  std::function<void(const QString& line)> OnLog;
  // A second connection that was refused while one is open.
  std::function<void(const QString& peer)> OnSecondRefused;
  // The form's "Pause" state: data arriving while it is set closes the
  // connection.
  std::function<bool()> IsPaused;

  // Addresses that may connect, separated by blanks, commas or semicolons.
  // Returns the entries that are no address (they admit nobody).
  QStringList SetAllowedHosts(const QString& hosts);
  bool IsAllowed(const QHostAddress& peer) const;

  // Listens on every interface at Port (0: a free port). False, logged,
  // when the port cannot be opened.
  bool Listen(quint16 port);
  // Stops listening and ends the connection.
  void Close();
  bool IsListening() const;
  quint16 Port() const;
  // Open grader connections: 0 or 1.
  int Connections() const { return Current ? 1 : 0; }

  // The silence check of the line's tick: with a connection open, after at
  // least one packet (LastPacket >= 100) and more than 40 s since it, the
  // server is closed and opened again on the same port. True when it did.
  bool CheckSilence(double now, double lastPacket);

  // How long a begun frame may wait for its next bytes (ms).
  void SetDataTimeout(int ms) { DataTimeoutMs = ms; }
  // The largest packet text a payload may inflate to (CeloxMaxPacketText).
  void SetTextLimit(std::size_t bytes) { TextLimit = bytes; }

 signals:
  void ConnectionsChanged(int count);

 private:
  void OnNewConnection();
  void OnReadyRead();
  void OnDisconnected();
  void OnDataTimeout();
  void HandleFrames();
  void DropConnection(const QString& why);
  void Log(const QString& line);

  QTcpServer* Server = nullptr;
  QPointer<QTcpSocket> Current;
  TCeloxFrameReader Reader;
  QTimer DataTimer;
  int DataTimeoutMs = 1000;
  std::size_t TextLimit = CeloxMaxPacketText;
  bool Handling = false;
  quint16 ListenPort = 0;
  std::vector<QHostAddress> Allowed;
  std::string Payload;
  std::string Text;
};

// The line settings' key of the admitted grader addresses.
inline constexpr const char* CeloxAllowedHostsKey = "CeloxAllowedHosts";
