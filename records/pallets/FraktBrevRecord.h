#pragma once
// The waybill record of the server table "FraktBrev": 3,177 bytes, the
// document that goes with a load of pallets from the sender to a buyer. The
// record is the wire format; the reserved bytes belong to the server and are
// carried byte for byte (zero in a new record).
//
// A party block (buyer, sender, deliver-to, ultimate customer) holds the
// name, member number, member record number, code (the member number as
// text), address lines joined by CR LF, post number, place and GLN. A GLN is
// an int64 holding a 13-digit global location number; a "day" is an int32
// whole day count on the date-time scale.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t FraktBrevRecordSize = 3177;

// Who pays the freight (FraktBetaler).
enum TFraktBetaler : std::int32_t {
  FraktBetalerIkkeSatt = 0,
  FraktBetalerAvsender = 1,
  FraktBetalerMottaker = 2,
  FraktBetalerAnnen = 3,
};

// The numbered functions of table "FraktBrev" (general query).
namespace FraktBrevFn {
inline constexpr std::int16_t NumberOfFp = 2003;       // I1 fp -> I2 waybill number
inline constexpr std::int16_t FinishedState = 2004;    // I1 fp -> I1 finished, I2 pallets, I3 reported, S1 missing
inline constexpr std::int16_t OrderNumbers = 2005;     // I1 fp -> S1 order numbers
inline constexpr std::int16_t PalletPoolMessage = 2006;  // I1 fp -> S1 the pallet-pool report
inline constexpr std::int16_t NewNumber = 2007;        // I1 member fp -> I1 number, S1 code, S2 error
inline constexpr std::int16_t CheckForDispatch = 2008;  // I1 fp -> I1 1 = errors, S1 the list
inline constexpr std::int16_t UpdateFromPallet = 2009;  // I1 pallet fp -> S1 orders, S2 waybills changed
}  // namespace FraktBrevFn

// The numbered functions of table "FraktbrevItem" (buffer query).
namespace FraktbrevItemFn {
inline constexpr std::int16_t PrintLine = 2001;        // I1 line fp, 542-byte print line
inline constexpr std::int32_t PrintLineSize = 542;
}  // namespace FraktbrevItemFn

#pragma pack(push, 1)
struct TFraktBrevRecord {
  TRecordHeader Header;                  //    0
  std::int32_t FraktBrevNr;              //   49 waybill number
  double Dato;                           //   53 date-time of sending; the age rule counts from it
  ShortStr<30> BestRef;                  //   61 the buyer's order reference
  std::uint8_t Reserved92[21];           //   92
  std::int64_t OrderByGln;               //  113 GLN of the ordering party
  ShortStr<60> OrderByName;              //  121 ordering party
  std::int32_t OrderByNr;                //  182 its member number
  std::int32_t OrderByFp;                //  186 its member record number
  ShortStr<60> BuyerName;                //  190 buyer (customer)
  std::int32_t BuyerNr;                  //  251
  std::int32_t BuyerFp;                  //  255
  ShortStr<20> BuyerKode;                //  259
  ShortStr<80> BuyerAdr;                 //  280 address lines joined by CR LF
  ShortStr<10> BuyerPostNr;              //  361
  ShortStr<40> BuyerSted;                //  372
  std::int64_t BuyerGln;                 //  413
  ShortStr<40> TranspBuyerRef;           //  421 buyer's reference at the transporter
  ShortStr<20> TranspBuyerNo;            //  462 buyer's customer number at the transporter
  ShortStr<60> SupplierName;             //  483 sender
  std::int32_t SupplierNr;               //  544
  std::int32_t SupplierFp;               //  548 0 when the sender is not a member
  ShortStr<20> SupplierKode;             //  552 also the code that comes with a new waybill number
  ShortStr<80> SupplierAdr;              //  573
  ShortStr<10> SupplierPostNr;           //  654
  ShortStr<40> SupplierSted;             //  665
  std::int64_t SupplierGln;              //  706
  ShortStr<40> TranspSupplierRef;        //  714
  ShortStr<20> TranspSupplierNo;         //  755
  std::int32_t PallerSupplier;           //  776 pallets handed over by the sender
  ShortStr<60> DeliverToName;            //  780 deliver-to (consignee)
  std::int32_t DeliverToNr;              //  841
  std::int32_t DeliverToFp;              //  845
  ShortStr<20> DeliverToKode;            //  849
  ShortStr<80> DeliverToAdr;             //  870
  ShortStr<10> DeliverToPostNr;          //  951
  ShortStr<40> DeliverToSted;            //  962
  std::int64_t DeliverToGln;             // 1003
  ShortStr<60> UltimateCustomer;         // 1011 ultimate customer (end user)
  std::int32_t UltimateCustomerNr;       // 1072
  std::int32_t UltimateCustomerFp;       // 1076
  ShortStr<20> UltimateCustomerKode;     // 1080
  ShortStr<80> UltimateCustomerAdr;      // 1101
  ShortStr<10> UltimateCustomerPostNr;   // 1182
  ShortStr<40> UltimateCustomerSted;     // 1193
  std::int64_t UltimateCustomerGln;      // 1234
  std::int64_t InvoiceeGln;              // 1242 invoice receiver's GLN (before its name)
  ShortStr<60> InvoiceeName;             // 1250
  std::int32_t InvoiceeNr;               // 1311
  std::int32_t InvoiceeFp;               // 1315
  ShortStr<60> TransporterName;          // 1319 transporter (carrier)
  ShortStr<20> BilNr;                    // 1380 vehicle number
  std::int32_t PallerTransporter;        // 1401 pallets taken by the transporter
  std::int32_t IssueDate;                // 1405 day of issue; 0 = none
  std::int32_t FraktBetaler;             // 1409 TFraktBetaler
  ShortStr<60> FraktbetalerNavn;         // 1413 other freight payer
  ShortStr<20> FraktbetalerKode;         // 1474
  ShortStr<80> FraktbetalerAdr;          // 1495
  ShortStr<10> FraktbetalerPostNr;       // 1576
  ShortStr<40> FraktbetalerSted;         // 1587
  std::uint8_t Sendt;                    // 1628 1 = locked as sent
  std::uint8_t LaastOpp;                 // 1629 1 = unlocked again after having been sent
  std::uint8_t Annulert;                 // 1630 1 = cancelled
  char AnnulertLinjer[1024];             // 1631 NUL-terminated line list as it stood when cancelled
  std::uint8_t Reserved2655;             // 2655
  ShortStr<30> SalgOrg;                  // 2656 buyer's sales organisation (code table "SS")
  std::uint8_t EdiType;                  // 2687 how the despatch advice goes to the buyer
  double AsnDato;                        // 2688 when the despatch advice was accepted
  ShortStr<30> AsnSendtAv;               // 2696 the user who sent it
  std::int32_t EdiFp;                    // 2727 the buyer's EDI order message
  ShortStr<41> LoadId;                   // 2731 the buyer's load id
  ShortStr<60> InternInfo;               // 2773 internal note, not printed
  std::uint8_t FraktbrevSendt;           // 2834 check box "waybill sent"
  ShortStr<255> Comment;                 // 2835 printed in the comment box
  ShortStr<20> SellerID;                 // 3091 seller id given by the buyer's sales organisation
  std::int32_t DatoMottas;               // 3112 day of receipt at the buyer
  std::uint8_t Reserved3116[4];          // 3116
  std::int32_t PallePoolDato;            // 3120 day the pallet-pool report was accepted; 0 = not
  std::int64_t PakkeriGln;               // 3124 packing house whose log-in made the waybill; 0 = own
  ShortStr<40> PakkeriNavn;              // 3132
  std::int32_t DirekteLevFp;             // 3173 the direct delivery it was made from; 0 otherwise
};
#pragma pack(pop)

static_assert(sizeof(TFraktBrevRecord) == FraktBrevRecordSize);
static_assert(std::is_trivially_copyable_v<TFraktBrevRecord>);
static_assert(offsetof(TFraktBrevRecord, FraktBrevNr) == 49);
static_assert(offsetof(TFraktBrevRecord, Dato) == 53);
static_assert(offsetof(TFraktBrevRecord, BestRef) == 61);
static_assert(offsetof(TFraktBrevRecord, OrderByGln) == 113);
static_assert(offsetof(TFraktBrevRecord, OrderByName) == 121);
static_assert(offsetof(TFraktBrevRecord, OrderByNr) == 182);
static_assert(offsetof(TFraktBrevRecord, OrderByFp) == 186);
static_assert(offsetof(TFraktBrevRecord, BuyerName) == 190);
static_assert(offsetof(TFraktBrevRecord, BuyerNr) == 251);
static_assert(offsetof(TFraktBrevRecord, BuyerFp) == 255);
static_assert(offsetof(TFraktBrevRecord, BuyerKode) == 259);
static_assert(offsetof(TFraktBrevRecord, BuyerAdr) == 280);
static_assert(offsetof(TFraktBrevRecord, BuyerPostNr) == 361);
static_assert(offsetof(TFraktBrevRecord, BuyerSted) == 372);
static_assert(offsetof(TFraktBrevRecord, BuyerGln) == 413);
static_assert(offsetof(TFraktBrevRecord, TranspBuyerRef) == 421);
static_assert(offsetof(TFraktBrevRecord, TranspBuyerNo) == 462);
static_assert(offsetof(TFraktBrevRecord, SupplierName) == 483);
static_assert(offsetof(TFraktBrevRecord, SupplierNr) == 544);
static_assert(offsetof(TFraktBrevRecord, SupplierFp) == 548);
static_assert(offsetof(TFraktBrevRecord, SupplierKode) == 552);
static_assert(offsetof(TFraktBrevRecord, SupplierAdr) == 573);
static_assert(offsetof(TFraktBrevRecord, SupplierPostNr) == 654);
static_assert(offsetof(TFraktBrevRecord, SupplierSted) == 665);
static_assert(offsetof(TFraktBrevRecord, SupplierGln) == 706);
static_assert(offsetof(TFraktBrevRecord, TranspSupplierRef) == 714);
static_assert(offsetof(TFraktBrevRecord, TranspSupplierNo) == 755);
static_assert(offsetof(TFraktBrevRecord, PallerSupplier) == 776);
static_assert(offsetof(TFraktBrevRecord, DeliverToName) == 780);
static_assert(offsetof(TFraktBrevRecord, DeliverToNr) == 841);
static_assert(offsetof(TFraktBrevRecord, DeliverToFp) == 845);
static_assert(offsetof(TFraktBrevRecord, DeliverToKode) == 849);
static_assert(offsetof(TFraktBrevRecord, DeliverToAdr) == 870);
static_assert(offsetof(TFraktBrevRecord, DeliverToPostNr) == 951);
static_assert(offsetof(TFraktBrevRecord, DeliverToSted) == 962);
static_assert(offsetof(TFraktBrevRecord, DeliverToGln) == 1003);
static_assert(offsetof(TFraktBrevRecord, UltimateCustomer) == 1011);
static_assert(offsetof(TFraktBrevRecord, UltimateCustomerNr) == 1072);
static_assert(offsetof(TFraktBrevRecord, UltimateCustomerFp) == 1076);
static_assert(offsetof(TFraktBrevRecord, UltimateCustomerKode) == 1080);
static_assert(offsetof(TFraktBrevRecord, UltimateCustomerAdr) == 1101);
static_assert(offsetof(TFraktBrevRecord, UltimateCustomerPostNr) == 1182);
static_assert(offsetof(TFraktBrevRecord, UltimateCustomerSted) == 1193);
static_assert(offsetof(TFraktBrevRecord, UltimateCustomerGln) == 1234);
static_assert(offsetof(TFraktBrevRecord, InvoiceeGln) == 1242);
static_assert(offsetof(TFraktBrevRecord, InvoiceeName) == 1250);
static_assert(offsetof(TFraktBrevRecord, InvoiceeNr) == 1311);
static_assert(offsetof(TFraktBrevRecord, InvoiceeFp) == 1315);
static_assert(offsetof(TFraktBrevRecord, TransporterName) == 1319);
static_assert(offsetof(TFraktBrevRecord, BilNr) == 1380);
static_assert(offsetof(TFraktBrevRecord, PallerTransporter) == 1401);
static_assert(offsetof(TFraktBrevRecord, IssueDate) == 1405);
static_assert(offsetof(TFraktBrevRecord, FraktBetaler) == 1409);
static_assert(offsetof(TFraktBrevRecord, FraktbetalerNavn) == 1413);
static_assert(offsetof(TFraktBrevRecord, FraktbetalerKode) == 1474);
static_assert(offsetof(TFraktBrevRecord, FraktbetalerAdr) == 1495);
static_assert(offsetof(TFraktBrevRecord, FraktbetalerPostNr) == 1576);
static_assert(offsetof(TFraktBrevRecord, FraktbetalerSted) == 1587);
static_assert(offsetof(TFraktBrevRecord, Sendt) == 1628);
static_assert(offsetof(TFraktBrevRecord, LaastOpp) == 1629);
static_assert(offsetof(TFraktBrevRecord, Annulert) == 1630);
static_assert(offsetof(TFraktBrevRecord, AnnulertLinjer) == 1631);
static_assert(offsetof(TFraktBrevRecord, SalgOrg) == 2656);
static_assert(offsetof(TFraktBrevRecord, EdiType) == 2687);
static_assert(offsetof(TFraktBrevRecord, AsnDato) == 2688);
static_assert(offsetof(TFraktBrevRecord, AsnSendtAv) == 2696);
static_assert(offsetof(TFraktBrevRecord, EdiFp) == 2727);
static_assert(offsetof(TFraktBrevRecord, LoadId) == 2731);
static_assert(offsetof(TFraktBrevRecord, InternInfo) == 2773);
static_assert(offsetof(TFraktBrevRecord, FraktbrevSendt) == 2834);
static_assert(offsetof(TFraktBrevRecord, Comment) == 2835);
static_assert(offsetof(TFraktBrevRecord, SellerID) == 3091);
static_assert(offsetof(TFraktBrevRecord, DatoMottas) == 3112);
static_assert(offsetof(TFraktBrevRecord, PallePoolDato) == 3120);
static_assert(offsetof(TFraktBrevRecord, PakkeriGln) == 3124);
static_assert(offsetof(TFraktBrevRecord, PakkeriNavn) == 3132);
static_assert(offsetof(TFraktBrevRecord, DirekteLevFp) == 3173);

// The cancelled line list, read up to its NUL (at most 1023 bytes, Windows-1252
// as stored) and written NUL-terminated with the rest zeroed.
inline std::string AnnulertLinjerGet(const TFraktBrevRecord& r) {
  std::size_t n = 0;
  while (n < sizeof(r.AnnulertLinjer) - 1 && r.AnnulertLinjer[n] != '\0') ++n;
  return std::string(r.AnnulertLinjer, n);
}
inline void AnnulertLinjerSet(TFraktBrevRecord& r, std::string_view Text) {
  const std::size_t n = Text.size() < sizeof(r.AnnulertLinjer) - 1 ? Text.size()
                                                                    : sizeof(r.AnnulertLinjer) - 1;
  for (std::size_t i = 0; i < sizeof(r.AnnulertLinjer); ++i)
    r.AnnulertLinjer[i] = i < n ? Text[i] : '\0';
}
