// The purchase-order overview against a real stand-in server: the list by
// status choice and period, and the Status, Cancel and Post/Finish actions
// through their dialogs.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QApplication>
#include <QPointer>
#include <QTest>

#include <cstring>

#include <string>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "products/PODefaultEdit.h"
#include "products/purchase/POEdit.h"
#include "products/POOversikt.h"
#include "products/ProductScreens.h"
#include "products/tests/POFixture.h"
#include "foundation/lib/MyLan.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Widgets.h"
#include "testsupport/OverviewEdits.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/grid/MyView.h"

namespace {

using potest::POFixture;
using testsupport::Settle;
using testsupport::WhenModal;

// Tests the order overview the way a user works it: orders are written to the server through po_,
// the form is opened over them, its controls are operated, and the stored result is read back from
// the server. A click that opens a modal dialog does not return until that dialog is closed, so
// the answer is set up with WhenModal or AnswerMessage before the click. Orders are followed by
// record number, because a line's position depends on the status choice, the period and the
// sorting.
std::int32_t Today() { return TodayDayNumber(); }

// The helpers keep no state of their own. They work on po_, the order table object from the base
// fixture, and the form under test is given that same object.
class POOverview : public POFixture {
 protected:
  // InitRecord comes first so that the fields set here override its defaults. The record number is
  // taken from the header after the write, since a new order has number 0 until it is stored. The
  // sum of 1234.5 is the figure the posting test expects to see in its dialog.
  std::int32_t AddOrder(const std::string& title, std::int32_t status, double orderDate) {
    TPORecord r;
    po_.InitRecord(&r);
    r.Title.set(title);
    r.Status = status;
    r.OrderDate = orderDate;
    r.OrderSum = 1234.5;
    EXPECT_TRUE(po_.WriteRecord(&r));
    return r.Header.RecNo;
  }

  // The choice is the index in CStatus: 0 lists outstanding orders and 1 lists every status in the
  // period. The last constructor argument is the first day of the period, and 0 leaves the form's
  // own default.
  TPOOversikt2* Open(std::int32_t choice = 0) {
    auto* form = new TPOOversikt2(nullptr, &po_, POView::ListType, 1, "", 0, choice, 0);
    form->show();
    Settle();
    return form;
  }

  // Each title is read from the stored record behind the line, not from the cell text. The result
  // keeps the order of the list, so comparing it checks the sorting as well as the selection.
  std::vector<std::string> Titles(TPOOversikt* form) {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < form->View->LineCount(); ++i) {
      TPORecord r{};
      EXPECT_TRUE(po_.GetRecord(form->View->LineFp(i), &r));
      out.push_back(r.Title.get());
    }
    return out;
  }

  // The fatal ASSERT macros need a function returning void. A failed one ends only this helper,
  // and the calling test goes on.
  void Select(TPOOversikt* form, std::int32_t fp) {
    std::int32_t line = -1;
    ASSERT_TRUE(form->View->FindFp(fp, line));
    form->View->SelectAndClick(line);  // as a click on the line
  }

  TPORecord Stored(std::int32_t fp) { return POFixture::Stored<TPORecord>(po_, fp); }

  // Whether the order is free: another session could lock it.
  bool Unlocked(std::int32_t fp) {
    TPORecord r{};
    // Trying to get the lock is the test itself, so it is given back at once. Otherwise the probe
    // would leave the order locked for the steps that follow.
    const bool got = po_.ReadAndCheckLock(fp, &r);
    po_.UnlockRecord(&r);
    return got;
  }
};

TEST_F(POOverview, TheStatusChoiceAndThePeriodSelectTheOrders) {
  // The time is read once so that the distances between the orders are exact: the sent order is
  // one day older than the draft and must come after it.
  const double now = NowDateTime();
  AddOrder("Utkast", POStatusDraft, now);
  AddOrder("Sendt", POStatusSent, now - 1);
  AddOrder("Kansellert", POStatusCancelled, now);
  // 400 days back lies before the default period but inside the one set at the end of this test,
  // which starts 500 days back.
  AddOrder("Gammel", POStatusDraft, now - 400);
  auto* form = Open();
  EXPECT_EQ(form->DateTo->GetDayNumber(), Today());
  EXPECT_LT(form->DateFrom->GetDayNumber(), Today() - 150);
  // Two orders are missing for different reasons: the cancelled one because of its status, the one
  // from 400 days ago because of its date.
  EXPECT_EQ(Titles(form), (std::vector<std::string>{"Utkast", "Sendt"})) << "outstanding, newest first";

  // Changing the choice reloads the list by itself; the Refresh button is not needed for it.
  form->CStatus->setCurrentIndex(4);  // cancelled
  Settle();
  EXPECT_EQ(Titles(form), std::vector<std::string>{"Kansellert"});
  form->CStatus->setCurrentIndex(1);  // all in the period
  Settle();
  EXPECT_EQ(form->View->LineCount(), 3);
  // The start now lies before the oldest order, so the count goes from 3 to 4 once Refresh has
  // read the list again.
  form->DateFrom->SetDayNumber(Today() - 500);
  QTest::mouseClick(form->BtnRefresh, Qt::LeftButton);
  EXPECT_EQ(form->View->LineCount(), 4);
}

TEST_F(POOverview, StatusDialogMovesTheStatusAndRefusesOtherStatuses) {
  const std::int32_t draft = AddOrder("Utkast", POStatusDraft, NowDateTime());
  const std::int32_t posted = AddOrder("Postert", POStatusPosted, NowDateTime());
  // Choice 1 is needed here because both the draft and the posted order must have a line to
  // select.
  auto* form = Open(1);
  Select(form, draft);
  bool preselected = false;
  WhenModal<TPOStatus>([&](TPOStatus* d) {
    // Read before RReady is checked, because checking one radio button clears the others in its
    // group.
    preselected = d->RDraft->isChecked();
    d->RReady->setChecked(true);
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(form->BtnStatus, Qt::LeftButton);
  EXPECT_TRUE(preselected);
  EXPECT_EQ(Stored(draft).Status, POStatusReady);
  EXPECT_EQ(Stored(draft).ReadyDay, Today());

  // The button is off for a posted order; the status dialog refuses it too
  // when the order was posted elsewhere after its line was chosen.
  Select(form, posted);
  EXPECT_FALSE(form->BtnStatus->isEnabled());
  const std::int32_t postedElsewhere = AddOrder("Snart postert", POStatusDraft, NowDateTime());
  QTest::mouseClick(form->BtnRefresh, Qt::LeftButton);
  Select(form, postedElsewhere);
  ASSERT_TRUE(form->BtnStatus->isEnabled());
  // The order is posted directly through the table after its line was chosen. The list is not
  // refreshed in between, so the button is still enabled and the click gets as far as the check
  // against the stored status.
  TPORecord other = Stored(postedElsewhere);
  other.Status = POStatusPosted;
  ASSERT_TRUE(po_.WriteRecord(&other));
  std::string notice;
  // Any dialog is accepted, since the text of the notice is what is tested and not its class. The
  // text has to be copied while the dialog is open.
  WhenModal<QDialog>([&](QDialog* d) {
    notice = testsupport::DialogText(d);
    d->accept();
  });
  QTest::mouseClick(form->BtnStatus, Qt::LeftButton);
  EXPECT_NE(notice.find("Can only change status between Draft"), std::string::npos) << notice;
  EXPECT_EQ(Stored(postedElsewhere).Status, POStatusPosted);
  EXPECT_EQ(Stored(posted).Status, POStatusPosted);
}

TEST_F(POOverview, PostingFinishesAndUnpostingRestoresTheEarlierStatus) {
  // Starting from Received gives StatusBeforePost a value that differs from both Draft and Posted,
  // so the later checks can tell them apart.
  const std::int32_t fp = AddOrder("Motor", POStatusReceived, NowDateTime());
  auto* form = Open(1);
  Select(form, fp);
  double shownSum = 0;
  WhenModal<TPOPoster>([&](TPOPoster* d) {
    shownSum = d->EFinalSum->GetFloat();
    // The typed sum differs from the 1234.5 offered, which shows that FinalSum comes from the
    // field and not from OrderSum.
    d->EFinalSum->setText("1500");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(form->BtnPost, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(shownSum, 1234.5) << "the order sum while there is no final sum";
  TPORecord r = Stored(fp);
  EXPECT_EQ(r.Status, POStatusPosted);
  EXPECT_EQ(r.StatusBeforePost, POStatusReceived);
  EXPECT_EQ(r.PostedDay, Today());
  EXPECT_EQ(r.Finished, 1);
  EXPECT_DOUBLE_EQ(r.FinalSum, 1500);
  EXPECT_TRUE(Unlocked(fp));

  // Posting a posted order again keeps the earlier status.
  Select(form, fp);
  // OK is pressed with nothing changed. If posting again saved the current status,
  // StatusBeforePost would become Posted and the way back to Received would be lost.
  WhenModal<TPOPoster>([&](TPOPoster* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
  QTest::mouseClick(form->BtnPost, Qt::LeftButton);
  EXPECT_EQ(Stored(fp).StatusBeforePost, POStatusReceived);

  // Unposting restores it.
  Select(form, fp);
  WhenModal<TPOPoster>([&](TPOPoster* d) {
    // The same dialog and the same OK button undo the posting once this box is cleared: the status
    // goes back to StatusBeforePost, and PostedDay and Finished return to 0.
    d->CFinished->setChecked(false);
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(form->BtnPost, Qt::LeftButton);
  r = Stored(fp);
  EXPECT_EQ(r.Status, POStatusReceived);
  EXPECT_EQ(r.PostedDay, 0);
  EXPECT_EQ(r.Finished, 0);
  EXPECT_TRUE(Unlocked(fp));
}

TEST_F(POOverview, ABadFinalSumIsRefusedAndCancellingLeavesTheOrderAlone) {
  const std::int32_t fp = AddOrder("Motor", POStatusSent, NowDateTime());
  auto* form = Open(1);
  Select(form, fp);
  // A sum pasted with two separators and OK clicked: refused with a
  // message, the dialog open with the text and the focus in the field;
  // Cancel then leaves the order as it was.
  std::vector<std::string> messages;
  bool stayed = false;
  WhenModal<TPOPoster>([&](TPOPoster* d) {
    d->EFinalSum->setFocus();
    testsupport::PasteOver(d->EFinalSum, "12,3,4");
    // Emptied just before the click, so that the single message expected below can only come from
    // pressing OK.
    ui_.Messages.clear();
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    QApplication::processEvents();
    for (const auto& m : ui_.Messages) messages.push_back(m.text);
    // The state has to be judged here, inside the handler, while the dialog is still open. It
    // checks that the dialog is visible, that the focus is in the sum field and that the refused
    // text is untouched.
    stayed = d->isVisible() && d->focusWidget() == d->EFinalSum && d->EFinalSum->GetStr() == "12,3,4";
    // The refused OK left the dialog open, so Cancel is what ends it and lets the click on BtnPost
    // return.
    QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
  });
  QTest::mouseClick(form->BtnPost, Qt::LeftButton);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Not valid number 12,3,4");
  EXPECT_TRUE(stayed);
  EXPECT_EQ(Stored(fp).Status, POStatusSent);
  EXPECT_TRUE(Unlocked(fp));

  // Cancel the PO: No leaves it, Yes cancels it.
  Select(form, fp);
  WhenModal<TMessageForm>([](TMessageForm* m) { m->done(mrNo); });
  QTest::mouseClick(form->BtnCancelPO, Qt::LeftButton);
  EXPECT_EQ(Stored(fp).Status, POStatusSent);
  Select(form, fp);
  WhenModal<TMessageForm>([](TMessageForm* m) { m->done(mrYes); });
  QTest::mouseClick(form->BtnCancelPO, Qt::LeftButton);
  EXPECT_EQ(Stored(fp).Status, POStatusCancelled);
  EXPECT_TRUE(Unlocked(fp));
  // The line is not selected again after the cancelling, so this also checks that the buttons
  // follow the new status by themselves.
  EXPECT_FALSE(form->BtnCancelPO->isEnabled());
  EXPECT_TRUE(form->BtnStatus->isEnabled());
}

TEST_F(POOverview, PlusAndInsertOpenANewOrderOrSayThatItIsNotAvailable) {
  auto* form = Open(1);
  ASSERT_EQ(form->View->LineCount(), 0);
  // Adds an order in one of two ways: 0 clicks the "+" button, any other value presses Insert in
  // the list.
  const auto press = [form](int how) {
    if (how == 0) {
      QTest::mouseClick(form->TBtnAdd, Qt::LeftButton);
    } else {
      // Qt reports a focus widget only for an active window, so the form is activated before the
      // list takes the focus. The key goes to whichever widget then has it, with the form as
      // fallback.
      QApplication::setActiveWindow(form);
      form->View->setFocus();
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form,
                      Qt::Key_Insert);
    }
    Settle();
  };
  // Counts through a second overview that is never shown. It reads the table afresh, so an order
  // stored without appearing in the open form would still be found.
  const auto storedOrders = [this] {
    TPOOversikt2 check(nullptr, &po_, POView::ListType, 1, "", 0, 1, 0);
    return check.View->LineCount();
  };

  // No order form in this installation: "+" and Insert say so and store
  // nothing.
  TdBPO::EditFormMaker().Reset();
  for (int how : {0, 1}) {
    SCOPED_TRACE(how);
    // Comparing with the count from before the press shows that each way gives exactly one new
    // message.
    const std::size_t before = MessageTexts().size();
    press(how);
    ASSERT_EQ(MessageTexts().size(), before + 1) << "the user is told";
    EXPECT_EQ(LanString(2, LastMessage()), "This is not available in this installation yet");
    EXPECT_EQ(storedOrders(), 0);
  }

  // With an order form: "+" and Insert open it for a new draft order.
  std::vector<TPORecord> opened;
  // Stands in for the order form: it records what the form would have been opened with and returns
  // null, so no window appears.
  TdBPO::EditFormMaker().Set([&opened](TEntityWindow*, TLinkView*, TdBPO*, std::int16_t,
                                       void* Record, const std::string&) -> TRecordEditForm* {
    TPORecord r;
    // The record arrives as an untyped pointer, so its bytes are copied into a TPORecord that
    // remains usable after the call.
    std::memcpy(&r, Record, sizeof r);
    opened.push_back(r);
    return nullptr;
  });
  press(0);
  press(1);
  // The maker holds a reference to the local vector and is reached through the class, not through
  // this form, so it must be removed before the test ends.
  TdBPO::EditFormMaker().Reset();
  ASSERT_EQ(opened.size(), 2u);
  for (const TPORecord& r : opened) {
    EXPECT_EQ(r.Header.RecNo, 0) << "a new order";
    EXPECT_EQ(r.Status, POStatusDraft);
  }
  EXPECT_EQ(storedOrders(), 0);

  // A user who may not create orders is refused with the order's own text.
  const auto level = CurrentUser.Level;
  // No order form is set at this point, so getting the permission text also shows that the user's
  // level is tested before the availability of the form.
  CurrentUser.Level = 5;
  std::string refusal;
  testsupport::AnswerMessage(mrOk, &refusal);
  press(0);
  // CurrentUser is global, so the level is restored right after the press, before anything else
  // can run with the low one.
  CurrentUser.Level = level;
  EXPECT_EQ(refusal, "You dont have permissions to create PO");
  EXPECT_EQ(opened.size(), 2u);
}

TEST_F(POOverview, TheMenuScreensOpenTheOverviewAndTheDefaultsForm) {
  AddOrder("Utkast", POStatusDraft, NowDateTime());
  AddOrder("Mottatt", POStatusReceived, NowDateTime());
  // The screens are opened by name below, so they must be registered first. The casts then check
  // that each name gives the expected class.
  RegisterProducts();
  TScreenArgs args;
  args.Table = &po_;
  args.ViewType = 1004;
  args.ViewNo = 1;
  // P3 becomes the index in CStatus, so the draft order is filtered out from the start.
  args.P3 = 2;  // received
  auto* overview = dynamic_cast<TPOOversikt2*>(OpenScreen("TPOOversikt2", nullptr, args));
  ASSERT_NE(overview, nullptr);
  Settle();
  EXPECT_EQ(overview->CStatus->currentIndex(), 2);
  EXPECT_EQ(Titles(overview), std::vector<std::string>{"Mottatt"});

  // The file must be on the server before the screen opens, since the form fills its fields from
  // it while opening.
  ASSERT_TRUE(link_->WriteServerConfig(kPODefaultsFile, "EMail=innkjop@frukt.example\r\n"));
  auto* defaults = dynamic_cast<TPODefaultedit*>(OpenScreen("TPODefaultedit", nullptr, TScreenArgs{}));
  ASSERT_NE(defaults, nullptr);
  EXPECT_EQ(defaults->EEMail->GetStr(), "innkjop@frukt.example") << "the defaults are read first";
}

// "+" appends the new order on the server as its form opens (its number of
// the default series needs the record); "Avbryt", with "No" to keeping what
// was typed, takes it away again: no order is left behind, in the list or
// in the table.
TEST_F(POOverview, PlusThenCancelLeavesNoOrder) {
  // Prefix "PO-", four digits and next number 1 give the first order the number PO-0001.
  AddSeries("INN", "PO-", 4, 1);
  ASSERT_TRUE(link_->WriteServerConfig(kPODefaultsFile, "DefaultSeries=INN\r\n"));
  // Writing the file changes only the server's copy. Loading it again makes po_ use the series INN
  // for new orders.
  ASSERT_TRUE(po_.LoadDefaults());
  auto* form = Open(0);
  ASSERT_EQ(form->View->LineCount(), 0);

  QTest::mouseClick(form->TBtnAdd, Qt::LeftButton);
  Settle();
  // A QPointer becomes null when the form is deleted, which is how the test later sees that it
  // closed.
  QPointer<TPOEdit> edit = testsupport::OnlyOpen<TPOEdit>();
  ASSERT_TRUE(edit);
  // Kept in a variable because the form is gone by the time the record is looked up.
  const std::int32_t fp = edit->Current().Header.RecNo;
  ASSERT_GT(fp, 0) << "the new order was stored to take its number";
  EXPECT_EQ(TrimText(edit->Current().PONr.get()), "PO-0001");
  // The typed title makes the order a changed one, so closing the form brings up the question
  // about keeping the changes.
  testsupport::TypeInto(edit, "ETittel", "Epler");

  WhenModal<TEditKeepChange>([](TEditKeepChange* q) { q->BtnNo->click(); });
  QTest::mouseClick(edit->CloseBtn, Qt::LeftButton);
  Settle();
  EXPECT_FALSE(edit) << "the form closed";
  EXPECT_TRUE(MessageTexts().empty()) << LastMessage();
  TPORecord gone{};
  // Reads by table and record number, past the list and its filters, so a record that was merely
  // hidden would be found here.
  EXPECT_FALSE(link_->ReadRecord(po_.TableNo, fp, 0, &gone, sizeof gone))
      << "the cancelled order leaves no record, not even a deleted one";
  TPOOversikt2 check(nullptr, &po_, POView::ListType, 1, "", 0, 0, 0);
  EXPECT_EQ(check.View->LineCount(), 0);
}

}  // namespace
