// The packing line's result file imported into sortings against a real
// stand-in: runs by delivery and sequence, the member number above 20000,
// the date and sequence field, the exits' limit, the estimated-kg note, the
// refused fields with their error lines, a delivery locked elsewhere, and
// the dropped file's error file.

#include <cmath>
#include <fstream>
#include <memory>

#include "foundation/lib/MyFile.h"
#include "foundation/net/MySockets.h"
#include "records/products/PrisGruppeRecord.h"
#include "sorting/import/SortingFileImport.h"
#include "sorting/import/SortingImportScreens.h"
#include "records/sorting/SorteringRecord.h"
#include "sorting/tests/GradingLineTestSupport.h"

namespace {

// Each test feeds lines, or a dropped file, to the import and checks what reaches the tables. The
// fixture first stores two members, three price groups and two deliveries, and keeps their record
// numbers. The import's result carries the record numbers of the sortings it saved, and these are
// read back and compared field by field. The deliveries are read back as well, since the import
// also writes their date out. The members must be stored before the deliveries, which take their
// record numbers.
class SortingImport : public gradingtest::GradingLineSession {
 protected:
  // The amounts of delivery 501 are picked to show rounding: 10.2 boxes must come out as 11 and
  // 2000.5 kg as 2000. Delivery 502 has no weighed kg, so its kg has to come from the import line.
  void AfterBind() override {
    m1_ = StoreMember(1234, "Aasen");
    m2_ = StoreMember(11234, "Berg");
    class1_ = PriceGroup("Klasse 1", 1);
    class2_ = PriceGroup("Klasse 2", 2);
    waste_ = PriceGroup("Utkast", 9);
    d501_ = StoreDelivery(501, m1_, 1234, 10.2, 2000.5).Header.RecNo;
    d502_ = StoreDelivery(502, m2_, 11234, 4, 0).Header.RecNo;
  }

  // Returns the record number, which is what an exit's PrisGruppe holds after the import. The
  // group is stored under "EPLE", the main group that the import's messages about an unknown group
  // name.
  std::int32_t PriceGroup(const std::string& Name, std::int32_t Klasse) {
    TPrisGruppeRecord p;
    std::memset(&p, 0, sizeof p);
    priceGroups_.InitRecord(&p);
    p.Hovedgruppe.set("EPLE");
    p.Navn.set(Name);
    p.Klasse = Klasse;
    EXPECT_TRUE(priceGroups_.WriteRecord(&p));
    return p.Header.RecNo;
  }

  // Reads without a lock: the third argument is 0, where the test of the locked delivery passes 1.
  // A failed read marks the test as failed but still returns the zeroed record, so later checks
  // report their own differences.
  std::unique_ptr<TSorteringRecord> Sorting(std::int32_t Fp) {
    auto s = std::make_unique<TSorteringRecord>();
    EXPECT_TRUE(link_->ReadRecord(sortings_.TableNo, Fp, 0, s.get(), sizeof *s));
    return s;
  }

  // The dates expected in the sortings come from the lines' own date field, not from the day
  // number passed here.
  TSortingImportResult Import(const std::vector<std::string>& Lines) {
    return ImportSortingLines(Lines, TodayDayNumber());
  }

  // These are record numbers, not the numbers printed in the lines: d501_ is compared with
  // LeveringFp, while 501 is compared with LeveringNr.
  std::int32_t m1_ = 0, m2_ = 0, class1_ = 0, class2_ = 0, waste_ = 0, d501_ = 0, d502_ = 0;
};

// Five filled lines make three sortings. The first two share delivery and sequence and become two
// exits of one sorting. The third differs only in its sequence and starts a new one, and the two
// lines of delivery 502 form the last.
TEST_F(SortingImport, RunsOfDeliveriesAndMembersBecomeSortings) {
  const auto r = Import({
      "  501 1234 241015.1 a b 600 1000 1300 Klasse 1",
      "501 1234 241015.1 a b 400.5 1000 1300 Utkast",
      "",
      "501   1234 241015.2 a b 300 300 300 Klasse 1",
      "502 21234 241016.3 a b 800 800 800 Klasse 2",
      "502 21234 241016.3 a b 0 x",  // no kg: nothing more is read
  });
  // The message is built only when the expectation fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(r.Errors.empty()) << r.Errors.front();
  ASSERT_EQ(r.Saved.size(), 3u);
  EXPECT_EQ(r.SavedLines.size(), 3u);

  // First run: two exits, the half kg rounded up, the note for 299 kg.
  auto s = Sorting(r.Saved[0]);
  // The date field is year, month, day and, after the dot, the sequence: 241015.1 is 15 October
  // 2024, sequence 1.
  EXPECT_EQ(s->Dato, EncodeDayNumber(15, 10, 2024));
  EXPECT_EQ(s->Utgang[0].PrisGruppe, class1_);
  EXPECT_EQ(s->Utgang[0].PrisGruppeNavn.get(), "Klasse 1");
  // Exit kg round a half upwards, unlike the delivery's kg further down: half to even would turn
  // 400.5 into 400.
  EXPECT_FLOAT_EQ(s->Utgang[1].Kg, 401);
  EXPECT_EQ(s->Utgang[1].Klasse, 9);
  EXPECT_EQ(s->Utgang[2].PrisGruppe, 0);
  EXPECT_DOUBLE_EQ(s->KgSortert, 1001);
  // This is the estimate in the lines, not the delivery's own 2000 kg. It lies 1300 - 1001 = 299
  // kg from the sorted kg, which is over the limit of 250 and gives the note.
  EXPECT_DOUBLE_EQ(s->KgInnveid, 1300);
  EXPECT_DOUBLE_EQ(s->KgKlasse1, 600);
  EXPECT_DOUBLE_EQ(s->KgUtkast, 401);
  EXPECT_NEAR(s->ProsentKlasse1, 600.0 * 100 / 1001, 0.01);
  EXPECT_EQ(s->Anmerkning.get(), "Sjekk innvegd kg (estimert)");
  EXPECT_EQ(s->Levering[0].LeveringFp, d501_);
  EXPECT_EQ(s->Levering[0].LeveringNr, 501);
  EXPECT_EQ(s->Levering[0].Kassar, 11);
  EXPECT_DOUBLE_EQ(s->Levering[0].Kg, 2000);  // 2000.5: half to even
  EXPECT_EQ(s->KassarInnveid, 11);
  EXPECT_DOUBLE_EQ(s->KgPrKasse, 1.0);
  EXPECT_EQ(s->MedlemsNr, 1234);
  EXPECT_EQ(s->MedlemFp, m1_);
  EXPECT_EQ(s->Hovedgruppe.get(), "EPLE");
  EXPECT_FLOAT_EQ(s->OrgKg[1], 401);
  EXPECT_EQ(s->OrgPrisGruppe[0], static_cast<std::int16_t>(class1_));

  // Second run of the same delivery (sequence 2).
  s = Sorting(r.Saved[1]);
  EXPECT_EQ(s->Levering[0].LeveringFp, d501_);
  EXPECT_DOUBLE_EQ(s->KgSortert, 300);
  EXPECT_TRUE(s->Anmerkning.get().empty());

  // 21234 is member 11234, whose delivery 502 is found under that member;
  // without weighed kg the estimate stands for the delivery's kg.
  s = Sorting(r.Saved[2]);
  EXPECT_EQ(s->MedlemFp, m2_);
  EXPECT_EQ(s->Levering[0].LeveringFp, d502_);
  EXPECT_DOUBLE_EQ(s->Levering[0].Kg, 800);
  EXPECT_DOUBLE_EQ(s->KgKlasse2, 800);
  EXPECT_EQ(s->Dato, EncodeDayNumber(16, 10, 2024));

  // The import writes the sorting's date back to the delivery. Both runs of delivery 501 have the
  // same date, so this does not show which of them would win.
  EXPECT_EQ(Stored<TLeveringRecord>(deliveries_, d501_).DatoUt, EncodeDayNumber(15, 10, 2024));
  EXPECT_EQ(Stored<TLeveringRecord>(deliveries_, d502_).DatoUt, EncodeDayNumber(16, 10, 2024));
}

TEST_F(SortingImport, TheTwentySeventhExitIsListedAndNotCounted) {
  std::vector<std::string> lines;
  // Lines of the same price group are not merged: each takes an exit of its own, so 27 equal lines
  // exceed the 26 exits.
  for (int i = 0; i < 27; ++i) lines.push_back("501 1234 241015.1 a b 10 270 520 Klasse 1");
  const auto r = Import(lines);
  ASSERT_EQ(r.Errors.size(), 1u);
  // The number after "#" is the line's index counted from 0, so the 27th line is #26.
  EXPECT_EQ(r.Errors[0], lines[26] + "#26-Meir en 26 sorteringar");
  ASSERT_EQ(r.Saved.size(), 1u);
  auto s = Sorting(r.Saved[0]);
  EXPECT_DOUBLE_EQ(s->KgSortert, 260);
  EXPECT_FLOAT_EQ(s->Utgang[25].Kg, 10);
  // 260 against 520: more than 250 kg apart.
  EXPECT_EQ(s->Anmerkning.get(), "Sjekk innvegd kg (estimert)");

  // Exactly 250 kg apart gives no note.
  const auto exact = Import({"501 1234 241015.4 a b 1000 1000 1250 Klasse 1"});
  ASSERT_EQ(exact.Saved.size(), 1u);
  EXPECT_TRUE(Sorting(exact.Saved[0])->Anmerkning.get().empty());
}

// The refused line stands between two good ones, so its index is 1. The last line has a new
// sequence and would add a sorting if the import went on.
TEST_F(SortingImport, ARefusedFieldEndsTheImportWithItsErrorLine) {
  const std::string run1 = "501 1234 241015.1 a b 100 100 100 Klasse 1";
  struct Case {
    std::string Line;
    std::string Message;
    std::size_t Saved = 1;  // the first run is closed by the line's new sequence
  };
  // A line with a readable new sequence closes the first run even when another of its fields is
  // refused. With the sequence "z" the run is never closed, so nothing is saved.
  const Case cases[] = {
      {"501 1234 241015.2 a b 100 100 100 Ukjend gruppe", "EPLE prisgruppe mangler (Ukjend gruppe)"},
      {"501 12--34 241015.2 a b 100 100 100 Klasse 1", "MedlemsNummer feil (12--34)"},
      {"501 9999 241015.2 a b 100 100 100 Klasse 1", "Medlem ikkje funnen (9999)"},
      {"50x 1234 241015.2 a b 100 100 100 Klasse 1", "LeveringsNummer feil (50x)"},
      {"501 1234 24105.2 a b 100 100 100 Klasse 1", "Ugyldig dato format (24105)"},
      {"501 1234 241015.z a b 100 100 100 Klasse 1", "Sekvens feil (z)", 0},
      {"501 1234 241015.2 a b 1x0 100 100 Klasse 1", "Feil i vekt (1x0)"},
      {"501 1234 241015.2 a b 100 q 100 Klasse 1", "Feil i total vekt (q)"},
      {"501 1234 241015.2 a b 100 100 e Klasse 1", "Feil i Estimert vekt (e)"},
      {"777 1234 241015.2 a b 100 100 100 Klasse 1", "Levering ikkje funnen (777)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    const auto r = Import({run1, c.Line, "501 1234 241015.3 a b 100 100 100 Klasse 1"});
    ASSERT_EQ(r.Errors.size(), 1u);
    EXPECT_EQ(r.Errors[0], c.Line + "#1-" + c.Message);
    // The run closed before the refused line stays saved; nothing after.
    ASSERT_EQ(r.Saved.size(), c.Saved);
    if (c.Saved == 1) EXPECT_DOUBLE_EQ(Sorting(r.Saved[0])->KgSortert, 100);
  }
}

TEST_F(SortingImport, ADeliveryLockedElsewhereIsListedAndKeepsItsDateOut) {
  // Declared before the link so that it is destroyed after it.
  std::unique_ptr<TClientSocket> socket;
  auto other = SecondLink(socket);
  ASSERT_TRUE(other);
  TLeveringRecord held;
  ASSERT_TRUE(other->ReadRecord(deliveries_.TableNo, d501_, 1, &held, sizeof held));

  const std::string line = "501 1234 241015.1 a b 100 100 100 Klasse 1";
  const auto r = Import({line});
  // The lock stops only the update of the delivery; the sorting itself is still saved.
  ASSERT_EQ(r.Saved.size(), 1u);
  ASSERT_EQ(r.Errors.size(), 1u);
  EXPECT_EQ(r.Errors[0].rfind(line + "#0-", 0), 0u) << r.Errors[0];  // the run's last line
  EXPECT_NE(r.Errors[0].find("501"), std::string::npos);
  EXPECT_EQ(Stored<TLeveringRecord>(deliveries_, d501_).DatoUt, 0);
}

TEST_F(SortingImport, ADroppedFileWithProblemsOpensItsErrorFile) {
  std::string opened;
  // The opener refers to a local variable, so it has to be removed again before the test ends.
  SetSortingErrorFileOpener([&](const std::string& f) { opened = f; });
  const std::filesystem::path dir = LocalPath("TMP") + "-drop";
  std::filesystem::create_directories(dir);
  // The error file's name keeps only what stands before the first dot: "Pakke.dag1.txt" gives
  // "Pakke-ERROR.txt".
  const std::string file = (dir / "Pakke.dag1.txt").string();
  // Windows-1252 text with an unknown group name holding "Æ".
  std::ofstream(file, std::ios::binary) << "501 1234 241015.1 a b 100 100 100 Klasse 1\r\n"
                                        << "501 1234 241015.1 a b 100 100 100 \xC6" "ble\r\n";
  // The temporary stream above is closed at the end of its statement, so the file is complete on
  // disk here.
  ImportDroppedSortingFile(nullptr, file);
  SetSortingErrorFileOpener(nullptr);

  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(std::filesystem::path(opened).filename(), "Pakke-ERROR.txt");
  EXPECT_EQ(std::filesystem::path(opened).parent_path().filename(), "TMP");
  std::string text;
  ASSERT_TRUE(LoadStrFromFile(opened, text));
  // The byte C6 of the Windows-1252 input comes out as the UTF-8 pair C3 86. The literals are
  // split before "ble" because "b" would otherwise be read as part of the hex escape.
  EXPECT_EQ(text, "501 1234 241015.1 a b 100 100 100 \xC3\x86" "ble#1-EPLE prisgruppe mangler (\xC3\x86" "ble)\r\n");

  // A clean file writes no error file.
  opened.clear();
  // Set again so that an empty name below proves the opener was not called, rather than that none
  // was set.
  SetSortingErrorFileOpener([&](const std::string& f) { opened = f; });
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "502 21234 241016.1 a b 10 10 10 Klasse 2\n";
  ImportDroppedSortingFile(nullptr, file);
  SetSortingErrorFileOpener(nullptr);
  EXPECT_TRUE(opened.empty());
}

}  // namespace
