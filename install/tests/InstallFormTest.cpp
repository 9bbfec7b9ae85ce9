// The installer's window offscreen, used as a user does: options ticked,
// the destination typed, the buttons clicked and the boxes answered.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "foundation/lib/Codepage.h"
#include "install/InstDialogs.h"
#include "install/InstallForm.h"
#include "install/tests/Sandbox.h"
#include "platform/registry/Registry.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/Widgets.h"

namespace {

namespace fs = std::filesystem;
using installtest::Sandbox;
using testsupport::AnswerMessage;
using testsupport::MessageAnswerer;
using testsupport::WaitUntil;
using testsupport::WhenModal;

// Drives the installer's window with simulated clicks and keystrokes inside a temporary home. A
// test writes a script and a program file into the sandbox's pkg folder, lets Open build, start
// and show the form, then works the widgets and reads their texts and the resulting files back. A
// message box or dialog holds up the click that opens it, so its answer has to be armed before
// that click. The window deletes itself some time after it closes; tests therefore hold it in a
// QPointer and wait for that to become null.
class InstallFormTest : public ::testing::Test {
 protected:
  // The sandbox is a member, so it is built before SetUp runs, and the temporary HOME and XDG
  // folders are already set when the application is asked for.
  void SetUp() override { testsupport::TestApp(); }

  // A package folder with a script of the language and options given.
  void WriteScript(int language, const std::vector<std::string>& options,
                   const std::vector<std::string>& commands = {"OP0 C MD *", "OP0 C MD *CONFIG"},
                   const std::string& extra = "") {
    // The extra text goes right after :SETUP so that a key such as DEBUG: lands inside the setup
    // section; it must bring its own line end.
    std::string text = ":SETUP\r\n" + extra + "LANGUAGE: " + std::to_string(language) +
                       "\r\nTITLE: |Prøveprogram|Test program\r\nDIR: ~/Prøve\r\n";
    // Options are setup keys and have to stand before the next section line; the commands follow
    // it.
    for (const std::string& o : options) text += o + "\r\n";
    text += ":END\r\n";
    for (const std::string& c : commands) text += c + "\r\n";
    // The installer reads its script as Windows-1252, so the UTF-8 text of this source is
    // converted first; the ø of Prøveprogram becomes one byte instead of two.
    box.Write("pkg/INST.QZR", Utf8ToCp1252(text));
    box.Write("pkg/Install", "the installer");
  }

  // Starts the installer as a user does in Folder with the arguments.
  QPointer<TInstallForm> Open(const std::string& folder, std::vector<std::string> args = {},
                              bool* started = nullptr) {
    auto* form = new TInstallForm({box.Path("pkg/Install"), folder, std::move(args)});
    const bool ok = form->Start();
    if (started) *started = ok;
    // A form that did not start is never shown, so no closing will free it; it is deleted here and
    // the caller gets a null pointer.
    if (!ok) {
      delete form;
      return nullptr;
    }
    form->show();
    return form;
  }

  void TypeDestination(TInstallForm* form, const std::string& text) {
    // Real key events replace the whole text, because a line edit sends textEdited for a user's
    // typing but not for setText.
    form->EDestDir->selectAll();
    QTest::keyClick(form->EDestDir, Qt::Key_Delete);
    QTest::keyClicks(form->EDestDir, QString::fromStdString(text));
  }

  static void Tick(QCheckBox* box) {
    // A checkbox reacts only on its indicator and label, while the widget may be wider than both.
    // The click therefore goes 8 pixels in from the left at half height, not to the centre, which
    // is the default.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
  }

  // Each test gets its own sandbox. Its destructor puts the changed environment variables back, so
  // it has to outlive everything the test body does.
  Sandbox box;
};

TEST_F(InstallFormTest, DefinedOptionsAreLaidOutInOrderAndTheOthersHidden) {
  struct Case {
    int language;
    std::string install, find, about, title, two, five;
  };
  // One script serves both rounds: of a text like |Fem|Five, language 1 shows the first part and
  // language 2 the second.
  const Case cases[] = {{1, "Installer til", "Finn", "Om....", "Prøveprogram", "To", "Fem"},
                        {2, "Install to", "Browse", "About .....", "Test program", "Two", "Five"}};
  for (const Case& c : cases) {
    // OP5 is written before OP2 on purpose, so that the rows are shown to follow the option
    // numbers and not the order of the lines.
    WriteScript(c.language, {"OP5: OFF 3072 |Fem|Five", "OP2: ON 1024 |To|Two"});
    QPointer<TInstallForm> form = Open(box.Path("pkg"));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle().toStdString(), "Saltbergsoft Program Installer ver 2.23");
    EXPECT_EQ(form->LInstall->text().toStdString(), c.install);
    EXPECT_EQ(form->BtnFind->text().toStdString(), c.find);
    EXPECT_EQ(form->BtnAbout->text().toStdString(), c.about);
    EXPECT_EQ(form->LProgName->text().toStdString(), c.title);
    // The default folder is shown as the script has it, with the ~ not yet expanded.
    EXPECT_EQ(form->EDestDir->text().toStdString(), "~/Prøve");
    // The boxes count from zero: CBox[1] belongs to OP2 and CBox[4] to OP5.
    QCheckBox* two = form->CBox[1];
    QCheckBox* five = form->CBox[4];
    EXPECT_TRUE(two->isVisible());
    EXPECT_TRUE(five->isVisible());
    // Undefined options leave no gap: OP2 moves up to the row of the hidden first box, and OP5
    // sits one row of 24 pixels below it although OP3 and OP4 lie between them.
    EXPECT_EQ(two->y(), form->CBox[0]->y());
    EXPECT_EQ(five->y(), two->y() + 24);
    EXPECT_EQ(two->text().toStdString(), c.two);
    EXPECT_EQ(five->text().toStdString(), c.five);
    EXPECT_TRUE(two->isChecked());
    EXPECT_FALSE(five->isChecked());
    // These are the indexes of OP1, OP3, OP4 and OP6, which the script does not define.
    for (int hidden : {0, 2, 3, 5})
      EXPECT_FALSE(form->CBox[static_cast<std::size_t>(hidden)]->isVisible()) << hidden;
    // Both buttons exist on every form but stay hidden while installing; the uninstall screen
    // shows the first of them.
    EXPECT_FALSE(form->BtnUnInstall->isVisible());
    EXPECT_FALSE(form->BtnRegKey->isVisible());
    form->close();
    testsupport::Settle();
  }
}

TEST_F(InstallFormTest, TheSpaceTextFollowsTheTicksInBothLanguages) {
  struct Case {
    int language;
    std::string pattern;  // with the required Mb in place of %
  };
  const Case cases[] = {{1, "Plassbehov er % Mb, ledig plass er ([0-9]+) Mb\\."},
                        {2, "Space required is % Mb, space available is ([0-9]+) Mb\\."}};
  // Measured anew at each check, because other programs may use the disk meanwhile. The
  // destination typed below does not exist yet, so the space of the home folder is the one to
  // compare with.
  const auto freeMb = [&] { return static_cast<long long>(fs::space(box.home).available / 1024 / 1024); };
  for (const Case& c : cases) {
    WriteScript(c.language, {"OP1: ON 2048 |En|One", "OP2: OFF 5120 |To|Two", "OP3: ON 512 |Tre|Three"});
    QPointer<TInstallForm> form = Open(box.Path("pkg"));
    ASSERT_TRUE(form);
    TypeDestination(form, box.home + "/Ny mappe/Prog");  // the nearest existing folder counts
    // The lambda returns nothing, so a failed ASSERT inside it leaves only the lambda and the test
    // goes on with the next tick.
    const auto expect = [&](int required) {
      std::string pattern = c.pattern;
      pattern.replace(pattern.find('%'), 1, std::to_string(required));
      std::smatch m;
      const std::string shown = form->LMsg->text().toStdString();
      ASSERT_TRUE(std::regex_match(shown, m, std::regex(pattern))) << shown;
      // Free space can change between the form's reading and this one, hence the tolerance of 1024
      // Mb.
      EXPECT_NEAR(std::stoll(m[1]), freeMb(), 1024) << shown;
    };
    // 2560 kilobytes are 2.5 Mb, and the fraction is dropped.
    expect(2);  // 2048 + 512 kilobytes
    Tick(form->CBox[1]);
    // With OP2 added the sum is 7680 kilobytes, 7.5 Mb, shown as 7.
    expect(7);
    Tick(form->CBox[0]);
    // Without OP1 5632 kilobytes remain, 5.5 Mb, shown as 5.
    expect(5);
    Tick(form->CBox[2]);
    expect(5);  // 5120 kilobytes

    // A relative path names no folder to measure, so the available space is shown as 0. The point
    // in the search text ties the match to that last number, since the required size is followed
    // by a comma.
    TypeDestination(form, "x");
    Tick(form->CBox[2]);
    EXPECT_NE(form->LMsg->text().toStdString().find(" 0 Mb."), std::string::npos)
        << form->LMsg->text().toStdString();
    form->close();
    testsupport::Settle();
  }
}

TEST_F(InstallFormTest, ARelativeRootOrHomeDestinationIsRefusedAndReset) {
  struct Case {
    int language;
    std::string typed, message;
  };
  // A relative path, the root, the home folder written short or in full, and mere blanks all get
  // the same message in the script's language.
  const Case cases[] = {
      {1, "Programmer/Prog", "Du må velge en katalog"},
      {2, "Programmer/Prog", "You must select a directory"},
      {1, "/", "Du må velge en katalog"},
      {1, "~", "Du må velge en katalog"},
      {2, box.home + "/", "You must select a directory"},
      {2, "   ", "You must select a directory"},
  };
  for (const Case& c : cases) {
    WriteScript(c.language, {});
    QPointer<TInstallForm> form = Open(box.Path("pkg"));
    ASSERT_TRUE(form);
    TypeDestination(form, c.typed);
    std::string shown;
    // If no box appears, the text stays empty and the comparison below fails.
    AnswerMessage(mrOk, &shown);
    QTest::mouseClick(form->BtnStart, Qt::LeftButton);
    EXPECT_EQ(shown, c.message) << c.typed;
    ASSERT_TRUE(form) << "the window stays open";
    // The field is reset to a fixed folder, not to the ~/Prøve that the script gives as its
    // default.
    EXPECT_EQ(form->EDestDir->text().toStdString(), "~/ProgDir");
    EXPECT_EQ(form->BtnStart->text().toStdString(), "Start");
    form->close();
    testsupport::Settle();
  }
  // Had the commands run with the home folder as destination, MD *CONFIG would have made
  // home/CONFIG. Its absence shows that the refusal comes before the first command.
  EXPECT_FALSE(box.Exists("home/Programmer"));
  EXPECT_FALSE(box.Exists("home/CONFIG"));
}

TEST_F(InstallFormTest, StartInstallsIntoTheTypedFolderAndEndsTheProgram) {
  box.Write("pkg/klient", "program");
  // OP1 starts ticked and OP2 does not, so without touching the boxes the OP1 lines run and the
  // extra folder of the OP2 line must not appear.
  WriteScript(1, {"OP1: ON 100 |Klient|Client", "OP2: OFF 100 |Ekstra|Extra"},
              {"OP0 C MD *", "OP0 C MD *CONFIG", "OP1 C CP klient * |klienten|the client", "OP1 - UU klient",
               "OP2 C MD *extra"},
              "DEBUG: ON\r\n");
  QPointer<TInstallForm> form = Open(box.Path("pkg"));
  ASSERT_TRUE(form);
  // The trailing blank is typed on purpose; the files are looked for below in the folder without
  // it.
  TypeDestination(form, "~/Programmer/Brimvalden ");
  MessageAnswerer answers(mrOk);
  QTest::mouseClick(form->BtnStart, Qt::LeftButton);
  // Comparing the whole list also shows that no second box came up.
  EXPECT_EQ(answers.texts, std::vector<std::string>{"Installation done"});
  ASSERT_TRUE(WaitUntil([&] { return form.isNull(); }, 5000)) << "the window closed";
  EXPECT_EQ(box.Read("home/Programmer/Brimvalden/klient"), "program");
  EXPECT_FALSE(box.Exists("home/Programmer/Brimvalden/extra"));
  // The uninstall list holds the title in the script's language, the folder in full with a closing
  // slash, and then one line for each UU command that ran.
  EXPECT_EQ(box.Read("home/Programmer/Brimvalden/UnInst.txt"),
            Utf8ToCp1252("Prøveprogram\r\n" + box.home + "/Programmer/Brimvalden/\r\nklient\r\n"));
  // The debug log of a script with DEBUG: ON.
  const std::string log = Cp1252ToUtf8(box.Read("home/.local/state/Install/DEBUG.TXT"));
  // Line numbers count from 1 over the whole script: eight lines from :SETUP to :END, with DEBUG:
  // among them, then two MD lines, which makes the CP line number 11. The strings are spelled out
  // as std::string so that the braced list has a single element type.
  for (const std::string& line : {"Name = " + box.Path("pkg/Install"), "Dir  = " + box.Path("pkg"),
                                  std::string("LineNr 11 - OP1 C CP klient * |klienten|the client"),
                                  std::string("Copying klienten"), std::string("DONE")})
    EXPECT_NE(log.find(line + "\r\n"), std::string::npos) << line << "\n" << log;
  // The ticked option needs 100 kilobytes, less than one Mb, so the requirement is shown as 0.
  EXPECT_NE(log.find("Plassbehov er 0 Mb, ledig plass er "), std::string::npos) << log;
}

TEST_F(InstallFormTest, TheUninstallScreenIsEnglishAndRemovesTheInstallation) {
  WriteScript(1, {});
  // The CONFIG subfolder is what makes the folder count as an installation; without it nothing is
  // removed, as the next test shows.
  box.Write("home/Prog/CONFIG/LocalConfig.cfg", "x");
  box.Write("home/Prog/klient", "program");
  box.Write("home/Prog/UnInst.txt", Utf8ToCp1252("Prøveprogram\r\n" + box.home + "/Prog/\r\nklient\r\n"));
  // The switch and the folder may arrive as one quoted argument or as two, with or without a
  // closing slash. The round that cancels has to come first, because the other one removes the
  // installation.
  for (const auto& args : {std::vector<std::string>{"\"/UNINST1 " + box.home + "/Prog\""},
                           std::vector<std::string>{"/UNINST1", box.home + "/Prog/"}}) {
    QPointer<TInstallForm> form = Open(box.Path("tmp"), args);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->Uninstalling());
    EXPECT_EQ(form->LProgName->text().toStdString(), "Prøveprogram");
    EXPECT_EQ(form->LInstall->text().toStdString(),
              "Do you want to uninstall ?\n\nThis will remove: \n   - The program\n   - Data\n   - Menu");
    EXPECT_EQ(form->LInstall->pos(), QPoint(100, 100));
    EXPECT_TRUE(form->LInstall->font().bold());
    EXPECT_EQ(form->BtnUnInstall->text().toStdString(), "Un-Install");
    EXPECT_EQ(form->BtnCancel->text().toStdString(), "Cancel");
    EXPECT_TRUE(form->BtnUnInstall->isVisible());
    // The casts give the widgets of different classes one pointer type, which the braced list
    // needs.
    for (QWidget* w : {static_cast<QWidget*>(form->EDestDir), static_cast<QWidget*>(form->BtnFind),
                       static_cast<QWidget*>(form->BtnStart), static_cast<QWidget*>(form->BtnInfo),
                       static_cast<QWidget*>(form->BtnAbout), static_cast<QWidget*>(form->CBox[0])})
      EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    if (args.size() == 1) {  // Cancel ends without removing anything
      QTest::mouseClick(form->BtnCancel, Qt::LeftButton);
      ASSERT_TRUE(WaitUntil([&] { return form.isNull(); }, 5000));
      EXPECT_TRUE(box.Exists("home/Prog/klient"));
      continue;
    }
    std::string shown;
    AnswerMessage(mrOk, &shown);
    QTest::mouseClick(form->BtnUnInstall, Qt::LeftButton);
    EXPECT_EQ(shown, "UNINSTALL OK");
    // The click returns while the form still exists, so its last text can be read; the form goes
    // away later, once events are processed.
    EXPECT_EQ(form->LMsg->text().toStdString(), "Done...");
    ASSERT_TRUE(WaitUntil([&] { return form.isNull(); }, 5000));
  }
  // LocalConfig.cfg is not in the uninstall list, yet the whole folder is gone, CONFIG included.
  EXPECT_FALSE(box.Exists("home/Prog"));
  EXPECT_TRUE(box.Exists("home"));
}

TEST_F(InstallFormTest, AFolderWithoutConfigIsLeftWithTheNothingMessage) {
  WriteScript(1, {});
  box.Write("home/Prog/klient", "program");
  // A complete uninstall list is present, so only the missing CONFIG subfolder can be the reason
  // for the refusal.
  box.Write("home/Prog/UnInst.txt", "Prog\r\n" + box.home + "/Prog/\r\nklient\r\n");
  QPointer<TInstallForm> form = Open(box.Path("tmp"), {"/UNINST1 " + box.home + "/Prog"});
  ASSERT_TRUE(form);
  std::string shown;
  AnswerMessage(mrOk, &shown);
  QTest::mouseClick(form->BtnUnInstall, Qt::LeftButton);
  EXPECT_EQ(shown, "Nothing was uninstalled\nThe folder " + box.home + "/Prog has no CONFIG subfolder.");
  EXPECT_EQ(box.Read("home/Prog/klient"), "program");
  EXPECT_TRUE(box.Exists("home/Prog/UnInst.txt"));
}

TEST_F(InstallFormTest, StartedInAnInstalledFolderItRestartsAsAPrivateCopy) {
  box.Write("home/Prog/CONFIG/LocalConfig.cfg", "x");
  box.Write("home/Prog/UnInst.txt", "Prog\r\n" + box.home + "/Prog/\r\n");
  box.Write("pkg/Install", "the installer's program");
  // Open is not used here, because StartDetached has to be replaced before Start is called.
  auto* form = new TInstallForm({box.Path("pkg/Install"), box.home + "/Prog", {}});
  std::string program, workFolder;
  std::vector<std::string> args;
  // Records the call and reports success instead of starting a process.
  form->StartDetached = [&](const std::string& p, const std::vector<std::string>& a, const std::string& w) {
    program = p;
    args = a;
    workFolder = w;
    return true;
  };
  EXPECT_FALSE(form->Start()) << "this instance ends";
  delete form;
  ASSERT_FALSE(workFolder.empty());
  EXPECT_EQ(fs::path(workFolder).parent_path(), fs::path(box.Path("tmp")));
  EXPECT_EQ(fs::path(workFolder).filename().string().rfind("Install-", 0), 0u);
  struct stat st {};
  ASSERT_EQ(::stat(workFolder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "a private folder";
  EXPECT_EQ(program, workFolder + "/UNINST1");
  EXPECT_EQ(testsupport::ReadFile(program), "the installer's program");
  EXPECT_EQ(args, std::vector<std::string>{"/UNINST1 " + box.home + "/Prog"});

  // The copy shows the uninstall screen and removes its folder when it ends.
  auto* copy = new TInstallForm({program, workFolder, args});
  ASSERT_TRUE(copy->Start());
  EXPECT_TRUE(copy->Uninstalling());
  copy->show();
  QPointer<TInstallForm> watched = copy;
  QTest::mouseClick(copy->BtnCancel, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return watched.isNull(); }, 5000));
  // The private folder goes away even though the user cancelled, while the installation itself
  // stays.
  EXPECT_FALSE(fs::exists(workFolder));
  EXPECT_TRUE(box.Exists("home/Prog/UnInst.txt"));
}

TEST_F(InstallFormTest, AMissingOrIncompleteScriptEndsWithAnErrorBox) {
  struct Case {
    std::string script;  // empty: no script file
    std::string message;
  };
  // A missing key is reported in the script's language. Without a valid LANGUAGE: that is unknown,
  // so the message comes in both.
  const Case cases[] = {
      {"", "File not found : INST.QZR"},
      {":SETUP\r\nLANGUAGE: 1\r\nDIR: x\r\n", "INST.QZR mangler nøkkelen TITLE:"},
      {":SETUP\r\nLANGUAGE: 2\r\nTITLE: T\r\n", "INST.QZR lacks the key DIR:"},
      {":SETUP\r\nTITLE: T\r\nDIR: x\r\n",
       "INST.QZR mangler nøkkelen LANGUAGE: med 1 eller 2.\nINST.QZR lacks the key LANGUAGE: with 1 or 2."},
  };
  for (const Case& c : cases) {
    fs::remove(box.Path("pkg/INST.QZR"));
    if (!c.script.empty()) box.Write("pkg/INST.QZR", Utf8ToCp1252(c.script));
    std::string shown;
    // Armed before Open, because the error box appears inside Start, before there is a window to
    // click.
    AnswerMessage(mrOk, &shown);
    bool started = true;
    Open(box.Path("pkg"), {}, &started);
    EXPECT_FALSE(started);
    EXPECT_EQ(shown, c.message);
  }
}

TEST_F(InstallFormTest, InfoShowsTheReadMeOfTheLanguageAndAboutTheVersion) {
  WriteScript(1, {});
  QPointer<TInstallForm> form = Open(box.Path("pkg"));
  ASSERT_TRUE(form);
  // Without a read-me file nothing opens.
  bool opened = false;
  QTimer* poll = testsupport::OnNextModal([&](QWidget* w) {
    opened = true;
    w->close();
  });
  QTest::mouseClick(form->BtnInfo, Qt::LeftButton);
  // Stopped and deleted, or this poll would close the read-me dialog that is opened further down.
  poll->stop();
  poll->deleteLater();
  EXPECT_FALSE(opened);

  // Both files are written while the window is open, so the read-me must be looked for at the
  // click. Language 1 has to choose the N file and leave the other alone.
  box.Write("pkg/Readme_N.txt", Utf8ToCp1252("Les meg\r\nBlåbær og plommer\r\n"));
  box.Write("pkg/Readme_E.txt", "Read me\r\n");
  std::string text;
  QPoint place;
  WhenModal<TDlgInfo>([&](TDlgInfo* d) {
    text = d->Memo->toPlainText().toStdString();
    // Taken while the dialog is open; the pointer is not used after its OK button has been
    // clicked.
    place = d->frameGeometry().topLeft();
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(form->BtnInfo, Qt::LeftButton);
  EXPECT_EQ(text, "Les meg\nBlåbær og plommer");
  EXPECT_EQ(place - form->frameGeometry().topLeft(), QPoint(100, 30));

  std::string version, caption;
  WhenModal<TDlgAbout>([&](TDlgAbout* d) {
    caption = d->LVersionCaption->text().toStdString();
    version = d->LVersion->text().toStdString();
    place = d->frameGeometry().topLeft();
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(form->BtnAbout, Qt::LeftButton);
  EXPECT_EQ(caption, "Versjon");
  EXPECT_EQ(version, "2.23");
  EXPECT_EQ(place - form->frameGeometry().topLeft(), QPoint(50, 30));
  form->close();
}

TEST_F(InstallFormTest, BrowsePutsTheChosenFolderIntoTheDestination) {
  WriteScript(2, {});
  fs::create_directories(box.Path("home/Valgt mappe"));
  QPointer<TInstallForm> form = Open(box.Path("pkg"));
  ASSERT_TRUE(form);
  std::string title;
  WhenModal<QFileDialog>([&](QFileDialog* d) {
    title = d->windowTitle().toStdString();
    // Only the current directory is changed and no entry is selected, so Open accepts that
    // directory itself.
    d->setDirectory(QString::fromStdString(box.Path("home/Valgt mappe")));
    auto* buttons = d->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(buttons && buttons->button(QDialogButtonBox::Open));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
  });
  QTest::mouseClick(form->BtnFind, Qt::LeftButton);
  EXPECT_EQ(title, "Destination directory");
  // The chosen folder is entered in full, with a slash added at its end.
  EXPECT_EQ(form->EDestDir->text().toStdString(), box.Path("home/Valgt mappe/"));
  form->close();
}

TEST_F(InstallFormTest, TheHiddenRegistryButtonWritesTheServerPath) {
  WriteScript(1, {});
  QPointer<TInstallForm> form = Open(box.Path("pkg"));
  ASSERT_TRUE(form);
  // A hidden button gets no mouse events, so click() is called on it directly.
  form->BtnRegKey->click();
  TRegistry machine(TRegistryRoot::LocalMachine);
  ASSERT_TRUE(machine.OpenKey("Software\\Dravnor32", false));
  std::string value;
  ASSERT_TRUE(machine.ReadString("ServerPath", value));
  // The double quotes are part of the stored value, which is the folder the installer was started
  // in.
  EXPECT_EQ(value, "\"" + box.Path("pkg") + "\"");
  EXPECT_TRUE(TRegistry(TRegistryRoot::CurrentUser).KeyExists("Dravnor32"));
  form->close();
}

}  // namespace
