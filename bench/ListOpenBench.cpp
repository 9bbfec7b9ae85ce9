// The client opening the season's large lists from its menu, offscreen,
// against a StandInServer holding a season that season_bench filled:
// "Alle leveringer", "Sortert - oversikt" and "På lager". For each it
// reports the time from the menu click to the window's first paint, the
// time until the list is in, and the longest gap between two paints of a
// window that asks to be painted every 10 ms while the list loads.
//
//   season_bench --scale 1.0 --data /tmp/season --keep     (once, fills)
//   QT_QPA_PLATFORM=offscreen list_open_bench --data /tmp/season-1.0 [--runs 3]
//
// (season_bench keeps its folder in DIR, or DIR-<scale> with --compare.)

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/ScreenProbe.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "testsupport/StandIn.h"

int main(int argc, char** argv) {
  std::string data;
  int runs = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--data" && i + 1 < argc) data = argv[++i];
    else if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else {
      std::fprintf(stderr, "usage: list_open_bench --data DIR [--runs N]\n");
      return 2;
    }
  }
  if (data.empty()) {
    std::fprintf(stderr, "list_open_bench: --data names a folder season_bench filled\n");
    return 2;
  }
  QApplication app(argc, argv);
  SetCurrentUserDefaults();
  CurrentLan = 1;

  testsupport::StandIn server;
  if (!server.Start(data)) {
    std::fprintf(stderr, "the server did not start: %s\n", server.LastError().c_str());
    return 1;
  }
  {
    bench::TClientSession session;
    std::string error;
    if (!session.Open(server.Port(), "bench", "Season-Pw-1", error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    const struct {
      const char* Item;
      const char* Caption;
    } lists[] = {{"MenuAlleLeveringer", "Alle leveringer"},
                 {"MenuVisSortert", "Sortert - oversikt"},
                 {"MenuPalleOversikt", "På lager"}};
    std::printf("%-20s %8s %14s %12s %16s\n", "list", "lines", "to window ms", "to list ms",
                "paint gap ms");
    for (const auto& list : lists) {
      bench::TScreenOpening worst;
      for (int run = 0; run < runs; ++run) {
        const bench::TScreenOpening f = session.OpenFromMenu(list.Item);
        worst.ToWindow = std::max(worst.ToWindow, f.ToWindow);
        worst.ToList = std::max(worst.ToList, f.ToList);
        worst.PaintGap = std::max(worst.PaintGap, f.PaintGap);
        worst.Lines = f.Lines;
      }
      std::printf("%-20s %8d %14lld %12lld %16lld\n", list.Caption, worst.Lines,
                  static_cast<long long>(worst.ToWindow), static_cast<long long>(worst.ToList),
                  static_cast<long long>(worst.PaintGap));
    }
    std::printf("(the worst of %d runs each; time to window and paint gap are to stay within "
                "300 ms and 100 ms)\n",
                runs);
  }
  return 0;
}
