// The upload and download dialogs of whole server files.

#include "archive/UpDownLoad.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"
#include "ui/forms/Felles1.h"

namespace {

// Lets a file handle close itself on every way out of a function, which the upload needs with its
// many early returns.
struct TFileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using TFilePtr = std::unique_ptr<std::FILE, TFileCloser>;

// The part after the last '\' (or '/') of a path.
std::string NameOfPath(const std::string& path) {
  // Both separators count because server paths use '\' and local ones '/': "DOCS\a.pdf" and
  // "DOC/a.pdf" both give "a.pdf". A path that ends in a separator gives an empty name.
  const std::size_t at = path.find_last_of("\\/");
  return at == std::string::npos ? path : path.substr(at + 1);
}

// The folder of a local path, with its closing '/'.
std::string FolderOfPath(const std::string& path) {
  // A bare file name gives an empty folder, which the download takes as a sign that there is no
  // folder to create.
  const std::size_t at = path.find_last_of('/');
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The file a download writes into: a new file beside its target, which
// takes the target's place only when the whole file has arrived. Until
// then the earlier copy of the target stays as it was; a run that fails or
// is stopped (or a dialog freed in the middle of one) removes the new file
// again when this object goes.
class TDownloadTarget {
 public:
  // Only stores the name. Nothing exists on disk until Open, so an object dropped before that
  // leaves no trace.
  explicit TDownloadTarget(std::string Target) : target_(std::move(Target)) {}
  // After a successful Commit this does nothing, since both the handle and the temporary name have
  // been cleared by then.
  ~TDownloadTarget() { Discard(); }
  // A copy would own the same handle and the same temporary name, and both objects would close and
  // remove them.
  TDownloadTarget(const TDownloadTarget&) = delete;
  TDownloadTarget& operator=(const TDownloadTarget&) = delete;

  // Creates the new file beside the target (never over an existing file,
  // nor through a link); false when it cannot be created.
  bool Open() {
    // Shared by all objects of the process, so two downloads of the same target get different
    // names. Process 4711 would start with "a.pdf.~4711-1.part"; if that name is taken, the next
    // number is tried, up to 100 times in one call.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
      const std::string name = target_ + ".~" + std::to_string(::getpid()) + "-" +
                               std::to_string(++counter) + ".part";
      // O_EXCL makes the creation fail with EEXIST rather than reuse an existing file. The new
      // file lies in the target's own folder, so that the rename in Commit stays within one file
      // system.
      const int fd =
          ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        return false;
      }
      // A file replaced keeps its permissions (writable for its owner, as
      // the read-only attribute of the earlier copy is cleared).
      struct stat st{};
      // The mode can only be copied from a regular file that already exists; a first download
      // keeps the mode given at creation, 0666 less the process's umask. An earlier copy with mode
      // 0444 gives 0644 here.
      if (::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(fd, (st.st_mode & 07777) | S_IWUSR);
      file_ = ::fdopen(fd, "wb");
      // The stream would have taken over the descriptor. Without a stream nothing owns it, and
      // temp_ is not set yet, so Discard would not remove the file: both are undone by hand.
      if (!file_) {
        ::close(fd);
        ::unlink(name.c_str());
        return false;
      }
      // Set only once the stream exists; from here on Discard is responsible for removing the
      // file.
      temp_ = name;
    }
    return file_ != nullptr;
  }

  std::FILE* File() const { return file_; }

  // Writes the file out to the disk and puts it in the target's place;
  // false when that fails (the new file is then removed and the earlier
  // copy kept).
  bool Commit(double FileDate) {
    if (!file_) return false;
    // fflush hands the stream's buffer to the system and fsync brings it to the disk. Both come
    // before the rename, so that the target's name never moves to contents that failed to be
    // written.
    const bool flushed = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    const bool closed = std::fclose(file_) == 0;
    // fclose ends the stream even when it reports an error, so the pointer must be cleared before
    // Discard could close it a second time.
    file_ = nullptr;
    if (!flushed || !closed) {
      Discard();
      return false;
    }
    // Done after the close, because a later write would change the time again, and before the
    // rename, so that the target appears with its date already set.
    SetFileDate(temp_, FileDate);
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
      Discard();
      return false;
    }
    // The temporary name no longer exists after the rename; clearing it keeps the destructor from
    // trying to remove it.
    temp_.clear();
    return true;
  }

  // Closes and removes the new file; the target is not touched.
  void Discard() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
  }

 private:
  std::string target_;
  std::string temp_;
  std::FILE* file_ = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------
// Settings and paths

std::string& ShippedSettingsFolder() {
  // Returned by reference so that a caller can assign to it. While it is empty, UploadPassword
  // falls back to the CONFIG folder beside the program.
  static std::string folder;
  return folder;
}

std::string UploadPassword() {
  std::string password;
  if (TIniFile(kUpLoadSettingsFile).ReadValue(kUpLoadPasswordKey, password)) return password;
  std::string shipped = ShippedSettingsFolder();
  if (shipped.empty()) shipped = QCoreApplication::applicationDirPath().toStdString() + "/CONFIG";
  TIniFile(shipped + "/UpLoad.cfg").ReadValue(kUpLoadPasswordKey, password);
  return password;
}

bool LocalFileInFolder(const std::string& Folder, const std::string& FileName, std::string& Path) {
  Path.clear();
  // The set of forbidden characters is built with its length of 3, because the NUL in it would
  // otherwise end the literal early. Path was cleared first, so a refusal leaves it empty.
  if (FileName.empty() || FileName == "." || FileName == ".." ||
      FileName.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
    return false;
  Path = Folder;
  // Adds a separator only when one is needed: "DOC" and "DOC/" both give "DOC/a.pdf". An empty
  // folder gives the bare name, not a path from the root.
  if (!Path.empty() && Path.back() != '/') Path += '/';
  Path += FileName;
  return true;
}

bool LocalPathLeavesFolder(const std::string& Path) {
  // Goes through the path part by part. "DOC/../a" is caught at its second part, while "DOC/a..b"
  // passes because ".." must be the whole part. An embedded NUL is refused too, since the system
  // calls would see the path cut off there.
  std::size_t start = 0;
  while (start <= Path.size()) {
    std::size_t end = Path.find('/', start);
    if (end == std::string::npos) end = Path.size();
    if (Path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return Path.find('\0') != std::string::npos;
}

// ---------------------------------------------------------------------------
// TUpDownLoadBase

TUpDownLoadBase::TUpDownLoadBase(QWidget* Owner, const std::string& ServerPath,
                                 const std::string& LocalFile, const std::string& MessageText,
                                 bool AutoStart)
    : TMyLanForm(Owner), serverPath_(ServerPath), localFile_(LocalFile), autoStart_(AutoStart) {
  setMinimumWidth(440);

  // The widgets are created here without a layout; each derived constructor arranges them, as the
  // upload puts a password row among them.
  Panel1 = new QFrame(this);
  Panel1->setFrameShape(QFrame::StyledPanel);
  Panel1->setObjectName("Panel1");

  LFn = new TMyLabel(Panel1);
  LFn->setObjectName("LFn");
  QFont bold = LFn->font();
  bold.setBold(true);
  LFn->setFont(bold);
  LFn->setWordWrap(true);
  LFn->setText(Q(MessageText));

  LStatus = new TMyLabel(Panel1);
  LStatus->setObjectName("LStatus");
  LStatus->setWordWrap(true);

  ProgressBar1 = new QProgressBar(Panel1);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);

  BtnStart = new TMyBitBtn(Panel1);
  BtnStart->setObjectName("BtnStart");
  BtnStart->SetUserLevel(0);
  BtnStop = new TMyBitBtn("Avbryt", "Cancel", "", Panel1);
  BtnStop->setObjectName("BtnStop");
  BtnStop->SetUserLevel(0);
  BtnClose = new TMyBitBtn("Lukk", "Close", "", this);
  BtnClose->setObjectName("BtnClose");
  BtnClose->SetUserLevel(0);

  Timer1 = new QTimer(this);
  Timer1->setInterval(150);
  // The timer would repeat, but Timer1Timer stops it on its first tick, so each showing of the
  // form gives one tick.
  Timer1->setSingleShot(false);

  connect(BtnStart, &QPushButton::clicked, this, [this] { BtnStartClick(); });
  connect(BtnStop, &QPushButton::clicked, this, [this] { BtnStopClick(); });
  connect(BtnClose, &QPushButton::clicked, this, [this] { BtnCloseClick(); });
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void TUpDownLoadBase::FormShow() {
  TMyLanForm::FormShow();
  BtnStop->setEnabled(running_);
  Timer1->start();
}

void TUpDownLoadBase::Timer1Timer() {
  // Stopped before anything else: BtnStartClick returns only when the transfer has ended, and
  // events are processed meanwhile, so further ticks would arrive in the middle of it.
  Timer1->stop();
  repaint();
  if (autoStart_ && !running_) BtnStartClick();
}

// Nothing is interrupted here. The click is delivered while ProcessPending runs between two
// blocks, and the transfer loop looks at the flag right after that.
void TUpDownLoadBase::BtnStopClick() { stop_ = true; }

// The whole transfer runs inside this call, on the caller's thread. running_ is set before
// Transfer, so that a second click or tick arriving through ProcessPending returns at once, and so
// that a close is postponed.
void TUpDownLoadBase::BtnStartClick() {
  if (running_) return;
  QPointer<TUpDownLoadBase> self(this);
  running_ = true;
  done_ = false;
  const bool ok = Transfer();
  // The QPointer is null once the dialog is destroyed. No member may be touched then, not even to
  // clear running_.
  if (!self) return;  // the dialog was freed while the run waited for events
  running_ = false;
  done_ = ok;
  BtnStop->setEnabled(false);
  // A close asked for during the run is carried out now, whatever the outcome. CloseAfterRun
  // likewise doesn't look at the outcome, so an unattended dialog also closes after a failure, and
  // CloseResult tells the caller which it was.
  if (closeRequested_ || CloseAfterRun()) {
    closeRequested_ = false;
    BtnCloseClick();
  }
}

void TUpDownLoadBase::FormClose(TCloseAction& Action) {
  if (running_) {
    // The run must not outlive the dialog: stop it, and close when it has
    // ended after the current block.
    stop_ = true;
    closeRequested_ = true;
    Action = TCloseAction::None;
    return;
  }
  if (ShownModally()) SetModalResult(CloseResult());
  TMyLanForm::FormClose(Action);
}

// The same postponement as in FormClose, for a dialog ended through its result. The result passed
// in is dropped and CloseResult decides, so accepting the dialog after a failed run can't report
// mrOk.
void TUpDownLoadBase::done(int Result) {
  if (running_) {
    stop_ = true;
    closeRequested_ = true;
    return;
  }
  (void)Result;
  TMyLanForm::done(CloseResult());
}

void TUpDownLoadBase::ErrorBox(const std::string& Text) {
  LanMessageDlg(this, Text, TMsgDlgType::Error, mbOK);
}

// Processing events is what lets the stop button and the progress bar work during a run, but it
// can also destroy this object. After false the caller must return without using any member.
bool TUpDownLoadBase::ProcessPending() {
  QPointer<TUpDownLoadBase> self(this);
  QApplication::processEvents();
  return !self.isNull();
}

// Brings a 64-bit count into the bar's int range. 5,368,709,120 bytes exceed INT_MAX, so the
// divisor becomes 1024 and the range ends at 5,242,880; smaller counts keep the divisor 1.
void TUpDownLoadBase::SetProgressRange(std::int64_t Max) {
  progressDivisor_ = 1;
  while (Max / progressDivisor_ > INT_MAX) progressDivisor_ *= 1024;
  ProgressBar1->setRange(0, static_cast<int>(Max / progressDivisor_));
  ProgressBar1->setValue(0);
}

// Uses the divisor of the last SetProgressRange, so that call has to come first and both must
// count in the same unit: bytes for the upload, blocks for the download.
void TUpDownLoadBase::SetProgress(std::int64_t Value) {
  ProgressBar1->setValue(static_cast<int>(Value / progressDivisor_));
}

// ---------------------------------------------------------------------------
// TUpLoadFile

TUpLoadFile::TUpLoadFile(QWidget* Owner, const std::string& ServerPath,
                         const std::string& LocalFile, const std::string& MessageText,
                         bool ShowPassword, bool AutoStart)
    : TUpDownLoadBase(Owner, ServerPath, LocalFile, MessageText, AutoStart),
      showPassword_(ShowPassword) {
  setObjectName("UpLoadFile");
  const std::string folder = FolderOfPath(LocalFile);
  SetLanCaptions("Last opp " + folder, "Upload " + folder, "");
  BtnStart->SetCaptions("Start opplasting", "Start upload", "");
  BtnStart->SetLan(CurrentLan);

  LPassword = new TMyLabel("Admin passord", "Admin password", "", Panel1);
  LPassword->setObjectName("LPassword");
  EPassWord = new TMyEdit(Panel1);
  EPassWord->setObjectName("EPassWord");
  EPassWord->setEchoMode(QLineEdit::Password);
  EPassWord->SetHints("Du må skrive inn administrator passord for å bruke denne funksjonen",
                      "You have to type in the administrator password to use this function", "");
  EPassWord->SetLan(CurrentLan);
  LPassword->setVisible(ShowPassword);
  EPassWord->setVisible(ShowPassword);
  // The setting is read once, when the dialog is built; a change to the file while the dialog is
  // open has no effect on it.
  if (ShowPassword) password_ = UploadPassword();
  connect(EPassWord, &QLineEdit::textChanged, this, [this] { PasswordChanged(); });

  auto* panel = new QVBoxLayout(Panel1);
  panel->addWidget(LFn);
  panel->addWidget(LStatus);
  panel->addWidget(ProgressBar1);
  auto* passwordRow = new QHBoxLayout;
  passwordRow->addWidget(LPassword);
  passwordRow->addWidget(EPassWord, 1);
  panel->addLayout(passwordRow);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BtnStart);
  buttons->addWidget(BtnStop);
  buttons->addStretch(1);
  panel->addLayout(buttons);
  auto* main = new QVBoxLayout(this);
  main->addWidget(Panel1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(BtnClose);
  main->addLayout(bottom);
}

void TUpLoadFile::FormShow() {
  TUpDownLoadBase::FormShow();
  // With the password field the start button waits for the password.
  if (showPassword_) PasswordChanged();
}

void TUpLoadFile::PasswordChanged() {
  // Does nothing during a run, so typing in the field can't enable the start button while blocks
  // are being sent.
  if (!showPassword_ || running_) return;
  // Compared exactly (case and blanks count); no password setting, no start.
  BtnStart->setEnabled(!password_.empty() && EPassWord->text().toStdString() == password_);
}

// Reads the file block by block and sends each block before reading the next, so only one block is
// held in memory. Between blocks it processes events and checks the stop flag.
bool TUpLoadFile::UploadFile() {
  stop_ = false;
  BtnStop->setEnabled(true);
  LFn->setText(Q(NameOfPath(serverPath_)));
  LStatus->setText(Q(LanText("¦Laster opp¦Uploading")));
  BtnStart->setEnabled(false);

  TFilePtr file(std::fopen(localFile_.c_str(), "rb"));
  if (!file) {
    ErrorBox("¦Kan ikke åpne filen ¦Cannot open the file ¦¦" + localFile_);
    BtnStart->setEnabled(true);
    return false;
  }
  // The size is taken once and decides how much is sent; bytes added to the file during the run
  // are not included.
  const std::int64_t size = FileByteSize(localFile_);
  const double modified = FileModifiedTime(localFile_);
  if (size < 0 || modified == 0) {
    ErrorBox("Error reading file: File modified " + std::to_string(modified) + " for " +
             localFile_);
    return false;
  }
  SetProgressRange(size);
  // Serves only the error texts; the loop ends on the bytes sent. 100,000 bytes give 4: three
  // whole blocks of 32,768 and a last one of 1,696.
  const std::int64_t blocks = size / kTransferBlockSize + 1;

  std::vector<char> buffer(static_cast<std::size_t>(kTransferBlockSize));
  std::int64_t sent = 0;
  std::int32_t blockNo = 0;
  while (sent < size) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::int64_t>(kTransferBlockSize, size - sent));
    const std::size_t got = std::fread(buffer.data(), 1, want, file.get());
    // A file that shrank under the run: no empty block goes to the server
    // (block 0 empty would leave an empty file there).
    if (got == 0) {
      ErrorBox("¦Feil ved opplasting, blokk nr¦Error UpLoading block no¦¦ " +
               std::to_string(blockNo) + " ¦av¦of¦¦ " + std::to_string(blocks));
      return false;
    }
    const std::int32_t result = dBLink ? dBLink->UploadBlock(serverPath_, blockNo, modified,
                                                             buffer.data(),
                                                             static_cast<std::int32_t>(got))
                                       : 0;
    // Negative results are handled first because they carry a reason that AccessDeniedText can put
    // into words. A missing link yields 0 and is caught by the next check.
    if (result < 0) {
      ErrorBox(AccessDeniedText(result, serverPath_));
      return false;
    }
    // A zero result is the server's acceptance, unless the link was lost
    // in the exchange.
    if (!dBLink || (result == 0 && dBLink->LinkLostFlag)) {
      ErrorBox("¦Feil ved opplasting, blokk nr¦Error UpLoading block no¦¦ " +
               std::to_string(blockNo) + " ¦av¦of¦¦ " + std::to_string(blocks));
      return false;
    }
    sent += static_cast<std::int64_t>(got);
    SetProgress(sent);
    // The dialog may be gone here, so only local variables are left to clean up, and the file
    // closes itself.
    if (!ProcessPending()) return false;
    if (stop_) {
      BtnStart->setEnabled(true);
      PasswordChanged();
      BtnStop->setEnabled(false);
      return false;
    }
    ++blockNo;
  }
  file.reset();
  LFn->setText(Q(LanText("¦Ferdig¦Done¦¦ ......")));
  BtnClose->setFocus();
  return true;
}

void TUpLoadFile::BtnCloseClick() { close(); }

// ---------------------------------------------------------------------------
// TDownLoadFile

TDownLoadFile::TDownLoadFile(QWidget* Owner, const std::string& ServerPath,
                             const std::string& LocalFile, const std::string& MessageText,
                             bool AutoStart, bool CloseWhenDone)
    : TUpDownLoadBase(Owner, ServerPath, LocalFile, MessageText, AutoStart),
      closeWhenDone_(CloseWhenDone) {
  setObjectName("DownLoadFile");
  SetLanCaptions("Last ned " + ServerPath, "Download " + ServerPath, "");
  BtnStart->SetCaptions("Start nedlasting", "Start downlaod", "");
  BtnStart->SetLan(CurrentLan);

  auto* panel = new QVBoxLayout(Panel1);
  panel->addWidget(LFn);
  panel->addWidget(LStatus);
  panel->addWidget(ProgressBar1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BtnStart);
  buttons->addWidget(BtnStop);
  buttons->addStretch(1);
  panel->addLayout(buttons);
  auto* main = new QVBoxLayout(this);
  main->addWidget(Panel1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(BtnClose);
  main->addLayout(bottom);
}

// Asks the server for size, block count and date, then fetches the blocks in order into a
// temporary file that Commit finally moves into place. Every return before Commit destroys that
// object, which removes the partial file.
bool TDownLoadFile::DownloadFile() {
  stop_ = false;
  // Reset for each run, since CloseResult would otherwise still answer mrIgnore because of an
  // earlier run.
  missing_ = false;
  BtnStop->setEnabled(true);
  LFn->setText(Q(NameOfPath(localFile_)));
  LStatus->setText(Q(LanText("¦Henter informasjon fra server¦Getting info from server")));

  // Checked before the server is asked and before any folder is created, so a refused path leaves
  // nothing behind.
  if (LocalPathLeavesFolder(localFile_)) {
    ErrorBox("¦Ugyldig filnavn: ¦Illegal file name: ¦¦" + localFile_);
    BtnStop->setEnabled(false);
    return false;
  }

  std::int64_t size = 0;
  std::int32_t blocks = 0;
  double date = 0;
  const std::int32_t result =
      dBLink ? dBLink->GetDownloadInfo(serverPath_, size, blocks, date) : 0;
  if (result < 0) {
    ErrorBox(AccessDeniedText(result, serverPath_));
    BtnStop->setEnabled(false);
    return false;
  }
  // Tested before the block count: with a lost link a count of 0 says nothing about the file, and
  // missing_ must stay false.
  if (!dBLink || dBLink->LinkLostFlag) {
    BtnStop->setEnabled(false);
    return false;
  }
  if (blocks <= 0) {
    missing_ = true;
    const std::string text =
        LanText("¦Server finner ikke filen ¦The server can not find¦¦ " + serverPath_);
    LFn->setText(Q(text));
    if (!closeWhenDone_) ErrorBox(text);
    BtnStop->setEnabled(false);
    return false;
  }
  LStatus->setText(Q(NameOfPath(serverPath_) + " " + ByteSizeText(size)));
  BtnStart->setEnabled(false);
  SetProgressRange(blocks);

  const std::string folder = FolderOfPath(localFile_);
  // The result of creating the folder is not looked at; if the folder is still missing, Open fails
  // and reports it.
  if (!folder.empty() && !IsDirectoryPath(folder)) CreateDirPath(folder);
  // The blocks go into a new file beside the local file, which replaces it
  // only when every block arrived: a failed or stopped download keeps the
  // earlier copy.
  TDownloadTarget file(localFile_);
  if (!file.Open()) {
    ErrorBox("¦Feil ved skriving til filen¦Error writing to file¦¦ " + localFile_);
    BtnStart->setEnabled(true);
    BtnStop->setEnabled(false);
    return false;
  }

  const auto blockError = [&](std::int32_t blockNo) {
    ErrorBox("¦Feil ved nedlasting, blokk nr¦Error downloading block no¦¦ " +
             std::to_string(blockNo) + " ¦av¦of¦¦ " + std::to_string(blocks));
  };
  std::vector<char> buffer(static_cast<std::size_t>(kTransferBlockSize));
  std::int64_t received = 0;
  for (std::int32_t blockNo = 0; blockNo < blocks; ++blockNo) {
    std::int32_t length = 0;
    const bool ok = dBLink && dBLink->DownloadBlock(serverPath_, blockNo, buffer.data(),
                                                    kTransferBlockSize, length, 1);
    // Every block but the last is whole: a short one would leave a hole in
    // the file.
    if (!ok || length <= 0 || length > kTransferBlockSize ||
        (blockNo < blocks - 1 && length != kTransferBlockSize)) {
      // For 70,000 bytes in three blocks, the lengths must be 32,768, 32,768 and 4,464. A shorter
      // first or second block ends the run here.
      blockError(blockNo);
      return false;
    }
    SetProgress(blockNo + 1);
    const std::size_t written =
        std::fwrite(buffer.data(), 1, static_cast<std::size_t>(length), file.File());
    // Catches only what the stream notices at once. Data still in its buffer can fail later, which
    // is why Commit checks the flush and the close as well.
    if (written < static_cast<std::size_t>(length)) {
      ErrorBox("¦Feil ved skriving til filen¦Error writing to file¦¦ " + localFile_);
      return false;
    }
    received += length;
    repaint();
    if (!ProcessPending()) return false;
    if (stop_) {
      BtnStart->setEnabled(true);
      BtnStop->setEnabled(false);
      return false;
    }
  }
  // The whole file is what the server announced.
  if (size > 0 && received != size) {
    // Each block passed its own check but the sum is wrong, so the last block, the only one whose
    // length may vary, is named. An announced size of 0 is not compared.
    blockError(blocks - 1);
    return false;
  }
  // Comes last, after the total was checked, because from this point the earlier copy is replaced.
  if (!file.Commit(date)) {
    ErrorBox("¦Feil ved skriving til filen¦Error writing to file¦¦ " + localFile_);
    return false;
  }
  LFn->setText(Q(LanText("¦Ferdig¦Done¦¦ ......")));
  return true;
}

void TDownLoadFile::BtnCloseClick() {
  // A modal dialog ends by its result, which tells the caller whether the file is there, missing
  // or not fetched; otherwise the form is simply closed.
  if (ShownModally()) {
    SetModalResult(CloseResult());
    return;
  }
  close();
}

#include "moc_UpDownLoad.cpp"
