// The Greefa database line's rules without a screen: the fourteen values a
// delivery is registered with, the text of each result code, the
// connection text (quoted values, the logged one without the password),
// the batch note and the dump's removal lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/lib/MyTime.h"
#include "foundation/lib/SystemFormat.h"
#include "sorting/greefa/GreefaDbCalc.h"

namespace {

// Checks the texts exchanged with the Greefa database by comparing them with fixed expected
// strings, without opening a connection. Delivery gives one complete input, which the tests use as
// it is or change in a few fields. GreefaSuppliedOrderParams turns it into an ordered list, and
// GreefaResultText reads that same list by position, so the order of the parameters is part of the
// contract between the two. The remaining tests cover the connection text, the batch note and the
// removal groups, where the note depends on the global decimal separator.
TGreefaOrderInput Delivery() {
  TGreefaOrderInput in;
  in.LeveringNr = 4711;
  in.Okologisk = false;
  in.Year = 2026;
  in.Today = EncodeDateValue(2026, 3, 7);
  in.Kg = 1234.6;
  in.Crates = 5;
  in.VarietyCode = "GH-AROMA";
  in.MedlemNr = 1001;
  return in;
}

TEST(GreefaDbCalc, ADeliveryIsRegisteredWithFourteenParametersInTheGradersOrder) {
  const std::vector<TGreefaParam> p = GreefaSuppliedOrderParams(Delivery());
  // Stops here on a wrong size, since the checks below index the list up to 13.
  ASSERT_EQ(p.size(), 14u);
  const struct {
    const char* name;
    const char* value;
    bool output;
  } want[] = {
      {"@OrderNumber", "4711", false},       {"@CultivationTypeID", "0", false},
      {"@CultivationTypeDesc", "Conventional", false},
      {"@CultivationCertificate", "STD", false},
      {"@CultivationYear", "2026", false},   {"@FruitCooperativeID", "0", false},
      {"@OnHold", "0", false},               {"@DateValue ", "2026-03-07", false},
      {"@TotalWeight", "1235", false},       {"@NumberOfBins", "5", false},
      {"@VarietyCode", "GH-AROMA", false},   {"@MemberCode", "1001", false},
      {"@Result", "", true},                 {"@ResultMess", "", true},
  };
  for (std::size_t i = 0; i < p.size(); ++i) {
    // Names are compared exactly, including the space at the end of "@DateValue ", so trimming
    // them would fail.
    EXPECT_EQ(p[i].Name, want[i].name) << i;
    EXPECT_EQ(p[i].Value, want[i].value) << i;
    EXPECT_EQ(p[i].Output, want[i].output) << i;
  }
  // The last two parameters are outputs: the result code is an integer, and the message has room
  // for 255 characters.
  EXPECT_TRUE(p[12].Integer);
  EXPECT_EQ(p[13].Size, 255);
}

// 2.5 crates give 2 and 3.5 give 4, so a half goes to the even neighbour, while 4.49 simply rounds
// down to 4.
TEST(GreefaDbCalc, CratesRoundHalvesToEvenAndEcologicalDeliveriesSaySo) {
  const struct {
    double crates, kg;
    bool eco;
    const char *bins, *weight, *desc;
  } cases[] = {
      {2.5, 99.5, false, "2", "100", "Conventional"},
      {3.5, 10.4, true, "4", "10", "Ecological"},
      {4.49, 0, true, "4", "0", "Ecological"},
  };
  for (const auto& c : cases) {
    TGreefaOrderInput in = Delivery();
    in.Crates = c.crates;
    in.Kg = c.kg;
    in.Okologisk = c.eco;
    const auto p = GreefaSuppliedOrderParams(in);
    // Positions are fixed: 9 is the number of bins, 8 the total weight and 2 the cultivation text.
    EXPECT_EQ(p[9].Value, c.bins) << c.crates;
    EXPECT_EQ(p[8].Value, c.weight) << c.kg;
    EXPECT_EQ(p[2].Value, c.desc);
  }
}

// Codes 1 to 12 name the parameter at position code - 1, without its @ and with the value sent:
// code 9 gives TotalWeight 1235. Code 0 gives no text, and 13 and -1 fall outside the inputs, so
// the grader's own message is returned.
TEST(GreefaDbCalc, EachResultCodeHasItsText) {
  const auto sent = GreefaSuppliedOrderParams(Delivery());
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {0, ""},
      {1, "Parameterfeil OrderNumber 4711"},
      {2, "Parameterfeil CultivationTypeID 0"},
      {3, "Parameterfeil CultivationTypeDesc Conventional"},
      {4, "Parameterfeil CultivationCertificate STD"},
      {5, "Parameterfeil CultivationYear 2026"},
      {6, "Parameterfeil FruitCooperativeID 0"},
      {7, "Parameterfeil OnHold 0"},
      {8, "Parameterfeil DateValue 2026-03-07"},
      {9, "Parameterfeil TotalWeight 1235"},
      {10, "Parameterfeil NumberOfBins 5"},
      {11, "Parameterfeil VarietyCode GH-AROMA"},
      {12, "Parameterfeil MemberCode 1001"},
      {13, "the grader's own words"},
      {-1, "the grader's own words"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GreefaResultText(c.code, sent, "the grader's own words"), c.text) << c.code;
}

TEST(GreefaDbCalc, TypedValuesCannotAddConnectionAttributes) {
  TGreefaDbSettings s;
  // The outer spaces are trimmed. The semicolon and PWD=x stay inside the braces as part of the
  // server name and do not become an attribute of their own.
  s.Server = " grader;PWD=x ";
  s.User = "Greefa_PUBLIC";
  // The closing brace in the password has to be doubled in the connection text, or it would end
  // the quoted value early.
  s.Password = "pa}ss;word";
  EXPECT_EQ(GreefaConnectionText(s, true),
            "DRIVER={FreeTDS};SERVER={grader;PWD=x};PORT=1433;DATABASE={GreefaDB};"
            "UID={Greefa_PUBLIC};PWD={pa}}ss;word}");
  // With false the PWD attribute is left out entirely, and the server's own ;PWD=x still stands
  // inside its braces.
  const std::string logged = GreefaConnectionText(s, false);
  EXPECT_EQ(logged.find("pa}"), std::string::npos);
  EXPECT_EQ(logged.find(";PWD={"), std::string::npos);
  EXPECT_EQ(WithoutSecret("login failed: pa}ss;word, pa}ss;word", "pa}ss;word"),
            "login failed: ******, ******");
  // An empty secret leaves the text unchanged.
  EXPECT_EQ(WithoutSecret("nothing", ""), "nothing");
}

TEST(GreefaDbCalc, BatchNoteNamesTheBatchAndTheRemovalGroupsAboveATenth) {
  // The separator is shared by the whole program, so it is saved here and put back after the note
  // has been built.
  const char separator = SystemFormat().DecimalSeparator;
  SystemFormat().DecimalSeparator = ',';
  TGreefaRemovalGroups g{};
  g[0] = {"Klasse I fordeling", 5.04};
  // Exactly 0.1 is not above the limit, so this group is left out of the note, yet the dump lists
  // it, rounded to 0.
  g[1] = {"Klasse II fordeling", 0.1};
  g[3] = {"Råte", 12.25};
  EXPECT_EQ(GreefaLotNote("L77", g), "LOT = L77\r\nKlasse I fordeling 5,0\r\nRåte 12,3\r\n");
  SystemFormat().DecimalSeparator = separator;
  // The dump shows whole numbers, 5.04 as 5. The first 47 characters cover just the first two
  // lines, without the line break after the second.
  EXPECT_EQ(GreefaDumpHead(g).substr(0, 47), "1\t5\tKlasse I fordeling\r\n2\t0\tKlasse II fordeling");
  EXPECT_EQ(GreefaRemovalIndex(g, "Råte"), 3);
  // The name must match in case as well, and the position returned counts from 0. An empty name
  // gives -1 even though unused groups have empty names.
  EXPECT_EQ(GreefaRemovalIndex(g, "råte"), -1);
  EXPECT_EQ(GreefaRemovalIndex(g, ""), -1);
  // The program name is what follows the last backslash, or the whole text when there is none.
  EXPECT_EQ(GreefaProgramName("C:\\Programs\\Aroma 2026"), "Aroma 2026");
  EXPECT_EQ(GreefaProgramName("Aroma"), "Aroma");
}

}  // namespace
