#include "shell/start/Main.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QFontMetrics>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>

#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "deliveries/serial/ComPort.h"
#include "fields/MyGrenvakta.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"
#include "members/MedlemEdit.h"
#include "archive/ArchiveLookups.h"
#include "archive/PrivacyNotice.h"
#include "members/MemberCommands.h"
#include "members/MyMedlem.h"
#include "shell/login/LoginDialogs.h"
#include "shell/login/LoginSettings.h"
#include "shell/settings/EtiThermometerAdapter.h"
#include "shell/settings/TemperaturMonitor.h"
#include "shell/settings/uLocalConfig.h"
#include "shell/settings/uSystemConfig.h"
#include "shell/start/AdminTools.h"
#include "shell/start/DroppedFiles.h"
#include "shell/start/LoginProfileFill.h"
#include "shell/start/LoginToModules.h"
#include "shell/start/MainMenus.h"
#include "shell/start/MenuMap.h"
#include "shell/start/ShellScreens.h"
#include "shell/start/TableObjects.h"
#include "shell/start/Upgrade.h"
#include "shell/users/UserTables.h"
#include "sorting/camera/IPCamScreens.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/UdBEdit.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"
#include "ui/output/SmsGateway.h"
#include "ui/print/PrintDialogs.h"

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

// What the member screens and the main window's commands need of the
// modules: the quality sheet of a delivery, the
// member's grower analysis and the login's own member copy after a member
// saved it.
void WireMemberScreens(TMainActions& Actions) {
  // "Finn innlevering", the KSL report: a delivery by its number, any member.
  Actions.FindDeliveryByNo.Set(FindDeliveryByNoAnyMember);
  Actions.PrintKslReport.Set([](std::int32_t DeliveryFp) {
    return dBMedlem != nullptr && dBMedlem->PrintKslDelivery(DeliveryFp);
  });
  Actions.FindGrenvaktaByMember.Set([](std::int32_t MemberFp) {
    std::int32_t fp = 0;
    return dBGrenvakta != nullptr && dBGrenvakta->FindFpByMedlem(MemberFp, fp) ? fp : 0;
  });
  TdBMedlem::OwnRecordSaved().Set(
      [](const TMedlemRecord& Saved) { OwnMemberRecord = Saved; });
  // The member overview's "Plantefelt" and "Innmelding" for one member.
  ShowMemberFields().Set(
      [&Actions](QWidget*, std::int32_t Fp) { Actions.ShowFeltOversikt(Fp); });
  AnnounceForMember().Set([&Actions](QWidget*, std::int32_t Fp) {
    if (const TMenuMapRow* row = FindMenuMapRow("@Announcement"))
      Actions.OpenRow(*row, [Fp](TScreenArgs& a) { a.P2 = Fp; });
  });
}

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

THookSlot<bool(const std::vector<std::string>&, const std::string&)>& Restarter() {
  static THookSlot<bool(const std::vector<std::string>&, const std::string&)> restarter(
      "ProgramRestarter", DefaultRestart);
  return restarter;
}

THookSlot<bool(QWidget*, std::int32_t)>& PrivacyNotice() {
  static THookSlot<bool(QWidget*, std::int32_t)> handler("PrivacyNoticeHandler");
  return handler;
}

THookSlot<void(QWidget*, std::int32_t)>& PrivacyDocumentViewer() {
  static THookSlot<void(QWidget*, std::int32_t)> viewer("PrivacyDocumentViewer");
  return viewer;
}

// The background picture and its control file in the working folder.
constexpr const char* kBackgroundPicture = "Bakgrunn.jpg";
constexpr const char* kBackgroundControl = "Bakgrunn.txt";

// The window's designed size, the room kept right of and below the
// canvas's controls, and the top of the user's line.
constexpr int kDesignWidth = 1000;
constexpr int kDesignHeight = 680;
constexpr int kCanvasMargin = 20;
constexpr int kLabelTop = 6;

// A label's whole text and the text it shows (which may be cut).
constexpr const char* kWholeText = "WholeText";
constexpr const char* kShownText = "ShownText";

}  // namespace

void SetProgramRestarter(TProgramRestarter R) { Restarter().Set(std::move(R)); }
void SetPrivacyNoticeHandler(TPrivacyNoticeHandler H) { PrivacyNotice().Set(std::move(H)); }
void SetPrivacyDocumentViewer(TPrivacyDocumentViewer V) {
  PrivacyDocumentViewer().Set(std::move(V));
}

void RegisterPrivacyNotice() {
  SetPrivacyNoticeHandler(
      [](QWidget* Owner, std::int32_t DocumentFp) { return AskPrivacyNotice(Owner, DocumentFp); });
  SetPrivacyDocumentViewer(
      [](QWidget* Owner, std::int32_t DocumentFp) { ShowPrivacyDocument(Owner, DocumentFp); });
}

// ---------------------------------------------------------------------------

TMainForm::TMainForm(QWidget* Owner, bool RunStartUp) : TMyMainForm(Owner) {
  BuildWindow();
  if (RunStartUp) StartUp();
}

TMainForm::~TMainForm() {
  // The thermometers are closed before the window goes.
  if (TThermometers* t = Thermometers()) {
    t->CloseSensor(1);
    t->CloseSensor(2);
  }
  RemoveEtiThermometers();
  CloseBarcodePort();
  // The member overview's commands go with the actions they run; the
  // screens' openers and tools go before the tables they use.
  ShowMemberFields().Reset();
  AnnounceForMember().Reset();
  delete adminTools_;
  adminTools_ = nullptr;
  delete actions_;
  actions_ = nullptr;
  // The table objects go before the link and the window.
  tables_.reset();
  ClearGlobalTableReferences();
}

void TMainForm::BuildWindow() {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  resize(kDesignWidth, kDesignHeight);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QMenuBar(this);
  bar->setObjectName("MainMenu");
  layout->setMenuBar(bar);

  // The client area below the menu bar holds the window's canvas: the
  // background picture, the buttons and the two labels at their designed
  // places. The canvas keeps its designed size (or the picture's) and stands
  // in the middle of a larger client area, so that a maximised window shows
  // its content in the middle rather than in its top-left corner.
  area_ = new QWidget(this);
  area_->setObjectName("MainArea");
  area_->setAutoFillBackground(true);
  layout->addWidget(area_, 1);
  canvas_ = new QWidget(area_);
  canvas_->setObjectName("MainCanvas");
  designClient_ = QSize(kDesignWidth, kDesignHeight - bar->sizeHint().height());
  canvas_->setGeometry(QRect(QPoint(0, 0), designClient_));
  area_->installEventFilter(this);

  // The background image lies under everything else of the canvas.
  LogoSaltberg = new TBackgroundPicture(canvas_);
  LogoSaltberg->setGeometry(canvas_->rect());
  LogoSaltberg->lower();
  connect(LogoSaltberg, &TBackgroundPicture::Clicked, this,
          [this](int X, int Y) { LogoSaltbergClick(X, Y); });

  // The whole menu tree and every button of the window.
  menus_ = new TMainMenus(bar, canvas_);

  MenuFile = menus_->Menu("MenuFile");
  MenuFileLan = menus_->Menu("MenuFileLan");
  MenuNorskBokmal = menus_->Item("MenuNorskBokmal");
  MenuEngelsk = menus_->Item("MenuEngelsk");
  MenuNorskNynorsk = menus_->Item("MenuNorskNynorsk");
  MenuFileExit = menus_->Item("MenuFileExit");
  if (MenuFile == nullptr || MenuFileLan == nullptr || MenuNorskBokmal == nullptr ||
      MenuEngelsk == nullptr || MenuNorskNynorsk == nullptr || MenuFileExit == nullptr) {
    // A menu tree without the file menu: the window keeps its own.
    ownFileMenu_ = true;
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
    MenuFile->addSeparator();
    MenuFileExit = MenuFile->addAction("Avslutt");
    MenuFileExit->setObjectName("MenuFileExit");
    MenuFile->menuAction()->setVisible(false);
  }
  for (QAction* a : {MenuNorskBokmal, MenuEngelsk, MenuNorskNynorsk}) a->setCheckable(true);
  connect(MenuNorskBokmal, &QAction::triggered, this, [this] { ChangeLanguage(LanBokmal); });
  connect(MenuEngelsk, &QAction::triggered, this, [this] { ChangeLanguage(LanEnglish); });
  connect(MenuNorskNynorsk, &QAction::triggered, this, [this] { ChangeLanguage(LanNynorsk); });
  connect(MenuFileExit, &QAction::triggered, this, [this] { close(); });

  LUserLoggedIn = new QLabel(canvas_);
  LUserLoggedIn->setObjectName("LUserLoggedIn");
  LUserLoggedIn->setGeometry(kShownButtonLeft, kLabelTop, 600, 24);
  QFont f = LUserLoggedIn->font();
  f.setPointSize(f.pointSize() + 3);
  f.setBold(true);
  LUserLoggedIn->setFont(f);
  LUserLoggedIn->hide();

  BtnRelogin = menus_->Button("BtnRelogin");
  if (BtnRelogin == nullptr) {
    ownRelogin_ = true;
    BtnRelogin = new TMyBitBtn("Bytt bruker", "Change user", "Byt brukar", canvas_);
    BtnRelogin->setObjectName("BtnRelogin");
    BtnRelogin->setGeometry(48, 60, 140, 30);
    BtnRelogin->SetUserLevel(-2);
    BtnRelogin->hide();
  }
  connect(BtnRelogin, &QPushButton::clicked, this, [this] { Relogin("", "", false, false); });

  LInfo = new QLabel(canvas_);
  LInfo->setObjectName("LInfo");
  LInfo->setGeometry(kShownButtonLeft, kLabelTop + 26, 800, 20);
  menus_->SetWindowLabels(LUserLoggedIn, LInfo);
  // Until the first login the window offers the language, the exit and the
  // about box, nothing that needs a login's rights.
  menus_->WithdrawRights();
}

void TMainForm::FormShow() {
  TMyMainForm::FormShow();
  // The first showing enables the buttons by the user's level alone; the
  // rights of the login (or of nobody before it) decide instead.
  menus_->RestoreButtonStates();
}

void TMainForm::SessionClosed() {
  menus_->WithdrawRights();
  if (ownRelogin_) BtnRelogin->hide();
  if (ownFileMenu_) MenuFile->menuAction()->setVisible(true);
  LUserLoggedIn->clear();
  LUserLoggedIn->hide();
  PlaceWindowLabels();
}

TWelcomeDlg* TMainForm::WelcomeDialog() const { return findChild<TWelcomeDlg*>(); }

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == area_ && Event->type() == QEvent::Resize) PlaceCanvas();
  return TMyMainForm::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// The canvas

void TMainForm::FitCanvas() {
  // The designed size, or the picture's; larger where a shown control
  // reaches further (the change-user button keeps 20 pixels below it).
  QRect used(QPoint(0, 0), pictureLoaded_ ? LogoSaltberg->size() : designClient_);
  for (QWidget* w : canvas_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w == LogoSaltberg || !w->isVisibleTo(canvas_)) continue;
    used |= w->geometry().adjusted(0, 0, kCanvasMargin, kCanvasMargin);
  }
  canvas_->resize(used.width(), used.height());
  if (!pictureLoaded_) LogoSaltberg->setGeometry(canvas_->rect());
  PlaceCanvas();
}

void TMainForm::PlaceCanvas() {
  // In the middle of a larger client area; at the top left of a smaller one.
  const int left = std::max(0, (area_->width() - canvas_->width()) / 2);
  const int top = std::max(0, (area_->height() - canvas_->height()) / 2);
  canvas_->move(left, top);
}

void TMainForm::PlaceWindowLabels() {
  // The user's line and the information line stand above the button
  // columns, right of the main-order buttons when there are any; each is
  // as wide as its text, cut with "…" (the whole text as its tip) only
  // where the canvas has no room for it.
  int left = kShownButtonLeft;
  for (QPushButton* b : menus_->MainOrderButtons())
    if (b->isVisibleTo(canvas_)) left = std::max(left, b->geometry().right() + 1 + kCanvasMargin);
  const int room = std::max(kDesignWidth, canvas_->width()) - left - kCanvasMargin;
  int top = kLabelTop;
  for (QLabel* label : {LUserLoggedIn, LInfo}) {
    ShowWhole(label, room);
    label->move(left, top);
    if (label->isVisibleTo(canvas_) && !label->text().isEmpty()) top = label->geometry().bottom() + 3;
  }
}

void TMainForm::ShowWhole(QLabel* Label, int Room) {
  // The whole text is kept in a property, the shown text may be cut.
  QString text = Label->property(kWholeText).toString();
  if (Label->property(kShownText).toString() != Label->text()) text = Label->text();
  Label->setProperty(kWholeText, text);
  const QFontMetrics metrics(Label->font());
  QString shown = text;
  if (metrics.horizontalAdvance(text) > Room) {
    shown = metrics.elidedText(text, Qt::ElideRight, Room);
    Label->setToolTip(text);
  } else {
    Label->setToolTip(QString());
  }
  Label->setText(shown);
  Label->setProperty(kShownText, shown);
  Label->resize(std::min(Room, metrics.horizontalAdvance(shown) + 4), Label->sizeHint().height());
}

// ---------------------------------------------------------------------------
// The hooks

void TMainForm::InitProgramOptions() {
  setAcceptDrops(true);
  MenuOff = InfoOff = ButtonsOff = false;
  fileSwitches_ = {};
}

void TMainForm::DoSomethingAfterInit() {
  try {
    // The table objects make their overviews, edit forms and printouts
    // through the forms of the user interface.
    InstallOverviewForms();
    InstallEditForms();
    InstallPrintDialogs();
    SetViewDeveloperUserCode(LoginSettings.DeveloperUserCode);
    InstallComPortMapping();
    RegisterAllScreens();
    ReadLocalConfig();
    LoadSmsSettingsFile();
    LoadBackground();
    ApplyAltAnalysisTitle();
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
  delete adminTools_;
  adminTools_ = nullptr;
  delete actions_;
  actions_ = nullptr;
  tables_.reset();
  CreateTableList();
  tables_ = CreateGlobalTables(nullptr, SystemConfig.PickingOnly != 0,
                               SystemConfig.MultiSystem != 0);
  CreateMenuObjects();
}

void TMainForm::CreateMenuObjects() {
  // What the items and buttons open, and the administration tools; each
  // connects its items once.
  actions_ = new TMainActions(this, *menus_, tables_.get());
  WireMemberScreens(*actions_);
  InstallFindDocumentByTitle(actions_->FindDocumentByTitle);
  actions_->ConnectMenuMap();
  adminTools_ = new TAdminTools(this, *menus_);
  adminTools_->Connect();
}

void TMainForm::InitAfterDatabasesOK(TUserRecord& User) {
  // 1. The settings of the system and of this workstation.
  LoadSystemConfig();
  if (ProgramEnded) return;
  ReadLocalConfig();
  ApplyAltAnalysisTitle();

  // 2. The code-table menu lists the categories of the code table.
  if (QMenu* fk = menus_->Menu("MenuFK"); fk != nullptr && dBFK != nullptr) {
    fk->clear();
    dBFK->FillCategoryMenu(fk);
  }
  if (dBFK != nullptr) {
    dBFK->MainFormTop = y();
    dBFK->MainFormLeft = x();
  }

  // 4.-7. The kind of login and the login profile.
  const TMemberReader readMember = [](std::int32_t Fp, TMedlemRecord& Record) {
    return dBMedlem != nullptr && Fp > 0 && dBMedlem->GetRecord(Fp, &Record);
  };
  const TLoginFillResult fill =
      FillLoginProfile(User, readMember, IsDeveloperUserCode(User.Code.get()),
                       SystemConfig.PickingOnly != 0);
  if (!fill.CaptionSuffix.empty()) {
    const std::string caption = Caption() + fill.CaptionSuffix;
    SetLanCaptions(caption, caption, caption);
    SetCaption(caption);
  }
  if (fill.EndProgram) {
    LanMessageDlg(nullptr, fill.EndMessage, TMsgDlgType::Error, mbOK);
    EndProgram(1);
    return;
  }
  ApplyLoginToModules();
  // The switches of the background's control file, and those of this login
  // kind on top (a later login of another kind does not inherit them).
  MenuOff = fileSwitches_.MenuOff || fill.MenuOff;
  InfoOff = fileSwitches_.InfoOff || fill.InfoOff;
  ButtonsOff = fileSwitches_.ButtonsOff || fill.ButtonsOff;
  if (fill.ShowPickersMenu)
    if (QAction* pickers = menus_->Item("MenuPlukkere")) pickers->setVisible(true);
}

void TMainForm::InitAfterLogin(TUserRecord& User) {
  // 1.
  TMyMainForm::InitAfterLogin(User);
  // 2.
  if (TMyBitBtn* b = menus_->Button("BtnNibioEksport")) b->show();

  // 3. The background picture of this login from the server.
  if (DownloadBackground(User)) {
    menus_->RemoveMainOrderButtons();
    LoadBackground();
    InitAfterDatabasesOK(User);
    if (ProgramEnded) return;
    ApplyMenuRights();
  }

  // 4.
  ShowPrivacyNotice();

  // 5. The thermometer object, made once at the first login; then the serial
  // devices of the workstation (not for an employee's login).
  InstallEtiThermometers(this);
  const bool developer = IsDeveloperUserCode(User.Code.get());
  if (!LoginProfile.WorkerLogin || developer) {
    if (LocalConfig.BarCodeActive && LocalConfig.BarCodePortNr > 0) OpenBarcodePort();
    if (LocalConfig.Card_Login_Active) OpenCardReaderPort(LocalConfig.Card_Login_Port);
    OpenActiveThermometers(LocalConfig);
  }

  // 6.
  RunStartCommands();

  // 7. The camera at the grading line opens by itself on a workstation
  // whose camera settings ask for it, for a user who may open it.
  if (IPCamAutoStartSet() && actions_ != nullptr && menus_->Usable("MenuIPCam"))
    actions_->RunItem("MenuIPCam");

  // 8. The developer's test buttons.
  if (developer)
    for (const char* name : {"BtnTest1", "BtnTest2", "BtnMakeDemo"})
      if (TMyBitBtn* b = menus_->Button(name)) b->show();
}

void TMainForm::PrepareChangePassword(TChangePassword* Dialog) {
  const std::int32_t level =
      PasswordChangeUser != nullptr ? PasswordChangeUser->Level : CurrentUser.Level;
  if (level < 6) Dialog->EKode->SetEditable(false);
}

void TMainForm::SaveNewPassword(const std::string& Password, TUserRecord& User) {
  if (!LoginProfile.MemberLogin) {
    TMyMainForm::SaveNewPassword(Password, User);
    return;
  }
  // A member's password is the member record's (the server keeps the
  // member's login with it); the user record only holds it for this run.
  TMedlemRecord member;
  if (dBMedlem != nullptr && LoginProfile.MemberFp > 0 &&
      dBMedlem->ReadAndLock(LoginProfile.MemberFp, &member)) {
    member.Passord.set(Utf8Left(Password, 20));
    dBMedlem->WriteRecord(&member);  // a failure leaves the old password: silent
    std::memset(&member, 0, sizeof member);
  }
  User.Password.set(Password);
}

void TMainForm::ApplyMenuRights() {
  TBackgroundSwitches switches;
  switches.MenuOff = MenuOff;
  switches.InfoOff = InfoOff;
  switches.ButtonsOff = ButtonsOff;
  menus_->SetBackgroundBottom(pictureLoaded_ ? LogoSaltberg->geometry().bottom() + 1 : 0);
  menus_->ApplyRights(switches);

  // What the menu tree does not hold, the window shows itself.
  if (ownFileMenu_) {
    MenuFile->menuAction()->setVisible(!MenuOff);
    MenuFileLan->menuAction()->setVisible(true);
    MenuFileExit->setVisible(true);
  }
  if (ownRelogin_) BtnRelogin->show();
  // The research export of the first login stays after a change of user.
  if (LoggedIn)
    if (TMyBitBtn* b = menus_->Button("BtnNibioEksport")) b->show();
  if (LUserLoggedIn->text().isEmpty()) {
    // The whole user code of the login (the current-user record keeps only
    // its first 10 characters).
    LUserLoggedIn->setText(Q(CurrentUser.Name.get() + "  (" + LoginUserRecord.Code.get() + ")"));
    LUserLoggedIn->show();
  }
  PlaceWindowLabels();
  FitCanvas();
  const int bottom = BtnRelogin->geometry().bottom() + 1 + kCanvasMargin;
  if (!pictureLoaded_ && area_->height() < bottom)
    resize(width(), height() + bottom - area_->height());

  // The window is scaled for the screen's resolution once per run, not again
  // at every relogin (a background picture keeps its own size).
  if (!scaledForScreen_) {
    scaledForScreen_ = true;
    if (QScreen* s = screen(); s != nullptr && !pictureLoaded_) {
      const double factor = s->logicalDotsPerInch() / 96.0;
      if (factor > 0 && std::abs(factor - 1.0) > 0.01)
        resize(static_cast<int>(std::lround(width() * factor)),
               static_cast<int>(std::lround(height() * factor)));
    }
  }
}

void TMainForm::SetLanguageCaptions(std::uint16_t Lan) {
  menus_->SetCaptions(Lan);
  if (ownFileMenu_) {
    auto pick = [Lan](const char* text) { return Q(LanString(Lan, text)); };
    MenuFile->setTitle(pick("¦&Fil¦&File¦&Fil¦¦"));
    MenuFileLan->setTitle(pick("¦Språk¦Language¦Språk¦¦"));
    MenuFileExit->setText(pick("¦Avslutt¦Exit¦Avslutt¦¦"));
  }
  MenuNorskBokmal->setChecked(Lan == LanBokmal);
  MenuEngelsk->setChecked(Lan == LanEnglish);
  MenuNorskNynorsk->setChecked(Lan == LanNynorsk);
  BtnRelogin->SetLan(Lan);
  ApplyAltAnalysisTitle();
}

void TMainForm::LanguageChanged(std::uint16_t Lan) {
  // The user's line and the server's information line in the new language.
  if (LUserLoggedIn->isHidden()) return;
  menus_->RefreshWindowLabels(Lan);
  PlaceWindowLabels();
  FitCanvas();
}

void TMainForm::ApplyAltAnalysisTitle() {
  // Installations that call the grower analysis "Hagesyn Pluss".
  TdBGrenvakta::SetAltTitle(SystemConfig.AltAnalysisTitle == 1, dBGrenvakta);
  if (SystemConfig.AltAnalysisTitle != 1) return;
  TMyBitBtn* b = menus_ != nullptr ? menus_->Button("BtnGrenvaktaProd") : nullptr;
  if (b == nullptr) return;
  b->SetCaptions("Hagesyn Pluss", "Hagesyn Plus", "Hagesyn Pluss");
  b->setText("Hagesyn Pluss");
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
  const bool started = Restarter()(args, UnattendedPassword());
  if (!started) LogError("The program could not be started again");
}

void TMainForm::FilesDropped(const std::string& Files) {
  lastDropped_ = Files;
  lastDroppedKinds_ = HandleDroppedFiles(this, Files, CurrentUser.Level);
}

TWelcomeDlg* TMainForm::CreateWelcomeDialog() {
  auto* welcome = new TWelcomeDlg(this, SystemConfig.DocGDPRFp);
  // "Personvern" opens the privacy document with the dialog as its owner.
  // The dialog is made before the login has read the system settings, so a
  // dialog made without a document takes the one the settings name now.
  welcome->OnShowDocument = [](TWelcomeDlg* Dialog, std::int32_t DocumentFp) {
    PrivacyDocumentViewer()(Dialog, DocumentFp > 0 ? DocumentFp : SystemConfig.DocGDPRFp);
  };
  return welcome;
}

// ---------------------------------------------------------------------------
// Background picture and click areas

void TMainForm::FitClientTo(int Width, int Height) {
  const int barHeight = layout() != nullptr && layout()->menuBar() != nullptr
                            ? layout()->menuBar()->sizeHint().height()
                            : 0;
  resize(Width, Height + barHeight);
}

void TMainForm::LoadBackground() {
  const std::string picturePath = LocalPath(kBackgroundPicture);
  std::error_code error;
  if (!std::filesystem::is_regular_file(picturePath, error)) return;
  QPixmap picture;
  if (!picture.load(Q(picturePath))) {
    // A picture that cannot be read is treated like a missing one.
    LogError("The background picture " + picturePath + " could not be read");
    return;
  }
  pictureLoaded_ = true;
  LogoSaltberg->setScaledContents(false);
  LogoSaltberg->setPixmap(picture);
  LogoSaltberg->setGeometry(0, 0, picture.width(), picture.height());
  LogoSaltberg->lower();
  FitCanvas();
  FitClientTo(picture.width(), picture.height());

  TBackgroundControl control;
  if (ReadBackgroundControl(LocalPath(kBackgroundControl), control)) {
    ClickAreas = std::move(control.Areas);
    fileSwitches_ = {control.MenuOff, control.InfoOff, control.ButtonsOff};
    MenuOff = control.MenuOff;
    InfoOff = control.InfoOff;
    ButtonsOff = control.ButtonsOff;
  }
}

void TMainForm::ClearBackground() {
  pictureLoaded_ = false;
  LogoSaltberg->clear();
  FitCanvas();
  ClickAreas.clear();
  fileSwitches_ = {};
}

void TMainForm::LogoSaltbergClick(int X, int Y) {
  const TClickArea* area = ClickAreaAt(ClickAreas, X, Y);
  if (area == nullptr) return;
  // The command may reload the areas: run a copy of its text.
  const std::string command = area->Command;
  RunStartCommand(command);
}

bool TMainForm::DownloadBackground(const TUserRecord& User) {
  const std::string name = BackgroundPictureName(User, LoginProfile.SubPacker, LocalConfig.Bakgrunn);
  bool serverHasPicture = false;
  bool changed = DownloadIfNewer(this, name + ".jpg", kBackgroundPicture, serverHasPicture,
                                 "¦Bakgrunnsbilde¦Background picture");
  if (ProgramEnded) return false;
  if (serverHasPicture) {
    bool serverHasControl = false;
    changed = DownloadIfNewer(this, name + ".txt", kBackgroundControl, serverHasControl,
                              "¦Bakgrunnskontrollfil¦Background control file") ||
              changed;
    return changed;
  }
  // The server has no background for this login: the local one goes too.
  bool deleted = false;
  for (const char* file : {kBackgroundPicture, kBackgroundControl}) {
    std::error_code error;
    if (std::filesystem::remove(LocalPath(file), error)) deleted = true;
  }
  if (deleted) ClearBackground();
  return changed || deleted;
}

// ---------------------------------------------------------------------------
// Privacy notice

void TMainForm::ShowPrivacyNotice() {
  const std::int32_t document = SystemConfig.DocGDPRFp;
  // The welcome dialog of this login was shown before the system settings
  // were read: its privacy button follows them now.
  if (TWelcomeDlg* welcome = WelcomeDialog()) welcome->BtnShowDoc->setVisible(document > 0);
  if (document <= 0 || !LoginProfile.ProducerLogin) return;
  if (OwnMemberRecord.Header.RecNo <= 0 || OwnMemberRecord.GdprDato != 0) return;
  if (!PrivacyNotice()(this, document) || dBMedlem == nullptr) return;
  TMedlemRecord member{};
  if (!dBMedlem->ReadAndLock(OwnMemberRecord.Header.RecNo, &member)) return;
  member.GdprDato = TodayDayNumber();
  if (dBMedlem->WriteRecord(&member)) OwnMemberRecord.GdprDato = member.GdprDato;
}

// ---------------------------------------------------------------------------
// Scanner and start commands

void TMainForm::OpenBarcodePort() {
  CloseBarcodePort();
  const std::int32_t number = LocalConfig.BarCodePortNr;
  std::string name = "COM" + std::to_string(number);
  if (number > 4) name = "\\\\.\\" + name;
  // The port belongs to the application, like the program's other devices.
  auto* port = new TComPort(QCoreApplication::instance());
  port->SetPort(name);
  port->SetReceiveMode(rmTERM);
  port->SetTerminator("#13");
  port->ReceiveCallBack = [this](const std::string& Line) { BarcodeReceived(Line); };
  if (!port->TryOpen()) {
    delete port;
    LanMessageDlg(nullptr, "Barcode port Com " + std::to_string(number) + " not found",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  BarcodePort = port;
}

void TMainForm::CloseBarcodePort() {
  if (BarcodePort == nullptr) return;
  BarcodePort->Close();
  delete BarcodePort;
  BarcodePort = nullptr;
}

void TMainForm::BarcodeReceived(const std::string& Code) {
  lastBarcode_ = TrimText(Code);
  // A form waiting for a scan in one of its fields gets every code, SSCCs
  // included; otherwise a scanned SSCC goes to the pallets.
  if (BarcodeTargetEdit == nullptr && RouteSsccScan(lastBarcode_)) return;
  TMyMainForm::BarcodeReceived(Code);
}

void TMainForm::RunStartCommands() {
  for (const std::string& argument : LeadingArguments(ProgramArguments())) {
    if (Utf8Length(argument) > 4 && argument.rfind("R-", 0) == 0)
      RunStartCommand(argument.substr(2));
  }
}

void TMainForm::RunStartCommand(const std::string& Text) {
  ranCommands_.push_back(Text);
  if (actions_ != nullptr) actions_->RunStartCommand(Text);
}

#include "moc_Main.cpp"
