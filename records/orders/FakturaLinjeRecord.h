#pragma once
// The invoice line of one order: the 386-byte reply of server function 2006
// on the order table "Bestilling" (request 59). The server fills it from the
// order and its item; the accounting export writes it into the files.
//
// Strings are short strings (a length byte and N bytes of Windows-1252);
// amounts are kroner in doubles; days are whole day numbers.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t FakturaLinjeSize = 386;

// The order table's function that answers with an invoice line.
namespace FakturaLinjeFn {
inline constexpr std::int16_t InvoiceLine = 2006;  // I1 order fp -> buffer; I2 1 = a valid line
}  // namespace FakturaLinjeFn

#pragma pack(push, 1)
struct TFakturaLinje {
  std::uint8_t Reserved0[4];        //   0
  std::int32_t BestillingFp;        //   4 order record number
  std::uint8_t Reserved8[85];       //   8
  ShortStr<10> Konto;               //  93 account
  ShortStr<10> MvaKode;             // 104 VAT code
  ShortStr<60> Tekst;               // 115 item text (title)
  ShortStr<60> OrdreRef;            // 176 customer's order reference
  ShortStr<30> Enhet;               // 237 unit
  double Antall;                    // 268 quantity
  std::uint8_t Reserved276[8];      // 276
  double Pris;                      // 284 unit price
  double Rabatt;                    // 292 discount in per cent
  double Belop1;                    // 300 first line amount: quantity x price
  double MvaProsent;                // 308 VAT in per cent
  double Belop2;                    // 316 second line amount: the order's amount
  ShortStr<40> VareNr;              // 324 item number
  std::int32_t Avdeling;            // 365 department
  std::uint8_t MvaKodeFraProsent;   // 369 1 = the layout derives the VAT code from the VAT per cent
  std::int32_t OrdreDag;            // 370 order date (day)
  std::int32_t LeveringsDag;        // 374 delivery date (day)
  double KgPrEnhet;                 // 378 kg per unit
};
#pragma pack(pop)

static_assert(sizeof(TFakturaLinje) == FakturaLinjeSize);
static_assert(std::is_trivially_copyable_v<TFakturaLinje>);
static_assert(offsetof(TFakturaLinje, BestillingFp) == 4);
static_assert(offsetof(TFakturaLinje, Konto) == 93);
static_assert(offsetof(TFakturaLinje, MvaKode) == 104);
static_assert(offsetof(TFakturaLinje, Tekst) == 115);
static_assert(offsetof(TFakturaLinje, OrdreRef) == 176);
static_assert(offsetof(TFakturaLinje, Enhet) == 237);
static_assert(offsetof(TFakturaLinje, Antall) == 268);
static_assert(offsetof(TFakturaLinje, Pris) == 284);
static_assert(offsetof(TFakturaLinje, Rabatt) == 292);
static_assert(offsetof(TFakturaLinje, Belop1) == 300);
static_assert(offsetof(TFakturaLinje, MvaProsent) == 308);
static_assert(offsetof(TFakturaLinje, Belop2) == 316);
static_assert(offsetof(TFakturaLinje, VareNr) == 324);
static_assert(offsetof(TFakturaLinje, Avdeling) == 365);
static_assert(offsetof(TFakturaLinje, MvaKodeFraProsent) == 369);
static_assert(offsetof(TFakturaLinje, OrdreDag) == 370);
static_assert(offsetof(TFakturaLinje, LeveringsDag) == 374);
static_assert(offsetof(TFakturaLinje, KgPrEnhet) == 378);
