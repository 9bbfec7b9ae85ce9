// The waybill functions of table "FraktBrev" on a real StandInServer: new
// numbers from one counter with the member number as code (and who may draw
// them), the finished state from the lines and the pallets, the order
// numbers, the check before dispatch, and the recount after a pallet
// changed that names the orders and waybills it changed.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

using TQuery = TStandInTestClient::TQuery;

// Each test writes its own records as the administrator, asks the waybill functions through Run,
// and checks the answer or reads the records back. The helpers link records by the record number
// that Put returns, never by a printed waybill or order number.
class WaybillFunctions : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    // An assertion that fails in the base only returns from the base, so without this line the
    // lookups would go on with a half-made fixture.
    if (HasFatalFailure()) return;
    waybills_ = admin_->TableNo("FraktBrev");
    lines_ = admin_->TableNo("FraktbrevItem");
    pallets_ = admin_->TableNo("Palle");
    palletLines_ = admin_->TableNo("PalleItem");
    orders_ = admin_->TableNo("Bestilling");
    ASSERT_GT(waybills_, 0);
    ASSERT_GT(lines_, 0);
    ASSERT_GT(pallets_, 0);
    ASSERT_GT(palletLines_, 0);
    ASSERT_GT(orders_, 0);
  }

  // The memset clears padding as well as fields, so the raw bytes sent are the same on each run
  // and a field that a test leaves alone is zero. The type can't be deduced and has to be named by
  // the caller.
  template <class T>
  static T Blank() {
    T r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    r.Header.Flags = 1;
    return r;
  }
  // Write changes the byte copy, and the new record number is read back from that copy. The
  // caller's r keeps its old header, so the return value is the only way to the stored record.
  template <class T>
  std::int32_t Put(std::int32_t Table, const T& r) {
    std::string rec = Bytes(r);
    EXPECT_TRUE(admin_->Write(Table, rec, 1));
    return HeaderOf(rec).RecNo;
  }
  // Reads from the server each time, so a test sees what a function stored and not what the test
  // wrote earlier.
  template <class T>
  T Get(std::int32_t Table, std::int32_t Fp) {
    std::string rec;
    EXPECT_TRUE(admin_->Read(Table, Fp, 0, rec, sizeof(T)));
    return As<T>(rec);
  }

  std::int32_t AddWaybill(std::int32_t Nr) {
    auto w = Blank<TFraktBrevRecord>();
    w.FraktBrevNr = Nr;
    w.BuyerName.set("Fruktkjeden");
    return Put(waybills_, w);
  }
  std::int32_t AddOrder(double Ordered, const std::string& Ref) {
    auto o = Blank<TBestillingRecord>();
    o.Antall = Ordered;
    o.OrdreNr.set(Ref);
    return Put(orders_, o);
  }
  // Waybill and Order are record numbers, and Order 0 means a line without an order. Delivered is
  // stored straight in the line, which lets a test set a delivered count without loading a pallet.
  std::int32_t AddLine(std::int32_t Waybill, std::int32_t Order, std::int32_t Ordered,
                       std::int32_t Delivered = 0, const std::string& Text = "Epler") {
    auto l = Blank<TFraktbrevItemRecord>();
    l.FraktBrevFp = Waybill;
    l.BestillingFp = Order;
    l.Antall = Ordered;
    l.AntallLevert = Delivered;
    l.VareTekst.set(Text);
    return Put(lines_, l);
  }
  std::int32_t AddPallet(std::int32_t Waybill) {
    auto p = Blank<TPalleRecord>();
    p.FraktBrevFp = Waybill;
    return Put(pallets_, p);
  }
  // The waybill line may belong to another waybill than the pallet does; the recount test depends
  // on that.
  std::int32_t AddPalletLine(std::int32_t Pallet, std::int32_t WaybillLine, std::int32_t Boxes) {
    auto pl = Blank<TPalleItemRecord>();
    pl.PalleFp = Pallet;
    pl.FraktBrevItemFp = WaybillLine;
    pl.Antall = Boxes;
    return Put(palletLines_, pl);
  }

  // The fields must be written in this order, as the server reads them one after another. Result
  // is looked at only when the request itself went through, and both must be good.
  bool Delete(std::int32_t Table, std::int32_t Fp) {
    return admin_->Request(14, Table, [&](TFieldStream& s) {
      s.WriteInt32(Fp);
      s.WriteInt32(3);
      s.WriteByte(0);
      s.WriteByte(0);
      s.WriteByte(0);
      s.WriteText("");
    }) && admin_->Result > 0;
  }

  // I1 carries the argument out and an answer back in the same query, so a test must not take the
  // returned I1 for its argument. Without a client given in As, the administrator asks.
  TQuery Run(std::int16_t Function, std::int32_t I1, std::int32_t* Result = nullptr,
             TStandInTestClient* As = nullptr) {
    TQuery q;
    q.I1 = I1;
    const std::int32_t r = Ask(As ? *As : *admin_, waybills_, Function, q);
    if (Result) *Result = r;
    return q;
  }

  std::int32_t waybills_ = 0, lines_ = 0, pallets_ = 0, palletLines_ = 0, orders_ = 0;
};

TEST_F(WaybillFunctions, NewNumbersComeFromOneCounterWithTheMemberNumberAsCode) {
  // AddMember gives the record number that NewNumber takes, while the code that comes back in S1
  // is the member number as text, here 4711.
  const std::int32_t a = AddMember(4711, "Kjøpmann A");
  const std::int32_t b = AddMember(812, "Kjøpmann B");
  std::int32_t result = 0;
  const TQuery first = Run(FraktBrevFn::NewNumber, a, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(first.I1, 1);
  EXPECT_EQ(first.S1, "4711");
  EXPECT_EQ(first.S2, "");
  const TQuery second = Run(FraktBrevFn::NewNumber, b);
  EXPECT_EQ(second.I1, 2) << "one counter for every member";
  EXPECT_EQ(second.S1, "812");
  const TQuery own = Run(FraktBrevFn::NewNumber, 0);
  EXPECT_EQ(own.I1, 3);
  EXPECT_EQ(own.S1, "") << "the own company has no member number";

  // A number typed in by hand above the counter is not handed out again.
  AddWaybill(500);
  // The counter stood at 3, and the stored 500 lifts the next number to 501. No waybill 501 is
  // written before the next draw, so 502 shows that the counter itself moved on.
  EXPECT_EQ(Run(FraktBrevFn::NewNumber, a).I1, 501);
  EXPECT_EQ(Run(FraktBrevFn::NewNumber, a).I1, 502);
}

TEST_F(WaybillFunctions, AnUnknownMemberGetsNoNumberButAnErrorText) {
  // The argument 9999 must come back as 0, which shows that the refusal overwrites I1 and leaves
  // no value that could pass for a number.
  const TQuery q = Run(FraktBrevFn::NewNumber, 9999);
  EXPECT_EQ(q.I1, 0);
  EXPECT_EQ(q.S1, "");
  EXPECT_FALSE(q.S2.empty());
  // The failed draw used no number.
  EXPECT_EQ(Run(FraktBrevFn::NewNumber, 0).I1, 1);
}

// Each user draws for member 0, the own company, so a refusal can't come from an unknown member.
// The clerk is not added here and has to come with the base fixture.
TEST_F(WaybillFunctions, OnlyUsersWithTheWaybillRightDrawNumbers) {
  AddUser("shipper", "pw-shipper", 5, {27});
  AddUser("packer", "pw-packer", 5, {26});
  struct Case {
    const char* user;
    bool allowed;
  } cases[] = {{"shipper", true}, {"packer", false}, {"clerk", false}};
  for (const Case& c : cases) {
    auto login = Login(c.user);
    std::int32_t result = 0;
    const TQuery q = Run(FraktBrevFn::NewNumber, 0, &result, login.get());
    EXPECT_EQ(result > 0 && q.I1 > 0, c.allowed) << c.user;
  }
}

// More delivered than ordered also counts as delivered, as with 5 of 4 in the first case. A
// waybill without lines has nothing short, so one pallet is enough to finish it.
TEST_F(WaybillFunctions, FinishedWhenEveryLineIsDeliveredAndAPalletIsOn) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> lines;  // ordered, delivered
    int pallets;
    int finished;
  } cases[] = {
      {"all delivered, one pallet", {{10, 10}, {4, 5}}, 1, 1},
      {"a line short", {{10, 10}, {4, 3}}, 2, 0},
      {"all delivered, no pallet", {{10, 10}}, 0, 0},
      {"no lines, a pallet", {}, 1, 1},
  };
  for (const Case& c : cases) {
    // Every case gets a new record under the same number 100. Lines and pallets hang on the record
    // number, so those of earlier cases are not counted.
    const std::int32_t w = AddWaybill(100);
    for (const auto& [ordered, delivered] : c.lines) AddLine(w, 0, ordered, delivered, "Plomme");
    for (int i = 0; i < c.pallets; ++i) AddPallet(w);
    std::int32_t result = 0;
    const TQuery q = Run(FraktBrevFn::FinishedState, w, &result);
    EXPECT_EQ(result, 1) << c.what;
    EXPECT_EQ(q.I1, c.finished) << c.what;
    EXPECT_EQ(q.I2, c.pallets) << c.what;
    EXPECT_EQ(q.I3, 0) << c.what;
    EXPECT_EQ(q.S1.empty(), c.finished == 1) << c.what << ": " << q.S1;
  }
  // What is missing names the short line.
  const std::int32_t w = AddWaybill(101);
  AddLine(w, 0, 8, 2, "Pære Conference");
  AddPallet(w);
  // The figure after the text is the delivered count: 2 of 8 boxes came, so a shortage would have
  // read 6.
  EXPECT_NE(Run(FraktBrevFn::FinishedState, w).S1.find("Pære Conference: 2"), std::string::npos);
}

TEST_F(WaybillFunctions, AnAcceptedDespatchAdviceReportsThePallets) {
  auto w = Blank<TFraktBrevRecord>();
  // Any date other than zero would not be proved by this test, but with this one I3 equals the
  // pallet count, while the waybills above without a date give 0.
  w.AsnDato = 46000.5;
  const std::int32_t fp = Put(waybills_, w);
  AddPallet(fp);
  AddPallet(fp);
  const TQuery q = Run(FraktBrevFn::FinishedState, fp);
  EXPECT_EQ(q.I2, 2);
  EXPECT_EQ(q.I3, 2);
}

TEST_F(WaybillFunctions, NumberAndOrderNumbersOfAWaybill) {
  const std::int32_t w = AddWaybill(4321);
  const std::int32_t o1 = AddOrder(5, "PO-77");
  const std::int32_t o2 = AddOrder(5, "");
  AddLine(w, o1, 5);
  AddLine(w, o2, 5);
  AddLine(w, o1, 2);  // the same order twice is named once
  EXPECT_EQ(Run(FraktBrevFn::NumberOfFp, w).I2, 4321);
  // Orders come in the order of the lines, and one without a number text is named by its record
  // number instead.
  EXPECT_EQ(Run(FraktBrevFn::OrderNumbers, w).S1, "PO-77, " + std::to_string(o2));
  // Starts at 1 so that the 0 expected below must have come from the call.
  std::int32_t result = 1;
  Run(FraktBrevFn::NumberOfFp, w + 50, &result);
  EXPECT_EQ(result, 0) << "a missing waybill is refused";
}

TEST_F(WaybillFunctions, TheDispatchCheckListsWhatIsWrong) {
  const std::int32_t bare = AddWaybill(0);
  const TQuery q = Run(FraktBrevFn::CheckForDispatch, bare);
  EXPECT_EQ(q.I1, 1);
  // The separators stand between the faults, so three faults hold two line breaks and the count
  // starts at 1. Stepping by 2 moves past the break just found; otherwise the search would find it
  // forever.
  std::size_t faults = 1;
  for (std::size_t at = 0; (at = q.S1.find("\r\n", at)) != std::string::npos; at += 2) ++faults;
  EXPECT_EQ(faults, 3u) << q.S1;  // no number, no lines, no pallets

  const std::int32_t ready = AddWaybill(77);
  AddLine(ready, 0, 3, 3);
  AddPallet(ready);
  const TQuery ok = Run(FraktBrevFn::CheckForDispatch, ready);
  EXPECT_EQ(ok.I1, 0);
  EXPECT_EQ(ok.S1, "");
}

TEST_F(WaybillFunctions, TheRecountAfterAPalletNamesWhatChanged) {
  const std::int32_t w1 = AddWaybill(1);
  const std::int32_t w2 = AddWaybill(2);
  const std::int32_t order = AddOrder(60, "A-1");
  const std::int32_t quiet = AddOrder(5, "B-1");
  const std::int32_t line1 = AddLine(w1, order, 40);
  const std::int32_t line2 = AddLine(w2, order, 20);
  const std::int32_t other = AddLine(w2, quiet, 5);
  const std::int32_t pallet = AddPallet(w1);
  AddPalletLine(pallet, line1, 30);
  AddPalletLine(pallet, line1, 12);
  // This pallet is booked on the first waybill but carries boxes for a line of the second, so its
  // recount has to reach both waybills.
  const std::int32_t moved = AddPalletLine(pallet, line2, 6);
  // Another pallet on the second waybill's lines; a deleted pallet counts
  // nothing.
  const std::int32_t second = AddPallet(w2);
  AddPalletLine(second, line2, 4);
  const std::int32_t deleted = AddPallet(0);
  AddPalletLine(deleted, other, 5);
  ASSERT_TRUE(Delete(pallets_, deleted));

  std::int32_t result = 0;
  TQuery q = Run(FraktBrevFn::UpdateFromPallet, pallet, &result);
  EXPECT_EQ(result, 1);
  // S1 and S2 hold record numbers, parted by a comma without a space. The order is named once
  // although two of its lines changed.
  EXPECT_EQ(q.S1, std::to_string(order));
  EXPECT_EQ(q.S2, std::to_string(w1) + "," + std::to_string(w2));
  EXPECT_EQ(Get<TFraktbrevItemRecord>(lines_, line1).AntallLevert, 42);
  EXPECT_EQ(Get<TFraktbrevItemRecord>(lines_, line2).AntallLevert, 10);
  EXPECT_EQ(Get<TFraktbrevItemRecord>(lines_, other).AntallLevert, 0);
  EXPECT_EQ(Get<TBestillingRecord>(orders_, order).AntallPakket, 52);
  EXPECT_EQ(Get<TBestillingRecord>(orders_, quiet).AntallPakket, 0);

  // Nothing changed since: nothing is named.
  q = Run(FraktBrevFn::UpdateFromPallet, pallet);
  EXPECT_EQ(q.S1, "");
  EXPECT_EQ(q.S2, "");

  // The pallet line is moved off the second waybill's line: that line and
  // its order are counted again although no pallet line names it now.
  auto pl = Get<TPalleItemRecord>(palletLines_, moved);
  // The record was read first so that its header goes back with it and the write changes this
  // pallet line instead of adding one.
  pl.FraktBrevItemFp = 0;
  std::string rec = Bytes(pl);
  ASSERT_TRUE(admin_->Write(palletLines_, rec, 1));
  q = Run(FraktBrevFn::UpdateFromPallet, pallet);
  EXPECT_EQ(q.S1, std::to_string(order));
  EXPECT_EQ(q.S2, std::to_string(w2));
  EXPECT_EQ(Get<TFraktbrevItemRecord>(lines_, line2).AntallLevert, 4);
  EXPECT_EQ(Get<TBestillingRecord>(orders_, order).AntallPakket, 46);

  // The result still holds 1 from the first recount, so the 0 has to come from this call.
  Run(FraktBrevFn::UpdateFromPallet, pallet + 100, &result);
  EXPECT_EQ(result, 0) << "a missing pallet is refused";
}

TEST_F(WaybillFunctions, TheRecountNeedsThePalletOrWaybillRight) {
  const std::int32_t w = AddWaybill(1);
  const std::int32_t line = AddLine(w, 0, 10);
  const std::int32_t pallet = AddPallet(w);
  AddPalletLine(pallet, line, 10);
  AddUser("packer", "pw-packer", 5, {26});
  struct Case {
    const char* user;
    bool allowed;
  } cases[] = {{"clerk", false}, {"packer", true}};
  for (const Case& c : cases) {
    auto login = Login(c.user);
    std::int32_t result = 0;
    Run(FraktBrevFn::UpdateFromPallet, pallet, &result, login.get());
    EXPECT_EQ(result > 0, c.allowed) << c.user;
  }
  // The line was stored with 0 delivered, so 10 shows that the boxes were really counted and not
  // just that a good result came back.
  EXPECT_EQ(Get<TFraktbrevItemRecord>(lines_, line).AntallLevert, 10);
}

}  // namespace
