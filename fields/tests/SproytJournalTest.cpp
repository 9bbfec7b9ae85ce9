// The spraying journal's table operations against a real StandInServer: a
// new and a copied treatment, the field links with their sums, the count of
// a member's treatments, the fertiliser content and fertigation water, and
// the treatment printout read back from a PDF.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "fields/MyFelt.h"
#include "fields/MyMiddel.h"
#include "fields/MySproyt.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/MiddelRecord.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PdfTools.h"
#include "ui/print/PrintDialogs.h"

namespace {

using pdftest::PdfText;

// Gives the journal tests a grower with a sprayer, and helpers that build fields, treatments and
// products for that grower. AfterBind stores the grower first, because AddField and Treatment put
// grower_ into their records.
class SproytJournal : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, medlem_);
    UseTable(dBFelt, felt_);
    UseTable(dBMiddel, middel_);
    UseTable(dBSproyt, sproyt_);
    UseTable(dBSproytLink, link_);
  }
  void AfterBind() override {
    ASSERT_GT(sproyt_.TableNo, 0);
    ASSERT_GT(link_.TableNo, 0);
    InstallPrintDialogs();
    grower_ = AddMember(105, "Aasen");
  }
  // The overview callback, the journal setting and the clock are static and would reach into the
  // next test. The callbacks also refer to local variables of the test that set them, which are
  // gone by then.
  void TearDown() override {
    TdBSproyt::OverviewDefaults().Reset();
    TdBSproyt::SetExtendedJournal(false);
    SetClock({});
    AdminSession::TearDown();
  }

  std::int32_t AddMember(std::int32_t Nr, const std::string& Name) {
    auto m = std::make_unique<TMedlemRecord>();
    medlem_.InitRecord(m.get());
    m->MedlemsNr = Nr;
    m->EtterNavn.set(Name);
    // Litres per daa, tank and the three outputs are what a new treatment takes over from its
    // grower; each has its own value, so a mix-up would show.
    m->LiterPrDa = 45;
    m->Sproyter[0].TankVolum = 1200;
    m->Sproyter[0].LiterAlleOpne = 31.5;
    m->Sproyter[0].LiterEnStengt = 26.5;
    m->Sproyter[0].LiterToStengt = 20.5;
    EXPECT_TRUE(medlem_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }
  // A field of the grower: trees, plant distance (m), area (daa), strip
  // width (m), drip rate (l per m and hour).
  std::int32_t AddField(const std::string& Main, const std::string& Name, std::int32_t Trees,
                        double Distance, double Area, double Strip, double Drip = 0) {
    auto f = std::make_unique<TFeltRecord>();
    felt_.InitRecord(f.get());
    f->MedlemFp = grower_;
    f->MedlemsNr = 105;
    f->Hovedgruppe.set(Main);
    f->Undergruppe.set("AROMA");
    f->FeltNavn.set(Name);
    f->PlanteDato = EncodeDayNumber(1, 4, 2018);
    f->AntallTre = Trees;
    f->TreAvstand = Distance;
    f->Areal = Area;
    f->VegFriBredde = Strip;
    f->Dryppvanning = Drip;
    EXPECT_TRUE(felt_.WriteRecord(f.get()));
    return f->Header.RecNo;
  }
  // Not stored yet: the caller can still change it and then hand it to Store. The divisor 1 means
  // that product amounts are in kg.
  std::unique_ptr<TSproytRecord> Treatment(std::int32_t Day) {
    auto s = std::make_unique<TSproytRecord>();
    sproyt_.InitRecord(s.get());
    s->MedlemFp = grower_;
    s->MedlemsNr = 105;
    s->MedlemNavn.set("Aasen");
    s->Hovedgruppe.set("EPLE");
    s->Dato = Day;
    s->JobType = SproytType::Plantevern;
    s->KonsFaktor = 1;
    s->MengdeDivisor = 1;
    return s;
  }
  // Takes the record by reference, since the write puts the new number in it and a later write
  // must update the same treatment.
  std::int32_t Store(TSproytRecord& S) {
    EXPECT_TRUE(sproyt_.WriteRecord(&S));
    return S.Header.RecNo;
  }
  // Fp 0 stands for a product that is not in the register. Order is the place in the mixing order,
  // which need not follow the slot.
  void Product(TSproytRecord& S, int Slot, const char* Name, float Amount, std::int32_t Order,
               std::int32_t Fp = 0) {
    TSproytMiddel& m = S.Middel[Slot];
    m.Navn.set(Name);
    m.MiddelFp = Fp;
    m.Mengde = Amount;
    m.BlandeRekkefolge = Order;
    m.Pris = 100;
    m.PrDaa = Amount / 4;
  }
  void SetNow(int Year, int Month, int Day, int Hour) {
    // Ten minutes past the hour, because a fraction such as 23/24 is not exact and could otherwise
    // be read as the hour before.
    const double now = EncodeDateValue(Year, Month, Day) + Hour / 24.0 + 10.0 / 1440;
    // The time is captured by value, since the clock is asked long after this function has
    // returned.
    SetClock([now] { return now; });
  }

  TdBMedlem medlem_{nullptr};
  TdBFelt felt_{nullptr};
  TdBMiddel middel_{nullptr};
  TdBSproyt sproyt_{nullptr};
  TdBSproytLink link_{nullptr};
  std::int32_t grower_ = 0;
};

TEST_F(SproytJournal, ANewTreatmentTakesTheOverviewsGrowerTodayAndTwoHours) {
  int overviewMarker = 0;
  // No overview is needed: the callback only compares the pointer, so the address of any variable
  // will do as a marker.
  auto* overview = reinterpret_cast<TLinkView*>(&overviewMarker);
  TdBSproyt::OverviewDefaults().Set([&](TLinkView* View, TSproytOversiktDefaults& Out) {
    // False means that the view has no defaults to give.
    if (View != overview) return false;
    Out.MedlemsNr = 105;
    Out.MedlemFp = grower_;
    Out.Navn = "Aasen Per";
    return true;
  });
  struct Case {
    int hour, start, finish;
  };
  // The treatment ends two hours after it starts, counted round midnight: 22 gives 0 and 23 gives
  // 1.
  for (const Case& c : {Case{10, 10, 12}, Case{22, 22, 0}, Case{23, 23, 1}, Case{0, 0, 2}}) {
    SetNow(2025, 6, 3, c.hour);
    auto r = std::make_unique<TSproytRecord>();
    ASSERT_TRUE(sproyt_.InitNewRecord(std::string(200, 'x'), r.get(), overview));
    EXPECT_EQ(r->TimeStart, c.start) << c.hour;
    EXPECT_EQ(r->TimeSlutt, c.finish) << c.hour;
    EXPECT_EQ(r->Dato, EncodeDayNumber(3, 6, 2025));
    EXPECT_EQ(r->MedlemsNr, 105);
    EXPECT_EQ(r->MedlemFp, grower_);
    EXPECT_EQ(r->MedlemNavn.get(), "Aasen Per");
    EXPECT_EQ(r->BehandletAv.get(), "Aasen Per");
    // The overview gave only the number, record and name. The tank, the outputs and the litres per
    // daa are read from the grower's own member record.
    EXPECT_EQ(r->TankVolum, 1200);
    EXPECT_DOUBLE_EQ(r->Ytelse0, 31.5);
    EXPECT_DOUBLE_EQ(r->Ytelse1, 26.5);
    EXPECT_DOUBLE_EQ(r->Ytelse2, 20.5);
    EXPECT_EQ(r->LiterPrDaa, 45);
    EXPECT_EQ(r->JobType, SproytType::Plantevern);
    EXPECT_EQ(r->AlternativVurdert, 1);
    EXPECT_EQ(r->Taakesproyte, 1);
    EXPECT_EQ(r->BlandetIVann, 1);
    EXPECT_EQ(r->VannKravFulgt, 1);
    EXPECT_FLOAT_EQ(r->KonsFaktor, 1.0f);
    EXPECT_EQ(r->LiterVann, 0);
    EXPECT_FALSE(r->Hovedgruppe.get().empty()) << "the workstation's main group";
  }
  // Made elsewhere: no grower, no sprayer.
  auto r = std::make_unique<TSproytRecord>();
  // Without an overview there is no grower to read a sprayer from, but the treatment type is still
  // set.
  ASSERT_TRUE(sproyt_.InitNewRecord("", r.get(), nullptr));
  EXPECT_EQ(r->MedlemFp, 0);
  EXPECT_EQ(r->TankVolum, 0);
  EXPECT_EQ(r->JobType, SproytType::Plantevern);
}

TEST_F(SproytJournal, FieldLinksAnswerTheirSumsAndACopyCoversTheSameFields) {
  const std::int32_t a = AddField("EPLE", "Nord", 400, 1.0, 2.0, 1.5);
  const std::int32_t b = AddField("EPLE", "Sor", 100, 2.0, 1.0, 1.0);
  const std::int32_t pear = AddField("PERE", "Vest", 50, 1.0, 0.5, 1.0);
  // Taken before SetNow fixes the clock further down, so this is the real day.
  const std::int32_t today = TodayDayNumber();
  auto s = Treatment(today);
  const std::int32_t fp = Store(*s);

  double area = -1, stripe = -1, row = -1;
  std::int32_t trees = -1, minutes = -1;
  // The sums start at -1, so a value the call leaves alone would show.
  link_.SetFieldLinksWithSums(fp, today, std::to_string(a) + "," + std::to_string(b) + ",", area,
                              stripe, row, trees, minutes);
  EXPECT_DOUBLE_EQ(area, 3.0);
  EXPECT_DOUBLE_EQ(row, 600.0);  // 400 x 1 m + 100 x 2 m
  EXPECT_DOUBLE_EQ(stripe, 0.8);  // 400 m x 1.5 m + 200 m x 1 m, in daa
  EXPECT_EQ(trees, 500);
  // New links have no watering minutes yet.
  EXPECT_EQ(minutes, 0);
  std::string text;
  ASSERT_TRUE(link_.GetFieldLinks(fp, text));
  // The list is sent with a comma at the end and comes back without one.
  EXPECT_EQ(text, std::to_string(a) + "," + std::to_string(b));

  // Exactly the listed fields: b is dropped, the pear field added.
  link_.SetFieldLinks(fp, today, std::to_string(pear) + "," + std::to_string(a) + ",");
  ASSERT_TRUE(link_.GetFieldLinks(fp, text));
  // The pear field was sent first but comes back last, so the order of the list sent is not kept.
  EXPECT_EQ(text, std::to_string(a) + "," + std::to_string(pear));

  // A copy made in the overview is stored at once, dated today, takes the
  // overview's sprayer outputs and covers the same fields.
  int overviewMarker = 0;
  auto* overview = reinterpret_cast<TLinkView*>(&overviewMarker);
  TdBSproyt::OverviewDefaults().Set([&](TLinkView*, TSproytOversiktDefaults& Out) {
    Out.Ytelse0 = 30;
    Out.Ytelse1 = 25;
    Out.Ytelse2 = 19;
    return true;
  });
  SetNow(2025, 6, 3, 23);
  auto copy = std::make_unique<TSproytRecord>(*s);
  // Without its number the copy is a new record; with it, it would still be the original.
  copy->Header.RecNo = 0;
  copy->Dato = today - 10;
  // Gets the number of the original as well, because the copy has lost it and the field links are
  // found by that number.
  sproyt_.PrepareCopy(overview, copy.get(), fp);
  ASSERT_GT(copy->Header.RecNo, 0);
  EXPECT_NE(copy->Header.RecNo, fp);
  // The date had been set ten days back and is replaced by the day of the fixed clock.
  EXPECT_EQ(copy->Dato, EncodeDayNumber(3, 6, 2025));
  EXPECT_EQ(copy->TimeStart, 23);
  EXPECT_EQ(copy->TimeSlutt, 1);
  EXPECT_DOUBLE_EQ(copy->Ytelse0, 30);
  EXPECT_DOUBLE_EQ(copy->Ytelse2, 19);
  ASSERT_TRUE(link_.GetFieldLinks(copy->Header.RecNo, text));
  EXPECT_EQ(text, std::to_string(a) + "," + std::to_string(pear));
  // PrepareCopy has stored the copy already, so this writes the same record once more, as the form
  // does on OK.
  ASSERT_TRUE(sproyt_.WriteRecord(copy.get()));

  // The grower's apple fields; then a year change removes them again.
  const std::int32_t linked =
      link_.LinkGroupFields(grower_, copy->Header.RecNo, copy->Dato, "EPLE", area, stripe, row, trees);
  // Both EPLE fields are linked now and the pear field is dropped, so the call replaces the links
  // instead of adding to them. The sums are the same as for a and b above.
  EXPECT_EQ(linked, 2);
  EXPECT_DOUBLE_EQ(area, 3.0);
  EXPECT_DOUBLE_EQ(row, 600.0);
  EXPECT_NEAR(stripe, 0.8, 1e-9);
  EXPECT_EQ(trees, 500);
  ASSERT_TRUE(link_.GetFieldLinks(copy->Header.RecNo, text));
  EXPECT_EQ(text, std::to_string(a) + "," + std::to_string(b));
  // Takes the links of this one treatment only.
  EXPECT_TRUE(link_.RemoveLinksForYearChange(copy->Header.RecNo));
  ASSERT_TRUE(link_.GetFieldLinks(copy->Header.RecNo, text));
  EXPECT_EQ(text, "");
  ASSERT_TRUE(link_.GetFieldLinks(fp, text));
  EXPECT_EQ(text, std::to_string(a) + "," + std::to_string(pear)) << "the original keeps its own";

  // Nothing to link: zeros without a request.
  area = stripe = row = 9;
  trees = 9;
  // A day number as low as 50 and a group of blanks are both turned down. The sums are still set
  // to 0, so the nines don't stay behind.
  EXPECT_EQ(link_.LinkGroupFields(grower_, fp, 50, "EPLE", area, stripe, row, trees), 0);
  EXPECT_EQ(link_.LinkGroupFields(grower_, fp, today, "  ", area, stripe, row, trees), 0);
  EXPECT_EQ(area + stripe + row + trees, 0);
}

TEST_F(SproytJournal, CountsAMembersTreatmentsInThePeriod) {
  const std::int32_t jan1 = EncodeDayNumber(1, 1, 2025);
  for (std::int32_t d : {jan1 + 10, jan1 + 50, jan1 + 100, jan1 - 5}) {
    auto s = Treatment(d);
    Store(*s);
  }
  const std::int32_t other = AddMember(106, "Berg");
  auto s = Treatment(jan1 + 20);
  s->MedlemFp = other;
  Store(*s);
  // Days 10, 50 and 100 are in the period and day -5 is before it. The other member's treatment on
  // day 20 is not counted.
  EXPECT_EQ(sproyt_.CountTreatments(jan1, jan1 + 120, grower_, 0, ""), 3);
  // Day 10 falls out, and day 100 counts although it is the last day of the period.
  EXPECT_EQ(sproyt_.CountTreatments(jan1 + 11, jan1 + 100, grower_, 0, ""), 2);
  EXPECT_EQ(sproyt_.CountTreatments(jan1, jan1 + 120, other, 0, ""), 1);
  // Member 0 gives 0 and not the treatments of all members.
  EXPECT_EQ(sproyt_.CountTreatments(jan1, jan1 + 120, 0, 0, ""), 0);
  TdBSproyt unbound(nullptr);
  // A count that can't be asked for is also 0, so 0 alone does not prove that there are no
  // treatments.
  EXPECT_EQ(unbound.CountTreatments(jan1, jan1 + 120, grower_, 0, ""), 0);
}

TEST_F(SproytJournal, FertiliserContentAndFertigationWaterComeFromTheServer) {
  auto product = std::make_unique<TMiddelRecord>();
  middel_.InitRecord(product.get());
  product->Navn.set("YaraTera");
  // Percent of the product's weight, in the order nitrate, ammonium, total nitrogen, phosphorus,
  // potassium and calcium.
  const double contents[6] = {10, 5, 15, 2, 20, 8};
  for (int k = 0; k < 6; ++k) product->Gjodsel[k] = contents[k];
  ASSERT_TRUE(middel_.WriteRecord(product.get()));

  auto s = Treatment(TodayDayNumber());
  s->JobType = SproytType::Gjodselvanning;
  Product(*s, 0, "YaraTera", 50, 1, product->Header.RecNo);  // 50 kg
  Product(*s, 1, "YaraTera", 30, 2, product->Header.RecNo);  // 30 kg more
  Product(*s, 2, "Vatn", 400, 3);                            // not in the register
  const std::int32_t fp = Store(*s);
  // The two rows of the same product add up to 80 kg, so 10 percent nitrate is 8 kg and 20 percent
  // potassium 16 kg. The 400 of water has no product in the register and adds nothing.
  const TSproytGjodselInnhold kg = sproyt_.GetFertilizerContent(fp);
  EXPECT_FLOAT_EQ(kg.NitrogenNO3, 8.0f);
  EXPECT_FLOAT_EQ(kg.NitrogenNH4, 4.0f);
  EXPECT_FLOAT_EQ(kg.NitrogenTotal, 12.0f);
  EXPECT_FLOAT_EQ(kg.Fosfor, 1.6f);
  EXPECT_FLOAT_EQ(kg.Kalium, 16.0f);
  EXPECT_FLOAT_EQ(kg.Kalsium, 6.4f);
  // In grams the same amounts are a thousandth.
  s->MengdeDivisor = 1000;
  ASSERT_TRUE(sproyt_.WriteRecord(s.get()));
  // 16 kg divided by the divisor 1000. The amounts in the rows are unchanged; only the unit they
  // are read in differs.
  EXPECT_FLOAT_EQ(sproyt_.GetFertilizerContent(fp).Kalium, 0.016f);
  const TSproytGjodselInnhold none = sproyt_.GetFertilizerContent(0);
  EXPECT_EQ(none.NitrogenTotal + none.Kalsium, 0.0f);
  EXPECT_EQ(sproyt_.GetFertilizerContent(99999).Kalium, 0.0f) << "a missing treatment";

  // Water: 2 l per metre and hour on 100 m for 30 minutes, 1 l on 300 m
  // for 60 minutes.
  const std::int32_t a = AddField("EPLE", "Nord", 100, 1.0, 1.0, 1.0, 2.0);
  const std::int32_t b = AddField("EPLE", "Sor", 150, 2.0, 1.0, 1.0, 1.0);
  link_.SetFieldLinks(fp, s->Dato, std::to_string(a) + "," + std::to_string(b) + ",");
  TStrFpList lines;
  ASSERT_TRUE(link_.RequestList(0, 1003, 1, fp, 0, 0, "", lines, false));
  ASSERT_EQ(lines.Count(), 2);
  const std::int32_t minutes[2] = {30, 60};
  for (std::int32_t i = 0; i < 2; ++i) {
    TSproytLinkRecord l;
    // The links already exist, so each is read with a lock, given its minutes and written back
    // under its own number. The first line of the list is field a and the second is b.
    ASSERT_TRUE(link_.ReadAndLock(lines.GetFp(i), &l));
    l.Minutter = minutes[i];
    ASSERT_TRUE(link_.WriteRecord(&l));
  }
  std::int32_t perDay = -1, perHour = -1;
  sproyt_.GetFertigationWater(fp, perDay, perHour);
  // 100 m at 2 l is 200 l an hour and 300 m at 1 l is 300 l, 500 together. For the day the minutes
  // count: half an hour of the 200 and a full hour of the 300 make 100 + 300 = 400.
  EXPECT_EQ(perHour, 500);
  EXPECT_EQ(perDay, 400);
  double area = 0, stripe = 0, row = 0;
  std::int32_t trees = 0, total = 0;
  // Sets the same two fields once more. Links that are in the list already must be left as they
  // are; made anew they would lose their minutes, and the total would be 0 instead of 30 + 60.
  link_.SetFieldLinksWithSums(fp, s->Dato, std::to_string(a) + "," + std::to_string(b) + ",", area,
                              stripe, row, trees, total);
  EXPECT_EQ(total, 90) << "the links kept their minutes";
  ASSERT_TRUE(link_.RequestList(0, 1003, 1, fp, 0, 0, "", lines, false));
  EXPECT_EQ(lines.SubString(0, 4), "30");
  EXPECT_EQ(lines.SubString(1, 4), "60");
  sproyt_.GetFertigationWater(0, perDay, perHour);
  EXPECT_EQ(perDay + perHour, 0);
}

TEST_F(SproytJournal, ThePrintoutShowsTheProductsInMixingOrderTheTanksAndTheFields) {
  const std::int32_t field = AddField("EPLE", "Nordbakken", 400, 1.0, 2.0, 1.5);
  auto s = Treatment(EncodeDayNumber(2, 6, 2025));
  s->Tittel.set("Skurv etter regn");
  s->HenteFrist = 14;
  s->TimeStart = 7;
  s->TimeSlutt = 9;
  // 1300 l with a tank of 500 l makes two full tanks and one of 300 l.
  s->LiterVann = 1300;
  s->TankVolum = 500;
  s->Effekt = 2;
  s->Anmerk.set("Kontroller dysene");
  // The slots are on purpose not in mixing order: Delan has the first slot but order 3, and Candit
  // and Score share order 1.
  Product(*s, 0, "Delan", 3, 3);
  Product(*s, 1, "Candit", 2, 1);
  Product(*s, 2, "Score", 1, 1);
  Product(*s, 3, "Elleve", 1, 11);
  Product(*s, 4, "Minus", 1, -1);
  const std::int32_t fp = Store(*s);
  link_.SetFieldLinks(fp, s->Dato, std::to_string(field) + ",");

  TdBSproyt::SetExtendedJournal(false);
  std::string file = "sproyting";
  // Copied while the factor is still 1, for the second printout below.
  const auto before = *s;
  s->KonsFaktor = 0;
  ASSERT_TRUE(sproyt_.PrintRecordToPdf(nullptr, "x", file, s.get(), false));
  EXPECT_FLOAT_EQ(s->KonsFaktor, 0.0f) << "the caller's record is not changed";
  const std::string text = PdfText(file);
  for (const char* expected : {"SPRAYING", "105 - Aasen", "02.06.2025", "07:00 - 09:00",
                               "16.06.2025", "Skurv etter regn", "Concentration", "Medium",
                               "Kontroller dysene", "Mengd", "Nordbakken"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  // Mixing order 1 (slot order), then 3; 11 and -1 are left out.
  const auto candit = text.find("Candit"), score = text.find("Score"), delan = text.find("Delan");
  // A product that is missing gives npos, and comparing places would then mean nothing, so each is
  // checked first.
  ASSERT_NE(candit, std::string::npos);
  ASSERT_NE(score, std::string::npos);
  ASSERT_NE(delan, std::string::npos);
  // The product table runs from its column titles to the tank table's head.
  const auto head = text.find("Mengd");
  // Cut out so that the order is judged within this table alone, whatever the names do elsewhere
  // on the page.
  const std::string products = text.substr(head, text.find("Tank", head) - head);
  EXPECT_LT(products.find("Candit"), products.find("Score"));
  EXPECT_LT(products.find("Score"), products.find("Delan"));
  EXPECT_EQ(products.find("Elleve"), std::string::npos) << products;
  EXPECT_EQ(products.find("Minus"), std::string::npos) << products;
  // The tank table: 500, 500 and 300 litres.
  const std::string tanks = text.substr(text.find("Tank", head));
  EXPECT_NE(tanks.find("500"), std::string::npos) << tanks;
  EXPECT_NE(tanks.find("300"), std::string::npos) << tanks;
  // 800 is what is left after the first tank. It must not be printed as if it were a tank.
  EXPECT_EQ(tanks.find("800"), std::string::npos) << tanks;

  TdBSproyt::SetExtendedJournal(true);
  file = "sproyting2";
  ASSERT_TRUE(sproyt_.PrintRecordToPdf(nullptr, "x", file, &before, false));
  const std::string extended = PdfText(file);
  // The extended journal leaves out the concentration, even though this copy of the record has the
  // factor 1, but keeps the products.
  EXPECT_EQ(extended.find("Concentration"), std::string::npos) << extended;
  EXPECT_NE(extended.find("Candit"), std::string::npos);
}

TEST_F(SproytJournal, TheFormChoiceLabelsAndEditRight) {
  auto s = Treatment(TodayDayNumber());
  // Filled beforehand, so the checks show that the calls empty the texts and don't just leave them
  // alone.
  std::string reason = "x", title = "x", body = "x";
  EXPECT_TRUE(sproyt_.CanEdit(nullptr, nullptr, s.get(), reason));
  EXPECT_EQ(reason, "");
  // True with both texts empty: the call succeeds, but a treatment has nothing to print on a
  // label.
  EXPECT_TRUE(sproyt_.GetLabelTexts(s.get(), title, body));
  EXPECT_EQ(title, "");
  EXPECT_EQ(body, "");
  // Field links are changed through the treatment form, so the link table has no form of its own
  // and callers must be ready for null.
  EXPECT_EQ(link_.CreateEditForm(nullptr, nullptr, 0, 0, link_.TableNo, s.get(), ""), nullptr);
}

}  // namespace
