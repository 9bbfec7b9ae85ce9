// Benchmarks of the server link, each figure beside a baseline measured in
// the same run:
//
//   1. a list of 100,000 display lines fetched from a real StandInServer
//      over loopback and parsed into a TStrFpList, beside inflating the same
//      compressed body and splitting it into lines (a std::string each);
//      once as the server answers a list it keeps for an unchanged table,
//      once right after the table changed (the list built anew);
//   2. the memory the parsed list holds, beside its text size;
//   3. single record reads per second, beside a bare loopback round trip of
//      the same wire sizes (a tiny echo peer in this program).
//
// Further benchmarks split the time of a fetch (server, transfer, inflate,
// decode) and measure the link's own part against a peer that answers at
// once with the captured reply. A summary with the ratios is printed at the
// end.
//
//   link_bench [--keep-heap] [--benchmark_filter=REGEX] [Google Benchmark options]

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BenchData.h"
#include "bench/EchoPeer.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/net/dBLink.h"

namespace {

using bench::Env;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// ---------------------------------------------------------------------------
// Baselines

// Inflates a zlib body whose inflated length is known, into a fresh buffer.
std::string InflateBody(std::string_view compressed, std::size_t length) {
  std::string out(length, '\0');
  uLongf got = static_cast<uLongf>(length);
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &got,
                 reinterpret_cast<const Bytef*>(compressed.data()),
                 static_cast<uLong>(compressed.size())) != Z_OK)
    out.clear();
  out.resize(got);
  return out;
}

// Splits a list reply body into its line texts: the two texts in front are
// skipped, then every entry is a text up to its NUL and 10 bytes of numbers.
std::vector<std::string> SplitLines(std::string_view body) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  for (int i = 0; i < 2; ++i) {
    const std::size_t nul = body.find('\0', pos);
    if (nul == std::string_view::npos) return lines;
    pos = nul + 1;
  }
  while (pos < body.size()) {
    const void* nul = std::memchr(body.data() + pos, 0, body.size() - pos);
    if (nul == nullptr) break;
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(nul) - body.data());
    if (end + 11 > body.size()) break;
    lines.emplace_back(body.data() + pos, end - pos);
    pos = end + 11;
  }
  return lines;
}

std::string_view FrameBody(const std::string& frame) {
  return std::string_view(frame).substr(kStreamHeaderSize);
}

std::int32_t FrameSize(const std::string& frame) {
  return StreamHeader::Decode(reinterpret_cast<const std::uint8_t*>(frame.data())).Size;
}

// Heap bytes in use (main arena and mapped chunks).
std::size_t HeapInUse() {
  const struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

// ---------------------------------------------------------------------------
// Peers of this program and links on them

struct TPeerLink {
  std::unique_ptr<bench::TEchoPeer> peer;
  std::unique_ptr<TClientSocket> socket;
  std::unique_ptr<TLink> link;
};

// A link on a peer that answers every request with Frame.
TPeerLink& CannedLink(const std::string& key, const std::string& frame) {
  static std::map<std::string, TPeerLink> links;
  TPeerLink& pl = links[key];
  if (!pl.link) {
    pl.peer = std::make_unique<bench::TEchoPeer>(bench::TEchoPeer::Canned(frame));
    std::string error;
    if (!pl.peer->Start(error)) std::fprintf(stderr, "canned peer: %s\n", error.c_str());
    pl.socket = std::make_unique<TClientSocket>("127.0.0.1", pl.peer->Port());
    pl.socket->Open();
    pl.link = std::make_unique<TLink>(*pl.socket);
  }
  return pl;
}

// A plain socket on the peer that answers with frames of the size asked.
TClientSocket& EchoSocket() {
  static std::unique_ptr<bench::TEchoPeer> peer;
  static std::unique_ptr<TClientSocket> socket;
  if (!socket) {
    peer = std::make_unique<bench::TEchoPeer>(bench::TEchoPeer::SizedReplies());
    std::string error;
    if (!peer->Start(error)) std::fprintf(stderr, "echo peer: %s\n", error.c_str());
    socket = std::make_unique<TClientSocket>("127.0.0.1", peer->Port());
    socket->Open();
  }
  return *socket;
}

// ---------------------------------------------------------------------------
// 1. The list of 100,000 lines

// The fetch through the link from the StandInServer, each one paired with
// the baselines right after it, so that both see the same load: inflating
// the level-2 body and splitting it into lines, and splitting the
// uncompressed body alone. The time is the fetch's; the counters hold the
// baselines and the ratios.
// Touch: before each fetch (outside the time) the table is written to by
// another connection, so that the server builds the list anew instead of
// answering with the reply it keeps for an unchanged table.
void ListFetch(benchmark::State& state, bool touch) {
  const int level = static_cast<int>(state.range(0));
  CurrentUser.CompressionLevel = level;
  TLink& link = Env().Link();
  const std::string& frame = Env().ListFrame(2);
  const std::size_t length = static_cast<std::size_t>(FrameSize(frame) - kStreamHeaderSize);
  double fetch = 0, inflateSplit = 0, splitOnly = 0;
  std::int64_t lines = 0;
  for (auto _ : state) {
    if (touch && !Env().TouchTextTable()) {
      state.SkipWithError("the table could not be changed");
      break;
    }
    const auto t0 = Clock::now();
    {
      TStrFpList list;
      if (!link.RequestList(Env().TextTable, 1, 1, 1, 0, 0, 0, "", list)) {
        state.SkipWithError("the list request failed");
        break;
      }
      lines = list.Count();
    }
    const auto t1 = Clock::now();
    {
      const std::string body = InflateBody(FrameBody(frame), length);
      const std::vector<std::string> split = SplitLines(body);
      benchmark::DoNotOptimize(split.data());
    }
    const auto t2 = Clock::now();
    {
      const std::vector<std::string> split = SplitLines(Env().ListBody());
      benchmark::DoNotOptimize(split.data());
    }
    const auto t3 = Clock::now();
    state.SetIterationTime(Seconds(t1 - t0));
    fetch += Seconds(t1 - t0);
    inflateSplit += Seconds(t2 - t1);
    splitOnly += Seconds(t3 - t2);
  }
  const auto avg = benchmark::Counter::kAvgIterations;
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["wire_MB"] = static_cast<double>(Env().ListFrame(level).size()) / 1e6;
  state.counters["inflate_split_ms"] = benchmark::Counter(inflateSplit * 1e3, avg);
  state.counters["split_ms"] = benchmark::Counter(splitOnly * 1e3, avg);
  state.counters["x_inflate_split"] = inflateSplit > 0 ? fetch / inflateSplit : 0;
  state.counters["x_split"] = splitOnly > 0 ? fetch / splitOnly : 0;
  CurrentUser.CompressionLevel = 2;
}

void BM_ListFetch(benchmark::State& state) { ListFetch(state, false); }
BENCHMARK(BM_ListFetch)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

// The same fetch right after the table changed: the list is built from the
// database and compressed anew.
void BM_ListFetchAfterChange(benchmark::State& state) { ListFetch(state, true); }
BENCHMARK(BM_ListFetchAfterChange)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

void BM_ListBaseline_InflateSplit(benchmark::State& state) {
  const std::string& frame = Env().ListFrame(2);
  const std::size_t length = static_cast<std::size_t>(FrameSize(frame) - kStreamHeaderSize);
  std::size_t lines = 0;
  for (auto _ : state) {
    const std::string body = InflateBody(FrameBody(frame), length);
    const std::vector<std::string> split = SplitLines(body);
    lines = split.size();
    benchmark::DoNotOptimize(split.data());
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ListBaseline_InflateSplit)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_ListBaseline_Split(benchmark::State& state) {
  const std::string& body = Env().ListBody();
  std::size_t lines = 0;
  for (auto _ : state) {
    const std::vector<std::string> split = SplitLines(body);
    lines = split.size();
    benchmark::DoNotOptimize(split.data());
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ListBaseline_Split)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// The link's own part: the same request answered at once with the reply
// captured from the server (receive, inflate, decode).
void BM_ListFetchCanned(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  CurrentUser.CompressionLevel = level;
  TLink& link = *CannedLink("list" + std::to_string(level), Env().ListFrame(level)).link;
  for (auto _ : state) {
    TStrFpList list;
    if (!link.RequestList(Env().TextTable, 1, 1, 1, 0, 0, 0, "", list) ||
        list.Count() != bench::kListLines) {
      state.SkipWithError("the canned list request failed");
      break;
    }
  }
  CurrentUser.CompressionLevel = 2;
}
BENCHMARK(BM_ListFetchCanned)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// Where the time of a fetch goes, on a raw connection: until the first
// reply byte (the server's work), the rest of the receive (transfer and
// inflate), the decode into the list; with the thread's system time and
// page faults. Source 0: the StandInServer; 1: a peer that sends the
// captured reply at once.
struct TThreadUsage {
  double user = 0, sys = 0, faults = 0;
  static TThreadUsage Now() {
    rusage ru{};
    getrusage(RUSAGE_THREAD, &ru);
    TThreadUsage u;
    u.user = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6;
    u.sys = ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
    u.faults = static_cast<double>(ru.ru_minflt + ru.ru_majflt);
    return u;
  }
};

TMyWinSocketStream& CannedStream(int level) {
  static std::map<int, std::pair<std::unique_ptr<bench::TEchoPeer>, std::unique_ptr<TClientSocket>>> peers;
  static std::map<int, std::unique_ptr<TMyWinSocketClientStream>> streams;
  auto& stream = streams[level];
  if (!stream) {
    auto& [peer, socket] = peers[level];
    peer = std::make_unique<bench::TEchoPeer>(bench::TEchoPeer::Canned(Env().ListFrame(level)));
    std::string error;
    if (!peer->Start(error)) std::fprintf(stderr, "canned peer: %s\n", error.c_str());
    socket = std::make_unique<TClientSocket>("127.0.0.1", peer->Port());
    socket->Open();
    stream = std::make_unique<TMyWinSocketClientStream>(*socket, 60000);
  }
  return *stream;
}

void BM_ListFetchSplits(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  CurrentUser.CompressionLevel = level;
  TMyWinSocketStream& ss = state.range(1) == 0 ? static_cast<TMyWinSocketStream&>(Env().Raw())
                                               : CannedStream(level);
  double send = 0, server = 0, receive = 0, decode = 0, sys = 0, faults = 0;
  double recvUser = 0, recvSys = 0;
  for (auto _ : state) {
    TNetStream msg(rqList, false);
    bench::WriteListRequest(msg, Env().TextTable);
    const TThreadUsage u0 = TThreadUsage::Now();
    const auto t0 = Clock::now();
    std::int32_t result = 0;
    if (!msg.Send(ss)) {
      state.SkipWithError("send failed");
      break;
    }
    const auto t1 = Clock::now();
    ss.WaitForData(60000);
    const auto t2 = Clock::now();
    const TThreadUsage u2 = TThreadUsage::Now();
    if (!msg.Receive(ss, result)) {
      state.SkipWithError("receive failed");
      break;
    }
    const auto t3 = Clock::now();
    const TThreadUsage u3 = TThreadUsage::Now();
    recvUser += u3.user - u2.user;
    recvSys += u3.sys - u2.sys;
    {
      TStrFpList list;
      TLink::DecodeListFromStream(msg, list);
      const auto t4 = Clock::now();
      decode += Seconds(t4 - t3);
    }
    const TThreadUsage u1 = TThreadUsage::Now();
    send += Seconds(t1 - t0);
    server += Seconds(t2 - t1);
    receive += Seconds(t3 - t2);
    sys += u1.sys - u0.sys;
    faults += u1.faults - u0.faults;
  }
  const auto avg = benchmark::Counter::kAvgIterations;
  state.counters["send_ms"] = benchmark::Counter(send * 1e3, avg);
  state.counters["server_ms"] = benchmark::Counter(server * 1e3, avg);
  state.counters["recv_inflate_ms"] = benchmark::Counter(receive * 1e3, avg);
  state.counters["decode_ms"] = benchmark::Counter(decode * 1e3, avg);
  state.counters["sys_ms"] = benchmark::Counter(sys * 1e3, avg);
  state.counters["faults"] = benchmark::Counter(faults, avg);
  state.counters["recv_user_ms"] = benchmark::Counter(recvUser * 1e3, avg);
  state.counters["recv_sys_ms"] = benchmark::Counter(recvSys * 1e3, avg);
  CurrentUser.CompressionLevel = 2;
}
BENCHMARK(BM_ListFetchSplits)
    ->Args({2, 0})->Args({0, 0})->Args({2, 1})->Args({0, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The link's inflate alone, and its decode alone.
void BM_ListInflateExact(benchmark::State& state) {
  const std::string& frame = Env().ListFrame(2);
  const std::int64_t length = FrameSize(frame) - kStreamHeaderSize;
  for (auto _ : state) {
    std::string out;
    InflateExact(FrameBody(frame), length, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ListInflateExact)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_ListDecode(benchmark::State& state) {
  for (auto _ : state) {
    TFieldStream body;
    body.Assign(Env().ListBody());
    TStrFpList list;
    TLink::DecodeListFromStream(body, list);
    benchmark::DoNotOptimize(list.Count());
  }
}
BENCHMARK(BM_ListDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// What-if: the receive as the link could do it. The body is read straight
// into one buffer reserved at the announced wire size (reserving touches no
// page, so a header that lies costs no memory), inflated into one buffer
// reserved at the announced size, and moved, not copied, into the message;
// then the same decode. Beside BM_ListFetchCanned it shows what that change
// in TNetStream::Receive and InflateExact saves.
class TTakingStream : public TFieldStream {
 public:
  void Take(std::string&& bytes) {
    data_ = std::move(bytes);
    pos_ = 0;
  }
};

bool InflateReserved(std::string_view compressed, std::int64_t expected, std::string& out) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  zs.avail_in = static_cast<uInt>(compressed.size());
  std::string buffer;
  buffer.reserve(static_cast<std::size_t>(expected) + 1);
  int rc = Z_OK;
  while (rc == Z_OK) {
    const std::int64_t room = expected + 1 - static_cast<std::int64_t>(buffer.size());
    if (room <= 0) break;
    const std::size_t step = static_cast<std::size_t>(std::min<std::int64_t>(room, 1 << 20));
    const std::size_t before = buffer.size();
    buffer.resize(before + step);
    zs.next_out = reinterpret_cast<Bytef*>(buffer.data() + before);
    zs.avail_out = static_cast<uInt>(step);
    rc = inflate(&zs, Z_NO_FLUSH);
    buffer.resize(before + (step - zs.avail_out));
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;
  }
  inflateEnd(&zs);
  if (rc != Z_STREAM_END || static_cast<std::int64_t>(buffer.size()) != expected) return false;
  out = std::move(buffer);
  return true;
}

bool ReceiveReserved(TMyWinSocketStream& ss, TTakingStream& message) {
  if (!ss.WaitForData(ss.HeaderWaitMs)) return false;
  std::uint8_t head[kStreamHeaderSize];
  std::int64_t got = 0;
  while (got < kStreamHeaderSize) {
    const std::int64_t n = ss.Read(head + got, kStreamHeaderSize - got);
    if (n <= 0) return false;
    got += n;
  }
  const StreamHeader h = StreamHeader::Decode(head);
  std::string why;
  const std::int64_t length = CheckedBodyLength(h, why);
  if (length < 0) return false;
  const std::size_t want = static_cast<std::size_t>(h.WireSize - kStreamHeaderSize);
  // The buffer is filled as the bytes arrive, 1 MB of room at a time, so a
  // header that lies makes nothing but address space.
  std::string wire;
  wire.reserve(want);
  std::size_t filled = 0;
  while (filled < want) {
    if (wire.size() == filled) wire.resize(std::min(want, filled + (std::size_t{1} << 20)));
    const std::int64_t n = ss.Read(wire.data() + filled, static_cast<std::int64_t>(wire.size() - filled));
    if (n <= 0) return false;
    filled += static_cast<std::size_t>(n);
  }
  if (h.Compressed != 1) {
    message.Take(std::move(wire));
    return true;
  }
  std::string plain;
  if (!InflateReserved(wire, length, plain)) return false;
  message.Take(std::move(plain));
  return true;
}

void BM_WhatIf_ListFetchCanned(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  CurrentUser.CompressionLevel = level;
  TMyWinSocketStream& ss = CannedStream(level);
  for (auto _ : state) {
    TNetStream msg(rqList, false);
    bench::WriteListRequest(msg, Env().TextTable);
    TTakingStream reply;
    TStrFpList list;
    if (!msg.Send(ss) || !ReceiveReserved(ss, reply)) {
      state.SkipWithError("the exchange failed");
      break;
    }
    TLink::DecodeListFromStream(reply, list);
    if (list.Count() != bench::kListLines) {
      state.SkipWithError("the list is not whole");
      break;
    }
  }
  CurrentUser.CompressionLevel = 2;
}
BENCHMARK(BM_WhatIf_ListFetchCanned)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// The server's part in-process: the list reply (0: as kept for an
// unchanged table; 1: built anew after a change), then the frame
// (compressed at level 2).
void BM_ServerListReply(benchmark::State& state) {
  const bool touch = state.range(0) == 1;
  TFieldStream req;
  {
    TNetStream msg(rqList, false);
    bench::WriteListRequest(msg, Env().TextTable);
    req.Assign(std::string_view(msg.Bytes()).substr(kStreamHeaderSize));
  }
  StreamHeader h;
  h.Command = rqList;
  h.Table = Env().TextTable;
  // The reply as the server keeps it from here on.
  if (!touch) Env().InProcess().HandleShared(Env().InProcessConnection(), h, req.Bytes());
  for (auto _ : state) {
    if (touch) {
      state.PauseTiming();
      const bool changed = Env().TouchTextTable();
      state.ResumeTiming();
      if (!changed) {
        state.SkipWithError("the table could not be changed");
        break;
      }
    }
    const TReply r = Env().InProcess().HandleShared(Env().InProcessConnection(), h, req.Bytes());
    benchmark::DoNotOptimize(r.Body.data());
    benchmark::DoNotOptimize(r.Shared.get());
  }
}
BENCHMARK(BM_ServerListReply)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ServerListFrame(benchmark::State& state) {
  StreamHeader h;
  h.Command = rqList;
  h.Compressed = state.range(0) > 0 ? 1 : 0;
  const std::string& body = Env().ListBody();
  for (auto _ : state) {
    const std::string frame = EncodeReplyFrame(h, TServiceKind::Main, 1, body);
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(BM_ServerListFrame)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// What-if: the list body deflated in one piece at zlib's default level (6)
// and at level 1 (the level of the server's frames, which deflate a body
// of 2 MB or more in pieces on several threads).
void BM_WhatIf_DeflateLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const std::string& body = Env().ListBody();
  std::string out(compressBound(static_cast<uLong>(body.size())), '\0');
  uLongf length = 0;
  for (auto _ : state) {
    length = static_cast<uLongf>(out.size());
    compress2(reinterpret_cast<Bytef*>(out.data()), &length,
              reinterpret_cast<const Bytef*>(body.data()), static_cast<uLong>(body.size()), level);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["wire_MB"] = static_cast<double>(length) / 1e6;
}
BENCHMARK(BM_WhatIf_DeflateLevel)->Arg(6)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// ---------------------------------------------------------------------------
// 2. Memory held by the parsed list

void BM_ListMemory(benchmark::State& state) {
  CurrentUser.CompressionLevel = 2;
  double held = 0, text = 0, splitHeld = 0;
  std::int32_t lines = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    auto list = std::make_unique<TStrFpList>();
    if (!Env().Link().RequestList(Env().TextTable, 1, 1, 1, 0, 0, 0, "", *list)) {
      state.SkipWithError("the list request failed");
      break;
    }
    const std::size_t after = HeapInUse();
    held = static_cast<double>(after) - static_cast<double>(before);
    lines = list->Count();
    std::size_t chars = 0;
    for (std::int32_t row = 0; row < lines; ++row) chars += list->LineTextView(row).size();
    text = static_cast<double>(chars);
    list.reset();

    const std::size_t beforeSplit = HeapInUse();
    {
      const std::vector<std::string> split = SplitLines(Env().ListBody());
      splitHeld = static_cast<double>(HeapInUse()) - static_cast<double>(beforeSplit);
    }
  }
  state.counters["lines"] = lines;
  state.counters["held_MB"] = held / 1e6;
  state.counters["text_MB"] = text / 1e6;
  state.counters["held_per_text"] = text > 0 ? held / text : 0;
  state.counters["strings_held_MB"] = splitHeld / 1e6;
}
BENCHMARK(BM_ListMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------------------
// 3. Single record reads

// Single record reads through the link from the StandInServer, each one
// paired with a bare round trip of the same wire sizes right after it (see
// BM_BareRoundTrip). The time is the read's; the counters hold the bare
// round trip and the ratio.
struct TBareExchange {
  int fd = -1;
  std::string request, reply;
  explicit TBareExchange(int level) {
    fd = EchoSocket().Handle();
    const std::int32_t out = Env().RecordRequestWire(level);
    const std::int32_t back = Env().RecordReplyWire(level);
    request.assign(static_cast<std::size_t>(out), 'r');
    StreamHeader h;
    h.Command = rqReadRecord;
    h.Size = h.WireSize = out;
    h.Param = back;
    h.Encode(reinterpret_cast<std::uint8_t*>(request.data()));
    reply.assign(static_cast<std::size_t>(back), '\0');
  }
  bool Run() {
    return bench::SendAll(fd, request.data(), request.size()) &&
           bench::RecvAll(fd, reply.data(), reply.size());
  }
};

void BM_ReadRecord(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  CurrentUser.CompressionLevel = level;
  TLink& link = Env().Link();
  TBareExchange bare(level);
  std::vector<std::uint8_t> record(bench::kMedlemSize);
  std::int32_t fp = 0;
  double read = 0, round = 0;
  for (auto _ : state) {
    fp = fp % bench::kMedlemRecords + 1;
    const auto t0 = Clock::now();
    if (!link.ReadRecord(Env().MedlemTable, fp, kReadPlain, record.data(), bench::kMedlemSize)) {
      state.SkipWithError("a record read failed");
      break;
    }
    const auto t1 = Clock::now();
    if (!bare.Run()) {
      state.SkipWithError("the echo exchange failed");
      break;
    }
    const auto t2 = Clock::now();
    state.SetIterationTime(Seconds(t1 - t0));
    read += Seconds(t1 - t0);
    round += Seconds(t2 - t1);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["bare_us"] = benchmark::Counter(round * 1e6, benchmark::Counter::kAvgIterations);
  state.counters["x_bare"] = round > 0 ? read / round : 0;
  CurrentUser.CompressionLevel = 2;
}
BENCHMARK(BM_ReadRecord)->Arg(2)->Arg(0)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(3.0);

// The bare round trip: a request frame of the record read's wire size out,
// a reply frame of its reply's wire size back, on a plain blocking socket.
void BM_BareRoundTrip(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  TBareExchange bare(level);
  for (auto _ : state) {
    if (!bare.Run()) {
      state.SkipWithError("the echo exchange failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["request_bytes"] = static_cast<double>(bare.request.size());
  state.counters["reply_bytes"] = static_cast<double>(bare.reply.size());
}
BENCHMARK(BM_BareRoundTrip)->Arg(2)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

// The link's own part of a record read: the reply captured from the server,
// sent back at once by the peer.
void BM_ReadRecordCanned(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  CurrentUser.CompressionLevel = level;
  TLink& link = *CannedLink("record" + std::to_string(level), Env().RecordFrame(level)).link;
  std::vector<std::uint8_t> record(bench::kMedlemSize);
  for (auto _ : state) {
    if (!link.ReadRecord(Env().MedlemTable, 1, kReadPlain, record.data(), bench::kMedlemSize)) {
      state.SkipWithError("a canned record read failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  CurrentUser.CompressionLevel = 2;
}
BENCHMARK(BM_ReadRecordCanned)->Arg(2)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);

// The server's part of a record read in-process: the request handled and
// its reply frame made.
void BM_ServerReadRecord(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  StreamHeader h;
  h.Command = rqReadRecord;
  h.Table = Env().MedlemTable;
  h.Compressed = level > 0 ? 1 : 0;
  std::int32_t fp = 0;
  for (auto _ : state) {
    fp = fp % bench::kMedlemRecords + 1;
    TFieldStream req;
    req.WriteInt32(fp);
    req.WriteInt32(bench::kMedlemSize);
    req.WriteInt16(kReadPlain);
    const TReply r = Env().InProcess().Handle(Env().InProcessConnection(), h, req.Bytes());
    const std::string frame = EncodeReplyFrame(h, TServiceKind::Main, r.Result, r.Body);
    benchmark::DoNotOptimize(frame.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ServerReadRecord)->Arg(2)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);

// What-if: compressing one small message. Variant 0 is what DeflateZlib does
// (the default level, the 32 KB window, a hash table sized to the message);
// 1 the same default level with a window and hash sized to the message
// (deflateInit2 with windowBits and memLevel from its length); 2 as 1 at
// level 1; 3 what the server's reply frames do (DeflateZlib at level 1).
// Data 0: the 10-byte body of a record-read request; 1: the 3390-byte
// record of its reply.
bool DeflateSized(std::string_view data, int level, std::string& out) {
  int bits = 9;
  while (bits < 15 && (std::size_t{1} << bits) < data.size() + 262) ++bits;
  const int memLevel = std::clamp(bits - 7, 1, 8);
  z_stream zs{};
  if (deflateInit2(&zs, level, Z_DEFLATED, bits, memLevel, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  out.resize(deflateBound(&zs, static_cast<uLong>(data.size())));
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return rc == Z_STREAM_END;
}

void BM_WhatIf_DeflateMessage(benchmark::State& state) {
  const int data = static_cast<int>(state.range(0));
  const int variant = static_cast<int>(state.range(1));
  std::string input;
  if (data == 0) {
    TFieldStream req;
    req.WriteInt32(1);
    req.WriteInt32(bench::kMedlemSize);
    req.WriteInt16(kReadPlain);
    input = req.Bytes();
  } else {
    input = std::string(FrameBody(Env().RecordFrame(0)));
  }
  std::string out;
  for (auto _ : state) {
    if (variant == 0)
      DeflateZlib(input, out);
    else if (variant == 3)
      DeflateZlib(input, out, kDeflateFastest);
    else
      DeflateSized(input, variant == 1 ? Z_DEFAULT_COMPRESSION : 1, out);
    benchmark::DoNotOptimize(out.data());
  }
  std::string back;
  if (!InflateExact(out, static_cast<std::int64_t>(input.size()), back) || back != input)
    state.SkipWithError("the compressed message does not inflate back");
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_WhatIf_DeflateMessage)
    ->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Args({1, 2})->Args({1, 3})
    ->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.5);

// ---------------------------------------------------------------------------
// Summary

bool g_keepHeap = false;
double g_firstTouchMicros = 0;

// The cost of the first touch of a fresh page (a page fault), in
// microseconds: every buffer that a fetch takes from the system pays it once
// per 4 KB.
double FirstTouchMicros() {
  constexpr std::size_t kBytes = 16u << 20;
  void* p = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return 0;
  auto* bytes = static_cast<volatile char*>(p);
  const auto t0 = Clock::now();
  for (std::size_t i = 0; i < kBytes; i += 4096) bytes[i] = 1;
  const double s = Seconds(Clock::now() - t0);
  munmap(p, kBytes);
  return s * 1e6 / (kBytes / 4096);
}

// Keeps the real time per iteration (seconds) and the counters of every
// benchmark run (the median over repetitions) for the summary.
class TCollectingReporter : public benchmark::ConsoleReporter {
 public:
  struct Result {
    std::vector<double> seconds;
    std::map<std::string, double> counters;
  };

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      std::string key = run.run_name.function_name;
      if (!run.run_name.args.empty()) key += "/" + run.run_name.args;
      Result& r = results_[key];
      r.seconds.push_back(run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit));
      for (const auto& [name, counter] : run.counters) r.counters[name] = counter.value;
    }
  }

  bool Has(const std::string& key) const { return results_.count(key) > 0; }
  double Time(const std::string& key) const {
    auto it = results_.find(key);
    if (it == results_.end() || it->second.seconds.empty()) return 0;
    std::vector<double> v = it->second.seconds;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  double Counter(const std::string& key, const std::string& name) const {
    auto it = results_.find(key);
    if (it == results_.end()) return 0;
    auto c = it->second.counters.find(name);
    return c == it->second.counters.end() ? 0 : c->second;
  }

 private:
  std::map<std::string, Result> results_;
};

const char* Verdict(double ratio, double goal) { return ratio <= goal ? "met" : "MISSED"; }

void PrintSummary(const TCollectingReporter& r) {
  const double ms = 1e3;
  std::printf("\n==== Summary (all figures from this run; ratio = figure / baseline) ====\n");
  std::printf("\nThis machine: the first touch of a fresh memory page costs %.2f us (a desktop: some 0.1-0.5 us);\n"
              "freed heap memory is %s.\n",
              g_firstTouchMicros, g_keepHeap ? "kept for reuse (--keep-heap)" : "given back to the system as glibc does by default");

  const std::string& frame2 = Env().ListFrame(2);
  std::printf("\n1. List of %d lines: body %.2f MB uncompressed, %.2f MB on the wire at level 2\n",
              bench::kListLines, Env().ListBody().size() / 1e6, frame2.size() / 1e6);
  const double inflateSplit = r.Time("BM_ListBaseline_InflateSplit");
  const double split = r.Time("BM_ListBaseline_Split");
  if (inflateSplit > 0) std::printf("   baseline: inflate + split into std::string lines   %9.2f ms\n", inflateSplit * ms);
  if (split > 0) std::printf("   baseline: split only (uncompressed body)           %9.2f ms\n", split * ms);
  for (int level : {2, 0}) {
    const std::string key = "BM_ListFetch/" + std::to_string(level);
    if (!r.Has(key)) continue;
    const double t = r.Time(key);
    const double x = r.Counter(key, "x_inflate_split");
    std::printf("   fetch from StandInServer, level %d                  %9.2f ms  = %.2fx inflate+split "
                "(paired: %.2f ms)",
                level, t * ms, x, r.Counter(key, "inflate_split_ms"));
    if (level == 2) std::printf(" (goal <= 3x: %s)", Verdict(x, 3));
    if (level == 0)
      std::printf(", %.2fx split only (paired: %.2f ms)", r.Counter(key, "x_split"), r.Counter(key, "split_ms"));
    std::printf("\n");
  }
  for (int level : {2, 0}) {
    const std::string key = "BM_ListFetchAfterChange/" + std::to_string(level);
    if (!r.Has(key)) continue;
    std::printf("   fetch right after the table changed, level %d       %9.2f ms  = %.2fx inflate+split "
                "(paired: %.2f ms)\n",
                level, r.Time(key) * ms, r.Counter(key, "x_inflate_split"), r.Counter(key, "inflate_split_ms"));
  }
  for (int level : {2, 0}) {
    const std::string key = "BM_ListFetchCanned/" + std::to_string(level);
    if (!r.Has(key)) continue;
    const double t = r.Time(key);
    const double base = level == 2 ? inflateSplit : split;
    std::printf("   the link's own part (reply sent at once), level %d  %9.2f ms", level, t * ms);
    if (base > 0)
      std::printf("  = %.2fx %s", t / base, level == 2 ? "inflate+split" : "split only");
    std::printf("\n");
  }
  for (int level : {2, 0}) {
    const std::string key = "BM_WhatIf_ListFetchCanned/" + std::to_string(level);
    if (!r.Has(key)) continue;
    const double t = r.Time(key);
    const double base = level == 2 ? inflateSplit : split;
    std::printf("   what-if: receive into reserved buffers, level %d     %9.2f ms", level, t * ms);
    if (base > 0)
      std::printf("  = %.2fx %s", t / base, level == 2 ? "inflate+split" : "split only");
    std::printf("\n");
  }
  for (int source : {0, 1})
    for (int level : {2, 0}) {
      const std::string key = "BM_ListFetchSplits/" + std::to_string(level) + "/" + std::to_string(source);
      if (!r.Has(key)) continue;
      std::printf("   split of a level-%d fetch %s: send %.2f ms, until first byte %.2f ms, "
                  "transfer+inflate %.2f ms, decode %.2f ms (system time %.2f ms, %.0f page faults)\n",
                  level, source == 0 ? "from the server  " : "from instant peer", r.Counter(key, "send_ms"),
                  r.Counter(key, "server_ms"), r.Counter(key, "recv_inflate_ms"), r.Counter(key, "decode_ms"),
                  r.Counter(key, "sys_ms"), r.Counter(key, "faults"));
    }
  if (r.Has("BM_ServerListReply/1"))
    std::printf("   server in-process: list reply built %.2f ms (kept for an unchanged table: %.3f ms)",
                r.Time("BM_ServerListReply/1") * ms, r.Time("BM_ServerListReply/0") * ms);
  if (r.Has("BM_ServerListFrame/2"))
    std::printf(", frame at level 2 (deflate) %.2f ms, at level 0 %.2f ms",
                r.Time("BM_ServerListFrame/2") * ms, r.Time("BM_ServerListFrame/0") * ms);
  if (r.Has("BM_ServerListReply/1") || r.Has("BM_ServerListFrame/2")) std::printf("\n");
  if (r.Has("BM_WhatIf_DeflateLevel/6"))
    std::printf("   what-if: deflate of the body in one piece at zlib level 6 %.2f ms (%.2f MB), at level 1 %.2f ms (%.2f MB)\n",
                r.Time("BM_WhatIf_DeflateLevel/6") * ms, r.Counter("BM_WhatIf_DeflateLevel/6", "wire_MB"),
                r.Time("BM_WhatIf_DeflateLevel/1") * ms, r.Counter("BM_WhatIf_DeflateLevel/1", "wire_MB"));
  if (r.Has("BM_ListInflateExact") || r.Has("BM_ListDecode"))
    std::printf("   client parts alone: InflateExact %.2f ms, DecodeListFromStream %.2f ms\n",
                r.Time("BM_ListInflateExact") * ms, r.Time("BM_ListDecode") * ms);

  if (r.Has("BM_ListMemory")) {
    const double held = r.Counter("BM_ListMemory", "held_MB");
    const double text = r.Counter("BM_ListMemory", "text_MB");
    const double strings = r.Counter("BM_ListMemory", "strings_held_MB");
    std::printf("\n2. Memory of the parsed list: %.2f MB held for %.2f MB of line text = %.2fx "
                "(goal <= 2.5x: %s); a std::string per line holds %.2f MB = %.2fx\n",
                held, text, held / text, Verdict(held / text, 2.5), strings, strings / text);
  }

  std::printf("\n3. Single record reads (member record of %d bytes)\n", bench::kMedlemSize);
  for (int level : {2, 0}) {
    const std::string a = std::to_string(level);
    const std::string key = "BM_ReadRecord/" + a;
    if (!r.Has(key)) continue;
    const double t = r.Time(key);
    const double x = r.Counter(key, "x_bare");
    std::printf("   level %d: %8.0f reads/s (%.1f us); paired bare round trip of %d/%d bytes %.1f us -> %.2fx "
                "(goal <= 4x: %s)\n",
                level, 1 / t, t * 1e6, Env().RecordRequestWire(level), Env().RecordReplyWire(level),
                r.Counter(key, "bare_us"), x, Verdict(x, 4));
    if (r.Has("BM_BareRoundTrip/" + a))
      std::printf("            bare round trip alone %.1f us;", r.Time("BM_BareRoundTrip/" + a) * 1e6);
    if (r.Has("BM_ReadRecordCanned/" + a) || r.Has("BM_ServerReadRecord/" + a))
      std::printf(" split: the link with an instant peer %.1f us, the server in-process %.1f us",
                  r.Time("BM_ReadRecordCanned/" + a) * 1e6, r.Time("BM_ServerReadRecord/" + a) * 1e6);
    std::printf("\n");
  }
  if (r.Has("BM_WhatIf_DeflateMessage/0/0")) {
    auto line = [&](const char* what, const std::string& key) {
      std::printf(" %s %.1f us (%.0f bytes)", what, r.Time(key) * 1e6, r.Counter(key, "bytes"));
    };
    std::printf("   what-if, deflate of the 10-byte request:");
    line("as DeflateZlib", "BM_WhatIf_DeflateMessage/0/0");
    line(", window sized to the message", "BM_WhatIf_DeflateMessage/0/1");
    std::printf("\n   what-if, deflate of the 3390-byte record:");
    line("as DeflateZlib", "BM_WhatIf_DeflateMessage/1/0");
    line(", window sized", "BM_WhatIf_DeflateMessage/1/1");
    line(", window sized at level 1", "BM_WhatIf_DeflateMessage/1/2");
    line(", as the server's reply frames (level 1)", "BM_WhatIf_DeflateMessage/1/3");
    std::printf("\n");
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // --keep-heap: freed heap memory stays in the process (and in the server
  // process) for reuse instead of going back to the system, to show what
  // the fresh-page cost of this machine adds to the figures.
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--keep-heap") == 0)
      g_keepHeap = true;
    else
      args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  if (g_keepHeap) {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    setenv("GLIBC_TUNABLES", "glibc.malloc.trim_threshold=1073741824:glibc.malloc.mmap_threshold=33554432", 1);
  }
  g_firstTouchMicros = FirstTouchMicros();
  std::string error;
  std::printf("Filling the data folder and starting StandInServer ...\n");
  std::fflush(stdout);
  if (!Env().SetUp(error)) {
    std::fprintf(stderr, "link_bench: %s\n", error.c_str());
    Env().TearDown();
    return 1;
  }
  TCollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintSummary(reporter);
  benchmark::Shutdown();
  Env().TearDown();
  return 0;
}

