#pragma once
// The harvest-picking record of the server table "Henting": 1,188 bytes, what
// one picker picked for one grower on one field in one time span of one day:
// up to ten class weights in kg, each tied to a price group, their total, the
// unit the fruit is counted in and its kg per unit. Dates are date values
// (days since 30.12.1899, the time of day as the fraction); times are
// fractions of a day. The record is the wire format.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t HentingRecordSize = 1188;
inline constexpr int HentingSlotCount = 10;

// One class slot: a price group and the kg picked in it. Fp 0 is a free slot.
#pragma pack(push, 1)
struct THentingSlot {
  std::int32_t PrisGruppeFp;       // price-group fp; 0 = free slot
  ShortStr<40> PrisGruppeNavn;     // price-group name
  double Kg;                       // kg in this class
};
#pragma pack(pop)
static_assert(sizeof(THentingSlot) == 53);
static_assert(std::is_trivially_copyable_v<THentingSlot>);

#pragma pack(push, 1)
struct THentingRecord {
  TRecordHeader Header;              //    0
  double Dato;                       //   49 date of the picking (crate scanning: date and time of the first crate)
  double FraTid;                     //   57 from time, fraction of a day
  double TilTid;                     //   65 to time, fraction of a day
  std::int32_t AnsattFp;             //   73 picker: fp of the employee record
  ShortStr<60> AnsattNavn;           //   77 picker's name as the picker chooser shows it
  std::int32_t MedlemNr;             //  138 grower's member number
  std::int32_t MedlemFp;             //  142 grower's member fp
  ShortStr<60> MedlemNavn;           //  146 grower's name
  std::int32_t FeltFp;               //  207 field fp
  ShortStr<40> FeltNavn;             //  211 field name as the field chooser shows it
  ShortStr<40> SkannetAv;            //  252 user who made the record at the scale; empty from the edit form
  ShortStr<30> HovedGruppe;          //  293 main group (category F1)
  ShortStr<30> UnderGruppe;          //  324 sub group (category F2 under the main group)
  THentingSlot Slot[HentingSlotCount];  // 355 class slots 1 to 10
  double SumKg;                      //  885 total kg: the sum of the ten slot weights
  ShortStr<255> Kommentar;           //  893 comment
  ShortStr<30> Enhet;                // 1149 unit of count (category FI under the main group)
  double KgPrEnhet;                  // 1180 kg per unit; below 0.001 reads as 1.0
};
#pragma pack(pop)

static_assert(sizeof(THentingRecord) == HentingRecordSize);
static_assert(std::is_trivially_copyable_v<THentingRecord>);
static_assert(offsetof(THentingRecord, Dato) == 49);
static_assert(offsetof(THentingRecord, FraTid) == 57);
static_assert(offsetof(THentingRecord, TilTid) == 65);
static_assert(offsetof(THentingRecord, AnsattFp) == 73);
static_assert(offsetof(THentingRecord, AnsattNavn) == 77);
static_assert(offsetof(THentingRecord, MedlemNr) == 138);
static_assert(offsetof(THentingRecord, MedlemFp) == 142);
static_assert(offsetof(THentingRecord, MedlemNavn) == 146);
static_assert(offsetof(THentingRecord, FeltFp) == 207);
static_assert(offsetof(THentingRecord, FeltNavn) == 211);
static_assert(offsetof(THentingRecord, SkannetAv) == 252);
static_assert(offsetof(THentingRecord, HovedGruppe) == 293);
static_assert(offsetof(THentingRecord, UnderGruppe) == 324);
static_assert(offsetof(THentingRecord, Slot) == 355);
static_assert(offsetof(THentingRecord, SumKg) == 885);
static_assert(offsetof(THentingRecord, Kommentar) == 893);
static_assert(offsetof(THentingRecord, Enhet) == 1149);
static_assert(offsetof(THentingRecord, KgPrEnhet) == 1180);

// The kg per unit as every reader takes it: a value below 0.001 counts as 1.
inline double HentingKgPrEnhet(double Stored) { return Stored < 0.001 ? 1.0 : Stored; }

// Server functions of table "Henting" (request 55).
namespace HentingFn {
// The picking of a picker and field whose from time equals the given one to
// the minute on the same day: I1 picker fp, I2 field fp, S1 the from time as
// a number with 6 decimals (either decimal separator); the reply's I1 is the
// picking's fp (0 when none).
inline constexpr std::int16_t FindHenting = 2003;
// A price group replaced in the picking records of a period, the old group
// named by its name.
inline constexpr std::int16_t ReplaceGroupByName = 2012;
}  // namespace HentingFn

// List views of table "Henting" (view type; the view number picks the column set).
namespace HentingView {
inline constexpr std::int16_t Pickings = 1002;   // the picking overview
inline constexpr std::int16_t DayVolume = 1005;  // day volume report
inline constexpr std::int16_t DayEconomy = 1006; // day economy report
inline constexpr std::int16_t Salary = 1007;     // salary report (views 1 and 2)
inline constexpr std::int16_t HourList = 1008;   // one picker's hour list
// Columns of the picking overview the client sums: quantity, pay, surplus.
inline constexpr int ColQuantity = 4;
inline constexpr int ColPay = 9;
inline constexpr int ColSurplus = 12;
// On table "Ansatt": the pickers a grower hired (N2 the grower's member fp).
inline constexpr std::int16_t PickersOfGrower = 1008;
}  // namespace HentingView
