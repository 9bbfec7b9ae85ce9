// The harvest-picking records on known bytes: each field is read from its
// place in the record as the server sends it, and a field set through the
// layout lands on its byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/lib/Codepage.h"
#include "records/shell/TableCatalog.h"
#include "records/staff/AnsattUtbetalingRecord.h"
#include "records/staff/HentingDagRecord.h"
#include "records/staff/HentingPrisRecord.h"
#include "records/staff/HentingRecord.h"

namespace {

// Checks the record structs against literal byte offsets, in both directions. The reading tests
// fill a zeroed buffer through PutAt and PutText, copy it over the struct and compare the fields;
// the writing tests set fields and look at the raw bytes, partly through GetAt. The offsets are
// written out by hand and not taken from the structs, so a field that moves or changes width makes
// a test fail. Values are copied with memcpy because many offsets, such as 49, are not aligned for
// their type. The helpers check no bounds, so offset plus size must stay inside the buffer.
template <class T>
void PutAt(std::vector<std::uint8_t>& Bytes, std::size_t Offset, T Value) {
  std::memcpy(Bytes.data() + Offset, &Value, sizeof Value);
}
// A short string as the server sends it: a length byte and Windows-1252 bytes.
void PutText(std::vector<std::uint8_t>& Bytes, std::size_t Offset, const std::string& Utf8) {
  // Converted before the length is taken, since the length byte counts Windows-1252 bytes:
  // "Jordbærlia" is 10 there but 11 in UTF-8.
  const std::string text = Utf8ToCp1252(Utf8);
  Bytes[Offset] = static_cast<std::uint8_t>(text.size());
  std::memcpy(Bytes.data() + Offset + 1, text.data(), text.size());
}
// T cannot be deduced from the arguments, so the caller names it, and it must have the width of
// the stored field.
template <class T>
T GetAt(const void* Record, std::size_t Offset) {
  T v;
  std::memcpy(&v, static_cast<const std::uint8_t*>(Record) + Offset, sizeof v);
  return v;
}

// The buffers in the reading tests are sized by these constants while the copy takes sizeof the
// struct, so catalog, constant and struct have to agree.
TEST(HentingRecords, SizesMatchTheTableCatalog) {
  EXPECT_EQ(CatalogRecordSize("Henting"), HentingRecordSize);
  EXPECT_EQ(CatalogRecordSize("HentingDag"), HentingDagRecordSize);
  EXPECT_EQ(CatalogRecordSize("HentingPris"), HentingPrisRecordSize);
  EXPECT_EQ(CatalogRecordSize("AkkordOverstyring"), AkkordOverstyringRecordSize);
  EXPECT_EQ(CatalogRecordSize("AnsattUtbetaling"), AnsattUtbetalingRecordSize);
}

// The record's own fields start at byte 49, after the header, which holds the record number at
// byte 4. A text field takes one byte more than its longest text: the worker's name runs from 77
// to 138, 61 bytes for 60 characters.
TEST(HentingRecord, ReadsEveryFieldAtItsOffset) {
  std::vector<std::uint8_t> b(HentingRecordSize, 0);
  PutAt<std::int32_t>(b, 4, 4711);
  PutAt<double>(b, 49, 46000.3125);
  PutAt<double>(b, 57, 0.25);
  PutAt<double>(b, 65, 1.0 / 3.0);
  PutAt<std::int32_t>(b, 73, 12);
  PutText(b, 77, "Ola Plukker");
  PutAt<std::int32_t>(b, 138, 305);
  PutAt<std::int32_t>(b, 142, 88);
  PutText(b, 146, "Berit Bonde");
  PutAt<std::int32_t>(b, 207, 9);
  PutText(b, 211, "Jordbærlia");
  PutText(b, 252, "vekta");
  PutText(b, 293, "JORDBÆR");
  PutText(b, 324, "SONATA");
  // Slots 1, 2 and 10 used; the rest free.
  PutAt<std::int32_t>(b, 355, 501);
  PutText(b, 359, "Klasse 1");
  PutAt<double>(b, 400, 12.5);
  // A slot is 53 bytes: a 4-byte group number, a 41-byte name and an 8-byte weight. The second
  // slot therefore starts at 355 + 53 = 408.
  PutAt<std::int32_t>(b, 355 + 53, 502);
  PutText(b, 359 + 53, "Klasse 2");
  PutAt<double>(b, 400 + 53, 3.25);
  // The tenth slot starts at 355 + 9 * 53 = 832 and its weight at 877, ending at 885, exactly
  // where the sum begins.
  PutAt<std::int32_t>(b, 355 + 9 * 53, 510);
  PutText(b, 359 + 9 * 53, "Industri");
  PutAt<double>(b, 400 + 9 * 53, 0.75);
  PutAt<double>(b, 885, 16.5);
  PutText(b, 893, "6.25-6.25-Skannet");
  PutText(b, 1149, "KASSE");
  PutAt<double>(b, 1180, 12.0);

  THentingRecord r;
  std::memcpy(&r, b.data(), sizeof r);
  EXPECT_EQ(r.Header.RecNo, 4711);
  EXPECT_DOUBLE_EQ(r.Dato, 46000.3125);
  EXPECT_DOUBLE_EQ(r.FraTid, 0.25);
  EXPECT_DOUBLE_EQ(r.TilTid, 1.0 / 3.0);
  EXPECT_EQ(r.AnsattFp, 12);
  EXPECT_EQ(r.AnsattNavn.get(), "Ola Plukker");
  EXPECT_EQ(r.MedlemNr, 305);
  EXPECT_EQ(r.MedlemFp, 88);
  EXPECT_EQ(r.MedlemNavn.get(), "Berit Bonde");
  EXPECT_EQ(r.FeltFp, 9);
  EXPECT_EQ(r.FeltNavn.get(), "Jordbærlia");
  EXPECT_EQ(r.SkannetAv.get(), "vekta");
  EXPECT_EQ(r.HovedGruppe.get(), "JORDBÆR");
  EXPECT_EQ(r.UnderGruppe.get(), "SONATA");
  EXPECT_EQ(r.Slot[0].PrisGruppeFp, 501);
  EXPECT_EQ(r.Slot[0].PrisGruppeNavn.get(), "Klasse 1");
  EXPECT_DOUBLE_EQ(r.Slot[0].Kg, 12.5);
  EXPECT_EQ(r.Slot[1].PrisGruppeFp, 502);
  EXPECT_EQ(r.Slot[1].PrisGruppeNavn.get(), "Klasse 2");
  EXPECT_DOUBLE_EQ(r.Slot[1].Kg, 3.25);
  // The free slots between the used ones must read as zero; a wrong slot width would pull
  // neighbouring bytes into them.
  for (int i = 2; i < 9; ++i) {
    EXPECT_EQ(r.Slot[i].PrisGruppeFp, 0) << i;
    EXPECT_DOUBLE_EQ(r.Slot[i].Kg, 0.0) << i;
  }
  EXPECT_EQ(r.Slot[9].PrisGruppeFp, 510);
  EXPECT_EQ(r.Slot[9].PrisGruppeNavn.get(), "Industri");
  EXPECT_DOUBLE_EQ(r.Slot[9].Kg, 0.75);
  EXPECT_DOUBLE_EQ(r.SumKg, 16.5);
  EXPECT_EQ(r.Kommentar.get(), "6.25-6.25-Skannet");
  EXPECT_EQ(r.Enhet.get(), "KASSE");
  EXPECT_DOUBLE_EQ(r.KgPrEnhet, 12.0);
}

// Five letters precede the "æ" in both texts, so it sits at the field's offset plus 1 for the
// length byte plus 5. The lengths 10 and 7 would be 11 and 8 if UTF-8 were stored.
TEST(HentingRecord, NonAsciiTextsTravelAsOneBytePerLetter) {
  THentingRecord r{};
  r.FeltNavn.set("Jordbærlia");
  r.HovedGruppe.set("JORDBÆR");
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&r);
  EXPECT_EQ(bytes[211], 10);
  EXPECT_EQ(bytes[211 + 1 + 5], 0xE6);  // "æ" in Windows-1252
  EXPECT_EQ(bytes[293], 7);
  EXPECT_EQ(bytes[293 + 1 + 5], 0xC6);  // "Æ"
  EXPECT_EQ(r.FeltNavn.get(), "Jordbærlia");
}

// The limit itself is kept: 0.001 stays 0.001, while 0.0009, zero and negative values become 1.
TEST(HentingRecord, KgPerUnitBelowOneThousandthCountsAsOne) {
  EXPECT_DOUBLE_EQ(HentingKgPrEnhet(0.0), 1.0);
  EXPECT_DOUBLE_EQ(HentingKgPrEnhet(0.0009), 1.0);
  EXPECT_DOUBLE_EQ(HentingKgPrEnhet(-3.0), 1.0);
  EXPECT_DOUBLE_EQ(HentingKgPrEnhet(0.001), 0.001);
  EXPECT_DOUBLE_EQ(HentingKgPrEnhet(12.0), 12.0);
}

TEST(HentingDagRecord, ReadsEveryFieldAtItsOffset) {
  std::vector<std::uint8_t> b(HentingDagRecordSize, 0);
  PutAt<std::int32_t>(b, 49, 88);
  PutAt<std::int32_t>(b, 53, 305);
  PutAt<std::int32_t>(b, 57, 46001);
  PutText(b, 61, "Berit Bonde");
  // The price per unit comes first, then six pairs of kg and amount, then the two sums: 10 + 20 +
  // 30 + 40 + 5 + 2 = 107 kg and 400 + 800 + 900 + 600 + 250 + 0 = 2950.
  const double values[] = {42.5, 10, 400, 20, 800, 30, 900, 40, 600, 5, 250, 2, 0, 107, 2950};
  // Fifteen doubles of 8 bytes fill 122 up to 242, where the main group's text begins.
  for (int i = 0; i < 15; ++i) PutAt<double>(b, 122 + 8 * i, values[i]);
  PutText(b, 242, "JORDBÆR");
  // Eight different nonzero values, 0xA0 to 0xA7, so that cleared or shifted reserved bytes would
  // show.
  for (int i = 273; i < 281; ++i) b[i] = static_cast<std::uint8_t>(0xA0 + i - 273);

  THentingDagRecord r;
  std::memcpy(&r, b.data(), sizeof r);
  EXPECT_EQ(r.MedlemFp, 88);
  EXPECT_EQ(r.MedlemNr, 305);
  EXPECT_EQ(r.Dag, 46001);
  EXPECT_EQ(r.MedlemNavn.get(), "Berit Bonde");
  EXPECT_DOUBLE_EQ(r.PrisPrEnhet, 42.5);
  EXPECT_DOUBLE_EQ(r.KgDirekte, 10);
  EXPECT_DOUBLE_EQ(r.BelopDirekte, 400);
  EXPECT_DOUBLE_EQ(r.KgButikk, 20);
  EXPECT_DOUBLE_EQ(r.BelopButikk, 800);
  EXPECT_DOUBLE_EQ(r.KgGrossist, 30);
  EXPECT_DOUBLE_EQ(r.BelopGrossist, 900);
  EXPECT_DOUBLE_EQ(r.KgFryst, 40);
  EXPECT_DOUBLE_EQ(r.BelopFryst, 600);
  EXPECT_DOUBLE_EQ(r.KgSelvplukk, 5);
  EXPECT_DOUBLE_EQ(r.BelopSelvplukk, 250);
  EXPECT_DOUBLE_EQ(r.KgKassert, 2);
  EXPECT_DOUBLE_EQ(r.BelopKassert, 0);
  EXPECT_DOUBLE_EQ(r.SumKg, 107);
  EXPECT_DOUBLE_EQ(r.SumBelop, 2950);
  EXPECT_EQ(r.HovedGruppe.get(), "JORDBÆR");
  // The reserved bytes come back unchanged.
  THentingDagRecord copy = r;
  // Compares the whole record, so the reserved bytes must be part of the struct and follow along
  // when it is copied.
  EXPECT_EQ(std::memcmp(&copy, b.data(), HentingDagRecordSize), 0);
}

// The two group texts take 31 bytes each, 57 to 88 and 88 to 119, and the class name takes 41, 131
// to 172. The start of validity is a whole day number, not a double as the picking's date is.
TEST(HentingPrisRecord, ReadsEveryFieldAtItsOffset) {
  std::vector<std::uint8_t> b(HentingPrisRecordSize, 0);
  PutAt<std::int32_t>(b, 49, 46000);
  PutAt<std::int32_t>(b, 53, 88);
  PutText(b, 57, "JORDBÆR");
  PutText(b, 88, "SONATA");
  PutAt<double>(b, 119, 40.0);
  PutAt<std::int32_t>(b, 127, 501);
  PutText(b, 131, "Klasse 1");
  PutText(b, 172, "KURV");
  PutAt<double>(b, 203, 15.0);

  THentingPrisRecord r;
  std::memcpy(&r, b.data(), sizeof r);
  EXPECT_EQ(r.GyldigFra, 46000);
  EXPECT_EQ(r.MedlemFp, 88);
  EXPECT_EQ(r.HovedGruppe.get(), "JORDBÆR");
  EXPECT_EQ(r.UnderGruppe.get(), "SONATA");
  EXPECT_DOUBLE_EQ(r.PrisPrKg, 40.0);
  EXPECT_EQ(r.PrisGruppeFp, 501);
  EXPECT_EQ(r.PrisGruppeNavn.get(), "Klasse 1");
  EXPECT_EQ(r.Enhet.get(), "KURV");
  EXPECT_DOUBLE_EQ(r.Mva, 15.0);
}

TEST(AkkordOverstyringRecord, ReadsEveryFieldAtItsOffset) {
  std::vector<std::uint8_t> b(AkkordOverstyringRecordSize, 0);
  PutAt<std::int32_t>(b, 49, 46002);
  PutAt<std::int32_t>(b, 53, 88);
  PutAt<double>(b, 57, 7.5);
  // The longest text the field holds: the length byte at 65 is 80 and the characters fill 66 to
  // 145. A shorter field would cut it or run past the record.
  std::string remark(80, 'x');
  PutText(b, 65, remark);

  TAkkordOverstyringRecord r;
  std::memcpy(&r, b.data(), sizeof r);
  EXPECT_EQ(r.Dag, 46002);
  EXPECT_EQ(r.MedlemFp, 88);
  EXPECT_DOUBLE_EQ(r.BelopPrKg, 7.5);
  EXPECT_EQ(r.Merknad.get(), remark);  // the full 80 characters, up to the record's last byte
}

// The name field is 61 bytes wide, as in the picking record, which puts the amount at 61 + 61 =
// 122 and the remark at 130.
TEST(AnsattUtbetalingRecord, ReadsEveryFieldAtItsOffset) {
  std::vector<std::uint8_t> b(AnsattUtbetalingRecordSize, 0);
  PutAt<std::int32_t>(b, 49, 12);
  PutAt<std::int32_t>(b, 53, 88);
  PutAt<std::int32_t>(b, 57, 46003);
  PutText(b, 61, "Ola Plukker");
  PutAt<double>(b, 122, 1250.75);
  PutText(b, 130, "Forskudd");

  TAnsattUtbetalingRecord r;
  std::memcpy(&r, b.data(), sizeof r);
  EXPECT_EQ(r.AnsattFp, 12);
  EXPECT_EQ(r.MedlemFp, 88);
  EXPECT_EQ(r.Dag, 46003);
  EXPECT_EQ(r.AnsattNavn.get(), "Ola Plukker");
  EXPECT_DOUBLE_EQ(r.Belop, 1250.75);
  EXPECT_EQ(r.Merknad.get(), "Forskudd");
}

// The opposite direction of the reading tests. The fourth slot starts at 355 + 3 * 53 = 514, and
// its weight lies 45 bytes further on, after the 4-byte number and the 41-byte name, at 559.
TEST(HentingRecord, FieldsSetThroughTheLayoutLandOnTheirBytes) {
  THentingRecord r{};
  r.AnsattFp = 12;
  r.Slot[3].PrisGruppeFp = 504;
  r.Slot[3].Kg = 2.5;
  r.KgPrEnhet = 2.5;
  EXPECT_EQ(GetAt<std::int32_t>(&r, 73), 12);
  EXPECT_EQ(GetAt<std::int32_t>(&r, 355 + 3 * 53), 504);
  EXPECT_DOUBLE_EQ(GetAt<double>(&r, 355 + 3 * 53 + 45), 2.5);
  EXPECT_DOUBLE_EQ(GetAt<double>(&r, 1180), 2.5);
}

}  // namespace
