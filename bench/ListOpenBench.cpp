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
#include <QElapsedTimer>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/MySockets.h"
#include "foundation/net/dBLink.h"
#include "shell/start/MainMenus.h"
#include "shell/start/MenuMap.h"
#include "shell/start/ShellScreens.h"
#include "shell/start/TableObjects.h"
#include "testsupport/StandIn.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/QtUiBridge.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace {

const char* const kUser = "bench";
const char* const kPassword = "Season-Pw-1";

// A window that asks to be painted every 10 ms and notes when it is.
class TPaintProbe : public QWidget {
 public:
  TPaintProbe() {
    resize(50, 50);
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { update(); });
  }
  void Start() {
    last_ = -1;
    longest_ = 0;
    clock_.start();
    timer_.start();
  }
  // The longest gap, the time from the last paint (or the start) to now
  // included.
  qint64 Stop() {
    timer_.stop();
    return std::max(longest_, clock_.elapsed() - std::max<qint64>(last_, 0));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const qint64 now = clock_.elapsed();
    if (last_ >= 0) longest_ = std::max(longest_, now - last_);
    last_ = now;
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = -1;
  qint64 longest_ = 0;
};

// Notes the first paint of a window.
class TFirstPaint : public QObject {
 public:
  explicit TFirstPaint(const QElapsedTimer& Clock) : clock_(Clock) {}
  qint64 At = -1;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Paint && At < 0) {
      auto* w = qobject_cast<QWidget*>(Watched);
      if (w != nullptr && w->isWindow() && qobject_cast<TViewForm*>(w) != nullptr) At = clock_.elapsed();
    }
    return false;
  }

 private:
  const QElapsedTimer& clock_;
};

struct TFigures {
  qint64 ToWindow = -1, ToList = -1, PaintGap = -1;
  std::int32_t Lines = 0;
};

}  // namespace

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
  TQtUiBridge bridge;
  SetUiBridge(&bridge);
  SetCurrentUserDefaults();
  CurrentLan = 1;

  testsupport::StandIn server;
  if (!server.Start(data)) {
    std::fprintf(stderr, "the server did not start: %s\n", server.LastError().c_str());
    return 1;
  }
  TClientSocket socket("127.0.0.1", server.Port());
  if (!socket.Open()) {
    std::fprintf(stderr, "no connection to the server\n");
    return 1;
  }
  TLink link(socket);
  std::string message, systemMessage;
  if (!link.Login(kUser, kPassword, "Login|listopen", 1, 0, nullptr, message, systemMessage)) {
    std::fprintf(stderr, "login refused: %s\n", message.c_str());
    return 1;
  }
  dBLink = &link;
  CurrentUser.Code.set(kUser);
  CurrentUser.Level = 11;
  LoginProfile = TLoginProfile();
  LoginProfile.StaffLogin = true;
  LoginProfile.Access.fill(true);
  CreateTableList();
  std::unique_ptr<TGlobalTables> tables = CreateGlobalTables(nullptr, false, false);
  if (!TdbView::BindTableNumbers()) {
    std::fprintf(stderr, "the tables could not be bound\n");
    return 1;
  }

  QWidget main;
  main.setGeometry(0, 0, 1366, 740);
  main.show();
  SetMainForm(&main);
  auto* bar = new QMenuBar(&main);
  TMainMenus menus(bar, &main);
  TMainActions actions(&main, menus, tables.get());
  RegisterAllScreens();
  TPaintProbe probe;
  probe.show();
  QApplication::processEvents();

  const struct {
    const char* Item;
    const char* Caption;
  } lists[] = {{"MenuAlleLeveringer", "Alle leveringer"},
               {"MenuVisSortert", "Sortert - oversikt"},
               {"MenuPalleOversikt", "På lager"}};
  std::printf("%-20s %8s %14s %12s %16s\n", "list", "lines", "to window ms", "to list ms",
              "paint gap ms");
  for (const auto& list : lists) {
    TFigures worst;
    for (int run = 0; run < runs; ++run) {
      QElapsedTimer clock;
      TFirstPaint first(clock);
      app.installEventFilter(&first);
      probe.Start();
      clock.start();
      actions.RunItem(list.Item);
      QPointer<TdBForm> form;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TdBForm*>(w); f != nullptr && w->isVisible()) form = f;
      // Until the list is in (or a minute has passed).
      while (clock.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (form && !form->FirstListPending() && !form->View->Receiving() && first.At >= 0) break;
      }
      TFigures f;
      f.ToList = clock.elapsed();
      f.PaintGap = probe.Stop();
      f.ToWindow = first.At;
      f.Lines = form ? form->View->LineCount() : 0;
      app.removeEventFilter(&first);
      if (form) delete form.data();
      QApplication::processEvents();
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
  tables.reset();
  dBLink = nullptr;
  SetUiBridge(nullptr);
  return 0;
}
