#pragma once
// The record of the message log, table "Melding" (2,260 bytes): one sent
// message (SMS) with its text, its recipients and the gateway's result.
//
//   offset  field
//      0    common record header; its user name is the sending user
//     49    SentAt      sent date and time
//     57    Kind        1 = SMS
//     61    Count       number of recipients
//     65    SentBy      string[40]: the sender text
//    106    MessageText 1,024 bytes, NUL-terminated (at most 1,023 characters)
//   1130    Recipients  1,024 bytes, NUL-terminated: the numbers joined by ","
//   2154    Result      string[80]: the result text of the send
//   2235    Zero        always 0
//   2236    Reserved    20 bytes, carried unchanged
//   2256    PerSms      the count divided by the gateway's total SMS count
//
// Qt-free, so that the stand-in server can use it too.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t MeldingRecordSize = 2260;
inline constexpr std::int32_t MeldingKindSms = 1;
// Longest message and recipients texts, in characters.
inline constexpr std::size_t MeldingTextMax = 1023;

#pragma pack(push, 1)
struct TMeldingRecord {
  TRecordHeader Header;        //    0
  double SentAt;               //   49
  std::int32_t Kind;           //   57
  std::int32_t Count;          //   61
  ShortStr<40> SentBy;         //   65
  char MessageText[1024];      //  106
  char Recipients[1024];       // 1130
  ShortStr<80> Result;         // 2154
  std::uint8_t Zero;           // 2235
  std::uint8_t Reserved[20];   // 2236
  std::int32_t PerSms;         // 2256
};
#pragma pack(pop)

static_assert(sizeof(TMeldingRecord) == MeldingRecordSize, "the message record is 2,260 bytes");
static_assert(std::is_trivially_copyable_v<TMeldingRecord>);
static_assert(offsetof(TMeldingRecord, SentAt) == 49);
static_assert(offsetof(TMeldingRecord, Kind) == 57);
static_assert(offsetof(TMeldingRecord, Count) == 61);
static_assert(offsetof(TMeldingRecord, SentBy) == 65);
static_assert(offsetof(TMeldingRecord, MessageText) == 106);
static_assert(offsetof(TMeldingRecord, Recipients) == 1130);
static_assert(offsetof(TMeldingRecord, Result) == 2154);
static_assert(offsetof(TMeldingRecord, Zero) == 2235);
static_assert(offsetof(TMeldingRecord, Reserved) == 2236);
static_assert(offsetof(TMeldingRecord, PerSms) == 2256);

// List view types of table "Melding".
namespace MeldingView {
// The messages sent in a period: L1 first day, L2 last day.
inline constexpr std::int16_t PeriodType = 1002;
}  // namespace MeldingView

// A NUL-terminated Windows-1252 field of N bytes as UTF-8 text.
template <std::size_t N>
std::string MeldingTextGet(const char (&Field)[N]) {
  std::size_t len = 0;
  while (len < N && Field[len] != '\0') ++len;
  return Cp1252ToUtf8(std::string_view(Field, len));
}

// Stores UTF-8 text in a NUL-terminated field of N bytes: at most N - 1
// characters, the rest of the field zero.
template <std::size_t N>
void MeldingTextSet(char (&Field)[N], std::string_view Text) {
  std::string bytes = Utf8ToCp1252(Text);
  if (bytes.size() > N - 1) bytes.resize(N - 1);
  std::memset(Field, 0, N);
  std::memcpy(Field, bytes.data(), bytes.size());
}
