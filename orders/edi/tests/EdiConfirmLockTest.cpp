// Confirming an EDI order and locking a ZADO order against a real stand-in:
// the order response uploaded through the file exchange to a loopback FTP
// server and the lines stamped; the ZADO confirmation and the RTP lock
// through the web service's loopback peer ("OK" locks, "ok" does not); the
// time-out test.

#include <gtest/gtest.h>

#include <QString>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/ServerFunctions.h"
#include "records/shell/ServerFunctions.h"
#include "foundation/net/dBLink.h"
#include "orders/MyEDI.h"
#include "orders/edi/EdiExchangeProfile.h"
#include "orders/edi/WebService.h"
#include "orders/edi/WebServiceCredentials.h"
#include "orders/edi/tests/EdiWorkbenchBench.h"
#include "records/codes/FKRecord.h"
#include "records/shell/SystemConfigRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/FtpTestServer.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/SoapTestPeer.h"
#include "orders/edi/tests/ZadoTestPeer.h"

namespace fs = std::filesystem;
using testsupport::TRecordingBench;

namespace {

constexpr std::int64_t kCompany = 7090009876543LL;

std::string ReadAll(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& Path, const std::string& Text) {
  fs::create_directories(fs::path(Path).parent_path());
  std::ofstream(Path, std::ios::binary) << Text;
}

class EdiConfirmLock : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBEDI, edi_);
    UseTable(dBEDIItem, ediItem_);
  }
  void AfterBind() override {
    TSystemConfigRecord c{};
    std::int32_t i1 = 0, i2 = 0;
    std::string text;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, &c,
                                       static_cast<std::int32_t>(sizeof c)));
    c.GLN = kCompany;
    c.GLNText.set(std::to_string(kCompany));
    c.OrgVat.set("NO987654321MVA");
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, &c,
                                       static_cast<std::int32_t>(sizeof c)));
    auto fk = std::make_unique<TFKRecord>();
    codes_.InitRecord(fk.get());
    fk->Category.set("SS");
    fk->Code.set("COOP");
    ASSERT_TRUE(codes_.WriteRecord(fk.get()));
    testsupport::UseZadoPeer(peer_);
  }
  void BeforeClose() override {
    SetWebServiceSettings(TWebServiceSettings{});
    WebServiceUser.clear();
    WebServicePassword.clear();
  }

  // A stored message of Format with its text, and its lines (quantities
  // ordered; each ready unless told), which the workbench lists.
  std::int32_t AddMessage(std::uint8_t Format, const std::string& Text, const std::string& OrderNo,
                          const std::vector<int>& Quantities, bool Ready = true,
                          const std::string& SellerId = "LEV-55", int Profile = 1) {
    auto m = std::make_unique<TEDIRecord>();
    edi_.InitRecord(m.get());
    m->Format = Format;
    m->OrderNo.set(OrderNo);
    m->SalesOrg.set("COOP");
    m->ProfileNo = Profile;
    m->MessageRef = 4242;
    m->SellerId.set(SellerId);
    m->DeliveryDate = 45310;
    EXPECT_TRUE(TdBEDI::SetMessageText(Text, *m));
    EXPECT_TRUE(edi_.WriteRecord(m.get()));
    int id = 0;
    for (int q : Quantities) {
      auto l = std::make_unique<TEDIItemRecord>();
      ediItem_.InitRecord(l.get());
      l->EdiFp = m->Header.RecNo;
      l->Format = Format;
      l->OrderNo.set(OrderNo);
      l->LineId = ++id;
      l->MessageRef = 4242;
      l->QuantityOrdered = l->QuantityDeliver = q;
      l->ItemNameDeliver.set("Vare " + std::to_string(id));
      l->Ready = Ready ? 1 : 0;
      EXPECT_TRUE(ediItem_.WriteRecord(l.get()));
      bench_.lines.push_back(l->Header.RecNo);
    }
    return m->Header.RecNo;
  }
  std::vector<TEDIItemRecord> LinesOf(std::int32_t MessageFp) {
    std::vector<TEDIItemRecord> out;
    for (std::int32_t fp : bench_.lines) {
      auto l = std::make_unique<TEDIItemRecord>();
      if (ediItem_.GetActiveRecord(fp, l.get()) && l->EdiFp == MessageFp) out.push_back(*l);
    }
    return out;
  }

  TdBFK codes_{nullptr};
  TdBEDI edi_{nullptr};
  TdBEDIItem ediItem_{nullptr};
  TRecordingBench bench_;
  testsupport::TSoapTestPeer peer_;
};

// "Send bekreftelse" on an EDIFACT order: the response goes up to the
// buyer's confirmation folder, the message keeps its file name, number,
// time and user, every line of the order is stamped "CONFIRMED".
TEST_F(EdiConfirmLock, ConfirmationUploadsTheResponseAndStampsTheLines) {
  testsupport::TFtpTestServer ftp("edi", "Ftp-Pw-1");
  ASSERT_TRUE(ftp.Ready());
  WriteFile(LocalPath("CONFIG/EdiExchange.cfg"),
            "ConnectTimeout=5\r\nSendTimeout=10\r\nReceiveTimeout=10\r\nCaFile=" +
                ftp.CertificateFile() + "\r\n");
  fs::create_directories(ftp.Root() + "/ordsp");
  TEdiProfiles profiles;
  profiles[0].Name = "COOP";
  profiles[0].Server = "127.0.0.1:" + std::to_string(ftp.Port());
  profiles[0].UserName = "edi";
  profiles[0].Password = "Ftp-Pw-1";
  profiles[0].Passive = true;
  profiles[0].DirConfirmation = "ordsp";
  ASSERT_TRUE(dBLink->WriteServerConfig(EdiOrderSettingsFile, EdiProfilesToText(profiles, "")));
  const std::string text = ReadAll(std::string(EDI_TEST_DATA) + "/edifact_order.edi");
  const std::int32_t fp = AddMessage(EDIFormat::Edifact, text, "PO-2024-118", {10, 12});
  bench_.selected = {bench_.lines[1]};

  testsupport::MessageAnswerer answers(mrYes);
  ConfirmEdiOrder(bench_);
  ASSERT_FALSE(answers.texts.empty());
  EXPECT_NE(answers.texts[0].find("Send comfirmation"), std::string::npos);

  const std::string name = "Confirmation_" + std::to_string(kCompany) + "_1.EDI";
  const std::string uploaded = ReadAll(ftp.Root() + "/ordsp/" + name);
  EXPECT_NE(uploaded.find("UNH+1+ORDRSP:D:93A:UN:EAN004'BGM+231+1+29+NA'"), std::string::npos)
      << uploaded << bench_.AllNotes();
  EXPECT_NE(uploaded.find("RFF+VA:NO987654321MVA'"), std::string::npos) << uploaded;
  EXPECT_EQ(ReadAll(LocalPath("TMP/EDI_Ordrebekreftelse.txt")), uploaded);
  const auto m = Stored<TEDIRecord>(edi_, fp);
  EXPECT_EQ(m.ResponseFile.get(), name);
  EXPECT_EQ(m.ResponseNo, 1);
  EXPECT_GT(m.ResponseSent, 0);
  EXPECT_EQ(m.ResponseSentBy.get(), CurrentUser.Name.get());
  for (const auto& l : LinesOf(fp)) {
    EXPECT_GT(l.Confirmed, 0);
    EXPECT_EQ(l.ResultText.get(), "CONFIRMED");
  }
  // The message is no longer locked.
  auto again = std::make_unique<TEDIRecord>();
  std::unique_ptr<TClientSocket> socket;
  auto second = SecondLink(socket);
  ASSERT_TRUE(second);
  ASSERT_TRUE(second->ReadRecord(edi_.TableNo, fp, 1, again.get(), sizeof *again));
  EXPECT_NE(again->Header.Flags & 2, 0) << "the second client got the lock";
}

// A message read from a file has no exchange profile: the response is not
// sent, and the office is told so, where the response lies, and what to set
// up where. Nothing is stamped.
TEST_F(EdiConfirmLock, AMessageFromAFileSaysWhatToSetUpForItsConfirmation) {
  const std::string text = ReadAll(std::string(EDI_TEST_DATA) + "/edifact_order.edi");
  const std::int32_t fp = AddMessage(EDIFormat::Edifact, text, "PO-F1", {10}, true, "LEV-55", 0);
  bench_.selected = {bench_.lines[0]};
  testsupport::MessageAnswerer answers(mrYes);
  ConfirmEdiOrder(bench_);
  ASSERT_EQ(answers.texts.size(), 2u);
  EXPECT_NE(answers.texts[1].find("the message came from a file and has no FTP profile"),
            std::string::npos)
      << answers.texts[1];
  EXPECT_NE(answers.texts[1].find("FTP oppsett (EDI)"), std::string::npos) << answers.texts[1];
  EXPECT_NE(answers.texts[1].find("TMP/EDI_Ordrebekreftelse.txt"), std::string::npos);
  EXPECT_TRUE(bench_.Noted("came from a file")) << bench_.AllNotes();
  EXPECT_EQ(Stored<TEDIRecord>(edi_, fp).ResponseSent, 0);
  for (const auto& l : LinesOf(fp)) EXPECT_EQ(l.Confirmed, 0);
  // The response itself was made, with the company's VAT number.
  EXPECT_NE(ReadAll(LocalPath("TMP/EDI_Ordrebekreftelse.txt")).find("RFF+VA:NO987654321MVA'"),
            std::string::npos);
}

// A line not ready stops the confirmation at that line; nothing is sent.
TEST_F(EdiConfirmLock, ALineNotReadyStopsTheConfirmation) {
  const std::string text = ReadAll(std::string(EDI_TEST_DATA) + "/edifact_order.edi");
  const std::int32_t fp = AddMessage(EDIFormat::Edifact, text, "PO-9", {10});
  AddMessage(EDIFormat::Edifact, text, "PO-9", {3}, false);
  bench_.selected = {bench_.lines[0]};
  std::string shown;
  testsupport::AnswerMessage(mrOk, &shown);
  ConfirmEdiOrder(bench_);
  EXPECT_NE(shown.find("Order lines not ready"), std::string::npos) << shown;
  EXPECT_EQ(bench_.selected, std::vector<std::int32_t>{bench_.lines[1]});
  EXPECT_EQ(Stored<TEDIRecord>(edi_, fp).ResponseSent, 0);
}

// ZADO: "RegistrerPOC" answering "1" is an invalid combination and stores
// nothing; answering "ok" confirms; a message without seller identifier
// is not sent at all.
TEST_F(EdiConfirmLock, ZadoConfirmationThroughTheWebService) {
  const std::int32_t fp = AddMessage(EDIFormat::ZadoXml, "<Order/>", "Z-5", {10, 4});
  bench_.selected = {bench_.lines[0]};
  peer_.Script("RegistrerPOC", "1");
  {
    testsupport::MessageAnswerer answers(mrYes);
    ConfirmEdiOrder(bench_);
    ASSERT_EQ(answers.texts.size(), 2u);
    EXPECT_NE(answers.texts[1].find("ZADO confirmation failed: 1-Invalid combination (MsgID = 4242)"),
              std::string::npos)
        << answers.texts[1];
  }
  EXPECT_EQ(Stored<TEDIRecord>(edi_, fp).ResponseSent, 0);
  ASSERT_EQ(peer_.Calls("RegistrerPOC").size(), 1u);
  EXPECT_EQ(peer_.Calls("RegistrerPOC")[0].Param("POC_Mottatt"), "zado-user@Zado-Pw-1@4242");

  peer_.Script("RegistrerPOC", "ok");
  // The refused confirmation left the order's lines selected: one again.
  bench_.selected = {bench_.lines[0]};
  {
    testsupport::MessageAnswerer answers(mrYes);
    ConfirmEdiOrder(bench_);
  }
  const auto m = Stored<TEDIRecord>(edi_, fp);
  EXPECT_GT(m.ResponseSent, 0);
  EXPECT_EQ(m.ResponseFile.get(), "") << "ZADO has no response file";
  for (const auto& l : LinesOf(fp)) EXPECT_EQ(l.ResultText.get(), "CONFIRMED");

  bench_.lines.clear();
  AddMessage(EDIFormat::ZadoXml, "<Order/>", "Z-6", {1}, true, "");
  bench_.selected = {bench_.lines[0]};
  testsupport::MessageAnswerer answers(mrYes);
  ConfirmEdiOrder(bench_);
  EXPECT_NE(answers.texts.back().find("ZADO seller ID missing"), std::string::npos);
  EXPECT_EQ(peer_.Calls("RegistrerPOC").size(), 2u);
}

// RTP: "OK" locks every line of the order; "ok" is an unknown answer and
// locks nothing; "3" asks for the loading data first.
TEST_F(EdiConfirmLock, RtpOkLocksAndLowerCaseOkIsRefused) {
  const std::int32_t fp = AddMessage(EDIFormat::ZadoXml, "<Order/>", "Z-7", {10, 4, 2});
  const std::int32_t other = AddMessage(EDIFormat::ZadoXml, "<Order/>", "Z-8", {1});
  const struct {
    const char* Reply;
    const char* Shown;  // null: locked
  } cases[] = {
      {"ok", "RTP unknown error: ok for Z-7"},
      {"3", "New shipment message, get loading data first (Error 3) for Z-7"},
      {"1", "Wrong username/password (Error 1) for Z-7"},
      {"OK", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Reply);
    bench_.selected = {bench_.lines[1]};
    peer_.Script("RegistrerRTP", c.Reply);
    testsupport::MessageAnswerer answers(mrYes);
    LockZadoOrder(bench_);
    ASSERT_GE(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find("Lock 3"), std::string::npos) << answers.texts[0];
    const auto lines = LinesOf(fp);
    if (c.Shown) {
      ASSERT_EQ(answers.texts.size(), 2u);
      EXPECT_NE(answers.texts[1].find(c.Shown), std::string::npos) << answers.texts[1];
      for (const auto& l : lines) EXPECT_EQ(l.LockedAt, 0);
    } else {
      for (const auto& l : lines) {
        EXPECT_GT(l.LockedAt, 0);
        EXPECT_EQ(l.StatusText.get(), "LOCKED-READY TO PACK");
        EXPECT_EQ(l.LockedBy.get(), CurrentUser.Name.get());
      }
    }
  }
  EXPECT_EQ(LinesOf(other)[0].LockedAt, 0);
  const auto calls = peer_.Calls("RegistrerRTP");
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].Param("bruker"), "zado-user");
  EXPECT_EQ(calls[0].Param("passord"), "Zado-Pw-1");
  EXPECT_EQ(calls[0].Param("ShipmentID"), "Z-7");
}

#ifndef BRIMVALDEN_DEVELOPER
// Without the developer option the test panel's debug box changes nothing:
// the lock and the confirmation are sent, and a refusal stores nothing.
TEST_F(EdiConfirmLock, WithoutTheDeveloperOptionTheDebugBoxSendsAllTheSame) {
  const std::int32_t fp = AddMessage(EDIFormat::ZadoXml, "<Order/>", "Z-9", {1});
  bench_.debug = true;
  bench_.selected = {bench_.lines[0]};
  peer_.Script("RegistrerRTP", "2 - nede");
  peer_.Script("RegistrerPOC", "1");
  {
    testsupport::MessageAnswerer answers(mrYes);
    LockZadoOrder(bench_);
    ConfirmEdiOrder(bench_);
  }
  EXPECT_EQ(peer_.Calls("RegistrerRTP").size(), 1u);
  EXPECT_EQ(peer_.Calls("RegistrerPOC").size(), 1u);
  EXPECT_EQ(LinesOf(fp)[0].LockedAt, 0);
  EXPECT_EQ(LinesOf(fp)[0].Confirmed, 0);
  EXPECT_EQ(Stored<TEDIRecord>(edi_, fp).ResponseSent, 0);
}
#endif

TEST_F(EdiConfirmLock, TheTimeOutTestShowsTheElapsedTimeAndTheReply) {
  peer_.Script("TestTimeout", "pong");
  std::string shown;
  testsupport::AnswerMessage(mrOk, &shown);
  TestZadoTimeout(bench_);
  EXPECT_NE(shown.find(" : pong"), std::string::npos) << shown;
  EXPECT_EQ(shown.find('.'), 1u) << shown;
  peer_.ScriptFault("TestTimeout", "boom");
  testsupport::AnswerMessage(mrOk, &shown);
  TestZadoTimeout(bench_);
  EXPECT_NE(shown.find(" : Excepton"), std::string::npos) << shown;
}

}  // namespace
