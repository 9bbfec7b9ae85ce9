// The counter till end to end, as the client runs it: the main window logged
// in against a real StandInServer with a barcode scanner on a pseudo-terminal
// pair. A new user opens the till from its start command, sells two items
// (one picked and typed, one scanned), prints the receipt and saves; the
// stock of both items has gone down.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTest>

#include <string>
#include <vector>

#include "foundation/entity/dBView.h"
#include "orders/SalgTouch.h"
#include "records/orders/BestillingRecord.h"
#include "records/products/VareRecord.h"
#include "shell/start/Main.h"
#include "shell/start/MenuMap.h"
#include "shell/tests/MainWindowLogin.h"
#include "testsupport/PdfTools.h"
#include "testsupport/PtyPair.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

using namespace main_window_login;
using testsupport::OpenWindows;
using testsupport::Settle;
using testsupport::WaitUntil;

class TillAcceptance : public MainFormLogin {
 protected:
  std::int32_t Item(const char* Name, double Price, double Vat) {
    TdbView* items = TableList.Find("Vare");
    EXPECT_NE(items, nullptr);
    if (!items) return 0;
    TVareRecord v;
    items->InitRecord(&v);
    v.Header.Flags = 1;
    v.Navn.set(Name);
    v.Enhet.set("KASSE");
    v.PrisUt = Price;
    v.MvaProsent = Vat;
    v.PaaLager = 40;
    EXPECT_TRUE(items->WriteRecord(&v));
    return v.Header.RecNo;
  }
  std::int32_t Stock(std::int32_t Fp) {
    TdbView* items = TableList.Find("Vare");
    TVareRecord v{};
    if (!items || !items->ReadRecordMode2(Fp, &v)) return -1;
    return v.PaaLager;
  }
};

TEST_F(TillAcceptance, ANewUserSellsTwoItemsPrintsTheReceiptAndSeesTheStockChange) {
  testsupport::PtyPair pty;
  ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
  work_->write("CONFIG/LocalConfig.cfg",
               "BarCodeActive=True\r\nBarCodePortNr=3\r\nCOM3=" + pty.A() + "\r\n");
  LoginFresh("admin", kAdminPassword);
  const std::int32_t eple = Item("Eple Aroma", 100, 15);
  const std::int32_t saft = Item("Eplesaft", 40, 25);
  ASSERT_GT(eple, 0);
  ASSERT_GT(saft, 0);
  // A seller: the access area "Varesalg" and nothing else.
  AddUser("disk", 3, 0, [](TUserRecord& u) {
    std::string access(30, '0');
    access[5 - 1] = '1';
    u.Access.set(access);
  });
  LoginFresh("disk", "disk-secret");
  ASSERT_NE(form_->BarcodePort, nullptr);

  form_->Actions()->ShowTouchSale();
  ASSERT_TRUE(WaitUntil([] { return OpenWindows<TSalgTouch>().size() == 1; }));
  QPointer<TSalgTouch> till = OpenWindows<TSalgTouch>()[0];
  ASSERT_TRUE(WaitUntil([&] {
    std::int32_t line = -1;
    return till->View1->FindFp(eple, line) && till->View1->FindFp(saft, line);
  }));

  // Three boxes of apples, picked and typed.
  testsupport::ClickLine(*till->View1, eple);
  QTest::mouseClick(till->BtnClr, Qt::LeftButton);
  QTest::mouseClick(till->Btn[3], Qt::LeftButton);
  QTest::mouseClick(till->BtnOK, Qt::LeftButton);
  // One juice, scanned: the item table's own code (table, record number).
  TdbView* items = TableList.Find("Vare");
  ASSERT_NE(items, nullptr);
  ASSERT_LT(items->TableNo, 100) << "the short table number of a scanned code";
  char code[32];
  std::snprintf(code, sizeof code, "2%02d00%07d000", items->TableNo, saft);
  ASSERT_NO_FATAL_FAILURE(pty.DeviceSends(std::string(code) + "\r"));
  ASSERT_TRUE(WaitUntil([&] { return till->View2->LineCount() == 2; }, 5000));
  std::int32_t line = -1;
  ASSERT_TRUE(till->View2->FindFp(saft, line));
  EXPECT_EQ(till->View2->Cell(line, TSalgTouch::ColAntall), "1");
  EXPECT_EQ(till->EAnt->GetStr(), "1");

  QTest::mouseClick(till->BtnKontantKunde, Qt::LeftButton);
  const std::string pdf =
      QDir(QString::fromStdString(work_->path())).filePath("kvittering.pdf").toStdString();
  till->ReceiptPdf = pdf;
  QTest::mouseClick(till->BtnPrint, Qt::LeftButton);
  pdftest::Keep(pdf);
  const std::string text = pdftest::PdfText(pdf);
  EXPECT_TRUE(pdftest::Has(text, "Eple Aroma")) << text;
  EXPECT_TRUE(pdftest::Has(text, "Eplesaft")) << text;

  QTest::mouseClick(till->BtnSave, Qt::LeftButton);
  Settle();
  EXPECT_EQ(till->View2->LineCount(), 0);
  EXPECT_EQ(Stock(eple), 37);
  EXPECT_EQ(Stock(saft), 39);
  till->close();
  Settle();
  EXPECT_FALSE(till);
  EXPECT_TRUE(driver_->Unexpected.empty()) << driver_->Unexpected.front();
}

// A seller whose orders the server refuses (no access to item sales):
// nothing leaves the stock, the lines stay in the basket and are named.
TEST_F(TillAcceptance, LinesWhoseOrdersAreRefusedStayInTheBasketAndKeepTheirStock) {
  LoginFresh("admin", kAdminPassword);
  const std::int32_t eple = Item("Eple Aroma", 100, 15);
  ASSERT_GT(eple, 0);
  AddUser("lager", 3, 0);
  LoginFresh("lager", "lager-secret");
  form_->Actions()->ShowTouchSale();
  ASSERT_TRUE(WaitUntil([] { return OpenWindows<TSalgTouch>().size() == 1; }));
  QPointer<TSalgTouch> till = OpenWindows<TSalgTouch>()[0];
  ASSERT_TRUE(WaitUntil([&] {
    std::int32_t line = -1;
    return till->View1->FindFp(eple, line);
  }));
  testsupport::ClickLine(*till->View1, eple);
  QTest::mouseClick(till->BtnClr, Qt::LeftButton);
  QTest::mouseClick(till->Btn[2], Qt::LeftButton);
  QTest::mouseClick(till->BtnOK, Qt::LeftButton);
  QTest::mouseClick(till->BtnKontantKunde, Qt::LeftButton);
  driver_->Answers = {mrNo, mrOk};  // save without a receipt; the refusal
  QTest::mouseClick(till->BtnSave, Qt::LeftButton);
  Settle();
  EXPECT_EQ(till->View2->LineCount(), 1);
  ASSERT_FALSE(driver_->Messages.empty());
  EXPECT_NE(driver_->Messages.back().find("Eple Aroma"), std::string::npos)
      << driver_->Messages.back();
  EXPECT_EQ(Stock(eple), 40);
  driver_->Answers = {mrNo};  // leave with the line unsaved
  till->close();
  Settle();
  EXPECT_FALSE(till);
}

}  // namespace
