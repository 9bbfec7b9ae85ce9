/*
 * Builds single form controls ready for use: each is made under its parent and given its object
 * name, and those with captions are set to the language in CurrentLan. Both label makers end in
 * Named. The caption functions build on them, measuring with WidestCaption in hand-placed forms
 * and leaving size and position to the layout in the others. ClickToChoose turns an edit into a
 * chooser by hanging an event filter on it. The widgets belong to their Qt parents, so callers
 * need not delete them.
 */
#include "ui/forms/NamedControls.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>

#include <algorithm>
#include <utility>

#include "foundation/lib/MyLan.h"

TMyEdit* NamedEdit(QWidget* Parent, const std::string& Name, int Width, FDataTypeItems Type) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(QString::fromStdString(Name));
  e->SetDataType(Type);
  if (Type == eReal) e->SetDecimalsAuto(true);
  e->setFixedWidth(Width);
  return e;
}

TMyBitBtn* NamedButton(QWidget* Parent, const std::string& Name, const char* Bokmal,
                       const char* English, const char* Nynorsk) {
  auto* b = new TMyBitBtn(Bokmal, English, Nynorsk, Parent);
  b->setObjectName(QString::fromStdString(Name));
  b->SetLan(CurrentLan);
  // A push button in a dialog is auto-default from the start, and Enter in an edit could then
  // press it.
  b->setAutoDefault(false);
  return b;
}

TMyCheck* NamedCheck(QWidget* Parent, const std::string& Name, const char* Bokmal,
                     const char* English, const char* Nynorsk) {
  auto* c = new TMyCheck(Bokmal, English, Nynorsk, Parent);
  c->setObjectName(QString::fromStdString(Name));
  c->SetLan(CurrentLan);
  return c;
}

TMyRadio* NamedRadio(QWidget* Parent, const std::string& Name, const char* Bokmal,
                     const char* English, const char* Nynorsk) {
  auto* r = new TMyRadio(Bokmal, English, Nynorsk, Parent);
  r->setObjectName(QString::fromStdString(Name));
  r->SetLan(CurrentLan);
  return r;
}

TMyDate* NamedDate(QWidget* Parent, const std::string& Name, int Width) {
  auto* d = new TMyDate(Parent);
  d->setObjectName(QString::fromStdString(Name));
  d->setFixedWidth(Width);
  return d;
}

// ---------------------------------------------------------------------------
// Labels and captions

namespace {

// The shared end of both label makers; an empty Name leaves the object name unset, and the same
// label is handed back for chaining.
TMyLabel* Named(TMyLabel* Label, const std::string& Name) {
  if (!Name.empty()) Label->setObjectName(QString::fromStdString(Name));
  Label->SetLan(CurrentLan);
  return Label;
}

// The width the label needs in the language that needs the most.
int WidestCaption(const TMyLabel* Label) {
  // Measured with the font the label has now, so a font set later needs the label placed again.
  const QFontMetrics fm(Label->font());
  int widest = fm.horizontalAdvance(Label->text());
  for (int lan = 1; lan <= 3; ++lan)
    widest = std::max(widest, fm.horizontalAdvance(QString::fromStdString(Label->Caption(lan))));
  // Two spare pixels: captions of 40, 52 and 47 pixels give a width of 54.
  return widest + 2;
}

}  // namespace

TMyLabel* NamedLabel(QWidget* Parent, const std::string& Name, const char* Bokmal,
                     const char* English, const char* Nynorsk) {
  return Named(new TMyLabel(Bokmal, English, Nynorsk, Parent), Name);
}

TMyLabel* NamedLabel(QWidget* Parent, const std::string& Name, const std::string& Caption) {
  auto* label = new TMyLabel(Parent);
  label->SetLanCaptions(Caption);
  // Shown in the current language at once, as a label made after its form
  // was translated is never translated again.
  label->SetLan(CurrentLan);
  return Named(label, Name);
}

TMyLabel* PlaceLabel(TMyLabel* Label, int X, int Y, int Width) {
  // A negative Width is measured too, just as 0 is.
  Label->setGeometry(X, Y, Width > 0 ? Width : WidestCaption(Label), 17);
  return Label;
}

// Control must already have its parent and its final geometry, as the position is worked out once
// and does not follow a control moved later.
TMyLabel* CaptionBeside(QWidget* Control, const std::string& Caption, const std::string& Name,
                        int Gap) {
  TMyLabel* label = NamedLabel(Control->parentWidget(), Name, Caption);
  label->setBuddy(Control);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  const int width = WidestCaption(label);
  const QRect c = Control->geometry();
  // With Gap 6, a caption 54 wide and a control at (120, 40) 25 high, the label lands at x = 120 -
  // 6 - 54 = 60 and y = 40 + (25 - 17) / 2 = 44. Too little room on the left gives x = 0 with the
  // width kept, so the gap is then smaller than asked for.
  label->setGeometry(std::max(0, c.x() - Gap - width), c.y() + (c.height() - 17) / 2, width, 17);
  return label;
}

TMyLabel* CaptionAbove(QWidget* Control, const std::string& Caption, const std::string& Name) {
  TMyLabel* label = NamedLabel(Control->parentWidget(), Name, Caption);
  label->setBuddy(Control);
  const QRect c = Control->geometry();
  // A control at y = 40 gets its caption at 21; one at y = 10 would give -9, which becomes 0.
  label->setGeometry(c.x(), std::max(0, c.y() - 2 - 17), WidestCaption(label), 17);
  return label;
}

TMyLabel* AddCaptioned(QBoxLayout* Row, const std::string& Caption, QWidget* Control,
                       const std::string& Name) {
  // A control made without a parent lends none to the label, so the widget that holds the layout
  // is used instead.
  QWidget* parent = Control->parentWidget() ? Control->parentWidget() : Row->parentWidget();
  TMyLabel* label = NamedLabel(parent, Name, Caption);
  label->setBuddy(Control);
  Row->addWidget(label);
  Row->addWidget(Control);
  return label;
}

TMyLabel* AddCaptioned(QGridLayout* Grid, int Row, int Column, const std::string& Caption,
                       QWidget* Control, const std::string& Name) {
  QWidget* parent = Control->parentWidget() ? Control->parentWidget() : Grid->parentWidget();
  TMyLabel* label = NamedLabel(parent, Name, Caption);
  label->setBuddy(Control);
  Grid->addWidget(label, Row, Column);
  // The pair fills two columns, so the next pair in the same row starts at Column + 2.
  Grid->addWidget(Control, Row, Column + 1);
  return label;
}

// ---------------------------------------------------------------------------
// Fields that open a choice

namespace {

// Runs the choice of a read-only field on a click or a key.
class TChooseOnClick : public QObject {
 public:
  // The filter is a child of the field and is deleted with it, so field_ stays valid for as long
  // as the filter lives.
  TChooseOnClick(QWidget* Field, std::function<void()> Choose)
      : QObject(Field), field_(Field), choose_(std::move(Choose)) {}

  // Returning true stops the event, so the edit itself never sees a press that opened the choice;
  // other keys, Tab among them, pass on with false.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched != field_ || !field_->isEnabled()) return false;
    if (Event->type() == QEvent::MouseButtonPress) {
      field_->setFocus(Qt::MouseFocusReason);
      choose_();
      return true;
    }
    if (Event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(Event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space ||
          key == Qt::Key_F4) {
        choose_();
        return true;
      }
    }
    return false;
  }

 private:
  QWidget* field_;
  std::function<void()> choose_;
};

}  // namespace

// Choose must hold a function, as it is called without a test. After a second call for the same
// Field the newer choice runs, since Qt asks the filter installed last first and it stops the
// event.
void ClickToChoose(TMyEdit* Field, std::function<void()> Choose) {
  Field->SetEditable(false);
  // Read-only, yet on the way of the Tab key, so that the keyboard reaches
  // the choice too.
  Field->setFocusPolicy(Qt::StrongFocus);
  Field->setCursor(Qt::PointingHandCursor);
  Field->installEventFilter(new TChooseOnClick(Field, std::move(Choose)));
}
