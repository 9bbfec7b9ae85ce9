// The upload window over the file-service link.

#include "ui/output/MyInternalFTP.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

#include <vector>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/MySockets.h"
#include "foundation/net/dBLink.h"
#include "foundation/net/dBLink2.h"
#include "ui/forms/Felles1.h"

namespace {

// Passed to Login in Connect together with the option below; the service receives both at each
// log-on.
constexpr const char* kClientText = "Replicate";
constexpr std::int32_t kLoginOption = 3;
// Rename requests replace a file of the same name at the target.
constexpr std::uint8_t kReplaceTarget = 1;

// The folder part of a path on the service, with its closing '\' (empty
// when the path names no folder).
std::string RemoteFolder(const std::string& Path) {
  // The closing '\' stays, so a file name or a subfolder can be appended directly: "IN\DAY\a.txt"
  // gives "IN\DAY\".
  const auto slash = Path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
}

// The counterpart of RemoteFolder: folder and name together give the path again. A path without
// '\' is all name, and one that ends in '\' has an empty name.
std::string RemoteName(const std::string& Path) {
  const auto slash = Path.find_last_of('\\');
  return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

void ShowFailure(const std::string& Text) {
  UiBridge().MessageDlg(Text, TMsgDlgType::Error, mbOK);
}

}  // namespace

// Nothing is connected here. The socket object exists from the start, so Connect and the
// destructor can use it without a null test, while link_ stays null until Connect has opened the
// socket.
TMyInternalFTP::TMyInternalFTP(QWidget* Owner, const std::string& Address, std::uint16_t Port)
    : TMyOverlappedForm(Owner), address_(Address), port_(Port),
      socket_(std::make_unique<TClientSocket>()) {
  setObjectName("MyInternalFTP");
  SetLanCaptions("Opplasting", "Upload", "Opplasting");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName("Memo");
  Memo->setReadOnly(true);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(Memo);
  resize(520, 320);
  if (Owner != nullptr) CentreOnOwnerForm(this, Owner);
}

TMyInternalFTP::~TMyInternalFTP() {
  // A link says goodbye once; a socket that is already gone is not used
  // (the file service's stream would end the program on a closed socket).
  if (link_ && socket_->Connected() && !link_->LinkLostFlag) link_->Ping();
  // The link was built on *socket_, so it has to go before the socket is closed.
  link_.reset();
  socket_->Close();
}

// The uploads run inside one call without returning to the event loop, so the line is painted at
// once and waiting messages get their turn. Other handlers may therefore run in the middle of a
// Connect or an upload.
void TMyInternalFTP::AddLine(const std::string& Text) {
  Memo->appendPlainText(QString::fromStdString(LanString(CurrentLan, Text)));
  Memo->repaint();
  UiBridge().ProcessMessages();
}

// Works on the last block of the log, so it must follow the AddLine of the same step with no other
// line in between. That is how "Connecting to ... on port 5000.." becomes "... 5000.. OK".
void TMyInternalFTP::AppendToLastLine(const std::string& Word) {
  QTextDocument* doc = Memo->document();
  // An empty document still has one block, so without this test the word would become a first line
  // of its own.
  if (doc->isEmpty()) return;
  QTextCursor cursor(doc->lastBlock());
  cursor.movePosition(QTextCursor::EndOfBlock);
  cursor.insertText(" " + QString::fromStdString(LanString(CurrentLan, Word)));
  Memo->repaint();
  UiBridge().ProcessMessages();
}

std::string TMyInternalFTP::LogText() const { return Memo->toPlainText().toStdString(); }

void TMyInternalFTP::ShowFinished() {
  AddLine("");
  AddLine("¦FERDIG¦FINISH");
}

bool TMyInternalFTP::Connect(const std::string& User, const std::string& Password) {
  // A new connection replaces an earlier one; its link goes first.
  link_.reset();
  socket_->Close();
  socket_->Host = address_;
  socket_->Port = port_;
  // The part up to "¦¦" holds the language variants; the address and port after it are the same in
  // each language.
  AddLine("¦Kobler til¦Connecting to¦¦ " + address_ + " ¦på port¦on port¦¦ " +
          std::to_string(port_) + "..");
  if (!socket_->Open()) {
    AddLine("¦FEILET...¦FAILED...");
    LogMsg("Upload window: no connection to " + address_ + ":" + std::to_string(port_) + ": " +
           socket_->LastError());
    return false;
  }
  AppendToLastLine("OK");
  // Made only after Open succeeded, so a null link_ tells Upload and DownloadFile that no
  // connection was reached.
  link_ = std::make_unique<TLink2>(*socket_);

  AddLine("¦Prøver å logger på¦Trying to log on¦¦ ....");
  // Login needs room for the user record, but this window makes no use of it and drops it on
  // return.
  std::vector<std::uint8_t> userRecord(TLink2::UserRecordSize, 0);
  std::string message, systemMessage;
  if (link_->Login(User, Password, kClientText, CurrentLan, kLoginOption, userRecord.data(),
                   message, systemMessage)) {
    AppendToLastLine("OK");
    return true;
  }
  // A refused log-on leaves its line without "OK" and adds the service's text if there is one.
  // link_ remains set, so callers must go by the return value and not by Link().
  if (!StrIsBlank(message)) AddLine(message);
  return false;
}

// Shared by UploadFile, which may ask for the move, and UploadAs, which gives a new name. The
// order is upload, rename, move, since each step needs the path the step before it left.
std::int32_t TMyInternalFTP::Upload(const std::string& LocalFile, const std::string& RemotePath,
                                    bool MoveToUploaded, const std::string& NewRemoteName) {
  AddLine("¦Laster opp¦Uploading¦¦ " + LocalFile + " ¦til¦to¦¦ " + RemotePath);
  if (!link_ || !socket_->Connected()) {
    ShowFailure("¦Ikke tilkoblet¦Not connected¦Ikkje tilkopla¦¦: " + RemotePath);
    return 0;
  }
  std::int32_t code = 0;
  if (!link_->UploadFile(LocalFile, RemotePath, code)) {
    // An empty text means that the code has no access message, and the general failure text with
    // both paths is used instead.
    std::string text = AccessDeniedText(code, RemotePath);
    if (text.empty())
      text = "¦Opplasting feilet¦Upload failed¦Opplasting feila¦¦: " + LocalFile + " -> " + RemotePath;
    ShowFailure(text);
    return 0;
  }
  // Follows the file's present path on the service. It takes the new name only when the rename
  // succeeded, so that the move below looks for the file where it really is.
  std::string uploaded = RemotePath;
  if (!NewRemoteName.empty()) {
    const std::string renamed = RemoteFolder(RemotePath) + NewRemoteName;
    if (link_->RenameServerFile(uploaded, renamed, kReplaceTarget)) uploaded = renamed;
  }
  // "IN\a.xml" is to become "IN\UPLOADED\a.xml": the folder is kept, the subfolder is put in and
  // the name is added again.
  if (MoveToUploaded)
    link_->RenameServerFile(uploaded, RemoteFolder(uploaded) + "UPLOADED\\" + RemoteName(uploaded),
                            kReplaceTarget);
  AppendToLastLine("OK");
  return 1;
}

std::int32_t TMyInternalFTP::UploadFile(const std::string& LocalFile, const std::string& RemotePath,
                                        bool MoveToUploaded) {
  return Upload(LocalFile, RemotePath, MoveToUploaded, std::string());
}

std::int32_t TMyInternalFTP::UploadAs(const std::string& LocalFile, const std::string& RemotePath,
                                      const std::string& NewRemoteName) {
  return Upload(LocalFile, RemotePath, false, NewRemoteName);
}

// Follows the pattern of Upload: a log line first, then the connection test, then the transfer. On
// failure the line stays without "OK" and the reason appears in a message box.
std::int32_t TMyInternalFTP::DownloadFile(const std::string& RemotePath,
                                          const std::string& LocalFile) {
  AddLine("¦Laster ned¦Downloading¦Lastar ned¦¦ " + RemotePath + " ¦til¦to¦¦ " + LocalFile);
  if (!link_ || !socket_->Connected()) {
    ShowFailure("¦Ikke tilkoblet¦Not connected¦Ikkje tilkopla¦¦: " + RemotePath);
    return 0;
  }
  std::int32_t code = 0;
  if (!link_->DownloadFile(RemotePath, LocalFile, code)) {
    std::string text = AccessDeniedText(code, RemotePath);
    if (text.empty())
      text = "¦Nedlasting feilet¦Download failed¦Nedlasting feila¦¦: " + RemotePath;
    ShowFailure(text);
    return 0;
  }
  AppendToLastLine("OK");
  return 1;
}

#include "moc_MyInternalFTP.cpp"
