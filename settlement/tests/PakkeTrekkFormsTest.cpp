// The deduction and addition definitions offscreen against a real
// StandInServer: the edit form's save checks, the overview's activate and
// deactivate over marked lines, its additions mode and its filters.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "settlement/MyPakkeTrekk.h"
#include "settlement/trekk/PakkeTrekkForms.h"
#include "testsupport/AdminSession.h"
#include "testsupport/OverviewEdits.h"
#include "testsupport/ViewLines.h"
#include "ui/forms/LookupCombos.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// The fixture keeps one table object that each form under test and each helper works on, so what a
// form saves can be read back through trekk_. Messages the forms show are collected in
// ui_.Messages, where the tests look for refusals.
class PakkeTrekkForms : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBPakkeTrekk, trekk_);
  }
  void AfterBind() override { RegisterPakkeTrekkScreens(); }

  // The defaults describe a plain, active, sorted deduction. The tests fill this by position, as
  // in {"Heime", false, false, true} for a home-packed one, so a member added in the middle would
  // shift the values of the calls below.
  struct TDef {
    const char* Title;
    bool Addition = false;
    bool Off = false;
    bool HomePacked = false;
    std::uint8_t AppliesTo = 0;
    const char* Main = "";
  };
  // Writes straight to the table and so goes round the edit form's save checks. The returned
  // record number is what the tests use to mark lines and to read the record back, and it is taken
  // from the header after the write.
  std::int32_t AddDefinition(const TDef& d) {
    TPakkeTrekkRecord r;
    trekk_.InitRecord(&r);
    r.Tittel.set(d.Title);
    r.Tillegg = d.Addition ? 1 : 0;
    r.Deaktivert = d.Off ? 1 : 0;
    r.Heimepakka = d.HomePacked ? 1 : 0;
    // Exactly one of the two flags is set, which is why the package filter in
    // KindFiltersNarrowTheList splits these definitions without overlap.
    r.Sortert = d.HomePacked ? 0 : 1;
    r.AppliesTo = d.AppliesTo;
    r.HovedGruppe.set(d.Main);
    r.TrekkLevel = 1;
    // EXPECT and not ASSERT, since a fatal gtest assertion needs a function that returns void.
    EXPECT_TRUE(trekk_.WriteRecord(&r)) << d.Title;
    return r.Header.RecNo;
  }

  // The text picks the mode: "T" lists deductions and "a" additions. The form has no parent, so
  // the test deletes it. Settle runs before the return so that callers can read the lines at once.
  TPakkeTrekkOversikt* Overview(const std::string& text) {
    auto* form = new TPakkeTrekkOversikt(nullptr, &trekk_, PakkeTrekkView::ListType, 1, 1, 0, 0, 0, text);
    form->show();
    Settle();
    return form;
  }
  // Presses a button of the overview's bar as the user does.
  static void Press(QPushButton* Button) {
    // A failed ASSERT here leaves Press but not the test that called it, so the test's next checks
    // still run.
    ASSERT_NE(Button, nullptr);
    ASSERT_TRUE(Button->isVisible() && Button->isEnabled()) << Button->objectName().toStdString();
    QTest::mouseClick(Button, Qt::LeftButton);
    Settle();
  }
  static std::vector<std::string> Titles(TPakkeTrekkOversikt* form) {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < form->View->LineCount(); ++i) out.push_back(form->View->Cell(i, 0));
    // Sorted so that the expected lists do not depend on the order in the view. The comparison is
    // by bytes, which puts "Øko" after the titles that start with A to Z.
    std::sort(out.begin(), out.end());
    return out;
  }

  // A new definition's edit form, opened as the overview of that mode does.
  TPakkeTrekkEdit* NewForm(TPakkeTrekkOversikt* overview, const std::string& title) {
    TPakkeTrekkRecord r;
    // The overview's filter text decides whether the record becomes a deduction or an addition.
    // The title is set afterwards, on the record as initialised.
    trekk_.InitNewRecord(overview->FilterText(), &r, overview->View);
    r.Tittel.set(title);
    auto* form = dynamic_cast<TPakkeTrekkEdit*>(
        trekk_.OpenEditForm(nullptr, overview, 0, 0, &r, ""));
    EXPECT_NE(form, nullptr);
    if (form) form->ShowForm();
    Settle();
    return form;
  }
  // Clicks OK and waits, with a bound, until the form has closed or said
  // why it stays (a loaded machine can take a while to close it).
  void Save(TPakkeTrekkEdit* form) {
    // Counted before the click, so a message left from an earlier step does not end the wait.
    const std::size_t before = ui_.Messages.size();
    const QPointer<TPakkeTrekkEdit> guard(form);
    form->OKBtn->click();
    // The null test comes first because the form may already have been freed, and Closed() may
    // then not be called. Either a closed form or one new message ends the wait, at the latest
    // after 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!guard || guard->Closed() || ui_.Messages.size() != before, 10000);
    Settle();
  }

  TdBPakkeTrekk trekk_;
};

TEST_F(PakkeTrekkForms, SaveChecksRefuseWhatTheSettlementCannotUse) {
  struct Case {
    // Also used as the title of the definition, so the list at the end shows which cases were
    // stored.
    const char* name;
    int level;
    int type;
    bool sorted;
    bool sortLess;
    bool lessVolume;
    const char* refusal;  // null: saved
  };
  const Case cases[] = {
      {"level 9 per kg", 9, PakkeTrekkPrKg, true, false, false, "can only be a %-fee"},
      {"level 9 per sub-unit", 9, PakkeTrekkPrUnderenhet, true, false, false, "can only be a %-fee"},
      {"level 9 percent", 9, PakkeTrekkProsent, true, false, false, nullptr},
      {"level 2 per kg", 2, PakkeTrekkPrKg, true, false, false, nullptr},
      {"both conditions", 1, PakkeTrekkProsent, true, true, true, "can not select both"},
      {"sorting condition only", 1, PakkeTrekkProsent, true, true, false, nullptr},
      {"neither sorted nor home-packed", 1, PakkeTrekkProsent, false, false, false,
       "You must selecte either sorted"},
  };
  TPakkeTrekkOversikt* overview = Overview("T");
  int saved = 0;
  for (const Case& c : cases) {
    ui_.Messages.clear();
    TPakkeTrekkEdit* form = NewForm(overview, c.name);
    ASSERT_NE(form, nullptr);
    // A saved form closes and frees itself.
    const QPointer<TPakkeTrekkEdit> guard(form);
    form->CSortert->setChecked(c.sorted);
    // The level goes in before the conditions, since choosing a level above 1 clears and locks
    // them.
    form->CTrekkLevel->setCurrentIndex(c.level);
    form->CTrekkType->setCurrentIndex(c.type);
    form->CSortLessThan->setChecked(c.sortLess);
    if (c.sortLess) form->ESortLessThan->SetStr("80");
    form->CLessVolume->setChecked(c.lessVolume);
    if (c.lessVolume) form->ELessVolume->SetStr("5000");
    Save(form);
    if (c.refusal) {
      EXPECT_TRUE(MessageShown(c.refusal)) << c.name << ": " << LastMessage();
      EXPECT_FALSE(form->Closed()) << c.name;
      // A refused form is still open and belongs to the test. In the other branch the form frees
      // itself, so deleting it there would free it twice.
      delete form;
    } else {
      EXPECT_TRUE(ui_.Messages.empty()) << c.name << ": " << LastMessage();
      EXPECT_TRUE(!guard || guard->Closed()) << c.name;
      ++saved;
    }
  }
  // Changing the filter makes the overview ask for its list again, now with the new definitions in
  // it.
  overview->CVisDeaktivert->setChecked(true);
  Settle();
  // Three of the seven cases are stored. The four refused ones must not turn up here, which shows
  // that a refusal also writes nothing.
  EXPECT_EQ(Titles(overview), (std::vector<std::string>{"level 2 per kg", "level 9 percent",
                                                       "sorting condition only"}));
  delete overview;
  EXPECT_EQ(saved, 3);
}

// A definition made from the overview's "+" as a user does: the save is
// refused while neither sorted nor home-packed is ticked and then while the
// title is empty or blank, each time with its message, the focus on the box
// to fill and the form open with what was typed; with a title it is stored
// at rate 0, and a stored definition cannot lose its title either.
TEST_F(PakkeTrekkForms, ADefinitionWithoutTitleIsRefused) {
  TPakkeTrekkOversikt* overview = Overview("T");
  QTest::mouseClick(overview->TBtnAdd, Qt::LeftButton);
  Settle();
  // A QPointer, because the form frees itself after a successful save and the variable is used
  // again for the second opening.
  QPointer<TPakkeTrekkEdit> form = testsupport::OnlyOpen<TPakkeTrekkEdit>();
  ASSERT_TRUE(form);
  // Typed before the first refusal, so that each refusal can be checked for leaving the input
  // alone.
  testsupport::TypeInto(form, "EMVA", "25");
  // Captures by reference and so sees the form as it is at each call. Its ASSERT ends the lambda,
  // not the test.
  auto refused = [&](const char* Message, QWidget* Focus) {
    ui_.Messages.clear();
    QTest::mouseClick(form->OKBtn, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(form) << "the form stays open";
    EXPECT_TRUE(MessageShown(Message)) << LastMessage();
    EXPECT_EQ(form->focusWidget(), Focus);
    EXPECT_EQ(form->EMVA->GetStr(), "25") << "what was typed stays";
    EXPECT_EQ(overview->View->LineCount(), 0) << "nothing stored";
  };
  // Both the kind and the title are missing at this point, and the message about the kind comes
  // first. The title is asked for once the box is ticked.
  refused("You must selecte either sorted", form->CSortert);
  QTest::mouseClick(form->CSortert, Qt::LeftButton);
  ASSERT_TRUE(form->CSortert->isChecked());
  refused("Title missing", form->ETittel);
  // Three blanks count as no title.
  testsupport::TypeInto(form, "ETittel", "   ");
  refused("Title missing", form->ETittel);
  EXPECT_TRUE(form->CSortert->isChecked());

  testsupport::TypeInto(form, "ETittel", "Pakking");
  ui_.Messages.clear();
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(form.isNull() || form->Closed()) << LastMessage();
  ASSERT_EQ(overview->View->LineCount(), 1);
  const std::int32_t fp = overview->View->LineFp(0);
  const auto stored = Stored<TPakkeTrekkRecord>(trekk_, fp);
  EXPECT_EQ(stored.Tittel.get(), "Pakking");
  EXPECT_DOUBLE_EQ(stored.Sats, 0);
  EXPECT_DOUBLE_EQ(stored.MVA, 25);
  EXPECT_EQ(stored.Sortert, 1);

  // Opened again, its title emptied: refused, and the stored one stays.
  testsupport::DoubleClickLine(*overview->View, fp);
  Settle();
  form = testsupport::OnlyOpen<TPakkeTrekkEdit>();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->ETittel->GetStr(), "Pakking");
  testsupport::TypeInto(form, "ETittel", "");
  ui_.Messages.clear();
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  ASSERT_TRUE(form);
  EXPECT_TRUE(MessageShown("Title missing")) << LastMessage();
  // Read from the table and not from the form, whose title box is empty by now.
  EXPECT_EQ(Stored<TPakkeTrekkRecord>(trekk_, fp).Tittel.get(), "Pakking");
  delete form;
  delete overview;
}

TEST_F(PakkeTrekkForms, LevelAboveOneClearsAndLocksTheConditions) {
  TPakkeTrekkOversikt* overview = Overview("T");
  TPakkeTrekkEdit* form = NewForm(overview, "Pakking");
  ASSERT_NE(form, nullptr);
  // A new record's level 0 is shown as level 1, where the conditions are open.
  EXPECT_EQ(form->CTrekkLevel->currentText(), "1");
  EXPECT_TRUE(form->CSortLessThan->isEnabled());
  // Ticked and filled with 75 so that the change to level 2 has something to undo: the tick goes,
  // the box locks and the amount falls back to "0".
  form->CSortLessThan->setChecked(true);
  form->ESortLessThan->SetStr("75");
  form->CTrekkLevel->setCurrentIndex(2);
  EXPECT_FALSE(form->CSortLessThan->isChecked());
  EXPECT_FALSE(form->CSortLessThan->isEnabled());
  EXPECT_FALSE(form->CLessVolume->isEnabled());
  EXPECT_EQ(form->ESortLessThan->GetStr(), "0");
  // A crate deduction is per kg and leaves the classes alone; "Ingen" gives
  // them back.
  form->CTrekkLevel->setCurrentIndex(1);
  form->RLevKasser->click();
  EXPECT_EQ(form->CTrekkType->currentText(), "Pr/Kg");
  EXPECT_FALSE(form->GKlassifisering->isEnabled());
  EXPECT_FALSE(form->CTrekkType->isEnabled());
  // This box works the other way round from the classes and the type: it is open while the crate
  // deduction is chosen and locked without it.
  EXPECT_TRUE(form->COnlyProdusentLevert->isEnabled());
  form->RLevSpesialNone->click();
  EXPECT_TRUE(form->GKlassifisering->isEnabled());
  EXPECT_TRUE(form->CTrekkType->isEnabled());
  EXPECT_FALSE(form->COnlyProdusentLevert->isEnabled());
  delete form;
  delete overview;
}

// The record is written directly with level 0. Changing nothing but the rate and saving must then
// store level 1, as the form showed it.
TEST_F(PakkeTrekkForms, StoredLevelZeroIsShownAndSavedAsLevelOne) {
  TPakkeTrekkRecord r;
  trekk_.InitRecord(&r);
  r.Tittel.set("Gammel");
  r.Sortert = 1;
  r.TrekkLevel = 0;
  ASSERT_TRUE(trekk_.WriteRecord(&r));
  auto* form = dynamic_cast<TPakkeTrekkEdit*>(trekk_.OpenEditFormByFp(nullptr, r.Header.RecNo, 0, 0, ""));
  ASSERT_NE(form, nullptr);
  const QPointer<TPakkeTrekkEdit> guard(form);
  form->ShowForm();
  Settle();
  EXPECT_EQ(form->CTrekkLevel->currentText(), "1");
  // The decimal comma is read as 2.5.
  form->ESats->SetStr("2,5");
  Save(form);
  EXPECT_TRUE(!guard || guard->Closed()) << LastMessage();
  const auto stored = Stored<TPakkeTrekkRecord>(trekk_, r.Header.RecNo);
  EXPECT_EQ(stored.TrekkLevel, 1);
  EXPECT_DOUBLE_EQ(stored.Sats, 2.5);
}

TEST_F(PakkeTrekkForms, ActivateAndDeactivateChangeEveryMarkedLine) {
  const std::int32_t a = AddDefinition({"A"});
  const std::int32_t b = AddDefinition({"B"});
  const std::int32_t c = AddDefinition({"C"});
  TPakkeTrekkOversikt* form = Overview("T");
  ASSERT_EQ(form->View->LineCount(), 3);
  // B is left unmarked to show that the buttons change the marked lines and not the whole list.
  testsupport::MarkLines(*form->View, {a, c});
  Press(form->BtnDeActivate);
  EXPECT_EQ(Stored<TPakkeTrekkRecord>(trekk_, a).Deaktivert, 1);
  EXPECT_EQ(Stored<TPakkeTrekkRecord>(trekk_, b).Deaktivert, 0);
  EXPECT_EQ(Stored<TPakkeTrekkRecord>(trekk_, c).Deaktivert, 1);
  // Switched-off definitions are listed only when asked for.
  form->CVisDeaktivert->click();
  Settle();
  EXPECT_EQ(Titles(form), (std::vector<std::string>{"A", "B", "C"}));
  form->CVisDeaktivert->click();
  Settle();
  EXPECT_EQ(Titles(form), (std::vector<std::string>{"B"}));
  form->CVisDeaktivert->click();
  Settle();
  EXPECT_EQ(Titles(form), (std::vector<std::string>{"A", "B", "C"}));

  // B is already active here, and activating it once more leaves it at 0.
  testsupport::MarkLines(*form->View, {a, b, c});
  Press(form->BtnActivate);
  for (std::int32_t fp : {a, b, c}) EXPECT_EQ(Stored<TPakkeTrekkRecord>(trekk_, fp).Deaktivert, 0) << fp;
  // A definition another workstation holds is left as it is.
  std::unique_ptr<TClientSocket> socket;
  // The socket is declared before the link and is therefore destroyed after it.
  auto other = SecondLink(socket);
  ASSERT_TRUE(other);
  TPakkeTrekkRecord held;
  // This read over the second link is what holds B during the press below.
  ASSERT_TRUE(other->ReadRecord(trekk_.TableNo, b, 1, &held, sizeof held));
  testsupport::MarkLines(*form->View, {a, b});
  Press(form->BtnDeActivate);
  // A is changed although B in the same marking is held, so one held line does not stop the
  // others.
  EXPECT_EQ(Stored<TPakkeTrekkRecord>(trekk_, a).Deaktivert, 1);
  EXPECT_EQ(Stored<TPakkeTrekkRecord>(trekk_, b).Deaktivert, 0);
  delete form;
}

TEST_F(PakkeTrekkForms, LowerCaseAOpensAdditionsWithAdditionsOnly) {
  AddDefinition({"Trekk"});
  AddDefinition({"Tillegg", true});
  AddDefinition({"Tillegg av", true, true});
  TPakkeTrekkOversikt* additions = Overview("a");
  EXPECT_TRUE(additions->AdditionsMode());
  EXPECT_EQ(additions->Caption(), "View added values");
  EXPECT_EQ(Titles(additions), (std::vector<std::string>{"Tillegg"}));
  TPakkeTrekkOversikt* deductions = Overview("T");
  EXPECT_FALSE(deductions->AdditionsMode());
  EXPECT_EQ(Titles(deductions), (std::vector<std::string>{"Trekk"}));

  // Both overviews are open on the same table object, so the mode of a new record has to come from
  // the filter text of each overview.
  for (TPakkeTrekkOversikt* o : {additions, deductions}) {
    TPakkeTrekkRecord r;
    // Filled with 0xff so that a flag InitNewRecord left untouched would show up as neither 0 nor
    // 1.
    std::memset(&r, 0xff, sizeof r);
    trekk_.InitNewRecord(o->FilterText(), &r, o->View);
    EXPECT_EQ(r.Tillegg, o->AdditionsMode() ? 1 : 0);
    for (int k = 0; k < PakkeTrekkClasses; ++k) EXPECT_EQ(r.Klasse[k], 1) << k + 1;
  }

  // An addition's form: its captions, the conditions read-only at 0, and it
  // is stored as an addition.
  TPakkeTrekkEdit* form = NewForm(additions, "Premie");
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->IsAddition());
  EXPECT_EQ(form->Caption(), "Extra payment when paying");
  EXPECT_FALSE(form->CSortLessThan->isEnabled());
  EXPECT_FALSE(form->CLessVolume->isEnabled());
  EXPECT_EQ(form->ELessVolume->GetStr(), "0");
  // Additions go through the same check for sorted or home-packed, so one of them has to be ticked
  // before the save.
  form->CSortert->setChecked(true);
  const QPointer<TPakkeTrekkEdit> guard(form);
  Save(form);
  EXPECT_TRUE(!guard || guard->Closed()) << LastMessage();
  // The list asked again: the switched-off shown and hidden again.
  additions->CVisDeaktivert->click();
  Settle();
  // "Premie" in this list shows that it was stored as an addition. "Tillegg av" is here because
  // the switched-off ones are shown, and it goes again with the next click.
  EXPECT_EQ(Titles(additions), (std::vector<std::string>{"Premie", "Tillegg", "Tillegg av"}));
  additions->CVisDeaktivert->click();
  Settle();
  EXPECT_EQ(Titles(additions), (std::vector<std::string>{"Premie", "Tillegg"}));
  delete additions;
  delete deductions;
}

TEST_F(PakkeTrekkForms, KindFiltersNarrowTheList) {
  AddDefinition({"Begge"});
  AddDefinition({"Øko", false, false, false, PakkeTrekkEcoOnly});
  AddDefinition({"Konv", false, false, false, PakkeTrekkConventionalOnly});
  AddDefinition({"Heime", false, false, true});
  AddDefinition({"Eple", false, false, false, 0, "EPLE"});
  TPakkeTrekkOversikt* form = Overview("T");
  EXPECT_EQ(Titles(form).size(), 5u);
  // Drops the definition for conventional goods alone. Those with AppliesTo 0 hold for both kinds
  // and stay, so five lines become four.
  form->CEco->setCurrentIndex(1);
  Settle();
  // The mode letter T comes first, followed by E for the chosen filter.
  EXPECT_EQ(form->FilterText().substr(0, 3), "TE|");
  EXPECT_EQ(Titles(form), (std::vector<std::string>{"Begge", "Eple", "Heime", "Øko"}));
  // Set back first, so that the package filter is tested by itself and "Konv" can appear again in
  // the last list.
  form->CEco->setCurrentIndex(0);
  form->CPakkeType->setCurrentIndex(1);
  Settle();
  EXPECT_EQ(Titles(form), (std::vector<std::string>{"Heime"}));
  form->CPakkeType->setCurrentIndex(2);
  Settle();
  EXPECT_EQ(Titles(form), (std::vector<std::string>{"Begge", "Eple", "Konv", "Øko"}));
  delete form;
}

}  // namespace
