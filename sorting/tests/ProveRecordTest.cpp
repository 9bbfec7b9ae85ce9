// The quality-test records on known bytes, one line's percentage and error
// units as a table of cases, and the age lock of a stored test.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sorting/MyProve.h"
#include "records/sorting/ProveRecord.h"

namespace {

// Callers name T themselves, since the literal alone would give the wrong width: 1 must fill one
// byte for a flag but four for an std::int32_t. memcpy is used because the offsets are not
// aligned, such as a double at 217 + 25 = 242. There is no bounds check; Offset plus the size must
// lie within Bytes.
template <class T>
void ProvePutAt(std::vector<std::uint8_t>& Bytes, std::size_t Offset, T Value) {
  std::memcpy(Bytes.data() + Offset, &Value, sizeof Value);
}
// Writes a length byte followed by the characters, with no terminator. "Aroma parti 1" at 49 puts
// 13 in byte 49 and the text in bytes 50 to 62. The length must fit in one byte and the text in
// its field, as neither is checked.
void ProvePutText(std::vector<std::uint8_t>& Bytes, std::size_t Offset, const std::string& Text) {
  Bytes[Offset] = static_cast<std::uint8_t>(Text.size());
  std::memcpy(Bytes.data() + Offset + 1, Text.data(), Text.size());
}

TEST(ProveRecord, ReadsEveryFieldAtItsOffsetAndWritesTheSameBytes) {
  std::vector<std::uint8_t> bytes(ProveRecordBytes, 0);
  ProvePutText(bytes, 49, "Aroma parti 1");
  ProvePutText(bytes, 90, "Kari");
  ProvePutAt<std::int32_t>(bytes, 132, 46010);
  ProvePutAt<std::int32_t>(bytes, 136, 17);
  ProvePutAt<std::int32_t>(bytes, 140, 4711);
  ProvePutAt<std::int32_t>(bytes, 144, 46008);
  ProvePutAt<std::int32_t>(bytes, 152, 1001);
  ProvePutText(bytes, 156, "Aasen Ola");
  // Line 1 at 160 + 57, line 20 at 160 + 57 x 20.
  ProvePutText(bytes, 217, "Skurv");
  // Offsets within a line: category 0, item 21, kg 25, percentage 33, factor 41, error units 49.
  // The last double ends at 57, where the next line begins.
  ProvePutAt<std::int32_t>(bytes, 217 + 21, 5);
  ProvePutAt<double>(bytes, 217 + 25, 1.25);
  ProvePutAt<double>(bytes, 217 + 33, 12.5);
  ProvePutAt<double>(bytes, 217 + 41, 2.0);
  ProvePutAt<double>(bytes, 217 + 49, 25.0);
  ProvePutText(bytes, 160 + 57 * 20, "Siste");
  ProvePutAt<double>(bytes, 160 + 57 * 20 + 49, 3.5);
  ProvePutAt<double>(bytes, 1357, 10.0);
  ProvePutAt<double>(bytes, 1365, 12.5);
  ProvePutAt<double>(bytes, 1373, 28.5);
  ProvePutText(bytes, 1381, "SO1");
  ProvePutText(bytes, 1412, "EPLE");
  ProvePutText(bytes, 1443, "AROMA");
  // One byte F8 here, while get() returns the text in the encoding of the source's "ø". The escape
  // ends before "v", which is no hex digit.
  ProvePutText(bytes, 1474, "Fin pr\xF8ve");  // code page 1252 on the wire
  ProvePutText(bytes, 1730, "SKADE");
  ProvePutAt<std::uint8_t>(bytes, 1761, 1);
  ProvePutAt<std::int64_t>(bytes, 1762, 7080003456789LL);
  ProvePutText(bytes, 1770, "Hardanger Frukt");

  TProveRecord r;
  // The bytes are laid straight over the struct, so its members must follow each other without
  // padding.
  std::memcpy(&r, bytes.data(), sizeof r);
  EXPECT_EQ(r.Tittel.get(), "Aroma parti 1");
  EXPECT_EQ(r.ProveBy.get(), "Kari");
  EXPECT_EQ(r.DatoProve, 46010);
  EXPECT_EQ(r.LeveringFp, 17);
  EXPECT_EQ(r.LeveringNr, 4711);
  EXPECT_EQ(r.DatoLevering, 46008);
  EXPECT_EQ(r.MedlemNr, 1001);
  EXPECT_EQ(r.Medlem.get(), "Aasen Ola");
  EXPECT_EQ(r.Linjer[0].Gruppe.get(), "Skurv");
  EXPECT_EQ(r.Linjer[0].ProveItemFp, 5);
  EXPECT_DOUBLE_EQ(r.Linjer[0].Kg, 1.25);
  EXPECT_DOUBLE_EQ(r.Linjer[0].Pro, 12.5);
  EXPECT_DOUBLE_EQ(r.Linjer[0].Faktor, 2.0);
  EXPECT_DOUBLE_EQ(r.Linjer[0].Feilenheter, 25.0);
  EXPECT_EQ(r.Linjer[19].Gruppe.get(), "Siste");
  EXPECT_DOUBLE_EQ(r.Linjer[19].Feilenheter, 3.5);
  EXPECT_DOUBLE_EQ(r.KgTot, 10.0);
  EXPECT_DOUBLE_EQ(r.PrSum, 12.5);
  EXPECT_DOUBLE_EQ(r.Sum, 28.5);
  EXPECT_EQ(r.SalgOrg.get(), "SO1");
  EXPECT_EQ(r.HovedGruppe.get(), "EPLE");
  EXPECT_EQ(r.UnderGruppe.get(), "AROMA");
  EXPECT_EQ(r.Kommentar.get(), "Fin prøve");
  EXPECT_EQ(r.TestGruppe.get(), "SKADE");
  EXPECT_EQ(r.Tillatt, 1);
  EXPECT_EQ(r.PakkeriGln, 7080003456789LL);
  EXPECT_EQ(r.PakkeriNavn.get(), "Hardanger Frukt");
  std::vector<std::uint8_t> back(ProveRecordBytes, 0);
  std::memcpy(back.data(), &r, sizeof r);
  // Compares the whole record, including the bytes left at zero, so nothing may be altered on the
  // way through the struct.
  EXPECT_EQ(back, bytes);
}

TEST(ProveRecord, ItemReadsEveryFieldAtItsOffset) {
  std::vector<std::uint8_t> bytes(ProveItemRecordBytes, 0);
  ProvePutText(bytes, 49, "SKADE");
  ProvePutText(bytes, 80, "Skurv");
  ProvePutAt<double>(bytes, 111, 2.5);
  ProvePutAt<std::uint8_t>(bytes, 123, 1);
  TProveItemRecord r;
  std::memcpy(&r, bytes.data(), sizeof r);
  EXPECT_EQ(r.TestGruppe.get(), "SKADE");
  EXPECT_EQ(r.Tittel.get(), "Skurv");
  EXPECT_DOUBLE_EQ(r.Faktor, 2.5);
  EXPECT_EQ(r.IkkeIBruk, 1);
  // The flag at 123 is the last byte, giving 124. In the test record the last text starts at 1770
  // and takes 31 bytes, giving 1801. A field added or resized shows up here.
  EXPECT_EQ(ProveItemRecordSize, 124);
  EXPECT_EQ(ProveRecordSize, 1801);
}

// The percentage is Kg / Sample x 100, and the error units are that times the factor: 1.25 of 10
// kg is 12.5 %, at factor 2 it is 25 units. With Tillatt set the factor is ignored and the units
// stay 12.5. A sample of 0.0001 or less is not computed at all.
TEST(ProveRecord, LinePercentageAndErrorUnits) {
  struct TCase {
    const char* Name;
    double Sample, Kg, Factor;
    bool Tillatt;
    bool Computed;
    double Pro, Units;
  } cases[] = {
      {"weighted by the factor", 10, 1.25, 2, false, true, 12.5, 25},
      {"maximum percentages: units are the percentage", 10, 1.25, 2, true, true, 12.5, 12.5},
      {"sample of another weight", 8, 2, 0.5, false, true, 25, 12.5},
      {"no sample weight", 0, 1, 2, false, false, -1, -1},
      {"sample weight at the limit", 0.0001, 1, 2, false, false, -1, -1},
      {"a negative sample", -5, 1, 2, false, false, -1, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Preset to -1, a value no computed case gives, to show that both results are left untouched
    // when ComputeLine returns false.
    double pro = -1, units = -1;
    EXPECT_EQ(quality::ComputeLine(c.Sample, c.Tillatt, c.Kg, c.Factor, pro, units), c.Computed);
    EXPECT_DOUBLE_EQ(pro, c.Pro);
    EXPECT_DOUBLE_EQ(units, c.Units);
  }
}

// The age is Now minus DatoProve, and the test locks only when that exceeds the level: 46004.5 -
// 46000 = 4.5 days locks at level 3, exactly 3.0 does not. Level 11 is exempt even after 1000
// days.
TEST(ProveRecord, StoredTestIsLockedWhenOlderThanTheUsersLevelInDays) {
  TProveRecord r{};
  r.Header.RecNo = 9;
  r.DatoProve = 46000;
  struct TCase {
    const char* Name;
    double Now;
    std::int32_t Level;
    bool Locked;
  } cases[] = {
      {"level 3, two days ago", 46002.5, 3, false},
      {"level 3, four days ago", 46004.5, 3, true},
      {"level 3, exactly three days", 46003.0, 3, false},
      {"level 10, eleven days ago", 46011.0, 10, true},
      {"level 11 is never locked", 47000.0, 11, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string reason;
    EXPECT_EQ(TdBProve::AgeLocked(r, c.Now, c.Level, reason), c.Locked);
    if (c.Locked) {
      // The reason must name the number of days allowed, which is the user's level.
      EXPECT_NE(reason.find(std::to_string(c.Level)), std::string::npos) << reason;
    }
  }
  // A new test is never locked by its date.
  r.Header.RecNo = 0;
  std::string reason;
  // The same date would lock a stored test at level 3; only record number 0 makes the difference.
  EXPECT_FALSE(TdBProve::AgeLocked(r, 47000.0, 3, reason));
}

}  // namespace
