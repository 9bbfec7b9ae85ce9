// A new office's first buyer order through the EDI workbench, as a user
// clicks through it against a real stand-in: the order file left in the
// program's import file is fetched with "Hent bestilling", its lines are
// marked ready, the order response goes up to the buyer's file exchange
// with "Send bekreftelse", "Lag bestillinger" makes the orders and "Lag
// Fraktbrev" the waybill, which opens with them.

#include <gtest/gtest.h>

#include <QDate>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "orders/MyEDI.h"
#include "orders/edi/EdiExchangeProfile.h"
#include "orders/edi/EdiWorkbench.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/PalletScreens.h"
#include "pallets/waybill/FraktBrevEdit.h"
#include "products/MyVare.h"
#include "records/codes/FKRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/products/VareRecord.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/FtpTestServer.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ClickLine;
using testsupport::MessageAnswerer;
using testsupport::OpenWindows;
using testsupport::Settle;
using testsupport::WaitUntil;

// Written both into the demo order, as its buyer and delivery party, and into the member record
// the test stores. The two must agree, since the test expects the made orders to belong to that
// member.
constexpr std::int64_t kBuyerGln = 7080000222223LL;
constexpr std::int64_t kSellerGln = 7080000333330LL;

// Binary mode keeps the bytes as they were sent. A file that can't be opened gives an empty
// string, so a missing file shows up as a failed text check in the caller.
std::string ReadAll(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The folders are made first because an ofstream doesn't create them. The temporary stream is
// destroyed at the end of its statement, so the file is flushed and closed when the function
// returns.
void WriteFile(const std::string& Path, const std::string& Text) {
  fs::create_directories(fs::path(Path).parent_path());
  std::ofstream(Path, std::ios::binary) << Text;
}

// The buyer's EDIFACT order of today: 48 boxes of apples and 30 of pears,
// wanted in two days.
std::string DemoOrder() {
  // The dates follow the clock, so the order stays inside the period of days the workbench is
  // opened with, whenever the test runs.
  const QDate today = QDate::currentDate();
  const std::string day = today.toString("yyyyMMdd").toStdString();
  const std::string wanted = today.addDays(2).toString("yyyyMMdd").toStdString();
  const std::string b = std::to_string(kBuyerGln), s = std::to_string(kSellerGln);
  // The interchange header takes a six-digit date, so substr(2) drops the century: 20250314
  // becomes 250314. The wanted date gets 0630 behind it, which makes the twelve digits of date and
  // time that qualifier 203 stands for. The item numbers and GTINs must match the items the test
  // stores, and the control reference INT0042 has to be the same in UNB and UNZ.
  return "UNA:+.? '\nUNB+UNOC:3+" + b + ":14+" + s + ":14+" + day.substr(2) +
         ":0930+INT0042'\nUNH+1+ORDERS:D:96A:UN:EAN008'\nBGM+220+PO-DEMO-1+9'\n"
         "DTM+137:" + day + ":102'\nDTM+2:" + wanted + "0630:203'\nNAD+BY+" + b + "::9'\n"
         "NAD+DP+" + b + "::9'\nNAD+SU+" + s + "::9'\n"
         "LIN+1++7311111111117:EN'\nPIA+1+4711:SA'\nIMD+F++:::Epler Aroma 4 kg'\nQTY+21:48'\n"
         "LIN+2++7322222222224:EN'\nPIA+1+4712:SA'\nIMD+F++:::Pærer Celina'\nQTY+21:30'\n"
         "UNS+S'\nCNT+2:2'\nUNT+17+1'\nUNZ+1+INT0042'\n";
}

// Holds the tables of the walk and the company it runs as. The helpers write the member and the
// items straight to the tables; what the buttons do is then checked by reading the tables again
// through EdiLines and Stored.
class EdiNewUserWalk : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBMedlem, medlem_);
    UseTable(dBVare, vare_);
    UseTable(dBBestilling, orders_);
    UseTable(dBPalle, pallets_);
    UseTable(dBFraktbrevItem, lines_);
    UseTable(dBFraktBrev, waybills_);
    UseTable(dBPalleItem, palletLines_);
    UseTable(dBEDI, edi_);
    UseTable(dBEDIItem, ediLines_);
  }
  void AfterBind() override {
    RegisterPalletScreens();
    RegisterEdiWorkbenchScreens();
    // OwnPakkeri returns a reference to shared state, so the old value is copied before it is
    // overwritten. BeforeClose puts it back; without that the demo company would stay for later
    // tests in the same process.
    savedOwn_ = OwnPakkeri();
    OwnPakkeri() = {"Brimvalden Frukt", kSellerGln};
    // The company's GLN names it as the seller of the order.
    TSystemConfigRecord c{};
    std::int32_t i1 = 0, i2 = 0;
    std::string text;
    // The save below sends the whole record, so the stored one is loaded first and only the
    // company fields are changed in it. Saving the empty c would blank the other settings.
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, &c,
                                       static_cast<std::int32_t>(sizeof c)));
    // The record holds the GLN both as a number and as text, and the two are set from the same
    // constant so they can't differ.
    c.GLN = kSellerGln;
    c.GLNText.set(std::to_string(kSellerGln));
    c.Name.set("Brimvalden Frukt");
    c.OrgVat.set("NO987654321MVA");
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, &c,
                                       static_cast<std::int32_t>(sizeof c)));
    auto fk = std::make_unique<TFKRecord>();
    fk_.InitRecord(fk.get());
    fk->Category.set("SS");
    // The same code is the Name of the exchange profile set up in the test, so the two have to be
    // changed together.
    fk->Code.set("COOP");
    ASSERT_TRUE(fk_.WriteRecord(fk.get()));
  }
  void BeforeClose() override {
    // The windows close while the demo company is still in place; only then is the old one
    // restored.
    testsupport::CloseClientForms();
    OwnPakkeri() = savedOwn_;
  }

  // Stores a member and returns its record number, which other records use to point to it; No is
  // only the member number. EXPECT is used since the fatal ASSERT macros can't be used in a
  // function that returns a value.
  std::int32_t Member(std::int32_t No, const char* Name, std::int64_t Gln) {
    auto m = std::make_unique<TMedlemRecord>();
    medlem_.InitRecord(m.get());
    m->MedlemsNr = No;
    m->EtterNavn.set(Name);
    m->Gln = Gln;
    m->Adresse.set("Kaiveien 3\r\n5003 Bergen");
    EXPECT_TRUE(medlem_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  // Stores an item and returns its record number. No and Gtin must equal the PIA and LIN values of
  // the demo order if the import is to find it.
  std::int32_t Item(const char* Name, const char* No, const char* Gtin, double Price) {
    auto v = std::make_unique<TVareRecord>();
    vare_.InitRecord(v.get());
    v->Navn.set(Name);
    v->VareNr.set(No);
    v->Gtin.set(Gtin);
    v->Enhet.set("KASSE");
    v->PrisUt = Price;
    v->MvaProsent = 15;
    EXPECT_TRUE(vare_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }

  // Gives the EDI lines as they are stored at the moment of the call. The result is a copy, so it
  // has to be fetched again after each button that changes the lines.
  std::vector<TEDIItemRecord> EdiLines() {
    std::vector<TEDIItemRecord> out;
    std::int32_t pos = 0;
    auto r = std::make_unique<TEDIItemRecord>();
    // Cleared so the scan doesn't rest on lines cached before the workbench changed them.
    ediLines_.Cache.Clear();
    // pos carries the scan from one record to the next until ReadNext returns false. Records
    // without flag bit 1, and those marked Deleted, are left out. The lines come in table order,
    // which is why the test sorts them where the order matters.
    while (ediLines_.ReadNext(pos, 0, 1, r.get()))
      if ((r->Header.Flags & 1) && !r->Deleted) out.push_back(*r);
    return out;
  }

  TdBFK fk_{nullptr};
  TdBMedlem medlem_{nullptr};
  TdBVare vare_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBPalle pallets_{nullptr};
  TdBFraktbrevItem lines_{nullptr};
  TdBFraktBrev waybills_{nullptr};
  TdBPalleItem palletLines_{nullptr};
  TdBEDI edi_{nullptr};
  TdBEDIItem ediLines_{nullptr};
  TPakkeri savedOwn_;
};

// The steps build on each other: each button needs the state the one before left in the tables.
// Checks that later steps rest on are therefore ASSERTs, which end the test at once.
TEST_F(EdiNewUserWalk, FetchConfirmAndMakeTheOrdersAndTheWaybillOfADemoOrder) {
  // The member and items are stored before the fetch, because the import looks them up. Their
  // record numbers are kept to check what it found.
  const std::int32_t buyer = Member(31, "Kjede Nord", kBuyerGln);
  const std::int32_t apples = Item("Epler Aroma 4 kg", "4711", "7311111111117", 90);
  const std::int32_t pears = Item("Pærer Celina", "4712", "7322222222224", 120);

  // The buyer's file exchange takes the order responses.
  testsupport::TFtpTestServer ftp("edi", "Ftp-Pw-1");
  ASSERT_TRUE(ftp.Ready());
  WriteFile(LocalPath("CONFIG/EdiExchange.cfg"),
            "ConnectTimeout=5\r\nSendTimeout=10\r\nReceiveTimeout=10\r\nCaFile=" +
                ftp.CertificateFile() + "\r\n");
  // This folder is the profile's DirConfirmation below, seen from the server's root. It must exist
  // before the listing further down, as directory_iterator throws on a missing folder.
  fs::create_directories(ftp.Root() + "/ordsp");
  TEdiProfiles profiles;
  profiles[0].Name = "COOP";
  // The port is asked of the running server, and the login must be the one the server was
  // constructed with.
  profiles[0].Server = "127.0.0.1:" + std::to_string(ftp.Port());
  profiles[0].UserName = "edi";
  profiles[0].Password = "Ftp-Pw-1";
  profiles[0].Passive = true;
  profiles[0].DirConfirmation = "ordsp";
  ASSERT_TRUE(dBLink->WriteServerConfig(EdiOrderSettingsFile, EdiProfilesToText(profiles, "")));

  // The order waits in the program's import file.
  WriteFile(LocalPath("TMP/EDI_Import.txt"), DemoOrder());
  const std::int32_t today = TodayDayNumber();
  TScreenArgs args;
  // Five days to each side of today: with day number 1000 the period is 995 to 1005, which holds
  // both the order date, 1000, and the wanted date, 1002.
  args.P3 = today - 5;
  args.P4 = today + 5;
  // The cast gives null for a screen of another type, and the QPointer turns null if the window is
  // deleted, so the check below covers both.
  QPointer<TEDI_ItemOversikt> bench =
      qobject_cast<TEDI_ItemOversikt*>(OpenScreen(EdiWorkbenchScreen, nullptr, args));
  ASSERT_TRUE(bench);
  Settle();

  // "Hent bestilling": the order's two lines, with their items found by GTIN.
  std::string asked;
  {
    // In place before the click, because mouseClick runs the button's handler before it returns
    // and an unanswered message box would hold the test there. The texts are copied to asked while
    // the answerer still exists.
    MessageAnswerer answers(mrYes);
    QTest::mouseClick(bench->BtnGetFTPOrder, Qt::LeftButton);
    Settle();
    for (const auto& t : answers.texts) asked += t + "\n";
  }
  EXPECT_FALSE(fs::exists(LocalPath("TMP/EDI_Import.txt"))) << "the import file is taken";
  std::vector<TEDIItemRecord> lines = EdiLines();
  ASSERT_EQ(lines.size(), 2u) << bench->MMerknad->toPlainText().toStdString() << asked;
  // After sorting, index 0 is the apples line (LIN 1) and index 1 the pears (LIN 2), whatever
  // order the table gave.
  std::sort(lines.begin(), lines.end(),
            [](const TEDIItemRecord& a, const TEDIItemRecord& b) { return a.LineId < b.LineId; });
  EXPECT_EQ(lines[0].ItemFpDeliver, apples);
  EXPECT_EQ(lines[1].ItemFpDeliver, pears);
  EXPECT_EQ(lines[0].QuantityOrdered, 48);
  // The grid must show the lines before they can be clicked.
  ASSERT_TRUE(WaitUntil([&] { return bench->View->LineCount() == 2; }));

  // "Merk som klar" on both lines of the order.
  ClickLine(*bench->View, lines[0].Header.RecNo);
  // Control adds this line to the selection, so both are marked by one press of the button.
  ClickLine(*bench->View, lines[1].Header.RecNo, Qt::ControlModifier);
  ASSERT_TRUE(bench->BtnMarkAsOK->isEnabled());
  {
    MessageAnswerer answers(mrYes);
    QTest::mouseClick(bench->BtnMarkAsOK, Qt::LeftButton);
    Settle();
  }
  // Read again, since lines still holds the values from before the click; from here on it serves
  // for its record numbers.
  for (const TEDIItemRecord& l : EdiLines()) EXPECT_EQ(l.Ready, 1) << l.LineId;

  // "Send bekreftelse" on a line: the whole order's response goes up to
  // the buyer.
  ClickLine(*bench->View, lines[0].Header.RecNo);
  ASSERT_TRUE(bench->BtnConfirmation->isEnabled());
  {
    MessageAnswerer answers(mrYes);
    QTest::mouseClick(bench->BtnConfirmation, Qt::LeftButton);
    Settle();
  }
  std::vector<std::string> sent;
  for (const auto& e : fs::directory_iterator(ftp.Root() + "/ordsp"))
    sent.push_back(e.path().filename().string());
  ASSERT_EQ(sent.size(), 1u) << bench->MMerknad->toPlainText().toStdString();
  // With start position 0, rfind can only match at the very beginning, so this tests the prefix of
  // the name.
  EXPECT_EQ(sent[0].rfind("Confirmation_" + std::to_string(kSellerGln) + "_", 0), 0u) << sent[0];
  const std::string response = ReadAll(ftp.Root() + "/ordsp/" + sent[0]);
  EXPECT_NE(response.find("UNH+1+ORDRSP"), std::string::npos)
      << response << bench->MMerknad->toPlainText().toStdString();
  EXPECT_NE(response.find("PO-DEMO-1"), std::string::npos) << response;
  // Only one line was clicked, yet both must have been stamped.
  for (const TEDIItemRecord& l : EdiLines()) EXPECT_GT(l.Confirmed, 0) << l.LineId;

  // "Lag bestillinger": an order per line for the buyer.
  ClickLine(*bench->View, lines[0].Header.RecNo);
  ASSERT_TRUE(bench->BtnLagBestilling->isEnabled());
  {
    MessageAnswerer answers(mrYes);
    QTest::mouseClick(bench->BtnLagBestilling, Qt::LeftButton);
    Settle();
  }
  std::vector<std::int32_t> orderFps;
  for (const TEDIItemRecord& l : EdiLines()) {
    // Has to hold before the order is read, as the value is used as its record number.
    ASSERT_GT(l.BestillingFp, 0) << l.LineId;
    orderFps.push_back(l.BestillingFp);
    const TBestillingRecord o = Stored<TBestillingRecord>(orders_, l.BestillingFp);
    // The member was found from the GLN in the message, and the order number comes from its BGM
    // segment.
    EXPECT_EQ(o.MedlemFp, buyer);
    EXPECT_EQ(o.OrdreNr.get(), "PO-DEMO-1");
  }

  // "Lag Fraktbrev": one waybill with both orders, opened.
  ClickLine(*bench->View, lines[0].Header.RecNo);
  ASSERT_TRUE(bench->BtnLagFraktBrev->isEnabled());
  {
    MessageAnswerer answers(mrYes);
    QTest::mouseClick(bench->BtnLagFraktBrev, Qt::LeftButton);
    Settle();
  }
  const std::vector<TEDIItemRecord> done = EdiLines();
  ASSERT_GT(done[0].FraktBrevFp, 0);
  // Equal numbers show that the two lines share one waybill.
  EXPECT_EQ(done[1].FraktBrevFp, done[0].FraktBrevFp);
  ASSERT_TRUE(WaitUntil([] { return !OpenWindows<TFraktBrevEdit>().empty(); }));
  TFraktBrevEdit* form = OpenWindows<TFraktBrevEdit>().front();
  // The window must show the stored waybill itself, with one grid line for each of the two orders.
  EXPECT_EQ(form->Waybill().Header.RecNo, done[0].FraktBrevFp);
  EXPECT_EQ(form->View1->LineCount(), 2);
  EXPECT_EQ(form->EBestRef->GetStr(), "PO-DEMO-1");
  form->close();
  Settle();
}

}  // namespace
