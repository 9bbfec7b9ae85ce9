#pragma once
// The payment record of the server table "Payment": 5,116 bytes, one record
// per amount paid to or booked against a grower (settlement, a-konto
// settlement, advance, debt, opening status, manual entry). The record is the
// wire format: it travels whole between the client and the server.
//
// Strings are short strings (a length byte and N bytes of Windows-1252);
// money is kroner in doubles; dates are day numbers; flags are one byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t PaymentRecSize = 5116;
inline constexpr int PaymentTrekkLines = 25;
inline constexpr int PaymentIfcoLines = 20;

// Kinds of payment (`PaymentType`).
namespace PaymentKind {
inline constexpr std::int32_t None = 0;
inline constexpr std::int32_t Settlement = 1;
inline constexpr std::int32_t AKonto = 2;
inline constexpr std::int32_t OpeningStatus = 3;
inline constexpr std::int32_t Advance = 4;
inline constexpr std::int32_t Debt = 5;
inline constexpr std::int32_t Manual = 6;
}  // namespace PaymentKind

// The server functions of the payment table.
namespace PaymentFn {
inline constexpr std::int16_t FirstSettlementNo = 2002;  // I1 year -> I1 number
inline constexpr std::int16_t MemberBalances = 2003;     // S1 main group, I1 member fp
inline constexpr std::int16_t SettlementMarks = 2005;    // I1 payment fp, I2 1 = count only
inline constexpr std::int16_t MakeOpeningStatus = 2006;  // I1 to, I2 from, I3 status date
inline constexpr std::int16_t RefreshCodes = 2007;       // I1 payment fp, I2 view number
}  // namespace PaymentFn

// The lists of the payment table (view numbers).
namespace PaymentView {
inline constexpr std::int16_t Payments = 1002;       // filter kind "|" main group
inline constexpr std::int16_t AdvanceHeader = 1003;  // column header of the advances list
inline constexpr std::int16_t SumsPerMember = 1004;  // filter main group
inline constexpr std::int16_t TrekkTotal = 1005;
inline constexpr std::int16_t TrekkPerProducer = 1006;
}  // namespace PaymentView

#pragma pack(push, 1)
// A deduction or addition line of a settlement payment (111 bytes).
struct TPaymentTrekkLine {
  std::int32_t TrekkId;       // +0   in use when above 0
  ShortStr<40> Tittel;        // +4
  std::uint8_t TrekkType;     // +45  1 = per kg, else percent
  std::int16_t GrunnlagType;  // +46
  double Sats;                // +48
  double GrunnlagKr;          // +56
  double GrunnlagKg;          // +64
  double Beloep;              // +72  negative for a deduction
  double Mva;                 // +80
  ShortStr<6> MvaKode;        // +88
  ShortStr<6> Konto;          // +95
  double MvaProsent;          // +102
  std::uint8_t ErTillegg;     // +110
};

// A crate line of a settlement payment (58 bytes).
struct TPaymentIfcoLine {
  std::int32_t IfcoId;  // +0  in use when above 0
  float Antall;         // +4
  float Pris;           // +8
  float MvaProsent;     // +12
  ShortStr<6> MvaKode;  // +16
  ShortStr<17> Konto;   // +23
  ShortStr<16> Tittel;  // +41
};

struct TPaymentRecord {
  TRecordHeader Header;             //    0
  ShortStr<60> Tittel;              //   49
  std::uint8_t AKonto;              //  110
  ShortStr<30> HovedGruppe;         //  111
  std::int32_t Dato;                //  142
  std::int32_t EksportDato;         //  146
  std::int32_t AvrekNr;             //  150
  std::int32_t PaymentType;         //  154
  std::int32_t Reserved158;         //  158  cleared when the settlement is reset
  std::int32_t MedlemFp;            //  162
  std::int32_t MedlemNr;            //  166
  std::int32_t RekKonto;            //  170
  double FruktMvaProsent;           //  174
  ShortStr<6> FruktMvaKode;         //  182
  ShortStr<6> FruktMvaKonto;        //  189
  ShortStr<60> Navn;                //  196
  double Heimepakka;                //  257
  double Sortert;                   //  265
  double Trekk;                     //  273
  double MvaLevering;               //  281
  double MvaTrekk;                  //  289
  double AKontoUtBetalt;            //  297
  double AkontoBrukt;               //  305
  double KgHeimepakka;              //  313
  double KgSortert;                 //  321
  double Gjeld;                     //  329
  double GjeldBrukt;                //  337
  double SumUtbetalt;               //  345
  ShortStr<255> Anmerk;             //  353
  std::uint8_t Kansellert;          //  609
  double Tillegg;                   //  610
  double MvaTillegg;                //  618
  double Ifco;                      //  626
  double MvaIfco;                   //  634
  std::uint8_t BankListPrinted;     //  642
  TPaymentTrekkLine TrekkLinjer[PaymentTrekkLines];  //  643
  TPaymentIfcoLine IfcoLinjer[PaymentIfcoLines];     // 3418
  char Undergrupper[512];           // 4578  NUL-terminated
  std::int32_t BankDato;            // 5090
  std::int32_t RekKontoGjeld;       // 5094
  std::int32_t RekKontoForskudd;    // 5098
  ShortStr<6> RekMvaKodeGjeld;      // 5102
  ShortStr<6> MVAKodeForskudd;      // 5109
};
#pragma pack(pop)

static_assert(sizeof(TPaymentTrekkLine) == 111);
static_assert(offsetof(TPaymentTrekkLine, TrekkType) == 45);
static_assert(offsetof(TPaymentTrekkLine, Sats) == 48);
static_assert(offsetof(TPaymentTrekkLine, Beloep) == 72);
static_assert(offsetof(TPaymentTrekkLine, MvaKode) == 88);
static_assert(offsetof(TPaymentTrekkLine, Konto) == 95);
static_assert(offsetof(TPaymentTrekkLine, MvaProsent) == 102);
static_assert(offsetof(TPaymentTrekkLine, ErTillegg) == 110);
static_assert(sizeof(TPaymentIfcoLine) == 58);
static_assert(offsetof(TPaymentIfcoLine, MvaKode) == 16);
static_assert(offsetof(TPaymentIfcoLine, Konto) == 23);
static_assert(offsetof(TPaymentIfcoLine, Tittel) == 41);

static_assert(sizeof(TPaymentRecord) == PaymentRecSize);
static_assert(offsetof(TPaymentRecord, Tittel) == 49);
static_assert(offsetof(TPaymentRecord, AKonto) == 110);
static_assert(offsetof(TPaymentRecord, HovedGruppe) == 111);
static_assert(offsetof(TPaymentRecord, Dato) == 142);
static_assert(offsetof(TPaymentRecord, PaymentType) == 154);
static_assert(offsetof(TPaymentRecord, MedlemFp) == 162);
static_assert(offsetof(TPaymentRecord, FruktMvaProsent) == 174);
static_assert(offsetof(TPaymentRecord, FruktMvaKode) == 182);
static_assert(offsetof(TPaymentRecord, Navn) == 196);
static_assert(offsetof(TPaymentRecord, Heimepakka) == 257);
static_assert(offsetof(TPaymentRecord, AKontoUtBetalt) == 297);
static_assert(offsetof(TPaymentRecord, Gjeld) == 329);
static_assert(offsetof(TPaymentRecord, SumUtbetalt) == 345);
static_assert(offsetof(TPaymentRecord, Anmerk) == 353);
static_assert(offsetof(TPaymentRecord, Kansellert) == 609);
static_assert(offsetof(TPaymentRecord, Tillegg) == 610);
static_assert(offsetof(TPaymentRecord, BankListPrinted) == 642);
static_assert(offsetof(TPaymentRecord, TrekkLinjer) == 643);
static_assert(offsetof(TPaymentRecord, IfcoLinjer) == 3418);
static_assert(offsetof(TPaymentRecord, Undergrupper) == 4578);
static_assert(offsetof(TPaymentRecord, BankDato) == 5090);
static_assert(offsetof(TPaymentRecord, RekKontoGjeld) == 5094);
static_assert(offsetof(TPaymentRecord, RekKontoForskudd) == 5098);
static_assert(offsetof(TPaymentRecord, RekMvaKodeGjeld) == 5102);
static_assert(offsetof(TPaymentRecord, MVAKodeForskudd) == 5109);
