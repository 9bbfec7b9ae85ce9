// The check-weighing record on known bytes, its statistics and limits as
// tables of cases, and the overview's filter text.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sorting/MyKontrollVege.h"
#include "sorting/checkweigh/KontrollVegeOversikt.h"
#include "foundation/lib/MyTime.h"
#include "records/sorting/KontrollVegeRecord.h"

namespace {

// Copies the bytes of Value in with memcpy, since the record's offsets, such as 49 for a double,
// need not suit the type's alignment. T decides how many bytes are written, so callers name it.
// Nothing checks the range: Offset plus the size of T must stay within Bytes.
template <class T>
void PutAt(std::vector<std::uint8_t>& Bytes, std::size_t Offset, T Value) {
  std::memcpy(Bytes.data() + Offset, &Value, sizeof Value);
}
// Stores a text as one length byte followed by its characters, with no terminator. "KASSE" at 98
// gives 5 in byte 98 and the letters in 99 to 103. The length must fit in one byte.
void PutText(std::vector<std::uint8_t>& Bytes, std::size_t Offset, const std::string& Text) {
  Bytes[Offset] = static_cast<std::uint8_t>(Text.size());
  std::memcpy(Bytes.data() + Offset + 1, Text.data(), Text.size());
}
template <class T>
T GetAt(const void* Record, std::size_t Offset) {
  T v;
  std::memcpy(&v, static_cast<const std::uint8_t*>(Record) + Offset, sizeof v);
  return v;
}
// Takes the length from the first byte, so whatever lies in the field behind the text is left out.
std::string GetText(const void* Record, std::size_t Offset) {
  const auto* p = static_cast<const std::uint8_t*>(Record) + Offset;
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// The offsets are written out as numbers rather than taken from the struct, so a field that moves
// or changes size fails here even if the code still compiles.
TEST(KontrollVegeRecord, ReadsEveryFieldAtItsOffsetAndWritesTheSameBytes) {
  std::vector<std::uint8_t> bytes(KontrollVegeRecordBytes, 0);
  PutAt<double>(bytes, 49, 46010.375);
  PutText(bytes, 57, "Kari Nordmann");
  PutText(bytes, 98, "KASSE");
  const double kg[] = {10.2, 10.4, 9.9, 10.05, 10.1};
  // Five doubles from 129: the last starts at 161 and ends just before Deviation at 169.
  for (std::size_t i = 0; i < 5; ++i) PutAt<double>(bytes, 129 + 8 * i, kg[i]);
  PutAt<double>(bytes, 169, 0.17);
  PutAt<double>(bytes, 177, 0.13);
  PutAt<double>(bytes, 185, 10.0);
  PutAt<double>(bytes, 193, 10.13);
  PutText(bytes, 201, "Morgenkontroll");
  PutAt<std::uint8_t>(bytes, 262, 1);
  PutText(bytes, 263, "Per Leder");
  PutAt<double>(bytes, 294, 9.5);
  PutAt<std::uint8_t>(bytes, 302, 1);
  PutAt<double>(bytes, 303, 9.95);
  PutAt<std::uint8_t>(bytes, 311, 0);
  PutAt<double>(bytes, 312, 9.75);
  PutAt<std::uint8_t>(bytes, 320, 1);
  PutAt<std::int64_t>(bytes, 321, 7080003456789LL);
  PutText(bytes, 329, "Hardanger Frukt");

  TKontrollVegeRecord r;
  std::memcpy(&r, bytes.data(), sizeof r);
  EXPECT_DOUBLE_EQ(r.Dato, 46010.375);
  EXPECT_EQ(r.RegAv.get(), "Kari Nordmann");
  EXPECT_EQ(r.VegeType.get(), "KASSE");
  for (std::size_t i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(r.Kg[i], kg[i]) << i;
  EXPECT_DOUBLE_EQ(r.Deviation, 0.17);
  EXPECT_DOUBLE_EQ(r.SnittKgDiff, 0.13);
  EXPECT_DOUBLE_EQ(r.KgForventa, 10.0);
  EXPECT_DOUBLE_EQ(r.KgSnitt, 10.13);
  EXPECT_EQ(r.Note.get(), "Morgenkontroll");
  EXPECT_EQ(r.Approved, 1);
  EXPECT_EQ(r.ApprovedBy.get(), "Per Leder");
  EXPECT_DOUBLE_EQ(r.KgMin1, 9.5);
  EXPECT_EQ(r.OK1, 1);
  EXPECT_DOUBLE_EQ(r.KgMin2, 9.95);
  EXPECT_EQ(r.OK2, 0);
  EXPECT_DOUBLE_EQ(r.KgMinSnitt, 9.75);
  EXPECT_EQ(r.OK3, 1);
  EXPECT_EQ(r.PakkeriGln, 7080003456789LL);
  EXPECT_EQ(r.PakkeriNavn.get(), "Hardanger Frukt");
  EXPECT_EQ(std::memcmp(&r, bytes.data(), sizeof r), 0);

  // Long texts keep to their fields.
  r.Note.set(std::string(80, 'n'));
  // Both texts are longer than their fields and must be cut, to 60 and 30 characters. The byte
  // after each field is the one at risk: 201 + 1 + 60 = 262 is Approved, and 98 + 1 + 30 = 129 is
  // the first weighing.
  r.VegeType.set(std::string(40, 't'));
  EXPECT_EQ(GetText(&r, 201).size(), 60u);
  EXPECT_EQ(GetText(&r, 98).size(), 30u);
  EXPECT_EQ(GetAt<std::uint8_t>(&r, 262), 1) << "a long note stays in its field";
  EXPECT_DOUBLE_EQ(GetAt<double>(&r, 129), 10.2) << "a long type stays in its field";
}

// The deviation divides by the number of weighings, not by one less: 10, 10, 10, 12, 8 has squared
// differences summing to 8, and the root of 8 / 5 is 1.2649. The difference is average minus
// expected, but stays 0 until the average is above 0.1, so an empty record shows 0 and not -10.
TEST(CheckWeighingStatistics, CountsEveryWeighingOfAtLeastATenthOfAKilo) {
  struct Case {
    const char* name;
    double kg[5];
    double expected;
    int count;
    double average, deviation, diff;
  } cases[] = {
      {"nothing weighed", {0, 0, 0, 0, 0}, 10, 0, 0, 0, 0},
      {"one", {10.2, 0, 0, 0, 0}, 10, 1, 10.2, 0, 0.2},
      // Two weighings count both (the emptied third field does not).
      {"two, third emptied", {10.2, 10.4, 0, 0, 0}, 10, 2, 10.3, 0.1, 0.3},
      {"five", {10, 10, 10, 12, 8}, 10, 5, 10, 1.2649110640673518, 0},
      {"0.1 counts", {0.1, 0.1, 0, 0, 0}, 0.05, 2, 0.1, 0, 0},  // average not above 0.1
      {"below 0.1 does not", {10, 0.09, 10, 0, 0}, 9, 2, 10, 0, 1},
  };
  for (const auto& c : cases) {
    const checkweigh::TStatistics s = checkweigh::Statistics(c.kg, c.expected);
    EXPECT_EQ(s.Count, c.count) << c.name;
    EXPECT_NEAR(s.Average, c.average, 1e-9) << c.name;
    EXPECT_NEAR(s.Deviation, c.deviation, 1e-9) << c.name;
    EXPECT_NEAR(s.AverageDiff, c.diff, 1e-9) << c.name;
  }
}

// Min1 and Min2 are both held against the single weighings, minAverage against the average passed
// in. With no weighings nothing can break the first two, so they are met, while an average of 0
// fails 9.75.
TEST(CheckWeighingStatistics, LimitsAreMetOnlyAboveTheirMinimum) {
  struct Case {
    const char* name;
    double kg[5];
    double average, min1, min2, minAverage;
    bool met1, met2, metAverage;
  } cases[] = {
      {"all above", {10.2, 10.4, 0, 0, 0}, 10.3, 9.5, 10.0, 10.25, true, true, true},
      {"equal to the smallest fails", {10.2, 10.4, 0, 0, 0}, 10.3, 10.2, 9.0, 10.3, false, true,
       false},
      {"one light unit", {10.2, 9.4, 10.3, 0, 0}, 9.97, 9.5, 9.0, 9.9, false, true, true},
      {"a few grams are no weighing", {10.2, 0.005, 0, 0, 0}, 10.2, 10.0, 0, 0, true, true, true},
      {"nothing weighed", {0, 0, 0, 0, 0}, 0, 9.5, 9.0, 9.75, true, true, false},
  };
  for (const auto& c : cases) {
    const checkweigh::TLimitsMet m =
        checkweigh::LimitsMet(c.kg, c.average, c.min1, c.min2, c.minAverage);
    EXPECT_EQ(m.Min1, c.met1) << c.name;
    EXPECT_EQ(m.Min2, c.met2) << c.name;
    EXPECT_EQ(m.Average, c.metAverage) << c.name;
  }
}

TEST(KontrollVegeFilter, TypeAndPackingHouse) {
  EXPECT_EQ(KontrollVegeFilter("KASSE", 0), "|KASSE|0");
  EXPECT_EQ(KontrollVegeFilter("", 7080003456789LL), "||7080003456789");
  // The type is what stands between the first bar and the next one, or the end of the text.
  // Without a leading bar there is no type, so "KASSE" alone gives an empty one.
  struct Case {
    const char* filter;
    const char* type;
  } cases[] = {{"|KASSE|0", "KASSE"}, {"||5", ""}, {"|BEGER", "BEGER"}, {"", ""}, {"KASSE", ""}};
  for (const auto& c : cases) EXPECT_EQ(KontrollVegeFilterType(c.filter), c.type) << c.filter;
}

// Only month and year count: 31 July goes to 1 January, and 15 June 2026 crosses the year to 1
// December 2025.
TEST(KontrollVegeOverview, FirstDayIsTheFirstOfTheMonthSixMonthsBack) {
  struct Case {
    int d, m, y;
    int fd, fm, fy;
  } cases[] = {{16, 12, 2026, 1, 6, 2026}, {31, 7, 2026, 1, 1, 2026}, {15, 6, 2026, 1, 12, 2025},
               {1, 1, 2027, 1, 7, 2026}};
  for (const auto& c : cases)
    EXPECT_EQ(CheckWeighingFirstDay(EncodeDayNumber(c.d, c.m, c.y)),
              EncodeDayNumber(c.fd, c.fm, c.fy))
        << c.d << "." << c.m << "." << c.y;
}

}  // namespace
