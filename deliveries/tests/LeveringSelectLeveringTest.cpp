// The delivery chooser of the pallet lines against a real StandInServer:
// "Hent" searches ever longer periods round the pallet's day and today,
// shows what it found in the read-only fields, tells once when nothing is
// found, and the three buttons give the caller's three answers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "deliveries/LeveringSelectLevering.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace {

using testsupport::WhenModal;

class LeveringSelectLeveringForm : public testsupport::AdminSession {
 protected:
  void AddTables() override { UseTable(dBLevering, deliveries_); }

  // A delivery of member 105 with note number Nr on day Day.
  std::int32_t Delivery(std::int32_t Nr, std::int32_t Day, const std::string& Producer = "Hansen, Per") {
    TLeveringRecord l;
    std::memset(&l, 0, sizeof l);
    deliveries_.InitRecord(&l);
    l.LeveringNr = Nr;
    l.ProdusentNavn.set(Producer);
    l.MedlemFp = 5;
    l.MedlemNr = 105;
    l.SalgsOrg.set("BRIM");
    l.Hovedgruppe.set("EPLE");
    l.Undergruppe.set("AROMA");
    l.LeveringsDato = Day + 0.4;
    l.DatoInn = Day + 0.5;
    EXPECT_TRUE(deliveries_.WriteRecord(&l));
    return l.Header.RecNo;
  }

  testsupport::FixedClock clock_{testsupport::DateTimeOf(2024, 6, 1, 10, 0)};
  TdBLevering deliveries_{nullptr};
};

}  // namespace

TEST_F(LeveringSelectLeveringForm, HentSearchesThePeriodsInOrderAndShowsTheDelivery) {
  const std::int32_t today = TodayDayNumber();
  const std::int32_t reference = today - 200;
  struct Case {
    const char* name;
    std::int32_t number;
    std::int32_t day;  // of the delivery; 0: none stored
    bool found;
  } cases[] = {
      {"near the pallet's day", 101, reference - 60, true},
      {"near today", 102, today - 30, true},
      // Only the third period (the pallet's day less 182) reaches it.
      {"100 days before the pallet's day", 103, reference - 100, true},
      {"a year before the pallet's day", 104, reference - 300, true},
      {"older than any period", 105, reference - 400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t fp = Delivery(c.number, c.day);
    ui_.Messages.clear();
    TLeveringSelectLevering dialog;
    dialog.ReferenceDay = reference;
    dialog.ShowByFp(0);
    dialog.ELevNr->SetStr(std::to_string(c.number));
    dialog.BtnGetLevering->click();
    if (c.found) {
      EXPECT_EQ(dialog.ChosenFp(), fp);
      EXPECT_EQ(dialog.Levering().LeveringNr, c.number);
      EXPECT_EQ(dialog.ENr->GetStr(), "105");
      EXPECT_EQ(dialog.ENavn->GetStr(), "Hansen, Per");
      EXPECT_EQ(dialog.FKHovedGruppe->Text(), "EPLE");
      EXPECT_EQ(dialog.FKUnderGruppe->Text(), "AROMA");
      EXPECT_EQ(dialog.FKSalgOrg->Text(), "BRIM");
      EXPECT_EQ(dialog.DDatoInn->GetDayNumber(), c.day);
      EXPECT_TRUE(ui_.Messages.empty());
    } else {
      EXPECT_EQ(dialog.ChosenFp(), 0);
      ASSERT_EQ(ui_.Messages.size(), 1u);
      EXPECT_EQ(ui_.Messages[0].text, "Levering ikkje funnen i fp 0");
      EXPECT_EQ(dialog.ENavn->GetStr(), "");
    }
  }
}

TEST_F(LeveringSelectLeveringForm, TheShownFieldsAreReadOnlyAndANumberBelowOneFetchesNothing) {
  TLeveringSelectLevering dialog;
  for (TMyEdit* e : {dialog.ENr, dialog.ENavn}) {
    EXPECT_TRUE(e->isReadOnly());
    EXPECT_EQ(e->Tag(), TLeveringSelectLevering::ReadOnlyTag);
  }
  EXPECT_FALSE(dialog.FKSalgOrg->isEnabled());
  EXPECT_FALSE(dialog.ELevNr->isReadOnly());
  const std::int32_t fp = Delivery(77, TodayDayNumber() - 2);
  dialog.ShowByFp(fp);
  EXPECT_EQ(dialog.ELevNr->GetStr(), "77");
  dialog.ELevNr->SetStr("0");
  dialog.BtnGetLevering->click();
  EXPECT_EQ(dialog.ChosenFp(), 0);
  EXPECT_TRUE(ui_.Messages.empty());
}

// The note number takes digits only as it is typed, and Enter fetches; a
// number pasted with a letter in it is reported with the text kept and the
// focus on the field, and the delivery shown stays chosen.
TEST_F(LeveringSelectLeveringForm, TheNoteNumberTakesDigitsAndAPastedLetterIsReported) {
  const std::int32_t fp = Delivery(101, TodayDayNumber() - 2);
  TLeveringSelectLevering dialog;
  dialog.ShowByFp(0);
  dialog.show();
  dialog.activateWindow();
  testsupport::Settle();
  dialog.ELevNr->setFocus();
  QTest::keyClicks(dialog.ELevNr, "1x0-1");
  EXPECT_EQ(dialog.ELevNr->GetStr(), "101");
  QTest::keyClick(dialog.ELevNr, Qt::Key_Return);
  EXPECT_EQ(dialog.ChosenFp(), fp);

  dialog.ELevNr->setFocus();
  testsupport::PasteOver(dialog.ELevNr, "1O1");
  ui_.Messages.clear();
  QTest::keyClick(dialog.ELevNr, Qt::Key_Return);
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text, "Not valid number 1O1");
  EXPECT_EQ(dialog.ChosenFp(), fp) << "the delivery shown stays chosen";
  EXPECT_EQ(dialog.ENavn->GetStr(), "Hansen, Per");
  EXPECT_EQ(dialog.ELevNr->GetStr(), "1O1");
  EXPECT_EQ(dialog.focusWidget(), dialog.ELevNr);
}

TEST_F(LeveringSelectLeveringForm, TheButtonsAnswerChooseRemoveOrCancel) {
  const std::int32_t fp = Delivery(88, TodayDayNumber() - 3);
  struct Case {
    const char* button;
    std::int32_t result;
  } cases[] = {{"BtnSelect", mrOk}, {"BtnRemove", TLeveringSelectLevering::mrRemove}, {"CloseBtn", mrCancel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    TLeveringSelectLevering dialog;
    dialog.SetFreeOnClose(false);
    dialog.ReferenceDay = TodayDayNumber();
    dialog.ShowByFp(fp);
    const std::string name = c.button;
    WhenModal<TLeveringSelectLevering>([name](TLeveringSelectLevering* d) {
      d->findChild<TMyBitBtn*>(QString::fromStdString(name))->click();
    });
    EXPECT_EQ(dialog.ShowModal(), c.result);
    EXPECT_EQ(dialog.ChosenFp(), fp);
  }
}
