// Purchase orders on a real StandInServer: only staff logins write orders
// and lines or change them through the order functions; the number series
// under its lock; the receipt status of function 2009; the lines of an
// order with their amounts in the order's currency; the items suggested
// for ordering from a supplier.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "records/codes/FKRecord.h"
#include "records/products/PORecord.h"
#include "records/products/VareRecord.h"
#include "records/shell/UserRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

using TQuery = TStandInTestClient::TQuery;

// The fixture for the purchase order tests. The administrator's session looks up the table numbers
// and stores the test data, "buyer" stands for a staff login, and "packer" for an office login
// that is refused. Store writes a record and gives its number, Stored reads it back, and the
// New... helpers build records in memory without sending them.
class StandInPurchaseOrders : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    if (HasFatalFailure()) return;
    po_ = admin_->TableNo("PO");
    lines_ = admin_->TableNo("POItem");
    items_ = admin_->TableNo("Vare");
    fk_ = admin_->TableNo("FK");
    ASSERT_GT(po_, 0);
    ASSERT_GT(lines_, 0);
    // A sub-packer: an office login that packs goods, not staff.
    const std::int32_t users = admin_->TableNo("USER");
    std::string rec = UserRecordOf("packer", "pw-packer", 9, "User packer");
    TUserRecord u = AsUser(rec);
    // The flag is set in a copy and copied back over the same bytes, so the rest of the login
    // record stays as UserRecordOf built it.
    u.IsSubPacker = 1;
    std::memcpy(rec.data(), &u, sizeof u);
    ASSERT_TRUE(admin_->Write(users, rec, 1));
    AddUser("buyer", "pw-buyer", 9, {7});
  }

  // Returns 0 when the write is refused, otherwise the record number found in the buffer after the
  // write; tests therefore check for a number above 0. The caller's record is not changed, so it
  // does not learn its number. This name hides the base class's Store for a delivery.
  template <class T>
  std::int32_t Store(TStandInTestClient& c, std::int32_t table, const T& r) {
    std::string rec = Bytes(r);
    if (!c.Write(table, rec, 1)) return 0;
    return HeaderOf(rec).RecNo;
  }
  // Reads through the administrator, so what a test checks does not depend on the rights of the
  // login it tries out.
  template <class T>
  T Stored(std::int32_t table, std::int32_t fp) {
    std::string rec;
    EXPECT_TRUE(admin_->Read(table, fp, 0, rec, sizeof(T)));
    return As<T>(rec);
  }

  static TPORecord NewOrder(const std::string& title) {
    TPORecord o;
    std::memset(&o, 0, sizeof o);
    o.Header.Flags = 1;
    o.Title.set(title);
    o.Status = POStatusDraft;
    o.OrderDate = 46000;
    return o;
  }
  // The cleared record leaves VareFp, Received and Booked at 0: a line without an item, with
  // nothing received, until the test sets them.
  static TPOItemRecord NewLine(std::int32_t order, std::int32_t no, std::int32_t ordered, double price,
                               const std::string& currency) {
    TPOItemRecord l;
    std::memset(&l, 0, sizeof l);
    l.Header.Flags = 1;
    l.POFp = order;
    l.LineNo = no;
    l.Ordered = ordered;
    l.Price = price;
    l.Currency.set(currency);
    l.Name.set("Del " + std::to_string(no));
    return l;
  }
  // One helper for two kinds of code: a currency uses the rate and passes 0 as next number, a
  // number series passes 0 as rate and its next number, as in "007" with 7.
  std::int32_t AddCode(const char* category, const std::string& code, double rate,
                       std::int32_t next) {
    TFKRecord r;
    std::memset(&r, 0, sizeof r);
    r.Header.Flags = 1;
    r.Category.set(category);
    r.Code.set(code);
    r.Real205.set(rate);
    r.Int193 = next;
    return Store(*admin_, fk_, r);
  }

  std::int32_t po_ = 0, lines_ = 0, items_ = 0, fk_ = 0;
};

TEST_F(StandInPurchaseOrders, OnlyStaffLoginsWriteOrdersAndLinesOrRunTheOrderFunctions) {
  const std::int32_t order = Store(*admin_, po_, NewOrder("Kontor"));
  ASSERT_GT(order, 0);
  AddCode(FKPurchaseOrderSeries, "007", 0, 7);
  struct {
    const char* Login;
    bool Staff;
  } logins[] = {{"buyer", true}, {"member", false}, {"packer", false}};
  // The staff login must come first. It sets the order to cancelled, and the two refused logins
  // then ask for another status, so a change that slipped through would show in the check after
  // the loop.
  for (const auto& l : logins) {
    SCOPED_TRACE(l.Login);
    auto c = Login(l.Login);
    EXPECT_EQ(Store(*c, po_, NewOrder(std::string("Ny ") + l.Login)) > 0, l.Staff);
    EXPECT_EQ(Store(*c, lines_, NewLine(order, 1, 2, 10, "")) > 0, l.Staff);
    // The staff login cancels the order; the others try to make it ready.
    TQuery status;
    status.I1 = 1;
    status.I2 = l.Staff ? POStatusCancelled : POStatusReady;
    status.I3 = order;
    // A refusal still gives an answered query; it shows in Result, not in the return value of
    // Query.
    EXPECT_TRUE(c->Query(po_, POFn::SetStatus, status));
    EXPECT_EQ(c->Result > 0, l.Staff);
    TQuery number;
    number.S1 = "007";
    EXPECT_TRUE(c->Query(po_, POFn::NextNumber, number));
    EXPECT_EQ(c->Result > 0 && number.I1 > 0, l.Staff);
  }
  // The refused logins left the order as the staff login set it.
  EXPECT_EQ(Stored<TPORecord>(po_, order).Status, POStatusCancelled);
}

// The counter runs 7, 8, 9 as two sessions take 7 and 8. Giving back 7 is refused with I1 = 0,
// giving back 8 sets the counter to 8 again, and the next call hands out 8 once more and leaves 9.
TEST_F(StandInPurchaseOrders, NumbersAreTakenInTurnAndOnlyTheLastIsGivenBack) {
  const std::int32_t series = AddCode(FKPurchaseOrderSeries, "007", 0, 7);
  auto take = [&](TStandInTestClient& c) {
    TQuery q;
    q.S1 = "007";
    EXPECT_TRUE(c.Query(po_, POFn::NextNumber, q));
    return c.Result > 0 ? q.I1 : 0;
  };
  auto other = Login("buyer");
  EXPECT_EQ(take(*admin_), 7);
  EXPECT_EQ(take(*other), 8);
  TQuery back;
  back.S1 = "007";
  back.I1 = 7;  // not the last one given out
  EXPECT_TRUE(admin_->Query(po_, POFn::ReturnNumber, back));
  EXPECT_EQ(back.I1, 0);
  back.I1 = 8;
  EXPECT_TRUE(other->Query(po_, POFn::ReturnNumber, back));
  EXPECT_EQ(back.I1, 1);
  EXPECT_EQ(take(*admin_), 8);
  // While another session holds the series' lock no number is taken.
  std::string rec;
  // Reading with mode 1 takes the record's lock for this session. The counter must still be 9
  // afterwards, which shows that the failed attempt used up no number.
  ASSERT_TRUE(other->Read(fk_, series, 1, rec, sizeof(TFKRecord)));
  EXPECT_EQ(take(*admin_), 0);
  EXPECT_EQ(Stored<TFKRecord>(fk_, series).Int193, 9);
}

TEST_F(StandInPurchaseOrders, ReceiptDoneSetsReceivedOnlyWhenEveryLineIsInFull) {
  TVareRecord item;
  std::memset(&item, 0, sizeof item);
  item.Header.Flags = 1;
  item.Navn.set("Kulelager");
  const std::int32_t itemFp = Store(*admin_, items_, item);
  // Read after the item is stored, so the later checks measure the change in stock and not an
  // assumed starting figure.
  const std::int32_t before = Stored<TVareRecord>(items_, itemFp).PaaLager;
  const std::int32_t order = Store(*admin_, po_, NewOrder("Lager"));
  TPOItemRecord a = NewLine(order, 1, 4, 10, "");
  a.VareFp = itemFp;
  a.Received = 3;
  // Two pieces ordered and none received, which keeps the order at part received. The line has no
  // item, so it has no part in the stock checked here.
  TPOItemRecord b = NewLine(order, 2, 2, 10, "");
  const std::int32_t fa = Store(*admin_, lines_, a);
  const std::int32_t fb = Store(*admin_, lines_, b);
  TQuery q;
  q.S1 = "Admin";
  q.I1 = 1;
  q.I2 = 2;
  q.I3 = order;
  ASSERT_TRUE(admin_->Query(po_, POFn::ReceiptDone, q));
  EXPECT_GT(admin_->Result, 0);
  EXPECT_EQ(Stored<TPORecord>(po_, order).Status, POStatusPartReceived);
  EXPECT_EQ(Stored<TVareRecord>(items_, itemFp).PaaLager, before + 3);
  EXPECT_EQ(Stored<TPOItemRecord>(lines_, fa).Booked, 3);

  for (const auto& [fp, qty] : {std::pair{fa, 4}, std::pair{fb, 2}}) {
    // The stored line is read again because the server has set Booked to 3 on it. The local copy
    // still has Booked 0 and no record number. With 4 received and 3 booked, one more piece goes
    // into stock: 3 + 1 = 4.
    TPOItemRecord l = Stored<TPOItemRecord>(lines_, fp);
    l.Received = qty;
    ASSERT_GT(Store(*admin_, lines_, l), 0);
  }
  ASSERT_TRUE(admin_->Query(po_, POFn::ReceiptDone, q));
  EXPECT_EQ(Stored<TPORecord>(po_, order).Status, POStatusReceived);
  EXPECT_EQ(Stored<TVareRecord>(items_, itemFp).PaaLager, before + 4) << "only the difference is booked";
}

// With EUR at 11.5, the EUR line is 3 x 10 x 11.5 = 345 in NOK, and the NOK line is 2 x 23 = 46,
// or 46 / 11.5 = 4 in EUR.
TEST_F(StandInPurchaseOrders, OrderLinesShowTheirAmountsInTheOrdersCurrency) {
  AddCode(FKCurrency, "EUR", 11.5, 0);
  AddCode(FKCurrency, "NOK", 1, 0);
  const std::int32_t order = Store(*admin_, po_, NewOrder("Valuta"));
  const std::int32_t second = Store(*admin_, lines_, NewLine(order, 2, 2, 23, "NOK"));
  const std::int32_t first = Store(*admin_, lines_, NewLine(order, 1, 3, 10, "EUR"));
  Store(*admin_, lines_, NewLine(order + 1, 1, 3, 10, "EUR"));
  const TListReply nok = List(*admin_, lines_, POItemView::ListType, POItemView::Print, "RV|NOK", 0, 0, order);
  ASSERT_EQ(nok.Lines.size(), 2u);
  EXPECT_EQ(nok.Lines[0].Fp, first) << "in line order";
  EXPECT_EQ(nok.Lines[1].Fp, second);
  EXPECT_NE(nok.Lines[0].Text.find("345.00"), std::string::npos) << nok.Lines[0].Text;
  EXPECT_NE(nok.Lines[1].Text.find("46.00"), std::string::npos) << nok.Lines[1].Text;
  const TListReply eur = List(*admin_, lines_, POItemView::ListType, POItemView::Print, "RV|EUR", 0, 0, order);
  ASSERT_EQ(eur.Lines.size(), 2u);
  EXPECT_NE(eur.Lines[0].Text.find("30.00"), std::string::npos) << eur.Lines[0].Text;
  EXPECT_NE(eur.Lines[1].Text.find("4.00"), std::string::npos) << eur.Lines[1].Text;
}

TEST_F(StandInPurchaseOrders, SuggestionsAreTheSuppliersItemsBelowTheirNormalStock) {
  struct {
    const char* Name;
    std::int32_t Lev1, Lev2, InStore, Normal;
    bool Suggested;
  } cases[] = {
      {"under, first supplier", 5, 0, 1, 4, true},
      {"under, second supplier", 9, 5, 0, 2, true},
      {"at normal stock", 5, 0, 4, 4, false},
      {"above normal stock", 5, 0, 6, 4, false},
      {"another supplier", 9, 0, 0, 4, false},
  };
  // Filled in the order the items are stored, and compared as a whole, so the list for supplier 5
  // must match in both content and order.
  std::vector<std::int32_t> expected;
  for (const auto& k : cases) {
    TVareRecord v;
    std::memset(&v, 0, sizeof v);
    v.Header.Flags = 1;
    v.Navn.set(k.Name);
    v.Lev1Fp = k.Lev1;
    v.Lev2Fp = k.Lev2;
    v.PaaLager = k.InStore;
    v.NormalLager = k.Normal;
    const std::int32_t fp = Store(*admin_, items_, v);
    ASSERT_GT(fp, 0) << k.Name;
    if (k.Suggested) expected.push_back(fp);
  }
  EXPECT_EQ(ListFps(*admin_, items_, VareView::SupplierSuggestionType, 1, "", 0, 0, 5), expected);
}

}  // namespace
