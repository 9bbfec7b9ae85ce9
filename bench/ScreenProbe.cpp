/*
 * Runs a logged-in client inside the bench and measures how its screens open. Open connects, logs
 * in and builds the main window, menus and paint probe; OpenFromMenu then runs one item, drives
 * the event loop itself until the list is in, and closes the screen. The link, user and login
 * profile are globals, so one session at a time fits in a process, and the destructor gives back
 * the link and the bridge.
 */
#include "bench/ScreenProbe.h"

#include <QApplication>
#include <QMenuBar>

#include <algorithm>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/MySockets.h"
#include "shell/start/MainMenus.h"
#include "shell/start/MenuMap.h"
#include "shell/start/ShellScreens.h"
#include "shell/start/TableObjects.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/QtUiBridge.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace bench {

TPaintProbe::TPaintProbe() {
  resize(50, 50);
  timer_.setInterval(10);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { update(); });
}

// A last_ of -1 means that nothing has been painted since the start.
void TPaintProbe::Start() {
  last_ = -1;
  longest_ = 0;
  clock_.start();
  timer_.start();
}

qint64 TPaintProbe::Stop() {
  timer_.stop();
  // The open gap at the end counts too: with paints at 10 and 30 ms and a stop at 150 ms the
  // answer is 120, not 20. Without any paint it is the whole time.
  return std::max(longest_, clock_.elapsed() - std::max<qint64>(last_, 0));
}

void TPaintProbe::paintEvent(QPaintEvent*) {
  const qint64 now = clock_.elapsed();
  if (last_ >= 0) longest_ = std::max(longest_, now - last_);
  last_ = now;
}

namespace {

// Notes the first paint of a screen's window.
class TFirstPaint : public QObject {
 public:
  // Keeps a reference, so the clock must outlive the filter.
  explicit TFirstPaint(const QElapsedTimer& Clock) : clock_(Clock) {}
  qint64 At = -1;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Paint && At < 0) {
      auto* w = qobject_cast<QWidget*>(Watched);
      // Sees the events of the whole application, so paints of the probe, the main window and
      // child widgets are passed over.
      if (w != nullptr && w->isWindow() && qobject_cast<TViewForm*>(w) != nullptr)
        At = clock_.elapsed();
    }
    // False lets the event go on to its widget; the filter only watches.
    return false;
  }

 private:
  const QElapsedTimer& clock_;
};

}  // namespace

// Defined here because the header only forward-declares the types its members own.
TClientSession::TClientSession() = default;

TClientSession::~TClientSession() {
  // The screens still open go first, then the main window they were placed by.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<TdBForm*>(w) != nullptr) delete w;
  // Handles what the deleted screens left queued while the link still exists.
  QApplication::processEvents();
  SetMainForm(nullptr);
  actions_.reset();
  menus_.reset();
  main_.reset();
  tables_.reset();
  // Cleared only if it still points to this session's link.
  if (dBLink == link_.get()) dBLink = nullptr;
  link_.reset();
  socket_.reset();
  if (bridge_) SetUiBridge(nullptr);
}

// Every failure returns before actions_ is made, and OpenFromMenu checks that to refuse a session
// that is not fully open.
bool TClientSession::Open(std::uint16_t Port, const std::string& User, const std::string& Password,
                          std::string& Error) {
  bridge_ = std::make_unique<TQtUiBridge>();
  SetUiBridge(bridge_.get());
  socket_ = std::make_unique<TClientSocket>("127.0.0.1", Port);
  if (!socket_->Open()) {
    Error = "no connection to the server";
    return false;
  }
  link_ = std::make_unique<TLink>(*socket_);
  std::string message, systemMessage;
  if (!link_->Login(User, Password, "Login|screens", 1, 0, nullptr, message, systemMessage)) {
    Error = "login refused: " + message;
    return false;
  }
  dBLink = link_.get();
  CurrentUser.Code.set(User);
  CurrentUser.Level = 11;
  LoginProfile = TLoginProfile();
  LoginProfile.StaffLogin = true;
  LoginProfile.Access.fill(true);
  CreateTableList();
  tables_ = CreateGlobalTables(nullptr, false, false);
  if (!TdbView::BindTableNumbers()) {
    Error = "the tables could not be bound";
    return false;
  }
  main_ = std::make_unique<QWidget>();
  main_->setGeometry(0, 0, 1366, 740);
  main_->show();
  SetMainForm(main_.get());
  auto* bar = new QMenuBar(main_.get());
  menus_ = std::make_unique<TMainMenus>(bar, main_.get());
  actions_ = std::make_unique<TMainActions>(main_.get(), *menus_, tables_.get());
  RegisterAllScreens();
  probe_ = std::make_unique<TPaintProbe>();
  probe_->show();
  // Gets the first paints of the main window and the probe out of the way before anything is
  // timed.
  QApplication::processEvents();
  return true;
}

TScreenOpening TClientSession::OpenFromMenu(const std::string& Item) {
  TScreenOpening f;
  if (!actions_) return f;
  if (const TMenuMapRow* row = FindMenuMapRow(Item)) f.Table = row->Table;
  QElapsedTimer clock;
  TFirstPaint first(clock);
  qApp->installEventFilter(&first);
  probe_->Start();
  clock.start();
  f.Opened = actions_->RunItem(Item);
  // Becomes null by itself if the screen is deleted while events are handled; the loop then runs
  // out its minute and the opening counts as failed.
  QPointer<TdBForm> form;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<TdBForm*>(w); d != nullptr && w->isVisible()) form = d;
  // Until the list is in (or a minute has passed).
  while (clock.elapsed() < 60000) {
    // The short limit returns control often, so the end of loading is noticed soon.
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (form && !form->FirstListPending() && !form->View->Receiving() && first.At >= 0) break;
  }
  f.ToList = clock.elapsed();
  f.PaintGap = probe_->Stop();
  // Stays -1 if no screen window was painted.
  f.ToWindow = first.At;
  qApp->removeEventFilter(&first);
  if (form) {
    f.Lines = form->View->LineCount();
    f.Request = form->View->ViewCtl;
    // Lines and request are copied first; deleting the screen keeps the next search from finding
    // it again.
    delete form.data();
  } else {
    f.Opened = false;
  }
  QApplication::processEvents();
  return f;
}

}  // namespace bench
