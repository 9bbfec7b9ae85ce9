// Settlement extras: the voucher file byte for byte (golden file), the copy
// rule, and the overview's transfer against real StandInServers: only open
// extras go into the file and get stamped, nothing is stamped when the
// upload to the accounting file service fails.

#include <gtest/gtest.h>

#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MyMedlem.h"
#include "settlement/MyAvreknExtra.h"
#include "settlement/extra/AvreknExtraExport.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "testsupport/AdminSession.h"
#include "ui/grid/MyView.h"
#include "ui/output/MyInternalFTP.h"
#include "settlement/tests/SettlementTestData.h"

namespace {

namespace fs = std::filesystem;

// Builds voucher text from records in memory and compares it with a stored file, then checks how
// an extra is reset when copied, and last runs the two export calls on a grid of saved extras. The
// export tests share a fixture that saves one member and four extras, loads them into a grid and
// hands form, grid and a file callback over in one context. The callback leaves the path of a
// shown file in shown_, and the stamps are read back from the stored records. Accounting type,
// clock, user and login profile are global, so whatever changes them must put them back.
TEST(AvreknExtraVoucher, FileMatchesItsGoldenFileByteForByte) {
  // User and customer text are global to the process. They are put back before the golden-update
  // return and before the checks, so neither way out leaves them changed for the next test.
  const TCurrentUser savedUser = CurrentUser;
  const std::string savedCustomer = VersionInfo.CustomerText;
  CurrentUser.Name.set("Ola Kontor");
  VersionInfo.CustomerText = "Fruktlaget Brimvalden";
  AccountingType = kAccSolvenar;
  AccountingCustomerNo = "FL-0042";
  AccountingDepartmentNo = 3;
  // The clock stands still at 10:30 on 16 December 2026: 630 minutes of 1440 give 0.4375 of a day.
  // Without a fixed time, anything the voucher takes from the clock would differ from run to run.
  SetClock([] { return EncodeDateValue(2026, 12, 16) + (10 * 60 + 30) / 1440.0; });

  auto m = settlementtest::Cleared<TMedlemRecord>();
  m.MedlemsNr = 101;
  m.ForNavn.set("Kari");
  // The angle brackets are there to be escaped; unescaped they would break the XML.
  m.EtterNavn.set("Aasen <Gard>");
  m.Adresse.set("Liavegen 4\r\n6863 Leikanger");
  m.Land.set("Noreg");
  m.Mobil.set("912 34 567");
  m.EMail.set("kari@aasen.no");
  m.Konto.set("3705.12.34567");
  m.ReknskapAvdeling.set("2");
  auto add = settlementtest::Cleared<TAvreknExtraRecord>();
  add.Dato = static_cast<std::int32_t>(EncodeDateValue(2026, 11, 2));
  add.Tittel.set("Premie kvalitet");
  // CR and LF each become one space in the voucher, which is why the check further down looks for
  // two spaces between the lines.
  add.Info.set("Linje 1\r\nLinje 2");
  add.Grunnlag = 1234.5;
  add.MvaProsent = 15;
  add.Konto.set("4010");
  add.MvaKode.set("31");
  // A base amount of exactly 0 counts as a deduction.
  auto zero = add;
  zero.Tittel.set("Nullpost");
  zero.Info.set("");
  zero.Grunnlag = 0;
  auto ded = add;
  ded.Tittel.set("Leige av kasser");
  // The third decimal is exact in binary and leaves a half to round at two decimals. The golden
  // file holds what the voucher writes for it.
  ded.Grunnlag = -200.125;
  ded.MvaProsent = 25;

  const std::string text = TdBAvreknExtra::VoucherHeader() + TdBAvreknExtra::VoucherItem(add, m) +
                           TdBAvreknExtra::VoucherItem(zero, m) +
                           TdBAvreknExtra::VoucherItem(ded, m) + TdBAvreknExtra::VoucherFooter();
  SetClock({});
  ResetAccountingSettings();
  CurrentUser = savedUser;
  VersionInfo.CustomerText = savedCustomer;

  const fs::path path = settlementtest::GoldenDir() / "extras-voucher.xml";
  // With the variable set, even to an empty text, the golden file is rewritten and the test ends
  // without comparing anything. Compare the new file with the old one by hand before keeping it.
  // Binary mode keeps the CR LF pairs as they are.
  if (std::getenv("BRIM_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  EXPECT_EQ(text, settlementtest::ReadBytes(path));
  // The points that matter on their own.
  EXPECT_EQ(text.find("<?xml"), 0u);
  // The search starts at position 1, past the declaration at the very start, to show that joining
  // header, items and footer gives no second one.
  EXPECT_EQ(text.find("<?xml", 1), std::string::npos);
  EXPECT_NE(text.find("<FORMAT>SOLVENAR BILAG</FORMAT>"), std::string::npos);
  // An addition refers to the supplier number, a deduction (and 0) to the
  // customer number.
  EXPECT_NE(text.find("<TYPE>ADDITION</TYPE>\r\n    <CUSTOMER_REF>10101<"), std::string::npos);
  EXPECT_NE(text.find("<TYPE>DEDUCTION</TYPE>\r\n    <CUSTOMER_REF>101<"), std::string::npos);
  // The leasing deduction carries reference 101 too, so the title is part of the searched text to
  // tie the number to the zero amount. The date is the extra's own, 2 November, and not that of
  // the fixed clock.
  EXPECT_NE(text.find("<CUSTOMER_REF>101</CUSTOMER_REF>\r\n    <DATE>02.11.2026</DATE>\r\n"
                      "    <TITLE>Nullpost</TITLE>"),
            std::string::npos);
  EXPECT_NE(text.find("Aasen &lt;Gard&gt;"), std::string::npos);
  EXPECT_NE(text.find("<INFO>Linje 1  Linje 2</INFO>"), std::string::npos);
}

// The fields checked below start with a value other than zero or blank, so a field that was
// cleared can be told from one that was kept. No server is needed, as PrepareCopy changes the
// record in place.
TEST(AvreknExtraTable, CopyIsANewOpenExtraOfToday) {
  TdBAvreknExtra table(nullptr);
  auto e = settlementtest::Cleared<TAvreknExtraRecord>();
  e.MedlemFp = 7;
  e.MedlemNr = 107;
  e.Dato = 40000;
  e.AvreknDato = 40010;
  e.PaymentFp = 12;
  e.AvreknNr = 5;
  e.Grunnlag = 99;
  e.MvaProsent = 25;
  e.Utsett = 1;
  e.Tittel.set("Frakt");
  e.HovedGruppe.set("EPLE");
  e.Konto.set("4000");
  e.MvaKode.set("3");
  e.Info.set("merknad");
  e.ExportTid = 46000.5;
  e.ExportAv.set("Ola");
  table.PrepareCopy(nullptr, &e, 1);
  EXPECT_EQ(e.Dato, TodayDayNumber());
  EXPECT_EQ(e.AvreknDato, 0);
  EXPECT_EQ(e.PaymentFp, 0);
  EXPECT_EQ(e.AvreknNr, 0);
  // The amount is cleared while the VAT percent, account and VAT code stay, so a copy needs a new
  // amount but keeps its bookkeeping.
  EXPECT_EQ(e.Grunnlag, 0);
  EXPECT_EQ(e.Utsett, 0);
  EXPECT_EQ(e.ExportTid, 0);
  EXPECT_EQ(e.ExportAv.get(), "");
  EXPECT_FALSE(AvreknExtraLocked(e));
  EXPECT_EQ(e.MedlemFp, 7);
  EXPECT_EQ(e.Tittel.get(), "Frakt");
  EXPECT_EQ(e.HovedGruppe.get(), "EPLE");
  EXPECT_EQ(e.MvaProsent, 25);
  EXPECT_EQ(e.Konto.get(), "4000");
  EXPECT_EQ(e.MvaKode.get(), "3");
  EXPECT_EQ(e.Info.get(), "merknad");
}

// Fixture with one extra for each state the export must tell apart: two open ones, one with a
// payment and one already exported. The context points to the form and the grid without owning
// them; the fixture does.
class AvreknExtraExport : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, members_);
    UseTable(dBAvreknExtra, extras_);
  }
  void AfterBind() override {
    // The member is written first because Add puts its record number into each extra.
    member_ = settlementtest::WriteProducer(members_, 101, "Aasen", "Kari");
    open1_ = Add("Premie", 300, [](TAvreknExtraRecord&) {});
    open2_ = Add("Frakt", -120, [](TAvreknExtraRecord&) {});
    settled_ = Add("Avrekna", 50, [](TAvreknExtraRecord& e) {
      e.PaymentFp = 9;
      e.AvreknNr = 3;
    });
    exported_ = Add("Eksportert", 70, [](TAvreknExtraRecord& e) {
      e.ExportTid = 46000.25;
      e.ExportAv.set("Per");
    });
    AccountingType = kAccSolvenar;
    grid_ = std::make_unique<TView>(nullptr);
    form_ = std::make_unique<QWidget>();
    ctx_.Form = form_.get();
    ctx_.View = grid_.get();
    // An empty shown_ is how the tests see that no file was made, so a test that exports twice
    // must clear it in between.
    ctx_.ShowFile = [this](const std::string& F) { shown_ = F; };
    ASSERT_TRUE(extras_.RequestView(AvreknExtraView::Extras, 1, 1, 0, 0, 0, "|0|0", *grid_));
    // Settled and exported extras are in the grid as well. Leaving them out of the file is
    // therefore the work of the export and not of the view.
    ASSERT_EQ(grid_->LineCount(), 4);
  }
  void BeforeClose() override {
    ResetAccountingSettings();
    grid_.reset();
    form_.reset();
  }

  // Change runs after the defaults and just before the save, so it can override any of them. The
  // record number is read from the header after saving. A failed save is reported with EXPECT,
  // since ASSERT cannot be used in a function that returns a value.
  template <class More>
  std::int32_t Add(const char* Title, double Amount, More&& Change) {
    auto e = std::make_unique<TAvreknExtraRecord>();
    extras_.InitRecord(e.get());
    e->MedlemFp = member_;
    e->MedlemNr = 101;
    e->MedlemNavn.set("Aasen Kari");
    e->Tittel.set(Title);
    e->Grunnlag = Amount;
    e->MvaProsent = 25;
    Change(*e);
    std::string line;
    EXPECT_TRUE(extras_.SaveRecord(e.get(), 1, line));
    return e->Header.RecNo;
  }
  void SelectAll() { grid_->SelectAll(); }
  double ExportTime(std::int32_t Fp) { return Stored<TAvreknExtraRecord>(extras_, Fp).ExportTid; }

  void Config(const std::function<void(TSystemConfigRecord&)>& Change) {
    settlementtest::EditSystemConfig(Change);
  }

  TdBMedlem members_{nullptr};
  TdBAvreknExtra extras_{nullptr};
  std::unique_ptr<TView> grid_;
  std::unique_ptr<QWidget> form_;
  TAvreknExtraExportContext ctx_;
  std::string shown_;
  std::int32_t member_ = 0, open1_ = 0, open2_ = 0, settled_ = 0, exported_ = 0;
};

TEST_F(AvreknExtraExport, OnlyOpenExtrasGoIntoTheFileAndAreStamped) {
  // "No" to the question changes nothing.
  ui_.Answers.push_back(mrNo);
  SelectAll();
  // This call uses up the single queued "No". The next one finds no queued answer and goes through
  // with the same selection.
  AvreknExtraMakeTransferFile(ctx_);
  EXPECT_TRUE(shown_.empty());

  AvreknExtraMakeTransferFile(ctx_);
  ASSERT_FALSE(shown_.empty()) << LastMessage();
  // rfind with position 0 looks at the start of the name only, so this tests for a prefix.
  EXPECT_EQ(fs::path(shown_).filename().string().rfind("Bilag ", 0), 0u);
  EXPECT_EQ(fs::path(shown_).parent_path().filename(), "AVREKNING");
  const std::string xml = settlementtest::ReadBytes(shown_);
  EXPECT_NE(xml.find("<TITLE>Premie</TITLE>"), std::string::npos);
  EXPECT_NE(xml.find("<TITLE>Frakt</TITLE>"), std::string::npos);
  EXPECT_EQ(xml.find("Avrekna"), std::string::npos);
  EXPECT_EQ(xml.find("Eksportert"), std::string::npos);
  // An export time is a day number with the time as its fraction, and 0 means not exported. Any
  // present-day stamp is far above 1000, so the check needs no exact time.
  EXPECT_GT(ExportTime(open1_), 1000);
  EXPECT_GT(ExportTime(open2_), 1000);
  // The expected name ends in the middle of a word, after 20 characters: 13 for the first word,
  // one space and 6 more.
  EXPECT_EQ(Stored<TAvreknExtraRecord>(extras_, open1_).ExportAv.get(), "Administrator Accoun");
  EXPECT_EQ(ExportTime(settled_), 0);
  EXPECT_DOUBLE_EQ(ExportTime(exported_), 46000.25);

  // Now every line is settled or exported: no data, nothing stamped again.
  const double first = ExportTime(open1_);
  shown_.clear();
  AvreknExtraMakeTransferFile(ctx_);
  EXPECT_TRUE(MessageShown("Ingen data")) << LastMessage();
  EXPECT_TRUE(shown_.empty());
  EXPECT_DOUBLE_EQ(ExportTime(open1_), first);
}

TEST_F(AvreknExtraExport, OtherAccountingSystemsAndSubPackersAreRefused) {
  SelectAll();
  AccountingType = kAccDuett;
  AvreknExtraMakeTransferFile(ctx_);
  EXPECT_TRUE(MessageShown("Regnskapssystem ikke valgt")) << LastMessage();
  AccountingType = kAccSolvenar;
  // The login profile is global and is set back before the checks. Both export calls run in
  // between, as each of them has to refuse.
  LoginProfile.SubPacker = true;
  AvreknExtraSendFiles(ctx_);
  AvreknExtraMakeTransferFile(ctx_);
  LoginProfile.SubPacker = false;
  EXPECT_TRUE(MessageShown("Eksport kan ikke kjøres av underpakkeri")) << LastMessage();
  EXPECT_TRUE(shown_.empty());
  for (std::int32_t fp : {open1_, open2_}) EXPECT_EQ(ExportTime(fp), 0);
}

// Goes through three states in order: no upload set up, a wrong password, then the right one. The
// stamps must still be 0 after the second, or the third would prove nothing.
TEST_F(AvreknExtraExport, UploadStampsOnlyWhenTheFileArrived) {
  // A second server plays the accounting service, with its own file port and data folder, apart
  // from the one that holds the extras.
  testsupport::StandIn accounting;
  ASSERT_TRUE(accounting.Start()) << accounting.LastError();
  ASSERT_TRUE(accounting.CreateFirstAdmin("bilag", "Bi-Pass-3")) << accounting.LastError();
  SelectAll();
  AvreknExtraSendFiles(ctx_);
  EXPECT_TRUE(MessageShown("Eksport er ikke satt opp i Systemconfig")) << LastMessage();

  Config([&](TSystemConfigRecord& c) {
    settlementtest::SetLoopbackUpload(c.RekExpBilag, accounting.FilePort(), "bilag", "not-this");
  });
  AvreknExtraSendFiles(ctx_);
  EXPECT_EQ(ExportTime(open1_), 0);
  EXPECT_EQ(ExportTime(open2_), 0);
  settlementtest::CloseUploadWindowsHiding(*form_, "not-this");

  // Only the password changes; port and user stay from the step before, so the password alone
  // decides between failure and success.
  Config([&](TSystemConfigRecord& c) { c.RekExpBilag.PassWd.set("Bi-Pass-3"); });
  AvreknExtraSendFiles(ctx_);
  EXPECT_GT(ExportTime(open1_), 1000);
  EXPECT_GT(ExportTime(open2_), 1000);
  EXPECT_EQ(ExportTime(settled_), 0);
  // Moved into the folder's UPLOADED after the upload.
  std::string uploaded;
  const fs::path folder = fs::path(accounting.DataFolder()) / "TMP" / "UPLOADED";
  // Must stop the test here, because directory_iterator throws when the folder does not exist.
  ASSERT_TRUE(fs::is_directory(folder));
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind("Bilag ", 0) == 0) uploaded = e.path().string();
  ASSERT_FALSE(uploaded.empty());
  EXPECT_NE(settlementtest::ReadBytes(uploaded).find("<TITLE>Premie</TITLE>"), std::string::npos);
}

}  // namespace
