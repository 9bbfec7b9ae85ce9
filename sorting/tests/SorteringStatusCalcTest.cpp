// The rules behind a grading line's status: the kg expected and the two
// progress bars, the kg-per-minute ring, the status block's exit rows, the
// report folder, the report's lines and its second name.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "sorting/queue/GradingStatusCalc.h"
#include "testsupport/RawRecords.h"

namespace {

using testsupport::MakeZeroed;

// Checks the arithmetic behind a grading line's status and report directly, with neither server
// nor form. Expected kg and sorted kg give a green and a red bar, which are then folded into the
// single maximum and position of the status block. Those functions and the report texts depend
// only on their arguments, whereas TGradingFlow keeps samples from tick to tick, so the order and
// spacing of its ticks decide the result. Times are counted in days, hence a second is 1/86400.
constexpr double kSecond = 1.0 / 86400;
constexpr double kMinute = 1.0 / 1440;

// The result is the larger of the summed kg and crates x kg per crate x 0.95, rounded. With 100 kg
// and 10 crates of 20 kg, the crates win with 190. A result that rounds to 0 is given as 5.
TEST(GradingProgress, ExpectedKgIsTheLargerOfKgInAndCratesTimesKgPerCrate) {
  struct Case {
    double Kg1, Kg2;
    std::int32_t Crates1, Crates2;
    double KgPrKasse;
    std::int32_t Expected;
  };
  const Case cases[] = {
      {500, 300, 0, 0, 0, 800},       // kg in only
      {0, 0, 10, 0, 20, 190},         // 10 crates x 20 kg x 0.95
      {100, 0, 10, 0, 20, 190},       // the crates give more
      {250.4, 0, 10, 0, 20, 250},     // the kg give more, rounded
      {0, 0, 0, 0, 0, 5},             // nothing in, no crates: 5
      {0.4, 0, 0, 0, 18, 5},          // rounds to 0: 5
      {0, 0, 3, 5, 10, 76},           // 8 crates over two entries x 10 x 0.95
  };
  for (const Case& c : cases) {
    // Starts from a zeroed record in each case, so delivery rows beyond the two set here add
    // nothing to the sums.
    auto s = MakeZeroed<TSorteringRecord>();
    s->Levering[0].Kg = c.Kg1;
    s->Levering[1].Kg = c.Kg2;
    s->Levering[0].Kassar = c.Crates1;
    s->Levering[1].Kassar = c.Crates2;
    s->KgPrKasse = c.KgPrKasse;
    EXPECT_EQ(ExpectedBatchKg(*s), c.Expected) << c.Kg1 << " kg, " << c.Crates1 << " crates";
  }
  // A silo has no crate estimate: its kg are only rounded, with the same 5 in place of 0.
  EXPECT_EQ(ExpectedSiloKg(1234.6), 1235);
  EXPECT_EQ(ExpectedSiloKg(0.2), 5);
}

// The red bar stays all zero until the rounded sorted kg pass the expected kg. Then green is full
// and red starts at the expected kg; its maximum is 1500 for 1200 kg sorted, since 1200 x 1.1 =
// 1320 is less, but 1540 for 1400 kg.
TEST(GradingProgress, MoreThanExpectedFillsTheGreenBarAndRunsTheRedOne) {
  struct Case {
    std::int32_t Expected;
    double Sorted;
    TGradingProgress Bars;
    std::int32_t StatusMax, StatusPos;
  };
  const Case cases[] = {
      {1000, 400, {1000, 400, 0, 0, 0}, 1000, 400},
      {1000, 1000, {1000, 1000, 0, 0, 0}, 1000, 1000},
      {1000, 1200, {1000, 1000, 1000, 1500, 1200}, 2500, 2200},
      {1000, 1400, {1000, 1000, 1000, 1540, 1400}, 2540, 2400},  // 1400 x 1.1 beats 1500
      {5, 0, {5, 0, 0, 0, 0}, 5, 0},
      {1000, 1000.4, {1000, 1000, 0, 0, 0}, 1000, 1000},  // sorted rounds to the expected
  };
  for (const Case& c : cases) {
    const TGradingProgress p = CalcGradingProgress(c.Expected, c.Sorted);
    EXPECT_EQ(p.GreenMax, c.Bars.GreenMax) << c.Sorted;
    EXPECT_EQ(p.GreenPos, c.Bars.GreenPos) << c.Sorted;
    EXPECT_EQ(p.RedMin, c.Bars.RedMin) << c.Sorted;
    EXPECT_EQ(p.RedMax, c.Bars.RedMax) << c.Sorted;
    EXPECT_EQ(p.RedPos, c.Bars.RedPos) << c.Sorted;
    std::int32_t max = 0, pos = 0;
    // The status block has room for one bar, so the two are added: 1200 of 1000 kg gives the
    // maximum 1000 + 1500 = 2500 and the position 1000 + 1200 = 2200.
    GradingStatusProgress(p, max, pos);
    EXPECT_EQ(max, c.StatusMax) << c.Sorted;
    EXPECT_EQ(pos, c.StatusPos) << c.Sorted;
  }
}

// The index is the place written last, -1 before the first tick, and then runs from 0 to 9 and
// round again.
TEST(GradingFlow, TheRingTakesOneSampleATickAndWrapsAfterTen) {
  TGradingFlow flow;
  EXPECT_EQ(flow.Index(), -1);
  const double t0 = 45000.5;
  for (int tick = 0; tick < 12; ++tick) {
    // The kg equal the tick number, so a stored sample tells which tick wrote it.
    flow.Tick(t0 + tick * kMinute, {static_cast<double>(tick)});
    EXPECT_EQ(flow.Index(), tick % 10);
  }
  // Ticks 10 and 11 went to places 0 and 1.
  EXPECT_DOUBLE_EQ(flow.Sample(0, 0).Kg, 10);
  EXPECT_DOUBLE_EQ(flow.Sample(0, 1).Kg, 11);
  // Place 2 still holds its value from the first round, as twelve ticks overwrite only places 0
  // and 1.
  EXPECT_DOUBLE_EQ(flow.Sample(0, 2).Kg, 2);
  // Rows not given count as 0 kg.
  EXPECT_DOUBLE_EQ(flow.Sample(25, 1).Kg, 0);
}

// The flow is the growth since the base sample divided by the minutes passed: 10 to 30 kg in two
// minutes is 10. In the last case the sample at 0 s is twelve minutes old at the final tick, so
// the base is the one at 660 s and (30 - 20) / 1 is again 10; from the old sample it would be
// about 1.7.
TEST(GradingFlow, KgPerMinuteFromTheEarliestSampleOfTheLastTenMinutesAboveOneKg) {
  const double t0 = 45000.5;
  struct Case {
    const char* What;
    std::vector<std::pair<double, double>> Ticks;  // (seconds after t0, kg)
    double Flow;
  };
  const Case cases[] = {
      {"steady growth: from the first sample", {{0, 10}, {60, 20}, {120, 30}}, 10},
      {"samples of 1 kg or less are no base", {{0, 0.5}, {60, 1.0}, {120, 11}, {180, 21}}, 10},
      {"unchanged kg: 0", {{0, 10}, {60, 10}, {120, 10}}, 0},
      {"a base younger than 10 seconds: 0", {{0, 10}, {8, 15}}, 0},
      {"growth of 0.01 kg or less: 0", {{0, 10}, {60, 10.005}}, 0},
      {"the first tick has no base: 0", {{0, 10}}, 0},
      {"kg going down keep the flow", {{0, 10}, {60, 20}, {120, 5}}, 10},
      {"samples older than ten minutes are not a base",
       {{0, 10}, {660, 20}, {720, 30}}, 10},
  };
  for (const Case& c : cases) {
    // Samples of one case must not serve as a base in the next, so each case has its own ring.
    TGradingFlow flow;
    // The kg go to row 1 while row 0 is fed 0, which shows that the rows are calculated apart.
    for (const auto& [seconds, kg] : c.Ticks) flow.Tick(t0 + seconds * kSecond, {0, kg});
    EXPECT_NEAR(flow.KgPerMinute(1), c.Flow, 1e-6) << c.What;
    EXPECT_EQ(flow.KgPerMinute(0), 0) << c.What;
  }
  TGradingFlow none;
  // Valid rows are 0 to 25; a row just outside either end gives 0 instead of reading past the
  // samples.
  EXPECT_EQ(none.KgPerMinute(-1), 0);
  EXPECT_EQ(none.KgPerMinute(26), 0);
}

// The upper values belong to the finer step: 999 still has two decimals and 9999 still has one.
TEST(GradingFlow, ExitKgDecimalsShrinkWithTheBatch) {
  const std::pair<double, std::int32_t> cases[] = {
      {0, 2}, {999, 2}, {999.5, 1}, {9999, 1}, {9999.1, 0}, {150000, 0}};
  for (const auto& [kg, decimals] : cases) EXPECT_EQ(ExitKgDecimals(kg), decimals) << kg;
}

// Row 5 is filled beforehand to show that rows beyond the given lists are emptied, not left with
// an earlier batch's text. The 40-character name is cut to the field's 30.
TEST(GradingStatusBlock, ExitRowsTakeTextAndKgAndEmptyTheRest) {
  auto status = MakeZeroed<TGradingStatus>();
  status->Utgang[5].PrisGruppe.set("old");
  status->Utgang[5].Kg = 99;
  SetGradingStatusExits(*status, {"Klasse 1", std::string(40, 'x')}, {12.5, 3});
  EXPECT_EQ(status->Utgang[0].PrisGruppe.get(), "Klasse 1");
  EXPECT_EQ(status->Utgang[0].Kg, 12.5);
  EXPECT_EQ(status->Utgang[1].PrisGruppe.get(), std::string(30, 'x'));
  EXPECT_EQ(status->Utgang[5].PrisGruppe.get(), "");
  EXPECT_EQ(status->Utgang[5].Kg, 0);
  // The bytes after the exit rows are not touched.
  EXPECT_EQ(testsupport::ReadAt<std::int32_t>(status.get(), 1276), 0);
}

// The year, month and day must all come from the same instant. The last millisecond of 2024
// belongs in 2024\12\31 and the following midnight in 2025\01\01, with no rounding into the next
// day.
TEST(GradingReport, TheFolderComesFromOneReadingOfTheBatchEnd) {
  struct Case {
    int Y, M, D, H, N;
    const char* Folder;
  };
  const Case cases[] = {
      {2024, 6, 3, 10, 15, "SORTING\\2024\\06\\03\\"},
      {2024, 12, 31, 23, 59, "SORTING\\2024\\12\\31\\"},
      {2025, 1, 1, 0, 0, "SORTING\\2025\\01\\01\\"},
  };
  for (const Case& c : cases) {
    double t = 0, time = 0;
    ASSERT_TRUE(TryEncodeDate(c.Y, c.M, c.D, t));
    ASSERT_TRUE(TryEncodeTime(c.H, c.N, 59, 999, time));
    EXPECT_EQ(GradingReportFolder(t + time), c.Folder);
  }
}

TEST(GradingReport, FileNamesOfTheBatch) {
  EXPECT_EQ(BatchLabelFileName("4711", "501,502"), "4711-501,502_BatchLabel.txt");
  // Path characters of the typed texts do not reach the name.
  const std::string odd = BatchLabelFileName("../12", "5\\6");
  EXPECT_EQ(odd.find('/'), std::string::npos) << odd;
  EXPECT_EQ(odd.find('\\'), std::string::npos) << odd;
  double day = 0, time = 0;
  ASSERT_TRUE(TryEncodeDate(2024, 6, 3, day));
  ASSERT_TRUE(TryEncodeTime(18, 30, 5, 0, time));
  // The time goes in before the extension, or at the end if there is none, with hyphens because a
  // colon is not allowed in a Windows file name. The date is left out.
  EXPECT_EQ(GradingReportSecondName("4711-501_BatchLabel.txt", day + time),
            "4711-501_BatchLabel_18-30-05.txt");
  EXPECT_EQ(GradingReportSecondName("noext", day + time), "noext_18-30-05.txt");
}

// Deliveries sit in rows 0 and 2 with an empty row between. Empty rows give no line, but the
// printed number is that of the row, so the second delivery is shown as 3.
TEST(GradingReport, LinesInTheirOrder) {
  auto s = MakeZeroed<TSorteringRecord>();
  s->Levering[0] = {11, 501, 10, 250.25};
  s->Levering[2] = {12, 502, 4, 80};
  double day = 0, start = 0, end = 0;
  ASSERT_TRUE(TryEncodeDate(2024, 6, 3, day));
  ASSERT_TRUE(TryEncodeTime(8, 0, 0, 0, start));
  ASSERT_TRUE(TryEncodeTime(9, 30, 0, 0, end));
  s->StartTid = day + start;
  s->SluttTid = day + end;
  TGradingReportData d;
  d.LabelSystem = true;
  d.LeveringNr = "501,502";
  d.Medlem = "4711 Aas, Per (SS1)";
  d.SalgsOrg = "SS1";
  d.Hovedgruppe = "EPLE";
  d.Undergruppe = "AROMA";
  d.Sortering = s.get();
  d.ExitGroups = {"Klasse 1", "Utkast"};
  d.ExitKg = {"120.50", "3.00"};
  d.KgStd1 = "120.5";
  d.KgStd2 = "0";
  d.KgUtkast2 = "3";
  d.KgPrTime = "82";
  const std::vector<std::string> lines = GradingReportLines(d);
  // Six opening lines, two deliveries, one line for each of the 26 exits and six closing lines.
  // The fixed indices below follow from these counts.
  ASSERT_EQ(lines.size(), 6u + 2u + 26u + 6u);
  EXPECT_EQ(lines[0], "---- SIGNAL FIL IKKJE FUNNEN ------");
  EXPECT_EQ(lines[1], "LeveringsNr: \t501,502");
  EXPECT_EQ(lines[5], "Undergruppe: \tAROMA");
  // The kg are expected through FloatText, so the check does not depend on the decimal sign in
  // use.
  EXPECT_EQ(lines[6], "¦Levering¦Delivery¦¦1: \t501 - " + FloatText(1, 250.25) +
                          " kg 10 ¦kasser¦boxes¦kassar¦¦");
  EXPECT_EQ(lines[7], "¦Levering¦Delivery¦¦3: \t502 - " + FloatText(1, 80) +
                          " kg 4 ¦kasser¦boxes¦kassar¦¦");
  EXPECT_EQ(lines[8], "Exit1: \tKlasse 1\t120.50");
  EXPECT_EQ(lines[9], "Exit2: \tUtkast\t3.00");
  // An exit without a group or kg still gets its line, which keeps the closing lines at a fixed
  // distance from the exits.
  EXPECT_EQ(lines[33], "Exit26: \t\t");
  EXPECT_EQ(lines[34], "Standard1: \t120.5");
  EXPECT_EQ(lines[37], "Startet: \t" + DateTimeText(true, day + start));
  EXPECT_EQ(lines[38], "Ferdig: \t" + DateTimeText(true, day + end));
  EXPECT_EQ(lines[39], "KgPrTime: \t82");

  // The label system's return file replaces the signal lines; a batch of
  // one delivery has no delivery lines.
  s->Levering[2] = {};
  d.ReturnFound = true;
  d.ReturnLines = {"Etikett 1", "Etikett 2"};
  const std::vector<std::string> second = GradingReportLines(d);
  // The two returned lines stand in for all six opening lines, not just the first one.
  ASSERT_EQ(second.size(), 2u + 26u + 6u);
  EXPECT_EQ(second[0], "Etikett 1");
  EXPECT_EQ(second[2], "Exit1: \tKlasse 1\t120.50");
  // Without the label system: exits first.
  d.LabelSystem = false;
  // The return lines are still set in d at this point; with the label system off they are ignored.
  EXPECT_EQ(GradingReportLines(d).front(), "Exit1: \tKlasse 1\t120.50");
}

}  // namespace
