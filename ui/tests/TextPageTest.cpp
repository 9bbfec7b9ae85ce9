// The extra-text page of a record: the text table object against a real
// StandInServer (texts written, read with lock, deleted, unlocked through
// the link), and the text dialog driven as a user drives it: typing,
// OK, Delete, Close and Escape, with the save question answered.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "testsupport/AdminSession.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/MyText.h"

namespace {

// Length in bytes of a member record; AddMedlem uses it both for the buffer and for the write.
constexpr std::int32_t kMedlemSize = 3390;

// Reads the record number from the header of a raw record buffer. In these tests 0 means that the
// record is not stored.
std::int32_t RecNoOf(const std::string& rec) { return HeaderRecNo(rec.data()); }

// Answers every save question (the message dialog) with one button and
// counts them, while it lives.
class QuestionWatcher {
 public:
  // A timer polls for the question because the test code is blocked while a modal dialog runs; the
  // dialog's own event loop keeps the timer going.
  explicit QuestionWatcher(std::int32_t answer) : answer_(answer) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // The active modal widget is often the text dialog itself. The cast gives null for it, so
      // just message dialogs are answered.
      auto* dialog = qobject_cast<TMessageForm*>(QApplication::activeModalWidget());
      // A question can still be open at the next tick. Remembering the last one keeps it from
      // being counted and answered twice.
      if (!dialog || !dialog->isVisible() || dialog == last_) return;
      last_ = dialog;
      ++asked;
      // The text is read before the click, because the click closes the dialog.
      texts.push_back(dialog->MessageLabel()->text().toStdString());
      if (QPushButton* b = dialog->Button(answer_)) b->click();
    });
    timer_.start(5);
  }
  int asked = 0;
  std::vector<std::string> texts;

 private:
  std::int32_t answer_;
  QTimer timer_;
  // Used for comparison alone and not dereferenced, so it does not matter that the dialog may be
  // gone.
  TMessageForm* last_ = nullptr;
};

// Shows the dialog modally and runs Actions inside it; the dialog's modal
// result. A dialog still open after five seconds fails the test.
int RunModal(TEditText& dialog, const std::function<void()>& actions) {
  // ShowModal does not return until the dialog closes, so the actions are queued first and run in
  // the first pass of the dialog's event loop.
  QTimer::singleShot(0, [&] { actions(); });
  // A local timer: when the dialog closes in time, leaving this function destroys the timer and
  // the five-second limit with it.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    ADD_FAILURE() << "the text dialog did not close";
    // Ends the modal loop, so that a dialog stuck open gives a failed test and not a test run that
    // hangs.
    static_cast<QDialog&>(dialog).done(-99);
  });
  guard.start(5000);
  return dialog.ShowModal();
}

class EditTextDialog : public ::testing::Test {
 protected:
  // Level 11 is the highest user level, so a disabled button in these tests is due to the dialog's
  // state and not to the user.
  void SetUp() override {
    testsupport::TestApp();
    CurrentLan = 1;
    SetCurrentUserDefaults();
    CurrentUser.Level = 11;
  }
  void TearDown() override { SetCurrentUserDefaults(); }
};

}  // namespace

// ---------------------------------------------------------------------------
// The dialog

TEST_F(EditTextDialog, ButtonsCloseWithTheirResults) {
  {
    TEditText dialog;
    // The answer No would turn a question into a cancelled dialog; mrOk with a count of 0 shows
    // that OK saves a changed text without asking.
    QuestionWatcher questions(mrNo);
    const int result = RunModal(dialog, [&] {
      dialog.MText->setFocus();
      QTest::keyClicks(dialog.MText, "Første linje");
      QTest::keyClick(dialog.MText, Qt::Key_Return);
      QTest::keyClicks(dialog.MText, "Andre");
      dialog.BtnOK->click();
    });
    EXPECT_EQ(result, mrOk);
    // The Return key is one line break in the editor, but Text gives it back as CR LF, the form
    // the record stores.
    EXPECT_EQ(dialog.Text(), "Første linje\r\nAndre");
    EXPECT_EQ(questions.asked, 0);
  }
  {
    TEditText dialog;
    dialog.SetText("En tekst");
    const int result = RunModal(dialog, [&] { dialog.BtnDelete->click(); });
    // mrNo is the dialog's own result for Delete and has nothing to do with answering No to a
    // question.
    EXPECT_EQ(result, mrNo);
  }
  {
    TEditText dialog;
    dialog.SetText("Uendret\r\ntekst");
    // Were a question to come, Yes would give mrOk. The expected mrCancel therefore also shows
    // that none came.
    QuestionWatcher questions(mrYes);
    const int result = RunModal(dialog, [&] { dialog.BtnClose->click(); });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(questions.asked, 0);  // nothing changed: no question
    EXPECT_EQ(dialog.Text(), "Uendret\r\ntekst");
  }
}

TEST_F(EditTextDialog, CloseAndEscapeAskAboutAChangedText) {
  // Yes gives the same result as the OK button, and No the same as closing an unchanged text, so a
  // caller need not know that a question was asked.
  struct Case {
    bool escape;
    std::int32_t answer;
    int result;
  };
  const Case cases[] = {
      {false, mrYes, mrOk}, {false, mrNo, mrCancel}, {true, mrYes, mrOk}, {true, mrNo, mrCancel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.escape ? "Escape" : "Close") + (c.answer == mrYes ? " Yes" : " No"));
    TEditText dialog;
    dialog.SetText("Gammel");
    QuestionWatcher questions(c.answer);
    const int result = RunModal(dialog, [&] {
      dialog.MText->setFocus();
      QTest::keyClicks(dialog.MText, " ny");
      if (c.escape)
        QTest::keyClick(dialog.MText, Qt::Key_Escape);
      else
        dialog.BtnClose->click();
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(questions.asked, 1);
    EXPECT_EQ(questions.texts.front(), "Do you want to save");
  }
}

TEST_F(EditTextDialog, EscapeOnAnUnchangedTextDoesNotAsk) {
  TEditText dialog;
  dialog.SetText("Som før");
  QuestionWatcher questions(mrYes);
  const int result = RunModal(dialog, [&] {
    dialog.MText->setFocus();
    QTest::keyClick(dialog.MText, Qt::Key_Escape);
  });
  EXPECT_EQ(result, mrCancel);
  EXPECT_EQ(questions.asked, 0);
}

TEST_F(EditTextDialog, AReadOnlyDialogCannotSaveOrDeleteAndNeverAsks) {
  TEditText dialog;
  dialog.SetText("Les bare");
  dialog.SetReadOnly();
  QuestionWatcher questions(mrYes);
  // Both start as true, so the expected false has to come from the buttons while the dialog is
  // open.
  bool okEnabled = true, deleteEnabled = true;
  const int result = RunModal(dialog, [&] {
    okEnabled = dialog.BtnOK->isEnabled();
    deleteEnabled = dialog.BtnDelete->isEnabled();
    dialog.MText->setFocus();
    // Typing must leave the text as it was; otherwise Close would find a change and ask.
    QTest::keyClicks(dialog.MText, "xyz");
    dialog.BtnClose->click();
  });
  EXPECT_EQ(result, mrCancel);
  EXPECT_FALSE(okEnabled);  // even for a user of the highest level
  EXPECT_FALSE(deleteEnabled);
  // Read-only mode works through the button's level: with -11 it stays disabled even for the level
  // 11 user from SetUp.
  EXPECT_EQ(dialog.BtnOK->UserLevel(), -11);
  EXPECT_EQ(dialog.Text(), "Les bare");
  EXPECT_TRUE(dialog.MText->isReadOnly());
  // Base is the palette role Qt uses for the background of a text field, so this checks the colour
  // that marks the field as read-only.
  EXPECT_EQ(dialog.MText->palette().color(QPalette::Base), QColor(255, 251, 240));
  EXPECT_EQ(questions.asked, 0);
}

TEST_F(EditTextDialog, CaptionsFollowTheLanguage) {
  CurrentLan = 2;
  TEditText dialog;
  // The dialog is a local variable, so it must not free itself when it closes.
  dialog.SetFreeOnClose(false);
  dialog.show();
  QApplication::processEvents();
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Extra text");
  EXPECT_EQ(dialog.BtnDelete->text().toStdString(), "Delete");
  EXPECT_EQ(dialog.BtnClose->text().toStdString(), "Close");
  dialog.hide();
  CurrentLan = 1;
}

TEST_F(EditTextDialog, TheTextIsCutToWhatATextRecordHolds) {
  TEditText dialog;
  dialog.SetText(std::string(3000, 'a'));
  EXPECT_EQ(dialog.Text().size(), 2047u);
  // Cutting the text while it is loaded does not count as an edit, so closing straight afterwards
  // would not ask about saving.
  EXPECT_FALSE(dialog.Modified());

  // A line break takes two bytes: it no longer fits after 2,046 characters.
  dialog.SetText(std::string(2046, 'b'));
  dialog.MText->setFocus();
  dialog.MText->moveCursor(QTextCursor::End);
  // The break is stored as CR LF, and 2,046 + 2 is 2,048, one byte over the limit, so the key has
  // no effect.
  QTest::keyClick(dialog.MText, Qt::Key_Return);
  EXPECT_EQ(dialog.Text(), std::string(2046, 'b'));
  // One byte is left: "c" brings the text to 2,047 and "d" is refused.
  QTest::keyClicks(dialog.MText, "cd");
  std::string expected(2046, 'b');
  expected += 'c';
  EXPECT_EQ(dialog.Text(), expected);
  // Lengths are counted as stored: one byte for each letter, æ and ø included, and two for the
  // line break, 1 + 2 + 1 = 4. In UTF-8 the same text would give 5.
  EXPECT_EQ(TEditText::StoredLength("æ\nø"), 4);
}

TEST_F(EditTextDialog, RendersAsATidyDialog) {
  TEditText dialog;
  dialog.SetFreeOnClose(false);
  dialog.SetText("Levert på feil lager.\r\nRing Per før neste levering.");
  dialog.show();
  QApplication::processEvents();
  // The layout is checked by relations, not by fixed positions: the editor ends above the buttons
  // and at least 8 pixels from the right edge, and the buttons stand in the order OK, Delete,
  // Close.
  const QRect memo = dialog.MText->geometry();
  EXPECT_LT(memo.bottom(), dialog.BtnOK->y());
  EXPECT_LE(memo.right(), dialog.width() - 8);
  EXPECT_LT(dialog.BtnOK->x(), dialog.BtnDelete->x());
  EXPECT_LT(dialog.BtnDelete->x(), dialog.BtnClose->x());
  testsupport::TempWorkFolder work;
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(work.file("edittext.png"))));
  dialog.hide();
}

TEST_F(EditTextDialog, TheDeveloperToolCanCreateBothLooks) {
  // Registration comes first, because the forms are created below by their registered names.
  RegisterTextPageForms();
  std::unique_ptr<QWidget> plain(CreateRegisteredForm("TEditText"));
  std::unique_ptr<QWidget> readOnly(CreateRegisteredForm("TEditText.ReadOnly"));
  auto* p = dynamic_cast<TEditText*>(plain.get());
  auto* r = dynamic_cast<TEditText*>(readOnly.get());
  // Either cast gives null for a missing form or one of another type, so this check must come
  // before the pointers are used.
  ASSERT_TRUE(p && r);
  EXPECT_FALSE(p->ReadOnly());
  EXPECT_TRUE(r->ReadOnly());
  EXPECT_EQ(p->Text(), r->Text());
  EXPECT_FALSE(p->Text().empty());
}

// ---------------------------------------------------------------------------
// The text table against the stand-in server

// In bokmål; the text table and the member table bound by the link's own
// request.
class TextTableServer : public testsupport::AdminSession {
 protected:
  // Set in the constructor, which runs before the session is set up, so that the login already
  // uses this language.
  TextTableServer() { Language = 1; }

  void AfterBind() override {
    const std::vector<std::string> lines = BindByName("TEXT\r\nMedlem\r\n");
    ASSERT_GE(lines.size(), 16u);
    texts_.TableNo = static_cast<std::int16_t>(std::stoi(lines[0]));
    medlemTable_ = std::stoi(lines[8]);
    // A text is found by this key together with the number of the record it belongs to; the tests
    // pass both to ReadText.
    medlemTextKey_ = std::stoi(lines[9]);
    ASSERT_GT(medlemTextKey_, 0);
  }

  // Stores a nearly empty member and returns its number. The write puts the new number into the
  // buffer's header, from where it is read.
  std::int32_t AddMedlem() {
    std::string rec(kMedlemSize, '\0');
    rec[0] = 1;
    EXPECT_TRUE(link_->WriteRecord(medlemTable_, rec.data(), kMedlemSize, kWriteEndEdit));
    return RecNoOf(rec);
  }

  testsupport::FixedTimeZone zone_{"UTC"};
  TdBText texts_;
  std::int32_t medlemTable_ = 0;
  std::int32_t medlemTextKey_ = 0;
};

TEST_F(TextTableServer, TheTextTableObject) {
  EXPECT_EQ(texts_.TableName, "TEXT");
  EXPECT_EQ(texts_.RecordSize, 2097);
  EXPECT_EQ(texts_.Caption1, "¦Tekst¦Text¦Tekst");
  EXPECT_EQ(texts_.Caption2, "¦Tekst¦Text¦Tekst");
  std::string record(2097, '\0');
  // The text table offers no edit form of its own through this call.
  EXPECT_EQ(texts_.CreateEditForm(nullptr, nullptr, 0, 0, texts_.TableNo, record.data(), "x"),
            nullptr);
  EXPECT_EQ(kMaxRecordTextLength, 2047);
}

TEST_F(TextTableServer, ATextIsReadWrittenAndDeletedWithAnEmptyText) {
  const std::int32_t fp = AddMedlem();
  std::string record;
  std::int32_t size = 0;

  // No text yet: an empty text record without number.
  ASSERT_TRUE(texts_.ReadText(medlemTextKey_, fp, kTextReadLock, record, size));
  EXPECT_EQ(size, 2097);
  EXPECT_EQ(RecNoOf(record), 0);
  EXPECT_EQ(TdBText::RecordTextOf(record), "");

  // The buffer from the read is passed on to the write, which stores the text and puts the new
  // record number into the same buffer.
  ASSERT_TRUE(link_->WriteRecordText(record.data(), "Første linje\r\nAndre linje"));
  const std::int32_t textFp = RecNoOf(record);
  ASSERT_GT(textFp, 0);

  ASSERT_TRUE(texts_.ReadText(medlemTextKey_, fp, kTextReadLock, record, size));
  EXPECT_EQ(RecNoOf(record), textFp);
  EXPECT_EQ(TdBText::RecordTextOf(record), "Første linje\r\nAndre linje");
  // This time the record exists, so the read has something to lock, and the lock is marked in the
  // buffer.
  EXPECT_TRUE(TdbView::IsLockedByMe(record.data()));

  // Deleting writes the record with an empty text and leaves RecNo 0.
  EXPECT_TRUE(texts_.DeleteRecordBuffer(record.data(), 0, 0));
  EXPECT_EQ(RecNoOf(record), 0);
  std::int32_t has = 0;
  // After the deletion the member is back where it began: it has no text, yet a read still
  // succeeds and gives an empty one.
  EXPECT_FALSE(link_->HasRecordText(medlemTextKey_, fp, has));
  ASSERT_TRUE(texts_.ReadText(medlemTextKey_, fp, kTextReadPlain, record, size));
  EXPECT_EQ(TdBText::RecordTextOf(record), "");
}

TEST_F(TextTableServer, ALockTakenByTheDialogsReadIsGivenBack) {
  const std::int32_t fp = AddMedlem();
  std::string record;
  std::int32_t size = 0;
  ASSERT_TRUE(texts_.ReadText(medlemTextKey_, fp, kTextReadLock, record, size));
  ASSERT_TRUE(link_->WriteRecordText(record.data(), "Tekst"));
  const std::int32_t textFp = RecNoOf(record);

  ASSERT_TRUE(texts_.ReadText(medlemTextKey_, fp, kTextReadLock, record, size));
  ASSERT_TRUE(link_->IsRecordLocked(texts_.TableNo, textFp));
  // The lock shows in two places, in the buffer and on the server; one call has to clear both.
  EXPECT_TRUE(texts_.UnlockRecord(record.data()));
  EXPECT_FALSE(TdbView::IsLockedByMe(record.data()));
  EXPECT_FALSE(link_->IsRecordLocked(texts_.TableNo, textFp));
  // A plain read takes no lock.
  ASSERT_TRUE(texts_.ReadText(medlemTextKey_, fp, kTextReadPlain, record, size));
  EXPECT_FALSE(link_->IsRecordLocked(texts_.TableNo, textFp));
  EXPECT_EQ(TdBText::RecordTextOf(record), "Tekst");
}
