// The demo data of a new user: written once into a fresh data folder, then
// read by a client from a real StandInServer started on that folder.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/FakturaRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/settlement/PaymentRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "records/deliveries/SiloRecord.h"
#include "foundation/lib/Sscc.h"
#include "records/members/MedlemRecord.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/products/VareRecord.h"
#include "records/shell/SystemConfigRecord.h"
#include "standin/DemoData.h"
#include "standin/Passwords.h"
#include "standin/RecordHeader.h"
#include "standin/Server.h"
#include "standin/Store.h"
#include "standin/tests/StandInClient.h"
#include "testsupport/StandIn.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {

class DemoData : public ::testing::Test {
 protected:
  void SetUp() override {
    data = work.path() + "/data";
    fs::create_directories(data);
    // Cheap password hashes for the test's logins.
    std::ofstream(fs::path(data) / "StandIn.cfg", std::ios::binary)
        << "PasswordHashIterations=1000\r\n";
    // The server registers its tables when it first opens the folder.
    TStandInOptions o;
    o.DataFolder = data;
    o.LogSink = [](const std::string&) {};
    TStandInServer server(o);
    std::string error;
    ASSERT_TRUE(server.Open(error)) << error;
    server.Close();
  }

  // The stored records of a table, active or not, by fp.
  std::map<std::int32_t, std::string> Records(const std::string& table) {
    std::map<std::int32_t, std::string> out;
    TStandInStore store;
    std::string error;
    EXPECT_TRUE(store.Open(data + "/StandIn.sqlite", error)) << error;
    for (const auto& t : store.LoadRegistry())
      if (t.Name == table)
        store.ForEachRecord(t.No, [&](std::int32_t fp, std::string_view bytes) {
          out[fp] = std::string(bytes);
          return true;
        });
    return out;
  }

  // The codes of the code table as "category master/code" -> how many.
  std::map<std::string, int> CodeCounts() {
    std::map<std::string, int> out;
    for (const auto& [fp, bytes] : Records("FK")) {
      const auto r = RecordAs<TFKRecord>(bytes);
      ++out[r.Category.get() + " " + r.MasterCode.get() + "/" + r.Code.get()];
    }
    return out;
  }

  testsupport::TempWorkFolder work;
  std::string data;
};

TEST_F(DemoData, SecondRunWritesNothingAndEveryCodeIsStoredOnce) {
  TDemoDataReport first, second;
  std::string error;
  ASSERT_TRUE(PrepareDemoData(data, first, error)) << error;
  EXPECT_TRUE(first.Found.empty());
  const std::map<std::string, int> codes = CodeCounts();
  std::map<std::string, std::size_t> counts;
  for (const char* table : {"Medlem", "Levering", "Sortering", "Palle", "PalleItem", "Bestilling",
                            "Faktura", "Payment", "Vare"})
    counts[table] = Records(table).size();
  ASSERT_TRUE(PrepareDemoData(data, second, error)) << error;
  EXPECT_TRUE(second.Written.empty()) << second.Written.front();
  EXPECT_EQ(CodeCounts(), codes);
  for (const auto& [table, count] : counts) EXPECT_EQ(Records(table).size(), count) << table;

  // Every code a new user works with, once each.
  for (const char* code : {"F1 /EPLE", "F2 EPLE/AROMA", "F2 EPLE/DISCOVERY", "FI EPLE/KASSE18",
                           "EM /KASSE", "EM /EUROPALL", "RM /KJOL1", "RM /KJOL2", "SM /CELOX1",
                           "KV /POSE1KG", "LT /HENT", "MT /PRODUSENT", "MT /KUNDE", "MG /HARDANGER",
                           "ST EPLE/M9", "WT /PAKKING", "FI EPLE/ESKE6"})
    EXPECT_EQ(codes.count(code) ? codes.at(code) : 0, 1) << code;
  // Three growers and the buyer, one silo, one price group, two items and
  // the season; each active with its own number in its header.
  for (const auto& [table, count] : std::map<std::string, std::size_t>{
           {"Medlem", 4}, {"Silo", 1}, {"PrisGruppe", 2}, {"Vare", 2}, {"Levering", 3},
           {"Sortering", 1}, {"Palle", 1}, {"PalleItem", 1}, {"Bestilling", 2}, {"Faktura", 1},
           {"Payment", 1}}) {
    const auto records = Records(table);
    EXPECT_EQ(records.size(), count) << table;
    for (const auto& [fp, bytes] : records) {
      EXPECT_TRUE(IsActiveRecord(bytes)) << table;
      EXPECT_EQ(ReadRecordHeader(bytes).RecNo, fp) << table;
    }
  }
}

TEST_F(DemoData, ItemsCarryAValidGtinAndTheUnitPointsAtPriceGroupAndItem) {
  TDemoDataReport report;
  std::string error;
  ASSERT_TRUE(PrepareDemoData(data, report, error)) << error;
  const auto items = Records("Vare");
  ASSERT_EQ(items.size(), 2u);
  for (const auto& [fp, bytes] : items) {
    const auto v = RecordAs<TVareRecord>(bytes);
    const std::string gtin = v.Gtin.get();
    ASSERT_EQ(gtin.size(), 14u) << gtin;
    EXPECT_EQ(gtin.back(), GS1CheckDigit(gtin.substr(0, 13))) << gtin;
    EXPECT_EQ(v.FruktHovedGruppe.get(), "EPLE");
  }
  std::int32_t unitItem = 0, unitPriceGroup = 0;
  for (const auto& [fp, bytes] : Records("FK")) {
    const auto r = RecordAs<TFKRecord>(bytes);
    if (r.Category.get() != "FI") continue;
    unitItem = r.Int197;
    unitPriceGroup = r.Int193;
    EXPECT_EQ(r.Str345.get(), "KASSE");
  }
  EXPECT_EQ(items.count(unitItem), 1u) << unitItem;
  EXPECT_EQ(Records("PrisGruppe").count(unitPriceGroup), 1u) << unitPriceGroup;
}

// What the forms a new user reaches from the read-me need of the season:
// producers with an area (the grower login, the forecast correction), a
// rootstock of the main group (a field), a home-packed price group of the
// main group (the picking's berry prices), an activity (the clock station)
// and a unit whose kg are its item's (a direct delivery).
TEST_F(DemoData, TheFormsOfTheReadmeFindTheCodesTheyNeed) {
  TDemoDataReport report;
  std::string error;
  ASSERT_TRUE(PrepareDemoData(data, report, error)) << error;
  // The growers are producers of the area; the buyer of the direct
  // deliveries is a customer.
  int buyers = 0;
  for (const auto& [fp, bytes] : Records("Medlem")) {
    const auto m = RecordAs<TMedlemRecord>(bytes);
    if (m.MedlemsNr == kDemoBuyerNo) {
      EXPECT_EQ(m.MedlemType.get(), "KUNDE");
      ++buyers;
      continue;
    }
    EXPECT_EQ(m.MedlemType.get(), "PRODUSENT") << m.MedlemsNr;
    EXPECT_EQ(m.Omraade.get(), "HARDANGER") << m.MedlemsNr;
  }
  EXPECT_EQ(buyers, 1);
  int homePacked = 0;
  for (const auto& [fp, bytes] : Records("PrisGruppe")) {
    const auto p = RecordAs<TPrisGruppeRecord>(bytes);
    if (p.Hjemmepakket != 0 && p.Hovedgruppe.get() == "EPLE") ++homePacked;
  }
  EXPECT_EQ(homePacked, 1);
  const auto items = Records("Vare");
  bool matchingUnit = false;
  for (const auto& [fp, bytes] : Records("FK")) {
    const auto r = RecordAs<TFKRecord>(bytes);
    if (r.Category.get() != "FI" || !items.count(r.Int197)) continue;
    const auto item = RecordAs<TVareRecord>(items.at(r.Int197));
    if (std::abs(item.KgPrEnhet - r.Real205) <= 0.01) matchingUnit = true;
  }
  EXPECT_TRUE(matchingUnit) << "a unit whose kg are its item's";
}

TEST_F(DemoData, KeepsWhatTheUserChangedOrDeleted) {
  TDemoDataReport report;
  std::string error;
  ASSERT_TRUE(PrepareDemoData(data, report, error)) << error;
  {
    // The user deletes the silo, changes the grower's mobile number and
    // stores system settings of his own.
    TStandInStore store;
    ASSERT_TRUE(store.Open(data + "/StandIn.sqlite", error)) << error;
    std::int32_t silos = 0, members = 0;
    for (const auto& t : store.LoadRegistry()) {
      if (t.Name == "Silo") silos = t.No;
      if (t.Name == "Medlem") members = t.No;
    }
    std::string bytes;
    ASSERT_TRUE(store.GetRecord(silos, 1, bytes));
    bytes[0] = static_cast<char>(bytes[0] & ~kFlagActive);
    ASSERT_TRUE(store.PutRecord(silos, 1, bytes));
    ASSERT_TRUE(store.GetRecord(members, 1, bytes));
    auto m = RecordAs<TMedlemRecord>(bytes);
    m.Mobil.set("41234567");
    std::memcpy(bytes.data(), &m, sizeof m);
    ASSERT_TRUE(store.PutRecord(members, 1, bytes));
    TSystemConfigRecord c;
    std::memset(&c, 0, sizeof c);
    c.Name.set("Fruktlaget");
    ASSERT_TRUE(store.PutValue("SystemConfig",
                               HexOf(std::string(reinterpret_cast<const char*>(&c), sizeof c))));
  }
  ASSERT_TRUE(PrepareDemoData(data, report, error)) << error;
  EXPECT_TRUE(report.Written.empty()) << report.Written.front();

  const auto silos = Records("Silo");
  ASSERT_EQ(silos.size(), 1u);
  EXPECT_FALSE(IsActiveRecord(silos.begin()->second));
  const auto members = Records("Medlem");
  ASSERT_EQ(members.size(), 4u);
  EXPECT_EQ(RecordAs<TMedlemRecord>(members.begin()->second).Mobil.get(), "41234567");
  TStandInStore store;
  ASSERT_TRUE(store.Open(data + "/StandIn.sqlite", error)) << error;
  std::string bytes;
  ASSERT_TRUE(BytesOfHex(store.GetValue("SystemConfig", ""), bytes));
  ASSERT_EQ(bytes.size(), sizeof(TSystemConfigRecord));
  TSystemConfigRecord c;
  std::memcpy(&c, bytes.data(), sizeof c);
  EXPECT_EQ(c.Name.get(), "Fruktlaget");
  EXPECT_EQ(c.SorterTilSilo, 0);
}

// The season links up as a newcomer reads it: the graded delivery is out
// of store and on the pallet, the pallet's boxes are in the item's count in
// store, the invoiced order points at the invoice and the invoice's sums
// are its net and VAT.
TEST_F(DemoData, TheSeasonHangsTogether) {
  TDemoDataReport report;
  std::string error;
  ASSERT_TRUE(PrepareDemoData(data, report, error)) << error;
  const auto sortings = Records("Sortering");
  ASSERT_EQ(sortings.size(), 1u);
  const auto sorting = RecordAs<TSorteringRecord>(sortings.begin()->second);
  const auto deliveries = Records("Levering");
  ASSERT_EQ(deliveries.count(sorting.Levering[0].LeveringFp), 1u);
  const auto graded = RecordAs<TLeveringRecord>(deliveries.at(sorting.Levering[0].LeveringFp));
  EXPECT_EQ(graded.MedlemNr, kDemoMemberNo);
  EXPECT_GT(graded.DatoUt, 0);
  EXPECT_DOUBLE_EQ(graded.KgSortert, sorting.KgSortert);
  for (const auto& [fp, bytes] : deliveries)
    if (fp != sorting.Levering[0].LeveringFp)
      EXPECT_EQ(RecordAs<TLeveringRecord>(bytes).DatoUt, 0) << fp;

  const auto lines = Records("PalleItem");
  ASSERT_EQ(lines.size(), 1u);
  const auto line = RecordAs<TPalleItemRecord>(lines.begin()->second);
  EXPECT_EQ(line.LevFp, sorting.Levering[0].LeveringFp);
  EXPECT_EQ(Records("Palle").count(line.PalleFp), 1u);
  const auto item = RecordAs<TVareRecord>(Records("Vare").at(line.VareFp));
  EXPECT_EQ(item.PaaLager, line.Antall);

  const auto invoices = Records("Faktura");
  ASSERT_EQ(invoices.size(), 1u);
  const auto invoice = RecordAs<TFakturaRecord>(invoices.begin()->second);
  int invoiced = 0, open = 0;
  for (const auto& [fp, bytes] : Records("Bestilling")) {
    const auto o = RecordAs<TBestillingRecord>(bytes);
    EXPECT_EQ(o.KundeNr, kDemoCustomerNo);
    EXPECT_EQ(o.LeveringsMetode.get(), kDemoDeliveryMethod);
    if (o.FakturaFp == invoices.begin()->first) {
      ++invoiced;
      EXPECT_GT(o.LevertDato, 0);
      EXPECT_DOUBLE_EQ(invoice.Netto, o.Belop);
      EXPECT_DOUBLE_EQ(invoice.Mva, o.Belop * o.MvaProsent / 100);
    } else {
      ++open;
      EXPECT_EQ(o.LevertDato, 0);
    }
  }
  EXPECT_EQ(invoiced, 1);
  EXPECT_EQ(open, 1);

  const auto payments = Records("Payment");
  ASSERT_EQ(payments.size(), 1u);
  const auto advance = RecordAs<TPaymentRecord>(payments.begin()->second);
  EXPECT_EQ(advance.PaymentType, PaymentKind::Advance);
  EXPECT_EQ(advance.MedlemNr, kDemoSecondGrowerNo);
  EXPECT_GT(advance.AKontoUtBetalt, 0);
}

// A folder that already has a season of its own (here one delivery, which
// the user deleted) gets the codes it lacks but no demo season.
TEST_F(DemoData, NoSeasonIntoAFolderThatHasOneOfItsOwn) {
  {
    TStandInStore store;
    std::string error;
    ASSERT_TRUE(store.Open(data + "/StandIn.sqlite", error)) << error;
    std::int32_t deliveries = 0;
    for (const auto& t : store.LoadRegistry())
      if (t.Name == "Levering") deliveries = t.No;
    std::string bytes(sizeof(TLeveringRecord), '\0');
    ASSERT_TRUE(store.PutRecord(deliveries, 1, bytes));
  }
  TDemoDataReport report;
  std::string error;
  ASSERT_TRUE(PrepareDemoData(data, report, error)) << error;
  EXPECT_EQ(Records("Levering").size(), 1u);
  for (const char* table : {"Sortering", "Palle", "PalleItem", "Bestilling", "Faktura", "Payment"})
    EXPECT_TRUE(Records(table).empty()) << table;
  EXPECT_EQ(Records("Medlem").size(), 4u);
  for (const auto& [fp, bytes] : Records("Vare"))
    EXPECT_EQ(RecordAs<TVareRecord>(bytes).PaaLager, 0) << fp;
}

TEST_F(DemoData, RefusesAFolderTheServerHasNotOpened) {
  const std::string empty = work.path() + "/empty";
  fs::create_directories(empty);
  TDemoDataReport report;
  std::string error;
  EXPECT_FALSE(PrepareDemoData(empty, report, error));
  EXPECT_NE(error.find("server must open the folder first"), std::string::npos) << error;
  EXPECT_TRUE(report.Written.empty());
  EXPECT_FALSE(fs::exists(fs::path(empty) / "StandIn.sqlite"));
}

TEST_F(DemoData, AClientOfTheServerReadsGrowerCodesSiloAndMachine) {
  TDemoDataReport report;
  std::string error;
  ASSERT_TRUE(PrepareDemoData(data, report, error)) << error;
  ASSERT_TRUE(PrepareDemoData(data, report, error)) << error;

  testsupport::StandIn server;
  ASSERT_TRUE(server.Start(data)) << server.LastError();
  ASSERT_TRUE(server.CreateFirstAdmin("admin", "demo-admin-1")) << server.LastError();
  TStandInTestClient c(server.Port());
  ASSERT_TRUE(c.Connected());
  ASSERT_TRUE(c.Login("admin", "demo-admin-1")) << c.Message;

  // The grower by member number, with his mobile number.
  const std::int32_t members = c.TableNo("Medlem");
  ASSERT_GT(members, 0);
  TStandInTestClient::TQuery q;
  q.I1 = kDemoMemberNo;
  ASSERT_TRUE(c.Query(members, MedlemFn::FindFpByNr, q));
  ASSERT_GT(q.I2, 0);
  std::string bytes;
  ASSERT_TRUE(c.Read(members, q.I2, 0, bytes, sizeof(TMedlemRecord)));
  const auto m = RecordAs<TMedlemRecord>(bytes);
  EXPECT_EQ(m.MedlemsNr, kDemoMemberNo);
  EXPECT_FALSE(m.Mobil.get().empty());
  EXPECT_EQ(m.Passord.get(), "");

  // The buyer field of a direct delivery searches the customers: the demo's
  // buyer, and none of the growers.
  const TListReply buyers =
      ListReplyOf(c, members, MedlemView::SearchType, 1, "K|KUNDE");
  std::vector<std::int32_t> found;
  for (const auto& l : buyers.Lines)
    if (l.Fp > 0) found.push_back(l.Fp);
  ASSERT_EQ(found.size(), 1u);
  ASSERT_TRUE(c.Read(members, found[0], 0, bytes, sizeof(TMedlemRecord)));
  EXPECT_EQ(RecordAs<TMedlemRecord>(bytes).MedlemsNr, kDemoBuyerNo);

  // The codes as the goods receipt's lookups find them: category (and the
  // master category's code), then the record.
  const std::int32_t codes = c.TableNo("FK");
  ASSERT_GT(codes, 0);
  const auto code = [&](const std::string& category, const std::string& value,
                        const std::string& master) {
    TStandInTestClient::TQuery f;
    f.S1 = category;
    f.S2 = value;
    f.S3 = master;
    EXPECT_TRUE(c.Query(codes, FKFn::FindCode, f));
    TFKRecord r;
    std::memset(&r, 0, sizeof r);
    std::string rec;
    if (f.I1 > 0 && c.Read(codes, f.I1, 0, rec, sizeof(TFKRecord))) r = RecordAs<TFKRecord>(rec);
    return r;
  };
  const TFKRecord main = code("F1", kDemoMainGroup, "");
  EXPECT_EQ(main.Name.get(), "Eple");
  // Apple trees on a rootstock (a field's area from its distances) that
  // stay twenty years.
  EXPECT_EQ(main.Int187, 3);
  EXPECT_EQ(main.Int189, 20);
  const TFKRecord variety = code("F2|F1", kDemoVariety, kDemoMainGroup);
  EXPECT_EQ(variety.Name.get(), "Aroma");
  EXPECT_EQ(variety.MasterCode.get(), kDemoMainGroup);
  const TFKRecord unit = code("FI|F1", kDemoUnit, kDemoMainGroup);
  EXPECT_DOUBLE_EQ(unit.Real205.get(), 18.0);
  EXPECT_DOUBLE_EQ(unit.Real211.get(), 2.0);
  EXPECT_EQ(unit.Str345.get(), "KASSE");
  EXPECT_GT(unit.Int193, 0);
  EXPECT_EQ(code("RM", "KJOL1", "").Code.get(), "KJOL1");
  const TFKRecord machine = code("SM", kDemoMachine, "");
  EXPECT_EQ(machine.Code.get(), kDemoMachine);
  // A variety under another main group is not the demo's.
  EXPECT_EQ(code("F2|F1", kDemoVariety, "PERE").Header.RecNo, 0);

  // The silo by its name.
  const std::int32_t silos = c.TableNo("Silo");
  ASSERT_GT(silos, 0);
  TStandInTestClient::TQuery s;
  s.S1 = kDemoSilo;
  ASSERT_TRUE(c.Query(silos, SiloFn::FindByName, s));
  ASSERT_GT(s.I1, 0);
  ASSERT_TRUE(c.Read(silos, s.I1, 0, bytes, SiloRecordBytes));
  const auto silo = RecordAs<TSiloRecord>(bytes);
  EXPECT_EQ(silo.Hovedgruppe.get(), kDemoMainGroup);
  EXPECT_GT(silo.Storrelse, 0);
}

}  // namespace

// A buyer's order imported from a file can be confirmed in the demo season:
// the company has a GLN and a VAT number, and the demo customer a GLN and a
// sales organisation that the code table knows (its responses are numbered).
TEST_F(DemoData, TheCompanyAndTheBuyerCarryWhatAnOrderResponseNeeds) {
  TDemoDataReport report;
  std::string error;
  ASSERT_TRUE(PrepareDemoData(data, report, error)) << error;
  TStandInStore store;
  ASSERT_TRUE(store.Open(data + "/StandIn.sqlite", error)) << error;
  std::string bytes;
  ASSERT_TRUE(BytesOfHex(store.GetValue("SystemConfig", ""), bytes));
  ASSERT_EQ(bytes.size(), sizeof(TSystemConfigRecord));
  TSystemConfigRecord c;
  std::memcpy(&c, bytes.data(), sizeof c);
  EXPECT_EQ(c.OrgVat.get(), "NO987654321MVA");
  EXPECT_EQ(c.GLN, 7040000000016LL);
  EXPECT_EQ(c.GLNText.get(), "7040000000016");
  bool buyer = false;
  for (const auto& [fp, record] : Records("Medlem")) {
    const auto m = RecordAs<TMedlemRecord>(record);
    if (m.MedlemsNr != kDemoCustomerNo) continue;
    buyer = true;
    EXPECT_EQ(m.Gln, 7080001234560LL);
    EXPECT_EQ(m.SalgsOrg.get(), "COOP");
  }
  EXPECT_TRUE(buyer);
  EXPECT_EQ(CodeCounts()["SS /COOP"], 1);
}
