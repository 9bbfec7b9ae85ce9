#pragma once
// The ZADO XML order reader: the wholesaler's orders (Order, of type ADD,
// CHANGE_BY_REFRESH or DELETE) and goods requirements (GoodsRequirement, a
// plan with the same three types), each a flat header followed by Line
// elements, read into the EDI order model with the general library's XML
// reader. Every line is read, however long the message; a message above
// 16 MB is refused whole (nothing of it is read).

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/lib/MyXml.h"
#include "orders/edi/EdiOrder.h"

// The largest ZADO message read: 16 MB.
inline constexpr std::size_t ZadoMaxMessageBytes = 16u * 1024u * 1024u;

class TEDI_Order_ZADO_XML : public TEDI_Order_BaseClass {
 public:
  // Splits header and lines at the first "<Line>" and reads the lines.
  explicit TEDI_Order_ZADO_XML(std::string_view text);

  // True when the message was too large to be read.
  bool Refused() const { return refused_; }
  // Why, in the current language (empty when it was read).
  std::string RefusedText() const;

  bool IsOrderMessage() const override;
  std::int32_t GetMessageNumber() const override;
  bool IsAcceptedResponse() const override { return true; }
  bool IsNewOrder() const override;
  bool IsReplaceOrder() const override;
  bool IsDeleteOrder() const override;
  bool IsGoodsRequirement() const override;
  bool IsGoodsRequirementNew() const override;
  bool IsGoodsRequirementReplace() const override;
  bool IsGoodsRequirementDelete() const override;
  void GetOrderNumber(std::string& text) const override;
  double GetOrderDate() const override;
  double GetDeliveryDate() const override;
  double GetPickupDate() const override;
  void GetBuyerGLN(std::string& text) const override;
  void GetDeliveryPartyGLN(std::string& text) const override;
  void GetUltimateConsigneeGLN(std::string& text) const override;
  void GetSupplierGLN(std::string& text) const override;
  void GetSellerID(std::string& text) const override;
  void GetBuyerName(std::string& text) const override;
  void GetBuyerAddress(std::string& text) const override;
  void GetBuyerPostCode(std::string& text) const override;
  void GetBuyerCity(std::string& text) const override;
  void GetShipToName(std::string& text) const override;
  void GetShipToAddress(std::string& text) const override;
  void GetShipToPostCode(std::string& text) const override;
  void GetShipToCity(std::string& text) const override;
  void GetShipViaName(std::string& text) const override;
  void GetShipViaAddress(std::string& text) const override;
  void GetShipViaPostCode(std::string& text) const override;
  void GetShipViaCity(std::string& text) const override;

 private:
  void ReadLines();
  std::string HeaderValue(std::string_view tag) const;
  double HeaderDateTime(std::string_view tag) const;

  TXMLReader xml_;
  bool refused_ = false;
  // Offsets into the kept document: the header runs up to and including
  // the '<' of the first "<Line>", the lines from that "<Line>" on.
  std::size_t headerEnd_ = 0;
  std::size_t linesFrom_ = 0;
  std::string_view Header() const;
  std::string_view Lines() const;
};
