#pragma once
// Moving one whole file between the workstation and the server's file area
// over the program's one link, in blocks of 32,768 bytes (requests 64-66):
//
//   TUpLoadFile    sends a local file to a server path
//   TDownLoadFile  fetches a server file into a local path
//
// Both show the file name, a status line and a progress bar, have a start,
// a stop and a close button, and can run unattended (start as soon as shown,
// close when done). Server paths are relative to the server's file area and
// keep their '\' separators; local paths are local paths ('/').
//
//   TDownLoadFile dlg(owner, "DOCS\\" + serverName, LocalPath("DOC\\" + name), "", true, true);
//   if (dlg.ShowModal() == mrOk) ...open the file...
//
// A local file name that comes from the server is joined to its folder with
// LocalFileInFolder, which refuses a name that would leave the folder.
//
// The administrator's upload (the password field shown) checks the upload
// password of the setting "UploadPassword" in "CONFIG\UpLoad.cfg"; the
// installation ships that file with its default. The password's text is
// never logged. Without a setting no password opens the start button.

#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <string>

#include "ui/forms/Myedits.h"
#include "ui/forms/UMyLanForm.h"

class QFrame;
class QProgressBar;

// The settings file of the upload password, relative to the working folder.
inline constexpr const char* kUpLoadSettingsFile = "CONFIG\\UpLoad.cfg";
// Its key.
inline constexpr const char* kUpLoadPasswordKey = "UploadPassword";

// The upload password of the workstation's settings (the working folder's
// CONFIG\UpLoad.cfg); where that file or its key is missing, the one the
// installation put beside the program (ShippedSettingsFolder); empty when
// neither holds it.
std::string UploadPassword();

// The folder of the settings files an installation puts beside the program:
// "CONFIG" in the program's own folder unless set (tests set it).
std::string& ShippedSettingsFolder();

// Joins Folder (a local folder) and FileName (a bare file name, as a server
// reply gives it) into Path. False, and Path empty, when the name is empty,
// holds a folder separator ('/' or '\'), is "." or "..", or holds a NUL
// character: such a name could leave its folder.
bool LocalFileInFolder(const std::string& Folder, const std::string& FileName, std::string& Path);

// True when a local path holds a ".." part (it could then lead out of the
// folder its caller meant). The download refuses such a path.
bool LocalPathLeavesFolder(const std::string& Path);

// ---------------------------------------------------------------------------
// The frame both dialogs share

class TUpDownLoadBase : public TMyLanForm {
  Q_OBJECT
 public:
  QFrame* Panel1;
  TMyLabel* LFn;              // bold; the caller's message until a run starts
  TMyLabel* LStatus;          // the status line
  QProgressBar* ProgressBar1;
  TMyBitBtn* BtnStart;        // level 0
  TMyBitBtn* BtnStop;         // "Avbryt" / "Cancel", level 0
  TMyBitBtn* BtnClose;        // "Lukk" / "Close", level 0, below the panel
  QTimer* Timer1;             // 150 ms, off until shown

  const std::string& ServerPath() const { return serverPath_; }
  const std::string& LocalFile() const { return localFile_; }
  bool AutoStart() const { return autoStart_; }
  // True when the last run moved the whole file.
  bool Done() const { return done_; }
  bool Stopped() const { return stop_; }
  // True while a transfer runs.
  bool Running() const { return running_; }

  // Sets the stop flag; the run ends after the current block.
  void BtnStopClick();
  // Runs the transfer, stores its outcome as the done flag and, when the
  // dialog is to close after a run, closes it.
  void BtnStartClick();
  virtual void BtnCloseClick() = 0;

  // The first tick: repaint and, with auto start, start.
  void Timer1Timer();

  void FormShow() override;
  // Closing while a transfer runs stops it first: the close waits for the
  // end of the current block.
  void FormClose(TCloseAction& Action) override;

 protected:
  TUpDownLoadBase(QWidget* Owner, const std::string& ServerPath, const std::string& LocalFile,
                  const std::string& MessageText, bool AutoStart);

  // The transfer; true when the whole file went.
  virtual bool Transfer() = 0;
  // Whether the dialog closes itself after a run.
  virtual bool CloseAfterRun() const = 0;
  // The modal result of closing now.
  virtual std::int32_t CloseResult() const = 0;

  void done(int Result) override;

  // Shows an error box owned by the dialog (triple-language text).
  void ErrorBox(const std::string& Text);
  // Lets the user interface process its events; false when the dialog was
  // freed meanwhile.
  bool ProcessPending();

  std::string serverPath_;
  std::string localFile_;
  bool autoStart_ = false;
  bool stop_ = false;
  bool done_ = false;
  bool running_ = false;
  bool closeRequested_ = false;
  // Progress bar values are the byte or block count divided by this, so
  // that a large file fits the bar's range.
  std::int64_t progressDivisor_ = 1;
  void SetProgressRange(std::int64_t Max);
  void SetProgress(std::int64_t Value);
};

// ---------------------------------------------------------------------------
// TUpLoadFile

class TUpLoadFile : public TUpDownLoadBase {
  Q_OBJECT
 public:
  // Caption "Last opp " / "Upload " followed by the local file's folder;
  // LFn shows MessageText; the password field only with ShowPassword.
  TUpLoadFile(QWidget* Owner, const std::string& ServerPath, const std::string& LocalFile,
              const std::string& MessageText, bool ShowPassword, bool AutoStart);

  TMyLabel* LPassword;  // "Admin passord" / "Admin password"
  TMyEdit* EPassWord;   // masked

  bool PasswordShown() const { return showPassword_; }

  // Sends the file; true when every byte went.
  bool UploadFile();
  void BtnCloseClick() override;

  void FormShow() override;

 protected:
  bool Transfer() override { return UploadFile(); }
  bool CloseAfterRun() const override { return autoStart_; }
  std::int32_t CloseResult() const override { return done_ ? mrOk : mrCancel; }

 private:
  void PasswordChanged();
  bool showPassword_ = false;
  std::string password_;  // the upload password of the settings
};

// ---------------------------------------------------------------------------
// TDownLoadFile

class TDownLoadFile : public TUpDownLoadBase {
  Q_OBJECT
 public:
  // Caption "Last ned " / "Download " followed by the server path; LFn
  // shows MessageText. CloseWhenDone also suppresses the error box when the
  // server lacks the file.
  TDownLoadFile(QWidget* Owner, const std::string& ServerPath, const std::string& LocalFile,
                const std::string& MessageText, bool AutoStart, bool CloseWhenDone);

  bool CloseWhenDone() const { return closeWhenDone_; }
  // True when the server reported no such file in the last run.
  bool Missing() const { return missing_; }

  // Fetches the file; true when the whole file arrived. The blocks go into
  // a new file beside the local file, which takes its place only when
  // every block arrived: after a failed or stopped run the earlier copy of
  // the local file is as it was, and the new file is gone.
  bool DownloadFile();
  // mrIgnore when the server lacks the file, else mrOk when done or
  // mrCancel; closes the form.
  void BtnCloseClick() override;

 protected:
  bool Transfer() override { return DownloadFile(); }
  bool CloseAfterRun() const override { return closeWhenDone_; }
  std::int32_t CloseResult() const override {
    return missing_ ? mrIgnore : (done_ ? mrOk : mrCancel);
  }

 private:
  bool closeWhenDone_ = false;
  bool missing_ = false;
};
