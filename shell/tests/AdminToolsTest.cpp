// The main window's administration tools against a real stand-in server:
// each tool run as the user runs it, its questions and input boxes answered
// as the user answers them, what it showed read back from the dialogs, and
// what it did read back from the server (its log, its values, its records)
// and from the files it worked on.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/MyDoc.h"
#include "records/archive/DocRecord.h"
#include "deliveries/MyLevering.h"
#include "fields/MySproyt.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "pallets/MyPalle.h"
#include "records/pallets/PalleItemRecord.h"
#include "shell/login/LoginSettings.h"
#include "records/shell/ServerFunctions.h"
#include "shell/start/AdminTools.h"
#include "shell/start/MainMenus.h"
#include "sorting/MySortering.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/SmallDialogs.h"

using testsupport::WhenModal;

namespace {

// What a message dialog showed, and the button pressed to close it.
struct TShown {
  std::string Text;
  // Custom is a start value that no test expects, so a dialog that did not appear cannot pass for
  // the expected warning, information or error box.
  TMsgDlgType Type = TMsgDlgType::Custom;
  TMsgDlgButtons Buttons = 0;
  bool Seen = false;
};

// Answers the next message dialog with the button of Press, noting it.
void Answer(TShown& Shown, std::int32_t Press) {
  // This only arms the handler, which runs later, while the tool under test waits in its dialog.
  // Answer must therefore be called before the tool, and Shown, captured by reference, must live
  // until the dialog has closed.
  WhenModal<TMessageForm>([&Shown, Press](TMessageForm* d) {
    Shown.Seen = true;
    Shown.Text = d->MessageLabel()->text().toStdString();
    Shown.Type = d->DialogType();
    Shown.Buttons = d->Buttons();
    QPushButton* b = d->Button(Press);
    // A fatal assertion inside a lambda leaves the lambda, not the test. When the button is
    // missing, the handler ends here without having closed the dialog.
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
  });
}

// Answers the next message dialog with Press, then the one after it with OK,
// noting both.
void AnswerThenOk(TShown& First, std::int32_t Press, TShown& Second) {
  WhenModal<TMessageForm>([&First, Press, &Second](TMessageForm* d) {
    First.Seen = true;
    First.Text = d->MessageLabel()->text().toStdString();
    First.Type = d->DialogType();
    First.Buttons = d->Buttons();
    // The second handler is armed before the click, because the click lets the tool go on to its
    // next dialog. Arming it after the click could come too late to answer that one.
    Answer(Second, mrOk);
    QPushButton* b = d->Button(Press);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
  });
}

// Answers the next short-text box: types Text over its value and presses
// OK, noting the value it offered.
void Type(std::string& Offered, const std::string& Text) {
  WhenModal<TMyInputShortStr>([&Offered, Text](TMyInputShortStr* d) {
    // The offered value is read before the box is cleared, since afterwards only the typed text is
    // left. The text goes in as key presses, so the edit's own key handling applies to it as it
    // would for a user.
    Offered = d->MyEdit1->GetStr();
    d->MyEdit1->clear();
    QTest::keyClicks(d->MyEdit1, QString::fromStdString(Text));
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
}

// The number of times Text occurs in the server's log.
std::size_t Occurrences(const std::string& Log, const std::string& Text) {
  std::size_t n = 0;
  // The search goes on one character after the last hit, so overlapping hits count too: "aa"
  // occurs twice in "aaa". The tests compare the result with 0 or 1 to tell whether a job reached
  // the server.
  for (std::size_t at = Log.find(Text); at != std::string::npos; at = Log.find(Text, at + 1)) ++n;
  return n;
}

// Gives each test a server session with its own table objects, a bare widget as the main window,
// the menus, and the tools working on both. The session's base class calls the overrides:
// AddTables creates the tables, AfterBind builds the window parts once the tables have their
// numbers, and BeforeClose lets go of the tables. Tests then arm an answer, run a tool, and check
// the dialog and the server separately.
class AdminToolsTest : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    CreateSystemLogs();
    levering_ = Add(dBLevering);
    sortering_ = Add(dBSortering);
    palle_ = Add(dBPalle);
    palleItem_ = Add(dBPalleItem);
    sproytLink_ = Add(dBSproytLink);
    medlem_ = Add(dBMedlem);
    doc_ = Add(dbDoc);
  }

  void AfterBind() override {
    // A table number above 0 shows that the table objects are bound to the server. The queries in
    // the tests address a table by this number, so nothing further is built without it.
    ASSERT_GT(dBPalleItem->TableNo, 0);
    form_ = std::make_unique<QWidget>();
    auto* bar = new QMenuBar(form_.get());
    menus_ = std::make_unique<TMainMenus>(bar, form_.get());
    // The form is the parent and frees the tools, which is why tools_ is a plain pointer. The
    // tools also get a reference to the menus, so menus_ has to exist before them and outlast
    // them.
    tools_ = new TAdminTools(form_.get(), *menus_);
  }

  void TearDown() override {
    form_.reset();  // frees the tools and every window they left open
    // The menus go after the form, because the tools freed with the form were given a reference to
    // them.
    menus_.reset();
    AdminSession::TearDown();
    // LoginSettings and DebugLevel are globals that some tests change. Resetting them keeps, for
    // example, the developer code set in one test from reaching the next.
    LoginSettings = TLoginSettings();
    DebugLevel = 0;
  }

  void BeforeClose() override {
    // The global references are cleared before tables_ destroys the objects, so that none of them
    // points at a freed table in between or afterwards.
    dBLevering = nullptr;
    dBSortering = nullptr;
    dBPalle = nullptr;
    dBPalleItem = nullptr;
    dBSproytLink = nullptr;
    dBMedlem = nullptr;
    dbDoc = nullptr;
    tables_.clear();
  }

  // Creates a table object, puts it in the table list and its reference.
  template <class T>
  T* Add(T*& Reference) {
    // T is deduced from the type of the global reference, so Add(dBPalle) creates the class that
    // dBPalle points to. Moving the unique_ptr into tables_ leaves the object at its address, so
    // the pointers held by the reference, the table list and the fixture stay valid while the
    // vector grows.
    auto t = std::make_unique<T>();
    Reference = t.get();
    TableList.Add(t.get());
    tables_.push_back(std::move(t));
    return Reference;
  }

  // Appends a record through the link; its fp.
  std::int32_t Append(TdbView& Table, std::string Record) {
    // Record is a copy taken by value, so a caller can change its own buffer and append it again
    // without clearing anything.
    Record[0] = 1;
    EXPECT_TRUE(Table.WriteKeepLock(Record.data()));
    std::int32_t fp = 0;
    // The write puts the number of the new record into the buffer at bytes 4 to 7, so it can be
    // read only after WriteKeepLock. Copying the bytes avoids reading an integer through a
    // possibly misaligned pointer.
    std::memcpy(&fp, Record.data() + 4, 4);
    // The write kept the lock. Without this unlock the record would stay locked, and the tests
    // that expect no lock after a tool has run would fail.
    EXPECT_TRUE(Table.UnlockRecord(Record.data()));
    return fp;
  }

  std::int32_t ServerDebugLevel() {
    // Starts at a value no test expects as a level, so a query that delivers nothing is not
    // mistaken for a level of 0.
    std::int32_t level = -1;
    EXPECT_TRUE(dBLink->QueryI1(0, ServerFn::GetDebugLevel, level));
    return level;
  }

  // Owns the table objects. The typed globals and the TdbView pointers below refer to these same
  // objects and free nothing.
  std::vector<std::unique_ptr<TdbView>> tables_;
  TdbView* levering_ = nullptr;
  TdbView* sortering_ = nullptr;
  TdbView* palle_ = nullptr;
  TdbView* palleItem_ = nullptr;
  TdbView* sproytLink_ = nullptr;
  TdbView* medlem_ = nullptr;
  TdbView* doc_ = nullptr;
  std::unique_ptr<QWidget> form_;
  std::unique_ptr<TMainMenus> menus_;
  TAdminTools* tools_ = nullptr;
};

}  // namespace

// Runs the tool twice on the same locked record: Abort must leave the lock in place, and OK must
// then release it. The lock is checked at the server, since the tool's return value alone would
// not show what happened there.
TEST_F(AdminToolsTest, UnlockAllAsksFirstAndAbortSendsNothing) {
  // A record this link holds locked.
  std::string rec(MedlemRecordSize, '\0');
  rec[0] = 1;
  ASSERT_TRUE(medlem_->WriteKeepLock(rec.data()));
  std::int32_t fp = 0;
  std::memcpy(&fp, rec.data() + 4, 4);

  TShown question;
  Answer(question, mrAbort);
  EXPECT_EQ(tools_->UnLockAllRecords(), -1);
  EXPECT_EQ(question.Text, "Do you want to unlock all records in the system ?");
  EXPECT_EQ(question.Type, TMsgDlgType::Warning);
  EXPECT_EQ(question.Buttons, mbOK | mbAbort);
  EXPECT_EQ(Occurrences(server_.Log(), "unlocked all records"), 0u);
  // The query's first value is both input and output: it carries the record number in and may come
  // back changed. That is why it is set to fp again before the next query.
  std::int32_t owner = fp, locked = 0;
  ASSERT_TRUE(dBLink->QueryI2(medlem_->TableNo, TableFn::LockOwner, owner, locked));
  EXPECT_EQ(locked, 1);

  TShown ok, count;
  // After OK the tool opens a second box with the count, so two answers are needed here where
  // Abort needed one. The test holds one record locked, hence the expected count of 1.
  AnswerThenOk(ok, mrOk, count);
  EXPECT_EQ(tools_->UnLockAllRecords(), 1);
  EXPECT_EQ(count.Text, "1 records unlocked");
  EXPECT_EQ(count.Type, TMsgDlgType::Information);
  owner = fp;
  ASSERT_TRUE(dBLink->QueryI2(medlem_->TableNo, TableFn::LockOwner, owner, locked));
  EXPECT_EQ(locked, 0);
}

// The box left with Escape (where the focus is, as a user presses it) or
// its close box unlocks nothing and says nothing more; only OK unlocks.
TEST_F(AdminToolsTest, UnlockAllLeftWithEscapeOrTheCloseBoxUnlocksNothing) {
  std::string rec(MedlemRecordSize, '\0');
  rec[0] = 1;
  ASSERT_TRUE(medlem_->WriteKeepLock(rec.data()));
  std::int32_t fp = 0;
  std::memcpy(&fp, rec.data() + 4, 4);
  // The tool is started through its menu item in this test, and Connect is what ties the items to
  // the tools.
  tools_->Connect();
  // Both ways of leaving the box are tried on the same lock. The second turn can rely on it
  // because the first has just checked that it is still held.
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "close box");
    std::vector<std::string> shown;
    TMsgDlgButtons buttons = 0;
    // A repeating timer is used instead of a single armed answer, so that an unexpected second box
    // is noticed as well. It is noted and closed with OK, and the size check below then fails
    // instead of the test hanging in an open dialog.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* d = qobject_cast<TMessageForm*>(QApplication::activeModalWidget());
      // The timer can fire before the box is shown or while it is closing. Such ticks are skipped,
      // so the same box is not noted at those moments.
      if (d == nullptr || !d->isVisible()) return;
      shown.push_back(d->MessageLabel()->text().toStdString());
      if (shown.size() > 1) {
        d->done(mrOk);  // what follows the question
        return;
      }
      buttons = d->Buttons();
      if (escape) {
        QWidget* focus = QApplication::focusWidget();
        // The key goes to the widget with the focus, as from a real keyboard, so a button that
        // swallowed Escape would be found out. If the focus lies outside the dialog, the dialog
        // itself gets the key.
        QTest::keyClick(focus != nullptr && d->isAncestorOf(focus) ? focus : d, Qt::Key_Escape);
      } else {
        d->close();
      }
    });
    answer.start(5);
    // trigger() returns only when the tool has finished. The dialog runs its own event loop
    // meanwhile, and that loop is what lets the timer fire.
    menus_->Item("MenuUnLockAllRecords")->trigger();
    answer.stop();
    ASSERT_EQ(shown.size(), 1u) << shown.back();
    EXPECT_EQ(shown[0], "Do you want to unlock all records in the system ?");
    EXPECT_EQ(buttons, mbOK | mbAbort);
    EXPECT_EQ(Occurrences(server_.Log(), "unlocked all records"), 0u);
    std::int32_t owner = fp, locked = 0;
    ASSERT_TRUE(dBLink->QueryI2(medlem_->TableNo, TableFn::LockOwner, owner, locked));
    EXPECT_EQ(locked, 1);
  }
}

TEST_F(AdminToolsTest, DebugLevelChangesOnlyForAWholeNumberAndAnyNumberIsSent) {
  std::int32_t three = 3;
  ASSERT_TRUE(dBLink->QueryI1(0, ServerFn::SetDebugLevel, three));
  // The server is at 3 and the client at 1, so the offered "3" shows that the box starts from the
  // server's level and not from the client's variable.
  DebugLevel = 1;

  std::string offered;
  Type(offered, "abc");  // the general number reading would take this for 0
  EXPECT_EQ(tools_->SetDebugLevel(), -1);
  EXPECT_EQ(offered, "3");
  EXPECT_EQ(ServerDebugLevel(), 3);
  EXPECT_EQ(DebugLevel, 1);

  // A valid number has to arrive in three places: the return value, the server and the client's
  // own DebugLevel.
  Type(offered, "7");
  EXPECT_EQ(tools_->SetDebugLevel(), 7);
  EXPECT_EQ(ServerDebugLevel(), 7);
  EXPECT_EQ(DebugLevel, 7);

  // Cancelling the box changes nothing either.
  WhenModal<TMyInputShortStr>([](TMyInputShortStr* d) {
    QTest::keyClicks(d->MyEdit1, "2");
    // reject is called through QDialog, where it is public. It is virtual, so an override in the
    // input box still runs. The typed "2" must be dropped and the level stay at 7.
    static_cast<QDialog*>(d)->reject();
  });
  EXPECT_EQ(tools_->SetDebugLevel(), -1);
  EXPECT_EQ(ServerDebugLevel(), 7);
}

TEST_F(AdminToolsTest, SprayingLinkCleanUpSendsNothingOnAbortAndShowsTheServersAnswerOnNo) {
  TShown question;
  Answer(question, mrAbort);
  EXPECT_EQ(tools_->CleanSprytLinkItems(), "");
  EXPECT_EQ(question.Text, "Slette elementer");
  EXPECT_EQ(question.Buttons, mbYes | mbNo | mbAbort);
  // The server logs this text for a check, so counting it tells whether a request was sent: 0
  // after Abort, 1 after No.
  const std::string job = "checked the spraying links";
  EXPECT_EQ(Occurrences(server_.Log(), job), 0u);

  // No only checks: the server's report is what the user sees (and finds
  // on the clipboard); nothing is removed.
  Answer(question, mrNo);
  const std::string report = tools_->CleanSprytLinkItems();
  // (The administrator's session speaks bokmål.)
  EXPECT_EQ(report,
            "Sprøytelinker kontrollert: 0\r\nLinker til manglende poster: 0\r\nFjernet: 0");
  EXPECT_EQ(Occurrences(server_.Log(), job), 1u);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), report);
  EXPECT_EQ(tools_->LastMessage(), report);
}

TEST_F(AdminToolsTest, PalletItemCleanUpInTestModeReportsWithoutDeleting) {
  const std::int32_t pallet = Append(*palle_, std::string(1112, '\0'));
  std::string item(PalleItemRecordSize, '\0');
  TPalleItemRecord r;
  // The struct is filled from the zeroed buffer first, so that the fields not set here go to the
  // server as zero bytes and not as leftover memory.
  std::memcpy(&r, item.data(), sizeof r);
  r.PalleFp = pallet;
  std::memcpy(item.data(), &r, sizeof r);
  Append(*palleItem_, item);
  // One pallet was appended, so its number plus 9 belongs to no pallet and makes this line an
  // orphan. The line before it points to the real pallet and must not be counted, which is why the
  // tool has to return 1 and not 2.
  r.PalleFp = pallet + 9;
  std::memcpy(item.data(), &r, sizeof r);
  const std::int32_t orphan = Append(*palleItem_, item);

  TShown question, result;
  AnswerThenOk(question, mrNo, result);
  // The trial run gives the number of lines it would clean up.
  EXPECT_EQ(tools_->CleanPalleItems(), 1);
  EXPECT_EQ(question.Text, "Test = Nei, Endre data = Ja");
  const std::string clip = QApplication::clipboard()->text().toStdString();
  EXPECT_NE(clip.find("Palleelement " + std::to_string(orphan) + ": palle " +
                      std::to_string(pallet + 9) + " finnes ikke"),
            std::string::npos)
      << clip;
  // The box shows the count, an empty line and then the same details that went to the clipboard.
  // Its wording says "deleted" in a trial run too, so the read below is needed to show that the
  // orphan is still there.
  EXPECT_EQ(result.Text, "1 unused palleitems deleted\r\n\r\n" + clip);
  std::string again(PalleItemRecordSize, '\0');
  EXPECT_TRUE(palleItem_->GetRecord(orphan, again.data()));
}

TEST_F(AdminToolsTest, AFailedRequestIsShownAsAFailureNotAsACount) {
  struct Case {
    // A pointer to a member function lets one loop run three tools that share the same signature
    // and the same way of reporting a refusal.
    std::int32_t (TAdminTools::*Tool)();
    const char* Refusal;
  };
  const Case cases[] = {
      {&TAdminTools::OppdaterPrisGrLevert, "prisgrupper i leveranser: ikke tilgjengelig"},
      {&TAdminTools::OppdaterPrisGrSortert, "prisgrupper i sorteringer: ikke tilgjengelig"},
      {&TAdminTools::RefreshKasseValg, "Oppdatering av kassevalg: ikke tilgjengelig"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Refusal);
    TShown shown;
    WhenModal<TMessageForm>([&](TMessageForm* d) {
      shown.Text = d->MessageLabel()->text().toStdString();
      shown.Type = d->DialogType();
      d->done(mrOk);
    });
    // The outer parentheses are needed because a call binds tighter than the .* operator. The
    // result must be -1, as 0 would read as a successful run that changed nothing.
    EXPECT_EQ(((*tools_).*c.Tool)(), -1);
    EXPECT_EQ(shown.Type, TMsgDlgType::Error);
    EXPECT_NE(shown.Text.find(c.Refusal), std::string::npos) << shown.Text;
    // The search is case-sensitive, so both spellings are tried. "Oppdatering" in the third
    // refusal does not match, as it parts from "Oppdatert" after "Oppdater".
    EXPECT_EQ(shown.Text.find("Oppdatert"), std::string::npos);
    EXPECT_EQ(shown.Text.find("oppdatert"), std::string::npos);
  }
}

TEST_F(AdminToolsTest, StripEmptyLinesRemovesBlankLinesAndKeepsAFileWithoutThem) {
  testsupport::TempWorkFolder folder;
  struct Case {
    std::string before, after;
    std::int32_t removed;
  };
  // The third case loses an empty line, a line of spaces and a tab, and the empty line at the end,
  // which makes 3. When something is removed, the file is written with a line end after its last
  // line, so "last" becomes "last\n". When nothing is removed, "one\ntwo" keeps its missing line
  // end.
  const Case cases[] = {
      {"one\r\ntwo\r\nthree\r\n", "one\r\ntwo\r\nthree\r\n", 0},
      {"one\ntwo", "one\ntwo", 0},
      {"one\r\n\r\n  \t\r\ntwo\r\n\r\n", "one\r\ntwo\r\n", 3},
      {"\n\nlast", "last\n", 2},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    folder.write("list.txt", c.before);
    TShown shown;
    WhenModal<TMessageForm>([&](TMessageForm* d) {
      shown.Text = d->MessageLabel()->text().toStdString();
      d->done(mrOk);
    });
    EXPECT_EQ(tools_->StripEmptyLinesOf(folder.file("list.txt")), c.removed);
    EXPECT_EQ(shown.Text, std::to_string(c.removed) + " empty lines removed");
    EXPECT_EQ(folder.read("list.txt"), c.after);
  }
  // Counts the entries of the folder, a default-made iterator being the end. One entry means that
  // no temporary file or second copy was left beside list.txt after the five runs.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(AdminToolsTest, StripEmptyLinesLeavesAFileItCannotHandleAsItWas) {
  testsupport::TempWorkFolder folder;
  // A file that is not there: an error, and no file made.
  TShown shown;
  WhenModal<TMessageForm>([&](TMessageForm* d) {
    shown.Text = d->MessageLabel()->text().toStdString();
    shown.Type = d->DialogType();
    d->done(mrOk);
  });
  // A failure gives -1, which keeps it apart from 0, the result for a file without blank lines.
  EXPECT_EQ(tools_->StripEmptyLinesOf(folder.file("missing.txt")), -1);
  EXPECT_EQ(shown.Type, TMsgDlgType::Error);
  EXPECT_NE(shown.Text.find("missing.txt"), std::string::npos) << shown.Text;
  EXPECT_FALSE(folder.exists("missing.txt"));

  // A file whose new copy cannot be written beside it (its name leaves no
  // room for the temporary name): an error, and the file as it was.
  const std::string name = std::string(250, 'n') + ".txt";
  // The name has 250 + 4 = 254 characters. Common file systems allow 255, so the file itself can
  // be created, but a longer temporary name beside it cannot.
  folder.write(name, "a\r\n\r\nb\r\n");
  WhenModal<TMessageForm>([&](TMessageForm* d) {
    shown.Text = d->MessageLabel()->text().toStdString();
    shown.Type = d->DialogType();
    d->done(mrOk);
  });
  EXPECT_EQ(tools_->StripEmptyLinesOf(folder.file(name)), -1);
  EXPECT_EQ(shown.Type, TMsgDlgType::Error);
  EXPECT_EQ(folder.read(name), "a\r\n\r\nb\r\n");
  // The failed attempt must not leave a partly written copy either, so the folder still holds just
  // the one file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(AdminToolsTest, DirectoriesAreShownWithTheServersTextAndTheCurrentFolder) {
  std::string server205;
  // The server's text is fetched directly, so the expected message is built from what this server
  // answers and not from a fixed path.
  ASSERT_TRUE(dBLink->QueryS1(0, ServerFn::ServerText, server205));
  const std::string cwd = std::filesystem::current_path().string();
  TShown shown;
  WhenModal<TMessageForm>([&](TMessageForm* d) {
    shown.Text = d->MessageLabel()->text().toStdString();
    d->done(mrOk);
  });
  EXPECT_EQ(tools_->ShowServerDirectory(),
            "Server Directory: " + server205 + "\r\nLocal current Directory: " + cwd);
  EXPECT_EQ(shown.Text, "Server Directory: " + server205 + "\r\nLocal current Directory: " + cwd);

  WhenModal<TMessageForm>([&](TMessageForm* d) {
    shown.Text = d->MessageLabel()->text().toStdString();
    d->done(mrOk);
  });
  tools_->ShowCurrentDir();
  EXPECT_EQ(shown.Text, "Current directory: \r\n" + cwd);
}

TEST_F(AdminToolsTest, LocalLogsAreShownInTheTextViewer) {
  // The lines are logged before the viewers are opened, so that each window has something to show.
  // No answer is armed, because the calls return the open window instead of waiting for it to
  // close. The windows are freed with the form in TearDown.
  LogError("disk full on the scale PC");
  LogMsg("member 10308 opened");
  TDlgShowText* errors = tools_->ShowLocalErrorLog();
  ASSERT_NE(errors, nullptr);
  EXPECT_EQ(errors->windowTitle().toStdString(), "Lokal feillogg");
  EXPECT_NE(errors->Memo1->toPlainText().toStdString().find("disk full on the scale PC"),
            std::string::npos);
  TDlgShowText* messages = tools_->ShowLocalUserLog();
  ASSERT_NE(messages, nullptr);
  EXPECT_EQ(messages->windowTitle().toStdString(), "Lokal userlogg");
  EXPECT_NE(messages->Memo1->toPlainText().toStdString().find("member 10308 opened"),
            std::string::npos);
}

TEST_F(AdminToolsTest, BlockedAddressesAreShownAndClearedAfterTheQuestion) {
  QWidget* window = tools_->LogonControlOverview();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), "Logon Control");
  const std::string shown = testsupport::DialogText(window);
  EXPECT_NE(shown.find("No blocked addresses"), std::string::npos) << shown;

  TShown question;
  Answer(question, mrNo);
  // The return value tells whether the table was cleared, and the log confirms it from the
  // server's side: no entry after No, exactly one after Yes.
  EXPECT_FALSE(tools_->LogonControlClear());
  EXPECT_EQ(question.Text, "Delete Control Table");
  EXPECT_EQ(Occurrences(server_.Log(), "cleared the blocked addresses"), 0u);
  Answer(question, mrYes);
  EXPECT_TRUE(tools_->LogonControlClear());
  EXPECT_EQ(Occurrences(server_.Log(), "cleared the blocked addresses"), 1u);
}

TEST_F(AdminToolsTest, DemoDeletionRunsOnlyForTheDeveloperAndAfterTheQuestion) {
  // Not the developer: no question, nothing sent.
  EXPECT_EQ(tools_->MakeDemo(), -1);
  const std::string job = "maintenance job 2010 on Medlem";
  EXPECT_EQ(Occurrences(server_.Log(), job), 0u);

  // The question appears once the configured developer code and the current user's code are the
  // same. The call above ran without both being set and needed no answer.
  LoginSettings.DeveloperUserCode = "admin";
  CurrentUser.Code.set("admin");
  TShown question;
  Answer(question, mrNo);
  EXPECT_EQ(tools_->MakeDemo(), -1);
  EXPECT_EQ(question.Text, "Slett alle data bortsett frå 10308, 10320, xxxx");
  EXPECT_EQ(Occurrences(server_.Log(), job), 0u);

  TShown refusal;
  // Yes sends the job, but this server refuses it. The result is -1 for a wrong user, for No and
  // for a refusal alike, so the log count and the error box are what tell these cases apart.
  AnswerThenOk(question, mrYes, refusal);
  EXPECT_EQ(tools_->MakeDemo(), -1);
  EXPECT_EQ(Occurrences(server_.Log(), job), 1u);
  EXPECT_EQ(refusal.Type, TMsgDlgType::Error);
  EXPECT_EQ(refusal.Text, "Sletting av demodata: ikke tilgjengelig på denne serveren");
}

TEST_F(AdminToolsTest, BlankMemberPasswordsAreSetThroughTheRecordWrite) {
  std::string withPassword(MedlemRecordSize, '\0');
  TMedlemRecord m;
  std::memcpy(&m, withPassword.data(), sizeof m);
  m.MedlemsNr = 10308;
  m.Passord.set("own-secret");
  std::memcpy(withPassword.data(), &m, sizeof m);
  const std::int32_t keeps = Append(*medlem_, withPassword);
  // The same struct and buffer serve for both members. Append works on a copy, so the number and
  // lock of the first record do not get into the second.
  m.MedlemsNr = 10320;
  m.Passord.set("");
  std::memcpy(withPassword.data(), &m, sizeof m);
  const std::int32_t blank = Append(*medlem_, withPassword);

  // One of the two records is changed. Both would look blank to a tool that went by the password
  // field it reads back, and it would then return 2.
  EXPECT_EQ(tools_->SetBlankMemberPasswords(), 1);
  ASSERT_NE(menus_->Button("BtnSetPasswd"), nullptr);
  EXPECT_EQ(menus_->Button("BtnSetPasswd")->text().toStdString(), "1");
  // Neither record stays locked, and the one that had a password is as it was.
  for (std::int32_t fp : {keeps, blank}) {
    std::int32_t owner = fp, locked = 0;
    ASSERT_TRUE(dBLink->QueryI2(medlem_->TableNo, TableFn::LockOwner, owner, locked));
    EXPECT_EQ(locked, 0) << fp;
  }
  // The server never sends a password back; it says whether one is kept.
  TMedlemRecord back;
  ASSERT_TRUE(medlem_->ReadRecordMode2(keeps, &back));
  EXPECT_TRUE(StrIsBlank(back.Passord.get()));
  for (std::int32_t fp : {keeps, blank}) {
    // member takes the record number into the query and may be overwritten by it, so it is a copy
    // and fp stays usable in the failure message.
    std::int32_t member = fp, has = 0;
    ASSERT_TRUE(dBLink->QueryI2(medlem_->TableNo, MedlemFn::HasPassword, member, has));
    EXPECT_EQ(has, 1) << fp;
  }
  // A second run finds no blank password left.
  EXPECT_EQ(tools_->SetBlankMemberPasswords(), 0);
}

TEST_F(AdminToolsTest, EveryToolHangsOnItsMenuItemOrButton) {
  const char* items[] = {"MenuUnLockAllRecords",   "MenuSetDebugLevel",
                         "MenuLogonControlOv",     "MenuLogonControlClear",
                         "MenuShowserverdirectory", "MenuDivShowCurrentDir",
                         "MenuRefreshKasseValg",   "MenuOppdaterPrisGrSortert",
                         "MenuOppdaterPrisGrLevert", "MenuCleanPalleItems",
                         "CleanSprytLinkitems1",   "CleanMedlemdata1",
                         "KontrollerDocDatabase1", "SlettugyldigetegnidokumentUserfn1",
                         "Stripemptylines1",       "MenuVisFeilllogg",
                         "MenuVislokalBrukerLogg", "MenuLastnedSystemConfig"};
  for (const char* name : items) EXPECT_NE(menus_->Item(name), nullptr) << name;
  for (const char* name : {"BtnUpload", "BtnSetPasswd", "BtnMakeDemo", "BtnTest1", "BtnTest2"})
    EXPECT_NE(menus_->Button(name), nullptr) << name;

  // The tool is connected twice on purpose. A second connection that took effect would open the
  // box twice for one trigger, and the count below would be 2 instead of 1.
  tools_->Connect();
  tools_->Connect();  // once only: one dialog per click
  // Closes every message box that comes while the item runs, counting them.
  TShown shown;
  int dialogs = 0;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<TMessageForm*>(QApplication::activeModalWidget())) {
      ++dialogs;
      shown.Text = d->MessageLabel()->text().toStdString();
      d->done(mrOk);
    }
  });
  closer.start(5);
  menus_->Item("MenuDivShowCurrentDir")->trigger();
  closer.stop();
  EXPECT_EQ(shown.Text, "Current directory: \r\n" + std::filesystem::current_path().string());
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(AdminToolsTest, DocumentFileNamesLoseTheCharactersAFileNameMayNotHold) {
  struct Doc {
    const char* before;
    std::int32_t fp = 0;
  };
  // fp stays 0 until Append returns the real number. Two of the names hold forbidden characters:
  // the slash and question mark in the first, the single backslash in the second. The third has
  // just a space, which is allowed, so the tool must report 2 changes.
  Doc docs[] = {{"rapport/2024?.pdf"}, {"kart\\felt 3.jpg"}, {"ok name.pdf"}};
  for (Doc& d : docs) {
    std::string rec(DocRecordSize, '\0');
    TDocRecord r;
    std::memcpy(&r, rec.data(), sizeof r);
    r.Userfn.set(d.before);
    std::memcpy(rec.data(), &r, sizeof r);
    d.fp = Append(*doc_, rec);
  }
  EXPECT_EQ(tools_->StripDocumentFileNames(), 2);
  for (const Doc& d : docs) {
    SCOPED_TRACE(d.before);
    TDocRecord back;
    ASSERT_TRUE(doc_->ReadRecordMode2(d.fp, &back));
    // The expected name comes from the same stripping function, so this checks that the tool
    // stored its result in the right record, not which characters the function removes.
    EXPECT_EQ(back.Userfn.get(), StripFileNameChars(d.before));
    std::int32_t owner = d.fp, locked = 0;
    ASSERT_TRUE(dBLink->QueryI2(doc_->TableNo, TableFn::LockOwner, owner, locked));
    EXPECT_EQ(locked, 0);
  }
  // The progress window is looked up among the children of the form, as the tool does not return
  // it. It is still there after the run, so its final state can be read.
  auto* progress = form_->findChild<TProgressWindow*>();
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->BtnStopp->text().toStdString(), "DONE");
  // The text joins the number of the last document and the number of changes. If the third
  // document had number 3, it would read "3-2".
  EXPECT_EQ(progress->LInfo->text().toStdString(),
            std::to_string(docs[2].fp) + "-2");
}
