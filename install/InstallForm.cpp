/*
 * Builds one fixed window that serves both installing and uninstalling, and drives the script or
 * the uninstaller from it. The constructor creates the widgets without captions; Start must
 * follow, because it reads the arguments, picks the screen and tells the caller whether there is a
 * window to show. On the install screen the check boxes and the destination field feed Script,
 * which does the work and reports back through the TInstallHost methods implemented here. On the
 * uninstall screen Uninstaller does the work and reports through two callbacks. Both ways end in
 * FormClose, which writes the debug log when the script asks for it and removes the temporary copy
 * after an uninstall.
 */
#include "install/InstallForm.h"

#include <unistd.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "install/InstDialogs.h"
#include "install/InstLib.h"
#include "platform/registry/ShellFolders.h"
#include "ui/forms/Felles1.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSelfCopyName = "UNINST1";
constexpr const char* kSelfCopyPrefix = "Install-";
// Six rows starting at 100 with a step of 24 put the last box at 220; with its height of 22 it
// ends at 242, just above the status line at 252.
constexpr int kOptionTop = 100;
constexpr int kOptionStep = 24;

QString Q(const std::string& text) { return QString::fromStdString(text); }

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// The folder part of a path without its slash. "/a/b" gives "/a", "/b" gives "/" because the root
// keeps its slash, and a bare name gives ".".
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

QPushButton* MakeButton(QWidget* parent, const char* name, int x, int y) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  button->setGeometry(x, y, 75, 25);
  return button;
}

}  // namespace

// Needs a living QCoreApplication, since path and arguments come from it. The loop starts at 1
// because argument 0 is the program itself.
TInstallStart TInstallStart::FromProcess() {
  TInstallStart start;
  start.ProgramPath = QCoreApplication::applicationFilePath().toStdString();
  start.CurrentDir = QDir::currentPath().toStdString();
  const QStringList args = QCoreApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) start.Args.push_back(args[i].toStdString());
  return start;
}

// Creates the widgets of both screens, so that either screen method only has to fill, move, show
// or hide them.
TInstallForm::TInstallForm(TInstallStart Start, QWidget* Owner)
    : TMyLanForm(Owner), start_(std::move(Start)) {
  setObjectName("InstallForm");
  SetCaption(std::string(kInstallerName) + " ver " + kInstallerVersion);
  setFixedSize(460, 330);

  Icon = new QLabel(this);
  Icon->setObjectName("Icon");
  Icon->setGeometry(16, 16, 32, 32);
  LProgName = new QLabel(this);
  LProgName->setObjectName("LProgName");
  QFont bold = LProgName->font();
  bold.setBold(true);
  LProgName->setFont(bold);
  LProgName->setGeometry(64, 22, 380, 20);

  LInstall = new QLabel(this);
  LInstall->setObjectName("LInstall");
  LInstall->setGeometry(16, 64, 80, 20);
  EDestDir = new QLineEdit(this);
  EDestDir->setObjectName("EDestDir");
  EDestDir->setGeometry(100, 62, 260, 24);
  BtnFind = MakeButton(this, "BtnFind", 368, 61);

  for (std::size_t i = 0; i < CBox.size(); ++i) {
    CBox[i] = new QCheckBox(this);
    CBox[i]->setObjectName(Q("CBox" + std::to_string(i + 1)));
    CBox[i]->setGeometry(16, kOptionTop + static_cast<int>(i) * kOptionStep, 420, 22);
    // Each tick goes through UpdateSpaceText, which copies the boxes into the script's options
    // before it computes the text.
    connect(CBox[i], &QCheckBox::toggled, this, [this] { UpdateSpaceText(); });
  }

  LMsg = new QLabel(this);
  LMsg->setObjectName("LMsg");
  LMsg->setGeometry(16, 252, 430, 20);

  BtnStart = MakeButton(this, "BtnStart", 16, 288);
  BtnInfo = MakeButton(this, "BtnInfo", 100, 288);
  BtnAbout = MakeButton(this, "BtnAbout", 184, 288);
  // These two take the places of BtnInfo and BtnAbout, so the two pairs must not be visible
  // together; ShowUninstallScreen hides one pair before it shows the other.
  BtnUnInstall = MakeButton(this, "BtnUnInstall", 100, 288);
  BtnCancel = MakeButton(this, "BtnCancel", 184, 288);
  BtnUnInstall->hide();
  BtnCancel->hide();
  BtnInst = MakeButton(this, "BtnInst", 0, 0);
  BtnUnInst = MakeButton(this, "BtnUnInst", 0, 0);
  BtnStartService = MakeButton(this, "BtnStartService", 0, 0);
  BtnStoppService = MakeButton(this, "BtnStoppService", 0, 0);
  BtnRegKey = MakeButton(this, "BtnRegKey", 0, 0);
  for (QPushButton* hidden : {BtnInst, BtnUnInst, BtnStartService, BtnStoppService, BtnRegKey})
    hidden->hide();

  connect(BtnStart, &QPushButton::clicked, this, [this] { BtnStartClick(); });
  connect(BtnFind, &QPushButton::clicked, this, [this] { BtnFindClick(); });
  connect(BtnInfo, &QPushButton::clicked, this, [this] { BtnInfoClick(); });
  connect(BtnAbout, &QPushButton::clicked, this, [this] { BtnAboutClick(); });
  connect(BtnUnInstall, &QPushButton::clicked, this, [this] { BtnUnInstallClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { close(); });
  // The unit name that Install hands back is not kept; this button has no further use for it.
  connect(BtnInst, &QPushButton::clicked, this, [this] {
    std::string unit;
    Script.Services.Install({FsPath(EDestDir->text().toStdString())}, "", unit);
  });
  connect(BtnUnInst, &QPushButton::clicked, this,
          [this] { Script.Services.Remove(EDestDir->text().toStdString()); });
  connect(BtnStartService, &QPushButton::clicked, this,
          [this] { Script.Services.StartAndWait(EDestDir->text().toStdString()); });
  connect(BtnStoppService, &QPushButton::clicked, this,
          [this] { Script.Services.StopAndWait(EDestDir->text().toStdString()); });
  connect(BtnRegKey, &QPushButton::clicked, this, [this] {
    WriteRegistryEntry("Dravnor32", "\\Software\\Dravnor32", "ServerPath", "\"" + start_.CurrentDir + "\"");
  });

  // The default launcher returns as soon as the program is started or has failed to start. It is a
  // replaceable member, so SelfCopy must go through it and not call QProcess directly.
  StartDetached = [](const std::string& Program, const std::vector<std::string>& Args,
                     const std::string& WorkFolder) {
    QStringList args;
    for (const std::string& a : Args) args << Q(a);
    return QProcess::startDetached(Q(Program), args, Q(WorkFolder));
  };
}

// Works in a fixed order: arguments, self-copy, icon and position, then the screen. The self-copy
// test comes before anything is loaded, because that process is to end without showing the window.
bool TInstallForm::Start() {
  // 1. The argument: double quotes removed, the switch before the first
  // blank, the folder after it. Separate arguments count as one text.
  std::string arg;
  // Joining makes "/UNINST1 /home/a b" come out the same whether it arrived as one argument or as
  // three. Only the first blank separates, so the folder "/home/a b" keeps its own blank.
  for (const std::string& a : start_.Args) arg += (arg.empty() ? "" : " ") + a;
  std::erase(arg, '"');
  arg = TrimBlanks(arg);
  const auto blank = arg.find(' ');
  // Without a blank, find gives npos and substr takes the whole text as the switch; the folder is
  // then empty.
  switch_ = arg.substr(0, blank);
  argFolder_ = blank == std::string::npos ? std::string() : TrimBlanks(arg.substr(blank + 1));
  NormalizeDir(argFolder_);
  argFolder_ = FsPath(argFolder_);
  Script.Log("Time = " + DateTimeText(false, NowDateTime()));
  Script.Log("Name = " + start_.ProgramPath);
  Script.Log("Arg  = " + switch_);
  Script.Log("Path = " + argFolder_);
  Script.Log("Dir  = " + start_.CurrentDir);

  // 2. Started in an installed folder: the copy in the temporary folder
  // does the uninstalling.
  if (switch_.empty() && FileExists(start_.CurrentDir + "/UnInst.txt")) {
    Script.Log("Uninst started");
    // The result does not matter here: SelfCopy shows its own error box, and this process ends in
    // either case. The copy gets a switch, so it does not pass this test again and start another
    // copy.
    SelfCopy();
    return false;
  }

  // 3.
  LMsg->clear();
  // The uninstalling copy runs in the temporary folder, so its icon has to come from the folder
  // given as argument. A missing or unreadable icon file gives a null pixmap and leaves the label
  // empty.
  const std::string iconFolder = argFolder_.empty() ? start_.CurrentDir : argFolder_;
  if (QPixmap icon(Q(iconFolder + "/INST.ICO")); !icon.isNull()) Icon->setPixmap(icon.scaled(32, 32));

  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  // 4. and 5.
  if (!argFolder_.empty() && FileExists(argFolder_ + "/UnInst.txt") &&
      switch_.find("/UNINST1") != std::string::npos) {
    ShowUninstallScreen();
    return true;
  }
  return ShowInstallScreen();
}

// Puts a copy of the running program into a new temporary folder and starts it there. When copying
// or starting fails, the new folder is removed again before the error box.
bool TInstallForm::SelfCopy() {
  std::string pattern = GetTempDir() + kSelfCopyPrefix + "XXXXXX";
  // mkdtemp replaces the six X characters in the string itself, so from here on pattern holds the
  // name of the folder that was made. That is why the string is not const.
  if (::mkdtemp(pattern.data()) == nullptr) {
    LanMessageDlg(this, "Could not make a temporary folder in " + GetTempDir(), TMsgDlgType::Error, mbOK);
    return false;
  }
  const std::string copy = pattern + "/" + kSelfCopyName;
  if (!CopyFileOverwrite(start_.ProgramPath, copy) ||
      !StartDetached(copy, {"/UNINST1 " + start_.CurrentDir}, pattern)) {
    std::error_code ec;
    fs::remove_all(pattern, ec);
    LanMessageDlg(this, "Could not start the uninstaller " + copy, TMsgDlgType::Error, mbOK);
    return false;
  }
  return true;
}

// Called when the copy closes, while it is still running. Linux lets the file of a running program
// be unlinked; the process keeps its contents until it ends.
void TInstallForm::RemoveSelfCopy() {
  // Only the copy this program makes: UNINST1 in a folder of its own,
  // directly in the temporary folder.
  const fs::path program = start_.ProgramPath;
  const fs::path folder = program.parent_path();
  if (program.filename() != kSelfCopyName || folder.filename().string().rfind(kSelfCopyPrefix, 0) != 0)
    return;
  std::error_code ec;
  // Compares the real folders and not their spelling, so a link or a trailing slash in the
  // temporary path does no harm. An error gives false, and nothing is removed.
  if (!fs::equivalent(folder.parent_path(), fs::path(GetTempDir()), ec)) return;
  fs::remove(program, ec);
  ::rmdir(folder.c_str());
}

// Loads the script and fills the window from it. False, after an error box, leaves the window
// unused.
bool TInstallForm::ShowInstallScreen() {
  std::vector<std::string> lines;
  if (!LoadScriptLines(start_.CurrentDir + "/INST.QZR", lines)) {
    LanMessageDlg(this, "File not found : INST.QZR", TMsgDlgType::Error, mbOK);
    return false;
  }
  if (!Script.ReadSetup(std::move(lines), FolderOf(start_.ProgramPath))) {
    const std::string text =
        Script.MissingKey == "LANGUAGE:"
            ? "INST.QZR mangler nøkkelen LANGUAGE: med 1 eller 2.\nINST.QZR lacks the key LANGUAGE: with 1 "
              "or 2."
            : Text("|INST.QZR mangler nøkkelen |INST.QZR lacks the key ") + Script.MissingKey;
    LanMessageDlg(this, text, TMsgDlgType::Error, mbOK);
    return false;
  }
  Script.CurrentDir = start_.CurrentDir;
  Script.Host = this;
  // From here the shared dialogs and the form's own Text method follow the same language, the one
  // the script names.
  CurrentLan = static_cast<std::uint16_t>(Script.Language);
  LInstall->setText(Q(Text("|Installer til|Install to")));
  BtnFind->setText(Q(Text("|Finn|Browse")));
  BtnStart->setText("Start");
  BtnInfo->setText("Info");
  BtnAbout->setText(Q(Text("|Om....|About .....")));
  LProgName->setText(Q(Script.Title));
  EDestDir->setText(Q(Script.DefaultDestDir));
  // LayOutOptions must come before UpdateSpaceText, which reads the boxes back into the options:
  // run the other way round, the still unticked boxes would wipe the ticks the script set.
  LayOutOptions();
  UpdateSpaceText();
  return true;
}

// Closes the gaps left by undefined options: with only options 1 and 3 defined, box 1 stands at
// 100 and box 3 at 124. The box index stays the option index; only the position changes.
void TInstallForm::LayOutOptions() {
  int top = kOptionTop;
  for (std::size_t i = 0; i < CBox.size(); ++i) {
    const TInstallOption& option = Script.Options[i];
    QCheckBox* box = CBox[i];
    if (!option.Defined) {
      box->hide();
      continue;
    }
    // Without the blocker, the first setChecked(true) would call UpdateSpaceText, which copies all
    // six boxes into the options and so clears the default ticks of the boxes not yet laid out.
    QSignalBlocker quiet(box);
    box->setText(Q(option.Caption));
    box->setChecked(option.Ticked);
    box->move(box->x(), top);
    box->show();
    top += kOptionStep;
  }
}

// Turns the same window into the uninstall screen. The flag is set first: it makes UpdateSpaceText
// do nothing and makes FormClose remove the temporary copy.
void TInstallForm::ShowUninstallScreen() {
  uninstalling_ = true;
  Script.Log("Dir2 = " + start_.CurrentDir);
  Script.Log("Uninst2 started");
  Script.Language = 2;
  CurrentLan = LanEnglish;
  Uninstaller.Load(argFolder_);
  LProgName->setText(Q(Uninstaller.Title()));
  for (QWidget* w :
       {static_cast<QWidget*>(EDestDir), static_cast<QWidget*>(BtnFind), static_cast<QWidget*>(BtnStart),
        static_cast<QWidget*>(BtnInfo), static_cast<QWidget*>(BtnAbout)})
    w->hide();
  for (QCheckBox* box : CBox) box->hide();
  QFont font = LInstall->font();
  font.setBold(true);
  font.setPointSize(12);
  LInstall->setFont(font);
  LInstall->setText(
      "Do you want to uninstall ?\n\nThis will remove: \n   - The program\n   - Data\n   - Menu");
  // The question takes over the area of the hidden boxes and ends at 250, which leaves the status
  // line at 252 free for the progress texts.
  LInstall->setGeometry(100, 100, 340, 150);
  LInstall->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  BtnUnInstall->setText("Un-Install");
  BtnCancel->setText("Cancel");
  BtnUnInstall->show();
  BtnCancel->show();
}

void TInstallForm::UpdateSpaceText() {
  if (uninstalling_) return;
  for (std::size_t i = 0; i < CBox.size(); ++i) Script.Options[i].Ticked = CBox[i]->isChecked();
  const std::string text = Script.SpaceText(EDestDir->text().toStdString());
  ShowStatus(text);
  Script.Log(text);
}

// Checks the destination, runs the script and closes the window whatever the result, since Run
// shows its own boxes. A refused destination keeps the window open with a proposed folder in the
// field.
void TInstallForm::BtnStartClick() {
  std::string dest = EDestDir->text().toStdString();
  NormalizeDir(dest);
  if (!IsAcceptableDestination(dest)) {
    LanMessageDlg(this, "¦Du må velge en katalog¦You must select a directory", TMsgDlgType::Error, mbOK);
    EDestDir->setText("~/ProgDir");
    return;
  }
  EDestDir->setText(Q(dest));
  BtnStart->setText(Q(Text("|Stopp|Stop")));
  // The run goes by the options in Script and not by the boxes, so these have to agree before Run
  // starts.
  for (std::size_t i = 0; i < CBox.size(); ++i) Script.Options[i].Ticked = CBox[i]->isChecked();
  Script.Run(dest);
  close();
}

void TInstallForm::BtnFindClick() {
  QFileDialog dialog(this, Q(Text("|Installer til katalog|Destination directory")));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  std::string start = EDestDir->text().toStdString();
  NormalizeDir(start);
  // The typed destination often does not exist yet; the dialog then opens in the home folder
  // instead.
  dialog.setDirectory(Q(IsDirectoryPath(start) ? start : HomeFolder()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  std::string chosen = dialog.selectedFiles().front().toStdString();
  NormalizeDir(chosen);
  EDestDir->setText(Q(chosen));
}

void TInstallForm::BtnInfoClick() {
  const std::string file = start_.CurrentDir + "/Readme_" + (Script.Language == 2 ? "E" : "N") + ".txt";
  // Language 2 looks for "Readme_E.txt", otherwise "Readme_N.txt"; without the file the button
  // does nothing.
  if (!FileExists(file)) return;
  TDlgInfo dialog(this);
  // The dialog is a local variable, so it must not delete itself when it closes.
  dialog.SetFreeOnClose(false);
  if (dialog.LoadFile(file)) ShowBeside(dialog, this, 100, 30);
}

void TInstallForm::BtnAboutClick() {
  TDlgAbout dialog(this);
  dialog.SetFreeOnClose(false);
  ShowBeside(dialog, this, 50, 30);
}

// Runs the uninstaller, tells the outcome in one box and closes. The callbacks are set before Run
// so that its progress reaches the status line and the log.
void TInstallForm::BtnUnInstallClick() {
  Uninstaller.OnStatus = [this](const std::string& text) { ShowStatus(text); };
  Uninstaller.OnLog = [this](const std::string& text) { Script.Log(text); };
  const int removed = Uninstaller.Run();
  ShowStatus("Done...");
  // What the list names outside the folder but this installation did not
  // make stays, and the box names it.
  std::string left;
  for (const std::string& line : Uninstaller.Left) left += "\n   " + line;
  if (!left.empty()) left = "\nLeft in place, not made by this installation:" + left;
  if (removed > 0) {
    ShowInformation("UNINSTALL OK" + left);
  } else {
    // With nothing removed, the uninstaller's own refusal text is preferred; an empty one means
    // that it ran but found nothing to remove.
    const std::string why = Uninstaller.Refused.empty() ? "Nothing that the uninstall list names was found."
                                                        : Uninstaller.Refused;
    ShowInformation("Nothing was uninstalled\n" + why + left);
  }
  close();
}

void TInstallForm::ShowStatus(const std::string& Text) {
  LMsg->setText(Q(Text));
  // Run and the uninstaller work inside a click handler, so the event loop gets no turn; repaint
  // draws at once where update would wait until they return.
  LMsg->repaint();
}

void TInstallForm::ShowInformation(const std::string& Text) {
  LanMessageDlg(this, Text, TMsgDlgType::Information, mbOK);
}

void TInstallForm::SetBusy(bool Busy) {
  // Qt keeps override cursors on a stack, so each SetBusy(true) needs its own SetBusy(false).
  if (Busy)
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QGuiApplication::restoreOverrideCursor();
}

void TInstallForm::FormClose(TCloseAction& Action) {
  // The closing work is done once, even if the form is closed again. The debug log comes first and
  // the removal of the copy last.
  if (!ended_) {
    ended_ = true;
    if (Script.Debug) {
      CreateDirPath(InstallerStateFolder());
      ReplaceFileText(Utf8ToCp1252(JoinTextLines(Script.DebugLog)), InstallerStateFolder() + "/DEBUG.TXT");
    }
    if (uninstalling_) RemoveSelfCopy();
  }
  TMyLanForm::FormClose(Action);
}

#include "moc_InstallForm.cpp"
