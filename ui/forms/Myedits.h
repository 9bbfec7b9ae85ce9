#pragma once
// The language-aware controls every screen of the client is built from.
//
// Each control keeps its visible texts once per language in six slots
// (1 bokmål, 2 English, 3 nynorsk; 4-6 are kept and copied but never shown)
// and shows the text of the current language when its form translates it
// (SetLan). The edit-like controls read and write typed values through their
// text, and all of them share one editable and one read-only look
// (EditableColor, ReadOnlyColor).
//
// Every text is UTF-8 in std::string. A control's "hint" is its tool tip; its
// "tag" is the integer property "Tag" that forms search controls by (any
// QObject may carry one, see TagOf and SetTagOf).

#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <cstdint>
#include <string>

#include "foundation/lib/MyHeader.h"

// ---------------------------------------------------------------------------
// Looks shared by every control

// Background of a control that may be edited: the window colour (white).
extern TColorValue EditableColor;
// Background of a control shown read-only: light grey, RGB(220, 220, 220).
extern TColorValue ReadOnlyColor;

inline constexpr TColorValue kDefaultEditableColor = RgbColor(255, 255, 255);
inline constexpr TColorValue kDefaultReadOnlyColor = RgbColor(220, 220, 220);

// A colour whose alpha is 0 means "no colour of its own": the control shows
// the colour of its parent (labels start so).
inline constexpr TColorValue kParentColor = 0;

// The text every captioned control shows when asked for a language outside
// 1-3.
inline constexpr const char* kLanOutOfBoundsText = "Lan out of bounds";

// ---------------------------------------------------------------------------
// Tags

// The tag of any object (0 when none was set).
int TagOf(const QObject* Object);
void SetTagOf(QObject* Object, int Tag);

// ---------------------------------------------------------------------------
// Language slots

// Something shown in a form that follows the current language besides the
// controls of this family (tab pages built in code, for instance). The form
// calls TranslateTo with the current language when it is first shown.
class TLanAwareItem {
 public:
  virtual ~TLanAwareItem() = default;
  virtual void TranslateTo(int Lan) = 0;
};

// Six hint slots. Slot numbers outside 1-6 read as the empty text and are
// not stored.
class TLanHints {
 public:
  virtual ~TLanHints() = default;

  const std::string& Hint(int Slot) const;
  void SetHint(int Slot, const std::string& Text);
  // Bokmål, English and nynorsk hints at once (slots 4-6 untouched).
  void SetHints(const std::string& Bokmal, const std::string& English, const std::string& Nynorsk);
  // The same from one triple-language text ("¦Bokmål¦English¦Nynorsk¦¦");
  // a language left out gets the bokmål text.
  void SetLanHints(const std::string& TripleText);

  const std::string& Hint1() const { return Hint(1); }
  const std::string& Hint2() const { return Hint(2); }
  const std::string& Hint3() const { return Hint(3); }
  const std::string& Hint4() const { return Hint(4); }
  const std::string& Hint5() const { return Hint(5); }
  const std::string& Hint6() const { return Hint(6); }
  void SetHint1(const std::string& T) { SetHint(1, T); }
  void SetHint2(const std::string& T) { SetHint(2, T); }
  void SetHint3(const std::string& T) { SetHint(3, T); }
  void SetHint4(const std::string& T) { SetHint(4, T); }
  void SetHint5(const std::string& T) { SetHint(5, T); }
  void SetHint6(const std::string& T) { SetHint(6, T); }

  const std::array<std::string, 6>& Hints() const { return hints_; }

 protected:
  void CopyHints(const TLanHints& Source) { hints_ = Source.hints_; }

 private:
  std::array<std::string, 6> hints_;
};

// Six caption slots and six hint slots. SetCaption1 also shows the text at
// once when the current language is bokmål; the other slots are only stored
// until the next SetLan.
class TLanCaptions : public TLanHints {
 public:
  const std::string& Caption(int Slot) const;
  // Slot 1 goes through SetCaption1; other slots are only stored.
  void SetCaption(int Slot, const std::string& Text);
  void SetCaptions(const std::string& Bokmal, const std::string& English, const std::string& Nynorsk);
  // The same from one triple-language text; a language left out gets the
  // bokmål text.
  void SetLanCaptions(const std::string& TripleText);

  void SetCaption1(const std::string& Text);
  void SetCaption2(const std::string& T) { SetCaption(2, T); }
  void SetCaption3(const std::string& T) { SetCaption(3, T); }
  void SetCaption4(const std::string& T) { SetCaption(4, T); }
  void SetCaption5(const std::string& T) { SetCaption(5, T); }
  void SetCaption6(const std::string& T) { SetCaption(6, T); }
  const std::string& Caption1() const { return Caption(1); }
  const std::string& Caption2() const { return Caption(2); }
  const std::string& Caption3() const { return Caption(3); }
  const std::string& Caption4() const { return Caption(4); }
  const std::string& Caption5() const { return Caption(5); }
  const std::string& Caption6() const { return Caption(6); }

  const std::array<std::string, 6>& Captions() const { return captions_; }

 protected:
  // Shows a caption on the control.
  virtual void ShowCaption(const std::string& Text) = 0;
  void CopyCaptions(const TLanCaptions& Source) { captions_ = Source.captions_; }

 private:
  std::array<std::string, 6> captions_;
};

// ---------------------------------------------------------------------------
// Edit box

enum FDataTypeItems { eString, eInt, eReal };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// One-line edit box with typed value access. Also the input that takes
// scanned codes while a form makes it the barcode target.
//
// A number field (DataType eInt or eReal) takes only what a number of its
// kind is made of as it is typed: digits, the system decimal separator once
// where decimals are allowed (eReal), a leading minus where negatives are
// allowed. A text that is not a number all the same (pasted, or left over)
// is reported when the user leaves the field for another control (not for
// a cancel button), with the focus put back and the text kept; it counts as
// no value: neither editingFinished nor Exited is sent for it. The typed
// value readers are not changed by this: GetInt and GetFloat of such a text
// still give 0, so a form checks its number fields before it saves
// (CheckNumberFields).
class TMyEdit : public QLineEdit, public TLanHints, public TBarcodeTarget {
  Q_OBJECT
 public:
  explicit TMyEdit(QWidget* Parent = nullptr);
  ~TMyEdit() override;

  int Tag() const { return TagOf(this); }
  void SetTag(int Tag) { SetTagOf(this, Tag); }

  // eString aligns left, eInt and eReal right. eInt and eReal also make the
  // field a number field (see above).
  FDataTypeItems DataType() const { return dataType_; }
  void SetDataType(FDataTypeItems Value);
  // Whether a number field takes a leading minus (true at creation).
  bool AllowNegative() const { return allowNegative_; }
  void SetAllowNegative(bool Value) { allowNegative_ = Value; }
  // Whether the text is a value of the field's kind: any text of a text
  // field; for a number field a blank text (0) or a number: digits (blanks
  // between digit groups allowed), at most one decimal separator (',' or
  // '.'), a leading minus where negatives are allowed.
  bool HoldsNumber() const;
  // Tells the user, in the current language, that the text is not a
  // number, shows the field's tab page and puts the focus back into it.
  void ReportNotNumber();
  int Decimals() const { return decimals_; }
  void SetDecimals(int Value) { decimals_ = Value; }
  bool DecimalsAuto() const { return decimalsAuto_; }
  void SetDecimalsAuto(bool Value) { decimalsAuto_ = Value; }
  bool Separator1000() const { return separator1000_; }
  void SetSeparator1000(bool Value) { separator1000_ = Value; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);

  // Typed values, all read from and written as the text.
  std::string GetStr() const;
  void SetStr(const std::string& Text);
  std::int32_t GetInt() const;
  void SetInt(std::int32_t Value);
  void AddInt(std::int32_t Value);
  std::int64_t GetInt64() const;
  void SetInt64(std::int64_t Value);
  std::uint32_t GetCardinal() const;
  void SetCardinal(std::uint32_t Value);
  double GetFloat() const;
  void SetFloat(double Value);
  double GetStoredFloat() const { return storedFloat_; }
  void AddFloat(double Value);
  double AddFloatAndGet(double Value);
  void SetQuotient(double Numerator, double Denominator);

  // Hint of the language (1 -> 3 -> 2, 2, 3 -> 1 -> 2); cleared for a
  // language outside 1-3.
  virtual void SetLan(int Lan);
  // Editable: not read-only, EditableColor, tab stop. Read-only: read-only,
  // ReadOnlyColor, no tab stop. Enabled in both cases.
  void SetEditable(bool Editable);

  TColorValue Color() const { return color_; }
  void SetColor(TColorValue Value);

  // Copies data type, hints, geometry, text, parent, tag, read-only flag,
  // colour and tab stop from another TMyEdit (signal connections are not
  // copied). False, and nothing changed, for any other source.
  virtual bool Assign(const QObject* Source);

  // TBarcodeTarget: a scanned code replaces the text.
  void SetScannedText(const std::string& Text) override;

 signals:
  // The focus came into, or left, the edit box.
  void Entered();
  void Exited();

 protected:
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  // A number field refuses a typed character that is not part of a number
  // of its kind at that place.
  void keyPressEvent(QKeyEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;

 private:
  // Whether Typed, put in place of the selection (or at the cursor), keeps
  // the text a number of the field's kind as far as it goes.
  bool TakesTyped(const QString& Typed) const;
  // A number field keeps a validator that marks a text that is not a
  // number as unfinished.
  void UpdateNumberValidator();

  FDataTypeItems dataType_ = eString;
  bool allowNegative_ = true;
  int decimals_ = 4;
  bool decimalsAuto_ = true;
  bool separator1000_ = false;
  TAlignment alignment_ = taLeftJustify;
  double storedFloat_ = 0;
  TColorValue color_ = kParentColor;
};

// ---------------------------------------------------------------------------
// Label

class TMyLabel : public QLabel, public TLanCaptions {
  Q_OBJECT
 public:
  explicit TMyLabel(QWidget* Parent = nullptr);
  // Bokmål, English and nynorsk captions at once.
  TMyLabel(const std::string& Bokmal, const std::string& English, const std::string& Nynorsk,
           QWidget* Parent = nullptr);

  int Tag() const { return TagOf(this); }
  void SetTag(int Tag) { SetTagOf(this, Tag); }

  // Caption 1 -> 3 -> 2, 2 -> 1, 3 -> 1 -> 2 (left as it was when all are
  // blank); hint of the language without fallback.
  virtual void SetLan(int Lan);

  // kParentColor: no background of its own.
  TColorValue Color() const { return color_; }
  void SetColor(TColorValue Value);

  // Copies geometry, text, captions, parent, tag and colour from another
  // TMyLabel.
  virtual bool Assign(const QObject* Source);

 signals:
  void Clicked();
  void DoubleClicked();

 protected:
  void ShowCaption(const std::string& Text) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;

 private:
  TColorValue color_ = kParentColor;
};

// ---------------------------------------------------------------------------
// Buttons

// What the push buttons share: the modal result. A click with a modal result
// other than mrNone sets it as the modal result of the button's form; a form
// shown modally then closes once the click has been handled.
class TMyButtonBase : public QPushButton, public TLanCaptions {
  Q_OBJECT
 public:
  explicit TMyButtonBase(QWidget* Parent = nullptr);

  int Tag() const { return TagOf(this); }
  void SetTag(int Tag) { SetTagOf(this, Tag); }

  std::int32_t ModalResult() const { return modalResult_; }
  void SetModalResult(std::int32_t Value) { modalResult_ = Value; }

  // The lowest user level that may press the button (see TMyBitBtn).
  int UserLevel() const { return userLevel_; }
  void SetUserLevel(int Value) { userLevel_ = Value; }

  virtual void SetLan(int Lan) = 0;

 protected:
  void ShowCaption(const std::string& Text) override;

 private:
  std::int32_t modalResult_ = 0;
  int userLevel_ = 0;
};

// Button with a picture. UserLevel: -2 leaves the button out of the rights
// check; any other negative value disables it always; 0 or more is the
// lowest user level that may press it (applied when its form is first shown).
class TMyBitBtn : public TMyButtonBase {
  Q_OBJECT
 public:
  explicit TMyBitBtn(QWidget* Parent = nullptr);
  TMyBitBtn(const std::string& Bokmal, const std::string& English, const std::string& Nynorsk,
            QWidget* Parent = nullptr);

  // Caption 1 -> 2, 2, 3 -> 1 -> 2; the caption is left as it was when all
  // are blank, and so is the hint.
  void SetLan(int Lan) override;
  // The caption of a language (1-6) without showing it: the slot; when blank
  // and Lan is 3, slot 1; when still blank and Lan is not 2, slot 2; when
  // still blank, slot 1. Outside 1-6 the button shows "Lan out of bounds"
  // and the result is empty.
  std::string GetLanCaption(int Lan);

  // The picture beside the caption.
  QIcon Glyph() const { return icon(); }
  void SetGlyph(const QIcon& Glyph) { setIcon(Glyph); }

  // Copies hints, geometry, captions, parent, tag and glyph from another
  // TMyBitBtn (not UserLevel, not signal connections).
  virtual bool Assign(const QObject* Source);
};

// Push button. Its UserLevel is only stored; forms do not apply it.
class TMyButton : public TMyButtonBase {
  Q_OBJECT
 public:
  explicit TMyButton(QWidget* Parent = nullptr);
  TMyButton(const std::string& Bokmal, const std::string& English, const std::string& Nynorsk,
            QWidget* Parent = nullptr);

  // Caption and hint 1 -> 3 -> 2, 2, 3 -> 1 -> 2; shown blank when all are
  // blank.
  void SetLan(int Lan) override;
};

// ---------------------------------------------------------------------------
// Radio button, check box, group box

class TMyRadio : public QRadioButton, public TLanCaptions {
  Q_OBJECT
 public:
  explicit TMyRadio(QWidget* Parent = nullptr);
  TMyRadio(const std::string& Bokmal, const std::string& English, const std::string& Nynorsk,
           QWidget* Parent = nullptr);

  int Tag() const { return TagOf(this); }
  void SetTag(int Tag) { SetTagOf(this, Tag); }

  // Caption 1 -> 3 -> 2, 2 -> 1, 3 -> 1 -> 2 (blank when all are blank);
  // hint 1 -> 3 -> 2, 2, 3 -> 1 -> 2.
  virtual void SetLan(int Lan);

 protected:
  void ShowCaption(const std::string& Text) override;
};

class TMyCheck : public QCheckBox, public TLanCaptions {
  Q_OBJECT
 public:
  explicit TMyCheck(QWidget* Parent = nullptr);
  TMyCheck(const std::string& Bokmal, const std::string& English, const std::string& Nynorsk,
           QWidget* Parent = nullptr);

  int Tag() const { return TagOf(this); }
  void SetTag(int Tag) { SetTagOf(this, Tag); }

  // Checked when Value > 0.
  void SetInt(std::int32_t Value);
  // 1 when checked, else 0.
  std::int32_t GetInt() const;

  // As TMyRadio.
  virtual void SetLan(int Lan);
  // Editable: EditableColor, tab stop, enabled. Read-only: ReadOnlyColor, no
  // tab stop, disabled.
  void SetEditable(bool Editable);

  // The colour of the check box's square.
  TColorValue Color() const { return color_; }
  void SetColor(TColorValue Value);

  // Copies captions, hints, geometry, text, checked state, parent, tag,
  // colour and tab stop from another TMyCheck.
  virtual bool Assign(const QObject* Source);

 protected:
  void ShowCaption(const std::string& Text) override;

 private:
  TColorValue color_ = kParentColor;
};

class TMyGroup : public QGroupBox, public TLanCaptions {
  Q_OBJECT
 public:
  explicit TMyGroup(QWidget* Parent = nullptr);
  TMyGroup(const std::string& Bokmal, const std::string& English, const std::string& Nynorsk,
           QWidget* Parent = nullptr);

  int Tag() const { return TagOf(this); }
  void SetTag(int Tag) { SetTagOf(this, Tag); }

  // Caption and hint 1 -> 3 -> 2, 2, 3 -> 1 -> 2; blank when all are blank.
  virtual void SetLan(int Lan);

 protected:
  void ShowCaption(const std::string& Text) override;
};

// ---------------------------------------------------------------------------
// Masked fields: date, date and time, time

// What the three masked fields share: hints, tag, colour, the editable look
// and the enter/exit signals.
class TMyMaskEdit : public QLineEdit, public TLanHints {
  Q_OBJECT
 public:
  explicit TMyMaskEdit(const QString& Mask, QWidget* Parent = nullptr);

  int Tag() const { return TagOf(this); }
  void SetTag(int Tag) { SetTagOf(this, Tag); }

  // The field as shown, the mask's blanks as '_' (fixed positions).
  std::string ShownText() const;

  // Editable: not read-only, EditableColor, tab stop. Read-only: read-only,
  // ReadOnlyColor, no tab stop. The enabled state is left alone.
  void SetEditable(bool Editable);

  TColorValue Color() const { return color_; }
  void SetColor(TColorValue Value);

 signals:
  void Entered();
  void Exited();

 protected:
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  // Called when the focus leaves the field for another control of the
  // window (not when the window itself loses the focus).
  virtual void ExitField() {}
  void CopyMaskEdit(const TMyMaskEdit& Source);
  // Hint of the language (1 -> 3 -> 2, 2, 3 -> 1 -> 2); cleared outside 1-3.
  void ShowHintOf(int Lan);

 private:
  TColorValue color_ = kParentColor;
};

// Date field dd.mm.yyyy. Leaving it with an impossible date reports the
// error once and repairs the date (CheckOnExit).
class TMyDate : public TMyMaskEdit {
  Q_OBJECT
 public:
  explicit TMyDate(QWidget* Parent = nullptr);

  // Shows the date with '.' and a four-digit year; 0 or less shows
  // 00.00.0000.
  void SetDate(double DateTime);
  // 0 for a blank or zeroed date, -1 for an invalid one, else the date.
  double GetDate() const;
  std::int32_t GetDayNumber() const;
  void SetDayNumber(std::int32_t Day);
  // Clears the date, then puts Text into the field unchanged.
  void SetDateText(const std::string& Text);
  // True unless the date is invalid (a blank date is valid).
  bool IsValid() const;
  // False when the date is valid; otherwise shows "Not valid date" and the
  // field's text in a message box just below the field, puts the focus back
  // into the field and returns true.
  bool CheckDate();
  // The field's exit handling: CheckDate, and when the date was invalid the
  // day and month are repaired step by step until the date is valid.
  virtual void CheckOnExit();

  // Whether leaving the field runs CheckOnExit (on at creation).
  bool CheckOnExitEnabled() const { return checkOnExit_; }
  void SetCheckOnExitEnabled(bool Value) { checkOnExit_ = Value; }

  virtual void SetLan(int Lan) { ShowHintOf(Lan); }
  // Copies hints, geometry, text, parent, tag, read-only flag, colour and
  // tab stop from another TMyDate.
  virtual bool Assign(const QObject* Source);

 protected:
  void ExitField() override;

 private:
  bool checkOnExit_ = true;
};

// Date and time field dd.mm.yyyy hh:nn.
class TMyDateTime : public TMyMaskEdit {
  Q_OBJECT
 public:
  explicit TMyDateTime(QWidget* Parent = nullptr);

  void SetDateTime(double DateTime);
  // 0 when day or month is 0, -1 when invalid, else the date-time value.
  double GetDateTime() const;

  virtual void SetLan(int Lan) { ShowHintOf(Lan); }
  virtual bool Assign(const QObject* Source);
};

// Time field hh:nn; a time is a fraction of a day.
class TMyTime : public TMyMaskEdit {
  Q_OBJECT
 public:
  explicit TMyTime(QWidget* Parent = nullptr);

  // With ForceBelow24Hrs (on at creation) a time of a day or more shows
  // 23:59; without it the hours run past 24 (1.5 days shows 36:00).
  bool ForceBelow24Hrs() const { return forceBelow24Hrs_; }
  void SetForceBelow24Hrs(bool Value) { forceBelow24Hrs_ = Value; }

  void SetTime(double Value);
  double GetTime() const;
  std::int32_t GetMinutes() const;
  void SetMinutes(std::int32_t Minutes);
  double GetHours() const;

 private:
  void ReadHoursMinutes(std::int32_t& Hours, std::int32_t& Minutes) const;
  bool forceBelow24Hrs_ = true;
};

// ---------------------------------------------------------------------------
// Display memo

// Shows text that can be scrolled with the keyboard and the wheel but not
// edited or selected.
class TMyMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TMyMemo(QWidget* Parent = nullptr);

  int Tag() const { return TagOf(this); }
  void SetTag(int Tag) { SetTagOf(this, Tag); }

  std::string Text() const;
  void SetText(const std::string& Text);

  // Hide-caret flag off, EditableColor.
  void ShowAsActive();
  // Hide-caret flag on, ReadOnlyColor.
  void ShowAsPassive();
  bool HideCaret() const { return hideCaret_; }
  void SetHideCaret(bool Value);

  TColorValue Color() const { return color_; }
  void SetColor(TColorValue Value);

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

 private:
  void UpdateCaret();
  bool hideCaret_ = false;
  int caretWidth_ = 1;
  TColorValue color_ = kParentColor;
};

// ---------------------------------------------------------------------------
// Number fields of a form

// Whether Text is a number as a number field takes it (see
// TMyEdit::HoldsNumber); a blank text is.
bool IsNumberFieldText(const std::string& Text, bool AllowNegative);
// The first number field of Form (shown, enabled, not read-only) whose text
// is not a number; null when every one holds a number.
TMyEdit* FirstNonNumberField(QWidget* Form);
// True when every number field of Form holds a number; otherwise the first
// that does not is reported (TMyEdit::ReportNotNumber) and the answer is
// false. Forms run it before they save.
bool CheckNumberFields(QWidget* Form);
// Brings the tab pages (stacked pages) that hold Control to the front.
void ShowPagesOf(QWidget* Control);

// ---------------------------------------------------------------------------
// Small helpers shared with the forms

// QColor of a TColorValue and back.
QColor ToQColor(TColorValue Value);
// The first non-blank text of the given slots (1-based), in order; the empty
// text when all are blank.
std::string FirstNonBlank(const std::array<std::string, 6>& Slots, std::initializer_list<int> Chain);
