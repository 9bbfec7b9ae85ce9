// Requests that only read run beside each other, over real loopback
// connections to a server in this process: a record read is answered while
// another client's list holds the server (stopped half-way by the list
// walk's probe); a write that waits is served before the readers that came
// after it; a list shows the table as it was when the list began although a
// write comes in while it is built; and many clients reading, listing,
// asking functions and writing at once all get right answers.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/net/FieldStream.h"
#include "records/shell/MyUser.h"
#include "records/shell/ServerFunctions.h"
#include "standin/Network.h"
#include "standin/RecordHeader.h"
#include "standin/Server.h"
#include "standin/Store.h"
#include "standin/tests/StandInClient.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

namespace {

constexpr std::int32_t kRecords = 6000;

// Waits (at most Ms) until Done holds.
bool WaitFor(const std::function<bool()>& done, long long ms = 20000) {
  const auto until = TClock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (TClock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A user log record with this name.
std::string LogRecord(std::int32_t fp, const std::string& name) {
  TUserLogRecord r{};
  r.Header.Flags = kFlagActive;
  r.Header.RecNo = fp;
  r.UserName.set(name);
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

std::string NameOf(const std::string& record) {
  if (record.size() < sizeof(TUserLogRecord)) return {};
  TUserLogRecord r;
  std::memcpy(&r, record.data(), sizeof r);
  return r.UserName.get();
}

// Stops the list walk once, at one record of one table, until let go.
class TStopOnce {
 public:
  void Arm(std::int32_t table, std::int32_t fp) {
    std::lock_guard<std::mutex> g(m_);
    table_ = table;
    fp_ = fp;
    armed_ = true;
  }
  void operator()(std::int32_t table, std::int32_t fp) {
    std::unique_lock<std::mutex> g(m_);
    if (!armed_ || table != table_ || fp != fp_) return;
    armed_ = false;
    reached_ = true;
    changed_.notify_all();
    // Bounded: a test that fails never leaves the server stuck.
    changed_.wait_for(g, std::chrono::seconds(60), [&] { return released_; });
  }
  bool Reached() {
    std::lock_guard<std::mutex> g(m_);
    return reached_;
  }
  void Release() {
    std::lock_guard<std::mutex> g(m_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable changed_;
  std::int32_t table_ = 0, fp_ = 0;
  bool armed_ = false, reached_ = false, released_ = false;
};

class StandInParallelReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = work.path() + "/data";
    std::string error;
    // The user log filled straight into the store, as a long-running
    // system holds it.
    {
      TStandInOptions o;
      o.DataFolder = folder;
      o.LogSink = [](const std::string&) {};
      TStandInServer made(o);
      ASSERT_TRUE(made.Open(error)) << error;
      logTable = made.TableNumber("UserLog");
      made.Close();
      TStandInStore store;
      ASSERT_TRUE(store.Open(folder + "/StandIn.sqlite", error)) << error;
      ASSERT_TRUE(store.Begin());
      for (std::int32_t fp = 1; fp <= kRecords; ++fp)
        ASSERT_TRUE(store.PutRecord(logTable, fp, LogRecord(fp, "Navn " + std::to_string(fp))));
      ASSERT_TRUE(store.Commit());
    }
    TStandInOptions o;
    o.DataFolder = folder;
    o.HashIterations = 1000;
    o.LogSink = [](const std::string&) {};
    o.WalkProbe = [this](std::int32_t table, std::int32_t fp) {
      stop(table, fp);
      later(table, fp);
    };
    server = std::make_unique<TStandInServer>(o);
    ASSERT_TRUE(server->Open(error)) << error;
    listener = std::make_unique<TStandInListener>(*server);
    ASSERT_TRUE(listener->Listen(0, 0, error)) << error;
    runner = std::thread([this] { listener->Run(); });
    TStandInTestClient setup(listener->Port());
    ASSERT_TRUE(setup.Login("any", "thing"));
    std::string admin = UserRecordOf("admin", "secret1", 11, "Administrator");
    ASSERT_TRUE(setup.Write(setup.TableNo("USER"), admin, 1));
  }

  void TearDown() override {
    stop.Release();
    later.Release();
    if (listener) listener->Stop();
    if (runner.joinable()) runner.join();
    if (server) server->Close();
  }

  std::unique_ptr<TStandInTestClient> Client() {
    auto c = std::make_unique<TStandInTestClient>(listener->Port());
    EXPECT_TRUE(c->Login("admin", "secret1")) << c->Message;
    c->Bind({"UserLog"});
    c->SetReplyWaitMs(60000);
    return c;
  }

  // The list of view 1 of the user log's active records.
  static bool List(TStandInTestClient& c, std::int32_t table, TListReply& l) {
    return c.Request(3, table, [&](TFieldStream& s) {
      s.WriteInt16(1);
      s.WriteInt16(1);
      s.WriteInt32(1);
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteText("");
    }) && c.Result == 1 && l.Read(c.Reply());
  }

  static std::string LineOf(const TListReply& l, std::int32_t fp) {
    for (const auto& line : l.Lines)
      if (line.Fp == fp) return line.Text;
    return "-";
  }

  // A list of the user log that stops at record Fp until let go.
  std::future<TListReply> StoppedList(TStandInTestClient& c, std::int32_t fp) {
    stop.Arm(logTable, fp);
    auto listed = std::async(std::launch::async, [&c, this] {
      TListReply l;
      EXPECT_TRUE(List(c, logTable, l));
      return l;
    });
    EXPECT_TRUE(WaitFor([&] { return stop.Reached(); })) << "the list never reached its stop";
    return listed;
  }

  testsupport::TempWorkFolder work;
  std::string folder;
  std::int32_t logTable = 0;
  TStopOnce stop, later;
  std::unique_ptr<TStandInServer> server;
  std::unique_ptr<TStandInListener> listener;
  std::thread runner;
};

}  // namespace

TEST_F(StandInParallelReaders, RecordReadsAndReadingFunctionsAreAnsweredWhileAListHoldsTheServer) {
  auto lister = Client();
  auto reader = Client();
  auto listed = StoppedList(*lister, 100);
  // The list stands still in the middle of its walk, holding the server;
  // the other client's reads do not wait for it.
  std::string rec;
  ASSERT_TRUE(reader->Read(logTable, 4321, 0, rec, UserLogRecordSize));
  EXPECT_EQ(NameOf(rec), "Navn 4321");
  // A function whose row writes nothing (who holds a record's lock).
  TStandInTestClient::TQuery q;
  q.I1 = 4321;
  ASSERT_TRUE(reader->Query(logTable, TableFn::LockOwner, q));
  EXPECT_EQ(reader->Result, 1);
  EXPECT_EQ(q.I1, 0);
  // A list of its own beside the stopped one, whole.
  TListReply other;
  ASSERT_TRUE(List(*reader, logTable, other));
  EXPECT_GE(other.Lines.size(), static_cast<std::size_t>(kRecords));
  EXPECT_EQ(listed.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
      << "the stopped list ended before it was let go";
  stop.Release();
  const TListReply l = listed.get();
  EXPECT_GE(l.Lines.size(), static_cast<std::size_t>(kRecords));
  EXPECT_EQ(LineOf(l, 4321).find("Navn 4321") != std::string::npos, true) << LineOf(l, 4321);
}

TEST_F(StandInParallelReaders, AWaitingWriteIsServedBeforeTheReadsThatCameAfterIt) {
  auto lister = Client();
  auto writer = Client();
  auto reader = Client();
  auto listed = StoppedList(*lister, 100);
  // A write comes while the list holds the server: it waits for the list.
  auto wrote = std::async(std::launch::async, [&] {
    std::string rec = LogRecord(4321, "Endret");
    return writer->Write(logTable, rec, 1);
  });
  ASSERT_TRUE(WaitFor([&] { return server->RequestsWaiting() == 1; }));
  // A read that comes after the write waits behind it, though the list
  // that holds the server only reads.
  auto read = std::async(std::launch::async, [&] {
    std::string rec;
    return reader->Read(logTable, 4321, 0, rec, UserLogRecordSize) ? NameOf(rec) : "?";
  });
  ASSERT_TRUE(WaitFor([&] { return server->RequestsWaiting() == 2; }));
  EXPECT_EQ(read.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
      << "the read overtook the waiting write";
  stop.Release();
  EXPECT_TRUE(wrote.get());
  // The read came after the write and sees it.
  EXPECT_EQ(read.get(), "Endret");
  EXPECT_GE(listed.get().Lines.size(), static_cast<std::size_t>(kRecords));
}

TEST_F(StandInParallelReaders, AListShowsTheTableAsItWasWhenItBeganThoughAWriteCameMeanwhile) {
  auto lister = Client();
  auto writer = Client();
  auto listed = StoppedList(*lister, 100);
  // The write waits; once the list goes on, it lets the write in half-way
  // (a long list makes way for waiting requests) and then goes on.
  auto wrote = std::async(std::launch::async, [&] {
    std::string changed = LogRecord(4321, "Endret");
    std::string added = LogRecord(0, "Ny");
    return writer->Write(logTable, changed, 1) && writer->Write(logTable, added, 1)
               ? HeaderOf(added).RecNo
               : 0;
  });
  ASSERT_TRUE(WaitFor([&] { return server->RequestsWaiting() == 1; }));
  stop.Release();
  const std::int32_t addedFp = wrote.get();
  ASSERT_GT(addedFp, kRecords);
  const TListReply during = listed.get();
  // One snapshot: the record as it was, and no record that came later.
  EXPECT_NE(LineOf(during, 4321).find("Navn 4321"), std::string::npos) << LineOf(during, 4321);
  EXPECT_EQ(LineOf(during, addedFp), "-");
  EXPECT_GE(during.Lines.size(), static_cast<std::size_t>(kRecords));
  // The next list (not one kept from the older snapshot) shows both.
  for (int i = 0; i < 2; ++i) {
    TListReply after;
    ASSERT_TRUE(List(*lister, logTable, after));
    EXPECT_NE(LineOf(after, 4321).find("Endret"), std::string::npos) << LineOf(after, 4321);
    EXPECT_NE(LineOf(after, addedFp).find("Ny"), std::string::npos);
  }
}

TEST_F(StandInParallelReaders, AFunctionThatOnlyReadsMakesWayForAWaitingWriteAndGoesOn) {
  auto asker = Client();
  auto writer = Client();
  // The function (the logins per day, a walk of the user log) stops at
  // record 100, and again at record 3000.
  stop.Arm(logTable, 100);
  later.Arm(logTable, 3000);
  auto asked = std::async(std::launch::async, [&] {
    TStandInTestClient::TQuery q;
    q.I1 = 40000;
    q.I2 = 40001;
    return asker->Query(logTable, UserLogFn::LoginsPerDay, q) ? asker->Result : -1;
  });
  ASSERT_TRUE(WaitFor([&] { return stop.Reached(); }));
  auto wrote = std::async(std::launch::async, [&] {
    std::string rec = LogRecord(4321, "Endret");
    return writer->Write(logTable, rec, 1);
  });
  ASSERT_TRUE(WaitFor([&] { return server->RequestsWaiting() == 1; }));
  stop.Release();
  // Half-way on, the function has let the write in.
  ASSERT_TRUE(WaitFor([&] { return later.Reached(); }));
  EXPECT_EQ(wrote.wait_for(std::chrono::seconds(20)), std::future_status::ready)
      << "the write waited for the whole function";
  later.Release();
  EXPECT_EQ(asked.get(), 1);
  EXPECT_TRUE(wrote.get());
}

TEST_F(StandInParallelReaders, ManyClientsReadListAskAndWriteAtOnceAndEveryAnswerIsRight) {
  constexpr int kReaders = 4, kRounds = 40;
  std::vector<std::unique_ptr<TStandInTestClient>> readers;
  for (int i = 0; i < kReaders; ++i) readers.push_back(Client());
  auto writer = Client();
  std::atomic<bool> writing{true};
  std::atomic<int> wrong{0};
  // The writer renames record 7 again and again, always to "Skrive <n>";
  // every reader sees either the first name or one of those, whole.
  auto wrote = std::async(std::launch::async, [&] {
    int n = 0;
    while (writing) {
      std::string rec = LogRecord(7, "Skrive " + std::to_string(++n));
      if (!writer->Write(logTable, rec, 1)) return -1;
    }
    return n;
  });
  std::vector<std::future<void>> done;
  for (int i = 0; i < kReaders; ++i) {
    done.push_back(std::async(std::launch::async, [&, i] {
      TStandInTestClient& c = *readers[static_cast<std::size_t>(i)];
      for (int round = 0; round < kRounds; ++round) {
        std::string rec;
        const std::int32_t fp = 1 + (round * 97 + i * 13) % kRecords;
        if (!c.Read(logTable, fp, 0, rec, UserLogRecordSize) ||
            (fp != 7 && NameOf(rec) != "Navn " + std::to_string(fp)))
          ++wrong;
        if (!c.Read(logTable, 7, 0, rec, UserLogRecordSize) ||
            (NameOf(rec) != "Navn 7" && NameOf(rec).rfind("Skrive ", 0) != 0))
          ++wrong;
        if (round % 8 == i % 8) {
          TListReply l;
          if (!List(c, logTable, l) || l.Lines.size() < static_cast<std::size_t>(kRecords)) ++wrong;
        }
        TStandInTestClient::TQuery q;
        q.I1 = 40000;
        q.I2 = 40001;
        if (!c.Query(logTable, UserLogFn::LoginsPerDay, q) || c.Result != 1) ++wrong;
      }
    }));
  }
  for (auto& f : done) f.get();
  writing = false;
  EXPECT_GT(wrote.get(), 0);
  EXPECT_EQ(wrong.load(), 0);
}
