// The EDI file exchange form: profiles, download and upload runs.

#include "orders/edi/EdiExchange.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"
#include "orders/MyEDI.h"
#include "orders/edi/EdiExchangeConnection.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/NamedControls.h"

namespace fs = std::filesystem;

namespace {

// Runs the transfer of EDI files between local folders and up to four configured servers, and lets
// the user edit those server profiles. Prepare loads the profiles into the frames once; each run
// then copies the frames back with TakeFrames, connects to the profile chosen by the radio
// buttons, and closes the connection at the end. A download run fetches files into "EDI\IN" and
// hands them to OnFileDownloaded, whose answer decides whether the server's copy is moved or
// deleted. An upload run sends the files of the profile's own out folder to a server folder chosen
// by their content. The outcome is kept in runState_ and lastError_, and the selected profile in
// current_, which counts from 1.
std::string Text(const TMyEdit* Edit) { return Edit->text().toStdString(); }
void SetText(TMyEdit* Edit, const std::string& Value) { Edit->setText(QString::fromStdString(Value)); }

// The COOP exchange server's address (the server's setting).
std::string CoopServerAddress() {
  // Without a server link the text stays empty, and the address comes back as an empty string.
  std::string settings;
  if (dBLink) dBLink->ReadServerConfig(EDICoopSettingsFile, settings);
  return TIniFile::CreateFromText(settings).GetStr("Server", "");
}

// Strips backslashes at both ends and keeps those inside, so "\a\b\" becomes "a\b". A string of
// backslashes alone becomes empty.
std::string StripSlashes(std::string s) {
  while (!s.empty() && s.front() == '\\') s.erase(0, 1);
  while (!s.empty() && s.back() == '\\') s.pop_back();
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// The settings frame

TBestillingEDIFTPFrame::TBestillingEDIFTPFrame(QWidget* Parent, int ProfileNo) : QWidget(Parent) {
  setObjectName(QString("Frame%1").arg(ProfileNo));
  auto* outer = new QVBoxLayout(this);
  // Adds a caption and a box to the frame and returns the box's grid, so each group below fills a
  // grid of its own with rows counted from 0.
  auto group = [&](const char* name, const std::string& caption) {
    auto* box = new QWidget(this);
    box->setObjectName(name);
    auto* grid = new QGridLayout(box);
    outer->addWidget(NamedLabel(this, std::string(name) + "Caption", caption));
    outer->addWidget(box);
    return grid;
  };
  QGridLayout* g1 = group("GroupServer", "¦FTP Server oppsett¦FTP server setup¦FTP Server oppsett¦¦");
  EName = NamedEdit(this, "EName", 160);
  EName->SetHints("Kortnavn for oppsettet", "Short name for the setup", "Kortnamn for oppsettet");
  EServer = NamedEdit(this, "EServer", 220);
  EUser = NamedEdit(this, "EUser", 160);
  EPassword = NamedEdit(this, "EPassword", 160);
  EPassword->setEchoMode(QLineEdit::Password);
  CPassive = NamedCheck(this, "CPassive", "Passiv mode", "Passive mode", "Passiv mode");
  CUseInternalFTP = NamedCheck(this, "CUseInternalFTP", "Bruk intern FTP", "Use internal FTP",
                               "Bruk intern FTP");
  EPort = NamedEdit(this, "EPort", 60, eInt);
  EHomeDir = NamedEdit(this, "EHomeDir", 160);
  int r = 0;
  AddCaptioned(g1, r++, 0, "¦Navn¦Name¦Namn¦¦", EName);
  AddCaptioned(g1, r++, 0, "¦Server navn¦Server name¦Server namn¦¦", EServer);
  AddCaptioned(g1, r++, 0, "¦Bruker¦User¦Brukar¦¦", EUser);
  AddCaptioned(g1, r++, 0, "¦Passord¦Password¦Passord¦¦", EPassword);
  // The two check boxes share one row, so the row counter moves on only with the second of them.
  g1->addWidget(CPassive, r, 1);
  g1->addWidget(CUseInternalFTP, r++, 2);
  AddCaptioned(g1, r++, 0, "¦Intern port¦Internal port¦Intern port¦¦", EPort);
  AddCaptioned(g1, r++, 0, "¦Hjemmekatalog¦Home directory¦Heimekatalog¦¦", EHomeDir);

  QGridLayout* g2 = group("GroupGet", "¦Hente bestilling¦Get orders¦Hente bestilling¦¦");
  EDirDownload = NamedEdit(this, "EDirDownload", 220);
  EFileMask = NamedEdit(this, "EFileMask", 100);
  AddCaptioned(g2, 0, 0, "¦Henting av filer¦Get directory¦Henting av filer¦¦", EDirDownload);
  AddCaptioned(g2, 1, 0, "Filmaske", EFileMask);

  QGridLayout* g3 = group("GroupReturn", "¦Tilbakemelding¦Return messages¦Tilbakemelding¦¦");
  EDirOrdreBekreftelse = NamedEdit(this, "EDirOrdreBekreftelse", 220);
  EDirPakkseddel = NamedEdit(this, "EDirPakkseddel", 220);
  EDirFaktura = NamedEdit(this, "EDirFaktura", 220);
  EDirFaktura->SetHints("Ikke støttet", "Not supported", "Ikkje støtta");
  EDirUpLoadTmp = NamedEdit(this, "EDirUpLoadTmp", 220);
  EDirUpLoadTmp->SetHints("Bruk denne katalogen under opplasting",
                          "Use this directory during upload",
                          "Bruk denne katalogen under opplasting");
  AddCaptioned(g3, 0, 0, "¦Ordrebekreftelse¦Order confirmation¦Ordrestadfesting¦¦",
               EDirOrdreBekreftelse);
  AddCaptioned(g3, 1, 0, "¦Pakkseddel¦Packing list¦Pakkesetel¦¦", EDirPakkseddel);
  AddCaptioned(g3, 2, 0, "¦Faktura¦Invoice¦Faktura¦¦", EDirFaktura);
  AddCaptioned(g3, 3, 0, "¦Under opplasting¦During upload¦Under opplasting¦¦", EDirUpLoadTmp);

  BtnSave = NamedButton(this, "BtnSave", "Lagre", "Save", "Lagre");
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(BtnSave);
  outer->addLayout(row);
  outer->addStretch();
  // Only a click of the user's presets the COOP values.
  connect(CUseInternalFTP, &QCheckBox::clicked, this,
          [this](bool checked) { CUseInternalFTPClick(checked); });
  // The frame starts in the state for an ordinary FTP server; FromProfile sets the real state when
  // a profile is loaded.
  EnableForInternal(false);
}

// Passive mode applies to ordinary FTP alone, and the port and home directory to the internal
// service alone, so one of the two sets is always greyed out.
void TBestillingEDIFTPFrame::EnableForInternal(bool Internal) {
  CPassive->setEnabled(!Internal);
  EPort->setEnabled(Internal);
  EHomeDir->setEnabled(Internal);
}

void TBestillingEDIFTPFrame::CUseInternalFTPClick(bool Checked) {
  if (Checked) {
    // Ticking the box overwrites the server, port and folder fields, and unticking it does not
    // bring the old values back. The server address is looked up again when the one handed over by
    // Prepare is empty. Name, user, password, file mask and home directory are left as they are.
    SetText(EServer, CoopServer.empty() ? CoopServerAddress() : CoopServer);
    SetText(EPort, std::to_string(EDICoopPort));
    SetText(EDirDownload, "fra_coop\\orders");
    SetText(EDirOrdreBekreftelse, "\\til_coop\\ordsp");
    SetText(EDirPakkseddel, "\\til_coop\\desadv");
    SetText(EDirFaktura, "\\til_coop\\invoic");
    SetText(EDirUpLoadTmp, "temp");
  }
  EnableForInternal(Checked);
}

void TBestillingEDIFTPFrame::FromProfile(const TEdiProfile& P) {
  SetText(EName, P.Name);
  SetText(EServer, P.Server);
  SetText(EUser, P.UserName);
  SetText(EPassword, P.Password);
  CPassive->setChecked(P.Passive);
  SetText(EDirDownload, P.DirDownload);
  SetText(EFileMask, P.FileMask);
  SetText(EDirOrdreBekreftelse, P.DirConfirmation);
  SetText(EDirPakkseddel, P.DirPackList);
  SetText(EDirFaktura, P.DirInvoice);
  SetText(EDirUpLoadTmp, P.DirUploadTmp);
  // setChecked does not emit clicked, so loading a profile does not overwrite its folders with the
  // presets. For the same reason the enabled state has to be set by hand below.
  CUseInternalFTP->setChecked(P.UseInternalFTP);
  SetText(EPort, std::to_string(P.InternalPort));
  SetText(EHomeDir, P.HomeDirectory);
  EnableForInternal(P.UseInternalFTP);
}

void TBestillingEDIFTPFrame::ToProfile(TEdiProfile& P) const {
  // The old mode must be read before UseInternalFTP is overwritten further down, because the four
  // upload folders are normalised by the mode the profile had until now, not by the one just
  // ticked.
  const bool before = P.UseInternalFTP;
  P.Name = TrimText(Text(EName));
  // Name and server are trimmed, since blank ones are treated as unset elsewhere in the form. User
  // name and password are taken exactly as typed, as a space may belong to them.
  P.Server = TrimText(Text(EServer));
  P.UserName = Text(EUser);
  P.Password = Text(EPassword);
  P.Passive = CPassive->isChecked();
  P.DirDownload = Text(EDirDownload);
  P.FileMask = Text(EFileMask);
  P.DirConfirmation = NormaliseUploadFolder(Text(EDirOrdreBekreftelse), before);
  P.DirPackList = NormaliseUploadFolder(Text(EDirPakkseddel), before);
  P.DirInvoice = NormaliseUploadFolder(Text(EDirFaktura), before);
  P.DirUploadTmp = NormaliseUploadFolder(Text(EDirUpLoadTmp), before);
  P.UseInternalFTP = CUseInternalFTP->isChecked();
  P.InternalPort = EPort->GetInt();
  P.HomeDirectory = Text(EHomeDir);
}

// ---------------------------------------------------------------------------
// The form

TBestillingEDIMainForm::TBestillingEDIMainForm(QWidget* Owner) : TBestillingEDIMainForm(Owner, false) {}

// A fixed form reads no profiles from the server settings. The caller fills Profile(1) before
// Prepare first runs, on showing the form or through another method, because that is when the
// profile is copied into its frame. Server paths then start from an empty root instead of "\FTP".
TBestillingEDIMainForm* TBestillingEDIMainForm::CreateFixed(QWidget* Owner) {
  return new TBestillingEDIMainForm(Owner, true);
}

TBestillingEDIMainForm::TBestillingEDIMainForm(QWidget* Owner, bool Fixed)
    : TMyOverlappedForm(Owner), fixed_(Fixed), serverRoot_(Fixed ? "" : "\\FTP") {
  setObjectName("BestillingEDIMainForm");
  SetLanCaptions("EDI overføring", "EDI transfer", "EDI overføring");
  auto* outer = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  Pages->setObjectName("Pages");
  outer->addWidget(Pages);

  auto* main = new QWidget(Pages);
  main->setObjectName("Hovedside");
  auto* mainLayout = new QVBoxLayout(main);
  auto* radios = new QHBoxLayout;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "Radio" + std::to_string(i + 1);
    const std::string caption = std::to_string(i + 1);
    Radio[i] = NamedRadio(main, name, caption.c_str(), caption.c_str(), caption.c_str());
    radios->addWidget(Radio[i]);
    // The upload list belongs to the selected profile's out folder, so it is read again whenever
    // the selection changes.
    connect(Radio[i], &QRadioButton::clicked, this, [this, i] {
      current_ = i + 1;
      RefreshUploadList();
    });
  }
  radios->addStretch();
  mainLayout->addLayout(radios);
  RunPages = new QTabWidget(main);
  RunPages->setObjectName("RunPages");
  mainLayout->addWidget(RunPages);

  auto* down = new QWidget(RunPages);
  down->setObjectName("PageDownload");
  auto* downLayout = new QVBoxLayout(down);
  LFileName = NamedLabel(down, "LFileName", "", "", "");
  downLayout->addWidget(LFileName);
  downLayout->addWidget(NamedLabel(down, "LDownloadLog", "Nedlasting logg", "Download log", "Nedlasting logg"));
  MemoDownload = new QPlainTextEdit(down);
  MemoDownload->setObjectName("MemoDownload");
  MemoDownload->setReadOnly(true);
  downLayout->addWidget(MemoDownload);
  BtnStart = NamedButton(down, "BtnStart", "Start", "Start", "Start");
  downLayout->addWidget(BtnStart);
  RunPages->addTab(down, QString::fromStdString(LanText("¦Last ned bestillinger¦Download orders¦Last ned bestillingar¦¦")));

  auto* up = new QWidget(RunPages);
  up->setObjectName("PageUpload");
  auto* upLayout = new QVBoxLayout(up);
  upLayout->addWidget(NamedLabel(up, "LFiles", "Filer som skal lastes opp", "Files to upload", "Filer som skal lastast opp"));
  MemoFiles = new QPlainTextEdit(up);
  MemoFiles->setObjectName("MemoFiles");
  MemoFiles->setReadOnly(true);
  upLayout->addWidget(MemoFiles);
  upLayout->addWidget(NamedLabel(up, "LUploadLog", "Opplasting logg", "Upload log", "Opplasting logg"));
  MemoUpload = new QPlainTextEdit(up);
  MemoUpload->setObjectName("MemoUpload");
  MemoUpload->setReadOnly(true);
  upLayout->addWidget(MemoUpload);
  auto* upButtons = new QHBoxLayout;
  BtnUpload = NamedButton(up, "BtnUpload", "Last opp", "Upload", "Last opp");
  BtnUpdate = NamedButton(up, "BtnUpdate", "Oppdater", "Refresh", "Oppdater");
  upButtons->addWidget(BtnUpload);
  upButtons->addWidget(BtnUpdate);
  upButtons->addStretch();
  upLayout->addLayout(upButtons);
  RunPages->addTab(up, QString::fromStdString(LanText("¦Last opp bekreftelser / fraktbrev¦Upload confirmations / waybills¦Last opp stadfestingar / fraktbrev¦¦")));
  Pages->addTab(main, "Hovedside");

  for (int i = 0; i < 4; ++i) {
    Frame[i] = new TBestillingEDIFTPFrame(Pages, i + 1);
    // The main page is tab 0, so profile i + 1 sits at tab i + 1. CaptionPages and the hiding of
    // tabs in Prepare rely on this order.
    Pages->addTab(Frame[i], QString("Setup%1").arg(i + 1));
    // Whichever frame's button is clicked, all four profiles are taken from the frames and saved
    // together.
    connect(Frame[i]->BtnSave, &QPushButton::clicked, this, [this] { BtnSaveCfgClick(); });
  }

  BtnClose = NamedButton(this, "BtnClose", "Lukk", "Close", "Lukk");
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(BtnClose);
  outer->addLayout(bottom);

  connect(BtnStart, &QPushButton::clicked, this, [this] { BtnStartClick(); });
  connect(BtnUpload, &QPushButton::clicked, this, [this] { BtnUploadClick(); });
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { BtnUpdateClick(); });
  connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
  resize(640, 560);
  if (Owner != nullptr) CentreOnOwnerForm(this, Owner);
}

TBestillingEDIMainForm::~TBestillingEDIMainForm() { Disconnect(); }

TEdiProfile& TBestillingEDIMainForm::Profile(int No) {
  // A number outside 1 to 4 gives profile 1, so the returned reference always points into the
  // array. Callers may write through it.
  if (No < 1 || No > 4) No = 1;
  return profiles_[static_cast<std::size_t>(No - 1)];
}

void TBestillingEDIMainForm::showEvent(QShowEvent* Event) {
  // The fields have to be filled before the form appears; a form used without being shown is
  // prepared by the method called first.
  Prepare();
  TMyOverlappedForm::showEvent(Event);
}

std::string TBestillingEDIMainForm::LocalIn() const { return LocalPath("EDI\\IN"); }

// The folder follows the profile's name: a profile named "Shop" uses "EDI\OUT\Shop", and an empty
// name gives "EDI\OUT\" itself. After a rename, files waiting under the old name are no longer
// listed, and two profiles with the same name share one folder.
std::string TBestillingEDIMainForm::OutFolder() const {
  const TEdiProfile& p = profiles_[static_cast<std::size_t>(current_ - 1)];
  // A profile name is one folder's name: no separators or "..".
  std::string name = TrimText(p.Name);
  if (!name.empty() && !IsSafeRemoteName(name)) name = CleanFileName(name);
  return LocalPath("EDI\\OUT\\" + name);
}

void TBestillingEDIMainForm::Prepare() {
  // The work is done once for each form, so the methods that begin with this call can be used in
  // any order, and later calls do not reset the selection, the logs or the edited fields.
  if (prepared_) return;
  prepared_ = true;
  CreateDirPath(LocalIn());
  MemoDownload->clear();
  MemoUpload->clear();
  LFileName->setText("");
  // The selection must be set before SetupRadios and RefreshUploadList below, since both use it as
  // an index.
  current_ = 1;
  runState_ = Idle;
  lastError_.clear();
  if (!fixed_) {
    std::string text;
    if (dBLink) dBLink->ReadServerConfig(EdiOrderSettingsFile, text);
    profiles_ = EdiProfilesFromText(text);
  }
  // Remembers the mode each profile was loaded with; TakeFrames needs it to normalise the upload
  // folders.
  for (int i = 0; i < 4; ++i) usedInternal_[i] = profiles_[static_cast<std::size_t>(i)].UseInternalFTP;
  SetupRadios();
  // Read once for all four frames, so that ticking the internal FTP box need not ask the server
  // again.
  const std::string coop = CoopServerAddress();
  for (int i = 0; i < 4; ++i) {
    Frame[i]->CoopServer = coop;
    Frame[i]->FromProfile(profiles_[static_cast<std::size_t>(i)]);
  }
  CaptionPages();
  if (fixed_) {
    // The caller's profile can be seen but not edited or saved, and the tabs of profiles 2 to 4
    // are hidden.
    Frame[0]->setEnabled(false);
    Frame[0]->BtnSave->hide();
    for (int i = 2; i <= 4; ++i) Pages->setTabVisible(i + 0, false);
  }
  Pages->setCurrentIndex(0);
  RunPages->setCurrentIndex(0);
  RefreshUploadList();
}

void TBestillingEDIMainForm::SetupRadios() {
  for (int i = 0; i < 4; ++i) {
    const TEdiProfile& p = profiles_[static_cast<std::size_t>(i)];
    // A profile without a server address cannot be chosen. The first radio button is greyed but
    // stays visible, while the other three disappear.
    const bool hasServer = !TrimText(p.Server).empty();
    if (i == 0)
      Radio[i]->setEnabled(hasServer);
    else
      Radio[i]->setVisible(hasServer);
  }
  Radio[current_ - 1]->setChecked(true);
}

void TBestillingEDIMainForm::CaptionPages() {
  for (int i = 0; i < 4; ++i) {
    const std::string name = TrimText(profiles_[static_cast<std::size_t>(i)].Name);
    // A profile without a name leaves its tab and radio button with the caption they already have,
    // at first "Setup2" and "2" for the second profile.
    if (name.empty()) continue;
    Pages->setTabText(i + 1, QString::fromStdString(name));
    Radio[i]->SetCaptions(name, name, name);
  }
}

void TBestillingEDIMainForm::TakeFrames() {
  if (fixed_) return;  // the caller's profile 1 stays as set; 2-4 are hidden
  for (int i = 0; i < 4; ++i) {
    TEdiProfile& p = profiles_[static_cast<std::size_t>(i)];
    // Profile() hands out a writable reference, so the flag may have been changed since the last
    // load. It is set back to the remembered mode because ToProfile reads it as the old one, and
    // the new mode is remembered afterwards.
    p.UseInternalFTP = usedInternal_[i];
    Frame[i]->ToProfile(p);
    usedInternal_[i] = p.UseInternalFTP;
  }
}

std::string TBestillingEDIMainForm::SetHomeDirectory(int ProfileNo, const std::string& Directory) {
  // Prepare comes first, as loading the profiles afterwards would overwrite the directory set
  // here.
  Prepare();
  TEdiProfile& p = Profile(ProfileNo);
  const std::string previous = p.HomeDirectory;
  p.HomeDirectory = StripSlashes(Directory);
  // The frame must show the new value too, because the next TakeFrames copies the frame back over
  // the profile. This reloads the whole frame, so unsaved typing in it is replaced. The index
  // falls back to the first frame just as Profile() does.
  Frame[ProfileNo >= 1 && ProfileNo <= 4 ? ProfileNo - 1 : 0]->FromProfile(p);
  return previous;
}

std::string TBestillingEDIMainForm::SetServerRoot(const std::string& Folder) {
  // The old root is returned so that a caller can put it back later. Trailing backslashes are
  // dropped, so "\FTP\" is kept as "\FTP".
  const std::string previous = serverRoot_;
  std::string f = Folder;
  while (!f.empty() && f.back() == '\\') f.pop_back();
  serverRoot_ = f;
  return previous;
}

void TBestillingEDIMainForm::SelectProfile(int ProfileNo) {
  Prepare();
  if (ProfileNo < 1 || ProfileNo > 4) return;
  // Checking a radio button from code does not emit clicked, so the selection and the upload list
  // are updated here by hand.
  Radio[ProfileNo - 1]->setChecked(true);
  current_ = ProfileNo;
  RefreshUploadList();
}

void TBestillingEDIMainForm::Log(const std::string& Text) {
  // Lines go to the upload log when its page is the one on view, or whenever an upload is running,
  // and otherwise to the download log. Set runState_ to Uploading before logging from an upload,
  // or its lines may land in the other log.
  QPlainTextEdit* memo = RunPages->currentIndex() == 1 && isVisible() ? MemoUpload : MemoDownload;
  if (runState_ == Uploading) memo = MemoUpload;
  memo->appendPlainText(QString::fromStdString(LanString(CurrentLan, Text)));
  // A run blocks the event loop, so without an immediate repaint its lines would show up only when
  // it has ended.
  memo->repaint();
}

std::string TBestillingEDIMainForm::Path(const std::string& Folder, const std::string& FileName) const {
  return EdiServerPath(profiles_[static_cast<std::size_t>(current_ - 1)], serverRoot_, Folder, FileName);
}

bool TBestillingEDIMainForm::Connect() {
  MemoDownload->clear();
  // Any earlier connection is dropped first, so at most one is open and a failed attempt cannot
  // leave the old one in use.
  Disconnect();
  // The checked radio button has the last word over current_, which every path and folder below is
  // built from.
  for (int i = 0; i < 4; ++i)
    if (Radio[i]->isChecked()) current_ = i + 1;
  const TEdiProfile& p = profiles_[static_cast<std::size_t>(current_ - 1)];
  std::string error;
  if (p.UseInternalFTP) {
    Log(p.Server + " ¦port¦port¦¦ " + std::to_string(p.InternalPort));
    std::string reply;
    bool opened = false;
    // Two failures are told apart: opened stays false when the service was not reached, while
    // opened with no connection means the logon was refused, and then the service's reply is
    // logged.
    connection_ = ConnectEdiFileService(p, error, reply, opened);
    if (!opened) {
      Log("¦FEILET...¦FAILED...");
      return false;
    }
    Log("¦Kontakt opprettet¦Connection established¦¦");
    Log("¦Prøver å logger på¦Trying to log on¦¦ " + p.UserName + "....");
    if (!connection_) {
      if (!reply.empty()) Log(reply);
      return false;
    }
    Log("¦Pålogging fullført, bruker katalog¦Logon succeeded, using directory¦¦ " + p.HomeDirectory);
    return true;
  }
  std::string host = p.Server;
  Log("Connecting to " + host + " with user " + p.UserName);
  connection_ = ConnectEdiFtp(p, error);
  if (!connection_) {
    Log("ERROR: Connection failed: " + error);
    return false;
  }
  return true;
}

void TBestillingEDIMainForm::Disconnect() { connection_.reset(); }

bool TBestillingEDIMainForm::TestConnection(int) {
  Prepare();
  // The test uses what the frames hold now, saved or not, and leaves no connection open.
  TakeFrames();
  const bool ok = Connect();
  Disconnect();
  return ok;
}

bool TBestillingEDIMainForm::FileExistsOnServer(const std::string& P) {
  // Needs an open connection. The answer 1 means the file is there and a negative one that the
  // question failed. A failure is logged and then counts as "not there", so the caller goes on
  // without deleting anything.
  const int e = connection_->Exists(P);
  if (e < 0) {
    const TEdiProfile& p = profiles_[static_cast<std::size_t>(current_ - 1)];
    if (!p.UseInternalFTP)
      Log("FileExistsOnServer ERROR: ¦Kan ikke hente filstørrelse for¦Can not get file size of¦kan "
          "ikkje henta filstørrelse for¦¦ " + P);
    else
      Log(connection_->Error);
  }
  return e == 1;
}

void TBestillingEDIMainForm::RefreshUploadList() {
  std::string list;
  const std::string out = OutFolder();
  std::error_code ec;
  std::vector<std::string> names;
  // Only files directly in the folder are listed, so those moved to its DELETED subfolder do not
  // come back. A folder that does not exist yet gives an empty list.
  if (fs::is_directory(out, ec))
    for (const auto& e : fs::directory_iterator(out, ec))
      if (e.is_regular_file(ec)) names.push_back(e.path().filename().string());
  // Directory order is unspecified; sorting gives the list, and so the upload, a steady order.
  std::sort(names.begin(), names.end());
  for (const auto& n : names) list += n + "\n";
  if (!list.empty()) list.pop_back();
  MemoFiles->setPlainText(QString::fromStdString(list));
}

bool TBestillingEDIMainForm::SaveToOutFolder(const std::string& Text, const std::string& FileName) {
  Prepare();
  // The name becomes part of a local path now and of a server path later, so it is checked before
  // anything is created.
  if (!IsSafeRemoteName(FileName)) return false;
  const std::string out = OutFolder();
  if (!CreateDirPath(out)) return false;
  // The file goes to the folder of the profile selected now, so call SelectProfile first if
  // another one is meant.
  const bool ok = SaveStrToFile(Text, out + "/" + FileName);
  RefreshUploadList();
  return ok;
}

bool TBestillingEDIMainForm::UploadNow() {
  Prepare();
  show();
  Pages->setCurrentIndex(0);
  // The upload page is brought to the front before the run, so the user sees the file list and the
  // log while it works.
  RunPages->setCurrentIndex(1);
  RefreshUploadList();
  BtnUploadClick();
  // The run has ended when the click handler returns, so the state already tells its outcome. A
  // failed connection, a file that could not be read or sent, and a file of unknown kind all give
  // false.
  return runState_ == Done;
}

void TBestillingEDIMainForm::BtnUpdateClick() {
  Prepare();
  RefreshUploadList();
}

void TBestillingEDIMainForm::BtnSaveCfgClick() {
  Prepare();
  if (fixed_) return;
  TakeFrames();
  std::string existing;
  // The stored text is read again just before writing, and the new text is made from it together
  // with the four profiles.
  if (dBLink) dBLink->ReadServerConfig(EdiOrderSettingsFile, existing);
  const std::string text = EdiProfilesToText(profiles_, existing);
  if (!dBLink || !dBLink->WriteServerConfig(EdiOrderSettingsFile, text))
    UiBridge().MessageDlg("¦Oppsettet kunne ikke lagres¦The setup could not be saved¦Oppsettet "
                          "kunne ikkje lagrast¦¦",
                          TMsgDlgType::Error, mbOK);
  // The server address or the name may have changed, so the radio buttons and captions are brought
  // in line with the profiles.
  SetupRadios();
  CaptionPages();
}

// ---------------------------------------------------------------------------
// Download run

void TBestillingEDIMainForm::BtnStartClick() {
  Prepare();
  runState_ = Downloading;
  lastError_.clear();
  MemoDownload->clear();
  // The run works with the fields as they stand, including changes the user has not saved.
  TakeFrames();
  if (!Connect()) {
    runState_ = Failed;
    lastError_ = "Error connecting";
    return;
  }
  const TEdiProfile& p = profiles_[static_cast<std::size_t>(current_ - 1)];
  const std::string in = LocalIn();
  CreateDirPath(in);
  std::error_code ec;
  // The folder is emptied of files before each run. A file that an earlier run fetched but could
  // not get handled is still on the server, so it is fetched again.
  for (const auto& e : fs::directory_iterator(in, ec))
    if (e.is_regular_file(ec)) fs::remove(e.path(), ec);
  // A blank mask means every file with a dot in its name or, where the server reads it so, simply
  // every file.
  const std::string mask = TrimText(p.FileMask).empty() ? "*.*" : TrimText(p.FileMask);
  Log("¦Henter liste over filer¦Retreivering list of files¦¦");
  std::vector<std::string> names;
  std::int32_t denied = 0;
  if (!p.UseInternalFTP) {
    Log("¦Skifter katalog til¦Changing dir to¦¦ " + p.DirDownload);
    if (!connection_->List(Path(p.DirDownload, ""), mask, names, denied)) {
      Log("ERROR: ¦Feil ved henting av liste¦could not get file list¦¦ " + mask);
      Log(connection_->Error);
      runState_ = Failed;
      lastError_ = "Error retrieving list of files in " + mask;
      Disconnect();
      return;
    }
  } else {
    if (!connection_->List(Path(p.DirDownload, ""), mask, names, denied)) {
      if (denied < 0) {
        UiBridge().MessageDlg(connection_->Error, TMsgDlgType::Error, mbOK);
      } else {
        Log(connection_->Error);
        runState_ = Failed;
        lastError_ = "Error retrieving list of files in " + mask;
      }
      Disconnect();
      return;
    }
  }
  if (names.empty()) {
    Log("¦Ingen filer...¦No files...¦¦");
    UiBridge().MessageDlg("¦Ingen filer¦No files found¦¦", TMsgDlgType::Information, mbOK);
    // Finding nothing to fetch counts as a completed run, not as an error.
    runState_ = Done;
    lastError_.clear();
    Disconnect();
    return;
  }
  Log(std::to_string(names.size()) + " ¦filer som kan lastes ned¦files to download¦¦");
  // Both lists hold files that stay on the server: refused ones were never fetched, left ones were
  // fetched but not accepted by the callback.
  std::vector<std::string> refused, left;
  bool aborted = false;
  for (const std::string& f : names) {
    if (!IsSafeRemoteName(f)) {
      // A name that could leave "EDI\IN" or fool the log is not fetched.
      std::string shown;
      // Control characters are shown as '?', so a name with a line break in it cannot add a line
      // of its own to the log.
      for (unsigned char c : f) shown += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
      Log("ERROR: ¦Ugyldig filnavn¦Invalid file name¦Ugyldig filnamn¦¦ " + shown);
      refused.push_back(shown);
      continue;
    }
    LFileName->setText(QString::fromStdString(f));
    Log("¦Laster ned¦Downloading¦Lastar ned¦¦ " + f + "...");
    const std::string local = in + "/" + f;
    fs::remove(local, ec);
    const std::string remote = Path(p.DirDownload, f);
    if (!connection_->Download(remote, local)) {
      runState_ = Failed;
      lastError_ = "ABORT: " + LanText("¦Feil ved nedlasting¦Error Downloading¦¦") + " " + remote +
                   " to " + local;
      Log(lastError_);
      // A failed download ends the run, since the connection may be gone. Files dealt with before
      // it stay dealt with, and the flag keeps the summary below from replacing this error text.
      aborted = true;
      break;
    }
    Log("Importing " + f);
    runState_ = Done;
    lastError_.clear();
    // The callback must set this to true to accept the file. With no callback, or one that leaves
    // it alone, the file stays on the server and is named in the summary.
    bool handled = false;
    if (OnFileDownloaded) OnFileDownloaded(this, local, handled);
    if (!handled) {
      left.push_back(f);
      continue;
    }
    // Only an accepted file is taken out of the server's download folder. The internal service
    // keeps it by a move, for user "abc" into "DownloadedTo_abc", while on an ordinary FTP server
    // it is deleted.
    if (p.UseInternalFTP) {
      const std::string target = Path("DownloadedTo_" + p.UserName, f);
      if (connection_->Rename(remote, target)) {
        Log(f + " ¦flyttet til¦moved to¦flytta til¦¦ " + target);
      } else {
        runState_ = Failed;
        Log("ABORT: ¦Kan ikke flytte¦Can not move¦Kan ikkje flytta¦¦ " + f + " ¦til¦to¦til¦¦ " + target);
      }
    } else if (!connection_->Delete(remote)) {
      runState_ = Failed;
      Log("ERROR: ¦Kan ikke slette¦Can not delete¦Can not delete¦¦ " + remote);
    }
  }
  if (!aborted && (!refused.empty() || !left.empty())) {
    // The run fails when a file was passed over, even if the others went well. The error text
    // names the refused files first and then the unhandled ones, separated by commas.
    runState_ = Failed;
    std::string names2;
    for (const auto& n : refused) names2 += (names2.empty() ? "" : ", ") + n;
    for (const auto& n : left) names2 += (names2.empty() ? "" : ", ") + n;
    lastError_ = LanText("¦Filer ikke behandlet¦Files not handled¦Filer ikkje handsama¦¦") + ": " + names2;
    Log(lastError_);
  }
  Log("");
  Log("---- ¦FERDIG¦FINISHED¦¦ ----");
  Disconnect();
}

// ---------------------------------------------------------------------------
// Upload run

void TBestillingEDIMainForm::BtnUploadClick() {
  Prepare();
  lastError_.clear();
  TakeFrames();
  // The selection is settled before the list is refreshed, because the list is read from the
  // selected profile's folder.
  for (int i = 0; i < 4; ++i)
    if (Radio[i]->isChecked()) current_ = i + 1;
  RefreshUploadList();
  std::vector<std::string> files;
  {
    // The list on the form is also the work list, so exactly the files shown are sent; a file that
    // arrives during the run waits for the next one.
    const QStringList lines = MemoFiles->toPlainText().split('\n', Qt::SkipEmptyParts);
    for (const auto& l : lines) files.push_back(l.toStdString());
  }
  if (files.empty()) {
    Log("¦Ingen filer¦No files¦Ingen filer¦¦");
    return;
  }
  // Set before connecting so that the connection's own log lines reach the upload log. Connect
  // clears the download log alone, so this one is cleared here.
  runState_ = Uploading;
  MemoUpload->clear();
  if (!Connect()) {
    runState_ = Failed;
    lastError_ = LanText("¦Tilkoblingsfeil¦Connection error¦¦");
    return;
  }
  const TEdiProfile& p = profiles_[static_cast<std::size_t>(current_ - 1)];
  const std::string out = OutFolder();
  // Ends the run on an error; it returns nothing, so "return fail(...)" leaves the handler in one
  // step. The file that failed is still in the out folder, and files sent before it are already
  // gone from there, so a new run goes on where this one stopped.
  auto fail = [&](const std::string& Error) {
    runState_ = Failed;
    lastError_ = Error;
    Log(Error);
    Disconnect();
    RefreshUploadList();
  };
  std::vector<std::string> unknown;
  for (const std::string& f : files) {
    const std::string local = out + "/" + f;
    std::string content;
    if (!LoadStrFromFile(local, content)) return fail("Error reading " + out + "\\" + f);
    std::string target;
    // The kind is judged from the content and not from the file name, and it picks the server
    // folder the file ends up in.
    switch (ClassifyUpload(content)) {
      case TEdiUploadKind::Confirmation:
        target = p.DirConfirmation;
        Log("Order confirmation file");
        break;
      case TEdiUploadKind::PackList:
        target = p.DirPackList;
        Log("Consignment confirmation file");
        break;
      case TEdiUploadKind::Invoice:
        target = p.DirInvoice;
        Log("Invoice confirmation file");
        break;
      case TEdiUploadKind::Unknown: {
        Log("File " + f);
        Log("is not ORDRSP or DESADV, deleting file");
        const std::string deleted = out + "/DELETED";
        CreateDirPath(deleted);
        // The file is copied to DELETED before it is removed from the out folder, which keeps it
        // out of the next run's list.
        CopyFileOver(local, deleted + "/" + f);
        std::error_code ec;
        fs::remove(local, ec);
        unknown.push_back(f);
        // Inside the switch this goes on with the next file, so one unknown file does not stop the
        // others. It is reported after the loop.
        continue;
      }
    }
    // With the temporary folder "temp" and the target "\til_coop\ordsp", a file is first uploaded
    // to "temp" and then renamed into the target, so it appears there only when complete. With no
    // temporary folder it goes straight to the target.
    const std::string upFolder = TrimText(p.DirUploadTmp).empty() ? target : p.DirUploadTmp;
    const std::string upPath = Path(upFolder, f);
    if (FileExistsOnServer(upPath)) {
      // A file of the same name may remain from an earlier run that broke off, so it is deleted
      // before the upload.
      Log("File already exists, deleting " + upPath);
      if (!connection_->Delete(upPath)) return fail("Error deleting existing file on server " + upPath);
    }
    Log("¦Laster opp¦Uploading¦¦ " + local + " ¦til¦to¦¦ " + upPath);
    if (!connection_->Upload(local, upPath))
      return fail(LanText("¦Feil ved opplasting av¦Error uploading¦¦") + " " + local + " " +
                  LanText("¦til¦to¦til¦¦") + " " + upPath);
    if (upFolder != target) {
      const std::string targetPath = Path(target, f);
      if (FileExistsOnServer(targetPath)) {
        Log("¦Sletter eksisterende fil før skifte av navn¦File already exists before rename, delete¦¦ " +
            targetPath);
        // The name has to be free in the target folder before the rename, and the new file is
        // already complete on the server by the time the old one is deleted.
        if (!connection_->Delete(targetPath))
          return fail("Error deleting tmp existing file on server " + targetPath);
      }
      Log("Rename " + upPath + " to " + targetPath);
      if (!connection_->Rename(upPath, targetPath))
        return fail("Error moving " + upPath + " to " + targetPath);
    }
    std::error_code ec;
    // The local file goes last, after every server step has succeeded, so a failure on the way
    // leaves it to be sent again.
    fs::remove(local, ec);
  }
  Disconnect();
  RefreshUploadList();
  if (!unknown.empty()) {
    // Moved aside, and the run says so: no caller reports success for it.
    std::string names;
    for (const auto& n : unknown) names += (names.empty() ? "" : ", ") + n;
    // The other files have been sent by now, yet the run counts as failed, and UploadNow returns
    // false.
    runState_ = Failed;
    lastError_ = LanText("¦Ukjent fil flyttet til DELETED¦Unknown file moved to DELETED¦Ukjend fil "
                         "flytta til DELETED¦¦") + ": " + names;
    Log(lastError_);
    return;
  }
  // Logged while the state is still Uploading, which sends the line to the upload log even if
  // another page is on view.
  Log("---- OK ----");
  runState_ = Done;
}

#include "moc_EdiExchange.cpp"
