#pragma once
// The common 49-byte header at the start of every record, as the stand-in
// server reads and maintains it: the record number (fp), the change date and
// the name of the user who changed the record are the server's.
//
// The layout is the one shared header of the system (TRecordHeader); the
// names below are the stand-in's own words for it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/entity/RecordHeader.h"

using TStandInRecordHeader = TRecordHeader;

inline constexpr std::size_t kStandInHeaderSize = sizeof(TStandInRecordHeader);

inline constexpr std::uint8_t kFlagActive = RecFlagActive;
inline constexpr std::uint8_t kFlagLocked = RecFlagLocked;
inline constexpr std::uint8_t kFlagNew = RecFlagNew;
inline constexpr std::uint8_t kFlagCopy = RecFlagCopy;

// The header of a record buffer (a zero header when the buffer is shorter).
inline TStandInRecordHeader ReadRecordHeader(std::string_view record) {
  TStandInRecordHeader h;
  std::memset(&h, 0, sizeof h);
  if (record.size() >= sizeof h) std::memcpy(&h, record.data(), sizeof h);
  return h;
}

// Puts a header into the first 49 bytes of a record buffer (nothing when the
// buffer is shorter).
inline void WriteRecordHeader(std::string& record, const TStandInRecordHeader& h) {
  if (record.size() >= sizeof h) std::memcpy(record.data(), &h, sizeof h);
}

// True for a record whose active flag is set (not deleted).
inline bool IsActiveRecord(std::string_view record) {
  return !record.empty() && (static_cast<std::uint8_t>(record[0]) & kFlagActive);
}

// A record's bytes read as its layout; a shorter buffer leaves the rest zero.
template <class TRec>
TRec RecordAs(std::string_view data) {
  TRec r;
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  std::memcpy(static_cast<void*>(&r), data.data(), data.size() < sizeof r ? data.size() : sizeof r);
  return r;
}

// A record layout's bytes, as they are stored and sent.
template <class TRec>
std::string RecordBytes(const TRec& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}
