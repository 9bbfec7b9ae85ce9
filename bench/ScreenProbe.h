#pragma once
// The client's side of the season benches: a logged-in client with its main
// window, menus and screens (offscreen) on a StandInServer, which opens a
// screen from its menu item as a click does and measures it: the time from
// the click to the window's first paint, the time until the list is in and
// the longest gap between two paints of a window that asks to be painted
// every 10 ms meanwhile. The screen's list request is read back from its
// grid, so that a bench can time the very request the screen sends.

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/net/dBLink.h"

class QApplication;
class TClientSocket;
class TGlobalTables;
class TMainActions;
class TMainMenus;
class TQtUiBridge;
class TdBForm;

namespace bench {

// A window that asks to be painted every 10 ms and notes when it is.
class TPaintProbe : public QWidget {
 public:
  TPaintProbe();
  void Start();
  // The longest gap, the time from the last paint (or the start) to now
  // included.
  qint64 Stop();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = -1;
  qint64 longest_ = 0;
};

// What opening a screen from its menu item measured, and what its list
// asked of the server.
struct TScreenOpening {
  qint64 ToWindow = -1, ToList = -1, PaintGap = -1;
  std::int32_t Lines = 0;
  // The screen's table (its server name) and its list request.
  std::string Table;
  TViewCtl Request;
  bool Opened = false;
};

// One client logged in as User on the server at Port with every screen
// registered, its main window 1366 x 740 (offscreen). While it is open the
// foundation's user interface is the Qt one (the link lets the window paint
// while a long reply arrives): other threads' links must not run meanwhile.
class TClientSession {
 public:
  TClientSession();
  ~TClientSession();
  TClientSession(const TClientSession&) = delete;
  TClientSession& operator=(const TClientSession&) = delete;
  bool Open(std::uint16_t Port, const std::string& User, const std::string& Password,
            std::string& Error);
  // Runs the menu item as its click does, waits (at most a minute) until
  // the screen's first list is in and its window painted, notes the
  // screen's request and closes it again.
  TScreenOpening OpenFromMenu(const std::string& Item);

 private:
  std::unique_ptr<TQtUiBridge> bridge_;
  std::unique_ptr<TClientSocket> socket_;
  std::unique_ptr<TLink> link_;
  std::unique_ptr<TGlobalTables> tables_;
  std::unique_ptr<QWidget> main_;
  std::unique_ptr<TMainMenus> menus_;
  std::unique_ptr<TMainActions> actions_;
  std::unique_ptr<TPaintProbe> probe_;
};

}  // namespace bench
