/*
 * Reads one ZADO XML message into the EDI order model. The constructor refuses a text that is too
 * large; otherwise it hands the text to xml_, cuts the kept document in two at the first "<Line>"
 * and adds an order line for each Line section. The header getters look their tag up again at each
 * call, in the header part alone, so a tag of the same name inside a line cannot answer for the
 * header. The lines are read once, with the header's load, loading date and ship-to values copied
 * into them. The two offsets must be set before Header(), Lines() or ReadLines() is used.
 */
#include "orders/edi/ZadoOrder.h"

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/uLogging.h"
#include "orders/edi/EdiOrderXml.h"

namespace {

// One text per language between the separators: Bokmål, English, Nynorsk. LanString picks by
// CurrentLan, so the order matters. The limit is written out here and in the log line below; both
// must follow a change of ZadoMaxMessageBytes.
constexpr std::string_view ZadoTooLarge =
    "¦ZADO-meldingen er større enn 16 MB og blir ikke lest¦"
    "The ZADO message is larger than 16 MB and is not read¦"
    "ZADO-meldinga er større enn 16 MB og vert ikkje lesen¦¦";

}  // namespace

TEDI_Order_ZADO_XML::TEDI_Order_ZADO_XML(std::string_view text) {
  // A message of exactly 16777216 bytes is still read; one byte more is refused.
  if (text.size() > ZadoMaxMessageBytes) {
    // Refused whole: the model stays empty and says why.
    refused_ = true;
    DebugError("ZADO message of " + std::to_string(text.size()) + " bytes refused (above 16 MB)");
    return;
  }
  xml_ = TXMLReader::CreateFromText(text);
  // The offsets are counted in the reader's own text, the string that Header() and Lines() cut,
  // and not in the caller's.
  const std::string& doc = xml_.DocText();
  const std::size_t at = doc.find("<Line>");
  if (at == std::string::npos) {
    // Without lines both offsets stand at the end: the header is the whole document and Lines() is
    // empty.
    headerEnd_ = doc.size();
    linesFrom_ = doc.size();
  } else {
    // For "<Order><Line>..." the tag is found at 7, so the header is the first 8 characters and
    // the lines start at 7; the '<' belongs to both parts.
    headerEnd_ = at + 1;
    linesFrom_ = at;
  }
  ReadLines();
}

std::string TEDI_Order_ZADO_XML::RefusedText() const {
  return refused_ ? LanString(CurrentLan, ZadoTooLarge) : std::string();
}

// A view into the text xml_ holds, so it must not outlive this object. After a refusal headerEnd_
// is still 0 and the view is empty.
std::string_view TEDI_Order_ZADO_XML::Header() const {
  return std::string_view(xml_.DocText()).substr(0, headerEnd_);
}

std::string_view TEDI_Order_ZADO_XML::Lines() const {
  return std::string_view(xml_.DocText()).substr(linesFrom_);
}

// ---------------------------------------------------------------------------
// Header queries

std::string TEDI_Order_ZADO_XML::HeaderValue(std::string_view tag) const {
  if (refused_) return {};
  return xml_.ReadStr(tag, {}, Header());
}

double TEDI_Order_ZADO_XML::HeaderDateTime(std::string_view tag) const {
  if (refused_) return 0;
  // Day, month, year, hour, minute, second: 0 when a date group is
  // missing, -1 when the groups form no date-time.
  return ParseDMYDateTime(HeaderValue(tag));
}

bool TEDI_Order_ZADO_XML::IsOrderMessage() const { return HasText("<Order>", Header()); }
std::int32_t TEDI_Order_ZADO_XML::GetMessageNumber() const {
  // 0 stands both for a refused message and for one without a "UnikID" value.
  return refused_ ? 0 : xml_.GetInt("UnikID", 0, Header());
}
// The type is compared exactly, capitals included. A refused message has an empty type, so none of
// the three order tests holds.
bool TEDI_Order_ZADO_XML::IsNewOrder() const { return HeaderValue("OrderType") == "ADD"; }
bool TEDI_Order_ZADO_XML::IsReplaceOrder() const { return HeaderValue("OrderType") == "CHANGE_BY_REFRESH"; }
bool TEDI_Order_ZADO_XML::IsDeleteOrder() const { return HeaderValue("OrderType") == "DELETE"; }
bool TEDI_Order_ZADO_XML::IsGoodsRequirement() const {
  // This looks through the whole document, whereas ReadLines takes the line status from the header
  // alone.
  return HasText("<GoodsRequirement>", xml_.DocText());
}
bool TEDI_Order_ZADO_XML::IsGoodsRequirementNew() const {
  return HeaderValue("GoodsRequirementType") == "ADD";
}
bool TEDI_Order_ZADO_XML::IsGoodsRequirementReplace() const {
  return HeaderValue("GoodsRequirementType") == "CHANGE_BY_REFRESH";
}
bool TEDI_Order_ZADO_XML::IsGoodsRequirementDelete() const {
  return HeaderValue("GoodsRequirementType") == "DELETE";
}
void TEDI_Order_ZADO_XML::GetOrderNumber(std::string& text) const { text = HeaderValue("OrderRef"); }
double TEDI_Order_ZADO_XML::GetOrderDate() const { return HeaderDateTime("Registered"); }
double TEDI_Order_ZADO_XML::GetDeliveryDate() const { return HeaderDateTime("LoadingDate"); }
double TEDI_Order_ZADO_XML::GetPickupDate() const { return HeaderDateTime("LoadingDate"); }
void TEDI_Order_ZADO_XML::GetBuyerGLN(std::string& text) const { text = HeaderValue("BuyerGLN"); }
// The delivery party is the message's ShipVia party; the ultimate consignee in the next getter is
// its ShipTo party.
void TEDI_Order_ZADO_XML::GetDeliveryPartyGLN(std::string& text) const { text = HeaderValue("ShipViaGLN"); }
void TEDI_Order_ZADO_XML::GetUltimateConsigneeGLN(std::string& text) const { text = HeaderValue("ShipToGLN"); }
void TEDI_Order_ZADO_XML::GetSupplierGLN(std::string& text) const { text = HeaderValue("SellerGLN"); }
void TEDI_Order_ZADO_XML::GetSellerID(std::string& text) const { text = HeaderValue("SellerID"); }
void TEDI_Order_ZADO_XML::GetBuyerName(std::string& text) const { text = HeaderValue("BuyerName"); }
// The address tags are looked up with the spelling "Adress", here and for ShipTo and ShipVia;
// correcting it would look for another tag.
void TEDI_Order_ZADO_XML::GetBuyerAddress(std::string& text) const { text = HeaderValue("BuyerAdress"); }
void TEDI_Order_ZADO_XML::GetBuyerPostCode(std::string& text) const { text = HeaderValue("BuyerPostCode"); }
void TEDI_Order_ZADO_XML::GetBuyerCity(std::string& text) const { text = HeaderValue("BuyerCity"); }
void TEDI_Order_ZADO_XML::GetShipToName(std::string& text) const { text = HeaderValue("ShipToName"); }
void TEDI_Order_ZADO_XML::GetShipToAddress(std::string& text) const { text = HeaderValue("ShipToAdress"); }
void TEDI_Order_ZADO_XML::GetShipToPostCode(std::string& text) const { text = HeaderValue("ShipToPostCode"); }
void TEDI_Order_ZADO_XML::GetShipToCity(std::string& text) const { text = HeaderValue("ShipToCity"); }
void TEDI_Order_ZADO_XML::GetShipViaName(std::string& text) const { text = HeaderValue("ShipViaName"); }
void TEDI_Order_ZADO_XML::GetShipViaAddress(std::string& text) const { text = HeaderValue("ShipViaAdress"); }
void TEDI_Order_ZADO_XML::GetShipViaPostCode(std::string& text) const { text = HeaderValue("ShipViaPostCode"); }
void TEDI_Order_ZADO_XML::GetShipViaCity(std::string& text) const { text = HeaderValue("ShipViaCity"); }

// ---------------------------------------------------------------------------
// Lines

void TEDI_Order_ZADO_XML::ReadLines() {
  const std::string_view lines = Lines();
  if (lines.empty()) return;  // no "<Line>": an order without lines
  const std::string header(Header());
  // The header values are fetched once before the walk, as they are the same for each line.
  const std::string loadId = HeaderValue("LoadID");
  // The lines' delivery date is the loading date as a date only.
  const double delivery = xml_.GetDate("LoadingDate", 0, header);
  const std::string shipToName = HeaderValue("ShipToName");
  const std::string shipToAddress = HeaderValue("ShipToAdress");
  const std::string shipToPostCode = HeaderValue("ShipToPostCode");
  const std::string shipToCity = HeaderValue("ShipToCity");
  // The lines of a goods requirement, which is a plan, are marked not accepted; those of other
  // messages are accepted.
  const std::uint8_t status = HasText("<GoodsRequirement>", header) ? EdiLineNotAccepted : EdiLineAccepted;

  WalkXmlSections(xml_, lines, "Line", [&](const std::string& item) {
    TEDI_OrderLine line{};
    line.LineNo = xml_.GetInt("LineID", 0, item);
    const std::string product = xml_.ReadStr("ProductNr", {}, item);
    // The length alone decides the kind of number: 13 characters go to GTIN, while 11 or fewer, or
    // none, go to the supplier's item number. Nothing checks that they are digits.
    if (Utf8Length(product) >= 12)
      line.GTIN.set(product);
    else
      line.SuppliersItemNo.set(product);
    line.LoadID.set(loadId);
    line.LoadRef.set(loadId);
    line.DeliveryDate = delivery;
    line.ShipToName.set(shipToName);
    line.ShipToAddress.set(shipToAddress);
    line.ShipToPostCode.set(shipToPostCode);
    line.ShipToCity.set(shipToCity);
    line.Description.set(xml_.ReadStr("ProductName", {}, item));
    line.Quantity = xml_.GetInt("Quantity", 0, item);
    line.PackageUnitCode.set(xml_.ReadStr("UnitCode", {}, item));
    // Looked up from the code as the line holds it, so PackageUnitCode must be set first.
    line.UnitText.set(UnitCodeToText(line.PackageUnitCode.get()));
    line.QuantityMin = xml_.GetInt("QuantityMin", 0, item);
    line.QuantityMax = xml_.GetInt("QuantityMax", 0, item);
    line.LineStatus = status;
    AddLine(line);
    return true;
  });
}
