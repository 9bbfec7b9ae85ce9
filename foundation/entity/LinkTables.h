#pragma once
// Two table objects that change where records live.
//
// TdbTable: a table of link records, each tying a parent record of one
// table to a target record of another. In a link record LinkKey1 holds the
// parent record's Fp and LinkKey2 the target record's Fp (0 while the link
// has no target). A link line is edited in the target table's edit form;
// saving stores the target first and the link after it.
//
// TVirtualdBView: a table whose records are kept in memory with the same
// interface as a server table; no request is ever sent for it. Entry n of
// its list holds the record whose RecNo is n; entry 0 is a blank record made
// at creation; an entry whose RecNo is 0 is free.
//
// User-interface thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/entity/MyList.h"
#include "foundation/entity/dBView.h"

// ---------------------------------------------------------------------------
// Link tables

class TdbTable : public TdbView {
 public:
  // TdbView's creation, and the parent view (may be null) and the target
  // view of the links.
  TdbTable(TEntityWindow* Owner, TdbView* ParentView, TdbView* TargetView,
           std::string_view TableName, std::int32_t RecordSize);

  TdbView* ParentView = nullptr;
  TdbView* TargetView = nullptr;

  // Hooks answering true; descendants fill or check fields.
  virtual bool CheckLink(void* LinkRecord, void* TargetRecord);
  virtual bool ParentLoaded(void* LinkRecord, void* ParentRecord);
  virtual bool TargetLoaded(void* LinkRecord, void* TargetRecord);
  // LinkKey1 := Fp; LinkKey2 := Fp.
  virtual void SetParentFp(std::int32_t Fp, void* LinkRecord);
  virtual void SetTargetFp(std::int32_t Fp, void* LinkRecord);

  // As TdbView; then, with a grid, LinkKey1 to LinkKey3 := the grid's
  // request values L1 to L3, so that a link added in an overview of one
  // parent belongs to it.
  bool InitNewRecord(const std::string& FilterText, void* LinkRecord, TLinkView* View) override;

  // The edit form of a link: the target table's edit form for the link's
  // target record (read with lock; a new one when the link has none), with
  // the parent record, the link record and this table as its source. Null
  // when the parent or the target cannot be read or no form is made.
  TRecordEditForm* CreateEditFormFor(TEntityWindow* Owner, TEntityViewForm* ViewForm,
                                     std::int32_t Top, std::int32_t Left, void* LinkRecord,
                                     const std::string& Caption) override;
  // The OK of a link form: the target record is prepared and stored, then
  // the link record with the parent's and the stored target's Fp, through
  // the grid the form came from when it has one. False when the target
  // could not be stored (the form stays open).
  bool SaveLink(TRecordEditForm* EditForm);
  // The cancel of a link form: a new link record numbered when its form
  // opened is deleted, any other is unlocked; then the target is unlocked.
  void CloseLink(TRecordEditForm* EditForm);
  // Browsing in a link form: the link record with lock, its parent, its
  // target with lock (a new one when the link has none) into the form.
  // False when the link record cannot be read.
  bool LoadLinkAndTarget(std::int32_t LinkFp, TRecordEditForm* EditForm);
  // Copies the overview's current link line and its target (or a blank
  // target): the target copy is stored at once, the link copy is stored
  // keeping its lock, and the link form opens for the copy.
  void CopySelectedRecord(TEntityViewForm* ViewForm) override;

  // The full print of the link's target record through the target table.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* LinkRecord,
                   bool IncludeText) override;
  // "¦&Tekst¦&Text¦Tekst¦¦" in the current language, "(*)" added when not
  // at compression level 3, the target table has a TextKey and the target
  // record has an attached text.
  void UpdateTextButton(TRecordEditForm* EditForm, const void* LinkRecord) override;
  // A link table without its own DocKey takes the target table's.
  void AfterBind() override;
  // The link table's own PrepareSave does nothing.
  void PrepareSave(TRecordEditForm* EditForm, void* Record) override;
};

// ---------------------------------------------------------------------------
// In-memory tables

class TVirtualdBView : public TdbView {
 public:
  // The list, TdbView's creation and the blank record of entry 0.
  TVirtualdBView(TEntityWindow* Owner, std::string_view TableName, std::int32_t RecordSize);

  // A record without RecNo takes the first free entry from 1 upwards (its
  // index becomes its RecNo) or is appended with RecNo := the count; a
  // record with a RecNo from 1 to count - 1 overwrites that entry. Flags
  // bit 1 is cleared. Another RecNo: false.
  bool WriteRecord(void* Record) override;
  // WriteRecord, then Flags bit 1 set.
  bool WriteKeepLock(void* Record) override;
  // WriteRecord, then LineText := GetViewLine; "ERROR" and false when the
  // write fails.
  bool SaveRecord(void* Record, std::int32_t OversiktNr, std::string& LineText,
                  std::int32_t Kind = 3) override;
  // For 0 < Fp < count and an entry in use: a copy of entry Fp with Flags
  // bit 1 set (ReadAndLock, true) or cleared (GetRecord, the active flag).
  // Otherwise an initialised buffer and false.
  bool ReadAndLock(std::int32_t Fp, void* Record) override;
  bool GetRecord(std::int32_t Fp, void* Record) override;
  bool GetActiveRecord(std::int32_t Fp, void* Record) override;
  // False when Pos is at or beyond the count; Pos <= 0 becomes 1; reads
  // entry Pos with or without lock and advances Pos by 1.
  bool ReadNext(std::int32_t& Pos, std::uint8_t Lock, std::int32_t Step, void* Record) override;
  // The entry of the record's RecNo is initialised with Flags 0, which frees
  // it, and its cache slot is dropped; the buffer is initialised with
  // Flags 0. A record that is not one of the list's is refused (false, and
  // an error in the error log).
  bool DeleteRecordBuffer(void* Record, std::uint8_t FlagB, std::uint8_t Force) override;
  // The same for the entry Fp.
  bool DeleteRecord(std::int32_t Fp, std::uint8_t FlagA, std::uint8_t FlagB, std::uint8_t Force,
                    const std::string& Note) override;
  // Every record may be deleted.
  void CheckDeleteOnServer(std::int32_t Fp, std::string& Message, bool& MayDelete,
                           bool& Flag) override;
  // Flags bit 1 cleared; true.
  bool UnlockRecord(void* Record) override;
  // "Hmmm"; descendants format their lines.
  void GetViewLine(std::int16_t OversiktNr, std::int32_t Fp, std::string& Text) override;

  // The number of entries (entry 0 included).
  std::int32_t Count() const { return Records_.Count(); }

 protected:
  bool IsServerTable() const override { return false; }

 private:
  TMyList Records_;

  // The entry Fp when it is in the list and in use; null otherwise.
  std::uint8_t* EntryInUse(std::int32_t Fp) const;
  bool FreeEntry(std::int32_t Fp);
};
