// The CSV export writer and the general CSV field helpers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/lib/CsvFile.h"
#include "testsupport/TestSupport.h"

using testsupport::DateTimeOf;
using testsupport::FixedFormat;
using testsupport::TempWorkFolder;

using Records = std::vector<std::vector<std::string>>;

// Date mode 2 splits a date into day, month and year columns, and AddDateTitle writes three
// matching titles so that header and data stay aligned.
TEST(CsvFile, ExportLayoutWithDateModeTwo) {
  TempWorkFolder wf;
  FixedFormat fmt(',');  // the file's own separator counts, not the system's
  {
    TCSVFile f("TMP\\Sortering.csv", 2, '.', "-");
    ASSERT_TRUE(f.IsOpen());
    EXPECT_EQ(f.FileName(), wf.file("TMP/Sortering.csv"));
    f.AddText("Navn");
    f.AddDateTitle("Dato");
    f.AddDateTitle("");
    f.AddText("Kg");
    f.EndLine();
    // Both kinds of quote are removed from texts rather than doubled, so they can't end the quoted
    // field early.
    f.AddText("Ole \"Store\" O'Hara, Bø");
    f.AddDate(DateTimeOf(2024, 3, 7));
    // Date 0 means no date and still fills three columns with 0, which keeps the later fields in
    // place.
    f.AddDate(0);
    f.AddFloat(2, 1234.5);
    f.AddInt(-3);
    f.EndLine();
    f.EndLine();  // an empty pending line writes nothing
  }
  EXPECT_EQ(wf.read("TMP/Sortering.csv"),
            "\"Navn\",\"DatoDay\",\"DatoMnd\",\"DatoYear\",\"Day\",\"Mnd\",\"Year\",\"Kg\"\r\n"
            "\"Ole Store OHara, B\xF8\",7,3,2024,0,0,0,1234.50,-3\r\n");
}

TEST(CsvFile, CommaDecimalsAreQuotedAndDateModes) {
  struct Case {
    int mode;
    const char* sep;
    const char* date;
  } cases[] = {
      {0, ".", "07.03.2024"},
      {1, "-", "2024-03-07"},
      {0, ",", "\"07,03,2024\""},  // a separator that would split the field
  };
  for (const Case& c : cases) {
    // An empty file name opens no file; the line is only built in memory, where GetLine can read
    // it with its trailing comma.
    TCSVFile f("", c.mode, ',', c.sep);
    EXPECT_FALSE(f.IsOpen());
    f.AddFloat(2, 1.5);
    f.AddDate(DateTimeOf(2024, 3, 7));
    f.AddDateTitle("Dato");
    EXPECT_EQ(f.GetLine(), std::string("\"1,50\",") + c.date + ",\"Dato\",") << c.mode;
  }
}

TEST(CsvFile, PendingLineWithoutFileAndOnDestroy) {
  TempWorkFolder wf;
  {
    TCSVFile f("", 0, '.', ".");
    f.SetLine("a,b,");
    f.AddInt(1);
    EXPECT_EQ(f.GetLine(), "a,b,1,");
    f.EndLine();
    EXPECT_EQ(f.GetLine(), "");
  }
  {
    TCSVFile f("TMP\\Tail.csv", 0, '.', ".");
    f.AddInt(1);
    f.EndLine();
    // EndLine drops the trailing comma and adds CR LF, but closing the file does neither, hence
    // "2," at the end.
    f.AddInt(2);  // left pending: written as it stands when the file closes
  }
  EXPECT_EQ(wf.read("TMP/Tail.csv"), "1\r\n2,");
  {
    TCSVFile f("TMP\\Blank.csv", 0, '.', ".");
    // A pending line of blanks only is not written at all.
    f.SetLine("   ");
  }
  EXPECT_EQ(wf.read("TMP/Blank.csv"), "");
}

TEST(CsvFile, FileThatCannotBeCreatedFailsQuietly) {
  TempWorkFolder wf;
  wf.write("TMP/X.csv/inner", "keep");
  {
    TCSVFile f("TMP\\X.csv", 0, '.', ".");
    // Failed() tells a file that couldn't be created from one that was never asked for; adding
    // fields and ending lines must still work.
    EXPECT_TRUE(f.Failed());
    EXPECT_FALSE(f.IsOpen());
    f.AddText("a");
    f.EndLine();
  }
  EXPECT_EQ(wf.read("TMP/X.csv/inner"), "keep");
}

TEST(CsvFile, AnExportReadsBack) {
  TempWorkFolder wf;
  {
    TCSVFile f("TMP\\Back.csv", 2, ',', "-");
    f.AddText("Linje 1\r\nLinje 2, med komma");
    // One decimal rounds 2.26 to 2,3. The decimal comma forces quotes around the field, and the
    // reader removes them again.
    f.AddFloat(1, 2.26);
    f.AddDate(DateTimeOf(2023, 12, 1));
    f.EndLine();
  }
  Records records;
  ASSERT_TRUE(CsvReadFile("TMP\\Back.csv", records));
  EXPECT_EQ(records, (Records{{"Linje 1\r\nLinje 2, med komma", "2,3", "1", "12", "2023"}}));
}

// ---------------------------------------------------------------------------

TEST(CsvFields, QuotingWhereNeeded) {
  struct Case {
    const char* field;
    char sep;
    const char* out;
  } cases[] = {
      {"plain", ',', "plain"},
      {"", ',', ""},
      {"a,b", ',', "\"a,b\""},
      {"a,b", ';', "a,b"},
      {"a;b", ';', "\"a;b\""},
      {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
      {"two\r\nlines", ',', "\"two\r\nlines\""},
      {"lf\nonly", ',', "\"lf\nonly\""},
  };
  // Quotes are added only for the separator in use, a quote or a line end: "a,b" stays bare when
  // the separator is a semicolon. Quotes inside a field are doubled.
  for (const Case& c : cases) EXPECT_EQ(CsvQuoteField(c.field, c.sep), c.out) << c.field;
  EXPECT_EQ(CsvJoinFields({"a", "b,c", "d\"e"}), "a,\"b,c\",\"d\"\"e\"");
}

TEST(CsvFields, ParsingReadsQuotedFieldsBack) {
  const std::vector<std::string> fields = {"1", "Ole, \"Store\"", "", "two\r\nlines", "æøå"};
  // The final "\r\n" after "\n" is a blank line, which parses as a record with one empty field,
  // not as nothing.
  const std::string text = CsvJoinFields(fields) + "\r\n" + CsvJoinFields({"x"}) + "\n\r\n";
  Records records;
  ASSERT_TRUE(CsvParseText(text, records));
  EXPECT_EQ(records, (Records{fields, {"x"}, {""}}));

  std::vector<std::string> one;
  // The doubled quote inside the third field reads as one quote, and the separator at the end
  // opens a fourth, empty field.
  EXPECT_TRUE(CsvSplitLine("a;\"b;c\";\"\"\"\";", one, ';'));
  EXPECT_EQ(one, (std::vector<std::string>{"a", "b;c", "\"", ""}));

  // Unterminated quotes: false, and what was read is kept.
  EXPECT_FALSE(CsvParseText("a,\"open\r\nfield", records));
  EXPECT_EQ(records, (Records{{"a", "open\r\nfield"}}));
  EXPECT_FALSE(CsvSplitLine("\"x", one));

  EXPECT_TRUE(CsvParseText("", records));
  EXPECT_TRUE(records.empty());
  // A last line without a line end still counts as a record, while an empty text gives none.
  EXPECT_TRUE(CsvParseText("last,line", records));
  EXPECT_EQ(records, (Records{{"last", "line"}}));
}

TEST(CsvFields, ReadingAMissingFileFails) {
  TempWorkFolder wf;
  // Old content shows that the record list is emptied even when reading fails.
  Records records{{"old"}};
  EXPECT_FALSE(CsvReadFile("TMP\\none.csv", records));
  EXPECT_TRUE(records.empty());
}
