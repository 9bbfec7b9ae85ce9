// The menu paths the read-me's walk-throughs name, each written there as
// **Menu → Item → Item** in the bokmål captions: every one is on the main
// window's menus of an administrator with every right, logged in through the
// login dialog against a real StandInServer holding the demo season, and
// choosing it opens a window.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "records/shell/MyUser.h"
#include "shell/tests/MainWindowLogin.h"
#include "ui/grid/MyView.h"

namespace {

using namespace main_window_login;

// A caption without the '&' that marks its Alt letter ("&&" stays one '&').
std::string Plain(const QString& Caption) {
  QString out;
  for (int i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == u'&' && i + 1 < Caption.size()) ++i;
    out += Caption[i];
  }
  return out.trimmed().toStdString();
}

std::string ReadmeText() {
  std::ifstream in(std::filesystem::path(BRIM_SOURCE_ROOT) / "README.md", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every bold text of the read-me that holds an arrow, its parts trimmed; a
// path broken over two lines is one path.
std::vector<std::vector<std::string>> MenuPaths(const std::string& Readme) {
  std::vector<std::vector<std::string>> paths;
  const QRegularExpression bold(QStringLiteral("\\*\\*([^*]+)\\*\\*"));
  auto it = bold.globalMatch(QString::fromStdString(Readme));
  while (it.hasNext()) {
    const QString text = it.next().captured(1).simplified();
    if (!text.contains(u'→')) continue;
    std::vector<std::string> parts;
    for (const QString& part : text.split(u'→')) parts.push_back(part.trimmed().toStdString());
    paths.push_back(parts);
  }
  return paths;
}

std::string Joined(const std::vector<std::string>& Path) {
  std::string out;
  for (const std::string& part : Path) out += (out.empty() ? "" : " → ") + part;
  return out;
}

std::set<QWidget*> ShownWindows() {
  std::set<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) out.insert(w);
  return out;
}

class ReadmeMenuPaths : public MainFormLogin {
 protected:
  void SetUp() override {
    server_.ExtraArguments = {"--demo-data"};
    MainFormLogin::SetUp();
    // The read-me names the bokmål captions.
    work_->write("CONFIG/LANG.CFG", "1\r\n");
  }

  // The administrator as the program makes the first one: level 11 and
  // every access area.
  void LoginWithFullRights() {
    LoginFresh("admin", kAdminPassword);
    AddUser("sjef", 11, 0, [](TUserRecord& u) { GrantAllAccess(u); });
    ChangeUser("sjef", "sjef-secret");
  }

  // The item the path names, through the visible menus; null with Why.
  QAction* Find(const std::vector<std::string>& Path, std::string& Why) {
    QMenuBar* bar = form_->findChild<QMenuBar*>();
    if (bar == nullptr) {
      Why = "the main window has no menu bar";
      return nullptr;
    }
    QList<QAction*> actions = bar->actions();
    QAction* found = nullptr;
    for (std::size_t i = 0; i < Path.size(); ++i) {
      found = nullptr;
      std::string shown;
      for (QAction* a : actions) {
        if (!a->isVisible() || a->isSeparator()) continue;
        shown += " \"" + Plain(a->text()) + "\"";
        if (Plain(a->text()) == Path[i]) found = a;
      }
      if (found == nullptr) {
        Why = "\"" + Path[i] + "\" is not there; shown:" + shown;
        return nullptr;
      }
      if (i + 1 < Path.size()) {
        if (found->menu() == nullptr) {
          Why = "\"" + Path[i] + "\" is no menu";
          return nullptr;
        }
        actions = found->menu()->actions();
      }
    }
    if (found->menu() != nullptr) {
      Why = "\"" + Path.back() + "\" is a menu, not an item";
      return nullptr;
    }
    if (!found->isEnabled()) {
      Why = "\"" + Path.back() + "\" is disabled";
      return nullptr;
    }
    return found;
  }
};

// The lines the grids of a window show, all grids together.
std::int32_t ShownLines(QWidget* Window) {
  std::int32_t n = 0;
  for (TView* view : Window->findChildren<TView*>()) n += view->LineCount();
  return n;
}

// The demo season as the read-me's lists show it to a newcomer: each list
// the read-me names for it opens with the season's lines (the growers, their
// deliveries, the grading, the pallet, the orders, the invoice and the
// advance), and each of these paths is one the read-me names.
TEST_F(ReadmeMenuPaths, TheDemoSeasonShowsInTheListsTheReadmeNames) {
  const auto named = MenuPaths(ReadmeText());
  const struct {
    std::vector<std::string> Path;
    std::int32_t Lines;
  } lists[] = {
      {{"Medlemmer", "Oversikt"}, 3},
      {{"Innlevering", "Alle leveringer"}, 3},
      {{"Foredling", "Sortert - oversikt"}, 1},
      {{"Varer", "Paller", "På lager"}, 1},
      {{"Varer", "Bestillinger", "Levert"}, 1},
      {{"Varer", "Bestillinger", "Ikke levert"}, 1},
      {{"Økonomi", "Faktura", "Oversikt"}, 1},
      {{"Økonomi", "Vis utbetalinger"}, 1},
  };
  LoginWithFullRights();
  for (const auto& list : lists) {
    SCOPED_TRACE(Joined(list.Path));
    EXPECT_NE(std::find(named.begin(), named.end(), list.Path), named.end())
        << Joined(list.Path) << " is not named in README.md";
    std::string why;
    QAction* item = Find(list.Path, why);
    if (item == nullptr) {
      ADD_FAILURE() << why;
      continue;
    }
    const std::set<QWidget*> before = ShownWindows();
    item->trigger();
    QWidget* opened = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      for (QWidget* w : ShownWindows())
        if (!before.count(w)) opened = w;
      return opened != nullptr;
    })) << "no window";
    EXPECT_TRUE(WaitUntil([&] { return ShownLines(opened) >= list.Lines; }))
        << "the list shows " << ShownLines(opened) << " lines, the season has " << list.Lines;
    opened->close();
    QApplication::processEvents();
  }
}

TEST_F(ReadmeMenuPaths, EveryPathTheReadmeNamesOpensAWindow) {
  const auto paths = MenuPaths(ReadmeText());
  // The walk-throughs name the screens of a season, from the set-up to the
  // settlement; a read-me that lost its notation would check nothing.
  ASSERT_GE(paths.size(), 10u) << "README.md names its menu paths as **Menu → Item**";

  LoginWithFullRights();
  ASSERT_TRUE(CurrentLan == 1) << "the walk-throughs are checked in bokmål";

  for (const auto& path : paths) {
    SCOPED_TRACE(Joined(path));
    std::string why;
    QAction* item = Find(path, why);
    if (item == nullptr) {
      ADD_FAILURE() << Joined(path) << ": " << why;
      continue;
    }

    const std::set<QWidget*> before = ShownWindows();
    const std::size_t dialogs = driver_->Unexpected.size();
    const std::size_t messages = driver_->Messages.size();
    QWidget* opened = nullptr;
    item->trigger();
    const bool any = WaitUntil([&] {
      for (QWidget* w : ShownWindows())
        if (!before.count(w)) opened = w;
      return opened != nullptr || driver_->Unexpected.size() > dialogs ||
             driver_->Messages.size() > messages;
    });
    EXPECT_TRUE(any) << Joined(path) << " opens no window";
    EXPECT_EQ(driver_->Messages.size(), messages)
        << Joined(path) << " answers with a message: "
        << (driver_->Messages.size() > messages ? driver_->Messages.back() : std::string());
    // Close what it opened before the next path.
    for (QWidget* w : ShownWindows())
      if (!before.count(w)) w->close();
    QApplication::processEvents();
  }
}

}  // namespace
