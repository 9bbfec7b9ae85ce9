// ScaleSimulator: a serial scale in software, for trying the weighing forms
// on a workstation without a scale.
//
//   ScaleSimulator [--type N] [--weight KG] [--period MS] [--cycle]
//                  [--link BASE | --device PATH] [--seg-address A] [--seg-factor F]
//
// Without --device it starts socat with a pseudo-terminal pair and prints
// the path that the workstation's COM port must point at (the workstation
// settings, tab "Serial ports"). It then sends the lines of scale type N
// (4, a Sartorius 22-character scale, unless told) every period and answers
// the workstation's prompts and polls. Typed lines change the load:
//   12.5      12.5 kg, stable        u 12.5   12.5 kg, not yet stable
//   t 7       scale type 7           q        quit
// With --cycle it weighs crates by itself: empty, a crate put on (moving,
// then stable for five seconds), lifted off, and the next crate.

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "deliveries/scale/ScaleLines.h"
#include "testsupport/ScaleSimulator.h"

namespace {

std::atomic<bool> stopRequested{false};

void OnSignal(int) { stopRequested = true; }

void Usage() {
  std::cout << "ScaleSimulator [--type N] [--weight KG] [--period MS] [--cycle]\n"
               "               [--link BASE | --device PATH] [--seg-address A] [--seg-factor F]\n"
               "Scale types: 1-11 and 14-16 send lines, 7, 12 and 17 answer polls.\n";
}

// Sleeps up to Ms, returning early when asked to stop.
void Pause(int Ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  while (!stopRequested && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void Cycle(testsupport::ScaleSimulator& Sim) {
  const double crates[] = {18.5, 17.9, 19.2, 18.1, 20.4};
  for (int i = 0; !stopRequested; ++i) {
    const double kg = crates[i % 5];
    Sim.SetWeight(0, true);
    std::cout << "empty scale" << std::endl;
    Pause(3000);
    Sim.SetWeight(kg * 0.7, false);
    Pause(700);
    Sim.SetWeight(kg, true);
    std::cout << "crate " << i + 1 << ": " << kg << " kg" << std::endl;
    Pause(5000);
    Sim.SetWeight(kg * 0.3, false);
    Pause(700);
  }
}

void Typed(testsupport::ScaleSimulator& Sim) {
  std::string line;
  while (!stopRequested) {
    pollfd p{0, POLLIN, 0};
    if (::poll(&p, 1, 200) <= 0) continue;
    if (!std::getline(std::cin, line)) break;
    std::istringstream in(line);
    std::string word;
    if (!(in >> word)) continue;
    if (word == "q" || word == "quit") break;
    if (word == "t") {
      int type = 0;
      if (in >> type && type >= 1 && type <= kMaxScaleType) {
        Sim.SetType(type);
        std::cout << "scale type " << type << " (" << ScaleTypeTitle(type) << ")" << std::endl;
      } else {
        std::cout << "a scale type is 1 ... 17" << std::endl;
      }
      continue;
    }
    bool stable = true;
    if (word == "u") {
      stable = false;
      if (!(in >> word)) continue;
    }
    char* end = nullptr;
    const double kg = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0') {
      std::cout << "type a weight in kg (12.5), u and a weight, t and a type, or q" << std::endl;
      continue;
    }
    Sim.SetWeight(kg, stable);
    std::cout << kg << " kg" << (stable ? ", stable" : ", moving") << std::endl;
  }
}

}  // namespace

int main(int argc, char** argv) {
  int type = vtSartorius22, period = 500, segAddress = kDefaultSegAddress, segFactor = 2;
  double weight = 0;
  bool cycle = false;
  std::string device, link = "/tmp/scale-sim";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--type" && hasValue) type = std::atoi(argv[++i]);
    else if (a == "--weight" && hasValue) weight = std::atof(argv[++i]);
    else if (a == "--period" && hasValue) period = std::atoi(argv[++i]);
    else if (a == "--device" && hasValue) device = argv[++i];
    else if (a == "--link" && hasValue) link = argv[++i];
    else if (a == "--seg-address" && hasValue) segAddress = std::atoi(argv[++i]);
    else if (a == "--seg-factor" && hasValue) segFactor = std::atoi(argv[++i]);
    else if (a == "--cycle") cycle = true;
    else {
      Usage();
      return a == "--help" || a == "-h" ? 0 : 2;
    }
  }
  if (type < 1 || type > kMaxScaleType) {
    std::cerr << "a scale type is 1 ... 17\n";
    return 2;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  std::unique_ptr<testsupport::SocatPtyLinks> links;
  std::string scaleEnd = device;
  if (device.empty()) {
    links = std::make_unique<testsupport::SocatPtyLinks>(link);
    if (!links->Ready()) {
      std::cerr << "socat could not make the pseudo-terminal pair " << link
                << "-com / -scale (is socat installed?)\n";
      return 1;
    }
    scaleEnd = links->Scale();
  }
  testsupport::ScaleSimulator sim(scaleEnd);
  if (!sim.Ready()) {
    std::cerr << "cannot open " << sim.Error() << "\n";
    return 1;
  }
  sim.SetLineBuilder([](bool Stable, int Type, double Kg, int Address, int Factor) {
    TScaleLineParams p;
    p.SegAddress = Address;
    p.SegFactor = Factor;
    return BuildSimLine(Stable, Type, Kg, p);
  });
  sim.SetType(type);
  sim.SetWeight(weight, true);
  sim.SetPeriod(period);
  sim.SetSegAddress(segAddress);
  sim.SetSegFactor(segFactor);
  sim.Start();

  std::cout << "Scale simulator: type " << type << " (" << ScaleTypeTitle(type) << ")\n";
  if (links) {
    std::cout << "Point the workstation's COM port at: " << links->Workstation() << "\n"
              << "  (Oppsett > Lokalt oppsett, tab Serieporter: choose the port, e.g. COM1,\n"
              << "   and enter the path as its device; or the line COM1=" << links->Workstation()
              << "\n   in CONFIG\\LocalConfig.cfg)\n";
  } else {
    std::cout << "Serving the device " << device << "\n";
  }
  if (type == 12 || type == 13 || type == 15 || type == 17)
    std::cout << "This type is not recognised from its lines: choose it in the scale's set-up.\n";
  std::cout << (cycle ? "Weighing crates in a cycle; Ctrl+C ends.\n"
                      : "Type a weight in kg (u 12.5: not stable; t N: type N; q: quit).\n")
            << std::flush;
  if (cycle)
    Cycle(sim);
  else
    Typed(sim);
  sim.Stop();
  return 0;
}
