// A delivery saved once is an ordinary stored delivery: made with "Meld
// inn" in the goods receipt, it is opened again from the delivery desk,
// changed and saved, with one line in the desk throughout and the desk's
// sums following each save; so is a delivery a server stored as new before
// it cleared that flag on every store.

#include "deliveries/tests/LeveringOversiktSession.h"

#include <QLabel>
#include <QPointer>

#include "deliveries/receipt/LeveringEdit.h"
#include "deliveries/receipt/ReceiptScreens.h"
#include "testsupport/OverviewEdits.h"
#include "testsupport/StoredData.h"
#include "ui/forms/Myedits.h"

namespace {

using testsupport::Settle;

class DeliveryDeskAgain : public LeveringOversiktSession {
 protected:
  void AfterBind() override {
    LeveringOversiktSession::AfterBind();
    LoginProfile.Access[3] = true;  // announces deliveries ("Meld inn")
    RegisterReceiptScreens();
    Code("F2", "AROMA", "EPLE", nullptr);
    Code("FI", "KASSE20", "EPLE", [](TFKRecord& c) { c.Real205.set(20.0); });
  }
  void BeforeClose() override {
    TdBLevering::EditFormMaker().Reset();
    LeveringOversiktSession::BeforeClose();
  }

  // The delivery desk of the member, with the member's fields.
  TLeveringOversikt* OpenMemberDesk() {
    TScreenArgs a;
    a.Text = "111A ";
    a.P2 = member_;
    a.Options = {"MemberFields"};
    return Open(a);
  }
};

TEST_F(DeliveryDeskAgain, ADeliveryFromTheGoodsReceiptIsOpenedChangedAndSavedAgainFromTheDesk) {
  // An earlier delivery gives the new one its fruit and unit.
  const std::int32_t earlier = Delivery(7, [](TLeveringRecord& l) {
    l.Enhet.set("KASSE20");
    l.KgPrKasse = 20;
    l.DatoInn = 45000;
  });
  QPointer<TLeveringOversikt> desk = OpenMemberDesk();
  ASSERT_TRUE(desk);
  ASSERT_EQ(testsupport::LineFps(*desk->View), std::vector<std::int32_t>{earlier});

  // "Meld inn": the goods receipt for a new delivery; 12 crates, saved.
  QTest::mouseClick(desk->BtnMeldInnFrukt, Qt::LeftButton);
  Settle();
  QPointer<TLeveringEdit> receipt = testsupport::OnlyOpen<TLeveringEdit>();
  ASSERT_TRUE(receipt);
  ASSERT_TRUE(receipt->IsNewDelivery());
  const std::int32_t fp = HeaderRecNo(receipt->EditRecord());
  ASSERT_GT(fp, 0) << "numbered as its form opened";
  const std::int32_t number = receipt->ENr->GetInt();
  ASSERT_TRUE(testsupport::TypeAndSave<TLeveringEdit>({{"EAntall", "12"}})) << LastMessage();
  EXPECT_TRUE(MessageTexts().empty()) << LastMessage();
  TLeveringRecord stored = Read(fp);
  EXPECT_DOUBLE_EQ(stored.AntKasser, 12);
  EXPECT_EQ(stored.Header.Flags, RecFlagActive) << "stored: neither new nor locked";
  EXPECT_EQ(testsupport::LinesOf(*desk->View, fp), 1);
  EXPECT_EQ(desk->LPrintKg->text().toStdString(), "Delivered 22 boxes / 440 kg")
      << "10 crates of the earlier delivery and 12 of the new, 20 kg each as estimated";

  // Opened again from the desk: a stored delivery, not a new one.
  testsupport::DoubleClickLine(*desk->View, fp);
  Settle();
  receipt = testsupport::OnlyOpen<TLeveringEdit>();
  ASSERT_TRUE(receipt);
  EXPECT_FALSE(receipt->IsNewDelivery());
  EXPECT_EQ(receipt->ENr->GetInt(), number);
  EXPECT_EQ(receipt->EAntall->GetFloat(), 12) << "the crates as saved";
  ASSERT_TRUE(testsupport::TypeAndSave<TLeveringEdit>({{"EAntall", "15"}, {"EKasserRest", "15"}}))
      << LastMessage();
  EXPECT_TRUE(MessageTexts().empty()) << LastMessage();

  stored = Read(fp);
  EXPECT_DOUBLE_EQ(stored.AntKasser, 15) << "the second change";
  EXPECT_EQ(stored.LeveringNr, number) << "the first save's number";
  EXPECT_EQ(stored.Enhet.get(), "KASSE20");
  EXPECT_EQ(testsupport::LinesOf(*desk->View, fp), 1) << "one line per delivery";
  EXPECT_EQ(desk->View->LineCount(), 2);
  EXPECT_EQ(desk->LPrintKg->text().toStdString(), "Delivered 25 boxes / 500 kg");
}


// A data folder written while the server kept the new-record flag of a
// saved edit: opened by the server, the delivery flagged new opens from the
// desk as the stored delivery it is and saves again, in place.
TEST_F(DeliveryDeskAgain, ADeliveryStoredAsNewInAnOlderDataFolderOpensAndSavesAgain) {
  auto shaped = [](double Crates) {
    return [Crates](TLeveringRecord& l) {
      l.Enhet.set("KASSE20");
      l.KgPrKasse = 20;
      l.DatoInn = 45000;
      l.AntKasser = Crates;
    };
  };
  const std::int32_t earlier = Delivery(7, shaped(10));
  const std::int32_t fp = Delivery(8, shaped(12));
  ASSERT_TRUE(RestartServer([&](const std::string& Folder) {
    std::string error;
    EXPECT_TRUE(testsupport::SetStoredRecordFlags(Folder, deliveries_.TableNo, fp,
                                                  RecFlagActive | RecFlagNew, error))
        << error;
    EXPECT_TRUE(testsupport::ForgetServerValue(Folder, "EditFlagsCleared", error)) << error;
  }));
  EXPECT_NE(server_.Log().find("1 stored records held the flags of an edit"), std::string::npos)
      << server_.Log();

  QPointer<TLeveringOversikt> desk = OpenMemberDesk();
  ASSERT_TRUE(desk);
  ASSERT_EQ(testsupport::LinesOf(*desk->View, fp), 1);
  testsupport::DoubleClickLine(*desk->View, fp);
  Settle();
  QPointer<TLeveringEdit> receipt = testsupport::OnlyOpen<TLeveringEdit>();
  ASSERT_TRUE(receipt);
  EXPECT_FALSE(receipt->IsNewDelivery());
  EXPECT_EQ(receipt->ENr->GetInt(), 8);
  EXPECT_EQ(receipt->EAntall->GetFloat(), 12);
  ASSERT_TRUE(testsupport::TypeAndSave<TLeveringEdit>({{"EAntall", "15"}, {"EKasserRest", "15"}}))
      << LastMessage();
  EXPECT_TRUE(MessageTexts().empty()) << LastMessage();

  const TLeveringRecord stored = Read(fp);
  EXPECT_DOUBLE_EQ(stored.AntKasser, 15);
  EXPECT_EQ(stored.LeveringNr, 8);
  EXPECT_EQ(stored.Header.Flags, RecFlagActive);
  EXPECT_EQ(testsupport::LinesOf(*desk->View, fp), 1) << "one line per delivery, no copy of it";
  EXPECT_EQ(testsupport::LinesOf(*desk->View, earlier), 1);
  EXPECT_EQ(desk->View->LineCount(), 2);
  EXPECT_EQ(desk->LPrintKg->text().toStdString(), "Delivered 25 boxes / 500 kg");
}

}  // namespace
