#pragma once
// The code-table categories the stand-in server keeps: the two-letter
// category, its master category (blank when it is not a sub-category), its
// triple-language caption and the longest code it takes. Their order is the
// order of the category list (its 1-based positions are the tags of the
// client's category menu).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TStandInCodeCategory {
  std::string Category;
  std::string Master;
  std::string Caption;
  std::int32_t MaxCodeLength = 30;
};

const std::vector<TStandInCodeCategory>& StandInCodeCategories();

// The category of a category text ("F2", "F2|F1" or "F2|F1|EPLE": the part
// before the first bar, trimmed, upper case); null when the server has no
// such category.
const TStandInCodeCategory* FindStandInCodeCategory(const std::string& CategoryText);

// Whether a code-table record belongs in a code list with this filter, as
// the code lookups, the code lists and the category overviews send it: the
// category ("F1"), or the category, "|" and the master category ("FI|F1",
// every code of the sub-category), or those and "|" and a master code
// ("FI|F1|EPLE", the codes under that master code). Categories, master
// categories and master codes are compared without trailing blanks and
// without regard to case; a record that is not active never belongs.
// Meant for the list requests of the table "FK".
bool StandInCodeListMatches(std::string_view Record, const std::string& Filter);
