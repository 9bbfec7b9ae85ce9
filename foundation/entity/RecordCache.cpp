/*
 * Holds copies of fixed-size records in one flat buffer, with a parallel array of slot times.
 * There is no separate key or in-use flag: the record number is read from the stored bytes each
 * time, so zeroing a slot frees it. Lookup refuses a stale slot without clearing it, and a later
 * Store of that number renews it in place.
 */
#include "foundation/entity/RecordCache.h"

#include <bit>
#include <cstring>

#include "foundation/lib/Clock.h"

namespace {
constexpr double kOneSecond = 1.0 / 86400.0;
}

TRecordCache::TRecordCache(std::int32_t RecordSize, std::int32_t CompressionLevel)
    : RecordSize_(RecordSize > 0 ? RecordSize : 0), Expiry_(ExpiryForLevel(CompressionLevel)) {
  Buffers_.assign(static_cast<std::size_t>(RecordSize_) * SlotCount, 0);
}

double TRecordCache::ExpiryForLevel(std::int32_t CompressionLevel) {
  switch (CompressionLevel) {
    case 2: return 1.0 / 1440.0;
    case 3: return 1.0 / 360.0;
    default: return 1.0 / 2880.0;
  }
}

std::int32_t TRecordCache::RecNoOf(const void* record) const {
  // A record under 8 bytes cannot hold the number; it counts as 0, so Store does not keep it.
  if (RecordSize_ < RecNoOffset + 4) return 0;
  std::uint32_t v;
  std::memcpy(&v, static_cast<const unsigned char*>(record) + RecNoOffset, 4);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return static_cast<std::int32_t>(v);
}

void TRecordCache::Empty(std::int32_t index) {
  std::memset(Buffer(index), 0, static_cast<std::size_t>(RecordSize_));
  Times_[index] = TSlotTimes{};
}

void TRecordCache::Fill(std::int32_t index, const void* record) {
  std::memcpy(Buffer(index), record, static_cast<std::size_t>(RecordSize_));
  const double now = NowDateTime();
  Times_[index].StoredAt = now;
  Times_[index].UsedAt = now;
}

bool TRecordCache::Lookup(std::int32_t Fp, void* Record) {
  ++Lookups_;
  for (std::int32_t i = 0; i < SlotCount; ++i) {
    const std::int32_t recNo = RecNoOf(Buffer(i));
    if (recNo != Fp) continue;
    // The first slot with that RecNo gives the answer.
    if (recNo <= 0 || Record == nullptr) return false;
    const double now = NowDateTime();
    // With an Expiry of 30 s, a record stored 40 s ago still hits when last used 0.5 s ago, but
    // misses after 2 s without use. A hit renews UsedAt alone, so StoredAt keeps the age of the
    // data.
    const bool valid = now - Times_[i].StoredAt < Expiry_ || now - Times_[i].UsedAt < kOneSecond;
    if (!valid) return false;
    ++Hits_;
    std::memcpy(Record, Buffer(i), static_cast<std::size_t>(RecordSize_));
    Times_[i].UsedAt = now;
    return true;
  }
  return false;
}

void TRecordCache::Store(const void* Record) {
  if (Record == nullptr) return;
  const std::int32_t recNo = RecNoOf(Record);
  if (recNo <= 0) return;
  for (std::int32_t i = 0; i < SlotCount; ++i) {
    if (RecNoOf(Buffer(i)) == recNo) {
      Fill(i, Record);
      return;
    }
  }
  // A pass of its own, because Invalidate can leave an empty slot ahead of the one holding this
  // number; taking it at once would store the number twice.
  for (std::int32_t i = 0; i < SlotCount; ++i) {
    if (RecNoOf(Buffer(i)) == 0) {
      Fill(i, Record);
      return;
    }
  }
  // The slot used longest ago; of equal times the first; slot 1 when no
  // slot was used before now.
  double oldest = NowDateTime();
  std::int32_t victim = 0;
  for (std::int32_t i = 0; i < SlotCount; ++i) {
    if (Times_[i].UsedAt < oldest) {
      oldest = Times_[i].UsedAt;
      victim = i;
    }
  }
  Fill(victim, Record);
}

void TRecordCache::Invalidate(std::int32_t Fp) {
  if (Fp <= 0) return;
  for (std::int32_t i = 0; i < SlotCount; ++i)
    if (RecNoOf(Buffer(i)) == Fp) Empty(i);
}

// The lookup and hit counters run on, so HitRatio also covers the time before a clear.
std::int32_t TRecordCache::Clear() {
  std::int32_t held = 0;
  for (std::int32_t i = 0; i < SlotCount; ++i) {
    if (RecNoOf(Buffer(i)) > 0) ++held;
    Empty(i);
  }
  return held;
}

double TRecordCache::HitRatio() const {
  if (Hits_ == 0 || Lookups_ == 0) return 0;
  // The cast prevents integer division: 3 hits in 4 lookups give 0.75.
  return static_cast<double>(Hits_) / Lookups_;
}

std::int32_t TRecordCache::SlotRecNo(std::int32_t Slot) const {
  if (Slot < 1 || Slot > SlotCount) return 0;
  // Callers count slots from 1, the buffers from 0: slot 20 is index 19.
  return RecNoOf(Buffer(Slot - 1));
}

double TRecordCache::SlotStoredAt(std::int32_t Slot) const {
  return Slot < 1 || Slot > SlotCount ? 0 : Times_[Slot - 1].StoredAt;
}

double TRecordCache::SlotUsedAt(std::int32_t Slot) const {
  return Slot < 1 || Slot > SlotCount ? 0 : Times_[Slot - 1].UsedAt;
}
