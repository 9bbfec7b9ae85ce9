// Link tables and in-memory tables.

#include "foundation/entity/LinkTables.h"

#include <cstring>
#include <vector>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"

namespace {

using TBuffer = std::vector<std::uint8_t>;

// The buffer is sized by the table's own RecordSize, so the same code serves link, parent and
// target records of different sizes. Being a vector, it is freed on each early return below.
TBuffer NewBuffer(const TdbView& table) {
  return TBuffer(static_cast<std::size_t>(table.RecordSize), 0);
}

// The record is plain bytes here, so the key is copied in with memcpy instead of being written
// through a typed pointer.
void SetLinkKey(void* record, std::size_t offset, std::int32_t value) {
  std::memcpy(static_cast<std::uint8_t*>(record) + offset, &value, sizeof value);
}

}  // namespace

// ---------------------------------------------------------------------------
// Link tables

TdbTable::TdbTable(TEntityWindow* Owner, TdbView* ParentView, TdbView* TargetView,
                   std::string_view TableName, std::int32_t RecordSize)
    : TdbView(Owner, TableName, RecordSize), ParentView(ParentView), TargetView(TargetView) {}

// The answers of these three hooks are not read by the methods of this class: a descendant works
// through what it changes in the records, and returning false stops nothing. SaveLink calls
// CheckLink when the target is stored and both keys are set, just before the link is prepared and
// written.
bool TdbTable::CheckLink(void*, void*) { return true; }

bool TdbTable::ParentLoaded(void*, void*) { return true; }

bool TdbTable::TargetLoaded(void*, void*) { return true; }

// An override must still fill LinkKey1 (and LinkKey2 in SetTargetFp), because the methods below
// read the parent and target Fp straight from the link's header.
void TdbTable::SetParentFp(std::int32_t Fp, void* LinkRecord) {
  SetLinkKey(LinkRecord, offsetof(TRecordHeader, LinkKey1), Fp);
}

void TdbTable::SetTargetFp(std::int32_t Fp, void* LinkRecord) {
  SetLinkKey(LinkRecord, offsetof(TRecordHeader, LinkKey2), Fp);
}

bool TdbTable::InitNewRecord(const std::string& FilterText, void* LinkRecord, TLinkView* View) {
  // The base call comes first, so that its initialising cannot overwrite the keys put in below.
  const bool ok = TdbView::InitNewRecord(FilterText, LinkRecord, View);
  if (View != nullptr) {
    const TViewCtl& ctl = View->LinkViewCtl();
    // The whole header is taken out, changed and put back, so its other fields keep what the base
    // call gave them.
    TRecordHeader h = RecordHeaderOf(LinkRecord);
    h.LinkKey1 = ctl.L1;
    h.LinkKey2 = ctl.L2;
    h.LinkKey3 = ctl.L3;
    PutRecordHeader(LinkRecord, h);
  }
  return ok;
}

TRecordEditForm* TdbTable::CreateEditFormFor(TEntityWindow* Owner, TEntityViewForm* ViewForm,
                                             std::int32_t Top, std::int32_t Left,
                                             void* LinkRecord, const std::string& Caption) {
  if (TargetView == nullptr || LinkRecord == nullptr) return nullptr;
  const TRecordHeader link = RecordHeaderOf(LinkRecord);
  const std::int32_t parentFp = link.LinkKey1;
  const std::int32_t targetFp = link.LinkKey2;

  // The parent is read without lock and before the target, so a failure here leaves no target lock
  // to give back.
  TBuffer parent;
  if (ParentView != nullptr) {
    parent = NewBuffer(*ParentView);
    if (!ParentView->GetRecord(parentFp, parent.data())) return nullptr;
  }
  TBuffer target = NewBuffer(*TargetView);
  if (targetFp != 0) {
    if (!TargetView->ReadAndLock(targetFp, target.data())) {
      if (ParentView != nullptr && IsLockedByMe(parent.data()))
        ParentView->UnlockRecord(parent.data());
      return nullptr;
    }
  } else {
    // No grid is passed: its L1 to L3 are request values for the link record, not for the target.
    TargetView->InitNewRecord(std::string(), target.data(), nullptr);
  }

  // The hooks run when both records are loaded but before the form is made, so what they change in
  // the target is already in the data the form starts with.
  if (ParentView != nullptr) ParentLoaded(LinkRecord, parent.data());
  TargetLoaded(LinkRecord, target.data());
  // The target was just read from its own table, so the copy mark has to be carried over from the
  // link. SaveLink tests it on the target to decide whether to call AfterCopySaved.
  if ((HeaderFlags(LinkRecord) & RecFlagCopy) != 0)
    SetHeaderFlags(target.data(), static_cast<std::uint8_t>(HeaderFlags(target.data()) | RecFlagCopy));

  TRecordEditForm* form =
      TargetView->CreateEditFormFor(Owner, ViewForm, Top, Left, target.data(), Caption);
  if (form == nullptr) {
    // No form holds the target's lock: give it back.
    if (IsLockedByMe(target.data())) TargetView->UnlockRecord(target.data());
    return nullptr;
  }
  auto source = std::make_unique<TLinkFormSource>();
  source->LinkTable = this;
  source->ParentRecord = std::move(parent);
  // The link record is copied, not referenced: the source keeps its own bytes, and the caller's
  // buffer may go as soon as the form is returned. CopySelectedRecord relies on this, as its
  // buffer is a local one.
  source->LinkRecord.assign(static_cast<const std::uint8_t*>(LinkRecord),
                            static_cast<const std::uint8_t*>(LinkRecord) + RecordSize);
  source->ParentFp = parentFp;
  form->LinkSource = std::move(source);
  UpdateTextButton(form, LinkRecord);
  return form;
}

bool TdbTable::SaveLink(TRecordEditForm* EditForm) {
  if (EditForm == nullptr || EditForm->LinkSource == nullptr || TargetView == nullptr)
    return false;
  TLinkFormSource& source = *EditForm->LinkSource;
  // The hooks and writes below work on raw memory of RecordSize bytes, so a buffer of another size
  // is refused before anything is stored.
  if (source.LinkRecord.size() != static_cast<std::size_t>(RecordSize)) return false;
  void* target = EditForm->EditRecord();
  void* link = source.LinkRecord.data();
  // This is asked before PrepareSave and the write, since both are given the record being compared
  // and can alter it.
  const bool changed = EditForm->IsChanged(target);

  TargetView->PrepareSave(EditForm, target);
  // In spite of its name this runs before the target is written, so anything it changes in the
  // target is stored along with it.
  if ((HeaderFlags(target) & RecFlagCopy) != 0) AfterCopySaved(target, EditForm->SourceFp);
  if (!TargetView->WriteRecord(target)) {
    UiBridge().MessageDlg("¦Feil ved lagring¦Error saving data¦¦", TMsgDlgType::Error, mbOK);
    return false;
  }

  if (ParentView != nullptr && !source.ParentRecord.empty())
    SetParentFp(HeaderRecNo(source.ParentRecord.data()), link);
  // The key can be set only after the write, because a new target gets its number there. In an
  // in-memory table with 5 entries and none free, a target with RecNo 0 is stored as entry 5, and
  // LinkKey2 becomes 5.
  SetTargetFp(HeaderRecNo(target), link);
  CheckLink(link, target);
  PrepareSave(EditForm, link);
  // The link is stamped only when the user changed the target, so an OK without changes leaves no
  // new stamp on it.
  if (changed) StampChange(link);

  // Errors of this step are ignored: the target is stored.
  if (EditForm->SourceGrid != nullptr) {
    std::string lineText;
    // This is settled before SaveRecord, which can give the link its number. A copy opened by
    // CopySelectedRecord already has a number, so there it is IsNew that tells.
    const bool isNew = EditForm->IsNew || HeaderRecNo(link) <= 0;
    const std::int16_t oversiktNr =
        static_cast<std::int16_t>(EditForm->SourceGrid->LinkViewCtl().OversiktNr);
    if (SaveRecord(link, oversiktNr, lineText, kKindUser))
      PutSavedLine(*EditForm->SourceGrid, EditForm->SourceRow, isNew, HeaderRecNo(link),
                   lineText);
  } else {
    WriteRecord(link);
  }
  return true;
}

void TdbTable::CloseLink(TRecordEditForm* EditForm) {
  if (EditForm == nullptr || EditForm->LinkSource == nullptr) return;
  TLinkFormSource& source = *EditForm->LinkSource;
  if (source.LinkRecord.size() == static_cast<std::size_t>(RecordSize)) {
    void* link = source.LinkRecord.data();
    // A new link without a number was never stored, so there is nothing to delete and it is only
    // unlocked.
    if (EditForm->IsNew && EditForm->NumberedOnOpen && HeaderRecNo(link) > 0) {
      // The number is kept for the message, because DeleteRecordBuffer works on the buffer it
      // would be read from.
      const std::int32_t fp = HeaderRecNo(link);
      if (!DeleteRecordBuffer(link, 1, 0)) TellDeleteRefused(fp);
    } else
      UnlockRecord(link);
  }
  // This also runs when the link buffer had the wrong size, so the target's lock is given back in
  // that case too.
  if (TargetView != nullptr) TargetView->UnlockRecord(EditForm->EditRecord());
}

bool TdbTable::LoadLinkAndTarget(std::int32_t LinkFp, TRecordEditForm* EditForm) {
  if (EditForm == nullptr || TargetView == nullptr) return false;
  TBuffer link = NewBuffer(*this);
  // The link is read into a local buffer, so when it cannot be locked the form still holds its
  // former records.
  if (!ReadAndLock(LinkFp, link.data())) return false;
  const TRecordHeader h = RecordHeaderOf(link.data());

  TBuffer parent;
  if (ParentView != nullptr) {
    parent = NewBuffer(*ParentView);
    ParentView->GetRecord(h.LinkKey1, parent.data());
  }
  // The target is read straight over the form's edit record, and the link source is replaced
  // below. No locks are given back here, so those on the former link and target must be released
  // before the call.
  void* target = EditForm->EditRecord();
  if (h.LinkKey2 != 0)
    TargetView->ReadAndLock(h.LinkKey2, target);
  else
    TargetView->InitNewRecord(std::string(), target, nullptr);
  TargetLoaded(link.data(), target);

  if (EditForm->LinkSource == nullptr) EditForm->LinkSource = std::make_unique<TLinkFormSource>();
  TLinkFormSource& source = *EditForm->LinkSource;
  source.LinkTable = this;
  source.ParentRecord = std::move(parent);
  source.LinkRecord = std::move(link);
  source.ParentFp = h.LinkKey1;
  return true;
}

void TdbTable::CopySelectedRecord(TEntityViewForm* ViewForm) {
  if (ViewForm == nullptr || TargetView == nullptr) return;
  const std::int32_t sourceFp = ViewForm->CurrentLineFp();
  if (sourceFp <= 0) return;
  TBuffer link = NewBuffer(*this);
  if (!GetRecord(sourceFp, link.data())) return;
  TBuffer target = NewBuffer(*TargetView);
  const std::int32_t targetFp = RecordHeaderOf(link.data()).LinkKey2;
  // A link without a target, or one whose target cannot be read, still gives a copy, with a blank
  // new target.
  if (targetFp == 0 || !TargetView->GetRecord(targetFp, target.data()))
    TargetView->InitNewRecord(std::string(), target.data(), nullptr);

  // Both buffers are made into copies before any write, since a record that still carries its
  // RecNo would be written over the original.
  MakeRecordCopy(link.data());
  MakeRecordCopy(target.data());
  // The target copy is stored first because the link copy needs its Fp.
  if (!TargetView->WriteRecord(target.data())) {
    UiBridge().MessageDlg("¦Feil ved lagring¦Error saving data¦¦", TMsgDlgType::Error, mbOK);
    return;
  }
  SetTargetFp(HeaderRecNo(target.data()), link.data());
  // From here the link copy has a number and a lock, although the user has not yet confirmed
  // anything.
  if (!WriteKeepLock(link.data())) {
    UiBridge().MessageDlg("¦Feil ved lagring¦Error saving data¦¦", TMsgDlgType::Error, mbOK);
    return;
  }
  PrepareCopy(ViewForm->ViewGrid(), link.data(), sourceFp);

  TRecordEditForm* form = CreateEditFormFor(ViewForm, ViewForm, ViewForm->FormTop() + 20,
                                            ViewForm->FormLeft() + 20, link.data(), std::string());
  if (form == nullptr) {
    // Nobody will edit the copy: it goes again.
    DeleteRecordBuffer(link.data(), 1, 0);
    return;
  }
  form->SourceGrid = ViewForm->ViewGrid();
  form->SourceFp = sourceFp;
  // IsNew and NumberedOnOpen together make CloseLink delete the stored link copy when the form is
  // cancelled.
  form->IsNew = true;
  form->NumberedOnOpen = true;
  form->ShowForm();
}

bool TdbTable::PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* LinkRecord,
                           bool IncludeText) {
  if (TargetView == nullptr) return false;
  TBuffer target = NewBuffer(*TargetView);
  if (!TargetView->GetRecord(RecordHeaderOf(LinkRecord).LinkKey2, target.data())) return false;
  return TargetView->PrintRecord(Form, Print, target.data(), IncludeText);
}

void TdbTable::UpdateTextButton(TRecordEditForm* EditForm, const void* LinkRecord) {
  if (EditForm == nullptr) return;
  std::string caption = LanString(CurrentLan, "¦&Tekst¦&Text¦Tekst¦¦");
  // HasText comes last, so it is asked only when the cheaper tests have passed.
  if (CurrentUser.CompressionLevel != 3 && TargetView != nullptr && TargetView->TextKey > 0 &&
      LinkRecord != nullptr && TargetView->HasText(RecordHeaderOf(LinkRecord).LinkKey2))
    caption += "(*)";
  // The caption is set in both cases, so a "(*)" left from a record shown before disappears.
  EditForm->SetTextButtonCaption(caption);
}

void TdbTable::AfterBind() {
  // The key is taken over before the base AfterBind, which thus sees the final value. It is copied
  // once: a later change in the target table does not follow.
  if (DocKey == 0 && TargetView != nullptr) DocKey = TargetView->DocKey;
  TdbView::AfterBind();
}

// SaveLink calls this with the target's form but the link's record; a descendant overrides it to
// fill its own link fields before they are stored.
void TdbTable::PrepareSave(TRecordEditForm*, void*) {}

// ---------------------------------------------------------------------------
// In-memory tables

TVirtualdBView::TVirtualdBView(TEntityWindow* Owner, std::string_view TableName,
                               std::int32_t RecordSize)
    : TdbView(Owner, TableName, RecordSize), Records_(TdbView::RecordSize) {
  // The list is still empty, so the blank record is appended with RecNo 0 as entry 0. Real records
  // therefore start at 1, and RecNo 0 can mean "not stored" everywhere.
  TBuffer blank = NewBuffer(*this);
  InitRecord(blank.data());
  TVirtualdBView::WriteRecord(blank.data());
}

std::uint8_t* TVirtualdBView::EntryInUse(std::int32_t Fp) const {
  if (Fp <= 0 || Fp >= Records_.Count()) return nullptr;
  auto* entry = static_cast<std::uint8_t*>(Records_.GetItem(Fp));
  // A freed entry stays in the list with RecNo 0, which never equals the Fp asked for, so this
  // test tells it from one in use.
  if (entry == nullptr || HeaderRecNo(entry) != Fp) return nullptr;
  return entry;
}

bool TVirtualdBView::WriteRecord(void* Record) {
  const std::int32_t recNo = HeaderRecNo(Record);
  const std::int32_t count = Records_.Count();
  const auto size = static_cast<std::size_t>(RecordSize);
  // The lock is cleared before the copy is made, so no entry is stored as locked. The caller's
  // buffer loses it too; WriteKeepLock puts it back.
  SetHeaderFlags(Record, static_cast<std::uint8_t>(HeaderFlags(Record) & ~RecFlagLocked));
  AsStored(Record);
  if (recNo == 0) {
    for (std::int32_t i = 1; i < count; ++i) {
      void* entry = Records_.GetItem(i);
      // The lowest free entry is taken: with 1 to 4 in the list and 2 and 3 freed, the new record
      // becomes 2. The number of a deleted record can thus come back for another one.
      if (HeaderRecNo(entry) == 0) {
        SetHeaderRecNo(Record, i);
        std::memcpy(entry, Record, size);
        return true;
      }
    }
    // The count before the append is the index the new entry gets, which keeps entry n holding
    // RecNo n.
    SetHeaderRecNo(Record, count);
    return Records_.AddCopy(Record, RecordSize) >= 0;
  }
  // With a count of 4, RecNo 1 to 3 are accepted, while 4 or -1 falls through to false. Writing to
  // a freed entry by its old number puts it in use again.
  if (recNo >= 1 && recNo < count) {
    std::memcpy(Records_.GetItem(recNo), Record, size);
    return true;
  }
  return false;
}

bool TVirtualdBView::WriteKeepLock(void* Record) {
  // The edit goes on: the buffer stays new (or a copy) as it was.
  const std::uint8_t editFlags = HeaderFlags(Record) & (RecFlagNew | RecFlagCopy);
  // When the write fails the lock flag is already gone from the buffer and is not set again.
  if (!WriteRecord(Record)) return false;
  SetHeaderFlags(Record, static_cast<std::uint8_t>(HeaderFlags(Record) | RecFlagLocked | editFlags));
  return true;
}

bool TVirtualdBView::SaveRecord(void* Record, std::int32_t OversiktNr, std::string& LineText,
                                std::int32_t) {
  if (!WriteRecord(Record)) {
    LineText = "ERROR";
    return false;
  }
  // WriteRecord has put the number into the buffer, so a record that was new is also found here.
  GetViewLine(static_cast<std::int16_t>(OversiktNr), HeaderRecNo(Record), LineText);
  return true;
}

bool TVirtualdBView::ReadAndLock(std::int32_t Fp, void* Record) {
  const std::uint8_t* entry = EntryInUse(Fp);
  if (entry == nullptr) {
    InitRecord(Record);
    return false;
  }
  std::memcpy(Record, entry, static_cast<std::size_t>(RecordSize));
  // The lock is only a flag in the caller's buffer. The entry itself is not marked, so a second
  // ReadAndLock of the same Fp succeeds as well.
  SetHeaderFlags(Record, static_cast<std::uint8_t>(HeaderFlags(Record) | RecFlagLocked));
  return true;
}

bool TVirtualdBView::GetRecord(std::int32_t Fp, void* Record) {
  const std::uint8_t* entry = EntryInUse(Fp);
  if (entry == nullptr) {
    InitRecord(Record);
    return false;
  }
  std::memcpy(Record, entry, static_cast<std::size_t>(RecordSize));
  SetHeaderFlags(Record, static_cast<std::uint8_t>(HeaderFlags(Record) & ~RecFlagLocked));
  // False can also mean that the record was found but is not active; the buffer then holds its
  // data.
  return IsActive(Record);
}

bool TVirtualdBView::GetActiveRecord(std::int32_t Fp, void* Record) {
  if (GetRecord(Fp, Record)) return true;
  // GetRecord leaves the data of an inactive record in the buffer, so it is cleared here.
  InitRecord(Record);
  return false;
}

bool TVirtualdBView::ReadNext(std::int32_t& Pos, std::uint8_t Lock, std::int32_t, void* Record) {
  const std::int32_t count = Records_.Count();
  if (Pos <= 0) Pos = 1;
  if (Pos >= count) {
    InitRecord(Record);
    return false;
  }
  // Free entries are not skipped: the caller gets them with RecNo 0 and must pass over them. With
  // a count of 3 and Pos 0, the calls read entries 1 and 2, and the third returns false with Pos
  // at 3.
  std::memcpy(Record, Records_.GetItem(Pos), static_cast<std::size_t>(RecordSize));
  const std::uint8_t flags = HeaderFlags(Record);
  SetHeaderFlags(Record, static_cast<std::uint8_t>(Lock == 1 ? (flags | RecFlagLocked)
                                                             : (flags & ~RecFlagLocked)));
  ++Pos;
  return true;
}

bool TVirtualdBView::FreeEntry(std::int32_t Fp) {
  std::uint8_t* entry = EntryInUse(Fp);
  if (entry == nullptr) {
    LogError("Table " + TableName + ": record " + std::to_string(Fp) +
             " is not in the in-memory table and cannot be deleted");
    return false;
  }
  // The entry is blanked, not removed, since removing it would shift the later ones away from
  // their RecNo.
  InitRecord(entry);
  SetHeaderFlags(entry, 0);
  // The number may be given to a new record, so the old cached data must not answer for it.
  Cache.Invalidate(Fp);
  return true;
}

bool TVirtualdBView::DeleteRecordBuffer(void* Record, std::uint8_t, std::uint8_t) {
  // A refused delete returns before the buffer is touched, so the caller still has its record.
  if (!FreeEntry(HeaderRecNo(Record))) return false;
  InitRecord(Record);
  SetHeaderFlags(Record, 0);
  return true;
}

bool TVirtualdBView::DeleteRecord(std::int32_t Fp, std::uint8_t, std::uint8_t, std::uint8_t,
                                  const std::string&) {
  return FreeEntry(Fp);
}

void TVirtualdBView::CheckDeleteOnServer(std::int32_t, std::string& Message, bool& MayDelete,
                                         bool& Flag) {
  Message.clear();
  MayDelete = true;
  Flag = false;
}

bool TVirtualdBView::UnlockRecord(void* Record) {
  SetHeaderFlags(Record, static_cast<std::uint8_t>(HeaderFlags(Record) & ~RecFlagLocked));
  return true;
}

void TVirtualdBView::GetViewLine(std::int16_t, std::int32_t, std::string& Text) { Text = "Hmmm"; }
