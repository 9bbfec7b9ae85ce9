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
