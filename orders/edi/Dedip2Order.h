#pragma once
// The Dedip2 XML order reader: an Envelope element (interchange data)
// followed by an Order element of OrderHeader, OrderDetails (one
// BaseItemDetails per line) and OrderSummary, read into the EDI order model.
// Values are read with the general library's XML reader (the five standard
// entities and decimal character references; no document type is expanded).

#include <string>
#include <string_view>

#include "foundation/lib/MyXml.h"
#include "orders/edi/EdiOrder.h"

class TEDI_Order_Dedip2_XML : public TEDI_Order_BaseClass {
 public:
  // Cuts out the envelope, the order and its three parts, and reads the
  // lines. A missing part goes to the debug error hook; searches inside it
  // then run over the whole document.
  explicit TEDI_Order_Dedip2_XML(std::string_view text);

  bool IsOrderMessage() const override;
  std::int32_t GetMessageNumber() const override;
  void GetRecipientID(std::string& text) const override;
  void GetSenderID(std::string& text) const override;
  void GetInterchangeRef(std::string& text) const override;
  double GetInterchangeDate() const override;
  bool IsChangedResponse() const override;
  bool IsAcceptedResponse() const override;
  bool IsRejectedResponse() const override;
  bool IsNewOrder() const override;
  bool IsRushOrder() const override;
  void GetOrderNumber(std::string& text) const override;
  double GetOrderDate() const override;
  void GetOrderedByGLN(std::string& text) const override;
  void GetBuyerGLN(std::string& text) const override;
  void GetDeliveryPartyGLN(std::string& text) const override;
  void GetUltimateConsigneeGLN(std::string& text) const override;
  void GetInvoiceeGLN(std::string& text) const override;
  void GetSupplierGLN(std::string& text) const override;
  void GetPartyID(std::string& text) const override;
  double GetDeliveryDate() const override;
  bool HasExtraInfo() const override;
  void GetExtraInfo(std::string& text) const override;

 private:
  void ReadLines();
  std::string HeaderValue(std::string_view tag) const;
  std::string PartyGLN(std::string_view section) const;

  TXMLReader xml_;
  std::string envelope_;
  std::string order_;
  std::string header_;
  std::string details_;
  std::string summary_;
};
