#pragma once
// The document archive's tree as the stand-in sees it: the active records of
// table "DOC" with their parents and titles. Walks stop at a node already
// seen, so a tree with a cycle cannot hang them.
//
// Qt-free; foundation and records only.

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "records/archive/DocRecord.h"
#include "foundation/lib/MyString.h"
#include "standin/RecordHeader.h"

class TDocTree {
 public:
  struct TNode {
    std::int32_t Parent = 0;
    std::string Title;
  };

  void Add(std::int32_t Fp, std::string_view Record) {
    const auto r = RecordAs<TDocRecord>(Record);
    AddNode(Fp, r.ParentFp, r.Tittel.get());
  }
  void AddNode(std::int32_t Fp, std::int32_t Parent, const std::string& Title) {
    nodes_[Fp] = {Parent, Title};
    children_[Parent].push_back(Fp);
  }
  void Remove(std::int32_t Fp) {
    const auto it = nodes_.find(Fp);
    if (it == nodes_.end()) return;
    auto& siblings = children_[it->second.Parent];
    siblings.erase(std::remove(siblings.begin(), siblings.end(), Fp), siblings.end());
    nodes_.erase(it);
  }

  bool Has(std::int32_t Fp) const { return nodes_.count(Fp) != 0; }
  const std::map<std::int32_t, TNode>& Nodes() const { return nodes_; }

  // The active children of a node (0: the top level), in record order.
  std::vector<std::int32_t> Children(std::int32_t Fp) const {
    const auto it = children_.find(Fp);
    if (it == children_.end()) return {};
    std::vector<std::int32_t> out;
    for (std::int32_t c : it->second)
      if (Has(c)) out.push_back(c);
    return out;
  }

  // The first child of Parent titled Title (blanks and case aside); 0 none.
  std::int32_t ChildWithTitle(std::int32_t Parent, const std::string& Title) const {
    const std::string key = Key(Title);
    for (std::int32_t c : Children(Parent))
      if (Key(nodes_.at(c).Title) == key) return c;
    return 0;
  }

  // The first node anywhere titled Title; 0 none.
  std::int32_t FirstWithTitle(const std::string& Title) const {
    const std::string key = Key(Title);
    for (const auto& [fp, node] : nodes_)
      if (Key(node.Title) == key) return fp;
    return 0;
  }

  // "\" before each title from the top down; empty for an unknown node.
  std::string PathOf(std::int32_t Fp) const {
    std::vector<std::string> titles;
    std::set<std::int32_t> seen;
    for (std::int32_t at = Fp; at > 0 && Has(at) && seen.insert(at).second;
         at = nodes_.at(at).Parent)
      titles.push_back(TrimText(nodes_.at(at).Title));
    std::string path;
    for (auto it = titles.rbegin(); it != titles.rend(); ++it) path += "\\" + *it;
    return path;
  }

  // The nodes below Fp (0: the whole tree), depth first, down to Levels
  // sub-levels (0: all).
  std::vector<std::int32_t> Below(std::int32_t Fp, std::int32_t Levels) const {
    std::vector<std::int32_t> out;
    std::set<std::int32_t> seen{Fp};
    Walk(Fp, 1, Levels, seen, out);
    return out;
  }

  // The tree check: orphans (a parent that is no active record) and the
  // nodes of each cycle of parents (none of them reaches the top level).
  struct TCheck {
    std::vector<std::int32_t> Orphans;
    std::vector<std::vector<std::int32_t>> Cycles;
  };
  TCheck Check() const {
    TCheck check;
    for (const auto& [fp, node] : nodes_)
      if (node.Parent != 0 && !Has(node.Parent)) check.Orphans.push_back(fp);
    // Follow the parents from each node not yet placed; a walk that meets
    // itself has found a cycle.
    std::map<std::int32_t, int> state;  // 1 on the current walk, 2 done
    for (const auto& [start, unused] : nodes_) {
      if (state[start] != 0) continue;
      std::vector<std::int32_t> walk;
      std::int32_t at = start;
      while (at > 0 && Has(at) && state[at] == 0) {
        state[at] = 1;
        walk.push_back(at);
        at = nodes_.at(at).Parent;
      }
      if (at > 0 && Has(at) && state[at] == 1) {
        const auto from = std::find(walk.begin(), walk.end(), at);
        std::vector<std::int32_t> cycle(from, walk.end());
        std::sort(cycle.begin(), cycle.end());
        check.Cycles.push_back(cycle);
      }
      for (std::int32_t fp : walk) state[fp] = 2;
    }
    return check;
  }

 private:
  static std::string Key(const std::string& Text) { return UpperText(TrimText(Text)); }

  void Walk(std::int32_t Fp, std::int32_t Level, std::int32_t Levels, std::set<std::int32_t>& Seen,
            std::vector<std::int32_t>& Out) const {
    if (Levels > 0 && Level > Levels) return;
    for (std::int32_t c : Children(Fp)) {
      if (!Seen.insert(c).second) continue;
      Out.push_back(c);
      Walk(c, Level + 1, Levels, Seen, Out);
    }
  }

  std::map<std::int32_t, TNode> nodes_;
  std::map<std::int32_t, std::vector<std::int32_t>> children_;
};
