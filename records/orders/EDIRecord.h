#pragma once
// The EDI message record of the server table "EDI": 5,069 bytes, one per
// received order message (EDIFACT, Dedip2 XML or ZADO XML). It keeps the
// message's header values and its text, zlib-compressed, in a fixed buffer
// of 4,096 bytes of which at most 4,095 are used.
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

inline constexpr std::int32_t EDIRecSize = 5069;
// The room for the compressed message text and the most of it used.
inline constexpr std::int32_t EDIMessageTextRoom = 4096;
inline constexpr std::int32_t EDIMessageTextMax = 4095;

// Formats of a message (and of its lines).
namespace EDIFormat {
inline constexpr std::uint8_t Unknown = 0;
inline constexpr std::uint8_t Edifact = 1;  // EDIFACT (Dedip2 standard order)
inline constexpr std::uint8_t Dedip2Xml = 2;
inline constexpr std::uint8_t ZadoXml = 4;
}  // namespace EDIFormat

// Kinds of a message (and of its lines).
namespace EDIKind {
inline constexpr std::uint8_t Order = 1;  // also a rush order
inline constexpr std::uint8_t Replacement = 2;
inline constexpr std::uint8_t Deletion = 3;
inline constexpr std::uint8_t Plan = 4;
inline constexpr std::uint8_t PlanChange = 5;
inline constexpr std::uint8_t PlanDeletion = 6;
}  // namespace EDIKind

// The server functions of the message table.
namespace EDIFn {
// S1 the sales-organisation code -> I1 the next order-response number of
// that code (a counter per code; refused for a code the code table "SS"
// lacks).
inline constexpr std::int16_t NextConfirmationNumber = 2001;
// I1 0, I2 the message number, I3 a waybill's record number -> S1 an error
// text (blank when none), S2 the waybill's despatch advice.
inline constexpr std::int16_t DespatchAdvice = 2002;
// Buffer queries (request 59) with an EDI line record as buffer: the text
// "order number|GLN|text 2|text 3|D|C", I1 a value, I2 the line
// identifier -> the stored line of that order number, supplier GLN and line
// identifier (record number 0 when there is none).
inline constexpr std::int16_t FindLine = 2005;
inline constexpr std::int16_t FindLineOther = 2006;
// -> I1 the member number for a customer that the import creates: above
// the highest member number of the register and above the last one given.
inline constexpr std::int16_t NextCustomerNumber = 2007;
}  // namespace EDIFn

#pragma pack(push, 1)
struct TEDIRecord {
  TRecordHeader Header;                           //    0
  std::uint8_t Format;                            //   49 EDIFormat
  double MessageDate;                             //   50 copy of OrderDate
  ShortStr<40> MessageNo;                         //   58 message number(s), each followed by a comma
  ShortStr<30> ImportedBy;                        //   99
  std::uint32_t MessageRef;                       //  130 message reference number
  double ResponseSent;                            //  134 time the order response was sent
  ShortStr<40> ResponseFile;                      //  142 file name of the order response
  ShortStr<30> ResponseSentBy;                    //  183
  std::int32_t ResponseNo;                        //  214 number of the order response
  ShortStr<40> OrderNo;                           //  218 the buyer's order number
  double OrderDate;                               //  259 message date (import time when none)
  double DeliveryDate;                            //  267 requested delivery date
  ShortStr<30> SalesOrg;                          //  275 buyer's sales-organisation code
  std::int32_t ProfileNo;                         //  306 exchange profile (1-4) it came from
  ShortStr<40> OrderedByName;                     //  310
  ShortStr<40> SellerName;                        //  351
  ShortStr<40> BuyerName;                         //  392
  ShortStr<30> OrderKindText;                     //  433
  std::int32_t OrderedByMemberNo;                 //  464
  std::int32_t BuyerMemberNo;                     //  468
  std::uint8_t Unused472[8];                      //  472
  std::int64_t GlnOrderedBy;                      //  480
  std::int64_t GlnBuyer;                          //  488
  std::int64_t GlnSupplier;                       //  496 the seller
  std::int64_t GlnDeliveryParty;                  //  504
  std::int64_t GlnUltimateConsignee;              //  512
  std::int64_t GlnInvoicee;                       //  520
  std::uint8_t MessageText[EDIMessageTextRoom];   //  528 zlib stream
  std::int32_t MessageTextLength;                 // 4624 bytes used of MessageText (<= 4095)
  std::uint8_t Kind;                              // 4628 EDIKind
  ShortStr<60> DeliveryPartyName;                 // 4629
  ShortStr<255> DeliveryPartyAddress;             // 4690
  ShortStr<20> SellerId;                          // 4946 (ZADO)
  std::int64_t GlnShipFrom;                       // 4967
  double CollectionDate;                          // 4975 collection or loading date
  double PlanBegin;                               // 4983
  double PlanEnd;                                 // 4991
  std::uint8_t Unused4999[8];                     // 4999
  ShortStr<40> LoadId;                            // 5007 (ZADO)
  ShortStr<20> LoadIdShort;                       // 5048 (ZADO)
};
#pragma pack(pop)

static_assert(sizeof(TEDIRecord) == EDIRecSize);
static_assert(std::is_trivially_copyable_v<TEDIRecord>);
static_assert(offsetof(TEDIRecord, Format) == 49);
static_assert(offsetof(TEDIRecord, MessageDate) == 50);
static_assert(offsetof(TEDIRecord, MessageNo) == 58);
static_assert(offsetof(TEDIRecord, ImportedBy) == 99);
static_assert(offsetof(TEDIRecord, MessageRef) == 130);
static_assert(offsetof(TEDIRecord, ResponseSent) == 134);
static_assert(offsetof(TEDIRecord, ResponseFile) == 142);
static_assert(offsetof(TEDIRecord, ResponseSentBy) == 183);
static_assert(offsetof(TEDIRecord, ResponseNo) == 214);
static_assert(offsetof(TEDIRecord, OrderNo) == 218);
static_assert(offsetof(TEDIRecord, OrderDate) == 259);
static_assert(offsetof(TEDIRecord, DeliveryDate) == 267);
static_assert(offsetof(TEDIRecord, SalesOrg) == 275);
static_assert(offsetof(TEDIRecord, ProfileNo) == 306);
static_assert(offsetof(TEDIRecord, OrderedByName) == 310);
static_assert(offsetof(TEDIRecord, SellerName) == 351);
static_assert(offsetof(TEDIRecord, BuyerName) == 392);
static_assert(offsetof(TEDIRecord, OrderKindText) == 433);
static_assert(offsetof(TEDIRecord, OrderedByMemberNo) == 464);
static_assert(offsetof(TEDIRecord, BuyerMemberNo) == 468);
static_assert(offsetof(TEDIRecord, GlnOrderedBy) == 480);
static_assert(offsetof(TEDIRecord, GlnBuyer) == 488);
static_assert(offsetof(TEDIRecord, GlnSupplier) == 496);
static_assert(offsetof(TEDIRecord, GlnDeliveryParty) == 504);
static_assert(offsetof(TEDIRecord, GlnUltimateConsignee) == 512);
static_assert(offsetof(TEDIRecord, GlnInvoicee) == 520);
static_assert(offsetof(TEDIRecord, MessageText) == 528);
static_assert(offsetof(TEDIRecord, MessageTextLength) == 4624);
static_assert(offsetof(TEDIRecord, Kind) == 4628);
static_assert(offsetof(TEDIRecord, DeliveryPartyName) == 4629);
static_assert(offsetof(TEDIRecord, DeliveryPartyAddress) == 4690);
static_assert(offsetof(TEDIRecord, SellerId) == 4946);
static_assert(offsetof(TEDIRecord, GlnShipFrom) == 4967);
static_assert(offsetof(TEDIRecord, CollectionDate) == 4975);
static_assert(offsetof(TEDIRecord, PlanBegin) == 4983);
static_assert(offsetof(TEDIRecord, PlanEnd) == 4991);
static_assert(offsetof(TEDIRecord, LoadId) == 5007);
static_assert(offsetof(TEDIRecord, LoadIdShort) == 5048);
