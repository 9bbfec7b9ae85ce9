#pragma once
// The item record of the server table "Vare": 1,972 bytes, one record per
// item kept in store, bought, produced or sold. The record is the wire
// format; fields not laid out here are reserved and carried byte for byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t VareRecordSize = 1972;

#pragma pack(push, 1)
struct TVareRecord {
  TRecordHeader Header;                 //    0
  ShortStr<60> Navn;                    //   49 name
  ShortStr<40> VareNr;                  //  110 item number
  ShortStr<12> Enhet;                   //  151 unit counted in store and sold (D-pack)
  std::uint8_t Reserved164[8];          //  164
  double PrisUt;                        //  172 price out per unit, without VAT
  std::uint8_t Reserved180[28];         //  180
  ShortStr<255> Anmerkning;             //  208 note
  ShortStr<30> Lokasjon;                //  464 store location code (category "VL")
  std::uint8_t Reserved495[275];        //  495
  double KgPrEnhet;                     //  770 kg per unit (D-pack weight)
  std::uint8_t Reserved778[47];         //  778
  std::int32_t AntSubUnits;             //  825 sub-units (F-packs) per unit
  ShortStr<10> SubUnitNavn;             //  829 sub-unit name (F-pack unit)
  std::uint8_t Reserved840[31];         //  840
  std::int32_t AntPrPalle;              //  871 units per pallet
  std::uint8_t FakturerEmballasje;      //  875 charge the receiver for packaging 1
  std::uint8_t Reserved876[472];        //  876
  double MvaProsent;                    // 1348 VAT in percent
  std::uint8_t Reserved1356[22];        // 1356
  std::uint8_t Immateriell;             // 1378 immaterial item (service, hire): no stock
  std::uint8_t Reserved1379[8];         // 1379
  ShortStr<30> Gtin;                    // 1387 GTIN
  std::uint8_t Reserved1418[176];       // 1418
  std::uint8_t FakturaEnhet;            // 1594 unit on the invoice: 0 unit, 1 kg, 2 sub-unit
  std::uint8_t Reserved1595[377];       // 1595
};
#pragma pack(pop)

static_assert(sizeof(TVareRecord) == VareRecordSize);
static_assert(std::is_trivially_copyable_v<TVareRecord>);
static_assert(offsetof(TVareRecord, Navn) == 49);
static_assert(offsetof(TVareRecord, VareNr) == 110);
static_assert(offsetof(TVareRecord, Enhet) == 151);
static_assert(offsetof(TVareRecord, PrisUt) == 172);
static_assert(offsetof(TVareRecord, Anmerkning) == 208);
static_assert(offsetof(TVareRecord, Lokasjon) == 464);
static_assert(offsetof(TVareRecord, KgPrEnhet) == 770);
static_assert(offsetof(TVareRecord, AntSubUnits) == 825);
static_assert(offsetof(TVareRecord, SubUnitNavn) == 829);
static_assert(offsetof(TVareRecord, AntPrPalle) == 871);
static_assert(offsetof(TVareRecord, FakturerEmballasje) == 875);
static_assert(offsetof(TVareRecord, MvaProsent) == 1348);
static_assert(offsetof(TVareRecord, Immateriell) == 1378);
static_assert(offsetof(TVareRecord, Gtin) == 1387);
static_assert(offsetof(TVareRecord, FakturaEnhet) == 1594);
