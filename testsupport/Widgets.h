#pragma once
// What the widget tests of every module do with widgets: letting posted
// events and deferred deletes run, waiting for a condition, finding the
// open windows of a kind, finding a form's child widget by its object name,
// reading and writing a form's edit boxes by name, typing over a box, and
// reading a dialog's texts. Header-only over Qt (no library of the project),
// so that the Qt-free test support library does not link Qt.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Runs what is posted, deferred deletes included.
inline void Settle() {
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

// Runs the event loop until Done() holds or Ms milliseconds have passed;
// whether Done() holds.
inline bool WaitUntil(const std::function<bool()>& Done, int Ms = 15000) {
  QElapsedTimer t;
  t.start();
  while (!Done() && t.elapsed() < Ms) QTest::qWait(10);
  return Done();
}

// The visible top-level windows of this kind.
template <class T>
std::vector<T*> OpenWindows() {
  std::vector<T*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = dynamic_cast<T*>(w); t && t->isVisible()) out.push_back(t);
  return out;
}

// Notes the first paint of a window of kind T (an overview, with its
// StatusBar and View): what its status line said then and how many lines
// its grid held.
template <class T>
class FirstPaintOf : public QObject {
 public:
  FirstPaintOf() { QApplication::instance()->installEventFilter(this); }
  ~FirstPaintOf() override { QApplication::instance()->removeEventFilter(this); }
  FirstPaintOf(const FirstPaintOf&) = delete;
  FirstPaintOf& operator=(const FirstPaintOf&) = delete;

  bool Painted = false;
  std::string Message;
  int Lines = -1;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Painted || Event->type() != QEvent::Paint) return false;
    auto* w = dynamic_cast<T*>(Watched);
    if (w == nullptr || !w->isWindow()) return false;
    Painted = true;
    Message = w->StatusBar->currentMessage().toStdString();
    Lines = w->View->LineCount();
    return false;
  }
};

// Every label text of a dialog, a line each.
inline std::string DialogText(QWidget* dialog) {
  std::string text;
  for (auto* l : dialog->findChildren<QLabel*>()) text += l->text().toStdString() + "\n";
  return text;
}

// The child widget of Parent with this object name and class; the test
// fails (and null is returned) when there is none.
template <class T>
T* Child(const QWidget* Parent, const std::string& Name) {
  T* w = Parent->findChild<T*>(QString::fromStdString(Name));
  EXPECT_NE(w, nullptr) << "no " << Name;
  return w;
}

// The text of a form's edit box (a line or a memo) by its object name;
// empty, and the test failed, when there is none.
inline std::string FieldText(const QWidget* Form, const std::string& Name) {
  const QString name = QString::fromStdString(Name);
  if (auto* e = Form->findChild<QLineEdit*>(name)) return e->text().toStdString();
  if (auto* m = Form->findChild<QPlainTextEdit*>(name)) return m->toPlainText().toStdString();
  ADD_FAILURE() << "no field " << Name;
  return {};
}

// Sets the text of a form's edit box (a line or a memo) by its object name,
// as a program would (no key presses); the test fails when there is none.
inline void SetFieldText(QWidget* Form, const std::string& Name, const std::string& Text) {
  const QString name = QString::fromStdString(Name);
  if (auto* e = Form->findChild<QLineEdit*>(name)) {
    e->setText(QString::fromStdString(Text));
    return;
  }
  if (auto* m = Form->findChild<QPlainTextEdit*>(name)) {
    m->setPlainText(QString::fromStdString(Text));
    return;
  }
  ADD_FAILURE() << "no field " << Name;
}

// Whether the user may change a form's control (found by its object name):
// enabled and, for an edit box, not read-only. False, and the test failed,
// when there is none.
inline bool FieldEditable(const QWidget* Form, const std::string& Name) {
  QWidget* w = Form->findChild<QWidget*>(QString::fromStdString(Name));
  if (!w) {
    ADD_FAILURE() << "no field " << Name;
    return false;
  }
  if (auto* e = qobject_cast<QLineEdit*>(w)) return !e->isReadOnly() && e->isEnabled();
  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return !m->isReadOnly() && m->isEnabled();
  return w->isEnabled();
}

// Whether the user sees a control and can reach it with the mouse: shown,
// wholly inside its window, and the widget under its middle is the control
// (or one of its children), not a sibling covering it.
inline bool Reachable(QWidget* Control) {
  QWidget* window = Control->window();
  const QPoint middle = Control->mapTo(window, Control->rect().center());
  QWidget* under = window->childAt(middle);
  const QRect inWindow(Control->mapTo(window, QPoint(0, 0)), Control->size());
  return Control->isVisible() && window->rect().contains(inWindow) &&
         (under == Control || Control->isAncestorOf(under));
}

// Replaces what an edit box holds by typing, as a user does: a line box's
// old text is selected and deleted, then the new text is typed key by key.
inline void TypeOver(QWidget* Edit, const std::string& Text) {
  if (auto* e = qobject_cast<QLineEdit*>(Edit)) {
    e->selectAll();
    e->del();
  }
  QTest::keyClicks(Edit, QString::fromStdString(Text));
}

// Replaces what a line box holds by pasting, as a user does: its text is
// selected, Text goes to the clipboard and Ctrl+V pastes it (a paste is not
// filtered key by key as typing is).
inline void PasteOver(QLineEdit* Edit, const std::string& Text) {
  Edit->selectAll();
  QApplication::clipboard()->setText(QString::fromStdString(Text));
  QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
}

// Types into every multi-line text field of Form as a user does: the
// field's tab page shown, the window active, the field focused and cleared,
// then two lines typed key by key with Enter between them. The object names
// of the fields whose text did not become what was typed; a test expects
// none. Form must be shown.
inline std::vector<std::string> MemosNotTakingTyping(QWidget* Form) {
  std::vector<std::string> refused;
  const std::vector<QPlainTextEdit*> memos = [Form] {
    std::vector<QPlainTextEdit*> out;
    for (QPlainTextEdit* m : Form->findChildren<QPlainTextEdit*>())
      if (m->window() == Form->window()) out.push_back(m);
    return out;
  }();
  for (QPlainTextEdit* memo : memos) {
    for (QWidget* p = memo; p && p != Form; p = p->parentWidget())
      if (auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget())) stack->setCurrentWidget(p);
    QApplication::setActiveWindow(Form->window());
    memo->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    // Cleared as a user does: everything selected and deleted.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : memo;
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
    QTest::keyClicks(target, "Linje en");
    QTest::keyClick(target, Qt::Key_Return);
    QTest::keyClicks(target, "to");
    QApplication::processEvents();
    const QString text = memo->toPlainText();
    // A memo kept to one line may turn the break into a blank.
    if (text != "Linje en\nto" && text != "Linje en to")
      refused.push_back(memo->objectName().toStdString() + " (\"" + text.toStdString() + "\")");
  }
  return refused;
}

// Leaves Field with Tab as a user does, for forms that check or act when
// the focus leaves a field: the window is made active, the field gets the
// focus and Tab moves on. Whether the focus stayed away from it (a check
// that refuses what was typed sends the focus back).
inline bool LeaveField(QWidget* Field) {
  QWidget* window = Field->window();
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window));
  Field->setFocus();
  EXPECT_TRUE(Field->hasFocus());
  QTest::keyClick(Field, Qt::Key_Tab);
  QApplication::processEvents();
  return !Field->hasFocus();
}

// Chooses entry Index of a drop-down list as the user does: the entry is
// shown and the list reports the choice, so a choice no handler hears fails.
inline void ChooseIndex(QComboBox* Combo, int Index) {
  Combo->setCurrentIndex(Index);
  emit Combo->activated(Index);
}

// Chooses Code in a code lookup: the item is selected and the lookup
// reports the choice.
template <class TLookup>
void ChooseCode(TLookup* Lookup, const std::string& Code) {
  Lookup->SetItem(Code);
  emit Lookup->activated(Lookup->currentIndex());
}

}  // namespace testsupport
