// The silo display of eight silos with twenty layers each, fed from a
// contents list in memory (no server), offscreen:
//
//   SiloFirstBuild        one refresh of a display whose silos show no
//                         layers yet: every layer made (the baseline)
//   SiloUnchangedRefresh  one refresh of the same display when no movement
//                         changed: the layers are kept and only placed
//
// The goal: the unchanged refresh within 1/5 of the first build. After the
// two benchmarks the program measures both once more in the same run and
// prints their ratio.
//
// Run (Release build):
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMVALDEN_BENCH=ON
//   cmake --build build-bench --target silo_bench
//   QT_QPA_PLATFORM=offscreen build-bench/bench/silo_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "deliveries/SiloDisplay.h"
#include "foundation/entity/MyList.h"
#include "records/deliveries/SiloRecord.h"

namespace {

constexpr int kSilos = 8;
constexpr int kLayers = 20;

QApplication& App() {
  static int argc = 1;
  static char name[] = "silo_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  return *app;
}

// The contents list as the server sends it: one line per layer, cells
// separated by CR LF, the movement's record number as fp.
struct TContents {
  std::vector<std::string> Lines;
  std::vector<std::int32_t> Fps;
};

const TContents& Contents() {
  static const TContents c = [] {
    TContents out;
    std::int32_t fp = 0;
    for (int s = 1; s <= kSilos; ++s)
      for (int l = 0; l < kLayers; ++l) {
        ++fp;
        const std::vector<std::string> cells = {
            std::to_string(s), std::to_string(1000 + fp), std::to_string(s), "10" + std::to_string(s),
            std::to_string(5000 + fp), "01.10.2026 08:00", std::to_string(200 + 10 * l) + ",00",
            "12,50", "4,00", "EPLE", l % 3 == 0 ? "AROMA" : "DISCOVERY",
            "Produsent " + std::to_string(s), "Fra levering " + std::to_string(5000 + fp),
            "7", "Klasse 1", std::string(6, '0') + std::to_string(100 + l) + "-" + std::to_string(fp),
            "10" + std::to_string(s), std::to_string(5000 + fp)};
        std::string line;
        for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? "\r\n" : "") + cells[i];
        out.Lines.push_back(line);
        out.Fps.push_back(fp);
      }
    return out;
  }();
  return c;
}

// A display of the eight silos, fed from the list above; its timer held.
std::unique_ptr<TSiloDisplay> NewDisplay() {
  App();
  auto d = std::make_unique<TSiloDisplay>(nullptr, "");
  d->RefreshTimer->stop();
  d->ListSource = [](TStrFpList& List) {
    const TContents& c = Contents();
    for (std::size_t i = 0; i < c.Lines.size(); ++i) List.AddLine(c.Lines[i], c.Fps[i]);
    return true;
  };
  for (int s = 1; s <= kSilos; ++s) {
    TSiloFrame* f = s == 1 ? d->Frames.front() : d->AddFrame();
    TSiloRecord silo{};
    silo.Header.RecNo = s;
    silo.Navn.set("Silo " + std::to_string(s));
    silo.Storrelse = 40000;
    f->ShowSilo(silo);
  }
  d->resize(8 * 200 + 40, 700);
  d->show();
  QApplication::processEvents();
  return d;
}

void RemoveAllLayers(TSiloDisplay& d) {
  for (TSiloFrame* f : d.Frames) f->RemoveLayers();
}

void SiloFirstBuild(benchmark::State& state) {
  auto d = NewDisplay();
  for (auto _ : state) {
    state.PauseTiming();
    RemoveAllLayers(*d);
    state.ResumeTiming();
    d->Refresh();
  }
  state.counters["layers"] = kSilos * kLayers;
}
BENCHMARK(SiloFirstBuild)->Unit(benchmark::kMicrosecond);

void SiloUnchangedRefresh(benchmark::State& state) {
  auto d = NewDisplay();
  d->Refresh();
  for (auto _ : state) d->Refresh();
  state.counters["layers"] = kSilos * kLayers;
}
BENCHMARK(SiloUnchangedRefresh)->Unit(benchmark::kMicrosecond);

// Both once more, side by side in this run: the mean of Runs refreshes.
void PrintRatio() {
  constexpr int Runs = 50;
  auto d = NewDisplay();
  using Clock = std::chrono::steady_clock;
  Clock::duration first{}, unchanged{};
  for (int i = 0; i < Runs; ++i) {
    RemoveAllLayers(*d);
    const auto t0 = Clock::now();
    d->Refresh();
    first += Clock::now() - t0;
    const auto t1 = Clock::now();
    d->Refresh();
    unchanged += Clock::now() - t1;
  }
  const double f = std::chrono::duration<double, std::micro>(first).count() / Runs;
  const double u = std::chrono::duration<double, std::micro>(unchanged).count() / Runs;
  std::printf("silo display, %d silos x %d layers: first build %.0f us, unchanged refresh %.0f us, "
              "ratio %.3f (goal <= 0.200)\n",
              kSilos, kLayers, f, u, u / f);
}

}  // namespace

int main(int argc, char** argv) {
  App();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatio();
  return 0;
}
