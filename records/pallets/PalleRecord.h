#pragma once
// The pallet record of the server table "Palle": 1112 bytes, one load
// carrier of packed fruit with its own pallet number (the serial part of its
// SSCC). What is on the pallet lives in its lines (PalleItemRecord.h). The
// record is the wire format; bytes not laid out here are reserved and carried
// byte for byte.
//
// Dates are date-time values (days from 30 December 1899, the time of day as
// the fraction); a GLN is a 13-digit global location number in a 64-bit
// integer.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t PalleRecordSize = 1112;

// The kinds of load carrier (PalleType).
enum TPalleType : std::uint8_t {
  PalleTypeNone = 0,
  PalleTypeWood = 1,
  PalleTypePlastic = 2,
  PalleTypeHalfWood = 3,
  PalleTypeHalfPlastic = 4,
  PalleTypeBox = 5,
};

#pragma pack(push, 1)
struct TPalleRecord {
  TRecordHeader Header;            //    0 the record number (fp) at byte 4
  std::int32_t PalleNr;            //   49 pallet number; 0 until the server numbers it
  double DatoLaget;                //   53 when the pallet was made
  double DatoSendt;                //   61 booked out or sent; below 1: still in store
  ShortStr<20> LagetAv;            //   69 the user who made the pallet
  ShortStr<20> SendtAv;            //   90 the user who put it on its waybill
  ShortStr<120> Merknad;           //  111 note and log of refills, newest first
  ShortStr<20> TranspFaktRef;      //  232 reference of the transport invoice
  std::int32_t Gs1Prefix;          //  253 GS1 company prefix of the SSCC
  std::int64_t PakkeriGln;         //  257 GLN of the packing house that packed it
  std::int64_t PosGln;             //  265 GLN of the site of its last position
  ShortStr<60> Pos;                //  273 current store position
  std::uint8_t Reserved334[4];     //  334
  double TransportTemp;            //  338 recommended transport temperature, °C
  std::uint8_t Deaktivert;         //  346 1: deactivated
  ShortStr<20> TurNr;              //  347 trip (tour, car) number
  ShortStr<20> Spor;               //  368 loading lane or store track
  std::int32_t FraktBrevFp;        //  389 the waybill it is on; 0: none
  double PosDato;                  //  393 when Pos was last set
  ShortStr<200> PosHistorikk;      //  401 earlier positions with their times
  ShortStr<30> Pakkeri;            //  602 name of the packing house
  double TempUt;                   //  633 temperature going out of store
  double TempKontroll;             //  641 control temperature
  double TempUtTid;                //  649 when TempUt was measured
  double TempKontrollTid;          //  657 when TempKontroll was measured
  std::uint8_t PalleType;          //  665 TPalleType
  double TempInn;                  //  666 temperature coming into store
  double TempInnTid;               //  674 when TempInn was measured
  std::uint8_t Halvfabrikat;       //  682 1: half-finished product
  std::int32_t DagerHoldbar;       //  683 days usable; never negative
  double KgNetto;                  //  687 net kg entered for the pallet
  ShortStr<80> LagetFra;           //  695 what the pallet was made from
  std::int32_t KasseNr;            //  776 crate of a one-crate pallet; 0 otherwise
  std::uint8_t Veies;              //  780 1: to be weighed / weighed
  std::int32_t AsnMerke;           //  781 above 0: reported in a despatch advice
  std::uint8_t Reserved785[327];   //  785 up to byte 1111
};
#pragma pack(pop)

static_assert(sizeof(TPalleRecord) == PalleRecordSize, "the pallet record is 1112 bytes");
static_assert(std::is_trivially_copyable_v<TPalleRecord>);
static_assert(offsetof(TPalleRecord, PalleNr) == 49);
static_assert(offsetof(TPalleRecord, DatoLaget) == 53);
static_assert(offsetof(TPalleRecord, DatoSendt) == 61);
static_assert(offsetof(TPalleRecord, LagetAv) == 69);
static_assert(offsetof(TPalleRecord, SendtAv) == 90);
static_assert(offsetof(TPalleRecord, Merknad) == 111);
static_assert(offsetof(TPalleRecord, TranspFaktRef) == 232);
static_assert(offsetof(TPalleRecord, Gs1Prefix) == 253);
static_assert(offsetof(TPalleRecord, PakkeriGln) == 257);
static_assert(offsetof(TPalleRecord, PosGln) == 265);
static_assert(offsetof(TPalleRecord, Pos) == 273);
static_assert(offsetof(TPalleRecord, TransportTemp) == 338);
static_assert(offsetof(TPalleRecord, Deaktivert) == 346);
static_assert(offsetof(TPalleRecord, TurNr) == 347);
static_assert(offsetof(TPalleRecord, Spor) == 368);
static_assert(offsetof(TPalleRecord, FraktBrevFp) == 389);
static_assert(offsetof(TPalleRecord, PosDato) == 393);
static_assert(offsetof(TPalleRecord, PosHistorikk) == 401);
static_assert(offsetof(TPalleRecord, Pakkeri) == 602);
static_assert(offsetof(TPalleRecord, TempUt) == 633);
static_assert(offsetof(TPalleRecord, TempKontroll) == 641);
static_assert(offsetof(TPalleRecord, TempUtTid) == 649);
static_assert(offsetof(TPalleRecord, TempKontrollTid) == 657);
static_assert(offsetof(TPalleRecord, PalleType) == 665);
static_assert(offsetof(TPalleRecord, TempInn) == 666);
static_assert(offsetof(TPalleRecord, TempInnTid) == 674);
static_assert(offsetof(TPalleRecord, Halvfabrikat) == 682);
static_assert(offsetof(TPalleRecord, DagerHoldbar) == 683);
static_assert(offsetof(TPalleRecord, KgNetto) == 687);
static_assert(offsetof(TPalleRecord, LagetFra) == 695);
static_assert(offsetof(TPalleRecord, KasseNr) == 776);
static_assert(offsetof(TPalleRecord, Veies) == 780);
static_assert(offsetof(TPalleRecord, AsnMerke) == 781);
static_assert(offsetof(TPalleRecord, Reserved785) == 785);

// List view types and view numbers of table "Palle": the multi-system
// pallet lists (L1 a department): pallets in store, and pallets sent (L2
// first day, L3 last day), each with its view.
namespace PalleView {
inline constexpr std::int16_t MultiSystemInStoreType = 1013;
inline constexpr std::int16_t MultiSystemSentType = 1012;
inline constexpr std::int16_t MultiSystemInStore = 1013;
inline constexpr std::int16_t MultiSystemSent = 1014;
}  // namespace PalleView

// Server functions of table "Palle" (request 55; 2013 by request 59).
namespace PalleFn {
inline constexpr std::int16_t FindByNumber = 2004;
inline constexpr std::int16_t Summary = 2005;
inline constexpr std::int16_t WaybillOfPallet = 2007;
inline constexpr std::int16_t LineText = 2008;
inline constexpr std::int16_t DuplicatedSscc = 2010;
inline constexpr std::int16_t DeliveryPalletCounts = 2011;
// The same function as the goods receipt names it: I1 = a delivery's record
// number: I1 := the number of pallets with a line of that delivery.
inline constexpr std::int16_t CountForDelivery = DeliveryPalletCounts;
inline constexpr std::int16_t ContentCount = 2012;
inline constexpr std::int16_t LockInfo = 2013;
// I1 a pallet's record number -> where the pallet is: its waybill line and
// waybill.
inline constexpr std::int16_t WhereIsPallet = 2009;
}  // namespace PalleFn

// The 30-byte block of the pallet's waybill and invoice state (function
// 2013): the pallet's record number goes out at byte 4; the server fills
// the rest.
#pragma pack(push, 1)
struct TPalleLockInfo {
  std::int32_t Zero0;              //  0
  std::int32_t PalleFp;            //  4
  std::uint8_t Unused8[4];         //  8
  std::int32_t FraktBrevNr;        // 12 number of the waybill the pallet is on
  std::uint8_t Unused16[4];        // 16
  std::uint8_t FraktBrevLaast;     // 20 1: that waybill is locked or sent
  std::int32_t FakturaNr;          // 21 invoice number
  std::uint8_t Unused25[4];        // 25
  std::uint8_t Fakturert;          // 29 1: the pallet is invoiced
};
#pragma pack(pop)
static_assert(sizeof(TPalleLockInfo) == 30);
static_assert(offsetof(TPalleLockInfo, FraktBrevNr) == 12);
static_assert(offsetof(TPalleLockInfo, FraktBrevLaast) == 20);
static_assert(offsetof(TPalleLockInfo, FakturaNr) == 21);
static_assert(offsetof(TPalleLockInfo, Fakturert) == 29);

