#pragma once
// The heavier drawing operations of a printout: a list of display lines as a
// framed table that continues over pages with its column heads repeated
// (column widths fitted to the page from the measured contents); the
// letterhead of invoices, credit notes and order confirmations with the bank
// giro form; and barcodes: GS1-128 element strings and barcodes (SSCC,
// batch, GTIN, net weight) and EAN-13.
//
// TPrintTables is the page framework TPrintbase with these operations added;
// the preview window TPrint (Print.h) derives from it, so every printout has
// them. Positions and sizes are millimetres of the printable area, and the
// operations return the Y below what they printed, as TPrintbase's do.
//
// Barcodes are drawn as vector shapes by the barcode kit (TAsBarcode), whose
// own code checks the data first: a code whose check digit or element
// lengths are wrong is not drawn as bars; its human-readable text is printed
// in the barcode's place instead, so the fault shows on the page.

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/print/uPrintBase.h"

class TStrFpList;

class TPrintTables : public TPrintbase {
  Q_OBJECT
 public:
  explicit TPrintTables(QWidget* AOwner = nullptr);
  ~TPrintTables() override;

  // --- Tables -------------------------------------------------------------
  // Sets the print width (mm) of every printed column of List so that the
  // columns share TotalWidth (below 1: the printable width) by their
  // measured contents (the title row and the first 300 lines): with room to
  // spare every column grows in proportion to its widest text; without,
  // the columns whose widths vary most give up most room and number
  // columns keep their widest. Nothing for a list of fewer than 2 columns.
  void FitColumnWidths(TStrFpList& List, double TotalWidth);

  // Prints List as a framed table at (X, Y), Width wide (0: to 1 mm before
  // the right margin): an optional bold title, a bold head row of the
  // printed columns' titles, and one row per line (lines with Fp -1 are left
  // out; with OnlySelected only the selected ones). Number columns (I, J)
  // are right-aligned; other cells are cut to their column, or with
  // WrapCells word-wrapped in it. A cell of two characters beginning with
  // '#' shows the glyph of its letter. A line of one cell spans the columns
  // from the one its leading TABs reach. With GridLines the cells are
  // separated by thin grey lines. A row that does not fit above Bottom (0:
  // the foot of the printable area less a line and 3 mm) goes to a new page
  // below the page header, with the head row repeated. With SkipIfEmpty an
  // empty list prints nothing. Returns the Y below the table.
  double PrintTable(std::string_view Title, TStrFpList& List, double X, double Y, double Width,
                    bool OnlySelected, double Bottom, bool GridLines, bool WrapCells, bool SkipIfEmpty);

  // --- Letterhead ----------------------------------------------------------
  // The head of an invoice, credit note (Amount < 0) or order confirmation:
  // title with Number, dates and references, the recipient's address
  // window, the logo "Logo1.bmp", our name, address and numbers, the
  // heading text in Courier New and the folding mark. InvoiceDay is a day
  // number; the due date is InvoiceDay + DueDays. Returns the Y where the
  // lines begin.
  double PrintInvoiceHead(bool IsOrderConfirmation, std::string_view HeadingText, std::string_view Number,
                          std::string_view RecipientName, std::string_view RecipientAddress,
                          std::string_view OurName, std::string_view OurAddress, std::string_view OurRef,
                          std::string_view YourRef, std::string_view OrgNo, std::string_view Telephone,
                          std::string_view Email, std::string_view BankAccount, double Amount,
                          std::int32_t InvoiceDay, std::int32_t DueDays);
  // The head of the following pages of an invoice: number and page.
  double PrintInvoicePageHead(std::string_view Number, double Amount);
  // Fills the pre-printed bank giro form at its fixed places on the page;
  // nothing when Amount <= 0.
  void PrintGiro(std::string_view InfoText, std::string_view InvoiceNo, std::string_view PayerName,
                 std::string_view PayerAddress, std::string_view PayeeName, std::string_view PayeeAddress,
                 std::string_view Account, std::string_view Kid, double Amount, std::int32_t InvoiceDay,
                 std::int32_t DueDays);

  // --- GS1 element strings -------------------------------------------------
  // Code: the element as a barcode carries it (AI and data run together);
  // Text: as people read it (AI in parentheses). Either output may be null.
  // SSCC: "00" + SSCC; the text is marked "Err:" and the result false when
  // the code does not come to 20 characters.
  static bool SSCCElement(std::string_view SSCC, std::string* Code, std::string* Text);
  static void BatchElement(std::string_view Batch, std::string* Code, std::string* Text);
  // A GTIN of more than 14 characters beginning with "01" loses them; one
  // of 13 gets a leading "0".
  static void GTINElement(std::string_view GTIN, std::string* Code, std::string* Text);
  // Net weight in kg, "310" + d + six digits, d decimals (-1: chosen by the
  // size of the weight). Weights above 999999 kg count as 999999; a weight
  // that would need more than six digits with d decimals gets fewer
  // decimals, so the six digits always carry the weight itself.
  static void NetWeightElement(std::string* Code, std::string* Text, double Kg, std::int32_t Decimals);

  // --- Barcodes ----------------------------------------------------------------
  // A GS1-128 barcode of Code (Height 0: 22 mm; Width 0: the symbol's own
  // shape at that height) with Text (Code when blank) on a white box over
  // its lower left corner. Orient 'L' / 'R' turns it a quarter to the left /
  // right (it then fills (X, Y) - (X + Height, Y + Width)), 'U' upside down.
  // CurrentX := X; returns Y + Height + 0.2.
  double PrintGS1Barcode(std::string_view Code, std::string_view Text, double X, double Y, double Width,
                         double Height, char Orient);
  // NetWeightElement, then PrintGS1Barcode upright.
  double PrintNetWeightBarcode(std::int32_t Decimals, double Kg, double X, double Y, double Width, double Height);
  // An EAN-13 barcode (12 digits get their check digit, 13 are verified)
  // with its digits at the top left, Height high (0: 12 mm), its width in
  // the symbol's shape. CurrentX := X; returns Y + Height.
  double PrintEAN13(std::string_view Code, char Orient, double X, double Y, double Height);
};
