// The Dedip2 XML order reader over arbitrary text: no input may crash it and
// reading the same text twice gives the same account of every header query
// and line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "orders/edi/Dedip2Order.h"
#include "orders/edi/EdiOrderDump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TEDI_Order_Dedip2_XML reader(text);
  const TEDI_Order_Dedip2_XML again(text);
  if (EdiOrderDumpText(reader) != EdiOrderDumpText(again)) std::abort();
  return 0;
}
