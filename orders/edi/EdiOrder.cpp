/*
 * Holds the format-independent half of the order model: the line list, the derived GLN numbers and
 * address blocks, and the choice of a reader. The derived values start from the virtual text
 * queries, so one implementation here serves each reader through its overrides. TEDI_Order first
 * classifies the text, then constructs the matching reader, which fills its lines during
 * construction. The container owns that reader through the base pointer and keeps a second, typed
 * pointer to the same object, so the two must change together.
 */
#include "orders/edi/EdiOrder.h"

#include <charconv>

#include "foundation/lib/MyString.h"
#include "orders/edi/Dedip2Order.h"
#include "orders/edi/EdifactOrders.h"
#include "orders/edi/ZadoOrder.h"

std::int32_t TEDI_Order_BaseClass::AddLine(const TEDI_OrderLine& line) {
  lines_.push_back(line);
  return LineCount();
}

// Negative indexes are refused before the cast to size_t, which would otherwise turn -1 into a
// huge position.
bool TEDI_Order_BaseClass::GetLine(std::int32_t index, TEDI_OrderLine& line) const {
  if (index < 0 || index >= LineCount()) return false;
  line = lines_[static_cast<std::size_t>(index)];
  return true;
}

std::string TEDI_Order_BaseClass::UnitCodeToText(std::string_view code) {
  if (code == "CU") return "FPAK";
  if (code == "TU") return "DPAK";
  if (code == "DU") return "PALLE";
  if (code == "HN") return "KARTONG";
  return {};
}

std::int64_t TEDI_Order_BaseClass::GLNValue(std::string_view text) {
  // The usual signed decimal conversion: an optional sign and digits only,
  // within 64 bits; anything else is no number.
  if (text.empty()) return 0;
  std::size_t from = 0;
  if (text[0] == '+') from = 1;  // from_chars takes '-' but not '+'
  // Refuses a lone "+" and a double sign. Without the second test "+-5" would be read as -5,
  // because from_chars accepts the minus left after the skipped plus.
  if (from == text.size() || (text[from] == '-' && from == 1)) return 0;
  std::int64_t value = 0;
  const char* first = text.data() + from;
  const char* last = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // Overflow shows in ec, trailing characters in ptr: "123A" parses 123 but stops at the A, so the
  // result is 0 and not 123.
  if (ec != std::errc() || ptr != last) return 0;
  return value;
}

namespace {

using TTextQuery = void (TEDI_Order_BaseClass::*)(std::string&) const;

// The call through a pointer to a virtual member still dispatches to the reader's override. A
// result of 0 does not tell a missing GLN from an unreadable one.
std::int64_t GLNOf(const TEDI_Order_BaseClass& order, TTextQuery query) {
  std::string text;
  (order.*query)(text);
  return TEDI_Order_BaseClass::GLNValue(text);
}

// The separators are written even around empty parts: with all three empty the result is CR LF and
// a blank, so a test for an empty block never succeeds.
std::string AddressBlock(const TEDI_Order_BaseClass& order, TTextQuery address, TTextQuery postCode,
                         TTextQuery city) {
  std::string a, p, c;
  (order.*address)(a);
  (order.*postCode)(p);
  (order.*city)(c);
  return a + "\r\n" + p + " " + c;
}

}  // namespace

std::int64_t TEDI_Order_BaseClass::BuyerGLNValue() const {
  return GLNOf(*this, &TEDI_Order_BaseClass::GetBuyerGLN);
}
std::int64_t TEDI_Order_BaseClass::DeliveryPartyGLNValue() const {
  return GLNOf(*this, &TEDI_Order_BaseClass::GetDeliveryPartyGLN);
}
std::int64_t TEDI_Order_BaseClass::UltimateConsigneeGLNValue() const {
  return GLNOf(*this, &TEDI_Order_BaseClass::GetUltimateConsigneeGLN);
}
std::int64_t TEDI_Order_BaseClass::InvoiceeGLNValue() const {
  return GLNOf(*this, &TEDI_Order_BaseClass::GetInvoiceeGLN);
}
std::int64_t TEDI_Order_BaseClass::OrderedByGLNValue() const {
  return GLNOf(*this, &TEDI_Order_BaseClass::GetOrderedByGLN);
}
std::int64_t TEDI_Order_BaseClass::SupplierGLNValue() const {
  return GLNOf(*this, &TEDI_Order_BaseClass::GetSupplierGLN);
}
std::int64_t TEDI_Order_BaseClass::ShipFromGLNValue() const {
  return GLNOf(*this, &TEDI_Order_BaseClass::GetShipFromGLN);
}

std::string TEDI_Order_BaseClass::BuyerAddressBlock() const {
  return AddressBlock(*this, &TEDI_Order_BaseClass::GetBuyerAddress,
                      &TEDI_Order_BaseClass::GetBuyerPostCode, &TEDI_Order_BaseClass::GetBuyerCity);
}
std::string TEDI_Order_BaseClass::ShipToAddressBlock() const {
  return AddressBlock(*this, &TEDI_Order_BaseClass::GetShipToAddress,
                      &TEDI_Order_BaseClass::GetShipToPostCode, &TEDI_Order_BaseClass::GetShipToCity);
}
std::string TEDI_Order_BaseClass::ShipViaAddressBlock() const {
  return AddressBlock(*this, &TEDI_Order_BaseClass::GetShipViaAddress,
                      &TEDI_Order_BaseClass::GetShipViaPostCode, &TEDI_Order_BaseClass::GetShipViaCity);
}

// ---------------------------------------------------------------------------
// TEDI_Order

TEdiOrderFormat TEDI_Order::ChooseFormat(std::string_view text) {
  if (HasText("NAD+DP+", text)) return TEdiOrderFormat::Edifact;
  // An interchange that declares its own separators names the delivery
  // party with them.
  TEdifactSyntax syntax;
  // The '+' case was already searched for above. With '*' declared as element separator the search
  // is for "NAD*DP*".
  if (TEDI_Order_DEDIP::ReadServiceAdvice(text, syntax) && syntax.Element != '+') {
    const std::string e(1, syntax.Element);
    if (HasText("NAD" + e + "DP" + e, text)) return TEdiOrderFormat::Edifact;
  }
  if (HasText("Envelope", text) && HasText("OrderHeader", text)) return TEdiOrderFormat::Dedip2Xml;
  return TEdiOrderFormat::None;
}

TEDI_Order::TEDI_Order(std::string_view text) {
  switch (ChooseFormat(text)) {
    case TEdiOrderFormat::Edifact: {
      auto reader = std::make_unique<TEDI_Order_DEDIP>(text);
      // The typed pointer must be taken before the move, which leaves the local reader null.
      edifact_ = reader.get();
      reader_ = std::move(reader);
      format_ = TEdiOrderFormat::Edifact;
      break;
    }
    case TEdiOrderFormat::Dedip2Xml: {
      auto reader = std::make_unique<TEDI_Order_Dedip2_XML>(text);
      dedip2_ = reader.get();
      reader_ = std::move(reader);
      format_ = TEdiOrderFormat::Dedip2Xml;
      break;
    }
    // No reader is made here, so the member defaults stand: a null Reader() and format None.
    default:
      break;
  }
}

// Skips ChooseFormat, which never answers ZadoXml, so this is the only way to a ZADO reader.
TEDI_Order TEDI_Order::CreateZADO(std::string_view text) {
  TEDI_Order order;
  auto reader = std::make_unique<TEDI_Order_ZADO_XML>(text);
  order.zado_ = reader.get();
  order.reader_ = std::move(reader);
  order.format_ = TEdiOrderFormat::ZadoXml;
  return order;
}

TEDI_Order::~TEDI_Order() = default;

// The member initializers make this an empty container first, so the assignment has a valid
// target.
TEDI_Order::TEDI_Order(TEDI_Order&& other) noexcept { *this = std::move(other); }

TEDI_Order& TEDI_Order::operator=(TEDI_Order&& other) noexcept {
  // Self-assignment would otherwise keep the reader but clear its format and typed pointer below.
  if (this != &other) {
    reader_ = std::move(other.reader_);
    format_ = other.format_;
    edifact_ = other.edifact_;
    dedip2_ = other.dedip2_;
    zado_ = other.zado_;
    // Moving reader_ empties only that member. The plain pointers need clearing by hand, or the
    // source would still point at a reader it no longer owns.
    other.format_ = TEdiOrderFormat::None;
    other.edifact_ = nullptr;
    other.dedip2_ = nullptr;
    other.zado_ = nullptr;
  }
  return *this;
}
