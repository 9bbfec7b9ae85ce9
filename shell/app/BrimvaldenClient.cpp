// The program block of the client: the application, the main window, the
// shared picture form, and the event loop until the main window closes.
//
// With the environment variable BRIMVALDEN_SCREENSHOT set to a folder, the
// program saves pictures of the screen there: "1-login.png" once the login
// dialog is up and "2-main.png" once the main window is logged in (used to
// check a run on a virtual display).

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/MyLan.h"
#include "shell/login/LoginDialogs.h"
#include "shell/start/Main.h"
#include "ui/forms/DesktopOpen.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/QtUiBridge.h"
#include "ui/forms/UMyLanForm.h"

namespace {

void SaveScreen(const QString& Folder, const QString& Name) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QDir().mkpath(Folder);
  screen->grabWindow(0).save(QDir(Folder).filePath(Name));
}

void WatchForScreenshots(TMainForm& Form) {
  const char* folder = std::getenv("BRIMVALDEN_SCREENSHOT");
  if (folder == nullptr || *folder == '\0') return;
  const QString dir = QString::fromLocal8Bit(folder);
  auto* timer = new QTimer(&Form);
  timer->setInterval(250);
  auto loginSaved = std::make_shared<int>(0);
  auto mainSaved = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, &Form, [&Form, dir, loginSaved, mainSaved, timer] {
    if (*loginSaved < 5 && qobject_cast<TLoginForm*>(QApplication::activeModalWidget())) {
      if (++*loginSaved == 5) SaveScreen(dir, "1-login.png");  // after about a second
    }
    if (Form.LoggedIn && *mainSaved < 8) {
      if (++*mainSaved == 8) {
        SaveScreen(dir, "2-main.png");
        timer->stop();
      }
    }
  });
  timer->start();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("BrimvaldenClient");

  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  SetProgramArguments(std::move(args));

  CheckCurrentLanAtStart();
  InstallQtUiBridge();
  // Files and addresses open with the desktop's opener, whose failures
  // (no program for the kind of file) are then told to the user.
  SetDesktopOpenProgram(kDefaultDesktopOpenProgram);

  TMainForm form(nullptr, false);
  SetMainForm(&form);
  form.StartUp();
  MyResurs();
  WatchForScreenshots(form);
  form.show();

  const int code = app.exec();
  SetMainForm(nullptr);
  return code;
}
