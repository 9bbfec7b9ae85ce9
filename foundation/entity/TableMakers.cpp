/*
 * Keeps one program-wide map from upper-cased table name to maker, which registration, lookup and
 * the clearing of references all go through.
 */
#include "foundation/entity/TableMakers.h"

#include <map>
#include <string>
#include <utility>

#include "foundation/lib/MyString.h"

namespace {

// The makers by upper-case table name.
std::map<std::string, TTableMaker>& Makers() {
  static std::map<std::string, TTableMaker> makers;
  return makers;
}

}  // namespace

void RegisterTableMaker(std::string_view TableName, TTableMaker Maker) {
  const std::string key = UpperText(TableName);
  if (!Maker.Make) {
    Makers().erase(key);
    return;
  }
  Makers()[key] = std::move(Maker);
}

const TTableMaker* FindTableMaker(std::string_view TableName) {
  const auto it = Makers().find(UpperText(TableName));
  // The pointer leads into the map: registering other tables leaves it valid, removing this one
  // does not.
  return it == Makers().end() ? nullptr : &it->second;
}

void ClearTableMakerReferences() {
  for (const auto& [name, maker] : Makers())
    if (maker.ClearReferences) maker.ClearReferences();
}
