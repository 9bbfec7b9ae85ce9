// The Celox grading line receiving one product list of 100,000 products,
// beside a baseline measured in the same run:
//
//   CeloxProductListOverLoopback  the list framed and bzip2-compressed as
//                                 the grader sends it, written by a grader
//                                 on loopback, received by the line's
//                                 server, inflated, stored in TMP, decoded
//                                 and added to the exit rows, up to the "A"
//                                 back at the grader
//   BaselineDecompress            inflating the same payload alone
//
// The goal: the first within 1.5 x the baseline.
//
// Run (Release build):
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMVALDEN_BENCH=ON
//   cmake --build build-bench --target celox_bench
//   QT_QPA_PLATFORM=offscreen build-bench/bench/celox_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/WorkFolder.h"
#include "sorting/celox/CeloxProtocol.h"
#include "sorting/celox/SorteringCelox.h"
#include "ui/forms/Myedits.h"

namespace {

constexpr int kProducts = 100000;

QApplication& App() {
  static int argc = 1;
  static char name[] = "celox_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  return *app;
}

const std::string& Payload() {
  static const std::string payload = CeloxCompress(CeloxProductListText(kProducts), 9);
  return payload;
}

void CeloxProductListOverLoopback(benchmark::State& state) {
  App();
  QTemporaryDir home;
  SetWorkFolder(home.path().toStdString());
  QDir(home.path()).mkpath("TMP");
  CurrentUser.Level = 10;
  auto* form = new TSorteringCelox();
  if (!form->ExitRow(1).EKg) {
    if (!form->GPrisGruppe) form->GPrisGruppe = new TMyGroup(form);
    form->CreateExitRows();
  }
  form->ECeloxPort->setText("0");
  form->InitMachine();
  QTcpSocket grader;
  grader.connectToHost(QHostAddress::LocalHost, form->ListeningPort());
  if (!grader.waitForConnected(2000)) {
    state.SkipWithError("the line does not accept the grader");
    delete form;
    return;
  }
  const std::string frame = CeloxFrame(Payload());
  for (auto _ : state) {
    grader.write(frame.data(), qint64(frame.size()));
    grader.flush();
    while (grader.bytesAvailable() == 0)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (grader.readAll() != "A") state.SkipWithError("no answer");
  }
  state.counters["kg_row1"] = form->ExitKg(1);
  state.SetBytesProcessed(state.iterations() * std::int64_t(frame.size()));
  delete form;
}
BENCHMARK(CeloxProductListOverLoopback)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BaselineDecompress(benchmark::State& state) {
  std::string text, message;
  for (auto _ : state) {
    CeloxDecompress(Payload(), text, message);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(Payload().size()));
}
BENCHMARK(BaselineDecompress)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
