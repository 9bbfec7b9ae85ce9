// The code-table screens against a real StandInServer: the overview of a
// category lists its codes and a code added there is made for that
// category (the name following the code until the name is entered); the
// code form edits a code; a code that exists already is reported; the
// sub-category form refuses a code without a main group; the currency form
// stores a rate of 0 as 1 and marks only a changed rate; a variety's crop
// figures go to their slots.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/CodeFields.h"
#include "codes/CodeTableForms.h"
#include "codes/MyFK.h"
#include "codes/tests/CodeTableFixture.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/SystemFormat.h"
#include "foundation/net/dBLink.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/LookupCombos.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::DialogText;
using testsupport::OpenWindows;
using testsupport::Settle;

// The code-table fixture in English with a decimal comma.
class CodeTableForms : public codetabletest::CodeTableFixture {
 protected:
  void AfterBind() override {
    CodeTableFixture::AfterBind();
    if (HasFatalFailure()) return;
    SystemFormat().DecimalSeparator = ',';
  }

  // A code stored through the table object, made as a list would make it.
  std::int32_t AddCode(const std::string& filter, const std::string& code,
                       const std::string& name) {
    return AddRecord(filter, code, name);
  }
};

}  // namespace

TEST(CodeNames, TheNameFollowingACodeIsItsCapitalisedLowerCase) {
  EXPECT_EQ(NameFromCode("PLOMME"), "Plomme");
  EXPECT_EQ(NameFromCode("ÆRFUGL"), "Ærfugl");
  EXPECT_EQ(NameFromCode(""), "");
}

// A fresh server knows every category from its first start: the category
// menu lists them (and no codes), and each item opens its own category.
TEST_F(CodeTableForms, TheCategoryMenuOfAFreshServerListsTheCategoriesAndOpensTheOneClicked) {
  QMenu empty;
  fk_.FillCategoryMenu(&empty);
  const QList<QAction*> fresh = empty.actions();
  ASSERT_GE(fresh.size(), 40);
  EXPECT_EQ(fresh[0]->text().toStdString(), "Area");

  // Codes in the table change nothing in the menu.
  AddCode("F1", "EPLE", "Eple");
  AddCode("VA", "SEK", "Svenske kroner");
  QMenu menu;
  fk_.FillCategoryMenu(&menu);
  std::vector<std::string> items;
  for (QAction* a : menu.actions()) items.push_back(a->text().toStdString());
  ASSERT_EQ(items.size(), static_cast<std::size_t>(fresh.size()));
  for (const char* caption : {"Main Group", "Sub Group", "Unit", "Member type", "Currency",
                              "Box type", "Sales org.", "Department"})
    EXPECT_NE(std::find(items.begin(), items.end(), caption), items.end()) << caption;
  for (const char* code : {"EPLE", "Eple", "SEK", "Svenske kroner"})
    EXPECT_EQ(std::find(items.begin(), items.end(), code), items.end()) << code;

  // "Currency" opens the overview of the currencies.
  const auto currency = std::find(items.begin(), items.end(), "Currency");
  menu.actions()[static_cast<int>(currency - items.begin())]->trigger();
  Settle();
  const auto overviews = OpenWindows<TFKOversikt>();
  ASSERT_EQ(overviews.size(), 1u);
  EXPECT_EQ(overviews[0]->Caption(), "View Currency codes");
  ASSERT_EQ(overviews[0]->View->Lines().Count(), 1);
  EXPECT_EQ(overviews[0]->View->Lines().SubString(0, 0), "SEK");
}

TEST_F(CodeTableForms, TheOverviewListsACategoryAndACodeAddedThereBelongsToIt) {
  AddCode("F1", "EPLE", "Eple");
  AddCode("F1", "PÆRE", "Pære");
  AddCode("RM", "KJØL1", "Kjølerom 1");

  TFKOversikt* overview = ShowFKOverview("F1", "¦Oversikt F1 koder¦View F1 codes¦", 0, 0);
  ASSERT_NE(overview, nullptr);
  TStrFpList& lines = overview->View->Lines();
  ASSERT_EQ(lines.Count(), 2);
  EXPECT_EQ(lines.SubString(0, 0), "EPLE");
  EXPECT_EQ(lines.SubString(1, 0), "PÆRE");
  EXPECT_EQ(overview->Caption(), "View F1 codes");

  QTest::mouseClick(overview->TBtnAdd, Qt::LeftButton);
  Settle();
  auto forms = OpenWindows<TFKEdit>();
  ASSERT_EQ(forms.size(), 1u);
  TFKEdit* form = forms[0];
  // Typed in lower case: the code in upper case, the name following it.
  QTest::keyClicks(form->ECode, "plomme");
  EXPECT_EQ(form->ECode->GetStr(), "PLOMME");
  EXPECT_EQ(form->EName->GetStr(), "Plomme");
  // Once the name field was entered, the name no longer follows.
  emit form->EName->Entered();
  QTest::keyClicks(form->ECode, "R");
  EXPECT_EQ(form->EName->GetStr(), "Plomme");
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();

  const auto fps = FpsOf("F1", "PLOMMER");
  ASSERT_EQ(fps.size(), 1u);
  const TFKRecord r = Stored(fps[0]);
  EXPECT_EQ(r.Name.get(), "Plomme");
  EXPECT_TRUE(StrIsBlank(r.MasterCategory.get()));
}

TEST_F(CodeTableForms, TheCodeFormEditsACodeAndReportsACodeThatExists) {
  const std::int32_t eple = AddCode("F1", "EPLE", "Eple");
  const std::int32_t pære = AddCode("F1", "PÆRE", "Pære");

  TFKEdit* form = EditForm(pære);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->ECode->GetStr(), "PÆRE");
  EXPECT_FALSE(form->NameFollowsCode());
  // Its own code is no duplicate.
  EXPECT_TRUE(form->CheckCode());
  // Another record's code is reported, and the save is not blocked by it.
  form->ECode->SetStr("EPLE");
  std::string shown;
  testsupport::WhenModal<QDialog>([&](QDialog* d) {
    shown = DialogText(d);
    d->accept();
  });
  EXPECT_FALSE(form->CheckCode());
  EXPECT_NE(shown.find("Code already exists"), std::string::npos) << shown;
  form->ECode->SetStr("PÆRER");
  form->EName->SetStr("Pærer, alle sorter");
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  const TFKRecord r = Stored(pære);
  EXPECT_EQ(r.Code.get(), "PÆRER");
  EXPECT_EQ(r.Name.get(), "Pærer, alle sorter");
  EXPECT_EQ(Stored(eple).Name.get(), "Eple");
}

TEST_F(CodeTableForms, ASubCategoryCodeNeedsAMainGroupAndItsCropsGoToTheirSlots) {
  AddCode("F1", "EPLE", "Eple");
  auto* form = NewForm<TFKEditSort>("F2");
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->FKMainGroup, nullptr);
  EXPECT_EQ(form->FKMainGroup->FKCode(), "F1");
  QTest::keyClicks(form->ECode, "AROMA");
  std::string shown;
  testsupport::WhenModal<QDialog>([&](QDialog* d) {
    shown = DialogText(d);
    d->accept();
  });
  EXPECT_FALSE(form->CanSave());
  EXPECT_NE(shown.find("You must select a main group"), std::string::npos) << shown;

  form->FKMainGroup->SetItem("EPLE");
  EXPECT_TRUE(form->CanSave());
  // Ages 0-6, 7-15 (read and written at 10) and 16 and older (at 20).
  const std::int32_t crops[9] = {0, 5, 150, 400, 650, 800, 950, 1200, 900};
  for (int i = 0; i < 9; ++i) form->ECrop[i]->SetInt(crops[i]);
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  const auto fps = FpsOf("F2", "AROMA");
  ASSERT_EQ(fps.size(), 1u);
  const TFKRecord r = Stored(fps[0]);
  EXPECT_EQ(r.MasterCode.get(), "EPLE");
  EXPECT_EQ(r.MasterCategory.get(), "F1");
  EXPECT_EQ(SortAvling(2, r), 150);
  EXPECT_EQ(SortAvling(6, r), 950);
  EXPECT_EQ(SortAvling(12, r), 1200);
  EXPECT_EQ(SortAvling(40, r), 900);
  EXPECT_EQ(r.Str223.get().substr(35, 5), " 1200");
}

TEST_F(CodeTableForms, ACurrencyRateOfZeroIsStoredAsOneAndOnlyAChangedRateIsMarked) {
  const std::int32_t fp = AddCode("VA", "SEK", "Svenske kroner");
  {
    TFKRecord r = Stored(fp);
    r.Real205 = Real48::from(0.0);
    ASSERT_TRUE(fk_.ReadAndLock(fp, &r));
    r.Real205 = Real48::from(0.0);
    ASSERT_TRUE(fk_.WriteRecord(&r));
  }
  auto* form = EditForm<TFKEditvaluta>(fp);
  ASSERT_NE(form, nullptr);
  EXPECT_DOUBLE_EQ(form->ERate->GetFloat(), 1.0);
  struct Case {
    const char* rate;
    double stored;
    bool marked;
  } cases[] = {{"0", 1.0, false}, {"1", 1.0, false}, {"0,95", 0.95, true}};
  for (const auto& c : cases) {
    form->ERate->SetStr(c.rate);
    std::vector<std::uint8_t> b(FKRecordSize);
    std::memcpy(b.data(), form->EditRecord(), FKRecordSize);
    form->FormToRecord(b.data());
    form->MarkChangedFields(b.data());
    TFKRecord r;
    std::memcpy(&r, b.data(), sizeof r);
    EXPECT_NEAR(static_cast<double>(r.Real205), c.stored, 1e-9) << c.rate;
    EXPECT_EQ((r.Header.UserCtl & FKRateChangedFlag) != 0, c.marked) << c.rate;
  }
  // Typing a rate dates it today.
  form->EDate->SetDayNumber(0);
  form->ERate->clear();
  QTest::keyClicks(form->ERate, "1,1");
  EXPECT_EQ(form->EDate->GetDayNumber(), TodayDayNumber());
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_NEAR(static_cast<double>(Stored(fp).Real205), 1.1, 1e-9);
}

TEST_F(CodeTableForms, EachCategoryOpensItsOwnForm) {
  struct Case {
    const char* filter;
    const char* form;
  } cases[] = {
      {"RM", "TFKEditLager"},         {"FU", "TFKEditFruktEnhetUt"},
      {"HO", "TFKHovedOrdreEdit"},    {"SS", "TFKEditSalgsOrg"},
      {"KV", "TFKEditKontrollVege"},  {"SM", "TFKEditVegeQueue"},
      {"VA", "TFKEditvaluta"},        {"F2", "TFKEditSort"},
      {"ST", "TFKEditStamme"},        {"SK", "TFKEditSorteringsklassifisering"},
      {"PT", "TFKEditProveType"},     {"ET", "TFKEditEtikett"},
      {"HP", "TFKEditSlave"},         {"CO", "TFKEdit"},
  };
  for (const auto& c : cases) {
    TFKEdit* form = NewForm(c.filter);
    ASSERT_NE(form, nullptr) << c.filter;
    EXPECT_EQ(form->objectName().toStdString(), c.form) << c.filter;
    form->UnlockAndClose();
    Settle();
  }
}

TEST_F(CodeTableForms, ACheckWeighingTypeKeepsItsLimitsInKgTimesTenThousand) {
  const std::int32_t fp = AddCode("KV", "KASSE", "Kasse");
  TFKEdit* form = EditForm(fp);
  ASSERT_NE(form, nullptr);
  auto* average = form->findChild<TMyEdit*>("EMinAverage");
  auto* tick = form->findChild<TMyCheck*>("CMax");
  ASSERT_NE(average, nullptr);
  ASSERT_NE(tick, nullptr);
  average->SetStr("12,3456");
  tick->setChecked(true);
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  const TFKRecord r = Stored(fp);
  EXPECT_EQ(r.Int193, 123456);
  EXPECT_EQ(r.Flag2229, 1);
  EXPECT_EQ(r.Flag2220, 0);
}

TEST_F(CodeTableForms, TheTwoCodeDialogStaysOpenOnABlankChoiceUnlessItMayBeBlank) {
  for (const bool mayBeBlank : {false, true}) {
    ui_.Messages.clear();
    TFKVelg2 dialog;
    dialog.FKLookup1->SetFKCode("F1");
    dialog.FKLookup2->SetFKCode("F2|F1");
    dialog.AllowBlank1 = mayBeBlank;
    dialog.AllowBlank2 = true;
    int result = -1;
    QTimer::singleShot(0, &dialog, [&] {
      QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);
      // Still open after the click's events when the choice was refused.
      QTimer::singleShot(50, &dialog, [&] {
        if (dialog.isVisible()) QTest::mouseClick(dialog.BtnCancel, Qt::LeftButton);
      });
    });
    result = dialog.ShowModal();
    if (mayBeBlank) {
      EXPECT_EQ(result, mrOk);
      EXPECT_TRUE(ui_.Messages.empty());
    } else {
      EXPECT_EQ(result, mrCancel) << "a blank first choice must keep the dialog open";
      ASSERT_EQ(ui_.Messages.size(), 1u);
      EXPECT_EQ(ui_.Messages[0].text, "Velg missing");
    }
  }
}
