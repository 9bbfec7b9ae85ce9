/*
 * Supplies the form controls: edit fields, labels, buttons, check and radio boxes, date and time
 * fields and a scroll-only memo, most with captions or hints per language. SetLan picks the first
 * filled text along a fallback chain, and CurrentLan decides what a new control shows. Value
 * fields keep their value as shown text: setters format into it, getters parse it back. A number
 * field filters typed keys, reports a wrong text when the focus leaves it, and can be checked
 * again through CheckNumberFields. Editable and read-only fields take their colours from two
 * shared globals.
 */
#include "ui/forms/Myedits.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QValidator>

#include <charconv>
#include <cmath>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/SystemFormat.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/UMyLanForm.h"

// A field copies one of these when it is built or when SetEditable runs, so changing them later
// does not recolour fields already on screen.
TColorValue EditableColor = kDefaultEditableColor;
TColorValue ReadOnlyColor = kDefaultReadOnlyColor;

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

// Hint and Caption return references, so an invalid slot needs an empty string that outlives the
// call.
const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

// The caption chains, per language; an empty vector for a language outside
// 1-3.
using TChain = std::vector<int>;
TChain Chain132(int Lan) {  // 1 -> 3 -> 2, 2, 3 -> 1 -> 2
  switch (Lan) {
    case 1: return {1, 3, 2};
    case 2: return {2};
    case 3: return {3, 1, 2};
    default: return {};
  }
}
TChain ChainLabel(int Lan) {  // 1 -> 3 -> 2, 2 -> 1, 3 -> 1 -> 2
  switch (Lan) {
    case 1: return {1, 3, 2};
    case 2: return {2, 1};
    case 3: return {3, 1, 2};
    default: return {};
  }
}
TChain ChainBitBtn(int Lan) {  // 1 -> 2, 2, 3 -> 1 -> 2
  switch (Lan) {
    case 1: return {1, 2};
    case 2: return {2};
    case 3: return {3, 1, 2};
    default: return {};
  }
}

// Slots count from 1 and the array from 0. With chain {1, 3, 2}, a blank slot 1 and "Lukk" in slot
// 3 the result is "Lukk". An empty chain, or only blank slots, gives an empty text.
std::string FirstOf(const std::array<std::string, 6>& Slots, const TChain& Chain) {
  for (int slot : Chain)
    if (slot >= 1 && slot <= 6 && StrNotBlank(Slots[slot - 1])) return Slots[slot - 1];
  return {};
}

bool ValidLan(int Lan) { return Lan >= 1 && Lan <= 3; }

// Background colour of a widget for a palette role (kParentColor: the
// application's colour for the role).
void ApplyColor(QWidget* Widget, QPalette::ColorRole Role, TColorValue Value) {
  QPalette p = Widget->palette();
  // The top byte is the opacity that ToQColor passes on, so 0 there stands for "no colour of its
  // own".
  const QColor c = (Value >> 24) == 0 ? QApplication::palette(Widget).color(Role) : ToQColor(Value);
  p.setColor(Role, c);
  Widget->setPalette(p);
}

// Whether a focus change is the user moving between controls of the window
// (not the window losing or regaining the focus, not a popup menu).
bool MovesBetweenControls(const QFocusEvent* Event) {
  return Event->reason() != Qt::ActiveWindowFocusReason && Event->reason() != Qt::PopupFocusReason;
}

// Geometry, parent, tag and visibility of one widget copied onto another.
void CopyPlacement(QWidget* Target, const QWidget* Source) {
  // Qt hides a widget when its parent changes, so it is shown again here unless the source is
  // hidden. Under the same parent the target keeps its own visibility.
  if (Target->parentWidget() != Source->parentWidget()) {
    Target->setParent(Source->parentWidget());
    if (!Source->isHidden()) Target->show();
  }
  Target->setGeometry(Source->geometry());
  SetTagOf(Target, TagOf(Source));
}

// A strict decimal 64-bit integer: optional blanks around, an optional sign,
// digits only.
bool StrictInt64(const std::string& Text, std::int64_t& Value) {
  std::size_t b = 0, e = Text.size();
  while (b < e && static_cast<unsigned char>(Text[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(Text[e - 1]) <= 32) --e;
  // from_chars takes a minus but no plus, so the plus is skipped by hand. A lone "+" then leaves
  // nothing and is refused.
  if (b < e && Text[b] == '+') ++b;
  if (b == e) return false;
  const char* first = Text.data() + b;
  const char* last = Text.data() + e;
  auto [ptr, ec] = std::from_chars(first, last, Value);
  // The whole text must be used up: "12a" and "12 345" stop early and fail, and a number beyond 64
  // bits fails through ec.
  return ec == std::errc() && ptr == last;
}

constexpr const char* kNotNumber = "¦Ikke gyldig tall¦Not valid number¦Ikkje gyldig tal¦¦ ";

// Set while a number field reports its text: the focus going back to it
// must not make the field the focus leaves report too.
bool numberReportRunning = false;

bool IsDigitChar(char C) { return C >= '0' && C <= '9'; }

// A button that leaves a form without saving: leaving a number field for it
// is not checked, so that a form with a wrong number can always be left.
bool IsCancelButton(const QWidget* W) {
  // There is no next control when the focus goes nowhere in this application; that does not count
  // as cancelling.
  if (W == nullptr) return false;
  if (auto* b = qobject_cast<const TMyButtonBase*>(W); b != nullptr && b->ModalResult() == mrCancel)
    return true;
  // Catches closing buttons by object name when they carry no Cancel result.
  return W->objectName() == QLatin1String("CloseBtn") ||
         W->objectName() == QLatin1String("BtnCancel");
}

// Whether a control is shown when its form is, on whatever tab page it
// lies (a page not in front still counts as shown).
bool ShownOnItsPage(const QWidget* W, const QWidget* Form) {
  // Uses isHidden, which a widget on a back page does not get from its ancestors. The page itself
  // is hidden by its QStackedWidget, and that one case is excused; any other hidden ancestor rules
  // the control out.
  for (const QWidget* p = W; p != nullptr && p != Form; p = p->parentWidget())
    if (p->isHidden() && qobject_cast<const QStackedWidget*>(p->parentWidget()) == nullptr)
      return false;
  return true;
}

// Eats the mouse press that is on its way to a control while the focus it
// took is given back to a number field that had to be reported: the press
// that left the field does not also press the button. Gone once the events
// of that moment are handled.
class TSwallowPress : public QObject {
 public:
  // Owned by the target, so the filter goes with it if the target is destroyed first.
  explicit TSwallowPress(QWidget* Target) : QObject(Target) { Target->installEventFilter(this); }
  // Once the report is answered: the press being delivered now is eaten,
  // then the filter goes.
  void ExpireSoon() {
    // A zero timer fires only when control is back in the event loop, that is, after the press now
    // being delivered has reached the filter.
    QTimer::singleShot(0, this, [this] { deleteLater(); });
  }
  bool eventFilter(QObject*, QEvent* Event) override {
    // deleteLater leaves the filter in place for a while; done_ lets a second press through in
    // that time.
    if (done_ || (Event->type() != QEvent::MouseButtonPress &&
                  Event->type() != QEvent::MouseButtonDblClick))
      return false;
    done_ = true;  // that one press only
    deleteLater();
    return true;
  }

 private:
  bool done_ = false;
};

// A number field's text is acceptable only when it is a number; any other
// text is kept as typed but counts as unfinished, so that the line edit
// sends no editingFinished or returnPressed for it. It never refuses a
// change itself: what may be typed is the field's own key handling.
class TNumberValidator : public QValidator {
 public:
  explicit TNumberValidator(TMyEdit* Edit) : QValidator(Edit), edit_(Edit) {}
  State validate(QString& Input, int&) const override {
    // AllowNegative is asked at each validation, so a later change of the setting needs no new
    // validator.
    return IsNumberFieldText(Input.toStdString(), edit_->AllowNegative()) ? Acceptable
                                                                          : Intermediate;
  }

 private:
  TMyEdit* edit_;
};

}  // namespace

// Accepts blank text, a run of three or more dashes, and one number with an optional minus,
// grouping blanks and a single separator. "1 234,50" passes; "1  234" (two blanks), "1,2,3" and
// "-" do not. A minus passes only with AllowNegative.
bool IsNumberFieldText(const std::string& Text, bool AllowNegative) {
  std::size_t b = 0, e = Text.size();
  while (b < e && static_cast<unsigned char>(Text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(Text[e - 1]) <= ' ') --e;
  if (b == e) return true;
  // The dash placeholder of the lists ("---") stands for no value.
  if (e - b >= 3 && Text.find_first_not_of('-', b) >= e) return true;
  std::size_t i = b;
  if (Text[i] == '-') {
    if (!AllowNegative) return false;
    ++i;
  }
  bool digit = false, separator = false;
  // Looking at Text[i + 1] for a blank stays inside the text, because trimming has made the last
  // character before e a non-blank.
  for (; i < e; ++i) {
    const char c = Text[i];
    if (IsDigitChar(c)) {
      digit = true;
    } else if (c == ' ') {
      // Blanks only between digit groups of the whole part.
      if (separator || i == b || !IsDigitChar(Text[i - 1]) || !IsDigitChar(Text[i + 1])) return false;
    } else if (c == ',' || c == '.') {
      if (separator) return false;
      separator = true;
    } else {
      return false;
    }
  }
  double value = 0;
  // At least one digit is needed, which rules out "-" and ",". The parser that GetFloat uses has
  // the last word, so an accepted number can also be read back.
  return digit && ParseFloatText(std::string_view(Text).substr(b, e - b), value);
}

TMyEdit* FirstNonNumberField(QWidget* Form) {
  if (Form == nullptr) return nullptr;
  for (TMyEdit* e : Form->findChildren<TMyEdit*>()) {
    // findChildren also returns fields of child windows, which the window test leaves out.
    // Read-only and disabled fields are passed over, since the user could not correct them.
    if (e->window() != Form || e->DataType() == eString || e->isReadOnly() || !e->isEnabled() ||
        !ShownOnItsPage(e, Form))
      continue;
    if (!e->HoldsNumber()) return e;
  }
  return nullptr;
}

// True means the form may go on. One wrong field is reported per call; the next one turns up when
// the check is run again. A null form passes.
bool CheckNumberFields(QWidget* Form) {
  TMyEdit* wrong = FirstNonNumberField(Form);
  if (wrong == nullptr) return true;
  wrong->ReportNotNumber();
  return false;
}

void ShowPagesOf(QWidget* Control) {
  if (Control == nullptr) return;
  QWidget* form = Control->window();
  // Walks all the way up to the window, so that with tabs inside tabs each enclosing page is
  // brought to the front.
  for (QWidget* p = Control; p != nullptr && p != form; p = p->parentWidget())
    if (auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget())) stack->setCurrentWidget(p);
}

QColor ToQColor(TColorValue Value) {
  return QColor(RedOf(Value), GreenOf(Value), BlueOf(Value), static_cast<int>(Value >> 24));
}

std::string FirstNonBlank(const std::array<std::string, 6>& Slots, std::initializer_list<int> Chain) {
  return FirstOf(Slots, TChain(Chain));
}

// ---------------------------------------------------------------------------
// Tags

int TagOf(const QObject* Object) { return Object ? Object->property("Tag").toInt() : 0; }

// The tag is a dynamic property, so a QObject of any class can carry one; an object without it
// reads as 0.
void SetTagOf(QObject* Object, int Tag) {
  if (Object) Object->setProperty("Tag", Tag);
}

// ---------------------------------------------------------------------------
// Language slots

const std::string& TLanHints::Hint(int Slot) const {
  return Slot >= 1 && Slot <= 6 ? hints_[Slot - 1] : EmptyText();
}

// Stores the text only: the tooltip changes at the next SetLan. A slot outside 1-6 is ignored.
void TLanHints::SetHint(int Slot, const std::string& Text) {
  if (Slot >= 1 && Slot <= 6) hints_[Slot - 1] = Text;
}

void TLanHints::SetHints(const std::string& Bokmal, const std::string& English,
                         const std::string& Nynorsk) {
  SetHint(1, Bokmal);
  SetHint(2, English);
  SetHint(3, Nynorsk);
}

void TLanHints::SetLanHints(const std::string& TripleText) {
  SetHints(LanString(1, TripleText), LanString(2, TripleText), LanString(3, TripleText));
}

const std::string& TLanCaptions::Caption(int Slot) const {
  return Slot >= 1 && Slot <= 6 ? captions_[Slot - 1] : EmptyText();
}

void TLanCaptions::SetCaption(int Slot, const std::string& Text) {
  // Slot 1 goes through SetCaption1 because that also shows the text; the other slots are stored
  // and wait for SetLan.
  if (Slot == 1)
    SetCaption1(Text);
  else if (Slot >= 2 && Slot <= 6)
    captions_[Slot - 1] = Text;
}

void TLanCaptions::SetCaption1(const std::string& Text) {
  captions_[0] = Text;
  // With language 1 in force the new caption appears at once, with no fallback, even when it is
  // blank.
  if (CurrentLan == 1) ShowCaption(Text);
}

void TLanCaptions::SetCaptions(const std::string& Bokmal, const std::string& English,
                               const std::string& Nynorsk) {
  SetCaption1(Bokmal);
  SetCaption(2, English);
  SetCaption(3, Nynorsk);
}

void TLanCaptions::SetLanCaptions(const std::string& TripleText) {
  SetCaptions(LanString(1, TripleText), LanString(2, TripleText), LanString(3, TripleText));
}

// ---------------------------------------------------------------------------
// TMyEdit

TMyEdit::TMyEdit(QWidget* Parent) : QLineEdit(Parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  SetColor(EditableColor);
}

TMyEdit::~TMyEdit() {
  // The barcode target is a plain pointer shared by the program; clearing it keeps a later scan
  // from reaching a destroyed field. The cast compares the address of the TBarcodeTarget part, the
  // one the pointer holds.
  if (BarcodeTargetEdit == static_cast<TBarcodeTarget*>(this)) BarcodeTargetEdit = nullptr;
}

void TMyEdit::SetDataType(FDataTypeItems Value) {
  if (Value == dataType_) return;
  dataType_ = Value;
  // Numbers are right-aligned and text left-aligned, which replaces an alignment set earlier.
  SetAlignment(Value == eString ? taLeftJustify : taRightJustify);
  UpdateNumberValidator();
}

void TMyEdit::UpdateNumberValidator() {
  const bool number = dataType_ != eString;
  // Nothing to do when the field already has what its type needs: one validator serves all number
  // types, so going from one to another keeps it.
  if (number == (validator() != nullptr)) return;
  const QValidator* old = validator();
  // The new validator, or none, is set before the old one is deleted, so the line edit does not
  // point at a deleted object.
  setValidator(number ? new TNumberValidator(this) : nullptr);
  delete old;
}

bool TMyEdit::HoldsNumber() const {
  return dataType_ == eString || IsNumberFieldText(GetStr(), allowNegative_);
}

void TMyEdit::ReportNotNumber() {
  // The former value is put back at the end, not false, so that a report inside another does not
  // lift the outer one's guard.
  const bool wasRunning = numberReportRunning;
  numberReportRunning = true;
  std::string shown = GetStr();
  // The text is shown as typed, but never read as a language separator.
  for (std::size_t at = shown.find("¦"); at != std::string::npos; at = shown.find("¦"))
    shown.replace(at, std::string("¦").size(), " ");
  UiBridge().MessageDlg(LanString(CurrentLan, kNotNumber) + shown, TMsgDlgType::Error, mbOK);
  // The page must be in front before setFocus, or the focus would go to a field the user cannot
  // see.
  ShowPagesOf(this);
  setFocus(Qt::OtherFocusReason);
  numberReportRunning = wasRunning;
}

// Judges the text the field would hold after the insert, not just the new characters. In "123" a
// minus is accepted at the start but refused after the 2, as "12-3" has it in the wrong place.
bool TMyEdit::TakesTyped(const QString& Typed) const {
  const QChar separator = QLatin1Char(SystemFormat().DecimalSeparator);
  for (const QChar c : Typed) {
    // The limit of 128 keeps out digits of other scripts, which isDigit also accepts.
    if (c.isDigit() && c.unicode() < 128) continue;
    if (c == separator && dataType_ == eReal) continue;
    if (c == QLatin1Char('-') && allowNegative_) continue;
    return false;
  }
  // The text as it becomes: the typed characters in place of the
  // selection, or at the cursor.
  QString after = text();
  int at = cursorPosition();
  if (hasSelectedText()) {
    at = selectionStart();
    // Typing replaces the selection, so it is taken out first: with all of "1,5" selected, a new
    // separator is the only one and passes.
    after.remove(at, selectedText().size());
  }
  after.insert(at, Typed);
  const QString trimmed = after.trimmed();
  if (trimmed.count(QLatin1Char('-')) > 1) return false;
  if (trimmed.contains(QLatin1Char('-')) && !trimmed.startsWith(QLatin1Char('-'))) return false;
  // Comma and point count together, so "1.5" takes no comma. The test applies only when a
  // separator is typed, so digits can still be added to a text that already holds two.
  if (after.count(QLatin1Char(',')) + after.count(QLatin1Char('.')) > 1 && Typed.contains(separator))
    return false;
  return true;
}

void TMyEdit::keyPressEvent(QKeyEvent* Event) {
  if (dataType_ != eString && !isReadOnly()) {
    const QString typed = Event->text();
    // Backspace, arrows and shortcuts give no printable text or come with a modifier, so they go
    // straight to QLineEdit. That includes Ctrl+V: pasted text is judged by the validator and when
    // the field is left.
    const bool inserts =
        !typed.isEmpty() && typed.at(0).isPrint() &&
        (Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    // A decimal field takes the other separator key ("." where the system
    // writes ",") as its own separator: "0.50" typed is 0,50, never 50.
    const QChar separator = QLatin1Char(SystemFormat().DecimalSeparator);
    if (inserts && dataType_ == eReal && typed.size() == 1 && typed.at(0) != separator &&
        (typed.at(0) == QLatin1Char('.') || typed.at(0) == QLatin1Char(','))) {
      // insert also replaces a selection, which matches the text TakesTyped has just judged.
      if (TakesTyped(QString(separator)))
        insert(QString(separator));
      else
        QApplication::beep();
      Event->accept();
      return;
    }
    if (inserts && !TakesTyped(typed)) {
      // Refused: the text stays as it was.
      Event->accept();
      QApplication::beep();
      return;
    }
  }
  QLineEdit::keyPressEvent(Event);
}

void TMyEdit::inputMethodEvent(QInputMethodEvent* Event) {
  // Only committed text is tested; text still being composed passes through. A refused commit is
  // dropped as a whole.
  if (dataType_ != eString && !isReadOnly() && !Event->commitString().isEmpty() &&
      !TakesTyped(Event->commitString())) {
    Event->accept();
    QApplication::beep();
    return;
  }
  QLineEdit::inputMethodEvent(Event);
}

void TMyEdit::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  Qt::Alignment h = Qt::AlignLeft;
  if (Value == taRightJustify) h = Qt::AlignRight;
  if (Value == taCenter) h = Qt::AlignHCenter;
  setAlignment(h | Qt::AlignVCenter);
}

std::string TMyEdit::GetStr() const { return text().toStdString(); }

void TMyEdit::SetStr(const std::string& Text) { setText(Q(Text)); }

std::int32_t TMyEdit::GetInt() const {
  std::int32_t v = 0;
  // Text that cannot be read gives 0, just like a typed 0; HoldsNumber is the way to tell a wrong
  // text apart.
  return ParseIntText(GetStr(), v) ? v : 0;
}

void TMyEdit::SetInt(std::int32_t Value) { SetStr(IntText(Value)); }

void TMyEdit::AddInt(std::int32_t Value) {
  // The sum is made in 64 bits and then cut to 32, so an overflow wraps: 2,147,483,647 plus 1
  // becomes -2,147,483,648.
  SetInt(static_cast<std::int32_t>(static_cast<std::int64_t>(GetInt()) + Value));
}

std::int64_t TMyEdit::GetInt64() const {
  std::int64_t v = 0;
  return StrictInt64(GetStr(), v) ? v : 0;
}

void TMyEdit::SetInt64(std::int64_t Value) { SetStr(Int64PaddedText(Value)); }

std::uint32_t TMyEdit::GetCardinal() const {
  std::int64_t v = 0;
  if (!ParseInt64Text(GetStr(), v)) return 0;
  // Keeps the low 32 bits: -1 reads as 4,294,967,295, and 4,294,967,296 reads as 0.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) & 0xFFFFFFFFu);
}

void TMyEdit::SetCardinal(std::uint32_t Value) { SetStr(CardinalText(Value)); }

double TMyEdit::GetFloat() const {
  double v = 0;
  return ParseFloatText(GetStr(), v) ? v : 0;
}

void TMyEdit::SetFloat(double Value) {
  // Values too small to matter, too large for the text, and values that are
  // not numbers all show as 0. No double lies strictly between
  // 9,999,999,999,999,999 and 1e16, so "above 9,999,999,999,999,999" is
  // "1e16 or more".
  if (!std::isfinite(Value) || std::fabs(Value) < 1e-14 || std::fabs(Value) >= 1e16) Value = 0;
  std::string text = FloatText(decimals_, Value);
  // Zeros are stripped before grouping. With 2 decimals and both options on, 1234.5 is first
  // written with "50" as decimals, then with "5", and gets its thousands separator last.
  if (decimalsAuto_ && decimals_ > 0) text = StripDecimalZeros(text);
  if (separator1000_) text = GroupThousands(text);
  SetStr(text);
  // Keeps the value before rounding to decimals_, while GetFloat reads the shown text: 1.239 with
  // 2 decimals is stored as 1.239 and read back as 1.24.
  storedFloat_ = Value;
}

// Adds to the shown, rounded number: with 2 decimals, adding 0.004 to 1.00 leaves 1.00, however
// often it is done.
void TMyEdit::AddFloat(double Value) { SetFloat(GetFloat() + Value); }

double TMyEdit::AddFloatAndGet(double Value) {
  AddFloat(Value);
  return GetFloat();
}

void TMyEdit::SetQuotient(double Numerator, double Denominator) {
  // A quotient by zero has no value, so the field is emptied instead of showing 0.
  if (Denominator == 0) {
    SetStr({});
    return;
  }
  SetFloat(Numerator / Denominator);
}

void TMyEdit::SetLan(int Lan) {
  setToolTip(ValidLan(Lan) ? Q(FirstOf(Hints(), Chain132(Lan))) : QString());
}

void TMyEdit::SetEditable(bool Editable) {
  setReadOnly(!Editable);
  SetColor(Editable ? EditableColor : ReadOnlyColor);
  // A read-only field is left out of the Tab order but can still be clicked, so its text can be
  // selected and copied; for that reason it also stays enabled.
  setFocusPolicy(Editable ? Qt::StrongFocus : Qt::ClickFocus);
  setEnabled(true);
}

void TMyEdit::SetColor(TColorValue Value) {
  color_ = Value;
  ApplyColor(this, QPalette::Base, Value);
}

bool TMyEdit::Assign(const QObject* Source) {
  // A source of another class gives false and changes nothing.
  const auto* s = dynamic_cast<const TMyEdit*>(Source);
  if (!s) return false;
  dataType_ = s->dataType_;
  allowNegative_ = s->allowNegative_;
  // Must follow the copied type and sign setting, since it reads dataType_ to decide whether a
  // validator is needed.
  UpdateNumberValidator();
  CopyHints(*s);
  CopyPlacement(this, s);
  setText(s->text());
  setReadOnly(s->isReadOnly());
  SetColor(s->color_);
  setFocusPolicy(s->focusPolicy());
  return true;
}

// A scan replaces the whole text and does not pass through the key filter.
void TMyEdit::SetScannedText(const std::string& Text) { SetStr(Text); }

void TMyEdit::focusInEvent(QFocusEvent* Event) {
  QLineEdit::focusInEvent(Event);
  if (MovesBetweenControls(Event)) emit Entered();
}

void TMyEdit::focusOutEvent(QFocusEvent* Event) {
  QLineEdit::focusOutEvent(Event);
  if (!MovesBetweenControls(Event)) return;
  // A hidden or disabled field is not reported, so closing a form does not raise the message for
  // it.
  if (dataType_ != eString && !isReadOnly() && isVisible() && isEnabled() && !HoldsNumber()) {
    // Left holding a text that is not a number: told at once, with the
    // focus back, unless the user leaves the form without saving.
    QWidget* next = QApplication::focusWidget();
    if (!numberReportRunning && !IsCancelButton(next)) {
      QPointer<TSwallowPress> swallow;
      // A mouse button held down means the focus left by a press on the next control, and that
      // press is still to be delivered. Leaving with Tab needs no filter. QPointer is used because
      // the target, and the filter with it, may be destroyed while the message is open.
      if (next != nullptr && next != this && QApplication::mouseButtons() != Qt::NoButton)
        swallow = new TSwallowPress(next);
      ReportNotNumber();
      if (swallow) swallow->ExpireSoon();
    }
    // No Exited for a wrong text, not even on the way to a cancel button, so its handlers do not
    // compute with it.
    return;
  }
  emit Exited();
}

// ---------------------------------------------------------------------------
// TMyLabel

TMyLabel::TMyLabel(QWidget* Parent) : QLabel(Parent) {}

TMyLabel::TMyLabel(const std::string& Bokmal, const std::string& English,
                   const std::string& Nynorsk, QWidget* Parent)
    : QLabel(Parent) {
  SetCaptions(Bokmal, English, Nynorsk);
  SetLan(CurrentLan);
}

void TMyLabel::ShowCaption(const std::string& Text) { setText(Q(Text)); }

void TMyLabel::SetLan(int Lan) {
  if (!ValidLan(Lan)) {
    setText(kLanOutOfBoundsText);
    setToolTip({});
    return;
  }
  const std::string caption = FirstOf(Captions(), ChainLabel(Lan));
  // With no filled caption along the chain, the text already shown stays. The hint below has no
  // fallback: a blank one clears the tooltip.
  if (StrNotBlank(caption)) setText(Q(caption));
  setToolTip(Q(Hint(Lan)));
}

void TMyLabel::SetColor(TColorValue Value) {
  color_ = Value;
  // A label fills its background only when it has a colour of its own; otherwise what lies behind
  // it shows through.
  setAutoFillBackground((Value >> 24) != 0);
  ApplyColor(this, QPalette::Window, Value);
}

bool TMyLabel::Assign(const QObject* Source) {
  const auto* s = dynamic_cast<const TMyLabel*>(Source);
  if (!s) return false;
  CopyPlacement(this, s);
  setText(s->text());
  CopyCaptions(*s);
  // Called for its side effect: under language 1 it shows caption 1 in place of the text copied
  // above.
  SetCaption1(s->Caption1());
  SetColor(s->color_);
  return true;
}

void TMyLabel::mouseReleaseEvent(QMouseEvent* Event) {
  QLabel::mouseReleaseEvent(Event);
  // A press dragged off the label before release gives no click.
  if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
    emit Clicked();
}

void TMyLabel::mouseDoubleClickEvent(QMouseEvent* Event) {
  QLabel::mouseDoubleClickEvent(Event);
  // Qt also sends a release for each half of a double-click, so Clicked comes twice around one
  // DoubleClicked.
  if (Event->button() == Qt::LeftButton) emit DoubleClicked();
}

// ---------------------------------------------------------------------------
// Buttons

TMyButtonBase::TMyButtonBase(QWidget* Parent) : QPushButton(Parent) {
  // Enter in an edit box presses only a button made the default on purpose.
  setAutoDefault(false);
  // Connected first, so the modal result is set before the click's own
  // handlers run; a modal form closes after them.
  connect(this, &QPushButton::clicked, this, [this] {
    if (modalResult_ == mrNone) return;
    QWidget* form = window();
    if (auto* lanForm = qobject_cast<TMyLanForm*>(form)) {
      lanForm->SetModalResult(modalResult_);
    } else if (auto* dialog = qobject_cast<QDialog*>(form); dialog && dialog->isModal()) {
      // Copied, since the button may be gone when the queued call runs. The dialog is the context
      // object, so the call is dropped if the dialog is destroyed first.
      const int result = modalResult_;
      QMetaObject::invokeMethod(dialog, [dialog, result] { dialog->done(result); },
                                Qt::QueuedConnection);
    }
  });
}

void TMyButtonBase::ShowCaption(const std::string& Text) { setText(Q(Text)); }

TMyBitBtn::TMyBitBtn(QWidget* Parent) : TMyButtonBase(Parent) {}

TMyBitBtn::TMyBitBtn(const std::string& Bokmal, const std::string& English,
                     const std::string& Nynorsk, QWidget* Parent)
    : TMyButtonBase(Parent) {
  SetCaptions(Bokmal, English, Nynorsk);
  SetLan(CurrentLan);
}

void TMyBitBtn::SetLan(int Lan) {
  if (!ValidLan(Lan)) {
    setText(kLanOutOfBoundsText);
    setToolTip({});
    return;
  }
  // The constructor call ("Slett", "Delete", "") shows "Slett" in language 3: slot 3 is blank and
  // slot 1 comes next. A blank caption or hint leaves the old one in place.
  const std::string caption = FirstOf(Captions(), ChainBitBtn(Lan));
  if (StrNotBlank(caption)) setText(Q(caption));
  const std::string hint = FirstOf(Hints(), ChainBitBtn(Lan));
  if (StrNotBlank(hint)) setToolTip(Q(hint));
}

// Unlike SetLan it takes all six slots. Language 3 tries 3, 1, 2; language 2 tries 2, 1; any other
// tries its own slot, then 2, then 1, so 5 with slots 5 and 2 blank gives caption 1. An invalid
// language also puts the out-of-bounds text on the button.
std::string TMyBitBtn::GetLanCaption(int Lan) {
  if (Lan < 1 || Lan > 6) {
    setText(kLanOutOfBoundsText);
    return {};
  }
  std::string c = Caption(Lan);
  if (StrIsBlank(c) && Lan == 3) c = Caption(1);
  if (StrIsBlank(c) && Lan != 2) c = Caption(2);
  if (StrIsBlank(c)) c = Caption(1);
  return c;
}

bool TMyBitBtn::Assign(const QObject* Source) {
  const auto* s = dynamic_cast<const TMyBitBtn*>(Source);
  if (!s) return false;
  CopyHints(*s);
  CopyPlacement(this, s);
  CopyCaptions(*s);
  SetCaption1(s->Caption1());
  setIcon(s->icon());
  return true;
}

TMyButton::TMyButton(QWidget* Parent) : TMyButtonBase(Parent) {}

TMyButton::TMyButton(const std::string& Bokmal, const std::string& English,
                     const std::string& Nynorsk, QWidget* Parent)
    : TMyButtonBase(Parent) {
  SetCaptions(Bokmal, English, Nynorsk);
  SetLan(CurrentLan);
}

void TMyButton::SetLan(int Lan) {
  if (!ValidLan(Lan)) {
    setText(kLanOutOfBoundsText);
    setToolTip({});
    return;
  }
  // Set even when nothing is found, so a caption missing along the chain empties the button, where
  // TMyBitBtn would keep its old text.
  setText(Q(FirstOf(Captions(), Chain132(Lan))));
  setToolTip(Q(FirstOf(Hints(), Chain132(Lan))));
}

// ---------------------------------------------------------------------------
// Radio, check box, group box

TMyRadio::TMyRadio(QWidget* Parent) : QRadioButton(Parent) {}

TMyRadio::TMyRadio(const std::string& Bokmal, const std::string& English,
                   const std::string& Nynorsk, QWidget* Parent)
    : QRadioButton(Parent) {
  SetCaptions(Bokmal, English, Nynorsk);
  SetLan(CurrentLan);
}

void TMyRadio::ShowCaption(const std::string& Text) { setText(Q(Text)); }

void TMyRadio::SetLan(int Lan) {
  if (!ValidLan(Lan)) {
    setText(kLanOutOfBoundsText);
    setToolTip({});
    return;
  }
  // Caption and hint use different chains: in language 2 with only slot 1 filled, the caption
  // falls back to slot 1 while the tooltip stays empty.
  setText(Q(FirstOf(Captions(), ChainLabel(Lan))));
  setToolTip(Q(FirstOf(Hints(), Chain132(Lan))));
}

TMyCheck::TMyCheck(QWidget* Parent) : QCheckBox(Parent) {}

TMyCheck::TMyCheck(const std::string& Bokmal, const std::string& English,
                   const std::string& Nynorsk, QWidget* Parent)
    : QCheckBox(Parent) {
  SetCaptions(Bokmal, English, Nynorsk);
  SetLan(CurrentLan);
}

void TMyCheck::ShowCaption(const std::string& Text) { setText(Q(Text)); }

// Zero and negative values clear the box. GetInt gives back 1 for any positive value, so a 5 does
// not survive the round trip.
void TMyCheck::SetInt(std::int32_t Value) { setChecked(Value > 0); }

std::int32_t TMyCheck::GetInt() const { return isChecked() ? 1 : 0; }

void TMyCheck::SetLan(int Lan) {
  if (!ValidLan(Lan)) {
    setText(kLanOutOfBoundsText);
    setToolTip({});
    return;
  }
  setText(Q(FirstOf(Captions(), ChainLabel(Lan))));
  setToolTip(Q(FirstOf(Hints(), Chain132(Lan))));
}

void TMyCheck::SetEditable(bool Editable) {
  SetColor(Editable ? EditableColor : ReadOnlyColor);
  setFocusPolicy(Editable ? Qt::StrongFocus : Qt::NoFocus);
  // A check box has no read-only mode in Qt, so a box that may not be changed is disabled.
  setEnabled(Editable);
}

void TMyCheck::SetColor(TColorValue Value) {
  color_ = Value;
  ApplyColor(this, QPalette::Base, Value);
}

bool TMyCheck::Assign(const QObject* Source) {
  const auto* s = dynamic_cast<const TMyCheck*>(Source);
  if (!s) return false;
  CopyCaptions(*s);
  CopyHints(*s);
  CopyPlacement(this, s);
  setText(s->text());
  setChecked(s->isChecked());
  SetColor(s->color_);
  setFocusPolicy(s->focusPolicy());
  return true;
}

TMyGroup::TMyGroup(QWidget* Parent) : QGroupBox(Parent) {}

TMyGroup::TMyGroup(const std::string& Bokmal, const std::string& English,
                   const std::string& Nynorsk, QWidget* Parent)
    : QGroupBox(Parent) {
  SetCaptions(Bokmal, English, Nynorsk);
  SetLan(CurrentLan);
}

void TMyGroup::ShowCaption(const std::string& Text) { setTitle(Q(Text)); }

void TMyGroup::SetLan(int Lan) {
  if (!ValidLan(Lan)) {
    setTitle(kLanOutOfBoundsText);
    setToolTip({});
    return;
  }
  // Language 2 has no fallback in this chain: without an English caption the title is empty.
  setTitle(Q(FirstOf(Captions(), Chain132(Lan))));
  setToolTip(Q(FirstOf(Hints(), Chain132(Lan))));
}

// ---------------------------------------------------------------------------
// Masked fields

TMyMaskEdit::TMyMaskEdit(const QString& Mask, QWidget* Parent) : QLineEdit(Parent) {
  setInputMask(Mask);
  SetColor(EditableColor);
}

// displayText keeps the separators and shows unfilled places as "_", so each part stays at a fixed
// position. The date check and the time readers count on that.
std::string TMyMaskEdit::ShownText() const { return displayText().toStdString(); }

void TMyMaskEdit::SetEditable(bool Editable) {
  setReadOnly(!Editable);
  SetColor(Editable ? EditableColor : ReadOnlyColor);
  setFocusPolicy(Editable ? Qt::StrongFocus : Qt::ClickFocus);
}

void TMyMaskEdit::SetColor(TColorValue Value) {
  color_ = Value;
  ApplyColor(this, QPalette::Base, Value);
}

void TMyMaskEdit::focusInEvent(QFocusEvent* Event) {
  QLineEdit::focusInEvent(Event);
  if (MovesBetweenControls(Event)) emit Entered();
}

void TMyMaskEdit::focusOutEvent(QFocusEvent* Event) {
  QLineEdit::focusOutEvent(Event);
  if (!MovesBetweenControls(Event)) return;
  // Sent before ExitField, so handlers see the text as the user left it, before CheckOnExit may
  // correct it.
  emit Exited();
  ExitField();
}

// The mask is not copied; callers pass a source of their own class, which has the same one.
void TMyMaskEdit::CopyMaskEdit(const TMyMaskEdit& Source) {
  CopyHints(Source);
  CopyPlacement(this, &Source);
  setText(Source.text());
  setReadOnly(Source.isReadOnly());
  SetColor(Source.color_);
  setFocusPolicy(Source.focusPolicy());
}

void TMyMaskEdit::ShowHintOf(int Lan) {
  setToolTip(ValidLan(Lan) ? Q(FirstOf(Hints(), Chain132(Lan))) : QString());
}

namespace {
// "0" in a Qt mask is a digit that may be left out, so a half-filled field is no error to the line
// edit. Validity is decided by parsing the shown text.
const QString kDateMask = QStringLiteral("00.00.0000;_");
const QString kDateTimeMask = QStringLiteral("00.00.0000 00:00;_");
const QString kTimeMask = QStringLiteral("00:00;_");
}  // namespace

TMyDate::TMyDate(QWidget* Parent) : TMyMaskEdit(kDateMask, Parent) {}

void TMyDate::SetDate(double DateTime) {
  setInputMask(kDateMask);
  setText(Q(DateText(true, true, DateTime)));
}

double TMyDate::GetDate() const { return ParseDateText(ShownText()); }

// Cuts off the time of day: 45000.75 gives 45000. An invalid date gives -1.
std::int32_t TMyDate::GetDayNumber() const { return static_cast<std::int32_t>(GetDate()); }

void TMyDate::SetDayNumber(std::int32_t Day) { SetDate(Day); }

void TMyDate::SetDateText(const std::string& Text) {
  // Goes through SetDate first, so that the mask is in place before the text is laid into it.
  SetDayNumber(0);
  setText(Q(Text));
}

bool TMyDate::IsValid() const { return GetDate() != -1; }

// The result is the reverse of IsValid: true means the date was wrong, the user has been told and
// the focus is back in the field.
bool TMyDate::CheckDate() {
  if (IsValid()) return false;
  const std::string message =
      LanString(CurrentLan, "¦Ikke gyldig dato¦Not valid date¦Ikkje gyldig dato¦¦ ") + ShownText();
  QMessageBox box(QMessageBox::Critical, Q(LanString(CurrentLan, "¦Feil¦Error¦Feil¦¦")),
                  Q(message), QMessageBox::Ok, window());
  box.setObjectName("InvalidDateMessage");
  // Top-left corner at the field's left edge, 10 pixels below its bottom.
  box.move(mapToGlobal(QPoint(0, height() + 10)));
  box.exec();
  setFocus(Qt::OtherFocusReason);
  return true;
}

void TMyDate::CheckOnExit() {
  if (!CheckDate()) return;
  // Changes one part per pass and stops at the first valid date. 31.02.2023 goes to 30, 29 and 28
  // in three passes. For 45.13.2024 the day goes to 31, 30, 29 and 28, and only then does the
  // month become 12. The limit ends the loop when neither day nor month can help.
  for (int pass = 0; pass < 21; ++pass) {
    std::u32string text = Utf8ToU32(ShownText());
    // Day and month are taken at positions 0 and 3, and substr throws when the start lies past the
    // end.
    if (text.size() < 8) break;
    std::u32string day = text.substr(0, 2);
    std::u32string month = text.substr(3, 2);
    // Compared as text, which works for two digits. An unfilled "_" sorts above the digits, so a
    // day beginning with it becomes 31.
    if (day > U"31")
      day = U"31";
    else if (day == U"31")
      day = U"30";
    else if (day == U"30")
      day = U"29";
    else if (day == U"29")
      day = U"28";
    else if (day < U"01")
      day = U"01";
    else if (month < U"01")
      month = U"01";
    else if (month > U"12")
      month = U"12";
    text.replace(0, 2, day);
    text.replace(3, 2, month);
    setText(Q(U32ToUtf8(text)));
    if (IsValid()) break;
  }
}

bool TMyDate::Assign(const QObject* Source) {
  const auto* s = dynamic_cast<const TMyDate*>(Source);
  if (!s) return false;
  CopyMaskEdit(*s);
  return true;
}

void TMyDate::ExitField() {
  if (checkOnExit_) CheckOnExit();
}

TMyDateTime::TMyDateTime(QWidget* Parent) : TMyMaskEdit(kDateTimeMask, Parent) {}

void TMyDateTime::SetDateTime(double DateTime) {
  setInputMask(kDateTimeMask);
  std::u32string text = Utf8ToU32(DateTimeText(true, DateTime));
  setText(Q(U32ToUtf8(text)));
  const std::u32string shown = Utf8ToU32(ShownText());
  // A digit at the end means the text has filled the mask up to the last minute digit, so nothing
  // is left to mend.
  if (!shown.empty() && shown.back() >= U'0' && shown.back() <= U'9') return;
  // The separators did not fit the mask: take them from the field.
  const std::size_t n = std::min(text.size(), shown.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char32_t c = text[i];
    // Each separator is replaced by the one the field shows at that position: "05-03-2024 14.30"
    // becomes "05.03.2024 14:30". Digits, blanks and "_" are left alone.
    if (c != U' ' && c != U'_' && !(c >= U'0' && c <= U'9')) text[i] = shown[i];
  }
  setText(Q(U32ToUtf8(text)));
}

double TMyDateTime::GetDateTime() const { return ParseDateTimeText(ShownText()); }

bool TMyDateTime::Assign(const QObject* Source) {
  const auto* s = dynamic_cast<const TMyDateTime*>(Source);
  if (!s) return false;
  CopyMaskEdit(*s);
  return true;
}

TMyTime::TMyTime(QWidget* Parent) : TMyMaskEdit(kTimeMask, Parent) {}

void TMyTime::SetTime(double Value) {
  setInputMask(kTimeMask);
  std::string text;
  // Written as !(Value > 0) so that NaN, which fails every comparison, also shows as 00:00.
  if (!(Value > 0) || Value > kMaxDayNumber) {
    text = std::string("00") + SystemFormat().TimeSeparator + "00";
  } else if (forceBelow24Hrs_) {
    // Values are in days, so 1 is 24 hours; the cap keeps the time just short of midnight.
    if (Value >= 1) Value = 0.9999999;
    text = TimeText(false, Value);
  } else {
    if (Value > 99) Value = 99;
    text = HoursMinutesText(' ', false, Value);
  }
  setText(Q(text));
}

void TMyTime::ReadHoursMinutes(std::int32_t& Hours, std::int32_t& Minutes) const {
  const std::string shown = ShownText();
  Hours = 0;
  Minutes = 0;
  // An unfilled part does not parse and counts as 0: "12:__" gives 12 hours and 0 minutes.
  if (!ParseIntText(Utf8Mid(shown, 0, 2), Hours)) Hours = 0;
  if (!ParseIntText(Utf8Mid(shown, 3, 2), Minutes)) Minutes = 0;
}

double TMyTime::GetTime() const {
  std::int32_t h, m;
  ReadHoursMinutes(h, m);
  // The result is a fraction of a day: 06:30 gives 6/24 + 30/1440, about 0.2708.
  double t = h / 24.0 + m / 1440.0;
  if (forceBelow24Hrs_ && t >= 1) t = 0.99999999;
  return t;
}

std::int32_t TMyTime::GetMinutes() const {
  std::int32_t h, m;
  ReadHoursMinutes(h, m);
  // Not held below 24 hours, unlike GetTime: 25:00 gives 1500 whatever forceBelow24Hrs_ says.
  return h * 60 + m;
}

// 90 minutes become 0.0625 of a day and show as 01:30.
void TMyTime::SetMinutes(std::int32_t Minutes) { SetTime(Minutes / 1440.0); }

double TMyTime::GetHours() const {
  std::int32_t h, m;
  ReadHoursMinutes(h, m);
  // Decimal hours: 07:45 gives 7.75.
  return h + m / 60.0;
}

// ---------------------------------------------------------------------------
// TMyMemo

TMyMemo::TMyMemo(QWidget* Parent) : QPlainTextEdit(Parent) {
  setTabChangesFocus(true);
  setAcceptDrops(false);
  setUndoRedoEnabled(false);
  // Remembered so that UpdateCaret can bring the caret back after hiding it with width 0.
  caretWidth_ = cursorWidth();
  SetColor(EditableColor);
}

std::string TMyMemo::Text() const { return toPlainText().toStdString(); }

void TMyMemo::SetText(const std::string& Text) { setPlainText(Q(Text)); }

void TMyMemo::ShowAsActive() {
  SetHideCaret(false);
  setEnabled(true);
  setReadOnly(false);
  setFocusPolicy(Qt::StrongFocus);
  SetColor(EditableColor);
}

void TMyMemo::ShowAsPassive() {
  SetHideCaret(true);
  setEnabled(true);
  // Qt's read-only flag is off in both states; it is the event handlers below that keep the user
  // from changing the text. The two states differ in caret and colour.
  setReadOnly(false);
  setFocusPolicy(Qt::StrongFocus);
  SetColor(ReadOnlyColor);
}

void TMyMemo::SetHideCaret(bool Value) {
  hideCaret_ = Value;
  UpdateCaret();
}

// The caret is narrowed to nothing only while the memo has the focus, so this runs at each focus
// change as well as when the setting changes.
void TMyMemo::UpdateCaret() { setCursorWidth(hideCaret_ && hasFocus() ? 0 : caretWidth_); }

void TMyMemo::SetColor(TColorValue Value) {
  color_ = Value;
  ApplyColor(this, QPalette::Base, Value);
}

void TMyMemo::keyPressEvent(QKeyEvent* Event) {
  QScrollBar* v = verticalScrollBar();
  QScrollBar* h = horizontalScrollBar();
  // The keys move the scroll bars and not the caret, so the text scrolls even when the caret is
  // hidden.
  switch (Event->key()) {
    case Qt::Key_PageUp: v->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_PageDown: v->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case Qt::Key_End: v->triggerAction(QAbstractSlider::SliderToMaximum); break;
    case Qt::Key_Home: v->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case Qt::Key_Up: v->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Down: v->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_Left: h->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Right: h->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    default: break;  // every other key is swallowed: the text cannot be edited
  }
  // Accepted even for unused keys, so that Qt does not pass them on to the parent widget.
  Event->accept();
}

void TMyMemo::keyReleaseEvent(QKeyEvent* Event) { Event->accept(); }

// Text from an input method does not arrive as key presses, so it has to be stopped separately.
void TMyMemo::inputMethodEvent(QInputMethodEvent* Event) { Event->accept(); }

// The press does not reach QPlainTextEdit, so a click neither moves the caret nor starts a
// selection.
void TMyMemo::mousePressEvent(QMouseEvent* Event) { Event->accept(); }

void TMyMemo::mouseReleaseEvent(QMouseEvent* Event) { Event->accept(); }

void TMyMemo::mouseMoveEvent(QMouseEvent* Event) { Event->accept(); }

void TMyMemo::mouseDoubleClickEvent(QMouseEvent* Event) { Event->accept(); }

// The edit menu (paste, cut, delete) would change the text.
void TMyMemo::contextMenuEvent(QContextMenuEvent* Event) { Event->accept(); }

void TMyMemo::focusInEvent(QFocusEvent* Event) {
  QPlainTextEdit::focusInEvent(Event);
  // Runs after the base handler, when hasFocus already tells the new state.
  UpdateCaret();
}

void TMyMemo::focusOutEvent(QFocusEvent* Event) {
  QPlainTextEdit::focusOutEvent(Event);
  UpdateCaret();
}

#include "moc_Myedits.cpp"
