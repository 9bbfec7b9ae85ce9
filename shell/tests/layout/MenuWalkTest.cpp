// Every menu item and main-window button, chosen by an administrator with
// every right on the demo season (the server started as scripts/run starts
// it), on a laptop's 1366 x 768 screen: none shows a "not available" box or
// an error of the server in place of its screen, and none opens a window
// that reaches past the screen's work area (its title bar and border
// counted). One window, one server, one login for the whole walk.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>

#include <set>
#include <string>
#include <vector>

#include "records/shell/MyUser.h"
#include "shell/tests/MainWindowLogin.h"
#include "ui/forms/FormFit.h"

namespace {

using namespace main_window_login;

// What a refusal of the server or a screen that is not there says, in
// each language.
const char* const kRefusals[] = {
    "finnes ikke på denne serveren", "does not exist on this server",
    "finst ikkje på denne serveren", "ikke tilgjengelig", "not available",
    "ikkje tilgjengeleg",           "Ingen tilgang",     "No access",
    "Access denied",
};

std::string Refusal(const std::string& Text) {
  for (const char* r : kRefusals)
    if (Text.find(r) != std::string::npos) return r;
  return {};
}

// Every text a window shows: labels, edit boxes and memos.
std::string ShownText(QWidget* Window) {
  std::string text = testsupport::DialogText(Window);
  for (auto* e : Window->findChildren<QLineEdit*>()) text += e->text().toStdString() + "\n";
  for (auto* m : Window->findChildren<QPlainTextEdit*>())
    text += m->toPlainText().toStdString() + "\n";
  for (auto* m : Window->findChildren<QTextEdit*>()) text += m->toPlainText().toStdString() + "\n";
  return text;
}

std::string Plain(const QString& Caption) {
  QString out;
  for (int i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == u'&' && i + 1 < Caption.size()) ++i;
    out += Caption[i];
  }
  return out.trimmed().toStdString();
}

struct TLeaf {
  QPointer<QAction> Action;
  std::string Path;
};

// The items the user can choose, through the visible and enabled menus, in
// menu order.
void Leaves(const QList<QAction*>& Actions, const std::string& Above, std::vector<TLeaf>& Out) {
  for (QAction* a : Actions) {
    if (!a->isVisible() || !a->isEnabled() || a->isSeparator()) continue;
    const std::string path = (Above.empty() ? "" : Above + " → ") + Plain(a->text());
    if (a->menu() != nullptr)
      Leaves(a->menu()->actions(), path, Out);
    else
      Out.push_back({a, path + " (" + a->objectName().toStdString() + ")"});
  }
}

std::set<QWidget*> ShownWindows() {
  std::set<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) out.insert(w);
  return out;
}

class MenuWalk : public MainFormLogin {
 protected:
  void SetUp() override {
    server_.ExtraArguments = {"--demo-data"};
    MainFormLogin::SetUp();
    work_->write("CONFIG/LANG.CFG", "1\r\n");
  }

  // A window larger than the screen: its client area reaches out of the
  // work area, or with the frame the desktop draws (title bar and border)
  // it is taller than the work area. A maximised window is the window
  // system's to fit.
  void CheckOnScreen(QWidget* Window, const std::string& What) {
    if (Window->isMaximized()) return;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect client = Window->geometry();
    const QRect frame = client.marginsAdded(WindowFrameMargins(Window));
    if (!area.contains(client) || frame.height() > area.height())
      ADD_FAILURE() << What << ": " << Window->metaObject()->className() << " \""
                    << Window->windowTitle().toStdString() << "\" " << client.width() << "x"
                    << client.height() << " at " << client.x() << "," << client.y()
                    << " (with its frame " << frame.height() << " high) is larger than the screen";
  }

  void CheckShown(QWidget* Window, const std::string& What) {
    const std::string text = ShownText(Window);
    if (const std::string r = Refusal(text); !r.empty())
      ADD_FAILURE() << What << " shows \"" << r << "\": " << text;
    if (auto* m = qobject_cast<TMessageForm*>(Window); m && m->DialogType() == TMsgDlgType::Error)
      ADD_FAILURE() << What << " shows an error: " << text;
    CheckOnScreen(Window, What);
  }

  // Runs Choose and checks what it brings up, then closes it.
  void Walk(const std::string& What, const std::function<void()>& Choose) {
    SCOPED_TRACE(What);
    const std::set<QWidget*> before = ShownWindows();
    // A dialog kept for the next time (the search box) is answered again.
    for (QWidget* w : QApplication::topLevelWidgets()) w->setProperty("driven", false);
    driver_->BeforeAnswer = [&](QWidget* w) { CheckShown(w, What); };
    Choose();
    testsupport::Settle();
    driver_->BeforeAnswer = nullptr;
    std::vector<QPointer<QWidget>> opened;
    for (QWidget* w : ShownWindows())
      if (!before.count(w)) opened.emplace_back(w);
    for (QPointer<QWidget>& w : opened)
      if (w) CheckShown(w, What);
    for (QPointer<QWidget>& w : opened)
      if (w) w->close();
    testsupport::Settle();
    for (QPointer<QWidget>& w : opened)
      if (w && w->isVisible()) delete w.data();
    testsupport::Settle();
  }
};

TEST_F(MenuWalk, EveryItemAndButtonOpensItsScreenWithinTheScreen) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1366, 768));
  // A user who looks and goes back: questions are answered No, Cancel or
  // Abort where the box has one, so that nothing of the season changes.
  driver_->Answers = {mrNo, mrCancel, mrAbort, mrOk};
  driver_->CloseModalWindows = true;
  LoginFresh("admin", kAdminPassword);
  AddUser("sjef", 11, 0, [](TUserRecord& u) { GrantAllAccess(u); });
  ChangeUser("sjef", "sjef-secret");
  CheckOnScreen(form_.get(), "the main window");

  // Items that end the program, change its language or change the user
  // open no screen.
  const std::set<std::string> noScreen = {"MenuFileExit", "MenuNorskBokmal", "MenuNorskNynorsk",
                                          "MenuEngelsk"};
  std::vector<TLeaf> leaves;
  QMenuBar* bar = form_->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  Leaves(bar->actions(), "", leaves);
  ASSERT_GT(leaves.size(), 150u) << "the administrator's menus";
  for (const TLeaf& leaf : leaves) {
    if (!leaf.Action || noScreen.count(leaf.Action->objectName().toStdString())) continue;
    Walk(leaf.Path, [&] { leaf.Action->trigger(); });
  }
  int buttons = 0;
  for (const std::string& name : Menus().ButtonNames()) {
    TMyBitBtn* b = Menus().Button(name);
    if (name == "BtnRelogin" || !b->isVisible() || !b->isEnabled()) continue;
    ++buttons;
    Walk(name + " \"" + Plain(b->text()) + "\"", [&] { b->click(); });
  }
  EXPECT_GE(buttons, 10);
}

}  // namespace

namespace {

// The windows a sweep on a laptop (1366 x 768 with a window manager's title
// bar) found running past the bottom of the screen: each now opens with its
// title bar and border on the screen. The touch registration of store
// places opens maximised; the size group of the stock overview shows its
// "Over" and "Under" whole, above the grid.
TEST_F(MenuWalk, TheWindowsThatRanPastALaptopsScreenEndOnIt) {
  LoginFresh("admin", kAdminPassword);
  AddUser("sjef", 11, 0, [](TUserRecord& u) { GrantAllAccess(u); });
  ChangeUser("sjef", "sjef-secret");
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    const char* Item;
  } windows[] = {{"MenuSortCelox"},
                 {"MenuSortManual"},
                 {"MenuLevertmengdeGrafisk"},
                 {"MenuPalleProdusert"},
                 {"MenuPalleSendt"}};
  for (const auto& w : windows) {
    SCOPED_TRACE(w.Item);
    const std::set<QWidget*> before = ShownWindows();
    Menus().Item(w.Item)->trigger();
    testsupport::Settle();
    QWidget* opened = nullptr;
    for (QWidget* x : ShownWindows())
      if (!before.count(x) && !qobject_cast<TMessageForm*>(x)) opened = x;
    ASSERT_NE(opened, nullptr);
    const QRect frame = opened->geometry().marginsAdded(WindowFrameMargins(opened));
    EXPECT_TRUE(frame.top() >= area.top() && frame.bottom() <= area.bottom())
        << opened->metaObject()->className() << " " << opened->width() << "x"
        << opened->height() << " at " << opened->x() << "," << opened->y();
    opened->close();
    testsupport::Settle();
  }

  const std::set<QWidget*> before = ShownWindows();
  Menus().Item("MenuLeveringToLagerPosTouch")->trigger();
  testsupport::Settle();
  QWidget* touch = nullptr;
  for (QWidget* x : ShownWindows())
    if (!before.count(x)) touch = x;
  ASSERT_NE(touch, nullptr);
  EXPECT_TRUE(touch->isMaximized());
  touch->close();
  testsupport::Settle();

  Menus().Item("MenuFruktInnOgLager")->trigger();
  testsupport::Settle();
  QWidget* stock = nullptr;
  for (QWidget* x : ShownWindows())
    if (x->findChild<QWidget*>("GFordeling")) stock = x;
  ASSERT_NE(stock, nullptr);
  auto* group = stock->findChild<QWidget*>("GFordeling");
  auto* panel = stock->findChild<QWidget*>("TopPanel");
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(group->isVisible());
  for (const char* name : {"ROver", "RUnder", "EFordeling"}) {
    auto* b = stock->findChild<QWidget*>(name);
    ASSERT_NE(b, nullptr) << name;
    const QRect inGroup(b->mapTo(group, QPoint(0, 0)), b->size());
    const QRect inPanel(b->mapTo(panel, QPoint(0, 0)), b->size());
    EXPECT_TRUE(group->rect().contains(inGroup)) << name << " cut by its group";
    EXPECT_TRUE(panel->rect().contains(inPanel)) << name << " below the panel, behind the grid";
  }
  stock->close();
}

}  // namespace

namespace {

// The statistics, the packaging report and the monthly salary view keep
// the captions that name what they show (not the member or employee
// table's plain "Oversikt Medlemmer" / "Oversikt Ansatte").
TEST_F(MenuWalk, ScreensNameWhatTheyShow) {
  LoginFresh("admin", kAdminPassword);
  ASSERT_EQ(CurrentLan, 1);
  const struct {
    const char* Item;
    const char* Caption;
  } screens[] = {
      {"MenuStatistikkSort",
       "Avlingsresultat i total kg produsert (hjemmepakket + press + levert til sortering) for "
       "alle produsenter"},
      {"MenuStatistikkMedlem",
       "Avlingsresultat i totalt kg produsert (hjemmepakket + press + levert til sortering) for "
       "hver sort"},
      {"MenuMenuEmballasjeoversikt", "Oversikt Emballasjeforbruk beregnet i fra leveringer"},
      {"MenuAnsattSummerMnd", "Månedslønn"},
  };
  for (const auto& c : screens) {
    SCOPED_TRACE(c.Item);
    const std::set<QWidget*> before = ShownWindows();
    QAction* item = Menus().Item(c.Item);
    ASSERT_NE(item, nullptr);
    item->trigger();
    testsupport::Settle();
    QWidget* opened = nullptr;
    for (QWidget* x : ShownWindows())
      if (!before.count(x) && !qobject_cast<TMessageForm*>(x)) opened = x;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->windowTitle().toStdString(), c.Caption);
    opened->close();
    testsupport::Settle();
  }
}

}  // namespace
