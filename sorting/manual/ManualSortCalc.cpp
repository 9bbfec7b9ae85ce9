/*
 * Turns text into exit rows and back, without any screen or file access of its own.
 * ManualPriceGroupFileText and ParseManualPriceGroupFile are a pair that relies on position: a row
 * without a group still takes up a field. ManualRowGroups picks the rows when they come from the
 * server's list instead. Both text readers judge a field through PositiveField, where 0 means no
 * usable number.
 */
#include "sorting/manual/ManualSortCalc.h"

#include <algorithm>
#include <charconv>

#include "foundation/lib/MyString.h"

namespace {

// A whole number above 0 and nothing else; 0 otherwise.
std::int32_t PositiveField(std::string_view Field) {
  const std::string f = TrimText(Field);
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), value);
  // The end test refuses trailing characters, so "12a" gives 0, as do "-5", an empty field and a
  // number too large for 32 bits.
  return ec == std::errc() && end == f.data() + f.size() && value > 0 ? value : 0;
}

bool PlainNamePart(std::string_view S) {
  if (S.empty() || S.front() == '.') return false;
  for (char c : S)
    if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
  return true;
}

}  // namespace

std::string ManualPriceGroupFileName(std::string_view MainGroup, std::string_view SubGroup) {
  const std::string main = TrimText(MainGroup), sub = TrimText(SubGroup);
  if (!PlainNamePart(main) || !PlainNamePart(sub)) return {};
  return "SORTCONFIG\\PrisGrupper_" + main + "-" + sub + ".CFG";
}

TManualPriceGroupRows ParseManualPriceGroupFile(std::string_view Text) {
  TManualPriceGroupRows rows{};
  std::size_t pos = 0;
  for (int j = 0; j < ManualSortRows && pos < Text.size(); ++j) {
    std::size_t comma = Text.find(',', pos);
    if (comma == std::string_view::npos) comma = Text.size();
    rows[j] = PositiveField(Text.substr(pos, comma - pos));
    // An empty field still uses up its row: "7,,9" gives row 1 = 7, row 2 = 0 and row 3 = 9.
    pos = comma + 1;
  }
  return rows;
}

std::string ManualPriceGroupFileText(const TManualPriceGroupRows& Rows) {
  std::string text;
  for (std::int32_t fp : Rows) text += std::to_string(fp) + ",";
  return text;
}

std::vector<TManualPriceGroupLine> ManualRowGroups(std::vector<TManualPriceGroupLine> Lines) {
  std::stable_sort(Lines.begin(), Lines.end(),
                   [](const TManualPriceGroupLine& A, const TManualPriceGroupLine& B) {
                     return UpperText(A.Name) < UpperText(B.Name);
                   });
  std::vector<TManualPriceGroupLine> rows;
  for (auto& l : Lines) {
    // Written as a negation so that a value that is not a number is left out too.
    if (!(l.Fourth < 0.001)) continue;
    rows.push_back(std::move(l));
    if (static_cast<int>(rows.size()) == ManualSortRows) break;
  }
  return rows;
}

std::vector<std::int32_t> ManualSortDeliveryFps(std::string_view Text) {
  std::vector<std::int32_t> fps;
  std::size_t pos = 0;
  // The equal sign lets an empty field at the very end be looked at; it gives 0 and is left out.
  while (pos <= Text.size()) {
    std::size_t comma = Text.find(',', pos);
    if (comma == std::string_view::npos) comma = Text.size();
    if (const std::int32_t fp = PositiveField(Text.substr(pos, comma - pos))) fps.push_back(fp);
    pos = comma + 1;
  }
  return fps;
}
