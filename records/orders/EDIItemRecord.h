#pragma once
// The EDI line record of the server table "EDIItem": 1,404 bytes, one per
// ordered line of a received EDI message. It keeps the record numbers of the
// order and of the waybill made from the line.
//
// Strings are short strings (a length byte and N bytes of Windows-1252);
// dates are date-time doubles; GLNs are signed 64-bit integers.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t EDIItemRecSize = 1404;

// The server functions of the line table.
namespace EDIItemFn {
// I1 the line's record number -> I1 above 0 when known, S1 the letters of
// its state: "C" the line's order is on a waybill, "S" that waybill is sent.
inline constexpr std::int16_t LineFlags = 2002;
}  // namespace EDIItemFn

#pragma pack(push, 1)
struct TEDIItemRecord {
  TRecordHeader Header;              //    0
  std::int32_t EdiFp;                //   49 the message's record number
  std::int32_t BestillingFp;         //   53 the order made from the line (0 = none)
  std::int32_t ItemFpOrdered;        //   57
  std::int32_t ItemFpDeliver;        //   61
  std::int32_t FraktBrevFp;          //   65 the waybill carrying the line (0 = none)
  std::uint32_t MessageRef;          //   69
  std::int32_t QuantityOrdered;      //   73
  std::int32_t QuantityDeliver;      //   77
  std::uint8_t Format;               //   81 as the message's
  ShortStr<60> ItemNameOrdered;      //   82
  ShortStr<60> ItemNameDeliver;      //  143
  ShortStr<20> GtinOrdered;          //  204
  ShortStr<20> GtinDeliver;          //  225
  ShortStr<20> ItemNoOrdered;        //  246
  ShortStr<20> ItemNoDeliver;        //  267
  ShortStr<20> BuyerItemCode;        //  288
  ShortStr<20> UnitOrdered;          //  309
  ShortStr<20> UnitDeliver;          //  330
  double MessageDate;                //  351
  std::uint8_t Unused359[8];         //  359
  double DeliveryDate;               //  367
  double RestDate;                   //  375 estimated date of the rest
  double Confirmed;                  //  383 time confirmed
  double ChangeDate;                 //  391 cleared when the line changes
  double LockedAt;                   //  399 order locked (ZADO)
  ShortStr<30> LockedBy;             //  407
  std::uint8_t Unused438[93];        //  438
  std::uint8_t ChangedByBuyer;       //  531
  std::uint8_t DeletedByBuyer;       //  532
  ShortStr<20> OrderNo;              //  533
  ShortStr<40> BuyerName;            //  554
  ShortStr<40> SellerName;           //  595
  ShortStr<30> SalesOrg;             //  636
  std::int32_t LineId;               //  667 line identifier of the message
  std::int32_t ResponseLineNo;       //  671 line number in the order response
  ShortStr<20> OrderText;            //  675 taken over into the order (not written by the client)
  std::int64_t GlnSupplier;          //  696
  std::int64_t GlnDeliverTo;         //  704
  ShortStr<50> DeliverToName;        //  712
  ShortStr<80> DeliverToAddress;     //  763
  ShortStr<10> DeliverToPostCode;    //  844
  ShortStr<40> DeliverToCity;        //  855
  std::uint8_t Unused896[4];         //  896
  ShortStr<40> LoadId;               //  900
  ShortStr<20> StatusText;           //  941
  ShortStr<20> ResultText;           //  962 change or result text
  std::uint8_t Ready;                //  983 marked as ready
  std::uint8_t Deleted;              //  984
  ShortStr<20> SellerId;             //  985 (ZADO)
  ShortStr<20> LoadIdZado;           // 1006 (ZADO)
  std::uint8_t NotFirstRecord;       // 1027 0 marks the first record of the line
  ShortStr<20> PaymentRef;           // 1028
  std::int32_t MinQuantity;          // 1049 lowest acceptable quantity
  std::int32_t MaxQuantity;          // 1053 highest acceptable quantity
  std::int64_t GlnBuyer;             // 1057
  std::int64_t GlnShipFrom;          // 1065
  double Price;                      // 1073 price per quantity
  std::uint8_t ConfirmMode;          // 1081 1 accepted, 0 not accepted, 2 changed
  std::uint8_t Unused1082[256];      // 1082
  double Discount;                   // 1338
  double CollectionDate;             // 1346 collection or loading date
  std::uint8_t Kind;                 // 1354 as the message's
  std::int64_t GlnPackingHouse;      // 1355 the packing house that handles the line
  ShortStr<40> PackingHouseName;     // 1363
};
#pragma pack(pop)

static_assert(sizeof(TEDIItemRecord) == EDIItemRecSize);
static_assert(std::is_trivially_copyable_v<TEDIItemRecord>);
static_assert(offsetof(TEDIItemRecord, EdiFp) == 49);
static_assert(offsetof(TEDIItemRecord, BestillingFp) == 53);
static_assert(offsetof(TEDIItemRecord, ItemFpOrdered) == 57);
static_assert(offsetof(TEDIItemRecord, ItemFpDeliver) == 61);
static_assert(offsetof(TEDIItemRecord, FraktBrevFp) == 65);
static_assert(offsetof(TEDIItemRecord, MessageRef) == 69);
static_assert(offsetof(TEDIItemRecord, QuantityOrdered) == 73);
static_assert(offsetof(TEDIItemRecord, QuantityDeliver) == 77);
static_assert(offsetof(TEDIItemRecord, Format) == 81);
static_assert(offsetof(TEDIItemRecord, ItemNameOrdered) == 82);
static_assert(offsetof(TEDIItemRecord, ItemNameDeliver) == 143);
static_assert(offsetof(TEDIItemRecord, GtinOrdered) == 204);
static_assert(offsetof(TEDIItemRecord, GtinDeliver) == 225);
static_assert(offsetof(TEDIItemRecord, ItemNoOrdered) == 246);
static_assert(offsetof(TEDIItemRecord, ItemNoDeliver) == 267);
static_assert(offsetof(TEDIItemRecord, BuyerItemCode) == 288);
static_assert(offsetof(TEDIItemRecord, UnitOrdered) == 309);
static_assert(offsetof(TEDIItemRecord, UnitDeliver) == 330);
static_assert(offsetof(TEDIItemRecord, MessageDate) == 351);
static_assert(offsetof(TEDIItemRecord, DeliveryDate) == 367);
static_assert(offsetof(TEDIItemRecord, RestDate) == 375);
static_assert(offsetof(TEDIItemRecord, Confirmed) == 383);
static_assert(offsetof(TEDIItemRecord, ChangeDate) == 391);
static_assert(offsetof(TEDIItemRecord, LockedAt) == 399);
static_assert(offsetof(TEDIItemRecord, LockedBy) == 407);
static_assert(offsetof(TEDIItemRecord, ChangedByBuyer) == 531);
static_assert(offsetof(TEDIItemRecord, DeletedByBuyer) == 532);
static_assert(offsetof(TEDIItemRecord, OrderNo) == 533);
static_assert(offsetof(TEDIItemRecord, BuyerName) == 554);
static_assert(offsetof(TEDIItemRecord, SellerName) == 595);
static_assert(offsetof(TEDIItemRecord, SalesOrg) == 636);
static_assert(offsetof(TEDIItemRecord, LineId) == 667);
static_assert(offsetof(TEDIItemRecord, ResponseLineNo) == 671);
static_assert(offsetof(TEDIItemRecord, OrderText) == 675);
static_assert(offsetof(TEDIItemRecord, GlnSupplier) == 696);
static_assert(offsetof(TEDIItemRecord, GlnDeliverTo) == 704);
static_assert(offsetof(TEDIItemRecord, DeliverToName) == 712);
static_assert(offsetof(TEDIItemRecord, DeliverToAddress) == 763);
static_assert(offsetof(TEDIItemRecord, DeliverToPostCode) == 844);
static_assert(offsetof(TEDIItemRecord, DeliverToCity) == 855);
static_assert(offsetof(TEDIItemRecord, LoadId) == 900);
static_assert(offsetof(TEDIItemRecord, StatusText) == 941);
static_assert(offsetof(TEDIItemRecord, ResultText) == 962);
static_assert(offsetof(TEDIItemRecord, Ready) == 983);
static_assert(offsetof(TEDIItemRecord, Deleted) == 984);
static_assert(offsetof(TEDIItemRecord, SellerId) == 985);
static_assert(offsetof(TEDIItemRecord, LoadIdZado) == 1006);
static_assert(offsetof(TEDIItemRecord, NotFirstRecord) == 1027);
static_assert(offsetof(TEDIItemRecord, PaymentRef) == 1028);
static_assert(offsetof(TEDIItemRecord, MinQuantity) == 1049);
static_assert(offsetof(TEDIItemRecord, MaxQuantity) == 1053);
static_assert(offsetof(TEDIItemRecord, GlnBuyer) == 1057);
static_assert(offsetof(TEDIItemRecord, GlnShipFrom) == 1065);
static_assert(offsetof(TEDIItemRecord, Price) == 1073);
static_assert(offsetof(TEDIItemRecord, ConfirmMode) == 1081);
static_assert(offsetof(TEDIItemRecord, Discount) == 1338);
static_assert(offsetof(TEDIItemRecord, CollectionDate) == 1346);
static_assert(offsetof(TEDIItemRecord, Kind) == 1354);
static_assert(offsetof(TEDIItemRecord, GlnPackingHouse) == 1355);
static_assert(offsetof(TEDIItemRecord, PackingHouseName) == 1363);
