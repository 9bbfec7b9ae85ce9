#pragma once
// What every item of the main menu and every button of the main window
// opens. The map is data: one row per item or button with the screen it
// opens (the screen registry's name of the form class), the table object by
// its server table name, the overview's view values, a caption, the offset
// from the main window's top-left corner and the screen's own switches.
// Items that do more than open one screen (the shared actions of the main
// window, the member-only rules, the questions) have a handler of their own.
//
// The shared actions are also run by the command words of the background
// picture and the command line (CommandWords.h).
//
// User-interface thread only.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/lib/HookSlot.h"
#include "ui/forms/ScreenRegistry.h"

class TMainMenus;
class TGlobalTables;
class TdbView;

// A view parameter of a map row: a fixed value or a value of the login or
// the day, worked out when the item is clicked.
enum class TMapValueKind : std::uint8_t {
  Value,          // Number as it is
  M,              // the member's record number for a member login, else 0
  ProfileMember,  // the login profile's member record number (any login)
  Today,          // today's day number + Number
  Jan1,           // 1 January of the current year + Number years
  Dec31,          // 31 December of the current year
  MonthStart,     // first day of the current month + Number months
  CurrentYear,    // the current year (a year, not a day)
};

struct TMapValue {
  TMapValueKind Kind = TMapValueKind::Value;
  std::int32_t Number = 0;
};

// One row of the menu map.
struct TMenuMapRow {
  std::string Name;    // the item's or button's component name
  std::string Screen;  // the screen (form class) it opens
  std::string Table;   // server table name of the table object; empty: none
  std::int16_t ViewType = 0;
  std::int16_t ViewNo = 0;
  TMapValue P1{TMapValueKind::Value, 1};
  TMapValue P2, P3, P4;
  std::string Text;
  std::string Caption;  // triple-language; empty: the screen's own
  int Left = 0;
  int Top = 0;
  std::vector<std::string> Options;
  // Rows that do more than open one screen: the handler runs instead of the
  // plain opening (it may still use the row's values through OpenRow).
  std::string Handler;  // empty: the plain opening
};

// The rows of the menu map, in menu order (buttons last).
const std::vector<TMenuMapRow>& MenuMapRows();
// The row of an item or button; null when the map has none.
const TMenuMapRow* FindMenuMapRow(const std::string& Name);

// Works out a view parameter for the current login and today.
std::int32_t MapValue(const TMapValue& Value);

// The main window's route of a scanned code. A scanned SSCC (IsSsccScan) is
// handed to the pallet table's scan event (dBPalle->OnBarcode, with record
// number 0) when one is set and dropped otherwise; the result is true then
// (the code is taken care of). Any other code gives false: the base's
// barcode dispatch handles it.
bool RouteSsccScan(const std::string& Code);

class TMainActions : public QObject {
  Q_OBJECT
 public:
  // MainForm: owner and place of the screens; Tables: the global table
  // objects (may be null before the first login: rows needing a table then
  // find the global references only).
  TMainActions(QWidget* MainForm, TMainMenus& Menus, TGlobalTables* Tables);
  ~TMainActions() override;

  // Connects every item and button of the menu map to its handler (all but
  // the administration tools, BtnRelogin, MenuFileExit and the language
  // items). Connecting twice connects once.
  void ConnectMenuMap();

  // Runs the handler of one item or button as its click does. False when
  // the map has no such item or button.
  bool RunItem(const std::string& Name);

  // Opens the screen of a map row with its values worked out now; Changes
  // may adjust the values before the screen opens. Returns the window or
  // null.
  QWidget* OpenRow(const TMenuMapRow& Row,
                   const std::function<void(TScreenArgs&)>& Changes = nullptr);
  // The arguments a row opens its screen with (table, view values worked
  // out now, caption, offsets, switches).
  TScreenArgs RowArgs(const TMenuMapRow& Row) const;
  // Opens a screen by name with ready arguments (offsets from the main
  // window). Returns the window or null.
  QWidget* Open(const std::string& Screen, const TScreenArgs& Args);
  // The table object with a server table name: the global tables first,
  // then the global references; null when there is none.
  TdbView* TableByName(const std::string& TableName) const;

  // ---- the shared actions of the main window ----
  QWidget* ShowFeltOversikt(std::int32_t MemberFp);
  QWidget* EditOwnRecord();
  QWidget* ShowLinkedMemberDeliveries();
  // (SetBlankMemberPasswords, the developer button's action, is
  // TAdminTools::SetBlankMemberPasswords.)
  QWidget* ShowMassDelivery();
  QWidget* ShowBuildPalletsByWaybill(std::int32_t FirstOffset, std::int32_t LastOffset);
  QWidget* ShowPickByDeliveryDate(std::int32_t FirstOffset, std::int32_t LastOffset);
  QWidget* ShowProveOversikt(std::int32_t Number, std::int32_t From, std::int32_t To,
                             const std::string& Text);
  QWidget* ShowTeigOversikt();
  QWidget* KslReport();
  QWidget* ShowPickerOversikt();
  QWidget* ShowLabelOversikt();
  QWidget* ShowKgComparison();
  QWidget* FindPallet(const std::string& Text);
  QWidget* ShowHentingOversikt();
  QWidget* HentingDayReportQuantity();
  QWidget* HentingDayReportEconomy();
  QWidget* HentingSalaryReport();
  QWidget* HentingPickersReport();
  QWidget* HentingFieldReport();
  QWidget* ShowHentingPrices();

  // ---- the screen openers of the command words, also used by items ----
  QWidget* ShowPalletsInHouse();
  QWidget* ShowPalletsSent(std::int32_t A, std::int32_t B, std::int32_t C);
  QWidget* ShowPalletsProduced(std::int32_t A, std::int32_t B, std::int32_t C);
  QWidget* ShowPalletBuild();
  QWidget* ShowTouchSale();
  QWidget* ShowWorkHourDisplay();
  QWidget* ShowSortingQueue();
  QWidget* ShowGradingQueueBase();
  // The announcement of deliveries for a chosen member (DirectReceipt: the
  // announcement is received at once; NewAnnouncement: the overview is
  // marked as a new-announcement overview).
  QWidget* ShowAnnouncement(bool DirectReceipt, bool NewAnnouncement = false);

  // Runs one command text ("PalletsSentView,0,30,7"); a word not known
  // does nothing. (CommandWords.cpp)
  void RunStartCommand(const std::string& Text);

  // The main window (owner of the screens).
  QWidget* MainWindow() const { return mainForm_; }

  // Shows a message of the main window in the current language (modal).
  void Message(const std::string& Text);

  // Look-ups that belong to the module tables; the main window sets them
  // from the modules that offer them (HookSlot.h: until then the user is
  // told that they are not available). Each returns the record number
  // found, 0 when none.
  //   a delivery by its delivery-note number within a period (first day,
  //   last day);
  THookSlot<std::int32_t(std::int32_t No, std::int32_t From, std::int32_t To)> FindDeliveryByNo{
      "TMainActions::FindDeliveryByNo"};
  //   the grower-analysis record of a member.
  THookSlot<std::int32_t(std::int32_t MemberFp)> FindGrenvaktaByMember{
      "TMainActions::FindGrenvaktaByMember"};
  // The KSL report print of one delivery (its record number); true when
  // printed.
  THookSlot<bool(std::int32_t DeliveryFp)> PrintKslReport{"TMainActions::PrintKslReport"};
  //   a document of the archive by its title.
  THookSlot<std::int32_t(const std::string& Title)> FindDocumentByTitle{
      "TMainActions::FindDocumentByTitle"};

  // Whether the user may run what a menu item or button stands for (the
  // command words check it). By default the item must be usable in the
  // menu (or the button visible and enabled) as the menu rights left it;
  // while the background switches the menus (or buttons) off, the rights
  // of those items cannot be read from the menus and the word runs.
  THookSlot<bool(const std::string& Item)> ItemAllowed{
      "TMainActions::ItemAllowed", [this](const std::string& Item) { return MenuRights(Item); }};
  bool MayRun(const std::string& Item) const;

  // The document tree a command word opened last (the program's open
  // document tree); null when it has been closed.
  QPointer<QWidget> OpenDocumentTree;

  // For tests: the item or command a handler ran last, the screen name it
  // asked for, the window opened (null when none) and the last message.
  std::string LastItem;
  std::string LastScreen;
  QPointer<QWidget> LastWindow;
  std::string LastMessage;

 private:
  using THandler = std::function<void(const TMenuMapRow&)>;
  void InstallHandlers();
  QWidget* OpenNamed(const std::string& Name,
                     const std::function<void(TScreenArgs&)>& Changes = nullptr);
  std::int32_t PickingMemberFp() const;
  // The menus' own rights of an item or button (ItemAllowed's default).
  bool MenuRights(const std::string& Item) const;

  QWidget* mainForm_;
  TMainMenus& menus_;
  TGlobalTables* tables_;
  bool connected_ = false;
  std::map<std::string, THandler> handlers_;
};
