#pragma once
// The client's one main window. It fills in the hook chain of its base
// TMyMainForm: the screens and the workstation settings before the login,
// the global table objects at the first login, the system settings and the
// login profile after every login, the background picture with its click
// areas, the barcode scanner and the card reader, the start commands of the
// command line, files dropped on the window and the unattended program's
// restart when the link is lost.
//
// The menu tree and the buttons are TMainMenus' (MainMenus.h), what they
// open TMainActions' (MenuMap.h), the administration tools TAdminTools'
// (AdminTools.h); the window creates and connects them. The members below
// for the file menu, the change-user button and the two labels point into
// that tree.
//
// User-interface thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QSize>

#include "shell/start/uMyMainForm.h"

#include "shell/start/Background.h"
#include "shell/start/DroppedFiles.h"

class QLabel;
class QMenu;
class QAction;
class TGlobalTables;
class TMyBitBtn;
class TComPort;
class TMainMenus;
class TMainActions;
class TAdminTools;

// Starts the program anew after the link was lost in an unattended run: the
// same program file with the same arguments except the password, which
// travels in the new process's environment. True when the new process was
// started. Tests replace it (an empty one puts the program's own back).
using TProgramRestarter = std::function<bool(const std::vector<std::string>& Arguments,
                                             const std::string& Password)>;
void SetProgramRestarter(TProgramRestarter Restarter);

// Shows the privacy notice of the document archive to a producer who has not
// accepted it yet; true when the member accepted it. Set by the archive
// module; while it is unset the producer is told that the notice is not
// available in this installation yet (HookSlot.h).
using TPrivacyNoticeHandler = std::function<bool(QWidget* Owner, std::int32_t DocumentFp)>;
void SetPrivacyNoticeHandler(TPrivacyNoticeHandler Handler);
// What the welcome dialog's privacy button does with the privacy document:
// opens it (set by the archive module; while it is unset the user is told
// that it is not available).
using TPrivacyDocumentViewer = std::function<void(QWidget* Owner, std::int32_t DocumentFp)>;
void SetPrivacyDocumentViewer(TPrivacyDocumentViewer Viewer);
// Installs the document archive's privacy notice: the question at a
// producer's login and the welcome dialog's privacy button.
void RegisterPrivacyNotice();

class TMainForm : public TMyMainForm {
  Q_OBJECT
 public:
  // Runs the whole start-up (StartUp) unless told not to (tests that set
  // things up first call StartUp themselves).
  explicit TMainForm(QWidget* Owner = nullptr, bool RunStartUp = true);
  ~TMainForm() override;

  QMenu* MenuFile = nullptr;
  QMenu* MenuFileLan = nullptr;
  QAction* MenuNorskBokmal = nullptr;
  QAction* MenuEngelsk = nullptr;
  QAction* MenuNorskNynorsk = nullptr;
  QAction* MenuFileExit = nullptr;
  TMyBitBtn* BtnRelogin = nullptr;  // "Bytt bruker"/"Change user"
  QLabel* LUserLoggedIn = nullptr;
  QLabel* LInfo = nullptr;

  // The welcome dialog of the last login (null once it is closed).
  TWelcomeDlg* WelcomeDialog() const;
  TGlobalTables* Tables() const { return tables_.get(); }
  // The files dropped last (one name a line).
  const std::string& LastDroppedFiles() const { return lastDropped_; }

  // The menus and buttons, what they open, and the administration tools
  // (null before the first login created them).
  TMainMenus* Menus() const { return menus_; }
  TMainActions* Actions() const { return actions_; }
  TAdminTools* AdminTools() const { return adminTools_; }

  // ---- background picture and click areas ----------------------------------

  // The background image: the program's own picture, or "Bakgrunn.jpg" at
  // its natural size.
  TBackgroundPicture* LogoSaltberg = nullptr;
  // The click areas of "Bakgrunn.txt", in file order.
  std::vector<TClickArea> ClickAreas;
  // The background switches (cleared by InitProgramOptions and at every
  // load of the control file; the employee and sub-packer logins set them).
  bool MenuOff = false;
  bool InfoOff = false;
  bool ButtonsOff = false;

  // Loads "Bakgrunn.jpg" and "Bakgrunn.txt" from the working folder (nothing
  // changes without the picture).
  void LoadBackground();
  // A click on the background at (X, Y): runs the first area's command.
  void LogoSaltbergClick(int X, int Y);
  // Fetches the login's background picture and control file from the
  // server; true when anything was downloaded or deleted.
  bool DownloadBackground(const TUserRecord& User);

  // ---- devices and start commands ---------------------------------------------

  // The barcode scanner's port (null when none is open).
  TComPort* BarcodePort = nullptr;
  // Opens the scanner on COM BarCodePortNr of the workstation settings.
  void OpenBarcodePort();
  void CloseBarcodePort();
  // Runs every "R-" argument of the program as a command word.
  void RunStartCommands();
  // Runs one command text (through the menu map's command words).
  void RunStartCommand(const std::string& Text);
  // The last code that reached the scanner's handler (trimmed).
  const std::string& LastBarcode() const { return lastBarcode_; }
  // The command texts run so far (start commands and clicks), in order.
  const std::vector<std::string>& RanCommands() const { return ranCommands_; }
  // What the last drop led to, one entry per name that reached a handler.
  const std::vector<TDroppedFileKind>& LastDroppedKinds() const { return lastDroppedKinds_; }

  void InitProgramOptions() override;
  void DoSomethingAfterInit() override;
  void CreateDatabases() override;
  void InitAfterDatabasesOK(TUserRecord& User) override;
  void InitAfterLogin(TUserRecord& User) override;
  void PrepareChangePassword(TChangePassword* Dialog) override;
  void SaveNewPassword(const std::string& Password, TUserRecord& User) override;
  void ApplyMenuRights() override;
  void SessionClosed() override;
  void FormShow() override;
  void SetLanguageCaptions(std::uint16_t Lan) override;
  void LinkLost(bool& ShowMessage) override;
  void FilesDropped(const std::string& Files) override;
  TWelcomeDlg* CreateWelcomeDialog() override;
  void BarcodeReceived(const std::string& Code) override;
  void LanguageChanged(std::uint16_t Lan) override;

  // The canvas of the client area: the background picture, the buttons and
  // the labels at their designed places; it stands in the middle of a
  // larger client area.
  QWidget* Canvas() const { return canvas_; }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  struct TSwitches {
    bool MenuOff = false;
    bool InfoOff = false;
    bool ButtonsOff = false;
  };

  void BuildWindow();
  void FitClientTo(int Width, int Height);
  // The canvas as large as its design (or its picture) and its shown
  // controls, placed in the middle of the client area.
  void FitCanvas();
  void PlaceCanvas();
  // The user's line and the information line: above the buttons, whole.
  void PlaceWindowLabels();
  static void ShowWhole(QLabel* Label, int Room);
  void ClearBackground();
  void ApplyAltAnalysisTitle();
  void ShowPrivacyNotice();
  void CreateMenuObjects();

  TMainMenus* menus_ = nullptr;  // owned by the window
  TMainActions* actions_ = nullptr;  // owned by the window
  TAdminTools* adminTools_ = nullptr;  // owned by the window
  std::string lastBarcode_;
  std::vector<std::string> ranCommands_;
  std::vector<TDroppedFileKind> lastDroppedKinds_;
  QWidget* area_ = nullptr;       // the client area below the menu bar
  QWidget* canvas_ = nullptr;     // the designed content, inside area_
  QSize designClient_;            // the designed size of the client area
  bool ownFileMenu_ = false;      // the file menu is the window's own
  bool ownRelogin_ = false;       // the change-user button is the window's own
  bool pictureLoaded_ = false;    // "Bakgrunn.jpg" is shown
  TSwitches fileSwitches_;        // the switches of the control file

  std::unique_ptr<TGlobalTables> tables_;
  std::string lastDropped_;
  bool scaledForScreen_ = false;
};
