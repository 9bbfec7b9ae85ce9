// The stand-in's harvest-picking rules, asked as the client asks: who reads,
// lists and writes which pickings (a worker, a staff user below level 11, a
// grower that limits the packing house's access), the picking a crate
// belongs to (2003), the picking overview's quantity, pay and surplus
// (list 1002) and a grower's pickers ("Ansatt" 1008).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "records/fields/FeltRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/shell/TableCatalog.h"
#include "records/shell/UserRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/AnsattUtbetalingRecord.h"
#include "records/staff/HentingDagRecord.h"
#include "records/staff/HentingPrisRecord.h"
#include "records/staff/HentingRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyHenting.h"
#include "testsupport/AdminSession.h"

namespace picking_functions_test {

// Sets up a small set of picking data in an administrator session and checks what each kind of
// login can read, list and write. The fixture registers its tables, then stores two growers with a
// field each, two price groups and three pickers, and keeps their record numbers for the tests. A
// test builds a picking in memory, stores it as administrator or inside AsUser, and looks at the
// result through the list, a single read or a read-back. Growers must be stored before fields and
// pickers, which hold the grower's record number. Dates count from one day number taken at set-up.
class PickingFunctions : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    TableList.Add(&users_);
    TableList.Add(&members_);
    TableList.Add(&fields_);
    TableList.Add(&groups_);
    UseTable(dBAnsatt, ansatt_);
    UseTable(dBHentingDag, days_);
    UseTable(dBHentingPris, prices_);
    UseTable(dBHenting, pickings_);
    UseTable(dBAkkordOverstyring, overrides_);
  }
  void AfterBind() override {
    // Dates are day numbers with the time of day as the fraction, so floor leaves the bare day.
    // Whole days can then be added or subtracted, as in today_ - 2.
    today_ = static_cast<std::int32_t>(std::floor(NowDateTime()));
    // The last argument differs on purpose: grower A opens its data to the packing house and
    // grower B does not, which is what the staff test rests on.
    growerA_ = Member(101, "Ås", "Anne", true);
    growerB_ = Member(102, "Berg", "Bjørn", false);
    fieldA_ = Field(growerA_, "JORDBÆR");
    fieldB_ = Field(growerB_, "JORDBÆR");
    class1_ = Group("Klasse 1");
    class2_ = Group("Klasse 2");
    // Only this picker gets a password, since it is the one the tests log in as, with its number
    // 501 written as text.
    p1_ = Picker(501, "Per", growerA_, "Per-Pw-1");
    p2_ = Picker(502, "Pål", growerA_);
    p3_ = Picker(503, "Espen", growerB_);
  }

  // Returns the record number the write gave, not Nr; links such as MedlemFp and HiredByFp hold
  // that number. The write is checked with EXPECT because gtest's ASSERT can't be used in a
  // function that returns a value.
  std::int32_t Member(std::int32_t Nr, const std::string& Last, const std::string& First,
                      bool LetsPackingHouseSee) {
    auto m = std::make_unique<TMedlemRecord>();
    members_.InitRecord(m.get());
    m->MedlemsNr = Nr;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    m->RaadgiverInnsyn = LetsPackingHouseSee ? 1 : 0;
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }
  std::int32_t Field(std::int32_t Grower, const std::string& Main) {
    TFeltRecord f{};
    fields_.InitRecord(&f);
    f.MedlemFp = Grower;
    f.Hovedgruppe.set(Main);
    EXPECT_TRUE(fields_.WriteRecord(&f));
    return f.Header.RecNo;
  }
  std::int32_t Group(const std::string& Name) {
    TPrisGruppeRecord g{};
    groups_.InitRecord(&g);
    g.Hovedgruppe.set("JORDBÆR");
    g.Navn.set(Name);
    EXPECT_TRUE(groups_.WriteRecord(&g));
    return g.Header.RecNo;
  }
  std::int32_t Picker(std::int32_t Nr, const std::string& First, std::int32_t Grower,
                      const std::string& Password = "", bool More = false) {
    auto a = std::make_unique<TAnsattRecord>();
    ansatt_.InitRecord(a.get());
    a->AnsattNr = Nr;
    a->ForNavn.set(First);
    a->EtterNavn.set("Plukker");
    // This link decides whose picker it is: both the worker's access and the grower's list of
    // pickers are tested against it.
    a->HiredByFp = Grower;
    a->AccessMore = More ? 1 : 0;
    a->Password.set(Password);
    EXPECT_TRUE(ansatt_.WriteRecord(a.get())) << First;
    return a->Header.RecNo;
  }
  // Reads the record under a lock before writing, so that only the one right changes. A failed
  // ASSERT here leaves this helper, not the test that called it.
  void SetAccessMore(std::int32_t Fp, bool More) {
    auto a = std::make_unique<TAnsattRecord>();
    ASSERT_TRUE(ansatt_.ReadAndLock(Fp, a.get()));
    a->AccessMore = More ? 1 : 0;
    ASSERT_TRUE(ansatt_.WriteRecord(a.get()));
  }
  // Builds a picking without storing it, so a test can still change it. By default it runs from
  // 08:00 to 10:00 with 10 kg in the first slot.
  THentingRecord NewPicking(std::int32_t Grower, std::int32_t Picker, std::int32_t Field,
                            std::int32_t Day, double From = 8.0 / 24, double Kg = 10) {
    THentingRecord h{};
    pickings_.InitRecord(&h);
    h.MedlemFp = Grower;
    h.AnsattFp = Picker;
    h.AnsattNavn.set("Picker " + std::to_string(Picker));
    h.FeltFp = Field;
    // Dato carries 07:00 as a fraction on top of the day, so it must be cut to a whole number
    // before it is compared with a day.
    h.Dato = Day + 7.0 / 24;
    h.FraTid = From;
    h.TilTid = From + 2.0 / 24;
    h.HovedGruppe.set("JORDBÆR");
    h.Slot[0].PrisGruppeFp = class1_;
    h.Slot[0].PrisGruppeNavn.set("Klasse 1");
    h.Slot[0].Kg = Kg;
    // The sum is set apart from the slots. A caller that fills another slot has to raise it too,
    // as the overview test does with 12 + 2 = 14.
    h.SumKg = Kg;
    h.Enhet.set("KG");
    h.KgPrEnhet = 1;
    return h;
  }
  // Takes a copy, so the new record number shows only in the return value and the caller's record
  // is left as it was.
  std::int32_t Store(THentingRecord h) {
    EXPECT_TRUE(pickings_.WriteRecord(&h));
    return h.Header.RecNo;
  }
  // The overview's lines (fp, cells) for a grower and a period.
  struct TLine {
    std::int32_t Fp;
    std::vector<std::string> Cells;
  };
  // Asks for the list through a filter text split by bars: unit KURV and days 45000 to 45005 give
  // "|JORDBÆR||KURV|45000|45005". A refused request and a list without lines both come back empty,
  // so a test for empty doesn't tell them apart.
  std::vector<TLine> Overview(std::int32_t Grower, std::int32_t From, std::int32_t To,
                              std::int32_t Picker = 0, const std::string& Unit = "") {
    TStrFpList list;
    std::string f = "|JORDBÆR||" + Unit + "|" + std::to_string(From) + "|" + std::to_string(To);
    std::vector<TLine> out;
    if (!pickings_.RequestList(HentingView::Pickings, 1, 1, Grower, Picker, 0, f, list, false))
      return out;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
      TLine l{list.GetFp(i), {}};
      // The cells are copied into strings because the list they come from ends with this function.
      // Column numbers used on a line must stay below 14.
      for (int c = 0; c < 14; ++c) l.Cells.emplace_back(CellOfLine(list.LineTextView(i), c));
      out.push_back(l);
    }
    return out;
  }
  // Sorts the record numbers so that the list's own order doesn't matter. Expected values must
  // therefore be written in rising order, which for these tests is the order of storing.
  std::vector<std::int32_t> Fps(const std::vector<TLine>& Lines) {
    std::vector<std::int32_t> out;
    for (const TLine& l : Lines) out.push_back(l.Fp);
    std::sort(out.begin(), out.end());
    return out;
  }
  // Whether the server gives the session the picking (not the client's cache).
  bool Readable(std::int32_t Fp) {
    // A copy left from the administrator's write or an earlier login could otherwise answer the
    // read and hide a refusal.
    TdbView::ClearAllRecordCaches();
    THentingRecord h{};
    return pickings_.GetRecord(Fp, &h) && h.Header.RecNo == Fp;
  }
  // The password follows from the code: "kontor" logs in with "pw-kontor".
  void AddStaff(const std::string& Code, std::int32_t Level) {
    auto u = std::make_unique<TUserRecord>();
    users_.InitRecord(u.get());
    u->Code.set(Code);
    u->Password.set("pw-" + Code);
    u->Name.set("User " + Code);
    u->Level = Level;
    ASSERT_TRUE(users_.WriteRecord(u.get()));
  }
  // A cell that is not a number fails the test here, with the cell's text in the message.
  double Number(const std::string& Cell) {
    double v = 0;
    EXPECT_TRUE(ParseFloatText(Cell, v)) << Cell;
    return v;
  }

  TdbView users_{nullptr, "USER", CatalogRecordSize("USER")};
  TdbView members_{nullptr, "Medlem", CatalogRecordSize("Medlem")};
  TdbView fields_{nullptr, "Felt", CatalogRecordSize("Felt")};
  TdbView groups_{nullptr, "PrisGruppe", CatalogRecordSize("PrisGruppe")};
  TdBAnsatt ansatt_{nullptr};
  TdBHentingDag days_{nullptr};
  TdBHentingPris prices_{nullptr};
  TdBHenting pickings_{nullptr};
  TdBAkkordOverstyring overrides_{nullptr};
  std::int32_t today_ = 0;
  // Record numbers filled in by AfterBind. Zero stands for no record, and as a grower or picker in
  // a list request it means no restriction to one.
  std::int32_t growerA_ = 0, growerB_ = 0, fieldA_ = 0, fieldB_ = 0, class1_ = 0, class2_ = 0;
  std::int32_t p1_ = 0, p2_ = 0, p3_ = 0;
};

TEST_F(PickingFunctions, AWorkerSeesOnlyItsHiringGrowersPickingsAndOnlyItsOwnUnlessItMaySeeMore) {
  const std::int32_t own = Store(NewPicking(growerA_, p1_, fieldA_, today_));
  const std::int32_t colleagues = Store(NewPicking(growerA_, p2_, fieldA_, today_));
  const std::int32_t others = Store(NewPicking(growerB_, p3_, fieldB_, today_));
  // A single failed write would give a record number of 0 and make the whole product 0.
  ASSERT_GT(own * colleagues * others, 0);

  auto asWorker = [&](const std::function<void()>& Body) {
    ASSERT_TRUE(AsUser("501", "Per-Pw-1", Body));
  };
  asWorker([&] {
    EXPECT_EQ(Fps(Overview(growerA_, today_, today_)), std::vector<std::int32_t>{own});
    EXPECT_EQ(Fps(Overview(0, today_, today_)), std::vector<std::int32_t>{own})
        << "no grower asked: the hiring grower's";
    // Asking for another grower gives nothing, rather than falling back to the worker's own
    // pickings.
    EXPECT_TRUE(Overview(growerB_, today_, today_).empty());
    EXPECT_TRUE(Readable(own));
    EXPECT_FALSE(Readable(colleagues));
    EXPECT_FALSE(Readable(others));
  });
  // Runs between the two logins, back in the administrator's session, so the second login meets
  // the changed right.
  SetAccessMore(p1_, true);
  asWorker([&] {
    EXPECT_EQ(Fps(Overview(growerA_, today_, today_)), (std::vector<std::int32_t>{own, colleagues}));
    EXPECT_TRUE(Readable(colleagues));
    EXPECT_FALSE(Readable(others)) << "another grower's picking stays closed";
    EXPECT_TRUE(Overview(growerB_, today_, today_).empty());
  });
  // The administrator sees them all.
  EXPECT_EQ(Fps(Overview(0, today_, today_)), (std::vector<std::int32_t>{own, colleagues, others}));
}

TEST_F(PickingFunctions, AWorkerWritesNoPickingDatedBeforeYesterday) {
  // Stored by the administrator, as the worker could not have written a picking this old.
  const std::int32_t old = Store(NewPicking(growerA_, p1_, fieldA_, today_ - 2));
  const std::int32_t yesterdays = Store(NewPicking(growerA_, p1_, fieldA_, today_ - 1));
  ASSERT_TRUE(AsUser("501", "Per-Pw-1", [&] {
    // New pickings: today's and yesterday's are taken, one of two days ago not.
    THentingRecord h = NewPicking(growerA_, p1_, fieldA_, today_);
    EXPECT_TRUE(pickings_.WriteRecord(&h));
    EXPECT_GT(h.Header.RecNo, 0);
    // Starts from a fresh record each time. After a write h holds a record number, and writing it
    // again would change that picking instead of adding one.
    h = NewPicking(growerA_, p1_, fieldA_, today_ - 1);
    EXPECT_TRUE(pickings_.WriteRecord(&h));
    h = NewPicking(growerA_, p1_, fieldA_, today_ - 2);
    EXPECT_FALSE(pickings_.WriteRecord(&h));
    EXPECT_EQ(h.Header.RecNo, 0);

    // Changing yesterday's picking is allowed; the two-day-old one stays
    // as it was, also when the change would move it to today.
    THentingRecord y{};
    ASSERT_TRUE(pickings_.ReadAndLock(yesterdays, &y));
    y.Slot[0].Kg = 12;
    EXPECT_TRUE(pickings_.WriteRecord(&y));
    THentingRecord o{};
    ASSERT_TRUE(pickings_.GetRecord(old, &o));
    o.Dato = today_;
    o.Slot[0].Kg = 99;
    EXPECT_FALSE(pickings_.WriteRecord(&o));
    pickings_.UnlockRecord(&o);
    // Deleting is refused even for the picking the worker was just allowed to change.
    EXPECT_FALSE(pickings_.DeleteRecord(yesterdays, 0, 0, 0, ""));
  }));
  // From here on the administrator reads what was really stored, not the copies the worker changed
  // in memory.
  EXPECT_DOUBLE_EQ(Stored<THentingRecord>(pickings_, yesterdays).Slot[0].Kg, 12);
  const THentingRecord kept = Stored<THentingRecord>(pickings_, old);
  EXPECT_DOUBLE_EQ(kept.Slot[0].Kg, 10);
  EXPECT_EQ(static_cast<std::int32_t>(kept.Dato), today_ - 2);
  EXPECT_TRUE(Stored<THentingRecord>(pickings_, yesterdays).Header.Flags & 1);
}

TEST_F(PickingFunctions, AWorkersPickingLinksToItsHiringGrowersFieldsAndExistingPriceGroups) {
  struct TCase {
    const char* What;
    std::int32_t Grower, Field, Group;
    bool Stored;
  };
  // Each refused case has one thing wrong. The last one pairs grower B with its own field, so the
  // refusal can only come from the grower.
  const TCase cases[] = {
      {"the hiring grower's field and a price group", growerA_, fieldA_, class2_, true},
      {"no field", growerA_, 0, class1_, true},
      {"another grower's field", growerA_, fieldB_, class1_, false},
      {"a price group that does not exist", growerA_, fieldA_, 9999, false},
      {"a picking for another grower", growerB_, fieldB_, class1_, false},
  };
  ASSERT_TRUE(AsUser("501", "Per-Pw-1", [&] {
    for (const TCase& c : cases) {
      THentingRecord h = NewPicking(c.Grower, p1_, c.Field, today_);
      h.Slot[0].PrisGruppeFp = c.Group;
      // The result and the record number are checked together: a refused new picking must not have
      // been given a number.
      EXPECT_EQ(pickings_.WriteRecord(&h), c.Stored) << c.What;
      EXPECT_EQ(h.Header.RecNo > 0, c.Stored) << c.What;
    }
  }));
}

TEST_F(PickingFunctions, StaffBelowLevelElevenSeeOnlyGrowersThatLetThePackingHouseSeeTheirData) {
  const std::int32_t open = Store(NewPicking(growerA_, p1_, fieldA_, today_));
  const std::int32_t closed = Store(NewPicking(growerB_, p3_, fieldB_, today_));
  AddStaff("kontor", 10);
  ASSERT_TRUE(AsUser("kontor", "pw-kontor", [&] {
    EXPECT_EQ(Fps(Overview(growerA_, today_, today_)), std::vector<std::int32_t>{open});
    EXPECT_TRUE(Overview(growerB_, today_, today_).empty());
    // With no grower asked, the closed grower's pickings are left out and the rest of the list
    // still comes.
    EXPECT_EQ(Fps(Overview(0, today_, today_)), std::vector<std::int32_t>{open});
    EXPECT_TRUE(Readable(open));
    EXPECT_FALSE(Readable(closed));
  }));
  // The administrator (level 11) sees the closed grower as well.
  EXPECT_EQ(Fps(Overview(growerB_, today_, today_)), std::vector<std::int32_t>{closed});
  EXPECT_TRUE(Readable(closed));
}

TEST_F(PickingFunctions, TheCratesPickingIsTodaysOfThatPickerAndFieldFromTheSameMinute) {
  const double eight = 8.0 / 24;
  const std::int32_t fp = Store(NewPicking(growerA_, p1_, fieldA_, today_, eight));
  Store(NewPicking(growerA_, p1_, fieldA_, today_ - 1, eight));  // yesterday's, same time
  struct TCase {
    std::int32_t Picker, Field;
    const char* Time;
    std::int32_t Expected;
  };
  // The times are matched by minute of the day. 0.333333 × 1440 is 479.9995, which has to count as
  // 480 (08:00), so cutting off the decimals would miss it; 0.3336 gives 480.4 and still matches,
  // while 0.334028 gives 481. Both decimal signs are accepted, and text that is no number finds
  // nothing.
  const TCase cases[] = {
      {p1_, fieldA_, "0.333333", fp},    {p1_, fieldA_, "0,333333", fp},
      {p1_, fieldA_, "0.3336", fp},      // 08:00:23 is the same minute
      {p1_, fieldA_, "0.334028", 0},     // 08:01
      {p2_, fieldA_, "0.333333", 0},     {p1_, fieldB_, "0.333333", 0},
      {p1_, fieldA_, "acht", 0},
  };
  for (const TCase& c : cases) {
    std::int32_t i1 = c.Picker, i2 = c.Field, i3 = 0;
    std::string s1 = c.Time, s2, s3;
    // The first number goes in as the picker and comes back as the picking found, or 0. The query
    // itself succeeds in all these cases, so its result says nothing about a match.
    ASSERT_TRUE(link_->QueryDataBase(pickings_.TableNo, HentingFn::FindHenting, i1, i2, i3, s1, s2, s3));
    EXPECT_EQ(i1, c.Expected) << c.Time;
  }
  std::int32_t found = -1;
  EXPECT_TRUE(pickings_.FindHenting(p1_, fieldA_, eight, found));
  EXPECT_EQ(found, fp);
  // Field 0 does not stand for any field. As found still holds the picking from the call before,
  // the 0 below shows that a miss resets it.
  EXPECT_FALSE(pickings_.FindHenting(p1_, 0, eight, found));
  EXPECT_EQ(found, 0);
}

TEST_F(PickingFunctions, TheOverviewShowsQuantityPayAndSurplusByTheGrowersPrices) {
  // Berry prices of class 1: 20 kr/kg from 10 days ago, 25 kr/kg from 3
  // days ago, 99 kr/kg from tomorrow; class 2 at 30 kr/kg.
  auto price = [&](std::int32_t From, std::int32_t Group, double PerKg) {
    THentingPrisRecord p{};
    prices_.InitRecord(&p);
    // The price that counts is the latest one valid on the picking's day: 25 for today, 20 for
    // five days ago, and never tomorrow's 99.
    p.GyldigFra = From;
    p.MedlemFp = growerA_;
    p.HovedGruppe.set("JORDBÆR");
    p.PrisGruppeFp = Group;
    p.PrisPrKg = PerKg;
    // The pay expected below is plain kilos times price, so this rate must not be added to it.
    p.Mva = 15;
    ASSERT_TRUE(prices_.WriteRecord(&p));
  };
  price(today_ - 10, class1_, 20);
  price(today_ - 3, class1_, 25);
  price(today_ + 1, class1_, 99);
  price(today_ - 10, class2_, 30);
  // Today 50 kr/kg was sold (1000 kr for 20 kg).
  THentingDagRecord d{};
  days_.InitRecord(&d);
  d.MedlemFp = growerA_;
  d.Dag = today_;
  d.HovedGruppe.set("JORDBÆR");
  d.SumKg = 20;
  d.SumBelop = 1000;
  ASSERT_TRUE(days_.WriteRecord(&d));
  // Yesterday the piece rate was overridden with 7 kr/kg.
  TAkkordOverstyringRecord o{};
  overrides_.InitRecord(&o);
  o.Dag = today_ - 1;
  o.MedlemFp = growerA_;
  // The override takes the place of the price for that grower and day: 10 kg pays 10 × 7 = 70, not
  // 10 × 25 = 250.
  o.BelopPrKg = 7;
  ASSERT_TRUE(overrides_.WriteRecord(&o));

  // Two classes in one picking: pay is 12 × 25 + 2 × 30 = 360. At 50 kr/kg the 14 kg bring in 700,
  // which leaves a surplus of 340.
  THentingRecord h = NewPicking(growerA_, p1_, fieldA_, today_, 8.0 / 24, 12);
  h.Slot[1].PrisGruppeFp = class2_;
  h.Slot[1].Kg = 2;
  h.SumKg = 14;
  h.Enhet.set("KURV");
  h.KgPrEnhet = 2;
  const std::int32_t todays = Store(h);
  const std::int32_t yesterdays = Store(NewPicking(growerA_, p2_, fieldA_, today_ - 1, 8.0 / 24, 10));
  const std::int32_t longAgo = Store(NewPicking(growerA_, p2_, fieldA_, today_ - 5, 8.0 / 24, 4));

  // The unit asked for doesn't filter the lines. Pickings counted in KG are listed too, and
  // yesterday's keeps its quantity of 10 kg.
  const std::vector<TLine> lines = Overview(growerA_, today_ - 5, today_, 0, "KURV");
  ASSERT_EQ(lines.size(), 3u);
  // Lines are recognised by record number, so the test doesn't depend on their order.
  for (const TLine& l : lines) {
    if (l.Fp == todays) {
      EXPECT_EQ(l.Cells[0], DateText(true, true, today_));
      EXPECT_NEAR(Number(l.Cells[HentingView::ColQuantity]), 7.0, 1e-9) << "14 kg in 2-kg baskets";
      EXPECT_NEAR(Number(l.Cells[HentingView::ColPay]), 12 * 25 + 2 * 30, 1e-9);
      EXPECT_NEAR(Number(l.Cells[HentingView::ColSurplus]), 14 * 50 - (12 * 25 + 2 * 30), 1e-9);
    } else if (l.Fp == yesterdays) {
      EXPECT_NEAR(Number(l.Cells[HentingView::ColQuantity]), 10.0, 1e-9) << "counted in kg";
      EXPECT_NEAR(Number(l.Cells[HentingView::ColPay]), 70, 1e-9) << "the override";
      // Yesterday has no day record with sales, so the income is 0 and the surplus is the pay with
      // a minus sign.
      EXPECT_NEAR(Number(l.Cells[HentingView::ColSurplus]), -70, 1e-9) << "nothing sold";
    } else {
      EXPECT_EQ(l.Fp, longAgo);
      EXPECT_NEAR(Number(l.Cells[HentingView::ColPay]), 4 * 20, 1e-9) << "the price then";
    }
  }
  // One picker, one day.
  EXPECT_EQ(Fps(Overview(growerA_, today_ - 5, today_, p2_)),
            (std::vector<std::int32_t>{yesterdays, longAgo}));
  EXPECT_EQ(Fps(Overview(growerA_, today_, today_)), std::vector<std::int32_t>{todays});
}

TEST_F(PickingFunctions, AGrowersPickersAreTheEmployeesItHired) {
  TStrFpList list;
  ASSERT_TRUE(ansatt_.RequestList(HentingView::PickersOfGrower, 1, 1, growerA_, 0, 0, "", list, false));
  std::vector<std::int32_t> fps;
  for (std::int32_t i = 0; i < list.Count(); ++i) fps.push_back(list.GetFp(i));
  std::sort(fps.begin(), fps.end());
  EXPECT_EQ(fps, (std::vector<std::int32_t>{p1_, p2_}));
  // Uses the same list again on purpose or not, the count of 1 below holds only if the request
  // replaces the earlier lines instead of adding to them.
  ASSERT_TRUE(ansatt_.RequestList(HentingView::PickersOfGrower, 1, 1, growerB_, 0, 0, "", list, false));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetFp(0), p3_);
}

}  // namespace picking_functions_test

namespace picking_functions_test {

TEST_F(PickingFunctions, ANewPayoutAndANewOverrideAreDatedTodayAndStoredSo) {
  TdBAnsattUtbetaling payouts{nullptr};
  TAnsattUtbetalingRecord p;
  // Fills the record with set bits first, so a field that InitRecord leaves alone shows up: a
  // double would be NaN and fail the comparison with 0.
  std::memset(&p, 0xFF, sizeof p);
  payouts.InitRecord(&p);
  EXPECT_EQ(p.Dag, today_);
  EXPECT_EQ(p.AnsattFp, 0) << "the rest is cleared";
  TAkkordOverstyringRecord o;
  std::memset(&o, 0xFF, sizeof o);
  overrides_.InitRecord(&o);
  EXPECT_EQ(o.Dag, today_);
  EXPECT_DOUBLE_EQ(o.BelopPrKg, 0);
  o.MedlemFp = growerA_;
  o.BelopPrKg = 6.5;
  ASSERT_TRUE(overrides_.WriteRecord(&o));
  // The test sets only the grower and the rate, so the day read back is the one InitRecord put
  // there.
  EXPECT_EQ(Stored<TAkkordOverstyringRecord>(overrides_, o.Header.RecNo).Dag, today_);
}

}  // namespace picking_functions_test
