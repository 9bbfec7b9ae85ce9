// The pallet and pallet-line tables against a real StandInServer: the line
// record at its offsets, pallet numbers on the first store (also with the
// chosen next number), finding by number and prefix, the edit rule by age
// and level, positions and their history, the server's sums and checks,
// the lines' lists, the XML export and the pallet sheet as a PDF.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Sscc.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/WorkFolder.h"
#include "records/deliveries/LeveringRecord.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/PalleItemEdit.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/RawRecords.h"
#include "ui/print/PrintDialogs.h"

namespace {

using testsupport::ReadAt;
using testsupport::Zeroed;

// Binary mode keeps line ends and non-ASCII bytes as they lie in the file. A file that cannot be
// opened gives an empty string, so a missing export shows up as failed text checks further on.
std::string ReadFile(const std::string& Name) {
  std::ifstream in(Name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A plain byte search: case counts, and both strings must be in the same encoding for a letter
// such as "ø" to match. An empty Part is found in every text.
bool Has(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

constexpr std::int32_t kPrefix = 7038010;  // a GS1 company prefix of 7 digits

// ---------------------------------------------------------------------------
// The line record, byte for byte

TEST(PalleItemRecord, EveryFieldLiesAtItsOffsetAndTheRecordRoundTrips) {
  // The integers all differ from each other, and so do the doubles, so two fields that changed
  // places fail at both offsets. The three flag bytes share the value 1 and are told only from the
  // zeroed rest.
  auto r = Zeroed<TPalleItemRecord>();
  r.PalleFp = 11;
  r.FraktBrevItemFp = 12;
  r.Parti.set("12031415");
  r.VareFp = 13;
  r.Antall = 40;
  r.VareNavn.set("Aroma 4 kg");
  r.Enhet.set("Kasse");
  r.KgPrEnhet = 4.5;
  r.LevFp = 14;
  r.LevNr = 15;
  r.UnderGruppe.set("AROMA");
  r.MedlemFp = 16;
  r.MedlemNr = 17;
  r.MedlemNavn.set("Øvre Gard");
  r.Hovedlinje = 1;
  r.Retur = 18;
  r.OverfortDato = 45000;
  r.Dato = 45001;
  r.AvregnNr = 19;
  r.AvregnRef = 20;
  r.AvregnDato = 45002;
  r.AvregnSum1 = 1.25;
  r.AvregnSum2 = 2.5;
  r.AvregnSum3 = 3.75;
  r.LinjeMerke = 1;
  r.AvregnMerke = 1;
  r.Kg = 181.5;
  r.FraktBrevNr = 21;

  // The offsets are written out as numbers and not taken from the struct, because the struct is
  // what is being tested: a field inserted or widened in the middle shifts what follows it and
  // fails here.
  struct IntAt { std::size_t Offset; std::int32_t Value; };
  const IntAt ints[] = {{49, 11}, {53, 12}, {68, 13}, {72, 40}, {146, 14}, {150, 15},
                        {185, 16}, {189, 17}, {235, 18}, {239, 45000}, {243, 45001},
                        {247, 19}, {251, 20}, {255, 45002}, {293, 21}};
  for (const auto& c : ints) {
    SCOPED_TRACE(c.Offset);
    EXPECT_EQ(ReadAt<std::int32_t>(&r, c.Offset), c.Value);
  }
  struct DoubleAt { std::size_t Offset; double Value; };
  const DoubleAt doubles[] = {{138, 4.5}, {259, 1.25}, {267, 2.5}, {275, 3.75}, {285, 181.5}};
  for (const auto& c : doubles) {
    SCOPED_TRACE(c.Offset);
    EXPECT_EQ(ReadAt<double>(&r, c.Offset), c.Value);
  }
  // A text lies as one length byte followed by its characters, so the text at 57 has its first
  // character at 58. The record holds one byte per letter: the UTF-8 "Ø" set above is expected as
  // the single byte D8.
  struct TextAt { std::size_t Offset; std::string Value; };
  const TextAt texts[] = {{57, "12031415"}, {80, "Aroma 4 kg"}, {121, "Kasse"},
                          {154, "AROMA"}, {193, "\xD8vre Gard"}};
  for (const auto& c : texts) {
    SCOPED_TRACE(c.Offset);
    const auto* bytes = reinterpret_cast<const char*>(&r);
    // The length byte goes through an unsigned type because plain char may be signed, and a length
    // above 127 would then turn negative before it became a size.
    EXPECT_EQ(std::string(bytes + c.Offset + 1, static_cast<std::uint8_t>(bytes[c.Offset])), c.Value);
  }
  EXPECT_EQ(ReadAt<std::uint8_t>(&r, 234), 1);
  EXPECT_EQ(ReadAt<std::uint8_t>(&r, 283), 1);
  EXPECT_EQ(ReadAt<std::uint8_t>(&r, 284), 1);
  // The last integer starts at 293 and takes 4 bytes, which gives 297. Any padding, at the end or
  // before the double at 285, would break this.
  EXPECT_EQ(sizeof r, 297u);
}

TEST(PalleItemRecord, ALineCountsItsWeighedKgOrPackagesTimesKgPerPackage) {
  struct Case { std::int32_t Antall; double KgPrEnhet, Kg, Expected; };
  // A weight other than 0 wins over the product: 40 packages of 4.5 kg give 180, but with 181.5
  // weighed they give 181.5. The last case has no kg per package, so only the weighed 12 can
  // count.
  const Case cases[] = {{40, 4.5, 0, 180}, {40, 4.5, 181.5, 181.5}, {0, 4.5, 0, 0}, {10, 0, 12, 12}};
  for (const auto& c : cases) {
    auto r = Zeroed<TPalleItemRecord>();
    r.Antall = c.Antall;
    r.KgPrEnhet = c.KgPrEnhet;
    r.Kg = c.Kg;
    EXPECT_DOUBLE_EQ(PalleItemKg(r), c.Expected) << c.Antall << " x " << c.KgPrEnhet << ", " << c.Kg;
  }
}

// ---------------------------------------------------------------------------
// The rules without the server

TEST(PalletRules, TheLevelNeededDependsOnHowLongAgoThePalletWasSent) {
  // Times are day numbers with the time of day as the fraction, so an hour is 1/24 and this moment
  // is noon. The rule takes now as an argument, which lets the test do without a clock.
  const double now = 46000.5;
  struct Case { const char* Name; double DatoSendt; std::int32_t Level; };
  // The limit lies at 24 hours: 23 hours after sending level 7 is enough, after 25 hours it takes
  // 9. A sending time ahead of now counts as recent. Values below 1 count as not sent, so 0.99
  // gives the same level 5 as 0.
  const Case cases[] = {
      {"in store", 0, 5},
      {"sent 23 hours ago", now - 23.0 / 24, 7},
      {"sent 25 hours ago", now - 25.0 / 24, 9},
      {"sent in the future", now + 0.5, 7},
      {"sent just below 1", 0.99, 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TdBPalle::RequiredEditLevel(c.DatoSendt, now), c.Level) << c.Name;
}

// When old text and new entry together are too long, the text is cut at the front. Here 190 + 19
// characters make 209, so the first 9 go and the entry stays whole at the end.
TEST(PalletRules, TheHistoryNeverPassesTwoHundredCharactersAndKeepsTheNewest) {
  const std::string old(190, 'o');
  const std::string entry = "16.12 09:30 Rampe 2";
  const std::string h = TdBPalle::AppendPosHistory(old, entry);
  EXPECT_EQ(h.size(), 200u);
  EXPECT_EQ(h.substr(200 - entry.size()), entry) << "the newest entry is kept whole";
  // Nothing is put between the old text and the new entry, so a caller that wants a separator must
  // bring it along in the entry.
  EXPECT_EQ(TdBPalle::AppendPosHistory("a", "b"), "ab");
  // Characters, not bytes: "ø" is one character of the record's text.
  const std::string wide = TdBPalle::AppendPosHistory(std::string(195, 'x'), "Lager ø 2");
  // The entry has 9 characters but 10 bytes in UTF-8. 195 + 9 is 204 characters, so 4 are cut and
  // 200 remain, which take 201 bytes; a limit counted in bytes would cut one character too many.
  EXPECT_EQ(Utf8Length(wide), 200u);
  EXPECT_TRUE(Has(wide, "Lager ø 2"));
}

TEST(PalletRules, TheBatchStampIsMonthDayHourAndMinute) {
  struct Case { int Month, Day, Hour, Minute; const char* Stamp; };
  // Month and day take two digits, hour and minute only as many as they need: 7 March 09:05 gives
  // 03, 07, 9 and 5. The stamp is therefore 6 to 8 digits long, and midnight on 1 January ends in
  // two single zeros.
  const Case cases[] = {{3, 7, 9, 5, "030795"}, {12, 24, 14, 30, "12241430"}, {1, 1, 0, 0, "010100"}};
  for (const auto& c : cases) {
    // The date is a whole day number and the time a fraction of a day, so their sum is one moment.
    // TryEncodeTime reports failure through its result, and the test stops there instead of
    // stamping a wrong time.
    double t = EncodeDateValue(2026, c.Month, c.Day), time = 0;
    ASSERT_TRUE(TryEncodeTime(c.Hour, c.Minute, 0, 0, time));
    EXPECT_EQ(TdBPalle::PalletBatchStampAt(t + time), c.Stamp);
  }
}

// InitPallet gets its settings and the time as arguments, so this runs without a server or the
// shared settings. Each value in the context is distinct, so an expectation also tells which
// setting a field was filled from.
TEST(PalletRules, ANewPalletTakesItsDefaultsFromTheSettingsOrThePackingHouseLogin) {
  TPalletContext own;
  own.FirmaNavn = "Fjordfrukt";
  own.Gs1Prefix = kPrefix;
  own.EgenGln = 7080001000001;
  own.PalleTypeDefault = PalleTypePlastic;
  own.Position = "Kjøl 3";
  own.Bruker = "ODDA";
  const double now = EncodeDateValue(2026, 12, 16) + 0.25;
  auto p = Zeroed<TPalleRecord>();
  TdBPalle::InitPallet(p, own, now);
  EXPECT_EQ(p.DatoLaget, now);
  EXPECT_EQ(p.PosDato, now);
  EXPECT_EQ(p.Pakkeri.get(), "Fjordfrukt");
  EXPECT_EQ(p.PakkeriGln, 7080001000001);
  EXPECT_EQ(p.PosGln, 7080001000001);
  EXPECT_EQ(p.Gs1Prefix, kPrefix);
  EXPECT_EQ(p.Pos.get(), "Kjøl 3");
  // The history starts with the first position already in it, stamped with the time the pallet was
  // made. MovePallet later appends to this text.
  EXPECT_EQ(p.PosHistorikk.get(), DayMonthTimeText(false, now) + " Kjøl 3");
  EXPECT_EQ(p.PalleType, PalleTypePlastic);
  // The number stays 0 here. It is given when the pallet is first stored, so a pallet that is
  // never stored uses up no number.
  EXPECT_EQ(p.PalleNr, 0);

  // With ErPakkeri set, the packing house's own values win: the login code stands in for the
  // company name, and GLN and prefix come from the Pakkeri fields although the own ones are still
  // filled in.
  TPalletContext packer = own;
  packer.ErPakkeri = true;
  packer.PakkeriGln = 7080002000002;
  packer.PakkeriGs1Prefix = 7038020;
  auto q = Zeroed<TPalleRecord>();
  TdBPalle::InitPallet(q, packer, now);
  EXPECT_EQ(q.Pakkeri.get(), "ODDA");
  EXPECT_EQ(q.PakkeriGln, 7080002000002);
  EXPECT_EQ(q.PosGln, 7080002000002);
  EXPECT_EQ(q.Gs1Prefix, 7038020);
  packer.PakkeriGs1Prefix = 0;
  // The same record is initialised again while it still holds 7038020 from the first call. Getting
  // kPrefix back shows that the field is set anew and does not keep what was there.
  TdBPalle::InitPallet(q, packer, now);
  EXPECT_EQ(q.Gs1Prefix, kPrefix) << "a packing house without a prefix keeps the own one";
}

// MovePallet writes the position being left into the history, stamped with the time the pallet
// came there and not with the time of the move. Leaving "Kjøl 3" therefore adds the time in made,
// although the move happens a day later.
TEST(PalletRules, MovingAPalletKeepsTheOldPositionOnlyWhenItChanges) {
  TPalletContext ws;
  ws.Position = "Rampe 2";
  ws.EgenGln = 7080001000001;
  const double made = EncodeDateValue(2026, 12, 15) + 0.5;
  const double now = made + 1;
  struct Case { const char* Name; std::string Pos; std::string History; };
  const Case cases[] = {
      {"another position", "Kjøl 3", "prior" + DayMonthTimeText(false, made) + " Kjøl 3"},
      {"the same position", "Rampe 2", "prior"},
      {"no position", "", "prior"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto p = Zeroed<TPalleRecord>();
    p.Pos.set(c.Pos);
    p.PosDato = made;
    p.PosHistorikk.set("prior");
    TdBPalle::MovePallet(p, ws, now);
    // Only the history depends on whether the position changed. Position, time and GLN are set in
    // all three cases, so scanning a pallet again where it already stands still renews PosDato.
    EXPECT_EQ(p.PosHistorikk.get(), c.History);
    EXPECT_EQ(p.Pos.get(), "Rampe 2");
    EXPECT_EQ(p.PosDato, now);
    EXPECT_EQ(p.PosGln, 7080001000001);
  }
  ws.ErPakkeri = true;
  ws.PakkeriGln = 7080002000002;
  auto p = Zeroed<TPalleRecord>();
  TdBPalle::MovePallet(p, ws, now);
  EXPECT_EQ(p.PosGln, 7080002000002);
}

// ---------------------------------------------------------------------------
// Against the stand-in

class PalleTable : public testsupport::AdminSession {
 protected:
  // The three views are tied to their tables here, before AfterBind asks for the table numbers. A
  // test that needs a further table has to bind its own view, as the tests with "Levering" and
  // "FraktbrevItem" do.
  void AddTables() override {
    UseTable(dBPalle, pallets_);
    UseTable(dBPalleItem, lines_);
    UseTable(dBFraktBrev, waybills_);
  }
  void AfterBind() override {
    ASSERT_GT(pallets_.TableNo, 0);
    ASSERT_GT(lines_.TableNo, 0);
    // The copy must be taken before the lines below change the settings. Settings() gives a
    // reference to the shared context, so these assignments are seen by every pallet view and not
    // just by pallets_.
    saved_ = TdBPalle::Settings();
    TdBPalle::Settings().Gs1Prefix = kPrefix;
    TdBPalle::Settings().FirmaNavn = "Fjordfrukt";
    TdBPalle::Settings().Position = "Rampe 2";
    InstallPrintDialogs();
  }
  // Settings, print interface and clock are set for the whole program, not for one view. They are
  // put back here so that a frozen clock or a changed position does not reach the next test.
  void BeforeClose() override {
    TdBPalle::Settings() = saved_;
    TdbView::SetPrintUi(nullptr);
    SetClock(nullptr);
  }

  // A new pallet stored through the table object; its record as echoed.
  TPalleRecord NewPallet(std::uint8_t Type = PalleTypeWood, std::int32_t Prefix = kPrefix) {
    auto p = Zeroed<TPalleRecord>();
    // InitRecord has to come first: it fills in the defaults, the prefix among them, and would
    // overwrite Type and Prefix if they were set before it.
    pallets_.InitRecord(&p);
    p.PalleType = Type;
    p.Gs1Prefix = Prefix;
    // The write also updates p: the tests read the pallet number and the record number from the
    // returned copy. EXPECT is used because ASSERT returns without a value and cannot stand in a
    // function that returns a record.
    EXPECT_TRUE(pallets_.WriteRecord(&p));
    return p;
  }

  // Returns the new line's record number. Kg 0 means not weighed, so the line counts Boxes times
  // KgPrEnhet, and LevFp 0 means no delivery. The delivery number is left unset even when LevFp is
  // given.
  std::int32_t NewLine(std::int32_t PalleFp, const std::string& Item, std::int32_t Boxes,
                       double KgPrEnhet, double Kg = 0, std::int32_t LevFp = 0) {
    auto l = Zeroed<TPalleItemRecord>();
    lines_.InitRecord(&l);
    l.PalleFp = PalleFp;
    l.VareNavn.set(Item);
    l.Antall = Boxes;
    l.KgPrEnhet = KgPrEnhet;
    l.Kg = Kg;
    l.LevFp = LevFp;
    // The same batch text on each line, so that the summary of a pallet filled with this helper
    // finds one common batch.
    l.Parti.set("1216930");
    EXPECT_TRUE(lines_.WriteRecord(&l));
    return l.Header.RecNo;
  }

  void SaveNumbering(std::uint8_t Mode, std::int32_t Next) {
    TSystemConfigRecord r;
    // The whole record is sent, so it is zeroed first to keep random stack bytes away from the
    // server. Only the two numbering fields carry values.
    std::memset(&r, 0, sizeof r);
    r.PalleNrMode = Mode;
    r.NextPalleNr = Next;
    std::int32_t i1 = 0, i2 = 0;
    std::string s;
    // A failing ASSERT leaves only this helper, not the test that called it; the test then goes on
    // with the numbering that was in force before.
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, s, &r,
                                       static_cast<std::int32_t>(sizeof r)));
    EXPECT_EQ(r.NextPalleNr, Next) << s;
  }

  TdBPalle pallets_{nullptr};
  TdBPalleItem lines_{nullptr};
  TdBFraktBrev waybills_{nullptr};
  TPalletContext saved_;
};

TEST_F(PalleTable, APalletGetsTheNextNumberWhenItIsFirstStoredAndACopyItsOwn) {
  const TPalleRecord first = NewPallet();
  const TPalleRecord second = NewPallet();
  // The numbers 1 and 2 require that the session starts without any pallets, since the server
  // counts on from the highest number it has.
  EXPECT_EQ(first.PalleNr, 1);
  EXPECT_EQ(second.PalleNr, 2);
  EXPECT_EQ(Stored<TPalleRecord>(pallets_, second.Header.RecNo).PalleNr, 2);

  TPalleRecord copy = second;
  pallets_.PrepareCopy(nullptr, &copy, second.Header.RecNo);
  EXPECT_EQ(copy.PalleNr, 0);
  EXPECT_EQ(copy.Pos.get(), second.Pos.get()) << "the copy keeps the other fields";
  // Record number 0 makes the write a first store instead of a change to the pallet copied from.
  // With the pallet number cleared too, the server gives the highest number + 1, here 3.
  copy.Header.RecNo = 0;
  ASSERT_TRUE(pallets_.WriteRecord(&copy));
  EXPECT_EQ(copy.PalleNr, 3);

  // A stored pallet keeps its number when it is stored again.
  TPalleRecord again = first;
  again.Merknad.set("endret");
  ASSERT_TRUE(pallets_.ReadAndLock(first.Header.RecNo, &again));
  // The change is made after ReadAndLock because that call reads the stored record into the same
  // variable. What matters for the number is that the record already has one: it stays 1 although
  // 3 is the highest by now.
  again.Merknad.set("endret");
  ASSERT_TRUE(pallets_.WriteRecord(&again));
  EXPECT_EQ(again.PalleNr, 1);
}

// In mode 2 the larger of the chosen number and the highest + 1 is used: 500 against 2 gives 500,
// then 500 against 501 gives 501. In mode 1 the chosen 900 is passed over, and 501 + 1 gives 502.
TEST_F(PalleTable, WithTheChosenNextNumberTheServerTakesItWhenItIsHigher) {
  NewPallet();  // number 1
  SaveNumbering(2, 500);
  EXPECT_EQ(NewPallet().PalleNr, 500);
  EXPECT_EQ(NewPallet().PalleNr, 501) << "past the next number the highest + 1 counts";
  SaveNumbering(1, 900);
  EXPECT_EQ(NewPallet().PalleNr, 502) << "mode 1 ignores the next number";
}

TEST_F(PalleTable, APalletIsFoundByNumberAndPrefixOrByNumberAlone) {
  const TPalleRecord a = NewPallet(PalleTypeWood, kPrefix);
  const TPalleRecord b = NewPallet(PalleTypeWood, 7038020);
  struct Case { std::int32_t Nr, Prefix, Fp; };
  // Prefix 0 searches by number alone. That b's number finds nothing under a's prefix also shows
  // that numbers run on across prefixes: had b started at 1 again, this search would have found a.
  // Numbers of 0 or below give 0.
  const Case cases[] = {{a.PalleNr, kPrefix, a.Header.RecNo}, {a.PalleNr, 0, a.Header.RecNo},
                        {b.PalleNr, 7038020, b.Header.RecNo}, {b.PalleNr, kPrefix, 0},
                        {99, 0, 0}, {0, 0, 0}, {-1, kPrefix, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(pallets_.FindPalletFp(c.Nr, c.Prefix), c.Fp) << c.Nr << "/" << c.Prefix;
  // A scanned SSCC: prefix and number from the code.
  const std::string scan = "00" + BuildSscc(kPrefix, a.PalleNr);
  ASSERT_TRUE(IsSsccScan(scan));
  // The length of the company prefix cannot be read from the code, so it must be passed in from
  // the settings. With a wrong length the digits would be split at the wrong place and neither
  // part would match.
  EXPECT_EQ(pallets_.FindPalletFp(PalletNoFromSscc(scan), PrefixFromSscc(Gs1PrefixLength(), scan)),
            a.Header.RecNo);
}

TEST_F(PalleTable, TheEditRuleFollowsTheAgeOfTheSendingAndTheUsersLevel) {
  const double now = EncodeDateValue(2026, 12, 16) + 0.5;
  // The lambda holds now by copy because the clock stays set until BeforeClose, when the variables
  // of the test body are gone.
  SetClock([now] { return now; });
  struct Case { const char* Name; double DatoSendt; bool Copy; std::int32_t Level; bool May; };
  const Case cases[] = {
      {"in store, level 5", 0, false, 5, true},
      {"in store, level 4", 0, false, 4, false},
      {"sent 23 hours ago, level 7", now - 23.0 / 24, false, 7, true},
      {"sent 23 hours ago, level 6", now - 23.0 / 24, false, 6, false},
      {"sent 25 hours ago, level 8", now - 25.0 / 24, false, 8, false},
      {"sent 25 hours ago, level 9", now - 25.0 / 24, false, 9, true},
      {"a copy of a pallet sent 25 hours ago, level 1", now - 25.0 / 24, true, 1, true},
  };
  // CurrentUser is shared by the whole program, so its level is kept here and put back at the end
  // of the test.
  const std::int32_t level = CurrentUser.Level;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TPalleRecord p = NewPallet();
    ASSERT_TRUE(pallets_.ReadAndLock(p.Header.RecNo, &p));
    p.DatoSendt = c.DatoSendt;
    ASSERT_TRUE(pallets_.WriteRecord(&p));
    // The record is read back from the server so that CanEdit judges a pallet that really is
    // stored; otherwise the rule for new pallets could let it pass.
    p = Stored<TPalleRecord>(pallets_, p.Header.RecNo);
    // The flag is set only in memory. It marks the record as a copy not yet stored, and then
    // neither sending time nor level matters: level 1 passes where 9 would be needed.
    if (c.Copy) p.Header.Flags |= RecFlagCopy;
    CurrentUser.Level = c.Level;
    std::string reason;
    EXPECT_EQ(pallets_.CanEdit(nullptr, nullptr, &p, reason), c.May);
    // A refusal gives one text with the languages parted by "¦". When editing is allowed the
    // reason must stay empty.
    EXPECT_EQ(reason, c.May ? "" : "¦Du kan ikke endre Palle¦You can not change message¦Du kan ikkje endra Palle¦¦");
  }
  // A new pallet may always be edited.
  CurrentUser.Level = 1;
  auto fresh = Zeroed<TPalleRecord>();
  pallets_.InitRecord(&fresh);
  // Three days since sending would take level 9 on a stored pallet. That level 1 passes shows that
  // the test for a new record comes before the one for age.
  fresh.DatoSendt = now - 3;
  std::string reason;
  EXPECT_TRUE(pallets_.CanEdit(nullptr, nullptr, &fresh, reason));
  CurrentUser.Level = level;
}

TEST_F(PalleTable, ScanningAPalletAtAWorkstationMovesItAndTheStoredRecordKeepsTheHistory) {
  TPalleRecord p = NewPallet();
  EXPECT_EQ(p.Pos.get(), "Rampe 2");
  const std::string first = p.PosHistorikk.get();
  EXPECT_TRUE(Has(first, "Rampe 2")) << first;
  const double made = p.PosDato;
  // 0.1 day is 2.4 hours. The move must get a time other than made, or the test could not tell
  // whether the history uses the arrival or the move.
  const double later = made + 0.1;
  SetClock([later] { return later; });
  TdBPalle::Settings().Position = "Kjøl 3";
  ASSERT_TRUE(pallets_.ReadAndLock(p.Header.RecNo, &p));
  // SetPalletPosition changes only the record in memory, taking place and time from the shared
  // settings and the clock. It takes the WriteRecord after it to store the move.
  pallets_.SetPalletPosition(p);
  ASSERT_TRUE(pallets_.WriteRecord(&p));
  const auto stored = Stored<TPalleRecord>(pallets_, p.Header.RecNo);
  EXPECT_EQ(stored.Pos.get(), "Kjøl 3");
  EXPECT_EQ(stored.PosDato, later);
  EXPECT_EQ(stored.PosHistorikk.get(), first + DayMonthTimeText(false, made) + " Rampe 2");
  // Forty moves later the history is still 200 characters, ending with the newest.
  TPalleRecord q = stored;
  for (int i = 0; i < 40; ++i) {
    // Each move adds the position it leaves, so the first adds "Kjøl 3" and the last, to "Hylle
    // 39", adds "Hylle 38". That is why the history ends with 38 and not 39.
    TdBPalle::Settings().Position = "Hylle " + std::to_string(i);
    pallets_.SetPalletPosition(q);
  }
  // The locked record is read into p, because reading it into q would wipe out the forty moves.
  // Only the header is then taken over, so that q is written with the header of the locked record
  // and its own fields.
  ASSERT_TRUE(pallets_.ReadAndLock(q.Header.RecNo, &p));
  q.Header = p.Header;
  ASSERT_TRUE(pallets_.WriteRecord(&q));
  const std::string h = Stored<TPalleRecord>(pallets_, q.Header.RecNo).PosHistorikk.get();
  EXPECT_EQ(Utf8Length(h), 200u);
  EXPECT_TRUE(h.size() >= 8 && h.substr(h.size() - 8) == "Hylle 38") << h;
}

// The second line is weighed, so its 250.5 kg replace 60 x 4 = 240 and the pallet comes to 410.5.
// The third line sits on another pallet and must not enter these sums.
TEST_F(PalleTable, TheServerSumsTheLinesAndCountsWhatIsLeft) {
  const TPalleRecord p = NewPallet();
  NewLine(p.Header.RecNo, "Aroma 4 kg", 40, 4.0);
  NewLine(p.Header.RecNo, "Aroma 4 kg", 60, 4.0, 250.5);
  const TPalleRecord other = NewPallet();
  NewLine(other.Header.RecNo, "Discovery", 7, 10);

  TPalletSummary s;
  ASSERT_TRUE(pallets_.GetPalletSummary(p, s));
  EXPECT_EQ(s.Packages, 100);
  EXPECT_EQ(s.ProductText, "Aroma 4 kg");
  EXPECT_EQ(s.Batch, "1216930");
  EXPECT_DOUBLE_EQ(s.NetKg, 160 + 250.5);
  EXPECT_EQ(pallets_.GetPackageCount(p), 100);
  std::int32_t boxes = 0;
  double kg = 0;
  pallets_.GetPalletKgAndBoxes(other, boxes, kg);
  EXPECT_EQ(boxes, 7);
  EXPECT_DOUBLE_EQ(kg, 70);
  EXPECT_EQ(pallets_.GetPalletContentCount(p.Header.RecNo), 100);
  EXPECT_FALSE(pallets_.IsPalletEmpty(p.Header.RecNo));
  const TPalleRecord empty = NewPallet();
  EXPECT_TRUE(pallets_.IsPalletEmpty(empty.Header.RecNo));
  // Record number 0 stands for no pallet and counts as empty.
  EXPECT_EQ(pallets_.GetPalletContentCount(0), 0);
}

// The summary the labels print: a line's batch is its batch text, or its
// delivery's number when it has none; lines of different batches give no
// batch; a pallet of several items names each with its packages and unit
// and gives no item number (no one GTIN holds it).
TEST_F(PalleTable, TheSummaryNamesEveryItemOfAMixedPalletAndItsCommonBatch) {
  struct Line {
    const char* item;
    std::int32_t boxes;
    const char* parti;
    std::int32_t levNr;
  };
  // In the case with two items the Aroma lines are added up, 30 + 5 = 35, and the items come in
  // the order they first appear, with CR LF between them. Deliveries 1001 and 1002 on one pallet
  // leave the batch empty, and so does delivery number 0 without a batch text.
  struct Case {
    const char* name;
    std::vector<Line> lines;
    std::string product, batch;
  } cases[] = {
      {"one item, its delivery", {{"Aroma", 30, "", 1001}, {"Aroma", 10, "", 1001}}, "Aroma", "1001"},
      {"batch text first", {{"Aroma", 30, "0616A", 1001}}, "Aroma", "0616A"},
      {"two deliveries", {{"Aroma", 30, "", 1001}, {"Aroma", 10, "", 1002}}, "Aroma", ""},
      {"two items", {{"Aroma", 30, "", 1001}, {"Discovery", 10, "", 1001}, {"Aroma", 5, "", 1001}},
       "35 KART Aroma\r\n10 KART Discovery", "1001"},
      {"no delivery, no batch", {{"Aroma", 30, "", 0}}, "Aroma", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TPalleRecord p = NewPallet();
    for (const Line& l : c.lines) {
      // The lines are not made with NewLine, because that always sets a batch text, and the text
      // would hide the delivery number these cases are about.
      auto r = Zeroed<TPalleItemRecord>();
      lines_.InitRecord(&r);
      r.PalleFp = p.Header.RecNo;
      r.VareNavn.set(l.item);
      r.Enhet.set("KART");
      r.Antall = l.boxes;
      r.KgPrEnhet = 6;
      r.LevNr = l.levNr;
      r.Parti.set(l.parti);
      ASSERT_TRUE(lines_.WriteRecord(&r));
    }
    TPalletSummary s;
    ASSERT_TRUE(pallets_.GetPalletSummary(p, s));
    EXPECT_EQ(s.ProductText, c.product);
    EXPECT_EQ(s.Batch, c.batch);
    // A line break in the expected product text marks the case with several different items; two
    // lines of the same item give one name and are not checked here.
    if (c.lines.size() > 1 && c.product.find('\n') != std::string::npos) EXPECT_EQ(s.ItemNo, 0);
  }
}

TEST_F(PalleTable, TheWaybillStateOfAPalletComesInItsBlock) {
  auto w = Zeroed<TFraktBrevRecord>();
  // The call is qualified with the base class so that TdbView's own version runs and not an
  // override in TdBFraktBrev. The same goes for the write below.
  waybills_.TdbView::InitRecord(&w);
  w.FraktBrevNr = 4711;
  w.Sendt = 1;
  ASSERT_TRUE(waybills_.TdbView::WriteRecord(&w));
  TPalleRecord p = NewPallet();
  ASSERT_TRUE(pallets_.ReadAndLock(p.Header.RecNo, &p));
  p.FraktBrevFp = w.Header.RecNo;
  ASSERT_TRUE(pallets_.WriteRecord(&p));

  std::int32_t fp = 0;
  ASSERT_TRUE(pallets_.GetPalletFraktBrevFp(p.Header.RecNo, fp));
  EXPECT_EQ(fp, w.Header.RecNo);
  TPalleLockInfo info{};
  ASSERT_TRUE(pallets_.GetPalletLockInfo(p.Header.RecNo, info));
  EXPECT_EQ(info.FraktBrevNr, 4711);
  // The lock flag follows from Sendt = 1 on the waybill; nothing on the pallet itself was set to
  // lock it.
  EXPECT_EQ(info.FraktBrevLaast, 1);
  EXPECT_EQ(info.PalleFp, p.Header.RecNo);

  // fp and info still hold the waybill's values from above. The zeros expected below show that
  // both calls clear their results for a pallet without a waybill instead of leaving the old ones.
  const TPalleRecord store = NewPallet();
  EXPECT_FALSE(pallets_.GetPalletFraktBrevFp(store.Header.RecNo, fp));
  EXPECT_EQ(fp, 0);
  ASSERT_TRUE(pallets_.GetPalletLockInfo(store.Header.RecNo, info));
  EXPECT_EQ(info.FraktBrevNr, 0);
  EXPECT_EQ(info.FraktBrevLaast, 0);
}

TEST_F(PalleTable, DuplicatedSsccsAmongTheListedPalletsAreNamed) {
  const TPalleRecord a = NewPallet();
  const TPalleRecord b = NewPallet();
  // A pallet that came in with the number of another (a restore, a merge).
  auto dup = Zeroed<TPalleRecord>();
  pallets_.InitRecord(&dup);
  // A number that is already set is kept on the first store; the server only fills in 0. This is
  // what makes a duplicate possible here, and the ASSERT after the write makes sure there is one.
  dup.PalleNr = a.PalleNr;
  dup.Gs1Prefix = kPrefix;
  ASSERT_TRUE(pallets_.WriteRecord(&dup));
  ASSERT_EQ(dup.PalleNr, a.PalleNr);

  std::string text;
  const std::string all = std::to_string(a.Header.RecNo) + "," + std::to_string(b.Header.RecNo) +
                          "," + std::to_string(dup.Header.RecNo);
  // The result counts codes that occur more than once, not the pallets carrying them: two pallets
  // share one code here, and that gives 1.
  EXPECT_EQ(pallets_.CheckDuplicatePallets(all, text), 1);
  EXPECT_TRUE(Has(text, BuildSscc(kPrefix, a.PalleNr))) << text;
  EXPECT_TRUE(Has(text, std::to_string(dup.Header.RecNo))) << text;
  EXPECT_FALSE(Has(text, BuildSscc(kPrefix, b.PalleNr))) << text;
  const std::string distinct = std::to_string(a.Header.RecNo) + "," + std::to_string(b.Header.RecNo);
  // text still holds the report from the first call, so the empty string expected next shows that
  // it is cleared when nothing is found.
  EXPECT_EQ(pallets_.CheckDuplicatePallets(distinct, text), 0);
  EXPECT_EQ(text, "");
}

TEST_F(PalleTable, ThePalletsLinesAreListedByRecordNumberAndAsPrintableColumns) {
  const TPalleRecord p = NewPallet();
  const std::int32_t l1 = NewLine(p.Header.RecNo, "Aroma 4 kg", 40, 4.0);
  const std::int32_t l2 = NewLine(p.Header.RecNo, "Discovery 10 kg", 10, 10, 98.5);
  const TPalleRecord other = NewPallet();
  NewLine(other.Header.RecNo, "Gravenstein", 1, 1);

  // The vector is compared in order, so the lines must come by rising record number, and the line
  // of the other pallet must be missing.
  EXPECT_EQ(lines_.LinesOfPallet(p.Header.RecNo), (std::vector<std::int32_t>{l1, l2}));
  EXPECT_TRUE(lines_.LinesOfPallet(NewPallet().Header.RecNo).empty());

  const auto rows = lines_.PrintRowsOfPallet(p.Header.RecNo);
  // Two lines give three rows, since row 0 holds the headings. The columns checked are item,
  // packages and kg: 40 x 4 gives 160, while the second line shows its weighed 98.5 and not 10 x
  // 10.
  ASSERT_EQ(rows.size(), 3u);
  ASSERT_GE(rows[0].size(), 3u);
  EXPECT_EQ(rows[0][0], "Item");
  EXPECT_EQ(rows[1][0], "Aroma 4 kg");
  EXPECT_EQ(rows[1][1], "40");
  EXPECT_EQ(rows[1][2], FloatText(1, 160));
  EXPECT_EQ(rows[2][2], FloatText(1, 98.5)) << "a weighed line counts its kg";

  auto fresh = Zeroed<TPalleItemRecord>();
  lines_.InitRecord(&fresh);
  EXPECT_EQ(fresh.Dato, TodayDayNumber());
}

TEST_F(PalleTable, TheLineFunctionsWorkOnTheLinesRealLinks) {
  // A waybill with one line; pallet a's two lines go out on it.
  auto w = Zeroed<TFraktBrevRecord>();
  waybills_.TdbView::InitRecord(&w);
  w.FraktBrevNr = 88;
  ASSERT_TRUE(waybills_.TdbView::WriteRecord(&w));
  // A plain TdbView with the table's name and record size is enough to write one waybill line; its
  // table number has to be looked up by hand because AddTables does not bind it.
  TdbView waybillLines(nullptr, "FraktbrevItem", FraktbrevItemRecordSize);
  // The first text that BindByName returns holds the table number. An unknown table gives an empty
  // list and so 0, which the ASSERT reports instead of an access past the end.
  waybillLines.TableNo = static_cast<std::int16_t>(BindByName("FraktbrevItem").empty()
                                                       ? 0
                                                       : std::stoi(BindByName("FraktbrevItem")[0]));
  ASSERT_GT(waybillLines.TableNo, 0);
  auto wl = Zeroed<TFraktbrevItemRecord>();
  waybillLines.InitRecord(&wl);
  wl.FraktBrevFp = w.Header.RecNo;
  ASSERT_TRUE(waybillLines.WriteRecord(&wl));

  TPalleRecord a = NewPallet();
  ASSERT_TRUE(pallets_.ReadAndLock(a.Header.RecNo, &a));
  a.FraktBrevFp = w.Header.RecNo;
  ASSERT_TRUE(pallets_.WriteRecord(&a));
  const TPalleRecord b = NewPallet();
  const std::int32_t l1 = NewLine(a.Header.RecNo, "Aroma", 40, 4.0);
  const std::int32_t l2 = NewLine(a.Header.RecNo, "Aroma", 10, 4.0, 41.25);
  for (std::int32_t fp : {l1, l2}) {
    TPalleItemRecord l{};
    ASSERT_TRUE(lines_.ReadAndLock(fp, &l));
    // The link is the waybill line's real record number, as the server follows it in the totals
    // below. VareFp is the same on both lines, so the pallet has one item to report.
    l.FraktBrevItemFp = wl.Header.RecNo;
    l.FraktBrevNr = 88;
    l.VareFp = 77;
    ASSERT_TRUE(lines_.WriteRecord(&l));
  }

  std::int32_t count = 0;
  double packages = 0, kg = 0;
  ASSERT_TRUE(lines_.GetFraktbrevItemPalletTotals(wl.Header.RecNo, count, packages, kg));
  // The count is of pallets, not lines: both lines stand on pallet a. Packages are 40 + 10, and kg
  // are 40 x 4 plus the weighed 41.25.
  EXPECT_EQ(count, 1);
  EXPECT_DOUBLE_EQ(packages, 50);
  EXPECT_DOUBLE_EQ(kg, 160 + 41.25);
  EXPECT_EQ(lines_.CountLinesOnWaybill(a.Header.RecNo), 2);
  EXPECT_TRUE(lines_.PalletLinesLinked(a.Header.RecNo));
  // Pallet b has no lines at all, and that also counts as not linked.
  EXPECT_TRUE(lines_.PalletLinesNotLinked(b.Header.RecNo));
  EXPECT_TRUE(lines_.PalletOnWaybill(a.Header.RecNo));
  EXPECT_FALSE(lines_.PalletOnWaybill(b.Header.RecNo));
  std::int32_t item = 0;
  ASSERT_TRUE(lines_.GetPalletItemFp(a.Header.RecNo, item));
  EXPECT_EQ(item, 77);
  EXPECT_FALSE(lines_.GetPalletItemFp(b.Header.RecNo, item));
  EXPECT_FALSE(lines_.GetPalletItemFp(0, item));

  std::string missing;
  // NewLine sets no delivery number, so both lines on the waybill lack one and the text must name
  // both.
  EXPECT_FALSE(lines_.CheckWaybillDeliveryNumbers(w.Header.RecNo, missing));
  EXPECT_TRUE(Has(missing, std::to_string(l1))) << missing;
  EXPECT_TRUE(Has(missing, std::to_string(l2))) << missing;

  // Off the waybill line: the lines lose their link and waybill number.
  EXPECT_EQ(lines_.RemoveFromFraktbrevItem(a.Header.RecNo, wl.Header.RecNo, "admin Removed"), 2);
  EXPECT_EQ(lines_.CountLinesOnWaybill(a.Header.RecNo), 0);
  EXPECT_EQ(Stored<TPalleItemRecord>(lines_, l1).FraktBrevItemFp, 0);
  EXPECT_EQ(Stored<TPalleItemRecord>(lines_, l1).FraktBrevNr, 0);
  // With its lines taken off, the waybill has none left that could lack a number, so the check
  // passes and also empties the text from before.
  EXPECT_TRUE(lines_.CheckWaybillDeliveryNumbers(w.Header.RecNo, missing));
  EXPECT_EQ(missing, "");

  // Combining: the lines move to the other pallet.
  EXPECT_EQ(lines_.MovePalletLines(a.Header.RecNo, b.Header.RecNo), 2);
  EXPECT_EQ(Stored<TPalleItemRecord>(lines_, l2).PalleFp, b.Header.RecNo);
  EXPECT_TRUE(pallets_.IsPalletEmpty(a.Header.RecNo));
  // The result is the number of lines moved. Pallet a was emptied by the first call, so running it
  // again changes nothing.
  EXPECT_EQ(lines_.MovePalletLines(a.Header.RecNo, b.Header.RecNo), 0);
}

TEST_F(PalleTable, TheLinesOfADeliveryFollowItsGrower) {
  TdbView deliveries(nullptr, "Levering", LeveringRecordSize);
  const auto bound = BindByName("Levering");
  ASSERT_FALSE(bound.empty());
  deliveries.TableNo = static_cast<std::int16_t>(std::stoi(bound[0]));
  auto d = Zeroed<TLeveringRecord>();
  deliveries.InitRecord(&d);
  d.LeveringNr = 321;
  d.MedlemFp = 5;
  d.MedlemNr = 105;
  d.ProdusentNavn.set("Nedre Gard");
  ASSERT_TRUE(deliveries.WriteRecord(&d));
  const TPalleRecord p = NewPallet();
  // Only this line points to the delivery. The second has 0 there and must keep its empty grower
  // fields.
  const std::int32_t mine = NewLine(p.Header.RecNo, "Aroma", 40, 4.0, 0, d.Header.RecNo);
  const std::int32_t other = NewLine(p.Header.RecNo, "Aroma", 40, 4.0, 0, 0);

  EXPECT_EQ(lines_.UpdateLinesForDelivery(d.Header.RecNo), 1);
  const auto l = Stored<TPalleItemRecord>(lines_, mine);
  EXPECT_EQ(l.LevNr, 321);
  EXPECT_EQ(l.MedlemNr, 105);
  EXPECT_EQ(l.MedlemFp, 5);
  EXPECT_EQ(l.MedlemNavn.get(), "Nedre Gard");
  EXPECT_EQ(Stored<TPalleItemRecord>(lines_, other).MedlemNr, 0);
  // The count covers lines that were really changed. After the first call the line already agrees
  // with the delivery, so it is not counted again.
  EXPECT_EQ(lines_.UpdateLinesForDelivery(d.Header.RecNo), 0) << "nothing left to change";
  // Lines without a delivery also hold 0 in LevFp, like the second line above. Delivery 0 must
  // therefore match nothing, or every such line would be taken for one of its own.
  EXPECT_EQ(lines_.UpdateLinesForDelivery(0), 0);
}

TEST_F(PalleTable, TheExportWritesTheBackupInfoThenEachPalletWithItsLines) {
  const TPalleRecord a = NewPallet();
  NewLine(a.Header.RecNo, "Aroma 4 kg", 40, 4.0);
  NewLine(a.Header.RecNo, "Discovery", 5, 10);
  const TPalleRecord b = NewPallet();
  std::string one;
  ASSERT_TRUE(pallets_.GetRecordXml(a.Header.RecNo, one));
  EXPECT_TRUE(Has(one, "<FP>" + std::to_string(a.Header.RecNo) + "</FP>")) << one;
  // Starting at -1 shows that both counts are really set by the call, also when the count is 0.
  std::int32_t pallets = -1, lines = -1;
  std::string file;
  ASSERT_TRUE(pallets_.ExportPalletsXml({a.Header.RecNo, b.Header.RecNo}, pallets, file, lines));
  EXPECT_EQ(file, LocalPath("TMP\\PALLE_EXPORT.XML"));
  EXPECT_EQ(pallets, 2);
  EXPECT_EQ(lines, 2);
  const std::string xml = ReadFile(file);
  EXPECT_TRUE(Has(xml, "<BACKUPINFO>")) << xml;
  EXPECT_TRUE(Has(xml, "<BACKUPTYPE>PALLE DATA</BACKUPTYPE>")) << xml;
  EXPECT_TRUE(Has(xml, "<BACKUP_TYPE>5</BACKUP_TYPE>")) << xml;
  EXPECT_TRUE(Has(xml, "<USER>" + std::string(CurrentUser.Code.get()) + "</USER>")) << xml;
  // Counts by moving one byte past each hit. The tags are passed with their closing bracket, so
  // "<Palle>" does not also count "<PalleItem>" or "<PalleS>".
  auto count = [&](const std::string& Tag) {
    std::size_t n = 0;
    for (std::size_t at = xml.find(Tag); at != std::string::npos; at = xml.find(Tag, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<Palle>"), 2u) << xml;
  EXPECT_EQ(count("<PalleItem>"), 2u) << "the pallet without lines has no line block: " << xml;
  EXPECT_EQ(count("<PalleItemS>"), 1u) << xml;
  // The information block must be closed before the pallets begin, so a reader has it before the
  // first pallet.
  EXPECT_LT(xml.find("</BACKUPINFO>"), xml.find("<PalleS>")) << xml;
  EXPECT_LT(xml.find("<BACKUP>"), xml.find("</BACKUP>"));

  std::string none;
  // An empty list gives false, yet a complete file is still written, with the information block
  // and the closing tag but no pallet, and its name is returned.
  ASSERT_FALSE(pallets_.ExportPalletsXml({}, pallets, none, lines));
  EXPECT_EQ(pallets, 0);
  const std::string empty = ReadFile(none);
  EXPECT_TRUE(Has(empty, "<BACKUPINFO>")) << empty;
  EXPECT_FALSE(Has(empty, "<Palle>")) << empty;
  EXPECT_TRUE(Has(empty, "</BACKUP>")) << empty;
}

TEST_F(PalleTable, ThePalletSheetNamesItsRowsItsTypeAndCarriesAScannableSscc) {
  TPalleRecord p = NewPallet(PalleTypeWood);
  ASSERT_TRUE(pallets_.ReadAndLock(p.Header.RecNo, &p));
  p.Spor.set("Spor 4");
  p.TurNr.set("Tur 17");
  p.DagerHoldbar = 12;
  p.TransportTemp = 3.5;
  p.Merknad.set("Fylt opp fra palle 3");
  ASSERT_TRUE(pallets_.WriteRecord(&p));
  // The lines are added after the pallet is written and p is not read again. The sheet's totals
  // below must therefore come from the stored lines.
  NewLine(p.Header.RecNo, "Aroma 4 kg", 40, 4.0);
  NewLine(p.Header.RecNo, "Discovery", 5, 10);

  std::string file = "pallet-sheet";
  ASSERT_TRUE(pallets_.PrintRecordToPdf(nullptr, "Palle", file, &p, false));
  const std::string text = pdftest::PdfText(file);
  const std::string sscc = BuildSscc(kPrefix, p.PalleNr);
  // 45 is 40 + 5 boxes and 210 is 40 x 4 + 5 x 10 kg. "Fjordfrukt" and "Rampe 2" were never set on
  // p in this test; they come from the fixture's settings through InitRecord.
  for (const std::string& row :
       {std::string("PALLET ") + std::to_string(p.PalleNr), std::string("PalletNo"), sscc,
        std::string("Created"), std::string("Usable days"), std::string("Boxes"), std::string("45"),
        FloatText(1, 210), std::string("Wood"), std::string("Packery"), std::string("Fjordfrukt"),
        std::string("Unfinished"), std::string("Track"), std::string("Spor 4"),
        std::string("Recommended temp"), FloatText(1, 3.5) + " grader", std::string("Car No"),
        std::string("Tur 17"), std::string("Fylt opp fra palle 3"), std::string("Aroma 4 kg"),
        std::string("Discovery"), std::string("Rampe 2")})
    EXPECT_TRUE(Has(text, row)) << row << " in\n" << text;
  // Finding the digits in the text says nothing about the bars, so the barcode is decoded from the
  // PDF as well. It must carry the identifier "00" before the 18 digits.
  const std::string codes = pdftest::ReadBarcodes(file);
  EXPECT_TRUE(Has(codes, "00" + sscc)) << codes;
}

TEST_F(PalleTable, EverySixPalletTypesIsNamedOnTheSheetAsThePalletComboNamesIt) {
  // The index is the value of PalleType, so the order must stay as it is: 1 is Wood, 2 is Plastic.
  const char* names[] = {"None", "Wood", "Plastic", "1/2 Wood", "1/2 Plastic", "Box"};
  for (std::uint8_t type = 0; type < 6; ++type) {
    SCOPED_TRACE(names[type]);
    const TPalleRecord p = NewPallet(type);
    std::string file = "type-" + std::to_string(type);
    ASSERT_TRUE(pallets_.PrintRecordToPdf(nullptr, "Palle", file, &p, false));
    const std::string text = pdftest::PdfText(file);
    // The left column's "Pallet" row: the label, blanks, then the type.
    std::string value;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("Pallet ", 0) == 0) {
        // The line must start with "Pallet" and a blank, which rules out "PalletNo" and the
        // heading in capitals. Position 6 is that first blank, and the value starts at the next
        // character that is not one.
        const std::size_t start = line.find_first_not_of(' ', 6);
        // One character more than the name is taken, and it must be a blank. A longer name that
        // merely begins the same way would fail the comparison.
        value = start == std::string::npos ? "" : line.substr(start, std::string(names[type]).size() + 1);
        break;
      }
    EXPECT_EQ(value, std::string(names[type]) + " ") << text;
  }
}

TEST_F(PalleTable, APalletWithoutAValidSsccPrintsWithoutTheBarcodeAfterOneMessage) {
  const TPalleRecord p = NewPallet(PalleTypeWood, 0);
  // Messages from earlier may already be in the list, so the test compares with the number before
  // printing. Exactly one more may come, even though the sheet is still printed.
  const std::size_t before = MessageTexts().size();
  std::string file = "no-sscc";
  ASSERT_TRUE(pallets_.PrintRecordToPdf(nullptr, "Palle", file, &p, false));
  ASSERT_EQ(MessageTexts().size(), before + 1);
  EXPECT_TRUE(Has(MessageTexts().back(), "not 18/20 digits")) << MessageTexts().back();
  // The barcode is left out altogether and not drawn with a wrong code; the rest of the sheet,
  // such as the "PalletNo" label, is still there.
  EXPECT_EQ(pdftest::ReadBarcodes(file), "");
  EXPECT_TRUE(Has(pdftest::PdfText(file), "PalletNo"));
}

TEST_F(PalleTable, TheLineFormRepairsTheLinesTwoLinks) {
  // The forms must be registered before OpenEditFormByFp, which gets the form for the table from
  // the registered maker. The cast below fails if it gives another form or none.
  RegisterPalletTableForms();
  const TPalleRecord from = NewPallet();
  const TPalleRecord to = NewPallet();
  const std::int32_t line = NewLine(from.Header.RecNo, "Aroma", 40, 4.0);
  auto* form = dynamic_cast<TPalleItemEdit*>(lines_.OpenEditFormByFp(nullptr, line, 0, 0, ""));
  ASSERT_NE(form, nullptr) << "the table's maker gives the line form";
  form->show();
  EXPECT_EQ(form->EPalleFp->GetInt(), from.Header.RecNo);
  EXPECT_EQ(form->EFraktBrevItemFp->GetInt(), 0);
  form->EPalleFp->SetInt(to.Header.RecNo);
  form->EFraktBrevItemFp->SetInt(9);
  form->OKBtn->click();
  // Read back from the server and not from the form, so this shows that the OK button really
  // stored the change.
  const auto stored = Stored<TPalleItemRecord>(lines_, line);
  EXPECT_EQ(stored.PalleFp, to.Header.RecNo);
  EXPECT_EQ(stored.FraktBrevItemFp, 9);
  EXPECT_EQ(stored.VareNavn.get(), "Aroma") << "the other fields stay as they were";
}

}  // namespace
