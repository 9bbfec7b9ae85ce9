// Instruction counts of the link's list fetch and record reads, for
// valgrind's callgrind (counts do not depend on the load of the machine):
//
//   valgrind --tool=callgrind --instr-atstart=no build/bench/link_profile PHASE [LINES]
//
// The set-up (a data folder with LINES text records, 10,000 unless told,
// and 1,000 member records; a StandInServer, which runs outside valgrind)
// is not counted; only the phase is, after one warm-up round:
//
//   server-list   the server's list reply built in-process and framed at
//                 level 2 (compressed), once
//   client-list   the link's list request answered at once by a peer with
//                 the captured level-2 reply: receive, inflate, decode, once
//   fetch         the list fetched from the StandInServer (the client's
//                 part), once
//   server-read   100 record reads handled in-process, each reply framed
//                 compressed
//   client-read   100 record reads through the link, answered at once by a
//                 peer with a captured compressed reply
//   read          100 record reads through the link from the StandInServer
//                 (the client's part)
//   baseline-list the captured level-2 list body inflated and split into
//                 std::string lines (link_bench's baseline), once
//   baseline-read 100 bare round trips of a level-2 record read's wire
//                 sizes on a peer in this program that answers at once
//   dump          writes the uncompressed list reply body to a file (the
//                 third argument, list-body.bin unless told), counts nothing
//
// Without valgrind the program runs the phase and prints its wall time.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#endif

#include "bench/BenchData.h"
#include "bench/EchoPeer.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/net/dBLink.h"

namespace {

using bench::Env;

constexpr int kReads = 100;

struct TCanned {
  std::unique_ptr<bench::TEchoPeer> peer;
  std::unique_ptr<TClientSocket> socket;
  std::unique_ptr<TLink> link;
  bool Start(const std::string& frame) {
    peer = std::make_unique<bench::TEchoPeer>(bench::TEchoPeer::Canned(frame));
    std::string error;
    if (!peer->Start(error)) {
      std::fprintf(stderr, "canned peer: %s\n", error.c_str());
      return false;
    }
    socket = std::make_unique<TClientSocket>("127.0.0.1", peer->Port());
    if (!socket->Open()) return false;
    link = std::make_unique<TLink>(*socket);
    return true;
  }
};

bool ServerList() {
  TFieldStream req;
  {
    TNetStream msg(rqList, false);
    bench::WriteListRequest(msg, Env().TextTable);
    req.Assign(std::string_view(msg.Bytes()).substr(kStreamHeaderSize));
  }
  StreamHeader h;
  h.Command = rqList;
  h.Table = Env().TextTable;
  h.Compressed = 1;
  const TReply r = Env().InProcess().Handle(Env().InProcessConnection(), h, req.Bytes());
  const std::string frame = EncodeReplyFrame(h, TServiceKind::Main, r.Result, r.Body);
  return r.Result == 1 && frame.size() > 100;
}

bool ListThrough(TLink& link) {
  TStrFpList list;
  return link.RequestList(Env().TextTable, 1, 1, 1, 0, 0, 0, "", list) &&
         list.Count() == Env().ListLines;
}

// The baselines of link_bench: the captured level-2 list body inflated and
// split into std::string lines; bare round trips of a record read's wire
// sizes on a peer that answers at once.
bool InflateAndSplit() {
  const std::string& frame = Env().ListFrame(2);
  const std::string_view wire = std::string_view(frame).substr(kStreamHeaderSize);
  const std::size_t length = Env().ListBody().size();
  std::string body(length, '\0');
  uLongf got = static_cast<uLongf>(length);
  if (uncompress(reinterpret_cast<Bytef*>(body.data()), &got, reinterpret_cast<const Bytef*>(wire.data()),
                 static_cast<uLong>(wire.size())) != Z_OK)
    return false;
  std::vector<std::string> lines;
  std::size_t pos = 0;
  for (int i = 0; i < 2; ++i) pos = body.find('\0', pos) + 1;
  while (pos < body.size()) {
    const void* nul = std::memchr(body.data() + pos, 0, body.size() - pos);
    if (nul == nullptr) break;
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(nul) - body.data());
    if (end + 11 > body.size()) break;
    lines.emplace_back(body.data() + pos, end - pos);
    pos = end + 11;
  }
  return static_cast<std::int32_t>(lines.size()) == Env().ListLines;
}

struct TBare {
  std::unique_ptr<bench::TEchoPeer> peer;
  int fd = -1;
  std::unique_ptr<TClientSocket> socket;
  std::string request, reply;
  bool Start() {
    peer = std::make_unique<bench::TEchoPeer>(bench::TEchoPeer::SizedReplies());
    std::string error;
    if (!peer->Start(error)) return false;
    socket = std::make_unique<TClientSocket>("127.0.0.1", peer->Port());
    if (!socket->Open()) return false;
    fd = socket->Handle();
    request.assign(static_cast<std::size_t>(Env().RecordRequestWire(2)), 'r');
    StreamHeader h;
    h.Command = rqReadRecord;
    h.Size = h.WireSize = Env().RecordRequestWire(2);
    h.Param = Env().RecordReplyWire(2);
    h.Encode(reinterpret_cast<std::uint8_t*>(request.data()));
    reply.assign(static_cast<std::size_t>(Env().RecordReplyWire(2)), '\0');
    return true;
  }
  bool Run() {
    for (int i = 0; i < kReads; ++i)
      if (!bench::SendAll(fd, request.data(), request.size()) ||
          !bench::RecvAll(fd, reply.data(), reply.size()))
        return false;
    return true;
  }
};

bool ServerReads() {
  StreamHeader h;
  h.Command = rqReadRecord;
  h.Table = Env().MedlemTable;
  h.Compressed = 1;
  for (int i = 0; i < kReads; ++i) {
    TFieldStream req;
    req.WriteInt32(1 + i % bench::kMedlemRecords);
    req.WriteInt32(bench::kMedlemSize);
    req.WriteInt16(kReadPlain);
    const TReply r = Env().InProcess().Handle(Env().InProcessConnection(), h, req.Bytes());
    const std::string frame = EncodeReplyFrame(h, TServiceKind::Main, r.Result, r.Body);
    if (r.Result != 1 || frame.size() < 40) return false;
  }
  return true;
}

bool ReadsThrough(TLink& link) {
  std::vector<std::uint8_t> record(bench::kMedlemSize);
  for (int i = 0; i < kReads; ++i)
    if (!link.ReadRecord(Env().MedlemTable, 1 + i % bench::kMedlemRecords, kReadPlain,
                         record.data(), bench::kMedlemSize))
      return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: link_profile PHASE [LINES] (see the comment at the top)\n");
    return 2;
  }
  const std::string phase = argv[1];
  Env().ListLines = argc > 2 ? std::atoi(argv[2]) : 10000;
  if (Env().ListLines <= 0) return 2;
  std::string error;
  if (!Env().SetUp(error)) {
    std::fprintf(stderr, "link_profile: %s\n", error.c_str());
    Env().TearDown();
    return 1;
  }
  CurrentUser.CompressionLevel = 2;
  TCanned canned;
  std::function<bool()> run;
  if (phase == "server-list") {
    run = ServerList;
  } else if (phase == "client-list") {
    if (!canned.Start(Env().ListFrame(2))) return 1;
    run = [&] { return ListThrough(*canned.link); };
  } else if (phase == "fetch") {
    run = [] { return ListThrough(Env().Link()); };
  } else if (phase == "server-read") {
    run = ServerReads;
  } else if (phase == "client-read") {
    if (!canned.Start(Env().RecordFrame(2))) return 1;
    run = [&] { return ReadsThrough(*canned.link); };
  } else if (phase == "read") {
    run = [] { return ReadsThrough(Env().Link()); };
  } else if (phase == "baseline-list") {
    run = InflateAndSplit;
  } else if (phase == "baseline-read") {
    static TBare bare;
    if (!bare.Start()) return 1;
    run = [] { return bare.Run(); };
  } else if (phase == "dump") {
    // The list reply body, uncompressed, to a file (for trying compressors).
    const char* file = argc > 3 ? argv[3] : "list-body.bin";
    FILE* f = std::fopen(file, "wb");
    const std::string& body = Env().ListBody();
    const bool written = f && std::fwrite(body.data(), 1, body.size(), f) == body.size();
    if (f) std::fclose(f);
    Env().TearDown();
    return written ? 0 : 1;
  } else {
    std::fprintf(stderr, "link_profile: unknown phase %s\n", phase.c_str());
    return 2;
  }
  bool ok = run();  // warm-up, not counted
  const auto t0 = std::chrono::steady_clock::now();
  CALLGRIND_ZERO_STATS;
  CALLGRIND_START_INSTRUMENTATION;
  ok = run() && ok;
  CALLGRIND_STOP_INSTRUMENTATION;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%s (%d lines): %s, %.2f ms\n", phase.c_str(), Env().ListLines, ok ? "ok" : "FAILED", ms);
  canned = TCanned{};
  Env().TearDown();
  return ok ? 0 : 1;
}
