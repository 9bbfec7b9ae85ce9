/*
 * Draws dated items as coloured bars in a day grid, with their row labels in a panel beside it. A
 * change to the items or the days ends in SetUpScrollBars, which first lets ComputeRange fit the
 * day range to the items and then sizes the scroll bars to it. The painting methods read the
 * scroll bars as offsets, in days and in rows. Two plain child widgets are painted from
 * eventFilter, which also turns mouse presses into calls of the virtual hooks. Painting and
 * clicking share each item's Rect: what was drawn last decides what a click can hit.
 */
#include "staff/WeekChart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <cmath>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/print/Print.h"
#include "ui/print/uPrintBase.h"

namespace {

// The chart's typeface (the metric twin of Times New Roman).
QFont ChartFont(bool Bold = false) {
  QFont f("Liberation Serif");
  f.setPointSize(10);
  f.setBold(Bold);
  return f;
}

std::int32_t Today() { return static_cast<std::int32_t>(std::floor(NowDateTime())); }

// The lowest byte is red: 0x00F0CAA6 gives red A6, green CA, blue F0. As 0 means red, it cannot be
// used for a black bar.
QColor ColourOf(std::uint32_t Rgb) {
  if (Rgb == 0) return Qt::red;
  return QColor(Rgb & 0xFF, (Rgb >> 8) & 0xFF, (Rgb >> 16) & 0xFF);
}

// The grid starts this far below the chart's top (room for week numbers).
constexpr int kGridTop = 12;

}  // namespace

TVedGannt::TVedGannt(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("VedGannt");
  SetFreeOnClose(true);
  first_ = Today();
  last_ = first_ + 30;
  auto* main = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto* divCaption = new TMyLabel("Dager pr strek", "Days / Division", "Dagar pr strek", this);
  CBDivision = new QComboBox(this);
  CBDivision->setObjectName("CBDivision");
  // Filled before the signal is connected below, so the change of index from -1 to 0 does not run
  // the handler. Index 0 stands for one day, the start value of DaysPerDivision.
  for (int n = 1; n <= 7; ++n) CBDivision->addItem(QString::number(n));
  CShowComments = new QCheckBox(QString::fromStdString(LanText("¦Vis kommentarer¦Show comments¦Vis kommentarar¦¦")), this);
  CShowComments->setObjectName("CShowComments");
  CAfter = new QCheckBox(QString::fromStdString(LanText("¦Etter¦After¦Etter¦¦")), this);
  CAfter->setObjectName("CAfter");
  BtnPrint = new TMyBitBtn("Skriv", "Print", "Skriv", this);
  BtnPrint->setObjectName("BtnPrint");
  BtnClose = new TMyBitBtn("Lukk", "Close", "Lukk", this);
  BtnClose->setObjectName("BtnClose");
  for (QWidget* w : std::initializer_list<QWidget*>{divCaption, CBDivision, CShowComments, CAfter,
                                                   BtnPrint, BtnClose})
    bar->addWidget(w);
  bar->addStretch();
  main->addLayout(bar);
  auto* splitter = new QSplitter(this);
  LabelPanel = new QWidget(splitter);
  LabelPanel->setObjectName("LabelPanel");
  LabelPanel->setMinimumWidth(120);
  auto* right = new QWidget(splitter);
  auto* grid = new QGridLayout(right);
  grid->setContentsMargins(0, 0, 0, 0);
  ChartArea = new QWidget(right);
  ChartArea->setObjectName("ChartArea");
  ChartArea->setMinimumSize(300, 200);
  HScroll = new QScrollBar(Qt::Horizontal, right);
  VScroll = new QScrollBar(Qt::Vertical, right);
  grid->addWidget(ChartArea, 0, 0);
  grid->addWidget(VScroll, 0, 1);
  grid->addWidget(HScroll, 1, 0);
  splitter->addWidget(LabelPanel);
  splitter->addWidget(right);
  splitter->setStretchFactor(1, 1);
  main->addWidget(splitter, 1);
  LabelPanel->installEventFilter(this);
  ChartArea->installEventFilter(this);

  CShowComments->setChecked(ShowComments);
  CAfter->setChecked(!CommentsInside);
  CAfter->setEnabled(ShowComments);
  connect(CShowComments, &QCheckBox::toggled, this, [this](bool On) {
    ShowComments = On;
    CAfter->setEnabled(On);
    ChartArea->update();
  });
  connect(CAfter, &QCheckBox::toggled, this, [this](bool On) {
    CommentsInside = !On;
    ChartArea->update();
  });
  connect(CBDivision, &QComboBox::currentIndexChanged, this, [this](int Index) {
    DaysPerDivision = Index + 1;
    SetUpScrollBars();
    ChartArea->update();
  });
  connect(HScroll, &QScrollBar::valueChanged, this, [this] { ChartArea->update(); });
  connect(VScroll, &QScrollBar::valueChanged, this, [this] {
    LabelPanel->update();
    ChartArea->update();
  });
  connect(BtnPrint, &QPushButton::clicked, this, [this] { PrintChart(); });
  connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
  resize(800, 500);
}

// Cuts long texts and returns the item's position, which holds until Clear, since items are only
// appended. A reference taken from Items() may go stale here, as the vector can move its items.
std::int32_t TVedGannt::AddItem(std::int32_t Day, std::int32_t Row, double StartHour,
                                double Hours, const std::string& Label,
                                const std::string& Comment, std::uint32_t Colour,
                                std::int32_t Key2, std::int32_t Key1, const std::string& KeyText,
                                const std::string& Data) {
  TGanttItem i;
  i.Day = Day;
  i.Row = Row;
  i.Index = static_cast<std::int32_t>(items_.size());
  i.Colour = Colour;
  i.StartHour = StartHour;
  i.Hours = Hours;
  i.Label = Label.substr(0, 80);
  i.Comment = Comment.substr(0, 80);
  i.Key2 = Key2;
  i.Key1 = Key1;
  i.KeyText = KeyText.substr(0, 40);
  i.Data = Data.substr(0, 128);
  items_.push_back(i);
  SetUpScrollBars();
  return i.Index;
}

void TVedGannt::Clear() {
  items_.clear();
  SetUpScrollBars();
  update();
}

std::int32_t TVedGannt::RowOfKey(std::int32_t Key1) const {
  if (Key1 == 0) return -1;
  for (const auto& i : items_)
    if (i.Key1 == Key1) return i.Row;
  return -1;
}

void TVedGannt::SetFirstDay(std::int32_t Day) {
  // AutoRange goes off first; left on, the ComputeRange inside SetUpScrollBars would overwrite the
  // day just set.
  AutoRange = false;
  first_ = Day;
  SetUpScrollBars();
}

void TVedGannt::SetLastDay(std::int32_t Day) {
  AutoRange = false;
  last_ = Day;
  SetUpScrollBars();
}

// Starts from an inverted range, 3650 days either side of today, which the items then pull into
// shape, and adds one spare day at each end. A single item on day 46000, near today, lasting 30
// hours covers ceil(30 / 24) = 2 days, so the range becomes 45999 to 46003.
void TVedGannt::ComputeRange() {
  if (!AutoRange) return;
  const std::int32_t today = Today();
  std::int32_t first = today + 3650, last = today - 3650;
  for (const auto& i : items_) {
    if (i.Day > 100) first = std::min(first, i.Day);
    last = std::max(last, i.Day + static_cast<std::int32_t>(std::ceil(i.Hours / 24)));
  }
  first -= 1;
  last += 1;
  // Still inverted when no item gave a usable day, as with an empty list; a window around today is
  // used instead.
  if (last < first) {
    first = today - 30;
    last = today + 60;
  }
  first_ = first;
  last_ = last;
  RangeComputed();
}

void TVedGannt::SetUpScrollBars() {
  ComputeRange();
  const int n = std::max(1, DaysPerDivision);
  const int columns = std::max(1, ChartArea ? ChartArea->width() / ColumnWidth : 1);
  // The scroll value counts days from first_, with 10 days of slack past the end. A range of 30
  // days in a chart 400 pixels wide with 20-pixel columns gives a maximum of 30 - 20 + 10 = 20.
  const int hmax = last_ - first_ - columns + 10;
  HScroll->setEnabled(hmax > 0);
  HScroll->setRange(0, std::max(0, hmax));
  HScroll->setSingleStep(n);
  HScroll->setPageStep(20 * n);
  const int visibleRows = std::max(1, (LabelPanel->height() - 2 * RowHeight - 5) / RowHeight);
  int labelled = 0;
  // The labelled items stand for the rows here, so a row should carry its label on one item;
  // further bars in the same row are added without a label.
  for (const auto& i : items_)
    if (!i.Label.empty()) ++labelled;
  const int vmax = labelled - visibleRows + 1;
  VScroll->setEnabled(vmax >= 0);
  VScroll->setRange(0, std::max(0, vmax));
  VScroll->setSingleStep(1);
  VScroll->setPageStep(std::max(1, visibleRows * 8 / 10));
}

void TVedGannt::resizeEvent(QResizeEvent* Event) {
  TMyLanForm::resizeEvent(Event);
  SetUpScrollBars();
}

void TVedGannt::PaintLabels(QPainter& P, const QRect& Labels) {
  P.setFont(ChartFont());
  const int top = VScroll->value();
  const int rows = std::max(1, Labels.height() / RowHeight - 3);
  for (auto& i : items_) {
    if (i.Label.empty() || i.Row < top || i.Row > top + rows) continue;
    const int y = Labels.top() + kGridTop + (i.Row - top) * RowHeight + 4;
    const int x = Labels.left() + Labels.width() / 5;
    QRect r(x, y, Labels.right() - x, RowHeight);
    i.Rect = r;
    if (i.Label.rfind("#L#", 0) == 0) {
      P.setFont(ChartFont());
      P.setPen(Qt::black);
      P.drawText(r, Qt::AlignRight | Qt::AlignTop, QString::fromStdString(i.Label.substr(3)));
    } else {
      P.setFont(ChartFont(true));
      P.setPen(Qt::blue);
      P.drawText(r, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(i.Label));
    }
  }
  P.setPen(Qt::black);
  P.setFont(ChartFont());
}

// Paints from the back to the front: today's column, grid, dates, then bars with their comments.
// The clip keeps bars and texts that run past the edge out of the label area, which on a printed
// page is drawn with the same painter.
void TVedGannt::PaintChart(QPainter& P, const QRect& Chart, std::vector<int>* WeekNumbers) {
  P.save();
  P.setClipRect(Chart);
  P.fillRect(Chart, Qt::white);
  P.setFont(ChartFont());
  const int n = std::max(1, DaysPerDivision);
  const int columns = std::max(1, Chart.width() / ColumnWidth);
  const int gridTop = Chart.top() + kGridTop;
  const int rows = std::max(1, (Chart.bottom() - gridTop) / RowHeight);
  const std::int32_t start = first_ + HScroll->value();
  const std::int32_t today = Today();
  // Columns: the one holding today filled, dotted lines between.
  for (int c = 0; c <= columns; ++c) {
    const std::int32_t day = start + c * n;
    const int x = Chart.left() + c * ColumnWidth;
    if (today >= day && today < day + n)
      P.fillRect(QRect(x, gridTop, ColumnWidth, Chart.bottom() - gridTop), TodayColour);
    P.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    P.drawLine(x, gridTop, x, Chart.bottom());
  }
  // The dates near the bottom, months where they change, week numbers on top.
  P.setPen(Qt::black);
  int lastMonth = -1;
  const int dateY = Chart.bottom() - 2 * RowHeight + 4;
  const int line = P.fontMetrics().height();
  for (int c = 0; c < columns; ++c) {
    const std::int32_t day = start + c * n;
    const int x = Chart.left() + c * ColumnWidth;
    int y = 0, m = 0, d = 0;
    DecodeDateDMY(day, d, m, y);
    P.drawText(x + 1, dateY + line, QString::number(d));
    if (m != lastMonth) {
      P.drawText(x + 1, dateY + 2 * line,
                 QString::fromStdString(MonthNameLan(CurrentLan, m) + "-" +
                                        PadZeros(2, IntText(y % 100))));
      lastMonth = m;
    }
    // A column that begins on a Monday shows its week number.
    if (ShowWeekNumbers && DayOfWeekIso(day) == 1) {
      const int week = WeekNumberOf(day);
      const std::string text =
          (n <= 2 ? LanText("¦Uke¦Week¦Veke¦¦") + " " : std::string()) + IntText(week);
      P.drawText(x + 1, gridTop - 3, QString::fromStdString(text));
      if (WeekNumbers) WeekNumbers->push_back(week);
    }
  }
  P.setPen(Qt::lightGray);
  for (int r = 0; r <= rows; ++r) P.drawLine(Chart.left(), gridTop + r * RowHeight, Chart.right(), gridTop + r * RowHeight);
  // The bars.
  const int top = VScroll->value();
  for (auto& i : items_) {
    // Cleared ahead of the tests below, so an item that is not drawn this time keeps no old place
    // for a click to hit.
    i.Rect = QRect();
    // Leaves the bottom of the grid to the dates. In a chart 400 high with 20-pixel rows, rows is
    // 19 and the last row drawn is top + 16; its bar ends at pixel 351 and the dates begin below
    // 363.
    if (i.Day > last_ || i.Row < top || i.Row > top + rows - 3) continue;
    // At 20 pixels a day, 8 hours give 7 pixels. One hour would give 1 and is widened to 20 / 6 =
    // 3, so that a short item stays visible.
    const int width = std::max<int>(static_cast<int>(std::lround(i.Hours / 24 * ColumnWidth / n)),
                                    ColumnWidth / 6);
    // With 20 pixels a day, an item two days after start at 06:00 begins 40 + 5 + 1 = 46 pixels
    // from the chart's edge.
    int left = Chart.left() + static_cast<int>(std::lround(i.StartHour / 24 * ColumnWidth / n)) +
               static_cast<int>(std::lround(double(i.Day - start) * ColumnWidth / n)) + 1;
    int right = left + width;
    if (right < Chart.left() || left > Chart.right()) continue;
    // Only the left end moves. As right is already worked out, a bar begun before the first day
    // shown still ends in its true place.
    left = std::max(left, Chart.left());
    const QRect r(left, gridTop + (i.Row - top) * RowHeight + 4, right - left,
                  static_cast<int>(std::lround(RowHeight * 0.8)));
    i.Rect = r;
    DrawBar(P, r, i);
    if (!ShowComments || i.Comment.empty()) continue;
    const QString comment = QString::fromStdString(i.Comment);
    if (CommentsInside) {
      const QColor c = ColourOf(i.Colour);
      const bool dark = !(c == QColor(Qt::cyan) || c == QColor(Qt::yellow) ||
                          c == QColor(0xC0, 0xC0, 0xC0) || c == QColor(Qt::green));
      P.setPen(dark ? Qt::white : Qt::black);
      P.save();
      // setClipRect replaces the chart's clip, hence the intersection: without Chart in it, a
      // comment in a bar at the edge could spill out.
      P.setClipRect(r.intersected(Chart));
      const int textWidth = P.fontMetrics().horizontalAdvance(comment);
      const int x = CommentsCentred && textWidth < r.width() - 4
                        ? r.left() + (r.width() - textWidth) / 2
                        : r.left() + 3;
      P.drawText(x, r.bottom() - 3, comment);
      P.restore();
      // Reached only for comments inside the bar, and after the restore, so a descendant may draw
      // beyond the bar's edges.
      AfterComment(P, i);
    } else {
      P.setPen(Qt::black);
      P.drawText(r.right() + 3, r.bottom() - 3, comment);
    }
  }
  P.restore();
}

void TVedGannt::DrawBar(QPainter& P, const QRect& Rect, const TGanttItem& Item) {
  P.fillRect(Rect, ColourOf(Item.Colour));
  P.setPen(Qt::black);
  P.drawRect(Rect.adjusted(0, 0, -1, -1));
}

bool TVedGannt::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::Paint && (Watched == LabelPanel || Watched == ChartArea)) {
    auto* w = static_cast<QWidget*>(Watched);
    QPainter p(w);
    if (w == LabelPanel)
      PaintLabels(p, w->rect());
    else
      PaintChart(p, w->rect());
    // True ends the event here, so the widget's own paint handling does not follow.
    return true;
  }
  if (Event->type() == QEvent::MouseButtonPress && Watched == LabelPanel) {
    auto* m = static_cast<QMouseEvent*>(Event);
    const int y = m->position().toPoint().y();
    // Only the height is compared, so a click anywhere across the row counts, and the first match
    // in the list wins. The loop must end right after the hook: one that adds or clears items can
    // make i invalid.
    for (auto& i : items_)
      if (!i.Rect.isNull() && y >= i.Rect.top() && y <= i.Rect.bottom()) {
        RowLabelClicked(m->position().toPoint().x(), y, i, m->modifiers());
        break;
      }
  }
  if (Event->type() == QEvent::MouseButtonDblClick && Watched == ChartArea) {
    auto* m = static_cast<QMouseEvent*>(Event);
    const QPoint at = m->position().toPoint();
    for (auto& i : items_)
      if (!i.Rect.isNull() && i.Rect.contains(at)) {
        BarClicked(at.x(), at.y(), i, m->modifiers());
        break;
      }
  }
  return TMyLanForm::eventFilter(Watched, Event);
}

// Draws in screen units and lets the painter scale them, so the page shows the same days and rows
// as the window at its present scroll position. The PrintHeader hook may use space above the chart
// and returns where it ended.
double TVedGannt::PrintOn(TPrintbase& Print) {
  double y = Print.PrintHeader();
  y = PrintHeader(Print, y) + 1;
  const QSize screen(LabelPanel->width() + ChartArea->width(), ChartArea->height());
  const int labels = LabelPanel->width();
  return Print.PrintChart(
      [this, labels, screen](QPainter& P, const QRectF& Box) {
        // Drawn at the screen's size, scaled into the box.
        P.save();
        // Moves before it scales; the other way round, the box's offset would be scaled as well.
        P.translate(Box.topLeft());
        P.scale(Box.width() / screen.width(), Box.height() / screen.height());
        PaintLabels(P, QRect(0, 0, labels, screen.height()));
        PaintChart(P, QRect(labels, 0, screen.width() - labels, screen.height()));
        P.restore();
      },
      screen, 4, y, Print.PrintableWidth() - 8, 0);
}

bool TVedGannt::PrintChart(const std::string& PdfFile) {
  TPrint* print = TPrint::StartReport(this, Caption(), true, PdfFile);
  if (!print) return false;
  PrintOn(*print);
  print->FinishDoc();
  return true;
}

#include "moc_WeekChart.cpp"
