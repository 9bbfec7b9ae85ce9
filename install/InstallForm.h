#pragma once
// The installer's window: the install screen (title, destination folder,
// the script's options, Start) or, started with "/UNINST1 folder" for a
// folder holding "UnInst.txt", the uninstall screen (always English).
// Started without an argument in a folder that holds "UnInst.txt", it copies
// itself into a private temporary folder, starts the copy with
// "/UNINST1 <that folder>" and ends, so that the copy can remove the whole
// installation folder; the copy removes its temporary folder when it ends.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "install/InstScript.h"
#include "install/UnInstall.h"
#include "ui/forms/UMyLanForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// How the installer was started.
struct TInstallStart {
  std::string ProgramPath;  // the running installer
  std::string CurrentDir;   // the folder it was started in
  std::vector<std::string> Args;
  // This process's program, current folder and arguments.
  static TInstallStart FromProcess();
};

class TInstallForm : public TMyLanForm, public TInstallHost {
  Q_OBJECT
 public:
  explicit TInstallForm(TInstallStart Start, QWidget* Owner = nullptr);

  // The window's creation: the self-copy, the uninstall screen or the
  // install screen. False when the program is to end at once (the copy was
  // started, or the script is missing or lacks a key, after its error box).
  bool Start();

  QLabel* Icon;
  QLabel* LProgName;
  QLabel* LMsg;
  QLabel* LInstall;
  QLineEdit* EDestDir;
  QPushButton* BtnFind;
  std::array<QCheckBox*, 6> CBox;
  QPushButton* BtnStart;
  QPushButton* BtnInfo;
  QPushButton* BtnAbout;
  QPushButton* BtnUnInstall;
  QPushButton* BtnCancel;
  // Never shown: a service program named in EDestDir installed or removed,
  // the service named there started or stopped, the current folder written
  // as the registry value "ServerPath".
  QPushButton* BtnInst;
  QPushButton* BtnUnInst;
  QPushButton* BtnStartService;
  QPushButton* BtnStoppService;
  QPushButton* BtnRegKey;

  TInstallScript Script;
  TUninstaller Uninstaller;
  bool Uninstalling() const { return uninstalling_; }
  const std::string& Switch() const { return switch_; }
  const std::string& ArgFolder() const { return argFolder_; }

  // Starts a program without waiting (the self-copy). Tests replace it.
  std::function<bool(const std::string& Program, const std::vector<std::string>& Args,
                     const std::string& WorkFolder)>
      StartDetached;

  void BtnStartClick();
  void BtnFindClick();
  void BtnInfoClick();
  void BtnAboutClick();
  void BtnUnInstallClick();
  // Recomputes the space text into the status line.
  void UpdateSpaceText();

  // TInstallHost
  void ShowStatus(const std::string& Text) override;
  void ShowInformation(const std::string& Text) override;
  void SetBusy(bool Busy) override;

 protected:
  void FormClose(TCloseAction& Action) override;

 private:
  std::string Text(const char* BarText) const { return PickLanguageText(Script.Language, BarText); }
  bool SelfCopy();
  bool ShowInstallScreen();
  void ShowUninstallScreen();
  void LayOutOptions();
  void RemoveSelfCopy();

  TInstallStart start_;
  std::string switch_;
  std::string argFolder_;
  bool uninstalling_ = false;
  bool ended_ = false;
};
