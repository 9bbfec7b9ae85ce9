// The invoice printout against a real stand-in, read back from its PDF with
// pdftotext: the lines split 18, 30, 12 over three pages with the short page
// head on the following pages, the extra line of packing note, waybill and
// price date above an order, the sums per order reference and per VAT
// rate, the giro with and without KID, a one-off customer, and the mail
// handed to the desktop composer with "Faktura_000007.pdf".

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "orders/MyBestilling.h"
#include "orders/MyFaktura.h"
#include "orders/invoice/FakturaPrint.h"
#include "records/orders/BestillingRecord.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/FakeMailProgram.h"
#include "testsupport/PdfTools.h"
#include "testsupport/SmtpTestServer.h"
#include "platform/net/SmtpMail.h"
#include "ui/print/PrintDialogs.h"

namespace {

using pdftest::CountOf;
using pdftest::Has;
using pdftest::PdfPages;
using pdftest::PdfText;

// Fixture for the tests that print or mail. The tests build their data through the helpers:
// AddMember returns the record number that NewInvoice stores as the customer link, and AddLine
// ties its order to the invoice that NewInvoice wrote, so they run in that order.
class FakturaPrint : public testsupport::AdminSession {
 protected:
  void SetUp() override {
    AdminSession::SetUp();
    // A fatal failure inside the base SetUp only returns from that function, so without this check
    // the settings would be written with no working session.
    if (HasFatalFailure()) return;
    InstallPrintDialogs();
    SetSettings(true);
  }
  void TearDown() override {
    // Clears the static print UI before the base class takes the session down, in reverse of the
    // order in SetUp.
    TdbView::SetPrintUi(nullptr);
    AdminSession::TearDown();
  }
  void AddTables() override {
    UseTable(dBMedlem, medlem_);
    UseTable(dBBestilling, orders_);
    UseTable(dBFaktura, faktura_);
  }

  // Reads the whole config record, changes the seller's fields and the KID switch, and saves it
  // back, so the other settings keep their values. A test may call it again between two printouts.
  // The ASSERTs leave this function only, not the calling test.
  void SetSettings(bool UseKid) {
    TSystemConfigRecord c{};
    std::int32_t i1 = 0, i2 = 0;
    std::string text;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, &c,
                                       static_cast<std::int32_t>(sizeof c)));
    c.Name.set("Brimvalden Fruktlag");
    c.Adr.set("Fjordvegen 1\r\n6800 Brimvalden");
    c.Bank.set("1234.56.78903");
    c.Org.set("987654321");
    c.UseKID = UseKid ? 1 : 0;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, &c,
                                       static_cast<std::int32_t>(sizeof c)));
  }

  // Returns the record number, read after the write, because invoices link to a member by it as
  // well as by the member number Nr. The check is an EXPECT since ASSERT cannot be used in a
  // function that returns a value.
  std::int32_t AddMember(std::int32_t Nr, const char* Mail, const char* InvoiceMail) {
    TMedlemRecord m{};
    medlem_.InitRecord(&m);
    m.MedlemsNr = Nr;
    m.EtterNavn.set("Kjøpesen");
    m.EMail.set(Mail);
    m.FakturaEMail.set(InvoiceMail);
    EXPECT_TRUE(medlem_.WriteRecord(&m));
    return m.Header.RecNo;
  }

  // Stores a locked invoice with a KID and no sums, and returns the record as written. What a test
  // sets on the returned copy afterwards, such as Netto or Laast, changes only that copy and not
  // the stored record.
  TFakturaRecord NewInvoice(std::int32_t Number, std::int32_t CustomerNr, std::int32_t CustomerFp) {
    TFakturaRecord f{};
    faktura_.InitRecord(&f);
    f.FakturaNr = Number;
    f.KundeNr = CustomerNr;
    f.KundeFp = CustomerFp;
    f.FakturaNavn.set("Kjøpesen Handel AS");
    f.FakturaAdresse.set("Torget 2\r\n6800 Brimvalden");
    // The arguments are day, month, year: this is 1 October 2026.
    f.FakturaDato = EncodeDayNumber(1, 10, 2026);
    f.Kid.set("00000070012");
    f.Laast = 1;
    EXPECT_TRUE(faktura_.WriteRecord(&f));
    return f;
  }

  // F must already be written, as its record number becomes the order's link. The amount is
  // quantity times price without VAT, so 10 at 20 gives 200. The defaults leave reference, note,
  // waybill and price date blank, which gives a plain line.
  std::int32_t AddLine(const TFakturaRecord& F, const std::string& Text, double Qty, double Price, double Vat,
                       const std::string& Ref = "", const std::string& Note = "", std::int32_t Waybill = 0,
                       std::int32_t PriceDay = 0) {
    TBestillingRecord o{};
    orders_.InitRecord(&o);
    o.FakturaFp = F.Header.RecNo;
    o.FakturaNr = F.FakturaNr;
    o.VareTekst.set(Text);
    o.Enhet.set("Kasse");
    o.Antall = o.AntallPakket = Qty;
    o.Pris = Price;
    o.Belop = Qty * Price;
    o.MvaProsent = Vat;
    o.OrdreNr.set(Ref);
    o.PakkeAnmerk.set(Note);
    o.FraktBrevNr = Waybill;
    o.PrisDag = PriceDay;
    EXPECT_TRUE(orders_.WriteRecord(&o));
    return o.Header.RecNo;
  }

  // Prints the record as the caller holds it, including sums set after NewInvoice wrote it.
  // Callers read back the returned string rather than Name, since the print call is given file
  // itself.
  std::string Pdf(const TFakturaRecord& F, const char* Name) {
    std::string file = Name;
    EXPECT_TRUE(faktura_.PrintRecordToPdf(nullptr, "Faktura", file, &F, false));
    pdftest::Keep(file);
    return file;
  }

  TdBMedlem medlem_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBFaktura faktura_{nullptr};
};

}  // namespace

// Plain TEST without the fixture, as the page split is worked out from two counts alone. With 60
// lines, 61 places are needed: page one takes 18 and leaves 42, page two takes 30 and leaves 12,
// and those fit on page three. An invoice with no lines still gets one page.
TEST(FakturaPages, LinesPerPage) {
  struct Case {
    std::int32_t lines, sumLines;
    std::vector<std::int32_t> pages;
  } cases[] = {
      {60, 0, {18, 30, 12}},
      {5, 0, {5}},
      {0, 0, {0}},
      {17, 0, {17}},      // 17 + 0 + 1 = 18 would fill the page: 17, all of them
      {18, 0, {18}},      // 19 needed, 18 printed, then nothing left
      {17, 1, {17}},      // 19 > 18: all 17 fit
      {48, 0, {18, 30}},  // 31 > 30: the second page takes all 30
      {47, 0, {18, 29}},  // 30 == 30 would fill the page: 29, nothing left
      {49, 0, {18, 30, 1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FakturaPageLineCounts(c.lines, c.sumLines), c.pages) << c.lines << " lines, " << c.sumLines;
}

// The language picks the word and the number is padded with zeros to six digits; a longer number
// is kept whole, not cut.
TEST(FakturaPages, MailFileNames) {
  EXPECT_EQ(FakturaMailFileName(7, LanBokmal), "Faktura_000007");
  EXPECT_EQ(FakturaMailFileName(7, LanEnglish), "Invoice_000007");
  EXPECT_EQ(FakturaMailFileName(1234567, LanBokmal), "Faktura_1234567");
}

TEST_F(FakturaPrint, SixtyLinesPrintEighteenThirtyAndTwelve) {
  // Language 2 gives the English texts looked for below, such as "Net sum".
  CurrentLan = 2;
  const std::int32_t member = AddMember(4711, "post@kjopesen.no", "");
  TFakturaRecord f = NewInvoice(7, 4711, member);
  for (int i = 1; i <= 60; ++i) {
    char text[16];
    // Two digits keep the names distinct in a text search: "Vare1" would also be found within
    // "Vare19".
    std::snprintf(text, sizeof text, "Vare%02d", i);
    AddLine(f, text, 1, 10, 15);
  }
  // The sums match the lines: 60 at 10 is 600, and 15% of that is 90.
  f.Netto = 600;
  f.Mva = 90;
  f.Total = 690;
  const std::string file = Pdf(f, "Faktura 60");
  ASSERT_EQ(PdfPages(file), 3);
  const int expected[] = {18, 30, 12};
  int first = 1;
  for (int page = 1; page <= 3; ++page) {
    const std::string text = PdfText(file, page);
    // Counts each printed line by its name, so it relies on no heading or other text on the page
    // containing "Vare".
    EXPECT_EQ(CountOf(text, "Vare"), expected[page - 1]) << "page " << page << ":\n" << text;
    char want[16];
    std::snprintf(want, sizeof want, "Vare%02d", first);
    EXPECT_TRUE(Has(text, want)) << "page " << page << " begins with " << want << "\n" << text;
    // Moves to the first line expected on the next page: 1, then 19, then 49.
    first += expected[page - 1];
  }
  // The sums and the giro on the last page only.
  EXPECT_FALSE(Has(PdfText(file, 1), "Net sum"));
  EXPECT_FALSE(Has(PdfText(file, 2), "Net sum"));
  EXPECT_TRUE(Has(PdfText(file, 3), "Net sum: 600,00")) << PdfText(file, 3);
  EXPECT_TRUE(Has(PdfText(file, 3), "SUM: 690,00")) << PdfText(file, 3);
}

TEST_F(FakturaPrint, ExtraLinesSumsPerOrderAndVatAndTheGiroWithAndWithoutKid) {
  CurrentLan = 2;
  const std::int32_t member = AddMember(4712, "post@kjopesen.no", "");
  TFakturaRecord f = NewInvoice(8, 4712, member);
  // The only line with note, waybill and price date. Its reference has stray blanks and commas on
  // purpose: it must still be summed with the plain "PO-1" below, 200 + 100 = 300.
  AddLine(f, "Aroma", 10, 20, 15, " ,PO-1, ", "Pall 3", 4455, EncodeDayNumber(20, 9, 2026));
  AddLine(f, "Gravenstein", 5, 20, 15, "PO-1");
  AddLine(f, "Frakt", 1, 50, 25, "PO-2");
  // 200 + 100 + 50 is 350 net; the VAT is 45 at 15% plus 12.50 at 25%, together 57.50.
  f.Netto = 350;
  f.Mva = 57.5;
  f.Total = 407.5;
  const std::string file = Pdf(f, "Faktura sums");
  const std::string text = PdfText(file);
  // The extra line above the order's own line.
  EXPECT_TRUE(Has(text, "Pall 3 / Consigment 4455 Price date: 20.09.2026")) << text;
  EXPECT_LT(text.find("Pall 3"), text.find("Aroma")) << text;
  // Sums per order reference (cleaned of blanks and commas) and per VAT rate.
  // (The test machine's decimal separator is the comma.)
  EXPECT_TRUE(Has(text, "Sum pr order: PO-1: 300,00")) << text;
  EXPECT_TRUE(Has(text, "PO-2: 50,00")) << text;
  // A single hit also means that the reference is not repeated at the order lines themselves.
  EXPECT_EQ(CountOf(text, "PO-1"), 1) << "one sum for both PO-1 orders\n" << text;
  EXPECT_TRUE(Has(text, "15% vat of 300,00 = 45,00")) << text;
  EXPECT_TRUE(Has(text, "25% vat of 50,00 = 12,50")) << text;
  EXPECT_TRUE(Has(text, "Net sum: 350,00")) << text;
  EXPECT_TRUE(Has(text, "SUM: 407,50")) << text;
  EXPECT_TRUE(Has(text, "00000070012")) << "the KID on the giro\n" << text;
  EXPECT_TRUE(Has(text, "1234.56.78903")) << text;

  // The invoice still carries its KID, so only the setting can make the number disappear. The
  // account number must stay on the giro.
  SetSettings(false);
  const std::string noKid = PdfText(Pdf(f, "Faktura no kid"));
  EXPECT_FALSE(Has(noKid, "00000070012")) << "no KID while the setting is off\n" << noKid;
  EXPECT_TRUE(Has(noKid, "1234.56.78903")) << noKid;
}

TEST_F(FakturaPrint, OneLineHasNoSumPerOrderAndAOneOffCustomerNoNumber) {
  CurrentLan = 2;
  // A one-off customer has no member record, hence the link 0. Name and address come from the
  // invoice's own one-off fields, while the ordinary invoice name set by NewInvoice stays filled
  // in to show that it is not used.
  TFakturaRecord f = NewInvoice(9, FakturaEngangsKunde, 0);
  f.EngangsNavn.set("Per Engang");
  f.EngangsAdresse.set("Strandvegen 9");
  AddLine(f, "Aroma", 2, 30, 15, "PO-9");
  f.Netto = 60;
  f.Mva = 9;
  f.Total = 69;
  const std::string text = PdfText(Pdf(f, "Faktura engang"));
  EXPECT_TRUE(Has(text, "Per Engang")) << text;
  EXPECT_TRUE(Has(text, "Strandvegen 9")) << text;
  EXPECT_FALSE(Has(text, "Kjøpesen Handel")) << "the invoice name is not the one-off customer's\n" << text;
  EXPECT_FALSE(Has(text, "Sum pr order")) << text;
  EXPECT_FALSE(Has(text, "1000001")) << "no customer number for a one-off customer\n" << text;
  // With no member behind the invoice there is no e-mail address to find, and the result is an
  // empty string.
  EXPECT_EQ(FakturaMailAddress(f), "");
}

TEST_F(FakturaPrint, MailHandsTheNamedPdfToTheComposer) {
  CurrentLan = 1;
  // Both addresses are filled in so that the test can tell which one is preferred.
  const std::int32_t member = AddMember(4713, "post@kjopesen.no", "faktura@kjopesen.no");
  TFakturaRecord f = NewInvoice(7, 4713, member);
  AddLine(f, "Aroma", 2, 30, 15);
  f.Total = 69;
  testsupport::FakeMailProgram mail;
  // Must be in place before EmailInvoice, which starts the mail program.
  mail.Install();
  faktura_.EmailInvoice(nullptr, f);
  ASSERT_TRUE(mail.Ran());
  std::string all;
  // Joined into one text so the checks do not depend on which argument carries the file, the
  // address or the subject; the line breaks keep neighbouring arguments apart.
  for (const auto& a : mail.Arguments()) all += a + "\n";
  EXPECT_TRUE(Has(all, "Faktura_000007.pdf")) << all;
  EXPECT_TRUE(Has(all, "faktura@kjopesen.no")) << "the invoice e-mail before the e-mail\n" << all;
  EXPECT_TRUE(Has(all, "Faktura 7")) << all;
  // The attachment is the invoice's PDF.
  std::string attached;
  for (const auto& a : mail.Arguments())
    if (a.size() > 19 && a.compare(a.size() - 19, 19, "Faktura_000007.pdf") == 0) attached = a;
  // Takes an argument that holds the name and is itself the path of an existing file, since the
  // PDF is opened from it below.
  for (const auto& a : mail.Arguments())
    if (a.find("Faktura_000007.pdf") != std::string::npos && QFileInfo::exists(QString::fromStdString(a)))
      attached = a;
  ASSERT_FALSE(attached.empty()) << all;
  EXPECT_TRUE(Has(PdfText(attached), "Aroma"));

  // Without an invoice e-mail the member's e-mail.
  const std::int32_t other = AddMember(4714, "kontor@kjopesen.no", "");
  TFakturaRecord g = NewInvoice(12, 4714, other);
  EXPECT_EQ(FakturaMailAddress(g), "kontor@kjopesen.no");
}

// The preview's tools are locked exactly when the invoice is not, unless it is paid in cash. The
// three cases are open, open with cash payment, and locked.
TEST_F(FakturaPrint, ThePreviewLocksItsToolsForAnOpenInvoice) {
  CurrentLan = 2;
  const std::int32_t member = AddMember(4715, "", "");
  TFakturaRecord open = NewInvoice(20, 4715, member);
  // Changed in memory only; the stored record stays locked, so the preview must judge by the
  // record it is given.
  open.Laast = 0;
  open.Total = 10;
  TPrint* preview = FakturaPreview(faktura_, nullptr, open);
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->ToolsLocked);
  EXPECT_EQ(preview->ToolWarning, "Lock invoice before this function can be used");
  TFakturaRecord cash = open;
  // Still not locked, yet the tools are free: the payment method alone makes the difference from
  // the case above.
  cash.BetalingsMate = FakturaBetaling::Kontant;
  TPrint* cashPreview = FakturaPreview(faktura_, nullptr, cash);
  ASSERT_NE(cashPreview, nullptr);
  EXPECT_FALSE(cashPreview->ToolsLocked);
  TFakturaRecord locked = open;
  locked.Laast = 1;
  TPrint* lockedPreview = FakturaPreview(faktura_, nullptr, locked);
  ASSERT_NE(lockedPreview, nullptr);
  EXPECT_FALSE(lockedPreview->ToolsLocked);
}

TEST_F(FakturaPrint, InvoicesMailedOverSmtpArriveWithTheirPdfByteForByte) {
  CurrentLan = 1;
  testsupport::TSmtpTestServer peer;
  // Set before any sending; the address is used by the last customer in this test.
  peer.Refuse("stengt@kjopesen.no");
  TSmtpServer server;
  server.Host = "127.0.0.1";
  server.Port = peer.Port();
  server.TimeoutMs = 5000;
  const char* addresses[] = {"a@kjopesen.no", "b@kjopesen.no", "c@kjopesen.no"};
  std::vector<TFakturaRecord> invoices;
  for (int i = 0; i < 3; ++i) {
    const std::int32_t member = AddMember(4800 + i, addresses[i], "");
    TFakturaRecord f = NewInvoice(30 + i, 4800 + i, member);
    AddLine(f, "Vare" + std::to_string(i), 1 + i, 10, 15);
    f.Total = 10;
    invoices.push_back(f);
  }
  for (const auto& f : invoices) {
    std::string error;
    EXPECT_TRUE(FakturaSendBySmtp(faktura_, nullptr, f, server, "faktura@brimvalden.no", error)) << error;
  }
  // The messages are received by the test server on its own side, so the test waits for all three
  // before it takes its copy of the list.
  ASSERT_TRUE(peer.WaitForMessages(3));
  const auto messages = peer.Messages();
  ASSERT_EQ(messages.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const auto& m = messages[static_cast<std::size_t>(i)];
    EXPECT_EQ(m.To, std::vector<std::string>{addresses[i]});
    EXPECT_EQ(testsupport::TSmtpTestServer::Header(m.Data, "Subject"), "Faktura " + std::to_string(30 + i));
    const auto parts = testsupport::TSmtpTestServer::DecodeMime(m.Data);
    // Two MIME parts are expected, with the PDF as the second.
    ASSERT_EQ(parts.size(), 2u);
    // Four zeros are enough here because the numbers 30 to 32 have two digits, which makes six in
    // all.
    const std::string name = "Faktura_0000" + std::to_string(30 + i) + ".pdf";
    EXPECT_EQ(parts[1].FileName, name);
    // The file the program made, byte for byte.
    QFile made(QString::fromStdString(work_.file("TMP/" + name)));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly)) << work_.file("TMP/" + name);
    const QByteArray bytes = made.readAll();
    // The length is given explicitly, as a PDF may contain zero bytes that would end a C string
    // early. Comparing inside EXPECT_TRUE keeps binary data out of the failure message.
    EXPECT_TRUE(parts[1].Bytes == std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    EXPECT_TRUE(Has(PdfText(work_.file("TMP/" + name)), "Vare" + std::to_string(i)));
  }
  // A customer without an address, and one the server refuses: false with
  // a reason, nothing sent.
  const std::int32_t none = AddMember(4900, "", "");
  std::string error;
  EXPECT_FALSE(FakturaSendBySmtp(faktura_, nullptr, NewInvoice(40, 4900, none), server, "faktura@brimvalden.no",
                                 error));
  // The reason is in Norwegian because CurrentLan is 1.
  EXPECT_TRUE(Has(error, "ingen gyldig e-postadresse")) << error;
  const std::int32_t closed = AddMember(4901, "stengt@kjopesen.no", "");
  EXPECT_FALSE(FakturaSendBySmtp(faktura_, nullptr, NewInvoice(41, 4901, closed), server, "faktura@brimvalden.no",
                                 error));
  // 550 is the SMTP reply for a refused mailbox, so the server's own answer reaches the caller in
  // the error text.
  EXPECT_TRUE(Has(error, "550")) << error;
  // Still the three from the loop: neither failed attempt delivered a message.
  EXPECT_EQ(peer.Messages().size(), 3u);
}
