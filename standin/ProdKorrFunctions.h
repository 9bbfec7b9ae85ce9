#pragma once
// The forecast corrections as the yearly forecast of the fields (function
// 2004 of "Felt") applies them: the stored correction of an area, fruit
// kind and variety for the first year of the forecast weights the
// forecast of the fields whose grower lies in that area.

#include <cstdint>
#include <map>
#include <string>

class TFunctionContext;
struct TFeltRecord;

class TForecastCorrections {
 public:
  // Flags: the forecast's flags text. Its first character "2" corrects the
  // first year of the forecast only, "3" every year of it, with the
  // corrections stored for FirstYear; anything else corrects nothing (and
  // reads nothing).
  TForecastCorrections(TFunctionContext& C, const std::string& Flags, std::int32_t FirstYear);

  // The weight of element Element (the year FirstYear + Element) of the
  // forecast of field F: 1 + the correction in percent ÷ 100, or 1 when
  // no correction applies.
  double Weight(const TFeltRecord& F, std::int32_t Element);

 private:
  TFunctionContext& c_;
  bool firstYearOnly_ = false;
  bool active_ = false;
  // Correction in percent by the key "area|fruit kind|variety".
  std::map<std::string, std::int32_t> percent_;
  // The area of each grower read so far.
  std::map<std::int32_t, std::string> areas_;
};
