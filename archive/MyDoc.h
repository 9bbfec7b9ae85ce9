#pragma once
// The document archive tables: documents, their links to owner records, document groups and
// their links.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).
//
// A document's file is stored on the server as "DOCS\" + its server file
// name and cached on the workstation as "DOC\" + its local file name (only
// the plain name is used, DocFiles.h). All tree work is done by the
// server's DOC and DOCIDX functions (request 55).

#include <cstdint>
#include <memory>
#include <string>

#include "records/archive/DocRecord.h"
#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/LinkTables.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/HookSlot.h"
#include "records/shell/TableCatalog.h"

class QStatusBar;
class TXMLBaseWriter;
class TDocList;

// A document's file date as the record keeps it (offset 583): the packed
// file-system form, 2-second steps: bits 25-31 year - 1980, 21-24 month,
// 16-20 day, 11-15 hour, 5-10 minute, 0-4 second / 2. A date-time before
// 1980 or after 2107 (or 0) packs to 0.
std::int32_t PackedFileDate(double DateTime);
// The date-time of a packed file date; 0 for 0 or a value that is no date.
double UnpackedFileDate(std::int32_t Packed);

// True when a server file name from a record can be joined to "DOCS\": not
// blank, and no folder separator, no ".." part and no control character,
// so that the stored file stays in the archive's folder.
bool IsPlainServerFileName(const std::string& Name);
// IsPlainServerFileName; when not, the user is told that the document has
// no valid file name on the server (current language) and nothing is sent.
bool CheckServerFileName(const std::string& Name);

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t DocGroupRecordSize = CatalogRecordSize("DocGroup");
inline constexpr std::int32_t DocGroupLinkRecordSize = CatalogRecordSize("DocGroupLink");

// Documents of the archive, table "DOC": one record per tree node (a folder
// or a document). Its edit form and overview come from the archive's screen
// registration.
class TdbDoc : public TTableForms<TdbDoc, "TdbDoc"> {
 public:
  explicit TdbDoc(TEntityWindow* Owner = nullptr);
  ~TdbDoc() override;

  // Whether the current user is the special support user (the user code
  // equal to the system's special user code): the tree window then shows a
  // node's parent chain and the document form its "Zero Parent" button. The
  // shell sets it; unset, no user is.
  static THookSlot<bool()>& SpecialUser() {
    static THookSlot<bool()> slot("TdbDoc::SpecialUser", [] { return false; });
    return slot;
  }

  // ---- the tree on the server -------------------------------------------------

  // 2001: the node's path of titles; empty for Fp <= 0 or on failure.
  std::string GetNodePath(std::int32_t Fp);
  // 2002: finds (Create: makes) the nodes of Path; false for a path
  // shorter than 2 characters (no request), else the request's success.
  // NodeFp is the reply's I1 (the caller tests it for 0).
  bool FindNodeByPath(const std::string& Path, bool Create, const std::string& NameText,
                      std::int32_t& NodeFp);
  // 2003: the owner's node, made when missing; Flag is the reply's I2 == 1.
  // True when NodeFp > 0. When the server refused, *Refusal (when given)
  // gets its reason (empty when the exchange itself failed).
  bool GetOwnerNode(std::int32_t OwnerFp, std::int32_t OwnerDocKey, const std::string& OwnerText,
                    std::int32_t Mode, std::int32_t& NodeFp, bool& Flag,
                    std::string* Refusal = nullptr);
  // 2005: the owner's node without making one; true when NodeFp > 0.
  bool FindOwnerNode(std::int32_t OwnerFp, std::int32_t OwnerDocKey, std::int32_t& NodeFp);
  // 2011: the child of ParentFp with that title; Fp starts as -1 and is the
  // reply's I2; true when Fp > 0.
  bool FindChildByTitle(const std::string& Title, const std::string& SecondText,
                        std::int32_t ParentFp, std::int32_t& Fp, bool Mode);
  // 2024: the number of records below the node; 0 on failure.
  std::int32_t CountNodesBelow(std::int32_t NodeFp);
  // Reads with a lock, replaces the title (cut to 60) and writes it back.
  bool SetTitle(std::int32_t Fp, const std::string& Title);
  // 2026: true when the reply's I2 is 1 (Fp > 0 only).
  bool DocStateQuery(std::int32_t Fp);
  // 2028: the two report texts of the tree check (Repair: mode 1); empty on
  // failure.
  void CheckDocDatabase(bool Repair, std::string& Text1, std::string& Text2);
  // 2029: marks (Set) or clears the replication marks below a node; the
  // number of records marked, 0 on failure.
  std::int32_t MarkForReplication(std::int32_t NodeFp, bool Set, bool Files, bool Documents);
  // 2033: removes empty nodes; the number removed, 0 on failure.
  std::int32_t TrimNodes(std::int32_t NodeFp, bool NodeAlone, const std::string& Department,
                         const std::string& SubGroup, const std::string& MainGroup);
  // 2034: changes titles; the number changed, 0 on failure.
  std::int32_t ReplaceInTitles(std::int32_t NodeFp, const std::string& MainGroup,
                               const std::string& SubGroup, const std::string& Department,
                               bool WithSubLevels, const std::string& FindText,
                               const std::string& NewText, std::int32_t Mode);
  // 2032: the server's clean-up of an owner node that stayed empty.
  void RemoveEmptyNode(std::int32_t NodeFp);
  // The structure below a node as XML (2009); true when at least one
  // record followed the start node.
  bool ExportStructureXml(std::int32_t StartFp, std::int32_t Levels, TXMLBaseWriter& Writer);

  // ---- files -------------------------------------------------------------------

  // Copies LocalPath into "DOC\" (unless a file of its name is there) and
  // uploads LocalPath to "DOCS\" + ServerFileName in the upload dialog.
  // True only when the upload succeeded (false for a blank server name, and
  // for one that is not a plain file name, with a message).
  bool UploadDocFile(TEntityWindow* Owner, const std::string& LocalPath,
                     const std::string& ServerFileName);
  // "DOC\" + local file name exists with the record's size, and the
  // record's file date is not later than the local file's.
  bool LocalCopyIsCurrent(const TDocRecord& Record);
  // Downloads the stored file into "DOC\" + local file name; true when the
  // dialog ended with OK (an earlier copy stays as it was otherwise).
  bool DownloadToCache(TEntityWindow* Owner, const TDocRecord& Record);
  // LocalCopyIsCurrent, else DownloadToCache.
  virtual bool EnsureLocalCopy(TEntityWindow* Owner, const TDocRecord& Record);
  // Opens the document's file with the desktop's program (watched for
  // automatic upload when the record asks for it); false when nothing was
  // opened.
  bool OpenDocument(TEntityWindow* Owner, const TDocRecord& Record);
  // The web address (http/https) when the record has one, else
  // OpenDocument.
  bool ShowDocument(TEntityWindow* Owner, const TDocRecord& Record);
  // GetRecord, then OpenDocument; false for Fp <= 0 or a record not found.
  bool OpenDocByFp(TEntityWindow* Owner, std::int32_t Fp);
  // Deletes the DOC records of the lines selected in View after a question.
  void DeleteDocsOfView(std::int32_t OwnerFp, std::int32_t OwnerDocKey, TLinkView& View,
                        bool Flag);

  // The new server file name of a document: the time stamp
  // "yyyy_mm_dd-hh-nn-ss-zzz" of now.
  static std::string NewServerFileName();

  // The status line of the archive's current tree window (panel 3), where
  // the watcher reports; null: nothing is shown. The panel is the status
  // bar's label named "StatusPanel2", else its third label; a bar without
  // labels shows the text as its message. Held weakly: a status bar
  // destroyed without being cleared reads as null.
  static void SetStatusBar(QStatusBar* StatusBar);
  static QStatusBar* StatusBar();

  // The documents opened for editing (the automatic upload's watch list).
  TDocList& DocList();

  // ---- overrides ---------------------------------------------------------------

  void GetRecordText(const void* Record, std::string& Text) override;
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) override;
  bool CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
               std::string& Reason) override;
  void InitRecord(void* Record) override;

 private:
  std::unique_ptr<TDocList> docList_;
};

// The document link table "DOCIDX": links of documents to owner records (a link table with the
// document table as target and no parent view).
class TdbDocIdx : public TdbTable {
 public:
  // TargetView: the document table.
  explicit TdbDocIdx(TEntityWindow* Owner = nullptr, TdbView* TargetView = nullptr);

  // The table object whose document key is DocKey; false and null when none.
  static bool GetDbFromDocID(std::int32_t DocKey, TdbView*& Table);
  // 2013: the first document linked to the owner; true when > 0.
  bool FindFirstDoc(std::int32_t OwnerFp, std::int32_t OwnerDocKey, std::int32_t& DocFp);
  // 2027: the link record of that owner and document; true when > 0.
  bool FindFirstDocByDocfpReturnIdxfp(std::int32_t OwnerFp, std::int32_t OwnerDocKey,
                                      std::int32_t DocFp, std::int32_t& IdxFp);
  // 2014; 0 when an argument is 0 (no request) or on failure.
  std::int32_t CopyDocToNewOwnerAsLinks(std::int32_t A, std::int32_t B, std::int32_t C);
  // 2015: the owner's number of links; 0 for a 0 argument or on failure.
  std::int32_t GetNoOfDocLinks(std::int32_t OwnerFp, std::int32_t OwnerDocKey);
  // 2018: the document's number of links; 0 for 0 or on failure.
  std::int32_t GetNoOfDocLinksForDoc(std::int32_t DocFp);
  // 2016; 0 when one of A, B, C is 0 (no request) or on failure.
  std::int32_t DelDocLink(std::int32_t A, std::int32_t B, std::int32_t C, bool Flag);
};

// Document groups of table "DocGroup": named sets of procedure documents.
// Its edit form (TDocGroupEdit, archive/docgroup) comes from the archive's
// registration.
class TdBDocGroup : public TTableEditForm<TdBDocGroup, "TdBDocGroup"> {
 public:
  explicit TdBDocGroup(TEntityWindow* Owner = nullptr);
  // The group's name.
  void GetRecordText(const void* Record, std::string& Text) override;
  // A group has no printout of its own.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // The base clearing, then today as the day of registration.
  void InitRecord(void* Record) override;
};

// Document-group links of table "DocGroupLink": one document of a group.
class TdBDocGroupLink : public TdbView {
 public:
  explicit TdBDocGroupLink(TEntityWindow* Owner = nullptr);
  // The document's title.
  void GetRecordText(const void* Record, std::string& Text) override;
  // A link has no printout of its own.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
};

// The program's table objects.
extern TdbDoc* dbDoc;
extern TdbDocIdx* dbDocIdx;
extern TdBDocGroup* dBDocGroup;
extern TdBDocGroupLink* dBDocGroupLink;
