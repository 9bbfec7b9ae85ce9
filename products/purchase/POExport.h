#pragma once
// The purchase orders' export to the accounting system (Visma Global): one
// CSV line per order line, twelve comma-separated fields, no header, lines
// ended by CR LF. Qt-free.

#include <cstdint>
#include <string>
#include <vector>

struct TPORecord;

// What the export takes from one order line.
struct TPOExportLine {
  std::string PartNo;
  std::string Name;
  double PriceBase = 0;       // the line price in the base currency
  std::int32_t Received = 0;  // the received quantity taken into stock
};

// The block of one order (UTF-8; the caller writes it as Windows-1252):
// the order date as mmddyyyy, "", 0, the part number and the name in double
// quotes (a double quote inside doubled), 0, the department, the project,
// the price with 2 decimals and ".", 0, 0, the received quantity.
std::string POExportLines(const TPORecord& Order, const std::vector<TPOExportLine>& Lines);
