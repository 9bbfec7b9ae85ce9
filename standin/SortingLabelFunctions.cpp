// The stand-in's list of the label codes a grading line offers its label
// printers: code table "FK", view type 1003, the filter the sales
// organisation, "|" and the main group.
//
// A label code (category "ET") belongs to a sales organisation (its master
// code) and names the main group it is for (blank: every main group). A
// blank part of the filter asks for any. Codes and groups compare without
// trailing blanks and without regard to case, as every code of the table.
// Columns: the code, then its name.

#include <cstring>
#include <string>
#include <vector>

#include "foundation/lib/MyString.h"
#include "records/codes/FKRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace {

std::string Key(std::string_view Text) { return UpperText(TrimText(Text)); }

bool LabelCodeList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  const std::size_t bar = r.Filter.find('|');
  const std::string salesOrg = Key(r.Filter.substr(0, bar));
  const std::string mainGroup = bar == std::string::npos ? "" : Key(r.Filter.substr(bar + 1));
  List.Columns = {
      ViewColumn('S', 0, 0, 'A', 'S', 6, 16, "¦Kode¦Code¦Kode¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 10, 30, "¦Navn¦Name¦Namn¦¦"),
  };
  const std::int32_t table = c.TableNo();
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view bytes) {
    if (bytes.size() != sizeof(TFKRecord)) return true;
    TFKRecord code;
    std::memcpy(&code, bytes.data(), sizeof code);
    if (!(code.Header.Flags & RecFlagActive) || Key(code.Category.get()) != FKLabel) return true;
    if (!salesOrg.empty() && Key(code.MasterCode.get()) != salesOrg) return true;
    const std::string forGroup = Key(code.Str757.get());
    if (!mainGroup.empty() && !forGroup.empty() && forGroup != mainGroup) return true;
    if (!c.MayRead(table, fp, bytes)) return true;
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {TrimText(code.Code.get()), TrimText(code.Name.get())};
    List.Lines.push_back(std::move(line));
    return true;
  });
  return true;
}

}  // namespace

void RegisterSortingLabelFunctions() {
  RegisterListBuilder("FK", FKView::LabelCodeListType, LabelCodeList);
}
