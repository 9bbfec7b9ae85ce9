#pragma once
// TBestillingEDIMainForm: the EDI file exchange. It downloads the buyers'
// order files from a partner's exchange server into "EDI\IN" and hands each
// to its caller, and uploads what waits in "EDI\OUT\" + the profile's name
// (order responses, despatch advice, invoices) into the partner's folders,
// sorted by content. Four endpoint profiles, kept in the server's
// "EDI_Order.cfg", reach the partner by FTP (explicit TLS) or through the
// file service of a server of this system's kind.
//
// Opened editable from the system settings (profiles read from and saved to
// the server), or fixed by a caller that fills profile 1 itself (the COOP
// exchange of a sub-packer login, TdBEDI::SetupCoopProfile).
//
// Security: a remote file name is taken only when it is a plain name (no
// "/", "\", "..", drive or control character); a refused name is logged and
// the run ends failed, naming it. A server file is moved or deleted only
// when the caller's handler answered that it handled it; the others stay
// and the run ends failed, naming them. Passwords are shown masked and are
// never logged.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orders/edi/EdiExchangeProfile.h"
#include "ui/forms/UMyLanForm.h"

class QPlainTextEdit;
class QTabWidget;
class QWidget;
class TMyBitBtn;
class TMyCheck;
class TMyEdit;
class TMyLabel;
class TMyRadio;
class TEdiConnection;

// The settings frame of one profile.
class TBestillingEDIFTPFrame : public QWidget {
  Q_OBJECT
 public:
  explicit TBestillingEDIFTPFrame(QWidget* Parent, int ProfileNo);

  TMyEdit* EName;
  TMyEdit* EServer;
  TMyEdit* EUser;
  TMyEdit* EPassword;
  TMyCheck* CPassive;
  TMyEdit* EDirDownload;
  TMyEdit* EFileMask;
  TMyEdit* EDirOrdreBekreftelse;
  TMyEdit* EDirPakkseddel;
  TMyEdit* EDirFaktura;
  TMyEdit* EDirUpLoadTmp;
  TMyCheck* CUseInternalFTP;
  TMyEdit* EPort;
  TMyEdit* EHomeDir;
  TMyBitBtn* BtnSave;

  void FromProfile(const TEdiProfile& Profile);
  // The frame's fields into Profile (the upload folders normalised).
  void ToProfile(TEdiProfile& Profile) const;
  // The COOP exchange server's address for the preset (set by the form).
  std::string CoopServer;

 private:
  // The user ticked or cleared "Bruk intern FTP".
  void CUseInternalFTPClick(bool Checked);
  void EnableForInternal(bool Internal);
};

class TBestillingEDIMainForm : public TMyOverlappedForm {
  Q_OBJECT
 public:
  // Run states.
  enum : std::int32_t { Idle = 0, Done = 1, Failed = 2, Uploading = 3, Downloading = 4 };

  // Editable mode (profiles from and to the server's "EDI_Order.cfg").
  explicit TBestillingEDIMainForm(QWidget* Owner);
  // Fixed mode: the caller fills profile 1 before anything else.
  static TBestillingEDIMainForm* CreateFixed(QWidget* Owner);
  ~TBestillingEDIMainForm() override;

  // The profiles (1-4); a caller may fill one before the form is prepared.
  TEdiProfile& Profile(int No);
  // Prepares the form, then sets the profile's home directory (leading and
  // trailing backslashes removed); the previous value.
  std::string SetHomeDirectory(int ProfileNo, const std::string& Directory);
  // The server root of the file service (trailing backslashes removed); the
  // previous one.
  std::string SetServerRoot(const std::string& Folder);
  const std::string& ServerRoot() const { return serverRoot_; }
  void SelectProfile(int ProfileNo);
  // Connects with the checked profile and disconnects; true when it worked.
  bool TestConnection(int ProfileNo);
  // Writes Text byte for byte as FileName into the current profile's out
  // folder; true when written.
  bool SaveToOutFolder(const std::string& Text, const std::string& FileName);
  // Shows the upload page, refreshes the list and runs the upload; true
  // when the run is done (state 1).
  bool UploadNow();

  std::int32_t RunState() const { return runState_; }
  const std::string& LastError() const { return lastError_; }
  int CurrentProfile() const { return current_; }
  bool Fixed() const { return fixed_; }

  // Called once per downloaded file with its full local path; Handled says
  // whether the caller took the file (only then is it moved or deleted on
  // the server).
  std::function<void(TBestillingEDIMainForm* Sender, const std::string& LocalFile, bool& Handled)>
      OnFileDownloaded;

  // The local out folder of the current profile ("EDI\OUT\" + its name).
  std::string OutFolder() const;

  // Controls.
  QTabWidget* Pages;           // Hovedside, Setup1 ... Setup4
  QTabWidget* RunPages;        // download and upload pages
  TMyRadio* Radio[4];
  TMyLabel* LFileName;
  QPlainTextEdit* MemoDownload;
  QPlainTextEdit* MemoFiles;
  QPlainTextEdit* MemoUpload;
  TMyBitBtn* BtnStart;
  TMyBitBtn* BtnUpload;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnClose;
  TBestillingEDIFTPFrame* Frame[4];

  // The handlers of the buttons (also called by the public operations).
  void BtnStartClick();
  void BtnUploadClick();
  void BtnUpdateClick();
  void BtnSaveCfgClick();

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  TBestillingEDIMainForm(QWidget* Owner, bool Fixed);
  void Prepare();
  void SetupRadios();
  void CaptionPages();
  void TakeFrames();
  void RefreshUploadList();
  void Log(const std::string& Text);
  bool Connect();
  void Disconnect();
  std::string Path(const std::string& Folder, const std::string& FileName) const;
  bool FileExistsOnServer(const std::string& Path);
  std::string LocalIn() const;

  bool fixed_;
  bool prepared_ = false;
  int current_ = 1;
  std::int32_t runState_ = Idle;
  std::string lastError_;
  std::string serverRoot_;
  TEdiProfiles profiles_;
  // Which profiles used the file service when the frames were last taken.
  bool usedInternal_[4] = {false, false, false, false};
  std::unique_ptr<TEdiConnection> connection_;
};
