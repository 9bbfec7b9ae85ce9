// The pesticide record and the do-not-mix pair on known bytes, and the
// register's rules that need no widgets: doses, mixing-order texts,
// fertiliser types, web addresses and the overview's tool answers.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fields/MyMiddel.h"
#include "foundation/lib/MyLan.h"

namespace {

// Copies the four bytes in the machine's own order, so a record filled by memcpy from the same
// buffer reads the same number. at + 4 must lie within b; nothing here checks it.
void PutInt(std::string& b, std::size_t at, std::int32_t v) { std::memcpy(b.data() + at, &v, 4); }
// Writes a length byte and then the characters, with no closing zero. "Candit" at 49 puts 6 in
// byte 49 and the letters in bytes 50 to 55, so s must be short enough for its length to fit in
// one byte.
void PutStr(std::string& b, std::size_t at, const std::string& s) {
  b[at] = static_cast<char>(s.size());
  std::memcpy(b.data() + at + 1, s.data(), s.size());
}

TEST(MiddelRecordTest, KnownBytesLandInTheirFields) {
  std::string b(MiddelRecordBytes, '\0');
  PutStr(b, 49, "Candit");
  PutStr(b, 131, "Soppmiddel");
  PutInt(b, 162, 1250);
  PutInt(b, 170, 20);
  PutInt(b, 178, 77);
  PutStr(b, 182, "Xn");
  PutInt(b, 197, 14);
  // The note has no length byte. The zero that ends it for EXPECT_STREQ comes from the zero-filled
  // buffer.
  std::memcpy(b.data() + 201, "Note text", 9);
  PutStr(b, 2249, "Candit 1 kg");
  // Must turn up in Kurativ while Forebyggende stays 0, so two flags that changed places would be
  // noticed.
  b[2316] = 1;
  PutStr(b, 2317, "https://example.org/candit");
  PutInt(b, 2479, 5);
  PutInt(b, 2999, 2027);
  PutInt(b, 3015, 10);
  PutStr(b, 3019, "Cand");
  const double potassium = 12.5;
  // The fifth of the eight-byte doubles that start at 3040, thus byte 3072, read back as
  // Gjodsel[4].
  std::memcpy(b.data() + 3040 + 4 * 8, &potassium, 8);
  // Treatment n sits at byte 3135 + n and in Behandling[n - 1]: 3 lands in element 2, and 12 in
  // element 11.
  b[3135 + 3] = 1;
  b[3135 + 12] = 1;

  TMiddelRecord r;
  std::memcpy(&r, b.data(), sizeof r);
  EXPECT_EQ(r.Navn.get(), "Candit");
  EXPECT_EQ(r.MiddelType.get(), "Soppmiddel");
  EXPECT_EQ(r.Pris, 1250);
  EXPECT_EQ(r.PrDaa, 20);
  EXPECT_EQ(r.VareFp, 77);
  EXPECT_EQ(r.GiftKlasse.get(), "Xn");
  EXPECT_EQ(r.HenteFrist, 14);
  EXPECT_STREQ(r.Anmerk, "Note text");
  EXPECT_EQ(r.VareNavn.get(), "Candit 1 kg");
  EXPECT_EQ(r.Forebyggende, 0);
  EXPECT_EQ(r.Kurativ, 1);
  EXPECT_EQ(r.Web.get(), "https://example.org/candit");
  EXPECT_EQ(r.Alternativ1Fp, 5);
  EXPECT_EQ(r.SisteBruksAar, 2027);
  EXPECT_EQ(r.BlandeRekkefolge, 10);
  EXPECT_EQ(r.KortNavn.get(), "Cand");
  EXPECT_DOUBLE_EQ(r.Gjodsel[4], 12.5);
  EXPECT_EQ(r.Behandling[2], 1);
  EXPECT_EQ(r.Behandling[11], 1);
  EXPECT_EQ(r.Behandling[0], 0);

  std::string p(MiddelIkkeBlandeRecordBytes, '\0');
  // Two different numbers side by side, so swapped fields would fail.
  PutInt(p, 49, 3);
  PutInt(p, 53, 9);
  TMiddelIkkeBlandeRecord pair;
  std::memcpy(&pair, p.data(), sizeof pair);
  EXPECT_EQ(pair.Middel1Fp, 3);
  EXPECT_EQ(pair.Middel2Fp, 9);
}

TEST(MiddelRecordTest, DosesRoundHalfUpToWholeNumbers) {
  const struct {
    double In;
    std::int32_t Out;
  } cases[] = {{0.5, 1}, {1.4999, 1}, {2.5, 3}, {12.0001, 12}, {0, 0}, {99.5, 100}};
  // The cases 0.5 and 2.5 tell the rule from rounding halves to even, which would give 0 and 2.
  for (const auto& k : cases) EXPECT_EQ(MiddelDoseStored(k.In), k.Out) << k.In;
}

// Item 0 means no choice, so the index of an item equals the number it shows. Only 1 and 10 carry
// an extra word.
TEST(MiddelRecordTest, MixingOrderBoxHasElevenItemsInEachLanguage) {
  const auto nb = MiddelMixingOrderItems(LanBokmal);
  const auto nn = MiddelMixingOrderItems(LanNynorsk);
  const auto en = MiddelMixingOrderItems(LanEnglish);
  ASSERT_EQ(nb.size(), 11u);
  ASSERT_EQ(nn.size(), 11u);
  ASSERT_EQ(en.size(), 11u);
  EXPECT_EQ(nb[0], "Ikke valgt");
  EXPECT_EQ(nn[0], "Ikkje valgt");
  EXPECT_EQ(nb[1], "Nr 1 (Først)");
  EXPECT_EQ(nb[5], "Nr 5");
  EXPECT_EQ(nb[10], "Nr 10 (Sist)");
  EXPECT_EQ(en[0], "Not selected");
  EXPECT_EQ(en[1], "No 1 (First)");
  EXPECT_EQ(en[9], "No 9");
  EXPECT_EQ(en[10], "No 10 (Last)");
}

TEST(MiddelRecordTest, FertiliserTypesAndOpenableAddresses) {
  // Case is ignored, also for Ø, and the word may stand inside a longer one.
  for (const char* t : {"Gjødsel", "GJØDSEL", "bladgjødsel", "Fertilizer", "FERTIL"})
    EXPECT_TRUE(MiddelIsFertiliser(t)) << t;
  for (const char* t : {"Soppmiddel", "", "Gjodsel x"}) EXPECT_FALSE(MiddelIsFertiliser(t)) << t;

  for (const char* u : {"http://example.org", "HTTPS://example.org/a?b=1", " https://x.no "})
    EXPECT_TRUE(MiddelUrlOpenable(u)) << u;
  // Refused are other schemes, a missing scheme, an empty host, a blank inside the address and a
  // server path.
  for (const char* u : {"", "file:///etc/passwd", "javascript:alert(1)", "example.org",
                        "https://", "ftp://x.no", "http://a b", "\\\\server\\share"})
    EXPECT_FALSE(MiddelUrlOpenable(u)) << u;
}

TEST(MiddelRecordTest, ToolAnswersSetTreatmentFlagsAndMixingOrder) {
  TMiddelRecord r;
  std::memset(&r, 0, sizeof r);
  r.Behandling[2] = 1;
  const struct {
    const char* Answer;
    bool Changed;
    int Flag;
    std::uint8_t Value;
  } cases[] = {{"13", false, 3, 1}, {"0", false, 3, 1},  {"abc", false, 3, 1},
               {"-3", true, 3, 0},  {"+3", true, 3, 1},  {"-3", true, 3, 0},
               {"3", true, 3, 1},   {"12", true, 12, 1}, {"-13", false, 12, 1}};
  for (const auto& k : cases) {
    EXPECT_EQ(MiddelApplyTreatmentAnswer(r, k.Answer), k.Changed) << k.Answer;
    EXPECT_EQ(r.Behandling[k.Flag - 1], k.Value) << k.Answer;
  }
  // The answer may go beyond the ten places of the box; a text that is no number is refused and
  // the 25 stays.
  EXPECT_TRUE(MiddelApplyMixingOrderAnswer(r, "25"));
  EXPECT_EQ(r.BlandeRekkefolge, 25);
  EXPECT_FALSE(MiddelApplyMixingOrderAnswer(r, "x"));
  EXPECT_EQ(r.BlandeRekkefolge, 25);
}

}  // namespace
