// The stand-in server's functions for the document archive: the tree of
// table "DOC" (every record is a node, its parent the record number at
// offset 110, 0 for the top level) and the links of table "DOCIDX" that
// attach a document to owner records of other tables.
//
// Rules of the stand-in:
// * Only active records count, as nodes and as links. Titles are compared
//   without surrounding blanks and without regard to case.
// * A path is a text of titles, each preceded by "\", from the top down; a
//   text without "\" is a bare title, which names the first node of that
//   title anywhere in the tree.
// * An owner record's node is kept among the server's values under
//   "DocOwnerNode:<document key>:<record number>"; it is made under a
//   top-level node named after the owner's table.
// * Access (DocAccess.h): making nodes and links needs publish access;
//   marking for replication, trimming and retitling need full access (the
//   rights table's function rows), and so does deleting a document with
//   its last link.
// * Writes and deletes of records through the record requests follow the
//   same access (the record hook below): full access any record, publish
//   access new records and, within 90 minutes of their registration (the
//   server's time of the first store), changes and deletes of them.
// * Walks up and down the tree stop at a node already seen, so a tree with
//   a cycle (which the tree check 2028 reports and repairs) cannot hang them.
// * A member's or customer's own login reads its statements and nothing
//   else of the archive (but the privacy notice, Rights.cpp): the folder the
//   settlement files its member's statements in, "\AVREKNING\" + member
//   number + " AVREKNING" right below a top-level "AVREKNING", and what lies
//   below it (records, the tree and document lists, the stored files).
//
// Functions of "DOC" (request 55):
//   2001 I1 node -> S1 its path
//   2002 S1 path or bare title, S2 "C" makes the missing nodes -> I1 node
//   2003 I1 mode, I2 owner record number, I3 owner document key, S1 owner
//        text -> I1 the owner's node (made when missing), I2 1 when made
//   2005 I2 owner record number, I3 owner document key -> I1 node, 0 none
//   2009 I1 1 first (then as returned), I2 start node, I3 levels (0: all)
//        -> S1 the next record below the start node as XML, empty at the end
//   2011 I1 parent, S1 title -> I2 the child of that title, 0 none
//   2024 I1 node -> I1 the number of records below it
//   2028 I1 1 repairs -> S1 a summary, S2 the report (a line per orphan
//        and per cycle), I1 the faults found
//   2026 I1 document -> I2 1 when it is an active record with a stored file
//   2029 I1 node, S1 letters: "S" sets the replication mark (0, to be
//        replicated) else clears it (1), "D" documents (records with a
//        stored file), "F" folders (records without one), "R" every
//        sub-level (else the node and its children) -> I1 records marked
//   2032 I1 node: removed when it has no children and no links; I1 1 when
//        removed
//   2033 I1 node, I2 1 the node alone, 0 with every sub-level, S1 main
//        group, S2 sub group, S3 department (blank: any) -> I1 the empty
//        nodes removed (no children, no links, no file, no web address)
//   2034 I1 node, I2 1 with every sub-level (else its children), I3 mode
//        (0 starts with, 1 contains, 2 ends with: S2 replaced by S3; 3
//        inserts S3 before, 4 adds S3 after titles holding S2, every title
//        when S2 is blank), S1 "main|sub|department" (blank: any) -> I1
//        titles changed
// Functions of "DOCIDX" (request 55):
//   2013 I1 owner record number, I2 owner document key -> I1 first document
//   2014 I1 owner record number, I2 owner document key, I3 another owner
//        record number of the same table -> I1 links made for it
//   2015 I1 owner record number, I2 owner document key -> I1 links
//   2016 I1 owner record number, I2 owner document key, I3 document, S1 "D"
//        also deletes the document when no other link is left and it has
//        no children -> I1 links removed
//   2018 I1 document -> I1 its links
//   2027 I1 owner record number, I2 owner document key, I3 document -> I1
//        the link, 0 none
//
// Lists (worked out, for office logins): the tree of "DOC" (view type
// 1005), the records below a node (1006; view 10 with each record's parent
// first), the document overviews (1003 by
// text, 1004 by groups) and the owners of a document ("DOCIDX" 1002); each
// list says its columns and filter where it is built.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "records/archive/DocRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/UserRecord.h"
#include "records/shell/ServerFunctions.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "standin/DocAccess.h"
#include "standin/DocTree.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableIndexes.h"

namespace doc_functions {

constexpr const char* kDocTable = "DOC";
constexpr const char* kDocIdxTable = "DOCIDX";

std::string TitleKey(const std::string& text) { return UpperText(TrimText(text)); }

std::string OwnerKey(std::int32_t docKey, std::int32_t ownerFp) {
  return "DocOwnerNode:" + std::to_string(docKey) + ":" + std::to_string(ownerFp);
}

// The owner whose node a node is, kept beside the owner's node.
std::string NodeOwnerKey(std::int32_t node) { return "DocNodeOwner:" + std::to_string(node); }

TDocTree LoadTree(TFunctionContext& c) {
  TDocTree tree;
  c.ForEachRecord(c.TableNumber(kDocTable), [&](std::int32_t fp, std::string_view data) {
    if (IsActiveRecord(data)) tree.Add(fp, data);
    return true;
  });
  return tree;
}

struct TLink {
  std::int32_t Fp = 0;
  TDocIdxRecord Rec{};
};

// The active links, in record order, that Keep accepts.
std::vector<TLink> Links(TFunctionContext& c, const std::function<bool(const TDocIdxRecord&)>& Keep) {
  std::vector<TLink> out;
  c.ForEachRecord(c.TableNumber(kDocIdxTable), [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data)) return true;
    const auto r = RecordAs<TDocIdxRecord>(data);
    if (Keep(r)) out.push_back({fp, r});
    return true;
  });
  return out;
}

bool HasLinks(TFunctionContext& c, std::int32_t doc) {
  return !Links(c, [doc](const TDocIdxRecord& r) { return r.DocFp == doc; }).empty();
}

std::string NeedsAccess(TFunctionContext& c, TDocAccess needed) {
  return c.Lan(needed == TDocAccess::Full
                   ? "¦Krever full tilgang til dokumentarkivet¦Full access to the document archive required¦"
                     "Krev full tilgang til dokumentarkivet¦¦"
                   : "¦Krever publiseringstilgang til dokumentarkivet¦"
                     "Publish access to the document archive required¦"
                     "Krev publiseringstilgang til dokumentarkivet¦¦");
}

bool HasAccess(TFunctionContext& c, TDocAccess needed) {
  return static_cast<int>(DocAccessOf(c.Rights())) >= static_cast<int>(needed);
}

// A new folder node under Parent (0: the top level); its record number, 0
// when it could not be stored.
std::int32_t MakeNode(TFunctionContext& c, std::int32_t parent, const std::string& title) {
  TDocRecord r;
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  r.Header.Flags = kFlagActive;
  r.Header.ChangeDate = TodayDayNumber();
  r.Header.ChangedBy.set(Utf8Left(c.UserName(), 16));
  r.Tittel.set(Utf8Left(TrimText(title), 60));
  r.ParentFp = parent;
  r.Registered = NowDateTime();
  r.RegisteredBy.set(Utf8Left(c.UserName(), 40));
  return c.StoreRecord(c.TableNumber(kDocTable), 0, RecordBytes(r));
}

// ---- DOC -------------------------------------------------------------------

std::int32_t NodePath(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t node = q.I1;
  q.I1 = q.I2 = q.I3 = 0;
  q.S1.clear(), q.S2.clear(), q.S3.clear();
  if (node <= 0) return 1;
  q.S1 = LoadTree(c).PathOf(node);
  return 1;
}

// The path's titles, blanks around each taken off and empty ones skipped.
std::vector<std::string> PathTitles(const std::string& path) {
  std::vector<std::string> out;
  std::string part;
  auto flush = [&] {
    const std::string t = TrimText(part);
    if (!t.empty()) out.push_back(t);
    part.clear();
  };
  for (char ch : path) {
    if (ch == '\\') flush();
    else part += ch;
  }
  flush();
  return out;
}

std::int32_t FindNodeByPath(TFunctionContext& c, TQueryCall& q) {
  const std::string path = q.S1;
  const bool create = TitleKey(q.S2) == "C";
  q.I1 = q.I2 = q.I3 = 0;
  q.S1.clear(), q.S2.clear(), q.S3.clear();
  const std::vector<std::string> titles = PathTitles(path);
  if (titles.empty()) return 1;
  TDocTree tree = LoadTree(c);
  const bool bare = path.find('\\') == std::string::npos;
  if (bare) {
    if (const std::int32_t found = tree.FirstWithTitle(titles.front()); found > 0) {
      q.I1 = found;
      return 1;
    }
  }
  std::int32_t node = 0;
  for (const std::string& title : titles) {
    std::int32_t child = tree.ChildWithTitle(node, title);
    if (child <= 0) {
      if (!create) return 1;
      if (!HasAccess(c, TDocAccess::Publish)) return q.Refuse(NeedsAccess(c, TDocAccess::Publish));
      child = MakeNode(c, node, title);
      if (child <= 0)
        return q.Refuse(c.Lan("¦Kunne ikke lagre mappen¦Could not store the folder¦Kunne ikkje lagre mappa¦¦"));
      tree.AddNode(child, node, title);
    }
    node = child;
  }
  q.I1 = node;
  return 1;
}

// The owner's node when it is still an active record.
std::int32_t StoredOwnerNode(TFunctionContext& c, const TDocTree& tree, std::int32_t docKey,
                             std::int32_t ownerFp) {
  const std::string text = c.Value(OwnerKey(docKey, ownerFp), "0");
  std::int32_t node = 0;
  std::from_chars(text.data(), text.data() + text.size(), node);
  return node > 0 && tree.Has(node) ? node : 0;
}

std::int32_t OwnerNode(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t ownerFp = q.I2, docKey = q.I3;
  const std::string ownerText = TrimText(q.S1);
  q.I1 = q.I2 = q.I3 = 0;
  q.S1.clear(), q.S2.clear(), q.S3.clear();
  if (ownerFp <= 0 || docKey <= 0) return 1;
  const std::string table = c.TableNameOfDocKey(docKey);
  if (table.empty())
    return q.Refuse(c.Lan("¦Ukjent tabell¦Unknown table¦Ukjend tabell¦¦"));
  TDocTree tree = LoadTree(c);
  if (const std::int32_t node = StoredOwnerNode(c, tree, docKey, ownerFp); node > 0) {
    q.I1 = node;
    return 1;
  }
  // A reader asking for a record that has no folder yet: nothing is filed
  // for it, and only a publisher may make the folder.
  if (!HasAccess(c, TDocAccess::Publish))
    return q.Refuse(c.Lan("¦Ingen dokumenter er arkivert for posten ennå¦No documents are filed for "
                          "the record yet¦Ingen dokument er arkiverte for posten enno¦¦") +
                    ". " + NeedsAccess(c, TDocAccess::Publish) + ".");
  std::int32_t top = tree.ChildWithTitle(0, table);
  if (top <= 0) {
    top = MakeNode(c, 0, table);
    if (top <= 0) return q.Refuse(c.Lan("¦Kunne ikke lagre mappen¦Could not store the folder¦Kunne ikkje lagre mappa¦¦"));
  }
  const std::int32_t node = MakeNode(c, top, ownerText.empty() ? std::to_string(ownerFp) : ownerText);
  if (node <= 0 || !c.PutValue(OwnerKey(docKey, ownerFp), std::to_string(node)) ||
      !c.PutValue(NodeOwnerKey(node), std::to_string(docKey) + ":" + std::to_string(ownerFp)))
    return q.Refuse(c.Lan("¦Kunne ikke lagre mappen¦Could not store the folder¦Kunne ikkje lagre mappa¦¦"));
  q.I1 = node;
  q.I2 = 1;
  return 1;
}

std::int32_t FindOwnerNode(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t ownerFp = q.I2, docKey = q.I3;
  q.I1 = q.I2 = q.I3 = 0;
  q.S1.clear(), q.S2.clear(), q.S3.clear();
  if (ownerFp <= 0 || docKey <= 0) return 1;
  q.I1 = StoredOwnerNode(c, LoadTree(c), docKey, ownerFp);
  return 1;
}

std::string XmlText(const std::string& text) {
  std::string out;
  for (char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += ch;
    }
  }
  return out;
}

std::string Element(const char* name, const std::string& value) {
  return std::string("<") + name + ">" + XmlText(value) + "</" + name + ">";
}

// One record of the structure export: its number and title, then its file
// fields, then its parent.
std::string RecordXml(std::int32_t fp, const TDocRecord& r) {
  return Element("FP", std::to_string(fp)) + Element("TITLE", r.Tittel.get()) +
         Element("USERFN", r.Userfn.get()) + Element("SERVERFN", r.ServerFileName.get()) +
         Element("FILESIZE", std::to_string(r.FileSize)) +
         Element("PARENT_SYS_ID", std::to_string(r.Header.SysId)) +
         Element("PARENT", std::to_string(r.ParentFp));
}

std::int32_t StructureXml(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t next = std::max(q.I1, 1), start = q.I2, levels = q.I3;
  q.S1.clear(), q.S2.clear(), q.S3.clear();
  const TDocTree tree = LoadTree(c);
  if (start < 0) return 1;
  const std::vector<std::int32_t> below = tree.Below(start, levels);
  if (next > static_cast<std::int32_t>(below.size())) {
    q.I1 = next;
    return 1;
  }
  const std::int32_t fp = below[static_cast<std::size_t>(next - 1)];
  std::string data;
  if (c.ReadRecord(c.TableNumber(kDocTable), fp, data))
    q.S1 = RecordXml(fp, RecordAs<TDocRecord>(data));
  q.I1 = next + 1;
  return 1;
}

std::int32_t FindChildByTitle(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t parent = q.I1;
  const std::string title = q.S1;
  q.I1 = q.I2 = q.I3 = 0;
  q.S1.clear(), q.S2.clear(), q.S3.clear();
  if (parent < 0 || TrimText(title).empty()) return 1;
  q.I2 = LoadTree(c).ChildWithTitle(parent, title);
  return 1;
}

std::int32_t CountBelow(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t node = q.I1;
  q.I1 = q.I2 = q.I3 = 0;
  q.S1.clear(), q.S2.clear(), q.S3.clear();
  if (node <= 0) return 1;
  q.I1 = static_cast<std::int32_t>(LoadTree(c).Below(node, 0).size());
  return 1;
}

std::int32_t DocState(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t doc = q.I1;
  q.I2 = q.I3 = 0;
  q.S1.clear(), q.S2.clear(), q.S3.clear();
  std::string data;
  if (doc > 0 && c.ReadRecord(c.TableNumber(kDocTable), doc, data) && IsActiveRecord(data) &&
      !TrimText(RecordAs<TDocRecord>(data).ServerFileName.get()).empty())
    q.I2 = 1;
  return 1;
}

bool HasFile(const TDocRecord& r) { return !TrimText(r.ServerFileName.get()).empty(); }

std::int32_t MarkForReplication(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t node = q.I1;
  const std::string letters = UpperText(q.S1);
  q.I1 = q.I2 = q.I3 = 0;
  q.S1.clear(), q.S2.clear(), q.S3.clear();
  if (!HasAccess(c, TDocAccess::Full)) return q.Refuse(NeedsAccess(c, TDocAccess::Full));
  const TDocTree tree = LoadTree(c);
  if (node <= 0 || !tree.Has(node)) return 1;
  const bool set = letters.find('S') != std::string::npos;
  const bool docs = letters.find('D') != std::string::npos;
  const bool folders = letters.find('F') != std::string::npos;
  const bool all = letters.find('R') != std::string::npos;
  std::vector<std::int32_t> fps{node};
  for (std::int32_t fp : tree.Below(node, all ? 0 : 1)) fps.push_back(fp);
  const std::int32_t table = c.TableNumber(kDocTable);
  std::int32_t marked = 0;
  for (std::int32_t fp : fps) {
    std::string data;
    if (!c.ReadRecord(table, fp, data)) continue;
    auto r = RecordAs<TDocRecord>(data);
    if (!(HasFile(r) ? docs : folders)) continue;
    r.ReplicationMark = set ? 0 : 1;
    if (c.StoreRecord(table, fp, RecordBytes(r)) == fp) ++marked;
  }
  q.I1 = marked;
  return 1;
}

// Why a node cannot be removed; empty when it can.
std::string RemoveRefusal(TFunctionContext& c, const TDocTree& tree, std::int32_t node) {
  if (!tree.Children(node).empty())
    return c.Lan("¦Mappen har undermapper eller dokumenter¦The node has children¦Mappa har undermapper eller dokument¦¦");
  if (HasLinks(c, node))
    return c.Lan("¦Dokumentet er koblet til andre poster¦The document is linked to other records¦Dokumentet er kopla til andre postar¦¦");
  return {};
}

std::int32_t RemoveEmptyNode(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t node = q.I1;
  q.I1 = q.I2 = q.I3 = 0;
  q.S1.clear(), q.S2.clear(), q.S3.clear();
  if (!HasAccess(c, TDocAccess::Publish)) return q.Refuse(NeedsAccess(c, TDocAccess::Publish));
  const TDocTree tree = LoadTree(c);
  if (node <= 0 || !tree.Has(node)) return 1;
  if (const std::string why = RemoveRefusal(c, tree, node); !why.empty()) return q.Refuse(why);
  if (!c.DeleteRecord(c.TableNumber(kDocTable), node))
    return q.Refuse(c.Lan("¦Posten er låst eller kan ikke slettes¦The record is locked or cannot be deleted¦"
                          "Posten er låst eller kan ikkje slettast¦¦"));
  q.I1 = 1;
  return 1;
}

bool SameCodeOrBlank(const std::string& wanted, const std::string& value) {
  return TitleKey(wanted).empty() || TitleKey(wanted) == TitleKey(value);
}

bool GroupsMatch(const TDocRecord& r, const std::string& main, const std::string& sub,
                 const std::string& department) {
  return SameCodeOrBlank(main, r.MainGroup.get()) && SameCodeOrBlank(sub, r.SubGroup.get()) &&
         SameCodeOrBlank(department, r.Department.get());
}

std::int32_t TrimNodes(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t node = q.I1;
  const bool alone = q.I2 == 1;
  const std::string main = q.S1, sub = q.S2, department = q.S3;
  q.I1 = q.I2 = q.I3 = 0;
  q.S1.clear(), q.S2.clear(), q.S3.clear();
  if (!HasAccess(c, TDocAccess::Full)) return q.Refuse(NeedsAccess(c, TDocAccess::Full));
  TDocTree tree = LoadTree(c);
  if (node <= 0 || !tree.Has(node)) return 1;
  // Deepest first, so that a folder emptied by the removal of its children
  // goes too.
  std::vector<std::int32_t> fps;
  if (!alone) fps = tree.Below(node, 0);
  std::reverse(fps.begin(), fps.end());
  fps.push_back(node);
  const std::int32_t table = c.TableNumber(kDocTable);
  std::int32_t removed = 0;
  for (std::int32_t fp : fps) {
    std::string data;
    if (!c.ReadRecord(table, fp, data)) continue;
    const auto r = RecordAs<TDocRecord>(data);
    if (HasFile(r) || !TrimText(r.Url.get()).empty()) continue;
    if (!GroupsMatch(r, main, sub, department)) continue;
    if (!RemoveRefusal(c, tree, fp).empty()) continue;
    if (!c.DeleteRecord(table, fp)) continue;
    tree.Remove(fp);
    ++removed;
  }
  q.I1 = removed;
  return 1;
}

// The title with Find replaced by New as Mode says; false when it does not
// apply.
bool ChangedTitle(std::string& title, std::int32_t mode, const std::string& find,
                  const std::string& next) {
  switch (mode) {
    case 0:
      if (find.empty() || title.rfind(find, 0) != 0) return false;
      title = next + title.substr(find.size());
      return true;
    case 1: {
      const auto at = title.find(find);
      if (find.empty() || at == std::string::npos) return false;
      title = title.substr(0, at) + next + title.substr(at + find.size());
      return true;
    }
    case 2:
      if (find.empty() || title.size() < find.size() ||
          title.compare(title.size() - find.size(), find.size(), find) != 0)
        return false;
      title = title.substr(0, title.size() - find.size()) + next;
      return true;
    case 3:
    case 4:
      if (!find.empty() && title.find(find) == std::string::npos) return false;
      title = mode == 3 ? next + title : title + next;
      return true;
    default:
      return false;
  }
}

std::int32_t ReplaceInTitles(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t node = q.I1, mode = q.I3;
  const bool all = q.I2 == 1;
  std::vector<std::string> groups;
  {
    std::string part;
    for (char ch : q.S1 + "|") {
      if (ch == '|') groups.push_back(part), part.clear();
      else part += ch;
    }
  }
  groups.resize(3);
  const std::string find = q.S2, next = q.S3;
  q.I1 = q.I2 = q.I3 = 0;
  q.S1.clear(), q.S2.clear(), q.S3.clear();
  if (!HasAccess(c, TDocAccess::Full)) return q.Refuse(NeedsAccess(c, TDocAccess::Full));
  if (mode < 0 || mode > 4)
    return q.Refuse(c.Lan("¦Ukjent valg¦Unknown choice¦Ukjent val¦¦"));
  const TDocTree tree = LoadTree(c);
  if (node <= 0 || !tree.Has(node)) return 1;
  const std::int32_t table = c.TableNumber(kDocTable);
  std::int32_t changed = 0;
  for (std::int32_t fp : tree.Below(node, all ? 0 : 1)) {
    std::string data;
    if (!c.ReadRecord(table, fp, data)) continue;
    auto r = RecordAs<TDocRecord>(data);
    if (!GroupsMatch(r, groups[0], groups[1], groups[2])) continue;
    std::string title = r.Tittel.get();
    if (!ChangedTitle(title, mode, find, next)) continue;
    r.Tittel.set(Utf8Left(title, 60));
    if (c.StoreRecord(table, fp, RecordBytes(r)) == fp) ++changed;
  }
  q.I1 = changed;
  return 1;
}

// The tree check: every orphan (its parent no active record) and every cycle
// of parents is reported; mode 1 repairs them by putting the orphans and the
// first node of each cycle at the top level.
std::int32_t CheckTree(TFunctionContext& c, TQueryCall& q) {
  const bool repair = q.I1 == 1;
  q.I1 = q.I2 = q.I3 = 0;
  q.S1.clear(), q.S2.clear(), q.S3.clear();
  const TDocTree tree = LoadTree(c);
  const TDocTree::TCheck check = tree.Check();
  std::vector<std::int32_t> toTop = check.Orphans;
  std::string report;
  for (std::int32_t fp : check.Orphans)
    report += c.Lan("¦Foreldreløs¦Orphan¦Foreldrelaus¦¦") + " " + std::to_string(fp) + " \"" +
              tree.Nodes().at(fp).Title + "\" " + c.Lan("¦mangler¦missing¦manglar¦¦") + " " +
              std::to_string(tree.Nodes().at(fp).Parent) + "\r\n";
  for (const auto& cycle : check.Cycles) {
    report += c.Lan("¦Sløyfe¦Cycle¦Sløyfe¦¦") + ":";
    for (std::int32_t fp : cycle) report += " " + std::to_string(fp);
    report += "\r\n";
    toTop.push_back(cycle.front());
  }
  std::int32_t repaired = 0;
  if (repair) {
    const std::int32_t table = c.TableNumber(kDocTable);
    for (std::int32_t fp : toTop) {
      std::string data;
      if (!c.ReadRecord(table, fp, data)) continue;
      auto r = RecordAs<TDocRecord>(data);
      r.ParentFp = 0;
      if (c.StoreRecord(table, fp, RecordBytes(r)) == fp) ++repaired;
    }
  }
  q.S1 = std::to_string(tree.Nodes().size()) + " " + c.Lan("¦noder¦nodes¦nodar¦¦") + ", " +
         std::to_string(check.Orphans.size()) + " " + c.Lan("¦foreldreløse¦orphans¦foreldrelause¦¦") +
         ", " + std::to_string(check.Cycles.size()) + " " + c.Lan("¦sløyfer¦cycles¦sløyfer¦¦");
  if (repair) q.S1 += ", " + std::to_string(repaired) + " " + c.Lan("¦rettet¦repaired¦retta¦¦");
  q.S2 = report;
  q.I1 = static_cast<std::int32_t>(check.Orphans.size() + check.Cycles.size());
  return 1;
}

// ---- DOCIDX ------------------------------------------------------------------

std::vector<TLink> LinksOfOwner(TFunctionContext& c, std::int32_t ownerFp, std::int32_t docKey) {
  return Links(c, [&](const TDocIdxRecord& r) { return r.OwnerFp == ownerFp && r.OwnerDocKey == docKey; });
}

std::int32_t FirstDoc(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t ownerFp = q.I1, docKey = q.I2;
  q.I1 = q.I2 = q.I3 = 0;
  q.S1.clear(), q.S2.clear(), q.S3.clear();
  if (ownerFp <= 0 || docKey <= 0) return 1;
  const TDocTree tree = LoadTree(c);
  for (const TLink& l : LinksOfOwner(c, ownerFp, docKey))
    if (tree.Has(l.Rec.DocFp)) {
      q.I1 = l.Rec.DocFp;
      break;
    }
  return 1;
}

std::int32_t CopyToNewOwner(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t from = q.I1, docKey = q.I2, to = q.I3;
  q.I1 = q.I2 = q.I3 = 0;
  q.S1.clear(), q.S2.clear(), q.S3.clear();
  if (from <= 0 || docKey <= 0 || to <= 0 || from == to) return 1;
  if (!HasAccess(c, TDocAccess::Publish)) return q.Refuse(NeedsAccess(c, TDocAccess::Publish));
  std::set<std::int32_t> already;
  for (const TLink& l : LinksOfOwner(c, to, docKey)) already.insert(l.Rec.DocFp);
  const std::int32_t table = c.TableNumber(kDocIdxTable);
  std::int32_t made = 0;
  for (const TLink& l : LinksOfOwner(c, from, docKey)) {
    if (!already.insert(l.Rec.DocFp).second) continue;
    TDocIdxRecord r = l.Rec;
    std::memset(static_cast<void*>(&r.Header), 0, sizeof r.Header);
    r.Header.Flags = kFlagActive;
    r.Header.ChangeDate = TodayDayNumber();
    r.Header.ChangedBy.set(Utf8Left(c.UserName(), 16));
    r.OwnerFp = to;
    if (c.StoreRecord(table, 0, RecordBytes(r)) > 0) ++made;
  }
  q.I1 = made;
  return 1;
}

std::int32_t CountLinks(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t ownerFp = q.I1, docKey = q.I2;
  q.I1 = q.I2 = q.I3 = 0;
  q.S1.clear(), q.S2.clear(), q.S3.clear();
  if (ownerFp <= 0 || docKey <= 0) return 1;
  q.I1 = static_cast<std::int32_t>(LinksOfOwner(c, ownerFp, docKey).size());
  return 1;
}

std::int32_t DeleteLink(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t ownerFp = q.I1, docKey = q.I2, doc = q.I3;
  const bool withDoc = TitleKey(q.S1) == "D";
  q.I1 = q.I2 = q.I3 = 0;
  q.S1.clear(), q.S2.clear(), q.S3.clear();
  if (ownerFp <= 0 || docKey <= 0 || doc <= 0) return 1;
  if (!HasAccess(c, withDoc ? TDocAccess::Full : TDocAccess::Publish))
    return q.Refuse(NeedsAccess(c, withDoc ? TDocAccess::Full : TDocAccess::Publish));
  const std::int32_t table = c.TableNumber(kDocIdxTable);
  std::int32_t removed = 0;
  for (const TLink& l : LinksOfOwner(c, ownerFp, docKey))
    if (l.Rec.DocFp == doc && c.DeleteRecord(table, l.Fp)) ++removed;
  if (withDoc && removed > 0) {
    const TDocTree tree = LoadTree(c);
    if (tree.Has(doc) && RemoveRefusal(c, tree, doc).empty())
      c.DeleteRecord(c.TableNumber(kDocTable), doc);
  }
  q.I1 = removed;
  return 1;
}

std::int32_t CountLinksOfDoc(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t doc = q.I1;
  q.I1 = q.I2 = q.I3 = 0;
  q.S1.clear(), q.S2.clear(), q.S3.clear();
  if (doc <= 0) return 1;
  q.I1 = static_cast<std::int32_t>(Links(c, [doc](const TDocIdxRecord& r) { return r.DocFp == doc; }).size());
  return 1;
}

std::int32_t FindLink(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t ownerFp = q.I1, docKey = q.I2, doc = q.I3;
  q.I1 = q.I2 = q.I3 = 0;
  q.S1.clear(), q.S2.clear(), q.S3.clear();
  if (ownerFp <= 0 || docKey <= 0 || doc <= 0) return 1;
  for (const TLink& l : LinksOfOwner(c, ownerFp, docKey))
    if (l.Rec.DocFp == doc) {
      q.I1 = l.Fp;
      break;
    }
  return 1;
}

// ---- Lists ---------------------------------------------------------------------
// The list parameters after the record mask: L1 the owner's record number,
// L2 its document key, L3 the node.

// The owner of an owner's node: its document key and record number; false
// for any other node.
bool OwnerOfNode(TFunctionContext& c, std::int32_t node, std::int32_t& docKey, std::int32_t& ownerFp) {
  const std::string text = c.Value(NodeOwnerKey(node), "");
  const auto colon = text.find(':');
  if (colon == std::string::npos) return false;
  docKey = ownerFp = 0;
  std::from_chars(text.data(), text.data() + colon, docKey);
  std::from_chars(text.data() + colon + 1, text.data() + text.size(), ownerFp);
  return docKey > 0 && ownerFp > 0;
}

bool IsDocument(const TDocRecord& r) { return HasFile(r) || !TrimText(r.Url.get()).empty(); }

// ---- A member's statements ---------------------------------------------------

// The top-level folder of the statements and the title of one member's
// folder below it.
constexpr const char* kStatementsTop = "AVREKNING";
std::string StatementFolderTitle(std::int32_t memberNo) {
  return std::to_string(memberNo) + " AVREKNING";
}

// A member's or customer's own login (whose archive is its statements).
bool MemberLogin(const TLoginRights& login) {
  return !login.Office() && (login.Kind & lkMembers) != 0;
}

// The member number of the login's member; 0 none.
std::int32_t LoginMemberNo(TFunctionContext& c) {
  const std::int32_t member = c.Rights().Member;
  std::string data;
  if (member <= 0 || !c.ReadForRule(c.TableNumber("Medlem"), member, data) ||
      !IsActiveRecord(data) || data.size() < sizeof(TMedlemRecord))
    return 0;
  return RecordAs<TMedlemRecord>(data).MedlemsNr;
}

// Whether the node (Fp, r) is a statement folder of member number No: a
// folder titled "<No> AVREKNING" whose parent (read: Parent) is a
// top-level folder "AVREKNING".
bool IsStatementFolder(const TDocRecord& r, std::int32_t no, const TDocRecord& parent) {
  return no > 0 && !IsDocument(r) && TitleKey(r.Tittel.get()) == TitleKey(StatementFolderTitle(no)) &&
         !IsDocument(parent) && parent.ParentFp == 0 &&
         TitleKey(parent.Tittel.get()) == kStatementsTop;
}

// Whether the active record (Fp, Record) lies in a statement folder of the
// login's member: it is the folder or below it. Walks up the parents (each
// read by its number), stopping at a node already seen.
bool InOwnStatements(TFunctionContext& c, std::int32_t fp, std::string_view record) {
  if (record.size() != sizeof(TDocRecord) || !IsActiveRecord(record)) return false;
  const std::int32_t no = LoginMemberNo(c);
  if (no <= 0) return false;
  const std::int32_t table = c.TableNumber(kDocTable);
  TDocRecord at = RecordAs<TDocRecord>(record);
  std::set<std::int32_t> seen{fp};
  while (at.ParentFp > 0 && seen.insert(at.ParentFp).second) {
    std::string data;
    if (!c.ReadForRule(table, at.ParentFp, data) || !IsActiveRecord(data) ||
        data.size() != sizeof(TDocRecord))
      return false;
    const auto parent = RecordAs<TDocRecord>(data);
    if (IsStatementFolder(at, no, parent)) return true;
    at = parent;
  }
  return false;
}

// The statement folders of the login's member and every record below them
// (active records of Records); empty for a login without a member.
std::set<std::int32_t> OwnStatementRecords(TFunctionContext& c,
                                           const std::map<std::int32_t, TDocRecord>& records,
                                           const TDocTree& tree) {
  std::set<std::int32_t> out;
  const std::int32_t no = LoginMemberNo(c);
  if (no <= 0) return out;
  for (std::int32_t top : tree.Children(0))
    for (std::int32_t f : tree.Children(top))
      if (IsStatementFolder(records.at(f), no, records.at(top))) {
        out.insert(f);
        for (std::int32_t fp : tree.Below(f, 0)) out.insert(fp);
      }
  return out;
}

// The fields of a filter text joined by "|" (at least Count of them).
std::vector<std::string> FilterFields(const std::string& filter, std::size_t count) {
  std::vector<std::string> out;
  std::string part;
  for (char ch : filter) {
    if (ch == '|') out.push_back(part), part.clear();
    else part += ch;
  }
  out.push_back(part);
  if (out.size() < count) out.resize(count);
  return out;
}

// Every active record of the table, read once.
std::map<std::int32_t, TDocRecord> LoadRecords(TFunctionContext& c) {
  std::map<std::int32_t, TDocRecord> out;
  c.ForEachRecord(c.TableNumber(kDocTable), [&](std::int32_t fp, std::string_view data) {
    if (IsActiveRecord(data)) out.emplace(fp, RecordAs<TDocRecord>(data));
    return true;
  });
  return out;
}

TDocTree TreeOf(const std::map<std::int32_t, TDocRecord>& records) {
  TDocTree tree;
  for (const auto& [fp, r] : records) tree.AddNode(fp, r.ParentFp, r.Tittel.get());
  return tree;
}

std::string DateTimeCell(double value) {
  return value > 1 && value < 3000000 ? DateTimeText(true, value) : std::string();
}

// The columns of a document line (the document lists and overviews).
std::vector<TViewField> DocColumns() {
  return {
      ViewColumn('S', 0, 0, 'A', 'S', 10, 40, "¦Tittel¦Title¦Tittel¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 10, 30, "¦Filnavn¦File name¦Filnamn¦¦"),
      ViewColumn('S', 0, 0, 'I', 'S', 6, 10, "¦Størrelse¦Size¦Storleik¦¦"),
      ViewColumn('S', 0, 0, 'D', 'S', 8, 16, "¦Registrert¦File added¦Registrert¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 8, 12, "¦Registrert av¦Added by¦Registrert av¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 6, 10, "¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 6, 10, "¦Undergruppe¦Sub Group¦Undergruppe¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 6, 10, "¦Avdeling¦Department¦Avdeling¦¦"),
  };
}

TBuiltListLine DocLine(std::int32_t fp, const TDocRecord& r, std::uint16_t flags = 0) {
  TBuiltListLine line;
  line.Cells = {r.Tittel.get(),         r.Userfn.get(),       std::to_string(r.FileSize),
                DateTimeCell(r.Registered), r.RegisteredBy.get(), r.MainGroup.get(),
                r.SubGroup.get(),       r.Department.get()};
  line.Fp = fp;
  line.Flags = flags;
  return line;
}

// The tree (view type 1005): every folder (a record that is no document)
// with its parent and the session's access letters; the filter's fifth
// field, a path, limits it to that folder and what is below it. Line flags:
// 0x100 on the nodes of the owners' area (a top-level node named after a
// table and every node below it), 0x200 on a node whose selection lists
// documents (it holds documents, or it is an owner's node with links). A
// member's login gets the folders of its own statements only.
bool TreeList(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  list.Columns = {
      ViewColumn('S', 0, 0, 'A', 'S', 10, 40, "¦Navn¦Name¦Namn¦¦"),
      ViewColumn('S', 0, 0, 'I', 'S', 4, 8, "¦Forelder¦Parent¦Forelder¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 1, 2, "P"),
      ViewColumn('S', 0, 0, 'A', 'S', 1, 2, "M"),
      ViewColumn('S', 0, 0, 'D', 'S', 8, 16, "¦Registrert¦Registered¦Registrert¦¦"),
      ViewColumn('S', 0, 0, 'D', 'S', 8, 16, "¦Endret¦Changed¦Endra¦¦"),
  };
  const auto records = LoadRecords(c);
  const TDocTree tree = TreeOf(records);
  const bool member = MemberLogin(c.Rights());
  const std::set<std::int32_t> own =
      member ? OwnStatementRecords(c, records, tree) : std::set<std::int32_t>{};
  const TDocAccess access = DocAccessOf(c.Rights());
  const std::string publish = access != TDocAccess::Read ? "P" : "";
  const std::string full = access == TDocAccess::Full ? "M" : "";
  std::set<std::int32_t> ownersArea;
  for (std::int32_t top : tree.Children(0))
    if (c.TableNumber(TrimText(records.at(top).Tittel.get())) > 0) {
      ownersArea.insert(top);
      for (std::int32_t fp : tree.Below(top, 0)) ownersArea.insert(fp);
    }
  std::set<std::int32_t> holdsDocs;
  for (const auto& [fp, r] : records)
    if (IsDocument(r) && r.ParentFp > 0) holdsDocs.insert(r.ParentFp);
  std::set<std::pair<std::int32_t, std::int32_t>> linkedOwners;
  for (const TLink& l : Links(c, [](const TDocIdxRecord&) { return true; }))
    linkedOwners.insert({l.Rec.OwnerDocKey, l.Rec.OwnerFp});
  std::vector<std::int32_t> fps;
  const std::vector<std::string> titles = PathTitles(FilterFields(q.Filter, 5)[4]);
  if (!titles.empty()) {
    std::int32_t node = 0;
    for (const std::string& title : titles)
      if ((node = tree.ChildWithTitle(node, title)) <= 0) return true;
    fps.push_back(node);
    for (std::int32_t fp : tree.Below(node, 0)) fps.push_back(fp);
  } else {
    for (const auto& [fp, r] : records) fps.push_back(fp);
  }
  for (std::int32_t fp : fps) {
    const TDocRecord& r = records.at(fp);
    if (IsDocument(r) || (member && !own.count(fp))) continue;
    TBuiltListLine line;
    line.Cells = {r.Tittel.get(), std::to_string(r.ParentFp), publish, full,
                  DateTimeCell(r.Registered), DateTimeCell(r.Changed)};
    line.Fp = fp;
    if (ownersArea.count(fp)) line.Flags |= static_cast<std::uint16_t>(DocView::TreeKeptFlag);
    std::int32_t key = 0, owner = 0;
    // Owners' nodes lie in the owners' area: only there is the owner looked up.
    if (holdsDocs.count(fp) || (ownersArea.count(fp) && !linkedOwners.empty() &&
                                OwnerOfNode(c, fp, key, owner) && linkedOwners.count({key, owner})))
      line.Flags |= static_cast<std::uint16_t>(DocView::DocumentNodeFlag);
    list.Lines.push_back(std::move(line));
  }
  return true;
}

// The records below a node (view type 1006). Filter: letters, then "|"
// main group "|" sub group "|" department (blank: any); "R" every sub-level
// (else the node's children), "F" documents only (else folders too). The
// documents linked to the owner (L1, L2) that are not below the node follow
// with flag 0x400. A member's login gets the records of its own statements
// only.
bool NodeDocsList(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  // View 10 puts each record's parent first (the copying of a sub-tree).
  const bool withParent = q.ViewNo == DocView::NodeDocsWithParentNumber;
  list.Columns = DocColumns();
  if (withParent)
    list.Columns.insert(list.Columns.begin(),
                        ViewColumn('S', 0, 0, 'I', 'S', 4, 8, "¦Forelder¦Parent¦Forelder¦¦"));
  auto line = [&](std::int32_t fp, const TDocRecord& r, std::uint16_t flags) {
    TBuiltListLine l = DocLine(fp, r, flags);
    if (withParent) l.Cells.insert(l.Cells.begin(), std::to_string(r.ParentFp));
    return l;
  };
  const std::vector<std::string> fields = FilterFields(q.Filter, 4);
  const std::string letters = UpperText(fields[0]);
  const bool all = letters.find('R') != std::string::npos;
  const bool docsOnly = letters.find('F') != std::string::npos;
  const auto records = LoadRecords(c);
  const TDocTree tree = TreeOf(records);
  const bool member = MemberLogin(c.Rights());
  const std::set<std::int32_t> own =
      member ? OwnStatementRecords(c, records, tree) : std::set<std::int32_t>{};
  auto wanted = [&](const TDocRecord& r) {
    return (!docsOnly || IsDocument(r)) && GroupsMatch(r, fields[1], fields[2], fields[3]);
  };
  std::set<std::int32_t> listed;
  if (q.L3 > 0 && tree.Has(q.L3))
    for (std::int32_t fp : tree.Below(q.L3, all ? 0 : 1))
      if ((!member || own.count(fp)) && wanted(records.at(fp))) {
        list.Lines.push_back(line(fp, records.at(fp), 0));
        listed.insert(fp);
      }
  if (q.L1 > 0 && q.L2 > 0 && !member)
    for (const TLink& l : LinksOfOwner(c, q.L1, q.L2)) {
      const auto it = records.find(l.Rec.DocFp);
      if (it == records.end() || listed.count(it->first) || !wanted(it->second)) continue;
      list.Lines.push_back(line(it->first, it->second, static_cast<std::uint16_t>(DocView::ThroughLinkFlag)));
      listed.insert(it->first);
    }
  return true;
}

// The document overviews: every document (a record with a stored file or
// a web address); view type 1003 those whose title or description holds
// the filter text (blank: all), 1004 those of the groups of the filter
// "main group|sub group|department" (blank: any).
bool OverviewList(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  list.Columns = DocColumns();
  const bool byText = q.ViewType == DocView::OverviewType;
  const std::string text = UpperText(TrimText(q.Filter));
  const std::vector<std::string> groups = FilterFields(q.Filter, 3);
  for (const auto& [fp, r] : LoadRecords(c)) {
    if (!IsDocument(r)) continue;
    if (byText) {
      const std::string description(r.Description, strnlen(r.Description, sizeof r.Description));
      if (!text.empty() && UpperText(r.Tittel.get()).find(text) == std::string::npos &&
          UpperText(description).find(text) == std::string::npos)
        continue;
    } else if (!GroupsMatch(r, groups[0], groups[1], groups[2])) {
      continue;
    }
    list.Lines.push_back(DocLine(fp, r));
  }
  return true;
}

// The owners of a document (DOCIDX view type 1002): one line per link of
// the document L1: the owner's table, its record number and who made the
// link.
bool OwnersList(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  list.Columns = {
      ViewColumn('S', 0, 0, 'A', 'S', 8, 16, "¦Tabell¦Table¦Tabell¦¦"),
      ViewColumn('S', 0, 0, 'I', 'S', 4, 8, "¦Post¦Record¦Post¦¦"),
      ViewColumn('S', 0, 0, 'A', 'S', 4, 8, "¦Kobling¦Link¦Kopling¦¦"),
  };
  if (q.L1 <= 0) return true;
  for (const TLink& l : Links(c, [&](const TDocIdxRecord& r) { return r.DocFp == q.L1; })) {
    TBuiltListLine line;
    const std::string table = c.TableNameOfDocKey(l.Rec.OwnerDocKey);
    line.Cells = {table.empty() ? std::to_string(l.Rec.OwnerDocKey) : table,
                  std::to_string(l.Rec.OwnerFp),
                  l.Rec.LinkKind == DocLinkKind::Automatic ? c.Lan("¦Automatisk¦Automatic¦Automatisk¦¦")
                                                          : c.Lan("¦Bruker¦User¦Brukar¦¦")};
    line.Fp = l.Fp;
    list.Lines.push_back(std::move(line));
  }
  return true;
}

// ---- Record rules ------------------------------------------------------------

// A publisher may change or delete a record only this long after it was
// registered (90 minutes, in days).
constexpr double kPublishGrace = 90.0 / (24 * 60);

bool RecentlyRegistered(const TDocRecord& r) {
  const double now = NowDateTime();
  return r.Registered > 0 && r.Registered <= now && now - r.Registered <= kPublishGrace;
}

// The department a staff user is bound to (the user record's department
// code, trimmed); empty for a user bound to none.
std::string UserDepartment(TFunctionContext& c) {
  std::string user;
  if (!c.UserRecord(user) || user.size() < sizeof(TUserRecord)) return {};
  return TitleKey(RecordAs<TUserRecord>(user).DepartmentCode.get());
}

// A user bound to a department changes only records of that department or
// of none.
std::string DepartmentRefusal(TFunctionContext& c, const TDocRecord& r) {
  const std::string own = UserDepartment(c);
  const std::string theirs = TitleKey(r.Department.get());
  if (own.empty() || theirs.empty() || theirs == own) return {};
  return "the document belongs to department " + theirs + ", the user to " + own;
}

// Reads: a member's or customer's own login reads the privacy notice and
// its own statements, any other login every record. Writes (record
// requests 11 and 53) and deletes (14) of "DOC" records: full access
// changes and deletes any record; publish access adds records and changes
// or deletes them within 90 minutes of their registration; read access
// changes nothing; a user bound to a department changes only the records
// of that department or of none.
std::string AllowDoc(TFunctionContext& c, TRecordAccess access, std::int32_t fp, std::string_view record) {
  if (access == TRecordAccess::Read) {
    const TLoginRights& login = c.Rights();
    if (!MemberLogin(login) || (login.PrivacyDocument > 0 && fp == login.PrivacyDocument) ||
        InOwnStatements(c, fp, record))
      return {};
    return "not one of the login's own statements";
  }
  if (record.size() == sizeof(TDocRecord))
    if (std::string why = DepartmentRefusal(c, RecordAs<TDocRecord>(record)); !why.empty())
      return why;
  const TDocAccess level = DocAccessOf(c.Rights());
  if (level == TDocAccess::Full) return {};
  if (level == TDocAccess::Read) return "the document archive is read-only for this login";
  if (access == TRecordAccess::Write && fp <= 0) return {};
  if (RecentlyRegistered(RecordAs<TDocRecord>(record))) return {};
  return access == TRecordAccess::Delete
             ? "deleting a document after 90 minutes needs full access to the archive"
             : "changing a document after 90 minutes needs full access to the archive";
}

// Links ("DOCIDX" records) are made and removed by staff of the publish
// level and above.
std::string AllowDocIdx(TFunctionContext& c, TRecordAccess access, std::int32_t, std::string_view) {
  if (access == TRecordAccess::Read || HasAccess(c, TDocAccess::Publish)) return {};
  return "document links are made by staff of the publish level";
}

// A new record's registration time is the server's (a publisher's 90
// minutes count from it, whatever the record says).
std::string StampNewDoc(TFunctionContext& c, std::int32_t fp, std::string& record) {
  if (fp > 0 || record.size() != sizeof(TDocRecord)) return {};
  auto r = RecordAs<TDocRecord>(record);
  if (DocAccessOf(c.Rights()) == TDocAccess::Full && r.Registered > 0 && r.Registered <= NowDateTime())
    return {};
  r.Registered = NowDateTime();
  record = RecordBytes(r);
  return {};
}

// A record on its way in: its (new) department must be the user's or none,
// and its parent must not lie below it (a node never becomes its own
// ancestor).
std::string CheckDocWrite(TFunctionContext& c, std::int32_t fp, std::string& record) {
  if (record.size() != sizeof(TDocRecord)) return {};
  const auto r = RecordAs<TDocRecord>(record);
  if (std::string why = DepartmentRefusal(c, r); !why.empty()) return why;
  if (fp <= 0 || r.ParentFp <= 0) return {};
  if (r.ParentFp == fp) return "a node cannot be its own parent";
  const TDocTree tree = LoadTree(c);
  std::set<std::int32_t> seen;
  for (std::int32_t at = r.ParentFp; at > 0 && seen.insert(at).second;) {
    if (at == fp) return "a node cannot be moved below itself";
    const auto it = tree.Nodes().find(at);
    if (it == tree.Nodes().end()) break;
    at = it->second.Parent;
  }
  return {};
}

// The delete check of a document still linked to owner records: the
// owners are named (table and record number), so that the user knows what
// loses the document.
std::string DocLinksFlag(TFunctionContext& c, std::int32_t fp, std::string_view) {
  const std::vector<TLink> links = Links(c, [fp](const TDocIdxRecord& r) { return r.DocFp == fp; });
  if (links.empty()) return {};
  std::string owners;
  for (const TLink& l : links) {
    const std::string table = c.TableNameOfDocKey(l.Rec.OwnerDocKey);
    if (!owners.empty()) owners += ", ";
    owners += (table.empty() ? std::to_string(l.Rec.OwnerDocKey) : table) + " " +
              std::to_string(l.Rec.OwnerFp);
  }
  return c.Lan("¦Dokumentet er koblet til¦The document is linked to¦Dokumentet er kopla til¦¦") +
         " " + owners;
}

// Query 1010 of a delivery: the delivery's own folder of the archive (its
// owner node, where its documents and the grading line's camera pictures
// are filed), made when I3 is 1. I1 the delivery's record number -> I1 the
// folder, S1 its path.
std::int32_t DeliveryDocFolder(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t ownerFp = q.I1, table = c.TableNo();
  const bool create = q.I3 == 1;
  std::string data;
  if (ownerFp <= 0 || !c.ReadRecord(table, ownerFp, data) || !IsActiveRecord(data) ||
      !c.MayRead(table, ownerFp, data))
    return q.Refuse(c.Lan("¦Leveringen finnes ikke¦The delivery does not exist¦Leveringa finst ikkje¦¦"));
  std::int32_t node = StoredOwnerNode(c, LoadTree(c), table, ownerFp);
  if (node <= 0 && create) {
    TQueryCall owner;
    owner.I2 = ownerFp;
    owner.I3 = table;
    owner.S1 = std::to_string(RecordAs<TLeveringRecord>(data).LeveringNr);
    if (OwnerNode(c, owner) != 1) return q.Refuse(owner.S1);
    node = owner.I1;
  }
  if (node <= 0)
    return q.Refuse(c.Lan("¦Mappe finnes ikke¦Folder not found¦Mappe finst ikkje¦¦"));
  q.I1 = node;
  q.I2 = q.I3 = 0;
  q.S1 = LoadTree(c).PathOf(node);
  q.S2.clear();
  q.S3.clear();
  return 1;
}

}  // namespace doc_functions

bool ReadsOwnStatementFile(TFunctionContext& c, const std::string& name) {
  using namespace doc_functions;
  if (!MemberLogin(c.Rights()) || name.empty() || name == "." || name == ".." ||
      name.find_first_of("\\/") != std::string::npos)
    return false;
  bool found = false;
  c.ForEachRecordWhere(c.TableNumber(kDocTable), table_index::DocStoredFile,
                       TIndexRange::Code(name), [&](std::int32_t fp, std::string_view data) {
                         if (IsActiveRecord(data) && data.size() == sizeof(TDocRecord) &&
                             TrimText(RecordAs<TDocRecord>(data).ServerFileName.get()) == name &&
                             InOwnStatements(c, fp, data))
                           found = true;
                         return !found;
                       });
  return found;
}

void RegisterDocFunctions() {
  using namespace doc_functions;
  RegisterQueryFunction(kDocTable, DocFn::NodePath, NodePath);
  RegisterQueryFunction(kDocTable, DocFn::FindNodeByPath, FindNodeByPath);
  RegisterQueryFunction(kDocTable, DocFn::OwnerNode, OwnerNode);
  RegisterQueryFunction(kDocTable, DocFn::FindOwnerNode, FindOwnerNode);
  RegisterQueryFunction("Levering", TableFn::DocFolder, DeliveryDocFolder);
  RegisterQueryFunction(kDocTable, DocFn::StructureXml, StructureXml);
  RegisterQueryFunction(kDocTable, DocFn::FindChildByTitle, FindChildByTitle);
  RegisterQueryFunction(kDocTable, DocFn::CountBelow, CountBelow);
  RegisterQueryFunction(kDocTable, DocFn::DocState, DocState);
  RegisterQueryFunction(kDocTable, DocFn::CheckTree, CheckTree);
  RegisterQueryFunction(kDocTable, DocFn::MarkForReplication, MarkForReplication);
  RegisterQueryFunction(kDocTable, DocFn::RemoveEmptyNode, RemoveEmptyNode);
  RegisterQueryFunction(kDocTable, DocFn::TrimNodes, TrimNodes);
  RegisterQueryFunction(kDocTable, DocFn::ReplaceInTitles, ReplaceInTitles);
  RegisterQueryFunction(kDocIdxTable, DocIdxFn::FirstDoc, FirstDoc);
  RegisterQueryFunction(kDocIdxTable, DocIdxFn::CopyToNewOwner, CopyToNewOwner);
  RegisterQueryFunction(kDocIdxTable, DocIdxFn::CountLinks, CountLinks);
  RegisterQueryFunction(kDocIdxTable, DocIdxFn::DeleteLink, DeleteLink);
  RegisterQueryFunction(kDocIdxTable, DocIdxFn::CountLinksOfDoc, CountLinksOfDoc);
  RegisterQueryFunction(kDocIdxTable, DocIdxFn::FindLink, FindLink);
  TRecordHooks hooks;
  hooks.Allow = AllowDoc;
  hooks.BeforeStore = StampNewDoc;
  hooks.CheckDelete = DocLinksFlag;
  AddRecordHooks(kDocTable, std::move(hooks));
  TRecordHooks placing;
  placing.BeforeStore = CheckDocWrite;
  AddRecordHooks(kDocTable, std::move(placing));
  TRecordHooks linkHooks;
  linkHooks.Allow = AllowDocIdx;
  AddRecordHooks(kDocIdxTable, std::move(linkHooks));
  // The tree and a node's records: built for a member's login too, which
  // gets its own statements only.
  RegisterListBuilder(kDocTable, DocView::TreeType, TreeList, TListReach::OwnRecords);
  RegisterListBuilder(kDocTable, DocView::NodeDocsType, NodeDocsList, TListReach::OwnRecords);
  RegisterListBuilder(kDocTable, DocView::OverviewType, OverviewList);
  RegisterListBuilder(kDocTable, DocView::OverviewType2, OverviewList);
  RegisterListBuilder(kDocIdxTable, DocIdxView::OwnersType, OwnersList);
}
