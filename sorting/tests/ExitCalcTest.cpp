// The rules of a grading line's exit rows and scales: clearing rows, classes
// matched to price groups, exit map files, output counts and carried silo
// kg, scale inputs, scale readings with loads taken off, batch numbers.

#include <gtest/gtest.h>

#include <map>

#include "foundation/lib/ConfigFiles.h"
#include "sorting/queue/ExitCalc.h"
#include "testsupport/RawRecords.h"
#include "testsupport/TestSupport.h"

namespace {

using testsupport::Zeroed;

// Drives the exit, map, scale and batch number rules with hand-built rows, texts and readings, and
// compares the results with tables of worked cases. Exit state is held twice, in TExitRows and in
// the sorting record's Utgang array, both indexed by row number minus one, so several tests check
// that the two agree. The carried kg and scale tests keep one state object through an ordered list
// of steps, so a step cannot be moved or dropped without changing those after it. FilledRows gives
// each row values derived from its number (row 3 has price group 103 and 30 kg), so a value left
// on the wrong row shows up.
TExitRows FilledRows(TSorteringRecord& s) {
  TExitRows rows;
  for (int i = 1; i <= GradingExitRows; ++i) {
    TExitRowState& r = rows[i - 1];
    r.MachineExit = i;
    r.PrisGruppe = 100 + i;
    r.Klasse = 1;
    r.PriceGroupText = "PG" + std::to_string(i);
    r.Kg = 10.0 * i;
    r.MeanWeight = 150;
    r.Outlet = i;
    r.ClassSeen = true;
    s.Utgang[i - 1].PrisGruppe = 100 + i;
    s.Utgang[i - 1].PrisGruppeNavn.set("PG" + std::to_string(i));
    s.Utgang[i - 1].Kg = static_cast<float>(10.0 * i);
    s.Utgang[i - 1].Antall = 7;
    s.Utgang[i - 1].Klasse = 1;
  }
  return rows;
}

// Rows 1 to 22 are emptied whatever they hold. Rows 23 to 26 depend on Fixed: a fixed row keeps
// its price group and its kg, a free one keeps only the price group. Rows 22, 23 and 25 sit on the
// borders between these cases.
TEST(ExitRowsClear, MachineRowsWhollyFixedRowsKeptFreeFixedRowsKeepTheirPriceGroup) {
  auto s = Zeroed<TSorteringRecord>();
  TExitRows rows = FilledRows(s);
  rows[22].Fixed = true;  // row 23
  rows[23].Fixed = true;  // row 24
  ClearExitRows(rows, s);

  // ClassSeen is cleared on the fixed rows too, although the rest of what is checked there stays.
  for (const auto& r : rows) EXPECT_FALSE(r.ClassSeen);
  struct Case { int row; bool keepsPriceGroup; bool keepsKg; };
  const Case cases[] = {
      {1, false, false}, {22, false, false},
      {23, true, true},   // fixed: left as it is
      {24, true, true},   // fixed
      {25, true, false},  // free: price group kept, kg gone
      {26, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const TExitRowState& r = rows[c.row - 1];
    const TSorteringUtgang& u = s.Utgang[c.row - 1];
    EXPECT_EQ(r.PrisGruppe, c.keepsPriceGroup ? 100 + c.row : 0);
    EXPECT_EQ(u.PrisGruppe, c.keepsPriceGroup ? 100 + c.row : 0);
    EXPECT_EQ(u.PrisGruppeNavn.get(), c.keepsPriceGroup ? "PG" + std::to_string(c.row) : "");
    EXPECT_DOUBLE_EQ(r.Kg, c.keepsKg ? 10.0 * c.row : 0.0);
    EXPECT_FLOAT_EQ(u.Kg, c.keepsKg ? 10.0f * c.row : 0.0f);
    EXPECT_EQ(u.Antall, c.keepsKg ? 7 : 0);
    // A cleared row has MachineExit -1, not 0, so a zero-filled row would fail here.
    EXPECT_EQ(r.MachineExit, c.keepsKg ? c.row : -1);
  }
  EXPECT_EQ(rows[0].PriceGroupText, "");
  EXPECT_DOUBLE_EQ(rows[0].MeanWeight, 0.0);
  EXPECT_EQ(rows[24].PriceGroupText, "PG25");
}

// Each case runs on a new record and new rows, so nothing from an earlier match can make a later
// one pass.
TEST(ExitRowsClass, MatchedShowsThePriceGroupAndMeanWeightOnMachineRowsOnly) {
  struct Case { int row; bool found; double meanWeight; };
  const Case cases[] = {{3, true, 182.5}, {3, false, 0}, {22, true, 182.5}, {23, true, 0},
                        {26, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << (c.found ? " found" : " missing"));
    auto s = Zeroed<TSorteringRecord>();
    TExitRows rows;
    // 99 is a marker: a row whose mean weight is left alone still shows 99, while a machine row
    // without a match shows 0.
    rows[c.row - 1].MeanWeight = 99;
    std::optional<TPriceGroupMatch> match;
    if (c.found) match = TPriceGroupMatch{4711, "Klasse 1 70+", 1, 182.5};
    std::string log = ApplyExitClass(rows, s, c.row, "A70PLUS-LONG-CLASS", "EPLE", 7, 65, 80, match);
    const TExitRowState& r = rows[c.row - 1];
    const TSorteringUtgang& u = s.Utgang[c.row - 1];
    EXPECT_EQ(r.PriceGroupMissing, !c.found);
    // Without a match the row shows the class name in full, while the record's name field cuts it
    // to 15 characters. Code that compares the two texts must allow for that.
    EXPECT_EQ(r.PriceGroupText, c.found ? "Klasse 1 70+" : "A70PLUS-LONG-CLASS");
    EXPECT_EQ(u.PrisGruppe, c.found ? 4711 : 0);
    EXPECT_EQ(r.PrisGruppe, c.found ? 4711 : 0);
    EXPECT_EQ(u.Klasse, c.found ? 1 : 0);
    // The exit keeps 15 characters of the name.
    EXPECT_EQ(u.PrisGruppeNavn.get(), c.found ? "Klasse 1 70+" : "A70PLUS-LONG-CL");
    // Row 22 takes the match's 182.5. Row 23 keeps its 99 even though the match it was given also
    // carries 182.5.
    EXPECT_DOUBLE_EQ(r.MeanWeight, c.row <= 22 ? c.meanWeight : 99);
    EXPECT_EQ(r.MachineExit, 7);
    EXPECT_EQ(r.Outlet, 7);
    EXPECT_EQ(r.MachineValue1, 65);
    EXPECT_EQ(r.MachineValue2, 80);
    EXPECT_EQ(log, c.found ? "Matching class A70PLUS-LONG-CLASS to Klasse 1 70+"
                           : "ERROR: class A70PLUS-LONG-CLASS not found for EPLE");
  }
}

TEST(ExitRowsClass, RowsOutsideTheGridAreIgnoredAndAChosenGroupFreesAFixedRow) {
  auto s = Zeroed<TSorteringRecord>();
  TExitRows rows;
  // Rows are counted from 1, so 0 and 27 are the nearest numbers outside the grid. Both give an
  // empty log text, and the row has to be checked before row - 1 is used as an index.
  EXPECT_EQ(ApplyExitClass(rows, s, 0, "X", "EPLE", 1, 0, 0, std::nullopt), "");
  EXPECT_EQ(ApplyExitClass(rows, s, 27, "X", "EPLE", 1, 0, 0, std::nullopt), "");
  rows[24].Fixed = true;
  // Row 25 is rows[24]. Choosing a group by hand clears Fixed and writes the group to both the row
  // and the record.
  ApplyChosenPriceGroup(rows, s, 25, TPriceGroupMatch{55, "Industri", 3, 0});
  EXPECT_FALSE(rows[24].Fixed);
  EXPECT_EQ(rows[24].PrisGruppe, 55);
  EXPECT_EQ(s.Utgang[24].Klasse, 3);
  EXPECT_EQ(s.Utgang[24].PrisGruppeNavn.get(), "Industri");
}

// Both groups are needed for a name. A group holding a slash, a backslash, a colon or just two
// dots gives an empty name, so the result cannot point outside SORTCONFIG.
TEST(ExitMapFile, NameIsBuiltFromBothGroupsAndStaysInItsFolder) {
  struct Case { const char* main; const char* sub; const char* name; };
  const Case cases[] = {
      {"EPLE", "AROMA", "SORTCONFIG\\EPLE-AROMA.txt"},
      {"", "AROMA", ""},
      {"EPLE", "", ""},
      {"..", "x", ""},
      {"EPLE", "..\\..\\CONFIG\\LANG", ""},
      {"EPLE", "a/b", ""},
      {"C:", "x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExitMapFileName(c.main, c.sub), c.name) << c.main << "|" << c.sub;
}

TEST(ExitMapFile, OutputKindLettersAreWrittenAlikeAndReadInBothLanguages) {
  EXPECT_EQ(ExitOutputKindLetter(TExitOutputKind::Item), "V");
  EXPECT_EQ(ExitOutputKindLetter(TExitOutputKind::Silo), "S");
  EXPECT_EQ(ExitOutputKindLetter(TExitOutputKind::IntermediateStore), "M");
  struct Case { const char* text; TExitOutputKind current; TExitOutputKind read; };
  const Case cases[] = {
      {"V", TExitOutputKind::Silo, TExitOutputKind::Item},
      {"I", TExitOutputKind::Silo, TExitOutputKind::Item},
      {"S", TExitOutputKind::Item, TExitOutputKind::Silo},
      {"M", TExitOutputKind::Item, TExitOutputKind::IntermediateStore},
      {"T", TExitOutputKind::Item, TExitOutputKind::IntermediateStore},
      {"m", TExitOutputKind::Item, TExitOutputKind::IntermediateStore},
      {"X", TExitOutputKind::Silo, TExitOutputKind::Silo},
      {"", TExitOutputKind::IntermediateStore, TExitOutputKind::IntermediateStore},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExitOutputKindFromText(c.text, c.current), c.read) << c.text;
}

TEST(ExitMapFile, WrittenRowsReadBackOntoFreshRows) {
  // The temporary folder has to be in place before the map is written, since the map's file name
  // is relative.
  testsupport::TempWorkFolder work;
  TExitRows rows;
  rows[2].Kind = TExitOutputKind::Item;
  rows[2].OutputFp = 900;
  rows[2].OutputName = "Eple 70+ 10 kg";
  rows[2].KgPrEnhet = 10;
  rows[3].Kind = TExitOutputKind::Silo;  // a silo row
  rows[3].OutputFp = 31;
  rows[3].OutputName = "Silo 3";
  rows[4].Kind = TExitOutputKind::IntermediateStore;
  rows[4].OutputFp = 32;
  rows[4].OutputName = "Mellomlager Sør";
  rows[5].Kind = TExitOutputKind::Silo;   // no output: not written
  rows[2].PrisGruppe = 77;                 // machine row: no price group key
  // Row 24 is a fixed row, so its price group, name and class are written. Row 3 has a price group
  // as well, but as a machine row it gets no such key, and row 26 is skipped because its price
  // group is 0.
  rows[23].PrisGruppe = 501;
  rows[23].PriceGroupText = "Industri";
  rows[23].Klasse = 13;
  rows[25].PrisGruppe = 0;
  const std::string file = ExitMapFileName("EPLE", "AROMA");
  {
    // The inner block ends the writing TIniFile before the file is read back from disk.
    TIniFile ini(file);
    WriteExitMap(rows, ini);
  }
  ASSERT_TRUE(work.exists("SORTCONFIG/EPLE-AROMA.txt"));
  const std::string text = work.read("SORTCONFIG/EPLE-AROMA.txt");
  EXPECT_NE(text.find("GruppeType3=V\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("GruppeType4=S\r\n"), std::string::npos);
  EXPECT_NE(text.find("GruppeType5=M\r\n"), std::string::npos);
  EXPECT_NE(text.find("PrisGrName24=Industri\r\nPrisGrfp24=501\r\nSortering24=13\r\n"), std::string::npos);
  // Row 6 has a kind but no output number, so not even its kind reaches the file.
  EXPECT_EQ(text.find("GruppeType6"), std::string::npos);
  EXPECT_EQ(text.find("PrisGrfp3="), std::string::npos);
  EXPECT_EQ(text.find("PrisGrfp26"), std::string::npos);

  TIniFile back(file);
  TExitMap map = ReadExitMap(back);
  TExitRows fresh;
  // Starts the silo row at 5 kg per unit so that the 1.0 expected later must have been set by
  // ApplyExitMap.
  fresh[3].KgPrEnhet = 5;
  auto s2 = Zeroed<TSorteringRecord>();
  int lookups = 0;
  // The lookup knows only item 900 and counts its calls. One call in all shows that silo and store
  // numbers are not looked up as items.
  ApplyExitMap(map, fresh, s2, [&](std::int32_t fp) -> std::optional<TMapItem> {
    ++lookups;
    if (fp == 900) return TMapItem{"Eple 70+ 10 kg", 10};
    return std::nullopt;
  });
  EXPECT_EQ(lookups, 1);
  EXPECT_EQ(fresh[2].OutputFp, 900);
  EXPECT_EQ(fresh[2].OutputName, "Eple 70+ 10 kg");
  EXPECT_DOUBLE_EQ(fresh[2].KgPrEnhet, 10);
  EXPECT_EQ(fresh[3].Kind, TExitOutputKind::Silo);
  EXPECT_EQ(fresh[3].OutputFp, 0);  // a silo is chosen anew for each batch
  EXPECT_DOUBLE_EQ(fresh[3].KgPrEnhet, 1.0);
  EXPECT_EQ(fresh[4].Kind, TExitOutputKind::IntermediateStore);
  EXPECT_EQ(fresh[23].PrisGruppe, 501);
  EXPECT_EQ(fresh[23].Klasse, 13);
  EXPECT_EQ(fresh[23].PriceGroupText, "Industri");
  EXPECT_EQ(s2.Utgang[23].PrisGruppe, 501);
  EXPECT_EQ(s2.Utgang[23].Klasse, 13);
  EXPECT_EQ(s2.Utgang[23].PrisGruppeNavn.get(), "Industri");
  EXPECT_EQ(s2.Utgang[2].PrisGruppe, 0);
}

TEST(ExitMapFile, AMapWrittenInEnglishIsReadWithItsItemsAndStores) {
  auto ini = TIniFile::CreateFromText(
      "GruppeType1=I\r\nGruppeNavn1=Apple\r\nOutfp1=12\r\n"
      "GruppeType2=T\r\nOutfp2=40\r\nGruppeType3=Q\r\nOutfp3=41\r\n"
      "PrisGrfp23=abc\r\nPrisGrfp25=9\r\nPrisGrName25=Juice\r\nSortering25=44\r\n");
  // The map is read from text in memory, with no file. It mixes English letters, an unknown
  // letter, a price group that is not a number and a class that is out of range.
  TExitMap map = ReadExitMap(ini);
  TExitRows rows;
  rows[2].Kind = TExitOutputKind::Silo;
  auto s = Zeroed<TSorteringRecord>();
  // Answers for whatever number it is asked about, with a name that differs from the stored Apple,
  // so the test can tell which of the two names was used.
  ApplyExitMap(map, rows, s, [](std::int32_t fp) -> std::optional<TMapItem> {
    return TMapItem{"Item " + std::to_string(fp), 2.5};
  });
  EXPECT_EQ(rows[0].Kind, TExitOutputKind::Item);
  EXPECT_EQ(rows[0].OutputFp, 12);
  EXPECT_EQ(rows[0].OutputName, "Item 12");  // the item's own name, not the stored one
  EXPECT_EQ(rows[1].Kind, TExitOutputKind::IntermediateStore);
  EXPECT_EQ(rows[2].Kind, TExitOutputKind::Silo);  // unknown letter keeps the kind
  // The text abc is read as 0, so row 23 is left without a price group.
  EXPECT_EQ(rows[22].PrisGruppe, 0);
  EXPECT_EQ(rows[24].PrisGruppe, 9);
  EXPECT_EQ(rows[24].Klasse, 0);  // a class outside 0-13 is read as 0
}

// Items count whole units only: 105 / 10 gives 10 and 99.9 / 10 gives 9. The silo cases come out
// as Kg less EarlierSiloKg, such as 120 - 30 = 90. In the last case the answer is 100.1; adding
// the unbooked 0.1 to the count of 100.05 would give 100.15.
TEST(ExitOutputs, CountFollowsTheKgByKind) {
  struct Case { TExitOutputKind kind; double kg, kgPrEnhet, count, booked, earlier, expected; };
  const Case cases[] = {
      {TExitOutputKind::Item, 105, 10, 0, 0, 0, 10},
      {TExitOutputKind::Item, 99.9, 10, 3, 0, 0, 9},
      {TExitOutputKind::Item, 50, 0, 3, 0, 0, 3},  // no kg per unit: unchanged
      {TExitOutputKind::Silo, 120, 1, 100, 100, 0, 120},
      {TExitOutputKind::Silo, 120, 1, 70, 70, 30, 90},
      {TExitOutputKind::IntermediateStore, 90, 1, 100, 100, 0, 100},
      // 0.05 kg carried in the count: the next growth is not added twice
      {TExitOutputKind::Silo, 100.1, 1, 100.05, 100, 0, 100.1},
  };
  for (const Case& c : cases) {
    TExitRowState r;
    r.Kind = c.kind;
    r.Kg = c.kg;
    r.KgPrEnhet = c.kgPrEnhet;
    r.Count = c.count;
    r.SiloKgBooked = c.booked;
    r.EarlierSiloKg = c.earlier;
    EXPECT_DOUBLE_EQ(CountFromExitKg(r), c.expected) << c.kg;
  }
}

TEST(ExitOutputs, SmallChangesAreCarriedUntilTheyPassTheThreshold) {
  TCarriedKg silo;
  // Ten kg are already booked, so the first step, with the same 10 kg typed, has no difference to
  // book.
  silo.Booked = 10;
  struct Step { double current; bool typed; bool serverTakes; std::optional<double> booked; double after; };
  const Step steps[] = {
      {10.0, true, true, std::nullopt, 10},   // typing the booked kg books nothing
      {9.0, true, true, -1.0, 9},             // typing less books the difference out
      {9.05, false, true, std::nullopt, 9},   // growth carried
      {9.1, false, true, std::nullopt, 9},    // 0.1 kg is not above the threshold
      {9.2, false, true, 0.2, 9.2},           // the carried rest goes with it
      {8.0, false, true, std::nullopt, 9.2},  // a fall the machine reports books nothing
      {12.0, false, false, 2.8, 9.2},         // refused: nothing counted
      {12.5, false, true, 3.3, 12.5},         // booked with the next change
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.current);
    // Due gives the difference from Booked, or nothing. A fall counts only when typed: 9.0 typed
    // against 10 gives -1, while 8.0 from the machine against 9.2 gives nothing.
    std::optional<double> due = silo.Due(st.current, ExitSiloThresholdKg, st.typed);
    // Stops the test on a mismatch, because the lines below read the expected value whenever Due
    // returns one.
    ASSERT_EQ(due.has_value(), st.booked.has_value());
    if (due) {
      EXPECT_NEAR(*due, *st.booked, 1e-9);
      // Booked moves only through Taken, so a refused amount is not lost: 12.0 - 9.2 = 2.8 is
      // refused, and the next step then asks for 12.5 - 9.2 = 3.3.
      if (st.serverTakes) silo.Taken(*due);
    }
    EXPECT_NEAR(silo.Booked, st.after, 1e-9);
  }
  TCarriedKg feed;
  // Without a call to Taken nothing is booked, so 1.4 is due in full and not as the growth since
  // 1.0 or 0.6.
  EXPECT_FALSE(feed.Due(1.0, FeedSiloThresholdKg));
  EXPECT_FALSE(feed.Due(0.6, FeedSiloThresholdKg));
  EXPECT_NEAR(*feed.Due(1.4, FeedSiloThresholdKg), 1.4, 1e-9);
}

// Only the two filled delivery slots appear in the note, joined by a comma; the zeroed slots add
// nothing.
TEST(ExitOutputs, ProducedItemNoteNamesTheBatch) {
  auto s = Zeroed<TSorteringRecord>();
  s.MedlemsNr = 12;
  s.MedlemNavn.set("Hansen Ola");
  s.Levering[0].LeveringFp = 1;
  s.Levering[0].LeveringNr = 4001;
  s.Levering[1].LeveringFp = 2;
  s.Levering[1].LeveringNr = 4002;
  EXPECT_EQ(ProducedItemNote(s, "Kari", "311830"), "Sortert 4001,4002 for 12 Hansen Ola av Kari Lot=311830");
}

// Seven digits hold three scales of one digit and two exits of two digits, so 1200512 is 1, 2, 0,
// 05 and 12. The second scale and both exits are subtracted and the third scale is added. A wrong
// length or a letter turns the whole input off, while a part out of range turns off only itself,
// as 7, 8, 27 and 99 do in 7822799.
TEST(ScaleInputs, DigitsTextAndValue) {
  struct Case { const char* digits; TScaleInput in; const char* text; const char* back; };
  const Case cases[] = {
      {"1200512", {1, 2, 0, 5, 12}, "V1-V2-C5-C12", "1200512"},
      {"0000000", {}, "", "0000000"},
      {"6060000", {6, 0, 6, 0, 0}, "V6+V6", "6060000"},
      {"0002600", {0, 0, 0, 26, 0}, "-C26", "0002600"},
      {"7822799", {0, 0, 2, 0, 0}, "+V2", "0020000"},  // parts out of range are off
      {"12005", {}, "", "0000000"},
      {"12a0512", {}, "", "0000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    TScaleInput in = ParseScaleInput(c.digits);
    EXPECT_EQ(in, c.in);
    EXPECT_EQ(ScaleInputText(in), c.text);
    EXPECT_EQ(ScaleInputDigits(in), c.back);
  }
  std::array<double, GradingScaleCount> scales{500, 120, 7, 0, 0, 0};
  std::array<double, GradingExitRows> exits{};
  // Scale and exit numbers count from 1, so exits[4] is C5 and exits[11] is C12. The first sum is
  // 500 - 120 - 30 - 40 = 310.
  exits[4] = 30;
  exits[11] = 40;
  EXPECT_DOUBLE_EQ(ScaleInputValue(ParseScaleInput("1200512"), scales, exits), 500 - 120 - 30 - 40);
  EXPECT_DOUBLE_EQ(ScaleInputValue(ParseScaleInput("0030000"), scales, exits), 7);
  EXPECT_DOUBLE_EQ(ScaleInputValue(ParseScaleInput("0000000"), scales, exits), 0);
}

TEST(ScaleReadings, LoadsTakenOffAddUpAndResetsStartFromZero) {
  struct Step { double reading; bool stable; std::optional<double> shown; };
  // Three loads of 10 kg, each taken off before the next; a 0.5 kg load
  // taken off does not count; an unstable reading is not shown.
  const Step steps[] = {
      {10, false, std::nullopt}, {10, true, 10},  {0, true, 10},  {0.02, false, std::nullopt},
      {10, true, 20},            {0.1, false, 20.1}, {10, true, 30}, {0, true, 30},
      {0.5, true, 30.5},         {0, true, 30},    {3, false, std::nullopt},
  };
  TScaleState st;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.reading);
    // The value shown is the reading plus the loads already taken off. After three loads of 10 kg,
    // 0.5 on the scale shows 30.5, and removing it goes back to 30.
    std::optional<double> shown = ScaleTick(st, {s.reading, s.stable, false});
    ASSERT_EQ(shown.has_value(), s.shown.has_value());
    if (shown) {
      EXPECT_NEAR(*shown, *s.shown, 1e-9);
    }
  }
  // A belt scale's running total is shown as it comes.
  TScaleState belt;
  // The offset of 100 must not enter a belt scale's value, and its reading is shown even though it
  // is not stable.
  belt.ZeroOffset = 100;
  EXPECT_DOUBLE_EQ(*ScaleTick(belt, {1234.5, false, true}), 1234.5);

  // Reset with 4 kg on the scale shows 0 kg; the end reading of a batch
  // no longer counts in the next once taken off.
  TScaleState r;
  r.ZeroOffset = 30;
  r.LastLoad = 4;
  ResetScaleState(r, 4);
  EXPECT_DOUBLE_EQ(*ScaleTick(r, {4, true, false}), 0);
  // The next batch starts at minus the end reading: 12 - 12 = 0 while the load is still on. Taking
  // it off adds 12 to the offset, which again gives 0.
  r.EndReading = 12;
  StartBatchScaleState(r);
  EXPECT_DOUBLE_EQ(r.ZeroOffset, -12);
  EXPECT_DOUBLE_EQ(*ScaleTick(r, {12, true, false}), 0);
  EXPECT_DOUBLE_EQ(*ScaleTick(r, {0, true, false}), 0);  // taken off: 12 - 12
  // Only 1 to 6 are valid; any other value tried here becomes 0.
  for (int v : {-1, 0, 7, 100}) EXPECT_EQ(ValidKgInScale(v), 0) << v;
  for (int v = 1; v <= 6; ++v) EXPECT_EQ(ValidKgInScale(v), v);
}

// Setting 1 builds the number from day, hour and minute, two digits each and without the seconds:
// the 2nd at 07:05 gives 020705. Setting 2 gives the last argument, and 0 or an unknown setting
// such as 9 gives the second.
TEST(BatchNumbers, BySetting) {
  const double at1830On31st = testsupport::DateTimeOf(2026, 8, 31, 18, 30, 12);
  const double at0705On2nd = testsupport::DateTimeOf(2026, 9, 2, 7, 5);
  struct Case { int setting; double now; const char* text; };
  const Case cases[] = {{0, at1830On31st, "4711"}, {1, at1830On31st, "311830"},
                        {1, at0705On2nd, "020705"}, {2, at1830On31st, "1002"},
                        {9, at1830On31st, "4711"}};
  for (const Case& c : cases)
    EXPECT_EQ(BatchNumberText(c.setting, 4711, c.now, 1002), c.text) << c.setting;
}

}  // namespace
