// The base entity class: binding, record operations, views and the table
// functions of the server.

#include "foundation/entity/dBView.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"

namespace {

// Lines per table in the binding reply.
constexpr std::size_t kBindLines = 8;

// A decimal whole number as the binding sends it (blanks around it
// allowed); false for anything else.
bool ParseBindNumber(std::string_view text, std::int32_t& value) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars takes a minus sign but no plus sign, and a number beyond 32 bits, such as
  // 2147483648, sets an error. The test of r.ptr refuses trailing characters: "12 " was trimmed
  // above and gives 12, while "12a" stops at the "a" and gives false.
  const auto r = std::from_chars(first, last, value);
  return r.ec == std::errc() && r.ptr == last;
}

}  // namespace

// ---------------------------------------------------------------------------
// The table list

TTableList TableList;
std::string DepartmentCaption;

std::int32_t TTableList::Add(TdbView* Table) {
  if (Table == nullptr) return -1;
  auto it = std::find(Items_.begin(), Items_.end(), Table);
  if (it != Items_.end()) return static_cast<std::int32_t>(it - Items_.begin());
  Items_.push_back(Table);
  return Count() - 1;
}

bool TTableList::Remove(TdbView* Table) {
  auto it = std::find(Items_.begin(), Items_.end(), Table);
  if (it == Items_.end()) return false;
  // The table objects behind the removed one move down by one, so a position got from Add holds
  // only until the next removal.
  Items_.erase(it);
  return true;
}

TdbView* TTableList::Get(std::int32_t Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Items_[static_cast<std::size_t>(Index)];
}

TdbView* TTableList::Find(std::string_view TableName) const {
  const std::string key = UpperText(TableName);
  for (TdbView* t : Items_)
    if (UpperText(t->TableName) == key) return t;
  return nullptr;
}

void CreateTableList() {
  TableList.Clear();
  DepartmentCaption = LanString(CurrentLan, "¦Avdeling¦Department");
}

// ---------------------------------------------------------------------------
// Creation

TdbView::TdbView(TEntityWindow* Owner, std::string_view TableName, std::int32_t RecordSize)
    : Owner(Owner),
      TableName(Utf8Left(TableName, MaxTableNameLength)),
      RecordSize(std::max(RecordSize, RecordHeaderSize)),
      Cache(std::max(RecordSize, RecordHeaderSize), CurrentUser.CompressionLevel) {
  // The plain name TableName is the uncut parameter here; this-> takes the member, which is
  // already cut to its maximum length.
  Caption1 = this->TableName;
  Caption2 = this->TableName;
  // This tests the parameter. The member of the same name has already been raised to the header
  // size, so testing it would never find the error.
  if (RecordSize < RecordHeaderSize)
    LogError("Table " + this->TableName + ": record size " + std::to_string(RecordSize) +
             " is below the record header's " + std::to_string(RecordHeaderSize) + " bytes");
}

// An object that was never added to the list is simply not found there, so the removal needs no
// check.
TdbView::~TdbView() { TableList.Remove(this); }

// ---------------------------------------------------------------------------
// Helpers

bool TdbView::CheckBound(const char* Operation) const {
  // The tests run in this order so that the log gives the most basic reason: a table kept in
  // memory is reported as such, even though its TableNo may be 0 as well. Callers go on to use
  // dBLink without a null test of their own, so they must return when this gives false.
  std::string why;
  if (!IsServerTable())
    why = "its records are kept in memory";
  else if (TableNo <= 0)
    why = "the table is not bound to a server table";
  else if (dBLink == nullptr)
    why = "there is no server link";
  else
    return true;
  const std::string text = "Table " + TableName + ", " + Operation + " refused: " + why;
  LogError(text);
  DebugError(text);
  return false;
}

std::string TdbView::CurrentUserName() { return CurrentUser.Name.get(); }

std::int32_t TdbView::CurrentUserLevel() { return CurrentUser.Level; }

void TdbView::StampChange(void* Record) {
  // The whole header is copied out and put back, so the lock flag, the record number and the link
  // keys survive the stamp. The name is cut to the field's capacity before it is set.
  TRecordHeader h = RecordHeaderOf(Record);
  h.ChangeDate = TodayDayNumber();
  h.ChangedBy.set(Utf8Left(CurrentUserName(), h.ChangedBy.capacity()));
  PutRecordHeader(Record, h);
}

// ---------------------------------------------------------------------------
// Binding

bool TdbView::BindTableNumbers() {
  if (dBLink == nullptr) {
    LogError("BindTableNumbers: there is no server link");
    return false;
  }
  std::string names;
  // The names go out in list order, one per line, and the same string holds the reply afterwards.
  // The reply is matched to the tables by position alone.
  for (const TdbView* t : TableList.Items()) names += t->TableName + "\r\n";
  if (!dBLink->BindTables(names)) return false;

  const std::vector<std::string> lines = SplitTextLines(names);
  for (std::int32_t i = 0; i < TableList.Count(); ++i) {
    TdbView* t = TableList.Get(i);
    const std::size_t first = static_cast<std::size_t>(i) * kBindLines;
    if (lines.size() < first + kBindLines) {
      LogError("BindTableNumbers: the reply ends before table " + t->TableName + " (" +
               std::to_string(lines.size()) + " lines for " + std::to_string(TableList.Count()) +
               " tables)");
      return false;
    }
    // All four numbers are read into a local array before the object is changed, so a bad line
    // leaves this table as it was, while the tables before it are already bound.
    std::int32_t numbers[4] = {0, 0, 0, 0};
    for (std::size_t k = 0; k < 4; ++k) {
      if (!ParseBindNumber(lines[first + k], numbers[k])) {
        LogError("BindTableNumbers: line " + std::to_string(first + k + 1) + " (\"" +
                 lines[first + k] + "\") of table " + t->TableName + " is not a number");
        return false;
      }
    }
    // TableNo has 16 bits: 32768 would turn negative in the conversion below, so the range is
    // tested while the number still has 32 bits.
    if (numbers[0] > 32767) {
      LogError("BindTableNumbers: table number " + std::to_string(numbers[0]) + " of table " +
               t->TableName + " is out of range");
      return false;
    }
    if (numbers[0] < 0) {
      // The server has no such table: the object stays unbound.
      t->TableNo = 0;
      LogError("Database " + t->TableName + " not connected");
      UiBridge().MessageDlg("Database " + t->TableName + " not connected", TMsgDlgType::Error,
                            mbOK);
    } else {
      t->TableNo = static_cast<std::int16_t>(numbers[0]);
    }
    t->TextKey = numbers[1];
    t->DocKey = numbers[2];
    t->BarcodeKey = numbers[3];
    t->Flag5 = lines[first + 4] == "Y";
    t->Flag6 = lines[first + 5] == "Y";
    t->OfficeOnly = lines[first + 6] == "Y";
    t->XmlName = lines[first + 7];
    // A code table the server does not have leaves the link's FKTable as it was.
    if (t->IsCodeTable() && t->TableNo > 0) dBLink->FKTable = t->TableNo;
  }
  return true;
}

void TdbView::AfterBind() { DoAfterBind(); }

// ---------------------------------------------------------------------------
// Records

void TdbView::InitRecord(void* Record) {
  // The buffer must have room for the full RecordSize, not just for the header. Clearing comes
  // first, since it would wipe the active flag and the stamp.
  std::memset(Record, 0, static_cast<std::size_t>(RecordSize));
  SetHeaderFlags(Record, RecFlagActive);
  StampChange(Record);
}

bool TdbView::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  (void)FilterText;
  (void)View;
  InitRecord(Record);
  return true;
}

bool TdbView::GetRecord(std::int32_t Fp, void* Record) {
  // Fp is tested before CheckBound, so asking for record 0, as an empty link does, leaves no error
  // in the log.
  if (Fp <= 0 || !CheckBound("GetRecord")) {
    InitRecord(Record);
    return false;
  }
  // A deleted record is copied into the buffer all the same and only the result is false. A false
  // result therefore does not tell whether the buffer holds a deleted record or a freshly
  // initialised one.
  if (Cache.Lookup(Fp, Record)) return IsActive(Record);
  if (!dBLink->ReadRecord(TableNo, Fp, kReadPlain, Record, RecordSize)) {
    InitRecord(Record);
    return false;
  }
  // The edit flags go before the record is stored, so that later cache hits do not bring them
  // back.
  AsStored(Record);
  Cache.Store(Record);
  return IsActive(Record);
}

bool TdbView::GetActiveRecord(std::int32_t Fp, void* Record) {
  if (Fp == 0 || Fp == -1 || !CheckBound("GetActiveRecord")) {
    InitRecord(Record);
    return false;
  }
  if (Cache.Lookup(Fp, Record)) {
    // GetRecord caches deleted records too, so a hit here can be one; the buffer is then
    // initialised so that the caller sees none of its data.
    if (IsActive(Record)) return true;
    InitRecord(Record);
    return false;
  }
  // A deleted record is not cached on this path, so asking for it again goes to the server again,
  // unless GetRecord has cached it meanwhile.
  if (!dBLink->ReadRecord(TableNo, Fp, kReadPlain, Record, RecordSize) || !IsActive(Record)) {
    InitRecord(Record);
    return false;
  }
  AsStored(Record);
  Cache.Store(Record);
  return true;
}

// Kept apart from ReadAndLockBase, which is not virtual: a descendant that overrides this one can
// still reach the plain locking read.
bool TdbView::ReadAndLock(std::int32_t Fp, void* Record) { return ReadAndLockBase(Fp, Record); }

bool TdbView::ReadAndLockBase(std::int32_t Fp, void* Record) {
  if (Fp <= 0 || !CheckBound("ReadAndLock")) {
    InitRecord(Record);
    return false;
  }
  if (!dBLink->ReadRecord(TableNo, Fp, kReadLock, Record, RecordSize)) {
    InitRecord(Record);
    return false;
  }
  // True says only that the record was read. Whether this client got the lock is shown by the lock
  // flag in the buffer, which callers must test with IsLockedByMe.
  AsStored(Record);
  return true;
}

bool TdbView::ReadAndCheckLock(std::int32_t Fp, void* Record) {
  if (!ReadAndLock(Fp, Record)) return false;
  // When the lock was not granted, the buffer still holds the record as read, although the result
  // is false.
  if (!IsLockedByMe(Record)) return false;
  if (!IsActive(Record)) {
    // The caller gets false and will not expect to hold a lock, so the one just obtained is given
    // back here; otherwise the deleted record would stay locked.
    UnlockRecord(Record);
    return false;
  }
  return true;
}

bool TdbView::ReadRecordMode2(std::int32_t Fp, void* Record) {
  if (Fp <= 0 || !CheckBound("ReadRecordMode2")) {
    InitRecord(Record);
    return false;
  }
  if (!dBLink->ReadRecord(TableNo, Fp, kReadForChange, Record, RecordSize)) {
    InitRecord(Record);
    return false;
  }
  AsStored(Record);
  return true;
}

bool TdbView::ReadNext(std::int32_t& Pos, std::uint8_t Lock, std::int32_t Step, void* Record) {
  // CheckBound has to stand first: the link may be null, and the || keeps it from being used then.
  if (!CheckBound("ReadNext") ||
      !dBLink->ReadNextRecord(TableNo, Pos, Lock, Step, Record, RecordSize)) {
    InitRecord(Record);
    return false;
  }
  AsStored(Record);
  return true;
}

bool TdbView::WriteRecord(void* Record) {
  if (!CheckBound("WriteRecord")) return false;
  // A refused write returns before the flags are touched, so the buffer keeps its new or copy flag
  // and the edit can go on.
  if (!dBLink->WriteRecord(TableNo, Record, RecordSize, kWriteEndEdit, kKindUser)) return false;
  AsStored(Record);
  Cache.Store(Record);
  return true;
}

bool TdbView::WriteKeepLock(void* Record) {
  if (!CheckBound("WriteKeepLock")) return false;
  // The edit goes on: the buffer stays new (or a copy) as it was.
  const std::uint8_t editFlags = HeaderFlags(Record) & (RecFlagNew | RecFlagCopy);
  // The stored record comes back into the same buffer, which is why the edit flags were saved
  // beforehand. A new record with flags 0x05 (active, new) that comes back as 0x03 (active,
  // locked) ends as 0x07. The record number for the cache is likewise read only after the write,
  // since a new record has none before it.
  if (!dBLink->WriteRecord(TableNo, Record, RecordSize, kWriteKeepLock, kKindUser)) return false;
  AsStored(Record);
  SetHeaderFlags(Record, static_cast<std::uint8_t>(HeaderFlags(Record) | editFlags));
  // The stored record is not cached (it carries this client's lock), but an
  // older copy of it must not be served by later plain reads.
  Cache.Invalidate(HeaderRecNo(Record));
  return true;
}

bool TdbView::SaveRecord(void* Record, std::int32_t OversiktNr, std::string& LineText,
                         std::int32_t Kind) {
  if (!CheckBound("SaveRecord")) return false;
  if (!dBLink->SaveRecord(TableNo, Record, RecordSize, OversiktNr, Kind, LineText)) return false;
  // As in WriteRecord, the buffer now holds the record as the server stored it, and that form is
  // cached, not the one the caller passed in.
  AsStored(Record);
  Cache.Store(Record);
  return true;
}

bool TdbView::DeleteRecord(std::int32_t Fp, std::uint8_t FlagA, std::uint8_t FlagB,
                           std::uint8_t Force, const std::string& Note) {
  if (Fp <= 0 || !CheckBound("DeleteRecord")) return false;
  if (!dBLink->DeleteRecord(TableNo, Fp, kKindUser, FlagA, FlagB, Force, Note)) return false;
  // Only a successful deletion drops the cached copy; after a refusal the record still exists and
  // the copy may go on being used.
  Cache.Invalidate(Fp);
  return true;
}

bool TdbView::DeleteRecordBuffer(void* Record, std::uint8_t FlagB, std::uint8_t Force) {
  // A buffer without a record number gives Fp 0, which DeleteRecord refuses without a request; the
  // buffer then stays as it is.
  if (!DeleteRecord(HeaderRecNo(Record), 0, FlagB, Force, std::string())) return false;
  InitRecord(Record);
  // InitRecord sets the active flag, so the flags must be cleared after it for the buffer to count
  // as deleted.
  SetHeaderFlags(Record, 0);
  return true;
}

bool TdbView::DeleteReplicated(std::int32_t Fp, const TReplicaIds& Ids, const std::string& Where) {
  if (Fp <= 0 || !CheckBound("DeleteReplicated")) return false;
  // The second number comes first in the note: First 7 and Second 12 give "Replication 12:7 in "
  // followed by Where.
  const std::string note = "Replication " + std::to_string(Ids.Second) + ":" +
                           std::to_string(Ids.First) + " in " + Where;
  if (!dBLink->DeleteRecord(TableNo, Fp, kKindReplication, 0, 0, 1, note)) return false;
  Cache.Invalidate(Fp);
  return true;
}

bool TdbView::UnlockRecord(void* Record) {
  if (!IsLockedByMe(Record) || !CheckBound("UnlockRecord")) return false;
  // Starts as false, so an exchange that brings no answer counts as a failure: the buffer keeps
  // its lock flag and the caller can try the release again.
  bool answered = false;
  dBLink->UnlockRecord(TableNo, HeaderRecNo(Record), &answered);
  if (!answered) return false;
  // Released, or refused because this client held the lock no longer (an
  // administrator released it meanwhile): either way the buffer holds no
  // lock of this client now.
  SetHeaderFlags(Record, static_cast<std::uint8_t>(HeaderFlags(Record) & ~RecFlagLocked));
  return true;
}

void TdbView::AsStored(void* Record) {
  // Flags 0x0F become 0x03: new and copy go, active and locked stay. Clearing the lock flag here
  // as well would leave callers unable to release the lock.
  SetHeaderFlags(Record,
                 static_cast<std::uint8_t>(HeaderFlags(Record) & ~(RecFlagNew | RecFlagCopy)));
}

bool TdbView::IsLockedByMe(const void* Record) {
  return HeaderRecNo(Record) > 0 && (HeaderFlags(Record) & RecFlagLocked) != 0;
}

bool TdbView::IsEditable(const void* Record) {
  const std::int32_t recNo = HeaderRecNo(Record);
  // A record without a number exists only on this client and needs no lock. A negative number is
  // never editable, whatever the flags say.
  return recNo == 0 || (recNo > 0 && (HeaderFlags(Record) & RecFlagLocked) != 0);
}

bool TdbView::IsActive(const void* Record) { return (HeaderFlags(Record) & RecFlagActive) != 0; }

// ---------------------------------------------------------------------------
// Views and lists

void TdbView::GetViewLine(std::int16_t OversiktNr, std::int32_t Fp, std::string& Text) {
  if (Fp <= 0 || !CheckBound("GetViewLine") ||
      !dBLink->GetViewLine(TableNo, OversiktNr, Fp, Text))
    Text = "?";
}

void TdbView::GetViewHeader(std::int16_t OversiktNr, std::string& Text) {
  if (!CheckBound("GetViewHeader") || !dBLink->GetViewHeader(TableNo, OversiktNr, Text))
    Text = "?";
}

void TdbView::ReloadView(std::int16_t OversiktNr, TLinkView& View) {
  if (!CheckBound("ReloadView")) return;
  // Both early returns come before the updates are held, so each hold below is matched by its
  // release.
  if (!dBLink->RefreshViewLines(TableNo, OversiktNr, View)) return;
  View.LinkHoldUpdates();
  View.LinkFitColumnsToWidth();
  View.LinkReleaseUpdates();
}

bool TdbView::RequestList(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
                          std::int32_t L1, std::int32_t L2, std::int32_t L3,
                          const std::string& AStr, TStrFpList& List, bool ShowHourglass) {
  // A refusal here returns before List is touched, so lines it already holds stay there.
  if (!CheckBound("RequestList")) return false;
  return dBLink->RequestList(TableNo, ViewType, OversiktNr, RecMask, L1, L2, L3, AStr, List,
                             ShowHourglass);
}

bool TdbView::RequestView(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
                          std::int32_t L1, std::int32_t L2, std::int32_t L3,
                          const std::string& AStr, TLinkView& View) {
  if (!CheckBound("RequestView")) return false;
  return dBLink->RequestView(TableNo, ViewType, OversiktNr, RecMask, L1, L2, L3, AStr, View);
}

// ---------------------------------------------------------------------------
// Record information

bool TdbView::GetRecordXml(std::int32_t Fp, std::string& Xml) {
  Xml.clear();
  if (Fp <= 0 || !CheckBound("GetRecordXml")) return false;
  return dBLink->ReadRecordXml(TableNo, Fp, Xml);
}

bool TdbView::GetSysRecId(std::int32_t Fp, std::int32_t& SysId, std::int32_t& RecId) {
  SysId = 0;
  RecId = 0;
  if (Fp <= 0 || !CheckBound("GetSysRecId")) return false;
  if (dBLink->GetSysRecId(TableNo, Fp, SysId, RecId)) return true;
  // The link works directly on the caller's variables, so whatever a failed exchange left in them
  // is set back to 0.
  SysId = 0;
  RecId = 0;
  return false;
}

void TdbView::GetRecordTextByFp(std::int32_t Fp, std::string& Text) {
  Text.clear();
  std::vector<std::uint8_t> record(static_cast<std::size_t>(RecordSize));
  // GetRecord is also false for a deleted record, so its text comes back empty just like that of
  // an unreadable one.
  if (GetRecord(Fp, record.data())) GetRecordText(record.data(), Text);
}

// ---------------------------------------------------------------------------
// Editing

void TdbView::PrepareSave(TRecordEditForm* EditForm, void* Record) {
  if (EditForm == nullptr) return;
  // The comparison has to come before FormToRecord, which copies the controls' values into the
  // record and so removes the difference. An unchanged record keeps its old date and user. Without
  // a form nothing is stamped at all.
  if (EditForm->IsChanged(Record)) {
    StampChange(Record);
    EditForm->FormToRecord(Record);
    EditForm->MarkChangedFields(Record);
  }
  EditForm->BeforeSave();
}

bool TdbView::CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
                      std::string& Reason) {
  (void)EditForm;
  (void)View;
  (void)Record;
  // Reason is written only on refusal; on success it keeps whatever the caller had in it.
  if (CurrentUserLevel() >= EditLevel) return true;
  Reason = "¦Du må ha nivå 3 for å lagre data¦No need level 3 to edit data¦Du må ha nivå 3 for å "
           "lagra data¦¦";
  return false;
}

// ---------------------------------------------------------------------------
// Table functions on the server

std::int32_t TdbView::RecordCount() {
  std::vector<std::uint8_t> block(TableInfoSize, 0);
  // A result of 0 can mean an empty table or a failed request; callers that must tell them apart
  // have to use GetTableInfo. The count is copied out with memcpy because the block is plain
  // bytes.
  if (!GetTableInfo(block.data())) return 0;
  std::int32_t count = 0;
  std::memcpy(&count, block.data(), sizeof count);
  return count;
}

bool TdbView::GetTableInfo(void* Block) {
  if (!CheckBound("GetTableInfo")) return false;
  std::int32_t i1 = 0, i2 = 0;
  std::string s;
  // The link is told to fill TableInfoSize bytes, so Block must have room for all of them.
  return dBLink->QueryDatabase2(TableNo, TableFn::TableInfo, i1, i2, s, Block, TableInfoSize);
}

void TdbView::CheckTableOnServer(std::int32_t& Faults, std::string& Report) {
  Faults = 0;
  Report.clear();
  if (!CheckBound("CheckTableOnServer")) return;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  // A failed check leaves 0 faults and an empty report, which looks the same as a table without
  // faults; only the log tells a refused request apart.
  if (!dBLink->QueryDataBase(TableNo, TableFn::CheckIds, i1, i2, i3, s1, s2, s3)) return;
  Faults = i1;
  Report = s1;
}

bool TdbView::RebuildIdsOnServer(bool All, std::int32_t NewId) {
  if (!CheckBound("RebuildIdsOnServer")) return false;
  return dBLink->RebuildIds(TableNo, All ? 1 : 0, NewId);
}

bool TdbView::FlushServerTable() {
  if (!CheckBound("FlushServerTable")) return false;
  std::int32_t i1 = 0;
  return dBLink->QueryI1(TableNo, TableFn::Flush, i1) && i1 == 1;
}

bool TdbView::ReportDeleted(std::int32_t Fp) {
  if (Fp <= 0 || !CheckBound("ReportDeleted")) return false;
  // The query works on a variable, so it gets a copy of Fp. What comes back in it is not looked
  // at: the result says only whether the exchange succeeded.
  std::int32_t i1 = Fp;
  return dBLink->QueryI1(TableNo, TableFn::ReportDeleted, i1);
}

bool TdbView::GetLockOwner(std::int32_t Fp, std::int32_t& UserNo, bool& Locked) {
  UserNo = 0;
  Locked = false;
  if (Fp <= 0 || !CheckBound("GetLockOwner")) return false;
  // i1 carries the record number out and the user number back, while i2 brings the lock state.
  std::int32_t i1 = Fp, i2 = 0;
  if (!dBLink->QueryI2(TableNo, TableFn::LockOwner, i1, i2)) return false;
  UserNo = i1;
  Locked = i2 == 1;
  // Locked can be true although the result is false, namely when the server reports a lock but
  // gives no user number.
  return UserNo > 0;
}

bool TdbView::GetUserInfo(std::int32_t UserNo, std::string& Name, std::string& Department,
                          std::string& Workstation) {
  Name.clear();
  Department.clear();
  Workstation.clear();
  if (!CheckBound("GetUserInfo")) return false;
  std::int32_t i1 = UserNo;
  std::string s1, s2, s3;
  if (!dBLink->QueryS3I1(TableNo, ServerFn::UserInfo, s1, s2, s3, i1) || i1 <= 0) return false;
  // The reply's order is name, workstation, department, whereas the parameters have the department
  // before the workstation; the assignments must keep them crossed.
  Name = s1;
  Workstation = s2;
  Department = s3;
  return true;
}

bool TdbView::GetLockedBy(std::int32_t Fp, std::string& Name, std::string& Department,
                          std::string& Workstation, bool& Locked) {
  Name.clear();
  Department.clear();
  Workstation.clear();
  std::int32_t userNo = 0;
  // Locked is already set when GetUserInfo runs and stays valid even if the user's details cannot
  // be fetched.
  if (!GetLockOwner(Fp, userNo, Locked)) return false;
  return GetUserInfo(userNo, Name, Department, Workstation);
}

bool TdbView::GetDocFolder(std::int32_t Fp, bool Create, std::int32_t& FolderFp,
                           std::string& Folder) {
  FolderFp = 0;
  Folder.clear();
  if (Fp <= 0 || !CheckBound("GetDocFolder")) return false;
  // i1 goes out as the record's Fp and comes back as the folder's; an answer of 0 or less means
  // that there is no folder.
  std::int32_t i1 = Fp, i2 = 0, i3 = Create ? 1 : 0;
  std::string s1;
  if (!dBLink->QueryS1I3(TableNo, TableFn::DocFolder, s1, i1, i2, i3) || i1 <= 0) return false;
  FolderFp = i1;
  Folder = s1;
  return true;
}

std::int32_t TdbView::ClearAllRecordCaches() {
  std::int32_t dropped = 0;
  for (TdbView* t : TableList.Items()) dropped += t->Cache.Clear();
  return dropped;
}

// ---------------------------------------------------------------------------
// Attached texts, copies and saved lines

bool TdbView::HasText(std::int32_t Fp) {
  if (TextKey <= 0) return false;
  // Only the last question is remembered. Asking for record 5 twice sends one request; asking for
  // 5, 6 and 5 sends three.
  if (Fp != LastTextFp) {
    if (Fp <= 0 || !CheckBound("HasText")) return false;
    std::int32_t textFp = 0;
    const bool has = dBLink->HasRecordText(TextKey, Fp, textFp);
    // A negative answer is remembered as well, as 0, and so is a failed request. The same record
    // is not asked about again until another one has been or LastTextFp is changed.
    LastTextFp = Fp;
    LastTextFpAnswer = has ? textFp : 0;
  }
  return LastTextFpAnswer > 0;
}

void TdbView::MakeRecordCopy(void* Record) {
  TRecordHeader h = RecordHeaderOf(Record);
  // With number 0 the next write appends a record instead of changing the source, and the ids of
  // the source system must not be shared by two records.
  h.RecNo = 0;
  h.RecId = 0;
  h.SysId = 0;
  // A source with flags 0x03 (active, locked) gives 0x09 (active, copy). The lock belongs to the
  // source record, so the copy must not claim it.
  h.Flags = static_cast<std::uint8_t>((h.Flags & ~RecFlagLocked) | RecFlagCopy);
  PutRecordHeader(Record, h);
  // Has to follow PutRecordHeader: StampChange works on the buffer itself, and h, still holding
  // the old date and user, would overwrite the stamp.
  StampChange(Record);
}

void TdbView::PutSavedLine(TLinkView& Grid, std::int32_t& Row, bool IsNew, std::int32_t Fp,
                           const std::string& LineText) {
  // The line the grid's own list has for the record, when the grid can
  // tell, is the one shown (the save brings the line of a plain view).
  std::string text = LineText;
  // Stays true when the grid cannot tell, so the record then counts as listed and LineText is
  // shown.
  bool listed = true;
  std::string own;
  if (Grid.LinkOwnLine(TableNo, Fp, own, listed) && listed) text = own;

  TStrFpList& lines = Grid.LinkLines();
  Grid.LinkHoldUpdates();
  // The record's line, wherever it is now (the lines may have moved since
  // the form opened): found by its record number.
  std::int32_t at = -1;
  if (Fp > 0) {
    // The remembered row is tried first and trusted only if it still holds this record; otherwise
    // the whole list is searched. Without a record number at stays -1, so no existing line is
    // replaced.
    if (Row >= 0 && Row < lines.Count() && lines.GetFp(Row) == Fp)
      at = Row;
    else
      at = lines.FindFp(Fp);
  }
  if (!listed) {
    // Gone from the list (it no longer matches the overview's choice).
    if (at >= 0) lines.DeleteFp(Fp);
    Row = -1;
  } else if (at >= 0) {
    lines.SetLine(at, text, Fp);
    Row = at;
  } else if (IsNew && Row >= 0 && Row < lines.Count()) {
    // With Row 4 the new line is asked for at position 5, just below the line the form was opened
    // from; Row then takes the position the list returns.
    Row = lines.InsertLine(Row + 1, text, Fp);
  } else {
    // Also reached by a record that is not new but has no line in the grid, for example one that
    // has only now come to match the list.
    Row = lines.AddLine(text, Fp);
  }
  // Clears the earlier selection even when the record has no line any more; in that case nothing
  // is selected afterwards.
  lines.UnselectAll();
  if (Row >= 0) lines.SelectLine(Row);
  Grid.LinkReleaseUpdates();
}
