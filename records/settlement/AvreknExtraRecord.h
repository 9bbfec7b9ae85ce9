#pragma once
// The settlement extra of the server table "AvreknExtra": 550 bytes, one
// one-off amount for a grower that the next settlement takes in (positive:
// an addition paid to the grower; negative: a deduction). Once settled
// (payment record number above 0) or exported as a voucher (export time
// above 1000) the extra is locked.
//
// Strings are short strings (a length byte and N bytes of Windows-1252);
// dates are day numbers; the export time is a date-time value.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t AvreknExtraRecSize = 550;

// The lists of the extras table (view types).
namespace AvreknExtraView {
// Filter "|" from-day "|" to-day; L1 the member's record number (0 all).
inline constexpr std::int16_t Extras = 1002;
}  // namespace AvreknExtraView

#pragma pack(push, 1)
struct TAvreknExtraRecord {
  TRecordHeader Header;        //   0
  std::int32_t MedlemFp;       //  49  0 = none chosen
  std::int32_t MedlemNr;       //  53
  std::int32_t AvreknDato;     //  57  settlement that took it in; 0 none
  std::int32_t PaymentFp;      //  61  above 0: settled
  std::int32_t AvreknNr;       //  65  settlement number; 0 none
  std::int32_t Dato;           //  69  the extra's date
  ShortStr<30> HovedGruppe;    //  73  empty: any main group
  ShortStr<60> MedlemNavn;     // 104  last name, a blank, first name
  ShortStr<60> Tittel;         // 165
  double Grunnlag;             // 226  kroner; positive addition, negative deduction
  double MvaProsent;           // 234
  ShortStr<10> Konto;          // 242
  ShortStr<10> MvaKode;        // 253
  ShortStr<255> Info;          // 264
  std::uint8_t Utsett;         // 520  1: kept out of settlements for now
  double ExportTid;            // 521  above 1000: exported
  ShortStr<20> ExportAv;       // 529
};
#pragma pack(pop)

static_assert(sizeof(TAvreknExtraRecord) == AvreknExtraRecSize);
static_assert(offsetof(TAvreknExtraRecord, MedlemFp) == 49);
static_assert(offsetof(TAvreknExtraRecord, MedlemNr) == 53);
static_assert(offsetof(TAvreknExtraRecord, AvreknDato) == 57);
static_assert(offsetof(TAvreknExtraRecord, PaymentFp) == 61);
static_assert(offsetof(TAvreknExtraRecord, AvreknNr) == 65);
static_assert(offsetof(TAvreknExtraRecord, Dato) == 69);
static_assert(offsetof(TAvreknExtraRecord, HovedGruppe) == 73);
static_assert(offsetof(TAvreknExtraRecord, MedlemNavn) == 104);
static_assert(offsetof(TAvreknExtraRecord, Tittel) == 165);
static_assert(offsetof(TAvreknExtraRecord, Grunnlag) == 226);
static_assert(offsetof(TAvreknExtraRecord, MvaProsent) == 234);
static_assert(offsetof(TAvreknExtraRecord, Konto) == 242);
static_assert(offsetof(TAvreknExtraRecord, MvaKode) == 253);
static_assert(offsetof(TAvreknExtraRecord, Info) == 264);
static_assert(offsetof(TAvreknExtraRecord, Utsett) == 520);
static_assert(offsetof(TAvreknExtraRecord, ExportTid) == 521);
static_assert(offsetof(TAvreknExtraRecord, ExportAv) == 529);

// Settled (taken into a settlement) or exported as a voucher: locked.
inline bool AvreknExtraSettled(const TAvreknExtraRecord& R) { return R.PaymentFp > 0; }
inline bool AvreknExtraExported(const TAvreknExtraRecord& R) { return R.ExportTid > 1000; }
inline bool AvreknExtraLocked(const TAvreknExtraRecord& R) {
  return AvreknExtraSettled(R) || AvreknExtraExported(R);
}
