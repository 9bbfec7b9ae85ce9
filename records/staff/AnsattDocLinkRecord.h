#pragma once
// The employee document link of the server table "AnsattDocLink": 261
// bytes, one procedure document that one employee must go through or went
// through. The record is the wire format; reserved areas are carried byte
// for byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t AnsattDocLinkRecordBytes = 261;

#pragma pack(push, 1)
struct TAnsattDocLinkRecord {
  TRecordHeader Header;          //   0
  std::int32_t AnsattFp;         //  49 the employee (table "Ansatt")
  std::int32_t DocFp;            //  53 the archive document
  ShortStr<60> Tittel;           //  57 document title
  std::int32_t GroupFp;          // 118 the document group; 0 for one assigned by hand
  std::int32_t Dag;              // 122 day assigned (a group's: the group link's day)
  std::int32_t UtfortDag;        // 126 day gone through; 0 while to do
  ShortStr<40> UtfortAv;         // 130 the user who marked it done
  ShortStr<40> GruppeTekst;      // 171 origin text ("(MANUELL)" for one assigned by hand)
  std::uint8_t Reserved212[4];   // 212
  ShortStr<40> Kommentar;        // 216 comment given when marked done
  std::uint8_t Reserved257[4];   // 257
};
#pragma pack(pop)

static_assert(sizeof(TAnsattDocLinkRecord) == AnsattDocLinkRecordBytes);
static_assert(std::is_trivially_copyable_v<TAnsattDocLinkRecord>);
static_assert(offsetof(TAnsattDocLinkRecord, AnsattFp) == 49);
static_assert(offsetof(TAnsattDocLinkRecord, DocFp) == 53);
static_assert(offsetof(TAnsattDocLinkRecord, Tittel) == 57);
static_assert(offsetof(TAnsattDocLinkRecord, GroupFp) == 118);
static_assert(offsetof(TAnsattDocLinkRecord, Dag) == 122);
static_assert(offsetof(TAnsattDocLinkRecord, UtfortDag) == 126);
static_assert(offsetof(TAnsattDocLinkRecord, UtfortAv) == 130);
static_assert(offsetof(TAnsattDocLinkRecord, GruppeTekst) == 171);
static_assert(offsetof(TAnsattDocLinkRecord, Kommentar) == 216);

// The origin text of a procedure assigned by hand: this text of the current
// language in parentheses, "(MANUELL)".
inline constexpr const char* AnsattDocLinkManual = "¦MANUELL¦MANUAL¦¦";

// Server functions of table "AnsattDocLink" (request 55).
namespace AnsattDocLinkFn {
// S1 record numbers of group links, "," between them -> I1 1: the employees'
// done links of those group documents are to be done again.
inline constexpr std::int16_t Redo = 2001;
// I1 group record number, I2 document record number -> S1 the e-mail
// addresses of the employees who have that procedure ("," between them;
// empty when none).
inline constexpr std::int16_t Emails = 2002;
// I1 a day number, I2 1 for a test run that changes nothing, S1 record
// numbers of group links, each followed by "," -> S1 one line per to-do
// procedure whose title the employee went through after that day (marked
// done unless a test run); empty when none.
inline constexpr std::int16_t CheckToDo = 2004;
}  // namespace AnsattDocLinkFn

// List views of table "AnsattDocLink".
namespace AnsattDocLinkView {
// The employees of a group document (parameters 1, group, document, 0):
// one line per employee (its record number), number, name, day done.
inline constexpr std::int16_t UsageType = 1004;
inline constexpr std::int16_t UsageNumber = 1001;
// An employee's procedures to do (parameters 1, employee, 0, 0; filter "A|"
// with the department's groups, "N|" without): a line of a group document
// carries the group link's record number; a line of an open link carries 0
// and the link's record number as its tag. Columns: title, day, origin.
inline constexpr std::int16_t ToDoType = 1005;
// An employee's finished procedures (filter "|"): the links' record
// numbers; columns title, day done, done by, comment, origin.
inline constexpr std::int16_t DoneType = 1006;
inline constexpr std::int16_t ListNumber = 1;
}  // namespace AnsattDocLinkView
