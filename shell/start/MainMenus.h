#pragma once
// The main window's menu tree and its large buttons, kept as data: one table
// of menu rows (component name, parent, tag, default bokmål caption) and one
// of buttons (name, tag, user level, captions, designed place). From them
// TMainMenus builds the menus on a menu bar and the buttons on the window,
// and it decides after every login which of them the user may see and use
// (the menu rights), and which caption each shows in the current language.
//
// Top menus and sub-menus are QMenus; the item that stands for a menu is its
// menuAction(). Every action and menu carries its component name as object
// name and its tag as the "Tag" property (TagOf / SetTagOf). What an item
// opens is connected elsewhere (by name).
//
// User-interface thread only.

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QWidget;
class TMyBitBtn;

// The switches of the main window's background control file.
struct TBackgroundSwitches {
  bool MenuOff = false;
  bool InfoOff = false;
  bool ButtonsOff = false;
};

// One row of the menu tree.
struct TMenuRow {
  const char* Name;     // component name
  const char* Parent;   // the menu it sits in; empty for a top menu
  int Tag;              // 111 producers' items, 99 the developer's, 1-3 the languages, else 0
  const char* Caption;  // the designed (bokmål) caption
  bool IsMenu;          // holds items of its own
};
// The whole tree, parents before their items, in menu order.
const std::vector<TMenuRow>& MainMenuRows();

// One button of the main window.
struct TMainButtonRow {
  const char* Name;
  int Tag;        // 1 members and producers, 2 staff, 3 employees, 0 others
  int UserLevel;  // -2: out of the rights check
  const char* Bokmal;
  const char* English;
  int Left, Top, Width, Height;  // designed place on the button parent
};
const std::vector<TMainButtonRow>& MainButtonRows();

// The menu tag of the producers' items and of the developer's items.
inline constexpr int kProducerMenuTag = 111;
inline constexpr int kDeveloperMenuTag = 99;
// The left edge the member and staff buttons move to when shown.
inline constexpr int kShownButtonLeft = 48;

class TMainMenus : public QObject {
  Q_OBJECT
 public:
  // Builds the whole main menu on Bar (top menus in their order, every item
  // with its object name = its component name, its tag, its default
  // (bokmål) caption) and every main-window button on ButtonParent (a
  // TMyBitBtn each, object name, Tag, UserLevel, designed place, hidden).
  // Not a child of Bar: the owner may delete it, before or after the bar;
  // otherwise it is deleted (later) when the bar goes.
  TMainMenus(QMenuBar* Bar, QWidget* ButtonParent);
  ~TMainMenus() override;

  QAction* Item(const std::string& Name) const;  // any menu item or menu; null when unknown
  QMenu* Menu(const std::string& Name) const;    // a menu that holds items; null otherwise
  TMyBitBtn* Button(const std::string& Name) const;
  std::vector<std::string> ItemNames() const;  // every item, in menu order (depth first)
  std::vector<std::string> ButtonNames() const;
  int ItemTag(const std::string& Name) const;  // -1 when unknown

  // Applies Action to every item whose tag equals Tag (every item when Tag
  // is -1), at every depth: 0 hide; 1 show and show every hidden parent;
  // 2 show and disable; 3 show and enable; 4 show and show and enable every
  // parent.
  void SetMenuItemsByTag(int Tag, int Action);
  // The same over the items below one menu (and the menu item itself).
  void SetMenuItemsByTagBelow(const std::string& Menu, int Tag, int Action);
  // Hides the item when it is visible and none of its direct items is.
  void HideEmptyMenu(const std::string& Name);
  // True when the item and every menu above it are visible (what the user
  // can reach).
  bool Reachable(const std::string& Name) const;
  // True when the item and every menu above it are enabled and it is
  // reachable (what the user can use).
  bool Usable(const std::string& Name) const;

  // The menu rights after a login: reads LoginProfile, CurrentUser,
  // SystemConfig and whether CurrentUser is the developer user code;
  // Switches are the main window's.
  void ApplyRights(const TBackgroundSwitches& Switches);
  // What the window offers while nobody is logged in (before the first
  // login and after the idle logout): the file menu with the language
  // choice and the exit, the help menu with the about box, and no button
  // but the change of user; the staff buttons are disabled, the user's line
  // and the information line empty.
  void WithdrawRights();
  // Sets every button enabled or disabled as the last ApplyRights (or
  // WithdrawRights) left it: the window's first showing enables its buttons
  // by the user's level alone, which must not override the rights.
  void RestoreButtonStates();
  // The switches as the last ApplyRights left them (creating main-order
  // buttons sets info off).
  const TBackgroundSwitches& Switches() const { return switches_; }

  // The labels of the window that ApplyRights fills when set: the logged-in
  // user ("<name> logget inn <time>") and the information line.
  void SetWindowLabels(QLabel* UserLoggedIn, QLabel* Info);
  // The logged-in user's line as ApplyRights writes it: the current user's
  // name, " logget inn " in language Lan and the time At.
  static std::string UserLoggedInText(std::uint16_t Lan, double At);
  // The information line asked of the server again (emptied with info off
  // or when the request fails).
  void RefreshInfoLine();
  // Both labels again in language Lan, after a change of language: the
  // user's line keeps the time of the login.
  void RefreshWindowLabels(std::uint16_t Lan);

  // Marks the Alt letter of every caption of the menu bar and its menus:
  // the letter a caption gives with '&', else its first letter that no
  // visible sibling uses. SetCaptions and ApplyRights call it.
  void MarkAltLetters();

  // The captions in the current language (Lan 1 bokmål, 2 English, 3
  // nynorsk), with the language menu's texts and tick.
  void SetCaptions(std::uint16_t Lan);

  // The main-order buttons (created for producers and staff with the order
  // right, removed again before a reload).
  void CreateMainOrderButtons();
  void RemoveMainOrderButtons();
  std::vector<QPushButton*> MainOrderButtons() const { return mainOrderButtons_; }
  // Where the main-order list and the information line come from: by
  // default the item table's and the member table's server functions over
  // the program's link (nothing when they are not bound). Tests set their
  // own. A source returns false when the request failed.
  using TTextSource = std::function<bool(std::string& Text)>;
  void SetMainOrderSource(TTextSource Source) { mainOrderSource_ = std::move(Source); }
  void SetInfoSource(TTextSource Source) { infoSource_ = std::move(Source); }
  // The bottom of the background picture (client coordinates of the
  // window); the window grows when the main-order buttons reach below it.
  // 0: the button parent's height.
  void SetBackgroundBottom(int Bottom) { backgroundBottom_ = Bottom; }
  // A click on a main-order button (its code): the code's record of
  // category "HO" opens the item main-order overview.
  void OpenMainOrder(const std::string& Code);

 private:
  struct TNode {
    QAction* Action = nullptr;
    QMenu* Menu = nullptr;  // set for items that hold items
    std::string Parent;
    int Tag = 0;
  };

  void BuildMenus(QMenuBar* Bar);
  void BuildButtons(QWidget* Parent);
  void ApplyAction(const std::string& Name, int Action);
  void ShowParents(const std::string& Name, bool Enable);
  void Show(const char* Name, bool Visible = true);
  void Enable(const char* Name, bool Enabled);
  void ApplyStaffRules();
  void ApplyStaffButtons();
  void ApplyPickingOnly(bool Developer);
  void HideAllButtons();
  void KeepButtonStates();

  QMenuBar* bar_ = nullptr;
  QWidget* buttonParent_ = nullptr;
  QLabel* userLoggedIn_ = nullptr;
  QLabel* info_ = nullptr;
  std::map<std::string, TNode> nodes_;
  std::vector<std::string> order_;
  std::map<std::string, TMyBitBtn*> buttons_;
  std::vector<std::string> buttonOrder_;
  std::map<std::string, bool> buttonEnabled_;  // as the rights left each button
  std::vector<QPushButton*> mainOrderButtons_;
  TBackgroundSwitches switches_;
  TTextSource mainOrderSource_;
  TTextSource infoSource_;
  int backgroundBottom_ = 0;
  double loggedInAt_ = 0;  // when ApplyRights last wrote the user's line
};
