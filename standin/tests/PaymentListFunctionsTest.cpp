// The payment views and settlement marks on a real StandInServer: a
// period's computed settlement per member (member list 1015) priced from the
// fruit out-prices and the active definitions; the home-packed value and
// share written onto the deliveries carrying a payment's mark (delivery
// function 2028); counting and releasing a payment's marks (2005); the
// deduction sums of the payments (lists 1005 and 1006).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/products/FruktUtPrisRecord.h"
#include "records/settlement/PakkeTrekkRecord.h"
#include "records/settlement/PaymentRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"
#include "testsupport/ListCells.h"

namespace {

using TQuery = TStandInTestClient::TQuery;

// The day number the tests build their periods around: kDay - 10 to kDay + 90 is 46000 to 46100.
constexpr std::int32_t kDay = 46010;

double Num(const std::string& Cell) {
  double v = 0;
  // A cell that is no number fails the test without stopping it, so the message shows the cell and
  // the remaining columns are still checked.
  EXPECT_TRUE(ParseFloatText(TrimText(Cell), v)) << "'" << Cell << "'";
  return v;
}

class PaymentListFunctions : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    if (HasFatalFailure()) return;
    // Put and Get look tables up by name on each call; checking the names here stops a test before
    // it writes to a table number that does not exist.
    for (const char* t : {"Payment", "Sortering", "PalleItem", "FruktUtPris", "PakkeTrekk"})
      ASSERT_GT(admin_->TableNo(t), 0) << t;
  }

  template <class T>
  std::int32_t Put(const char* Table, T r) {
    // Sets the record's first byte, whatever the caller left there. The record is taken by value,
    // so the caller's copy keeps its own.
    std::memcpy(static_cast<void*>(&r), "\x01", 1);  // active
    std::string rec = Bytes(r);
    EXPECT_TRUE(admin_->Write(admin_->TableNo(Table), rec, 1)) << Table;
    // The record number is read from the buffer after Write, not from the record passed in.
    return HeaderOf(rec).RecNo;
  }
  template <class T>
  T Get(const char* Table, std::int32_t Fp) {
    std::string rec;
    EXPECT_TRUE(admin_->Read(admin_->TableNo(Table), Fp, 0, rec, sizeof(T)));
    return As<T>(rec);
  }
  // Clears every byte of the record, so fields a test does not set are 0 or empty text. The cast
  // to void tells the compiler that overwriting a class object bytewise is intended.
  template <class T>
  static T Zero() {
    T r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    return r;
  }

  TLeveringRecord HomePacked(std::int32_t Member, const char* Main, const char* Sub, double Kg,
                             std::int32_t Day) {
    TLeveringRecord d = Delivery(Member);
    d.HjemmePakket = 1;
    d.Hovedgruppe.set(Main);
    d.Undergruppe.set(Sub);
    d.KgVegd = Kg;
    // The fraction puts the delivery partway through the day, so period limits given as whole days
    // meet a date with a time in it.
    d.LeveringsDato = Day + 0.4;
    return d;
  }

  // An empty Sub makes this the main group's price, which applies where the subgroup has none of
  // its own.
  void Price(const char* Main, const char* Sub, double Price, std::int32_t From) {
    auto p = Zero<TFruktUtPrisRecord>();
    p.Hovedgruppe.set(Main);
    p.Undergruppe.set(Sub);
    p.Grunnpris = Price;
    p.DatoFra = From;
    Put("FruktUtPris", p);
  }

  // Home and Sorted choose which fruit the rate applies to, and Addition makes it a supplement
  // instead of a deduction. Every definition is stored for the main group EPLE.
  void Definition(const char* Title, std::uint8_t Type, double Rate, bool Home, bool Sorted,
                  bool Addition, bool Off = false) {
    auto d = Zero<TPakkeTrekkRecord>();
    d.Tittel.set(Title);
    d.TrekkType = Type;
    d.Sats = Rate;
    d.Heimepakka = Home;
    d.Sortert = Sorted;
    d.Tillegg = Addition;
    d.Deaktivert = Off;
    d.HovedGruppe.set("EPLE");
    Put("PakkeTrekk", d);
  }
};

// The definitions are chosen so that each rule leaves its own trace in the sums: a percentage on
// both kinds of fruit, a rate per kg on sorted fruit alone, a supplement on home-packed fruit
// alone, and a deactivated 50 % that would be plain to see if it counted.
TEST_F(PaymentListFunctions, ComputedSettlementPerMemberPricesDeliveriesAndSortings) {
  Price("EPLE", "", 10, 46000);
  Price("EPLE", "AROMA", 12, 46000);
  Price("EPLE", "", 99, 46500);  // later: not yet valid in the period
  Definition("Pakking", PakkeTrekkProsent, 5, true, true, false);
  Definition("Sortering", PakkeTrekkPrKg, 0.5, false, true, false);
  Definition("Kvalitet", PakkeTrekkPrKg, 0.2, true, false, true);
  Definition("Avslått", PakkeTrekkProsent, 50, true, true, false, true);
  // Member A: home-packed Aroma 100 kg in the period; one outside it, one
  // not home-packed (sorted fruit is counted by its sorting).
  Store(HomePacked(memberA_, "EPLE", "AROMA", 100, kDay));
  // Day 45000 is before the period's first day, 46000, so these 700 kg must not reach the
  // home-packed column.
  Store(HomePacked(memberA_, "EPLE", "AROMA", 700, 45000));
  TLeveringRecord bulk = HomePacked(memberA_, "EPLE", "AROMA", 500, kDay);
  bulk.HjemmePakket = 0;
  Store(bulk);
  auto s = Zero<TSorteringRecord>();
  // The sorting names its member by member number, not by record number as the payments do.
  s.MedlemsNr = 1001;
  s.Dato = kDay + 2;
  s.Hovedgruppe.set("EPLE");
  s.Undergruppe.set("AROMA");
  s.KgSortert = 200;
  // Discarded fruit is not paid: 200 - 20 leaves 180 kg for the price and the rate per kg, while
  // the sorted column still shows 200.
  s.KgUtkast = 20;
  Put("Sortering", s);
  // Member B: home-packed Discovery 50 kg (the main group's price), and
  // plums that the main-group filter leaves out.
  Store(HomePacked(memberB_, "EPLE", "DISCOVERY", 50, kDay));
  Store(HomePacked(memberB_, "PLOMME", "", 80, kDay));

  // The period's last day comes before its first in the arguments: 46100, then 46000.
  TListReply list = List(*admin_, members_, 1015, 1001, "|EPLE|", kDay + 90, kDay - 10);
  std::map<std::int32_t, std::vector<std::string>> byMember;
  for (const auto& l : list.Lines) byMember[l.Fp] = testsupport::ListCells(l.Text);
  ASSERT_EQ(byMember.size(), 2u);
  const auto& a = byMember[memberA_];
  ASSERT_EQ(a.size(), 9u);
  EXPECT_EQ(a[0], "1001");
  EXPECT_DOUBLE_EQ(Num(a[2]), 100);        // kg home-packed
  EXPECT_DOUBLE_EQ(Num(a[3]), 1200);       // 100 kg x 12
  EXPECT_DOUBLE_EQ(Num(a[4]), 200);        // kg sorted
  EXPECT_DOUBLE_EQ(Num(a[5]), 2160);       // 180 kg paid x 12
  // 5 % of 1200 is 60, 5 % of 2160 is 108, and 180 kg at 0.5 is 90, together 258.
  EXPECT_DOUBLE_EQ(Num(a[6]), 60 + 108 + 90);  // 5 % of both, 0.5 per sorted kg paid
  EXPECT_DOUBLE_EQ(Num(a[7]), 20);         // 0.2 per home-packed kg
  EXPECT_DOUBLE_EQ(Num(a[8]), 1200 + 2160 - 258 + 20);
  const auto& b = byMember[memberB_];
  ASSERT_EQ(b.size(), 9u);
  // No price is stored for DISCOVERY, so the main group's 10 applies: 50 kg gives 500. Less 5 %
  // (25) and plus 0.2 per kg (10) that makes 485.
  EXPECT_DOUBLE_EQ(Num(b[3]), 500);
  EXPECT_DOUBLE_EQ(Num(b[6]), 25);
  EXPECT_DOUBLE_EQ(Num(b[8]), 485);

  // One member asked for; a member's own login never sees another
  // member's line, whatever member it asks for.
  EXPECT_EQ(ListFps(*admin_, members_, 1015, 1001, "|EPLE|", kDay + 90, kDay - 10, memberB_),
            std::vector<std::int32_t>{memberB_});
  // Asks once for member B by record number and once with 0, which names no member; neither may
  // show a line other than member A's.
  auto member = Login("member");
  for (std::int32_t asked : {memberB_, 0})
    for (std::int32_t fp :
         ListFps(*member, members_, 1015, 1001, "|EPLE|", kDay + 90, kDay - 10, asked))
      EXPECT_EQ(fp, memberA_);
}

// Only home-packed deliveries with the payment's mark share the amounts. The sorted delivery has
// the right mark but the wrong kind, and the last one has another payment's mark; both must keep
// 0.
TEST_F(PaymentListFunctions, HomePackedShareIsWrittenOntoTheMarkedDeliveriesByKg) {
  const std::int32_t payment = 77;
  TLeveringRecord d1 = HomePacked(memberA_, "EPLE", "", 100, kDay);
  d1.AvregningFp = payment;
  TLeveringRecord d2 = HomePacked(memberA_, "EPLE", "", 300, kDay);
  d2.AvregningFp = payment;
  TLeveringRecord sorted = HomePacked(memberA_, "EPLE", "", 300, kDay);
  sorted.AvregningFp = payment;
  sorted.HjemmePakket = 0;
  TLeveringRecord other = HomePacked(memberA_, "EPLE", "", 300, kDay);
  other.AvregningFp = payment + 1;
  const std::int32_t f1 = Store(d1), f2 = Store(d2), fs = Store(sorted), fo = Store(other);
  TQuery q;
  q.I1 = payment;
  q.I2 = 100000;  // 1000 kr
  q.I3 = 20000;   // 200 kr
  q.S1 = "EPLE";
  ASSERT_EQ(Ask(*admin_, deliveries_, 2028, q), 1) << q.S1;
  // I1 goes in as the payment and comes back as the number of deliveries written.
  EXPECT_EQ(q.I1, 2);
  // The marked deliveries weigh 100 + 300 = 400 kg. The first gets a quarter of 1000 and of 200,
  // which is 250 and 50; the second gets three quarters, 750 and 150.
  EXPECT_DOUBLE_EQ(Stored(f1).BelopAvregnet, 250);
  EXPECT_DOUBLE_EQ(Stored(f1).Trekk, 50);
  EXPECT_DOUBLE_EQ(Stored(f2).BelopAvregnet, 750);
  EXPECT_DOUBLE_EQ(Stored(f2).Trekk, 150);
  EXPECT_DOUBLE_EQ(Stored(fs).BelopAvregnet, 0);
  EXPECT_DOUBLE_EQ(Stored(fo).BelopAvregnet, 0);
  // Another main group finds none; a member's login may not write.
  q = {};
  // The reply has overwritten I1 with its count, so the payment must be set again before the next
  // call.
  q.I1 = payment;
  q.I2 = 100;
  q.I3 = 100;
  q.S1 = "PLOMME";
  ASSERT_EQ(Ask(*admin_, deliveries_, 2028, q), 1);
  EXPECT_EQ(q.I1, 0);
  auto member = Login("member");
  q = {};
  q.I1 = payment;
  q.I2 = 1;
  q.I3 = 1;
  EXPECT_LE(Ask(*member, deliveries_, 2028, q), 0);
  // Had the refused call written anything, its tiny amount would have replaced the 250.
  EXPECT_DOUBLE_EQ(Stored(f1).BelopAvregnet, 250);
}

TEST_F(PaymentListFunctions, SettlementMarksAreCountedAndReleased) {
  const std::int32_t payments = admin_->TableNo("Payment");
  auto p = Zero<TPaymentRecord>();
  p.PaymentType = PaymentKind::Settlement;
  p.MedlemFp = memberA_;
  const std::int32_t pay = Put("Payment", p);
  TLeveringRecord d = HomePacked(memberA_, "EPLE", "", 10, kDay);
  d.AvregningFp = pay;
  d.AvregningNr = 5;
  d.AvregnetDato = kDay;
  // The same record stored twice gives two deliveries with the same mark.
  const std::int32_t f1 = Store(d), f2 = Store(d);
  // The mark of another payment, which the release must leave alone.
  d.AvregningFp = pay + 100;
  const std::int32_t foreign = Store(d);
  auto s = Zero<TSorteringRecord>();
  // The payment's record number is held under a different field name in each table: AvregningFp in
  // deliveries, AvrekningBetaling in sortings and AvregnNr in pallet lines.
  s.AvrekningBetaling = pay;
  s.AvrekningDato = kDay;
  s.AvrekningNr = 5;
  const std::int32_t sfp = Put("Sortering", s);
  auto item = Zero<TPalleItemRecord>();
  item.AvregnNr = pay;
  item.AvregnDato = kDay;
  item.AvregnRef = 5;
  const std::int32_t ifp = Put("PalleItem", item);

  TQuery q;
  q.I1 = pay;
  // I2 = 1 only counts; with I2 left at 0 the same function releases the marks.
  q.I2 = 1;
  ASSERT_EQ(Ask(*admin_, payments, PaymentFn::SettlementMarks, q), 1);
  // Two deliveries, one sorting and one pallet line.
  EXPECT_EQ(q.I3, 4);
  EXPECT_EQ(Stored(f1).AvregningFp, pay);  // counting changes nothing
  // A member's login can neither count nor release.
  auto member = Login("member");
  // I2 stays 0, so this is a request to release; the delivery read afterwards must still have its
  // mark.
  q = {};
  q.I1 = pay;
  EXPECT_LE(Ask(*member, payments, PaymentFn::SettlementMarks, q), 0);
  EXPECT_EQ(Stored(f2).AvregningFp, pay);

  q = {};
  q.I1 = pay;
  ASSERT_EQ(Ask(*admin_, payments, PaymentFn::SettlementMarks, q), 1);
  // A release reports how many marks it cleared, the same 4 that the count gave.
  EXPECT_EQ(q.I3, 4);
  for (std::int32_t fp : {f1, f2}) {
    const TLeveringRecord l = Stored(fp);
    EXPECT_EQ(l.AvregningFp, 0);
    EXPECT_EQ(l.AvregningNr, 0);
    EXPECT_EQ(l.AvregnetDato, 0);
  }
  EXPECT_EQ(Stored(foreign).AvregningFp, pay + 100);
  const auto s2 = Get<TSorteringRecord>("Sortering", sfp);
  EXPECT_EQ(s2.AvrekningBetaling, 0);
  EXPECT_EQ(s2.AvrekningDato, 0);
  const auto i2 = Get<TPalleItemRecord>("PalleItem", ifp);
  EXPECT_EQ(i2.AvregnNr, 0);
  EXPECT_EQ(i2.AvregnDato, 0);
  q = {};
  q.I1 = pay;
  q.I2 = 1;
  ASSERT_EQ(Ask(*admin_, payments, PaymentFn::SettlementMarks, q), 1);
  // Counting again finds none, which covers all three tables at once.
  EXPECT_EQ(q.I3, 0);
}

TEST_F(PaymentListFunctions, DeductionSumsInTotalAndPerProducer) {
  const std::int32_t payments = admin_->TableNo("Payment");
  // Stores one settlement with a percentage deduction and a deduction per kg, and returns its
  // record number. Each has a fixed base of 1000 kr for the percentage line, while Pack and Kg
  // vary per call.
  auto settlement = [&](std::int32_t Member, double Pack, double Kg, bool Cancelled) {
    auto p = Zero<TPaymentRecord>();
    p.PaymentType = PaymentKind::Settlement;
    p.MedlemFp = Member;
    p.Dato = kDay;
    p.HovedGruppe.set("EPLE");
    p.Kansellert = Cancelled;
    // Lines in scattered slots: empty ones between them count nothing.
    p.TrekkLinjer[3].TrekkId = 1;
    p.TrekkLinjer[3].Tittel.set("Pakking");
    p.TrekkLinjer[3].TrekkType = 0;
    p.TrekkLinjer[3].GrunnlagKr = 1000;
    // Deductions are stored as negative amounts, and the lists are expected to keep the sign.
    p.TrekkLinjer[3].Beloep = -Pack;
    p.TrekkLinjer[3].MvaProsent = 25;
    p.TrekkLinjer[17].TrekkId = 2;
    p.TrekkLinjer[17].Tittel.set("Frakt");
    p.TrekkLinjer[17].TrekkType = 1;
    p.TrekkLinjer[17].GrunnlagKg = Kg;
    p.TrekkLinjer[17].Beloep = -Kg * 0.1;
    return Put("Payment", p);
  };
  settlement(memberA_, 40, 100, false);
  settlement(memberB_, 60, 300, false);
  settlement(memberB_, 1000, 1000, true);  // cancelled: not counted
  // The main group is the third field of this filter, where member list 1015 has it in the second.
  TListReply total = List(*admin_, payments, PaymentView::TrekkTotal, 1001, "||EPLE|",
                          kDay + 10, kDay - 10);
  std::map<std::string, std::vector<std::string>> byTitle;
  for (const auto& l : total.Lines) {
    const auto c = testsupport::ListCells(l.Text);
    byTitle[c[0]] = c;
  }
  ASSERT_EQ(byTitle.size(), 2u);
  EXPECT_EQ(byTitle["Pakking"][1], "%");
  // Column 2 is the basis: kroner for a percentage (1000 + 1000), kg for a rate per kg (100 +
  // 300). The cancelled settlement would have added 1000 to either.
  EXPECT_DOUBLE_EQ(Num(byTitle["Pakking"][2]), 2000);
  EXPECT_DOUBLE_EQ(Num(byTitle["Pakking"][3]), -100);
  // The amount with VAT: -40 - 60 is -100, and 25 % on top makes -125.
  EXPECT_DOUBLE_EQ(Num(byTitle["Pakking"][5]), -125);
  EXPECT_EQ(byTitle["Frakt"][1], "prKg");
  EXPECT_DOUBLE_EQ(Num(byTitle["Frakt"][2]), 400);
  EXPECT_DOUBLE_EQ(Num(byTitle["Frakt"][3]), -40);
  // Per producer: member B's freight alone; one member asked for.
  TListReply per = List(*admin_, payments, PaymentView::TrekkPerProducer, 1001, "||EPLE|",
                        kDay + 10, kDay - 10);
  // Two producers with two deductions each.
  EXPECT_EQ(per.Lines.size(), 4u);
  bool seen = false;
  for (const auto& l : per.Lines) {
    const auto c = testsupport::ListCells(l.Text);
    if (l.Fp == memberB_ && c[2] == "Frakt") {
      seen = true;
      // The payment was stored without a member number, so 1002 has to come from the member that
      // MedlemFp points to.
      EXPECT_EQ(c[0], "1002");
      // 300 kg at 0.1; the cancelled 1000 kg would have made it -130.
      EXPECT_DOUBLE_EQ(Num(c[5]), -30);
    }
  }
  // Without this flag the loop would pass even if member B had no freight line.
  EXPECT_TRUE(seen);
  EXPECT_EQ(List(*admin_, payments, PaymentView::TrekkPerProducer, 1001, "||EPLE|", kDay + 10,
                 kDay - 10, memberA_)
                .Lines.size(),
            2u);
  // Outside the period or of another main group: nothing.
  EXPECT_TRUE(List(*admin_, payments, PaymentView::TrekkTotal, 1001, "||EPLE|", kDay - 1,
                   kDay - 10).Lines.empty());
  EXPECT_TRUE(List(*admin_, payments, PaymentView::TrekkTotal, 1001, "||PLOMME|", kDay + 10,
                   kDay - 10).Lines.empty());
}

// The filter PRODUSENT accepts each type that contains the word, in upper or lower case, while
// KUNDE must be the whole type.
TEST_F(PaymentListFunctions, ProducerListCountsEveryProducerType) {
  auto typed = [&](std::int32_t Nr, const char* Type) {
    auto m = Zero<TMedlemRecord>();
    m.MedlemsNr = Nr;
    m.EtterNavn.set("Navn" + std::to_string(Nr));
    m.MedlemType.set(Type);
    std::string rec = Bytes(m);
    std::memcpy(rec.data(), "\x01", 1);
    EXPECT_TRUE(admin_->Write(members_, rec, 1));
    return HeaderOf(rec).RecNo;
  };
  const std::int32_t plain = typed(2001, "PRODUSENT");
  const std::int32_t hobby = typed(2002, "HOBBYPRODUSENT");
  // Contains both words, so it is listed under PRODUSENT but not under KUNDE, where only the plain
  // customer is expected.
  const std::int32_t lower = typed(2003, "Produsent og kunde");
  const std::int32_t customer = typed(2004, "KUNDE");
  const std::vector<std::int32_t> fps = ListFps(*admin_, members_, 1004, 1004, "|PRODUSENT");
  // Looks each member up instead of comparing the whole list, so other producers in the table do
  // not matter.
  for (std::int32_t fp : {plain, hobby, lower})
    EXPECT_NE(std::find(fps.begin(), fps.end(), fp), fps.end()) << fp;
  EXPECT_EQ(std::find(fps.begin(), fps.end(), customer), fps.end());
  // Another type is still matched exactly.
  EXPECT_EQ(ListFps(*admin_, members_, 1004, 1004, "|KUNDE"), std::vector<std::int32_t>{customer});
}

}  // namespace
