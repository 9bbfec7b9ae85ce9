// The table object's edit forms, overviews and deleting.
//
// The table object decides which form a record opens in and how an edit
// ends; the forms themselves are made by the user interface, through the
// makers installed in TdbView::Forms() or a descendant's CreateEditForm.

#include "foundation/entity/dBView.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"

namespace {

using TBuffer = std::vector<std::uint8_t>;

// The zero fill matters: record number 0 in the header is what makes CreateEditFormFor and
// SaveFromEditForm treat the buffer as a new record.
TBuffer NewRecordBuffer(const TdbView& Table) {
  return TBuffer(static_cast<std::size_t>(Table.RecordSize), 0);
}

// The grid an edit form is being opened from when the caller has a grid but
// no overview form (OpenEditFormFromView): CreateEditFormFor hands it to the
// form maker. User-interface thread only.
TLinkView* openingGrid = nullptr;

// Sets openingGrid for the length of a scope. The previous grid is saved and put back, so one
// opening nested inside another leaves the outer one its grid, also when an exception ends the
// scope. It is not copyable, since a second copy would restore the old value twice.
class TOpeningGrid {
 public:
  explicit TOpeningGrid(TLinkView* Grid) : saved_(openingGrid) { openingGrid = Grid; }
  ~TOpeningGrid() { openingGrid = saved_; }
  TOpeningGrid(const TOpeningGrid&) = delete;
  TOpeningGrid& operator=(const TOpeningGrid&) = delete;

 private:
  TLinkView* saved_;
};

// Gives null for a null form and for a form that does not implement TEditFormControl, so callers
// test the result and fall back on writing the record themselves or skip the step.
TdbView::TEditFormControl* ControlOf(TRecordEditForm* Form) {
  return dynamic_cast<TdbView::TEditFormControl*>(Form);
}

// A day number as dd.mm.yyyy; day 0 (or less) gives 00.00.0000.
std::string DayText(std::int32_t Day) {
  return DateText(true, true, static_cast<double>(Day));
}

// The texts of the lock-holder question.
constexpr const char* kLockedBy = "¦Låst av¦Locked by¦¦ ";
// The spaces inside these texts count: LockInformation joins them directly to the holder's name
// and the workstation.
constexpr const char* kLockedFrom = " ¦fra¦from¦¦ ";
constexpr const char* kUnlockQuestion = "¦Låse opp¦Unlock¦¦ ?";
constexpr const char* kTryReopen = "¦Prøv å åpne posten på nytt¦Try to reopen the record¦¦";
constexpr const char* kUnlockRefused =
    "¦Serveren avviste opplåsingen: posten er fortsatt låst¦The server refused to unlock: the "
    "record is still locked¦Tenaren avviste opplåsinga: posten er framleis låst¦¦";
constexpr const char* kNotLockedAnyMore =
    "¦Ikke låst lenger, prøv å åpne posten på nytt¦Noe locked any more, try to reopen the "
    "record¦¦";
constexpr const char* kErrorSaving = "¦Feil ved lagring¦Error saving data¦¦";
constexpr const char* kNotDeleted =
    "¦Serveren slettet ikke posten¦The server did not delete the record¦Tenaren sletta ikkje "
    "posten¦¦";
constexpr const char* kOfficeOnlyCaption =
    ", ¦database er låst, kan bare oppdateres fra kontoret¦database locked, updateded from office "
    "only¦databasen er låst, kan bare endrast fra kontoret ";

// "Feil ved lagring", and the server's reason when its refusal gave one.
std::string SavingRefusedText() {
  // dBLink may be null when no connection is set up; the plain text without a reason is used then.
  const std::string why = dBLink != nullptr ? dBLink->LastRefusal : std::string();
  if (why.empty()) return kErrorSaving;
  // The reason is put into both language parts, so it is shown whichever of them is chosen.
  return "¦Feil ved lagring: " + why + "¦Error saving data: " + why + "¦¦";
}

}  // namespace

// ---------------------------------------------------------------------------
// The form makers

TdbView::TEntityForms& TdbView::Forms() {
  // Built on the first call and the same object ever after, so makers installed through this
  // reference are seen by all tables. A maker that is not installed makes the matching Create
  // method return null.
  static TEntityForms forms;
  return forms;
}

// ---------------------------------------------------------------------------
// Opening edit forms

TRecordEditForm* TdbView::CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t,
                                         std::int32_t, std::int16_t TableNo, void* Record,
                                         const std::string& Caption) {
  if (!Forms().CreateEditForm) return nullptr;
  return Forms().CreateEditForm(*this, Owner, View, TableNo, Record, Caption);
}

// Makes the form without showing it. The order is: overview hooks, form maker, position, number on
// open, hooks again, and last the record into the fields. Later steps read the form's own record
// through EditRecord(), not Record, because callers pass a temporary buffer that is gone when they
// return.
TRecordEditForm* TdbView::CreateEditFormFor(TEntityWindow* Owner, TEntityViewForm* ViewForm,
                                            std::int32_t Top, std::int32_t Left, void* Record,
                                            const std::string& Caption) {
  // An overview form supplies its own grid; without one, the grid set by TOpeningGrid is used,
  // which may be null.
  TLinkView* grid = ViewForm != nullptr ? ViewForm->ViewGrid() : openingGrid;
  // Worked out before the hooks run, since they get the record and may change its header. A record
  // without a number is new, and so is a numbered one that carries the new or copy flag.
  const bool isNew = Record != nullptr && (HeaderRecNo(Record) <= 0 ||
                                           (HeaderFlags(Record) & RecFlagNew) != 0 ||
                                           (HeaderFlags(Record) & RecFlagCopy) != 0);

  // The overview's hooks; their errors are swallowed.
  auto* hooks = dynamic_cast<TViewFormEditHooks*>(ViewForm);
  // The cast of a null ViewForm gives null, so opening without an overview skips the hooks.
  // BeforeEditForm runs for new and existing records alike, after BeforeNewRecordForm for a new
  // one. If the first throws, the second is skipped but the form is still made.
  if (hooks != nullptr && Record != nullptr) {
    try {
      if (isNew) hooks->BeforeNewRecordForm(Record);
      hooks->BeforeEditForm(Record);
    } catch (...) {
    }
  }
  TRecordEditForm* form = nullptr;
  try {
    form = CreateEditForm(Owner, grid, Top, Left, TableNo, Record, Caption);
  } catch (...) {
    LogError("Table " + TableName + ": the edit form could not be made");
    form = nullptr;
  }
  if (form == nullptr) return nullptr;

  TEditFormControl* control = ControlOf(form);
  if (control != nullptr) {
    control->FormCreated();
    control->SetFormPosition(Left, Top);
  }
  // A grid the maker has already set is kept. SaveFromEditForm uses SourceGrid to choose how to
  // save and which overview line to update.
  if (form->SourceGrid == nullptr) form->SourceGrid = grid;
  // Only ever turns IsNew on: a form its maker marked as new stays new even when the record has a
  // number.
  form->IsNew = form->IsNew || isNew;
  void* record = form->EditRecord();
  // Storing now gives the user a record number while the form is open. It needs the setting on
  // both the table and the form, and a record still without number, so nothing is stored twice.
  if (NumberOnOpen && form->NumbersOnOpen && form->IsNew && record != nullptr &&
      HeaderRecNo(record) <= 0) {
    // Without a form control the record is flagged new and then written; the comma expression
    // gives the result of WriteKeepLock.
    const bool appended = control != nullptr
                              ? control->AppendNewRecord()
                              : (SetHeaderFlags(record, HeaderFlags(record) | RecFlagNew),
                                 WriteKeepLock(record));
    // Tells CloseEditForm that the stored record exists only because the form was opened, so it
    // must be deleted if the user closes without saving.
    if (appended && HeaderRecNo(record) > 0) form->NumberedOnOpen = true;
  }

  if (hooks != nullptr && record != nullptr) {
    try {
      // A copy skips InitNewRecordForm, so default values do not overwrite what was copied;
      // EditFormCreated runs for copies too.
      if (form->IsNew && (HeaderFlags(record) & RecFlagCopy) == 0) hooks->InitNewRecordForm(record);
      hooks->EditFormCreated(form, record);
    } catch (...) {
    }
  }

  // Each of the following steps ignores its own errors.
  try {
    if (control != nullptr) control->RestartEditClock();
  } catch (...) {
  }
  // RecordLoaded comes before RecordToForm, so a form can prepare its data before the fields are
  // filled. Each has its own try block: if one fails, the form still opens and the other still
  // runs.
  try {
    if (record != nullptr) form->RecordLoaded(record);
  } catch (...) {
    LogError("Table " + TableName + ": RecordLoaded failed");
  }
  try {
    if (record != nullptr) form->RecordToForm(record);
    if (control != nullptr) control->SetRecordLoaded();
  } catch (...) {
    LogError("Table " + TableName + ": RecordToForm failed");
  }
  try {
    UpdateTextButton(form, record);
  } catch (...) {
  }
  if (OfficeOnly) form->SetFormCaption(form->FormCaption() + LanString(CurrentLan, kOfficeOnlyCaption));
  return form;
}

// Null means that no maker gave a form or that creating or showing it failed. Callers that hold a
// lock for the record, such as OpenEditFormByFp, use this to know that they must give it back.
TRecordEditForm* TdbView::OpenEditForm(TEntityWindow* Owner, TEntityViewForm* ViewForm,
                                       std::int32_t Top, std::int32_t Left, void* Record,
                                       const std::string& Caption) {
  TRecordEditForm* form = nullptr;
  try {
    form = CreateEditFormFor(Owner, ViewForm, Top, Left, Record, Caption);
    if (form != nullptr) form->ShowForm();
  } catch (...) {
    LogError("Table " + TableName + ": the edit form could not be opened");
    return nullptr;
  }
  return form;
}

// Works on a private copy, so hooks and the form maker can change the header without touching the
// caller's record. Record must point to at least RecordSize bytes. With New the copy is flagged
// new, and is then treated as new even if it still has a number.
TRecordEditForm* TdbView::CreateEditFormForCopy(TEntityWindow* Owner, TEntityViewForm* ViewForm,
                                                std::int32_t Top, std::int32_t Left,
                                                const void* Record, const std::string& Caption,
                                                bool New) {
  if (Record == nullptr) return nullptr;
  TBuffer copy(static_cast<const std::uint8_t*>(Record),
               static_cast<const std::uint8_t*>(Record) + RecordSize);
  if (New) SetHeaderFlags(copy.data(), static_cast<std::uint8_t>(HeaderFlags(copy.data()) | RecFlagNew));
  return CreateEditFormFor(Owner, ViewForm, Top, Left, copy.data(), Caption);
}

// Unlike CreateEditFormForCopy this leaves the flags as they are and also shows the form, so a
// numbered record without new or copy flag opens as an ordinary edit.
TRecordEditForm* TdbView::OpenEditFormForCopy(TEntityWindow* Owner, TEntityViewForm* ViewForm,
                                              std::int32_t Top, std::int32_t Left,
                                              const void* Record, const std::string& Caption) {
  if (Record == nullptr) return nullptr;
  TBuffer copy(static_cast<const std::uint8_t*>(Record),
               static_cast<const std::uint8_t*>(Record) + RecordSize);
  return OpenEditForm(Owner, ViewForm, Top, Left, copy.data(), Caption);
}

// The record is read and locked before the form is made, and the lock then belongs to the open
// form: CloseEditForm or a successful save ends it. If the record cannot be read and locked, no
// form is opened.
TRecordEditForm* TdbView::OpenEditFormByFp(TEntityWindow* Owner, std::int32_t Fp,
                                           std::int32_t Top, std::int32_t Left,
                                           const std::string& Caption) {
  TBuffer record = NewRecordBuffer(*this);
  if (!ReadAndLock(Fp, record.data())) return nullptr;
  TRecordEditForm* form = OpenEditForm(Owner, nullptr, Top, Left, record.data(), Caption);
  // No form holds the lock: give it back.
  if (form == nullptr && IsLockedByMe(record.data())) UnlockRecord(record.data());
  return form;
}

TRecordEditForm* TdbView::OpenEditFormFromView(TLinkView* View, std::int32_t Fp,
                                               std::int32_t Top, std::int32_t Left,
                                               const std::string& Caption) {
  // Must live until the call below returns: OpenEditFormByFp passes no overview form, so
  // CreateEditFormFor can find the grid only through openingGrid.
  TOpeningGrid opening(View);
  return OpenEditFormByFp(nullptr, Fp, Top, Left, Caption);
}

TRecordEditForm* TdbView::OpenFromView(TLinkView* View, std::int32_t Fp, std::int32_t Top,
                                       std::int32_t Left) {
  return OpenEditFormFromView(View, Fp, Top, Left, std::string());
}

// Starts from an empty record and lets InitNewRecord fill it from the overview's filter text, cut
// to MaxFilterLength. If InitNewRecord returns false, no form opens.
void TdbView::AddRecord(TEntityViewForm* ViewForm) {
  TBuffer record = NewRecordBuffer(*this);
  const std::string filter =
      ViewForm != nullptr ? Utf8Left(ViewForm->FilterText(), MaxFilterLength) : std::string();
  if (!InitNewRecord(filter, record.data(), ViewForm != nullptr ? ViewForm->ViewGrid() : nullptr))
    return;
  // The form is placed a little inside the overview: an overview at left 100 and top 80 gives 260
  // and 230. Without an overview the offsets are the position itself.
  const std::int32_t left = ViewForm != nullptr ? ViewForm->FormLeft() + 160 : 160;
  const std::int32_t top = ViewForm != nullptr ? ViewForm->FormTop() + 150 : 150;
  OpenEditForm(ViewForm, ViewForm, top, left, record.data(), std::string());
}

void TdbView::AddRecordFromView(TLinkView* View, std::int32_t Top, std::int32_t Left) {
  TBuffer record = NewRecordBuffer(*this);
  if (!InitNewRecord(std::string(), record.data(), View)) return;
  // Declared after InitNewRecord, which gets the grid as an argument; only the form making below
  // needs openingGrid.
  TOpeningGrid opening(View);
  OpenEditForm(nullptr, nullptr, Top + 50, Left + 60, record.data(), std::string());
}

// Reads the selected record, turns it into a copy and opens that as a new record. The source is
// read without a lock, as it is not changed. PrepareCopy runs before the form is made, so its
// changes reach the fields.
void TdbView::CopySelectedRecord(TEntityViewForm* ViewForm) {
  if (ViewForm == nullptr) return;
  const std::int32_t sourceFp = ViewForm->CurrentLineFp();
  if (sourceFp <= 0) return;
  TBuffer record = NewRecordBuffer(*this);
  if (!GetRecord(sourceFp, record.data())) return;
  MakeRecordCopy(record.data());
  PrepareCopy(ViewForm->ViewGrid(), record.data(), sourceFp);

  TRecordEditForm* form = CreateEditFormFor(ViewForm, ViewForm, ViewForm->FormTop() + 20,
                                            ViewForm->FormLeft() + 20, record.data(),
                                            std::string());
  if (form == nullptr) return;
  // Kept for SaveFromEditForm, which hands it to AfterCopySaved so that dependent records can be
  // found under the source. It is set after CreateEditFormFor, so hooks and RecordToForm run
  // before it is known.
  form->SourceFp = sourceFp;
  void* copy = form->EditRecord();
  // With NumberOnOpen the copy is stored at once to get its number (when the
  // form did not already do so).
  if (NumberOnOpen && form->NumbersOnOpen && copy != nullptr && HeaderRecNo(copy) <= 0) {
    TEditFormControl* control = ControlOf(form);
    const bool stored = control != nullptr ? control->AppendNewRecord() : WriteKeepLock(copy);
    if (stored && HeaderRecNo(copy) > 0) form->NumberedOnOpen = true;
  }
  form->IsNew = true;
  form->ShowForm();
}

// Does nothing by default; a descendant overrides it to change the copied record before its form
// is made.
void TdbView::PrepareCopy(TLinkView*, void*, std::int32_t) {}

// Does nothing by default. The record already has its number when this is called, but the final
// save comes afterwards, so an override may still change the record. The copy flag goes only after
// a successful save, so a new try after a failed one calls this again.
void TdbView::AfterCopySaved(void*, std::int32_t) {}

// ---------------------------------------------------------------------------
// Captions

void TdbView::EditCaption(const void* Record, std::string& Caption) {
  const TRecordHeader h = RecordHeaderOf(Record);
  std::string text;
  // The tests are in order of priority: a missing number wins over the copy flag, so a copy that
  // is not yet stored is captioned as new, and only a numbered copy as a copy.
  if (h.RecNo == 0) {
    text = "¦Ny¦New¦Ny¦¦ " + Caption1;
  } else if ((h.Flags & RecFlagCopy) != 0) {
    text = "¦Kopier¦Copy¦Kopier¦¦ " + Caption1;
  } else if ((h.Flags & RecFlagActive) != 0) {
    // Day and user are added only when present: a record changed by KA gives "Caption1, changed
    // dd.mm.yyyy by KA", one with neither gives just Caption1.
    text = Caption1;
    if (h.ChangeDate > 0) text += ", ¦endret¦changed¦endra¦¦ " + DayText(h.ChangeDate);
    const std::string by = h.ChangedBy.get();
    if (!StrIsBlank(by)) text += " ¦av¦by¦av¦¦ " + by;
  } else {
    // Neither new, copy nor active means deleted, and the change fields then name who deleted it
    // and when. SysId 1 and RecId 25 end the caption with "(1-25)".
    text = "¦Slettet av¦Deleted by¦Sletta av¦¦ " + h.ChangedBy.get() + " ¦den¦the¦den¦¦ " +
           DayText(h.ChangeDate) + " (" + std::to_string(h.SysId) + "-" + std::to_string(h.RecId) +
           ")";
  }
  // The parts are joined with all their languages in them and the language is chosen once here,
  // which also covers Caption1.
  Caption = LanString(CurrentLan, text);
}

// ---------------------------------------------------------------------------
// Ending an edit

void TdbView::SaveFromEditForm(TEntityWindow*, TRecordEditForm* EditForm) {
  if (EditForm == nullptr) return;
  void* record = EditForm->EditRecord();
  if (record == nullptr) return;
  // Taken before anything is written, because storing gives the record a number. PutSavedLine
  // needs to know whether the record was new when the save began.
  const bool isNew = EditForm->IsNew || HeaderRecNo(record) <= 0;

  // Runs before every write below, so changes it makes to the record are stored, also in the early
  // write of a copy.
  PrepareSave(EditForm, record);
  if ((HeaderFlags(record) & RecFlagCopy) != 0) {
    // A copy without number is stored first, so that the dependent records
    // copied by AfterCopySaved can refer to it.
    if (HeaderRecNo(record) <= 0 && !WriteKeepLock(record)) {
      UiBridge().MessageDlg(SavingRefusedText(), TMsgDlgType::Error, mbOK);
      if (TEditFormControl* control = ControlOf(EditForm)) control->SaveFailed();
      return;
    }
    AfterCopySaved(record, EditForm->SourceFp);
  }

  bool saved = false;
  // With a grid, SaveRecord also returns the text of the record's line in that overview, so the
  // grid can be updated without reading the record again. Without one, a plain write is enough.
  if (EditForm->SourceGrid != nullptr) {
    std::string lineText;
    const std::int16_t oversiktNr =
        static_cast<std::int16_t>(EditForm->SourceGrid->LinkViewCtl().OversiktNr);
    saved = SaveRecord(record, oversiktNr, lineText, kKindUser);
    if (saved)
      PutSavedLine(*EditForm->SourceGrid, EditForm->SourceRow, isNew, HeaderRecNo(record),
                   lineText);
  } else {
    saved = WriteRecord(record);
  }
  // A failed save leaves the flags and NumberedOnOpen as they were, so the user can try again, and
  // closing instead still removes a record numbered on open.
  if (!saved) {
    UiBridge().MessageDlg(SavingRefusedText(), TMsgDlgType::Error, mbOK);
    if (TEditFormControl* control = ControlOf(EditForm)) control->SaveFailed();
    return;
  }
  // Saved: the record is stored and its lock given up; what is new about it
  // is over.
  SetHeaderFlags(record, static_cast<std::uint8_t>(HeaderFlags(record) &
                                                   ~(RecFlagNew | RecFlagCopy | RecFlagLocked)));
  // IsNew is not reset here. CloseEditForm deletes only when both marks are set, so clearing this
  // one is what keeps a saved new record from being deleted when its form closes.
  EditForm->NumberedOnOpen = false;
}

// Ends an edit in one of four ways: a forced save, nothing at all for a record never stored,
// deletion of a record that was only numbered on open, or release of the lock.
void TdbView::CloseEditForm(TEntityWindow* Button, TRecordEditForm* EditForm) {
  if (EditForm == nullptr) return;
  void* record = EditForm->EditRecord();
  if (record == nullptr) return;
  TEditFormControl* control = ControlOf(EditForm);
  std::string message;
  // Asked first, before the deletion below, so a form can insist on saving a new record that would
  // otherwise be removed.
  if (control != nullptr && control->ForceSaveOnClose(record, message)) {
    if (!StrIsBlank(message)) UiBridge().MessageDlg(message, TMsgDlgType::Information, mbOK);
    SaveFromEditForm(Button, EditForm);
    return;
  }
  // Without a number nothing was stored on the server, so there is neither a record to delete nor
  // a lock to give back.
  if (HeaderRecNo(record) <= 0) return;
  if (EditForm->IsNew && EditForm->NumberedOnOpen) {
    // A new record that got its number when its form opened and was never
    // saved goes again; the server may have carried it into other tables.
    const std::int32_t fp = HeaderRecNo(record);
    if (DeleteRecordBuffer(record, 1, 0)) {
      EditForm->NumberedOnOpen = false;
      ClearAllRecordCaches();
    } else {
      TellDeleteRefused(fp);
    }
    return;
  }
  if (IsLockedByMe(record)) UnlockRecord(record);
}

// ---------------------------------------------------------------------------
// Button messages and the lock information

bool TdbView::ButtonMessage(std::int32_t Tag, TEntityWindow* Form) {
  // The casts give null when the form is of the other kind or null, and the cases then do nothing.
  // The return value tells only whether the tag is known here: true does not mean that something
  // was done.
  auto* viewForm = dynamic_cast<TEntityViewForm*>(Form);
  auto* editForm = dynamic_cast<TRecordEditForm*>(Form);
  switch (Tag) {
    case TagDeleteMarked:
      if (viewForm != nullptr && viewForm->ViewGrid() != nullptr)
        DeleteMarked(*viewForm->ViewGrid(), TDeleteCallback(), nullptr);
      return true;
    case TagPrintDialog:
      ShowPrintDialog(viewForm, true);
      return true;
    case TagPrintRecord:
      if (editForm != nullptr) PrintFromEditForm(editForm);
      return true;
    case TagTextFromView:
      if (viewForm != nullptr && viewForm->ViewGrid() != nullptr)
        EditTextFromView(*viewForm->ViewGrid());
      return true;
    case TagTextFromEditForm:
      if (editForm != nullptr) EditTextFromEditForm(editForm);
      return true;
    case TagDocuments:
      if (viewForm != nullptr && viewForm->ViewGrid() != nullptr)
        ShowDocumentsFromView(Form, *viewForm->ViewGrid());
      return true;
    case TagLockInfo:
      if (editForm != nullptr) LockInformation(editForm);
      return true;
    default:
      return false;
  }
}

// Shows who holds the record's lock and offers to release it. The record is not reloaded
// afterwards; the user is asked to open it again, since the open form may show old data.
void TdbView::LockInformation(TRecordEditForm* EditForm) {
  if (EditForm == nullptr || EditForm->EditRecord() == nullptr) return;
  const std::int32_t fp = HeaderRecNo(EditForm->EditRecord());
  if (fp <= 0) return;
  std::int32_t userNo = 0;
  bool locked = false;
  GetLockOwner(fp, userNo, locked);
  if (!locked) {
    UiBridge().MessageDlg(kNotLockedAnyMore, TMsgDlgType::Information, mbOK);
    return;
  }
  // Locked, but the owner cannot be found: nothing to tell.
  std::string name, department, workstation;
  if (userNo <= 0 || !GetUserInfo(userNo, name, department, workstation)) return;
  const std::string question = LanString(CurrentLan, kLockedBy) + name +
                               LanString(CurrentLan, kLockedFrom) + workstation +
                               ", Dep = " + department + "\r\n" +
                               LanString(CurrentLan, kUnlockQuestion);
  if (UiBridge().MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return;
  // The question may have stood open for a long time, so the connection is checked just before
  // dBLink is used.
  if (!CheckBound("LockInformation")) return;
  bool answered = false;
  const bool released = dBLink->UnlockRecord(TableNo, fp, &answered);
  // Without an answer it is unknown whether the lock is gone, so neither success nor refusal is
  // reported.
  if (!answered) return;
  // A refusal while the lock is gone anyway (its owner let go meanwhile)
  // is no refusal to the user.
  if (!released && dBLink->IsRecordLocked(TableNo, fp)) {
    UiBridge().MessageDlg(kUnlockRefused, TMsgDlgType::Warning, mbOK);
    return;
  }
  UiBridge().MessageDlg(kTryReopen, TMsgDlgType::Information, mbOK);
}

// ---------------------------------------------------------------------------
// Deleting

bool TdbView::CheckDeleteLocal(TStrFpList&, std::int32_t, bool& MayDelete, bool& Flag,
                               std::string& Message, std::int32_t) {
  // By default there is no local rule: returning false means undecided and makes DeleteMarked ask
  // the server. A descendant that returns true decides alone through MayDelete and Message, and
  // the server's check is skipped.
  MayDelete = true;
  Flag = false;
  Message.clear();
  return false;
}

void TdbView::CheckDeleteOnServer(std::int32_t Fp, std::string& Message, bool& MayDelete,
                                  bool& Flag) {
  Message.clear();
  // Starts as no and becomes yes only from an answer, so a missing connection or a failed request
  // never allows a deletion.
  MayDelete = false;
  Flag = false;
  if (Fp <= 0 || !CheckBound("CheckDeleteOnServer")) return;
  std::uint8_t flag = 0, may = 0;
  if (!dBLink->CheckDelete(TableNo, Fp, Message, flag, may)) return;
  MayDelete = may != 0;
  Flag = flag != 0;
}

void TdbView::DeleteViewMarked(TLinkView& View) { DeleteMarked(View, TDeleteCallback(), nullptr); }

// Goes through the marked lines one by one: check, question, callback, delete, then removal of the
// line. A refused or skipped record does not stop the rest; only Abort does, and what is already
// deleted stays deleted.
void TdbView::DeleteMarked(TLinkView& View, const TDeleteCallback& Callback, void* Data) {
  TStrFpList& lines = View.LinkLines();
  // The selected lines, in order, with their Fps (rows shift as lines go).
  std::vector<std::pair<std::int32_t, std::int32_t>> marked;  // row, fp
  for (std::int32_t row = 0; row < lines.Count(); ++row)
    if (lines.IsSelected(row)) marked.emplace_back(row, lines.GetFp(row));
  if (marked.empty()) {
    UiBridge().MessageDlg("¦Ingen merket¦None selected¦Ingen er merka", TMsgDlgType::Warning, mbOK);
    return;
  }

  const std::int32_t total = static_cast<std::int32_t>(marked.size());
  const bool force = CurrentUserLevel() >= 5;
  const std::string note = CurrentUserName() + " del from " + TableName;
  bool yesToAll = false;
  std::int32_t removed = 0;
  for (std::int32_t n = 0; n < total; ++n) {
    // Each removed line moves the later ones up by one. With rows 2, 5 and 7 marked and row 2
    // gone, row 5 is now found at 4; a record that was not deleted leaves the count unchanged.
    const std::int32_t row = marked[static_cast<std::size_t>(n)].first - removed;
    const std::int32_t fp = marked[static_cast<std::size_t>(n)].second;
    bool mayDelete = true, flag = false;
    std::string message;
    if (!CheckDeleteLocal(lines, row, mayDelete, flag, message, fp))
      CheckDeleteOnServer(fp, message, mayDelete, flag);

    bool doDelete = false;
    if (yesToAll) {
      // After yes to all no more questions are asked, and records that may not be deleted are
      // passed over silently.
      doDelete = mayDelete;
    } else {
      // One record gives just "Delete" and Caption1; the second of five gives "Delete 2 of 5" and
      // Caption2.
      std::string caption = total == 1 ? "¦Slette¦Delete¦Sletta¦¦ " + Caption1
                                       : "¦Slette¦Delete¦Sletta¦¦ " + std::to_string(n + 1) +
                                             " ¦av¦of¦¦ " + std::to_string(total) + " " + Caption2;
      caption = LanString(CurrentLan, caption);
      // The check's own message has priority; only when it is blank is the record's text shown, so
      // the user sees what is about to go.
      if (StrIsBlank(message)) GetRecordTextByFp(fp, message);
      message = LanString(CurrentLan, message);
      // Counts this record too: the last of three has n = 2 and gives 1, and yes to all is then
      // not offered, as nothing follows.
      const std::int32_t left = total - n;
      std::int32_t answer = mrCancel;
      if (Forms().AskDelete) {
        answer = Forms().AskDelete(caption, message, left, mayDelete);
      } else {
        const TMsgDlgButtons buttons =
            mayDelete ? (mbOK | mbCancel | mbAbort | (left > 1 ? mbYesToAll : 0u))
                      : (mbCancel | mbAbort);
        answer = UiBridge().MessageDlg(caption + "\r\n" + message, TMsgDlgType::Confirmation,
                                       buttons);
        // AskDelete reports yes to all as mrYes, so the plain dialog's answer is changed to match
        // and one test below serves both.
        if (answer == mrYesToAll) answer = mrYes;
      }
      if (answer == mrAbort) break;
      if (answer == mrYes) {
        // Set even when this record may not be deleted: the answer holds for the records that
        // follow, while this one is skipped.
        yesToAll = true;
        doDelete = mayDelete;
      } else {
        doDelete = answer == mrOk && mayDelete;
      }
    }
    if (!doDelete) continue;
    // Called before the deletion, while the record still exists, and therefore also for a record
    // the server then refuses to delete.
    if (Callback) Callback(Data, View, row, fp);
    if (!DeleteRecord(fp, 0, 0, force ? 1 : 0, note)) {
      TellDeleteRefused(fp);
    } else {
      // The callback may have changed the lines: the line goes by its Fp.
      const std::int32_t at = lines.GetFp(row) == fp ? row : -1;
      // Updates are held while the line is taken out and released straight after, so hold and
      // release must stay paired around the removal.
      View.LinkHoldUpdates();
      if (at >= 0)
        lines.DeleteLine(at);
      else
        lines.DeleteFp(fp);
      View.LinkReleaseUpdates();
      ++removed;
    }
  }
  // Reached after Abort as well, since records may have been deleted before it. All caches are
  // cleared, not just this table's.
  ClearAllRecordCaches();
}

void TdbView::TellDeleteRefused(std::int32_t Fp) {
  // The delete request carries no reason back: the server's delete check
  // gives it.
  std::string reason;
  bool mayDelete = false, flag = false;
  CheckDeleteOnServer(Fp, reason, mayDelete, flag);
  // The user gets the translated text with caption and number, and the server's reason on a line
  // of its own if there is one. The log line uses the table name instead and keeps the reason
  // untranslated.
  std::string text = LanString(CurrentLan, kNotDeleted) + " (" + LanString(CurrentLan, Caption1) + " " +
                     std::to_string(Fp) + ")";
  if (!StrIsBlank(reason)) text += "\r\n" + LanString(CurrentLan, reason);
  LogError("Table " + TableName + ": the server refused to delete record " + std::to_string(Fp) +
           (StrIsBlank(reason) ? std::string() : ": " + reason));
  UiBridge().MessageDlg(text, TMsgDlgType::Warning, mbOK);
}

// ---------------------------------------------------------------------------
// Overviews, search and the rest

TEntityViewForm* TdbView::CreateOverviewForm(TEntityWindow* Owner, std::int16_t ViewType,
                                             std::uint32_t RecMask, std::int32_t L1,
                                             std::int32_t L2, std::int32_t L3,
                                             const std::string& Filter) {
  if (!Forms().CreateOverviewForm) return nullptr;
  return Forms().CreateOverviewForm(*this, Owner, ViewType, RecMask, L1, L2, L3, Filter);
}

TEntityViewForm* TdbView::CreateSelectForm(TEntityWindow* Owner, std::int16_t ViewType,
                                           std::uint32_t RecMask, std::int32_t L1,
                                           std::int32_t L2, std::int32_t L3,
                                           const std::string& Filter) {
  if (!Forms().CreateSelectForm) return nullptr;
  return Forms().CreateSelectForm(*this, Owner, ViewType, RecMask, L1, L2, L3, Filter);
}

std::string TdbView::GetBackupPath() {
  std::string folder = BackupFolder();
  // An empty folder stays empty, because a lone slash would mean the root. Otherwise either kind
  // of slash at the end is accepted and "D:\bk" becomes "D:\bk/".
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

void TdbView::SetBackupPath(const std::string& Path, bool& Stored) {
  std::string folder = Path;
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  {
    TConfigFile file(SettingsFolder + "BKPath.CFG", 'C');
    file.AddLine(folder);
  }  // written when the file object goes
  // The file is read back to learn whether it was really written, which is possible only because
  // the block above has ended and written it.
  TConfigFile check(SettingsFolder + "BKPath.CFG", 'R');
  std::string first;
  check.ReadNext(first, std::string());
  // An empty folder is never reported as stored. The folder is taken into use below in either
  // case, so Stored tells only whether the setting was saved.
  Stored = !folder.empty() && first == folder;
  SetBackupFolder(folder);
}

// The list is emptied first, so a missing connection or a failed query leaves it empty rather than
// with old names.
void TdbView::GetBakgrunnList(std::vector<std::string>& Names) {
  Names.clear();
  if (!CheckBound("GetBakgrunnList")) return;
  std::string text;
  if (!dBLink->QueryS1(TableNo, ServerFn::BackgroundList, text)) return;
  for (std::string& line : SplitTextLines(text))
    if (!StrIsBlank(line)) Names.push_back(std::move(line));
}

void TdbView::Search(TEntityWindow* Owner, std::int32_t Left, std::int32_t Top,
                     const std::string& DepartmentText, bool WithDepartment,
                     std::int32_t Department) {
  if (Forms().Search) Forms().Search(*this, Owner, Left, Top, DepartmentText, WithDepartment, Department);
}

void TdbView::ShowIndexForm() {
  if (Forms().ShowIndexForm) Forms().ShowIndexForm(*this);
}

void TdbView::BarcodeScanned(std::int32_t, const std::string& Code, const std::string& ExtraCode) {
  // Without a target field the scan is dropped. The two codes are joined with nothing between
  // them: "123" and "45" arrive as "12345".
  if (BarcodeTargetEdit != nullptr) BarcodeTargetEdit->SetScannedText(Code + ExtraCode);
}
