/*
 * Turns a program into a user service by writing its unit file and driving systemctl. UnitName is
 * the common key: the public operations pass their argument through it, so a program path and its
 * unit name reach the same file. Install writes what UnitText composes, then reloads and enables;
 * Remove disables, deletes and reloads. StartAndWait and StopAndWait issue their command, then
 * poll "is-active" through Systemctl until the state settles or the time is up.
 */
#include "install/UserService.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <filesystem>

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "install/InstLib.h"
#include "platform/registry/ShellFolders.h"

namespace fs = std::filesystem;

namespace {

// '%' starts a specifier in a unit file and '$' a variable in a command line.
std::string UnitEscape(std::string_view text, bool commandLine) {
  // Example: "50% $HOME" becomes "50%% $$HOME" in a command line and "50%% $HOME" elsewhere. Line
  // breaks turn into blanks, because a raw one would end the setting and start another.
  std::string out;
  for (char c : text) {
    if (c == '%')
      out += "%%";
    else if (commandLine && c == '$')
      out += "$$";
    else if (c == '\n' || c == '\r')
      out += ' ';
    else
      out += c;
  }
  return out;
}

// One argument of a command line: quoted (with '\' and '"' escaped) when it
// holds anything a bare word cannot.
std::string UnitArgument(const std::string& arg) {
  static const std::string special = " \t\n\r\"'\\;";
  // An empty argument must take the quoted way, or it would vanish from the command line.
  if (!arg.empty() && arg.find_first_of(special) == std::string::npos) return UnitEscape(arg, true);
  std::string quoted = "\"";
  for (char c : arg) {
    if (c == '\\' || c == '"') quoted += '\\';
    // Written as an escape here, before UnitEscape could flatten the line break to a blank.
    if (c == '\n')
      quoted += "\\n";
    else if (c == '\r')
      quoted += "\\r";
    else
      quoted += c;
  }
  return UnitEscape(quoted + "\"", true);
}

bool IsUnitNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ':' || c == '_' ||
         c == '.' || c == '-' || c == '@';
}

}  // namespace

std::string TUserServices::UnitFolder() { return UserDataFolder() + "/systemd/user"; }

std::string TUserServices::UnitName(std::string_view ProgramOrService) {
  // "/opt/frukt/klient.bin" becomes "klient.service", and "klient.service" stays as it is.
  // Applying the function to its own result therefore changes nothing, which lets callers pass
  // either form.
  std::string name = FsPath(TrimBlanks(ProgramOrService));
  while (!name.empty() && name.back() == '/') name.pop_back();
  if (const auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  const std::string suffix = ".service";
  // The suffix is tested before the extension is cut, so "a.b.service" keeps its "a.b". A leading
  // dot is not taken for an extension.
  if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    name.erase(name.size() - suffix.size());
  else if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0)
    name.erase(dot);
  if (name.empty()) return {};
  for (char& c : name)
    if (!IsUnitNameChar(c)) c = '_';
  return name + suffix;
}

std::string TUserServices::UnitText(const std::vector<std::string>& Command, std::string_view Description) {
  std::string exec;
  for (const std::string& arg : Command) exec += (exec.empty() ? "" : " ") + UnitArgument(arg);
  std::string folder = Command.empty() ? std::string() : Command.front();
  // "/opt/frukt/klient" gives the working directory "/opt/frukt"; a bare command name is no full
  // path and gets no such line.
  if (const auto slash = folder.rfind('/'); slash != std::string::npos && slash > 0) folder.erase(slash);
  std::string text = "[Unit]\nDescription=" + UnitEscape(TrimBlanks(Description), false) + "\n\n";
  text += "[Service]\nExecStart=" + exec + "\n";
  if (IsFullPath(folder)) text += "WorkingDirectory=" + UnitEscape(folder, false) + "\n";
  text += "\n[Install]\nWantedBy=default.target\n";
  return text;
}

// Blocks the calling thread for up to 10 seconds to start and 60 to finish. On -1, Output is left
// untouched.
int TUserServices::Systemctl(const std::vector<std::string>& Args, std::string* Output) {
  QStringList args{"--user"};
  for (const std::string& a : Args) args << QString::fromStdString(a);
  QProcess process;
  process.start("systemctl", args);
  if (!process.waitForStarted(10000)) return -1;
  // Closes the child's standard input, so it cannot sit waiting for something to be typed.
  process.closeWriteChannel();
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished(5000);
    return -1;
  }
  if (process.exitStatus() != QProcess::NormalExit) return -1;
  if (Output) {
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    *Output = out.section('\n', 0, 0).trimmed().toStdString();
  }
  return process.exitCode();
}

bool TUserServices::Install(const std::vector<std::string>& Command, std::string_view Description,
                            std::string& Unit) {
  Unit = Command.empty() ? std::string() : UnitName(Command.front());
  // A relative program is refused, though Unit has been set by then.
  if (Unit.empty() || !IsFullPath(Command.front())) return false;
  if (!CreateDirPath(UnitFolder())) return false;
  const std::string description = TrimBlanks(Description).empty() ? Unit : std::string(Description);
  std::string text = UnitText(Command, description);
  if (!Mark.empty()) text += Mark + "\n";
  if (!ReplaceFileText(text, UnitFolder() + "/" + Unit)) return false;
  // The service manager must reread its unit files before it can enable the new one; only the
  // result of enabling counts.
  Systemctl({"daemon-reload"});
  return Systemctl({"enable", Unit}) == 0;
}

bool TUserServices::Remove(std::string_view ProgramOrService) {
  const std::string unit = UnitName(ProgramOrService);
  if (unit.empty()) return false;
  // Disabled while the file still exists, since systemctl reads its [Install] section to find the
  // links to undo.
  Systemctl({"disable", unit});
  const std::string file = UnitFolder() + "/" + unit;
  std::error_code ec;
  // Examined without following links, so a dangling link is removed too, while a folder of that
  // name is not.
  const fs::file_status st = fs::symlink_status(file, ec);
  const bool removed = (fs::is_regular_file(st) || fs::is_symlink(st)) && fs::remove(file, ec);
  Systemctl({"daemon-reload"});
  return removed;
}

bool TUserServices::StartAndWait(std::string_view Service) {
  const std::string unit = UnitName(Service);
  Status("Install service, waiting for readiness");
  QThread::msleep(static_cast<unsigned long>(ReadinessWaitMs));
  Status("Install service: " + std::string(TrimBlanks(Service)));
  if (unit.empty() || Systemctl({"start", unit}) != 0) return false;
  for (int poll = 0;; ++poll) {
    std::string state;
    const int rc = Systemctl({"is-active", unit}, &state);
    if (rc == 0 && state == "active") return true;
    // With the defaults, the eleventh query, after ten pauses of 500 ms, is the last, so polling
    // lasts about five seconds plus the time of the queries. States such as "activating" keep the
    // loop going.
    if (rc < 0 || state.empty() || state == "failed" || poll >= StartPolls) return false;
    QThread::msleep(static_cast<unsigned long>(PollIntervalMs));
  }
}

bool TUserServices::StopAndWait(std::string_view Service) {
  const std::string unit = UnitName(Service);
  if (unit.empty()) return false;
  Systemctl({"stop", unit});
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    std::string state;
    const int rc = Systemctl({"is-active", unit}, &state);
    // An empty state means there was no usable answer, so the stop cannot be confirmed.
    if (rc < 0 || state.empty()) return false;
    // A failed unit no longer runs, so it counts as stopped here, unlike in StartAndWait.
    if (state == "inactive" || state == "failed") return true;
    // Tested after the query, so the state is read at least once even with a StopWaitMs of 0.
    if (clock.elapsed() >= StopWaitMs) return false;
    QThread::msleep(static_cast<unsigned long>(PollIntervalMs));
  }
}
