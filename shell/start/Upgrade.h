#pragma once
// Upgrade of the client from its server, and downloads of shared files that
// are fetched when the server's copy is newer (logos, help files, the
// background picture).
//
// A download runs in the dialog TUpgradeFile through the link's upgrade-file
// requests (62 and 63) in blocks of 32 KB. It goes to a temporary file beside
// the local file, is checked against the size the server announced, and only
// then replaces the local file: a failed or stopped download leaves the
// previous file as it was.
//
// The new program and the restart program are signed: each is run only when
// a detached Ed25519 signature, downloaded beside it from the server (the
// file's name + ".sig", the 64 raw signature bytes), verifies against the
// upgrade public key of the installation settings ("UpgradePublicKey" in
// CONFIG\Installation.cfg, PEM text or its base64 body). Otherwise the user
// is told and the running program stays.
//
// The main form (TMyMainForm) offers these operations under the same names
// and calls the functions below:
//   * RunUpgrade: when the login is refused with "NEWVER";
//   * DownloadIfNewer: for the help files and logos after the login, and for
//     the background picture in the first login's last steps;
//   * UploadUpgradeFile: from the administration menu's upload of an upgrade
//     file.

#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/forms/UMyLanForm.h"

class QLabel;
class QProgressBar;
class QWidget;
class TMyBitBtn;
class TLink;
class TUpLoadFile;

// Size of one block of an upgrade download.
inline constexpr std::int32_t kUpgradeBlockSize = 32768;

// Key of the upgrade public key in the installation settings file.
inline constexpr const char* kUpgradePublicKeyKey = "UpgradePublicKey";
// What is added to a file's name to name its detached signature.
inline constexpr const char* kSignatureSuffix = ".sig";
// The restart program on the server and in the working folder.
inline constexpr const char* kRestartProgramName = "Restart.exe";
// The new program, downloaded into the running program's folder.
inline constexpr const char* kNewProgramName = "Client.exe";

// ---------------------------------------------------------------------------
// Signatures

// The upgrade public key (PEM text) of the installation settings; empty when
// the installation has none. Read from the file at every call.
std::string UpgradePublicKeyPem();
// True when Signature is a valid Ed25519 signature of the whole file at
// LocalFile (a local path) under the public key PublicKeyPem (PEM text, or
// just its base64 body). False for a missing file, a malformed key or
// signature, or a signature that does not verify.
bool VerifyFileSignature(const std::string& LocalFile, const std::string& Signature,
                         const std::string& PublicKeyPem);

// ---------------------------------------------------------------------------
// The download dialog

class TUpgradeFile : public TMyLanForm {
  Q_OBJECT
 public:
  // Title: the dialog's file label before the download; ServerName: the file
  // on the server (named without folder); LocalName: the local file (a path
  // in the system's form relative to the working folder, or a local path).
  TUpgradeFile(QWidget* Owner, const std::string& Title, const std::string& ServerName,
               const std::string& LocalName);
  ~TUpgradeFile() override;

  // When set, the download is accepted only when the signature of the server
  // file (ServerName + ".sig") verifies; the signature is then kept beside
  // the local file under its name + ".sig". Off at creation.
  bool RequireSignature = false;
  // When set, the download starts as soon as the dialog is shown (off at
  // creation: the download starts when the user presses "Start download").
  bool AutoStart = false;

  // The download itself (the start button's action). True when the local
  // file now holds the complete, checked server file.
  bool Download();
  // The result of the last download.
  bool Downloaded() const { return downloaded_; }
  // Asks a running download to stop after the block it is on.
  void Stop() { stop_ = true; }

  const std::string& ServerName() const { return serverName_; }
  const std::string& LocalName() const { return localName_; }

  TMyLabel* LFn = nullptr;
  TMyLabel* LStatus = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  TMyBitBtn* BtnStart = nullptr;
  TMyBitBtn* BtnStop = nullptr;
  TMyBitBtn* BtnClose = nullptr;

  // Called after every block written (tests press Stop from it); Block is
  // the number of blocks written so far.
  std::function<void(TUpgradeFile* Sender, std::int32_t Block)> OnBlock;

 protected:
  void FormShow() override;

 private:
  void StartClick();
  void CloseClick();
  bool Fail(const std::string& Message, const std::string& TempFile);

  std::string serverName_;
  std::string localName_;
  bool stop_ = false;
  bool downloaded_ = false;
  bool running_ = false;
};

// ---------------------------------------------------------------------------
// Operations of the main form

// True when the server has Name (ServerHasFile) and its date differs from
// the local file's (LocalName, or Name when LocalName is blank; a missing
// local file has date 0) by more than one minute in either direction.
bool ServerFileIsNewer(const std::string& Name, bool& ServerHasFile, const std::string& LocalName);

// Downloads Name from the server into the working folder when the server's
// copy differs in date from the local file, in the download dialog with the
// title Name + " - " + Title; then renames it to NewName when that is not
// blank and differs. True when downloaded. With RequireSignature the download
// is accepted only with a valid signature (see TUpgradeFile).
bool DownloadIfNewer(QWidget* Owner, const std::string& Name, const std::string& NewName,
                     bool& ServerHasFile, const std::string& Title, bool RequireSignature = false);

// The upgrade after a "NEWVER" refusal: downloads the restart program and the
// new program, checks both signatures, tells the user, starts the restart
// program and ends the program (UiBridge().EndProgram). True when the restart
// program was started (the caller returns at once). False when the download
// was not completed or a check failed (the user has been told; the login
// loop goes on).
bool RunUpgrade(QWidget* Owner);

// The administrator's upload of an upgrade file: a file chosen with a file
// dialog goes to "UPGRADE\" + its name on the server through the archive's
// upload window (not modal, password field shown); when the file's signature
// (its name + ".sig") lies beside it, it follows the file to the server once
// the file is uploaded. Tests may give the file instead of the dialog's
// choice. Returns the upload window, or none when no file was chosen.
TUpLoadFile* UploadUpgradeFile(QWidget* Owner, const std::string& ChosenFile = std::string());

// ---------------------------------------------------------------------------
// The last step of an upgrade, replaceable by tests

// Starts the restart program (a local path) with its two parameters; true
// when it was started. The default makes the file executable and starts it
// detached with the parameters as its argument list.
using TUpgradeStarter =
    std::function<bool(const std::string& RestartProgram, const std::vector<std::string>& Params)>;
// Sets the starter (an empty function restores the default).
void SetUpgradeStarter(TUpgradeStarter Starter);

// The two restart-program parameters: the full path of the running program
// and the full path of the new program in the same folder, each with every
// blank replaced by '¦'.
std::vector<std::string> RestartParameters(const std::string& ProgramPath,
                                           const std::string& NewProgramPath);

// The running program's full path (the test program's in tests); tests may
// set another.
std::string RunningProgramPath();
void SetRunningProgramPath(const std::string& Path);
