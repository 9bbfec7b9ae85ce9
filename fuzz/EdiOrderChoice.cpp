// The format choice of the EDI order container over arbitrary text: the
// container holds a reader exactly when a format is chosen, the reader is
// the one of that format, and reading the same text twice gives the same
// account of every header query and line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "orders/edi/EdiOrder.h"
#include "orders/edi/EdiOrderDump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TEdiOrderFormat format = TEDI_Order::ChooseFormat(text);
  const TEDI_Order order(text);
  if (order.Format() != format) std::abort();
  if ((order.Reader() != nullptr) != (format != TEdiOrderFormat::None)) std::abort();
  if ((order.Edifact() != nullptr) != (format == TEdiOrderFormat::Edifact)) std::abort();
  if ((order.Dedip2() != nullptr) != (format == TEdiOrderFormat::Dedip2Xml)) std::abort();
  if (order.Zado() != nullptr) std::abort();
  const TEDI_Order again(text);
  if (EdiOrderDumpText(order) != EdiOrderDumpText(again)) std::abort();
  return 0;
}
