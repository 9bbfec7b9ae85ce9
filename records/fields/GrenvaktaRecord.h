#pragma once
// The grower-analysis record of the server table "Grenvakta": 20,658 bytes,
// one record per producer. The producer's part at the front (dates, users,
// member, name, address, mobile) is laid out here; the questionnaire, the
// visit, the statistics blocks and the applications that follow are carried
// byte for byte as read.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t GrenvaktaRecordSize = 20658;

#pragma pack(push, 1)
struct TGrenvaktaRecord {
  TRecordHeader Header;             //     0
  double Opprettet;                 //    49 created (date-time)
  double BesokDato;                 //    57 date of the adviser's visit
  double Endret;                    //    65 changed (date)
  ShortStr<40> OpprettetAv;         //    73 created by (user name)
  ShortStr<40> BesokRegistrertAv;   //   114 visit registered by
  ShortStr<40> EndretAv;            //   155 changed by
  std::int32_t MedlemFp;            //   196 the producer's member record number
  std::int32_t MedlemsNr;           //   200 the producer's member number
  ShortStr<60> Navn;                //   204 last name, a blank, first name
  ShortStr<255> Adresse;            //   265 postal address (several lines)
  ShortStr<40> Mobil;               //   521 mobile number(s), comma-separated
  std::uint8_t Reserved562[20096];  //   562 questionnaire, visit, statistics, applications
};
#pragma pack(pop)

static_assert(sizeof(TGrenvaktaRecord) == GrenvaktaRecordSize);
static_assert(std::is_trivially_copyable_v<TGrenvaktaRecord>);
static_assert(offsetof(TGrenvaktaRecord, Opprettet) == 49);
static_assert(offsetof(TGrenvaktaRecord, OpprettetAv) == 73);
static_assert(offsetof(TGrenvaktaRecord, EndretAv) == 155);
static_assert(offsetof(TGrenvaktaRecord, MedlemFp) == 196);
static_assert(offsetof(TGrenvaktaRecord, MedlemsNr) == 200);
static_assert(offsetof(TGrenvaktaRecord, Navn) == 204);
static_assert(offsetof(TGrenvaktaRecord, Adresse) == 265);
static_assert(offsetof(TGrenvaktaRecord, Mobil) == 521);

// Server functions of table "Grenvakta" (request 55).
namespace GrenvaktaFn {
// I1 a member's record number -> I2 its grower analysis's record number
// (0: none).
inline constexpr std::int16_t FindFpByMedlem = 2001;
}  // namespace GrenvaktaFn
