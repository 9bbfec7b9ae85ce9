#pragma once
// The procedure tables of the archive: document groups (table "DocGroup",
// 180 bytes), named sets of archive documents that employees must go
// through, and their members, the group links (table "DocGroupLink", 122
// bytes), each pointing to one document of table "DOC". The records are the
// wire format; reserved areas are carried byte for byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t DocGroupRecordBytes = 180;
inline constexpr std::int32_t DocGroupLinkRecordBytes = 122;

#pragma pack(push, 1)
struct TDocGroupRecord {
  TRecordHeader Header;          //   0
  ShortStr<40> Navn;             //  49 the group's name (also its one-line text)
  ShortStr<40> RegistrertAv;     //  90 the user who first saved it
  std::uint8_t Reserved131[41];  // 131 not written by the client
  std::int32_t RegistrertDag;    // 172 day number of registration
  std::uint8_t Reserved176[4];   // 176
};

struct TDocGroupLinkRecord {
  TRecordHeader Header;   //   0
  std::int32_t GroupFp;   //  49 the document group (0 in a fresh record)
  std::int32_t DocFp;     //  53 the archive document (table "DOC")
  ShortStr<60> Tittel;    //  57 the document's title when it was linked
  std::int32_t Dag;       // 118 day number it was added to the group (0: dropped from a tree)
};
#pragma pack(pop)

static_assert(sizeof(TDocGroupRecord) == DocGroupRecordBytes);
static_assert(sizeof(TDocGroupLinkRecord) == DocGroupLinkRecordBytes);
static_assert(std::is_trivially_copyable_v<TDocGroupRecord>);
static_assert(std::is_trivially_copyable_v<TDocGroupLinkRecord>);
static_assert(offsetof(TDocGroupRecord, Navn) == 49);
static_assert(offsetof(TDocGroupRecord, RegistrertAv) == 90);
static_assert(offsetof(TDocGroupRecord, Reserved131) == 131);
static_assert(offsetof(TDocGroupRecord, RegistrertDag) == 172);
static_assert(offsetof(TDocGroupLinkRecord, GroupFp) == 49);
static_assert(offsetof(TDocGroupLinkRecord, DocFp) == 53);
static_assert(offsetof(TDocGroupLinkRecord, Tittel) == 57);
static_assert(offsetof(TDocGroupLinkRecord, Dag) == 118);

// The lists of table "DocGroupLink".
namespace DocGroupLinkView {
// A group's documents: view type 0, view number 0, parameters 1, the
// group's record number (NoGroup for a group without one), 0, 0. Its
// columns: title, document number, day added. The form then keeps view 1
// (the same columns) for the lines a save returns.
inline constexpr std::int16_t GroupDocsType = 0;
inline constexpr std::int16_t GroupDocsNumber = 0;
inline constexpr std::int16_t LineNumber = 1;
inline constexpr std::int32_t NoGroup = 999999;
}  // namespace DocGroupLinkView

// Who changes a document group or group link that already exists (new
// records are not restricted).
inline constexpr std::int32_t DocGroupChangeLevel = 10;
