/*
 * Builds the export text in memory and returns it: the order-level fields repeat on each row,
 * while two local helpers quote the text fields and format the price. An order without lines gives
 * an empty string.
 */
#include "products/purchase/POExport.h"

#include <cstdio>

#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/products/PORecord.h"

namespace {

// The name Kile 5" lang comes out as "Kile 5"" lang", and an empty text as a bare pair of quotes.
std::string POExportQuoted(const std::string& Text) {
  std::string out = "\"";
  for (char c : Text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Two decimals are written even when they are zero, so 120.5 becomes 120.50.
std::string POExportPrice(double Value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", Value);
  return buf;
}

}  // namespace

std::string POExportLines(const TPORecord& Order, const std::vector<TPOExportLine>& Lines) {
  const std::string date = DateToMMDDYYYY(Order.OrderDate);
  std::string out;
  for (const TPOExportLine& l : Lines) {
    out += date + ",\"\",0," + POExportQuoted(TrimText(l.PartNo)) + "," +
           POExportQuoted(TrimText(l.Name)) + ",0," + TrimText(Order.Department.get()) + "," +
           TrimText(Order.Project.get()) + "," + POExportPrice(l.PriceBase) + ",0,0," +
           std::to_string(l.Received) + "\r\n";
  }
  return out;
}
