// The one message dialog, the notice box, the wait window, the input
// dialogs, the control helpers, the month and year combos and the desktop
// helpers, driven as a user drives them: the test waits for the dialog to
// appear, reads what it shows and presses its buttons.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <string>
#include <vector>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/uLogging.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
#include "testsupport/UrlCatcher.h"
#include "foundation/lib/HookSlot.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/QtUiBridge.h"

namespace {

using testsupport::WhenModal;

// CurrentLan and the main form are process-wide state, so this fixture puts both back after each
// test. A test may therefore set the language freely without changing what the next one sees.
class MessageDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs a QApplication before the first QWidget is built, so this comes ahead of every test
    // body.
    testsupport::TestApp();
    savedLan_ = CurrentLan;
  }
  void TearDown() override {
    CurrentLan = savedLan_;
    // A test may register a widget on its own stack as the main form. That widget is gone when the
    // body returns, so the pointer must not stay behind for the next test.
    SetMainForm(nullptr);
  }
  std::uint16_t savedLan_ = 1;
};

// What the dialog showed when the test answered it.
struct Shown {
  // The buttons are held in the order findChildren gives them, so comparing the whole vector
  // checks order and number as well as captions.
  QString title, text;
  std::vector<QString> buttons;
};

// Opens the message dialog and answers it with the button whose result is given in press. The
// answer has to be armed first, because LanMessageDlg does not return until the dialog is closed;
// the WhenModal timer then fires inside the dialog's own event loop. The return value is the
// dialog's result, so a caller that compares it with press checks the link from button to answer.
std::int32_t AskAndPress(std::string_view text, TMsgDlgType type, TMsgDlgButtons buttons,
                         std::int32_t press, Shown* shown = nullptr) {
  // The action runs later, from a timer, so it holds copies of its captures. The pointer in shown
  // stays valid because the dialog is answered before this function returns.
  WhenModal<TMessageForm>([=](TMessageForm* d) {
    if (shown) {
      shown->title = d->windowTitle();
      shown->text = d->MessageLabel()->text();
      // The captions are read before the click, while the dialog is still open.
      for (QPushButton* b : d->findChildren<QPushButton*>()) shown->buttons.push_back(b->text());
    }
    QPushButton* b = d->Button(press);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
  });
  return LanMessageDlg(nullptr, text, type, buttons);
}

}  // namespace

// ---------------------------------------------------------------------------
// Message dialog

TEST_F(MessageDialogTest, YesNoQuestionInEachLanguage) {
  const struct {
    std::uint16_t lan;
    const char* yes;
    const char* no;
    const char* title;
  } cases[] = {{1, "Ja", "Nei", "Bekreftelse"},
               {2, "Yes", "No", "Confirmation"},
               {3, "Ja", "Nei", "Stadfesting"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lan);
    CurrentLan = c.lan;
    Shown shown;
    // The text carries one part per language, each after a separator: bokmål, English, nynorsk.
    // With language 2 the second part, "Delete?", is shown.
    EXPECT_EQ(AskAndPress("¦Slette?¦Delete?¦Sletta?¦¦", TMsgDlgType::Confirmation, mbYes | mbNo,
                          mrNo, &shown),
              mrNo);
    EXPECT_EQ(shown.buttons, (std::vector<QString>{c.yes, c.no}));
    EXPECT_EQ(shown.title, c.title);
    EXPECT_EQ(shown.text, c.lan == 2 ? "Delete?" : c.lan == 3 ? "Sletta?" : "Slette?");
    // The same question answered with the other button, so that a dialog with a fixed answer could
    // not pass.
    EXPECT_EQ(AskAndPress("¦Slette?¦Delete?¦Sletta?¦¦", TMsgDlgType::Confirmation, mbYes | mbNo,
                          mrYes),
              mrYes);
  }
}

TEST_F(MessageDialogTest, ErrorWithTheSingleContinueButtonReturnsYesToAll) {
  const char* continueText[] = {"Fortsett", "Continue", "Fortsett"};
  const char* errorTitle[] = {"Feil", "Error", "Feil"};
  for (std::uint16_t lan = 1; lan <= 3; ++lan) {
    SCOPED_TRACE(lan);
    CurrentLan = lan;
    Shown shown;
    // The literal 10 pins the number behind mrYesToAll, not just the name: the button pressed is
    // found by mrYesToAll and the result must be 10.
    EXPECT_EQ(AskAndPress("¦Feil¦Error", TMsgDlgType::Error, mbYesToAll, mrYesToAll, &shown), 10);
    // Languages count from 1 and the arrays from 0, hence lan - 1. A lone Yes to All button is
    // captioned as a continue button.
    EXPECT_EQ(shown.buttons, (std::vector<QString>{continueText[lan - 1]}));
    EXPECT_EQ(shown.title, errorTitle[lan - 1]);
  }
}

TEST_F(MessageDialogTest, OtherButtonsKeepTheClassLibraryTexts) {
  CurrentLan = 1;
  Shown shown;
  EXPECT_EQ(AskAndPress("Lagre?", TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel, mrCancel,
                        &shown),
            mrCancel);
  // Cancel follows the current language just as Yes and No do.
  EXPECT_EQ(shown.buttons, (std::vector<QString>{"Ja", "Nei", "Avbryt"}));

  Shown abort;
  EXPECT_EQ(AskAndPress("Fortsette?", TMsgDlgType::Confirmation, mbYes | mbNo | mbAbort, mrAbort,
                        &abort),
            mrAbort);
  // Abort keeps its English caption even with language 1. The ampersand is Qt's shortcut marker,
  // which text() returns along with the caption.
  EXPECT_EQ(abort.buttons, (std::vector<QString>{"Ja", "Nei", "&Abort"}));

  CurrentLan = 2;
  Shown okCancel;
  EXPECT_EQ(AskAndPress("Go on?", TMsgDlgType::Confirmation, mbOK | mbCancel, mrOk, &okCancel),
            mrOk);
  EXPECT_EQ(okCancel.buttons, (std::vector<QString>{"OK", "Cancel"}));

}

TEST_F(MessageDialogTest, TitlesAreInTheCurrentLanguage) {
  const struct {
    TMsgDlgType type;
    const char* titles[3];
  } cases[] = {
      {TMsgDlgType::Warning, {"Advarsel", "Warning", "Åtvaring"}},
      {TMsgDlgType::Error, {"Feil", "Error", "Feil"}},
      {TMsgDlgType::Information, {"Informasjon", "Information", "Informasjon"}},
      {TMsgDlgType::Confirmation, {"Bekreftelse", "Confirmation", "Stadfesting"}},
  };
  // Four types in three languages give twelve dialogs; the two traces below name the pair that
  // failed.
  for (const auto& c : cases)
    for (std::uint16_t lan = 1; lan <= 3; ++lan) {
      SCOPED_TRACE(c.titles[1]);
      SCOPED_TRACE(lan);
      CurrentLan = lan;
      Shown shown;
      // The answer is not compared here, since this test is about the title; the click is still
      // needed to end the dialog.
      AskAndPress("x", c.type, mbOK, mrOk, &shown);
      EXPECT_EQ(shown.title, QString::fromUtf8(c.titles[lan - 1]));
    }
}

TEST_F(MessageDialogTest, MissingEnglishTextShowsTheBokmalText) {
  CurrentLan = 2;
  Shown shown;
  // The English part is a single space, not an empty string, so a blank part also counts as
  // missing and the first part is shown instead.
  AskAndPress("¦Kunden finnes ikke¦ ¦¦", TMsgDlgType::Error, mbOK, mrOk, &shown);
  EXPECT_EQ(shown.text, "Kunden finnes ikke");
}

TEST_F(MessageDialogTest, EscapeAndTheCloseBoxAnswerAsTheClassLibraryDoes) {
  // Escape presses Cancel, else No, else OK.
  const struct {
    TMsgDlgButtons buttons;
    std::int32_t escape;
  } cases[] = {{mbYes | mbNo | mbCancel, mrCancel}, {mbYes | mbNo, mrNo}, {mbOK, mrOk}};
  for (const auto& c : cases) {
    // The key is sent to the form itself here, whereas the test of every button set below sends it
    // to the focused control.
    WhenModal<TMessageForm>([](TMessageForm* d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_EQ(LanMessageDlg(nullptr, "x", TMsgDlgType::Confirmation, c.buttons), c.escape);
  }
  // The close box gives Cancel.
  WhenModal<TMessageForm>([](TMessageForm* d) { d->close(); });
  // There is no Cancel button among these two, yet closing the window answers mrCancel. Escape on
  // the same pair answers mrNo, so a caller must be ready for both.
  EXPECT_EQ(LanMessageDlg(nullptr, "x", TMsgDlgType::Confirmation, mbYes | mbNo), mrCancel);

  // Enter presses the default button (OK, else Yes).
  WhenModal<TMessageForm>([](TMessageForm* d) { QTest::keyClick(d, Qt::Key_Return); });
  EXPECT_EQ(LanMessageDlg(nullptr, "x", TMsgDlgType::Confirmation, mbYes | mbNo), mrYes);
}

TEST_F(MessageDialogTest, EveryMessageHasAButtonAndAnswersEnterAndEscape) {
  // The keys go where the user's keys go: to the focused control.
  const auto press = [](int key) {
    WhenModal<TMessageForm>([key](TMessageForm* d) {
      QWidget* focus = QApplication::focusWidget();
      // Focus may be missing or lie in another window, for instance when the test's window is not
      // the active one; the key then goes to the dialog.
      QTest::keyClick(focus && d->isAncestorOf(focus) ? focus : d, static_cast<Qt::Key>(key));
    });
  };
  // Each row gives the buttons asked for, the captions expected with language 1, and the answers
  // to Enter and Escape. With Abort, Retry and Ignore there is no OK, Yes, No or Cancel to fall
  // back on: Enter then gives Retry and Escape gives Abort.
  const struct {
    TMsgDlgButtons buttons;
    std::vector<QString> shown;
    std::int32_t enter, escape;
  } cases[] = {
      {0, {"OK"}, mrOk, mrOk},                     // none given: OK
      {mbHelp, {"OK", "&Help"}, mrOk, mrOk},       // Help answers nothing
      {mbYesToAll, {"Fortsett"}, mrYesToAll, mrYesToAll},
      {mbAbort | mbRetry | mbIgnore, {"&Abort", "&Retry", "&Ignore"}, mrRetry, mrAbort},
      {mbRetry | mbCancel, {"Avbryt", "&Retry"}, mrRetry, mrCancel},
      {mbOK | mbCancel, {"OK", "Avbryt"}, mrOk, mrCancel},
  };
  CurrentLan = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buttons);
    // The captions are read from a form that is built but not run, so nothing has to answer it.
    // The caller owns the form, and the unique_ptr frees it at the end of each round.
    std::unique_ptr<TMessageForm> d(
        CreateLanMessageDlg(nullptr, "x", TMsgDlgType::Information, c.buttons));
    std::vector<QString> captions;
    for (QPushButton* b : d->findChildren<QPushButton*>()) captions.push_back(b->text());
    EXPECT_EQ(captions, c.shown);
    // Each press serves one dialog, so it is armed again before every call.
    press(Qt::Key_Return);
    EXPECT_EQ(LanMessageDlg(nullptr, "x", TMsgDlgType::Information, c.buttons), c.enter);
    press(Qt::Key_Escape);
    EXPECT_EQ(LanMessageDlg(nullptr, "x", TMsgDlgType::Information, c.buttons), c.escape);
  }
}

TEST_F(MessageDialogTest, TheNotAvailableMessageOfAnUnsetHookIsAnsweredWithEnterOrEscape) {
  // With the bridge installed, a call to an empty hook ends in a message form, which is what this
  // test answers. It is taken out again at the end so that later tests run without it.
  InstallQtUiBridge();
  // Nothing is assigned to the slot, so calling it takes the path for a hook that is not set.
  THookSlot<int(int)> slot("MessageDialogTest::Unset");
  CurrentLan = 1;
  for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    // The returned 0 alone would not prove that a message appeared, so the action records that it
    // ran.
    bool shown = false;
    WhenModal<TMessageForm>([&shown, key](TMessageForm* d) {
      shown = true;
      EXPECT_EQ(d->MessageLabel()->text(),
                QString::fromUtf8("Dette er ikke tilgjengelig i denne installasjonen ennå"));
      EXPECT_EQ(d->windowTitle(), "Informasjon");
      EXPECT_NE(d->Button(mrOk), nullptr);
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus && d->isAncestorOf(focus) ? focus : d, static_cast<Qt::Key>(key));
    });
    // The call waits for the message to be answered and then returns 0, not the argument 5.
    EXPECT_EQ(slot(5), 0);
    EXPECT_TRUE(shown);
  }
  UninstallQtUiBridge();
}

TEST_F(MessageDialogTest, TheDialogIsCentredOnItsOwnerButNotBeyondItsCorner) {
  QWidget owner;
  owner.setGeometry(100, 80, 400, 300);
  owner.show();
  QWidget dialog;
  dialog.resize(300, 100);
  PlaceMessageDialog(&dialog, &owner);
  // Placement is measured against the frame, which can be larger than the geometry set above where
  // the window system adds a title bar and borders.
  const QRect o = owner.frameGeometry();
  // Half of the dialog's own 300 by 100 is taken off the owner's centre. Without a frame x is 100
  // + 200 - 150 = 150 and y is 80 + 150 - 50 = 180.
  EXPECT_EQ(dialog.x(), o.left() + o.width() / 2 - 150);
  EXPECT_EQ(dialog.y(), o.top() + o.height() / 2 - 50);
  // The fixed number holds just where the window system left the owner's position and width as
  // they were set.
  if (o.left() == 100 && o.width() == 400) {
    EXPECT_EQ(dialog.x(), 150);
  }

  // Wider and taller than its owner: the owner's corner.
  QWidget wide;
  wide.resize(600, 500);
  PlaceMessageDialog(&wide, &owner);
  // Plain centring would give x = 100 + 200 - 300 = -100, left of the owner, and y = 80 + 150 -
  // 250 = -20, above it. Both are held at the owner's corner.
  EXPECT_EQ(wide.pos(), o.topLeft());

  // No visible owner: half the main form's size, from the screen's corner.
  QWidget main;
  main.setGeometry(300, 300, 800, 600);
  SetMainForm(&main);
  // The owner is still passed below, but a hidden one counts as no owner.
  owner.hide();
  PlaceMessageDialog(&dialog, &owner);
  // The main form's own position is not added: with a frameless 800 by 600 form the result is 400
  // - 150 = 250 and 300 - 50 = 250, although the form stands at 300, 300.
  EXPECT_EQ(dialog.x(), main.frameGeometry().width() / 2 - 150);
  EXPECT_EQ(dialog.y(), main.frameGeometry().height() / 2 - 50);
}

TEST_F(MessageDialogTest, CreatedDialogStaysOnTopAndIsPlacedOnItsOwner) {
  QWidget owner;
  owner.setGeometry(100, 100, 600, 400);
  owner.show();
  std::unique_ptr<TMessageForm> d(
      CreateLanMessageDlg(&owner, "Lagret", TMsgDlgType::Information, mbOK));
  EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
  const QRect o = owner.frameGeometry();
  // The dialog's width depends on its text, so it is read from the form. The max is the same
  // corner rule as in PlaceMessageDialog: a form wider than its owner starts at the owner's left
  // edge.
  EXPECT_EQ(d->x(), std::max(o.left() + o.width() / 2 - d->frameGeometry().width() / 2, o.left()));
  EXPECT_EQ(d->MessageLabel()->text(), "Lagret");
}

TEST_F(MessageDialogTest, ShownMessageWaitsForNothingAndIsFreedWhenClosed) {
  CurrentLan = 1;
  // A QPointer turns null when its object is destroyed, which is how the test sees that the form
  // frees itself.
  QPointer<TMessageForm> d(ShowLanMessage(nullptr, "¦Ferdig¦Done"));
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->isVisible());
  // Because the form is not modal, WhenModal would not find it; the test drives it directly
  // through the returned pointer.
  EXPECT_FALSE(d->isModal());
  EXPECT_EQ(d->windowTitle(), "Informasjon");
  d->close();
  // Deletion is deferred and no event loop is running here, so the pending delete has to be sent
  // by hand before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(d);

  // It has OK to answer with; OK, Enter and Escape close and free it too.
  for (int key : {0, int(Qt::Key_Return), int(Qt::Key_Escape)}) {
    SCOPED_TRACE(key);
    QPointer<TMessageForm> m(ShowLanMessage(nullptr, "¦Ferdig¦Done"));
    ASSERT_TRUE(m);
    ASSERT_NE(m->Button(mrOk), nullptr);
    // Key 0 stands for a mouse click on OK; the other two rounds send the key to that button.
    if (key == 0)
      QTest::mouseClick(m->Button(mrOk), Qt::LeftButton);
    else
      QTest::keyClick(m->Button(mrOk), static_cast<Qt::Key>(key));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m);
  }
}

// ---------------------------------------------------------------------------
// Notice box and wait window

TEST_F(MessageDialogTest, NoticeBoxSizeFollowsItsText) {
  CurrentLan = 2;
  // A short and a long text, to try both the smallest box width and one that grows with the label.
  for (const std::string& text : {std::string("Hi"), std::string(60, 'W')}) {
    WhenModal<QDialog>([](QDialog* box) {
      // The box is found as a plain QDialog, so its parts are looked up by object name.
      auto* label = box->findChild<QLabel*>("Label");
      auto* ok = box->findChild<QPushButton*>("OKButton");
      ASSERT_TRUE(label && ok);
      EXPECT_EQ(box->windowTitle(), "Notice");
      EXPECT_EQ(label->pos(), QPoint(10, 10));
      const int w = label->width();
      // A label of 160 or more gets 40 added, so 300 gives 340; a narrower one gives 200. The two
      // rules meet at 160 + 40 = 200, so the width does not jump.
      EXPECT_EQ(box->width(), w >= 160 ? w + 40 : 200);
      EXPECT_EQ(ok->text(), "OK");
      // The button's top follows the label, but counts the label as at least 40 high: a height of
      // 20 puts it at 60, a height of 70 at 90.
      EXPECT_EQ(ok->pos(), QPoint(10, std::max(label->height(), 40) + 20));
      QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(LanNoticeBox(nullptr, text, "¦Melding¦Notice"), mrOk);
  }
}

TEST_F(MessageDialogTest, WaitWindowIsVisibleBeforeTheWorkStarts) {
  CurrentLan = 1;
  QWidget owner;
  owner.setGeometry(200, 200, 800, 600);
  owner.show();
  // The window is returned at once and is owned by the caller. Nothing here handles events between
  // the call and the check, so it must already be visible when the function returns.
  std::unique_ptr<QWidget> w(ShowWaitWindow(&owner, "¦Vent¦Wait", "¦Henter data¦Fetching data"));
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->size(), QSize(350, 100));
  EXPECT_EQ(w->windowTitle(), "Vent");
  auto* label = w->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Henter data");
  // A margin of 10 on each side of the 350 by 100 window leaves 330 by 80 for the label.
  EXPECT_EQ(label->geometry(), QRect(10, 10, 330, 80));
  // A few pixels are allowed, since centres are rounded to whole pixels and window frames differ.
  EXPECT_NEAR(w->frameGeometry().center().x(), owner.frameGeometry().center().x(), 4);
  EXPECT_NEAR(w->frameGeometry().center().y(), owner.frameGeometry().center().y(), 4);
}

// ---------------------------------------------------------------------------
// Input dialogs

TEST_F(MessageDialogTest, AskShortStrReturnsTheTypedTextOnOkOnly) {
  CurrentLan = 2;
  std::string value = "old";
  WhenModal<TMyInputShortStr>([](TMyInputShortStr* d) {
    EXPECT_EQ(d->windowTitle(), "Enter");
    EXPECT_EQ(d->LInfo->text(), "Name of the new group");
    EXPECT_EQ(d->LLabel->text(), "Name");
    EXPECT_EQ(d->MyEdit1->GetStr(), "old");
    EXPECT_EQ(d->BtnOK->text(), "OK");
    // The box opens with the old value in it, so it is emptied before the new text is typed.
    d->MyEdit1->clear();
    QTest::keyClicks(d->MyEdit1, "Epler");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  EXPECT_TRUE(AskShortStr(nullptr, "¦Navn¦Name", "¦Navn på den nye gruppen¦Name of the new group",
                          value));
  EXPECT_EQ(value, "Epler");

  WhenModal<TMyInputShortStr>([](TMyInputShortStr* d) {
    // Something is typed before Cancel, to show that the edit is thrown away and the caller's
    // value kept.
    QTest::keyClicks(d->MyEdit1, "xyz");
    QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
  });
  // A text without separators is used as it is in any language, and the information text may be
  // empty.
  EXPECT_FALSE(AskShortStr(nullptr, "Navn", "", value));
  EXPECT_EQ(value, "Epler");

  // Enter in the edit box presses OK, the default button.
  WhenModal<TMyInputShortStr>([](TMyInputShortStr* d) {
    // The box is not emptied this time: the key is added after the "Epler" kept from before, which
    // gives "Epler2".
    QTest::keyClicks(d->MyEdit1, "2");
    QTest::keyClick(d->MyEdit1, Qt::Key_Return);
  });
  EXPECT_TRUE(AskShortStr(nullptr, "Navn", "", value));
  EXPECT_EQ(value, "Epler2");
}

TEST_F(MessageDialogTest, AskShortStrWidensForALongLabel) {
  const std::string longLabel = "Et svært langt ledetekstfelt som krever plass";
  std::string value;
  WhenModal<TMyInputShortStr>([](TMyInputShortStr* d) {
    const QRect label = d->LLabel->geometry();
    const QRect edit = d->MyEdit1->geometry();
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to reach the edge; the
    // gap after the label is 20.
    EXPECT_EQ(edit.left(), label.right() + 1 + 20);
    const int editRight = edit.left() + edit.width();
    EXPECT_GE(d->width() - 30, editRight + 30);
    // The dialog's width follows from where the edit box ends: an edge at 400 gives 460.
    EXPECT_EQ(d->width(), editRight + 60);
    // The edit box lies inside the panel and is not cut off.
    EXPECT_LE(d->Panel1->x() + editRight, d->width());
    QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(AskShortStr(nullptr, longLabel, "", value));

  // A short label keeps the designed width.
  WhenModal<TMyInputShortStr>([](TMyInputShortStr* d) {
    // The widening works one way: a short label does not make the dialog narrower than 346.
    EXPECT_EQ(d->width(), 346);
    QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(AskShortStr(nullptr, "Nr", "", value));
}

TEST_F(MessageDialogTest, AskDateGivesTheDayNumberAndZeroForABlankDate) {
  // The format is fixed while this object lives, so that the date strings compared below do not
  // depend on the machine's settings.
  testsupport::FixedFormat format(',', '.', ':');
  CurrentLan = 1;
  // The day number is the whole part of a date and time value; the cast drops the time of day.
  std::int32_t day = static_cast<std::int32_t>(testsupport::DateTimeOf(2024, 3, 1));
  WhenModal<TMyInputDate>([](TMyInputDate* d) {
    EXPECT_EQ(d->windowTitle(), "Dato");
    EXPECT_EQ(d->DDate->ShownText(), "01.03.2024");
    EXPECT_EQ(d->BtnOK->text(), "Lagre");
    EXPECT_EQ(d->LInfo->text(), "Levert");
    d->DDate->SetDateText("15.05.2024");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  EXPECT_TRUE(AskDate(nullptr, "Levert", "Dato", day));
  EXPECT_EQ(day, static_cast<std::int32_t>(testsupport::DateTimeOf(2024, 5, 15)));

  WhenModal<TMyInputDate>([](TMyInputDate* d) {
    d->DDate->SetDayNumber(0);
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  // A blank date confirmed with OK returns true and sets the day to 0, so a caller has to tell it
  // from Cancel by the return value and must be ready for 0.
  EXPECT_TRUE(AskDate(nullptr, "", "Dato", day));
  EXPECT_EQ(day, 0);

  // A value other than 0 is set first, so that a Cancel which wrote to it would be seen.
  day = 45000;
  WhenModal<TMyInputDate>([](TMyInputDate* d) { QTest::mouseClick(d->BtnCancel, Qt::LeftButton); });
  EXPECT_FALSE(AskDate(nullptr, "", "Dato", day));
  EXPECT_EQ(day, 45000);
}

TEST_F(MessageDialogTest, AskDateTimeReturnsDateAndTime) {
  testsupport::FixedFormat format(',', '.', ':');
  CurrentLan = 2;
  double when = testsupport::DateTimeOf(2024, 3, 1, 7, 30);
  WhenModal<TMyInputDateTime>([](TMyInputDateTime* d) {
    // The title is "Date" although "When" is passed, so that argument does not set the title of
    // this dialog.
    EXPECT_EQ(d->windowTitle(), "Date");
    EXPECT_EQ(d->DDate->ShownText(), "01.03.2024 07:30");
    d->DDate->SetDateTime(testsupport::DateTimeOf(2024, 12, 24, 18, 5));
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  EXPECT_TRUE(AskDateTime(nullptr, "", "When", when));
  // The value counts days, so 1e-6 is about 0.09 seconds: enough for rounding, far less than the
  // minutes shown.
  EXPECT_NEAR(when, testsupport::DateTimeOf(2024, 12, 24, 18, 5), 1e-6);
}

TEST_F(MessageDialogTest, AskTextEditsAMultiLineText) {
  CurrentLan = 2;
  std::string text = "¦Første linje¦First line";
  WhenModal<TMyInputBox>([](TMyInputBox* d) {
    EXPECT_EQ(d->windowTitle(), "Note");
    EXPECT_EQ(d->Prompt->text(), "Write a note");
    // The starting text is also split by language: the memo shows the English part alone.
    EXPECT_EQ(d->Memo->toPlainText(), "First line");
    EXPECT_EQ(d->width(), 499);
    // Without this the new line would go in at the start of the text, where the cursor stands.
    d->Memo->moveCursor(QTextCursor::End);
    QTest::keyClick(d->Memo, Qt::Key_Return);
    QTest::keyClicks(d->Memo, "Second");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  EXPECT_TRUE(AskText(nullptr, "¦Notat¦Note", "¦Skriv et notat¦Write a note", text));
  // What comes back is the plain edited text: the separators and the bokmål part of the original
  // value are gone, and lines are parted by a single newline.
  EXPECT_EQ(text, "First line\nSecond");

  // A prompt of several lines pushes the memo down, its bottom edge kept;
  // Width sets the dialog's width.
  WhenModal<TMyInputBox>([](TMyInputBox* d) {
    EXPECT_EQ(d->width(), 600);
    const QRect prompt = d->Prompt->geometry();
    const QRect memo = d->Memo->geometry();
    // The memo starts 6 pixels below the prompt; the 1 is there because QRect::bottom() is the
    // last pixel inside.
    EXPECT_EQ(memo.top(), prompt.bottom() + 1 + 6);
    // The memo's lower edge stays 8 pixels above the panel's, so a taller prompt makes the memo
    // shorter and does not push it out of the panel.
    EXPECT_EQ(memo.bottom(), d->Panel1->height() - 8 - 1);
    QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
  });
  std::string unchanged = "x";
  EXPECT_FALSE(AskText(nullptr, "Notat", "Linje 1\nLinje 2\nLinje 3\nLinje 4", unchanged, 600));
  EXPECT_EQ(unchanged, "x");
}

// ---------------------------------------------------------------------------
// Control helpers

TEST_F(MessageDialogTest, TranslateMyControlsShowsTheCurrentLanguage) {
  // The controls below are children of this form, directly or through the panel, and are deleted
  // with it.
  QWidget form;
  auto* panel = new QWidget(&form);
  auto* button = new TMyButton("Lagre", "Save", "Lagra", panel);
  auto* label = new TMyLabel("Navn", "Name", "Namn", &form);
  auto* check = new TMyCheck("Aktiv", "Active", "", panel);
  auto* edit = new TMyEdit(&form);
  edit->SetHints("Skriv navnet", "Type the name", "");
  // A window the form owns translates its own controls.
  auto* owned = new QWidget(&form, Qt::Window);
  auto* ownedButton = new TMyButton("Lukk", "Close", "", owned);
  // A caption that belongs to none of the button's languages: had the form's translation reached
  // into the owned window, it would now read "Close".
  ownedButton->setText("Lukk nå");

  CurrentLan = 2;
  TranslateMyControls(&form);
  EXPECT_EQ(ownedButton->text(), "Lukk nå");
  EXPECT_EQ(button->text(), "Save");
  EXPECT_EQ(label->text(), "Name");
  EXPECT_EQ(check->text(), "Active");
  EXPECT_EQ(edit->toolTip(), "");  // edit hints are not touched here

  // The language is taken from the argument, as CurrentLan is still 2. Unlike the call above, this
  // one also sets the hints of the edit boxes, and an empty nynorsk hint falls back to bokmål.
  SetMyControlsLanguage(&form, 3);
  EXPECT_EQ(button->text(), "Lagra");
  EXPECT_EQ(label->text(), "Namn");
  EXPECT_EQ(check->text(), "Aktiv");  // nynorsk falls back to bokmål
  EXPECT_EQ(edit->toolTip(), "Skriv navnet");
}

TEST_F(MessageDialogTest, EditableAndReadOnlyLooks) {
  QPlainTextEdit memo;
  QComboBox combo;
  QLineEdit mask;
  mask.setInputMask("00.00.0000;_");

  SetMemoEditable(&memo, false);
  SetComboEditable(&combo, false);
  SetMaskEditEditable(&mask, false);
  EXPECT_TRUE(memo.isReadOnly());
  // A read-only memo stays enabled, so its text can still be scrolled and selected. A combo box
  // has no read-only state in Qt and is disabled instead.
  EXPECT_TRUE(memo.isEnabled());
  EXPECT_EQ(memo.palette().color(QPalette::Base), ToQColor(ReadOnlyColor));
  // The focus policy is a set of bits; the one for Tab is tested alone, so this says nothing about
  // focus by mouse.
  EXPECT_EQ(memo.focusPolicy() & Qt::TabFocus, 0);
  EXPECT_FALSE(combo.isEnabled());
  EXPECT_EQ(combo.focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(mask.isReadOnly());
  EXPECT_EQ(mask.palette().color(QPalette::Base), ToQColor(ReadOnlyColor));

  // The same controls are switched back, to show that each setting made above is undone.
  SetMemoEditable(&memo, true);
  SetComboEditable(&combo, true);
  SetMaskEditEditable(&mask, true);
  EXPECT_FALSE(memo.isReadOnly());
  EXPECT_EQ(memo.palette().color(QPalette::Base), ToQColor(EditableColor));
  EXPECT_NE(memo.focusPolicy() & Qt::TabFocus, 0);
  EXPECT_TRUE(combo.isEnabled());
  EXPECT_NE(combo.focusPolicy() & Qt::TabFocus, 0);
  EXPECT_FALSE(mask.isReadOnly());
}

TEST_F(MessageDialogTest, MonthComboSelectsTheMonthAndDecemberForZero) {
  CurrentLan = 1;
  QComboBox combo;
  FillMonthCombo(&combo, 3);
  ASSERT_EQ(combo.count(), 12);
  EXPECT_EQ(combo.itemText(0).toStdString(), MonthNameLan(1, 1));
  // Months count from 1 and combo entries from 0, so month 3 is entry 2 and month 0 ends up on
  // entry 11.
  EXPECT_EQ(combo.currentIndex(), 2);
  QComboBox zero;
  FillMonthCombo(&zero, 0);
  EXPECT_EQ(zero.currentIndex(), 11);
}

TEST_F(MessageDialogTest, YearComboListsAndSelectsYears) {
  // The list and the chosen year both depend on today's date, so the clock is held at a day in
  // January.
  testsupport::FixedClock clock(testsupport::DateTimeOf(2024, 1, 15, 10, 0));
  QComboBox last;
  FillYearCombo(0, 0, &last, 0, true);
  // Without a range the list runs from ten years back to the current year: 2014 to 2024 is eleven
  // entries.
  ASSERT_EQ(last.count(), 11);
  EXPECT_EQ(last.itemText(0), "2014");
  EXPECT_EQ(last.itemText(10), "2024");
  EXPECT_EQ(last.currentText(), "2023");  // January: last year
  EXPECT_EQ(ComboInt(&last), 2023);

  QComboBox blank;
  FillYearCombo(0, 0, &blank, -1, true);
  // A year of -1 puts an empty entry before the eleven years and selects it; ComboInt reads that
  // entry as 0.
  ASSERT_EQ(blank.count(), 12);
  EXPECT_EQ(blank.currentIndex(), 0);
  EXPECT_EQ(blank.currentText(), "");
  EXPECT_EQ(ComboInt(&blank), 0);

  QComboBox range;
  FillYearCombo(2009, 2012, &range, 2011, false);
  EXPECT_EQ(range.count(), 4);
  EXPECT_EQ(range.currentText(), "2011");
  QComboBox missing;
  FillYearCombo(2009, 2012, &missing, 1999, false);
  // A QComboBox selects its first entry by itself when it is filled, so 0 here means that 1999 was
  // not found and nothing was selected.
  EXPECT_EQ(missing.currentIndex(), 0);  // selection left alone

  // From the first day of February the same call selects the current year instead of the year
  // before.
  clock.set(testsupport::DateTimeOf(2024, 2, 1));
  QComboBox february;
  FillYearCombo(0, 0, &february, 0, true);
  EXPECT_EQ(february.currentText(), "2024");
}

// ---------------------------------------------------------------------------
// Desktop helpers

namespace {

}  // namespace

TEST_F(MessageDialogTest, DesktopHelpersOpenFilesAndFoldersByUrl) {
  testsupport::TempWorkFolder folder;
  folder.write("DOC/report.pdf", "%PDF");
  testsupport::UrlCatcher catcher;
  // Qt now hands each URL of this scheme to the catcher's slot named "open", so the test starts no
  // real program and can read what was asked for.
  QDesktopServices::setUrlHandler("file", &catcher, "open");
  QDesktopServices::setUrlHandler("https", &catcher, "open");

  const std::string file = folder.file("DOC/report.pdf");
  EXPECT_TRUE(ShellOpenFile(file));
  EXPECT_TRUE(ShowInExplorer(file));
  EXPECT_TRUE(ShellOpenFile("https://example.org/info"));
  ASSERT_EQ(catcher.urls.size(), 3u);
  EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(QString::fromStdString(file)));
  // For a file, ShowInExplorer opens the folder that holds it, not the file.
  EXPECT_EQ(catcher.urls[1], QUrl::fromLocalFile(QString::fromStdString(folder.file("DOC"))));
  EXPECT_EQ(catcher.urls[2], QUrl("https://example.org/info"));

  // A program that changes the current folder: traced, and set back.
  std::vector<std::string> errors;
  // The sink writes to the local vector, so it is removed again below, before the vector goes out
  // of scope.
  SetDebugErrorSink([&](const std::string& t) { errors.push_back(t); });
  const QString before = QDir::currentPath();
  // Plays the part of a program that moves the current folder while it is being started.
  catcher.whileOpening = [] { QDir::setCurrent(QDir::tempPath()); };
  ShellOpenFile(file);
  SetDebugErrorSink({});
  // Qt keeps the handler until it is unset, so both schemes are released while the catcher still
  // exists.
  QDesktopServices::unsetUrlHandler("file");
  QDesktopServices::unsetUrlHandler("https");
  EXPECT_EQ(QDir::currentPath(), before);
  ASSERT_EQ(errors.size(), 1u);
  // The trace names the file that was opened and the folder the process was moved to, so it has to
  // be written before the old folder is set back.
  EXPECT_EQ(errors[0], "DIR CHANGE: " + file + " changed to " + QDir::tempPath().toStdString());

  QWidget window;
  AcceptFileDrops(&window);
  EXPECT_TRUE(window.acceptDrops());
}
