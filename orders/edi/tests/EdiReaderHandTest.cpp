// The order readers checked against fields written by hand from what the
// readers are to do, not from their own output (the golden accounts beside
// them guard against change): an EDIFACT ORDERS interchange with a service
// string advice declaring its own separators and released separators inside
// its values, a Dedip2 XML order whose line count disagrees with its lines,
// and a ZADO change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/SystemFormat.h"
#include "foundation/lib/uLogging.h"
#include "orders/edi/EdiOrder.h"

namespace {

// Reads three complete messages, one per format, and compares the fields with values worked out
// from the message text. Each test builds a TEDI_Order, asserts its format and then asks
// everything through the base class reference from Reader(), so the same getters serve EDIFACT,
// Dedip2 and ZADO. Line and Text turn the calls that fill a parameter into values that fit in an
// expectation. What the readers report to the debug error hook while they work is gathered in
// errors_, which SetUp connects before the message is read and TearDown disconnects.
class EdiReaderByHand : public ::testing::Test {
 protected:
  void SetUp() override {
    SystemFormat().DecimalSeparator = ',';
    CurrentLan = LanBokmal;
    SetDebugErrorSink([this](const std::string& e) { errors_.push_back(e); });
  }
  // The sink holds a pointer to this fixture, and googletest makes a new fixture object for each
  // test. Left in place, it would write to a destroyed vector at the next error.
  void TearDown() override { SetDebugErrorSink(nullptr); }

  static TEDI_OrderLine Line(const TEDI_Order_BaseClass& O, std::int32_t I) {
    TEDI_OrderLine l{};
    O.GetLine(I, l);
    return l;
  }
  // Takes the getter as a member pointer of the base class, so one helper serves every header
  // query that fills a string.
  static std::string Text(const TEDI_Order_BaseClass& O,
                          void (TEDI_Order_BaseClass::*Get)(std::string&) const) {
    std::string s;
    (O.*Get)(s);
    return s;
  }

  // Errors in the order they were reported. Tests can compare the whole list, which also catches
  // an extra error.
  std::vector<std::string> errors_;
};

// Component '|', element '*', decimal ',', release '!', terminator '~'. The
// order number holds a released element separator and a released
// terminator; the description of line 1 a released component separator.
TEST_F(EdiReaderByHand, AnEdifactOrderWithItsOwnSeparatorsAndReleasedCharacters) {
  const std::string text =
      "UNA|*,! ~"
      "UNB*UNOC|3*7080001234567|14*7090009876543|14*240305|1015*REF42~"
      "UNH*42*ORDERS|D|96A|UN|EAN008~"
      "BGM*220*PO!*77!~B*9~"
      "DTM*137|20240305|102~"
      "DTM*2|202403080630|203~"
      "NAD*BY*7080001234567||9~"
      "NAD*DP*7080001234574||9~"
      "NAD*SU*7090009876543||9~"
      "LIN*1**7311111111117|EN~"
      "PIA*1*4711|SA~"
      "IMD*C**CU~"
      "IMD*F**|||Epler Aroma 4!|1 kg~"
      "QTY*21|48~"
      "LIN*2**7322222222224|EN~"
      "PIA*1*4712|SA~"
      "IMD*F**|||Pærer Celina~"
      "QTY*21|12~"
      "UNS*S~"
      "CNT*2|2~"
      "UNT*19*42~"
      "UNZ*1*REF42~";
  const TEDI_Order order(text);
  // An ASSERT and not an EXPECT: with no format chosen Reader() is null, and the next line
  // dereferences it.
  ASSERT_EQ(order.Format(), TEdiOrderFormat::Edifact);
  const TEDI_Order_BaseClass& o = *order.Reader();
  EXPECT_TRUE(o.IsOrderMessage());
  EXPECT_TRUE(o.IsNewOrder());
  EXPECT_EQ(o.GetMessageNumber(), 42);
  EXPECT_EQ(Text(o, &TEDI_Order_BaseClass::GetSenderID), "7080001234567");
  EXPECT_EQ(Text(o, &TEDI_Order_BaseClass::GetRecipientID), "7090009876543");
  // PO!*77!~B must be split first and have its release characters removed afterwards. The other
  // way round, the number would end at PO and the segment at the released terminator.
  EXPECT_EQ(Text(o, &TEDI_Order_BaseClass::GetOrderNumber), "PO*77~B");
  EXPECT_DOUBLE_EQ(o.GetOrderDate(), EncodeDateValue(2024, 3, 5));
  // Qualifier 137 carries the order date and 2 the delivery date. 202403080630 is 06:30, or 6.5 /
  // 24 of a day. The fraction is not exact in binary, so the comparison allows 1e-6 day, about a
  // tenth of a second.
  EXPECT_NEAR(o.GetDeliveryDate(), EncodeDateValue(2024, 3, 8) + 6.5 / 24, 1e-6);
  EXPECT_EQ(Text(o, &TEDI_Order_BaseClass::GetBuyerGLN), "7080001234567");
  EXPECT_EQ(Text(o, &TEDI_Order_BaseClass::GetDeliveryPartyGLN), "7080001234574");
  EXPECT_EQ(Text(o, &TEDI_Order_BaseClass::GetSupplierGLN), "7090009876543");
  ASSERT_EQ(o.LineCount(), 2);
  const TEDI_OrderLine l1 = Line(o, 0), l2 = Line(o, 1);
  EXPECT_EQ(l1.LineNo, 1);
  EXPECT_EQ(l1.GTIN.get(), "7311111111117");
  EXPECT_EQ(l1.SuppliersItemNo.get(), "4711");
  EXPECT_EQ(l1.PackageUnitCode.get(), "CU");
  EXPECT_EQ(l1.UnitText.get(), "FPAK");
  EXPECT_EQ(l1.Description.get(), "Epler Aroma 4|1 kg");
  EXPECT_EQ(l1.Quantity, 48);
  // The LIN segment leaves the element after the line number empty, and such a line counts as
  // accepted.
  EXPECT_EQ(l1.LineStatus, EdiLineAccepted);
  EXPECT_EQ(l2.LineNo, 2);
  EXPECT_EQ(l2.GTIN.get(), "7322222222224");
  EXPECT_EQ(l2.SuppliersItemNo.get(), "4712");
  EXPECT_EQ(l2.Description.get(), "Pærer Celina");
  EXPECT_EQ(l2.Quantity, 12);
  // front() on an empty vector is undefined, but the streamed part of the expectation runs only
  // when the check has failed, and then there is an error to show.
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// Two lines against a summary of three: both lines read as written and the
// difference reported; the header from its elements.
TEST_F(EdiReaderByHand, ADedip2OrderWhoseLineCountDisagrees) {
  // InterChangeId and InterchangeId differ in one capital letter and hold different values. The
  // interchange reference must be IC-77, so a lookup that ignored case and took the first match
  // would fail.
  const std::string text =
      "<Dedip2><Envelope><InterChangeId>77</InterChangeId><InterchangeId>IC-77</InterchangeId>"
      "<From>7080001234567</From><To>7090009876543</To><Date>2024-04-02</Date></Envelope>"
      "<Order MessageType=\"ORDERS\"><OrderHeader><OrderNumber>PO-77</OrderNumber>"
      "<OrderType>220</OrderType><Buyer><LocationId>7080001234567</LocationId></Buyer>"
      "<DeliveryPart><LocationId>7080001234574</LocationId></DeliveryPart></OrderHeader>"
      "<OrderDetails>"
      "<BaseItemDetails><LineItemNum>1</LineItemNum><Description>Epler</Description>"
      "<QuantityOrdered>10.5</QuantityOrdered><PricePerQuantity>12.25</PricePerQuantity>"
      "<ProductIdentification><SuppliersProductId>4711</SuppliersProductId>"
      "<AdditionalProductId><Code>GTIN</Code><Text>7311111111117</Text></AdditionalProductId>"
      "</ProductIdentification></BaseItemDetails>"
      "<BaseItemDetails><LineItemNum>2</LineItemNum><Description>Pærer</Description>"
      "<QuantityOrdered>4</QuantityOrdered>"
      "<ProductIdentification><SuppliersProductId>4712</SuppliersProductId>"
      "<AdditionalProductId><Code>gtin</Code><Text>7322222222224</Text></AdditionalProductId>"
      "</ProductIdentification></BaseItemDetails>"
      "</OrderDetails><OrderSummary><NumberOfLineItems>3</NumberOfLineItems></OrderSummary>"
      "</Order></Dedip2>";
  const TEDI_Order order(text);
  ASSERT_EQ(order.Format(), TEdiOrderFormat::Dedip2Xml);
  const TEDI_Order_BaseClass& o = *order.Reader();
  EXPECT_TRUE(o.IsOrderMessage());
  EXPECT_TRUE(o.IsNewOrder());
  EXPECT_EQ(o.GetMessageNumber(), 77);
  EXPECT_EQ(Text(o, &TEDI_Order_BaseClass::GetInterchangeRef), "IC-77");
  EXPECT_EQ(Text(o, &TEDI_Order_BaseClass::GetOrderNumber), "PO-77");
  // The order header has no date of its own here. The value comes from Date in the envelope.
  EXPECT_DOUBLE_EQ(o.GetOrderDate(), EncodeDateValue(2024, 4, 2));
  EXPECT_EQ(Text(o, &TEDI_Order_BaseClass::GetBuyerGLN), "7080001234567");
  EXPECT_EQ(Text(o, &TEDI_Order_BaseClass::GetDeliveryPartyGLN), "7080001234574");
  // The count is that of the lines read, not the 3 in the summary.
  ASSERT_EQ(o.LineCount(), 2);
  const TEDI_OrderLine l1 = Line(o, 0), l2 = Line(o, 1);
  EXPECT_EQ(l1.LineNo, 1);
  // Rounding half to even would give 10 here.
  EXPECT_EQ(l1.Quantity, 11);  // 10.5 rounded half up
  // The point is the decimal sign in the message, whatever SystemFormat says. SetUp has set a
  // comma, and 12.25 must still be read whole.
  EXPECT_DOUBLE_EQ(l1.Price, 12.25);
  EXPECT_EQ(l1.SuppliersItemNo.get(), "4711");
  EXPECT_EQ(l1.GTIN.get(), "7311111111117");
  EXPECT_EQ(l2.LineNo, 2);
  EXPECT_EQ(l2.Quantity, 4);
  EXPECT_EQ(l2.GTIN.get(), "") << "the code \"gtin\" in lower case names no GTIN";
  // The first figure in the message is the summary's count and the second the number of lines
  // read. Comparing the whole list also shows that the lower-case gtin code is not reported.
  EXPECT_EQ(errors_, std::vector<std::string>{"Found 3 items, should be 2"});
}

// A ZADO change (CHANGE_BY_REFRESH): the kind, the parties, and each line
// with the header's load identifier and ship-to party whatever it holds.
TEST_F(EdiReaderByHand, AZadoChange) {
  // Dates are day.month.year with a time, and the seconds may be left out: Registered has them and
  // LoadingDate does not.
  const std::string text =
      "<Order><UnikID>9102</UnikID><OrderType>CHANGE_BY_REFRESH</OrderType>"
      "<OrderRef>Z-9102</OrderRef><Registered>15.01.2024 09:30:00</Registered>"
      "<LoadingDate>21.01.2024 05:00</LoadingDate><LoadID>LAST-7</LoadID>"
      "<BuyerGLN>7080001234567</BuyerGLN><SellerGLN>7090009876543</SellerGLN>"
      "<SellerID>LEV-55</SellerID><ShipToGLN>7080001234581</ShipToGLN>"
      "<ShipViaGLN>7080001234574</ShipViaGLN><ShipToName>Butikk &amp; Co</ShipToName>"
      "<Line><LineID>10</LineID><ProductNr>12345678901</ProductNr>"
      "<ProductName>Epler Aroma</ProductName><Quantity>8</Quantity><UnitCode>TU</UnitCode>"
      "<QuantityMin>6</QuantityMin><QuantityMax>9</QuantityMax><ShipToName>Ikke denne</ShipToName>"
      "</Line>"
      "<Line Status=\"new\"><LineID>30</LineID><ProductNr>7311111111117</ProductNr>"
      "<ProductName>Pærer</ProductName><Quantity>2</Quantity></Line>"
      "</Order>";
  const TEDI_Order order = TEDI_Order::CreateZADO(text);
  ASSERT_EQ(order.Format(), TEdiOrderFormat::ZadoXml);
  const TEDI_Order_BaseClass& o = *order.Reader();
  // CHANGE_BY_REFRESH counts as a replacement only. All three kinds are checked, so that a message
  // cannot pass as two of them.
  EXPECT_TRUE(o.IsReplaceOrder());
  EXPECT_FALSE(o.IsNewOrder());
  EXPECT_FALSE(o.IsDeleteOrder());
  EXPECT_EQ(o.GetMessageNumber(), 9102);
  EXPECT_EQ(Text(o, &TEDI_Order_BaseClass::GetOrderNumber), "Z-9102");
  EXPECT_NEAR(o.GetOrderDate(), EncodeDateValue(2024, 1, 15) + 9.5 / 24, 1e-6);
  EXPECT_NEAR(o.GetDeliveryDate(), EncodeDateValue(2024, 1, 21) + 5.0 / 24, 1e-6);
  EXPECT_EQ(Text(o, &TEDI_Order_BaseClass::GetBuyerGLN), "7080001234567");
  EXPECT_EQ(Text(o, &TEDI_Order_BaseClass::GetSupplierGLN), "7090009876543");
  // The delivery party is taken from ShipViaGLN and the ultimate consignee from ShipToGLN. The two
  // numbers differ so that a swap would show.
  EXPECT_EQ(Text(o, &TEDI_Order_BaseClass::GetDeliveryPartyGLN), "7080001234574");
  EXPECT_EQ(Text(o, &TEDI_Order_BaseClass::GetUltimateConsigneeGLN), "7080001234581");
  EXPECT_EQ(Text(o, &TEDI_Order_BaseClass::GetSellerID), "LEV-55");
  ASSERT_EQ(o.LineCount(), 2);
  const TEDI_OrderLine l1 = Line(o, 0), l2 = Line(o, 1);
  EXPECT_EQ(l1.LineNo, 10);
  // ProductNr fills one of two fields, depending on its form, and leaves the other empty.
  EXPECT_EQ(l1.SuppliersItemNo.get(), "12345678901");  // 11 characters: an item number
  EXPECT_EQ(l1.GTIN.get(), "");
  EXPECT_EQ(l1.Quantity, 8);
  EXPECT_EQ(l1.QuantityMin, 6);
  EXPECT_EQ(l1.QuantityMax, 9);
  EXPECT_EQ(l1.PackageUnitCode.get(), "TU");
  EXPECT_EQ(l1.LoadID.get(), "LAST-7");
  EXPECT_EQ(l1.LoadRef.get(), "LAST-7");
  // The line carries a ShipToName of its own, "Ikke denne", which must not win over the header's.
  // The &amp; in the header is decoded on the way.
  EXPECT_EQ(l1.ShipToName.get(), "Butikk & Co");
  // The line keeps only the day of LoadingDate. The header query above still has the 05:00, so the
  // two must not be compared directly.
  EXPECT_DOUBLE_EQ(l1.DeliveryDate, EncodeDateValue(2024, 1, 21));
  EXPECT_EQ(l1.LineStatus, EdiLineAccepted);
  EXPECT_EQ(l2.LineNo, 30);
  EXPECT_EQ(l2.GTIN.get(), "7311111111117");  // 13 digits: a GTIN
  EXPECT_EQ(l2.Description.get(), "Pærer");
  EXPECT_EQ(l2.Quantity, 2);
  EXPECT_EQ(l2.LoadID.get(), "LAST-7");
}

}  // namespace
