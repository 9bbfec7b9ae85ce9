/*
 * Checks the line list TStrFpList and its smaller relatives TMyList, TObjList and TFloatList
 * through their public calls. Each test builds its own lists. A list gets its columns from a
 * header text and its lines from AddLine, from tab text or from a server reply, and the results
 * are read back with calls such as SubString and GetFp. For replies, ReplyBody builds the raw
 * bytes and AppendListReply splits them into a head, lines and alternatives. The debug and
 * clipboard sinks are set outside the list objects, so the tests that install one put nullptr back
 * before their captured variables disappear.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/uLogging.h"
#include "testsupport/TestSupport.h"

namespace {

// A list reply body as the server sends it: Windows-1252 texts closed by a
// NUL, numbers little-endian.
class ReplyBody {
public:
  // The two leading texts have to come in this order, list flags before header, because the reader
  // tells them apart by position alone.
  ReplyBody(std::string_view listFlags, std::string_view header) {
    text(listFlags);
    text(header);
  }
  // One entry is the text with its NUL followed by exactly 10 bytes: Fp in 4, flags in 2 and tag
  // in 4. There is no entry count or length, so a reader finds the next entry by walking over this
  // one.
  ReplyBody& line(std::string_view text_, std::int32_t fp, std::uint16_t flags = 0, std::int32_t tag = 0) {
    text(text_);
    put(&fp, 4);
    put(&flags, 2);
    put(&tag, 4);
    return *this;
  }
  // Adds bytes with no NUL and no numbers after them, which lets a test end a body in the middle
  // of an entry.
  ReplyBody& raw(std::string_view bytes) {
    bytes_.append(bytes);
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

private:
  void text(std::string_view t) {
    bytes_.append(t);
    bytes_.push_back('\0');
  }
  // Copies the number as it lies in memory, so the body is little-endian when the machine running
  // the test is.
  void put(const void* p, std::size_t n) { bytes_.append(static_cast<const char*>(p), n); }
  std::string bytes_;
};

// Reads one cell per line through SubString, so a line that lacks the column still gives an empty
// entry and the result has one element per row.
std::vector<std::string> Column(const TStrFpList& list, int col) {
  std::vector<std::string> cells;
  for (int row = 0; row < list.Count(); ++row) cells.push_back(list.SubString(row, col));
  return cells;
}

}  // namespace

// ---------------------------------------------------------------------------
// Header line

TEST(List, HeaderEntriesBecomeColumns) {
  TStrFpList list;
  // The code is read from the left: C sets CFlag, A is the kind, S the format, 10 the minimum
  // width and 30 the width. What follows the digits is the title, and Code keeps the whole prefix
  // including the C.
  ASSERT_TRUE(list.SetHeader("CAS1030Name"));
  ASSERT_EQ(list.ColumnCount(), 1);
  const TColumnCtl* c = list.Column(0);
  EXPECT_TRUE(c->CFlag);
  EXPECT_EQ(c->Kind, 'A');
  EXPECT_EQ(c->Format, 'S');
  EXPECT_EQ(c->MinWidth, 10);
  EXPECT_EQ(c->Width, 30);
  EXPECT_EQ(c->Title, "Name");
  EXPECT_EQ(c->Code, "CAS1030");
  EXPECT_FALSE(c->Numeric);
  EXPECT_FALSE(c->Sorted);
  EXPECT_TRUE(c->Ascending);
  EXPECT_TRUE(c->HoursAsClock);

  // Short entries get their values filled in. A lone T is its own title with kind A, format F and
  // width 3, while a lone O becomes the number kind J. AF05 has one pair of digits, which serves
  // as both minimum and width. GetHeader must still return the text as given, without the
  // filled-in values.
  ASSERT_TRUE(list.SetHeader("T\r\nAF05Nr\r\nO\r\nJS0612Size"));
  ASSERT_EQ(list.ColumnCount(), 4);
  EXPECT_EQ(list.ColumnType(0), 'A');
  EXPECT_EQ(list.Column(0)->Format, 'F');
  EXPECT_EQ(list.ColumnWidth(0), 3);
  EXPECT_EQ(list.ColumnTitle(0), "T");
  EXPECT_EQ(list.ColumnType(1), 'A');
  EXPECT_EQ(list.Column(1)->Format, 'F');
  EXPECT_EQ(list.ColumnMinWidth(1), 5);
  EXPECT_EQ(list.ColumnWidth(1), 5);
  EXPECT_EQ(list.ColumnTitle(1), "Nr");
  EXPECT_EQ(list.ColumnType(2), 'J');
  EXPECT_TRUE(list.IsNumberColumn(2));
  EXPECT_EQ(list.ColumnTitle(2), "O");
  EXPECT_EQ(list.ColumnMinWidth(3), 6);
  EXPECT_EQ(list.ColumnWidth(3), 12);
  EXPECT_EQ(list.GetHeader(), "T\r\nAF05Nr\r\nO\r\nJS0612Size");
}

TEST(List, BadHeaderLeavesNoColumnsAndError) {
  TStrFpList list;
  // A good header goes in first, so the zero column count below proves that a failed SetHeader
  // also throws away columns that were already there.
  ASSERT_TRUE(list.SetHeader("AS1030Name\r\nIS0612Kg"));
  // The cases are a letter among the digits, no digits at all, half a pair, and one pair after IS,
  // where AF05 gets by with one. A valid first entry precedes each of them, so one bad entry
  // rejects the header as a whole.
  for (const char* bad : {"AS1x30Name", "ASabcdName", "AF0", "IS06"}) {
    EXPECT_FALSE(list.SetHeader(std::string("AS1030Name\r\n") + bad)) << bad;
    EXPECT_EQ(list.ColumnCount(), 0) << bad;
    EXPECT_EQ(list.GetHeader(), "ERROR") << bad;
  }
  EXPECT_TRUE(list.SetHeader(""));
  EXPECT_EQ(list.ColumnCount(), 0);
  // Bad columns answer with the documented defaults.
  EXPECT_EQ(list.ColumnTitle(5), "??");
  EXPECT_EQ(list.ColumnMinWidth(5), 1);
  EXPECT_EQ(list.ColumnType(-1), ' ');
}

TEST(List, TitleIsCutAt80Characters) {
  TStrFpList list;
  std::string longTitle;
  for (int i = 0; i < 50; ++i) longTitle += "ø";  // 2 bytes each
  // The title is 100 characters but 200 bytes of UTF-8. Counting characters leaves 80 of them, or
  // 160 bytes; counting bytes would stop after 40 letters.
  ASSERT_TRUE(list.SetHeader("AS1030" + longTitle + longTitle));
  EXPECT_EQ(list.ColumnTitle(0).size(), 160u);  // 80 characters
}

TEST(List, FindColumnByTitleInAnyLanguage) {
  TStrFpList list;
  // The ¦ marks divide a title into language variants. The search ignores case and accepts part of
  // a variant, so "ntal" finds Antall in column 1.
  list.SetHeader("AS1030¦Navn¦Name¦Namn¦¦\r\nIS0612¦Antall¦Count¦¦");
  EXPECT_EQ(list.FindColumnByTitle("name"), 0);
  EXPECT_EQ(list.FindColumnByTitle("NAMN"), 0);
  EXPECT_EQ(list.FindColumnByTitle("ntal"), 1);
  EXPECT_EQ(list.FindColumnByTitle("count"), 1);
  EXPECT_EQ(list.FindColumnByTitle("Sum"), -1);
  EXPECT_EQ(list.FindColumnByTitle(""), -1);
}

// ---------------------------------------------------------------------------
// List replies

TEST(List, ReplyBodyFillsLinesWithFlagsAndTags) {
  // Numbers whose bytes are above 0x7F must survive the conversion of the
  // texts; the texts arrive in Windows-1252.
  ReplyBody body("21", "AS1030Navn\r\nIS0612Kg");
  // The literal is split after \xE5 because a hex escape takes in all hex digits that follow, and
  // the b of "bær" is one. The Fp is stored as the bytes 80 FF A0 00, and the next entry's tag as
  // 90 81 8F 9D, four values that Windows-1252 leaves undefined. Converting the body as one piece
  // would damage such numbers.
  body.line("Bl\xE5" "b\xE6r\r12,5", static_cast<std::int32_t>(0x00A0FF80), 0x8001, -2)
      .line("\x80 pris\r\n7", 42, 0, static_cast<std::int32_t>(0x9D8F8190))
      .line("Annen visning", -1)
      .line("", 0, 4, 0);
  TStrFpList list;
  TListReplyHead head;
  std::vector<std::string> alternatives;
  // Four entries arrive but three are counted: the one with Fp -1 is an alternative, and its text
  // goes to the separate vector instead of becoming a line.
  EXPECT_EQ(list.AppendListReply(body.bytes(), head, &alternatives), 3);
  EXPECT_EQ(head.ListFlags, "21");
  EXPECT_EQ(head.Header, "AS1030Navn\r\nIS0612Kg");
  EXPECT_EQ(alternatives, std::vector<std::string>{"Annen visning"});
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetLineText(0), "Blåbær\r12,5");
  EXPECT_EQ(list.GetFp(0), 0x00A0FF80);
  EXPECT_EQ(list.GetFlags(0), 0x8001);
  EXPECT_EQ(list.GetLineTag(0), -2);
  // Bit 0 of the flags is the selection, so 0x8001 selects the line and the separator's flag 4
  // does not. That is why SelectedCount ends at 1.
  EXPECT_TRUE(list.IsSelected(0));
  EXPECT_EQ(list.GetLineText(1), "€ pris\r\n7");
  EXPECT_EQ(list.GetLineTag(1), static_cast<std::int32_t>(0x9D8F8190));
  EXPECT_EQ(list.SubString(1, 1), "7");
  EXPECT_EQ(list.GetFlags(2), 4);
  EXPECT_EQ(list.SelectedCount(), 1);

  // The first character gives the head lines and the second the foot lines, so "21" means 2 and 1.
  list.ApplyListFlags(head.ListFlags);
  EXPECT_EQ(list.HeadLines, 2);
  EXPECT_EQ(list.FootLines, 1);
  list.ApplyListFlags("3");  // one character: counts stay
  EXPECT_EQ(list.HeadLines, 2);
  EXPECT_EQ(list.FootLines, 1);
}

TEST(List, ReplyEntriesEndAtTheFirstIncompleteOne) {
  TStrFpList list;
  TListReplyHead head;
  // Whole entry, then a text whose numbers are cut off.
  ReplyBody cut("00", "AS1030Navn");
  // After "two" and its NUL come 5 of the 10 bytes needed, enough for the Fp but not for the flags
  // and tag, so the entry is dropped. The length 9 must be given because a string made from the
  // bare literal would end at the first NUL.
  cut.line("one", 1).raw(std::string("two\0\x02\0\0\0\0", 9));
  EXPECT_EQ(list.AppendListReply(cut.bytes(), head), 1);
  // A text without its NUL.
  ReplyBody open("00", "AS1030Navn");
  open.line("three", 3).raw("four");
  EXPECT_EQ(list.AppendListReply(open.bytes(), head), 1);
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"one", "three"}));
  // No entries at all: an empty list, the header still read.
  TStrFpList empty;
  // Zero means a well-formed reply without lines, while -1 below means that the two leading texts
  // could not be read. Callers have to keep these apart.
  EXPECT_EQ(empty.AppendListReply(ReplyBody("00", "AS1030Navn").bytes(), head), 0);
  EXPECT_EQ(head.Header, "AS1030Navn");
  EXPECT_EQ(empty.Count(), 0);
  // Not even the two texts.
  EXPECT_EQ(empty.AppendListReply(std::string("00\0", 3), head), -1);
  EXPECT_EQ(empty.AppendListReply("", head), -1);
}

TEST(List, RepliesAppendToLinesAlreadyThere) {
  TStrFpList list;
  list.AddLine("first", 1);
  list.SelectLine(0);
  TListReplyHead head;
  ReplyBody body("00", "");
  // Flag 1 makes "second" arrive selected. Together with the line selected by hand this gives 2,
  // so an append has to add to the selection count and not restart it.
  body.line("second", 2, 1).line("tredje \xE6", 3);
  EXPECT_EQ(list.AppendListReply(body.bytes(), head), 2);
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"first", "second", "tredje æ"}));
  EXPECT_EQ(list.SelectedCount(), 2);
  // The new text is longer than "first", so writing it must not run into the texts that the reply
  // added behind it.
  list.SetLine(0, "changed", KeepLineFp);
  EXPECT_EQ(list.GetLineText(2), "tredje æ");
}

TEST(List, LargeReplyKeepsEveryLine) {
  ReplyBody body("00", "JF08Nr\r\nAS2040Navn\r\nIS0612Kg");
  const int n = 20000;
  // The byte F8 becomes two bytes in UTF-8, so each line grows by one in the conversion. A wrong
  // offset would add up over 20000 lines and show in the later ones.
  for (int i = 0; i < n; ++i)
    body.line(std::to_string(i) + "\rMedlem \xF8" + std::to_string(i) + "\r" + std::to_string(i % 97), i + 1,
              0, i * 3);
  TStrFpList list;
  TListReplyHead head;
  ASSERT_EQ(list.AppendListReply(body.bytes(), head), n);
  // Steps of 997 sample 21 lines, from 0 to 19940. The last line is outside these steps and is
  // compared separately.
  for (int i = 0; i < n; i += 997) {
    EXPECT_EQ(list.SubString(i, 1), "Medlem ø" + std::to_string(i));
    EXPECT_EQ(list.GetFp(i), i + 1);
    EXPECT_EQ(list.GetLineTag(i), i * 3);
  }
  EXPECT_EQ(list.GetLineText(n - 1), std::to_string(n - 1) + "\rMedlem ø" + std::to_string(n - 1) + "\r" +
                                         std::to_string((n - 1) % 97));
}

// ---------------------------------------------------------------------------
// Lines

TEST(List, AddingInsertingAndReplacingLines) {
  TStrFpList list;
  // NULs at the end of a text are cut off. The explicit length 3 is what gets them into the
  // argument.
  EXPECT_EQ(list.AddLine(std::string("a\0\0", 3), 1), 0);
  EXPECT_EQ(list.GetLineText(0), "a");
  // A row outside the list is moved to the nearest end: -5 becomes 0, and 99 becomes 2, the count
  // at that moment. The list goes from a to b a, then b a c, and with "d" at row 1 to b d a c.
  EXPECT_EQ(list.InsertLine(-5, "b", 2), 0);
  EXPECT_EQ(list.InsertLine(99, "c", 3), 2);
  EXPECT_EQ(list.InsertLine(1, "d", 4), 1);
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"b", "d", "a", "c"}));

  // AddUniqueLine trims before it compares and stores. "  a  " equals the existing line and a
  // blank text is refused, both with -1, while "  e " is stored as "e".
  EXPECT_EQ(list.AddUniqueLine("  a  ", 5), -1);
  EXPECT_EQ(list.AddUniqueLine("   ", 5), -1);
  EXPECT_EQ(list.AddUniqueLine("  e ", 5), 4);
  EXPECT_EQ(list.GetLineText(4), "e");

  const int sep = list.AddSeparatorLine();
  EXPECT_EQ(list.GetFlags(sep), 4);
  EXPECT_EQ(list.GetLineText(sep), "");

  // KeepLineFp replaces the text and leaves the Fp as it was; another value, like 20 below,
  // replaces both.
  EXPECT_TRUE(list.SetLine(0, "B", KeepLineFp));
  EXPECT_EQ(list.GetFp(0), 2);
  EXPECT_TRUE(list.SetLine(0, "BB", 20));
  EXPECT_EQ(list.GetFp(0), 20);
  EXPECT_FALSE(list.SetLine(17, "x", 1));

  EXPECT_TRUE(list.SwapLines(0, 1));
  EXPECT_EQ(list.GetLineText(0), "d");
  EXPECT_EQ(list.GetLineText(1), "BB");
  EXPECT_FALSE(list.SwapLines(0, 40));

  list.AddLine("again", 4);
  // DeleteFp removes every line with that Fp, here "d" and "again". "BB" then moves up to row 0
  // and is what DeleteLine takes.
  EXPECT_EQ(list.DeleteFp(4), 2);
  EXPECT_EQ(list.FindFp(4), -1);
  EXPECT_TRUE(list.DeleteLine(0));
  EXPECT_FALSE(list.DeleteLine(-1));
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"a", "c", "e", ""}));
  // Reads outside the list answer with a default, -1 for the Fp and an empty text, instead of
  // failing.
  EXPECT_EQ(list.GetFp(99), -1);
  EXPECT_EQ(list.LineTextView(99), "");
  EXPECT_EQ(list.FirstChar(0), U'a');
}

TEST(List, ManyReplacementsKeepEveryText) {
  // Growing and shrinking texts exercise the in-place writes, the appends
  // and the compaction of the character buffer.
  TStrFpList list;
  for (int i = 0; i < 200; ++i) list.AddLine("line " + std::to_string(i), i);
  for (int round = 0; round < 30; ++round) {
    for (int i = 0; i < 200; ++i) {
      // Lengths run from 0 to 599. A line grows by 13 characters from round to round and drops by
      // 587 when the remainder wraps, so both directions occur. The ending round/row shows which
      // write a text came from.
      const std::string text = std::string(static_cast<std::size_t>((i * 7 + round * 13) % 600), 'x') +
                               std::to_string(round) + "/" + std::to_string(i);
      ASSERT_TRUE(list.SetLine(i, text, KeepLineFp));
    }
    // Removing the first line and adding one at the end shifts the rows by one while the count
    // stays at 200, so the loop's row numbers remain valid.
    if (round % 5 == 0) list.DeleteLine(0), list.AddLine("tail", -7);
  }
  for (int i = 0; i < list.Count(); ++i) {
    const std::string text = list.GetLineText(i);
    EXPECT_TRUE(text == "tail" || text.find("29/") != std::string::npos) << i << ": " << text.substr(0, 40);
  }
  // A text taken from the list itself.
  list.SetLine(1, list.LineTextView(2), KeepLineFp);
  EXPECT_EQ(list.GetLineText(1), list.GetLineText(2));
  // Here the old text is first copied into a new string, so nothing overlaps; the point is a jump
  // far beyond the lengths used in the rounds above.
  list.SetLine(3, std::string(5000, 'y') + std::string(list.LineTextView(3)), KeepLineFp);
  EXPECT_EQ(list.GetLineText(3).substr(0, 5000), std::string(5000, 'y'));
}

TEST(List, ClearLinesKeepsColumnsClearAllDoesNot) {
  TStrFpList list;
  list.SetHeader("AS1030Navn\r\nIS0612Kg");
  list.AddLine("b\r2", 1);
  list.AddLine("a\r1", 2);
  // Sorting downwards sets Sorted and clears Ascending, so the checks after ClearLines see both
  // marks really being reset and not just left at their defaults.
  list.SortByColumn(0, false);
  list.HeadLines = 1;
  list.FootLines = 1;
  list.ClearLines();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ColumnCount(), 2);
  EXPECT_FALSE(list.Column(0)->Sorted);
  EXPECT_TRUE(list.Column(0)->Ascending);
  EXPECT_EQ(list.HeadLines, 0);
  EXPECT_EQ(list.FootLines, 0);
  list.AddLine("x", 1);
  list.ClearAll();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ColumnCount(), 0);
  EXPECT_EQ(list.GetHeader(), "");
}

TEST(List, LineFieldsAndOwnedObjects) {
  // Counts living instances: the constructor adds one and the destructor takes one away. The list
  // frees its objects through TListObject, so this count works because that destructor is virtual.
  struct Counted : TListObject {
    explicit Counted(int& alive) : alive_(alive) { ++alive_; }
    ~Counted() override { --alive_; }
    int& alive_;
  };
  // Declared outside the block because the objects hold a reference to it and are destroyed with
  // the list at the end of the block.
  int alive = 0;
  {
    TStrFpList list;
    list.AddLine("a", 1);
    list.AddLine("b", 2);
    list.SetLineObject(0, std::make_unique<Counted>(alive));
    list.SetLineObject(1, std::make_unique<Counted>(alive));
    EXPECT_EQ(alive, 2);
    // The new object exists before the old one is freed, so the count passes 3 on its way back to
    // 2.
    list.SetLineObject(0, std::make_unique<Counted>(alive));  // frees the previous one
    EXPECT_EQ(alive, 2);
    list.DeleteLine(1);
    EXPECT_EQ(alive, 1);

    int data = 5;
    // Line data is a bare address that the list does not own. Here it points to a local variable,
    // which the list must not free.
    list.SetLineData(0, &data);
    EXPECT_EQ(list.GetLineData(0), &data);
    EXPECT_EQ(list.FindLineData(&data), 0);
    list.SetLineTag(0, -9);
    EXPECT_EQ(list.GetLineTag(0), -9);
    list.SetMark(0, 3);
    EXPECT_EQ(list.GetMark(0), 3);
    // SetFlags returns the flags the line had before, hence 0 first and then 5.
    EXPECT_EQ(list.SetFlags(0, 5), 0);
    EXPECT_EQ(list.SetFlags(0, 2), 5);
    EXPECT_EQ(list.GetFlags(7), 0);
  }
  EXPECT_EQ(alive, 0);
}

// ---------------------------------------------------------------------------
// Cells

TEST(List, CellsAcrossBothSeparators) {
  TStrFpList list;
  list.SetHeader("AS1030Navn\r\nIS0612Kg\r\nAS0510Merk");
  list.AddLine("Ås\r12\r\nx", 1);
  list.AddLine("bare en", 2);
  EXPECT_EQ(list.SubString(0, 0), "Ås");
  EXPECT_EQ(list.SubString(0, 1), "12");
  EXPECT_EQ(list.SubString(0, 2), "x");
  EXPECT_EQ(list.SubString(0, 3), "");
  EXPECT_EQ(list.SubString(1, 1), "");
  // Row -1 stands for the header and gives the column's title.
  EXPECT_EQ(list.SubString(-1, 1), "Kg");
  // Positions are bytes, not characters. Å takes 2, so "Ås" fills 0 to 2, the CR is 3, "12" is 4
  // and 5, CR LF is 6 and 7, and x lies at 8.
  EXPECT_EQ(ColumnPosInLine("Ås\r12\r\nx", 2), 8);
  EXPECT_EQ(ColumnLenInLine("Ås\r12\r\nx", 1), 2);
  EXPECT_EQ(ColumnPosInLine("a", 1), -1);

  std::vector<std::string> traces;
  // The sink catches the message that SubString writes for a row past the end. It holds a
  // reference to traces, so it is removed right after the call.
  SetDebugErrorSink([&](const std::string& t) { traces.push_back(t); });
  EXPECT_EQ(list.SubString(2, 0), "");
  SetDebugErrorSink(nullptr);
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0], "TStrFpList.SubString: LineNr (2) større eller lik (2)");

  // Only the characters of the cell change; the lone CR before it and the CR LF after it stay as
  // they were.
  EXPECT_TRUE(list.SetSubString(0, 1, "123"));
  EXPECT_EQ(list.GetLineText(0), "Ås\r123\r\nx");
  // The line has no column 1 or 2, so SetSubString adds the missing separators as CR LF, and
  // column 1 is left empty between them.
  EXPECT_TRUE(list.SetSubString(1, 2, "z"));
  EXPECT_EQ(list.GetLineText(1), "bare en\r\n\r\nz");
  EXPECT_FALSE(list.SetSubString(5, 0, "z"));
  EXPECT_EQ(list.ColumnText(0), "Ås\r\nbare en\r\n");
}

TEST(List, NumbersHoursAndDatesFromCells) {
  // The expected values need a comma as the decimal sign. The object has to stay in scope for the
  // whole test.
  testsupport::FixedFormat format(',');
  TStrFpList list;
  list.SetHeader("IS0612Kg\r\nKS0606Timer\r\nDF10Dato\r\nAS0505Kode");
  list.AddLine("1 234,56\r1:30\r17.05.2024 13:45\rNR-0042", 1);
  list.AddLine("---\r2,5\r\r", 2);
  EXPECT_DOUBLE_EQ(list.GetFloat(0, 0), 1234.56);
  // GetInt rounds and does not cut, so 1234,56 gives 1235.
  EXPECT_EQ(list.GetInt(0, 0), 1235);
  EXPECT_DOUBLE_EQ(list.GetFloat(1, 0), 0);
  // GetDigitsInt skips the letters, but a hyphen in front of the digits counts as a minus sign:
  // NR-0042 becomes -42.
  EXPECT_EQ(list.GetDigitsInt(0, 3), -42);
  EXPECT_NEAR(list.GetHours(0, 1), 1.5, 1e-9);
  list.SetHoursDecimal(true);
  // In decimal mode the minutes are read as hundredths, so 1:30 is 1.3 instead of 1.5. A cell with
  // a decimal comma such as 2,5 reads as 2.5 in this mode.
  EXPECT_NEAR(list.GetHours(0, 1), 1.3, 1e-9);
  EXPECT_DOUBLE_EQ(list.GetHours(1, 1), 2.5);
  list.SetHoursDecimal(false);
  EXPECT_NEAR(list.GetDateTime(0, 2), testsupport::DateTimeOf(2024, 5, 17, 13, 45), 1e-9);
  EXPECT_EQ(list.GetDateTime(1, 2), -1);

  // 1234,56 plus 0,44 is written back with the 2 decimals asked for. The space between the
  // thousands is not put back, so the cell becomes "1235,00".
  EXPECT_TRUE(list.AddToFloat(0, 0, 0.44, 2));
  EXPECT_EQ(list.SubString(0, 0), "1235,00");
  // "---" counts as 0, so adding 7 replaces the dashes with "7".
  EXPECT_TRUE(list.AddToInt(1, 0, 7));
  EXPECT_EQ(list.SubString(1, 0), "7");
}

TEST(List, FindingLines) {
  TStrFpList list;
  list.AddLine("a\r  Oslo ", 10);
  list.AddLine("b\rBERGEN", 20);
  list.AddLine("c\rbergen", 30);
  // Both sides are compared without outer blanks and without regard to case. The third argument is
  // the first row to look at and is itself included, so starting at 2 finds row 2.
  EXPECT_EQ(list.FindInColumn(1, "bergen "), 1);
  EXPECT_EQ(list.FindInColumn(1, "oslo"), 0);
  EXPECT_EQ(list.FindInColumn(1, "bergen", 2), 2);
  EXPECT_EQ(list.FindInColumn(1, "Trondheim"), -1);
  EXPECT_EQ(list.FindLineText("b\rBERGEN"), 1);
  // FindLineText compares the whole line with its separators, so the first cell alone is not a
  // match.
  EXPECT_EQ(list.FindLineText("b"), -1);
  EXPECT_EQ(list.FindFp(30), 2);
}

// ---------------------------------------------------------------------------
// Selection, marks and comma-separated exchange

TEST(List, SelectionAndIterators) {
  TStrFpList list;
  // Fps are 100 plus the row, so a result that mixes up rows and Fps is easy to see.
  for (int i = 0; i < 6; ++i) list.AddLine("l" + std::to_string(i), 100 + i);

  // Nothing selected: the "or any" iterator walks every line.
  std::vector<int> fps;
  // The row starts at -1, before the first line. Each successful call moves it on and fills in fp,
  // and a false return ends the loop.
  for (int row = -1, fp; list.NextSelectedOrAnyFp(row, fp);) fps.push_back(fp);
  EXPECT_EQ(fps, (std::vector<int>{100, 101, 102, 103, 104, 105}));

  // The ends may come in either order and both are included: 4 and 2 select rows 2, 3 and 4.
  list.SelectRange(4, 2);
  EXPECT_EQ(list.SelectedCount(), 3);
  fps.clear();
  for (int row = -1, fp; list.NextSelectedOrAnyFp(row, fp);) fps.push_back(fp);
  EXPECT_EQ(fps, (std::vector<int>{102, 103, 104}));
  EXPECT_EQ(list.SelectedFpsText(), "102,103,104");
  EXPECT_EQ(list.SelectedRowsText(), "2,3,4");

  list.MarkSelected();
  list.UnselectAll();
  EXPECT_EQ(list.SelectedCount(), 0);
  EXPECT_EQ(list.MarkedCount(), 3);
  // Row 0 is selected first to show that SelectMarked replaces the selection and does not add to
  // it.
  list.SelectLine(0);
  list.SelectMarked();  // exactly the marked lines
  EXPECT_EQ(list.SelectedRowsText(), "2,3,4");
  // The search begins after the given row, so starting at the marked row 2 gives 3.
  int row = 2;
  EXPECT_TRUE(list.NextMarked(row));
  EXPECT_EQ(row, 3);

  list.UnselectAll();
  // The blank before 100 is ignored, "x" and the empty part are skipped, and no line has Fp 999,
  // which leaves 2 hits. The rows come back in list order, not in the order of the text.
  EXPECT_EQ(list.SelectFpsText("105, 100,x,,999"), 2);
  EXPECT_EQ(list.SelectedRowsText(), "0,5");
  // This adds to the selection: row 1 joins rows 0 and 5, and 77 is outside the list.
  EXPECT_EQ(list.SelectRowsText("1,77"), 1);
  EXPECT_EQ(list.SelectedCount(), 3);
  // Clearing the flags also clears the selection bit, so the selection count has to follow
  // SetFlags too.
  list.SetFlags(1, 0);
  EXPECT_EQ(list.SelectedCount(), 2);
  // Fp 100 was selected and 103 was not, so two lines go but the count falls by one, leaving the
  // line with Fp 105.
  EXPECT_EQ(list.DeleteFpsText("100,103"), 2);
  EXPECT_EQ(list.SelectedCount(), 1);
  EXPECT_EQ(list.FpListText(false), "101,102,104,105");
  list.SelectAll();
  EXPECT_EQ(list.SelectedCount(), 4);
  list.UnmarkAll();
  EXPECT_EQ(list.MarkedCount(), 0);
  list.MarkAll();
  EXPECT_EQ(list.MarkedCount(), 4);
}

// ---------------------------------------------------------------------------
// Sorting

TEST(List, SortingByNumberTextAndDate) {
  testsupport::FixedFormat format(',');
  TStrFpList list;
  list.SetHeader("AS1030Navn\r\nIS0612Kg\r\nDF10Dato");
  list.AddLine("banan\r10\r01.02.2024", 1);
  list.AddLine("Eple\r9,5\r31.12.2023", 2);
  list.AddLine("ære\r100\r15.01.2024", 3);
  list.AddLine("zebra\r-3\r", 4);
  list.AddLine("eple\r1 000\r01.02.2023", 5);

  // The cells compare as numbers, with the space in "1 000" ignored. As texts, "10" would come
  // before "9,5".
  list.SortByColumn(1, true);
  EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"-3", "9,5", "10", "100", "1 000"}));
  EXPECT_TRUE(list.Column(1)->Sorted);
  EXPECT_FALSE(list.Column(0)->Sorted);

  // Case does not separate letters; Æ Ø Å follow Z; lower case first on ties.
  list.SortByColumn(0, true);
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"banan", "eple", "Eple", "zebra", "ære"}));
  EXPECT_TRUE(list.Column(0)->Sorted);
  EXPECT_FALSE(list.Column(1)->Sorted);

  // Dates compare by time and not by their characters, which would put 31.12.2023 first. The line
  // without a date ranks lowest and so ends up last going down.
  list.SortByColumn(2, false);
  EXPECT_EQ(Column(list, 2),
            (std::vector<std::string>{"01.02.2024", "15.01.2024", "31.12.2023", "01.02.2023", ""}));
  EXPECT_FALSE(list.Column(2)->Ascending);
}

// A column of plain ASCII sorts by the same rules as any other: case does
// not separate letters, lower case first on ties, and lines with equal
// cells keep their order in both directions.
TEST(List, SortingIsStableAndIgnoresCaseInPlainAsciiColumns) {
  TStrFpList list;
  list.SetHeader("AS1030Navn\r\nIS0612Nr");
  list.AddLine("pear\r1", 1);
  list.AddLine("Apple\r2", 2);
  list.AddLine("pear\r3", 3);
  list.AddLine("apple\r4", 4);
  list.AddLine("Zulu\r5", 5);
  list.AddLine("pear\r6", 6);
  list.SortByColumn(0, true);
  EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"4", "2", "1", "3", "6", "5"}));
  // Going down is not the reverse of going up: the three equal pears keep the order 1, 3, 6. Apple
  // and apple do change places, because the lower case rule makes them unequal.
  list.SortByColumn(0, false);
  EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"5", "1", "3", "6", "2", "4"}));
}

TEST(List, SortingLeavesHeadAndFootLines) {
  TStrFpList list;
  list.SetHeader("IS0612Kg");
  list.AddLine("Sum over", 0);
  for (const char* v : {"3", "1", "2"}) list.AddLine(v, 1);
  list.AddLine("999", 0);
  list.HeadLines = 1;
  list.FootLines = 1;
  // The rows between the head and foot counts are sorted. 999 is the largest value but stays last
  // because it is a foot line.
  list.SortByColumn(0, false);
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"Sum over", "3", "2", "1", "999"}));
  // No body lines: nothing happens, not even the marks.
  TStrFpList heads;
  heads.SetHeader("IS0612Kg");
  heads.AddLine("2", 0);
  heads.AddLine("1", 0);
  // One head line and one foot line use up both lines, so there is nothing left to sort.
  heads.HeadLines = 1;
  heads.FootLines = 1;
  heads.SortByColumn(0, true);
  EXPECT_EQ(Column(heads, 0), (std::vector<std::string>{"2", "1"}));
  EXPECT_FALSE(heads.Column(0)->Sorted);
}

TEST(List, ToggleSortColumnAlternatesDirection) {
  TStrFpList list;
  list.SetHeader("AS1030Navn\r\nIS0612Kg");
  list.AddLine("b\r1", 1);
  list.AddLine("a\r2", 2);
  list.AddLine("c\r3", 3);
  // The column is not sorted yet, so the first toggle goes upwards; a second toggle on the same
  // column turns the direction.
  list.ToggleSortColumn(0);
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(list.Column(0)->Ascending);
  list.ToggleSortColumn(0);
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_FALSE(list.Column(0)->Ascending);
  list.ToggleSortColumn(1);  // another column starts ascending
  EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_FALSE(list.Column(0)->Sorted);
  // Fps, flags and tags travel with their lines.
  EXPECT_EQ(list.GetFp(0), 1);
}

TEST(List, GroupedSortWithTitleLines) {
  TStrFpList list;
  list.SetHeader("AS1030Sort\r\nIS0612Kg");
  list.AddLine("Rød\r5", 1);
  list.AddLine("Gul\r7", 2);
  list.AddLine("Rød\r2", 3);
  list.AddLine("Gul\r1", 4);
  // Lines are grouped by column 0 and ordered by column 1 within each group, giving Gul with 1 and
  // 7 and then Rød with 2 and 5.
  list.SortGrouped(true, 1, 0, "");
  EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"1", "7", "2", "5"}));
  // With a title text, a blank line and a title line go in front of each group. The first real
  // line therefore moves to row 2, where Fp 4 (Gul, 1) is found.
  list.SortGrouped(true, 1, 0, "Sort: ");
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"", "Sort: Gul", "Gul", "Gul", "", "Sort: Rød", "Rød", "Rød"}));
  EXPECT_EQ(list.GetFp(2), 4);
}

// ---------------------------------------------------------------------------
// Sums

TEST(List, SumLinesOfNumbersAndHours) {
  testsupport::FixedFormat format(',');
  TStrFpList list;
  list.SetHeader("AS1030Navn\r\nIS0612Kg\r\nKS0606Timer\r\nJS0606Nr");
  list.AddLine("a\r1 200,50\r1:30\r7", 1);
  list.AddLine("b\r\r\r8", 2);
  list.AddLine("c\r3 000\r2:45\r9", 3);
  // Blank cells add nothing: 1200,5 and 3000 make 4200.5. Hours add up as fractions, 1.5 and 2.75
  // making 4.25, which the sum line writes as 4:15. A text column sums to 0.
  EXPECT_DOUBLE_EQ(list.ColumnSum(1), 4200.5);
  EXPECT_DOUBLE_EQ(list.ColumnSum(2), 4.25);
  EXPECT_DOUBLE_EQ(list.ColumnSum(3), 24);
  EXPECT_DOUBLE_EQ(list.ColumnSum(0), 0);

  // Adds a separator and a sum line and counts both as foot lines. Column 3 stays blank there
  // although ColumnSum gives 24, so the sum line does not take in J columns.
  list.AddSumLines();
  ASSERT_EQ(list.Count(), 5);
  EXPECT_EQ(list.FootLines, 2);
  EXPECT_EQ(list.GetFlags(3), 4);
  EXPECT_EQ(list.SubString(4, 0), "");
  EXPECT_EQ(list.SubString(4, 1), "4 200,50");
  EXPECT_EQ(list.SubString(4, 2), "4:15");
  EXPECT_EQ(list.SubString(4, 3), "");
  // The sums leave the foot lines out: filling again gives the same line.
  list.FillSumLine();
  EXPECT_EQ(list.SubString(4, 1), "4 200,50");

  TStrFpList empty;
  empty.SetHeader("IS0612Kg");
  empty.AddSumLines();
  EXPECT_EQ(empty.Count(), 0);
}

TEST(List, ThousandsGrouping) {
  TStrFpList list;
  list.SetHeader("AS1030Navn\r\nIS0612Kg\r\nJS0612Nr");
  list.AddLine("1234\r1234567,5\r-12345", 1);
  // The text column is passed over although it holds digits, while naming it in
  // GroupColumnThousands does group it. Sign and decimals are left as they are.
  list.GroupAllThousands();
  EXPECT_EQ(list.GetLineText(0), "1234\r1 234 567,5\r-12 345");
  list.GroupColumnThousands(0);
  EXPECT_EQ(list.SubString(0, 0), "1 234");
}

// ---------------------------------------------------------------------------
// Widths

TEST(List, AutoColumnWidthsGrowsToTheTotal) {
  TStrFpList list;
  // Both columns start at width 10, so the results below are new values. The longest cells need 17
  // in all, less than the 40 on offer, and the room is shared in proportion, number column
  // included.
  list.SetHeader("AS0210Navn\r\nIS0210Kg");
  list.AddLine("abcdefghij\r12", 1);    // 10 and 2+1 (no lower case)
  list.AddLine("abc\r123456", 2);       // 3 and round(6*1.1) = 7
  list.AutoColumnWidths(40);
  // total 40 - round(0.4) = 40; maxima 10 and 7: 40*10/17 = 23.53 -> 24, 40*7/17 = 16.47 -> 16
  EXPECT_EQ(list.ColumnWidth(0), 24);
  EXPECT_EQ(list.ColumnWidth(1), 16);
}

TEST(List, AutoColumnWidthsShrinksTextColumns) {
  TStrFpList list;
  list.SetHeader("AS0210Navn\r\nAS0210By\r\nIS0210Kg");
  // In column 0 the lengths 10 and 2 average 6 and lie 4 away from it; in column 1, 2 and 4
  // average 3 and lie 1 away. The need of 16 exceeds 11 by 5, and the text columns give that up in
  // proportion to their spread. The widths 6, 3 and 2 add up to 11.
  list.AddLine("abcdefghij\rab\r1", 1);
  list.AddLine("ab\rabcd\r1", 2);
  // maxima 10, 4, 2 (sum 16); total 12 - round(0.6) = 11; std devs 4 and 1:
  // F = 5 / 5 = 1 -> widths 10-4 = 6, 4-1 = 3, numeric keeps 2.
  list.AutoColumnWidths(12);
  EXPECT_EQ(list.ColumnWidth(0), 6);
  EXPECT_EQ(list.ColumnWidth(1), 3);
  EXPECT_EQ(list.ColumnWidth(2), 2);
}

TEST(List, AutoColumnWidthsLeavesEmptyListsAlone) {
  TStrFpList list;
  list.SetHeader("AS1030Navn\r\nIS0612Kg");
  // Cells without visible text give nothing to measure, so the widths from the header stay.
  list.AddLine("\r", 1);
  list.AddLine("  \r ", 2);
  list.AutoColumnWidths(80);
  EXPECT_EQ(list.ColumnWidth(0), 30);
  EXPECT_EQ(list.ColumnWidth(1), 12);
  TStrFpList one;
  one.SetHeader("AS1030Navn");
  one.AddLine("a very long name indeed", 1);
  one.AutoColumnWidths(80);
  EXPECT_EQ(one.ColumnWidth(0), 30);
}

// ---------------------------------------------------------------------------
// Text exchange

TEST(List, TabTextRoundTrip) {
  TStrFpList list;
  list.SetHeader("AS1030Navn\r\nIS0612Kg");
  list.AddLine("Ås\r12", 7);
  list.AddLine("Bø\r\n3", -2);
  // The header entries and the cells are joined with tabs, the Fp comes last on its line, and no
  // line end follows the last line. Both separators inside a line turn into the same tab.
  const std::string text = list.GetTabText(true, true);
  EXPECT_EQ(text, "AS1030Navn\tIS0612Kg\r\nÅs\t12\t7\r\nBø\t3\t-2");
  EXPECT_EQ(list.GetTabText(false, false), "Ås\t12\r\nBø\t3");

  TStrFpList copy;
  // The added line end must not produce a third, empty line. The Fp column is taken off again, so
  // the copy exports the same text.
  EXPECT_TRUE(copy.LoadTabText(text + "\r\n", true, true));
  EXPECT_EQ(copy.ColumnCount(), 2);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.SubString(0, 0), "Ås");
  EXPECT_EQ(copy.SubString(1, 1), "3");
  EXPECT_EQ(copy.GetFp(1), -2);
  EXPECT_EQ(copy.GetTabText(true, true), text);
}

TEST(List, ClipboardTextOfSelectedOrAllLines) {
  TStrFpList list;
  list.SetHeader("AS0505T\r\nAS1030Navn");
  list.AddLine("#Y\rÅs", 1);
  list.AddLine("#\r#Nx", 2);
  // Titles come first without their codes, and each cell is followed by a tab, the last one too.
  // "#Y" loses its #, while a lone # and the "#Nx" in column 1 keep theirs.
  EXPECT_EQ(list.ClipboardText(), "T\tNavn\t\r\nY\tÅs\t\r\n#\t#Nx\t\r\n");
  // Once a line is selected, the text holds the titles and the selected lines only.
  list.SelectLine(1);
  EXPECT_EQ(list.ClipboardText(), "T\tNavn\t\r\n#\t#Nx\t\r\n");
  std::string sent;
  SetListClipboardSink([&](const std::string& t) { sent = t; });
  list.CopyToClipboard();
  SetListClipboardSink(nullptr);
  EXPECT_EQ(sent, list.ClipboardText());
}

TEST(List, AppendLinesFromAnotherList) {
  TStrFpList source;
  source.SetHeader("AS1030Navn");
  source.AddLine("a", 1);
  source.AddLine("b", 2);
  source.SetLineTag(1, 9);
  source.SelectLine(1);
  TStrFpList target;
  // With both switches on, the header comes along and just the selected line is copied, with its
  // tag and selection. With both off, the two source lines are added behind it, making 3.
  target.AppendLinesFrom(source, true, true);
  EXPECT_EQ(target.GetHeader(), "AS1030Navn");
  ASSERT_EQ(target.Count(), 1);
  EXPECT_EQ(target.GetLineText(0), "b");
  EXPECT_EQ(target.GetLineTag(0), 9);
  EXPECT_TRUE(target.IsSelected(0));
  target.AppendLinesFrom(source, false, false);
  EXPECT_EQ(target.Count(), 3);
}

TEST(List, DeleteColumnRemovesCellsAndEntry) {
  TStrFpList list;
  list.SetHeader("AS1030Navn\r\nIS0612Kg\r\nAS0505Kode");
  // 17 differs from the 05 in the header, so finding it at column 1 after the deletion proves that
  // the column moved with its settings and was not rebuilt from the header text.
  list.SetColumnWidth(2, 17);
  list.AddLine("a\r1\rx", 1);
  list.AddLine("b\r\n2\r\ny", 2);
  list.AddLine("c", 3);
  EXPECT_TRUE(list.DeleteColumn(1));
  EXPECT_EQ(list.GetHeader(), "AS1030Navn\r\nAS0505Kode");
  EXPECT_EQ(list.ColumnCount(), 2);
  EXPECT_EQ(list.ColumnWidth(1), 17);
  EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"x", "y", ""}));
  // Removing the last column also takes the separator in front of it, otherwise "a" would keep a
  // trailing CR.
  EXPECT_TRUE(list.DeleteColumn(1));
  EXPECT_EQ(list.GetLineText(0), "a");
  EXPECT_EQ(list.GetLineText(1), "b");
  EXPECT_EQ(list.GetHeader(), "AS1030Navn");
}

TEST(List, FillFileListListsMatchingFiles) {
  testsupport::TempWorkFolder folder;
  folder.write("files/b.txt", "12345");
  folder.write("files/a.txt", "");
  folder.write("files/c.log", "x");
  folder.write("files/sub/d.txt", "x");
  TStrFpList list;
  // The files are written with b first but come back ordered by name. The file in the subfolder
  // also matches *.txt and is left out, so the search does not go down into folders.
  EXPECT_EQ(FillFileList(folder.file("files"), "*.txt", true, list), 2);
  EXPECT_EQ(list.GetHeader(), "AS2040FileName\r\nJS0612Size");
  EXPECT_EQ(list.GetLineText(0), "a.txt\r\n0");
  EXPECT_EQ(list.GetLineText(1), "b.txt\r\n5");
  TStrFpList names;
  EXPECT_EQ(FillFileList(folder.file("files"), "*.*", false, names), 3);
  EXPECT_EQ(names.ColumnCount(), 1);
  // A folder that does not exist gives 0, the same answer as a folder without matches.
  EXPECT_EQ(FillFileList(folder.file("missing"), "*.*", false, names), 0);
}

// ---------------------------------------------------------------------------
// TMyList, TObjList, TFloatList

TEST(List, MyListGrowsByThousand) {
  // Size 0 makes a list of bare pointers that copies nothing. Only the addresses of the items are
  // used here.
  TMyList list(0);
  int items[201];
  for (int i = 0; i < 200; ++i) list.Add(&items[i]);
  EXPECT_EQ(list.Capacity(), 200);
  // The capacity is exactly used up at 200, so this call has to make room and adds 1000 places at
  // once.
  list.Add(&items[200]);
  EXPECT_EQ(list.Capacity(), 1200);
  EXPECT_EQ(list.GetItem(200), &items[200]);
  EXPECT_EQ(list.GetItem(201), nullptr);
  EXPECT_EQ(list.GetItem(-1), nullptr);
}

TEST(List, MyListOwnsCopiesOfItsItems) {
  struct Rec {
    std::int32_t a;
    char name[8];
  };
  // A size above 0 makes the list keep its own block of that many bytes per item, so changing r
  // afterwards does not reach what was stored.
  TMyList list(sizeof(Rec));
  Rec r{7, "seven"};
  EXPECT_EQ(list.AddCopy(&r, sizeof r), 0);
  r.a = 8;
  EXPECT_EQ(list.AddCopy(&r, 4), 1);  // a short copy: the rest stays zero
  EXPECT_EQ(static_cast<Rec*>(list.GetItem(0))->a, 7);
  EXPECT_STREQ(static_cast<Rec*>(list.GetItem(0))->name, "seven");
  EXPECT_EQ(static_cast<Rec*>(list.GetItem(1))->a, 8);
  EXPECT_STREQ(static_cast<Rec*>(list.GetItem(1))->name, "");
  // The later items move down, so the second record is now item 0.
  EXPECT_TRUE(list.Delete(0));
  EXPECT_EQ(static_cast<Rec*>(list.GetItem(0))->a, 8);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  // A pointer list has no item size to copy into, so AddCopy refuses with -1.
  TMyList pointers(0);
  EXPECT_EQ(pointers.AddCopy(&r, sizeof r), -1);
}

TEST(List, ObjListLoadsCommaSeparatedParts) {
  TObjList ints;
  // The return value counts the parts of the text, 4, not the rows added. The empty part and "x"
  // give no row, so 5 and 7 are rows 0 and 1.
  EXPECT_EQ(ints.LoadIntsCSV(1, "5,,x,7", false), 4);
  ASSERT_EQ(ints.Count(), 2);
  EXPECT_EQ(ints.GetInt(1, 0), 5);
  EXPECT_EQ(ints.GetInt(1, 1), 7);
  EXPECT_TRUE(ints.HasInt(7));
  EXPECT_FALSE(ints.HasInt(6));

  TObjList strs;
  EXPECT_EQ(strs.LoadStrsCSV(2, "a,b,c", false), 3);
  EXPECT_EQ(strs.GetStr(2, 2), "c");
  EXPECT_EQ(strs.GetStr(1, 2), "");
  // Part n updates row n while n is below the row count.
  EXPECT_EQ(strs.LoadStrsCSV(2, "X,Y,Z", true), 3);
  EXPECT_EQ(strs.GetStr(2, 0), "a");
  EXPECT_EQ(strs.GetStr(2, 1), "X");
  EXPECT_EQ(strs.GetStr(2, 2), "Y");
  EXPECT_EQ(strs.GetStr(2, 3), "Z");
}

TEST(List, ObjListSlotsAndSearches) {
  TObjList list;
  EXPECT_EQ(list.AddStr("Gala"), 0);
  EXPECT_EQ(list.AddStr("Aroma"), 1);
  EXPECT_EQ(list.AddStr("Gala"), 2);
  EXPECT_EQ(list.AddStr(" "), 3);
  EXPECT_TRUE(list.SetInt(5, 1, 42));  // grows to slot 5
  EXPECT_EQ(list.GetInt(5, 1), 42);
  EXPECT_EQ(list.GetInt(4, 1), 0);
  EXPECT_EQ(list.GetInt(9, 1), 0);
  EXPECT_EQ(list.GetInt(1, 99), 0);
  // Rows are not created by writing: a row outside the list returns false, whereas a slot beyond
  // the current ones is made on demand.
  EXPECT_FALSE(list.SetInt(1, 99, 1));
  // An unset number counts as 0, so two additions of 1.5 give 3.
  EXPECT_TRUE(list.IncReal(3, 0, 1.5));
  EXPECT_TRUE(list.IncReal(3, 0, 1.5));
  EXPECT_DOUBLE_EQ(list.GetReal(3, 0), 3.0);
  EXPECT_TRUE(list.IncInt(1, 2, 4));
  EXPECT_EQ(list.GetInt(1, 2), 4);
  list.SetInt64(2, 1LL << 40);
  EXPECT_EQ(list.GetInt64(2), 1LL << 40);
  EXPECT_EQ(list.GetObj(7), nullptr);

  EXPECT_EQ(list.FindStr("Gala"), 2);   // the last one
  EXPECT_EQ(list.FindStr("gala"), -1);  // exact
  // This search runs the other way round: it looks for a row whose text occurs inside the given
  // text, ignoring case. AROMA in the sentence finds row 1.
  EXPECT_EQ(list.FindStrIn(1, "Epler av sorten AROMA fra Lier"), 1);
  EXPECT_EQ(list.FindStrIn(1, "  "), -1);  // blank slots never match
  EXPECT_TRUE(list.HasStrIn(1, "galant"));

  // The blank text sorts first and takes row 0, which is why Aroma is expected at row 1.
  list.SortByStr();
  EXPECT_EQ(list.GetStr(1, 1), "Aroma");
  EXPECT_EQ(list.GetStr(1, 2), "Gala");
}

TEST(List, FloatListIndexes) {
  TFloatList list;
  EXPECT_EQ(list.AddValue(1.5), 0);
  EXPECT_EQ(list.AddValue(-2), 1);
  EXPECT_DOUBLE_EQ(list.GetValue(1), -2);
  EXPECT_DOUBLE_EQ(list.GetValue(2), 0);
  EXPECT_TRUE(list.SetValue(0, 9));
  // Index 2 is just past the end. SetValue does not extend the list, and reading there gives 0.
  EXPECT_FALSE(list.SetValue(2, 9));
  EXPECT_DOUBLE_EQ(list.GetValue(0), 9);
}
