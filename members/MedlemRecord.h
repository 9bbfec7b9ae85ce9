#pragma once
// The member record of the server table "Medlem": 3,390 bytes, one record
// per party the cooperative deals with as a grower or a buyer. The record is
// the wire format: it travels whole between the client and the server.
// Fields not laid out here are reserved: they are carried byte for byte as
// read.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t MedlemRecordSize = 3390;

#pragma pack(push, 1)
struct TMedlemRecord {
  TRecordHeader Header;                 //    0
  ShortStr<60> ForNavn;                 //   49 first name
  ShortStr<60> EtterNavn;               //  110 last name (a company: its name)
  ShortStr<255> Adresse;                //  171 postal address, several lines
  std::uint8_t Reserved427[512];        //  427
  std::int32_t MedlemsNr;               //  939 member number
  ShortStr<30> Omraade;                 //  943 area code (category "MG")
  ShortStr<30> MedlemType;              //  974 member type code (category "MT")
  ShortStr<30> SalgsOrg;                // 1005 sales organisation (category "SS")
  std::uint8_t Reserved1036[31];        // 1036
  ShortStr<30> Rute;                    // 1067 default collection route (category "LT")
  std::uint8_t Reserved1098[41];        // 1098
  ShortStr<40> Mobil;                   // 1139 mobile numbers, separated by commas
  std::uint8_t Reserved1180[41];        // 1180
  ShortStr<80> EMail;                   // 1221 e-mail addresses, separated by semicolons
  ShortStr<20> Passord;                 // 1302 password of the member's own login
  std::uint8_t Reserved1323[21];        // 1323
  ShortStr<20> ProdusentNr;             // 1344 national producer number
  ShortStr<20> ZidezoreveduzNr;         // 1365 member number in the sales organisation
  std::uint8_t Reserved1386[347];       // 1386
  std::uint8_t EurepGAP;                // 1733 EurepGAP certified
  std::uint8_t Reserved1734[2];         // 1734
  double RabattNett;                    // 1736 discount % when ordering over the net
  double RabattDirekte;                 // 1744 discount % at direct sale
  std::uint8_t Reserved1752[164];       // 1752
  ShortStr<60> LeveringNavn;            // 1916 delivery-address name
  ShortStr<255> LeveringAdresse;        // 1977 delivery address, several lines
  std::uint8_t Reserved2233[384];       // 2233
  std::uint8_t SkjulPriser;             // 2617 hide prices when ordering
  std::uint8_t Reserved2618[130];       // 2618
  std::int64_t Gln;                     // 2748 GLN
  std::uint8_t Reserved2756[41];        // 2756
  ShortStr<60> Kontaktperson;           // 2797 contact person
  std::uint8_t Reserved2858[424];       // 2858
  std::int32_t GdprDato;                // 3282 day the privacy notice was accepted; 0: not yet
  std::uint8_t Reserved3286[104];       // 3286
};
#pragma pack(pop)

static_assert(sizeof(TMedlemRecord) == MedlemRecordSize);
static_assert(std::is_trivially_copyable_v<TMedlemRecord>);
static_assert(offsetof(TMedlemRecord, ForNavn) == 49);
static_assert(offsetof(TMedlemRecord, EtterNavn) == 110);
static_assert(offsetof(TMedlemRecord, Adresse) == 171);
static_assert(offsetof(TMedlemRecord, MedlemsNr) == 939);
static_assert(offsetof(TMedlemRecord, Omraade) == 943);
static_assert(offsetof(TMedlemRecord, MedlemType) == 974);
static_assert(offsetof(TMedlemRecord, SalgsOrg) == 1005);
static_assert(offsetof(TMedlemRecord, Rute) == 1067);
static_assert(offsetof(TMedlemRecord, Mobil) == 1139);
static_assert(offsetof(TMedlemRecord, EMail) == 1221);
static_assert(offsetof(TMedlemRecord, Passord) == 1302);
static_assert(offsetof(TMedlemRecord, ProdusentNr) == 1344);
static_assert(offsetof(TMedlemRecord, ZidezoreveduzNr) == 1365);
static_assert(offsetof(TMedlemRecord, EurepGAP) == 1733);
static_assert(offsetof(TMedlemRecord, RabattNett) == 1736);
static_assert(offsetof(TMedlemRecord, RabattDirekte) == 1744);
static_assert(offsetof(TMedlemRecord, LeveringNavn) == 1916);
static_assert(offsetof(TMedlemRecord, LeveringAdresse) == 1977);
static_assert(offsetof(TMedlemRecord, SkjulPriser) == 2617);
static_assert(offsetof(TMedlemRecord, Gln) == 2748);
static_assert(offsetof(TMedlemRecord, Kontaktperson) == 2797);
static_assert(offsetof(TMedlemRecord, GdprDato) == 3282);
