// Every acknowledged write outlives a killed server (kill -9): several
// clients write deliveries at once, long enough for the write-ahead log to
// be copied into the file beside them (a checkpoint), and the server is
// killed in the middle. Started again, it holds every record whose write
// was answered, with the bytes it was answered with, and its lookups by
// grower find them.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "records/deliveries/LeveringDeskRecord.h"
#include "standin/tests/StandInFixture.h"

namespace killed_writes_test {

TLeveringRecord Delivery(std::int32_t member, std::int32_t number) {
  TLeveringRecord d;
  std::memset(static_cast<void*>(&d), 0, sizeof d);
  d.Header.Flags = 1;
  d.MedlemFp = member;
  d.LeveringNr = number;
  d.LeveringsDato = 46250 + number % 90;
  d.Hovedgruppe.set(number % 2 ? "EPLE" : "PERE");
  d.AntKasser = number % 17;
  return d;
}

class KilledWrites : public StandInServerTest {};

TEST_F(KilledWrites, EveryAcknowledgedWriteOutlivesAKillDuringManyWrites) {
  constexpr int kClients = 4;
  // Written and answered: fp -> the delivery number it was written with.
  std::mutex m;
  std::map<std::int32_t, std::int32_t> acknowledged;
  std::atomic<int> written{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (int c = 0; c < kClients; ++c)
    writers.emplace_back([&, c, port = server.Port()] {
      TStandInTestClient client(port);
      if (!client.Login("admin", "secret1")) return;
      const std::int32_t table = client.TableNo("Levering");
      for (std::int32_t i = 0; !stop.load(); ++i) {
        const std::int32_t number = 1 + c + kClients * i;
        const TLeveringRecord d = Delivery(1 + number % 40, number);
        std::string rec(reinterpret_cast<const char*>(&d), sizeof d);
        if (!client.Write(table, rec, 1)) return;  // the server is gone
        const std::int32_t fp = HeaderOf(rec).RecNo;
        std::lock_guard<std::mutex> g(m);
        acknowledged[fp] = number;
        ++written;
      }
    });
  // Enough writes for several checkpoints of the log (a delivery changes
  // about ten pages), then the kill in the middle of the writing.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (written.load() < 1500 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  server.Kill();
  stop = true;
  for (auto& t : writers) t.join();
  ASSERT_GE(written.load(), 1500) << "the writers did not get far enough";

  ASSERT_TRUE(server.Start(server.DataFolder())) << server.LastError();
  auto admin = Client();
  const std::int32_t table = admin->TableNo("Levering");
  std::lock_guard<std::mutex> g(m);
  int missing = 0, wrong = 0;
  std::map<std::int32_t, int> perMember;
  for (const auto& [fp, number] : acknowledged) {
    std::string rec;
    if (!admin->Read(table, fp, 0, rec, LeveringRecordSize)) {
      ++missing;
      continue;
    }
    TLeveringRecord d;
    std::memcpy(static_cast<void*>(&d), rec.data(), sizeof d);
    if (d.LeveringNr != number || d.MedlemFp != 1 + number % 40 || d.AntKasser != number % 17)
      ++wrong;
    ++perMember[d.MedlemFp];
  }
  EXPECT_EQ(missing, 0) << "of " << acknowledged.size() << " acknowledged writes";
  EXPECT_EQ(wrong, 0);
  // The grower's list (looked up through the index) holds at least every
  // acknowledged delivery of the grower (a write cut off by the kill may
  // have been stored without its answer).
  ASSERT_GT(perMember[7], 0);
  const TListReply listed =
      ListReplyOf(*admin, table, LeveringView::ListType, LeveringDeskView::All, "0000A||", 7);
  EXPECT_GE(static_cast<int>(listed.Lines.size()), perMember[7]);
}

}  // namespace killed_writes_test
