// The stand-in's order lists over loopback: the order overview (its option
// flags, customer, period by date letter, item groups, sales organisation
// and packing house), the amounts view, the work list of undelivered
// orders and the undelivered orders of one item.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "records/orders/BestillingRecord.h"
#include "records/products/VareRecord.h"
#include "standin/tests/StandInFixture.h"
#include "testsupport/ListCells.h"

namespace {

// The fields of an order a test sets.
struct TOrder {
  // Tests fill this struct by position, so the field order is part of every test: {"A", 7, apples,
  // 10, 100, 25, ...} gives customer, customer number, item, ordered, amount and VAT percent, then
  // four days, two GLNs and the main order.
  std::string Customer;  // customer name, also the order's name in the tests
  std::int32_t CustomerFp = 0;
  std::int32_t ItemFp = 0;
  double Ordered = 0, Amount = 0, Vat = 25;
  // A day left at 0 is unset; the tests count an order with DeliveredDay 0 as undelivered.
  double OrderDay = 0, PlannedDay = 0, DeliveredDay = 0, SendDay = 0;
  std::int64_t SupplierGln = 0, HandledGln = 0;
  std::string MainOrder;
};

class StandInOrderLists : public StandInServerTest {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no list is asked for with a
  // table number of 0.
  void SetUp() override {
    StandInServerTest::SetUp();
    admin = Client();
    orders = admin->TableNo("Bestilling");
    items = admin->TableNo("Vare");
    ASSERT_GT(orders, 0);
    ASSERT_GT(items, 0);
    // Both items share main group FRUKT but differ in sub group and sales organisation, so a
    // filter on EPLE or AUST picks just one of them.
    apples = AddItem("Eple Aroma", "FRUKT", "EPLE", "VEST");
    pears = AddItem("Pære Conference", "FRUKT", "PAERE", "AUST");
  }

  std::int32_t AddItem(const std::string& Name, const std::string& Main, const std::string& Sub,
                       const std::string& Org) {
    // The bytes from NewRecord go into the struct and back, so fields not set below keep their
    // values. Write gets the buffer itself, and the record number is read from its header
    // afterwards.
    std::string rec = NewRecord(sizeof(TVareRecord));
    TVareRecord v;
    std::memcpy(&v, rec.data(), sizeof v);
    v.Navn.set(Name);
    v.HovedGruppe.set(Main);
    v.UnderGruppe.set(Sub);
    v.SalgsOrg.set(Org);
    std::memcpy(rec.data(), &v, sizeof v);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns a number.
    EXPECT_TRUE(admin->Write(items, rec, 1));
    return HeaderOf(rec).RecNo;
  }

  std::int32_t AddOrder(const TOrder& o) {
    // Both copies below move sizeof r bytes, so BestillingRecordSize must not be smaller than the
    // struct.
    std::string rec = NewRecord(BestillingRecordSize);
    TBestillingRecord r;
    std::memcpy(&r, rec.data(), sizeof r);
    r.Antall = o.Ordered;
    r.BestillingsDato = o.OrderDay;
    r.LeveringsDato = o.PlannedDay;
    r.LevertDato = o.DeliveredDay;
    r.MedlemFp = o.CustomerFp;
    r.VareFp = o.ItemFp;
    r.HovedOrdre.set(o.MainOrder);
    // The hex escape stops at r, which is no hex digit; a letter from a to f there would be taken
    // into it.
    r.VareTekst.set(o.ItemFp == pears ? "P\xE6re" : "Eple");  // the record holds Windows-1252
    r.KundeNavn.set(o.Customer);
    r.Belop = o.Amount;
    r.MvaProsent = o.Vat;
    r.LeverandorGln = o.SupplierGln;
    r.SendesDato = o.SendDay;
    r.HandteresAvGln = o.HandledGln;
    std::memcpy(rec.data(), &r, sizeof r);
    EXPECT_TRUE(admin->Write(orders, rec, 1));
    return HeaderOf(rec).RecNo;
  }

  // P1 to P4 change meaning with the list: 1002 gets option flags, customer, first and last day,
  // while 1006 gets 1, item, customer and 0. A customer, item or period of 0 leaves that filter
  // off.
  TListReply List(std::int16_t Type, std::int16_t View, std::int32_t P1, std::int32_t P2,
                  std::int32_t P3, std::int32_t P4, const std::string& Filter) {
    EXPECT_TRUE(admin->Request(3, orders, [&](TFieldStream& s) {
      s.WriteInt16(Type);
      s.WriteInt16(View);
      s.WriteInt32(P1);
      s.WriteInt32(P2);
      s.WriteInt32(P3);
      s.WriteInt32(P4);
      s.WriteText(Filter);
    }));
    TListReply l;
    EXPECT_TRUE(l.Read(admin->Reply()));
    return l;
  }

  // The customer names (first cells) of a list's lines.
  std::set<std::string> Names(const TListReply& l) {
    // A set drops line order and repeats, so each order in a test needs a customer name of its own
    // to be told apart.
    std::set<std::string> out;
    for (const auto& line : l.Lines)
      if (line.Fp > 0) out.insert(testsupport::ListCells(line.Text)[0]);
    return out;
  }

  std::unique_ptr<TStandInTestClient> admin;
  std::int32_t orders = 0, items = 0, apples = 0, pears = 0;
};

constexpr std::int32_t kDay = 46000;
// 524289 is 2^19 + 1 and 262145 is 2^18 + 1, so the two values share bit 0 and differ in the high
// bit.
constexpr std::int32_t kUndelivered = 524289, kDelivered = 262145;

TEST_F(StandInOrderLists, TheOverviewKeepsToItsFilters) {
  AddOrder({"A", 7, apples, 10, 100, 25, kDay, kDay + 5, 0, 0, 111, 0, ""});
  AddOrder({"B", 8, pears, 4, 40, 25, kDay + 1, kDay + 2, 0, 0, 0, 111, ""});
  AddOrder({"C", 7, pears, 2, 20, 25, kDay + 10, kDay + 10, 0, 0, 222, 0, ""});
  AddOrder({"D", 7, apples, 3, 30, 25, kDay, kDay, kDay + 20, 0, 111, 0, ""});

  struct TCase {
    const char* What;
    std::int32_t Flags, Customer, From, To;
    std::string Filter;
    std::set<std::string> Expected;
  };
  // A filter reads date letter, sales organisation, main group, sub group, GLN. The letter picks
  // the day the period is held against: B the order day, P the planned day, F the delivered day,
  // both ends included. With P and 46002 to 46005, B (46002) and A (46005) stay while C (46010)
  // falls out. D shares A's order day and GLN 111 but is delivered, so it shows up only under
  // kDelivered. GLN 111 finds A as supplier and B as handler.
  const std::vector<TCase> cases = {
      {"undelivered, all", kUndelivered, 0, 0, 0, "B||||0", {"A", "B", "C"}},
      {"delivered only", kDelivered, 0, 0, 0, "B||||0", {"D"}},
      {"one customer", kUndelivered, 7, 0, 0, "B||||", {"A", "C"}},
      {"order date period", kUndelivered, 0, kDay, kDay + 1, "B||||0", {"A", "B"}},
      {"planned date period", kUndelivered, 0, kDay + 2, kDay + 5, "P||||0", {"A", "B"}},
      {"delivered date period", kDelivered, 0, kDay + 20, kDay + 20, "F||||0", {"D"}},
      {"delivered date outside", kDelivered, 0, kDay, kDay + 19, "F||||0", {}},
      {"sales organisation", kUndelivered, 0, 0, 0, "B|aust|||0", {"B", "C"}},
      {"main and sub group", kUndelivered, 0, 0, 0, "B||FRUKT|EPLE|0", {"A"}},
      {"other main group", kUndelivered, 0, 0, 0, "B||BAER||0", {}},
      {"supplier or handler GLN", kUndelivered, 0, 0, 0, "B||||111", {"A", "B"}},
      {"GLN of one supplier", kUndelivered, 0, 0, 0, "B||||222", {"C"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Names(List(1002, 8, c.Flags, c.Customer, c.From, c.To, c.Filter)), c.Expected)
        << c.What;
}

TEST_F(StandInOrderLists, TheOverviewsOtherListsKeepToThePeriodDeliveredOrNot) {
  AddOrder({"A", 7, apples, 1, 0, 25, kDay, kDay, 0, 0, 0, 0, ""});
  AddOrder({"B", 8, apples, 1, 0, 25, kDay, kDay, kDay, 0, 0, 0, ""});
  AddOrder({"C", 7, apples, 1, 0, 25, kDay + 9, kDay, 0, 0, 0, 0, ""});
  // (1008 with view number 9 is one customer's lines transferred to
  // accounting, a list of its own; its other view numbers filter as before.)
  for (const std::int16_t type : {1008, 1011, 1012, 1022}) {
    const std::int16_t view = type == 1008 ? 1 : 9;
    // B is delivered and still expected, as these lists take orders in either state; C, ordered on
    // day 46009, is outside the period.
    EXPECT_EQ(Names(List(type, view, 1, 0, kDay, kDay, "B||||0")),
              (std::set<std::string>{"A", "B"}))
        << type;
    EXPECT_EQ(Names(List(type, view, 1, 7, 0, 0, "B||||0")), (std::set<std::string>{"A", "C"}))
        << type;
  }
  // None of them is transferred: 1008/9 lists none.
  EXPECT_EQ(Names(List(1008, 9, 1, 0, kDay, kDay, "B||||0")), (std::set<std::string>{}));
}

TEST_F(StandInOrderLists, TheOverviewColumnsCarryTheItemTextAndTheSums) {
  AddOrder({"A", 7, pears, 10, 100, 25, kDay, kDay, 0, 0, 0, 0, ""});
  // A different VAT rate from A's shows that the VAT is worked out per order: 25 percent of 100 is
  // 25.00, 10 percent of 50 is 5.00.
  AddOrder({"B", 7, apples, 5, 50, 10, kDay, kDay, 0, 0, 0, 0, ""});
  const TListReply l = List(1002, 8, kUndelivered, 0, 0, 0, "B||||0");
  ASSERT_EQ(l.Lines.size(), 2u);
  for (const char* title : {"Bestillt", "Leveres", "Levert", "Sum"})
    EXPECT_NE(l.Header.find(title), std::string::npos) << title;
  EXPECT_EQ(testsupport::ListCells(l.Lines[0].Text)[2], "Pære");  // the item text

  // View 7: the amount before VAT and the VAT in columns 5 and 6.
  const TListReply amounts = List(1002, 7, kUndelivered, 0, 0, 0, "B||||0");
  ASSERT_EQ(amounts.Lines.size(), 2u);
  // Cells are counted from 0, and the checks rely on A's line coming before B's, the order in
  // which they were added.
  const auto a = testsupport::ListCells(amounts.Lines[0].Text), b = testsupport::ListCells(amounts.Lines[1].Text);
  EXPECT_EQ(a[5], "100.00");
  EXPECT_EQ(a[6], "25.00");
  EXPECT_EQ(b[5], "50.00");
  EXPECT_EQ(b[6], "5.00");
}

TEST_F(StandInOrderLists, TheWorkListListsUndeliveredOrdersByItsDateLetter) {
  // Order day, send day and planned (received) day differ per order.
  AddOrder({"A", 7, apples, 12.4, 0, 25, kDay, kDay + 9, 0, kDay + 5, 0, 0, ""});
  // Each day is used by another order in another role: 46005 is A's send day and B's order day,
  // 46009 is A's planned day and B's send day. A letter that read the wrong day would therefore
  // list the wrong name. C has 46005 everywhere but is delivered, so it must never appear.
  AddOrder({"B", 8, pears, 3, 0, 25, kDay + 5, kDay + 1, 0, kDay + 9, 0, 0, ""});
  AddOrder({"C", 8, pears, 3, 0, 25, kDay + 5, kDay + 5, kDay + 5, kDay + 5, 0, 0, ""});

  EXPECT_EQ(Names(List(1002, 1028, 524289, 0, kDay + 5, kDay + 5, "B||||0")),
            (std::set<std::string>{"B"}));
  EXPECT_EQ(Names(List(1002, 1028, 524289, 0, kDay + 5, kDay + 5, "S||||0")),
            (std::set<std::string>{"A"}));
  EXPECT_EQ(Names(List(1002, 1028, 524289, 0, kDay + 9, kDay + 9, "M||||0")),
            (std::set<std::string>{"A"}));
  EXPECT_EQ(Names(List(1002, 1028, 524289, 8, 0, 0, "B|AUST|||0")),
            (std::set<std::string>{"B"}));

  const TListReply l = List(1002, 1028, 524289, 7, 0, 0, "B||||0");
  ASSERT_EQ(l.Lines.size(), 1u);
  for (const char* title : {"Antall", "Endring", "Bestillt", "Leveres", "Mottas"})
    EXPECT_NE(l.Header.find(title), std::string::npos) << title;
  const auto cells = testsupport::ListCells(l.Lines[0].Text);
  // The order was stored with 12.4, so the column shows no decimals.
  EXPECT_EQ(cells[4], "12");  // "Antall", whole
  EXPECT_EQ(cells[5], "0");   // "Endring"
}

TEST_F(StandInOrderLists, TheItemViewKeepsToItemCustomerMainOrderAndPackingHouse) {
  // A and C share main order JUL and GLN 111, A as supplier and C as handler, but differ in item.
  // D matches A in customer, item and main order and is kept out only by its delivered day.
  AddOrder({"A", 7, apples, 1, 0, 25, kDay, kDay, 0, 0, 111, 0, "JUL"});
  AddOrder({"B", 8, apples, 1, 0, 25, kDay, kDay, 0, 0, 0, 0, ""});
  AddOrder({"C", 7, pears, 1, 0, 25, kDay, kDay, 0, 0, 0, 111, "JUL"});
  AddOrder({"D", 7, apples, 1, 0, 25, kDay, kDay, kDay, 0, 0, 0, "JUL"});

  EXPECT_EQ(Names(List(1006, 1010, 1, apples, 0, 0, "")), (std::set<std::string>{"A", "B"}));
  EXPECT_EQ(Names(List(1006, 1010, 1, apples, 8, 0, "|||||0")), (std::set<std::string>{"B"}));
  // This view's filter has the main order in its fifth part and the GLN in its sixth. Lower-case
  // jul must still match the stored JUL.
  EXPECT_EQ(Names(List(1006, 1010, 1, 0, 0, 0, "||||jul|0")), (std::set<std::string>{"A", "C"}));
  EXPECT_EQ(Names(List(1006, 1010, 1, 0, 0, 0, "|||||111")), (std::set<std::string>{"A", "C"}));
  EXPECT_EQ(Names(List(1006, 1010, 1, 0, 0, 0, "|AUST||||0")), (std::set<std::string>{"C"}));
}

}  // namespace
