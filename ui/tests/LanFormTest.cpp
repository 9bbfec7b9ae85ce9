// The form bases: captions per language, the first-show work (bottom
// buttons, translation, buttons enabled by the user's level), Escape, the
// keep-change question of edit forms, owned overlapped forms, look-ups by
// tag and the editable look by tag.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/QtTestApp.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/UMyLanForm.h"

namespace {

// Gives UTF-8 text that gtest can compare with plain literals and print readably.
std::string S(const QString& Text) { return Text.toStdString(); }

// The language, the current user and the main form are shared by the whole program, so they are
// reset both before and after each test. A test may then change them freely and leave them as they
// are, even when an ASSERT ends it early.
class LanForm : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    CurrentLan = 1;
    SetCurrentUserDefaults();
    SetMainForm(nullptr);
  }
  void TearDown() override {
    CurrentLan = 1;
    SetCurrentUserDefaults();
    // Tests register forms that are local to them. These are gone by now, so the registered
    // pointer must not be kept.
    SetMainForm(nullptr);
    // Forms that free themselves are deleted by a posted event. No event loop is sure to run after
    // the test, so the deletion is forced here and no form lives on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

using testsupport::OnNextModal;

// Clicks a named button of the next modal dialog.
void ClickInNextModal(const char* Button, const QWidget* Except = nullptr) {
  // Call this before whatever opens the dialog, since the opening call does not return until the
  // dialog has ended. Button is kept as a pointer and must still be valid then; the callers pass
  // literals. Except names a modal form that is already open and must not be taken for the next
  // one.
  OnNextModal(
      [Button](QWidget* modal) {
        auto* b = modal->findChild<QPushButton*>(Button);
        // The ASSERT leaves just this callback, before the missing button would be clicked.
        ASSERT_NE(b, nullptr) << Button;
        b->click();
      },
      Except);
}

void ShowAndWait(QWidget* Form) {
  Form->show();
  Form->activateWindow();
  // Tests that send keys or depend on activation need the window to be active, and show() alone
  // does not wait for that.
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form));
}

// A form on the stack: not freed when closed.
std::unique_ptr<TMyLanForm> NewForm() {
  auto f = std::make_unique<TMyLanForm>();
  // The unique_ptr owns the form, so a form that also freed itself on closing would be deleted
  // twice.
  f->SetFreeOnClose(false);
  return f;
}

// ---------------------------------------------------------------------------
// Captions

TEST_F(LanForm, CaptionOfEachLanguageWithFallbacks) {
  // c1 to c3 are the captions given for languages 1 to 3, and shown holds what each language must
  // display. Nynorsk falls back to bokmål and bokmål to English: in the last row language 3 is
  // empty, language 1 is empty too, and "Members" is shown.
  struct {
    const char* what;
    std::string c1, c2, c3;
    std::string shown[3];
  } cases[] = {
      {"all three", "Medlemmer", "Members", "Medlemar", {"Medlemmer", "Members", "Medlemar"}},
      {"nynorsk empty shows bokmål", "Medlemmer", "Members", "", {"Medlemmer", "Members", "Medlemmer"}},
      {"English empty keeps the design caption", "Medlemmer", "", "", {"Medlemmer", "Design", "Medlemmer"}},
      {"bokmål empty shows English", "", "Members", "", {"Members", "Members", "Members"}},
  };
  for (const auto& k : cases) {
    for (int lan = 1; lan <= 3; ++lan) {
      // The captions are set in bokmål and the language is changed just before show(), so the
      // caption checked comes from the first showing and not from the setters.
      CurrentLan = 1;
      auto f = NewForm();
      f->SetLanCaptions(k.c1, k.c2, k.c3);
      // Set after the language captions, so that it replaces whatever they displayed. It survives
      // where the first showing has no caption to put in its place.
      f->SetCaption("Design");
      CurrentLan = static_cast<std::uint16_t>(lan);
      f->show();
      EXPECT_EQ(f->Caption(), k.shown[lan - 1]) << k.what << ", language " << lan;
    }
  }
  // Valid languages are 1 to 3; with any other number the form shows this error as its caption
  // instead of failing.
  CurrentLan = 7;
  auto f = NewForm();
  f->show();
  EXPECT_EQ(f->Caption(), "ERROR: Language out of bounds");
}

TEST_F(LanForm, SetLanCaptionClearsTheLanguagesAfterIt) {
  auto f = NewForm();
  f->SetLanCaption(2, "Members");
  EXPECT_EQ(f->Caption(), "");  // not the current language
  // Setting language 1 empties the slots of languages 2 and 3, so the "Members" stored above is
  // lost. Captions must therefore be set in the order 1, 2, 3. Language n is kept at index n - 1
  // of LanArray.
  f->SetLanCaption(1, "Medlemmer");
  EXPECT_EQ(f->Caption(), "Medlemmer");
  EXPECT_EQ(f->LanArray()[1], "");
  f->SetLanCaption(2, "Members");
  f->SetLanCaption(3, "Medlemar");
  EXPECT_EQ(f->LanArray()[1], "Members");
  EXPECT_EQ(f->LanArray()[2], "Medlemar");
  f->SetLanCaption(9, "ignored");
  EXPECT_EQ(f->LanArray()[2], "Medlemar");
}

// ---------------------------------------------------------------------------
// The first showing

TEST_F(LanForm, FirstShowTranslatesTheControlsOfEachLanguage) {
  for (int lan = 1; lan <= 3; ++lan) {
    CurrentLan = static_cast<std::uint16_t>(lan);
    auto f = NewForm();
    // The controls are children of the form, which deletes them; the raw pointers are just for
    // looking at them.
    auto* label = new TMyLabel("Navn", "Name", "Namn", f.get());
    auto* button = new TMyBitBtn("Lagre", "Save", "Lagra", f.get());
    button->SetHints("Lagre posten", "Save the record", "Lagra posten");
    // The empty nynorsk text must fall back to bokmål, so language 3 expects "Aktiv".
    auto* check = new TMyCheck("Aktiv", "Active", "", f.get());
    auto* group = new TMyGroup("Adresse", "Address", "", f.get());
    // The parent is the group and not the form, which shows that the translation also reaches
    // nested controls.
    auto* radio = new TMyRadio("Alle", "All", "Alle", group);
    // Shown in bokmål first, as a form designed in bokmål is.
    label->SetLan(1);
    button->SetLan(1);
    check->SetLan(1);
    group->SetLan(1);
    radio->SetLan(1);
    // All texts are in bokmål at this point, so any other language found below was put there by
    // the first showing.
    f->show();
    const char* names[3] = {"Navn", "Name", "Namn"};
    const char* saves[3] = {"Lagre", "Save", "Lagra"};
    const char* hints[3] = {"Lagre posten", "Save the record", "Lagra posten"};
    const char* actives[3] = {"Aktiv", "Active", "Aktiv"};
    const char* addresses[3] = {"Adresse", "Address", "Adresse"};
    const char* alls[3] = {"Alle", "All", "Alle"};
    EXPECT_EQ(S(label->text()), names[lan - 1]);
    EXPECT_EQ(S(button->text()), saves[lan - 1]);
    EXPECT_EQ(S(button->toolTip()), hints[lan - 1]);
    EXPECT_EQ(S(check->text()), actives[lan - 1]);
    EXPECT_EQ(S(group->title()), addresses[lan - 1]);
    EXPECT_EQ(S(radio->text()), alls[lan - 1]);
  }
}

TEST_F(LanForm, BottomButtonsLineUpFromTheLeftMost) {
  auto f = NewForm();
  f->resize(400, 200);
  auto* a = new TMyBitBtn(f.get());
  auto* b = new TMyBitBtn(f.get());
  auto* c = new TMyBitBtn(f.get());
  auto* high = new TMyBitBtn(f.get());    // not near the bottom
  auto* hidden = new TMyBitBtn(f.get());  // not visible
  a->setGeometry(200, 170, 75, 25);
  b->setGeometry(8, 170, 92, 25);
  c->setGeometry(90, 172, 60, 25);
  high->setGeometry(300, 20, 75, 25);
  hidden->setGeometry(5, 170, 75, 25);
  // The form is never shown here, so none of its buttons is visible on screen. What keeps this one
  // out of the line is that it was hidden explicitly.
  hidden->hide();
  // The order follows the x positions and not the order of creation: b at 8, c at 90, a at 200.
  // The leftmost button stays, and each next one starts 4 pixels after the one before: c at 8 + 92
  // + 4 = 104 and a at 104 + 60 + 4 = 168.
  f->ArrangeBottomButtons();
  EXPECT_EQ(b->x(), 8);
  EXPECT_EQ(c->x(), 8 + 92 + 4);
  EXPECT_EQ(a->x(), 8 + 92 + 4 + 60 + 4);
  EXPECT_EQ(c->y(), 172);  // tops are kept
  EXPECT_EQ(high->x(), 300);
  EXPECT_EQ(hidden->x(), 5);
}

TEST_F(LanForm, ButtonsAreEnabledByTheUsersLevel) {
  // From level 0 upwards a button is enabled when the user's level is at least as high: 3 against
  // 5 disables it, 5 against 5 enables it. Level -1 disables it even for user level 10, and -2
  // leaves the button as it was.
  struct {
    int userLevel;
    int buttonLevel;
    bool enabledBefore;
    bool enabled;
  } cases[] = {
      {3, 5, true, false},  {5, 5, false, true},  {11, 5, false, true}, {3, 0, false, true},
      {10, -1, true, false}, {0, -2, false, false}, {0, -2, true, true},
  };
  for (const auto& k : cases) {
    CurrentUser.Level = k.userLevel;
    auto f = NewForm();
    auto* b = new TMyBitBtn("Slett", "Delete", "", f.get());
    b->SetUserLevel(k.buttonLevel);
    // Set before the showing, to prove that the level overrides the earlier state in both
    // directions, except for level -2.
    b->setEnabled(k.enabledBefore);
    auto* plain = new TMyButton("Vis", "Show", "", f.get());
    plain->SetUserLevel(9);  // stored only
    f->show();
    EXPECT_EQ(b->isEnabled(), k.enabled) << "user " << k.userLevel << ", button " << k.buttonLevel;
    // User levels 0, 3 and 5 are below 9, yet the button stays enabled, as a TMyButton does not
    // act on its level.
    EXPECT_TRUE(plain->isEnabled());
  }
}

TEST_F(LanForm, FirstShowWorkIsSkippedOnceActivated) {
  auto f = NewForm();
  auto* label = new TMyLabel("Navn", "Name", "", f.get());
  // The form must really become active, because it is Activated that makes later showings skip the
  // first-show work.
  ShowAndWait(f.get());
  EXPECT_TRUE(f->Activated());
  f->hide();
  CurrentLan = 2;
  f->show();
  // The label keeps its bokmål text although the language is now English: hiding and showing an
  // activated form does not translate it again.
  EXPECT_EQ(S(label->text()), "Navn");
}

TEST_F(LanForm, FormShowFitsTheFormIntoTheScreen) {
  auto main = NewForm();
  main->setGeometry(10, 10, 200, 100);
  SetMainForm(main.get());
  auto f = NewForm();
  // The form starts left of and above the screen and is very wide, so it must be both moved and
  // narrowed.
  f->setGeometry(-300, -200, 5000, 300);
  f->show();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE(f->width(), area.width());
  EXPECT_GE(f->frameGeometry().left(), area.left());
  EXPECT_GE(f->frameGeometry().top(), area.top());
  // The flag must be down again once the fitting is done.
  EXPECT_FALSE(f->AdjustingSize());
}

TEST_F(LanForm, ControlsNeedingInitAreInitialisedAtFirstShow) {
  // A plain label that also has the TFormShowInit interface. The test does no more than make it a
  // child of the form; the form has to find the interface by itself.
  struct TInitProbe : QLabel, TFormShowInit {
    using QLabel::QLabel;
    int inits = 0;
    void InitOnFormShow() override { ++inits; }
  };
  auto f = NewForm();
  auto* probe = new TInitProbe(f.get());
  f->show();
  EXPECT_EQ(probe->inits, 1);
}

// ---------------------------------------------------------------------------
// Escape

TEST_F(LanForm, EscapeClosesAFormButNotTheMainForm) {
  // Made with new because this form frees itself after closing. The QPointer turns null when that
  // happens, so the test can see it without touching freed memory.
  auto* f = new TMyLanForm;
  QPointer<TMyLanForm> guard(f);
  auto* edit = new TMyEdit(f);
  ShowAndWait(f);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Escape);  // key preview: the form sees it first
  EXPECT_FALSE(f->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());  // not shown modally: freed once closed

  auto main = NewForm();
  SetMainForm(main.get());
  ShowAndWait(main.get());
  QTest::keyClick(main.get(), Qt::Key_Escape);
  EXPECT_TRUE(main->isVisible());
}

TEST_F(LanForm, EscapeInAControlOfAnEditFormDoesNotCloseIt) {
  TOverlappedEditForm form;
  // The form lives on the stack, so it must not delete itself if it is closed.
  form.SetFreeOnClose(false);
  auto* edit = new TMyEdit(&form);
  edit->setGeometry(8, 8, 100, 22);
  ShowAndWait(&form);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible());
}

TEST_F(LanForm, FormKeyDownSeesKeysBeforeTheControls) {
  struct TKeyForm : TMyLanForm {
    std::vector<int> keys;
    // Key comes by reference, so what is written to it decides what happens to the key afterwards.
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override {
      keys.push_back(Key);
      // Zero means the key is used up, and the control does not get it. The key is recorded before
      // this, so F2 still appears in the list.
      if (Key == Qt::Key_F2) Key = 0;  // swallowed
      TMyLanForm::FormKeyDown(Key, Shift);
    }
  };
  TKeyForm f;
  f.SetFreeOnClose(false);
  auto* edit = new TMyEdit(&f);
  ShowAndWait(&f);
  edit->setFocus();
  QTest::keyClicks(edit, "ab");
  QTest::keyClick(edit, Qt::Key_F2);
  EXPECT_EQ(f.keys, (std::vector<int>{Qt::Key_A, Qt::Key_B, Qt::Key_F2}));
  EXPECT_EQ(edit->GetStr(), "ab");
  // Without the preview the key goes straight to the control, and the count stays at the three
  // keys seen before.
  f.SetKeyPreview(false);
  QTest::keyClick(edit, Qt::Key_C);
  EXPECT_EQ(f.keys.size(), 3u);
}

// ---------------------------------------------------------------------------
// Modal results and closing

TEST_F(LanForm, ModalResultOfAButtonEndsAModalForm) {
  TMyLanForm2 dialog;
  // The click must be arranged before ShowModal, which does not return until the form has ended.
  // The same dialog is shown three times, so a modal run must leave it usable.
  OnNextModal([&](QWidget*) { dialog.BtnOK->click(); });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  OnNextModal([&](QWidget*) { dialog.BtnCancel->click(); });
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  OnNextModal([&](QWidget*) { dialog.close(); });
  EXPECT_EQ(dialog.ShowModal(), mrCancel);  // the close box
}

TEST_F(LanForm, OnFormClosedIsToldTheCloseAction) {
  auto* f = new TMyLanForm;
  QPointer<TMyLanForm> guard(f);
  std::vector<TCloseAction> seen;
  // The handler may change the action, and the form obeys the changed value: None on the first
  // close keeps the form open, while the second close leaves Free in place and the form goes away.
  f->OnFormClosed = [&seen](TMyLanForm*, TCloseAction& Action) {
    seen.push_back(Action);
    if (seen.size() == 1) Action = TCloseAction::None;  // refuse the first close
  };
  f->show();
  f->close();
  EXPECT_TRUE(f->isVisible());
  f->close();
  EXPECT_FALSE(f->isVisible());
  // Both entries are Free because the handler records the action before it changes it.
  EXPECT_EQ(seen, (std::vector<TCloseAction>{TCloseAction::Free, TCloseAction::Free}));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());

  TMyLanForm2 modal;
  TCloseAction modalAction = TCloseAction::None;
  modal.OnFormClosed = [&modalAction](TMyLanForm*, TCloseAction& Action) { modalAction = Action; };
  OnNextModal([&](QWidget*) { modal.BtnOK->click(); });
  modal.ShowModal();
  EXPECT_EQ(modalAction, TCloseAction::Hide);  // a modal form is freed by its opener
}

// ---------------------------------------------------------------------------
// The edit form's keep-change question

struct TProbeEditForm : TOverlappedEditForm {
  // Stands in for the comparison of edited data: a test sets it to decide whether closing the form
  // raises the question.
  bool changed = false;
  // The first two count calls of DoSave and DoCancel, the last two count the OnExtraSave and
  // OnExtraCancel handlers. Comparing them shows that both are called equally often.
  int saves = 0, cancels = 0, extraSaves = 0, extraCancels = 0;
  TProbeEditForm() {
    OnExtraSave = [this](QObject*) { ++extraSaves; };
    OnExtraCancel = [this](QObject*) { ++extraCancels; };
  }
  bool IsChanged() override { return changed; }
  void DoSave() override { ++saves; }
  void DoCancel() override { ++cancels; }
};

TEST_F(LanForm, CloseBoxOnAChangedEditFormAsksWhetherToSave) {
  // No discards the change and closes, Close returns to the open form with nothing done, and Yes
  // saves and closes.
  struct {
    const char* answer;
    bool open;
    int saves, cancels;
  } cases[] = {
      {"BtnNo", false, 0, 1},
      {"BtnClose", true, 0, 0},
      {"BtnYes", false, 1, 0},
  };
  for (const auto& k : cases) {
    auto* form = new TProbeEditForm;
    QPointer<TProbeEditForm> guard(form);
    form->changed = true;
    ShowAndWait(form);
    // Arranged before close(), because closing opens the question and waits there for the answer.
    ClickInNextModal(k.answer);
    form->close();
    // The deletion is only posted at this point, so the form can still be read for the checks
    // below.
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(form->isVisible(), k.open) << k.answer;
    EXPECT_EQ(form->saves, k.saves) << k.answer;
    EXPECT_EQ(form->extraSaves, k.saves) << k.answer;
    EXPECT_EQ(form->cancels, k.cancels) << k.answer;
    EXPECT_EQ(form->extraCancels, k.cancels) << k.answer;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(guard.isNull(), !k.open) << k.answer;
    // Removes the form that stayed open. For the other answers the pointer is already null and
    // delete does nothing.
    delete guard.data();
  }
}

TEST_F(LanForm, UnchangedEditFormClosesWithoutAsking) {
  auto* form = new TProbeEditForm;
  QPointer<TProbeEditForm> guard(form);
  ShowAndWait(form);
  // No answer is arranged here, so a question would leave the test waiting.
  form->BtnCancel->click();
  EXPECT_FALSE(guard.isNull() ? form->isVisible() : false);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
}

TEST_F(LanForm, ModalEditForm) {
  TProbeEditForm form;
  OnNextModal([&](QWidget*) { form.BtnOK->click(); });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(form.saves, 1);

  // Cancel with changes, the question cancelled: the form stays open; then
  // No discards and closes it.
  TProbeEditForm changed;
  changed.changed = true;
  OnNextModal([&](QWidget* modal) {
    // The form itself is the modal window now, so it is passed as the exception; otherwise it
    // could be taken for the question. The answer has to be arranged before the click on Cancel,
    // which waits for it.
    ClickInNextModal("BtnClose", modal);
    changed.BtnCancel->click();
    // The second attempt waits for a timer so that the first click has returned and the form is
    // back in its own modal loop.
    QTimer::singleShot(50, [&] {
      EXPECT_TRUE(changed.isVisible());
      ClickInNextModal("BtnNo", &changed);
      changed.BtnCancel->click();
    });
  });
  EXPECT_EQ(changed.ShowModal(), mrCancel);
  // Cancel was clicked twice but counts once, as the first attempt ended with the question closed
  // and nothing discarded.
  EXPECT_EQ(changed.cancels, 1);
  EXPECT_EQ(changed.saves, 0);

  // Yes saves and ends the form with OK.
  TProbeEditForm yes;
  yes.changed = true;
  OnNextModal([&](QWidget* modal) {
    ClickInNextModal("BtnYes", modal);
    yes.BtnCancel->click();
  });
  // The result follows the answer and not the button that was clicked: Cancel followed by Yes
  // gives mrOk, so the caller sees a saved form.
  EXPECT_EQ(yes.ShowModal(), mrOk);
  EXPECT_EQ(yes.saves, 1);
  EXPECT_EQ(yes.cancels, 0);
}

TEST_F(LanForm, KeepChangeQuestionTexts) {
  for (int lan = 1; lan <= 3; ++lan) {
    CurrentLan = static_cast<std::uint16_t>(lan);
    TEditKeepChange q;
    q.SetFreeOnClose(false);
    q.show();
    const char* captions[3] = {"Data er forandret", "Record is changed", "Data er endra"};
    const char* labels[3] = {"Lagre endringer ?", "Save changes ?", "Lagre endringer ?"};
    // Qt keeps the & of the shortcut letter in text(), so the expected texts carry it too.
    const char* nos[3] = {"&Nei", "&No", "&Nei"};
    const char* closes[3] = {"&Avbryt", "&Close", "&Avbryt"};
    EXPECT_EQ(q.Caption(), captions[lan - 1]);
    EXPECT_EQ(S(q.Label1->text()), labels[lan - 1]);
    EXPECT_EQ(S(q.BtnNo->text()), nos[lan - 1]);
    EXPECT_EQ(S(q.BtnClose->text()), closes[lan - 1]);
    EXPECT_TRUE(q.BtnNo->isDefault());
    // From left to right the buttons must stand as No, Yes, Close.
    EXPECT_LT(q.BtnNo->x(), q.BtnYes->x());
    EXPECT_LT(q.BtnYes->x(), q.BtnClose->x());
  }
}

TEST_F(LanForm, EditFormButtonTexts) {
  for (int lan = 1; lan <= 3; ++lan) {
    CurrentLan = static_cast<std::uint16_t>(lan);
    TOverlappedEditForm f;
    f.SetFreeOnClose(false);
    f.show();
    const char* oks[3] = {"Lagre", "Save", "Lagre"};
    const char* okHints[3] = {"Lukke og lagre", "Close and save ", "Lukke og lagra"};
    const char* cancels[3] = {"Avbryt", "Cancel", "Avbryt"};
    EXPECT_EQ(S(f.BtnOK->text()), oks[lan - 1]);
    EXPECT_EQ(S(f.BtnOK->toolTip()), okHints[lan - 1]);
    EXPECT_EQ(S(f.BtnCancel->text()), cancels[lan - 1]);
    // The same gap of 4 pixels that ArrangeBottomButtons leaves between buttons.
    EXPECT_EQ(f.BtnOK->x(), f.BtnCancel->x() + f.BtnCancel->width() + 4);

    TMyLanForm2 small;
    small.SetFreeOnClose(false);
    small.show();
    EXPECT_EQ(S(small.BtnCancel->text()), cancels[lan - 1]);
    // Unlike the edit form, this one shows the same OK text in all three languages.
    EXPECT_EQ(S(small.BtnOK->text()), "OK");
  }
}

// ---------------------------------------------------------------------------
// Owned overlapped forms

TEST_F(LanForm, FreeingAnOverlappedFormFreesTheFormsItOwns) {
  auto* owner = new TMyOverlappedForm;
  auto* child = new TMyOverlappedForm(owner);
  auto* grandchild = new TMyOverlappedForm(child);
  auto* other = new TMyOverlappedForm(owner);
  QPointer<TMyOverlappedForm> c(child), g(grandchild), o(other);
  EXPECT_EQ(child->OwningForm(), owner);
  // Just the forms owned directly are listed, in the order they were made; the grandchild belongs
  // to child.
  EXPECT_EQ(owner->OwnedForms(), (std::vector<TMyOverlappedForm*>{child, other}));

  // Had it stayed in the list, deleting the owner below would delete it a second time.
  delete other;  // unregisters from its owner
  EXPECT_EQ(owner->OwnedForms(), (std::vector<TMyOverlappedForm*>{child}));

  owner->show();
  child->show();
  grandchild->show();
  // Hiding and showing pass down the whole chain: the grandchild is reached through child,
  // although owner does not list it.
  owner->HideOwnedForms();
  EXPECT_FALSE(child->isVisible());
  EXPECT_FALSE(grandchild->isVisible());
  owner->ShowOwnedForms();
  EXPECT_TRUE(grandchild->isVisible());

  delete owner;
  EXPECT_TRUE(c.isNull());
  EXPECT_TRUE(g.isNull());
}

TEST_F(LanForm, OverlappedFormIsAWindowWithMinimiseAndMaximise) {
  TMyOverlappedForm f;
  EXPECT_TRUE(f.isWindow());
  EXPECT_TRUE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(f.windowFlags() & Qt::WindowCloseButtonHint);
}

// ---------------------------------------------------------------------------
// Look-ups and the editable look by tag

TEST_F(LanForm, LookUpsByTagAmongDirectChildren) {
  TMyLanForm f;
  auto* e1 = new TMyEdit(&f);
  e1->SetTag(5);
  e1->setObjectName("EdPostNr");
  auto* e2 = new TMyEdit(&f);
  // Two edits share tag 5 on purpose: a search by tag gives the first, and the name is needed to
  // reach the second.
  e2->SetTag(5);
  e2->setObjectName("EdSted");
  auto* panel = new QWidget(&f);
  auto* nested = new TMyEdit(panel);
  nested->SetTag(9);
  auto* label = new TMyLabel(&f);
  label->SetTag(3);
  auto* plainLabel = new QLabel(&f);
  // Plain Qt widgets have no SetTag of their own, so their tag is set through this function.
  SetTagOf(plainLabel, 4);
  auto* combo = new QComboBox(&f);
  SetTagOf(combo, 6);
  combo->setObjectName("CbMonth");
  auto* btn = new TMyBitBtn(&f);
  btn->setObjectName("BtnPrint");
  btn->SetTag(8);

  TMyEdit* e = nullptr;
  EXPECT_TRUE(f.FindEditByTag(&f, 5, e));
  EXPECT_EQ(e, e1);
  EXPECT_FALSE(f.FindEditByTag(&f, 9, e));  // only direct children
  // A failed search by tag clears the result, so the pointer from an earlier search is not left in
  // it.
  EXPECT_EQ(e, nullptr);
  EXPECT_TRUE(f.FindEditByTag(panel, 9, e));
  EXPECT_EQ(e, nested);
  EXPECT_FALSE(f.FindEditByTag(nullptr, 5, e));

  // The name matches on a part and without regard to case: "sted" is found in "EdSted" but not in
  // "EdPostNr".
  EXPECT_TRUE(f.FindEditByTagName(nullptr, 5, "sted", e));  // nil: the form
  EXPECT_EQ(e, e2);
  // Unlike the search by tag alone, a failure here still leaves an edit in e, so callers must go
  // by the returned value and not by the pointer.
  EXPECT_FALSE(f.FindEditByTagName(nullptr, 5, "telefon", e));
  EXPECT_EQ(e, e2);  // the last edit with the tag
  EXPECT_TRUE(f.FindEditByTagExactName(nullptr, 5, "edpostnr", e));
  EXPECT_EQ(e, e1);
  // The exact search ignores case but wants the whole name, so a part of "EdPostNr" is not enough.
  EXPECT_FALSE(f.FindEditByTagExactName(nullptr, 5, "PostNr", e));

  QLabel* anyLabel = nullptr;
  EXPECT_TRUE(f.FindLabelByTag(&f, 4, anyLabel));
  EXPECT_EQ(anyLabel, plainLabel);
  TMyLabel* myLabel = nullptr;
  // Tag 4 is on a plain QLabel, which FindLabelByTag accepts but the search for a TMyLabel does
  // not.
  EXPECT_FALSE(f.FindMyLabelByTag(&f, 4, myLabel));
  EXPECT_TRUE(f.FindMyLabelByTag(&f, 3, myLabel));

  QComboBox* cb = nullptr;
  EXPECT_TRUE(f.FindComboByTagName(&f, 6, "month", cb));
  EXPECT_EQ(cb, combo);

  TMyBitBtn* b = nullptr;
  EXPECT_TRUE(f.FindBitBtnByName("BtnPrint", b));
  EXPECT_EQ(b, btn);
  EXPECT_FALSE(f.FindBitBtnByName("btnprint", b));  // case-sensitive
  EXPECT_TRUE(f.FindBitBtnByTagName(&f, 8, "print", b));
  EXPECT_FALSE(f.FindBitBtnByTagName(&f, 8, "mail", b));

  f.HideByTag(nullptr, 5);
  // The form is never shown, so isVisible() would be false for every control; isHidden() tells
  // whether the control itself was hidden.
  EXPECT_TRUE(e1->isHidden());
  EXPECT_TRUE(e2->isHidden());
  EXPECT_FALSE(label->isHidden());
  f.ShowByTag(&f, 5);
  EXPECT_FALSE(e1->isHidden());
}

TEST_F(LanForm, EditableLookByTag) {
  TMyLanForm f;
  auto* edit = new TMyEdit(&f);
  edit->SetTag(1);
  auto* plain = new QLineEdit(&f);
  SetTagOf(plain, 1);
  auto* check = new TMyCheck(&f);
  SetTagOf(check, 1);
  auto* label = new QLabel(&f);
  SetTagOf(label, 1);
  auto* other = new TMyEdit(&f);
  other->SetTag(2);
  auto* hidden = new TMyEdit(&f);
  hidden->SetTag(1);
  hidden->hide();
  auto* memo = new TMyMemo(&f);
  memo->SetTag(1);
  auto* panel = new QWidget(&f);
  auto* inner = new TMyEdit(panel);
  inner->SetTag(1);

  // Edits become read-only but stay enabled, while the check box and the label, which have no
  // read-only state, are disabled instead.
  f.SetEditableByTag(&f, 1, false, false);
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_TRUE(plain->isReadOnly());
  EXPECT_EQ(plain->palette().color(QPalette::Base), ToQColor(ReadOnlyColor));
  EXPECT_FALSE(check->isEnabled());
  EXPECT_FALSE(label->isEnabled());
  EXPECT_FALSE(other->isReadOnly());   // another tag
  EXPECT_FALSE(hidden->isReadOnly());  // not visible
  EXPECT_EQ(memo->Color(), ReadOnlyColor);
  EXPECT_TRUE(memo->HideCaret());
  EXPECT_FALSE(inner->isReadOnly());  // not a direct child

  // Tag 0 matches any tag, and null means the whole form: this also reaches the edit with tag 2
  // and the one nested in the panel, both passed over above.
  f.SetEditableByTag(nullptr, 0, false, false);  // every control of the form
  EXPECT_TRUE(other->isReadOnly());
  EXPECT_TRUE(inner->isReadOnly());

  // Limited to the panel, so inner becomes editable again and the rest of the form stays
  // read-only.
  f.SetEditableByTag(panel, 1, true, true);
  EXPECT_FALSE(inner->isReadOnly());
  EXPECT_TRUE(other->isReadOnly());
}

TEST_F(LanForm, AnchoredControlsFollowTheFormsSize) {
  TMyLanForm2 f;
  f.SetFreeOnClose(false);
  EXPECT_EQ(f.BtnOK->geometry(), QRect(88, 124, 75, 25));
  // The new height must move the buttons down with the bottom edge, from 124 to 224.
  f.resize(369, 250);  // before the first showing, as a dialog widening itself does
  f.show();
  // Lined up 4 pixels after Cancel at the first showing.
  EXPECT_EQ(f.BtnOK->geometry(), QRect(8 + 75 + 4, 224, 75, 25));
  EXPECT_EQ(f.BtnCancel->geometry(), QRect(8, 224, 75, 25));
  // The panel keeps its upper left corner and ends at 8 + 209 = 217, 7 pixels above the buttons.
  EXPECT_EQ(f.Panel1->geometry(), QRect(8, 8, 359, 209));
}

TEST_F(LanForm, SharedPictures) {
  TMyResurs* r = MyResurs();
  ASSERT_NE(r, nullptr);
  // Each call returns the same object, so callers share it and must not delete it.
  EXPECT_EQ(r, MyResurs());
  EXPECT_FALSE(r->isVisible());
  EXPECT_EQ(r->GetGlyph('?').size(), QSize(16, 16));
  // Compared as images because QPixmap has no comparison of its own. N and X share one picture.
  EXPECT_EQ(r->GetGlyph('N').toImage(), r->GetGlyph('X').toImage());
  EXPECT_NE(r->GetGlyph('Y').toImage(), r->GetGlyph('X').toImage());
  // A letter without a picture gives a null pixmap, which a caller can test for.
  EXPECT_TRUE(r->GetGlyph('Z').isNull());
  EXPECT_EQ(r->ImageSummer.size(), QSize(32, 16));
}

}  // namespace
