// Customer orders on a real StandInServer: a member's and a customer's own
// login read, list and write only their own member's orders; the order
// functions 2007 (by member number and by member record number), 2009 and
// 2010; a save answers with the caller's view line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/products/VareRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

using TQuery = TStandInTestClient::TQuery;

// Each stored record goes through the office's connection admin_, and the server hands back its
// number in the written bytes, which the Store helpers return. The tests then ask the same server
// through a login tied to one member and compare with what the office sees. SetUp adds a customer
// and its login to the two members of the base fixture, and StandInOrderFunctions builds on this
// with items and orders of known amounts.
class StandInOrders : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    // A failed ASSERT leaves only the function it stands in, so the base SetUp can return here
    // half done; going on would use a connection that may not be there.
    if (HasFatalFailure()) return;
    orders_ = admin_->TableNo("Bestilling");
    ASSERT_GT(orders_, 0);
    // A customer (member type "KUNDE") with its own login.
    TMedlemRecord m;
    // The record is sent as raw bytes, so each field not set below must be zero; record number 0
    // makes the write store a new record.
    std::memset(&m, 0, sizeof m);
    m.Header.Flags = 1;
    m.MedlemsNr = 5001;
    m.EtterNavn.set("Kunde");
    m.MedlemType.set("KUNDE");
    std::string rec = Bytes(m);
    ASSERT_TRUE(admin_->Write(members_, rec, 1));
    customer_ = HeaderOf(rec).RecNo;
    const std::int32_t users = admin_->TableNo("USER");
    std::string u = UserRecordOf("customer", "pw-customer", 3, "User customer");
    TUserRecord user = AsUser(u);
    user.LoginKind = LoginKindMember;
    // The login is tied to the member's record number, not to its member number 5001. AsUser gives
    // a separate struct, so the changes must be copied back into u before the write.
    user.LoginMemberRecNo = customer_;
    std::memcpy(u.data(), &user, sizeof user);
    ASSERT_TRUE(admin_->Write(users, u, 1));
  }

  // LevertDato stays 0, which the lists and sums read as not delivered.
  static TBestillingRecord NewOrder(std::int32_t Member) {
    TBestillingRecord o;
    std::memset(&o, 0, sizeof o);
    o.Header.Flags = 1;
    o.MedlemFp = Member;
    o.Antall = 1;
    return o;
  }
  // The write changes a copy of the bytes, so the caller's struct keeps record number 0 and can be
  // altered and stored again as another order. EXPECT is used since ASSERT cannot stand in a
  // function that returns a value.
  std::int32_t StoreOrder(const TBestillingRecord& o) {
    std::string rec = Bytes(o);
    EXPECT_TRUE(admin_->Write(orders_, rec, 1));
    return HeaderOf(rec).RecNo;
  }
  // Mode 0 reads without lock; a lock held by the office here would get the login's own save
  // refused.
  TBestillingRecord StoredOrder(std::int32_t Fp) {
    std::string rec;
    EXPECT_TRUE(admin_->Read(orders_, Fp, 0, rec, sizeof(TBestillingRecord)));
    return As<TBestillingRecord>(rec);
  }
  std::int32_t StoreRecord(const std::string& Table, std::string rec) {
    EXPECT_TRUE(admin_->Write(admin_->TableNo(Table), rec, 1));
    return HeaderOf(rec).RecNo;
  }

  std::int32_t orders_ = 0, customer_ = 0;
};

TEST_F(StandInOrders, MemberAndCustomerLoginsReachOnlyTheirOwnMembersOrders) {
  struct {
    const char* Login;
    std::int32_t Own;
  } logins[] = {{"member", memberA_}, {"customer", customer_}};
  for (const auto& l : logins) {
    SCOPED_TRACE(l.Login);
    TBestillingRecord mine = NewOrder(l.Own);
    TBestillingRecord delivered = mine;
    // Any date but 0 makes the order delivered, which keeps it out of the two undelivered lists
    // below but not out of the plain list 1/1.
    delivered.LevertDato = 45000;
    const std::int32_t own = StoreOrder(mine);
    const std::int32_t ownDelivered = StoreOrder(delivered);
    const std::int32_t other = StoreOrder(NewOrder(memberB_));
    auto c = Login(l.Login);
    using V = std::vector<std::int32_t>;
    std::string rec;
    EXPECT_TRUE(c->Read(orders_, own, 0, rec, sizeof(TBestillingRecord)));
    EXPECT_FALSE(c->Read(orders_, other, 0, rec, sizeof(TBestillingRecord)));
    // The overview (undelivered) and the item view list its own orders only;
    // the office sees every order.
    EXPECT_EQ(ListFps(*c, orders_, 1002, 8, ""), V{own});
    EXPECT_EQ(ListFps(*c, orders_, 1006, 1010, ""), V{own});
    // The counter sales' lists: another member's delivered sale is in the
    // office's cash turnover and item sales, never in the login's.
    TBestillingRecord sale = NewOrder(memberB_);
    sale.BestillingType = BestillingDirect;
    sale.LevertDato = 45000;
    sale.VareFp = 77;
    const std::int32_t otherSale = StoreOrder(sale);
    struct {
      std::int16_t Type, View;
      std::int32_t L1;
    } sales[] = {{1020, 7, 0}, {1010, 1004, 77}};
    for (const auto& q : sales) {
      SCOPED_TRACE(q.Type);
      // The office is asked first: its answer proves that the sale of day 45000 matches the
      // request, so its absence from the login's list is due to the login. Member B's orders pile
      // up over the two rounds, hence a search rather than an exact list.
      const V office = ListFps(*admin_, orders_, q.Type, q.View, "", q.L1, 44999, 45001);
      EXPECT_NE(std::find(office.begin(), office.end(), otherSale), office.end());
      const V seen = ListFps(*c, orders_, q.Type, q.View, "", q.L1, 44999, 45001);
      EXPECT_EQ(std::find(seen.begin(), seen.end(), otherSale), seen.end());
    }
    // These exact lists must come before the write cases, which add one more order for the login's
    // member. The extra parentheses keep the comma inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(ListFps(*c, orders_, 1, 1, ""), (V{own, ownDelivered}));
    const V all = ListFps(*admin_, orders_, 1, 1, "");
    EXPECT_NE(std::find(all.begin(), all.end(), other), all.end());

    struct {
      const char* What;
      std::int32_t Fp;
      std::int32_t Member;
      bool Stored;
    } cases[] = {
        {"own order changed", own, l.Own, true},
        {"new order of its own", 0, l.Own, true},
        {"another member's order changed", other, memberB_, false},
        {"new order for another member", 0, memberB_, false},
        {"own order given to another member", own, memberB_, false},
    };
    for (const auto& k : cases) {
      SCOPED_TRACE(k.What);
      // A changed order keeps the header it was stored with, and only then gets the member of the
      // case. The last case thus sends the login's own record number with member B in it, so
      // checking the stored owner alone would let it through.
      TBestillingRecord o = k.Fp > 0 ? StoredOrder(k.Fp) : NewOrder(k.Member);
      o.MedlemFp = k.Member;
      o.OrdreNr.set(k.What);
      std::string sent = Bytes(o);
      EXPECT_EQ(c->Write(orders_, sent, 1), k.Stored);
      // A new order has no number to read back, so for those the write's result alone counts.
      if (k.Fp > 0) EXPECT_EQ(StoredOrder(k.Fp).OrdreNr.get() == k.What, k.Stored);
    }
    EXPECT_EQ(StoredOrder(own).MedlemFp, l.Own);
    // Its own period sum only.
    TQuery sum;
    sum.I1 = memberB_;
    EXPECT_EQ(Ask(*c, orders_, 2007, sum), 0);
  }
}

// The amounts are chosen so that each order wrongly counted shows in the sum: 1140.50 would mean
// the undelivered one was taken in, 147.50 the one after the period.
class StandInOrderFunctions : public StandInOrders {
 protected:
  void SetUp() override {
    StandInOrders::SetUp();
    if (HasFatalFailure()) return;
    TVareRecord v;
    std::memset(&v, 0, sizeof v);
    v.Header.Flags = 1;
    v.HovedGruppe.set("FRUKT");
    v.UnderGruppe.set("EPLE");
    apples_ = StoreRecord("Vare", Bytes(v));
    v.UnderGruppe.set("PERE");
    pears_ = StoreRecord("Vare", Bytes(v));
    auto order = [&](std::int32_t Item, double Amount, double Delivered, std::int32_t Member) {
      TBestillingRecord o = NewOrder(Member);
      o.VareFp = Item;
      o.Belop = Amount;
      o.LevertDato = Delivered;
      StoreOrder(o);
    };
    // The part of a day in 45005.4 must not matter, and the next order lies on 45010, the last day
    // Sum asks for, which still counts.
    order(apples_, 100, 45005.4, memberA_);
    order(pears_, 40.5, 45010, memberA_);
    order(apples_, 1000, 0, memberA_);    // not delivered
    order(apples_, 7, 45011, memberA_);   // after the period
    order(apples_, 500, 45005, memberB_); // another member
  }
  // The query carries the request and the answer: S1 comes back as text with two decimals. An
  // empty group sets no limit.
  std::string Sum(std::int32_t Member, const std::string& Main, const std::string& Sub) {
    TQuery q;
    q.I1 = Member;
    q.I2 = 45001;
    q.I3 = 45010;
    q.S2 = Main;
    q.S3 = Sub;
    EXPECT_EQ(Ask(*admin_, orders_, 2007, q), 1);
    return q.S1;
  }
  std::int32_t apples_ = 0, pears_ = 0;
};

TEST_F(StandInOrderFunctions, PeriodSumByMemberNumber) {
  // Member A has number 1001.
  EXPECT_EQ(Sum(1001, "", ""), "140.50");
  EXPECT_EQ(Sum(1001, "FRUKT", "EPLE"), "100.00");
  EXPECT_EQ(Sum(1001, "frukt", ""), "140.50") << "groups compared without case";
  EXPECT_EQ(Sum(1002, "", ""), "500.00");
}

TEST_F(StandInOrderFunctions, PeriodSumByMemberRecordNumber) {
  // Function 2007 takes both kinds of number in I1, so the record number must lie below the member
  // numbers in use, or the test would not show which one was meant.
  ASSERT_LT(memberA_, 1001);
  EXPECT_EQ(Sum(memberA_, "", ""), "140.50");
  EXPECT_EQ(Sum(memberA_, "", "PERE"), "40.50");
  // 140.50 of member A and 500 of member B.
  EXPECT_EQ(Sum(0, "", ""), "640.50") << "0: every member";
}

TEST_F(StandInOrderFunctions, LockStateAndCrateProgress) {
  TBestillingRecord o = NewOrder(memberA_);
  o.Antall = 12.5;
  o.AntallPakket = 3;
  const std::int32_t plain = StoreOrder(o);
  TBestillingRecord invoiced = o;
  invoiced.FakturaFp = 2;
  invoiced.FakturertDag = 45000;
  const std::int32_t inv = StoreOrder(invoiced);
  // A delivered order on a waybill marked sent: the waybill has gone; on a
  // waybill not yet sent it has not.
  TFraktBrevRecord waybill;
  std::memset(&waybill, 0, sizeof waybill);
  waybill.Header.Flags = 1;
  const std::int32_t open = StoreRecord("FraktBrev", Bytes(waybill));
  waybill.Sendt = 1;
  const std::int32_t wb = StoreRecord("FraktBrev", Bytes(waybill));
  TBestillingRecord sent = o;
  sent.FraktBrevFp = wb;
  sent.LevertDato = 45001;
  const std::int32_t gone = StoreOrder(sent);
  // Only the waybill differs from the order before, so "--R" against "--" rests on Sendt alone.
  sent.FraktBrevFp = open;
  const std::int32_t loading = StoreOrder(sent);
  struct {
    std::int32_t Fp;
    const char* Flags;
  } cases[] = {{plain, "--"}, {inv, "--A"}, {gone, "--R"}, {loading, "--"}};
  for (const auto& k : cases) {
    TQuery q;
    q.I1 = k.Fp;
    EXPECT_EQ(Ask(*admin_, orders_, 2009, q), 1);
    EXPECT_EQ(q.S1, k.Flags) << k.Fp;
  }
  // Two pallet lines on the order's waybill line, one on another.
  TFraktbrevItemRecord line;
  std::memset(&line, 0, sizeof line);
  line.Header.Flags = 1;
  // A pallet line reaches its order in two steps: FraktBrevItemFp names the waybill line, whose
  // BestillingFp names the order.
  line.BestillingFp = plain;
  const std::int32_t wl = StoreRecord("FraktbrevItem", Bytes(line));
  line.BestillingFp = inv;
  const std::int32_t otherLine = StoreRecord("FraktbrevItem", Bytes(line));
  TPalleItemRecord p;
  std::memset(&p, 0, sizeof p);
  p.Header.Flags = 1;
  for (const std::int32_t w : {wl, wl, otherLine}) {
    p.FraktBrevItemFp = w;
    StoreRecord("PalleItem", Bytes(p));
  }
  TQuery q;
  q.I1 = plain;
  EXPECT_EQ(Ask(*admin_, orders_, 2010, q), 1);
  // I1 held the order's number in the request and is overwritten by the answer. Amounts come in
  // hundredths: 12.5 ordered gives 1250 and 3 packed gives 300, while I3 is a plain count that
  // leaves out the pallet line of the other order.
  EXPECT_EQ(q.I1, 1250);
  EXPECT_EQ(q.I2, 300);
  EXPECT_EQ(q.I3, 2);
  // Another member's order is not answered to a member's login.
  TBestillingRecord b = NewOrder(memberB_);
  const std::int32_t others = StoreOrder(b);
  TQuery m;
  m.I1 = others;
  EXPECT_EQ(Ask(*Login("member"), orders_, 2010, m), 0);
}

}  // namespace
