// The packing houses of the server: pairing its name and GLN texts, and the
// lookups through the installed source.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "foundation/entity/PackingHouses.h"

// Found by argument lookup next to TPakkeri (the global namespace).
static bool operator==(const TPakkeri& a, const TPakkeri& b) {
  return a.Name == b.Name && a.Gln == b.Gln;
}
// GoogleTest calls this for each element when a list comparison fails, so the message shows names
// and GLNs instead of raw bytes.
static void PrintTo(const TPakkeri& p, std::ostream* os) {
  *os << "{" << p.Name << ", " << p.Gln << "}";
}

namespace {

// Restores the installed source after each test.
class PackingHouses : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = PakkeriSource(); }
  // Runs after the test body has returned, also when an expectation failed. A source whose lambda
  // captures a local of the test by reference must not stay installed beyond this point.
  void TearDown() override { PakkeriSource() = saved_; }
  TPakkeriSource saved_;
};

// Pairing goes by line index: with names A, B and GLNs x, 7 the unreadable x gives A 0, and 7
// still belongs to B. A blank name uses up its index too, so C gets 3, not 2.
TEST_F(PackingHouses, NameAndGlnLinesArePairedInTheServersOrder) {
  const struct {
    const char* what;
    std::string names, glns;
    std::vector<TPakkeri> expected;
  } cases[] = {
      {"CR LF lines", "Odda Pakkeri\r\nFjord Pakk\r\n", "7080002000002\r\n7080003000003\r\n",
       {{"Odda Pakkeri", 7080002000002}, {"Fjord Pakk", 7080003000003}}},
      {"LF lines, no last line end", "A\nB", "1\n2", {{"A", 1}, {"B", 2}}},
      {"a GLN line with blanks", "A\r\n", " 7080002000002 \r\n", {{"A", 7080002000002}}},
      {"fewer GLNs than names", "A\r\nB\r\n", "5\r\n", {{"A", 5}, {"B", 0}}},
      {"an unreadable GLN", "A\r\nB\r\n", "x\r\n7\r\n", {{"A", 0}, {"B", 7}}},
      {"a blank name keeps its place", "A\r\n\r\nC\r\n", "1\r\n2\r\n3\r\n",
       {{"A", 1}, {"", 2}, {"C", 3}}},
      {"nothing", "", "", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PakkeriListFromText(c.names, c.glns), c.expected) << c.what;
}

TEST_F(PackingHouses, LookupsWithoutAnInstalledSourceGiveNothing) {
  PakkeriSource() = {};
  EXPECT_TRUE(PakkeriList().empty());
  EXPECT_EQ(PakkeriGln("Odda Pakkeri"), 0);
}

TEST_F(PackingHouses, LookupsGoThroughTheInstalledSource) {
  std::vector<std::string> asked;
  PakkeriSource() = {[] { return std::vector<TPakkeri>{{"Odda Pakkeri", 11}, {"Fjord Pakk", 22}}; },
                     [&asked](const std::string& Name, std::int64_t& GLN) {
                       // Noted before the name is checked, so misses are recorded as well.
                       asked.push_back(Name);
                       // A miss leaves GLN unset, so the 0 expected for "Ukjent" has to come from
                       // PakkeriGln itself.
                       if (Name != "Fjord Pakk") return false;
                       GLN = 22;
                       return true;
                     }};
  EXPECT_EQ(PakkeriList(), (std::vector<TPakkeri>{{"Odda Pakkeri", 11}, {"Fjord Pakk", 22}}));
  EXPECT_EQ(PakkeriGln("Fjord Pakk"), 22);
  EXPECT_EQ(PakkeriGln("Ukjent"), 0);
  EXPECT_EQ(PakkeriGln("  "), 0) << "a blank name is never looked up";
  // A 0 for the blank name could also be an ordinary miss; only its absence here shows that the
  // source was not asked.
  EXPECT_EQ(asked, (std::vector<std::string>{"Fjord Pakk", "Ukjent"}));
}

}  // namespace
