// A new user's walk: the built programs and the sample script in a folder,
// the installer started there, a folder chosen, Start; the client started
// from its launcher and the server from its user service's command; then
// the installer started again from the menu's uninstall item, which removes
// the installation and leaves the server's data. HOME and the XDG_* folders
// lie in the test's folder; systemctl is the recording stand-in.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "install/InstLib.h"
#include "install/InstallForm.h"
#include "install/ProgramMenu.h"
#include "install/tests/Sandbox.h"
#include "platform/registry/Registry.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/Widgets.h"

namespace {

namespace fs = std::filesystem;
using installtest::ExecArguments;
using installtest::ReadDesktopEntry;
using installtest::Sandbox;
using testsupport::MessageAnswerer;
using testsupport::WaitUntil;

// Starts a program with its arguments in a folder, the offscreen platform
// and the sandbox's environment.
void StartProgram(QProcess& process, const std::vector<std::string>& command, const std::string& folder) {
  QStringList args;
  for (std::size_t i = 1; i < command.size(); ++i) args << QString::fromStdString(command[i]);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(QString::fromStdString(folder));
  process.start(QString::fromStdString(command.front()), args);
}

void Stop(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(5000)) {
    process.kill();
    process.waitForFinished(5000);
  }
}

TEST(Walkthrough, ANewUserInstallsStartsAndUninstallsTheClient) {
#ifndef BRIM_CLIENT_PROGRAM
  GTEST_SKIP() << "this build has no client program";
#else
  Sandbox box;
  testsupport::TestApp();
  const std::string pkg = box.Path("pakke");
  fs::create_directories(pkg);
  fs::copy_file(BRIM_INSTALL_PROGRAM, pkg + "/Install");
  fs::copy_file(BRIM_CLIENT_PROGRAM, pkg + "/BrimvaldenClient");
  fs::copy_file(BRIM_STANDIN_PROGRAM, pkg + "/StandInServer");
  for (const auto& entry : fs::directory_iterator(BRIM_SOURCE_ROOT "/install/sample"))
    if (entry.path().filename().string()[0] != '.')
      fs::copy_file(entry.path(), pkg / entry.path().filename());
  // The settings the package ships beside the programs (install_package).
  const std::string shippedUpload = BRIM_SOURCE_ROOT "/archive/defaults/CONFIG/UpLoad.cfg";
  fs::copy_file(shippedUpload, pkg + "/UpLoad.cfg");

  // The installer, started in the package folder.
  QPointer<TInstallForm> form = new TInstallForm({pkg + "/Install", pkg, {}});
  ASSERT_TRUE(form->Start());
  form->show();
  EXPECT_EQ(form->LProgName->text().toStdString(), "Brimvalden forretningssystem");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(form->CBox[static_cast<std::size_t>(i)]->isChecked()) << i;
  form->EDestDir->selectAll();
  QTest::keyClicks(form->EDestDir, "~/Programmer/Brimvalden");
  {
    MessageAnswerer answers(mrOk);
    QTest::mouseClick(form->BtnStart, Qt::LeftButton);
    EXPECT_EQ(answers.texts, std::vector<std::string>{"Installation done"});
  }
  ASSERT_TRUE(WaitUntil([&] { return form.isNull(); }, 5000));

  const std::string dest = box.home + "/Programmer/Brimvalden";
  for (const char* name : {"Install", "BrimvaldenClient", "StandInServer", "UnInst.txt", "CONFIG"})
    EXPECT_TRUE(fs::exists(dest + "/" + name)) << name;
  // The installed client has the upload password it ships, beside it.
  EXPECT_EQ(box.Read("home/Programmer/Brimvalden/CONFIG/UpLoad.cfg"), testsupport::ReadFile(shippedUpload));
  EXPECT_EQ(box.SystemctlCalls(),
            (std::vector<std::string>{
                "--user stop StandInServer.service", "--user is-active StandInServer.service",
                "--user daemon-reload", "--user enable StandInServer.service",
                "--user start StandInServer.service", "--user is-active StandInServer.service"}));

  // The client, started from its launcher on the desktop, makes its
  // working folder.
  const auto launcher = ReadDesktopEntry(box.home + "/Desktop/BrimvaldenClient.desktop");
  EXPECT_EQ(launcher.at("Name"), "Brimvalden");
  const std::vector<std::string> clientCommand = ExecArguments(launcher.at("Exec"));
  ASSERT_EQ(clientCommand, std::vector<std::string>{dest + "/BrimvaldenClient"});
  QProcess client;
  StartProgram(client, clientCommand, launcher.at("Path"));
  ASSERT_TRUE(client.waitForStarted(10000));
  EXPECT_TRUE(
      WaitUntil([&] { return fs::is_directory(box.home + "/.local/share/Brimvalden/CONFIG"); }, 30000));
  EXPECT_EQ(client.state(), QProcess::Running);
  Stop(client);

  // The server, started as its user service says (on a free port here),
  // keeps its data outside the installation.
  const std::vector<std::string> serverCommand =
      installtest::UnitCommand(box.Read("home/.local/share/systemd/user/StandInServer.service"));
  ASSERT_EQ(serverCommand, (std::vector<std::string>{dest + "/StandInServer", "--data",
                                                     box.home + "/.local/share/Brimvalden-server"}));
  QProcess server;
  std::vector<std::string> onFreePort = serverCommand;
  onFreePort.insert(onFreePort.end(), {"--port", "0", "--file-port", "0"});
  StartProgram(server, onFreePort, dest);
  ASSERT_TRUE(server.waitForStarted(10000));
  std::string said;
  EXPECT_TRUE(WaitUntil(
      [&] {
        said += server.readAllStandardOutput().toStdString();
        return said.find("port=") != std::string::npos;
      },
      30000))
      << said << server.readAllStandardError().toStdString();
  Stop(server);
  ASSERT_FALSE(installtest::Tree(box.home + "/.local/share/Brimvalden-server").empty());

  // Uninstalling: the menu's uninstall item starts the installer in the
  // installation folder, which restarts as a private copy.
  const auto uninstallItem = ReadDesktopEntry(TProgramMenu::ItemFile("Brimvalden", "Avinstaller Brimvalden"));
  const std::vector<std::string> uninstallCommand = ExecArguments(uninstallItem.at("Exec"));
  ASSERT_EQ(uninstallCommand, std::vector<std::string>{dest + "/Install"});
  auto* first = new TInstallForm({uninstallCommand.front(), uninstallItem.at("Path"), {}});
  std::string copyProgram, copyFolder;
  std::vector<std::string> copyArgs;
  first->StartDetached = [&](const std::string& p, const std::vector<std::string>& a, const std::string& w) {
    copyProgram = p;
    copyArgs = a;
    copyFolder = w;
    return true;
  };
  EXPECT_FALSE(first->Start());
  delete first;
  ASSERT_TRUE(fs::exists(copyProgram));

  QPointer<TInstallForm> copy = new TInstallForm({copyProgram, copyFolder, copyArgs});
  ASSERT_TRUE(copy->Start());
  copy->show();
  EXPECT_EQ(copy->LProgName->text().toStdString(), "Brimvalden forretningssystem");
  {
    MessageAnswerer answers(mrOk);
    QTest::mouseClick(copy->BtnUnInstall, Qt::LeftButton);
    EXPECT_EQ(answers.texts, std::vector<std::string>{"UNINSTALL OK"});
  }
  ASSERT_TRUE(WaitUntil([&] { return copy.isNull(); }, 5000));

  EXPECT_FALSE(fs::exists(box.home + "/Programmer"));
  EXPECT_FALSE(fs::exists(box.home + "/Desktop/BrimvaldenClient.desktop"));
  EXPECT_TRUE(TProgramMenu::ItemFiles("Brimvalden").empty());
  EXPECT_FALSE(fs::exists(TProgramMenu::MenuFile("Brimvalden")));
  EXPECT_FALSE(fs::exists(box.home + "/.local/share/systemd/user/StandInServer.service"));
  EXPECT_FALSE(TRegistry(TRegistryRoot::LocalMachine).KeyExists("Software\\Brimvalden"));
  EXPECT_FALSE(fs::exists(copyFolder)) << "the copy removed its folder";
  // What the programs keep of the user's stays: the server's data and the
  // client's working folder.
  EXPECT_TRUE(fs::exists(box.home + "/.local/share/Brimvalden-server"));
  EXPECT_TRUE(fs::exists(box.home + "/.local/share/Brimvalden/CONFIG"));
  const auto calls = box.SystemctlCalls();
  EXPECT_EQ(
      std::vector<std::string>(calls.end() - 4, calls.end()),
      (std::vector<std::string>{"--user stop StandInServer.service", "--user is-active StandInServer.service",
                                "--user disable StandInServer.service", "--user daemon-reload"}));
#endif
}

}  // namespace
