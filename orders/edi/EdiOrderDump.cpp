/*
 * Writes an order model as text with one "name: value" row for each query or field. The container
 * overload puts the format first and hands its reader to the other overload, which asks the header
 * queries, then the derived values, then walks the lines. Small helpers turn texts, dates, flags
 * and prices into a fixed form, so that equal models give equal text. Nothing is stored and the
 * order is only read. Names, sequence and number formats are all part of the result, so a change
 * to one of them alters the text of otherwise unchanged messages.
 */
#include "orders/edi/EdiOrderDump.h"

#include <cmath>
#include <cstdio>

#include "foundation/lib/MyTime.h"

namespace {

// A text in double quotes; backslash, quote and control characters written
// as escapes, so that every value stays on its line.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, bytes from 128 up are negative and would pass the u < 32 test below.
    // As unsigned they are copied unchanged, which keeps national letters readable.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (u < 32 || u == 127) {
      // An escape takes four characters and the terminator; a tab, for example, becomes \x09.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A date-time as year-month-day hours:minutes:seconds; 0, -1 and values
// outside the calendar as the number itself.
std::string DateTimeDump(double value) {
  char buf[64];
  // Written as !(value > 0) so that NaN is caught too, since each comparison with NaN is false.
  // These values must not reach the decoding below. The number form has six significant digits: -1
  // gives "-1", and 2958465.5 gives "2.95847e+06".
  if (!(value > 0) || value > 2958465.0 || !std::isfinite(value)) {
    std::snprintf(buf, sizeof buf, "%.6g", value);
    return buf;
  }
  int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
  DecodeDateValue(value, y, m, d);
  DecodeTimeValue(value, h, n, s, ms);
  // Milliseconds are decoded but not written, so two times within the same second look alike here.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, n, s);
  return buf;
}

std::string Bool(bool flag) { return flag ? "true" : "false"; }

// Six decimals always, so 12.5 gives "12.500000". snprintf cuts a very large value to the buffer
// instead of writing past it.
std::string Number(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", value);
  return buf;
}

using TTextQuery = void (TEDI_Order_BaseClass::*)(std::string&) const;

}  // namespace

std::string EdiOrderDumpText(const TEDI_Order_BaseClass& r) {
  std::string out;
  // Both lambdas append to the one out string by reference, so the order of the calls below is the
  // order of the rows.
  auto line = [&](const std::string& name, const std::string& value) { out += name + ": " + value + "\n"; };
  // Runs a text query through its member pointer. The virtual call reaches the reader's override,
  // and a query the format does not answer shows as "".
  auto text = [&](const char* name, TTextQuery query) {
    std::string value;
    (r.*query)(value);
    line(name, Quoted(value));
  };
  using B = TEDI_Order_BaseClass;
  line("IsOrderMessage", Bool(r.IsOrderMessage()));
  line("GetMessageNumber", std::to_string(r.GetMessageNumber()));
  text("GetRecipientID", &B::GetRecipientID);
  text("GetSenderID", &B::GetSenderID);
  text("GetInterchangeRef", &B::GetInterchangeRef);
  line("GetInterchangeDate", DateTimeDump(r.GetInterchangeDate()));
  line("IsChangedResponse", Bool(r.IsChangedResponse()));
  line("IsAcceptedResponse", Bool(r.IsAcceptedResponse()));
  line("IsRejectedResponse", Bool(r.IsRejectedResponse()));
  line("IsNewOrder", Bool(r.IsNewOrder()));
  line("IsReplaceOrder", Bool(r.IsReplaceOrder()));
  line("IsDeleteOrder", Bool(r.IsDeleteOrder()));
  line("IsOrderResponse", Bool(r.IsOrderResponse()));
  line("IsGoodsRequirement", Bool(r.IsGoodsRequirement()));
  line("IsGoodsRequirementDelete", Bool(r.IsGoodsRequirementDelete()));
  line("IsGoodsRequirementReplace", Bool(r.IsGoodsRequirementReplace()));
  line("IsGoodsRequirementNew", Bool(r.IsGoodsRequirementNew()));
  line("IsRushOrder", Bool(r.IsRushOrder()));
  line("IsFunctionAccepted", Bool(r.IsFunctionAccepted()));
  line("IsFunctionChanged", Bool(r.IsFunctionChanged()));
  text("GetOrderNumber", &B::GetOrderNumber);
  line("GetOrderDate", DateTimeDump(r.GetOrderDate()));
  text("GetOrderedByGLN", &B::GetOrderedByGLN);
  text("GetBuyerGLN", &B::GetBuyerGLN);
  text("GetDeliveryPartyGLN", &B::GetDeliveryPartyGLN);
  text("GetUltimateConsigneeGLN", &B::GetUltimateConsigneeGLN);
  text("GetInvoiceeGLN", &B::GetInvoiceeGLN);
  text("GetSupplierGLN", &B::GetSupplierGLN);
  text("GetSellerID", &B::GetSellerID);
  text("GetPartyID", &B::GetPartyID);
  text("GetShipFromGLN", &B::GetShipFromGLN);
  line("GetDeliveryDate", DateTimeDump(r.GetDeliveryDate()));
  line("GetPickupDate", DateTimeDump(r.GetPickupDate()));
  line("HasExtraInfo", Bool(r.HasExtraInfo()));
  text("GetExtraInfo", &B::GetExtraInfo);
  text("GetBuyerName", &B::GetBuyerName);
  text("GetBuyerAddress", &B::GetBuyerAddress);
  text("GetBuyerPostCode", &B::GetBuyerPostCode);
  text("GetBuyerCity", &B::GetBuyerCity);
  text("GetShipToName", &B::GetShipToName);
  text("GetShipToAddress", &B::GetShipToAddress);
  text("GetShipToPostCode", &B::GetShipToPostCode);
  text("GetShipToCity", &B::GetShipToCity);
  text("GetShipViaName", &B::GetShipViaName);
  text("GetShipViaAddress", &B::GetShipViaAddress);
  text("GetShipViaPostCode", &B::GetShipViaPostCode);
  text("GetShipViaCity", &B::GetShipViaCity);
  // These repeat the GLN texts above as numbers. A quoted text such as "12A" beside a 0 here shows
  // that the message carried something which is no whole number.
  line("BuyerGLNValue", std::to_string(r.BuyerGLNValue()));
  line("DeliveryPartyGLNValue", std::to_string(r.DeliveryPartyGLNValue()));
  line("UltimateConsigneeGLNValue", std::to_string(r.UltimateConsigneeGLNValue()));
  line("InvoiceeGLNValue", std::to_string(r.InvoiceeGLNValue()));
  line("OrderedByGLNValue", std::to_string(r.OrderedByGLNValue()));
  line("SupplierGLNValue", std::to_string(r.SupplierGLNValue()));
  line("ShipFromGLNValue", std::to_string(r.ShipFromGLNValue()));
  // The CR LF inside a block is escaped by Quoted, so the block stays on one row.
  line("BuyerAddressBlock", Quoted(r.BuyerAddressBlock()));
  line("ShipToAddressBlock", Quoted(r.ShipToAddressBlock()));
  line("ShipViaAddressBlock", Quoted(r.ShipViaAddressBlock()));

  line("LineCount", std::to_string(r.LineCount()));
  for (std::int32_t i = 0; i < r.LineCount(); ++i) {
    // Starts zeroed for each round, and the index is always within LineCount, so the result of
    // GetLine needs no test.
    TEDI_OrderLine l{};
    r.GetLine(i, l);
    // This is the zero-based position in the list; the number the line itself carries follows as
    // LineNo and may differ.
    out += "Line " + std::to_string(i) + "\n";
    line("  GTIN", Quoted(l.GTIN.get()));
    line("  SuppliersItemNo", Quoted(l.SuppliersItemNo.get()));
    line("  BuyersItemCode", Quoted(l.BuyersItemCode.get()));
    line("  UnitText", Quoted(l.UnitText.get()));
    line("  UnitOfMeasure", Quoted(l.UnitOfMeasure.get()));
    line("  PackageUnitCode", Quoted(l.PackageUnitCode.get()));
    line("  Description", Quoted(l.Description.get()));
    line("  Quantity", std::to_string(l.Quantity));
    line("  QuantityMin", std::to_string(l.QuantityMin));
    line("  QuantityMax", std::to_string(l.QuantityMax));
    line("  LineNo", std::to_string(l.LineNo));
    line("  ShipToGLN", std::to_string(l.ShipToGLN));
    line("  ShipToName", Quoted(l.ShipToName.get()));
    line("  ShipToAddress", Quoted(l.ShipToAddress.get()));
    line("  ShipToPostCode", Quoted(l.ShipToPostCode.get()));
    line("  ShipToCity", Quoted(l.ShipToCity.get()));
    line("  PickupDate", DateTimeDump(l.PickupDate));
    line("  DeliveryDate", DateTimeDump(l.DeliveryDate));
    line("  LoadRef", Quoted(l.LoadRef.get()));
    line("  LoadID", Quoted(l.LoadID.get()));
    // A format that sets no price shows 0.000000, the same as a price of zero.
    line("  Price", Number(l.Price));
    line("  Discount", Number(l.Discount));
    // to_string promotes the byte to int, so the status appears as a digit such as 1 and not as a
    // character.
    line("  LineStatus", std::to_string(l.LineStatus));
  }
  return out;
}

std::string EdiOrderDumpText(const TEDI_Order& order) {
  // Indexed by the value of TEdiOrderFormat, so the names must keep the order of the enumerators.
  // A new format needs its name here, or the index runs past the array.
  const char* names[] = {"none", "EDIFACT", "Dedip2 XML", "ZADO XML"};
  std::string out = std::string("Format: ") + names[static_cast<int>(order.Format())] + "\n";
  // The dereferenced reader selects the base class overload, so this is no recursion. Without a
  // reader the whole account is the row "Format: none".
  if (order.Reader()) out += EdiOrderDumpText(*order.Reader());
  return out;
}
