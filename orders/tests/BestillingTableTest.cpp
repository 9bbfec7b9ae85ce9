// The order table against a real stand-in server: the record's bytes, the
// presets of each order kind, stock bookings of packing, delivering and
// cancelling, the packing house set on selected orders, and the order
// table's server functions.

#include <gtest/gtest.h>

#include <QApplication>

#include <cstring>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "orders/MyBestilling.h"
#include "orders/OrderDialogs.h"
#include "products/MyVare.h"
#include "products/MyVareBook.h"
#include "records/products/VareBookRecord.h"
#include "records/products/VareRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Widgets.h"
#include "testsupport/ViewLines.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::MarkLines;

// Most checks go straight to the order table's own functions, with a plain grid in place of an
// overview window. A test builds an order with NewOrder, changes what it needs, stores it with
// Save, fills a TView with Fill and marks the lines that a function shall act on. Results are then
// read back from the server through Order and StockOf, so they show what was stored and not what
// is left in memory. Dialogs and messages are answered by handlers that are set up before the call
// that opens them.
class BestillingTable : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBMedlem, medlem_);
    UseTable(dBVare, vare_);
    UseTable(dBVareBookIn, bookIn_);
    UseTable(dBBestilling, orders_);
  }

  std::int32_t AddMember(std::int32_t Nr, const std::string& LastName) {
    TMedlemRecord m{};
    medlem_.InitRecord(&m);
    m.MedlemsNr = Nr;
    m.EtterNavn.set(LastName);
    EXPECT_TRUE(medlem_.WriteRecord(&m));
    return m.Header.RecNo;
  }

  // The stock goes into PaaLager, which the booking tests follow. The main group and the subgroup
  // are what the period sums select on.
  std::int32_t AddItem(const std::string& Name, std::int32_t Stock,
                       const std::string& Main = "FRUKT", const std::string& Sub = "EPLE") {
    TVareRecord v{};
    vare_.InitRecord(&v);
    v.Navn.set(Name);
    v.Enhet.set("Kasse");
    v.PaaLager = Stock;
    v.HovedGruppe.set(Main);
    v.UnderGruppe.set(Sub);
    EXPECT_TRUE(vare_.WriteRecord(&v));
    return v.Header.RecNo;
  }

  std::int32_t StockOf(std::int32_t ItemFp) { return Stored<TVareRecord>(vare_, ItemFp).PaaLager; }

  // Nothing is stored yet, so a test can still change fields before Save. With 1 kg per unit the
  // weight equals the quantity unless a test sets something else.
  TBestillingRecord NewOrder(std::int32_t ItemFp, double Ordered, double Packed = 0) {
    TBestillingRecord r{};
    orders_.InitRecord(&r);
    r.VareFp = ItemFp;
    r.VareTekst.set("Epler");
    r.Enhet.set("Kasse");
    r.Antall = Ordered;
    r.AntallPakket = Packed;
    r.KgPrEnhet = 1;
    return r;
  }

  // Takes a copy, so the caller's record does not get the new record number and can serve as a
  // pattern for further orders. The number is the return value.
  std::int32_t Save(TBestillingRecord r) {
    EXPECT_TRUE(orders_.WriteRecord(&r));
    return r.Header.RecNo;
  }

  TBestillingRecord Order(std::int32_t Fp) { return Stored<TBestillingRecord>(orders_, Fp); }

  // The grid of the order lines, as an overview shows them.
  void Fill(TView& View) {
    // ASSERT_TRUE can be used because Fill returns nothing. A failure leaves Fill but not the test
    // that called it.
    ASSERT_TRUE(orders_.RequestView(1, 1010, 1, 0, 0, 0, "", View));
    // No overview window is there to set the number, so it is set by hand to the one the lines
    // were requested with.
    View.ViewCtl.OversiktNr = 1010;
  }

  TdBFK fk_{nullptr};
  TdBMedlem medlem_{nullptr};
  TdBVare vare_{nullptr};
  TdBVareBookIn bookIn_{nullptr};
  TdBBestilling orders_{nullptr};
};

// Written through the record type but read back as raw bytes, so a field that is moved, resized or
// padded differently fails here. Stored orders are read by these offsets, so a change of layout
// would make existing data unreadable.
TEST_F(BestillingTable, TheRecordKeepsEachFieldAtItsOffsetThroughTheServer) {
  TBestillingRecord r = NewOrder(0, 2);
  r.BestillingType = BestillingEdi;
  r.FakturertDag = 45001;
  r.LeveringsMetode.set("POST");
  r.HovedOrdre.set("JUL");
  r.Kasser[2].Emballasje.set("EM3");
  r.Kasser[2].Antall = 17;
  r.FakturaNr = 808;
  r.PakkeAnmerk.set("pakket");
  r.BetalingsType = BetalingKort;
  r.EdiFp = 31;
  r.LeverTilNr = 4242;
  r.KgVeid = 1;
  r.SendesDato = 45002.5;
  r.PrisDag = 45003;
  r.HandteresAvGln = 7080000000001;
  r.HandteresAvNavn.set("Pakkeri Nord");
  const std::int32_t fp = Save(r);
  std::string bytes(BestillingRecordSize, '\0');
  ASSERT_TRUE(link_->ReadRecord(orders_.TableNo, fp, 0, bytes.data(), BestillingRecordSize));
  auto i32 = [&](std::size_t at) {
    std::int32_t v;
    // Copied out byte by byte because many of the offsets, such as 97 and 101, are not aligned for
    // a 32-bit read.
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  // A string field holds its length in the first byte and its text after it. The length is read as
  // unsigned, since a value above 127 could otherwise turn negative.
  auto str = [&](std::size_t at) { return bytes.substr(at + 1, static_cast<unsigned char>(bytes[at])); };
  EXPECT_EQ(i32(97), BestillingEdi);
  EXPECT_EQ(i32(101), 45001);
  EXPECT_EQ(str(125), "POST");
  EXPECT_EQ(str(156), "JUL");
  EXPECT_EQ(str(987), "EM3");
  // Inside a crate entry the quantity lies 35 bytes after the start of the packaging code, here at
  // 987 + 35 = 1022.
  EXPECT_EQ(i32(987 + 35), 17);
  EXPECT_EQ(i32(1065), 808);
  EXPECT_EQ(str(1083), "pakket");
  EXPECT_EQ(i32(1227), BetalingKort);
  EXPECT_EQ(i32(1231), 31);
  EXPECT_EQ(i32(1342), 4242);
  EXPECT_EQ(bytes[1367], 1);
  double send = 0;
  std::memcpy(&send, bytes.data() + 1445, 8);
  EXPECT_EQ(send, 45002.5);
  EXPECT_EQ(i32(1709), 45003);
  // The number does not fit in 32 bits, so all eight bytes are read.
  std::int64_t gln = 0;
  std::memcpy(&gln, bytes.data() + 1721, 8);
  EXPECT_EQ(gln, 7080000000001);
  EXPECT_EQ(str(1729), "Pakkeri Nord");
}

// The presets are attached to the view, and InitNewRecord picks the order kind by the filter name
// and fills the record from them. The presets give only the customer number, so the member's
// record number must be looked up; 1001 must therefore exist as a member first.
TEST_F(BestillingTable, EachKindOfOrderTakesThePresetsOfItsOverview) {
  const std::int32_t member = AddMember(1001, "Aasen");
  const std::int32_t today = TodayDayNumber();
  TView view;
  TBestillingPresets p;
  p.KundeNr = 1001;
  p.OrderDay = 45010;
  p.DeliveryDay = 45012;
  p.LastName = "Aasen";
  p.FirstName = "Per";
  p.Extra = "HENT";
  p.OrdreNr = "PO-7";
  p.Rabatt = 5;
  TdBBestilling::SetPresets(&view, p);
  // Cash sales use the fixed cash customer without a member, have all three dates on the order day
  // and take only the last name. Direct sales are delivered at once, on the delivery day, and put
  // Extra in the received-by field. The others put it in the delivery method and stay undelivered.
  // Phone orders are dated today whatever order day is preset, and they alone take the order
  // reference.
  struct {
    const char* Filter;
    std::int32_t Kind, KundeNr, MedlemFp;
    double Ordered, Planned, Delivered;
    std::int32_t Payment;
    const char* Method;
    const char* Received;
    const char* Name;
    const char* Ref;
  } cases[] = {
      {"KontantSalg", BestillingCash, KontantKundeNr, 0, 45010, 45010, 45010, BetalingKontant, "",
       "Aasen", "", ""},
      {"DirekteSalg", BestillingDirect, 1001, member, 45010, 45012, 45012, BetalingFaktura, "",
       "HENT", "Aasen Per", ""},
      {"TelefonSalg", BestillingPhone, 1001, member, double(today), 45012, 0, BetalingFaktura,
       "HENT", "", "Aasen Per", "PO-7"},
      {"BestOverNett", BestillingWeb, 1001, member, 45010, 45012, 0, BetalingFaktura, "HENT", "",
       "Aasen Per", ""},
      {"Annet", BestillingOrdinary, 1001, member, 45010, 45012, 0, BetalingFaktura, "HENT", "",
       "Aasen Per", ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Filter);
    // A zeroed record for each kind, so that nothing from the previous kind can pass for a preset.
    TBestillingRecord r{};
    ASSERT_TRUE(orders_.InitNewRecord(k.Filter, &r, &view));
    EXPECT_EQ(r.BestillingType, k.Kind);
    EXPECT_EQ(r.KundeNr, k.KundeNr);
    EXPECT_EQ(r.MedlemFp, k.MedlemFp) << "looked up by the customer number";
    EXPECT_EQ(r.BestillingsDato, k.Ordered);
    EXPECT_EQ(r.LeveringsDato, k.Planned);
    EXPECT_EQ(r.LevertDato, k.Delivered);
    EXPECT_EQ(r.BetalingsType, k.Payment);
    EXPECT_EQ(r.LeveringsMetode.get(), k.Method);
    EXPECT_EQ(r.MottattAv.get(), k.Received);
    EXPECT_EQ(r.KundeNavn.get(), k.Name);
    EXPECT_EQ(r.OrdreNr.get(), k.Ref);
    EXPECT_EQ(r.Rabatt, 5);
    EXPECT_EQ(r.BestilltAv.get(), CurrentUser.Name.get());
  }
  // A view whose days are 0: today as order and planned day.
  p.OrderDay = p.DeliveryDay = 0;
  TdBBestilling::SetPresets(&view, p);
  TBestillingRecord r{};
  orders_.InitNewRecord("BestOverNett", &r, &view);
  EXPECT_EQ(r.BestillingsDato, today);
  EXPECT_EQ(r.LeveringsDato, today);
}

TEST_F(BestillingTable, ThePriceDialogStoresThePricePerKgAsThePricePerUnit) {
  // Per unit = per kg x kg per unit, so 12.50 x 2.5 = 31.25. With 0 kg per unit the factor is 1
  // and both fields show 12. A price of 0 stays 0.
  struct {
    double KgPerUnit, PerUnit;
    const char* TypedPerKg;  // null: nothing typed
    double ShownPerUnit, ShownPerKg;
  } cases[] = {
      {2.5, 0, "12.50", 31.25, 12.5},  // 12.50 per kg at 2.5 kg per unit
      {0, 12, nullptr, 12, 12},        // kg per unit 0 counts as 1
      {5, 0, nullptr, 0, 0},
  };
  for (const auto& k : cases) {
    TBestillingSettPrisOgRabatt dlg;
    // Weight and price must be in place before the dialog is shown, since its show handler works
    // out the missing field from them.
    dlg.KgPrEnhet = k.KgPerUnit;
    dlg.SetPricePerUnit(k.PerUnit);
    dlg.show();  // showing it runs its show handler
    if (k.TypedPerKg) {
      dlg.EPrisPrKg->setFocus();
      // Lets the focus change take effect before the typing starts.
      QApplication::processEvents();
      // Typed by the user: the per-unit field follows while it has focus.
      testsupport::TypeOver(dlg.EPrisPrKg, k.TypedPerKg);
    }
    EXPECT_DOUBLE_EQ(dlg.PricePerUnit(), k.ShownPerUnit) << k.KgPerUnit;
    EXPECT_DOUBLE_EQ(dlg.EPrisPrKg->text().toDouble(), k.ShownPerKg) << k.KgPerUnit;
  }
  // kg per unit 5, per-unit 0 and per kg 3 shows 15 per unit when opened.
  TBestillingSettPrisOgRabatt dlg;
  dlg.KgPrEnhet = 5;
  // The other direction: with no price per unit given, the show handler derives it from the price
  // per kg, 3 x 5 = 15, without any typing.
  dlg.EPrisPrKg->setText("3");
  dlg.show();
  EXPECT_DOUBLE_EQ(dlg.PricePerUnit(), 15);
}

// The record holds the new packed quantity and the second argument the one before. The result is
// the difference in units, positive when goods leave the stock: 12 - 10 = 2 takes 100 down to 98,
// and 10 - 12 = -2 brings it back to 100.
TEST_F(BestillingTable, RaisingThePackedQuantityBooksTheDifferenceOutOfStockAndBack) {
  const std::int32_t item = AddItem("Epler", 100);
  TBestillingRecord r = NewOrder(item, 12, 12);
  EXPECT_EQ(orders_.BookStockChange(r, 10), 2);
  EXPECT_EQ(StockOf(item), 98);
  r.AntallPakket = 10;
  EXPECT_EQ(orders_.BookStockChange(r, 12), -2);
  EXPECT_EQ(StockOf(item), 100);
  // An item that is not stocked moves no stock.
  r.AnnenVare = 1;
  r.AntallPakket = 20;
  EXPECT_EQ(orders_.BookStockChange(r, 10), 0);
  EXPECT_EQ(StockOf(item), 100);
  // Whole units, halves to the even neighbour.
  struct {
    double Quantity;
    std::int32_t Units;
  } rounding[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.4, 2}, {2.6, 3}};
  for (const auto& k : rounding) EXPECT_EQ(TdBBestilling::StockUnits(k.Quantity), k.Units) << k.Quantity;
}

TEST_F(BestillingTable, DeliveringRefusesOrdersLockedToAnotherDayAndCountsThem) {
  const std::int32_t item = AddItem("Epler", 50);
  const std::int32_t today = TodayDayNumber();
  TBestillingRecord locked = NewOrder(item, 4);
  // LastLeveringsDato works as a flag: when it is 1, the order may be delivered on its planned day
  // only.
  locked.LastLeveringsDato = 1;
  locked.LeveringsDato = today - 1;
  TBestillingRecord plain = NewOrder(item, 3);
  plain.KgPrEnhet = 2;
  // Already fully packed, so delivering it must not take anything more from the stock.
  TBestillingRecord lockedToday = NewOrder(item, 1, 1);
  lockedToday.LastLeveringsDato = 1;
  lockedToday.LeveringsDato = today;
  const std::int32_t a = Save(locked), b = Save(plain), c = Save(lockedToday);
  TView view;
  Fill(view);
  MarkLines(view, {a, b, c});
  {
    testsupport::MessageAnswerer answer(mrYes);
    // The call succeeds although one order is refused; the refusals are found in LastRefused and
    // in the second message, after the question.
    EXPECT_TRUE(orders_.SetDelivered(&view, today));
    ASSERT_EQ(answer.texts.size(), 2u);
    EXPECT_NE(answer.texts[1].find("1 bestillingar kan ikke leveres i dag"), std::string::npos)
        << answer.texts[1];
  }
  EXPECT_EQ(orders_.LastRefused(), 1);
  EXPECT_EQ(Order(a).LevertDato, 0) << "locked to yesterday";
  EXPECT_EQ(Order(b).LevertDato, today);
  EXPECT_EQ(Order(b).AntallPakket, 3) << "nothing packed: the ordered quantity";
  EXPECT_EQ(Order(b).Kg, 6);
  EXPECT_EQ(Order(c).LevertDato, today);
  // The stock follows the rise in packed quantity: the plain order goes from 0 to 3 and the packed
  // one from 1 to 1, so 50 - 3 = 47. The refused order's 4 are not touched.
  EXPECT_EQ(StockOf(item), 47) << "3 out for the plain order, none for the one packed before";
  EXPECT_EQ(view.SelectedCount(), 1);
  std::int32_t line = -1;
  ASSERT_TRUE(view.FindFp(a, line));
  EXPECT_TRUE(view.IsSelected(line)) << "the refused order stays selected";
  // Delivering again books nothing more.
  MarkLines(view, {b});
  {
    testsupport::MessageAnswerer answer(mrYes);
    // The order now has 3 packed, so the difference is 0.
    EXPECT_TRUE(orders_.SetDelivered(&view, today));
  }
  EXPECT_EQ(StockOf(item), 47);
  // The user says no: nothing happens.
  MarkLines(view, {a});
  {
    testsupport::MessageAnswerer answer(mrNo);
    EXPECT_FALSE(orders_.SetDelivered(&view, today));
  }
}

// The user may return less than was packed. The dialog offers the packed 5, the user enters 4, and
// the stock goes from 20 to 24. The second order is there to show that the cancelled line alone
// leaves the grid.
TEST_F(BestillingTable, CancellingBooksTheEnteredQuantityBackOnce) {
  const std::int32_t item = AddItem("Epler", 20);
  const std::int32_t fp = Save(NewOrder(item, 6, 5));
  const std::int32_t keep = Save(NewOrder(item, 1));
  TView view;
  Fill(view);
  MarkLines(view, {fp});
  std::int32_t line = -1;
  ASSERT_TRUE(view.FindFp(fp, line));
  view.SelectAndClick(line);
  // Marked again after the click, so that the order is the marked one whatever the click did to
  // the marks.
  MarkLines(view, {fp});
  std::string packedShown;
  testsupport::WhenModal<TBestillingKanseller>([&](TBestillingKanseller* d) {
    packedShown = d->EAnt->text().toStdString();
    d->EAnt->setText("4");
    d->BtnOK->click();
  });
  orders_.CancelOrder(&view);
  EXPECT_EQ(packedShown, "5") << "the packed quantity offered";
  EXPECT_EQ(StockOf(item), 24) << "the entered 4 back, once";
  TBestillingRecord gone{};
  // A cancelled order can no longer be fetched as an active record.
  EXPECT_FALSE(orders_.GetActiveRecord(fp, &gone));
  EXPECT_EQ(testsupport::LineFps(view), std::vector<std::int32_t>{keep});
  // The booking-in record tells the story without counting the stock again.
  TVareBookInRecord booking{};
  // The first record in the booking table, since this test makes no other booking.
  ASSERT_TRUE(bookIn_.GetRecord(1, &booking));
  EXPECT_EQ(booking.VareFp, item);
  EXPECT_EQ(booking.Antall, 4);
  EXPECT_EQ(booking.Lager, 0);
  EXPECT_EQ(booking.Anmerk.get().rfind("Returned ", 0), 0u) << booking.Anmerk.get();
  EXPECT_NE(booking.Anmerk.get().find("Ordered by"), std::string::npos) << booking.Anmerk.get();
}

// A cancel quantity that is no number is told, and the order and the stock
// stay as they were.
TEST_F(BestillingTable, ACancelQuantityThatIsNoNumberKeepsTheOrder) {
  const std::int32_t item = AddItem("Epler", 20);
  const std::int32_t fp = Save(NewOrder(item, 6, 5));
  // A word, nothing at all, a number with text after it and a number with two points. One stored
  // order serves all four, which works because each attempt must leave it unchanged.
  for (const char* typed : {"abc", "", "4 kasser", "1.2.3"}) {
    SCOPED_TRACE(typed);
    // A new grid for each text, so that no mark is carried over from the attempt before.
    TView view;
    Fill(view);
    std::int32_t line = -1;
    ASSERT_TRUE(view.FindFp(fp, line));
    view.SelectAndClick(line);
    MarkLines(view, {fp});
    testsupport::WhenModal<TBestillingKanseller>([&](TBestillingKanseller* d) {
      d->EAnt->setText(typed);
      d->BtnOK->click();
    });
    testsupport::MessageAnswerer answer(mrOk);
    orders_.CancelOrder(&view);
    ASSERT_EQ(answer.texts.size(), 1u);
    EXPECT_NE(answer.texts[0].find("Invalid quantity"), std::string::npos) << answer.texts[0];
    TBestillingRecord kept{};
    EXPECT_TRUE(orders_.GetActiveRecord(fp, &kept)) << "the order stays";
    EXPECT_EQ(StockOf(item), 20) << "nothing booked";
    EXPECT_EQ(testsupport::LineFps(view), std::vector<std::int32_t>{fp});
  }
}

// A non-zero EdiFp marks an order as controlled by EDI. The other two marked orders are still
// changed, so one such order does not stop the rest.
TEST_F(BestillingTable, SettingThePackingHouseSkipsEdiOrdersAndReportsThem) {
  TBestillingRecord edi = NewOrder(0, 1);
  edi.EdiFp = 9;
  edi.LeverandorNavn.set("Fra EDI");
  const std::int32_t a = Save(NewOrder(0, 1)), b = Save(edi), c = Save(NewOrder(0, 2));
  TView view;
  Fill(view);
  MarkLines(view, {a, b, c});
  testsupport::MessageAnswerer answer(mrOk);
  // The return value counts the orders that were skipped, not those that were changed: 1 here,
  // while 2 got the new name.
  EXPECT_EQ(orders_.SetSupplierOfSelected(&view, 7080000000002, "Pakkeri Syd"), 1);
  ASSERT_EQ(answer.texts.size(), 1u);
  EXPECT_NE(answer.texts[0].find("1 orders are controlled by EDI"),
            std::string::npos)
      << answer.texts[0];
  for (const std::int32_t fp : {a, c}) {
    EXPECT_EQ(Order(fp).LeverandorGln, 7080000000002);
    EXPECT_EQ(Order(fp).LeverandorNavn.get(), "Pakkeri Syd");
  }
  EXPECT_EQ(Order(b).LeverandorNavn.get(), "Fra EDI");
  std::int32_t line = -1;
  ASSERT_TRUE(view.FindFp(a, line));
  // The grid is not requested again, so the new name must have been put into the line by the call
  // itself.
  EXPECT_NE(std::string(view.Lines().LineTextView(line)).find("Pakkeri Syd"), std::string::npos)
      << "the line was replaced by the saved order's";
}

// The two functions take their arguments differently. GetPeriodSum wants the member number and the
// later day first; GetPurchaseSum wants the member's record number and the earlier day first.
// Swapped days or a number of the wrong sort would still compile.
TEST_F(BestillingTable, ThePeriodSumAnswersByMemberNumberAndByMemberRecordNumber) {
  const std::int32_t member = AddMember(1001, "Aasen");
  AddMember(1002, "Berg");
  const std::int32_t apples = AddItem("Epler", 0, "FRUKT", "EPLE");
  const std::int32_t pears = AddItem("Pærer", 0, "FRUKT", "PERE");
  auto order = [&](std::int32_t Item, double Amount, double Delivered, std::int32_t Fp) {
    TBestillingRecord r = NewOrder(Item, 1);
    r.MedlemFp = Fp;
    r.Belop = Amount;
    r.LevertDato = Delivered;
    Save(r);
  };
  order(apples, 100, 45005, member);
  order(pears, 40, 45006, member);
  order(apples, 1000, 0, member);       // not delivered
  order(apples, 7, 44000, member);      // before the period
  order(apples, 500, 45005, member + 1);  // another member
  // 100 + 40 = 140. Empty group names select all groups; FRUKT with EPLE leaves the 100 for
  // apples.
  EXPECT_DOUBLE_EQ(orders_.GetPeriodSum("", "", 45010, 45001, 1001, ""), 140);
  EXPECT_DOUBLE_EQ(orders_.GetPeriodSum("", "FRUKT", 45010, 45001, 1001, "EPLE"), 100);
  EXPECT_DOUBLE_EQ(orders_.GetPurchaseSum(member, 45001, 45010, "", ""), 140);
  EXPECT_DOUBLE_EQ(orders_.GetPurchaseSum(member, 45001, 45010, "FRUKT", "PERE"), 40);
  // Record number 0 adds the other member's 500 to the 140. The undelivered 1000 and the 7 from
  // before the period still stay out.
  EXPECT_DOUBLE_EQ(orders_.GetPurchaseSum(0, 45001, 45010, "", ""), 640) << "all members";
}

TEST_F(BestillingTable, LockStateAndCrateProgressComeFromTheServer) {
  TBestillingRecord plain = NewOrder(0, 12.5, 3);
  // Copied before anything is saved, so both variants start as new records and differ from the
  // plain order only in the fields set here.
  TBestillingRecord invoiced = plain;
  invoiced.FakturaFp = 4;
  invoiced.FakturaNr = 44;
  invoiced.FakturertDag = 45000;
  TBestillingRecord transferred = plain;
  transferred.OverfortDag = 45001;
  const std::int32_t a = Save(plain), b = Save(invoiced), c = Save(transferred);
  // Both start as true, so the two false answers for the plain order must have been written by the
  // call.
  bool r = true, f = true;
  EXPECT_TRUE(orders_.GetLockState(a, r, f));
  EXPECT_FALSE(r);
  EXPECT_FALSE(f);
  EXPECT_TRUE(orders_.GetLockState(b, r, f));
  EXPECT_TRUE(f);
  EXPECT_TRUE(orders_.GetLockState(c, r, f));
  EXPECT_TRUE(f);
  // Record number 0 is no order, and the call says so through its return value.
  EXPECT_FALSE(orders_.GetLockState(0, r, f));
  // The edit forms' locks: invoiced and transferred orders, and EDI orders.
  EXPECT_TRUE(orders_.GetLocks(Order(b)).Locked);
  EXPECT_TRUE(orders_.GetLocks(Order(c)).Locked);
  EXPECT_FALSE(orders_.GetLocks(Order(a)).Locked);
  plain.EdiFp = 3;
  // GetLocks judges the record it is given: the EDI number was set in memory only and never
  // stored.
  EXPECT_TRUE(orders_.GetLocks(plain).Edi);

  double ordered = 0, made = 0;
  // Starts at -1 so that the 0 expected below must come from the server.
  std::int32_t count = -1;
  ASSERT_TRUE(orders_.GetCrateProgress(a, ordered, made, count));
  EXPECT_DOUBLE_EQ(ordered, 12.5);
  EXPECT_DOUBLE_EQ(made, 3);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(orders_.GetCrateProgress(0, ordered, made, count));
}

// An order for an other item gets its own form whatever the kind or login. After that, a member
// login on a stored order gets the member form and staff get the general one. With record number 0
// the order is new, and its kind chooses the form; ordinary and EDI orders fall to the general
// one.
TEST_F(BestillingTable, TheEditFormFollowsTheKindAndTheLogin) {
  using K = TdBBestilling::TEditFormKind;
  TBestillingRecord r{};
  struct {
    std::int32_t RecNo, Kind;
    std::uint8_t Other;
    std::int32_t Member;
    K Form;
  } cases[] = {
      {0, BestillingCash, 0, 0, K::CashSale},     {0, BestillingDirect, 0, 0, K::DirectSale},
      {0, BestillingPhone, 0, 0, K::PhoneOrder},  {0, BestillingWeb, 0, 0, K::MemberOrder},
      {0, BestillingPhone, 1, 0, K::OtherItem},   {0, BestillingOrdinary, 0, 0, K::Edit},
      {5, BestillingPhone, 0, 0, K::Edit},        {5, BestillingPhone, 0, 1001, K::MemberOrder},
      {5, BestillingEdi, 1, 1001, K::OtherItem},  {0, BestillingEdi, 0, 0, K::Edit},
  };
  for (const auto& k : cases) {
    r.Header.RecNo = k.RecNo;
    r.BestillingType = k.Kind;
    r.AnnenVare = k.Other;
    EXPECT_EQ(TdBBestilling::ChooseEditForm(r, k.Member), k.Form) << k.RecNo << " " << k.Kind;
  }
  // An invoiced order: level 11 only.
  r.FakturaFp = 3;
  std::string reason;
  // The reason is filled in although editing is allowed, so a caller must go by the return value
  // and not by an empty text.
  EXPECT_TRUE(orders_.CanEdit(nullptr, nullptr, &r, reason)) << "the administrator is level 11";
  EXPECT_EQ(reason, "Varen er fakturert og kan ikkje endrast !!");
  std::string text;
  r.Antall = 2.5;
  r.Enhet.set("Kasse");
  r.VareTekst.set("Epler");
  orders_.GetRecordText(&r, text);
  // The decimal sign depends on the format settings, so a comma is turned into a point before
  // comparing.
  for (char& ch : text)
    if (ch == ',') ch = '.';
  EXPECT_EQ(text, "2.5 Kasse Epler");
  // A whole quantity is written without decimals: 3 and not 3.0.
  r.Antall = 3;
  orders_.GetRecordText(&r, text);
  EXPECT_EQ(text, "3 Kasse Epler");
}

}  // namespace
