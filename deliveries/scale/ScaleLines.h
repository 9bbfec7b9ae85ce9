#pragma once
// The line rules of the serial scales, free of the user interface: which
// scale type a line comes from, whether a line of a known type is a
// reading at all, whether it is stable and what weight it carries; the
// Modbus ASCII frames of the SEG A2-H14; the stability ring of the scales
// that have no stable flag; and the test lines of every type.
//
// Lines here are the trimmed lines of the form's line handling: leading CR
// and LF removed, up to two trailing CR or LF removed. Positions in the
// comments are 1-based character positions in that line.
//
// A scale type is a number kept in the scale settings files ("VektType"),
// so the numbers never change:
//    0 not known yet (auto detection)
//    1 Ishida, 17 characters           10 OHAUS 3000
//    2 Ishida, 22 characters           11 KERN UFB
//    3 Sartorius, 16 characters        12 Digi DS-640/DS-860, polled (IBM POS)
//    4 Sartorius, 22 characters        13 Digi DS-640/DS-860, continuous
//    5 Cardinal SMA                    14 generic: a line holding a number
//    6 Toledo continuous               15 generic, stable weight only
//    7 Burg belt scale, polled         16 generic, weight at the end of the line
//    8 Dino Argedo DFW                 17 SEG A2-H14 (Modbus ASCII, polled)
//    9 Toledo SICS
// Types 1-11, 14 and 16 are recognised from their lines; 12, 13, 15 and 17
// only come from the settings.

#include <cstdint>
#include <string>
#include <vector>

enum TVektType : int {
  vtAuto = 0,
  vtIshida17 = 1,
  vtIshida22 = 2,
  vtSartorius16 = 3,
  vtSartorius22 = 4,
  vtCardinalSMA = 5,
  vtToledoContinuous = 6,
  vtBurgPolling = 7,
  vtDinoArgedo = 8,
  vtToledoSICS = 9,
  vtOhaus3000 = 10,
  vtKernUFB = 11,
  vtDigiIbmPos = 12,
  vtDigiContinuous = 13,
  vtGeneric = 14,
  vtGenericStableOnly = 15,
  vtGenericKgAtEnd = 16,
  vtSEG_A2_H14 = 17,
};
inline constexpr int kMaxScaleType = 17;

// The default Modbus address of the SEG A2-H14.
inline constexpr int kDefaultSegAddress = 248;

// What the rules of some types need beyond the line.
struct TScaleLineParams {
  int SegAddress = kDefaultSegAddress;  // type 17: the scale's Modbus address
  int SegFactor = 0;                    // type 17: the scale-factor register (0: not read)
  int Decimals = 3;                     // type 17: decimals of the weight text
};

// ---------------------------------------------------------------------------
// Recognition

// The type of the first of the recognisers of types 1-11 (in that order)
// that matches the line; 0 when none does.
int RecogniseScaleLine(const std::string& Line);
// Whether the line matches the recogniser of one of the types 1-11.
bool MatchesScaleType(int Type, const std::string& Line);
// Type 16: the last blank-separated text of the line (a trailing "kg" or
// " t" removed) is empty or a number.
bool IsKgAtEndLine(const std::string& Line);
// Type 14: the line holds only digits, "." and "," once blanks and control
// characters are ignored.
bool IsNumberLine(const std::string& Line);
// The name shown when a type has been recognised from a line of length
// Len (type 6 names its line length); empty for the types that are only
// chosen.
std::string ScaleTypeName(int Type, std::size_t Len);
// The name of a type for the user: the recognised name, or for the chosen
// types their name in the port dialog.
std::string ScaleTypeTitle(int Type);
// A line of the scale as the form's caption shows it: its control
// characters (STX, ETX, CR, LF and the other codes below 32, and DEL) left
// out, the rest as it came.
std::string ShownScaleLine(const std::string& Line);

// ---------------------------------------------------------------------------
// Judging a line of a known type

// Whether the line is a reading of the type.
bool IsScaleInputValid(int Type, const std::string& Line, const TScaleLineParams& Params = {});
// Whether the reading is stable. Types 14 and 16 have no flag of their
// own: the caller asks its stability ring; here they give false.
bool IsScaleWeightStable(int Type, const std::string& Line);
// The weight text of the line (a number text, not always in kg format:
// "   12.345", "-12.34"); "0.0" or empty when the line has none.
std::string ScaleKgStr(int Type, const std::string& Line, const TScaleLineParams& Params = {});
// The weight in kg: ScaleKgStr parsed with the general number parser; 0
// when it is not a number.
double ScaleKg(int Type, const std::string& Line, const TScaleLineParams& Params = {});
// The parsed number of a weight text (0 when it is not one).
double ParseWeightText(const std::string& Text);

// The Toledo continuous line's status bits (character 3): bit 1 negative,
// bit 2 out of range, bit 3 in motion. Character 2 bits 0-2: the decimal
// point (7: one digit before it, 6: two ... 3: five; else none).
inline constexpr unsigned kToledoNegative = 0x02;
inline constexpr unsigned kToledoOverRange = 0x04;
inline constexpr unsigned kToledoMotion = 0x08;

// ---------------------------------------------------------------------------
// Modbus ASCII (SEG A2-H14)

// A Modbus request before framing: address, function, data.
using TModbusMsg = std::vector<std::uint8_t>;

// The Modbus ASCII check byte: the two's complement of the 8-bit sum.
std::uint8_t ModbusLrc(const TModbusMsg& Bytes);
// ":" + each byte as two upper-case hexadecimal digits + the LRC + CR LF.
std::string BuildModbusFrame(const TModbusMsg& Bytes);
// The bytes of a framed message (":" hex pairs LRC, line end optional);
// false when it is not one or its LRC does not match.
bool ParseModbusFrame(const std::string& Frame, TModbusMsg& Bytes);
// Read one holding register at 95 (the scale factor).
TModbusMsg SegFactorQuery(int Address);
// Read two holding registers from 8 (the weight).
TModbusMsg SegWeightQuery(int Address);
// The scale-factor reply: when the line is longer than 10 characters and
// characters 4-7 are "0302", true and the register's value.
bool ParseSegFactorReply(const std::string& Line, int& Factor);
// The replies of the scale (framed, with CR LF): the factor register and
// the weight registers.
std::string BuildSegFactorReply(int Address, int Factor);
std::string BuildSegWeightReply(int Address, std::uint32_t Value);

// ---------------------------------------------------------------------------
// Test lines

// A line of the given type carrying Weight (kg) and the stable flag, in
// the layout that the rules above accept and read back; without a line
// end. Type 17 gives the weight reply for Params' address and factor.
// Types 1-11 and 16 also give a line that their recogniser matches.
std::string BuildSimLine(bool Stable, int Type, double Weight, const TScaleLineParams& Params = {});

// ---------------------------------------------------------------------------
// TVektStable: the stability ring of the scales without a stable flag

class TVektStable {
 public:
  explicit TVektStable(int Slots = 20);

  // Adds a reading at time Now (seconds). When a previous reading exists,
  // the interval since it gives N' = 2.5 x the interval in seconds,
  // rounded to the nearest integer with halves to even; when N' is 3 to 19
  // and differs from the ring's size, the ring takes N' slots (kept slots
  // keep their values, new ones are 0; the write position restarts at 0
  // when it lies beyond the new end).
  void Add(double Weight, double Now);
  // True when every slot holds exactly the value of the first.
  bool IsStable() const;

  int Size() const { return static_cast<int>(slots_.size()); }
  int WritePos() const { return pos_; }
  const std::vector<double>& Slots() const { return slots_; }

 private:
  std::vector<double> slots_;
  int pos_ = 0;
  bool hasLast_ = false;
  double lastTime_ = 0;
};
