// Stock bookings against a real StandInServer: the item overview's line
// follows a booking out or an adjustment as soon as it is saved, with the
// booking window still open; every one of an item's eight consumption
// entries is booked out; the touch booking's undo lowers the count only for
// a booking that raised it.

#include <gtest/gtest.h>

#include <QTest>

#include <string>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "products/MyVareBook.h"
#include "products/VareBookInTouch.h"
#include "products/VareBookOversikt.h"
#include "products/VareEdit.h"
#include "products/VareOversikt.h"
#include "products/tests/VareBookFixture.h"
#include "testsupport/TestSupport.h"
#include "testsupport/ViewLines.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"

namespace vareboktest {
namespace {

using testsupport::Settle;

class StockBookings : public VareBookFixture {
 protected:
  void AfterBind() override {
    VareBookFixture::AfterBind();
    LoginProfile.Access[AccessVarelager] = true;
  }
  void TearDown() override {
    TVareBookInTouch::EditPallet().Reset();
    TVareBookInTouch::PrintPalletLabel().Reset();
    VareBookFixture::TearDown();
  }

  // The text of the item's line in the overview.
  static std::string LineOf(TVareOversikt* o, std::int32_t fp) {
    std::int32_t line = -1;
    if (!o->View->FindFp(fp, line)) return {};
    return o->View->Lines().GetLineText(line);
  }
};

TEST_F(StockBookings, TheItemsLineFollowsABookingOutAsItIsSavedNotWhenTheWindowCloses) {
  const std::int32_t item = AddItem("Kartong", 40);
  AddItem("Tape", 7);
  auto* o = new TVareOversikt(nullptr, &vare_, 0, 1, 1, 0, 0, 0, "");
  o->show();
  Settle();
  const std::string before = LineOf(o, item);
  ASSERT_NE(before.find("40"), std::string::npos) << before;

  std::int32_t line = -1;
  ASSERT_TRUE(o->View->FindFp(item, line));
  o->View->SelectAndClick(line);
  QWidget* overview = o->UtAvLager();
  ASSERT_NE(dynamic_cast<TVareBookUtOversikt*>(overview), nullptr);
  Settle();
  // The new booking of one unit, in front of its list.
  TdBEdit* booking = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* e = dynamic_cast<TdBEdit*>(w); e && e->isVisible()) booking = e;
  ASSERT_NE(booking, nullptr);
  QTest::mouseClick(booking->OKBtn, Qt::LeftButton);
  Settle();
  ASSERT_EQ(Count(item), 39);
  // The overview of the bookings is still open, and the item's line shows
  // the new count already.
  ASSERT_TRUE(overview->isVisible());
  const std::string after = LineOf(o, item);
  EXPECT_NE(after, before);
  EXPECT_NE(after.find("39"), std::string::npos) << after;
}

TEST_F(StockBookings, EveryOneOfTheEightConsumptionEntriesIsBookedOut) {
  TVareRecord item;
  vare_.InitRecord(&item);
  item.Navn.set("Gavekurv");
  std::int32_t used[VareForbrukCount];
  for (int i = 0; i < VareForbrukCount; ++i) {
    used[i] = AddItem("Del " + std::to_string(i + 1), 100);
    item.Forbruk[i].VareFp = used[i];
    item.Forbruk[i].VareNavn.set("Del " + std::to_string(i + 1));
    item.Forbruk[i].Antall = 1;
  }
  EXPECT_EQ(bookUt_.BookConsumption(item, 3, NowDateTime(), "test"), VareForbrukCount);
  for (int i = 0; i < VareForbrukCount; ++i) EXPECT_EQ(Count(used[i]), 97) << "entry " << i + 1;
}

TEST_F(StockBookings, UndoOfABookingMadeWithAPalletLeavesTheCount) {
  const std::int32_t item = AddItem("Eple 6 kg", 50);
  TVareBookInTouch::EditPallet().Set([](QWidget*, TPalleRecord&, int, int) { return true; });
  TVareBookInTouch::PrintPalletLabel().Set([](QWidget*, const TPalleRecord&) {});
  auto* form = new TVareBookInTouch(nullptr);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  ASSERT_TRUE(form->CLagPaller->isChecked());
  form->RefreshItems();
  std::int32_t line = -1;
  ASSERT_TRUE(form->ItemList->FindFp(item, line));
  form->ItemList->SelectAndClick(line);
  form->BtnDigit[6]->click();
  form->BtnLagre->click();
  Settle();
  // Booked with the pallet: the count stays (stock flag 0).
  ASSERT_EQ(Count(item), 50);
  ASSERT_EQ(ListCount(bookIn_, VareBookView::PeriodType, item, 0, 0), 1);

  form->LogList->SelectAndClick(form->LogList->Lines().HeadLines);
  ui_.Answers.push_back(mrYes);
  form->BtnAngre->click();
  Settle();
  EXPECT_EQ(ListCount(bookIn_, VareBookView::PeriodType, item, 0, 0), 0);
  EXPECT_EQ(Count(item), 50) << "a booking that did not raise the count does not lower it";
}

}  // namespace
}  // namespace vareboktest
