// The buyers' settlement and volume files made from a period's waybills
// ("Overfør grunnlag"), driven as a user does against a real stand-in with
// a small season:
//
//   waybill 5120 (4 March 2024, buyer's sales organisation ZADO), line of
//   item 1001 on order PO-77 (11.75 a box), three pallets:
//     a  pallet 301  delivery 7001  member 101   10 boxes  settled as 33
//     b  pallet 302  delivery 7001  member 101    5 boxes
//     c  pallet 302  delivery 7002  member 102    8 boxes
//     g1 pallet 302  no delivery number, member 101   3 boxes
//     g2 pallet 302  no delivery number, member 101   2 boxes
//   waybill 5121 (5 March 2024, ZADO), line of item 1002 without an order:
//     d  pallet 303  delivery 7002  member 102    4 boxes
//     p  pallet 303  delivery 7003 (main group PÆRE)  6 boxes
//   waybill 5122 (20 February 2024) and a cancelled waybill 5123 (4 March):
//     one line each, outside the list.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MyMedlem.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/waybill/FraktBrevLagGrunnlag.h"
#include "pallets/waybill/WaybillExportCalc.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/pallets/WaybillExportList.h"
#include "records/products/VareRecord.h"
#include "records/shell/TableCatalog.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TestSupport.h"
#include "testsupport/UrlCatcher.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

namespace X = FraktBrevExportView;
using testsupport::Settle;

// Waybill and delivery dates are stored as a date-time double, so this helper carries an hour. The
// default of 8 puts a record inside the day rather than at midnight.
double At(int Year, int Month, int Day, int Hour = 8) {
  return testsupport::DateTimeOf(Year, Month, Day, Hour, 0);
}
// Turns year, month, day into the whole day number used by the period, the settlement date and the
// transfer date. EncodeDayNumber takes the day first, so the arguments are reversed here; swapping
// them back would silently give other days.
std::int32_t DayOf(int Year, int Month, int Day) { return EncodeDayNumber(Day, Month, Year); }

// Binary mode keeps the "\r\n" line ends exactly as written, which the byte comparisons below rely
// on. A file that cannot be opened gives an empty string and no error, so a caller must check for
// that itself.
std::string ReadBytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// The macro has to be a string literal: it is joined to the folder text at compile time, before
// Name is appended.
std::string Golden(const std::string& Name) {
  return ReadBytes(BRIM_SOURCE_ROOT "/pallets/tests/data/" + Name);
}

// Fixture for the screen tests. AddTables hands the tables to the session, AfterBind fixes the
// clock, the default period and the stored season, and the tests then work through Open, Make and
// MakeFile. The record numbers of the interesting pallet lines are kept in fields, so a test can
// name a line without knowing its position in the list.
class FraktBrevLagGrunnlagTest : public testsupport::AdminSession {
 protected:
  // Runs before gtest calls SetUp, so the language is already chosen when the screens are created.
  // The tests compare Norwegian texts such as "Hovedgruppe mangler" literally.
  FraktBrevLagGrunnlagTest() { Language = 1; }
  // Most tables are registered together with the global pointer that goes with them. Items and
  // orders have no such pointer here and are added to TableList by address; the fixture owns all
  // of them as members.
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBLevering, deliveries_);
    TableList.Add(&items_);
    TableList.Add(&orders_);
    UseTable(dBPalle, pallets_);
    UseTable(dBPalleItem, palletLines_);
    UseTable(dBFraktbrevItem, lines_);
    UseTable(dBFraktBrev, waybills_);
  }
  // The clock and the period are fixed before a test opens a screen, because the file name, the
  // date dialog's default and the first list depend on them. Season comes here because it writes
  // records and so needs the tables bound.
  void AfterBind() override {
    RegisterWaybillExportScreens();
    // The folder a file is shown in goes to the catcher, not a desktop.
    QDesktopServices::setUrlHandler("file", &shown_, "open");
    // 5 March 2024 at 14:07.
    SetClock([] { return testsupport::DateTimeOf(2024, 3, 5, 14, 7); });
    // The period covers 1 to 31 March 2024, which leaves waybill 5122 of 20 February out by date
    // alone.
    WaybillExportDefaultPeriod().Set([](std::int32_t& First, std::int32_t& Last) {
      First = DayOf(2024, 3, 1);
      Last = DayOf(2024, 3, 31);
    });
    Season();
  }
  // Undoes the process-wide settings from AfterBind so the next test does not inherit them. The
  // URL handler must go in any case: it points at shown_, which is destroyed with the fixture.
  void TearDown() override {
    SetClock({});
    WaybillExportDefaultPeriod().Reset();
    QDesktopServices::unsetUrlHandler("file");
    AdminSession::TearDown();
  }

  // Stores one code, using the value as its name too. The ASSERT only leaves this function when
  // the write fails; Season carries on with the next code.
  void Code(const std::string& Category, const std::string& Value, const std::string& Master = "",
            const std::string& Terminal = "") {
    TFKRecord fk{};
    codes_.InitRecord(&fk);
    fk.Category.set(Category);
    fk.Code.set(Value);
    fk.Name.set(Value);
    // A code with a master hangs under a main group in category F1, as AROMA does under EPLE.
    // Without one the master fields stay as InitRecord left them.
    if (!Master.empty()) {
      fk.MasterCategory.set("F1");
      fk.MasterCode.set(Master);
    }
    // For the sales organisation ZADO this is the "4711" that the list later shows in its terminal
    // number column.
    fk.Str223.set(Terminal);
    ASSERT_TRUE(codes_.WriteRecord(&fk));
  }
  // Like the other helpers that return a number, this one checks with EXPECT, since gtest's ASSERT
  // macros can only be used in functions returning void. The record number is taken from the
  // header after the write and serves as the link from deliveries and pallet lines.
  std::int32_t Member(std::int32_t No, const std::string& Last, const std::string& First,
                      const std::string& SalesOrgNo, const std::string& OrgNo, std::int32_t Accounts) {
    auto m = std::make_unique<TMedlemRecord>();
    members_.InitRecord(m.get());
    m->MedlemsNr = No;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    m->ZidezoreveduzNr.set(SalesOrgNo);
    m->OrgNr.set(OrgNo);
    m->ReknskapLevNr = Accounts;
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }
  std::int32_t Delivery(std::int32_t No, std::int32_t MemberFp, const std::string& Main,
                        const std::string& Sub) {
    auto l = std::make_unique<TLeveringRecord>();
    deliveries_.InitRecord(l.get());
    l->MedlemFp = MemberFp;
    l->LeveringNr = No;
    l->SalgsOrg.set("ZADO");
    l->Hovedgruppe.set(Main);
    l->Undergruppe.set(Sub);
    // The delivery day lies before the March period on purpose of the data: the lines are still
    // listed, which shows that the period is matched against the waybill's date and not the
    // delivery's.
    l->LeveringsDato = At(2024, 2, 28);
    EXPECT_TRUE(deliveries_.WriteRecord(l.get()));
    return l->Header.RecNo;
  }
  // PrisUt is the price used when prices come from the item register: 12.5 for item 1001 gives 10
  // x 12.5 = 125,00 on line a.
  std::int32_t Item(const std::string& No, const std::string& Name, double Price) {
    auto v = std::make_unique<TVareRecord>();
    items_.InitRecord(v.get());
    v->VareNr.set(No);
    v->Navn.set(Name);
    v->PrisUt = Price;
    EXPECT_TRUE(items_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }
  // Pris is the price used when prices come from the orders: 11.75 on PO-77 gives 10 x 11.75 =
  // 117,50 on line a.
  std::int32_t Order(const std::string& No, double Price) {
    auto o = std::make_unique<TBestillingRecord>();
    orders_.InitRecord(o.get());
    o->OrdreNr.set(No);
    o->Pris = Price;
    EXPECT_TRUE(orders_.WriteRecord(o.get()));
    return o->Header.RecNo;
  }
  std::int32_t Waybill(std::int32_t No, double Date, bool Cancelled = false) {
    auto w = std::make_unique<TFraktBrevRecord>();
    waybills_.InitRecord(w.get());
    w->FraktBrevNr = No;
    w->Dato = Date;
    w->BuyerName.set("Fruktkjeden AS");
    w->SalgOrg.set("ZADO");
    w->Annulert = Cancelled ? 1 : 0;
    EXPECT_TRUE(waybills_.WriteRecord(w.get()));
    return w->Header.RecNo;
  }
  // Links a waybill to an item and an order. OrderFp 0 with an empty reference means no order, and
  // such a line then gets an empty sum when prices are taken from the orders.
  std::int32_t Line(std::int32_t WaybillFp, std::int32_t ItemFp, const std::string& ItemNo,
                    std::int32_t OrderFp, const std::string& Ref) {
    TFraktbrevItemRecord l{};
    lines_.InitRecord(&l);
    l.FraktBrevFp = WaybillFp;
    l.VareFp = ItemFp;
    l.VareNr.set(ItemNo);
    l.BestillingFp = OrderFp;
    l.BestRef.set(Ref);
    EXPECT_TRUE(lines_.WriteRecord(&l));
    return l.Header.RecNo;
  }
  std::int32_t Pallet(std::int32_t No, std::int32_t WaybillFp) {
    auto p = std::make_unique<TPalleRecord>();
    pallets_.InitRecord(p.get());
    p->PalleNr = No;
    p->FraktBrevFp = WaybillFp;
    EXPECT_TRUE(pallets_.WriteRecord(p.get()));
    return p->Header.RecNo;
  }
  // Stores one pallet line. The delivery's record number and its printed number are separate
  // arguments because g1 and g2 need them to differ: they link to delivery 7001, and so belong to
  // EPLE, but carry number 0, which the file writes as an empty field.
  std::int32_t Load(std::int32_t PalletFp, std::int32_t LineFp, std::int32_t ItemFp,
                    const std::string& ItemName, std::int32_t DeliveryFp, std::int32_t DeliveryNo,
                    std::int32_t MemberFp, std::int32_t MemberNo, const std::string& MemberName,
                    std::int32_t Boxes) {
    TPalleItemRecord pl{};
    palletLines_.InitRecord(&pl);
    pl.PalleFp = PalletFp;
    pl.FraktBrevItemFp = LineFp;
    pl.VareFp = ItemFp;
    pl.VareNavn.set(ItemName);
    pl.Enhet.set("KASSE");
    // Every line weighs 6 kg a box, so the 15 boxes of a merged a and b make 90,00 kg.
    pl.KgPrEnhet = 6;
    pl.LevFp = DeliveryFp;
    pl.LevNr = DeliveryNo;
    pl.MedlemFp = MemberFp;
    pl.MedlemNr = MemberNo;
    pl.MedlemNavn.set(MemberName);
    pl.Antall = Boxes;
    EXPECT_TRUE(palletLines_.WriteRecord(&pl));
    return pl.Header.RecNo;
  }

  // Builds the data from the top down, since each record stores the record number of the one above
  // it: members before deliveries, waybills before lines and pallets, and pallet lines last. The
  // six lines the list should hold add up to 10 + 5 + 8 + 3 + 2 + 4 = 32 boxes.
  void Season() {
    Code("SS", "ZADO", "", "4711");
    Code("F1", "EPLE");
    Code("F1", "PÆRE");
    Code("F2", "AROMA", "EPLE");
    const std::int32_t m101 = Member(101, "Aasen", "Kari", "Z-101", "987654321", 50101);
    // A sales-organisation number with a comma and a name with a
    // semicolon: the fields that need quotes in one layout or another.
    const std::int32_t m102 = Member(102, "Berg; Per", "", "Z,102", "912345678", 50102);
    const std::int32_t d7001 = Delivery(7001, m101, "EPLE", "AROMA");
    const std::int32_t d7002 = Delivery(7002, m102, "EPLE", "DISCOVERY");
    // This delivery is what keeps line p out of an EPLE list. Lines d and p share item, waybill
    // and pallet, so only the main group of the delivery can tell them apart.
    const std::int32_t d7003 = Delivery(7003, m101, "PÆRE", "CONFERENCE");
    const std::int32_t apples = Item("1001", "Epler Aroma 6 kg", 12.5);
    const std::int32_t plums = Item("1002", "Plommer", 10);
    const std::int32_t po77 = Order("PO-77", 11.75);

    const std::int32_t w5120 = Waybill(5120, At(2024, 3, 4));
    // The hour 16 gives this waybill a time of day different from the others, while the list still
    // shows and filters by day.
    const std::int32_t w5121 = Waybill(5121, At(2024, 3, 5, 16));
    const std::int32_t w5122 = Waybill(5122, At(2024, 2, 20));
    // Dated inside the period, so nothing but the cancelled mark can keep its line out of the
    // list.
    const std::int32_t w5123 = Waybill(5123, At(2024, 3, 4), true);
    const std::int32_t l1 = Line(w5120, apples, "1001", po77, "PO-77");
    const std::int32_t l2 = Line(w5121, plums, "1002", 0, "");
    const std::int32_t l3 = Line(w5122, apples, "1001", po77, "PO-77");
    const std::int32_t l4 = Line(w5123, apples, "1001", po77, "PO-77");
    const std::int32_t p301 = Pallet(301, w5120);
    const std::int32_t p302 = Pallet(302, w5120);
    const std::int32_t p303 = Pallet(303, w5121);
    const std::int32_t p304 = Pallet(304, w5122);
    const std::int32_t p305 = Pallet(305, w5123);
    // The quotation marks inside the name have to be doubled in a layout that writes the item
    // name.
    const std::string aroma = "Epler \"Aroma\" 6 kg";
    a_ = Load(p301, l1, apples, aroma, d7001, 7001, m101, 101, "Aasen Kari", 10);
    b_ = Load(p302, l1, apples, aroma, d7001, 7001, m101, 101, "Aasen Kari", 5);
    c_ = Load(p302, l1, apples, aroma, d7002, 7002, m102, 102, "Berg; Per", 8);
    g1_ = Load(p302, l1, apples, aroma, d7001, 0, m101, 101, "Aasen Kari", 3);
    g2_ = Load(p302, l1, apples, aroma, d7001, 0, m101, 101, "Aasen Kari", 2);
    d_ = Load(p303, l2, plums, "Plommer", d7002, 7002, m102, 102, "Berg; Per", 4);
    pears_ = Load(p303, l2, plums, "Pærer", d7003, 7003, m101, 101, "Aasen Kari", 6);
    // The record numbers of these two lines are dropped because no test refers to them; if either
    // line reached the list, the exact comparisons of its lines would fail.
    Load(p304, l3, apples, aroma, d7001, 7001, m101, 101, "Aasen Kari", 7);
    Load(p305, l4, apples, aroma, d7001, 7001, m101, 101, "Aasen Kari", 9);
    // Line a is settled.
    TPalleItemRecord a = Stored<TPalleItemRecord>(palletLines_, a_);
    // The stored record is read again through the locking call before it is changed, so the write
    // starts from current contents. If the lock is refused, the ASSERT leaves before anything is
    // written.
    ASSERT_TRUE(palletLines_.ReadAndCheckLock(a_, &a));
    // The list shows this as settlement number 33 on line a. Line b has none, and the compress
    // test still merges the two, so a differing settlement number does not keep lines apart.
    a.AvregnRef = 33;
    a.AvregnDato = DayOf(2024, 3, 10);
    ASSERT_TRUE(palletLines_.WriteRecord(&a));
  }

  // The pallet line marked transferred to the buyer on Day.
  void MarkTransferred(std::int32_t Fp, std::int32_t Day) {
    // Same sequence as for the settled line: read, lock, change one field, write. It goes straight
    // to the table, so a list already on screen does not show the new day until it is asked for
    // again.
    TPalleItemRecord r = Stored<TPalleItemRecord>(palletLines_, Fp);
    ASSERT_TRUE(palletLines_.ReadAndCheckLock(Fp, &r));
    r.OverfortDato = Day;
    ASSERT_TRUE(palletLines_.WriteRecord(&r));
  }

  // The screen as the menu opens it, shown, with the main group EPLE and
  // prices from the orders chosen.
  TFraktBrevLagGrunnlag* Open() {
    // The cast gives null both when no screen was opened and when it is of another type, so each
    // caller checks the result before using it. A test that opens the screen more than once closes
    // and deletes the previous one itself.
    auto* f = dynamic_cast<TFraktBrevLagGrunnlag*>(OpenScreen("TFraktBrevLagGrunnlag", nullptr, {}));
    if (!f) return nullptr;
    f->show();
    Settle();
    // The price mode is clicked before the main group because choosing the group already fetches
    // the list; the other way round the first list would have the default price 0,00. The click
    // goes near the left edge, where a check box has its indicator, since the middle of a wide box
    // may lie outside the part that reacts.
    QTest::mouseClick(f->CPrisBest, Qt::LeftButton, {}, QPoint(5, f->CPrisBest->height() / 2));
    testsupport::ChooseCode(f->FKHovedGruppe, "EPLE");
    Settle();
    return f;
  }
  // Chooses the kind in the combo and makes its file, as a user does.
  std::string MakeFile(TFraktBrevLagGrunnlag* F, int Kind) {
    testsupport::ChooseIndex(F->ComboBoxEksport, Kind);
    return Make(F);
  }
  // "Lag fil": the bytes of the file written.
  std::string Make(TFraktBrevLagGrunnlag* F) {
    // Uses whatever kind, selection and compress mark the screen has at this moment. Tests that
    // set the compress box by hand call this directly instead of MakeFile, which chooses a kind
    // first.
    QTest::mouseClick(F->BtnLagFil1, Qt::LeftButton);
    Settle();
    // An empty result means that no file has been named or that it could not be read.
    return F->LastFile().empty() ? std::string() : ReadBytes(F->LastFile());
  }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBLevering deliveries_{nullptr};
  // Items and orders use the general table class, so the table name and the record size are given
  // here. The size comes from the catalogue and must fit the record types used in Item and Order.
  TdbView items_{nullptr, "Vare", CatalogRecordSize("Vare")};
  TdbView orders_{nullptr, "Bestilling", CatalogRecordSize("Bestilling")};
  TdBPalle pallets_{nullptr};
  TdBPalleItem palletLines_{nullptr};
  TdBFraktbrevItem lines_{nullptr};
  TdBFraktBrev waybills_{nullptr};
  // Record numbers of the pallet lines, filled in by Season; the names follow the table at the
  // top, with pears_ for line p.
  std::int32_t a_ = 0, b_ = 0, c_ = 0, g1_ = 0, g2_ = 0, d_ = 0, pears_ = 0;
  // Fixes the decimal comma for the whole fixture, so the expected texts such as "11,75" do not
  // depend on the machine's own settings.
  testsupport::FixedFormat format_{','};
  testsupport::UrlCatcher shown_;
};

TEST_F(FraktBrevLagGrunnlagTest, TheListHoldsThePalletLinesOfThePeriodsWaybillsOfTheMainGroup) {
  auto* f = Open();
  ASSERT_NE(f, nullptr);
  // The comparison covers the order as well as the contents, and the cell checks below depend on
  // it: row 0 is line a and row 5 is line d.
  EXPECT_EQ(testsupport::LineFps(*f->View1), (std::vector<std::int32_t>{a_, b_, c_, g1_, g2_, d_}));
  EXPECT_EQ(f->LAnt->text().toStdString(), "Ant = 32");
  EXPECT_EQ(f->LLines->text().toStdString(), "Linjer =6");
  // The columns the files are made from.
  EXPECT_EQ(f->View1->Cell(0, X::ColOrdreNr), "PO-77");
  EXPECT_EQ(f->View1->Cell(0, X::ColFraktBrevNr), "5120");
  EXPECT_EQ(f->View1->Cell(0, X::ColDato), "04.03.2024");
  EXPECT_EQ(f->View1->Cell(0, X::ColTerminalNr), "4711");
  EXPECT_EQ(f->View1->Cell(0, X::ColAvregningsNr), "33");
  EXPECT_EQ(f->View1->Cell(0, X::ColPris), "11,75");
  EXPECT_EQ(f->View1->Cell(0, X::ColSum), "117,50");
  EXPECT_EQ(f->View1->Cell(5, X::ColSum), "") << "an order-less line has no order price";

  // Prices from the item register, then set to 0,00.
  QTest::mouseClick(f->CPrisVare, Qt::LeftButton, {}, QPoint(5, f->CPrisVare->height() / 2));
  // A new price mode takes effect only when the list is asked for again, hence the click on update
  // after each change.
  QTest::mouseClick(f->BtnUpdate, Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->View1->Cell(0, X::ColSum), "125,00");
  // Line d has no order but does have an item, so this mode can price it: 4 x 10 = 40,00.
  EXPECT_EQ(f->View1->Cell(5, X::ColSum), "40,00");
  QTest::mouseClick(f->RPrisNull, Qt::LeftButton, {}, QPoint(5, f->RPrisNull->height() / 2));
  QTest::mouseClick(f->BtnUpdate, Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->View1->Cell(5, X::ColPris), "0,00");

  // The sub group narrows the list; the period too.
  testsupport::ChooseCode(f->FKUnderGruppe, "AROMA");
  Settle();
  EXPECT_EQ(testsupport::LineFps(*f->View1), (std::vector<std::int32_t>{a_, b_, g1_, g2_}));
  // Moving the start to 5 March drops a, b, g1 and g2, whose waybill is of 4 March. Line d is late
  // enough but belongs to sub group DISCOVERY, so with AROMA still chosen nothing is left.
  f->Date1->SetDayNumber(DayOf(2024, 3, 5));
  QTest::mouseClick(f->BtnUpdate, Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->View1->LineCount(), 0);
}

TEST_F(FraktBrevLagGrunnlagTest, UpdateWithoutAMainGroupWarnsAndAsksNothing) {
  // Opened by hand because Open would choose a main group, which is just what must be absent here.
  auto* f = dynamic_cast<TFraktBrevLagGrunnlag*>(OpenScreen("TFraktBrevLagGrunnlag", nullptr, {}));
  ASSERT_NE(f, nullptr);
  f->show();
  Settle();
  // Cleared after the screen has settled, so the single message counted below can only come from
  // the click.
  ui_.Messages.clear();
  QTest::mouseClick(f->BtnUpdate, Qt::LeftButton);
  Settle();
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text, "Hovedgruppe mangler");
  EXPECT_EQ(f->View1->LineCount(), 0);
  EXPECT_EQ(f->View1->ColumnCount(), 0) << "no list was asked for";
}

// The five layouts against files written by hand from the layouts' tables.
TEST_F(FraktBrevLagGrunnlagTest, TheFiveLayoutsAreWrittenAsTheGoldenFiles) {
  struct TCase {
    int Kind;
    const char* Golden;
    const char* Name;
  };
  const TCase cases[] = {
      {0, "Avrekning.golden.csv", "Avrekning_ZADO_EPLE_2024-03-05 14-07.csv"},
      {1, "Omsetning.golden.csv", "Omsetning_ZADO_EPLE_2024-03-05 14-07.csv"},
      {2, "GH_Avrekning.golden.csv", "GH_Avrekning_ZADO_EPLE_2024-03-05 14-07.csv"},
      {3, "GH_Omsetning.golden.csv", "GH_Omsetning_ZADO_EPLE_2024-03-05 14-07.csv"},
      {4, "GH_Kvantum.golden.csv", "GH_Kvantum_ZADO_EPLE_2024-03-05 14-07.csv"},
  };
  // Each layout gets a newly opened screen, so the note, the selection and the compress mark of
  // one case cannot colour the next.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Golden);
    auto* f = Open();
    ASSERT_NE(f, nullptr);
    // A note of two lines goes into the layouts that carry it as one field.
    f->EAnmerk->setFocus();
    QTest::keyClicks(f->EAnmerk, "Uke 10");
    QTest::keyClick(f->EAnmerk, Qt::Key_Return);
    QTest::keyClicks(f->EAnmerk, "Levert Oslo");
    // Emptied just before the file is made, so a caught address must stem from this case.
    shown_.urls.clear();
    const std::string bytes = MakeFile(f, c.Kind);
    const std::string golden = Golden(c.Golden);
    // Without this check a missing golden file and a file that was never written would both read
    // as empty and compare equal.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(bytes, golden);
    // The stamp in the name is the fixed clock's 5 March 2024 14:07, with a hyphen in place of the
    // colon.
    EXPECT_EQ(std::filesystem::path(f->LastFile()).filename().string(), c.Name);
    EXPECT_EQ(std::filesystem::path(f->LastFile()).parent_path(),
              std::filesystem::path(LocalPath("AVREKNING")));
    EXPECT_FALSE(shown_.urls.empty()) << "the file's folder is shown";
    f->close();
    delete f;
  }
}

TEST_F(FraktBrevLagGrunnlagTest, ThePriceTakesTheSystemDecimalSeparator) {
  // Replaces the fixture's decimal comma for this test and must be in place before Open, which
  // already fetches and formats the list.
  testsupport::FixedFormat point('.');
  auto* f = Open();
  ASSERT_NE(f, nullptr);
  testsupport::MarkLines(*f->View1, {a_});
  const std::string bytes = MakeFile(f, 0);
  // With a single marked line of 10 boxes the sum is 10 x 11.75 = 117.50. Kind 0 separates by
  // commas and quotes the price; kind 3 below separates by semicolons and leaves it bare.
  EXPECT_NE(bytes.find(",\"KASSE\",\"11.75\",\"117.50\","), std::string::npos) << bytes;
  const std::string gh = MakeFile(f, 3);
  EXPECT_NE(gh.find(";1001;10;11.75;04.03.2024;"), std::string::npos) << gh;
}

TEST_F(FraktBrevLagGrunnlagTest, CompressMergesSelectedLinesOfOneDeliveryProducerItemAndWaybill) {
  auto* f = Open();
  ASSERT_NE(f, nullptr);
  // Only the marked lines take part: a and b merge, the lines without a
  // delivery number never do.
  testsupport::ClickLine(*f->View1, a_);
  testsupport::ClickLine(*f->View1, b_, Qt::ControlModifier);
  testsupport::ClickLine(*f->View1, g1_, Qt::ControlModifier);
  testsupport::ClickLine(*f->View1, g2_, Qt::ControlModifier);
  // The kind is settled before the box is ticked, because choosing a kind can change the box: kind
  // 2 ticks it and kind 3 clears it.
  testsupport::ChooseIndex(f->ComboBoxEksport, 0);
  QTest::mouseClick(f->CKomprimer, Qt::LeftButton, {}, QPoint(5, f->CKomprimer->height() / 2));
  ASSERT_TRUE(f->CKomprimer->isChecked());
  const std::string bytes = Make(f);
  // Merging changes the list itself: b disappears into a, the first of the two. Lines c and d stay
  // in the list unmerged and, being unmarked, are absent from the file.
  EXPECT_EQ(testsupport::LineFps(*f->View1), (std::vector<std::int32_t>{a_, c_, g1_, g2_, d_}));
  EXPECT_EQ(f->View1->Cell(0, X::ColKvantum), "15");
  EXPECT_EQ(f->View1->Cell(0, X::ColKg), "90,00");
  // The sum follows the merged quantity: (10 + 5) x 11.75 = 176,25.
  EXPECT_EQ(f->View1->Cell(0, X::ColSum), "176,25");
  // The header is converted to code page 1252 because the comparison is on the file's bytes. The
  // empty third field in the last two lines is the missing delivery number.
  EXPECT_EQ(bytes, Utf8ToCp1252(WaybillExportHeader(0)) + "\r\n" +
                       "\"04.03.2024\",101,7001,5120,PO-77,1001,15,\"KASSE\",\"11,75\",\"176,25\",Z-101,50101\r\n"
                       "\"04.03.2024\",101,,5120,PO-77,1001,3,\"KASSE\",\"11,75\",\"35,25\",Z-101,50101\r\n"
                       "\"04.03.2024\",101,,5120,PO-77,1001,2,\"KASSE\",\"11,75\",\"23,50\",Z-101,50101\r\n");

  // With nothing marked every line is taken, and every line merges with
  // its own kind: c and d are of one delivery and producer but of two
  // items and waybills.
  QTest::mouseClick(f->BtnUpdate, Qt::LeftButton);
  Settle();
  f->View1->UnselectAll();
  ASSERT_TRUE(f->CKomprimer->isChecked());
  Make(f);
  EXPECT_EQ(testsupport::LineFps(*f->View1), (std::vector<std::int32_t>{a_, c_, g1_, g2_, d_}));
}

TEST_F(FraktBrevLagGrunnlagTest, TheSettlementKindTicksCompressAndIsRememberedForNextTime) {
  auto* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ComboBoxEksport->currentIndex(), 0);
  EXPECT_FALSE(f->CKomprimer->isChecked());
  testsupport::ChooseIndex(f->ComboBoxEksport, 2);
  EXPECT_TRUE(f->CKomprimer->isChecked());
  testsupport::ChooseIndex(f->ComboBoxEksport, 3);
  EXPECT_FALSE(f->CKomprimer->isChecked());
  // Going from 2 to 3 and back means the remembered value must be the last choice made, not the
  // first one.
  testsupport::ChooseIndex(f->ComboBoxEksport, 2);
  f->close();
  delete f;
  // Read only after the screen is closed and deleted, so the choice must be on disk by then for
  // the next screen to find it.
  EXPECT_NE(ReadBytes(LocalPath("CONFIG/FraktBrevEksportValg")).find("EksportValg=2"), std::string::npos);

  auto* again = Open();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->ComboBoxEksport->currentIndex(), 2);
  EXPECT_TRUE(again->CKomprimer->isChecked()) << "kind 2 ticks it at start";
}

TEST_F(FraktBrevLagGrunnlagTest, MarkDateStoresTheTransferDayOfTheSelectedLinesItCanLock) {
  auto* f = Open();
  ASSERT_NE(f, nullptr);
  // Another client holds line c.
  std::unique_ptr<TClientSocket> socket;
  // The socket is declared before the link and is therefore destroyed after it when the test ends.
  auto other = SecondLink(socket);
  ASSERT_NE(other, nullptr);
  TPalleItemRecord held{};
  ASSERT_TRUE(other->ReadRecord(palletLines_.TableNo, c_, 1, &held, sizeof held));

  testsupport::ClickLine(*f->View1, c_);
  testsupport::ClickLine(*f->View1, d_, Qt::ControlModifier);
  // The handler has to be registered before the button is clicked: the dialog is modal, so the
  // click does not return until something inside the dialog has closed it.
  testsupport::WhenModal<TMyInputDate>([](TMyInputDate* d) {
    EXPECT_EQ(d->DDate->GetDayNumber(), DayOf(2024, 3, 5)) << "today by default";
    d->DDate->SetDateText("12.03.2024");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(f->BtnSetDate, Qt::LeftButton);
  Settle();
  EXPECT_EQ(Stored<TPalleItemRecord>(palletLines_, d_).OverfortDato, DayOf(2024, 3, 12));
  // One line that cannot be locked does not stop the rest: d, marked together with c, still gets
  // its day.
  EXPECT_EQ(Stored<TPalleItemRecord>(palletLines_, c_).OverfortDato, 0) << "held elsewhere: skipped";
  std::int32_t line = -1;
  // FindFp turns a record number into a row through its second argument; the row is looked up anew
  // for each line instead of being assumed.
  ASSERT_TRUE(f->View1->FindFp(d_, line));
  EXPECT_EQ(f->View1->Cell(line, X::ColOverfort), "12.03.2024");
  ASSERT_TRUE(f->View1->FindFp(c_, line));
  EXPECT_EQ(f->View1->Cell(line, X::ColOverfort), "");

  // Cancel marks nothing.
  testsupport::ClickLine(*f->View1, a_);
  testsupport::WhenModal<TMyInputDate>([](TMyInputDate* d) { QTest::mouseClick(d->BtnCancel, Qt::LeftButton); });
  QTest::mouseClick(f->BtnSetDate, Qt::LeftButton);
  Settle();
  EXPECT_EQ(Stored<TPalleItemRecord>(palletLines_, a_).OverfortDato, 0);

  // The list asked again shows the stored day.
  QTest::mouseClick(f->BtnUpdate, Qt::LeftButton);
  Settle();
  ASSERT_TRUE(f->View1->FindFp(d_, line));
  EXPECT_EQ(f->View1->Cell(line, X::ColOverfort), "12.03.2024");
}

// "Auto merk" marks the lines the buyer has not had: no transfer date, a
// producer number at the buyer and a delivery number, whatever the price
// mode (at "Pris settes til 0,00", the default, every sum is "0,00").
TEST_F(FraktBrevLagGrunnlagTest, AutoSelectMarksTheUntransferredLinesWithProducerAndDeliveryNumbers) {
  // Stored before any screen is opened, so both rounds fetch c with its transfer day already set.
  MarkTransferred(c_, DayOf(2024, 3, 4));
  for (const bool pricesFromOrders : {false, true}) {
    SCOPED_TRACE(pricesFromOrders ? "prices from orders" : "price set to 0,00");
    auto* f = dynamic_cast<TFraktBrevLagGrunnlag*>(OpenScreen("TFraktBrevLagGrunnlag", nullptr, {}));
    ASSERT_NE(f, nullptr);
    f->show();
    Settle();
    EXPECT_TRUE(f->RPrisNull->isChecked());
    if (pricesFromOrders) QTest::mouseClick(f->CPrisBest, Qt::LeftButton, {}, QPoint(5, f->CPrisBest->height() / 2));
    testsupport::ChooseCode(f->FKHovedGruppe, "EPLE");
    Settle();
    // Six lines including c: a transferred line stays in the list and is only passed over when
    // lines are marked.
    ASSERT_EQ(f->View1->LineCount(), 6);
    // Line c is selected first to show that the button replaces the earlier selection; if it
    // merely added to it, c would be among the marked lines below.
    testsupport::ClickLine(*f->View1, c_);
    QTest::mouseClick(f->BtnAutoSelect, Qt::LeftButton);
    Settle();
    // Line c went to the buyer on 4 March; g1 and g2 have no delivery number.
    std::vector<std::int32_t> marked;
    // NextSelected starts from -1, moves the row on to the next selected line and returns false
    // after the last one, so the lines come in list order.
    for (std::int32_t line = -1; f->View1->NextSelected(line);) marked.push_back(f->View1->LineFp(line));
    EXPECT_EQ(marked, (std::vector<std::int32_t>{a_, b_, d_}));
    EXPECT_EQ(f->LAntSel->text().toStdString(), "3 linjer merket");
    f->close();
    delete f;
  }
}

// "Lag fil" with nothing selected writes the lines not yet transferred; a
// line marked transferred never goes to the buyer twice, and when every
// line has gone the file is not written and the user is told why.
TEST_F(FraktBrevLagGrunnlagTest, MakingAFileWithNothingSelectedLeavesTheTransferredLinesOut) {
  auto* f = Open();
  ASSERT_NE(f, nullptr);
  // Line c is marked transferred as a user does it.
  testsupport::ClickLine(*f->View1, c_);
  testsupport::WhenModal<TMyInputDate>([](TMyInputDate* d) {
    d->DDate->SetDateText("04.03.2024");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(f->BtnSetDate, Qt::LeftButton);
  Settle();
  ASSERT_EQ(Stored<TPalleItemRecord>(palletLines_, c_).OverfortDato, DayOf(2024, 3, 4));

  // Line c is still selected from setting its date. Left that way, the file would be made from a
  // selection and not from the whole list.
  f->View1->UnselectAll();
  const std::string file = MakeFile(f, 0);
  std::vector<std::int32_t> written;
  // The lines taken are left selected afterwards, so the selection tells which ones went into the
  // file.
  for (std::int32_t line = -1; f->View1->NextSelected(line);) written.push_back(f->View1->LineFp(line));
  EXPECT_EQ(written, (std::vector<std::int32_t>{a_, b_, g1_, g2_, d_}));
  // The header and five lines; line c (producer 102, delivery 7002 on
  // waybill 5120) is not among them, line d (the same on 5121) is.
  int lines = 0;
  for (std::size_t at = 0; at < file.size();) {
    // When no further "\r\n" is found, find gives npos and min cuts it to the file's size, so a
    // last line without an end is still counted and the loop stops. Empty lines are not counted.
    const std::size_t end = std::min(file.find("\r\n", at), file.size());
    if (end > at) ++lines;
    at = end + 2;
  }
  EXPECT_EQ(lines, 6) << file;
  // Producer and delivery are the same for c and d, so the waybill number has to be part of the
  // text searched for.
  EXPECT_EQ(file.find(",102,7002,5120,"), std::string::npos) << file;
  EXPECT_NE(file.find(",102,7002,5121,"), std::string::npos) << file;

  // Every line marked: nothing is written, and the user is told why.
  f->View1->SelectAll();
  // The dialog is accepted with its default day; which day it is does not matter, only that no
  // line is left without one.
  testsupport::WhenModal<TMyInputDate>([](TMyInputDate* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
  QTest::mouseClick(f->BtnSetDate, Qt::LeftButton);
  Settle();
  f->View1->UnselectAll();
  // The same minute names the same file: it is removed first.
  ASSERT_TRUE(std::filesystem::remove(f->LastFile()));
  ui_.Messages.clear();
  QTest::mouseClick(f->BtnLagFil1, Qt::LeftButton);
  Settle();
  EXPECT_FALSE(std::filesystem::exists(f->LastFile())) << "no file written";
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text, "Alle linjene er overført før");
}

TEST_F(FraktBrevLagGrunnlagTest, RemovingLinesLeavesTheServerAndUpdateBringsThemBack) {
  auto* f = Open();
  ASSERT_NE(f, nullptr);
  testsupport::ClickLine(*f->View1, b_);
  testsupport::ClickLine(*f->View1, c_, Qt::ControlModifier);
  ui_.Messages.clear();
  // Answers are queued before the click because the question is asked, and must be answered, while
  // the click is being handled.
  ui_.Answers.push_back(mrNo);
  QTest::mouseClick(f->ToolButtonDelete, Qt::LeftButton);
  Settle();
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text, "Slette 2 linjer fra oversikten");
  EXPECT_EQ(f->View1->LineCount(), 6) << "No keeps them";
  ui_.Answers.push_back(mrYes);
  QTest::mouseClick(f->ToolButtonDelete, Qt::LeftButton);
  Settle();
  EXPECT_EQ(testsupport::LineFps(*f->View1), (std::vector<std::int32_t>{a_, g1_, g2_, d_}));
  // The total follows the lines that remain: 32 - 5 - 8 = 19.
  EXPECT_EQ(f->LAnt->text().toStdString(), "Ant = 19");
  EXPECT_EQ(Stored<TPalleItemRecord>(palletLines_, b_).Antall, 5) << "still stored";
  QTest::mouseClick(f->BtnUpdate, Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->View1->LineCount(), 6);
}

TEST_F(FraktBrevLagGrunnlagTest, CtrlASelectsAllLinesAndAgainNone) {
  auto* f = Open();
  ASSERT_NE(f, nullptr);
  f->activateWindow();
  f->View1->setFocus();
  QTest::keyClick(f->View1, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(f->View1->SelectedCount(), 6);
  // The same key toggles: with all six lines already selected it clears the selection.
  QTest::keyClick(f->View1, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(f->View1->SelectedCount(), 0);
}

// How a field is written and named, case by case.
TEST(WaybillExportCalc, FieldsAreQuotedOnlyWhereTheyMustBeAndFileNamesAreSafe) {
  // One field to write: Quoted asks for quotes whatever the text is, while with false they are
  // added only if the text holds the separator, a quotation mark or a line break.
  struct TCase {
    const char* Text;
    char Separator;
    bool Quoted;
    const char* Expected;
  };
  // "Z,101" appears with both separators because the need for quotes depends on the layout: a
  // comma matters between commas but not between semicolons. A quotation mark inside the text is
  // doubled, and a line break is kept as it is within the quotes.
  const TCase cases[] = {
      {"Z-101", ',', false, "Z-101"},
      {"Z,101", ',', false, "\"Z,101\""},
      {"Z,101", ';', false, "Z,101"},
      {"Berg; Per", ';', false, "\"Berg; Per\""},
      {"Epler \"Aroma\"", ';', false, "\"Epler \"\"Aroma\"\"\""},
      {"to\r\nlinjer", ';', false, "\"to\r\nlinjer\""},
      {"", ',', true, "\"\""},
      {"11,75", ',', true, "\"11,75\""},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(WaybillExportField(c.Text, c.Separator, c.Quoted), c.Expected) << c.Text;

  EXPECT_EQ(WaybillExportFileName(0, "ZADO", "EPLE", "2024-03-05 14-07"),
            "Avrekning_ZADO_EPLE_2024-03-05 14-07.csv");
  // Each replaced character gives one underscore: "../Z" becomes "___Z", which after the joining
  // underscore makes four in a row. The letter Æ is kept.
  EXPECT_EQ(WaybillExportFileName(2, "../Z", "PÆRE/NY", "2024-03-05 14-07"),
            "GH_Avrekning____Z_PÆRE_NY_2024-03-05 14-07.csv");
  // A space in a group name is replaced too, whereas the one inside the time stamp above stays, so
  // the stamp must arrive already fit for a file name.
  EXPECT_EQ(WaybillExportFileName(4, "A:B\\C", "x y", "s"), "GH_Kvantum_A_B_C_x_y_s.csv");
}

}  // namespace
