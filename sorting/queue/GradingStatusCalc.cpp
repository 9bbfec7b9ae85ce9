/*
 * Turns a batch's kg into the figures and report text of a grading line. The expected kg goes into
 * CalcGradingProgress, whose two bars GradingStatusProgress then folds into one maximum and
 * position. TGradingFlow is the only part that keeps state: each tick moves one ring index shared
 * by the exit rows, stores their kg there and works out each flow from the row's samples and its
 * previous flow. The other functions depend on their arguments alone. Times are counted in days,
 * so minutes and seconds appear as fractions of a day.
 */
#include "sorting/queue/GradingStatusCalc.h"

#include <algorithm>
#include <cstdio>

#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "records/sorting/SorteringCalc.h"

namespace {

constexpr double kMinute = 1.0 / 1440;
constexpr double kFlowWindow = 10 * kMinute;  // samples older than this are not used
constexpr double kFlowSettle = 10.0 / 86400;  // a base younger than this gives flow 0
constexpr double kFlowMinDiff = 0.01;         // growth up to this gives flow 0
constexpr double kFlowMinBaseKg = 1;          // a base needs more kg than this
constexpr std::int32_t kExpectedWhenNone = 5;

// The replacement is 5, not 1: an empty batch of 0 kg gets 5, while 1 kg stays 1. The expected kg,
// and with it the green bar's maximum, is therefore above 0.
std::int32_t NotBelowOne(std::int32_t Kg) { return Kg < 1 ? kExpectedWhenNone : Kg; }

}  // namespace

// The kg and crates of the entries are summed before rounding. With 1000 kg in and 60 crates of 18
// kg, the crates give 60 x 18 x 0.95 = 1026, which wins over 1000.
std::int32_t ExpectedBatchKg(const TSorteringRecord& Sortering) {
  double kgIn = 0;
  std::int32_t crates = 0;
  for (int i = 0; i < SorteringLevRader; ++i) {
    kgIn += Sortering.Levering[i].Kg;
    crates += Sortering.Levering[i].Kassar;
  }
  const std::int32_t byKg = RoundHalfUp(kgIn);
  const std::int32_t byCrates = RoundHalfUp(crates * Sortering.KgPrKasse * 0.95);
  return NotBelowOne(std::max(byKg, byCrates));
}

std::int32_t ExpectedSiloKg(double SiloTotalKg) { return NotBelowOne(RoundHalfUp(SiloTotalKg)); }

// With 1000 kg expected and 1200 sorted, green is full at 1000 and red runs from 1000 to max(1500,
// 1320) = 1500 with its position at 1200. At 2000 sorted the second term takes over, 2200, so the
// position stays inside the bar. Up to and including the expected kg the red fields stay 0, which
// GradingStatusProgress uses as its test.
TGradingProgress CalcGradingProgress(std::int32_t ExpectedKg, double SortedKg) {
  TGradingProgress p;
  const std::int32_t sorted = RoundHalfUp(SortedKg);
  p.GreenMax = ExpectedKg;
  if (ExpectedKg < sorted) {
    p.GreenPos = ExpectedKg;
    p.RedMin = ExpectedKg;
    p.RedMax = std::max(RoundHalfUp(ExpectedKg * 1.5), RoundHalfUp(SortedKg * 1.1));
    p.RedPos = sorted;
  } else {
    p.GreenPos = sorted;
  }
  return p;
}

// For 1000 kg expected and 1200 sorted this gives Max 1000 + 1500 = 2500 and Pos 1000 + 1200 =
// 2200.
void GradingStatusProgress(const TGradingProgress& Progress, std::int32_t& Max,
                           std::int32_t& Pos) {
  if (Progress.RedPos > 0) {
    Max = Progress.GreenMax + Progress.RedMax;
    Pos = Progress.GreenPos + Progress.RedPos;
  } else {
    Max = Progress.GreenMax;
    Pos = Progress.GreenPos;
  }
}

std::int32_t NextFlowIndex(std::int32_t Index) {
  return Index < 0 || Index >= FlowSamples - 1 ? 0 : Index + 1;
}

double NextKgPerMinute(const TFlowSample* Samples, int Count, double Now, double Kg,
                       double Previous) {
  TFlowSample base{Now, Kg};
  for (int i = 0; i < Count; ++i) {
    const TFlowSample& s = Samples[i];
    // Time 0 marks a slot not yet filled. Because a sample must be older than the current base,
    // the base only moves back in time, so the ring can be read in slot order wherever its newest
    // sample lies. The sample just stored for Now is passed over by the same test.
    if (s.Time <= 0 || s.Time >= base.Time || Now - s.Time > kFlowWindow) continue;
    if (s.Kg > kFlowMinBaseKg) base = s;
  }
  const double diff = Kg - base.Kg;
  if (diff < 0) return Previous;  // the kg went down: the flow stays as it was
  // When no sample qualified, the base is still Now, and this return also keeps the division below
  // from dividing by zero.
  if (Now - base.Time <= kFlowSettle || diff <= kFlowMinDiff) return 0;
  // From 100 kg two minutes ago to 130 kg now gives 30 / 2 = 15 kg per minute.
  return diff / ((Now - base.Time) / kMinute);
}

void TGradingFlow::Tick(double Now, const std::vector<double>& RowKg) {
  // The index moves once per tick, before the loop, so one slot holds the same moment for every
  // row.
  Index_ = NextFlowIndex(Index_);
  for (int row = 0; row < Rows; ++row) {
    const double kg = row < static_cast<int>(RowKg.size()) ? RowKg[row] : 0.0;
    auto& ring = Samples_[row];
    ring[Index_] = TSample{Now, kg};
    KgPerMinute_[row] = NextKgPerMinute(ring.data(), Samples, Now, kg, KgPerMinute_[row]);
  }
}

double TGradingFlow::KgPerMinute(int Row) const {
  return Row >= 0 && Row < Rows ? KgPerMinute_[Row] : 0.0;
}

// The limits themselves belong to the finer step: exactly 9999 kg still gets 1 decimal and exactly
// 999 gets 2.
std::int32_t ExitKgDecimals(double TotalKg) {
  if (TotalKg > 9999) return 0;
  if (TotalKg > 999) return 1;
  return 2;
}

// Every exit row is written on each call, so no text or kg of an earlier batch remains in the
// block.
void SetGradingStatusExits(TGradingStatus& Status, const std::vector<std::string>& Texts,
                           const std::vector<double>& Kg) {
  for (int i = 0; i < GradingStatusExits; ++i) {
    TGradingStatusExit& e = Status.Utgang[i];
    e.PrisGruppe.set(i < static_cast<int>(Texts.size()) ? Texts[i] : std::string());
    e.Kg = i < static_cast<int>(Kg.size()) ? Kg[i] : 0.0;
  }
}

std::string GradingReportFolder(double BatchEnd) {
  int year = 0, month = 0, day = 0;
  DecodeDateValue(BatchEnd, year, month, day);
  char text[64];
  std::snprintf(text, sizeof text, "SORTING\\%d\\%02d\\%02d\\", year, month, day);
  return text;
}

// Only the number part is stripped; the fixed ending is added afterwards. Unlike
// BatchLabelPrinterFileName, this drops unfit characters instead of refusing the name.
std::string BatchLabelFileName(const std::string& MemberNo, const std::string& DeliveryNos) {
  return StripFileNameChars(MemberNo + "-" + DeliveryNos) + "_BatchLabel.txt";
}

std::string GradingReportSecondName(const std::string& Name, double Now) {
  const std::size_t dot = Name.rfind('.');
  const std::size_t slash = Name.find_last_of("\\/");
  // A dot counts as the start of an extension only after the last folder separator, so a dot in a
  // folder name cuts nothing off. "R.txt" at 14:05:09 becomes "R_14-05-09.txt".
  const std::string stem =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) ? Name.substr(0, dot)
                                                                               : Name;
  int h = 0, m = 0, s = 0, ms = 0;
  DecodeTimeValue(Now, h, m, s, ms);
  char time[16];
  std::snprintf(time, sizeof time, "%02d-%02d-%02d", h, m, s);
  return stem + "_" + time + ".txt";
}

std::vector<std::string> GradingReportLines(const TGradingReportData& Data) {
  std::vector<std::string> lines;
  if (Data.LabelSystem) {
    if (Data.ReturnFound) {
      lines = Data.ReturnLines;
    } else {
      lines.push_back("---- SIGNAL FIL IKKJE FUNNEN ------");
      lines.push_back("LeveringsNr: \t" + Data.LeveringNr);
      lines.push_back("Medlem: \t" + Data.Medlem);
      lines.push_back("SalgsOrg: \t" + Data.SalgsOrg);
      lines.push_back("Hovedgruppe: \t" + Data.Hovedgruppe);
      lines.push_back("Undergruppe: \t" + Data.Undergruppe);
    }
  }
  if (Data.Sortering != nullptr && SorteringLevCount(*Data.Sortering) > 1) {
    for (int j = 0; j < SorteringLevRader; ++j) {
      const TSorteringLevering& e = Data.Sortering->Levering[j];
      // Empty entries are skipped, but the number printed is the entry's place in the record, so
      // the numbers can have gaps.
      if (e.LeveringFp <= 0) continue;
      // The three-language texts are written as they stand.
      lines.push_back("¦Levering¦Delivery¦¦" + std::to_string(j + 1) + ": \t" +
                      std::to_string(e.LeveringNr) + " - " + FloatText(1, e.Kg) + " kg " +
                      std::to_string(e.Kassar) + " ¦kasser¦boxes¦kassar¦¦");
    }
  }
  // Each exit row gets its line even when the lists are shorter; the missing fields are then
  // blank.
  for (int i = 0; i < GradingStatusExits; ++i) {
    const std::string group =
        i < static_cast<int>(Data.ExitGroups.size()) ? Data.ExitGroups[i] : std::string();
    const std::string kg = i < static_cast<int>(Data.ExitKg.size()) ? Data.ExitKg[i] : std::string();
    lines.push_back("Exit" + std::to_string(i + 1) + ": \t" + group + "\t" + kg);
  }
  const double start = Data.Sortering != nullptr ? Data.Sortering->StartTid : 0;
  const double end = Data.Sortering != nullptr ? Data.Sortering->SluttTid : 0;
  lines.push_back("Standard1: \t" + Data.KgStd1);
  lines.push_back("Standard2: \t" + Data.KgStd2);
  lines.push_back("Utkast: \t" + Data.KgUtkast2);
  lines.push_back("Startet: \t" + DateTimeText(true, start));
  lines.push_back("Ferdig: \t" + DateTimeText(true, end));
  lines.push_back("KgPrTime: \t" + Data.KgPrTime);
  return lines;
}
