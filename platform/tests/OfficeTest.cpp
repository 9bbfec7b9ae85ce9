// The spreadsheet writer: sheet names made valid, sheets added, activated and
// removed, widths and cells, and the .xlsx file read back with unzip.

#include <gtest/gtest.h>

#include <QProcess>

#include <string>

#include "platform/office/HojaCalc.h"
#include "testsupport/PdfTools.h"
#include "testsupport/TestSupport.h"

using pdftest::Has;
using pdftest::Unzip;

// A new workbook already has one sheet, so two more make three, and a blank name becomes Plan3.
// The limit of 31 counts characters, not bytes: three Norwegian letters and 28 y's are 31
// characters but 34 bytes in UTF-8.
TEST(HojaCalc, SheetNamesAreMadeValid) {
  THojaCalc calc;
  calc.AddNewSheet("B", false);
  calc.AddNewSheet("C", false);
  ASSERT_EQ(calc.SheetCount(), 3);
  const struct {
    std::string name, valid;
  } cases[] = {
      {"Sales 1/2", "Sales 1_2"},
      {"a:b\\c?d*e[f]g\"h", "a_b_c_d_e_f_g_h"},
      {"", "Plan3"},
      {"   ", "Plan3"},
      {std::string(40, 'x'), std::string(31, 'x')},
      {"Æøå" + std::string(30, 'y'), "Æøå" + std::string(28, 'y')},
  };
  for (const auto& c : cases) EXPECT_EQ(calc.ValidSheetName(c.name), c.valid) << c.name;
}

// Sheets are numbered from 1. Activating sheet 3 of a one-sheet workbook adds sheets 2 and 3, each
// named after its own number, while 0 is refused with an error text.
TEST(HojaCalc, ActivatingASheetPastTheEndAddsTheMissingOnes) {
  THojaCalc calc;
  ASSERT_TRUE(calc.ActivateSheet(3));
  ASSERT_EQ(calc.SheetCount(), 3);
  EXPECT_EQ(calc.SheetName(2), "New sheet 2");
  EXPECT_EQ(calc.SheetName(3), "New sheet 3");
  EXPECT_EQ(calc.ActiveSheet(), 3);
  EXPECT_FALSE(calc.ActivateSheet(0));
  EXPECT_EQ(calc.LastError(), "Can not activate sheet #0");
}

TEST(HojaCalc, TheFirstAddedSheetMayRemoveTheOthers) {
  THojaCalc calc;
  calc.AddNewSheet("Data", true);
  ASSERT_EQ(calc.SheetCount(), 1);
  EXPECT_EQ(calc.SheetName(1), "Data");
  // Only the first added sheet removes the others.
  calc.AddNewSheet("Mer", true);
  EXPECT_EQ(calc.SheetCount(), 2);
  // The name is matched without regard to case: "mer" keeps the sheet "Mer".
  calc.RemoveAllSheetsExcept("mer", false);
  ASSERT_EQ(calc.SheetCount(), 1);
  EXPECT_EQ(calc.SheetName(1), "Mer");
}

// Widths are set in a finer unit than they are read back in: 2800 gives 9 characters. Large values
// stop at 255, and a column never set answers -1.
TEST(HojaCalc, ColumnWidthsAreKeptInCharacters) {
  THojaCalc calc;
  calc.SetColumnWidth(1, 100 * 28);
  calc.SetColumnWidth(2, 1000000);
  EXPECT_EQ(calc.ColumnWidth(1), 9);
  EXPECT_EQ(calc.ColumnWidth(2), 255);
  EXPECT_EQ(calc.ColumnWidth(3), -1);
}

// A comma or a single point may mark the decimals. Text that would lose something as a number
// stays text: 0012 its zeros, and 16 digits more than the 15 a spreadsheet keeps.
TEST(HojaCalc, PlainNumbersBecomeNumbersAndEverythingElseText) {
  testsupport::FixedFormat format{',', '.', ':'};
  const struct {
    const char* text;
    bool number;
    double value;
  } cases[] = {
      {"12", true, 12},     {"12,5", true, 12.5},  {"-0,25", true, -0.25}, {"3.5", true, 3.5},
      {"0", true, 0},       {"0012", false, 0},    {"1.234,5", false, 0},  {"12,", false, 0},
      {"", false, 0},       {"-", false, 0},       {"1e5", false, 0},      {"12 kg", false, 0},
      {"1234567890123456", false, 0},
  };
  for (const auto& c : cases) {
    double v = -1;
    EXPECT_EQ(THojaCalc::NumberOfCell(c.text, v), c.number) << c.text;
    if (c.number) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

TEST(HojaCalc, TheWorkbookIsWrittenAsAnXlsxFile) {
  testsupport::TempWorkFolder dir;
  testsupport::FixedFormat format{',', '.', ':'};
  THojaCalc calc;
  calc.SetSheetName("Leveranser 2024");
  calc.SetColumnWidth(1, 2800);
  calc.WriteCell(1, 1, "Navn");
  calc.SetCellBold(1, 1);
  // Pasting starts at row 2, column 1. A TAB moves one column on and a line end one row down, so
  // "Kari & Per" lands in row 3, column 1.
  calc.PasteText(2, 1, "Ola\t12,5\t\r\nKari & Per\t7\t\r\n");
  EXPECT_EQ(calc.CellText(3, 1), "Kari & Per");
  EXPECT_TRUE(calc.CellIsNumber(2, 2));
  EXPECT_TRUE(calc.CellIsBold(1, 1));
  EXPECT_EQ(calc.CellText(2, 3), "") << "nothing after the last TAB";
  calc.AddNewSheet("Tom", false);

  const std::string file = dir.path() + "/book.xlsx";
  ASSERT_TRUE(calc.SaveAs(file)) << calc.LastError();
  const std::string book = Unzip(file, "xl/workbook.xml");
  EXPECT_TRUE(Has(book, "<sheet name=\"Leveranser 2024\" sheetId=\"1\"")) << book;
  EXPECT_TRUE(Has(book, "<sheet name=\"Tom\" sheetId=\"2\"")) << book;
  // The 2800 set above is stored as 9 characters plus 182/256, which is 9.7109375.
  const std::string sheet = Unzip(file, "xl/worksheets/sheet1.xml");
  EXPECT_TRUE(Has(sheet, "<col min=\"1\" max=\"1\" width=\"9.7109375\"")) << sheet;
  // A text cell holds an index into the shared strings, here 0 for "Navn"; s="1" is the bold
  // style.
  EXPECT_TRUE(Has(sheet, "<c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c>")) << sheet;
  // The file has a decimal point although the pasted text had a comma.
  EXPECT_TRUE(Has(sheet, "<c r=\"B2\"><v>12.5</v></c>")) << sheet;
  EXPECT_TRUE(Has(sheet, "<c r=\"B3\"><v>7</v></c>")) << sheet;
  const std::string strings = Unzip(file, "xl/sharedStrings.xml");
  EXPECT_TRUE(Has(strings, "<t>Navn</t>")) << strings;
  EXPECT_TRUE(Has(strings, "<t>Kari &amp; Per</t>")) << strings;
}

TEST(HojaCalc, AFileThatCannotBeWrittenIsReported) {
  testsupport::TempWorkFolder dir;
  THojaCalc calc;
  calc.WriteCell(1, 1, "x");
  // SaveAs does not create missing folders: it returns false and leaves a text in LastError.
  EXPECT_FALSE(calc.SaveAs(dir.path() + "/no/such/folder/book.xlsx"));
  EXPECT_FALSE(calc.LastError().empty());
}
