/*
 * Prints tables, invoice heads, giro forms, barcodes and a chart with TPrintTables and compares
 * what can be read back from the PDF: text, word positions, page counts and decoded bars. A test
 * that reads its output calls BeginPdf, prints, calls EndPdf and only then opens the file, because
 * EndPdf closes the document and returns its path. The column-width tests, the row-height test and
 * the GS1 element tests check returned numbers or strings and read no PDF. The fixture sets the
 * clock, the format and the shared run values anew for each test, so the expected texts do not
 * depend on what ran before.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/Sscc.h"
#include "platform/charts/Chart.h"
#include "ui/print/PrintTables.h"

#include "testsupport/PdfTools.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"

using namespace pdftest;

namespace {

// The members dir, clock and format are constructed before SetUp runs and destroyed after
// TearDown, so they are in force for the whole of a test, including the reset of the shared values
// at both ends.
class PrintTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before fonts can be measured or pages painted, so this comes
    // ahead of everything else.
    testsupport::TestApp();
    // The reset has to precede the assignments below; the other way round it could wipe the values
    // the tests rely on.
    ResetSharedRunValues();
    VersionInfo.CustomerText = "Brimvalden Fruktlager#Lagerveien 1, 3800 Bø";
    VersionInfo.FullName = "Brimvalden 4.2";
    // The table test finds the page header on each page by the word "Nordmann", so no row text of
    // DeliveryList may contain it.
    CurrentUser.Name.set("Kari Nordmann");
  }
  void TearDown() override { ResetSharedRunValues(); }

  // Channel and file name are set before BeginDoc, which opens the output. The function returns
  // void because ASSERT_TRUE needs that; a failed assertion leaves this helper only, and the
  // calling test goes on with the failure recorded.
  static void BeginPdf(TPrintTables& print, const std::string& name) {
    print.Document->OutputChannel = TAllBoxOutput::Pdf;
    print.Document->OutputFileName = QString::fromStdString("TMP\\" + name + ".pdf");
    ASSERT_TRUE(print.Document->BeginDoc());
  }
  // Closes the document and returns the path for the reading tools. EXPECT is used since ASSERT
  // cannot stand in a function that returns a value; on failure the message carries the document's
  // last error.
  static std::string EndPdf(TPrintTables& print) {
    EXPECT_TRUE(print.Document->EndDoc()) << print.Document->LastError().toStdString();
    const std::string pdf = print.Document->OutputFileName.toStdString();
    Keep(pdf);
    return pdf;
  }

  testsupport::TempWorkFolder dir;
  testsupport::FixedClock clock{testsupport::DateTimeOf(2024, 6, 1, 14, 30)};
  // Expected texts are written for this format: the giro test wants 1234.5 printed as "1234,50"
  // and dates as "15.06.2024".
  testsupport::FixedFormat format{',', '.', ':'};
};

// Number, name and weight of a delivery line.
void DeliveryList(TStrFpList& list, int lines) {
  // Column descriptions are separated by CR LF here, while the cells of a line are separated by a
  // single CR. Row i weighs 100 + 7 * i kilos and a half, so row 1 reads "107,5" and row 10
  // "170,5"; the alignment check looks for exactly these two.
  ASSERT_TRUE(list.SetHeader("AS0508Nummer\r\nAS1030Navn\r\nJS0510Kilo"));
  for (int i = 1; i <= lines; ++i) {
    char code[16];
    // Zero padding keeps each code four characters long up to row 999. The table test picks out
    // its rows by that length and the leading L.
    std::snprintf(code, sizeof code, "L%03d", i);
    list.AddLine(std::string(code) + "\rProdusent nummer " + std::to_string(i) + "\r" +
                     std::to_string(100 + i * 7) + ",5",
                 i);
  }
}

// Adds up all columns, including those whose Printed flag is off, so it equals the width on paper
// only while every column is printed.
double SumOfPrintWidths(const TStrFpList& list) {
  double sum = 0;
  for (int c = 0; c < list.ColumnCount(); ++c) sum += list.ColumnPrintWidth(c);
  return sum;
}

}  // namespace

// ---------------------------------------------------------------------------
// Column widths

TEST_F(PrintTables, FitColumnWidthsLeavesAListOfOneColumnAlone) {
  TPrintTables print;
  TStrFpList list;
  ASSERT_TRUE(list.SetHeader("AS0510Navn"));
  list.AddLine("Ola", 1);
  list.SetColumnPrintWidth(0, 33);
  // With a single column the width set by hand survives: 33 mm stays 33 although 150 are on offer.
  print.FitColumnWidths(list, 150);
  EXPECT_DOUBLE_EQ(list.ColumnPrintWidth(0), 33);
}

TEST_F(PrintTables, FitColumnWidthsSharesSpareRoomByTheWidestTexts) {
  TPrintTables print;
  TStrFpList list;
  ASSERT_TRUE(list.SetHeader("AS0530Navn\r\nJS0510Kilo"));
  const std::string longName = "Johannes Kristoffersen Aas";
  list.AddLine(longName + "\r12 345 678,50", 1);
  list.AddLine("Ola\r1,00", 2);
  // Two columns take 2 * 1.5 = 3 mm off the 150. The remaining 147 are shared by widest text and
  // each column then gets its 1.5 back, which brings the sum to 150 again.
  print.FitColumnWidths(list, 150);
  // Available: 150 less 1.5 mm per column; each column gets 1.5 mm back.
  EXPECT_NEAR(SumOfPrintWidths(list), 150, 1e-9);
  const double nameMax = print.TextWidthMm(longName), kiloMax = print.TextWidthMm("12 345 678,50");
  // The 1.5 mm is taken off each column first, because only the shared part is proportional to the
  // widest texts; the full widths would give a different ratio.
  EXPECT_NEAR((list.ColumnPrintWidth(0) - 1.5) / (list.ColumnPrintWidth(1) - 1.5), nameMax / kiloMax, 1e-9);

  // A column that is not printed keeps its width and takes no room.
  list.Column(1)->Printed = false;
  list.SetColumnPrintWidth(1, 7);
  print.FitColumnWidths(list, 150);
  EXPECT_DOUBLE_EQ(list.ColumnPrintWidth(1), 7);
  // The deduction still counts both columns although only one is printed, hence 3 mm and not 1.5:
  // the printed column ends at 150 - 3 + 1.5 = 148.5.
  EXPECT_NEAR(list.ColumnPrintWidth(0), 150 - 3 + 1.5, 1e-9);
}

// The texts are wider together than the 70 mm given. The three columns stand for the three cases:
// texts that vary in length, the same text in each row, and numbers. Only the first may give up
// room.
TEST_F(PrintTables, FitColumnWidthsTakesRoomFromTheColumnsThatVaryAndKeepsNumbers) {
  TPrintTables print;
  TStrFpList list;
  ASSERT_TRUE(list.SetHeader("AS0530Navn\r\nAS0530Brimvalden\r\nJS0510Kilo"));
  list.AddLine("Johannes Kristoffersen Aas fra Bø\rBrimvalden\r12 345 678,50", 1);
  list.AddLine("Ola\rBrimvalden\r12 345 678,50", 2);
  list.AddLine("Kari Nordmann\rBrimvalden\r12 345 678,50", 3);
  const double kiloMax = print.TextWidthMm("12 345 678,50");
  const double stedMax = print.TextWidthMm("Brimvalden");
  print.FitColumnWidths(list, 70);
  // Number columns and columns whose texts do not vary keep their widest.
  EXPECT_NEAR(list.ColumnPrintWidth(2), kiloMax + 1.5, 1e-9);
  EXPECT_NEAR(list.ColumnPrintWidth(1), stedMax + 1.5, 1e-9);
  // The whole shortage comes out of the varying column. (Available: 70 less
  // 1.5 mm for each of 3 columns, 4.5 rounded to the even 4.)
  EXPECT_NEAR(SumOfPrintWidths(list), 70 - 4 + 3 * 1.5, 1e-6);
  EXPECT_LT(list.ColumnPrintWidth(0), print.TextWidthMm("Johannes Kristoffersen Aas fra Bø"));
}

// All three columns hold numbers, so there is no varying column to take the shortage from and all
// have to shrink. The expected sum is 60 - 4 + 4.5 = 60.5.
TEST_F(PrintTables, FitColumnWidthsShrinksUniformColumnsInProportionToFitThePage) {
  TPrintTables print;
  TStrFpList list;
  ASSERT_TRUE(list.SetHeader("JS0510Vekt\r\nJS0510Brutto\r\nJS0510Netto"));
  for (int i = 0; i < 5; ++i) list.AddLine("1 234 567 890,50\r2 234 567 890,50\r3 234 567 890,50", i + 1);
  print.FitColumnWidths(list, 60);
  EXPECT_NEAR(SumOfPrintWidths(list), 60 - 4 + 3 * 1.5, 1e-6);
  // The texts of the first two columns differ only in their first digit, so shrinking in
  // proportion must leave the widths nearly equal.
  EXPECT_NEAR(list.ColumnPrintWidth(0), list.ColumnPrintWidth(1), 0.5);
}

// ---------------------------------------------------------------------------
// Tables

TEST_F(PrintTables, ATableContinuesOverPagesWithItsHeadRepeated) {
  TPrintTables print;
  print.Title = "Table report";
  // Set before the document begins, because the page header prints the total as well; the test
  // later expects "of N" with the final count on every page, the first included.
  print.Document->CountPages = true;
  TStrFpList list;
  DeliveryList(list, 120);
  // Indexes count from zero, so 50 is the row made for i = 51. The count below has to step over
  // that number.
  list.SetFp(50, -1);  // "L051" is not printed
  BeginPdf(print, "table");
  const double y = print.PrintHeader();
  // The title carries its language variants between ¦ signs, and "Deliveries" is the one expected
  // on paper. The returned value is the y below the last row and must agree with CurrentY.
  const double end = print.PrintTable("¦Leveranser¦Deliveries¦¦", list, 0, y, 0, false, 0, true, false, false);
  EXPECT_DOUBLE_EQ(print.CurrentY, end);
  const std::string pdf = EndPdf(print);

  const int pages = PdfPages(pdf);
  // Three pages are the least that give a middle page, where the table both continues from the
  // page before and breaks to the next.
  ASSERT_GE(pages, 3);
  EXPECT_EQ(print.PageNo, pages);
  std::string all;
  int expected = 1;
  for (int page = 1; page <= pages; ++page) {
    const std::string text = PdfText(pdf, page);
    all += text;
    // "Kilo" stands in the head row only, as the rows hold bare numbers, so one hit means one head
    // row on this page.
    EXPECT_EQ(CountOf(text, "Kilo"), 1) << "head row on page " << page;
    EXPECT_TRUE(Has(text, "of " + std::to_string(pages))) << "page header on page " << page;
    // The head row lies below the page header, the first row below it.
    const auto words = PdfWords(pdf, page);
    const Word* head = FindWord(words, "Nummer");
    ASSERT_NE(head, nullptr);
    const Word* user = FindWord(words, "Nordmann");
    ASSERT_NE(user, nullptr);
    // Positions grow downwards: y1 is the top of a word and y2 its bottom, so a top greater than
    // another word's bottom means it lies wholly below.
    EXPECT_GT(head->y1, user->y2) << page;
    // The rows of this page, in order, each once.
    for (const Word& w : words) {
      if (w.text.size() != 4 || w.text[0] != 'L') continue;
      // Expected runs on across the pages and is not reset, so a row lost, doubled or swapped at a
      // page break shows up as a mismatch on the next code.
      if (expected == 51) ++expected;
      char code[16];
      std::snprintf(code, sizeof code, "L%03d", expected);
      EXPECT_EQ(w.text, code);
      EXPECT_GT(w.y1, head->y2);
      ++expected;
    }
  }
  // One past the last row: this fails if the rows stop before L120, which the loop alone would not
  // notice.
  EXPECT_EQ(expected, 121);
  EXPECT_EQ(CountOf(all, "Deliveries"), 1);  // the title only above the first part
  EXPECT_FALSE(Has(all, "L051"));

  // Number cells and their head end at the same right edge.
  const auto words = PdfWords(pdf, 1);
  const Word* head = FindWord(words, "Kilo");
  const Word* first = FindWord(words, "107,5");
  const Word* tenth = FindWord(words, "170,5");
  ASSERT_TRUE(head && first && tenth);
  // The two weights are compared by x2, their right edges, as the column is set flush right; the
  // head gets a wider tolerance.
  EXPECT_NEAR(first->x2, tenth->x2, 0.3);
  EXPECT_NEAR(head->x2, first->x2, 0.5);
}

TEST_F(PrintTables, OnlySelectedLinesArePrintedWhenAsked) {
  TPrintTables print;
  TStrFpList list;
  DeliveryList(list, 8);
  // Selection goes by index from zero, so 1 and 4 are the rows L002 and L005.
  list.SelectLine(1);
  list.SelectLine(4);
  BeginPdf(print, "selected");
  // The true in sixth place restricts the table to selected lines; the other tests pass false
  // there and get the unselected lines too.
  print.PrintTable("", list, 5, 10, 120, true, 0, false, false, false);
  const std::string text = PdfText(EndPdf(print));
  EXPECT_TRUE(Has(text, "L002"));
  EXPECT_TRUE(Has(text, "L005"));
  for (const char* other : {"L001", "L003", "L004", "L006", "L007", "L008"}) EXPECT_FALSE(Has(text, other)) << other;
}

TEST_F(PrintTables, ATableWhoseFirstLineDoesNotFitStartsOnANewPage) {
  TPrintTables print;
  print.Title = "Late table";
  TStrFpList list;
  DeliveryList(list, 3);
  BeginPdf(print, "latestart");
  print.PrintHeader();
  // Only 12 mm are left on the page. PrintTable must move head and first row together, since a
  // head left behind on page 1 would stand there without rows.
  const double end = print.PrintTable("", list, 0, print.PrintableHeight() - 12, 0, false, 0, false, false, false);
  EXPECT_EQ(print.PageNo, 2);
  // The new page gets its own page header, and the table has to end below that and not at a
  // position carried over from page 1.
  EXPECT_GT(end, print.HeaderBottom);
  const std::string pdf = EndPdf(print);
  ASSERT_EQ(PdfPages(pdf), 2);
  EXPECT_FALSE(Has(PdfText(pdf, 1), "Nummer"));
  const auto words = PdfWords(pdf, 2);
  const Word* head = FindWord(words, "Nummer");
  ASSERT_NE(head, nullptr);
  // HeaderBottom is measured from the top margin, while word positions in the PDF count from the
  // edge of the paper, so the margin is added. Other position checks below do the same.
  EXPECT_GT(head->y1, print.TopMargin + print.HeaderBottom);
  EXPECT_TRUE(FindWord(words, "L003"));
}

// Only the returned heights matter here, so both tables may be printed over each other from the
// same y0 and no PDF is read.
TEST_F(PrintTables, GridLinesMakeEachRowTallerByTheirMargins) {
  TPrintTables print;
  TStrFpList list;
  DeliveryList(list, 4);
  ASSERT_TRUE(print.Document->BeginDoc());
  const double y0 = 20;
  const double plain = print.PrintTable("", list, 0, y0, 150, false, 0, false, false, false);
  const double grid = print.PrintTable("", list, 0, y0, 150, false, 0, true, false, false);
  const double lh = print.LineHeight();
  print.SetBold(true);
  // LineHeight depends on the font in force. The head row is bold, so its height is taken with
  // bold on, and bold is switched off again after measuring.
  const double boldLh = print.LineHeight();
  print.SetBold(false);
  const double headRow = 0.7 + boldLh + 0.7;
  EXPECT_NEAR(plain - y0, headRow + 4 * (0.5 + lh + 0.5), 1e-9);
  // The head row is the same in both tables. Grid lines raise the margin above and below each body
  // row from 0.5 to 0.7 mm, which is 0.4 per row and 1.6 mm over these four.
  EXPECT_NEAR(grid - y0, headRow + 4 * (0.7 + lh + 0.7), 1e-9);
  // The sums hold only without a page break, so this guards the two checks above.
  EXPECT_EQ(print.PageNo, 1);
}

TEST_F(PrintTables, AnEmptyListPrintsNothingWhenSkippedElseItsFrame) {
  TPrintTables print;
  TStrFpList list;
  ASSERT_TRUE(list.SetHeader("AS0508Nummer\r\nAS1030Navn"));
  BeginPdf(print, "empty");
  // With the last argument true an empty list leaves the page untouched and the y passed in, 30,
  // comes back unchanged. The second call goes on a page of its own, so the text found there can
  // only come from it.
  EXPECT_DOUBLE_EQ(print.PrintTable("Tom liste", list, 0, 30, 0, false, 0, false, false, true), 30);
  print.NewPage();
  EXPECT_GT(print.PrintTable("Tom liste", list, 0, 30, 0, false, 0, false, false, false), 30);
  const std::string pdf = EndPdf(print);
  EXPECT_FALSE(Has(PdfText(pdf, 1), "Tom liste"));
  const std::string second = PdfText(pdf, 2);
  EXPECT_TRUE(Has(second, "Tom liste"));
  EXPECT_TRUE(Has(second, "Nummer"));
}

TEST_F(PrintTables, WrappedCellsKeepEveryWordAndMakeTheRowTaller) {
  TPrintTables print;
  TStrFpList list;
  ASSERT_TRUE(list.SetHeader("AS0508Nummer\r\nAS0510Merknad\r\nJS0510Kilo"));
  const std::string note = "Levert for sent fordi bilen fikk motorstopp ved Lunde bru i regnværet";
  list.AddLine("L001\r" + note + "\r12,5", 1);
  list.AddLine("L002\rOk\r3,0", 2);
  BeginPdf(print, "wrapped");
  // Same list, position and width twice; only the ninth argument, which turns wrapping on,
  // differs. The difference between the two results is therefore the height that wrapping adds.
  const double cut = print.PrintTable("", list, 0, 10, 80, false, 0, false, false, false);
  print.NewPage();
  const double wrapped = print.PrintTable("", list, 0, 10, 80, false, 0, false, true, false);
  // One extra line is not enough: the note has to wrap into several lines at this width.
  EXPECT_GT(wrapped - cut, 1.5 * print.LineHeight());
  const std::string pdf = EndPdf(print);
  // The word looked for is the last one of the note, the part that is lost when the cell is cut at
  // the column's edge.
  EXPECT_FALSE(Has(PdfText(pdf, 1), "regnværet"));
  const std::string second = PdfText(pdf, 2);
  for (const char* word : {"Levert", "motorstopp", "Lunde", "regnværet"}) EXPECT_TRUE(Has(second, word)) << word;
}

TEST_F(PrintTables, ALineOfOneCellSpansFromTheColumnItsTabsReach) {
  TPrintTables print;
  TStrFpList list;
  DeliveryList(list, 2);
  // This line has no CR and thus only one cell; the leading TABs say how many columns it passes
  // before its text begins.
  list.AddLine("\t\tSum 221,0", 0);
  list.AddLine("#Y\rGodkjent\r1,0", 3);  // a glyph in the first column
  BeginPdf(print, "span");
  print.PrintTable("", list, 0, 10, 0, false, 0, true, false, false);
  const std::string pdf = EndPdf(print);
  const auto words = PdfWords(pdf, 1);
  const Word* sum = FindWord(words, "Sum");
  const Word* navn = FindWord(words, "Navn");
  ASSERT_TRUE(sum && navn);
  // Two TABs pass the first two columns: the text starts where the third
  // column's cells start.
  const double thirdLeft = navn->x1 + list.ColumnPrintWidth(1);
  EXPECT_NEAR(sum->x1, thirdLeft, 0.6);
  EXPECT_TRUE(Has(PdfText(pdf), "Godkjent"));
  // The glyph is expected as an image, so it cannot be found as text. The listing of pdfimages
  // opens with two heading lines; tail drops them and each line left is one image.
  EXPECT_GE(std::stoi(RunTool("sh", {"-c", "pdfimages -list '" + QString::fromStdString(pdf) + "' | tail -n +3 | wc -l"})),
            1);
}

// ---------------------------------------------------------------------------
// Letterhead

TEST_F(PrintTables, InvoiceHeadCarriesTitleDatesReferencesAndAddresses) {
  // A date without a time is a whole number, so the cast to an integer further down loses nothing.
  // With 14 days to pay, 1 June gives the due date 15.06.2024.
  const double day = testsupport::DateTimeOf(2024, 6, 1);
  // Each case turns one switch. A negative amount makes the invoice a credit note, which still
  // shows a due date; the confirmation flag changes the title and drops the due date; language 1
  // gives the Norwegian title and 2 the English one.
  struct Case {
    bool confirmation;
    double amount;
    std::uint16_t lan;
    const char* title;
    bool dueDate;
  } cases[] = {
      {false, 1500, 2, "Invoice 1234", true},
      {false, -200, 2, "CreditNote 1234", true},
      {true, 1500, 2, "Order Confirmation 1234", false},
      {false, 1500, 1, "Faktura 1234", true},
  };
  for (const Case& c : cases) {
    TPrintTables print;
    print.PrintLanguage = c.lan;
    // Since c refers into the array, its distance from the start is the case number, which gives
    // each case its own file.
    BeginPdf(print, "invoice" + std::to_string(&c - cases));
    const double y = print.PrintInvoiceHead(c.confirmation, "Vare      Antall      Pris", "1234", "Ola Nordmann",
                                            "Storgata 1\r\n3800 Bø", "Brimvalden Fruktlager",
                                            "Lagerveien 1\r\n3800 Bø", "KN", "ON", "987 654 321", "35 00 00 00",
                                            "post@brimvalden.no", "1234.56.78901", c.amount,
                                            static_cast<std::int32_t>(day), 14);
    EXPECT_GT(y, 65);
    EXPECT_DOUBLE_EQ(print.CurrentX, 110);
    const std::string pdf = EndPdf(print);
    const std::string text = PdfText(pdf);
    EXPECT_TRUE(Has(text, c.title)) << c.title;
    EXPECT_TRUE(Has(text, "01.06.2024")) << c.title;
    // Compares two truth values, so the order confirmation fails if the due date does appear.
    EXPECT_EQ(Has(text, "15.06.2024"), c.dueDate) << c.title;
    for (const char* part : {"Ola Nordmann", "Storgata 1", "3800 Bø", "Brimvalden Fruktlager", "Lagerveien 1", "KN",
                             "ON", "987 654 321", "35 00 00 00", "post@brimvalden.no", "1234.56.78901"})
      EXPECT_TRUE(Has(text, part)) << part << " in " << c.title;
    // Labels are checked for English only; the Norwegian case is covered by its title and by the
    // values, which are the same in both languages.
    if (c.lan == 2) {
      for (const char* label : {"Our Ref", "Your Ref", "Telephone", "Bank", "Reg.No"}) EXPECT_TRUE(Has(text, label));
    }
    // The heading of the lines at 65 mm, the recipient in the window.
    const auto words = PdfWords(pdf, 1);
    const Word* heading = FindWord(words, "Antall");
    ASSERT_NE(heading, nullptr);
    EXPECT_NEAR(heading->y1, print.TopMargin + 65, 1.5);
    const Word* recipient = FindWord(words, "Ola");
    ASSERT_NE(recipient, nullptr);
    EXPECT_NEAR(recipient->x1, print.LeftMargin + 6, 0.5);
    EXPECT_GT(recipient->y1, print.TopMargin + 32);
  }
}

TEST_F(PrintTables, InvoicePageHeadShowsNumberAndPage) {
  TPrintTables print;
  BeginPdf(print, "pagehead");
  // Starts a second page on purpose, so that "Page 2" below shows the current page number being
  // printed.
  print.Document->NewPage();
  const double y = print.PrintInvoicePageHead("1234", 10);
  EXPECT_GT(y, 3);
  const std::string text = PdfText(EndPdf(print), 2);
  EXPECT_TRUE(Has(text, "Invoice No"));
  EXPECT_TRUE(Has(text, "1234"));
  EXPECT_TRUE(Has(text, "Page 2"));
}

TEST_F(PrintTables, GiroFillsTheFormAtItsPlacesAndNothingForNoAmount) {
  const auto day = static_cast<std::int32_t>(testsupport::DateTimeOf(2024, 6, 1));
  TPrintTables print;
  BeginPdf(print, "giro");
  // The amount is 0 here and 1234.5 in the call after it; all other arguments are equal. A form
  // without an amount must leave its page blank, not just omit the amount.
  print.PrintGiro("Fakt", "1234", "Ola Nordmann", "Storgata 1\r\n3800 Bø", "Brimvalden Fruktlager",
                  "Lagerveien 1", "1234.56.78901", "0012345678", 0, day, 14);
  print.Document->NewPage();
  print.PrintGiro("Fakt", "1234", "Ola Nordmann", "Storgata 1\r\n3800 Bø", "Brimvalden Fruktlager",
                  "Lagerveien 1", "1234.56.78901", "0012345678", 1234.5, day, 14);
  const std::string pdf = EndPdf(print);
  EXPECT_TRUE(TrimText(PdfText(pdf, 1)).empty()) << PdfText(pdf, 1);
  const auto words = PdfWords(pdf, 2);
  // Positions are millimetres from the edge of the paper with no margin added, because the form
  // has fixed places. The lambda returns nothing, which lets ASSERT_NE leave it before a missing
  // word is used.
  auto at = [&](const std::string& text, double x, double y) {
    const Word* w = FindWord(words, text);
    ASSERT_NE(w, nullptr) << text;
    EXPECT_NEAR(w->x1, x, 0.5) << text;
    EXPECT_NEAR(w->y1, y, 1.5) << text;
  };
  at("1234,50", 85, 185);
  at("15.06.2024", 170, 198);
  at("Fakt", 8, 212);
  at("0012345678", 23, 271);
  at("1234.56.78901", 130, 271);
  // The amount's two parts in their boxes.
  int parts = 0;
  // The amount also appears split, 1234 at x 83 and 50 at x 107 on the line at 271. The y
  // condition keeps equal words elsewhere on the form out.
  for (const Word& w : words)
    if (std::fabs(w.y1 - 271) < 1.5 && (w.text == "1234" || w.text == "50")) {
      EXPECT_NEAR(w.x1, w.text == "1234" ? 83 : 107, 0.5);
      ++parts;
    }
  // Without this count the loop would pass when neither part was printed.
  EXPECT_EQ(parts, 2);
}

// ---------------------------------------------------------------------------
// GS1 element strings

TEST(PrintTablesGs1, ElementStringsAndTheirTexts) {
  std::string code, text;
  EXPECT_TRUE(TPrintTables::SSCCElement("370381000000000017", &code, &text));
  EXPECT_EQ(code, "00370381000000000017");
  EXPECT_EQ(text, "(00)370381000000000017");
  // Thirteen digits are too few, as the element needs 18. The call returns false but fills both
  // outputs all the same, with "Err:" before the text, so callers must look at the result or the
  // text and not at whether code is empty.
  EXPECT_FALSE(TPrintTables::SSCCElement("3703810000017", &code, &text));
  EXPECT_EQ(code, "003703810000017");
  EXPECT_EQ(text, "Err:(00)3703810000017");
  // Either output may be null when only the verdict is wanted.
  EXPECT_TRUE(TPrintTables::SSCCElement("370381000000000017", nullptr, nullptr));

  TPrintTables::BatchElement("LOT12", &code, &text);
  EXPECT_EQ(code, "10LOT12");
  EXPECT_EQ(text, "(10)LOT12");

  // Three spellings of one number must give the same 16 digits: 01 followed by 14. A 13-digit
  // number is padded, and one already carrying 01 does not get it a second time.
  const struct {
    const char* gtin;
    const char* code;
  } gtins[] = {
      {"7038010009457", "0107038010009457"},     // 13 digits: a leading zero
      {"0107038010009457", "0107038010009457"},  // element given whole
      {"07038010009457", "0107038010009457"},
  };
  for (const auto& g : gtins) {
    TPrintTables::GTINElement(g.gtin, &code, nullptr);
    EXPECT_EQ(code, g.code) << g.gtin;
  }
  TPrintTables::GTINElement("7038010009457", nullptr, &text);
  EXPECT_EQ(text, "(01)07038010009457");
}

// The fourth digit of the element tells the number of decimals and six digits follow. With -1 the
// most decimals that still fit are chosen: 12.5 gives 125000 with four, since five would need
// seven digits. A number asked for is reduced when it does not fit: 1234.5 with three would be
// 1234500, so two are used and 123450 results.
TEST(PrintTablesGs1, NetWeightElementChoosesDecimalsAndSixDigits) {
  const struct {
    double kg;
    int decimals;
    const char* code;
    const char* text;
  } cases[] = {
      {12.5, -1, "3104125000", "(3104)125000"},
      {150000, -1, "3100150000", "(3100)150000"},
      {2000000, -1, "3100999999", "(3100)999999"},  // above 999999 kg counts as 999999
      {999.5, -1, "3103999500", "(3103)999500"},
      {5.25, 3, "3103005250", "(3103)005250"},
      {0, 3, "3103000000", "(3103)000000"},
      {7, 0, "3100000007", "(3100)000007"},
      {1234.5, 3, "3102123450", "(3102)123450"},  // three decimals would not fit
  };
  for (const auto& c : cases) {
    std::string code, text;
    TPrintTables::NetWeightElement(&code, &text, c.kg, c.decimals);
    EXPECT_EQ(code, c.code) << c.kg << " " << c.decimals;
    EXPECT_EQ(text, c.text) << c.kg << " " << c.decimals;
  }
}

// ---------------------------------------------------------------------------
// Barcodes and charts

TEST_F(PrintTables, BarcodesOnThePageReadBackToTheirDigits) {
  const std::string sscc17 = "37038100000012345";
  // Seventeen digits plus the computed check digit make the 18 that SSCCElement accepts.
  const std::string sscc = sscc17 + GS1CheckDigit(sscc17);
  std::string code, text;
  ASSERT_TRUE(TPrintTables::SSCCElement(sscc, &code, &text));

  TPrintTables print;
  BeginPdf(print, "barcodes");
  double y = print.PrintGS1Barcode(code, text, 10, 10, 0, 22, ' ');
  EXPECT_DOUBLE_EQ(y, 10 + 22 + 0.2);
  EXPECT_DOUBLE_EQ(print.CurrentX, 10);
  // Twelve digits go in and the check digit is added when printing, so the reader below finds
  // 7038010009457.
  y = print.PrintEAN13("703801000945", ' ', 10, 50, 0);
  EXPECT_DOUBLE_EQ(y, 62);
  // The weight goes in as a number and -1 leaves the decimals open, so the bars must read
  // 3104125000, as in the element test above.
  y = print.PrintNetWeightBarcode(-1, 12.5, 10, 80, 0, 20);
  EXPECT_DOUBLE_EQ(y, 100.2);
  // Turned a quarter to the left: a box Height wide and Width high.
  print.PrintGS1Barcode("10LOT4711", "", 150, 10, 60, 20, 'L');
  const std::string pdf = EndPdf(print);

  // Decoding the bars from the page proves more than the text below them could, as the text is
  // printed separately and would be right even with wrong bars.
  const std::string found = ReadBarcodes(pdf, 1, 110);
  EXPECT_TRUE(Has(found, code)) << found;
  EXPECT_TRUE(Has(found, "EAN-13:7038010009457")) << found;
  EXPECT_TRUE(Has(found, "3104125000")) << found;
  EXPECT_TRUE(Has(found, "10LOT4711")) << found;
  // The human-readable texts.
  const std::string pageText = PdfText(pdf);
  EXPECT_TRUE(Has(pageText, text)) << pageText;
  EXPECT_TRUE(Has(pageText, "(3104)125000")) << pageText;
}

TEST_F(PrintTables, ABarcodeThatFailsItsCheckShowsItsTextAndNoBars) {
  TPrintTables print;
  BeginPdf(print, "badcode");
  std::string code, text;
  EXPECT_FALSE(TPrintTables::SSCCElement("3703810000017", &code, &text));
  // The space is used even though no bars are drawn: 10 + 16 + 0.2 = 26.2, so whatever is printed
  // below keeps its place.
  EXPECT_DOUBLE_EQ(print.PrintGS1Barcode(code, text, 10, 10, 0, 16, ' '), 26.2);
  // The right last digit for these twelve is 7, so 0 must fail the check.
  print.PrintEAN13("7038010009450", ' ', 10, 40, 0);  // wrong check digit
  const std::string pdf = EndPdf(print);
  EXPECT_TRUE(ReadBarcodes(pdf, 1, 60).empty());
  const std::string pageText = PdfText(pdf);
  EXPECT_TRUE(Has(pageText, "Err:(00)3703810000017"));
  EXPECT_TRUE(Has(pageText, "7038010009450"));
}

TEST_F(PrintTables, AChartIsDrawnIntoThePage) {
  TChart chart;
  chart.Title = "Kg levert pr uke";
  chart.LeftAxisTitle = "Kg";
  auto& series = chart.AddSeries(TChartSeriesKind::Bar, "2024");
  for (int week = 1; week <= 6; ++week) series.Points.push_back({double(week), 100.0 * week, "Uke " + std::to_string(week)});

  TPrintTables print;
  print.Title = "Chart";
  BeginPdf(print, "chart");
  const double top = print.PrintHeader() + 2;
  // Width and height are passed as 0 and worked out: the width is the printable width less 10 mm
  // on each side, the height follows from the 640 to 400 proportion. The lambda holds its own copy
  // of the chart, so painting does not depend on the local one.
  const double bottom =
      print.PrintChart([chart](QPainter& p, const QRectF& r) { chart.Paint(p, r); }, QSize(640, 400), 10, top, 0, 0);
  const double width = print.PrintableWidth() - 20;
  EXPECT_NEAR(bottom - top, width * 400 / 640, 1e-9);
  // Printed from the returned bottom, this line shows below that the value can be used to place
  // what follows the chart.
  print.PrintAt("Under the chart", 0, 10, bottom + 2, 0);
  const std::string pdf = EndPdf(print);
  const std::string text = PdfText(pdf);
  EXPECT_TRUE(Has(text, "Kg levert pr uke"));
  EXPECT_TRUE(Has(text, "Uke 3"));
  const auto words = PdfWords(pdf, 1);
  const Word* title = FindWord(words, "levert");
  const Word* below = FindWord(words, "Under");
  ASSERT_TRUE(title && below);
  EXPECT_GT(title->y1, print.TopMargin + top);
  EXPECT_GT(below->y1, print.TopMargin + bottom);
}
