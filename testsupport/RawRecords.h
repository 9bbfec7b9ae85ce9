#pragma once
// Records laid out byte for byte as their tables store them: a record with
// every byte zero, a field read at its offset, and a record built from raw
// bytes, each field put at its offset (so that a test checks the layout
// and not only the names of the record's fields). Qt-free, header-only.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/Real48.h"
#include "foundation/lib/ShortStr.h"

namespace testsupport {

// A record of type T with every byte zero.
template <class T>
T Zeroed() {
  T r;
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  return r;
}

// The same on the heap, for records too large for the stack.
template <class T>
std::unique_ptr<T> MakeZeroed() {
  auto r = std::make_unique<T>();
  std::memset(static_cast<void*>(r.get()), 0, sizeof *r);
  return r;
}

// The value of type T at Offset of a record.
template <class T>
T ReadAt(const void* record, std::size_t offset) {
  T v;
  std::memcpy(&v, static_cast<const std::uint8_t*>(record) + offset, sizeof v);
  return v;
}

// A record of type TRec built from raw bytes (all zero at first): each
// field is put at its offset, then Record() gives the record.
template <class TRec>
class RawRecord {
 public:
  template <class T>
  RawRecord& Put(std::size_t offset, T value) {
    std::memcpy(bytes_.data() + offset, &value, sizeof value);
    return *this;
  }
  // A 6-byte real.
  RawRecord& Real(std::size_t offset, double value) { return Put(offset, Real48::from(value)); }
  // A short string of N characters.
  template <std::size_t N>
  RawRecord& Text(std::size_t offset, const std::string& text) {
    ShortStr<N> s;
    s.set(text);
    return Put(offset, s);
  }
  TRec Record() const {
    TRec r;
    std::memcpy(static_cast<void*>(&r), bytes_.data(), sizeof r);
    return r;
  }

 private:
  std::vector<std::uint8_t> bytes_ = std::vector<std::uint8_t>(sizeof(TRec), 0);
};

}  // namespace testsupport
