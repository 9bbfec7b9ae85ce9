#pragma once
// The lines of the client's grid (TView) in a widget test: the record
// numbers it shows, and marking lines by record number as a user does.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/grid/MyView.h"

namespace testsupport {

// The record numbers of the grid's lines, in line order.
inline std::vector<std::int32_t> LineFps(TView& View) {
  std::vector<std::int32_t> out;
  for (std::int32_t i = 0; i < View.LineCount(); ++i) out.push_back(View.LineFp(i));
  return out;
}

// Marks exactly the lines of these record numbers; the test fails for one
// the grid does not show.
inline void MarkLines(TView& View, const std::vector<std::int32_t>& Fps) {
  View.UnselectAll();
  for (std::int32_t fp : Fps) {
    std::int32_t line = -1;
    ASSERT_TRUE(View.FindFp(fp, line)) << fp;
    View.AddToSelection(line);
  }
}

}  // namespace testsupport
