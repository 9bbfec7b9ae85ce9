// The export of invoices to accounting against a real stand-in: an invoice
// (paid) and a credit note in all seven layouts compared byte for byte with
// the golden files, the problems of the check, the file of the selected
// locked invoices with their transfer marks, and the upload to a second
// stand-in's file service ("FTP regnskap"), which marks nothing when it
// fails.

#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/lib/Accounting.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "orders/MyFaktura.h"
#include "orders/invoice/FakturaExportActions.h"
#include "records/orders/FakturaLinjeRecord.h"
#include "products/MyVare.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/StandIn.h"
#include "ui/grid/MyView.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the line ends as stored, which the byte comparison needs. A file that cannot
// be opened gives an empty string, so a missing golden file fails against any text that is not
// empty.
std::string FxtReadBytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The path starts from the source root and not from the working directory, so rewritten golden
// files land in the source tree.
std::string FxtGolden(const std::string& Name) {
  return std::string(BRIM_SOURCE_ROOT) + "/orders/tests/golden/" + Name;
}

// Every test starts from the data of Build: one member, two items, a locked invoice, a locked
// credit note for it and an unlocked invoice. The golden files depend on these values, so a change
// here means new golden files.
class FakturaExport : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, medlem_);
    UseTable(dBVare, vare_);
    UseTable(dBBestilling, bestilling_);
    UseTable(dBFaktura, faktura_);
  }

  // The clock stands still because file names and transfer marks are taken from it. The time is
  // the fraction of a day: 10:20:30 is 37230 seconds, and 37230 / 86400 is about 0.4309.
  void AfterBind() override {
    // 16 December 2026, 10:20:30.
    SetClock([] { return EncodeDateValue(2026, 12, 16) + (10 * 3600 + 20 * 60 + 30) / 86400.0; });
    // The reset comes before the assignments, so that the values set here are the ones the export
    // sees.
    ResetAccountingSettings();
    AccountingCustomerNo = "K-77";
    AccountingDepartmentNo = 0;
    VersionInfo.CustomerText = "Brimvalden Fruktlag";
    CurrentUser.Name.set("Administrator Account");
    Build();
  }
  // The clock and the accounting settings are global and outlive the fixture; without this a later
  // test in the same process would inherit them.
  void BeforeClose() override {
    SetClock(nullptr);
    ResetAccountingSettings();
  }

  // Gives the record number that WriteRecord leaves in the header, which orders then use as
  // VareFp. An empty Account or Vat is allowed and is what the check reports. EXPECT is used
  // because ASSERT cannot stand in a function that returns a value.
  std::int32_t AddItem(const char* Name, const char* No, const char* Account, const char* Vat,
                       std::int32_t Dept) {
    TVareRecord v{};
    v.Header.Flags = 1;
    v.Navn.set(Name);
    v.VareNr.set(No);
    v.Konto.set(Account);
    v.MvaKode.set(Vat);
    v.Avdeling = Dept;
    v.KgPrEnhet = 10;
    EXPECT_TRUE(link_->WriteRecord(vare_.TableNo, &v, sizeof v, kWriteEndEdit));
    return v.Header.RecNo;
  }

  // Paid is a day number, 0 for unpaid, and Credited is the number of the invoice credited, 0 for
  // an ordinary invoice. The total is worked out here, so only net and VAT have to agree with the
  // order lines: 1230 + 289.5 gives 1519.5.
  std::int32_t AddInvoice(std::int32_t No, double Net, double Vat, bool Locked, double Paid,
                          std::int32_t Credited) {
    TFakturaRecord f{};
    f.Header.Flags = 1;
    f.KundeNr = 42;
    f.KundeFp = memberFp_;
    f.FakturaDato = EncodeDateValue(2026, 12, 1);
    f.FakturaNr = No;
    f.Netto = Net;
    f.Mva = Vat;
    f.Total = Net + Vat;
    f.Laast = Locked ? 1 : 0;
    f.Betalt = Paid;
    f.Sendt = static_cast<std::int32_t>(EncodeDateValue(2026, 12, 2));
    f.BetalingsFrist = 14;
    // Invoice 1001 gets "0000100142": four zeros, the invoice number and the customer number 42.
    f.Kid.set("0000" + std::to_string(No) + "42");
    f.KundeNavn.set("Nordmann Kari");
    f.KreditertFakturaNr = Credited;
    EXPECT_TRUE(link_->WriteRecord(faktura_.TableNo, &f, sizeof f, kWriteEndEdit));
    return f.Header.RecNo;
  }

  // The amount follows from quantity, price and discount: 20 at 10 with 10 percent off is 20 * 10
  // * 90 / 100 = 180. A negative quantity gives the negative amount of a credit line.
  std::int32_t AddOrder(std::int32_t InvoiceFp, std::int32_t ItemFp, const char* Text,
                        const char* Ref, double Packed, double Price, double Discount,
                        double Vat) {
    TBestillingRecord o{};
    o.Header.Flags = 1;
    o.KundeNr = 42;
    o.MedlemFp = memberFp_;
    o.VareFp = ItemFp;
    o.VareTekst.set(Text);
    o.OrdreNr.set(Ref);
    o.Enhet.set("kasse");
    o.Antall = Packed;
    o.AntallPakket = Packed;
    o.Pris = Price;
    o.Rabatt = Discount;
    o.Belop = Packed * Price * (100 - Discount) / 100;
    o.MvaProsent = Vat;
    // Noon is added so that the order time has a fraction; the invoice line must give the whole
    // day without it.
    o.BestillingsDato = EncodeDateValue(2026, 11, 20) + 0.5;
    o.LeveringsDato = EncodeDateValue(2026, 11, 27);
    // One day later than the planned delivery, so that a test can tell which of the two dates the
    // invoice line carries.
    o.LevertDato = EncodeDateValue(2026, 11, 28);
    o.FakturaFp = InvoiceFp;
    EXPECT_TRUE(link_->WriteRecord(bestilling_.TableNo, &o, sizeof o, kWriteEndEdit));
    return o.Header.RecNo;
  }

  // The order of the writes matters: invoices and orders point to the member, and orders also to
  // their item and invoice, by record numbers that exist only after the write.
  void Build() {
    TMedlemRecord m{};
    m.Header.Flags = 1;
    m.MedlemsNr = 42;
    m.ForNavn.set("Kari");
    m.EtterNavn.set("Nordmann");
    m.Adresse.set("Gardsvegen 3\r\n5770 Pyttane");
    m.Land.set("Norge");
    m.Telefon.set("55 12 34 56");
    m.Mobil.set("912 34 567");
    m.EMail.set("kari@example.no");
    m.Konto.set("3000.12.34567");
    m.OrgNr.set("987 654-321 MVA");
    // Differs from the 14 days on the invoices, so a layout that took the term from the wrong
    // record would give another text.
    m.Betalingsfrist = 30;
    // The semicolon, the ampersand, the comma in the address and the letter outside ASCII test how
    // the CSV and XML layouts treat such characters.
    m.FakturaNavn.set("Kari Nordmann; Frukt & Bær");
    m.FakturaAdresse.set("Storgata 1, inngang B\r\nPostboks 7\r\n5003 Bergen");
    m.LeveringNavn.set("Lager Vest");
    m.LeveringAdresse.set("Kaia 9\r\n5004 Bergen");
    m.ReknskapAvdeling.set("Vest");
    ASSERT_TRUE(link_->WriteRecord(medlem_.TableNo, &m, sizeof m, kWriteEndEdit));
    memberFp_ = m.Header.RecNo;

    const std::int32_t apple = AddItem("Eple Aroma", "1001", "3000", "3", 2);
    const std::int32_t pear = AddItem("Pære Celina", "1002", "3010", "", 0);
    // The sums match the two lines below: 1050 + 180 is 1230 net, and 25 percent of 1050 plus 15
    // percent of 180 is 262.5 + 27 = 289.5.
    invoiceFp_ = AddInvoice(1001, 1230, 289.5, true, EncodeDateValue(2026, 12, 10), 0);
    order1_ = AddOrder(invoiceFp_, apple, "Eple Aroma, klasse 1", "PO-77", 100, 10.5, 0, 25);
    AddOrder(invoiceFp_, pear, "Pære Celina", "PO-78", 20, 10, 10, 15);
    // Credits 20 of the 100 apples: -20 * 10.5 is -210, with 25 percent VAT -52.5.
    creditFp_ = AddInvoice(1002, -210, -52.5, true, 0, 1001);
    AddOrder(creditFp_, apple, "Eple Aroma, klasse 1", "PO-77", -20, 10.5, 0, 25);
    openFp_ = AddInvoice(1003, 100, 25, false, 0, 0);
    AddOrder(openFp_, apple, "Eple Aroma", "PO-79", 1, 100, 0, 25);
  }

  TFakturaRecord Invoice(std::int32_t Fp) { return Stored<TFakturaRecord>(faktura_, Fp); }

  // Head, the invoice, the credit note and the foot in the chosen layout.
  std::string ExportBoth(std::uint32_t Type) {
    // The layout is a global setting and stays chosen after the return, so a test that goes on
    // with another layout must set it again.
    AccountingType = Type;
    TStrFpList none;
    std::string text, part;
    faktura_.ExportFileHead(none, part);
    // The same string takes each piece in turn, so this relies on every call replacing its
    // contents; one that appended would repeat the earlier pieces.
    text += part;
    for (const std::int32_t fp : {invoiceFp_, creditFp_}) {
      faktura_.MakeExportText(Invoice(fp), part);
      text += part;
    }
    faktura_.ExportFileFoot(part);
    return text + part;
  }

  void ExpectGolden(std::uint32_t Type, const std::string& Name) {
    const std::string text = ExportBoth(Type);
    // With the variable set the golden file is rewritten first and then compared with itself, so
    // the test passes whatever the text is and the new file has to be read by a person. The
    // temporary stream closes at the end of its statement, before the file is read back.
    if (std::getenv("BRIMVALDEN_WRITE_GOLDEN")) {
      std::ofstream(FxtGolden(Name), std::ios::binary) << text;
    }
    EXPECT_EQ(text, FxtReadBytes(FxtGolden(Name))) << Name;
  }

  void StoreUploadTarget(const std::string& Host, std::uint16_t Port, const std::string& User,
                         const std::string& Password) {
    // The whole record is loaded, changed and saved, so the other settings keep their values. An
    // ASSERT that fails here leaves only this helper; the calling test goes on.
    auto r = std::make_unique<TSystemConfigRecord>();
    std::int32_t i1 = 0, i2 = 0;
    std::string text;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, r.get(),
                                       static_cast<std::int32_t>(sizeof *r)));
    r->RekExpFaktura.Export = 1;
    r->RekExpFaktura.Server.set(Host);
    r->RekExpFaktura.Port = Port;
    r->RekExpFaktura.User.set(User);
    r->RekExpFaktura.PassWd.set(Password);
    r->RekExpFaktura.HomeDir.set("REGNSKAP");
    i1 = i2 = 0;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, r.get(),
                                       static_cast<std::int32_t>(sizeof *r)));
  }

  // An overview of the three invoices, all selected.
  TView* Overview() {
    // The view has no parent, so each test deletes it itself.
    auto* view = new TView(nullptr);
    view->LinkSetHeader("AF10Nr");
    // The order fixes the line numbers: 0 is the invoice, 1 the credit note and 2 the unlocked
    // invoice, which a test selects by that number.
    for (const std::int32_t fp : {invoiceFp_, creditFp_, openFp_}) {
      view->AddLine(std::to_string(Invoice(fp).FakturaNr), fp);
    }
    view->SelectAll();
    return view;
  }

  TdBMedlem medlem_{nullptr};
  TdBVare vare_{nullptr};
  TdBBestilling bestilling_{nullptr};
  TdBFaktura faktura_{nullptr};
  // These are record numbers, not invoice numbers: invoiceFp_ points to the record of invoice
  // 1001.
  std::int32_t memberFp_ = 0, invoiceFp_ = 0, creditFp_ = 0, openFp_ = 0, order1_ = 0;
};

TEST_F(FakturaExport, TheServerAnswersAnOrdersInvoiceLine) {
  TFakturaLinje l;
  ASSERT_TRUE(faktura_.GetInvoiceLine(order1_, l));
  EXPECT_EQ(l.BestillingFp, order1_);
  EXPECT_EQ(l.Konto.get(), "3000");
  EXPECT_EQ(l.MvaKode.get(), "3");
  EXPECT_EQ(l.MvaKodeFraProsent, 0);
  EXPECT_EQ(l.Avdeling, 2);
  EXPECT_EQ(l.Tekst.get(), "Eple Aroma, klasse 1");
  EXPECT_EQ(l.OrdreRef.get(), "PO-77");
  EXPECT_EQ(l.Enhet.get(), "kasse");
  EXPECT_DOUBLE_EQ(l.Antall, 100);
  EXPECT_DOUBLE_EQ(l.Pris, 10.5);
  EXPECT_DOUBLE_EQ(l.Belop1, 1050);
  EXPECT_DOUBLE_EQ(l.Belop2, 1050);
  EXPECT_DOUBLE_EQ(l.MvaProsent, 25);
  EXPECT_EQ(l.VareNr.get(), "1001");
  EXPECT_EQ(l.OrdreDag, static_cast<std::int32_t>(EncodeDateValue(2026, 11, 20)));
  EXPECT_EQ(l.LeveringsDag, static_cast<std::int32_t>(EncodeDateValue(2026, 11, 28)));
  EXPECT_DOUBLE_EQ(l.KgPrEnhet, 10);
  // An order that does not exist gives no line.
  EXPECT_FALSE(faktura_.GetInvoiceLine(999, l));
  EXPECT_FALSE(faktura_.GetInvoiceLine(0, l));
}

TEST_F(FakturaExport, AnInvoiceAndACreditNoteInEveryLayout) {
  ExpectGolden(kAccSolvenar, "Faktura_1.xml");
  ExpectGolden(kAccAgroOkonomi, "Faktura_2_agro.csv");
  ExpectGolden(kAccUniMicro, "Faktura_3_unimicro.csv");
  ExpectGolden(kAccDI, "Faktura_5_di.csv");
  ExpectGolden(kAccVismaGlobal, "Faktura_6_vismaglobal.txt");
  ExpectGolden(kAccVismaBusiness, "Faktura_7_vismabusiness.txt");
  // No layout for Huldt & Lillevik and for none.
  EXPECT_EQ(ExportBoth(kAccHuldtLillevik), "");
  EXPECT_EQ(ExportBoth(kAccNone), "");
}

// Duett's head carries the server's two sums of the invoice.
TEST_F(FakturaExport, DuettLayoutWithTheServersSums) {
  double a = 0, b = 0;
  // Asked for before the export, so that a server without the sums fails with this message and not
  // with a puzzling difference in the golden file.
  ASSERT_TRUE(faktura_.GetServerSums(invoiceFp_, a, b)) << "the invoice table's sums are not served";
  auto r = std::make_unique<TSystemConfigRecord>();
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, r.get(),
                                     static_cast<std::int32_t>(sizeof *r)));
  r->Org.set("912 345 678");
  r->OrgVat.set("NO912345678MVA");
  i1 = i2 = 0;
  ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, r.get(),
                                     static_cast<std::int32_t>(sizeof *r)));
  ExpectGolden(kAccDuett, "Faktura_4_duett.csv");
}

TEST_F(FakturaExport, TheCheckListsWhatStopsAnInvoice) {
  // A line without account and without sum on the unlocked invoice.
  TBestillingRecord o{};
  // The order names no item and has no amount, so account, VAT code and sum are all missing at
  // once.
  o.Header.Flags = 1;
  o.VareTekst.set("Frakt");
  o.AntallPakket = 2.5;
  o.FakturaFp = openFp_;
  ASSERT_TRUE(link_->WriteRecord(bestilling_.TableNo, &o, sizeof o, kWriteEndEdit));
  std::string problems;
  faktura_.CheckForExport(Invoice(openFp_), problems);
  EXPECT_NE(problems.find("No 1003: Not locked\r\n"), std::string::npos) << problems;
  // The quantity with one decimal in the system's number format.
  const std::string line = "No 1003: " + FloatGroupedShortText(1, 2.5) + " Frakt: ";
  EXPECT_NE(problems.find(line + "No sum\r\n"), std::string::npos) << problems;
  EXPECT_NE(problems.find(line + "Account missing\r\n"), std::string::npos);
  EXPECT_NE(problems.find(line + "MVA code missing\r\n"), std::string::npos);
  // The item line of the unlocked invoice has all it needs.
  EXPECT_EQ(problems.find("Eple"), std::string::npos) << problems;

  // Emptied so that the exact comparison below sees the problems of the locked invoice alone.
  problems.clear();
  faktura_.CheckForExport(Invoice(invoiceFp_), problems);
  // The pear has no VAT code of its own.
  EXPECT_EQ(problems, "No 1001: 20 Pære Celina: MVA code missing\r\n");
}

TEST_F(FakturaExport, TheFileHoldsTheLockedInvoicesAndMarksThem) {
  AccountingType = kAccAgroOkonomi;
  TView* view = Overview();
  TFakturaOversiktContext ctx;
  ctx.View = view;
  ctx.ShowFolder = false;
  // Yes to the transfer, yes past the problems.
  ui_.Answers = {mrYes, mrYes};
  std::string file;
  TStrFpList lines;
  ASSERT_TRUE(FakturaMakeAccountingFile(ctx, file, lines));
  EXPECT_EQ(fs::path(file).filename().string(), "Faktura 2026-12-16 10-20-30.csv");
  EXPECT_EQ(fs::path(file).parent_path().filename().string(), "FAKTURA");
  EXPECT_TRUE(MessageShown("1 invoices are not locked"));
  const std::string bytes = FxtReadBytes(file);
  // Equality with the text of the two locked invoices also proves their order and that nothing of
  // the unlocked one got in.
  EXPECT_EQ(bytes, ExportBoth(kAccAgroOkonomi));
  EXPECT_EQ(bytes.find("PO-79"), std::string::npos);
  EXPECT_EQ(lines.Count(), 2);

  // Marking is a step of its own after the file is made, so a failed upload can leave the invoices
  // unmarked. It needs the lines collected while the file was made.
  FakturaMarkTransferred(ctx, lines, file);
  for (const std::int32_t fp : {invoiceFp_, creditFp_}) {
    const TFakturaRecord f = Invoice(fp);
    // The tolerance is in days: 1e-6 is about 0.09 seconds.
    EXPECT_NEAR(f.Overfort, NowDateTime(), 1e-6);
    EXPECT_EQ(f.OverfortAv.get(), "Administrator Account");
    EXPECT_EQ(f.RegnskapFil.get(), "Faktura 2026-12-16 10-20-30.csv");
  }
  EXPECT_EQ(Invoice(openFp_).Overfort, 0);
  delete view;
}

TEST_F(FakturaExport, NothingIsWrittenWithoutALayoutOrALockedInvoice) {
  TView* view = Overview();
  TFakturaOversiktContext ctx;
  ctx.View = view;
  ctx.ShowFolder = false;
  std::string file;
  TStrFpList lines;
  AccountingType = kAccHuldtLillevik;
  ui_.Answers = {mrYes};
  EXPECT_FALSE(FakturaMakeAccountingFile(ctx, file, lines));
  EXPECT_TRUE(MessageShown("Economysystem not supported/selected"));

  AccountingType = kAccSolvenar;
  view->UnselectAll();
  view->AddToSelection(2);  // the unlocked invoice alone
  ui_.Answers = {mrYes, mrYes};
  EXPECT_FALSE(FakturaMakeAccountingFile(ctx, file, lines));
  EXPECT_TRUE(MessageShown("No invoices are locked"));
  EXPECT_TRUE(file.empty());
  EXPECT_FALSE(fs::exists(work_.file("FAKTURA")) && !fs::is_empty(work_.file("FAKTURA")));

  // No past the problems stops too.
  view->SelectAll();
  ui_.Answers = {mrYes, mrNo};
  EXPECT_FALSE(FakturaMakeAccountingFile(ctx, file, lines));
  delete view;
}

TEST_F(FakturaExport, FtpUploadsTheFileAndMarksTheInvoices) {
  testsupport::StandIn accounting;
  ASSERT_TRUE(accounting.Start()) << accounting.LastError();
  ASSERT_TRUE(accounting.CreateFirstAdmin("regnskap", "Upload-Pw-9")) << accounting.LastError();
  fs::create_directories(accounting.DataFolder() + "/REGNSKAP");
  StoreUploadTarget("127.0.0.1", accounting.FilePort(), "regnskap", "Upload-Pw-9");

  AccountingType = kAccVismaBusiness;
  TView* view = Overview();
  TFakturaOversiktContext ctx;
  ctx.View = view;
  ui_.Answers = {mrYes, mrYes};
  FakturaSendFilesFtp(ctx);
  const std::string uploaded =
      accounting.DataFolder() + "/REGNSKAP/Faktura 2026-12-16 10-20-30.txt";
  ASSERT_TRUE(fs::exists(uploaded)) << accounting.Log();
  EXPECT_EQ(FxtReadBytes(uploaded), ExportBoth(kAccVismaBusiness));
  EXPECT_EQ(Invoice(invoiceFp_).RegnskapFil.get(), "Faktura 2026-12-16 10-20-30.txt");
  EXPECT_EQ(Invoice(creditFp_).RegnskapFil.get(), "Faktura 2026-12-16 10-20-30.txt");
  // The password is never written to the log.
  EXPECT_EQ(accounting.Log().find("Upload-Pw-9"), std::string::npos);
  EXPECT_EQ(server_.Log().find("Upload-Pw-9"), std::string::npos);
  delete view;
  testsupport::CloseClientForms();
}

TEST_F(FakturaExport, AFailedUploadMarksNothing) {
  testsupport::StandIn accounting;
  ASSERT_TRUE(accounting.Start()) << accounting.LastError();
  ASSERT_TRUE(accounting.CreateFirstAdmin("regnskap", "Upload-Pw-9")) << accounting.LastError();
  // A wrong password: the log-on fails.
  StoreUploadTarget("127.0.0.1", accounting.FilePort(), "regnskap", "Wrong-Pw");
  AccountingType = kAccSolvenar;
  TView* view = Overview();
  TFakturaOversiktContext ctx;
  ctx.View = view;
  // The two further answers are for messages after the failed log-on.
  ui_.Answers = {mrYes, mrYes, mrOk, mrOk};
  FakturaSendFilesFtp(ctx);
  EXPECT_EQ(Invoice(invoiceFp_).Overfort, 0);
  EXPECT_EQ(Invoice(creditFp_).Overfort, 0);
  // The file stays in the folder.
  EXPECT_TRUE(fs::exists(work_.file("FAKTURA/Faktura 2026-12-16 10-20-30.xml")));

  // Without a complete upload target nothing is made.
  StoreUploadTarget("", accounting.FilePort(), "regnskap", "Upload-Pw-9");
  // The file from the failed upload is still there; only with the folder gone does its absence
  // below prove that nothing new was made.
  fs::remove_all(work_.file("FAKTURA"));
  FakturaSendFilesFtp(ctx);
  EXPECT_TRUE(MessageShown("Export are not setup in System Config"));
  EXPECT_FALSE(fs::exists(work_.file("FAKTURA")));
  delete view;
  testsupport::CloseClientForms();
}

}  // namespace
