/*
 * Shows a board of employees with their clock times and three bars for the hours of the day, week
 * and month, and keeps it fresh by a timer. Refresh does the work: it asks the employee table for
 * the list, updates or creates a row for each line, deletes rows no longer listed, sorts, and
 * hands the result to PlaceRows. A click on a choice or a new department runs the same path. rows_
 * holds the frames that exist, order_ the same frames as they stand on the screen. Widths flow
 * from the scroll area's viewport through the rows to the captions above them.
 */
#include "staff/board/WorkHourStatus.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "staff/MyAnsatt.h"
#include "staff/SalarySetup.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace {

// Shared by the boards and read at each start of a timer, so a value set while a board is open
// takes effect after its next refresh.
int refreshIntervalMs = 4000;

// The frame's design: 1640 x 25 pixels; the bars begin at 560.
constexpr int kFrameWidth = 1640;
constexpr int kFrameHeight = 25;
constexpr int kBarsLeft = 560;
constexpr int kRightPanelWidth = 190;
constexpr int kTopPanelHeight = 30;

// A colour of the settings (0x00BBGGRR).
QColor SettingColour(std::uint32_t c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

// Extra is how far the bar goes on above the overtime limit: limits of 8 and 10 with Extra 4 make
// a bar that is full at 14.
TWorkHourBarScale Scale(double Normal, double Overtime, double Extra, std::uint32_t Low,
                        std::uint32_t Medium, std::uint32_t High) {
  TWorkHourBarScale s;
  s.Normal = Normal;
  s.Overtime = Overtime;
  s.Full = Overtime + Extra;
  s.NormalColour = SettingColour(Low);
  s.OvertimeColour = SettingColour(Medium);
  s.HighColour = SettingColour(High);
  return s;
}

// A pixel position: the nearest whole pixel, halves to the even one.
int Pixel(double v) { return static_cast<int>(std::nearbyint(v)); }

// A number of a reply cell, with '.' or ',' as the decimal point; 0 when it
// is none.
double CellNumber(std::string_view Cell) {
  std::string t(TrimText(std::string(Cell)));
  std::replace(t.begin(), t.end(), ',', '.');
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  return end && end != t.c_str() ? v : 0;
}

std::string Lan3(const char* Bokmal, const char* English, const char* Nynorsk) {
  return LanText(std::string("¦") + Bokmal + "¦" + English + "¦" + Nynorsk + "¦¦");
}

TMyRadio* Radio(QWidget* Parent, QVBoxLayout* Layout, QButtonGroup* Group, const char* Name,
                const char* Bokmal, const char* English, const char* Nynorsk) {
  auto* r = new TMyRadio(Parent);
  r->setObjectName(Name);
  r->SetCaptions(Bokmal, English, Nynorsk);
  r->SetLan(CurrentLan);
  // As wide as its caption: a click beside the caption is no choice.
  Layout->addWidget(r, 0, Qt::AlignLeft);
  Group->addButton(r);
  return r;
}

}  // namespace

TWorkHourBarScale DayBarScale() {
  const TWorkHourLimits& l = WorkHourLimits;
  return Scale(l.DayLow, l.DayHigh, 4, l.ColDayLow, l.ColDayMedium, l.ColDayHigh);
}
TWorkHourBarScale WeekBarScale() {
  const TWorkHourLimits& l = WorkHourLimits;
  return Scale(l.WeekLow, l.WeekHigh, 30, l.ColWeekLow, l.ColWeekMedium, l.ColWeekHigh);
}
TWorkHourBarScale MonthBarScale() {
  const TWorkHourLimits& l = WorkHourLimits;
  return Scale(l.MndLow, l.MndHigh, 50, l.ColMndLow, l.ColMndMedium, l.ColMndHigh);
}

// Fills up to three stretches side by side and marks the two limits with lines. With W = 140 and
// limits 8, 10 and 14, the lines stand at 80 and 100. A value of 9 reaches 90: normal colour to
// 80, overtime colour from 80 to 90. A value of 16 would reach 160 and is cut at 140. A Full of 0
// leaves the image white and avoids the division.
void DrawWorkHourBar(QImage& Image, double Value, const TWorkHourBarScale& s) {
  const int W = Image.width(), H = Image.height();
  if (W <= 0 || H <= 0) return;
  QPainter p(&Image);
  p.fillRect(0, 0, W, H, Qt::white);
  if (s.Full > 0) {
    const int g = Pixel(W * s.Normal / s.Full);
    const int v = Pixel(W * Value / s.Full);
    const int e = Pixel(W * s.Overtime / s.Full);
    const int h = H - 1;
    // Draws nothing for an empty or negative stretch, as for a value of 0. The height h stops one
    // pixel short, so the lowest line of the bar stays white.
    auto fill = [&](int From, int To, const QColor& Colour) {
      if (To > From) p.fillRect(From, 0, To - From, h, Colour);
    };
    fill(0, std::min(g, v), s.NormalColour);
    if (Value > s.Normal) fill(g, std::min(e, v), s.OvertimeColour);
    if (Value > s.Overtime) fill(e, std::min(v, W), s.HighColour);
    p.setPen(Qt::black);
    p.drawLine(0, 0, W - 1, 0);
    p.drawLine(W - 1, 0, W - 1, H - 1);
    p.drawLine(g, 0, g, H - 1);
    p.drawLine(e, 0, e, H - 1);
  }
}

// ---------------------------------------------------------------------------
// A bar

TWorkHourBar::TWorkHourBar(QWidget* Parent, const TWorkHourBarScale& Scale)
    : QWidget(Parent), scale_(Scale) {}

// Skips the painting when the value has moved by no more than 0.1 at an unchanged size. The
// comparison is with the last value painted, not the last one given, so a slow rise is not lost:
// after 7.0, a 7.05 is skipped but a 7.15 is painted.
bool TWorkHourBar::Update(double Value) {
  if (std::fabs(Value - last_) <= 0.1 && image_.size() == size()) return false;
  Paint(Value);
  return true;
}

void TWorkHourBar::Paint(double Value) {
  if (width() <= 0 || height() <= 0) return;
  if (image_.size() != size()) image_ = QImage(size(), QImage::Format_RGB32);
  DrawWorkHourBar(image_, Value, scale_);
  last_ = Value;
  ++paintings_;
  update();
}

void TWorkHourBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!image_.isNull()) p.drawImage(0, 0, image_);
}

void TWorkHourBar::resizeEvent(QResizeEvent*) {
  // A new width paints the last value again on the new scale.
  if (last_ >= 0 && image_.size() != size()) Paint(last_);
}

// ---------------------------------------------------------------------------
// A row

TWorkHourStatusFrame::TWorkHourStatusFrame(QWidget* Parent, const TAnsattRecord& Employee)
    : QWidget(Parent), employee_(Employee) {
  LName = new TMyLabel(this);
  LName->setObjectName("LName");
  LName->setText(QString::fromStdString(
      TrimText(employee_.ForNavn.get() + " " + employee_.EtterNavn.get())));
  LKlInn = new TMyLabel(this);
  LKlInn->setObjectName("LKlInn");
  LTid = new TMyLabel(this);
  LTid->setObjectName("LTid");
  CStayOnTop = new TMyCheck(this);
  CStayOnTop->setObjectName("CStayOnTop");
  ImageDay = new TWorkHourBar(this, DayBarScale());
  ImageDay->setObjectName("ImageDay");
  ImageWeek = new TWorkHourBar(this, WeekBarScale());
  ImageWeek->setObjectName("ImageWeek");
  ImageMnd = new TWorkHourBar(this, MonthBarScale());
  ImageMnd->setObjectName("ImageMnd");
  resize(kFrameWidth, kFrameHeight);
  Arrange(kFrameWidth);
}

// At 1010 pixels the design shrinks by about 0.62, and the texts' least widths take over: the name
// is 160 wide, the clock time 110 from 176, the time since 49 from 294, the box stands at 413. The
// bars then begin at 443, 189 apart and 173 wide, and the last one ends at 994.
void TWorkHourStatusFrame::Arrange(int Width) {
  // The design's places scaled to the width (as the form scales its rows
  // from the design width), each text wide enough for what it shows (a
  // clock-out's date and time, a time since); the three bars share the rest,
  // each 16 pixels narrower than the distance between two of them.
  const int width = std::max(Width, 420);
  const double f = static_cast<double>(width) / kFrameWidth;
  auto x = [f](int Design) { return static_cast<int>(std::lround(Design * f)); };
  resize(width, kFrameHeight);
  const int nameW = std::max(x(260), 120);
  const int inX = 8 + nameW + 8, inW = std::max(x(130), 110);
  const int tidX = inX + inW + 8, tidW = std::max(x(80), 45);
  const int checkX = std::max(x(520), tidX + tidW + 70);
  LName->setGeometry(8, 4, nameW, 18);
  LKlInn->setGeometry(inX, 4, inW, 18);
  LTid->setGeometry(tidX, 4, tidW, 18);
  CStayOnTop->setGeometry(checkX, 4, 20, 18);
  const int left = std::max(x(kBarsLeft), checkX + 30);
  const int step = (width - left) / 3;
  const int w = std::max(8, step - 16);
  ImageDay->setGeometry(left, 3, w, kFrameHeight - 6);
  ImageWeek->setGeometry(left + step, 3, w, kFrameHeight - 6);
  ImageMnd->setGeometry(left + 2 * step, 3, w, kFrameHeight - 6);
}

// Off chooses which clock time is shown: the clock-out with its date, or the clock-in with the
// time since. A value of 0 leaves the text empty.
void TWorkHourStatusFrame::UpdateRow(bool Off, double ClockIn, double ClockOut, double Today,
                                     double Week, double Month) {
  if (Off) {
    LKlInn->setText(QString::fromStdString(ClockOut > 0 ? DateTimeText(false, ClockOut) : ""));
    LTid->hide();
  } else {
    LTid->show();
    if (ClockIn >= 1) {
      LKlInn->setText(QString::fromStdString(TimeText(false, ClockIn)));
      // A clock-in later than this machine's clock would give a negative time; it shows as none
      // passed.
      const double since = std::max(0.0, NowDateTime() - ClockIn);
      LTid->setText(QString::fromStdString(HoursMinutesText(' ', false, since)));
    } else {
      LKlInn->clear();
      LTid->clear();
    }
  }
  ImageDay->Update(Today);
  ImageWeek->Update(Week);
  ImageMnd->Update(Month);
}

// ---------------------------------------------------------------------------
// The board

void TWorkHourStatus::SetRefreshInterval(int Ms) { refreshIntervalMs = Ms > 0 ? Ms : 4000; }

TWorkHourStatus::TWorkHourStatus(QWidget* Owner) : TMyOverlappedForm(Owner) {
  setObjectName("WorkHourStatus");
  setWindowTitle(QString::fromStdString(
      Lan3("BRIMVALDEN: Oversikt timestatus for ansatte", "BRIMVALDEN: Employee hour work status",
           "BRIMVALDEN: Oversikt timestatus for tilsette")));

  topPanel_ = new QWidget(this);
  topPanel_->setObjectName("TopPanel");
  auto caption = [this](const char* Name, const char* B, const char* E, const char* N) {
    auto* l = new TMyLabel(B, E, N, topPanel_);
    l->setObjectName(Name);
    l->SetLan(CurrentLan);
    l->hide();  // shown above the first rows
    return l;
  };
  LInn = caption("LInn", "Inn", "Inn", "Inn");
  LTid = caption("LTid", "Tid", "Time", "Tid");
  LVisTopp = caption("LVisTopp", "Vis på topp", "Keep on top", "Vis på topp");
  LDayGraph = caption("LDayGraph", "Timer i dag", "Hours today", "Timar i dag");
  LWeekGraph = caption("LWeekGraph", "Timer denne uken", "Hours this week", "Timar denne veka");
  LMndGraph = caption("LMndGraph", "Timer denne månaden", "Hours this month",
                      "Timar denne månaden");

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("RowsScroll");
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rowsPanel_ = new QWidget;
  rowsPanel_->setObjectName("RowsPanel");
  scroll_->setWidget(rowsPanel_);
  scroll_->setWidgetResizable(false);

  PanelLeft = new QWidget(this);
  PanelLeft->setObjectName("PanelLeft");
  auto* right = new QVBoxLayout(PanelLeft);
  auto* avd = new TMyLabel("Avdeling", "Department", "Avdeling", PanelLeft);
  avd->SetLan(CurrentLan);
  right->addWidget(avd);
  FKAvd = new TFKLookup(PanelLeft);
  FKAvd->setObjectName("FKAvd");
  FKAvd->SetFKCode("AD");
  FKAvd->AllowEmptyChoise = true;
  right->addWidget(FKAvd);

  auto* show = new QGroupBox(QString::fromStdString(Lan3("Vis", "Show", "Vis")), PanelLeft);
  show->setObjectName("GroupShow");
  auto* showLayout = new QVBoxLayout(show);
  auto* showGroup = new QButtonGroup(this);
  cShowAll = Radio(show, showLayout, showGroup, "cShowAll", "Alle", "All", "Alle");
  cShowWork = Radio(show, showLayout, showGroup, "cShowWork", "På jobb", "At work", "På jobb");
  CShowHome = Radio(show, showLayout, showGroup, "CShowHome", "Fri", "Off", "Fri");
  cShowWork->setChecked(true);
  right->addWidget(show);

  auto* sort =
      new QGroupBox(QString::fromStdString(Lan3("Sorter", "Sort", "Sorter")), PanelLeft);
  sort->setObjectName("GroupSort");
  auto* sortLayout = new QVBoxLayout(sort);
  auto* sortGroup = new QButtonGroup(this);
  RSortHrIn = Radio(sort, sortLayout, sortGroup, "RSortHrIn", "Tid inn", "Time in", "Tid inn");
  RSortFornavn =
      Radio(sort, sortLayout, sortGroup, "RSortFornavn", "Fornavn", "First name", "Fornamn");
  RSortEtternavn = Radio(sort, sortLayout, sortGroup, "RSortEtternavn", "Etternavn",
                         "Family name", "Etternamn");
  RSortDag = Radio(sort, sortLayout, sortGroup, "RSortDag", "Mest tid i dag", "Most time today",
                   "Mest tid i dag");
  RSortWeek = Radio(sort, sortLayout, sortGroup, "RSortWeek", "Mest tid i uken",
                    "Most time this week", "Mest tid i veka");
  RSortMnd = Radio(sort, sortLayout, sortGroup, "RSortMnd", "Mest tid i mnd",
                   "Most time this month", "Mest tid i mnd");
  RSortFornavn->setChecked(true);
  right->addWidget(sort);
  right->addStretch(1);

  TimerRefresh = new QTimer(this);
  TimerRefresh->setObjectName("TimerRefresh");
  TimerRefresh->setInterval(refreshIntervalMs);
  connect(TimerRefresh, &QTimer::timeout, this, [this] { Refresh(); });
  // buttonClicked comes from the user's clicks and not from setChecked, so code that changes a
  // choice itself must also call Refresh.
  for (QButtonGroup* g : {showGroup, sortGroup})
    connect(g, &QButtonGroup::buttonClicked, this, [this] { Refresh(); });
  FKAvd->OnFKChanged = [this](TFKLookup*) { Refresh(); };

  // The captions and the rows on the left, the choices on the right.
  auto* main = new QHBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  auto* left = new QVBoxLayout;
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(0);
  topPanel_->setFixedHeight(kTopPanelHeight);
  left->addWidget(topPanel_);
  left->addWidget(scroll_, 1);
  main->addLayout(left, 1);
  PanelLeft->setFixedWidth(kRightPanelWidth);
  main->addWidget(PanelLeft);
  // Watches the viewport instead of the form, because its width also changes when the vertical
  // scroll bar comes or goes, without a resize of the form.
  scroll_->viewport()->installEventFilter(this);

  resize(1200, 600);
}

int TWorkHourStatus::RowsWidth() const {
  return std::max(420, scroll_->viewport()->width());
}

// Only widths change here. The row height is fixed, so the rows keep the places PlaceRows gave
// them, and the captions follow the new columns.
void TWorkHourStatus::ArrangeRows() {
  const int w = RowsWidth();
  rowsPanel_->resize(w, std::max(rowsPanel_->height(), 1));
  for (const TRowEntry& r : rows_) r.Frame->Arrange(w);
  AlignCaptions();
}

bool TWorkHourStatus::eventFilter(QObject* Watched, QEvent* Event) {
  if (scroll_ && Event->type() == QEvent::Resize && Watched == scroll_->viewport()) ArrangeRows();
  return TMyOverlappedForm::eventFilter(Watched, Event);
}

// The child widgets are deleted later, by the base class. Stopping the timer, removing the filter
// and clearing scroll_ first keep a late event from starting a refresh or an arrangement on a
// board half gone.
TWorkHourStatus::~TWorkHourStatus() {
  TimerRefresh->stop();
  scroll_->viewport()->removeEventFilter(this);
  scroll_ = nullptr;
}

bool TWorkHourStatus::Off() const { return CShowHome->isChecked(); }

// The number goes to the table with the request: 0 for all, 1 for those at work, 2 for those off.
int TWorkHourStatus::ShowMode() const {
  if (CShowHome->isChecked()) return 2;
  if (cShowWork->isChecked()) return 1;
  return 0;
}

// The frames in screen order. The board owns them, and a pointer is good only until a refresh
// drops that employee.
std::vector<TWorkHourStatusFrame*> TWorkHourStatus::Rows() const { return order_; }

TWorkHourStatusFrame* TWorkHourStatus::FindRow(std::int32_t Fp) const {
  for (const TRowEntry& r : rows_)
    if (r.Frame->Fp() == Fp) return r.Frame;
  return nullptr;
}

// Gives nullptr when the table is missing or the record cannot be read; Refresh then leaves that
// employee out and tries again next time. The new frame enters rows_ alone and gets its place in
// order_ through PlaceRows.
TWorkHourStatusFrame* TWorkHourStatus::AddRow(std::int32_t Fp) {
  TAnsattRecord a{};
  if (!dBAnsatt || !dBAnsatt->GetRecord(Fp, &a)) return nullptr;
  a.Header.RecNo = Fp;
  auto* frame = new TWorkHourStatusFrame(rowsPanel_, a);
  // Numbers the frames for their object names, starting again from 1 after 900000.
  counter_ = counter_ >= 900000 ? 1 : counter_ + 1;
  frame->setObjectName("Frame" + QString::number(counter_));
  frame->Arrange(RowsWidth());
  frame->show();
  rows_.push_back({frame});
  return frame;
}

void TWorkHourStatus::SetCaptions() {
  if (Off()) {
    LInn->setText(QString::fromStdString(LanText("¦Av¦Off¦¦")));
    RSortHrIn->setText(QString::fromStdString(LanText("¦Tid av¦Time off¦¦")));
    LTid->hide();
  } else {
    LInn->setText(QString::fromStdString(LanText("¦Inn¦Inn¦¦")));
    RSortHrIn->setText(QString::fromStdString(LanText("¦Tid inn¦Time on¦¦")));
    // order_ still holds the rows of the previous refresh at this point; AlignCaptions decides
    // again once the new rows are placed.
    LTid->setVisible(!order_.empty());
  }
}

void TWorkHourStatus::Refresh() {
  // Drops a call that arrives while a refresh is running. Each way out below must clear the flag,
  // or the board would stop refreshing for good.
  if (refreshing_) return;
  refreshing_ = true;
  // Stopped here and started at the end, so the interval runs between refreshes and a slow reply
  // cannot make them pile up.
  TimerRefresh->stop();
  ++refreshes_;
  SetCaptions();
  const bool off = Off();
  TStrFpList list;
  // An "O" for those off, a bar, then the department's text: "O|12" for those off in department
  // 12, "|" for the others with no department chosen.
  const std::string filter = std::string(off ? "O" : "") + "|" + TrimText(FKAvd->Text());
  const bool ok = dBAnsatt && dBAnsatt->RequestList(AnsattView::StatusBoardType,
                                                    AnsattView::StatusBoardView, 0, ShowMode(), 0,
                                                    0, filter, list, false);
  if (!ok) {
    // A failed request leaves the rows as they were.
    ++failed_;
    refreshing_ = false;
    if (isVisible()) TimerRefresh->start(refreshIntervalMs);
    return;
  }
  // Marks the present rows as gone; the loop clears the mark of those found in the reply, and what
  // is still marked is deleted. Frames that stay are reused, so they keep their keep-on-top tick.
  for (TRowEntry& r : rows_) r.Frame->Mark = true;
  struct TLine {
    TWorkHourStatusFrame* Frame;
    std::string First, Family;
    double In, Out, Today, Week, Month;
  };
  std::vector<TLine> lines;
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    const std::int32_t fp = list.GetFp(i);
    TWorkHourStatusFrame* frame = FindRow(fp);
    if (!frame) frame = AddRow(fp);
    if (!frame) continue;
    frame->Mark = false;
    // Cells 0 to 6 are first name, family name, clock-in, clock-out and the hours of day, week and
    // month. Negative times become 0, which UpdateRow takes as none.
    TLine l{frame,
            list.SubString(i, 0),
            list.SubString(i, 1),
            std::max(0.0, list.GetDateTime(i, 2)),
            std::max(0.0, list.GetDateTime(i, 3)),
            CellNumber(list.CellView(i, 4)),
            CellNumber(list.CellView(i, 5)),
            CellNumber(list.CellView(i, 6))};
    frame->UpdateRow(off, l.In, l.Out, l.Today, l.Week, l.Month);
    lines.push_back(std::move(l));
  }
  // Rows no longer listed go.
  for (auto it = rows_.begin(); it != rows_.end();) {
    if (it->Frame->Mark) {
      // Taken out of order_ before the delete, so that no dead pointer is left there until
      // PlaceRows sets the new order. The tick goes with the frame.
      order_.erase(std::remove(order_.begin(), order_.end(), it->Frame), order_.end());
      delete it->Frame;
      it = rows_.erase(it);
    } else {
      ++it;
    }
  }
  // The order: a kept-on-top row first, then by the sort chosen.
  auto lower = [](const std::string& s) { return QString::fromStdString(s).toLower(); };
  // Names sort upwards without regard to case; times and hours sort downwards, so the latest or
  // longest comes first. The tick is read here, so it moves a row at a refresh. Month is the
  // fallback when no other sort is checked.
  auto before = [&](const TLine& a, const TLine& b) {
    const bool ta = a.Frame->CStayOnTop->isChecked(), tb = b.Frame->CStayOnTop->isChecked();
    if (ta != tb) return ta;
    if (RSortFornavn->isChecked()) return lower(a.First) < lower(b.First);
    if (RSortEtternavn->isChecked()) return lower(a.Family) < lower(b.Family);
    if (RSortHrIn->isChecked()) return off ? a.Out > b.Out : a.In > b.In;
    if (RSortDag->isChecked()) return a.Today > b.Today;
    if (RSortWeek->isChecked()) return a.Week > b.Week;
    return a.Month > b.Month;
  };
  // Stable, so rows that compare equal, such as two with the same first name, keep the order of
  // the reply.
  std::stable_sort(lines.begin(), lines.end(), before);
  std::vector<TWorkHourStatusFrame*> order;
  order.reserve(lines.size());
  for (const TLine& l : lines) order.push_back(l.Frame);
  PlaceRows(order);
  refreshing_ = false;
  // A hidden board is not started again; showEvent refreshes it when it comes back.
  if (isVisible()) TimerRefresh->start(refreshIntervalMs);
}

void TWorkHourStatus::PlaceRows(const std::vector<TWorkHourStatusFrame*>& Order) {
  order_ = Order;
  int top = 0;
  for (TWorkHourStatusFrame* f : order_) {
    f->move(0, top);
    f->show();
    top += f->height();
  }
  // Leaves 100 pixels of room below the last row. If the new height brings up the scroll bar, the
  // viewport narrows and eventFilter arranges the rows again.
  rowsPanel_->resize(RowsWidth(), top + 100);
  AlignCaptions();
}

void TWorkHourStatus::AlignCaptions() {
  // The captions stand above the columns of the rows; without rows there is
  // nothing to head.
  for (QWidget* c : {static_cast<QWidget*>(LInn), static_cast<QWidget*>(LVisTopp),
                     static_cast<QWidget*>(LDayGraph), static_cast<QWidget*>(LWeekGraph),
                     static_cast<QWidget*>(LMndGraph)})
    c->setVisible(!order_.empty());
  LTid->setVisible(!order_.empty() && !Off());
  if (order_.empty()) return;
  // The rows share one width, so any of them would serve as the pattern. Its x positions can be
  // used as they are in topPanel_: both start at the form's left edge, as the layouts have no
  // margins and the scroll area has no frame or sideways scroll bar.
  TWorkHourStatusFrame* row = order_.back();
  LInn->setGeometry(row->LKlInn->x(), 6, row->LKlInn->width(), 18);
  LTid->setGeometry(row->LTid->x(), 6, row->LTid->width(), 18);
  // "Keep on top" ends at the box's right edge.
  const int topWidth = std::max(40, row->CStayOnTop->x() + 20 - (row->LTid->x() + row->LTid->width() + 4));
  // At a row width of 1010 the box ends at 433 and the time column at 343, so the caption runs
  // from 347 to 433, 86 pixels wide.
  LVisTopp->setGeometry(row->CStayOnTop->x() + 20 - topWidth, 6, topWidth, 18);
  LVisTopp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Bars are 16 pixels narrower than their distance, so a caption may run 14 pixels on and still
  // end 2 before the next.
  LDayGraph->setGeometry(row->ImageDay->x(), 6, row->ImageDay->width() + 14, 18);
  LWeekGraph->setGeometry(row->ImageWeek->x(), 6, row->ImageWeek->width() + 14, 18);
  LMndGraph->setGeometry(row->ImageMnd->x(), 6, row->ImageMnd->width() + 14, 18);
}

void TWorkHourStatus::showEvent(QShowEvent* Event) {
  TMyOverlappedForm::showEvent(Event);
  Refresh();
  // Started here as well, since a Refresh dropped by its guard would not have started the timer.
  TimerRefresh->start(refreshIntervalMs);
}

void TWorkHourStatus::hideEvent(QHideEvent* Event) {
  TimerRefresh->stop();
  TMyOverlappedForm::hideEvent(Event);
}

#include "moc_WorkHourStatus.cpp"
