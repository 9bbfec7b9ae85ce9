// The staff, picking and EDI tables as outside clients reach them over the
// protocol: staff of each level and access area, a grower's own login, a
// customer's and an employee's. A level-3 login without areas changes no
// employee, work period, payout or EDI line; the levels and areas of the
// screens let the right logins through; a grower links its records only to its
// own pickers and fields; a customer reads nothing of the production-plan
// figures; an employee saves today's work period and no other.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/Clock.h"
#include "records/deliveries/LevPrivatRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/EDIItemRecord.h"
#include "records/orders/EDIRecord.h"
#include "records/shell/TableCatalog.h"
#include "records/shell/UserRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/AnsattUtbetalingRecord.h"
#include "records/staff/HentingRecord.h"
#include "records/staff/WorkRecord.h"
#include "standin/tests/StandInFixture.h"

namespace staff_rights_test {

// Clears the whole object with memset, padding included, because Bytes sends its raw memory and
// stray bytes would otherwise travel with the record. The header's record number stays 0, so
// writing the result adds a record, while one fetched through Get keeps its number and is changed
// in place. T must be a plain struct that may be filled and copied as bytes.
template <class T>
T Zero() {
  T r;
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  r.Header.Flags = 1;
  return r;
}
// The memory image of the record, exactly sizeof(T) bytes long. The text is a copy, so what Write
// changes in it never reaches the caller's record.
template <class T>
std::string Bytes(const T& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}
// The reverse of Bytes, tolerant of length: a short text leaves the remaining fields zero, an
// empty one gives an all-zero record, and surplus bytes are dropped. No byte past the end of the
// text is read.
template <class T>
T As(const std::string& bytes) {
  T r;
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  std::memcpy(static_cast<void*>(&r), bytes.data(), std::min(bytes.size(), sizeof r));
  return r;
}

// Times are counted in days, with the time of day as the fraction, so floor leaves the day number:
// 45000.75, which is 18:00, becomes 45000.
std::int32_t Today() { return static_cast<std::int32_t>(std::floor(NowDateTime())); }

// The fixture stores one small world before each test: two growers with a field and a picker each,
// a customer, an employee hired by no member, and their work periods, payout and EDI line. All of
// it is written and read back through admin_, so what a test finds in the store does not depend on
// the rights of the login it tries.
class StaffRights : public StandInServerTest {
 protected:
  // The order matters, since each record stores the numbers of earlier ones: members come before
  // their logins, fields and pickers, employees before work periods and payouts, and the EDI
  // record before its line. The base SetUp has to run first because Client connects to its server.
  void SetUp() override {
    StandInServerTest::SetUp();
    admin_ = Client();
    today_ = Today();
    growerA_ = Member(101, "Aasen", "PRODUSENT");
    growerB_ = Member(102, "Berg", "PRODUSENT");
    customer_ = Member(900, "Kunde", "KUNDE");
    MemberLogin("growerA", growerA_);
    MemberLogin("growerB", growerB_);
    MemberLogin("customer", customer_);
    // One variable serves for both fields. Put works on a copy, so f keeps record number 0 and the
    // second call adds another record instead of overwriting the first.
    auto f = Zero<TFeltRecord>();
    f.MedlemFp = growerA_;
    fieldA_ = Put("Felt", f);
    f.MedlemFp = growerB_;
    fieldB_ = Put("Felt", f);
    // The pickers differ from worker_ in who hired them: HiredByFp names a grower for 501 and 502
    // and is 0 for 700. The grower tests depend on this difference.
    pickerA_ = Employee(501, growerA_, "", 120);
    pickerB_ = Employee(502, growerB_, "", 120);
    worker_ = Employee(700, 0, "pw-worker", 150);
    auto w = Zero<TWorkRecord>();
    w.AnsattFp = worker_;
    w.AnsattNr = 700;
    w.Dato = today_;
    // A time of day is a fraction of 24 hours, so 8.0 / 24 is 08:00. No end is set, which leaves
    // today's period open with SluttTid 0.
    w.StartTid = 8.0 / 24;
    w.BaseSalary = 150;
    w.WorkType = 1;
    today_Period_ = Put("Work", w);
    // Yesterday's period reuses w with its employee, 08:00 start and pay of 150, and adds an end
    // at 16:00. Today's record is already stored and is not touched by these assignments.
    w.Dato = today_ - 1;
    w.DatoSlutt = today_ - 1;
    w.SluttTid = 16.0 / 24;
    yesterdayPeriod_ = Put("Work", w);
    // Cleared again so that the picker's period does not inherit yesterday's end date and time or
    // the worker's start.
    w = Zero<TWorkRecord>();
    w.AnsattFp = pickerA_;
    w.AnsattNr = 501;
    w.Dato = today_;
    w.BaseSalary = 120;
    pickerAPeriod_ = Put("Work", w);
    auto u = Zero<TAnsattUtbetalingRecord>();
    u.AnsattFp = pickerA_;
    u.MedlemFp = growerA_;
    u.Dag = today_;
    u.Belop = 500;
    payout_ = Put("AnsattUtbetaling", u);
    edi_ = Put("EDI", Zero<TEDIRecord>());
    auto line = Zero<TEDIItemRecord>();
    line.EdiFp = edi_;
    line.QuantityOrdered = 10;
    ediLine_ = Put("EDIItem", line);
  }

  // Adds a record as administrator and returns its number, which Write puts into the header of
  // rec. EXPECT is used because the ASSERT macros cannot stand in a function that returns a value;
  // a failed write is therefore reported with the table name and the test goes on.
  template <class T>
  std::int32_t Put(const std::string& Table, const T& Record) {
    std::string rec = Bytes(Record);
    EXPECT_TRUE(admin_->Write(admin_->TableNo(Table), rec, 1)) << Table;
    return HeaderOf(rec).RecNo;
  }
  template <class T>
  T Get(const std::string& Table, std::int32_t Fp) {
    std::string rec;
    // The 0 reads without taking a lock; the silo test of the user functions passes 1 here to take
    // one.
    EXPECT_TRUE(admin_->Read(admin_->TableNo(Table), Fp, 0, rec, sizeof(T))) << Table << " " << Fp;
    return As<T>(rec);
  }
  // Whether the login stores the record (result above 0).
  template <class T>
  static bool Writes(TStandInTestClient& C, const std::string& Table, const T& Record) {
    // Write fills in the text it is given, so a copy goes out and Record stays as the caller built
    // it. The number of a newly added record is not handed back.
    std::string rec = Bytes(Record);
    return C.Write(C.TableNo(Table), rec, 1);
  }

  std::int32_t Member(std::int32_t Nr, const std::string& Name, const std::string& Type) {
    auto m = Zero<TMedlemRecord>();
    m.MedlemsNr = Nr;
    m.EtterNavn.set(Name);
    m.MedlemType.set(Type);
    return Put("Medlem", m);
  }
  // A level-3 user tied to one member through LoginKind and LoginMemberRecNo. MemberFp is the
  // member's record number, not its MedlemsNr. The password is "pw-" plus the code, which the
  // tests repeat when they connect, as in Client("growerA", "pw-growerA").
  void MemberLogin(const std::string& Code, std::int32_t MemberFp) {
    AddShapedUser(Code, "pw-" + Code, 3, [&](TUserRecord& u) {
      u.LoginKind = LoginKindMember;
      u.LoginMemberRecNo = MemberFp;
    });
  }
  // Returns the record number, which other records hold in AnsattFp; Nr is the employee number
  // and, written as text, the code the employee logs in with. The bank account is the same for
  // each employee, and the bank account case compares against this exact text, so both must change
  // together.
  std::int32_t Employee(std::int32_t Nr, std::int32_t HiredBy, const std::string& Password,
                        double BasePay, bool More = false) {
    auto a = Zero<TAnsattRecord>();
    a.AccessMore = More ? 1 : 0;
    a.AnsattNr = Nr;
    a.ForNavn.set("Ansatt");
    a.EtterNavn.set(std::to_string(Nr));
    a.HiredByFp = HiredBy;
    a.BaseSalary = BasePay;
    a.BankKonto.set("1234.56.78901");
    a.Password.set(Password);
    return Put("Ansatt", a);
  }
  // Stores the user first and then connects as that user, so the returned client already carries
  // the given level and areas. Give each call within a test its own code, as the case table
  // further down does with work3 and work3b.
  std::unique_ptr<TStandInTestClient> Staff(const std::string& Code, std::int32_t Level,
                                            std::initializer_list<int> Areas) {
    AddUser(Code, "pw-" + Code, Level, Areas);
    return Client(Code, "pw-" + Code);
  }

  std::unique_ptr<TStandInTestClient> admin_;
  std::int32_t today_ = 0;
  // These are record numbers as returned by Put, the values the link fields ending in Fp take.
  // growerA_ is thus the number of the record stored for member 101, not 101 itself.
  std::int32_t growerA_ = 0, growerB_ = 0, customer_ = 0, fieldA_ = 0, fieldB_ = 0;
  std::int32_t pickerA_ = 0, pickerB_ = 0, worker_ = 0;
  // The first is the worker's open period of today, the second the same worker's finished one of
  // the day before, the third grower A's picker's period of today.
  std::int32_t today_Period_ = 0, yesterdayPeriod_ = 0, pickerAPeriod_ = 0;
  std::int32_t payout_ = 0, edi_ = 0, ediLine_ = 0;
};

// ---------------------------------------------------------------------------
// A level-3 login without access areas

TEST_F(StaffRights, ALevelThreeLoginWithoutAreasCreatesNoRecordOfTheStaffPickingAndEdiTables) {
  auto clerk = Staff("clerk3", 3, {});
  for (const char* table : {"Ansatt", "Work", "AnsattSert", "AnsattDocLink", "Henting",
                            "HentingDag", "HentingPris", "AkkordOverstyring", "AnsattUtbetaling",
                            "EDI", "EDIItem", "DocGroup", "DocGroupLink"}) {
    // Record lengths differ by table, so the size comes from the catalog. A wrong length can then
    // not be the reason why a write is refused.
    std::string rec = NewRecord(static_cast<std::size_t>(CatalogRecordSize(table)));
    EXPECT_FALSE(clerk->Write(clerk->TableNo(table), rec, 1)) << table;
  }
}

TEST_F(StaffRights, ALevelThreeLoginWithoutAreasChangesNoSalaryBankAccountBasePayPayoutOrEdiLine) {
  auto clerk = Staff("clerk3", 3, {});
  // Try sends one changed record as the clerk and tells whether it was stored; Unchanged reads the
  // same record again as administrator and compares the field with the value from SetUp.
  struct TCase {
    const char* What;
    std::function<bool()> Try;
    std::function<bool()> Unchanged;
  };
  const std::vector<TCase> cases = {
      {"salary", [&] {
         // The full current record is fetched and one field replaced, so the write differs from
         // the stored record in the pay alone. The cases below follow the same pattern.
         auto a = Get<TAnsattRecord>("Ansatt", worker_);
         a.BaseSalary = 999;
         return Writes(*clerk, "Ansatt", a);
       }, [&] { return Get<TAnsattRecord>("Ansatt", worker_).BaseSalary == 150; }},
      {"bank account", [&] {
         auto a = Get<TAnsattRecord>("Ansatt", worker_);
         a.BankKonto.set("9999.99.99999");
         return Writes(*clerk, "Ansatt", a);
       }, [&] { return Get<TAnsattRecord>("Ansatt", worker_).BankKonto.get() == "1234.56.78901"; }},
      {"base pay", [&] {
         auto w = Get<TWorkRecord>("Work", today_Period_);
         w.BaseSalary = 999;
         return Writes(*clerk, "Work", w);
       }, [&] { return Get<TWorkRecord>("Work", today_Period_).BaseSalary == 150; }},
      {"end time and day hours", [&] {
         // The period was stored without an end, so an untouched record still has 0 in both
         // SluttTid and TimerDag.
         auto w = Get<TWorkRecord>("Work", today_Period_);
         w.SluttTid = 23.0 / 24;
         w.DatoSlutt = today_;
         w.TimerDag = 16;
         return Writes(*clerk, "Work", w);
       }, [&] {
         const auto w = Get<TWorkRecord>("Work", today_Period_);
         return w.SluttTid == 0 && w.TimerDag == 0;
       }},
      {"payout", [&] {
         auto u = Get<TAnsattUtbetalingRecord>("AnsattUtbetaling", payout_);
         u.Belop = 9999;
         return Writes(*clerk, "AnsattUtbetaling", u);
       }, [&] { return Get<TAnsattUtbetalingRecord>("AnsattUtbetaling", payout_).Belop == 500; }},
      {"EDI line", [&] {
         auto l = Get<TEDIItemRecord>("EDIItem", ediLine_);
         l.QuantityOrdered = 99;
         return Writes(*clerk, "EDIItem", l);
       }, [&] { return Get<TEDIItemRecord>("EDIItem", ediLine_).QuantityOrdered == 10; }},
  };
  for (const TCase& c : cases) {
    // Both halves are needed: a refusal in the reply does not by itself show that the stored
    // record was left alone. EXPECT lets the remaining cases run after a failure.
    EXPECT_FALSE(c.Try()) << c.What;
    EXPECT_TRUE(c.Unchanged()) << c.What;
  }
}

// ---------------------------------------------------------------------------
// The levels and areas of the screens let the right logins through

TEST_F(StaffRights, TheLevelsAndAreasOfTheScreensLetTheirUsersWrite) {
  struct TCase {
    const char* Code;
    std::int32_t Level;
    std::initializer_list<int> Areas;
    const char* What;
    std::function<bool(TStandInTestClient&)> Try;
    bool Stored;
  };
  // These helpers fetch the record anew at each call, so what an earlier case stored is kept. The
  // end time saved by work3, for example, is still in the period when work8 raises its base pay.
  auto salary = [&](TStandInTestClient& c) {
    auto a = Get<TAnsattRecord>("Ansatt", worker_);
    a.BaseSalary = 160;
    return Writes(c, "Ansatt", a);
  };
  auto endTime = [&](TStandInTestClient& c) {
    auto w = Get<TWorkRecord>("Work", today_Period_);
    w.SluttTid = 15.0 / 24;
    w.DatoSlutt = today_;
    return Writes(c, "Work", w);
  };
  auto basePay = [&](TStandInTestClient& c) {
    auto w = Get<TWorkRecord>("Work", today_Period_);
    w.BaseSalary = 170;
    return Writes(c, "Work", w);
  };
  auto payout = [&](TStandInTestClient& c) {
    auto u = Get<TAnsattUtbetalingRecord>("AnsattUtbetaling", payout_);
    u.Belop = 650;
    return Writes(c, "AnsattUtbetaling", u);
  };
  auto ediLine = [&](TStandInTestClient& c) {
    auto l = Get<TEDIItemRecord>("EDIItem", ediLine_);
    l.QuantityOrdered = 12;
    return Writes(c, "EDIItem", l);
  };
  auto docGroup = [&](TStandInTestClient& c) {
    // Unlike the other helpers this one adds a new record, since SetUp stores no document group
    // that could be changed.
    std::string rec = NewRecord(static_cast<std::size_t>(CatalogRecordSize("DocGroup")));
    return c.Write(c.TableNo("DocGroup"), rec, 1);
  };
  // The rows run in order against the same records, and pairs of them mark the limits: pay is
  // refused at level 5 and stored at level 6 with area 28, base pay is refused at level 7 and
  // stored at level 8 with area 29. When work5 and stock3 run, the figure they send is already
  // stored by an earlier row, so their refusal has to come without any change of value.
  const std::vector<TCase> cases = {
      {"emp5", 5, {28}, "salary below level 6", salary, false},
      {"emp6", 6, {28}, "salary at level 6", salary, true},
      {"work5", 5, {29}, "salary with Arbeid below level 6", salary, false},
      {"work3", 3, {29}, "end time with Arbeid", endTime, true},
      {"work3b", 3, {29}, "base pay at level 3", basePay, false},
      {"work7", 7, {29}, "base pay at level 7", basePay, false},
      {"work8", 8, {29}, "base pay at level 8", basePay, true},
      {"pick7", 7, {}, "payout at level 7", payout, false},
      {"pick8", 8, {}, "payout at level 8", payout, true},
      {"sales3", 3, {5}, "EDI line with Varesalg", ediLine, true},
      {"stock3", 3, {6}, "EDI line with Varelager", ediLine, false},
      {"proc3", 3, {31}, "document group with Prosedyrer", docGroup, true},
  };
  for (const TCase& c : cases) {
    auto login = Staff(c.Code, c.Level, c.Areas);
    EXPECT_EQ(c.Try(*login), c.Stored) << c.What;
  }
  // Refused and allowed rows send the same figures, so these checks show that the allowed writes
  // reached the store, while the comparison in the loop shows which login got through.
  EXPECT_EQ(Get<TAnsattRecord>("Ansatt", worker_).BaseSalary, 160);
  EXPECT_EQ(Get<TWorkRecord>("Work", today_Period_).BaseSalary, 170);
  EXPECT_EQ(Get<TAnsattUtbetalingRecord>("AnsattUtbetaling", payout_).Belop, 650);
  EXPECT_EQ(Get<TEDIItemRecord>("EDIItem", ediLine_).QuantityOrdered, 12);
}

TEST_F(StaffRights, AProducerSetsTheBasePayAndApprovalOfItsOwnPickersPeriodsOnly) {
  auto grower = Client("growerA", "pw-growerA");
  // This period belongs to employee 501, whose HiredByFp is grower A's member record. That link is
  // what makes the period the grower's own.
  auto w = Get<TWorkRecord>("Work", pickerAPeriod_);
  w.BaseSalary = 135;
  w.Approved = 1;
  w.ApprovedBy.set("Aasen");
  EXPECT_TRUE(Writes(*grower, "Work", w));
  EXPECT_EQ(Get<TWorkRecord>("Work", pickerAPeriod_).BaseSalary, 135);
  EXPECT_EQ(Get<TWorkRecord>("Work", pickerAPeriod_).Approved, 1);
  // Not another employee's period.
  auto other = Get<TWorkRecord>("Work", today_Period_);
  // The period belongs to employee 700, who was hired by no member. The pay of 135 is the figure
  // just accepted for the grower's own picker, so the employee is what makes the difference.
  other.BaseSalary = 135;
  EXPECT_FALSE(Writes(*grower, "Work", other));
}

// ---------------------------------------------------------------------------
// A grower links its records only to its own pickers and fields

TEST_F(StaffRights, AGrowerLinksItsPickingsPayoutsAndPrivateDeliveriesOnlyToItsOwnPickersAndFields) {
  auto grower = Client("growerA", "pw-growerA");
  // The record names grower A and its own field in each call, leaving the picker as the one link
  // that varies. Dato holds day and time together, here 08:00 today, while the payout below uses
  // the whole day number.
  auto picking = [&](std::int32_t Picker) {
    auto h = Zero<THentingRecord>();
    h.MedlemFp = growerA_;
    h.AnsattFp = Picker;
    h.FeltFp = fieldA_;
    h.Dato = today_ + 8.0 / 24;
    return h;
  };
  auto payout = [&](std::int32_t Picker) {
    auto u = Zero<TAnsattUtbetalingRecord>();
    u.MedlemFp = growerA_;
    u.AnsattFp = Picker;
    u.Dag = today_;
    u.Belop = 100;
    return u;
  };
  auto privateDelivery = [&](std::int32_t Field) {
    auto p = Zero<TLevPrivatRecord>();
    p.MedlemFp = growerA_;
    p.Dato = today_;
    // A private delivery spreads its weight over field slots. The first slot carries all 10 kg, so
    // the total in p.Kg agrees with the slots and the field is the one thing that differs between
    // the two calls.
    p.Felt[0].FeltFp = Field;
    p.Felt[0].Kg = 10;
    p.Kg = 10;
    return p;
  };
  EXPECT_FALSE(Writes(*grower, "Henting", picking(pickerB_))) << "another grower's picker";
  EXPECT_FALSE(Writes(*grower, "AnsattUtbetaling", payout(pickerB_))) << "another grower's picker";
  EXPECT_FALSE(Writes(*grower, "LevPrivat", privateDelivery(fieldB_))) << "another grower's field";
  // The same three records with the grower's own picker or field are stored, which shows that the
  // refusals above came from the foreign link and not from some other field.
  EXPECT_TRUE(Writes(*grower, "Henting", picking(pickerA_)));
  EXPECT_TRUE(Writes(*grower, "AnsattUtbetaling", payout(pickerA_)));
  EXPECT_TRUE(Writes(*grower, "LevPrivat", privateDelivery(fieldA_)));
}

TEST_F(StaffRights, AWorkerPicksForItsHiringGrowersPickersOnly) {
  // Number 510 is hired by grower A and, through the last argument, has AccessMore set. The login
  // then enters pickings for colleagues: pickerA_ has the same HiredByFp and is accepted, pickerB_
  // was hired by grower B and is refused.
  Employee(510, growerA_, "pw-510", 120, true);
  auto worker = Client("510", "pw-510");
  for (auto [picker, stored] : {std::pair{pickerA_, true}, std::pair{pickerB_, false}}) {
    auto h = Zero<THentingRecord>();
    h.MedlemFp = growerA_;
    h.AnsattFp = picker;
    h.FeltFp = fieldA_;
    h.Dato = today_ + 8.0 / 24;
    EXPECT_EQ(Writes(*worker, "Henting", h), stored) << picker;
  }
}

// ---------------------------------------------------------------------------
// The production-plan block (Medlem 2025)

TEST_F(StaffRights, NoFigureOfTheProductionPlanBlockReachesACustomerOrAGrowerWithOneOtherProducer) {
  // Grower B's two deliveries, and a third producer's delivery of 0 kg.
  const std::int32_t third = Member(103, "Tredje", "PRODUSENT");
  // Grower A has no delivery here, so a sum over the other producers would be grower B's own
  // figures. The third producer raises the number of deliveries to 3 but adds no weight, and so
  // does not hide what B delivered.
  for (auto [member, kg, crates] : {std::tuple{growerB_, 40000.0, 171.0},
                                    std::tuple{growerB_, 33917.0, 150.0},
                                    std::tuple{third, 0.0, 0.0}}) {
    auto d = Zero<TLeveringRecord>();
    d.MedlemFp = member;
    d.LeveringsDato = today_ + 0.5;
    d.KgVegd = kg;
    d.AntKasser = crates;
    Put("Levering", d);
  }
  // Asks for the block as the given login and returns it as a record. The buffer is sized to the
  // block before the call, and a refused call is turned into an all-zero block so that the checks
  // below can treat both outcomes alike.
  auto block = [&](TStandInTestClient& c, std::int32_t& Result) {
    TStandInTestClient::TBufferQuery q;
    q.Text = "|0||";
    q.Buffer.assign(sizeof(TMedlemProdPlanBlock), '\0');
    // A refused call (no reply block) tells nothing either.
    if (!c.BufferQuery(c.TableNo("Medlem"), MedlemFn::ProdPlanBlock, q) || c.Result <= 0)
      q.Buffer.assign(sizeof(TMedlemProdPlanBlock), '\0');
    Result = c.Result;
    return As<TMedlemProdPlanBlock>(q.Buffer);
  };
  std::int32_t result = 0;
  // The office sees the sums over every producer.
  const auto office = block(*admin_, result);
  EXPECT_EQ(office.Leveringer, 3);
  // The sums are 40000 + 33917 + 0 = 73917 kg and 171 + 150 + 0 = 321 crates. Whole numbers of
  // this size are exact in floating point, so plain equality works. These figures also prove that
  // there was something to withhold from the logins below.
  EXPECT_EQ(office.Kg, 73917.0);
  EXPECT_EQ(office.Kasser, 321);
  for (const char* login : {"customer", "growerA"}) {
    auto c = Client(login, std::string("pw-") + login);
    const auto b = block(*c, result);
    EXPECT_EQ(b.Leveringer, 0) << login;
    EXPECT_EQ(b.Kg, 0) << login;
    EXPECT_EQ(b.Kasser, 0) << login;
  }
}

// ---------------------------------------------------------------------------
// An employee's own login and today's work period

TEST_F(StaffRights, AnEmployeeSavesTodaysWorkPeriodButNoEarlierDayNorItsBasePayOrApproval) {
  // An employee logs in with the employee number as code and the password of the employee record;
  // no user record is stored for it.
  auto worker = Client("700", "pw-worker");
  struct TCase {
    const char* What;
    std::int32_t Period;
    // Changes a freshly read copy of the period in place; the loop then sends that copy as the
    // worker.
    std::function<void(TWorkRecord&)> Change;
    bool Stored;
  };
  const std::vector<TCase> cases = {
      {"today's note", today_Period_, [](TWorkRecord& w) { w.Note.set("Lunsj ute"); }, true},
      {"today's end", today_Period_, [&](TWorkRecord& w) {
         w.SluttTid = 15.5 / 24;
         w.DatoSlutt = today_;
       }, true},
      {"yesterday's note", yesterdayPeriod_, [](TWorkRecord& w) { w.Note.set("Endret"); }, false},
      {"moved to yesterday", today_Period_, [&](TWorkRecord& w) { w.Dato = today_ - 1; }, false},
      {"base pay", today_Period_, [](TWorkRecord& w) { w.BaseSalary = 300; }, false},
      {"approval", today_Period_, [](TWorkRecord& w) {
         w.Approved = 1;
         w.ApprovedBy.set("Meg selv");
       }, false},
      {"another employee's period", pickerAPeriod_, [](TWorkRecord& w) { w.Note.set("X"); }, false},
  };
  for (const TCase& c : cases) {
    auto w = Get<TWorkRecord>("Work", c.Period);
    c.Change(w);
    EXPECT_EQ(Writes(*worker, "Work", w), c.Stored) << c.What;
  }
  // Read after all rows have run: the two accepted changes are there, with 15.5 / 24 being 15:30,
  // and pay, approval and date are as SetUp stored them.
  const auto w = Get<TWorkRecord>("Work", today_Period_);
  EXPECT_EQ(w.Note.get(), "Lunsj ute");
  EXPECT_EQ(w.SluttTid, 15.5 / 24);
  EXPECT_EQ(w.BaseSalary, 150);
  EXPECT_EQ(w.Approved, 0);
  EXPECT_EQ(w.Dato, today_);
  EXPECT_EQ(Get<TWorkRecord>("Work", yesterdayPeriod_).Note.get(), "");
}

// ---------------------------------------------------------------------------
// The password-uniqueness check of the picker form (Ansatt 2011)

class EmployeePasswordCheck : public StandInServerTest {
 protected:
  void SetUp() override {
    // The arguments have to be in place before the base SetUp, after which the server is already
    // running. Two failures are free, and with the delay and its upper limit both at 400 the wait
    // does not grow with further guesses.
    server.ExtraArguments = {"--login-free-failures", "2", "--login-delay", "400",
                             "--login-max-delay", "400"};
    StandInServerTest::SetUp();
  }
};

TEST_F(EmployeePasswordCheck, GuessesAtAnotherEmployeesPasswordAreCountedAndSlowedPerCaller) {
  auto admin = Client();
  auto a = Zero<TAnsattRecord>();
  a.AnsattNr = 700;
  a.ForNavn.set("Per");
  a.EtterNavn.set("Plukker");
  a.Password.set("pw-worker");
  std::string rec = Bytes(a);
  // ASSERT, because without this employee there is no password to match and the answers below
  // would mean nothing.
  ASSERT_TRUE(admin->Write(admin->TableNo("Ansatt"), rec, 1));
  const std::int32_t employees = admin->TableNo("Ansatt");
  // The answer for a new picker numbered 700 with this password, and how
  // long it took.
  auto unique = [&](const std::string& Password, double& Ms) {
    TStandInTestClient::TQuery q;
    // I1 carries the employee number in and the answer out: 0 when the number and password are
    // already taken, 1 when they are unique. A wrong guess is therefore the one that gets 1.
    q.I1 = 700;
    q.S1 = Password;
    // The steady clock is not moved by adjustments of the system time, so the measured wait cannot
    // be shortened or stretched by them.
    const auto t = std::chrono::steady_clock::now();
    EXPECT_TRUE(admin->Query(employees, AnsattFn::PasswordUnique, q));
    Ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
    EXPECT_GT(admin->Result, 0);
    return q.I1;
  };
  double ms = 0;
  // The check's answer: the same number and password is not unique.
  EXPECT_EQ(unique("pw-worker", ms), 0);
  // Two wrong guesses are free; the third waits for the delay.
  EXPECT_EQ(unique("guess-1", ms), 1);
  EXPECT_EQ(unique("guess-2", ms), 1);
  EXPECT_EQ(unique("guess-3", ms), 1);
  EXPECT_GE(ms, 350) << "the third wrong guess in a row is slowed";
  EXPECT_NE(server.Log().find("employee password check refused"), std::string::npos);
  EXPECT_EQ(unique("pw-worker", ms), 0) << "a slowed check still gives its answer";
  // The matching password has to wait like a wrong one once the free guesses are used up. The
  // bound of 350 leaves 50 ms of slack below the configured 400.
  EXPECT_GE(ms, 350);
}

}  // namespace staff_rights_test
