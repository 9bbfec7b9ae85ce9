// The item search and the two item imports as the user drives them: real
// widgets offscreen against a real stand-in.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/UiBridge.h"
#include "products/ProductScreens.h"
#include "products/VareEdit.h"
#include "products/VareImport.h"
#include "products/VareSearch.h"
#include "products/tests/VareFixture.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/OverviewEdits.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace varetest {
namespace {

using testsupport::DialogText;
using testsupport::Settle;
using testsupport::WhenModal;

// Stores four items with different sales organisations, main groups and flags, and keeps their
// record numbers. The tests compare what a search lists with these numbers, while the import tests
// add their own items beside them.
class VareScreens : public VareFixture {
 protected:
  void SetUp() override {
    VareFixture::SetUp();
    // A failed ASSERT in the base SetUp ends just that function. Without this check the items
    // below would be stored through a table that was never made ready.
    if (HasFatalFailure()) return;
    aroma_ = Item("E-1", "Eple Aroma", "BAMA", "FRUKT");
    clara_ = Item("P-1", "Pære Clara", "BAMA", "FRUKT");
    kartong_ = Item("K-1", "Kartong", "GARTNER", "EMBALLASJE");
    TVareRecord r = NewItem("E-0", "Eple utgått");
    // It shares its sales organisation with the two fruit items, so a search in that organisation
    // leaves it out because of the Deaktivert flag alone.
    r.SalgsOrg.set("BAMA");
    r.Deaktivert = 1;
    gone_ = Store(r);
  }

  std::int32_t Item(const std::string& nr, const std::string& name, const std::string& org,
                    const std::string& group) {
    TVareRecord r = NewItem(nr, name);
    r.SalgsOrg.set(org);
    r.HovedGruppe.set(group);
    return Store(r);
  }

  // Gives the record numbers in the order the view shows them, so a test can check the order too,
  // or pass the result through Sorted when it does not matter.
  static std::vector<std::int32_t> Listed(const TView& view) {
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < view.LineCount(); ++i) out.push_back(view.LineFp(i));
    return out;
  }

  static std::vector<std::int32_t> Sorted(std::vector<std::int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
  }

  // Fills one column from the clipboard, with one line of text per row. Columns pasted one after
  // another line up by line number, so an empty line has to stay in the text to hold its row's
  // place.
  static void Paste(TCalcImport& form, int col, const std::string& text) {
    QApplication::clipboard()->setText(QString::fromStdString(text));
    form.PasteColumn(col);
  }

  // Takes the row first, while the grid's GetCell takes the column first. Row 1 is the first row
  // of data, and a cell that gives no text comes back as an empty string.
  static std::string Cell(const TCalcImport& form, int row, int col) {
    std::string text;
    form.Grid->GetCell(col, row, text);
    return text;
  }

  std::int32_t aroma_ = 0, clara_ = 0, kartong_ = 0, gone_ = 0;
};

// ---------------------------------------------------------------------------
// The item search

TEST_F(VareScreens, SearchListsTheSalesOrganisationsItemsAndFindsByText) {
  TVareSearch search(nullptr, &vare_, "BAMA||", 0);
  EXPECT_EQ(Sorted(Listed(*search.View)), Sorted({aroma_, clara_}))
      << "the sales organisation's items, deactivated ones left out";
  EXPECT_EQ(search.windowTitle().toStdString(), "Search after items in BAMA");
  // The window is not shown yet, so isVisible() would be false for every button in it. isVisibleTo
  // asks whether the button would appear once the window does, which makes this a real check.
  EXPECT_FALSE(search.BtnRemove->isVisibleTo(&search)) << "no pre-selected item: no \"Fjern valg\"";

  search.show();
  search.activateWindow();
  // Qt gives a widget keyboard focus only in an active window, so hasFocus() below would fail if
  // the test did not wait here.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&search));
  search.EText->setFocus();
  Settle();
  ASSERT_TRUE(search.EText->hasFocus()) << "the search box has the focus";
  QTest::keyClicks(search.EText, "Clara");
  Settle();
  EXPECT_EQ(search.View->LineFp(0), clara_) << "the matching line comes to the top";

  // Another main group from the filter narrows the list again.
  search.ESalgsOrg->SetItem("");
  // The carton belongs to another sales organisation, so that filter is emptied first. Main group
  // alone then picks it out, and RefreshList is called to fetch the list with both changes in
  // place.
  search.EHovedGruppe->SetItem("EMBALLASJE");
  search.RefreshList();
  EXPECT_EQ(Listed(*search.View), std::vector<std::int32_t>{kartong_});
}

TEST_F(VareScreens, SearchChoosesAnItemOrRemovesThePreselectedOne) {
  // Carries the result from one step to the next: 0 means nothing is pre-selected, the choice
  // makes it clara_, that value pre-selects her line in the second search, and removing the choice
  // leaves -1.
  std::int32_t recNo = 0;
  // Execute does not return until the dialog is closed, so the handler that works the dialog has
  // to be in place before the call.
  WhenModal<TVareSearch>([this](TVareSearch* s) {
    std::int32_t line = -1;
    ASSERT_TRUE(s->View->FindFp(clara_, line));
    s->View->SelectAndClick(line);
    EXPECT_TRUE(s->BtnSelect->isEnabled());
    s->BtnSelect->click();
  });
  EXPECT_EQ(TVareSearch::Execute(nullptr, "BAMA||", recNo), mrOk);
  EXPECT_EQ(recNo, clara_);

  // With an item pre-selected, "Fjern valg" is offered and gives no item.
  WhenModal<TVareSearch>([this](TVareSearch* s) {
    EXPECT_EQ(s->View->SelectedCount(), 1);
    EXPECT_EQ(s->View->CurrentFp(), clara_) << "the pre-selected item's line";
    ASSERT_TRUE(s->BtnRemove->isVisible());
    s->BtnRemove->click();
  });
  EXPECT_EQ(TVareSearch::Execute(nullptr, "BAMA||", recNo), TVareSearch::RemoveResult);
  EXPECT_EQ(recNo, -1);

  // Closed without a choice: nothing changes.
  recNo = aroma_;
  WhenModal<TVareSearch>([](TVareSearch* s) { s->close(); });
  EXPECT_EQ(TVareSearch::Execute(nullptr, "", recNo), mrCancel);
  EXPECT_EQ(recNo, aroma_);
}

TEST_F(VareScreens, TheItemSearchOfAMainGroupOffersOnlyItsItems) {
  WhenModal<TVareSearch>([this](TVareSearch* s) {
    EXPECT_EQ(Sorted(Listed(*s->View)), Sorted({aroma_, clara_})) << "main group FRUKT only";
    s->SelectFp(aroma_);
    s->BtnSelect->click();
  });
  EXPECT_EQ(SearchVareOfMainGroup(nullptr, "FRUKT"), aroma_);
  WhenModal<TVareSearch>([](TVareSearch* s) { s->close(); });
  // A cancelled search is told by a number of 0 or less, so callers must test the sign before
  // using the result as a record number.
  EXPECT_LE(SearchVareOfMainGroup(nullptr, "FRUKT"), 0) << "cancelled";
}

// ---------------------------------------------------------------------------
// The item import

TEST_F(VareScreens, ItemImportSavesGoodRowsAndReportsBadOnes) {
  TImportVare form;
  form.show();
  // Three rows are built column by column: row 1 is complete, row 2 gets a price that is no
  // number, and row 3 has NULL and empty cells that must be accepted as blank.
  Paste(form, TImportVare::ColNummer, "N-1\nN-2\nN-3\n");
  Paste(form, TImportVare::ColBeskrivelse, "  Plomme Victoria \nMoreller\nBringebær\n");
  Paste(form, TImportVare::ColEnhet, "Kasse\nKorg\nNULL\n");
  // Three lines: 10,5, then abc, then an empty one for row 3. The empty price is saved as 0,
  // whereas abc makes the whole row fail.
  Paste(form, TImportVare::ColInnpris, "10,5\nabc\n\n");
  Paste(form, TImportVare::ColUtpris, "20\n30\n40\n");
  Paste(form, TImportVare::ColAntPrPalle, "80\n\n60\n");
  Paste(form, TImportVare::ColKgPrEnhet, "2,5\n1\nNULL\n");

  std::string message;
  // Set before the click because the error message is modal: the handler copies its text and
  // closes it, so that the import can run to its end.
  WhenModal<TMessageForm>([&](TMessageForm* d) {
    message = DialogText(d);
    d->close();
  });
  form.BtnGo->click();
  Settle();
  EXPECT_NE(message.find("Row 2"), std::string::npos) << message;
  EXPECT_NE(message.find("Innpris"), std::string::npos) << message;
  // Rows 1 and 3. One bad row does not stop the rows after it.
  EXPECT_EQ(form.Imported(), 2);

  std::int32_t fp = 0, count = 0;
  ASSERT_TRUE(vare_.FindVareByNr("N-1", fp, count));
  TVareRecord r = Stored(fp);
  EXPECT_EQ(r.Navn.get(), "Plomme Victoria") << "cells are trimmed";
  EXPECT_EQ(r.Enhet.get(), "Kasse");
  EXPECT_DOUBLE_EQ(r.PrisInn, 10.5);
  EXPECT_DOUBLE_EQ(r.PrisUt, 20);
  EXPECT_EQ(r.AntPrPalle, 80);
  EXPECT_DOUBLE_EQ(r.KgPrEnhet, 2.5) << "kg per unit keeps its decimals";

  ASSERT_TRUE(vare_.FindVareByNr("N-3", fp, count));
  r = Stored(fp);
  EXPECT_EQ(r.Enhet.get(), "") << "NULL counts as empty";
  EXPECT_DOUBLE_EQ(r.KgPrEnhet, 0);
  EXPECT_DOUBLE_EQ(r.PrisInn, 0);

  EXPECT_FALSE(vare_.FindVareByNr("N-2", fp, count)) << "the bad row is not saved";
  // The row also keeps its place as row 2, so the "Row 2" of the message still leads the user to
  // it.
  EXPECT_EQ(Cell(form, 2, TImportVare::ColNummer), "N-2") << "and stays in the grid";

  ASSERT_NE(form.ResultForm(), nullptr);
  EXPECT_EQ(form.ResultForm()->View->LineCount(), 2) << "the new items are listed";
}

// ---------------------------------------------------------------------------
// The price import

TEST_F(VareScreens, PriceImportSetsPricesByNumberAndReportsEachRow) {
  // The new price out is worked out from the new price in: 100 plus 20 % is 120, and the add-ons 5
  // and 3 make 128. If the markup were also taken on the add-ons, it would be 108 * 1,2 = 129,60.
  TVareRecord r = NewItem("PR-1", "Eple 10 kg");
  r.PrisInn = 80;
  r.PrisUt = 99;
  r.Paaslag = 20;
  r.Tillegg1 = 5;
  r.Tillegg2 = 3;
  const std::int32_t priced = Store(r);
  const std::int32_t dup1 = AddItem("DUP", "Første");
  const std::int32_t dup2 = AddItem("DUP", "Andre");
  const std::int32_t locked = AddItem("LOCK", "Låst vare");

  // Another workstation holds the lock of one item.
  std::unique_ptr<TClientSocket> socket;
  // A second login over its own socket plays the other workstation. The socket is declared first
  // so that it outlives the link using it, and both live until the end of the test, which keeps
  // the lock held during the import.
  std::unique_ptr<TLink> other = LogIn(socket, "admin", AdminPassword);
  ASSERT_NE(other, nullptr);
  TVareRecord lockedCopy;
  // The read with 1 takes the lock on the item, so the import must fail for that row and leave the
  // price as it was.
  ASSERT_TRUE(other->ReadRecord(vare_.TableNo, locked, 1, &lockedCopy, VareRecordSize));

  TImportVarePris form;
  form.show();
  // One row for each outcome: updated, number shared by two items, locked elsewhere, and not
  // found.
  Paste(form, TImportVarePris::ColVareNr, "PR-1\nDUP\nLOCK\nNONE\n");
  Paste(form, TImportVarePris::ColPrisInn, "100\n50\n60\n70\n");

  // The result columns refuse pasted text.
  std::string message;
  WhenModal<TMessageForm>([&](TMessageForm* d) {
    message = DialogText(d);
    d->close();
  });
  // The refusal comes as a modal message, so its handler is set just before. The cell check
  // afterwards shows that the text was dropped and not merely warned about.
  Paste(form, TImportVarePris::ColNyPrisUt, "1\n2\n3\n4\n");
  Settle();
  EXPECT_NE(message.find("This is an result column"), std::string::npos) << message;
  EXPECT_EQ(Cell(form, 1, TImportVarePris::ColNyPrisUt), "") << "nothing pasted";

  form.BtnGo->click();
  Settle();
  EXPECT_EQ(Cell(form, 1, TImportVarePris::ColGmlPrisUt), "99,00");
  EXPECT_EQ(Cell(form, 1, TImportVarePris::ColNyPrisUt), "128,00")
      << "markup on the price in only, then the add-ons";
  EXPECT_EQ(Cell(form, 1, TImportVarePris::ColResultat), "PR-1 Eple 10 kg");
  EXPECT_EQ(Cell(form, 2, TImportVarePris::ColResultat), "2 items similar item no");
  EXPECT_EQ(Cell(form, 3, TImportVarePris::ColResultat), "LOCK is locked, can not be updated");
  EXPECT_EQ(Cell(form, 4, TImportVarePris::ColResultat), "NONE not found");

  // Read back from the table, so the check covers what was saved and not just what the grid shows.
  r = Stored(priced);
  EXPECT_DOUBLE_EQ(r.PrisInn, 100);
  EXPECT_DOUBLE_EQ(r.PrisUt, 128);
  EXPECT_FALSE(vare_.IsLockedByMe(&r)) << "the write ended the lock";
  EXPECT_DOUBLE_EQ(Stored(dup1).PrisInn, 0) << "equal numbers: nothing changes";
  EXPECT_DOUBLE_EQ(Stored(dup2).PrisInn, 0);
  EXPECT_DOUBLE_EQ(Stored(locked).PrisInn, 0);
}

// ---------------------------------------------------------------------------
// Imported items in the item form

class VareImportToForm : public VareScreens {
 protected:
  // The base hook runs first, so the forms are registered on top of a finished setup. BeforeClose
  // undoes this in the opposite order.
  void AfterBind() override {
    VareScreens::AfterBind();
    InstallOverviewForms();
    RegisterProducts();
    LoginProfile.Access[AccessVarelager] = true;
  }
  void BeforeClose() override {
    // Both makers are static on TdBVare. Left set, they would give later tests these forms in
    // place of the ones they expect.
    TdBVare::EditFormMaker().Reset();
    TdBVare::OverviewMaker().Reset();
    VareScreens::BeforeClose();
  }
};

// Rows copied from a spreadsheet and pasted with Ctrl+V into the item
// import become items whose form shows every price as imported; saved from
// the form unchanged, the item stays as it was.
TEST_F(VareImportToForm, PastedRowsBecomeItemsTheFormSavesUnchanged) {
  // Opened by name, as the program does it. The QPointer turns null when the form is deleted,
  // which the last check of the test uses to see that closing really removed it.
  QPointer<TImportVare> form = dynamic_cast<TImportVare*>(OpenScreen("TImportVare", nullptr, {}));
  ASSERT_TRUE(form);
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  QTableWidget* grid = form->Grid;
  const QModelIndex first = grid->model()->index(0, TImportVare::ColNummer);
  // visualRect gives viewport coordinates, so the click goes to the viewport and not to the grid
  // itself. The paste starts at the current cell, hence the wait for it on the next line.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(first).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid->currentIndex() == first; }));
  // Tabs part the cells and CR LF ends the rows. The second row stops after the price out, so its
  // remaining columns stay empty, and the line end after it must not create a third row.
  QApplication::clipboard()->setText(
      "A-1\tEple Aroma\tKasse\t12,50\t24,90\tFRUKT\tKorg\t8\t80\t4\r\n"
      "A-2\tKartong stor\tStk\t1000\t1234,57\r\n");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
  Settle();
  ASSERT_EQ(grid->rowCount(), 2) << "one row each";
  EXPECT_EQ(Cell(*form, 1, TImportVare::ColNummer), "A-1");
  EXPECT_EQ(Cell(*form, 1, TImportVare::ColUtpris), "24,90");
  EXPECT_EQ(Cell(*form, 1, TImportVare::ColKgPrEnhet), "4");
  EXPECT_EQ(Cell(*form, 2, TImportVare::ColInnpris), "1000");

  QTest::mouseClick(form->BtnGo, Qt::LeftButton);
  Settle();
  ASSERT_EQ(form->Imported(), 2);
  ASSERT_NE(form->ResultForm(), nullptr);
  TView& listed = *form->ResultForm()->View;

  struct Case {
    const char* nr;
    double in, out, markup;
    const char* shownOut;
    const char* shownMarkup;
  };
  // The markup follows from the two prices: 24,90 / 12,50 = 1,992 gives 99,2 %, and 1234,57 / 1000
  // gives 23,457 %. Rounded to 23,46 % the second would come back as 1234,60.
  const Case cases[] = {
      {"A-1", 12.5, 24.9, 99.2, "24,9", "99,2"},
      // A markup of 2 decimals would move this price out by 3 øre.
      {"A-2", 1000, 1234.57, 23.457, "1234,57", "23,457"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nr);
    std::int32_t fp = 0, count = 0;
    ASSERT_TRUE(vare_.FindVareByNr(c.nr, fp, count));
    const TVareRecord imported = Stored(fp);
    EXPECT_DOUBLE_EQ(imported.PrisInn, c.in);
    EXPECT_DOUBLE_EQ(imported.PrisUt, c.out);
    EXPECT_DOUBLE_EQ(imported.Paaslag, c.markup);
    // With no discount the campaign price equals the price out, which is why the form must show
    // ERabatt as 0 further down.
    EXPECT_DOUBLE_EQ(imported.KampanjePris, c.out) << "no campaign discount";

    // Opened from the overview of the new items and saved without a change.
    testsupport::DoubleClickLine(listed, fp);
    Settle();
    // Expects a single open item form, so each round has to close its form before the next one
    // opens. The QPointer shows when that has happened.
    QPointer<TVareEdit> edit = testsupport::OnlyOpen<TVareEdit>();
    ASSERT_TRUE(edit);
    // No add-ons were imported, so the sum in is the price in itself.
    EXPECT_EQ(testsupport::FieldText(edit, "EPrisInn"), testsupport::FieldText(edit, "ESumInn"));
    EXPECT_EQ(testsupport::FieldText(edit, "EPrisUt"), c.shownOut);
    EXPECT_EQ(testsupport::FieldText(edit, "EAvanse"), c.shownMarkup);
    EXPECT_EQ(testsupport::FieldText(edit, "ERabatt"), "0");
    EXPECT_EQ(testsupport::FieldText(edit, "EKampanjePris"), c.shownOut);
    QTest::mouseClick(edit->OKBtn, Qt::LeftButton);
    Settle();
    EXPECT_FALSE(edit) << "saved and closed";

    const TVareRecord saved = Stored(fp);
    EXPECT_DOUBLE_EQ(saved.PrisInn, c.in);
    EXPECT_DOUBLE_EQ(saved.PrisUt, c.out);
    EXPECT_DOUBLE_EQ(saved.Paaslag, c.markup);
    EXPECT_DOUBLE_EQ(saved.KampanjePris, c.out);
    // The dates would move if the form worked out a slightly different price on saving, so they
    // catch a change that a rounded display could hide.
    EXPECT_EQ(saved.PrisUtDato, imported.PrisUtDato) << "the price out did not change";
    EXPECT_EQ(saved.PrisInnDato, imported.PrisInnDato);

    // Opened again it shows the same prices.
    testsupport::DoubleClickLine(listed, fp);
    Settle();
    edit = testsupport::OnlyOpen<TVareEdit>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(testsupport::FieldText(edit, "EPrisUt"), c.shownOut);
    EXPECT_EQ(testsupport::FieldText(edit, "EAvanse"), c.shownMarkup);
    EXPECT_EQ(testsupport::FieldText(edit, "ERabatt"), "0");
    // Made before close() so that it sees any question about unsaved changes. Zero questions means
    // that loading the fields did not mark the item as changed.
    testsupport::KeepChangeWatch watch;
    edit->close();
    Settle();
    EXPECT_EQ(watch.Asked(), 0) << "nothing changed";
  }
  // Every row imported: the import closes without a question.
  EXPECT_FALSE(testsupport::OpensModal([&] { form->close(); }));
  Settle();
  EXPECT_FALSE(form);
}

}  // namespace
}  // namespace varetest

namespace varetest {
namespace {

// ---------------------------------------------------------------------------
// The main-order overview

TEST_F(VareScreens, MainOrderButtonOpensTheItemsOfThatMainOrder) {
  // The one item given this main order. Those from SetUp have none, so they must not appear in the
  // list.
  TVareRecord r = NewItem("J-1", "Julepakke");
  r.HovedOrdre.set("JUL");
  const std::int32_t jul = Store(r);
  // Must come before OpenScreen, which finds the window by its registered name.
  RegisterProducts();

  TScreenArgs args;
  args.Table = &vare_;
  args.ViewType = 1002;
  args.ViewNo = 12;
  args.P1 = 1;
  args.P4 = 45000;
  // The code stands before the bar and the caption after it: Code() gives "JUL", while the window
  // title carries "Julekampanje".
  args.Text = "JUL|Julekampanje";
  QWidget* window = OpenScreen("TVareHovedOrdreOversikt", nullptr, args);
  auto* form = dynamic_cast<TVareHovedOrdreOversikt*>(window);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Code(), "JUL");
  EXPECT_EQ(Listed(*form->View), std::vector<std::int32_t>{jul});
  EXPECT_NE(form->windowTitle().toStdString().find("Julekampanje"), std::string::npos)
      << form->windowTitle().toStdString();
}

}  // namespace
}  // namespace varetest
