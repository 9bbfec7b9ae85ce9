#pragma once
// Reading the texts that become orders: the two order files dropped on the
// main window (the program's own versioned order file and the Velmora
// order file) and the two layouts of buyers' order documents pasted from
// the clipboard (a buyer's purchase order, "INNKJØPSORDRE", and a
// wholesaler's delivery list per producer, "LEVERINGSLISTE").
//
// Qt-free: the readers only split and interpret text; the order screens
// look up customers and items and store the orders.

#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Common text rules

// The lines of a text: split at CR LF, LF or CR.
std::vector<std::string> TextLines(const std::string& Text);
// The first Count characters (not bytes) of a UTF-8 text, trailing blanks
// removed.
std::string CutChars(const std::string& Text, std::size_t Count);
// A date from its digit groups; 0 when they give no valid date.
double DateOf(int Year, int Month, int Day, int Hour = 0, int Minute = 0);

// ---------------------------------------------------------------------------
// The own order file

// The check of the first lines; Error is the text to show when the file
// is refused (empty when it is accepted).
struct TOwnOrderFileCheck {
  std::string Error;
  std::string Version;  // the text after the first line's last "-", trimmed
};
TOwnOrderFileCheck CheckOwnOrderFile(const std::vector<std::string>& Lines);

// Whether a line is an item line ("Item..." but not "Item000", case
// ignored).
bool IsOwnOrderItemLine(const std::string& Line);

// One item line: the fields after the first ":".
struct TOwnOrderLine {
  std::string CustomerText;  // field 1 as written
  std::int32_t CustomerNo = 0;
  bool CustomerValid = false;  // a whole number other than 0
  std::string AfterCustomer;   // the rest of the line after field 1
  std::string Reference;       // field 2
  double OrderDate = 0;        // field 3 (0: no valid date)
  double DeliveryDate = 0;     // field 4
  std::string ItemNumber;      // field 5
  std::string ItemText;        // field 6
  std::int32_t Quantity = 0;   // field 7 (not a number: 0)
  std::string FreeText;        // field 8
  double Number = 1;           // field 9 (not a number: 1)
  std::string Rest;            // field 10: the rest of the line
};
TOwnOrderLine ReadOwnOrderLine(const std::string& Line);
// "dd.mm.yyyy" read by its digit groups (characters 1-2, 4-5, 7-10).
double OwnOrderFileDate(const std::string& Text);

// ---------------------------------------------------------------------------
// The Velmora order file

struct TForeignOrderHeader {
  bool Valid = false;  // line 2 begins with "HEADER|"
  std::string Reference;
  double OrderDate = 0;
  double DeliveryDate = 0;
  std::string Customer;  // field 8 as written
  // More than 10 characters: a GLN; else five characters of prefix and
  // the member number.
  bool ByGln = false;
  std::string CustomerKey;  // the GLN, or the member number's text
};
TForeignOrderHeader ReadForeignOrderHeader(const std::string& Line);
// "yyyymmddhhnn" read by its digit groups.
double ForeignOrderFileDate(const std::string& Text);
// The end line of the item lines.
bool IsForeignOrderEndLine(const std::string& Line);

struct TForeignOrderLine {
  std::string ItemNumber;    // field 4
  std::int32_t Quantity = 0; // field 9
};
TForeignOrderLine ReadForeignOrderLine(const std::string& Line);

// ---------------------------------------------------------------------------
// Pasted order documents

enum class TPasteLayout { NoText, PurchaseOrder, DeliveryList, Unknown };
TPasteLayout PasteLayoutOf(const std::string& Text);

// One ordered line of a pasted document.
struct TPastedLine {
  std::int32_t Position = 0;
  std::int32_t Quantity = 0;
  std::string Unit;
  std::string ItemNumber;
  std::string ItemName;
  std::int32_t DeliveryDay = 0;
  std::string Reference;
};

struct TPurchaseOrder {
  std::string Signer;          // "UnderskriverNavn"
  std::string OrderNo;         // after "Ordrenr.     Ordredato"
  std::int32_t OrderDay = 0;   // 0: none or no valid date
  std::int32_t DeliveryDay = 0;
  std::string Consignee;       // the name after "Consignee"
  std::vector<TPastedLine> Lines;
};
// Today is the day the two-digit years and the four-digit dates are read
// in, and the delivery day when the text gives none.
TPurchaseOrder ReadPurchaseOrder(const std::string& Text, std::int32_t Today);

struct TDeliveryListItem {
  std::int32_t Position = 0;  // the line's number counted from 1
  std::string ItemName, Unit, ItemNumber;
  std::vector<std::int32_t> Quantities;  // one per producer (0: none)
};
struct TDeliveryList {
  std::int32_t DeliveryDay = 0;  // 0: no valid date
  std::vector<std::string> Producers;  // the producers' numbers as written
  std::vector<TDeliveryListItem> Items;
};
TDeliveryList ReadDeliveryList(const std::string& Text, std::int32_t Today);

// The texts' own date forms: six characters YYMMDD (the century of Today),
// four characters DDMM (the year of Today); 0 when invalid.
std::int32_t SixCharDay(const std::string& Text, std::int32_t Today);
std::int32_t FourCharDay(const std::string& Text, std::int32_t Today);
