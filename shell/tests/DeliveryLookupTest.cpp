// The main window's "Finn innlevering" against a real StandInServer: the
// number asked for is looked up through the delivery table (the look-up the
// main window installs) and the delivery found opens in its edit form; a
// number nobody delivered opens nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>

#include <cmath>
#include <memory>
#include <string>

#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/Clock.h"
#include "shell/settings/uSystemConfig.h"
#include "shell/start/MainMenus.h"
#include "shell/start/MenuMap.h"
#include "shell/start/TableObjects.h"
#include "shell/start/uMyMainForm.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UdBEdit.h"

namespace {

using testsupport::WhenModal;

class DeliveryLookup : public testsupport::AdminSession {
 protected:
  void SetUp() override {
    SetVersionDefaults();
    SystemConfig.MultiSystem = 0;
    AdminSession::SetUp();
  }
  void AddTables() override { tables_ = CreateGlobalTables(nullptr, false, false); }
  void AfterBind() override {
    ASSERT_NE(dBLevering, nullptr);
    InstallEditForms();
    main_ = std::make_unique<QWidget>();
    main_->setGeometry(0, 0, 700, 500);
    main_->show();
    bar_ = new QMenuBar(main_.get());
    menus_ = std::make_unique<TMainMenus>(bar_, main_.get());
    actions_ = std::make_unique<TMainActions>(main_.get(), *menus_, tables_.get());
    actions_->ConnectMenuMap();
    // As the main window wires it.
    actions_->FindDeliveryByNo.Set(FindDeliveryByNoAnyMember);
  }
  void TearDown() override {
    actions_.reset();
    menus_.reset();
    main_.reset();
    AdminSession::TearDown();
  }
  void BeforeClose() override { tables_.reset(); }

  std::int32_t Delivery(std::int32_t Nr) {
    auto l = std::make_unique<TLeveringRecord>();
    dBLevering->InitRecord(l.get());
    l->LeveringNr = Nr;
    l->LeveringsDato = std::floor(NowDateTime()) - 2;
    l->ProdusentNavn.set("Berg Kari");
    EXPECT_TRUE(dBLevering->WriteRecord(l.get()));
    return l->Header.RecNo;
  }

  // Clicks "Finn innlevering" and types Number into the question.
  void FindInnlevering(const std::string& Number) {
    WhenModal<TMyInputShortStr>([Number](TMyInputShortStr* f) {
      f->MyEdit1->SetStr(Number);
      f->SetModalResult(mrOk);
    });
    TMyBitBtn* button = menus_->Button("BtnFinnInnlevering");
    ASSERT_NE(button, nullptr);
    button->setEnabled(true);
    button->click();
    QApplication::processEvents();
  }

  // The record numbers of the delivery edit forms shown.
  std::vector<std::int32_t> ShownDeliveries() {
    std::vector<std::int32_t> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* e = dynamic_cast<TdBEdit*>(w); e && e->isVisible())
        out.push_back(HeaderRecNo(e->EditRecord()));
    return out;
  }

  std::unique_ptr<TGlobalTables> tables_;
  std::unique_ptr<QWidget> main_;
  QMenuBar* bar_ = nullptr;
  std::unique_ptr<TMainMenus> menus_;
  std::unique_ptr<TMainActions> actions_;
};

TEST_F(DeliveryLookup, FinnInnleveringOpensTheDeliveryFound) {
  Delivery(3001);
  const std::int32_t fp = Delivery(3002);
  FindInnlevering("3002");
  EXPECT_EQ(ShownDeliveries(), std::vector<std::int32_t>{fp});
  testsupport::CloseClientForms();

  FindInnlevering("3999");
  EXPECT_TRUE(ShownDeliveries().empty()) << "no delivery with that number";
}

// A scanned crate label is taken apart by the main window's barcode reading
// into the delivery's table, record number and the rest that holds the
// crate; handed to the delivery table it opens the delivery.
TEST_F(DeliveryLookup, ScannedCrateLabelOpensTheDelivery) {
  const std::int32_t fp = Delivery(3100);
  ASSERT_LT(dBLevering->TableNo, 100);
  const TBarcodeParts parts = SplitOwnBarcode(dBLevering->CrateLabelCode(fp, 7));
  ASSERT_TRUE(parts.Valid);
  EXPECT_EQ(parts.TableNo, dBLevering->TableNo);
  EXPECT_EQ(parts.Fp, fp);
  EXPECT_EQ(TdBLevering::CrateNoFromCode(parts.TableNo, parts.Extra), 7);
  dBLevering->BarcodeScanned(parts.Fp, parts.Code, parts.Extra);
  EXPECT_EQ(ShownDeliveries(), std::vector<std::int32_t>{fp});
}

}  // namespace
