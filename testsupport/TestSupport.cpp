/*
 * Gives tests a controlled environment and small file, date and random-data helpers. The fixtures
 * change state outside themselves when built and undo it when destroyed. The folder, format and
 * time zone ones put back what they found, so they can nest; the clock and debug-error ones just
 * clear their hook.
 */
#include "testsupport/TestSupport.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "foundation/lib/Clock.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"

namespace fs = std::filesystem;

namespace testsupport {

TempWorkFolder::TempWorkFolder() {
  std::string tmpl = (fs::temp_directory_path() / "brimvalden-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer, which then holds the real
  // path.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
  previous_ = WorkFolder();
  SetWorkFolder(path_);
}

TempWorkFolder::~TempWorkFolder() {
  SetWorkFolder(previous_);
  std::error_code ec;
  // A test may have taken rights from the folder, which would block its removal. Errors land in
  // ec, since a destructor must not throw.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::string TempWorkFolder::file(std::string_view rel) const {
  std::string r(rel);
  for (char& c : r)
    if (c == '\\') c = '/';
  return path_ + "/" + r;
}

void TempWorkFolder::write(std::string_view rel, std::string_view bytes) const {
  const fs::path p = file(rel);
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempWorkFolder::read(std::string_view rel) const {
  std::ifstream in(file(rel), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool TempWorkFolder::exists(std::string_view rel) const { return fs::exists(file(rel)); }

double DateTimeOf(int year, int month, int day, int hour, int minute, int second, int millis) {
  // Days from civil (proleptic Gregorian), then shifted to 30 December 1899.
  const int y = year - (month <= 2 ? 1 : 0);
  // Subtracting 399 first makes the division round down for negative years: -1 gives era -1, not
  // 0.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The year is counted from March, so the leap day comes last. For 1 January 2000, y is 1999, era
  // 4, yoe 399, doy 306 and doe 146037; days1970 is then 10957 and the result 36526.
  const unsigned doy = (153u * static_cast<unsigned>(month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long days1970 = static_cast<long>(era) * 146097 + static_cast<long>(doe) - 719468;
  return static_cast<double>(days1970) + 25569.0 +
         (hour * 3600.0 + minute * 60.0 + second + millis / 1000.0) / 86400.0;
}

FixedClock::FixedClock(double dateTime) : now_(dateTime) {
  // The lambda reads now_ through this, so set and advanceSeconds take effect at once.
  SetClock([this] { return now_; });
}
FixedClock::~FixedClock() { SetClock({}); }

FixedFormat::FixedFormat(char decimal, char date, char time, std::string shortDate, char thousand)
    : saved_(SystemFormat()) {
  TSystemFormat& f = SystemFormat();
  f.DecimalSeparator = decimal;
  f.DateSeparator = date;
  f.TimeSeparator = time;
  f.ShortDateFormat = std::move(shortDate);
  f.ThousandSeparator = thousand;
}
FixedFormat::~FixedFormat() { SystemFormat() = saved_; }

FixedTimeZone::FixedTimeZone(const std::string& tz) {
  const char* old = std::getenv("TZ");
  had_ = old != nullptr;
  // Copied, because the setenv below may invalidate the pointer from getenv.
  if (had_) saved_ = old;
  setenv("TZ", tz.c_str(), 1);
  tzset();
}
FixedTimeZone::~FixedTimeZone() {
  if (had_) setenv("TZ", saved_.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::error_code ec;
  if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  // The C++ standard fixes the output of mt19937, so a seed gives the same bytes on every
  // platform.
  for (auto& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

DebugErrors::DebugErrors() {
  SetDebugErrorSink([this](const std::string& t) { texts.push_back(t); });
}
DebugErrors::~DebugErrors() { SetDebugErrorSink(nullptr); }

}  // namespace testsupport
