#pragma once
// The document record of the server table "DOC": 1,485 bytes, one document
// (or tree node) of the archive, and the link record of "DOCIDX": 67 bytes,
// one attachment of a document to an owner record of any table. The records
// are the wire format; reserved areas are carried byte for byte.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/ShortStr.h"

inline constexpr std::int32_t DocRecordSize = 1485;

#pragma pack(push, 1)
struct TDocRecord {
  TRecordHeader Header;             //    0
  ShortStr<60> Tittel;              //   49 title
  std::int32_t ParentFp;            //  110 the node that holds this one; 0: top level
  ShortStr<40> Position;            //  114 name or path of the node it was filed under
  ShortStr<160> Userfn;             //  155 local file name (in the folder "DOC\")
  ShortStr<160> ServerFileName;     //  316 stored on the server as "DOCS\" + this name
  std::int32_t Unused477;           //  477 cleared together with the file fields
  double Registered;                //  481 added (day count with time of day)
  double Changed;                   //  489 last changed
  std::int32_t Unused497;           //  497 cleared together with the file fields
  ShortStr<40> RegisteredBy;        //  501 user name
  ShortStr<40> ChangedBy;           //  542 user name
  std::int32_t FileDate;            //  583 stored file's date, packed file-system form
  std::int32_t ReplicationMark;     //  587 0: the stored file still has to be replicated
  ShortStr<30> MainGroup;           //  591 code category "D1"
  ShortStr<30> SubGroup;            //  622 code category "D2"
  ShortStr<30> Department;          //  653 code category "AD"
  char Description[256];            //  684 keywords, zero-terminated
  ShortStr<120> Url;                //  940 a web address instead of a file
  std::uint8_t AutoSave;            // 1061 upload changes of the opened copy
  ShortStr<20> TagNo;               // 1062
  ShortStr<40> SupplierName;        // 1083
  std::int32_t SupplierFp;          // 1124 supplier record number
  std::uint8_t Template;            // 1128 users fill in a copy filed under it
  std::int32_t LimitedToUserFp;     // 1129 the one user whose edits are watched; 0 any
  ShortStr<40> LimitedToUserName;   // 1133
  std::int64_t FileSize;            // 1174 bytes
  std::uint8_t Reserved1182[199];   // 1182
  std::uint8_t ChangeKind;          // 1381 last recorded change (DocChangeKind)
  std::int32_t ChangeUserFp;        // 1382 user who made it
  ShortStr<16> ChangeIp;            // 1386 that workstation's address
  ShortStr<20> ChangeUserName;      // 1403
  ShortStr<40> ChangeInfo;          // 1424
  std::int32_t ChangeFromFp;        // 1465 former parent; 0 for additions
  std::int32_t ChangeToFp;          // 1469 new parent; 0 for additions
  double ChangeTime;                // 1473
  std::int32_t Revision;            // 1481 raised when a newer document replaces it
};

// The link of a document to one owner record of any table: 67 bytes.
struct TDocIdxRecord {
  TRecordHeader Header;             //    0
  std::int32_t OwnerFp;             //   49 owner record number
  std::int32_t DocFp;               //   53 the linked DOC record
  std::int32_t OwnerDocKey;         //   57 owner table's document key
  std::int32_t Unused61;            //   61 written as 0
  std::uint8_t LinkKind;            //   65 DocLinkKind
  std::uint8_t Unused66;            //   66 written as 0
};
#pragma pack(pop)

inline constexpr std::int32_t DocIdxRecordSize = 67;

static_assert(sizeof(TDocRecord) == DocRecordSize);
static_assert(std::is_trivially_copyable_v<TDocRecord>);
static_assert(offsetof(TDocRecord, ParentFp) == 110);
static_assert(offsetof(TDocRecord, Position) == 114);
static_assert(offsetof(TDocRecord, Userfn) == 155);
static_assert(offsetof(TDocRecord, ServerFileName) == 316);
static_assert(offsetof(TDocRecord, Registered) == 481);
static_assert(offsetof(TDocRecord, RegisteredBy) == 501);
static_assert(offsetof(TDocRecord, ChangedBy) == 542);
static_assert(offsetof(TDocRecord, FileDate) == 583);
static_assert(offsetof(TDocRecord, ReplicationMark) == 587);
static_assert(offsetof(TDocRecord, MainGroup) == 591);
static_assert(offsetof(TDocRecord, SubGroup) == 622);
static_assert(offsetof(TDocRecord, Department) == 653);
static_assert(offsetof(TDocRecord, Description) == 684);
static_assert(offsetof(TDocRecord, Url) == 940);
static_assert(offsetof(TDocRecord, AutoSave) == 1061);
static_assert(offsetof(TDocRecord, TagNo) == 1062);
static_assert(offsetof(TDocRecord, SupplierName) == 1083);
static_assert(offsetof(TDocRecord, SupplierFp) == 1124);
static_assert(offsetof(TDocRecord, Template) == 1128);
static_assert(offsetof(TDocRecord, LimitedToUserFp) == 1129);
static_assert(offsetof(TDocRecord, LimitedToUserName) == 1133);
static_assert(offsetof(TDocRecord, FileSize) == 1174);
static_assert(offsetof(TDocRecord, ChangeKind) == 1381);
static_assert(offsetof(TDocRecord, ChangeUserFp) == 1382);
static_assert(offsetof(TDocRecord, ChangeIp) == 1386);
static_assert(offsetof(TDocRecord, ChangeUserName) == 1403);
static_assert(offsetof(TDocRecord, ChangeInfo) == 1424);
static_assert(offsetof(TDocRecord, ChangeFromFp) == 1465);
static_assert(offsetof(TDocRecord, ChangeToFp) == 1469);
static_assert(offsetof(TDocRecord, ChangeTime) == 1473);
static_assert(offsetof(TDocRecord, Revision) == 1481);

static_assert(sizeof(TDocIdxRecord) == DocIdxRecordSize);
static_assert(std::is_trivially_copyable_v<TDocIdxRecord>);
static_assert(offsetof(TDocIdxRecord, OwnerFp) == 49);
static_assert(offsetof(TDocIdxRecord, DocFp) == 53);
static_assert(offsetof(TDocIdxRecord, OwnerDocKey) == 57);
static_assert(offsetof(TDocIdxRecord, LinkKind) == 65);

// The kind of the last recorded change of a document (offset 1381).
namespace DocChangeKind {
inline constexpr std::uint8_t None = 0;
inline constexpr std::uint8_t Delete = 1;
inline constexpr std::uint8_t Move = 2;
inline constexpr std::uint8_t MoveToSelected = 3;
inline constexpr std::uint8_t Dropped = 4;
}  // namespace DocChangeKind

// Who made a link (offset 65): the system when it files a document by
// itself (waybill PDFs, settlement statements), or a user.
namespace DocLinkKind {
inline constexpr std::uint8_t User = 0;
inline constexpr std::uint8_t Automatic = 2;
}  // namespace DocLinkKind

// Server functions of table "DOC" (request 55).
namespace DocFn {
// I1 node -> S1 the node's path of titles.
inline constexpr std::int16_t NodePath = 2001;
// S1 path (or a bare title), S2 "C" to make missing nodes -> I1 node.
inline constexpr std::int16_t FindNodeByPath = 2002;
// I1 mode, I2 owner record, I3 owner document key, S1 owner text -> I1 the
// owner's node (made when missing), I2 1 when it was made.
inline constexpr std::int16_t OwnerNode = 2003;
// I2 owner record, I3 owner document key -> I1 the owner's node, 0 none.
inline constexpr std::int16_t FindOwnerNode = 2005;
// I1 1 first / as returned, I2 start node, I3 levels -> S1 next record's
// XML, empty at the end.
inline constexpr std::int16_t StructureXml = 2009;
// I1 parent, I2 mode, S1 title -> I2 the child of that title.
inline constexpr std::int16_t FindChildByTitle = 2011;
// I1 node -> I1 number of records below it.
inline constexpr std::int16_t CountBelow = 2024;
// I1 document -> I2 1 when it is a stored document.
inline constexpr std::int16_t DocState = 2026;
// The check of the document tree (the administration's maintenance job):
// I1 1 repairs -> S1 summary, S2 report.
inline constexpr std::int16_t CheckTree = 2028;
// I1 node, S1 letters "S" set, "D" documents, "F" files, "R" -> I1 marked.
inline constexpr std::int16_t MarkForReplication = 2029;
// I1 node: removes it when it has no children and no links.
inline constexpr std::int16_t RemoveEmptyNode = 2032;
// I1 node, I2 1 alone / 0 with sub-levels, S1 main group, S2 sub group,
// S3 department -> I1 nodes removed.
inline constexpr std::int16_t TrimNodes = 2033;
// I1 node, I2 1 with sub-levels, I3 mode, S1 groups "main|sub|department",
// S2 text to find, S3 new text -> I1 titles changed.
inline constexpr std::int16_t ReplaceInTitles = 2034;
}  // namespace DocFn

// Server functions of table "DOCIDX" (request 55).
namespace DocIdxFn {
// I1 owner record, I2 owner document key -> I1 first linked document.
inline constexpr std::int16_t FirstDoc = 2013;
// I1 from owner record, I2 owner document key, I3 new owner record -> I1
// links made.
inline constexpr std::int16_t CopyToNewOwner = 2014;
// I1 owner record, I2 owner document key -> I1 number of links.
inline constexpr std::int16_t CountLinks = 2015;
// I1 owner record, I2 owner document key, I3 document, S1 "D" also deletes
// the document when no link is left -> I1 links removed.
inline constexpr std::int16_t DeleteLink = 2016;
// I1 document -> I1 number of links of that document.
inline constexpr std::int16_t CountLinksOfDoc = 2018;
// I1 owner record, I2 owner document key, I3 document -> I1 the link.
inline constexpr std::int16_t FindLink = 2027;
}  // namespace DocIdxFn

// List view types and numbers of table "DOC".
namespace DocView {
// The document list, from which a document position is chosen.
inline constexpr std::int16_t ListType = 1002;
// Document overviews.
inline constexpr std::int16_t OverviewType = 1003;
inline constexpr std::int16_t OverviewType2 = 1004;
// The tree: every node with its columns 0-5.
inline constexpr std::int16_t TreeType = 1005;
inline constexpr std::int16_t TreeNumber = 1001;
// The documents of one node.
inline constexpr std::int16_t NodeDocsType = 1006;
inline constexpr std::int16_t NodeDocsNumber = 1;
// The files and folders below a node, for dragging them out: column 0 the
// name with its folder path below the node ("\" between the elements),
// column 1 the size in bytes, column 2 "D" for a folder.
inline constexpr std::int16_t DragFilesType = 1009;
inline constexpr std::int16_t DragFilesNumber = 1001;
// The stored files in pages by record number (parameters 0, first record
// number, page length, 0): column 0 the server file name, column 1 its
// date and time, column 2 its size in bytes.
inline constexpr std::int16_t StoredFilesType = 1008;
inline constexpr std::int16_t StoredFilesNumber = 0;
inline constexpr std::int32_t StoredFilesPage = 250;
// Everything below a node with each record's parent record number in
// column 0 (duplicating a node).
inline constexpr std::int16_t NodeDocsWithParentNumber = 10;
// Line flags. A tree line: 0x100 is kept with the node and passed on to the
// nodes made from it; 0x200 marks a document node (selecting it lists
// documents). A document line: 0x400 when it is shown through a link.
inline constexpr std::int32_t TreeKeptFlag = 0x100;
inline constexpr std::int32_t DocumentNodeFlag = 0x200;
inline constexpr std::int32_t ThroughLinkFlag = 0x400;
}  // namespace DocView

// List view of table "DOCIDX": the owners of a document.
namespace DocIdxView {
inline constexpr std::int16_t OwnersType = 1002;
inline constexpr std::int16_t OwnersNumber = 101;
}  // namespace DocIdxView
