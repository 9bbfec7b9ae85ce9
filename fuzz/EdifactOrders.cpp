// The EDIFACT ORDERS reader over arbitrary text: no input may crash it, the
// segment lookups agree with the segment list, the lines are numbered 1, 2,
// 3 ... and reading the same text twice gives the same account.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "orders/edi/EdiOrderDump.h"
#include "orders/edi/EdifactOrders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TEDI_Order_DEDIP reader(text);
  const TEDI_Order_DEDIP again(text);
  if (EdiOrderDumpText(reader) != EdiOrderDumpText(again)) std::abort();
  if (reader.SegmentCount() != again.SegmentCount()) std::abort();
  for (std::int32_t i = 0; i < reader.LineCount(); ++i) {
    TEDI_OrderLine line{};
    if (!reader.GetLine(i, line) || line.LineNo != i + 1) std::abort();
  }
  for (const char* prefix : {"UNA", "UNB+", "UNH+", "BGM+", "DTM+", "NAD+", "LIN+", "CNT+"}) {
    std::string segment, rest;
    std::int32_t index = -1, restIndex = -1;
    const bool found = reader.FindSegmentLine(prefix, segment, index);
    if (found != reader.FindSegmentRest(prefix, rest, restIndex)) std::abort();
    if (found && (index != restIndex || reader.SegmentAt(index) != segment ||
                  segment.substr(std::string_view(prefix).size()) != rest))
      std::abort();
  }
  for (std::int32_t i = 0; i < reader.SegmentCount(); ++i)
    if (reader.SegmentAt(i).empty()) std::abort();
  return 0;
}
