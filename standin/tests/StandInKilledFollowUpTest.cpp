// A record and what follows from it land together: a server killed (kill -9)
// between a stored record and its follow-up (held there by the test build's
// --hold-after-store) leaves neither behind. A work period closed at the
// moment of the kill leaves no employee "at work" on a closed period; an
// employee saved with a password leaves no employee without its login.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "foundation/lib/Clock.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/WorkRecord.h"
#include "standin/tests/StandInFixture.h"

namespace killed_follow_up_test {

template <class T>
T Zero() {
  T r;
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  r.Header.Flags = 1;
  return r;
}
template <class T>
std::string Bytes(const T& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}
template <class T>
T As(const std::string& bytes) {
  T r;
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  std::memcpy(static_cast<void*>(&r), bytes.data(), std::min(bytes.size(), sizeof r));
  return r;
}

class KilledFollowUp : public StandInServerTest {
 protected:
  void SetUp() override {
    StandInServerTest::SetUp();
    today_ = static_cast<std::int32_t>(std::floor(NowDateTime()));
    auto admin = Client();
    auto a = Zero<TAnsattRecord>();
    a.AnsattNr = 800;
    a.ForNavn.set("Kari");
    a.EtterNavn.set("Klokke");
    employee_ = Put(*admin, "Ansatt", a);
    auto w = Zero<TWorkRecord>();
    w.AnsattFp = employee_;
    w.AnsattNr = 800;
    w.Dato = today_;
    w.StartTid = 8.0 / 24;
    w.WorkType = 1;
    period_ = Put(*admin, "Work", w);
    ASSERT_GT(period_, 0);
    ASSERT_EQ(Stored<TAnsattRecord>(*admin, "Ansatt", employee_).WorkFp, period_)
        << "the open period is the employee's";
  }

  template <class T>
  static std::int32_t Put(TStandInTestClient& C, const std::string& Table, const T& Record) {
    std::string rec = Bytes(Record);
    EXPECT_TRUE(C.Write(C.TableNo(Table), rec, 1)) << Table;
    return HeaderOf(rec).RecNo;
  }
  template <class T>
  static T Stored(TStandInTestClient& C, const std::string& Table, std::int32_t Fp) {
    std::string rec;
    EXPECT_TRUE(C.Read(C.TableNo(Table), Fp, 0, rec, sizeof(T))) << Table << " " << Fp;
    return As<T>(rec);
  }
  // A write whose answer never comes (the server is killed during it).
  template <class T>
  static void Send(TStandInTestClient& C, const std::string& Table, const T& Record) {
    std::string rec = Bytes(Record);
    C.Write(C.TableNo(Table), rec, 1);
  }
  static bool Exists(TStandInTestClient& C, const std::string& Table, std::int32_t Fp,
                     std::int32_t Size) {
    std::string rec;
    return C.Read(C.TableNo(Table), Fp, 0, rec, Size);
  }

  // Starts the server again holding every stored record of Table before
  // its follow-up, runs Write on a connection of its own, kills the server
  // while the write is held and starts it again as it was.
  void KillDuringFollowUpOf(const std::string& Table,
                            const std::function<void(TStandInTestClient&)>& Write) {
    server.Stop();
    server.ExtraArguments = {"--hold-after-store", Table + ":60000"};
    ASSERT_TRUE(server.Start()) << server.LastError();
    std::thread writer([&, port = server.Port()] {
      TStandInTestClient c(port);
      if (c.Login("admin", "secret1")) Write(c);
    });
    const std::string held = "holding the follow-up of " + Table;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (server.Log().find(held) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool wasHeld = server.Log().find(held) != std::string::npos;
    server.Kill();
    writer.join();
    ASSERT_TRUE(wasHeld) << "the write never reached its follow-up";
    server.ExtraArguments.clear();
    ASSERT_TRUE(server.Start()) << server.LastError();
  }

  std::int32_t today_ = 0, employee_ = 0, period_ = 0;
};

TEST_F(KilledFollowUp, APeriodClosedWhenTheServerIsKilledLeavesNoEmployeeAtWork) {
  KillDuringFollowUpOf("Work", [&](TStandInTestClient& c) {
    auto w = Stored<TWorkRecord>(c, "Work", period_);
    w.SluttTid = 16.0 / 24;
    w.DatoSlutt = today_;
    Send(c, "Work", w);
  });
  auto admin = Client();
  const auto employee = Stored<TAnsattRecord>(*admin, "Ansatt", employee_);
  const auto period = Stored<TWorkRecord>(*admin, "Work", period_);
  // Either both or neither: here the close was not acknowledged, so
  // neither.
  EXPECT_EQ(period.SluttTid, 0) << "the close that was not acknowledged is not stored";
  EXPECT_EQ(employee.WorkFp, period_);
  if (employee.WorkFp == period_) EXPECT_EQ(period.SluttTid, 0) << "at work on a closed period";
}

TEST_F(KilledFollowUp, AnEmployeeSavedWhenTheServerIsKilledIsStoredWithItsLoginOrNotAtAll) {
  KillDuringFollowUpOf("Ansatt", [&](TStandInTestClient& c) {
    auto a = Zero<TAnsattRecord>();
    a.AnsattNr = 801;
    a.ForNavn.set("Ola");
    a.EtterNavn.set("Innlogging");
    a.Password.set("pw-801");
    Send(c, "Ansatt", a);
  });
  auto admin = Client();
  const bool stored = Exists(*admin, "Ansatt", employee_ + 1, AnsattRecordSize);
  TStandInTestClient login(server.Port());
  const bool loginWorks = login.Login("801", "pw-801");
  EXPECT_FALSE(stored) << "the save that was not acknowledged is not stored";
  EXPECT_EQ(stored, loginWorks) << "an employee without its login, or a login without its employee";
}

}  // namespace killed_follow_up_test
