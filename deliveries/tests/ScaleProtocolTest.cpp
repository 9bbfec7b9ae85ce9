// The line rules of the seventeen scale types as one table, the Modbus ASCII
// frames of the SEG scale, the stability ring and the port dialog's settings.

#include <gtest/gtest.h>

#include <QComboBox>

#include <cmath>
#include <string>
#include <vector>

#include "deliveries/scale/ScaleLines.h"
#include "deliveries/scale/SerialPortSelect.h"
#include "testsupport/QtTestApp.h"
#include "ui/forms/Myedits.h"

namespace {

// What automatic detection makes of a line (from the fourth line on): the
// scale-specific shapes first, then the weight at the end, then a number.
int Detected(const std::string& Line) {
  const int t = RecogniseScaleLine(Line);
  if (t != 0) return t;
  if (IsKgAtEndLine(Line)) return vtGenericKgAtEnd;
  if (IsNumberLine(Line)) return vtGeneric;
  return 0;
}

std::string Toledo(unsigned char C2, unsigned char C3, const std::string& Digits,
                   const std::string& Tail = "000000") {
  return std::string("\x02") + static_cast<char>(C2) + static_cast<char>(C3) + " " + Digits + Tail;
}

struct LineCase {
  const char* what;
  int type;          // the type the line is judged as
  std::string line;  // trimmed
  int detected;      // what detection makes of it
  bool accepted;
  bool stable;       // 14 and 16: false here (their stability is the ring's)
  double kg;
  TScaleLineParams params = {};
};

TScaleLineParams Seg(int Factor, int Decimals) {
  TScaleLineParams p;
  p.SegFactor = Factor;
  p.Decimals = Decimals;
  return p;
}

// A Modbus ASCII weight reply of address 248 for the bytes of a register
// pair, with its check byte worked out by hand.
const std::string kSeg1234 = ":F80304000004D22B";  // F8+03+04+00+00+04+D2 = 0x1D5 -> 2B

std::vector<LineCase> Cases() {
  return {
      {"Ishida 17, ':' is stable", 1, "2514:  12.345kg", 1, true, true, 12.345},
      {"Ishida 17, '*' is moving", 1, "2514*  12.345kg", 1, true, false, 12.345},
      {"Ishida 17 without kg", 1, "2514:  12.345  ", 1, false, true, 12.345},
      {"Ishida 22 stable", 2, "2514     :  12.345kg", 2, true, true, 12.345},
      {"Ishida 22 moving", 2, "2514     *  -0.250kg", 2, true, false, -0.25},
      {"Sartorius 16 stable", 3, "+   12.345 kg ", 3, true, true, 12.345},
      {"Sartorius 16 negative, moving", 3, "-    1.500    ", 3, true, false, -1.5},
      {"Sartorius 22 stable", 4, "123456+   18.500 kg ", 4, true, true, 18.5},
      {"Sartorius 22 moving", 4, "123456+   18.500    ", 4, true, false, 18.5},
      {"Cardinal 18 characters stable", 5, "  G      12.345 kg", 5, true, true, 12.345},
      {"Cardinal in motion", 5, "  GM     12.345 kg", 5, true, false, 12.345},
      {"Toledo four digits before the point", 6, Toledo(0x24, 0x20, "001234"), 6, true, true, 12.34},
      {"Toledo negative", 6, Toledo(0x24, 0x22, "001234"), 6, true, true, -12.34},
      {"Toledo in motion", 6, Toledo(0x25, 0x28, "012345"), 6, true, false, 12.345},
      {"Toledo out of range", 6, Toledo(0x24, 0x24, "001234"), 6, false, true, 12.34},
      {"Toledo one digit before the point", 6, Toledo(0x27, 0x20, "123456", "0000009"), 6, true, true,
       1.23456},
      {"Toledo without a point", 6, Toledo(0x22, 0x20, "001234"), 6, true, true, 1234},
      {"Burg belt", 7, "BURGP1 02.10.06 11:23 456.5", 7, true, true, 456.5},
      {"Dino stable", 8, "ST,GS,   12.345kg", 8, true, true, 12.345},
      {"Dino moving", 8, "US,GS,   12.345kg", 8, true, false, 12.345},
      {"Dino 18 characters: read like 17", 8, "ST,GS,   12.345kg ", 16, true, true, 12.345},
      {"Dino 18 characters without a number: ignored", 8, "ST,GS,---------kg ", 16, false, true, 0},
      {"Toledo SICS stable", 9, "S S     12.345 kg", 9, true, true, 12.345},
      {"Toledo SICS moving", 9, "S D     12.345 kg", 9, true, false, 12.345},
      {"OHAUS kg", 10, "    12345 kg       ", 10, true, true, 1234.5},
      {"OHAUS grams at character 11", 10, "  0123456 g        ", 10, true, true, 12.346},
      {"OHAUS moving", 10, "    12345 kg   ?   ", 10, true, false, 1234.5},
      {"OHAUS negative", 10, "-     123 kg       ", 10, true, true, -12.3},
      {"KERN stable", 11, "ST,GS  12.345kg", 11, true, true, 12.345},
      {"KERN moving", 11, "US,GS  12.345kg", 11, true, false, 12.345},
      {"Digi IBM POS", 12, "12.34", 16, true, true, 12.34},
      {"Digi IBM POS, short line", 12, "12.3", 14, false, true, 12.3},
      {"Digi continuous", 13, "012.345", 16, true, true, 12.345},
      {"Generic number", 14, "1.5", 14, true, false, 1.5},
      {"Generic, stable only, kg", 15, "  12.345 kg", 16, true, true, 12.345},
      {"Generic, stable only, grams", 15, "  12345 g", 0, true, true, 12.345},
      {"Weight at the end, tonnes", 16, "18.06.19 23:10  Huvud Total   0.012345 t", 16, true, false,
       12.345},
      {"Weight at the end, kg", 16, "Netto    25,5 KG", 16, true, false, 25.5},
      {"Weight at the end: two blanks and a number", 16, "  12.345", 16, true, false, 12.345},
      // A Modbus reply has no blank: detection would take it for a weight at
      // the end; the SEG scale is chosen, never detected.
      {"SEG factor 2, one decimal", 17, kSeg1234, 16, true, true, 61.7, Seg(2, 1)},
      {"SEG without factor", 17, kSeg1234, 16, true, true, 1234, Seg(0, 0)},
      {"SEG reply of another address", 17, ":F70304000004D22C", 16, false, true, 1234, Seg(0, 0)},
  };
}

TEST(ScaleLines, EveryTypeIsRecognisedAcceptedJudgedAndWeighedAsItsLinesSay) {
  for (const LineCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Detected(c.line), c.detected);
    EXPECT_EQ(IsScaleInputValid(c.type, c.line, c.params), c.accepted);
    EXPECT_EQ(IsScaleWeightStable(c.type, c.line), c.stable);
    if (c.accepted) {
      EXPECT_NEAR(ScaleKg(c.type, c.line, c.params), c.kg, 1e-9);
    }
  }
}

TEST(ScaleLines, TheSegWeightTextHasTheDecimalsOfTheGrossEdit) {
  EXPECT_EQ(ScaleKgStr(17, kSeg1234, Seg(2, 1)), "61.7");
  EXPECT_EQ(ScaleKgStr(17, kSeg1234, Seg(2, 3)), "61.700");
  // A reply that is not the weight registers' has no weight.
  EXPECT_EQ(ScaleKg(17, ":F8030200025E7F", Seg(2, 1)), 0);
}

TEST(ScaleLines, EachTypeNamesItselfWhenRecognised) {
  EXPECT_EQ(ScaleTypeName(1, 15), "Ishida17");
  EXPECT_EQ(ScaleTypeName(6, 16), "ToledoContinius 16char");
  EXPECT_EQ(ScaleTypeName(6, 17), "ToledoContinius 17char");
  EXPECT_EQ(ScaleTypeName(16, 20), "vtGenericKgAtEnd");
  EXPECT_EQ(ScaleTypeName(12, 5), "");
  EXPECT_EQ(ScaleTypeTitle(12), "Digi DS-640 / DS-860 (IBM Pos)");
}

// Every test line reads back as what it was built from, and the types that
// are recognised from their lines recognise their own test lines.
TEST(ScaleLines, TestLinesOfEveryTypeReadBack) {
  TScaleLineParams p;
  p.SegFactor = 2;
  p.Decimals = 3;
  for (int type = 1; type <= kMaxScaleType; ++type) {
    for (double kg : {0.0, 12.3, 18.5, 402.5}) {
      for (bool stable : {true, false}) {
        SCOPED_TRACE("type " + std::to_string(type) + ", " + std::to_string(kg) + " kg" +
                     (stable ? ", stable" : ", moving"));
        const std::string line = BuildSimLine(stable, type, kg, p);
        EXPECT_TRUE(IsScaleInputValid(type, line, p)) << "[" << line << "]";
        EXPECT_NEAR(ScaleKg(type, line, p), kg, 1e-6) << "[" << line << "]";
        const bool flagless = type == 7 || type == 12 || type == 13 || type == 15 || type == 17;
        if (type != 14 && type != 16 && !flagless) {
          EXPECT_EQ(IsScaleWeightStable(type, line), stable) << "[" << line << "]";
        }
        if (type <= 11 || type == 16) {
          EXPECT_EQ(Detected(line), type) << "[" << line << "]";
        }
      }
    }
  }
  EXPECT_EQ(BuildSimLine(true, 1, 12.345).substr(0, 4), "2514");
  EXPECT_EQ(BuildSimLine(true, 4, 12.345).substr(0, 6), "123456");
  EXPECT_EQ(BuildSimLine(true, 7, 12.5), "BURGP1 02.10.06 11:23 12.500");
  EXPECT_EQ(BuildSimLine(true, 16, 12.345).substr(0, 30), "18.06.19 23:10  Huvud Total   ");
}

// ---------------------------------------------------------------------------
// Modbus ASCII

TEST(ModbusAscii, FramesCarryTheirBytesInHexAndTheTwosComplementCheckByte) {
  // F8 03 00 5F 00 01: sum 0x15B, low byte 5B, check byte A5.
  EXPECT_EQ(BuildModbusFrame(SegFactorQuery(248)), ":F803005F0001A5\r\n");
  // F8 03 00 08 00 02: sum 0x105, low byte 05, check byte FB.
  EXPECT_EQ(BuildModbusFrame(SegWeightQuery(248)), ":F80300080002FB\r\n");
  EXPECT_EQ(ModbusLrc({}), 0);
  TModbusMsg back;
  EXPECT_TRUE(ParseModbusFrame(":F80300080002FB\r\n", back));
  EXPECT_EQ(back, SegWeightQuery(248));
  EXPECT_FALSE(ParseModbusFrame(":F80300080002FC\r\n", back));  // wrong check byte
  EXPECT_FALSE(ParseModbusFrame("F80300080002FB", back));       // no colon
  int factor = 0;
  EXPECT_TRUE(ParseSegFactorReply(BuildSegFactorReply(248, 2), factor));
  EXPECT_EQ(factor, 2);
  EXPECT_FALSE(ParseSegFactorReply(kSeg1234, factor));
  EXPECT_EQ(BuildSegWeightReply(248, 1234), kSeg1234 + "\r\n");
}

// ---------------------------------------------------------------------------
// The stability ring

TEST(StabilityRing, ShrinksToTwoAndAHalfTimesTheIntervalAndIsStableWhenAllSlotsAgree) {
  {
    // A scale sending every 2 s: 5 slots after the second reading.
    TVektStable ring(20);
    ring.Add(10, 100);
    EXPECT_EQ(ring.Size(), 20);
    ring.Add(10, 102);
    EXPECT_EQ(ring.Size(), 5);
    EXPECT_FALSE(ring.IsStable());  // slots 3-5 still 0
    for (int i = 0; i < 3; ++i) ring.Add(10, 104 + 2 * i);
    EXPECT_TRUE(ring.IsStable());
    ring.Add(10.5, 110);
    EXPECT_FALSE(ring.IsStable());
  }
  {
    // Four readings a second: N' rounds to 1, outside 3..19, 20 slots kept.
    TVektStable ring(20);
    for (int i = 0; i < 10; ++i) ring.Add(5, 10 + 0.25 * i);
    EXPECT_EQ(ring.Size(), 20);
  }
  {
    // The bounds: 1.2 s gives 3 slots, 7.6 s 19; 0.8 s (2) and 10 s (25)
    // leave the size as it is.
    for (auto [interval, size] : {std::pair{1.2, 3}, {7.6, 19}, {0.8, 20}, {10.0, 20}}) {
      TVektStable ring(20);
      ring.Add(1, 50);
      ring.Add(1, 50 + interval);
      EXPECT_EQ(ring.Size(), size) << interval;
    }
  }
  {
    // A new ring is all zeros: stable for a reading of 0.
    TVektStable ring(20);
    EXPECT_TRUE(ring.IsStable());
    ring.Add(0, 1);
    EXPECT_TRUE(ring.IsStable());
  }
}

TEST(StabilityRing, ShrinkingBehindTheWritePositionRestartsIt) {
  TVektStable ring(20);
  for (int i = 0; i < 8; ++i) ring.Add(i + 1, 0.1 * i);  // 8 quick readings: 20 slots
  ASSERT_EQ(ring.WritePos(), 8);
  ring.Add(9, 0.7 + 2.0);  // 2 s later: 5 slots, position 8 lies beyond them
  EXPECT_EQ(ring.Size(), 5);
  EXPECT_EQ(ring.Slots()[0], 9);
  EXPECT_EQ(ring.WritePos(), 1);
  EXPECT_EQ(ring.Slots()[1], 2);  // kept slots keep their values
}

// ---------------------------------------------------------------------------
// The port dialog

class PortDialog : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::TestApp(); }
};

TEST_F(PortDialog, SettingsGoInAndComeBackOut) {
  TSerialPortSelect d;
  d.SetFreeOnClose(false);
  EXPECT_EQ(d.CPort->count(), 51);
  EXPECT_EQ(d.GetPortName(), "COM1");
  EXPECT_EQ(d.GetBaud(), 2400);
  QStringList speeds;
  for (int i = 0; i < d.CSpeed->count(); ++i) speeds << d.CSpeed->itemText(i);
  EXPECT_EQ(speeds.join(","), "300,600,1200,2400,4800,9600,19200,38400");

  struct Case {
    std::string port;
    int baud, address, type;
    std::string parity;
    int bits;
    std::string portOut;
    int baudOut, typeOut;
    std::string parityOut;
    int bitsOut;
  };
  const Case cases[] = {
      {"COM3", 9600, 248, 0, "NONE", 8, "COM3", 9600, 0, "NONE", 8},
      {"\\\\.\\COM12", 19200, 7, 12, "ptEVEN", 7, "COM12", 19200, 12, "EVEN", 7},
      {"COM5", 36400, 248, 13, "SPACE", 8, "COM5", 38400, 13, "SPACE", 8},
      {"COM50", 38400, 248, 15, "ptMARK", 8, "COM50", 38400, 15, "MARK", 8},
      {"COM2", 4800, 9, 17, "ODD", 7, "COM2", 4800, 17, "ODD", 7},
      {"COM2", 4800, 248, 9, "ODD", 8, "COM2", 4800, 0, "ODD", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port + " " + std::to_string(c.baud));
    d.SetSettings(c.port, c.baud, c.address, c.type, c.parity, c.bits);
    EXPECT_EQ(d.GetPortName(), c.portOut);
    EXPECT_EQ(d.GetBaud(), c.baudOut);
    EXPECT_EQ(d.GetScaleType(), c.typeOut);
    EXPECT_EQ(d.GetParity(), c.parityOut);
    EXPECT_EQ(d.GetDataBits(), c.bitsOut);
    EXPECT_EQ(d.GetSegAddress(), c.address);
  }
  // The empty entry gives no port.
  d.CPort->setCurrentIndex(0);
  EXPECT_EQ(d.GetPortName(), "");
}

}  // namespace
