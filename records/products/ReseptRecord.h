#pragma once
// The recipe record of the server table "Resept": 1,284 bytes. A recipe
// describes a mixed product (a bag of mixed fruit): the weight of one unit,
// the units in a box, the machine that makes it and up to ten raw items
// (fruit varieties) with their share of the mix, the waste allowed for and
// the price per kg.
//
// Qt-free, so that the stand-in server can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t ReseptRecordSize = 1284;
inline constexpr int ReseptLinjer = 10;  // raw-item lines of a recipe

#pragma pack(push, 1)

// One raw-item line (82 bytes). A line with a blank variety is empty.
struct TReseptLinje {
  ShortStr<30> HovedGruppe;  //  0 main group of the raw item (category "F1")
  ShortStr<30> Sort;         // 31 variety (category "F2" under the main group)
  std::int32_t Mix;          // 62 share in the mix in percent ("%Mix")
  std::int32_t Min;          // 66 minimum share in percent
  std::int32_t Max;          // 70 maximum share in percent
  double PrisPrKg;           // 74 price per kg
};
static_assert(sizeof(TReseptLinje) == 82);

struct TReseptRecord {
  TRecordHeader Header;                    //    0
  std::uint8_t Reserved49[8];              //   49 carried as it came
  ShortStr<60> Navn;                       //   57 recipe name
  ShortStr<30> VareNr;                     //  118 item number of the product
  std::int32_t Vekt;                       //  149 weight of one unit in grams
  std::int32_t AntPrKasse;                 //  153 units (bags) per box
  ShortStr<255> Anmerk;                    //  157 note
  TReseptLinje Linje[ReseptLinjer];        //  413 raw-item lines 1-10
  std::int16_t Svinn[ReseptLinjer];        // 1233 waste percentage of lines 1-10
  ShortStr<30> Maskin;                     // 1253 machine (category "MR")
};

#pragma pack(pop)

static_assert(sizeof(TReseptRecord) == ReseptRecordSize);
static_assert(std::is_trivially_copyable_v<TReseptRecord>);
static_assert(offsetof(TReseptRecord, Navn) == 57);
static_assert(offsetof(TReseptRecord, VareNr) == 118);
static_assert(offsetof(TReseptRecord, Vekt) == 149);
static_assert(offsetof(TReseptRecord, AntPrKasse) == 153);
static_assert(offsetof(TReseptRecord, Anmerk) == 157);
static_assert(offsetof(TReseptRecord, Linje) == 413);
static_assert(offsetof(TReseptRecord, Svinn) == 1233);
static_assert(offsetof(TReseptRecord, Maskin) == 1253);

// The figures of one raw-item line as the recipe form shows them.
struct TReseptFigures {
  double Netto = 0;    // grams of the raw item in one unit
  double Brutto = 0;   // grams with the waste
  double Kostnad = 0;  // cost of the gross grams at the price per kg
};

// Netto = weight x mix / 100; brutto = (waste + 100) x netto / 100;
// cost = price per kg x brutto / 1000.
inline TReseptFigures ReseptLineFigures(double WeightGrams, double MixPercent,
                                        double WastePercent, double PricePerKg) {
  TReseptFigures f;
  f.Netto = WeightGrams * MixPercent / 100.0;
  f.Brutto = (WastePercent + 100.0) * f.Netto / 100.0;
  f.Kostnad = PricePerKg * f.Brutto / 1000.0;
  return f;
}

// List view types and view numbers of table "Resept".
namespace ReseptView {
// The recipe overview's list and its view (name, item number, weight, bags
// per box, machine).
inline constexpr std::int16_t ListType = 1002;
inline constexpr std::int16_t Overview = 101;
}  // namespace ReseptView
