#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/entity/RecordCache.h"
#include "testsupport/TestSupport.h"

namespace {

constexpr std::int32_t kSize = 64;

// A record of kSize bytes: RecNo at offset 4, a marker byte at the end.
std::vector<unsigned char> Record(std::int32_t recNo, unsigned char marker = 0) {
  std::vector<unsigned char> r(kSize, 0);
  std::memcpy(r.data() + 4, &recNo, 4);
  r[kSize - 1] = marker;
  return r;
}

class RecordCache : public ::testing::Test {
protected:
  testsupport::FixedClock clock{testsupport::DateTimeOf(2024, 5, 17, 12, 0, 0)};
};

}  // namespace

TEST_F(RecordCache, EntryExpiresAfter30SecondsUnlessKeptInUse) {
  TRecordCache cache(kSize);
  cache.Store(Record(7, 1).data());
  std::vector<unsigned char> out(kSize, 0xEE);

  clock.advanceSeconds(29);
  EXPECT_TRUE(cache.Lookup(7, out.data()));
  EXPECT_EQ(out, Record(7, 1));

  // 31 s after the store, but used 2 s ago: expired.
  clock.advanceSeconds(2);
  std::vector<unsigned char> untouched(kSize, 0xEE);
  EXPECT_FALSE(cache.Lookup(7, untouched.data()));
  EXPECT_EQ(untouched, std::vector<unsigned char>(kSize, 0xEE));
  EXPECT_EQ(cache.SlotRecNo(1), 7);  // the entry stays

  // A record read at least once a second stays valid beyond 30 s.
  TRecordCache busy(kSize);
  busy.Store(Record(8).data());
  for (int i = 0; i < 70; ++i) {
    clock.advanceSeconds(0.9);
    ASSERT_TRUE(busy.Lookup(8, out.data())) << i;
  }
  clock.advanceSeconds(1.5);
  EXPECT_FALSE(busy.Lookup(8, out.data()));
}

TEST_F(RecordCache, ExpiryFollowsTheCompressionLevel) {
  struct Case {
    int level;
    double valid, expired;
  };
  for (const Case& c : {Case{0, 29, 31}, Case{1, 29, 31}, Case{2, 59, 61}, Case{3, 239, 241}}) {
    TRecordCache cache(kSize, c.level);
    cache.Store(Record(1).data());
    std::vector<unsigned char> out(kSize);
    clock.advanceSeconds(c.valid);
    EXPECT_TRUE(cache.Lookup(1, out.data())) << c.level;
    clock.advanceSeconds(c.expired - c.valid);  // the hit above marked it used; 2 s have passed since
    EXPECT_FALSE(cache.Lookup(1, out.data())) << c.level;
  }
  EXPECT_DOUBLE_EQ(TRecordCache::ExpiryForLevel(0), 1.0 / 2880);
  EXPECT_DOUBLE_EQ(TRecordCache::ExpiryForLevel(2), 1.0 / 1440);
  EXPECT_DOUBLE_EQ(TRecordCache::ExpiryForLevel(3), 1.0 / 360);
}

TEST_F(RecordCache, CountsLookupsAndHits) {
  TRecordCache cache(kSize);
  EXPECT_EQ(cache.HitRatio(), 0);
  for (int fp = 1; fp <= 4; ++fp) cache.Store(Record(fp).data());
  std::vector<unsigned char> out(kSize);
  for (int fp = 1; fp <= 10; ++fp) cache.Lookup(fp, out.data());
  EXPECT_EQ(cache.Lookups(), 10);
  EXPECT_EQ(cache.Hits(), 4);
  EXPECT_DOUBLE_EQ(cache.HitRatio(), 0.4);

  TRecordCache one(kSize);
  one.Store(Record(3).data());
  EXPECT_TRUE(one.Lookup(3, out.data()));
  EXPECT_EQ(one.Lookups(), 1);
  EXPECT_EQ(one.Hits(), 1);
  EXPECT_FALSE(one.Lookup(0, out.data()));  // an empty slot never answers
  EXPECT_EQ(one.Lookups(), 2);
  EXPECT_EQ(one.Hits(), 1);
}

TEST_F(RecordCache, StoreReplacesInPlaceOrTheLeastRecentlyUsed) {
  TRecordCache cache(kSize);
  for (int fp = 1; fp <= 20; ++fp) {
    cache.Store(Record(fp).data());
    clock.advanceSeconds(0.1);
  }
  std::vector<unsigned char> out(kSize);
  // Use every record but number 5, so that slot 5 is the one used longest ago.
  for (int fp = 1; fp <= 20; ++fp) {
    if (fp != 5) {
      ASSERT_TRUE(cache.Lookup(fp, out.data()));
    }
  }
  clock.advanceSeconds(0.1);
  cache.Store(Record(21).data());
  EXPECT_EQ(cache.SlotRecNo(5), 21);
  EXPECT_FALSE(cache.Lookup(5, out.data()));

  // A record already held is replaced in its own slot.
  cache.Store(Record(9, 0x42).data());
  EXPECT_EQ(cache.SlotRecNo(9), 9);
  ASSERT_TRUE(cache.Lookup(9, out.data()));
  EXPECT_EQ(out[kSize - 1], 0x42);
  for (int slot = 1; slot <= 20; ++slot) {
    if (slot != 9) {
      EXPECT_NE(cache.SlotRecNo(slot), 9);
    }
  }

  // Of equal use times the first slot goes.
  TRecordCache same(kSize);
  for (int fp = 1; fp <= 20; ++fp) same.Store(Record(fp).data());
  clock.advanceSeconds(1);
  same.Store(Record(99).data());
  EXPECT_EQ(same.SlotRecNo(1), 99);
  EXPECT_EQ(same.SlotRecNo(2), 2);
}

TEST_F(RecordCache, ClearInvalidateAndUnnumberedRecords) {
  TRecordCache cache(kSize);
  for (int fp : {4, 5, 6}) cache.Store(Record(fp).data());
  cache.Store(Record(0).data());   // not a stored record: not kept
  cache.Store(Record(-3).data());
  EXPECT_EQ(cache.SlotRecNo(4), 0);

  cache.Invalidate(5);
  std::vector<unsigned char> out(kSize);
  EXPECT_FALSE(cache.Lookup(5, out.data()));
  EXPECT_EQ(cache.SlotRecNo(2), 0);
  EXPECT_EQ(cache.SlotStoredAt(2), 0);
  cache.Invalidate(0);  // does nothing
  EXPECT_EQ(cache.Clear(), 2);
  EXPECT_EQ(cache.Clear(), 0);
  EXPECT_FALSE(cache.Lookup(4, out.data()));

  TRecordCache three(kSize);
  for (int fp : {1, 2, 3}) three.Store(Record(fp).data());
  EXPECT_EQ(three.Clear(), 3);
}
