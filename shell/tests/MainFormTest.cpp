// The main window end to end against a real StandInServer, offscreen: users
// of every login kind are stored through the administrator's own client,
// then logged in (or changed to) through the login dialogs, and the window
// is checked as the user sees it: the login profile, menus and buttons,
// captions, start commands, the background picture from the server and its
// click areas, dropped files and the barcode scanner on a pseudo-terminal.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QKeySequence>
#include <QAbstractButton>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QFile>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/lib/Clock.h"
#include "archive/ArchiveLookups.h"
#include "archive/DocFiles.h"
#include "archive/MyDoc.h"
#include "archive/PrivacyNotice.h"
#include "archive/UpDownLoad.h"
#include "records/archive/DocRecord.h"
#include "deliveries/serial/ComPort.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "records/members/MedlemRecord.h"
#include "pallets/MyPalle.h"
#include "shell/login/LoginDialogs.h"
#include "records/shell/UserRecord.h"
#include "shell/settings/SystemConfigForm.h"
#include "shell/settings/uSystemConfig.h"
#include "shell/start/LoginProfileFill.h"
#include "shell/start/Main.h"
#include "shell/start/MainMenus.h"
#include "shell/start/MenuMap.h"
#include "shell/start/Upgrade.h"
#include "shell/tests/MainWindowLogin.h"
#include "testsupport/PtyPair.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/StandIn.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/QtUiBridge.h"

using namespace main_window_login;

namespace {

namespace fs = std::filesystem;

std::string NoAmpersand(const QString& s) { return Text(QString(s).remove('&')); }

TEST_F(MainFormLogin, StaffAtLevelsElevenAndThree) {
  LoginFresh("admin", kAdminPassword);
  ASSERT_NE(form_->Menus(), nullptr);
  ASSERT_NE(form_->Actions(), nullptr);
  ASSERT_NE(form_->AdminTools(), nullptr);
  EXPECT_TRUE(LoginProfile.StaffLogin);
  EXPECT_FALSE(LoginProfile.MemberLogin || LoginProfile.WorkerLogin || LoginProfile.SubPacker);
  EXPECT_TRUE(Menus().Reachable("MenuFileExit"));
  EXPECT_TRUE(Menus().Reachable("MenuFileDatabase"));  // level 10 and above
  EXPECT_TRUE(form_->BtnRelogin->isVisible());
  EXPECT_GT(VisibleButtons(2), 0);  // the staff buttons

  AddUser("lager3", 3, 0);
  ChangeUser("lager3", "lager3-secret");
  EXPECT_EQ(CurrentUser.Level, 3);
  EXPECT_TRUE(LoginProfile.StaffLogin);
  EXPECT_TRUE(ProfileHasAccess(1));
  EXPECT_FALSE(ProfileHasAccess(38));
  EXPECT_FALSE(Menus().Reachable("MenuFileDatabase"));
  EXPECT_TRUE(Menus().Reachable("MenuFileExit"));
  EXPECT_TRUE(driver_->Unexpected.empty()) << driver_->Unexpected.front();
  EXPECT_TRUE(endCodes_.empty());
}

// The staff buttons (tag 2) the user can use: shown and enabled; with
// AnyEnabled those that are enabled, shown or not.
std::vector<std::string> StaffButtons(TMainMenus& Menus, bool AnyEnabled) {
  std::vector<std::string> names;
  for (const TMainButtonRow& row : MainButtonRows()) {
    if (row.Tag != 2) continue;
    TMyBitBtn* b = Menus.Button(row.Name);
    if (b != nullptr && b->isEnabled() && (AnyEnabled || b->isVisible())) names.push_back(row.Name);
  }
  return names;
}

// Access string with the given areas granted.
std::string AccessAreas(std::initializer_list<int> Areas) {
  std::string access(30, '0');
  for (int k : Areas) access[static_cast<std::size_t>(k - 1)] = '1';
  return access;
}

TEST_F(MainFormLogin, StaffButtonsFollowTheRightsOfTheLoginAndNoneWithoutOne) {
  // Logged out after a minute without requests.
  work_->write("CONFIG/LocalConfig.cfg", "Normal_Login_Min=1\r\n");
  // What the window offers each time a login is asked for.
  std::vector<std::vector<std::string>> offeredWhileAsked;
  driver_->WhileLoginAsked = [&] {
    std::vector<std::string> offered = StaffButtons(Menus(), true);
    for (const char* item : {"MenuMedlemOversikt", "MenuFruktInnmeldt", "MenuFileDatabase"})
      if (Menus().Reachable(item)) offered.push_back(item);
    if (form_->BtnRelogin->isVisible()) offered.push_back("BtnRelogin");
    offeredWhileAsked.push_back(offered);
  };
  LoginFresh("admin", kAdminPassword);
  ASSERT_EQ(offeredWhileAsked.size(), 1u);
  EXPECT_EQ(offeredWhileAsked[0], std::vector<std::string>{});
  EXPECT_TRUE(Menus().Reachable("MenuFileDatabase"));

  AddUser("lager", 3, 0, [](TUserRecord& u) { u.Access.set(AccessAreas({1})); });
  AddUser("mottak", 3, 0, [](TUserRecord& u) { u.Access.set(AccessAreas({2, 21})); });
  AddUser("salg", 3, 0, [](TUserRecord& u) { u.Access.set(AccessAreas({5})); });
  const struct {
    const char* User;
    std::vector<std::string> Usable;
  } cases[] = {
      {"lager", {}},
      {"mottak",
       {"BtnInnmelding", "BtnMotta", "BtnFinnInnlevering", "BtnMottattFruktLager",
        "BtnGrenvaktaLager"}},
      {"salg",
       {"BtnKontantSalg", "BtnMedlemSalg", "BtnTlfBestilling", "BtnVisOmsetning", "BtnPlukkListe"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.User);
    ChangeUser(c.User, std::string(c.User) + "-secret");
    EXPECT_EQ(VisibleButtons(2), 11);  // level 3 sees every staff button
    EXPECT_EQ(StaffButtons(Menus(), false), c.Usable);
  }

  // The idle logout: while the next login is asked for, the window offers
  // nothing of the idle user's; the login that follows has its own rights.
  driver_->User = "mottak";
  driver_->Password = "mottak-secret";
  dBLink->LastRequest = NowDateTime() - 2.0 / 1440.0;
  ASSERT_TRUE(WaitUntil([&] { return offeredWhileAsked.size() > 4; }));
  EXPECT_EQ(offeredWhileAsked.back(), std::vector<std::string>{});
  ASSERT_TRUE(WaitUntil([&] { return std::string(CurrentUser.Code.get()) == "mottak"; }));
  EXPECT_EQ(StaffButtons(Menus(), false), cases[1].Usable);
  EXPECT_TRUE(form_->BtnRelogin->isVisible());
  EXPECT_TRUE(endCodes_.empty());
  EXPECT_TRUE(driver_->Unexpected.empty()) << driver_->Unexpected.front();
}

TEST_F(MainFormLogin, ResearchExportButtonOpensTheExportDialog) {
  LoginFresh("admin", kAdminPassword);
  TMyBitBtn* button = Menus().Button("BtnNibioEksport");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isVisible());
  auto shownDialog = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "NilfEksport" && w->isVisible()) return w;
    return static_cast<QWidget*>(nullptr);
  };
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return shownDialog() != nullptr; }));
  QWidget* dialog = shownDialog();
  EXPECT_NE(dialog->findChild<QPushButton*>("BtnMedlem"), nullptr);
  dialog->close();
  ASSERT_TRUE(WaitUntil([&] { return shownDialog() == nullptr; }));
}

TEST_F(MainFormLogin, MemberProducerAndCustomer) {
  LoginFresh("admin", kAdminPassword);
  const std::int32_t producer = AddMember(7, "PRODUSENT");
  const std::int32_t customer = AddMember(512, "KUNDE");
  ASSERT_GT(producer, 0);
  AddUser("kari", 2, LoginKindMember, [&](TUserRecord& u) { u.LoginMemberRecNo = producer; });
  AddUser("butikk", 2, LoginKindMember, [&](TUserRecord& u) { u.LoginMemberRecNo = customer; });

  ChangeUser("kari", "kari-secret");
  EXPECT_TRUE(LoginProfile.MemberLogin);
  EXPECT_TRUE(LoginProfile.ProducerLogin);
  EXPECT_FALSE(LoginProfile.CustomerLogin || LoginProfile.StaffLogin);
  EXPECT_EQ(LoginProfile.MemberNo, 7);
  EXPECT_EQ(LoginProfile.MemberFp, producer);
  EXPECT_EQ(LoginProfile.Phone, "91234567");
  EXPECT_NE(Text(form_->windowTitle()).find(" - 007 Kari Nordmann"), std::string::npos)
      << Text(form_->windowTitle());
  EXPECT_FALSE(Menus().Reachable("MenuFileDatabase"));
  EXPECT_TRUE(Menus().Reachable("MenuFileExit"));
  EXPECT_GT(VisibleButtons(1), 0);   // the members' buttons
  EXPECT_EQ(VisibleButtons(2), 0);   // no staff button

  ChangeUser("butikk", "butikk-secret");
  EXPECT_TRUE(LoginProfile.CustomerLogin);
  EXPECT_FALSE(LoginProfile.ProducerLogin);
  EXPECT_EQ(LoginProfile.MemberNo, 512);
  EXPECT_FALSE(Menus().Reachable("MenuFileDatabase"));
  EXPECT_TRUE(endCodes_.empty());
}

TEST_F(MainFormLogin, SubPackerEmployeeAndBackToStaff) {
  LoginFresh("admin", kAdminPassword);
  AddUser("pakk", 5, 0, [](TUserRecord& u) {
    u.IsSubPacker = 1;
    u.SubPackerAddress.set("Pakk AS|Fjordvegen 2|5600|Norheimsund");
  });
  AddUser("plukk", 1, LoginKindEmployee, [](TUserRecord& u) {
    u.EmployeeRecNo = 5;
    u.EmployeeNo = 105;
  });

  ChangeUser("pakk", "pakk-secret");
  EXPECT_TRUE(LoginProfile.SubPacker);
  EXPECT_FALSE(LoginProfile.StaffLogin);
  EXPECT_EQ(LoginProfile.SubPackerCity, "Norheimsund");
  EXPECT_TRUE(form_->InfoOff);
  EXPECT_TRUE(Menus().Reachable("MenuFileExit"));

  ChangeUser("plukk", "plukk-secret");
  EXPECT_TRUE(LoginProfile.WorkerLogin);
  EXPECT_EQ(CurrentUser.EmployeeNo, 105);
  EXPECT_TRUE(form_->MenuOff && form_->ButtonsOff && form_->InfoOff);
  // Only the background: no menu, no button but the change of user.
  EXPECT_FALSE(Menus().Reachable("MenuFile"));
  EXPECT_FALSE(Menus().Reachable("MenuFileExit"));
  EXPECT_EQ(VisibleButtons(2), 0);
  EXPECT_TRUE(form_->BtnRelogin->isVisible());

  // The employee's switches do not stay with the next user.
  ChangeUser("admin", kAdminPassword);
  EXPECT_FALSE(form_->MenuOff || form_->ButtonsOff || form_->InfoOff);
  EXPECT_TRUE(Menus().Reachable("MenuFileDatabase"));
  EXPECT_TRUE(endCodes_.empty());
}

TEST_F(MainFormLogin, LanguageChangeChangesTheCaptions) {
  LoginFresh("admin", kAdminPassword);
  form_->ChangeLanguage(LanBokmal);
  EXPECT_EQ(NoAmpersand(form_->MenuFileExit->text()), "Avslutt");
  EXPECT_EQ(NoAmpersand(form_->MenuFile->title()), "Fil");
  EXPECT_TRUE(form_->MenuNorskBokmal->isChecked());
  form_->ChangeLanguage(LanEnglish);
  EXPECT_EQ(NoAmpersand(form_->MenuFileExit->text()), "Exit");
  EXPECT_EQ(NoAmpersand(form_->MenuFile->title()), "File");
  EXPECT_EQ(Text(form_->BtnRelogin->text()), "Change user");
  EXPECT_TRUE(form_->MenuEngelsk->isChecked());
  EXPECT_FALSE(form_->MenuNorskBokmal->isChecked());
}

// Qt's own buttons and dialogs follow the language chosen in the menu: the
// Cancel button of a message box and of the file dialog, and the file
// dialog's title, in nynorsk from Qt's own catalogue; in English again
// after English is chosen. Bokmål takes Qt's bokmål catalogue where one is
// installed; without one Qt's texts stay English.
TEST_F(MainFormLogin, QtsOwnButtonsAndDialogsSpeakTheChosenLanguage) {
  LoginFresh("admin", kAdminPassword);
  const auto cancelOfMessageBox = [] {
    QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Ok | QMessageBox::Cancel);
    return NoAmpersand(box.button(QMessageBox::Cancel)->text());
  };
  const auto fileDialog = [] {
    QFileDialog dialog(nullptr, QString());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    const std::string cancel =
        buttons && buttons->button(QDialogButtonBox::Cancel)
            ? NoAmpersand(buttons->button(QDialogButtonBox::Cancel)->text())
            : std::string();
    return std::make_pair(cancel, Text(dialog.windowTitle()));
  };
  const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  const bool bokmalInstalled = QFileInfo::exists(qtFolder + "/qtbase_nb.qm") ||
                               QFileInfo::exists(qtFolder + "/qtbase_no.qm");

  form_->MenuNorskNynorsk->trigger();
  EXPECT_EQ(cancelOfMessageBox(), "Avbryt");
  EXPECT_EQ(fileDialog().first, "Avbryt");
  EXPECT_EQ(fileDialog().second, "Lagra som");

  form_->MenuEngelsk->trigger();
  EXPECT_EQ(cancelOfMessageBox(), "Cancel");
  EXPECT_EQ(fileDialog().first, "Cancel");
  EXPECT_EQ(fileDialog().second, "Save As");

  form_->MenuNorskBokmal->trigger();
  if (bokmalInstalled) {
    EXPECT_EQ(cancelOfMessageBox(), "Avbryt");
  } else {
    // No bokmål catalogue of Qt's installed: English, not nynorsk.
    EXPECT_EQ(cancelOfMessageBox(), "Cancel");
    EXPECT_EQ(fileDialog().second, "Save As");
  }
  form_->MenuEngelsk->trigger();
}

// The shown controls of the window's canvas that carry a text.
std::vector<QWidget*> ShownTexts(TMainForm& Form) {
  std::vector<QWidget*> shown;
  for (QWidget* w : Form.Canvas()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w == Form.LogoSaltberg || !w->isVisible()) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (!label->text().isEmpty()) shown.push_back(w);
    } else if (qobject_cast<QAbstractButton*>(w) != nullptr) {
      shown.push_back(w);
    }
  }
  return shown;
}

// No two shown texts of the canvas overlap, both labels show their whole
// text inside the canvas, and the canvas lies inside the client area.
void ExpectClearAndWhole(TMainForm& Form) {
  const std::vector<QWidget*> shown = ShownTexts(Form);
  for (std::size_t i = 0; i < shown.size(); ++i)
    for (std::size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
          << Text(shown[i]->objectName()) << " over " << Text(shown[j]->objectName());
  for (QLabel* label : {Form.LUserLoggedIn, Form.LInfo}) {
    if (label->text().isEmpty()) continue;
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
        << Text(label->text());
    EXPECT_TRUE(label->toolTip().isEmpty()) << Text(label->toolTip());
    EXPECT_TRUE(Form.Canvas()->rect().contains(label->geometry())) << Text(label->text());
  }
}

TEST_F(MainFormLogin, UserAndInformationLinesStandClearOfTheButtonsAndShowWhole) {
  LoginFresh("admin", kAdminPassword);
  // The information line of the server ("Members: N") and the staff
  // buttons, among them "Direct sale to customer".
  EXPECT_EQ(Text(form_->LInfo->text()).rfind("Members: ", 0), 0u) << Text(form_->LInfo->text());
  ASSERT_TRUE(Menus().Button("BtnMedlemSalg")->isVisible());
  EXPECT_NE(Text(form_->LUserLoggedIn->text()).find("Administrator Account logged in "),
            std::string::npos);
  // The staff buttons keep their designed left edge.
  EXPECT_EQ(Menus().Button("BtnMedlemSalg")->x(), kShownButtonLeft);
  ExpectClearAndWhole(*form_);

  // A user with a long name and the right to order: the main-order buttons
  // come at their own place, the labels move right of them.
  const std::string longName = "Kristoffer Andreas Haugland-Brattebø Jr.";
  AddUser("Administrator-2", 11, 0, [&](TUserRecord& u) {
    u.Name.set(longName);
    u.Access.set("11111");
  });
  Menus().SetMainOrderSource([](std::string& Text) {
    Text = "JUL\nJuletre og krans\n46000\nVÅR\nVårkampanje\n46120\n";
    return true;
  });
  ChangeUser("Administrator-2", "Administrator-2-secret");
  ASSERT_EQ(Menus().MainOrderButtons().size(), 2u);
  EXPECT_EQ(Menus().MainOrderButtons()[0]->geometry(), QRect(250, 8, 180, 25));
  EXPECT_EQ(Text(form_->LUserLoggedIn->text()).rfind(longName + " logged in ", 0), 0u)
      << Text(form_->LUserLoggedIn->text());
  ExpectClearAndWhole(*form_);
}

TEST_F(MainFormLogin, ALargerWindowShowsItsContentInTheMiddle) {
  LoginFresh("admin", kAdminPassword);
  TMyBitBtn* sale = Menus().Button("BtnKontantSalg");
  QWidget* canvas = form_->Canvas();
  QWidget* area = canvas->parentWidget();
  auto resizeTo = [&](QSize Size) {
    form_->resize(Size);
    ASSERT_TRUE(WaitUntil([&] { return form_->size() == Size; }));
    QCoreApplication::processEvents();
  };

  // At its designed width the window shows the staff buttons at their
  // designed left edge.
  ASSERT_NO_FATAL_FAILURE(resizeTo(QSize(1000, 680)));
  EXPECT_EQ(sale->mapTo(form_.get(), QPoint(0, 0)).x(), kShownButtonLeft);

  // Maximised on a large screen: the content stands in the middle, with
  // the room gained shared on both sides.
  ASSERT_NO_FATAL_FAILURE(resizeTo(QSize(1600, 1000)));
  EXPECT_NEAR(canvas->x(), (area->width() - canvas->width()) / 2, 1);
  EXPECT_NEAR(canvas->y(), (area->height() - canvas->height()) / 2, 1);
  const QPoint moved = sale->mapTo(form_.get(), QPoint(0, 0));
  EXPECT_GE(moved.x(), kShownButtonLeft + 290);
  EXPECT_GE(moved.y(), sale->y() + 150);
  ExpectClearAndWhole(*form_);

  // Smaller again: back to the designed place.
  ASSERT_NO_FATAL_FAILURE(resizeTo(QSize(1000, 680)));
  EXPECT_EQ(sale->mapTo(form_.get(), QPoint(0, 0)).x(), kShownButtonLeft);
}

TEST_F(MainFormLogin, LanguageChangeRewritesTheUserAndInformationLines) {
  LoginFresh("admin", kAdminPassword);
  const std::string english = Text(form_->LUserLoggedIn->text());
  ASSERT_NE(english.find(" logged in "), std::string::npos) << english;
  ASSERT_EQ(Text(form_->LInfo->text()).rfind("Members: ", 0), 0u);
  const std::string time = english.substr(english.rfind(' ') + 1);

  struct Case {
    std::uint16_t Lan;
    const char* LoggedIn;
    const char* Members;
  };
  for (const Case& c : {Case{LanBokmal, " logget inn ", "Medlemmer: "},
                        Case{LanNynorsk, " logga inn ", "Medlemmar: "},
                        Case{LanEnglish, " logged in ", "Members: "}}) {
    form_->ChangeLanguage(c.Lan);
    const std::string user = Text(form_->LUserLoggedIn->text());
    EXPECT_EQ(user, "Administrator Account" + std::string(c.LoggedIn) + time) << c.Lan;
    EXPECT_EQ(Text(form_->LInfo->text()).rfind(c.Members, 0), 0u)
        << Text(form_->LInfo->text()) << " in language " << c.Lan;
    ExpectClearAndWhole(*form_);
  }
}

TEST_F(MainFormLogin, HelpMenuStaysAfterTheLoginAndMenusAnswerAlt) {
  LoginFresh("admin", kAdminPassword);
  EXPECT_TRUE(Menus().Usable("MenuHelpAbout"));
  // The top menus the administrator sees each mark an Alt letter.
  QMenuBar* bar = form_->findChild<QMenuBar*>("MainMenu");
  ASSERT_NE(bar, nullptr);
  for (QAction* a : bar->actions())
    if (a->isVisible())
      EXPECT_FALSE(QKeySequence::mnemonic(a->text()).isEmpty()) << Text(a->text());
  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  QMenu* help = Menus().Menu("MenuHelp");
  ASSERT_EQ(NoAmpersand(help->title()), "Help");
  const QKeySequence alt = QKeySequence::mnemonic(help->title());
  ASSERT_FALSE(alt.isEmpty());
  QTest::keySequence(form_.get(), alt);
  EXPECT_TRUE(QTest::qWaitFor([&] { return help->isVisible(); }, 2000));
  help->hide();
  // A relogin keeps it too.
  ChangeUser("admin", kAdminPassword);
  EXPECT_TRUE(Menus().Usable("MenuHelpAbout"));
}

TEST_F(MainFormLogin, StartCommandsRunAtLoginInOrder) {
  SetProgramArguments({"R-Weight,9,0,0", "R-Abc", "R-Ab", "R-Produce_Orders_Today ", "",
                       "R-DocTree"});
  LoginFresh("admin", kAdminPassword);
  // Longer than four characters, up to the first blank argument.
  EXPECT_EQ(form_->RanCommands(),
            (std::vector<std::string>{"Weight,9,0,0", "Abc", "Produce_Orders_Today "}));
  EXPECT_TRUE(endCodes_.empty());
}

TEST_F(MainFormLogin, BackgroundFromTheServerIsClickable) {
  QImage picture(400, 300, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  fs::create_directories(server_.DataFolder() + "/UPGRADE");
  ASSERT_TRUE(picture.save(QString::fromStdString(server_.DataFolder() + "/UPGRADE/Bakgrunn.jpg"),
                           "JPG"));
  {
    std::ofstream f(server_.DataFolder() + "/UPGRADE/Bakgrunn.txt", std::ios::binary);
    f << "# reception\r\n:MENU_OFF\r\n0,0,100,50:Weight,9,1,2\r\n50,25,100,50:Weight,9,3,4\r\n";
  }
  LoginFresh("admin", kAdminPassword);
  EXPECT_EQ(driver_->Downloads, 2);
  EXPECT_TRUE(work_->exists("Bakgrunn.jpg"));
  EXPECT_TRUE(work_->exists("Bakgrunn.txt"));
  ASSERT_EQ(form_->ClickAreas.size(), 2u);
  EXPECT_EQ(form_->LogoSaltberg->pixmap().size(), QSize(400, 300));
  EXPECT_EQ(form_->LogoSaltberg->size(), QSize(400, 300));
  // The control file switched the menus off for this workstation.
  EXPECT_TRUE(form_->MenuOff);
  EXPECT_FALSE(Menus().Reachable("MenuFileExit"));

  form_->ChangeLanguage(LanEnglish);
  QTest::mouseClick(form_->LogoSaltberg, Qt::LeftButton, {}, QPoint(99, 49));
  QTest::mouseClick(form_->LogoSaltberg, Qt::LeftButton, {}, QPoint(100, 49));
  QTest::mouseClick(form_->LogoSaltberg, Qt::LeftButton, {}, QPoint(300, 200));  // no area
  EXPECT_EQ(form_->RanCommands(), (std::vector<std::string>{"Weight,9,1,2", "Weight,9,3,4"}));
}

TEST_F(MainFormLogin, ALocalBackgroundTheServerLacksIsRemoved) {
  QImage picture(200, 100, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(QString::fromStdString(work_->file("Bakgrunn.jpg")), "JPG"));
  work_->write("Bakgrunn.txt", "0,0,10,10:Weight,9\r\n");
  LoginFresh("admin", kAdminPassword);
  EXPECT_FALSE(work_->exists("Bakgrunn.jpg"));
  EXPECT_FALSE(work_->exists("Bakgrunn.txt"));
  EXPECT_TRUE(form_->ClickAreas.empty());
  EXPECT_TRUE(form_->LogoSaltberg->pixmap().isNull());
  EXPECT_EQ(driver_->Downloads, 0);
}

TEST_F(MainFormLogin, DroppedFilesReachTheirHandlers) {
  LoginFresh("admin", kAdminPassword);
  std::vector<std::string> calls;
  DroppedFileHandlers().ImportSortingFile = [&](QWidget* w, const std::string& f) {
    EXPECT_EQ(w, form_.get());
    calls.push_back("packing " + f);
  };
  DroppedFileHandlers().Restore = [&](QWidget*, const std::string& f) {
    calls.push_back("restore " + f);
  };
  std::vector<std::string> asked;
  SetDroppedFileAsk([&](QWidget*, const std::string& q) {
    asked.push_back(q);
    return true;
  });
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/tmp/pakking/linje.TXT"),
                QUrl::fromLocalFile("/tmp/backup/Medlem.xml"),
                QUrl::fromLocalFile("/tmp/bilde.png")});
  // As the desktop delivers a drag: it enters, then it is dropped.
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form_.get(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form_.get(), &drop);
  ASSERT_EQ(form_->LastDroppedFiles(), "/tmp/pakking/linje.TXT\r\n/tmp/backup/Medlem.xml\r\n/tmp/bilde.png");
  EXPECT_EQ(asked, std::vector<std::string>{"Importer pakkedata"});
  EXPECT_EQ(calls, (std::vector<std::string>{"packing /tmp/pakking/linje.TXT",
                                             "restore /tmp/backup/Medlem.xml"}));
  EXPECT_EQ(form_->LastDroppedKinds(),
            (std::vector<TDroppedFileKind>{TDroppedFileKind::PackingData,
                                           TDroppedFileKind::Restore}));
}

TEST_F(MainFormLogin, ScannerOnAPseudoTerminal) {
  testsupport::PtyPair pty;
  ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
  work_->write("CONFIG/LocalConfig.cfg",
               "BarCodeActive=True\r\nBarCodePortNr=3\r\nCOM3=" + pty.A() + "\r\n");
  LoginFresh("admin", kAdminPassword);
  std::vector<std::string> pallets;
  ASSERT_NE(dBPalle, nullptr);
  dBPalle->OnBarcode = [&](TdbView&, std::int32_t, const std::string& Code, const std::string&) {
    pallets.push_back(Code);
  };
  ASSERT_NE(form_->BarcodePort, nullptr);
  EXPECT_TRUE(form_->BarcodePort->IsOpen());
  EXPECT_EQ(form_->BarcodePort->DevicePath(), pty.A());

  ASSERT_NO_FATAL_FAILURE(pty.DeviceSends("2990100001234\r"));
  EXPECT_TRUE(WaitUntil([&] { return form_->LastBarcode() == "2990100001234"; }, 5000));
  EXPECT_TRUE(pallets.empty());
  // A scanned SSCC goes to the pallets.
  ASSERT_NO_FATAL_FAILURE(pty.DeviceSends("00370123450000000017\r"));
  EXPECT_TRUE(WaitUntil([&] { return !pallets.empty(); }, 5000));
  EXPECT_EQ(pallets, std::vector<std::string>{"00370123450000000017"});

  // An employee's login opens no serial device.
  AddUser("plukk", 1, LoginKindEmployee);
  LoginFresh("plukk", "plukk-secret");
  EXPECT_EQ(form_->BarcodePort, nullptr);
  for (const std::string& m : driver_->Messages) EXPECT_EQ(m.find("Barcode port"), std::string::npos);
}

TEST_F(MainFormLogin, MissingScannerPortIsReported) {
  work_->write("CONFIG/LocalConfig.cfg",
               "BarCodeActive=True\r\nBarCodePortNr=7\r\nCOM7=/nonexistent/brim-scanner\r\n");
  LoginFresh("admin", kAdminPassword);
  EXPECT_EQ(form_->BarcodePort, nullptr);
  ASSERT_EQ(driver_->Messages.size(), 1u);
  EXPECT_EQ(driver_->Messages[0], "Barcode port Com 7 not found");
}

}  // namespace

// ---------------------------------------------------------------------------
// The privacy notice of the archive at a producer's login

namespace {

// Stands in for the desktop: records each address it is asked to open, a
// file address with "|present" or "|missing".
class WelcomeOpener {
 public:
  WelcomeOpener() {
    SetDesktopOpener([this](const QUrl& Url) {
      std::string line = Url.toString().toStdString();
      if (Url.isLocalFile()) line += QFile::exists(Url.toLocalFile()) ? "|present" : "|missing";
      Lines.push_back(line);
      return true;
    });
  }
  ~WelcomeOpener() { SetDesktopOpener({}); }
  std::vector<std::string> Lines;
};

class PrivacyNoticeLogin : public MainFormLogin {
 protected:
  void SetUp() override {
    MainFormLogin::SetUp();
  }
  void TearDown() override {
    SetPrivacyNoticeHandler({});
    SetPrivacyDocumentViewer({});
    MainFormLogin::TearDown();
  }

  // As the administrator: the privacy document in the archive (its file on
  // the server), named by the system settings; a producer "kari" and a
  // staff user "lager". The document's record number.
  std::int32_t SetUpNotice() {
    LoginFresh("admin", kAdminPassword);
    EXPECT_NE(dbDoc, nullptr);
    if (dbDoc == nullptr) return 0;
    TDocRecord doc{};
    dbDoc->InitRecord(&doc);
    doc.Tittel.set("Personvernerklæring");
    doc.Userfn.set("Personvern.pdf");
    doc.ServerFileName.set("2026_01_05-10-00-00-000");
    doc.FileSize = static_cast<std::int64_t>(kNotice.size());
    testsupport::WriteFile(server_.DataFolder() + "/DOCS/2026_01_05-10-00-00-000", kNotice);
    EXPECT_TRUE(dbDoc->WriteRecord(&doc));
    SystemConfig.DocGDPRFp = doc.Header.RecNo;
    SystemConfig.DocGDPRRef.set("Personvernerklæring");
    SaveSystemConfig();
    member_ = AddMember(7, "PRODUSENT");
    AddUser("kari", 2, LoginKindMember, [&](TUserRecord& u) { u.LoginMemberRecNo = member_; });
    AddUser("lager", 5, 0);
    return doc.Header.RecNo;
  }

  // The producer's accepted day as the server holds it.
  std::int32_t StoredAcceptedDay() {
    TdbView* members = TableList.Find("Medlem");
    EXPECT_NE(members, nullptr);
    TMedlemRecord m{};
    if (members == nullptr) return -1;
    EXPECT_TRUE(dBLink->ReadRecord(members->TableNo, member_, 0, &m, sizeof m));
    return m.GdprDato;
  }

  // How often the member was asked to accept the notice (the program's own
  // handler, installed with the screens at every start, asks).
  std::size_t Asked() const {
    std::size_t n = 0;
    for (const std::string& m : driver_->Messages)
      if (m.find("do you accept it?") != std::string::npos) ++n;
    return n;
  }

  const std::string kNotice = "%PDF-1.4\n% the cooperative's privacy notice\n";
  std::int32_t member_ = 0;
};

}  // namespace

TEST_F(PrivacyNoticeLogin, AProducerIsShownTheNoticeUntilHeAcceptsIt) {
  const std::int32_t notice = SetUpNotice();
  ASSERT_GT(notice, 0);
  WelcomeOpener opener;

  // Declined: the document was opened, the member's day stays 0.
  driver_->Answers = {mrOk, mrNo};
  LoginFresh("kari", "kari-secret");
  EXPECT_EQ(Asked(), 1u);
  ASSERT_EQ(opener.Lines.size(), 1u);
  EXPECT_NE(opener.Lines[0].find(work_->file("DOC/Personvern.pdf") + "|present"),
            std::string::npos)
      << opener.Lines[0];
  EXPECT_EQ(testsupport::ReadFile(work_->file("DOC/Personvern.pdf")), kNotice);
  EXPECT_EQ(StoredAcceptedDay(), 0);
  ASSERT_FALSE(driver_->Messages.empty());
  EXPECT_NE(driver_->Messages.back().find("do you accept it?"), std::string::npos)
      << driver_->Messages.back();

  // Accepted at the next login: today's day on the server.
  driver_->Answers = {mrOk, mrYes};
  LoginFresh("kari", "kari-secret");
  EXPECT_EQ(Asked(), 2u);
  EXPECT_EQ(StoredAcceptedDay(), TodayDayNumber());
  EXPECT_EQ(OwnMemberRecord.GdprDato, TodayDayNumber());

  // Accepted once, never asked again.
  LoginFresh("kari", "kari-secret");
  EXPECT_EQ(Asked(), 2u);
  EXPECT_EQ(opener.Lines.size(), 2u);
  EXPECT_TRUE(driver_->Unexpected.empty()) << driver_->Unexpected.front();
}

TEST_F(PrivacyNoticeLogin, StaffAreNotAskedAndNeitherAnyoneWithoutANotice) {
  const std::int32_t notice = SetUpNotice();
  ASSERT_GT(notice, 0);
  // Staff logins at the first login of a program (whose settings are read
  // only after its welcome dialog was made): not asked, but the welcome
  // dialog offers the notice.
  for (const char* user : {"lager", "admin"}) {
    std::memset(&SystemConfig, 0, sizeof SystemConfig);
    LoginFresh(user, std::string(user) == "admin" ? kAdminPassword : "lager-secret");
    EXPECT_TRUE(LoginProfile.StaffLogin) << user;
    ASSERT_NE(form_->WelcomeDialog(), nullptr);
    EXPECT_TRUE(form_->WelcomeDialog()->BtnShowDoc->isVisible()) << user;
  }
  EXPECT_EQ(Asked(), 0u);
  // No notice named in the settings: the producer is not asked either.
  SystemConfig.DocGDPRFp = 0;
  SaveSystemConfig();
  LoginFresh("kari", "kari-secret");
  EXPECT_TRUE(LoginProfile.ProducerLogin);
  EXPECT_EQ(Asked(), 0u);
  EXPECT_EQ(StoredAcceptedDay(), 0);
  ASSERT_NE(form_->WelcomeDialog(), nullptr);
  EXPECT_FALSE(form_->WelcomeDialog()->BtnShowDoc->isVisibleTo(form_->WelcomeDialog()));
  EXPECT_TRUE(driver_->Unexpected.empty()) << driver_->Unexpected.front();
}

TEST_F(PrivacyNoticeLogin, TheWelcomeDialogAndTheSettingsShowTheNotice) {
  const std::int32_t notice = SetUpNotice();
  ASSERT_GT(notice, 0);
  RegisterPrivacyNotice();
  WelcomeOpener opener;
  // A fresh program: the welcome dialog is made before the settings are
  // read, and its privacy button still comes.
  std::memset(&SystemConfig, 0, sizeof SystemConfig);
  LoginFresh("lager", "lager-secret");
  TWelcomeDlg* welcome = form_->WelcomeDialog();
  ASSERT_NE(welcome, nullptr);
  ASSERT_TRUE(welcome->BtnShowDoc->isVisible());
  welcome->BtnShowDoc->click();
  ASSERT_EQ(opener.Lines.size(), 1u);
  EXPECT_NE(opener.Lines[0].find("DOC/Personvern.pdf|present"), std::string::npos)
      << opener.Lines[0];

  // The settings' "Vis" opens it too.
  LoginFresh("admin", kAdminPassword);
  auto* settings = new TSystemConfig(nullptr);
  settings->show();
  ASSERT_TRUE(settings->BtnShowGDPRDoc->isEnabled());
  settings->BtnShowGDPRDoc->click();
  ASSERT_EQ(opener.Lines.size(), 2u);
  EXPECT_NE(opener.Lines[1].find("DOC/Personvern.pdf|present"), std::string::npos)
      << opener.Lines[1];
  delete settings;
  EXPECT_TRUE(driver_->Unexpected.empty()) << driver_->Unexpected.front();
}
