#pragma once
// The cells of one line of a server list reply: the cells are separated by
// CR, and a line without one is a single cell.

#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> ListCells(const std::string& Line) {
  std::vector<std::string> cells(1);
  for (const char c : Line) {
    if (c == '\r')
      cells.emplace_back();
    else
      cells.back() += c;
  }
  return cells;
}

}  // namespace testsupport
