// The invoicing run against a real stand-in: orders of customers A, B, A, C
// give three invoices; packaging (10.2 + 5 crates make 16), pallets (100 at
// 40 a pallet make 2.5), the invoice fee and freight lines; orders invoiced
// before are reported; "Fakturer pr fraktbrev" splits by waybill; without an
// invoice number from the server nothing is placed.
//
// The runs take their invoice numbers from the server's invoice table; the
// tests that need them are skipped where the server gives none.

#include <gtest/gtest.h>

#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "orders/BestillingOversikt.h"
#include "orders/MyBestilling.h"
#include "orders/MyEDI.h"
#include "orders/MyFaktura.h"
#include "orders/invoice/FakturaEdit.h"
#include "orders/invoice/FakturaEditScreens.h"
#include "orders/invoice/FakturaOversikt.h"
#include "orders/invoice/Fakturering.h"
#include "products/MyVare.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/Widgets.h"
#include "ui/forms/DesktopOpen.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"
#include "ui/print/PrintDialogs.h"

namespace {

using testsupport::Settle;

// Runs TFakturering over orders written straight to the server's tables and reads the results back
// from there. A test adds items, members and orders, puts the orders' record numbers in a view,
// queues the answers to the message boxes and calls Run. The run then lists its new invoices in
// InvoiceFps, and each placed order points to its invoice through FakturaFp. Records refer to each
// other by record number, so items and members must be written before the orders that use them.
// The views belong to the fixture and go before the session closes.
class Fakturering : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBMedlem, medlem_);
    UseTable(dBVare, vare_);
    UseTable(dBBestilling, bestilling_);
    UseTable(dBFaktura, faktura_);
    UseTable(dBEDI, edi_);
  }

  // Returns the record number that the write puts into the header. Fee and Freight are 0 unless
  // given, and such a member gets no invoice fee line. The 21 days of Betalingsfrist are what the
  // due date is later checked against.
  std::int32_t AddMember(std::int32_t No, const char* Name, double Fee = 0, double Freight = 0) {
    TMedlemRecord m{};
    m.Header.Flags = 1;
    m.MedlemsNr = No;
    m.EtterNavn.set(Name);
    m.FakturaGebyr = Fee;
    m.FraktPrKg = Freight;
    m.Betalingsfrist = 21;
    m.FakturaAdresse.set(std::string(Name) + " vei 1\r\n5003 Bergen");
    EXPECT_TRUE(link_->WriteRecord(medlem_.TableNo, &m, sizeof m, kWriteEndEdit));
    return m.Header.RecNo;
  }

  // Returns the item's record number, which orders, packaging codes and the fee settings use to
  // point to it.
  std::int32_t AddItem(const char* Name, double Price, double Vat, double KgPerUnit = 0) {
    TVareRecord v{};
    v.Header.Flags = 1;
    v.Navn.set(Name);
    v.VareNr.set(std::string("V-") + Name);
    v.Enhet.set("stk");
    v.PrisUt = Price;
    v.MvaProsent = Vat;
    v.KgPrEnhet = KgPerUnit;
    EXPECT_TRUE(link_->WriteRecord(vare_.TableNo, &v, sizeof v, kWriteEndEdit));
    return v.Header.RecNo;
  }

  // Ties a packaging code to the item that is billed for it: Int197 holds that item's record
  // number. The code must be spelled as in the Emballasje or PalleEmballasje of the goods.
  void AddPackagingCode(const char* Code, std::int32_t BillingItem) {
    TFKRecord r{};
    r.Header.Flags = 1;
    r.Category.set("EM");
    r.Code.set(Code);
    r.Name.set(Code);
    r.Int187 = 1;
    r.Int197 = BillingItem;
    // A fatal assertion is possible here because the function returns nothing; the helpers that
    // return a record number have to use EXPECT_TRUE.
    ASSERT_TRUE(link_->WriteRecord(fk_.TableNo, &r, sizeof r, kWriteEndEdit));
  }

  // The tests fill this by position, so the order of the fields matters. Ref and WaybillFp may be
  // left out, which means no order reference and no waybill.
  struct TOrder {
    std::int32_t MemberFp;
    std::int32_t CustomerNo;
    std::int32_t ItemFp;
    double Packed;
    double Price;
    const char* Ref = "";
    std::int32_t WaybillFp = 0;
  };

  std::int32_t AddOrder(const TOrder& t) {
    TBestillingRecord o{};
    o.Header.Flags = 1;
    o.KundeNr = t.CustomerNo;
    o.MedlemFp = t.MemberFp;
    o.KundeNavn.set("Kunde " + std::to_string(t.CustomerNo));
    o.VareFp = t.ItemFp;
    o.VareTekst.set("Eple");
    o.Antall = o.AntallPakket = t.Packed;
    o.Pris = t.Price;
    o.Belop = 0;  // the run computes it
    // Fixed at 25 whatever rate the item has; a test that needs another rate rewrites the order
    // afterwards.
    o.MvaProsent = 25;
    o.OrdreNr.set(t.Ref);
    o.BestillingsDato = TodayDayNumber() - 3;
    o.LeveringsDato = TodayDayNumber() - 2;
    o.LevertDato = TodayDayNumber() - 1;
    o.FraktBrevFp = t.WaybillFp;
    // The waybill's number is made different from its record number, 700 for record 7, so that a
    // mix-up of the two shows.
    o.FraktBrevNr = t.WaybillFp * 100;
    EXPECT_TRUE(link_->WriteRecord(bestilling_.TableNo, &o, sizeof o, kWriteEndEdit));
    return o.Header.RecNo;
  }

  // The configuration is one record, so it is loaded, changed in two fields and saved whole;
  // writing a fresh record would wipe the other settings.
  void StoreFeeItems(std::int32_t Fee, std::int32_t Freight) {
    auto r = std::make_unique<TSystemConfigRecord>();
    std::int32_t i1 = 0, i2 = 0;
    std::string text;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, r.get(),
                                       static_cast<std::int32_t>(sizeof *r)));
    r->FakturaGebyrVareFp = Fee;
    r->FraktPrKgVareFp = Freight;
    // The load may have left values in these two, so they are cleared before they go out with the
    // save.
    i1 = i2 = 0;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, r.get(),
                                       static_cast<std::int32_t>(sizeof *r)));
  }

  // Gives a view with every line selected, each line carrying an order's record number. The
  // fixture owns the view; callers must not delete it.
  TView* OrderView(const std::vector<std::int32_t>& Fps) {
    auto* view = new TView(nullptr);
    view->LinkSetHeader("AF10Ordre");
    for (const std::int32_t fp : Fps) view->AddLine(std::to_string(fp), fp);
    view->SelectAll();
    views_.emplace_back(view);
    return view;
  }

  // Whether the server gives invoice numbers; the runs below need them.
  bool Numbered() {
    // Asking uses up an invoice number, so the answer is kept: -1 is not asked yet, 0 is no and 1
    // is yes. Tests can therefore compare invoice numbers with each other but not with fixed
    // values.
    if (numbered_ < 0) numbered_ = faktura_.NextInvoiceNo() > 0 ? 1 : 0;
    return numbered_ == 1;
  }

  TBestillingRecord Order(std::int32_t Fp) { return Stored<TBestillingRecord>(bestilling_, Fp); }
  TFakturaRecord Invoice(std::int32_t Fp) { return Stored<TFakturaRecord>(faktura_, Fp); }

  // The orders placed on an invoice (every order of the table pointing to it).
  std::vector<TBestillingRecord> LinesOf(std::int32_t InvoiceFp) {
    std::vector<TBestillingRecord> lines;
    // Walks the table from record 1 and stops at the first number that cannot be read, so it
    // relies on record numbers without gaps. Records whose lowest flag bit is not set are left
    // out.
    for (std::int32_t fp = 1;; ++fp) {
      TBestillingRecord o{};
      if (!link_->ReadRecord(bestilling_.TableNo, fp, 0, &o, sizeof o)) break;
      if (o.FakturaFp == InvoiceFp && (o.Header.Flags & 1)) lines.push_back(o);
    }
    return lines;
  }

  // The views must be gone before the session they were made in closes; as members they would
  // otherwise live until the fixture is destroyed.
  void BeforeClose() override { views_.clear(); }

  TdBFK fk_{nullptr};
  TdBMedlem medlem_{nullptr};
  TdBVare vare_{nullptr};
  TdBBestilling bestilling_{nullptr};
  TdBFaktura faktura_{nullptr};
  TdBEDI edi_{nullptr};
  std::vector<std::unique_ptr<TView>> views_;
  int numbered_ = -1;
};

TEST_F(Fakturering, CustomersABACGiveThreeInvoicesWithTheirAutomaticLines) {
  ASSERT_TRUE(Numbered()) << "the server gives no invoice numbers";
  const std::int32_t crate = AddItem("Kasse IFCO", 5, 25);
  const std::int32_t pallet = AddItem("Pall EUR", 100, 25);
  // The item prices differ from the member's figures below, which shows where each line's price
  // comes from: the fee line takes the item's 45 and not the member's 50, the freight line the
  // member's 0.5 and not the item's 999.
  const std::int32_t fee = AddItem("Gebyr", 45, 25);
  const std::int32_t freight = AddItem("Frakt", 999, 25);
  AddPackagingCode("IFCO", crate);
  AddPackagingCode("EUR", pallet);
  StoreFeeItems(fee, freight);
  TVareRecord apple{};
  apple.Header.Flags = 1;
  apple.Navn.set("Eple");
  apple.PrisUt = 10;
  apple.MvaProsent = 25;
  apple.KgPrEnhet = 2;
  apple.Emballasje.set("IFCO");
  apple.FakturerEmballasje = 1;
  apple.PalleEmballasje.set("EUR");
  apple.FakturerPalle = 1;
  // With 40 packages to a pallet, 100 packages make 2.5 pallets.
  apple.AntPrPalle = 40;
  // Written before the orders are made, because only the write gives the header the record number
  // they point to.
  ASSERT_TRUE(link_->WriteRecord(vare_.TableNo, &apple, sizeof apple, kWriteEndEdit));

  const std::int32_t a = AddMember(1, "A", 50, 0.5), b = AddMember(2, "B"), c = AddMember(3, "C");
  const std::int32_t a1 = AddOrder({a, 1, apple.Header.RecNo, 10.2, 10, "PO-1"});
  const std::int32_t b1 = AddOrder({b, 2, apple.Header.RecNo, 3, 10, "PO-2"});
  const std::int32_t a2 = AddOrder({a, 1, apple.Header.RecNo, 5, 10, "PO-3"});
  const std::int32_t c1 = AddOrder({c, 3, apple.Header.RecNo, 100, 10, "PO-4"});

  // A's two orders stand apart in the list, with B's between them, and must still end up on one
  // invoice. The invoices come in the order in which the customers first appear: A, B, C.
  TView* view = OrderView({a1, b1, a2, c1});
  TFakturering run(nullptr, nullptr, view, false);
  ui_.Answers = {mrYes};
  ASSERT_TRUE(run.Run()) << LastMessage();
  ASSERT_EQ(run.InvoiceFps.size(), 3u);
  // Orders that were placed on an invoice leave the list.
  EXPECT_EQ(view->LineCount(), 0);

  // A's invoice: both orders, 16 crates, the fee and the freight.
  const TFakturaRecord fa = Invoice(run.InvoiceFps[0]);
  EXPECT_EQ(fa.KundeNr, 1);
  EXPECT_EQ(fa.KundeFp, a);
  EXPECT_EQ(fa.BetalingsFrist, 21);
  // Here the collected references end with a comma, while the note on the automatic crate line
  // lists the same two without one.
  EXPECT_EQ(fa.EdiRef.get(), "PO-1,PO-3,");
  // The expected value is built from the number the invoice really got, since that number is not
  // known beforehand.
  EXPECT_EQ(fa.Kid.get(), MakeKid(AccCustomerNo(1, 0), fa.FakturaNr));
  EXPECT_EQ(Order(a1).FakturaFp, fa.Header.RecNo);
  EXPECT_EQ(Order(a2).FakturaFp, fa.Header.RecNo);
  EXPECT_EQ(Order(a1).FakturaNr, fa.FakturaNr);
  EXPECT_EQ(Order(a1).FakturertDag, TodayDayNumber());
  EXPECT_EQ(Order(a1).FakturertAv.get(), CurrentUser.Name.get());
  std::map<std::string, TBestillingRecord> owned;
  // FraFakturering tells the lines the run added from the orders that were placed. They are kept
  // by text, so two lines with the same text would show up as one.
  for (const TBestillingRecord& o : LinesOf(fa.Header.RecNo))
    if (o.FraFakturering) owned[o.VareTekst.get()] = o;
  ASSERT_EQ(owned.count("**Kasse IFCO**"), 1u);
  const TBestillingRecord& crates = owned["**Kasse IFCO**"];
  // The 10.2 and 5 packed come to 15.2 crates, billed as 16 whole ones; at 5 each that is 80.
  EXPECT_DOUBLE_EQ(crates.AntallPakket, 16);
  EXPECT_DOUBLE_EQ(crates.Belop, 80);
  EXPECT_EQ(crates.OrdreNr.get(), "IFCO");
  EXPECT_EQ(crates.PakkeAnmerk.get(), "Auto:PO-1,PO-3");
  EXPECT_EQ(crates.VareFp, crate);
  // 15.2 packed at 2 kg: 30.4 kg, freight on 31 kg at 0.5.
  ASSERT_EQ(owned.count("**FREIGHT per kg**"), 1u);
  EXPECT_DOUBLE_EQ(owned["**FREIGHT per kg**"].AntallPakket, 31);
  EXPECT_DOUBLE_EQ(owned["**FREIGHT per kg**"].Pris, 0.5);
  ASSERT_EQ(owned.count("**INVOICE FEE**"), 1u);
  EXPECT_DOUBLE_EQ(owned["**INVOICE FEE**"].Pris, 45);
  // 10.2 / 40 + 5 / 40 pallets.
  ASSERT_EQ(owned.count("**Pall EUR**"), 1u);
  // 0.255 + 0.125 = 0.38: pallets are billed in fractions, unlike the crates. The comparison
  // allows a tiny difference because these decimals have no exact binary form.
  EXPECT_NEAR(owned["**Pall EUR**"].AntallPakket, 0.38, 1e-9);
  // Net: 152 for the apples, 80 crates, 38 pallets, 15.5 freight, 45 fee;
  // VAT 25 % of 330.50 is 82.625, stored rounded to øre.
  EXPECT_NEAR(fa.Netto, 152 + 80 + 38 + 15.5 + 45, 1e-9);
  EXPECT_DOUBLE_EQ(fa.Mva, 82.63);
  // 330.50 + 82.625 is 413.125, which rounds to 413.13; adding the already rounded VAT of 82.63
  // gives the same.
  EXPECT_DOUBLE_EQ(fa.Total, 413.13);

  // B: one order, 3 crates, 0.075 pallets, no fee.
  const TFakturaRecord fb = Invoice(run.InvoiceFps[1]);
  EXPECT_EQ(fb.KundeNr, 2);
  // 3 apples at 10, 3 crates at 5 and 0.075 pallets at 100.
  EXPECT_NEAR(fb.Netto, 30 + 15 + 7.5, 1e-9);
  // C: 100 crates and 2.5 pallets.
  const TFakturaRecord fc = Invoice(run.InvoiceFps[2]);
  EXPECT_EQ(fc.KundeNr, 3);
  bool sawPallets = false;
  for (const TBestillingRecord& o : LinesOf(fc.Header.RecNo))
    if (o.VareFp == pallet) {
      sawPallets = true;
      EXPECT_DOUBLE_EQ(o.AntallPakket, 2.5);
      EXPECT_DOUBLE_EQ(o.Belop, 250);
    }
  EXPECT_TRUE(sawPallets);
  // 100 apples at 10, 100 crates at 5 and 2.5 pallets at 100.
  EXPECT_NEAR(fc.Netto, 1000 + 500 + 250, 1e-9);
  // The numbers follow each other.
  EXPECT_EQ(fb.FakturaNr, fa.FakturaNr + 1);
  EXPECT_EQ(fc.FakturaNr, fb.FakturaNr + 1);
}

TEST_F(Fakturering, OrdersInvoicedBeforeAreReportedAndNeverPlacedAgain) {
  ASSERT_TRUE(Numbered()) << "the server gives no invoice numbers";
  const std::int32_t item = AddItem("Eple", 10, 25);
  const std::int32_t a = AddMember(1, "A");
  const std::int32_t o1 = AddOrder({a, 1, item, 2, 10});
  const std::int32_t o2 = AddOrder({a, 1, item, 3, 10});
  TView* first = OrderView({o1});
  // Each run asks before it starts, so the answer is queued again ahead of every run.
  ui_.Answers = {mrYes};
  TFakturering run1(nullptr, nullptr, first, false);
  ASSERT_TRUE(run1.Run());
  ASSERT_EQ(run1.InvoiceFps.size(), 1u);
  // Remembered before the second run, so that a move of the order to another invoice would be
  // noticed.
  const std::int32_t invoiceOfO1 = Order(o1).FakturaFp;

  // o1 again with o2: one invoice for o2, o1 reported and left where it was.
  TView* second = OrderView({o1, o2});
  ui_.Answers = {mrYes};
  TFakturering run2(nullptr, nullptr, second, false);
  ASSERT_TRUE(run2.Run());
  ASSERT_EQ(run2.InvoiceFps.size(), 1u);
  EXPECT_TRUE(MessageShown("1 orders have been invoiced before")) << LastMessage();
  EXPECT_EQ(Order(o1).FakturaFp, invoiceOfO1);
  EXPECT_EQ(Order(o2).FakturaFp, run2.InvoiceFps[0]);

  // Only orders invoiced before: no invoice at all.
  TView* third = OrderView({o1, o2});
  ui_.Answers = {mrYes};
  TFakturering run3(nullptr, nullptr, third, false);
  run3.Run();
  EXPECT_TRUE(run3.InvoiceFps.empty());
  EXPECT_TRUE(MessageShown("All orders have been invoiced before"));
  // Nothing was placed, so both orders are still in the list.
  EXPECT_EQ(third->LineCount(), 2);
}

// An order without a customer number (as EDI orders of a customer made
// without a number were) is not invoiced: it stays in the list, unselected,
// and the reason is said; the orders with a customer are invoiced.
TEST_F(Fakturering, AnOrderWithoutACustomerIsNotInvoiced) {
  ASSERT_TRUE(Numbered()) << "the server gives no invoice numbers";
  const std::int32_t item = AddItem("Eple", 10, 25);
  const std::int32_t a = AddMember(1, "A");
  // The member record exists and the order points to it; it is the customer number 0 that keeps
  // the order from being invoiced.
  const std::int32_t nameless = AddMember(0, "Kjede Nord");
  const std::int32_t none = AddOrder({nameless, 0, item, 4, 10});
  const std::int32_t with = AddOrder({a, 1, item, 2, 10});
  TView* view = OrderView({none, with});
  ui_.Answers = {mrYes};
  TFakturering run(nullptr, nullptr, view, false);
  ASSERT_TRUE(run.Run());
  ASSERT_EQ(run.InvoiceFps.size(), 1u);
  EXPECT_EQ(Invoice(run.InvoiceFps[0]).KundeNr, 1);
  EXPECT_EQ(Order(with).FakturaFp, run.InvoiceFps[0]);
  EXPECT_EQ(Order(none).FakturaFp, 0);
  EXPECT_TRUE(MessageShown("1 orders have no customer number and are not invoiced"))
      << LastMessage();
  // The invoiced order has left the list, and the one that remains is the order without a customer
  // number.
  ASSERT_EQ(view->LineCount(), 1);
  EXPECT_EQ(view->LineFp(0), none);
  EXPECT_FALSE(view->IsSelected(0));

  // The order alone: no invoice at all.
  TView* alone = OrderView({none});
  ui_.Answers = {mrYes};
  TFakturering again(nullptr, nullptr, alone, false);
  again.Run();
  EXPECT_TRUE(again.InvoiceFps.empty());
  EXPECT_EQ(Order(none).FakturaFp, 0);
}

// The invoice overview opened by the run shows each new invoice as its own
// list does: the due date (21 days of the member) under "Forfall", nothing
// under "Betalt", the invoice's number and customer where they belong.
TEST_F(Fakturering, TheNewInvoicesLineHasTheOverviewsColumns) {
  ASSERT_TRUE(Numbered()) << "the server gives no invoice numbers";
  // Without a registered maker the run would have no overview window of this type to open.
  RegisterFakturaOversiktScreens();
  // The destructor also runs when a fatal assertion leaves the test early, so the static maker
  // does not stay behind for the tests that follow.
  struct TReset {
    ~TReset() { TdBFaktura::OverviewMaker().Reset(); }
  } reset;
  const std::int32_t item = AddItem("Eple", 10, 25);
  const std::int32_t a = AddMember(1, "A");
  const std::int32_t o1 = AddOrder({a, 1, item, 2, 10});
  TView* view = OrderView({o1});
  ui_.Answers = {mrYes};
  TFakturering run(nullptr, nullptr, view, false);
  ASSERT_TRUE(run.Run());
  ASSERT_EQ(run.InvoiceFps.size(), 1u);
  auto* overview = dynamic_cast<TFakturaOversikt*>(run.InvoiceOverview);
  ASSERT_NE(overview, nullptr);
  TView& v = *overview->View;
  std::int32_t line = -1;
  ASSERT_TRUE(v.FindFp(run.InvoiceFps[0], line));
  // Taken before the refresh, as this is the line the run itself put in.
  const std::string shown = v.Lines().GetLineText(line);
  // The overview's list, asked afresh, gives the same line.
  QTest::mouseClick(overview->BtnUpdate, Qt::LeftButton);
  Settle();
  // The line is looked up again, since a refreshed list may have it in another place.
  std::int32_t fresh = -1;
  ASSERT_TRUE(v.FindFp(run.InvoiceFps[0], fresh));
  EXPECT_EQ(shown, v.Lines().GetLineText(fresh));
  std::int32_t due = -1, paid = -1;
  ASSERT_TRUE(v.FindColumn("¦Forfall¦Due¦Forfall¦¦", due, 2, false));
  ASSERT_TRUE(v.FindColumn("¦Betalt¦Paid¦Betalt¦¦", paid, 0, false));
  // The 21 days come from the Betalingsfrist that AddMember gives each member.
  EXPECT_EQ(v.Cell(fresh, due), DateText(true, true, TodayDayNumber() + 21));
  EXPECT_EQ(TrimText(v.Cell(fresh, paid)), "");
  // The overview does not belong to the fixture's views, so the test deletes it while the tables
  // are still open.
  delete overview;
}

TEST_F(Fakturering, PerWaybillTwoWaybillsGiveTwoInvoices) {
  ASSERT_TRUE(Numbered()) << "the server gives no invoice numbers";
  const std::int32_t item = AddItem("Eple", 10, 25);
  const std::int32_t a = AddMember(1, "A");
  const std::int32_t o1 = AddOrder({a, 1, item, 1, 10, "R1", 7});
  const std::int32_t o2 = AddOrder({a, 1, item, 1, 10, "R2", 8});
  // Back to waybill 7 after an order on 8: orders are gathered by waybill and not by their place
  // in the list, so o1 and o3 share an invoice.
  const std::int32_t o3 = AddOrder({a, 1, item, 1, 10, "R3", 7});
  TView* view = OrderView({o1, o2, o3});
  ui_.Answers = {mrYes};
  TFakturering run(nullptr, nullptr, view, true);
  ASSERT_TRUE(run.Run());
  ASSERT_EQ(run.InvoiceFps.size(), 2u);
  const TFakturaRecord f7 = Invoice(run.InvoiceFps[0]);
  const TFakturaRecord f8 = Invoice(run.InvoiceFps[1]);
  EXPECT_EQ(f7.FraktbrevFp, 7);
  // 700 is the number AddOrder derives from record 7, and the invoice's VarRef is built on this
  // number, not on the record number.
  EXPECT_EQ(f7.FraktbrevNr, 700);
  EXPECT_EQ(f7.VarRef.get(), "Invoice 700");
  EXPECT_EQ(f8.FraktbrevFp, 8);
  EXPECT_EQ(Order(o1).FakturaFp, f7.Header.RecNo);
  EXPECT_EQ(Order(o3).FakturaFp, f7.Header.RecNo);
  EXPECT_EQ(Order(o2).FakturaFp, f8.Header.RecNo);

  // Without the switch the same customer's orders make one invoice.
  const std::int32_t o4 = AddOrder({a, 1, item, 1, 10, "R4", 7});
  const std::int32_t o5 = AddOrder({a, 1, item, 1, 10, "R5", 8});
  TView* plain = OrderView({o4, o5});
  ui_.Answers = {mrYes};
  TFakturering one(nullptr, nullptr, plain, false);
  ASSERT_TRUE(one.Run());
  EXPECT_EQ(one.InvoiceFps.size(), 1u);
}

TEST_F(Fakturering, PerWaybillTheInvoiceCarriesTheEdiMessagesOrderNumber) {
  ASSERT_TRUE(Numbered()) << "the server gives no invoice numbers";
  auto msg = std::make_unique<TEDIRecord>();
  // The record is sent to the server as raw bytes, so all of it is cleared first and the fields
  // not set below go out as zeros.
  std::memset(static_cast<void*>(msg.get()), 0, sizeof *msg);
  msg->Header.Flags = 1;
  msg->Format = 2;
  msg->MessageNo.set("M-1");
  msg->ImportedBy.set("importer");
  msg->ResponseFile.set("ordrsp-1.xml");
  msg->OrderDate = 45000.5;
  msg->OrderNo.set("PO-4711");
  msg->SalesOrg.set("COOP");
  // The message must be stored before the order can point to it, because its record number comes
  // from this write.
  ASSERT_TRUE(link_->WriteRecord(edi_.TableNo, msg.get(), sizeof *msg, kWriteEndEdit));
  const std::int32_t item = AddItem("Eple", 10, 25);
  const std::int32_t a = AddMember(1, "A");
  // An order made from the message's line carries its order number.
  const std::int32_t o1 = AddOrder({a, 1, item, 1, 10, "PO-4711", 7});
  // AddOrder has no way to set the EDI link, so the stored order is read, given the link and
  // written back under the same record number.
  TBestillingRecord o = Order(o1);
  o.EdiFp = msg->Header.RecNo;
  ASSERT_TRUE(link_->WriteRecord(bestilling_.TableNo, &o, sizeof o, kWriteEndEdit));
  TView* view = OrderView({o1});
  ui_.Answers = {mrYes};
  TFakturering run(nullptr, nullptr, view, true);
  ASSERT_TRUE(run.Run());
  ASSERT_EQ(run.InvoiceFps.size(), 1u);
  const TFakturaRecord f = Invoice(run.InvoiceFps[0]);
  EXPECT_EQ(f.EdiFp, msg->Header.RecNo);
  // The same 2 as the Format of the message.
  EXPECT_EQ(f.EdiKind, 2);
  // Per waybill the reference is the bare order number, without the comma that ends the collected
  // references of an ordinary run; DeresRef holds it with a prefix and a comma.
  EXPECT_EQ(f.EdiRef.get(), "PO-4711");
  EXPECT_EQ(f.DeresRef.get(), "EDIRef=PO-4711,");
}

TEST_F(Fakturering, NoInvoiceNumberPlacesNothing) {
  const std::int32_t item = AddItem("Eple", 10, 25);
  const std::int32_t a = AddMember(1, "A");
  const std::int32_t o1 = AddOrder({a, 1, item, 2, 10});
  TView* view = OrderView({o1});
  ui_.Answers = {mrYes};
  // The server gives no number: the invoice table asks under a table number
  // the server does not know.
  const std::int32_t invoices = faktura_.TableNo;
  faktura_.TableNo = 999;
  TFakturering run(nullptr, nullptr, view, false);
  // The result is kept and checked later, so that the table number is put right first; the reads
  // below need the real one.
  const bool ran = run.Run();
  faktura_.TableNo = invoices;
  EXPECT_FALSE(ran);
  EXPECT_TRUE(MessageShown("No invoice number from the server, invoicing stopped"));
  EXPECT_TRUE(run.InvoiceFps.empty());
  EXPECT_EQ(Order(o1).FakturaFp, 0);
  EXPECT_EQ(view->LineCount(), 1);
  TFakturaRecord none{};
  // Record 1 must either be unreadable or lack its lowest flag bit, which shows that the stopped
  // run left no invoice behind.
  EXPECT_FALSE(link_->ReadRecord(faktura_.TableNo, 1, 0, &none, sizeof none) &&
               (none.Header.Flags & 1));
}

TEST_F(Fakturering, TheRunStartsOnlyAfterAYes) {
  const std::int32_t item = AddItem("Eple", 10, 25);
  const std::int32_t a = AddMember(1, "A");
  const std::int32_t o1 = AddOrder({a, 1, item, 2, 10});
  TView* view = OrderView({o1});
  ui_.Answers = {mrNo};
  TFakturering run(nullptr, nullptr, view, false);
  EXPECT_FALSE(run.Run());
  // The question names how many orders are about to be invoiced, and after a no both the order and
  // the list are as they were.
  EXPECT_TRUE(MessageShown("Invoice 1 orders")) << LastMessage();
  EXPECT_EQ(Order(o1).FakturaFp, 0);
  EXPECT_EQ(view->LineCount(), 1);
}

// Orders of 1,200.00 and 497.50 at 15 % VAT invoiced from the order
// overview: the VAT of 254.625 and the total of 1,952.125 are stored
// rounded to øre, and the list, the form, the printout and the export to
// accounting show that same number: 254.63 and 1 952.13.
TEST_F(Fakturering, TheInvoicesAmountsAreRoundedOnceAndShownAlike) {
  ASSERT_TRUE(Numbered()) << "the server gives no invoice numbers";
  const std::int32_t apples = AddItem("Eple", 100, 15), pears = AddItem("Pære", 99.5, 15);
  const std::int32_t a = AddMember(1, "A");
  // 12 at 100 is 1,200.00 and 5 at 99.50 is 497.50, together 1,697.50.
  TOrder first{a, 1, apples, 12, 100, "PO-1"}, second{a, 1, pears, 5, 99.5, "PO-2"};
  const std::int32_t o1 = AddOrder(first), o2 = AddOrder(second);
  for (const std::int32_t fp : {o1, o2}) {
    TBestillingRecord o = Order(fp);
    // Replaces the 25 that AddOrder sets. The VAT becomes 1,697.50 at 15 %, or 254.625, exactly
    // halfway between two øre.
    o.MvaProsent = 15;
    ASSERT_TRUE(link_->WriteRecord(bestilling_.TableNo, &o, sizeof o, kWriteEndEdit));
  }
  // Takes the place of the archiving step and files nothing, as this fixture opens no document
  // table.
  FakturaArchivePdf().Set([](QWidget*, const TFakturaRecord&) { return false; });
  AccountingType = kAccSolvenar;
  // The invoice overview and the invoice form as the program wires them.
  RegisterFakturaOversiktScreens();
  RegisterFakturaEditScreens();
  InstallPrintDialogs();
  // The export to accounting shows its folder on the desktop: taken here in
  // place of the desktop, which the offscreen test has none of.
  std::vector<QUrl> shown;
  SetDesktopOpener([&](const QUrl& Url) {
    shown.push_back(Url);
    return true;
  });
  // The opener writes to the local list of addresses, so it must not outlive it. Declared after
  // the list, this guard is destroyed before it, also when an assertion ends the test early.
  struct TRestoreOpener {
    ~TRestoreOpener() { SetDesktopOpener({}); }
  } restoreOpener;

  // The order overview: both orders selected, "Fakturer", yes.
  const std::int32_t today = TodayDayNumber();
  // The dates from ten days back to tomorrow take in the orders, which AddOrder dates one to three
  // days back. The invoice button exists only because the option asks for it.
  auto* orders = new TBestillingsOversikt(nullptr, &bestilling_, 1022, 1016, "", today + 1,
                                          today - 10, 0, 262145, {"ShowInvoiceButton"});
  orders->show();
  Settle();
  ASSERT_NE(orders->BtnInvoice, nullptr);
  std::int32_t l1 = -1, l2 = -1;
  ASSERT_TRUE(orders->View->FindFp(o1, l1));
  ASSERT_TRUE(orders->View->FindFp(o2, l2));
  // Clears whatever the window selected itself, so that exactly these two orders are invoiced.
  orders->View->UnselectAll();
  orders->View->AddToSelection(l1);
  orders->View->AddToSelection(l2);
  ui_.Answers = {mrYes};
  QTest::mouseClick(orders->BtnInvoice, Qt::LeftButton);
  Settle();
  auto* overview = dynamic_cast<TFakturaOversikt*>(orders->LastInvoiceOverview);
  ASSERT_NE(overview, nullptr) << LastMessage();
  // The invoice is found through the order, since the run happens inside the window and its list
  // of new invoices is not at hand.
  const std::int32_t inv = Order(o1).FakturaFp;
  ASSERT_GT(inv, 0);

  // Stored.
  const TFakturaRecord f = Invoice(inv);
  EXPECT_DOUBLE_EQ(f.Netto, 1697.5);
  EXPECT_DOUBLE_EQ(f.Mva, 254.63);
  // 1,697.50 + 254.625 is 1,952.125, stored as 1,952.13.
  EXPECT_DOUBLE_EQ(f.Total, 1952.13);
  // The invoice overview's line.
  std::int32_t line = -1;
  ASSERT_TRUE(overview->View->FindFp(inv, line));
  EXPECT_DOUBLE_EQ(overview->View->CellFloat(line, 5), 254.63) << overview->View->Cell(line, 5);
  EXPECT_DOUBLE_EQ(overview->View->CellFloat(line, 6), 1952.13) << overview->View->Cell(line, 6);

  // The form, opened from the line.
  const QPoint at(30, line * overview->View->RowHeight + overview->View->RowHeight / 2);
  // The point is half a row below the top of the invoice's line, which is right as long as the
  // list is not scrolled. The single click comes first, then the double click that opens the form.
  QTest::mouseClick(overview->View->RowArea(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(overview->View->RowArea(), Qt::LeftButton, Qt::NoModifier, at);
  Settle();
  const auto edits = testsupport::OpenWindows<TFakturaEdit>();
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0]->EMVA->GetStr(), FloatGroupedText(2, 254.63));
  EXPECT_EQ(edits[0]->ESum->GetStr(), FloatGroupedText(2, 1952.13));
  delete edits[0];
  Settle();

  // The printout.
  overview->View->UnselectAll();
  overview->View->AddToSelection(line);
  QTest::mouseClick(overview->BtnPrint, Qt::LeftButton);
  Settle();
  const auto previews = testsupport::OpenWindows<TPrint>();
  ASSERT_EQ(previews.size(), 1u);
  const std::string pdf = work_.file("faktura.pdf");
  // The preview's document is saved as a PDF so that its text can be searched for the amounts.
  ASSERT_TRUE(previews[0]->Document->SavePdf(QString::fromStdString(pdf)));
  delete previews[0];
  const std::string printed = pdftest::PdfText(pdf);
  EXPECT_TRUE(pdftest::Has(printed, FloatGroupedText(2, 254.63))) << printed;
  EXPECT_TRUE(pdftest::Has(printed, FloatGroupedText(2, 1952.13))) << printed;
  // 1,952.125 has an exact binary form, so formatting it unrounded with ties going to the even
  // digit would give 1,952.12. That figure must not appear on the printout.
  EXPECT_FALSE(pdftest::Has(printed, FloatGroupedText(2, 1952.12))) << printed;

  // Locked, then transferred to accounting.
  {
    // Answers yes only inside this block; the boxes of the transfer below are answered from the
    // queue instead.
    testsupport::MessageAnswerer yes(mrYes);
    QTest::mouseClick(overview->BtnLock, Qt::LeftButton);
    Settle();
  }
  ASSERT_EQ(Invoice(inv).Laast, 1);
  // Locking may have changed the list, so the line is found and selected again before the
  // transfer.
  ASSERT_TRUE(overview->View->FindFp(inv, line));
  overview->View->UnselectAll();
  overview->View->AddToSelection(line);
  ui_.Answers = {mrYes, mrYes};
  QTest::mouseClick(overview->BtnTransferAccounting, Qt::LeftButton);
  Settle();
  // The invoice records the name of its export file, and an empty name means that no transfer was
  // noted on it.
  const std::string file = Invoice(inv).RegnskapFil.get();
  ASSERT_FALSE(file.empty()) << LastMessage();
  const std::string xml = work_.read("FAKTURA/" + file);
  EXPECT_TRUE(pdftest::Has(xml, "<SUM_VAT>254.63</SUM_VAT>")) << xml;
  EXPECT_TRUE(pdftest::Has(xml, "<SUM_TOTAL>1952.13</SUM_TOTAL>")) << xml;
  EXPECT_TRUE(pdftest::Has(xml, "<SUM_VAT_2Des>254.63</SUM_VAT_2Des>")) << xml;
  // The transfer showed where its file went.
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(shown.back().toLocalFile().contains("FAKTURA")) << shown.back().toString().toStdString();
  // These settings and hooks are shared by the whole program, so they are put back for the tests
  // that follow.
  ResetAccountingSettings();
  FakturaArchivePdf().Set(nullptr);
  TdBFaktura::OverviewMaker().Reset();
  TdBFaktura::EditFormMaker().Reset();
  TdbView::SetPrintUi(nullptr);
  // Both windows work on the fixture's tables and are deleted while those are still open.
  delete overview;
  delete orders;
}

TEST_F(Fakturering, TheInvoicingMenuRowShowsItsButtonAndSwitch) {
  auto* form = new TBestillingsOversikt(nullptr, &bestilling_, 1022, 1016, "", 0, 0, 0, 262145,
                                        {"ShowInvoiceButton", "ShowInvoicePerWaybill"});
  ASSERT_NE(form->BtnInvoice, nullptr);
  EXPECT_EQ(form->BtnInvoice->objectName().toStdString(), "BtnInvoice");
  // The form is never shown, so isVisible would be false for every widget on it; isHidden tells
  // whether the switch itself was hidden.
  EXPECT_FALSE(form->CFakturerPrFraktbrev->isHidden());
  auto* plain = new TBestillingsOversikt(nullptr, &bestilling_, 1002, 8, "", 0, 0, 0, 524289);
  // Without the options the button is not made at all, whereas the switch is there but hidden, so
  // code using the button has to allow for null.
  EXPECT_EQ(plain->BtnInvoice, nullptr);
  EXPECT_TRUE(plain->CFakturerPrFraktbrev->isHidden());
}

}  // namespace
