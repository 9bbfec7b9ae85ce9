#pragma once
// Small forms used across the system: the text-search dialog and the delete
// question of the table objects, a date-range question, a progress window
// with a stop button, a read-only text window with a copy button, and the
// two boxes the grid opens from its column headers (search in a column, sum
// of a column). Each has fixed controls; the callers fill and read them.

#include <QProgressBar>
#include <QTimer>

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UMyLanForm.h"

class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;

// ---------------------------------------------------------------------------
// TSearchDlg: "Søk etter" with the choice of all data or the title only, and
// optionally a department. One instance serves the whole program
// (SharedSearchDlg); client 311 x 207, centred on its owner form.

class TSearchDlg : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TSearchDlg(QWidget* Owner = nullptr);

  QFrame* Panel1;
  TMyLabel* LSearchFor;   // "Søk etter" / "Search for"
  TMyEdit* ESeekStr;      // 88, 20, 193 wide
  QLabel* LAvd;           // DepartmentWord, tag 1014; hidden until asked for
  TFKLookup* FKAvdeling;  // department code (category "AD"), 161 wide; hidden until asked for
  TMyGroup* GSearchIn;    // "Søk i" / "Search in"
  TMyRadio* RAll;         // "Alle data" / "All data"
  TMyRadio* RTitel;       // "Kun tittel" / "Title only" (checked)
  TMyButton* MyButton2;   // "Avbryt" / "Cancel", modal result Cancel
  TMyButton* BtnOK;       // "OK", modal result OK, default button

  // Shows and enables the department lookup and its label, with Code (its
  // first 30 characters) chosen.
  void ShowDepartment(const std::string& Code);
  // Whether the department lookup is in use.
  bool DepartmentShown() const { return departmentShown_; }

  // The search text, or " " when it is blank.
  std::string GetSearchText() const;
  // "1|" (title only) or "0|" (all data), the search text (an empty one is
  // first replaced by " " in the field) and, when the department lookup is
  // shown, "|" and its text.
  std::string GetQueryText();

  void FormShow() override;

 private:
  bool departmentShown_ = false;
};

// The program's one search dialog, created at first use (owned by the main
// form when there is one).
TSearchDlg* SharedSearchDlg();

// ---------------------------------------------------------------------------
// TDeleteForm: asked once for each selected line of a delete. Results: OK
// deletes this record, Cancel skips it, Yes deletes this and every following
// one (whose delete is allowed) without asking, Abort stops the delete.

class TDeleteForm : public TMyLanForm {
  Q_OBJECT
 public:
  // Caption in every language; Message (triple-language) is shown; "Slett
  // Alle" is disabled when RecordCount (the lines still to be asked for,
  // this one included) is 1; the form grows by one text line for each line
  // of the message. Without DeleteAllowed only "Ikke slett" and "Avbryt"
  // can be pressed.
  TDeleteForm(QWidget* Owner, const std::string& Caption, std::string_view Message,
              std::int32_t RecordCount, bool DeleteAllowed);

  QFrame* Panel1;
  QLabel* Label1;        // the message, 457 wide
  TMyButton* DeleteBtn;  // "Slett" / "Delete", OK
  TMyButton* SkipBtn;    // "Ikke slett" / "Skip", Cancel
  TMyButton* AllBtn;     // "Slett Alle" / "Delete All", Yes (after confirmation)
  TMyButton* AbortBtn;   // "Avbryt" / "Abort", Abort

  std::int32_t RecordCount() const { return recordCount_; }
  bool DeleteAllowed() const { return deleteAllowed_; }

  // With more than one record, asks for confirmation of deleting them all;
  // the dialog ends with Yes only on the answer Yes.
  void AllBtnClick();

  void FormShow() override;

 private:
  std::int32_t recordCount_;
  bool deleteAllowed_;
};

// ---------------------------------------------------------------------------
// TAskDateFromTo: a date range; the caller shows it modally and reads DDay1
// and DDay2 after OK. Laid out in rows, at least 350 wide, centred on the
// owner.

class TAskDateFromTo : public TOverlappedEditForm {
  Q_OBJECT
 public:
  TAskDateFromTo(QWidget* Owner, std::string_view Caption, std::string_view Info, double FromDate,
                 double ToDate);

  QLabel* LInfo;   // 313 wide, word-wrapped, above the dates
  TMyLabel* LFra;  // "Fra" / "From'", the caption of DDay1
  TMyDate* DDay1;  // 105 wide
  TMyLabel* LTil;  // "Til" / "To", the caption of DDay2
  TMyDate* DDay2;  // 105 wide

  // TMyDate.GetDate of the two fields (0 blank, -1 invalid).
  double FromDate() const { return DDay1->GetDate(); }
  double ToDate() const { return DDay2->GetDate(); }
};

// ---------------------------------------------------------------------------
// TProgressWindow: a bar with a stop button that long work polls. Client
// 438 x 85, centred on the owner.

class TProgressWindow : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TProgressWindow(QWidget* Owner = nullptr);

  QLabel* LTitle;               // 8, 8
  QProgressBar* ProgressBar1;   // 8, 32, 417 x 17, range 0-100, step 1
  TMyButton* BtnStopp;          // "Stopp" / "Stop", 8, 56, 121 x 25
  QLabel* LInfo;                // 360, 64
  QTimer* AutoProgressTimer;    // off, 1000 ms

  // Shows Text in the info label, painted at once.
  void SetInfo(const std::string& Text);
  void SetMax(int Max);
  // Raises the maximum to Position when it is below, moves the bar and lets
  // the window repaint and the stop button be pressed.
  void SetPosition(int Position);
  // Set by the stop button; the caller polls it.
  bool Stopped() const { return stopped_; }
  void BtnStoppClick();
  // While the position is below the maximum, steps the bar by one.
  void AutoProgressTimerTimer();
  // Closing the window (close box, Escape) asks the work to stop; the
  // window is only hidden, the caller frees it.
  void FormClose(TCloseAction& Action) override;

 private:
  bool stopped_ = false;
};

// ---------------------------------------------------------------------------
// TDlgShowText: a read-only text window with a copy button (the logs).
// Client 448 x 443.

class TDlgShowText : public TMyOverlappedForm {
  Q_OBJECT
 public:
  // Caption LanText(Caption); Memo1 holds Text unchanged.
  TDlgShowText(QWidget* Owner, std::string_view Caption, const std::string& Text);

  QPlainTextEdit* Memo1;  // 8, 8, 433 x 393, vertical scroll bar, anchored on all sides
  TMyBitBtn* BtnClose;    // "Lukk" / "Close", Cancel
  TMyBitBtn* BtnCopy;     // "Kopier text" / "Copy text"

  // The memo's whole text to the clipboard.
  void BtnCopyClick();
};

// ---------------------------------------------------------------------------
// TViewColumnSearchBox: search text and wildcard choice for a grid column;
// the grid fills and reads it. Client 312 x 113; OK is the default button.

class TViewColumnSearchBox : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TViewColumnSearchBox(QWidget* Owner = nullptr);

  QLabel* LSearch;       // "Search after" in every language
  TMyEdit* EText;        // 80, 12, 209 wide
  TMyCheck* CUseWildcards;  // "Bruk wildcards (* ?)" / "Use wildcards (* ?)"
};

// ---------------------------------------------------------------------------
// TViewColumnSum: the sum of a grid column with a copy button. Client
// 274 x 70.

class TViewColumnSum : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TViewColumnSum(QWidget* Owner = nullptr);

  QFrame* Panel1;
  QLabel* LSum;      // bold, 13 point, centred, 170 wide
  QLabel* LInfo;     // centred, 170 wide
  TMyBitBtn* BtnOK;  // "Kopier" / "Copy", OK

  // LSum's text to the clipboard; the box then closes.
  void BtnOKClick();
  // Closes the box.
  void BtnCancelClick();
};

// ---------------------------------------------------------------------------
// Registers the message dialog, the input dialogs, the small dialogs above
// and the reconnect window with the form registry (FormRegistry.h), each
// filled with sample texts, for the developer tool that renders forms.
// Calling it again changes nothing.
void RegisterSmallDialogForms();
