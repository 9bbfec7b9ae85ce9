// The ZADO XML order reader over arbitrary text: no input may crash it, a
// goods requirement's lines are not accepted, and reading the same text
// twice gives the same account of every header query and line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "orders/edi/EdiOrder.h"
#include "orders/edi/EdiOrderDump.h"
#include "orders/edi/ZadoOrder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TEDI_Order order = TEDI_Order::CreateZADO(text);
  const TEDI_Order again = TEDI_Order::CreateZADO(text);
  if (!order.Zado() || order.Zado()->Refused()) std::abort();
  if (EdiOrderDumpText(order) != EdiOrderDumpText(again)) std::abort();
  for (std::int32_t i = 0; i < order.Reader()->LineCount(); ++i) {
    TEDI_OrderLine line{};
    if (!order.Reader()->GetLine(i, line)) std::abort();
    if (line.LineStatus != EdiLineAccepted && line.LineStatus != EdiLineNotAccepted) std::abort();
    if (line.PickupDate != 0) std::abort();
  }
  return 0;
}
