// The field record read and written at its offsets on known bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "records/fields/FeltRecord.h"

namespace {

// Copies a value into the buffer as raw bytes. memcpy is needed because offsets such as 49 or 659
// are not aligned for their types. Nothing checks the range, so At plus the size must stay within
// the buffer.
template <class T>
void Put(std::string& Bytes, std::size_t At, T Value) {
  std::memcpy(Bytes.data() + At, &Value, sizeof Value);
}
// Stores a text as one length byte followed by its characters, with no terminator. "EPLE" at 98
// puts 4 in byte 98 and the letters in 99 to 102. Nothing is cut here, so the caller must keep
// within the field's width.
void PutText(std::string& Bytes, std::size_t At, const std::string& Text) {
  Bytes[At] = static_cast<char>(Text.size());
  std::memcpy(Bytes.data() + At + 1, Text.data(), Text.size());
}
// The counterpart of Put, copying out for the same reason of alignment.
template <class T>
T Get(const std::string& Bytes, std::size_t At) {
  T v;
  std::memcpy(&v, Bytes.data() + At, sizeof v);
  return v;
}
// The length byte is read as unsigned, since a plain char may be signed and a length above 127
// would turn negative.
std::string GetText(const std::string& Bytes, std::size_t At) {
  return Bytes.substr(At + 1, static_cast<unsigned char>(Bytes[At]));
}

TEST(FeltRecord, ReadsEveryFieldAtItsOffset) {
  // The buffer starts as zeros, so the bytes after each short text are known and the whole record
  // can be compared at the end.
  std::string b(FeltRecordSize, '\0');
  Put<std::int32_t>(b, 49, 1234);
  Put<std::int32_t>(b, 53, 77);
  PutText(b, 57, "Nordteigen");
  // The distance to the next offset gives the width: 129 - 98 = 31 bytes, one for the length and
  // 30 for the text.
  PutText(b, 98, "EPLE");
  PutText(b, 129, "AROMA");
  PutText(b, 160, "M9");
  PutText(b, 191, "GRAS");
  Put<std::int32_t>(b, 222, 43000);
  Put<std::int32_t>(b, 226, 50000);
  Put<std::int32_t>(b, 230, 450);
  Put<std::int32_t>(b, 234, 2500);
  Put<double>(b, 238, 3.5);
  Put<double>(b, 246, 1.25);
  Put<double>(b, 254, 1.97);
  Put<double>(b, 262, 0.8);
  // The longest text of the record: 526 - 270 = 256 bytes, a length byte and up to 255 characters.
  PutText(b, 270, "Sprayed late");
  PutText(b, 526, "Graftek");
  b[567] = 1;
  Put<std::int32_t>(b, 568, 46000);
  Put<std::int32_t>(b, 572, 2015);
  PutText(b, 576, "Red Aroma");
  Put<std::int32_t>(b, 617, 12);
  Put<std::int32_t>(b, 621, 11);
  PutText(b, 625, "Felt 4");
  b[646] = 2;
  // Byte 646 is the crop use, where 2 is read as IkkeHausta below. The letters after it lie
  // between the crop use and the field number, and only the comparison of the whole record looks
  // at them.
  b[647] = 'a';
  b[650] = 'd';
  Put<std::int32_t>(b, 651, 4);
  Put<std::int32_t>(b, 655, 45000);
  Put<double>(b, 659, 1.6);
  b[667] = 1;

  TFeltRecord r;
  // The record is filled by a plain copy of bytes. The test therefore depends on the struct having
  // no padding: one extra byte before a member would shift all those after it.
  std::memcpy(&r, b.data(), sizeof r);
  EXPECT_EQ(r.MedlemsNr, 1234);
  EXPECT_EQ(r.MedlemFp, 77);
  EXPECT_EQ(r.TeigNavn.get(), "Nordteigen");
  EXPECT_EQ(r.Hovedgruppe.get(), "EPLE");
  EXPECT_EQ(r.Undergruppe.get(), "AROMA");
  EXPECT_EQ(r.Grunnstamme.get(), "M9");
  EXPECT_EQ(r.VegFriType.get(), "GRAS");
  EXPECT_EQ(r.PlanteDato, 43000);
  EXPECT_EQ(r.RyddaDato, 50000);
  EXPECT_EQ(r.AntallTre, 450);
  EXPECT_EQ(r.ForventetAvling, 2500);
  EXPECT_EQ(r.RadAvstand, 3.5);
  EXPECT_EQ(r.TreAvstand, 1.25);
  EXPECT_EQ(r.Areal, 1.97);
  EXPECT_EQ(r.VegFriBredde, 0.8);
  EXPECT_EQ(r.Anmerkning.get(), "Sprayed late");
  EXPECT_EQ(r.Opphav.get(), "Graftek");
  EXPECT_EQ(r.Okologisk, 1);
  EXPECT_EQ(r.BekreftetDato, 46000);
  EXPECT_EQ(r.ForsteOkoAar, 2015);
  EXPECT_EQ(r.Klone.get(), "Red Aroma");
  EXPECT_EQ(r.TeigFp, 12);
  EXPECT_EQ(r.LastetTeigFp, 11);
  EXPECT_EQ(r.FeltNavn.get(), "Felt 4");
  EXPECT_EQ(r.AvlingBruk, FeltBruk::IkkeHausta);
  EXPECT_EQ(r.FeltNr, 4);
  EXPECT_EQ(r.GyldigFra, 45000);
  EXPECT_EQ(r.Dryppvanning, 1.6);
  EXPECT_EQ(r.Gjodselvanning, 1);

  // The bytes the client does not use travel unchanged.
  std::string back(FeltRecordSize, '\0');
  std::memcpy(back.data(), &r, sizeof r);
  // Compares the whole buffer, so it also covers the marker letters and the unused tails of the
  // texts, which no member check above reads.
  EXPECT_EQ(back, b);
}

TEST(FeltRecord, WritesEveryFieldAtItsOffset) {
  TFeltRecord r;
  // The record is cleared first, because a local struct holds arbitrary bytes until it is set.
  std::memset(&r, 0, sizeof r);
  r.MedlemsNr = 55;
  r.MedlemFp = 9;
  r.TeigNavn.set("Sørteig");
  r.Hovedgruppe.set("PLOMME");
  r.Undergruppe.set("VICTORIA");
  r.Grunnstamme.set("ST. JULIEN");
  r.VegFriType.set("FLIS");
  r.PlanteDato = 44000;
  r.RyddaDato = 51000;
  r.AntallTre = 300;
  r.ForventetAvling = 1800;
  r.RadAvstand = 4.0;
  r.TreAvstand = 2.5;
  r.Areal = 3.0;
  r.VegFriBredde = 1.1;
  r.Anmerkning.set("Note");
  r.Opphav.set("Eigen");
  r.Okologisk = 1;
  r.BekreftetDato = 46100;
  r.ForsteOkoAar = 2020;
  r.Klone.set("Klon 2");
  r.TeigFp = 31;
  r.LastetTeigFp = 30;
  r.FeltNavn.set("Sør 1");
  r.AvlingBruk = FeltBruk::Industri;
  r.FeltNr = 12;
  r.GyldigFra = 45500;
  r.Dryppvanning = 2.2;
  r.Gjodselvanning = 1;
  std::string b(FeltRecordSize, '\0');
  std::memcpy(b.data(), &r, sizeof r);

  EXPECT_EQ(Get<std::int32_t>(b, 49), 55);
  EXPECT_EQ(Get<std::int32_t>(b, 53), 9);
  // The ø is one byte here although it takes two in UTF-8, so set must convert and the length byte
  // must count 7 and not 8. The escape ends by itself at the r, which is not a hexadecimal digit.
  EXPECT_EQ(GetText(b, 57), "S\xF8rteig") << "Windows-1252 on the wire";
  EXPECT_EQ(GetText(b, 98), "PLOMME");
  EXPECT_EQ(GetText(b, 129), "VICTORIA");
  EXPECT_EQ(GetText(b, 160), "ST. JULIEN");
  EXPECT_EQ(GetText(b, 191), "FLIS");
  EXPECT_EQ(Get<std::int32_t>(b, 222), 44000);
  EXPECT_EQ(Get<std::int32_t>(b, 226), 51000);
  EXPECT_EQ(Get<std::int32_t>(b, 230), 300);
  EXPECT_EQ(Get<std::int32_t>(b, 234), 1800);
  EXPECT_EQ(Get<double>(b, 238), 4.0);
  EXPECT_EQ(Get<double>(b, 246), 2.5);
  EXPECT_EQ(Get<double>(b, 254), 3.0);
  EXPECT_EQ(Get<double>(b, 262), 1.1);
  EXPECT_EQ(GetText(b, 270), "Note");
  EXPECT_EQ(GetText(b, 526), "Eigen");
  EXPECT_EQ(b[567], 1);
  EXPECT_EQ(Get<std::int32_t>(b, 568), 46100);
  EXPECT_EQ(Get<std::int32_t>(b, 572), 2020);
  EXPECT_EQ(GetText(b, 576), "Klon 2");
  EXPECT_EQ(Get<std::int32_t>(b, 617), 31);
  EXPECT_EQ(Get<std::int32_t>(b, 621), 30);
  EXPECT_EQ(GetText(b, 625), "S\xF8r 1");
  // The crop use takes a single byte, and Industri is stored as 1.
  EXPECT_EQ(b[646], 1);
  EXPECT_EQ(Get<std::int32_t>(b, 651), 12);
  EXPECT_EQ(Get<std::int32_t>(b, 655), 45500);
  EXPECT_EQ(Get<double>(b, 659), 2.2);
  EXPECT_EQ(b[667], 1);
}

TEST(FeltRecord, TextsAreCutToTheirWidths) {
  TFeltRecord r;
  std::memset(&r, 0, sizeof r);
  // 30 characters go into a field of 20. The text ends at byte 645 and the crop use follows at
  // 646, so a copy that ran on would write x into it. That is what the check of AvlingBruk
  // catches.
  r.FeltNavn.set(std::string(30, 'x'));
  r.Hovedgruppe.set(std::string(40, 'y'));
  EXPECT_EQ(r.FeltNavn.get().size(), 20u);
  EXPECT_EQ(r.Hovedgruppe.get().size(), 30u);
  EXPECT_EQ(r.AvlingBruk, 0) << "the byte after the field name is untouched";
  EXPECT_EQ(r.Grunnstamme.len, 0);
}

}  // namespace
