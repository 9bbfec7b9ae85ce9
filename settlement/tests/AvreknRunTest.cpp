// The settlement run against a real StandInServer and a loopback SMTP
// peer: mailing statements sends each grower's PDF byte for byte and puts
// the rest on the (PDF) printer; the report is saved under its settlement
// numbers; a member number the member table does not know stops the run
// naming it; a settlement that cannot be fetched is named and left alone.
// The settlement replies are built here as the server sends them, so the
// run is checked apart from the server's computation.

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include <map>
#include <set>

#include "foundation/lib/MyString.h"
#include "records/settlement/PaymentRecord.h"
#include "settlement/tests/AvreknVelgFixture.h"
#include "platform/printkit/AllBox.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/PrintingSystem.h"
#include "testsupport/SaveDialog.h"
#include "testsupport/PdfTools.h"
#include "testsupport/SmtpTestServer.h"
#include "testsupport/Widgets.h"
#include "ui/print/Print.h"

namespace {

using avrvelgtest::AvreknVelgFixture;
using testsupport::TSmtpTestServer;

class AvreknRun : public AvreknVelgFixture {
 protected:
  void AfterBind() override {
    AddCode("F1", "EPLE");
    // The printer is a PDF printer: each printed statement becomes a file.
    AvreknPrinterSink().Set([this](TPrint& Doc) {
      const std::string file = work_.file("printed" + std::to_string(printed_.size() + 1) + ".pdf");
      if (!Doc.Document->SavePdf(QString::fromStdString(file))) return false;
      printed_.push_back({Doc.Title, file});
      return true;
    });
  }
  void BeforeClose() override { AvreknPrinterSink().Reset(); }

  // Replies per member record number; a member without one cannot be fetched.
  void ServeReplies(TAvreknVelg& Form) {
    Form.Fetch = [this](TAvrekning& A) {
      ++fetched_[A.Param.MedlemFp];
      const auto it = replies_.find(A.Param.MedlemFp);
      if (it == replies_.end()) return false;
      return A.ReadReply(it->second.data(), it->second.size());
    };
  }

  struct TPrinted {
    std::string Title;
    std::string File;
  };
  std::vector<TPrinted> printed_;
  std::map<std::int32_t, std::vector<std::uint8_t>> replies_;
  std::map<std::int32_t, int> fetched_;
};

TEST_F(AvreknRun, MailsEachStatementAndPrintsWhereNoAddressWorks) {
  TSmtpTestServer smtp;
  smtp.Refuse("feil@berg.test");
  EditSystemConfig([&](TSystemConfigRecord& c) {
    c.SMTPAddr.set("127.0.0.1");
    c.SMTPPort = smtp.Port();
    c.SMTPLogin.set("avrekning");
    c.SMTPPasswd.set("Smtp-Pw-9");
    c.EMail.set("kontor@brimvalden.test");
  });
  const std::int32_t aasen = AddGrower(201, "Aasen", "Kari", "kari@aasen.test");
  const std::int32_t berg = AddGrower(202, "Berg", "Ola", " ola@berg.test ; ");
  const std::int32_t dal = AddGrower(203, "Dal", "Per", "ikke en adresse");
  const std::int32_t eik = AddGrower(204, "Eik", "Siv", "siv@eik.test;feil@berg.test");
  for (std::int32_t fp : {aasen, berg, dal, eik}) replies_[fp] = Reply(1000, 800);

  auto form = OpenForm();
  ServeReplies(*form);
  AddListLine(*form, 17, 201, "Aasen", 800);
  AddListLine(*form, 18, 202, "Berg", 800);
  AddListLine(*form, 19, 203, "Dal", 800);
  AddListLine(*form, 20, 204, "Eik", 800);
  form->View1->SelectAll();
  testsupport::MessageAnswerer ok(mrOk);
  form->RunSettlement(5);

  // Aasen and Berg by mail; Eik's second address is refused, so Eik is
  // mailed once and printed too; Dal has no address and is printed.
  ASSERT_TRUE(smtp.WaitForMessages(3));
  const auto messages = smtp.Messages();
  ASSERT_EQ(messages.size(), 3u);
  const char* receivers[] = {"kari@aasen.test", "ola@berg.test", "siv@eik.test"};
  const char* files[] = {"00017 - 201.PDF", "00018 - 202.PDF", "00020 - 204.PDF"};
  const char* subjects[] = {"Payment Nr 17", "Payment Nr 18", "Payment Nr 20"};
  for (int i = 0; i < 3; ++i) {
    const auto& msg = messages[static_cast<std::size_t>(i)];
    EXPECT_EQ(msg.From, "kontor@brimvalden.test");
    ASSERT_EQ(msg.To.size(), 1u);
    EXPECT_EQ(msg.To[0], receivers[i]);
    EXPECT_EQ(msg.AuthUser, "avrekning");
    EXPECT_EQ(TSmtpTestServer::Header(msg.Data, "Subject"), subjects[i]);
    std::vector<TSmtpTestServer::TPart> pdfs;
    for (const auto& part : TSmtpTestServer::DecodeMime(msg.Data))
      if (part.ContentType.find("application/pdf") != std::string::npos) pdfs.push_back(part);
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(pdfs[0].FileName, files[i]);
    const std::string bytes = work_.read(std::string("AVREKNING/") + files[i]);
    ASSERT_FALSE(bytes.empty()) << files[i];
    EXPECT_EQ(pdfs[0].Bytes, bytes) << files[i];
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
  }
  ASSERT_EQ(printed_.size(), 2u);
  EXPECT_EQ(printed_[0].Title, "Payment Nr 19, Per Dal");  // the detail pages name the grower
  EXPECT_EQ(printed_[1].Title, "Payment Nr 20, Siv Eik");
  for (const auto& p : printed_) EXPECT_GE(pdftest::PdfPages(p.File), 1) << p.File;
  // Dal's statement was still saved as PDF before it went to the printer.
  EXPECT_TRUE(work_.exists("AVREKNING/00019 - 203.PDF"));
  EXPECT_EQ(form->RunMailed, 2);
  EXPECT_EQ(form->RunPrinted, 2);
  EXPECT_EQ(form->RunDone, 4);
  EXPECT_TRUE(form->AskOnClose());
  // The refused address is named in the end message, the password nowhere.
  ASSERT_EQ(ok.texts.size(), 1u);
  EXPECT_NE(ok.texts[0].find("feil@berg.test"), std::string::npos) << ok.texts[0];
  EXPECT_EQ(ok.texts[0].find("Smtp-Pw-9"), std::string::npos);
  // The run totals add up the growers.
  EXPECT_DOUBLE_EQ(form->Totals().KrLevert, 4000);
  EXPECT_DOUBLE_EQ(form->Totals().KgLevert, 3200);
  EXPECT_DOUBLE_EQ(form->Totals().KrTotal(), 4 * (1000 - 100 + 40 + 30));
}

TEST_F(AvreknRun, WithoutSmtpServerEveryStatementIsPrinted) {
  const std::int32_t aasen = AddGrower(201, "Aasen", "Kari", "kari@aasen.test");
  replies_[aasen] = Reply(500, 400);
  auto form = OpenForm();
  ServeReplies(*form);
  AddListLine(*form, 0, 201, "Aasen", 400);
  form->View1->SelectAll();
  testsupport::MessageAnswerer ok(mrOk);
  form->RunSettlement(5);
  ASSERT_EQ(printed_.size(), 1u);
  // A test run's statement (no settlement number) says so.
  EXPECT_EQ(printed_[0].Title, "Test payment, Kari Aasen");
  EXPECT_EQ(form->RunMailed, 0);
  ASSERT_EQ(ok.texts.size(), 1u);
  EXPECT_NE(ok.texts[0].find("No SMTP server"), std::string::npos) << ok.texts[0];
}

TEST_F(AvreknRun, ReportIsSavedUnderItsFirstAndLastSettlementNumber) {
  EXPECT_EQ(AvreknReportFileName(17, 21), "SamleListe_00017-00021.PDF");
  EXPECT_EQ(AvreknPdfFileName(17, 201), "00017 - 201.PDF");
  const std::int32_t a = AddGrower(201, "Aasen", "Kari", "");
  const std::int32_t b = AddGrower(202, "Berg", "Ola", "");
  const std::int32_t c = AddGrower(203, "Dal", "Per", "");
  for (std::int32_t fp : {a, b, c}) replies_[fp] = Reply(1000, 800);
  auto form = OpenForm();
  ServeReplies(*form);
  AddListLine(*form, 17, 201, "Aasen", 800);
  AddListLine(*form, 21, 202, "Berg", 800);
  AddListLine(*form, 18, 203, "Dal", 800);
  form->View1->SelectAll();
  form->RunSettlement(7);
  EXPECT_EQ(form->RunFile, "AVREKNING/SamleListe_00017-00021.PDF");
  ASSERT_TRUE(work_.exists("AVREKNING/SamleListe_00017-00021.PDF"));
  EXPECT_GE(pdftest::PdfPages(work_.file("AVREKNING/SamleListe_00017-00021.PDF")), 1);
  EXPECT_EQ(form->RunDone, 3);
  EXPECT_TRUE(printed_.empty());
}

// The report as "Vis rapport" makes it for two growers, one of whom has an
// advance taken back: the totals line adds up every amount of the member
// lines (the VAT of additions, deductions and packaging too), so its SUM is
// the members' SUM together and its UTBETALT what the members are paid.
TEST_F(AvreknRun, TheReportsTotalsLineAddsUpItsMemberLines) {
  const std::int32_t aasen = AddGrower(201, "Aasen", "Kari", "");
  const std::int32_t berg = AddGrower(202, "Berg", "Ola", "");
  replies_[aasen] = Reply(1000, 800);
  replies_[berg] = Reply(2000, 1600);
  TPaymentRecord advance;
  payments_.InitRecord(&advance);
  FillAdvanceRecord(advance, TodayDayNumber(), "EPLE", aasen, 201, "Aasen Kari", 300, 0, "");
  std::string line;
  ASSERT_TRUE(payments_.SaveRecord(&advance, 1, line));

  auto form = OpenForm();
  ServeReplies(*form);
  form->show();
  AddListLine(*form, 17, 201, "Aasen", 800);
  AddListLine(*form, 18, 202, "Berg", 1600);
  form->View1->SelectAll();
  testsupport::TypeOver(form->ETittel, "Avregning");
  ASSERT_TRUE(form->CTrekkAkonto->isChecked());
  QTest::mouseClick(form->RRapportVis, Qt::LeftButton);
  ASSERT_TRUE(form->RRapportVis->isChecked());
  QTest::mouseClick(form->BtnStart1, Qt::LeftButton);
  ASSERT_EQ(form->RunFile, "AVREKNING/SamleListe_00017-00018.PDF") << form->RunProblems;

  const std::string text = pdftest::PdfText(work_.file(form->RunFile));
  std::vector<std::string> rows;
  for (const QString& row : QString::fromStdString(text).split('\n'))
    rows.push_back(row.simplified().toStdString());
  const auto rowStarting = [&rows](const std::string& Start) {
    for (const std::string& r : rows)
      if (r.rfind(Start, 0) == 0) return r;
    return std::string();
  };
  // Each grower: kg; delivered, additions, deductions and packaging with
  // their VAT; SUM; advance and debt taken back; paid out.
  EXPECT_EQ(rowStarting("17 201"),
            "17 201 Aasen Kari 800 1 000,00 150,00 40,00 6,00 100,00 25,00 30,00 7,50 1 108,50 300,00 "
            "808,50")
      << text;
  EXPECT_EQ(rowStarting("18 202"),
            "18 202 Berg Ola 1 600 2 000,00 300,00 40,00 6,00 100,00 25,00 30,00 7,50 2 258,50 0,00 "
            "2 258,50")
      << text;
  // The totals: 1 108,50 + 2 258,50 = 3 367,00 and 808,50 + 2 258,50 = 3 067,00.
  EXPECT_EQ(rowStarting("2 400"),
            "2 400 3 000,00 450,00 80,00 12,00 200,00 50,00 60,00 15,00 3 367,00 300,00 3 067,00")
      << text;
  EXPECT_DOUBLE_EQ(form->Totals().Total(), 1108.5 + 2258.5);
  EXPECT_DOUBLE_EQ(form->Totals().Utbetalt, 808.5 + 2258.5);
}

TEST_F(AvreknRun, UnknownMemberStopsTheRunAndFailedFetchIsNamedAndSkipped) {
  const std::int32_t a = AddGrower(201, "Aasen", "Kari", "");
  const std::int32_t b = AddGrower(202, "Berg", "Ola", "");
  const std::int32_t c = AddGrower(203, "Dal", "Per", "");
  replies_[a] = Reply(1000, 800);
  replies_[c] = Reply(1000, 800);
  // Berg's settlement cannot be fetched; 999 is no member.
  auto form = OpenForm();
  ServeReplies(*form);
  AddListLine(*form, 31, 201, "Aasen", 800);
  AddListLine(*form, 32, 202, "Berg", 800);
  AddListLine(*form, 33, 999, "Ukjent", 800);
  AddListLine(*form, 34, 203, "Dal", 800);
  form->View1->SelectAll();
  {
    testsupport::MessageAnswerer ok(mrOk);
    form->RunSettlement(4);
    ASSERT_EQ(ok.texts.size(), 1u);
    EXPECT_NE(ok.texts[0].find("Unknown member number 999"), std::string::npos) << ok.texts[0];
    EXPECT_NE(ok.texts[0].find("202 Berg"), std::string::npos) << ok.texts[0];
  }
  ASSERT_EQ(printed_.size(), 1u);
  EXPECT_EQ(printed_[0].Title, "Payment Nr 31, Kari Aasen");
  EXPECT_EQ(fetched_[b], 1);
  EXPECT_EQ(fetched_[c], 0);  // after the unknown number nothing more is done
  EXPECT_EQ(form->RunDone, 1);

  // Finishing does not write a payment for a settlement it could not fetch.
  form->View1->UnselectAll();
  form->View1->SelectLine(1);
  testsupport::MessageAnswerer ok2(mrOk);
  form->RunSettlement(6);
  EXPECT_EQ(form->RunDone, 0);
  EXPECT_EQ(fetched_[b], 2);
  auto pay = std::make_unique<TPaymentRecord>();
  EXPECT_FALSE(link_->ReadRecord(payments_.TableNo, 1, 0, pay.get(), sizeof *pay));
  ASSERT_FALSE(ok2.texts.empty());
  EXPECT_NE(ok2.texts.back().find("202 Berg"), std::string::npos) << ok2.texts.back();
}

}  // namespace

namespace {

// The run on the workstation's own printers and printing.
class AvreknRunNoPrinter : public AvreknRun {
 protected:
  void AfterBind() override {
    AvreknRun::AfterBind();
    AvreknPrinterSink().Reset();
  }
};

}  // namespace

TEST_F(AvreknRunNoPrinter, AStatementThePrinterCannotTakeNamesTheGrowerAndWhy) {
  if (!TAllBox::PrinterNames().isEmpty()) GTEST_SKIP() << "this workstation has printers";
  testsupport::NoPrintingSystem cups(work_.path());
  const std::int32_t aasen = AddGrower(1001, "Fruktdyrkar", "Kari", "");
  replies_[aasen] = Reply(1000, 800);
  auto form = OpenForm();
  ServeReplies(*form);
  AddListLine(*form, 31, 1001, "Fruktdyrkar", 800);
  form->View1->SelectAll();
  // "Avbryt" to the offer: the run's report names the grower and why.
  testsupport::MessageAnswerer ok(mrCancel);
  form->RunSettlement(4);
  EXPECT_EQ(form->RunPrinted, 0);
  ASSERT_EQ(ok.texts.size(), 2u);
  EXPECT_NE(ok.texts[0].find("The printing system (CUPS) does not answer on this computer"), std::string::npos)
      << ok.texts[0];
  EXPECT_NE(ok.texts[1].find("Could not print 1001 Fruktdyrkar: The printing system (CUPS) does not answer on this "
                             "computer"),
            std::string::npos)
      << ok.texts[1];
}

// Several statements that cannot reach the printer: one question for the
// whole run, and "Lagre som PDF" writes all of them to the one file named.
TEST_F(AvreknRunNoPrinter, TheRunAsksOnceAndSavesAllItsStatementsInOnePdf) {
  if (!TAllBox::PrinterNames().isEmpty()) GTEST_SKIP() << "this workstation has printers";
  testsupport::NoPrintingSystem cups(work_.path());
  const std::int32_t first = AddGrower(1001, "Fruktdyrkar", "Kari", "");
  const std::int32_t second = AddGrower(1002, "Eplegard", "Ola", "");
  replies_[first] = Reply(1000, 800);
  replies_[second] = Reply(2000, 1600);
  auto form = OpenForm();
  ServeReplies(*form);
  AddListLine(*form, 31, 1001, "Fruktdyrkar", 800);
  AddListLine(*form, 32, 1002, "Eplegard", 1600);
  form->View1->SelectAll();
  const std::string pdf = work_.file("avregning.pdf");
  std::string told;
  testsupport::AnswerMessage(mrNo, &told);
  testsupport::AnswerSaveDialog(pdf);
  form->RunSettlement(4);
  EXPECT_NE(told.find("The printing system (CUPS) does not answer on this computer"), std::string::npos) << told;
  EXPECT_GE(pdftest::PdfPages(pdf), 2);
  const std::string text = pdftest::PdfText(pdf);
  EXPECT_NE(text.find("Fruktdyrkar"), std::string::npos) << text;
  EXPECT_NE(text.find("Eplegard"), std::string::npos) << text;
}
