#pragma once
// A workstation whose printing system does not answer, for the tests of
// what printing does when no printer can be reached.

#include <cstdlib>
#include <string>

namespace testsupport {

// While it lives, the printing system is one that does not answer: the
// server CUPS_SERVER names is a socket in Folder that nobody listens on (as
// on a machine where CUPS is not running). Tests that need no printer at
// all skip when the machine has printers (TAllBox::PrinterNames()).
class NoPrintingSystem {
 public:
  explicit NoPrintingSystem(const std::string& Folder) {
    if (const char* old = std::getenv("CUPS_SERVER")) {
      old_ = old;
      had_ = true;
    }
    setenv("CUPS_SERVER", (Folder + "/no-cups.sock").c_str(), 1);
  }
  ~NoPrintingSystem() {
    if (had_)
      setenv("CUPS_SERVER", old_.c_str(), 1);
    else
      unsetenv("CUPS_SERVER");
  }
  NoPrintingSystem(const NoPrintingSystem&) = delete;
  NoPrintingSystem& operator=(const NoPrintingSystem&) = delete;

 private:
  std::string old_;
  bool had_ = false;
};

}  // namespace testsupport
