#pragma once
// The shared user-interface routines of the client: the current-language
// part of a triple-language text, the one message dialog through which every
// message is shown, a notice box and a wait window, the input dialogs for a
// short text, a multi-line text, a date and a date-and-time, the translation
// of a form's controls, the editable/read-only look of plain controls, month
// and year combo boxes, and the desktop helpers that open a file or show it
// in its folder.
//
// Every routine takes triple-language texts and shows the part of the
// current language (LanText). Texts are UTF-8.

#include <QDialog>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "foundation/lib/UiBridge.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UMyLanForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QWidget;

// ---------------------------------------------------------------------------
// Program-wide values

// The word shown for a department in search dialogs, staff and document
// screens; the base entity unit sets it at start to the current-language
// part of "¦Avdeling¦Department".
extern std::string DepartmentWord;

// The language check at program start (before the start-up form reads the
// chosen language): CurrentLan becomes 1 when it is 0 or above 2.
void CheckCurrentLanAtStart();

// The application's main form (none until the program start sets it). A
// message dialog without a visible owner is centred on it.
QWidget* MainForm();
void SetMainForm(QWidget* Form);

// ---------------------------------------------------------------------------
// Texts

// LanString of Text for CurrentLan.
std::string LanText(std::string_view Text);

// ---------------------------------------------------------------------------
// Message dialog

// The class library's message dialog: an icon for its type, the message and
// one button for each button of the set, in the order Yes, No, OK, Cancel,
// Abort, Retry, Ignore, All, No to all, Yes to all, Help; a set without any
// (or with Help alone) gets OK. Each button ends the dialog with its modal
// result (Help does nothing). The default button (Enter) is OK, else Yes,
// else Retry, else the first button; Escape presses Cancel, else No, else
// OK, else Abort, else Ignore, else No to all, else the first button;
// closing the window gives Cancel.
class TMessageForm : public QDialog {
  Q_OBJECT
 public:
  TMessageForm(QWidget* Parent, const std::string& Text, TMsgDlgType DialogType,
               TMsgDlgButtons Buttons);

  // The button with that modal result, or null.
  QPushButton* Button(std::int32_t ModalResult) const;
  // The shown message.
  QLabel* MessageLabel() const { return message_; }
  TMsgDlgType DialogType() const { return type_; }
  TMsgDlgButtons Buttons() const { return buttons_; }
  // The result of the button that closed the dialog (mrNone while open).
  std::int32_t ModalResult() const { return result(); }

  // The class library's caption of a button and title of a dialog type.
  static std::string DefaultButtonCaption(TMsgDlgButtons Button);
  static std::string DefaultTitle(TMsgDlgType DialogType);

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  // Closing the window (close box) gives Cancel.
  void reject() override;

 private:
  TMsgDlgType type_;
  TMsgDlgButtons buttons_;
  QLabel* message_ = nullptr;
  std::map<std::int32_t, QPushButton*> byResult_;
  std::int32_t escapeResult_ = mrNone;
};

// Builds the message dialog for LanText(Text), DialogType and Buttons: no
// automatic placement, on top of all windows; the Yes button is captioned
// "Ja"/"Yes", No "Nei"/"No", Cancel "Avbryt"/"Cancel" and Yes-to-all
// "Fortsett"/"Continue" in the current language; other buttons keep the
// class library's texts; the title is the dialog type's in the current
// language (LanMessageTitle). A set without buttons gets OK, so that every
// message can be answered with Enter and Escape. Placed on its owner (see
// PlaceMessageDialog). The caller owns the dialog.
TMessageForm* CreateLanMessageDlg(QWidget* Owner, std::string_view Text, TMsgDlgType DialogType,
                                  TMsgDlgButtons Buttons);

// The title of a message dialog of that type in the current language
// ("Advarsel", "Feil", "Informasjon", "Bekreftelse" in bokmål); empty for
// the custom type, which keeps the application's name.
std::string LanMessageTitle(TMsgDlgType DialogType);

// Places a dialog on its owner: when Owner is given and visible, centred on
// it but not left of or above its top-left corner; otherwise at half the
// main form's width and height less half the dialog's (measured from the
// screen's top-left corner), or centred on the primary screen when there is
// no main form.
void PlaceMessageDialog(QWidget* Dialog, QWidget* Owner);

// Shows the message dialog modally and returns its modal result. HelpContext
// is not used.
std::int32_t LanMessageDlg(QWidget* Owner, std::string_view Text, TMsgDlgType DialogType,
                           TMsgDlgButtons Buttons, int HelpContext = 0);

// An information message shown without waiting; the user closes it with
// its OK button, Enter, Escape or its close box (it is freed then).
// Returns the dialog.
TMessageForm* ShowLanMessage(QWidget* Owner, std::string_view Text);

// A small modal box: caption LanText(Caption), the text at (10, 10), one
// plain "OK" button; centred on the owner's form. Returns the modal result.
std::int32_t LanNoticeBox(QWidget* Owner, std::string_view Text, std::string_view Caption);

// A plain 350 x 100 window centred on the owner's form, caption
// LanText(Caption), a word-wrapped label with LanText(Text); shown without
// waiting and painted before returning, so that it is visible before a long
// operation starts. The caller frees it.
QWidget* ShowWaitWindow(QWidget* Owner, std::string_view Caption, std::string_view Text);

// ---------------------------------------------------------------------------
// Input dialog forms (centred on their owner form)

// A short text: client 346 x 130; OK is the default button.
class TMyInputShortStr : public TOverlappedEditForm {
  Q_OBJECT
 public:
  explicit TMyInputShortStr(QWidget* Owner = nullptr);

  QFrame* Panel1;
  QLabel* LInfo;     // 16, 12, 305 x 37, word-wrapped
  QLabel* LLabel;    // 16, 60
  TMyEdit* MyEdit1;  // 104, 56, 145 wide

  // Caption "Velg"/"Enter", the texts and the value, the edit box fitted
  // to the label, OK captioned "OK" in every language.
  void Prepare(std::string_view LabelText, std::string_view InfoText, const std::string& Value);
  // Moves the edit box 20 pixels right of the label and widens the form when
  // the edit box would not fit (done while the adjusting-size flag is set).
  void FitEditToLabel();
};

// A date: client 285 x 128; OK is the default button.
class TMyInputDate : public TOverlappedEditForm {
  Q_OBJECT
 public:
  explicit TMyInputDate(QWidget* Owner = nullptr);

  QFrame* Panel1;
  QLabel* LInfo;   // 16, 12
  QLabel* LLabel;  // 16, 44
  TMyDate* DDate;  // 96, 40, 121 wide

  // Caption "Dato"/"Date", the texts and the day shown.
  void Prepare(std::string_view InfoText, std::string_view LabelText, std::int32_t DayNumber);
};

// A date and time: client 285 x 127; OK is the default button.
class TMyInputDateTime : public TOverlappedEditForm {
  Q_OBJECT
 public:
  explicit TMyInputDateTime(QWidget* Owner = nullptr);

  QFrame* Panel1;
  QLabel* LInfo;       // 16, 12
  QLabel* LLabel;      // 16, 44
  TMyDateTime* DDate;  // 96, 40, 137 wide

  // Caption "Dato"/"Date", the texts and the date and time shown.
  void Prepare(std::string_view InfoText, std::string_view LabelText, double DateTime);
};

// A multi-line text: client 499 x 216 (Width, when above 0, replaces the
// width); buttons 92 wide.
class TMyInputBox : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TMyInputBox(QWidget* Owner = nullptr, int Width = 0);

  TMyLabel* Prompt;      // 16, 10
  QPlainTextEdit* Memo;  // 16, 32, 459 x 130, vertical scroll bar, anchored on all sides

  // Caption, prompt and memo text (each through LanText).
  void Prepare(std::string_view Caption, std::string_view PromptText, std::string_view Text);
  void FormShow() override;
  // Moves the memo down to 6 pixels below the prompt when the prompt would
  // overlap it, keeping the memo's bottom edge.
  void KeepMemoBelowPrompt();
};

// The anchored controls of Form (at any depth, not those of other windows)
// keep their current places as the ones to keep: a later resize of their
// parent moves or stretches them from there. Forms that change their size
// and place their controls in code call it before they are shown.
void AnchorAtCurrentSize(QWidget* Form);

// Places Form centred on Owner's window (on the main form, else the primary
// screen, when there is no owner).
void CentreOnOwnerForm(QWidget* Form, QWidget* Owner);

// ---------------------------------------------------------------------------
// Input dialogs (each returns true and the new value when closed with OK,
// false otherwise).

// A short text: caption "Velg"/"Enter", the info text above and the label
// before the edit box. The dialog widens so that a long label still leaves
// room for the edit box.
bool AskShortStr(QWidget* Owner, std::string_view LabelText, std::string_view InfoText,
                 std::string& Value);
// A date as a day number: 0 for a blank date, -1 for an invalid one.
bool AskDate(QWidget* Owner, std::string_view InfoText, std::string_view LabelText,
             std::int32_t& DayNumber);
// A date and time (date-time value).
bool AskDateTime(QWidget* Owner, std::string_view InfoText, std::string_view LabelText,
                 double& DateTime);
// A multi-line text; Width (above 0) is the dialog's width.
bool AskText(QWidget* Owner, std::string_view Caption, std::string_view PromptText,
             std::string& Text, int Width = 0);

// ---------------------------------------------------------------------------
// Control helpers

// SetLan(CurrentLan) of every button, bit button, label, group, radio, check
// box, date-time and date field that Component holds (at any depth).
void TranslateMyControls(QObject* Component);
// SetLan(Lan) of every edit box, label, bit button, button, radio, check box
// and group that Form holds (at any depth).
void SetMyControlsLanguage(QObject* Form, int Lan);

// Editable: not read-only, enabled, EditableColor, tab stop. Read-only:
// read-only, enabled, ReadOnlyColor, no tab stop.
void SetMemoEditable(QPlainTextEdit* Memo, bool Editable);
void SetMemoEditable(QTextEdit* Memo, bool Editable);
// Editable: enabled, EditableColor, tab stop. Read-only: disabled,
// ReadOnlyColor, no tab stop.
void SetComboEditable(QComboBox* Combo, bool Editable);
// Editable: not read-only, EditableColor, tab stop. Read-only: read-only,
// ReadOnlyColor, no tab stop.
void SetMaskEditEditable(QLineEdit* MaskEdit, bool Editable);

// Adds the twelve short month names of the current language and selects
// Month (1-12); 0 or less selects December.
void FillMonthCombo(QComboBox* Combo, int Month);
// Adds the years From ... To (From 0 or less: the current year - 10; To 0:
// the current year) and selects Year: -1 inserts an empty first item and
// selects it; 0 is the current year (the previous year in January when
// PreviousYearInJanuary is set); a year not in the list leaves the selection
// alone.
void FillYearCombo(int From, int To, QComboBox* Combo, int Year, bool PreviousYearInJanuary);
// The combo's text as an integer; 0 when it is not a number.
std::int32_t ComboInt(const QComboBox* Combo);

// ---------------------------------------------------------------------------
// Desktop helpers

// Opens the folder that holds the file in the desktop's file manager
// (OpenFileOnDesktop, DesktopOpen.h). False when the desktop could not open
// it; the user has then been told why.
bool ShowInExplorer(const std::string& FileName);
// Opens a file (or an http, https or mailto address) with the desktop's
// program for it (DesktopOpen.h: a failure is told to the user, a missing
// file too). Parameters cannot be handed to a desktop program this way;
// they are traced and otherwise ignored. When the current folder changed
// meanwhile, that is traced ("DIR CHANGE: ...") and the folder set back.
bool ShellOpenFile(const std::string& FileName, const std::string& Parameters = {});
// Lets the window accept files dropped from the desktop.
void AcceptFileDrops(QWidget* Window);
