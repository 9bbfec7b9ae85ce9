// The demo data carries the fruit out-prices a new user's first settlement
// is priced from: one for the demo main group and a higher one for the demo
// variety, both in the demo price group, written once.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "records/products/FruktUtPrisRecord.h"
#include "records/products/PrisGruppeRecord.h"
#include "standin/DemoData.h"
#include "standin/RecordHeader.h"
#include "standin/Server.h"
#include "standin/Store.h"
#include "testsupport/TestSupport.h"

namespace {

std::map<std::int32_t, std::string> SettlementDemoRecords(const std::string& Data,
                                                          const std::string& Table) {
  std::map<std::int32_t, std::string> out;
  TStandInStore store;
  std::string error;
  EXPECT_TRUE(store.Open(Data + "/StandIn.sqlite", error)) << error;
  for (const auto& t : store.LoadRegistry())
    if (t.Name == Table)
      store.ForEachRecord(t.No, [&](std::int32_t fp, std::string_view bytes) {
        out[fp] = std::string(bytes);
        return true;
      });
  return out;
}

TEST(SettlementRunDemo, DemoDataHoldsFruitOutPricesOfTheDemoGroup) {
  testsupport::TempWorkFolder work;
  const std::string data = work.path() + "/data";
  std::filesystem::create_directories(data);
  std::ofstream(std::filesystem::path(data) / "StandIn.cfg", std::ios::binary)
      << "PasswordHashIterations=1000\r\n";
  {
    TStandInOptions o;
    o.DataFolder = data;
    o.LogSink = [](const std::string&) {};
    TStandInServer server(o);
    std::string error;
    ASSERT_TRUE(server.Open(error)) << error;
    server.Close();
  }
  TDemoDataReport first, second;
  std::string error;
  ASSERT_TRUE(PrepareDemoData(data, first, error)) << error;
  ASSERT_TRUE(PrepareDemoData(data, second, error)) << error;

  // The graded fruit's price group (the other one is home-packed).
  const auto groups = SettlementDemoRecords(data, "PrisGruppe");
  std::int32_t groupFp = 0, graded = 0;
  for (const auto& [fp, bytes] : groups)
    if (RecordAs<TPrisGruppeRecord>(bytes).Hjemmepakket == 0) {
      groupFp = fp;
      ++graded;
    }
  ASSERT_EQ(graded, 1);
  std::map<std::string, double> base;
  for (const auto& [fp, bytes] : SettlementDemoRecords(data, "FruktUtPris")) {
    ASSERT_TRUE(IsActiveRecord(bytes));
    const auto r = RecordAs<TFruktUtPrisRecord>(bytes);
    EXPECT_EQ(r.Hovedgruppe.get(), kDemoMainGroup);
    EXPECT_EQ(r.PrisGruppeFp, groupFp);
    EXPECT_GT(r.DatoFra, 0);
    EXPECT_EQ(r.DatoTil, 0);  // open
    base[r.Undergruppe.get()] = r.Grunnpris;
  }
  ASSERT_EQ(base.size(), 2u);
  EXPECT_GT(base.at(kDemoVariety), base.at(""));
  EXPECT_EQ(second.Written.size(), 0u);
}

}  // namespace
