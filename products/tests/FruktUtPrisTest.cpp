// Fruit out-prices against a real StandInServer: the price of a day per
// sales organisation, main group and sub group; the edit form's price
// question and valid-to rule; the overview's filters, grid editing, copy
// and end-date tools; and the printout read back from its PDF.

#include <gtest/gtest.h>

#include <QTest>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "products/FruktUtPrisForms.h"
#include "products/MyPrisGruppe.h"
#include "products/PrisGruppeFields.h"
#include "products/tests/PrisGruppeFixture.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "ui/forms/LookupCombos.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// Drives the prices through the lookup, the edit form and the overview, and judges the outcome by
// reading the records back. The usual path is to add prices with AddPrice, open a form with one of
// the helpers, act on its widgets and then compare what Price or FindPrice returns. Message boxes
// take their answers from ui_.Answers and leave their texts in ui_.Messages, so answers must be
// queued before the click that needs them. In the same way a handler for a modal dialog has to be
// registered with WhenModal before the call that opens the dialog.
class FruktUtPris : public pristest::PrisGruppeFixture {
 protected:
  // Opens the form on a record that is prepared but not saved, with both groups filled in. On
  // failure it reports and returns null, so the callers check the pointer before using it.
  TFruktUtPrisEdit* NewForm(const std::string& main, const std::string& sub) {
    TFruktUtPrisRecord r;
    utPris_.InitRecord(&r);
    r.Hovedgruppe.set(main);
    r.Undergruppe.set(sub);
    auto* form = dynamic_cast<TFruktUtPrisEdit*>(utPris_.OpenEditForm(nullptr, nullptr, 0, 0, &r, ""));
    EXPECT_NE(form, nullptr);
    Settle();
    return form;
  }
  TFruktUtPrisEdit* EditForm(std::int32_t fp) {
    auto* form = dynamic_cast<TFruktUtPrisEdit*>(utPris_.OpenEditFormByFp(nullptr, fp, 0, 0, ""));
    EXPECT_NE(form, nullptr);
    if (form) form->ShowForm();
    Settle();
    return form;
  }
  // The two day numbers become the period of the overview, which decides the prices it lists.
  TFruktUtPrisOversikt* Overview(std::int32_t from, std::int32_t to) {
    auto* form = new TFruktUtPrisOversikt(nullptr, &utPris_, from, to);
    form->show();
    Settle();
    return form;
  }
  // A set makes the comparison independent of the order of the grid lines.
  static std::set<std::int32_t> Fps(TView* view) {
    std::set<std::int32_t> out;
    for (std::int32_t i = 0; i < view->LineCount(); ++i) out.insert(view->LineFp(i));
    return out;
  }
};

// A blank sales organisation applies to all of them, and an end date of 0 leaves the price open.
// The cases show the order of choice: a matching sub group wins even over a price that started
// later, and among the rest the latest start wins.
TEST_F(FruktUtPris, PriceOfADayPrefersTheSubGroupThenTheLatestStart) {
  const std::int32_t general = AddPrice("", "EPLE", "", Day(1, 1, 2026), 0, 5.0);
  const std::int32_t gh = AddPrice("GH", "EPLE", "", Day(1, 3, 2026), 0, 6.0);
  const std::int32_t aroma = AddPrice("", "EPLE", "AROMA", Day(1, 1, 2026), Day(31, 12, 2026), 7.125);
  // The price of another main group has the right organisation and dates, so a search that
  // overlooked the main group could come back with 9.0.
  AddPrice("GH", "PERE", "", Day(1, 1, 2026), 0, 9.0);

  struct Case {
    std::int32_t day;
    const char* org;
    const char* sub;
    std::int32_t fp;
    double price;
  };
  // In February the March price has not begun, so 5.0 applies; in April it gives 6.0 for GH, while
  // another organisation still gets 5.0. AROMA gets 7.125 until its price ends on 31 December
  // 2026, and the day after the search falls back to 6.0.
  for (const Case c : {Case{Day(1, 2, 2026), "GH", "", general, 5.0},
                       Case{Day(1, 4, 2026), "GH", "", gh, 6.0},
                       Case{Day(1, 4, 2026), "BAMA", "", general, 5.0},
                       Case{Day(1, 4, 2026), "GH", "AROMA", aroma, 7.125},
                       Case{Day(1, 1, 2027), "GH", "AROMA", gh, 6.0}}) {
    // Starting from -1 shows whether the search really filled in both results.
    std::int32_t fp = -1;
    double price = -1;
    ASSERT_TRUE(utPris_.FindPrice(c.day, c.org, "EPLE", c.sub, fp, price)) << c.org << c.sub;
    EXPECT_EQ(fp, c.fp) << DateText(true, true, c.day) << " " << c.org << " " << c.sub;
    EXPECT_DOUBLE_EQ(price, c.price);
  }
  // None: not found; before any price starts: not found.
  std::int32_t fp = -1;
  double price = -1;
  EXPECT_FALSE(utPris_.FindPrice(Day(1, 4, 2026), "GH", "MORELL", "", fp, price));
  EXPECT_FALSE(utPris_.FindPrice(Day(1, 12, 2025), "", "EPLE", "", fp, price));
}

TEST_F(FruktUtPris, PriceOutsideZeroToFiveThousandIsAsked) {
  struct Case {
    const char* typed;
    bool asked;
    double stored;
  };
  // Both limits belong to the accepted range: 0 and 5000 pass without a question, while one
  // hundredth beyond either of them brings it up.
  for (const Case c : {Case{"5000", false, 5000}, Case{"5000,01", true, 5000.01},
                       Case{"-0,01", true, -0.01}, Case{"0", false, 0}}) {
    ui_.Messages.clear();
    TFruktUtPrisEdit* form = NewForm("EPLE", "");
    ASSERT_NE(form, nullptr);
    form->EPris->SetStr(c.typed);
    if (c.asked) {
      // "Yes" (correct it) keeps the form open without saving.
      ui_.Answers.push_back(mrYes);
      QTest::mouseClick(form->OKBtn, Qt::LeftButton);
      Settle();
      ASSERT_EQ(ui_.Messages.size(), 1u) << c.typed;
      // The question repeats the price as it was typed, with its decimal comma.
      EXPECT_EQ(ui_.Messages[0].text, std::string("Pris er ") + c.typed + " vil du retta");
      EXPECT_FALSE(form->Closed());
      std::int32_t none = 0;
      double nonePrice = 0;
      EXPECT_FALSE(utPris_.FindPrice(TodayDayNumber(), "", "EPLE", "",
                                     none, nonePrice))
          << c.typed;
      // "No" means the price is right as it stands, so the second click saves it. The question
      // therefore appears twice in the asked cases, once for each click.
      ui_.Answers.push_back(mrNo);
    }
    QTest::mouseClick(form->OKBtn, Qt::LeftButton);
    Settle();
    EXPECT_EQ(ui_.Messages.size(), c.asked ? 2u : 0u) << c.typed;
    std::int32_t fp = 0;
    double price = 0;
    ASSERT_TRUE(utPris_.FindPrice(TodayDayNumber(), "", "EPLE", "", fp, price))
        << c.typed;
    EXPECT_DOUBLE_EQ(Price(fp).Grunnpris, c.stored);
    // The price is removed before the next round. Otherwise the check that nothing was saved would
    // find the price of the case before.
    utPris_.DeleteRecord(fp, 0, 0, 1, "");
  }
}

// The end date belongs to prices with a sub group. Taking the sub group away empties the date and
// closes the field, and the saved record then has 0 as its end.
TEST_F(FruktUtPris, ValidToFollowsTheSubGroup) {
  AddCode("F1", "EPLE");
  AddCode("F2", "AROMA", "EPLE");
  TFruktUtPrisEdit* form = NewForm("EPLE", "AROMA");
  ASSERT_NE(form, nullptr);
  // A new price is valid from today, and a sub group's price to year end.
  EXPECT_EQ(form->DDate->GetDayNumber(), TodayDayNumber());
  EXPECT_EQ(form->DEnd->GetDayNumber(), PriceDec31(PriceCurrentYear()));
  EXPECT_TRUE(form->DEnd->isEnabled() && !form->DEnd->isReadOnly());
  form->FKUnderGruppe->SetItem("");
  Settle();
  EXPECT_EQ(form->DEnd->GetDayNumber(), 0);
  // Either way of closing the field is accepted, disabled or read-only.
  EXPECT_TRUE(!form->DEnd->isEnabled() || form->DEnd->isReadOnly());
  form->EPris->SetStr("4");
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  std::int32_t fp = 0;
  double price = 0;
  ASSERT_TRUE(utPris_.FindPrice(TodayDayNumber(), "", "EPLE", "", fp, price));
  EXPECT_EQ(Price(fp).DatoTil, 0);
  EXPECT_EQ(Price(fp).Undergruppe.get(), "");
}

TEST_F(FruktUtPris, OverviewFiltersAndEditsPricesInTheGrid) {
  const std::int32_t a = AddPrice("GH", "EPLE", "", Day(1, 3, 2026), 0, 5.0);
  const std::int32_t b = AddPrice("BAMA", "EPLE", "AROMA", Day(1, 3, 2026), Day(30, 4, 2026), 6.0);
  const std::int32_t c = AddPrice("GH", "PERE", "", Day(1, 3, 2026), 0, 7.0);
  const std::int32_t late = AddPrice("GH", "EPLE", "", Day(1, 9, 2026), 0, 8.0);
  auto* form = Overview(Day(1, 1, 2026), Day(31, 5, 2026));
  // The price that starts on 1 September lies after the period and is missing. The one that ends
  // on 30 April is listed, since part of its time falls inside.
  EXPECT_EQ(Fps(form->View), (std::set<std::int32_t>{a, b, c}));
  AddCode("F1", "EPLE");
  form->FKHovedGruppe->SetItem("EPLE");
  Settle();
  // The main group takes out the PERE price, and the sales organisation below then takes out b,
  // which leaves a.
  EXPECT_EQ(Fps(form->View), (std::set<std::int32_t>{a, b}));
  AddCode("SS", "GH");
  form->FKSalgOrg->SetItem("GH");
  Settle();
  EXPECT_EQ(Fps(form->View), (std::set<std::int32_t>{a}));
  form->DTil->SetDayNumber(Day(31, 12, 2026));
  // With the period extended to the end of the year the September price comes in, while the two
  // other filters still hold.
  form->RefreshList();
  EXPECT_EQ(Fps(form->View), (std::set<std::int32_t>{a, late}));
  // A new price here gets the overview's sales organisation and groups.
  TFruktUtPrisRecord n;
  // The new record is filled from the overview's filter text, so the filters set above must still
  // be in force here.
  utPris_.InitNewRecord(form->FilterText(), &n, form->View);
  EXPECT_EQ(n.SalgsOrg.get(), "GH");
  EXPECT_EQ(n.Hovedgruppe.get(), "EPLE");

  // The grid: base price column and addition 3 (column 7 + 3).
  std::int32_t line = -1;
  ASSERT_TRUE(form->View->FindFp(a, line));
  EXPECT_NE(form->View->ColumnTitle(TFruktUtPrisOversikt::BasePriceColumn).find("Base price"),
            std::string::npos)
      << form->View->Lines().GetHeader();
  EXPECT_TRUE(form->StoreCell(line, TFruktUtPrisOversikt::BasePriceColumn, "12,5"));
  // Addition n stands n columns after BasePriceColumn + 1. An emptied cell is stored as zero, as
  // the check below shows.
  EXPECT_TRUE(form->StoreCell(line, TFruktUtPrisOversikt::BasePriceColumn + 1 + 3, ""));
  EXPECT_FALSE(form->StoreCell(line, 2, "1"));  // not a price column
  const TFruktUtPrisRecord stored = Price(a);
  EXPECT_DOUBLE_EQ(stored.Grunnpris, 12.5);
  double add3 = -1;
  // The additions lie one after another as doubles, so the third starts two doubles, or 16 bytes,
  // into the field.
  std::memcpy(&add3, reinterpret_cast<const char*>(&stored.Tillegg) + 2 * sizeof add3, sizeof add3);
  EXPECT_DOUBLE_EQ(add3, 0.0);
  // Storing a cell must not leave the record locked.
  EXPECT_FALSE(TdbView::IsLockedByMe(&stored));
}

TEST_F(FruktUtPris, CopyWithOnlyPriceTickedChangesOnlyPriceAndIdentity) {
  // The sources differ in organisation, groups, dates and price, so each copy can be traced back
  // to one of them.
  const std::vector<std::int32_t> sources = {
      AddPrice("GH", "EPLE", "AROMA", Day(1, 3, 2026), Day(30, 6, 2026), 5.0),
      AddPrice("GH", "EPLE", "GRAVST", Day(2, 3, 2026), 0, 6.0),
      AddPrice("", "PERE", "", Day(3, 3, 2026), 0, 7.0)};
  auto* form = Overview(Day(1, 1, 2026), Day(31, 12, 2026));
  form->View->SelectAll();
  std::string caption;
  testsupport::WhenModal<TFruktUtPrisKopier>([&](TFruktUtPrisKopier* dlg) {
    caption = dlg->Caption();
    // With the main group unticked, the new price is the one thing the dialog changes in the
    // copies.
    dlg->CHovedGruppe->setChecked(false);
    dlg->EPris->SetStr("9,75");
    dlg->BtnOK->click();
  });
  ASSERT_EQ(form->CopyPrices(), 3);
  EXPECT_EQ(caption, "3 prices");
  // Three sources and three copies make six lines. Afterwards the copies are the selected lines,
  // and the loop below collects them from the selection.
  EXPECT_EQ(form->View->LineCount(), 6);
  EXPECT_EQ(form->View->SelectedCount(), 3);
  std::int32_t line = -1, fp = 0;
  std::set<std::int32_t> copies;
  while (form->View->NextSelectedFp(line, fp)) copies.insert(fp);
  for (std::int32_t s : sources) EXPECT_EQ(copies.count(s), 0u);
  for (std::int32_t copy : copies) {
    TFruktUtPrisRecord r = Price(copy);
    EXPECT_DOUBLE_EQ(r.Grunnpris, 9.75);
    // The source: the one whose fields after the header are the same but the price.
    bool matched = false;
    for (std::int32_t s : sources) {
      TFruktUtPrisRecord src = Price(s);
      // The price is made equal first, so the byte comparison fails on a difference in another
      // field. The header is left out because it holds the identity of the record, which must
      // differ.
      src.Grunnpris = r.Grunnpris;
      if (std::memcmp(reinterpret_cast<const char*>(&src) + RecordHeaderSize,
                      reinterpret_cast<const char*>(&r) + RecordHeaderSize,
                      sizeof r - RecordHeaderSize) == 0)
        matched = true;
    }
    EXPECT_TRUE(matched) << copy;
  }
}

TEST_F(FruktUtPris, EndDateIsSetOnEverySelectedPrice) {
  const std::int32_t a = AddPrice("GH", "EPLE", "AROMA", Day(1, 3, 2026), 0, 5.0);
  const std::int32_t b = AddPrice("GH", "EPLE", "GRAVST", Day(2, 3, 2026), 0, 6.0);
  // This price is not marked and shows that the end date stays off the prices outside the
  // selection.
  const std::int32_t c = AddPrice("GH", "EPLE", "", Day(2, 3, 2026), 0, 6.0);
  auto* form = Overview(Day(1, 1, 2026), Day(31, 12, 2026));
  form->View->UnselectAll();
  std::int32_t la = -1, lb = -1;
  ASSERT_TRUE(form->View->FindFp(a, la) && form->View->FindFp(b, lb));
  form->View->AddToSelection(la);
  form->View->AddToSelection(lb);
  std::int32_t offered = 0;
  testsupport::WhenModal<TAskDate>([&](TAskDate* dlg) {
    // The proposed date is read before it is overwritten, so that it can be checked after the
    // dialog has closed.
    offered = dlg->DDate->GetDayNumber();
    dlg->DDate->SetDayNumber(Day(15, 8, 2026));
    dlg->BtnOK->click();
  });
  // The result counts the prices changed, here the two marked ones.
  EXPECT_EQ(form->SetEndDate(), 2);
  EXPECT_EQ(offered, PriceDec31(PriceCurrentYear()));
  EXPECT_EQ(Price(a).DatoTil, Day(15, 8, 2026));
  EXPECT_EQ(Price(b).DatoTil, Day(15, 8, 2026));
  EXPECT_EQ(Price(c).DatoTil, 0);
  EXPECT_FALSE(TdbView::IsLockedByMe(&*Stored<TFruktUtPrisRecord>(utPris_, a)));
}

// A marked price that another user deleted after the overview was filled
// stays deleted: it is not brought back by being saved with its new date,
// and the user is told that it was skipped.
TEST_F(FruktUtPris, EndDateLeavesAPriceDeletedMeanwhileDeleted) {
  const std::int32_t kept = AddPrice("GH", "EPLE", "AROMA", Day(1, 3, 2026), 0, 5.0);
  const std::int32_t gone = AddPrice("GH", "EPLE", "GRAVST", Day(2, 3, 2026), 0, 6.0);
  auto* form = Overview(Day(1, 1, 2026), Day(31, 12, 2026));
  form->View->UnselectAll();
  std::int32_t lk = -1, lg = -1;
  ASSERT_TRUE(form->View->FindFp(kept, lk) && form->View->FindFp(gone, lg));
  form->View->AddToSelection(lk);
  form->View->AddToSelection(lg);
  // The text of the line is kept so that the test can show that the skipped price's line was left
  // alone.
  const std::string goneLine = form->View->LineText(lg);
  // The deletion goes straight to the table, so the open overview still lists the price as marked.
  ASSERT_TRUE(utPris_.DeleteRecord(gone, 0, 0, 1, ""));
  testsupport::WhenModal<TAskDate>([&](TAskDate* dlg) {
    dlg->DDate->SetDayNumber(Day(15, 8, 2026));
    dlg->BtnOK->click();
  });
  // Emptied right before the call, so that the one message counted below comes from SetEndDate.
  ui_.Messages.clear();
  EXPECT_EQ(form->SetEndDate(), 1);
  EXPECT_EQ(Price(kept).DatoTil, Day(15, 8, 2026));
  // A deleted record can still be read by its number; IsActive tells whether it has come back to
  // life.
  const TFruktUtPrisRecord deleted = Price(gone);
  EXPECT_FALSE(TdbView::IsActive(&deleted)) << "the deleted price was saved again";
  EXPECT_EQ(deleted.DatoTil, 0);
  EXPECT_FALSE(TdbView::IsLockedByMe(&deleted));
  EXPECT_EQ(form->View->LineText(lg), goneLine);
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text,
            LanText("¦1 poster var låst og ble ikke endret¦1 records were locked and not "
                    "changed¦1 postar var låste og vart ikkje endra¦¦"));
}

TEST_F(FruktUtPris, PrintoutShowsGroupsDatesPriceAndNamedAdditions) {
  std::array<std::string, FruktUtPrisTillegg> titles;
  // Index 1 is the second addition and gets a name of its own. Those without a title print under
  // their number counted from one, as "Tillegg 10" does for index 9.
  titles[1] = "Storleik";
  TdBFruktUtPris::SetAdditionTitles(titles);
  const std::int32_t fp = AddPrice("GH", "EPLE", "AROMA", Day(1, 3, 2026), Day(30, 6, 2026), 5.5);
  TFruktUtPrisRecord r = Price(fp);
  std::string file = "FruktUtPris";
  ASSERT_TRUE(utPris_.PrintRecordToPdf(nullptr, "FruktUtPris", file, &r, false));
  // The titles are set on the class and not on one object, so they are emptied again for the tests
  // that follow.
  TdBFruktUtPris::SetAdditionTitles({});
  const std::string text = pdftest::PdfText(file);
  for (const char* part : {"SalesOrg", "GH", "Main Group", "EPLE", "Sub Group", "AROMA",
                           "From date", "01.03.2026", "Valid to", "30.06.2026", "Price", "5,50",
                           "Extra", "Økologisk", "0,25", "Storleik", "1,25", "Historisk",
                           "Tillegg 10", "9,25"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
}

}  // namespace
