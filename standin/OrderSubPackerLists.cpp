// The lists of distributing orders among the sub-packers:
//  - "USER" view type 1002, view 1003, filter "S": one line per active user
//    marked as sub-packer, in record order: name, GLN, the record number of
//    its member (0: none); the line's record number is the user's.
// Any other "USER" list of view type 1002 is the table's ordinary list.

#include <cstring>
#include <string>
#include <vector>

#include "foundation/lib/MyString.h"
#include "records/shell/UserRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace order_subpacker_lists {

constexpr std::int16_t kListType = 1002;
constexpr std::int16_t kSubPackerView = 1003;

TViewField Column(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

bool SubPackers(TFunctionContext& c, const TListRequest& q, TBuiltList& List) {
  if (q.ViewNo != kSubPackerView || UpperText(TrimText(q.Filter)) != "S") return false;
  List.Columns = {Column('A', 30, "¦Pakkeri¦Packery¦Pakkeri¦¦"), Column('A', 16, "GLN"),
                  Column('L', 10, "¦Medlem fp¦Member fp¦Medlem fp¦¦")};
  const std::int32_t table = c.TableNumber("USER");
  if (table <= 0) return true;
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view data) {
    if (data.size() < sizeof(TUserRecord)) return true;
    TUserRecord u;
    std::memcpy(&u, data.data(), sizeof u);
    if (!(u.Header.Flags & kFlagActive) || u.IsSubPacker != 1) return true;
    // The name is the first part of the sub-packer's address
    // (name|address|postcode|city), else the user's name.
    const std::string address = u.SubPackerAddress.get();
    std::string name = TrimText(address.substr(0, address.find('|')));
    if (name.empty()) name = TrimText(u.Name.get());
    for (char& ch : name)
      if (ch == '\r' || ch == '\n') ch = ' ';
    std::int64_t gln = 0;
    std::memcpy(&gln, &u.GLN, sizeof gln);
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {name, gln > 0 ? std::to_string(gln) : std::string(), std::to_string(u.MemberRecNo)};
    List.Lines.push_back(std::move(line));
    return true;
  });
  return true;
}

}  // namespace order_subpacker_lists

void RegisterOrderSubPackerLists() {
  RegisterListBuilder("USER", order_subpacker_lists::kListType, order_subpacker_lists::SubPackers);
}
