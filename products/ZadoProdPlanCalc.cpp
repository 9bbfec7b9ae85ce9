// The production plan's curves, XML document and result texts.

#include "products/ZadoProdPlanCalc.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyXml.h"

// Does the plan's arithmetic on weekly kg curves, writes finished rows as the buyer's XML and
// turns the buyer's answer into a code and a text. CurveSum is the base: CurveStartRow measures
// its 1 % limit against it, AverageCurves aligns curves by those start rows, and ScaleCurveToTotal
// divides by it. BuildZadoPlanXml sends its kg figures through PlanKiloTonnes. The functions keep
// no state between calls, and curves shorter than 53 weeks are accepted.
double CurveSum(const TWeekCurve& Curve) {
  double sum = 0;
  for (std::size_t i = 0; i < Curve.size() && i < static_cast<std::size_t>(ZadoPlanWeeks); ++i)
    sum += Curve[i];
  return sum;
}

TWeekCurve ScaleByPercent(const TWeekCurve& Curve, double Percent) {
  TWeekCurve out = Curve;
  for (double& v : out) v = v * Percent / 100.0;
  return out;
}

int CurveStartRow(const TWeekCurve& Curve) {
  const double total = CurveSum(Curve);
  // Returning early here also keeps a zero or negative total from giving a limit that a blank week
  // could pass.
  if (total <= 0) return -1;
  // With a positive total a week is found, since the largest of at most 53 values is at least 1/53
  // of the sum. For weeks 0, 5, 400, 595 the total is 1000 and the limit 10, so the result is
  // index 2.
  for (std::size_t i = 0; i < Curve.size() && i < static_cast<std::size_t>(ZadoPlanWeeks); ++i)
    if (Curve[i] > total / 100.0) return static_cast<int>(i);
  return -1;
}

TWeekCurve AverageCurves(const std::vector<TWeekCurve>& Curves, std::vector<int>* Starts) {
  TWeekCurve out(ZadoPlanWeeks, 0.0);
  std::vector<int> starts;
  for (const TWeekCurve& c : Curves) starts.push_back(CurveStartRow(c));
  if (Starts) *Starts = starts;
  if (Curves.empty()) return out;
  // Empty curves take no part in the alignment (they have no start).
  double mean = 0;
  int counted = 0;
  for (int s : starts)
    if (s >= 0) {
      mean += s;
      ++counted;
    }
  // Starts 10 and 13 average 11.5, which rounds to 12, so the first curve moves two weeks later
  // and the second one week earlier.
  const int target = counted > 0 ? static_cast<int>(std::lround(mean / counted)) : 0;
  for (std::size_t k = 0; k < Curves.size(); ++k) {
    if (starts[k] < 0) continue;
    const int shift = target - starts[k];
    for (int i = 0; i < ZadoPlanWeeks && i < static_cast<int>(Curves[k].size()); ++i) {
      const int to = i + shift;
      if (to >= 0 && to < ZadoPlanWeeks)
        out[static_cast<std::size_t>(to)] += Curves[k][static_cast<std::size_t>(i)];
    }
  }
  // Divides by the number of curves given, not by counted: one curve of 100 kg and one empty curve
  // average to 50 kg.
  for (double& v : out) v /= static_cast<double>(Curves.size());
  return out;
}

TWeekCurve ScaleCurveToTotal(const TWeekCurve& Curve, double Total) {
  TWeekCurve out(Curve.size(), 0.0);
  const double sum = CurveSum(Curve);
  if (sum == 0) return out;
  // Weeks 10 and 30 scaled to 80 become 20 and 60, so the shape of the season is kept.
  for (std::size_t i = 0; i < Curve.size(); ++i) out[i] = Curve[i] * Total / sum;
  return out;
}

std::string PlanKiloTonnes(double Kg) {
  // Whole kg, then tenths of tonnes rounded half up (1150 kg -> 1,2).
  const long long tenths = std::llround(std::round(Kg) / 100.0);
  const long long magnitude = tenths < 0 ? -tenths : tenths;
  // The sign is written separately because integer division would lose it: -2 tenths gives -0,2.
  return std::string(tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + "," +
         std::to_string(magnitude % 10);
}

std::string BuildZadoPlanXml(const TZadoPlanHead& Head, const std::vector<TZadoPlanRow>& Rows) {
  TXMLMemoryWriter x;
  x.WriteTag("PLAN");
  x.WriteTag("PRODUSENT");
  x.WriteTextElement("NAVN", Head.Name);
  x.WriteTextElement("MEDLEMSNR", Head.MemberNo);
  x.WriteIntElement("YEAR", Head.Year);
  x.WriteTag("/PRODUSENT");
  x.WriteTag("PRODUKSJON");
  for (const TZadoPlanRow& r : Rows) {
    // A row without a product code is left out whole, its year and week figures included.
    if (r.ProductCode <= 0) continue;
    x.WriteTag("KULTUR");
    x.WriteTextElement("SORT", r.Variety);
    x.WriteIntElement("VAREKODE", r.ProductCode);
    x.WriteTextElement("KONTAKTPUNKTKODE", Head.ContactPointCode);
    x.WriteTextElement("KONTAKTPUNKTNAVN", Head.ContactPointName);
    x.WriteTextElement("UNIT", "KG");
    x.WriteTag("DATA");
    // Years are written even when zero, unlike weeks; Head.Year 2030 gives YEAR2030 to YEAR2034.
    for (int y = 0; y < ZadoPlanYears; ++y)
      x.WriteElement("YEAR" + std::to_string(Head.Year + y), PlanKiloTonnes(r.Years[y]));
    for (int w = 0; w < ZadoPlanWeeks; ++w)
      if (r.Weeks[w] > 1) x.WriteElement("WEEK" + std::to_string(w + 1), PlanKiloTonnes(r.Weeks[w]));
    x.WriteTag("/DATA");
    x.WriteTag("/KULTUR");
  }
  x.WriteTag("/PRODUKSJON");
  x.WriteTag("/PLAN");
  return x.GetDocText();
}

std::string ZadoPlanResultText(const std::string& Answer, std::int32_t& Code) {
  const std::string trimmed = TrimText(Answer);
  // Only a whole number is a code ("feil", "1.5" and "" are not).
  bool number = !trimmed.empty() && trimmed.size() <= 9;
  for (std::size_t i = 0; i < trimmed.size() && number; ++i)
    number = std::isdigit(static_cast<unsigned char>(trimmed[i])) || (i == 0 && trimmed[i] == '-' && trimmed.size() > 1);
  if (!number || !ParseIntText(trimmed, Code)) {
    // An answer of -1 ends with the same code and text as an unreadable one, so callers cannot
    // tell them apart by Code.
    Code = -1;
    return "Error " + Answer;
  }
  switch (Code) {
    case 0: return "Medlemsnr og produsentnr i fila stemmer kanskje ikke overerens";
    case 1: return "Xmlfil leses";
    case 2: return "Felter som krever tallverdi er ikke tall";
    case 3:
    case 8: return "Kan ikke fange opp sesong";
    case 4: return "ugyldig produsentnr";
    case 5: return "kontaktpunktkode er ugyldig";
    case 6: return "varekode eller enhet er ugyldig";
    case 7: return "Varekode bruker ukeplan 2, ikke 1 som den skal";
    case 10: return "ingen ugyldige verdier";
    case 15: return "Det skjedde en feil ved innleggelse av data (ingenting ble gjort)";
    case 100: return "OK";
    case 101: return "alt OK, men minst én plan var allerede bekreftet, og ble ikke lest inn";
    case -1: return "Error " + Answer;
    // An unlisted number, such as 9, still reaches the caller in Code; only the text is general.
    default: return "Ukjent feilmelding: " + Answer;
  }
}

