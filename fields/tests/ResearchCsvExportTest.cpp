// The research body's CSV files against a real StandInServer: each button
// of the dialog writes its file into "EKSPORT/" and the file matches its
// golden copy byte for byte (CR LF, texts quoted with inner quotes removed,
// dates as three fields); a member of another type than exactly
// "PRODUSENT" is left out, as are its orders; a delivery whose classes are
// too small for its kg is left out; "Avbryt" stops the delivery files and
// every remaining fruit kind still gets its empty file; the folder of a
// finished file opens on the desktop, an unfinished one does not.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "fields/MyFelt.h"
#include "fields/export/ExportScreens.h"
#include "fields/export/ResearchCsvExport.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/JordProveRecord.h"
#include "records/fields/MiddelRecord.h"
#include "records/fields/SproytRecord.h"
#include "records/fields/TeigRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/products/VareRecord.h"
#include "records/shell/AvdelingRecord.h"
#include "records/settlement/PaymentRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/UrlCatcher.h"
#include "testsupport/Widgets.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

// Binary mode keeps CR LF as it stands in the file, which a byte for byte comparison needs. A file
// that cannot be opened reads as an empty string, the same as an empty file, so a caller who must
// tell them apart checks that the file exists first.
std::string ReadAll(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The golden copies are read from the source tree through the BRIM_SOURCE_ROOT macro, so the
// working directory of the test run does not matter.
std::string Golden(const std::string& Name) {
  return ReadAll(std::string(BRIM_SOURCE_ROOT) + "/fields/tests/golden/" + Name);
}

// Returns a double so that a part of a day can be added, as the deliveries do with + 0.5. Some
// whole-day fields cast it back to an integer.
double Day(int D, int M, int Y) { return EncodeDayNumber(D, M, Y); }

// Each test gets a new fixture: the tables are added, the exports registered, the desktop's file
// handler replaced and the records written, in that order. The tests then press the dialog's
// buttons and read the files. Changing a record here changes the golden copies too.
class ResearchCsvExport : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBFelt, fields_);
    // These tables have no class of their own here and are added as plain TdbView objects; the
    // three above go through UseTable, which also takes the global name they are reached by.
    for (TdbView* t : {&plots_, &items_, &pesticides_, &orders_, &deliveries_, &soil_, &sprays_,
                       &links_, &payments_})
      TableList.Add(t);
  }
  void AfterBind() override {
    RegisterFieldExports();
    // From here a file URL opened through QDesktopServices goes to the slot "open" of catcher_ and
    // not to the desktop, so a test can count the folders an export opens.
    QDesktopServices::setUrlHandler("file", &catcher_, "open");
    BuildFixture();
  }
  // The handler is global to the process and points at catcher_, a member of this fixture, so it
  // has to be removed before the fixture is destroyed.
  void BeforeClose() override { QDesktopServices::unsetUrlHandler("file"); }

  template <class TRec>
  std::int32_t Write(TdbView& Table, TRec& Rec) {
    // The buffer has the table's record size, which may differ from the size of the C++ struct.
    // Copying the smaller of the two sizes keeps both copies in bounds, and the bytes a shorter
    // struct does not cover stay zero.
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(Table.RecordSize), 0);
    std::memcpy(buf.data(), &Rec, std::min(sizeof Rec, buf.size()));
    EXPECT_TRUE(Table.WriteRecord(buf.data())) << Table.TableName;
    // WriteRecord works on the buffer, so the buffer is copied back to give the caller's record
    // its record number. Later records use that number as their link, which is why parents are
    // written before children.
    std::memcpy(&Rec, buf.data(), std::min(sizeof Rec, buf.size()));
    return Rec.Header.RecNo;
  }
  template <class TRec>
  std::unique_ptr<TRec> New(TdbView& Table) {
    auto r = std::make_unique<TRec>();
    // Clears the whole struct, padding included. It must come before InitRecord, whose values it
    // would otherwise wipe out.
    std::memset(static_cast<void*>(r.get()), 0, sizeof *r);
    Table.InitRecord(r.get());
    return r;
  }

  // Derives the other fields from the number: 501 gives "P-501", "9110501" and BruksNr 1. It
  // returns the record number, not the member number; fields and deliveries carry both, orders
  // only the member number.
  std::int32_t Member(std::int32_t Nr, const std::string& Last, const std::string& First,
                      const std::string& Type) {
    auto m = New<TMedlemRecord>(members_);
    m->MedlemsNr = Nr;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    m->MedlemType.set(Type);
    m->ProdusentNr.set("P-" + std::to_string(Nr));
    m->OrgNr.set("9110" + std::to_string(Nr));
    m->EMail.set(First + "@frukt.example");
    m->Mobil.set("900 00 " + std::to_string(Nr));
    m->KommuneNr.set("4601");
    m->GardsNr = 12;
    m->BruksNr = Nr - 500;
    m->SalgsOrg.set("GRONT");
    return Write(members_, *m);
  }

  void BuildFixture() {
    // Each of these kinds gets its own delivery file. PAERE has no deliveries below, so its file
    // comes out empty.
    for (const char* kind : {"EPLE", "PLOMME", "PAERE"}) {
      auto c = New<TFKRecord>(codes_);
      c->Category.set("F1");
      c->Code.set(kind);
      c->Name.set(kind);
      Write(codes_, *c);
    }
    const std::int32_t berg = Member(501, "Berg", "Ola", "PRODUSENT");
    // The quotes and the apostrophe are there to be stripped: the member file must hold "Dal
    // Store" and "Karis".
    const std::int32_t dal = Member(502, "Dal \"Store\"", "Kari's", "PRODUSENT");
    // The type begins with "PRODUSENT", so a comparison by prefix would wrongly let this member
    // in. Its record number is not kept, as its one order refers to it by number 503.
    Member(503, "Frukt", "AS", "PRODUSENT AS");

    auto t = New<TTeigRecord>(plots_);
    t->MedlemFp = berg;
    t->MedlemsNr = 501;
    t->Navn.set("Bakken");
    t->TotaltAreal = 12.5;
    const std::int32_t plot = Write(plots_, *t);

    auto f1 = New<TFeltRecord>(fields_);
    f1->MedlemFp = berg;
    f1->MedlemsNr = 501;
    f1->TeigFp = plot;
    f1->TeigNavn.set("Bakken");
    f1->FeltNavn.set("Nord");
    f1->Hovedgruppe.set("EPLE");
    f1->Undergruppe.set("AROMA");
    f1->Grunnstamme.set("M9");
    f1->PlanteDato = Day(1, 5, 2015);
    f1->AntallTre = 300;
    f1->Areal = 2.5;
    f1->RadAvstand = 3.5;
    f1->TreAvstand = 1.25;
    f1->ForsteOkoAar = 2020;
    // Confirmed within the last year: half of the grower's fields.
    f1->BekreftetDato = static_cast<std::int32_t>(DayNumberToday()) - 10;
    field1_ = Write(fields_, *f1);
    // Unlike the first field, this one has no plot and no confirmation date, and it is the one
    // with a RyddaDato.
    auto f2 = New<TFeltRecord>(fields_);
    f2->MedlemFp = berg;
    f2->MedlemsNr = 501;
    f2->FeltNavn.set("Sør \"2\"");
    f2->Hovedgruppe.set("EPLE");
    f2->Undergruppe.set("DISCOVERY");
    f2->Grunnstamme.set("B9");
    f2->PlanteDato = Day(20, 4, 2018);
    f2->RyddaDato = Day(31, 12, 2030);
    f2->AntallTre = 100;
    f2->Areal = 1.0;
    f2->RadAvstand = 4;
    f2->TreAvstand = 1.5;
    field2_ = Write(fields_, *f2);

    // Deliveries: 1,000 kg with classes of 800 kg is left out, 1,000 kg with
    // 850 kg is written (on two fields by their crates), 500 kg unsorted on
    // its first field only, a plum delivery on no field.
    const auto delivery = [&](std::int32_t Nr, std::int32_t MemberFp, std::int32_t MemberNr,
                              const char* Kind, const char* Variety, double Kg, double Sorted,
                              double K1, double K2, double Waste) {
      auto l = New<TLeveringRecord>(deliveries_);
      l->MedlemFp = MemberFp;
      l->MedlemNr = MemberNr;
      l->LeveringNr = Nr;
      // Half a day is added to the day number, so the delivery carries a time as well as a date.
      l->LeveringsDato = Day(10, 9, 2025) + 0.5;
      l->Hovedgruppe.set(Kind);
      l->Undergruppe.set(Variety);
      l->KgVegd = Kg;
      l->KgSortert = Sorted;
      l->KgKlasse1 = K1;
      l->KgKlasse2 = K2;
      l->KgVrak = Waste;
      // Returned unwritten, so that the caller can fill in the field rows and amounts before
      // calling Write.
      return l;
    };
    // The classes are 600 + 150 + 50 = 800 kg of 1,000 weighed.
    auto d1 = delivery(1001, berg, 501, "EPLE", "AROMA", 1000, 800, 600, 150, 50);
    d1->FeltRad[0].FeltFp = field1_;
    d1->FeltRad[0].Kasser = 10;
    Write(deliveries_, *d1);
    // The classes are 700 + 100 + 50 = 850 kg. Together with 1001 this places the limit between
    // 800 and 850 kg for 1,000 kg, without fixing it more closely.
    auto d2 = delivery(1002, berg, 501, "EPLE", "AROMA", 1000, 850, 700, 100, 50);
    d2->FeltRad[0].FeltFp = field1_;
    // 30 and 10 crates make a split by crates three to one between the two fields.
    d2->FeltRad[0].Kasser = 30;
    d2->FeltRad[1].FeltFp = field2_;
    d2->FeltRad[1].Kasser = 10;
    d2->BelopAvregnet = 5000;
    d2->Trekk = -250;
    Write(deliveries_, *d2);
    // KgSortert is 0 here, yet the classes add up to the full weight: 400 + 50 + 50 = 500 kg.
    auto d3 = delivery(1003, dal, 502, "EPLE", "DISCOVERY", 500, 0, 400, 50, 50);
    d3->FeltRad[0].FeltFp = field2_;
    d3->FeltRad[0].Kasser = 4;
    Write(deliveries_, *d3);
    auto d4 = delivery(1004, dal, 502, "PLOMME", "OPAL", 200, 190, 150, 30, 20);
    Write(deliveries_, *d4);

    auto v1 = New<TVareRecord>(items_);
    v1->VareNr.set("GJ-100");
    v1->Navn.set("Fullgjødsel \"Ekstra\"");
    v1->Enhet.set("SEKK");
    v1->KgPrEnhet = 25;
    v1->PrisUt = 349.5;
    v1->Lev1Navn.set("Felleskjøpet");
    const std::int32_t fertiliser = Write(items_, *v1);
    auto v2 = New<TVareRecord>(items_);
    v2->VareNr.set("M-7");
    v2->Navn.set("Score 250 EC");
    v2->Enhet.set("L");
    v2->KgPrEnhet = 1;
    v2->PrisUt = 2000;
    const std::int32_t scoreItem = Write(items_, *v2);

    const auto order = [&](std::int32_t Nr, std::int32_t Item, const char* Text, double Qty,
                           double Delivered) {
      auto b = New<TBestillingRecord>(orders_);
      b->KundeNr = Nr;
      b->VareFp = Item;
      b->VareTekst.set(Text);
      b->BestillingsDato = Day(1, 4, 2025);
      b->LevertDato = Delivered;
      b->Antall = Qty;
      // A Delivered of 0 means not delivered, and then nothing is packed; a delivered order is
      // packed in full.
      b->AntallPakket = Delivered > 0 ? Qty : 0;
      b->Enhet.set("SEKK");
      b->Pris = 349.5;
      Write(orders_, *b);
    };
    order(501, fertiliser, "Fullgjødsel 25 kg", 4, Day(5, 4, 2025));
    order(503, fertiliser, "Fullgjødsel 25 kg", 2, Day(5, 4, 2025));  // a company: left out
    // The only order without an item record. A later test looks for "ANNA VARE" in the sales file,
    // a text that no record of this fixture holds.
    order(502, 0, "Kalk", 1.5, 0);

    auto j = New<TJordProveRecord>(soil_);
    j->MedlemFp = berg;
    j->MedlemsNr = 501;
    j->Dato = static_cast<std::int32_t>(Day(3, 3, 2024));
    j->TeigFp = plot;
    j->TeigNavn.set("Bakken");
    j->Posisjon.set("Nord 'øvre'");
    j->Jordtype.set("Sand");
    j->Vekt = 1.25;
    j->Mold = 4.6;
    j->Ph = 6.15;
    j->PAl = 12.4;
    j->KAl = 9.5;
    j->MgAl = 7;
    j->CaAl = 120;
    j->KHno3 = 80;
    j->NaAl = 2;
    Write(soil_, *j);

    TMiddelRecord p;
    std::memset(static_cast<void*>(&p), 0, sizeof p);
    pesticides_.InitRecord(&p);
    p.Navn.set("Score");
    // Links the pesticide to its stock item, so the item has to be written first.
    p.VareFp = scoreItem;
    const std::int32_t score = Write(pesticides_, p);

    auto s1 = New<TSproytRecord>(sprays_);
    s1->MedlemFp = berg;
    s1->MedlemsNr = 501;
    s1->Dato = static_cast<std::int32_t>(Day(15, 6, 2025));
    s1->Hovedgruppe.set("EPLE");
    s1->Tittel.set("Skurv");
    s1->JobType = SproytType::Plantevern;
    s1->LiterVann = 400;
    s1->MengdeDivisor = 1000;
    s1->Middel[0].Navn.set("Score");
    s1->Middel[0].MiddelFp = score;
    s1->Middel[0].Mengde = 150;
    s1->Middel[0].Pris = 2000;
    s1->Middel[1].Navn.set("Borte");
    // No pesticide has this record number, since the fixture writes only one. The spraying thus
    // also covers a row whose link leads nowhere.
    s1->Middel[1].MiddelFp = 9999;
    s1->Middel[1].Mengde = 10;
    s1->Middel[1].Pris = 100;
    const std::int32_t spraying = Write(sprays_, *s1);
    std::int32_t i1 = spraying, i2 = s1->Dato, i3 = 0;
    // The field numbers go as one text with a comma after each, the last included: fields 1 and 2
    // would give "1,2,".
    std::string t1 = std::to_string(field1_) + "," + std::to_string(field2_) + ",", t2, t3;
    ASSERT_TRUE(
        dBLink->QueryDataBase(links_.TableNo, SproytLinkFn::SetLinks, i1, i2, i3, t1, t2, t3));
    // The call succeeding is not enough; the result must also be above zero. A failed ASSERT
    // leaves only BuildFixture, so the records below would then be missing while the fixture
    // carries on.
    ASSERT_GT(dBLink->LastQueryResult, 0) << t1;
    // The contrast to the first spraying: another job type, no water, a divisor of 1 and no linked
    // fields.
    auto s2 = New<TSproytRecord>(sprays_);
    s2->MedlemFp = dal;
    s2->MedlemsNr = 502;
    s2->Dato = static_cast<std::int32_t>(Day(1, 5, 2025));
    s2->Hovedgruppe.set("EPLE");
    s2->Tittel.set("Gjødsling");
    s2->JobType = SproytType::GjodslingFlate;
    s2->LiterVann = 0;
    s2->MengdeDivisor = 1;
    s2->Middel[0].Navn.set("Score");
    s2->Middel[0].MiddelFp = score;
    s2->Middel[0].Mengde = 2.5;
    s2->Middel[0].Pris = 30;
    Write(sprays_, *s2);

    const auto payment = [&](std::int32_t Nr, bool Cancelled) {
      auto pay = New<TPaymentRecord>(payments_);
      pay->PaymentType = PaymentKind::Settlement;
      pay->Dato = static_cast<std::int32_t>(Day(1, 12, 2025));
      pay->MedlemFp = berg;
      pay->MedlemNr = 501;
      pay->AvrekNr = Nr;
      pay->HovedGruppe.set("EPLE");
      pay->AKontoUtBetalt = 1000;
      pay->Gjeld = 200;
      pay->Heimepakka = 300;
      // The amounts agree with each other: 4700.25 + 300 = 5000.25, and 25 % of that is 1250.06
      // after rounding. In the same way 25 % of the deduction of -250 is -62.5.
      pay->Sortert = 4700.25;
      pay->MvaLevering = 1250.06;
      pay->Trekk = -250;
      pay->MvaTrekk = -62.5;
      pay->AkontoBrukt = 1000;
      pay->GjeldBrukt = 200;
      pay->Kansellert = Cancelled ? 1 : 0;
      Write(payments_, *pay);
    };
    // The two payments differ only in number and Kansellert, so the golden copy settles how a
    // cancelled one is treated.
    payment(7, false);
    payment(8, true);
  }

  // Returns null if the screen is missing or of another type. An ASSERT cannot be used in a
  // function that returns a value, so each test checks the pointer again.
  TNilfEksport* Open() {
    auto* dlg = dynamic_cast<TNilfEksport*>(OpenScreen("TNilfEksport", nullptr, TScreenArgs{}));
    EXPECT_NE(dlg, nullptr);
    return dlg;
  }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBFelt fields_{nullptr};
  TdbView plots_{nullptr, "Teig", TeigRecordSize};
  TdbView items_{nullptr, "Vare", VareRecordSize};
  TdbView pesticides_{nullptr, "Middel", 3156};
  TdbView orders_{nullptr, "Bestilling", BestillingRecordSize};
  TdbView deliveries_{nullptr, "Levering", LeveringRecordSize};
  TdbView soil_{nullptr, "JordProve", JordProveRecordSize};
  TdbView sprays_{nullptr, "SPROYT", SproytRecordSize};
  TdbView links_{nullptr, "SproytLink", 65};
  TdbView payments_{nullptr, "Payment", PaymentRecSize};
  testsupport::UrlCatcher catcher_;
  std::int32_t field1_ = 0, field2_ = 0;
};

TEST_F(ResearchCsvExport, EveryButtonWritesItsFileAsTheGoldenCopy) {
  TNilfEksport* dlg = Open();
  ASSERT_NE(dlg, nullptr);
  struct TCase {
    QPushButton* button;
    std::vector<std::string> files;  // the last one is shown
  };
  const std::vector<TCase> cases = {
      {dlg->BtnMedlem, {"Medlem.csv"}},
      {dlg->BtnFelt, {"Felt.csv"}},
      {dlg->BtnLevering, {"Levering_PAERE.csv", "Levering_EPLE.csv", "Levering_PLOMME.csv"}},
      {dlg->BtnVare, {"Vare.csv"}},
      {dlg->BtnSalg, {"Innsatsfaktor.csv"}},
      {dlg->BtnJordprove, {"JordPrøve.csv"}},
      {dlg->BtnSproyting, {"Sprøyting.csv"}},
      {dlg->BtnAvrekning, {"Avrekning.csv"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.files.back());
    // Emptied for each button, so that the count below covers this click alone.
    catcher_.urls.clear();
    // The export runs inside the click, so its files can be read as soon as mouseClick returns.
    QTest::mouseClick(c.button, Qt::LeftButton);
    for (const std::string& name : c.files) {
      const std::string path = ResearchExportPath(name);
      ASSERT_TRUE(std::filesystem::exists(path)) << path;
      // BRIM_UPDATE_GOLDEN=1 writes the golden copies anew (to be read
      // through before they are committed).
      if (std::getenv("BRIM_UPDATE_GOLDEN") != nullptr)
        testsupport::WriteFile(std::string(BRIM_SOURCE_ROOT) + "/fields/tests/golden/" + name,
                               ReadAll(path));
      // When the golden copies are being written anew, this reads back what was just stored, so
      // the comparison proves nothing in such a run.
      const std::string golden = Golden(name);
      ASSERT_TRUE(std::filesystem::exists(std::string(BRIM_SOURCE_ROOT) + "/fields/tests/golden/" + name))
          << name;
      EXPECT_EQ(ReadAll(path), golden) << name;
    }
    EXPECT_FALSE(dlg->LastFinished().empty());
    // One opening per click, even for the delivery button with its three files.
    ASSERT_EQ(catcher_.urls.size(), 1u) << "the folder of the file opens";
    EXPECT_EQ(QDir(catcher_.urls[0].toLocalFile()).absolutePath().toStdString(),
              QDir(QString::fromStdString(ResearchExportPath(""))).absolutePath().toStdString());
    EXPECT_TRUE(c.button->isEnabled());
  }
}

TEST_F(ResearchCsvExport, TheFilesLeaveOutWhatTheRulesLeaveOut) {
  TNilfEksport* dlg = Open();
  ASSERT_NE(dlg, nullptr);
  QTest::mouseClick(dlg->BtnMedlem, Qt::LeftButton);
  const std::string members = ReadAll(ResearchExportPath("Medlem.csv"));
  // The commas make this match a whole field; a bare 501 would also be found in "P-501" and
  // "9110501".
  EXPECT_NE(members.find(",501,"), std::string::npos);
  EXPECT_NE(members.find("\"Dal Store\",\"Karis\""), std::string::npos) << members;
  EXPECT_EQ(members.find(",503,"), std::string::npos) << "a member of type PRODUSENT AS";
  QTest::mouseClick(dlg->BtnLevering, Qt::LeftButton);
  const std::string apples = ReadAll(ResearchExportPath("Levering_EPLE.csv"));
  EXPECT_EQ(apples.find(",1001,"), std::string::npos) << "1,000 kg with classes of 800 kg";
  EXPECT_NE(apples.find(",1002,"), std::string::npos) << "1,000 kg with classes of 850 kg";
  EXPECT_EQ(ReadAll(ResearchExportPath("Levering_PAERE.csv")), "") << "no pears: an empty file";
  QTest::mouseClick(dlg->BtnSalg, Qt::LeftButton);
  const std::string sales = ReadAll(ResearchExportPath("Innsatsfaktor.csv"));
  EXPECT_EQ(sales.find(",503,"), std::string::npos) << sales;
  EXPECT_NE(sales.find("\"ANNA VARE\""), std::string::npos) << sales;
}

TEST_F(ResearchCsvExport, AvbrytStopsTheDeliveriesAndEveryRemainingKindGetsItsEmptyFile) {
  TNilfEksport* dlg = Open();
  ASSERT_NE(dlg, nullptr);
  // Files of an earlier run are replaced.
  for (const char* kind : {"EPLE", "PAERE", "PLOMME"})
    testsupport::WriteFile(ResearchExportPath(std::string("Levering_") + kind + ".csv"), "old\r\n");
  // "Avbryt" is clicked while the first delivery is being processed.
  QTimer watch;
  // With interval 0 the timer fires whenever events are processed, so the click on "Avbryt" can
  // only land because the export lets events through while it runs.
  watch.setInterval(0);
  int clicks = 0;
  QObject::connect(&watch, &QTimer::timeout, dlg, [&] {
    if (!dlg->Busy()) return;
    // Stopped before the click, so that events handled during it cannot trigger a second one.
    watch.stop();
    ++clicks;
    QTest::mouseClick(dlg->BtnAvbryt, Qt::LeftButton);
  });
  watch.start();
  QTest::mouseClick(dlg->BtnLevering, Qt::LeftButton);
  watch.stop();
  // Shows that the click landed during the export. Without this, a run that ended before the timer
  // fired would be harder to recognise from the checks below.
  ASSERT_EQ(clicks, 1);
  for (const char* kind : {"EPLE", "PAERE", "PLOMME"}) {
    SCOPED_TRACE(kind);
    const std::string path = ResearchExportPath(std::string("Levering_") + kind + ".csv");
    ASSERT_TRUE(std::filesystem::exists(path));
    // Neither the old text nor a partly written delivery may remain, whichever kind was being
    // processed.
    EXPECT_EQ(ReadAll(path), "");
  }
  EXPECT_TRUE(dlg->LastFinished().empty());
  EXPECT_TRUE(catcher_.urls.empty()) << "an unfinished export shows no folder";
  // The next click runs again in full.
  QTest::mouseClick(dlg->BtnLevering, Qt::LeftButton);
  // 1004 is the only plum delivery, so finding it shows that the earlier "Avbryt" does not carry
  // over into the new run.
  EXPECT_NE(ReadAll(ResearchExportPath("Levering_PLOMME.csv")).find(",1004,"), std::string::npos);
  EXPECT_FALSE(dlg->LastFinished().empty());
}

}  // namespace

// With several packing houses the dialog starts on "(Velg pakkeri)": an
// export then writes nothing and asks for a packing house; once one is
// chosen the file holds only that packing house's records.
class ResearchCsvExportMulti : public ResearchCsvExport {
 protected:
  void AddTables() override {
    ResearchCsvExport::AddTables();
    TableList.Add(&departments_);
  }
  // System must equal the SysId in the record headers for the packing house to own any records.
  std::int32_t Department(const char* Name, std::uint32_t System) {
    auto d = New<TAvdelingRecord>(departments_);
    d->Navn.set(Name);
    d->SystemId = System;
    d->Aktiv = 1;
    return Write(departments_, *d);
  }
  TdbView departments_{nullptr, "Avdeling", AvdelingRecordSize};
};

TEST_F(ResearchCsvExportMulti, WithoutAChosenPackingHouseNothingIsWritten) {
  TMedlemRecord berg{};
  // Record 1 is Berg, the first member the fixture writes. Its SysId is read from the stored
  // record, so the test assumes no fixed value.
  ASSERT_TRUE(members_.GetRecord(1, &berg));
  const std::uint32_t own = static_cast<std::uint32_t>(berg.Header.SysId);
  Department("Brimvalden", own);
  // An id that no record of the fixture was given, so this packing house has no members.
  Department("Odda", own + 100);
  TNilfEksport* dlg = Open();
  ASSERT_NE(dlg, nullptr);
  // The prompt "(Velg pakkeri)" at index 0 and the two packing houses after it.
  ASSERT_EQ(dlg->CBAvdeling->count(), 3);
  // A file left by an earlier export would make the check below fail; removing one that does not
  // exist is no error.
  std::filesystem::remove(ResearchExportPath("Medlem.csv"));
  QTest::mouseClick(dlg->BtnMedlem, Qt::LeftButton);
  EXPECT_FALSE(std::filesystem::exists(ResearchExportPath("Medlem.csv")));
  EXPECT_TRUE(MessageShown("Choose a packing house first")) << LastMessage();

  // The other packing house: only the title line.
  testsupport::ChooseIndex(dlg->CBAvdeling, 2);
  QTest::mouseClick(dlg->BtnMedlem, Qt::LeftButton);
  const std::string other = ReadAll(ResearchExportPath("Medlem.csv"));
  EXPECT_EQ(other.find(",501,"), std::string::npos) << other;
  // rfind from position 0 can only match at the very start, so this checks that the file begins
  // with its title line.
  EXPECT_EQ(other.rfind("\"SysID\"", 0), 0u) << other;
  // The own packing house: its members.
  testsupport::ChooseIndex(dlg->CBAvdeling, 1);
  QTest::mouseClick(dlg->BtnMedlem, Qt::LeftButton);
  EXPECT_NE(ReadAll(ResearchExportPath("Medlem.csv")).find(",501,"), std::string::npos);
}
