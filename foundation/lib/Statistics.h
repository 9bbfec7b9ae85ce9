#pragma once
// Small accumulators of the general library.
//
// TDeviation gathers a series of numbers and gives their sum, mean,
// population standard deviation and largest value (the lists of display
// lines and the table printing size columns with it from text lengths).
// TSummerRealGroups and TSummerStrGroups add values up per group key, a
// number or a text, keeping the groups in the order of first appearance.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/entity/MyList.h"

class TDeviation {
public:
  // Appends the value; its index.
  std::int32_t AddValue(double Value);
  std::int32_t Count() const { return Values_.Count(); }
  void Clear() { Values_.Clear(); }
  // The sum; 0 without values.
  double Sum() const;
  // Sum / count; 0 without values.
  double Mean() const;
  // Square root of the mean squared difference from the mean (population
  // form); 0 without values.
  double StdDev() const;
  // The largest value, searched from -2,147,483,647 (so a series all below
  // that gives -2,147,483,647); 0 without values.
  double MaxValue() const;

private:
  TFloatList Values_;
};

class TSummerRealGroups {
public:
  // Two keys within this distance are the same group.
  static constexpr double KeyTolerance = 0.001;

  // Adds Value to the first group whose key lies within KeyTolerance of
  // Key, or appends a group with Key and Value; the group's index.
  std::int32_t AddValue(double Key, double Value);
  // The first group whose key lies within KeyTolerance of Key.
  bool FindKey(double Key, std::int32_t& Index) const;
  std::int32_t GroupCount() const { return Keys_.Count(); }
  // 0 for an index out of range.
  double GroupSum(std::int32_t Index) const;
  double GroupKey(std::int32_t Index) const;
  // Walks the groups in ascending key order: the smallest key strictly
  // above Key goes into Key and its group into Index, true; false when no
  // key lies above Key. Start with a Key below every key.
  bool NextKey(double& Key, std::int32_t& Index) const;

private:
  TFloatList Keys_;
  TFloatList Sums_;
};

class TSummerStrGroups {
public:
  // Adds Value to the group whose key equals Key exactly (case matters), or
  // appends a group with sum Value; the group's index.
  std::int32_t AddValue(std::string_view Key, double Value);
  bool FindKey(std::string_view Key, std::int32_t& Index) const;
  std::int32_t GroupCount() const { return Rows_.Count(); }
  // The group at Index (from 0) into Key and Sum, then Index advanced;
  // false with an empty Key and a Sum of 0 when Index is outside the groups.
  bool NextGroup(std::int32_t& Index, std::string& Key, double& Sum) const;

private:
  TObjList Rows_;  // key in text slot 1, sum in number slot 1
  std::unordered_map<std::string, std::int32_t> Index_;
};
