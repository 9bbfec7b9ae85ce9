// The invoice table on a real StandInServer: numbers handed out once and
// never again (also past a deleted invoice), the sums of an invoice's
// orders (with and without taking the items' VAT %), the overview and sum
// lists, the order lists of an invoice, deleting an invoice (its ordinary
// orders freed, its own lines deleted, a locked invoice kept) and a
// member's login kept to its own invoices.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/FakturaRecord.h"
#include "records/products/VareRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"
#include "testsupport/ListCells.h"

namespace {

using TQuery = TStandInTestClient::TQuery;

// Checks how the server numbers, sums, lists and deletes invoices. The fixture finds its table
// numbers by name, and its helpers store zeroed, then filled records through the administrator's
// login and return their record numbers, which the tests use as links, as filters and as expected
// answers. Items and invoices are stored before the orders that point to them, since an order
// needs their numbers. The expected counts and the first invoice number rely on the tables being
// empty when a test starts.
class InvoiceFunctions : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // lines below would go on with a login that may not be there.
    if (HasFatalFailure()) return;
    invoices_ = admin_->TableNo("Faktura");
    orders_ = admin_->TableNo("Bestilling");
    items_ = admin_->TableNo("Vare");
    ASSERT_GT(invoices_, 0);
    ASSERT_GT(orders_, 0);
    ASSERT_GT(items_, 0);
  }

  // Zeroes the whole record, padding included, so that fields a test doesn't set are stored as
  // zero bytes. The lowest flag bit marks the record active; StoredOrder reads it back.
  template <class T>
  static T Blank() {
    T r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    r.Header.Flags = 1;
    return r;
  }
  // Appends with fp 0; otherwise overwrites record fp, whose number is first copied into the
  // header. The result is read from rec after the write, so an append returns the number the write
  // put there.
  template <class T>
  std::int32_t Put(std::int32_t table, const T& r, std::int32_t fp = 0) {
    std::string rec = Bytes(r);
    if (fp > 0) {
      TRecordHeader h;
      std::memcpy(&h, rec.data(), sizeof h);
      h.RecNo = fp;
      std::memcpy(rec.data(), &h, sizeof h);
    }
    EXPECT_TRUE(admin_->Write(table, rec, fp > 0 ? 0 : 1));
    return HeaderOf(rec).RecNo;
  }
  std::int32_t Item(const char* name, const char* account, double vat) {
    auto v = Blank<TVareRecord>();
    v.Navn.set(name);
    v.Konto.set(account);
    v.MvaProsent = vat;
    return Put(items_, v);
  }
  // Here net and vat are amounts and Total is their sum, 100 and 15 giving 115; in Item and Order
  // vat is a percentage. The customer's record number and customer number are separate values and
  // must be passed as a matching pair.
  std::int32_t Invoice(std::int32_t customerFp, std::int32_t customerNo, std::int32_t number, std::int32_t day,
                       double net, double vat, std::uint8_t locked = 0) {
    auto f = Blank<TFakturaRecord>();
    f.KundeFp = customerFp;
    f.KundeNr = customerNo;
    f.KundeNavn.set(customerNo == 1001 ? "Aasen" : "Berg");
    f.FakturaNr = number;
    f.FakturaDato = day;
    f.Netto = net;
    f.Mva = vat;
    f.Total = net + vat;
    f.Laast = locked;
    return Put(invoices_, f);
  }
  // With invoiceFp 0 the order is on no invoice, and its invoice number and day stay 0. The amount
  // is quantity times price before VAT, 10 at 20.5 giving 205. With owned 1 it is one of the
  // invoicing's own lines, deleted with the invoice instead of freed.
  std::int32_t Order(std::int32_t invoiceFp, std::int32_t itemFp, double qty, double price, double vat,
                     std::uint8_t owned = 0, std::int32_t memberFp = 0) {
    auto o = Blank<TBestillingRecord>();
    o.FakturaFp = invoiceFp;
    o.FakturaNr = invoiceFp > 0 ? 100 + invoiceFp : 0;
    o.FakturertDag = invoiceFp > 0 ? 46000 : 0;
    o.FakturertAv.set("admin");
    o.VareFp = itemFp;
    o.MedlemFp = memberFp;
    o.VareTekst.set("Eple Aroma");
    o.Enhet.set("kasse");
    o.AntallPakket = qty;
    o.Antall = qty;
    o.Pris = price;
    o.Belop = qty * price;
    o.MvaProsent = vat;
    o.FraFakturering = owned;
    return Put(orders_, o);
  }
  // Reads the order back from the server, so a test sees what is stored. A deleted record is still
  // readable, so active tells whether it lives, from the lowest bit of the first byte; an empty
  // answer counts as not active.
  TBestillingRecord StoredOrder(std::int32_t fp, bool* active = nullptr) {
    std::string rec;
    EXPECT_TRUE(admin_->Read(orders_, fp, 0, rec, sizeof(TBestillingRecord)));
    if (active) *active = !rec.empty() && (rec[0] & 1);
    return As<TBestillingRecord>(rec);
  }
  // The fields are written to a stream, so their order and widths matter. True needs both an
  // answered request and a Result above 0; a refusal comes back as false, just like a failed
  // request.
  bool Delete(TStandInTestClient& c, std::int32_t table, std::int32_t fp) {
    return c.Request(14, table, [&](TFieldStream& s) {
      s.WriteInt32(fp);
      s.WriteInt32(3);
      s.WriteByte(0);
      s.WriteByte(0);
      s.WriteByte(0);
      s.WriteText("");
    }) && c.Result > 0;
  }

  std::int32_t invoices_ = 0, orders_ = 0, items_ = 0;
};

}  // namespace

TEST_F(InvoiceFunctions, NumbersAreHandedOutOnceAndNeverReused) {
  TQuery q;
  ASSERT_EQ(Ask(*admin_, invoices_, FakturaFn::NextInvoiceNo, q), 1) << q.S1;
  EXPECT_EQ(q.I1, 1);
  // An invoice stored with a higher number (an import) moves the counter.
  const std::int32_t stored = Invoice(memberA_, 1001, 41, 46000, 10, 2.5);
  // The reply comes back in the same q, so it is emptied before it is used as input again.
  q = {};
  ASSERT_EQ(Ask(*admin_, invoices_, FakturaFn::NextInvoiceNo, q), 1);
  EXPECT_EQ(q.I1, 42);
  // Deleting the highest invoice does not give its number again.
  ASSERT_TRUE(Delete(*admin_, invoices_, stored));
  q = {};
  ASSERT_EQ(Ask(*admin_, invoices_, FakturaFn::NextInvoiceNo, q), 1);
  // 43 and not 42, as 42 was handed out above although no invoice took it. After the delete no
  // active invoice is left, so the number can't come from the active invoices alone.
  EXPECT_EQ(q.I1, 43);
  // A member's login makes no invoices.
  auto member = Login("member");
  q = {};
  EXPECT_EQ(Ask(*member, invoices_, FakturaFn::NextInvoiceNo, q), 0);
  EXPECT_EQ(q.I1, 0);
}

TEST_F(InvoiceFunctions, SumsOfTheInvoicesOrders) {
  const std::int32_t apple = Item("Eple", "3000", 15);
  const std::int32_t fee = Item("Gebyr", "3100", 25);
  // Both invoices are stored with net and VAT 0, so the sums below must come from the orders.
  const std::int32_t inv = Invoice(memberA_, 1001, 7, 46000, 0, 0);
  const std::int32_t other = Invoice(memberB_, 1002, 8, 46000, 0, 0);
  const std::int32_t o1 = Order(inv, apple, 10, 20.5, 25);  // 205, VAT stored 25 % (the item says 15)
  Order(inv, fee, 1, 50, 25);                               // 50
  Order(other, apple, 3, 1000, 15);                         // another invoice's

  TQuery q;
  q.I1 = inv;
  ASSERT_EQ(Ask(*admin_, invoices_, FakturaFn::Sums, q), 1) << q.S1;
  double net = 0, vat = 0;
  ASSERT_TRUE(ParseFloatText(q.S1, net));
  ASSERT_TRUE(ParseFloatText(q.S2, vat));
  EXPECT_DOUBLE_EQ(net, 255);
  // 25 % of 205 is 51.25 and 25 % of 50 is 12.5.
  EXPECT_DOUBLE_EQ(vat, 63.75);
  EXPECT_DOUBLE_EQ(StoredOrder(o1).MvaProsent, 25) << "without the flag the orders stay";

  q = {};
  q.I1 = inv;
  q.I2 = 1;
  ASSERT_EQ(Ask(*admin_, invoices_, FakturaFn::Sums, q), 1) << q.S1;
  ASSERT_TRUE(ParseFloatText(q.S1, net));
  ASSERT_TRUE(ParseFloatText(q.S2, vat));
  EXPECT_DOUBLE_EQ(net, 255);
  // 30.75 + 12.5 = 43.25. Only the apple order changes, since the fee's item has the same 25 % as
  // its order.
  EXPECT_DOUBLE_EQ(vat, 205 * 0.15 + 50 * 0.25);
  EXPECT_DOUBLE_EQ(StoredOrder(o1).MvaProsent, 15) << "the order took its item's VAT %";

  q = {};
  q.I1 = inv;
  // ServerSums answers in thousandths, net in I1 and net plus VAT in I2, here 298250. It depends
  // on the call above having stored 15 % in the apple order; with the earlier 25 % I2 would be
  // 318750.
  ASSERT_EQ(Ask(*admin_, invoices_, FakturaFn::ServerSums, q), 1);
  EXPECT_EQ(q.I1, 255000);
  EXPECT_EQ(q.I2, 255000 + 43250);

  q = {};
  q.I1 = 9999;
  EXPECT_EQ(Ask(*admin_, invoices_, FakturaFn::Sums, q), 0) << "a missing invoice";
}

TEST_F(InvoiceFunctions, OverviewAndSumLists) {
  const std::int32_t apple = Item("Eple", "3000", 15);
  const std::int32_t fee = Item("Gebyr", "3100", 25);
  // The stored amounts agree with the orders added below, a1 with 10 x 10 = 100 net and 15 % of
  // that as VAT. The expected figures thus hold whether a list adds up invoices or orders.
  const std::int32_t a1 = Invoice(memberA_, 1001, 1, 46000, 100, 15);
  const std::int32_t a2 = Invoice(memberA_, 1001, 2, 46010, 40, 10);
  const std::int32_t b1 = Invoice(memberB_, 1002, 3, 46005, 200, 30);
  Order(a1, apple, 10, 10, 15);
  Order(a2, fee, 1, 40, 25);
  Order(b1, apple, 20, 10, 15);
  // Paid: column 8 "#Y".
  {
    std::string rec;
    ASSERT_TRUE(admin_->Read(invoices_, b1, 0, rec, FakturaRecSize));
    auto f = As<TFakturaRecord>(rec);
    f.Betalt = 46020;
    Put(invoices_, f, b1);
  }

  // The last three arguments are the customer's record number, the first day and the last day; 0
  // leaves each of them open.
  auto all = List(*admin_, invoices_, 1002, 1, "", 0, 0, 0);
  ASSERT_EQ(all.Lines.size(), 3u);
  for (const auto& l : all.Lines) {
    const auto cells = testsupport::ListCells(l.Text);
    ASSERT_GT(cells.size(), 8u) << l.Text;
    double total = 0;
    ASSERT_TRUE(ParseFloatText(cells[6], total)) << cells[6];
    if (l.Fp == b1) {
      EXPECT_DOUBLE_EQ(total, 230);
      EXPECT_EQ(cells[8], "#Y");
    } else {
      EXPECT_EQ(cells[8], "");
    }
  }
  // Both ends of a period count: 46001 to 46010 takes in a2 on day 46010 and leaves out a1 on
  // 46000. With last day 0 the period has no upper end.
  struct Case {
    const char* what;
    std::int32_t customer, first, last;
    std::vector<std::int32_t> fps;
  } cases[] = {{"one customer", memberA_, 0, 0, {a1, a2}},
               {"a period", 0, 46001, 46010, {a2, b1}},
               {"customer and period", memberA_, 46001, 0, {a2}},
               {"nothing in the period", 0, 47000, 47001, {}}};
  for (const auto& c : cases) {
    std::vector<std::int32_t> want = c.fps;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(ListFps(*admin_, invoices_, 1002, 1, "", c.customer, c.first, c.last), want) << c.what;
  }

  // Per account: 3000 has 100 + 200 net, 3100 has 40.
  auto perAccount = List(*admin_, invoices_, 1003, 1001, "", 0, 0, 0);
  ASSERT_EQ(perAccount.Lines.size(), 2u);
  auto c0 = testsupport::ListCells(perAccount.Lines[0].Text);
  auto c1 = testsupport::ListCells(perAccount.Lines[1].Text);
  EXPECT_EQ(c0[0], "3000");
  EXPECT_EQ(c1[0], "3100");
  double v = 0;
  ASSERT_TRUE(ParseFloatText(c0[2], v));
  EXPECT_DOUBLE_EQ(v, 300);
  ASSERT_TRUE(ParseFloatText(c0[4], v));
  // 300 net plus 15 % VAT, which is 45.
  EXPECT_DOUBLE_EQ(v, 345);
  ASSERT_TRUE(ParseFloatText(c1[3], v));
  EXPECT_DOUBLE_EQ(v, 10);

  // Per customer: lines carry the customer's record number.
  auto perCustomer = List(*admin_, invoices_, 1004, 1001, "", 0, 0, 0);
  ASSERT_EQ(perCustomer.Lines.size(), 2u);
  EXPECT_EQ(perCustomer.Lines[0].Fp, memberA_);
  auto pc = testsupport::ListCells(perCustomer.Lines[0].Text);
  EXPECT_EQ(pc[0], "1001");
  EXPECT_EQ(pc[1], "Aasen");
  ASSERT_TRUE(ParseFloatText(pc[4], v));
  // Both invoices of the first customer, 115 + 50.
  EXPECT_DOUBLE_EQ(v, 165);

  // Behind a line.
  EXPECT_EQ(ListFps(*admin_, invoices_, 1005, 1, "3100", 0, 0, 0), std::vector<std::int32_t>{a2});
  // List 1005 takes the account in the filter text, and only a2 has an order on 3100. List 1006
  // takes the customer's record number in the same place as the overview.
  EXPECT_EQ(ListFps(*admin_, invoices_, 1006, 1, "", memberB_, 0, 0), std::vector<std::int32_t>{b1});
}

// The overview's lines are made while the invoices are read, and a packing
// house's filter looks up each invoice's orders meanwhile: the lines come
// in record order with the invoice's own cells, whether the invoices are
// found by customer, by period or by reading them all.
TEST_F(InvoiceFunctions, APackingHousesInvoicesAreListedWhileTheInvoicesAreRead) {
  constexpr std::int64_t kHouse = 7080000123456;
  const std::int32_t apple = Item("Eple", "3000", 15);
  std::vector<std::int32_t> ours, ourCustomerA, ourPeriod;
  for (int i = 0; i < 12; ++i) {
    const bool a = i % 2 == 0;
    const std::int32_t day = 46000 + i;
    // Invoice i gets number 50 + i, day 46000 + i and total 12.5 x i, so the number in a line
    // tells what its other cells must hold.
    const std::int32_t fp = Invoice(a ? memberA_ : memberB_, a ? 1001 : 1002, 50 + i, day, 10.0 * i, 2.5 * i);
    // Every third invoice is the house's by its own GLN, every third by an
    // order supplied by it, every third by an order it handles; the orders
    // of the others are another house's.
    if (i % 3 == 0) {
      std::string rec;
      ASSERT_TRUE(admin_->Read(invoices_, fp, 0, rec, FakturaRecSize));
      auto f = As<TFakturaRecord>(rec);
      f.LeverandorGln = kHouse;
      Put(invoices_, f, fp);
      Order(fp, apple, 1, 10, 15);
    } else {
      const std::int32_t o = Order(fp, apple, 1, 10, 15);
      // This second order is left without the house's GLN: one matching order is enough to list
      // the invoice.
      Order(fp, apple, 2, 10, 15);
      auto order = StoredOrder(o);
      // Invoice 11 would be of the third kind but is sent to the last branch, where its order gets
      // a GLN one above the house's. It is the one invoice that must not be listed.
      if (i % 3 == 1)
        order.LeverandorGln = kHouse;
      else if (i % 3 == 2 && i != 11)
        order.HandteresAvGln = kHouse;
      else
        order.LeverandorGln = kHouse + 1;
      Put(orders_, order, o);
    }
    if (i == 11) continue;
    ours.push_back(fp);
    if (a) ourCustomerA.push_back(fp);
    if (day >= 46003 && day <= 46008) ourPeriod.push_back(fp);
  }
  const std::string filter = "|" + std::to_string(kHouse);
  struct Case {
    const char* what;
    std::int32_t customer, first, last;
    std::vector<std::int32_t> fps;
  } cases[] = {{"every invoice", 0, 0, 0, ours},
               {"one customer", memberA_, 0, 0, ourCustomerA},
               {"a period", 0, 46003, 46008, ourPeriod},
               {"nothing in the period", 0, 47000, 47001, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto list = List(*admin_, invoices_, 1002, 1, filter, c.customer, c.first, c.last);
    EXPECT_NE(list.Header.find("KID"), std::string::npos) << "the header comes with or without lines";
    std::vector<std::int32_t> fps;
    for (const auto& l : list.Lines) {
      fps.push_back(l.Fp);
      const auto cells = testsupport::ListCells(l.Text);
      ASSERT_GT(cells.size(), 6u) << l.Text;
      // Goes back from the invoice number to i: "57" gives 7, so the total must be 87.5 and the
      // customer 1002.
      const std::int32_t i = std::stoi(cells[0]) - 50;
      double total = 0;
      ASSERT_TRUE(ParseFloatText(cells[6], total)) << cells[6];
      EXPECT_DOUBLE_EQ(total, 12.5 * i) << "the line of invoice " << cells[0];
      EXPECT_EQ(cells[3], i % 2 == 0 ? "1001" : "1002");
    }
    // Compared without sorting the expected numbers first, since the order of the lines is part of
    // what is tested.
    EXPECT_EQ(fps, c.fps) << "in record order";
  }
}

TEST_F(InvoiceFunctions, OrderListsOfAnInvoice) {
  const std::int32_t apple = Item("Eple", "3000", 15);
  const std::int32_t inv = Invoice(memberA_, 1001, 5, 46000, 0, 0);
  const std::int32_t o1 = Order(inv, apple, 12, 20, 15);
  const std::int32_t o2 = Order(inv, apple, 1, 5.5, 15, 1);
  Order(0, apple, 3, 1, 15);  // not invoiced
  for (const std::int16_t view : {1017, 1018, 1}) {
    EXPECT_EQ(ListFps(*admin_, orders_, 0, view, "", 0, 0, inv), (std::vector<std::int32_t>{o1, o2})) << view;
  }
  auto printed = List(*admin_, orders_, 0, 1017, "", 0, 0, inv);
  ASSERT_EQ(printed.Lines.size(), 2u);
  const auto cells = testsupport::ListCells(printed.Lines[0].Text);
  ASSERT_GE(cells.size(), 6u) << printed.Lines[0].Text;  // then the record header's columns
  EXPECT_EQ(cells[1], "kasse");
  EXPECT_EQ(cells[2], "Eple Aroma");
  double amount = 0;
  ASSERT_TRUE(ParseFloatText(cells[5], amount));
  EXPECT_DOUBLE_EQ(amount, 240);
  // Orders not yet invoiced hold FakturaFp 0, so a plain match on 0 would list the one stored
  // above.
  EXPECT_TRUE(ListFps(*admin_, orders_, 0, 1017, "", 0, 0, 0).empty()) << "no invoice, no lines";
}

TEST_F(InvoiceFunctions, DeletingFreesOrdersAndDeletesOwnLinesButKeepsLockedInvoices) {
  const std::int32_t apple = Item("Eple", "3000", 15);
  const std::int32_t inv = Invoice(memberA_, 1001, 5, 46000, 0, 0);
  const std::int32_t ordinary = Order(inv, apple, 12, 20, 15);
  const std::int32_t owned = Order(inv, 0, 1, 25, 25, 1);
  const std::int32_t locked = Invoice(memberA_, 1001, 6, 46000, 0, 0, 1);
  const std::int32_t lockedOrder = Order(locked, apple, 2, 20, 15);

  ASSERT_TRUE(Delete(*admin_, invoices_, inv));
  bool active = false;
  // The freed order must stay active while all four of its invoice fields are cleared together.
  const auto freed = StoredOrder(ordinary, &active);
  EXPECT_TRUE(active);
  EXPECT_EQ(freed.FakturaFp, 0);
  EXPECT_EQ(freed.FakturaNr, 0);
  EXPECT_EQ(freed.FakturertDag, 0);
  EXPECT_EQ(freed.FakturertAv.get(), "");
  StoredOrder(owned, &active);
  EXPECT_FALSE(active) << "the invoicing's own line goes with the invoice";

  EXPECT_FALSE(Delete(*admin_, invoices_, locked)) << "a locked invoice is final";
  EXPECT_EQ(StoredOrder(lockedOrder, &active).FakturaFp, locked);
  EXPECT_TRUE(active);
}

TEST_F(InvoiceFunctions, AMembersLoginReadsOnlyItsOwnInvoices) {
  const std::int32_t mine = Invoice(memberA_, 1001, 1, 46000, 10, 2);
  const std::int32_t theirs = Invoice(memberB_, 1002, 2, 46000, 20, 4);
  auto member = Login("member");
  std::string rec;
  EXPECT_TRUE(member->Read(invoices_, mine, 0, rec, FakturaRecSize));
  EXPECT_EQ(As<TFakturaRecord>(rec).FakturaNr, 1);
  rec.clear();
  // Either outcome passes: the read is refused, or what it returns is not invoice number 2.
  EXPECT_FALSE(member->Read(invoices_, theirs, 0, rec, FakturaRecSize) &&
               As<TFakturaRecord>(rec).FakturaNr == 2);
  // Every list the overview asks for gives the member's own invoice only.
  EXPECT_EQ(ListFps(*member, invoices_, 1002, 1, "", 0, 0, 0), std::vector<std::int32_t>{mine});
  EXPECT_EQ(ListFps(*member, invoices_, 1006, 1, "", memberB_, 0, 0), std::vector<std::int32_t>{});
  EXPECT_EQ(ListFps(*member, invoices_, 0, 0, "", 0, 0, 0), std::vector<std::int32_t>{mine});
  // Nor may it change or delete its own.
  rec.clear();
  // The administrator's copy is changed in one field, so the write below sends a complete record
  // and is turned down for who sends it.
  ASSERT_TRUE(admin_->Read(invoices_, mine, 0, rec, FakturaRecSize));
  auto f = As<TFakturaRecord>(rec);
  f.Total = 0.01;
  std::string bytes = Bytes(f);
  EXPECT_FALSE(member->Write(invoices_, bytes, 0));
  EXPECT_FALSE(Delete(*member, invoices_, mine));
  TQuery q;
  q.I1 = theirs;
  EXPECT_EQ(Ask(*member, invoices_, FakturaFn::Sums, q), 0) << "no sums of another's invoice";
}
