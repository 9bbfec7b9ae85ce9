// A long settlement request lets the other clients' requests go first now
// and then, on a real StandInServer over loopback: while one client lists
// the growers to settle of a large main group (list 1021) or settles a
// grower with many deliveries (2011), another client's record reads and a
// write are answered in milliseconds, and the list is whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "foundation/lib/MyMath.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/settlement/AvreknRecords.h"
#include "standin/RecordHeader.h"
#include "standin/Server.h"
#include "standin/Store.h"
#include "standin/tests/StandInClient.h"
#include "testsupport/StandIn.h"
#include "testsupport/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

constexpr std::int32_t kGrowers = 40;
constexpr std::int32_t kDeliveries = 90000;
constexpr std::int32_t kDay = 46300;

long long MsSince(TClock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start).count();
}

template <class T>
std::string BytesOf(const T& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

class SettlementPauses : public ::testing::Test {
 protected:
  // A data folder with the growers and a season of home-packed apple
  // deliveries filled straight into its store (two of three the first
  // grower's), then the server on it.
  void SetUp() override {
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
      members_ = made.TableNumber("Medlem");
      deliveries_ = made.TableNumber("Levering");
      made.Close();
    }
    TStandInStore store;
    ASSERT_TRUE(store.Open(folder_ + "/StandIn.sqlite", error)) << error;
    ASSERT_TRUE(store.Begin());
    for (std::int32_t fp = 1; fp <= kGrowers; ++fp) {
      auto m = NewActiveRecord<TMedlemRecord>();
      m.Header.RecNo = fp;
      m.MedlemsNr = 3000 + fp;
      m.EtterNavn.set("Dyrker " + std::to_string(fp));
      ASSERT_TRUE(store.PutRecord(members_, fp, BytesOf(m)));
    }
    auto d = std::make_unique<TLeveringRecord>(NewActiveRecord<TLeveringRecord>());
    for (std::int32_t fp = 1; fp <= kDeliveries; ++fp) {
      d->Header.RecNo = fp;
      d->MedlemFp = fp % 3 == 0 ? 2 + (fp / 3) % (kGrowers - 1) : 1;
      d->LeveringNr = fp;
      d->LeveringsDato = kDay + fp % 60;
      d->Hovedgruppe.set("EPLE");
      d->HjemmePakket = 1;
      d->KgVegd = 100 + fp % 7;
      ASSERT_TRUE(store.PutRecord(deliveries_, fp, BytesOf(*d)));
    }
    ASSERT_TRUE(store.Commit());
    store.Close();
    ASSERT_TRUE(server_.Start(folder_)) << server_.LastError();
    ASSERT_TRUE(server_.CreateFirstAdmin("admin", "secret1")) << server_.LastError();
  }

  std::unique_ptr<TStandInTestClient> Client() {
    auto c = std::make_unique<TStandInTestClient>(server_.Port());
    EXPECT_TRUE(c->Connected());
    EXPECT_TRUE(c->Login("admin", "secret1")) << c->Message;
    c->Bind({"Medlem", "Levering"});
    // The requests are long on purpose; a loaded machine may stretch them.
    c->SetReplyWaitMs(120000);
    return c;
  }

  // Runs Long on one client while another reads delivery records (and
  // writes one new delivery) at a client's pace; the slowest read, the
  // write's time and Long's own time.
  struct TBeside {
    long long LongMs = 0, SlowestReadMs = 0, WriteMs = 0;
    int Reads = 0;
  };
  TBeside Beside(const std::function<void()>& Long) {
    auto reader = Client();
    TBeside out;
    std::atomic<bool> done{false};
    auto ran = std::async(std::launch::async, [&] {
      const auto start = TClock::now();
      Long();
      out.LongMs = MsSince(start);
      done = true;
    });
    bool wrote = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    while (!done) {
      std::string rec;
      const auto start = TClock::now();
      EXPECT_TRUE(reader->Read(deliveries_, 1 + out.Reads % 1000, 0, rec, LeveringRecordSize));
      out.SlowestReadMs = std::max(out.SlowestReadMs, MsSince(start));
      ++out.Reads;
      if (!wrote && out.Reads == 5) {
        auto d = std::make_unique<TLeveringRecord>(NewActiveRecord<TLeveringRecord>());
        d->MedlemFp = 2;
        d->LeveringsDato = kDay;
        d->Hovedgruppe.set("EPLE");
        d->HjemmePakket = 1;
        d->KgVegd = 1000;
        std::string bytes = BytesOf(*d);
        const auto writeStart = TClock::now();
        EXPECT_TRUE(reader->Write(deliveries_, bytes, 1));
        out.WriteMs = MsSince(writeStart);
        wrote = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ran.get();
    return out;
  }

  // Reads held up by the request would not make five while it runs; how
  // long the slowest read and the write took is printed, for the benches.
  static void ExpectServedBeside(const TBeside& b) {
    EXPECT_GT(b.LongMs, 150) << "the request was too short to show anything";
    EXPECT_GE(b.Reads, 5);
    std::printf("a request of %lld ms, %d reads beside it, the slowest %lld ms; a write %lld ms\n",
                b.LongMs, b.Reads, b.SlowestReadMs, b.WriteMs);
  }

  testsupport::TempWorkFolder work_;
  std::string folder_;
  std::int32_t members_ = 0, deliveries_ = 0;
  testsupport::StandIn server_;
};

TEST_F(SettlementPauses, OtherClientsAreServedWhileTheGrowersToSettleAreListed) {
  auto lister = Client();
  TListReply list;
  const TBeside b = Beside([&] {
    list = ListReplyOf(*lister, members_, AvreknListType, 1001, "||EPLE|||");
  });
  ExpectServedBeside(b);
  // Every grower is listed once, the first with its season's kg.
  ASSERT_EQ(list.Lines.size(), static_cast<std::size_t>(kGrowers));
  EXPECT_EQ(list.Lines[0].Fp, 1);
  double kg = 0;
  for (std::int32_t fp = 1; fp <= kDeliveries; ++fp)
    if (fp % 3 != 0) kg += 100 + fp % 7;
  EXPECT_NE(list.Lines[0].Text.find(FloatText(1, kg)), std::string::npos) << list.Lines[0].Text;
}

TEST_F(SettlementPauses, OtherClientsAreServedWhileAGrowerWithALongSeasonIsSettled) {
  auto settler = Client();
  TStandInTestClient::TBufferQuery q;
  const TBeside b = Beside([&] {
    // Pears: every one of the grower's deliveries is read, none is settled.
    TAvreknParam p;
    std::memset(static_cast<void*>(&p), 0, sizeof p);
    p.HovedGruppe.set("PERE");
    p.Alltid1 = 1;
    p.AlleUnderGrupper = 1;
    p.MedlemFp = 1;
    p.PrisDeler[AvreknPrisDel::GrunnPris] = 1;
    q.Buffer = BytesOf(p);
    EXPECT_TRUE(settler->BufferQuery(members_, AvreknFn, q));
  });
  ExpectServedBeside(b);
  EXPECT_EQ(settler->Result, 1) << q.Text;
  ASSERT_GE(q.Buffer.size(), sizeof(TAvreknHeader));
  TAvreknHeader h;
  std::memcpy(static_cast<void*>(&h), q.Buffer.data(), sizeof h);
  EXPECT_EQ(h.AntLinjer, 0);
}

TEST_F(SettlementPauses, ALockingListThatLetsOthersGoFirstLocksEveryRecordItLists) {
  auto lister = Client();
  constexpr std::int32_t kLockNo = 4711;
  TListReply list;
  // The second client's reads and write go on beside it (their times are
  // the season bench's figure, not asserted here).
  const TBeside b = Beside([&] {
    list = ListReplyOf(*lister, members_, AvreknListType, 1001,
                       "S||EPLE|" + std::to_string(kLockNo) + "||", 2);
  });
  EXPECT_GE(b.Reads, 5);
  ASSERT_EQ(list.Lines.size(), 1u);
  EXPECT_EQ(list.Lines[0].Fp, 2);
  EXPECT_NE(list.Lines[0].Text.find(std::to_string(kLockNo)), std::string::npos)
      << list.Lines[0].Text;
  // Every delivery of the grower carries the settlement number, no other
  // grower's does.
  std::int32_t locked = 0;
  for (std::int32_t fp = 3; fp <= kDeliveries; fp += 3 * 17) {
    std::string rec;
    ASSERT_TRUE(lister->Read(deliveries_, fp, 0, rec, LeveringRecordSize));
    TLeveringRecord d;
    std::memcpy(static_cast<void*>(&d), rec.data(), sizeof d);
    EXPECT_EQ(d.AvregningNr, d.MedlemFp == 2 ? kLockNo : 0) << fp;
    if (d.MedlemFp == 2) ++locked;
  }
  EXPECT_GT(locked, 0);
}

}  // namespace
