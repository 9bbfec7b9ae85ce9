/*
 * Gathers numbers in lists and computes results from them on request. TDeviation stores the series
 * and walks it anew for each figure, so nothing needs updating when a value is added. The two
 * group classes look the key up first, then add to the sum found or append a new group; numeric
 * keys are searched in order with a tolerance, text keys through a hash map that points to the
 * row.
 */
#include "foundation/lib/Statistics.h"

#include <cmath>

// ---------------------------------------------------------------------------
// TDeviation

std::int32_t TDeviation::AddValue(double Value) { return Values_.AddValue(Value); }

double TDeviation::Sum() const {
  double sum = 0;
  for (std::int32_t i = 0; i < Values_.Count(); ++i) sum += Values_.GetValue(i);
  return sum;
}

double TDeviation::Mean() const {
  const std::int32_t n = Values_.Count();
  return n == 0 ? 0.0 : Sum() / n;
}

// Goes over the values once for the mean and again for the squares: 2 and 4 give mean 3, squares 1
// + 1, divided by 2, root 1.
double TDeviation::StdDev() const {
  const std::int32_t n = Values_.Count();
  if (n == 0) return 0;
  const double mean = Mean();
  double squares = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const double d = Values_.GetValue(i) - mean;
    squares += d * d;
  }
  return std::sqrt(squares / n);
}

double TDeviation::MaxValue() const {
  const std::int32_t n = Values_.Count();
  if (n == 0) return 0;
  double largest = -2147483647.0;
  for (std::int32_t i = 0; i < n; ++i)
    if (Values_.GetValue(i) > largest) largest = Values_.GetValue(i);
  return largest;
}

// ---------------------------------------------------------------------------
// TSummerRealGroups

namespace {
// Keys are compared with a hair of slack so that, for example, 2.001 and 2
// (whose difference is not exactly 0.001 in binary) are one group.
bool SameKey(double a, double b) {
  return std::fabs(a - b) <= TSummerRealGroups::KeyTolerance + 1e-12;
}
}  // namespace

bool TSummerRealGroups::FindKey(double Key, std::int32_t& Index) const {
  // Takes the first key within the tolerance, not the nearest. With groups 1 and 1.0015, the key
  // 1.0008 lies close to both and goes to 1, so the order of adding can decide the group.
  for (std::int32_t i = 0; i < Keys_.Count(); ++i) {
    if (SameKey(Keys_.GetValue(i), Key)) {
      Index = i;
      return true;
    }
  }
  Index = -1;
  return false;
}

std::int32_t TSummerRealGroups::AddValue(double Key, double Value) {
  std::int32_t index;
  if (FindKey(Key, index)) {
    Sums_.SetValue(index, Sums_.GetValue(index) + Value);
    return index;
  }
  // Keys_ and Sums_ grow together, so that one index names the same group in both.
  Keys_.AddValue(Key);
  return Sums_.AddValue(Value);
}

double TSummerRealGroups::GroupSum(std::int32_t Index) const { return Sums_.GetValue(Index); }

double TSummerRealGroups::GroupKey(std::int32_t Index) const { return Keys_.GetValue(Index); }

bool TSummerRealGroups::NextKey(double& Key, std::int32_t& Index) const {
  std::int32_t best = -1;
  for (std::int32_t i = 0; i < Keys_.Count(); ++i) {
    const double k = Keys_.GetValue(i);
    // Compares exactly, without the tolerance, so feeding the returned Key back in moves on to the
    // next group.
    if (k > Key && (best < 0 || k < Keys_.GetValue(best))) best = i;
  }
  if (best < 0) return false;
  Key = Keys_.GetValue(best);
  Index = best;
  return true;
}

// ---------------------------------------------------------------------------
// TSummerStrGroups

bool TSummerStrGroups::FindKey(std::string_view Key, std::int32_t& Index) const {
  const auto it = Index_.find(std::string(Key));
  if (it == Index_.end()) {
    Index = -1;
    return false;
  }
  Index = it->second;
  return true;
}

std::int32_t TSummerStrGroups::AddValue(std::string_view Key, double Value) {
  std::int32_t index;
  if (FindKey(Key, index)) {
    Rows_.IncReal(1, index, Value);
    return index;
  }
  index = Rows_.AddStr(Key);
  Rows_.SetReal(1, index, Value);
  // The map keeps the row's index, so rows must not be removed or reordered without rebuilding it.
  Index_.emplace(std::string(Key), index);
  return index;
}

bool TSummerStrGroups::NextGroup(std::int32_t& Index, std::string& Key, double& Sum) const {
  // Index has already moved past the group returned, so a walk from 0 ends here once it equals the
  // row count.
  if (Index < 0 || Index >= Rows_.Count()) {
    Key.clear();
    Sum = 0;
    return false;
  }
  Key = Rows_.GetStr(1, Index);
  Sum = Rows_.GetReal(1, Index);
  ++Index;
  return true;
}
