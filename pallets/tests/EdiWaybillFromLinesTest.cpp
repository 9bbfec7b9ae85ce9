// "Lag Fraktbrev" of the EDI order workbench against a real stand-in: the
// ready and confirmed lines of one message get their orders ("ORDER
// FINISHED"), one waybill is stored with the message's parties, number and
// order reference, the orders go on it as its lines, and its edit form
// opens with them; lines already on a waybill are refused, and "Vis
// Fraktbrev" opens the line's waybill.

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "orders/MyEDI.h"
#include "orders/edi/EdiWorkbench.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/PalletScreens.h"
#include "pallets/waybill/FraktBrevEdit.h"
#include "products/MyVare.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/products/VareRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::ClickLine;
using testsupport::MessageAnswerer;
using testsupport::OpenWindows;
using testsupport::Settle;
using testsupport::WaitUntil;

constexpr std::int64_t kBuyerGln = 7080000222223LL;
// Differs from the buyer's GLN, so a waybill that mixed up the buyer and the delivery party would
// fail the checks.
constexpr std::int64_t kDeliverToGln = 7080000444447LL;
constexpr std::int64_t kSellerGln = 7080000333330LL;

// Starts where the import and the confirmation would have ended: Message and Line write records
// that are already complete, so no file exchange is needed to reach the waybill step.
class EdiWaybillFromLines : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBMedlem, medlem_);
    UseTable(dBVare, vare_);
    UseTable(dBBestilling, orders_);
    UseTable(dBPalle, pallets_);
    UseTable(dBFraktbrevItem, lines_);
    UseTable(dBFraktBrev, waybills_);
    UseTable(dBPalleItem, palletLines_);
    UseTable(dBEDI, edi_);
    UseTable(dBEDIItem, ediLines_);
  }
  void AfterBind() override {
    RegisterPalletScreens();
    RegisterEdiWorkbenchScreens();
    // Copied before the shared value is overwritten, and put back by BeforeClose so the demo
    // company doesn't outlive the test.
    savedOwn_ = OwnPakkeri();
    OwnPakkeri() = {"Brimvalden Frukt", kSellerGln};
    // Read once, so the stored dates and the expected ones agree even if midnight passes during
    // the test.
    today_ = TodayDayNumber();
  }
  void BeforeClose() override {
    testsupport::CloseClientForms();
    OwnPakkeri() = savedOwn_;
  }

  // Returns the record number, not the member number No. The buyer's No and Gln must match
  // BuyerMemberNo and GlnBuyer in Message.
  std::int32_t Member(std::int32_t No, const char* Name, std::int64_t Gln) {
    auto m = std::make_unique<TMedlemRecord>();
    medlem_.InitRecord(m.get());
    m->MedlemsNr = No;
    m->EtterNavn.set(Name);
    m->Gln = Gln;
    m->Adresse.set("Kaiveien 3\r\n5003 Bergen");
    EXPECT_TRUE(medlem_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  // No GTIN is set, because the lines point to the item by its record number and nothing has to be
  // looked up.
  std::int32_t Item() {
    auto v = std::make_unique<TVareRecord>();
    vare_.InitRecord(v.get());
    v->Navn.set("Aroma 4 kg");
    v->VareNr.set("A4");
    v->Enhet.set("KASSE");
    v->PrisUt = 90;
    EXPECT_TRUE(vare_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }

  // Stores the message that the lines hang on. The fields are filled in directly instead of being
  // parsed, so the message text can be a single header segment.
  std::int32_t Message() {
    auto r = std::make_unique<TEDIRecord>();
    // Zeroed before the first field is set, so the fields not named below are stored as zero.
    std::memset(static_cast<void*>(r.get()), 0, sizeof *r);
    r->Header.Flags = 1;
    r->Format = EDIFormat::Edifact;
    r->OrderNo.set("PO-7");
    r->OrderDate = today_;
    r->DeliveryDate = today_ + 2;
    r->GlnBuyer = kBuyerGln;
    r->BuyerMemberNo = 31;
    r->GlnDeliveryParty = kDeliverToGln;
    r->GlnSupplier = kSellerGln;
    r->SellerName.set("Brimvalden Frukt");
    // Comes before WriteRecord, since it changes the record that is about to be stored.
    EXPECT_TRUE(TdBEDI::SetMessageText("UNH+1+ORDERS:D:93A:UN:EAN007'", *r));
    EXPECT_TRUE(edi_.WriteRecord(r.get()));
    return r->Header.RecNo;
  }

  // Stores one line of the message, with the same item and quantity ordered and delivered.
  std::int32_t Line(std::int32_t MessageFp, std::int32_t ItemFp, std::int32_t Quantity) {
    auto r = std::make_unique<TEDIItemRecord>();
    std::memset(static_cast<void*>(r.get()), 0, sizeof *r);
    r->Header.Flags = 1;
    r->EdiFp = MessageFp;
    r->Format = EDIFormat::Edifact;
    r->OrderNo.set("PO-7");
    r->MessageDate = today_;
    r->ItemFpOrdered = r->ItemFpDeliver = ItemFp;
    r->ItemNameOrdered.set("Aroma 4 kg");
    r->ItemNameDeliver.set("Aroma 4 kg");
    r->QuantityOrdered = r->QuantityDeliver = Quantity;
    // Ready and Confirmed put the line in the state that marking it ready and sending the response
    // would leave. Confirmed is a day number with a fraction: on day 1000 it becomes 1000.4.
    r->Ready = 1;
    r->Confirmed = today_ + 0.4;
    // The quantity doubles as the line's id, so two lines of one message need different quantities
    // to be told apart.
    r->LineId = Quantity;
    EXPECT_TRUE(ediLines_.WriteRecord(r.get()));
    return r->Header.RecNo;
  }

  template <class TRec>
  TRec Read(TdbView& Table, std::int32_t Fp) {
    return Stored<TRec>(Table, Fp);
  }

  TdBFK fk_{nullptr};
  TdBMedlem medlem_{nullptr};
  TdBVare vare_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBPalle pallets_{nullptr};
  TdBFraktbrevItem lines_{nullptr};
  TdBFraktBrev waybills_{nullptr};
  TdBPalleItem palletLines_{nullptr};
  TdBEDI edi_{nullptr};
  TdBEDIItem ediLines_{nullptr};
  TPakkeri savedOwn_;
  // Zero until AfterBind sets it, so the helpers that use it must run after that.
  std::int32_t today_ = 0;
};

TEST_F(EdiWaybillFromLines, MakesTheOrdersAndOneWaybillAndOpensItWithTheOrders) {
  const std::int32_t buyer = Member(31, "Kjede Nord", kBuyerGln);
  const std::int32_t deliverTo = Member(32, "Lager Vest", kDeliverToGln);
  const std::int32_t item = Item();
  const std::int32_t message = Message();
  // The quantities 8 and 5 differ so that each waybill line can later be matched with its own EDI
  // line.
  const std::int32_t a = Line(message, item, 8);
  const std::int32_t b = Line(message, item, 5);

  TScreenArgs args;
  // The period reaches five days to each side of today, which covers the message date and the
  // delivery date two days ahead.
  args.P3 = today_ - 5;
  args.P4 = today_ + 5;
  QPointer<TEDI_ItemOversikt> bench =
      qobject_cast<TEDI_ItemOversikt*>(OpenScreen(EdiWorkbenchScreen, nullptr, args));
  ASSERT_TRUE(bench);
  Settle();
  // Only the first line is clicked. The question must still speak of 2 lines, which shows that the
  // button takes the other line of the message too.
  ClickLine(*bench->View, a);
  ASSERT_TRUE(bench->BtnLagFraktBrev->isEnabled());
  {
    MessageAnswerer answers(mrYes);
    QTest::mouseClick(bench->BtnLagFraktBrev, Qt::LeftButton);
    // Exactly one box means that the question was put and no refusal followed; a refusal comes as
    // a second text, as further down.
    ASSERT_EQ(answers.texts.size(), 1u) << answers.texts.back();
    EXPECT_EQ(answers.texts[0], "Create consignment letter for 2 lines");
  }
  Settle();

  // The orders were made first, and the lines say so.
  const TEDIItemRecord la = Read<TEDIItemRecord>(ediLines_, a);
  const TEDIItemRecord lb = Read<TEDIItemRecord>(ediLines_, b);
  ASSERT_GT(la.BestillingFp, 0);
  ASSERT_GT(lb.BestillingFp, 0);
  EXPECT_EQ(la.StatusText.get(), "ORDER FINISHED");
  // Taken from the first line and used as the expected value from here on, so the second line, the
  // orders and the windows are held against the same waybill.
  const std::int32_t waybillFp = la.FraktBrevFp;
  ASSERT_GT(waybillFp, 0);
  EXPECT_EQ(lb.FraktBrevFp, waybillFp);

  // One waybill with the message's parties and reference.
  const TFraktBrevRecord w = Read<TFraktBrevRecord>(waybills_, waybillFp);
  EXPECT_EQ(w.EdiFp, message);
  EXPECT_EQ(w.EdiType, EDIFormat::Edifact);
  // The message holds GLNs, while the waybill also has the record numbers of the members with
  // those GLNs: 31 as buyer and 32 as delivery party.
  EXPECT_EQ(w.BuyerFp, buyer);
  EXPECT_EQ(w.BuyerGln, kBuyerGln);
  EXPECT_EQ(w.DeliverToFp, deliverTo);
  EXPECT_EQ(w.BestRef.get(), "PO-7");
  EXPECT_EQ(w.SupplierGln, kSellerGln);
  // The number is given out when the waybill is made, so only that there is one can be tested.
  EXPECT_GT(w.FraktBrevNr, 0);
  // The date comes from the message's DeliveryDate, two days after today.
  EXPECT_EQ(w.DatoMottas, today_ + 2);

  // The orders are its lines.
  for (const TEDIItemRecord* l : {&la, &lb}) {
    const TBestillingRecord o = Read<TBestillingRecord>(orders_, l->BestillingFp);
    // The links are checked in both directions: the order names its waybill and waybill line, and
    // that line names the waybill and the order.
    EXPECT_EQ(o.FraktBrevFp, waybillFp);
    EXPECT_EQ(o.FraktBrevNr, w.FraktBrevNr);
    ASSERT_GT(o.FraktBrevLinjeFp, 0);
    const TFraktbrevItemRecord wl = Read<TFraktbrevItemRecord>(lines_, o.FraktBrevLinjeFp);
    EXPECT_EQ(wl.FraktBrevFp, waybillFp);
    EXPECT_EQ(wl.BestillingFp, l->BestillingFp);
    // Gives 8 for the first line and 5 for the second.
    EXPECT_EQ(wl.Antall, l->QuantityDeliver);
  }

  // Its edit form is open, showing the two orders.
  ASSERT_TRUE(WaitUntil([] { return !OpenWindows<TFraktBrevEdit>().empty(); }));
  TFraktBrevEdit* form = OpenWindows<TFraktBrevEdit>().front();
  EXPECT_EQ(form->Waybill().Header.RecNo, waybillFp);
  EXPECT_EQ(form->View1->LineCount(), 2);
  EXPECT_EQ(form->EBestRef->GetStr(), "PO-7");
  // Closed here because the wait further down looks for an open waybill window and would be
  // satisfied by this one.
  form->close();
  Settle();

  // Lines on a waybill make no second one.
  ClickLine(*bench->View, b);
  {
    MessageAnswerer answers(mrYes);
    QTest::mouseClick(bench->BtnLagFraktBrev, Qt::LeftButton);
    // The first text is the question, answered yes; the second is the refusal that follows.
    ASSERT_EQ(answers.texts.size(), 2u);
    EXPECT_EQ(answers.texts[1], "Already on a consignment note");
  }
  // Still the one waybill from the first click.
  EXPECT_EQ(waybills_.RecordCount(), 1);

  // "Vis Fraktbrev" opens the line's waybill.
  ClickLine(*bench->View, b);
  // A click on a disabled button does nothing, so this gives a clearer failure than the wait below
  // running out.
  ASSERT_TRUE(bench->BtnShowFraktbrev->isEnabled());
  QTest::mouseClick(bench->BtnShowFraktbrev, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([] { return !OpenWindows<TFraktBrevEdit>().empty(); }));
  // The window is left open at the end; BeforeClose closes it.
  EXPECT_EQ(OpenWindows<TFraktBrevEdit>().front()->Waybill().Header.RecNo, waybillFp);
}

}  // namespace
