// The stand-in's pesticide register against a running server: merging one
// product into another, the toxicity classes, the do-not-mix pairs and the
// mixing check, the product list by type and treatment type, and the
// treatment right that writes need.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/fields/MiddelRecord.h"
#include "records/fields/SproytRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

// Drives the product and pair tables through the same requests a client sends: helpers store
// products and pairs as the administrator, and the tests then query, list, merge or delete them
// and read the records back. Products are stored first, because pairs, treatment slots and
// alternatives refer to them by record number. The query object carries both the input and the
// answer, so it is filled in anew before a call. The rights test repeats the writes with two other
// logins and uses the administrator's view to see what really changed.
class MiddelFunctionsTest : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    products_ = admin_->TableNo("Middel");
    pairs_ = admin_->TableNo("MiddelIkkeBlande");
    sprays_ = admin_->TableNo("SPROYT");
    ASSERT_GT(products_, 0);
    ASSERT_GT(pairs_, 0);
    ASSERT_GT(sprays_, 0);
    // A sprayer with the treatment right, a clerk without it.
    AddUser("sprayer", "pw-sprayer", 5, {9});
  }

  // Treatment types are numbered from 1 while the array starts at 0, so type 11 sets
  // Behandling[10]; a 0 in the list would write in front of the array. The short name is the same
  // as the name.
  static TMiddelRecord Product(const std::string& name, const std::string& type = "",
                               std::initializer_list<int> treatments = {}) {
    TMiddelRecord m;
    std::memset(&m, 0, sizeof m);
    m.Header.Flags = 1;
    m.Navn.set(name);
    m.KortNavn.set(name);
    m.MiddelType.set(type);
    for (int t : treatments) m.Behandling[t - 1] = 1;
    return m;
  }
  std::int32_t Add(const TMiddelRecord& m) {
    std::string rec = Bytes(m);
    EXPECT_TRUE(admin_->Write(products_, rec, 1)) << m.Navn.get();
    return HeaderOf(rec).RecNo;
  }
  template <class T>
  T Read(std::int32_t table, std::int32_t fp) {
    std::string rec;
    EXPECT_TRUE(admin_->Read(table, fp, 0, rec, sizeof(T)));
    return As<T>(rec);
  }
  // Ignores the answer to the request and judges by the stored record, read back as the
  // administrator: true means that its active bit is cleared. It therefore works for a login whose
  // delete is refused, which gives false. The record must exist, and it stays readable after it is
  // deleted.
  bool Delete(TStandInTestClient& c, std::int32_t table, std::int32_t fp) {
    c.Request(14, table, [&](TFieldStream& s) {
      s.WriteInt32(fp);
      s.WriteInt32(0);
      s.WriteByte(0);
      s.WriteByte(0);
      s.WriteByte(0);
      s.WriteText("");
    });
    std::string rec;
    // The read length is chosen by table, and any table but the products is read with the pair
    // record's length. A further table needs its own length here.
    EXPECT_TRUE(admin_->Read(table, fp, 0, rec, table == products_ ? MiddelRecordBytes : 57));
    return (HeaderOf(rec).Flags & 1) == 0;
  }
  std::string Partners(std::int32_t product) {
    TStandInTestClient::TQuery q;
    q.I1 = product;
    EXPECT_EQ(Ask(*admin_, pairs_, MiddelFn::Partners, q), 1);
    return q.S1;
  }
  void Pair(std::int32_t product, const std::string& others) {
    TStandInTestClient::TQuery q;
    q.I1 = product;
    q.S1 = others;
    EXPECT_EQ(Ask(*admin_, pairs_, MiddelFn::StorePairs, q), 1) << q.S1;
  }

  std::int32_t products_ = 0, pairs_ = 0, sprays_ = 0;
};

TEST_F(MiddelFunctionsTest, PairsAreStoredOnceListedAndCheckedFromBothSides) {
  const std::int32_t a = Add(Product("Alfa"));
  const std::int32_t b = Add(Product("Beta"));
  const std::int32_t c = Add(Product("Gamma"));
  const std::int32_t d = Add(Product("Delta"));

  // The product itself, a repeat and a missing product are left out.
  Pair(a, std::to_string(b) + "," + std::to_string(c) + "," + std::to_string(a) + "," +
              std::to_string(b) + ",9999,x");
  // Given from c's side this is the same pair as a and c, so a must not get c twice in its partner
  // list.
  Pair(c, std::to_string(a));  // already a pair
  EXPECT_EQ(Partners(a), std::to_string(b) + "," + std::to_string(c));
  EXPECT_EQ(Partners(b), std::to_string(a));
  EXPECT_EQ(Partners(d), "");

  // The partner list names the partners, sorted, one line per pair record.
  const TListReply list = List(*admin_, pairs_, MiddelView::PairsType, MiddelView::PairsNo, "", a);
  ASSERT_EQ(list.Lines.size(), 2u);
  EXPECT_EQ(list.Lines[0].Text.substr(0, 4), "Beta");
  EXPECT_EQ(list.Lines[1].Text.substr(0, 5), "Gamma");
  // A line's Fp is the number of the pair record, not of the partner; the delete at the end of the
  // test relies on this.
  EXPECT_EQ(Read<TMiddelIkkeBlandeRecord>(pairs_, list.Lines[0].Fp).Middel2Fp, b);

  // Others holds the products already in the mix, each followed by a comma, and New the one to be
  // added. Names lists only the products that conflict with New, so Delta is left out in the third
  // case. In the last case Beta and Gamma are both partners of Alfa but not of each other, which
  // is no conflict.
  struct TCase {
    std::string Others;
    std::int32_t New;
    std::int32_t Conflict;
    std::string Names;
  } cases[] = {
      {std::to_string(b) + "," + std::to_string(d) + ",", a, 1, "Beta"},
      {std::to_string(a) + ",", c, 1, "Alfa"},  // the pair seen from the other side
      {std::to_string(d) + "," + std::to_string(b) + "," + std::to_string(c) + ",", a, 1,
       "Beta, Gamma"},
      {std::to_string(d) + ",", a, 0, ""},
      {"", a, 0, ""},
      {std::to_string(c) + ",", b, 0, ""},
  };
  for (const TCase& k : cases) {
    TStandInTestClient::TQuery q;
    // I1 and S1 are input here and answer after the call: the new product becomes the conflict
    // flag, and the mix becomes the names.
    q.I1 = k.New;
    q.S1 = k.Others;
    EXPECT_EQ(Ask(*admin_, pairs_, MiddelFn::CheckMix, q), 1);
    EXPECT_EQ(q.I1, k.Conflict) << k.Others << " + " << k.New;
    EXPECT_EQ(q.S1, k.Names) << k.Others << " + " << k.New;
  }

  // A deleted pair no longer conflicts.
  ASSERT_TRUE(Delete(*admin_, pairs_, list.Lines[0].Fp));
  EXPECT_EQ(Partners(a), std::to_string(c));
}

TEST_F(MiddelFunctionsTest, MergingMovesTreatmentSlotsPairsAndAlternatives) {
  const std::int32_t kept = Add(Product("Kept"));
  const std::int32_t gone = Add(Product("Gone"));
  const std::int32_t x = Add(Product("Xeno"));
  const std::int32_t y = Add(Product("Ypsi"));
  TMiddelRecord alt = Product("Other");
  // An alternative is stored as a record number with a copy of the name, and the merge must
  // replace both.
  alt.Alternativ1Fp = gone;
  alt.Alternativ1Navn.set("Gone");
  const std::int32_t other = Add(alt);
  Pair(gone, std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(kept));
  Pair(kept, std::to_string(y));

  TSproytRecord t;
  std::memset(&t, 0, sizeof t);
  t.Header.Flags = 1;
  t.MedlemFp = memberA_;
  t.Middel[0].MiddelFp = gone;
  t.Middel[0].Navn.set("Gone");
  t.Middel[1].MiddelFp = x;
  t.Middel[1].Navn.set("Xeno");
  // Slots 2 and 3 are left empty on purpose of the case: a merge that stopped at the first empty
  // slot would miss this one.
  t.Middel[4].MiddelFp = gone;
  t.Middel[4].Navn.set("Gone");
  std::string rec = Bytes(t);
  ASSERT_TRUE(admin_->Write(sprays_, rec, 1));
  const std::int32_t treatment = HeaderOf(rec).RecNo;

  TStandInTestClient::TQuery q;
  q.I1 = gone;
  q.I2 = kept;
  ASSERT_EQ(Ask(*admin_, products_, MiddelFn::Merge, q), 1) << q.S1;
  // Two slots, three pairs (x moved, y and kept itself dropped), one alternative.
  EXPECT_EQ(q.I3, 6);

  const auto stored = Read<TSproytRecord>(sprays_, treatment);
  EXPECT_EQ(stored.Middel[0].MiddelFp, kept);
  EXPECT_EQ(stored.Middel[0].Navn.get(), "Kept");
  EXPECT_EQ(stored.Middel[1].MiddelFp, x);
  EXPECT_EQ(stored.Middel[4].MiddelFp, kept);
  EXPECT_EQ(Partners(gone), "");
  EXPECT_EQ(Partners(kept), std::to_string(x) + "," + std::to_string(y));
  // Ypsi was paired with both products, so moving its pair as well would have listed Kept twice.
  EXPECT_EQ(Partners(y), std::to_string(kept));
  const auto o = Read<TMiddelRecord>(products_, other);
  EXPECT_EQ(o.Alternativ1Fp, kept);
  EXPECT_EQ(o.Alternativ1Navn.get(), "Kept");

  // Merging a product into itself or into a missing one is refused.
  for (std::int32_t into : {kept, 9999}) {
    TStandInTestClient::TQuery bad;
    bad.I1 = kept;
    bad.I2 = into;
    EXPECT_EQ(Ask(*admin_, products_, MiddelFn::Merge, bad), 0) << into;
  }
}

TEST_F(MiddelFunctionsTest, TheProductListFollowsTypeAndTreatmentType) {
  const std::int32_t fert = Add(Product("Kalksalpeter", "Gjødsel", {11}));
  const std::int32_t fung = Add(Product("Candit", "Soppmiddel", {1, 2}));
  const std::int32_t ins = Add(Product("Aphid", "Insekt", {1}));
  // A deleted product that fits several cases below, such as type Insekt with treatment 1; it must
  // appear in none of them.
  ASSERT_TRUE(Delete(*admin_, products_, Add(Product("Borte", "Insekt", {1}))));

  // The product type is the part of the filter before the bar and matches regardless of case; what
  // follows the bar doesn't narrow the list. An empty type or treatment 0 leaves that condition
  // open, and when both are given both must hold.
  struct TCase {
    std::string Filter;
    std::int32_t Treatment;
    std::vector<std::int32_t> Fps;
  } cases[] = {
      {"", 0, {fert, fung, ins}},
      {"gjødsel", 0, {fert}},
      {"", 1, {fung, ins}},
      {"", 2, {fung}},
      {"Insekt|x", 1, {ins}},
      {"Insekt", 2, {}},
  };
  for (const TCase& k : cases)
    EXPECT_EQ(ListFps(*admin_, products_, MiddelView::ListType, MiddelView::OverviewNo, k.Filter,
                      0, 0, k.Treatment),
              k.Fps)
        << k.Filter << " " << k.Treatment;
  // Sorted by name; the short name is the second column.
  const TListReply list =
      List(*admin_, products_, MiddelView::ListType, MiddelView::SearchNo, "", 0, 0, 1);
  ASSERT_EQ(list.Lines.size(), 2u);
  // Columns end with a carriage return, so including it proves that the whole name is "Aphid".
  // That product was stored after Candit, so the list is not in record order.
  EXPECT_EQ(list.Lines[0].Text.substr(0, 6), "Aphid\r");

  TMiddelRecord toxic = Product("Sterk");
  toxic.GiftKlasse.set("B");
  Add(toxic);
  toxic.GiftKlasse.set("A");
  Add(toxic);
  // Class A is now stored twice and B once, B first. The answer must be sorted, without repeats,
  // and without an empty line for the products that have no class.
  Add(toxic);
  TStandInTestClient::TQuery q;
  EXPECT_EQ(Ask(*admin_, products_, MiddelFn::ToxicityClasses, q), 1);
  EXPECT_EQ(q.S1, "A\r\nB\r\n");
}

TEST_F(MiddelFunctionsTest, WritesNeedTheTreatmentRight) {
  const std::int32_t a = Add(Product("Alfa"));
  const std::int32_t b = Add(Product("Beta"));
  auto clerk = Login("clerk");
  auto sprayer = Login("sprayer");

  // Products: a new one, a change and a delete.
  std::string rec = Bytes(Product("Ny"));
  EXPECT_FALSE(clerk->Write(products_, rec, 1));
  std::string sprayed = Bytes(Product("Ny"));
  EXPECT_TRUE(sprayer->Write(products_, sprayed, 1));
  std::string change;
  ASSERT_TRUE(clerk->Read(products_, a, 0, change, MiddelRecordBytes));
  // Write takes its string by reference and may change it, so the second login gets its own copy.
  std::string same = change;
  EXPECT_FALSE(clerk->Write(products_, change, 1));
  EXPECT_TRUE(sprayer->Write(products_, same, 1));
  // This product must survive, as the pairs and the merge below use it.
  EXPECT_FALSE(Delete(*clerk, products_, b));
  EXPECT_TRUE(Delete(*sprayer, products_, HeaderOf(sprayed).RecNo));

  // Pairs: storing and deleting; the check and the partner list are open.
  TStandInTestClient::TQuery q;
  q.I1 = a;
  q.S1 = std::to_string(b);
  EXPECT_EQ(Ask(*clerk, pairs_, MiddelFn::StorePairs, q), 0);
  EXPECT_EQ(Partners(a), "");
  // The refused call may have overwritten the fields with its answer, so they are set again.
  q.I1 = a;
  q.S1 = std::to_string(b);
  EXPECT_EQ(Ask(*sprayer, pairs_, MiddelFn::StorePairs, q), 1);
  EXPECT_EQ(Partners(a), std::to_string(b));
  TStandInTestClient::TQuery check;
  check.I1 = b;
  // The pair was stored from a's side and is checked here from b's.
  check.S1 = std::to_string(a) + ",";
  EXPECT_EQ(Ask(*clerk, pairs_, MiddelFn::CheckMix, check), 1);
  EXPECT_EQ(check.I1, 1);
  const std::int32_t pair =
      List(*clerk, pairs_, MiddelView::PairsType, MiddelView::PairsNo, "", a).Lines.at(0).Fp;
  EXPECT_FALSE(Delete(*clerk, pairs_, pair));
  EXPECT_TRUE(Delete(*sprayer, pairs_, pair));

  // The merge.
  TStandInTestClient::TQuery merge;
  merge.I1 = b;
  merge.I2 = a;
  EXPECT_EQ(Ask(*clerk, products_, MiddelFn::Merge, merge), 0);
  merge.I1 = b;
  merge.I2 = a;
  EXPECT_EQ(Ask(*sprayer, products_, MiddelFn::Merge, merge), 1);
}

}  // namespace
