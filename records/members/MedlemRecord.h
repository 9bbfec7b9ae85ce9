#pragma once
// The member record of the server table "Medlem": 3,390 bytes, one record
// per party the cooperative deals with as a grower or a buyer. The record is
// the wire format: it travels whole between the client and the server.
// The two reserved blocks are not used by the client: they are carried byte
// for byte as read.
//
// Strings are short strings (a length byte and N bytes); dates are day
// numbers; flags are one byte, 0 or 1; multi-line texts use CR LF.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t MedlemRecordSize = 3390;

// Number of A-capital share slots and of yearly turnover figures.
inline constexpr int MedlemShareSlots = 30;
inline constexpr int MedlemTurnoverFirstYear = 2004;
inline constexpr int MedlemTurnoverYears = 18;  // 2004-2021
inline constexpr int MedlemPackingHouses = 4;
inline constexpr int MedlemSprayers = 3;

#pragma pack(push, 1)
// A packing house the member delivers to as a sub-packer's supplier.
struct TMedlemPakkeri {
  std::int64_t Gln;       // +0 GLN of the packing house; 0 none
  std::int32_t LevNr;     // +8 the member's supplier number in its accounting
};

// One of the member's sprayers (for the spraying journal).
struct TMedlemSproyte {
  std::int32_t GodkjentTil;      // +0  approved to (day number; 0 none)
  std::int32_t TankVolum;        // +4  tank volume in litres
  double Trykk;                  // +8  pressure, bar
  double LiterAlleOpne;          // +16 l/min, all nozzles open
  double LiterEnStengt;          // +24 l/min, one closed on each side
  double LiterToStengt;          // +32 l/min, two closed on each side
  ShortStr<16> Navn;             // +40 name or type
  ShortStr<16> DyseFarge;        // +57 nozzle colour
};

struct TMedlemRecord {
  TRecordHeader Header;                 //    0
  ShortStr<60> ForNavn;                 //   49 first name
  ShortStr<60> EtterNavn;               //  110 last name (a company: its name)
  ShortStr<255> Adresse;                //  171 postal address, several lines
  ShortStr<255> Anmerk;                 //  427 remark
  ShortStr<255> InternInfo;             //  683 internal information
  std::int32_t MedlemsNr;               //  939 member number
  ShortStr<30> Omraade;                 //  943 area code (category "MG")
  ShortStr<30> MedlemType;              //  974 member type code (category "MT")
  ShortStr<30> SalgsOrg;                // 1005 sales organisation (category "SS")
  ShortStr<30> HentePunkt;              // 1036 pick-up point (category "HP", slave of the route)
  ShortStr<30> Rute;                    // 1067 truck route (category "LT")
  ShortStr<40> Telefon;                 // 1098 telephone
  ShortStr<40> Mobil;                   // 1139 mobile numbers, separated by commas
  ShortStr<40> Konto;                   // 1180 bank account
  ShortStr<80> EMail;                   // 1221 e-mail addresses, separated by semicolons
  ShortStr<20> Passord;                 // 1302 password of the member's own login
  ShortStr<20> OrgNr;                   // 1323 organisation number
  ShortStr<20> ProdusentNr;             // 1344 national producer number
  ShortStr<20> ZidezoreveduzNr;         // 1365 member number in the sales organisation
  ShortStr<10> KommuneNr;               // 1386 municipality number
  std::int32_t GiftSertUtloper;         // 1397 pesticide authorisation expires
  std::int32_t GjodselPlanTil;          // 1401 fertiliser plan valid to
  std::int32_t LiterPrDa;               // 1405 spray water l/decare; 0 the recommendations
  std::int32_t BKapital;                // 1409 B capital
  std::int32_t CKapital;                // 1413 C capital
  std::int32_t Parter[MedlemShareSlots];        // 1417 A-capital shares, slots 1-30
  std::int32_t LevertKr[MedlemTurnoverYears];   // 1537 delivered fruit in kr, 2004-2021
  std::uint8_t Reserved1609[116];       // 1609
  std::int32_t GardsNr;                 // 1725 farm number
  std::int32_t BruksNr;                 // 1729 holding number
  std::uint8_t EurepGAP;                // 1733 EurepGAP certified
  std::uint8_t Deaktivert;              // 1734 deactivated
  std::uint8_t Premium;                 // 1735 premium
  double RabattNett;                    // 1736 discount % when ordering over the net
  double RabattDirekte;                 // 1744 discount % at direct sale
  ShortStr<40> Rep1ForNavn;             // 1752 voting representative 1
  ShortStr<40> Rep1EtterNavn;           // 1793
  ShortStr<40> Rep2ForNavn;             // 1834 voting representative 2
  ShortStr<40> Rep2EtterNavn;           // 1875
  ShortStr<60> LeveringNavn;            // 1916 delivery-address name
  ShortStr<255> LeveringAdresse;        // 1977 delivery address, several lines
  ShortStr<60> FakturaNavn;             // 2233 invoice-address name
  ShortStr<255> FakturaAdresse;         // 2294 invoice address, several lines
  std::int32_t Betalingsfrist;          // 2550 payment terms in days
  ShortStr<40> TransportorNavn;         // 2554 transporter
  ShortStr<20> TransportorKundeNr;      // 2595 customer number at the transporter
  std::uint8_t BetalerFrakt;            // 2616 pays freight
  std::uint8_t SkjulPriser;             // 2617 hide prices when ordering
  ShortStr<60> ImportNavn1;             // 2618 alternative names for text-order import
  ShortStr<60> ImportNavn2;             // 2679
  std::int32_t ReknskapKundeNr;         // 2740 customer number in the accounting system
  std::int32_t ReknskapLevNr;           // 2744 supplier number in the accounting system
  std::int64_t Gln;                     // 2748 GLN
  ShortStr<40> Land;                    // 2756 country
  ShortStr<60> Kontaktperson;           // 2797 contact person
  ShortStr<60> FakturaEMail;            // 2858 invoice e-mail
  double FakturaGebyr;                  // 2919 invoice fee, kr
  double FraktPrKg;                     // 2927 freight, kr per kg
  std::uint8_t IkkeFakturer;            // 2935 do not invoice
  std::uint8_t IkkeAvregn;              // 2936 do not settle
  TMedlemPakkeri Pakkeri[MedlemPackingHouses];  // 2937 packing houses 1-4
  std::uint8_t RaadgiverInnsyn;         // 2985 give the advisor access
  TMedlemSproyte Sproyter[MedlemSprayers];      // 2986 sprayers 1-3
  std::uint8_t Reserved3208[74];        // 3208
  std::int32_t GdprDato;                // 3282 GDPR date; the client only clears it
  std::uint8_t IkkeAutoEpost;           // 3286 no automatic e-mails
  ShortStr<40> ReknskapAvdeling;        // 3287 department in the accounting system
  std::uint8_t TransittLager;           // 3328 is a transit store
  ShortStr<60> Eiere;                   // 3329 owners (member numbers, for a company)
};
#pragma pack(pop)

static_assert(sizeof(TMedlemPakkeri) == 12);
static_assert(sizeof(TMedlemSproyte) == 74);
static_assert(offsetof(TMedlemSproyte, DyseFarge) == 57);
static_assert(sizeof(TMedlemRecord) == MedlemRecordSize);
static_assert(std::is_trivially_copyable_v<TMedlemRecord>);
static_assert(offsetof(TMedlemRecord, ForNavn) == 49);
static_assert(offsetof(TMedlemRecord, EtterNavn) == 110);
static_assert(offsetof(TMedlemRecord, Adresse) == 171);
static_assert(offsetof(TMedlemRecord, Anmerk) == 427);
static_assert(offsetof(TMedlemRecord, InternInfo) == 683);
static_assert(offsetof(TMedlemRecord, MedlemsNr) == 939);
static_assert(offsetof(TMedlemRecord, Omraade) == 943);
static_assert(offsetof(TMedlemRecord, MedlemType) == 974);
static_assert(offsetof(TMedlemRecord, SalgsOrg) == 1005);
static_assert(offsetof(TMedlemRecord, HentePunkt) == 1036);
static_assert(offsetof(TMedlemRecord, Rute) == 1067);
static_assert(offsetof(TMedlemRecord, Telefon) == 1098);
static_assert(offsetof(TMedlemRecord, Mobil) == 1139);
static_assert(offsetof(TMedlemRecord, Konto) == 1180);
static_assert(offsetof(TMedlemRecord, EMail) == 1221);
static_assert(offsetof(TMedlemRecord, Passord) == 1302);
static_assert(offsetof(TMedlemRecord, OrgNr) == 1323);
static_assert(offsetof(TMedlemRecord, ProdusentNr) == 1344);
static_assert(offsetof(TMedlemRecord, ZidezoreveduzNr) == 1365);
static_assert(offsetof(TMedlemRecord, KommuneNr) == 1386);
static_assert(offsetof(TMedlemRecord, GiftSertUtloper) == 1397);
static_assert(offsetof(TMedlemRecord, GjodselPlanTil) == 1401);
static_assert(offsetof(TMedlemRecord, LiterPrDa) == 1405);
static_assert(offsetof(TMedlemRecord, BKapital) == 1409);
static_assert(offsetof(TMedlemRecord, CKapital) == 1413);
static_assert(offsetof(TMedlemRecord, Parter) == 1417);
static_assert(offsetof(TMedlemRecord, LevertKr) == 1537);
static_assert(offsetof(TMedlemRecord, GardsNr) == 1725);
static_assert(offsetof(TMedlemRecord, BruksNr) == 1729);
static_assert(offsetof(TMedlemRecord, EurepGAP) == 1733);
static_assert(offsetof(TMedlemRecord, Deaktivert) == 1734);
static_assert(offsetof(TMedlemRecord, Premium) == 1735);
static_assert(offsetof(TMedlemRecord, RabattNett) == 1736);
static_assert(offsetof(TMedlemRecord, RabattDirekte) == 1744);
static_assert(offsetof(TMedlemRecord, Rep1ForNavn) == 1752);
static_assert(offsetof(TMedlemRecord, Rep2EtterNavn) == 1875);
static_assert(offsetof(TMedlemRecord, LeveringNavn) == 1916);
static_assert(offsetof(TMedlemRecord, LeveringAdresse) == 1977);
static_assert(offsetof(TMedlemRecord, FakturaNavn) == 2233);
static_assert(offsetof(TMedlemRecord, FakturaAdresse) == 2294);
static_assert(offsetof(TMedlemRecord, Betalingsfrist) == 2550);
static_assert(offsetof(TMedlemRecord, TransportorNavn) == 2554);
static_assert(offsetof(TMedlemRecord, TransportorKundeNr) == 2595);
static_assert(offsetof(TMedlemRecord, BetalerFrakt) == 2616);
static_assert(offsetof(TMedlemRecord, SkjulPriser) == 2617);
static_assert(offsetof(TMedlemRecord, ImportNavn1) == 2618);
static_assert(offsetof(TMedlemRecord, ImportNavn2) == 2679);
static_assert(offsetof(TMedlemRecord, ReknskapKundeNr) == 2740);
static_assert(offsetof(TMedlemRecord, ReknskapLevNr) == 2744);
static_assert(offsetof(TMedlemRecord, Gln) == 2748);
static_assert(offsetof(TMedlemRecord, Land) == 2756);
static_assert(offsetof(TMedlemRecord, Kontaktperson) == 2797);
static_assert(offsetof(TMedlemRecord, FakturaEMail) == 2858);
static_assert(offsetof(TMedlemRecord, FakturaGebyr) == 2919);
static_assert(offsetof(TMedlemRecord, FraktPrKg) == 2927);
static_assert(offsetof(TMedlemRecord, IkkeFakturer) == 2935);
static_assert(offsetof(TMedlemRecord, IkkeAvregn) == 2936);
static_assert(offsetof(TMedlemRecord, Pakkeri) == 2937);
static_assert(offsetof(TMedlemRecord, RaadgiverInnsyn) == 2985);
static_assert(offsetof(TMedlemRecord, Sproyter) == 2986);
static_assert(offsetof(TMedlemRecord, GdprDato) == 3282);
static_assert(offsetof(TMedlemRecord, IkkeAutoEpost) == 3286);
static_assert(offsetof(TMedlemRecord, ReknskapAvdeling) == 3287);
static_assert(offsetof(TMedlemRecord, TransittLager) == 3328);
static_assert(offsetof(TMedlemRecord, Eiere) == 3329);

// Change flags of a member record on its way to the server (the header's
// control byte).
inline constexpr std::uint8_t MedlemCtlRenumbered = 1;  // the member number changed
// The member's password is removed: the server closes the member's own
// login. An order of one save, never stored.
inline constexpr std::uint8_t MedlemCtlCloseLogin = 2;

#pragma pack(push, 1)
// The 192-byte production-plan block of MedlemFn::ProdPlanBlock: the
// member's deliveries of a period, as doubles.
struct TMedlemProdPlanBlock {
  double Leveringer;      //   0 deliveries counted
  double Kg;              //   8 kg (weighed, else estimated)
  double Kasser;          //  16 crates
  double Reserved24[8];   //  24
  double KgKlasse1;       //  88 class-1 kg
  double Reserved96[12];  //  96
};

// The 192-byte result block of a delivery of MedlemFn::LeveringResultBlock,
// as doubles.
struct TLeveringResultBlock {
  double KgHjemmePakket;  //   0 home-packed kg
  double KgLevert;        //   8 kg delivered
  double KgSortert;       //  16 kg sorted
  double Reserved24[4];   //  24
  double KgPress;         //  56 kg to the press
  double KgUtkast;        //  64 kg rejected
  double Reserved72[2];   //  72
  double KgKlasse1;       //  88 class-1 kg
  double Reserved96;      //  96
  double KgKlasse2;       // 104 class-2 kg
  double Avregnet;        // 112 settled
  double Trekk;           // 120 deductions
  double Reserved128[4];  // 128
  double BelopKlasse1;    // 160 amount of class 1
  double BelopKlasse2;    // 168 amount of class 2
  double BelopPress;      // 176 amount of the press fruit
  double BelopUtkast;     // 184 amount of the rejected fruit
};
#pragma pack(pop)

static_assert(sizeof(TMedlemProdPlanBlock) == 192);
static_assert(offsetof(TMedlemProdPlanBlock, Kg) == 8);
static_assert(offsetof(TMedlemProdPlanBlock, Kasser) == 16);
static_assert(offsetof(TMedlemProdPlanBlock, KgKlasse1) == 88);
static_assert(sizeof(TLeveringResultBlock) == 192);
static_assert(offsetof(TLeveringResultBlock, KgLevert) == 8);
static_assert(offsetof(TLeveringResultBlock, KgSortert) == 16);
static_assert(offsetof(TLeveringResultBlock, KgPress) == 56);
static_assert(offsetof(TLeveringResultBlock, KgUtkast) == 64);
static_assert(offsetof(TLeveringResultBlock, KgKlasse1) == 88);
static_assert(offsetof(TLeveringResultBlock, KgKlasse2) == 104);
static_assert(offsetof(TLeveringResultBlock, Avregnet) == 112);
static_assert(offsetof(TLeveringResultBlock, Trekk) == 120);
static_assert(offsetof(TLeveringResultBlock, BelopKlasse1) == 160);
static_assert(offsetof(TLeveringResultBlock, BelopKlasse2) == 168);
static_assert(offsetof(TLeveringResultBlock, BelopPress) == 176);
static_assert(offsetof(TLeveringResultBlock, BelopUtkast) == 184);

// Server functions of table "Medlem" (request 55 unless said). 2025 means
// one thing to the query and another to the buffer query.
namespace MedlemFn {
// I1 member number -> I2 record number (0: none).
inline constexpr std::int16_t FindFpByNr = 2001;
// (59) I1 member number -> the member record in the buffer.
inline constexpr std::int16_t GetByNr = 2002;
// I1 member record number -> I1 the user record of its login.
inline constexpr std::int16_t UserOfMember = 2003;
// I1 member number -> S1 last and first name, S2 the postal address.
inline constexpr std::int16_t NamesByNr = 2004;
// A short information text about the member table: S1 the text, I1 a count
// (the administration's test and the main window's information line).
inline constexpr std::int16_t InfoText = 2006;
// The deletion of the demonstration data.
inline constexpr std::int16_t DeleteDemoData = 2010;
// The price groups of the deliveries and sortings of a period swapped.
inline constexpr std::int16_t SwapPriceGroups = 2014;
// S1 a name -> I1 record number.
inline constexpr std::int16_t FindFpByName = 2015;
// (59) Text a GLN -> the member record in the buffer, I1 its number.
inline constexpr std::int16_t GetByGln = 2016;
// -> S1 the countries of the members, one a line.
inline constexpr std::int16_t CountryList = 2018;
// (59) I1 a delivery's record number -> its result block
// (TLeveringResultBlock).
inline constexpr std::int16_t LeveringResultBlock = 2021;
// I1 member, I2 first day, I3 last day -> I1 the logins of its user.
inline constexpr std::int16_t CountLogins = 2025;
// (59) I1 first day, I2 last day, text kind letters "|" member "|" main
// group "|" variety -> the production-plan block of the member's
// deliveries (TMedlemProdPlanBlock).
inline constexpr std::int16_t ProdPlanBlock = 2025;
// The expected yield of a member's fields from its deliveries.
inline constexpr std::int16_t AutoAdjustYield = 2026;
// I1 kept member, I2 merged member -> I1 sub-records moved.
inline constexpr std::int16_t Combine = 2028;
// The check of the member data (the administration's maintenance job).
inline constexpr std::int16_t CleanData = 2031;
// I1 member, I2 sprayer 1-3 -> the sprayer's figures.
inline constexpr std::int16_t SprayerData = 2032;
// I1 member -> S1-S3 the names of sprayers 1-3.
inline constexpr std::int16_t SprayerNames = 2033;
// The producers whose production-plan data the member may add.
inline constexpr std::int16_t FindProdPlanProducer = 2034;
// The update of the deliveries' sorted kg from the sortings (a server
// job): 2035 starts it (I2, I3 the first and last day; S1 main group, S2
// sub group), 2036 polls it (I1 1 asks it to stop) -> S1 the job's log,
// S2 its state ("DONE" when finished), S3 delivery fp "|" kg changed.
inline constexpr std::int16_t StartSortedKgUpdate = 2035;
inline constexpr std::int16_t PollSortedKgUpdate = 2036;
// I1 member -> I2 1 when it has a login password.
inline constexpr std::int16_t HasPassword = 2043;
// The share-editing password: 2041 checks an answer (S1), 2042 sets it.
inline constexpr std::int16_t CheckSharePassword = 2041;
inline constexpr std::int16_t SetSharePassword = 2042;
}  // namespace MedlemFn

// List view types and view numbers of table "Medlem".
namespace MedlemView {
// The filtered member list of the overview, the search and the check list
// (filter "flags|type|sales organisation|area|main group").
inline constexpr std::int16_t SearchType = 1004;
// The view numbers of the member search asked by the quota forms and of
// the search dialog, and of the member check list.
inline constexpr std::int16_t QuotaSearch = 12;
inline constexpr std::int16_t SearchDialog = 13;
inline constexpr std::int16_t CheckList = 101;
// The multi-system member list (L1 a department) and its views: the
// members, and the members with the date of their last update.
inline constexpr std::int16_t MultiSystemType = 1025;
inline constexpr std::int16_t MultiSystem = 1006;
inline constexpr std::int16_t MultiSystemUpdated = 1007;
}  // namespace MedlemView
