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

// Order kinds (the record's BestillingType).
inline constexpr std::int32_t BestillingOrdinary = 0;   // ordinary order
inline constexpr std::int32_t BestillingWeb = 1;        // member's own (web) order
inline constexpr std::int32_t BestillingPhone = 2;      // phone order
inline constexpr std::int32_t BestillingDirect = 3;     // direct sale to a member
inline constexpr std::int32_t BestillingCash = 4;       // cash sale
inline constexpr std::int32_t BestillingEdi = 5;        // EDI order

// The customer number of the one-off (cash) customer.
inline constexpr std::int32_t KontantKundeNr = 1000001;

// Payment kinds of an order.
inline constexpr std::int32_t BetalingFaktura = 1;       // invoice
inline constexpr std::int32_t BetalingKontant = 2;       // cash
inline constexpr std::int32_t BetalingKort = 3;          // card
inline constexpr std::int32_t BetalingKontantFaktura = 4;  // cash invoice

#pragma pack(push, 1)
// One crate line of an order ("Paller/Kasser"): 39 bytes.
struct TBestillingKasse {
  ShortStr<30> Emballasje;              //  +0 packaging code (category "EM")
  std::uint8_t Reserved31[4];           // +31
  std::int32_t Antall;                  // +35 count
};

struct TBestillingRecord {
  TRecordHeader Header;                 //    0
  double Antall;                        //   49 ordered quantity (main units; negative: a return)
  double AntallPakket;                  //   57 packed quantity (the quantity delivered)
  double AntallForst;                   //   65 first ordered quantity (orders made from outside)
  double BestillingsDato;               //   73 order date
  double LeveringsDato;                 //   81 planned delivery date ("Mottas")
  double LevertDato;                    //   89 delivered date; 0: not delivered
  std::int32_t BestillingType;          //   97 order kind (BestillingOrdinary ... BestillingEdi)
  std::int32_t FakturertDag;            //  101 invoiced day; 0: not invoiced
  std::int32_t OverfortDag;             //  105 transferred to accounting (day); 0: not
  std::int32_t KundeNr;                 //  109 customer number (the member number)
  std::int32_t MedlemFp;                //  113 the customer's member record number
  std::int32_t VareFp;                  //  117 the item's record number; 0: none
  std::int32_t FakturaFp;               //  121 invoice record number; 0: not on an invoice
  ShortStr<30> LeveringsMetode;         //  125 delivery method code (category "LT")
  ShortStr<30> HovedOrdre;              //  156 main-order code (from the item)
  ShortStr<30> Lokasjon;                //  187 location (from the item)
  ShortStr<30> VareFilter;              //  218 item search filter (main group)
  ShortStr<40> BestilltAv;              //  249 ordered by (user name)
  ShortStr<40> LevertAv;                //  290 delivered by
  ShortStr<40> MottattAv;               //  331 received by
  ShortStr<40> FakturertAv;             //  372 invoiced by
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
  std::uint8_t PrisFast;                //  906 1 = price overridden (not the item's)
  std::uint8_t UtsettFakturering;       //  907 1 = hold invoice
  std::uint8_t LastLeveringsDato;       //  908 1 = may only be delivered on the planned date
  TBestillingKasse Kasser[4];           //  909 crate lines (909, 948, 987, 1026)
  std::int32_t FakturaNr;               // 1065 invoice number
  std::int32_t FraktBrevNr;             // 1069 waybill number
  std::int32_t FraktBrevFp;             // 1073 waybill record number
  std::int32_t FraktBrevLinjeFp;        // 1077 waybill-line record number
  std::uint8_t VareFlagg;               // 1081 kept on copy; cleared on orders made by invoicing
  std::uint8_t FraFakturering;          // 1082 1 = made by invoicing (fees, packaging)
  ShortStr<40> PakkeAnmerk;             // 1083 packing note
  std::int64_t BestilltAvGln;           // 1124 ordered-by GLN
  std::int64_t KundeGln;                // 1132 customer's GLN
  std::int64_t LeverandorGln;           // 1140 supplier GLN ("Leveres av")
  std::int64_t LeverTilGln;             // 1148 deliver-to GLN
  std::int64_t MottakerGln;             // 1156 ultimate consignee GLN
  std::int64_t FakturaMottakerGln;      // 1164 further party (invoicee) GLN
  std::int32_t EdiLinjeId;              // 1172 EDI line identifier
  std::int32_t EdiSvarLinjeNr;          // 1176 EDI response line number
  ShortStr<20> EdiLinjeTekst;           // 1180 EDI line text
  ShortStr<20> EdiEnhetBestilt;         // 1201 EDI unit ordered
  std::int32_t EdiAntall;               // 1222 EDI quantity to deliver
  std::uint8_t PakketVedAntall;         // 1226 counts as packed once a quantity is entered
  std::int32_t BetalingsType;           // 1227 payment kind (BetalingFaktura ...)
  std::int32_t EdiFp;                   // 1231 EDI message record number; above 0: an EDI order
  ShortStr<20> EdiGtin;                 // 1235 GTIN (or item number) ordered by EDI
  std::int32_t EdiLinjeFp;              // 1256 EDI line record number
  ShortStr<40> LeverandorNavn;          // 1260 supplier name
  ShortStr<40> LeverTilNavn;            // 1301 deliver-to name
  std::int32_t LeverTilNr;              // 1342 deliver-to member number
  std::int32_t LeverTilFp;              // 1346 deliver-to member record number
  double KgPrEnhet;                     // 1350 kg per main unit (below 0.0001 taken as 1)
  double Kg;                            // 1358 kg
  std::uint8_t Pakket;                  // 1366 1 = packed
  std::uint8_t KgVeid;                  // 1367 1 = kg weighed on a scale
  ShortStr<40> VareNr;                  // 1368 the item number
  std::uint8_t PrisEnhet;               // 1409 price unit: 0 main unit, 1 kg, 2 sub-unit
  ShortStr<30> SubUnitNavn;             // 1410 sub-unit name
  std::int32_t AntSubUnits;             // 1441 sub-units per main unit (0 taken as 1)
  double SendesDato;                    // 1445 send date-time ("Sendes")
  ShortStr<255> InternAnmerkning;       // 1453 internal note
  std::int32_t PrisDag;                 // 1709 price day
  std::int32_t UtsendtDag2;             // 1713 second dispatch day (invoice period)
  std::int32_t UtsendtDag1;             // 1717 first dispatch day (invoice period)
  std::int64_t HandteresAvGln;          // 1721 handled-by GLN ("håndteres av")
  ShortStr<40> HandteresAvNavn;         // 1729 handled-by name
};
#pragma pack(pop)

static_assert(sizeof(TBestillingKasse) == 39);
static_assert(sizeof(TBestillingRecord) == BestillingRecordSize);
static_assert(std::is_trivially_copyable_v<TBestillingRecord>);
static_assert(offsetof(TBestillingRecord, Antall) == 49);
static_assert(offsetof(TBestillingRecord, AntallPakket) == 57);
static_assert(offsetof(TBestillingRecord, AntallForst) == 65);
static_assert(offsetof(TBestillingRecord, BestillingsDato) == 73);
static_assert(offsetof(TBestillingRecord, LeveringsDato) == 81);
static_assert(offsetof(TBestillingRecord, LevertDato) == 89);
static_assert(offsetof(TBestillingRecord, BestillingType) == 97);
static_assert(offsetof(TBestillingRecord, FakturertDag) == 101);
static_assert(offsetof(TBestillingRecord, OverfortDag) == 105);
static_assert(offsetof(TBestillingRecord, KundeNr) == 109);
static_assert(offsetof(TBestillingRecord, MedlemFp) == 113);
static_assert(offsetof(TBestillingRecord, VareFp) == 117);
static_assert(offsetof(TBestillingRecord, FakturaFp) == 121);
static_assert(offsetof(TBestillingRecord, LeveringsMetode) == 125);
static_assert(offsetof(TBestillingRecord, HovedOrdre) == 156);
static_assert(offsetof(TBestillingRecord, Lokasjon) == 187);
static_assert(offsetof(TBestillingRecord, VareFilter) == 218);
static_assert(offsetof(TBestillingRecord, BestilltAv) == 249);
static_assert(offsetof(TBestillingRecord, LevertAv) == 290);
static_assert(offsetof(TBestillingRecord, MottattAv) == 331);
static_assert(offsetof(TBestillingRecord, FakturertAv) == 372);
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
static_assert(offsetof(TBestillingRecord, PrisFast) == 906);
static_assert(offsetof(TBestillingRecord, UtsettFakturering) == 907);
static_assert(offsetof(TBestillingRecord, LastLeveringsDato) == 908);
static_assert(offsetof(TBestillingRecord, Kasser) == 909);
static_assert(offsetof(TBestillingRecord, FakturaNr) == 1065);
static_assert(offsetof(TBestillingRecord, FraktBrevNr) == 1069);
static_assert(offsetof(TBestillingRecord, FraktBrevFp) == 1073);
static_assert(offsetof(TBestillingRecord, FraktBrevLinjeFp) == 1077);
static_assert(offsetof(TBestillingRecord, VareFlagg) == 1081);
static_assert(offsetof(TBestillingRecord, FraFakturering) == 1082);
static_assert(offsetof(TBestillingRecord, PakkeAnmerk) == 1083);
static_assert(offsetof(TBestillingRecord, BestilltAvGln) == 1124);
static_assert(offsetof(TBestillingRecord, KundeGln) == 1132);
static_assert(offsetof(TBestillingRecord, LeverandorGln) == 1140);
static_assert(offsetof(TBestillingRecord, LeverTilGln) == 1148);
static_assert(offsetof(TBestillingRecord, MottakerGln) == 1156);
static_assert(offsetof(TBestillingRecord, FakturaMottakerGln) == 1164);
static_assert(offsetof(TBestillingRecord, EdiLinjeId) == 1172);
static_assert(offsetof(TBestillingRecord, EdiSvarLinjeNr) == 1176);
static_assert(offsetof(TBestillingRecord, EdiLinjeTekst) == 1180);
static_assert(offsetof(TBestillingRecord, EdiEnhetBestilt) == 1201);
static_assert(offsetof(TBestillingRecord, EdiAntall) == 1222);
static_assert(offsetof(TBestillingRecord, PakketVedAntall) == 1226);
static_assert(offsetof(TBestillingRecord, BetalingsType) == 1227);
static_assert(offsetof(TBestillingRecord, EdiFp) == 1231);
static_assert(offsetof(TBestillingRecord, EdiGtin) == 1235);
static_assert(offsetof(TBestillingRecord, EdiLinjeFp) == 1256);
static_assert(offsetof(TBestillingRecord, LeverandorNavn) == 1260);
static_assert(offsetof(TBestillingRecord, LeverTilNavn) == 1301);
static_assert(offsetof(TBestillingRecord, LeverTilNr) == 1342);
static_assert(offsetof(TBestillingRecord, LeverTilFp) == 1346);
static_assert(offsetof(TBestillingRecord, KgPrEnhet) == 1350);
static_assert(offsetof(TBestillingRecord, Kg) == 1358);
static_assert(offsetof(TBestillingRecord, Pakket) == 1366);
static_assert(offsetof(TBestillingRecord, KgVeid) == 1367);
static_assert(offsetof(TBestillingRecord, VareNr) == 1368);
static_assert(offsetof(TBestillingRecord, PrisEnhet) == 1409);
static_assert(offsetof(TBestillingRecord, SubUnitNavn) == 1410);
static_assert(offsetof(TBestillingRecord, AntSubUnits) == 1441);
static_assert(offsetof(TBestillingRecord, SendesDato) == 1445);
static_assert(offsetof(TBestillingRecord, InternAnmerkning) == 1453);
static_assert(offsetof(TBestillingRecord, PrisDag) == 1709);
static_assert(offsetof(TBestillingRecord, UtsendtDag2) == 1713);
static_assert(offsetof(TBestillingRecord, UtsendtDag1) == 1717);
static_assert(offsetof(TBestillingRecord, HandteresAvGln) == 1721);
static_assert(offsetof(TBestillingRecord, HandteresAvNavn) == 1729);

// List view types and view numbers of table "Bestilling": the production
// from recipes. The server builds these lists itself (their columns are its
// own).
// Server functions of table "Bestilling" (request 55).
namespace BestillingFn {
// I2 an item, I3 a member -> I1 the member's undelivered order of the item
// (0 when none).
inline constexpr std::int16_t MemberItemOrder = 2001;
// The ordered sums of a period.
inline constexpr std::int16_t PeriodSum = 2007;
// I1 an order -> whether it is locked and by whom.
inline constexpr std::int16_t LockState = 2009;
// I1 an order -> how far its crates have come.
inline constexpr std::int16_t CrateProgress = 2010;
}  // namespace BestillingFn

namespace BestillingView {
// A member's undelivered orders (view type 1002, P2 the member): quantity in
// column 2, the item's record number in column 3.
inline constexpr std::int16_t MemberOrdersType = 1002;
inline constexpr std::int16_t MemberOrders = 1011;
// Lists of view type 1002 of the sales overviews: a member's own
// undelivered orders with prices (1019) and without (1020), P2 the member;
// phone orders (3), P2 the member (KontantKundeNr: the one-off customer),
// P4 the last delivery day; a member's direct-sale lines (1013).
inline constexpr std::int16_t SalesListType = 1002;
inline constexpr std::int16_t OwnOrders = 1019;
inline constexpr std::int16_t OwnOrdersNoPrices = 1020;
inline constexpr std::int16_t PhoneOrders = 3;
inline constexpr std::int16_t DirectSaleLines = 1013;
// The record mask of the sales overviews' lists.
inline constexpr std::uint32_t SalesListMask = 524289;
// The orders of items made from recipes (L1 last day, L2 first day; filter
// "sales organisation|machine"), asked for with its view number.
inline constexpr std::int16_t OrdersWithRecipesType = 1013;
inline constexpr std::int16_t OrdersWithRecipes = 1015;
// The recipes and units of the listed orders (filter: their record
// numbers), and the raw items of pairs of recipe and units (filter
// "recipe,units,..."), both asked for with the view number RecipeLists.
inline constexpr std::int16_t RecipeUnitsType = 1014;
inline constexpr std::int16_t RawItemsType = 1015;
inline constexpr std::int16_t RecipeLists = 1001;
// The orders of one item (L1 the item's record number, L2 first day, L3 last
// day; filter "1" the planned orders, "2" the delivered ones), whose price
// the item's price tool sets.
inline constexpr std::int16_t OfItemType = 1023;
inline constexpr std::int16_t OfItem = 1022;
}  // namespace BestillingView
