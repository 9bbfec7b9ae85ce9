// The waybill overview's dispatch operations as the overview calls them,
// against a real stand-in: the despatch advice to the buyer's web service
// (a loopback SOAP peer answering "100", "3", "7...", garbage and a fault)
// and through the EDI file exchange (a loopback FTP server, also one that
// refuses the file), with its logs kept locally and on the server; and the
// report of the pallets to the pallet pool (a loopback HTTP peer checking
// path, credentials, content type and body).

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "orders/MyEDI.h"
#include "orders/edi/EdiExchange.h"
#include "orders/edi/WebService.h"
#include "pallets/PalletTables.h"
#include "pallets/tests/PrintFraktBrevFixture.h"
#include "pallets/waybill/FraktBrevOversikt.h"
#include "pallets/waybill/WaybillDispatch.h"
#include "pallets/waybill/WaybillSend.h"
#include "platform/net/HttpPost.h"
#include "records/codes/FKRecord.h"
#include "records/orders/EDIRecord.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "testsupport/FtpTestServer.h"
#include "testsupport/HttpTestServer.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace fs = std::filesystem;
using testsupport::MessageAnswerer;
using testsupport::THttpTestServer;

namespace {

const char* const kNamespace = "http://zado.example/ghlevering/";
const char* const kZadoUser = "zado-bruker";
const char* const kZadoPassword = "Zado-Pw-9æ";

std::string ReadAll(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The files of a folder whose names begin with Prefix.
std::vector<std::string> FilesIn(const std::string& Folder, const std::string& Prefix) {
  std::vector<std::string> found;
  if (!fs::is_directory(Folder)) return found;
  for (const auto& e : fs::directory_iterator(Folder)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(Prefix, 0) == 0) found.push_back(e.path().string());
  }
  return found;
}

std::string SoapAnswer(const std::string& Operation, const std::string& Result) {
  return THttpTestServer::Reply(
      "200 OK", "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://"
                "schemas.xmlsoap.org/soap/envelope/\"><soap:Body><" + Operation +
                    "Response xmlns=\"" + kNamespace + "\"><" + Operation + "Result>" + Result +
                    "</" + Operation + "Result></" + Operation +
                    "Response></soap:Body></soap:Envelope>");
}

std::string SoapFault() {
  return THttpTestServer::Reply(
      "500 Internal Server Error",
      "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/"
      "envelope/\"><soap:Body><soap:Fault><faultcode>soap:Server</faultcode><faultstring>Tjenesten "
      "er nede</faultstring></soap:Fault></soap:Body></soap:Envelope>");
}

bool Holds(const std::vector<std::string>& Texts, const std::string& Part) {
  for (const std::string& t : Texts)
    if (t.find(Part) != std::string::npos) return true;
  return false;
}

// ASSERT in a function that returns a value.
#define ASSERT_TRUE_R(c) \
  do {                   \
    if (!(c)) {          \
      ADD_FAILURE() << #c; \
      return 0;          \
    }                    \
  } while (0)

class WaybillSend : public PrintFraktBrevFixture {
 protected:
  WaybillSend() { Language = 1; }
  void AddTables() override {
    UseTable(dBFK, fk_);
    PrintFraktBrevFixture::AddTables();
    UseTable(dBEDI, edi_);
  }
  void SetUp() override {
    PrintFraktBrevFixture::SetUp();
    if (HasFatalFailure()) return;
    RegisterWaybillSend();
    TWebServiceSettings s;
    s.Host = "http://" + soap_.HostAndPort() + "/";
    s.Namespace = kNamespace;
    s.ConnectTimeoutMs = 5000;
    s.SendTimeoutMs = 5000;
    s.ReceiveTimeoutMs = 10000;
    SetWebServiceSettings(s);
    ASSERT_TRUE(dBLink->WriteServerConfig("GHLevering.CFG", std::string("User=") + kZadoUser +
                                                                "\r\nPassword=" + kZadoPassword +
                                                                "\r\n"));
    AddSalesOrg("ZADO");
    AddSalesOrg("BAMA");
  }
  void TearDown() override {
    SetWebServiceSettings(TWebServiceSettings{});
    LoginProfile = TLoginProfile{};
    PrintFraktBrevFixture::TearDown();
  }

  void AddSalesOrg(const std::string& Code, bool Partial = false) {
    TFKRecord r{};
    r.Header.Flags = 1;
    r.Category.set("SS");
    r.Code.set(Code);
    r.Flag2220 = Partial ? 1 : 0;
    ASSERT_TRUE(link_->WriteRecord(fk_.TableNo, &r, sizeof r, kWriteEndEdit));
  }

  // A waybill of two lines on three pallets, delivered in full, of the
  // buyer (whose member record has a GLN), with the despatch-advice kind
  // and sales organisation given; DeliveryNumbers: its pallet lines name
  // their deliveries.
  std::int32_t DispatchWaybill(std::uint8_t Kind, const std::string& SalesOrg,
                               bool DeliveryNumbers = true) {
    TFraktBrevRecord r = Waybill(5120);
    const std::int32_t line1 = AddLine(r.Header.RecNo, "1001", "Epler Aroma 6 kg", 6);
    const std::int32_t line2 = AddLine(r.Header.RecNo, "1002", "Pærer Conference", 12.5);
    const std::int32_t wood = AddPallet(r.Header.RecNo, PalleTypeWood, 3.5);
    const std::int32_t half = AddPallet(r.Header.RecNo, PalleTypeHalfWood, 3.5);
    const std::int32_t plastic = AddPallet(r.Header.RecNo, PalleTypePlastic, 0);
    LoadWithDelivery(wood, line1, 60, DeliveryNumbers ? 301 : 0);
    LoadWithDelivery(half, line1, 40, DeliveryNumbers ? 302 : 0);
    LoadWithDelivery(plastic, line2, 100, DeliveryNumbers ? 303 : 0);
    for (const std::int32_t l : {line1, line2}) {
      TFraktbrevItemRecord line{};
      ASSERT_TRUE_R(lines_.ReadAndLock(l, &line));
      line.AntallLevert = line.Antall;
      ASSERT_TRUE_R(lines_.WriteRecord(&line));
    }
    auto m = std::make_unique<TMedlemRecord>();
    ASSERT_TRUE_R(medlem_.ReadAndLock(r.BuyerFp, m.get()));
    m->Gln = 7080000123459;
    ASSERT_TRUE_R(medlem_.WriteRecord(m.get()));
    Change(r.Header.RecNo, [&](TFraktBrevRecord& w) {
      w.EdiType = Kind;
      w.SalgOrg.set(SalesOrg);
      w.SupplierGln = 7080000999990;
    });
    return r.Header.RecNo;
  }
  void LoadWithDelivery(std::int32_t Pallet, std::int32_t Line, std::int32_t Boxes, std::int32_t LevNr) {
    TPalleItemRecord pl{};
    palletLines_.InitRecord(&pl);
    pl.PalleFp = Pallet;
    pl.FraktBrevItemFp = Line;
    pl.Antall = Boxes;
    pl.KgPrEnhet = 6;
    pl.LevNr = LevNr;
    EXPECT_TRUE(palletLines_.WriteRecord(&pl));
  }
  template <class F>
  void Change(std::int32_t Fp, F&& Edit) {
    auto w = std::make_unique<TFraktBrevRecord>();
    ASSERT_TRUE(waybills_.ReadAndLock(Fp, w.get()));
    Edit(*w);
    ASSERT_TRUE(waybills_.WriteRecord(w.get()));
  }
  std::int32_t DocKey() const { return waybills_.DocKey > 0 ? waybills_.DocKey : 11206; }
  TFraktBrevRecord StoredWaybill(std::int32_t Fp) { return Stored<TFraktBrevRecord>(waybills_, Fp); }
  bool LockedElsewhere(std::int32_t Fp) {
    std::unique_ptr<TClientSocket> socket;
    auto second = SecondLink(socket);
    auto w = std::make_unique<TFraktBrevRecord>();
    const bool read = second && second->ReadRecord(waybills_.TableNo, Fp, 1, w.get(), sizeof *w);
    const bool locked = !read || (w->Header.Flags & 2) == 0;
    if (read && !locked) second->UnlockRecord(waybills_.TableNo, Fp);
    return locked;
  }

  // Runs the overview's "EDI Fraktbrev" for the waybill, answering every
  // message with Answer; the texts shown.
  std::vector<std::string> Dispatch(std::int32_t Fp, std::int32_t Answer = mrYes) {
    MessageAnswerer answers(Answer);
    WaybillDispatch().SendDespatchAdvice(nullptr, waybills_, Fp, [this] { ++saved_; });
    return answers.texts;
  }
  std::vector<std::string> Report(std::int32_t Fp, std::int32_t Answer = mrYes) {
    MessageAnswerer answers(Answer);
    WaybillDispatch().ReportPalletPool(nullptr, waybills_, Fp, [this] { ++saved_; });
    return answers.texts;
  }

  std::string ServerLogFolder(const std::string& Org) {
    int y = 0, m = 0, d = 0;
    DecodeDateValue(NowDateTime(), y, m, d);
    return server_.DataFolder() + "/EDI/" + std::to_string(y) + "/" + Org;
  }

  TdBFK fk_{nullptr};
  TdBEDI edi_;
  THttpTestServer soap_;
  int saved_ = 0;
};


}  // namespace

// ---------------------------------------------------------------------------
// The rules of the log

TEST(DespatchLog, NameAndTextFollowTheKindTheOrganisationAndTheNumber) {
  struct TCase {
    const char* org;
    int kind;
    bool ok;
    int number;
    const char* name;
  } cases[] = {
      {"ZADO", 5, true, 42, "CONSIGNMENT_ZADO_BAMAMANUAL_OK_   42_2026-12-17 10-05.XML"},
      {"", 1, false, 5120, "CONSIGNMENT_UNKNOWN_DEDIP2_ER_ 5120_2026-12-17 10-05.TXT"},
      {"  ", 2, true, 123456, "CONSIGNMENT_UNKNOWN_DEDIP2XML_OK_123456_2026-12-17 10-05.XML"},
      {"..\\x/y", 4, true, 7, "CONSIGNMENT____x_y_ZADO_OK_    7_2026-12-17 10-05.XML"},
      {"Grønt", 3, false, 1, "CONSIGNMENT_Gr_nt_BAMAxxSpare_ER_    1_2026-12-17 10-05.TXT"},
      {"BAMA", 9, true, 1, "CONSIGNMENT_BAMA_XXX_OK_    1_2026-12-17 10-05.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DespatchLogName(c.org, c.kind, c.ok, c.number, "2026-12-17 10-05"), c.name);
  }
  EXPECT_EQ(SafeSalesOrgName(std::string(40, 'A')), std::string(30, 'A'));
  EXPECT_EQ(DespatchLogText("OK", 1.25, "UNH+1'BGM+351'"), "RES=OK\r\nSECONDS: 1.2\r\nUNH+1\r\nBGM+351\r\n");
}

TEST(DespatchLog, ResultCodesAreReadBeforeTheFirstColon) {
  struct TCase {
    const char* result;
    int code;
  } cases[] = {{"100", 100}, {"3", 3},   {" \t7: shipment", 7}, {"7 :x", 7}, {"garbage", -1},
               {"", -1},     {"(Calling SendASNV3)", -1},       {"12:", 12}, {"-4", -1}};
  for (const auto& c : cases) EXPECT_EQ(DespatchResultCode(c.result), c.code) << c.result;
  EXPECT_EQ(DespatchResultText(3), "3-Allerede registrert ASN for Shipment (Dette er OK)");
  EXPECT_EQ(DespatchResultText(-1), "Ukjent GH-Levering feil:");
  EXPECT_EQ(DespatchResultText(15), "Ukjent GH-Levering feil:");
}

// ---------------------------------------------------------------------------
// By web service

// A ZADO waybill with no kind set becomes kind 5 and goes by
// SendASNManuellV2 with the login of "GHLevering.CFG"; "100" marks it sent
// and answered, and an OK log is kept locally and on the server.
TEST_F(WaybillSend, AZadoWaybillGoesToTheWebServiceAndIsMarkedSent) {
  const std::int32_t fp = DispatchWaybill(0, "ZADO");
  soap_.Script(SoapAnswer("SjekkKobling", "true"));
  soap_.Script(SoapAnswer("SendASNManuellV2", "100"));
  const auto texts = Dispatch(fp);
  EXPECT_TRUE(Holds(texts, "Markere fraktbrev som sendt")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(Holds(texts, "Sende pakkseddel for 3 paller"));
  EXPECT_FALSE(Holds(texts, "EDI SendASN Failed"));

  const auto got = soap_.Requests();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NE(got[0].SoapAction.find("SjekkKobling"), std::string::npos);
  EXPECT_NE(got[1].SoapAction.find("SendASNManuellV2"), std::string::npos);
  EXPECT_NE(got[1].Body.find("<bruker>zado-bruker</bruker>"), std::string::npos) << got[1].Body;
  EXPECT_NE(got[1].Body.find("<passord>Zado-Pw-9æ</passord>"), std::string::npos);
  EXPECT_NE(got[1].Body.find("BGM+351+5120"), std::string::npos);

  const TFraktBrevRecord w = StoredWaybill(fp);
  EXPECT_EQ(w.EdiType, 5);
  EXPECT_EQ(w.Sendt, 1);
  EXPECT_EQ(w.FraktbrevSendt, 1);
  EXPECT_GT(w.AsnDato, 1.0);
  EXPECT_EQ(w.AsnSendtAv.get(), "admin");
  EXPECT_EQ(saved_, 1);
  EXPECT_FALSE(LockedElsewhere(fp));
  // Its PDF, noted "EDI-locked", is filed with it.
  std::int32_t docFp = 0;
  ASSERT_TRUE(docIdx_.FindFirstDoc(fp, DocKey(), docFp));
  auto doc = std::make_unique<TDocRecord>();
  ASSERT_TRUE(doc_.GetRecord(docFp, doc.get()));
  EXPECT_NE(doc->Userfn.get().find("EDI-locked"), std::string::npos) << doc->Userfn.get();

  const auto local = FilesIn(LocalPath("TMP"), "CONSIGNMENT_ZADO_BAMAMANUAL_OK_ 5120_");
  ASSERT_EQ(local.size(), 1u);
  const std::string log = ReadAll(local[0]);
  EXPECT_EQ(log.rfind("RES=OK\r\nSECONDS: ", 0), 0u) << log;
  EXPECT_NE(log.find("\r\nBGM+351+5120\r\n"), std::string::npos);
  EXPECT_EQ(ReadAll(LocalPath("TMP/EDIPakkseddel_5120.txt")), log);
  const auto onServer = FilesIn(ServerLogFolder("ZADO"), "CONSIGNMENT_ZADO_BAMAMANUAL_OK_ 5120_");
  ASSERT_EQ(onServer.size(), 1u);
  EXPECT_EQ(ReadAll(onServer[0]), log);
  // The login is in no log.
  EXPECT_EQ(log.find("Zado-Pw"), std::string::npos);
}

// The service's other answers: each saves the waybill and keeps an error
// log; code 3 counts as answered but is still reported as failed; a fault
// leaves the "calling" text, which is no number.
TEST_F(WaybillSend, TheServicesOtherAnswersAreReportedAndLogged) {
  struct TCase {
    const char* name;
    std::string reply;
    const char* shown;
    bool answered;
  };
  const TCase cases[] = {
      {"three", SoapAnswer("SendASNManuellV2", "3"), "3-Allerede registrert ASN", true},
      {"garbage", SoapAnswer("SendASNManuellV2", "tull og tøys"), "tull og tøys", false},
      {"fault", SoapFault(), "(Calling SendASNManuell)", false},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t fp = DispatchWaybill(5, "ZADO");
    Change(fp, [&](TFraktBrevRecord& w) { w.FraktBrevNr = 600 + n; });
    soap_.Script(SoapAnswer("SjekkKobling", "true"));
    soap_.Script(c.reply);
    const auto texts = Dispatch(fp);
    EXPECT_TRUE(Holds(texts, "EDI SendASN Failed")) << ::testing::PrintToString(texts);
    EXPECT_TRUE(Holds(texts, c.shown));
    EXPECT_EQ(Holds(texts, "Ukjent GH-Levering feil:"), !c.answered);
    const TFraktBrevRecord w = StoredWaybill(fp);
    EXPECT_EQ(w.AsnDato > 1.0, c.answered);
    EXPECT_EQ(w.Sendt, 1) << "the send was reached";
    EXPECT_EQ(saved_, ++n);
    EXPECT_EQ(FilesIn(LocalPath("TMP"), "CONSIGNMENT_ZADO_BAMAMANUAL_ER_  " + std::to_string(600 + n - 1)).size(), 1u);
    EXPECT_FALSE(LockedElsewhere(fp));
  }
}

// Kind 4: a waybill whose pallet lines lack delivery numbers is refused
// before any message is fetched; with them, "7..." asks to override, and
// Yes resends by SendASNV3 with "1", whose "100" marks the waybill answered
// with an OK log.
TEST_F(WaybillSend, AZadoAdviceNeedsDeliveryNumbersAndMayOverrideCodeSeven) {
  const std::int32_t without = DispatchWaybill(4, "ZADO", false);
  soap_.Script(SoapAnswer("SjekkKobling", "true"));
  auto texts = Dispatch(without);
  EXPECT_TRUE(Holds(texts, "Det mangler leveringsnr på minst ein palle")) << ::testing::PrintToString(texts);
  EXPECT_EQ(soap_.Requests().size(), 1u);
  EXPECT_EQ(StoredWaybill(without).Sendt, 0) << "stopped before the send: nothing marked";
  EXPECT_EQ(saved_, 0);
  EXPECT_FALSE(LockedElsewhere(without));

  const std::int32_t fp = DispatchWaybill(4, "ZADO");
  Change(fp, [](TFraktBrevRecord& w) { w.FraktBrevNr = 777; });
  soap_.Script(SoapAnswer("SjekkKobling", "true"));
  soap_.Script(SoapAnswer("SendASNV4", "7: shipment ikke lest"));
  soap_.Script(SoapAnswer("SendASNV3", "100"));
  texts = Dispatch(fp);
  EXPECT_TRUE(Holds(texts, "Overstyre shipmentmelding")) << ::testing::PrintToString(texts);
  const auto got = soap_.Requests();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_NE(got[2].SoapAction.find("SendASNV4"), std::string::npos);
  EXPECT_NE(got[2].Body.find("<overstyr>0</overstyr>"), std::string::npos);
  EXPECT_NE(got[3].SoapAction.find("SendASNV3"), std::string::npos);
  EXPECT_NE(got[3].Body.find("<overstyr>1</overstyr>"), std::string::npos);
  EXPECT_GT(StoredWaybill(fp).AsnDato, 1.0);
  EXPECT_EQ(FilesIn(LocalPath("TMP"), "CONSIGNMENT_ZADO_ZADO_ER_  777_").size(), 1u);
  EXPECT_EQ(FilesIn(LocalPath("TMP"), "CONSIGNMENT_ZADO_ZADO_OK_  777_").size(), 1u);
}

// "No" to the sent question stops with nothing marked, no locked PDF and
// the lock released; with the partial-EDI right and a sales organisation
// that allows partial delivery nothing is asked nor marked.
TEST_F(WaybillSend, TheSentMarkComesOnlyWithTheSendAndNotForPartialDespatch) {
  const std::int32_t fp = DispatchWaybill(5, "ZADO");
  auto texts = Dispatch(fp, mrNo);
  ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
  EXPECT_NE(texts[0].find("Markere fraktbrev som sendt"), std::string::npos);
  EXPECT_EQ(StoredWaybill(fp).Sendt, 0);
  EXPECT_TRUE(soap_.Requests().empty());
  EXPECT_FALSE(LockedElsewhere(fp));
  std::int32_t docFp = 0;
  EXPECT_FALSE(docIdx_.FindFirstDoc(fp, DocKey(), docFp)) << "no locked PDF";

  AddSalesOrg("DELVIS", true);
  Change(fp, [](TFraktBrevRecord& w) { w.SalgOrg.set("DELVIS"); });
  LoginProfile.Access[52] = true;
  soap_.Script(SoapAnswer("SjekkKobling", "true"));
  soap_.Script(SoapAnswer("SendASNManuellV2", "100"));
  texts = Dispatch(fp);
  EXPECT_FALSE(Holds(texts, "Markere fraktbrev som sendt")) << ::testing::PrintToString(texts);
  const TFraktBrevRecord w = StoredWaybill(fp);
  EXPECT_GT(w.AsnDato, 1.0);
  EXPECT_EQ(w.Sendt, 0);
  EXPECT_EQ(w.FraktbrevSendt, 0);
}

// No connection to the service, an unknown sales organisation and a
// waybill locked elsewhere stop with their messages.
TEST_F(WaybillSend, RefusalsNameTheirCause) {
  const std::int32_t fp = DispatchWaybill(5, "ZADO");
  soap_.Script(SoapAnswer("SjekkKobling", "false"));
  auto texts = Dispatch(fp);
  EXPECT_TRUE(Holds(texts, "Får ikke kontakt med ZADO sin EDI server")) << ::testing::PrintToString(texts);

  Change(fp, [](TFraktBrevRecord& w) { w.SalgOrg.set("UKJENT"); });
  soap_.Script(SoapAnswer("SjekkKobling", "true"));
  texts = Dispatch(fp);
  EXPECT_TRUE(Holds(texts, "SalgsOrg missing or incorrect (UKJENT)")) << ::testing::PrintToString(texts);
  EXPECT_EQ(soap_.Requests().size(), 2u);

  std::unique_ptr<TClientSocket> socket;
  auto second = SecondLink(socket);
  ASSERT_TRUE(second);
  auto held = std::make_unique<TFraktBrevRecord>();
  ASSERT_TRUE(second->ReadRecord(waybills_.TableNo, fp, 1, held.get(), sizeof *held));
  texts = Dispatch(fp);
  EXPECT_TRUE(Holds(texts, "Fraktbrev er låst, får ikke tilgang")) << ::testing::PrintToString(texts);
  EXPECT_EQ(saved_, 0);
}

// ---------------------------------------------------------------------------
// Through the EDI file exchange

class WaybillSendByFile : public WaybillSend {
 protected:
  void SetUp() override {
    WaybillSend::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ftp_.Ready());
    work_.write("CONFIG/EdiExchange.cfg", "ConnectTimeout=5\r\nSendTimeout=10\r\nReceiveTimeout=10\r\nCaFile=" +
                                              ftp_.CertificateFile() + "\r\n");
    fs::create_directories(ftp_.Root() + "/desadv");
    Profile("Ftp-Pw-1");
    Config([](TSystemConfigRecord& c) { c.GLN = 7080000555551; });
  }
  void Profile(const std::string& Password) {
    ASSERT_TRUE(dBLink->WriteServerConfig(
        "EDI_Order.cfg", "Name2=BAMA\r\nServer2=127.0.0.1:" + std::to_string(ftp_.Port()) +
                             "\r\nUserName2=edi\r\nPassword2=" + Password +
                             "\r\nPassive2=True\r\nDir_UploadPackList2=desadv\r\n"));
  }
  void Config(const std::function<void(TSystemConfigRecord&)>& Edit) {
    auto c = std::make_unique<TSystemConfigRecord>();
    std::int32_t i1 = 0, i2 = 0;
    std::string text;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, c.get(),
                                       static_cast<std::int32_t>(sizeof *c)));
    Edit(*c);
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, c.get(),
                                       static_cast<std::int32_t>(sizeof *c)));
  }
  // The buyer's EDI order message, received through profile 2.
  std::int32_t EdiOrder() {
    auto e = std::make_unique<TEDIRecord>();
    edi_.InitRecord(e.get());
    e->ProfileNo = 2;
    EXPECT_TRUE(edi_.WriteRecord(e.get()));
    return e->Header.RecNo;
  }

  testsupport::TFtpTestServer ftp_{"edi", "Ftp-Pw-1"};
};

// A kind-1 waybill goes as "Pakkseddel_" + own GLN + number + message
// number through the buyer's profile, passive, and is marked answered with
// an OK log; a failed upload keeps the exchange form open, saves the
// waybill unanswered and logs the form's error.
TEST_F(WaybillSendByFile, ADedip2AdviceIsUploadedToTheBuyersExchange) {
  const std::int32_t fp = DispatchWaybill(1, "BAMA");
  const std::int32_t order = EdiOrder();
  Change(fp, [&](TFraktBrevRecord& w) { w.EdiFp = order; });
  auto texts = Dispatch(fp);
  const auto up = FilesIn(ftp_.Root() + "/desadv", "Pakkseddel_7080000555551_5120_");
  ASSERT_EQ(up.size(), 1u) << ::testing::PrintToString(texts);
  EXPECT_EQ(up[0].substr(up[0].size() - 4), ".EDI");
  EXPECT_NE(ReadAll(up[0]).find("DESADV"), std::string::npos);
  EXPECT_TRUE(ftp_.Received("EPSV") || ftp_.Received("PASV"));
  EXPECT_GT(StoredWaybill(fp).AsnDato, 1.0);
  const auto ok = FilesIn(LocalPath("TMP"), "CONSIGNMENT_BAMA_DEDIP2_OK_ 5120_");
  ASSERT_EQ(ok.size(), 1u);
  EXPECT_EQ(ReadAll(ok[0]).rfind("RES=FTP SEND OK\r\n", 0), 0u);
  EXPECT_EQ(FilesIn(ServerLogFolder("BAMA"), "CONSIGNMENT_BAMA_DEDIP2_OK_").size(), 1u);
  EXPECT_EQ(saved_, 1);

  // Sent before: the question names it; a wrong password fails the upload.
  Profile("wrong");
  texts = Dispatch(fp);
  EXPECT_TRUE(Holds(texts, "Pakkseddel er allerede sendt")) << ::testing::PrintToString(texts);
  EXPECT_EQ(FilesIn(LocalPath("TMP"), "CONSIGNMENT_BAMA_DEDIP2_ER_ 5120_").size(), 0u)
      << "no connection: stopped at the test";
  EXPECT_TRUE(Holds(texts, "Får ikke kontakt med EDI FTP server"));
}

// The exchange answers the connection test but refuses the file (the
// buyer's upload folder is gone). "EDI Fraktbrev" of the overview then logs
// the attempt as failed, locally and on the server, with the exchange's
// error; the waybill is saved as the send was reached (locked, its
// EDI-locked PDF filed) but not answered; the exchange form stays open
// showing the user the error.
TEST_F(WaybillSendByFile, AnUploadTheExchangeRefusesIsLoggedShownAndLeavesTheWaybillUnanswered) {
  const std::int32_t fp = DispatchWaybill(1, "BAMA");
  const std::int32_t order = EdiOrder();
  Change(fp, [&](TFraktBrevRecord& w) { w.EdiFp = order; });
  fs::remove_all(ftp_.Root() + "/desadv");
  RegisterWaybillOverviewScreens();
  TScreenArgs args;
  args.Table = &waybills_;
  args.ViewType = 1002;
  args.ViewNo = 1;
  args.P3 = static_cast<std::int32_t>(StoredWaybill(fp).Dato) - 1;
  args.P4 = args.P3 + 2;
  auto* overview = dynamic_cast<TFraktBrevOversikt*>(OpenScreen("TFraktBrevOversikt", nullptr, args));
  ASSERT_NE(overview, nullptr);
  testsupport::Settle();
  testsupport::ClickLine(*overview->View, fp);
  std::vector<std::string> texts;
  {
    MessageAnswerer yes(mrYes);
    QTest::mouseClick(overview->BtnEDIOrdreSeddel, Qt::LeftButton);
    testsupport::Settle();
    texts = yes.texts;
  }
  EXPECT_TRUE(Holds(texts, "Sende pakkseddel for 3 paller")) << ::testing::PrintToString(texts);
  EXPECT_FALSE(Holds(texts, "Får ikke kontakt med EDI FTP server")) << "the connection test passed";
  EXPECT_TRUE(FilesIn(ftp_.Root(), "Pakkseddel_").empty());

  // The user sees the exchange with its error.
  TBestillingEDIMainForm* exchange = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = dynamic_cast<TBestillingEDIMainForm*>(w); f && f->isVisible()) exchange = f;
  ASSERT_NE(exchange, nullptr) << "the exchange form stays open";
  const std::string shown = exchange->MemoUpload->toPlainText().toStdString();
  EXPECT_NE(shown.find("Feil ved opplasting av"), std::string::npos) << shown;

  // Logged as failed with that error, here and on the server.
  EXPECT_TRUE(FilesIn(LocalPath("TMP"), "CONSIGNMENT_BAMA_DEDIP2_OK_").empty());
  const auto local = FilesIn(LocalPath("TMP"), "CONSIGNMENT_BAMA_DEDIP2_ER_ 5120_");
  ASSERT_EQ(local.size(), 1u);
  const std::string log = ReadAll(local[0]);
  EXPECT_EQ(log.rfind("RES=Feil ved opplasting av", 0), 0u) << log;
  EXPECT_NE(log.find("Pakkseddel_7080000555551_5120_"), std::string::npos) << log;
  EXPECT_NE(log.find("DESADV"), std::string::npos) << log;
  const auto onServer = FilesIn(ServerLogFolder("BAMA"), "CONSIGNMENT_BAMA_DEDIP2_ER_ 5120_");
  ASSERT_EQ(onServer.size(), 1u);
  EXPECT_EQ(ReadAll(onServer[0]), log);

  // Saved as the send left it: locked, not answered, free for others.
  const TFraktBrevRecord w = StoredWaybill(fp);
  EXPECT_DOUBLE_EQ(w.AsnDato, 0);
  EXPECT_EQ(w.AsnSendtAv.get(), "");
  EXPECT_EQ(w.Sendt, 1);
  EXPECT_EQ(w.FraktbrevSendt, 1);
  EXPECT_FALSE(LockedElsewhere(fp));
  std::int32_t docFp = 0;
  ASSERT_TRUE(docIdx_.FindFirstDoc(fp, DocKey(), docFp));
  auto doc = std::make_unique<TDocRecord>();
  ASSERT_TRUE(doc_.GetRecord(docFp, doc.get()));
  EXPECT_NE(doc->Userfn.get().find("EDI-locked"), std::string::npos) << doc->Userfn.get();
  exchange->close();
  testsupport::Settle();
}

// ---------------------------------------------------------------------------
// The pallet-pool report

class PalletPoolReport : public WaybillSendByFile {
 protected:
  void SetUp() override {
    WaybillSendByFile::SetUp();
    if (HasFatalFailure()) return;
    endpoint_ = "http://" + pool_.HostAndPort() + "/capture";
    ASSERT_TRUE(dBLink->WriteServerConfig(PalletPoolSettingsFile,
                                          "Endpoint=" + endpoint_ +
                                              "\r\nDefaultUser=kto_default\r\nDefaultPassword=Def-Pw-3\r\n"));
    Config([](TSystemConfigRecord& c) {
      c.NLP_Konto.set("NLP-77");
      c.NLP_User.set("");
      c.NLP_Passord.set("");
    });
  }
  // A waybill locked as sent, without GLNs of its own: the sender is the
  // own company, the buyer's GLN is its member record's.
  std::int32_t SentWaybill(std::int32_t Nr) {
    const std::int32_t fp = DispatchWaybill(1, "BAMA");
    Change(fp, [&](TFraktBrevRecord& w) {
      w.FraktBrevNr = Nr;
      w.Sendt = 1;
      w.SupplierFp = 0;
      w.SupplierGln = 0;
      w.BuyerGln = 0;
    });
    return fp;
  }

  THttpTestServer pool_;
  std::string endpoint_;
};

// 200 and 202 mark the waybill; the post carries the path, the default
// account (the settings' account has no user and password), text/xml and
// the server's document as CR LF lines with both GLNs; the GLNs are stored.
TEST_F(PalletPoolReport, AnAcceptedReportMarksTheWaybill) {
  for (const char* status : {"200 OK", "202 Accepted"}) {
    SCOPED_TRACE(status);
    const std::int32_t fp = SentWaybill(status[2] == '0' ? 801 : 802);
    pool_.Script(THttpTestServer::Reply(status, ""));
    const auto texts = Report(fp);
    EXPECT_TRUE(Holds(texts, "Sende pallemelding til NLP")) << ::testing::PrintToString(texts);
    const TFraktBrevRecord w = StoredWaybill(fp);
    EXPECT_EQ(w.PallePoolDato, TodayDayNumber());
    EXPECT_EQ(w.SupplierGln, 7080000555551);
    EXPECT_EQ(w.BuyerGln, 7080000123459);
    EXPECT_FALSE(LockedElsewhere(fp));
    const auto r = pool_.Requests().back();
    EXPECT_EQ(r.Path, "/capture");
    EXPECT_EQ(r.Version, "HTTP/1.0");
    EXPECT_EQ(r.ContentType, "text/xml");
    EXPECT_EQ(r.Authorization, "Basic " + QByteArray("kto_default:Def-Pw-3").toBase64().toStdString());
    const std::string document = ReadAll(LocalPath("TMP/Pallepool.txt"));
    EXPECT_EQ(r.Body, CrLfLines(document));
    EXPECT_NE(document.find("urn:epc:id:sgln:7080000.55555.0"), std::string::npos) << document;
    EXPECT_NE(document.find("urn:epc:id:sgln:7080000.12345.0"), std::string::npos);
    EXPECT_NE(document.find("<epcClass>EUR</epcClass><quantity>1</quantity>"), std::string::npos);
    EXPECT_EQ(saved_, status[2] == '0' ? 1 : 2);
  }
}

// 401 shows the status and the address and leaves the waybill unreported
// (the GLNs stay); a reported waybill is refused a second report, and one
// not locked as sent is refused before anything is asked or posted.
TEST_F(PalletPoolReport, RefusedAndRepeatedReportsLeaveTheWaybillAlone) {
  const std::int32_t fp = SentWaybill(811);
  pool_.Script(THttpTestServer::Reply("401 Unauthorized", ""));
  auto texts = Report(fp);
  EXPECT_TRUE(Holds(texts, "Feilmeling 401 fra " + endpoint_)) << ::testing::PrintToString(texts);
  EXPECT_EQ(StoredWaybill(fp).PallePoolDato, 0);
  EXPECT_EQ(StoredWaybill(fp).BuyerGln, 7080000123459);
  EXPECT_EQ(saved_, 0);
  EXPECT_FALSE(LockedElsewhere(fp));

  pool_.Script(THttpTestServer::Reply("200 OK", ""));
  Report(fp);
  ASSERT_GT(StoredWaybill(fp).PallePoolDato, 0);
  const std::size_t posts = pool_.Requests().size();
  texts = Report(fp);
  EXPECT_TRUE(Holds(texts, "Pallemelding allerede sendt " + DateText(true, true, TodayDayNumber())))
      << ::testing::PrintToString(texts);
  EXPECT_EQ(pool_.Requests().size(), posts);

  const std::int32_t unsent = SentWaybill(812);
  Change(unsent, [](TFraktBrevRecord& w) { w.Sendt = 0; });
  texts = Report(unsent);
  ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
  EXPECT_NE(texts[0].find("Fraktbrevet er ikke låst"), std::string::npos);
  EXPECT_EQ(pool_.Requests().size(), posts);
  EXPECT_FALSE(LockedElsewhere(unsent));
}

// The pool's credentials go only over https, or plain http to this
// machine: another address is refused before anything is posted.
TEST_F(PalletPoolReport, TheEndpointMustBeHttpsExceptToThisMachine) {
  struct TCase {
    const char* url;
    bool allowed;
  } cases[] = {{"https://pool.example/capture", true}, {"http://127.0.0.1:8080/capture", true},
               {"http://pool.example/capture", false}, {"ftp://pool.example/capture", false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(PalletPoolEndpointAllowed(c.url), c.allowed) << c.url;
  ASSERT_TRUE(dBLink->WriteServerConfig(PalletPoolSettingsFile, "Endpoint=http://pool.example/capture\r\n"));
  const std::int32_t fp = SentWaybill(821);
  const auto texts = Report(fp);
  EXPECT_TRUE(Holds(texts, "Adressen til NLP sin tjeneste mangler eller er ikke https"))
      << ::testing::PrintToString(texts);
  EXPECT_TRUE(pool_.Requests().empty());
}

// A packing house's own account: its user and password from its login.
TEST_F(PalletPoolReport, APackingHouseReportsWithItsOwnAccount) {
  const std::int32_t fp = SentWaybill(831);
  LoginProfile.SubPacker = true;
  LoginProfile.OwnGLN = 7080000555551;
  LoginProfile.PalletPoolAccount = "PK-1";
  LoginProfile.EpcisUser = "pakkeri";
  LoginProfile.EpcisPassword = "Pk-Pw-5";
  pool_.Script(THttpTestServer::Reply("200 OK", ""));
  Report(fp);
  ASSERT_EQ(pool_.Requests().size(), 1u);
  EXPECT_EQ(pool_.Requests()[0].Authorization,
            "Basic " + QByteArray("pakkeri:Pk-Pw-5").toBase64().toStdString());
  EXPECT_GT(StoredWaybill(fp).PallePoolDato, 0);
}
