#pragma once
// The rules of the silo display that need no screen: a layer read from the
// contents list, the height it is drawn with, the mixing check of a layer
// dropped on a silo, the layout text of a display and the movement a
// transfer into another silo makes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/deliveries/SiloInnUtRecord.h"

// One line of the contents list (the movements still in the silos): one
// layer of a silo.
struct TSiloLayerLine {
  std::int32_t MovementFp = 0;   // the line's fp
  std::int32_t SiloFp = 0;       // column 0
  std::int32_t DeliveryFp = 0;   // column 1
  std::int32_t ProducerId = 0;   // column 2: whose fruit (mixing check)
  double Kg = 0;                 // column 6
  double RateIn = 0;             // column 7: kg per minute into the silo
  double RateOut = 0;            // column 8: kg per minute out of it
  std::string MainGroup;         // column 9 (30 characters)
  std::string SubGroup;          // column 10 (30)
  std::string ProducerName;      // column 11 (60)
  std::string InfoText;          // column 12: the fourth text line
  std::int32_t Column13 = 0;     // passed on with the bottom layer
  std::string PriceGroupName;    // column 14 (40)
  std::string SortKey;           // column 15: bottom layer first
  std::string Column16;          // shown before the producer name
  std::string Column17;          // shown before the sub group
};

// The layer of a list line (cells separated by line breaks) with its fp.
TSiloLayerLine SiloLayerOfLine(std::string_view Line, std::int32_t Fp);
// The four text lines of a layer: column 16 and the producer; column 17
// and the sub group; the price group; the info text.
std::string SiloLayerText(const TSiloLayerLine& Layer);

// The height of a layer in pixels: in proportion to the silo's size (a
// size of 0 or less counts as 1 pixel), at least 20 and at most the height
// of the layer area.
int SiloLayerHeight(double Kg, std::int32_t SiloSize, int AreaHeight);

// What the mixing check compares of each layer already in the silo.
struct TSiloLayerKind {
  std::int32_t ProducerId = 0;
  std::string MainGroup;
  std::string SubGroup;
  std::string ProducerName;
};

// The answer of the mixing check: a refusal (another producer or another
// main group) or a warning (another variety) says why in the current
// language.
struct TSiloMix {
  bool Allowed = true;
  bool NoWarning = true;
  std::string Message;
};

// Whether a layer of Producer with MainGroup and SubGroup may go into a
// silo holding Layers (bottom first): an empty silo and a temporary storage
// take anything; otherwise the first layer that differs decides.
TSiloMix SiloCanAccept(const std::vector<TSiloLayerKind>& Layers, bool TemporaryStorage,
                       std::int32_t Producer, const std::string& MainGroup,
                       const std::string& SubGroup);

// The silos a layout text names, left to right: each comma-separated field
// that is a whole number above 0 (blanks around it allowed).
std::vector<std::int32_t> SiloLayoutNumbers(std::string_view Text);
// The layout text of the silos shown: each number followed by ",", the
// trailing commas removed, at most 255 characters (cut after a whole
// number, never inside one).
std::string SiloLayoutText(const std::vector<std::int32_t>& Silos);

// The movement a transfer of Kg into another silo makes of Source: no
// record number, record id or system id, the target silo, kg in and kg
// remaining Kg, in Now, not out, the info text Info (60 characters) and
// the four amounts of the server zero; the rest as in Source.
TSiloInnUtRecord SiloTransferCopy(const TSiloInnUtRecord& Source, std::int32_t TargetFp,
                                  const std::string& TargetName, std::int32_t Kg, double Now,
                                  const std::string& Info);
// What stays in the source of a transfer: the total less the kg moved, not
// below 0.
std::int32_t SiloTransferRest(std::int32_t Total, std::int32_t Kg);
