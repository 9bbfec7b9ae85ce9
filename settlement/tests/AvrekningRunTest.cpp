// One member's settlement against a real StandInServer: the server prices
// the member's home-packed deliveries, sortings and pallet lines from the
// fruit out-prices, adds the deductions of the definitions and the open
// extras; the growers' list locks the records under a settlement number;
// the marks are written at their places in the records, a second run finds
// nothing, an update-only run changes only the kroner, an advance run
// leaves a never-settled record alone; the locks are checked and removed
// by the right logins only.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "pallets/MyPalleItem.h"
#include "records/pallets/PalleItemRecord.h"
#include "products/MyPrisGruppe.h"
#include "records/products/FruktUtPrisRecord.h"
#include "settlement/MyAvreknExtra.h"
#include "settlement/MyPakkeTrekk.h"
#include "settlement/MyPayment.h"
#include "records/settlement/AvreknExtraRecord.h"
#include "records/settlement/PakkeTrekkRecord.h"
#include "settlement/run/Avrekning.h"
#include "records/shell/UserRecord.h"
#include "sorting/MySortering.h"
#include "records/sorting/SorteringRecord.h"
#include "testsupport/AdminSession.h"
#include "settlement/tests/SettlementTestData.h"

namespace {

// Fixture for the tests below. The helpers write growers, prices, deliveries and the rest through
// the table views and return record numbers. A test then fetches and finishes a TAvrekning and
// reads the stored bytes back with Raw. The record numbers, not the grower numbers 1001 and 1002,
// link the records to each other.
class AvrekningRun : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBFruktUtPris, prices_);
    UseTable(dBLevering, deliveries_);
    UseTable(dBSortering, sortings_);
    UseTable(dBPalleItem, palletLines_);
    UseTable(dBPakkeTrekk, definitions_);
    UseTable(dBPayment, payments_);
    UseTable(dBAvreknExtra, extras_);
  }

  // Runs before a test writes its own records. day_ has to be set first because Delivery, Sorting,
  // PalletLine, Extra and Request all read it, and member_ must be known before Delivery picks a
  // grower number. Ten days back keeps the records well inside the 30 days on either side that
  // GrowerList asks for.
  void AfterBind() override {
    day_ = TodayDayNumber() - 10;
    MainGroup("EPLE", false);
    MainGroup("PLOMME", true);
    member_ = Member(1001, "Aasen", "Kari");
    other_ = Member(1002, "Berg", "Ola");
    Price("EPLE", "", 5.0);
    aromaPrice_ = Price("EPLE", "AROMA", 6.0);
    Price("PLOMME", "", 10.0);
  }

  // The flag separates the two kinds of main group: EPLE is settled from deliveries and sortings,
  // PLOMME from its pallet lines.
  void MainGroup(const char* Code, bool ByPallets) {
    settlementtest::WriteMainGroup(codes_, Code,
                                   [&](TFKRecord& r) { r.Flag2220 = ByPallets ? 1 : 0; });
  }

  std::int32_t Member(std::int32_t Nr, const char* Last, const char* First) {
    return settlementtest::WriteProducer(members_, Nr, Last, First);
  }

  // AROMA has a price of its own at 6.0, while DISCOVERY has none and falls back to the 5.0 of
  // EPLE. The expected amounts in the tests depend on this difference.
  std::int32_t Price(const char* Main, const char* Sub, double Base) {
    return settlementtest::WritePrice(prices_, Main, Sub, Base, [](TFruktUtPrisRecord& r) {
      // The two additions differ so that a test can tell from the resulting price which of them
      // was taken in.
      r.Tillegg[0] = 0.5;
      r.Tillegg[1] = 0.25;
    });
  }

  // The settlement flag starts at 1, so that a later read of 0 at position 2141 proves that a run
  // cleared it. HomePacked decides whether the delivery becomes a settlement line itself or waits
  // for its sorting or pallet line.
  std::int32_t Delivery(std::int32_t Member, const char* Main, const char* Sub, double Kg,
                        bool HomePacked, std::int32_t Nr) {
    // Any record number other than member_ gets grower number 1002, so this helper fits the two
    // growers of the fixture and no third one.
    return settlementtest::WriteDelivery(deliveries_, Member, Member == member_ ? 1001 : 1002, Nr,
                                         day_, Main, Sub, Kg, HomePacked,
                                         [](TLeveringRecord& d) { d.AvregnetMerke2141 = 1; });
  }

  // Kg1 ends up in class 1 and KgUtkast in class 13 of the settlement. The grower number is fixed
  // at 1001, so the record is consistent for member_ alone.
  std::int32_t Sorting(std::int32_t Member, const char* Sub, double Kg1, double KgUtkast) {
    return settlementtest::WriteSorting(sortings_, Member, 1001, day_, Sub, Kg1, KgUtkast,
                                        [](TSorteringRecord& s) { s.AvrekningFlagg = 1; });
  }

  // Grower number, delivery number 77 and subgroup are fixed, so the delivery passed in should be
  // written for member_ with number 77 and VICTORIA, as the pallet test does. The flag starts at 1
  // so that clearing it can be seen.
  std::int32_t PalletLine(std::int32_t Member, std::int32_t Delivery, double Kg) {
    TPalleItemRecord p;
    palletLines_.InitRecord(&p);
    p.MedlemFp = Member;
    p.MedlemNr = 1001;
    p.LevFp = Delivery;
    p.LevNr = 77;
    p.UnderGruppe.set("VICTORIA");
    p.Dato = day_;
    p.Kg = Kg;
    p.AvregnMerke = 1;
    std::string line;
    EXPECT_TRUE(palletLines_.SaveRecord(&p, 1, line));
    // The record number is taken from the header after SaveRecord; callers use it to read the
    // stored record again.
    return p.Header.RecNo;
  }

  // Adds a deduction definition for EPLE, so PLOMME runs are not meant to meet it. Level sets the
  // order: the level 0 deduction comes out as the first line, level 1 as the second. The rate is a
  // percentage or kroner per kg depending on Type, and 25 percent VAT is added on top.
  std::int32_t Definition(const char* Title, std::uint8_t Type, double Rate, std::int32_t Level) {
    TPakkeTrekkRecord t;
    definitions_.InitRecord(&t);
    t.Tittel.set(Title);
    t.TrekkType = Type;
    t.Sats = Rate;
    t.MVA = 25;
    t.TrekkLevel = Level;
    t.HovedGruppe.set("EPLE");
    t.Konto.set("4010");
    t.MVAKode.set("3");
    std::string line;
    EXPECT_TRUE(definitions_.SaveRecord(&t, 1, line));
    return t.Header.RecNo;
  }

  // Amount goes in as the basis and a positive one is paid to the grower. A postponed extra is
  // stored like an open one but must stay out of the settlement; the title just tells the two
  // apart.
  std::int32_t Extra(std::int32_t Member, double Amount, bool Postponed) {
    TAvreknExtraRecord e;
    extras_.InitRecord(&e);
    e.MedlemFp = Member;
    e.Dato = day_;
    e.HovedGruppe.set("EPLE");
    e.Tittel.set(Postponed ? "Utsatt" : "Tilskudd");
    e.Grunnlag = Amount;
    e.Utsett = Postponed ? 1 : 0;
    std::string line;
    EXPECT_TRUE(extras_.SaveRecord(&e, 1, line));
    return e.Header.RecNo;
  }

  // Returns a fresh parameter block by value, so a test can change single fields without affecting
  // its other runs.
  TAvreknParam Request(const char* Main, std::int32_t Member) const {
    return settlementtest::AllSubgroupsRequest(Main, Member, day_, 3);
  }

  // Returns the stored bytes rather than a record struct, so the tests can check that a mark
  // landed at its exact position in the record.
  std::vector<std::uint8_t> Raw(TdbView& Table, std::int32_t Fp) {
    return settlementtest::ReadRaw(*link_, Table, Fp);
  }

  // The growers' list (view type 1021, view 1001) with this filter.
  std::vector<std::vector<std::string>> GrowerList(const std::string& Filter, std::int32_t Member) {
    // Member 0 asks for every grower. The filter starts with the letters, N for the plain list, NS
    // to lock and NL for locked growers; the main group and the settlement number follow between
    // the bars. "NS||EPLE|17||0" therefore locks EPLE records under number 17, so this call can
    // change records as well as read them.
    TStrFpList list;
    EXPECT_TRUE(dBLink->RequestList(members_.TableNo, 1021, 1001, 1, Member, day_ - 30, day_ + 30,
                                    Filter, list));
    std::vector<std::vector<std::string>> out;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
      std::vector<std::string> cells;
      // Of the six cells, the tests use 1 for the grower number, 3 for the kg and 4 for the
      // settlement number.
      for (std::int32_t c = 0; c < 6; ++c) cells.push_back(list.SubString(i, c));
      out.push_back(cells);
    }
    return out;
  }

  // 2020: whether records are locked, the main group and the earliest day.
  bool LockCheck(const std::string& Main, std::string& Group, std::int32_t& Day) {
    // The query overwrites its arguments: s goes in as the main group and comes back as the locked
    // one, i1 and i2 go in as the day range and come back as the locked answer and the earliest
    // day. Working on copies keeps Main intact. Group and Day are set even when the answer is no,
    // so use them after a true result.
    std::string s = Main;
    std::int32_t i1 = day_ - 558, i2 = day_ + 30;
    EXPECT_TRUE(dBLink->QueryS1I2(members_.TableNo, 2020, s, i1, i2));
    Group = s;
    Day = i2;
    return i1 == 1;
  }

  void AddUser(const char* Code, const char* Password, std::int32_t Level, std::int32_t Member) {
    // The number of the USER table is looked up by name at run time, and a missing or non-numeric
    // answer throws. With Member 0 the login stays an ordinary staff login; a record number ties
    // it to that grower.
    settlementtest::WriteUser(*link_, std::stoi(BindByName("USER").at(0)), Code, Password, Level,
                              [&](TUserRecord& u) {
                                if (Member > 0) {
                                  u.LoginKind = LoginKindMember;
                                  u.LoginMemberRecNo = Member;
                                }
                              });
  }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBFruktUtPris prices_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBSortering sortings_{nullptr};
  TdBPalleItem palletLines_{nullptr};
  TdBPakkeTrekk definitions_{nullptr};
  TdBPayment payments_{nullptr};
  TdBAvreknExtra extras_{nullptr};
  // Record numbers and the common day, zero until AfterBind has run.
  std::int32_t day_ = 0, member_ = 0, other_ = 0, aromaPrice_ = 0;
};

TEST_F(AvrekningRun, PricesHomePackedDeliveriesAndSortingsFromTheOutPrices) {
  const std::int32_t home = Delivery(member_, "EPLE", "AROMA", 100, true, 501);
  Delivery(member_, "EPLE", "AROMA", 200, false, 502);  // settled through its sorting
  Delivery(other_, "EPLE", "AROMA", 300, true, 503);    // another grower
  const std::int32_t sorting = Sorting(member_, "DISCOVERY", 150, 50);
  Definition("Emballasjetrekk", PakkeTrekkProsent, 2.0, 0);
  Definition("Fraktrekk", PakkeTrekkPrKg, 0.10, 1);
  const std::int32_t open = Extra(member_, 100, false);
  Extra(member_, 999, true);  // postponed: not taken in

  TAvrekning a(Request("EPLE", member_));
  ASSERT_TRUE(a.FetchAvrekning()) << a.FetchError;
  ASSERT_EQ(a.AntLinjer(), 2);
  TAvreknLinje l;
  ASSERT_TRUE(a.GetLinje(0, l));
  EXPECT_EQ(l.Kind, AvreknLinjeKind::Levering);
  EXPECT_EQ(l.LeveringFp, home);
  EXPECT_EQ(l.LeveringNr, 501);
  EXPECT_EQ(l.Dato, day_);
  EXPECT_DOUBLE_EQ(l.Priser[0].Kg, 100);
  EXPECT_DOUBLE_EQ(l.Priser[0].Pris, 6.0);  // the variety's price before the group's
  EXPECT_DOUBLE_EQ(l.Kr, 600);
  ASSERT_TRUE(a.GetLinje(1, l));
  EXPECT_EQ(l.Kind, AvreknLinjeKind::Sortering);
  EXPECT_EQ(l.SorteringFp, sorting);
  // 150 kg in class 1 and 50 kg in class 13, both at 5.0, give 750 and 250. The index in Priser is
  // a running number and not the class, which is why Klasse is checked separately, while Klasser
  // is indexed by the class itself.
  EXPECT_DOUBLE_EQ(l.Priser[0].Kr, 750);
  EXPECT_DOUBLE_EQ(l.Priser[1].Kr, 250);
  EXPECT_EQ(l.Priser[1].Klasse, 13);
  EXPECT_DOUBLE_EQ(l.Kr, 1000);

  // Header totals and class table add up the lines.
  EXPECT_DOUBLE_EQ(a.KrLevert(), 1600);
  // 100 kg home-packed plus 200 kg sorted. Delivery 502 also weighs 200 kg, but it must not be
  // counted beside the sorting, or the sum would be 500.
  EXPECT_DOUBLE_EQ(a.KgLevert(), 300);
  EXPECT_DOUBLE_EQ(a.KrHeimepakka, 600);
  EXPECT_DOUBLE_EQ(a.KgSortert, 200);
  EXPECT_DOUBLE_EQ(a.MvaProsentLevert, 15);
  EXPECT_DOUBLE_EQ(a.MvaLevert(), 240);
  EXPECT_DOUBLE_EQ(a.Klasser[1].HeimepakkaKg, 100);
  EXPECT_DOUBLE_EQ(a.Klasser[1].SortertKr, 750);
  EXPECT_DOUBLE_EQ(a.Klasser[13].SortertKg, 50);

  // 2 % of 1,600 on the first level, 0.10 per kg on the next, the open extra.
  ASSERT_EQ(a.AntTrekk(), 3);
  TAvreknTrekk t;
  ASSERT_TRUE(a.GetTrekkLinje(0, t));
  EXPECT_EQ(t.Navn.get(), "Emballasjetrekk");
  // 2 percent of 1,600 is 32, and 25 percent VAT on that is 8. Deductions are negative on the
  // lines but positive in the totals KrTrekk and MvaTrekk.
  EXPECT_DOUBLE_EQ(t.Beloep, -32);
  EXPECT_DOUBLE_EQ(t.Mva, -8);
  EXPECT_EQ(t.GrunnlagKind, 1);
  ASSERT_TRUE(a.GetTrekkLinje(1, t));
  EXPECT_DOUBLE_EQ(t.Beloep, -30);
  EXPECT_EQ(t.NyttGrunnlag, 1);
  ASSERT_TRUE(a.GetTrekkLinje(2, t));
  EXPECT_EQ(t.ExtraFp, open);
  EXPECT_DOUBLE_EQ(t.Beloep, 100);
  EXPECT_EQ(t.Tillegg, 1);
  EXPECT_DOUBLE_EQ(a.KrTrekk(), 62);
  // 8 on the first deduction and 7.5 on the 30 kroner of the second. The extra brings no VAT into
  // the totals.
  EXPECT_DOUBLE_EQ(a.MvaTrekk(), 15.5);
  EXPECT_DOUBLE_EQ(a.KrTillegg(), 100);
  EXPECT_DOUBLE_EQ(a.Utbetalt(), 1600 + 240 + 100 - 62 - 15.5);

  // The price parts choose the additions: base price and ecological only
  // for ecological fruit, the premium for all.
  TAvreknParam p = Request("EPLE", member_);
  p.PrisDeler[AvreknPrisDel::GrunnPris] = 0;
  p.PrisDeler[AvreknPrisDel::Okologisk] = 1;
  p.PrisDeler[AvreknPrisDel::Premie] = 1;
  TAvrekning parts(p);
  ASSERT_TRUE(parts.FetchAvrekning());
  ASSERT_TRUE(parts.GetLinje(0, l));
  // The base of 6.0 is switched off and the 0.5 for ecological fruit does not apply to this
  // delivery, which leaves the premium of 0.25.
  EXPECT_DOUBLE_EQ(l.Priser[0].Pris, 0.25);

  // Subgroups not ticked leave their records out.
  p = Request("EPLE", member_);
  // The codes are set off by a tab on both sides. AlleUnderGrupper must be cleared as well,
  // because Request starts out with all subgroups chosen.
  std::strcpy(p.UnderGrupper, "\tAROMA\t");
  p.AlleUnderGrupper = 0;
  TAvrekning aroma(p);
  ASSERT_TRUE(aroma.FetchAvrekning());
  ASSERT_EQ(aroma.AntLinjer(), 1);
  EXPECT_DOUBLE_EQ(aroma.KrLevert(), 600);
}

TEST_F(AvrekningRun, PalletLinesOfAPalletGroupArePricedAndMarked) {
  const std::int32_t del = Delivery(member_, "PLOMME", "VICTORIA", 90, false, 77);
  const std::int32_t line = PalletLine(member_, del, 80);
  TAvreknParam p = Request("PLOMME", member_);
  p.AvregnPaller = 1;
  TAvrekning a(p);
  ASSERT_TRUE(a.FetchAvrekning()) << a.FetchError;
  ASSERT_EQ(a.AntLinjer(), 1);
  TAvreknLinje l;
  ASSERT_TRUE(a.GetLinje(0, l));
  EXPECT_EQ(l.Kind, AvreknLinjeKind::PalleLinje);
  EXPECT_EQ(l.PalleItemFp, line);
  EXPECT_DOUBLE_EQ(l.PalleKg, 80);
  EXPECT_DOUBLE_EQ(l.Kr, 800);

  // An update-only run rewrites the pallet line with only the cleared flag
  // and the change bit.
  EXPECT_EQ(a.LockAvrekning(4, 0, day_, true, false, false), 1);
  std::vector<std::uint8_t> b = Raw(palletLines_, line);
  // Position 284 is the flag, 247 the payment, 251 the settlement number and 259 the kroner.
  // Number 4 was passed in but must not appear, since an update-only run gives an unsettled line
  // no marks.
  EXPECT_EQ(settlementtest::ValueAt<std::uint8_t>(b, 284), 0);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(b, 247), 0);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(b, 251), 0);
  EXPECT_DOUBLE_EQ(settlementtest::ValueAt<double>(b, 259), 0);

  // Finishing by delivery marks the pallet line and its delivery.
  EXPECT_EQ(a.LockAvrekning(12, 4321, day_ + 1, false, false, true), 1);
  EXPECT_EQ(a.FailedMarks, 0) << a.FailedMarkText;
  b = Raw(palletLines_, line);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(b, 247), 4321);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(b, 251), 12);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(b, 255), day_ + 1);
  EXPECT_DOUBLE_EQ(settlementtest::ValueAt<double>(b, 259), 800);
  EXPECT_DOUBLE_EQ(settlementtest::ValueAt<double>(b, 275), 800);
  const std::vector<std::uint8_t> d = Raw(deliveries_, del);
  // In a delivery the date is at 118, the payment at 1345 and the settlement number at 1349. They
  // are checked here because the fetched line was the pallet line, and the delivery is marked
  // through it.
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(d, 118), day_ + 1);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(d, 1345), 4321);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(d, 1349), 12);

  TAvrekning again(p);
  ASSERT_TRUE(again.FetchAvrekning());
  EXPECT_EQ(again.AntLinjer(), 0);
}

TEST_F(AvrekningRun, LockFinishMarksAndASecondRunFindsNothing) {
  const std::int32_t home = Delivery(member_, "EPLE", "AROMA", 100, true, 501);
  const std::int32_t sorting = Sorting(member_, "DISCOVERY", 150, 50);
  const std::int32_t extra = Extra(member_, 100, false);
  const std::int32_t otherHome = Delivery(other_, "EPLE", "AROMA", 40, true, 601);

  // The list shows both growers with their kg, nothing locked yet.
  auto rows = GrowerList("N||EPLE|0||0", 0);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][1], "1001");
  // 100 kg delivered plus 150 and 50 kg sorted. Comparing the first three characters leaves the
  // rest of the number's format open.
  EXPECT_EQ(rows[0][3].substr(0, 3), "300");
  EXPECT_EQ(rows[0][4], "0");
  std::string group;
  std::int32_t lockDay = 0;
  EXPECT_FALSE(LockCheck("EPLE", group, lockDay));

  // "S" locks the one member's records under number 17.
  rows = GrowerList("NS||EPLE|17||0", member_);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][4], "17");
  // The lock is written where a finish later puts the settlement number. The other grower's record
  // must stay at 0, as the list was asked for member_ alone.
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(Raw(deliveries_, home), 1349), 17);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(Raw(deliveries_, otherHome), 1349), 0);
  ASSERT_TRUE(LockCheck("", group, lockDay));
  EXPECT_EQ(group, "EPLE");
  EXPECT_EQ(lockDay, day_);
  rows = GrowerList("NL||EPLE|0||0", 0);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1], "1001");

  // The locked run takes in exactly the locked records and marks them.
  TAvreknParam p = Request("EPLE", member_);
  p.Laast = 1;
  TAvrekning a(p);
  ASSERT_TRUE(a.FetchAvrekning()) << a.FetchError;
  ASSERT_EQ(a.AntLinjer(), 2);
  // The finish uses the same number, 17, as the lock. The result of 2 covers the delivery and the
  // sorting; the extra is marked too but not counted.
  EXPECT_EQ(a.LockAvrekning(17, 555, day_ + 2, false, false, false), 2);
  EXPECT_EQ(a.FailedMarks, 0) << a.FailedMarkText;
  std::vector<std::uint8_t> d = Raw(deliveries_, home);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(d, 118), day_ + 2);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(d, 1345), 555);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(d, 1349), 17);
  EXPECT_DOUBLE_EQ(settlementtest::ValueAt<double>(d, 1462), 600);
  EXPECT_DOUBLE_EQ(settlementtest::ValueAt<double>(d, 1724), 600);
  EXPECT_EQ(settlementtest::ValueAt<std::uint8_t>(d, 2141), 0);
  const std::vector<std::uint8_t> s = Raw(sortings_, sorting);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(s, 2380), day_ + 2);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(s, 2993), 555);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(s, 2997), 17);
  // The class amounts lie one double apart from 3001 in the order of Priser, and their sum is at
  // 3240.
  EXPECT_DOUBLE_EQ(settlementtest::ValueAt<double>(s, 3001), 750);
  EXPECT_DOUBLE_EQ(settlementtest::ValueAt<double>(s, 3009), 250);
  EXPECT_DOUBLE_EQ(settlementtest::ValueAt<double>(s, 3240), 1000);
  EXPECT_EQ(settlementtest::ValueAt<std::uint8_t>(s, 3307), 0);
  const std::vector<std::uint8_t> e = Raw(extras_, extra);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(e, 57), day_ + 2);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(e, 61), 555);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(e, 65), 17);

  // Nothing is left to settle, and the lock is gone with the finish.
  TAvrekning second(p);
  ASSERT_TRUE(second.FetchAvrekning());
  EXPECT_EQ(second.AntLinjer(), 0);
  EXPECT_EQ(second.AntTrekk(), 0);
  TAvrekning unlocked(Request("EPLE", member_));
  ASSERT_TRUE(unlocked.FetchAvrekning());
  EXPECT_EQ(unlocked.AntLinjer(), 0);
  // The delivery still carries number 17 at this point, so a settlement number alone does not make
  // a record locked; a finished record no longer counts.
  EXPECT_FALSE(LockCheck("EPLE", group, lockDay));

  // An update-only run over the settled records, after a price change,
  // brings the kroner up to date and leaves the marks.
  auto price = std::make_unique<TFruktUtPrisRecord>();
  // The whole stored record is read before one field is changed and it is written back, so that
  // the additions and keys survive the write.
  ASSERT_TRUE(prices_.ReadRecordMode2(aromaPrice_, price.get()));
  price->Grunnpris = 7.0;
  ASSERT_TRUE(prices_.WriteRecord(price.get()));
  p.Laast = 0;
  // Brings records that are already settled back into the fetch. Without it this run would be as
  // empty as the two above.
  p.TidligereAvregnet = 1;
  TAvrekning update(p);
  ASSERT_TRUE(update.FetchAvrekning());
  ASSERT_EQ(update.AntLinjer(), 2);
  TAvreknLinje ul;
  ASSERT_TRUE(update.GetLinje(0, ul));
  EXPECT_DOUBLE_EQ(ul.Kr, 700);
  // The new price applies to AROMA, so the DISCOVERY sorting would still come to 1,000 and a write
  // could not be told from no write. Changing the fetched line by hand, to 850 + 250 = 1,100,
  // shows that LockAvrekning stores what Linjer holds.
  for (TAvreknLinje& l : update.Linjer)
    if (l.Kind == AvreknLinjeKind::Sortering) {
      l.Kr = 1100;
      l.Priser[0].Kr = 850;
    }
  // Number 99 and the later date are passed on purpose: neither may reach the records, which keep
  // 17, 555 and day_ + 2.
  EXPECT_EQ(update.LockAvrekning(99, 0, day_ + 5, true, false, false), 2);
  const std::vector<std::uint8_t> s2 = Raw(sortings_, sorting);
  EXPECT_DOUBLE_EQ(settlementtest::ValueAt<double>(s2, 3240), 1100);
  EXPECT_DOUBLE_EQ(settlementtest::ValueAt<double>(s2, 3001), 850);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(s2, 2380), day_ + 2);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(s2, 2993), 555);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(s2, 2997), 17);
  // The delivery's marks stay whatever became of its kroner; a write the
  // server refused is counted and named.
  d = Raw(deliveries_, home);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(d, 118), day_ + 2);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(d, 1345), 555);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(d, 1349), 17);
  if (settlementtest::ValueAt<double>(d, 1462) != 700) {
    EXPECT_EQ(update.FailedMarks, 1);
    // The text names the kind of record and its record number, not the delivery number 501.
    EXPECT_EQ(update.FailedMarkText, "Levering " + std::to_string(home));
  } else {
    EXPECT_EQ(update.FailedMarks, 0) << update.FailedMarkText;
  }
}

TEST_F(AvrekningRun, AdvanceRunLeavesNeverSettledRecordsAndNearlyEmptyLinesOpen) {
  const std::int32_t home = Delivery(member_, "EPLE", "AROMA", 100, true, 501);
  const std::int32_t tiny = Delivery(member_, "EPLE", "AROMA", 0.005, true, 502);
  TAvreknParam p = Request("EPLE", member_);
  p.AKontoKrPrKg = 0.5;
  TAvrekning a(p);
  ASSERT_TRUE(a.FetchAvrekning());
  ASSERT_EQ(a.AntLinjer(), 2);
  // 100 kg at 0.5 gives 50. The 0.005 kg line would add 0.0025, which must not show in the total.
  EXPECT_DOUBLE_EQ(a.KrLevert(), 50);
  EXPECT_EQ(a.LockAvrekning(3, 700, day_, false, true, false), 2);
  std::vector<std::uint8_t> d = Raw(deliveries_, home);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(d, 118), 0);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(d, 1345), 0);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(d, 1349), 0);
  EXPECT_DOUBLE_EQ(settlementtest::ValueAt<double>(d, 1462), 0);
  // The flag is cleared even though the date, payment and number stay 0, so an advance still
  // touches the record.
  EXPECT_EQ(settlementtest::ValueAt<std::uint8_t>(d, 2141), 0);

  // A finish whose line carries almost no kroner leaves that record open.
  TAvrekning finish(Request("EPLE", member_));
  ASSERT_TRUE(finish.FetchAvrekning());
  // The small line is worth about 0.03 kroner at 6.0. It is counted in the 2 but gets no marks, so
  // it stays open for a later settlement.
  EXPECT_EQ(finish.LockAvrekning(4, 800, day_, false, false, false), 2);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(Raw(deliveries_, home), 1345), 800);
  d = Raw(deliveries_, tiny);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(d, 1345), 0);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(d, 1349), 0);
}

TEST_F(AvrekningRun, LocksAreRemovedByAdministratorsOnlyAndMembersGetNothing) {
  Delivery(member_, "EPLE", "AROMA", 100, true, 501);
  Sorting(member_, "DISCOVERY", 150, 50);
  ASSERT_EQ(GrowerList("NS||EPLE|5||0", member_).size(), 1u);
  AddUser("kontor", "Kontor-Pw-5", 5, 0);
  AddUser("aasen", "Aasen-Pw-1", 3, member_);
  std::string group;
  std::int32_t lockDay = 0;

  ASSERT_TRUE(AsUser("kontor", "Kontor-Pw-5", [&] {
    // Office staff see the lock and the list, but may not remove locks.
    EXPECT_TRUE(LockCheck("EPLE", group, lockDay));
    EXPECT_EQ(GrowerList("NL||EPLE|0||0", 0).size(), 1u);
    std::string s = "EPLE";
    std::int32_t n = 0;
    // The answer of the call is left unchecked, and n starts at 0 anyway. The proof that nothing
    // was removed is the lock check after this login has ended.
    dBLink->QueryS1I1(members_.TableNo, 2027, s, n);
    EXPECT_EQ(n, 0);
  }));
  ASSERT_TRUE(LockCheck("EPLE", group, lockDay));

  ASSERT_TRUE(AsUser("aasen", "Aasen-Pw-1", [&] {
    // A grower's own login gets neither the list nor a settlement.
    EXPECT_TRUE(GrowerList("N||EPLE|0||0", 0).empty());
    EXPECT_TRUE(GrowerList("NS||EPLE|9||0", member_).empty());
    TAvrekning a(Request("EPLE", member_));
    EXPECT_FALSE(a.FetchAvrekning());
    EXPECT_FALSE(a.FetchError.empty());
    EXPECT_EQ(a.AntLinjer(), 0);
    EXPECT_DOUBLE_EQ(a.KrLevert(), 0);
  }));

  std::string s = "EPLE";
  std::int32_t n = 0;
  ASSERT_TRUE(dBLink->QueryS1I1(members_.TableNo, 2027, s, n));
  // One delivery and one sorting were locked, and the query returns in n how many locks it
  // removed.
  EXPECT_EQ(n, 2);
  EXPECT_FALSE(LockCheck("EPLE", group, lockDay));
}

TEST_F(AvrekningRun, LagEkstraTrekkPostsTheResultForTheNextSettlement) {
  const std::int32_t def = Definition("Pakketillegg", PakkeTrekkProsent, 1.0, 0);
  TAvrekning a(Request("EPLE", member_));
  a.HovedGruppe = "EPLE";
  a.SetAvrekningDato(day_);
  // An all-zero header announces no lines and no extras, so it is a complete reply with zero
  // totals.
  const std::uint8_t reply[sizeof(TAvreknHeader)] = {};
  a.ReadReply(reply, sizeof reply);
  // Has to come after ReadReply, which fills the totals from the header and would overwrite it.
  // With no delivered value the result is -42.5, and that becomes the basis of the posted extra.
  a.KrTrekkV = 42.5;  // deductions only
  a.LagEkstraTrekk(nullptr, def);
  TStrFpList list;
  ASSERT_TRUE(dBLink->RequestList(extras_.TableNo, AvreknExtraView::Extras, 1, 1, member_, 0, 0,
                                  "||", list));
  ASSERT_EQ(list.Count(), 1);
  const auto e = Stored<TAvreknExtraRecord>(extras_, list.GetFp(0));
  EXPECT_EQ(e.MedlemFp, member_);
  EXPECT_EQ(e.MedlemNr, 1001);
  EXPECT_EQ(e.AvreknDato, day_);
  // No payment and no postponement leave the record open, so the next settlement can take it in.
  // The title, VAT rate and account come from the definition, the number and name from the grower.
  EXPECT_EQ(e.PaymentFp, 0);
  EXPECT_EQ(e.Tittel.get(), "Pakketillegg");
  EXPECT_DOUBLE_EQ(e.Grunnlag, -42.5);
  EXPECT_DOUBLE_EQ(e.MvaProsent, 25);
  EXPECT_EQ(e.Konto.get(), "4010");
  EXPECT_EQ(e.MedlemNavn.get(), "Kari Aasen");
  // rfind with position 0 tests that the text begins this way and leaves the remainder open.
  EXPECT_EQ(e.Info.get().rfind("Generert fra avrekning av ", 0), 0u) << e.Info.get();
  EXPECT_EQ(e.Utsett, 0);
}

}  // namespace
