#include "ui/forms/LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>

#include "foundation/lib/MyLan.h"

namespace {

// Pixels a measure may be off before it counts (rounding of font metrics
// and frames).
constexpr int kSlack = 1;

QString WithoutMnemonic(const QString& Text) {
  QString out;
  for (int i = 0; i < Text.size(); ++i) {
    if (Text[i] == QLatin1Char('&') && i + 1 < Text.size()) {
      ++i;  // "&&" shows one '&', "&x" shows x underlined
    }
    out += Text[i];
  }
  return out;
}

bool IsRichLabel(const QLabel* Label) {
  return Label->textFormat() == Qt::RichText ||
         (Label->textFormat() == Qt::AutoText && Qt::mightBeRichText(Label->text()));
}

// The controls the check looks at: buttons, fields, captions and groups.
bool IsCheckedKind(const QWidget* W) {
  if (auto* label = qobject_cast<const QLabel*>(W))
    return !label->text().trimmed().isEmpty();
  if (auto* button = qobject_cast<const QAbstractButton*>(W)) {
    (void)button;
    return true;
  }
  return qobject_cast<const QLineEdit*>(W) || qobject_cast<const QComboBox*>(W) ||
         qobject_cast<const QAbstractSpinBox*>(W) || qobject_cast<const QPlainTextEdit*>(W) ||
         qobject_cast<const QTextEdit*>(W) || qobject_cast<const QGroupBox*>(W);
}

// Controls that are parts of another control (the edit box of a combo box,
// the buttons of a tab bar, the insides of a grid) are that control's
// business. The page of a scroll area holds controls of the form.
bool IsPartOfControl(const QWidget* W, const QWidget* Form) {
  for (const QWidget* p = W->parentWidget(); p && p != Form; p = p->parentWidget()) {
    if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
        qobject_cast<const QAbstractButton*>(p) || qobject_cast<const QTabBar*>(p))
      return true;
    if (qobject_cast<const QAbstractScrollArea*>(p) && !qobject_cast<const QScrollArea*>(p))
      return true;
  }
  return false;
}

// The part of a control that shows text, in its parent's coordinates: a
// caption takes the room of its text (aligned as it is), a check box or
// radio button its mark and text, a group box its title; other controls
// all of themselves.
QRect InkRect(const QWidget* W) {
  const QRect g = W->geometry();
  const QFontMetrics fm(W->font());
  if (auto* label = qobject_cast<const QLabel*>(W)) {
    if (label->wordWrap() || IsRichLabel(label) || !label->pixmap().isNull()) return g;
    const QRect cr = label->contentsRect();
    const QSize text = fm.size(Qt::TextShowMnemonic, label->text());
    const QRect r = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                        text.boundedTo(cr.size()), cr);
    return r.translated(g.topLeft());
  }
  if (qobject_cast<const QCheckBox*>(W) || qobject_cast<const QRadioButton*>(W)) {
    const int width = std::min(g.width(), W->sizeHint().width());
    return QRect(g.left(), g.top(), width, g.height());
  }
  if (auto* group = qobject_cast<const QGroupBox*>(W)) {
    if (group->title().isEmpty()) return QRect();
    return QRect(g.left(), g.top(), std::min(g.width(), fm.horizontalAdvance(group->title()) + 16),
                 fm.height());
  }
  return g;
}

}  // namespace

// The width a caption needs and the width it has; true when it is cut.
bool CaptionCut(const QWidget* W, int& Needed, int& Has) {
  const QFontMetrics fm(W->font());
  Has = W->width();
  Needed = 0;
  if (auto* label = qobject_cast<const QLabel*>(W)) {
    if (label->wordWrap() || IsRichLabel(label) || !label->pixmap().isNull()) return false;
    Has = label->contentsRect().width();
    const QString text = label->buddy() ? WithoutMnemonic(label->text()) : label->text();
    for (const QString& line : text.split(QLatin1Char('\n')))
      Needed = std::max(Needed, fm.horizontalAdvance(line));
  } else if (qobject_cast<const QCheckBox*>(W) || qobject_cast<const QRadioButton*>(W)) {
    const auto* b = static_cast<const QAbstractButton*>(W);
    if (b->text().isEmpty()) return false;
    const QStyle* style = W->style();
    const bool check = qobject_cast<const QCheckBox*>(W) != nullptr;
    Needed = style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                                nullptr, W) +
             style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing
                                      : QStyle::PM_RadioButtonLabelSpacing,
                                nullptr, W) +
             fm.horizontalAdvance(WithoutMnemonic(b->text()));
  } else if (auto* b = qobject_cast<const QAbstractButton*>(W)) {
    if (b->text().isEmpty()) return false;
    if (auto* tool = qobject_cast<const QToolButton*>(W);
        tool && !b->icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
      return false;  // shows its picture only
    Needed = fm.horizontalAdvance(WithoutMnemonic(b->text())) + 8;
    if (!b->icon().isNull()) Needed += b->iconSize().width() + 4;
  } else if (auto* group = qobject_cast<const QGroupBox*>(W)) {
    if (group->title().isEmpty()) return false;
    Needed = fm.horizontalAdvance(WithoutMnemonic(group->title())) + 12;
  } else {
    return false;
  }
  return Needed > Has + kSlack;
}

namespace {

std::string Measure(const QRect& R) {
  std::ostringstream s;
  s << R.x() << "," << R.y() << " " << R.width() << "x" << R.height();
  return s.str();
}

class TChecker {
 public:
  TChecker(QWidget* Form, const std::string& Name, const QRect& Area)
      : form_(Form), name_(Name), area_(Area) {}

  void Run() {
    const QRect frame = form_->frameGeometry();
    if (!area_.contains(frame))
      Add(form_, "the window (" + Measure(frame) + ") reaches outside the screen's work area (" +
                     Measure(area_) + ")");
    CheckVisible();
    // Every page of every tab control, each in turn.
    for (QTabWidget* tabs : form_->findChildren<QTabWidget*>()) {
      if (!tabs->isVisibleTo(form_) || IsPartOfControl(tabs, form_)) continue;
      // A tab control without pages shows as an empty box over whatever
      // lies beneath it.
      if (tabs->count() == 0)
        Add(tabs, "is a tab control without pages, an empty box (" + Measure(tabs->geometry()) +
                      ")");
      const int was = tabs->currentIndex();
      for (int i = 0; i < tabs->count(); ++i) {
        if (i == was || !tabs->isTabEnabled(i)) continue;
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        CheckVisible();
      }
      tabs->setCurrentIndex(was);
    }
    QApplication::processEvents();
  }

  std::vector<TLayoutFault> Faults;

 private:
  void Add(const QWidget* W, const std::string& What) {
    TLayoutFault f{name_, LayoutControlName(W), CurrentLan, What};
    if (seen_.insert(f.Text()).second) Faults.push_back(std::move(f));
  }

  // The controls visible now.
  void CheckVisible() {
    std::vector<QWidget*> controls;
    for (QWidget* w : form_->findChildren<QWidget*>()) {
      if (w->isWindow() || w->window() != form_ || !w->isVisibleTo(form_)) continue;
      if (IsPartOfControl(w, form_) || !IsCheckedKind(w)) continue;
      controls.push_back(w);
    }
    for (QWidget* w : controls) {
      CheckInside(w);
      int needed = 0, has = 0;
      if (CaptionCut(w, needed, has))
        Add(w, "the caption \"" + WithoutMnemonic(CaptionOf(w)).toStdString() + "\" needs " +
                   std::to_string(needed) + " pixels but has " + std::to_string(has));
    }
    // Overlaps, in the window's coordinates: siblings, and controls of
    // neighbouring panels drawn over each other (not a group and what it
    // holds).
    // (What a parent clips away is not drawn.)
    std::vector<QRect> ink;
    for (QWidget* w : controls) {
      QRect r = InkRect(w);
      for (const QWidget* p = w->parentWidget(); p && p != form_; p = p->parentWidget())
        r = r.intersected(p->rect()).translated(p->pos());
      ink.push_back(r);
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const QRect a = ink[i];
      if (a.isEmpty()) continue;
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i]))
          continue;
        const QRect b = ink[j];
        const QRect both = a.intersected(b);
        if (both.width() > kSlack + 1 && both.height() > kSlack + 1)
          Add(controls[i], "overlaps " + LayoutControlName(controls[j]) + " (" + Measure(a) +
                               " and " + Measure(b) + ")");
      }
    }
  }

  static QString CaptionOf(const QWidget* W) {
    if (auto* label = qobject_cast<const QLabel*>(W)) return label->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(W)) return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(W)) return g->title();
    return {};
  }

  // Inside its parent, and so on up to the window; on the page of a scroll
  // area, inside the page (the page scrolls).
  void CheckInside(const QWidget* W) {
    QRect g = W->geometry();
    for (const QWidget* p = W->parentWidget(); p; p = p->parentWidget()) {
      if (!p->rect().adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(g)) {
        Add(W, "lies outside " +
                   (p == form_ ? std::string("the window") : LayoutControlName(p)) + " (" +
                   Measure(g) + " in " + Measure(p->rect()) + ")");
        return;
      }
      if (p == form_) return;
      const QWidget* up = p->parentWidget();
      if (up && qobject_cast<const QScrollArea*>(up->parentWidget()) &&
          static_cast<const QScrollArea*>(up->parentWidget())->viewport() == up)
        return;  // the scroll area's page
      g.translate(p->pos());
    }
  }

  QWidget* form_;
  std::string name_;
  QRect area_;
  std::set<std::string> seen_;
};

}  // namespace

std::string TLayoutFault::Text() const {
  static const char* const names[] = {"?", "bokmål", "English", "nynorsk"};
  const char* lan = Language >= 1 && Language <= 3 ? names[Language] : names[0];
  return Form + " / " + Control + " [" + lan + "]: " + What;
}

std::string LayoutControlName(const QWidget* Control) {
  if (!Control) return "(none)";
  std::string name = Control->metaObject()->className();
  if (!Control->objectName().isEmpty()) name += " " + Control->objectName().toStdString();
  QString text;
  if (auto* label = qobject_cast<const QLabel*>(Control)) text = label->text();
  else if (auto* b = qobject_cast<const QAbstractButton*>(Control)) text = b->text();
  else if (auto* g = qobject_cast<const QGroupBox*>(Control)) text = g->title();
  else if (Control->isWindow()) text = Control->windowTitle();
  if (!text.isEmpty()) name += " \"" + WithoutMnemonic(text).left(40).toStdString() + "\"";
  return name;
}

std::vector<TLayoutFault> CheckFormLayout(QWidget* Form, const std::string& FormName,
                                          const QRect& Area) {
  if (!Form) return {};
  QApplication::processEvents();
  TChecker checker(Form->window(), FormName, Area);
  checker.Run();
  return checker.Faults;
}

void UseOffscreenScreenSize(int Width, int Height) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform && std::string(platform) != "offscreen") return;
  const QString file = QDir::temp().filePath(
      QString("brimvalden-screen-%1x%2-%3.json").arg(Width).arg(Height).arg(QCoreApplication::applicationPid()));
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  out.write(QString("{\"screens\": [{\"name\": \"Screen\", \"x\": 0, \"y\": 0, \"width\": %1, "
                    "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                .arg(Width)
                .arg(Height)
                .toUtf8());
  out.close();
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).toLocal8Bit().constData(), 1);
}
