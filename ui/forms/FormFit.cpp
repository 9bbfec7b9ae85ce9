#include "ui/forms/FormFit.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QTabBar>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "ui/forms/LayoutCheck.h"
#include "ui/forms/UMyLanForm.h"

namespace {

// A common title bar and border, for a window whose frame is not known yet.
constexpr QMargins kLeastFrame(4, 30, 4, 4);

// Whether every widget of the layout (at any depth) is a button: the row of
// buttons at the foot of a form.
bool IsButtonRow(QLayout* Layout) {
  if (!Layout) return false;
  int buttons = 0;
  for (int i = 0; i < Layout->count(); ++i) {
    QLayoutItem* item = Layout->itemAt(i);
    if (item->spacerItem()) continue;
    if (QWidget* w = item->widget()) {
      if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QDialogButtonBox*>(w)) return false;
      ++buttons;
    } else if (QLayout* inner = item->layout()) {
      if (!IsButtonRow(inner)) return false;
      ++buttons;
    }
  }
  return buttons > 0;
}

int ScrollBarExtent(const QWidget* Form) {
  return Form->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Form) + 4;
}

QScrollArea* NewScrollArea(QWidget* Form) {
  auto* scroll = new QScrollArea(Form);
  scroll->setObjectName("FitScrollArea");
  scroll->setFrameShape(QFrame::NoFrame);
  return scroll;
}

// A form laid out by a layout: its main layout moves into the scroll area,
// all but the row of buttons at its end, which stays on the form.
void WrapLaidOutForm(QWidget* Form, const QSize& MaxClient) {
  QLayout* main = Form->layout();
  QLayout* buttons = nullptr;
  QWidget* buttonWidget = nullptr;
  int margin = main->contentsMargins().bottom();
  for (int i = main->count() - 1; i >= 0; --i) {
    QLayoutItem* item = main->itemAt(i);
    if (item->spacerItem()) continue;
    if (IsButtonRow(item->layout())) {
      QLayoutItem* taken = main->takeAt(i);
      buttons = taken->layout();
    } else if (item->widget() && (qobject_cast<QDialogButtonBox*>(item->widget()) ||
                                  qobject_cast<QAbstractButton*>(item->widget()))) {
      buttonWidget = item->widget();
      delete main->takeAt(i);
    }
    break;
  }
  const QSize content = main->sizeHint();
  auto* inner = new QWidget;
  inner->setObjectName("FitContent");
  inner->setLayout(main);  // takes the layout and its widgets off the form
  QScrollArea* scroll = NewScrollArea(Form);
  scroll->setWidgetResizable(true);
  scroll->setWidget(inner);
  auto* outer = new QVBoxLayout(Form);
  outer->setContentsMargins(0, 0, 0, margin);
  outer->setSpacing(4);
  outer->addWidget(scroll, 1);
  if (buttons || buttonWidget) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(margin, 0, margin, 0);
    if (buttons) row->addLayout(buttons);
    if (buttonWidget) row->addWidget(buttonWidget);
    outer->addLayout(row);
  }
  const int width = std::min(MaxClient.width(), content.width() + ScrollBarExtent(Form));
  Form->setMinimumSize(0, 0);
  Form->resize(std::max(width, std::min(Form->width(), MaxClient.width())), MaxClient.height());
}

// A form laid out by position: every control but the bottom buttons moves,
// at its place, onto a page inside the scroll area; the buttons keep their
// distance to the bottom edge.
void WrapPlacedForm(QWidget* Form, const QSize& MaxClient) {
  std::vector<QWidget*> children;
  for (QWidget* w : Form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isWindow()) children.push_back(w);
  // The bottom buttons: anchored to the bottom edge only, or below every
  // other control.
  std::vector<QWidget*> band;
  int othersBottom = 0;
  for (QWidget* w : children) {
    const unsigned anchors = AnchorsOf(w);
    const bool bottomAnchored = (anchors & akBottom) && !(anchors & akTop);
    if (qobject_cast<QAbstractButton*>(w) && bottomAnchored)
      band.push_back(w);
    else if (!w->isHidden() && !qobject_cast<QAbstractButton*>(w))
      othersBottom = std::max(othersBottom, w->y() + w->height());
  }
  for (QWidget* w : children)
    if (qobject_cast<QAbstractButton*>(w) && w->y() >= othersBottom &&
        std::find(band.begin(), band.end(), w) == band.end())
      band.push_back(w);
  int bandTop = Form->height();
  for (QWidget* w : band)
    if (!w->isHidden()) bandTop = std::min(bandTop, w->y());

  auto* inner = new QWidget;
  inner->setObjectName("FitContent");
  QRect bounds(0, 0, 1, 1);
  for (QWidget* w : children) {
    if (std::find(band.begin(), band.end(), w) != band.end()) continue;
    const QRect g = w->geometry();
    const bool hidden = w->isHidden();
    w->setParent(inner);
    w->setGeometry(g);
    w->setVisible(!hidden);
    if (!hidden) bounds = bounds.united(g);
  }
  inner->resize(bounds.right() + 1 + 8, std::max(bandTop, bounds.bottom() + 1));

  const int oldHeight = Form->height();
  const int width =
      std::min(MaxClient.width(), std::max(Form->width(), inner->width() + ScrollBarExtent(Form)));
  const int height = std::min(MaxClient.height(), oldHeight);
  std::vector<int> fromBottom;
  for (QWidget* w : band) fromBottom.push_back(oldHeight - w->y());
  Form->setMinimumSize(0, 0);
  Form->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  Form->resize(width, height);
  for (std::size_t i = 0; i < band.size(); ++i) {
    band[i]->move(band[i]->x(), height - fromBottom[i]);
    SetAnchors(band[i], AnchorsOf(band[i]));  // remembers the new size
  }
  QScrollArea* scroll = NewScrollArea(Form);
  scroll->setWidget(inner);
  scroll->setGeometry(0, 0, width, std::max(40, height - (oldHeight - bandTop) - 2));
  SetAnchors(scroll, akAll);
  scroll->show();
  scroll->lower();
}

}  // namespace

QMargins WindowFrameMargins(const QWidget* Window) {
  QMargins m = kLeastFrame;
  if (Window) {
    const QRect frame = Window->frameGeometry();
    const QRect client = Window->geometry();
    m = QMargins(std::max(m.left(), client.left() - frame.left()),
                 std::max(m.top(), client.top() - frame.top()),
                 std::max(m.right(), frame.right() - client.right()),
                 std::max(m.bottom(), frame.bottom() - client.bottom()));
  }
  return m;
}

QRect ClientRoomIn(const QWidget* Window, const QRect& Area) {
  return Area.marginsRemoved(WindowFrameMargins(Window));
}

bool FitContentIntoScrollArea(QWidget* Form, const QSize& MaxClient) {
  if (!Form || Form->findChild<QScrollArea*>("FitScrollArea", Qt::FindDirectChildrenOnly))
    return false;
  if (Form->width() <= MaxClient.width() && Form->height() <= MaxClient.height()) return false;
  // A form whose layout can shrink to the room (an overview with its grid)
  // is only made smaller.
  if (QLayout* layout = Form->layout()) {
    const QSize least = layout->totalMinimumSize();
    if (least.width() <= MaxClient.width() && least.height() <= MaxClient.height()) return false;
  }
  if (Form->layout())
    WrapLaidOutForm(Form, MaxClient);
  else
    WrapPlacedForm(Form, MaxClient);
  return true;
}

void CentreFrameInArea(QWidget* Window, const QRect& Area) {
  if (!Window) return;
  // The client area is placed (a window's geometry, not its frame, is what
  // every window system places the same way): centred in the area less the
  // frame, so that the title bar stays inside the area too.
  const QRect room = ClientRoomIn(Window, Area);
  const QSize size = Window->size();
  const int left = room.left() + std::max(0, (room.width() - size.width()) / 2);
  const int top = room.top() + std::max(0, (room.height() - size.height()) / 2);
  Window->setGeometry(left, top, size.width(), size.height());
}

void MoveInsideScreen(QWidget* Window, const QPoint& TopLeft) {
  if (!Window) return;
  QRect r(TopLeft, Window->size());
  QScreen* screen = QGuiApplication::screenAt(r.center());
  if (!screen) screen = QGuiApplication::screenAt(TopLeft);
  if (!screen) screen = Window->screen();
  if (screen) {
    const QRect room = ClientRoomIn(Window, screen->availableGeometry());
    r.setWidth(std::min(r.width(), room.width()));
    r.setHeight(std::min(r.height(), room.height()));
    if (r.right() > room.right()) r.moveRight(room.right());
    if (r.bottom() > room.bottom()) r.moveBottom(room.bottom());
    if (r.left() < room.left()) r.moveLeft(room.left());
    if (r.top() < room.top()) r.moveTop(room.top());
  }
  Window->setGeometry(r);
}

namespace {

bool InLayout(const QLayout* Layout, const QWidget* Widget) {
  if (!Layout) return false;
  for (int i = 0; i < Layout->count(); ++i) {
    QLayoutItem* item = Layout->itemAt(i);
    if (item->widget() == Widget || InLayout(item->layout(), Widget)) return true;
  }
  return false;
}

bool InsideCompound(const QWidget* W, const QWidget* Form) {
  for (const QWidget* p = W->parentWidget(); p && p != Form; p = p->parentWidget())
    if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
        qobject_cast<const QAbstractButton*>(p) || qobject_cast<const QTabBar*>(p))
      return true;
  return false;
}

}  // namespace

void WidenCutCaptions(QWidget* Form) {
  if (!Form) return;
  for (QWidget* w : Form->findChildren<QWidget*>()) {
    if (w->isWindow() || w->window() != Form || InsideCompound(w, Form)) continue;
    if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) &&
        !qobject_cast<QGroupBox*>(w))
      continue;
    const QWidget* parent = w->parentWidget();
    if (parent && InLayout(parent->layout(), w)) continue;
    int needed = 0, has = 0;
    if (!CaptionCut(w, needed, has)) continue;
    const int grow = needed - has + 2;
    QRect g = w->geometry();
    const auto* label = qobject_cast<QLabel*>(w);
    if (label && (label->alignment() & Qt::AlignRight) && g.left() - grow >= 0)
      g.setLeft(g.left() - grow);
    else
      g.setWidth(g.width() + grow);
    if (w->maximumWidth() < g.width()) w->setMaximumWidth(g.width());
    w->setGeometry(g);
  }
}
