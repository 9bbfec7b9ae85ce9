#pragma once
// The item printouts through the print framework: the full print of one
// item and the rows of the count list ("Teljeliste"), the reduced print of
// the item overview's lines on which the stock is counted by hand.

#include <cstdint>

class TdbView;
class TEntityPrint;
struct TVareRecord;

// The full print of one item on Print (a print page): title with the name
// and a rule, the GTIN's EAN-13 barcode, the flags, unit and numbers, the
// groups, suppliers, note, the stock counts (not for an immaterial item),
// the prices in and out; the attached text when IncludeText. False when
// Print is no print page.
bool PrintVareFull(TdbView& Table, TEntityPrint* Print, const TVareRecord& Vare, bool IncludeText);

// The X positions (mm) of the count list's columns.
struct TVareCountColumns {
  static constexpr double Nr = 2, LevNr = 27, Navn = 57, PrisInn = 142, Lokasjon = 172,
                          Enhet = 204, Antall = 224, Teljing = 244;
};

// One row of the count list at Y (Index counts the printed lines from 1):
// the column heading first at the top of a page, a new page when the row
// does not fit, a rule after every even row from 2 on. The Y of the next
// row; Y unchanged when Print is no print page.
double PrintVareCountRow(TEntityPrint* Print, const TVareRecord& Vare, std::int32_t Index,
                         double Y);
