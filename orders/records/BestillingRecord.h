#pragma once
// The order record of the server table "Bestilling": 1,770 bytes, one item
// ordered by one customer (ordinary, web, phone, direct-sale, cash and EDI
// orders share it). The record is the wire format; fields not laid out here
// are reserved and carried byte for byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t BestillingRecordSize = 1770;

// Price units of an order line: what the price is given per.
inline constexpr std::uint8_t PrisEnhetHovedEnhet = 0;  // per main unit
inline constexpr std::uint8_t PrisEnhetKg = 1;          // per kg
inline constexpr std::uint8_t PrisEnhetSubUnit = 2;     // per sub-unit

#pragma pack(push, 1)
struct TBestillingRecord {
  TRecordHeader Header;                 //    0
  double Antall;                        //   49 ordered quantity (main units)
  double AntallPakket;                  //   57 packed quantity (the quantity delivered)
  std::uint8_t Reserved65[16];          //   65
  double LeveringsDato;                 //   81 planned delivery date
  std::uint8_t Reserved89[20];          //   89
  std::int32_t KundeNr;                 //  109 customer number (the member number)
  std::int32_t MedlemFp;                //  113 the customer's member record number
  std::int32_t VareFp;                  //  117 the item's record number; 0: none
  std::uint8_t Reserved121[66];         //  121
  ShortStr<30> Lokasjon;                //  187 location (from the item)
  ShortStr<30> VareFilter;              //  218 item search filter (main group)
  std::uint8_t Reserved249[164];        //  249
  ShortStr<255> Anmerkning;             //  413 note (from the item's note)
  ShortStr<60> VareTekst;               //  669 item text
  ShortStr<20> Enhet;                   //  730 unit (main unit)
  ShortStr<60> KundeNavn;               //  751 customer name
  ShortStr<60> OrdreNr;                 //  812 customer's order reference
  double Pris;                          //  873 price per main unit
  double Rabatt;                        //  881 discount in per cent
  double Belop;                         //  889 amount before VAT
  double MvaProsent;                    //  897 VAT in per cent
  std::uint8_t AnnenVare;               //  905 1 = other item, not stocked
  std::uint8_t Reserved906[163];        //  906
  std::int32_t FraktBrevNr;             // 1069 waybill number
  std::int32_t FraktBrevFp;             // 1073 waybill record number
  std::uint8_t Reserved1077[55];        // 1077
  std::int64_t KundeGln;                // 1132 customer's GLN
  std::int64_t LeverandorGln;           // 1140 supplier GLN ("Leveres av")
  std::uint8_t Reserved1148[78];        // 1148
  std::uint8_t PakketVedAntall;         // 1226 counts as packed once a quantity is entered
  std::uint8_t Reserved1227[123];       // 1227
  double KgPrEnhet;                     // 1350 kg per main unit (below 0.0001 taken as 1)
  double Kg;                            // 1358 kg
  std::uint8_t Reserved1366[2];         // 1366
  ShortStr<40> VareNr;                  // 1368 the item number
  std::uint8_t PrisEnhet;               // 1409 price unit: 0 main unit, 1 kg, 2 sub-unit
  ShortStr<30> SubUnitNavn;             // 1410 sub-unit name
  std::int32_t AntSubUnits;             // 1441 sub-units per main unit (0 taken as 1)
  std::uint8_t Reserved1445[325];       // 1445
};
#pragma pack(pop)

static_assert(sizeof(TBestillingRecord) == BestillingRecordSize);
static_assert(std::is_trivially_copyable_v<TBestillingRecord>);
static_assert(offsetof(TBestillingRecord, Antall) == 49);
static_assert(offsetof(TBestillingRecord, AntallPakket) == 57);
static_assert(offsetof(TBestillingRecord, LeveringsDato) == 81);
static_assert(offsetof(TBestillingRecord, KundeNr) == 109);
static_assert(offsetof(TBestillingRecord, MedlemFp) == 113);
static_assert(offsetof(TBestillingRecord, VareFp) == 117);
static_assert(offsetof(TBestillingRecord, Lokasjon) == 187);
static_assert(offsetof(TBestillingRecord, VareFilter) == 218);
static_assert(offsetof(TBestillingRecord, Anmerkning) == 413);
static_assert(offsetof(TBestillingRecord, VareTekst) == 669);
static_assert(offsetof(TBestillingRecord, Enhet) == 730);
static_assert(offsetof(TBestillingRecord, KundeNavn) == 751);
static_assert(offsetof(TBestillingRecord, OrdreNr) == 812);
static_assert(offsetof(TBestillingRecord, Pris) == 873);
static_assert(offsetof(TBestillingRecord, Rabatt) == 881);
static_assert(offsetof(TBestillingRecord, Belop) == 889);
static_assert(offsetof(TBestillingRecord, MvaProsent) == 897);
static_assert(offsetof(TBestillingRecord, AnnenVare) == 905);
static_assert(offsetof(TBestillingRecord, FraktBrevNr) == 1069);
static_assert(offsetof(TBestillingRecord, FraktBrevFp) == 1073);
static_assert(offsetof(TBestillingRecord, KundeGln) == 1132);
static_assert(offsetof(TBestillingRecord, LeverandorGln) == 1140);
static_assert(offsetof(TBestillingRecord, PakketVedAntall) == 1226);
static_assert(offsetof(TBestillingRecord, KgPrEnhet) == 1350);
static_assert(offsetof(TBestillingRecord, Kg) == 1358);
static_assert(offsetof(TBestillingRecord, VareNr) == 1368);
static_assert(offsetof(TBestillingRecord, PrisEnhet) == 1409);
static_assert(offsetof(TBestillingRecord, SubUnitNavn) == 1410);
static_assert(offsetof(TBestillingRecord, AntSubUnits) == 1441);
