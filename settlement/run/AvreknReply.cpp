// The settlement reply read from its bytes.
#include "settlement/run/AvreknReply.h"

#include <cstring>

namespace {

// Appends Count items of type T from Data at Pos while whole ones remain;
// false when the buffer ran out before Count items were read.
template <class T>
bool AvreknReplyTake(const std::uint8_t* Data, std::size_t Size, std::size_t& Pos,
                     std::int32_t Count, std::vector<T>& Out) {
  const std::size_t room = (Size - Pos) / sizeof(T);
  // Never trust the count for the reservation: only what can have arrived.
  Out.reserve(static_cast<std::size_t>(Count) < room ? static_cast<std::size_t>(Count) : room);
  for (std::int32_t i = 0; i < Count; ++i) {
    if (Size - Pos < sizeof(T)) return false;
    T item;
    std::memcpy(static_cast<void*>(&item), Data + Pos, sizeof item);
    Out.push_back(item);
    Pos += sizeof(T);
  }
  return true;
}

}  // namespace

bool ReadAvreknReply(const std::uint8_t* Data, std::size_t Size, TAvreknReply& Out) {
  Out.Linjer.clear();
  Out.Trekk.clear();
  std::memset(static_cast<void*>(&Out.Header), 0, sizeof Out.Header);
  Out.HeaderWhole = false;
  if (!Data || Size < sizeof(TAvreknHeader)) return false;  // no lines, all amounts 0
  std::memcpy(static_cast<void*>(&Out.Header), Data, sizeof(TAvreknHeader));
  Out.HeaderWhole = true;
  std::size_t pos = sizeof(TAvreknHeader);
  const std::int32_t n = Out.Header.AntLinjer;
  const std::int32_t m = Out.Header.AntTrekk;
  if (n < 0) return false;
  if (!AvreknReplyTake(Data, Size, pos, n, Out.Linjer)) return false;
  if (m < 0) return false;
  return AvreknReplyTake(Data, Size, pos, m, Out.Trekk);
}
