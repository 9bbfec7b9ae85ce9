// StandInServer: a small stand-in for the database server, so that the
// client runs and is tested on one machine.
//
//   StandInServer --data DIR [--port N] [--file-port M] [--login-timeout MS]
//                 [--max-connections-per-address N] [--max-request-records N]
//                 [--max-reply-bytes N] [--max-function-ms MS]
//                 [--login-free-failures N] [--login-delay MS]
//                 [--login-max-delay MS] [--demo-data] [--picking-only]
//
// With --demo-data the demo data of a new user (DemoData.h) are written into
// the data folder before the server listens; what is there already is kept,
// so the switch may be given at every start.
//
// With --picking-only the installation runs harvest picking (the system
// settings' picking switch, which the server keeps); without it the data
// folder's StandIn.cfg decides ("PickingOnly=1").
//
// The limits of fairness and logins default to the data folder's
// StandIn.cfg (LoginTimeoutMs, MaxConnectionsPerAddress, MaxRequestRecords,
// MaxReplyBytes, MaxFunctionMs, LoginFreeFailures, LoginDelayMs,
// LoginMaxDelayMs); an option given here overrides the file for this run.
//
// Listens on 127.0.0.1 only: the main link on port N (5001 unless told
// otherwise), the file service on port M (N + 1 unless told otherwise;
// with N = 0 both ports are picked free). Prints the ports when listening.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "standin/DemoData.h"
#include "standin/Network.h"
#include "standin/Server.h"

namespace {

TStandInListener* g_listener = nullptr;

void OnSignal(int) {
  if (g_listener) g_listener->Stop();
}

bool ParsePort(const char* text, std::uint16_t& port) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!end || *end != '\0' || v < 0 || v > 65535) return false;
  port = static_cast<std::uint16_t>(v);
  return true;
}

bool ParseCount(const char* text, std::int64_t& value) {
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (!end || end == text || *end != '\0' || v < 0) return false;
  value = v;
  return true;
}

// "TABLE:FUNCTION:TEXT": the server refuses calls of that function on that
// table whose texts or buffer hold TEXT (every call when TEXT is empty), so
// that a client's handling of a refusal can be tried.
bool ParseRefusal(const std::string& Rule, TStandInOptions& Options) {
  const std::size_t a = Rule.find(':');
  const std::size_t b = a == std::string::npos ? a : Rule.find(':', a + 1);
  if (b == std::string::npos) return false;
  std::int64_t function = 0;
  if (!ParseCount(Rule.substr(a + 1, b - a - 1).c_str(), function) || function > 0x7FFF)
    return false;
  Options.Refusals.push_back(
      {Rule.substr(0, a), static_cast<std::int16_t>(function), Rule.substr(b + 1)});
  return true;
}

#if defined(BRIMVALDEN_TEST_HOOKS)
// "TABLE:MS": after a record of TABLE is stored the server waits MS before
// what follows from it (a test build's hold, for the tests of a killed
// server).
bool ParseHold(const std::string& Rule, TStandInOptions& Options) {
  const std::size_t a = Rule.find(':');
  std::int64_t ms = 0;
  if (a == std::string::npos || a == 0 || !ParseCount(Rule.substr(a + 1).c_str(), ms)) return false;
  Options.HoldAfterStoreTable = Rule.substr(0, a);
  Options.HoldAfterStoreMs = ms;
  return true;
}
#endif

int Usage() {
  std::fprintf(stderr,
               "usage: StandInServer --data DIR [--port N] [--file-port M] [--login-timeout MS]\n"
               "                     [--max-connections-per-address N] [--max-request-records N]\n"
               "                     [--max-reply-bytes N] [--max-function-ms MS]\n"
               "                     [--login-free-failures N] [--login-delay MS]\n"
               "                     [--login-max-delay MS] [--demo-data] [--picking-only]\n"
               "                     [--refuse-function TABLE:FUNCTION:TEXT]...\n");
  return 2;
}

// A reply of a megabyte or more (a settlement's lines, a long list) is
// built in a few buffers that each request takes and gives back. Left to
// itself the allocator decides from what was freed before whether such a
// buffer comes from its own memory or fresh from the system (and gives it
// back at once): after some requests and not after others, so that the
// same request cost three to four times as much depending on what ran
// before it (fresh pages are written into one by one, each a fault; on a
// virtual machine a costly one). The server keeps buffers up to 32 MB in
// its own memory and gives memory back only when 64 MB of it lie free.
void KeepReplyBuffers() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  KeepReplyBuffers();
  std::string data;
  std::uint16_t port = 5001, filePort = 0;
  bool filePortGiven = false;
  bool demoData = false;
  TStandInOptions options;
  // The options of the limits, each into its field of the options.
  const struct {
    const char* name;
    std::int64_t* wide;
    std::int32_t* narrow;
  } limits[] = {
      {"--login-timeout", &options.LoginTimeoutMs, nullptr},
      {"--max-connections-per-address", nullptr, &options.MaxConnectionsPerAddress},
      {"--max-request-records", nullptr, &options.MaxRequestRecords},
      {"--max-reply-bytes", &options.MaxReplyBytes, nullptr},
      {"--max-function-ms", &options.MaxFunctionMs, nullptr},
      {"--login-free-failures", nullptr, &options.LoginFreeFailures},
      {"--login-delay", &options.LoginDelayMs, nullptr},
      {"--login-max-delay", &options.LoginMaxDelayMs, nullptr},
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    bool limit = false;
    for (const auto& l : limits) {
      if (arg != l.name || i + 1 >= argc) continue;
      std::int64_t v = 0;
      if (!ParseCount(argv[++i], v) || (l.narrow && v > 0x7FFFFFFF)) return Usage();
      if (l.wide) *l.wide = v;
      if (l.narrow) *l.narrow = static_cast<std::int32_t>(v);
      limit = true;
    }
    if (limit) continue;
    if (arg == "--data" && i + 1 < argc) {
      data = argv[++i];
    } else if (arg == "--port" && i + 1 < argc) {
      if (!ParsePort(argv[++i], port)) return Usage();
    } else if (arg == "--file-port" && i + 1 < argc) {
      if (!ParsePort(argv[++i], filePort)) return Usage();
      filePortGiven = true;
    } else if (arg == "--demo-data") {
      demoData = true;
    } else if (arg == "--picking-only") {
      options.PickingOnly = 1;
    } else if (arg == "--refuse-function" && i + 1 < argc) {
      if (!ParseRefusal(argv[++i], options)) return Usage();
#if defined(BRIMVALDEN_TEST_HOOKS)
    } else if (arg == "--hold-after-store" && i + 1 < argc) {
      if (!ParseHold(argv[++i], options)) return Usage();
#endif
    } else {
      return Usage();
    }
  }
  if (data.empty()) return Usage();
  if (!filePortGiven) filePort = port == 0 || port == 65535 ? 0 : static_cast<std::uint16_t>(port + 1);

  std::signal(SIGPIPE, SIG_IGN);
  options.DataFolder = data;
  TStandInServer server(options);
  std::string error;
  if (!server.Open(error)) {
    std::fprintf(stderr, "StandInServer: %s\n", error.c_str());
    return 1;
  }
  if (demoData) {
    TDemoDataReport report;
    if (!PrepareDemoData(data, report, error)) {
      std::fprintf(stderr, "StandInServer: demo data: %s\n", error.c_str());
      server.Close();
      return 1;
    }
    server.Log("demo data: " + std::to_string(report.Written.size()) + " written, " +
               std::to_string(report.Found.size()) + " there already");
  }
  TStandInListener listener(server);
  if (!listener.Listen(port, filePort, error)) {
    std::fprintf(stderr, "StandInServer: cannot listen: %s\n", error.c_str());
    return 1;
  }
  g_listener = &listener;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);

  std::printf("StandInServer listening on 127.0.0.1 port=%u file-port=%u\n",
              static_cast<unsigned>(listener.Port()), static_cast<unsigned>(listener.FilePort()));
  std::fflush(stdout);
  listener.Run();
  g_listener = nullptr;
  server.Close();
  server.Log("stopped");
  return 0;
}
