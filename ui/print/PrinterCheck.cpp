/*
 * Works out why a print job has no printer to go to and gives the message for it.
 * FindPrinterProblem judges by the list of printers and the default printer, and contacts CUPS
 * only when that list is empty. PrintingSystemAnswers then chooses the server from the
 * environment, the client.conf files or the usual local places, and tries to connect. A connection
 * that opens is answer enough: it is closed again without sending anything.
 */
#include "ui/print/PrinterCheck.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QStringList>
#include <QTextStream>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/printkit/AllBox.h"

namespace {

// How long a connection to the printing system may take.
constexpr int kPrintingSystemWaitMs = 700;

bool ConnectsToSocketPath(const std::string& Path) {
  sockaddr_un address{};
  // The path must be shorter than sun_path, so that the zeroed structure leaves a terminating zero
  // after it; on Linux, with 108 bytes, 107 is the longest.
  if (Path.empty() || Path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, Path.data(), Path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

bool ConnectsToHost(const std::string& Host, const std::string& Port) {
  addrinfo hints{};
  // Asks for IPv4 and IPv6 addresses alike; they are tried in turn until one connects.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(Host.c_str(), Port.c_str(), &hints, &found) != 0 || !found) return false;
  bool ok = false;
  for (addrinfo* a = found; a && !ok; a = a->ai_next) {
    // Non-blocking, so that a silent host is given up after the poll below. The wait applies to
    // each address: three silent ones take up to 2.1 seconds, and the name lookup comes on top.
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) continue;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
      ok = true;
    } else if (errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, kPrintingSystemWaitMs) == 1) {
        // The socket also turns writable when the connection was refused, so only SO_ERROR tells
        // whether it succeeded.
        int error = 0;
        socklen_t size = sizeof error;
        ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
      }
    }
    ::close(fd);
  }
  ::freeaddrinfo(found);
  return ok;
}

// The ServerName of a CUPS client.conf, empty when the file or the line is
// not there.
std::string ClientConfServer(const QString& File) {
  QFile f(File);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QTextStream in(&f);
  while (!in.atEnd()) {
    // Empty parts are skipped, so several blanks may stand between the words. The first ServerName
    // line wins, and one commented out as "#ServerName" does not match.
    const QStringList words = in.readLine().trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() >= 2 && words[0].compare(QLatin1String("ServerName"), Qt::CaseInsensitive) == 0)
      return words[1].toStdString();
  }
  return {};
}

std::string IppPort() {
  // A variable that is set but empty counts as not set; 631 is the standard port of IPP.
  const char* port = std::getenv("IPP_PORT");
  return port && *port ? std::string(port) : std::string("631");
}

// A server as CUPS names it: a socket path, or host[:port], possibly with
// "/version=..." after it.
bool ServerAnswers(std::string Server) {
  // Has to come before the cut at the slash, which would leave nothing of a socket path.
  if (!Server.empty() && Server.front() == '/') return ConnectsToSocketPath(Server);
  if (const std::size_t slash = Server.find('/'); slash != std::string::npos) Server.resize(slash);
  std::string port = IppPort();
  if (!Server.empty() && Server.front() == '[') {
    // An IPv6 address in brackets.
    const std::size_t close = Server.find(']');
    if (close == std::string::npos) return false;
    // "[::1]:8631" gives port 8631 and host "::1". The port is read first, because the next line
    // overwrites the string it stands in.
    if (close + 1 < Server.size() && Server[close + 1] == ':') port = Server.substr(close + 2);
    Server = Server.substr(1, close - 1);
  } else if (const std::size_t colon = Server.rfind(':');
             colon != std::string::npos && Server.find(':') == colon) {
    // Reached only with exactly one colon, as in "host:8631"; a name with several is taken as a
    // bare IPv6 address and keeps the port from IppPort.
    port = Server.substr(colon + 1);
    Server.resize(colon);
  }
  return !Server.empty() && ConnectsToHost(Server, port);
}

}  // namespace

bool PrintingSystemAnswers() {
  std::string server;
  // The first source that names a server decides. If that server does not answer, the result is
  // false and the local sockets are not tried, since a local CUPS would not be the one in use.
  if (const char* named = std::getenv("CUPS_SERVER"); named && *named) server = named;
  if (server.empty()) server = ClientConfServer(QDir::homePath() + QStringLiteral("/.cups/client.conf"));
  if (server.empty()) server = ClientConfServer(QStringLiteral("/etc/cups/client.conf"));
  if (!server.empty()) return ServerAnswers(server);
  for (const char* path : {"/run/cups/cups.sock", "/var/run/cups/cups.sock"})
    if (ConnectsToSocketPath(path)) return true;
  return ConnectsToHost("localhost", IppPort());
}

TPrinterProblem FindPrinterProblem(std::int32_t PrinterIndex) {
  const QStringList names = TAllBox::PrinterNames();
  // A negative index stands for the default printer, and others are places in the list: with three
  // printers 0 to 2 are valid and 3 is reported as gone.
  if (PrinterIndex >= 0 && PrinterIndex < names.size()) return TPrinterProblem::None;
  if (PrinterIndex < 0 && !QPrinterInfo::defaultPrinter().isNull()) return TPrinterProblem::None;
  // Tested before the index, because with no printers at all the chosen one being gone would hide
  // the real cause.
  if (names.isEmpty())
    return PrintingSystemAnswers() ? TPrinterProblem::NoPrinter : TPrinterProblem::NoPrintingSystem;
  if (PrinterIndex >= names.size()) return TPrinterProblem::PrinterGone;
  return TPrinterProblem::NoDefaultPrinter;
}

// The text is returned with all its language parts, so the caller has to pick the language before
// showing it. No problem gives an empty text.
std::string PrinterProblemText(TPrinterProblem Problem) {
  switch (Problem) {
    case TPrinterProblem::None: return {};
    case TPrinterProblem::NoPrintingSystem:
      return "¦Utskriftssystemet (CUPS) svarer ikke på denne maskinen, så ingen skriver kan nås."
             "¦The printing system (CUPS) does not answer on this computer, so no printer can be reached."
             "¦Utskriftssystemet (CUPS) svarar ikkje på denne maskina, så ingen skrivar kan nåast.¦¦";
    case TPrinterProblem::NoPrinter:
      return "¦Ingen skriver er installert på denne maskinen."
             "¦No printer is installed on this computer."
             "¦Ingen skrivar er installert på denne maskina.¦¦";
    case TPrinterProblem::PrinterGone:
      return "¦Den valgte skriveren finnes ikke lenger på denne maskinen."
             "¦The chosen printer is no longer on this computer."
             "¦Den valde skrivaren finst ikkje lenger på denne maskina.¦¦";
    case TPrinterProblem::NoDefaultPrinter:
      return "¦Ingen standardskriver er valgt på denne maskinen; velg en skriver i listen."
             "¦No default printer is set on this computer; choose a printer in the list."
             "¦Ingen standardskrivar er vald på denne maskina; vel ein skrivar i lista.¦¦";
  }
  return {};
}
