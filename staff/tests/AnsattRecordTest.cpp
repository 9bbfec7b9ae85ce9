// The employee and crew-item records on known bytes: each field is read
// from its place in the record as the server sends it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "records/staff/AnsattRecord.h"
#include "records/staff/CrewItemRecord.h"

namespace {

// Builds record images byte by byte, copies them over the record structs and checks that each
// field gives back the value planted at its offset. PutAt plants numbers and PutText plants texts
// with a length byte in front. Both write straight into the buffer without a range check, so the
// caller has to keep offset plus value inside it. The copy into the struct takes sizeof bytes in
// one go, so the struct has to follow the same layout with no padding of its own. A field that is
// moved, resized or padded then reads a wrong value here.
template <class T>
void PutAt(std::vector<std::uint8_t>& Bytes, std::size_t Offset, T Value) {
  std::memcpy(Bytes.data() + Offset, &Value, sizeof Value);
}
// A text is one length byte followed by its characters, with no terminator: "Kari" at 49 puts 4 in
// byte 49 and the letters in 50 to 53. The length has to fit the one byte, so 255 characters is
// the limit. Bytes after the text keep what the buffer held before.
void PutText(std::vector<std::uint8_t>& Bytes, std::size_t Offset, const std::string& Text) {
  Bytes[Offset] = static_cast<std::uint8_t>(Text.size());
  std::memcpy(Bytes.data() + Offset + 1, Text.data(), Text.size());
}

TEST(AnsattRecord, ReadsEveryFieldAtItsOffset) {
  // Zeroed at the start, so a text field that reads an untouched place comes back empty instead of
  // with its planted text.
  std::vector<std::uint8_t> b(AnsattRecordSize, 0);
  PutAt<std::int32_t>(b, 4, 77);
  // The distance between two neighbouring texts is the size of the slot: 49 to 90 is 41 bytes, one
  // for the length and 40 for characters. Where numbers lie between two texts the gap is wider, as
  // from 377 to 424, with four integers at 408 to 423.
  const std::pair<std::size_t, std::string> texts[] = {
      {49, "Kari"},        {90, "Nordmann"},   {131, "kari@x.no"}, {172, "99887766"},
      {213, "P123"},       {254, "Fellesforb"}, {295, "1234.56.78901"}, {336, "Voss"},
      {377, "PAKK"},       {424, "Hybel 3"},   {680, "Storgata 1"}, {936, "NO"},
      {967, "Merknad"},    {1223, "SJAFOR"},   {1274, "Livbat 2"}, {1305, "L12"},
      {1336, "Dekk 3"},    {1367, "SB77"},     {1398, "R5"},       {1433, "BERGEN"},
      {1464, "NORGE"},     {1513, "Ola"},      {1558, "91234567"}, {1616, "Rutiner A"},
      {1972, "hemmelig"},  {1993, "12345"},    {2004, "010190"},   {2015, "FRUKT"},
      {2058, "Gard AS"},   {2144, "kari@firma.no"}, {2201, "42"},  {2212, "M"},
      {2223, "L"},         {2234, "XL"},       {2245, "HMS-9"}};
  for (const auto& [at, text] : texts) PutText(b, at, text);
  // Four integers side by side get four different values, so two of these fields swapped in the
  // struct would fail.
  PutAt<std::int32_t>(b, 408, 501);
  PutAt<std::int32_t>(b, 412, 3);
  PutAt<std::int32_t>(b, 416, 1012);
  PutAt<std::int32_t>(b, 420, 4);
  PutAt<std::int32_t>(b, 1254, 2);
  // 1258 is not a multiple of 8, so the doubles lie unaligned in the record and have to be copied
  // as bytes.
  PutAt<double>(b, 1258, 45000.0);
  PutAt<double>(b, 1266, 46000.0);
  PutAt<std::int32_t>(b, 1429, 45100);
  b[1495] = 1;
  PutAt<std::int32_t>(b, 1496, 14);
  PutAt<std::int32_t>(b, 1500, 28);
  PutAt<double>(b, 1504, 45200.25);
  b[1512] = 1;
  PutAt<std::int32_t>(b, 1554, 4);
  PutAt<std::int32_t>(b, 1599, 30);
  b[1603] = 1;
  PutAt<double>(b, 1604, 187.5);
  PutAt<std::int32_t>(b, 1612, 9);
  // The entries of DocGroups are 45 bytes apart, a 4-byte number and a 41-byte text. Entry 7
  // starts at 1612 + 315 = 1927 and ends at 1972, where the password begins, so checking entries 0
  // and 7 fixes the stride.
  PutAt<std::int32_t>(b, 1612 + 7 * 45, 16);
  PutAt<std::int32_t>(b, 2046, 333);
  PutAt<std::int32_t>(b, 2050, 105);
  PutAt<std::int32_t>(b, 2054, 5);
  PutAt<double>(b, 2119, 150.0);
  PutAt<double>(b, 2127, 3.5);
  PutAt<std::int32_t>(b, 2135, 80);
  PutAt<std::int32_t>(b, 2139, 2);
  b[2143] = 'F';
  PutAt<double>(b, 2185, 14.1);
  PutAt<double>(b, 2193, 33.0);
  b[2266] = 1;
  b[2267] = 1;
  PutAt<std::int32_t>(b, 2268, 15);
  PutAt<double>(b, 2272, 0.25);
  b[2280] = 1;
  // Directly after a one-byte flag at 2280. With ordinary 4-byte alignment the struct would move
  // this integer to 2284 and read the wrong bytes.
  PutAt<std::int32_t>(b, 2281, 12);
  b[2285] = 1;

  TAnsattRecord r;
  std::memcpy(&r, b.data(), sizeof r);
  EXPECT_EQ(r.Header.RecNo, 77);
  EXPECT_EQ(r.ForNavn.get(), "Kari");
  EXPECT_EQ(r.EtterNavn.get(), "Nordmann");
  EXPECT_EQ(r.Email.get(), "kari@x.no");
  EXPECT_EQ(r.Mobil.get(), "99887766");
  EXPECT_EQ(r.Passport.get(), "P123");
  EXPECT_EQ(r.Fagforening.get(), "Fellesforb");
  EXPECT_EQ(r.BankKonto.get(), "1234.56.78901");
  EXPECT_EQ(r.PlaceOfBirth.get(), "Voss");
  EXPECT_EQ(r.Avd.get(), "PAKK");
  EXPECT_EQ(r.WorkFp, 501);
  EXPECT_EQ(r.Status, 3);
  EXPECT_EQ(r.AnsattNr, 1012);
  EXPECT_EQ(r.SkiftNo, 4);
  EXPECT_EQ(r.LocalAdresse.get(), "Hybel 3");
  EXPECT_EQ(r.Adresse.get(), "Storgata 1");
  EXPECT_EQ(r.Nationality.get(), "NO");
  EXPECT_EQ(r.Anmerk.get(), "Merknad");
  EXPECT_EQ(r.Stilling.get(), "SJAFOR");
  EXPECT_EQ(r.Forhold, 2);
  EXPECT_DOUBLE_EQ(r.AnsattFra, 45000.0);
  EXPECT_DOUBLE_EQ(r.AnsattTil, 46000.0);
  EXPECT_EQ(r.AlarmStilling.get(), "Livbat 2");
  EXPECT_EQ(r.Lugar.get(), "L12");
  EXPECT_EQ(r.Dekk.get(), "Dekk 3");
  EXPECT_EQ(r.SeamanBook.get(), "SB77");
  EXPECT_EQ(r.RulleNr.get(), "R5");
  EXPECT_EQ(r.EmbarkDate, 45100);
  EXPECT_EQ(r.Port.get(), "BERGEN");
  EXPECT_EQ(r.Country.get(), "NORGE");
  EXPECT_EQ(r.AktiverTurnus, 1);
  EXPECT_EQ(r.DagerOn, 14);
  EXPECT_EQ(r.DagerFri, 28);
  EXPECT_DOUBLE_EQ(r.TurnusFra, 45200.25);
  EXPECT_EQ(r.TurnusUnplanned, 1);
  EXPECT_EQ(r.NextOfKinName.get(), "Ola");
  EXPECT_EQ(r.NextOfKinRelation, 4);
  EXPECT_EQ(r.NextOfKinTlf.get(), "91234567");
  EXPECT_EQ(r.LunchLengd, 30);
  EXPECT_EQ(r.PayedLunch, 1);
  EXPECT_DOUBLE_EQ(r.BaseSalary, 187.5);
  EXPECT_EQ(r.DocGroups[0].Fp, 9);
  EXPECT_EQ(r.DocGroups[0].Name.get(), "Rutiner A");
  EXPECT_EQ(r.DocGroups[7].Fp, 16);
  EXPECT_EQ(r.Password.get(), "hemmelig");
  EXPECT_EQ(r.PersonNr.get(), "12345");
  EXPECT_EQ(r.PNr.get(), "010190");
  EXPECT_EQ(r.Area.get(), "FRUKT");
  EXPECT_EQ(r.FotoDocFp, 333);
  EXPECT_EQ(r.HiredByNr, 105);
  EXPECT_EQ(r.HiredByFp, 5);
  EXPECT_EQ(r.HiredByName.get(), "Gard AS");
  EXPECT_DOUBLE_EQ(r.SalaryMin, 150.0);
  EXPECT_DOUBLE_EQ(r.SalaryPrKg, 3.5);
  EXPECT_EQ(r.StillingsProsent, 80);
  EXPECT_EQ(r.SalarySetup, 2);
  EXPECT_EQ(r.Gender, 'F');
  EXPECT_EQ(r.EMailFirma.get(), "kari@firma.no");
  EXPECT_DOUBLE_EQ(r.ArbeidsgiverAvg, 14.1);
  EXPECT_DOUBLE_EQ(r.SkatteProsent, 33.0);
  EXPECT_EQ(r.Sko.get(), "42");
  EXPECT_EQ(r.Genser.get(), "M");
  EXPECT_EQ(r.Bukse.get(), "L");
  EXPECT_EQ(r.Ytterkle.get(), "XL");
  EXPECT_EQ(r.HMSNr.get(), "HMS-9");
  EXPECT_EQ(r.AccessMore, 1);
  EXPECT_EQ(r.WorkHourDisplayHide, 1);
  EXPECT_EQ(r.StartLimitMin, 15);
  EXPECT_DOUBLE_EQ(r.StartTime, 0.25);
  EXPECT_EQ(r.SesongArbeider, 1);
  EXPECT_EQ(r.KortNr, 12);
  EXPECT_EQ(r.IncludeAvdProsedyrer, 1);
}

TEST(CrewItemRecord, ReadsEveryFieldAtItsOffset) {
  std::vector<std::uint8_t> b(CrewItemRecordBytes, 0xEE);  // the unused bytes stay as sent
  PutAt<std::int32_t>(b, 49, 46000);
  PutAt<std::int32_t>(b, 53, 7);
  // Bytes 57 to 60, between the previous integer and this one, are left at 0xEE and are looked at
  // through Reserved57 below.
  PutAt<std::int32_t>(b, 61, 2);
  // The rest of the slot holds 0xEE, not zeros, so get() gives exactly "Regnjakke" only if it goes
  // by the length byte 9 at offset 65.
  PutText(b, 65, "Regnjakke");
  PutText(b, 106, "Lager");
  PutText(b, 137, "Admin");
  PutText(b, 168, "Str. L");
  PutAt<std::int32_t>(b, 369, 46010);
  PutAt<std::int32_t>(b, 373, 1);
  PutText(b, 377, "Kontor");
  PutText(b, 408, "Kari Nordmann");

  TCrewItemRecord r;
  std::memcpy(&r, b.data(), sizeof r);
  EXPECT_EQ(r.Dato, 46000);
  EXPECT_EQ(r.AnsattFp, 7);
  EXPECT_EQ(r.Reserved57[0], 0xEE);
  EXPECT_EQ(r.Antall, 2);
  EXPECT_EQ(r.Artikkel.get(), "Regnjakke");
  EXPECT_EQ(r.Sted.get(), "Lager");
  EXPECT_EQ(r.LevAv.get(), "Admin");
  EXPECT_EQ(r.Info.get(), "Str. L");
  EXPECT_EQ(r.InnDato, 46010);
  EXPECT_EQ(r.InnAntall, 1);
  EXPECT_EQ(r.InnAv.get(), "Kontor");
  EXPECT_EQ(r.AnsattNavn.get(), "Kari Nordmann");
  // Written back, the record gives the same bytes.
  std::vector<std::uint8_t> again(CrewItemRecordBytes);
  // The target starts zeroed. A struct shorter than CrewItemRecordBytes would leave zeros at the
  // end, where b holds 0xEE, and the comparison would fail.
  std::memcpy(again.data(), &r, sizeof r);
  EXPECT_EQ(again, b);
}

}  // namespace
