#pragma once
// The rules of a grading line's exit rows and scales that need no window:
// the exit rows' state, clearing them for a new grading program, putting a
// machine class on a row, the exit map files below "SORTCONFIG\", the
// bookings of an exit's output (items counted from kg, kg carried to silos),
// the scale inputs that feed the fixed rows 23-26, the reading of a scale on
// each tick, and the batch number of a new batch.
//
// Qt-free.

#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/sorting/SorteringRecord.h"

class TIniFile;

inline constexpr int GradingExitRows = 26;      // exit rows 1-26
inline constexpr int GradingMachineRows = 22;   // rows 1-22 take the machine's classes
inline constexpr int GradingScaleCount = 6;     // scales 1-6 at the line
inline constexpr int GradingScaleInputs = 4;    // scale inputs 1-4 feed rows 23-26

// What an exit produces (the output kind choice "V"/"I", "S", "M"/"T").
enum class TExitOutputKind : std::int32_t { Item = 0, Silo = 1, IntermediateStore = 2 };

// The state of one exit row that is not a control.
struct TExitRowState {
  std::int32_t MachineExit = -1;   // the machine's exit number; -1 none
  std::int32_t PrisGruppe = 0;     // price group's record number; 0 none
  std::int32_t Klasse = 0;         // sorting class 0-13 of the price group
  std::string PriceGroupText;      // what the price-group field shows
  bool PriceGroupMissing = false;  // the text is a machine class without price group (red)
  double Kg = 0;                   // the kg field
  double MeanWeight = 0;           // mean fruit weight in grams
  std::int32_t Outlet = 0;         // the machine's outlet; shown when above 0
  std::int32_t MachineValue1 = 0;
  std::int32_t MachineValue2 = 0;
  bool ClassSeen = false;
  bool Fixed = false;              // rows 23-26 fed from a scale input
  TExitOutputKind Kind = TExitOutputKind::Item;
  std::string OutputName;          // item or silo name
  double Count = 0;                // items (kind Item) or kg sent (silo kinds)
  std::int32_t OutputFp = 0;       // item or silo record number
  double KgPrEnhet = 1.0;
  std::int32_t BookingFp = 0;      // the batch's stock booking of the item
  std::int32_t BookedCount = 0;
  double SiloKgBooked = 0;         // kg of the present silo booked for this batch
  double EarlierSiloKg = 0;        // kg sent to silos chosen earlier in the batch
  double MachineTotalKg = 0;
  double StartOffsetKg = 0;
  bool RemoveAtFinish = false;
};

using TExitRows = std::array<TExitRowState, GradingExitRows>;

// Clears the rows for a new grading program: every row's ClassSeen; rows
// 1-22 wholly (text, kg, mean weight, outlet, machine exit -1, price group
// and class 0) with their exits of the sorting zeroed; rows 23-26 that are
// not fixed lose their kg, outlet and machine exit and their exits' count
// and kg, and keep their price group. A fixed row is left as it is.
void ClearExitRows(TExitRows& Rows, TSorteringRecord& Sortering);

// A price group as the class matching needs it.
struct TPriceGroupMatch {
  std::int32_t RecNo = 0;
  std::string Name;
  std::int32_t Klasse = 0;
  double MeanWeight = 0;  // grams
};

// Puts a machine class on row Row (1-26): with Match the row and its exit
// take the price group (shown by its name), without it the class name is
// shown as missing and the exit carries the class name with price group and
// class 0. Machine exit, outlet and the two machine values are taken; rows
// 1-22 take the price group's mean weight (0 without one). The log line for
// "Vis klassemeldinger". Rows outside 1-26 are ignored (empty text).
std::string ApplyExitClass(TExitRows& Rows, TSorteringRecord& Sortering, int Row,
                           const std::string& ClassName, const std::string& MainGroup,
                           std::int32_t Outlet, std::int32_t Value1, std::int32_t Value2,
                           const std::optional<TPriceGroupMatch>& Match);

// The exit's price group as chosen by the operator: row and exit take it,
// the row is no longer fixed.
void ApplyChosenPriceGroup(TExitRows& Rows, TSorteringRecord& Sortering, int Row,
                           const TPriceGroupMatch& Group);

// ---- exit map files ----

// "SORTCONFIG\" + main group + "-" + sub group + ".txt"; empty when either
// group is blank or holds a character that would lead the name out of the
// folder ('\', '/', ':', or a leading '.').
std::string ExitMapFileName(std::string_view MainGroup, std::string_view SubGroup);

// The letter an output kind is stored with: "V", "S", "M".
std::string ExitOutputKindLetter(TExitOutputKind Kind);
// The kind a stored letter means: "V" and "I" an item, "S" a silo, "M" and
// "T" an intermediate store (by the first letter, any case); another text
// leaves Current.
TExitOutputKind ExitOutputKindFromText(std::string_view Text, TExitOutputKind Current);

// One row of an exit map as read from the file.
struct TExitMapRow {
  std::int32_t PrisGrfp = 0;
  std::string PrisGrName;
  std::int32_t Sortering = 0;
  std::string GruppeType;  // empty: the row has no output in the map
  std::string GruppeNavn;
  std::int32_t Outfp = 0;
};
using TExitMap = std::array<TExitMapRow, GradingExitRows>;

// Fills Ini (its lines replaced) from the rows: rows 23-26 with a price
// group get PrisGrName, PrisGrfp and Sortering; rows with an output record
// get GruppeType (the kind's letter), GruppeNavn and Outfp.
void WriteExitMap(const TExitRows& Rows, TIniFile& Ini);
TExitMap ReadExitMap(const TIniFile& Ini);

// What loading the map does to the rows and the running sorting: rows 23-26
// with a stored price group take it (shown by its name); rows with a stored
// output kind take the kind its letter means; an item row whose stored item
// Item() gives (name, kg per unit) shows it with an empty count; other rows
// with a stored kind get kg per unit 1.0.
struct TMapItem {
  std::string Name;
  double KgPrEnhet = 1.0;
};
template <typename ItemLookup>
void ApplyExitMap(const TExitMap& Map, TExitRows& Rows, TSorteringRecord& Sortering,
                  ItemLookup&& Item);

// ---- bookings of the outputs ----

// A change of the row's kg while outputs are tracked: the count it gives
// (items: kg / kg per unit cut to a whole number; silo kinds: the kg sent
// to the present silo, kg less the kg of silos chosen earlier, when kg are
// not yet booked; a rest carried in the count is not added twice). Unchanged when the kg per unit is not
// above 0.
double CountFromExitKg(const TExitRowState& Row);

// Kg moved in steps, with what is below the threshold carried on: a change
// is booked only when it is above Threshold (or, when the user typed it,
// below 0); what is booked is counted only when the server took it, so a
// refused movement goes with the next change.
struct TCarriedKg {
  double Booked = 0;
  // The change to book now for the value Current; none while it is carried.
  std::optional<double> Due(double Current, double Threshold, bool Typed = false) const {
    const double change = Current - Booked;
    if (change > -0.005 && change < 0.005) return std::nullopt;  // the same kg
    if (change > Threshold || (Typed && change < 0)) return change;
    return std::nullopt;
  }
  void Taken(double Change) { Booked += Change; }
};
// An exit's silo output: growth of 0.1 kg or less is carried.
inline constexpr double ExitSiloThresholdKg = 0.1;
// The silo the line grades from: growth of 1 kg or less is carried.
inline constexpr double FeedSiloThresholdKg = 1.0;

// The stock booking note of a produced item: "Sortert " + the batch's
// delivery numbers + " for " + member number + " " + member name + " av " +
// the user's name + " Lot=" + batch number.
std::string ProducedItemNote(const TSorteringRecord& Sortering, const std::string& UserName,
                             const std::string& LotNr);

// ---- scales and scale inputs ----

// A scale input: scales A, B, C (1-6, 0 none) and exit rows D, E (1-26, 0
// none); stored as seven digits "abcddee".
struct TScaleInput {
  int A = 0, B = 0, C = 0, D = 0, E = 0;
  bool operator==(const TScaleInput&) const = default;
};
// Digits that are not a number count as 0; out-of-range parts become 0.
TScaleInput ParseScaleInput(std::string_view Digits);
std::string ScaleInputDigits(const TScaleInput& Input);
// "V" + a, "-V" + b, "+V" + c, "-C" + d, "-C" + e for the parts in range;
// empty when the input is off.
std::string ScaleInputText(const TScaleInput& Input);
// + scale a - scale b + scale c - exit d - exit e (Scales and Exits 0-based
// arrays of kg of scales 1-6 and exit rows 1-26).
double ScaleInputValue(const TScaleInput& Input,
                       const std::array<double, GradingScaleCount>& Scales,
                       const std::array<double, GradingExitRows>& Exits);

// The kg state of one scale at the line.
struct TScaleState {
  double ZeroOffset = 0;
  double LastLoad = 0;
  double EndReading = 0;
};
// What the scale form reports on a tick.
struct TScaleSample {
  double Reading = 0;
  bool Stable = false;
  bool RunningTotal = false;
};
// One tick's reading: the value the scale's field shows now, or none when
// the shown value stays. A running total is shown as it comes; a reading
// below 0.15 kg after a load above 0.6 kg adds that load to the offset (the
// load was taken off); a stable reading is the new load.
std::optional<double> ScaleTick(TScaleState& State, const TScaleSample& Reading);
// The scale shows 0 kg for the load on it.
void ResetScaleState(TScaleState& State, double LastStable);
// At the start of a batch: a load lying on the scale when the last batch
// ended does not count once it is taken off.
void StartBatchScaleState(TScaleState& State);
// A stored scale number for the kg going in: 1-6, else 0.
int ValidKgInScale(std::int32_t Value);

// ---- batch numbers ----

// The batch number of a new batch by the setting: 0 the delivery number, 1
// day of month, hour and minute of Now ("311830"), 2 NextRunning (the
// server's next running number). Another setting gives the delivery number.
std::string BatchNumberText(std::int32_t Setting, std::int32_t DeliveryNr, double Now,
                            std::int32_t NextRunning);

// ---- template body ----

template <typename ItemLookup>
void ApplyExitMap(const TExitMap& Map, TExitRows& Rows, TSorteringRecord& Sortering,
                  ItemLookup&& Item) {
  for (int i = 1; i <= GradingExitRows; ++i) {
    const TExitMapRow& m = Map[i - 1];
    TExitRowState& r = Rows[i - 1];
    if (i > GradingMachineRows && m.PrisGrfp > 0) {
      TSorteringUtgang& u = Sortering.Utgang[i - 1];
      u.PrisGruppe = m.PrisGrfp;
      u.PrisGruppeNavn.set(m.PrisGrName);
      u.Klasse = static_cast<std::uint8_t>(m.Sortering);
      r.PrisGruppe = m.PrisGrfp;
      r.Klasse = m.Sortering;
      r.PriceGroupText = m.PrisGrName;
      r.PriceGroupMissing = false;
    }
    if (m.GruppeType.empty()) continue;
    r.Kind = ExitOutputKindFromText(m.GruppeType, r.Kind);
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(m.GruppeType[0])));
    if (letter == 'V' || letter == 'I') {
      if (m.Outfp > 0) {
        std::optional<TMapItem> item = Item(m.Outfp);
        if (item) {
          r.OutputName = item->Name;
          r.OutputFp = m.Outfp;
          r.KgPrEnhet = item->KgPrEnhet;
          r.Count = 0;
        }
      }
    } else {
      r.KgPrEnhet = 1.0;
    }
  }
}
