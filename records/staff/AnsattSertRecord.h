#pragma once
// The certificate record of the server table "AnsattSert": 532 bytes, one
// certificate or course of one employee. The header's first link key
// (offset 8) holds the owning employee's record number.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t AnsattSertRecordBytes = 532;

#pragma pack(push, 1)
struct TAnsattSertRecord {
  TRecordHeader Header;         //   0 LinkKey1: the holder's employee record number
  ShortStr<40> Tittel;          //  49 course title
  std::int32_t GyldigFra;       //  90 valid from (day number)
  std::int32_t GyldigTil;       //  94 valid to (day number; 0: never expires)
  ShortStr<255> Anmerk;         //  98 note
  ShortStr<60> Innehaver;       // 354 holder's name as shown
  ShortStr<30> KursKode;        // 415 course code (category "CT")
  ShortStr<40> StcwRef;         // 446 reference text of the course code
  std::uint8_t Planlagt;        // 487 planned, not yet taken
  std::int32_t PlanlagtDato;    // 488 planned date (day number)
  std::int32_t Krav;            // 492 requirement kind 0-3
  std::uint8_t UtgarAldri;      // 496 never expires
  std::uint8_t Reserved497[35]; // 497
};
#pragma pack(pop)

static_assert(sizeof(TAnsattSertRecord) == AnsattSertRecordBytes);
static_assert(std::is_trivially_copyable_v<TAnsattSertRecord>);
static_assert(offsetof(TAnsattSertRecord, GyldigFra) == 90);
static_assert(offsetof(TAnsattSertRecord, Innehaver) == 354);
static_assert(offsetof(TAnsattSertRecord, KursKode) == 415);
static_assert(offsetof(TAnsattSertRecord, Planlagt) == 487);
static_assert(offsetof(TAnsattSertRecord, Krav) == 492);
static_assert(offsetof(TAnsattSertRecord, UtgarAldri) == 496);

// List views of table "AnsattSert".
namespace AnsattSertView {
// View type 0, view 1003: one employee's certificates (L1 the employee's
// record number), for the certificate page.
inline constexpr std::int16_t PageType = 0;
inline constexpr std::int16_t PageView = 1003;
// View type 1003: the certificate overview (filter "department|course
// code"; L1 the type choice 0 all, 1 finished, 2 planned; L2 an expiry
// limit, a day number, 0 none; L3 an employee's record number, 0 all).
// View 1004 is its standard view and the one employee's list that the
// copy reads (L1 0, L2 0, L3 the employee).
inline constexpr std::int16_t OverviewType = 1003;
inline constexpr std::int16_t OverviewView = 1004;
// Overview columns (after the attached-text mark in column 0).
inline constexpr int ColHolder = 1;
inline constexpr int ColCode = 2;
// View type 1007, view 1001: the chart's lines (L1 an employee's record
// number, 0 all; L2 the status choice 0 all, 1 active; filter
// "|department|course code"), one per certificate.
inline constexpr std::int16_t ChartType = 1007;
inline constexpr std::int16_t ChartView = 1001;
// The chart line's columns.
inline constexpr int ChartColRowText = 0;
inline constexpr int ChartColCode = 2;
inline constexpr int ChartColGroup = 3;
inline constexpr int ChartColFrom = 4;
inline constexpr int ChartColTo = 5;
inline constexpr int ChartColKind = 6;
inline constexpr int ChartColHolder = 7;
// The chart line's kind letters: never expires, planned; any other letter
// ("G") a certificate with a validity.
inline constexpr char ChartKindNever = 'N';
inline constexpr char ChartKindPlanned = 'P';
inline constexpr char ChartKindValid = 'G';
// View type 1009 (filter: employees' record numbers separated by commas)
// and view type 1010 (filter: a department), view 1007: the certificates
// of employees by their position.
inline constexpr std::int16_t ByEmployeesType = 1009;
inline constexpr std::int16_t ByDepartmentType = 1010;
inline constexpr std::int16_t ByPositionView = 1007;
}  // namespace AnsattSertView

// The type choice of the certificate overview.
inline constexpr std::int32_t SertTypeAll = 0;
inline constexpr std::int32_t SertTypeFinished = 1;
inline constexpr std::int32_t SertTypePlanned = 2;

// Users who see the certificates of other employees than their own linked
// one: level 9 and above, and users with the staff-administration or the
// staff-overview right (both access area 28, "Ansatt oversikt").
inline constexpr std::int32_t SertSeeAllLevel = 9;
inline constexpr int SertSeeAllArea = 28;
inline constexpr bool MaySeeAllCertificates(std::int32_t Level, bool StaffRight) {
  return Level >= SertSeeAllLevel || StaffRight;
}

// Whether a certificate belongs in the overview's list for the type choice
// Type and the expiry limit Limit (a day number; 0 none): finished courses
// are those not planned, planned those planned; with a limit only
// certificates valid to before it (never-expiring ones not).
inline constexpr bool SertMatchesChoice(const TAnsattSertRecord& R, std::int32_t Type,
                                        std::int32_t Limit) {
  if (Type == SertTypeFinished && R.Planlagt != 0) return false;
  if (Type == SertTypePlanned && R.Planlagt == 0) return false;
  if (Limit > 0) {
    if (R.UtgarAldri != 0 || R.GyldigTil <= 0 || R.Planlagt != 0) return false;
    if (R.GyldigTil >= Limit) return false;
  }
  return true;
}
