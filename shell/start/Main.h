#pragma once
// The client's one main window. It fills in the hook chain of its base
// TMyMainForm: files dropped on the window, the workstation settings before
// the login, the global table objects at the first login, the system
// settings after every login, the welcome dialog and the unattended
// program's restart when the link is lost.
//
// The menus of this window hold the file menu with the language choice and
// the exit; the change-user button ("Bytt bruker") and the label of the
// logged-in user sit on the window.
//
// User-interface thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/start/uMyMainForm.h"

class QLabel;
class QMenu;
class QAction;
class TGlobalTables;
class TMyBitBtn;

// Starts the program anew after the link was lost in an unattended run: the
// same program file with the same arguments except the password, which
// travels in the new process's environment. True when the new process was
// started. Tests replace it.
using TProgramRestarter = std::function<bool(const std::vector<std::string>& Arguments,
                                             const std::string& Password)>;
void SetProgramRestarter(TProgramRestarter Restarter);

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

  void InitProgramOptions() override;
  void DoSomethingAfterInit() override;
  void CreateDatabases() override;
  void InitAfterDatabasesOK(TUserRecord& User) override;
  void InitAfterLogin(TUserRecord& User) override;
  void PrepareChangePassword(TChangePassword* Dialog) override;
  void ApplyMenuRights() override;
  void SetLanguageCaptions(std::uint16_t Lan) override;
  void LinkLost(bool& ShowMessage) override;
  void FilesDropped(const std::string& Files) override;
  TWelcomeDlg* CreateWelcomeDialog() override;

 private:
  void BuildWindow();

  std::unique_ptr<TGlobalTables> tables_;
  std::string lastDropped_;
  bool scaledForScreen_ = false;
};
