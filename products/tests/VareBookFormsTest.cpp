// The stock overviews and edit forms against a real stand-in, offscreen:
// the period and its refresh, the captions and sort of the menu's
// overview, the adjustment form's arithmetic and rules, and the checks of
// what was typed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cmath>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "products/ProductScreens.h"
#include "products/VareBookForms.h"
#include "products/VareBookOversikt.h"
#include "products/VareOversikt.h"
#include "testsupport/ViewLines.h"
#include "ui/forms/UdBEdit.h"
#include "products/tests/VareBookFixture.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace vareboktest {
namespace {

using testsupport::OpenWindows;
using testsupport::Settle;

// The whole part of a date-time is the day number and the fraction is the time of day, so rounding
// down drops the clock.
std::int32_t TodayNo() { return static_cast<std::int32_t>(std::floor(NowDateTime())); }

class VareBookForms : public VareBookFixture {
 protected:
  // The one open window of a kind.
  template <class T>
  T* OnlyWindow() {
    // Pending events are run first, so that windows about to open or close have done so before
    // they are counted.
    Settle();
    auto open = OpenWindows<T>();
    EXPECT_EQ(open.size(), 1u);
    // Null lets the caller's ASSERT_NE end the test; with several windows open the first is
    // returned, after the failure has been noted.
    return open.empty() ? nullptr : open.front();
  }
  // The text goes through LanText, so tests compare with the wording of the language in use. With
  // no message yet the result is an empty string.
  std::string LastMessage() {
    return ui_.Messages.empty() ? std::string() : LanText(ui_.Messages.back().text);
  }
};

TEST(VareBookPeriod, DefaultsToThisYearUpToToday) {
  const std::int32_t today = EncodeDayNumber(15, 12, 2026);
  std::int32_t first = 0, last = 0;
  // Zero for both days means that no period is given: the year of today supplies 1 January 2026 as
  // the first day.
  TVareBookPeriodOversikt::DefaultPeriod(0, 0, today, first, last);
  EXPECT_EQ(first, EncodeDayNumber(1, 1, 2026));
  EXPECT_EQ(last, today);
  const std::int32_t may = EncodeDayNumber(1, 5, 2025);
  // The last day, 28 April 2025, lies before the first, 1 May 2025. Only the last day is replaced;
  // the first is kept although it is in another year.
  TVareBookPeriodOversikt::DefaultPeriod(may, may - 3, today, first, last);
  EXPECT_EQ(first, may);
  EXPECT_EQ(last, today) << "a last day before the first becomes today";
  // A period in proper order, 1 to 10 May 2025, passes through unchanged.
  TVareBookPeriodOversikt::DefaultPeriod(may, may + 9, today, first, last);
  EXPECT_EQ(last, may + 9);
}

TEST_F(VareBookForms, MenuOverviewListsThePeriodWithCaptionAndSortAndRefreshes) {
  RegisterProducts();
  // The pear is stored and booked before the apple, so a list in stored order would fail the sort
  // check below.
  const std::int32_t pear = AddItem("Pære", 0), apple = AddItem("Eple", 0);
  const double now = NowDateTime();
  ASSERT_GT(bookIn_.Book(now, pear, "Pære", "Kasse", 2, "", 1), 0);
  ASSERT_GT(bookIn_.Book(now, apple, "Eple", "Kasse", 3, "", 1), 0);
  // Last year's booking is outside the default period.
  int y = 0, m = 0, d = 0;
  DecodeDateValue(now, y, m, d);
  // 20 June of the year before y lies ahead of the default first day, 1 January of y.
  ASSERT_GT(bookIn_.Book(EncodeDayNumber(20, 6, y - 1), apple, "Eple", "Kasse", 9, "", 1), 0);

  TScreenArgs args;
  args.Table = &bookIn_;
  args.ViewType = VareBookView::PeriodType;
  args.ViewNo = 1;
  args.P1 = 1;
  // The caption holds one text per language, parted by the bar sign; the window title below shows
  // the English one.
  args.Caption = "¦Innkjøp av varer¦Purchase of items";
  args.Options = {"SortColumn=1"};
  QWidget* w = OpenScreen("TVareBookInOversikt", nullptr, args);
  // The screen is opened by its registered name and comes back as a plain widget, so the cast also
  // proves that the name leads to the right class.
  auto* form = dynamic_cast<TVareBookInOversikt*>(w);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle().toStdString(), "Purchase of items");
  EXPECT_EQ(form->Date1->GetDayNumber(), EncodeDayNumber(1, 1, y));
  EXPECT_EQ(form->Date2->GetDayNumber(), TodayNo());
  // Kept as a reference to the view's own list, so that the count after the refresh is read from
  // the same variable.
  const TStrFpList& lines = form->View->Lines();
  // The list begins with HeadLines heading rows. They are subtracted from the count, and the first
  // booking is at index HeadLines.
  ASSERT_EQ(lines.Count() - lines.HeadLines, 2);
  EXPECT_EQ(form->View->ColumnTitle(1), "Item");
  EXPECT_EQ(lines.SubString(lines.HeadLines, 1), "Eple") << "sorted by the item column";
  EXPECT_EQ(lines.SubString(lines.HeadLines + 1, 1), "Pære");
  // Either a hidden or a disabled button satisfies this; what matters is that nobody can press it.
  EXPECT_FALSE(form->TBtnAdd->isVisible() && form->TBtnAdd->isEnabled());

  EXPECT_FALSE(form->BtnUpdate->isEnabled());
  // Moving the first day back a year brings last June's booking into the period, which takes the
  // list from two lines to three once it is refreshed.
  form->Date1->SetDayNumber(EncodeDayNumber(1, 1, y - 1));
  EXPECT_TRUE(form->BtnUpdate->isEnabled()) << "a changed date enables the refresh";
  form->BtnUpdate->click();
  EXPECT_FALSE(form->BtnUpdate->isEnabled());
  EXPECT_EQ(lines.Count() - lines.HeadLines, 3);
}

TEST_F(VareBookForms, AdjustmentFromTheItemComputesAndMovesTheCount) {
  const std::int32_t item = AddItem("Kasse 10 kg", 10, 4.0);
  // The item's number is handed to the overview, which is why the adjustment form opened from it
  // already knows the item and its count.
  auto* form = new TVareJusteringOversikt(nullptr, &justering_, VareJusteringView::PeriodType, 1, 1,
                                          item, 0, 0, std::string());
  std::vector<std::int32_t> reported;
  // Each report is collected, so the test can check both how many came and for which item.
  form->OnItemChanged = [&](std::int32_t fp) { reported.push_back(fp); };
  form->show();
  EXPECT_EQ(form->windowTitle().toStdString(), "View store adjustments");
  QTest::mouseClick(form->TBtnAdd, Qt::LeftButton);
  auto* edit = OnlyWindow<TVareJusteringEdit>();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->EVare->GetStr(), "Kasse 10 kg");
  EXPECT_EQ(edit->EFoer->GetInt(), 10);
  // A new adjustment proposes a change of -1, so the count after is 10 - 1 = 9.
  EXPECT_EQ(edit->EEndring->GetInt(), -1);
  EXPECT_EQ(edit->EEtter->GetInt(), 9);
  EXPECT_TRUE(edit->RType[1]->isChecked()) << "Kassering at first";
  // This button belongs to count changes made from the item form and cannot be chosen here; the
  // next test shows it checked for such a record.
  EXPECT_FALSE(edit->RType[3]->isEnabled());

  // Typing the count after sets the change and the sum.
  edit->EEtter->clear();
  QTest::keyClicks(edit->EEtter, "12");
  EXPECT_EQ(edit->EEndring->GetInt(), 2);
  EXPECT_DOUBLE_EQ(edit->ESum->GetFloat(), 8.0);
  // The link works the other way too: a change of -3 gives 10 - 3 = 7 after. The count before
  // stays 10 whichever field is typed in.
  edit->EEndring->clear();
  QTest::keyClicks(edit->EEndring, "-3");
  EXPECT_EQ(edit->EEtter->GetInt(), 7);
  edit->EEtter->clear();
  QTest::keyClicks(edit->EEtter, "12");
  // The first button is the stocktaking kind, checked below as JusteringVaretelling. It replaces
  // the kind the form proposed.
  edit->RType[0]->setChecked(true);
  edit->EGrunn->SetStr("Telling");
  edit->OKBtn->click();
  Settle();

  // One save gives exactly one report.
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], item);
  EXPECT_EQ(Count(item), 12) << "the new adjustment's change reached the item";
  const TStrFpList& lines = form->View->Lines();
  ASSERT_EQ(lines.Count() - lines.HeadLines, 1);
  // The record is read from the server by the number in the first line after the headings, so
  // these checks cover what was stored and not what the form showed.
  const auto r = Stored<TVareJusteringRecord>(justering_, lines.GetFp(lines.HeadLines));
  EXPECT_EQ(r.Foer, 10);
  EXPECT_EQ(r.Endring, 2);
  EXPECT_EQ(r.Type, JusteringVaretelling);
  EXPECT_EQ(r.Grunn.get(), "Telling");
}

TEST_F(VareBookForms, AdjustmentWithoutItemIsRefusedAndKind4IsReadOnly) {
  auto* form = new TVareJusteringOversikt(nullptr, &justering_, VareJusteringView::PeriodType, 1, 1,
                                          0, 0, 0, std::string());
  form->show();
  // The overview was opened with item 0, so the form has no item to take a name or a count from
  // and proposes no change.
  QTest::mouseClick(form->TBtnAdd, Qt::LeftButton);
  auto* edit = OnlyWindow<TVareJusteringEdit>();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->EVare->GetStr(), "");
  EXPECT_EQ(edit->EEndring->GetInt(), 0);
  EXPECT_EQ(edit->EBruker->GetStr(), "");
  edit->OKBtn->click();
  EXPECT_EQ(LastMessage(), "No item is chosen");
  EXPECT_TRUE(edit->isVisible()) << "nothing saved, the form stays";
  EXPECT_EQ(ListCount(justering_, VareJusteringView::PeriodType, 0, 0, 0), 0);
  // The refused form is still open, so it is removed by hand before the next part.
  delete edit;
  Settle();

  // A count change from the item form opens with its fields read-only.
  const std::int32_t itemFp = AddItem("Lokk", 3);
  TVareRecord item = Stored<TVareRecord>(vare_, itemFp);
  // The record is written directly with a change of 4 on a count of 3, which gives the 7 checked
  // at the end.
  const std::int32_t fp = justering_.WriteAdjustment(item, 4, "manuelt", JusteringEndring);
  ASSERT_GT(fp, 0);
  TVareJusteringRecord rec;
  // The record is read with its lock, as for editing, before it is handed to the form.
  ASSERT_TRUE(justering_.ReadAndLock(fp, &rec));
  auto* kind4 = new TVareJusteringEdit(nullptr, nullptr, &justering_, justering_.TableNo, &rec,
                                       std::string());
  // No overview opens this form, so the test does the steps itself: finish the form, fill it from
  // the record, then show it.
  kind4->FormCreated();
  kind4->RecordToForm(&rec);
  kind4->show();
  EXPECT_TRUE(kind4->EEndring->isReadOnly());
  EXPECT_TRUE(kind4->EEtter->isReadOnly());
  EXPECT_TRUE(kind4->EGrunn->isReadOnly());
  EXPECT_TRUE(kind4->EDato->isReadOnly());
  for (TMyRadio* r : kind4->RType) EXPECT_FALSE(r->isEnabled());
  EXPECT_TRUE(kind4->RType[3]->isChecked());
  EXPECT_EQ(kind4->EEtter->GetInt(), 7);
}

TEST_F(VareBookForms, BookingFormRefusesBadNumbersAndSavesTheChange) {
  const std::int32_t item = AddItem("Brett", 0);
  TVareBookInRecord rec;
  // This only fills the record, with the quantity 1; nothing is stored, so the item's count is
  // still 0 until OK succeeds.
  bookIn_.InitBooking(rec, NowDateTime(), item, "Brett", "Stk", 1, "", 1);
  TRecordEditForm* made =
      bookIn_.OpenEditFormForCopy(nullptr, nullptr, 0, 0, &rec, std::string());
  auto* edit = dynamic_cast<TVareBookInEdit*>(made);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->C.LEnhet->text().toStdString(), "Stk");

  // The first text has eleven digits, more than a 32-bit integer can hold (2147483647 at most).
  // The second is a readable number but not an allowed quantity.
  struct Case {
    const char* typed;
    const char* message;
  } bad[] = {{"12345678901", "Invalid value"}, {"0", "The number can not be 0"}};
  // Both cases use the same form, so each refusal must also leave it open and fit for another try.
  for (const auto& c : bad) {
    edit->C.EAntall->SetStr(c.typed);
    edit->OKBtn->click();
    EXPECT_EQ(LastMessage(), c.message) << c.typed;
    EXPECT_TRUE(edit->isVisible());
  }
  EXPECT_EQ(Count(item), 0) << "nothing was booked";

  // The same form now saves a valid quantity, which shows that the earlier refusals left nothing
  // behind: the count goes from 0 to 4, with one booking listed.
  edit->C.EAntall->SetStr("4");
  edit->C.EAnmerk->SetStr("Levert");
  edit->OKBtn->click();
  Settle();
  EXPECT_EQ(Count(item), 4);
  EXPECT_EQ(ListCount(bookIn_, VareBookView::PeriodType, item, 0, 0), 1);
}

TEST_F(VareBookForms, ABookingFromTheItemOverviewOpensInFrontAndShowsInItsListWhenSaved) {
  // Both directions start at 10 and save the proposed quantity 1: 10 + 1 = 11 into store, 10 - 1 =
  // 9 out of it.
  const struct {
    bool in;
    std::int32_t countAfter;
  } cases[] = {{true, 11}, {false, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in ? "into store" : "out of store");
    const std::int32_t item = AddItem(c.in ? "Eple inn" : "Eple ut", 10);
    auto* items = new TVareOversikt(nullptr, &vare_, 0, 1, 1, 0, 0, 0, "");
    items->show();
    Settle();
    // The item is marked first because the call below names no item itself.
    testsupport::MarkLines(*items->View, {item});
    QWidget* opened = c.in ? items->InnPaaLager() : items->UtAvLager();
    Settle();
    auto* list = dynamic_cast<TVareBookPeriodOversikt*>(opened);
    ASSERT_NE(list, nullptr) << "the period overview of the bookings";
    EXPECT_EQ(list->View->LineCount(), 0);

    // The new booking opens in front of its list, with the focus.
    TdBEdit* booking = nullptr;
    // Forms that are hidden or already closed may still exist, for instance from the round before,
    // so they are passed over.
    for (TdBEdit* e : OpenWindows<TdBEdit>())
      if (e->isVisible() && !e->Closed()) booking = e;
    ASSERT_NE(booking, nullptr);
    EXPECT_EQ(booking->parentWidget(), list) << "owned by its list, so it stays in front";
    EXPECT_EQ(QApplication::activeWindow(), booking);

    // Saved: the list shows it at once.
    booking->OKBtn->click();
    Settle();
    EXPECT_EQ(Count(item), c.countAfter);
    ASSERT_EQ(list->View->LineCount(), 1) << "the saved booking is listed";
    EXPECT_TRUE(list->View->IsSelected(0));

    // F5 requests the list again: a booking stored elsewhere shows.
    if (c.in)
      ASSERT_GT(bookIn_.Book(NowDateTime(), item, "Eple inn", "Kasse", 2, "", 1), 0);
    else
      ASSERT_GT(bookUt_.Book(NowDateTime(), item, "Eple ut", "Kasse", 2, "", 1), 0);
    // The second booking went straight to the table, past this window, so the list still shows one
    // line until F5 asks the server again.
    QApplication::setActiveWindow(list);
    list->View->setFocus();
    // The key goes to the widget that has the focus, as a real key press would, and to the list
    // window if none has it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : list, Qt::Key_F5);
    Settle();
    EXPECT_EQ(list->View->LineCount(), 2);
    // Removes this round's item overview before the next round opens its own.
    delete items;
    Settle();
  }
}

}  // namespace
}  // namespace vareboktest
