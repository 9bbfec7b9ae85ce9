#pragma once
// A real StandInServer process for the tests: started on free loopback
// ports with a fresh temporary data folder, stopped (and the folder
// removed) when the object goes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <sys/types.h>

class TClientSocket;
class TLink;

namespace testsupport {

class StandIn {
 public:
  StandIn();
  ~StandIn();
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  // Starts the server with a fresh data folder and waits until it listens.
  // The server ends with the thread that started it (also when the test
  // process is killed), so start it from the test's own thread.
  // False (see LastError) when the program is missing or does not start.
  bool Start();
  // Starts the server on a data folder of the caller's (kept after Stop),
  // for example to start it again on the data of an earlier run.
  bool Start(const std::string& dataFolder);
  // Further program options of the next start (for example "--demo-data").
  std::vector<std::string> ExtraArguments;
  // Ends the server (SIGTERM, then SIGKILL after 5 s). A fresh data folder
  // stays until the object goes, so that a test may start again on it.
  void Stop();
  // Kills the server at once (SIGKILL), as a crash or a power cut would:
  // nothing of it runs any more, the data folder stays as it was left.
  void Kill();
  bool Running() const { return pid_ > 0; }

  std::uint16_t Port() const { return port_; }
  std::uint16_t FilePort() const { return filePort_; }
  const std::string& DataFolder() const { return data_; }
  const std::string& LastError() const { return error_; }
  // What the server has written to its log so far.
  std::string Log() const;

  // Sets one value of the data folder's settings file "StandIn.cfg" (Key=
  // Value, in place of any it held), for the next start of the server.
  void SetSetting(const std::string& key, const std::string& value);

  // Creates the first administrator as the client does on a data folder
  // without users: logs in (any user and password are taken), binds the
  // user table and writes a user record with the name "Administrator
  // Account", this code and password and level 11. True when the server
  // stored it.
  bool CreateFirstAdmin(const std::string& code, const std::string& password);

  // Starts the server, creates the first administrator "admin" with this
  // password and logs a new link in as it (workstation "Login|test",
  // language 1, option 0). Empty when all of it worked, else
  // what failed.
  std::string StartWithAdminLink(const std::string& password,
                                 std::unique_ptr<TClientSocket>& socket,
                                 std::unique_ptr<TLink>& link);

  // The path of the StandInServer program of this build; empty when the
  // build has none.
  static std::string ServerPath();

 private:
  bool Launch(const std::string& dataFolder);

  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  std::uint16_t filePort_ = 0;
  std::string base_;  // the temporary folder holding data/ and the log
  std::string data_;
  std::string logFile_;
  std::string error_;
};

}  // namespace testsupport
