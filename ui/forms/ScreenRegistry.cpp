#include "ui/forms/ScreenRegistry.h"

#include <QDialog>
#include <QEventLoop>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <utility>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/uLogging.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormFit.h"
#include "ui/forms/ScreenArea.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace {

std::map<std::string, TScreenOpener>& Openers() {
  static std::map<std::string, TScreenOpener> openers;
  return openers;
}

TScreenObserver& Observer() {
  static TScreenObserver observer;
  return observer;
}

void Notify(const std::string& Name, bool Registered, QWidget* Window) {
  // A copy, so that an observer may replace itself while it runs.
  TScreenObserver observer = Observer();
  if (observer) observer(Name, Registered, Window);
}

// The message shown when a screen has neither an opener nor a table.
constexpr const char* kNotAvailable =
    "¦Dette skjermbildet er ikke tilgjengelig i denne installasjonen ennå"
    "¦This screen is not available in this installation yet"
    "¦Dette skjermbiletet er ikkje tilgjengeleg i denne installasjonen enno¦¦";

// The plain overview of the table that stands in for a screen no module
// has registered.
QWidget* OpenFallbackOverview(QWidget* Owner, const TScreenArgs& Args) {
  return new TdBForm(Owner, Args.Table, Args.ViewType, Args.ViewNo, Args.P1, Args.P2, Args.P3,
                     Args.P4, Args.Text);
}

// A screen given an offset goes to the owner's left and top plus the
// offset; one without is centred in the work area of the owner's monitor
// (not laid over the owner's menu). Its first showing then keeps its frame
// inside that area.
void PlaceWindow(QWidget* Window, QWidget* Owner, const TScreenArgs& Args) {
  if (!Args.Place) return;
  if (Args.Left == 0 && Args.Top == 0) {
    int left, top, width, height;
    const QWidget* host = Owner ? Owner->window() : MainForm();
    if (host && GetFormMonitorArea(host, left, top, width, height))
      CentreFrameInArea(Window, QRect(left, top, width, height));
    return;
  }
  int left = Args.Left;
  int top = Args.Top;
  if (Owner) {
    const QWidget* top_level = Owner->window();
    left += top_level->x();
    top += top_level->y();
  }
  Window->move(left, top);
}

// Shows the window as the arguments say. Modal: waits until it is closed
// (the window may be gone then).
void ShowWindow(QWidget* Window, const TScreenArgs& Args) {
  if (Args.Modal) {
    QPointer<QWidget> guard(Window);
    if (auto* dialog = qobject_cast<QDialog*>(Window)) {
      if (Args.Maximised) dialog->setWindowState(dialog->windowState() | Qt::WindowMaximized);
      dialog->exec();
      return;
    }
    Window->setWindowModality(Qt::ApplicationModal);
    if (Args.Maximised)
      Window->showMaximized();
    else
      Window->show();
    QEventLoop loop;
    QObject::connect(Window, &QObject::destroyed, &loop, &QEventLoop::quit);
    while (guard && guard->isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
    return;
  }
  if (Args.Maximised)
    Window->showMaximized();
  else
    Window->show();
  Window->raise();
  Window->activateWindow();
}

}  // namespace

bool TScreenArgs::Has(const std::string& Option) const {
  return std::find(Options.begin(), Options.end(), Option) != Options.end();
}

std::string TScreenArgs::Value(const std::string& Key) const {
  const std::string prefix = Key + "=";
  for (const std::string& o : Options)
    if (o.compare(0, prefix.size(), prefix) == 0) return o.substr(prefix.size());
  return std::string();
}

void ApplyOverviewOptions(TViewForm& Form, const TScreenArgs& Args) {
  if (!Args.Caption.empty()) Form.SetScreenCaption(Args.Caption);
  if (Args.Has("NoAddCopyDelete")) {
    Form.AllowAdd = false;
    Form.AllowCopy = false;
    Form.AllowDelete = false;
  }
  if (Args.Has("NoAddCopy")) {
    Form.AllowAdd = false;
    Form.AllowCopy = false;
  }
  if (Args.Has("ReadOnly") || (Args.Has("ReadOnlyForMembers") && LoginProfile.MemberLogin))
    Form.ReadOnlyView = true;
  if (!Form.View) return;
  const std::string column = Args.Value("SortColumn");
  std::int32_t n = -1;
  if (!column.empty() && ParseIntText(column, n) && n >= 0)
    Form.View->SortByColumn(n, !Args.Has("SortDescending"));
  if (Args.Has("LinesFrozen")) Form.View->LinesFrozen = true;
}

TdbView* ScreenTable(const TScreenArgs& Args, TdbView* Default, const char* Screen) {
  TdbView* table = Args.Table ? Args.Table : Default;
  CheckWired(table != nullptr, (std::string("the table object of screen ") + Screen).c_str());
  return table;
}

bool RegisterScreen(const std::string& Name, TScreenOpener Opener) {
  if (Name.empty()) return false;
  if (!Opener) {
    Openers().erase(Name);
    return true;
  }
  Openers()[Name] = std::move(Opener);
  return true;
}

bool IsScreenRegistered(const std::string& Name) { return Openers().count(Name) > 0; }

std::vector<std::string> RegisteredScreenNames() {
  std::vector<std::string> names;
  names.reserve(Openers().size());
  for (const auto& [name, opener] : Openers()) names.push_back(name);
  return names;
}

std::int32_t ChooseOnScreen(const std::string& Name, QWidget* Owner, TScreenArgs Args) {
  Args.Modal = true;
  QPointer<QWidget> window = OpenScreen(Name, Owner, Args);
  auto* dialog = qobject_cast<QDialog*>(window.data());
  auto* overview = dynamic_cast<TViewForm*>(window.data());
  const std::int32_t chosen =
      dialog && overview && dialog->result() == mrOk ? std::max(0, overview->View->CurrentFp()) : 0;
  if (window) window->deleteLater();
  return chosen;
}

QWidget* OpenScreen(const std::string& Name, QWidget* Owner, const TScreenArgs& Args) {
  const auto it = Openers().find(Name);
  const bool registered = it != Openers().end();
  QWidget* window = nullptr;
  try {
    // A window the main window opens shows before its list is fetched.
    std::optional<TListAfterShow> listAfterShow;
    if (!Args.Modal && Owner != nullptr && Owner == MainForm()) listAfterShow.emplace();
    if (registered) {
      TScreenOpener opener = it->second;  // the opener may register screens itself
      window = opener(Owner, Args);
    } else if (Args.Table) {
      window = OpenFallbackOverview(Owner, Args);
    } else {
      ShowLanMessage(Owner, std::string(kNotAvailable) + " (" + Name + ")");
    }
  } catch (const std::exception& e) {
    LogError("Screen " + Name + " could not be opened: " + e.what());
    window = nullptr;
  } catch (...) {
    LogError("Screen " + Name + " could not be opened");
    window = nullptr;
  }
  if (!window) {
    Notify(Name, registered, nullptr);
    return nullptr;
  }
  if (auto* overview = qobject_cast<TViewForm*>(window)) ApplyOverviewOptions(*overview, Args);
  PlaceWindow(window, Owner, Args);
  QPointer<QWidget> guard(window);
  if (Args.Modal) {
    // The observer sees the window before the wait, while it is shown.
    Notify(Name, registered, window);
    ShowWindow(window, Args);
    return guard.data();
  }
  ShowWindow(window, Args);
  // A centred window that changed its size at its first showing is centred
  // again (its frame still inside the work area).
  if (guard && Args.Place && Args.Left == 0 && Args.Top == 0 && !Args.Maximised)
    PlaceWindow(window, Owner, Args);
  Notify(Name, registered, guard.data());
  return guard.data();
}

void SetScreenObserver(TScreenObserver Observer_) { Observer() = std::move(Observer_); }
