// The main-order picker and the main-order and discount dialog against a
// real stand-in's code table.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QTest>

#include <string>

#include "codes/MyFK.h"
#include "orders/HovedordreDialogs.h"
#include "records/codes/FKRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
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

  // Decimal comma, as in Norway.
  testsupport::FixedFormat format_{',', '.', ':'};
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

// Other screens pick main orders through ChooseMainOrders: OK gives the
// ticked codes, Cancel leaves the caller's text alone.
TEST_F(HovedordreDialogs, ChooseMainOrdersGivesTheTickedCodesAfterOkOnly) {
  AddCode("HO", "JUL", "Julekampanje");
  AddCode("HO", "VAAR", "Vårkampanje");
  std::string codes = "before";
  testsupport::WhenModal<TVelgHovedordrer>([](TVelgHovedordrer* d) {
    Tick(*d, "VAAR");
    QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(ChooseMainOrders(nullptr, codes));
  EXPECT_EQ(codes, "before");
  testsupport::WhenModal<TVelgHovedordrer>([](TVelgHovedordrer* d) {
    Tick(*d, "VAAR");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  EXPECT_TRUE(ChooseMainOrders(nullptr, codes));
  EXPECT_EQ(codes, "VAAR|");
  testsupport::WhenModal<TVelgHovedordrer>(
      [](TVelgHovedordrer* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
  EXPECT_TRUE(ChooseMainOrders(nullptr, codes));
  EXPECT_EQ(codes, "");
}

// AskMainOrderAndDiscount shows the caller's code and discount and gives
// back what the user typed; a pasted text that is no number is refused and
// the dialog stays open with it; Cancel changes nothing.
TEST_F(HovedordreDialogs, AskMainOrderAndDiscountGivesTheTypedDiscount) {
  AddCode("HO", "JUL", "Julekampanje");
  std::string code = "JUL";
  double discount = 10;
  std::string shownCode, shownDiscount, refused;
  testsupport::WhenModal<TBestillingSetHovedGruppeDlg>([&](TBestillingSetHovedGruppeDlg* d) {
    shownCode = d->FKHovedOrdre->Text();
    shownDiscount = d->ERabatt->text().toStdString();
    d->ERabatt->selectAll();
    QApplication::clipboard()->setText("1-2");
    QTest::keyClick(d->ERabatt, Qt::Key_V, Qt::ControlModifier);
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    QApplication::processEvents();
    refused = LastMessage();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->ERabatt->text().toStdString(), "1-2");
    d->ERabatt->selectAll();
    QTest::keyClicks(d->ERabatt, "12,5");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  EXPECT_TRUE(AskMainOrderAndDiscount(nullptr, code, discount));
  EXPECT_EQ(shownCode, "JUL");
  EXPECT_EQ(shownDiscount.substr(0, 2), "10");
  EXPECT_NE(refused.find("1-2"), std::string::npos) << refused;
  EXPECT_EQ(code, "JUL");
  EXPECT_DOUBLE_EQ(discount, 12.5);

  testsupport::WhenModal<TBestillingSetHovedGruppeDlg>([](TBestillingSetHovedGruppeDlg* d) {
    d->ERabatt->selectAll();
    QTest::keyClicks(d->ERabatt, "50");
    QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(AskMainOrderAndDiscount(nullptr, code, discount));
  EXPECT_DOUBLE_EQ(discount, 12.5);
}

}  // namespace
