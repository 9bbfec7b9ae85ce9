#pragma once
// The employee record of the server table "Ansatt": 2,286 bytes, one record
// per employee or picker. The record is the wire format.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t AnsattRecordSize = 2286;

// One of the eight procedure document groups of an employee.
#pragma pack(push, 1)
struct TAnsattDocGroup {
  std::int32_t Fp;    // record number of the document group; 0 = none
  ShortStr<40> Name;  // its name
};
#pragma pack(pop)
static_assert(sizeof(TAnsattDocGroup) == 45);

#pragma pack(push, 1)
struct TAnsattRecord {
  TRecordHeader Header;                 //    0
  ShortStr<40> ForNavn;                 //   49 first name
  ShortStr<40> EtterNavn;               //   90 family name
  ShortStr<40> Email;                   //  131 private e-mail address
  ShortStr<40> Mobil;                   //  172 telephone
  ShortStr<40> Passport;                //  213
  ShortStr<40> Fagforening;             //  254 trade union
  ShortStr<40> BankKonto;               //  295 bank account number
  ShortStr<40> PlaceOfBirth;            //  336
  ShortStr<30> Avd;                     //  377 department (category "AD")
  std::int32_t WorkFp;                  //  408 the open work period; kept by the server
  std::int32_t Status;                  //  412 1-7 (AnsattStatusText)
  std::int32_t AnsattNr;                //  416 employee number (picker number for pickers)
  std::int32_t SkiftNo;                 //  420 crew/shift number 0-9
  ShortStr<255> LocalAdresse;           //  424 multi-line
  ShortStr<255> Adresse;                //  680 home address, multi-line
  ShortStr<30> Nationality;             //  936 category "CO"
  ShortStr<255> Anmerk;                 //  967 note, multi-line
  ShortStr<30> Stilling;                // 1223 position (category "WP")
  std::int32_t Forhold;                 // 1254 employment type 0-6 (AnsattTypeText)
  double AnsattFra;                     // 1258 employed from (date)
  double AnsattTil;                     // 1266 employed to (date)
  ShortStr<30> AlarmStilling;           // 1274 post at alarm (crew)
  ShortStr<30> Lugar;                   // 1305 cabin (crew)
  ShortStr<30> Dekk;                    // 1336 deck (crew)
  ShortStr<30> SeamanBook;              // 1367 (crew)
  ShortStr<30> RulleNr;                 // 1398 muster number (crew)
  std::int32_t EmbarkDate;              // 1429 day number
  ShortStr<30> Port;                    // 1433 category "PT"
  ShortStr<30> Country;                 // 1464 category "CO"
  std::uint8_t AktiverTurnus;           // 1495 takes part in rotation planning
  std::int32_t DagerOn;                 // 1496 days on per rotation
  std::int32_t DagerFri;                // 1500 days off per rotation
  double TurnusFra;                     // 1504 rotation start (date and time)
  std::uint8_t TurnusUnplanned;         // 1512
  ShortStr<40> NextOfKinName;           // 1513
  std::int32_t NextOfKinRelation;       // 1554 0-6 (RelationText)
  ShortStr<40> NextOfKinTlf;            // 1558
  std::int32_t LunchLengd;              // 1599 lunch break, minutes
  std::uint8_t PayedLunch;              // 1603
  double BaseSalary;                    // 1604 base pay per hour
  TAnsattDocGroup DocGroups[8];         // 1612 procedure document groups 1-8
  ShortStr<20> Password;                // 1972 outside login with the employee number; never
                                        //      sent by the server (blank: keep the stored one)
  ShortStr<10> PersonNr;                // 1993 personal-number part of the identity number
  ShortStr<10> PNr;                     // 2004 birth date / D-number part
  ShortStr<30> Area;                    // 2015 area of business (category "A1")
  std::int32_t FotoDocFp;               // 2046 photo in the document table; 0 = none
  std::int32_t HiredByNr;               // 2050 pickers: member number of the hiring grower
  std::int32_t HiredByFp;               // 2054 pickers: that grower's member record number
  ShortStr<60> HiredByName;             // 2058 pickers: that member's display text
  double SalaryMin;                     // 2119 piece work: minimum pay per hour
  double SalaryPrKg;                    // 2127 piece work: pay per kg
  std::int32_t StillingsProsent;        // 2135 position percentage
  std::int32_t SalarySetup;             // 2139 work-time scheme 1-6; 0 = none chosen
  char Gender;                          // 2143 ' ' not given, 'M', 'F'
  ShortStr<40> EMailFirma;              // 2144 company e-mail address
  double ArbeidsgiverAvg;               // 2185 employer's contribution, percent
  double SkatteProsent;                 // 2193 tax percentage
  ShortStr<10> Sko;                     // 2201 shoe size
  ShortStr<10> Genser;                  // 2212 sweater size
  ShortStr<10> Bukse;                   // 2223 trousers size
  ShortStr<10> Ytterkle;                // 2234 outerwear size
  ShortStr<20> HMSNr;                   // 2245 health-and-safety card number
  std::uint8_t AccessMore;              // 2266 pickers: may see other pickers' pickings
  std::uint8_t WorkHourDisplayHide;     // 2267
  std::int32_t StartLimitMin;           // 2268 clock-in window before the fixed start, minutes
  double StartTime;                     // 2272 fixed work start (time of day)
  std::uint8_t SesongArbeider;          // 2280 seasonal worker
  std::int32_t KortNr;                  // 2281 clock card number; 0 = none
  std::uint8_t IncludeAvdProsedyrer;    // 2285
};
#pragma pack(pop)

static_assert(sizeof(TAnsattRecord) == AnsattRecordSize);
static_assert(std::is_trivially_copyable_v<TAnsattRecord>);
static_assert(offsetof(TAnsattRecord, ForNavn) == 49);
static_assert(offsetof(TAnsattRecord, Avd) == 377);
static_assert(offsetof(TAnsattRecord, WorkFp) == 408);
static_assert(offsetof(TAnsattRecord, AnsattNr) == 416);
static_assert(offsetof(TAnsattRecord, LocalAdresse) == 424);
static_assert(offsetof(TAnsattRecord, Nationality) == 936);
static_assert(offsetof(TAnsattRecord, Stilling) == 1223);
static_assert(offsetof(TAnsattRecord, AnsattFra) == 1258);
static_assert(offsetof(TAnsattRecord, EmbarkDate) == 1429);
static_assert(offsetof(TAnsattRecord, AktiverTurnus) == 1495);
static_assert(offsetof(TAnsattRecord, TurnusUnplanned) == 1512);
static_assert(offsetof(TAnsattRecord, LunchLengd) == 1599);
static_assert(offsetof(TAnsattRecord, BaseSalary) == 1604);
static_assert(offsetof(TAnsattRecord, DocGroups) == 1612);
static_assert(offsetof(TAnsattRecord, Password) == 1972);
static_assert(offsetof(TAnsattRecord, PersonNr) == 1993);
static_assert(offsetof(TAnsattRecord, PNr) == 2004);
static_assert(offsetof(TAnsattRecord, FotoDocFp) == 2046);
static_assert(offsetof(TAnsattRecord, HiredByFp) == 2054);
static_assert(offsetof(TAnsattRecord, HiredByName) == 2058);
static_assert(offsetof(TAnsattRecord, SalaryMin) == 2119);
static_assert(offsetof(TAnsattRecord, SalarySetup) == 2139);
static_assert(offsetof(TAnsattRecord, Gender) == 2143);
static_assert(offsetof(TAnsattRecord, EMailFirma) == 2144);
static_assert(offsetof(TAnsattRecord, ArbeidsgiverAvg) == 2185);
static_assert(offsetof(TAnsattRecord, Sko) == 2201);
static_assert(offsetof(TAnsattRecord, HMSNr) == 2245);
static_assert(offsetof(TAnsattRecord, AccessMore) == 2266);
static_assert(offsetof(TAnsattRecord, StartLimitMin) == 2268);
static_assert(offsetof(TAnsattRecord, StartTime) == 2272);
static_assert(offsetof(TAnsattRecord, SesongArbeider) == 2280);
static_assert(offsetof(TAnsattRecord, KortNr) == 2281);
static_assert(offsetof(TAnsattRecord, IncludeAvdProsedyrer) == 2285);

// Server functions of table "Ansatt" (request 55).
namespace AnsattFn {
// I1 employee number -> I2 record number (> 0 found).
inline constexpr std::int16_t FindByNr = 2001;
// -> I1 the next free employee number.
inline constexpr std::int16_t NextNr = 2002;
// I1 own record number, S1 first name, S2 family name -> I1 another employee of that name.
inline constexpr std::int16_t FindByName = 2007;
// I1 picker number, I2 own record number, I3 the hiring member's record number -> I1 > 0 when
// another picker of that member has the number.
inline constexpr std::int16_t PickerNrUsed = 2010;
// I1 employee number, I2 own record number, S1 password -> I1 1 when no other employee of that
// number has that password. Only for users who may administer employees.
inline constexpr std::int16_t PasswordUnique = 2011;
// I1 card number -> I1 employee number, I2 record number (> 0 found).
inline constexpr std::int16_t FindByCard = 2012;
// I1 the employee to keep, I2 the other -> I1 the number of records (work periods, certificates,
// procedure links, crew items) moved to the kept one; the client then deletes the other. Only
// for users who may administer employees.
inline constexpr std::int16_t Combine = 2009;
// The stand-in's own: I1 employee record number -> I2 1 when a password is set. Only for users
// who may administer employees.
inline constexpr std::int16_t HasPassword = 2090;
// The stand-in's own: I1 employee record number -> the password removed and the employee's
// outside login closed; I1 1 when done. Only for users who may administer employees.
inline constexpr std::int16_t RemovePassword = 2091;
}  // namespace AnsattFn

// List views of table "Ansatt".
namespace AnsattView {
// The employee list ("¦Nr¦No¦¦", names, department, status): N2 the
// at-work choice (0 all, 1 at work, 2 not), N3 the employment type and N4
// the status (0 all); the filter "project|department|area".
inline constexpr std::int16_t List = 1002;
// The next-of-kin view of the employee list (print title "Pårørende").
inline constexpr std::int16_t NextOfKinView = 5;
// The work-hour status board: one line per employee (L1: 0 all, 1 at work,
// 2 off; filter "O" when off, "|" and the department), columns first name,
// family name, clock-in, clock-out, hours today, this week, this month.
inline constexpr std::int16_t StatusBoardType = 1009;
inline constexpr std::int16_t StatusBoardView = 1001;
}  // namespace AnsattView

// Who may administer employees: level 9 and above, or level 6 and above
// with the staff-administration right (access area 28, "Ansatt oversikt").
inline constexpr std::int32_t AnsattAdminLevel = 9;
inline constexpr std::int32_t AnsattAdminRightLevel = 6;
inline constexpr int AnsattAdminArea = 28;
inline constexpr bool MayAdministerEmployees(std::int32_t Level, bool StaffAdminRight) {
  return Level >= AnsattAdminLevel || (Level >= AnsattAdminRightLevel && StaffAdminRight);
}
// Who sees an employee's personal number: level 8 and above or the
// staff-administration right (and the employee's own login).
inline constexpr bool MaySeePersonNr(std::int32_t Level, bool StaffAdminRight) {
  return Level > 7 || StaffAdminRight;
}
