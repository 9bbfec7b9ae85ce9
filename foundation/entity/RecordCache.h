#pragma once
// The record cache of a table object: the last 20 records fetched by plain
// reads, so that repeated reads of one record within a short time (a list
// being drawn, lookups of the same code, a form filling its labels) do not
// each cost a request. Reads with a lock and reads for a change never use it.
//
// A slot is identified by the record number (RecNo) at offset 4 of the
// record header; RecNo 0 marks an empty slot. A stored record stays valid
// for Expiry (30 s; 60 s at the connection's compression level 2, 240 s at
// level 3), and beyond that for as long as it is used at least once a
// second. "Now" is read through NowDateTime().
//
// User-interface thread only.

#include <cstdint>
#include <vector>

class TRecordCache {
public:
  static constexpr std::int32_t SlotCount = 20;
  // Offset of the record number in the record header.
  static constexpr std::int32_t RecNoOffset = 4;

  // 20 zero-filled buffers of RecordSize bytes, all times 0, counters 0,
  // Expiry from the connection's compression level.
  explicit TRecordCache(std::int32_t RecordSize, std::int32_t CompressionLevel = 0);

  // The validity span for a compression level, in days: 1/2880 (30 s)
  // normally, 1/1440 at level 2, 1/360 at level 3.
  static double ExpiryForLevel(std::int32_t CompressionLevel);

  // Counts one lookup. The first slot (1 to 20) whose RecNo equals Fp is
  // taken: valid (stored less than Expiry ago, or used less than a second
  // ago) it counts a hit, copies its record into Record (RecordSize bytes),
  // marks the slot used now and returns true. Otherwise false, and Record
  // is untouched.
  bool Lookup(std::int32_t Fp, void* Record);

  // Keeps a copy of Record (RecordSize bytes): into the slot holding the
  // same RecNo, else the first empty slot, else the least recently used
  // one. Records whose RecNo is 0 or below are not kept.
  void Store(const void* Record);

  // For Fp > 0 empties every slot holding that RecNo (after a delete).
  void Invalidate(std::int32_t Fp);

  // Empties all slots; the number that held a record.
  std::int32_t Clear();

  // Hits / Lookups; 0 when either is 0.
  double HitRatio() const;

  std::int32_t RecordSize() const { return RecordSize_; }
  std::int32_t Lookups() const { return Lookups_; }
  std::int32_t Hits() const { return Hits_; }
  double Expiry() const { return Expiry_; }
  // Slot inspection (Slot from 1 to 20): its RecNo and times; 0 outside.
  std::int32_t SlotRecNo(std::int32_t Slot) const;
  double SlotStoredAt(std::int32_t Slot) const;
  double SlotUsedAt(std::int32_t Slot) const;

private:
  struct TSlotTimes {
    double StoredAt = 0;
    double UsedAt = 0;
  };

  std::int32_t RecordSize_;
  std::int32_t Lookups_ = 0;
  std::int32_t Hits_ = 0;
  double Expiry_;
  std::vector<unsigned char> Buffers_;  // SlotCount records, one after the other
  TSlotTimes Times_[SlotCount];

  unsigned char* Buffer(std::int32_t index) { return Buffers_.data() + static_cast<std::size_t>(index) * RecordSize_; }
  const unsigned char* Buffer(std::int32_t index) const {
    return Buffers_.data() + static_cast<std::size_t>(index) * RecordSize_;
  }
  std::int32_t RecNoOf(const void* record) const;
  void Empty(std::int32_t index);
  void Fill(std::int32_t index, const void* record);
};
