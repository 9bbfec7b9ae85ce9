#pragma once
// The invoice record of the server table "Faktura": 1,548 bytes. Every
// invoice and every credit note is one record; a total below 0 makes it a
// credit note. The lines are order records pointing back to the invoice
// (order FakturaFp / FakturaNr).
//
// Strings are short strings (a length byte and N bytes of Windows-1252);
// money is kroner in doubles; date-times are doubles (whole days for a bare
// date); "day" fields are whole day numbers; flags are one byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t FakturaRecSize = 1548;
// The customer number of a one-off customer whose name and address are held
// in the invoice itself.
inline constexpr std::int32_t FakturaEngangsKunde = 1000001;
// The payment deadline the printout takes when the record holds none.
inline constexpr std::int32_t FakturaDefaultFrist = 14;

// Payment kinds (`BetalingsMate`): texts "GIRO", "KONTANT", "KORT".
namespace FakturaBetaling {
inline constexpr std::uint8_t Giro = 0;
inline constexpr std::uint8_t Kontant = 1;
inline constexpr std::uint8_t Kort = 2;
}  // namespace FakturaBetaling

// EDI kinds of an invoice (the format of the order's EDI message).
namespace FakturaEdiKind {
inline constexpr std::uint8_t None = 0;
inline constexpr std::uint8_t Edifact = 1;
inline constexpr std::uint8_t Dedip2Xml = 2;
inline constexpr std::uint8_t ZadoXml = 4;
}  // namespace FakturaEdiKind

// The server functions of the invoice table.
namespace FakturaFn {
inline constexpr std::int16_t NextInvoiceNo = 2001;  // -> I1 next free number
inline constexpr std::int16_t Sums = 2002;           // I1 invoice fp, I2 1 = take VAT % from items -> S1 net, S2 VAT
inline constexpr std::int16_t ServerSums = 2003;     // I1 invoice fp, I2 0 -> I1, I2 in thousandths
inline constexpr std::int16_t EdiInvoiceText = 2004;
}  // namespace FakturaFn

#pragma pack(push, 1)
struct TFakturaRecord {
  TRecordHeader Header;              //    0
  std::int32_t KundeNr;              //   49 customer's member number; FakturaEngangsKunde = one-off
  double FakturaDato;                //   53 invoice date
  double Betalt;                     //   61 payment received (day number); 0 = not received
  double Overfort;                   //   69 transferred to accounting (date-time); 0 = not
  ShortStr<40> OverfortAv;           //   77 transferred by
  ShortStr<40> EngangsNavn;          //  118 one-off customer's name
  ShortStr<40> LagetAv;              //  159 made by
  double Netto;                      //  200 net amount
  double Mva;                        //  208 VAT amount
  double Total;                      //  216 net + VAT; below 0 = credit note
  ShortStr<60> KundeNavn;            //  224 customer name
  ShortStr<255> Anmerk;              //  285 note
  std::uint8_t Laast;                //  541 1 = locked
  ShortStr<255> EngangsAdresse;      //  542 one-off customer's address
  std::int32_t FakturaNr;            //  798 invoice number
  std::uint8_t BetalingsMate;        //  802 FakturaBetaling
  ShortStr<40> DeresRef;             //  803 their reference
  ShortStr<40> VarRef;               //  844 our reference
  std::int32_t Sendt;                //  885 sent (day); 0 = not sent
  ShortStr<60> FakturaNavn;          //  889 invoice name
  ShortStr<255> FakturaAdresse;      //  950 invoice address, lines separated by CR LF
  std::int32_t BetalingsFrist;       // 1206 payment deadline in days
  ShortStr<40> Kid;                  // 1210 KID (payment reference)
  std::int32_t KundeFp;              // 1251 customer's member record number
  std::int32_t RegnskapKundeNr;      // 1255 customer's accounting customer number
  std::int32_t KreditertDato;        // 1259 credited on (day)
  std::int32_t KreditnotaNr;         // 1263 number of the credit note that credited this invoice
  std::int32_t KreditertFakturaNr;   // 1267 on a credit note: the credited invoice's number
  std::int32_t KreditertFakturaFp;   // 1271 on a credit note: the credited invoice's record number
  std::int32_t FraktbrevFp;          // 1275 waybill record number (invoice per waybill)
  std::int32_t FraktbrevNr;          // 1279 waybill number (invoice per waybill)
  std::int32_t EdiFp;                // 1283 EDI record number; above 0 = EDI invoice
  std::int32_t EdiFraktbrevFp;       // 1287 waybill record number copied with the EDI link
  std::uint8_t EdiKind;              // 1291 FakturaEdiKind
  double EdiSendt;                   // 1292 EDI invoice sent (date-time); 0 = not sent
  ShortStr<40> EdiSendtAv;           // 1300 EDI invoice sent by
  std::int64_t LeverandorGln;        // 1341 supplier GLN
  std::int64_t KundeGln;             // 1349 customer's GLN
  std::int64_t TredjeGln;            // 1357 third GLN copied from the order (order 1164)
  ShortStr<80> EdiRef;               // 1365 EDI reference
  ShortStr<40> LeverandorNavn;       // 1446 supplier name
  ShortStr<60> RegnskapFil;          // 1487 accounting file of the last transfer
};
#pragma pack(pop)

static_assert(sizeof(TFakturaRecord) == FakturaRecSize);
static_assert(std::is_trivially_copyable_v<TFakturaRecord>);
static_assert(offsetof(TFakturaRecord, KundeNr) == 49);
static_assert(offsetof(TFakturaRecord, FakturaDato) == 53);
static_assert(offsetof(TFakturaRecord, Betalt) == 61);
static_assert(offsetof(TFakturaRecord, Overfort) == 69);
static_assert(offsetof(TFakturaRecord, OverfortAv) == 77);
static_assert(offsetof(TFakturaRecord, EngangsNavn) == 118);
static_assert(offsetof(TFakturaRecord, LagetAv) == 159);
static_assert(offsetof(TFakturaRecord, Netto) == 200);
static_assert(offsetof(TFakturaRecord, Mva) == 208);
static_assert(offsetof(TFakturaRecord, Total) == 216);
static_assert(offsetof(TFakturaRecord, KundeNavn) == 224);
static_assert(offsetof(TFakturaRecord, Anmerk) == 285);
static_assert(offsetof(TFakturaRecord, Laast) == 541);
static_assert(offsetof(TFakturaRecord, EngangsAdresse) == 542);
static_assert(offsetof(TFakturaRecord, FakturaNr) == 798);
static_assert(offsetof(TFakturaRecord, BetalingsMate) == 802);
static_assert(offsetof(TFakturaRecord, DeresRef) == 803);
static_assert(offsetof(TFakturaRecord, VarRef) == 844);
static_assert(offsetof(TFakturaRecord, Sendt) == 885);
static_assert(offsetof(TFakturaRecord, FakturaNavn) == 889);
static_assert(offsetof(TFakturaRecord, FakturaAdresse) == 950);
static_assert(offsetof(TFakturaRecord, BetalingsFrist) == 1206);
static_assert(offsetof(TFakturaRecord, Kid) == 1210);
static_assert(offsetof(TFakturaRecord, KundeFp) == 1251);
static_assert(offsetof(TFakturaRecord, RegnskapKundeNr) == 1255);
static_assert(offsetof(TFakturaRecord, KreditertDato) == 1259);
static_assert(offsetof(TFakturaRecord, KreditnotaNr) == 1263);
static_assert(offsetof(TFakturaRecord, KreditertFakturaNr) == 1267);
static_assert(offsetof(TFakturaRecord, KreditertFakturaFp) == 1271);
static_assert(offsetof(TFakturaRecord, FraktbrevFp) == 1275);
static_assert(offsetof(TFakturaRecord, FraktbrevNr) == 1279);
static_assert(offsetof(TFakturaRecord, EdiFp) == 1283);
static_assert(offsetof(TFakturaRecord, EdiFraktbrevFp) == 1287);
static_assert(offsetof(TFakturaRecord, EdiKind) == 1291);
static_assert(offsetof(TFakturaRecord, EdiSendt) == 1292);
static_assert(offsetof(TFakturaRecord, EdiSendtAv) == 1300);
static_assert(offsetof(TFakturaRecord, LeverandorGln) == 1341);
static_assert(offsetof(TFakturaRecord, KundeGln) == 1349);
static_assert(offsetof(TFakturaRecord, TredjeGln) == 1357);
static_assert(offsetof(TFakturaRecord, EdiRef) == 1365);
static_assert(offsetof(TFakturaRecord, LeverandorNavn) == 1446);
static_assert(offsetof(TFakturaRecord, RegnskapFil) == 1487);

// A credit note is told by its total alone; 0 is an invoice.
inline bool IsKreditnota(const TFakturaRecord& F) { return F.Total < 0; }

// Net, VAT and total as an invoice stores them: each rounded to øre where it
// is computed, the total the sum of the two rounded figures, so that the
// list, the form, the printout and the export show one number.
inline void SetFakturaSums(TFakturaRecord& F, double Net, double Vat) {
  F.Netto = AccRoundAmount(Net);
  F.Mva = AccRoundAmount(Vat);
  F.Total = AccRoundAmount(F.Netto + F.Mva);
}

// The three sums of an invoice stored before they were rounded, as they are
// shown: each rounded to øre.
inline void RoundFakturaSums(TFakturaRecord& F) {
  F.Netto = AccRoundAmount(F.Netto);
  F.Mva = AccRoundAmount(F.Mva);
  F.Total = AccRoundAmount(F.Total);
}
