// Parsing a list reply body from arbitrary bytes: the two texts in front,
// the header into columns, the head and foot counts and the line entries.
// No input may crash the parse, and what it keeps must be consistent: the
// lines added are the ones counted, every line reachable, every column
// header within its limits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/entity/MyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  TStrFpList list;
  TListReplyHead head;
  std::vector<std::string> views;
  const std::int32_t added = list.AppendListReply(body, head, &views);
  if (added < -1) std::abort();
  if (added == -1 && list.Count() != 0) std::abort();
  if (added >= 0 && list.Count() != added) std::abort();
  list.ApplyListFlags(head.ListFlags);
  list.SetHeader(head.Header);
  for (std::int32_t c = 0; c < list.ColumnCount(); ++c) {
    const TColumnCtl* col = list.Column(c);
    if (!col || col->Title.size() > 4 * 80) std::abort();
  }
  for (std::int32_t r = 0; r < list.Count(); ++r)
    if (!list.GetItem(r)) std::abort();
  // A second reply appended to the same list keeps the first one's lines.
  const std::int32_t before = list.Count();
  const std::int32_t again = list.AppendListReply(body, head);
  if (again >= 0 && list.Count() != before + again) std::abort();
  return 0;
}
