// The edit forms of an EDI message and an EDI line against a real stand-in,
// driven as a user does: who may change what, what a save stores (and what
// it leaves alone, also when saved again), "Vis kode", and the update of a
// party from the member register by its GLN.

#include <gtest/gtest.h>

#include <QTest>
#include <QUrl>

#include <cstring>
#include <memory>
#include <string>

#include "foundation/lib/MyFile.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MyMedlem.h"
#include "orders/MyEDI.h"
#include "orders/edi/EdiEdit.h"
#include "records/members/MedlemRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/Widgets.h"
#include "ui/forms/DesktopOpen.h"
#include "ui/forms/Myedits.h"

namespace {

using testsupport::FieldEditable;
using testsupport::FieldText;
using testsupport::Settle;
using testsupport::TypeOver;

// Each party has its own GLN, so a value that lands in the wrong party's field shows up in the
// comparisons.
constexpr std::int64_t kOrderedByGln = 7080000111116LL;
constexpr std::int64_t kBuyerGln = 7080000222223LL;
constexpr std::int64_t kSupplierGln = 7080000333330LL;
constexpr std::int64_t kDeliverToGln = 7080000444447LL;

// Drives the real forms over stored records. The Add helpers write a record straight through the
// link and return its number, the Open helpers show the form for that number, and Message() and
// Line() read the stored record back, so the tests check what was saved and not what a form
// displays.
class EdiForms : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, medlem_);
    UseTable(dBEDI, edi_);
    UseTable(dBEDIItem, ediItem_);
  }
  void AfterBind() override { RegisterEdiEditScreens(); }
  // These hooks are reached through free and static functions and would outlast the test. The
  // desktop opener may also hold a reference to a test's local variable, so it is removed before
  // the session closes.
  void BeforeClose() override {
    EdiSupportUser().Reset();
    SetDesktopOpener(nullptr);
    TdBEDI::EditFormMaker().Reset();
    TdBEDIItem::EditFormMaker().Reset();
  }

  void SetSupportUser(bool Support) {
    // The flag is captured by value, since the callback is asked long after this function has
    // returned.
    EdiSupportUser().Set([Support] { return Support; });
  }

  std::int32_t AddMember(std::int32_t No, const char* First, const char* Last, std::int64_t Gln,
                         const char* Address) {
    auto m = std::make_unique<TMedlemRecord>();
    // Clears the whole record, so fields not set below are zero and no stray bytes are stored.
    std::memset(static_cast<void*>(m.get()), 0, sizeof *m);
    m->Header.Flags = 1;
    m->MedlemsNr = No;
    m->ForNavn.set(First);
    m->EtterNavn.set(Last);
    m->Gln = Gln;
    m->Adresse.set(Address);
    EXPECT_TRUE(link_->WriteRecord(medlem_.TableNo, m.get(), sizeof *m, kWriteEndEdit));
    // The number is read after the write, which fills it in; before that it is zero.
    return m->Header.RecNo;
  }

  // A message as the import stores it: the ordered-by and deliver-to
  // parties had no member (their names are their GLNs' text), the buyer and
  // the supplier had one.
  std::int32_t AddMessage(const std::string& Text = "UNH+1+ORDERS:D:96A:UN:EAN008'") {
    auto r = std::make_unique<TEDIRecord>();
    std::memset(static_cast<void*>(r.get()), 0, sizeof *r);
    r->Header.Flags = 1;
    r->Format = 1;
    r->OrderNo.set("PO-77");
    r->GlnOrderedBy = kOrderedByGln;
    // A name equal to the GLN's digits is what makes the party's update button available; see the
    // member register test.
    r->OrderedByName.set(std::to_string(kOrderedByGln));
    r->GlnBuyer = kBuyerGln;
    r->BuyerName.set("Kjede Nord");
    // The buyer has a real name and a member number that no test adds to the register, so an
    // unwanted update of this party would be noticed.
    r->BuyerMemberNo = 31;
    r->GlnSupplier = kSupplierGln;
    r->SellerName.set("Fruktlaget");
    r->GlnDeliveryParty = kDeliverToGln;
    r->DeliveryPartyName.set(std::to_string(kDeliverToGln));
    r->GlnUltimateConsignee = 7080000555554LL;
    r->GlnInvoicee = 7080000666661LL;
    r->SellerId.set("S-1");
    EXPECT_TRUE(TdBEDI::SetMessageText(Text, *r));
    EXPECT_TRUE(link_->WriteRecord(edi_.TableNo, r.get(), sizeof *r, kWriteEndEdit));
    return r->Header.RecNo;
  }

  // The buyer's GLN and name are parameters because a line may be stored with GLN 0 and the number
  // in the name instead.
  std::int32_t AddLine(std::int64_t BuyerGln, const std::string& BuyerName) {
    auto r = std::make_unique<TEDIItemRecord>();
    std::memset(static_cast<void*>(r.get()), 0, sizeof *r);
    r->Header.Flags = 1;
    r->OrderNo.set("PO-77");
    r->GlnBuyer = BuyerGln;
    r->BuyerName.set(BuyerName);
    r->SellerName.set("Fruktlaget");
    r->GlnSupplier = kSupplierGln;
    r->GlnDeliverTo = kDeliverToGln;
    r->DeliverToName.set("Lager Vest");
    // Known start values: a refused save must leave the 5, and an accepted one must replace both.
    r->BestillingFp = 5;
    r->FraktBrevFp = 6;
    r->QuantityOrdered = 40;
    EXPECT_TRUE(link_->WriteRecord(ediItem_.TableNo, r.get(), sizeof *r, kWriteEndEdit));
    return r->Header.RecNo;
  }

  TEDIEdit* OpenMessage(std::int32_t Fp) {
    // The cast gives null when no form came or it is of another type. The failure is recorded
    // here, but the caller must still stop on null before using the form. The pointer is of no use
    // after a save or close; open the form again for a new one.
    auto* f = dynamic_cast<TEDIEdit*>(edi_.OpenEditFormByFp(nullptr, Fp, 0, 0, ""));
    EXPECT_NE(f, nullptr);
    if (f) f->show();
    Settle();
    return f;
  }
  TEDIItemEdit* OpenLine(std::int32_t Fp) {
    auto* f = dynamic_cast<TEDIItemEdit*>(ediItem_.OpenEditFormByFp(nullptr, Fp, 0, 0, ""));
    EXPECT_NE(f, nullptr);
    if (f) f->show();
    Settle();
    return f;
  }
  // Saves as the user does, and waits until the form is gone.
  static void Save(TdBEdit* Form) {
    QTest::mouseClick(Form->OKBtn, Qt::LeftButton);
    Settle();
  }

  TEDIRecord Message(std::int32_t Fp) { return Stored<TEDIRecord>(edi_, Fp); }
  TEDIItemRecord Line(std::int32_t Fp) { return Stored<TEDIItemRecord>(ediItem_, Fp); }

  TdBMedlem medlem_{nullptr};
  TdBEDI edi_{nullptr};
  TdBEDIItem ediItem_{nullptr};
};

TEST_F(EdiForms, OnlyTheSupportUserChangesAMessagesNamesOrALine) {
  const std::int32_t msg = AddMessage();
  const std::int32_t line = AddLine(kBuyerGln, "Kjede Nord");
  // The same two records serve both rounds, so neither round may store a change.
  for (const bool support : {false, true}) {
    SCOPED_TRACE(support ? "support user" : "other user");
    SetSupportUser(support);
    TEDIEdit* f = OpenMessage(msg);
    ASSERT_NE(f, nullptr);
    // The GLN fields can be typed in by the support user although a save does not store them, as
    // the next test shows.
    for (const char* name : {"EName1", "EName2", "EName3", "ESellerID", "EGLN1", "EGLN6"})
      EXPECT_EQ(FieldEditable(f, name), support) << name;
    EXPECT_FALSE(FieldEditable(f, "Ename4")) << "filled by its update button only";
    QTest::mouseClick(f->CloseBtn, Qt::LeftButton);
    Settle();

    TEDIItemEdit* l = OpenLine(line);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(FieldEditable(l, "EBestillingfp"), support);
    EXPECT_EQ(FieldEditable(l, "EFraktbrevfp"), support);
    EXPECT_EQ(l->OKBtn->isEnabled(), support);
    EXPECT_FALSE(FieldEditable(l, "EName1"));
    // The update buttons of this line are off for both users, so being the support user does not
    // enable them.
    for (TMyBitBtn* b : {l->BtnUpdate1, l->BtnUpdate2, l->BtnUpdate4}) EXPECT_FALSE(b->isEnabled());
    if (!support) {
      // Typing is refused and nothing is stored.
      QTest::keyClicks(l->EBestillingfp, "9");
      // The OK button is disabled here, so the click does nothing and the form stays open; that is
      // why the close button below is still needed in this round.
      Save(l);
      EXPECT_EQ(Line(line).BestillingFp, 5);
    }
    QTest::mouseClick(l->CloseBtn, Qt::LeftButton);
    Settle();
  }
}

TEST_F(EdiForms, SavingAMessageStoresOnlyTheNamesAndTheSellerIdCutToTheirLength) {
  SetSupportUser(true);
  const std::int32_t fp = AddMessage("UNH+1+ORDERS'BGM+220+PO-77'");
  // Kept for comparison with the fields that the save must leave alone.
  const TEDIRecord before = Message(fp);

  TEDIEdit* f = OpenMessage(fp);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FieldText(f, "EGLN2"), std::to_string(kBuyerGln));
  EXPECT_EQ(FieldText(f, "EName3"), "Fruktlaget");
  TypeOver(f->EName1, "Handelslaget Vest");
  // 45 characters are typed and the name holds 40, so the last five are dropped.
  TypeOver(f->EName2, std::string(45, 'K'));
  TypeOver(f->EName3, "Fruktlaget SA");
  // 24 characters, of which the seller ID keeps the first 20: "CDEF" is cut off.
  TypeOver(f->ESellerID, "SELLER-0123456789-ABCDEF");
  // A typed GLN is not stored.
  TypeOver(f->EGLN3, "1234");
  TypeOver(f->EGLN6, "5678");
  Save(f);

  const TEDIRecord after = Message(fp);
  EXPECT_EQ(after.OrderedByName.get(), "Handelslaget Vest");
  EXPECT_EQ(after.BuyerName.get(), std::string(40, 'K'));
  EXPECT_EQ(after.SellerName.get(), "Fruktlaget SA");
  EXPECT_EQ(after.SellerId.get(), "SELLER-0123456789-AB");
  EXPECT_EQ(after.GlnSupplier, kSupplierGln);
  EXPECT_EQ(after.GlnInvoicee, before.GlnInvoicee);
  EXPECT_EQ(after.DeliveryPartyName.get(), before.DeliveryPartyName.get());
  EXPECT_EQ(after.BuyerMemberNo, 31);
  EXPECT_EQ(TdBEDI::GetMessageText(after), "UNH+1+ORDERS'BGM+220+PO-77'");

  // Opened and saved again, it stays as it is.
  f = OpenMessage(fp);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FieldText(f, "ESellerID"), "SELLER-0123456789-AB");
  // Nothing is typed this time, so the form is told that it has changed; otherwise the save might
  // have nothing to do and the test would prove little.
  f->SetForcedChanged(true);
  Save(f);
  const TEDIRecord again = Message(fp);
  // Compares all bytes after the record header, including fields the form does not show. The
  // header is left out because it belongs to the storing of the record, not to the message.
  EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&again) + sizeof(TRecordHeader),
                        reinterpret_cast<const char*>(&after) + sizeof(TRecordHeader),
                        sizeof again - sizeof(TRecordHeader)),
            0);
}

TEST_F(EdiForms, SavingALineStoresOnlyItsOrderAndWaybillNumbers) {
  SetSupportUser(true);
  const std::int32_t fp = AddLine(kBuyerGln, "Kjede Nord");
  TEDIItemEdit* f = OpenLine(fp);
  ASSERT_NE(f, nullptr);
  TypeOver(f->EBestillingfp, "812");
  TypeOver(f->EFraktbrevfp, "99");
  Save(f);
  TEDIItemRecord after = Line(fp);
  EXPECT_EQ(after.BestillingFp, 812);
  EXPECT_EQ(after.FraktBrevFp, 99);
  EXPECT_EQ(after.BuyerName.get(), "Kjede Nord");
  EXPECT_EQ(after.GlnBuyer, kBuyerGln);
  EXPECT_EQ(after.QuantityOrdered, 40);

  f = OpenLine(fp);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FieldText(f, "EBestillingfp"), "812");
  // Zero is a value to store like others: the waybill number goes from 99 to 0 while the order
  // number keeps the 812 of the first save.
  TypeOver(f->EFraktbrevfp, "0");
  Save(f);
  after = Line(fp);
  EXPECT_EQ(after.BestillingFp, 812);
  EXPECT_EQ(after.FraktBrevFp, 0);
  EXPECT_EQ(after.DeliverToName.get(), "Lager Vest");
}

TEST_F(EdiForms, ALinesBuyerGlnComesFromANumericNameWhenItHasNone) {
  // A stored GLN, the buyer's name, and the GLN expected from the two. With no stored GLN the name
  // is read as a number and its decimals are dropped, after a comma or a point: "7080000999999.5"
  // gives 7080000999999. A name that is no number, has two points or is too large for 64 bits
  // gives 0.
  struct Case {
    std::int64_t gln;
    const char* name;
    std::int64_t shown;
  } cases[] = {
      {kBuyerGln, "7080000999999", kBuyerGln},  // a stored GLN wins
      {0, "7080000999999", 7080000999999LL},
      {0, "7080000999999,00", 7080000999999LL},
      {0, "7080000999999.5", 7080000999999LL},
      {0, "Kjede Nord", 0},
      {0, "", 0},
      {0, "1.2.3", 0},
      {0, "99999999999999999999999", 0},
  };
  for (const Case& c : cases) {
    TEDIItemRecord r{};
    r.GlnBuyer = c.gln;
    r.BuyerName.set(c.name);
    EXPECT_EQ(EdiLineBuyerGln(r), c.shown) << c.name;
  }
  // The form must show the same derived number, although the stored GLN is 0.
  const std::int32_t fp = AddLine(0, "7080000999999");
  TEDIItemEdit* f = OpenLine(fp);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FieldText(f, "EGLN1"), "7080000999999");
}

TEST_F(EdiForms, ShowCodeWritesTheMessageTextAndOpensIt) {
  QUrl opened;
  // Takes the place of the desktop, so no program is started; it notes the address and reports
  // success.
  SetDesktopOpener([&](const QUrl& Url) {
    opened = Url;
    return true;
  });
  const std::string text = "UNA:+.? 'UNH+1+ORDERS:D:96A:UN:EAN008'BGM+220+PO-77+9'";
  const std::int32_t fp = AddMessage(text);
  TEDIEdit* f = OpenMessage(fp);
  ASSERT_NE(f, nullptr);
  ASSERT_NE(f->BtnShowCode, nullptr);
  QTest::mouseClick(f->BtnShowCode, Qt::LeftButton);
  Settle();
  const std::string path = LocalPath("TMP/EDI.txt");
  std::string written;
  ASSERT_TRUE(LoadStrFromFile(path, written));
  // The file must hold the message exactly as stored, with no line breaks added between the
  // segments.
  EXPECT_EQ(written, text);
  EXPECT_EQ(opened.toLocalFile().toStdString(), path);
}

TEST_F(EdiForms, UpdateTakesANameTheImportLeftAsItsGlnFromTheMemberRegister) {
  AddMember(412, "Ola", "Handel", kOrderedByGln, "Torget 1\r\n5003 Bergen");
  AddMember(413, "Kari", "Mottak", kDeliverToGln, "Kaien 2\r\n5004 Bergen");
  // The buyer's GLN is in the register too, so its button is disabled because of the name and not
  // for want of a member.
  AddMember(414, "Per", "Kjede", kBuyerGln, "Gata 3");
  const std::int32_t fp = AddMessage();
  // Any user may update (only the fields are the support user's).
  SetSupportUser(false);
  TEDIEdit* f = OpenMessage(fp);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->BtnUpdate1->isEnabled());
  EXPECT_FALSE(f->BtnUpdate2->isEnabled()) << "the buyer's name is not its GLN";
  EXPECT_TRUE(f->BtnUpdate4->isEnabled());

  // Both rows are updated before the one save, which must store them together.
  QTest::mouseClick(f->BtnUpdate1, Qt::LeftButton);
  QTest::mouseClick(f->BtnUpdate4, Qt::LeftButton);
  Settle();
  // The name is put together with the last name first: "Ola" and "Handel" become "Handel Ola".
  EXPECT_EQ(FieldText(f, "EName1"), "Handel Ola");
  EXPECT_EQ(FieldText(f, "Ename4"), "Mottak Kari");
  Save(f);
  TEDIRecord r = Message(fp);
  EXPECT_EQ(r.OrderedByName.get(), "Handel Ola");
  // The update brings the member number along with the name, and for the deliver-to party the
  // address with both its lines.
  EXPECT_EQ(r.OrderedByMemberNo, 412);
  EXPECT_EQ(r.DeliveryPartyName.get(), "Mottak Kari");
  EXPECT_EQ(r.DeliveryPartyAddress.get(), "Kaien 2\r\n5004 Bergen");
  EXPECT_EQ(r.BuyerName.get(), "Kjede Nord");
  // Still 31 and not 414: the member with the buyer's GLN was not taken over.
  EXPECT_EQ(r.BuyerMemberNo, 31);

  // Once named, the rows have nothing left to update.
  f = OpenMessage(fp);
  ASSERT_NE(f, nullptr);
  // The names read "Handel Ola" and "Mottak Kari" now and no longer equal their GLNs, so both
  // buttons are off.
  EXPECT_FALSE(f->BtnUpdate1->isEnabled());
  EXPECT_FALSE(f->BtnUpdate4->isEnabled());
  QTest::mouseClick(f->CloseBtn, Qt::LeftButton);
  Settle();
}

}  // namespace
