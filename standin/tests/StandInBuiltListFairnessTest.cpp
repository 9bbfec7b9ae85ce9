// A list the server works out itself (the order overview over a season's
// orders) lets other clients' record reads go first while it is built, as
// a list of records does: a read beside it is answered in a few
// milliseconds, not after the whole list.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "records/orders/BestillingRecord.h"
#include "standin/RecordHeader.h"
#include "standin/Server.h"
#include "standin/Store.h"
#include "standin/tests/StandInClient.h"
#include "testsupport/StandIn.h"
#include "testsupport/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

long long MsSince(TClock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start).count();
}

class BuiltListFairness : public ::testing::Test {
 protected:
  // A data folder with Orders orders of two customers, written straight
  // into its store, and the server on it.
  void Start(std::int32_t orders) {
    folder_ = work_.path() + "/data";
    fs::create_directories(folder_);
    std::ofstream(folder_ + "/StandIn.cfg", std::ios::binary) << "PasswordHashIterations=1000\r\n";
    std::string error;
    {
      TStandInOptions options;
      options.DataFolder = folder_;
      options.LogSink = [](const std::string&) {};
      TStandInServer made(options);
      ASSERT_TRUE(made.Open(error)) << error;
      orderTable_ = made.TableNumber("Bestilling");
      made.Close();
    }
    {
      TStandInStore store;
      ASSERT_TRUE(store.Open(folder_ + "/StandIn.sqlite", error)) << error;
      ASSERT_TRUE(store.Begin());
      for (std::int32_t fp = 1; fp <= orders; ++fp) {
        auto o = NewActiveRecord<TBestillingRecord>();
        o.Header.RecNo = fp;
        o.MedlemFp = 1 + fp % 2;
        o.KundeNr = 1001 + fp % 2;
        o.KundeNavn.set("Kunde");
        o.VareTekst.set("Eple 4 kg");
        o.Antall = fp % 50;
        o.BestillingsDato = 46000 + fp % 60;
        const std::string rec(reinterpret_cast<const char*>(&o), sizeof o);
        ASSERT_TRUE(store.PutRecord(orderTable_, fp, rec));
      }
      ASSERT_TRUE(store.Commit());
    }
    ASSERT_TRUE(server_.Start(folder_)) << server_.LastError();
    ASSERT_TRUE(server_.CreateFirstAdmin("admin", "secret1")) << server_.LastError();
  }

  std::unique_ptr<TStandInTestClient> Client() {
    auto c = std::make_unique<TStandInTestClient>(server_.Port());
    EXPECT_TRUE(c->Connected());
    EXPECT_TRUE(c->Login("admin", "secret1")) << c->Message;
    return c;
  }

  testsupport::TempWorkFolder work_;
  std::string folder_;
  std::int32_t orderTable_ = 0;
  testsupport::StandIn server_;
};

TEST_F(BuiltListFairness, RecordReadsAreAnsweredWhileTheOrderOverviewIsWorkedOut) {
  constexpr std::int32_t kOrders = 120000;
  Start(kOrders);
  auto lister = Client();
  auto reader = Client();
  lister->SetReplyWaitMs(120000);
  lister->Bind({"Bestilling"});
  reader->Bind({"Bestilling"});
  std::atomic<bool> done{false};
  long long listMs = 0;
  auto listed = std::async(std::launch::async, [&] {
    const auto start = TClock::now();
    // The order overview (type 1002, view 1) of every customer.
    const TListReply list = ListReplyOf(*lister, orderTable_, 1002, 1, "", 0, 0, 0);
    listMs = MsSince(start);
    done = true;
    return list.Lines.size();
  });
  long long slowest = 0;
  int reads = 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  while (!done) {
    std::string rec;
    const auto start = TClock::now();
    ASSERT_TRUE(reader->Read(orderTable_, 1 + reads % 1000, 0, rec, BestillingRecordSize));
    slowest = std::max(slowest, MsSince(start));
    ++reads;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const std::size_t lines = listed.get();
  // The list was long enough to prove something, and it is whole.
  EXPECT_GT(listMs, 200);
  EXPECT_GE(reads, 5);
  EXPECT_EQ(lines, static_cast<std::size_t>(kOrders));
  // Reads held up by the list would not make five while it runs (the count
  // above).
  std::printf("order overview of %lld ms, %d reads beside it, the slowest %lld ms\n", listMs, reads,
              slowest);
}

}  // namespace
