#pragma once
// The purchase-order records: an order (or a price enquiry to suppliers) of
// the server table "PO", 5,192 bytes, and its order lines of the server
// table "POItem", 458 bytes. The records are the wire format: they travel
// whole between client and server. The reserved stretches are never read
// or written by the client.
//
// Qt-free, so that the stand-in server can use it as well as the client.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t PORecordSize = 5192;
inline constexpr std::int32_t POItemRecordSize = 458;

// The longest information text and internal comment, in characters.
inline constexpr std::size_t POInfoBytes = 2048;
inline constexpr std::size_t POCommentBytes = 512;

// Order statuses.
inline constexpr std::int32_t POStatusReady = 0;          // ready to send
inline constexpr std::int32_t POStatusSent = 1;           // sent to supplier
inline constexpr std::int32_t POStatusReceived = 2;       // received
inline constexpr std::int32_t POStatusPartReceived = 3;   // received in part (server)
inline constexpr std::int32_t POStatusDraft = 4;          // draft
inline constexpr std::int32_t POStatusCancelled = 5;      // cancelled
inline constexpr std::int32_t POStatusSentOffice = 6;     // sent to office (server)
inline constexpr std::int32_t POStatusPosted = 7;         // posted / finished
inline constexpr std::int32_t POStatusEnquirySent = 10;   // price enquiry sent

#pragma pack(push, 1)
struct TPORecord {
  TRecordHeader Header;                 //    0
  ShortStr<60> Title;                   //   49
  std::uint8_t Reserved110[61];         //  110
  double OrderDate;                     //  171 date-time the order was made
  ShortStr<20> DeliveryTime;            //  179 free text
  ShortStr<20> PONr;                    //  200 PO number
  ShortStr<30> LevRef;                  //  221 supplier's reference ("Din Ref")
  ShortStr<30> OurRef;                  //  252 our reference
  ShortStr<60> LevName;                 //  283 supplier name
  ShortStr<128> LevAdr;                 //  344 supplier address
  std::uint8_t Reserved473[127];        //  473
  ShortStr<60> CompanyName;             //  600
  ShortStr<200> CompanyAdr;             //  661 line breaks kept
  ShortStr<60> DeliverToName;           //  862
  ShortStr<200> DeliverToAdr;           //  923
  ShortStr<60> InvoiceToName;           // 1124
  ShortStr<200> InvoiceToAdr;           // 1185
  ShortStr<60> Signature;               // 1386 not printed
  ShortStr<60> Message;                 // 1447 message line at the page foot ("Medling")
  ShortStr<40> Enhet;                   // 1508 our unit or department name
  ShortStr<40> OurTlf;                  // 1549
  ShortStr<40> InvoiceEMail;            // 1590
  ShortStr<40> OurEMail;                // 1631
  std::uint8_t HidePrices;              // 1672 0/1
  std::uint8_t Reserved1673[200];       // 1673
  char Info[POInfoBytes];               // 1873 information text, NUL-terminated
  std::int32_t Status;                  // 3921
  std::int32_t StatusBeforePost;        // 3925 restored when a posting is undone
  std::int32_t LevFp;                   // 3929 supplier record ("Lev"); 0 = none
  double OrderSum;                      // 3933 sum of the line amounts
  std::uint8_t Reserved3941[24];        // 3941
  ShortStr<30> Series;                  // 3965 number series (code of category "PO")
  std::uint8_t Finished;                // 3996
  std::uint8_t LockedAfterSend;         // 3997
  std::uint8_t WasUnlocked;             // 3998
  std::uint8_t NumberOverridden;        // 3999
  ShortStr<20> Prefix;                  // 4000 copied from the series
  ShortStr<20> Suffix;                  // 4021 copied from the series
  std::int32_t Digits;                  // 4042 copied from the series
  std::int32_t SeqNo;                   // 4046 0 = no number taken yet
  std::int32_t InfoFontSize;            // 4050 1-200 used, else 13
  std::int32_t CreatedDay;              // 4054
  std::int32_t ReadyDay;                // 4058
  std::int32_t SentOfficeDay;           // 4062 set by the server only
  std::int32_t SentSupplierDay;         // 4066
  std::int32_t ReceivedDay;             // 4070
  ShortStr<30> Currency;                // 4074 code of category "VA"; blank: base currency
  double Rate;                          // 4105 exchange rate of the currency
  std::uint8_t Reserved4113[31];        // 4113
  std::int32_t PostedDay;               // 4144 0 when not posted
  double FinalSum;                      // 4148
  ShortStr<20> Account;                 // 4156 replaces "$(ACC)" in the number
  std::uint8_t Reserved4177[45];        // 4177
  ShortStr<20> Project;                 // 4222
  ShortStr<30> Department;              // 4243 code of category "AD" (written by the server)
  std::uint8_t Reserved4274[336];       // 4274
  ShortStr<30> OrgNr;                   // 4610 our organisation number
  ShortStr<30> LevTlf;                  // 4641 supplier phone
  char Comment[POCommentBytes];         // 4672 internal comment, NUL-terminated, never printed
  std::int32_t InfoColor;               // 5184 colour of the information text
  std::uint8_t Reserved5188[4];         // 5188
};

struct TPOItemRecord {
  TRecordHeader Header;                 //   0
  ShortStr<40> Name;                    //  49 name of the part
  std::int32_t Ordered;                 //  90 ordered quantity
  std::int32_t Booked;                  //  94 received quantity taken into stock (server)
  std::int32_t Received;                //  98 received quantity entered at the receipt
  std::int32_t VareFp;                  // 102 stock item ("Vare"); 0 = not a stock item
  std::int32_t POFp;                    // 106 the order
  std::int32_t LineNo;                  // 110
  ShortStr<6> Unit;                     // 114
  ShortStr<128> Info;                   // 121 information text of the line
  ShortStr<30> PartNo;                  // 250 part number
  double Price;                         // 281 per unit, in the line's currency
  std::int32_t BookInFp;                // 289 booking into store ("VareBookIn"); 0 = none
  ShortStr<30> Currency;                // 293 code of category "VA"
  std::int32_t Zero324;                 // 324 written 0 when a line is made
  std::int32_t Zero328;                 // 328 written 0 when a line is made
  std::int32_t LastReceiptDay;          // 332
  ShortStr<60> ReceiptLog;              // 336 "(qty) dd.mm.yyyy user," newest first
  ShortStr<30> Location;                // 397 location code
  std::uint8_t Reserved428[30];         // 428
};
#pragma pack(pop)

static_assert(sizeof(TPORecord) == PORecordSize, "purchase-order record: 5,192 bytes");
static_assert(sizeof(TPOItemRecord) == POItemRecordSize, "purchase-order line: 458 bytes");
static_assert(std::is_trivially_copyable_v<TPORecord>);
static_assert(std::is_trivially_copyable_v<TPOItemRecord>);
static_assert(offsetof(TPORecord, Title) == 49);
static_assert(offsetof(TPORecord, OrderDate) == 171);
static_assert(offsetof(TPORecord, DeliveryTime) == 179);
static_assert(offsetof(TPORecord, PONr) == 200);
static_assert(offsetof(TPORecord, LevRef) == 221);
static_assert(offsetof(TPORecord, OurRef) == 252);
static_assert(offsetof(TPORecord, LevName) == 283);
static_assert(offsetof(TPORecord, LevAdr) == 344);
static_assert(offsetof(TPORecord, CompanyName) == 600);
static_assert(offsetof(TPORecord, CompanyAdr) == 661);
static_assert(offsetof(TPORecord, DeliverToName) == 862);
static_assert(offsetof(TPORecord, DeliverToAdr) == 923);
static_assert(offsetof(TPORecord, InvoiceToName) == 1124);
static_assert(offsetof(TPORecord, InvoiceToAdr) == 1185);
static_assert(offsetof(TPORecord, Signature) == 1386);
static_assert(offsetof(TPORecord, Message) == 1447);
static_assert(offsetof(TPORecord, Enhet) == 1508);
static_assert(offsetof(TPORecord, OurTlf) == 1549);
static_assert(offsetof(TPORecord, InvoiceEMail) == 1590);
static_assert(offsetof(TPORecord, OurEMail) == 1631);
static_assert(offsetof(TPORecord, HidePrices) == 1672);
static_assert(offsetof(TPORecord, Info) == 1873);
static_assert(offsetof(TPORecord, Status) == 3921);
static_assert(offsetof(TPORecord, StatusBeforePost) == 3925);
static_assert(offsetof(TPORecord, LevFp) == 3929);
static_assert(offsetof(TPORecord, OrderSum) == 3933);
static_assert(offsetof(TPORecord, Series) == 3965);
static_assert(offsetof(TPORecord, Finished) == 3996);
static_assert(offsetof(TPORecord, NumberOverridden) == 3999);
static_assert(offsetof(TPORecord, Prefix) == 4000);
static_assert(offsetof(TPORecord, Suffix) == 4021);
static_assert(offsetof(TPORecord, Digits) == 4042);
static_assert(offsetof(TPORecord, SeqNo) == 4046);
static_assert(offsetof(TPORecord, InfoFontSize) == 4050);
static_assert(offsetof(TPORecord, CreatedDay) == 4054);
static_assert(offsetof(TPORecord, ReceivedDay) == 4070);
static_assert(offsetof(TPORecord, Currency) == 4074);
static_assert(offsetof(TPORecord, Rate) == 4105);
static_assert(offsetof(TPORecord, PostedDay) == 4144);
static_assert(offsetof(TPORecord, FinalSum) == 4148);
static_assert(offsetof(TPORecord, Account) == 4156);
static_assert(offsetof(TPORecord, Project) == 4222);
static_assert(offsetof(TPORecord, Department) == 4243);
static_assert(offsetof(TPORecord, OrgNr) == 4610);
static_assert(offsetof(TPORecord, LevTlf) == 4641);
static_assert(offsetof(TPORecord, Comment) == 4672);
static_assert(offsetof(TPORecord, InfoColor) == 5184);
static_assert(offsetof(TPOItemRecord, Name) == 49);
static_assert(offsetof(TPOItemRecord, Ordered) == 90);
static_assert(offsetof(TPOItemRecord, Booked) == 94);
static_assert(offsetof(TPOItemRecord, Received) == 98);
static_assert(offsetof(TPOItemRecord, VareFp) == 102);
static_assert(offsetof(TPOItemRecord, POFp) == 106);
static_assert(offsetof(TPOItemRecord, LineNo) == 110);
static_assert(offsetof(TPOItemRecord, Unit) == 114);
static_assert(offsetof(TPOItemRecord, Info) == 121);
static_assert(offsetof(TPOItemRecord, PartNo) == 250);
static_assert(offsetof(TPOItemRecord, Price) == 281);
static_assert(offsetof(TPOItemRecord, BookInFp) == 289);
static_assert(offsetof(TPOItemRecord, Currency) == 293);
static_assert(offsetof(TPOItemRecord, Zero324) == 324);
static_assert(offsetof(TPOItemRecord, LastReceiptDay) == 332);
static_assert(offsetof(TPOItemRecord, ReceiptLog) == 336);
static_assert(offsetof(TPOItemRecord, Location) == 397);
static_assert(offsetof(TPOItemRecord, Reserved428) == 428);

// Server functions of table "PO" (request 55).
namespace POFn {
inline constexpr std::int16_t SetStatus = 2003;
inline constexpr std::int16_t GetStatus = 2004;
// The end of a receipt: the lines' quantities are taken into stock.
inline constexpr std::int16_t ReceiptDone = 2009;
inline constexpr std::int16_t CopyLines = 2012;
// The number series: the next number, and a number given back.
inline constexpr std::int16_t NextNumber = 2014;
inline constexpr std::int16_t ReturnNumber = 2015;
// The account and project lists.
inline constexpr std::int16_t AccountList = 2016;
inline constexpr std::int16_t ProjectList = 2017;
}  // namespace POFn

// List view types of table "PO".
namespace POView {
// The order list: filter "to-date|series", L1 supplier, L2 status choice
// 0-4, L3 from-day.
inline constexpr std::int16_t ListType = 1002;
}  // namespace POView

// List view types and view numbers of table "POItem".
namespace POItemView {
// The lines of one order (L3 the order's record number).
inline constexpr std::int16_t ListType = 1002;
// The line views of the printout and the edit form, and of the export.
inline constexpr std::int16_t Print = 11;
inline constexpr std::int16_t Export = 101;
// The receipt's view: 0 name, 1 part number, 2 ordered, 3 received.
inline constexpr std::int16_t Receipt = 12;
}  // namespace POItemView
