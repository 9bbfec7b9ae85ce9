#pragma once
// The base entity class: the client-side proxy of one server table of
// fixed-size records.
//
// The main form creates one object of a descendant class per server table
// (TdBLevering for the table "Levering", and so on), adds it to TableList,
// and after the login binds every object to the server's table number
// (BindTableNumbers). From then on each module reads, locks, writes, deletes
// and lists the table's records only through its table object, which talks
// to the server through the link (dBLink) and keeps the last records it
// fetched in its TRecordCache.
//
// Records travel as raw buffers of the table's record size, beginning with
// the 49-byte record header (RecordHeader.h). The lock state travels in the
// buffer's own header flags (bit 1), so whichever form holds the buffer can
// release the lock.
//
// A table object that is not bound (TableNo 0, also after the server said it
// has no such table) never sends a record, list or table request: table 0
// addresses the server's server-wide functions. Such a request fails with
// an error in the error log and the operation's failure result.
//
// The entity layer includes no user-interface code. The operations that
// open forms, ask questions or print reach the user interface through the
// small interfaces declared here (TEntityWindow, TEntityViewForm,
// TRecordEditForm, TEntityPrint), which the user-interface layer implements
// on its forms; the table object holds forms only as pointers to them. Their
// virtual hooks in TdbView have harmless defaults here (no form, nothing
// printed); the descendants and the user-interface layer fill them in.
// Messages to the user go through UiBridge().
//
// User-interface thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/entity/RecordCache.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/entity/RecordHeader.h"

class TdbView;
class TLinkView;
class TStrFpList;

// ---------------------------------------------------------------------------
// What the entity layer knows of the user interface

// Any window of the user interface that can own forms (the main form, an
// overview, an edit form). Opaque to the entity layer.
class TEntityWindow {
 public:
  virtual ~TEntityWindow() = default;
};

// A print object of the print framework (preview or PDF). Opaque to the
// entity layer; the table objects' print operations pass it on.
class TEntityPrint {
 public:
  virtual ~TEntityPrint() = default;
};

// An overview form (list form over a grid) as the table objects see it.
class TEntityViewForm : public TEntityWindow {
 public:
  // The overview's grid; null when it has none.
  virtual TLinkView* ViewGrid() { return nullptr; }
  // The Fp of the grid's current line; 0 when there is none.
  virtual std::int32_t CurrentLineFp() { return 0; }
  // The overview's filter text (what a new record is filled from).
  virtual std::string FilterText() { return {}; }
  // The overview's position on the screen, in pixels.
  virtual std::int32_t FormLeft() { return 0; }
  virtual std::int32_t FormTop() { return 0; }
};

class TdbTable;

// The source of an edit form opened for a link record: the parent record,
// the link record and the link table that made the form. The form's OK runs
// the link table's SaveLink, its cancel the link table's CloseLink.
struct TLinkFormSource {
  TdbTable* LinkTable = nullptr;
  std::vector<std::uint8_t> ParentRecord;  // empty when the link table has no parent view
  std::vector<std::uint8_t> LinkRecord;
  std::int32_t ParentFp = 0;
};

// A record edit form as the table objects see it. The user interface's
// edit form (TdBEdit) implements it; the table object creates it through
// its CreateEditForm hook and calls back through these operations.
class TRecordEditForm : public TEntityWindow {
 public:
  // The record being edited: a buffer of the table's record size, owned by
  // the form.
  virtual void* EditRecord() = 0;
  // True when the form's controls hold data that differ from Record.
  virtual bool IsChanged(const void* Record) = 0;
  // Copies the controls' values into Record.
  virtual void FormToRecord(void* Record) = 0;
  // Called before saving, after the changed form data went into the record
  // with date and user stamped: the form marks the groups of fields that
  // changed (the header's control byte).
  virtual void MarkChangedFields(void* Record) { (void)Record; }
  // Called last before every save.
  virtual void BeforeSave() {}
  // The form got a record (at opening and when browsing), then shows it.
  virtual void RecordLoaded(void* Record) { (void)Record; }
  virtual void RecordToForm(const void* Record) { (void)Record; }
  // The form's caption, in the current language.
  virtual std::string FormCaption() { return {}; }
  virtual void SetFormCaption(const std::string& Caption) { (void)Caption; }
  // Makes the form visible (not modal).
  virtual void ShowForm() {}
  // The caption of the form's attached-text button, in the current
  // language (the form has no such button: nothing).
  virtual void SetTextButtonCaption(const std::string& Caption) { (void)Caption; }

  // State the table objects keep on the form.
  // The grid the record was opened from (none: null), and the row of its
  // line there (-1: none).
  TLinkView* SourceGrid = nullptr;
  std::int32_t SourceRow = -1;
  // The record is new (no number yet, or a copy).
  bool IsNew = false;
  // A new record that was stored when its form opened, to get its number.
  bool NumberedOnOpen = false;
  // Whether a new record of a table with NumberOnOpen is stored as soon as
  // this form opens. A form without fields of its own (the plain form of a
  // table whose module has none yet) makes no records that would need the
  // number: its record is stored first when the user saves it.
  bool NumbersOnOpen = true;
  // The Fp of the record a copy was made from.
  std::int32_t SourceFp = 0;
  // Set for a form opened for a link record (link tables).
  std::unique_ptr<TLinkFormSource> LinkSource;
};

// The two identity numbers of a record deleted by the replication.
struct TReplicaIds {
  std::uint32_t First = 0;
  std::uint32_t Second = 0;
};

// ---------------------------------------------------------------------------
// The table list

// Every table object, in the order the main form created them; the binding
// goes through it in this order. Holds references: the main form owns the
// table objects, and a table object leaves the list when it is destroyed.
class TTableList {
 public:
  // Appends a table object (one that is already in the list is not added
  // again); its position.
  std::int32_t Add(TdbView* Table);
  // Takes a table object out of the list; false when it was not in it.
  bool Remove(TdbView* Table);
  void Clear() { Items_.clear(); }
  std::int32_t Count() const { return static_cast<std::int32_t>(Items_.size()); }
  // The table object at a position; null outside the list.
  TdbView* Get(std::int32_t Index) const;
  // The first table object with this table name (case-insensitive); null
  // when none.
  TdbView* Find(std::string_view TableName) const;
  const std::vector<TdbView*>& Items() const { return Items_; }

 private:
  std::vector<TdbView*> Items_;
};

extern TTableList TableList;

// The word for a department in search dialogs and department fields: the
// current language's part of "¦Avdeling¦Department", fixed when the table
// list is created.
extern std::string DepartmentCaption;

// Starts the table list of a run: empties it and fixes DepartmentCaption in
// the current language.
void CreateTableList();

// ---------------------------------------------------------------------------
// The base entity class

class TdbView {
 public:
  // The user level needed to edit records (CanEdit).
  static constexpr std::int32_t EditLevel = 3;
  // Longest table name, in characters.
  static constexpr std::size_t MaxTableNameLength = 20;
  // Longest filter text of InitNewRecord, in characters.
  static constexpr std::size_t MaxFilterLength = 80;
  // Size of the table information block (query 1002).
  static constexpr std::int32_t TableInfoSize = 231;

  // TableName is cut to 20 characters; Caption1 and Caption2 start as the
  // table name; TableNo 0, keys 0, flags false; a record cache for
  // RecordSize bytes with the expiry of the connection's compression level.
  // A record size below the header's 49 bytes is an error of the program:
  // it is logged and the size raised to 49.
  TdbView(TEntityWindow* Owner, std::string_view TableName, std::int32_t RecordSize);
  // Leaves TableList.
  virtual ~TdbView();
  TdbView(const TdbView&) = delete;
  TdbView& operator=(const TdbView&) = delete;

  // ---- data ----------------------------------------------------------------

  TEntityWindow* Owner = nullptr;  // the main form
  std::string TableName;           // the server's name of the table
  std::string Caption1;            // singular display name (triple-language)
  std::string Caption2;            // plural display name (triple-language)
  std::string XmlName;             // element name of the records in XML
  std::int16_t TableNo = 0;        // the server's table number; 0 before binding
  const std::int32_t RecordSize;   // size of the table's records in bytes
  TRecordCache Cache;
  std::int32_t TextKey = 0;        // key of attached texts; 0: the table has none
  std::int32_t DocKey = 0;         // key of the table in the document archive
  std::int32_t BarcodeKey = 0;
  bool Flag5 = false;
  bool Flag6 = false;
  bool OfficeOnly = false;         // may be changed only from the office
  bool DocsAsIndex = false;        // documents shown as an index overview
  bool NumberOnOpen = false;       // a new record is stored when its form opens
  std::uint8_t CompactPrint = 0;   // passed to the print dialog
  std::int32_t LastTextFp = 0;     // memo of the last attached-text question
  std::int32_t LastTextFpAnswer = 0;
  // Handler of scanned barcodes of this table (Fp, code, extra code).
  std::function<void(TdbView& Table, std::int32_t Fp, const std::string& Code,
                     const std::string& ExtraCode)>
      OnBarcode;

  // ---- binding -------------------------------------------------------------

  // Sends the names of every table object of TableList (request 2) and
  // stores the eight binding lines of each: table number, text key,
  // document key, barcode key, Flag5, Flag6, OfficeOnly ("Y" exactly) and
  // the XML name. A table the server does not have (a negative number)
  // keeps table number 0 and gets the error message "Database <name> not
  // connected"; binding goes on. A line that is not a number, or too few
  // lines, end the binding with false (the objects before it keep their
  // values). The code-table object also gives its number to the link.
  static bool BindTableNumbers();
  // Runs DoAfterBind; the login runs it for every table after the binding.
  virtual void AfterBind();
  // Empty here; descendants set themselves up once their number is known.
  virtual void DoAfterBind() {}
  // True for the code-table object, whose table number the link keeps for
  // the code-table lookups.
  virtual bool IsCodeTable() const { return false; }

  // ---- records -------------------------------------------------------------

  // The whole buffer zero; Flags active; ChangeDate today; ChangedBy the
  // current user's name (at most 16 characters).
  virtual void InitRecord(void* Record);
  // Fills a new record for an overview whose filter is FilterText:
  // InitRecord, true. Descendants fill fields from the overview.
  virtual bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View);

  // Plain read through the cache (request 4, mode 0). A record read from
  // the server is cached whether active or deleted. Result: the record's
  // active flag. Fp <= 0 or a failed read: InitRecord, false.
  virtual bool GetRecord(std::int32_t Fp, void* Record);
  // The same, but only an active record is cached and returned; a deleted
  // or unreadable one gives an initialised buffer and false. Fp 0 and -1
  // are refused without a request.
  virtual bool GetActiveRecord(std::int32_t Fp, void* Record);
  // Read with lock (request 4, mode 1), not through the cache; the server
  // sets Flags bit 1 when this client got the lock. True when the record
  // was read. Fp <= 0 or a failed read: InitRecord, false.
  virtual bool ReadAndLock(std::int32_t Fp, void* Record);
  // Read with lock; true when the record is active and locked by this
  // client. A record locked by this client but deleted is unlocked again.
  bool ReadAndCheckLock(std::int32_t Fp, void* Record);
  // Read for a change in program code (request 4, mode 2), not through the
  // cache.
  bool ReadRecordMode2(std::int32_t Fp, void* Record);
  // Read with lock (request 4, mode 1), always through the server.
  bool ReadAndLockBase(std::int32_t Fp, void* Record);
  // The record after Pos (request 5); Pos advanced. Lock 1 reads with lock.
  // Callers start with Pos 0 and pass Step 1. A failed read: InitRecord,
  // false.
  virtual bool ReadNext(std::int32_t& Pos, std::uint8_t Lock, std::int32_t Step, void* Record);

  // The write that ends an edit (request 11, mode 1): the stored record
  // comes back into Record and is cached. Refused: Record unchanged, false.
  virtual bool WriteRecord(void* Record);
  // A write during an edit (request 11, mode 0): this client keeps the
  // lock; a record without number is appended and comes back with it. The
  // stored record is not cached; an older copy of it leaves the cache.
  virtual bool WriteKeepLock(void* Record);
  // Request 53: the record is stored, comes back into Record and is cached;
  // LineText is its line in the view OversiktNr.
  virtual bool SaveRecord(void* Record, std::int32_t OversiktNr, std::string& LineText,
                          std::int32_t Kind = 3);
  // Request 14 with Kind 3; the record leaves the cache. False for Fp <= 0.
  virtual bool DeleteRecord(std::int32_t Fp, std::uint8_t FlagA, std::uint8_t FlagB,
                            std::uint8_t Force, const std::string& Note);
  // DeleteRecord of the buffer's RecNo with FlagA 0 and no note; on success
  // the buffer is initialised and its Flags set to 0. FlagB 1: a record that
  // got its number when its form opened is dropped on cancel.
  virtual bool DeleteRecordBuffer(void* Record, std::uint8_t FlagB, std::uint8_t Force);
  // A deletion by the replication: request 14 with Kind 2, Force 1 and the
  // note "Replication <second>:<first> in <Where>"; the record leaves the
  // cache.
  virtual bool DeleteReplicated(std::int32_t Fp, const TReplicaIds& Ids, const std::string& Where);
  // Request 15 when the buffer has a RecNo and Flags bit 1; on success bit
  // 1 is cleared. Otherwise false and nothing is sent.
  virtual bool UnlockRecord(void* Record);

  // Clears the flags of an edit (bit 2 new, bit 3 copy) of a record as the
  // server holds it: a stored record is never new nor a copy, whatever a
  // server sends. Every read and every write that ends an edit does it.
  static void AsStored(void* Record);
  // RecNo > 0 and Flags bit 1.
  static bool IsLockedByMe(const void* Record);
  // RecNo 0, or RecNo > 0 with Flags bit 1.
  static bool IsEditable(const void* Record);
  // Flags bit 0.
  static bool IsActive(const void* Record);

  // ---- views and lists -----------------------------------------------------

  // Request 13: the record's line in a view; "?" when it fails.
  virtual void GetViewLine(std::int16_t OversiktNr, std::int32_t Fp, std::string& Text);
  // Request 12: the view's header; "?" when it fails.
  virtual void GetViewHeader(std::int16_t OversiktNr, std::string& Text);
  // Request 19 for the grid's lines, then the grid fits its columns.
  virtual void ReloadView(std::int16_t OversiktNr, TLinkView& View);
  // Request 3 on this table into a list / into a grid.
  bool RequestList(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
                   std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& AStr,
                   TStrFpList& List, bool ShowHourglass = true);
  bool RequestView(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
                   std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& AStr,
                   TLinkView& View);

  // ---- record information --------------------------------------------------

  // Request 8: the record as an XML text.
  bool GetRecordXml(std::int32_t Fp, std::string& Xml);
  // Request 46: the record's system id and its id there; both 0 for
  // Fp <= 0 (and when the request fails); -1 and -1 when the server sends
  // no data. True when the exchange succeeded.
  bool GetSysRecId(std::int32_t Fp, std::int32_t& SysId, std::int32_t& RecId);
  // GetRecord, then GetRecordText; empty when the record cannot be read.
  void GetRecordTextByFp(std::int32_t Fp, std::string& Text);
  // Whether the record has an attached text: false when the table has no
  // TextKey; for an Fp other than LastTextFp the server is asked (request
  // 40) and Fp and the answer are remembered.
  bool HasText(std::int32_t Fp);

  // ---- editing -------------------------------------------------------------

  // When the form's data differ from Record: ChangeDate today, ChangedBy
  // the current user, the form's values into Record and the changed fields
  // marked; in every case the form's BeforeSave runs last.
  virtual void PrepareSave(TRecordEditForm* EditForm, void* Record);
  // True when the current user's level is above 2; otherwise Reason is the
  // level-3 text and the result false. Descendants add their own rules.
  virtual bool CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
                       std::string& Reason);

  // ---- table functions on the server ----------------------------------------

  // The first int32 of the table information block; 0 on failure.
  std::int32_t RecordCount();
  // The whole 231-byte table information block (query 1002) into Block.
  bool GetTableInfo(void* Block);
  // Query 1005: Faults := I1, Report := S1; 0 and empty when it fails.
  void CheckTableOnServer(std::int32_t& Faults, std::string& Report);
  // Request 16.
  bool RebuildIdsOnServer(bool All, std::int32_t NewId);
  // Query 1020: true when the server answers 1.
  bool FlushServerTable();
  // Query 1014: a record just created was deleted again on cancel.
  bool ReportDeleted(std::int32_t Fp);
  // Query 1019: true when a user holds the record's lock; Locked when the
  // server says the record is locked.
  bool GetLockOwner(std::int32_t Fp, std::int32_t& UserNo, bool& Locked);
  // Query 109: name, department and workstation of a logged-in user.
  bool GetUserInfo(std::int32_t UserNo, std::string& Name, std::string& Department,
                   std::string& Workstation);
  // GetLockOwner, then GetUserInfo.
  bool GetLockedBy(std::int32_t Fp, std::string& Name, std::string& Department,
                   std::string& Workstation, bool& Locked);
  // Query 1010: the record's folder in the document archive (created when
  // asked). True when the server gave a folder record.
  bool GetDocFolder(std::int32_t Fp, bool Create, std::int32_t& FolderFp, std::string& Folder);
  // Clears the cache of every table object in TableList; the number of
  // records dropped.
  static std::int32_t ClearAllRecordCaches();

  // ---- edit forms, overviews and deleting (hooks) ---------------------------
  // The entity layer makes no window itself. The user interface installs its
  // form makers in TdbView::Forms() at start-up (TEntityForms); a business
  // table whose edit form is its own overrides CreateEditForm. Without a
  // maker no form is made and nothing is shown.

  // What the table object asks of an edit form beyond TRecordEditForm; the
  // user interface's edit form implements both, and the table object finds
  // this one by a dynamic cast of the TRecordEditForm.
  class TEditFormControl {
   public:
    virtual ~TEditFormControl() = default;
    // Runs once, after the form and all its controls exist: the form's own
    // set-up step, its bottom-button row, its caption and its text button.
    virtual void FormCreated() = 0;
    // The form's position on the screen, in pixels.
    virtual void SetFormPosition(std::int32_t Left, std::int32_t Top) = 0;
    // Stores a new record without number at once (flag bit 2, WriteKeepLock)
    // to give it its number; restarts the edit clock. False when the store
    // failed.
    virtual bool AppendNewRecord() = 0;
    // The edit clock (from which the lock timer measures) starts again now.
    virtual void RestartEditClock() = 0;
    // The record has been loaded into the form's controls.
    virtual void SetRecordLoaded() = 0;
    // True when cancelling must save the record anyway; Message is shown to
    // the user first when it is not blank.
    virtual bool ForceSaveOnClose(void* Record, std::string& Message) = 0;
    // The table's save of the form's record was refused (the error has been
    // shown): the form stays open.
    virtual void SaveFailed() = 0;
  };

  // What an overview may do while an edit form is made for one of its
  // records; the overview form (TdBForm) implements it beside
  // TEntityViewForm, and CreateEditFormFor finds it by a dynamic cast.
  // Errors there are swallowed.
  class TViewFormEditHooks {
   public:
    virtual ~TViewFormEditHooks() = default;
    // Before the form exists: for a new record, then for every record.
    virtual void BeforeNewRecordForm(void* Record) { (void)Record; }
    virtual void BeforeEditForm(void* Record) { (void)Record; }
    // After the form exists: for a new record that is not a copy, then for
    // every record.
    virtual void InitNewRecordForm(void* Record) { (void)Record; }
    virtual void EditFormCreated(TRecordEditForm* EditForm, void* Record) {
      (void)EditForm;
      (void)Record;
    }
  };

  // The makers of the user interface's forms for the table objects. Each
  // may be empty (then nothing is made or shown).
  struct TEntityForms {
    // A plain edit form (TdBEdit) for a record of Table, not shown; Record
    // is copied into the form's own buffer.
    std::function<TRecordEditForm*(TdbView& Table, TEntityWindow* Owner, TLinkView* View,
                                   std::int16_t TableNo, void* Record, const std::string& Caption)>
        CreateEditForm;
    // A plain overview of Table with these request values (OversiktNr 1),
    // not shown; and the same made into a picker.
    std::function<TEntityViewForm*(TdbView& Table, TEntityWindow* Owner, std::int16_t ViewType,
                                   std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                   std::int32_t L3, const std::string& Filter)>
        CreateOverviewForm;
    std::function<TEntityViewForm*(TdbView& Table, TEntityWindow* Owner, std::int16_t ViewType,
                                   std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                   std::int32_t L3, const std::string& Filter)>
        CreateSelectForm;
    // The delete question for one line: Caption and Message in the current
    // language, LinesLeft the lines still to be asked for (this one
    // included), MayDelete whether this line may be deleted. Answers mrOk
    // (delete it), mrYes (delete it and all further ones without asking),
    // mrAbort (stop) or anything else (skip it). Empty: the message dialog
    // of the bridge asks instead.
    std::function<std::int32_t(const std::string& Caption, const std::string& Message,
                               std::int32_t LinesLeft, bool MayDelete)>
        AskDelete;
    // The search dialog of Table (Search).
    std::function<void(TdbView& Table, TEntityWindow* Owner, std::int32_t Left, std::int32_t Top,
                       const std::string& DepartmentText, bool WithDepartment,
                       std::int32_t Department)>
        Search;
    // The record maintenance form of Table (ShowIndexForm).
    std::function<void(TdbView& Table)> ShowIndexForm;
  };
  // The installed makers (one set for the program).
  static TEntityForms& Forms();

  // The standard button tags the table object handles (a form sends the tag
  // of a button it does not handle itself).
  static constexpr std::int32_t TagDeleteMarked = 1002;
  static constexpr std::int32_t TagPrintDialog = 1003;
  static constexpr std::int32_t TagPrintRecord = 1004;
  static constexpr std::int32_t TagTextFromView = 1007;
  static constexpr std::int32_t TagTextFromEditForm = 1008;
  static constexpr std::int32_t TagDocuments = 1011;
  static constexpr std::int32_t TagLockInfo = 1012;
  // A button's tag sent to the table object by an overview (Form is a
  // TEntityViewForm) or an edit form (a TRecordEditForm): the standard tags
  // above are carried out; true when the tag was handled. Descendants handle
  // their own tags and pass the others on.
  virtual bool ButtonMessage(std::int32_t Tag, TEntityWindow* Form);
  // Tag 1012 for an edit form's record: who holds its lock, and the offer
  // to release it.
  virtual void LockInformation(TRecordEditForm* EditForm);

  // The new edit form of a record, not shown: OpenEditForm of a record read
  // with lock, owned by Owner (may be null); null when the record cannot be
  // read or no form is made.
  virtual TRecordEditForm* OpenEditFormByFp(TEntityWindow* Owner, std::int32_t Fp,
                                            std::int32_t Top, std::int32_t Left,
                                            const std::string& Caption);
  // The same, tied to the grid View (the form browses its lines).
  virtual TRecordEditForm* OpenEditFormFromView(TLinkView* View, std::int32_t Fp,
                                                std::int32_t Top, std::int32_t Left,
                                                const std::string& Caption);
  // A copy of Record in a new buffer (flag bit 2 set when New), in a form
  // made by CreateEditFormFor / shown by OpenEditForm.
  TRecordEditForm* CreateEditFormForCopy(TEntityWindow* Owner, TEntityViewForm* ViewForm,
                                         std::int32_t Top, std::int32_t Left, const void* Record,
                                         const std::string& Caption, bool New);
  TRecordEditForm* OpenEditFormForCopy(TEntityWindow* Owner, TEntityViewForm* ViewForm,
                                       std::int32_t Top, std::int32_t Left, const void* Record,
                                       const std::string& Caption);
  // DeleteMarked without callback.
  void DeleteViewMarked(TLinkView& View);
  // The client's backup folder ("BKPath.CFG"), always ending with a path
  // delimiter (empty when none was stored); read once and kept for the run.
  static std::string GetBackupPath();
  // Stores Path as the backup folder (first line of "BKPath.CFG") and keeps
  // it for the run; Stored tells whether the file was written.
  static void SetBackupPath(const std::string& Path, bool& Stored);
  // Query 1023: the names of the background pictures the server offers.
  void GetBakgrunnList(std::vector<std::string>& Names);
  // The search dialog and the record maintenance form, through Forms().
  virtual void Search(TEntityWindow* Owner, std::int32_t Left, std::int32_t Top,
                      const std::string& DepartmentText, bool WithDepartment,
                      std::int32_t Department);

  virtual TRecordEditForm* OpenFromView(TLinkView* View, std::int32_t Fp, std::int32_t Top,
                                        std::int32_t Left);
  virtual void CopySelectedRecord(TEntityViewForm* ViewForm);
  virtual void AddRecord(TEntityViewForm* ViewForm);
  virtual void AddRecordFromView(TLinkView* View, std::int32_t Top, std::int32_t Left);
  // Empty: descendants reset fields a copy must not carry over.
  virtual void PrepareCopy(TLinkView* View, void* Record, std::int32_t SourceFp);
  // Empty: descendants copy dependent records when a copy is saved.
  virtual void AfterCopySaved(void* Record, std::int32_t SourceFp);
  // MayDelete true, Flag false, Message empty, result false: ask the server.
  virtual bool CheckDeleteLocal(TStrFpList& List, std::int32_t Row, bool& MayDelete, bool& Flag,
                                std::string& Message, std::int32_t Fp);
  // Request 25.
  virtual void CheckDeleteOnServer(std::int32_t Fp, std::string& Message, bool& MayDelete,
                                   bool& Flag);
  // Tells the user that the server refused to delete the record Fp, with
  // the server's reason (its delete check), and logs it.
  void TellDeleteRefused(std::int32_t Fp);
  using TDeleteCallback =
      std::function<void(void* Data, TLinkView& View, std::int32_t Row, std::int32_t Fp)>;
  virtual void DeleteMarked(TLinkView& View, const TDeleteCallback& Callback, void* Data);
  virtual TRecordEditForm* CreateEditForm(TEntityWindow* Owner, TLinkView* View,
                                          std::int32_t Top, std::int32_t Left,
                                          std::int16_t TableNo, void* Record,
                                          const std::string& Caption);
  virtual void EditCaption(const void* Record, std::string& Caption);
  virtual void SaveFromEditForm(TEntityWindow* Button, TRecordEditForm* EditForm);
  virtual void CloseEditForm(TEntityWindow* Button, TRecordEditForm* EditForm);
  virtual TRecordEditForm* CreateEditFormFor(TEntityWindow* Owner, TEntityViewForm* ViewForm,
                                             std::int32_t Top, std::int32_t Left, void* Record,
                                             const std::string& Caption);
  virtual TRecordEditForm* OpenEditForm(TEntityWindow* Owner, TEntityViewForm* ViewForm,
                                        std::int32_t Top, std::int32_t Left, void* Record,
                                        const std::string& Caption);
  virtual void ShowIndexForm();
  virtual TEntityViewForm* CreateOverviewForm(TEntityWindow* Owner, std::int16_t ViewType,
                                              std::uint32_t RecMask, std::int32_t L1,
                                              std::int32_t L2, std::int32_t L3,
                                              const std::string& Filter);
  virtual TEntityViewForm* CreateSelectForm(TEntityWindow* Owner, std::int16_t ViewType,
                                            std::uint32_t RecMask, std::int32_t L1,
                                            std::int32_t L2, std::int32_t L3,
                                            const std::string& Filter);
  // A scanned code of this table without an OnBarcode handler: the
  // program's barcode target, when one is set, gets Code + ExtraCode.
  virtual void BarcodeScanned(std::int32_t Fp, const std::string& Code,
                              const std::string& ExtraCode);

  // ---- printing, labels, attached texts and documents (hooks) ---------------

  // A one-line description of a record; empty here.
  virtual void GetRecordText(const void* Record, std::string& Text);
  // False here: the table's own code is used on labels.
  virtual bool GetLabelBarcode(const void* Record, std::string& Code);
  virtual TEntityWindow* ShowPrintDialog(TEntityViewForm* ViewForm, bool Show);
  virtual void PrintFromEditForm(TRecordEditForm* EditForm);
  virtual void EditTextFromView(TLinkView& View);
  virtual void EditTextFromEditForm(TRecordEditForm* EditForm);
  // The record of the grid's current line (the owner overview's current
  // line, else the first selected one), then ShowDocuments with its row.
  virtual void ShowDocumentsFromView(TEntityWindow* Owner, TLinkView& View);
  // The documents of a record in the document archive: the archive's
  // opener (DocumentsOpener) with this table; Row is the line of the
  // calling overview (-1: none), refreshed when the archive window closes.
  virtual void ShowDocuments(TEntityWindow* Owner, std::int32_t Row, const void* Record);
  // Set by the document archive at start; unset, the user is told that
  // the archive is not available.
  using TDocumentsOpener =
      THookSlot<void(TdbView& Table, TEntityWindow* Owner, std::int32_t Row, const void* Record)>;
  static TDocumentsOpener& DocumentsOpener();
  // "Full" for 1 and 2, else empty.
  virtual void FullPrintCaption(std::int32_t N, std::string& Caption);
  // GetRecord, then PrintRecordData.
  virtual void PrintRecordByFp(TEntityWindow* Form, TEntityPrint* Print, std::int32_t Fp,
                               bool IncludeText, TStrFpList* List, std::int32_t LineNr);
  // PrintRecord.
  virtual void PrintRecordData(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                               bool IncludeText);
  // The full print of one record; nothing here (false).
  virtual bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                           bool IncludeText);
  // "Komprimert" for 1 and 3, "Compressed" for 2, else empty.
  virtual void CompactPrintCaption(std::int32_t N, std::string& Caption);
  virtual bool CompactPrintLandscape();
  // One record in the reduced list layout; Y unchanged here.
  virtual double PrintRecordCompact(TEntityWindow* Form, TEntityPrint* Print, std::int32_t Fp,
                                    std::int32_t Index, double Y);
  // Handled false here: the standard label is printed.
  virtual void DrawLabel(TEntityWindow* Owner, TEntityPrint* Print, const void* Record, double X,
                         double Y, double W, double H, bool& Handled);
  // Title := GetRecordText, Body empty, true.
  virtual bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body);
  // The edit form's text button: "&Tekst" in the current language, with
  // "(*)" when the record has an attached text (never asked at compression
  // level 3).
  virtual void UpdateTextButton(TRecordEditForm* EditForm, const void* Record);

  // The record's own barcode: "2", the table number (at least 2 digits),
  // Code (at most 2 characters), Fp (at least 7 digits), the GS1 mod-10
  // check digit of all that.
  void MakeRecordBarcode(const std::string& Code, std::int32_t Fp, std::string& Text) const;
  // One record's label in the box (X, Y, W, H) of a label page: DrawLabel
  // may draw it all; otherwise title, body and barcode (the standard label).
  virtual void PrintLabel(TEntityWindow* Owner, TEntityPrint* Print, const void* Record, double X,
                          double Y, double W, double H);
  // The record's attached text (at most 2,048 characters) from (X, Y),
  // word-wrapped in Times New Roman 11, over as many pages as it takes.
  // False when there is no text or it could not be read.
  bool PrintRecordText(TEntityPrint* Print, std::int32_t Fp, double X, double Y);
  // A new print object titled Title with the record's full printout, its
  // document ended but not shown: the caller shows or prints it and owns
  // it (FreeEntityPrint). False (Print null) when no print object could be
  // made.
  bool PrintRecordToPrint(TEntityWindow* Form, const std::string& Title, const void* Record,
                          bool IncludeText, TEntityPrint*& Print);
  // The record's full printout into a PDF file: FileName (a blank name gives
  // "File.pdf", no folder "TMP\", no extension ".pdf") comes back as the
  // full local path written. False when nothing was written.
  bool PrintRecordToPdf(TEntityWindow* Form, const std::string& Title, std::string& FileName,
                        const void* Record, bool IncludeText);
  // The attached-text dialog for the record Fp: OK writes the text (true),
  // No deletes it (false), Cancel releases the lock (whether the record had
  // a text before).
  bool EditRecordText(TEntityWindow* Control, std::int32_t Fp);
  // What a panel shows, as a PDF in "TMP\" named after FileTitle (blank:
  // the table name), handed to the e-mail sending with the given texts.
  bool SendPanelAsPdf(TEntityWindow* Form, TEntityWindow* Panel, const std::string& FileTitle,
                      const std::string& To, const std::string& Cc, const std::string& Subject,
                      const std::string& Body);
  // Frees a print object made by PrintRecordToPrint.
  static void FreeEntityPrint(TEntityPrint* Print);

  // The print results of a record edit form, set when its record print
  // dialog closes (each flag only ever set, never cleared there). An edit
  // form that wants them derives from this as well.
  class TEditPrintResults {
   public:
    virtual ~TEditPrintResults() = default;
    bool PrintSavedAsPdf = false;
    bool PrintPrinted = false;
    bool PrintMailed = false;
  };

  // What the overview's print dialog is filled with by ShowPrintDialog.
  struct TPrintDialogSetup {
    std::int32_t ExtraTextMode = 0;      // <= 0: the extra-text box hidden
    bool ExtraTextChecked = false;
    std::string FullCaptions[6];         // the "Full utskrift" radio, slots 1-6
    std::string CompactCaptions[6];      // the "Redusert utskrift" radio
    bool CompactLandscape = false;       // the reduced printout in landscape
  };

  // The print side of the user interface, as the table objects use it. The
  // user interface installs its implementation at start-up (SetPrintUi);
  // without one no dialog opens and nothing is printed.
  class TPrintUi {
   public:
    virtual ~TPrintUi() = default;
    // The overview's print dialog for Table, filled from Setup; shown when
    // Show. Null when none could be made.
    virtual TEntityWindow* ShowPrintDialog(TdbView& Table, TEntityViewForm* ViewForm,
                                           const TPrintDialogSetup& Setup, bool Show) = 0;
    // The record print dialog of an edit form for a copy of Record, with
    // Caption; shown.
    virtual TEntityWindow* ShowRecordPrintDialog(TdbView& Table, TRecordEditForm* EditForm,
                                                 const void* Record, const std::string& Caption) = 0;
    // A new print object titled Title, its document begun: for the preview,
    // or with ToPdf into the PDF file FileName (made a safe full path, which
    // comes back). Null on failure.
    virtual TEntityPrint* BeginPrint(TEntityWindow* Owner, const std::string& Title, bool ToPdf,
                                     std::string& FileName) = 0;
    // Ends the document (a PDF is written then); true when it succeeded.
    virtual bool FinishPrint(TEntityPrint* Print) = 0;
    virtual void FreePrint(TEntityPrint* Print) = 0;
    // The label settings of a print object: the font size of its label
    // layout, and whether the label's box is framed.
    virtual void LabelSettings(TEntityPrint* Print, std::int32_t& FontSize, bool& Frame) = 0;
    // The standard label: Title in Times New Roman bold (two lines when it
    // holds a line break), Body in Courier New word-wrapped below, Barcode
    // near the lower right corner (errors while drawing it are ignored).
    virtual void PrintStandardLabel(TEntityPrint* Print, const std::string& Title,
                                    const std::string& Body, const std::string& Barcode,
                                    std::int32_t FontSize, bool Frame, double X, double Y,
                                    double W, double H) = 0;
    // Text from (X, Y) in Times New Roman 11, word-wrapped, new pages while
    // text remains.
    virtual bool PrintText(TEntityPrint* Print, const std::string& Text, double X, double Y) = 0;
    // The modal attached-text dialog with Caption and Text (read-only when
    // Control is a read-only form); the answer mrOk, mrNo or mrCancel and
    // the text as the user left it.
    virtual std::int32_t EditTextDialog(TEntityWindow* Control, const std::string& Caption,
                                        std::string& Text) = 0;
    // The panel's image as a PDF file named after FileTitle in "TMP\\"
    // (".pdf" added when missing; landscape when the panel is wider than
    // high) and the mail handed on with it; true when the mail was handed on.
    virtual bool SendPanelAsPdf(TEntityWindow* Form, TEntityWindow* Panel,
                                const std::string& FileTitle, const std::string& To,
                                const std::string& Cc, const std::string& Subject,
                                const std::string& Body) = 0;
  };
  // Installs the print side (not owned; null removes it); the one in place.
  static void SetPrintUi(TPrintUi* Ui);
  static TPrintUi* PrintUi();

 protected:
  // True when this object may address the server's table: the link exists,
  // the object is a server table and it is bound. Otherwise logs that
  // Operation was refused and returns false.
  bool CheckBound(const char* Operation) const;
  // False for tables whose records live in memory (no request is ever sent
  // for them).
  virtual bool IsServerTable() const { return true; }
  // The current user's name and level.
  static std::string CurrentUserName();
  static std::int32_t CurrentUserLevel();
  // Stamps ChangeDate (today) and ChangedBy (the current user) on a record.
  static void StampChange(void* Record);
  // Makes a record a copy of itself for a new record: RecNo, RecId and
  // SysId 0, the lock flag cleared, the copy flag set, today, the current
  // user.
  static void MakeRecordCopy(void* Record);
  // Puts the line of a saved record into the grid it was opened from, as
  // the grid's own list shows it when the grid can tell (LinkOwnLine; a
  // record no longer in that list loses its line), else LineText: the
  // record's line, found by its record number, is replaced; a record
  // without a line gets one after Row (below 0 or outside the grid:
  // appended at the end). The line becomes the only selected one and Row
  // its row (-1 when it has none).
  void PutSavedLine(TLinkView& Grid, std::int32_t& Row, bool IsNew, std::int32_t Fp,
                    const std::string& LineText);
};
