// The small dialogs driven as a user drives them: shown, read, typed into
// and answered through their buttons.

#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractScrollArea>
#include <QClipboard>
#include <QListWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/DlgReconnect.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/SmallDialogs.h"

namespace {

using testsupport::WhenModal;

// Saves the global language, user and department word and puts them back afterwards, so a test may
// set them freely without changing what the next one sees. A test that depends on the language
// sets CurrentLan before it builds its dialog.
class SmallDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    savedLan_ = CurrentLan;
    savedUser_ = CurrentUser;
    savedWord_ = DepartmentWord;
  }
  void TearDown() override {
    CurrentLan = savedLan_;
    CurrentUser = savedUser_;
    DepartmentWord = savedWord_;
  }
  std::uint16_t savedLan_ = 1;
  TCurrentUser savedUser_{};
  std::string savedWord_;
};

}  // namespace

// ---------------------------------------------------------------------------
// TSearchDlg

TEST_F(SmallDialogs, SearchQueryTexts) {
  // The user and the word are set before the dialog is built, because the checks below expect the
  // fresh dialog to hold them already.
  CurrentUser.DepartmentCode.set("02");
  DepartmentWord = "Avdeling";
  TSearchDlg dlg;
  EXPECT_TRUE(dlg.RTitel->isChecked());
  // isHidden() is asked because the dialog itself is not shown: isVisible() would be false for its
  // children whether or not they were hidden on purpose.
  EXPECT_TRUE(dlg.FKAvdeling->isHidden());
  EXPECT_TRUE(dlg.LAvd->isHidden());
  EXPECT_EQ(dlg.LAvd->text(), "Avdeling");
  EXPECT_EQ(TagOf(dlg.LAvd), 1014);
  EXPECT_EQ(dlg.FKAvdeling->Text(), "02");  // the user's own department
  EXPECT_EQ(dlg.FKAvdeling->FKCode(), "AD");

  dlg.ESeekStr->SetStr("eple");
  // The first part is 1 for titles only and 0 for everything, the second is the search text. The
  // department field already holds "02", but it joins the query only after ShowDepartment() has
  // brought it forward.
  EXPECT_EQ(dlg.GetQueryText(), "1|eple");
  dlg.ShowDepartment("01");
  EXPECT_FALSE(dlg.FKAvdeling->isHidden());
  EXPECT_TRUE(dlg.FKAvdeling->isEnabled());
  EXPECT_FALSE(dlg.LAvd->isHidden());
  EXPECT_EQ(dlg.GetQueryText(), "1|eple|01");

  TSearchDlg empty;
  empty.RAll->setChecked(true);
  // An empty search text becomes a single blank. Asking for the text also changes the field, which
  // the check on ESeekStr below relies on.
  EXPECT_EQ(empty.GetSearchText(), " ");
  EXPECT_EQ(empty.GetQueryText(), "0| ");
  EXPECT_EQ(empty.ESeekStr->GetStr(), " ");  // the blank is put into the field

  // A department code is cut at 30 characters.
  empty.ShowDepartment(std::string(40, 'K'));
  EXPECT_EQ(empty.FKAvdeling->Text(), std::string(30, 'K'));
}

TEST_F(SmallDialogs, SearchDialogSelectsItsTextWhenShownAndAnswersOk) {
  CurrentLan = 2;
  TSearchDlg* dlg = SharedSearchDlg();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(SharedSearchDlg(), dlg);  // one for the program
  dlg->ESeekStr->SetStr("pærer");
  // The answer is prepared before ShowModal(), which does not return until the dialog is closed.
  // The other modal tests here keep the same order.
  WhenModal<TSearchDlg>([](TSearchDlg* d) {
    EXPECT_EQ(d->ESeekStr->selectedText(), "pærer");
    // The field the dialog gives the focus to (the window itself may not be
    // active yet on a busy offscreen display).
    EXPECT_EQ(d->focusWidget(), d->ESeekStr);
    EXPECT_EQ(d->LSearchFor->text(), "Search for");
    EXPECT_EQ(d->GSearchIn->title(), "Search in");
    EXPECT_EQ(d->RTitel->text(), "Title only");
    EXPECT_EQ(d->MyButton2->text(), "Cancel");
    // Had the old text not been selected, the typing would add to "pærer" and the final check on
    // "epler" would fail.
    QTest::keyClicks(d->ESeekStr, "epler");  // replaces the selected text
    QTest::keyClick(d->ESeekStr, Qt::Key_Return);
  });
  EXPECT_EQ(dlg->ShowModal(), mrOk);
  EXPECT_EQ(dlg->GetSearchText(), "epler");

  // The shared dialog is run a second time to show that it can be used again after an OK, and that
  // the new answer does not carry over the old one.
  WhenModal<TSearchDlg>([](TSearchDlg* d) { QTest::mouseClick(d->MyButton2, Qt::LeftButton); });
  EXPECT_EQ(dlg->ShowModal(), mrCancel);
}

// ---------------------------------------------------------------------------
// TDeleteForm

TEST_F(SmallDialogs, DeleteButtonsGiveTheirResults) {
  CurrentLan = 2;
  // Skip and Abort give different results, so a caller going through several records can tell
  // passing over one from ending the whole run.
  const struct {
    const char* button;
    std::int32_t result;
  } cases[] = {{"DeleteBtn", mrOk}, {"SkipBtn", mrCancel}, {"AbortBtn", mrAbort}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // "Slett" has no bars and is shown as it stands in any language, while the message between
    // bars gives its second text for CurrentLan 2.
    TDeleteForm form(nullptr, "Slett", "¦Slette kunde 12?¦Delete customer 12?", 3, true);
    const std::string name = c.button;
    WhenModal<TDeleteForm>([name](TDeleteForm* d) {
      EXPECT_EQ(d->windowTitle(), "Slett");
      EXPECT_EQ(d->Label1->text(), "Delete customer 12?");
      EXPECT_EQ(d->DeleteBtn->text(), "Delete");
      EXPECT_EQ(d->SkipBtn->text(), "Skip");
      EXPECT_EQ(d->AllBtn->text(), "Delete All");
      EXPECT_EQ(d->AbortBtn->text(), "Abort");
      // The button is found by its object name, so the names in the table must match those the
      // form gives its buttons.
      QTest::mouseClick(d->findChild<QPushButton*>(QString::fromStdString(name)), Qt::LeftButton);
    });
    EXPECT_EQ(form.ShowModal(), c.result);
  }
}

TEST_F(SmallDialogs, DeleteAllAsksForConfirmationOfTheCount) {
  CurrentLan = 1;
  TDeleteForm form(nullptr, "Slett", "Slette?", 5, true);
  QString asked;
  // The click on AllBtn opens a message box that blocks until it is answered, so the answer to the
  // box is prepared before the click, inside the answer to the outer dialog.
  WhenModal<TDeleteForm>([&asked](TDeleteForm* d) {
    // First answer No: the dialog stays open.
    WhenModal<TMessageForm>([&asked, d](TMessageForm* m) {
      asked = m->MessageLabel()->text();
      QTest::mouseClick(m->Button(mrNo), Qt::LeftButton);
      // The wait lets the message box close and the first click return before the dialog is looked
      // at and AllBtn is clicked again. With d as context the call is dropped if the dialog is
      // gone.
      QTimer::singleShot(20, d, [d] {
        EXPECT_TRUE(d->isVisible());
        // Then Yes: the dialog ends with Yes.
        WhenModal<TMessageForm>(
            [](TMessageForm* m2) { QTest::mouseClick(m2->Button(mrYes), Qt::LeftButton); });
        QTest::mouseClick(d->AllBtn, Qt::LeftButton);
      });
    });
    QTest::mouseClick(d->AllBtn, Qt::LeftButton);
  });
  // Deleting all ends with mrYes, apart from the mrOk of DeleteBtn, so the caller knows that no
  // more questions are wanted.
  EXPECT_EQ(form.ShowModal(), mrYes);
  EXPECT_EQ(asked, "Slette 5 poster");
}

TEST_F(SmallDialogs, DeleteFormOffersOnlyWhatIsAllowed) {
  // With a count of 1 there is nothing more to delete than the one record, so the button for all
  // is off even though deleting is allowed.
  TDeleteForm one(nullptr, "Slett", "Slette?", 1, true);
  EXPECT_FALSE(one.AllBtn->isEnabled());
  // The last argument false forbids deleting: both delete buttons are off despite the count of 4,
  // and only skipping and aborting remain.
  TDeleteForm refused(nullptr, "Slett", "Kan ikke slettes", 4, false);
  WhenModal<TDeleteForm>([](TDeleteForm* d) {
    EXPECT_FALSE(d->DeleteBtn->isEnabled());
    EXPECT_FALSE(d->AllBtn->isEnabled());
    EXPECT_TRUE(d->SkipBtn->isEnabled());
    EXPECT_TRUE(d->AbortBtn->isEnabled());
    // The key goes to the dialog and not to a button, so it reaches whichever button is the
    // default. The result mrCancel is the one SkipBtn gives.
    QTest::keyClick(d, Qt::Key_Return);  // the default is "Ikke slett" now
  });
  EXPECT_EQ(refused.ShowModal(), mrCancel);
}

TEST_F(SmallDialogs, DeleteFormGrowsWithTheLinesOfItsMessage) {
  TDeleteForm one(nullptr, "Slett", "En linje", 2, true);
  TDeleteForm three(nullptr, "Slett", "Linje 1\r\nLinje 2\r\nLinje 3", 2, true);
  // The line height is measured from the panel's font because it differs between machines. With a
  // height of 15, one line gives 74 + 15 = 89 and three lines give 74 + 45 = 119.
  const int lineHeight = QFontMetrics(one.Panel1->font()).height();
  EXPECT_EQ(one.width(), 492);
  EXPECT_EQ(one.height(), 74 + lineHeight);
  EXPECT_EQ(three.height(), 74 + 3 * lineHeight);
  EXPECT_EQ(three.Label1->text(), "Linje 1\nLinje 2\nLinje 3");
  // The buttons stay below the message.
  EXPECT_GE(three.DeleteBtn->y(), three.Panel1->geometry().bottom());
  // The buttons hang from the bottom edge: they start 31 above it and are 25 high, which leaves 6
  // free below them however many lines the message has.
  EXPECT_EQ(three.DeleteBtn->geometry(), QRect(4, three.height() - 31, 75, 25));
  EXPECT_EQ(three.AbortBtn->x(), 244);
}

// ---------------------------------------------------------------------------
// TAskDateFromTo

TEST_F(SmallDialogs, DateRangeShowsAndReturnsBothDates) {
  // The dates are compared and typed as text below, so this object stays alive for the whole test
  // to keep the format the same on every machine.
  testsupport::FixedFormat format(',', '.', ':');
  CurrentLan = 2;
  TAskDateFromTo form(nullptr, "¦Periode¦Period", "¦Velg periode¦Choose the period",
                      testsupport::DateTimeOf(2024, 1, 1), testsupport::DateTimeOf(2024, 12, 31));
  EXPECT_EQ(form.width(), 350);
  WhenModal<TAskDateFromTo>([](TAskDateFromTo* d) {
    EXPECT_EQ(d->windowTitle(), "Period");
    EXPECT_EQ(d->LInfo->text(), "Choose the period");
    EXPECT_EQ(d->LFra->text(), "From'");
    EXPECT_EQ(d->LTil->text(), "To");
    EXPECT_EQ(d->DDay1->ShownText(), "01.01.2024");
    EXPECT_EQ(d->DDay2->ShownText(), "31.12.2024");
    EXPECT_EQ(d->BtnOK->text(), "OK");
    // Only the second date is changed, so the results show both that an untouched date comes back
    // as given and that a typed one is read from the field.
    d->DDay2->SetDateText("30.06.2024");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(form.FromDate(), testsupport::DateTimeOf(2024, 1, 1));
  EXPECT_EQ(form.ToDate(), testsupport::DateTimeOf(2024, 6, 30));
}

// ---------------------------------------------------------------------------
// TProgressWindow

TEST_F(SmallDialogs, ProgressWindowRaisesItsMaximumAndStops) {
  CurrentLan = 2;
  TProgressWindow w;
  w.show();
  EXPECT_EQ(w.ProgressBar1->maximum(), 100);
  EXPECT_FALSE(w.AutoProgressTimer->isActive());
  EXPECT_EQ(w.AutoProgressTimer->interval(), 1000);
  EXPECT_EQ(w.BtnStopp->text(), "Stop");
  // A position above the maximum of 100 lifts the maximum along with it, so a caller whose count
  // was too low still gets a full bar. A lower position does not bring the maximum down again, as
  // the 20 after SetMax(200) shows.
  w.SetPosition(150);
  EXPECT_EQ(w.ProgressBar1->maximum(), 150);
  EXPECT_EQ(w.ProgressBar1->value(), 150);
  w.SetMax(200);
  w.SetPosition(20);
  EXPECT_EQ(w.ProgressBar1->maximum(), 200);
  w.SetInfo("12 - 3");
  EXPECT_EQ(w.LInfo->text(), "12 - 3");

  EXPECT_FALSE(w.Stopped());
  // The click waits in the event queue until the work lets it through.
  QMetaObject::invokeMethod(w.BtnStopp, [&w] { QTest::mouseClick(w.BtnStopp, Qt::LeftButton); },
                            Qt::QueuedConnection);
  EXPECT_FALSE(w.Stopped());
  // SetPosition() lets waiting events run, and that is when the click arrives. Work that reports
  // its position and then asks Stopped() can therefore be interrupted without an event loop of its
  // own.
  w.SetPosition(21);
  EXPECT_TRUE(w.Stopped());
}

TEST_F(SmallDialogs, ProgressWindowStepsByItselfAndSurvivesItsCloseBox) {
  TProgressWindow w;
  w.show();
  w.SetMax(3);
  w.SetPosition(1);
  // The timer's handler is called directly to save the waiting time. From 1 the bar goes to 2,
  // then to 3, and the third call leaves it at the maximum of 3.
  w.AutoProgressTimerTimer();
  w.AutoProgressTimerTimer();
  w.AutoProgressTimerTimer();  // already at the maximum
  EXPECT_EQ(w.ProgressBar1->value(), 3);

  // The window lives on the stack, so closing it must hide it and not delete it. The pointer would
  // turn null if a deferred deletion had been queued and carried out by the call below.
  QPointer<TProgressWindow> alive(&w);
  w.close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(alive);  // the caller still holds it
  EXPECT_FALSE(w.isVisible());
  // Closing the window counts as a stop, so the work behind it does not go on unseen.
  EXPECT_TRUE(w.Stopped());
}

// ---------------------------------------------------------------------------
// TDlgShowText

TEST_F(SmallDialogs, TextWindowShowsAndCopiesItsText) {
  CurrentLan = 1;
  const std::string log = "12.03.2024 10:00 Feil 1\r\n12.03.2024 10:05 Feil 2";
  // Made with new because the window frees itself when closed; the QPointer turns null at that
  // moment and so proves it.
  QPointer<TDlgShowText> w = new TDlgShowText(nullptr, "¦Lokal feillogg¦Local error log", log);
  w->show();
  EXPECT_EQ(w->windowTitle(), "Lokal feillogg");
  EXPECT_EQ(w->Memo1->toPlainText(), "12.03.2024 10:00 Feil 1\n12.03.2024 10:05 Feil 2");
  EXPECT_TRUE(w->Memo1->isReadOnly());
  EXPECT_EQ(w->BtnClose->text(), "Lukk");
  EXPECT_EQ(w->BtnCopy->text(), "Kopier text");
  EXPECT_EQ(w->BtnCopy->toolTip(), "Kopier til utklippstavle");

  // Emptied first, so that text left from an earlier copy cannot make the check pass.
  QGuiApplication::clipboard()->clear();
  QTest::mouseClick(w->BtnCopy, Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), w->Memo1->toPlainText());

  // Shown without waiting, "Lukk" closes and frees it.
  QTest::mouseClick(w->BtnClose, Qt::LeftButton);
  // A deletion asked for with deleteLater() waits for an event loop, and the test body runs none,
  // so the waiting deletions are sent by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w);
}

// ---------------------------------------------------------------------------
// Grid boxes

TEST_F(SmallDialogs, ColumnSearchBoxTakesTextAndWildcardChoice) {
  CurrentLan = 2;
  TViewColumnSearchBox box;
  EXPECT_EQ(box.size(), QSize(312, 113));
  WhenModal<TViewColumnSearchBox>([](TViewColumnSearchBox* d) {
    EXPECT_EQ(d->LSearch->text(), "Search after");
    EXPECT_EQ(d->CUseWildcards->text(), "Use wildcards (* ?)");
    EXPECT_EQ(d->CUseWildcards->toolTip(), "Simpe search or exact search using wildecards");
    QTest::keyClicks(d->EText, "ep*");
    QTest::mouseClick(d->CUseWildcards, Qt::LeftButton);
    QTest::keyClick(d->EText, Qt::Key_Return);  // OK is the default button
  });
  // The box is only hidden by the answer, so the caller reads the text and the wildcard choice
  // from its fields afterwards.
  EXPECT_EQ(box.ShowModal(), mrOk);
  EXPECT_EQ(box.EText->GetStr(), "ep*");
  EXPECT_TRUE(box.CUseWildcards->isChecked());
}

TEST_F(SmallDialogs, ColumnSumCopiesTheSumAndCloses) {
  CurrentLan = 1;
  QPointer<TViewColumnSum> box = new TViewColumnSum(nullptr);
  // The caller fills in the labels itself. The button copies the text of LSum exactly as shown,
  // with its blank and comma, and leaves LInfo out.
  box->LSum->setText("12 345,50");
  box->LInfo->setText("(Sum av 7 linjer)");
  box->show();
  EXPECT_EQ(box->BtnOK->text(), "Kopier");
  EXPECT_EQ(box->BtnOK->toolTip(), "Til utklippstavle");
  EXPECT_TRUE(box->LSum->font().bold());
  QGuiApplication::clipboard()->clear();
  QTest::mouseClick(box->BtnOK, Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "12 345,50");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(box);  // closed and freed

  TViewColumnSum modal;
  // This box is on the stack, so its habit of freeing itself on closing, shown just above, has to
  // be switched off before it is run.
  modal.SetFreeOnClose(false);
  modal.LSum->setText("1,00");
  WhenModal<TViewColumnSum>([](TViewColumnSum* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
  EXPECT_EQ(modal.ShowModal(), mrOk);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "1,00");
}

// ---------------------------------------------------------------------------
// Form registry

namespace {

// Every control lies inside its parent, and the form's own controls do not
// overlap one another.
void ExpectTidy(QWidget* form) {
  // Hidden controls, separate windows and what belongs to them are passed over. So are the direct
  // children of scroll areas, whose content may be larger than the part shown, and widgets with
  // names starting with "qt_", which Qt uses for its inner parts.
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (w->isWindow() || w->window() != form || !w->isVisibleTo(form)) continue;
    QWidget* parent = w->parentWidget();
    if (qobject_cast<QAbstractScrollArea*>(parent) || w->objectName().startsWith("qt_")) continue;
    EXPECT_TRUE(QRect(QPoint(0, 0), parent->size()).contains(w->geometry()))
        << w->objectName().toStdString() << " outside " << parent->objectName().toStdString();
  }
  std::vector<QWidget*> own;
  for (QWidget* w : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isWindow() && w->isVisibleTo(form) && !w->inherits("QLayout")) own.push_back(w);
  // Each pair is compared once. Controls that merely stand side by side pass, since intersects()
  // needs a shared pixel.
  for (std::size_t i = 0; i < own.size(); ++i)
    for (std::size_t j = i + 1; j < own.size(); ++j)
      EXPECT_FALSE(own[i]->geometry().intersects(own[j]->geometry()))
          << own[i]->objectName().toStdString() << " overlaps " << own[j]->objectName().toStdString();
}

}  // namespace

TEST_F(SmallDialogs, DialogsAreRegisteredForTheFormTool) {
  RegisterSmallDialogForms();
  RegisterSmallDialogForms();  // again: nothing changes
  const char* names[] = {"TMessageForm",     "TMyInputShortStr", "TMyInputDate",
                         "TMyInputDateTime", "TMyInputBox",      "TSearchDlg",
                         "TDeleteForm",      "TAskDateFromTo",   "TProgressWindow",
                         "TDlgShowText",     "TViewColumnSearchBox", "TViewColumnSum",
                         "TDlgReconnect"};
  // The texts differ in length between the languages, so every dialog is built anew and measured
  // in each of the three.
  for (std::uint16_t lan = 1; lan <= 3; ++lan) {
    CurrentLan = lan;
    for (const char* name : names) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(IsFormRegistered(name));
      EXPECT_FALSE(RegisteredFormDescription(name).empty());
      // The registry hands over a new form that the test owns and frees at the end of each round.
      std::unique_ptr<QWidget> form(CreateRegisteredForm(name));
      ASSERT_NE(form, nullptr);
      form->show();
      // Lets the pending show and layout events run, so that the picture and the positions checked
      // by ExpectTidy() are the final ones.
      QCoreApplication::processEvents();
      EXPECT_FALSE(form->grab().isNull());
      EXPECT_FALSE(form->windowTitle().isEmpty());
      ExpectTidy(form.get());
    }
  }
  CurrentLan = 2;
  std::unique_ptr<QWidget> message(CreateRegisteredForm("TMessageForm"));
  auto* m = qobject_cast<TMessageForm*>(message.get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Button(mrNo)->text(), "No");
  std::unique_ptr<QWidget> reconnect(CreateRegisteredForm("TDlgReconnect"));
  // The registered name "TDlgReconnect" differs from the class name TDlgReconnectForm, so the form
  // is looked up by the one and cast to the other.
  auto* r = qobject_cast<TDlgReconnectForm*>(reconnect.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->ListBox1->count(), 4);
}
