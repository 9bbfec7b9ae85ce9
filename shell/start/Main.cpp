#include "shell/start/Main.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

#include "foundation/entity/dBView.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "shell/login/LoginDialogs.h"
#include "shell/login/LoginSettings.h"
#include "shell/settings/uLocalConfig.h"
#include "shell/settings/uSystemConfig.h"
#include "shell/start/TableObjects.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/UdBEdit.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"
#include "ui/print/PrintDialogs.h"

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

bool DefaultRestart(const std::vector<std::string>& Arguments, const std::string& Password) {
  QProcess process;
  QStringList args;
  for (const auto& a : Arguments) args << Q(a);
  process.setProgram(QCoreApplication::applicationFilePath());
  process.setArguments(args);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!Password.empty()) env.insert(kRestartPasswordVariable, Q(Password));
  process.setProcessEnvironment(env);
  return process.startDetached();
}

TProgramRestarter& Restarter() {
  static TProgramRestarter restarter;
  return restarter;
}

}  // namespace

void SetProgramRestarter(TProgramRestarter R) { Restarter() = std::move(R); }

// ---------------------------------------------------------------------------

TMainForm::TMainForm(QWidget* Owner, bool RunStartUp) : TMyMainForm(Owner) {
  BuildWindow();
  if (RunStartUp) StartUp();
}

TMainForm::~TMainForm() {
  // The table objects go before the link and the window.
  tables_.reset();
  ClearGlobalTableReferences();
}

void TMainForm::BuildWindow() {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  resize(1000, 680);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QMenuBar(this);
  bar->setObjectName("MainMenu");
  layout->setMenuBar(bar);

  MenuFile = bar->addMenu("&Fil");
  MenuFile->setObjectName("MenuFile");
  MenuFileLan = MenuFile->addMenu("Språk");
  MenuFileLan->setObjectName("MenuFileLan");
  MenuNorskBokmal = MenuFileLan->addAction("Norsk bokmål");
  MenuNorskBokmal->setObjectName("MenuNorskBokmal");
  MenuEngelsk = MenuFileLan->addAction("English");
  MenuEngelsk->setObjectName("MenuEngelsk");
  MenuNorskNynorsk = MenuFileLan->addAction("Norsk nynorsk");
  MenuNorskNynorsk->setObjectName("MenuNorskNynorsk");
  for (QAction* a : {MenuNorskBokmal, MenuEngelsk, MenuNorskNynorsk}) a->setCheckable(true);
  MenuFile->addSeparator();
  MenuFileExit = MenuFile->addAction("Avslutt");
  MenuFileExit->setObjectName("MenuFileExit");
  connect(MenuNorskBokmal, &QAction::triggered, this, [this] { ChangeLanguage(LanBokmal); });
  connect(MenuEngelsk, &QAction::triggered, this, [this] { ChangeLanguage(LanEnglish); });
  connect(MenuNorskNynorsk, &QAction::triggered, this, [this] { ChangeLanguage(LanNynorsk); });
  connect(MenuFileExit, &QAction::triggered, this, [this] { close(); });
  MenuFile->menuAction()->setVisible(false);

  auto* area = new QWidget(this);
  area->setObjectName("MainArea");
  area->setAutoFillBackground(true);
  layout->addWidget(area, 1);

  LUserLoggedIn = new QLabel(area);
  LUserLoggedIn->setObjectName("LUserLoggedIn");
  LUserLoggedIn->setGeometry(48, 24, 600, 24);
  QFont f = LUserLoggedIn->font();
  f.setPointSize(f.pointSize() + 3);
  f.setBold(true);
  LUserLoggedIn->setFont(f);
  LUserLoggedIn->hide();

  BtnRelogin = new TMyBitBtn("Bytt bruker", "Change user", "Byt brukar", area);
  BtnRelogin->setObjectName("BtnRelogin");
  BtnRelogin->setGeometry(48, 60, 140, 30);
  BtnRelogin->SetUserLevel(-2);
  BtnRelogin->hide();
  connect(BtnRelogin, &QPushButton::clicked, this, [this] { Relogin("", "", false, false); });

  LInfo = new QLabel(area);
  LInfo->setObjectName("LInfo");
  LInfo->setGeometry(48, 110, 800, 24);
}

TWelcomeDlg* TMainForm::WelcomeDialog() const { return findChild<TWelcomeDlg*>(); }

// ---------------------------------------------------------------------------
// The hooks

void TMainForm::InitProgramOptions() { setAcceptDrops(true); }

void TMainForm::DoSomethingAfterInit() {
  try {
    // The table objects make their overviews, edit forms and printouts
    // through the forms of the user interface.
    InstallOverviewForms();
    InstallEditForms();
    InstallPrintDialogs();
    SetViewDeveloperUserCode(LoginSettings.DeveloperUserCode);
    InstallComPortMapping();
    ReadLocalConfig();
  } catch (const std::exception& e) {
    LogError(std::string("DoSomethingAfterInit: ") + e.what());
    LanMessageDlg(nullptr, "Error during DoSomethinAfterInit", TMsgDlgType::Error, mbOK);
  } catch (...) {
    LanMessageDlg(nullptr, "Error during DoSomethinAfterInit", TMsgDlgType::Error, mbOK);
  }
}

void TMainForm::CreateDatabases() {
  // The installation switches that decide which tables exist come with the
  // system settings; they are read here, before the tables are made.
  LoadSystemConfig();
  if (ProgramEnded) return;
  ClearGlobalTableReferences();
  tables_.reset();
  CreateTableList();
  tables_ = CreateGlobalTables(nullptr, SystemConfig.PickingOnly != 0,
                               SystemConfig.MultiSystem != 0);
}

void TMainForm::InitAfterDatabasesOK(TUserRecord& User) {
  (void)User;
  LoadSystemConfig();
  if (ProgramEnded) return;
  ReadLocalConfig();
}

void TMainForm::InitAfterLogin(TUserRecord& User) {
  TMyMainForm::InitAfterLogin(User);
  if (LocalConfig.Card_Login_Active) OpenCardReaderPort(LocalConfig.Card_Login_Port);
}

void TMainForm::PrepareChangePassword(TChangePassword* Dialog) {
  const std::int32_t level =
      PasswordChangeUser != nullptr ? PasswordChangeUser->Level : CurrentUser.Level;
  if (level < 6) Dialog->EKode->SetEditable(false);
}

void TMainForm::ApplyMenuRights() {
  MenuFile->menuAction()->setVisible(true);
  MenuFileLan->menuAction()->setVisible(true);
  MenuFileExit->setVisible(true);

  BtnRelogin->show();
  LUserLoggedIn->setText(Q(CurrentUser.Name.get() + "  (" + CurrentUser.Code.get() + ")"));
  LUserLoggedIn->show();
  const int bottom = BtnRelogin->geometry().bottom();
  if (height() < bottom) resize(width(), bottom + 20);

  // The window is scaled for the screen's resolution once per run, not again
  // at every relogin.
  if (!scaledForScreen_) {
    scaledForScreen_ = true;
    if (QScreen* s = screen()) {
      const double factor = s->logicalDotsPerInch() / 96.0;
      if (factor > 0 && std::abs(factor - 1.0) > 0.01)
        resize(static_cast<int>(std::lround(width() * factor)),
               static_cast<int>(std::lround(height() * factor)));
    }
  }
}

void TMainForm::SetLanguageCaptions(std::uint16_t Lan) {
  auto pick = [Lan](const char* text) { return Q(LanString(Lan, text)); };
  MenuFile->setTitle(pick("¦&Fil¦&File¦&Fil¦¦"));
  MenuFileLan->setTitle(pick("¦Språk¦Language¦Språk¦¦"));
  MenuFileExit->setText(pick("¦Avslutt¦Exit¦Avslutt¦¦"));
  MenuNorskBokmal->setChecked(Lan == LanBokmal);
  MenuEngelsk->setChecked(Lan == LanEnglish);
  MenuNorskNynorsk->setChecked(Lan == LanNynorsk);
  BtnRelogin->SetLan(Lan);
}

void TMainForm::LinkLost(bool& ShowMessage) {
  if (!UnattendedLogin) {
    ShowMessage = true;
    return;
  }
  // An unattended workstation starts itself again and logs in anew.
  ShowMessage = false;
  SleepMs(20000);
  const auto args = RestartArguments(ProgramArguments());
  const bool started = Restarter() ? Restarter()(args, UnattendedPassword())
                                   : DefaultRestart(args, UnattendedPassword());
  if (!started) LogError("The program could not be started again");
}

void TMainForm::FilesDropped(const std::string& Files) { lastDropped_ = Files; }

TWelcomeDlg* TMainForm::CreateWelcomeDialog() {
  return new TWelcomeDlg(this, SystemConfig.DocGDPRFp);
}
