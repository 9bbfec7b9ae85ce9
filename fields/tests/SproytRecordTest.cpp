// The treatment record and the field link on known bytes: the values the
// server sends land in their fields, the ten 77-byte product filledSlots follow
// each other, and what the client writes goes back to the same places.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records/fields/SproytRecord.h"

namespace {

// Builds the byte image of a record by hand at literal offsets, copies it over the struct with
// memcpy, checks the members, then copies the struct back out and compares the bytes. The Put
// helpers write numbers in the machine's own byte order, and strings behind a length byte, into a
// std::string that plays the server's data. Since the offsets are spelled out here and not taken
// from the struct, a member that moves or changes size shows up as a wrong value. The helpers
// check no bounds, so an offset plus its width must stay inside the buffer.
void PutInt(std::string& b, std::size_t at, std::int32_t v) { std::memcpy(b.data() + at, &v, 4); }
void PutFloat(std::string& b, std::size_t at, float v) { std::memcpy(b.data() + at, &v, 4); }
void PutDouble(std::string& b, std::size_t at, double v) { std::memcpy(b.data() + at, &v, 8); }
// Writes one length byte and then the characters, with no terminator: "EPLE" at 92 puts 4 in byte
// 92 and the letters in 93 to 96. The rest of the field keeps its zeros. The text must fit one
// length byte, so 255 characters at most.
void PutStr(std::string& b, std::size_t at, const std::string& s) {
  b[at] = static_cast<char>(s.size());
  std::memcpy(b.data() + at + 1, s.data(), s.size());
}
// Copies the bytes out instead of casting the pointer, because the offsets asked for, such as 61
// and 930, are not multiples of four.
std::int32_t IntAt(const std::string& b, std::size_t at) {
  std::int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

TEST(SproytRecordTest, KnownBytesLandInTheirFields) {
  // Bytes that no line below sets stay zero. The size must equal sizeof r, since the copy into r
  // reads that many bytes and the round trip compares whole strings, length included.
  std::string b(SproytRecordSize, '\0');
  b[0] = 1;
  PutInt(b, 4, 321);
  PutInt(b, 49, 1001);
  PutInt(b, 53, 17);
  // The next value starts at 88, which leaves 31 bytes here: the length byte and 30 characters.
  PutStr(b, 57, "Aasen Per");
  PutInt(b, 88, 45800);
  PutStr(b, 92, "EPLE");
  PutStr(b, 123, "Skurv etter regn");
  PutInt(b, 164, 6);
  b[168] = 1;  // closed tractor
  b[173] = 1;  // protective clothing
  b[176] = 1;  // rain
  b[183] = 1;  // by hand
  PutFloat(b, 954, 600.5f);
  PutFloat(b, 958, 2.0f);
  PutFloat(b, 962, 3.25f);
  PutFloat(b, 970, 0.8f);
  PutInt(b, 974, 1300);
  PutInt(b, 986, 500);
  PutInt(b, 990, 8);
  PutInt(b, 998, 23);
  PutInt(b, 1002, 1);
  PutInt(b, 1006, 14);
  PutInt(b, 1010, 2);
  PutInt(b, 1014, 500);
  PutInt(b, 1018, -3);
  PutStr(b, 1022, "Kontroller dysene");
  PutStr(b, 1278, "Per");
  b[1319] = 1;
  PutInt(b, 1320, 1000);
  PutDouble(b, 1324, 1234.5);
  PutDouble(b, 1332, 30.0);
  PutDouble(b, 1380, 19.0);
  b[1404] = 1;
  PutStr(b, 1405, "Varsel");
  // Two one-byte members side by side get different values, 1 and 3, so a swap of them would be
  // noticed.
  b[1446] = 1;
  b[1447] = 3;
  PutStr(b, 1448, "Skurv");
  PutInt(b, 1489, 2);
  PutStr(b, 1514, "Taake");
  PutInt(b, 1556, 12);
  PutInt(b, 1560, 4000);
  PutDouble(b, 1568, 1.5);
  PutInt(b, 1576, 700);
  PutFloat(b, 1588, 1.8f);
  PutFloat(b, 1592, 8.0f);
  PutFloat(b, 1608, 6.4f);
  PutInt(b, 1612, 7);
  PutInt(b, 1616, 90);
  // Slots 0, 1 and 9 at 184 + 77 x i.
  const int filledSlots[] = {0, 1, 9};
  for (int i : filledSlots) {
    // Slot 9 starts at 184 + 693 = 877 and ends before 954, exactly where the row length written
    // above begins.
    const std::size_t at = 184 + 77 * static_cast<std::size_t>(i);
    PutStr(b, at, "Middel " + std::to_string(i));
    PutInt(b, at + 21, 100 + i);
    // Amounts differ by slot, 1.5, 3 and 15, so a wrong stride cannot pass by reading a
    // neighbour's value.
    PutFloat(b, at + 25, 1.5f * (i + 1));
    PutFloat(b, at + 29, 0.25f);
    PutFloat(b, at + 33, 0.5f);
    PutFloat(b, at + 37, 0.75f);
    PutFloat(b, at + 41, 0.002f);
    PutFloat(b, at + 45, 399.0f);
    PutInt(b, at + 49, 1);
    PutInt(b, at + 53, 14 + i);
    PutInt(b, at + 57, 10 - i);
  }

  TSproytRecord r;
  // Overwrites the whole object, so nothing from its construction is left; the cast to void* marks
  // the raw copy over a class type as intended.
  std::memcpy(static_cast<void*>(&r), b.data(), sizeof r);
  EXPECT_EQ(r.Header.RecNo, 321);
  EXPECT_EQ(r.MedlemsNr, 1001);
  EXPECT_EQ(r.MedlemFp, 17);
  EXPECT_EQ(r.MedlemNavn.get(), "Aasen Per");
  EXPECT_EQ(r.Dato, 45800);
  EXPECT_EQ(r.Hovedgruppe.get(), "EPLE");
  EXPECT_EQ(r.Tittel.get(), "Skurv etter regn");
  EXPECT_EQ(r.JobType, SproytType::UgrasRad);
  EXPECT_EQ(r.TettTraktor, 1);
  // Stays zero although other flags are set, so none of those bytes lands here.
  EXPECT_EQ(r.Hansker, 0);
  EXPECT_EQ(r.Verneklaer, 1);
  EXPECT_EQ(r.Regn, 1);
  EXPECT_EQ(r.Manuell, 1);
  EXPECT_FLOAT_EQ(r.RadLengde, 600.5f);
  EXPECT_FLOAT_EQ(r.KonsFaktor, 2.0f);
  EXPECT_FLOAT_EQ(r.Areal, 3.25f);
  EXPECT_FLOAT_EQ(r.StripeAreal, 0.8f);
  EXPECT_EQ(r.LiterVann, 1300);
  EXPECT_EQ(r.TankVolum, 500);
  EXPECT_EQ(r.VindRetning, 8);
  EXPECT_EQ(r.TimeStart, 23);
  EXPECT_EQ(r.TimeSlutt, 1);
  EXPECT_EQ(r.HenteFrist, 14);
  EXPECT_EQ(r.HandteringsFrist, 2);
  EXPECT_EQ(r.AntTre, 500);
  EXPECT_EQ(r.Temperatur, -3);
  EXPECT_EQ(r.Anmerk.get(), "Kontroller dysene");
  EXPECT_EQ(r.BehandletAv.get(), "Per");
  EXPECT_EQ(r.SproyteMedBom, 1);
  EXPECT_EQ(r.MengdeDivisor, 1000);
  EXPECT_DOUBLE_EQ(r.TotalKost, 1234.5);
  EXPECT_DOUBLE_EQ(r.Ytelse0, 30.0);
  EXPECT_DOUBLE_EQ(r.Ytelse2, 19.0);
  EXPECT_EQ(r.AlternativVurdert, 1);
  EXPECT_EQ(r.Begrunnelse.get(), "Varsel");
  EXPECT_EQ(r.VannKravFulgt, 1);
  EXPECT_EQ(r.Effekt, 3);
  EXPECT_EQ(r.Skadegjorer.get(), "Skurv");
  EXPECT_EQ(r.ValgtSproyte, 2);
  EXPECT_EQ(r.SproyteNavn2.get(), "Taake");
  EXPECT_EQ(r.Trykk, 12);
  EXPECT_EQ(r.GjVannLiterPrDag, 4000);
  EXPECT_DOUBLE_EQ(r.GjVannInjektorProsent, 1.5);
  EXPECT_EQ(r.GjVannMaxLiterPrTime, 700);
  EXPECT_FLOAT_EQ(r.NKFaktor, 1.8f);
  EXPECT_FLOAT_EQ(r.NitrogenNO3, 8.0f);
  EXPECT_FLOAT_EQ(r.Kalsium, 6.4f);
  EXPECT_EQ(r.AntFeltTilbudt, 7);
  EXPECT_EQ(r.GjVannMinutter, 90);
  for (int i : filledSlots) {
    const TSproytMiddel& m = r.Middel[i];
    EXPECT_EQ(m.Navn.get(), "Middel " + std::to_string(i));
    EXPECT_EQ(m.MiddelFp, 100 + i);
    EXPECT_FLOAT_EQ(m.Mengde, 1.5f * (i + 1));
    EXPECT_FLOAT_EQ(m.Pr100Liter, 0.25f);
    EXPECT_FLOAT_EQ(m.Pr100m, 0.5f);
    EXPECT_FLOAT_EQ(m.PrDaa, 0.75f);
    EXPECT_FLOAT_EQ(m.PrTre, 0.002f);
    EXPECT_FLOAT_EQ(m.Pris, 399.0f);
    EXPECT_EQ(m.HandteringsFrist, 1);
    EXPECT_EQ(m.HenteFrist, 14 + i);
    EXPECT_EQ(m.BlandeRekkefolge, 10 - i);
  }
  // An unfilled slot has a zero length byte, which must read as empty text.
  EXPECT_TRUE(r.Middel[5].Navn.get().empty());
  EXPECT_EQ(r.Middel[5].MiddelFp, 0);

  // Written back, every byte is where it came from.
  std::string out(sizeof r, '\0');
  std::memcpy(out.data(), &r, sizeof r);
  EXPECT_EQ(out, b);
  // A change of the last slot's picking delay touches only its own bytes.
  r.Middel[9].HenteFrist = 30;
  // The changed number sits at 184 + 693 + 53 = 930, so bytes 0 to 929 and everything from 934 on
  // must still match the input.
  std::memcpy(out.data(), &r, sizeof r);
  EXPECT_EQ(IntAt(out, 184 + 77 * 9 + 53), 30);
  EXPECT_EQ(out.substr(0, 184 + 77 * 9 + 53), b.substr(0, 184 + 77 * 9 + 53));
  EXPECT_EQ(out.substr(184 + 77 * 9 + 57), b.substr(184 + 77 * 9 + 57));
}

TEST(SproytRecordTest, TheFieldLinkKeepsTheServersBytesAndCarriesItsMinutes) {
  std::string b(65, '\0');
  b[0] = 1;
  PutInt(b, 4, 77);
  PutInt(b, 8, 12);  // the treatment
  PutInt(b, 12, 40);  // the field
  // Gives bytes 49 to 60 the values 0xD1 to 0xDC, non-zero and all different, so clearing or
  // shifting them is detected.
  for (int i = 49; i < 61; ++i) b[i] = static_cast<char>(0xA0 + i);
  PutInt(b, 61, 45);
  TSproytLinkRecord l;
  std::memcpy(static_cast<void*>(&l), b.data(), sizeof l);
  EXPECT_EQ(l.Header.RecNo, 77);
  EXPECT_EQ(l.Header.LinkKey1, 12);
  EXPECT_EQ(l.Header.LinkKey2, 40);
  EXPECT_EQ(l.Minutter, 45);
  l.Minutter = 90;
  std::string out(sizeof l, '\0');
  std::memcpy(out.data(), &l, sizeof l);
  EXPECT_EQ(out.substr(0, 61), b.substr(0, 61)) << "the 12 bytes the client never touches";
  EXPECT_EQ(IntAt(out, 61), 90);
}

}  // namespace
