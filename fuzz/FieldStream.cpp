// Reading typed fields from arbitrary bytes: no read may crash, read outside
// the data, or leave the position outside the stream.
//
// Input: one byte N, then N operation bytes, then the stream's bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/net/FieldStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t opCount = std::min<std::size_t>(data[0] % 64, size - 1);
  const std::uint8_t* ops = data + 1;
  TFieldStream s;
  s.Assign(std::string(reinterpret_cast<const char*>(data + 1 + opCount), size - 1 - opCount));

  for (std::size_t i = 0; i < opCount; ++i) {
    const std::uint8_t op = ops[i];
    const std::int64_t before = s.Position();
    bool ok = false;
    switch (op % 11) {
      case 0: { std::uint8_t v; ok = s.ReadByte(v); break; }
      case 1: { std::int16_t v; ok = s.ReadInt16(v); break; }
      case 2: { std::int32_t v; ok = s.ReadInt32(v); break; }
      case 3: { std::int64_t v; ok = s.ReadInt64(v); break; }
      case 4: { double v; ok = s.ReadDouble(v); break; }
      case 5: { std::string t; ok = s.ReadText(t); if (!ok && !t.empty()) std::abort(); break; }
      case 6: { std::string t; ok = s.ReadLongText(t); if (!ok && !t.empty()) std::abort(); break; }
      case 7: {
        const std::int64_t count = op >> 3;
        char target[32];
        ok = s.ReadBlock(target, count);
        if (!ok && s.Position() != before) std::abort();
        break;
      }
      case 8: { std::string t; ok = s.ReadTextBytes(t); break; }
      case 9: { std::string t; ok = s.ReadLongTextBytes(t); break; }
      case 10: s.SetPosition(op >> 3); ok = true; break;
    }
    (void)ok;
    if (s.Position() < 0 || s.Position() > s.Size()) std::abort();
  }
  return 0;
}
