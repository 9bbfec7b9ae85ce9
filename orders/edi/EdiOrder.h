#pragma once
// The EDI order model: one face for the buyers' orders whatever format they
// came in. TEDI_Order_BaseClass answers the header queries (who ordered, for
// whom, when, which kind of message) and owns the order lines in reading
// order; each format's reader fills the lines while it is constructed and
// answers the queries from the kept message text. TEDI_Order picks the
// reader for a received text and owns it.
//
// Qt-free: the readers use only the general library, so they can be read by
// the workbench, the import and the fuzz programs alike. No operation fails
// towards its caller: a missing part of a message gives the empty text, 0 or
// false.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/ShortStr.h"

// One order line as a reader fills it. Every field starts zero or empty and a
// reader sets only what its format carries; texts longer than a field are
// cut to its capacity.
struct TEDI_OrderLine {
  ShortStr<20> GTIN;             // GTIN (EAN) of the ordered item
  ShortStr<20> SuppliersItemNo;  // our item number
  ShortStr<20> BuyersItemCode;   // the buyer's item code (EDIFACT)
  ShortStr<20> UnitText;         // the system's unit word of PackageUnitCode
  ShortStr<20> UnitOfMeasure;    // as the message gives it (Dedip2 XML)
  ShortStr<20> PackageUnitCode;  // as the message gives it
  ShortStr<60> Description;
  std::int32_t Quantity;
  std::int32_t QuantityMin;      // ZADO
  std::int32_t QuantityMax;      // ZADO
  std::int32_t LineNo;
  std::int64_t ShipToGLN;        // no reader fills it
  ShortStr<50> ShipToName;       // ZADO: the header's ship-to party
  ShortStr<80> ShipToAddress;
  ShortStr<10> ShipToPostCode;
  ShortStr<40> ShipToCity;
  double PickupDate;             // date-time, 0 = none (EDIFACT)
  double DeliveryDate;           // date-time, 0 = none
  ShortStr<40> LoadRef;          // ZADO load identifier
  ShortStr<20> LoadID;           // ZADO, the same value as LoadRef
  double Price;                  // Dedip2 XML
  double Discount;               // Dedip2 XML
  std::uint8_t LineStatus;       // 1 accepted, 0 not accepted, 2 accepted with changes
};

// Line status values.
inline constexpr std::uint8_t EdiLineNotAccepted = 0;
inline constexpr std::uint8_t EdiLineAccepted = 1;
inline constexpr std::uint8_t EdiLineChanged = 2;

// The common order. The virtual queries are in the slot order of the model;
// the base class answers each with the empty text, 0 or false, and every
// format overrides those its messages carry. Texts come back through an out
// string; GLNs are texts.
class TEDI_Order_BaseClass {
 public:
  TEDI_Order_BaseClass() = default;
  virtual ~TEDI_Order_BaseClass() = default;
  TEDI_Order_BaseClass(const TEDI_Order_BaseClass&) = delete;
  TEDI_Order_BaseClass& operator=(const TEDI_Order_BaseClass&) = delete;

  virtual bool IsOrderMessage() const { return false; }                           // 0
  virtual std::int32_t GetMessageNumber() const { return 0; }                     // 1
  virtual void GetRecipientID(std::string& text) const { text.clear(); }          // 2
  virtual void GetSenderID(std::string& text) const { text.clear(); }             // 3
  virtual void GetInterchangeRef(std::string& text) const { text.clear(); }       // 4
  virtual double GetInterchangeDate() const { return 0; }                         // 5
  virtual bool IsChangedResponse() const { return false; }                        // 6
  virtual bool IsAcceptedResponse() const { return false; }                       // 7
  virtual bool IsRejectedResponse() const { return false; }                       // 8
  virtual bool IsNewOrder() const { return false; }                               // 9
  virtual bool IsReplaceOrder() const { return false; }                           // 10
  virtual bool IsDeleteOrder() const { return false; }                            // 11
  virtual bool IsOrderResponse() const { return false; }                          // 12
  virtual bool IsGoodsRequirement() const { return false; }                       // 13
  virtual bool IsGoodsRequirementDelete() const { return false; }                 // 14
  virtual bool IsGoodsRequirementReplace() const { return false; }                // 15
  virtual bool IsGoodsRequirementNew() const { return false; }                    // 16
  virtual bool IsRushOrder() const { return false; }                              // 17
  virtual bool IsFunctionAccepted() const { return false; }                       // 18
  virtual bool IsFunctionChanged() const { return false; }                        // 19
  virtual void GetOrderNumber(std::string& text) const { text.clear(); }          // 20
  virtual double GetOrderDate() const { return 0; }                               // 21
  virtual void GetOrderedByGLN(std::string& text) const { text.clear(); }         // 22
  virtual void GetBuyerGLN(std::string& text) const { text.clear(); }             // 23
  virtual void GetDeliveryPartyGLN(std::string& text) const { text.clear(); }     // 24
  virtual void GetUltimateConsigneeGLN(std::string& text) const { text.clear(); } // 25
  virtual void GetInvoiceeGLN(std::string& text) const { text.clear(); }          // 26
  virtual void GetSupplierGLN(std::string& text) const { text.clear(); }          // 27
  virtual void GetSellerID(std::string& text) const { text.clear(); }            // 28
  virtual void GetPartyID(std::string& text) const { text.clear(); }             // 29
  virtual void GetShipFromGLN(std::string& text) const { text.clear(); }          // 30
  virtual double GetDeliveryDate() const { return 0; }                            // 31
  virtual double GetPickupDate() const { return 0; }                              // 32
  virtual bool HasExtraInfo() const { return false; }                             // 33
  virtual void GetExtraInfo(std::string& text) const { text.clear(); }            // 34
  virtual void GetBuyerName(std::string& text) const { text.clear(); }            // 35
  virtual void GetBuyerAddress(std::string& text) const { text.clear(); }         // 36
  virtual void GetBuyerPostCode(std::string& text) const { text.clear(); }        // 37
  virtual void GetBuyerCity(std::string& text) const { text.clear(); }            // 38
  virtual void GetShipToName(std::string& text) const { text.clear(); }           // 39
  virtual void GetShipToAddress(std::string& text) const { text.clear(); }        // 40
  virtual void GetShipToPostCode(std::string& text) const { text.clear(); }       // 41
  virtual void GetShipToCity(std::string& text) const { text.clear(); }           // 42
  virtual void GetShipViaName(std::string& text) const { text.clear(); }          // 43
  virtual void GetShipViaAddress(std::string& text) const { text.clear(); }       // 44
  virtual void GetShipViaPostCode(std::string& text) const { text.clear(); }      // 45
  virtual void GetShipViaCity(std::string& text) const { text.clear(); }          // 46

  // Appends a copy of the line (the model owns it); the new count.
  std::int32_t AddLine(const TEDI_OrderLine& line);
  // The line at a zero-based index; false (Line untouched) outside the list.
  bool GetLine(std::int32_t index, TEDI_OrderLine& line) const;
  std::int32_t LineCount() const { return static_cast<std::int32_t>(lines_.size()); }

  // The system's unit word of a package unit code: "CU" FPAK, "TU" DPAK,
  // "DU" PALLE, "HN" KARTONG (exact case); empty for any other code.
  static std::string UnitCodeToText(std::string_view code);
  // A GLN text as a number; 0 when empty or not a whole number.
  static std::int64_t GLNValue(std::string_view text);

  std::int64_t BuyerGLNValue() const;
  std::int64_t DeliveryPartyGLNValue() const;
  std::int64_t UltimateConsigneeGLNValue() const;
  std::int64_t InvoiceeGLNValue() const;
  std::int64_t OrderedByGLNValue() const;
  std::int64_t SupplierGLNValue() const;
  std::int64_t ShipFromGLNValue() const;

  // Address, CR LF, post code, a blank and city.
  std::string BuyerAddressBlock() const;
  std::string ShipToAddressBlock() const;
  std::string ShipViaAddressBlock() const;

 private:
  std::vector<TEDI_OrderLine> lines_;
};

class TEDI_Order_DEDIP;
class TEDI_Order_Dedip2_XML;
class TEDI_Order_ZADO_XML;

// The formats a received text can be read as.
enum class TEdiOrderFormat { None, Edifact, Dedip2Xml, ZadoXml };

// The container: picks the reader for a received text and owns it. At most
// one of the three format references is set, and it is the current reader.
class TEDI_Order {
 public:
  // Chooses the reader by the content of the text and reads the message
  // with it; when no format matches there is no current reader.
  explicit TEDI_Order(std::string_view text);
  // Always reads the text as a ZADO message (the caller has decided so).
  static TEDI_Order CreateZADO(std::string_view text);
  ~TEDI_Order();
  TEDI_Order(TEDI_Order&&) noexcept;
  TEDI_Order& operator=(TEDI_Order&&) noexcept;

  // The format Create takes a text for: EDIFACT when it holds "NAD+DP+"
  // (any case; or that segment written with the element separator of a
  // leading service string advice), else Dedip2 XML when it holds both
  // "Envelope" and "OrderHeader" (any case), else none.
  static TEdiOrderFormat ChooseFormat(std::string_view text);

  // The current reader; null when no format matched.
  TEDI_Order_BaseClass* Reader() const { return reader_.get(); }
  TEdiOrderFormat Format() const { return format_; }
  TEDI_Order_DEDIP* Edifact() const { return edifact_; }
  TEDI_Order_Dedip2_XML* Dedip2() const { return dedip2_; }
  TEDI_Order_ZADO_XML* Zado() const { return zado_; }

 private:
  TEDI_Order() = default;
  std::unique_ptr<TEDI_Order_BaseClass> reader_;
  TEdiOrderFormat format_ = TEdiOrderFormat::None;
  TEDI_Order_DEDIP* edifact_ = nullptr;
  TEDI_Order_Dedip2_XML* dedip2_ = nullptr;
  TEDI_Order_ZADO_XML* zado_ = nullptr;
};
