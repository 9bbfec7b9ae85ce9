// The stand-in server's lists of the document archive's files: what a user
// drags out of a tree node to the desktop, and the stored files that a
// workstation's local mirror compares with its own folder.
//
// "DOC" view type 1009 (view number 1001): everything below a node as files
// and folders. Parameters 1, 0, 0, node; filter "R" (every sub-level, else
// the node's children only). One line per record below the node, the
// folders before what they hold:
//   column 0  the name with its folder path below the node, elements joined
//             by "\": a folder's element is its title, a document's its
//             title with the extension of its local file name
//   column 1  the size in bytes (0 for a folder)
//   column 2  "D" for a folder (a record without a stored file or web
//             address), blank for a document
// A document's older revisions (its children) are its history, not files
// of the folder: they are not listed. Records with only a web address have
// no file and are not listed either.
//
// "DOC" view type 1008 (view number 0): the stored files in pages by record
// number. Parameters 0, first record number, page length (at most 1,000),
// 0. One line per active record of that range with a stored file:
//   column 0  the server file name (the file is "DOCS\" + it)
//   column 1  the stored file's date and time ("dd.mm.yyyy hh:nn"): the
//             record's file date, else its change time, else its
//             registration
//   column 2  the size in bytes
// Only the records of the page are read (by record number), never the
// whole table.

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "records/archive/DocRecord.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "standin/DocTree.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace doc_list_functions {

constexpr const char* kDocTable = "DOC";

// The longest page of the stored-files list.
constexpr std::int32_t kMaxPage = 1000;

bool HasStoredFile(const TDocRecord& r) { return !TrimText(r.ServerFileName.get()).empty(); }

bool IsDocument(const TDocRecord& r) {
  return HasStoredFile(r) || !TrimText(r.Url.get()).empty();
}

// The date-time of a packed file-system date (2-second steps); 0 for none.
double UnpackFileDate(std::int32_t packed) {
  const auto u = static_cast<std::uint32_t>(packed);
  if (u == 0) return 0;
  double date = 0, time = 0;
  if (!TryEncodeDate(static_cast<int>(u >> 25) + 1980, static_cast<int>((u >> 21) & 15),
                     static_cast<int>((u >> 16) & 31), date))
    return 0;
  if (!TryEncodeTime(static_cast<int>((u >> 11) & 31), static_cast<int>((u >> 5) & 63),
                     static_cast<int>(u & 31) * 2, 0, time))
    return 0;
  return date + time;
}

// The extension of a local file name, with its dot; empty when it has none.
std::string Extension(const std::string& name) {
  const auto slash = name.find_last_of("\\/");
  const std::string plain = slash == std::string::npos ? name : name.substr(slash + 1);
  const auto dot = plain.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == plain.size()) return {};
  return plain.substr(dot);
}

// A document's file name below its folder: its title (trimmed) with the
// local file's extension, unless the title already ends with it.
std::string DocumentName(const TDocRecord& r) {
  std::string title = TrimText(r.Tittel.get());
  const std::string ext = Extension(r.Userfn.get());
  if (title.empty()) title = TrimText(r.Userfn.get());
  if (!ext.empty() && (title.size() < ext.size() ||
                       UpperText(title.substr(title.size() - ext.size())) != UpperText(ext)))
    title += ext;
  return title;
}

bool DragList(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  list.Columns = {
      ViewColumn('S', 0, 0, 'A', 'S', 20, 80, "¦Navn¦Name¦Namn¦¦"),
      ViewColumn('S', 0, 0, 'I', 'S', 8, 12, "¦Størrelse¦Size¦Storleik¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 1, 2, "D"),
  };
  if (q.L3 <= 0) return true;
  const bool all = UpperText(q.Filter).find('R') != std::string::npos;
  std::map<std::int32_t, TDocRecord> records;
  c.ForEachRecord(c.TableNumber(kDocTable), [&](std::int32_t fp, std::string_view data) {
    if (IsActiveRecord(data)) records.emplace(fp, RecordAs<TDocRecord>(data));
    return true;
  });
  if (!records.count(q.L3)) return true;
  std::map<std::int32_t, std::vector<std::int32_t>> children;
  for (const auto& [fp, r] : records)
    if (r.ParentFp > 0 && r.ParentFp != fp) children[r.ParentFp].push_back(fp);
  // Depth first from the node: a folder's line, then what it holds. A
  // record met twice (a cycle of parent links) is not followed again.
  std::set<std::int32_t> seen{q.L3};
  struct TStep {
    std::int32_t Fp;
    std::string Prefix;
  };
  std::vector<TStep> stack;
  auto push = [&](std::int32_t parent, const std::string& prefix) {
    auto it = children.find(parent);
    if (it == children.end()) return;
    std::vector<std::int32_t> kids = it->second;
    std::sort(kids.begin(), kids.end());
    for (auto k = kids.rbegin(); k != kids.rend(); ++k)
      if (!seen.count(*k)) stack.push_back({*k, prefix});
  };
  push(q.L3, "");
  while (!stack.empty()) {
    const TStep step = stack.back();
    stack.pop_back();
    if (!seen.insert(step.Fp).second) continue;
    const TDocRecord& r = records.at(step.Fp);
    TBuiltListLine line;
    line.Fp = step.Fp;
    if (IsDocument(r)) {
      if (!HasStoredFile(r)) continue;  // a web address has no file
      line.Cells = {step.Prefix + DocumentName(r), std::to_string(std::max<std::int64_t>(r.FileSize, 0)),
                    ""};
      list.Lines.push_back(std::move(line));
      continue;
    }
    const std::string name = step.Prefix + TrimText(r.Tittel.get());
    line.Cells = {name, "0", "D"};
    list.Lines.push_back(std::move(line));
    if (all) push(step.Fp, name + "\\");
  }
  return true;
}

bool StoredFilesList(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  list.Columns = {
      ViewColumn('S', 0, 0, 'A', 'S', 20, 60, "¦Filnavn¦File name¦Filnamn¦¦"),
      ViewColumn('S', 0, 0, 'D', 'S', 8, 16, "¦Dato¦Date¦Dato¦¦"),
      ViewColumn('S', 0, 0, 'I', 'S', 8, 12, "¦Byte¦Bytes¦Byte¦¦"),
  };
  const std::int32_t first = std::max<std::int32_t>(q.L1, 1);
  const std::int32_t length = std::clamp<std::int32_t>(q.L2, 0, kMaxPage);
  const std::int32_t table = c.TableNumber(kDocTable);
  for (std::int64_t fp = first; fp < static_cast<std::int64_t>(first) + length; ++fp) {
    std::string data;
    if (!c.ReadRecord(table, static_cast<std::int32_t>(fp), data) || !IsActiveRecord(data) ||
        data.size() != sizeof(TDocRecord))
      continue;
    const auto r = RecordAs<TDocRecord>(data);
    if (!HasStoredFile(r)) continue;
    double when = UnpackFileDate(r.FileDate);
    if (!(when > 0)) when = r.Changed > 0 ? r.Changed : r.Registered;
    TBuiltListLine line;
    line.Fp = static_cast<std::int32_t>(fp);
    line.Cells = {TrimText(r.ServerFileName.get()), when > 1 ? DateTimeText(true, when) : "",
                  std::to_string(std::max<std::int64_t>(r.FileSize, 0))};
    list.Lines.push_back(std::move(line));
  }
  return true;
}

}  // namespace doc_list_functions

void RegisterDocListFunctions() {
  using namespace doc_list_functions;
  RegisterListBuilder(kDocTable, DocView::DragFilesType, DragList);
  RegisterListBuilder(kDocTable, DocView::StoredFilesType, StoredFilesList);
}
