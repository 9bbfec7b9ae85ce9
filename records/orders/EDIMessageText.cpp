/*
 * Converts an EDI message's text to and from its record's compressed form; unpacking reads only as
 * many bytes as packing stored in the length field.
 */
#include "records/orders/EDIMessageText.h"

#include <cstring>

#include "foundation/lib/MemCompress.h"

bool PackEDIMessageText(const std::string& Text, TEDIRecord& Record, std::size_t& Packed) {
  std::string packed;
  Packed = 0;
  // Packed is still 0 here, which tells this failure from an oversized text.
  if (!CompressBuffer(Text, packed)) return false;
  Packed = packed.size();
  if (packed.size() > static_cast<std::size_t>(EDIMessageTextMax)) return false;
  // Clears what a longer earlier text would leave behind the new stream.
  std::memset(Record.MessageText, 0, sizeof Record.MessageText);
  std::memcpy(Record.MessageText, packed.data(), packed.size());
  Record.MessageTextLength = static_cast<std::int32_t>(packed.size());
  return true;
}

std::string UnpackEDIMessageText(const TEDIRecord& Record) {
  const std::int32_t n = Record.MessageTextLength;
  // Tested while signed, as a negative length would turn huge in the size_t cast below.
  if (n <= 0 || n > EDIMessageTextMax) return {};
  std::string text;
  if (!DecompressBuffer(std::string_view(reinterpret_cast<const char*>(Record.MessageText),
                                         static_cast<std::size_t>(n)),
                        text))
    return {};
  return text;
}
