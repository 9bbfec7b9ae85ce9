// The invoice table against a real stand-in: the next invoice number, the
// server's sums of an invoice (unchanged when the server cannot answer),
// the second pair of sums, the credit note's caption, and the invoice's PDF
// filed in the document archive under the invoice's own folder.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "archive/MyDoc.h"
#include "records/archive/DocRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "orders/MyBestilling.h"
#include "orders/MyFaktura.h"
#include "records/orders/BestillingRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/PdfTools.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UdBEdit.h"
#include "ui/print/PrintDialogs.h"

namespace {

// Drives the invoice table through a test session in which the document, member, order and invoice
// tables are open. A test writes an invoice with NewInvoice, hangs orders on it with AddOrder, and
// then checks what the table answers: numbers, sums, captions, filed PDFs or an edit form. Orders
// find their invoice by its record number, so the invoice has to be written first. The print
// dialogs are installed for each test and taken out before the session closes.
class FakturaTable : public testsupport::AdminSession {
 protected:
  void SetUp() override {
    AdminSession::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
    // here before anything is built on the session.
    if (HasFatalFailure()) return;
    InstallPrintDialogs();
  }
  void TearDown() override {
    TdbView::SetPrintUi(nullptr);
    AdminSession::TearDown();
  }
  void AddTables() override {
    UseTable(dbDoc, doc_);
    UseTable(dBMedlem, medlem_);
    UseTable(dBBestilling, orders_);
    UseTable(dBFaktura, faktura_);
  }

  // The returned copy carries the record number from the write, which AddOrder and the sums need.
  // Netto equals Total, so the header itself holds no VAT.
  TFakturaRecord NewInvoice(std::int32_t Number, double Total) {
    TFakturaRecord f{};
    faktura_.InitRecord(&f);
    f.FakturaNr = Number;
    f.KundeNr = FakturaEngangsKunde;
    f.EngangsNavn.set("Per Engang");
    f.FakturaDato = EncodeDayNumber(2, 10, 2026);
    f.Total = Total;
    f.Netto = Total;
    EXPECT_TRUE(faktura_.WriteRecord(&f));
    return f;
  }
  // One package at the full amount keeps price and sum alike. The link to the invoice is its
  // record number in FakturaFp, with the invoice number repeated beside it.
  void AddOrder(const TFakturaRecord& F, double Amount, double Vat) {
    TBestillingRecord o{};
    orders_.InitRecord(&o);
    o.FakturaFp = F.Header.RecNo;
    o.FakturaNr = F.FakturaNr;
    o.VareTekst.set("Aroma");
    o.AntallPakket = 1;
    o.Pris = Amount;
    o.Belop = Amount;
    o.MvaProsent = Vat;
    EXPECT_TRUE(orders_.WriteRecord(&o));
  }

  TdbDoc doc_{nullptr};
  TdBMedlem medlem_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBFaktura faktura_{nullptr};
};

}  // namespace

TEST_F(FakturaTable, NumbersAndSumsComeFromTheServer) {
  const std::int32_t first = faktura_.NextInvoiceNo();
  EXPECT_GT(first, 0);
  EXPECT_EQ(faktura_.NextInvoiceNo(), first + 1) << "a number is handed out once";

  TFakturaRecord f = NewInvoice(first, 0);
  AddOrder(f, 200, 15);
  AddOrder(f, 40, 25);
  double net = -1, vat = -1;
  // Net is 200 + 40 = 240. VAT is taken per order: 200 at 15 % is 30 and 40 at 25 % is 10,
  // together 40.
  faktura_.GetSums(f.Header.RecNo, false, net, vat);
  EXPECT_DOUBLE_EQ(net, 240);
  EXPECT_DOUBLE_EQ(vat, 40);

  // No such invoice: the sums stay as they were.
  net = 1.5;
  vat = 2.5;
  faktura_.GetSums(999999, false, net, vat);
  EXPECT_DOUBLE_EQ(net, 1.5);
  EXPECT_DOUBLE_EQ(vat, 2.5);

  double a = -1, b = -1;
  // The second figure includes VAT: 240 + 40 = 280.
  EXPECT_TRUE(faktura_.GetServerSums(f.Header.RecNo, a, b));
  EXPECT_DOUBLE_EQ(a, 240);
  EXPECT_DOUBLE_EQ(b, 280);
  TFakturaRecord empty = NewInvoice(first + 1, 0);
  EXPECT_FALSE(faktura_.GetServerSums(empty.Header.RecNo, a, b)) << "nothing above 0.1";
  // A false answer still writes: the 240 left from the call before is replaced by 0.
  EXPECT_DOUBLE_EQ(a, 0);
  EXPECT_FALSE(faktura_.GetServerSums(0, a, b));
}

TEST_F(FakturaTable, ACreditNoteIsCaptionedAsOne) {
  CurrentLan = 2;
  struct Case {
    double total;
    bool credit;
  } cases[] = {{-10, true}, {-0.01, true}, {0, false}, {10, false}};
  // A total below zero makes a credit note, however small; zero counts as an ordinary invoice.
  for (const auto& c : cases) {
    TFakturaRecord f = NewInvoice(50, c.total);
    std::string caption;
    faktura_.EditCaption(&f, caption);
    // EditCaption gives a text with several languages in it, so one language is picked out before
    // comparing.
    caption = LanString(2, caption);
    EXPECT_EQ(caption.find("CREDIT INVOICE") != std::string::npos, c.credit) << c.total << ": " << caption;
    EXPECT_EQ(caption.rfind("Invoice", 0) == 0, !c.credit) << c.total << ": " << caption;
  }
  // The table's own caption is back afterwards.
  EXPECT_EQ(faktura_.Caption1, "¦Faktura¦Invoice¦¦");
}

TEST_F(FakturaTable, TheLockedInvoicesPdfIsFiledInItsFolder) {
  CurrentLan = 2;
  testsupport::MessageAnswerer boxes;
  TFakturaRecord f = NewInvoice(77, 100);
  AddOrder(f, 100, 0);
  // Set only on the copy handed to ArchivePdf; the stored invoice is not written again.
  f.Laast = 1;
  ASSERT_TRUE(faktura_.ArchivePdf(nullptr, nullptr, f));

  // One document, titled after the invoice, in the folder "Faktura" > "77".
  std::int32_t docFp = 0;
  TDocRecord doc{};
  for (std::int32_t fp = 1; fp < 10; ++fp) {
    TDocRecord d{};
    // Record numbers that cannot be read are passed over, and so are records without a server file
    // name.
    if (!link_->ReadRecord(doc_.TableNo, fp, 0, &d, sizeof d)) continue;
    if (!d.ServerFileName.get().empty()) {
      docFp = fp;
      doc = d;
    }
  }
  ASSERT_GT(docFp, 0);
  EXPECT_EQ(doc.Tittel.get(), "Invoice 77");
  EXPECT_EQ(doc.Userfn.get(), "Faktura 77.pdf");
  const TDocRecord folder = Stored<TDocRecord>(doc_, doc.ParentFp);
  EXPECT_EQ(folder.Tittel.get(), "77");
  EXPECT_EQ(Stored<TDocRecord>(doc_, folder.ParentFp).Tittel.get(), "Faktura");
  std::ifstream in(server_.DataFolder() + "/DOCS/" + doc.ServerFileName.get(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
  EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), doc.FileSize);

  // A second invoice gets a folder of its own beside the first.
  TFakturaRecord g = NewInvoice(78, 50);
  ASSERT_TRUE(faktura_.ArchivePdf(nullptr, nullptr, g));
  // An invoice the server does not know is not filed.
  TFakturaRecord unknown = g;
  // Everything else equals the invoice just filed, so the refusal comes from the record number 0.
  unknown.Header.RecNo = 0;
  EXPECT_FALSE(faktura_.ArchivePdf(nullptr, nullptr, unknown));
}

TEST_F(FakturaTable, AMembersLoginOpensInvoicesWithoutSaving) {
  // An edit form maker that is there before the invoice form's own.
  const bool hadMaker = TdBFaktura::EditFormMaker().IsSet();
  // The maker is static, so one is put in only when none is there, and only then taken out again
  // at the end.
  if (!hadMaker) SetEditFormMaker<TdBEdit>(TdBFaktura::EditFormMaker());
  TFakturaRecord f = NewInvoice(90, 10);
  // The loop changes both globals; left as they are, they would make later tests run as a member
  // at level 3.
  const TLoginProfile saved = LoginProfile;
  const auto savedLevel = CurrentUser.Level;
  for (const bool member : {false, true}) {
    LoginProfile.MemberLogin = member;
    // A member's login has a member's level (the session's is 11).
    CurrentUser.Level = member ? 3 : savedLevel;
    TRecordEditForm* form = faktura_.CreateEditForm(nullptr, nullptr, 0, 0, faktura_.TableNo, &f, "Faktura");
    auto* edit = dynamic_cast<TdBEdit*>(form);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->OKBtn, nullptr);
    if (member) {
      EXPECT_EQ(edit->OKBtn->UserLevel(), 11);
      EXPECT_FALSE(edit->OKBtn->isEnabled()) << "below level 11 the member cannot save";
    } else {
      EXPECT_LT(edit->OKBtn->UserLevel(), 11) << "the office saves at the form's own level";
    }
    delete edit;
  }
  LoginProfile = saved;
  CurrentUser.Level = savedLevel;
  if (!hadMaker) TdBFaktura::EditFormMaker().Reset();
}
