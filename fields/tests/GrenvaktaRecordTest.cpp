// The grower-analysis record and its rules on known bytes: where each
// block lies in the 20,658 bytes, the two request buffers, the texts that
// may fill their field, the settings file, the application locks and the
// purchase figures.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fields/grenvakta/GrenvaktaCalc.h"
#include "foundation/lib/MyMath.h"
#include "records/fields/GrenvaktaRecord.h"

namespace {

// A zeroed record as raw bytes.
struct TRaw {
  // Bytes, DoubleAt and IntAt read this same record, so a test writes through named fields and
  // checks through offsets counted from its first byte.
  TGrenvaktaRecord Rec;
  TRaw() { std::memset(&Rec, 0, sizeof Rec); }
  const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(&Rec); }
  double DoubleAt(std::size_t Offset) const {
    // The offsets need not be multiples of eight (2423 is odd), so the value is copied out
    // bytewise; reading through a cast pointer would be a misaligned access.
    double v;
    std::memcpy(&v, Bytes() + Offset, sizeof v);
    return v;
  }
  std::int32_t IntAt(std::size_t Offset) const {
    std::int32_t v;
    std::memcpy(&v, Bytes() + Offset, sizeof v);
    return v;
  }
};

TEST(GrenvaktaRecord, PurchaseAndFruitBlocksLieAtTheirOffsets) {
  TRaw r;
  // Group g, figure i at 2423 + 56 g + 8 i.
  for (int g = 0; g < GvPurchaseGroups; ++g)
    for (int i = 0; i < 7; ++i) r.Rec.Innkjop[g][i] = 100 * g + i + 0.5;
  // Reading starts only after all cells are written, so a cell overwritten by a neighbour would
  // show. Each value names its cell: group 2, figure 3 holds 203.5 at 2423 + 112 + 24 = 2559. Six
  // groups of 56 bytes end at 2759, where the fruit kinds begin.
  for (int g = 0; g < GvPurchaseGroups; ++g)
    for (int i = 0; i < 7; ++i) EXPECT_EQ(r.DoubleAt(2423 + 56 * g + 8 * i), 100 * g + i + 0.5) << g << " " << i;
  // Kind k at 2759 + 128 k: kg per year at +0..+32, area +40, class 1 +48/+56,
  // kg/da +64/+72, kr/da +80/+88, kr/kg +96/+104.
  for (int k = 0; k < GvFruitKinds; ++k) {
    TGvFruit f;
    std::memset(&f, 0, sizeof f);
    for (int y = 0; y < GvYears; ++y) f.Kg[y] = 1000 * k + y;
    f.Areal = k + 0.25;
    // From here each figure is given its own offset within the block as its value, so two fields
    // that changed places would show up as a wrong number at a known offset.
    f.Kl1Prod = 48;
    f.Kl1Best = 56;
    f.KgDaProd = 64;
    f.KgDaBest = 72;
    f.KrDaProd = 80;
    f.KrDaBest = 88;
    f.KrKgProd = 96;
    f.KrKgBest = 104;
    std::memcpy(&r.Rec.Frukt[k], &f, sizeof f);
  }
  for (int k = 0; k < GvFruitKinds; ++k) {
    // Kind 1 starts at 2759 + 128 = 2887, and its third year lies at 2887 + 16 = 2903 with the
    // value 1002.
    const std::size_t base = 2759 + 128 * k;
    for (int y = 0; y < GvYears; ++y) EXPECT_EQ(r.DoubleAt(base + 8 * y), 1000 * k + y);
    EXPECT_EQ(r.DoubleAt(base + 40), k + 0.25);
    for (int at : {48, 56, 64, 72, 80, 88, 96, 104}) EXPECT_EQ(r.DoubleAt(base + at), at) << k << " +" << at;
    // Two further doubles fill the block from +112 to its 128 bytes. They read 0 because the local
    // block was cleared before it was copied in.
    EXPECT_EQ(r.DoubleAt(base + 112), 0);
    EXPECT_EQ(r.DoubleAt(base + 120), 0);
  }
}

TEST(GrenvaktaRecord, TwentyFieldFramesOf203Bytes) {
  TRaw r;
  for (int n = 0; n < GvFrames; ++n) {
    TGvFieldFrame f;
    std::memset(&f, 0, sizeof f);
    f.Art.set("EPLE");
    // The third variety lies at 93 and the next text at 124, so a text takes 31 bytes: a length
    // byte and room for 30 characters. Three varieties after the kind give 31 + 2 * 31 = 93.
    f.Sort[2].set("AROMA");
    f.StovSort.set("RED");
    f.Antall[0] = n + 1;
    f.Antall[3] = 7 * n;
    f.Planteavstand = 1.25;
    f.Radavstand = 3.5;
    f.Sprenging = 1;
    f.Oppstotting = 4;
    f.Dekke = 3;
    f.Vatning = 1;
    f.Gjodselvatning = 1;
    std::memcpy(&r.Rec.Felt[n], &f, sizeof f);
  }
  for (int n = 0; n < GvFrames; ++n) {
    // Frame 10, for example, starts at 12625 + 2030 = 14655.
    const std::size_t at = 12625 + 203 * static_cast<std::size_t>(n);
    const std::uint8_t* b = r.Bytes() + at;
    EXPECT_EQ(b[0], 4) << n;  // the kind's length byte
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 1), 4), "EPLE");
    EXPECT_EQ(b[93], 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 94), 5), "AROMA");
    EXPECT_EQ(b[124], 3);
    // The counts are four-byte integers in a row, so the fourth lies at 155 + 12 = 167 and the
    // planting distance follows directly at 171.
    EXPECT_EQ(r.IntAt(at + 155), n + 1);
    EXPECT_EQ(r.IntAt(at + 167), 7 * n);
    EXPECT_EQ(r.DoubleAt(at + 171), 1.25);
    EXPECT_EQ(r.DoubleAt(at + 179), 3.5);
    EXPECT_EQ(b[189], 1);
    EXPECT_EQ(r.IntAt(at + 190), 4);
    EXPECT_EQ(r.IntAt(at + 194), 3);
    EXPECT_EQ(r.IntAt(at + 198), 1);
    EXPECT_EQ(b[202], 1);
  }
  // Twenty frames take 4060 bytes. A change in the frame's size or number would move the fields
  // stored behind them, such as the one checked at 16693 in the next test.
  EXPECT_EQ(12625 + 203 * GvFrames, 16685);
}

TEST(GrenvaktaRecord, ApplicationsAndQuestionnaireAtTheirOffsets) {
  TRaw r;
  r.Rec.Soknad1.Ferdig = 1;
  r.Rec.Soknad1.Aar = 2014;
  // The six characters give the length byte 6 at 9528. The area follows at 9784, 256 bytes on,
  // which leaves room for a length byte and 255 characters.
  r.Rec.Soknad1.FeltFp.set("12,40,");
  r.Rec.Soknad1.Areal = 3.5;
  r.Rec.Soknad2.Ferdig = 1;
  r.Rec.Soknad2.PlanteAar = 2016;
  // The area lies 777 bytes into either application: 9007 + 777 = 9784 and 10816 + 777 = 11593.
  r.Rec.Soknad2.Areal = 7.25;
  r.Rec.Behandles2 = 1;
  r.Rec.GodkjGjodselplan = 45000;
  r.Rec.HjelpSesong = -1;
  r.Rec.Interessant = 3;
  r.Rec.Praksis[5].Ja = 1;
  r.Rec.Praksis[5].Kommentar.set("bladgjødsel");
  EXPECT_EQ(r.Bytes()[9007], 1);
  EXPECT_EQ(r.IntAt(9008), 2014);
  EXPECT_EQ(r.Bytes()[9528], 6);
  EXPECT_EQ(r.DoubleAt(9784), 3.5);
  EXPECT_EQ(r.Bytes()[10816], 1);
  EXPECT_EQ(r.IntAt(10821), 2016);
  EXPECT_EQ(r.DoubleAt(11593), 7.25);
  EXPECT_EQ(r.Bytes()[16726], 1);
  EXPECT_EQ(r.IntAt(16693), 45000);
  EXPECT_EQ(r.IntAt(16705), -1);
  EXPECT_EQ(r.IntAt(17254), 3);
  EXPECT_EQ(r.Bytes()[18484], 1);
  EXPECT_EQ(r.Bytes()[18485], 11);  // "bladgjødsel" is 11 characters in Windows-1252
}

TEST(GrenvaktaRecord, AFullConclusionEndsAtTheLastByteAndNothingAfter) {
  // The record sits in a larger buffer whose bytes after it must stay.
  std::vector<std::uint8_t> buffer(GrenvaktaRecordSize + 16, 0xEE);
  TGrenvaktaRecord r;
  std::memset(&r, 0, sizeof r);
  // Longer than the field on purpose: 1024 of the 1100 characters are kept, from 19634 to 20657,
  // and no byte is left for a closing zero.
  const std::string text(1100, 'k');
  SetGvFullText(r.Konklusjon, text);
  std::memcpy(buffer.data(), &r, sizeof r);
  EXPECT_EQ(buffer[GrenvaktaRecordSize - 1], 'k') << "the conclusion fills the record to its last byte";
  EXPECT_EQ(buffer[19634], 'k');
  for (std::size_t i = GrenvaktaRecordSize; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << i;
  // With no zero in a full field, the reader has to stop at the field's size.
  EXPECT_EQ(GvFullText(r.Konklusjon), std::string(1024, 'k'));
  // A shorter text ends in a zero; reading stops there.
  SetGvFullText(r.Vurdering, "kort");
  EXPECT_EQ(GvFullText(r.Vurdering), "kort");
  SetGvFullText(r.Framtid, std::string(512, 'f'));
  EXPECT_EQ(GvFullText(r.Framtid).size(), 512u);
  EXPECT_EQ(r.Driftsplan, 0) << "the text of 512 characters stops before the next field";
  // A full field read never runs into the next one.
  r.Driftsplan = 'X';
  // The X removes the zero that might have ended the text by luck. A reader that looked only for a
  // zero would return at least 513 characters here.
  EXPECT_EQ(GvFullText(r.Framtid), std::string(512, 'f'));
}

TEST(GrenvaktaRecord, DeliveryBufferIsPreparedAndReadAtItsOffsets) {
  TGvDeliveryBuffer b = GvDeliveryRequest(314, "PÆRER");
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&b);
  // This is the character '0', not a zero byte; byte 8 below is a binary zero. The two must not be
  // mixed up when the request is prepared.
  EXPECT_EQ(bytes[0], '0');
  EXPECT_EQ(bytes[3], '0');
  std::int32_t member;
  std::memcpy(&member, bytes + 4, 4);
  EXPECT_EQ(member, 314);
  EXPECT_EQ(bytes[8], 0);
  EXPECT_EQ(bytes[9], '0');
  // The length byte counts stored bytes, and Æ takes one of them, so the kind has length 5.
  EXPECT_EQ(bytes[39], 5);
  EXPECT_EQ(bytes[40], 'P');
  EXPECT_EQ(bytes[41], 0xC6) << "Æ in Windows-1252";
  EXPECT_EQ(bytes[237], '0');
  // A reply written at the buffer's offsets lands in the kind's block.
  auto put = [&](std::size_t at, double v) { std::memcpy(reinterpret_cast<std::uint8_t*>(&b) + at, &v, 8); };
  for (int y = 0; y < 5; ++y) put(70 + 8 * y, 1000.0 + y);
  put(150, 4.5);
  put(158, 61);
  put(166, 72);
  // The reply's order differs from the record's: kr/da comes here, before the two kg/da figures,
  // and the best kr/da only at 198. The figures must therefore be moved field by field; a block
  // copy would mix kilos with kroner.
  put(174, 5100);
  put(182, 2200);
  put(190, 3100);
  put(198, 8800);
  put(222, 6.5);
  put(230, 7.25);
  // Left uninitialised, so the last check also requires GvFruitFromReply to fill the reserved part
  // itself.
  TGvFruit f;
  GvFruitFromReply(b, f);
  for (int y = 0; y < 5; ++y) EXPECT_EQ(f.Kg[y], 1000.0 + y);
  EXPECT_EQ(f.Areal, 4.5);
  EXPECT_EQ(f.Kl1Prod, 61);
  EXPECT_EQ(f.Kl1Best, 72);
  EXPECT_EQ(f.KrDaProd, 5100);
  EXPECT_EQ(f.KgDaProd, 2200);
  EXPECT_EQ(f.KgDaBest, 3100);
  EXPECT_EQ(f.KrDaBest, 8800);
  EXPECT_EQ(f.KrKgProd, 6.5);
  EXPECT_EQ(f.KrKgBest, 7.25);
  EXPECT_EQ(f.Reserved[0], 0);
}

TEST(GrenvaktaRecord, TurnoverBufferOffsets) {
  TGvTurnoverBuffer b;
  std::memset(&b, 0, sizeof b);
  b.HovedGruppe.set("EPLE");
  b.UnderGruppe.set("AROMA");
  b.MedlemFp = 77;
  b.Aar = 2015;
  b.Hjemmepakket = 1;
  b.Sortert = 1;
  // The last cell of the table: rows are 24 bytes, so it lies at 103 + 264 + 16 = 383 and ends at
  // 391, the size of the buffer.
  b.Stat[11][2] = 88.5;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&b);
  EXPECT_EQ(bytes[0], 4);
  EXPECT_EQ(bytes[31], 5);
  std::int32_t v;
  std::memcpy(&v, bytes + 93, 4);
  EXPECT_EQ(v, 77);
  std::memcpy(&v, bytes + 97, 4);
  EXPECT_EQ(v, 2015);
  EXPECT_EQ(bytes[101], 1);
  EXPECT_EQ(bytes[102], 1);
  double d;
  std::memcpy(&d, bytes + 103 + 24 * 11 + 16, 8);
  EXPECT_EQ(d, 88.5);
  EXPECT_EQ(103 + 24 * 12, GvTurnoverBufferSize);
}

// ---- settings ---------------------------------------------------------------------

TEST(GrenvaktaSettings, DefaultsAndWhatTheFileSays) {
  const TGrenvaktaSettings empty = GrenvaktaSettingsOf("");
  EXPECT_EQ(empty.StartYear, 2008);
  EXPECT_EQ(empty.Groups[0].MainGroup, "GJØDSEL");
  EXPECT_EQ(empty.Groups[0].Title, "Gjødsel");
  EXPECT_EQ(empty.Groups[3].MainGroup, "GEPEX");
  EXPECT_EQ(empty.Groups[4].Title, "Vatning");
  struct {
    const char* Year;
    std::int32_t Expected;
  } years[] = {{"2011", 2011}, {"abc", 2008}, {"", 2008}, {" 2013 ", 2013}};
  // Text that is no number and an empty value both fall back to 2008, while blanks around a number
  // are ignored.
  for (const auto& c : years) {
    EXPECT_EQ(GrenvaktaSettingsOf(std::string("YEAR=") + c.Year + "\r\n").StartYear, c.Expected) << c.Year;
  }
  // Keys count from 1 and the array from 0, so HovedGruppe2 fills Groups[1]. Overlong values are
  // cut, the main group to 30 characters and the title to 20. Naming only UnderGruppe5 leaves that
  // group's other defaults in place.
  const TGrenvaktaSettings s = GrenvaktaSettingsOf(
      "HovedGruppe2=" + std::string(40, 'H') + "\r\nTittel2=" + std::string(25, 't') + "\r\nUnderGruppe5=DRYPP\r\n");
  EXPECT_EQ(s.Groups[1].MainGroup, std::string(30, 'H'));
  EXPECT_EQ(s.Groups[1].Title, std::string(20, 't'));
  EXPECT_EQ(s.Groups[4].SubGroup, "DRYPP");
  EXPECT_EQ(s.Groups[4].MainGroup, "VATNING");
}

TEST(GrenvaktaSettings, WrittenInTheirOrderAndReadBack) {
  TGrenvaktaSettings s;
  s.StartYear = 2011;
  s.Groups[2].SubGroup = "NETT";
  const std::string text = GrenvaktaSettingsText(s);
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the text. An empty subgroup still gets its line.
  EXPECT_EQ(text.rfind("YEAR=2011\r\nHovedGruppe1=GJØDSEL\r\nUnderGruppe1=\r\nTittel1=Gjødsel\r\nHovedGruppe2=", 0), 0u)
      << text;
  const TGrenvaktaSettings back = GrenvaktaSettingsOf(text);
  EXPECT_EQ(back.StartYear, 2011);
  EXPECT_EQ(back.Groups[2].SubGroup, "NETT");
  EXPECT_EQ(back.Groups[4].Title, "Vatning");
}

// ---- locks -----------------------------------------------------------------------

TEST(GrenvaktaLocks, WhoFindsAnApplicationLockedAndWhoMayReopenIt) {
  // A finished application is locked for staff and producers alike, one being processed only for
  // producers. Reopening takes three things together: staff, level 8 or higher, and 21. Level 7
  // with 21, level 9 without it and a producer with both are each refused.
  struct TCase {
    const char* What;
    std::uint8_t Finished, Processed;
    TGvViewer Viewer;
    bool Locked, MayReopen;
  } cases[] = {
      {"open, staff", 0, 0, {false, false, 5, true}, false, false},
      {"finished, staff level 7 with 21", 1, 0, {false, false, 7, true}, true, false},
      {"finished, staff level 8 with 21", 1, 0, {false, false, 8, true}, true, true},
      {"finished, staff level 9 without 21", 1, 0, {false, false, 9, false}, true, false},
      {"being processed, staff", 0, 1, {false, false, 5, true}, false, false},
      {"being processed, producer", 0, 1, {true, true, 5, false}, true, false},
      {"open, producer", 0, 0, {true, true, 5, false}, false, false},
      {"finished, producer level 8", 1, 0, {true, true, 8, true}, true, false},
  };
  for (const TCase& c : cases) {
    for (int k : {1, 2}) {
      // A fresh record for each application keeps the flags of the first round out of the second.
      // 3 - k is the other application.
      TRaw r;
      GvApplication(r.Rec, k).Ferdig = c.Finished;
      GvBeingProcessed(r.Rec, k) = c.Processed;
      EXPECT_EQ(GvApplicationLocked(r.Rec, k, c.Viewer), c.Locked) << c.What << " application " << k;
      EXPECT_FALSE(GvApplicationLocked(r.Rec, 3 - k, c.Viewer)) << c.What << ": the other stays open";
    }
    EXPECT_EQ(GvMayChangeFinished(c.Viewer), c.MayReopen) << c.What;
  }
}

TEST(GrenvaktaLocks, AChangeIsSeenPerApplication) {
  TRaw a, b;
  EXPECT_FALSE(GvApplicationDiffers(a.Rec, b.Rec, 1));
  b.Rec.Felt[10].Antall[0] = 5;  // the first frame of application 2
  EXPECT_FALSE(GvApplicationDiffers(a.Rec, b.Rec, 1));
  EXPECT_TRUE(GvApplicationDiffers(a.Rec, b.Rec, 2));
  // This field lies outside the Soknad1 block but still counts as part of application 1, so
  // comparing the blocks alone would miss the change.
  b.Rec.Soknad1IkkeFrukt = 0.5;
  EXPECT_TRUE(GvApplicationDiffers(a.Rec, b.Rec, 1));
}

// ---- purchases and the field list ----------------------------------------------------

TEST(GrenvaktaPurchases, AveragesPerDecareAndTheOthersGroup) {
  TGvPurchaseInput in;
  in.OwnArea = 10;
  in.AllArea = 200;
  for (int y = 0; y < GvYears; ++y) {
    for (int g = 0; g < 5; ++g) in.Own[g][y] = 100 * (g + 1);
    in.Own[5][y] = 2000;  // all items: 1500 in the groups, 500 others
  }
  // These are sums over the five years, without a year index, unlike the growers' own amounts. The
  // five groups make 150000 of the 200000 in total, which leaves 50000 for the others: 50000 / 200
  // / 5 = 50 per decare and year.
  for (int g = 0; g < 5; ++g) in.All[g] = 10000 * (g + 1);
  in.All[5] = 200000;
  TRaw r;
  GvComputePurchases(in, r.Rec);
  EXPECT_EQ(r.Rec.Innkjop[0][0], 100);
  EXPECT_EQ(r.Rec.Innkjop[4][4], 500);
  EXPECT_DOUBLE_EQ(r.Rec.Innkjop[0][GvOwnAverage], 500.0 / 5 / 10);
  EXPECT_DOUBLE_EQ(r.Rec.Innkjop[0][GvAllAverage], 10000.0 / 5 / 200);
  // The sixth input row is the total of all items, but the sixth record row holds the remainder,
  // 2000 - 1500 = 500. Summing the record's rows for a year thus gives back 2000.
  EXPECT_EQ(r.Rec.Innkjop[5][2], 500);
  EXPECT_DOUBLE_EQ(r.Rec.Innkjop[5][GvOwnAverage], 2500.0 / 10 / 5);
  EXPECT_DOUBLE_EQ(r.Rec.Innkjop[5][GvAllAverage], (200000.0 - 150000) / 200 / 5);
  EXPECT_EQ(GvPurchaseYearSum(r.Rec, 3), 2000);
  // Without fields the averages stay 0 (shown blank), the amounts stay.
  in.OwnArea = 0;
  in.AllArea = 0;
  // The same record is used again, so the averages of 30 from the first run must be overwritten
  // with 0, and no division by the zero area may take place.
  GvComputePurchases(in, r.Rec);
  EXPECT_EQ(r.Rec.Innkjop[2][GvOwnAverage], 0);
  EXPECT_EQ(r.Rec.Innkjop[2][GvAllAverage], 0);
  EXPECT_EQ(r.Rec.Innkjop[2][1], 300);
}

TEST(GrenvaktaFieldChoice, LinesAndRecordNumbers) {
  EXPECT_EQ(GvFieldLine("Nordteigen", "Aroma", "7", 2.345),
            "7 Aroma (" + FloatText(1, 2.345) + " da) Nordteigen\r\n");
  // The expected line is itself built with FloatText, so this separate look for the digit 3 keeps
  // both sides from being wrong in the same way.
  EXPECT_NE(FloatText(1, 2.345).find('3'), std::string::npos);
  // A number text that is not numeric becomes 0, and the variety is cut to 30 characters.
  EXPECT_EQ(GvFieldLine("T", std::string(40, 'a'), "x", 1),
            "0 " + std::string(30, 'a') + " (" + FloatText(1, 1) + " da) T\r\n");
  EXPECT_TRUE(GvFieldChosen("12,40,", 40));
  EXPECT_TRUE(GvFieldChosen("12,40,", 12));
  // Whole numbers are compared: 4 is not found in the list although 40 begins with it.
  EXPECT_FALSE(GvFieldChosen("12,40,", 4));
  EXPECT_FALSE(GvFieldChosen("", 0));
}

}  // namespace
