// Reading a stored EDI message text from hostile record bytes: the first
// four input bytes are the stored length (any value), the rest the record's
// text buffer. No input may crash the reader or make it read outside the
// buffer; the same record read twice gives the same text, and a text that
// came out goes back in and out unchanged when it fits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "records/orders/EDIMessageText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto rec = std::make_unique<TEDIRecord>();
  std::memset(static_cast<void*>(rec.get()), 0, sizeof *rec);
  if (size >= 4) {
    std::int32_t length = 0;
    std::memcpy(&length, data, 4);
    rec->MessageTextLength = length;
    const std::size_t n = std::min<std::size_t>(size - 4, sizeof rec->MessageText);
    std::memcpy(rec->MessageText, data + 4, n);
  }
  const std::string first = UnpackEDIMessageText(*rec);
  const std::string second = UnpackEDIMessageText(*rec);
  if (first != second) std::abort();
  if (!first.empty()) {
    auto again = std::make_unique<TEDIRecord>();
    std::memset(static_cast<void*>(again.get()), 0, sizeof *again);
    std::size_t packed = 0;
    if (PackEDIMessageText(first, *again, packed) && UnpackEDIMessageText(*again) != first)
      std::abort();
  }
  return 0;
}
