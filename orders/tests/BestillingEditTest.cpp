// The order forms against a real StandInServer: the form each order opens
// in, the price per kg, the stock booked when the packed quantity changes,
// the locks of invoiced, transferred, EDI and server-locked orders, what a
// member login may change and the old-order lock, and the layout of every
// form in three languages.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <cstddef>

#include "codes/MyFK.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "orders/BestillingEdit.h"
#include "orders/BestillingMedlemEdit.h"
#include "orders/KontantSalg.h"
#include "orders/MyBestilling.h"
#include "orders/OrderEditScreens.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "products/MyVare.h"
#include "products/ProductScreens.h"
#include "products/VareSearch.h"
#include "records/products/VareRecord.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/TableCatalog.h"
#include "records/shell/SystemConfigRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LayoutCheck.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// Tests the order edit forms by storing records, opening the form that belongs to them, working
// its fields and buttons, and reading the stored order and the item's stock back. Item and Order
// write the starting records, Open shows the form, and StoredOrder and StockOf fetch the results
// from the tables instead of trusting the form. An order with a record number is opened by that
// number, a new one from the record passed in. LoginProfile and the member selector are shared by
// the whole program, so a test may change them and BeforeClose puts them back.
class OrderForms : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBVare, items_);
    UseTable(dBBestilling, orders_);
    // The waybills are used through a plain TdbView without a table class of their own, so the
    // view is added to the list directly.
    TableList.Add(&waybills_);
  }
  void AfterBind() override {
    // Kept because AsMemberCustomer overwrites parts of the profile.
    savedProfile_ = LoginProfile;
    RegisterOrderEditScreens();
    RegisterProducts();  // the item search
  }
  void BeforeClose() override {
    LoginProfile = savedProfile_;
    // One test replaces the member search with a function that returns a fixed record. Left in
    // place, it would answer the customer lookups of later tests too.
    TdBMedlem::Selector().Reset();
  }

  // Stores an item sold by KASSE and returns the record number that WriteRecord put into its
  // header. Stock is the starting point the stock tests count from; the weight and price matter
  // only to tests that pass their own.
  std::int32_t Item(const std::string& Name, std::int32_t Stock, double KgPerUnit = 1,
                    double Price = 10) {
    TVareRecord v{};
    items_.InitRecord(&v);
    v.Navn.set(Name);
    v.Enhet.set("KASSE");
    v.PaaLager = Stock;
    v.KgPrEnhet = KgPerUnit;
    v.PrisUt = Price;
    EXPECT_TRUE(items_.WriteRecord(&v));
    return v.Header.RecNo;
  }
  // Chooses the item in the item search that Find opens, as the user does:
  // its line clicked, then "Velg". Whether the search opened and chose it.
  static bool ChooseItem(QPushButton* Find, std::int32_t ItemFp) {
    // Stays false when the search never opens, which is how the caller learns of it.
    bool chosen = false;
    // Set up before Find is clicked, because the search is modal and has to be answered while it
    // is open.
    testsupport::WhenModal<TVareSearch>([&](TVareSearch* s) {
      std::int32_t line = -1;
      // The lines may arrive after the window has opened, so the click waits until the item is in
      // the view.
      EXPECT_TRUE(testsupport::WaitUntil([&] { return s->View->FindFp(ItemFp, line); }));
      testsupport::ClickLine(*s->View, ItemFp);
      s->BtnSelect->click();
      chosen = true;
    });
    Find->click();
    Settle();
    return chosen;
  }
  std::int32_t StockOf(std::int32_t ItemFp) { return Stored<TVareRecord>(items_, ItemFp).PaaLager; }

  // A stored ordinary order of the item.
  TBestillingRecord Order(std::int32_t ItemFp, double Ordered, double Packed,
                          const std::function<void(TBestillingRecord&)>& Adjust = {}) {
    // The order is written straight to the table, without a form, so its packed quantity is not
    // booked out of the item's stock. Customer 101 is the number AsMemberCustomer logs in with.
    TBestillingRecord r{};
    orders_.InitRecord(&r);
    r.VareFp = ItemFp;
    r.VareTekst.set("Aroma");
    r.Enhet.set("KASSE");
    r.Antall = Ordered;
    r.AntallPakket = Packed;
    r.Pris = 100;
    // The weight is the order line's own and need not match the item's: Item gives 1 kg unless
    // told otherwise.
    r.KgPrEnhet = 2.5;
    r.AntSubUnits = 1;
    // Ordered today, so the old-order lock does not apply unless a test moves the date back.
    r.BestillingsDato = TodayDayNumber();
    r.LeveringsDato = TodayDayNumber();
    r.KundeNr = 101;
    r.KundeNavn.set("Hansen Per");
    r.LeveringsMetode.set("BIL");
    // Runs last, just before the write, so a test can override any of the values above. An empty
    // function is allowed and skipped.
    if (Adjust) Adjust(r);
    EXPECT_TRUE(orders_.WriteRecord(&r));
    return r;
  }

  // Opens the order and checks that the form is a TForm; the default accepts whichever edit form
  // the order's kind leads to. With another form the failure is recorded and null returned, so
  // callers assert before using the result. For a stored order only the record number of r is
  // used, so other changes made to r are not seen by the form.
  template <class TForm = TdBEdit>
  TForm* Open(TBestillingRecord& r) {
    // A stored order is read with its lock, as the overviews open it.
    TRecordEditForm* made = r.Header.RecNo > 0
                                ? orders_.OpenEditFormByFp(nullptr, r.Header.RecNo, 0, 0, "")
                                : orders_.OpenEditForm(nullptr, nullptr, 0, 0, &r, "");
    auto* f = dynamic_cast<TForm*>(made);
    EXPECT_NE(f, nullptr);
    if (f) {
      f->ShowForm();
      Settle();
    }
    return f;
  }
  TBestillingRecord StoredOrder(std::int32_t Fp) { return Stored<TBestillingRecord>(orders_, Fp); }

  // Sets the number of days in which a member may change an order. The whole configuration is
  // loaded first and saved again with this one field changed, so the other settings keep their
  // values.
  void SetMemberChangeDays(std::int32_t Days) {
    TSystemConfigRecord c{};
    std::int32_t i1 = 0, i2 = 0;
    std::string text;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, &c,
                                       static_cast<std::int32_t>(sizeof c)));
    c.KundeDays = Days;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, &c,
                                       static_cast<std::int32_t>(sizeof c)));
  }
  // Changes the client's profile only, not the login at the server, so SetMemberChangeDays can
  // still be called afterwards. Forms opened from here on treat the user as member 101.
  static void AsMemberCustomer() {
    LoginProfile.MemberLogin = true;
    LoginProfile.CustomerLogin = true;
    LoginProfile.StaffLogin = false;
    LoginProfile.MemberNo = 101;
  }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBVare items_{nullptr};
  TdBBestilling orders_{nullptr};
  // The record size comes from the table catalog, since a plain view has no record type to take it
  // from.
  TdbView waybills_{nullptr, "FraktBrev", CatalogRecordSize("FraktBrev")};
  TLoginProfile savedProfile_;
};

TEST_F(OrderForms, EachKindOfSaleOpensItsFormWithThePresetsOfItsOverview) {
  TView view;
  TBestillingPresets p;
  p.KundeNr = 0;  // a customer without member record: nothing to look up
  // Yesterday for the order and two days ahead for the delivery: both differ from today and from
  // each other, so a form that takes the wrong day is noticed.
  p.OrderDay = TodayDayNumber() - 1;
  p.DeliveryDay = TodayDayNumber() + 2;
  p.LastName = "Aasen";
  p.FirstName = "Per";
  p.Extra = "HENT";
  p.OrdreNr = "PO-7";
  p.Rabatt = 5;
  // The presets are filed under the view, and InitNewRecord finds them again through the same
  // pointer.
  TdBBestilling::SetPresets(&view, p);
  // Makes a new order the way an overview does: the filter name decides the kind of sale, the
  // presets of the view fill the record, and the form is opened from that record. Returns null
  // when no order form comes up.
  auto open = [&](const char* Filter, TBestillingRecord& r) -> TdBEdit* {
    orders_.InitNewRecord(Filter, &r, &view);
    auto* f = dynamic_cast<TdBEdit*>(orders_.OpenEditForm(nullptr, nullptr, 0, 0, &r, ""));
    Settle();
    return f;
  };
  {
    SCOPED_TRACE("KontantSalg");
    TBestillingRecord r{};
    auto* f = dynamic_cast<TKontantSalg*>(open("KontantSalg", r));
    ASSERT_NE(f, nullptr);  // a new cash sale opens the cash-sale line form
    const auto* rec = static_cast<const TBestillingRecord*>(f->EditRecord());
    EXPECT_EQ(rec->BestillingType, BestillingCash);
    // A cash sale goes to the fixed cash customer, whatever customer number the presets hold.
    EXPECT_EQ(rec->KundeNr, KontantKundeNr);
    EXPECT_EQ(rec->BetalingsType, BetalingKontant);
    // Delivered on the overview's day, here yesterday. The cast drops the time of day.
    EXPECT_EQ(static_cast<std::int32_t>(rec->LevertDato), p.OrderDay);
    EXPECT_EQ(rec->MottattAv.get(), "Aasen");
    EXPECT_TRUE(f->BtnFindVare->isEnabled());
    delete f;
  }
  {
    SCOPED_TRACE("DirekteSalg");
    TBestillingRecord r{};
    auto* f = dynamic_cast<TDirekteSalgTilMedlemEdit*>(open("DirekteSalg", r));
    ASSERT_NE(f, nullptr);
    // A new direct sale is delivered today, whatever day its overview shows.
    EXPECT_EQ(static_cast<std::int32_t>(f->DDato->GetDate()), TodayDayNumber());
    EXPECT_DOUBLE_EQ(f->ERabatt->GetFloat(), 5);
    EXPECT_TRUE(f->LFakturaMsg->isVisible());
    const auto* rec = static_cast<const TBestillingRecord*>(f->EditRecord());
    EXPECT_EQ(rec->BestillingType, BestillingDirect);
    EXPECT_EQ(rec->KundeNavn.get(), "Aasen Per");
    // The same preset, Extra, means the receiver in a direct sale but the delivery method in the
    // phone and web orders below.
    EXPECT_EQ(rec->MottattAv.get(), "HENT");
    delete f;
  }
  {
    SCOPED_TRACE("TelefonSalg");
    TBestillingRecord r{};
    auto* f = dynamic_cast<TTelefonSalgTilMedlemEdit*>(open("TelefonSalg", r));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FKLeveringsmetode->Text(), "HENT");
    EXPECT_EQ(f->EOrdreNr->GetStr(), "PO-7");
    EXPECT_EQ(f->DLeveresDato->GetDayNumber(), p.DeliveryDay);
    EXPECT_DOUBLE_EQ(f->ERabatt->GetFloat(), 5);
    const auto* rec = static_cast<const TBestillingRecord*>(f->EditRecord());
    EXPECT_EQ(rec->BestillingType, BestillingPhone);
    delete f;
  }
  {
    SCOPED_TRACE("BestOverNett");
    TBestillingRecord r{};
    auto* f = dynamic_cast<TMedlemBestillingEdit*>(open("BestOverNett", r));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FKLeveringsmetode->Text(), "HENT");
    EXPECT_EQ(f->DLeveresDato->GetDayNumber(), p.DeliveryDay);
    EXPECT_DOUBLE_EQ(f->ERabatt->GetFloat(), 5);
    // The preset discount is shown, but an order over the net cannot change it.
    EXPECT_TRUE(f->ERabatt->isReadOnly());
    EXPECT_EQ(static_cast<const TBestillingRecord*>(f->EditRecord())->BestillingType,
              BestillingWeb);
    delete f;
  }
}

TEST_F(OrderForms, ChoosingAnotherCustomerAlsoStoresItsName) {
  const std::int32_t item = Item("Aroma", 100);
  TMedlemRecord m{};
  members_.InitRecord(&m);
  m.MedlemsNr = 1001;
  m.ForNavn.set("Per");
  m.EtterNavn.set("Aasen");
  m.Gln = 7080000000017;
  ASSERT_TRUE(members_.WriteRecord(&m));
  const std::int32_t memberFp = m.Header.RecNo;
  // Takes the place of the member search: the customer button gets this record at once and no
  // dialog opens.
  TdBMedlem::Selector().Set([memberFp](TEntityWindow*, const std::string&, std::int16_t,
                                       std::int32_t) { return memberFp; });
  // Stored for customer 101, Hansen Per, so each customer field checked at the end must have been
  // replaced.
  TBestillingRecord r = Order(item, 2, 0);
  auto* f = Open<TBestillingEdit>(r);
  ASSERT_NE(f, nullptr);
  QTest::mouseClick(f->BtnFindKunde, Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->EMedlem->GetStr(), "1001 Aasen Per");
  f->OKBtn->click();
  Settle();
  const TBestillingRecord s = StoredOrder(r.Header.RecNo);
  EXPECT_EQ(s.KundeNr, 1001);
  EXPECT_EQ(s.MedlemFp, memberFp);
  EXPECT_EQ(s.KundeGln, 7080000000017);
  // Last name, a blank, first name.
  EXPECT_EQ(s.KundeNavn.get(), "Aasen Per");
}

TEST_F(OrderForms, ANewDirectSaleBooksItsRoundedQuantityOutOfStockOnce) {
  struct TCase {
    const char* Quantity;
    std::int32_t Stock;
  };
  // Halves go to the even neighbour; a return adds to the stock.
  for (const TCase& c : {TCase{"2.5", 8}, TCase{"3.5", 6}, TCase{"-1", 11}}) {
    SCOPED_TRACE(c.Quantity);
    // Each case has its own item with 10 in stock, so the bookings do not add up: 2.5 books 2 and
    // leaves 8, 3.5 books 4 and leaves 6, and -1 gives 11.
    const std::int32_t item = Item(std::string("Sale ") + c.Quantity, 10);
    TBestillingRecord r{};
    orders_.InitRecord(&r);
    r.BestillingType = BestillingDirect;
    auto* f = Open<TDirekteSalgTilMedlemEdit>(r);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(ChooseItem(f->BtnFindVare, item));
    f->EAntall->SetStr(c.Quantity);
    std::int32_t saved = 0;
    // The order has no number until it is saved, so the number is picked up from the form's record
    // at that moment. It also shows that the save went through, as saved otherwise stays 0.
    f->OnEditSaved = [&saved](QObject*, TdBEdit* e) {
      saved = static_cast<TBestillingRecord*>(e->EditRecord())->Header.RecNo;
    };
    f->OKBtn->click();
    Settle();
    ASSERT_GT(saved, 0);
    EXPECT_EQ(StockOf(item), c.Stock);
    const TBestillingRecord s = StoredOrder(saved);
    // A direct sale counts as packed in full. Only the stock booking is rounded; the two
    // quantities stay equal.
    EXPECT_DOUBLE_EQ(s.AntallPakket, s.Antall);
    EXPECT_EQ(s.BestillingType, BestillingDirect);
    // Opened again and saved, the sale books nothing more.
    TBestillingRecord again = s;
    auto* g = Open(again);
    ASSERT_NE(g, nullptr);
    g->OKBtn->click();
    Settle();
    EXPECT_EQ(StockOf(item), c.Stock);
  }
}

TEST_F(OrderForms, APricePerKgIsStoredPerMainUnitAndShownPerKgAgain) {
  const std::int32_t item = Item("Aroma", 50, 2.5);
  // Starts per main unit with price 0, so both the unit and the price read back later must come
  // from the form.
  TBestillingRecord r = Order(item, 4, 0, [](TBestillingRecord& o) {
    o.PrisEnhet = PrisEnhetHovedEnhet;
    o.Pris = 0;
  });
  auto* f = Open<TBestillingEdit>(r);
  ASSERT_NE(f, nullptr);
  // "KG" chosen with the keyboard, then the price typed.
  f->CFakturerType->setFocus();
  // Two steps down from the first entry lead to index 2, the price per kg.
  QTest::keyClick(f->CFakturerType, Qt::Key_Down);
  QTest::keyClick(f->CFakturerType, Qt::Key_Down);
  ASSERT_EQ(f->CFakturerType->currentIndex(), 2);
  // The price is typed over the item's once "Overstyr pris" is checked.
  EXPECT_FALSE(testsupport::FieldEditable(f, "EPris"));
  f->CPrisOverride->click();
  ASSERT_TRUE(testsupport::FieldEditable(f, "EPris"));
  testsupport::TypeOver(f->EPris, "12,50");
  // 4 units of 2.5 kg at 12.50 per kg.
  EXPECT_DOUBLE_EQ(f->ESum1->GetFloat(), 125.0);
  // Saving turns the price per kg into one per main unit: 12.50 x 2.5 kg = 31.25.
  f->OKBtn->click();
  Settle();
  const TBestillingRecord s = StoredOrder(r.Header.RecNo);
  EXPECT_DOUBLE_EQ(s.Pris, 31.25);
  EXPECT_EQ(s.PrisEnhet, PrisEnhetKg);
  // Open takes a changeable record, but for a stored order it only reads the number, so the cast
  // does not lead to a write.
  auto* again = Open<TBestillingEdit>(const_cast<TBestillingRecord&>(s));
  ASSERT_NE(again, nullptr);
  // Turned back for display: 31.25 / 2.5 kg = 12.50.
  EXPECT_DOUBLE_EQ(again->EPris->GetFloat(), 12.5);
  EXPECT_EQ(again->LEnhet->text().toStdString(), "/KG");
}

TEST_F(OrderForms, RaisingThePackedQuantityBooksTheDifferenceOutOfStockOnSave) {
  // The 10 already packed are not taken from these 100, since the order is stored without a form.
  // The stock below therefore moves only by what the form books.
  const std::int32_t item = Item("Aroma", 100);
  TBestillingRecord r = Order(item, 12, 10);
  struct TStep {
    double Packed;
    std::int32_t Stock;
  };
  // 10 -> 12 books 2 out; 12 -> 10 books them back; a cancelled form books nothing.
  for (const TStep& step : {TStep{12, 98}, TStep{10, 100}}) {
    SCOPED_TRACE(step.Packed);
    // Read again for each step, because the step before has changed the packed quantity.
    TBestillingRecord cur = StoredOrder(r.Header.RecNo);
    auto* f = Open<TBestillingEdit>(cur);
    ASSERT_NE(f, nullptr);
    // The quantity at opening is what the new one is compared with on save. In the first step it
    // is 10, so entering 12 books 2.
    EXPECT_DOUBLE_EQ(f->LoadedPacked(), cur.AntallPakket);
    f->EAntPakka->SetFloat(step.Packed);
    f->OKBtn->click();
    Settle();
    EXPECT_DOUBLE_EQ(StoredOrder(r.Header.RecNo).AntallPakket, step.Packed);
    EXPECT_EQ(StockOf(item), step.Stock);
  }
  TBestillingRecord cur = StoredOrder(r.Header.RecNo);
  auto* f = Open<TBestillingEdit>(cur);
  ASSERT_NE(f, nullptr);
  f->EAntPakka->SetFloat(20);
  delete f;  // ends the edit as cancelled
  Settle();
  // The second step had brought the stock back to 100; the 20 typed into the cancelled form left
  // no trace.
  EXPECT_EQ(StockOf(item), 100);
}

TEST_F(OrderForms, InvoicedTransferredEdiAndServerLockedOrdersOpenLocked) {
  const std::int32_t item = Item("Aroma", 100);
  struct TCase {
    const char* Name;
    std::function<void(TBestillingRecord&)> Adjust;
    bool Locked;
    bool EdiCaption;
  };
  // An invoiced or transferred order is locked as a whole. An EDI order does not count as locked:
  // its ordered quantity and item are closed, while the packed quantity can still be entered.
  const TCase cases[] = {
      {"open", {}, false, false},
      {"invoiced", [](TBestillingRecord& o) { o.FakturertDag = TodayDayNumber(); }, true, false},
      {"transferred", [](TBestillingRecord& o) { o.OverfortDag = TodayDayNumber(); }, true, false},
      {"edi", [](TBestillingRecord& o) { o.EdiFp = 7; }, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBestillingRecord r = Order(item, 5, 5, c.Adjust);
    auto* f = Open<TBestillingEdit>(r);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->OrderLocked(), c.Locked);
    EXPECT_EQ(f->EAntBestillt->isReadOnly(), c.Locked || c.EdiCaption);
    EXPECT_EQ(f->EPris->isReadOnly() || !f->EPris->isEnabled(), true);  // editable only with override
    EXPECT_EQ(f->EAntPakka->isReadOnly(), c.Locked);
    EXPECT_EQ(f->BtnFindVare->isEnabled(), !c.Locked && !c.EdiCaption);
    EXPECT_EQ(f->GroupBestilt->title().startsWith("EDI"), c.EdiCaption);
    // An EDI order is shown as the fifth entry of the order types.
    if (c.EdiCaption) EXPECT_EQ(f->CBestillingType->currentIndex(), 4);
    // Ends the edit before the next case opens its own order.
    delete f;
  }
}

TEST_F(OrderForms, AnOrderOnASentWaybillIsLockedByTheServersAnswer) {
  const std::int32_t item = Item("Aroma", 100);
  // Built as raw bytes of the table's record size, with single fields reached by their offsets, to
  // suit the plain view the waybills are used through.
  std::vector<std::uint8_t> waybill(static_cast<std::size_t>(waybills_.RecordSize), 0);
  waybills_.InitRecord(waybill.data());
  // Marked sent: only then does the server lock its delivered orders.
  waybill[offsetof(TFraktBrevRecord, Sendt)] = 1;
  ASSERT_TRUE(waybills_.WriteRecord(waybill.data()));
  std::int32_t waybillFp = 0;
  // WriteRecord has put the new number into the header inside the buffer; it is copied out because
  // the bytes have no type of their own.
  std::memcpy(&waybillFp, waybill.data() + offsetof(TRecordHeader, RecNo), sizeof waybillFp);
  ASSERT_GT(waybillFp, 0);
  struct TCase {
    const char* Name;
    bool Delivered;
    bool ByInvoicing;
    bool Asked;
    bool Locked;
  };
  // The server says "R" for a delivered order on a sent waybill; an order
  // made by invoicing is not asked.
  for (const TCase& c : {TCase{"on the waybill, delivered", true, false, true, true},
                         TCase{"on the waybill, not delivered", false, false, true, false},
                         TCase{"made by invoicing", true, true, false, false}}) {
    SCOPED_TRACE(c.Name);
    // All three orders are on the sent waybill, so only delivery and invoicing tell them apart.
    TBestillingRecord r = Order(item, 5, 5, [&](TBestillingRecord& o) {
      o.FraktBrevFp = waybillFp;
      o.LevertDato = c.Delivered ? TodayDayNumber() : 0;
      o.FraFakturering = c.ByInvoicing ? 1 : 0;
    });
    auto* f = Open<TBestillingEdit>(r);
    ASSERT_NE(f, nullptr);
    // The third order is delivered as well and would be locked if the server were asked, so both
    // this and the open fields below show that the question was skipped.
    EXPECT_EQ(f->Locks().ServerAsked, c.Asked);
    EXPECT_EQ(f->OrderLocked(), c.Locked);
    EXPECT_EQ(f->EAntBestillt->isReadOnly(), c.Locked);
    EXPECT_EQ(f->EAntPakka->isReadOnly(), c.Locked);
    delete f;
  }
}

TEST_F(OrderForms, AMemberSeesTheMemberFormAndTheOldOrderLockFollowsTheDays) {
  const std::int32_t item = Item("Aroma", 100);
  TBestillingRecord r = Order(item, 3, 0, [](TBestillingRecord& o) {
    o.BestillingType = BestillingPhone;
    // Three days old: a limit of 2 days locks it and a limit of 4 leaves it open.
    o.BestillingsDato = TodayDayNumber() - 3;
  });
  // Staff open a stored phone order in the full form.
  {
    auto* f = Open(r);
    EXPECT_NE(dynamic_cast<TBestillingEdit*>(f), nullptr);
    delete f;
  }
  // Everything above ran as staff; from here on the same stored order must open in the member's
  // form.
  AsMemberCustomer();
  struct TCase {
    std::int32_t Days;
    bool Locked;
  };
  for (const TCase& c : {TCase{2, true}, TCase{4, false}}) {
    SCOPED_TRACE(c.Days);
    // Set before the form is opened, so that the form meets the new limit.
    SetMemberChangeDays(c.Days);
    auto* f = Open<TMedlemBestillingEdit>(r);
    ASSERT_NE(f, nullptr);
    // The member's discount is never his to change.
    EXPECT_TRUE(f->ERabatt->isReadOnly());
    EXPECT_EQ(f->EAntall->isReadOnly(), c.Locked);
    EXPECT_EQ(f->DLeveresDato->isReadOnly(), c.Locked);
    EXPECT_EQ(f->BtnFindVare->isEnabled(), !c.Locked);
    // Note and delivery method stay his to change.
    EXPECT_FALSE(f->MAnmerk->isReadOnly());
    delete f;
  }
  // A delivered order shows no "Finn".
  TBestillingRecord delivered = Order(item, 3, 3, [](TBestillingRecord& o) {
    o.LevertDato = TodayDayNumber();
  });
  // With 10 days the age of the order locks nothing, so a hidden button can only come from the
  // delivery.
  SetMemberChangeDays(10);
  auto* f = Open<TMedlemBestillingEdit>(delivered);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->BtnFindVare->isVisible());
}

TEST_F(OrderForms, AMemberOrderNeedsAQuantityAndADeliveryMethodAndStoresTheBareUnit) {
  const std::int32_t item = Item("Aroma", 100);
  AsMemberCustomer();
  SetMemberChangeDays(10);  // an order of today is still his to change
  TBestillingRecord r = Order(item, 1, 0, [](TBestillingRecord& o) {
    o.BestillingType = BestillingWeb;
  });
  auto* f = Open<TMedlemBestillingEdit>(r);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(ChooseItem(f->BtnFindVare, item));
  EXPECT_EQ(f->LEnhet->text().toStdString(), "/ KASSE");
  // A refused save leaves the form open, so the test goes on with the same form and corrects one
  // field at a time.
  f->EAntall->SetStr("0");
  f->OKBtn->click();
  Settle();
  EXPECT_TRUE(MessageShown("Antall bestillt er 0"));
  // The quantity is now valid and the delivery method empty, so the next message can only be about
  // the method.
  f->EAntall->SetStr("6");
  f->FKLeveringsmetode->SetItem("");
  f->OKBtn->click();
  Settle();
  EXPECT_TRUE(MessageShown("Delivery methode not specified"));
  f->FKLeveringsmetode->SetItem("BIL");
  f->OKBtn->click();
  Settle();
  const TBestillingRecord s = StoredOrder(r.Header.RecNo);
  EXPECT_DOUBLE_EQ(s.Antall, 6);
  // The label shows the unit with a slash in front, "/ KASSE"; the stored field must not take the
  // slash along.
  EXPECT_EQ(s.Enhet.get(), "KASSE");
}

TEST_F(OrderForms, APhoneOrderStoresTheAmountItShowsAndAReturnIsDeliveredAtOnce) {
  // Price 40, which the item search brings into the order.
  const std::int32_t item = Item("Aroma", 100, 1, 40);
  TBestillingRecord r{};
  orders_.InitRecord(&r);
  r.BestillingType = BestillingPhone;
  r.BestillingsDato = TodayDayNumber();
  auto* f = Open<TTelefonSalgTilMedlemEdit>(r);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(ChooseItem(f->BtnFindVare, item));
  testsupport::TypeOver(f->EAntall, "-2");
  testsupport::TypeOver(f->ERabatt, "10");
  // -2 x 40 less 10 % = -72. The sum follows the typing, before anything is saved.
  EXPECT_DOUBLE_EQ(f->ESum->GetFloat(), -72.0);
  f->FKLeveringsmetode->SetItem("BIL");
  std::int32_t saved = 0;
  f->OnEditSaved = [&saved](QObject*, TdBEdit* e) {
    saved = static_cast<TBestillingRecord*>(e->EditRecord())->Header.RecNo;
  };
  f->OKBtn->click();
  Settle();
  ASSERT_GT(saved, 0);
  const TBestillingRecord s = StoredOrder(saved);
  EXPECT_DOUBLE_EQ(s.Belop, -72.0);
  // A negative quantity is a return: it counts as packed and delivered at once, on the order date,
  // although the form was given neither.
  EXPECT_DOUBLE_EQ(s.AntallPakket, -2);
  EXPECT_DOUBLE_EQ(s.LevertDato, s.BestillingsDato);
  EXPECT_EQ(s.Enhet.get(), "KASSE");
}

TEST_F(OrderForms, ANewPhoneOrderDirectSaleOrOtherItemStartsInItsFirstField) {
  struct TCase {
    std::int32_t Kind;
    bool OtherItem;
    const char* First;
  };
  // The item text of a phone order and a direct sale comes from the search.
  for (const TCase& c : {TCase{BestillingPhone, false, "EAntall"},
                         TCase{BestillingDirect, false, "DDato"},
                         TCase{BestillingOrdinary, true, "EVare"}}) {
    SCOPED_TRACE(c.First);
    TBestillingRecord r{};
    orders_.InitRecord(&r);
    r.BestillingType = c.Kind;
    r.AnnenVare = c.OtherItem ? 1 : 0;
    // Three different forms open here; the test needs only what they share, so it asks for their
    // common type.
    auto* f = Open<TSmallOrderEdit>(r);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->focusWidget(), nullptr);
    // The fields are compared by object name, so renaming one of these widgets in its form breaks
    // the test.
    EXPECT_EQ(f->focusWidget()->objectName().toStdString(), c.First);
    delete f;
  }
}

TEST_F(OrderForms, EveryOrderFormFitsTheScreenInThreeLanguages) {
  const std::int32_t item = Item("Aroma", 100);
  for (int lan : {1, 2, 3}) {
    // The language is shared by the whole program and is set before the forms are made, so each
    // form is built with that language's texts.
    CurrentLan = lan;
    SCOPED_TRACE(lan);
    for (std::int32_t kind : {BestillingOrdinary, BestillingWeb, BestillingPhone,
                              BestillingDirect}) {
      TBestillingRecord r{};
      orders_.InitRecord(&r);
      r.BestillingType = kind;
      r.VareFp = item;
      // The ordinary order borrows the number of a stored one and so is opened as an existing
      // order; the other kinds are opened as new.
      if (kind == BestillingOrdinary) r.Header.RecNo = Order(item, 1, 0).Header.RecNo;
      auto* f = dynamic_cast<QWidget*>(orders_.OpenEditForm(nullptr, nullptr, 0, 0, &r, ""));
      ASSERT_NE(f, nullptr);
      f->show();
      Settle();
      if (auto* full = dynamic_cast<TBestillingEdit*>(f)) {
        for (int page = 0; page < full->Pages->count(); ++page) {
          // Each page is brought to the front and settled before the check, so that it is measured
          // as the user sees it and not while hidden.
          full->Pages->setCurrentIndex(page);
          Settle();
          for (const TLayoutFault& fault :
               CheckFormLayout(f, f->objectName().toStdString(), QRect(0, 0, 1366, 768)))
            ADD_FAILURE() << fault.Text();
        }
      } else {
        // The smaller forms have no pages, so one check against the 1366 x 768 screen is enough.
        for (const TLayoutFault& fault :
             CheckFormLayout(f, f->objectName().toStdString(), QRect(0, 0, 1366, 768)))
          ADD_FAILURE() << fault.Text();
      }
      delete f;
    }
    TBestillingRecord other{};
    orders_.InitRecord(&other);
    // An order for another item has a form of its own, which the kinds in the loop above do not
    // reach.
    other.AnnenVare = 1;
    auto* f = dynamic_cast<QWidget*>(orders_.OpenEditForm(nullptr, nullptr, 0, 0, &other, ""));
    ASSERT_NE(dynamic_cast<TBestillingEditAnnen*>(f), nullptr);
    f->show();
    Settle();
    for (const TLayoutFault& fault : CheckFormLayout(f, "BestillingEditAnnen", QRect(0, 0, 1366, 768)))
      ADD_FAILURE() << fault.Text();
    delete f;
  }
  // Leaves the shared language at 2 for the tests that follow.
  CurrentLan = 2;
}

}  // namespace
