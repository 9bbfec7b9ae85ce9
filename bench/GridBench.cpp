// Benchmarks of the grid TView on a list of 100,000 lines of 8 columns
// already in memory, each beside a baseline measured in the same run:
//
//   GridFirstPaint/N   the list handed to a new grid (TakeList, no copy),
//                      shown offscreen and painted once; N = 1,000 and
//                      100,000 (the goal: 100,000 within 1.5 x 1,000)
//   GridSortText       sort by a text column (the list shuffled between
//                      runs, outside the timing)
//   ListSortText       the line store's own sort of the same list (no grid)
//   BaselineSortText   std::sort of the same keys in a std::vector<std::string>
//                      shuffled the same way
//   GridSearch         SearchColumnToTop: lines whose cell contains a text,
//                      case ignored, moved to the top
//   BaselineSearch     the same on the vector: case-insensitive contains,
//                      hits swapped to the top
//   GridSum            ColumnSum of a number column
//   BaselineSum        the same numbers parsed with std::from_chars and added
//
// Run (Release build):
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMVALDEN_BENCH=ON
//   cmake --build build-bench --target grid_bench
//   QT_QPA_PLATFORM=offscreen build-bench/bench/grid_bench

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/SystemFormat.h"
#include "ui/grid/MyView.h"

namespace {

constexpr std::int32_t kLines = 100000;
constexpr std::int32_t kTextColumn = 0;
constexpr std::int32_t kNumberColumn = 1;
const char* const kHeader =
    "AS1020Name\r\nIS0608Count\r\nAS1020Place\r\nDF10Date\r\nKS0506Hours\r\nJS0608Amount\r\nAS0510Code\r\n"
    "AS1020Note";

QApplication& App() {
  static int argc = 1;
  static char name[] = "grid_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  return *app;
}

// A small deterministic generator (the same data in every run).
struct Lcg {
  std::uint64_t state;
  std::uint32_t Next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state >> 33);
  }
};

std::string Word(Lcg& rng, int length) {
  static const char* const syllables[] = {"ka", "ber", "lo", "vin", "sta", "mu", "red", "ho",
                                          "ek", "tor", "ne", "gal", "sy", "up", "dre", "fa"};
  std::string w;
  while (static_cast<int>(w.size()) < length) w += syllables[rng.Next() % 16];
  w[0] = static_cast<char>(w[0] - 32);
  return w;
}

struct Data {
  std::vector<std::string> lines;  // the line texts
  std::vector<std::string> names;  // column 0
  std::vector<std::string> counts; // column 1
};

const Data& TheData() {
  static const Data data = [] {
    Data d;
    Lcg rng{12345};
    d.lines.reserve(kLines);
    for (std::int32_t i = 0; i < kLines; ++i) {
      const std::string name = Word(rng, 6 + static_cast<int>(rng.Next() % 8)) + " " + Word(rng, 5);
      const std::string count = std::to_string(rng.Next() % 100000);
      const int day = 1 + static_cast<int>(rng.Next() % 28), month = 1 + static_cast<int>(rng.Next() % 12);
      std::string line = name + "\r\n" + count + "\r\n" + Word(rng, 8) + "\r\n" + (day < 10 ? "0" : "") +
                         std::to_string(day) + "." + (month < 10 ? "0" : "") + std::to_string(month) +
                         ".2024\r\n" + std::to_string(rng.Next() % 12) + ":" +
                         std::to_string(10 + rng.Next() % 50) + "\r\n" + std::to_string(rng.Next() % 5000) +
                         "," + std::to_string(10 + rng.Next() % 90) + "\r\n" + Word(rng, 4) + "\r\n" +
                         Word(rng, 12);
      d.lines.push_back(std::move(line));
      d.names.push_back(name);
      d.counts.push_back(count);
    }
    return d;
  }();
  return data;
}

std::unique_ptr<TStrFpList> MakeList(std::int32_t count) {
  const Data& d = TheData();
  auto list = std::make_unique<TStrFpList>();
  list->SetHeader(kHeader);
  list->Reserve(count, static_cast<std::size_t>(count) * 80);
  for (std::int32_t i = 0; i < count; ++i) list->AddLine(d.lines[static_cast<std::size_t>(i)], i + 1);
  return list;
}

// The same shuffle for the list and the vector (Fisher-Yates, fixed seed).
template <class TSwap>
void Shuffle(std::int32_t n, std::uint64_t seed, TSwap swap) {
  Lcg rng{seed};
  for (std::int32_t i = n - 1; i > 0; --i) swap(i, static_cast<std::int32_t>(rng.Next() % (i + 1)));
}

// A grid shown offscreen over the whole list, ready for the operations.
struct ShownGrid {
  TView view;
  ShownGrid() {
    view.resize(900, 600);
    view.TakeList(MakeList(kLines));
    view.show();
    QApplication::processEvents();
  }
};

// ---------------------------------------------------------------------------

void GridFirstPaint(benchmark::State& state) {
  App();
  CurrentLan = LanEnglish;
  const std::int32_t count = static_cast<std::int32_t>(state.range(0));
  // The list is built once and handed from grid to grid.
  std::unique_ptr<TStrFpList> list = MakeList(count);
  for (auto _ : state) {
    auto view = std::make_unique<TView>();
    view->resize(900, 600);
    view->TakeList(std::move(list));
    view->show();
    view->RowArea()->repaint();  // the first paint, done now
    benchmark::DoNotOptimize(view->VisibleRows);
    state.PauseTiming();
    list = view->TakeList(nullptr);
    view.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["lines"] = count;
}
BENCHMARK(GridFirstPaint)->Arg(1000)->Arg(kLines)->Unit(benchmark::kMillisecond);

void GridSortText(benchmark::State& state) {
  App();
  ShownGrid grid;
  TStrFpList& lines = grid.view.Lines();
  std::uint64_t seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    Shuffle(lines.Count(), seed++, [&](std::int32_t a, std::int32_t b) { lines.SwapLines(a, b); });
    state.ResumeTiming();
    grid.view.SortByColumn(kTextColumn, true);
  }
  state.counters["lines"] = lines.Count();
}
BENCHMARK(GridSortText)->Unit(benchmark::kMillisecond);

// The line store's own sort, without the grid (to split where the time goes).
void ListSortText(benchmark::State& state) {
  std::unique_ptr<TStrFpList> list = MakeList(kLines);
  std::uint64_t seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    Shuffle(list->Count(), seed++, [&](std::int32_t a, std::int32_t b) { list->SwapLines(a, b); });
    state.ResumeTiming();
    list->SortByColumn(kTextColumn, true);
  }
}
BENCHMARK(ListSortText)->Unit(benchmark::kMillisecond);

void BaselineSortText(benchmark::State& state) {
  std::vector<std::string> keys = TheData().names;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    Shuffle(static_cast<std::int32_t>(keys.size()), seed++,
            [&](std::int32_t a, std::int32_t b) { std::swap(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)]); });
    state.ResumeTiming();
    std::sort(keys.begin(), keys.end());
    benchmark::DoNotOptimize(keys.data());
  }
  state.counters["lines"] = static_cast<double>(keys.size());
}
BENCHMARK(BaselineSortText)->Unit(benchmark::kMillisecond);

void GridSearch(benchmark::State& state) {
  App();
  ShownGrid grid;
  std::int64_t hits = 0;
  for (auto _ : state) hits = grid.view.SearchColumnToTop(kTextColumn, "vinka");
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(GridSearch)->Unit(benchmark::kMillisecond);

bool ContainsNoCase(const std::string& text, const std::string& upperNeedle) {
  const auto it = std::search(text.begin(), text.end(), upperNeedle.begin(), upperNeedle.end(),
                              [](char a, char b) { return (a >= 'a' && a <= 'z' ? a - 32 : a) == b; });
  return it != text.end();
}

void BaselineSearch(benchmark::State& state) {
  std::vector<std::string> keys = TheData().names;
  const std::string needle = "VINKA";
  std::int64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (std::size_t j = 0; j < keys.size(); ++j) {
      if (!ContainsNoCase(keys[j], needle)) continue;
      if (j != static_cast<std::size_t>(hits)) std::swap(keys[j], keys[static_cast<std::size_t>(hits)]);
      ++hits;
    }
    benchmark::DoNotOptimize(keys.data());
  }
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BaselineSearch)->Unit(benchmark::kMillisecond);

void GridSum(benchmark::State& state) {
  App();
  ShownGrid grid;
  double sum = 0;
  for (auto _ : state) {
    sum = grid.view.ColumnSum(kNumberColumn, false);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["sum"] = sum;
}
BENCHMARK(GridSum)->Unit(benchmark::kMillisecond);

void BaselineSum(benchmark::State& state) {
  const std::vector<std::string>& keys = TheData().counts;
  double sum = 0;
  for (auto _ : state) {
    sum = 0;
    for (const std::string& k : keys) {
      double v = 0;
      std::from_chars(k.data(), k.data() + k.size(), v);
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["sum"] = sum;
}
BENCHMARK(BaselineSum)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
