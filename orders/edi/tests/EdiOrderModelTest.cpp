// The order model's own rules, the format choice and the limits of the
// readers, as tables of cases.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/SystemFormat.h"
#include "foundation/lib/uLogging.h"
#include "orders/edi/Dedip2Order.h"
#include "orders/edi/EdiOrder.h"
#include "orders/edi/EdiOrderDump.h"
#include "orders/edi/EdifactOrders.h"
#include "orders/edi/ZadoOrder.h"

namespace {

// A fixture for small, self-contained checks: each test builds its own model, reader or message
// text and compares what comes back with values written beside it. The tests share no object, only
// the two process-wide settings that SetUp writes before each of them. Short messages go in as
// table rows, and the date and identifier rows are checked through the account text that
// EdiOrderDumpText writes, so a changed label there breaks them too. The largest messages are
// built in loops or by padding, to reach the limits of the ZADO reader.
class EdiOrderModel : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both settings are globals that outlive a test. The 16 MB test leaves CurrentLan at English,
    // so without this a later test could meet the wrong language.
    SystemFormat().DecimalSeparator = ',';
    CurrentLan = LanBokmal;
  }
};

// Each text is judged twice, by the static ChooseFormat and by the constructor, and the two must
// agree. "UNA:*.? '" declares * as the element separator, so NAD*DP* counts as EDIFACT there. An
// envelope without an order header, or the header without an envelope, gives None.
TEST_F(EdiOrderModel, FormatChoiceLooksAtTheContentIgnoringCase) {
  struct {
    const char* Text;
    TEdiOrderFormat Format;
  } cases[] = {
      {"UNB+UNOC:3'NAD+DP+7080001234574::9'", TEdiOrderFormat::Edifact},
      {"unb+unoc:3'nad+dp+7080001234574::9'", TEdiOrderFormat::Edifact},
      // NAD+DP+ wins over an XML envelope.
      {"<Envelope/><OrderHeader>NAD+DP+</OrderHeader>", TEdiOrderFormat::Edifact},
      // The element separator a service string advice declares.
      {"UNA:*.? 'UNB*UNOC:3'NAD*DP*7080001234574::9'", TEdiOrderFormat::Edifact},
      {"UNA:*.? 'UNB*UNOC:3'NAD+BY+1::9'", TEdiOrderFormat::None},
      {"<envelope></envelope><orderheader></orderheader>", TEdiOrderFormat::Dedip2Xml},
      {"<Envelope><From>1</From></Envelope><Order/>", TEdiOrderFormat::None},
      {"<OrderHeader/>", TEdiOrderFormat::None},
      {"", TEdiOrderFormat::None},
      {"<ZADO><Order><Line/></Order></ZADO>", TEdiOrderFormat::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TEDI_Order::ChooseFormat(c.Text), c.Format) << c.Text;
    const TEDI_Order order(c.Text);
    EXPECT_EQ(order.Format(), c.Format) << c.Text;
    // Reader() is null when no format is chosen, so callers must check the format before they
    // dereference it.
    EXPECT_EQ(order.Reader() != nullptr, c.Format != TEdiOrderFormat::None) << c.Text;
    EXPECT_EQ(order.Edifact() != nullptr, c.Format == TEdiOrderFormat::Edifact) << c.Text;
    EXPECT_EQ(order.Dedip2() != nullptr, c.Format == TEdiOrderFormat::Dedip2Xml) << c.Text;
    // ZADO is not found by content, as the <ZADO> row giving None shows. The caller has to ask for
    // it through CreateZADO.
    EXPECT_EQ(order.Zado(), nullptr) << c.Text;
  }
  // CreateZADO takes the caller's word for the format: even a text with no XML in it becomes a
  // ZADO order with a reader.
  const TEDI_Order zado = TEDI_Order::CreateZADO("anything");
  EXPECT_EQ(zado.Format(), TEdiOrderFormat::ZadoXml);
  EXPECT_NE(zado.Zado(), nullptr);
  // Reader() and Zado() hand out the same object, once as the base class and once as the concrete
  // reader.
  EXPECT_EQ(zado.Reader(), static_cast<TEDI_Order_BaseClass*>(zado.Zado()));
}

// AddLine returns the new number of lines, while GetLine takes an index from 0. The second line
// added therefore returns 2 and is read back at index 1.
TEST_F(EdiOrderModel, LinesAreOwnedCopiesInReadingOrder) {
  TEDI_Order_BaseClass model;
  TEDI_OrderLine line{};
  line.LineNo = 1;
  EXPECT_EQ(model.AddLine(line), 1);
  line.LineNo = 2;
  EXPECT_EQ(model.AddLine(line), 2);
  line.LineNo = 99;  // the model keeps its own copy

  TEDI_OrderLine out{};
  // The -5 is a marker: it shows whether GetLine has written to the record.
  out.LineNo = -5;
  ASSERT_TRUE(model.GetLine(1, out));
  EXPECT_EQ(out.LineNo, 2);
  out.LineNo = -5;
  // LineCount() is the first index past the end, here 2.
  EXPECT_FALSE(model.GetLine(model.LineCount(), out));
  EXPECT_FALSE(model.GetLine(-1, out));
  EXPECT_EQ(out.LineNo, -5);  // left as it was
}

// Unit codes match exactly: lower case or a trailing blank gives no word. A GLN must be a number
// from end to end, a sign allowed. Anything else gives 0, and so does overflow: twenty nines are
// refused while 9223372036854775807, the largest 64-bit value, is kept.
TEST_F(EdiOrderModel, UnitWordsAndGLNNumbers) {
  const std::pair<const char*, const char*> units[] = {
      {"CU", "FPAK"}, {"TU", "DPAK"}, {"DU", "PALLE"}, {"HN", "KARTONG"},
      {"cu", ""},     {"CU ", ""},    {"PK", ""},      {"", ""}};
  for (const auto& [code, word] : units) EXPECT_EQ(TEDI_Order_BaseClass::UnitCodeToText(code), word) << code;

  const std::pair<const char*, std::int64_t> glns[] = {
      {"7080001234567", 7080001234567LL}, {"708000123456X", 0}, {"", 0},
      {"-12", -12},                        {"+12", 12},           {"1 2", 0},
      {"99999999999999999999", 0},         {"9223372036854775807", 9223372036854775807LL}};
  for (const auto& [text, value] : glns) EXPECT_EQ(TEDI_Order_BaseClass::GLNValue(text), value) << text;
}

// The line break and the blank between post code and city stay even when every part is empty, so
// an address block is not an empty string for a party without an address.
TEST_F(EdiOrderModel, AddressBlocksJoinAddressPostCodeAndCity) {
  const TEDI_Order_BaseClass empty;
  EXPECT_EQ(empty.BuyerAddressBlock(), "\r\n ");
  const TEDI_Order zado = TEDI_Order::CreateZADO(
      "<Order><ShipViaAdress>Kaien 3</ShipViaAdress><ShipViaPostCode>5004</ShipViaPostCode>"
      "<ShipViaCity>Bergen</ShipViaCity></Order>");
  EXPECT_EQ(zado.Reader()->ShipViaAddressBlock(), "Kaien 3\r\n5004 Bergen");
  EXPECT_EQ(zado.Reader()->BuyerAddressBlock(), "\r\n ");
}

TEST_F(EdiOrderModel, EdifactDateTextsForTheOrderResponse) {
  // A date value counts days, with the time as a fraction: 9 * 60 + 5 is 545 minutes, and 545 /
  // 1440 of a day is 09:05.
  const double when = EncodeDateValue(2024, 3, 7) + (9 * 60 + 5) / 1440.0;
  EXPECT_EQ(TEDI_Order_DEDIP::FormatInterchangeDate(when), "240307:0905");
  EXPECT_EQ(TEDI_Order_DEDIP::FormatDate102(when), "20240307");
  // The year is padded to four digits, so 999 becomes 0999 and the text keeps its eight
  // characters.
  EXPECT_EQ(TEDI_Order_DEDIP::FormatDate102(EncodeDateValue(999, 1, 2)), "09990102");
}

// Line breaks after a terminator belong to no segment, and the blank tail makes none either. That
// leaves five: UNA, UNB, BGM and two NAD, at index 0 to 4.
TEST_F(EdiOrderModel, EdifactSegmentLookups) {
  const TEDI_Order_DEDIP r(
      "UNA:+.? '\r\nUNB+UNOC:3+1:14+2:14+240101:0000+R'\r\nBGM+220+A?+B+9'\r\n"
      "NAD+BY+7080001234567::9'NAD+BY+7080001234574::9'  \r\n\r\n");
  std::string text;
  std::int32_t index = -1;
  EXPECT_EQ(r.SegmentAt(0), "UNA:+.? ");  // kept with its blank
  ASSERT_TRUE(r.FindSegmentLine("NAD+BY+", text, index));
  EXPECT_EQ(text, "NAD+BY+7080001234567::9");
  // Two segments match and the first one wins: UNA is 0, UNB 1, BGM 2, so this NAD is 3.
  EXPECT_EQ(index, 3);
  ASSERT_TRUE(r.FindSegmentRest("BGM+", text, index));
  EXPECT_EQ(text, "220+A?+B+9");  // kept in the standard syntax
  EXPECT_EQ(TEDI_Order_DEDIP::Unescape("A?+B?:C??" "?'"), "A+B:C?'");
  EXPECT_TRUE(r.FindSegment("UNB", text));
  EXPECT_FALSE(r.FindSegment("nad+by+", text));  // exact case
  EXPECT_FALSE(r.FindSegment(" ", text));
  EXPECT_EQ(r.SegmentCount(), 5);
  EXPECT_EQ(r.SegmentAt(5), "");
  EXPECT_EQ(r.SegmentAt(-1), "");
  // The segment lookups leave release characters in place and the field getters remove them: A?+B
  // in the BGM segment comes out as A+B.
  r.GetOrderNumber(text);
  EXPECT_EQ(text, "A+B");
}

// Qualifier 102 needs eight digits and 203 twelve. A missing qualifier, a wrong length, 31
// February or hour 25 gives 0 instead of a nearby date. A message number is made of the digits in
// its field, so A1B2 gives 12 and ABC gives 0.
TEST_F(EdiOrderModel, EdifactDatesAndPartnerIdentifiers) {
  struct {
    const char* Segment;
    const char* Expected;  // the account line of the query
  } cases[] = {
      {"DTM+137:20240115:102", "GetOrderDate: 2024-01-15 00:00:00"},
      {"DTM+137:202401151745:203", "GetOrderDate: 2024-01-15 17:45:00"},
      {"DTM+137:20240115", "GetOrderDate: 0"},
      {"DTM+137:2024011:102", "GetOrderDate: 0"},
      {"DTM+137:20240231:102", "GetOrderDate: 0"},
      {"DTM+137:20240115256:203", "GetOrderDate: 0"},
      {"DTM+137:202401152500:203", "GetOrderDate: 0"},
      {"DTM+137:20240115:718", "GetOrderDate: 0"},
      {"UNB+UNOC:3+1234:14+5678:14+240101:0800+X", "GetSenderID: \"1234\""},
      {"UNB+UNOC:3+1234:14+5678:14+240101:0800+X", "GetRecipientID: \"5678\""},
      {"UNB+UNOC:3+1234:ZZ+5678:14+240101:0800+X", "GetSenderID: \"\""},
      {"UNB+UNOC:3+1234+5678:14+240101:0800+X", "GetSenderID: \"\""},
      {"UNB+UNOC:3+1234:14+5678:14+240101:0800+X", "GetInterchangeDate: 2024-01-01 08:00:00"},
      {"UNB+UNOC:3+1234:14+5678:14+590101+X", "GetInterchangeDate: 2059-01-01 00:00:00"},
      {"UNB+UNOC:3+1234:14+5678:14+600101:2400+X", "GetInterchangeDate: 0"},
      {"UNB+UNOC:3+1234:14+5678:14+60010+X", "GetInterchangeDate: 0"},
      {"UNB+UNOA:3+1234:14+5678:14+240101:0800+X", "GetSenderID: \"\""},
      {"UNH+0042+ORDERS:D:96A", "GetMessageNumber: 42"},
      {"UNH+A1B2+ORDERS:D:96A", "GetMessageNumber: 12"},
      {"UNH+ABC+ORDERS:D:96A", "GetMessageNumber: 0"},
      {"UNH+1+orders:D:96A", "IsOrderMessage: true"},
      {"UNH+1+ORDERS", "IsOrderMessage: false"},
      {"BGM+220+PO1+AC", "IsFunctionAccepted: true"},
      {"BGM+220+PO1+AC", "IsAcceptedResponse: true"},
      {"BGM+220+PO1+AC+X", "IsFunctionAccepted: false"},
      {"BGM+231+PO1+AE", "IsFunctionChanged: true"},
      {"NAD+BY+7080001234567::9", "GetBuyerGLN: \"7080001234567\""},
      {"NAD+BY+7080001234567::91", "GetBuyerGLN: \"\""},
      {"NAD+BY+7080001234567::9++Kari Butikk", "GetBuyerGLN: \"\""},
  };
  for (const auto& c : cases) {
    // The reader is built directly, so the format choice plays no part. The appended text first
    // ends the segment under test with its terminator, then adds a delivery party.
    const TEDI_Order_DEDIP r(std::string(c.Segment) + "'NAD+DP+1::9'");
    const std::string account = EdiOrderDumpText(r);
    // The newline ties the match to the end of the account line. Without it, an expected
    // "GetMessageNumber: 12" would also be found in "GetMessageNumber: 123".
    EXPECT_NE(account.find(std::string(c.Expected) + "\n"), std::string::npos)
        << c.Segment << " should give " << c.Expected << "\n" << account;
  }
}

TEST_F(EdiOrderModel, ZadoReadsEveryLineOfALongMessage) {
  // Far more than 99,999 characters of lines: every line is read.
  std::string text = "<Order><OrderType>ADD</OrderType>";
  const int lines = 3000;
  // Identifier, product number and quantity all come from i, so a skipped or shifted line shows up
  // in the last record. Each line is at least 147 characters, over 400,000 in all.
  for (int i = 1; i <= lines; ++i)
    text += "<Line><LineID>" + std::to_string(i) + "</LineID><ProductNr>P" + std::to_string(i) +
            "</ProductNr><ProductName>" + std::string(40, 'x') + "</ProductName><Quantity>" +
            std::to_string(i) + "</Quantity></Line>\r\n";
  text += "</Order>";
  // Keeps the test meaningful: if the line template were cut down, a short message would pass
  // without trying the length.
  ASSERT_GT(text.size(), 200000u);
  const TEDI_Order order = TEDI_Order::CreateZADO(text);
  ASSERT_EQ(order.Reader()->LineCount(), lines);
  TEDI_OrderLine last{};
  ASSERT_TRUE(order.Reader()->GetLine(lines - 1, last));
  EXPECT_EQ(last.LineNo, lines);
  EXPECT_EQ(last.Quantity, lines);
  EXPECT_EQ(last.SuppliersItemNo.get(), "P" + std::to_string(lines));
  EXPECT_FALSE(order.Zado()->Refused());
}

TEST_F(EdiOrderModel, ZadoRefusesAMessageAbove16MB) {
  std::string text = "<Order><OrderType>ADD</OrderType><OrderRef>BIG</OrderRef>"
                     "<Line><LineID>1</LineID></Line>";
  std::string errors;
  SetDebugErrorSink([&](const std::string& e) { errors += e; });
  // The 8 is the length of "</Order>", added next, so the blanks bring the text to exactly the
  // limit.
  text.append(ZadoMaxMessageBytes - text.size() - 8, ' ');
  text += "</Order>";
  ASSERT_EQ(text.size(), ZadoMaxMessageBytes);
  {
    // Exactly 16 MB is read.
    const TEDI_Order order = TEDI_Order::CreateZADO(text);
    EXPECT_FALSE(order.Zado()->Refused());
    EXPECT_EQ(order.Zado()->RefusedText(), "");
    EXPECT_EQ(order.Reader()->LineCount(), 1);
    EXPECT_TRUE(order.Reader()->IsNewOrder());
  }
  // One byte more is enough, since the limit itself is still accepted.
  text += " ";
  const TEDI_Order order = TEDI_Order::CreateZADO(text);
  SetDebugErrorSink(nullptr);
  EXPECT_TRUE(order.Zado()->Refused());
  // A refused message answers like an empty one: no lines, no order kind and a blank order number,
  // although the text holds OrderRef BIG.
  EXPECT_EQ(order.Reader()->LineCount(), 0);
  EXPECT_FALSE(order.Reader()->IsNewOrder());
  std::string ref;
  order.Reader()->GetOrderNumber(ref);
  EXPECT_EQ(ref, "");
  EXPECT_EQ(order.Zado()->RefusedText(), "ZADO-meldingen er større enn 16 MB og blir ikke lest");
  // RefusedText follows the language at the time of the call. The same order object answers in
  // English once CurrentLan changes.
  CurrentLan = LanEnglish;
  EXPECT_EQ(order.Zado()->RefusedText(), "The ZADO message is larger than 16 MB and is not read");
  EXPECT_NE(errors.find("refused"), std::string::npos);
}

}  // namespace
