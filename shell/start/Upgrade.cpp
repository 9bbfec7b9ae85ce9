/*
 * Fetches upgrade files from the server in blocks, checks them and hands over to a restart
 * program. TUpgradeFile::Download does the transfer: it writes a temporary file, checks its size
 * and, when asked, its signature, and then renames it over the local file. DownloadIfNewer puts a
 * date comparison in front of that dialog, and RunUpgrade chains the restart program, the new
 * program and the final start. The block loop processes events, so the dialog's buttons work
 * during a transfer and share the flags running_, stop_ and downloaded_ with the loop. Uploading
 * goes the other way, through the archive's upload window.
 */
#include "shell/start/Upgrade.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QProcess>
#include <QProgressBar>
#include <QVBoxLayout>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"
#include "archive/UpDownLoad.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"

namespace {

// Signatures are small; anything larger than one block is not one.
constexpr std::int64_t kMaxSignatureSize = kUpgradeBlockSize;

void UpgradeMessage(const std::string& Text, TMsgDlgType Type = TMsgDlgType::Error) {
  UiBridge().MessageDlg(Text, Type, mbOK);
}

// The name after the last '\' or '/'.
std::string NameWithoutFolder(const std::string& Name) {
  const std::size_t cut = Name.find_last_of("\\/");
  return cut == std::string::npos ? Name : Name.substr(cut + 1);
}

// Reads a whole small file from the server's upgrade files into Bytes. True
// when the server has it and it was read completely at the announced size.
bool ReadSmallUpgradeFile(const std::string& Name, std::string& Bytes) {
  Bytes.clear();
  if (!dBLink) return false;
  std::int64_t size = 0;
  std::int32_t blocks = 0;
  double date = 0;
  // A date of -1 means that the server lacks the file, even though the request itself succeeded.
  if (!dBLink->GetUpgradeFileInfo(Name, size, blocks, date) || date == -1) return false;
  if (size <= 0 || size > kMaxSignatureSize || blocks != 1) return false;
  std::vector<char> buffer(kUpgradeBlockSize);
  std::int32_t length = 0;
  if (!dBLink->ReadUpgradeBlock(Name, 0, buffer.data(), kUpgradeBlockSize, length)) return false;
  if (length != size) return false;
  Bytes.assign(buffer.data(), static_cast<std::size_t>(length));
  return true;
}

// The PEM text of a public key given as PEM text (on one line or several)
// or as its base64 body alone.
std::string NormalisedPem(const std::string& Text) {
  std::string body = Text;
  for (const char* marker : {"-----BEGIN PUBLIC KEY-----", "-----END PUBLIC KEY-----"}) {
    const std::size_t at = body.find(marker);
    if (at != std::string::npos) body.erase(at, std::string(marker).size());
  }
  // Everything outside the base64 alphabet is dropped, so line breaks and blanks in the settings
  // text do not matter. The markers have to go before this filter, since their letters would
  // otherwise count as key data.
  std::string b64;
  for (char c : body)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
        c == '/' || c == '=')
      b64 += c;
  if (b64.empty()) return {};
  std::string pem = "-----BEGIN PUBLIC KEY-----\n";
  // The body is cut again into PEM lines of 64 characters: 60 characters give one line, 100 give
  // one of 64 and one of 36.
  for (std::size_t i = 0; i < b64.size(); i += 64) pem += b64.substr(i, 64) + "\n";
  pem += "-----END PUBLIC KEY-----\n";
  return pem;
}

TUpgradeStarter& StarterSlot() {
  static TUpgradeStarter starter;
  return starter;
}

std::string& ProgramPathSlot() {
  static std::string path;
  return path;
}

// The default last step: the verified restart program is made executable and
// started on its own with the two parameters as its arguments.
bool DefaultStarter(const std::string& RestartProgram, const std::vector<std::string>& Params) {
  chmod(RestartProgram.c_str(), 0755);
  QStringList args;
  for (const std::string& p : Params) args << QString::fromStdString(p);
  const QFileInfo info(QString::fromStdString(RestartProgram));
  return QProcess::startDetached(info.absoluteFilePath(), args, info.absolutePath());
}

}  // namespace

// ---------------------------------------------------------------------------
// Signatures

std::string UpgradePublicKeyPem() {
  // Read line by line: a PEM text may run over several lines, and its base64
  // lines may hold '=', which a key=value reader would take for new keys.
  TConfigFile file(SettingsFolder + kInstallationSettingsFile, 'R');
  const std::string wanted = UpperText(kUpgradePublicKeyKey);
  for (std::size_t i = 0; i < file.Lines.size(); ++i) {
    const std::string& line = file.Lines[i];
    const std::size_t eq = line.find('=');
    // Only the text before the first '=' is compared, trimmed and without regard to case. A base64
    // line ending in '=' yields its own characters as the name and so does not match.
    if (eq == std::string::npos || UpperText(TrimText(line.substr(0, eq))) != wanted) continue;
    std::string value = line.substr(eq + 1);
    // Following lines are joined only when the value opens a PEM text that does not close on the
    // same line; the joining ends at the line with END or at the end of the file. A bare base64
    // body must therefore stand on the key's own line.
    if (value.find("BEGIN") != std::string::npos && value.find("END") == std::string::npos) {
      for (std::size_t j = i + 1; j < file.Lines.size(); ++j) {
        value += "\n" + file.Lines[j];
        if (file.Lines[j].find("END") != std::string::npos) break;
      }
    }
    return NormalisedPem(value);
  }
  return {};
}

bool VerifyFileSignature(const std::string& LocalFile, const std::string& Signature,
                         const std::string& PublicKeyPem) {
  const std::string pem = NormalisedPem(PublicKeyPem);
  if (pem.empty() || Signature.empty()) return false;
  std::string data;
  if (!LoadStrFromFile(LocalFile, data)) return false;

  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
  if (!bio) return false;
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
  if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) return false;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  // Ed25519 hashes internally, so no digest is named, and OpenSSL offers it only as a one-shot
  // call; that is why the whole file is loaded into memory.
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
    return false;
  // The result is 1 for a match, 0 for a mismatch and may be negative on other errors, so it is
  // compared with 1 rather than tested as true.
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(Signature.data()),
                          Signature.size(), reinterpret_cast<const unsigned char*>(data.data()),
                          data.size()) == 1;
}

// ---------------------------------------------------------------------------
// TUpgradeFile

TUpgradeFile::TUpgradeFile(QWidget* Owner, const std::string& Title, const std::string& ServerName,
                           const std::string& LocalName)
    : TMyLanForm(Owner), serverName_(ServerName), localName_(LocalName) {
  setObjectName("UpgradeFile");
  // RunDownloadDialog keeps the dialog on the stack and reads Downloaded() after it closes, so
  // closing must not delete it.
  SetFreeOnClose(false);
  SetLanCaptions("Last ned ny versjon fra din server", "Download new version from your server",
                 "Last ned ny versjon frå din server");
  auto* layout = new QVBoxLayout(this);
  LFn = new TMyLabel(this);
  LFn->setObjectName("LFn");
  LFn->setText(QString::fromStdString(LanText(Title)));
  LFn->setMinimumWidth(380);
  layout->addWidget(LFn);
  LStatus = new TMyLabel(this);
  LStatus->setObjectName("LStatus");
  layout->addWidget(LStatus);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  layout->addWidget(ProgressBar1);
  auto* row = new QHBoxLayout();
  BtnStart = new TMyBitBtn("Start nedlasting", "Start download", "Start nedlasting", this);
  BtnStart->setObjectName("BtnStart");
  BtnStart->setDefault(true);
  BtnStop = new TMyBitBtn("Avbryt", "Cancel", "Avbryt", this);
  BtnStop->setObjectName("BtnStop");
  BtnStop->setVisible(false);
  BtnClose = new TMyBitBtn("Lukk", "Close", "Lukk", this);
  BtnClose->setObjectName("BtnClose");
  row->addWidget(BtnStart);
  row->addWidget(BtnStop);
  row->addStretch(1);
  row->addWidget(BtnClose);
  layout->addLayout(row);
  connect(BtnStart, &QPushButton::clicked, this, [this] { StartClick(); });
  connect(BtnStop, &QPushButton::clicked, this, [this] { Stop(); });
  connect(BtnClose, &QPushButton::clicked, this, [this] { CloseClick(); });
}

TUpgradeFile::~TUpgradeFile() = default;

void TUpgradeFile::FormShow() {
  TMyLanForm::FormShow();
  CentreOnOwnerForm(this, parentWidget());
  // The start is queued so that FormShow can return first; called directly, Download would run its
  // whole block loop inside the show handling.
  if (AutoStart) QMetaObject::invokeMethod(this, [this] { StartClick(); }, Qt::QueuedConnection);
}

void TUpgradeFile::StartClick() {
  // The block loop processes events, so a click can arrive while a download is under way; this
  // keeps a second one from starting inside the first.
  if (running_) return;
  BtnStop->setVisible(true);
  Download();
  BtnStop->setVisible(false);
  BtnClose->setDefault(true);
  QFont bold = BtnClose->font();
  bold.setBold(true);
  BtnClose->setFont(bold);
}

void TUpgradeFile::CloseClick() {
  // Closing during a transfer works as a cancel: Download set downloaded_ to false at its start,
  // so the result is mrCancel, and the loop sees stop_ and removes the temporary file once control
  // returns to it.
  if (running_) Stop();
  SetModalResult(downloaded_ ? mrOk : mrCancel);
  if (!ShownModally()) close();
}

// The common way out of a failed or stopped download: removes the temporary file, tells the user
// and puts buttons and flags back so that a new try can start. An empty Text means silence, as
// after a stop; an empty TempFile means that there is nothing to remove. Callers close the file
// first. It returns false so that Download can pass the result straight on.
bool TUpgradeFile::Fail(const std::string& Text, const std::string& TempFile) {
  if (!TempFile.empty()) std::remove(TempFile.c_str());
  if (!Text.empty()) UpgradeMessage(Text);
  BtnStart->setEnabled(true);
  BtnStop->setEnabled(false);
  running_ = false;
  downloaded_ = false;
  return false;
}

bool TUpgradeFile::Download() {
  downloaded_ = false;
  stop_ = false;
  running_ = true;
  BtnStop->setEnabled(true);
  LFn->setText(QString::fromStdString(NameWithoutFolder(serverName_)));
  LStatus->setText(QString::fromStdString(LanText("¦Henter informasjon fra server¦Getting info from server")));

  const std::string notFound = "¦Server finner ikke filen ¦The server can not find¦¦ " + serverName_;
  std::int64_t size = 0;
  std::int32_t count = 0;
  double date = 0;
  if (!dBLink || !dBLink->GetUpgradeFileInfo(serverName_, size, count, date) || date == -1 ||
      count <= 0)
    return Fail(notFound, {});
  // The announced size and block count must agree, or the file cannot be
  // checked at the end.
  if (size <= 0 || (size + kUpgradeBlockSize - 1) / kUpgradeBlockSize != count)
    return Fail(notFound, {});

  // The division above rounds up: 70000 bytes give (70000 + 32767) / 32768 = 3 blocks, and 65536
  // bytes give exactly 2. With any other count the download has already ended.
  BtnStart->setEnabled(false);
  LStatus->setText(QString::fromStdString(LanText("¦Laster ned fra server ...¦Downloading...")));
  ProgressBar1->setRange(0, count);
  ProgressBar1->setValue(0);
  std::vector<char> buffer(kUpgradeBlockSize);

  // The download goes to a temporary file beside the local file, which is
  // replaced only by a complete, checked download.
  const std::string local = LocalPath(localName_);
  const std::string temp = local + ".download";
  if (IsReadOnlyFile(local)) SetReadOnlyFlag(local, false);
  const std::size_t cut = local.find_last_of('/');
  if (cut != std::string::npos && cut > 0) CreateDirPath(local.substr(0, cut));
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file)
    return Fail("¦Feil ved skriving til filen¦Error writing to file¦¦ " + localName_, {});

  std::int64_t written = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t length = 0;
    if (!dBLink->ReadUpgradeBlock(serverName_, i, buffer.data(), kUpgradeBlockSize, length)) {
      std::fclose(file);
      return Fail("¦Feil ved nedlasting, blokk nr¦Error downloading block no¦¦ " + IntText(i) +
                      " ¦av¦of¦¦ " + IntText(count),
                  temp);
    }
    ProgressBar1->setValue(i + 1);
    if (std::fwrite(buffer.data(), 1, static_cast<std::size_t>(length), file) !=
        static_cast<std::size_t>(length)) {
      std::fclose(file);
      return Fail("¦Feil ved skriving til filen¦Error writing to file¦¦ " + localName_, temp);
    }
    written += length;
    if (OnBlock) OnBlock(this, i + 1);
    // Clicks on the stop and close buttons are delivered here, and stop_ is read right after, so a
    // stop takes effect between blocks, and even after the last one.
    QCoreApplication::processEvents();
    if (stop_) {
      std::fclose(file);
      return Fail({}, temp);
    }
  }
  // Buffered data may reach the disk only at this point, so a full disk can show up first here.
  // The file must also be closed before the signature check, which reads it again by name.
  if (std::fclose(file) != 0)
    return Fail("¦Feil ved skriving til filen¦Error writing to file¦¦ " + localName_, temp);

  if (written != size)
    return Fail("¦Filen fra serveren har feil størrelse¦The file from the server has the wrong size¦¦ " +
                    serverName_,
                temp);

  std::string signature;
  if (RequireSignature) {
    // The check runs on the temporary file, before the rename, so a rejected file does not take
    // the place of the local one.
    const std::string key = UpgradePublicKeyPem();
    if (key.empty())
      return Fail("¦Ingen offentlig nøkkel for oppdateringer i oppsettet¦No upgrade public key in the installation settings¦¦ (" +
                      std::string(kUpgradePublicKeyKey) + ")",
                  temp);
    if (!ReadSmallUpgradeFile(serverName_ + kSignatureSuffix, signature) ||
        !VerifyFileSignature(temp, signature, key))
      return Fail("¦Signaturen til filen er ikke gyldig, filen blir ikke brukt¦The signature of the file is not valid, the file is not used¦¦ " +
                      serverName_,
                  temp);
  }

  if (std::rename(temp.c_str(), local.c_str()) != 0)
    return Fail("¦Feil ved skriving til filen¦Error writing to file¦¦ " + localName_, temp);
  // The local file takes the server's date because ServerFileIsNewer compares dates; with the time
  // of download it would look different and be fetched again.
  SetFileDate(local, date);
  // The signature is kept for RunUpgrade, which checks the restart program again from disk. A
  // failure to keep it is logged and does not undo the download.
  if (RequireSignature && !ReplaceFileText(signature, local + kSignatureSuffix))
    DebugError("Upgrade: could not keep the signature beside " + local);

  LFn->setText(QString::fromStdString(LanText("¦Ferdig¦Done¦¦ ......")));
  LStatus->setText(QString());
  BtnStart->setEnabled(true);
  BtnStop->setEnabled(false);
  running_ = false;
  downloaded_ = true;
  SetModalResult(mrOk);
  return true;
}

// ---------------------------------------------------------------------------
// Operations

bool ServerFileIsNewer(const std::string& Name, bool& ServerHasFile, const std::string& LocalName) {
  ServerHasFile = false;
  if (!dBLink) return false;
  const std::string local = StrIsBlank(LocalName) ? Name : LocalName;
  std::int64_t size = 0;
  std::int32_t blocks = 0;
  double date = 0;
  if (!dBLink->GetUpgradeFileInfo(Name, size, blocks, date)) return false;
  ServerHasFile = date != -1;
  if (!ServerHasFile) return false;
  const double localDate = FileModifiedTime(LocalPath(local));
  // Dates count in days, so 1/1440 is one minute, about 0.00069. A difference of 90 seconds is
  // about 0.00104 and gives true; 30 seconds is about 0.00035 and gives false.
  return std::fabs(date - localDate) > 1.0 / 1440.0;
}

namespace {

// Shows the download dialog modally; true when the file was downloaded.
bool RunDownloadDialog(QWidget* Owner, const std::string& Title, const std::string& ServerName,
                       const std::string& LocalName, bool RequireSignature) {
  TUpgradeFile dialog(Owner, Title, ServerName, LocalName);
  dialog.RequireSignature = RequireSignature;
  return dialog.ShowModal() == mrOk && dialog.Downloaded();
}

}  // namespace

bool DownloadIfNewer(QWidget* Owner, const std::string& Name, const std::string& NewName,
                     bool& ServerHasFile, const std::string& Title, bool RequireSignature) {
  ServerHasFile = false;
  if (StrIsBlank(Name)) return false;
  // The comparison uses the local file under NewName, where an earlier download ended up; the
  // rename below keeps the modification time, so the dates can still match next time.
  if (!ServerFileIsNewer(Name, ServerHasFile, NewName)) return false;
  if (!RunDownloadDialog(Owner, Name + " - " + LanText(Title), Name, Name, RequireSignature))
    return false;
  if (StrNotBlank(NewName) && NewName != Name) {
    const std::string from = LocalPath(Name);
    const std::string to = LocalPath(NewName);
    // rename replaces an existing file in one step.
    if (std::rename(from.c_str(), to.c_str()) != 0) {
      DebugError("DownloadIfNewer: could not rename " + from + " to " + to);
      return false;
    }
  }
  return true;
}

std::vector<std::string> RestartParameters(const std::string& ProgramPath,
                                           const std::string& NewProgramPath) {
  auto withoutBlanks = [](std::string text) {
    std::string out;
    // The two bytes are '¦' in UTF-8, so "/opt/My App/x" becomes "/opt/My¦App/x". Going byte by
    // byte is sound because a blank's byte does not occur inside a longer UTF-8 character.
    for (char c : text) out += c == ' ' ? std::string("\xC2\xA6") : std::string(1, c);
    return out;
  };
  return {withoutBlanks(ProgramPath), withoutBlanks(NewProgramPath)};
}

std::string RunningProgramPath() {
  if (!ProgramPathSlot().empty()) return ProgramPathSlot();
  if (QCoreApplication::instance())
    return QCoreApplication::applicationFilePath().toStdString();
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink writes no closing zero, so the length comes from n; on failure n is -1 and the path
  // is empty.
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

void SetRunningProgramPath(const std::string& Path) { ProgramPathSlot() = Path; }

void SetUpgradeStarter(TUpgradeStarter Starter) { StarterSlot() = std::move(Starter); }

bool RunUpgrade(QWidget* Owner) {
  bool serverHas = false;
  // The result is left unused: false can also mean that the local copy is current, and the
  // signature check further down decides whether the restart program may run.
  DownloadIfNewer(Owner, kRestartProgramName, "", serverHas,
                  "¦Omstarts fil¦File for restarting the application", true);

  const std::string program = RunningProgramPath();
  const std::size_t cut = program.find_last_of('/');
  // With /opt/app/prog the file asked of the server is prog, the folder is /opt/app and the new
  // program becomes /opt/app/Client.exe.
  const std::string ownName = cut == std::string::npos ? program : program.substr(cut + 1);
  const std::string ownFolder = cut == std::string::npos ? std::string(".") : program.substr(0, cut);
  const std::string newProgram = ownFolder + "/" + kNewProgramName;

  if (!RunDownloadDialog(Owner, ownName + LanText(" ¦Program oppdatering¦Program update"), ownName,
                         newProgram, true))
    return false;
  chmod(newProgram.c_str(), 0755);

  // The restart program may be one downloaded earlier: it is checked again
  // against the signature kept beside it before it runs.
  const std::string restart = LocalPath(kRestartProgramName);
  std::string signature;
  LoadStrFromFile(restart + kSignatureSuffix, signature);
  if (!VerifyFileSignature(restart, signature, UpgradePublicKeyPem())) {
    UpgradeMessage("¦Omstartsprogrammet mangler eller har ugyldig signatur, programmet kan ikke oppdateres¦The restart program is missing or its signature is not valid, the program can not be updated¦¦ " +
            std::string(kRestartProgramName));
    return false;
  }

  UpgradeMessage("¦Nedlasting ferdig, programmet vil nå starte på nytt¦Download finished the program will now restart¦¦",
          TMsgDlgType::Information);
  const TUpgradeStarter& starter = StarterSlot();
  const std::vector<std::string> params = RestartParameters(program, newProgram);
  const bool started = starter ? starter(restart, params) : DefaultStarter(restart, params);
  if (!started) {
    UpgradeMessage("¦Kan ikke starte omstartsprogrammet¦Can not start the restart program¦¦ " + restart);
    return false;
  }
  // Ending comes last: the failures above return false and leave the running program in place.
  UiBridge().EndProgram(0);
  return true;
}

TUpLoadFile* UploadUpgradeFile(QWidget* Owner, const std::string& ChosenFile) {
  std::string file = ChosenFile;
  if (file.empty()) file = QFileDialog::getOpenFileName(Owner).toStdString();
  if (StrIsBlank(file)) return nullptr;
  const std::string name = NameWithoutFolder(file);
  const std::string signature = file + kSignatureSuffix;
  const bool signedFile = FileByteSize(signature) > 0;
  auto* upload = new TUpLoadFile(Owner, std::string("UPGRADE\\") + name, file,
                                 signedFile ? name + " + " + name + kSignatureSuffix : name, true,
                                 false);
  if (signedFile) {
    // The signature follows its file once the file is on the server, without
    // asking for the password again.
    upload->OnFormClosed = [Owner, name, signature](TMyLanForm* Sender, TCloseAction&) {
      auto* done = dynamic_cast<TUpLoadFile*>(Sender);
      if (!done || !done->Done()) return;
      auto* sig = new TUpLoadFile(Owner, std::string("UPGRADE\\") + name + kSignatureSuffix,
                                  signature, name + kSignatureSuffix, false, true);
      sig->show();
    };
  }
  upload->show();
  return upload;
}

#include "moc_Upgrade.cpp"
