// The worked-out lists of a grower's own screens on a real StandInServer:
// the computed settlement of a period, the deductions of its payments, its
// crate orders with the packaging delivered with its fruit, and the orders
// of its invoice. A grower's own login gets its own lines with the office's
// columns, never another grower's, also when it names the other grower.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "records/deliveries/KasseRecords.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/FakturaRecord.h"
#include "records/settlement/PaymentRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

constexpr std::int16_t kMemberSettlementType = 1015;
// Used both for the settlement list of Medlem and for the deduction lists of Payment.
constexpr std::int16_t kSumView = 1001;
constexpr std::int16_t kInvoicePrintedLines = 1017;

class StandInOwnMemberLists : public StandInDeliveryTest {
 protected:
  // Everything a grower's screens list, for one grower.
  struct TGrower {
    // These are record numbers, kept so that a test can compare them with the Fp of list lines.
    // The member number, such as 1001, is a separate value and is not kept here.
    std::int32_t Member = 0;
    std::int32_t Delivery = 0;
    std::int32_t CrateOrder = 0;
    std::int32_t Invoice = 0;
    std::int32_t InvoicedOrder = 0;
    std::int32_t OtherOrder = 0;
  };

  // The record is taken by value, so the flag set here and the number assigned on writing never
  // reach the caller's struct. AddGrower relies on this when it stores one order struct twice.
  template <class TRec>
  std::int32_t Put(const char* Table, TRec r) {
    r.Header.Flags = 1;
    std::string rec = Bytes(r);
    EXPECT_TRUE(admin_->Write(admin_->TableNo(Table), rec, 1)) << Table;
    return HeaderOf(rec).RecNo;
  }

  template <class TRec>
  static TRec Zero() {
    TRec r;
    // Clearing the whole struct also sets its padding bytes, so no stray memory is written to the
    // table. The cast to void* keeps compilers from warning about memset on a class type.
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    return r;
  }

  // Stores one record for each list under test, all tied to the same member and day where they
  // carry a day. Member is the record number that links them; No is the visible member number,
  // which also goes into the order texts.
  TGrower AddGrower(std::int32_t Member, std::int32_t No, double Deduction) {
    TGrower g;
    g.Member = Member;
    TLeveringRecord d = Delivery(Member);
    d.MedlemNr = No;
    d.LeveringNr = No;
    d.Hovedgruppe.set("EPLE");
    d.DatoInn = day_ + 0.5;
    d.LeveringsDato = day_ + 0.4;
    d.KgVegd = 1000;
    d.Emballasje[0].Kode.set("KASSE");
    // These three crates are why the delivery itself is expected as a line in the crate overview,
    // next to the crate order stored below.
    d.Emballasje[0].Antall = 3;
    g.Delivery = Store(d);

    auto s = Zero<TSorteringRecord>();
    s.MedlemFp = Member;
    s.MedlemsNr = No;
    s.Dato = day_;
    s.Hovedgruppe.set("EPLE");
    s.Utgang[0].Klasse = 1;
    s.Utgang[0].Kg = 900;
    s.KgKlasse1 = 900;
    s.KgSortert = 900;
    Put("Sortering", s);

    auto p = Zero<TPaymentRecord>();
    p.MedlemFp = Member;
    p.MedlemNr = No;
    p.Dato = day_;
    p.HovedGruppe.set("EPLE");
    p.TrekkLinjer[0].TrekkId = 1;
    p.TrekkLinjer[0].Tittel.set("Frakt");
    p.TrekkLinjer[0].TrekkType = 1;
    p.TrekkLinjer[0].GrunnlagKg = 1000;
    // The two growers get different amounts, -100 and -250, so a total that mixes them differs
    // from either one alone.
    p.TrekkLinjer[0].Beloep = Deduction;
    Put("Payment", p);

    auto k = Zero<CrateOrderRecord>();
    k.MemberFp = Member;
    k.MemberNo = No;
    k.Date = day_;
    k.Kind = CrateOrderKind::Order;
    k.Unit.set("KASSE");
    k.Pieces = 5;
    g.CrateOrder = Put("KasseBest", k);

    auto f = Zero<TFakturaRecord>();
    f.KundeFp = Member;
    f.KundeNr = No;
    f.FakturaDato = day_;
    // The invoice has to be stored before the order, which carries its record number in FakturaFp.
    g.Invoice = Put("Faktura", f);
    auto o = Zero<TBestillingRecord>();
    o.MedlemFp = Member;
    o.KundeNr = No;
    o.VareTekst.set("Invoiced " + std::to_string(No));
    o.FakturaFp = g.Invoice;
    g.InvoicedOrder = Put("Bestilling", o);
    // The same struct is stored again as a second record with no invoice, so a list of the
    // invoice's orders has something to leave out.
    o.VareTekst.set("Open " + std::to_string(No));
    o.FakturaFp = 0;
    g.OtherOrder = Put("Bestilling", o);
    return g;
  }

  // The record numbers of a list's lines, sorted; the lines of a
  // movement list count by the record they stand for.
  static std::vector<std::int32_t> Fps(const TListReply& List) {
    // A vector keeps repeats, so a record listed twice fails the comparison; sorting makes line
    // order irrelevant.
    std::vector<std::int32_t> fps;
    for (const auto& l : List.Lines) fps.push_back(l.Fp);
    std::sort(fps.begin(), fps.end());
    return fps;
  }

  std::int32_t day_ = 45500;
};

TEST_F(StandInOwnMemberLists, AGrowerGetsItsOwnLinesWithTheOfficesColumns) {
  const TGrower a = AddGrower(memberA_, 1001, -100);
  const TGrower b = AddGrower(memberB_, 1002, -250);
  auto grower = Login("member");
  auto clerk = Login("clerk");
  // Both logins are dereferenced below, so a failed one has to end the test here.
  ASSERT_TRUE(grower && clerk);
  const std::int32_t members = admin_->TableNo("Medlem");
  const std::int32_t payments = admin_->TableNo("Payment");
  const std::int32_t crates = admin_->TableNo("KasseBest");
  const std::int32_t orders = admin_->TableNo("Bestilling");

  struct TCase {
    const char* What;
    std::int32_t Table;
    std::int16_t Type, View;
    std::string Filter;
    std::int32_t L3;  // as the grower's screen asks; the office asks for grower A
    std::vector<std::int32_t> Own, Office;
  };
  // A delivery and a crate order come from different tables, so either number may be the larger;
  // the expected list is sorted as Fps sorts the reply.
  std::vector<std::int32_t> crateFps = {a.Delivery, a.CrateOrder};
  std::sort(crateFps.begin(), crateFps.end());
  // In the first two cases L3 is 0: the office sees both growers while the grower's login is held
  // to its own. The last two already name grower A or its invoice, so both logins must get the
  // same lines. The pair {memberA_, memberB_} must be in ascending order to match Fps.
  const TCase cases[] = {
      {"computed settlement", members, kMemberSettlementType, kSumView, "|EPLE|", 0,
       {memberA_}, {memberA_, memberB_}},
      {"deductions per producer", payments, PaymentView::TrekkPerProducer, kSumView, "||EPLE|", 0,
       {memberA_}, {memberA_, memberB_}},
      {"crate orders and packaging", crates, KasseBestView::ListType, KasseBestView::Overview, "A||",
       memberA_, crateFps, crateFps},
      {"the orders of the grower's invoice", orders, 0, kInvoicePrintedLines, "", a.Invoice,
       {a.InvoicedOrder}, {a.InvoicedOrder}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const TListReply own = List(*grower, c.Table, c.Type, c.View, c.Filter, 0, 0, c.L3);
    const TListReply office = List(*clerk, c.Table, c.Type, c.View, c.Filter, 0, 0, c.L3);
    EXPECT_EQ(Fps(own), c.Own);
    EXPECT_EQ(Fps(office), c.Office);
    EXPECT_EQ(own.Header, office.Header) << "the office's columns";
    // The grower's lines are the office's lines of the grower.
    for (const auto& line : own.Lines) {
      // Number and text must match on the same office line, so a grower's line with the right
      // record but other figures fails.
      const bool found = std::any_of(office.Lines.begin(), office.Lines.end(), [&](const auto& o) {
        return o.Fp == line.Fp && o.Text == line.Text;
      });
      EXPECT_TRUE(found) << line.Text;
    }
  }

  // The deductions summed over every payment: the grower's own only.
  const TListReply ownTotal =
      List(*grower, payments, PaymentView::TrekkTotal, kSumView, "||EPLE|", 0, 0, 0);
  const TListReply officeOfA =
      List(*clerk, payments, PaymentView::TrekkTotal, kSumView, "||EPLE|", 0, 0, memberA_);
  const TListReply officeAll =
      List(*clerk, payments, PaymentView::TrekkTotal, kSumView, "||EPLE|", 0, 0, 0);
  // One line is required before it is indexed; at() on the office replies throws if they are
  // empty.
  ASSERT_EQ(ownTotal.Lines.size(), 1u);
  EXPECT_EQ(ownTotal.Lines[0].Text, officeOfA.Lines.at(0).Text);
  // Without this check the test would also pass if every reply summed both growers: A alone has
  // -100, both together -350.
  EXPECT_NE(ownTotal.Lines[0].Text, officeAll.Lines.at(0).Text);

  // Naming the other grower gives nothing of his.
  struct TOther {
    const char* What;
    std::int32_t Table;
    std::int16_t Type, View;
    std::string Filter;
    std::int32_t L3;
  };
  // L3 now names grower B or B's invoice, while the login is still grower A's.
  const TOther others[] = {
      {"computed settlement", members, kMemberSettlementType, kSumView, "|EPLE|", memberB_},
      {"deductions per producer", payments, PaymentView::TrekkPerProducer, kSumView, "||EPLE|",
       memberB_},
      {"crate orders", crates, KasseBestView::ListType, KasseBestView::Overview, "A||", memberB_},
      {"crate sums", crates, KasseBestView::SumType, KasseBestView::Sums, "", memberB_},
      {"the other grower's invoice", orders, 0, kInvoicePrintedLines, "", b.Invoice},
  };
  for (const TOther& o : others) {
    SCOPED_TRACE(o.What);
    const TListReply own = List(*grower, o.Table, o.Type, o.View, o.Filter, 0, 0, o.L3);
    // An empty reply passes, and so does one with the grower's own lines; what counts is that
    // nothing of B is in it. The text search for 1002, B's member number, also catches order texts
    // such as "Invoiced 1002".
    for (const auto& line : own.Lines) {
      EXPECT_NE(line.Fp, memberB_) << line.Text;
      EXPECT_EQ(line.Text.find("1002"), std::string::npos) << line.Text;
      EXPECT_NE(line.Fp, b.InvoicedOrder);
      EXPECT_NE(line.Fp, b.CrateOrder);
      EXPECT_NE(line.Fp, b.Delivery);
    }
  }
}

}  // namespace
