// The EDI message import end to end against a real stand-in: EDIFACT and
// Dedip2 files fetched through the EDI file exchange from a loopback FTP
// server, ZADO messages through the web service's loopback peer; the
// sellers, the customers made or renamed, the lines with their items and
// texts, and what ZADO change and delete messages do to lines, orders and
// waybill lines.

#include <gtest/gtest.h>

#include <QString>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/ServerFunctions.h"
#include "records/shell/ServerFunctions.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "orders/MyEDI.h"
#include "orders/edi/EdiExchange.h"
#include "orders/edi/EdiExchangeProfile.h"
#include "orders/edi/EdiImport.h"
#include "orders/edi/WebService.h"
#include "orders/edi/WebServiceCredentials.h"
#include "orders/edi/tests/EdiWorkbenchBench.h"
#include "products/MyVare.h"
#include "records/codes/FKRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/products/VareRecord.h"
#include "records/shell/SystemConfigRecord.h"
#include "records/shell/TableCatalog.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/FtpTestServer.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/SoapTestPeer.h"
#include "orders/edi/tests/ZadoTestPeer.h"

namespace fs = std::filesystem;
using testsupport::TRecordingBench;

namespace {

constexpr std::int64_t kCompany = 7090009876543LL;
constexpr std::int64_t kBuyer = 7080001234567LL;
constexpr std::int64_t kShipVia = 7080001234574LL;
constexpr std::int64_t kShipTo = 7080001234581LL;

std::string ReadAll(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& Path, const std::string& Text) {
  fs::create_directories(fs::path(Path).parent_path());
  std::ofstream(Path, std::ios::binary) << Text;
}

std::string Data(const std::string& Name) { return ReadAll(std::string(EDI_TEST_DATA) + "/" + Name); }

// An EDIFACT order of two lines with a document code, order number and
// supplier of the test's choosing.
std::string Edifact(const std::string& DocCode, const std::string& OrderNo, std::int64_t Supplier) {
  const std::string s = std::to_string(Supplier), b = std::to_string(kBuyer);
  return "UNA:+.? '\nUNB+UNOC:3+" + b + ":14+" + s + ":14+240115:0930+INT0001'\n"
         "UNH+1+ORDERS:D:96A:UN:EAN008'\nBGM+" + DocCode + "+" + OrderNo + "+9'\n"
         "DTM+137:20240115:102'\nDTM+2:202401200630:203'\nNAD+BY+" + b + "::9'\n"
         "NAD+DP+" + std::to_string(kShipVia) + "::9'\nNAD+SU+" + s + "::9'\n"
         "LIN+1++7311111111117:EN'\nPIA+1+4711:SA'\nIMD+C++CU'\nIMD+F++:::Epler Aroma 4 kg'\n"
         "QTY+21:48'\nLIN+2++7322222222224:EN'\nPIA+1+4712:SA'\nIMD+C++TU'\n"
         "IMD+F++:::Pærer Celina'\nQTY+21:49'\nUNS+S'\nCNT+2:2'\nUNT+19+1'\nUNZ+1+INT0001'\n";
}

struct TZadoLine {
  int Id;
  std::string Product;
  int Quantity;
  std::string Unit = "TU";
};

// A ZADO order (Type ADD, CHANGE_BY_REFRESH or DELETE) of the buyer, with
// ship-to and ship-via parties.
std::string Zado(const std::string& Type, const std::string& Ref, int UnikId,
                 const std::vector<TZadoLine>& Lines, const std::string& SellerGln = std::to_string(kCompany),
                 const std::string& BuyerName = "ZADO Grossist AS") {
  std::string x = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Order>\n<UnikID>" +
                  std::to_string(UnikId) + "</UnikID>\n<OrderType>" + Type +
                  "</OrderType>\n<OrderRef>" + Ref +
                  "</OrderRef>\n<Registered>14.01.2024 08:15:30</Registered>\n"
                  "<LoadingDate>20.01.2024 05:00</LoadingDate>\n<LoadID>LAST-42</LoadID>\n"
                  "<BuyerGLN>" + std::to_string(kBuyer) + "</BuyerGLN>\n<SellerGLN>" + SellerGln +
                  "</SellerGLN>\n<SellerID>LEV-55</SellerID>\n<ShipToGLN>" + std::to_string(kShipTo) +
                  "</ShipToGLN>\n<ShipViaGLN>" + std::to_string(kShipVia) + "</ShipViaGLN>\n"
                  "<BuyerName>" + BuyerName + "</BuyerName>\n<BuyerAdress>Lagerveien 1</BuyerAdress>\n"
                  "<BuyerPostCode>0580</BuyerPostCode>\n<BuyerCity>Oslo</BuyerCity>\n"
                  "<ShipToName>Butikk Sentrum</ShipToName>\n<ShipToAdress>Storgata 2</ShipToAdress>\n"
                  "<ShipToPostCode>5003</ShipToPostCode>\n<ShipToCity>Bergen</ShipToCity>\n"
                  "<ShipViaName>Terminal Vest</ShipViaName>\n<ShipViaAdress>Kaien 3</ShipViaAdress>\n"
                  "<ShipViaPostCode>5004</ShipViaPostCode>\n<ShipViaCity>Bergen</ShipViaCity>\n";
  for (const auto& l : Lines)
    x += "<Line>\n<LineID>" + std::to_string(l.Id) + "</LineID>\n<ProductNr>" + l.Product +
         "</ProductNr>\n<ProductName>Vare " + std::to_string(l.Id) + "</ProductName>\n<Quantity>" +
         std::to_string(l.Quantity) + "</Quantity>\n<UnitCode>" + l.Unit + "</UnitCode>\n</Line>\n";
  return x + "</Order>\n";
}

class EdiImport : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBVare, items_);
    UseTable(dBBestilling, orders_);
    UseTable(dBEDI, edi_);
    UseTable(dBEDIItem, ediItem_);
    TableList.Add(&users_);
    TableList.Add(&waybills_);
    TableList.Add(&waybillLines_);
    TableList.Add(&palletLines_);
  }
  void AfterBind() override {
    savedProfile_ = LoginProfile;
    // The company: its GLN names it as the seller.
    TSystemConfigRecord c{};
    std::int32_t i1 = 0, i2 = 0;
    std::string text;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, &c,
                                       static_cast<std::int32_t>(sizeof c)));
    c.GLN = kCompany;
    c.GLNText.set(std::to_string(kCompany));
    c.Name.set("Brimvalden Fruktlager");
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, &c,
                                       static_cast<std::int32_t>(sizeof c)));
    AddSalesOrg("COOP", "");
    AddSalesOrg("ZADO", "LEV-55");
    gtinItem_ = AddItem("Epler Aroma", "4711", "7311111111117");
    AddItem("Pærer A", "4712", "");
    AddItem("Pærer B", "4712", "");
    numberItem_ = AddItem("Plommer", "12345678901", "");
    bench_.reportPdf = LocalPath("TMP/import-report.pdf");
  }
  void BeforeClose() override {
    LoginProfile = savedProfile_;
    SetWebServiceSettings(TWebServiceSettings{});
    WebServiceUser.clear();
    WebServicePassword.clear();
  }

  void AddSalesOrg(const std::string& Code, const std::string& PackingHouseNo) {
    auto r = std::make_unique<TFKRecord>();
    codes_.InitRecord(r.get());
    r->Category.set("SS");
    r->Code.set(Code);
    r->Str223.set(PackingHouseNo);
    ASSERT_TRUE(codes_.WriteRecord(r.get()));
  }
  std::int32_t AddItem(const std::string& Name, const std::string& Number, const std::string& Gtin) {
    auto v = std::make_unique<TVareRecord>();
    items_.InitRecord(v.get());
    v->Navn.set(Name);
    v->VareNr.set(Number);
    v->Gtin.set(Gtin);
    v->Enhet.set("KRT");
    EXPECT_TRUE(items_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }
  std::int32_t AddPackingHouse(const std::string& Name, std::int64_t Gln, const std::string& Id) {
    auto u = std::make_unique<TUserRecord>();
    users_.InitRecord(u.get());
    u->Name.set(Name);
    u->Code.set("ph" + std::to_string(Gln % 1000));
    u->Level = 3;
    u->IsSubPacker = 1;
    u->GLN = Gln;
    u->PackingHouseId.set(Id);
    EXPECT_TRUE(users_.WriteRecord(u.get()));
    return u->Header.RecNo;
  }

  template <class TRec>
  std::vector<TRec> All(TdbView& Table) {
    std::vector<TRec> out;
    std::int32_t pos = 0;
    auto r = std::make_unique<TRec>();
    while (Table.ReadNext(pos, 0, 1, r.get()))
      if (r->Header.Flags & 1) out.push_back(*r);
    return out;
  }
  std::vector<TEDIItemRecord> Lines() { return All<TEDIItemRecord>(ediItem_); }
  std::vector<TEDIRecord> Messages() { return All<TEDIRecord>(edi_); }
  TEDIItemRecord LineOf(const std::string& OrderNo, int LineId) {
    for (const auto& l : Lines())
      if (l.OrderNo.get() == OrderNo && l.LineId == LineId && !l.Deleted) return l;
    for (const auto& l : Lines())
      if (l.OrderNo.get() == OrderNo && l.LineId == LineId) return l;
    ADD_FAILURE() << "no line " << OrderNo << "/" << LineId;
    return TEDIItemRecord{};
  }
  TMedlemRecord MemberWithGln(std::int64_t Gln) {
    auto m = std::make_unique<TMedlemRecord>();
    EXPECT_TRUE(members_.GetMedlemByGLN(Gln, m.get())) << Gln;
    return *m;
  }

  bool Import(const std::string& Text, int Profile = 0) {
    return ImportEDIMessage(bench_, QString::fromStdString(Text), Profile);
  }

  // An order and a waybill line made from the EDI line, as the workbench
  // makes them; the waybill marked sent when Sent.
  void MakeOrder(const TEDIItemRecord& Line, bool Sent) {
    auto w = std::make_unique<TFraktBrevRecord>();
    waybills_.InitRecord(w.get());
    w->Sendt = Sent ? 1 : 0;
    w->AsnDato = 45000;
    ASSERT_TRUE(waybills_.WriteRecord(w.get()));
    auto o = std::make_unique<TBestillingRecord>();
    orders_.InitRecord(o.get());
    o->Antall = Line.QuantityOrdered;
    o->VareTekst.set(Line.ItemNameOrdered.get());
    o->OrdreNr.set(Line.OrderNo.get());
    o->Anmerkning.set("Kundens merknad");
    o->FraktBrevFp = w->Header.RecNo;
    o->EdiFp = Line.EdiFp;
    o->EdiLinjeFp = Line.Header.RecNo;
    ASSERT_TRUE(orders_.WriteRecord(o.get()));
    auto wl = std::make_unique<TFraktbrevItemRecord>();
    waybillLines_.InitRecord(wl.get());
    wl->FraktBrevFp = w->Header.RecNo;
    wl->BestillingFp = o->Header.RecNo;
    wl->Antall = Line.QuantityOrdered;
    ASSERT_TRUE(waybillLines_.WriteRecord(wl.get()));
    ASSERT_TRUE(orders_.ReadAndLock(o->Header.RecNo, o.get()));
    o->FraktBrevLinjeFp = wl->Header.RecNo;
    ASSERT_TRUE(orders_.WriteRecord(o.get()));
    auto l = std::make_unique<TEDIItemRecord>();
    ASSERT_TRUE(ediItem_.ReadAndLock(Line.Header.RecNo, l.get()));
    l->BestillingFp = o->Header.RecNo;
    l->FraktBrevFp = w->Header.RecNo;
    l->Ready = 1;
    l->Confirmed = 45000;
    l->LockedAt = 45000;
    ASSERT_TRUE(ediItem_.WriteRecord(l.get()));
    orderOf_[Line.LineId] = o->Header.RecNo;
    waybillLineOf_[Line.LineId] = wl->Header.RecNo;
    waybillOf_[Line.LineId] = w->Header.RecNo;
  }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBVare items_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBEDI edi_{nullptr};
  TdBEDIItem ediItem_{nullptr};
  TdbView users_{nullptr, "USER", static_cast<std::int32_t>(UserRecordSize)};
  TdbView waybills_{nullptr, "FraktBrev", CatalogRecordSize("FraktBrev")};
  TdbView waybillLines_{nullptr, "FraktbrevItem", CatalogRecordSize("FraktbrevItem")};
  TdbView palletLines_{nullptr, "PalleItem", CatalogRecordSize("PalleItem")};
  TRecordingBench bench_;
  TLoginProfile savedProfile_;
  std::int32_t gtinItem_ = 0, numberItem_ = 0;
  std::map<int, std::int32_t> orderOf_, waybillLineOf_, waybillOf_;
};

// A new office fetches a COOP partner's EDIFACT order and a Dedip2 XML
// order through the file exchange: both are stored with their lines, the
// unknown buyer and delivery parties become customers, the files leave the
// partner's server, an archive copy is kept on the server and the report
// lists the customers made.
TEST_F(EdiImport, EdifactAndDedip2FilesComeThroughTheFileExchange) {
  testsupport::TFtpTestServer ftp("edi", "Ftp-Pw-1");
  ASSERT_TRUE(ftp.Ready());
  WriteFile(LocalPath("CONFIG/EdiExchange.cfg"),
            "ConnectTimeout=5\r\nSendTimeout=10\r\nReceiveTimeout=10\r\nCaFile=" +
                ftp.CertificateFile() + "\r\n");
  WriteFile(ftp.Root() + "/in/a_order.edi", Data("edifact_order.edi"));
  WriteFile(ftp.Root() + "/in/b_order.xml", Data("dedip2_order.xml"));
  TEdiProfiles profiles;
  profiles[1].Name = "COOP";
  profiles[1].Server = "127.0.0.1:" + std::to_string(ftp.Port());
  profiles[1].UserName = "edi";
  profiles[1].Password = "Ftp-Pw-1";
  profiles[1].Passive = true;
  profiles[1].DirDownload = "in";
  profiles[1].FileMask = "*.*";
  ASSERT_TRUE(dBLink->WriteServerConfig(EdiOrderSettingsFile, EdiProfilesToText(profiles, "")));

  auto* form = new TBestillingEDIMainForm(nullptr);
  form->show();
  form->Radio[1]->click();
  form->OnFileDownloaded = [&](TBestillingEDIMainForm* Sender, const std::string& File, bool& Handled) {
    const std::string text = ReceivedTextAsUtf8(ReadAll(File));
    Handled = ImportEDIMessage(bench_, QString::fromStdString(text), Sender->CurrentProfile());
  };
  testsupport::MessageAnswerer answers(mrOk);
  form->BtnStart->click();
  EXPECT_EQ(form->RunState(), TBestillingEDIMainForm::Done) << form->LastError();
  EXPECT_FALSE(fs::exists(ftp.Root() + "/in/a_order.edi"));
  EXPECT_FALSE(fs::exists(ftp.Root() + "/in/b_order.xml"));
  delete form;

  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 2u) << bench_.AllNotes();
  const TEDIRecord& e = messages[0];
  EXPECT_EQ(e.Format, EDIFormat::Edifact);
  EXPECT_EQ(e.ProfileNo, 2);
  EXPECT_EQ(e.OrderNo.get(), "PO-2024-118");
  EXPECT_EQ(e.Kind, EDIKind::Order);
  EXPECT_EQ(e.OrderKindText.get(), "ORDER");
  EXPECT_EQ(e.SellerName.get(), "Brimvalden Fruktlager");
  EXPECT_EQ(e.GlnBuyer, kBuyer);
  EXPECT_EQ(e.MessageNo.get(), "1,");
  EXPECT_EQ(TdBEDI::GetMessageText(e), Data("edifact_order.edi"));
  EXPECT_EQ(messages[1].Format, EDIFormat::Dedip2Xml);
  EXPECT_EQ(messages[1].OrderNo.get(), "PO-4711");

  // The lines, with their items and texts.
  const TEDIItemRecord l1 = LineOf("PO-2024-118", 1), l2 = LineOf("PO-2024-118", 2),
                       l3 = LineOf("PO-2024-118", 3);
  EXPECT_EQ(l1.EdiFp, e.Header.RecNo);
  EXPECT_EQ(l1.ItemFpDeliver, gtinItem_);
  EXPECT_EQ(l1.ResultText.get(), "ITEM FOUND");
  EXPECT_EQ(l1.StatusText.get(), "ORDER");
  EXPECT_EQ(l1.QuantityOrdered, 48);
  EXPECT_EQ(l1.QuantityDeliver, 48);
  EXPECT_EQ(l1.ItemNameDeliver.get(), "Epler Aroma");
  EXPECT_EQ(l1.UnitOrdered.get(), "FPAK");
  EXPECT_EQ(l1.UnitDeliver.get(), "KRT");
  // Two items share the item number 4712: no item.
  EXPECT_EQ(l2.ItemFpDeliver, 0);
  EXPECT_EQ(l2.ResultText.get(), "NOT FOUND");
  EXPECT_EQ(l3.ResultText.get(), "NOT FOUND");
  EXPECT_EQ(bench_.inserted.size(), 5u);

  // The customers made: "KUNDE", the note says so; the Dedip2 order of the
  // same buyer found it again.
  const TMedlemRecord buyer = MemberWithGln(kBuyer);
  EXPECT_EQ(buyer.MedlemType.get(), "KUNDE");
  EXPECT_EQ(buyer.Anmerk.get().rfind("Autocreated by EDI import ", 0), 0u) << buyer.Anmerk.get();
  EXPECT_GT(MemberWithGln(kShipVia).Header.RecNo, 0);
  // The report lists them.
  const std::string report = pdftest::PdfText(bench_.reportPdf);
  EXPECT_NE(report.find("New customer created"), std::string::npos) << report;
  EXPECT_NE(report.find(std::to_string(kBuyer)), std::string::npos) << report;
  // The archive copy below "EDI\<year>" in the server's data folder.
  int year = 0, month = 0, day = 0;
  DecodeDateValue(NowDateTime(), year, month, day);
  bool archived = false;
  for (const auto& f : fs::directory_iterator(server_.DataFolder() + "/EDI/" + std::to_string(year)))
    if (f.path().filename().string().find("PO-2024-118 Dedip2 Std Order.TXT") != std::string::npos)
      archived = ReadAll(f.path().string()) == Data("edifact_order.edi");
  EXPECT_TRUE(archived);
}

// The seller: the company by its GLN, a packing house by its GLN, by the
// ship-from party, or (ZADO without seller GLN) by the seller identifier of
// the code table's "ZADO" entry or of a packing house.
TEST_F(EdiImport, TheSellerIsTheCompanyOrAPackingHouse) {
  AddPackingHouse("Pakkeri Nord", 7080000000101LL, "PN-1");
  AddPackingHouse("Pakkeri Sør", 7080000000202LL, "PS-2");
  struct Case {
    std::string Text;
    std::string Seller;
    std::int64_t Gln;
  } cases[] = {
      {Edifact("220", "S-1", kCompany), "Brimvalden Fruktlager", kCompany},
      {Edifact("220", "S-2", 7080000000101LL), "Pakkeri Nord", 7080000000101LL},
      {Zado("ADD", "S-3", 1, {{1, "7311111111117", 5}}, ""), "Brimvalden Fruktlager", kCompany},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Seller);
    ASSERT_TRUE(Import(c.Text)) << bench_.AllNotes();
    const auto m = Messages().back();
    EXPECT_EQ(m.SellerName.get(), c.Seller);
    EXPECT_EQ(m.GlnSupplier, c.Gln);
  }
  // A seller identifier of a packing house.
  std::string zado = Zado("ADD", "S-4", 2, {{1, "7311111111117", 5}}, "");
  zado.replace(zado.find("LEV-55"), 6, "PS-2");
  ASSERT_TRUE(Import(zado));
  EXPECT_EQ(Messages().back().SellerName.get(), "Pakkeri Sør");
  EXPECT_EQ(Messages().back().GlnSupplier, 7080000000202LL);
  EXPECT_EQ(LineOf("S-4", 1).GlnSupplier, 7080000000202LL);
}

// An unknown seller is asked about: "No" keeps the message (not handled),
// "Yes" drops it (handled); nothing is stored either way.
TEST_F(EdiImport, AnUnknownSellerAsksBeforeDroppingTheMessage) {
  for (const std::int32_t answer : {mrNo, mrYes}) {
    std::string asked;
    testsupport::AnswerMessage(answer, &asked);
    EXPECT_EQ(Import(Edifact("220", "U-1", 7099999999999LL)), answer == mrYes);
    EXPECT_NE(asked.find("Seller not found"), std::string::npos) << asked;
    EXPECT_NE(asked.find("GLN = 7099999999999"), std::string::npos) << asked;
    EXPECT_NE(asked.find("Delete the file"), std::string::npos) << asked;
  }
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(Lines().empty());
}

// Rush orders get lines like ordinary orders; a message of another
// document code is stored alone, and the notes say so.
TEST_F(EdiImport, RushOrdersGetLinesOtherDocumentCodesNone) {
  ASSERT_TRUE(Import(Edifact("224", "R-1", kCompany)));
  EXPECT_EQ(Messages().back().Kind, EDIKind::Order);
  EXPECT_EQ(Messages().back().OrderKindText.get(), "RUSH ORDRER");
  EXPECT_EQ(LineOf("R-1", 1).QuantityOrdered, 48);
  EXPECT_EQ(LineOf("R-1", 2).QuantityOrdered, 49);

  ASSERT_TRUE(Import(Edifact("221", "R-2", kCompany)));
  EXPECT_EQ(Messages().back().OrderNo.get(), "R-2");
  EXPECT_EQ(Messages().back().Kind, 0);
  for (const auto& l : Lines()) EXPECT_NE(l.OrderNo.get(), "R-2");
  EXPECT_TRUE(bench_.Noted("stored without lines")) << bench_.AllNotes();
}

// Messages that are not imported: an unknown format (nothing shown), a text
// too large for the record, an order number holding "|" or a control
// character (both said). Nothing is stored.
TEST_F(EdiImport, MessagesThatAreNotImported) {
  std::string big;
  for (int i = 0; big.size() < 200000; ++i) big += std::to_string(i * 7919 % 100003) + "x";
  const struct {
    std::string Text;
    const char* Shown;
  } cases[] = {
      {"Hello, this is no order", nullptr},
      {Edifact("220", "B-1", kCompany) + big, "to big for buffer"},
      {Edifact("220", "A|B", kCompany), "\"|\" or a control character"},
      {Zado("ADD", "Z\x01" "1", 5, {{1, "7311111111117", 5}}), "\"|\" or a control character"},
  };
  for (const auto& c : cases) {
    testsupport::MessageAnswerer answers(mrOk);
    EXPECT_FALSE(Import(c.Text));
    if (c.Shown) {
      ASSERT_FALSE(answers.texts.empty() && ui_.Messages.empty()) << c.Shown;
      std::string shown;
      for (const auto& t : answers.texts) shown += t;
      for (const auto& m : ui_.Messages) shown += m.text;
      EXPECT_NE(shown.find(c.Shown), std::string::npos) << shown;
    }
  }
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(Lines().empty());
}

TEST(EdiArchive, TheArchiveNameKeepsLettersDigitsDashAndUnderscore) {
  const double moment = EncodeDateValue(2026, 3, 4) + (5 * 3600 + 6 * 60 + 7 + 0.089) / 86400;
  EXPECT_EQ(EdiArchiveFileName(moment, "PO/12:..\\x_y-Z æ", "ZADO XML Order.XML"),
            "2026_03_04-05-06-07-089 PO12x_y-Z ZADO XML Order.XML");
  EXPECT_TRUE(EdiKeyTextRefused("A|B"));
  EXPECT_TRUE(EdiKeyTextRefused("A\tB"));
  EXPECT_FALSE(EdiKeyTextRefused("PO-2024 118/æ"));
  EXPECT_EQ(ZadoReceivedStatus(EDIKind::Plan), "1");
  EXPECT_EQ(ZadoReceivedStatus(EDIKind::PlanDeletion), "1");
  EXPECT_EQ(ZadoReceivedStatus(EDIKind::Order), "2");
  EXPECT_EQ(ZadoReceivedStatus(EDIKind::Deletion), "2");
}

// A sub-packer's import hands its lines to its own packing house.
TEST_F(EdiImport, ASubPackersLinesAreHandledByItsPackingHouse) {
  LoginProfile.SubPacker = true;
  LoginProfile.OwnGLN = 7080000000303LL;
  ASSERT_TRUE(Import(Edifact("220", "P-1", kCompany)));
  LoginProfile.SubPacker = false;
  const TEDIItemRecord l = LineOf("P-1", 1);
  EXPECT_EQ(l.GlnPackingHouse, 7080000000303LL);
  EXPECT_EQ(l.PackingHouseName.get(), CurrentUser.Name.get());
  ASSERT_TRUE(Import(Edifact("220", "P-2", kCompany)));
  EXPECT_EQ(LineOf("P-2", 1).GlnPackingHouse, 0);
}

// With the test panel open no archive copy is kept.
TEST_F(EdiImport, WithTheTestPanelOpenNoArchiveCopyIsKept) {
  bench_.panelOpen = true;
  ASSERT_TRUE(Import(Edifact("220", "T-1", kCompany)));
  EXPECT_FALSE(fs::exists(server_.DataFolder() + "/EDI"));
  EXPECT_EQ(LineOf("T-1", 1).QuantityOrdered, 48);
}

// A message that does not read whole (cut short, or a quantity that is no
// whole number of 0 or more) stores nothing: no message, no line, no
// customer. The notes and a message say why and where its copy lies, in
// the folder of refused messages, from where it can be imported again.
TEST_F(EdiImport, AMessageThatDoesNotReadWholeStoresNothing) {
  const std::string edifact = Edifact("220", "T-1", kCompany);
  const std::string dedip2 = Data("dedip2_order.xml");
  const std::string zado =
      Zado("ADD", "T-3", 9301, {{1, "7311111111117", 5}, {2, "7311111111117", 7}});
  std::string garbage = Edifact("220", "T-4", kCompany);
  garbage.replace(garbage.find("QTY+21:49"), 9, "QTY+21:-5");
  const struct {
    std::string Text;
    const char* Why;
  } cases[] = {
      {edifact.substr(0, edifact.find("LIN+2")), "The message lacks its closing segment UNT"},
      {dedip2.substr(0, dedip2.find("</OrderDetails>")), "The message ends before </Dedip2>"},
      {zado.substr(0, zado.find("<Line>", zado.find("<Line>") + 1)),
       "The message ends before </Order>"},
      {garbage, "The quantity of line 2 (-5) is no whole number of 0 or more"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    fs::remove_all(LocalPath("EDI/FEIL"));
    testsupport::MessageAnswerer answers(mrOk);
    EXPECT_FALSE(Import(c.Text));
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find("The message did not read whole and was not stored"),
              std::string::npos)
        << answers.texts[0];
    EXPECT_NE(answers.texts[0].find(c.Why), std::string::npos) << answers.texts[0];
    EXPECT_NE(answers.texts[0].find(LocalPath("EDI/FEIL")), std::string::npos) << answers.texts[0];
    EXPECT_TRUE(bench_.Noted(c.Why)) << bench_.AllNotes();
    std::vector<std::string> kept;
    for (const auto& f : fs::directory_iterator(LocalPath("EDI/FEIL"))) kept.push_back(ReadAll(f.path().string()));
    EXPECT_EQ(kept, std::vector<std::string>{c.Text});
  }
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(Lines().empty());
  auto m = std::make_unique<TMedlemRecord>();
  EXPECT_FALSE(members_.GetMedlemByGLN(kBuyer, m.get()) && m->Header.RecNo > 0);

  // From the buyers' web service: kept there (not registered as received)
  // when the office answers No to dropping it.
  testsupport::TSoapTestPeer peer;
  testsupport::UseZadoPeer(peer);
  peer.Script("HentFiler", cases[2].Text);
  testsupport::MessageAnswerer no(mrNo);
  FetchZadoOrders(bench_);
  EXPECT_TRUE(peer.Calls("RegistrerMottattFil").empty());
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(bench_.Noted("The message ends before </Order>")) << bench_.AllNotes();
}

// A customer made by the import gets a member number of its own, above the
// register's highest, so the orders made from its lines have a customer;
// the message carries the buyer's number; a later message finds the same
// customers and gives out no new number.
TEST_F(EdiImport, CustomersMadeByTheImportGetNumbersOfTheirOwn) {
  auto m = std::make_unique<TMedlemRecord>();
  members_.InitRecord(m.get());
  m->MedlemsNr = 507;
  m->EtterNavn.set("Berg");
  ASSERT_TRUE(members_.WriteRecord(m.get()));
  ASSERT_TRUE(Import(Edifact("220", "C-1", kCompany)));
  EXPECT_EQ(MemberWithGln(kBuyer).MedlemsNr, 508);
  EXPECT_EQ(MemberWithGln(kShipVia).MedlemsNr, 509);
  EXPECT_EQ(Messages().back().BuyerMemberNo, 508);
  ASSERT_TRUE(Import(Edifact("220", "C-2", kCompany)));
  EXPECT_EQ(MemberWithGln(kBuyer).MedlemsNr, 508);
  EXPECT_EQ(MemberWithGln(kShipVia).MedlemsNr, 509);
  EXPECT_EQ(Messages().back().BuyerMemberNo, 508);
}

// A second ZADO message of the buyer under a new name renames the customer;
// the note keeps the former name and address.
TEST_F(EdiImport, ANewBuyerNameRenamesTheCustomerAndTheNoteKeepsTheFormer) {
  ASSERT_TRUE(Import(Zado("ADD", "N-1", 11, {{1, "7311111111117", 5}})));
  TMedlemRecord before = MemberWithGln(kBuyer);
  EXPECT_EQ(before.EtterNavn.get(), "ZADO Grossist AS");
  EXPECT_EQ(before.Adresse.get(), "Lagerveien 1\r\n0580 Oslo");
  // The ship-to party (consignee) is a customer too, of the buyer's sales
  // organisation.
  EXPECT_EQ(MemberWithGln(kShipTo).EtterNavn.get(), "Butikk Sentrum");
  ASSERT_TRUE(Import(Zado("ADD", "N-2", 12, {{1, "7311111111117", 5}}, std::to_string(kCompany),
                          "ZADO Engros AS")));
  const TMedlemRecord after = MemberWithGln(kBuyer);
  EXPECT_EQ(after.Header.RecNo, before.Header.RecNo);
  EXPECT_EQ(after.EtterNavn.get(), "ZADO Engros AS");
  EXPECT_EQ(after.Anmerk.get().rfind("Updated by EDI import ", 0), 0u) << after.Anmerk.get();
  EXPECT_NE(after.Anmerk.get().find("ZADO Grossist AS"), std::string::npos) << after.Anmerk.get();
  EXPECT_NE(after.Anmerk.get().find("Lagerveien 1"), std::string::npos) << after.Anmerk.get();
  EXPECT_NE(after.Anmerk.get().find("Autocreated by EDI import "), std::string::npos);
  EXPECT_NE(pdftest::PdfText(bench_.reportPdf).find("Customer changed"), std::string::npos);
}

// ZADO: a change from 10 to 8 adjusts the line, its order and its waybill
// line; a line the change leaves out loses its order and waybill line and
// is marked deleted; a new line is added.
TEST_F(EdiImport, AZadoChangeAdjustsAndDeletesLinesOrdersAndWaybillLines) {
  ASSERT_TRUE(Import(Zado("ADD", "Z-1", 21, {{10, "7311111111117", 10}, {20, "12345678901", 12}})));
  const TEDIItemRecord first = LineOf("Z-1", 10);
  EXPECT_EQ(first.ItemFpDeliver, gtinItem_);
  EXPECT_EQ(first.Format, EDIFormat::ZadoXml);
  EXPECT_EQ(first.LoadIdZado.get(), "LAST-42");
  // An item number that one item has finds it.
  EXPECT_EQ(LineOf("Z-1", 20).ItemFpDeliver, numberItem_);
  EXPECT_EQ(LineOf("Z-1", 20).ResultText.get(), "ITEM FOUND");
  MakeOrder(LineOf("Z-1", 10), false);
  MakeOrder(LineOf("Z-1", 20), false);
  // The workbench lists them.
  bench_.lines = {LineOf("Z-1", 10).Header.RecNo, LineOf("Z-1", 20).Header.RecNo};

  ASSERT_TRUE(Import(Zado("CHANGE_BY_REFRESH", "Z-1", 22, {{10, "7311111111117", 8}, {30, "7311111111117", 4}})))
      << bench_.AllNotes();
  const TEDIItemRecord changed = LineOf("Z-1", 10);
  EXPECT_EQ(changed.Header.RecNo, first.Header.RecNo);
  EXPECT_EQ(changed.QuantityOrdered, 8);
  EXPECT_EQ(changed.QuantityDeliver, 8);
  EXPECT_EQ(changed.ResultText.get(), ", 10 -> 8");
  EXPECT_EQ(changed.StatusText.get(), "CHANGED");
  EXPECT_EQ(changed.MessageRef, 22u);
  EXPECT_EQ(changed.ChangedByBuyer, 1);
  EXPECT_EQ(changed.Ready, 0);
  EXPECT_EQ(changed.Confirmed, 0);
  EXPECT_EQ(changed.LockedAt, 0);
  const auto order = Stored<TBestillingRecord>(orders_, orderOf_[10]);
  EXPECT_EQ(order.Antall, 8);
  EXPECT_EQ(order.Anmerkning.get(), "EDI 10 -> 8\r\nKundens merknad");
  EXPECT_EQ(Stored<TFraktbrevItemRecord>(waybillLines_, waybillLineOf_[10]).Antall, 8);
  // The waybill is to send its despatch advice again.
  EXPECT_EQ(Stored<TFraktBrevRecord>(waybills_, waybillOf_[10]).AsnDato, 0);
  EXPECT_TRUE(bench_.Noted("Bestilling (" + std::to_string(orderOf_[10]) + ") 10 -> 8"))
      << bench_.AllNotes();

  // Line 20 left out: order and waybill line deleted, the line marked.
  const TEDIItemRecord dropped = LineOf("Z-1", 20);
  EXPECT_EQ(dropped.Deleted, 1);
  EXPECT_EQ(dropped.DeletedByBuyer, 1);
  EXPECT_EQ(dropped.StatusText.get(), "DELETED");
  EXPECT_EQ(dropped.ResultText.get(), "Order deleted becaus");
  EXPECT_EQ(dropped.BestillingFp, 0);
  EXPECT_EQ(dropped.FraktBrevFp, 0);
  auto gone = std::make_unique<TBestillingRecord>();
  EXPECT_FALSE(orders_.GetActiveRecord(orderOf_[20], gone.get()));
  auto goneLine = std::make_unique<TFraktbrevItemRecord>();
  EXPECT_FALSE(waybillLines_.GetActiveRecord(waybillLineOf_[20], goneLine.get()));
  EXPECT_TRUE(bench_.Noted("Delete Order: 12 Vare 20")) << bench_.AllNotes();

  // Line 30 is new.
  EXPECT_EQ(LineOf("Z-1", 30).StatusText.get(), "CHANGE-NEW");
  EXPECT_EQ(LineOf("Z-1", 30).QuantityOrdered, 4);
  // The report says what was adjusted.
  EXPECT_NE(pdftest::PdfText(bench_.reportPdf).find("Adjusted order"), std::string::npos);

  // A delete message deletes what is left.
  ASSERT_TRUE(Import(Zado("DELETE", "Z-1", 23, {})));
  EXPECT_EQ(LineOf("Z-1", 10).Deleted, 1);
  EXPECT_EQ(LineOf("Z-1", 30).Deleted, 1);
  EXPECT_FALSE(orders_.GetActiveRecord(orderOf_[10], gone.get()));
}

// A change that arrives after the waybill was sent leaves the line and its
// order as they were.
TEST_F(EdiImport, AChangeAfterTheWaybillWasSentIsIgnored) {
  ASSERT_TRUE(Import(Zado("ADD", "Z-2", 31, {{10, "7311111111117", 10}, {20, "7311111111117", 5}})));
  MakeOrder(LineOf("Z-2", 10), true);
  MakeOrder(LineOf("Z-2", 20), true);
  ASSERT_TRUE(Import(Zado("CHANGE_BY_REFRESH", "Z-2", 32, {{10, "7311111111117", 8}})));
  const TEDIItemRecord kept = LineOf("Z-2", 10);
  EXPECT_EQ(kept.QuantityOrdered, 10);
  EXPECT_EQ(kept.StatusText.get(), "ORDER");
  EXPECT_EQ(Stored<TBestillingRecord>(orders_, orderOf_[10]).Antall, 10);
  EXPECT_EQ(Stored<TFraktbrevItemRecord>(waybillLines_, waybillLineOf_[10]).Antall, 10);
  // Nor is the line the change left out deleted.
  EXPECT_EQ(LineOf("Z-2", 20).Deleted, 0);
  auto order = std::make_unique<TBestillingRecord>();
  EXPECT_TRUE(orders_.GetActiveRecord(orderOf_[20], order.get()));
  EXPECT_TRUE(bench_.Noted("Consignment sendt, message ignored")) << bench_.AllNotes();
}

// ZADO through the web service: "Hent data" fetches two messages (an order
// and a goods requirement), imports both and registers each under its own
// reference with its status; fetched again, the order is registered but
// not stored twice.
TEST_F(EdiImport, ZadoMessagesAreFetchedImportedAndRegistered) {
  testsupport::TSoapTestPeer peer;
  testsupport::UseZadoPeer(peer);
  const std::string order = Zado("ADD", "W-1", 9001, {{10, "7311111111117", 10}});
  peer.Script("HentFiler", order + "@" + Data("zado_goods_add.xml"));
  FetchZadoOrders(bench_);
  ASSERT_EQ(peer.Calls("HentFiler").size(), 1u);
  EXPECT_EQ(peer.Calls("HentFiler")[0].Param("BrukerOgPassord"), "zado-user@Zado-Pw-1");
  const auto registered = peer.Calls("RegistrerMottattFil");
  ASSERT_EQ(registered.size(), 2u) << bench_.AllNotes();
  EXPECT_EQ(registered[0].Param("Fil_Mottatt"), "zado-user@Zado-Pw-1@9001@2");
  EXPECT_EQ(registered[1].Param("Fil_Mottatt"), "zado-user@Zado-Pw-1@9101@1");
  EXPECT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[1].Kind, EDIKind::Plan);
  EXPECT_EQ(LineOf("W-1", 10).QuantityOrdered, 10);
  EXPECT_TRUE(bench_.Noted("Importing 9001 W-1")) << bench_.AllNotes();
  EXPECT_EQ(bench_.testText.toStdString().substr(0, 10), order.substr(0, 10));

  // Fetched again: registered, stored once.
  peer.Script("HentFiler", order);
  peer.Script("RegistrerMottattFil", "Feil: ukjent melding");
  testsupport::MessageAnswerer answers(mrOk);
  FetchZadoOrders(bench_);
  EXPECT_EQ(peer.Calls("RegistrerMottattFil").size(), 3u);
  EXPECT_EQ(Messages().size(), 2u);
  int lines = 0;
  for (const auto& l : Lines()) lines += l.OrderNo.get() == "W-1";
  EXPECT_EQ(lines, 1);
  // A refused registration is noted and shown; the import stays.
  EXPECT_TRUE(bench_.Noted("RegistrerMottattPO failed: Feil: ukjent melding"));
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_NE(answers.texts[0].find("EDI RegistrerMottattPO failed Feil: ukjent melding"),
            std::string::npos);
}

// The replies that are no messages, a reply "12" that is one (whose import
// fails and is dropped on "Yes"), and a call that fails: each said, and the
// action goes on or ends cleanly.
TEST_F(EdiImport, ZadoRepliesThatAreNoOrders) {
  testsupport::TSoapTestPeer peer;
  testsupport::UseZadoPeer(peer);
  const struct {
    std::string Reply;
    const char* Shown;
  } cases[] = {
      {"  ", "No answer"}, {"1", "Incorrect username / password"},
      {"2 - database nede", "GH Delivery error: 2 - database nede"}, {"3", "No orders"},
  };
  for (const auto& c : cases) {
    peer.Script("HentFiler", c.Reply);
    std::string shown;
    testsupport::AnswerMessage(mrOk, &shown);
    FetchZadoOrders(bench_);
    EXPECT_NE(shown.find(c.Shown), std::string::npos) << shown;
  }
  EXPECT_TRUE(peer.Calls("RegistrerMottattFil").empty());
  // "12" is a message, not the password error: its import fails, and "Yes"
  // drops it at the service.
  peer.Script("HentFiler", "12");
  std::string asked;
  testsupport::AnswerMessage(mrYes, &asked);
  FetchZadoOrders(bench_);
  EXPECT_NE(asked.find("Order not imported, delete"), std::string::npos) << asked;
  ASSERT_EQ(peer.Calls("RegistrerMottattFil").size(), 1u);
  EXPECT_EQ(peer.Calls("RegistrerMottattFil")[0].Param("Fil_Mottatt"), "zado-user@Zado-Pw-1@0@2");
  EXPECT_TRUE(bench_.Noted("IMPORT 0 FAILED"));
  // A fault: noted and shown, no password in either.
  peer.ScriptFault("HentFiler", "Server was unable to process request");
  std::string fault;
  testsupport::AnswerMessage(mrOk, &fault);
  FetchZadoOrders(bench_);
  EXPECT_NE(fault.find("HentFiler"), std::string::npos) << fault;
  EXPECT_EQ(fault.find("Zado-Pw-1"), std::string::npos);
  EXPECT_EQ(bench_.AllNotes().find("Zado-Pw-1"), std::string::npos);
  // The debug answers: in a developer's build the test panel's text is
  // imported and nothing is registered; in any other build the box changes
  // nothing and the service is asked.
  bench_.debug = true;
  bench_.testText = QString::fromStdString(Zado("ADD", "D-1", 777, {{1, "7311111111117", 3}}));
#ifdef BRIMVALDEN_DEVELOPER
  FetchZadoOrders(bench_);
  EXPECT_EQ(LineOf("D-1", 1).QuantityOrdered, 3);
  EXPECT_EQ(peer.Calls("RegistrerMottattFil").size(), 1u);
  EXPECT_EQ(peer.Calls("HentFiler").size(), 6u);
#else
  peer.Script("HentFiler", "3");
  std::string none;
  testsupport::AnswerMessage(mrOk, &none);
  FetchZadoOrders(bench_);
  EXPECT_NE(none.find("No orders"), std::string::npos) << none;
  EXPECT_EQ(peer.Calls("HentFiler").size(), 7u);
  for (const auto& l : Lines()) EXPECT_NE(l.OrderNo.get(), "D-1");
#endif
}

}  // namespace
