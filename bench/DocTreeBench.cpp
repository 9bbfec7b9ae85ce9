// Building the document tree window from a tree of 50,000 nodes on a real
// StandInServer, beside a baseline measured in the same run:
//
//   BM_DocTreeBuild     the window's BuildTreeView: the tree request (DOC
//                       view type 1005), the lines sorted by parent, the
//                       entries, every node placed, the whole tree sorted
//                       by node text and handed to the tree widget;
//   BM_ListParseSort    the same request parsed into a TStrFpList and
//                       sorted by column 1 (the parent), nothing else.
//
// The tree is random but fixed: 60 top nodes, every other node under a
// random earlier node, and the record numbers shuffled, so that many
// children come before their parents in record order and the placing walks
// up. A summary with the ratio is printed at the end (goal: within 3x).
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/doc_tree_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "archive/DocTree.h"
#include "archive/MyDoc.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/net/MySockets.h"
#include "foundation/net/dBLink.h"
#include "records/shell/MyUser.h"
#include "standin/Server.h"
#include "standin/Store.h"
#include "testsupport/StandIn.h"
#include "testsupport/TestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kNodes = 50000;
constexpr std::int32_t kTopNodes = 60;
const char* const kPassword = "Bench-Pw-9";

QApplication& App() {
  static int argc = 1;
  static char name[] = "doc_tree_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

struct TEnv {
  std::unique_ptr<testsupport::TempWorkFolder> work;
  std::string base;
  testsupport::StandIn server;
  std::unique_ptr<TClientSocket> socket;
  std::unique_ptr<TLink> link;
  std::unique_ptr<TdbDoc> doc;
  std::unique_ptr<TDocBaseTreeView> form;
  std::string error;

  // The DOC records written into the store before the server runs.
  bool Fill(const std::string& folder) {
    std::int32_t docTable = 0;
    {
      TStandInOptions options;
      options.DataFolder = folder;
      options.LogSink = [](const std::string&) {};
      TStandInServer server(options);
      if (!server.Open(error)) return false;
      docTable = server.TableNumber("DOC");
      server.Close();
    }
    if (docTable <= 0) return (error = "the server has no DOC table"), false;
    std::string dbFile;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".sqlite") dbFile = entry.path().string();
    TStandInStore store;
    if (dbFile.empty() || !store.Open(dbFile, error)) return false;
    if (!store.Begin()) return (error = store.LastError()), false;
    std::mt19937 rnd(20260315);
    // Node i (0-based) has record number fps[i]; its parent is an earlier
    // node (or none for the top nodes).
    std::vector<std::int32_t> fps(kNodes);
    std::iota(fps.begin(), fps.end(), 1);
    std::shuffle(fps.begin(), fps.end(), rnd);
    for (std::int32_t i = 0; i < kNodes; ++i) {
      TDocRecord r;
      std::memset(&r, 0, sizeof r);
      r.Header.Flags = 1;
      r.Header.RecNo = fps[static_cast<std::size_t>(i)];
      r.Tittel.set((i < kTopNodes ? "Arkiv " : "Mappe ") + std::to_string(rnd() % 100000));
      r.ParentFp = i < kTopNodes
                       ? 0
                       : fps[static_cast<std::size_t>(rnd() % static_cast<std::uint32_t>(i))];
      r.Registered = 46000.5;
      std::string rec(reinterpret_cast<const char*>(&r), sizeof r);
      if (!store.PutRecord(docTable, r.Header.RecNo, rec)) {
        error = store.LastError();
        store.Rollback();
        return false;
      }
    }
    return store.Commit() || ((error = store.LastError()), false);
  }

  bool SetUp() {
    App();
    SetCurrentUserDefaults();
    SetVersionDefaults();
    CurrentLan = 2;
    work = std::make_unique<testsupport::TempWorkFolder>();
    base = (fs::temp_directory_path() / "brim-doctree-XXXXXX").string();
    if (!mkdtemp(base.data())) return (error = "no temporary folder"), false;
    const std::string data = base + "/data";
    if (!Fill(data)) return false;
    if (!server.Start(data) || !server.CreateFirstAdmin("bench", kPassword))
      return (error = server.LastError()), false;
    CurrentUser.CompressionLevel = 2;
    socket = std::make_unique<TClientSocket>("127.0.0.1", server.Port());
    if (!socket->Open()) return (error = socket->LastError()), false;
    link = std::make_unique<TLink>(*socket);
    std::string message, systemMessage;
    std::vector<std::uint8_t> user(kUserRecordSize);
    if (!link->Login("bench", kPassword, "Login|bench", 2, 2, user.data(), message, systemMessage))
      return (error = "login refused: " + message), false;
    CurrentUser.Level = 11;
    dBLink = link.get();
    CreateTableList();
    doc = std::make_unique<TdbDoc>(nullptr);
    TableList.Add(doc.get());
    if (!TdbView::BindTableNumbers() || doc->TableNo <= 0) return (error = "binding failed"), false;
    form = std::make_unique<TDocBaseTreeView>(nullptr, doc.get(), DocView::TreeNumber, 0, 0, 0, "");
    if (form->BuildList().Count() != kNodes)
      return (error = "the tree holds " + std::to_string(form->BuildList().Count()) + " nodes"),
             false;
    return true;
  }

  void TearDown() {
    form.reset();
    TableList.Clear();
    doc.reset();
    dBLink = nullptr;
    link.reset();
    socket.reset();
    server.Stop();
    std::error_code ec;
    if (!base.empty()) fs::remove_all(base, ec);
  }
};

TEnv& Env() {
  static TEnv* env = [] {
    auto* e = new TEnv;
    if (!e->SetUp()) {
      std::fprintf(stderr, "doc_tree_bench: %s\n", e->error.c_str());
      std::exit(1);
    }
    return e;
  }();
  return *env;
}

double gBuild = 0, gBaseline = 0, gBuildCpu = 0, gBaselineCpu = 0;

void BM_DocTreeBuild(benchmark::State& state) {
  TEnv& env = Env();
  for (auto _ : state) {
    env.form->BuildTreeView();
    benchmark::DoNotOptimize(env.form->TreeView->topLevelItemCount());
  }
  if (env.form->BuildList().Count() != kNodes) state.SkipWithError("not every node was listed");
  state.counters["nodes"] = env.form->BuildList().Count();
  state.counters["top"] = env.form->TreeView->topLevelItemCount();
}

void BM_ListParseSort(benchmark::State& state) {
  TEnv& env = Env();
  for (auto _ : state) {
    TStrFpList list;
    env.doc->RequestList(DocView::TreeType, DocView::TreeNumber, 1, 0, 0, 0, "||||", list, false);
    list.SortByColumn(1, true);
    benchmark::DoNotOptimize(list.GetFp(0));
  }
}

// Keeps each benchmark's mean time for the summary.
class TSummary : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      const double seconds = r.GetAdjustedRealTime() / 1e3;  // milliseconds to seconds
      const double cpu = r.GetAdjustedCPUTime() / 1e3;
      if (r.benchmark_name().find("BM_DocTreeBuild") == 0) gBuild = seconds, gBuildCpu = cpu;
      if (r.benchmark_name().find("BM_ListParseSort") == 0) gBaseline = seconds, gBaselineCpu = cpu;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

// Wall time counts: most of a run is the server's answer, which the
// client's CPU time does not see.
BENCHMARK(BM_ListParseSort)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_DocTreeBuild)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Env();
  TSummary reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (gBuild > 0 && gBaseline > 0)
    std::printf("\nTree window build %.1f ms, list parse and sort %.1f ms: %.2fx the baseline "
                "(goal: within 3x)\n",
                gBuild * 1e3, gBaseline * 1e3, gBuild / gBaseline);
  if (gBuildCpu > 0 && gBaselineCpu > 0)
    std::printf("Client CPU time: tree window %.1f ms, list parse and sort %.1f ms: %.2fx\n",
                gBuildCpu * 1e3, gBaselineCpu * 1e3, gBuildCpu / gBaselineCpu);
  Env().TearDown();
  benchmark::Shutdown();
  return 0;
}
