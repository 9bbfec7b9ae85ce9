// One background update of the work list of undelivered orders over 20,000
// orders on a real StandInServer, beside a baseline measured in the same
// run:
//
//   BM_WorkListUpdate   TBestillingsOversiktIkkeLevert::BackgroundUpdate on
//                       a grid holding the list as it was: the list request
//                       into a line list of its own, the lines matched by
//                       record number, 500 changed, 100 new and 100 vanished
//                       orders marked, the grid repainted and written as CSV;
//   BM_ListFetchParse   the same list request parsed into a TStrFpList,
//                       nothing else.
//
// The grid is put back to the list as it was before each update (not
// timed). A summary with the ratio is printed at the end (goal: within
// 1.5x).
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/order_worklist_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/MySockets.h"
#include "foundation/net/dBLink.h"
#include "orders/BestillingIkkeLevert.h"
#include "orders/MyBestilling.h"
#include "records/shell/MyUser.h"
#include "standin/Server.h"
#include "standin/Store.h"
#include "testsupport/StandIn.h"
#include "testsupport/TestSupport.h"
#include "ui/grid/MyView.h"

namespace {

namespace fs = std::filesystem;

// Record numbers 1 to kOrders are filled in directly, and the numbers picked in ChangeOrders must
// stay within that range.
constexpr std::int32_t kOrders = 20000;
// BM_WorkListUpdate compares the marked lines with these counts exactly, so the three groups of
// orders may not overlap.
constexpr std::int32_t kChanged = 500, kNew = 100, kVanished = 100;
const char* const kPassword = "Bench-Pw-9";

// QApplication keeps referring to argc and argv for as long as it lives, so both are static. The
// platform variable has to be set before the constructor runs, because that is where Qt picks its
// platform.
QApplication& App() {
  static int argc = 1;
  static char name[] = "order_worklist_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

// Clearing the whole record leaves LevertDato and Header.RecNo at zero, so the order starts
// undelivered and without a number; Fill sets the number itself. Texts and numbers repeat: I =
// 20001 gives customer "Kunde 201" with number 1201, and "Vare 201".
TBestillingRecord Order(std::int32_t I, std::int32_t Day) {
  TBestillingRecord r;
  std::memset(&r, 0, sizeof r);
  r.Header.Flags = 1;
  r.KundeNavn.set("Kunde " + std::to_string(I % 900));
  r.KundeNr = 1000 + I % 900;
  r.VareTekst.set("Vare " + std::to_string(I % 300));
  r.Enhet.set("kasse");
  r.Antall = 1 + I % 40;
  r.BestillingsDato = Day - 3;
  r.SendesDato = Day;
  r.LeveringsDato = Day + 1;
  return r;
}

// Holds all that both benchmarks share. SetUp builds it once, Restore rewinds only the grid
// between updates, and TearDown has to be called by hand because Env never deletes the object.
struct TEnv {
  std::unique_ptr<testsupport::TempWorkFolder> work;
  std::string base;
  testsupport::StandIn server;
  std::unique_ptr<TClientSocket> socket;
  std::unique_ptr<TLink> link;
  std::unique_ptr<TdBBestilling> table;
  std::unique_ptr<TBestillingsOversiktIkkeLevert> form;
  // The grid's lines as the full refresh left them.
  struct TLine {
    std::string Text;
    std::int32_t Fp, Tag;
    std::uint16_t Flags;
  };
  std::vector<TLine> baseline;
  std::int32_t day = 0;
  std::string error;

  // Opens a server on the folder just to learn the order table's number, and closes it before the
  // SQLite file is written directly. Writing past the protocol in one transaction keeps the
  // filling of 20,000 orders short.
  bool Fill(const std::string& folder) {
    std::int32_t orders = 0;
    {
      TStandInOptions options;
      options.DataFolder = folder;
      options.LogSink = [](const std::string&) {};
      TStandInServer s(options);
      if (!s.Open(error)) return false;
      orders = s.TableNumber("Bestilling");
      s.Close();
    }
    // The comma expression stores the message and yields false; the same form is used for the
    // failures below.
    if (orders <= 0) return (error = "the server has no order table"), false;
    std::string dbFile;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".sqlite") dbFile = entry.path().string();
    TStandInStore store;
    if (dbFile.empty() || !store.Open(dbFile, error)) return false;
    if (!store.Begin()) return (error = store.LastError()), false;
    for (std::int32_t i = 1; i <= kOrders; ++i) {
      TBestillingRecord r = Order(i, day);
      // The number inside the record must equal the key it is stored under, since ChangeOrders
      // later reads orders by these numbers.
      r.Header.RecNo = i;
      std::string rec(reinterpret_cast<const char*>(&r), sizeof r);
      if (!store.PutRecord(orders, i, rec)) {
        error = store.LastError();
        store.Rollback();
        return false;
      }
    }
    // A failed commit is reported like a failed write, so SetUp does not go on with an empty
    // table.
    return store.Commit() || ((error = store.LastError()), false);
  }

  // Another client's day: changes, new orders and deliveries.
  bool ChangeOrders(TLink& other) {
    for (std::int32_t i = 0; i < kChanged; ++i) {
      // The last one is 2 + 499 * 38 = 18964, so all 500 lie within the filled orders.
      const std::int32_t fp = 2 + i * 38;  // even: apart from the delivered ones
      TBestillingRecord r{};
      if (!other.ReadRecord(table->TableNo, fp, kReadLock, &r, sizeof r)) return false;
      r.Antall += 3;
      if (!other.WriteRecord(table->TableNo, &r, sizeof r, kWriteEndEdit)) return false;
    }
    for (std::int32_t i = 0; i < kVanished; ++i) {
      // The last one is 1 + 99 * 194 = 19207, also within the filled orders, and being odd it
      // never meets a changed one.
      const std::int32_t fp = 1 + i * 194;  // odd
      TBestillingRecord r{};
      if (!other.ReadRecord(table->TableNo, fp, kReadLock, &r, sizeof r)) return false;
      // The delivery date is what takes the order out of the undelivered list, so that the update
      // has to mark its line as vanished.
      r.LevertDato = day;
      if (!other.WriteRecord(table->TableNo, &r, sizeof r, kWriteEndEdit)) return false;
    }
    for (std::int32_t i = 0; i < kNew; ++i) {
      // Numbering goes on after the filled orders, 20001 to 20100, for the texts only; the record
      // number stays zero.
      TBestillingRecord r = Order(kOrders + 1 + i, day);
      if (!other.WriteRecord(table->TableNo, &r, sizeof r, kWriteEndEdit)) return false;
    }
    return true;
  }

  // The order matters: the day is needed by Fill, the server needs the filled folder, and the form
  // must have loaded its list before the second client changes anything. The first failure leaves
  // its reason in error and ends the set-up.
  bool SetUp() {
    App();
    SetCurrentUserDefaults();
    SetVersionDefaults();
    CurrentLan = 2;
    // Read once, so that the orders, the form's date range and the baseline's requests agree even
    // when a run passes midnight.
    day = TodayDayNumber();
    work = std::make_unique<testsupport::TempWorkFolder>();
    base = (fs::temp_directory_path() / "brim-worklist-XXXXXX").string();
    // mkdtemp replaces the X's in place, so base holds the real folder name afterwards.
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
    // The global only borrows the link; TearDown clears it before the link goes.
    dBLink = link.get();
    CreateTableList();
    table = std::make_unique<TdBBestilling>(nullptr);
    TableList.Add(table.get());
    // Binding works on the tables in TableList, so the table has to be added first; its number is
    // used by each request below.
    if (!TdbView::BindTableNumbers() || table->TableNo <= 0) return (error = "binding failed"), false;
    form = std::make_unique<TBestillingsOversiktIkkeLevert>(nullptr, table.get(), 0, day, day);
    // Stopped so that the form's own timer cannot fire between or during the timed updates.
    form->Timer1->stop();
    TView& v = *form->View;
    // The form's first load must show each filled order, or the baseline would not be the list the
    // changes are counted against.
    if (v.LineCount() != kOrders)
      return (error = "the work list holds " + std::to_string(v.LineCount()) + " lines"), false;
    for (std::int32_t i = 0; i < v.LineCount(); ++i)
      baseline.push_back({v.LineText(i), v.LineFp(i), v.LineTag(i), v.LineFlags(i)});

    // The second client works through a connection of its own.
    TClientSocket otherSocket("127.0.0.1", server.Port());
    if (!otherSocket.Open()) return (error = otherSocket.LastError()), false;
    TLink other(otherSocket);
    if (!other.Login("bench", kPassword, "Login|second", 2, 2, user.data(), message, systemMessage))
      return (error = "second login refused: " + message), false;
    // The form is not refreshed after this, so the baseline still shows the orders as they were
    // before the changes.
    const bool changed = ChangeOrders(other);
    return changed || ((error = "the second client's changes failed"), false);
  }

  // The grid as the full refresh left it.
  void Restore() {
    TStrFpList& lines = form->View->Lines();
    // The previous update left its marks and new lines in the grid. The server's data stays the
    // same between iterations, so only a rebuilt grid lets the next update find the same 500, 100
    // and 100 lines.
    lines.ClearLines();
    for (const TLine& l : baseline) {
      const std::int32_t row = lines.AddLine(l.Text, l.Fp);
      lines.SetLineTag(row, l.Tag);
      lines.SetFlags(row, l.Flags);
    }
  }

  // Takes things down in reverse order of use: the form before its table, the link before its
  // socket, and the folder only after the server has stopped.
  void TearDown() {
    form.reset();
    TableList.Clear();
    table.reset();
    dBLink = nullptr;
    link.reset();
    socket.reset();
    server.Stop();
    std::error_code ec;
    if (!base.empty()) fs::remove_all(base, ec);
  }
};

// Built at the first call, which main makes before the benchmarks run, so the set-up is not part
// of any timing.
TEnv& Env() {
  static TEnv* env = [] {
    auto* e = new TEnv;
    if (!e->SetUp()) {
      std::fprintf(stderr, "order_worklist_bench: %s\n", e->error.c_str());
      std::exit(1);
    }
    return e;
  }();
  return *env;
}

// In seconds; zero means that the benchmark did not run, for instance when a filter left it out,
// and main then prints no summary.
double gUpdate = 0, gBaseline = 0;

void BM_WorkListUpdate(benchmark::State& state) {
  TEnv& env = Env();
  std::int32_t changed = 0, added = 0, vanished = 0;
  for (auto _ : state) {
    state.PauseTiming();
    env.Restore();
    state.ResumeTiming();
    env.form->BackgroundUpdate();
    state.PauseTiming();
    TView& v = *env.form->View;
    // Reset in each iteration, so the check after the loop judges the last update alone.
    changed = added = vanished = 0;
    for (std::int32_t i = 0; i < v.LineCount(); ++i) {
      if (v.LineHasFlags(i, WorkListChanged)) ++changed;
      if (v.LineHasFlags(i, WorkListNew)) ++added;
      if (v.LineHasFlags(i, WorkListVanished)) ++vanished;
    }
    state.ResumeTiming();
  }
  // An update that missed lines would look fast, so wrong counts turn the run into an error.
  if (changed != kChanged || added != kNew || vanished != kVanished)
    state.SkipWithError("the update did not find the changes");
  state.counters["changed"] = changed;
  state.counters["new"] = added;
  state.counters["vanished"] = vanished;
}

void BM_ListFetchParse(benchmark::State& state) {
  TEnv& env = Env();
  // Taken from the form before the loop, so both benchmarks ask for the same list and building the
  // filter is not timed.
  const std::string filter = env.form->ListFilter();
  for (auto _ : state) {
    // A new list each time, so every parse starts from an empty one.
    TStrFpList list;
    env.table->RequestList(TBestillingsOversiktIkkeLevert::ViewType,
                           TBestillingsOversiktIkkeLevert::ViewNo,
                           TBestillingsOversiktIkkeLevert::Options, 0, env.day, env.day, filter,
                           list, false);
    benchmark::DoNotOptimize(list.GetFp(0));
  }
}

class TSummary : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // Skips the mean, median and similar rows that repetitions add.
      if (r.run_type != Run::RT_Iteration) continue;
      const double seconds = r.GetAdjustedRealTime() / 1e3;  // milliseconds to seconds
      if (r.benchmark_name().find("BM_WorkListUpdate") == 0) gUpdate = seconds;
      // Compares the beginning only, because the library appends settings such as the minimum time
      // to the name.
      if (r.benchmark_name().find("BM_ListFetchParse") == 0) gBaseline = seconds;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

// Wall time counts: most of a run is the server's answer.
BENCHMARK(BM_ListFetchParse)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_WorkListUpdate)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Env();
  TSummary reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // With 30 ms for the update and 24 ms for the baseline this prints 1.25x.
  if (gUpdate > 0 && gBaseline > 0)
    std::printf("\nWork list update %.1f ms, list fetch and parse %.1f ms: %.2fx the baseline "
                "(goal: within 1.5x)\n",
                gUpdate * 1e3, gBaseline * 1e3, gUpdate / gBaseline);
  Env().TearDown();
  benchmark::Shutdown();
  return 0;
}
