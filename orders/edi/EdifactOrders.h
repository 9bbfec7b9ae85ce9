#pragma once
// The UN/EDIFACT ORDERS reader: a buyer's order, or an order response (BGM
// 231) from a trading partner, read into the EDI order model.
//
// The interchange is split into segments, each kept in the standard syntax:
// '+' between elements, ':' between components, and a '+', ':', apostrophe
// or '?' inside a value written behind the release character '?'. A message
// that declares other separators in a leading service string advice (UNA) is
// read with those and kept in the standard syntax all the same, so that the
// segment lookups take the usual prefixes ("NAD+BY+", "DTM+137:").

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orders/edi/EdiOrder.h"

// The separators of an interchange.
struct TEdifactSyntax {
  char Component = ':';
  char Element = '+';
  char Release = '?';  // '\0': the interchange has no release character
  char Terminator = '\'';
};

class TEDI_Order_DEDIP : public TEDI_Order_BaseClass {
 public:
  // Builds the segment list and reads the lines.
  explicit TEDI_Order_DEDIP(std::string_view text);

  // The separators a service string advice at the start of the text (after
  // blanks) declares; false, and the standard ones, when it has none or
  // declares separators that cannot be told apart (the same character twice,
  // a letter, a digit, a blank or a line break).
  static bool ReadServiceAdvice(std::string_view text, TEdifactSyntax& syntax);

  // The first segment whose leading characters are Prefix (exact case), with
  // its zero-based index; false for a blank prefix or when none matches.
  bool FindSegmentLine(std::string_view prefix, std::string& segment, std::int32_t& index) const;
  // The same giving the segment without the prefix.
  bool FindSegmentRest(std::string_view prefix, std::string& rest, std::int32_t& index) const;
  bool FindSegment(std::string_view prefix, std::string& rest) const;
  // The segment at a zero-based index; empty outside the list.
  std::string SegmentAt(std::int32_t index) const;
  std::int32_t SegmentCount() const { return static_cast<std::int32_t>(segments_.size()); }

  // YYMMDD:HHMM and CCYYMMDD of a date-time.
  static std::string FormatInterchangeDate(double dateTime);
  static std::string FormatDate102(double dateTime);

  // A value of a kept segment with its release characters taken away.
  static std::string Unescape(std::string_view text);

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
  bool IsOrderResponse() const override;
  bool IsRushOrder() const override;
  bool IsFunctionAccepted() const override;
  bool IsFunctionChanged() const override;
  void GetOrderNumber(std::string& text) const override;
  double GetOrderDate() const override;
  void GetOrderedByGLN(std::string& text) const override;
  void GetBuyerGLN(std::string& text) const override;
  void GetDeliveryPartyGLN(std::string& text) const override;
  void GetUltimateConsigneeGLN(std::string& text) const override;
  void GetInvoiceeGLN(std::string& text) const override;
  void GetSupplierGLN(std::string& text) const override;
  void GetShipFromGLN(std::string& text) const override;
  double GetDeliveryDate() const override;
  double GetPickupDate() const override;

 private:
  void SplitSegments(std::string_view text);
  void ReadLines();
  // The response code: the last element of the BGM segment.
  std::string ResponseCode() const;
  std::string BgmElement(std::size_t index) const;
  std::string PartyGLN(std::string_view prefix) const;
  double SegmentDate(std::string_view prefix) const;
  // The elements of UNB after the syntax identifier (sender first).
  std::vector<std::string> InterchangeElements() const;
  std::string PartnerID(std::size_t element) const;

  std::vector<std::string> segments_;
};
