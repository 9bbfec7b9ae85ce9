/*
 * Reads one XML order message, either an order or the response to one, and answers questions about
 * it. The constructor cuts the text into envelope, order, header, details and summary, then reads
 * the order lines at once. The header queries look their values up in the kept sections each time
 * they are called. A missing section is logged and does not stop the reading, so callers should
 * check IsOrderMessage and the values they need.
 */
#include "orders/edi/Dedip2Order.h"

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/uLogging.h"
#include "orders/edi/EdiOrderXml.h"

TEDI_Order_Dedip2_XML::TEDI_Order_Dedip2_XML(std::string_view text)
    : xml_(TXMLReader::CreateFromText(text)) {
  std::int32_t pos = 1;
  // GetSection takes the position to search from and moves it on, which lets the next search
  // continue after the section found.
  if (!xml_.GetSection(pos, "Envelope", envelope_)) {
    DebugError("XML Envelope section not found");
    // Without an envelope the search for the order starts again from the top of the document.
    pos = 1;
  }
  // The order follows the envelope.
  if (!xml_.GetSection(pos, "Order", order_)) DebugError("XML Order section not found");
  // The following searches run inside the order element, so the position restarts at 1 instead of
  // continuing from the document.
  pos = 1;
  if (!xml_.GetSection(pos, "OrderHeader", header_, order_)) {
    DebugError("XML OrderHeader section not found");
    pos = 1;
  }
  // Kept so that a missing OrderDetails does not spoil the search for the summary, which then
  // resumes just after the header.
  const std::int32_t afterHeader = pos;
  if (!xml_.GetSection(pos, "OrderDetails", details_, order_)) {
    DebugError("XML OrderDetails section not found");
    pos = afterHeader;
  }
  if (!xml_.GetSection(pos, "OrderSummary", summary_, order_))
    DebugError("XML OrderSummary section not found");
  // Must come last: the lines need the details, the delivery date and response code from the
  // header, and the order element for the control count.
  ReadLines();
}

// ---------------------------------------------------------------------------
// Header queries

std::string TEDI_Order_Dedip2_XML::HeaderValue(std::string_view tag) const {
  return xml_.ReadStr(tag, {}, header_);
}

bool TEDI_Order_Dedip2_XML::IsOrderMessage() const {
  // The Order start tag of the kept order element (the whole document when
  // there is none).
  return xml_.GetAttribute(order_, "MessageType") == "ORDERS";
}

std::int32_t TEDI_Order_Dedip2_XML::GetMessageNumber() const {
  return xml_.GetInt("InterChangeId", 0, envelope_);
}

void TEDI_Order_Dedip2_XML::GetRecipientID(std::string& text) const { text = xml_.ReadStr("To", {}, envelope_); }
void TEDI_Order_Dedip2_XML::GetSenderID(std::string& text) const { text = xml_.ReadStr("From", {}, envelope_); }
void TEDI_Order_Dedip2_XML::GetInterchangeRef(std::string& text) const {
  text = xml_.ReadStr("InterchangeId", {}, envelope_);
}

double TEDI_Order_Dedip2_XML::GetInterchangeDate() const {
  return ParseYMDDate(xml_.ReadStr("Date", {}, envelope_));
}
// The order is given the date of the envelope; no date is read from the order itself.
double TEDI_Order_Dedip2_XML::GetOrderDate() const { return GetInterchangeDate(); }

bool TEDI_Order_Dedip2_XML::IsAcceptedResponse() const { return HeaderValue("OrderResponse") == "AC"; }
bool TEDI_Order_Dedip2_XML::IsChangedResponse() const { return HeaderValue("OrderResponse") == "AE"; }
bool TEDI_Order_Dedip2_XML::IsRejectedResponse() const { return HeaderValue("OrderResponse") == "NA"; }
bool TEDI_Order_Dedip2_XML::IsNewOrder() const { return HeaderValue("OrderType") == "220"; }
bool TEDI_Order_Dedip2_XML::IsRushOrder() const { return HeaderValue("OrderType") == "224"; }
void TEDI_Order_Dedip2_XML::GetOrderNumber(std::string& text) const { text = HeaderValue("OrderNumber"); }
void TEDI_Order_Dedip2_XML::GetPartyID(std::string& text) const { text = HeaderValue("PartyID"); }

// Each party is searched for from the start of the header, so the order in which parties appear
// does not matter. A missing or blank party gives an empty text.
std::string TEDI_Order_Dedip2_XML::PartyGLN(std::string_view section) const {
  std::int32_t pos = 1;
  std::string party;
  if (!xml_.GetSection(pos, section, party, header_) || StrIsBlank(party)) return {};
  return xml_.ReadStr("LocationId", {}, party);
}

void TEDI_Order_Dedip2_XML::GetOrderedByGLN(std::string& text) const { text = PartyGLN("OrderedBy"); }
void TEDI_Order_Dedip2_XML::GetBuyerGLN(std::string& text) const { text = PartyGLN("Buyer"); }
void TEDI_Order_Dedip2_XML::GetDeliveryPartyGLN(std::string& text) const { text = PartyGLN("DeliveryPart"); }
void TEDI_Order_Dedip2_XML::GetUltimateConsigneeGLN(std::string& text) const {
  text = PartyGLN("UltimateCustomer");
}
void TEDI_Order_Dedip2_XML::GetInvoiceeGLN(std::string& text) const { text = PartyGLN("Invoicee"); }
void TEDI_Order_Dedip2_XML::GetSupplierGLN(std::string& text) const { text = PartyGLN("Supplier"); }

// Returns 0 when the section is missing or its date cannot be read in one of the accepted forms.
double TEDI_Order_Dedip2_XML::GetDeliveryDate() const {
  std::int32_t pos = 1;
  std::string section;
  if (!xml_.GetSection(pos, "RequestedDeliveryDate", section, header_) || StrIsBlank(section)) return 0;
  const std::string d = xml_.ReadStr("Date", {}, section);
  const std::string t = xml_.ReadStr("Time", {}, section);
  // Year first with the time, year first alone, then day first with the time.
  for (const double v : {ParseIsoDateTime(d + " " + t), ParseIsoDateTime(d)})
    if (v > 0) return v;
  // Reached only when both year-first readings gave nothing above 0, so a date written year first
  // is never taken as day first.
  const double v = ParseDMYDateTime(d + " " + t);
  return v > 0 ? v : 0;
}

// Goes through the document's Order and its first Buyer rather than the kept header, and leaves
// the text empty if a step on the way fails.
void TEDI_Order_Dedip2_XML::GetExtraInfo(std::string& text) const {
  text.clear();
  std::string order, buyer;
  std::int32_t pos = 1;
  if (!xml_.GetSection(pos, "Order", order) || StrIsBlank(order)) return;
  pos = 1;
  if (!xml_.GetSection(pos, "Buyer", buyer, order) || StrIsBlank(buyer)) return;
  pos = 1;
  // Cleared on failure so that the caller does not get leftovers of the search.
  if (!xml_.GetSection(pos, "ExtraInfo", text, buyer)) text.clear();
}

// An ExtraInfo element holding only blanks counts as none.
bool TEDI_Order_Dedip2_XML::HasExtraInfo() const {
  std::string text;
  GetExtraInfo(text);
  return StrNotBlank(text);
}

// ---------------------------------------------------------------------------
// Lines

void TEDI_Order_Dedip2_XML::ReadLines() {
  // The message has one requested delivery date, read once and copied to each line.
  const double delivery = GetDeliveryDate();
  // The response code applies to the whole order, so its lines all get the same status. A message
  // that is neither a rejection nor a change, a new order included, leaves them as accepted.
  std::uint8_t status = EdiLineAccepted;
  if (IsRejectedResponse())
    status = EdiLineNotAccepted;
  else if (IsChangedResponse())
    status = EdiLineChanged;

  // A line is added even when elements are missing: absent numbers become 0 and absent texts stay
  // empty.
  WalkXmlSections(xml_, details_, "BaseItemDetails", [&](const std::string& item) {
    TEDI_OrderLine line{};
    line.LineNo = xml_.GetInt("LineItemNum", 0, item);
    line.Description.set(xml_.ReadStr("Description", {}, item));
    line.Quantity = xml_.GetInt("QuantityOrdered", 0, item);
    line.UnitOfMeasure.set(xml_.ReadStr("UnitOfMeasure", {}, item));
    line.PackageUnitCode.set(xml_.ReadStr("PackageUnitType", {}, item));
    // The readable unit comes from the package unit code, not from UnitOfMeasure.
    line.UnitText.set(UnitCodeToText(line.PackageUnitCode.get()));
    line.Price = xml_.GetFloat("PricePerQuantity", 0, item);
    line.Discount = xml_.GetFloat("Discount", 0, item);
    line.DeliveryDate = delivery;
    line.LineStatus = status;
    std::int32_t pos = 1;
    std::string product;
    if (xml_.GetSection(pos, "ProductIdentification", product, item) && StrNotBlank(product)) {
      line.SuppliersItemNo.set(xml_.ReadStr("SuppliersProductId", {}, product));
      // The next search is inside the product element, so the position starts over.
      pos = 1;
      std::string additional;
      // Only the first AdditionalProductId is looked at, and its text is used only when its code
      // is GTIN; otherwise the line's GTIN stays empty.
      if (xml_.GetSection(pos, "AdditionalProductId", additional, product) && StrNotBlank(additional) &&
          xml_.ReadStr("Code", {}, additional) == "GTIN")
        line.GTIN.set(xml_.ReadStr("Text", {}, additional));
    }
    AddLine(line);
    return true;
  });

  // The control count of every summary of the order.
  WalkXmlSections(xml_, order_, "OrderSummary", [&](const std::string& summary) {
    // Has to run after the lines are added, as it compares with LineCount. A difference is only
    // logged and the lines are kept: a summary stating 3 when 2 were read logs "Found 3 items,
    // should be 2". A summary without the number counts as 0.
    const std::int32_t count = xml_.GetInt("NumberOfLineItems", 0, summary);
    if (count != LineCount())
      DebugError("Found " + std::to_string(count) + " items, should be " + std::to_string(LineCount()));
    return true;
  });
}
