#pragma once
// The sorting overview's rules that need no screen: the filter text, the
// class sums shown above the list and the combining of several sortings of
// one grower into one. Qt-free.

#include <cstdint>
#include <string>
#include <vector>

#include "records/sorting/SorteringRecord.h"

// ---- the filter text ----------------------------------------------------------

// flags "|" sales organisation "|" main group "|" sub group "|" machine "|"
// packing-house GLN; flags "", "E", ",LevSalgsOrg" or "E,LevSalgsOrg".
struct TSortOverviewFilter {
  bool Organic = false;
  bool DeliverySalesOrg = false;
  std::string SalesOrg, MainGroup, SubGroup, Machine;
  std::int64_t Gln = 0;
};
std::string SortOverviewFilterText(const TSortOverviewFilter& Filter);
TSortOverviewFilter ParseSortOverviewFilter(const std::string& Text);

// ---- the sums --------------------------------------------------------------------

struct TSortOverviewSums {
  double Tot = 0, Sortert = 0, Kl1 = 0, Kl2 = 0, Utkast = 0;
};
// The label texts of the sums: kg without decimals in groups of three plus
// " kg"; the percentages of Kl1 + Kl2 + Utkast with one decimal plus " %".
struct TSortOverviewSumTexts {
  std::string Std1, Std2, Utkast, Sortert;
};
TSortOverviewSumTexts SortOverviewSumTexts(const TSortOverviewSums& Sums);

// ---- combining -----------------------------------------------------------------

// Collects the sortings to combine, one at a time in grid order.
class TSortingCombiner {
 public:
  enum class TAdd { Ok, OtherMember, TooManyDeliveries, TooManyPriceGroups };
  static constexpr int MaxDeliveries = SorteringLevRader;

  TSortingCombiner();
  // Adds one sorting (its record number is its header's); a refusal leaves
  // the collector unusable.
  TAdd Add(const TSorteringRecord& Sorting);

  // The collected values (delivery entries, exits, crates, kg).
  const TSorteringRecord& Collected() const { return *collected_; }
  // Whether the sortings are one machine run (same first delivery number,
  // crates and kg weighed in within 0.9 kg of the first one's).
  bool OneBatch() const { return oneBatch_; }
  // The record numbers of the sorting started first and last (ties keep
  // the earlier one) and their start times.
  std::int32_t FirstFp() const { return firstFp_; }
  std::int32_t LastFp() const { return lastFp_; }
  double FirstStart() const { return firstStart_; }
  int Count() const { return count_; }

  // The kept sorting (the last one) takes the combined values: the first
  // one's start, the delivery block, the exits and the overweight kg; the
  // crates and kg weighed in unless the sortings are one run; then its sums.
  void ApplyTo(TSorteringRecord& Kept) const;

 private:
  std::vector<unsigned char> storage_;
  TSorteringRecord* collected_;
  bool oneBatch_ = true;
  int count_ = 0;
  std::int32_t firstFp_ = 0, lastFp_ = 0;
  double firstStart_ = 0, lastStart_ = 0;
  std::int32_t batchLevNr_ = 0;
  std::uint16_t batchCrates_ = 0;
  double batchKg_ = 0;
};
