/*
 * Implements the base windows of the program: captions in several languages, a modal end that a
 * handler can still take back, closing that FormClose can refuse, and children that follow their
 * parent's size through anchors. Showing a form runs FormShow, which fits, translates and enables
 * its controls until the form has been activated. SetModalResult stores the result and
 * ScheduleModalEnd later passes it to done; done and closeEvent both ask FormClose before
 * CloseModal ends the dialog. The edit forms hook their save question into that FormClose step,
 * and overlapped forms delete the forms they own.
 */
#include "ui/forms/UMyLanForm.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include "foundation/lib/MyHeader.h"
#include "ui/forms/Felles1.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormFit.h"
#include "ui/forms/ScreenArea.h"

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

// ---------------------------------------------------------------------------
// Anchors: one keeper per parent widget moves the anchored children when the
// parent's size changes.

class TAnchorKeeper : public QObject {
 public:
  // The keeper is a child of the widget it watches, so it is freed together with that widget.
  explicit TAnchorKeeper(QWidget* Parent) : QObject(Parent) { Parent->installEventFilter(this); }

  // Each anchored child remembers the size its parent had when the child
  // was last placed; a resize moves or stretches it by the difference.
  static void Remember(QWidget* Child, const QSize& ParentSize) {
    Child->setProperty("AnchorParentSize", ParentSize);
  }

  // Works with differences and not with absolute positions. When a parent grows from 300 to 340
  // wide, a child anchored left and right gets 40 wider, while one anchored only right moves 40 to
  // the right. It returns false throughout, so the parent still handles its own resize.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::Resize) return false;
    auto* parent = qobject_cast<QWidget*>(Watched);
    if (!parent) return false;
    const QSize size = static_cast<QResizeEvent*>(Event)->size();
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child->isWindow()) continue;
      const unsigned anchors = AnchorsOf(child);
      const QVariant remembered = child->property("AnchorParentSize");
      // Children with the default anchors keep their place, and a child without a remembered size
      // has nothing to measure the difference from.
      if (anchors == (akLeft | akTop) || !remembered.isValid()) continue;
      const QSize before = remembered.toSize();
      const int dw = size.width() - before.width();
      const int dh = size.height() - before.height();
      // Stored before the early exit and the move, so that the next resize is measured from this
      // size and the same difference is not applied twice.
      Remember(child, size);
      if (dw == 0 && dh == 0) continue;
      QRect g = child->geometry();
      if ((anchors & akLeft) && (anchors & akRight))
        g.setWidth(std::max(0, g.width() + dw));
      else if (anchors & akRight)
        g.moveLeft(g.left() + dw);
      if ((anchors & akTop) && (anchors & akBottom))
        g.setHeight(std::max(0, g.height() + dh));
      else if (anchors & akBottom)
        g.moveTop(g.top() + dh);
      child->setGeometry(g);
    }
    return false;
  }
};

// Whether a layout (at any depth) of the widget's parent places it.
bool LayoutHolds(const QLayout* Layout, const QWidget* Widget) {
  // Searches nested layouts depth first. Layout items that are neither the widget nor a layout,
  // such as spacers, simply do not match.
  if (!Layout) return false;
  for (int i = 0; i < Layout->count(); ++i) {
    QLayoutItem* item = Layout->itemAt(i);
    if (!item) continue;
    if (item->widget() == Widget) return true;
    if (LayoutHolds(item->layout(), Widget)) return true;
  }
  return false;
}

bool PlacedByLayout(const QWidget* Widget) {
  const QWidget* parent = Widget->parentWidget();
  return parent && LayoutHolds(parent->layout(), Widget);
}

// The parts of compound controls (the edit box inside a combo box or a
// date picker) are not controls of the form on their own.
bool IsPartOfCompound(const QWidget* Widget, const QWidget* Top) {
  // Walks up the parents as far as Top. A memo counts as compound because its viewport and scroll
  // bars are widgets of their own, but a QScrollArea does not, since real fields of the form can
  // lie inside it.
  for (const QWidget* p = Widget->parentWidget(); p && p != Top; p = p->parentWidget())
    if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
        (qobject_cast<const QAbstractScrollArea*>(p) && !qobject_cast<const QScrollArea*>(p)) ||
        qobject_cast<const QAbstractButton*>(p))
      return true;
  return false;
}

// Every control of a window (at any depth, not those of other windows).
std::vector<QWidget*> ControlsOf(const QWidget* Container) {
  // findChildren also returns the contents of forms owned by this one, as they are children too;
  // comparing window() keeps those out.
  std::vector<QWidget*> result;
  const QWidget* window = Container->window();
  for (QWidget* w : Container->findChildren<QWidget*>()) {
    if (w->isWindow() || w->window() != window || IsPartOfCompound(w, Container)) continue;
    result.push_back(w);
  }
  return result;
}

void SetLookColor(QWidget* Widget, bool Editable) {
  QPalette p = Widget->palette();
  p.setColor(QPalette::Base, ToQColor(Editable ? EditableColor : ReadOnlyColor));
  Widget->setPalette(p);
}

}  // namespace

// The first matching branch decides, so the program's own control classes are tested before the
// general Qt classes that would otherwise take them. A null pointer or a control of a type not
// listed is left unchanged.
void SetControlEditable(QWidget* w, bool Editable) {
  if (!w) return;
  if (auto* e = qobject_cast<TMyEdit*>(w)) {
    e->SetEditable(Editable);
  } else if (auto* m = qobject_cast<TMyMaskEdit*>(w)) {
    m->SetEditable(Editable);
  } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
    // A date field is disabled as a whole when it is not editable, unlike a plain line edit, which
    // stays enabled below.
    d->setEnabled(Editable);
    d->setFocusPolicy(Editable ? Qt::StrongFocus : Qt::NoFocus);
    SetLookColor(d, Editable);
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    SetComboEditable(c, Editable);
  } else if (auto* mm = qobject_cast<TMyMemo*>(w)) {
    if (Editable)
      mm->ShowAsActive();
    else
      mm->ShowAsPassive();
  } else if (auto* pm = qobject_cast<QPlainTextEdit*>(w)) {
    SetMemoEditable(pm, Editable);
  } else if (auto* tm = qobject_cast<QTextEdit*>(w)) {
    SetMemoEditable(tm, Editable);
  } else if (auto* le = qobject_cast<QLineEdit*>(w)) {
    if (le->inputMask().isEmpty()) {
      // Stays enabled and becomes read-only, so that its text can still be selected and copied.
      // Click focus lets the mouse reach it while Tab passes it by.
      le->setEnabled(true);
      le->setReadOnly(!Editable);
      le->setFocusPolicy(Editable ? Qt::StrongFocus : Qt::ClickFocus);
      SetLookColor(le, Editable);
    } else {
      SetMaskEditEditable(le, Editable);
    }
  } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) ||
             qobject_cast<QPushButton*>(w) || qobject_cast<QGroupBox*>(w) ||
             qobject_cast<QLabel*>(w)) {
    w->setEnabled(Editable);
  }
}

// ---------------------------------------------------------------------------
// Anchors

void SetAnchors(QWidget* Control, unsigned Anchors) {
  // Remembers the parent's present size as the starting point, so the control's geometry must
  // already fit that size when this is called. A control without a parent only gets the property,
  // and nothing moves it. Calling it again replaces the anchors and the starting point.
  if (!Control) return;
  Control->setProperty("Anchors", Anchors);
  QWidget* parent = Control->parentWidget();
  if (!parent) return;
  bool kept = false;
  // One keeper serves all children of a parent; a second one would be redundant. dynamic_cast is
  // needed because TAnchorKeeper has no Q_OBJECT and qobject_cast could not tell it apart.
  for (QObject* o : parent->children()) kept = kept || dynamic_cast<TAnchorKeeper*>(o) != nullptr;
  if (!kept) new TAnchorKeeper(parent);
  TAnchorKeeper::Remember(Control, parent->size());
}

// A control that was never given anchors, and a null one, counts as anchored left and top, which
// the keeper treats as fixed.
unsigned AnchorsOf(const QWidget* Control) {
  const QVariant v = Control ? Control->property("Anchors") : QVariant();
  return v.isValid() ? v.toUInt() : (akLeft | akTop);
}

bool HasTextInName(const QObject* Control, const std::string& NamePart) {
  return Control && HasText(NamePart, Control->objectName().toStdString());
}

// ---------------------------------------------------------------------------
// TMyLanForm

TMyLanForm::TMyLanForm(QWidget* Owner) : QDialog(Owner) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  SetKeyPreview(true);
}

TMyLanForm::~TMyLanForm() {
  // qApp is null once the application object is gone, which a form that lives to the end of the
  // program can meet.
  if (keyPreview_ && qApp) qApp->removeEventFilter(this);
}

// Setting a language empties all later ones, so captions must be given in rising order: setting 2
// and then 1 leaves 2 empty. Languages outside 1 to 6 are ignored. The title changes at once when
// Lan is the current language.
void TMyLanForm::SetLanCaption(int Lan, const std::string& Text) {
  if (Lan < 1 || Lan > 6) return;
  lanArray_[Lan - 1] = Text;
  if (Lan == CurrentLan) setWindowTitle(Q(Text));
  for (int i = Lan; i < 6; ++i) lanArray_[i].clear();
}

void TMyLanForm::SetLanCaptions(const std::string& Bokmal, const std::string& English,
                                const std::string& Nynorsk) {
  SetLanCaption(1, Bokmal);
  SetLanCaption(2, English);
  SetLanCaption(3, Nynorsk);
}

std::string TMyLanForm::Caption() const { return windowTitle().toStdString(); }

void TMyLanForm::SetCaption(const std::string& Text) { setWindowTitle(Q(Text)); }

void TMyLanForm::SetKeyPreview(bool Value) {
  keyPreview_ = Value;
  // The form sees the keys of its controls through the application's event
  // filter (installed once).
  qApp->removeEventFilter(this);
  if (Value) qApp->installEventFilter(this);
}

int TMyLanForm::ShowModal() { return exec(); }

// The old values are kept on the stack and put back afterwards, so the state is right again for
// whoever ran the form before. The level stored is that of the loop about to start: opened from a
// handler in the main loop (level 1) it is 2, and a question opened from this form runs at 3,
// which tells ScheduleModalEnd to wait.
int TMyLanForm::exec() {
  const bool wasModal = shownModally_;
  const int wasLevel = modalLoopLevel_;
  shownModally_ = true;
  modalResult_ = mrNone;
  modalLoopLevel_ = QThread::currentThread()->loopLevel() + 1;
  const int result = QDialog::exec();
  shownModally_ = wasModal;
  modalLoopLevel_ = wasLevel;
  return result;
}

// Setting mrNone takes an earlier result back, because the scheduled check finds it and does
// nothing. A form that is not modal just stores the value.
void TMyLanForm::SetModalResult(std::int32_t Value) {
  modalResult_ = Value;
  if (Value != mrNone && shownModally_) ScheduleModalEnd(0);
}

// A modal result ends the modal form once the event being handled (the
// button's click with its handlers) is done. While a further modal window
// opened from this one is up, the form waits for it to close: its handlers
// may still take the modal result back. "Up" counts until that window's own
// loop has returned into the handler that opened it, not only while it is
// visible: a question answered is hidden a moment before its answer reaches
// the handler, and ending the form in that moment would close it behind the
// answer (a Cancel answered "Avbryt" asked again, or the form closed).
void TMyLanForm::ScheduleModalEnd(int DelayMs) {
  // The form is the timer's context object, so a form deleted in the meantime is not touched.
  QTimer::singleShot(DelayMs, this, [this] {
    // Everything is checked again here, since handlers may have withdrawn the result or closed the
    // form after the timer was started.
    if (modalResult_ == mrNone || !shownModally_ || !isVisible()) return;
    QWidget* top = QApplication::activeModalWidget();
    if ((top && top != this) || QThread::currentThread()->loopLevel() > modalLoopLevel_) {
      // Tries again every 10 ms until the inner window's loop has returned.
      ScheduleModalEnd(10);
      return;
    }
    // OK with a number field that holds no number would hand its caller a
    // 0: the field is reported and the form stays open.
    if (modalResult_ == mrOk && !CheckNumberFields(this)) {
      modalResult_ = mrNone;
      return;
    }
    done(modalResult_);
  });
}

// Runs in full at each show until the form has been activated; after that, showing it again
// changes nothing here, so sizes and captions set later by callers are kept.
void TMyLanForm::FormShow() {
  if (activated_) return;
  ArrangeBottomButtons();

  FitToScreen();

  const int lan = CurrentLan;
  if (lan >= 1 && lan <= 3) {
    // A blank Nynorsk caption falls back to Bokmål and then to English, a blank Bokmål one to
    // English, and a blank English one to nothing. With no caption found, the title that is
    // already set stays.
    std::string caption = lanArray_[lan - 1];
    if (StrIsBlank(caption) && lan == 3) caption = lanArray_[0];
    if (StrIsBlank(caption) && lan != 2) caption = lanArray_[1];
    if (!caption.empty()) setWindowTitle(Q(caption));
  } else {
    setWindowTitle("ERROR: Language out of bounds");
  }

  TranslateMyControls(this);
  for (QObject* o : findChildren<QObject*>()) {
    if (auto* item = dynamic_cast<TLanAwareItem*>(o)) item->TranslateTo(lan);
  }

  EnableButtonsByLevel();
  // A caption placed by position that its text in this language does not
  // fit is widened; the bottom buttons are lined up again after.
  WidenCutCaptions(this);
  ArrangeBottomButtons();
  for (QObject* o : findChildren<QObject*>()) {
    auto* w = qobject_cast<QWidget*>(o);
    // Controls of forms owned by this one are found too, but they are initialised when their own
    // form is shown.
    if (w && w->window() != this) continue;
    if (auto* init = dynamic_cast<TFormShowInit*>(o)) init->InitOnFormShow();
  }
}

void TMyLanForm::FitToScreen() {
  int left, top, width, height;
  // The monitor is chosen by the main window when there is one, so a form comes up on the screen
  // where the program is.
  QWidget* mainForm = MainForm() ? MainForm() : this;
  bool found = GetFormMonitorArea(mainForm, left, top, width, height);
  if (!found) {
    // No screen holds the centre (a form opened right of and below its
    // owner reaching past the screen's edge, with no main window to go
    // by): the screen the form is on, so that it still fits.
    if (QScreen* screen = mainForm->screen()) {
      const QRect area = screen->availableGeometry();
      left = area.left();
      top = area.top();
      width = area.width();
      height = area.height();
      found = true;
    }
  }
  if (found) {
    // The earlier value is put back, not simply false, so a nested call does not end the outer
    // adjustment.
    const bool wasAdjusting = adjustingSize_;
    adjustingSize_ = true;
    // The frame stays inside the work area too: the client gets the area
    // less the title bar and border. A form larger than that scrolls its
    // fields above its buttons.
    const QRect room = ClientRoomIn(this, QRect(left, top, width, height));
    FitContentIntoScrollArea(this, room.size());
    FitFormToArea(this, room.left(), room.top(), room.width(), room.height(), ContentBottom());
    for (QAbstractScrollArea* scroll : findChildren<QAbstractScrollArea*>("FitScrollArea"))
      scroll->verticalScrollBar()->setValue(0);
    adjustingSize_ = wasAdjusting;
  }
}

// Level -2 leaves the button as the form set it, and any other negative level disables it for
// everybody. Otherwise the user needs at least that level: a button of level 3 is off for a user
// of level 2 and on for one of level 3.
void TMyLanForm::EnableButtonsByLevel() {
  for (TMyBitBtn* b : findChildren<TMyBitBtn*>()) {
    if (b->window() != this) continue;  // a button of an owned form
    const int level = b->UserLevel();
    if (level == -2) continue;
    b->setEnabled(level >= 0 && CurrentUser.Level >= level);
  }
}

// The key is passed by reference because a handler that sets it to 0 swallows it, as
// HandlePreviewKey and keyPressEvent test. Escape does not close the main form.
void TMyLanForm::FormKeyDown(int& Key, Qt::KeyboardModifiers /*Shift*/) {
  if (Key == Qt::Key_Escape && this != MainForm()) close();
}

void TMyLanForm::FormActivate() { activated_ = true; }

// A modal form keeps the action it was given, because its caller still reads the fields after
// ShowModal returns. Only other forms follow freeOnClose_.
void TMyLanForm::FormClose(TCloseAction& Action) {
  if (!shownModally_) Action = freeOnClose_ ? TCloseAction::Free : TCloseAction::Hide;
  if (OnFormClosed) OnFormClosed(this, Action);
}

// Closes the gaps that translated or widened buttons leave. The leftmost button stays and each
// next one starts 4 pixels after the one before: with 92 wide buttons from 8, the second lands at
// 104.
void TMyLanForm::ArrangeBottomButtons() {
  std::vector<TMyBitBtn*> buttons;
  for (QWidget* w : DirectChildren(this)) {
    auto* b = qobject_cast<TMyBitBtn*>(w);
    if (!b || b->isHidden() || PlacedByLayout(b)) continue;
    // Only buttons ending in the lowest 10 pixels count as the bottom row. On a form 153 high, a
    // button at 120 with height 25 ends at 145, past 143, and is taken; one ending at 143 is not.
    if (b->y() + b->height() > height() - 10) buttons.push_back(b);
  }
  std::stable_sort(buttons.begin(), buttons.end(),
                   [](const TMyBitBtn* a, const TMyBitBtn* b) { return a->x() < b->x(); });
  for (std::size_t i = 1; i < buttons.size(); ++i) {
    const TMyBitBtn* prev = buttons[i - 1];
    buttons[i]->move(prev->x() + prev->width() + 4, buttons[i]->y());
  }
}

// Labels and hidden controls do not count, so a label at the very bottom does not add to the
// height. The result is 0 when nothing else is there.
int TMyLanForm::ContentBottom() const {
  int bottom = 0;
  for (QWidget* w : DirectChildren(this)) {
    if (w->isHidden() || qobject_cast<QLabel*>(w)) continue;
    bottom = std::max(bottom, w->y() + w->height());
  }
  return bottom;
}

// A null container means the form itself. Child windows are left out, as they are placed on the
// screen and not in the form.
std::vector<QWidget*> TMyLanForm::DirectChildren(const QWidget* Container) const {
  std::vector<QWidget*> result;
  const QWidget* c = Container ? Container : this;
  for (QWidget* w : c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isWindow()) result.push_back(w);
  return result;
}

bool TMyLanForm::FindEditByTag(QWidget* Container, int Tag, TMyEdit*& Edit) const {
  return FindControlByTag(Container, Tag, Edit);
}

bool TMyLanForm::FindEditByTagName(QWidget* Container, int Tag, const std::string& NamePart,
                                   TMyEdit*& Edit) const {
  return FindControlByTagName(Container ? Container : const_cast<TMyLanForm*>(this), Tag, NamePart,
                              Edit);
}

// The tag must match exactly, the name without regard to case. When no name matches, the result is
// false but Edit points to the last edit with that tag, so callers must go by the return value and
// not by the pointer.
bool TMyLanForm::FindEditByTagExactName(QWidget* Container, int Tag, const std::string& Name,
                                        TMyEdit*& Edit) const {
  Edit = nullptr;
  const QString name = Q(Name);
  for (QWidget* w : DirectChildren(Container)) {
    auto* e = qobject_cast<TMyEdit*>(w);
    if (!e || e->Tag() != Tag) continue;
    Edit = e;
    if (e->objectName().compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

bool TMyLanForm::FindLabelByTag(QWidget* Container, int Tag, QLabel*& Label) const {
  return FindControlByTag(Container, Tag, Label);
}

bool TMyLanForm::FindMyLabelByTag(QWidget* Container, int Tag, TMyLabel*& Label) const {
  return FindControlByTag(Container, Tag, Label);
}

bool TMyLanForm::FindCheckBoxByTag(QWidget* Container, int Tag, QCheckBox*& Check) const {
  return FindControlByTag(Container, Tag, Check);
}

bool TMyLanForm::FindMyCheckByTag(QWidget* Container, int Tag, TMyCheck*& Check) const {
  return FindControlByTag(Container, Tag, Check);
}

bool TMyLanForm::FindRadioByTag(QWidget* Container, int Tag, QRadioButton*& Radio) const {
  return FindControlByTag(Container, Tag, Radio);
}

bool TMyLanForm::FindComboByTag(QWidget* Container, int Tag, QComboBox*& Combo) const {
  return FindControlByTag(Container, Tag, Combo);
}

bool TMyLanForm::FindComboByTagName(QWidget* Container, int Tag, const std::string& NamePart,
                                    QComboBox*& Combo) const {
  return FindControlByTagName(Container, Tag, NamePart, Combo);
}

bool TMyLanForm::FindMyTimeByTag(QWidget* Container, int Tag, TMyTime*& Time) const {
  return FindControlByTag(Container, Tag, Time);
}

bool TMyLanForm::FindBitBtnByTag(QWidget* Container, int Tag, TMyBitBtn*& Button) const {
  return FindControlByTag(Container, Tag, Button);
}

bool TMyLanForm::FindBitBtnByTagName(QWidget* Container, int Tag, const std::string& NamePart,
                                     TMyBitBtn*& Button) const {
  // Clears the pointer on failure, so here, unlike in FindEditByTagExactName, it can be tested as
  // well.
  const bool found = FindControlByTagName(Container, Tag, NamePart, Button);
  if (!found) Button = nullptr;
  return found;
}

// Looks at any depth, skips the buttons of owned forms and compares the name with regard to case.
bool TMyLanForm::FindBitBtnByName(const std::string& Name, TMyBitBtn*& Button) const {
  Button = nullptr;
  const QString name = Q(Name);
  for (TMyBitBtn* b : findChildren<TMyBitBtn*>()) {
    if (b->window() == this && b->objectName() == name) {
      Button = b;
      return true;
    }
  }
  return false;
}

void TMyLanForm::HideByTag(QWidget* Container, int Tag) {
  for (QWidget* w : DirectChildren(Container))
    if (TagOf(w) == Tag) w->hide();
}

void TMyLanForm::ShowByTag(QWidget* Container, int Tag) {
  for (QWidget* w : DirectChildren(Container))
    if (TagOf(w) == Tag) w->show();
}

// Without a container the whole form is covered at any depth, whatever Owned says; with one, Owned
// chooses between any depth and direct children only. Tag 0 takes every control.
void TMyLanForm::SetEditableByTag(QWidget* Container, int Tag, bool Editable, bool Owned) {
  std::vector<QWidget*> controls;
  if (Container && Owned)
    controls = ControlsOf(Container);
  else if (Container)
    controls = DirectChildren(Container);
  else
    controls = ControlsOf(this);
  for (QWidget* w : controls) {
    // True only for controls that are hidden themselves. Those on a form that has not been shown
    // yet are still handled, so this can be called while the form is being prepared.
    if (w->isHidden()) continue;
    if (Tag != 0 && TagOf(w) != Tag) continue;
    SetControlEditable(w, Editable);
  }
}

void TMyLanForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Spontaneous show events come from the window system, for instance when a minimized window is
  // restored, and must not prepare the form again.
  if (!Event->spontaneous()) FormShow();
}

bool TMyLanForm::event(QEvent* Event) {
  if (Event->type() == QEvent::WindowActivate) FormActivate();
  return QDialog::event(Event);
}

void TMyLanForm::closeEvent(QCloseEvent* Event) {
  // QDialog::done may close the window and so arrive here again. FormClose has already decided by
  // then and must not be asked twice.
  if (inDone_) {
    Event->accept();
    return;
  }
  TCloseAction action = shownModally_ ? TCloseAction::Hide : TCloseAction::Free;
  FormClose(action);
  switch (action) {
    case TCloseAction::None:
      // The close was refused: the result is cleared so that a scheduled modal end does not close
      // the form after all.
      modalResult_ = mrNone;
      Event->ignore();
      return;
    case TCloseAction::Minimize:
      Event->ignore();
      showMinimized();
      return;
    case TCloseAction::Free:
      // Qt deletes the form after the accepted close. A modal form is left alone here, since its
      // caller may hold it on the stack.
      if (!shownModally_) setAttribute(Qt::WA_DeleteOnClose, true);
      break;
    case TCloseAction::Hide:
      break;
  }
  // A modal form closed by its close box ends with mrCancel, unless a handler such as the save
  // question has already set a result.
  if (shownModally_) CloseModal(modalResult_ != mrNone ? modalResult_ : mrCancel);
  Event->accept();
}

// The flag is raised just around QDialog::done, so that calls coming back into done or closeEvent
// pass straight through.
void TMyLanForm::CloseModal(int Result) {
  modalResult_ = Result;
  inDone_ = true;
  QDialog::done(Result);
  inDone_ = false;
}

// Every programmed end of the dialog comes through here and follows the same steps as closeEvent,
// so FormClose can refuse it in the same way. With None or Minimize a modal loop goes on running.
void TMyLanForm::done(int Result) {
  if (inDone_) {
    QDialog::done(Result);
    return;
  }
  TCloseAction action = shownModally_ ? TCloseAction::Hide : TCloseAction::Free;
  FormClose(action);
  switch (action) {
    case TCloseAction::None:
      modalResult_ = mrNone;
      return;
    case TCloseAction::Minimize:
      showMinimized();
      return;
    case TCloseAction::Free:
      if (!shownModally_) setAttribute(Qt::WA_DeleteOnClose, true);
      break;
    case TCloseAction::Hide:
      break;
  }
  CloseModal(Result);
}

// Sends Qt's own way of dismissing a dialog through done, so that FormClose is asked there too.
void TMyLanForm::reject() { done(mrCancel); }

// Returns true when FormKeyDown has set the key to 0; eventFilter then keeps it from the control.
bool TMyLanForm::HandlePreviewKey(QKeyEvent* Event) {
  int key = Event->key();
  FormKeyDown(key, Event->modifiers());
  return key == 0;
}

bool TMyLanForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (keyPreview_ && Event->type() == QEvent::KeyPress) {
    auto* w = qobject_cast<QWidget*>(Watched);
    // Only the first receiver (the control with the focus), not the parents
    // the key travels on to.
    if (w && w != this && w->window() == this && w == QApplication::focusWidget())
      return HandlePreviewKey(static_cast<QKeyEvent*>(Event));
  }
  return QDialog::eventFilter(Watched, Event);
}

void TMyLanForm::keyPressEvent(QKeyEvent* Event) {
  QWidget* focus = QApplication::focusWidget();
  // A key rising from a focused control has been through the preview in eventFilter when that is
  // on, so FormKeyDown is called here only for keys the form received itself.
  const bool fromControl = focus && focus != this && focus->window() == this;
  if (!fromControl) {
    int key = Event->key();
    FormKeyDown(key, Event->modifiers());
    if (key == 0) {
      Event->accept();
      return;
    }
  }
  // Enter presses the default button; Escape and the rest are the form's
  // own business (FormKeyDown), not the dialog's.
  if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
    QDialog::keyPressEvent(Event);
    return;
  }
  Event->ignore();
}

// ---------------------------------------------------------------------------
// TMyLanForm2

TMyLanForm2::TMyLanForm2(QWidget* Owner) : TMyLanForm(Owner) {
  // The size is set before the controls are anchored, because SetAnchors measures from it.
  resize(269, 150);
  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  Panel1->setGeometry(8, 8, 259, 109);
  SetAnchors(Panel1, akAll);

  BtnCancel = new TMyBitBtn("Avbryt", "Cancel", "", this);
  BtnCancel->setObjectName("BtnCancel");
  BtnCancel->setGeometry(8, 124, 75, 25);
  BtnCancel->SetModalResult(mrCancel);
  SetAnchors(BtnCancel, akLeft | akBottom);

  BtnOK = new TMyBitBtn("OK", "OK", "", this);
  BtnOK->setObjectName("BtnOK");
  BtnOK->setGeometry(88, 124, 75, 25);
  BtnOK->SetModalResult(mrOk);
  SetAnchors(BtnOK, akLeft | akBottom);
}

// Places the buttons below the panel and sizes the form around both. A panel at 8 with height 109
// ends at 116, so the buttons go to 124 and the form becomes 157 high. The two fixed buttons stand
// at 8 and 88, the first extra one at 168. A MinWidth of 0 or less keeps the present width as the
// minimum.
void TMyLanForm2::FitToRows(int MinWidth, std::initializer_list<QWidget*> Extra) {
  // Rows added since the last fit leave the outer layouts' size hints stale
  // until the layout is activated again.
  if (QLayout* rows = Panel1->layout()) rows->activate();
  Panel1->adjustSize();
  const int bottom = Panel1->geometry().bottom() + 8;
  int x = 8;
  for (QWidget* b : std::initializer_list<QWidget*>{BtnCancel, BtnOK}) {
    b->move(x, bottom);
    x += 80;
  }
  for (QWidget* b : Extra) {
    b->setGeometry(x, bottom, 75, 25);
    SetAnchors(b, akLeft | akBottom);
    x += 80;
  }
  resize(std::max({MinWidth > 0 ? MinWidth : width(), Panel1->width() + 16, x + 8}), bottom + 33);
  AnchorAtCurrentSize(this);
}

// ---------------------------------------------------------------------------
// TMyOverlappedForm

TMyOverlappedForm::TMyOverlappedForm(QWidget* Owner) : TMyLanForm(Owner) {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  // Only an owner that is itself an overlapped form keeps a list of its forms; with any other
  // owner the form is on its own.
  if (auto* owner = qobject_cast<TMyOverlappedForm*>(Owner)) {
    owningForm_ = owner;
    owner->AddOwnedForm(this);
  }
}

// The owner is brought to the front before this window disappears. Owned forms are deleted next,
// and each does the same with its own.
TMyOverlappedForm::~TMyOverlappedForm() {
  if (owningForm_ && owningForm_->isVisible()) {
    owningForm_->raise();
    owningForm_->activateWindow();
  }
  std::vector<TMyOverlappedForm*> owned;
  // The list is emptied first, so the loop runs over a copy that nothing can change while forms
  // are being deleted.
  owned.swap(ownedForms_);
  for (TMyOverlappedForm* form : owned) {
    form->owningForm_ = nullptr;  // so it does not unregister from this form
    delete form;
  }
  if (owningForm_) {
    // The owner may have been disabled while this form was open, so it is enabled again before the
    // form leaves its list.
    owningForm_->setEnabled(true);
    owningForm_->RemoveOwnedForm(this);
  }
}

void TMyOverlappedForm::AddOwnedForm(TMyOverlappedForm* Form) {
  if (Form && std::find(ownedForms_.begin(), ownedForms_.end(), Form) == ownedForms_.end())
    ownedForms_.push_back(Form);
}

void TMyOverlappedForm::RemoveOwnedForm(TMyOverlappedForm* Form) {
  ownedForms_.erase(std::remove(ownedForms_.begin(), ownedForms_.end(), Form), ownedForms_.end());
}

// Goes down through all levels, as an owned form can own further ones.
void TMyOverlappedForm::HideOwnedForms() {
  for (TMyOverlappedForm* form : ownedForms_) {
    form->hide();
    form->HideOwnedForms();
  }
}

// Shows each owned form at every level; which of them were visible before is not remembered.
void TMyOverlappedForm::ShowOwnedForms() {
  for (TMyOverlappedForm* form : ownedForms_) {
    form->show();
    form->ShowOwnedForms();
  }
}

// ---------------------------------------------------------------------------
// TOverlappedEditForm

TOverlappedEditForm::TOverlappedEditForm(QWidget* Owner) : TMyOverlappedForm(Owner) {
  SetKeyPreview(false);
  resize(304, 153);

  BtnCancel = new TMyBitBtn("Avbryt", "Cancel", "", this);
  BtnCancel->setObjectName("BtnCancel");
  BtnCancel->SetHints("Avbryt uten å lagre", "Cancel without saving", "");
  BtnCancel->setGeometry(8, 120, 92, 25);
  BtnCancel->SetModalResult(mrCancel);
  SetAnchors(BtnCancel, akLeft | akBottom);

  BtnOK = new TMyBitBtn("Lagre", "Save", "", this);
  BtnOK->setObjectName("BtnOK");
  BtnOK->SetHints("Lukke og lagre", "Close and save ", "Lukke og lagra");
  BtnOK->setGeometry(104, 120, 92, 25);
  BtnOK->SetModalResult(mrOk);
  SetAnchors(BtnOK, akLeft | akBottom);

  // These handlers run within the click, while a modal end waits for the event to finish. That is
  // how BtnCancelClick can still take the button's result back.
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
}

// Reports no change, so with this answer RunCancel goes ahead without asking.
bool TOverlappedEditForm::IsChanged() { return false; }

void TOverlappedEditForm::DoSave() {}

void TOverlappedEditForm::DoCancel() {}

void TOverlappedEditForm::BtnOKClick() {
  if (OnExtraSave) OnExtraSave(this);
  DoSave();
  // Must be set before close, which calls FormClose; otherwise the save would be followed by the
  // cancel steps. A modal form is ended by its modal result instead.
  closedByButton_ = true;
  if (!ShownModally()) close();
}

// The one place that decides about leaving the form. Unchanged data are cancelled at once.
// Otherwise Yes saves, No drops the changes, and any other answer, closing the question included,
// means staying.
TOverlappedEditForm::TCancelOutcome TOverlappedEditForm::RunCancel() {
  if (IsChanged()) {
    int answer = mrCancel;
    {
      TEditKeepChange question(this);
      // The question lives on the stack and must not be deleted by closing. The block ends its
      // life before the answer is acted on, since saving may close the form that owns it.
      question.SetFreeOnClose(false);
      answer = question.ShowModal();
    }
    if (answer == mrYes) {
      BtnOKClick();
      // Replaces the mrCancel of the Cancel button, so the caller learns that the data were saved.
      if (ShownModally()) SetModalResult(mrOk);
      return TCancelOutcome::Saved;
    }
    if (answer != mrNo) return TCancelOutcome::Stay;
  }
  if (OnExtraCancel) OnExtraCancel(this);
  DoCancel();
  closedByButton_ = true;
  return TCancelOutcome::Cancelled;
}

void TOverlappedEditForm::BtnCancelClick() {
  switch (RunCancel()) {
    case TCancelOutcome::Stay:
      // A modal form stays open as well: the question's Cancel means "do
      // not leave the form".
      SetModalResult(mrNone);
      return;
    case TCancelOutcome::Saved:
      return;
    case TCancelOutcome::Cancelled:
      if (ShownModally())
        SetModalResult(mrCancel);
      else
        close();
      return;
  }
}

void TOverlappedEditForm::FormClose(TCloseAction& Action) {
  // The flag tells that OK or Cancel has already done its work; without it the user could be asked
  // a second time.
  if (!closedByButton_) {
    // Closed with the close box or Escape: the same as the Cancel button.
    if (RunCancel() == TCancelOutcome::Stay) {
      Action = TCloseAction::None;
      return;
    }
  }
  TMyLanForm::FormClose(Action);
}

// ---------------------------------------------------------------------------
// TEditKeepChange

TEditKeepChange::TEditKeepChange(QWidget* Owner) : TMyLanForm(Owner) {
  resize(298, 101);
  SetLanCaption(1, "Data er forandret");
  SetLanCaption(2, "Record is changed");
  SetLanCaption(3, "Data er endra");

  Label1 = new TMyLabel("Lagre endringer ?", "Save changes ?", "", this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(19, 20, 260, 20);

  BtnNo = new TMyBitBtn("&Nei", "&No", "", this);
  BtnNo->setObjectName("BtnNo");
  BtnNo->setGeometry(19, 64, 84, 25);
  BtnNo->SetModalResult(mrNo);
  // Together with the focus set in FormShow this makes No the answer to a plain Enter.
  BtnNo->setDefault(true);

  BtnYes = new TMyBitBtn("&Ja", "&Yes", "", this);
  BtnYes->setObjectName("BtnYes");
  BtnYes->setGeometry(107, 64, 84, 25);
  BtnYes->SetModalResult(mrYes);

  BtnClose = new TMyBitBtn("&Avbryt", "&Close", "", this);
  BtnClose->setObjectName("BtnClose");
  BtnClose->setGeometry(195, 64, 84, 25);
  BtnClose->SetModalResult(mrCancel);
}

void TEditKeepChange::FormShow() {
  // The focus is set after the base class has prepared the form, and only until the first
  // activation.
  const bool first = !Activated();
  TMyLanForm::FormShow();
  if (first) BtnNo->setFocus();
}

// ---------------------------------------------------------------------------
// TMyResurs

namespace {

QPixmap NewPicture(int Width, int Height) {
  QPixmap p(Width, Height);
  // A new QPixmap has undefined contents until it is filled.
  p.fill(Qt::transparent);
  return p;
}

}  // namespace

TMyResurs::TMyResurs(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("MyResurs");
  SetKeyPreview(false);

  ImageHelp = NewPicture(16, 16);
  {
    QPainter p(&ImageHelp);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 90, 200));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(11);
    p.setFont(f);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, "?");
  }

  ImageClear = NewPicture(16, 16);
  {
    QPainter p(&ImageClear);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
  }

  ImageOK = NewPicture(16, 16);
  {
    QPainter p(&ImageOK);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 140, 40), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(3, 8.5);
    tick.lineTo(6.5, 12);
    tick.lineTo(13, 4);
    p.drawPath(tick);
  }

  // Draws Count sigma signs side by side, each in a cell 16 pixels wide, so the pixmap must be
  // Count times 16 wide: two signs fill the 32 pixels of ImageSummer.
  const auto drawSum = [](QPixmap& Pixmap, int Count) {
    QPainter p(&Pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(30, 30, 30));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(14);
    p.setFont(f);
    for (int i = 0; i < Count; ++i)
      p.drawText(QRect(i * 16, 0, 16, 16), Qt::AlignCenter, QString(QChar(0x03A3)));
  };
  ImageSum = NewPicture(16, 16);
  drawSum(ImageSum, 1);
  ImageSummer = NewPicture(32, 16);
  drawSum(ImageSummer, 2);
}

// N and X share one picture. Letters are matched as capitals only, and any other character gives a
// null pixmap, which draws nothing.
QPixmap TMyResurs::GetGlyph(char Letter) const {
  switch (Letter) {
    case '?': return ImageHelp;
    case 'N':
    case 'X': return ImageClear;
    case 'Y': return ImageOK;
    default: return QPixmap();
  }
}

// Created at the first call and kept until the program ends. As it is a widget, that call must
// come after the application object exists, and from the GUI thread.
TMyResurs* MyResurs() {
  static TMyResurs* resurs = new TMyResurs();
  return resurs;
}

#include "moc_UMyLanForm.cpp"
