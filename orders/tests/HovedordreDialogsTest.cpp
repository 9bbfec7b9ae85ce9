// The main-order picker and the main-order and discount dialog against a
// real stand-in's code table.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <string>

#include "codes/MyFK.h"
#include "orders/HovedordreDialogs.h"
#include "records/codes/FKRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"

namespace {

class HovedordreDialogs : public testsupport::AdminSession {
 protected:
  void AddTables() override { UseTable(dBFK, codes_); }

  void AddCode(const std::string& category, const std::string& code, const std::string& name) {
    TFKRecord r;
    codes_.InitRecord(&r);
    r.Category.set(category);
    r.Code.set(code);
    r.Name.set(name);
    EXPECT_TRUE(codes_.WriteRecord(&r)) << code;
  }

  static void Tick(TVelgHovedordrer& d, const std::string& code) {
    const auto found = d.LBHovedOrdre->findItems(QString::fromStdString(code), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << code;
    const QRect at = d.LBHovedOrdre->visualItemRect(found[0]);
    // The check box sits at the line's left edge.
    QTest::mouseClick(d.LBHovedOrdre->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(at.left() + 10, at.center().y()));
  }

  TdBFK codes_{nullptr};
};

// The picker lists the main-order codes; its result is each ticked code
// followed by "|", and empty when none is ticked.
TEST_F(HovedordreDialogs, ThePickerGivesTheTickedCodesEachFollowedByABar) {
  AddCode("HO", "JUL", "Julekampanje");
  AddCode("HO", "VAAR", "Vårkampanje");
  AddCode("HO", "HOST", "Høstkampanje");
  AddCode("FE", "KASSE", "Kasse");
  TVelgHovedordrer d;
  d.show();
  QApplication::processEvents();
  ASSERT_EQ(d.LBHovedOrdre->count(), 3);
  EXPECT_EQ(d.Result(), "");
  Tick(d, "JUL");
  Tick(d, "VAAR");
  const std::string result = d.Result();
  EXPECT_NE(result.find("JUL|"), std::string::npos) << result;
  EXPECT_NE(result.find("VAAR|"), std::string::npos) << result;
  EXPECT_EQ(result.size(), std::string("JUL|VAAR|").size()) << result;
  Tick(d, "JUL");
  EXPECT_EQ(d.Result(), "VAAR|");
}

// The discount field takes only a real number.
TEST_F(HovedordreDialogs, TheDiscountFieldTakesANumberOnly) {
  AddCode("HO", "JUL", "Julekampanje");
  TBestillingSetHovedGruppeDlg d;
  d.show();
  QApplication::processEvents();
  QTest::keyClicks(d.ERabatt, "1x2,5");
  EXPECT_EQ(d.ERabatt->text().toStdString(), "12,5");
  EXPECT_EQ(d.FKHovedOrdre->objectName().toStdString(), "FKHovedOrdre");
}

}  // namespace
