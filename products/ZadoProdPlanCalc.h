#pragma once
// The arithmetic and the documents of the production plan to the buyer,
// apart from its form: week curves (averaging, scaling), the plan's XML
// document and the texts of the buyer's result codes. No Qt: the form and
// the tests share it.

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int ZadoPlanWeeks = 53;
inline constexpr int ZadoPlanYears = 5;

// A week curve: kg per week, index 0 is week 1.
using TWeekCurve = std::vector<double>;

// The sum of the first 53 values.
double CurveSum(const TWeekCurve& Curve);
// Every value multiplied by Percent / 100.
TWeekCurve ScaleByPercent(const TWeekCurve& Curve, double Percent);
// The first index whose value is above 1 % of the curve's total; -1 for an
// empty or zero curve.
int CurveStartRow(const TWeekCurve& Curve);
// The average of the curves after aligning each at its start row (its
// first week above 1 % of its total): each curve is moved so that its start
// lies on the rounded average start row of the curves that have one; values
// moved before week 1 or after week 53 are dropped; an empty curve counts
// in the average with zeros. Starts gets each curve's own start row (-1 for
// an empty curve). An empty list gives 53 zeros.
TWeekCurve AverageCurves(const std::vector<TWeekCurve>& Curves, std::vector<int>* Starts = nullptr);
// A copy scaled to add up to Total (zeros when the curve's sum is 0).
TWeekCurve ScaleCurveToTotal(const TWeekCurve& Curve, double Total);

// One variety row of the plan as sent.
struct TZadoPlanRow {
  std::string Variety;
  std::int32_t ProductCode = 0;  // the buyer's item code (conventional or organic)
  double Years[ZadoPlanYears] = {};
  double Weeks[ZadoPlanWeeks] = {};
};

// What the plan document says of the producer and the packing house.
struct TZadoPlanHead {
  std::string Name;              // first and last name
  std::string MemberNo;          // the member's number at the buyer
  std::int32_t Year = 0;         // the first plan year
  std::string ContactPointCode;  // the packing-house number of the sales organisation
  std::string ContactPointName;  // the packing-house name
};

// The value of a DATA element: whole kg / 1000 with one decimal and ","
// ("1234.6" kg gives "1,2").
std::string PlanKiloTonnes(double Kg);
// The plan XML (UTF-8, declaration first): PLAN with PRODUSENT and
// PRODUKSJON, one KULTUR per row with a product code above 0; YEAR<year>
// for every plan year, WEEK<n> for every week above 1 kg.
std::string BuildZadoPlanXml(const TZadoPlanHead& Head, const std::vector<TZadoPlanRow>& Rows);

// The text of a SendPlan answer: Code gets the code (-1 for a blank or
// non-numeric answer).
std::string ZadoPlanResultText(const std::string& Answer, std::int32_t& Code);
