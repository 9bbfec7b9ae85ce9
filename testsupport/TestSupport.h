#pragma once
// Fixtures shared by the test programs.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/SystemFormat.h"

namespace testsupport {

// A fresh working folder below the system's temporary folder, set as the
// client's working folder while the object lives and removed afterwards.
class TempWorkFolder {
 public:
  TempWorkFolder();
  ~TempWorkFolder();
  TempWorkFolder(const TempWorkFolder&) = delete;
  TempWorkFolder& operator=(const TempWorkFolder&) = delete;

  const std::string& path() const { return path_; }
  // The local path of a file below the folder ('\' or '/' separated).
  std::string file(std::string_view rel) const;
  // Writes bytes to a file below the folder, creating its folders.
  void write(std::string_view rel, std::string_view bytes) const;
  // The bytes of a file below the folder; empty when it does not exist.
  std::string read(std::string_view rel) const;
  bool exists(std::string_view rel) const;

 private:
  std::string path_;
  std::string previous_;
};

// The date-time value (days since 30 December 1899) of a civil moment,
// computed independently of the library under test.
double DateTimeOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                  int millis = 0);

// Fixes the library's clock while the object lives.
class FixedClock {
 public:
  explicit FixedClock(double dateTime);
  ~FixedClock();
  void set(double dateTime) { now_ = dateTime; }
  void advanceSeconds(double s) { now_ += s / 86400.0; }

 private:
  double now_;
};

// Sets the system separators while the object lives, restoring the old ones.
class FixedFormat {
 public:
  explicit FixedFormat(char decimal, char date = '.', char time = ':',
                       std::string shortDate = "dd.mm.yyyy", char thousand = ' ');
  ~FixedFormat();

 private:
  TSystemFormat saved_;
};

// Sets the process time zone (TZ) while the object lives.
class FixedTimeZone {
 public:
  explicit FixedTimeZone(const std::string& tz);
  ~FixedTimeZone();

 private:
  std::string saved_;
  bool had_;
};

// The bytes of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Writes bytes to a file (replacing it), creating its folders.
void WriteFile(const std::string& path, std::string_view bytes);

// N bytes of a fixed pseudo-random sequence: the same seed gives the same
// bytes.
std::string RandomBytes(std::size_t n, unsigned seed);

// Collects the texts sent to the debug-error hook while the object lives.
class DebugErrors {
 public:
  DebugErrors();
  ~DebugErrors();
  DebugErrors(const DebugErrors&) = delete;
  DebugErrors& operator=(const DebugErrors&) = delete;

  std::vector<std::string> texts;
};

}  // namespace testsupport
