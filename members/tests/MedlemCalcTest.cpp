// Member display names and type tests, on member records laid out as the
// table "Medlem" stores them.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "members/MedlemCalc.h"
#include "records/members/MedlemRecord.h"

namespace {

// A blank member with its names and number.
TMedlemRecord Member(std::int32_t number, const std::string& last, const std::string& first) {
  TMedlemRecord m;
  std::memset(&m, 0, sizeof m);
  m.ForNavn.set(first);
  m.EtterNavn.set(last);
  m.MedlemsNr = number;
  return m;
}

}  // namespace

TEST(MedlemCalc, NameAndNumberTexts) {
  const struct {
    std::int32_t number;
    const char *last, *first, *name, *nrAndName;
  } cases[] = {
      {12, "Hansen", "Ola", "Hansen Ola", "12 Hansen Ola"},
      {0, "", "", "", ""},                               // no member
      {-3, "  ", " ", "", ""},                           // blanks count as no names
      {7, "", "", "", "7"},                              // a number without names
      {0, "Bær & Frukt AS", "", "Bær & Frukt AS", "0 Bær & Frukt AS"},
      {8, ", .Dahl,", "Åse , ", "Dahl, Åse", "8 Dahl, Åse"},  // separators at the ends go
      {9, "", "Kari", "Kari", "9 Kari"},
  };
  for (const auto& c : cases) {
    const TMedlemRecord m = Member(c.number, c.last, c.first);
    EXPECT_EQ(MedlemName(m), c.name) << c.number << " '" << c.last << "'";
    EXPECT_EQ(MedlemNrAndName(m), c.nrAndName) << c.number << " '" << c.last << "'";
  }
}

TEST(MedlemCalc, MemberTypes) {
  EXPECT_TRUE(IsProdusentType("PRODUSENT"));
  EXPECT_TRUE(IsProdusentType("Produsent og kunde"));
  EXPECT_TRUE(IsKundeType("Produsent og kunde"));
  EXPECT_TRUE(IsKundeType("kunde"));
  EXPECT_FALSE(IsProdusentType("KUNDE"));
  EXPECT_FALSE(IsKundeType(""));
  EXPECT_FALSE(IsProdusentType("PROD"));
  // Only the first 30 characters of the code count.
  std::string late(35, 'X'), early(30, 'X');
  late.replace(30, 5, "KUNDE");
  early.replace(25, 5, "KUNDE");
  EXPECT_FALSE(IsKundeType(late));
  EXPECT_TRUE(IsKundeType(early));
}
