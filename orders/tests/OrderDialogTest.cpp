// The order dialogs offscreen: the hold-invoicing question's three
// answers, the transfer-state choice, and ordering an item for a member,
// which asks for the member first when none is chosen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <string>
#include <vector>

#include "foundation/lib/UiBridge.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "orders/OrderDialogs.h"
#include "orders/VareBestill.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Widgets.h"
#include "ui/forms/NoteMemo.h"

namespace {

// Feeds the order dialogs through real clicks and compares what they return, show or keep. A modal
// dialog blocks its caller, so an answer is scheduled before the call that opens it. The item
// order dialog looks at MedlemFp when it is first shown, so a test that wants no member search
// stores a member and sets that field before show().
class OrderDialogs : public testsupport::AdminSession {
 protected:
  void AddTables() override { UseTable(dBMedlem, medlem_); }
  TdBMedlem medlem_{nullptr};
};

TEST_F(OrderDialogs, HoldInvoicingAnswersYesNoOrCancel) {
  struct {
    const char* Press;
    int Result;
  } cases[] = {{"BtnOK", mrYes}, {"BtnNo", mrNo}, {"BtnCancel", mrCancel}, {"close", mrCancel}};
  for (const auto& k : cases) {
    TBestillingDelayTransfer dlg;
    const std::string press = k.Press;
    // ShowModal does not return until the dialog ends, so the press is queued first and runs
    // inside the dialog's own event loop. With dlg as context object the call is dropped if the
    // dialog is gone.
    QTimer::singleShot(0, &dlg, [&] {
      if (press == "BtnOK")
        dlg.BtnOK->click();
      else if (press == "BtnNo")
        dlg.BtnNo->click();
      else if (press == "BtnCancel")
        dlg.BtnCancel->click();
      else
        dlg.close();
    });
    EXPECT_EQ(dlg.ShowModal(), k.Result) << k.Press;
  }
}

TEST_F(OrderDialogs, TheTransferStateStartsAsTransferred) {
  TAvreknEndreOverforStatus dlg;
  EXPECT_TRUE(dlg.ROverfort->isChecked());
  EXPECT_FALSE(dlg.RNotOverfort->isChecked());
  dlg.RNotOverfort->setChecked(true);
  EXPECT_FALSE(dlg.ROverfort->isChecked()) << "one choice at a time";
}

TEST_F(OrderDialogs, OrderingAnItemAsksForTheMemberFirst) {
  TMedlemRecord m{};
  medlem_.InitRecord(&m);
  m.MedlemsNr = 1001;
  m.EtterNavn.set("Aasen");
  m.ForNavn.set("Per");
  ASSERT_TRUE(medlem_.WriteRecord(&m));

  // Cancelling the search leaves the member empty.
  {
    TVareBestill dlg;
    int searches = 0;
    // Armed before show(), because the search opens while the dialog is being shown and would
    // otherwise wait for an answer.
    testsupport::WhenModal<QDialog>([&](QDialog* search) {
      ++searches;
      search->reject();
    });
    dlg.show();  // its first showing runs FormShow
    QApplication::processEvents();
    EXPECT_EQ(searches, 1) << "the member search opened at once";
    EXPECT_EQ(dlg.MedlemFp, 0);
    EXPECT_TRUE(dlg.EMedlem->text().isEmpty());
  }
  // With a member chosen no search opens.
  TVareBestill dlg;
  dlg.MedlemFp = m.Header.RecNo;
  dlg.show();
  QApplication::processEvents();
  EXPECT_EQ(dlg.MedlemFp, m.Header.RecNo);
}

TEST_F(OrderDialogs, TheNoteOfAnItemOrderTakesTyping) {
  TMedlemRecord m{};
  medlem_.InitRecord(&m);
  m.MedlemsNr = 1002;
  m.EtterNavn.set("Berg");
  ASSERT_TRUE(medlem_.WriteRecord(&m));
  TVareBestill dlg;
  dlg.MedlemFp = m.Header.RecNo;
  dlg.show();
  QApplication::processEvents();
  // The helper types into the memos and names those that refused; an empty list passes. The text
  // it typed stays in MAnmerk, line break included.
  EXPECT_EQ(testsupport::MemosNotTakingTyping(&dlg), std::vector<std::string>{});
  EXPECT_EQ(dlg.MAnmerk->Text(), "Linje en\nto");
}

}  // namespace
