// The printout of one quality test as a PDF, read back with pdftotext: the
// label/value rows in the current language, "Done by" the user who last
// saved the test, only the lines with a category, the sums and the
// comment, and the line columns 60, 80, 100 and 120 mm right of the
// category column.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "sorting/MyProve.h"
#include "records/sorting/ProveRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PdfTools.h"
#include "testsupport/TestSupport.h"
#include "ui/print/PrintDialogs.h"

namespace {

using pdftest::Has;
using pdftest::PdfText;

class ProvePrint : public testsupport::AdminSession {
 protected:
  void SetUp() override {
    AdminSession::SetUp();
    if (HasFatalFailure()) return;
    InstallPrintDialogs();
  }
  void TearDown() override {
    TdbView::SetPrintUi(nullptr);
    CurrentLan = 2;
    AdminSession::TearDown();
  }
  void AddTables() override { UseTable(dBProve, prove_); }

  static TProveRecord ATest() {
    TProveRecord r{};
    r.Header.RecNo = 17;
    r.Header.ChangedBy.set("kari");
    r.Tittel.set("Aroma parti 3");
    r.ProveBy.set("Ola Tester");
    r.TestGruppe.set("SKADE");
    r.DatoProve = EncodeDayNumber(12, 9, 2024);
    r.LeveringNr = 5123;
    r.DatoLevering = EncodeDayNumber(11, 9, 2024);
    r.MedlemNr = 4711;
    r.Medlem.set("Aas, Per");
    r.SalgOrg.set("SS1");
    r.HovedGruppe.set("EPLE");
    r.UnderGruppe.set("AROMA");
    r.KgTot = 12.5;
    auto line = [&](int i, const char* name, double kg, double factor) {
      TProveLinje& l = r.Linjer[i];
      l.Gruppe.set(name);
      l.Kg = kg;
      l.Faktor = factor;
      quality::ComputeLine(r.KgTot, false, kg, factor, l.Pro, l.Feilenheter);
      r.PrSum += l.Pro;
      r.Sum += l.Feilenheter;
    };
    line(0, "Skurv", 1.25, 2);     // 10 %, 20 error units
    line(3, "Trykkmerke", 0.5, 3); // 4 %, 12
    // A line without a category is empty whatever it holds.
    r.Linjer[5].Kg = 9.875;
    r.Kommentar.set("Litt sein hausting");
    return r;
  }

  testsupport::FixedFormat format_{'.'};
  TdBProve prove_{nullptr};
};

TEST_F(ProvePrint, OneTestOnPaperInEachLanguage) {
  const struct {
    int Lan;
    std::vector<const char*> Texts;
  } cases[] = {
      {2,
       {"Test", "Date", "12.09.2024", "Type", "SKADE", "Title", "Aroma parti 3", "Kg tested",
        "12.5", "Done by", "kari", "Producer", "4711 Aas, Per", "Delivery no", "5123",
        "Delivery date", "11.09.2024", "Sales Org", "SS1", "Main Group", "EPLE", "Sub Group",
        "AROMA", "%Weight", "Weight", "Error units", "Skurv", "1.250", "10.00", "2.0", "20.0",
        "Trykkmerke", "0.500", "4.00", "3.0", "12.0", "SUM", "14.0", "32.0",
        "Litt sein hausting"}},
      {1,
       {"Prøve", "Dato", "Type", "Tittel", "Kg i prøve", "Utført av", "Produsent", "LeveringsNr",
        "Leveringsdato", "SalgsOrg", "HovedGruppe", "UnderGruppe", "%Feil", "Vekttall",
        "Feilenheter", "SUM"}},
  };
  const TProveRecord r = ATest();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Lan);
    CurrentLan = static_cast<std::uint16_t>(c.Lan);
    std::string file = "Prove" + std::to_string(c.Lan);
    ASSERT_TRUE(prove_.PrintRecordToPdf(nullptr, "Prove", file, &r, false));
    const std::string text = PdfText(file);
    for (const char* part : c.Texts) EXPECT_TRUE(Has(text, part)) << part << " in\n" << text;
    // "Done by" is who saved the test, not the tester typed on the form.
    EXPECT_FALSE(Has(text, "Ola Tester")) << text;
    // The empty line's kg is never printed.
    EXPECT_FALSE(Has(text, "9.875")) << text;
  }
}

TEST_F(ProvePrint, TheLineColumnsStandWhereTheHeadingsAre) {
  CurrentLan = 2;
  const TProveRecord r = ATest();
  std::string file = "ProveKolonner";
  ASSERT_TRUE(prove_.PrintRecordToPdf(nullptr, "Prove", file, &r, false));
  const std::vector<pdftest::Word> words = pdftest::PdfWords(file, 1);
  const pdftest::Word* name = pdftest::FindWord(words, "Skurv");
  ASSERT_NE(name, nullptr);
  const struct {
    const char* Text;
    double Offset;  // mm right of the category column
  } columns[] = {{"1.250", 60}, {"10.00", 80}, {"2.0", 100}, {"20.0", 120}};
  for (const auto& c : columns) {
    SCOPED_TRACE(c.Text);
    const pdftest::Word* w = pdftest::FindWord(words, c.Text);
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->x1 - name->x1, c.Offset, 1.0);
    EXPECT_NEAR(w->y1, name->y1, 1.0) << "on the category's row";
  }
  // The sums under their headings: the percentage under "%Weight", the
  // error units under "Error units".
  const pdftest::Word* sum = pdftest::FindWord(words, "SUM");
  const pdftest::Word* pro = pdftest::FindWord(words, "14.0");
  const pdftest::Word* units = pdftest::FindWord(words, "32.0");
  ASSERT_TRUE(sum && pro && units);
  EXPECT_NEAR(pro->x1 - sum->x1, 80, 1.0);
  EXPECT_NEAR(units->x1 - sum->x1, 120, 1.0);
  EXPECT_GT(sum->y1, name->y1);
}

}  // namespace
