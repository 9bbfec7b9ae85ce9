// The settlement statement and the settlement report, drawn to real PDF
// files and read back with pdftotext: the head with member and packing
// house, the class table, the deductions and additions (a 0.05 line left
// out, -0.2 listed), the VAT summary with deductions grouped by rate from
// the lowest up, the crates, the total with the advance taken back, the
// detail pages of home-packed deliveries, sortings and pallet lines (with
// and without error texts), the advance-payment statements ending at
// "AKonto Utbetaling", and a report page of two members with its totals.

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/MyLan.h"
#include "settlement/run/Avrekning.h"
#include "settlement/run/AvrekningPrint.h"
#include "testsupport/PdfTools.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
#include "ui/print/Print.h"

namespace {

using pdftest::CountOf;
using pdftest::Has;
using pdftest::PdfPages;
using pdftest::PdfText;

// Whitespace runs as one blank, so that column gaps do not matter.
std::string AvrTestSquash(const std::string& Text) {
  return QString::fromStdString(Text).replace(QRegularExpression("[ \\t\\x{00A0}]+"), " ").toStdString();
}

// The lines of Text whose first word is Word, squashed.
std::vector<std::string> AvrTestRows(const std::string& Text, const std::string& Word) {
  std::vector<std::string> rows;
  for (const QString& line : QString::fromStdString(Text).split('\n')) {
    const std::string s = AvrTestSquash(line.trimmed().toStdString());
    if (s.rfind(Word + " ", 0) == 0) rows.push_back(s);
  }
  return rows;
}

TAvreknTrekk AvrTestExtra(const char* Name, double Amount, double Rate, bool Addition) {
  TAvreknTrekk t;
  std::memset(&t, 0, sizeof t);
  t.TrekkId = 1;
  t.Navn.set(Name);
  t.Beloep = Amount;
  t.MvaProsent = Rate;
  t.Mva = Amount * Rate / 100.0;
  t.Tillegg = Addition ? 1 : 0;
  return t;
}

TAvreknLinje AvrTestLine(std::uint8_t Kind, std::int32_t LevNr, const char* Sort) {
  TAvreknLinje l;
  std::memset(&l, 0, sizeof l);
  l.Kind = Kind;
  l.LeveringNr = LevNr;
  l.Dato = 46300;
  l.Sort.set(Sort);
  l.PrisProsent = 100;
  return l;
}

void AvrTestPrice(TAvreknPrisLinje& P, const char* Group, double Kg, double Price, std::int32_t Klasse = 0) {
  P.PrisGruppe.set(Group);
  P.Kg = Kg;
  P.Antall = Kg;
  P.Pris = Price;
  P.Kr = Kg * Price;
  P.Klasse = Klasse;
}

class AvrekningPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    oldLan_ = CurrentLan;
    CurrentLan = 1;
    ASSERT_TRUE(dir_.isValid());
    SetAvreknPakkeriSource([] {
      TAvreknPakkeri h;
      h.Navn = "Hardanger Fruktlager";
      h.Adresse = "Kaivegen 4\r\n5778 Utne";
      h.OrgNr = "912345678";
      h.Telefon = "53 66 00 00";
      h.EPost = "post@fruktlager.no";
      return h;
    });
  }
  void TearDown() override {
    SetAvreknPakkeriSource({});
    CurrentLan = oldLan_;
  }

  // A member's settlement of the period with the reply's state filled in
  // directly: the class table, amounts, extra lines and result lines.
  std::unique_ptr<TAvrekning> Member(std::int32_t Nr, const char* First, const char* Last) {
    TAvreknParam p;
    std::memset(&p, 0, sizeof p);
    p.HovedGruppe.set("EPLE");
    p.FraDato = 46280;
    p.TilDato = 46310;
    p.AlleUnderGrupper = 0;
    std::strcpy(p.UnderGrupper, "\tAROMA\tDISCOVERY\t");
    p.PrisDeler[AvreknPrisDel::TrekkGjeld] = 1;
    auto a = std::make_unique<TAvrekning>(p);
    a->Medlem->MedlemsNr = Nr;
    a->Medlem->ForNavn.set(First);
    a->Medlem->EtterNavn.set(Last);
    a->Medlem->Adresse.set("Frukthagen 1\r\n5780 Kinsarvik");
    a->Medlem->OrgNr.set("987654321");
    a->Medlem->SalgsOrg.set("HFL");
    a->Medlem->Konto.set("3600.12.34567");
    a->SetAvrekningDato(46320);
    a->SetBankDato(46322);
    a->HovedGruppe = "EPLE";
    return a;
  }

  // The full settlement of the tests below.
  std::unique_ptr<TAvrekning> FullSettlement() {
    auto a = Member(17, "Kari", "Nordmann");
    a->Melding = "Takk for leveransane i år";
    a->Klasser[1] = {0, 2000, 0, 400};  // S1 sorted
    a->Klasser[5] = {0, 400, 0, 100};   // R1 sorted: also class 1
    a->Klasser[4] = {100, 0, 50, 0};    // S4 home-packed: class 2
    a->Klasser[13] = {0, 0, 0, 20};     // rejected, no kroner
    a->KrHeimepakka = 100;
    a->KgHeimepakka = 50;
    a->KrSortert = 2400;
    a->KgSortert = 520;
    a->KgLevertV = 570;
    a->KrLevertV = 2500;
    a->MvaLevertV = 375;
    a->MvaProsentLevert = 15;
    a->Trekk = {AvrTestExtra("Kontrollavgift", -100, 25, false), AvrTestExtra("Medlemskontingent", -40, 0, false),
                AvrTestExtra("Emballasjeleie", -60, 15, false), AvrTestExtra("Transport", -20, 15, false),
                AvrTestExtra("Avrunding", -0.05, 0, false), AvrTestExtra("Gebyr", -0.2, 25, false),
                AvrTestExtra("Kvalitetstillegg", 50, 25, true)};
    a->Trekk[0].NyttGrunnlag = 1;
    a->Trekk[0].GrunnlagKind = 1;
    a->Trekk[0].GrunnlagKr = 12500;
    a->Trekk[0].Sats = 0.8;
    a->Trekk[0].EnhetTekst.set("%");
    a->Trekk[3].Tekst2.set("Bil 2");
    a->KrTrekkV = 220.25;
    a->MvaTrekkV = 37.05;
    a->KrTilleggV = 50;
    a->MvaTilleggV = 12.5;
    a->Header.Emballasje[0].Antall = 10;
    a->Header.Emballasje[0].Pris = 12.5;
    a->Header.Emballasje[0].MvaProsent = 25;
    a->Header.Emballasje[0].Tittel.set("Kasse");
    a->KrEmballasjeV = 125;
    a->MvaEmballasjeV = 31.25;
    a->AkontoSaldo = 300;
    a->TrekkGjeld = true;
    a->CalcUtbetalt();

    TAvreknLinje heime = AvrTestLine(AvreknLinjeKind::Levering, 501, "Aroma");
    AvrTestPrice(heime.Priser[0], "Heimepakka 65+", 50, 2);
    heime.Anmerk.set("Fin kvalitet");
    heime.PrisProsent = 80;
    heime.EkstraAnmerk.set("Levert i eigne kasser");
    heime.Priser[0].Anmerk.set("Kontrollert");
    heime.Priser[1].Anmerk.set("Veid på nytt");
    TAvreknLinje unpriced = AvrTestLine(AvreknLinjeKind::Levering, 502, "Aroma");
    AvrTestPrice(unpriced.Priser[0], "Utan pris", 30, 0);
    unpriced.Priser[0].Feil.set("Ingen pris for prisgruppa");
    TAvreknLinje skipped = AvrTestLine(AvreknLinjeKind::Levering, 503, "Aroma");
    AvrTestPrice(skipped.Priser[0], "Hoppa over", 10, 3);
    skipped.Skip = 1;
    TAvreknLinje sort = AvrTestLine(AvreknLinjeKind::Sortering, 601, "Discovery");
    sort.SortertAntall = 520;
    sort.Klasse1Prosent = 96.15;
    sort.PrisProsent = 90;
    sort.Okologisk = 1;
    sort.SalgOrg.set("GARTNER");
    AvrTestPrice(sort.Priser[0], "Discovery 65+", 400, 5, 1);
    sort.Priser[0].Anmerk.set("God farge");
    AvrTestPrice(sort.Priser[1], "Disc. 60-65", 100, 4, 5);
    AvrTestPrice(sort.Priser[2], "Utkast", 20, 0, 13);
    sort.Priser[2].Feil.set("Utkast utan pris");
    TAvreknLinje zero = AvrTestLine(AvreknLinjeKind::Sortering, 602, "Gravenstein");
    zero.SortertAntall = 80;
    AvrTestPrice(zero.Priser[0], "Gravenstein 70+", 80, 0, 1);
    zero.Priser[0].Feil.set("Manglar pris");
    a->Linjer = {heime, unpriced, skipped, sort, zero};
    return a;
  }

  // Draws one statement to a PDF file; its path.
  std::string Statement(TAvrekning& A, bool WithErrors, const std::string& Name) {
    const std::string pdf = QDir(dir_.path()).filePath(QString::fromStdString(Name)).toStdString();
    TPrint* print = TPrint::StartReport(nullptr, "Avrekning", false, pdf);
    EXPECT_NE(print, nullptr);
    if (!print) return pdf;
    if (WithErrors)
      A.PrintFullMedFeil(21, "Avrekning 2026", *print);
    else
      A.PrintFull(21, "Avrekning 2026", *print);
    EXPECT_TRUE(print->FinishDoc());
    delete print;
    pdftest::Keep(pdf);
    return pdf;
  }

  QTemporaryDir dir_;
  std::uint16_t oldLan_ = 1;
};

TEST_F(AvrekningPrint, StatementHeadClassTableExtrasAndVatSummary) {
  auto a = FullSettlement();
  ASSERT_DOUBLE_EQ(a->AkontoTrukket(), 300);
  const std::string pdf = Statement(*a, false, "full.pdf");
  EXPECT_EQ(a->AvrekningNr, 21);
  ASSERT_GE(PdfPages(pdf), 2);
  const std::string page1 = PdfText(pdf, 1);
  const std::string flat = AvrTestSquash(page1);

  // Head: member, address, packing house, period, main group, subgroups, dates, message.
  for (const char* s : {"Kari Nordmann", "Frukthagen 1", "5780 Kinsarvik", "Hardanger Fruktlager", "Kaivegen 4",
                        "912345678", "53 66 00 00", "post@fruktlager.no", "EPLE", "AROMA, DISCOVERY", "987654321",
                        "HFL", "Takk for leveransane i år", "Levering fra", "Bankdato"})
    EXPECT_TRUE(Has(flat, s)) << s << "\n" << page1;
  EXPECT_TRUE(Has(flat, "MedlemsNr 17")) << page1;

  // Class table: class 1 adds S1 and R1, class 2 the home-packed S4, the
  // rejected row shows kg only; classes without kg are left out.
  EXPECT_EQ(AvrTestRows(page1, "Klasse"),
            (std::vector<std::string>{"Klasse 1 500,0 2 400,00 500,0 2 400,00", "Klasse 2 50,0 100,00 50,0 100,00"}));
  EXPECT_EQ(AvrTestRows(page1, "Utkast"), (std::vector<std::string>{"Utkast 20,0 20,0"}));
  EXPECT_FALSE(Has(flat, "Utsortert"));
  EXPECT_EQ(AvrTestRows(page1, "SUM"), (std::vector<std::string>{"SUM 50,0 100,00 520,0 2 400,00 570,0 2 500,00"}));

  // Deductions and additions: the 0.05 line is left out, -0.2 is listed;
  // the basis line and the rate with its unit.
  EXPECT_FALSE(Has(flat, "Avrunding"));
  EXPECT_TRUE(Has(flat, "Gebyr -0,20 25,0 -0,05 -0,25")) << page1;
  EXPECT_TRUE(Has(flat, "Start grunnlag 12 500,00 Kr")) << page1;
  EXPECT_TRUE(Has(flat, "Kontrollavgift 0,80 % -100,00 25,0 -25,00 -125,00")) << page1;
  EXPECT_TRUE(Has(flat, "Transport, Bil 2 -20,00 15,0 -3,00 -23,00")) << page1;
  EXPECT_TRUE(Has(flat, "Kvalitetstillegg 50,00 25,0 12,50 62,50")) << page1;

  // VAT summary: delivery, deductions by rate from the lowest up (the 0.05
  // line counts in its rate's sum), additions, crates, total, advance.
  EXPECT_EQ(AvrTestRows(page1, "Levering"), (std::vector<std::string>{"Levering 15,0 2 500,00 375,00 2 875,00"}));
  EXPECT_EQ(AvrTestRows(page1, "Trekk"),
            (std::vector<std::string>{"Trekk 0,0 -40,05 0,00 -40,05", "Trekk 15,0 -80,00 -12,00 -92,00",
                                      "Trekk 25,0 -100,20 -25,05 -125,25"}));
  EXPECT_EQ(AvrTestRows(page1, "Tillegg"), (std::vector<std::string>{"Tillegg 25,0 50,00 12,50 62,50"}));
  EXPECT_TRUE(Has(flat, "10 Kasse 25,0 125,00 31,25 156,25")) << page1;
  EXPECT_TRUE(Has(flat, "TOTAL 2 836,45")) << page1;
  EXPECT_TRUE(Has(flat, "- AKONTO 300,00")) << page1;
  EXPECT_FALSE(Has(flat, "- GJELD"));
  EXPECT_TRUE(Has(flat, "UTBETALT 2 536,45")) << page1;
  EXPECT_FALSE(Has(flat, "AKonto Utbetaling"));
}

TEST_F(AvrekningPrint, DetailPagesWithoutAndWithErrors) {
  auto a = FullSettlement();
  const std::string plain = Statement(*a, false, "detail.pdf");
  const std::string all = AvrTestSquash(PdfText(plain));
  const std::string page2 = AvrTestSquash(PdfText(plain, 2));
  // The detail pages carry the member's name in the title.
  EXPECT_TRUE(Has(page2, "Avrekning 2026, Kari Nordmann")) << page2;
  EXPECT_FALSE(Has(AvrTestSquash(PdfText(plain, 1)), "Avrekning 2026, Kari Nordmann"));
  // Home-packed: the delivery at 80 % shows "-20% " before its note; the
  // unpriced and the skipped deliveries are left out.
  EXPECT_TRUE(Has(all, "HEIMEPAKKA")) << all;
  EXPECT_TRUE(Has(all, "501 ")) << all;
  EXPECT_TRUE(Has(all, "Heimepakka 65+ 50,0 2,00 100,00 -20% Fin kvalitet")) << all;
  EXPECT_TRUE(Has(all, "Levert i eigne kasser"));
  EXPECT_TRUE(Has(all, "Kontrollert, Veid på nytt"));
  EXPECT_FALSE(Has(all, "Utan pris"));
  EXPECT_FALSE(Has(all, "Hoppa over"));
  // Sortings: the priced one with its classes, percentages and entries;
  // the one priced at nothing is left out; no error texts.
  EXPECT_TRUE(Has(all, "SORTERT"));
  EXPECT_TRUE(Has(all, "S1 Discovery 65+ 400,0 5,00 2 000,00 God farge")) << all;
  EXPECT_TRUE(Has(all, "R1 Disc. 60-65 100,0 4,00 400,00")) << all;
  EXPECT_TRUE(Has(all, "Klasse 1 = 96,2%")) << all;
  EXPECT_TRUE(Has(all, "Pris = 90%")) << all;
  EXPECT_TRUE(Has(all, "ØKOLOGISK")) << all;
  EXPECT_FALSE(Has(all, "Gravenstein"));
  EXPECT_FALSE(Has(all, "GARTNER"));
  EXPECT_FALSE(Has(all, "Manglar pris"));
  EXPECT_FALSE(Has(all, "Ingen pris for prisgruppa"));
  EXPECT_FALSE(a->MedFeil);

  // With errors: the unpriced delivery and sorting are listed with their
  // error texts, the type column is there, the other sales organisation
  // is named; the skipped delivery stays out.
  const std::string withErrors = Statement(*a, true, "errors.pdf");
  EXPECT_FALSE(a->MedFeil);
  const std::string e = AvrTestSquash(PdfText(withErrors));
  EXPECT_TRUE(Has(e, "Ingen pris for prisgruppa")) << e;
  EXPECT_TRUE(Has(e, "Gravenstein")) << e;
  EXPECT_TRUE(Has(e, "Manglar pris")) << e;
  EXPECT_TRUE(Has(e, "Utkast utan pris")) << e;
  EXPECT_TRUE(Has(e, "GARTNER")) << e;
  EXPECT_TRUE(Has(e, "Trekk/Tillegg Type Sats")) << e;
  EXPECT_FALSE(Has(e, "Hoppa over"));
}

TEST_F(AvrekningPrint, AdvancePaymentStatementsEndAtTheAdvanceLine) {
  struct Case {
    const char* name;
    double krPrKg, fastSum;
    const char* line;       // the advance line, squashed
    bool classTable;
  };
  const Case cases[] = {
      {"per kg", 0.5, 0, "AKonto Utbetaling (0,50 kr/kg) 285,00", true},
      {"fixed sum", 0, 1000, "AKonto Utbetaling 1 000,00", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = FullSettlement();
    if (c.krPrKg > 0) {
      a->SetKrPrKg(c.krPrKg);
      a->SetKgGrunnlag(570);
      a->KrLevertV = 285;
      a->MvaLevertV = 0;
      a->KrTrekkV = a->MvaTrekkV = a->KrTilleggV = a->MvaTilleggV = a->KrEmballasjeV = a->MvaEmballasjeV = 0;
    } else {
      a->SetFastSum(c.fastSum);
      a->KrLevertV = 1000;
      a->MvaLevertV = a->KrTrekkV = a->MvaTrekkV = a->KrTilleggV = a->MvaTilleggV = 0;
      a->KrEmballasjeV = a->MvaEmballasjeV = 0;
    }
    ASSERT_TRUE(a->Manuell);
    a->CalcUtbetalt();
    const std::string pdf = Statement(*a, false, std::string(c.name) + ".pdf");
    EXPECT_EQ(PdfPages(pdf), 1);  // no detail pages
    const std::string raw = PdfText(pdf);
    const std::string text = AvrTestSquash(raw);
    EXPECT_TRUE(Has(text, c.line)) << raw;
    if (c.krPrKg > 0) {
      // Two blanks stand between the text and the bracket: a wider gap
      // than the one blank between the two words.
      const auto words = pdftest::PdfWords(pdf, 1);
      const auto* akonto = pdftest::FindWord(words, "AKonto");
      const auto* utbetaling = pdftest::FindWord(words, "Utbetaling");
      const auto* rate = pdftest::FindWord(words, "(0,50");
      ASSERT_TRUE(akonto && utbetaling && rate) << raw;
      const double oneBlank = utbetaling->x1 - akonto->x2;
      EXPECT_GT(rate->x1 - utbetaling->x2, 1.6 * oneBlank);
    }
    EXPECT_EQ(Has(text, "Klasse 1 500,0"), c.classTable) << raw;
    EXPECT_EQ(Has(text, "SUM Kg"), c.classTable);
    // No extra lines, no VAT summary, no total.
    EXPECT_FALSE(Has(text, "Kontrollavgift"));
    EXPECT_FALSE(Has(text, "GRUNNLAG"));
    EXPECT_FALSE(Has(text, "TOTAL"));
    EXPECT_FALSE(Has(text, "HEIMEPAKKA"));
  }
}

TEST_F(AvrekningPrint, PalletLinesOfOneDeliveryAreMerged) {
  auto a = Member(23, "Ola", "Bonde");
  a->AvregnPaller = true;
  a->KgLevertV = 400;
  a->KrLevertV = 2000;
  TAvreknLinje p1 = AvrTestLine(AvreknLinjeKind::PalleLinje, 701, "Aroma");
  AvrTestPrice(p1.Priser[0], "Aroma 65+ 6kg", 100, 5);
  p1.Priser[0].Nokkel1 = 4;
  p1.Priser[0].Nokkel2 = 9;
  TAvreknLinje p2 = p1;
  AvrTestPrice(p2.Priser[0], "Aroma 65+ 6kg", 150, 5);
  p2.Priser[0].Nokkel1 = 4;
  p2.Priser[0].Nokkel2 = 9;
  TAvreknLinje p3 = p1;
  AvrTestPrice(p3.Priser[0], "Aroma 70+ 6kg", 150, 6);
  p3.Priser[0].Nokkel1 = 5;
  p3.Priser[0].Nokkel2 = 9;
  p3.Priser[0].Feil.set("Pall 12\r\nutan fraktbrev");
  TAvreknLinje skipped = p1;
  skipped.Skip = 1;
  AvrTestPrice(skipped.Priser[0], "Aroma 65+ 6kg", 999, 5);
  a->Linjer = {p1, p2, skipped, p3};

  // Settling one delivery: the two lines with equal keys become one.
  // Every subgroup ticked: the head names none.
  a->Param.LeveringRef = 88;
  a->Param.AlleUnderGrupper = 1;
  std::string text = AvrTestSquash(PdfText(Statement(*a, false, "pallets.pdf")));
  EXPECT_FALSE(Has(text, "Undergrupper"));
  EXPECT_FALSE(Has(text, "AROMA, DISCOVERY"));
  EXPECT_TRUE(Has(text, "VARER SENT TIL MOTTAKER")) << text;
  EXPECT_TRUE(Has(text, "Aroma 65+ 6kg 250,0 5,00 1 250,00")) << text;
  EXPECT_TRUE(Has(text, "Aroma 70+ 6kg 150,0 6,00 900,00")) << text;
  EXPECT_EQ(CountOf(text, "Aroma 65+ 6kg"), 1);
  EXPECT_FALSE(Has(text, "HEIMEPAKKA"));
  EXPECT_FALSE(Has(text, "SORTERT"));

  // A whole run lists every line; with errors the error text is one line.
  a->Param.LeveringRef = 0;
  text = AvrTestSquash(PdfText(Statement(*a, true, "pallets-errors.pdf")));
  EXPECT_EQ(CountOf(text, "Aroma 65+ 6kg 100,0"), 1) << text;
  EXPECT_EQ(CountOf(text, "Aroma 65+ 6kg 150,0"), 1) << text;
  EXPECT_TRUE(Has(text, "Pall 12, utan fraktbrev")) << text;
  EXPECT_FALSE(Has(text, "999,0"));
}

TEST_F(AvrekningPrint, LongStatementsBreakIntoPagesWithoutLosingLines) {
  auto a = FullSettlement();
  for (int i = 0; i < 45; ++i)
    a->Trekk.push_back(AvrTestExtra(("Ekstratrekk " + std::to_string(i)).c_str(), -1 - i, 15, false));
  std::vector<TAvreknLinje> lines;
  for (int i = 0; i < 140; ++i) {
    TAvreknLinje l = AvrTestLine(AvreknLinjeKind::Levering, 10000 + i, "Aroma");
    AvrTestPrice(l.Priser[0], "Heimepakka", 10, 2);
    if (i % 3 == 0) l.EkstraAnmerk.set("Merknad");
    lines.push_back(l);
  }
  a->Linjer = lines;
  const std::string pdf = Statement(*a, false, "long.pdf");
  const int pages = PdfPages(pdf);
  ASSERT_GE(pages, 4);
  const std::string all = PdfText(pdf);
  for (int i = 0; i < 45; ++i)
    EXPECT_EQ(CountOf(all, "Ekstratrekk " + std::to_string(i) + " "), 1) << i;
  for (int i = 0; i < 140; ++i) EXPECT_EQ(CountOf(all, std::to_string(10000 + i)), 1) << i;
  // Every page has its header and nothing runs into the bottom margin.
  const double pageHeight = pdftest::PdfPageSizeMm(pdf).second;
  for (int page = 1; page <= pages; ++page) {
    const std::string text = PdfText(pdf, page);
    EXPECT_TRUE(Has(text, "Avrekning 2026")) << page;
    if (page > 2) {
      EXPECT_TRUE(Has(text, "Avrekning 2026, Kari Nordmann")) << page;
    }
    for (const auto& w : pdftest::PdfWords(pdf, page)) EXPECT_LT(w.y2, pageHeight - 4.5) << w.text << " p" << page;
  }
}

TEST_F(AvrekningPrint, NoRateGroupLoopsForever) {
  // Rates that compare unequal to themselves never form a group and the
  // summary still ends.
  testsupport::DebugErrors errors;
  auto a = FullSettlement();
  a->Trekk.push_back(AvrTestExtra("Ugyldig", -10, std::nan(""), false));
  const std::string pdf = Statement(*a, false, "nan.pdf");
  const std::string text = AvrTestSquash(PdfText(pdf));
  EXPECT_EQ(AvrTestRows(PdfText(pdf, 1), "Trekk").size(), 3u);
  EXPECT_TRUE(Has(text, "UTBETALT"));
  EXPECT_TRUE(errors.texts.empty());
}

TEST_F(AvrekningPrint, ReportPageOfTwoMembersAndTotals) {
  auto a = FullSettlement();
  auto b = Member(4, "Per", "Aasen");
  b->KgLevertV = 1234.4;
  b->KrLevertV = 6000;
  b->MvaLevertV = 900;
  b->KrTrekkV = 100;
  b->MvaTrekkV = 25;
  b->GjeldSaldo = 500;
  b->TrekkGjeld = true;
  b->CalcUtbetalt();
  b->Medlem->Konto.set("1234.56.78901");
  ASSERT_DOUBLE_EQ(b->Utbetalt(), 6275);

  const std::string pdf = QDir(dir_.path()).filePath("SamleListe_00017-00021.PDF").toStdString();
  TPrint* print = TPrint::StartReport(nullptr, "SamleListe", true, pdf);
  ASSERT_NE(print, nullptr);
  double y = print->PrintHeader();
  const double before = y;
  const double headerEnd = a->PrintListe(nullptr, -1, y, 0, 0, *print);
  EXPECT_DOUBLE_EQ(headerEnd, y);
  EXPECT_GT(y, before);
  const double top = y;
  EXPECT_DOUBLE_EQ(a->PrintListe(nullptr, 17, y, 0, 0, *print), a->Utbetalt());
  EXPECT_DOUBLE_EQ(b->PrintListe(nullptr, 18, y, 0, 0, *print), 6275);
  const double rulesEnd = a->PrintListe(nullptr, -2, y, top, y, *print);
  EXPECT_DOUBLE_EQ(rulesEnd, y);
  TAvreknSums t;
  for (TAvrekning* m : {a.get(), b.get()}) t += m->Sums();
  const double beforeTotals = y;
  const double totalsEnd = a->PrintListe(nullptr, -3, y, 0, 0, *print, &t);
  EXPECT_DOUBLE_EQ(totalsEnd, y);
  EXPECT_GT(y, beforeTotals);
  ASSERT_TRUE(print->FinishDoc());
  delete print;
  pdftest::Keep(pdf);

  const auto size = pdftest::PdfPageSizeMm(pdf);
  EXPECT_GT(size.first, size.second);  // landscape
  const std::string raw = PdfText(pdf);
  const std::string text = AvrTestSquash(raw);
  for (const char* s : {"LEVERT", "TILEGG", "TREKK", "EMB/PALLE", "BANK", "Avr.Nr Medlem Kg Kr MVA Kr MVA Kr MVA Kr MVA SUM GJELD UTBETALT KONTO"})
    EXPECT_TRUE(Has(text, s)) << s << "\n" << raw;
  // Each member: number, name, kg, the eight amounts, total, taken back, paid out, account.
  EXPECT_TRUE(Has(text, "17 17 Nordmann Kari 570 2 500,00 375,00 50,00 12,50 220,25 37,05 125,00 31,25 2 836,45 "
                        "300,00 2 536,45 3600.12.34567"))
      << raw;
  EXPECT_TRUE(Has(text, "18 4 Aasen Per 1 234 6 000,00 900,00 0,00 0,00 100,00 25,00 0,00 0,00 6 775,00 500,00 "
                        "6 275,00 1234.56.78901"))
      << raw;
  EXPECT_TRUE(Has(text, "1 804 8 500,00 1 275,00 50,00 12,50 320,25 62,05 125,00 31,25 9 611,45 800,00 8 811,45"))
      << raw;
}

}  // namespace
