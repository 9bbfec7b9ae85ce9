#pragma once
// The item record of the server table "Vare": 1,972 bytes, one record per
// item kept in store, bought, produced or sold. The record is the wire
// format: it travels whole between client and server.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t VareRecordSize = 1972;
inline constexpr int VareForbrukCount = 8;  // consumption entries per item
inline constexpr int VareTilleggCount = 4;  // in-price add-ons per item

#pragma pack(push, 1)
// An item consumed when one unit of the owning item is produced from a
// delivery or a sorting (automatic stock deduction).
struct TVareForbruk {
  std::int32_t VareFp;                  //  0 consumed item's record number (0: empty entry)
  std::uint8_t Reserved4[4];            //  4
  ShortStr<40> VareNavn;                //  8 consumed item's name
  double Antall;                        // 49 quantity consumed per unit produced
};

struct TVareRecord {
  TRecordHeader Header;                 //    0
  ShortStr<60> Navn;                    //   49 name
  ShortStr<40> VareNr;                  //  110 item number
  ShortStr<12> Enhet;                   //  151 unit counted in store and sold (D-pack)
  double PrisInn;                       //  164 base price in per unit
  double PrisUt;                        //  172 price out per unit, without VAT
  std::int32_t PrisInnDato;             //  180 day of the last change of the price in
  std::int32_t PrisUtDato;              //  184 day of the last change of the price out
  std::int32_t PaaLager;                //  188 count in store (whole units)
  std::int32_t NormalLager;             //  192 normal stock
  std::int32_t MinLager;                //  196 minimum stock
  std::int32_t Reservert;               //  200 reserved (server's, never written by the client)
  std::int32_t Tilgjengelig;            //  204 available (server's, never written by the client)
  ShortStr<255> Anmerkning;             //  208 note
  ShortStr<30> Lokasjon;                //  464 store location code (category "VL")
  ShortStr<30> HovedGruppe;             //  495 item main group (category "V1")
  ShortStr<30> UnderGruppe;             //  526 item sub group (category "V2")
  ShortStr<30> HovedOrdre;              //  557 main order (campaign) group (category "HO")
  ShortStr<30> SalgsOrg;                //  588 sales organisation (category "SS")
  ShortStr<40> Lev1Navn;                //  619 supplier 1's name
  ShortStr<40> Lev2Navn;                //  660 supplier 2's name
  std::int32_t Lev1Fp;                  //  701 supplier 1's record number
  std::int32_t Lev2Fp;                  //  705 supplier 2's record number
  std::int32_t PaaBestilling;           //  709 on order from suppliers (server's)
  ShortStr<40> LevVareNr;               //  713 supplier's (or customer's) item number
  double KampanjePris;                  //  754 campaign price
  double Paaslag;                       //  762 markup in percent
  double KgPrEnhet;                     //  770 kg per unit (D-pack weight)
  std::uint8_t Intern;                  //  778 internal item
  std::uint8_t Deaktivert;              //  779 deactivated
  std::int32_t ReseptFp;                //  780 linked recipe's record number (0: none)
  ShortStr<40> ReseptNavn;              //  784 linked recipe's name
  std::int32_t AntSubUnits;             //  825 sub-units (F-packs) per unit
  ShortStr<10> SubUnitNavn;             //  829 sub-unit name (F-pack unit)
  ShortStr<30> Emballasje;              //  840 packaging 1 (category "EM")
  std::int32_t AntPrPalle;              //  871 units per pallet
  std::uint8_t FakturerEmballasje;      //  875 charge the receiver for packaging 1
  double Tillegg1;                      //  876 in-price add-on 1
  double Tillegg2;                      //  884 in-price add-on 2
  TVareForbruk Forbruk[VareForbrukCount];  //  892 consumption entries
  double MvaProsent;                    // 1348 VAT in percent
  ShortStr<10> MvaKode;                 // 1356 VAT code in the accounting system
  ShortStr<10> Konto;                   // 1367 account in the accounting system
  std::uint8_t Immateriell;             // 1378 immaterial item (service, hire): no stock
  std::int32_t GtinPrefix;              // 1379 GS1 company prefix of the GTIN
  std::int32_t GtinArtikkel;            // 1383 article number of the GTIN
  ShortStr<30> Gtin;                    // 1387 GTIN
  double Toppbelastning;                // 1418 top load the unit tolerates, kg
  double Temperatur;                    // 1426 transport temperature, degrees
  std::uint8_t GtinHel;                 // 1434 GTIN scanned or typed whole
  ShortStr<30> FruktHovedGruppe;        // 1435 fruit main group (category "F1")
  ShortStr<40> PrisGruppeNavn;          // 1466 main price group's name
  std::int32_t PrisGruppeFp;            // 1507 main price group's record number
  std::int32_t Holdbarhet;              // 1511 days good before use
  std::int32_t Avdeling;                // 1515 department in the accounting system
  std::uint8_t VariabelVekt;            // 1519 variable weight
  std::uint8_t PrisInnFraUtPris;        // 1520 price in taken from the fruit out-prices
  ShortStr<30> FruktUnderGruppe;        // 1521 fruit sub group, variety (category "F2")
  std::uint8_t Reserved1552[8];         // 1552
  std::uint8_t UtPrisPr;                // 1560 fruit out-price given 0 per kg, 1 per sub-unit
  ShortStr<30> PalleEmballasje;         // 1561 pallet packaging (category "EM")
  std::uint8_t FakturerPalle;           // 1592 charge the receiver for the pallet
  std::uint8_t FraktbrevEnhet;          // 1593 waybill volume unit: 0 unit, 1 kg, 2 sub-unit
  std::uint8_t FakturaEnhet;            // 1594 invoice unit: 0 unit, 1 kg, 2 sub-unit
  std::uint8_t EksportEnhet;            // 1595 invoice export and turnover unit: 0, 1, 2
  ShortStr<40> EksportVareNr;           // 1596 item number of the accounting export (blank: VareNr)
  ShortStr<255> InternMerknad;          // 1637 internal note
  ShortStr<30> Emballasje2;             // 1893 packaging 2 (category "EM")
  std::uint8_t FakturerEmballasje2;     // 1924 charge the receiver for packaging 2
  double Tillegg3;                      // 1925 in-price add-on 3
  double Tillegg4;                      // 1933 in-price add-on 4
  ShortStr<30> LeveringsEnhet;          // 1941 delivery unit (category "FI")
};
#pragma pack(pop)

static_assert(sizeof(TVareForbruk) == 57);
static_assert(sizeof(TVareRecord) == VareRecordSize);
static_assert(std::is_trivially_copyable_v<TVareRecord>);
static_assert(offsetof(TVareRecord, Navn) == 49);
static_assert(offsetof(TVareRecord, VareNr) == 110);
static_assert(offsetof(TVareRecord, Enhet) == 151);
static_assert(offsetof(TVareRecord, PrisInn) == 164);
static_assert(offsetof(TVareRecord, PrisUt) == 172);
static_assert(offsetof(TVareRecord, PaaLager) == 188);
static_assert(offsetof(TVareRecord, Anmerkning) == 208);
static_assert(offsetof(TVareRecord, Lokasjon) == 464);
static_assert(offsetof(TVareRecord, SalgsOrg) == 588);
static_assert(offsetof(TVareRecord, Lev1Fp) == 701);
static_assert(offsetof(TVareRecord, LevVareNr) == 713);
static_assert(offsetof(TVareRecord, KgPrEnhet) == 770);
static_assert(offsetof(TVareRecord, ReseptFp) == 780);
static_assert(offsetof(TVareRecord, AntSubUnits) == 825);
static_assert(offsetof(TVareRecord, SubUnitNavn) == 829);
static_assert(offsetof(TVareRecord, Emballasje) == 840);
static_assert(offsetof(TVareRecord, AntPrPalle) == 871);
static_assert(offsetof(TVareRecord, FakturerEmballasje) == 875);
static_assert(offsetof(TVareRecord, Forbruk) == 892);
static_assert(offsetof(TVareRecord, MvaProsent) == 1348);
static_assert(offsetof(TVareRecord, Immateriell) == 1378);
static_assert(offsetof(TVareRecord, Gtin) == 1387);
static_assert(offsetof(TVareRecord, GtinHel) == 1434);
static_assert(offsetof(TVareRecord, PrisGruppeFp) == 1507);
static_assert(offsetof(TVareRecord, FruktUnderGruppe) == 1521);
static_assert(offsetof(TVareRecord, UtPrisPr) == 1560);
static_assert(offsetof(TVareRecord, FakturaEnhet) == 1594);
static_assert(offsetof(TVareRecord, InternMerknad) == 1637);
static_assert(offsetof(TVareRecord, Tillegg3) == 1925);
static_assert(offsetof(TVareRecord, LeveringsEnhet) == 1941);

// The sum in: the base price in and the four add-ons.
inline double VareSumInn(const TVareRecord& Vare) {
  return Vare.PrisInn + Vare.Tillegg1 + Vare.Tillegg2 + Vare.Tillegg3 + Vare.Tillegg4;
}

// The price out with VAT.
inline double VarePrisMedMva(const TVareRecord& Vare) {
  return Vare.PrisUt * (Vare.MvaProsent + 100.0) / 100.0;
}

// Server functions of table "Vare" (request 55 unless said).
namespace VareFn {
// -> S1 the main orders: code, caption and the number of items of each.
inline constexpr std::int16_t MainOrderList = 2001;
// S1 an item number -> I1 the first item's record number, I2 how many.
inline constexpr std::int16_t FindByNr = 2002;
// I1 kept item, I2 merged item -> I3 1 when combined.
inline constexpr std::int16_t Combine = 2004;
// (59) Text a GTIN -> the item record in the buffer, I2 its number.
inline constexpr std::int16_t GetByGtin = 2005;
// I1 item, I2 whole units added to its count in store -> I2 the new count.
inline constexpr std::int16_t ChangeStock = 2006;
// I1 item -> I1 its kg per unit x 1,000.
inline constexpr std::int16_t GramsPerUnit = 2007;
}  // namespace VareFn

// List view types and view numbers of table "Vare".
namespace VareView {
// The filtered item list of the overview, the search and the touch
// booking: filter "flags|location|sales org|main group|sub group|main
// order", the record mask's item bits (VareListMask) and L3 a supplier's
// record number (0: any).
inline constexpr std::int16_t ListType = 1002;
// The items suggested for ordering from a supplier (L3 its record number).
inline constexpr std::int16_t SupplierSuggestionType = 1004;
// The views asked for by number: stock, items low in stock, the search of
// the system settings, the producers' search with and without prices, the
// touch booking's item list and the staff's search.
inline constexpr std::int16_t Stock = 2;
inline constexpr std::int16_t SettingsSearch = 12;
inline constexpr std::int16_t LowStock = 13;
inline constexpr std::int16_t ProducerSearch = 1004;
inline constexpr std::int16_t ProducerSearchNoPrices = 1005;
inline constexpr std::int16_t Touch = 1006;
inline constexpr std::int16_t StaffSearch = 1007;
// The main-order sheet: the settings search's view number asked for with a
// main-order code in the filter; its record mask (active items, no internal
// ones, no deactivated ones) and the columns the sheet reads.
inline constexpr std::int16_t MainOrderSheet = 12;
inline constexpr std::uint32_t MainOrderSheetMask = 655361;
inline constexpr std::int32_t SheetPriceCol = 6;     // the order price: campaign or list price
inline constexpr std::int32_t SheetDiscountCol = 7;  // discount in percent
inline constexpr std::int32_t SheetOrderedCol = 8;   // "Antall": the member's ordered count
inline constexpr std::int32_t SheetAmountCol = 9;    // ordered count x price
}  // namespace VareView

// The price of an item on a main order: its campaign price, or its list
// price when the campaign price is 0.01 or less.
inline double VareMainOrderPrice(const TVareRecord& Vare) {
  return Vare.KampanjePris <= 0.01 ? Vare.PrisUt : Vare.KampanjePris;
}

// The item bits of a record mask of the item lists.
namespace VareListMask {
inline constexpr std::uint32_t InternalOnly = 0x10000;
inline constexpr std::uint32_t NoInternal = 0x20000;
inline constexpr std::uint32_t DeactivatedToo = 0x40000;
inline constexpr std::uint32_t NoDeactivated = 0x80000;
}  // namespace VareListMask
