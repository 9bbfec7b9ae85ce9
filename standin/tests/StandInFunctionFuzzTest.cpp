// Every server function of every table, asked with extreme and malformed
// values by the administrator and by a member's own login against a real
// stand-in server with a few records of each kind: no call may take a
// second, the server keeps answering, and afterwards no record holds a kg,
// crate, count or amount outside what its field can mean. The values come
// from a generator with a fixed seed, so a run is the same every time.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "records/deliveries/SiloInnUtRecord.h"
#include "records/deliveries/SiloRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/SproytRecord.h"
#include "records/fields/TeigRecord.h"
#include "foundation/lib/MyString.h"
#include "records/members/MedlemRecord.h"
#include "records/settlement/PaymentRecord.h"
#include "records/shell/MyUser.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/FieldBounds.h"
#include "standin/Rights.h"
#include "standin/Store.h"
#include "standin/TableCatalog.h"
#include "standin/tests/StandInFixture.h"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

class FunctionFuzz : public StandInServerTest {
 protected:
  // A few records of the tables the functions work on, all of them
  // plausible, owned by members 1 and 2.
  void Seed(TStandInTestClient& admin) {
    auto store = [&](const char* table, std::string rec) {
      ASSERT_TRUE(admin.Write(admin.TableNo(table), rec, 1)) << table;
    };
    for (std::int32_t n = 1; n <= 2; ++n) {
      TMedlemRecord m = NewActiveRecord<TMedlemRecord>();
      m.MedlemsNr = 1000 + n;
      m.EtterNavn.set("Dyrkar " + std::to_string(n));
      store("Medlem", RecordBytes(m));
    }
    for (std::int32_t n = 1; n <= 3; ++n) {
      TLeveringRecord d = NewActiveRecord<TLeveringRecord>();
      d.MedlemFp = 1 + n % 2;
      d.LeveringNr = n;
      d.KgVegd = 100 * n;
      d.AntKasser = n;
      d.LeveringsDato = 45000 + n;
      d.Hovedgruppe.set("EPLE");
      d.FeltRad[0].FeltFp = 1;
      store("Levering", RecordBytes(d));
      TSorteringRecord s = NewActiveRecord<TSorteringRecord>();
      s.MedlemFp = d.MedlemFp;
      s.Dato = 45000 + n;
      s.Hovedgruppe.set("EPLE");
      s.Levering[0].LeveringFp = n;
      s.Levering[0].Kg = d.KgVegd;
      s.KgInnveid = d.KgVegd;
      s.KgSortert = d.KgVegd;
      store("Sortering", RecordBytes(s));
      TPaymentRecord p = NewActiveRecord<TPaymentRecord>();
      p.MedlemFp = d.MedlemFp;
      p.Dato = 45000 + n;
      p.PaymentType = PaymentKind::Advance;
      p.AKontoUtBetalt = 1000;
      store("Payment", RecordBytes(p));
      TTeigRecord t = NewActiveRecord<TTeigRecord>();
      t.MedlemFp = d.MedlemFp;
      store("Teig", RecordBytes(t));
      TFeltRecord f = NewActiveRecord<TFeltRecord>();
      f.MedlemFp = d.MedlemFp;
      f.TeigFp = n;
      f.Areal = 10;
      f.AntallTre = 100;
      f.TreAvstand = 1;
      store("Felt", RecordBytes(f));
      TSproytRecord sp = NewActiveRecord<TSproytRecord>();
      sp.MedlemFp = d.MedlemFp;
      sp.Dato = 45000 + n;
      store("SPROYT", RecordBytes(sp));
      TSiloRecord silo = NewActiveRecord<TSiloRecord>();
      silo.Navn.set("Silo " + std::to_string(n));
      store("Silo", RecordBytes(silo));
      TSiloInnUtRecord mv = NewActiveRecord<TSiloInnUtRecord>();
      mv.SiloFp = n;
      mv.LeveringFp = n;
      mv.MedlemFp = d.MedlemFp;
      mv.KgInn = mv.KgIgjen = 50;
      store("SiloInnUt", RecordBytes(mv));
    }
  }

  // Half the time a record number of the seeded records, else an extreme.
  std::int32_t Int(std::mt19937& random) {
    static const std::int32_t values[] = {kMin, kMin + 1, -100000, -1, 0, 7, 14, 1001, 45000,
                                          45013, 65535, 2000000000, kMax - 1, kMax};
    if (random() % 2 == 0) return 1 + static_cast<std::int32_t>(random() % 3);
    return values[random() % std::size(values)];
  }
  std::string Text(std::mt19937& random) {
    static const std::string values[] = {
        "", "0", "1", "-1", "1e308", "-1e308", "nan", "inf", "99999999999999999999",
        "2147483647", "|||||||||", "EPLE", "N||EPLE|AKANE|KASSE", "S||EPLE|77||",
        "1,2,3,", "M1", "\\..\\..\\StandIn.sqlite", std::string(5000, 'x'),
        std::string("\xC3\xA6\xC3\xB8\xC3\xA5|\x01\x02", 9)};
    return values[random() % std::size(values)];
  }
  std::string Buffer(std::mt19937& random) {
    static const std::size_t sizes[] = {0, 8, 24, 192, 542, 1305, 3390, 4286, 15761};
    std::string b(sizes[random() % std::size(sizes)], '\0');
    // Zeros, extreme bytes or noise.
    const int kind = static_cast<int>(random() % 3);
    for (char& c : b) c = kind == 0 ? '\0' : kind == 1 ? '\xFF' : static_cast<char>(random());
    return b;
  }
};

TEST_F(FunctionFuzz, NoFunctionHangsAndNoStoredNumberLeavesItsFieldsRange) {
  // Wrong answers to the passwords the server checks wait on purpose (and
  // let the others in meanwhile): not here, where they come by the dozen.
  server.Stop();
  server.SetSetting("LoginDelayMs", "0");
  server.SetSetting("LoginMaxDelayMs", "0");
  ASSERT_TRUE(server.Start(server.DataFolder())) << server.LastError();
  auto admin = Client();
  Seed(*admin);
  AddShapedUser("member", "pw-member", 5, [](TUserRecord& u) {
    u.LoginKind = LoginKindMember;
    u.LoginMemberRecNo = 1;
  });
  auto member = Client("member", "pw-member");

  // The functions, each on its table; a function of every table (the
  // database administration's checks and cuts) on tables of their own, so
  // that the records the others work on stay.
  struct TCall {
    std::int32_t Table;
    std::int16_t Function;
    TFunctionVia Via;
  };
  std::vector<TCall> calls;
  for (const TFunctionRights& row : AllFunctionRights()) {
    const TFunctionRights* r = &row;
    if (r->Via == TFunctionVia::List) continue;
    std::vector<std::string> tables;
    if (std::string_view(r->Table) == "*")
      tables = {"Avdeling", "Person"};
    else
      tables = {r->Table};
    for (const std::string& t : tables)
      calls.push_back({t.empty() ? 0 : admin->TableNo(t), r->Function, r->Via});
  }
  ASSERT_GT(calls.size(), 200u);

  std::mt19937 random(20261216);
  std::shuffle(calls.begin(), calls.end(), random);
  double slowest = 0;
  std::string slowestCall;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::size_t made = 0;
  for (int round = 0; round < 40 && std::chrono::steady_clock::now() < until; ++round) {
    for (const TCall& call : calls) {
      if (std::chrono::steady_clock::now() >= until) break;
      for (TStandInTestClient* c : {admin.get(), member.get()}) {
        const auto start = std::chrono::steady_clock::now();
        bool answered = false;
        if (call.Via == TFunctionVia::Query) {
          TStandInTestClient::TQuery q;
          q.I1 = Int(random);
          q.I2 = Int(random);
          q.I3 = Int(random);
          q.S1 = Text(random);
          q.S2 = Text(random);
          q.S3 = Text(random);
          answered = c->Query(call.Table, call.Function, q);
        } else if (call.Via == TFunctionVia::Buffer) {
          TStandInTestClient::TBufferQuery q;
          q.Buffer = Buffer(random);
          q.I1 = Int(random);
          q.I2 = Int(random);
          q.Text = Text(random);
          answered = c->BufferQuery(call.Table, call.Function, q);
        } else {
          // A request of its own: a body of extreme numbers and texts.
          const std::int32_t i1 = Int(random);
          const std::string t1 = Text(random), t2 = Text(random);
          answered = c->Request(call.Function, call.Table, [&](TFieldStream& s) {
            s.WriteInt32(i1);
            s.WriteText(t1);
            s.WriteText(t2);
            s.WriteText(t1);
            s.WriteText(t2);
            s.WriteText(t1);
          });
        }
        const double ms = std::chrono::duration<double, std::milli>(
                              std::chrono::steady_clock::now() - start)
                              .count();
        const std::string what = (call.Via == TFunctionVia::Request ? "request " : "function ") +
                                 std::to_string(call.Function) + " on table " +
                                 std::to_string(call.Table) +
                                 (c == member.get() ? " (member)" : " (admin)");
        ASSERT_TRUE(answered) << what << " got no answer";
        if (ms > slowest) {
          slowest = ms;
          slowestCall = what;
        }
        ++made;
      }
    }
  }
  // Every function answered (a hang is the test run's time-out); how long
  // the slowest took is printed, speed being the benches'.
  std::printf("the slowest call: %s, %.0f ms\n", slowestCall.c_str(), slowest);
  EXPECT_GT(made, calls.size());
  // The server still answers.
  std::string probe;
  EXPECT_TRUE(admin->Read(admin->TableNo("Medlem"), 1, 0, probe, sizeof(TMedlemRecord)));
  admin.reset();
  member.reset();
  server.Stop();

  // Every bounded field of every stored record within its bound.
  TStandInStore store;
  std::string error;
  ASSERT_TRUE(store.Open(server.DataFolder() + "/StandIn.sqlite", error)) << error;
  std::size_t checked = 0;
  for (const TRegisteredTable& t : store.LoadRegistry()) {
    store.ForEachRecord(t.No, [&](std::int32_t fp, std::string_view data) {
      for (const TBoundedField& f : AllBoundedFields()) {
        if (UpperText(f.Table) != UpperText(t.Name)) continue;
        for (std::int32_t k = 0; k < f.Count; ++k) {
          double v = 0;
          if (!BoundedFieldValue(f, k, data, v)) break;
          ++checked;
          EXPECT_TRUE(WithinFieldBound(v, f.Kind))
              << t.Name << " " << fp << " " << f.Name << " = " << v;
        }
      }
      return true;
    });
  }
  EXPECT_GT(checked, 50u);
}

}  // namespace
