// More of the code forms against a real StandInServer: a new weighing
// queue belongs to this packing house (the company's GLN, or a
// sub-packer's own); the main group of a sub-category code is checked as
// soon as one is chosen and when the field is left, not while it is typed;
// a variety's silo colour is chosen in a colour box and stored as its
// colour number; the rootstock's crop is shown in percent.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "codes/CodeTableForms.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "codes/tests/CodeTableFixture.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/MyLan.h"
#include "testsupport/QtTestApp.h"
#include "ui/forms/ColourBox.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::DialogText;
using testsupport::Settle;

// Answers every notice box shown while it lives and keeps their texts.
class NoticeWatch {
 public:
  NoticeWatch() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (d && d->isVisible()) {
        texts_.push_back(DialogText(d));
        d->accept();
      }
    });
    timer_.start();
  }
  int Count() const { return static_cast<int>(texts_.size()); }
  std::string Last() const { return texts_.empty() ? std::string() : texts_.back(); }

 private:
  QTimer timer_;
  std::vector<std::string> texts_;
};

// The code-table fixture keeping the company's GLN; new forms are shown.
class CodeTableMore : public codetabletest::CodeTableFixture {
 protected:
  void AfterBind() override {
    CodeTableFixture::AfterBind();
    if (HasFatalFailure()) return;
    savedGln_ = OwnPakkeri().Gln;
  }

  void BeforeClose() override {
    OwnPakkeri().Gln = savedGln_;
    CodeTableFixture::BeforeClose();
  }

  // A code stored as a list of Filter makes it (named as its code), with a
  // master code when given.
  std::int32_t AddCode(const std::string& filter, const std::string& code,
                       const std::string& master = "", std::int32_t int193 = 0) {
    return AddRecord(filter, code, code, master, int193);
  }

  template <class T = TFKEdit>
  T* NewForm(const std::string& filter) {
    return CodeTableFixture::NewForm<T>(filter, true);
  }

  // Chooses Code from a lookup's drop-down list, as a click on it does.
  static void Choose(TFKLookup* lookup, const std::string& code) {
    lookup->DoDropDown();
    const int index = lookup->findText(QString::fromStdString(code));
    ASSERT_GE(index, 0) << code;
    lookup->setCurrentIndex(index);
    emit lookup->activated(index);
    Settle();
  }

  std::int64_t savedGln_ = 0;
};

// ---------------------------------------------------------------------------
// SM: the packing house's GLN

TEST_F(CodeTableMore, ANewWeighingQueueGetsTheCompanysGlnOrTheSubPackersOwn) {
  OwnPakkeri().Gln = 7080001234567;
  TFKEdit* form = NewForm("SM");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->objectName(), "TFKEditVegeQueue");
  auto* gln = form->findChild<TMyEdit*>("EGLN");
  ASSERT_NE(gln, nullptr);
  EXPECT_EQ(gln->GetStr(), "7080001234567");
  QTest::keyClicks(form->ECode, "LINJE1");
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  const auto fps = FpsOf("SM", "LINJE1");
  ASSERT_EQ(fps.size(), 1u);
  EXPECT_EQ(Stored(fps[0]).Str223.get(), "7080001234567");

  // A sub-packer's new queue is its own.
  LoginProfile.SubPacker = true;
  LoginProfile.OwnGLN = 7080009876543;
  TFKEdit* sub = NewForm("SM");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->findChild<TMyEdit*>("EGLN")->GetStr(), "7080009876543");
  delete sub;

  // A stored queue keeps the GLN it has.
  TFKEdit* stored = EditForm(fps[0]);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->findChild<TMyEdit*>("EGLN")->GetStr(), "7080001234567");
}

TEST_F(CodeTableMore, WithoutAGlnANewQueueStartsBlank) {
  OwnPakkeri().Gln = 0;
  TFKEdit* form = NewForm("SM");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->findChild<TMyEdit*>("EGLN")->GetStr(), "");
}

// ---------------------------------------------------------------------------
// The main group of a sub-category code

TEST_F(CodeTableMore, ChoosingAMainGroupChecksTheCodeAtOnce) {
  AddCode("F1", "EPLE");
  AddCode("F1", "PÆRE");
  AddCode("F2", "AROMA", "EPLE");
  auto* form = NewForm<TFKEditSort>("F2");
  ASSERT_NE(form, nullptr);
  QTest::keyClicks(form->ECode, "AROMA");

  NoticeWatch notices;
  Choose(form->FKMainGroup, "PÆRE");
  EXPECT_EQ(notices.Count(), 0) << "AROMA is free under PÆRE";
  Choose(form->FKMainGroup, "EPLE");
  ASSERT_EQ(notices.Count(), 1) << "AROMA exists under EPLE";
  EXPECT_NE(notices.Last().find("Code already exists"), std::string::npos) << notices.Last();
  EXPECT_EQ(form->focusWidget(), form->ECode) << "the focus goes back to the code";

  // The same when the group comes from the pick list (the lookup's Alt key).
  Choose(form->FKMainGroup, "PÆRE");
  CodeListPicker().Set([](TFKLookup*, std::string& code, int) {
    code = "EPLE";
    return true;
  });
  form->FKMainGroup->HandleShowList();
  Settle();
  CodeListPicker().Reset();
  EXPECT_EQ(form->FKMainGroup->Text(), "EPLE");
  EXPECT_EQ(notices.Count(), 2) << "a group from the pick list is checked too";
}

TEST_F(CodeTableMore, ATypedMainGroupIsCheckedWhenTheFieldIsLeftNotWhileTyping) {
  AddCode("F1", "EPLE");
  AddCode("F2", "AROMA", "EPLE");
  auto* form = NewForm<TFKEditSort>("F2");
  ASSERT_NE(form, nullptr);
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  QTest::keyClicks(form->ECode, "AROMA");

  NoticeWatch notices;
  form->FKMainGroup->setFocus(Qt::TabFocusReason);
  Settle();
  QTest::keyClicks(form->FKMainGroup->lineEdit(), "EPLE");
  Settle();
  EXPECT_EQ(notices.Count(), 0) << "no notice while the group is typed";
  form->EName->setFocus(Qt::TabFocusReason);
  Settle();
  ASSERT_EQ(notices.Count(), 1) << "leaving the field checks the code";
  EXPECT_NE(notices.Last().find("Code already exists"), std::string::npos) << notices.Last();
}

TEST_F(CodeTableMore, ACodeOfAnotherMainGroupIsNoClashWhileNoGroupIsChosen) {
  AddCode("F1", "EPLE");
  AddCode("F1", "PÆRE");
  AddCode("F2", "AROMA", "EPLE");
  auto* form = NewForm<TFKEditSort>("F2");
  ASSERT_NE(form, nullptr);
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  ASSERT_EQ(form->focusWidget(), form->ECode) << "a new code starts in the code field";

  // AROMA under PÆRE: the code first, then Tab on to the main group.
  NoticeWatch notices;
  QTest::keyClicks(form->ECode, "AROMA");
  form->FKMainGroup->setFocus(Qt::TabFocusReason);
  Settle();
  EXPECT_EQ(notices.Count(), 0) << notices.Last();
  EXPECT_TRUE(form->FKMainGroup->hasFocus()) << "the focus is not sent back to the code";
  Choose(form->FKMainGroup, "PÆRE");
  EXPECT_EQ(notices.Count(), 0) << notices.Last();
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_EQ(notices.Count(), 0) << notices.Last();
  const auto fps = FpsOf("F2", "AROMA");
  ASSERT_EQ(fps.size(), 2u) << "AROMA under EPLE and under PÆRE";
  const bool underPaere = Stored(fps[0]).MasterCode.get() == std::string("PÆRE") ||
                          Stored(fps[1]).MasterCode.get() == std::string("PÆRE");
  EXPECT_TRUE(underPaere);
}

TEST_F(CodeTableMore, AMainGroupChosenInTheFieldGivesOneNoticeOnly) {
  AddCode("F1", "EPLE");
  AddCode("F2", "AROMA", "EPLE");
  auto* form = NewForm<TFKEditSort>("F2");
  ASSERT_NE(form, nullptr);
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  QTest::keyClicks(form->ECode, "AROMA");
  form->FKMainGroup->setFocus(Qt::TabFocusReason);
  Settle();
  ASSERT_TRUE(form->FKMainGroup->hasFocus());

  NoticeWatch notices;
  // The notice sends the focus from the main group back to the code: that
  // is not the user leaving the main group.
  Choose(form->FKMainGroup, "EPLE");
  EXPECT_EQ(notices.Count(), 1);
  EXPECT_EQ(form->focusWidget(), form->ECode);
}

// ---------------------------------------------------------------------------
// F2: the colour in the silo displays

TEST_F(CodeTableMore, AVarietysColourIsChosenInTheColourBoxAndStoredAsItsNumber) {
  AddCode("F1", "EPLE");
  auto* form = NewForm<TFKEditSort>("F2");
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->EColour, nullptr);
  EXPECT_EQ(form->EColour->Selected(), 0) << "black, the default colour";
  EXPECT_EQ(form->EColour->currentText(), "Black");
  auto* hint = form->findChild<QLabel*>("LBlackIsDefault");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->text(), "Black = default color");

  QTest::keyClicks(form->ECode, "RAUD");
  form->FKMainGroup->SetItem("EPLE");
  const int red = form->EColour->findText("Red");
  ASSERT_GE(red, 0);
  form->EColour->setCurrentIndex(red);
  emit form->EColour->activated(red);
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  const auto fps = FpsOf("F2", "RAUD");
  ASSERT_EQ(fps.size(), 1u);
  EXPECT_EQ(+Stored(fps[0]).Int193, 0x0000FF) << "red in the lowest byte";

  auto* again = EditForm<TFKEditSort>(fps[0]);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->EColour->currentText(), "Red");
}

TEST_F(CodeTableMore, AColourOutsideTheStandardOnesIsShownAndKept) {
  AddCode("F1", "EPLE");
  const std::int32_t fp = AddCode("F2", "BLAA", "EPLE", 0x336699);
  auto* form = EditForm<TFKEditSort>(fp);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->EColour->Selected(), 0x336699);
  EXPECT_EQ(form->EColour->currentText(), "#996633") << "red 99, green 66, blue 33";
  form->EName->SetStr("Blå sort");
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  const TFKRecord r = Stored(fp);
  EXPECT_EQ(r.Name.get(), "Blå sort");
  EXPECT_EQ(+r.Int193, 0x336699);
}

TEST(ColourNumbers, TheNumberHoldsRedInItsLowestByte) {
  EXPECT_EQ(TColorBox::ColourNumber(QColor(0x12, 0x34, 0x56)), 0x563412);
  const QColor c = TColorBox::ColourOf(0x563412);
  EXPECT_EQ(c.red(), 0x12);
  EXPECT_EQ(c.green(), 0x34);
  EXPECT_EQ(c.blue(), 0x56);
}

TEST(ColourBoxItems, AColourOfItsOwnReplacesTheOneBeforeIt) {
  testsupport::TestApp();
  const int savedLan = CurrentLan;
  CurrentLan = 2;  // the colour names in English
  TColorBox box;
  const int items = box.count();
  EXPECT_EQ(items, 17) << "sixteen colours and the other-colour item";
  box.SetSelected(0x00FFFF);
  EXPECT_EQ(box.currentText(), "Yellow");
  box.SetSelected(0x123456);
  box.SetSelected(0x654321);
  EXPECT_EQ(box.count(), items + 1) << "one item of its own at a time";
  EXPECT_EQ(box.Selected(), 0x654321);
  EXPECT_EQ(box.itemText(box.count() - 1).toStdString(), "Other colour...");
  CurrentLan = savedLan;
}

// ---------------------------------------------------------------------------
// ST: the crop in percent

TEST_F(CodeTableMore, ARootstocksCropIsShownInPercentAndStored) {
  AddCode("F1", "EPLE");
  auto* form = NewForm<TFKEditSlave>("ST");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->objectName(), "TFKEditStamme");
  auto* percent = form->findChild<QLabel*>("LCropPercent");
  ASSERT_NE(percent, nullptr);
  EXPECT_EQ(percent->text(), "%");
  EXPECT_NE(DialogText(form).find("Crop\n"), std::string::npos) << DialogText(form);
  auto* crop = form->findChild<TMyEdit*>("ECrop");
  ASSERT_NE(crop, nullptr);
  QTest::keyClicks(form->ECode, "M9");
  form->FKMainGroup->SetItem("EPLE");
  crop->SetStr("85");
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  const auto fps = FpsOf("ST", "M9");
  ASSERT_EQ(fps.size(), 1u);
  EXPECT_EQ(+Stored(fps[0]).Int187, 85);
}

// The units after the fields of the forms that have them.
TEST_F(CodeTableMore, UnitsStandAfterTheirFields) {
  struct Case {
    const char* Category;
    const char* Form;
    const char* Label;
    const char* Unit;
  };
  const Case cases[] = {
      {"ST", "TFKEditStamme", "LCropPercent", "%"},
      {"SK", "TFKEditSorteringsklassifisering", "LMinUnit", "mm"},
      {"SK", "TFKEditSorteringsklassifisering", "LMaxUnit", "mm"},
      {"ET", "TFKEditEtikett", "LBagsPerBox", "Bags pr box"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    std::unique_ptr<TFKEdit> form(NewForm(c.Category));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName().toStdString(), c.Form);
    auto* unit = form->findChild<QLabel*>(c.Label);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->text().toStdString(), c.Unit);
    EXPECT_TRUE(unit->isVisible());
  }
}

}  // namespace
