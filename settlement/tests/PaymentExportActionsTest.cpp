// The payments overview's exports against a real StandInServer: the
// accounting file of the selected payments and their export marks, the
// upload to a second server's file service (stamping only when it worked),
// the sub-packer's refusal, the bank list as a PDF and its done-marks.

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QWidget>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MyMedlem.h"
#include "settlement/MyPayment.h"
#include "settlement/payment/PaymentExportActions.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "ui/grid/MyView.h"
#include "ui/output/MyInternalFTP.h"
#include "settlement/tests/SettlementTestData.h"

namespace {

namespace fs = std::filesystem;

// Runs the payments overview's export actions against stored payments and checks the stored
// records, the grid cells and the file made. The fixture stores two members and four payments, one
// of them without VAT rate or values, and loads them into the grid. A test selects lines by record
// number, calls an action on ctx_ and reads the marks back. Accounting type and login profile are
// globals shared with the actions, so BeforeClose puts them back. A payment added later must be
// followed by Reload before it can be selected.
class PaymentExportActions : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, members_);
    UseTable(dBPayment, payments_);
  }
  // Members come first because each payment carries its member's record number. The context holds
  // raw pointers, so grid and form are made before it is filled, and Reload runs last, when the
  // payments are stored.
  void AfterBind() override {
    aasen_ = AddProducer(101, "Aasen", "Kari", "3705.12.34567");
    berg_ = AddProducer(102, "Berg", "Ola", "1503.22.11111");
    settle1_ = AddPayment(aasen_, 101, 11, 6000, 5400, 1, [](TPaymentRecord&) {});
    settle2_ = AddPayment(aasen_, 101, 12, 2000, 1800, 5, [](TPaymentRecord&) {});
    settle3_ = AddPayment(berg_, 102, 13, 3000, 2900, 3, [](TPaymentRecord&) {});
    // Made before the export values were filled in: VAT 0 and value 0.
    old_ = AddPayment(berg_, 102, 9, 0, 0, 9, [](TPaymentRecord& p) {
      // AddPayment sets a VAT rate of 15 before it runs this callback, so the rate has to be
      // zeroed here.
      p.FruktMvaProsent = 0;
      p.Heimepakka = 0;
      p.Sortert = 0;
    });
    AccountingType = kAccSolvenar;
    grid_ = std::make_unique<TView>(nullptr);
    form_ = std::make_unique<QWidget>();
    ctx_.Form = form_.get();
    ctx_.View = grid_.get();
    // Keeps the path instead of opening the file. shown_ therefore stays empty until an action
    // delivers one, which the refusal test relies on.
    ctx_.ShowFile = [this](const std::string& F) { shown_ = F; };
    Reload();
  }
  void BeforeClose() override {
    ResetAccountingSettings();
    LoginProfile.SubPacker = false;
    // ctx_ still points at both widgets, so no action may be called after this.
    grid_.reset();
    form_.reset();
  }

  // The ASSERT leaves only this function: a failed request fails the test, but the caller goes on.
  void Reload() {
    ASSERT_TRUE(payments_.RequestView(PaymentView::Payments, 1, 1, 0, 0, 0, "0|", *grid_));
  }

  std::int32_t AddProducer(std::int32_t Nr, const char* Last, const char* First,
                           const char* Account) {
    return settlementtest::WriteProducer(members_, Nr, Last, First,
                                         [&](TMedlemRecord& m) { m.Konto.set(Account); });
  }

  // Stores a settlement dated in October 2026 and returns its record number. Change runs after the
  // defaults and before the save, so it can override them. A Value of 6000 gives 1200 kg.
  template <class More>
  std::int32_t AddPayment(std::int32_t MedlemFp, std::int32_t MedlemNr, std::int32_t AvrekNr,
                          double Value, double ToPay, int Day, More&& Change) {
    auto p = std::make_unique<TPaymentRecord>();
    payments_.InitRecord(p.get());
    p->PaymentType = PaymentKind::Settlement;
    p->MedlemFp = MedlemFp;
    p->MedlemNr = MedlemNr;
    p->AvrekNr = AvrekNr;
    p->Dato = static_cast<std::int32_t>(EncodeDateValue(2026, 10, Day));
    p->Tittel.set("Avrekning");
    p->Sortert = Value;
    p->KgSortert = Value / 5;
    p->FruktMvaProsent = 15;
    p->FruktMvaKonto.set("4000");
    p->SumUtbetalt = ToPay;
    p->HovedGruppe.set("EPLE");
    Change(*p);
    std::string line;
    EXPECT_TRUE(payments_.SaveRecord(p.get(), 1, line));
    return p->Header.RecNo;
  }

  // Looks the line up by record number, so the checks do not depend on the order of the grid.
  std::int32_t LineOf(std::int32_t Fp) {
    std::int32_t line = -1;
    EXPECT_TRUE(grid_->FindFp(Fp, line)) << Fp;
    return line;
  }
  // Replaces the selection instead of adding to it, so each step acts on just these payments.
  void Select(std::initializer_list<std::int32_t> Fps) {
    grid_->UnselectAll();
    for (std::int32_t fp : Fps) grid_->AddToSelection(LineOf(fp));
  }
  // Reads the store, not the grid, so it shows what was really saved; 0 means not exported.
  std::int32_t ExportDay(std::int32_t Fp) { return Stored<TPaymentRecord>(payments_, Fp).EksportDato; }

  void Config(const std::function<void(TSystemConfigRecord&)>& Change) {
    settlementtest::EditSystemConfig(Change);
  }

  TdBMedlem members_{nullptr};
  TdBPayment payments_{nullptr};
  std::unique_ptr<TView> grid_;
  std::unique_ptr<QWidget> form_;
  TPaymentOversiktContext ctx_;
  std::string shown_;
  std::int32_t aasen_ = 0, berg_ = 0, settle1_ = 0, settle2_ = 0, settle3_ = 0, old_ = 0;
};

TEST_F(PaymentExportActions, TransferFileHoldsTheSelectedPaymentsAndStampsThem) {
  Select({settle1_, settle3_, old_});
  PaymentMakeTransferFile(ctx_);
  // The payment made before export values is refused by name, and the rest go on.
  EXPECT_TRUE(MessageShown("er laget før det var klargjort for eksport")) << LastMessage();
  ASSERT_FALSE(shown_.empty());
  const std::string name = fs::path(shown_).filename().string();
  // rfind with position 0 can match only at the start, which makes this a prefix check.
  EXPECT_EQ(name.rfind("Avrekning ", 0), 0u) << name;
  EXPECT_EQ(fs::path(shown_).extension(), ".xml");
  EXPECT_EQ(fs::path(shown_).parent_path().filename(), "AVREKNING");
  const std::string xml = settlementtest::ReadBytes(shown_);
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n  <PAYMENTS>", 0), 0u);
  EXPECT_NE(xml.find("<PAYMENT_NUMBER>11</PAYMENT_NUMBER>"), std::string::npos);
  EXPECT_NE(xml.find("<PAYMENT_NUMBER>13</PAYMENT_NUMBER>"), std::string::npos);
  EXPECT_EQ(xml.find("<PAYMENT_NUMBER>12</PAYMENT_NUMBER>"), std::string::npos);
  EXPECT_EQ(xml.find("<PAYMENT_NUMBER>9</PAYMENT_NUMBER>"), std::string::npos);
  EXPECT_NE(xml.find("<BANK>3705.12.34567</BANK>"), std::string::npos);
  // The last line is 15 bytes: two spaces, the 11 of the tag, and CR LF.
  EXPECT_EQ(xml.substr(xml.size() - 15), "  </PAYMENTS>\r\n");
  // Stamped: exactly the exported ones, in the store and on their lines.
  const std::int32_t today = TodayDayNumber();
  EXPECT_EQ(ExportDay(settle1_), today);
  EXPECT_EQ(ExportDay(settle3_), today);
  EXPECT_EQ(ExportDay(settle2_), 0);
  EXPECT_EQ(ExportDay(old_), 0);
  // No Reload has run since the export, so the action itself must have updated the lines.
  EXPECT_EQ(grid_->CellDay(LineOf(settle1_), 20), today);
  EXPECT_TRUE(grid_->Cell(LineOf(settle2_), 20).empty());
}

// The refusals run one after the other and share the final check that no file or stamp was left.
// Each step must therefore set up the accounting type, selection and login it needs.
TEST_F(PaymentExportActions, RefusalsLeaveEverythingUnmarked) {
  // Nothing selected, an unsupported accounting system, only an unexportable
  // payment, and a sub-packer's login: no file and no stamp.
  grid_->UnselectAll();
  std::string notice;
  // Has to be registered before the action, because the modal dialog holds up the call until it is
  // closed.
  testsupport::OnNextModal([&notice](QWidget* box) {
    if (auto* label = box->findChild<QLabel*>("Label")) notice = label->text().toStdString();
    static_cast<QDialog*>(box)->reject();
  });
  PaymentMakeTransferFile(ctx_);
  EXPECT_NE(notice.find("Select one or more"), std::string::npos) << notice;

  Select({settle1_});
  AccountingType = kAccUniMicro;
  PaymentMakeTransferFile(ctx_);
  EXPECT_TRUE(MessageShown("Regnskapssystem ikke valgt")) << LastMessage();

  AccountingType = kAccVismaGlobal;  // a file name, but no layout for payments
  PaymentMakeTransferFile(ctx_);
  EXPECT_TRUE(MessageShown("Ingen data")) << LastMessage();

  AccountingType = kAccSolvenar;
  Select({old_});
  PaymentMakeTransferFile(ctx_);
  EXPECT_TRUE(MessageShown("Ingen data"));

  // The accounting system is supported again and settle1_ can be exported, so only the login can
  // cause the refusal.
  LoginProfile.SubPacker = true;
  Select({settle1_});
  PaymentMakeTransferFile(ctx_);
  PaymentSendFiles(ctx_);
  EXPECT_TRUE(MessageShown("Eksport kan ikke kjøres av underpakkeri")) << LastMessage();
  LoginProfile.SubPacker = false;

  EXPECT_TRUE(shown_.empty());
  // An empty folder is accepted. The existence test must come first, since is_empty throws for a
  // path that is not there.
  EXPECT_FALSE(fs::exists(LocalPath("AVREKNING")) && !fs::is_empty(LocalPath("AVREKNING")));
  for (std::int32_t fp : {settle1_, settle2_, settle3_, old_}) EXPECT_EQ(ExportDay(fp), 0);
}

// Three attempts build on each other: no setup, a wrong password, the right one. settle1_ must
// come through the first two unstamped, or its stamp at the end would prove nothing.
TEST_F(PaymentExportActions, SendUploadsToTheFileServiceAndStampsOnlyOnSuccess) {
  testsupport::StandIn accounting;
  ASSERT_TRUE(accounting.Start()) << accounting.LastError();
  ASSERT_TRUE(accounting.CreateFirstAdmin("regnskap", "Rk-Pass-9")) << accounting.LastError();

  // Not set up: refused before anything is made.
  Select({settle1_});
  PaymentSendFiles(ctx_);
  EXPECT_TRUE(MessageShown("Eksport er ikke satt opp i Systemconfig")) << LastMessage();

  // A wrong password: the log-on fails, nothing is stamped.
  Config([&](TSystemConfigRecord& c) {
    settlementtest::SetLoopbackUpload(c.RekExpAvrekning, accounting.FilePort(), "regnskap",
                                      "wrong-one");
  });
  PaymentSendFiles(ctx_);
  EXPECT_EQ(ExportDay(settle1_), 0);
  settlementtest::CloseUploadWindowsHiding(*form_, "wrong-one");

  // Changes only the password and relies on the port and user name written in the step before.
  Config([&](TSystemConfigRecord& c) { c.RekExpAvrekning.PassWd.set("Rk-Pass-9"); });
  Select({settle1_, settle2_});
  PaymentSendFiles(ctx_);
  EXPECT_EQ(ExportDay(settle1_), TodayDayNumber());
  EXPECT_EQ(ExportDay(settle2_), TodayDayNumber());
  EXPECT_EQ(ExportDay(settle3_), 0);
  // The file lies on the accounting server under its own name.
  std::string uploaded;
  // Only the start of the file name is known here, so the folder is searched for it.
  for (const auto& e : fs::directory_iterator(accounting.DataFolder() + "/TMP"))
    if (e.path().filename().string().rfind("Avrekning ", 0) == 0) uploaded = e.path().string();
  ASSERT_FALSE(uploaded.empty());
  const std::string bytes = settlementtest::ReadBytes(uploaded);
  EXPECT_NE(bytes.find("<PAYMENT_NUMBER>11</PAYMENT_NUMBER>"), std::string::npos);
  EXPECT_NE(bytes.find("<PAYMENT_NUMBER>12</PAYMENT_NUMBER>"), std::string::npos);
  auto windows = form_->findChildren<TMyInternalFTP*>();
  ASSERT_FALSE(windows.empty());
  EXPECT_NE(windows.back()->LogText().find("FINISH"), std::string::npos) << windows.back()->LogText();
  EXPECT_EQ(windows.back()->LogText().find("Rk-Pass-9"), std::string::npos);
}

TEST_F(PaymentExportActions, BankListSumsPerMemberIntoAPdfAndIsMarkedDone) {
  // A payment already on a printed bank list is left out.
  const std::int32_t printed = AddPayment(berg_, 102, 14, 999, 777, 20, [](TPaymentRecord& p) {
    p.BankListPrinted = 1;
  });
  // So is a cancelled payment, by its cancelled mark even where the list
  // gives it no bank-list mark.
  const std::int32_t cancelled = AddPayment(aasen_, 101, 15, 4000, 3333, 21, [](TPaymentRecord& p) {
    p.Kansellert = 1;
  });
  Reload();
  // The grid fills column 19 for a cancelled payment too. Emptying the cell leaves only the
  // payment's own cancelled mark to keep it out.
  EXPECT_FALSE(grid_->Cell(LineOf(cancelled), 19).empty());
  grid_->SetCell(LineOf(cancelled), 19, "");
  ctx_.PdfFile = (fs::path(LocalPath("TMP")) / "bankliste.pdf").string();
  fs::create_directories(LocalPath("TMP"));
  Select({settle1_, settle2_, settle3_, printed, cancelled});
  PaymentBankliste(ctx_);
  ASSERT_TRUE(fs::exists(ctx_.PdfFile)) << LastMessage();
  const std::string text = pdftest::PdfText(ctx_.PdfFile);
  EXPECT_NE(text.find("BankListe"), std::string::npos) << text;
  EXPECT_NE(text.find("Kari Aasen"), std::string::npos) << text;
  EXPECT_NE(text.find("Ola Berg"), std::string::npos);
  EXPECT_NE(text.find("3705.12.34567"), std::string::npos);
  // Payment numbers are padded to five digits and joined by a comma, here with 12 ahead of 11.
  EXPECT_NE(text.find("00012,00011"), std::string::npos) << text;
  // Aasen's sums of two payments, Berg's of one, and the totals.
  EXPECT_NE(text.find("7 200"), std::string::npos) << text;
  EXPECT_NE(text.find("2 900"), std::string::npos) << text;
  // 5400 + 1800 = 7200 for Aasen and 2900 for Berg make 10 100. Counting the printed payment would
  // give 10 877, the cancelled one 13 433.
  EXPECT_NE(text.find("10 100"), std::string::npos) << text;
  EXPECT_EQ(text.find("777"), std::string::npos);
  EXPECT_EQ(text.find("3 333"), std::string::npos);
  EXPECT_EQ(text.find("00015"), std::string::npos);
  // The period of the counted lines.
  EXPECT_NE(text.find("01.10"), std::string::npos) << text;
  // The counted payments are dated 1, 3 and 5 October. The ones left out, from the 20th and 21st,
  // would have moved the end of the period.
  EXPECT_NE(text.find("05.10"), std::string::npos) << text;

  // Printing and marking are separate steps: settle2_ was on the list just made, yet stays
  // unmarked because it is not selected here.
  Select({settle1_, settle3_});
  PaymentMarkBankListeDone(ctx_);
  EXPECT_EQ(Stored<TPaymentRecord>(payments_, settle1_).BankListPrinted, 1);
  EXPECT_EQ(Stored<TPaymentRecord>(payments_, settle3_).BankListPrinted, 1);
  EXPECT_EQ(Stored<TPaymentRecord>(payments_, settle2_).BankListPrinted, 0);
  EXPECT_EQ(grid_->Cell(LineOf(settle1_), 19), "X");

  // The export day and the bank-list mark are independent: settle1_ has the mark but still no
  // export day.
  Select({settle2_});
  PaymentSetTransferred(ctx_);
  EXPECT_EQ(ExportDay(settle2_), TodayDayNumber());
  EXPECT_EQ(ExportDay(settle1_), 0);
}

}  // namespace
