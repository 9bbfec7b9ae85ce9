#pragma once
// The rules behind a grading line's status, flow, progress and batch report:
// the progress against the kg expected, the kg-per-minute ring of the exit
// rows, the status block's exit rows and progress, the day's report folder
// and the report's lines and file name.
//
// Qt-free.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/labels/GradingStatusRecord.h"
#include "records/sorting/SorteringRecord.h"

// ---- progress ----------------------------------------------------------------

// The kg a batch is expected to give: the larger of the kg in (the delivery
// entries' kg) and the crates (the entries' crates) x KgPrKasse x 0.95, both
// rounded to whole kg; below 1 it becomes 5.
std::int32_t ExpectedBatchKg(const TSorteringRecord& Sortering);
// In whole-silo mode: the silo's total kg rounded; below 1 it becomes 5.
std::int32_t ExpectedSiloKg(double SiloTotalKg);

// The two bars of a batch's progress. The green bar runs from 0 to the kg
// expected; when more was sorted than expected it is full and the red bar
// runs from the kg expected on.
struct TGradingProgress {
  std::int32_t GreenMax = 0;
  std::int32_t GreenPos = 0;
  std::int32_t RedMin = 0;
  std::int32_t RedMax = 0;
  std::int32_t RedPos = 0;
};
// Expected kg and the kg sorted so far (rounded to whole kg).
TGradingProgress CalcGradingProgress(std::int32_t ExpectedKg, double SortedKg);
// The progress the status block carries: the green bar's maximum and
// position, or, when the red bar's position is above 0, the sums of both
// bars' maxima and of both positions.
void GradingStatusProgress(const TGradingProgress& Progress, std::int32_t& Max,
                           std::int32_t& Pos);

// ---- the kg-per-minute ring ---------------------------------------------------

// One sample of an exit row's kg ring: the tick's date-time (0: no sample
// yet) and the row's kg then.
struct TFlowSample {
  double Time = 0;
  double Kg = 0;
};
inline constexpr int FlowSamples = 10;
// The next index of the ring: index + 1, back to 0 after 9 (-1 before the
// first tick gives 0).
std::int32_t NextFlowIndex(std::int32_t Index);
// A row's flow in kg per minute at Now, its kg then being Kg, from the
// row's samples (the one of Now included or not): the base is the earliest
// sample of the last ten minutes before Now with more than 1 kg, else Now
// itself. 0 when the base is at most 10 seconds old or the growth at most
// 0.01 kg; Previous when the kg went down.
double NextKgPerMinute(const TFlowSample* Samples, int Count, double Now, double Kg,
                       double Previous);

// The last ten ticks' kg of every exit row, and each row's flow in kg per
// minute. One ring index for all rows, -1 before the first tick.
class TGradingFlow {
 public:
  static constexpr int Samples = 10;
  static constexpr int Rows = GradingStatusExits;

  using TSample = TFlowSample;

  // One tick while a batch runs: the ring index moves on (back to 0 after
  // 9), every row's kg is kept at it and each row's flow worked out. Rows
  // beyond RowKg's size count as 0 kg.
  void Tick(double Now, const std::vector<double>& RowKg);
  // Flow of row Row (0-based); 0 outside the rows.
  double KgPerMinute(int Row) const;
  std::int32_t Index() const { return Index_; }
  const TSample& Sample(int Row, int Slot) const { return Samples_[Row][Slot]; }

 private:
  std::int32_t Index_ = -1;
  std::array<std::array<TSample, Samples>, Rows> Samples_{};
  std::array<double, Rows> KgPerMinute_{};
};

// The decimals of an exit row's kg field: 0 when the batch's total kg is
// above 9999, 1 above 999, else 2.
std::int32_t ExitKgDecimals(double TotalKg);

// ---- the status block ---------------------------------------------------------

// The exit rows of the status block: each row's price-group text (30
// characters) and kg; rows beyond the lists' sizes are emptied.
void SetGradingStatusExits(TGradingStatus& Status, const std::vector<std::string>& Texts,
                           const std::vector<double>& Kg);

// ---- the batch report ---------------------------------------------------------

// The day's report folder in the system's path form for the date-time
// BatchEnd: "SORTING\" + year + "\" + month + "\" + day + "\", month and day
// with two digits, all three from that one reading.
std::string GradingReportFolder(double BatchEnd);

// The batch's label file name: member number + "-" + delivery numbers +
// "_BatchLabel.txt", characters a file name may not hold left out.
std::string BatchLabelFileName(const std::string& MemberNo, const std::string& DeliveryNos);

// The name a report takes when a report of its name already exists: the
// name without its extension + "_" + the time of day of Now with ":"
// replaced by "-" + ".txt".
std::string GradingReportSecondName(const std::string& Name, double Now);

// What a batch report holds.
struct TGradingReportData {
  // The label system is active; then ReturnFound tells whether its return
  // file was there, and ReturnLines holds its lines.
  bool LabelSystem = false;
  bool ReturnFound = false;
  std::vector<std::string> ReturnLines;
  // The fields of the batch as the form shows them.
  std::string LeveringNr, Medlem, SalgsOrg, Hovedgruppe, Undergruppe;
  // The running sorting (its delivery entries, start and end).
  const TSorteringRecord* Sortering = nullptr;
  // The exit rows' price-group and kg fields, rows 1-26.
  std::vector<std::string> ExitGroups, ExitKg;
  std::string KgStd1, KgStd2, KgUtkast2, KgPrTime;
};
// The report's lines in their order (the delivery lines only for a batch
// of more than one delivery).
std::vector<std::string> GradingReportLines(const TGradingReportData& Data);
