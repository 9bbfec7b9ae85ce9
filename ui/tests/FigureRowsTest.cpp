// A column of read-only figures: each row a caption in the current language
// and a named edit the user cannot type into, placed row after row from
// the first row asked for.

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QTest>
#include <QWidget>

#include <string>

#include "foundation/lib/MyLan.h"
#include "testsupport/QtTestApp.h"
#include "ui/forms/FigureRows.h"
#include "ui/forms/Myedits.h"

namespace {

class FigureRows : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    saved_ = CurrentLan;
  }
  void TearDown() override { CurrentLan = saved_; }

  // The text of the label at a grid place; empty when none.
  static std::string LabelAt(QGridLayout* Grid, int Row) {
    auto* item = Grid->itemAtPosition(Row, 0);
    auto* label = item ? qobject_cast<TMyLabel*>(item->widget()) : nullptr;
    return label ? label->text().toStdString() : std::string();
  }

  std::uint16_t saved_ = 1;
};

TEST_F(FigureRows, RowsFollowEachOtherWithTheirCaptionsInTheCurrentLanguage) {
  struct Case {
    std::uint16_t lan;
    std::string first, second;
  };
  for (const Case& c : {Case{1, "Antall poster", "Slettet"}, Case{2, "Active records", "Deleted"},
                        Case{3, "Antall poster", "Sletta"}}) {
    CurrentLan = c.lan;
    QWidget form;
    auto* grid = new QGridLayout(&form);
    TFigureRows rows(grid, &form, 2);
    TMyEdit* count = rows.Add("Antall poster", "Active records", "", "EAntPoster");
    TMyEdit* deleted = rows.Add("Slettet", "Deleted", "Sletta", "EDeleted");
    EXPECT_EQ(rows.NextRow(), 4) << c.lan;
    EXPECT_EQ(LabelAt(grid, 2), c.first) << c.lan;
    EXPECT_EQ(LabelAt(grid, 3), c.second) << c.lan;
    EXPECT_EQ(grid->itemAtPosition(2, 1)->widget(), count);
    EXPECT_EQ(grid->itemAtPosition(3, 1)->widget(), deleted);
    EXPECT_EQ(form.findChild<TMyEdit*>("EDeleted"), deleted);
    EXPECT_EQ(count->parentWidget(), &form);
  }
}

TEST_F(FigureRows, TheFiguresAreShownButCannotBeTypedInto) {
  QWidget form;
  auto* grid = new QGridLayout(&form);
  TFigureRows rows(grid, &form);
  TMyEdit* size = rows.Add("Database fil", "Database file", "Database fil", "EDbSize");
  size->SetStr("612 bytes");
  form.show();
  QTest::keyClicks(size, "9");
  EXPECT_EQ(size->GetStr(), "612 bytes");
  EXPECT_TRUE(size->isReadOnly());
  EXPECT_TRUE(size->isEnabled());
  EXPECT_EQ(rows.NextRow(), 1);
}

}  // namespace
