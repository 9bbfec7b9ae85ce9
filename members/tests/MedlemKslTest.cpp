// The quality-documentation sheet of a delivery, printed to PDF from
// records on a real StandInServer: heading, producer, field and delivery
// rows, the soil samples of the field's plot and the field's treatments
// from 1 January to the picking date.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "records/deliveries/LeveringRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/JordProveRecord.h"
#include "records/fields/SproytRecord.h"
#include "foundation/entity/PackingHouses.h"
#include "members/MedlemEdit.h"
#include "members/MedlemKsl.h"
#include "members/tests/MedlemSearchFixture.h"
#include "testsupport/PdfTools.h"
#include "ui/print/Print.h"

namespace {

using pdftest::Has;
using pdftest::PdfText;

// Written both to the field's TeigFp and to the soil sample's TeigFp, which is how the tests tie a
// sample to a field. Tests derive unrelated plots from it: kPlot + 1 holds another plot's sample,
// kPlot + 5 has no sample.
constexpr std::int32_t kPlot = 77;

// Fixture that builds a delivery bottom-up by record number: Grower gives the member, Field points
// to it, Treatment and Delivery point to the field, and Sheet prints the delivery and returns the
// PDF's text.
class MedlemKsl : public medlemtest::MemberServer {
 protected:
  void AddTables() override {
    MemberServer::AddTables();
    for (TdbView* t : {&jordProve_, &felt_, &levering_, &sproyt_, &sproytLink_}) TableList.Add(t);
  }
  void SetUp() override {
    // Copied before the base SetUp runs, so whatever that or a test changes in the shared settings
    // is undone in TearDown.
    saved_ = MedlemSettings();
    MemberServer::SetUp();
    OwnPakkeri().Name = "Brimvalden Fruktlager";
  }
  void TearDown() override {
    MemberServer::TearDown();
    MedlemSettings() = saved_;
    // The kg rule is shared by the whole process. Left set, the rule from the first test would
    // also change the kg that the next test expects to be the plain weighed 812,5.
    KslDeliveryKg().Reset();
  }

  template <class T>
  std::int32_t Write(TdbView& table, T& r) {
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
    // After a failed write the failure is recorded and the test goes on.
    EXPECT_TRUE(table.WriteRecord(&r)) << table.TableName;
    return r.Header.RecNo;
  }

  std::int32_t Grower() {
    TMedlemRecord m;
    medlem_.InitRecord(&m);
    m.MedlemsNr = 101;
    m.ForNavn.set("Kari");
    m.EtterNavn.set("Nordgard");
    m.Adresse.set("Nordgardsvegen 4\r\n5750 Odda");
    m.Telefon.set("53640000");
    m.Mobil.set("90000001");
    m.KommuneNr.set("4615");
    m.GardsNr = 61;
    m.BruksNr = 3;
    EXPECT_TRUE(medlem_.WriteRecord(&m));
    return m.Header.RecNo;
  }

  // A plot of 0 gives a field without a plot, and a drip of 0 one without drip irrigation, for
  // which the sheet leaves out the Dryppvanning text.
  std::int32_t Field(std::int32_t memberFp, std::int32_t plot, double drip) {
    auto f = std::make_unique<TFeltRecord>();
    felt_.InitRecord(f.get());
    f->MedlemFp = memberFp;
    f->TeigNavn.set("Bakketeigen");
    f->Areal = 2.5;
    f->PlanteDato = static_cast<std::int32_t>(EncodeDateValue(2015, 4, 20));
    f->TeigFp = plot;
    f->Dryppvanning = drip;
    f->Gjodselvanning = 1;
    return Write(felt_, *f);
  }

  void SoilSample(std::int32_t plot, const std::string& soil) {
    TJordProveRecord r{};
    jordProve_.InitRecord(&r);
    r.Dato = static_cast<std::int32_t>(EncodeDateValue(2024, 10, 2));
    r.ProveNr = 12;
    r.TeigFp = plot;
    r.Jordtype.set(soil);
    r.Ph = 6.3;
    ASSERT_TRUE(jordProve_.WriteRecord(&r));
  }

  // A treatment on a day, linked to the field when FieldFp > 0.
  void Treatment(int y, int m, int d, const std::string& title, std::int32_t fieldFp) {
    auto t = std::make_unique<TSproytRecord>();
    sproyt_.InitRecord(t.get());
    t->Dato = static_cast<std::int32_t>(EncodeDateValue(y, m, d));
    t->Tittel.set(title);
    t->Middel[0].Navn.set("Delan WG");
    const std::int32_t fp = Write(sproyt_, *t);
    if (fieldFp <= 0) return;
    // The link record is handled as raw bytes. The length must equal the record size given to
    // sproytLink_ below.
    std::vector<std::uint8_t> link(65, 0);
    sproytLink_.InitRecord(link.data());
    TRecordHeader h;
    // The header is copied out, given its two keys and copied back, so the rest of what InitRecord
    // put there is kept. LinkKey1 is the treatment and LinkKey2 the field.
    std::memcpy(&h, link.data(), sizeof h);
    h.LinkKey1 = fp;
    h.LinkKey2 = fieldFp;
    std::memcpy(link.data(), &h, sizeof h);
    ASSERT_TRUE(sproytLink_.WriteRecord(link.data()));
  }

  std::int32_t Delivery(std::int32_t memberFp, std::int32_t fieldFp, bool homePacked) {
    auto l = std::make_unique<TLeveringRecord>();
    levering_.InitRecord(l.get());
    l->LeveringNr = 4711;
    l->MedlemFp = memberFp;
    l->MedlemNr = 101;
    l->Undergruppe.set("AROMA");
    // Dates count days, with the time as the fraction: 0.25 is 06:00 and 0.5 is 12:00. The sheet
    // is expected to show the day for both.
    l->LeveringsDato = EncodeDateValue(2025, 9, 20) + 0.25;
    l->DatoInn = EncodeDateValue(2025, 9, 21) + 0.5;
    l->KgVegd = 812.5;
    l->Okologisk = 1;
    l->HjemmePakket = homePacked ? 1 : 0;
    l->FeltRad[0].FeltFp = fieldFp;
    l->Kvalitet = 2;  // medium
    return Write(levering_, *l);
  }

  // Prints the delivery and returns the text of the PDF, or an empty string when no sheet is made,
  // so callers check for empty first. The path also stays in pdf_ for checks on the file itself.
  std::string Sheet(std::int32_t deliveryFp, const std::string& name) {
    TPrint* p = MakeKslDelivery(nullptr, deliveryFp, "TMP\\" + name);
    if (!p) return {};
    // The path must be copied before p is deleted, since it is reached through p.
    const std::string pdf = p->Document->OutputFileName.toStdString();
    delete p;
    pdftest::Keep(pdf);
    pdf_ = pdf;
    return PdfText(pdf);
  }

  // The expected texts depend on these separators: 2,5 for a number and 20.09.2025 for a date.
  testsupport::FixedFormat format_{',', '.', ':'};
  TdbView jordProve_{nullptr, "JordProve", 590};
  TdbView felt_{nullptr, "Felt", FeltRecordSize};
  TdbView levering_{nullptr, "Levering", LeveringRecordSize};
  TdbView sproyt_{nullptr, "SPROYT", SproytRecordSize};
  TdbView sproytLink_{nullptr, "SproytLink", 65};
  TMedlemSettings saved_;
  std::string pdf_;
};

TEST_F(MedlemKsl, TheSheetShowsProducerFieldDeliveryTheSoilSamplesAndTheTreatmentsOfThePeriod) {
  const std::int32_t member = Grower();
  const std::int32_t field = Field(member, kPlot, 1.5);
  const std::int32_t otherField = Field(member, 0, 0);
  SoilSample(kPlot, "Sandjord");
  SoilSample(kPlot + 1, "Leirjord");  // another plot's
  Treatment(2025, 5, 10, "Skurv mai", field);
  // Falls on the picking day itself and must be included: the period's last day counts.
  Treatment(2025, 9, 20, "Gjødsling september", field);
  Treatment(2025, 9, 25, "Etter plukking", field);   // after the picking date
  Treatment(2024, 6, 1, "I fjor", field);             // the year before
  Treatment(2025, 6, 1, "Annet felt", otherField);    // another field's
  Treatment(2025, 6, 2, "Uten felt", 0);              // linked to no field
  // Stands in for the delivery module's kg rule. It gets the raw record, so 812.5 weighed becomes
  // 822.5, and the sheet must show 822,5 to prove the rule was asked.
  KslDeliveryKg().Set([](const void* d) {
    TLeveringRecord l;
    std::memcpy(&l, d, sizeof l);
    return l.KgVegd + 10;
  });
  const std::string text = Sheet(Delivery(member, field, true), "ksl1");
  ASSERT_FALSE(text.empty());
  // Uses the pdf_ that Sheet has just set, so it must come after that call.
  const auto [w, h] = pdftest::PdfPageSizeMm(pdf_);
  EXPECT_GT(w, h) << "landscape";

  EXPECT_TRUE(Has(text, "KSL dokumentasjon for levering nr 4711")) << text;
  EXPECT_TRUE(Has(text, "15.03.2026"));  // made today
  for (const char* part : {"PRODUSENT", "Kari Nordgard", "53640000", "4615", "Nordgardsvegen 4", "5750 Odda",
                           "90000001", "61", "Bruksnr"})
    EXPECT_TRUE(Has(text, part)) << part;
  for (const char* part : {"FELT", "Bakketeigen", "2,5 daa", "Dryppvanning", "1,5 liter/time/rad", "2015",
                           "Gjødselvanning"})
    EXPECT_TRUE(Has(text, part)) << part;
  // Middels is the text for Kvalitet 2.
  for (const char* part : {"LEVERING", "AROMA", "20.09.2025", "Middels", "822,5", "21.09.2025", "Ja",
                           "Pakka av", "101"})
    EXPECT_TRUE(Has(text, part)) << part;

  EXPECT_TRUE(Has(text, "JORDPRØVER"));
  EXPECT_TRUE(Has(text, "Sandjord"));
  EXPECT_FALSE(Has(text, "Leirjord"));

  EXPECT_TRUE(Has(text, "SPRØYTING/GJØDSLING"));
  EXPECT_TRUE(Has(text, "Skurv mai"));
  EXPECT_TRUE(Has(text, "Gjødsling september"));
  EXPECT_TRUE(Has(text, "Delan WG"));
  // The first two miss the period by date, the last two miss the field by their link, so each
  // condition is tested separately.
  for (const char* outside : {"Etter plukking", "I fjor", "Annet felt", "Uten felt"})
    EXPECT_FALSE(Has(text, outside)) << outside;
}

TEST_F(MedlemKsl, WithoutASoilSampleNoSoilTableAndTheCompanyPacksWhenNotHomePacked) {
  const std::int32_t member = Grower();
  // The two ways to have no samples: a field with plot 0, and a field on plot 82 while the only
  // sample lies on plot 77.
  const std::int32_t noPlot = Field(member, 0, 0);
  const std::int32_t plotWithoutSamples = Field(member, kPlot + 5, 0);
  SoilSample(kPlot, "Sandjord");
  for (const std::int32_t field : {noPlot, plotWithoutSamples}) {
    const std::string text = Sheet(Delivery(member, field, false), "ksl2");
    ASSERT_FALSE(text.empty());
    EXPECT_FALSE(Has(text, "JORDPRØVER")) << field;
    EXPECT_FALSE(Has(text, "Sandjord"));
    EXPECT_FALSE(Has(text, "Dryppvanning")) << "no drip irrigation";
    EXPECT_TRUE(Has(text, "Brimvalden Fruktlager")) << "packed by the company";
    EXPECT_TRUE(Has(text, "812,5")) << "weighed kg without the delivery module's rule";
    EXPECT_TRUE(Has(text, "SPRØYTING/GJØDSLING")) << "the field's treatment table, empty";
  }
}

// Covers record number 0 and a number that no delivery has. Both must give a null pointer, which
// Sheet relies on.
TEST_F(MedlemKsl, NoSheetForAMissingDelivery) {
  EXPECT_EQ(MakeKslDelivery(nullptr, 0, "TMP\\none"), nullptr);
  EXPECT_EQ(MakeKslDelivery(nullptr, 999, "TMP\\none"), nullptr);
}

}  // namespace
