// The week curves of the field table: the mean of earlier years' curves,
// each shifted to the mean season start, and a curve scaled to a total.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fields/MyFelt.h"
#include "foundation/entity/MyList.h"

namespace {

// A curve of one line a week; a line may carry a second cell (the week).
void Fill(TStrFpList& L, const std::vector<std::string>& Values) {
  // Emptied first, so a list filled twice holds just the new curve.
  L.ClearAll();
  L.SetHeader("Kg\rUke");
  // Line i gets week 30 + i and record number 100 + i, so a result line can be traced back to the
  // curve line it took them from.
  for (std::size_t i = 0; i < Values.size(); ++i)
    L.AddLine(Values[i] + "\r" + std::to_string(30 + i), 100 + static_cast<std::int32_t>(i));
}

// Column 0 of every line, the decimal separator (the workstation's) as '.'.
std::vector<std::string> Column0(const TStrFpList& L) {
  std::vector<std::string> out;
  for (std::int32_t r = 0; r < L.Count(); ++r) {
    // A copy of its own, since the separator is changed in it and the list must stay as it is.
    std::string cell(L.CellView(r, 0));
    for (char& c : cell)
      if (c == ',') c = '.';
    out.push_back(cell);
  }
  return out;
}

TEST(FeltCurves, AverageShiftsEachCurveToTheMeanStart) {
  using V = std::vector<std::string>;
  // Starts holds the line where each curve is expected to begin, counted from 0 and before any
  // shift; Result is column 0 of the mean curve.
  struct TCase {
    const char* Name;
    std::vector<V> Curves;
    std::vector<std::int32_t> Starts;
    V Result;
  };
  const TCase cases[] = {
      {"one curve stays as it is", {{"0", "10", "30", "10"}}, {1}, {"0", "10", "30", "10"}},
      {"all zeros start at line 0", {{"0", "0", "0"}}, {0}, {"0", "0", "0"}},
      {"no value above 1 % of the total starts at 0", {{"-1", "-1"}}, {0}, {"-1", "-1"}},
      {"starts 2, 3 and 3: mean 8/3 rounds to 3",
       {{"0", "0", "30", "60", "0", "0"}, {"0", "0", "0", "30", "60", "0"},
        {"0", "0", "0", "60", "30", "0"}},
       {2, 3, 3},
       {"0", "0", "0", "40", "50", "0"}},
      {"starts 1 and 2: mean 1.5 rounds to 2",
       {{"0", "10", "20", "0", "0"}, {"0", "0", "30", "40", "0"}},
       {1, 2},
       {"0", "0", "20", "30", "0"}},
      {"starts 2 and 3: mean 2.5 rounds to 2 (halves to even)",
       {{"0", "0", "10", "20", "0", "0"}, {"0", "0", "0", "30", "40", "0"}},
       {2, 3},
       {"0", "0", "20", "30", "0", "0"}},
      {"a shorter curve gives 0 beyond its end and still counts",
       {{"0", "40", "40", "40"}, {"0", "20"}},
       {1, 1},
       {"0", "30", "20", "20"}},
      {"a cell that is not a number counts as 0",
       {{"x", "10", "abc", "10"}}, {1}, {"0", "10", "0", "10"}},
  };
  for (const TCase& c : cases) {
    // The lists own the curves on the heap, so the plain pointers in curves stay valid while the
    // vector grows.
    std::vector<std::unique_ptr<TStrFpList>> lists;
    std::vector<const TStrFpList*> curves;
    for (const V& v : c.Curves) {
      lists.push_back(std::make_unique<TStrFpList>());
      Fill(*lists.back(), v);
      curves.push_back(lists.back().get());
    }
    TStrFpList result;
    // A line left from before must be gone afterwards, or the values and the line count differ.
    result.AddLine("stale", 1);
    std::vector<std::int32_t> starts;
    TdBFelt::AverageCurves(curves, result, &starts);
    EXPECT_EQ(starts, c.Starts) << c.Name;
    EXPECT_EQ(Column0(result), c.Result) << c.Name;
    // The first curve's header, week cells and record numbers.
    ASSERT_EQ(result.Count(), curves[0]->Count()) << c.Name;
    EXPECT_EQ(result.GetHeader(), curves[0]->GetHeader()) << c.Name;
    for (std::int32_t r = 0; r < result.Count(); ++r) {
      EXPECT_EQ(result.CellView(r, 1), curves[0]->CellView(r, 1)) << c.Name;
      EXPECT_EQ(result.GetFp(r), 100 + r) << c.Name;
    }
  }
}

TEST(FeltCurves, ScaleToTotal) {
  using V = std::vector<std::string>;
  struct TCase {
    const char* Name;
    V Curve;
    double Total;
    V Result;
  };
  // Each value is multiplied by total / sum: 4 of sum 4 scaled to 2 gives 2.0000. The cases with
  // sums 0.6 and 1 hold the limit below which a curve becomes zeros. Rounding is per line, so the
  // thirds add up to 0.9999.
  const TCase cases[] = {
      {"sum 200 scaled to 1000 multiplies by 5", {"50", "100", "50"}, 1000,
       {"250.0000", "500.0000", "250.0000"}},
      {"sum 0.6 gives all zeros", {"0.2", "0.4"}, 1000, {"0.0000", "0.0000"}},
      {"sum exactly 1 scales", {"0.25", "0.75"}, 10, {"2.5000", "7.5000"}},
      {"thirds keep 4 decimals", {"1", "1", "1"}, 1, {"0.3333", "0.3333", "0.3333"}},
      {"a text cell counts as 0", {"n/a", "4"}, 2, {"0.0000", "2.0000"}},
  };
  for (const TCase& c : cases) {
    TStrFpList curve, result;
    Fill(curve, c.Curve);
    TdBFelt::ScaleCurveToTotal(curve, result, c.Total);
    // Compared as text, so the four decimals count too.
    EXPECT_EQ(Column0(result), c.Result) << c.Name;
    ASSERT_EQ(result.Count(), curve.Count());
    // The week cell comes along unscaled.
    EXPECT_EQ(result.CellView(0, 1), "30") << c.Name;
  }
  // The result may be the curve itself.
  TStrFpList same;
  // Sum 4 to total 8 doubles each value; clearing the result before the curve is read would lose
  // them.
  Fill(same, {"1", "3"});
  TdBFelt::ScaleCurveToTotal(same, same, 8);
  EXPECT_EQ(Column0(same), (V{"2.0000", "6.0000"}));
}

}  // namespace
