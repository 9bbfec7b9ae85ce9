// Growers' deliveries converted into pallets of a finished item, against a
// real StandInServer, driven as the packer does: the finished item chosen
// in the item search, deliveries fetched by number, scanned and picked from
// the deliveries in store, "Ny palle" and "Fyll eksisterende palle" with
// the pallet saved or cancelled in the pallet edit form, a line's kg
// changed by a double click, the labels of the finished item. What the form
// stored is read back from the server: the pallets, their lines and the
// deliveries booked out.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/PalletScreens.h"
#include "pallets/convert/LeveringKonvertCalc.h"
#include "pallets/convert/LeveringKonvertTilNyVareOnPalle.h"
#include "pallets/edit/PalleEdit.h"
#include "pallets/labels/PalleLapp.h"
#include "products/MyPrisGruppe.h"
#include "products/MyVare.h"
#include "products/VareSearch.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/Pickers.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"

namespace {

using testsupport::Settle;

// AfterBind writes this into the pallet settings, so the tests don't depend on the prefix the
// program happens to hold. BeforeClose puts the old settings back.
constexpr std::int32_t kPrefix = 7080001;

// A date value counts whole days, and the time of day is its fraction: 14:05 is 845 of 1440
// minutes, about 0.587. Hour and minute aren't range checked, so 24 or more hours run on into the
// next day.
double At(int Year, int Month, int Day, int Hour, int Minute) {
  return EncodeDateValue(Year, Month, Day) + (Hour * 60 + Minute) / 1440.0;
}

// ---------------------------------------------------------------------------
// The rules without a screen

TEST(LeveringKonvertCalc, UnitsRoundToTheNearestWithHalvesToTheEvenNumberAndAtLeastOne) {
  // The rows 12.5 and 13.5 are needed as a pair. Rounding halves up would give 13 for the first,
  // and rounding them down would give 13 for the second, so a rule that passes both must go to the
  // even number. The minimum of one comes after the rounding, and an item with 0 kg per unit gives
  // 1 instead of a division by zero.
  const struct {
    double Kg, KgPerUnit;
    std::int32_t Units;
  } cases[] = {
      {125, 10, 12},    // 12.5
      {135, 10, 14},    // 13.5
      {3, 10, 1},       // 0.3
      {0, 10, 1},       // nothing
      {150, 10, 15},    // 300 kg x 50 %
      {50, 10, 5},      // 100 kg x 50 %
      {15, 10, 2},      // 1.5
      {5, 10, 1},       // 0.5 is 0, then at least 1
      {124.9, 10, 12},  // 12.49
      {40, 0, 1},       // an item without kg per unit
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConvertLineUnits(c.Kg, c.KgPerUnit), c.Units) << c.Kg << " / " << c.KgPerUnit;
  // A share that comes out a hair below the half is the half the packer
  // sees: 0.1 x 125 / 0.1.
  EXPECT_EQ(ConvertLineUnits(0.1 * 125.0, 1.0), 12);
}

TEST(LeveringKonvertCalc, APalletTakesWhatItNeedsFromEveryDeliveryByOnePercentage) {
  // Needed is what the pallet lacks, capped at what is listed, and Percent is that part of Total.
  // The third row gives 20 x 10 - 180 = 20 kg, and 20 of 400 is 5 %. The last row has Total 0 and
  // must give 0 %, not the result of 0 / 0.
  const struct {
    std::int32_t PerPallet;
    double KgPerUnit, ExistingKg, Total, Needed, Percent;
  } cases[] = {
      {20, 10, 0, 400, 200, 50},    // two deliveries of 300 and 100 kg
      {20, 10, 0, 200, 200, 100},   // what is left of them
      {20, 10, 180, 400, 20, 5},    // 18 of 20 units on the pallet
      {20, 10, 0, 120, 120, 100},   // less than a pallet: all of it
      {20, 10, 200, 400, 0, 0},     // a full pallet needs nothing
      {20, 10, 0, 0, 0, 0},         // nothing listed
  };
  for (const auto& c : cases) {
    // The computed kg goes on into ConvertPercent, not the expected value from the table, so the
    // two functions are checked together as a chain.
    const double needed = ConvertKgNeeded(c.PerPallet, c.KgPerUnit, c.ExistingKg, c.Total);
    EXPECT_DOUBLE_EQ(needed, c.Needed) << c.ExistingKg << " " << c.Total;
    EXPECT_DOUBLE_EQ(ConvertPercent(needed, c.Total), c.Percent) << c.ExistingKg << " " << c.Total;
  }
  // This turns units back into kg. Because units are rounded first, the result can differ from the
  // share that was asked for: 125 kg becomes 12 units, which is 120 kg.
  EXPECT_DOUBLE_EQ(ConvertLineKg(15, 10), 150);
}

TEST(LeveringKonvertCalc, TheBatchNumberAndTheNotes) {
  // Kept alive for the whole test, because the rest in the notes is written with a decimal point,
  // as in "0.0" and "-5.0".
  testsupport::FixedFormat format('.');
  // The batch number is day, month, two-digit year and hour, each padded to two digits. The
  // minutes are dropped and not rounded, so 07:59 still gives 07.
  EXPECT_EQ(ConvertLotText(At(2026, 12, 13, 14, 5)), "13122614");
  EXPECT_EQ(ConvertLotText(At(2027, 1, 2, 7, 59)), "02012707");
  // The first argument picks the language of the text, here 2 for English and 1 for Norwegian. The
  // rest is shown with one decimal, so 0.04 reads 0.0. The old note follows after a line break,
  // and that break is there even when the old note is empty.
  EXPECT_EQ(ConvertedDeliveryNote(2, "13.12.2026 14:05", "Blokk 10 kg", 0.04, "Kari", "Gammel"),
            "13.12.2026 14:05 Converted to Blokk 10 kg with rest 0.0 by Kari\r\nGammel");
  EXPECT_EQ(ConvertedDeliveryNote(1, "13.12.2026 14:05", "Blokk", -5, "Kari", ""),
            "13.12.2026 14:05 Konvertert til Blokk med rest -5.0 av Kari\r\n");
  // Nynorsk falls back to bokmål where it has no text of its own.
  EXPECT_EQ(ConvertedDeliveryNote(3, "s", "B", 1, "K", "").rfind("s Konvertert til B med rest", 0), 0u);
  // 300 characters are more than either note can hold. With this old text the delivery note must
  // stop at exactly 255 characters and the fill note at 120, however long the text that came in.
  const std::string longOld(300, 'x');
  EXPECT_EQ(ConvertedDeliveryNote(2, "s", "B", 1, "K", longOld).size(), 255u);
  EXPECT_EQ(ConvertFillNote(2, "12.12.2026", "13.12.2026 14:05", "Gammel"),
            "Created 12.12.2026, added 13.12.2026 14:05\r\nGammel");
  EXPECT_EQ(ConvertFillNote(2, "12.12.2026", "13.12.2026 14:05", longOld).size(), 120u);
}

// ---------------------------------------------------------------------------
// The form

class LeveringKonvert : public testsupport::AdminSession {
 protected:
  // Pairs each global table pointer with a table object owned by the fixture. Scan goes through
  // the global dBLevering while the helpers below read and write the members, so a table used by a
  // test has to be listed here.
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBVare, items_);
    UseTable(dBLevering, deliveries_);
    UseTable(dBPrisGruppe, priceGroups_);
    UseTable(dBPalle, pallets_);
    UseTable(dBFraktbrevItem, waybillLines_);
    UseTable(dBFraktBrev, waybills_);
    UseTable(dBPalleItem, palletLines_);
  }

  // Sets up what every form test starts from. The clock is fixed first, because Delivery counts
  // its dates back from today and the expected batch number and notes contain the fixed time.
  void AfterBind() override {
    // 14:05 on 13 December 2026.
    SetClock([] { return At(2026, 12, 13, 14, 5); });
    // Both are globals that outlive the test. They must be copied before the lines below change
    // them, as BeforeClose restores from these copies.
    savedProfile_ = LoginProfile;
    savedContext_ = TdBPalle::Settings();
    TdBPalle::Settings().Gs1Prefix = kPrefix;
    LoginProfile.StaffLogin = true;
    LoginProfile.SubPacker = false;
    RegisterPalletScreens();
    // The pallet label: 100 x 150 mm.
    TPrint print;
    LabelLayout l;
    l.Width = 100;
    l.Height = 150;
    print.SetLabelSetup(PalletLabelSetupNr, l, true);
    producer1_ = Member(1001, "Aasen", "Kari");
    producer2_ = Member(1002, "Berg", "Ola");
    // The basic numbers for the form tests: 20 units of 10 kg make a pallet of 200 kg, and the two
    // deliveries together hold 400 kg. An empty pallet therefore takes 50 % of each, and two
    // pallets use up everything.
    item_ = Item("BLOKK-10", "Bringebær blokk 10 kg", 10, 20);
    d300_ = Delivery(501, producer1_, 1001, "Aasen Kari", 300);
    d100_ = Delivery(502, producer2_, 1002, "Berg Ola", 100);
  }

  // Forms are closed before the clock, settings and login profile go back, so no open form works
  // with a mix of test and restored values. The label hook is reset because the label test
  // installs a lambda that refers to that test's local variables.
  void BeforeClose() override {
    testsupport::CloseClientForms();
    ConvertPrintItemLabels().Reset();
    SetClock({});
    TdBPalle::Settings() = savedContext_;
    LoginProfile = savedProfile_;
  }

  // Returns the record number, which is what other records store as MedlemFp. It is not the member
  // number Nr, such as 1001, and the two mustn't be swapped in a call to Delivery.
  std::int32_t Member(std::int32_t Nr, const std::string& Last, const std::string& First) {
    auto m = std::make_unique<TMedlemRecord>();
    std::memset(m.get(), 0, sizeof *m);
    members_.InitRecord(m.get());
    m->MedlemsNr = Nr;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    // Expectations are used in these helpers because a gtest ASSERT can't stand in a function that
    // returns a value. After a failed write the helper still returns and the test runs on.
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  // KgPerUnit and PerPallet become the values the form fills in when the item is chosen, and their
  // product is the kg of a full pallet.
  std::int32_t Item(const std::string& Number, const std::string& Name, double KgPerUnit,
                    std::int32_t PerPallet) {
    auto v = std::make_unique<TVareRecord>();
    std::memset(v.get(), 0, sizeof *v);
    items_.InitRecord(v.get());
    v->VareNr.set(Number);
    v->Navn.set(Name);
    v->Enhet.set("BLOKK");
    v->KgPrEnhet = KgPerUnit;
    v->AntPrPalle = PerPallet;
    v->SalgsOrg.set("GRO");
    v->HovedGruppe.set("BÆR");
    EXPECT_TRUE(items_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }

  // Creates a delivery that is still in store and returns its record number. MemberFp is the
  // record number of the grower and MemberNr the number people see, and the caller must pass a
  // pair that belongs together.
  std::int32_t Delivery(std::int32_t Number, std::int32_t MemberFp, std::int32_t MemberNr,
                        const std::string& Name, double Kg) {
    auto d = std::make_unique<TLeveringRecord>();
    deliveries_.InitRecord(d.get());
    d->LeveringNr = Number;
    d->MedlemFp = MemberFp;
    d->MedlemNr = MemberNr;
    d->ProdusentNavn.set(Name);
    // The fractions are times of day: 0.4 is 09:36 and 0.5 is noon, so the delivery comes in after
    // it was delivered. Both lie two days before the fixed clock.
    d->LeveringsDato = TodayDayNumber() - 2 + 0.4;
    d->DatoInn = TodayDayNumber() - 2 + 0.5;
    d->SalgsOrg.set("GRO");
    d->Hovedgruppe.set("BRINGEBÆR");
    d->Undergruppe.set("GLEN AMPLE");
    d->AntKasser = Kg / 5;
    d->KgVegd = Kg;
    // The booking-out test expects this text to survive after the conversion note, so changing it
    // here means changing it there.
    d->Anmerkning.set("Fersk");
    EXPECT_TRUE(deliveries_.WriteRecord(d.get()));
    return d->Header.RecNo;
  }

  // The caches are emptied first so that the record is fetched again. Otherwise a test could
  // compare against a copy read before the form changed the delivery.
  TLeveringRecord DeliveryOnServer(std::int32_t Fp) {
    TdbView::ClearAllRecordCaches();
    return Stored<TLeveringRecord>(deliveries_, Fp);
  }

  // Fetches the record numbers of the pallet's lines and then each stored line. A pallet without
  // lines gives an empty vector. Callers compare by delivery or by count and shouldn't rely on the
  // order.
  std::vector<TPalleItemRecord> LinesOf(std::int32_t PalleFp) {
    std::vector<TPalleItemRecord> out;
    for (const std::int32_t fp : palletLines_.LinesOfPallet(PalleFp))
      out.push_back(Stored<TPalleItemRecord>(palletLines_, fp));
    return out;
  }

  // The units of a pallet's lines by delivery.
  std::map<std::int32_t, std::int32_t> UnitsByDelivery(std::int32_t PalleFp) {
    std::map<std::int32_t, std::int32_t> out;
    // A delivery met for the first time starts at 0, and further lines of the same delivery are
    // added to it, so the result doesn't depend on how many lines the units are spread over.
    for (const TPalleItemRecord& l : LinesOf(PalleFp)) out[l.LevFp] += l.Antall;
    return out;
  }

  // Answers whether the pallet still counts as an active record. The tests use it both ways: a
  // saved pallet must be found, a cancelled new one must not.
  bool PalletActive(std::int32_t Fp) {
    TdbView::ClearAllRecordCaches();
    auto p = std::make_unique<TPalleRecord>();
    return pallets_.GetActiveRecord(Fp, p.get());
  }

  // ---- what the packer does ----

  QPointer<TLeveringKonvertTilNyVareOnPalle> Open() {
    // The form destroys itself when it is closed, so it is held in a QPointer, which turns null at
    // that moment. Tests use that to see that it is gone, and forms left open are closed in
    // BeforeClose.
    QPointer<TLeveringKonvertTilNyVareOnPalle> f = new TLeveringKonvertTilNyVareOnPalle(nullptr);
    f->show();
    Settle();
    return f;
  }

  // A click on "Vare", the item chosen in the search.
  void ChooseItem(TLeveringKonvertTilNyVareOnPalle& F, std::int32_t ItemFp) {
    bool searched = false;
    // The handler has to be registered before the click. The search is modal, so the click doesn't
    // return until the handler has chosen a line and closed the dialog.
    testsupport::WhenModal<TVareSearch>([&](TVareSearch* s) {
      std::int32_t line = -1;
      // The wait gives the list time to load before the line is clicked.
      EXPECT_TRUE(testsupport::WaitUntil([&] { return s->View->FindFp(ItemFp, line); }));
      testsupport::ClickLine(*s->View, ItemFp);
      s->BtnSelect->click();
      searched = true;
    });
    QTest::mouseClick(F.EVare, Qt::LeftButton);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return searched; }));
    Settle();
  }

  // The number typed, "Hent fra nr", then "Legg til levering".
  static void FetchAndAdd(TLeveringKonvertTilNyVareOnPalle& F, std::int32_t Number) {
    // Qt gives keyboard focus to a widget only in the active window, so the window is activated
    // before the number field is focused and typed in.
    QApplication::setActiveWindow(&F);
    F.ELevNr->setFocus(Qt::OtherFocusReason);
    testsupport::TypeOver(F.ELevNr, std::to_string(Number));
    // Each button is enabled by the step before it: the typed number enables the fetch, and the
    // fetched delivery enables the add. A failed ASSERT leaves this helper but not the test that
    // called it.
    ASSERT_TRUE(F.BtnHentLevering->isEnabled());
    QTest::mouseClick(F.BtnHentLevering, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(F.BtnAddLev->isEnabled());
    QTest::mouseClick(F.BtnAddLev, Qt::LeftButton);
    Settle();
  }

  // A delivery's label scanned anywhere in the program.
  void Scan(std::int32_t Fp) {
    // Scanning is imitated by calling the handler set on the delivery table, which receives the
    // record number and the delivery's code. Whoever owns the handler at that moment gets the
    // scan. With none set, the check fails here instead of in the call.
    ASSERT_TRUE(dBLevering->OnBarcode);
    dBLevering->OnBarcode(*dBLevering, Fp, deliveries_.DeliveryCode(Fp), "");
    Settle();
  }

  // "Ny palle", or "Fyll eksisterende palle" with the number typed.
  static QPointer<TPalleEdit> MakePallet(TLeveringKonvertTilNyVareOnPalle& F,
                                         const std::string& FillNumber = {}) {
    // Cleared so that the pointer returned below can only come from this click. When the form
    // refuses to make a pallet it stays null, and the tests check for exactly that.
    F.PalletForm = nullptr;
    if (!FillNumber.empty()) {
      // Registered before the click, since the number dialog is modal and blocks until it is
      // answered. An empty FillNumber means a new pallet, for which no number is asked.
      testsupport::WhenModal<TMyInputShortStr>([FillNumber](TMyInputShortStr* d) {
        testsupport::TypeOver(d->MyEdit1, FillNumber);
        d->BtnOK->click();
      });
      QTest::mouseClick(F.BtnFillPallet, Qt::LeftButton);
    } else {
      QTest::mouseClick(F.BtnAddPallet, Qt::LeftButton);
    }
    Settle();
    return F.PalletForm;
  }

  // A successful save closes and destroys the edit form, so P must not be touched after this call.
  // Callers keep a QPointer and see it turn null.
  static void SavePallet(TPalleEdit& P) {
    QTest::mouseClick(P.OKBtn, Qt::LeftButton);
    Settle();
  }

  // Reads the texts as shown, in list order, so expected values need their one decimal: 300 kg is
  // "300.0".
  static std::vector<std::string> KgColumn(TLeveringKonvertTilNyVareOnPalle& F) {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < F.View1->LineCount(); ++i)
      out.push_back(F.View1->Cell(i, TLeveringKonvertTilNyVareOnPalle::ColKg));
    return out;
  }

  // The form with the item chosen and both deliveries listed.
  QPointer<TLeveringKonvertTilNyVareOnPalle> FormWithBoth() {
    QPointer<TLeveringKonvertTilNyVareOnPalle> f = Open();
    ChooseItem(*f, item_);
    FetchAndAdd(*f, 501);
    FetchAndAdd(*f, 502);
    EXPECT_EQ(f->View1->LineCount(), 2);
    return f;
  }

  // Lives as long as the fixture, so the kg texts have a decimal point on any machine.
  testsupport::FixedFormat format_{'.'};
  TLoginProfile savedProfile_;
  TPalletContext savedContext_;
  // These are record numbers, not the numbers 501 and 502 that are typed in the form. The two
  // deliveries are named after their kg.
  std::int32_t producer1_ = 0, producer2_ = 0, item_ = 0, d300_ = 0, d100_ = 0;
  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBVare items_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBPrisGruppe priceGroups_{nullptr};
  TdBPalle pallets_{nullptr};
  TdBFraktbrevItem waybillLines_{nullptr};
  TdBFraktBrev waybills_{nullptr};
  TdBPalleItem palletLines_{nullptr};
};

TEST_F(LeveringKonvert, TwoDeliveriesMakeTwoPalletsAndAreBookedOutWithTheConversionNote) {
  QPointer<TLeveringKonvertTilNyVareOnPalle> f = Open();
  // Shown: nothing chosen, the fetch, add and pallet buttons off, the batch
  // number of the hour.
  EXPECT_FALSE(f->BtnHentLevering->isEnabled());
  EXPECT_FALSE(f->BtnAddLev->isEnabled());
  EXPECT_FALSE(f->BtnAddPallet->isEnabled());
  EXPECT_FALSE(f->BtnFillPallet->isEnabled());
  EXPECT_EQ(f->ELotNr->GetStr(), "13122614");
  EXPECT_EQ(f->EVare->GetStr(), "Click to select");
  for (const char* shown : {"EVare", "EProdusent", "EInnlevert", "DDatoInn"})
    EXPECT_FALSE(testsupport::FieldEditable(f, shown)) << shown;
  EXPECT_TRUE(testsupport::FieldEditable(f, "ELevNr"));

  ChooseItem(*f, item_);
  EXPECT_EQ(f->EVare->GetStr(), "Bringebær blokk 10 kg");
  EXPECT_EQ(f->EAntPrPalle->GetStr(), "20");
  EXPECT_DOUBLE_EQ(f->EKgPrEnhet->GetFloat(), 10);
  EXPECT_EQ(f->LEnhet->text().toStdString(), "BLOKK");
  EXPECT_FALSE(f->BtnAddPallet->isEnabled()) << "no delivery listed yet";

  // The first delivery by its number, the second scanned.
  FetchAndAdd(*f, 501);
  EXPECT_EQ(f->EProdusent->GetStr(), "Aasen Kari");
  EXPECT_EQ(f->EInnlevert->GetStr(), "GLEN AMPLE");
  // The button goes off again once the delivery is in the list, so another delivery has to be
  // fetched before it can be used.
  EXPECT_FALSE(f->BtnAddLev->isEnabled());
  EXPECT_TRUE(f->BtnAddPallet->isEnabled());
  // A scan puts the delivery straight into the list, without the add button.
  Scan(d100_);
  ASSERT_EQ(f->View1->LineCount(), 2);
  EXPECT_EQ(f->View1->LineFp(0), d300_);
  EXPECT_EQ(f->View1->LineFp(1), d100_);
  EXPECT_EQ(f->View1->Cell(1, 0), "502");
  EXPECT_EQ(f->View1->Cell(1, 1), "Berg Ola");
  EXPECT_EQ(KgColumn(*f), (std::vector<std::string>{"300.0", "100.0"}));

  // The first pallet takes half of each: 15 and 5 blocks.
  QPointer<TPalleEdit> p1 = MakePallet(*f);
  ASSERT_TRUE(p1);
  // The pallet has a record number and stored lines while its form is still open. It is written
  // before the packer saves, which is why a cancel has to remove it again.
  const std::int32_t pallet1 = p1->Pallet().Header.RecNo;
  ASSERT_GT(pallet1, 0);
  std::vector<TPalleItemRecord> lines = LinesOf(pallet1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(UnitsByDelivery(pallet1), (std::map<std::int32_t, std::int32_t>{{d300_, 15}, {d100_, 5}}));
  for (const TPalleItemRecord& l : lines) {
    EXPECT_EQ(l.VareFp, item_);
    EXPECT_EQ(l.VareNavn.get(), "Bringebær blokk 10 kg");
    EXPECT_EQ(l.Enhet.get(), "BLOKK");
    EXPECT_DOUBLE_EQ(l.KgPrEnhet, 10);
    EXPECT_EQ(l.UnderGruppe.get(), "GLEN AMPLE");
    EXPECT_EQ(l.Hovedlinje, 0);
    EXPECT_EQ(l.FraktBrevItemFp, 0);
  }
  // The sum and the lookup by LevFp below keep the check independent of which line the server
  // returns first.
  EXPECT_EQ(lines[0].LevNr + lines[1].LevNr, 501 + 502);
  const TPalleItemRecord& fromBerg = lines[0].LevFp == d100_ ? lines[0] : lines[1];
  EXPECT_EQ(fromBerg.MedlemFp, producer2_);
  EXPECT_EQ(fromBerg.MedlemNr, 1002);
  EXPECT_EQ(fromBerg.MedlemNavn.get(), "Berg Ola");
  EXPECT_EQ(p1->windowTitle().toStdString(), "New Pallet");
  EXPECT_FALSE(p1->BtnTransportEtikett->isVisible());
  // Nothing leaves the list before the pallet is saved.
  EXPECT_EQ(KgColumn(*f), (std::vector<std::string>{"300.0", "100.0"}));
  SavePallet(*p1);
  EXPECT_FALSE(p1);
  EXPECT_EQ(KgColumn(*f), (std::vector<std::string>{"150.0", "50.0"}));
  EXPECT_EQ(DeliveryOnServer(d300_).DatoUt, 0) << "150 kg left";

  // The second pallet takes all that is left: 15 and 5 again.
  QPointer<TPalleEdit> p2 = MakePallet(*f);
  ASSERT_TRUE(p2);
  const std::int32_t pallet2 = p2->Pallet().Header.RecNo;
  ASSERT_NE(pallet2, pallet1);
  EXPECT_EQ(UnitsByDelivery(pallet2), (std::map<std::int32_t, std::int32_t>{{d300_, 15}, {d100_, 5}}));
  SavePallet(*p2);
  EXPECT_EQ(f->View1->LineCount(), 0) << "both used up and booked out";
  EXPECT_FALSE(f->BtnAddPallet->isEnabled());
  for (const std::int32_t fp : {d300_, d100_}) {
    SCOPED_TRACE(fp);
    const TLeveringRecord d = DeliveryOnServer(fp);
    // The date out is a whole day number, so the time of day is cut off before comparing. The
    // batch number is stored as a number here, while the form's field holds it as text.
    EXPECT_EQ(d.DatoUt, static_cast<std::int32_t>(EncodeDateValue(2026, 12, 13)));
    EXPECT_EQ(d.LotNr, 13122614);
    EXPECT_EQ(d.Anmerkning.get(),
              "13.12.2026 14:05 Converted to Bringebær blokk 10 kg with rest 0.0 by " +
                  CurrentUser.Name.get() + "\r\nFersk");
  }
  // Both pallets stay as saved.
  EXPECT_TRUE(PalletActive(pallet1));
  EXPECT_TRUE(PalletActive(pallet2));
}

TEST_F(LeveringKonvert, SharesRoundHalvesToEvenAndEveryDeliveryUnderTwoKgIsBookedOut) {
  // These weights give each kind of rounding in one pallet: 12.5 down to 12, 13.5 up to 14 and 0.3
  // raised to 1. The last delivery has its kg emptied further down.
  const std::int32_t a = Delivery(601, producer1_, 1001, "Aasen Kari", 125);
  const std::int32_t b = Delivery(602, producer2_, 1002, "Berg Ola", 135);
  const std::int32_t c = Delivery(603, producer1_, 1001, "Aasen Kari", 3);
  const std::int32_t d = Delivery(604, producer2_, 1002, "Berg Ola", 50);
  QPointer<TLeveringKonvertTilNyVareOnPalle> f = Open();
  ChooseItem(*f, item_);
  for (const std::int32_t fp : {a, b, c, d}) Scan(fp);
  ASSERT_EQ(f->View1->LineCount(), 4);
  // A pallet of 100 blocks needs more than the list holds: every line
  // gives all its kg.
  QApplication::setActiveWindow(f);
  // The size is typed after the item is chosen, because choosing the item fills this field with
  // 20. 100 x 10 = 1000 kg is far above the 263 kg listed, so the share becomes 100 %.
  f->EAntPrPalle->setFocus(Qt::OtherFocusReason);
  testsupport::TypeOver(f->EAntPrPalle, "100");
  // The last delivery's kg emptied in the change-kg dialog: 0.0.
  testsupport::WhenModal<TMyInputShortStr>([](TMyInputShortStr* dlg) {
    EXPECT_EQ(dlg->MyEdit1->GetStr(), "50.0");
    testsupport::TypeOver(dlg->MyEdit1, "");
    dlg->BtnOK->click();
  });
  testsupport::DoubleClickLine(*f->View1, d);
  Settle();
  EXPECT_EQ(KgColumn(*f), (std::vector<std::string>{"125.0", "135.0", "3.0", "0.0"}));
  // Letters change nothing, and say why.
  testsupport::WhenModal<TMyInputShortStr>([](TMyInputShortStr* dlg) {
    testsupport::TypeOver(dlg->MyEdit1, "mye");
    dlg->BtnOK->click();
  });
  testsupport::DoubleClickLine(*f->View1, a);
  Settle();
  EXPECT_TRUE(MessageShown("Not valid number"));
  EXPECT_EQ(f->View1->Cell(0, TLeveringKonvertTilNyVareOnPalle::ColKg), "125.0");

  QPointer<TPalleEdit> p = MakePallet(*f);
  ASSERT_TRUE(p);
  const std::int32_t pallet = p->Pallet().Header.RecNo;
  // 12.5 -> 12, 13.5 -> 14, 0.3 -> 1, and 0 kg -> 1.
  EXPECT_EQ(UnitsByDelivery(pallet),
            (std::map<std::int32_t, std::int32_t>{{a, 12}, {b, 14}, {c, 1}, {d, 1}}));
  SavePallet(*p);
  // 125 - 120 = 5 kg stay; the others fall below 2 kg and are booked out,
  // the one that had nothing left too.
  ASSERT_EQ(f->View1->LineCount(), 1);
  EXPECT_EQ(f->View1->LineFp(0), a);
  EXPECT_EQ(KgColumn(*f), (std::vector<std::string>{"5.0"}));
  EXPECT_EQ(DeliveryOnServer(a).DatoUt, 0);
  // Rounded up units can take more kg than a line had, which makes the rest negative: 135 - 140 =
  // -5, 3 - 10 = -7 and 0 - 10 = -10. All are below 2 kg, so all three are booked out.
  for (const std::int32_t fp : {b, c, d}) EXPECT_GT(DeliveryOnServer(fp).DatoUt, 0) << fp;
  EXPECT_NE(DeliveryOnServer(b).Anmerkning.get().find("with rest -5.0"), std::string::npos);
  EXPECT_NE(DeliveryOnServer(d).Anmerkning.get().find("with rest -10.0"), std::string::npos);
}

TEST_F(LeveringKonvert, AnExistingPalletIsFilledByPercentageAndRenewedWhenMadeOnAnotherDay) {
  // Yesterday's pallet with 18 of 20 blocks (180 kg) of another delivery.
  const std::int32_t old = Delivery(700, producer1_, 1001, "Aasen Kari", 500);
  auto p = std::make_unique<TPalleRecord>();
  pallets_.InitRecord(p.get());
  // One whole day back from the fixed clock is 12 December at 14:05. Only the day matters, as it
  // makes the pallet one from another day.
  p->DatoLaget = NowDateTime() - 1;
  p->Merknad.set("Gammel");
  ASSERT_TRUE(pallets_.WriteRecord(p.get()));
  auto l = std::make_unique<TPalleItemRecord>();
  palletLines_.InitRecord(l.get());
  // The line refers to the pallet by its record number, so the pallet must be written before the
  // line.
  l->PalleFp = p->Header.RecNo;
  l->VareFp = item_;
  l->Antall = 18;
  l->KgPrEnhet = 10;
  l->LevFp = old;
  ASSERT_TRUE(palletLines_.WriteRecord(l.get()));
  const std::int32_t oldLine = l->Header.RecNo;
  // The pallet number isn't set by the test. It is read back from the stored record, because this
  // is what the packer types to fill the pallet.
  const std::int32_t number = Stored<TPalleRecord>(pallets_, p->Header.RecNo).PalleNr;
  ASSERT_GT(number, 0);

  QPointer<TLeveringKonvertTilNyVareOnPalle> f = FormWithBoth();
  // Not a number, and no such pallet: said, nothing made.
  const std::int32_t palletsBefore = pallets_.RecordCount();
  EXPECT_FALSE(MakePallet(*f, "tolv"));
  EXPECT_TRUE(MessageShown("Not valid pallet number in tolv"));
  EXPECT_FALSE(MakePallet(*f, "99999"));
  EXPECT_TRUE(MessageShown("Could not find pallet number 99999"));
  EXPECT_EQ(pallets_.RecordCount(), palletsBefore);

  QPointer<TPalleEdit> form = MakePallet(*f, std::to_string(number));
  ASSERT_TRUE(form);
  EXPECT_EQ(form->Pallet().Header.RecNo, p->Header.RecNo);
  EXPECT_EQ(form->windowTitle().toStdString(), "Existing Pallet");
  // 20 kg needed, 5 % of each: 15 kg -> 1.5 -> 2 blocks, 5 kg -> 0.5 -> 1.
  EXPECT_EQ(UnitsByDelivery(p->Header.RecNo),
            (std::map<std::int32_t, std::int32_t>{{old, 18}, {d300_, 2}, {d100_, 1}}));
  SavePallet(*form);
  // The list is reduced by the rounded units and not by the 5 % share: 300 - 2 x 10 = 280 and 100
  // - 1 x 10 = 90. The pallet then holds 18 + 3 = 21 units, one above its size.
  EXPECT_EQ(KgColumn(*f), (std::vector<std::string>{"280.0", "90.0"}));
  const TPalleRecord stored = Stored<TPalleRecord>(pallets_, p->Header.RecNo);
  // Compared by day with the fraction cut off: filling the pallet moves its date from yesterday to
  // today, whatever the time.
  EXPECT_EQ(std::floor(stored.DatoLaget), std::floor(NowDateTime()));
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // note begins with the text and not just that it contains it.
  EXPECT_EQ(stored.Merknad.get().rfind("Created " + DateText(false, true, NowDateTime() - 1) +
                                           ", added ",
                                       0),
            0u)
      << stored.Merknad.get();
  EXPECT_NE(stored.Merknad.get().find("\r\nGammel"), std::string::npos);
  EXPECT_EQ(Stored<TPalleItemRecord>(palletLines_, oldLine).Antall, 18) << "the old line stays";

  // Now 21 blocks: full. Said with the count, nothing written.
  const std::size_t linesBefore = LinesOf(p->Header.RecNo).size();
  // 21 units are 210 kg against a full pallet of 200, so nothing is needed. Overfilling must count
  // as full, not as a negative need.
  EXPECT_FALSE(MakePallet(*f, std::to_string(number)));
  EXPECT_TRUE(MessageShown("The pallet is already full (21 boxes)"));
  EXPECT_EQ(LinesOf(p->Header.RecNo).size(), linesBefore);
}

TEST_F(LeveringKonvert, ACancelledPalletGoesWithItsLinesUnlessItsPrintedLabelIsKept) {
  QPointer<TLeveringKonvertTilNyVareOnPalle> f = FormWithBoth();
  // Escape: the new pallet and its lines go, the list stays.
  QPointer<TPalleEdit> form = MakePallet(*f);
  ASSERT_TRUE(form);
  const std::int32_t gone = form->Pallet().Header.RecNo;
  ASSERT_EQ(LinesOf(gone).size(), 2u);
  QTest::keyClick(form, Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(form);
  EXPECT_FALSE(PalletActive(gone));
  EXPECT_TRUE(palletLines_.LinesOfPallet(gone).empty());
  EXPECT_EQ(KgColumn(*f), (std::vector<std::string>{"300.0", "100.0"}));

  // The label printed, then closed: "No" drops it, "Yes" keeps it as saved.
  for (const std::int32_t answer : {mrNo, mrYes}) {
    // The "No" round comes first and must leave the list at 300 and 100, so that the "Yes" round
    // again makes two lines. The final 150 and 50 show that just one of the two pallets was
    // deducted.
    SCOPED_TRACE(answer);
    form = MakePallet(*f);
    ASSERT_TRUE(form);
    const std::int32_t fp = form->Pallet().Header.RecNo;
    form->LabelPdfFile = "TMP\\pallet.pdf";
    QTest::mouseClick(form->BtnProduktEtikettPrint, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(form->LabelPrinted);
    const std::size_t asked = ui_.Messages.size();
    // The answer is queued before closing because the question is asked inside close(). The
    // message count taken before it proves that exactly one question came.
    ui_.Answers.push_back(answer);
    form->close();  // the close box
    Settle();
    ASSERT_EQ(ui_.Messages.size(), asked + 1);
    EXPECT_NE(ui_.Messages.back().text.find("Label printed but pallet not stored"), std::string::npos);
    EXPECT_EQ(PalletActive(fp), answer == mrYes);
    EXPECT_EQ(LinesOf(fp).size(), answer == mrYes ? 2u : 0u);
  }
  EXPECT_EQ(KgColumn(*f), (std::vector<std::string>{"150.0", "50.0"}));
}

TEST_F(LeveringKonvert, CancellingAFilledPalletTakesBackOnlyTheLinesItWrote) {
  QPointer<TLeveringKonvertTilNyVareOnPalle> f = FormWithBoth();
  QPointer<TPalleEdit> first = MakePallet(*f);
  ASSERT_TRUE(first);
  const std::int32_t fp = first->Pallet().Header.RecNo;
  // Only 10 blocks go on it.
  QApplication::setActiveWindow(first);
  // The proposed 15 and 5 units are cut to 8 and 2, so the pallet is saved half full and has room
  // for a later filling.
  for (std::int32_t row = 0; row < 2; ++row) {
    TMyEdit* cell = first->Rows[static_cast<std::size_t>(row)].EAntall;
    cell->setFocus(Qt::OtherFocusReason);
    // Lets the change of focus take effect before typing. The Tab below leaves the cell, so the
    // new number is entered before the pallet is saved.
    QApplication::processEvents();
    testsupport::TypeOver(cell, row == 0 ? "8" : "2");
    QTest::keyClick(cell, Qt::Key_Tab);
    Settle();
  }
  SavePallet(*first);
  // What is deducted is the units as saved, not as first proposed: 300 - 80 = 220 and 100 - 20 =
  // 80.
  EXPECT_EQ(KgColumn(*f), (std::vector<std::string>{"220.0", "80.0"}));
  const std::int32_t number = Stored<TPalleRecord>(pallets_, fp).PalleNr;
  const std::vector<std::int32_t> before = palletLines_.LinesOfPallet(fp);
  ASSERT_EQ(before.size(), 2u);
  // The pallet holds 100 kg and needs 100 of the 300 kg listed, a third of each delivery. That is
  // 7.3 and 2.7 units, so 7 and 3 are written as two new lines beside the two old ones.
  QPointer<TPalleEdit> again = MakePallet(*f, std::to_string(number));
  ASSERT_TRUE(again);
  EXPECT_EQ(palletLines_.LinesOfPallet(fp).size(), 4u);
  QTest::mouseClick(again->CloseBtn, Qt::LeftButton);
  Settle();
  EXPECT_FALSE(again);
  // Comparing the record numbers shows that the very same lines remain. Lines deleted and written
  // anew with equal units would fail here.
  EXPECT_EQ(palletLines_.LinesOfPallet(fp), before);
  EXPECT_TRUE(PalletActive(fp));
  EXPECT_EQ(KgColumn(*f), (std::vector<std::string>{"220.0", "80.0"}));
}

TEST_F(LeveringKonvert, ScansComeToTheFormWhileItIsOpenAndGoBackWhenItCloses) {
  std::vector<std::int32_t> before;
  // Stands for another receiver that had the scans before the form opened. The form must take the
  // handler over while open and put this one back on closing.
  dBLevering->OnBarcode = [&before](TdbView&, std::int32_t Fp, const std::string&,
                                    const std::string&) { before.push_back(Fp); };
  QPointer<TLeveringKonvertTilNyVareOnPalle> f = Open();
  Scan(d300_);
  Scan(d100_);
  EXPECT_TRUE(before.empty());
  ASSERT_EQ(f->View1->LineCount(), 2);
  // A delivery scanned again starts again from its whole kg.
  testsupport::WhenModal<TMyInputShortStr>([](TMyInputShortStr* dlg) {
    // Typed with a comma although the texts are shown with a point, so the dialog must accept both
    // as the decimal sign.
    testsupport::TypeOver(dlg->MyEdit1, "12,5");
    dlg->BtnOK->click();
  });
  testsupport::DoubleClickLine(*f->View1, d300_);
  Settle();
  EXPECT_EQ(f->View1->Cell(0, TLeveringKonvertTilNyVareOnPalle::ColKg), "12.5");
  // A delivery that is already listed gets no second line. Its changed 12.5 kg is replaced by the
  // full 300.
  Scan(d300_);
  ASSERT_EQ(f->View1->LineCount(), 2);
  EXPECT_EQ(f->View1->Cell(0, TLeveringKonvertTilNyVareOnPalle::ColKg), "300.0");
  // "Fjern" after a yes.
  testsupport::ClickLine(*f->View1, d100_);
  ui_.Answers.push_back(mrYes);
  QTest::mouseClick(f->BtnDel, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(MessageShown("Remove delivery"));
  ASSERT_EQ(f->View1->LineCount(), 1);
  EXPECT_EQ(f->View1->LineFp(0), d300_);
  f->close();
  Settle();
  EXPECT_FALSE(f);
  Scan(d100_);
  EXPECT_EQ(before, (std::vector<std::int32_t>{d100_}));
  // The handler refers to the local vector, so it has to be removed before the test returns.
  dBLevering->OnBarcode = nullptr;
}

TEST_F(LeveringKonvert, TheDeliveriesInStoreArePickedFromAList) {
  // One delivery of this year out of store already: not offered.
  const std::int32_t out = Delivery(503, producer1_, 1001, "Aasen Kari", 80);
  {
    // The whole stored record is read, given a date out of yesterday and written back, so the
    // other fields keep their values.
    TLeveringRecord d = DeliveryOnServer(out);
    d.DatoUt = TodayDayNumber() - 1;
    ASSERT_TRUE(deliveries_.WriteRecord(&d));
  }
  QPointer<TLeveringKonvertTilNyVareOnPalle> f = Open();
  bool picked = false;
  testsupport::WhenModal<TdbSelectForm>([&](TdbSelectForm* s) {
    std::int32_t line = -1;
    // Waiting for a delivery that must be there shows that the list has loaded. Only then does the
    // missing booked-out one mean anything, as an empty list would lack it too.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return s->View->FindFp(d100_, line); }));
    EXPECT_TRUE(s->View->FindFp(d300_, line));
    EXPECT_FALSE(s->View->FindFp(out, line)) << "booked out";
    testsupport::MarkLines(*s->View, {d300_, d100_});
    s->BtnSelect->click();
    picked = true;
  });
  QTest::mouseClick(f->BtnGetLeveringer, Qt::LeftButton);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return picked; }));
  Settle();
  ASSERT_EQ(f->View1->LineCount(), 2);
  EXPECT_EQ(KgColumn(*f), (std::vector<std::string>{"300.0", "100.0"}));
  // The main group comes from the picked deliveries. No item is chosen in this test, and the
  // fixture's item has the different group "BÆR".
  EXPECT_EQ(f->MainGroup, "BRINGEBÆR");
}

TEST_F(LeveringKonvert, TheLabelsListTheDeliveriesAndNeedAPrinter) {
  struct TCall {
    std::int32_t Printer = -9, Copies = 0;
    bool Preview = false;
    std::string Lot, PriceGroup, Variable;
    std::int32_t DeliveryFp = 0;
  };
  std::vector<TCall> calls;
  // Replaces the label printing with a recorder, so no printer is used, and returns true as if the
  // print had succeeded. It refers to the local list of calls and is taken away in BeforeClose.
  ConvertPrintItemLabels().Set([&](QWidget*, std::int32_t, std::int32_t Printer, bool Preview,
                                   std::int32_t Copies, const TLeveringRecord& Delivery,
                                   const std::string& Lot, double, const std::string& PriceGroup,
                                   const std::string& Variable) {
    calls.push_back({Printer, Copies, Preview, Lot, PriceGroup, Variable, Delivery.Header.RecNo});
    return true;
  });
  QPointer<TLeveringKonvertTilNyVareOnPalle> f = FormWithBoth();
  // The machine running the test may have a printer already selected, so the choice is cleared to
  // reach the refusal.
  f->ComboPrinter->setCurrentIndex(-1);
  QTest::mouseClick(f->BtnPrint, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(MessageShown("Printer not selected"));
  EXPECT_TRUE(calls.empty());
  // The preview needs no printer.
  QApplication::setActiveWindow(f);
  f->EAntLapper->setFocus(Qt::OtherFocusReason);
  testsupport::TypeOver(f->EAntLapper, "3");
  f->ComboPrisGr->setFocus(Qt::OtherFocusReason);
  QTest::keyClicks(f->ComboPrisGr, "Klasse 1");
  QTest::mouseClick(f->BtnPreview, Qt::LeftButton);
  Settle();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].Preview);
  // Without a selected printer the combo box index -1 is passed on, which is allowed for a preview
  // but refused for a print.
  EXPECT_EQ(calls[0].Printer, -1);
  EXPECT_EQ(calls[0].Copies, 3);
  EXPECT_EQ(calls[0].Lot, f->ELotNr->GetStr());
  EXPECT_EQ(calls[0].PriceGroup, "Klasse 1");
  // One row for each listed delivery in list order, with its number and grower, and a line break
  // after the last one too.
  EXPECT_EQ(calls[0].Variable, "501 Aasen Kari\r\n502 Berg Ola\r\n");
  EXPECT_EQ(calls[0].DeliveryFp, d100_) << "the delivery fetched last";
  // A printer chosen: printed there.
  if (f->ComboPrinter->count() == 0) f->ComboPrinter->addItem("Etikett");
  // Index 0 exists even on a machine without printers, since an entry is added above when the list
  // is empty. The index chosen here is the printer number the recorder gets.
  testsupport::ChooseIndex(f->ComboPrinter, 0);
  QTest::mouseClick(f->BtnPrint, Qt::LeftButton);
  Settle();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FALSE(calls[1].Preview);
  EXPECT_EQ(calls[1].Printer, 0);
  // "X" takes the printer away again.
  QTest::mouseClick(f->BtnRemovePrinter, Qt::LeftButton);
  EXPECT_EQ(f->ComboPrinter->currentIndex(), -1);
}

TEST_F(LeveringKonvert, AZeroPalletSizeIsRefusedBeforeAnythingIsMade) {
  QPointer<TLeveringKonvertTilNyVareOnPalle> f = FormWithBoth();
  QApplication::setActiveWindow(f);
  f->EAntPrPalle->setFocus(Qt::OtherFocusReason);
  // Typed after the item was chosen, which had filled in 20. The buttons stay on with a size of 0,
  // so the refusal has to come from the click itself.
  testsupport::TypeOver(f->EAntPrPalle, "0");
  const std::int32_t before = pallets_.RecordCount();
  EXPECT_FALSE(MakePallet(*f));
  EXPECT_TRUE(MessageShown("Items per pallet is zero"));
  EXPECT_EQ(pallets_.RecordCount(), before);
}

TEST_F(LeveringKonvert, TheMenuOpensTheForm) {
  TScreenArgs a;
  // The form is found by its registered name, so this depends on RegisterPalletScreens having run
  // in AfterBind.
  QWidget* w = OpenScreen("TLeveringKonvertTilNyVareOnPalle", nullptr, a);
  ASSERT_NE(w, nullptr);
  EXPECT_NE(qobject_cast<TLeveringKonvertTilNyVareOnPalle*>(w), nullptr);
  // The form isn't closed here, so the test deletes it itself.
  delete w;
}

}  // namespace
