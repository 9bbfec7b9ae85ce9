// The price-group screens offscreen against a real StandInServer: the edit
// form's rename and sales-organisation checks and its sorting-class list,
// the overview's filters and its combine tool, the replace form, and the
// printout read back from its PDF.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/UiBridge.h"
#include "products/MyPrisGruppe.h"
#include "products/PrisGruppeFields.h"
#include "products/PrisGruppeForms.h"
#include "products/ProductScreens.h"
#include "products/tests/PrisGruppeFixture.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Pickers.h"
#include "ui/forms/SmallDialogs.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// Tests drive the real widgets and then check two places: what the form told the user, collected
// in ui_.Messages, and what the server holds, read with Group, Delivery or Sorting, which go past
// the cache. A question that a form asks is answered from ui_.Answers, so the answer has to be
// queued before the click that raises it. Both openers return null after a failed cast, which is
// why callers assert the pointer before using it.
class PrisGruppeForms : public pristest::PrisGruppeFixture {
 protected:
  TPrisGruppeEdit* EditForm(std::int32_t fp) {
    auto* form = dynamic_cast<TPrisGruppeEdit*>(prisGruppe_.OpenEditFormByFp(nullptr, fp, 0, 0, ""));
    EXPECT_NE(form, nullptr);
    if (form) form->ShowForm();
    Settle();
    return form;
  }
  // Starts a new group from a template record in which only the main group is filled in after
  // InitRecord. Unlike EditForm it does not call ShowForm, so a test that needs it must call it
  // itself.
  TPrisGruppeEdit* NewForm(const std::string& main) {
    TPrisGruppeRecord r;
    prisGruppe_.InitRecord(&r);
    r.Hovedgruppe.set(main);
    auto* form = dynamic_cast<TPrisGruppeEdit*>(prisGruppe_.OpenEditForm(nullptr, nullptr, 0, 0, &r, ""));
    EXPECT_NE(form, nullptr);
    Settle();
    return form;
  }
  // Goes through the OK button so that the form's own checks and questions run as they do for a
  // user. A refused save leaves the form open, and the same form can then be corrected and saved
  // again.
  void Save(TPrisGruppeEdit* form) {
    QTest::mouseClick(form->OKBtn, Qt::LeftButton);
    Settle();
  }
  // Matches a part of any message collected so far, not just the last one. A test that repeats a
  // step must clear ui_.Messages first, or an earlier message would satisfy the check.
  bool Told(const std::string& part) {
    for (const auto& m : ui_.Messages)
      if (m.text.find(part) != std::string::npos) return true;
    return false;
  }
};

// Opens the lookup's list and clicks the entry of the price group Fp, as
// the user picks it.
void PickWithMouse(TDBLookup* Lookup, std::int32_t Fp) {
  Lookup->showPopup();  // the list is fetched when it opens
  QApplication::processEvents();
  // Stays -1 until the entry is found, and the loop condition stops at the first match, so -1
  // afterwards means that the group is not in the list.
  int row = -1;
  for (int i = 0; i < Lookup->count() && row < 0; ++i)
    if (Lookup->itemData(i).toInt() == Fp) row = i;
  // A failed assertion here returns from this helper only. The calling test goes on and has to
  // notice the missing choice by its own checks.
  ASSERT_GE(row, 0) << "price group " << Fp << " is offered";
  QAbstractItemView* list = Lookup->view();
  // visualRect gives viewport coordinates, so the click below must be sent to the viewport and not
  // to the view itself.
  const QRect entry = list->visualRect(list->model()->index(row, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
  QApplication::processEvents();
}

TEST_F(PrisGruppeForms, TheNoteMemoTakesTyping) {
  TPrisGruppeEdit* form = NewForm("EPLE");
  ASSERT_NE(form, nullptr);
  form->ShowForm();
  Settle();
  // Comparing with an empty list, rather than checking a count, makes a failure print the entries
  // that were returned.
  EXPECT_EQ(testsupport::MemosNotTakingTyping(form), std::vector<std::string>{});
}

TEST_F(PrisGruppeForms, StoredNameIsReadOnlyBelowLevelNine) {
  const std::int32_t fp = AddGroup("EPLE", "Klasse 1", 1);
  // The level is set before the form is opened, and the form is opened anew after the level
  // changes. The test therefore says nothing about a form that is already open when the level
  // changes.
  CurrentUser.Level = 8;
  TPrisGruppeEdit* form = EditForm(fp);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->EName->isReadOnly());
  EXPECT_FALSE(form->FKHovedGruppe->isEnabled());  // a stored group keeps its main group
  delete form;
  CurrentUser.Level = 9;
  form = EditForm(fp);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->EName->isReadOnly());
}

TEST_F(PrisGruppeForms, RenameIsAskedAndNoKeepsTheStoredName) {
  const std::int32_t fp = AddGroup("EPLE", "Klasse 1", 1);
  CurrentUser.Level = 9;
  TPrisGruppeEdit* form = EditForm(fp);
  ASSERT_NE(form, nullptr);
  form->EName->SetStr(" ,Klasse 1 ny  ");
  // The question comes up inside the click on OK, so the answer must already be waiting when Save
  // is called.
  ui_.Answers.push_back(mrNo);
  Save(form);
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_NE(ui_.Messages[0].text.find("Klasse 1 ny"), std::string::npos);
  EXPECT_NE(ui_.Messages[0].text.find("Change name"), std::string::npos);
  EXPECT_FALSE(form->Closed());
  EXPECT_EQ(Group(fp).Navn.get(), "Klasse 1");

  // The refused form still holds the edited name, so answering yes to a second save is enough and
  // the name is not typed again.
  ui_.Answers.push_back(mrYes);
  Save(form);
  // Leading blanks and commas and trailing blanks do not get stored.
  EXPECT_EQ(Group(fp).Navn.get(), "Klasse 1 ny");
}

TEST_F(PrisGruppeForms, PercentageAboveHalfNeedsItsSalesOrganisation) {
  struct Case {
    const char* pct;
    bool saves;
  };
  // The fixture sets a decimal comma, so the percentages are typed that way. 0,5 ends up stored as
  // 0 and needs no sales organisation, while 0,6 ends up as 1 and is refused until one is given.
  for (const Case c : {Case{"0,5", true}, Case{"0,6", false}}) {
    // Told searches all collected messages, so what one case left behind must not count for the
    // next.
    ui_.Messages.clear();
    TPrisGruppeEdit* form = NewForm("EPLE");
    ASSERT_NE(form, nullptr);
    // The percentage is part of the name, so each case looks up its own group, for example "Gruppe
    // 0,6", and cannot find the one saved by the other case.
    form->EName->SetStr(std::string("Gruppe ") + c.pct);
    form->ESLFKL1Prosent[1]->SetStr(c.pct);
    Save(form);
    EXPECT_EQ(Told("Sales Org missing"), !c.saves) << c.pct;
    TPrisGruppeRecord r;
    EXPECT_EQ(prisGruppe_.FindPriceGroupByName("EPLE", std::string("Gruppe ") + c.pct, &r), c.saves)
        << c.pct;
    // A half percent is stored as none, so the saved group saves again as it is.
    if (c.saves) {
      EXPECT_EQ(r.Slf2.Kl1Prosent, 0);
    }
    if (!c.saves) {
      EXPECT_FALSE(form->Closed());
      // With the sales organisation it saves.
      AddCode("SS", "GH");
      // Index 1 of the form's arrays belongs to Slf2 of the record, so the organisation must go in
      // at the same index as the percentage set above.
      form->FKSLFSalgOrg[1]->SetItem("GH");
      Save(form);
      ASSERT_TRUE(prisGruppe_.FindPriceGroupByName("EPLE", std::string("Gruppe ") + c.pct, &r));
      EXPECT_EQ(r.Slf2.SalgsOrg.get(), "GH");
      EXPECT_EQ(r.Slf2.Kl1Prosent, 1);
    }
  }
}

TEST_F(PrisGruppeForms, SortingClassListHasABlankAndThirteenClasses) {
  TPrisGruppeEdit* form = NewForm("EPLE");
  ASSERT_NE(form, nullptr);
  // The list index is the value stored in Klasse: the blank at 0 stores 0 and the last entry, at
  // 13, stores 13. That makes 14 entries, and inserting one in the middle would change the meaning
  // of classes already stored.
  ASSERT_EQ(form->CSortering->count(), 14);
  EXPECT_EQ(form->CSortering->itemText(0), "");
  EXPECT_EQ(form->CSortering->itemText(1), "Konsum 1 (Kl1)");
  EXPECT_EQ(form->CSortering->itemText(13), "Utkast");
  form->EName->SetStr("Uten klasse");
  form->CSortering->setCurrentIndex(0);
  Save(form);
  TPrisGruppeRecord r;
  ASSERT_TRUE(prisGruppe_.FindPriceGroupByName("EPLE", "Uten klasse", &r));
  EXPECT_EQ(r.Klasse, 0);

  form = EditForm(r.Header.RecNo);
  ASSERT_NE(form, nullptr);
  form->CSortering->setCurrentIndex(13);
  Save(form);
  EXPECT_EQ(Group(r.Header.RecNo).Klasse, 13);
}

TEST_F(PrisGruppeForms, WithoutTheSetupRightTheFormIsReadOnly) {
  const std::int32_t fp = AddGroup("EPLE", "Klasse 1", 1);
  // AfterBind grants this right to every test of the fixture, so it has to be withdrawn here,
  // before the form opens.
  LoginProfile.Access[kPriceGroupSetupRight] = false;
  TPrisGruppeEdit* form = EditForm(fp);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->ReadOnly());
}

TEST_F(PrisGruppeForms, OverviewListsByMainGroupAndKind) {
  AddGroup("EPLE", "Sortert", 1);
  AddGroup("EPLE", "Heime", 4, true);
  AddGroup("EPLE", "Ute av bruk", 1, false, true);
  AddGroup("PERE", "Pere", 1);
  auto* form = new TPrisGruppeOversikt(nullptr, &prisGruppe_, 1002, 1, 1, 0, 0, 0, "");
  form->show();
  Settle();
  // Reads the first column of the lines now shown and sorts it, so the comparisons below do not
  // depend on the order of the overview.
  auto names = [&] {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < form->View->LineCount(); ++i) out.push_back(form->View->Cell(i, 0));
    std::sort(out.begin(), out.end());
    return out;
  };
  // With no main group chosen, groups of both main groups are listed, home packed ones included,
  // but the inactive one is left out.
  EXPECT_EQ(names(), (std::vector<std::string>{"Heime", "Pere", "Sortert"}));
  AddCode("F1", "EPLE");
  form->FKHovedGruppe->SetItem("EPLE");
  Settle();
  EXPECT_EQ(names(), (std::vector<std::string>{"Heime", "Sortert"}));
  form->CPakket->setChecked(false);
  EXPECT_EQ(names(), (std::vector<std::string>{"Sortert"}));
  // The two boxes work independently: home packed groups are still switched off, so "Heime" stays
  // away while the inactive "Ute av bruk" joins "Sortert".
  form->CIkkeIBruk->setChecked(true);
  EXPECT_EQ(names(), (std::vector<std::string>{"Sortert", "Ute av bruk"}));
  // A group added here gets the overview's main group.
  EXPECT_EQ(form->FilterText(), "ASD|EPLE");
  TPrisGruppeRecord r;
  prisGruppe_.InitNewRecord(form->FilterText(), &r, form->View);
  EXPECT_EQ(r.Hovedgruppe.get(), "EPLE");
}

TEST_F(PrisGruppeForms, CombineNeedsTwoMarkedAndKeepsTheOneChosen) {
  const std::int32_t a = AddGroup("EPLE", "A", 1);
  const std::int32_t b = AddGroup("EPLE", "B", 1);
  const std::int32_t c = AddGroup("EPLE", "C", 1);
  // The delivery carries C in its first place and A in its second, and B in neither. Keeping B
  // must therefore change both places, which shows that each of them is searched.
  const std::int32_t d = AddDelivery("EPLE", "", Day(1, 9, 2026), c, "C", a, "A");
  auto* form = new TPrisGruppeOversikt(nullptr, &prisGruppe_, 1002, 1, 1, 0, 0, 0, "");
  form->show();
  Settle();
  ASSERT_EQ(form->View->LineCount(), 3);
  std::int32_t lineA = -1, lineB = -1, lineC = -1;
  ASSERT_TRUE(form->View->FindFp(a, lineA) && form->View->FindFp(b, lineB) &&
              form->View->FindFp(c, lineC));

  form->View->UnselectAll();
  form->View->AddToSelection(lineA);
  EXPECT_EQ(form->CombineMarked(), -1);
  EXPECT_TRUE(Told("at least two"));

  form->View->SelectAll();
  // Each flag starts as the opposite of what is expected, so the checks fail if the dialog never
  // opens and the handler never runs.
  bool okWithNone = true, okWithTwo = true, okWithOne = false;
  // The handler must be in place before CombineMarked is called, because that call does not return
  // until the modal dialog is closed. It may capture the locals by reference, since it runs while
  // this test is still waiting.
  testsupport::WhenModal<TPrisGruppeCombine>([&](TPrisGruppeCombine* dlg) {
    okWithNone = dlg->BtnOK->isEnabled();
    std::int32_t keep = -1;
    dlg->View->FindFp(b, keep);
    // Two lines marked with the mouse: the first clicked, the second
    // added with Ctrl.
    for (std::int32_t line : {0, 1}) {
      // LineTopPixel gives the upper edge of the line. Half a row height is added so that the
      // click lands in the middle of the line and not on its border.
      int y = 0;
      ASSERT_TRUE(dlg->View->LineTopPixel(line, y));
      QTest::mouseClick(dlg->View->RowArea(), Qt::LeftButton,
                        line == 0 ? Qt::NoModifier : Qt::ControlModifier,
                        QPoint(30, y + dlg->View->RowHeight / 2));
    }
    okWithTwo = dlg->BtnOK->isEnabled();
    // The two marked lines must be released first, since OK is enabled only with exactly one group
    // marked, the one to keep. Its line was looked up in the dialog's own view, as line numbers of
    // the overview need not match.
    dlg->View->UnselectAll();
    dlg->View->SelectAndClick(keep);
    okWithOne = dlg->BtnOK->isEnabled();
    dlg->BtnOK->click();
  });
  // Three groups were marked and one is kept, which leaves two merged away. The delivery also had
  // two places changed, so this count alone does not tell which of the two is returned.
  EXPECT_EQ(form->CombineMarked(), 2);
  EXPECT_FALSE(okWithNone);
  EXPECT_FALSE(okWithTwo);
  EXPECT_TRUE(okWithOne);
  auto del = Delivery(d);
  EXPECT_EQ(del->PrisGruppe[0].PrisGruppeFp, b);
  EXPECT_EQ(del->PrisGruppe[1].PrisGruppeFp, b);
  Settle();
  ASSERT_EQ(form->View->LineCount(), 1);
  EXPECT_EQ(form->View->LineFp(0), b);
}

TEST_F(PrisGruppeForms, ReplaceFormChecksAndReportsItsCounts) {
  const std::int32_t oldFp = AddGroup("EPLE", "Gammel", 1);
  const std::int32_t newFp = AddGroup("EPLE", "Ny", 2);
  // Counting from the first day of the current year keeps the delivery in that year whenever the
  // test runs; 40 days on is 10 February.
  const std::int32_t d = AddDelivery("EPLE", "", PriceJan1(PriceCurrentYear()) + 40, oldFp, "Gammel");
  TPrisGruppeRecord old = Group(oldFp);
  auto* form = new TPrisGruppeChange(nullptr, old, "", false);
  form->show();
  Settle();
  EXPECT_FALSE(form->BtnSearch->isEnabled());
  EXPECT_EQ(form->EHovedGruppe->GetStr(), "EPLE");
  form->SetNewLevering(newFp, "Ny");
  EXPECT_TRUE(form->BtnSearch->isEnabled());

  // An empty main group stops the search before anything is replaced. The form stays usable, so
  // the same search succeeds once the main group is back.
  form->EHovedGruppe->SetStr("");
  EXPECT_FALSE(form->SearchAndReplace());
  EXPECT_TRUE(Told("Main group missing"));
  form->EHovedGruppe->SetStr("EPLE");
  ASSERT_TRUE(form->SearchAndReplace());
  EXPECT_EQ(form->LLeveringCount->text().toStdString(), "1 found");
  EXPECT_EQ(Delivery(d)->PrisGruppe[0].PrisGruppeFp, newFp);
  delete form;

  // By name: the name is required.
  auto* byName = new TPrisGruppeChangeByName(nullptr, Group(newFp), "EPLE");
  // The groups change roles here: the form is opened for "Ny" and gets "Gammel" as the new group.
  // A new group is thus chosen, and the blank name is what stops the search.
  byName->SetNewSortering(oldFp, "Gammel");
  byName->EName->SetStr(" ");
  EXPECT_FALSE(byName->SearchAndReplace());
  EXPECT_TRUE(Told("Price group name missing"));
  delete byName;
}

// "Bytt prisgruppe" from the overview's current line, as the user opens it:
// the replace form that opens.
TPrisGruppeChange* OpenReplaceForm(TPrisGruppeOversikt* Overview, std::int32_t OldFp, bool ByName) {
  testsupport::ClickLine(*Overview->View, OldFp);
  QTest::mouseClick(ByName ? Overview->BtnChangeByName : Overview->BtnChange, Qt::LeftButton);
  Settle();
  // Looks among all open replace forms, so a form left open by an earlier step would make the
  // count differ from one and fail the check.
  const auto open = testsupport::OpenWindows<TPrisGruppeChange>();
  EXPECT_EQ(open.size(), 1u);
  return open.empty() ? nullptr : open.front();
}

// Picks the group Fp in the pick list that Button opens.
void PickNewGroup(TMyBitBtn* Button, std::int32_t Fp) {
  // Must be set up before the button is clicked, since the click is held up by the modal pick list
  // until the handler has chosen a line and closed it.
  testsupport::WhenModal<TdbSelectForm>([Fp](TdbSelectForm* dlg) {
    dlg->SelectFp(Fp);
    dlg->BtnSelect->click();
  });
  QTest::mouseClick(Button, Qt::LeftButton);
  Settle();
}

TEST_F(PrisGruppeForms, ReplacingOnDeliveriesLeavesASettledOneAndSaysHowManyWereLeft) {
  AddCode("F1", "EPLE");
  const std::int32_t oldFp = AddGroup("EPLE", "Gammel", 4, true);
  const std::int32_t newFp = AddGroup("EPLE", "Ny", 4, true);
  const std::int32_t day = PriceJan1(PriceCurrentYear()) + 40;
  const std::int32_t open = AddDelivery("EPLE", "", day, oldFp, "Gammel");
  const std::int32_t settled = AddSettledDelivery("EPLE", "", day, oldFp, "Gammel");
  auto* overview = new TPrisGruppeOversikt(nullptr, &prisGruppe_, 1002, 1, 1, 0, 0, 0, "");
  overview->show();
  Settle();
  TPrisGruppeChange* form = OpenReplaceForm(overview, oldFp, false);
  ASSERT_NE(form, nullptr);
  PickNewGroup(form->BtnLevering, newFp);
  ASSERT_EQ(form->NewLeveringFp, newFp);
  QTest::mouseClick(form->BtnSearch, Qt::LeftButton);
  Settle();

  // Only the delivery that was changed is counted. The settled one matches the old group too, but
  // it shows up in the message and not in this count.
  EXPECT_EQ(form->LLeveringCount->text().toStdString(), "1 found");
  EXPECT_EQ(Delivery(open)->PrisGruppe[0].PrisGruppeFp, newFp);
  EXPECT_EQ(Delivery(open)->PrisGruppe[0].Navn.get(), "Ny");
  EXPECT_EQ(Delivery(settled)->PrisGruppe[0].PrisGruppeFp, oldFp);
  EXPECT_EQ(Delivery(settled)->PrisGruppe[0].Navn.get(), "Gammel");
  EXPECT_EQ(LastMessage(), "Settled deliveries left unchanged: 1");

  // The maintenance user may change a settled delivery: the same search
  // changes it too, and nothing is left.
  AdminIsMaintenanceUser();
  // The open delivery already carries "Ny" and no longer matches, so the one found by the second
  // search can only be the settled one. The number of messages is kept to show that no new notice
  // about settled deliveries follows.
  const std::size_t told = ui_.Messages.size();
  QTest::mouseClick(form->BtnSearch, Qt::LeftButton);
  Settle();
  EXPECT_EQ(form->LLeveringCount->text().toStdString(), "1 found");
  EXPECT_EQ(Delivery(settled)->PrisGruppe[0].PrisGruppeFp, newFp);
  EXPECT_EQ(ui_.Messages.size(), told);
}

TEST_F(PrisGruppeForms, ReplacingByNameOnSortingsLeavesSettledOnesBelowLevelEleven) {
  AddCode("F1", "EPLE");
  const std::int32_t oldFp = AddGroup("EPLE", "Gammel", 1);
  const std::int32_t newFp = AddGroup("EPLE", "Ny", 2);
  // One search can give the two tables different new groups: sortings get "Ny" and deliveries
  // would get this home packed one.
  const std::int32_t newHome = AddGroup("EPLE", "Ny heime", 4, true);
  const std::int32_t day = PriceJan1(PriceCurrentYear()) + 40;
  const std::int32_t open = AddSorting("EPLE", "", day, oldFp, "Gammel");
  const std::int32_t settled = AddSettledSorting("EPLE", "", day, oldFp, "Gammel");
  const std::int32_t settledDelivery = AddSettledDelivery("EPLE", "", day, oldFp, "Gammel");
  // The session otherwise runs as the administrator, so an ordinary user of level 10 is stored to
  // run the replacement.
  AddUser("kontor", "Kontor-Pw-5", 10);
  ASSERT_TRUE(AsUser("kontor", "Kontor-Pw-5", [&] {
    auto* overview = new TPrisGruppeOversikt(nullptr, &prisGruppe_, 1002, 1, 1, 0, 0, 0, "");
    overview->show();
    Settle();
    TPrisGruppeChange* form = OpenReplaceForm(overview, oldFp, true);
    ASSERT_NE(form, nullptr);
    PickNewGroup(form->BtnSortering, newFp);
    ASSERT_EQ(form->NewSorteringFp, newFp);
    PickNewGroup(form->BtnLevering, newHome);
    ASSERT_EQ(form->NewLeveringFp, newHome);
    QTest::mouseClick(form->BtnSearch, Qt::LeftButton);
    Settle();
    EXPECT_EQ(form->LSorteringCount->text().toStdString(), "1 found");
    // The only delivery is settled, so a chosen new group for deliveries still changes nothing and
    // the count is 0.
    EXPECT_EQ(form->LLeveringCount->text().toStdString(), "0 found");
  }));
  EXPECT_EQ(Sorting(open)->Utgang[0].PrisGruppe, newFp);
  EXPECT_EQ(Sorting(settled)->Utgang[0].PrisGruppe, oldFp);
  EXPECT_EQ(Delivery(settledDelivery)->PrisGruppe[0].PrisGruppeFp, oldFp);
  // Both tables are reported in one message, a line each, with deliveries first.
  EXPECT_EQ(LastMessage(),
            "Settled deliveries left unchanged: 1\nSettled sortings left unchanged: 1");
}

TEST_F(PrisGruppeForms, PrintoutShowsNameMainGroupClassFlagsAndWeight) {
  // The record is printed straight from memory and is not written to the table first.
  TPrisGruppeRecord r;
  prisGruppe_.InitRecord(&r);
  r.Navn.set("Konsum ekstra");
  r.Hovedgruppe.set("MORELL");
  r.Klasse = 5;
  r.Hjemmepakket = 1;
  // 7.25 is exact in binary, so the printed "7,250" shows the three decimals and the decimal comma
  // without any rounding getting in the way.
  r.Gram = 7.25f;
  // Goes in as a plain name and is afterwards handed to PdfText, so the call must leave in it a
  // path to the finished PDF.
  std::string file = "PrisGruppe";
  ASSERT_TRUE(prisGruppe_.PrintRecordToPdf(nullptr, "PrisGruppe", file, &r, false));
  const std::string text = pdftest::PdfText(file);
  for (const char* part : {"Name", "Konsum ekstra", "Type", "MORELL", "Sorting", "Regulert 1 (Kl1)",
                           "Home packed", "Inactive", "Fruit Weight", "7,250"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
}


TEST_F(PrisGruppeForms, TheChooserOfAMainGroupOffersItsHomePackedGroups) {
  AddGroup("EPLE", "Sortert", 1);
  const std::int32_t home = AddGroup("EPLE", "Heime", 4, true);
  AddGroup("PERE", "Heime pere", 4, true);
  std::vector<std::int32_t> offered;
  testsupport::WhenModal<TdbSelectForm>([&](TdbSelectForm* dlg) {
    for (std::int32_t i = 0; i < dlg->View->LineCount(); ++i) offered.push_back(dlg->View->LineFp(i));
    EXPECT_TRUE(dlg->BtnRemove->isVisible());
    dlg->SelectFp(home);
    dlg->BtnSelect->click();
  });
  TPrisGruppeRecord r;
  ASSERT_TRUE(dBPrisGruppe->SelectPriceGroupByMainGroup(nullptr, "EPLE", 0, &r));
  // Of the three groups, "Sortert" is left out because it is not home packed and "Heime pere"
  // because it belongs to another main group.
  EXPECT_EQ(offered, std::vector<std::int32_t>{home});
  EXPECT_EQ(r.Header.RecNo, home);
  EXPECT_EQ(r.Navn.get(), "Heime");

  // Cancel clears the record.
  testsupport::WhenModal<TdbSelectForm>([](TdbSelectForm* dlg) { dlg->CloseBtn->click(); });
  // The record still holds "Heime" from the first choice when this call starts. Cancelling empties
  // it, so a caller must not count on the earlier choice surviving a false result.
  EXPECT_FALSE(dBPrisGruppe->SelectPriceGroupByMainGroup(nullptr, "EPLE", home, &r));
  EXPECT_EQ(r.Header.RecNo, 0);
}

TEST_F(PrisGruppeForms, UpdateToolRunsForThePeriodAskedAndReportsTheCount) {
  const std::int32_t g = AddGroup("EPLE", "Omdøypt", 2);
  const int year = PriceCurrentYear();
  // A delivery keeps its own copy of the group's name beside the record number. This one has the
  // right number but an outdated name, which is what the tool brings up to date.
  const std::int32_t d = AddDelivery("EPLE", "", PriceJan1(year) + 100, g, "Gammalt namn");
  auto* form = new TPrisGruppeOversikt(nullptr, &prisGruppe_, 1002, 1, 1, 0, 0, 0, "");
  form->show();
  Settle();
  std::int32_t line = -1;
  ASSERT_TRUE(form->View->FindFp(g, line));
  form->View->SelectAndClick(line);
  std::int32_t from = 0, to = 0;
  // Notes the period that the dialog proposes and accepts it unchanged.
  testsupport::WhenModal<TAskDateFromTo>([&](TAskDateFromTo* dlg) {
    from = static_cast<std::int32_t>(dlg->FromDate());
    to = static_cast<std::int32_t>(dlg->ToDate());
    dlg->BtnOK->click();
  });
  EXPECT_EQ(form->UpdateCurrent(), 1);
  EXPECT_EQ(to, PriceDec31(year));
  // The proposed start may be this year's or last year's first day. The delivery, 100 days into
  // this year, falls within the period either way.
  EXPECT_TRUE(from == PriceJan1(year) || from == PriceJan1(year - 1));
  EXPECT_TRUE(Told("Oppdatert 1 poster i databasene"));
  EXPECT_EQ(Delivery(d)->PrisGruppe[0].Navn.get(), "Omdøypt");
}

TEST_F(PrisGruppeForms, SwapToolSwapsWhenBothGroupsAreChosen) {
  AddCode("F1", "EPLE");
  const std::int32_t oldFp = AddGroup("EPLE", "Gammel", 1);
  const std::int32_t newFp = AddGroup("EPLE", "Ny", 1);
  const std::int32_t d = AddDelivery("EPLE", "AROMA", TodayDayNumber(), oldFp, "Gammel");
  auto* tool = new TToolSwapPriceGroup(nullptr);
  tool->show();
  Settle();
  EXPECT_EQ(tool->NewFilter(), "S|");
  EXPECT_FALSE(tool->BtnSwap->isEnabled());
  tool->FKHovedGruppe->SetItem("EPLE");
  Settle();
  EXPECT_EQ(tool->NewFilter(), "S|EPLE");
  EXPECT_EQ(tool->LookupNew->CStr, "S|EPLE");
  tool->RHjemmepakket->setChecked(true);
  EXPECT_EQ(tool->LookupNew->CStr, "H|EPLE");
  // Both groups of this test are sorted ones, so the lookups must be switched back from home
  // packed before a group is picked.
  tool->RSortert->setChecked(true);
  // The lookups list the groups of the server.
  PickWithMouse(tool->LookupOld, oldFp);
  PickWithMouse(tool->LookupNew, newFp);
  EXPECT_EQ(tool->LookupOld->CurrentFp(), oldFp);
  EXPECT_EQ(tool->LookupOld->CurrentText(), std::to_string(oldFp) + " - Gammel");
  ASSERT_TRUE(tool->BtnSwap->isEnabled());
  QTest::mouseClick(tool->BtnSwap, Qt::LeftButton);
  EXPECT_EQ(tool->LResult->text().toStdString(), "1 records updated");
  EXPECT_EQ(Delivery(d)->PrisGruppe[0].PrisGruppeFp, newFp);

  // A settled delivery keeps its group, and the user is told.
  const std::int32_t settled = AddSettledDelivery("EPLE", "AROMA", TodayDayNumber(), oldFp, "Gammel");
  QTest::mouseClick(tool->BtnSwap, Qt::LeftButton);
  // The first delivery already carries "Ny" and is not turned back, so the tool replaces in one
  // direction only, old by new. The settled delivery is the only match left, hence 0 updated and 1
  // left unchanged.
  EXPECT_EQ(tool->LResult->text().toStdString(), "0 records updated");
  EXPECT_EQ(Delivery(settled)->PrisGruppe[0].PrisGruppeFp, oldFp);
  EXPECT_EQ(LastMessage(), "Settled deliveries and sortings left unchanged: 1");
}

}  // namespace
