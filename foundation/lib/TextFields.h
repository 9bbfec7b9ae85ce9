#pragma once
// The fields of a filter or list text whose parts stand between a separator
// ("EPLE|12|" gives "EPLE", "12", ""). An empty text is one empty field.
// `SeparatedFields` keeps each field as it stands, `TrimmedFields` trims it
// of blanks; with a MinCount, missing fields at the end are empty ones.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/MyString.h"

inline std::vector<std::string> SeparatedFields(std::string_view Text, char Separator = '|',
                                                std::size_t MinCount = 0) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (true) {
    const std::size_t sep = Text.find(Separator, at);
    out.emplace_back(Text.substr(at, sep == std::string_view::npos ? std::string_view::npos : sep - at));
    if (sep == std::string_view::npos) break;
    at = sep + 1;
  }
  if (out.size() < MinCount) out.resize(MinCount);
  return out;
}

inline std::vector<std::string> TrimmedFields(std::string_view Text, char Separator = '|',
                                              std::size_t MinCount = 0) {
  std::vector<std::string> out = SeparatedFields(Text, Separator, MinCount);
  for (std::string& field : out) field = TrimText(field);
  return out;
}

// Field I, or an empty text past the last.
inline std::string FieldAt(const std::vector<std::string>& Fields, std::size_t I) {
  return I < Fields.size() ? Fields[I] : std::string();
}
