// The touch booking into store against a real stand-in, offscreen: the
// operator picks an item, types the number with the digit buttons and
// saves; with and without a pallet, the consumption, the refusals and the
// undo.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cmath>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/net/dBLink.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "records/pallets/PalleItemRecord.h"
#include "products/VareBookInTouch.h"
#include "products/tests/VareBookFixture.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"

namespace vareboktest {
namespace {

// Sets the screen's outside hooks to small functions that count and record their calls, so a test
// can tell whether the pallet form was opened and which labels were printed. The starting stock is
// 50 of the item and 100 crates.
class VareBookInTouchTest : public VareBookFixture {
 protected:
  void SetUp() override {
    VareBookFixture::SetUp();
    // A fatal failure in the base SetUp ends only that function, so it is checked here before the
    // tables are used.
    if (HasFatalFailure()) return;
    ResetSlots();
    // The deliveries module sets the search by number (its tests show that
    // it does); this module's tests cannot link it, so the same server
    // function is asked here.
    TVareBookInTouch::FindDelivery().Set(
        [this](std::int32_t Number, std::int32_t First, std::int32_t Last) {
          // The query takes its arguments by reference and answers in them: i2 goes in as the
          // first day and comes back as the delivery's record number. A failed query or a number
          // not above 0 becomes 0, meaning not found.
          std::int32_t i1 = Number, i2 = First, i3 = Last;
          std::string s1 = "0", s2, s3;
          if (!dBLink->QueryDataBase(levering_.TableNo, LeveringFn::FindByNr, i1, i2, i3, s1, s2,
                                     s3))
            return 0;
          return i2 > 0 ? i2 : 0;
        });
    // Plays the operator's part in the pallet form. The 480 kg are put into the caller's record,
    // so a test can see that the form's changes are stored; answerPalletForm_ set to false acts as
    // Cancel.
    TVareBookInTouch::EditPallet().Set([this](QWidget*, TPalleRecord& p, int, int) {
      ++palletForms_;
      p.KgNetto = 480;
      return answerPalletForm_;
    });
    TVareBookInTouch::PrintPalletLabel().Set([this](QWidget*, const TPalleRecord& p) {
      printed_.push_back(p.Header.RecNo);
    });
    // The crate is stored first because the item's consumption refers to its record number.
    crate_ = AddItem("Kasse", 100);
    TVareRecord r;
    vare_.InitRecord(&r);
    r.Navn.set("Eple 6 kg");
    r.Enhet.set("Kolli");
    r.PaaLager = 50;
    // Temperature and shelf life are set so that the pallet test can find them again on the pallet
    // made from this item.
    r.Temperatur = 3.5;
    r.Holdbarhet = 21;
    r.KgPrEnhet = 6;
    r.Forbruk[0].VareFp = crate_;
    r.Forbruk[0].VareNavn.set("Kasse");
    // Each unit uses a quarter of a crate, so 4 units take one whole crate and other quantities
    // show the rounding.
    r.Forbruk[0].Antall = 0.25;
    ASSERT_TRUE(vare_.WriteRecord(&r));
    item_ = r.Header.RecNo;
    form_ = new TVareBookInTouch(nullptr);
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
  }
  void TearDown() override {
    // The hooks are shared by all instances of the screen and hold this fixture's address, so they
    // are emptied before the fixture goes away.
    ResetSlots();
    VareBookFixture::TearDown();
  }
  static void ResetSlots() {
    TVareBookInTouch::EditPallet().Reset();
    TVareBookInTouch::PrintPalletLabel().Reset();
    TVareBookInTouch::FindDelivery().Reset();
    TVareBookInTouch::SortsToStore().Reset();
  }

  // Picks the item from the list and types Digits with the buttons.
  void PickAndType(const std::string& Digits) {
    // A failed ASSERT in here leaves only this helper, not the test that called it.
    form_->RefreshItems();
    std::int32_t line = -1;
    ASSERT_TRUE(form_->ItemList->FindFp(item_, line));
    form_->ItemList->SelectAndClick(line);
    ASSERT_EQ(form_->ChosenItem(), item_);
    // The character's distance from '0' is the button's index, so '7' presses BtnDigit[7]. The
    // string may hold digits only.
    for (char c : Digits) form_->BtnDigit[c - '0']->click();
  }
  std::int32_t LogLines() {
    return form_->LogList->Lines().Count() - form_->LogList->Lines().HeadLines;
  }
  // The bookings in of the item: (quantity, stock flag) of the last one.
  TVareBookInRecord LastBooking() {
    TStrFpList list;
    EXPECT_TRUE(bookIn_.RequestList(VareBookView::PeriodType, 1, 1, item_, 0, 0, "", list, false));
    EXPECT_GT(list.Count(), list.HeadLines);
    // The last line of the list is taken as the newest booking; the tests that use this make just
    // one booking of the item.
    return Stored<TVareBookInRecord>(bookIn_, list.GetFp(list.Count() - 1));
  }

  TVareBookInTouch* form_ = nullptr;
  std::int32_t crate_ = 0, item_ = 0;
  int palletForms_ = 0;
  bool answerPalletForm_ = true;
  std::vector<std::int32_t> printed_;
};

// The keypad stays where the operator's fingers expect it: picking an item
// with a long name and unit, and finding a delivery, move no button.
TEST_F(VareBookInTouchTest, KeypadStaysWhereItIsWhenAnItemIsPicked) {
  TVareRecord r;
  vare_.InitRecord(&r);
  r.Navn.set("Epler klasse 1 Aroma i storkasse til pakkeriet");
  r.Enhet.set("Storkasse XL");
  ASSERT_TRUE(vare_.WriteRecord(&r));
  const std::int32_t longItem = r.Header.RecNo;
  TLeveringRecord lev;
  levering_.InitRecord(&lev);
  lev.LeveringNr = 515;
  lev.LeveringsDato = std::floor(NowDateTime()) - 1;
  lev.MedlemNr = 4711;
  lev.ProdusentNavn.set("Aasmundstad Bergitte Kristiansdatter");
  lev.Hovedgruppe.set("EPLE");
  lev.Undergruppe.set("GRAVENSTEIN");
  ASSERT_TRUE(levering_.WriteRecord(&lev));

  // Positions are measured relative to the form, so moving the window itself would not count as a
  // moved button.
  auto places = [this] {
    std::vector<QRect> out;
    for (QWidget* b : std::initializer_list<QWidget*>{
             form_->BtnDigit[0], form_->BtnDigit[1], form_->BtnDigit[5], form_->BtnDigit[9],
             form_->BtnSlett, form_->BtnLagre, form_->BtnAngre})
      out.emplace_back(b->mapTo(form_, QPoint(0, 0)), b->size());
    return out;
  };
  form_->RefreshItems();
  // Lets pending layout work finish, so that the first measurement shows the keypad at rest.
  QApplication::processEvents();
  const std::vector<QRect> before = places();
  // The short item comes first and the long one second, so the labels change between two picks as
  // well as from the empty state.
  for (std::int32_t fp : {item_, longItem}) {
    testsupport::ClickLine(*form_->ItemList, fp);
    ASSERT_EQ(form_->ChosenItem(), fp);
    QApplication::processEvents();
    EXPECT_EQ(places(), before) << "after picking item " << fp;
  }
  // Proves that the long unit really is on the screen; otherwise unmoved buttons would say
  // nothing.
  EXPECT_EQ(form_->LEnhet->text().toStdString(), "Storkasse XL");
  // The click makes the delivery number the field that the digit buttons write to, here 515.
  QTest::mouseClick(form_->ELevNr, Qt::LeftButton);
  for (int d : {5, 1, 5}) QTest::mouseClick(form_->BtnDigit[d], Qt::LeftButton);
  // The delivery is looked up when the field is left, not at each digit.
  testsupport::LeaveField(form_->ELevNr);
  ASSERT_FALSE(form_->LLevering->text().isEmpty());
  QApplication::processEvents();
  EXPECT_EQ(places(), before) << "after finding the delivery";
}

TEST_F(VareBookInTouchTest, WithoutPalletsBooksCountedAndTheConsumption) {
  // The box starts ticked, so one click turns pallets off, and the label box goes with it.
  form_->CLagPaller->click();
  EXPECT_FALSE(form_->CMerkPaller->isChecked()) << "clicking Lag paller unticks Merk paller";
  EXPECT_FALSE(form_->CMerkPaller->isEnabled());
  // Nothing can be saved before an item and a number are given.
  EXPECT_FALSE(form_->BtnLagre->isEnabled());
  PickAndType("10");
  EXPECT_EQ(form_->EAntall->GetStr(), "10");
  EXPECT_EQ(form_->EVare->GetStr(), "Eple 6 kg");
  EXPECT_EQ(form_->LEnhet->text().toStdString(), "Kolli");
  ASSERT_TRUE(form_->BtnLagre->isEnabled());
  form_->BtnLagre->click();

  EXPECT_EQ(Count(item_), 60) << "counted at once by the server";
  const auto b = LastBooking();
  EXPECT_EQ(b.Antall, 10);
  // A stock flag of 1 marks a booking that the server adds to the count, here 50 + 10 = 60; with a
  // pallet it is 0.
  EXPECT_EQ(b.Lager, 1);
  EXPECT_EQ(b.VareNavn.get(), "Eple 6 kg");
  // A half goes to the even neighbour: 2.5 becomes 2 here, and 1.5 also becomes 2 in the pallet
  // test, so both leave 98 crates.
  EXPECT_EQ(Count(crate_), 98) << "10 x 0.25 = 2.5 gives 2 crates";
  EXPECT_EQ(LogLines(), 1);
  EXPECT_EQ(form_->LogList->Lines().SubString(form_->LogList->Lines().HeadLines, 1), "10");
  // The number is cleared after a save, ready for the next booking.
  EXPECT_EQ(form_->EAntall->GetStr(), "");
  EXPECT_EQ(palletForms_, 0);
  EXPECT_FALSE(form_->HasLastPallet());
}

TEST_F(VareBookInTouchTest, WithPalletBooksUncountedAndMakesAndLabelsThePallet) {
  ASSERT_TRUE(form_->CLagPaller->isChecked());
  ASSERT_TRUE(form_->CMerkPaller->isChecked());
  // Digits go to the delivery number while it has the focus; PickAndType later enters the
  // quantity.
  QTest::mouseClick(form_->ELevNr, Qt::LeftButton);
  form_->BtnDigit[7]->click();
  form_->BtnDigit[7]->click();
  EXPECT_EQ(form_->ELevNr->GetStr(), "77");
  testsupport::LeaveField(form_->ELevNr);
  // An unknown number leaves the text empty and does not stop the save; it only means that the
  // pallet gets no delivery.
  EXPECT_EQ(form_->LLevering->text().toStdString(), "") << "no delivery 77";
  PickAndType("6");
  form_->BtnLagre->click();

  EXPECT_EQ(Count(item_), 50) << "a booking with a pallet is not counted";
  const auto b = LastBooking();
  EXPECT_EQ(b.Antall, 6);
  EXPECT_EQ(b.Lager, 0);
  EXPECT_EQ(palletForms_, 1) << "without a delivery the pallet form opens";
  ASSERT_TRUE(form_->HasLastPallet());
  const auto pallet = Stored<TPalleRecord>(palle_, form_->LastPallet().Header.RecNo);
  // Temperature and shelf life come from the item, while the net weight comes from the pallet
  // form's hook.
  EXPECT_DOUBLE_EQ(pallet.TransportTemp, 3.5);
  EXPECT_EQ(pallet.DagerHoldbar, 21);
  EXPECT_DOUBLE_EQ(pallet.KgNetto, 480) << "the form's record is stored";
  // The pallet must not stay locked once the save is finished, or others could not edit it.
  EXPECT_EQ(pallet.Header.Flags & RecFlagLocked, 0);
  ASSERT_EQ(printed_.size(), 1u);
  EXPECT_EQ(printed_[0], pallet.Header.RecNo);
  // The pallet's line.
  TStrFpList lines;
  ASSERT_TRUE(palleItem_.RequestList(0, 1, 1, 0, 0, 0, "", lines, false));
  ASSERT_EQ(lines.Count() - lines.HeadLines, 1);
  const auto line = Stored<TPalleItemRecord>(palleItem_, lines.GetFp(lines.HeadLines));
  EXPECT_EQ(line.PalleFp, pallet.Header.RecNo);
  EXPECT_EQ(line.VareFp, item_);
  EXPECT_EQ(line.Antall, 6);
  EXPECT_DOUBLE_EQ(line.KgPrEnhet, 6);
  // 0 is the mark for a line without a delivery, in contrast to the next test.
  EXPECT_EQ(line.LevFp, 0);
  EXPECT_EQ(Count(crate_), 98) << "6 x 0.25 = 1.5 gives 2 crates";

  // Printing again uses the remembered pallet and makes no new one; only the number of labels
  // grows.
  form_->BtnPrintLast->click();
  EXPECT_EQ(printed_.size(), 2u) << "the last label printed again";
}

TEST_F(VareBookInTouchTest, DeliveryFoundGoesOnThePalletLineWithoutThePalletForm) {
  TLeveringRecord lev;
  levering_.InitRecord(&lev);
  lev.LeveringNr = 4242;
  lev.LeveringsDato = std::floor(NowDateTime()) - 3;
  // Member record number and member number differ on purpose, 17 and 312, so that a mix-up of the
  // two on the pallet line would show.
  lev.MedlemFp = 17;
  lev.MedlemNr = 312;
  lev.ProdusentNavn.set("Hansen Ola");
  lev.Hovedgruppe.set("EPLE");
  lev.Undergruppe.set("AROMA");
  ASSERT_TRUE(levering_.WriteRecord(&lev));
  // The text is set directly, so leaving the field is what starts the search.
  form_->ELevNr->SetStr("4242");
  testsupport::LeaveField(form_->ELevNr);
  EXPECT_EQ(form_->LLevering->text().toStdString(), "312 Hansen Ola EPLE AROMA");
  EXPECT_EQ(form_->FoundDelivery(), lev.Header.RecNo);

  PickAndType("5");
  form_->BtnLagre->click();
  EXPECT_EQ(palletForms_, 0) << "a pallet with a delivery needs no form";
  ASSERT_TRUE(form_->HasLastPallet());
  TStrFpList lines;
  ASSERT_TRUE(palleItem_.RequestList(0, 1, 1, 0, 0, 0, "", lines, false));
  ASSERT_EQ(lines.Count() - lines.HeadLines, 1);
  const auto line = Stored<TPalleItemRecord>(palleItem_, lines.GetFp(lines.HeadLines));
  // The line keeps both the delivery's record number and its printed number, along with copies of
  // the member and variety.
  EXPECT_EQ(line.LevFp, lev.Header.RecNo);
  EXPECT_EQ(line.LevNr, 4242);
  EXPECT_EQ(line.MedlemNr, 312);
  EXPECT_EQ(line.MedlemFp, 17);
  EXPECT_EQ(line.MedlemNavn.get(), "Hansen Ola");
  EXPECT_EQ(line.UnderGruppe.get(), "AROMA");
  EXPECT_EQ(line.Antall, 5);
}

TEST_F(VareBookInTouchTest, CancelledPalletFormRemovesThePalletButKeepsTheBooking) {
  // The save works in order: booking, pallet, consumption. Cancel stops it at the pallet, so the
  // booking made before remains and the one crate for 4 x 0.25 is never taken.
  answerPalletForm_ = false;
  PickAndType("4");
  form_->BtnLagre->click();
  EXPECT_EQ(LastBooking().Antall, 4);
  EXPECT_FALSE(form_->HasLastPallet());
  EXPECT_EQ(ListCount(palle_, 0, 0, 0, 0), 0) << "the pallet was deleted";
  EXPECT_EQ(Count(crate_), 100) << "the save ended before the consumption";
  EXPECT_TRUE(printed_.empty());
}

TEST_F(VareBookInTouchTest, ThousandOrMoreIsRefusedAndZeroCannotBeSaved) {
  form_->CLagPaller->click();
  PickAndType("0");
  EXPECT_FALSE(form_->BtnLagre->isEnabled()) << "0 cannot be saved";
  // Save is also called directly, which shows that the rule for 0 holds in the method and not just
  // in the disabled button.
  EXPECT_FALSE(form_->Save());
  form_->BtnSlett->click();
  EXPECT_EQ(form_->EAntall->GetStr(), "");
  // The item is still chosen after the clear button, so four digits are enough to make the save
  // button usable; the limit is checked only when it is pressed.
  for (char c : std::string("1000")) form_->BtnDigit[c - '0']->click();
  ASSERT_TRUE(form_->BtnLagre->isEnabled());
  form_->BtnLagre->click();
  // This must hold before the last message is read, since an empty list has none.
  ASSERT_FALSE(ui_.Messages.empty());
  EXPECT_EQ(ui_.Messages.back().text, "Number of Kolli must be less than 1000");
  EXPECT_EQ(Count(item_), 50);
  EXPECT_EQ(LogLines(), 0);
  EXPECT_EQ(ListCount(bookIn_, VareBookView::PeriodType, 0, 0, 0), 0);
}

TEST_F(VareBookInTouchTest, UndoAsksThenDeletesTheBookingAndLowersTheCount) {
  form_->CLagPaller->click();
  PickAndType("8");
  form_->BtnLagre->click();
  ASSERT_EQ(Count(item_), 58);
  // Undo needs a chosen line in the log, and right after a save none is chosen.
  EXPECT_FALSE(form_->BtnAngre->isEnabled());
  form_->LogList->SelectAndClick(form_->LogList->Lines().HeadLines);
  ASSERT_TRUE(form_->BtnAngre->isEnabled());

  // The answer is queued before the click, because the question is asked and answered inside it.
  // No leaves both the count and the log as they were.
  ui_.Answers.push_back(mrNo);
  form_->BtnAngre->click();
  EXPECT_EQ(Count(item_), 58);
  EXPECT_EQ(LogLines(), 1);

  ui_.Answers.push_back(mrYes);
  form_->BtnAngre->click();
  EXPECT_NE(ui_.Messages.back().text.find("8 Kolli Eple 6 kg"), std::string::npos)
      << ui_.Messages.back().text;
  EXPECT_EQ(Count(item_), 50);
  EXPECT_EQ(LogLines(), 0);
  EXPECT_EQ(ListCount(bookIn_, VareBookView::PeriodType, item_, 0, 0), 0);
  // 8 x 0.25 = 2 crates were taken at the save, and undo does not give them back: the item returns
  // to 50 but the crates stay at 98.
  EXPECT_EQ(Count(crate_), 98) << "the consumption of that save stays";
}

TEST(VareBookInTouchBatch, MonthAndDayPaddedHourAndMinuteNot) {
  // The time is added as a fraction of the 1440 minutes in a day. 5 March at 07:04 gives 03, 05, 7
  // and 4, joined to "030574".
  EXPECT_EQ(TVareBookInTouch::BatchCodeNow(EncodeDayNumber(5, 3, 2026) + (7 * 60 + 4) / 1440.0),
            "030574");
  // With two digits in each part, 15 December at 14:35 gives eight characters, so the length of
  // the code varies with the time.
  EXPECT_EQ(TVareBookInTouch::BatchCodeNow(EncodeDayNumber(15, 12, 2026) + (14 * 60 + 35) / 1440.0),
            "12151435");
}

}  // namespace
}  // namespace vareboktest
