// Fairness and logins, tried as an outside client would on a real
// StandInServer over loopback: the cap on the record numbers of a line
// refresh, other clients' reads served while one client's long list is
// built, the log of a flood of refused logins, the slowing of wrong
// passwords (of the login and of the member form's share editing), the
// closing of connections that never log in and the cap on connections per
// address. The limits are set short in each data folder's StandIn.cfg.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "records/members/MedlemRecord.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "standin/RecordHeader.h"
#include "standin/Server.h"
#include "standin/Store.h"
#include "standin/TableCatalog.h"
#include "standin/tests/StandInClient.h"
#include "testsupport/StandIn.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

namespace {

long long MsSince(TClock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start).count();
}

std::int32_t RecordSizeOf(const std::string& table) {
  for (const auto& def : StandInCatalog())
    if (def.Name == table) return def.RecordSize;
  return 0;
}

class StandInFairness : public ::testing::Test {
 protected:
  // Starts the server on a data folder whose settings file holds these
  // limits (beside the cheap password hashes of the tests), with Records
  // item records filled straight into its store, and the first
  // administrator.
  void Start(const std::map<std::string, std::string>& settings, std::int32_t records = 0) {
    folder = work.path() + "/data";
    fs::create_directories(folder);
    {
      std::ofstream cfg(folder + "/StandIn.cfg", std::ios::binary);
      cfg << "PasswordHashIterations=1000\r\n";
      for (const auto& [key, value] : settings) cfg << key << "=" << value << "\r\n";
    }
    if (records > 0) Fill(records);
    ASSERT_TRUE(server.Start(folder)) << server.LastError();
    ASSERT_TRUE(server.CreateFirstAdmin("admin", "secret1")) << server.LastError();
  }

  // Item records, as a long-running system holds them.
  void Fill(std::int32_t records) {
    std::string error;
    {
      TStandInOptions options;
      options.DataFolder = folder;
      options.LogSink = [](const std::string&) {};
      TStandInServer made(options);
      ASSERT_TRUE(made.Open(error)) << error;
      itemTable = made.TableNumber("Vare");
      made.Close();
    }
    TStandInStore store;
    ASSERT_TRUE(store.Open(folder + "/StandIn.sqlite", error)) << error;
    ASSERT_TRUE(store.Begin());
    for (std::int32_t fp = 1; fp <= records; ++fp) {
      std::string rec(kStandInHeaderSize, '\0');
      TStandInRecordHeader h;
      std::memset(&h, 0, sizeof h);
      h.Flags = kFlagActive;
      h.RecNo = fp;
      h.LinkKey1 = fp;
      h.ChangedBy.set("Fyllar");
      std::memcpy(rec.data(), &h, sizeof h);
      ASSERT_TRUE(store.PutRecord(itemTable, fp, rec));
    }
    ASSERT_TRUE(store.Commit());
    store.Close();
  }

  std::unique_ptr<TStandInTestClient> Client(const std::string& code = "admin",
                                             const std::string& password = "secret1") {
    auto c = std::make_unique<TStandInTestClient>(server.Port());
    EXPECT_TRUE(c->Connected());
    EXPECT_TRUE(c->Login(code, password)) << c->Message;
    return c;
  }

  // A line refresh (request 19) of view 1 with these record numbers.
  static bool Refresh(TStandInTestClient& c, std::int32_t table,
                      const std::vector<std::int32_t>& fps, TListReply& list) {
    if (!c.Request(19, table, [&](TFieldStream& s) {
          s.WriteInt16(1);
          s.WriteBlock(fps.data(), static_cast<std::int64_t>(fps.size() * sizeof(std::int32_t)));
        }, true))
      return false;
    return list.Read(c.Reply());
  }

  // The list (request 3) of view 1 of every active record.
  static bool List(TStandInTestClient& c, std::int32_t table, TListReply& list) {
    if (!c.Request(3, table, [&](TFieldStream& s) {
          s.WriteInt16(1);
          s.WriteInt16(1);
          s.WriteInt32(1);
          s.WriteInt32(0);
          s.WriteInt32(0);
          s.WriteInt32(0);
          s.WriteText("");
        }, true))
      return false;
    return list.Read(c.Reply());
  }

  testsupport::TempWorkFolder work;
  std::string folder;
  std::int32_t itemTable = 0;
  testsupport::StandIn server;
};

// ---------------------------------------------------------------------------
// Request 19: no more record numbers than the table has records (a short
// list is always answered), never more than the limit.

TEST_F(StandInFairness, ALineRefreshWithTooManyRecordNumbersIsRefusedAtOnce) {
  Start({{"MaxRequestRecords", "3000"}}, 2000);
  auto c = Client();
  c->Bind({"Vare"});
  struct TCase {
    const char* what;
    std::int32_t count;
    bool answered;
  } cases[] = {
      {"within the table's records", 1500, true},
      {"few, of records that are not there", 1000, true},
      {"more than the table has records", 2500, false},
      {"above the limit", 3500, false},
      {"four million", 4000000, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<std::int32_t> fps(static_cast<std::size_t>(k.count));
    for (std::size_t i = 0; i < fps.size(); ++i)
      fps[i] = k.count == 1000 ? 5000 + static_cast<std::int32_t>(i)
                               : 1 + static_cast<std::int32_t>(i % 2000);
    TListReply list;
    ASSERT_TRUE(Refresh(*c, itemTable, fps, list));
    if (k.answered) {
      EXPECT_EQ(c->Result, 1);
      EXPECT_EQ(list.Lines.size(), k.count == 1000 ? 0u : static_cast<std::size_t>(k.count));
    } else {
      // The refusal the client knows: result 0 and an empty list.
      EXPECT_EQ(c->Result, 0);
      EXPECT_EQ(list.Flags, "00");
      EXPECT_TRUE(list.Header.empty());
      EXPECT_TRUE(list.Lines.empty());
    }
  }
  // The server serves on.
  std::string rec;
  EXPECT_TRUE(c->Read(itemTable, 7, 0, rec, RecordSizeOf("Vare")));
  EXPECT_NE(server.Log().find("refused: 4000000 record numbers"), std::string::npos);
}

TEST_F(StandInFairness, AReplyAboveTheLimitIsRefusedAsAnEmptyList) {
  Start({{"MaxReplyBytes", "20000"}}, 3000);
  auto c = Client();
  c->Bind({"Vare"});
  TListReply whole;
  ASSERT_TRUE(List(*c, itemTable, whole));
  EXPECT_EQ(c->Result, 0);
  EXPECT_TRUE(whole.Lines.empty());
  std::vector<std::int32_t> fps(1500);
  for (std::size_t i = 0; i < fps.size(); ++i) fps[i] = 1 + static_cast<std::int32_t>(i);
  TListReply refreshed;
  ASSERT_TRUE(Refresh(*c, itemTable, fps, refreshed));
  EXPECT_EQ(c->Result, 0);
  EXPECT_TRUE(refreshed.Lines.empty());
  // A short one still comes.
  fps.resize(20);
  TListReply few;
  ASSERT_TRUE(Refresh(*c, itemTable, fps, few));
  EXPECT_EQ(c->Result, 1);
  EXPECT_EQ(few.Lines.size(), 20u);
}

// ---------------------------------------------------------------------------
// One client's long list does not hold up another client's reads, and a
// write made meanwhile is served and shows in the next list.

TEST_F(StandInFairness, RecordReadsAreAnsweredWhileAnotherClientBuildsALongList) {
  constexpr std::int32_t kRecords = 240000;
  Start({}, kRecords);
  const std::int32_t size = RecordSizeOf("Vare");
  auto lister = Client();
  auto reader = Client();
  // The lists are long on purpose; on a loaded machine one may take well
  // over the usual ten seconds, which is not what this test is about.
  lister->SetReplyWaitMs(120000);
  lister->Bind({"Vare"});
  reader->Bind({"Vare"});
  // The line refresh asks for the lines of the first 100,000 records.
  std::vector<std::int32_t> all(100000);
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::int32_t>(i) + 1;

  for (const std::int32_t request : {3, 19}) {
    SCOPED_TRACE("request " + std::to_string(request));
    std::atomic<bool> done{false};
    long long listMs = 0;
    auto listed = std::async(std::launch::async, [&] {
      TListReply list;
      const auto start = TClock::now();
      const bool ok = request == 3 ? List(*lister, itemTable, list)
                                   : Refresh(*lister, itemTable, all, list);
      listMs = MsSince(start);
      done = true;
      return ok ? list.Lines.size() : std::size_t{0};
    });
    // Reads (and one write) while the list is being built.
    long long slowest = 0;
    int reads = 0;
    bool wrote = false;
    long long writeMs = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    while (!done) {
      std::string rec;
      const auto start = TClock::now();
      ASSERT_TRUE(reader->Read(itemTable, 1 + reads % 1000, 0, rec, size));
      slowest = std::max(slowest, MsSince(start));
      ++reads;
      if (!wrote && reads == 5) {
        std::string added = NewRecord(static_cast<std::size_t>(size));
        const auto writeStart = TClock::now();
        ASSERT_TRUE(reader->Write(itemTable, added, 1));
        writeMs = MsSince(writeStart);
        wrote = true;
      }
      // A client's pace, not a flood that would starve the list.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const std::size_t lines = listed.get();
    // The list was long enough to prove something, and it is whole.
    EXPECT_GT(listMs, 200);
    EXPECT_GE(reads, 5);
    EXPECT_GE(lines, request == 3 ? static_cast<std::size_t>(kRecords) : all.size());
    // Reads held up by the list would not make five while it runs (the
    // count above).
    std::printf("request %d: list of %lld ms, %d reads beside it, the slowest %lld ms; a write "
                "%lld ms\n",
                request, listMs, reads, slowest, writeMs);
  }
  // Both writes are in the next list.
  TListReply after;
  ASSERT_TRUE(List(*lister, itemTable, after));
  EXPECT_EQ(after.Lines.size(), static_cast<std::size_t>(kRecords + 2));
}

// ---------------------------------------------------------------------------
// Refused logins in the log: one line for a burst, outside text escaped
// and cut.

TEST_F(StandInFairness, AThousandRefusedLoginsWithLongUserCodesGrowTheLogByAFewKilobytes) {
  Start({{"LoginDelayMs", "0"}, {"LoginMaxDelayMs", "0"}});
  const std::size_t before = server.Log().size();
  TStandInTestClient c(server.Port());
  const std::string longCode = std::string(10 * 1024, 'A');
  for (int i = 0; i < 1000; ++i) {
    const std::string code = i == 0 ? "Ola\r\nFORGED: admin logged in" + longCode
                                    : longCode + std::to_string(i);
    ASSERT_FALSE(c.Login(code, "wrong")) << i;
    ASSERT_EQ(c.Result, 0) << i;
  }
  // The right login still goes through, and ends the burst.
  ASSERT_TRUE(c.Login("admin", "secret1")) << c.Message;
  const std::string log = server.Log();
  const std::string grown = log.substr(before);
  EXPECT_LT(grown.size(), 4096u) << grown.substr(0, 2000);
  EXPECT_EQ(log.find("\nFORGED"), std::string::npos);
  EXPECT_NE(grown.find("Ola\\r\\nFORGED"), std::string::npos) << grown;
  EXPECT_EQ(grown.find(std::string(100, 'A')), std::string::npos);
  EXPECT_NE(grown.find("1000 failed attempts"), std::string::npos) << grown;
}

// ---------------------------------------------------------------------------
// Wrong passwords are slowed, the wait growing with each one; the right one
// still works after the wait, and clears it.

TEST_F(StandInFairness, RepeatedWrongPasswordsAreSlowedAndTheRightOneWorksAfterTheWait) {
  Start({{"LoginFreeFailures", "2"}, {"LoginDelayMs", "150"}, {"LoginMaxDelayMs", "600"}});
  auto admin = Client();
  const std::int32_t members = admin->TableNo("Medlem");
  TStandInTestClient::TQuery set;
  set.S1 = "Parter-9";
  ASSERT_TRUE(admin->Query(members, MedlemFn::SetSharePassword, set));
  ASSERT_EQ(set.I1, 1) << set.S1;
  {
    auto other = Client();
    std::string user = UserRecordOf("ola", "Riktig-1", 3, "Ola");
    ASSERT_TRUE(other->Write(other->TableNo("USER"), user, 1));
  }

  struct TKind {
    const char* what;
    std::function<bool(const std::string&)> attempt;
    const char* right;
  };
  TStandInTestClient login(server.Port());
  auto member = Client("ola", "Riktig-1");
  const TKind kinds[] = {
      {"login", [&](const std::string& p) { return login.Login("ola", p); }, "Riktig-1"},
      {"share-editing password",
       [&](const std::string& p) {
         TStandInTestClient::TQuery q;
         q.S1 = p;
         return member->Query(members, MedlemFn::CheckSharePassword, q) && q.I1 == 1;
       },
       "Parter-9"},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.what);
    std::vector<long long> ms;
    for (int i = 0; i < 4; ++i) {
      const auto start = TClock::now();
      EXPECT_FALSE(k.attempt("feil-" + std::to_string(i)));
      ms.push_back(MsSince(start));
    }
    // Two free, then 150 ms and 300 ms.
    EXPECT_GE(ms[2], 140);
    EXPECT_GE(ms[3], 280);
    const auto start = TClock::now();
    EXPECT_TRUE(k.attempt(k.right));
    EXPECT_GE(MsSince(start), 500);
    // Cleared: the next wrong one is refused as a first one.
    EXPECT_FALSE(k.attempt("feil-igjen"));
  }
  // Other connections were served meanwhile and the log holds one line per
  // burst.
  std::string rec;
  EXPECT_TRUE(admin->Read(members, 1, 0, rec, RecordSizeOf("Medlem")) || admin->Result == 0);
  const std::string log = server.Log();
  EXPECT_NE(log.find("login refused for \"ola\""), std::string::npos) << log;
  EXPECT_NE(log.find("share-editing password refused for \"ola\""), std::string::npos) << log;
}

TEST_F(StandInFairness, ParallelGuessesQueueAndTheFloodIsRefusedUnchecked) {
  Start({{"LoginFreeFailures", "1"}, {"LoginDelayMs", "200"}, {"LoginMaxDelayMs", "400"}});
  {
    TStandInTestClient c(server.Port());
    ASSERT_FALSE(c.Login("admin", "feil"));
  }
  // Eight guesses at once: they do not all get checked at once; those beyond
  // the longest wait are refused without a check.
  std::vector<std::future<std::pair<bool, std::string>>> guesses;
  const auto start = TClock::now();
  for (int i = 0; i < 8; ++i)
    guesses.push_back(std::async(std::launch::async, [&, i] {
      TStandInTestClient c(server.Port());
      const bool ok = c.Login("admin", "feil-" + std::to_string(i));
      return std::make_pair(ok, c.Message);
    }));
  int tooMany = 0;
  for (auto& g : guesses) {
    const auto [ok, message] = g.get();
    EXPECT_FALSE(ok);
    if (message.find("Too many failed logins") != std::string::npos) ++tooMany;
  }
  EXPECT_GE(tooMany, 4);
  EXPECT_GE(MsSince(start), 190);
}

// ---------------------------------------------------------------------------
// Connections that never log in are closed; logged-in ones stay.

TEST_F(StandInFairness, AConnectionThatDoesNotLogInInTimeIsClosed) {
  Start({{"LoginTimeoutMs", "300"}});
  TStandInTestClient idle(server.Port());
  TStandInTestClient pinging(server.Port());
  auto logged = Client();
  const auto start = TClock::now();
  // Keep-alives do not keep a connection that never logs in.
  bool pingClosed = false;
  for (int i = 0; i < 40 && !pingClosed; ++i) {
    pingClosed = !pinging.Request(99, 0, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_TRUE(pingClosed);
  EXPECT_TRUE(idle.ClosedByServer(3000));
  EXPECT_GE(MsSince(start), 250);
  // The logged-in one is still served after the time-out.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(logged->Request(99, 0, nullptr));
  EXPECT_EQ(logged->Result, 1);
  // After a logout the time-out runs again.
  ASSERT_TRUE(logged->Request(20, 0, [](TFieldStream& s) { s.WriteText(""); }));
  EXPECT_TRUE(logged->ClosedByServer(3000));
  EXPECT_NE(server.Log().find("not logged in within 300 ms, closing"), std::string::npos);
}

TEST_F(StandInFairness, OneAddressHoldsAtMostTheLimitOfConnections) {
  Start({{"MaxConnectionsPerAddress", "4"}});
  std::vector<std::unique_ptr<TStandInTestClient>> open;
  for (int i = 0; i < 3; ++i) open.push_back(Client());
  // The file service counts with the main link.
  TStandInTestClient files(server.FilePort());
  ASSERT_TRUE(files.Request(99, 0, nullptr));
  {
    TStandInTestClient over(server.Port());
    EXPECT_TRUE(over.ClosedByServer(3000));
  }
  {
    TStandInTestClient over(server.Port());
    EXPECT_TRUE(over.ClosedByServer(3000));
  }
  // Those that are open are served, and a closed one makes room.
  EXPECT_TRUE(open[0]->Request(99, 0, nullptr));
  open.pop_back();
  bool served = false;
  for (int i = 0; i < 50 && !served; ++i) {
    TStandInTestClient again(server.Port());
    served = again.Login("admin", "secret1");
    if (!served) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(served);
  // One log line for the refusals of the burst.
  const std::string log = server.Log();
  const std::string line = "refused: it holds 4 connections already";
  const auto first = log.find(line);
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find(line, first + 1), std::string::npos);
}

// ---------------------------------------------------------------------------
// The attack check stays as it is: an address that sent an invalid frame is
// refused until an administrator clears it, which the administrator's
// connection, open already, can do.

TEST_F(StandInFairness, ABlockedAddressIsClearedThroughTheAdministratorsOpenConnection) {
  Start({});
  auto admin = Client();
  {
    TSystemConfigRecord r;
    std::memset(&r, 0, sizeof r);
    r.AttackCheck = 1;
    std::string buffer(reinterpret_cast<const char*>(&r), sizeof r);
    ASSERT_TRUE(admin->Request(59, 0, [&](TFieldStream& s) {
      s.WriteInt16(ServerFn::SaveSystemConfig);
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteText("");
      s.WriteInt32(static_cast<std::int32_t>(buffer.size()));
      s.WriteBlock(buffer.data(), static_cast<std::int64_t>(buffer.size()));
    }));
    ASSERT_EQ(admin->Result, 1);
  }
  {
    // A frame whose size is less than its header.
    TStandInTestClient bad(server.Port());
    std::string frame(28, '\0');
    frame[0] = 5;
    frame[4] = 5;
    frame[10] = 1;
    frame[11] = static_cast<char>(211);
    ASSERT_TRUE(bad.SendRaw(frame));
    EXPECT_TRUE(bad.ClosedByServer(3000));
  }
  {
    TStandInTestClient refused(server.Port());
    EXPECT_TRUE(refused.ClosedByServer(3000));
  }
  TStandInTestClient::TQuery list;
  ASSERT_TRUE(admin->Query(0, ServerFn::BlockedAddresses, list));
  EXPECT_EQ(list.I1, 1);
  EXPECT_NE(list.S1.find("127.0.0.1"), std::string::npos) << list.S1;
  TStandInTestClient::TQuery clear;
  ASSERT_TRUE(admin->Query(0, ServerFn::ClearBlockedAddresses, clear));
  EXPECT_EQ(clear.I1, 1);
  auto again = Client();
  EXPECT_TRUE(again->Request(99, 0, nullptr));
}

}  // namespace
