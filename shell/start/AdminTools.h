#pragma once
// The administration tools of the main window: menu items and hidden
// buttons that do not open a screen but act at once. They ask the server to
// run a maintenance job, show what the server or this workstation knows,
// clean a local file, or serve the developer. Each tool runs on the
// user-interface thread, blocks while the server works and reports through
// the message dialog.
//
// Connect ties every tool to its item or button of the main menu by name;
// each tool is also a public routine, so that it can be run directly.
//
// User-interface thread only.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <string>

class QWidget;
class TMainMenus;
class TDlgShowText;
class TProgressWindow;

class TAdminTools : public QObject {
  Q_OBJECT
 public:
  TAdminTools(QWidget* MainForm, TMainMenus& Menus);
  ~TAdminTools() override;

  // Connects the administration items and the developer buttons (once).
  void Connect();

  // ---- server jobs on table 0 ------------------------------------------------
  // Asks (OK/Abort); on OK unlocks every record on the server and shows the
  // count. The count; -1 when the user aborted.
  std::int32_t UnLockAllRecords();
  // Offers the server's debug level; a whole number the user confirms is
  // sent to the server and becomes this client's debug level. The level
  // sent; -1 when nothing was sent.
  std::int32_t SetDebugLevel();
  // Shows the server's blocked addresses in a wait window ("Logon Control").
  // The window (owned by the main form; null when the request failed).
  QWidget* LogonControlOverview();
  // Asks, and on Yes clears the server's blocked addresses. True when the
  // request was sent and done.
  bool LogonControlClear();
  // Shows the server's folder and this workstation's current folder; the
  // text shown.
  std::string ShowServerDirectory();
  // Shows the current folder; the text shown.
  std::string ShowCurrentDir();

  // ---- maintenance jobs of the tables ------------------------------------------
  // Each returns the count the server returned, -1 when the request failed
  // or the user stopped it.
  std::int32_t RefreshKasseValg();           // crate choice of deliveries (2004)
  std::int32_t OppdaterPrisGrSortert();      // price groups of sortings (2003)
  std::int32_t OppdaterPrisGrLevert();       // price groups of deliveries (2006)
  std::int32_t CleanPalleItems();            // pallet items without a pallet (2009)
  // Spraying links (2006); the report, empty when the user aborted.
  std::string CleanSprytLinkItems();
  // Member data (2031); the error count, -1 when the user aborted.
  std::int32_t CleanMedlemData();
  // The document tree (2028); the summary shown.
  std::string KontrollerDocDatabase();
  // Removes the characters a file name may not hold from the file names of
  // the documents; the number of documents changed.
  std::int32_t StripDocumentFileNames();

  // ---- local files and logs -------------------------------------------------------
  // Lets the user choose a text file and removes its blank lines; the number
  // removed, -1 when nothing was chosen or the file could not be handled.
  std::int32_t StripEmptyLines();
  // Removes the blank lines of one local file (the message and error box as
  // for the chosen file). The number removed; -1 when the file could not be
  // read or written (the file is then unchanged).
  std::int32_t StripEmptyLinesOf(const std::string& FileName);
  // The error log / message log in the text viewer; the viewer.
  TDlgShowText* ShowLocalErrorLog();
  TDlgShowText* ShowLocalUserLog();
  // Downloads a settings file of the server into TMP; true when it came.
  bool DownloadSystemConfig();

  // ---- developer buttons --------------------------------------------------------------
  bool UploadUpgrade();
  // Gives every member without a password its member number as password;
  // the number changed (also shown as the button's caption).
  std::int32_t SetBlankMemberPasswords();
  // Asks, and on Yes deletes the demo data (developer user only); the count,
  // -1 when not run.
  std::int32_t MakeDemo();
  // The member table's test text, shown in the main window's info label.
  std::string Test1();
  // A test page with the user list in the print preview; the preview.
  QWidget* Test2();

  // The text of the last message a tool showed (empty when none).
  const std::string& LastMessage() const { return lastMessage_; }

 private:
  // An information box / an error box (triple-language text), kept as the
  // last message.
  void Message(const std::string& Text);
  void Failure(const std::string& Text);
  QWidget* mainForm_;
  TMainMenus& menus_;
  bool connected_ = false;
  std::string lastMessage_;
};
