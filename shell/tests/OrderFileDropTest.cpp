// A new user drops an order file on the main window and finds its orders
// in the overview: the main window logged in against a real StandInServer,
// the file dropped as the desktop delivers a drag, the import question
// answered, the imported lines listed, and the order overview opened from
// the menu ("Varer → Bestillinger → Ikke levert") showing the new order.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyTime.h"
#include "orders/BestillingOversikt.h"
#include "orders/import/OrderFiles.h"
#include "records/orders/BestillingRecord.h"
#include "records/products/VareRecord.h"
#include "shell/start/uMyMainForm.h"
#include "shell/tests/MainWindowLogin.h"
#include "testsupport/Widgets.h"
#include "ui/grid/MyView.h"

namespace {

using namespace main_window_login;

TEST_F(MainFormLogin, ANewUserDropsAnOrderFileAndFindsItsOrdersInTheOverview) {
  LoginFresh("admin", kAdminPassword);
  AddMember(4711, "K");
  TdbView* items = TableList.Find("Vare");
  ASSERT_NE(items, nullptr);
  TVareRecord item;
  items->InitNewRecord("", &item, nullptr);
  item.VareNr.set("1001");
  item.Navn.set("Aroma eple 4 kg");
  item.Enhet.set("KASSE");
  item.PrisUt = 120;
  ASSERT_TRUE(items->WriteRecord(&item));

  // The web shop's file, ordered today, in the shop's Windows-1252.
  const double today = std::floor(NowDateTime());
  const std::string day = DateToDMYText(today, ".");
  work_->write("SV-Ordre-nettbutikk.txt",
               Utf8ToCp1252("Nettbutikk Version Solvenar - 01\r\nEncoding: ANSI\r\n"
                            "Item001:4711|Web-5531|" + day + "|" + day +
                            "|1001|Grønn eple|7|Kartong|1|\r\n"));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(work_->file("SV-Ordre-nettbutikk.txt")))});
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form_.get(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form_.get(), &drop);

  // The question was asked and answered yes; nothing else was said.
  EXPECT_EQ(driver_->Messages, std::vector<std::string>{"Importer Solvenar ordre"});
  TBestillingsOversikt* imported = LastImportOverview();
  ASSERT_NE(imported, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return imported->isVisible(); }));
  ASSERT_EQ(imported->View->LineCount(), 1);
  const std::int32_t order = imported->View->LineFp(0);
  ASSERT_GT(order, 0);
  imported->close();

  // The order overview from the menu lists it.
  QAction* menu = Menus().Item("BestillingIkkeLevert");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(Menus().Reachable("BestillingIkkeLevert"));
  menu->trigger();
  TBestillingsOversikt* overview = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (TBestillingsOversikt* o : testsupport::OpenWindows<TBestillingsOversikt>())
      if (o != imported) overview = o;
    return overview != nullptr;
  }));
  std::int32_t line = -1;
  ASSERT_TRUE(WaitUntil([&] { return overview->View->FindFp(order, line); }));
  EXPECT_NE(overview->View->LineText(line).find("Aroma eple 4 kg"), std::string::npos)
      << overview->View->LineText(line);
  overview->close();
}

}  // namespace
