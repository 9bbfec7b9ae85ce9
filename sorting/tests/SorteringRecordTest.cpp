// The sorting record and the grading status block as they travel: bytes
// put at the places the server's format has them come out as the named
// fields, and every byte of a record comes back unchanged.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "records/labels/GradingStatusRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "testsupport/RawRecords.h"

namespace {

using testsupport::RawRecord;

// Pins the byte layout of the sorting record and the grading status block from two directions.
// Values put at literal offsets in a raw buffer must come out of the named fields, and a full byte
// pattern copied into a record must come out again untouched. For the sorting record a table
// drives the first check: each row pairs a function that writes raw bytes with one that looks only
// at the typed record, so offset and field are stated independently. Repeating rows are probed
// through an origin plus a stride.
struct TFieldCase {
  // Printed when a check fails. Indices in these names count from 1, as in the offset formulas, so
  // "Utgang[26]" is Utgang[25] in the struct.
  const char* Field;
  // The table fills this with generic lambdas, where the type of r is dependent; that is why text
  // is written as r.template Text<N>.
  std::function<void(RawRecord<TSorteringRecord>&)> Put;
  // Floating-point fields are compared with ==. That holds because the chosen values, such as 18.5
  // or 12.25f, are exact in binary; a value like 0.1f compared with the double 0.1 would fail.
  std::function<bool(const TSorteringRecord&)> Check;
};

// The record is packed: the double KgPrKasse sits at 98, which is no multiple of 8. A text of N
// characters takes N + 1 bytes, so MedlemNavn at 53 with 40 characters ends where Dato starts, at
// 94. Padding or a resized field shifts whatever follows it.
TEST(SorteringRecordLayout, FieldsSitAtTheirPlaces) {
  // Row formulas use an origin one stride before the first row. Exit 1 is at 172 + 27 = 199, right
  // after SalgsOrg (168 + 31), and exit 26 starts at 874 and ends at 901, where KassarInnveid
  // begins. Probing the last row as well as an early one exposes a wrong stride or row count,
  // which row 1 alone could hide.
  const std::vector<TFieldCase> cases = {
      {"MedlemsNr", [](auto& r) { r.Put(49, std::int32_t{4711}); },
       [](const auto& s) { return s.MedlemsNr == 4711; }},
      {"MedlemNavn", [](auto& r) { r.template Text<40>(53, "Aas, Per"); },
       [](const auto& s) { return s.MedlemNavn.get() == "Aas, Per"; }},
      {"Dato", [](auto& r) { r.Put(94, std::int32_t{45000}); },
       [](const auto& s) { return s.Dato == 45000; }},
      {"KgPrKasse", [](auto& r) { r.Put(98, 18.5); }, [](const auto& s) { return s.KgPrKasse == 18.5; }},
      {"Hovedgruppe", [](auto& r) { r.template Text<30>(106, "EPLE"); },
       [](const auto& s) { return s.Hovedgruppe.get() == "EPLE"; }},
      {"Undergruppe", [](auto& r) { r.template Text<30>(137, "AROMA"); },
       [](const auto& s) { return s.Undergruppe.get() == "AROMA"; }},
      {"SalgsOrg", [](auto& r) { r.template Text<30>(168, "SS1"); },
       [](const auto& s) { return s.SalgsOrg.get() == "SS1"; }},
      // Exit i (1-26) at 172 + 27 i.
      {"Utgang[1].PrisGruppe", [](auto& r) { r.Put(172 + 27, std::int32_t{31}); },
       [](const auto& s) { return s.Utgang[0].PrisGruppe == 31; }},
      {"Utgang[26].PrisGruppeNavn", [](auto& r) { r.template Text<15>(172 + 27 * 26 + 4, "Klasse 1"); },
       [](const auto& s) { return s.Utgang[25].PrisGruppeNavn.get() == "Klasse 1"; }},
      {"Utgang[2].Antall", [](auto& r) { r.Put(172 + 54 + 20, std::int16_t{-7}); },
       [](const auto& s) { return s.Utgang[1].Antall == -7; }},
      {"Utgang[3].Kg", [](auto& r) { r.Put(172 + 81 + 22, 12.25f); },
       [](const auto& s) { return s.Utgang[2].Kg == 12.25f; }},
      {"Utgang[26].Klasse", [](auto& r) { r.Put(172 + 27 * 26 + 26, std::uint8_t{13}); },
       [](const auto& s) { return s.Utgang[25].Klasse == 13; }},
      {"KassarInnveid", [](auto& r) { r.Put(901, std::uint16_t{65000}); },
       [](const auto& s) { return s.KassarInnveid == 65000; }},
      {"KgInnveid", [](auto& r) { r.Put(903, 1.5); }, [](const auto& s) { return s.KgInnveid == 1.5; }},
      {"KgSortert", [](auto& r) { r.Put(911, 2.5); }, [](const auto& s) { return s.KgSortert == 2.5; }},
      {"KgUtkast", [](auto& r) { r.Put(919, 3.5); }, [](const auto& s) { return s.KgUtkast == 3.5; }},
      {"KgKlasse1", [](auto& r) { r.Put(927, 4.5); }, [](const auto& s) { return s.KgKlasse1 == 4.5; }},
      {"KgKlasse2", [](auto& r) { r.Put(935, 5.5); }, [](const auto& s) { return s.KgKlasse2 == 5.5; }},
      {"ProsentKlasse1", [](auto& r) { r.Put(943, 61.0); },
       [](const auto& s) { return s.ProsentKlasse1 == 61.0; }},
      {"ProsentKlasse2", [](auto& r) { r.Put(951, 21.0); },
       [](const auto& s) { return s.ProsentKlasse2 == 21.0; }},
      {"ProsentUtkast", [](auto& r) { r.Put(959, 18.0); },
       [](const auto& s) { return s.ProsentUtkast == 18.0; }},
      {"RegistrertAv", [](auto& r) { r.template Text<30>(967, "Kari"); },
       [](const auto& s) { return s.RegistrertAv.get() == "Kari"; }},
      {"Anmerkning", [](auto& r) { r.template Text<200>(998, "Rote"); },
       [](const auto& s) { return s.Anmerkning.get() == "Rote"; }},
      {"StartTid", [](auto& r) { r.Put(1199, 45000.25); },
       [](const auto& s) { return s.StartTid == 45000.25; }},
      {"SluttTid", [](auto& r) { r.Put(1207, 45000.75); },
       [](const auto& s) { return s.SluttTid == 45000.75; }},
      {"Godkjent", [](auto& r) { r.Put(1215, std::uint8_t{1}); }, [](const auto& s) { return s.Godkjent == 1; }},
      {"LotNr", [](auto& r) { r.Put(1216, std::int32_t{311830}); },
       [](const auto& s) { return s.LotNr == 311830; }},
      {"OvervektProsent", [](auto& r) { r.Put(1220, 2.5); },
       [](const auto& s) { return s.OvervektProsent == 2.5; }},
      {"OrgKg[1]", [](auto& r) { r.Put(1228, 7.5f); }, [](const auto& s) { return s.OrgKg[0] == 7.5f; }},
      {"OrgKg[26]", [](auto& r) { r.Put(1228 + 25 * 4, 8.5f); },
       [](const auto& s) { return s.OrgKg[25] == 8.5f; }},
      {"OrgPrisGruppe[26]", [](auto& r) { r.Put(1332 + 25 * 2, std::int16_t{301}); },
       [](const auto& s) { return s.OrgPrisGruppe[25] == 301; }},
      // Finished goods i (1-26) at 1346 + 38 i.
      {"Ferdigvare[1].Vare", [](auto& r) { r.Put(1346 + 38 + 1, std::int32_t{77}); },
       [](const auto& s) { return s.Ferdigvare[0].Vare == 77; }},
      {"Ferdigvare[2].Antall", [](auto& r) { r.Put(1346 + 76 + 9, std::int32_t{40}); },
       [](const auto& s) { return s.Ferdigvare[1].Antall == 40; }},
      {"Ferdigvare[26].KgPrEnhet", [](auto& r) { r.Put(1346 + 38 * 26 + 13, 0.75f); },
       [](const auto& s) { return s.Ferdigvare[25].KgPrEnhet == 0.75f; }},
      {"Ferdigvare[26].VareNavn", [](auto& r) { r.template Text<20>(1346 + 38 * 26 + 17, "Eple 1kg"); },
       [](const auto& s) { return s.Ferdigvare[25].VareNavn.get() == "Eple 1kg"; }},
      {"KgSortertFor", [](auto& r) { r.Put(2372, 9.5); },
       [](const auto& s) { return s.KgSortertFor == 9.5; }},
      {"AvrekningDato", [](auto& r) { r.Put(2380, std::int32_t{45100}); },
       [](const auto& s) { return s.AvrekningDato == 45100; }},
      {"KgLevert", [](auto& r) { r.Put(2384, 10.5); }, [](const auto& s) { return s.KgLevert == 10.5; }},
      {"AnmerkningLager", [](auto& r) { r.template Text<200>(2392, "Lager"); },
       [](const auto& s) { return s.AnmerkningLager.get() == "Lager"; }},
      // Delivery i (1-20) at 2573 + 20 i.
      {"Levering[1].LeveringFp", [](auto& r) { r.Put(2573 + 20, std::int32_t{12}); },
       [](const auto& s) { return s.Levering[0].LeveringFp == 12; }},
      {"Levering[5].Kg", [](auto& r) { r.Put(2573 + 100 + 12, 250.0); },
       [](const auto& s) { return s.Levering[4].Kg == 250.0; }},
      {"Levering[20].Kassar", [](auto& r) { r.Put(2573 + 400 + 8, std::int32_t{3}); },
       [](const auto& s) { return s.Levering[19].Kassar == 3; }},
      {"AvrekningBetaling", [](auto& r) { r.Put(2993, std::int32_t{5}); },
       [](const auto& s) { return s.AvrekningBetaling == 5; }},
      {"AvrekningNr", [](auto& r) { r.Put(2997, std::int32_t{6}); },
       [](const auto& s) { return s.AvrekningNr == 6; }},
      {"KrUtgang[26]", [](auto& r) { r.Put(3001 + 25 * 8, 4.25); },
       [](const auto& s) { return s.KrUtgang[25] == 4.25; }},
      {"Maskin", [](auto& r) { r.template Text<30>(3209, "CELOX1"); },
       [](const auto& s) { return s.Maskin.get() == "CELOX1"; }},
      {"KrAvrekna", [](auto& r) { r.Put(3240, 100.5); }, [](const auto& s) { return s.KrAvrekna == 100.5; }},
      {"KrTrekk", [](auto& r) { r.Put(3248, 10.25); }, [](const auto& s) { return s.KrTrekk == 10.25; }},
      {"KgOvervekt", [](auto& r) { r.Put(3256, 1.25); }, [](const auto& s) { return s.KgOvervekt == 1.25; }},
      {"PakkeriGln", [](auto& r) { r.Put(3264, std::int64_t{7080001234567}); },
       [](const auto& s) { return s.PakkeriGln == 7080001234567; }},
      {"PakkeriNavn", [](auto& r) { r.template Text<30>(3272, "Pakkhuset"); },
       [](const auto& s) { return s.PakkeriNavn.get() == "Pakkhuset"; }},
      {"Prisgrunnlag", [](auto& r) { r.Put(3303, std::int32_t{45200}); },
       [](const auto& s) { return s.Prisgrunnlag == 45200; }},
      {"AvrekningFlagg", [](auto& r) { r.Put(3307, std::uint8_t{1}); },
       [](const auto& s) { return s.AvrekningFlagg == 1; }},
      {"MedlemFp", [](auto& r) { r.Put(3308, std::int32_t{88}); }, [](const auto& s) { return s.MedlemFp == 88; }},
      {"SiloFp", [](auto& r) { r.Put(3312, std::int32_t{9}); }, [](const auto& s) { return s.SiloFp == 9; }},
      {"SiloNavn", [](auto& r) { r.template Text<40>(3316, "Silo A"); },
       [](const auto& s) { return s.SiloNavn.get() == "Silo A"; }},
      {"KoVerdi", [](auto& r) { r.Put(3357, 0.5f); }, [](const auto& s) { return s.KoVerdi == 0.5f; }},
  };
  for (const TFieldCase& c : cases) {
    // Each case gets its own buffer, so a value put by an earlier case cannot make a later check
    // pass.
    RawRecord<TSorteringRecord> raw;
    c.Put(raw);
    // The record is over 3300 bytes, as KoVerdi alone starts at 3357, and is kept on the heap. It
    // is taken from the buffer only after Put has run.
    const auto s = std::make_unique<TSorteringRecord>(raw.Record());
    // A failed expectation does not end the loop, so one run lists each misplaced field by name.
    EXPECT_TRUE(c.Check(*s)) << c.Field;
  }
}

// Complements the field table: bytes that no case there names must survive the trip through the
// struct too.
TEST(SorteringRecordLayout, EveryByteComesBackUnchanged) {
  std::vector<std::uint8_t> bytes(SorteringRecordSize);
  // Since 7 is odd, any 256 consecutive bytes are all different, so a byte moved by a short
  // distance shows up. Byte 0 is 3, byte 36 is 255 and byte 37 wraps to 6.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  auto s = std::make_unique<TSorteringRecord>();
  // The copy goes straight over the object, which needs the struct to be trivially copyable and at
  // least SorteringRecordSize bytes long.
  std::memcpy(s.get(), bytes.data(), bytes.size());
  // A field changed through its name touches only its own bytes.
  s->LotNr = 0x01020304;
  std::vector<std::uint8_t> back(SorteringRecordSize);
  std::memcpy(back.data(), s.get(), back.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // These four bytes are LotNr, overwritten above; they are checked separately after the loop.
    if (i >= 1216 && i < 1220) continue;
    // An assertion, not an expectation: a shifted layout would otherwise report thousands of
    // differing bytes, while the first one already tells where the shift begins.
    ASSERT_EQ(back[i], bytes[i]) << "byte " << i;
  }
  // The number is stored little-endian: the lowest byte of 0x01020304 comes first, at 1216, and
  // the highest last, at 1219.
  EXPECT_EQ(back[1216], 0x04);
  EXPECT_EQ(back[1219], 0x01);
}

// An exit row is 39 bytes, 31 for a text of 30 characters and 8 for the kg. Row 25, counted from
// 0, starts at 262 + 975 = 1237 and ends at 1276, exactly where ProgressMax begins, so the stride,
// the row count and the fields after the rows are tied together.
TEST(GradingStatusLayout, ExitRowsFollowTheGroupsAndEndAtTheProgress) {
  RawRecord<TGradingStatus> raw;
  raw.Put(4, std::int32_t{88});
  raw.template Text<30>(262, "Klasse 1 70+");
  // The kg follow the text's 31 bytes directly, at 293, an odd offset that only a packed struct
  // can have.
  raw.Put(262 + 31, 12.5);
  raw.template Text<30>(262 + 39 * 25, "Utkast");
  raw.Put(262 + 39 * 25 + 31, 3.25);
  raw.Put(1276, std::int32_t{1000});
  raw.Put(1280, std::int32_t{400});
  raw.template Text<20>(1284, "311830");
  // The typed copy is taken once, after all the puts, so the fields are also shown not to overlap
  // one another.
  const TGradingStatus s = raw.Record();
  EXPECT_EQ(s.MedlemFp, 88);
  EXPECT_EQ(s.Utgang[0].PrisGruppe.get(), "Klasse 1 70+");
  EXPECT_EQ(s.Utgang[0].Kg, 12.5);
  EXPECT_EQ(s.Utgang[25].PrisGruppe.get(), "Utkast");
  EXPECT_EQ(s.Utgang[25].Kg, 3.25);
  EXPECT_EQ(s.ProgressMax, 1000);
  EXPECT_EQ(s.ProgressPos, 400);
  EXPECT_EQ(s.BatchNr.get(), "311830");
}

}  // namespace
