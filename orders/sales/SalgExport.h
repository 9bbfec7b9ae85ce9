#pragma once
// The lines of the sales file to the accounting system ("VareSalg_"): the
// customer an order line is booked on, the line in the layout of the
// accounting system chosen (AGRO Økonomi, Uni Micro, Duett), and the control
// list that sums the exported lines per customer. The texts are UTF-8 with
// CR LF line ends; the file is written in Windows-1252 by the caller.
//
// The layouts use the shared accounting conventions of foundation/lib
// (Accounting.h) for the type chosen in AccountingType.

#include <cstdint>
#include <string>
#include <vector>

#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/products/VareRecord.h"

// The customer number of cash, card and cash-invoice sales and the one-off
// customer in the sales file.
inline constexpr std::int32_t SalgCashCustomerNo = 19999;

// Whether the accounting type has a layout for sales lines (2, 3 and 4).
bool SalgExportHasLayout(std::uint32_t Type);
// The first line of the file: Duett's header line with CR LF; else empty.
std::string SalgExportHead(std::uint32_t Type);

// The customer a line is booked on: 19999 with "KONTANT: ", "KORT: " or
// "KONTANTFAKTURA: " and the order's customer name (or "IKKE MEDLEM") for
// cash, card and cash-invoice sales and the one-off customer; else the
// member's accounting customer number and its last and first name.
void SalgExportCustomer(const TBestillingRecord& Order, const TMedlemRecord& Member,
                        std::int32_t& CustomerNo, std::string& CustomerText);

// What one line of the file is made of. Item: the order's item, or for an
// item not in stock the item "ANNA" named by the order's item text.
struct TSalgExportLine {
  TBestillingRecord Order{};
  TVareRecord Item{};
  TMedlemRecord Member{};
  std::int32_t CustomerNo = 0;
  std::int32_t LineNo = 0;  // the line counter (Duett)
};

// The stand-in item of a line whose item is not in stock.
void SalgOtherItem(const TBestillingRecord& Order, TVareRecord& Item);
// The AGRO trim: line breaks become blanks; leading characters up to code
// 32 and commas, and trailing characters up to code 32, are removed.
std::string SalgAgroTrim(const std::string& Text);
// A number in the AGRO layout: a decimal comma, at most Decimals decimals,
// trailing zeros dropped, no grouping.
std::string SalgAgroNumber(std::int32_t Decimals, double Value);
// The VAT code written for an item not in stock, by VAT per cent.
std::string SalgOtherItemVatCode(std::uint32_t Type, double VatPercent);
// The line's text in the layout of AccountingType, each line ended by CR
// LF (AGRO writes a text line before the item line when the order has a
// reference or a packing note); empty for a type without a layout.
std::string SalgExportText(const TSalgExportLine& Line);

// The control list: one line per customer number.
struct TSalgControlLine {
  std::int32_t CustomerNo = 0;
  std::string CustomerText;
  std::int32_t Count = 0;
  double Base = 0, Vat = 0, Sum = 0;
};
class TSalgControlList {
 public:
  // base = (100 - discount) / 100 x price x quantity packed; VAT = base x
  // VAT % / 100; added to the customer's line (made with Text when new).
  void Add(std::int32_t CustomerNo, const std::string& Text, const TBestillingRecord& Order);
  const std::vector<TSalgControlLine>& Lines() const { return lines_; }
  // The list's header in the grid's form and its lines' cells: the sums
  // with 2 decimals and thousands grouping.
  static const char* Header();
  static std::string LineText(const TSalgControlLine& Line);

 private:
  std::vector<TSalgControlLine> lines_;
};
