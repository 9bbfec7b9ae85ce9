// The order response to a received EDI order: EDIFACT ORDRSP or EAN-NOR
// XML OrderResponse, built from the stored message and its lines.

#include "orders/edi/OrderResponse.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/MyXml.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/ServerFunctions.h"
#include "records/shell/ServerFunctions.h"
#include "foundation/net/dBLink.h"
#include "orders/MyEDI.h"
#include "orders/edi/Dedip2Order.h"
#include "orders/edi/EdiImport.h"
#include "orders/edi/EdiOrder.h"
#include "orders/edi/EdifactOrders.h"
#include "records/shell/SystemConfigRecord.h"

namespace {

// A value from a record as it goes into an EDIFACT segment: its first
// MaxChars characters with the separators released.
std::string EdifactValue(const std::string& Utf8, std::size_t MaxChars = std::string::npos) {
  // The limit counts characters of the value before any release character is added, so the written
  // text can be longer than MaxChars: "A+B" with a limit of 2 is cut to "A+" and written as "A?+".
  // Cutting afterwards could leave a "?" at the end that releases the separator behind the value.
  const std::string cut = MaxChars == std::string::npos ? Utf8 : Utf8Left(Utf8, MaxChars);
  std::string out;
  for (char c : cut) {
    // The release character is itself released, since a single "?" in a value would take the
    // meaning from whatever follows it.
    if (c == '+' || c == ':' || c == '\'' || c == '?') out += '?';
    // A line break would end the segment when the text is read again.
    if (c == '\r' || c == '\n') c = ' ';
    out += c;
  }
  return out;
}

// A value the order model read from the received message (UTF-8, as the
// import keeps the text), with the separators released.
std::string ReceivedValue(const std::string& Bytes) {
  std::string out;
  for (char c : Bytes) {
    // Testing single bytes is enough in UTF-8, because the bytes of a multi-byte character never
    // equal an ASCII separator.
    if (c == '+' || c == ':' || c == '\'' || c == '?') out += '?';
    if (c == '\r' || c == '\n') c = ' ';
    out += c;
  }
  return out;
}

// The 64-bit parameter lets callers pass differences and list positions they have widened
// beforehand.
std::string Number(std::int64_t Value) { return std::to_string(Value); }

// yyyy-mm-dd and hh:nn:ss of a date-time; empty for no date.
std::string IsoDate(double DateTime) { return DateTime > 0 ? DateToYMDText(DateTime, "-") : ""; }
// The test is on the whole date-time, so midnight on a real date still gives a time and only a
// missing date gives an empty text.
std::string IsoTime(double DateTime) { return DateTime > 0 ? TimeToHMSText(DateTime, ":") : ""; }

// Collects the segments in sending order without their terminators and joins them at the end. Some
// are copied from the received order, the others are made from the message record, its lines and
// the settings.
std::string EdifactResponse(const TEDI_Order_DEDIP& Order, const TEDIRecord& Message,
                            const std::vector<TEDIItemRecord>& Lines, std::int32_t Confirmation,
                            std::int32_t Interchange, const TOrderResponseSettings& Settings,
                            double Now) {
  std::vector<std::string> seg;
  std::string s;
  std::int32_t index = 0;
  // A segment the order lacks is left out without a trace. What is copied is already in the
  // standard syntax with its release characters, so it must not pass through EdifactValue or
  // ReceivedValue, which would release it a second time. Only the first match of a prefix is
  // copied.
  auto copy = [&](const char* Tag) {
    if (Order.FindSegmentLine(Tag, s, index)) seg.push_back(s);
  };
  // Decided once for the whole message, because the status in BGM and the presence of line
  // segments must agree.
  const bool changed = AnyEDILineChanged(Lines);
  std::string sender, orderNo;
  Order.GetSenderID(sender);
  Order.GetOrderNumber(orderNo);
  const std::string conf = Number(Confirmation);

  copy("UNA:");
  // The parties change places: the company is now the sender and the order's sender the recipient.
  // UNOC names the character set that the conversion at the end has to match, and the interchange
  // number must come back unchanged in UNZ.
  seg.push_back("UNB+UNOC:3+" + EdifactValue(Settings.OwnGlnText, 31) + ":14+" +
                ReceivedValue(sender) + ":14+" + TEDI_Order_DEDIP::FormatInterchangeDate(Now) +
                "+" + Number(Interchange));
  // The message's first position depends on whether a UNA was copied: 1 without it, 2 with it. UNT
  // needs it for its count: with 12 segments listed and no UNA, 12 - 1 + 1 = 12, the last 1 being
  // UNT itself.
  const std::size_t unh = seg.size();
  seg.push_back("UNH+1+ORDRSP:D:93A:UN:EAN004");
  seg.push_back("BGM+231+" + conf + (changed ? "+4+NA" : "+29+NA"));
  copy("DTM+137:");
  copy("DTM+2:");
  // This date comes from the message record, whereas the two above repeat what the buyer sent.
  seg.push_back("DTM+69:" + TEDI_Order_DEDIP::FormatDate102(Message.DeliveryDate) + ":102");
  seg.push_back("RFF+ON:" + ReceivedValue(orderNo));
  copy("NAD+UD+");
  copy("NAD+IV+");
  copy("NAD+SU+");
  // EDIFACT ties a reference to the party segment before it, so the VAT identifier has to stay
  // directly behind the supplier's NAD.
  seg.push_back("RFF+VA:" + EdifactValue(Settings.VatId));
  copy("NAD+DP+");
  copy("NAD+BY+");
  // Counts the lines written, not the lines of the order. It numbers the LIN segments and ends up
  // in CNT.
  std::int32_t n = 0;
  if (changed) {
    for (std::size_t i = 0; i < Lines.size(); ++i) {
      const TEDIItemRecord& l = Lines[i];
      if (!EDILineChanged(l)) continue;
      ++n;
      if (!TrimText(l.GtinOrdered.get()).empty()) {
        seg.push_back("LIN+" + Number(n));
        seg.push_back("PIA+1+" + EdifactValue(l.GtinDeliver.get(), 26) + ":SA::91");
      } else {
        seg.push_back("LIN+" + Number(n) + "+3+" + EdifactValue(l.ItemNoDeliver.get()) + ":EN");
      }
      seg.push_back("IMD+C++" + EdifactValue(l.UnitDeliver.get(), 27));
      // The whole segment is at most 35 characters: 25 of the name.
      seg.push_back("IMD+F++:::" + EdifactValue(l.ItemNameDeliver.get(), 35 - 10));
      seg.push_back("QTY+21:" + Number(l.QuantityDeliver) + ":PCE");
      // Narrower than EDILineChanged: a line whose item was replaced at the same quantity is
      // written, but without the two segments below.
      const bool differs = l.QuantityDeliver != l.QuantityOrdered;
      // Without a date for the rest the segment is left out altogether.
      if (differs && l.RestDate > 0)
        seg.push_back("DTM+44:" + TEDI_Order_DEDIP::FormatDate102(l.RestDate) + ":102");
      // The difference is signed, deliver less ordered: 7 of 10 gives -3. It is widened first so
      // that the subtraction cannot overflow 32 bits.
      if (differs)
        seg.push_back("QVA+" + Number(static_cast<std::int64_t>(l.QuantityDeliver) - l.QuantityOrdered) +
                      ":21:CP+AOE");
      seg.push_back("RFF+ON:" + ReceivedValue(orderNo) + ":" + Number(static_cast<std::int64_t>(i) + 1));
    }
  }
  seg.push_back("UNS+S");
  // Stays at 0 when nothing changed, as no line was written.
  seg.push_back("CNT+2:" + Number(n));
  // From UNH to UNT, both counted.
  seg.push_back("UNT+" + Number(static_cast<std::int64_t>(seg.size() - unh) + 1) + "+1");
  // Closes the interchange with its one message and the same number as in UNB.
  seg.push_back("UNZ+1+" + Number(Interchange));
  // Terminators are added only here, so an entry of the list must not bring its own.
  std::string text;
  for (const auto& one : seg) text += one + "'";
  // The interchange's character set (UNOC, Latin-1) at the boundary.
  return Utf8ToCp1252(text);
}

// Writes the same answer as EdifactResponse as an XML document. Tags are opened and closed by
// hand, so each WriteTag needs its counterpart with a leading slash at the right depth.
std::string XmlResponse(const TEDI_Order_Dedip2_XML& Order, const TEDIRecord& Message,
                        const std::vector<TEDIItemRecord>& Lines, std::int32_t Confirmation,
                        std::int32_t Interchange, const TOrderResponseSettings& Settings,
                        double Now) {
  const bool changed = AnyEDILineChanged(Lines);
  std::string recipient, sender, buyer, orderNo;
  Order.GetRecipientID(recipient);
  Order.GetSenderID(sender);
  Order.GetBuyerGLN(buyer);
  Order.GetOrderNumber(orderNo);
  const double requested = Order.GetDeliveryDate();

  TXMLMemoryWriter x;
  // The namespace comes from a settings file and is placed straight into the tag's text, hence the
  // escaping here.
  x.WriteTag("Interchange xmlns=\"" + TXMLBaseWriter::EscapeText(Settings.EanNorNamespace) +
             "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
             "xsi:noNamespaceSchemaLocation=\"EAN_OrderResponse_Interchange_v1p11.xsd\"");
  x.WriteTag("Envelope");
  x.WriteElement("InterchangeId", Number(Interchange));
  // The answer goes out under the identity the buyer addressed, taken from the order itself; the
  // EDIFACT response uses the company's GLN from the settings instead.
  x.WriteElement("From", recipient);
  x.WriteElement("To", sender);
  x.WriteElement("Date", IsoDate(Now));
  x.WriteElement("NumberOfMessages", "1");
  x.WriteElement("TestIndicator", "0");
  x.WriteTag("/Envelope");
  x.WriteTag(
      "OrderResponse MessageOwner=\"EANNOR\" MessageType=\"ORDERRESPONSE\" MessageVersion=\"1.11\"");
  x.WriteElement("MessageNumber", "1");
  x.WriteElement("MessageTimestamp", IsoDate(Now) + "T" + IsoTime(Now));
  x.WriteTag("OrderResponseHeader");
  x.WriteElement("ConfirmationType", "231");
  x.WriteElement("ConfirmationNumber", Number(Confirmation));
  // The same two codes as in the BGM segment of the EDIFACT response.
  x.WriteElement("ConfirmationStatus", changed ? "4" : "29");
  x.WriteElement("ConfirmationResponse", "NA");
  // The name of the code element is a parameter because the header uses DateCode and the lines
  // DateType. A date-time of zero passes empty texts for both date and time.
  auto dated = [&](const char* Tag, const char* CodeTag, const char* Code, double When) {
    x.WriteTag(Tag);
    x.WriteElement(CodeTag, Code);
    x.WriteElement("Date", IsoDate(When));
    x.WriteElement("Time", IsoTime(When));
    x.WriteTag(std::string("/") + Tag);
  };
  dated("RequestedDeliveryDate", "DateCode", "2", requested);
  dated("DeliveryDate", "DateCode", "69", Message.DeliveryDate);
  x.WriteTag("Supplier");
  x.WriteElement("LocationId", Settings.OwnGlnText);
  x.WriteElement("VatId", Settings.VatId);
  x.WriteTag("/Supplier");
  x.WriteTag("Buyer");
  x.WriteElement("LocationId", buyer);
  x.WriteTag("/Buyer");
  x.WriteTag("References");
  x.WriteElement("BuyersOrderNumber", orderNo);
  x.WriteElement("SuppliersOrderNumber", Number(Confirmation));
  x.WriteTag("/References");
  x.WriteTag("/OrderResponseHeader");
  x.WriteTag("OrderResponseDetails");
  std::int32_t n = 0;
  if (changed) {
    for (const TEDIItemRecord& l : Lines) {
      if (!EDILineChanged(l)) continue;
      ++n;
      x.WriteTag("BaseItemDetails");
      x.WriteElement("LineItemNum", Number(n));
      x.WriteElement("LineItemStatus", "3");
      x.WriteTag("ProductIdentification");
      // Either identifier is written only when it isn't blank, and both may appear; the EDIFACT
      // response chooses one of them.
      const std::string gtin = TrimText(l.GtinDeliver.get());
      const std::string itemNo = TrimText(l.ItemNoDeliver.get());
      if (!gtin.empty()) {
        x.WriteTag("AdditionalProductId");
        x.WriteElement("Code", "GTIN");
        x.WriteElement("Text", gtin);
        x.WriteTag("/AdditionalProductId");
      }
      if (!itemNo.empty()) x.WriteElement("SuppliersProductId", itemNo);
      x.WriteTag("/ProductIdentification");
      x.WriteTextElement("PackageUnitType", l.UnitDeliver.get());
      x.WriteTextElement("Description", l.ItemNameDeliver.get());
      x.WriteTag("ConfirmedQuantity");
      x.WriteElement("QuantityType", "113");
      x.WriteElement("QuantityStatus", "CP");
      x.WriteElement("Quantity", Number(l.QuantityDeliver));
      x.WriteElement("QuantityUnit", "PCE");
      dated("QuantityDate", "DateType", "69", Message.DeliveryDate);
      x.WriteTag("/ConfirmedQuantity");
      // As in the EDIFACT response, a replaced item at an unchanged quantity gets no such block,
      // and a short delivery gives a negative number.
      if (l.QuantityDeliver != l.QuantityOrdered) {
        x.WriteTag("AdditionalQuantity");
        x.WriteElement("QuantityType", "21");
        x.WriteElement("QuantityStatus", "CP");
        x.WriteElement("Quantity",
                       Number(static_cast<std::int64_t>(l.QuantityDeliver) - l.QuantityOrdered));
        x.WriteElement("QuantityUnit", "PCE");
        dated("QuantityDate", "DateType", "44", l.RestDate);
        x.WriteTag("/AdditionalQuantity");
      }
      x.WriteTag("BuyersOrderInfo");
      x.WriteElement("UnitOfMeasure", "PCE");
      x.WriteElement("Quantity", Number(l.QuantityOrdered));
      // The buyer's side keeps the stored line's LineId, while the supplier's side below uses the
      // running number of this response.
      x.WriteElement("LineNum", Number(l.LineId));
      x.WriteTextElement("OrderNumber", Message.OrderNo.get());
      x.WriteTag("/BuyersOrderInfo");
      x.WriteTag("SuppliersOrderInfo");
      x.WriteElement("UnitOfMeasure", "PCE");
      x.WriteElement("Quantity", Number(l.QuantityDeliver));
      x.WriteElement("LineNum", Number(n));
      x.WriteElement("OrderNumber", Number(Confirmation));
      x.WriteTag("/SuppliersOrderInfo");
      x.WriteTag("ChangeReason");
      x.WriteElement("Code", "AOE");
      x.WriteElement("Text", "Midertidig utsolgt");
      x.WriteTag("/ChangeReason");
      x.WriteTag("/BaseItemDetails");
    }
  }
  x.WriteTag("/OrderResponseDetails");
  x.WriteTag("OrderResponseSummary");
  x.WriteElement("NumberOfLineItems", Number(n));
  x.WriteTag("/OrderResponseSummary");
  x.WriteTag("/OrderResponse");
  x.WriteTag("/Interchange");
  return x.GetDocText();
}

}  // namespace

std::string EanNorNamespaceSetting() {
  TIniFile ini(SettingsFolder + "EdiOrderResponse.cfg");
  // The default covers a missing key here and a key with a blank value on the next line.
  const std::string value = TrimText(ini.GetStr("EanNorNamespace", EanNorDefaultNamespace));
  return value.empty() ? std::string(EanNorDefaultNamespace) : value;
}

bool EDILineChanged(const TEDIItemRecord& Line) {
  // A difference of 1 counts as a change, one of 0.1 or less does not. Going to double before
  // subtracting keeps large quantities from overflowing.
  if (std::fabs(static_cast<double>(Line.QuantityDeliver) - Line.QuantityOrdered) > 0.1) return true;
  // Without a known ordered item there is nothing to have been replaced: ordered 0 and delivered
  // 57 is no change, ordered 12 and delivered 57 is.
  return Line.ItemFpOrdered > 0 && Line.ItemFpOrdered != Line.ItemFpDeliver;
}

bool AnyEDILineChanged(const std::vector<TEDIItemRecord>& Lines) {
  // An empty list counts as unchanged.
  return std::any_of(Lines.begin(), Lines.end(), [](const TEDIItemRecord& l) { return EDILineChanged(l); });
}

std::string OrderResponseText(const TEDIRecord& Message, const std::string& MessageText,
                              const std::vector<TEDIItemRecord>& Lines,
                              std::int32_t ConfirmationNumber, std::int32_t InterchangeNumber,
                              const TOrderResponseSettings& Settings, double Now) {
  // Both builders work on references into this object, so it has to live until they have returned
  // their text.
  const TEDI_Order order(MessageText);
  if (order.Edifact())
    return EdifactResponse(*order.Edifact(), Message, Lines, ConfirmationNumber, InterchangeNumber,
                           Settings, Now);
  if (order.Dedip2())
    return XmlResponse(*order.Dedip2(), Message, Lines, ConfirmationNumber, InterchangeNumber,
                       Settings, Now);
  // BuildOrderResponse takes the empty text as its sign to return false.
  return {};
}

std::vector<TEDIItemRecord> MessageLines(std::int32_t MessageFp) {
  std::vector<TEDIItemRecord> lines;
  if (!dBEDIItem || MessageFp <= 0) return lines;
  TStrFpList list;
  if (!dBEDIItem->RequestList(1002, 101, 1, MessageFp, 0, TodayDayNumber() + 100, "A", list, false))
    return lines;
  std::vector<std::int32_t> fps;
  for (std::int32_t row = 0; row < list.Count(); ++row)
    if (list.GetFp(row) > 0) fps.push_back(list.GetFp(row));
  // Sorting comes first because unique drops only neighbouring duplicates: 12, 9, 12 becomes 9,
  // 12. The resulting order is also the one the line references in the EDIFACT response count by.
  std::sort(fps.begin(), fps.end());
  fps.erase(std::unique(fps.begin(), fps.end()), fps.end());
  for (std::int32_t fp : fps) {
    // A new record for every line, so nothing read for one can remain in the next.
    auto line = std::make_unique<TEDIItemRecord>();
    // The list's own rule decides which lines belong; the message's record
    // number is checked again so that no other message's line is answered.
    if (ReadEdiRecord(*dBEDIItem, fp, line.get()) && line->EdiFp == MessageFp)
      lines.push_back(*line);
  }
  return lines;
}

bool ReadCompanySettings(TCompanySettings& Company) {
  // Cleared before the query, so that a failed read leaves empty fields and not those of an
  // earlier call.
  Company = TCompanySettings{};
  auto config = std::make_unique<TSystemConfigRecord>();
  // The query receives the record as a plain block of bytes with its size, so all of it starts out
  // as zero.
  std::memset(static_cast<void*>(config.get()), 0, sizeof *config);
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  if (!dBLink || !dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, config.get(),
                                         static_cast<std::int32_t>(sizeof *config)))
    return false;
  Company.GlnText = TrimText(config->GLNText.get());
  Company.Gln = config->GLN;
  // The GLN kept as a number stands in only when the text field is blank.
  if (Company.GlnText.empty() && Company.Gln > 0) Company.GlnText = std::to_string(Company.Gln);
  Company.VatId = TrimText(config->OrgVat.get());
  Company.Name = TrimText(config->Name.get());
  return true;
}

bool BuildOrderResponse(const TEDIRecord& Message, std::int32_t ConfirmationNumber,
                        std::string& Text, std::int32_t InterchangeNumber) {
  // Emptied first, so that the early return below leaves no earlier response with the caller.
  Text.clear();
  const std::string stored = TdBEDI::GetMessageText(Message);
  if (stored.empty()) return false;
  TCompanySettings company;
  ReadCompanySettings(company);
  TOrderResponseSettings settings;
  settings.OwnGlnText = company.GlnText;
  settings.VatId = company.VatId;
  settings.EanNorNamespace = EanNorNamespaceSetting();
  // The time is taken once and handed down, so every date in the response comes from the same
  // moment. The record number that selects the lines is the one MessageLines checks each of them
  // against.
  Text = OrderResponseText(Message, stored, MessageLines(Message.Header.RecNo), ConfirmationNumber,
                           InterchangeNumber, settings, NowDateTime());
  if (Text.empty()) return false;
  // The folder is made before the copy is saved into it; the copy has a fixed name, whichever
  // message is answered.
  CreateDirPath(LocalPath("TMP"));
  SaveStrToFile(Text, LocalPath("TMP\\EDI_Ordrebekreftelse.txt"));
  return true;
}
