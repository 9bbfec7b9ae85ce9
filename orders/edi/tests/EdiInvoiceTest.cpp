// The invoice overview's EDI invoice: the EDIFACT text from the server is
// kept readable under TMP and, for an EDIFACT order's invoice, uploaded
// through the order's exchange profile; a ZADO invoice is only kept; a
// second send is refused.

#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "codes/MyFK.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "orders/MyEDI.h"
#include "orders/MyFaktura.h"
#include "orders/edi/EdiExchangeProfile.h"
#include "orders/invoice/FakturaOversikt.h"
#include "products/MyVare.h"
#include "records/codes/FKRecord.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/FtpTestServer.h"
#include "testsupport/MessageDialogs.h"
#include "ui/grid/MyView.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps each CR LF pair as stored, which the checks for "\r\n" rely on. A missing file
// yields an empty string, so the caller's find fails there instead of an exception being thrown.
std::string ReadAll(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Fixture in which each test writes its records through the server link, then drives the real
// overview window. What comes out is checked in three places: the files under TMP, the FTP
// server's folder and the stored invoice record.
class EdiInvoice : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBMedlem, medlem_);
    UseTable(dBVare, vare_);
    UseTable(dBBestilling, bestilling_);
    UseTable(dBFaktura, faktura_);
    UseTable(dBEDI, edi_);
  }

  // The FTP server has to be up first, because its port, root folder and certificate file go into
  // the settings written below.
  void AfterBind() override {
    ASSERT_TRUE(ftp_.Ready());
    // The company's organisation number carries the country.
    auto c = std::make_unique<TSystemConfigRecord>();
    std::int32_t i1 = 0, i2 = 0;
    std::string text;
    // The whole record is loaded before one field is changed, so saving it back leaves the other
    // settings as they were.
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, c.get(),
                                       static_cast<std::int32_t>(sizeof *c)));
    c->Org.set("NO 987 654 321 MVA");
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, c.get(),
                                       static_cast<std::int32_t>(sizeof *c)));
    TFKRecord ss{};
    ss.Header.Flags = 1;
    ss.Category.set("SS");
    ss.Code.set("COOP");
    ASSERT_TRUE(link_->WriteRecord(fk_.TableNo, &ss, sizeof ss, kWriteEndEdit));
    // Profile 1: the buyer's FTP server, invoices to "/invoic".
    fs::create_directories(ftp_.Root() + "/invoic");
    // The digit ending each key is the profile number, and it has to match the ProfileNo that
    // AddEdiInvoice stores. The port comes from the running test server, so it can't be a
    // constant.
    ASSERT_TRUE(dBLink->WriteServerConfig(
        EdiOrderSettingsFile, "Name1=KJEDE\r\nServer1=127.0.0.1:" + std::to_string(ftp_.Port()) +
                                  "\r\nUserName1=edi\r\nPassword1=Ftp-Pw-1\r\nPassive1=True\r\n"
                                  "Dir_UploadInvoice1=\\invoic\r\n"));
    fs::create_directories(LocalPath("CONFIG"));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a test can read it.
    std::ofstream(LocalPath("CONFIG/EdiExchange.cfg"))
        << "ConnectTimeout=5\r\nReceiveTimeout=10\r\nCaFile=" << ftp_.CertificateFile() << "\r\n";
  }

  // An invoice of an EDI order message of Format, with one order line.
  std::int32_t AddEdiInvoice(std::uint8_t Format, std::int32_t Number) {
    auto e = std::make_unique<TEDIRecord>();
    std::memset(static_cast<void*>(e.get()), 0, sizeof *e);
    e->Header.Flags = 1;
    e->Format = Format;
    e->ProfileNo = 1;
    e->SalesOrg.set("COOP");
    e->OrderNo.set("PO-77");
    e->GlnBuyer = 7080000000028LL;
    e->GlnSupplier = 7080000000011LL;
    EXPECT_TRUE(link_->WriteRecord(edi_.TableNo, e.get(), sizeof *e, kWriteEndEdit));
    // The amounts agree with the order line below: 20 packages at 5 give 100, 15 percent VAT adds
    // 15, and the total is 115, which the upload test looks for as 115.00.
    TFakturaRecord f{};
    f.Header.Flags = 1;
    f.FakturaNr = Number;
    f.FakturaDato = TodayDayNumber();
    f.Netto = 100;
    f.Mva = 15;
    f.Total = 115;
    // Records are linked by record number, read from the header after the write. The EDI message
    // must therefore be written before the invoice, and the invoice before its order line.
    f.EdiFp = e->Header.RecNo;
    f.EdiKind = Format;
    f.LeverandorGln = 7080000000011LL;
    EXPECT_TRUE(link_->WriteRecord(faktura_.TableNo, &f, sizeof f, kWriteEndEdit));
    auto o = std::make_unique<TBestillingRecord>();
    std::memset(static_cast<void*>(o.get()), 0, sizeof *o);
    o->Header.Flags = 1;
    o->FakturaFp = f.Header.RecNo;
    o->EdiGtin.set("07038010000010");
    o->VareTekst.set("Epler Aroma 'klasse 1'");
    o->AntallPakket = 20;
    o->Belop = 100;
    o->Pris = 5;
    o->MvaProsent = 15;
    EXPECT_TRUE(link_->WriteRecord(bestilling_.TableNo, o.get(), sizeof *o, kWriteEndEdit));
    return f.Header.RecNo;
  }

  // Opens the overview, selects the invoice and clicks "EDI Faktura",
  // answering Yes; the texts of the messages shown.
  std::vector<std::string> SendFromOverview(std::int32_t Fp) {
    const std::int32_t d = TodayDayNumber();
    // The dates span ten days back to tomorrow, so an invoice dated today is inside the list.
    auto* o = new TFakturaOversikt(nullptr, &faktura_, 1, d + 1, d - 10, 0);
    o->show();
    std::int32_t line = -1;
    EXPECT_TRUE(o->View->FindFp(Fp, line));
    // Clearing the selection first leaves the wanted invoice as the only one the button acts on.
    o->View->UnselectAll();
    o->View->AddToSelection(line);
    // The answerer must exist before the click, since the click is what brings up the messages it
    // answers.
    testsupport::MessageAnswerer yes(mrYes);
    o->BtnEDIOrdreSeddel->click();
    QApplication::processEvents();
    std::vector<std::string> texts = yes.texts;
    delete o;
    return texts;
  }

  TdBFK fk_{nullptr};
  TdBMedlem medlem_{nullptr};
  TdBVare vare_{nullptr};
  TdBBestilling bestilling_{nullptr};
  TdBFaktura faktura_{nullptr};
  TdBEDI edi_{nullptr};
  // User name and password must equal those in the profile written by AfterBind, or the login
  // fails.
  testsupport::TFtpTestServer ftp_{"edi", "Ftp-Pw-1"};
};

TEST_F(EdiInvoice, AnEdifactInvoiceIsKeptUnderTmpAndUploadedOnceThroughItsProfile) {
  const std::int32_t fp = AddEdiInvoice(EDIFormat::Edifact, 1001);
  SendFromOverview(fp);

  const std::string readable = ReadAll(LocalPath("TMP/EDIFaktura_1001.txt"));
  // The readable copy ends segments with a line break, while the uploaded message ends them with
  // an apostrophe.
  EXPECT_NE(readable.find("BGM+380+1001+9\r\n"), std::string::npos) << readable;
  EXPECT_NE(readable.find("RFF+ON:PO-77\r\n"), std::string::npos);
  // The item text's apostrophes are released in the message.
  const std::string sent = ReadAll(ftp_.Root() + "/invoic/Faktura_7080000000011_1001_1.EDI");
  EXPECT_NE(sent.find("UNH+1+INVOIC:D:93A:UN:EAN007'"), std::string::npos) << sent;
  // Each apostrophe in the text is preceded by the release character "?"; the last one, without
  // it, ends the segment.
  EXPECT_NE(sent.find("Epler Aroma ?'klasse 1?''"), std::string::npos) << sent;
  EXPECT_NE(sent.find("MOA+86:115.00'"), std::string::npos);
  EXPECT_TRUE(ftp_.Received("AUTH", "TLS"));
  const auto stored = Stored<TFakturaRecord>(faktura_, fp);
  EXPECT_GT(stored.EdiSendt, 1);
  EXPECT_EQ(stored.EdiSendtAv.get(), CurrentUser.Name.get());
  EXPECT_EQ(stored.Header.Flags & 2, 0) << "the lock was given up";

  // A second send is refused and nothing new goes out.
  const auto texts = SendFromOverview(fp);
  // Stops the test here when no message was shown, as back() on an empty vector is undefined.
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(texts.back().find("already sendt"), std::string::npos) << texts.back();
  EXPECT_FALSE(fs::exists(ftp_.Root() + "/invoic/Faktura_7080000000011_1001_2.EDI"));
}

TEST_F(EdiInvoice, AZadoInvoiceIsOnlyKept) {
  const std::int32_t fp = AddEdiInvoice(EDIFormat::ZadoXml, 1002);
  SendFromOverview(fp);
  EXPECT_TRUE(fs::exists(LocalPath("TMP/EDIFaktura_1002.txt")));
  // AfterBind created this folder, so it exists even when nothing is uploaded.
  EXPECT_TRUE(fs::is_empty(ftp_.Root() + "/invoic"));
  // Stronger than the empty folder: not even a login was tried.
  EXPECT_FALSE(ftp_.Received("USER"));
  EXPECT_EQ(Stored<TFakturaRecord>(faktura_, fp).EdiSendt, 0);
}

TEST_F(EdiInvoice, AnInvoiceOfNoEdiOrderIsRefused) {
  // EdiFp and EdiKind stay zero, so the invoice points to no EDI message.
  TFakturaRecord f{};
  f.Header.Flags = 1;
  f.FakturaNr = 1003;
  f.FakturaDato = TodayDayNumber();
  ASSERT_TRUE(link_->WriteRecord(faktura_.TableNo, &f, sizeof f, kWriteEndEdit));
  const auto texts = SendFromOverview(f.Header.RecNo);
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(texts.back().find("Not an EDI invoice"), std::string::npos) << texts.back();
}

}  // namespace
