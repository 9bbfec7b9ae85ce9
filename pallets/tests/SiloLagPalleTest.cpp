// Pallets packed from a silo against a real StandInServer, driven as the
// packer does: the form opened as the menu and the list of today's orders
// open it, the silo chosen in the frame's lookup, the item in the item
// search, pallets made with "Ny palle" or "Fyll eksisterende palle" and
// saved or cancelled in the pallet edit form, labels printed from the two
// printer groups. What the form stored is read back from the server: the
// pallets and their lines, and the silo movement the saved pallet booked.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "deliveries/MySilo.h"
#include "deliveries/SiloFrameScreens.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/PalletScreens.h"
#include "pallets/edit/PalleEdit.h"
#include "pallets/silo/SiloLagPalle.h"
#include "pallets/silo/SiloPalletCalc.h"
#include "products/MyPrisGruppe.h"
#include "products/MyVare.h"
#include "products/VareSearch.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/SiloInnUtRecord.h"
#include "records/deliveries/SiloRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "ui/forms/UMyLanForm.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UdBEdit.h"

namespace {

using testsupport::Settle;

// Given to the pallet settings before each test and put back with the rest of them in BeforeClose.
constexpr std::int32_t kPrefix = 7080001;
// The number appears twice on the server, in the delivery and in its silo movement. The tests also
// expect it as the text "4711", in the batch field, the pallet's origin and the label's lot, so a
// change here has to reach those strings too.
constexpr std::int32_t kDeliveryNo = 4711;

// ---------------------------------------------------------------------------
// The rules without a screen

TEST(SiloPalletCalc, ThePalletsKgSplitsIntoPackedOverweightAndDisposed) {
  // Four inputs, then the three amounts expected from them. Both percentages are taken of the net
  // kg and not of each other: 40 x 10 = 400, 3 % of that is 12, 2 % is 8, and the total is 420.
  struct Case {
    std::int32_t Count;
    double KgPerUnit, Over, Disposed;
    double Kg, KgOver, KgDisposed;
  } cases[] = {
      {40, 10, 3, 2, 400, 12, 8},  // 3 % and 2 % of 400 kg
      {40, 10, 0, 0, 400, 0, 0},
      {14, 10, 3, 0, 140, 4.2, 0},
      {0, 10, 3, 2, 0, 0, 0},
      {-6, 10, 3, 2, -60, -1.8, -1.2},  // a count the packer still has to correct
  };
  for (const Case& c : cases) {
    const TSiloPalletKg kg = SiloPalletKg(c.Count, c.KgPerUnit, c.Over, c.Disposed);
    EXPECT_DOUBLE_EQ(kg.Kg, c.Kg) << c.Count;
    // Near instead of equal, since amounts such as 4.2 and -1.8 have no exact binary value. The
    // net kg in these cases are whole numbers and can be compared exactly.
    EXPECT_NEAR(kg.Overvekt, c.KgOver, 1e-9) << c.Count;
    EXPECT_NEAR(kg.Utkast, c.KgDisposed, 1e-9) << c.Count;
    EXPECT_NEAR(kg.Total(), c.Kg + c.KgOver + c.KgDisposed, 1e-9) << c.Count;
  }
}

TEST(SiloPalletCalc, TheRateCountsOnlyAfterTenSecondsAndHalfAKilo) {
  // Times are day numbers with the time of day as the fraction, so a second is 1/86400 of a day
  // and the .5 is noon.
  const double t0 = 46000.5;
  const double second = 1.0 / 86400;
  struct Case {
    double Kg, Seconds, Rate;
  } cases[] = {
      {420, 30, 840},   // 420 kg in 30 seconds
      {420, 60, 420},
      {420, 10, 0},     // not more than ten seconds
      {420, 5, 0},
      {0.5, 60, 0},     // half a kilo or less
      {420, -30, 0},    // started before the last pallet was saved
  };
  // The rate is kg per minute: 420 kg in 30 seconds is 420 / 30 x 60 = 840. The difference of two
  // day numbers near 46000 loses some digits of the seconds, which is why the tolerance is wider
  // than in the kg test.
  for (const Case& c : cases)
    EXPECT_NEAR(SiloPalletRate(c.Kg, t0 + c.Seconds * second, t0), c.Rate, 1e-3)
        << c.Kg << " kg in " << c.Seconds << " s";
}

TEST(SiloPalletCalc, ANewLineFillsThePalletAndTheNotesSayWhereItCameFrom) {
  // The texts compared below are the English ones, so the language is set before any of them is
  // built.
  CurrentLan = 2;
  // The line gets what the pallet lacks: 44 - 30 = 14. The result is not held at zero, so 50
  // crates on a pallet for 44 give -6, the same negative count that the kg cases above carry
  // through.
  EXPECT_EQ(SiloPalletLineCount(44, 30), 14);
  EXPECT_EQ(SiloPalletLineCount(44, 0), 44);
  EXPECT_EQ(SiloPalletLineCount(44, 44), 0);
  EXPECT_EQ(SiloPalletLineCount(44, 50), -6);
  // Without an order the result is dashes whatever the amounts are. With one it is ordered less
  // made, and the half crate left by 60 - 59.5 shows as 1, not as 0, so unfinished work does not
  // look finished.
  EXPECT_EQ(SiloPalletToDoText(false, 60, 10), "---");
  EXPECT_EQ(SiloPalletToDoText(true, 60, 10), "50");
  EXPECT_EQ(SiloPalletToDoText(true, 60, 59.5), "1");
  EXPECT_EQ(SiloPalletOrigin("Silo 1", "Klasse 1", 4711, "Nordmann, Ola"),
            "FromSilo: Silo 1 Klasse 1: 4711 Nordmann, Ola");
  // Noon on a fixed day, so that now - 1 further down is noon the day before and the two date
  // texts differ.
  const double now = EncodeDateValue(2026, 12, 17) + 0.5;
  EXPECT_EQ(SiloNewPalletNote("Kari", "Silo 1", now, 4711, "AROMA"),
            "Kari: New pallet from Silo 1 " + DateTimeText(false, now) + ", Del.No:4711 AROMA");
  // The earlier note, "Gammel", goes in as the last argument and comes out behind the new text.
  // The result is then passed on as the earlier note of the next entry, which gives the chain:
  // added to pallet, date changed, old note.
  const std::string dated = SiloPalletDateNote(now - 1, now, "Gammel");
  EXPECT_EQ(dated, "Pallet date changed from " + DateText(false, true, now - 1) + " to " +
                       DateText(false, true, now) + ", Gammel");
  EXPECT_EQ(SiloAddedToPalletNote("Kari", "Silo 1", now, dated),
            "Kari: Added to pallet from Silo 1 " + DateTimeText(false, now) + ", " + dated);
}

// ---------------------------------------------------------------------------
// The form

class SiloPallets : public testsupport::AdminSession {
 protected:
  // Each dB name is paired with the fixture's own table object. The helpers write the season
  // through these objects, and the tests read back through them what the form stored.
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBVare, items_);
    UseTable(dBBestilling, orders_);
    UseTable(dBLevering, deliveries_);
    UseTable(dBPrisGruppe, priceGroups_);
    UseTable(dBSilo, silos_);
    UseTable(dBSiloInnUt, movements_);
    UseTable(dBPalle, pallets_);
    UseTable(dBFraktbrevItem, waybillLines_);
    UseTable(dBFraktBrev, waybills_);
    UseTable(dBPalleItem, palletLines_);
  }

  void AfterBind() override {
    // The settings are shared by the whole test program, so they are saved before the first one is
    // changed. BeforeClose puts them back.
    savedProfile_ = LoginProfile;
    savedContext_ = TdBPalle::Settings();
    savedRefresh_ = TSiloLagPalle::RefreshIntervalMs();
    savedProgress_ = TSiloLagPalle::ProgressIntervalMs();
    // Short intervals let the QTRY waits in the tests see the form's timed updates quickly. They
    // have to be set before a form is opened through Open.
    TSiloLagPalle::RefreshIntervalMs() = 50;
    TSiloLagPalle::ProgressIntervalMs() = 50;
    TdBPalle::Settings().Gs1Prefix = kPrefix;
    LoginProfile.StaffLogin = true;
    LoginProfile.SubPacker = false;
    // Open asks for the form by its name, so the screens must be registered before a test gets
    // that far.
    RegisterPalletScreens();
    RegisterSiloPalletScreens();
    // Apples take 3 % overweight.
    Code("F1", "EPLE", "", [](TFKRecord& c) { c.Real217.set(3.0); });
    // AROMA has EPLE as its master and is given no percentage of its own. The form is still
    // expected to show 3 % for a delivery of AROMA, so that figure has to come from EPLE.
    Code("F2", "AROMA", "EPLE", nullptr);
    // The order matters from here on. Delivery and Movement copy producer_, Movement also copies
    // klasse1_, and it takes the record numbers of the silo and the delivery as arguments. Moved
    // up, it would store zeros for them.
    producer_ = Member(1001, "Ola", "Nordmann", "PRODUSENT");
    buyer_ = Member(2001, "", "Fruktgrossisten", "KUNDE");
    klasse1_ = PriceGroup("Klasse 1");
    // The record number is not kept, because the label test picks this group by its name in the
    // combo box.
    PriceGroup("Klasse 2");
    aroma_ = Item("EPL-AROMA", "Epler Aroma 10 kg", 10, 44);
    delivery_ = Delivery(kDeliveryNo);
    silo_ = Silo("Silo 1");
    movement_ = Movement(silo_, delivery_, 1000);
  }

  void BeforeClose() override {
    // The forms go first, while the settings and the print hook they were opened with are still in
    // place. The resets below then no longer meet an open form.
    testsupport::CloseClientForms();
    SiloPalletPrintIfcoLabels().Reset();
    SetScreenObserver(nullptr);
    SetClock(nullptr);
    TSiloLagPalle::RefreshIntervalMs() = savedRefresh_;
    TSiloLagPalle::ProgressIntervalMs() = savedProgress_;
    TdBPalle::Settings() = savedContext_;
    LoginProfile = savedProfile_;
  }

  // ---- the season ----

  void Code(const std::string& Category, const std::string& Code, const std::string& Master,
            const std::function<void(TFKRecord&)>& More) {
    auto fk = std::make_unique<TFKRecord>();
    // Cleared before InitRecord and not after, as clearing afterwards would wipe out what
    // InitRecord has set.
    std::memset(fk.get(), 0, sizeof *fk);
    codes_.InitRecord(fk.get());
    fk->Category.set(Category);
    fk->Code.set(Code);
    fk->Name.set(Code);
    // An empty Master makes a top code. Otherwise the master is looked for in category F1, so this
    // helper builds two levels and no more.
    if (!Master.empty()) {
      fk->MasterCategory.set("F1");
      fk->MasterCode.set(Master);
    }
    // The caller may pass nullptr, which makes an empty function, and calling an empty
    // std::function throws.
    if (More) More(*fk);
    // ASSERT works here because the helper returns nothing. The helpers that return a record
    // number have to use EXPECT, since a failed ASSERT returns without a value. A failure here
    // leaves this helper, not the test itself.
    ASSERT_TRUE(codes_.WriteRecord(fk.get()));
  }

  std::int32_t Member(std::int32_t Nr, const std::string& First, const std::string& Last,
                      const std::string& Type) {
    auto m = std::make_unique<TMedlemRecord>();
    std::memset(m.get(), 0, sizeof *m);
    members_.InitRecord(m.get());
    m->ForNavn.set(First);
    m->EtterNavn.set(Last);
    m->MedlemsNr = Nr;
    m->MedlemType.set(Type);
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    // The record number, not the member number. Fields ending in Fp take this one, while MedlemNr
    // takes the number passed in, such as 1001.
    return m->Header.RecNo;
  }

  std::int32_t PriceGroup(const std::string& Name) {
    auto g = std::make_unique<TPrisGruppeRecord>();
    priceGroups_.InitRecord(g.get());
    g->Hovedgruppe.set("EPLE");
    g->Navn.set(Name);
    g->Klasse = 1;
    EXPECT_TRUE(priceGroups_.WriteRecord(g.get()));
    return g->Header.RecNo;
  }

  std::int32_t Item(const std::string& Number, const std::string& Name, double KgPerUnit,
                    std::int32_t PerPallet) {
    auto v = std::make_unique<TVareRecord>();
    std::memset(v.get(), 0, sizeof *v);
    items_.InitRecord(v.get());
    v->VareNr.set(Number);
    v->Navn.set(Name);
    v->Enhet.set("KASSE");
    v->Emballasje.set("IFCO 6420");
    // Weight and crates per pallet drive most expected figures: a full pallet is 44 x 10 = 440 kg,
    // and 30 crates leave room for 14. The temperature of 4 set below is expected again as the
    // pallet's transport temperature.
    v->KgPrEnhet = KgPerUnit;
    v->AntPrPalle = PerPallet;
    v->SalgsOrg.set("GRO");
    v->HovedGruppe.set("EPLE");
    v->Temperatur = 4;
    EXPECT_TRUE(items_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }

  std::int32_t Delivery(std::int32_t Number) {
    auto d = std::make_unique<TLeveringRecord>();
    deliveries_.InitRecord(d.get());
    d->LeveringNr = Number;
    // Taken from the fixture, so the producer must have been written before a delivery is made.
    d->MedlemFp = producer_;
    d->MedlemNr = 1001;
    d->ProdusentNavn.set("Nordmann, Ola");
    d->LeveringsDato = NowDateTime();
    d->SalgsOrg.set("GRO");
    d->Hovedgruppe.set("EPLE");
    d->Undergruppe.set("AROMA");
    d->KgVegd = 1000;
    EXPECT_TRUE(deliveries_.WriteRecord(d.get()));
    return d->Header.RecNo;
  }

  std::int32_t Silo(const std::string& Name) {
    TSiloRecord s{};
    silos_.InitRecord(&s);
    s.Navn.set(Name);
    s.Storrelse = 10000;
    EXPECT_TRUE(silos_.WriteRecord(&s));
    return s.Header.RecNo;
  }

  // The delivery's fruit put into the silo at goods receipt.
  std::int32_t Movement(std::int32_t Silo, std::int32_t Delivery, double Kg) {
    TSiloInnUtRecord m{};
    movements_.InitRecord(&m);
    m.SiloFp = Silo;
    // The silo's name is stored in the movement beside its record number. It is fixed here
    // whatever silo is passed in, and fits because AfterBind names its silo the same.
    m.SiloNavn.set("Silo 1");
    m.LeveringFp = Delivery;
    // What is left starts equal to what came in. Saved pallets take their net, overweight and
    // disposed kg from KgIgjen, so the tests compare it with 1000 less those amounts.
    m.KgInn = m.KgIgjen = Kg;
    // One hour ago, as 1.0 / 24 is an hour in day numbers.
    m.DatoInn = NowDateTime() - 1.0 / 24;
    m.Hovedgruppe.set("EPLE");
    m.Undergruppe.set("AROMA");
    m.MedlemFp = producer_;
    m.MedlemNr = 1001;
    m.ProdusentNavn.set("Nordmann, Ola");
    m.LeveringNr = kDeliveryNo;
    m.PrisGruppeFp = klasse1_;
    m.PrisGruppeNavn.set("Klasse 1");
    m.FraMottak = 1;
    EXPECT_TRUE(movements_.WriteRecord(&m));
    return m.Header.RecNo;
  }

  // Yesterday's pallet with Crates of the item.
  std::int32_t OldPallet(std::int32_t Crates) {
    auto p = std::make_unique<TPalleRecord>();
    pallets_.InitRecord(p.get());
    // A whole day back, so that filling the pallet today has a date to change and a date note to
    // write. The remark "Gammel" lets the cancel test see that the old note survived.
    p->DatoLaget = NowDateTime() - 1;
    p->Merknad.set("Gammel");
    // The pallet is written before its line, because the line needs the record number that the
    // pallet has by then.
    EXPECT_TRUE(pallets_.WriteRecord(p.get()));
    auto l = std::make_unique<TPalleItemRecord>();
    palletLines_.InitRecord(l.get());
    l->PalleFp = p->Header.RecNo;
    l->VareFp = aroma_;
    l->Antall = Crates;
    l->KgPrEnhet = 10;
    EXPECT_TRUE(palletLines_.WriteRecord(l.get()));
    return p->Header.RecNo;
  }

  // ---- what the packer does ----

  // The form as the opener opens it through the screen registry.
  QPointer<TSiloLagPalle> Open(const TScreenArgs& Args = {}) {
    // A QPointer turns null when the form is deleted, which is how the tests see that it has
    // closed. The cast gives null as well if the registry returns nothing or a form of another
    // class.
    QPointer<TSiloLagPalle> f = qobject_cast<TSiloLagPalle*>(OpenScreen("TSiloLagPalle", nullptr, Args));
    EXPECT_TRUE(f);
    Settle();
    return f;
  }

  // The silo chosen in the frame's lookup; the content line follows with
  // the next refresh.
  static void ChooseSilo(TSiloLagPalle& F, std::int32_t Fp) {
    auto* lookup = F.SiloFrame->Widget()->findChild<TDBLookup*>("LookupSilo");
    ASSERT_NE(lookup, nullptr);
    // Choosing in code does not make a combo box emit activated, which Qt keeps for choices by the
    // user. The signal is therefore sent by hand below, or the frame would not hear of the choice.
    // A negative result means that the silo is not in the list.
    ASSERT_GE(lookup->SelectFp(Fp), 0);
    emit lookup->activated(lookup->currentIndex());
    // "Ny palle" is disabled until a content line is chosen, so its being enabled tells that the
    // line has arrived and the form is ready.
    QTRY_VERIFY_WITH_TIMEOUT(F.BtnNewPallet->isEnabled(), 10000);
  }

  // A click on the item, the item chosen in the search.
  void ChooseItem(TSiloLagPalle& F, std::int32_t ItemFp) {
    bool searched = false;
    // Set up before the click, since the search is modal and must be answered while it is open.
    // The handler writes to searched by reference, and the wait after the click stays in this
    // function until that has happened.
    testsupport::WhenModal<TVareSearch>([&](TVareSearch* s) {
      std::int32_t line = -1;
      // The list may still be loading when the search opens, and a line can be clicked only once
      // it is there.
      EXPECT_TRUE(testsupport::WaitUntil([&] { return s->View->FindFp(ItemFp, line); }));
      testsupport::ClickLine(*s->View, ItemFp);
      s->BtnSelect->click();
      searched = true;
    });
    // A scroll area gets its mouse events through its viewport, so a click sent to the memo itself
    // would miss.
    QTest::mouseClick(F.MemoVare->viewport(), Qt::LeftButton);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return searched; }));
    Settle();
  }

  // "Ny palle" (or with Fill "Fyll eksisterende palle" and Number typed):
  // the pallet edit form that opens.
  static QPointer<TPalleEdit> MakePallet(TSiloLagPalle& F, const std::string& FillNumber = "") {
    // With a number the dialog that asks for it is answered as well. The result is null when no
    // edit form opened, as after a number that was refused, so callers check it before use.
    if (!FillNumber.empty()) {
      testsupport::WhenModal<TMyInputShortStr>([FillNumber](TMyInputShortStr* d) {
        testsupport::TypeOver(d->MyEdit1, FillNumber);
        d->BtnOK->click();
      });
      QTest::mouseClick(F.BtnFillExisting, Qt::LeftButton);
    } else {
      QTest::mouseClick(F.BtnNewPallet, Qt::LeftButton);
    }
    Settle();
    return F.PalletForm;
  }

  static void Type(TMyEdit* Field, const std::string& Text) {
    // A field can take keyboard focus only in the active window, and both the packing form and the
    // pallet form may be open when this is called.
    QApplication::setActiveWindow(Field->window());
    Field->setFocus(Qt::OtherFocusReason);
    testsupport::TypeOver(Field, Text);
    // Tab leaves the field, so whatever the form does when a field is left has been set off before
    // Type returns.
    QTest::keyClick(Field, Qt::Key_Tab);
    Settle();
  }

  static void SavePallet(TPalleEdit& P) {
    // A successful save closes and deletes the form, so P must not be used after this call. The
    // callers hold a QPointer and see it turn null.
    QTest::mouseClick(P.OKBtn, Qt::LeftButton);
    Settle();
  }

  // A form with the silo chosen and the item set, ready to make pallets.
  QPointer<TSiloLagPalle> ReadyToPack(const TScreenArgs& Args = {}) {
    QPointer<TSiloLagPalle> f = Open(Args);
    if (!f) return f;
    ChooseSilo(*f, silo_);
    // An order brings its own item, and then the search is skipped. Opened for store without an
    // order, the form has none yet and the item is picked here.
    if (f->Vare.Header.RecNo <= 0) ChooseItem(*f, aroma_);
    return f;
  }

  std::vector<TPalleItemRecord> LinesOf(std::int32_t PalleFp) {
    std::vector<TPalleItemRecord> out;
    // The lines come in the order LinesOfPallet gives. The tests count on the first line being the
    // original one and on a line added by filling coming after it.
    for (const std::int32_t fp : palletLines_.LinesOfPallet(PalleFp))
      out.push_back(Stored<TPalleItemRecord>(palletLines_, fp));
    return out;
  }

  bool PalletActive(std::int32_t Fp) {
    // Emptied first so that the answer comes from the server and not from a copy cached before the
    // form deleted the pallet.
    TdbView::ClearAllRecordCaches();
    auto p = std::make_unique<TPalleRecord>();
    return pallets_.GetActiveRecord(Fp, p.get());
  }

  // Read again at each call, so a test can call it before and after a save and compare.
  TSiloInnUtRecord SiloMovement() { return Stored<TSiloInnUtRecord>(movements_, movement_); }

  // An order of Crates Aroma crates on waybill 880's line.
  struct TOrder {
    // Record numbers, not the printed numbers: the waybill itself is numbered 880 and the order
    // PO-77.
    std::int32_t Order = 0, Waybill = 0, Line = 0;
  };
  // The waybill comes first, then the order that refers to it, then the line that refers to both.
  // The order must also point back to the line, whose record number exists only after the line is
  // written, so the order is written twice.
  TOrder OrderOnWaybill(double Crates) {
    TOrder out;
    auto w = std::make_unique<TFraktBrevRecord>();
    waybills_.InitRecord(w.get());
    w->FraktBrevNr = 880;
    w->Dato = NowDateTime();
    w->BuyerFp = buyer_;
    w->BuyerName.set("Fruktgrossisten");
    w->BuyerAdr.set("Havna 2");
    w->BuyerPostNr.set("5000");
    w->BuyerSted.set("Bergen");
    w->BestRef.set("REF-9");
    w->SupplierName.set("Brimvalden Fruktlager");
    EXPECT_TRUE(waybills_.WriteRecord(w.get()));
    auto o = std::make_unique<TBestillingRecord>();
    orders_.InitRecord(o.get());
    o->Antall = Crates;
    o->VareFp = aroma_;
    o->MedlemFp = buyer_;
    o->OrdreNr.set("PO-77");
    o->Enhet.set("KASSE");
    o->VareTekst.set("Epler Aroma 10 kg");
    o->FraktBrevFp = w->Header.RecNo;
    o->FraktBrevNr = 880;
    EXPECT_TRUE(orders_.WriteRecord(o.get()));
    auto wl = std::make_unique<TFraktbrevItemRecord>();
    waybillLines_.InitRecord(wl.get());
    wl->FraktBrevFp = w->Header.RecNo;
    wl->BestillingFp = o->Header.RecNo;
    EXPECT_TRUE(waybillLines_.WriteRecord(wl.get()));
    // The second write changes a record that is already stored, so it is read back with its lock
    // before the line number is filled in.
    EXPECT_TRUE(orders_.ReadAndCheckLock(o->Header.RecNo, o.get()));
    o->FraktBrevLinjeFp = wl->Header.RecNo;
    EXPECT_TRUE(orders_.WriteRecord(o.get()));
    out.Order = o->Header.RecNo;
    out.Waybill = w->Header.RecNo;
    out.Line = wl->Header.RecNo;
    return out;
  }

  TLoginProfile savedProfile_;
  TPalletContext savedContext_;
  // Starting values only. AfterBind replaces both with the intervals in force before the test.
  int savedRefresh_ = 1000, savedProgress_ = 10000;
  // Record numbers from AfterBind, where zero means not written yet.
  std::int32_t producer_ = 0, buyer_ = 0, klasse1_ = 0, aroma_ = 0, delivery_ = 0, silo_ = 0,
               movement_ = 0;
  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBVare items_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBPrisGruppe priceGroups_{nullptr};
  TdBSilo silos_{nullptr};
  TdBSiloInnUt movements_{nullptr};
  TdBPalle pallets_{nullptr};
  TdBFraktbrevItem waybillLines_{nullptr};
  TdBFraktBrev waybills_{nullptr};
  TdBPalleItem palletLines_{nullptr};
};

TEST_F(SiloPallets, FromTheMenuTheSilosBottomLineGivesThePalletAndItsKgLeaveTheSilo) {
  QPointer<TSiloLagPalle> f = Open();
  ASSERT_TRUE(f);
  // For store, nothing to make before a content line is chosen.
  EXPECT_EQ(f->LCustomer->text().toStdString(), "(Produce pallet for store (not to Consignment))");
  EXPECT_EQ(f->LFraktbrev->text().toStdString(), "(no consignment)");
  EXPECT_EQ(f->EKasserToDo->GetStr(), "---");
  EXPECT_FALSE(f->BtnNewPallet->isEnabled());
  EXPECT_FALSE(f->BtnFillExisting->isEnabled());
  ChooseSilo(*f, silo_);
  EXPECT_EQ(f->SiloFrame->ContentCount(), 1);
  EXPECT_EQ(f->SiloFrame->ContentFp(), movement_);
  EXPECT_EQ(f->Levering.Header.RecNo, delivery_);
  // The batch number is proposed from the delivery number. It is ordinary text that the packer can
  // overtype, as the label test does.
  EXPECT_EQ(f->EBatchNo->GetStr(), "4711");
  // The 3 % stored on the code EPLE, filled in without being typed. The 2 % disposed is typed
  // further down, and the tests that leave it out book no disposed kg.
  EXPECT_DOUBLE_EQ(f->EOvervektProsent->GetFloat(), 3);
  EXPECT_EQ(f->Printer[0].ComboPrisGr->currentText().toStdString(), "Klasse 1");
  EXPECT_EQ(f->Printer[1].ComboPrisGr->currentText().toStdString(), "Klasse 1");
  ChooseItem(*f, aroma_);
  EXPECT_EQ(f->MemoVare->Text(), "GRO\nEpler Aroma 10 kg\nKASSE");
  EXPECT_EQ(f->LKasserPrPalle->text().toStdString(), "44 boxes per pallet");
  EXPECT_EQ(f->LKgPrKasse->text().toStdString(), "10 kg per box");
  Type(f->EUtkastProsent, "2");

  // A new pallet proposes a full pallet; the packer makes it 40 crates.
  QPointer<TPalleEdit> p = MakePallet(*f);
  ASSERT_TRUE(p);
  const std::int32_t pallet = p->Pallet().Header.RecNo;
  // The pallet and its line are already on the server while the edit form is open, before anything
  // is saved. That is why a cancel has to delete records and cannot simply drop the form.
  std::vector<TPalleItemRecord> lines = LinesOf(pallet);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Antall, 44);
  EXPECT_EQ(lines[0].Hovedlinje, 1);
  EXPECT_EQ(lines[0].VareFp, aroma_);
  EXPECT_EQ(lines[0].LevFp, delivery_);
  EXPECT_EQ(lines[0].LevNr, kDeliveryNo);
  EXPECT_EQ(lines[0].UnderGruppe.get(), "AROMA");
  EXPECT_EQ(lines[0].MedlemFp, producer_);
  EXPECT_EQ(lines[0].MedlemNr, 1001);
  EXPECT_EQ(lines[0].FraktBrevItemFp, 0);
  const TPalleRecord made = Stored<TPalleRecord>(pallets_, pallet);
  EXPECT_EQ(made.LagetFra.get(), "FromSilo: Silo 1 Klasse 1: 4711 Nordmann, Ola");
  // Searched for in parts, because the note begins with the user's name and has the time in the
  // middle.
  EXPECT_NE(made.Merknad.get().find(": New pallet from Silo 1 "), std::string::npos) << made.Merknad.get();
  EXPECT_NE(made.Merknad.get().find("Del.No:4711 AROMA"), std::string::npos) << made.Merknad.get();
  EXPECT_DOUBLE_EQ(made.TransportTemp, 4);
  EXPECT_EQ(made.FraktBrevFp, 0);
  ASSERT_GE(p->Rows.size(), 1u);
  Type(p->Rows[0].EAntall, "40");
  SavePallet(*p);
  EXPECT_FALSE(p);

  // 40 crates of 10 kg with 3 % overweight and 2 % disposed: 400, 12 and
  // 8 kg out of the silo.
  const TSiloInnUtRecord m = SiloMovement();
  EXPECT_NEAR(m.KgIgjen, 1000 - 420, 1e-6);
  EXPECT_NEAR(m.KgOvervekt, 12, 1e-6);
  EXPECT_NEAR(m.KgUtkast, 8, 1e-6);
  EXPECT_DOUBLE_EQ(f->EKgVare->GetFloat(), 400);
  EXPECT_DOUBLE_EQ(f->EKgOvervekt->GetFloat(), 12);
  EXPECT_DOUBLE_EQ(f->EKgUtkast->GetFloat(), 8);
  EXPECT_DOUBLE_EQ(f->EKgSum->GetFloat(), 420);
  EXPECT_EQ(f->EKasserDone->GetInt(), 40);
  // The running total counts net kg: 400, without the 12 overweight and 8 disposed that are part
  // of the sum of 420 above.
  EXPECT_DOUBLE_EQ(f->EKgTot->GetFloat(), 400);
  EXPECT_EQ(f->EAntPaller->GetInt(), 1);
  // Four dashes after a pallet saved for store, against three when the form opens. The strings are
  // compared exactly, so the two must not be mixed up.
  EXPECT_EQ(f->EKasserToDo->GetStr(), "----");
  EXPECT_EQ(LinesOf(pallet).at(0).Antall, 40);
  EXPECT_TRUE(PalletActive(pallet));
  // The silo's list shows what is left at the next refresh.
  QTRY_VERIFY_WITH_TIMEOUT(f->SiloFrame->ContentCount() == 1, 5000);
}

TEST_F(SiloPallets, TheRateRunsFromTheLastPalletToTheStartOfTheNext) {
  // Time stands still unless the test moves it, so the seconds between two steps are exact however
  // slowly the test runs.
  testsupport::FixedClock clock(NowDateTime());
  QPointer<TSiloLagPalle> f = ReadyToPack();
  ASSERT_TRUE(f);
  Type(f->EUtkastProsent, "2");
  // Started 30 seconds after the content line was chosen, saved with 420 kg
  // in all: 840 kg a minute.
  clock.advanceSeconds(30);
  QPointer<TPalleEdit> p = MakePallet(*f);
  ASSERT_TRUE(p);
  Type(p->Rows[0].EAntall, "40");
  // These 20 seconds of editing must not count. 420 kg over the 30 seconds before the pallet was
  // started give 840; over all 50 seconds they would give 504.
  clock.advanceSeconds(20);
  SavePallet(*p);
  EXPECT_NEAR(f->LastRate, 840, 1e-3);
  // The next pallet, started 5 seconds after this save: no rate.
  clock.advanceSeconds(5);
  p = MakePallet(*f);
  ASSERT_TRUE(p);
  SavePallet(*p);
  // Five seconds is below the limit of more than ten, so the 840 from the first pallet is replaced
  // by 0 and does not stay on.
  EXPECT_EQ(f->LastRate, 0);
  EXPECT_EQ(f->EAntPaller->GetInt(), 2);
}

TEST_F(SiloPallets, FillingYesterdaysPalletAddsTheRestOfAFullPalletAndNotesIt) {
  const std::int32_t old = OldPallet(30);
  // The packer types the pallet's number, which is a different value from the record number that
  // OldPallet returns.
  const std::int32_t number = Stored<TPalleRecord>(pallets_, old).PalleNr;
  ASSERT_GT(number, 0);
  QPointer<TSiloLagPalle> f = ReadyToPack();
  ASSERT_TRUE(f);
  // A number that is no number, and one that is no pallet: said, nothing made.
  EXPECT_FALSE(MakePallet(*f, "abc"));
  EXPECT_TRUE(MessageShown("Not valid pallet number in abc"));
  EXPECT_FALSE(MakePallet(*f, "99999"));
  EXPECT_TRUE(MessageShown("Could not find pallet number 99999"));

  QPointer<TPalleEdit> p = MakePallet(*f, std::to_string(number));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Pallet().Header.RecNo, old);
  std::vector<TPalleItemRecord> lines = LinesOf(old);
  ASSERT_EQ(lines.size(), 2u);
  // 44 a pallet less the 30 on it.
  EXPECT_EQ(lines[1].Antall, 14);
  // The pallet already had its line, so the added one is not marked as main line. The first line
  // of a new pallet has 1 here.
  EXPECT_EQ(lines[1].Hovedlinje, 0);
  EXPECT_EQ(lines[1].LevFp, delivery_);
  SavePallet(*p);
  const TPalleRecord stored = Stored<TPalleRecord>(pallets_, old);
  // Rounded down to whole days, so the time of day does not matter: the pallet made yesterday now
  // carries today's date.
  EXPECT_EQ(std::floor(stored.DatoLaget), std::floor(NowDateTime()));
  const std::string note = stored.Merknad.get();
  EXPECT_NE(note.find(": Added to pallet from Silo 1 "), std::string::npos) << note;
  EXPECT_NE(note.find(", Pallet date changed from "), std::string::npos) << note;
  // The note is the pallet's log: the newest entry first, cut to 120.
  EXPECT_LE(note.size(), 120u);
  // 14 crates of 10 kg and 3 % overweight out of the silo.
  const TSiloInnUtRecord m = SiloMovement();
  // 14 x 10 = 140 kg and 3 % of it, 4.2 kg, make 144.2. No disposed percentage was typed in this
  // test.
  EXPECT_NEAR(m.KgIgjen, 1000 - 144.2, 1e-6);
  EXPECT_NEAR(m.KgOvervekt, 4.2, 1e-6);
  EXPECT_EQ(f->EKasserDone->GetInt(), 14);
}

TEST_F(SiloPallets, CancelTakesBackTheNewPalletOrTheNewLineUnlessAPrintedLabelIsKept) {
  QPointer<TSiloLagPalle> f = ReadyToPack();
  ASSERT_TRUE(f);
  // A new pallet cancelled with Escape: gone with its line, nothing booked.
  QPointer<TPalleEdit> p = MakePallet(*f);
  ASSERT_TRUE(p);
  const std::int32_t gone = p->Pallet().Header.RecNo;
  QTest::keyClick(p, Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(p);
  EXPECT_FALSE(PalletActive(gone));
  // Checked apart from the pallet, since a line left behind would still be found by its pallet's
  // record number.
  EXPECT_TRUE(palletLines_.LinesOfPallet(gone).empty());
  EXPECT_DOUBLE_EQ(SiloMovement().KgIgjen, 1000);
  EXPECT_EQ(f->EAntPaller->GetInt(), 0);

  // Yesterday's pallet filled, then closed with its close box: the new line
  // goes and the pallet is as it was.
  const std::int32_t old = OldPallet(30);
  // A copy from before the filling, against which date, note and origin are compared after the
  // cancel.
  const TPalleRecord before = Stored<TPalleRecord>(pallets_, old);
  p = MakePallet(*f, std::to_string(before.PalleNr));
  ASSERT_TRUE(p);
  ASSERT_EQ(LinesOf(old).size(), 2u);
  p->close();
  Settle();
  EXPECT_FALSE(p);
  EXPECT_TRUE(PalletActive(old));
  ASSERT_EQ(LinesOf(old).size(), 1u);
  EXPECT_EQ(LinesOf(old)[0].Antall, 30);
  const TPalleRecord after = Stored<TPalleRecord>(pallets_, old);
  EXPECT_EQ(after.Merknad.get(), "Gammel");
  EXPECT_DOUBLE_EQ(after.DatoLaget, before.DatoLaget);
  EXPECT_EQ(after.LagetFra.get(), before.LagetFra.get());

  // The label printed: "Yes" keeps the pallet and books it.
  p = MakePallet(*f);
  ASSERT_TRUE(p);
  const std::int32_t kept = p->Pallet().Header.RecNo;
  // Set by hand in place of printing a label. The question about keeping the pallet is expected
  // only when this is set: the two cancels above ran without an answer waiting.
  p->LabelPrinted = true;
  // Queued before the click, because the question is put while the click is being handled.
  ui_.Answers.push_back(mrYes);
  QTest::mouseClick(p->CloseBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(MessageShown("Label printed but pallet not stored"));
  EXPECT_TRUE(PalletActive(kept));
  EXPECT_EQ(f->EAntPaller->GetInt(), 1);
  // 44 crates are 440 kg, and with 3 % overweight 453.2, so 546.8 kg are left. The pallets
  // cancelled before this one have taken nothing.
  EXPECT_NEAR(SiloMovement().KgIgjen, 1000 - 440 * 1.03, 1e-6);
  // "No": it goes.
  p = MakePallet(*f);
  ASSERT_TRUE(p);
  const std::int32_t dropped = p->Pallet().Header.RecNo;
  p->LabelPrinted = true;
  ui_.Answers.push_back(mrNo);
  p->close();
  Settle();
  EXPECT_FALSE(PalletActive(dropped));
  // Still the one pallet that was kept, so the dropped one is neither stored nor counted.
  EXPECT_EQ(f->EAntPaller->GetInt(), 1);
}

TEST_F(SiloPallets, ItsPalletsMoveStockAsPalletsMadeInThePalletForm) {
  // Reads the stored item at each call, since the stock changes on the server between the checks.
  const auto inStore = [&] { return Stored<TVareRecord>(items_, aroma_).PaaLager; };
  ASSERT_EQ(inStore(), 0);
  QPointer<TSiloLagPalle> f = ReadyToPack();
  ASSERT_TRUE(f);
  // A new pallet: the form takes it as new; its 44 corrected to 40 books
  // nothing until it is saved, then its 40.
  QPointer<TPalleEdit> p = MakePallet(*f);
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->NewPallet());
  // Taken now, because p is null after the save and the number is needed to fill the same pallet
  // again.
  const std::int32_t number = p->Pallet().PalleNr;
  Type(p->Rows[0].EAntall, "40");
  EXPECT_EQ(inStore(), 0);
  SavePallet(*p);
  ASSERT_FALSE(p);
  EXPECT_EQ(inStore(), 40);
  // Filled with the 4 a full pallet lacks: in stock at once, as the form
  // books packages added to a pallet in store; a correction to 3 books the
  // difference; cancelled, the line and its packages go again.
  p = MakePallet(*f, std::to_string(number));
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->NewPallet());
  // The save left 40 on the pallet, so the new line gets 44 - 40 = 4 and the stock goes from 40 to
  // 44 before anything is saved.
  EXPECT_EQ(inStore(), 44);
  Type(p->Rows[1].EAntall, "3");
  EXPECT_EQ(inStore(), 43);
  // "Lagre endringer ?": No.
  testsupport::WhenModal<TEditKeepChange>([](TEditKeepChange* q) { q->BtnNo->click(); });
  QTest::keyClick(p, Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(p);
  // The cancel takes back the 3 the line has by then and not the 4 it started with: 43 - 3 = 40.
  // Taking back 4 would leave the stock one short.
  EXPECT_EQ(inStore(), 40);
}

TEST_F(SiloPallets, ARefusedMovementIsReportedWithThePalletNumberAndLeftOutOfTheTotals) {
  QPointer<TSiloLagPalle> f = ReadyToPack();
  ASSERT_TRUE(f);
  QPointer<TPalleEdit> p = MakePallet(*f);
  ASSERT_TRUE(p);
  const std::int32_t pallet = p->Pallet().Header.RecNo;
  // Read while the form is open, as the message after the save names the pallet by this number.
  const std::int32_t number = Stored<TPalleRecord>(pallets_, pallet).PalleNr;
  // The office removes the silo meanwhile.
  ASSERT_TRUE(silos_.DeleteRecord(silo_, 0, 0, 0, std::string()));
  // Between making and saving, so the pallet is already stored and only the movement booked at the
  // save can be refused.
  SavePallet(*p);
  EXPECT_FALSE(p);
  EXPECT_TRUE(MessageShown("Pallet " + std::to_string(number) +
                           " is saved, but the silo movement was not booked: Silo"))
      << LastMessage();
  EXPECT_TRUE(PalletActive(pallet));
  EXPECT_DOUBLE_EQ(SiloMovement().KgIgjen, 1000);
  // Compared as text, because an empty field and a field showing 0 could look the same as numbers.
  EXPECT_EQ(f->EKgVare->GetStr(), "");
  EXPECT_EQ(f->EKgSum->GetStr(), "");
  // The pallet was made: it counts as produced.
  EXPECT_EQ(f->EAntPaller->GetInt(), 1);
  EXPECT_EQ(f->EKasserDone->GetInt(), 44);
}

TEST_F(SiloPallets, ForAnOrderThePalletsGoOnItsWaybillLineAndTheRestIsShown) {
  const TOrder o = OrderOnWaybill(60);
  TScreenArgs a;
  // P2 is the order, P3 the item and P4 the waybill, all as record numbers. The text after
  // "MottakerEtikett=" is expected on the pallet form as it stands, line breaks and closing bar
  // included.
  a.P2 = o.Order;
  a.P3 = aroma_;
  a.P4 = o.Waybill;
  a.Options = {"MottakerEtikett=Fruktgrossisten\r\nHavna 2\r\n5000\r\nBergen|"};
  QPointer<TSiloLagPalle> f = ReadyToPack(a);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Vare.Header.RecNo, aroma_);
  EXPECT_EQ(f->LCustomer->text().toStdString(), "Fruktgrossisten, 60 KASSE Epler Aroma 10 kg");
  const TFraktBrevRecord w = Stored<TFraktBrevRecord>(waybills_, o.Waybill);
  EXPECT_EQ(f->LFraktbrev->text().toStdString(),
            "Consignment: 880, Order: PO-77, deliver: " + DateText(false, true, w.Dato));
  EXPECT_EQ(f->EKasserToDo->GetStr(), "60");

  QPointer<TPalleEdit> p = MakePallet(*f);
  ASSERT_TRUE(p);
  const std::int32_t pallet = p->Pallet().Header.RecNo;
  // Receiver, reference, sender and number come from the waybill's own record as OrderOnWaybill
  // wrote it, not from the label text in the options.
  EXPECT_EQ(p->TranspReceiverName, "Fruktgrossisten");
  EXPECT_EQ(p->TranspBuyerRef, "REF-9");
  EXPECT_EQ(p->TranspSenderName, "Brimvalden Fruktlager");
  EXPECT_EQ(p->TranspWaybillNo, 880);
  EXPECT_EQ(p->ProductLabelExtraText, "Fruktgrossisten\r\nHavna 2\r\n5000\r\nBergen|");
  SavePallet(*p);
  const TPalleRecord stored = Stored<TPalleRecord>(pallets_, pallet);
  EXPECT_EQ(stored.FraktBrevFp, o.Waybill);
  // The pallet takes over the waybill's date as its sending date. A pallet for store has 0 here,
  // as checked at the end of this test.
  EXPECT_DOUBLE_EQ(stored.DatoSendt, w.Dato);
  std::vector<TPalleItemRecord> lines = LinesOf(pallet);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].FraktBrevItemFp, o.Line);
  // What the order still lacks, after the save and from the timer.
  double ordered = 0, made = 0;
  std::int32_t count = 0;
  // The expected rest is worked out from the server's own progress figures, so this checks that
  // the form shows them and not how they are counted. The wait gives the timer time to refresh the
  // field.
  ASSERT_TRUE(orders_.GetCrateProgress(o.Order, ordered, made, count));
  const std::string remaining = SiloPalletToDoText(true, ordered, made);
  QTRY_COMPARE_WITH_TIMEOUT(f->EKasserToDo->GetStr(), ordered - made > 0 ? remaining : std::string("---"),
                            10000);

  // Nothing left to pack: "No" makes nothing, "Yes" goes on for store.
  f->Timer1->stop();
  // With the timer stopped, no refresh can replace the typed 0 before the pallet is asked for.
  Type(f->EKasserToDo, "0");
  // Counted before the refusal, so that a pallet stored in spite of the "No" would show up as one
  // too many.
  const std::int32_t palletsBefore = pallets_.RecordCount();
  ui_.Answers.push_back(mrNo);
  EXPECT_FALSE(MakePallet(*f));
  EXPECT_TRUE(MessageShown("No boxes to do"));
  EXPECT_EQ(pallets_.RecordCount(), palletsBefore);
  ui_.Answers.push_back(mrYes);
  p = MakePallet(*f);
  ASSERT_TRUE(p);
  // The "Yes" turns the whole form over to store and not just this pallet: the customer text
  // changes, and the pallet saved next has no waybill, no sending date and no waybill line.
  EXPECT_TRUE(f->ForLager);
  EXPECT_EQ(f->LCustomer->text().toStdString(), "(Produce pallet for store (not to Consignment))");
  const std::int32_t store = p->Pallet().Header.RecNo;
  SavePallet(*p);
  EXPECT_EQ(Stored<TPalleRecord>(pallets_, store).FraktBrevFp, 0);
  EXPECT_DOUBLE_EQ(Stored<TPalleRecord>(pallets_, store).DatoSendt, 0);
  EXPECT_EQ(LinesOf(store).at(0).FraktBrevItemFp, 0);
  EXPECT_EQ(f->EKasserToDo->GetStr(), "----");
}

TEST_F(SiloPallets, OpenedForStoreWithAnOrderNeitherTheOrderNorTheWaybillReachesThePallets) {
  const TOrder o = OrderOnWaybill(60);
  TScreenArgs a;
  a.P2 = o.Order;
  a.P4 = o.Waybill;
  // This option wins over the order and waybill passed beside it. P3 is left out, so the item
  // found below can only come from the order.
  a.Options = {"ForLager"};
  QPointer<TSiloLagPalle> f = ReadyToPack(a);
  ASSERT_TRUE(f);
  // The order's item stays.
  EXPECT_EQ(f->Vare.Header.RecNo, aroma_);
  EXPECT_EQ(f->LCustomer->text().toStdString(), "(Produce pallet for store (not to Consignment))");
  EXPECT_EQ(f->LFraktbrev->text().toStdString(), "(no consignment)");
  EXPECT_EQ(f->EKasserToDo->GetStr(), "---");
  QPointer<TPalleEdit> p = MakePallet(*f);
  ASSERT_TRUE(p);
  const std::int32_t pallet = p->Pallet().Header.RecNo;
  SavePallet(*p);
  EXPECT_EQ(Stored<TPalleRecord>(pallets_, pallet).FraktBrevFp, 0);
  EXPECT_EQ(LinesOf(pallet).at(0).FraktBrevItemFp, 0);
}

TEST_F(SiloPallets, IfcoLabelsPrintOnEitherPrinterWithTheBatchAndPriceGroup) {
  struct TCall {
    std::int32_t Layout = 0, Printer = -9, Copies = 0;
    bool Preview = false;
    std::int32_t Item = 0, Delivery = 0;
    std::string Lot, PriceGroup;
  };
  std::vector<TCall> calls;
  // Stands in for the real printing and records what the form asked for. BeforeClose resets the
  // hook, so it does not last into the next test.
  SiloPalletPrintIfcoLabels().Set([&](QWidget*, std::int32_t Layout, std::int32_t Printer, bool Preview,
                                      std::int32_t Copies, const TVareRecord& Item, const TBestillingRecord&,
                                      const TLeveringRecord& Delivery, const std::string& Lot, double,
                                      const std::string& PriceGroup) {
    calls.push_back({Layout, Printer, Copies, Preview, Item.Header.RecNo, Delivery.Header.RecNo, Lot, PriceGroup});
    return true;
  });
  QPointer<TSiloLagPalle> f = ReadyToPack();
  ASSERT_TRUE(f);
  // A machine may have no printers, so each list is filled up to two entries. Both groups then
  // start with a label layout but no printer, which is the state the first click needs.
  for (auto& g : f->Printer) {
    while (g.PrinterCombo->count() < 2) g.PrinterCombo->addItem("Etikett " + QString::number(g.PrinterCombo->count()));
    g.PrinterCombo->setCurrentIndex(-1);
    g.DBLookupEtikett->SetValue(0, "IFCO", 77);
  }
  // No printer chosen: nothing prints.
  QTest::mouseClick(f->Printer[0].BtnPrint, Qt::LeftButton);
  EXPECT_TRUE(calls.empty());
  testsupport::ChooseIndex(f->Printer[0].PrinterCombo, 0);
  // The groups get different printers, so the index recorded in a call tells which group it came
  // from.
  testsupport::ChooseIndex(f->Printer[1].PrinterCombo, 1);
  Type(f->Printer[0].ENoLabels, "3");
  QTest::mouseClick(f->Printer[0].BtnPrint, Qt::LeftButton);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Layout, 77);
  EXPECT_EQ(calls[0].Printer, 0);
  EXPECT_EQ(calls[0].Copies, 3);
  EXPECT_FALSE(calls[0].Preview);
  EXPECT_EQ(calls[0].Item, aroma_);
  EXPECT_EQ(calls[0].Delivery, delivery_);
  EXPECT_EQ(calls[0].Lot, "4711");
  EXPECT_EQ(calls[0].PriceGroup, "Klasse 1");
  // The second printer's preview: one label, the batch typed, another
  // price group.
  Type(f->EBatchNo, "B-77");
  // Changed in the second group only. The batch typed above is one field for the form, while the
  // price group belongs to the printer group.
  testsupport::ChooseIndex(f->Printer[1].ComboPrisGr, f->Printer[1].ComboPrisGr->findText("Klasse 2"));
  QTest::mouseClick(f->Printer[1].BtnPreview, Qt::LeftButton);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].Printer, 1);
  EXPECT_TRUE(calls[1].Preview);
  EXPECT_EQ(calls[1].Copies, 1);
  EXPECT_EQ(calls[1].Lot, "B-77");
  EXPECT_EQ(calls[1].PriceGroup, "Klasse 2");
  // The remove button clears the group's printer: nothing prints.
  QTest::mouseClick(f->Printer[1].BtnRemovePrinter, Qt::LeftButton);
  QTest::mouseClick(f->Printer[1].BtnPrint, Qt::LeftButton);
  // Still the two earlier calls, although the layout is set: without a printer the button does
  // nothing.
  EXPECT_EQ(calls.size(), 2u);
  // "Oppset IFCO lapper" opens the label layouts.
  std::vector<std::string> opened;
  // Set only now, so that the forms opened earlier in the test are not in the list and the one
  // name expected is the label layouts.
  SetScreenObserver([&](const std::string& Name, bool, QWidget*) { opened.push_back(Name); });
  QTest::mouseClick(f->BtnSetupLabels, Qt::LeftButton);
  Settle();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "TPrintEtikettOversikt");
}

TEST_F(SiloPallets, TheFormStaysWhileItsPalletIsOpenAndClosesWithEscapeAfter) {
  QPointer<TSiloLagPalle> f = ReadyToPack();
  ASSERT_TRUE(f);
  QPointer<TPalleEdit> p = MakePallet(*f);
  ASSERT_TRUE(p);
  f->close();
  Settle();
  // The QPointer would be null if the close had gone through. The open pallet depends on this form
  // to book its kg or take it back, so the close is refused with a message.
  ASSERT_TRUE(f);
  EXPECT_TRUE(MessageShown("Save or cancel the pallet first"));
  SavePallet(*p);
  EXPECT_EQ(f->EAntPaller->GetInt(), 1);
  // With the pallet saved nothing holds the form any longer, and the same request to close now
  // deletes it.
  QTest::keyClick(f, Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(f);
}

}  // namespace
