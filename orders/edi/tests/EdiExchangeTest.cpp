// The EDI file exchange against real partners on loopback: an FTP server
// with explicit TLS, and a second stand-in server's file service. The
// profiles are typed into the form and saved to the session's server as a
// user does; the runs start with the form's buttons.

#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "orders/MyEDI.h"
#include "orders/edi/EdiExchange.h"
#include "testsupport/AdminSession.h"
#include "testsupport/FtpTestServer.h"
#include "testsupport/StandIn.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"

namespace fs = std::filesystem;
using testsupport::TFtpTestServer;
using testsupport::TypeOver;

namespace {

std::string ReadAll(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& Path, const std::string& Text) {
  fs::create_directories(fs::path(Path).parent_path());
  std::ofstream(Path, std::ios::binary) << Text;
}

class EdiExchange : public testsupport::AdminSession {
 protected:
  void SetUp() override {
    AdminSession::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ftp_.Ready());
    // The FTP time-outs are settings: short ones here, and the test
    // server's certificate trusted.
    WriteFile(LocalPath("CONFIG/EdiExchange.cfg"),
              "ConnectTimeout=5\r\nSendTimeout=10\r\nReceiveTimeout=10\r\nCaFile=" +
                  ftp_.CertificateFile() + "\r\n");
  }
  void TearDown() override {
    LoginProfile = TLoginProfile{};
    AdminSession::TearDown();
  }

  // Types a profile into frame No of the form and saves it.
  void TypeProfile(TBestillingEDIMainForm& Form, int No, const std::vector<std::pair<const char*, std::string>>& Fields) {
    Form.Pages->setCurrentIndex(No);
    TBestillingEDIFTPFrame* frame = Form.Frame[No - 1];
    for (const auto& [name, value] : Fields) {
      if (std::string(name) == "CPassive")
        testsupport::Child<TMyCheck>(frame, name)->click();
      else
        TypeOver(testsupport::Child<QWidget>(frame, name), value);
    }
    frame->BtnSave->click();
    Form.Pages->setCurrentIndex(0);
  }

  std::string FtpServerText() const { return "127.0.0.1:" + std::to_string(ftp_.Port()); }

  TFtpTestServer ftp_{"edi", "Ftp-Pw-1"};
};

// A new user, logged in as administrator, sets up an exchange profile,
// tests its connection and fetches files: the handled file leaves the
// server, the unhandled one and the one of a refused name stay, and the
// run ends failed naming them.
TEST_F(EdiExchange, AnAdministratorSetsUpAProfileTestsItAndFetchesFiles) {
  WriteFile(ftp_.Root() + "/in/order1.edi", "UNH+1+ORDERS:D:96A'");
  WriteFile(ftp_.Root() + "/in/order2.edi", "UNH+2+ORDERS:D:96A'");
  WriteFile(ftp_.Root() + "/in/a..b.edi", "x");
  WriteFile(ftp_.Root() + "/in/skip.txt", "not by the mask");

  auto* form = new TBestillingEDIMainForm(nullptr);
  form->show();
  TypeProfile(*form, 1,
              {{"EName", "PARTNER"},
               {"EServer", FtpServerText()},
               {"EUser", "edi"},
               {"EPassword", "Ftp-Pw-1"},
               {"CPassive", ""},
               {"EDirDownload", "\\in\\"},
               {"EFileMask", "*.edi"}});
  // Saved on the server: a second form reads it back.
  std::string saved;
  ASSERT_TRUE(dBLink->ReadServerConfig(EdiOrderSettingsFile, saved));
  EXPECT_NE(saved.find("Name1=PARTNER"), std::string::npos);
  EXPECT_TRUE(form->Radio[0]->isEnabled());
  EXPECT_EQ(form->Pages->tabText(1).toStdString(), "PARTNER");

  EXPECT_TRUE(form->TestConnection(1)) << form->MemoDownload->toPlainText().toStdString();
  EXPECT_TRUE(ftp_.Received("AUTH", "TLS"));
  EXPECT_TRUE(ftp_.Received("PROT", "P"));

  std::vector<std::string> handed;
  form->OnFileDownloaded = [&](TBestillingEDIMainForm*, const std::string& File, bool& Handled) {
    const std::string name = fs::path(File).filename().string();
    handed.push_back(name);
    EXPECT_EQ(ReadAll(File), name == "order1.edi" ? "UNH+1+ORDERS:D:96A'" : "UNH+2+ORDERS:D:96A'");
    // The caller takes the first file only.
    Handled = name == "order1.edi";
  };
  form->BtnStart->click();
  EXPECT_EQ(handed, (std::vector<std::string>{"order1.edi", "order2.edi"}));
  EXPECT_FALSE(fs::exists(ftp_.Root() + "/in/order1.edi"));
  EXPECT_TRUE(fs::exists(ftp_.Root() + "/in/order2.edi"));
  EXPECT_TRUE(fs::exists(ftp_.Root() + "/in/a..b.edi"));
  EXPECT_TRUE(fs::exists(ftp_.Root() + "/in/skip.txt"));
  EXPECT_EQ(form->RunState(), TBestillingEDIMainForm::Failed);
  EXPECT_NE(form->LastError().find("order2.edi"), std::string::npos) << form->LastError();
  EXPECT_NE(form->LastError().find("a..b.edi"), std::string::npos) << form->LastError();
  EXPECT_GT(ftp_.ProtectedTransfers(), 0);
  EXPECT_EQ(ftp_.PlainTransfers(), 0);
  // No password in the log, nor on the wire's record.
  EXPECT_EQ(form->MemoDownload->toPlainText().toStdString().find("Ftp-Pw-1"), std::string::npos);
  form->close();
  delete form;
}

TEST_F(EdiExchange, AWrongPasswordEndsTheRunAsAConnectionError) {
  auto* form = new TBestillingEDIMainForm(nullptr);
  form->show();
  TypeProfile(*form, 1, {{"EName", "P"}, {"EServer", FtpServerText()}, {"EUser", "edi"},
                         {"EPassword", "wrong"}, {"CPassive", ""}});
  EXPECT_FALSE(form->TestConnection(1));
  form->BtnStart->click();
  EXPECT_EQ(form->RunState(), TBestillingEDIMainForm::Failed);
  EXPECT_EQ(form->LastError(), "Error connecting");
  EXPECT_NE(form->MemoDownload->toPlainText().toStdString().find("ERROR: Connection failed"),
            std::string::npos);
  delete form;
}

// Upload: sorted by content, through the temporary folder with a rename
// that replaces an older file; an unknown file is moved to DELETED and the
// run ends failed.
TEST_F(EdiExchange, UploadGoesThroughTheTemporaryFolderAndSetsUnknownFilesAside) {
  fs::create_directories(ftp_.Root() + "/temp");
  fs::create_directories(ftp_.Root() + "/conf");
  fs::create_directories(ftp_.Root() + "/desadv");
  WriteFile(ftp_.Root() + "/conf/r1.edi", "old");

  auto* form = new TBestillingEDIMainForm(nullptr);
  form->show();
  TypeProfile(*form, 1, {{"EName", "BUYER"}, {"EServer", FtpServerText()}, {"EUser", "edi"},
                         {"EPassword", "Ftp-Pw-1"}, {"CPassive", ""},
                         {"EDirOrdreBekreftelse", "\\conf\\"},
                         {"EDirPakkseddel", "desadv"}, {"EDirUpLoadTmp", "temp"}});
  const std::string ordrsp = "UNH+1+ORDRSP:D:93A:UN:EAN004'BGM+231+1'";
  const std::string xml =
      "<?xml version=\"1.0\"?><Interchange><OrderResponse Version=\"1.11\"/></Interchange>";
  ASSERT_TRUE(form->SaveToOutFolder(ordrsp, "r1.edi"));
  ASSERT_TRUE(form->SaveToOutFolder(xml, "r2.xml"));
  ASSERT_TRUE(form->SaveToOutFolder("UNH+1+DESADV:D:96A'", "d1.edi"));
  ASSERT_TRUE(form->SaveToOutFolder("hello", "junk.txt"));
  EXPECT_EQ(form->OutFolder(), LocalPath("EDI/OUT/BUYER"));

  form->RunPages->setCurrentIndex(1);
  form->BtnUpload->click();
  EXPECT_EQ(ReadAll(ftp_.Root() + "/conf/r1.edi"), ordrsp);
  EXPECT_EQ(ReadAll(ftp_.Root() + "/conf/r2.xml"), xml);
  EXPECT_TRUE(fs::exists(ftp_.Root() + "/desadv/d1.edi"));
  EXPECT_TRUE(fs::is_empty(ftp_.Root() + "/temp"));
  EXPECT_TRUE(ftp_.Received("RNFR"));
  EXPECT_TRUE(fs::exists(form->OutFolder() + "/DELETED/junk.txt"));
  EXPECT_FALSE(fs::exists(form->OutFolder() + "/junk.txt"));
  EXPECT_FALSE(fs::exists(form->OutFolder() + "/r1.edi"));
  EXPECT_EQ(form->RunState(), TBestillingEDIMainForm::Failed);
  EXPECT_NE(form->LastError().find("junk.txt"), std::string::npos);
  EXPECT_TRUE(form->MemoFiles->toPlainText().isEmpty());
  delete form;
}

// The COOP exchange of a sub-packer login: the file service of a second
// stand-in server as the partner, the packing house's GLN as user and home
// folder; a handled file is moved to "DownloadedTo_" + the GLN, an order
// response goes up through "temp" into "\til_coop\ordsp".
TEST_F(EdiExchange, TheCoopProfileOfASubPackerUsesThePartnersFileService) {
  const std::string gln = "7080000000011";
  testsupport::StandIn partner;
  ASSERT_TRUE(partner.Start()) << partner.LastError();
  ASSERT_TRUE(partner.CreateFirstAdmin(gln, "Coop-Pw-13ch"));
  const std::string home = partner.DataFolder() + "/FTP/" + gln;
  WriteFile(home + "/fra_coop/orders/o1.edi", "UNH+1+ORDERS'");
  fs::create_directories(partner.DataFolder() + "/FTP/til_coop/ordsp");

  ASSERT_TRUE(dBLink->WriteServerConfig(
      EDICoopSettingsFile,
      "Server=127.0.0.1:" + std::to_string(partner.FilePort()) + "\r\nPassword=Coop-Pw-13ch\r\n"));
  LoginProfile.SubPacker = true;
  LoginProfile.OwnGLN = 7080000000011LL;

  // Not COOP, or not a sub-packer: nothing changes.
  {
    std::unique_ptr<TBestillingEDIMainForm> form(TBestillingEDIMainForm::CreateFixed(nullptr));
    TdBEDI::SetupCoopProfile("Coop", *form);
    EXPECT_TRUE(form->Profile(1).Server.empty());
  }
  std::unique_ptr<TBestillingEDIMainForm> form(TBestillingEDIMainForm::CreateFixed(nullptr));
  TdBEDI::SetupCoopProfile("COOP", *form);
  EXPECT_EQ(form->Profile(1).Name, "ORDER");
  EXPECT_EQ(form->Profile(1).UserName, gln);
  EXPECT_EQ(form->Profile(1).HomeDirectory, gln);
  EXPECT_EQ(form->ServerRoot(), "\\FTP");
  form->show();
  EXPECT_FALSE(form->Frame[0]->isEnabled());
  EXPECT_FALSE(form->Pages->isTabVisible(2));

  bool handled = false;
  form->OnFileDownloaded = [&](TBestillingEDIMainForm*, const std::string&, bool& Handled) {
    Handled = handled = true;
  };
  form->BtnStart->click();
  EXPECT_TRUE(handled);
  EXPECT_EQ(form->RunState(), TBestillingEDIMainForm::Done) << form->LastError();
  EXPECT_FALSE(fs::exists(home + "/fra_coop/orders/o1.edi"));
  EXPECT_TRUE(fs::exists(home + "/DownloadedTo_" + gln + "/o1.edi"));

  ASSERT_TRUE(form->SaveToOutFolder("UNH+1+ORDRSP:D:93A'", "ordrsp1.edi"));
  EXPECT_TRUE(form->UploadNow()) << form->LastError();
  EXPECT_TRUE(fs::exists(partner.DataFolder() + "/FTP/til_coop/ordsp/ordrsp1.edi"));
}

TEST_F(EdiExchange, ADownloadWithoutAHandlerLeavesEveryFileOnTheServer) {
  WriteFile(ftp_.Root() + "/in/order1.edi", "UNH+1+ORDERS'");
  auto* form = new TBestillingEDIMainForm(nullptr);
  form->show();
  TypeProfile(*form, 1, {{"EName", "P"}, {"EServer", FtpServerText()}, {"EUser", "edi"},
                         {"EPassword", "Ftp-Pw-1"}, {"CPassive", ""}, {"EDirDownload", "in"}});
  form->BtnStart->click();
  EXPECT_TRUE(fs::exists(ftp_.Root() + "/in/order1.edi"));
  EXPECT_TRUE(fs::exists(LocalPath("EDI/IN/order1.edi")));
  EXPECT_EQ(form->RunState(), TBestillingEDIMainForm::Failed);
  delete form;
}

}  // namespace
