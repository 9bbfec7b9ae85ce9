#pragma once
// Service programs as user services of the service manager: a unit file
// "<name>.service" in $XDG_DATA_HOME/systemd/user (no administrator needed),
// and `systemctl --user` to enable, start, stop and disable it. systemctl is
// found on PATH and always started with an argument list.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TUserServices {
 public:
  // The unit folder, without a trailing '/'.
  static std::string UnitFolder();
  // The unit of a program or service name: its file name without folder and
  // extension, every character a unit name cannot hold replaced by '_', and
  // ".service"; a name that already ends with ".service" keeps it. Empty
  // for a blank name.
  static std::string UnitName(std::string_view ProgramOrService);
  // The unit file's text for a program with its arguments.
  static std::string UnitText(const std::vector<std::string>& Command, std::string_view Description);

  // Writes the unit of Command (the program and its arguments) and runs
  // daemon-reload and enable. Unit is the unit's name. True when the file was
  // written and enabling succeeded.
  bool Install(const std::vector<std::string>& Command, std::string_view Description, std::string& Unit);
  // A line written into every unit Install makes (the installation's mark);
  // none when blank.
  std::string Mark;
  // Disables the unit of the program or service, removes its file from the
  // unit folder and runs daemon-reload. True when a unit file was removed.
  bool Remove(std::string_view ProgramOrService);
  // Starts the service and polls until it is active: the status "Install
  // service, waiting for readiness", a wait of ReadinessWaitMs, the status
  // "Install service: " + name, then at most StartPolls polls PollIntervalMs
  // apart; a failed query or a failed unit ends the wait. True when active.
  bool StartAndWait(std::string_view Service);
  // Stops the service and polls until it is no longer active, at most
  // StopWaitMs; a failed query ends the wait. True when stopped.
  bool StopAndWait(std::string_view Service);

  // Runs systemctl --user with Args; its exit code (-1 when it could not be
  // run) and, when asked, its first output line.
  static int Systemctl(const std::vector<std::string>& Args, std::string* Output = nullptr);

  int ReadinessWaitMs = 2000;
  int PollIntervalMs = 500;
  int StartPolls = 10;
  int StopWaitMs = 30000;
  std::function<void(const std::string&)> OnStatus;

 private:
  void Status(const std::string& Text) const {
    if (OnStatus) OnStatus(Text);
  }
};
