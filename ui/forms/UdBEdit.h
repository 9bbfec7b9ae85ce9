#pragma once
// TdBEdit: the base of every record edit form.
//
// One record of one table, held in the form's own fixed-size buffer, shown
// in the form's controls, saved with "&Lagre" or dropped with "&Avbryt".
// The base owns the whole life of the edit: the caption (new or edit, the
// table's name, the record's state), whether the record may be edited at
// all (table locked to the office, read-only owner, record of another
// system, locked by another user, user level, the table's own rule), the
// read-only look, the required-field check, browsing to the previous or
// next line of the grid it was opened from, extra buttons whose clicks go to
// the table object, and a timer that gives up a lock held for 30 minutes.
//
// The table object (TdbView) makes the form through its CreateEditForm hook
// and does the reading, locking, writing and unlocking. A module's edit form
// derives from TdBEdit, builds its controls in its constructor and overrides
// the hooks that move data between the record and the controls
// (RecordToForm, FormToRecord) and those it needs beside them.
//
// Making the form: the table object runs FormCreated once the form and its
// controls exist (this runs AfterFormCreate, so descendants add their extra
// buttons there), places it, loads the record and shows it. A form made by
// hand runs FormCreated itself.
//
// InstallEditForms puts the makers of this unit into TdbView::Forms(): the
// plain TdBEdit of a table without a form of its own, and the delete
// question of the overviews.

#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/entity/dBView.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UMyLanForm.h"

class TEntityViewForm;

// The colour of controls shown read-only by an edit form (clCream).
inline constexpr TColorValue kEditReadOnlyColor = RgbColor(255, 251, 240);

class TdBEdit : public TMyOverlappedForm,
                public TRecordEditForm,
                public TdbView::TEditFormControl,
                public TdbView::TEditPrintResults {
  Q_OBJECT
 public:
  // Minutes after which the lock timer gives up the record's lock.
  static constexpr int LockMinutes = 30;
  // Interval of the lock timer, in milliseconds.
  static constexpr int LockTimerInterval = 60000;
  // Default width of an added button and the gap before it.
  static constexpr int ButtonWidth = 76;
  static constexpr int ButtonGap = 4;
  // Tags of the previous and next buttons, and the modal results of
  // browsing through the caller.
  static constexpr int TagPrev = 1005;
  static constexpr int TagNext = 1006;
  static constexpr std::int32_t mrBrowseNext = 101;
  static constexpr std::int32_t mrBrowsePrev = 102;

  // Owner: the window that opened the form (none: the grid's window).
  // SourceGrid: the grid the record was opened from, or none. Record: copied
  // into the form's own buffer; none: a buffer of the table's record size
  // initialised by the table's InitRecord. Caption: kept for descendants,
  // not shown.
  TdBEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
          const void* Record, const std::string& Caption);
  // Stops the timer; an edit that has not ended is ended as cancelled
  // (EditDone(1) and the table's CloseEditForm).
  ~TdBEdit() override;

  TMyBitBtn* CloseBtn;  // "&Avbryt", (8, 160), 75 x 25, Cancel
  TMyBitBtn* OKBtn;     // "&Lagre", (88, 160), 75 x 25, default, user level 3
  QTimer* IsRecLockedTimer;

  // ---- state -----------------------------------------------------------------

  TdbView* Table() const { return table_; }
  std::int16_t TableNo() const { return tableNo_; }
  std::int32_t RecordSize() const { return static_cast<std::int32_t>(record_.size()); }
  const std::string& CreateCaption() const { return createCaption_; }
  // The overview form holding the source grid, when the table's maker or
  // the opener told it.
  TEntityViewForm* SourceViewForm = nullptr;
  // The fp of the source grid's line the record came from.
  std::int32_t SourceLineFp = 0;

  // Whether the record shown cannot be changed here (set by
  // UpdateEditState; forms opened from this one inherit it).
  bool ReadOnly() const { return readOnly_; }
  // Makes every record of the form read-only ("no edit here"), as a form
  // opened from a read-only owner is.
  void SetReadOnly(bool Value) {
    readOnlyOwner_ = Value;
    readOnly_ = Value;
  }
  bool Appended() const { return appended_; }
  bool ForcedChanged() const { return forcedChanged_; }
  void SetForcedChanged(bool Value) { forcedChanged_ = Value; }
  bool Changed() const { return changed_; }
  bool StateShown() const { return stateShown_; }
  bool Closed() const { return closed_; }
  bool ClosedByUnlock() const { return closedByUnlock_; }
  bool Loaded() const { return loaded_; }
  // Date-time of creation, of the last browse and of the last append.
  double EditClock() const { return editClock_; }
  TMyBitBtn* LastBottomButton() const { return lastBottomButton_; }
  TMyBitBtn* PrintButton() const { return printButton_; }
  TMyBitBtn* PrevButton() const { return prevButton_; }
  TMyBitBtn* NextButton() const { return nextButton_; }
  TMyBitBtn* TextButton() const { return textButton_; }
  const std::string& BaseCaption() const { return baseCaption_; }

  std::function<void(QObject* Button, TdBEdit* EditForm)> OnEditSaved;
  std::function<void(QObject* Button, TdBEdit* EditForm)> OnEditCancelled;

  // Set when the record print dialog closes (the record was saved as PDF,
  // printed, mailed).
  bool PrintedPdf = false;
  bool Printed = false;
  bool Mailed = false;

  // ---- virtual operations --------------------------------------------------

  // "&Lagre": the required-field check, then (from OKBtn) IsChanged, CanSave
  // and SaveAndClose. From any other sender OKBtn is clicked instead.
  virtual void OKBtnClick(QObject* Sender = nullptr);
  // Runs once, after the form and its controls exist, before the caption is
  // set (from FormCreated).
  virtual void AfterFormCreate() {}
  // Asked after the required-field check of every save the user starts
  // ("&Lagre" and a changed record left by browsing); false stops the save.
  // True here.
  virtual bool CanSave() { return true; }
  // Asked before cancelling ("&Avbryt", the close box, Escape), whether or
  // not the record can be saved; false keeps the form open with its record.
  // True here.
  virtual bool CanClose() { return true; }
  // True: "&<" and "&>" end the form with modal result 102 and 101 instead
  // of loading the neighbouring record. False here.
  virtual bool BrowseViaCaller() { return false; }
  // After browsing loaded another record, before RecordLoaded.
  virtual void RecordBrowsed(void* Record) { (void)Record; }
  // After the form got a record (at opening and when browsing), before
  // RecordToForm.
  void RecordLoaded(void* Record) override { (void)Record; }
  // True when cancelling must save the record anyway (false here).
  bool ForceSaveOnClose(void* Record, std::string& Message) override;
  // Before saving, after the changed data went into the record with date
  // and user stamped: the groups of fields that changed are marked.
  void MarkChangedFields(void* Record) override { (void)Record; }
  // Last before every save.
  void BeforeSave() override {}
  // Decides whether the record may be changed, and shows why not.
  virtual void UpdateEditState();
  // Shows the record's fields in the controls (nothing here).
  void RecordToForm(const void* Record) override { (void)Record; }
  // 1 after cancel or close without save, 0 after save.
  virtual void EditDone(int Cancelled) { (void)Cancelled; }
  // Saves through the table object and closes the form.
  virtual void SaveAndClose(QObject* Button);
  // Copies the controls' values into a record buffer (nothing here).
  void FormToRecord(void* Record) override { (void)Record; }
  // Forced-changed, or the controls differ from Record byte for byte.
  bool IsChanged(const void* Record) override;
  // Whether the user changed the form since it showed its record: forced-
  // changed, or the controls read into a record differently than they did
  // when the record was shown (at the first show and after browsing).
  // Before the first show, IsChanged of the form's record.
  bool ChangedSinceShown();

  // ---- operations ------------------------------------------------------------

  // A new button right of the last bottom button (Width 0: ButtonWidth),
  // named "Btn" + its left position; its click goes to ButtonClick.
  TMyBitBtn* AddButton(const std::string& Caption1, const std::string& Caption2,
                       const std::string& Caption3, int Tag, int Width = 0);
  // A button of the form's own beside the bottom buttons: right of the
  // last one (ButtonGap between), as high as they are, named Name,
  // captioned in bokmål, English and nynorsk and as wide as its caption
  // needs in each of them (at least MinWidth; 0: ButtonWidth). OnClick,
  // when given, runs when it is pressed; Enter in a field never presses
  // it. Buttons the frame adds later (the text button) go right of it.
  TMyBitBtn* AddFormButton(const std::string& Name, const char* Bokmal, const char* English,
                           const char* Nynorsk, std::function<void()> OnClick = {},
                           int MinWidth = 0);
  // Sends the button's tag to the table object (TdbView::ButtonMessage).
  void ButtonClick(TMyBitBtn* Button);
  TMyBitBtn* AddPrintButton();
  // "&Tekst" (tag 1008); "&Tekst(*)" when the record has a number and an
  // attached text.
  TMyBitBtn* AddTextButton();
  // "&<" and "&>" for a record with a number opened from a grid; true when
  // both exist.
  bool AddPrevNextButtons();
  void PrevRecord();
  void NextRecord();
  // Every record lookup of the form is initialised again.
  void InitLookups();
  // AppendNewRecord when the record has no number yet.
  bool EnsureRecNo();
  // Stores a new record without number (flag bit 2, WriteKeepLock) to give
  // it its number; restarts the edit clock.
  bool AppendNewRecord() override;
  void SetControlsReadOnly();
  void SetControlsEditable();
  // Gives up the lock and closes the form.
  void UnlockAndClose();
  // "&Avbryt".
  void CloseBtnClick();
  // The lock timer's tick.
  void IsRecLockedTimerTimer();
  // The "Save changes ?" question: mrYes, mrNo or mrCancel.
  virtual std::int32_t AskKeepChange();

  // The grid's current line as this form sees it (-1: none).
  std::int32_t GridCurrentRow() const;
  // Every enabled, visible field in the required colour is filled in; else
  // the first blank one gets the focus (its tab page shown), the user is
  // told, and the answer is false.
  bool CheckRequiredFields();

  // ---- TRecordEditForm -------------------------------------------------------

  void* EditRecord() override { return record_.data(); }
  std::string FormCaption() override { return Caption(); }
  void SetFormCaption(const std::string& Text) override { SetCaption(Text); }
  void ShowForm() override;
  void SetTextButtonCaption(const std::string& Text) override;

  // ---- TdbView::TEditFormControl ---------------------------------------------

  void FormCreated() override;
  void SetFormPosition(std::int32_t Left, std::int32_t Top) override;
  void RestartEditClock() override;
  void SetRecordLoaded() override { loaded_ = true; }
  void SaveFailed() override { saveFailed_ = true; }

  // ---- form events -----------------------------------------------------------

  void FormShow() override;
  void FormClose(TCloseAction& Action) override;
  void FormKeyUp(int Key, Qt::KeyboardModifiers Shift);

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

 private:
  void Browse(int Step);
  // Keeps the record and how the controls read into it now, for
  // ChangedSinceShown.
  void RememberShownState();
  void EnablePrevNext();
  void EndEdit(std::int32_t Result);
  TMyBitBtn* FindLastBottomButton() const;
  // Puts B right of the last bottom button, Width wide, and makes it the
  // last one; the form grows to hold it.
  void PlaceBottomButton(TMyBitBtn* B, int Width);

  TdbView* table_;
  std::int16_t tableNo_;
  std::vector<std::uint8_t> record_;
  // The record as shown and the controls read into it then (empty before
  // the first show).
  std::vector<std::uint8_t> shownRecord_;
  std::vector<std::uint8_t> shownForm_;
  std::string createCaption_;
  std::string baseCaption_;
  bool readOnly_ = false;
  bool readOnlyOwner_ = false;  // the owner is read-only: no record may be changed
  bool appended_ = false;
  bool forcedChanged_ = false;
  bool changed_ = false;
  bool stateShown_ = false;
  bool closed_ = false;
  bool closedByUnlock_ = false;
  bool loaded_ = false;
  bool created_ = false;
  bool saveFailed_ = false;
  bool fixSize_ = false;
  double editClock_ = 0;
  TMyBitBtn* lastBottomButton_ = nullptr;
  TMyBitBtn* printButton_ = nullptr;
  TMyBitBtn* prevButton_ = nullptr;
  TMyBitBtn* nextButton_ = nullptr;
  TMyBitBtn* textButton_ = nullptr;
  TMyBitBtn* unlockButton_ = nullptr;
};

// The plain edit form of a table without a form of its own: made through
// TdbView::Forms().CreateEditForm, with the previous and next buttons when
// it came from a grid. A new record is stored only when the user saves it,
// also in a table that numbers new records when their form opens.
TdBEdit* CreatePlainEditForm(TdbView& Table, TEntityWindow* Owner, TLinkView* View,
                             std::int16_t TableNo, void* Record, const std::string& Caption);

// A required field whose choices are kept elsewhere (a code list, a table
// of their own) says where: when it is the field left blank, the message of
// the required fields adds Where (a three-language text naming the menu
// path).
void SetRequiredWhere(QWidget* Field, const std::string& Where);

// Puts this unit's makers into TdbView::Forms(): the plain edit form and the
// delete question (TDeleteForm). The start-up calls it once.
void InstallEditForms();

// Registers the plain edit form ("TdBEdit") in the form registry of the
// developer tool. Calling it again changes nothing.
void RegisterEditForms();
