// The EDI order workbench against a real stand-in, driven as a user does:
// its list and button states, lines of two formats refused together, "Merk
// som klar" stopping at the line with a wrong GTIN, the payment reference
// and the handling packing house, the line dialog's result texts, and
// "Lag bestillinger" made twice updating the same orders.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "orders/MyEDI.h"
#include "orders/edi/EdiLineDialogs.h"
#include "orders/edi/EdiWorkbench.h"
#include "orders/edi/WebService.h"
#include "orders/edi/WebServiceCredentials.h"
#include "products/MyVare.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/UserRecord.h"
#include "records/products/VareRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/SoapTestPeer.h"
#include "orders/edi/tests/ZadoTestPeer.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/DesktopOpen.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/VelgPakkeri.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::ClickLine;
using testsupport::DoubleClickLine;
using testsupport::LineFps;
using testsupport::MessageAnswerer;
using testsupport::Settle;
using testsupport::WhenModal;

// The buyer's number goes on the member, the message and the lines. The seller's number is both
// the supplier of the messages and the own packing house, and Odda is the second packing house, to
// which the handled-by tests give lines.
constexpr std::int64_t kBuyerGln = 7080000222223LL;
constexpr std::int64_t kSellerGln = 7080000333330LL;
constexpr std::int64_t kOddaGln = 7080001234567LL;

// What a line of the tests is made of.
struct TLineSetup {
  // An empty setup gives an unready, unconfirmed Edifact order line of PO-1 with 10 ordered and 10
  // to deliver. The tests fill the fields with designated initializers, which must follow the
  // order of declaration, so a new field has to be placed with the existing calls in mind.
  const char* OrderNo = "PO-1";
  std::uint8_t Format = EDIFormat::Edifact;
  std::int32_t ItemFp = 0;  // the item to deliver (0: none)
  const char* GtinOrdered = "";
  const char* GtinDeliver = "";
  std::int32_t Ordered = 10;
  std::int32_t Deliver = 10;
  bool Ready = false;
  bool Confirmed = false;
  // Written to the record as given; zero means not locked. For a ZADO line this value decides
  // whether orders can be made, as the button cases below show.
  double LockedAt = 0;
  std::uint8_t Kind = EDIKind::Order;
  bool Deleted = false;
  // Goes into the line's BestillingFp without any order record being made, which is enough for
  // tests that look at nothing but the buttons.
  std::int32_t OrderFp = 0;
  // With 0 the order takes the item's own price; any other price is stored on the order and
  // flagged there as fixed.
  double Price = 0;
  std::int32_t Message = 0;  // 0: the fixture's message
  std::int32_t Min = 0, Max = 0;
  const char* LoadId = "";
};

// The fixture gives each test one buyer (member 31), one Edifact message (PO-1) and two packing
// houses. Tests add items and lines to that, open the workbench with Open(), act through its
// widgets and then read the stored records back with Line() and Order().
class EdiWorkbench : public testsupport::AdminSession {
 protected:
  // The workbench reaches its tables through the dB globals, while the helpers below use the
  // fixture's members. Pairing the two here makes both work on the same tables.
  void AddTables() override {
    UseTable(dBMedlem, medlem_);
    UseTable(dBVare, vare_);
    UseTable(dBBestilling, bestilling_);
    UseTable(dBEDI, edi_);
    UseTable(dBEDIItem, ediItem_);
  }
  void AfterBind() override {
    RegisterEdiWorkbenchScreens();
    // Both accessors hand out state that outlives a test, so the old values are kept before they
    // are overwritten and put back in BeforeClose.
    savedSource_ = PakkeriSource();
    savedOwn_ = OwnPakkeri();
    OwnPakkeri() = {"Brimvalden Frukt", kSellerGln};
    // The first function lists the packing houses, the second looks one up by name. The order of
    // the list matters: the chooser test picks Odda by index 1.
    PakkeriSource() = {[] {
                         return std::vector<TPakkeri>{{"Brimvalden Frukt", kSellerGln},
                                                      {"Odda Pakkeri", kOddaGln}};
                       },
                       [](const std::string& Name, std::int64_t& Gln) {
                         // An unknown name returns false and leaves Gln as it was, so a caller
                         // must look at the result before it uses the number.
                         if (Name == "Odda Pakkeri")
                           Gln = kOddaGln;
                         else if (Name == "Brimvalden Frukt")
                           Gln = kSellerGln;
                         else
                           return false;
                         return true;
                       }};
    // Number 31 and the buyer's GLN are the same as in the message made below, which is what lets
    // an order made from that message find this member.
    buyer_ = AddMember(31, kBuyerGln, "Kjede Nord");
    // Must be set before AddMessage and AddLine run, since both date their records from it.
    today_ = TodayDayNumber();
    message_ = AddMessage("PO-1", EDIFormat::Edifact, kBuyerGln, 31);
  }
  // The forms are closed first, while the packing-house source they were opened with is still in
  // place; then the saved values return.
  void BeforeClose() override {
    testsupport::CloseClientForms();
    PakkeriSource() = savedSource_;
    OwnPakkeri() = savedOwn_;
  }

  // Writes a member and returns its record number, which WriteRecord has put into the header of
  // the same buffer. The helpers check with EXPECT because ASSERT can't be used in a function that
  // returns a value.
  std::int32_t AddMember(std::int32_t No, std::int64_t Gln, const char* Name) {
    auto m = std::make_unique<TMedlemRecord>();
    // The record is written as raw bytes of its full size, so it is zeroed first: fields a test
    // doesn't set are then zero or empty rather than leftovers from the heap.
    std::memset(static_cast<void*>(m.get()), 0, sizeof *m);
    m->Header.Flags = 1;
    m->MedlemsNr = No;
    m->EtterNavn.set(Name);
    m->Gln = Gln;
    // The discount and the route reappear on the orders made for this buyer, as Rabatt 2.5 and
    // LeveringsMetode "BIL".
    m->RabattNett = 2.5;
    m->Rute.set("BIL");
    EXPECT_TRUE(link_->WriteRecord(medlem_.TableNo, m.get(), sizeof *m, kWriteEndEdit));
    return m->Header.RecNo;
  }

  // The GTIN is what a line's GTIN is compared with by eye in the tests; PrisUt becomes the
  // order's price when the line carries none.
  std::int32_t AddItem(const char* Name, const char* Gtin, const char* No, double Price) {
    auto v = std::make_unique<TVareRecord>();
    std::memset(static_cast<void*>(v.get()), 0, sizeof *v);
    v->Header.Flags = 1;
    v->Navn.set(Name);
    v->Gtin.set(Gtin);
    v->VareNr.set(No);
    v->Enhet.set("KASSE");
    v->PrisUt = Price;
    v->MvaProsent = 15;
    EXPECT_TRUE(link_->WriteRecord(vare_.TableNo, v.get(), sizeof *v, kWriteEndEdit));
    return v->Header.RecNo;
  }

  // With DeliveryDate left at 0 the message requests no delivery date, and an order made from it
  // is delivered on its order date. A test for an unknown buyer passes a GLN and a number that no
  // member has.
  std::int32_t AddMessage(const char* OrderNo, std::uint8_t Format, std::int64_t BuyerGln,
                          std::int32_t BuyerNo, double DeliveryDate = 0,
                          const char* SellerId = "") {
    auto r = std::make_unique<TEDIRecord>();
    std::memset(static_cast<void*>(r.get()), 0, sizeof *r);
    r->Header.Flags = 1;
    r->Format = Format;
    r->OrderNo.set(OrderNo);
    // Yesterday lies inside the period Open() asks for, today - 10 to today + 10.
    r->OrderDate = today_ - 1;
    r->MessageDate = today_ - 1;
    r->DeliveryDate = DeliveryDate;
    r->GlnBuyer = BuyerGln;
    r->BuyerMemberNo = BuyerNo;
    r->GlnSupplier = kSellerGln;
    r->SellerName.set("Brimvalden Frukt");
    r->OrderedByName.set("Innkjøp Nord");
    r->SalesOrg.set("COOP");
    r->SellerId.set(SellerId);
    // The text has to be in the record before it is written. The show-code test later expects this
    // same text back, character for character.
    EXPECT_TRUE(TdBEDI::SetMessageText("UNH+1+ORDERS:D:93A:UN:EAN007'", *r));
    EXPECT_TRUE(link_->WriteRecord(edi_.TableNo, r.get(), sizeof *r, kWriteEndEdit));
    return r->Header.RecNo;
  }

  // Writes one order line from a setup and returns its record number. The line starts with no
  // packing house, payment reference or result text, because the zeroed record leaves them blank.
  std::int32_t AddLine(const TLineSetup& S) {
    auto r = std::make_unique<TEDIItemRecord>();
    std::memset(static_cast<void*>(r.get()), 0, sizeof *r);
    r->Header.Flags = 1;
    r->EdiFp = S.Message > 0 ? S.Message : message_;
    r->OrderNo.set(S.OrderNo);
    r->Format = S.Format;
    r->MessageDate = today_ - 1;
    r->ItemFpOrdered = S.ItemFp;
    r->ItemFpDeliver = S.ItemFp;
    if (S.ItemFp > 0) {
      // Name and number are copied from the stored item, so the line agrees with it on both the
      // ordered and the delivered side. The GTINs come from the setup instead, which lets a test
      // make them disagree.
      auto v = std::make_unique<TVareRecord>();
      vare_.GetRecord(S.ItemFp, v.get());
      r->ItemNameOrdered = v->Navn;
      r->ItemNameDeliver = v->Navn;
      r->ItemNoOrdered.set(v->VareNr.get());
      r->ItemNoDeliver.set(v->VareNr.get());
      r->UnitOrdered.set("KASSE");
      r->UnitDeliver.set("KASSE");
    }
    r->GtinOrdered.set(S.GtinOrdered);
    r->GtinDeliver.set(S.GtinDeliver);
    r->QuantityOrdered = S.Ordered;
    r->QuantityDeliver = S.Deliver;
    r->Ready = S.Ready ? 1 : 0;
    // The confirmation is a time, kept as a day number with a fraction, and zero stands for
    // unconfirmed. Half a day before today's number is a time that has already passed.
    r->Confirmed = S.Confirmed ? today_ - 0.5 : 0;
    r->LockedAt = S.LockedAt;
    r->Kind = S.Kind;
    r->Deleted = S.Deleted ? 1 : 0;
    r->BestillingFp = S.OrderFp;
    r->Price = S.Price;
    r->MinQuantity = S.Min;
    r->MaxQuantity = S.Max;
    r->LoadId.set(S.LoadId);
    // The sales organisation follows the format, so a filter on "ZADO" leaves out the Edifact
    // lines.
    r->SalesOrg.set(S.Format == EDIFormat::ZadoXml ? "ZADO" : "COOP");
    r->GlnBuyer = kBuyerGln;
    r->BuyerName.set("Kjede Nord");
    // Counts up within one test, which keeps the lines distinct even when they share order number
    // and item. It starts at zero again for the next test, as each gets a new fixture object.
    r->LineId = ++lineId_;
    EXPECT_TRUE(link_->WriteRecord(ediItem_.TableNo, r.get(), sizeof *r, kWriteEndEdit));
    return r->Header.RecNo;
  }

  // Opens the workbench on a period that holds the fixture's records and lets pending events run
  // before the test acts. A screen that doesn't open gives null, which is why callers hold the
  // result in a QPointer and assert it.
  TEDI_ItemOversikt* Open() {
    TScreenArgs a;
    a.P3 = today_ - 10;
    a.P4 = today_ + 10;
    auto* f = qobject_cast<TEDI_ItemOversikt*>(OpenScreen(EdiWorkbenchScreen, nullptr, a));
    EXPECT_NE(f, nullptr);
    Settle();
    return f;
  }

  // Reads the record from the table rather than from the form, so a check shows what was really
  // stored.
  TEDIItemRecord Line(std::int32_t Fp) { return Stored<TEDIItemRecord>(ediItem_, Fp); }
  TBestillingRecord Order(std::int32_t Fp) { return Stored<TBestillingRecord>(bestilling_, Fp); }

  // Qt reports a button as disabled also when a parent of it is, so a disabled group counts here
  // too.
  static bool Enabled(TMyBitBtn* B) { return B->isEnabled(); }
  static std::string Notes(TEDI_ItemOversikt* F) {
    return F->MMerknad->toPlainText().toStdString();
  }

  // Made without a link; AddTables ties them to the session before any test body runs.
  TdBMedlem medlem_{nullptr};
  TdBVare vare_{nullptr};
  TdBBestilling bestilling_{nullptr};
  TdBEDI edi_{nullptr};
  TdBEDIItem ediItem_{nullptr};
  TPakkeriSource savedSource_;
  TPakkeri savedOwn_;
  std::int32_t buyer_ = 0;
  std::int32_t message_ = 0;
  std::int32_t today_ = 0;
  std::int32_t lineId_ = 0;
};

TEST_F(EdiWorkbench, OpensOnThePeriodsLinesNewestFirstWithTheFormatAsTag) {
  // One line of each format, so that the tags checked below have to differ.
  const std::int32_t a = AddLine({.OrderNo = "PO-1"});
  const std::int32_t z = AddLine({.OrderNo = "Z-1", .Format = EDIFormat::ZadoXml});
  // With no dates the period runs from today - 30 to the first day of the
  // month three months ahead.
  QPointer<TEDI_ItemOversikt> f =
      qobject_cast<TEDI_ItemOversikt*>(OpenScreen(EdiWorkbenchScreen, nullptr, TScreenArgs{}));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Date1->GetDayNumber(), today_ - 30);
  int d = 0, m = 0, y = 0;
  DecodeDateDMY(f->Date2->GetDayNumber(), d, m, y);
  int td = 0, tm = 0, ty = 0;
  DecodeDateDMY(today_, td, tm, ty);
  EXPECT_EQ(d, 1);
  // Counting months as year * 12 + month carries the difference over New Year: from November 2025
  // (24311) to February 2026 (24314) is 3.
  EXPECT_EQ((y * 12 + m) - (ty * 12 + tm), 3);
  // Nothing is filtered at the start. The second part is the sales organisation, and the last is
  // the GLN of the handling packing house, where 0 means none is chosen.
  EXPECT_EQ(f->ListFilter(), "|||0");
  ASSERT_EQ(f->View->LineCount(), 2);
  std::int32_t line = -1;
  ASSERT_TRUE(f->View->FindFp(z, line));
  // The tag carries the line's format, which is how the list can tell Edifact from ZADO lines.
  EXPECT_EQ(f->View->LineTag(line), EDIFormat::ZadoXml);
  EXPECT_EQ(f->View->Cell(line, EdiWorkbenchList::OrderNoColumn), "Z-1");
  ASSERT_TRUE(f->View->FindFp(a, line));
  EXPECT_EQ(f->View->LineTag(line), EDIFormat::Edifact);
  // Nothing selected: every action waits for a line.
  for (TMyBitBtn* b : {f->BtnMarkAsOK, f->BtnLagBestilling, f->BtnLagFraktBrev, f->BtnConfirmation,
                       f->BtnLockOrder, f->BtnShowBestilling, f->BtnShowFraktbrev})
    EXPECT_FALSE(Enabled(b)) << b->objectName().toStdString();
  // A staff login sees the packing-house filter.
  EXPECT_TRUE(f->ComboPakkeri->isVisibleTo(f));
}

TEST_F(EdiWorkbench, TheButtonsFollowTheSelectedLine) {
  const std::int32_t item = AddItem("Aroma 4 kg", "7040000000016", "A4", 90);
  // Each case is one line and the buttons it should enable. Confirming needs a ready line that
  // isn't confirmed yet. An Edifact line can be made into an order once it is ready and confirmed,
  // a ZADO line once it is locked, even if not marked ready. A plan line never becomes an order
  // here, and a deleted line enables none of these buttons, even with an order attached.
  const struct {
    const char* Case;
    TLineSetup Setup;
    bool MarkAsOk, Confirmation, Make, Lock, ShowOrder;
  } cases[] = {
      {"imported", {.ItemFp = item}, true, false, false, false, false},
      {"ready", {.ItemFp = item, .Ready = true}, true, true, false, false, false},
      {"ready and confirmed",
       {.ItemFp = item, .Ready = true, .Confirmed = true},
       true,
       false,
       true,
       false,
       false},
      {"with its order",
       {.ItemFp = item, .Ready = true, .Confirmed = true, .OrderFp = 77},
       true,
       false,
       true,
       false,
       true},
      {"deleted",
       {.ItemFp = item, .Ready = true, .Confirmed = true, .Deleted = true, .OrderFp = 77},
       false,
       false,
       false,
       false,
       false},
      {"a plan line",
       {.ItemFp = item, .Ready = true, .Confirmed = true, .Kind = EDIKind::Plan},
       true,
       false,
       false,
       false,
       false},
      {"ZADO, not locked",
       {.Format = EDIFormat::ZadoXml, .ItemFp = item},
       true,
       false,
       false,
       true,
       false},
      {"ZADO, locked",
       {.Format = EDIFormat::ZadoXml, .ItemFp = item, .LockedAt = 46000.5},
       true,
       false,
       true,
       false,
       false},
  };
  // The form is opened anew for each case, so no selection or button state carries over from the
  // one before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    const std::int32_t fp = AddLine(c.Setup);
    QPointer<TEDI_ItemOversikt> f = Open();
    ASSERT_TRUE(f);
    ClickLine(*f->View, fp);
    EXPECT_EQ(Enabled(f->BtnMarkAsOK), c.MarkAsOk);
    EXPECT_EQ(Enabled(f->BtnConfirmation), c.Confirmation);
    EXPECT_EQ(Enabled(f->BtnLagBestilling), c.Make);
    EXPECT_EQ(Enabled(f->BtnLagFraktBrev), c.Make);
    EXPECT_EQ(Enabled(f->BtnLockOrder), c.Lock);
    EXPECT_EQ(Enabled(f->BtnShowBestilling), c.ShowOrder);
    // No case has a freight letter attached, so this button stays disabled throughout.
    EXPECT_FALSE(Enabled(f->BtnShowFraktbrev));
    f->close();
    Settle();
    // The next case has its line alone.
    ASSERT_TRUE(ediItem_.DeleteRecord(fp, 0, 0, 1, ""));
  }
}

TEST_F(EdiWorkbench, LinesOfTwoFormatsAreNotWorkedOnTogether) {
  // The three lines differ in format, order number and readiness, so the last part can show that
  // it is the format alone that blocks working on them together.
  const std::int32_t coop = AddLine({.Ready = true});
  const std::int32_t zado = AddLine({.OrderNo = "Z-1", .Format = EDIFormat::ZadoXml});
  const std::int32_t coop2 = AddLine({.OrderNo = "PO-2"});
  QPointer<TEDI_ItemOversikt> f = Open();
  ASSERT_TRUE(f);
  ClickLine(*f->View, coop);
  EXPECT_TRUE(Enabled(f->BtnMarkAsOK));
  // Control adds the line to the selection, where a plain click would replace it.
  ClickLine(*f->View, zado, Qt::ControlModifier);
  EXPECT_EQ(f->View->SelectedCount(), 2);
  for (TMyBitBtn* b : {f->BtnMarkAsOK, f->BtnLagBestilling, f->BtnLagFraktBrev, f->BtnConfirmation,
                       f->BtnLockOrder})
    EXPECT_FALSE(Enabled(b)) << b->objectName().toStdString();
  EXPECT_NE(Notes(f).find("Invalid selection (mixed organisations)"), std::string::npos);
  // Two lines of one format may be marked together.
  ClickLine(*f->View, coop);
  // The two have different order numbers, and one is ready while the other isn't, yet marking them
  // together is allowed.
  ClickLine(*f->View, coop2, Qt::ControlModifier);
  EXPECT_TRUE(Enabled(f->BtnMarkAsOK));
}

// The whole selection is checked before any line is changed. One faulty line therefore leaves the
// good ones unmarked too, and the user is left with the faulty line selected.
TEST_F(EdiWorkbench, MarkAsReadyStopsAtTheLineWithAWrongGtinAndMarksTheRest) {
  const std::int32_t item = AddItem("Aroma 4 kg", "7040000000016", "A4", 90);
  const std::int32_t good =
      AddLine({.ItemFp = item, .GtinOrdered = "7040000000016", .GtinDeliver = "7040000000016"});
  const std::int32_t blankGtin = AddLine({.ItemFp = item, .GtinDeliver = "7040000000016"});
  // The ordered GTIN ends in 23 and the one to deliver in 16, which is the mismatch the check must
  // find.
  const std::int32_t wrong =
      AddLine({.ItemFp = item, .GtinOrdered = "7040000000023", .GtinDeliver = "7040000000016"});
  const std::int32_t noItem = AddLine({.OrderNo = "PO-9"});
  QPointer<TEDI_ItemOversikt> f = Open();
  ASSERT_TRUE(f);

  testsupport::MarkLines(*f->View, {good, blankGtin, wrong});
  // The selection was set from code, so the button states are brought up to date explicitly; a
  // disabled button would ignore the click.
  f->UpdateButtons();
  {
    // The answerer has to exist before the click, because the message box is modal and the click
    // doesn't return until it is answered. The texts are read inside the block, while the answerer
    // still lives.
    MessageAnswerer answers(mrOk);
    QTest::mouseClick(f->BtnMarkAsOK, Qt::LeftButton);
    // Exactly one message: the error came up, and the question whether to mark the lines was never
    // asked.
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find("Wrong GTIN"), std::string::npos);
  }
  // The faulty line is the only one selected, and nothing was marked.
  EXPECT_EQ(f->SelectedLines(), std::vector<std::int32_t>{wrong});
  for (std::int32_t fp : {good, blankGtin, wrong}) EXPECT_EQ(Line(fp).Ready, 0);

  // A line without an item to deliver stops it too.
  testsupport::MarkLines(*f->View, {good, noItem});
  {
    MessageAnswerer answers(mrOk);
    QTest::mouseClick(f->BtnMarkAsOK, Qt::LeftButton);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find("Item missing"), std::string::npos);
  }
  EXPECT_EQ(f->SelectedLines(), std::vector<std::int32_t>{noItem});

  // A blank GTIN ordered passes; "Yes" marks the lines ready in the list.
  testsupport::MarkLines(*f->View, {good, blankGtin});
  {
    MessageAnswerer answers(mrYes);
    QTest::mouseClick(f->BtnMarkAsOK, Qt::LeftButton);
    ASSERT_EQ(answers.texts.size(), 1u);
    // The count in the question is the number of selected lines, here the good one and the one
    // with a blank GTIN.
    EXPECT_EQ(answers.texts[0], "Set 2 as ok (ready)");
  }
  for (std::int32_t fp : {good, blankGtin}) {
    EXPECT_EQ(Line(fp).Ready, 1);
    std::int32_t line = -1;
    ASSERT_TRUE(f->View->FindFp(fp, line));
    // The row in the list is updated along with the record, and keeps its format tag when that
    // happens.
    EXPECT_EQ(f->View->Cell(line, EdiWorkbenchList::ReadyColumn), "#Y");
    EXPECT_EQ(f->View->LineTag(line), EDIFormat::Edifact);
  }
  EXPECT_EQ(Line(wrong).Ready, 0);
}

TEST_F(EdiWorkbench, PaymentReferenceAndHandledByGoOnTheMarkedLines) {
  const std::int32_t a = AddLine({});
  const std::int32_t b = AddLine({});
  const std::int32_t c = AddLine({.OrderNo = "PO-3"});
  QPointer<TEDI_ItemOversikt> f = Open();
  ASSERT_TRUE(f);

  testsupport::MarkLines(*f->View, {a, b});
  // The handler is set up before the click, since the input dialog is modal and holds up the click
  // until it closes.
  WhenModal<TMyInputShortStr>([](TMyInputShortStr* d) {
    EXPECT_EQ(d->LLabel->text().toStdString(), "2 items");
    // These are 27 characters. The first 20, "KID-" and sixteen digits, are stored, and the rest
    // is dropped without a message.
    QTest::keyClicks(d->MyEdit1, "KID-123456789012345678-TAIL");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(f->BtnSetPaymentRef, Qt::LeftButton);
  Settle();
  // Twenty characters are kept.
  EXPECT_EQ(Line(a).PaymentRef.get(), "KID-1234567890123456");
  EXPECT_EQ(Line(b).PaymentRef.get(), "KID-1234567890123456");
  EXPECT_EQ(Line(c).PaymentRef.get(), "");

  // Cancel in the input changes nothing.
  testsupport::MarkLines(*f->View, {c});
  WhenModal<TMyInputShortStr>([](TMyInputShortStr* d) {
    QTest::keyClicks(d->MyEdit1, "X");
    QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
  });
  QTest::mouseClick(f->BtnSetPaymentRef, Qt::LeftButton);
  Settle();
  EXPECT_EQ(Line(c).PaymentRef.get(), "");

  // The handling packing house, chosen in the packing-house chooser.
  testsupport::MarkLines(*f->View, {a, c});
  ASSERT_TRUE(f->BtnSetHandleBy->isVisibleTo(f));
  WhenModal<TVelgPakkeri>([](TVelgPakkeri* d) {
    // Index 1 is the second entry of the fixture's packing-house list, Odda Pakkeri.
    d->ComboPakkeri->setCurrentIndex(1);
    d->BtnOK->click();
  });
  QTest::mouseClick(f->BtnSetHandleBy, Qt::LeftButton);
  Settle();
  // Both the GLN and the name go onto the line, so the two must be kept in step wherever the
  // packing house is changed.
  EXPECT_EQ(Line(a).GlnPackingHouse, kOddaGln);
  EXPECT_EQ(Line(a).PackingHouseName.get(), "Odda Pakkeri");
  EXPECT_EQ(Line(c).GlnPackingHouse, kOddaGln);
  EXPECT_EQ(Line(b).GlnPackingHouse, 0);

  // The handled-by filter lists that packing house's lines.
  f->ComboPakkeri->Fill();
  const int odda = f->ComboPakkeri->findText("Odda Pakkeri");
  ASSERT_GE(odda, 0);
  f->ComboPakkeri->setCurrentIndex(odda);
  // Qt emits activated when a user picks an entry, not when the index is set from code, so the
  // signal is sent by hand to make the form filter its list.
  emit f->ComboPakkeri->activated(odda);
  EXPECT_EQ(f->HandledByGLN(), kOddaGln);
  std::vector<std::int32_t> shown = LineFps(*f->View);
  // Sorted because the test is about which lines are shown, not about their order.
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::int32_t>{a, c}));
}

TEST_F(EdiWorkbench, TheLineDialogStoresTheChangeAndItsResultText) {
  const std::int32_t item = AddItem("Aroma 4 kg", "7040000000016", "A4", 90);
  // Ordered and delivered quantities start out equal, so the dialog opens with no rest.
  const std::int32_t line = AddLine({.ItemFp = item, .Ordered = 10, .Deliver = 10});
  QPointer<TEDI_ItemOversikt> f = Open();
  ASSERT_TRUE(f);

  // Fewer to deliver: a rest, proposed for tomorrow; the result text says
  // the quantity changed.
  WhenModal<TBestillingImportOrdreEdit>([this](TBestillingImportOrdreEdit* d) {
    EXPECT_TRUE(d->GRest->isVisible());
    EXPECT_EQ(d->GRest->title().toStdString(), "No rest");
    // The old quantity is selected first so that the typed digit replaces it instead of being
    // added to it.
    d->EAntLev->selectAll();
    QTest::keyClicks(d->EAntLev, "6");
    // 10 ordered less 6 to deliver leaves 4, shown in the line's unit as soon as the digit is
    // typed.
    EXPECT_EQ(d->GRest->title().toStdString(), "Rest 4 KASSE");
    EXPECT_EQ(d->DRest->GetDayNumber(), today_ + 1);
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  DoubleClickLine(*f->View, line);
  Settle();
  TEDIItemRecord r = Line(line);
  EXPECT_EQ(r.QuantityDeliver, 6);
  EXPECT_EQ(r.ResultText.get(), "NO ITEMS CHANGED");
  // The rest date is stored as a day number that can hold a fraction; the cast compares the day
  // alone.
  EXPECT_EQ(static_cast<std::int32_t>(r.RestDate), today_ + 1);
  EXPECT_FALSE(TdbView::IsLockedByMe(&r));
  std::int32_t row = -1;
  ASSERT_TRUE(f->View->FindFp(line, row));
  EXPECT_EQ(f->View->LineTag(row), EDIFormat::Edifact);

  // Ticking "Bestilling ok" marks it ready; nothing else changed keeps the
  // result text.
  WhenModal<TBestillingImportOrdreEdit>([](TBestillingImportOrdreEdit* d) {
    QTest::mouseClick(d->COK, Qt::LeftButton);
    EXPECT_TRUE(d->COK->isChecked());
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  DoubleClickLine(*f->View, line);
  Settle();
  // The earlier copy is from before the second dialog, so the line is read again.
  r = Line(line);
  EXPECT_EQ(r.Ready, 1);
  EXPECT_EQ(r.ResultText.get(), "NO ITEMS CHANGED");
  ASSERT_TRUE(f->View->FindFp(line, row));
  EXPECT_EQ(f->View->Cell(row, EdiWorkbenchList::ReadyColumn), "#Y");

  // "Avbryt" stores nothing and gives the line back.
  WhenModal<TBestillingImportOrdreEdit>([](TBestillingImportOrdreEdit* d) {
    d->EAntLev->selectAll();
    QTest::keyClicks(d->EAntLev, "9");
    QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
  });
  DoubleClickLine(*f->View, line);
  Settle();
  EXPECT_EQ(Line(line).QuantityDeliver, 6);
  TEDIItemRecord locked{};
  // Taking the lock shows that the cancelled dialog no longer holds it. It is released again
  // straight away.
  ASSERT_TRUE(ediItem_.ReadAndCheckLock(line, &locked));
  ediItem_.UnlockRecord(&locked);
}

TEST_F(EdiWorkbench, AZadoLinesRangeIsCheckedAgainOnOk) {
  const std::int32_t item = AddItem("Aroma 4 kg", "7040000000016", "A4", 90);
  const std::int32_t line = AddLine({.Format = EDIFormat::ZadoXml,
                                     .ItemFp = item,
                                     .Ordered = 10,
                                     .Deliver = 10,
                                     .Min = 5,
                                     .Max = 20});
  QPointer<TEDI_ItemOversikt> f = Open();
  ASSERT_TRUE(f);
  // Declared outside the handler, which fills it by reference while the double-click below is
  // running; it must outlive both.
  std::vector<std::string> errors;
  WhenModal<TBestillingImportOrdreEdit>([&errors](TBestillingImportOrdreEdit* d) {
    // A ZADO line gets no rest group, unlike the Edifact line in the test before.
    EXPECT_FALSE(d->GRest->isVisible());
    EXPECT_EQ(d->LEnhetLev->text().toStdString(), "KASSE (Min 5, Max 20)");
    d->EAntLev->selectAll();
    // 25 is above the maximum of 20, so OK must refuse it.
    QTest::keyClicks(d->EAntLev, "25");
    {
      MessageAnswerer answers(mrOk);
      QTest::mouseClick(d->BtnOK, Qt::LeftButton);
      // The texts are copied out before the answerer goes out of scope.
      errors = answers.texts;
    }
    // Refused: the dialog stays open; a quantity in the range is taken.
    EXPECT_TRUE(d->isVisible());
    d->EAntLev->selectAll();
    // Exactly the maximum: the limits themselves belong to the range.
    QTest::keyClicks(d->EAntLev, "20");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  DoubleClickLine(*f->View, line);
  Settle();
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "No. of items must be between 5 and 20");
  const TEDIItemRecord r = Line(line);
  EXPECT_EQ(r.QuantityDeliver, 20);
  // The unit is stored without the range shown beside it.
  EXPECT_EQ(r.UnitDeliver.get(), "KASSE");
  EXPECT_EQ(r.ResultText.get(), "NO ITEMS CHANGED");
}

TEST_F(EdiWorkbench, OrdersMadeTwiceUpdateTheSameOrders) {
  const std::int32_t item = AddItem("Aroma 4 kg", "7040000000016", "A4", 90);
  // Lines a and b are ready lines of PO-1 and should become orders. The other two should not: one
  // is of the same order but unready, the other is ready but belongs to PO-2.
  const std::int32_t a = AddLine({.ItemFp = item, .Deliver = 8, .Ready = true, .Confirmed = true});
  const std::int32_t b =
      AddLine({.ItemFp = item, .Deliver = 5, .Ready = true, .Confirmed = true, .Price = 12.5});
  const std::int32_t unready = AddLine({.ItemFp = item});
  const std::int32_t other =
      AddLine({.OrderNo = "PO-2", .ItemFp = item, .Ready = true, .Confirmed = true});
  QPointer<TEDI_ItemOversikt> f = Open();
  ASSERT_TRUE(f);

  // One line of the order selected: the ready lines of its order number.
  ClickLine(*f->View, a);
  ASSERT_TRUE(Enabled(f->BtnLagBestilling));
  {
    MessageAnswerer answers(mrYes);
    QTest::mouseClick(f->BtnLagBestilling, Qt::LeftButton);
    ASSERT_EQ(answers.texts.size(), 1u) << answers.texts.back();
    // A single line was selected, but the step takes in the ready lines of its order number, here
    // a and b.
    EXPECT_EQ(answers.texts[0], "Create 2 orders");
  }
  const std::int32_t orderA = Line(a).BestillingFp;
  const std::int32_t orderB = Line(b).BestillingFp;
  ASSERT_GT(orderA, 0);
  ASSERT_GT(orderB, 0);
  // Each line gets an order of its own; the lines of one order number are not merged.
  EXPECT_NE(orderA, orderB);
  EXPECT_EQ(Line(unready).BestillingFp, 0);
  EXPECT_EQ(Line(other).BestillingFp, 0);

  TBestillingRecord o = Order(orderA);
  EXPECT_EQ(o.Antall, 8);
  EXPECT_EQ(o.MedlemFp, buyer_);
  EXPECT_EQ(o.KundeNr, 31);
  EXPECT_EQ(o.VareFp, item);
  // The order points back to both its message and its line, while the line points to the order
  // through BestillingFp.
  EXPECT_EQ(o.EdiFp, message_);
  EXPECT_EQ(o.EdiLinjeFp, a);
  EXPECT_EQ(o.BestillingType, 1);
  EXPECT_EQ(o.OrdreNr.get(), "PO-1");
  EXPECT_EQ(o.KundeNavn.get().find("Kjede Nord") != std::string::npos, true);
  // No line price: the item's, not overridden; the member's discount; no
  // requested delivery date: the order date.
  EXPECT_DOUBLE_EQ(o.Pris, 90);
  EXPECT_EQ(o.PrisFast, 0);
  EXPECT_DOUBLE_EQ(o.Rabatt, 2.5);
  // 8 at 90 gives 720, so the 2.5 discount is stored on the order but not taken off this amount.
  EXPECT_DOUBLE_EQ(o.Belop, 720);
  EXPECT_DOUBLE_EQ(o.LeveringsDato, o.BestillingsDato);
  EXPECT_EQ(o.LeveringsMetode.get(), "BIL");
  o = Order(orderB);
  EXPECT_DOUBLE_EQ(o.Pris, 12.5);
  // Set because the price came from the line and overrides the item's 90.
  EXPECT_EQ(o.PrisFast, 1);

  // Again, after the quantity to deliver changed: the same orders.
  TEDIItemRecord changed{};
  // The change goes straight to the table, taking the lock before writing, and the form learns of
  // it through the refresh that follows.
  ASSERT_TRUE(ediItem_.ReadAndCheckLock(a, &changed));
  changed.QuantityDeliver = 7;
  ASSERT_TRUE(ediItem_.WriteRecord(&changed));
  f->RefreshList();
  // This time b is selected, yet the changed quantity is on a. That a's order is updated as well
  // shows again that the step works on the order number, not on the selection.
  ClickLine(*f->View, b);
  {
    MessageAnswerer answers(mrYes);
    QTest::mouseClick(f->BtnLagBestilling, Qt::LeftButton);
  }
  EXPECT_EQ(Line(a).BestillingFp, orderA);
  EXPECT_EQ(Line(b).BestillingFp, orderB);
  EXPECT_EQ(Order(orderA).Antall, 7);
  // Still two orders after the second run: a line that already has an order gets it updated rather
  // than a new one.
  EXPECT_EQ(bestilling_.RecordCount(), 2);
  std::int32_t row = -1;
  ASSERT_TRUE(f->View->FindFp(a, row));
  EXPECT_EQ(f->View->Cell(row, 18), std::to_string(orderA));
}

TEST_F(EdiWorkbench, ABuyerNotFoundMakesNoOrderAndTheLineIsNamed) {
  const std::int32_t item = AddItem("Aroma 4 kg", "7040000000016", "A4", 90);
  // Neither this GLN nor number 999 belongs to a member, so both ways of finding the buyer fail.
  const std::int32_t stranger = AddMessage("PO-5", EDIFormat::Edifact, 7080009999999LL, 999);
  const std::int32_t line = AddLine(
      {.OrderNo = "PO-5", .ItemFp = item, .Ready = true, .Confirmed = true, .Message = stranger});
  QPointer<TEDI_ItemOversikt> f = Open();
  ASSERT_TRUE(f);
  ClickLine(*f->View, line);
  std::vector<std::string> texts;
  {
    MessageAnswerer answers(mrYes);
    QTest::mouseClick(f->BtnLagBestilling, Qt::LeftButton);
    texts = answers.texts;
  }
  // First the question whether to make the orders, then the error. The error names the number
  // looked for and the order number of the line.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[1].find("Medlem (Buyer) not found from number = 999"), std::string::npos);
  EXPECT_NE(texts[1].find("PO-5"), std::string::npos);
  EXPECT_EQ(Line(line).BestillingFp, 0);
  // The failure comes before anything is written to the order table, so no half-made order is left
  // behind.
  EXPECT_EQ(bestilling_.RecordCount(), 0);
  // The line is not left locked.
  TEDIItemRecord r{};
  ASSERT_TRUE(ediItem_.ReadAndCheckLock(line, &r));
  ediItem_.UnlockRecord(&r);
}

TEST_F(EdiWorkbench, TheNotesKeepTheNewestFirstAndGoToTheClipboard) {
  QPointer<TEDI_ItemOversikt> f = Open();
  ASSERT_TRUE(f);
  // A text holds its language versions between separators, and this session shows the second one,
  // English.
  f->AddMessage("¦Første¦First¦¦");
  f->AddMessage("¦Andre¦Second¦¦");
  const std::string notes = Notes(f);
  ASSERT_LT(notes.find("Second"), notes.find("First"));
  {
    MessageAnswerer answers(mrOk);
    QTest::mouseClick(f->MyBitBtn1, Qt::LeftButton);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "Notes copied to clipboard");
  }
  // The clipboard gets the whole notes field exactly as shown, with the newest note at the top.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), notes);
}

TEST_F(EdiWorkbench, ASubPackerAndASalesOrganisationLoginSeeTheirOwnPart) {
  const std::int32_t own = AddLine({});
  const std::int32_t other = AddLine({.OrderNo = "PO-2"});
  TEDIItemRecord r{};
  ASSERT_TRUE(ediItem_.ReadAndCheckLock(own, &r));
  // AddLine leaves the packing house at zero, so this makes one line Odda's and leaves the other
  // with nobody.
  r.GlnPackingHouse = kOddaGln;
  ASSERT_TRUE(ediItem_.WriteRecord(&r));

  // A sub-packer's login lists what its packing house handles, without the
  // packing-house filter.
  LoginProfile.StaffLogin = false;
  // The login is changed before the form is opened, so that the form is set up for the sub-packer
  // from the start.
  LoginProfile.SubPacker = true;
  LoginProfile.OwnGLN = kOddaGln;
  QPointer<TEDI_ItemOversikt> f = Open();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->HandledByGLN(), kOddaGln);
  EXPECT_FALSE(f->ComboPakkeri->isVisibleTo(f));
  EXPECT_FALSE(f->BtnSetHandleBy->isVisibleTo(f));
  EXPECT_EQ(LineFps(*f->View), std::vector<std::int32_t>{own});
  f->close();
  Settle();

  // A login bound to ZADO sees the ZADO group and a locked sales
  // organisation only.
  LoginProfile.SubPacker = false;
  LoginProfile.StaffLogin = true;
  LoginProfile.SalesOrg = "ZADO";
  // Opened again rather than refreshed, so that the groups and filters are set up for the new
  // login.
  f = Open();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->GZado->isVisibleTo(f));
  EXPECT_FALSE(f->GCoop->isVisibleTo(f));
  EXPECT_FALSE(f->FKSalgOrg->isEnabled());
  EXPECT_EQ(f->ListFilter(), "|ZADO||0");
  // Both lines are Edifact lines stored under COOP, so the ZADO login has nothing to list.
  EXPECT_TRUE(LineFps(*f->View).empty());
  (void)other;
}

TEST_F(EdiWorkbench, ShowCodeOpensTheMessageAsReceived) {
  const std::int32_t line = AddLine({});
  std::vector<std::string> opened;
  // The opener is replaced by one that records the file's path and reports success, so no program
  // is started on the machine running the test.
  SetDesktopOpener([&opened](const QUrl& Url) {
    opened.push_back(Url.toLocalFile().toStdString());
    return true;
  });
  QPointer<TEDI_ItemOversikt> f = Open();
  ASSERT_TRUE(f);
  ClickLine(*f->View, line);
  QTest::mouseClick(f->BtnShowCode, Qt::LeftButton);
  // Taken out before the first assert on the result, as the opener refers to a local vector and an
  // assert that fails leaves the test at once.
  SetDesktopOpener(nullptr);
  ASSERT_EQ(opened.size(), 1u);
  std::string text;
  ASSERT_TRUE(LoadStrFromFile(opened[0], text));
  EXPECT_EQ(text, "UNH+1+ORDERS:D:93A:UN:EAN007'");
}

TEST_F(EdiWorkbench, TheServerKeepsASubPackerToTheLinesItsPackingHouseHandles) {
  const std::int32_t own = AddLine({});
  const std::int32_t other = AddLine({.OrderNo = "PO-2"});
  // The two lines get different packing houses, so each is somebody's and a filter that leaks
  // would show the wrong one.
  for (const auto& [fp, gln] : {std::pair<std::int32_t, std::int64_t>{own, kOddaGln},
                                 std::pair<std::int32_t, std::int64_t>{other, 7080007654321LL}}) {
    TEDIItemRecord r{};
    ASSERT_TRUE(ediItem_.ReadAndCheckLock(fp, &r));
    r.GlnPackingHouse = gln;
    ASSERT_TRUE(ediItem_.WriteRecord(&r));
  }
  auto u = std::make_unique<TUserRecord>();
  std::memset(static_cast<void*>(u.get()), 0, sizeof *u);
  u->Header.Flags = 1;
  u->Name.set("Odda Pakkeri");
  u->Code.set("odda");
  u->Password.set("Odda-Pw-1");
  u->Level = 5;
  // These two fields of the user record are what limits the login: it is a sub-packer, and this
  // GLN is the packing house it acts for.
  u->IsSubPacker = 1;
  u->GLN = kOddaGln;
  // The binding comes back as text with the table's number first, which is why it is converted
  // before the write.
  const std::vector<std::string> bound = BindByName("USER");
  ASSERT_FALSE(bound.empty());
  ASSERT_TRUE(link_->WriteRecord(std::stoi(bound[0]), u.get(), sizeof *u, kWriteEndEdit));

  // Asks the server for the list directly, without the form, so that the restriction is seen to
  // come from the server. A refused request gives an empty result, and the numbers are sorted to
  // make the comparison independent of the list's order.
  auto listed = [this](const std::string& Filter) {
    TStrFpList list;
    std::vector<std::int32_t> fps;
    if (ediItem_.RequestList(EdiWorkbenchList::ViewType, EdiWorkbenchList::ViewNo, 1, 0, 0, 0,
                             Filter, list, false))
      for (std::int32_t i = 0; i < list.Count(); ++i) fps.push_back(list.GetFp(i));
    std::sort(fps.begin(), fps.end());
    return fps;
  };
  // The administrator lists both; with a packing house, that one's.
  EXPECT_EQ(listed("A|||0"), (std::vector<std::int32_t>{own, other}));
  EXPECT_EQ(listed("A|||" + std::to_string(kOddaGln)), std::vector<std::int32_t>{own});

  // Inside the block dBLink belongs to the sub-packer's session. An assert that fails in there
  // leaves the block, not the test.
  ASSERT_TRUE(AsUser("odda", "Odda-Pw-1", [&] {
    // Whatever packing house the filter names, the sub-packer's own.
    EXPECT_EQ(listed("A|||0"), std::vector<std::int32_t>{own});
    // Naming the other packing house doesn't give its lines, nor an empty list: the server puts
    // the login's own GLN in place of the one asked for.
    EXPECT_EQ(listed("A|||7080007654321"), std::vector<std::int32_t>{own});
    TEDIItemRecord r{};
    EXPECT_TRUE(dBLink->ReadRecord(ediItem_.TableNo, own, 0, &r, sizeof r));
    // Reading by record number is checked on its own, since a limit on the list alone wouldn't
    // stop a client that already knows the number.
    EXPECT_FALSE(dBLink->ReadRecord(ediItem_.TableNo, other, 0, &r, sizeof r));
    // Its own line it changes, but it hands it to no other packing house.
    ASSERT_TRUE(dBLink->ReadRecord(ediItem_.TableNo, own, 1, &r, sizeof r));
    r.PaymentRef.set("REF-1");
    EXPECT_TRUE(dBLink->WriteRecord(ediItem_.TableNo, &r, sizeof r, kWriteEndEdit));
    // The accepted write ended the edit and with it the lock, so the line has to be read with a
    // lock again before the next change.
    ASSERT_TRUE(dBLink->ReadRecord(ediItem_.TableNo, own, 1, &r, sizeof r));
    r.GlnPackingHouse = 7080007654321LL;
    EXPECT_FALSE(dBLink->WriteRecord(ediItem_.TableNo, &r, sizeof r, kWriteEndEdit));
    // The refused write didn't end the edit, so the lock is given back explicitly.
    dBLink->UnlockRecord(ediItem_.TableNo, own);
  }));
  const TEDIItemRecord stored = Line(own);
  EXPECT_EQ(stored.PaymentRef.get(), "REF-1");
  // The payment reference was stored and the change of packing house was not, read back here as
  // the administrator.
  EXPECT_EQ(stored.GlnPackingHouse, kOddaGln);
}

}  // namespace

// The ZADO orders "12" and "123" side by side, the buyers' web service on
// loopback: confirming and locking "12" (clicked as a user does) touches the
// lines of "12" only; "123" stays unconfirmed, unlocked, and cannot be made
// into orders.
class EdiWorkbenchZado : public EdiWorkbench {
 protected:
  // The base sets up the members, messages and packing houses first; then the web service is
  // pointed at the loopback peer.
  void AfterBind() override {
    EdiWorkbench::AfterBind();
    testsupport::UseZadoPeer(peer_);
  }
  void BeforeClose() override {
    // The base closes the forms before the service settings and the login are cleared, so that
    // neither the peer nor its credentials carry over to a later test.
    EdiWorkbench::BeforeClose();
    SetWebServiceSettings(TWebServiceSettings{});
    WebServiceUser.clear();
    WebServicePassword.clear();
  }
  testsupport::TSoapTestPeer peer_;
};

TEST_F(EdiWorkbenchZado, ConfirmingAndLockingOrder12LeavesOrder123Untouched) {
  const std::int32_t item = AddItem("Aroma 4 kg", "7040000000016", "A4", 90);
  const std::int32_t m12 = AddMessage("12", EDIFormat::ZadoXml, kBuyerGln, 31, 0, "LEV-55");
  const std::int32_t m123 = AddMessage("123", EDIFormat::ZadoXml, kBuyerGln, 31, 0, "LEV-55");
  // Ready but neither confirmed nor locked, the state from which a ZADO order goes through both
  // steps.
  const TLineSetup base{.Format = EDIFormat::ZadoXml, .ItemFp = item, .Ready = true};
  TLineSetup s12 = base, s123 = base;
  s12.OrderNo = "12";
  // Each order has its own message, so the response noted on one can be told from the other.
  s12.Message = m12;
  s123.OrderNo = "123";
  s123.Message = m123;
  // "12" is the beginning of "123", so a comparison that matched part of an order number would
  // draw line c into the work on order 12.
  const std::int32_t a = AddLine(s12), b = AddLine(s12), c = AddLine(s123);
  // The answers are scripted before any click: the first call serves the confirmation, the second
  // the locking.
  peer_.Script("RegistrerPOC", "ok");
  peer_.Script("RegistrerRTP", "OK");
  QPointer<TEDI_ItemOversikt> f = Open();
  ASSERT_TRUE(f);
  ClickLine(*f->View, a);
  {
    MessageAnswerer answers(mrYes);
    QTest::mouseClick(f->BtnConfirmation, Qt::LeftButton);
    Settle();
  }
  // Only line a was clicked; b follows because it has the same order number.
  EXPECT_EQ(Line(a).ResultText.get(), "CONFIRMED");
  EXPECT_EQ(Line(b).ResultText.get(), "CONFIRMED");
  EXPECT_EQ(Line(c).Confirmed, 0);
  EXPECT_EQ(Line(c).ResultText.get(), "");
  EXPECT_EQ(Stored<TEDIRecord>(edi_, m123).ResponseSent, 0);

  ClickLine(*f->View, a);
  {
    MessageAnswerer answers(mrYes);
    QTest::mouseClick(f->BtnLockOrder, Qt::LeftButton);
    Settle();
    ASSERT_FALSE(answers.texts.empty());
    // The two are lines a and b. A count of 3 would mean that the line of order 123 had been taken
    // along.
    EXPECT_NE(answers.texts[0].find("Lock 2"), std::string::npos) << answers.texts[0];
  }
  EXPECT_GT(Line(a).LockedAt, 0);
  EXPECT_GT(Line(b).LockedAt, 0);
  EXPECT_EQ(Line(c).LockedAt, 0);
  EXPECT_EQ(Line(c).StatusText.get(), "");
  // Two lines were locked with a single call, so the service is told once for the order and not
  // once for each line.
  ASSERT_EQ(peer_.Calls("RegistrerRTP").size(), 1u);
  EXPECT_EQ(peer_.Calls("RegistrerRTP")[0].Param("ShipmentID"), "12");
  ClickLine(*f->View, c);
  // Line c is ready, but a ZADO line must be locked before an order or a freight letter can be
  // made from it.
  EXPECT_FALSE(Enabled(f->BtnLagBestilling));
  EXPECT_FALSE(Enabled(f->BtnLagFraktBrev));
}
