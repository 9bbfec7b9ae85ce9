// The settlement reply read from its bytes, case by case: an empty
// settlement, a reply cut inside its third result line, counts that are
// negative or announce more than arrived, a reply too short for its
// header, bytes after the last line. The one-member settlement reads the
// same bytes the same way and, with a fixed sum, replaces the delivered
// value and the deductions but keeps additions and packaging.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "settlement/run/AvreknReply.h"
#include "settlement/run/Avrekning.h"
#include "settlement/tests/SettlementTestData.h"

namespace {

// A reply whose header announces N result lines and M extra lines, followed
// by Lines whole result lines, Extras whole extra lines and Tail bytes.
std::vector<std::uint8_t> ArpReply(std::int32_t N, std::int32_t M, int Lines, int Extras, std::size_t Tail) {
  TAvreknHeader h;
  std::memset(&h, 0, sizeof h);
  h.AntLinjer = N;
  h.AntTrekk = M;
  h.MvaProsentLevert = 15;
  h.KrLevert = 1000;
  h.KgLevert = 200;
  h.MvaLevert = 150;
  h.KrTillegg = 40;
  h.MvaTillegg = 6;
  h.KrTrekk = 100;
  h.MvaTrekk = 25;
  h.KrEmballasje = 30;
  h.MvaEmballasje = 7.5;
  h.Klasser[13].SortertKg = 12;
  return settlementtest::ReplyBytes(
      h, Lines,
      [](int i, TAvreknLinje& l) {
        l.LeveringNr = 500 + i;
        l.Kind = static_cast<std::uint8_t>(i % 3);
        l.Sort.set("AROMA");
      },
      Extras,
      [](int i, TAvreknTrekk& t) {
        t.TrekkId = 70 + i;
        t.Navn.set("Pakketrekk");
      },
      Tail, 0xA5);
}

TEST(AvreknReply, EdgeCasesReadAsTheServerMeantThem) {
  struct Case {
    const char* What;
    std::vector<std::uint8_t> Bytes;
    std::size_t Size;  // bytes handed to the reader (npos: all)
    double FastSum;    // 0: none
    bool Whole;
    bool Header;
    int Lines, Extras;
    double KrLevert, MvaLevert, KrTrekk, MvaTrekk, KrTillegg, KrEmballasje;
  };
  const std::size_t all = std::string::npos;
  const std::size_t third = sizeof(TAvreknHeader) + 2 * sizeof(TAvreknLinje) + 4000;
  const std::vector<Case> cases = {
      {"N = M = 0: the header's totals only", ArpReply(0, 0, 0, 0, 0), all, 0, true, true, 0, 0,
       1000, 150, 100, 25, 40, 30},
      {"cut inside the third result line", ArpReply(3, 2, 3, 2, 0), third, 0, false, true, 2, 0,
       1000, 150, 100, 25, 40, 30},
      {"a fixed sum replaces value and deductions", ArpReply(1, 1, 1, 1, 0), all, 800, true, true, 1, 1,
       800, 0, 0, 0, 40, 30},
      {"all lines and extras, trailing bytes ignored", ArpReply(2, 3, 2, 3, 17), all, 0, true, true, 2, 3,
       1000, 150, 100, 25, 40, 30},
      {"extras announced but cut", ArpReply(1, 2, 1, 1, 100), all, 0, false, true, 1, 1,
       1000, 150, 100, 25, 40, 30},
      {"negative count of result lines", ArpReply(-1, 1, 0, 1, 0), all, 0, false, true, 0, 0,
       1000, 150, 100, 25, 40, 30},
      {"negative count of extra lines", ArpReply(1, -5, 1, 0, 0), all, 0, false, true, 1, 0,
       1000, 150, 100, 25, 40, 30},
      {"a count far beyond what arrived", ArpReply(INT_MAX, INT_MAX, 1, 0, 0), all, 0, false, true, 1, 0,
       1000, 150, 100, 25, 40, 30},
      {"shorter than its header", ArpReply(0, 0, 0, 0, 0), sizeof(TAvreknHeader) - 1, 0, false, false, 0, 0,
       0, 0, 0, 0, 0, 0},
      {"nothing at all", {}, all, 0, false, false, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::size_t size = c.Size == all ? c.Bytes.size() : c.Size;
    ASSERT_LE(size, c.Bytes.size());
    const std::uint8_t* data = c.Bytes.empty() ? nullptr : c.Bytes.data();

    TAvreknReply reply;
    EXPECT_EQ(ReadAvreknReply(data, size, reply), c.Whole);
    EXPECT_EQ(reply.HeaderWhole, c.Header);
    ASSERT_EQ(static_cast<int>(reply.Linjer.size()), c.Lines);
    ASSERT_EQ(static_cast<int>(reply.Trekk.size()), c.Extras);
    for (int i = 0; i < c.Lines; ++i) {
      EXPECT_EQ(reply.Linjer[static_cast<std::size_t>(i)].LeveringNr, 500 + i);
      EXPECT_EQ(reply.Linjer[static_cast<std::size_t>(i)].Sort.get(), "AROMA");
    }
    for (int i = 0; i < c.Extras; ++i) EXPECT_EQ(reply.Trekk[static_cast<std::size_t>(i)].TrekkId, 70 + i);
    if (!c.Header) {
      EXPECT_EQ(reply.Header.AntLinjer, 0);
      EXPECT_DOUBLE_EQ(reply.Header.KrLevert, 0);
    }

    // The member's settlement reads the same and derives its amounts.
    TAvreknParam p;
    std::memset(&p, 0, sizeof p);
    p.HovedGruppe.set("EPLE");
    TAvrekning a(p);
    a.MvaProsentLevert = 25;  // the main group's rate until a header says otherwise
    if (c.FastSum > 0) {
      ASSERT_TRUE(a.SetFastSum(c.FastSum));
    }
    EXPECT_EQ(a.ReadReply(data, size), c.Whole);
    EXPECT_EQ(a.AntLinjer(), c.Lines);
    EXPECT_EQ(a.AntTrekk(), c.Extras);
    EXPECT_DOUBLE_EQ(a.KrLevert(), c.KrLevert);
    EXPECT_DOUBLE_EQ(a.MvaLevert(), c.MvaLevert);
    EXPECT_DOUBLE_EQ(a.KrTrekk(), c.KrTrekk);
    EXPECT_DOUBLE_EQ(a.MvaTrekk(), c.MvaTrekk);
    EXPECT_DOUBLE_EQ(a.KrTillegg(), c.KrTillegg);
    EXPECT_DOUBLE_EQ(a.KrEmballasje(), c.KrEmballasje);
    EXPECT_DOUBLE_EQ(a.MvaProsentLevert, c.Header ? 15 : 25);
    EXPECT_DOUBLE_EQ(a.Klasser[13].SortertKg, c.Header ? 12 : 0);
    const double mvaTillegg = c.Header ? 6 : 0, mvaEmballasje = c.Header ? 7.5 : 0;
    EXPECT_DOUBLE_EQ(a.Utbetalt(), c.KrLevert + c.MvaLevert + c.KrTillegg + mvaTillegg - c.KrTrekk - c.MvaTrekk +
                                       c.KrEmballasje + mvaEmballasje);
  }
}

}  // namespace
